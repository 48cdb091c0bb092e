/*
 * Shows a cell model in a string grid and does the cell painting itself. The model holds texts,
 * sizes, counts and merged blocks; ModelLink answers its callbacks from the grid, while StoreLink
 * lets the string grid read and write the model's texts. During Paint the string grid calls
 * DrawCell, which works out style, background, lines and text in that order. The key, wheel and
 * scroll handlers end with MoveToBaseCell, which brings the current cell back to the first cell of
 * a merged block unless that lies in the fixed area.
 */
#include "grid/BaseGrid.h"

#include <algorithm>

#include "grid/GridUndoRedo.h"
#include "griddraw/GridDraw.h"
#include "grid/model/GridUtils.h"
#include "vcl/Messages.h"
#include "vcl/Regions.h"

namespace grid {

using vcl::gdFixed;
using vcl::gdFocused;
using vcl::gdSelected;

// The model with its hooks answered by the grid.
class TBaseGrid::ModelLink : public TGridModel {
 public:
  explicit ModelLink(TBaseGrid* grid) : grid_(grid) {}

  void InvalidateCellRect(Integer col, Integer row) override { grid_->InvalidateCellRect(col, row); }
  void InvalidateGrid() override { grid_->Invalidate(); }
  void RepaintCell(Integer col, Integer row) override { grid_->InvalidateCellRect(col, row); }
  void RepaintRow(Integer) override { grid_->Invalidate(); }
  bool HasParent() const override { return grid_->Parent() != nullptr; }
  bool IsDestroying() const override { return grid_->ComponentState().Contains(vcl::csDestroying); }
  bool IsLoading() const override { return grid_->ComponentState().Contains(vcl::csLoading); }
  bool IsDesigning() const override { return grid_->ComponentState().Contains(vcl::csDesigning); }
  // The changed sizes are ignored and all four counts are read afresh from the model, so the view
  // takes over rows, columns and fixed areas together.
  void GridSizeChanged(Integer, Integer) override {
    grid_->CountsChanged(ColCount(), RowCount(), GridFixedCols(), GridFixedRows());
  }
  // The grid fills temporary VCL objects, which are then copied field by field into the model's
  // own structure. The font style crosses as raw bits because the two sides use different set
  // types.
  void GetCellDefaults(Integer col, Integer row, TCellDefaults& d) override {
    vcl::TFont font;
    vcl::TBrush brush;
    TCellStyle style;
    grid_->GetCellDefaults(col, row, &font, &brush, style);
    d.Font.Name = font.Name();
    d.Font.Size = font.Size();
    d.Font.Color = font.Color();
    d.Font.Style = TFontStyles::FromBits(font.Style().Bits());
    d.BrushColor = brush.Color();
    d.ColorTo = style.ColorTo;
    d.MirrorColor = style.MirrorColor;
    d.MirrorColorTo = style.MirrorColorTo;
    d.Alignment = style.Alignment;
    d.VAlignment = style.VAlignment;
    d.WordWrap = style.WordWrap;
    d.GradientDirection = style.GradientDirection;
  }
  void GetDisplText(Integer col, Integer row, AnsiString& value) override { grid_->GetDisplText(col, row, value); }
  void GetDisplWideText(Integer col, Integer row, WideString& value) override {
    grid_->GetDisplWideText(col, row, value);
  }
  // Tells the model whether a wide-text handler is assigned; without one GetDisplWideText leaves
  // its value untouched.
  bool HasDisplWideText() const override { return static_cast<bool>(grid_->OnGetDisplWideText); }
  void CellTextChanged(Integer col, Integer row) override { grid_->CellTextChanged(col, row); }
  void FooterChanged() override { grid_->FooterChanged(); }
  Integer DisplColIndex(Integer col) const override { return grid_->DisplColIndex(col); }

 private:
  TBaseGrid* grid_;  // owns this model
};

// The string grid's cells are the model's stored texts; the object slot of
// a cell holds its properties.
class TBaseGrid::StoreLink final : public vcl::TStringGridStore {
 public:
  explicit StoreLink(TGridModel* model) : model_(model) {}
  AnsiString GetCell(Integer col, Integer row) const override { return model_->GetRawCell(col, row); }
  void SetCell(Integer col, Integer row, const AnsiString& value) override { model_->SetRawCell(col, row, value); }
  void* GetObject(Integer col, Integer row) const override { return model_->GetRawObject(col, row); }
  // GetObject hands out the model's TCellProperties pointer, and CellRect and DrawCell read that
  // slot as such, so a caller's own object must never be stored there.
  void SetObject(Integer, Integer, void*) override {
    throw vcl::EInvalidGridOperation("The objects of this grid's cells are their properties");
  }
  // Carries a size change made on the string grid's side over to the model, the opposite direction
  // to ModelLink::GridSizeChanged.
  void SizeChanged(Integer colCount, Integer rowCount) override {
    model_->SetGridColCount(colCount);
    model_->SetGridRowCount(rowCount);
  }
  void MoveColumn(Integer fromIndex, Integer toIndex) override { model_->MoveColumn(fromIndex, toIndex); }
  void MoveRow(Integer fromIndex, Integer toIndex) override { model_->MoveRow(fromIndex, toIndex); }

 private:
  TGridModel* model_;  // the grid owns both
};

// StoreLink takes its pointer from model_, so model_ has to be declared before store_ in the
// class: members are initialised in declaration order, whatever this list says.
TBaseGrid::TBaseGrid(vcl::TComponent* owner)
    : vcl::TStringGrid(owner), model_(std::make_unique<ModelLink>(this)), store_(std::make_unique<StoreLink>(model_.get())) {
  SetCellStore(store_.get());
  // The model starts as the string grid does; the view takes its counts.
  CountsChanged(model_->ColCount(), model_->RowCount(), model_->GridFixedCols(), model_->GridFixedRows());
  // The inherited setter is called directly because the height has just come from the model and
  // need not be written back.
  vcl::TStringGrid::SetDefaultRowHeight(model_->DefaultRowHeight());
  SetGridLineWidth(1);
  SetDefaultDrawing(false);
  model_->SetDisplayRowLimit(0);
}

// This body runs before the members are destroyed, and the TStringGrid destructor runs after them.
// Detaching here keeps the base class from reaching a store that is already gone.
TBaseGrid::~TBaseGrid() {
  // The string grid's store must not outlive what it points at.
  SetCellStore(nullptr);
}

// ===== dimensions =====

void TBaseGrid::SetColCount(Integer value) { model_->SetColCount(value); }
// Counts are set on the model alone; the view follows when the model calls GridSizeChanged.
void TBaseGrid::SetRowCount(Integer value) { model_->SetRowCount(value); }
void TBaseGrid::SetFixedCols(Integer value) { model_->SetFixedCols(value); }
void TBaseGrid::SetFixedRows(Integer value) { model_->SetFixedRows(value); }

// The default is held twice, in the model and in the string grid, so both must be set together.
// The qualified call is what keeps this from calling itself.
void TBaseGrid::SetDefaultRowHeight(Integer value) {
  model_->SetDefaultRowHeight(value);
  vcl::TStringGrid::SetDefaultRowHeight(value);
}

void TBaseGrid::SetDefaultColWidth(Integer value) {
  model_->SetDefaultColWidth(value);
  vcl::TStringGrid::SetDefaultColWidth(value);
}

// Individual widths and heights live in the model, the same one whose ColumnsWidth and RowsHeight
// place cells in AbsoluteCellRect.
void TBaseGrid::StoreColWidth(Integer col, Integer width) { model_->SetColWidths(col, width); }
void TBaseGrid::StoreRowHeight(Integer row, Integer height) { model_->SetRowHeights(row, height); }
Integer TBaseGrid::StoredColWidth(Integer col) const { return model_->ColWidths(col); }
Integer TBaseGrid::StoredRowHeight(Integer row) const { return model_->RowHeights(row); }

// ===== settings =====

void TBaseGrid::SetActiveRowShow(bool value) {
  if (value == activeRowShow_) return;
  activeRowShow_ = value;
  Invalidate();
}

void TBaseGrid::SetActiveRowColor(TColor value) {
  if (value == activeRowColor_) return;
  activeRowColor_ = value;
  Invalidate();
}

// The wanted value is only remembered. The string grid is told false in either case, because
// DrawCell paints background and text itself and default drawing would interfere.
void TBaseGrid::SetDefaultDrawing(bool value) {
  defaultDrawing_ = value;
  vcl::TStringGrid::SetDefaultDrawing(false);
}

// The string grid gets width 0, so it reserves no room between cells; DrawCell draws lines of
// gridLineWidth_ inside each cell's own rectangle instead.
void TBaseGrid::SetGridLineWidth(Integer value) {
  gridLineWidth_ = value;
  vcl::TStringGrid::SetGridLineWidth(0);
  Invalidate();
}

void TBaseGrid::SetGridLineColor(TColor value) {
  gridLineColor_ = value;
  Invalidate();
}

void TBaseGrid::SetGridFixedLineColor(TColor value) {
  gridFixedLineColor_ = value;
  Invalidate();
}

void TBaseGrid::SetSelectionLook(Byte value) {
  // SelectionLooks has four rows, so 3 is the highest index DrawSelectionBoxOf may use; a value of
  // 7 becomes 3. Look 0 turns the box off in DrawCell.
  selectionLook_ = std::min<Byte>(value, 3);
  Invalidate();
}

void TBaseGrid::SetShowSelection(bool value) {
  if (value == showSelection_) return;
  showSelection_ = value;
  Invalidate();
}

// ===== cells =====

void TBaseGrid::SetCells(Integer col, Integer row, const AnsiString& value) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
    throw vcl::EInvalidGridOperation("Grid index out of range");
  model_->SetDisplayCell(col, row, value);
  InvalidateCellRect(col, row);
}

void TBaseGrid::MergeCells(Integer col, Integer row, Integer numCols, Integer numRows) {
  model_->MergeCells(col, row, numCols, numRows);
}

void TBaseGrid::SplitCells(Integer col, Integer row) { model_->SplitCells(col, row); }

// The handler may rewrite value in place; with no handler it stays as it came in.
void TBaseGrid::GetDisplText(Integer col, Integer row, AnsiString& value) {
  if (OnGetDisplText) OnGetDisplText(this, col, row, value);
}

void TBaseGrid::GetDisplWideText(Integer col, Integer row, WideString& value) {
  if (OnGetDisplWideText) OnGetDisplWideText(this, col, row, value);
}

// Supplies the starting look of a cell: the grid's font and colour and a freshly reset style, with
// only word wrap taken from the model. The column and row play no part here.
void TBaseGrid::GetCellDefaults(Integer, Integer, vcl::TFont* font, vcl::TBrush* brush, TCellStyle& style) {
  font->Assign(Font());
  brush->SetColor(Color());
  style = TCellStyle{};
  style.WordWrap = model_->DefaultWordWrap();
}

// ===== geometry =====

TRect TBaseGrid::AbsoluteCellRect(Integer col, Integer row) const {
  const Integer x = model_->ColumnsWidth(0, col);
  const Integer y = model_->RowsHeight(0, row);
  TRect r{x, y, x + ColWidths(col), y + RowHeights(row)};
  const bool fixedCol = col < FixedCols(), fixedRow = row < FixedRows();
  if (!fixedCol) {
    const Integer scrolled = model_->ColumnsWidth(FixedCols(), LeftCol());
    r.Left -= scrolled;
    r.Right -= scrolled;
  }
  if (!fixedRow) {
    const Integer scrolled = model_->RowsHeight(FixedRows(), TopRow());
    r.Top -= scrolled;
    r.Bottom -= scrolled;
  }
  // Right to left the columns run from the client's right edge.
  if (UseRightToLeftAlignment()) {
    const Integer w = ClientWidth();
    return {w - r.Right, r.Top, w - r.Left, r.Bottom};
  }
  return r;
}

// Any cell of a merged block yields the rectangle of the whole block, and an index out of range
// yields an empty one.
TRect TBaseGrid::CellRect(Integer col, Integer row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return {};
  const TCellProperties* p = model_->GetRawObject(col, row);
  // A span of -1 in both directions marks a cell that belongs to no block.
  if (p != nullptr && (p->CellSpanX != -1 || p->CellSpanY != -1)) {
    const TCellCoord base = model_->BaseCell(col, row);
    // The span counts the cells beyond the base: base column 2 with span 1 covers columns 2 and 3.
    // The far corner is held to the last column and row in case the block reaches past the grid.
    const TCellCoord span = model_->CellSpan(base.X, base.Y);
    const TRect a = AbsoluteCellRect(base.X, base.Y);
    const TRect b = AbsoluteCellRect(std::min(base.X + span.X, ColCount() - 1), std::min(base.Y + span.Y, RowCount() - 1));
    // Right to left the block's last column is its leftmost.
    if (UseRightToLeftAlignment()) return {b.Left, a.Top, a.Right, b.Bottom};
    return {a.Left, a.Top, b.Right, b.Bottom};
  }
  // A cell with a control gets its computed place even when scrolled out of view, where the string
  // grid's answer would be empty.
  if (p != nullptr && p->Control != nullptr) return AbsoluteCellRect(col, row);
  const TRect r = vcl::TStringGrid::CellRect(col, row);
  // A cell out of view has no rectangle, not one at the client's origin.
  if (r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0) return r;
  return {r.Left, r.Top, r.Left + ColWidths(col), r.Top + RowHeights(row)};
}

TExtent TBaseGrid::CellSize(Integer col, Integer row) const {
  const TRect r = CellRect(col, row);
  return {r.Width(), r.Height()};
}

// The coordinates are unused: a change to one cell repaints the whole grid. Before the window
// handle exists there is nothing to repaint.
void TBaseGrid::InvalidateCellRect(Integer, Integer) {
  if (HandleAllocated()) Invalidate();
}

// ===== painting =====

void TBaseGrid::Paint() {
  vcl::TStringGrid::Paint();
  ++paintPass_;
}

// The clear brush keeps the text from painting over the background DrawCell has just filled; the
// solid style is put back for later fills.
void TBaseGrid::PaintCellContent(TCanvas* canvas, Integer col, TGridDrawState, const TRect& r, Integer row) {
  TRect box = r;
  canvas->Brush()->SetStyle(vcl::bsClear);
  canvas->DrawText(model_->GetDisplayCell(col, row), box, vcl::DT_CENTER | vcl::DT_VCENTER | vcl::DT_SINGLELINE);
  canvas->Brush()->SetStyle(vcl::bsSolid);
}

namespace {

// The colours of the boxed selection looks: fill from and to, corner
// pixels, outer line, lower and upper inner line, lower-half fill from and to.
struct BoxColours {
  TColor from, to, corner, outer, lowerInner, upperInner, mirror, mirrorTo;
};
// Indexed by selectionLook_ when the focused look applies; row 0 serves otherwise.
constexpr BoxColours SelectionLooks[] = {
    {0xF8F8F8, 0xE5E5E5, 0xEFEFEF, 0xD9D9D9, 0xF0F0F0, 0xFBFAFA, clNone, clNone},  // unfocused
    {0xFDF8F1, 0xFCEFD5, 0xFCEDCB, 0xFDDE99, 0xFDF5E7, 0xFDFBF6, clNone, clNone},
    {0xFCEBDC, 0xFCDBC1, 0xE0C5AE, 0xCEA27D, 0xFDEADB, 0xFDF4EB, clNone, clNone},
    {0xD7FFFD, 0x58D4FC, 0xC3D9DF, 0x8DD7D3, 0xCAF8FF, 0xF4FEFF, 0x58D4FC, 0xB3F1FC},
};

}  // namespace

// The box is open or closed at its ends according to the cell's place in the selected columns,
// passed on as part. With columns 2 to 4 selected, column 2 gives 1, column 3 gives 3 and column 4
// gives 2; a single selected column gives 0.
void TBaseGrid::DrawSelectionBoxOf(const TRect& cell, Integer col) {
  const vcl::TGridRect sel = Selection();
  Integer left = sel.Left, right = sel.Right;
  if (right < left) std::swap(left, right);
  Byte part = 0;
  if (col == left && left < right)
    part = 1;
  else if (col == right && right > left)
    part = 2;
  else if (left < col && col < right)
    part = 3;
  // Right to left the box is worked out on the cell mirrored back inside
  // the client, where it is one pixel wider and taller, and mirrored again;
  // its left end then shows at the right.
  const bool mirrored = UseRightToLeftAlignment();
  const Integer w = ClientWidth();
  TRect r = mirrored ? TRect{w - cell.Right, cell.Top, w - cell.Left, cell.Bottom} : cell;
  // Without a grid line on that side the box grows by one pixel, over the space the line would
  // have taken.
  if (!Options().Contains(vcl::goHorzLine)) r.Bottom += 1;
  if (!Options().Contains(vcl::goVertLine)) r.Right += 1;
  if (HasCustomBorders()) {
    r.Left += 1;
    r.Right -= 1;
    r.Bottom -= 1;
  }
  // In a client 200 wide, a cell from 50 to 80 was mirrored to 120 to 150. With vertical lines on
  // and no custom borders it grows to 151 and returns as 49 to 80, so the extra pixel lies at the
  // left. Parts 1 and 2 change places, while 0 and 3 look the same from both sides.
  if (mirrored) {
    r.Right += 1;
    r.Bottom += 1;
    r = {w - r.Right, r.Top, w - r.Left, r.Bottom};
    if (part == 1 || part == 2) part = 3 - part;
  }
  const bool focusedLook = Focused() || Options().Contains(vcl::goDrawFocusSelected);
  const BoxColours& c = SelectionLooks[focusedLook ? selectionLook_ : 0];
  DrawSelectionBox(Canvas(), c.from, c.to, c.mirror, c.mirrorTo, c.upperInner, c.lowerInner, c.outer, c.corner, Color(),
                   r, part);
}

// Paints one cell completely. The steps depend on their order: fixed cells lose the selected state
// before the style is resolved, the active row replaces resolved colours, and lines and text go on
// top of the background. Apart from the footer row, the cellRect passed in is not drawn with;
// CellRect supplies the real area, including that of a merged block.
void TBaseGrid::DrawCell(Integer col, Integer row, const TRect& cellRect, TGridDrawState state) {
  TCanvas* canvas = Canvas();
  // The floating footer shows the last row.
  if (model_->FooterRowShown() && row == RowCount() - 1) {
    canvas->Brush()->SetColor(Color());
    canvas->Pen()->SetColor(Color());
    canvas->Rectangle(cellRect);
    return;
  }
  // A merged block is painted once per pass, whichever of its cells comes first.
  if (model_->IsCoveredCell(col, row)) {
    const TCellCoord base = model_->BaseCell(col, row);
    TCellProperties* baseProps = model_->GetRawObject(base.X, base.Y);
    // The base may be scrolled out of view while covered cells still show, so the first covered
    // cell drawn paints the block on its behalf. The pass number is stored before the call, and
    // later covered cells find it and do nothing.
    if (baseProps != nullptr && baseProps->PaintPass != paintPass_) {
      baseProps->PaintPass = paintPass_;
      DrawCell(base.X, base.Y, cellRect, state);
    }
    return;
  }
  if (TCellProperties* p = model_->GetRawObject(col, row); p != nullptr && model_->IsMergedCell(col, row))
    p->PaintPass = paintPass_;
  // From here on gdFixed decides the line colour, the line options and the text margins.
  if (IsFixed(col, row)) {
    state.Exclude(gdSelected);
    state.Include(gdFixed);
  }
  const TRect r = CellRect(col, row);

  // A block reaching under the fixed cells must not paint over them.
  const Integer fixedWidth = col < FixedCols() ? 0 : model_->ColumnsWidth(0, FixedCols());
  // A cell that is itself in a fixed column or row gets 0 for that direction, so it may paint
  // there but is still cut off at the other fixed area.
  const Integer fixedHeight = row < FixedRows() ? 0 : model_->RowsHeight(0, FixedRows());
  // Right to left the fixed columns stand at the right edge.
  const bool mirrored = UseRightToLeftAlignment();
  const bool underFixedCols =
      mirrored ? r.Right > ClientWidth() - fixedWidth : r.Left < fixedWidth;
  const bool clip = (col >= FixedCols() && FixedCols() > 0 && underFixedCols) ||
                    (row >= FixedRows() && FixedRows() > 0 && r.Top < fixedHeight);
  if (clip) {
    // SaveDC must be matched by the RestoreDC at the end, or the clip would still hold for the
    // cells drawn next.
    canvas->SaveDC();
    canvas->IntersectClipRect(mirrored ? TRect{0, fixedHeight, ClientWidth() - fixedWidth, ClientHeight()}
                                       : TRect{fixedWidth, fixedHeight, ClientWidth(), ClientHeight()});
  }
  canvas->Pen()->SetWidth(1);
  canvas->Font()->Assign(Font());
  TCellStyle style;
  canvas->Brush()->SetColor(Color());
  ResolveCellStyle(col, row, state, false, true, true, canvas->Brush(), canvas->Font(), style);
  // Rectangle outlines with the pen, so giving it the brush colour hides the outline.
  canvas->Pen()->SetColor(canvas->Brush()->Color());

  // The current cell is left out while the selection is shown, so that it keeps its own look.
  // Making ColorTo equal to the brush and clearing the mirror colours turns any gradient into one
  // flat colour.
  if (activeRowShow_ && row == Row() && (col != Col() || !showSelection_)) {
    canvas->Brush()->SetColor(activeRowColor_);
    style.ColorTo = activeRowColor_;
    style.MirrorColor = style.MirrorColorTo = clNone;
    canvas->Pen()->SetColor(canvas->Brush()->Color());
  }

  // The selection box wins over the style colours. Otherwise clNone chooses: no ColorTo means a
  // plain fill, no MirrorColorTo a single gradient, and both set a background in two halves.
  if (state.Contains(gdSelected) && selectionLook_ != 0 && showSelection_) {
    DrawSelectionBoxOf(r, col);
  } else if (style.ColorTo == clNone) {
    canvas->Rectangle(r);
  } else if (style.MirrorColorTo == clNone) {
    // A lower-half colour alone has no gradient to draw: the plain one stands.
    FillGradientRect(canvas, canvas->Brush()->Color(), style.ColorTo, 64, r,
                     style.GradientDirection == GradientHorizontal);
  } else {
    DrawCellBackground(canvas, r, canvas->Brush()->Color(), style.ColorTo, style.MirrorColor, style.MirrorColorTo,
                       true, clNone, false, true);
  }

  // Grid lines inside the cell.
  const bool fixed = state.Contains(gdFixed);
  Integer c = 1;
  if (fixed) {
    canvas->Pen()->SetColor(gridFixedLineColor_);
    canvas->Pen()->SetWidth(1);
  } else {
    if (gridLineWidth_ > 0) canvas->Pen()->SetColor(gridLineColor_);
    canvas->Pen()->SetWidth(gridLineWidth_);
    // Half the pen width, rounded up, keeps a centred line inside the cell: width 3 gives c = 2,
    // so a line at Bottom - 2 covers Bottom - 3 to Bottom - 1.
    c = (gridLineWidth_ + 1) / 2;
  }
  const bool lines = fixed || gridLineWidth_ > 0;
  // Column 0 gets no horizontal line while the grid has nodes.
  if (lines && !(col == 0 && HasNodes()) &&
      Options().Contains(fixed ? vcl::goFixedHorzLine : vcl::goHorzLine)) {
    canvas->MoveTo(r.Left - c + 1, r.Bottom - c);
    canvas->LineTo(r.Right - c + 1, r.Bottom - c);
  }
  if (lines && Options().Contains(fixed ? vcl::goFixedVertLine : vcl::goVertLine)) {
    // Right to left the line after the column lies at its left: the point
    // one pixel right of the right line, mirrored inside the client, lands
    // on the pixel that mirrors the left-to-right line.
    const Integer x = UseRightToLeftAlignment() ? ClientWidth() - ((ClientWidth() - r.Left) - c + 1) : r.Right - c;
    // LineTo leaves out its end point, so with c = 1 the line runs from Bottom - 1 up to and
    // including Top.
    canvas->MoveTo(x, r.Bottom - c);
    canvas->LineTo(x, r.Top - c);
  }
  canvas->Pen()->SetWidth(1);

  TRect content = r;
  if (fixed) {
    // The pixel given up is the line's: at the left right to left.
    if (mirrored)
      content.Left += 1;
    else
      content.Right -= 1;
    content.Bottom -= 2;
  } else {
    // The text box stays clear of the lines by the full line width on all four sides.
    content = {r.Left + gridLineWidth_, r.Top + gridLineWidth_, r.Right - gridLineWidth_, r.Bottom - gridLineWidth_};
  }
  PaintCellContent(canvas, col, state, content, row);

  // -1 goes back to the latest SaveDC, which ends the clip. The solid styles below leave the
  // canvas ready for the next cell.
  if (clip) canvas->RestoreDC(-1);
  canvas->Brush()->SetStyle(vcl::bsSolid);
  canvas->Pen()->SetStyle(vcl::psSolid);
}

// ===== current cell on merged blocks =====

bool TBaseGrid::SelectCell(Integer col, Integer row) {
  // Both the old and the new cell are invalidated, whether or not the move is allowed.
  InvalidateCellRect(Col(), Row());
  const bool can = vcl::TStringGrid::SelectCell(col, row);
  InvalidateCellRect(col, row);
  return can;
}

// Moves column and row separately, and the second test reads Col() and Row() afresh. With a base
// at column 2, row 3 and the current cell at column 3, row 4, it goes to column 2, row 4 and then
// to row 3. A base inside the fixed area is not entered in that direction.
void TBaseGrid::MoveToBaseCell() {
  if (!model_->HasCellProperties(Col(), Row())) return;
  const TCellCoord base = model_->BaseCell(Col(), Row());
  if (base.X != Col() && base.X >= FixedCols()) MoveCurrent(base.X, Row(), true, false);
  if (base.Y != Row() && base.Y >= FixedRows()) MoveCurrent(Col(), base.Y, true, false);
}

// Prepares the position so that the string grid's own single step, taken afterwards, leaves a
// merged block instead of landing inside it. MoveToBaseCell then settles on the base of whatever
// block was reached.
void TBaseGrid::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  const Integer col = Col(), row = Row();
  bool footerPage = false;
  // The merged-cell steps follow the columns, whichever way they run.
  switch (ColumnStepKey(key)) {
    case vcl::VK_NEXT:
      // True when the view has reached the last page: 20 rows, 1 fixed, 10 visible and TopRow 10
      // give 10 + 10 - 1 + 1 = 20, and the current cell goes to row 18, just above the footer's
      // row 19. At least two rows are needed for RowCount() - 2 to be valid.
      if (model_->FooterRowShown() && RowCount() > 1 && VisibleRowCount() + TopRow() - FixedRows() + 1 == RowCount()) {
        MoveCurrent(col, RowCount() - 2, true, false);
        footerPage = true;
      }
      break;
    case vcl::VK_RIGHT:
      if (model_->HasCellProperties(col, row)) {
        const TCellCoord base = model_->BaseCell(col, row);
        // e is the block's last column. From a base at column 2 with span 2 the current cell first
        // goes to 4, and the inherited step then takes it to 5. If the block ends at the grid's
        // last column there is no further step, and MoveToBaseCell returns to the base.
        const Integer e = base.X + model_->CellSpan(base.X, base.Y).X;
        if (e >= col && col < ColCount() - 1 && base.X < ColCount() - 1 && e < ColCount())
          MoveCurrent(e, row, true, false);
      }
      break;
    case vcl::VK_DOWN:
      if (model_->HasCellProperties(col, row)) {
        const TCellCoord base = model_->BaseCell(col, row);
        // The same step downwards, with e as the block's last row.
        const Integer e = base.Y + model_->CellSpan(base.X, base.Y).Y;
        if (e >= row && row < RowCount() - 1 && base.Y < RowCount() - 1) MoveCurrent(col, e, true, false);
      }
      break;
    case vcl::VK_LEFT:
      // A covered current cell steps out of its block from the block's side.
      if (model_->IsCoveredCell(col, row)) {
        const TCellCoord base = model_->BaseCell(col, row);
        if (FixedCols() < col && base.X > 0 && col > base.X)
          MoveCurrent(std::max(base.X - model_->CellSpan(base.X, base.Y).X, FixedCols()), row, true, false);
      }
      break;
    case vcl::VK_UP:
      if (model_->IsCoveredCell(col, row)) {
        const TCellCoord base = model_->BaseCell(col, row);
        if (FixedRows() < row && base.Y > 0 && row > base.Y) MoveCurrent(col, std::max(base.Y - 1, FixedRows()), true, false);
      }
      break;
    default:
      break;
  }
  vcl::TStringGrid::KeyDown(key, shift);
  // The row under the footer must never become current, yet the string
  // grid's own page step would carry the current cell onto it.
  if (footerPage && Row() == RowCount() - 1) MoveCurrent(Col(), RowCount() - 2, true, false);
  MoveToBaseCell();
}

// The string grid scrolls first. Rolling down with the footer shown then scrolls one more row if
// the current row is still too far below the top, for example Row 15 with TopRow 4 and 10 visible
// rows, since 10 < 11. The current cell may have moved, hence the return to the base cell.
bool TBaseGrid::DoMouseWheel(vcl::TShiftState shift, Integer wheelDelta, vcl::TPoint mousePos) {
  const bool handled = vcl::TStringGrid::DoMouseWheel(shift, wheelDelta, mousePos);
  if (wheelDelta < 0 && model_->FooterRowShown() && VisibleRowCount() < Row() - TopRow() && Row() != RowCount() - 1)
    SetTopRow(TopRow() + 1);
  MoveToBaseCell();
  return handled;
}

void TBaseGrid::TopLeftChanged() {
  vcl::TStringGrid::TopLeftChanged();
  // Blocks in the fixed area follow the scroll position.
  if (model_->MergeCount() > 0) Invalidate();
  MoveToBaseCell();
}

// Links both ways: the component learns its grid, and the grid asks to be told when the component
// is freed. The old component is detached only if it still points here, since another grid may
// have taken it over. Null just unlinks.
void TBaseGrid::SetUndoRedo(TLumGridUndoRedo* value) {
  if (undoRedo_ == value) return;
  if (undoRedo_ != nullptr) {
    if (undoRedo_->Grid() == this) undoRedo_->SetGrid(nullptr);
    RemoveFreeNotification(undoRedo_);
  }
  undoRedo_ = value;
  if (value != nullptr) {
    value->SetGrid(this);
    FreeNotification(value);
  }
}

// Answers the request made in SetUndoRedo: once the component is being removed, the pointer is
// cleared so that it is not used after the component is freed.
void TBaseGrid::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  vcl::TStringGrid::Notification(component, operation);
  if (operation == vcl::TOperation::opRemove && component != nullptr && component == undoRedo_) undoRedo_ = nullptr;
}

}  // namespace grid
