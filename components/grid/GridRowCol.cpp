// The grid's row and column operations (the model does the cells and their
// side data; here the view follows), auto-sizing as painting measures, the
// Insert and Delete keys, and the host through which the state of controls
// in cells reaches this grid's events and settings.
#include <algorithm>

#include "grid/GridComponent.h"
#include "grid/GridUndoRedo.h"
#include "vcl/Graphics.h"
#include "vcl/ImgList.h"

namespace grid {

namespace {

// The model's measurer backed by the grid's canvas, so that sizes agree
// with painting.
class CanvasMeasurer : public TextMeasurer {
 public:
  // The canvas is borrowed, so the measurer must not outlive it.
  explicit CanvasMeasurer(vcl::TCanvas* canvas) : canvas_(canvas) {}
  // Only what the spec gives replaces the canvas font: an empty name or a size of 0 leaves that
  // part as it is. An empty spec therefore measures in whatever font the canvas holds, which
  // AutoSizeRows relies on.
  TExtent TextExtent(const TFontSpec& font, std::string_view text) const override {
    vcl::TFont kept;
    kept.Assign(canvas_->Font());
    if (!font.Name.empty()) canvas_->Font()->SetName(font.Name);
    if (font.Size > 0) canvas_->Font()->SetSize(font.Size);
    const vcl::TSize s = canvas_->TextExtent(AnsiString(text));
    // The canvas is shared with painting, so its font has to come back as it was.
    canvas_->Font()->Assign(&kept);
    return {s.cx, s.cy};
  }

 private:
  vcl::TCanvas* canvas_;
};

}  // namespace

// What the control-state operations ask of the grid.
class GridControlHost : public TCellControlHost {
 public:
  // Only the model and the grid are bound here; the settings arrive with Sync, which has to run
  // before the host is used.
  explicit GridControlHost(TVadOdizadEzev* grid) : TCellControlHost(grid->Model()), grid_(grid) {}

  // The settings as the grid has them now.
  void Sync() {
    // The settings are copies. A caller that keeps the host while they change goes on with the old
    // ones until CellControlState is called again.
    const TControlLook* look = grid_->ControlLook();
    const TMouseActions* mouse = grid_->MouseActions();
    CheckSize = look->CheckSize();
    RadioSize = look->RadioSize();
    CheckAlwaysActive = look->CheckAlwaysActive;
    RadioAlwaysActive = look->RadioAlwaysActive;
    FlatControls = look->ControlStyle() == csFlat;
    DropDownAlwaysVisible = look->DropDownAlwaysVisible();
    HotmailRowSelect = mouse->HotmailRowSelect();
    PreciseCheckBoxCheck = mouse->PreciseCheckBoxCheck;
  }

  AnsiString CheckTrue(Integer col, Integer row) override {
    AnsiString value;
    grid_->GetCheckTrue(col, row, value);
    return value;
  }
  AnsiString CheckFalse(Integer col, Integer row) override {
    AnsiString value;
    grid_->GetCheckFalse(col, row, value);
    return value;
  }
  // A cell can be edited unless CheckCanEdit clears the flag.
  bool CanEdit(Integer col, Integer row) override {
    bool can = true;
    grid_->CheckCanEdit(col, row, can);
    return can;
  }
  bool RowMarked(Integer row) override { return grid_->IsRowMarked(row); }
  void SetRowMarked(Integer row, bool state) override { grid_->SetRowMarked(row, state); }
  void CheckBoxChange(Integer col, Integer row, bool state) override { grid_->CheckBoxChange(col, row, state); }
  // With no handler assigned, the new rating is accepted.
  bool RatingChange(Integer col, Integer row, double& rate) override {
    bool allow = true;
    if (grid_->OnRatingChange) grid_->OnRatingChange(grid_, col, row, rate, allow);
    return allow;
  }
  // Without an undo recorder the change simply goes unrecorded.
  void AddChange(Integer col, Integer row, const AnsiString& oldText, const AnsiString& newText) override {
    if (TUndoRedoRecords* records = grid_->UndoRedo()) records->AddChange(col, row, oldText, newText);
  }
  void RepaintCell(Integer col, Integer row) override { grid_->InvalidateCell(col, row); }
  void RepaintColumn(Integer col) override { grid_->RepaintColumn(col); }
  TPixelRect CellRect(Integer col, Integer row) override {
    const vcl::TRect r = grid_->CellRect(col, row);
    return {r.Left, r.Top, r.Right, r.Bottom};
  }
  // Alignment is resolved for both directions together; only the horizontal half is passed on.
  TAlignment CellAlignment(Integer col, Integer row) override {
    TAlignment h = taLeftJustify;
    TVAlignment v = vtaTop;
    grid_->ResolveCellAlignment(col, row, h, v);
    return h;
  }
  // The column comes in as the model's number, while measuring wants the displayed one beside it.
  // Wrapping is off, so this is the width of the unwrapped content.
  Integer MeasureCellWidth(Integer col, Integer row) override {
    vcl::TSize size{};
    grid_->MeasureCellContent(col, grid_->DisplColIndex(col), row, size, false, false);
    return size.cx;
  }
  // Measured in the grid's own font, whatever font the canvas was left with, which is put back
  // afterwards.
  TExtent TextExtent(std::string_view text) override {
    vcl::TCanvas* canvas = grid_->Canvas();
    vcl::TFont kept;
    kept.Assign(canvas->Font());
    canvas->Font()->Assign(grid_->Font());
    const vcl::TSize s = canvas->TextExtent(AnsiString(text));
    canvas->Font()->Assign(&kept);
    return {s.cx, s.cy};
  }
  bool HasGridImages() override { return grid_->GridImages() != nullptr; }
  // Without an image list the size is an empty extent, so callers need not ask HasGridImages
  // first.
  TExtent GridImageSize() override {
    vcl::TImageList* images = grid_->GridImages();
    return images != nullptr ? TExtent{images->Width(), images->Height()} : TExtent{};
  }

 private:
  TVadOdizadEzev* grid_;
};

// One host is made at the first request and kept; its settings are refreshed at each request. The
// cast holds only while GridControlHost is the one kind of host stored here.
TCellControlHost& TVadOdizadEzev::CellControlState() {
  if (!controlHost_) controlHost_ = std::make_unique<GridControlHost>(this);
  static_cast<GridControlHost&>(*controlHost_).Sync();
  return *controlHost_;
}

// ===== rows and columns =====

void TVadOdizadEzev::InsertRows(Integer row, Integer count, bool moveControls) {
  // A row equal to RowCount is allowed and appends; beyond that, or with no rows to insert,
  // nothing happens.
  if (count <= 0 || row < 0 || row > RowCount()) return;
  Model().InsertRows(row, count, moveControls);
  if (!ComponentState().Contains(vcl::csDestroying)) CellsChanged(vcl::TRect{0, row, ColCount() - 1, row + count});
  Invalidate();
}

// Called after the model has dropped the rows, with the current and top row as they were before.
// The current row keeps its number if that is still above the footers, otherwise the last data row
// becomes current. With 10 rows, one fixed and no footer, removing three while row 9 is current
// leaves 7 rows, and row 6 becomes current.
void TVadOdizadEzev::RowsRemovedFromView(Integer savedRow, Integer savedTop) {
  // The last row above the footers: 8 for 10 rows with one footer. It falls below FixedRows when
  // no data row exists.
  const Integer lastData = RowCount() - FixedFooters() - 1;
  if (lastData < FixedRows()) {
    // No data row is left: nothing is current.
    SelectSingleCell(FixedCols(), FixedRows() < RowCount() ? FixedRows() : RowCount() - 1);
    ParkSelection();
  } else if (savedRow < RowCount() - FixedFooters()) {
    if (Row() != savedRow) SetRow(savedRow);
  } else {
    SetRow(lastData);
  }
  // A top row that no longer exists is not restored.
  if (savedTop < RowCount()) SetTopRow(std::min(savedTop, std::max(FixedRows(), RowCount() - 1)));
  Invalidate();
}

void TVadOdizadEzev::RemoveRows(Integer row, Integer count) {
  if (count <= 0 || row < 0 || row >= RowCount()) return;
  // The edit ends while its cell still exists; once the rows are gone the editor's row number
  // could mean another cell.
  if (EditorMode() || editorActive_) HideCellEditor();
  // Rows leaving a grid with nodes may take its groups' cells with them:
  // the current cell goes back to the first column a user steps to, never
  // the column of the node glyphs.
  if (HasNodes() && Col() != FirstNavigableColumn()) SetCol(FirstNavigableColumn());
  // Both are read before the model changes, since the removal itself can move them.
  const Integer savedRow = Row(), savedTop = TopRow();
  Model().RemoveRows(row, count);
  CellsChanged(vcl::TRect{0, row, ColCount() - 1, row + count});
  RowsRemovedFromView(savedRow, savedTop);
}

// Works as RemoveRows does, but through the model's other removal and without moving the current
// column in a grid with nodes.
void TVadOdizadEzev::RemoveRowsEx(Integer row, Integer count) {
  if (count <= 0 || row < 0 || row >= RowCount()) return;
  if (EditorMode() || editorActive_) HideCellEditor();
  const Integer savedRow = Row(), savedTop = TopRow();
  Model().RemoveRowsEx(row, count);
  CellsChanged(vcl::TRect{0, row, ColCount() - 1, row + count});
  RowsRemovedFromView(savedRow, savedTop);
}

void TVadOdizadEzev::DeleteRowsShift(Integer row, Integer count) {
  if (count <= 0 || row < 0 || row >= RowCount()) return;
  const Integer savedRow = Row(), savedTop = TopRow();
  Model().DeleteRowsShift(row, count);
  CellsChanged(vcl::TRect{0, row, ColCount() - 1, row + count});
  RowsRemovedFromView(savedRow, savedTop);
}

void TVadOdizadEzev::InsertCols(Integer col, Integer count) {
  Model().InsertCols(col, count);
  Invalidate();
}

void TVadOdizadEzev::RemoveCols(Integer col, Integer count) {
  if (count <= 0 || col < 0 || col >= ColCount()) return;
  // Cut to the columns that exist: from column 3 of 5, a count of 10 becomes 2.
  count = std::min(count, ColCount() - col);
  if (EditorMode() || editorActive_) HideCellEditor();
  Model().RemoveCols(col, count);
  CellsChanged(vcl::TRect{col, 0, col + count, RowCount() - 1});
  // A current column past the new end moves to the last one: with 2 of 5 columns gone, column 4
  // becomes column 2.
  if (Col() >= ColCount()) SetCol(ColCount() - 1);
  Invalidate();
}

// Both corners are included. The other clearing methods end here, so the change notice and the
// repaint are given in one place.
void TVadOdizadEzev::ClearRect(Integer col1, Integer row1, Integer col2, Integer row2) {
  Model().ClearRect(col1, row1, col2, row2);
  if (!ComponentState().Contains(vcl::csDestroying)) CellsChanged(vcl::TRect{col1, row1, col2, row2});
  Invalidate();
}

void TVadOdizadEzev::ClearRows(Integer row, Integer count) {
  if (RowCount() == 0 || ColCount() == 0 || count <= 0) return;
  // A count becomes an inclusive last row: two rows from row 3 are rows 3 and 4.
  ClearRect(0, row, ColCount() - 1, row + count - 1);
}

void TVadOdizadEzev::ClearCols(Integer col, Integer count) {
  if (RowCount() == 0 || ColCount() == 0 || count <= 0) return;
  ClearRect(col, 0, col + count - 1, RowCount() - 1);
}

// Marked rows come before marked columns, and either mode leaves the ordinary selection rectangle
// out of account, even when nothing is marked.
void TVadOdizadEzev::ClearSelection() {
  if (mouseActions_->DisjunctRowSelect()) {
    for (Integer r = 0; r < RowCount(); ++r) {
      // Persistent marks are kept by the model's row number, others by the displayed one, so the
      // index must be chosen to match.
      const Integer index = mouseActions_->RowSelectPersistent ? RealRowIndex(r) : r;
      if (selectionMarks_.RowMarked(index)) ClearRows(r, 1);
    }
    return;
  }
  if (mouseActions_->DisjunctColSelect()) {
    for (Integer c = 0; c < ColCount(); ++c)
      if (selectionMarks_.ColMarked(c)) ClearCols(c, 1);
    return;
  }
  const vcl::TGridRect s = Selection();
  ClearRect(s.Left, s.Top, s.Right, s.Bottom);
}

void TVadOdizadEzev::Clear() {
  // The rows a collapsed node hides are cells of the grid too: they come
  // back into view to be emptied, and the nodes end with the cells.
  if (!ComponentState().Contains(vcl::csDestroying) && HasNodes()) {
    ExpandAll();
    RemoveAllNodes();
  }
  if (RowCount() > 0 && ColCount() > 0) ClearRect(0, 0, ColCount() - 1, RowCount() - 1);
  lookupText_.clear();
}

void TVadOdizadEzev::RemoveSelectedRows() {
  // The rows are collected before any goes, because each removal changes RowCount and the numbers
  // the scan goes by.
  std::vector<Integer> rows;
  if (mouseActions_->DisjunctRowSelect()) {
    // Fixed rows and footers are passed over, even when marked.
    for (Integer r = FixedRows(); r <= RowCount() - FixedFooters() - 1; ++r) {
      const Integer index = mouseActions_->RowSelectPersistent ? RealRowIndex(r) : r;
      if (selectionMarks_.RowMarked(index)) rows.push_back(r);
    }
  } else {
    const vcl::TGridRect s = Selection();
    for (Integer r = s.Top; r <= s.Bottom && r < RowCount(); ++r) rows.push_back(r);
  }
  // From the bottom up, so the rows above keep their numbers.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) RemoveRows(*it, 1);
  if (mouseActions_->DisjunctRowSelect()) ClearRowMarks();
}

void TVadOdizadEzev::AddRowAtEnd() {
  // A shown footer row stays last: with 10 rows the new one goes in at 9 and the footer moves to
  // 10.
  const Integer at = Model().FooterRowShown() ? RowCount() - 1 : RowCount();
  InsertRows(at, 1, true);
}

void TVadOdizadEzev::ResetColumnOrder() {
  columnOrder_->Clear();
  // Each position gets its own number, so displayed and original order agree again.
  for (Integer c = 0; c < ColCount(); ++c) columnOrder_->Insert(columnOrder_->Count(), c);
}

// ===== auto-size =====

void TVadOdizadEzev::AutoSizeCol(Integer col, Integer extra) {
  if (col < 0 || col >= ColCount()) return;
  TCellControlHost& controls = CellControlState();
  // The whole column unless the setting narrows it: arNormal takes the data rows, arFixed only the
  // fixed rows above them.
  Integer first = 0, last = RowCount() - 1;
  switch (columnSize_->Rows) {
    case arNormal:
      first = FixedRows();
      last = RowCount() - FixedFooters() - 1;
      break;
    case arFixed:
      last = FixedRows() - 1;
      break;
    default:
      break;
  }
  // The column given is the displayed one; cells, graphics and combo boxes are looked up by the
  // real one.
  const Integer real = RealColIndex(col);
  Integer widest = 0;
  for (Integer r = first; r <= last; ++r) {
    // A merged cell's content can spread over several columns, so it must not set the width of
    // one.
    if (Model().IsMergedCell(real, r)) continue;
    vcl::TSize size{};
    MeasureCellContent(real, col, r, size, false, false);
    Integer width = size.cx;
    if (const TCellGraphic* g = controls.GetCellGraphic(real, r)) {
      const TExtent e = controls.GetCellGraphicSize(real, r);
      // A graphic that fills the cell counts for less than its size: 64 wide, with 1-pixel lines
      // and a MarginX of 4, it adds 64 - 2 - 4 - 2 = 56.
      width += g->CellHAlign == haFull ? e.Width - 2 * GridLineWidth() - AutoSizing.MarginX - 2 : e.Width;
    }
    // Room for the drop-down button, needed only when it shows without an edit.
    if (controlLook_->DropDownAlwaysVisible() && HasComboBox(real, r)) width += 16;
    widest = std::max(widest, width);
  }
  Integer width = ColumnWidthFor(widest, GridLineWidth(), AutoSizing);
  if (!AutoSizing.GrowOnly || ColWidths(col) < width) {
    // The event runs before the clamp, so the limits have the last word on the width.
    if (OnUpdateColumnSize) OnUpdateColumnSize(this, col, width);
    SetColWidths(col, AutoSizing.Limits.ClampWidth(width));
  }
  // The extra is added to the width the column has now, even when GrowOnly left it alone: a column
  // of 80 that needs 60 becomes 85 with an extra of 5, and grows again at the next call.
  if (extra != 0) SetColWidths(col, AutoSizing.Limits.ClampWidth(ColWidths(col) + extra));
}

void TVadOdizadEzev::AutoSizeColumns(bool doFixedCols, Integer extra) {
  // The flag covers the fixed columns on both sides: of 10 columns with one fixed left and one
  // right, columns 1 to 8 are sized without it, 0 to 9 with it.
  const Integer last = doFixedCols ? ColCount() - 1 : ColCount() - FixedRightCols() - 1;
  for (Integer c = doFixedCols ? 0 : FixedCols(); c <= last; ++c) AutoSizeCol(c, extra);
}

void TVadOdizadEzev::AutoSizeRow(Integer row, Integer extra) {
  if (row < 0 || row >= RowCount()) return;
  TCellControlHost& controls = CellControlState();
  Integer tallest = 0;
  for (Integer c = 0; c < ColCount(); ++c) {
    if (IsIgnoredColumn(c) || Model().IsMergedVert(c, row)) continue;
    const Integer real = RealColIndex(c);
    // A covered cell shows nothing of its own, so it has no say in the height.
    if (Model().IsCoveredCell(real, row)) continue;
    vcl::TSize size{};
    // With word wrap the text is measured wrapped, so the column widths should be settled before
    // the rows are sized.
    MeasureCellContent(real, c, row, size, false, Model().WordWrap());
    // Empty text counts as no height, or a cell with only a graphic would get a text line on top
    // of it.
    Integer textHeight = Model().GetDisplayCell(real, row).empty() ? 0 : size.cy;
    Integer graphicHeight = 0;
    if (const TCellGraphic* g = controls.GetCellGraphic(real, row)) {
      const TExtent e = controls.GetCellGraphicSize(real, row);
      // A graphic that fills the cell adapts to the text's height and adds nothing to it; alone it
      // asks for the default row height.
      graphicHeight = g->CellVAlign == vaFull ? (textHeight > 0 ? 0 : DefaultRowHeight()) : e.Height;
      if ((g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox) && e.Height > 0) textHeight = 0;
      if (g->CellType == ctCheckBox || g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox ||
          g->CellType == ctRadioButton) {
        // Check boxes and radio buttons ask for the default row height, whatever their text or
        // size.
        tallest = std::max(tallest, DefaultRowHeight());
        continue;
      }
    }
    // Text and graphic are counted one above the other: 16 and 20 make 36.
    tallest = std::max(tallest, textHeight + graphicHeight);
  }
  // Clamped before the comparison, so GrowOnly weighs the height the row would really get.
  const Integer height = AutoSizing.Limits.ClampHeight(RowHeightFor(tallest, GridLineWidth(), AutoSizing));
  if (!AutoSizing.GrowOnly || height > RowHeights(row)) SetRowHeights(row, height);
  if (extra != 0) SetRowHeights(row, AutoSizing.Limits.ClampHeight(RowHeights(row) + extra));
}

void TVadOdizadEzev::AutoSizeRows(bool doFixedRows, Integer extra) {
  if (RowCount() == 0) return;
  const Integer first = doFixedRows ? 0 : FixedRows();
  // The scan is announced before the first row and closed after the last with row -1; keep the two
  // paired on both paths.
  RowScanNotify(RowScanStart, first);
  if (Model().WordWrap()) {
    for (Integer r = first; r < RowCount(); ++r) {
      RowScanNotify(RowScanRow, r);
      AutoSizeRow(r, extra);
    }
  } else {
    // The font of the first data cell, measured as painting measures.
    vcl::TCanvas* canvas = Canvas();
    vcl::TFont kept;
    kept.Assign(canvas->Font());
    const TColor keptBrush = canvas->Brush()->Color();
    // In a grid of fixed rows only, the last of them lends its font. RowCount is at least 1 here.
    const Integer row = std::min(FixedRows(), RowCount() - 1);
    ApplyCellFont(RealColIndex(FixedCols()), FixedCols(), canvas->Brush(), canvas->Font(), TGridDrawState{}, row);
    CanvasMeasurer measurer(canvas);
    // The empty spec makes the measurer use the font just applied to the canvas.
    AutoSizeRowsPlain(Model(), measurer, TFontSpec{}, AutoSizing, doFixedRows, extra, Multilinecells,
                      [this](Integer r) { RowScanNotify(RowScanRow, r); });
    canvas->Font()->Assign(&kept);
    canvas->Brush()->SetColor(keptBrush);
  }
  RowScanNotify(RowScanEnd, -1);
  ShowAlwaysScrollBars();
  Invalidate();
}

void TVadOdizadEzev::AutoSizeCells(bool doFixed, Integer extraX, Integer extraY) {
  TCellControlHost& controls = CellControlState();
  // Every column and row may change: one repaint at the end.
  BeginUpdate();
  // The update lock is released on every way out, an exception included; a lock left behind would
  // keep the grid from repainting.
  struct Unlock {
    TVadOdizadEzev* grid;
    ~Unlock() { grid->EndUpdate(); }
  } unlock{this};
  std::vector<Integer> widths(ColCount(), 0);
  for (Integer c = doFixed ? 0 : FixedCols(); c < ColCount(); ++c) {
    // Starting from the present width keeps a GrowOnly column from shrinking; starting from 0 lets
    // the first cell measured set it anew.
    Integer running = AutoSizing.GrowOnly ? ColWidths(c) : 0;
    const Integer real = RealColIndex(c);
    for (Integer r = doFixed ? 0 : FixedRows(); r < RowCount(); ++r) {
      vcl::TSize size{};
      MeasureCellContent(real, c, r, size, false, false);
      const TExtent g = controls.GetCellGraphicSize(real, r);
      // Here the extra is part of what the cell needs, not added afterwards: text 50, graphic 16,
      // extra 2 and margins 4 ask for 72.
      const Integer needX = size.cx + g.Width + extraX + AutoSizing.HorzMargin();
      const Integer needY = size.cy + g.Height + extraY + AutoSizing.VertMargin();
      if (!Model().IsMergedCell(real, r) && needX > running) {
        running = needX;
        SetColWidths(c, AutoSizing.Limits.ClampWidth(needX));
      }
      // Rows only grow here, whatever GrowOnly says, since each need is compared with the height
      // the row has.
      if (!Model().IsMergedVert(real, r) && needY > RowHeights(r)) SetRowHeights(r, AutoSizing.Limits.ClampHeight(needY));
    }
  }
  Invalidate();
}

// ===== the Insert and Delete keys =====

void TVadOdizadEzev::AutoInsertRow(Integer realRow) {
  // The insertion wants the displayed row, the event gets the real one, and it fires once the row
  // exists.
  InsertRows(DisplRowIndex(realRow), 1, true);
  if (OnAutoInsertRow) OnAutoInsertRow(this, realRow);
}

void TVadOdizadEzev::AutoDeleteRow(Integer realRow) {
  // Translated before the deletion, which can change how real and displayed rows match.
  const Integer row = DisplRowIndex(realRow);
  // The last data row is emptied rather than removed, unless a fixed row
  // is kept anyway.
  if (RowCount() - FixedRows() - FixedFooters() == 1 && !FixedRowAlways())
    ClearRows(row, 1);
  else
    RemoveRows(row, 1);
  if (OnAutoDeleteRow) OnAutoDeleteRow(this, realRow);
}

bool TVadOdizadEzev::RowKey(Word key, vcl::TShiftState shift) {
  // While a cell is edited, both keys belong to its editor.
  if (EditorMode()) return false;
  if (key == vcl::VK_INSERT && navigation_->AllowInsertRow && !shift.Contains(vcl::ssCtrl) &&
      !shift.Contains(vcl::ssShift) && !shift.Contains(vcl::ssAlt)) {
    bool canInsert = true;
    CanInsertRow(Row(), canInsert);
    // A refusal returns false, as for a key not handled here.
    if (!canInsert) return false;
    if (navigation_->InsertPosition == pInsertAfter) {
      // With only fixed rows there is no data row to insert below, so the new row goes in at the
      // current one and row 1 becomes current.
      if (FixedRowAlways() && FixedRows() == RowCount()) {
        AutoInsertRow(RealRowIndex(Row()));
        SetRow(1);
      } else {
        // Below the current row, which then moves onto the new one.
        AutoInsertRow(RealRowIndex(Row() + 1));
        SetRow(Row() + 1);
      }
    } else {
      AutoInsertRow(RealRowIndex(Row()));
    }
    Modified = true;
    return true;
  }
  // Unlike Insert, Delete still works with Ctrl or Shift held; it needs at least one data row.
  if (key == vcl::VK_DELETE && navigation_->AllowDeleteRow && !shift.Contains(vcl::ssAlt) &&
      RowCount() - FixedRows() - FixedFooters() >= 1) {
    bool canDelete = true;
    if (OnCanDeleteRow) OnCanDeleteRow(this, Row(), canDelete);
    if (!canDelete) return false;
    AutoDeleteRow(RealRowIndex(Row()));
    // Deleting the last data row can leave the footer current; the row above takes over: of 5
    // rows, 3 instead of 4.
    if (Model().FooterRowShown() && Row() == RowCount() - 1 && RowCount() >= 2) SetRow(RowCount() - 2);
    StartEditCell(Col(), Row());
    Modified = true;
    return true;
  }
  return false;
}

}  // namespace grid
