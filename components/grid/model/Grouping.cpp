/*
 * Turns runs of equal values in a column into groups of rows and back, by inserting and deleting
 * rows in the model itself. Group puts a header row above each run, registers it as a node, adds
 * summary rows if asked and then takes the column out; UnGroup rebuilds the column from the header
 * texts. SubGroup adds a further level inside the groups but leaves its column in place, blanked,
 * for UnSubGroup to refill. Undoing reads the saved column data, the list of sub-grouped columns
 * and Options, which must still be as they were when grouping.
 */
#include "grid/model/Grouping.h"

#include <algorithm>

namespace grid {

namespace {

// The value before the first data row: no cell text is expected to equal
// it, so the first row always opens a group.
const AnsiString GroupingSentinel("\xFF\xFE", 2);

}  // namespace

// A colour of clNone leaves that attribute of the row as it is; with convert set, the others pass
// through Rgb before they are stored.
void TRowGrouping::RowColours(Integer row, TColor color, TColor colorTo, TColor textColor, bool convert) {
  auto c = [&](TColor v) { return convert ? Rgb(v) : v; };
  if (color != clNone) model_.SetRowColor(row, c(color));
  if (colorTo != clNone) model_.SetRowColorTo(row, c(colorTo));
  if (textColor != clNone) model_.SetRowFontColor(row, c(textColor));
}

// Merges the row from col to the last column: with 6 columns and col 1 the area is 5 wide. The
// colours then go to the base cell alone, not to the row.
void TRowGrouping::MergedColours(Integer col, Integer row, TColor color, TColor colorTo, TColor textColor,
                                 bool convert) {
  auto c = [&](TColor v) { return convert ? Rgb(v) : v; };
  model_.MergeCells(col, row, model_.ColCount() - col, 1);
  if (color == clNone && colorTo == clNone && textColor == clNone) return;
  TCellProperties& base = model_.CellProperties(col, row);
  if (color != clNone) base.SetBrushColor(c(color));
  if (colorTo != clNone) base.SetBrushColorTo(c(colorTo));
  if (textColor != clNone) base.FontColor = c(textColor);
}

// A merged summary stays uncoloured here, because Group merges and colours it in its last pass,
// once the grouped column is gone.
void TRowGrouping::InsertSummary(Integer row, bool convert) {
  model_.InsertRows(row, 1, true);
  nodes_.AddSummaryRow(model_.RealRowIndex(row));
  if (!(Options.MergeSummary && Options.Summary))
    RowColours(row, Options.SummaryColor, Options.SummaryColorTo, Options.SummaryTextColor, convert);
}

// Takes the colours used when grouping: an attribute whose colour is clNone was not written then
// and is left alone now.
void TRowGrouping::ResetRowColours(Integer row, TColor color, TColor colorTo) {
  if (color != clNone) model_.SetRowColor(row, clNone);
  if (colorTo != clNone) model_.SetRowColorTo(row, clNone);
}

void TRowGrouping::Group(Integer col) {
  // Column 0 holds the group nodes: grouping on it would take the nodes
  // away with the column.
  if (col < model_.FixedCols() || col <= 0 || col >= model_.ColCount()) return;
  if (groupedCol_ != -1) UnGroup();
  if (model_.RowCount() - model_.FixedFooters() - model_.FixedRows() <= 0) return;
  if (BeginUpdate) BeginUpdate();
  try {
    groupedCol_ = col;
    // Kept because the column is removed below; UnGroup puts the width and these texts back.
    groupedWidth_ = model_.ColWidths(col);
    groupedHeader_ = model_.FixedRows() > 0 ? model_.GetRawCell(col, 0) : AnsiString();
    groupedFooter_ = model_.FixedFooters() > 0 ? model_.GetRawCell(col, model_.RowCount() - 1) : AnsiString();
    // Groups are runs of equal neighbours: A, B, A left unsorted gives three groups, sorted only
    // two.
    if (Options.AutoSort && SortOnColumn) SortOnColumn(col);
    // Header texts must end up in column 1. When column 1 itself is removed, column 2 moves into
    // its place, so the text is written there.
    const Integer textCol = col == 1 ? 2 : 1;
    const Integer fixedRows = model_.FixedRows();
    AnsiString previous = GroupingSentinel;
    Integer h = -1;
    Integer r = fixedRows;
    // With one fixed row, no footer, summaries on and the values A, A, B, the loop puts A's header
    // at row 1 and B's at row 4. The steps after it insert A's summary at 4, moving B's header to
    // 5, and B's own summary at 7.
    while (r <= model_.RowCount() - model_.FixedFooters() - 1) {
      const AnsiString value = model_.GetRawCell(col, r);
      if (value != previous) {
        if (h != -1) {
          // The summary of the group before goes in front of this one's
          // header.
          if (h > fixedRows && Options.Summary) {
            InsertSummary(h, true);
            ++h;
            ++r;
          }
          // The span counts the header and its data rows but not the summary, so header plus span
          // is the summary's row, where UnGroup looks for it.
          nodes_.AddNode(model_.RealRowIndex(h), r - h);
        }
        model_.InsertRows(r, 1, true);
        model_.SetRawCell(textCol, r, value);
        if (!Options.MergeHeader)
          RowColours(r, Options.HeaderColor, Options.HeaderColorTo, Options.HeaderTextColor, true);
        h = r;
        ++r;
      }
      if (r < model_.RowCount() - 1) previous = model_.GetRawCell(col, r);
      ++r;
    }
    if (h != -1) {
      if (h > fixedRows && Options.Summary) {
        InsertSummary(h, true);
        ++h;
        ++r;
      }
      nodes_.AddNode(model_.RealRowIndex(h), r - h);
      if (!Options.MergeHeader)
        RowColours(h, Options.HeaderColor, Options.HeaderColorTo, Options.HeaderTextColor, false);
    } else {
      nodes_.AddNode(model_.RealRowIndex(fixedRows), r - 1);
    }
    if (Options.Summary) InsertSummary(r, false);
    model_.RemoveCols(col, 1);
    const bool mergeSummary = Options.MergeSummary && Options.Summary;
    // Merging waits until the column is gone, so that each merge starts in column 1 and covers
    // just the columns that remain.
    if (Options.MergeHeader || mergeSummary) {
      for (Integer c = fixedRows; c < model_.RowCount(); ++c) {
        if (nodes_.IsNode(c) && Options.MergeHeader)
          MergedColours(1, c, Options.HeaderColor, Options.HeaderColorTo, Options.HeaderTextColor, true);
        else if ((nodes_.IsNode(c + 1) || c == model_.RowCount() - 1) && mergeSummary)
          MergedColours(1, c, Options.SummaryColor, Options.SummaryColorTo, Options.SummaryTextColor, false);
      }
    }
    if (SetCurrentRow) SetCurrentRow(fixedRows);
  } catch (...) {
    // Half a grouping still changed the rows: the grid redraws and lays
    // out what it shows as after a whole one.
    if (EndUpdate) EndUpdate();
    if (Relayout) Relayout();
    throw;
  }
  if (EndUpdate) EndUpdate();
  if (Relayout) Relayout();
}

void TRowGrouping::UnGroup() {
  while (!subGrouped_.empty()) UnSubGroup(subGrouped_.back());
  if (groupedCol_ <= 0) return;
  nodes_.ExpandAll();
  const Integer g = groupedCol_;
  // The reinserted column pushes the header texts from column 1 to 2 when it is column 1 itself.
  const Integer textCol = g == 1 ? 2 : 1;
  model_.InsertCols(g, 1);
  model_.SetColWidths(g, groupedWidth_);
  if (model_.FixedRows() > 0) model_.SetRawCell(g, 0, groupedHeader_);
  if (model_.FixedFooters() > 0) model_.SetRawCell(g, model_.RowCount() - 1, groupedFooter_);
  const Integer lastCol = model_.ColCount() - 1;
  // The text of the last header passed, written to the data rows until the next header.
  AnsiString value;
  Integer r = model_.FixedRows();
  while (r <= model_.RowCount() - model_.FixedFooters() - 1) {
    if (!nodes_.IsNode(r)) {
      model_.SetRawCell(g, r, value);
      ++r;
      continue;
    }
    if (Options.Summary) {
      // The summary goes before its header, as deleting the header first would shift it off this
      // row. A header at row 1 with span 3 has it at row 4.
      const Integer s = r + nodes_.GetNodeSpan(r);
      if (s < model_.RowCount() && nodes_.IsSummary(s)) {
        if (Options.MergeSummary)
          model_.SplitCells(1, s);
        else
          ResetRowColours(s, Options.SummaryColor, Options.SummaryColorTo);
        model_.ClearRect(0, s, lastCol, s);
        model_.DeleteRowsShift(s, 1);
      }
    }
    value = model_.GetRawCell(textCol, r);
    nodes_.RemoveNode(model_.RealRowIndex(r));
    model_.FreeCellProperties(0, r);
    if (Options.MergeHeader)
      model_.SplitCells(1, r);
    else
      ResetRowColours(r, Options.HeaderColor, Options.HeaderColorTo);
    model_.ClearRect(0, r, lastCol, r);
    // r stays, since the next row has moved up into its place.
    model_.DeleteRowsShift(r, 1);
  }
  groupedCol_ = -1;
  if (Invalidate) Invalidate();
}

// The column to the right must exist, because it takes the sub-header's text.
void TRowGrouping::SubGroup(Integer col) {
  if (col < model_.FixedCols() || col < 0 || col + 1 >= model_.ColCount()) return;
  if (BeginUpdate) BeginUpdate();
  try {
    // The walk sees every row: a collapsed group would keep its rows out
    // of the sub-groups.
    nodes_.ExpandAll();
    const Integer h = col + 1;
    AnsiString previous = GroupingSentinel;
    Integer c = -1;
    Integer r = model_.FixedRows() + 1;
    // Sub-headers of an earlier SubGroup are nodes too, so a further column nests inside them.
    auto boundary = [&](Integer row) { return nodes_.IsNode(row) || nodes_.IsSummary(row); };
    // A sub-header becomes a node only here, once its end is known. Until then boundary is false
    // for it, which lets the walk below blank the first row under it.
    auto closeSubGroup = [&](Integer header, Integer end, bool convert) {
      nodes_.AddNode(model_.RealRowIndex(header), end - header);
      // UnSubGroup recognises the sub-headers of its column by this mark.
      if (TCellGraphic* g = model_.CellGraphic(0, header)) g->CellVar = col;
      if (!convert) {
        if (Options.MergeHeader)
          MergedColours(h, header, Options.HeaderColor, Options.HeaderColorTo, Options.HeaderTextColor, false);
        else
          RowColours(header, Options.HeaderColor, Options.HeaderColorTo, Options.HeaderTextColor, false);
      }
    };
    while (r < model_.RowCount() - model_.FixedFooters()) {
      const AnsiString value = model_.GetDisplayCell(col, r);
      if (value != previous || boundary(r)) {
        // c can also stand on a group header or a summary, which has no sub-group to close.
        if (c != -1 && !boundary(c)) closeSubGroup(c, r, true);
        if (!boundary(r)) {
          nodes_.InsertChildRow(model_.RealRowIndex(r), false);
          model_.SetRawCell(h, r, value);
          if (Options.MergeHeader)
            MergedColours(h, r, Options.HeaderColor, Options.HeaderColorTo, Options.HeaderTextColor, true);
          else
            RowColours(r, Options.HeaderColor, Options.HeaderColorTo, Options.HeaderTextColor, true);
        }
        c = r;
        ++r;
      }
      if (r < model_.RowCount() && !boundary(r - 1)) {
        previous = model_.GetDisplayCell(col, r);
        model_.SetRawCell(col, r, AnsiString());
        ++r;
      } else {
        // After a boundary row the next row must open a sub-group even if its value equals the
        // last one before the boundary.
        previous = GroupingSentinel;
      }
    }
    // If c is a summary row, reaching it has already closed the last sub-group.
    if (!nodes_.IsSummary(c)) {
      if (c == -1) {
        nodes_.InsertChildRow(model_.RealRowIndex(r), false);
        nodes_.AddNode(model_.RealRowIndex(r), 2);
        if (r + 1 < model_.RowCount()) model_.SetRawCell(h, r, model_.GetRawCell(col, r + 1));
        ++r;
        if (r < model_.RowCount()) model_.SetRawCell(col, r, AnsiString());
      } else {
        closeSubGroup(c, r, false);
      }
      if (r <= model_.RowCount() - 1 && !boundary(r - 1)) {
        model_.SetRawCell(col, r, AnsiString());
        ++r;
      }
      if (Options.Summary) {
        model_.InsertRows(r, 1, true);
        nodes_.AddSummaryRow(model_.RealRowIndex(r));
        if (Options.MergeSummary)
          MergedColours(h, r, Options.SummaryColor, Options.SummaryColorTo, Options.SummaryTextColor, false);
        else
          RowColours(r, Options.SummaryColor, Options.SummaryColorTo, Options.SummaryTextColor, false);
      }
    }
    // The order matters: UnGroup undoes the latest sub-grouping first.
    subGrouped_.push_back(col);
    if (SetCurrentRow) SetCurrentRow(model_.FixedRows());
  } catch (...) {
    if (EndUpdate) EndUpdate();
    throw;
  }
  if (EndUpdate) EndUpdate();
}

void TRowGrouping::UnSubGroup(Integer col) {
  const auto it = std::find(subGrouped_.rbegin(), subGrouped_.rend(), col);
  // Erasing needs a forward iterator, and next(it).base() points at the element it refers to. The
  // entry goes before the rows are touched, so UnGroup's loop over the list comes to an end.
  if (it != subGrouped_.rend()) subGrouped_.erase(std::next(it).base());
  nodes_.ExpandAll();
  // Only rows below a sub-header take its value: rows outside every
  // sub-group (the first data row of an ungrouped grid) and summary rows
  // keep theirs.
  AnsiString value;
  bool inSubGroup = false;
  Integer r = model_.FixedRows();
  while (r <= model_.RowCount() - model_.FixedFooters() - 1) {
    const TCellGraphic* g = nodes_.IsNode(r) ? model_.CellGraphic(0, r) : nullptr;
    if (g != nullptr && g->CellVar == col) {
      // The text written there, without what the display adds (the group
      // count).
      value = col + 1 < model_.ColCount() ? model_.GetRawCell(col + 1, r) : AnsiString();
      inSubGroup = true;
      nodes_.RemoveNode(model_.RealRowIndex(r));
      // The merge begins in the sub-header's text column.
      if (Options.MergeHeader)
        model_.SplitCells(col + 1, r);
      else
        ResetRowColours(r, Options.HeaderColor, Options.HeaderColorTo);
      // The sub-header's row goes away, so r already stands on the row that followed it.
      nodes_.RemoveChildRow(model_.RealRowIndex(r));
    } else if (g != nullptr) {
      // Another node ends the sub-group; the rows under it wait for the next sub-header of this
      // column.
      inSubGroup = false;
      ++r;
    } else {
      if (inSubGroup && !nodes_.IsSummary(r) && col < model_.ColCount()) model_.SetRawCell(col, r, value);
      ++r;
    }
  }
}

}  // namespace grid
