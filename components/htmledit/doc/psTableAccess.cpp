#include "htmledit/doc/psTableAccess.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "htmledit/doc/psContainers.h"
#include "htmledit/doc/psElementRules.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psStyleSheets.h"
#include "rtl/Convert.h"
#include "rtl/Strings.h"

namespace htmldoc {

namespace {

Integer RoundHalfEven(double aValue) {
  if (!std::isfinite(aValue)) return 0;
  return static_cast<Integer>(rtl::Round(aValue));
}

bool IsCellOpenTag(const TpsChunkElement* e) {
  return TpsDataChunk::IsTag(e, TAG_TD, ttOpening) || TpsDataChunk::IsTag(e, TAG_TH, ttOpening);
}

// An empty copy (fresh id) of a tag element.
TpsChunkElement* CopyOf(const TpsChunkElement* aTag) { return NewTagElement(TpsDataChunk::CopyTag(aTag)); }

// A place of the table's grid and the cell that stands there: its row and
// its index in that row; none (-1) where no cell stands.
struct TpsGridSlot {
  Integer Row = -1;
  Integer Cell = -1;
  bool operator==(const TpsGridSlot&) const = default;
};

// The grid as the table shows it, row by row: each cell stands in every
// place it joins and reaches down into.
std::vector<std::vector<TpsGridSlot>> CellGrid(std::vector<TpsTableRowDataAccess>& aRows,
                                               const std::vector<std::vector<TpsCellPlace>>& aPlaces) {
  std::vector<std::vector<TpsGridSlot>> grid(aRows.size());
  for (size_t ri = 0; ri < aRows.size(); ++ri)
    for (Integer c = 0; c < aRows[ri].GetCellCount(); ++c) {
      const TpsCellPlace& place = aPlaces[ri][static_cast<size_t>(c)];
      const Integer span = CellColumnSpan(*aRows[ri].GetCell(c).StartTag->Tag);
      for (size_t rr = ri; rr < ri + static_cast<size_t>(place.Rows) && rr < grid.size(); ++rr) {
        if (grid[rr].size() < static_cast<size_t>(place.Column + span)) grid[rr].resize(place.Column + span);
        for (Integer x = place.Column; x < place.Column + span; ++x)
          grid[rr][static_cast<size_t>(x)] = {static_cast<Integer>(ri), c};
      }
    }
  return grid;
}

}  // namespace

TpsTableCellDataAccess& TpsTableRowDataAccess::GetCell(Integer aIndex) {
  if (aIndex < 0 || aIndex >= GetCellCount()) RaiseListIndexError(aIndex);
  return FCells[aIndex];
}

TpsTableDataAccess::TpsTableDataAccess(TpsDataChunk* aChunk, TpsChunkElement* aTableStart,
                                       TpsChunkElement* aTableEnd, const TpsStyleSheet* aStyleSheet, bool aOwnsChunk)
    : FChunk(aChunk), FStyleSheet(aStyleSheet), FOwnsChunk(aOwnsChunk) {
  FFocused = FChunk->Focus(aTableStart, aTableEnd);
  ReadTable();
}

TpsTableDataAccess::~TpsTableDataAccess() {
  FRows.clear();
  if (FFocused) FChunk->Unfocus();
  if (FOwnsChunk) delete FChunk;
}

TpsTablePart TablePartOf(const TpsChunkElement* aElement) {
  return TpsDataChunk::IsTagElement(aElement) ? TablePartOf(*aElement->Tag) : TpsTablePart::None;
}

TpsTablePart TablePartOf(TpsHtmlTag& aTag) {
  // The page's tag stands as a custom pair around its content: both halves
  // keep its source.
  if (aTag.GetTagCode() != TAG_CUST || aTag.GetTagType() == ttEmpty) return TpsTablePart::None;
  const AnsiString name = TpsMarkupTagParser::ReadName(aTag.CustomSource.Get());
  if (rtl::SameText(name, "thead")) return TpsTablePart::Head;
  if (rtl::SameText(name, "tbody")) return TpsTablePart::Body;
  if (rtl::SameText(name, "tfoot")) return TpsTablePart::Foot;
  if (rtl::SameText(name, "caption")) return TpsTablePart::Caption;
  return TpsTablePart::None;
}

TpsChunkElement* FindTablePartEnd(const TpsChunkElement* aOpenTag) {
  if (TablePartOf(aOpenTag) == TpsTablePart::None || aOpenTag->Tag->GetTagType() != ttOpening) return nullptr;
  // Custom pairs nest as the page's tags do; the pairs inside (the page's
  // other tags without a code of their own) are passed over whole.
  Integer level = 0;
  for (TpsChunkElement* e = aOpenTag->Next; e; e = e->Next) {
    if (!TpsDataChunk::IsTag(e, TAG_CUST, ttOpening) && !TpsDataChunk::IsTag(e, TAG_CUST, ttClosing)) continue;
    if (e->Tag->GetTagType() == ttOpening) {
      ++level;
    } else if (level-- == 0) {
      return e;
    }
  }
  return nullptr;
}

void TpsTableDataAccess::ReadTable() {
  FRows.clear();
  TpsChunkElement* from = FChunk->First();
  Integer group = 0;
  bool rowsInGroup = false;
  while (TpsChunkElement* rowStart = FChunk->FindTag(TAG_TR, ttOpening, from, true)) {
    // Rows inside a nested table lie inside a row of this one: only the
    // tags between this table's rows open or close its row groups.
    for (const TpsChunkElement* e = from; e && e != rowStart; e = e->Next) {
      const TpsTablePart part = TablePartOf(e);
      if (part != TpsTablePart::Head && part != TpsTablePart::Body && part != TpsTablePart::Foot) continue;
      if (rowsInGroup) ++group;
      rowsInGroup = false;
    }
    rowsInGroup = true;
    TpsChunkElement* rowEnd = FChunk->FindPartnerTag(rowStart, nullptr);
    TpsTableRowDataAccess row(rowStart, rowEnd, group);
    for (TpsChunkElement* e = rowStart->Next; e && e != rowEnd;) {
      if (!IsCellOpenTag(e)) {
        e = e->Next;
        continue;
      }
      bool passedCursor = false;
      TpsChunkElement* cellEnd = FChunk->FindPartnerTagEx(e, rowEnd, passedCursor);
      row.AddCell({e, cellEnd, passedCursor});
      if (!cellEnd) break;
      e = cellEnd->Next;
    }
    FRows.push_back(row);
    if (!rowEnd) break;
    from = rowEnd;
  }
}

TpsTableRowDataAccess& TpsTableDataAccess::GetRow(Integer aIndex) {
  if (aIndex < 0 || aIndex >= GetRowCount()) RaiseListIndexError(aIndex);
  return FRows[aIndex];
}

Integer TpsTableDataAccess::GetCurrentRow() const {
  for (size_t r = 0; r < FRows.size(); ++r) {
    TpsTableRowDataAccess& row = const_cast<TpsTableRowDataAccess&>(FRows[r]);
    for (Integer c = 0; c < row.GetCellCount(); ++c)
      if (row.GetCell(c).HasCursor) return static_cast<Integer>(r);
  }
  return -1;
}

Integer TpsTableDataAccess::GetCurrentColumn() const {
  const Integer r = GetCurrentRow();
  if (r < 0) return -1;
  TpsTableRowDataAccess& row = const_cast<TpsTableRowDataAccess&>(FRows[r]);
  for (Integer c = 0; c < row.GetCellCount(); ++c)
    if (row.GetCell(c).HasCursor) return c;
  return -1;
}

TpsTableCellDataAccess* TpsTableDataAccess::CurrentCell() {
  const Integer r = GetCurrentRow();
  return r < 0 ? nullptr : &FRows[r].GetCell(GetCurrentColumn());
}

void TpsTableDataAccess::InsertRow(bool aBelow) {
  const Integer r = GetCurrentRow();
  if (r < 0) return;
  TpsTableRowDataAccess& row = FRows[r];
  if (!row.EndTag) return;
  // The new row is made like the current one as the table shows it: a
  // cell of a row above that reaches down into the current row, or one of
  // the current row reaching down past it, may stand across the new row's
  // place; it then reaches over the new row too, and the new row gets a
  // cell for each of the other cells standing in the current row, in
  // their order, made like them but reaching down no further.
  const std::vector<std::vector<TpsCellPlace>> places = CellPlaces();
  const std::vector<std::vector<TpsGridSlot>> grid = CellGrid(FRows, places);
  // Copies of the row's and its cells' tags, none of their content.
  TpsChunkElement* anchor = aBelow ? row.EndTag : row.StartTag;
  TpsChunkElement* first = CopyOf(row.StartTag);
  FChunk->InsertElement(first, anchor, aBelow);
  TpsChunkElement* last = first;
  std::vector<std::pair<TpsChunkElement*, TpsChunkElement*>> copied{{row.StartTag, first}};
  std::vector<TpsGridSlot> seen;
  for (const TpsGridSlot& slot : grid[static_cast<size_t>(r)]) {
    if (slot.Row < 0 || std::find(seen.begin(), seen.end(), slot) != seen.end()) continue;
    seen.push_back(slot);
    const TpsTableCellDataAccess& cell = FRows[slot.Row].GetCell(slot.Cell);
    const TpsCellPlace& place = places[static_cast<size_t>(slot.Row)][static_cast<size_t>(slot.Cell)];
    const bool across = aBelow ? slot.Row + place.Rows - 1 > r : slot.Row < r;
    if (across) {
      // A cell reaching down to its row group's end ("0") reaches over the
      // new row as it is.
      TpsHtmlTag& tag = *cell.StartTag->Tag;
      const Integer span = CellRowSpan(tag);
      if (span > 0) tag.SetAttributeAsInteger("rowspan", span + 1);
      continue;
    }
    if (!cell.EndTag) continue;
    TpsChunkElement* open = CopyOf(cell.StartTag);
    open->Tag->RemoveAttribute("rowspan");
    FChunk->InsertAfter(open, last);
    TpsChunkElement* close = CopyOf(cell.EndTag);
    FChunk->InsertAfter(close, open);
    last = close;
    copied.emplace_back(cell.StartTag, open);
  }
  FChunk->InsertAfter(CopyOf(row.EndTag), last);
  // The new row and its cells are elements of their own.
  for (const auto& [original, copy] : copied) FChunk->KeepIdOnce(original, copy);
}

Integer TpsTableDataAccess::FirstRowPercentSum() {
  TpsColumnWidthList widths;
  LoadColumnWidths(widths);
  return widths.SumWidths(1 << cwtPercent);
}

void TpsTableDataAccess::SetPercent(Integer aColumn, Integer aPercent) {
  if (FRows.empty() || aColumn < 0 || aColumn >= FRows[0].GetCellCount()) return;
  FRows[0].GetCell(aColumn).StartTag->Tag->SetWidth(-aPercent);
}

void TpsTableDataAccess::InsertColumn(bool aRight) {
  const Integer r = GetCurrentRow();
  const Integer index = GetCurrentColumn();
  if (index < 0) return;
  // The new column goes beside the caret's cell as the table shows it: a
  // cell of a row above may reach down into a row and cells may join
  // columns, so the cell at the same index of another row can stand in
  // quite another column. Each row that reaches the new column's edge gets
  // a cell there, made like the row's cell beside it on the caret's side;
  // a cell joining columns across the edge joins the new one too.
  const std::vector<std::vector<TpsCellPlace>> places = CellPlaces();
  const std::vector<std::vector<TpsGridSlot>> grid = CellGrid(FRows, places);
  const Integer first = places[static_cast<size_t>(r)][static_cast<size_t>(index)].Column;
  const Integer edge = aRight ? first + CellColumnSpan(*FRows[r].GetCell(index).StartTag->Tag) : first;
  const auto at = [&grid](size_t aRow, Integer aColumn) {
    return aColumn >= 0 && static_cast<size_t>(aColumn) < grid[aRow].size() ? grid[aRow][static_cast<size_t>(aColumn)]
                                                                             : TpsGridSlot{};
  };
  std::vector<std::pair<Integer, Integer>> widened;
  for (size_t ri = 0; ri < FRows.size(); ++ri) {
    const TpsGridSlot left = at(ri, edge - 1);
    const TpsGridSlot right = at(ri, edge);
    if (left.Row >= 0 && left.Row == right.Row && left.Cell == right.Cell) {
      const std::pair<Integer, Integer> key{left.Row, left.Cell};
      if (std::find(widened.begin(), widened.end(), key) != widened.end()) continue;
      widened.push_back(key);
      TpsHtmlTag& tag = *FRows[left.Row].GetCell(left.Cell).StartTag->Tag;
      tag.SetAttributeAsInteger("colspan", CellColumnSpan(tag) + 1);
      continue;
    }
    const TpsGridSlot model = aRight ? (left.Row >= 0 ? left : right) : (right.Row >= 0 ? right : left);
    if (model.Row < 0) continue;  // a ragged row ends before the new column
    const TpsTableCellDataAccess& from = FRows[model.Row].GetCell(model.Cell);
    TpsTableRowDataAccess& row = FRows[ri];
    // Before the row's first own cell at or past the edge, else after its
    // last one, else (every cell of the row reaches down from above) as
    // the row's first.
    TpsChunkElement* anchor = nullptr;
    bool after = true;
    for (Integer c = 0; !anchor && c < row.GetCellCount(); ++c)
      if (places[ri][static_cast<size_t>(c)].Column >= edge) {
        anchor = row.GetCell(c).StartTag;
        after = false;
      }
    if (!anchor) anchor = row.GetCellCount() > 0 ? row.GetLastCell().EndTag : row.StartTag;
    if (!anchor || !from.EndTag) continue;
    TpsChunkElement* open = CopyOf(from.StartTag);
    open->Tag->RemoveAttribute("colspan");
    open->Tag->RemoveAttribute("rowspan");
    TpsChunkElement* close = CopyOf(from.EndTag);
    FChunk->InsertElement(open, anchor, after);
    FChunk->InsertAfter(close, open);
    FChunk->KeepIdOnce(from.StartTag, open);
  }
  ReadTable();
  TpsColumnWidthList widths;
  LoadColumnWidths(widths);
  const Integer n = widths.Count();
  if (n < 2 || widths.GetColumnWidthTypes() != (1 << cwtPercent)) return;
  const Integer a = RoundHalfEven(100.0 / n);
  const Integer b = RoundHalfEven(static_cast<double>(a) / (n - 1));
  const Integer added = aRight ? index + 1 : index;
  for (Integer c = 0; c < n; ++c) SetPercent(c, c == added ? a : widths.GetWidth(c) - b);
  const Integer sum = FirstRowPercentSum();
  if (sum != 100) SetPercent(added, a + 100 - sum);
}

void TpsTableDataAccess::DeleteCurrentRow() {
  const Integer r = GetCurrentRow();
  if (r < 0 || GetRowCount() < 2) return;
  TpsTableRowDataAccess& row = FRows[r];
  if (!row.EndTag) return;
  // The row goes as the table shows it: a cell of a row above reaching
  // down across it reaches over one row less, and a cell of the row that
  // reaches down into the rows below stays there: it moves down into the
  // next row, one row shorter, in its column's place among that row's
  // cells. Only the row's other cells go with it.
  const std::vector<std::vector<TpsCellPlace>> places = CellPlaces();
  const std::vector<std::vector<TpsGridSlot>> grid = CellGrid(FRows, places);
  const auto oneRowLess = [](TpsHtmlTag& aTag, Integer aRowsShown) {
    // A cell reaching to its row group's end ("0") still does.
    if (CellRowSpan(aTag) == 0) return;
    if (aRowsShown - 1 > 1)
      aTag.SetAttributeAsInteger("rowspan", aRowsShown - 1);
    else
      aTag.RemoveAttribute("rowspan");
  };
  const auto staysBelow = [&](Integer aCell) {
    return places[static_cast<size_t>(r)][static_cast<size_t>(aCell)].Rows > 1 && row.GetCell(aCell).EndTag;
  };
  std::vector<TpsGridSlot> across;
  for (const TpsGridSlot& slot : grid[static_cast<size_t>(r)])
    if (slot.Row >= 0 && slot.Row < r && std::find(across.begin(), across.end(), slot) == across.end())
      across.push_back(slot);
  for (const TpsGridSlot& slot : across)
    oneRowLess(*FRows[slot.Row].GetCell(slot.Cell).StartTag->Tag,
               places[static_cast<size_t>(slot.Row)][static_cast<size_t>(slot.Cell)].Rows);

  // The caret leaves with its cell only: it goes into the cell standing in
  // its column in the next row (the row before when the row is the last),
  // else into that row's first.
  const Integer caretCell = GetCurrentColumn();
  if (!staysBelow(caretCell)) {
    const size_t other = static_cast<size_t>(r + 1 < GetRowCount() ? r + 1 : r - 1);
    const Integer column = places[static_cast<size_t>(r)][static_cast<size_t>(caretCell)].Column;
    TpsGridSlot target;
    if (static_cast<size_t>(column) < grid[other].size()) target = grid[other][static_cast<size_t>(column)];
    for (size_t x = 0; target.Row < 0 && x < grid[other].size(); ++x) target = grid[other][x];
    if (target.Row >= 0) FChunk->InsertAfter(NewCursorElement(), FRows[target.Row].GetCell(target.Cell).StartTag);
  }

  if (r + 1 < GetRowCount()) {
    TpsTableRowDataAccess& next = FRows[r + 1];
    const std::vector<TpsCellPlace>& nextPlaces = places[static_cast<size_t>(r + 1)];
    TpsChunkElement* after = next.StartTag;
    Integer passed = 0;
    for (Integer c = 0; c < row.GetCellCount(); ++c) {
      if (!staysBelow(c)) continue;
      const TpsCellPlace& place = places[static_cast<size_t>(r)][static_cast<size_t>(c)];
      for (; passed < next.GetCellCount() && nextPlaces[static_cast<size_t>(passed)].Column < place.Column &&
             next.GetCell(passed).EndTag;
           ++passed)
        after = next.GetCell(passed).EndTag;
      const TpsTableCellDataAccess& cell = row.GetCell(c);
      FChunk->MoveRange(cell.StartTag, cell.EndTag, after, true);
      after = cell.EndTag;
      oneRowLess(*cell.StartTag->Tag, place.Rows);
    }
  }
  FChunk->DeleteRange(row.StartTag, row.EndTag);
  ReadTable();
}

void TpsTableDataAccess::DeleteCurrentColumn() {
  const Integer r = GetCurrentRow();
  const Integer index = GetCurrentColumn();
  if (r < 0 || FRows[0].GetCellCount() < 2) return;
  // The column goes as the table shows it: a cell of a row above may reach
  // down into a row and cells may join columns, so the cell at the same
  // index of another row can stand in quite another column. A cell that
  // joins the column with others only gives it up; one that stands in it
  // alone goes. The column is the one the caret's cell starts in.
  const std::vector<std::vector<TpsCellPlace>> places = CellPlaces();
  const Integer column = places[static_cast<size_t>(r)][static_cast<size_t>(index)].Column;
  enum class Fate : Byte { Stays, Narrows, Goes };
  std::vector<std::vector<Fate>> fates(FRows.size());
  for (size_t ri = 0; ri < FRows.size(); ++ri) {
    TpsTableRowDataAccess& row = FRows[ri];
    for (Integer c = 0; c < row.GetCellCount(); ++c) {
      const Integer first = places[ri][static_cast<size_t>(c)].Column;
      const Integer span = CellColumnSpan(*row.GetCell(c).StartTag->Tag);
      Fate fate = Fate::Stays;
      if (first <= column && column < first + span) fate = span > 1 ? Fate::Narrows : Fate::Goes;
      fates[ri].push_back(fate);
    }
  }
  TpsTableRowDataAccess& current = FRows[r];
  if (fates[static_cast<size_t>(r)][static_cast<size_t>(index)] == Fate::Goes) {
    // The cursor leaves the cell that goes, for the start of the text of
    // a cell that stays: the next one of its row, else the one before it,
    // else one of the nearest row that keeps a cell.
    const TpsTableCellDataAccess* target = nullptr;
    const auto stays = [&](Integer aRow, Integer aCell) {
      return fates[static_cast<size_t>(aRow)][static_cast<size_t>(aCell)] != Fate::Goes;
    };
    for (Integer c = index + 1; !target && c < current.GetCellCount(); ++c)
      if (stays(r, c)) target = &current.GetCell(c);
    for (Integer c = index - 1; !target && c >= 0; --c)
      if (stays(r, c)) target = &current.GetCell(c);
    for (Integer d = 1; !target && d < GetRowCount(); ++d)
      for (const Integer ri : {r + d, r - d}) {
        if (target || ri < 0 || ri >= GetRowCount()) continue;
        for (Integer c = 0; !target && c < FRows[ri].GetCellCount(); ++c)
          if (stays(ri, c)) target = &FRows[ri].GetCell(c);
      }
    if (target) {
      TpsChunkElement* old = FChunk->GetCursor();
      if (old) FChunk->RemoveElement(old, true);
      if (target->EndTag && target->StartTag->Next != target->EndTag) {
        FChunk->Focus(target->StartTag->Next, target->EndTag->Prev);
        FChunk->MoveCursorToStart();
        FChunk->Unfocus();
      } else {
        FChunk->InsertAfter(NewCursorElement(), target->StartTag);
      }
    }
  }
  for (size_t ri = 0; ri < FRows.size(); ++ri) {
    TpsTableRowDataAccess& row = FRows[ri];
    for (Integer c = 0; c < row.GetCellCount(); ++c) {
      const TpsTableCellDataAccess& cell = row.GetCell(c);
      switch (fates[ri][static_cast<size_t>(c)]) {
        case Fate::Stays:
          break;
        case Fate::Narrows: {
          TpsHtmlTag& tag = *cell.StartTag->Tag;
          const Integer span = CellColumnSpan(tag) - 1;
          if (span > 1)
            tag.SetAttributeAsInteger("colspan", span);
          else
            tag.RemoveAttribute("colspan");
          break;
        }
        case Fate::Goes:
          if (cell.EndTag) FChunk->DeleteRange(cell.StartTag, cell.EndTag);
          break;
      }
    }
  }
  ReadTable();
}

void TpsTableDataAccess::MoveCursorToCell(Integer aColumn, Integer aRow) {
  TpsTableRowDataAccess& row = GetRow(aRow);
  TpsTableCellDataAccess& cell = row.GetCell(aColumn);
  if (TpsChunkElement* old = FChunk->GetCursor()) FChunk->RemoveElement(old, true);
  FChunk->InsertAfter(NewCursorElement(), cell.StartTag);
  ReadTable();
}

Integer TpsTableDataAccess::GetColumnWidth(Integer aColumn, TpsTableColumnWidth& aWidth) {
  aWidth = TpsTableColumnWidth{};
  const Integer value = GetRow(0).GetCell(aColumn).StartTag->Tag->GetWidth();
  if (value < 0) {
    aWidth.Value = -value;
    aWidth.Kind = cwtPercent;
  } else if (value > 0) {
    aWidth.Value = value;
    aWidth.Kind = cwtPixels;
  }
  return aWidth.Value;
}

void TpsTableDataAccess::SetColumnWidth(Integer aColumn, const AnsiString& aWidthText) {
  if (FRows.empty() || aColumn < 0 || aColumn >= FRows[0].GetCellCount()) return;
  FRows[0].GetCell(aColumn).StartTag->Tag->SetAttribute("width", aWidthText);
}

void TpsTableDataAccess::LoadColumnWidths(TpsColumnWidthList& aList) {
  aList.Clear();
  if (FRows.empty()) return;
  for (Integer c = 0; c < FRows[0].GetCellCount(); ++c) {
    TpsTableColumnWidth width;
    GetColumnWidth(c, width);
    aList.Add(width.Value, width.Kind);
  }
}

void TpsTableDataAccess::LoadLayoutColumnWidths(TpsColumnWidthList& aList) {
  aList.Clear();
  if (FRows.empty()) return;
  const auto widthOf = [](const TpsChunkElement* aCellTag) {
    const Integer value = aCellTag->Tag->GetWidth();
    if (value < 0) return TpsTableColumnWidth{-value, cwtPercent};
    if (value > 0) return TpsTableColumnWidth{value, cwtPixels};
    return TpsTableColumnWidth{};
  };
  struct Joining {
    size_t First, Span;
    TpsTableColumnWidth Width;
  };
  std::vector<TpsTableColumnWidth> widths;
  // Columns under a joining cell of the first row that no row has given a
  // width yet.
  std::vector<bool> open;
  std::vector<Joining> joining;
  TpsTableRowDataAccess& first = FRows[0];
  for (Integer c = 0; c < first.GetCellCount(); ++c) {
    const TpsChunkElement* tag = first.GetCell(c).StartTag;
    const size_t span = static_cast<size_t>(CellColumnSpan(*tag->Tag));
    if (span == 1) {
      widths.push_back(widthOf(tag));
      open.push_back(false);
      continue;
    }
    joining.push_back({widths.size(), span, widthOf(tag)});
    widths.resize(widths.size() + span);
    open.resize(open.size() + span, true);
  }
  const std::vector<std::vector<TpsCellPlace>> places = CellPlaces();
  for (size_t r = 1; r < FRows.size() && std::find(open.begin(), open.end(), true) != open.end(); ++r) {
    TpsTableRowDataAccess& row = FRows[r];
    for (Integer c = 0; c < row.GetCellCount(); ++c) {
      // Cells of a row above that reach down into this one push its cells
      // right past them.
      const size_t column = static_cast<size_t>(places[r][static_cast<size_t>(c)].Column);
      if (column >= widths.size()) break;
      const TpsChunkElement* tag = row.GetCell(c).StartTag;
      if (CellColumnSpan(*tag->Tag) == 1 && open[column]) {
        const TpsTableColumnWidth width = widthOf(tag);
        if (width.Kind != cwtUnspecified) {
          widths[column] = width;
          open[column] = false;
        }
      }
    }
  }
  for (const Joining& j : joining) {
    if (j.Width.Kind == cwtUnspecified) continue;
    bool allOpen = true;
    for (size_t k = j.First; k < j.First + j.Span; ++k) allOpen = allOpen && open[k];
    if (!allOpen) continue;
    const Integer span = static_cast<Integer>(j.Span);
    for (size_t k = j.First; k < j.First + j.Span; ++k) {
      // The last takes what the division leaves.
      const Integer share = k + 1 < j.First + j.Span ? j.Width.Value / span : j.Width.Value - (span - 1) * (j.Width.Value / span);
      widths[k] = {share, j.Width.Kind};
    }
  }
  for (const TpsTableColumnWidth& w : widths) aList.Add(w.Value, w.Kind);
}

void TpsTableDataAccess::ResizeColumn(Integer aColumn, Integer aDelta, Integer aTableWidth) {
  TpsColumnWidthList widths;
  LoadColumnWidths(widths);
  const Integer n = widths.Count();
  // The last column has no next column to give or take.
  if (aColumn < 0 || aColumn + 1 >= n) return;
  const Byte types = widths.GetColumnWidthTypes();
  if (types == (1 << cwtPixels)) {
    FRows[0].GetCell(aColumn).StartTag->Tag->SetWidth(widths.GetWidth(aColumn) + aDelta);
    FRows[0].GetCell(aColumn + 1).StartTag->Tag->SetWidth(widths.GetWidth(aColumn + 1) - aDelta);
    return;
  }
  if (aTableWidth == 0) return;
  if (types == (1 << cwtUnspecified)) {
    const Integer each = RoundHalfEven(100.0 / n);
    for (Integer c = 0; c < n; ++c) SetPercent(c, each);
    LoadColumnWidths(widths);
  } else if (types != (1 << cwtPercent)) {
    return;
  }
  const Integer p = RoundHalfEven(static_cast<double>(aDelta) * 100 / aTableWidth);
  SetPercent(aColumn, widths.GetWidth(aColumn) + p);
  SetPercent(aColumn + 1, widths.GetWidth(aColumn + 1) - p);
  const Integer sum = FirstRowPercentSum();
  if (sum != 100) SetPercent(aColumn, widths.GetWidth(aColumn) + p + 100 - sum);
}

void TpsTableDataAccess::ResizeTable(Integer aDelta, Integer aCurrentWidth, Integer aAvailableWidth,
                                     Integer aFixedWidth) {
  if (aAvailableWidth == 0) return;
  TpsHtmlTag& table = *FChunk->First()->Tag;
  const Integer percent =
      RoundHalfEven(static_cast<double>(aCurrentWidth + aDelta - aFixedWidth) * 100 / aAvailableWidth);
  if (table.HasWidth()) {
    const Integer width = table.GetWidth();
    table.SetWidth(width < 0 ? -percent : width + aDelta);
  } else {
    TpsColumnWidthList widths;
    LoadColumnWidths(widths);
    const Byte types = widths.GetColumnWidthTypes();
    if (widths.Count() == 0) return;
    if (types == (1 << cwtPixels)) {
      TpsChunkElement* last = FRows[0].GetLastCell().StartTag;
      last->Tag->SetWidth(last->Tag->GetWidth() + aDelta);
    } else if (types == (1 << cwtPercent) || types == (1 << cwtUnspecified)) {
      table.SetWidth(-percent);
    } else {
      return;
    }
  }
  ReadTable();
}

AnsiString TpsTableDataAccess::GetTableClass(const TpsSelectorAncestors* aAncestors) const {
  TpsHtmlTag& table = *FChunk->First()->Tag;
  // The strongest rule of the table's classes: "class" may name several,
  // and a rule may join the class to the name ("table.grid").
  if (!FStyleSheet) return AnsiString();
  const TpsStyle* style = FStyleSheet->GetStyle(StrongestSelectorRule(table, FStyleSheet, [&](Integer aId) {
    const TpsStyle* rule = FStyleSheet->GetStyle(aId);
    return rule && rule->GetSelector().find('.') != AnsiString::npos;
  }, aAncestors));
  return style ? style->GetSelector() : AnsiString();
}

AnsiString TpsTableDataAccess::GetTableStyle() const {
  TpsHtmlTag& table = *FChunk->First()->Tag;
  const Integer id = table.GetStyleAttributeId();
  const TpsStyle* style = FStyleSheet && id != -1 ? FStyleSheet->GetStyle(id) : nullptr;
  return style ? style->GetAttributesAsString() : AnsiString();
}

// ---------------------------------------------------------------------------
// Column widths from a table

void TpsColumnWidthList::LoadFromTableAccess(TpsTableDataAccess& aAccess) { aAccess.LoadColumnWidths(*this); }

Integer CellColumnSpan(const TpsHtmlTag& aCellTag) {
  Integer span = 1;
  if (!aCellTag.GetAttributeAsInteger("colspan", span)) return 1;
  return std::clamp<Integer>(span, 1, 1000);
}

Integer CellRowSpan(const TpsHtmlTag& aCellTag) {
  Integer span = 1;
  if (!aCellTag.GetAttributeAsInteger("rowspan", span) || span < 0) return 1;
  return std::min<Integer>(span, 65534);
}

std::vector<std::vector<TpsCellPlace>> PlaceTableCells(const std::vector<std::vector<TpsCellSpan>>& aRows,
                                                       const std::vector<Integer>& aGroups) {
  const Integer rowCount = static_cast<Integer>(aRows.size());
  const auto groupOf = [&aGroups](Integer aRow) {
    return static_cast<size_t>(aRow) < aGroups.size() ? aGroups[static_cast<size_t>(aRow)] : 0;
  };
  // Per column, the first row below the cells that reach into it.
  std::vector<Integer> takenUntil;
  std::vector<std::vector<TpsCellPlace>> places(aRows.size());
  Integer groupEnd = 0;
  for (Integer r = 0; r < rowCount; ++r) {
    if (r >= groupEnd)
      for (groupEnd = r + 1; groupEnd < rowCount && groupOf(groupEnd) == groupOf(r);) ++groupEnd;
    size_t x = 0;
    for (const TpsCellSpan& cell : aRows[static_cast<size_t>(r)]) {
      while (x < takenUntil.size() && takenUntil[x] > r) ++x;
      const Integer until = cell.Rows <= 0 ? groupEnd : std::min(groupEnd, r + cell.Rows);
      places[static_cast<size_t>(r)].push_back({static_cast<Integer>(x), until - r});
      const size_t end = x + static_cast<size_t>(std::max<Integer>(cell.Columns, 1));
      if (takenUntil.size() < end) takenUntil.resize(end, 0);
      for (; x < end; ++x) takenUntil[x] = std::max(takenUntil[x], until);
    }
  }
  return places;
}

std::vector<std::vector<TpsCellPlace>> TpsTableDataAccess::CellPlaces() {
  std::vector<std::vector<TpsCellSpan>> rows;
  std::vector<Integer> groups;
  for (TpsTableRowDataAccess& row : FRows) {
    groups.push_back(row.Group);
    rows.emplace_back();
    for (Integer c = 0; c < row.GetCellCount(); ++c) {
      const TpsHtmlTag& tag = *row.GetCell(c).StartTag->Tag;
      rows.back().push_back({CellColumnSpan(tag), CellRowSpan(tag)});
    }
  }
  return PlaceTableCells(rows, groups);
}

std::vector<std::vector<TpsCellPlace>> TableCellPlaces(TpsDataChunk& aChunk) {
  TpsChunkElement* start = aChunk.FindTag(TAG_TABLE, ttOpening, nullptr, true);
  TpsChunkElement* end = start ? aChunk.FindPartnerTag(start, nullptr) : nullptr;
  if (!end) return {};
  TpsTableDataAccess access(&aChunk, start, end, nullptr, false);
  return access.CellPlaces();
}

void TpsColumnWidthList::LoadFromTable(TpsDataChunk& aChunk) {
  Clear();
  TpsChunkElement* start = aChunk.FindTag(TAG_TABLE, ttOpening, nullptr, true);
  TpsChunkElement* end = start ? aChunk.FindPartnerTag(start, nullptr) : nullptr;
  if (!end) return;
  TpsTableDataAccess access(&aChunk, start, end, nullptr, false);
  access.LoadLayoutColumnWidths(*this);
}

}  // namespace htmldoc
