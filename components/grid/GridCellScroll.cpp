// The scroll bar of a scroll-bar cell: one live bar that the pointer
// brings into the cell under it and whose messages come back to the grid
// as vertical scroll messages, a second bar that only lends its picture to
// the painting of every such cell, and the range that follows the height
// of a cell's text.
#include <algorithm>

#include "grid/GridComponent.h"
#include "vcl/ScrollBars.h"
#include "vcl/WinApi.h"

namespace grid {

namespace {

// The width of the bar in a cell.
constexpr Integer CellScrollBarWidth = 17;

// A scroll bar that, like a native child bar, tells its parent what the
// user did with a vertical scroll message naming it, and keeps whatever
// position the parent's answer gave it.
class TCellScrollBarControl : public vcl::TScrollBar {
 public:
  using vcl::TScrollBar::TScrollBar;

 protected:
  void Scroll(vcl::TScrollCode code, Integer& pos) override {
    vcl::TScrollBar::Scroll(code, pos);
    vcl::TWinControl* parent = Parent();
    if (parent == nullptr) return;
    Integer sb = vcl::SB_ENDSCROLL;
    switch (code) {
      case vcl::scLineUp: sb = vcl::SB_LINEUP; break;
      case vcl::scLineDown: sb = vcl::SB_LINEDOWN; break;
      case vcl::scPageUp: sb = vcl::SB_PAGEUP; break;
      case vcl::scPageDown: sb = vcl::SB_PAGEDOWN; break;
      case vcl::scPosition: sb = vcl::SB_THUMBPOSITION; break;
      case vcl::scTrack: sb = vcl::SB_THUMBTRACK; break;
      case vcl::scTop: sb = vcl::SB_TOP; break;
      case vcl::scBottom: sb = vcl::SB_BOTTOM; break;
      case vcl::scEndScroll: sb = vcl::SB_ENDSCROLL; break;
    }
    parent->Perform(vcl::WM_VSCROLL, vcl::MakeWParam(static_cast<Word>(sb), static_cast<Word>(std::max(pos, 0))),
                    static_cast<vcl::LPARAM>(Handle()));
    pos = Position();
  }
};

// The cell's own scroll-bar graphic, or null.
TCellGraphic* ScrollBarGraphic(TCellControlHost& host, Integer col, Integer row) {
  TCellGraphic* g = host.GetCellGraphic(col, row);
  return g != nullptr && g->CellType == ctScrollbar ? g : nullptr;
}

}  // namespace

vcl::TScrollBar* TVadOdizadEzev::CreateCellScrollBar(TVadOdizadEzev* grid) { return new TCellScrollBarControl(grid); }

bool TVadOdizadEzev::CellScrollMessage(vcl::TMessage& message) {
  vcl::TScrollBar* bar = CellScrollBar();
  if (bar == nullptr || !bar->HandleAllocated() || message.LParam == 0 ||
      static_cast<vcl::HWND>(message.LParam) != bar->Handle())
    return false;
  message.Result = 1;
  const Integer col = cellScrollCell_.X, row = cellScrollCell_.Y;
  TCellGraphic* g = col >= 0 && row >= 0 && col < ColCount() && row < RowCount()
                        ? ScrollBarGraphic(CellControlState(), col, row)
                        : nullptr;
  if (g == nullptr) return true;
  const Integer before = g->CellIndex;
  Integer pos = bar->Position();
  switch (static_cast<Integer>(vcl::LoWord(message.WParam))) {
    case vcl::SB_LINEUP: pos -= 1; break;
    case vcl::SB_LINEDOWN: pos += 1; break;
    case vcl::SB_PAGEUP: pos -= 10; break;
    case vcl::SB_PAGEDOWN: pos += 10; break;
    case vcl::SB_THUMBTRACK: pos = static_cast<Integer>(vcl::HiWord(message.WParam)); break;
    default: break;
  }
  bar->SetPosition(pos);
  // The bar keeps the position within its range; the cell takes what the
  // bar shows.
  g->CellIndex = bar->Position();
  const Integer displ = DisplColIndex(col);
  InvalidateCellRect(displ, row);
  if (g->CellIndex != before) InvalidateCellRect(displ, row);
  if (OnScrollCell) OnScrollCell(this, col, row, g->CellIndex, bar->Min(), bar->Max());
  return true;
}

void TVadOdizadEzev::TrackCellScrollBar(vcl::TGridCoord at) {
  vcl::TScrollBar* bar = CellScrollBar();
  if (bar == nullptr || at.X < 0 || at.Y < 0 || at.X >= ColCount() || at.Y >= RowCount()) return;
  const Integer real = RealColIndex(at.X);
  const TCellGraphic* g = ScrollBarGraphic(CellControlState(), real, at.Y);
  // Moves within the served cell keep its bar shown, so that it does not
  // flicker; it only takes the cell's numbers again.
  const bool same = g != nullptr && bar->Visible() && cellScrollCell_.X == real && cellScrollCell_.Y == at.Y;
  if (!same) bar->SetVisible(false);
  cellScrollCell_ = {-1, -1};
  if (g == nullptr) return;
  const vcl::TRect r = CellRect(at.X, at.Y);
  const Integer line = GridLineWidth();
  bar->SetBounds(r.Right - CellScrollBarWidth - line, r.Top + line, CellScrollBarWidth,
                 r.Bottom - r.Top - 2 * line);
  bar->SetParams(g->CellIndex, 0, std::max(g->CellErrFrom, 0));
  bar->SetPageSize(g->CellAngle);
  cellScrollCell_ = {real, at.Y};
  bar->SetVisible(g->CellAngle < g->CellErrFrom);
}

void TVadOdizadEzev::PlaceCellScrollBar() {
  vcl::TScrollBar* bar = CellScrollBar();
  if (bar == nullptr || !bar->Visible() || cellScrollCell_.X < 0) return;
  // The bar stays on the cell it scrolls; a cell scrolled out of view
  // takes it along out of sight.
  const Integer col = DisplColIndex(cellScrollCell_.X), row = cellScrollCell_.Y;
  const bool inView = col >= 0 && row < RowCount() && col < ColCount() && !Model().IsHiddenRow(row) &&
                      (col < FixedCols() || (col >= LeftCol() && col < LeftCol() + VisibleColCount() + 1)) &&
                      (row < FixedRows() || (row >= TopRow() && row < TopRow() + VisibleRowCount() + 1));
  if (!inView) {
    bar->SetBounds(bar->Left(), bar->Top(), bar->Width(), 0);
    return;
  }
  const vcl::TRect r = CellRect(col, row);
  bar->SetBounds(r.Right - bar->Width(), r.Top, bar->Width(), r.Bottom - r.Top);
}

Integer TVadOdizadEzev::PaintCellScrollBar(TCanvas* canvas, Integer col, Integer row, TRect& rc) {
  const TCellGraphic* g = ScrollBarGraphic(CellControlState(), RealColIndex(col), row);
  if (g == nullptr) return 0;
  vcl::TScrollBar* painter = scrollBarControls_[1];
  if (painter == nullptr || !(g->CellAngle < g->CellErrFrom)) return 0;
  painter->SetBounds(painter->Left(), painter->Top(), CellScrollBarWidth, std::max(rc.Bottom - rc.Top, 0));
  painter->SetParams(g->CellIndex, 0, std::max(g->CellErrFrom, 0));
  painter->SetPageSize(g->CellAngle);
  painter->PaintTo(canvas, rc.Right - painter->Width(), rc.Top);
  rc.Right -= painter->Width();
  return painter->Position();
}

void TVadOdizadEzev::CellTextChanged(Integer col, Integer row) {
  TBaseGrid::CellTextChanged(col, row);
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  TCellGraphic* g = ScrollBarGraphic(CellControlState(), col, row);
  if (g == nullptr || !g->CellBoolean) return;
  vcl::TSize size{0, 0};
  // Laid out as the painting lays it out, beside the bar.
  MeasureCell(DisplColIndex(col), row, size, true, true);
  g->CellAngle = RowHeights(row);
  g->CellErrFrom = size.cy;
}

void TVadOdizadEzev::PlaceOpenEditorControl() {
  if (!editorActive_ || editorType_ == edNormal || activeControl_ == nullptr) return;
  const TEditorRoute route = EditorRoute(editorType_);
  const vcl::TRect r = EditorCellRect();
  const TEditorBounds b = PlaceEditor(route.Placement, {r.Left, r.Top, r.Right, r.Bottom}, XYOffsetX, XYOffsetY, false,
                                      activeControl_->Height());
  activeControl_->SetBounds(b.Left, b.Top, b.Width, b.Height);
}

}  // namespace grid
