// The grid's background: a picture placed or tiled, or one gradient across
// the whole control, under the cells it covers and in the client area that
// no cell covers; and the brush new cell properties start with.
#include <algorithm>

#include "dropdown/LumDropDownDraw.h"
#include "grid/GridComponent.h"
#include "grid/GridFooter.h"
#include "grid/GridSearch.h"
#include "griddraw/GridDraw.h"
#include "vcl/Pictures.h"
#include "vcl/Regions.h"

namespace grid {

namespace {

// The height the search footer takes from the area below the cells.
constexpr Integer BackgroundSearchFooterHeight = 32;
// The steps of the outer gradient and of each cell's slice of it.
constexpr Integer BackgroundGradientSteps = 128;

TRect IntersectBackground(const TRect& a, const TRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

// The picture's part under r, unscaled, the picture's top-left corner at
// (left, top).
void PlaceBackgroundPicture(TCanvas* canvas, vcl::TBitmap* picture, Integer left, Integer top, const TRect& r) {
  const TRect placed{left, top, left + picture->Width(), top + picture->Height()};
  const TRect part = IntersectBackground(r, placed);
  if (part.Right <= part.Left || part.Bottom <= part.Top) return;
  canvas->CopyRect(part, picture->Canvas(),
                   {part.Left - left, part.Top - top, part.Right - left, part.Bottom - top});
}

// Tiles laid from one pixel up and left of r, each cut at r's right and
// bottom edges; the first row starts oy into the picture, the first tile
// of each row ox into it.
void TileBackground(TCanvas* canvas, vcl::TBitmap* picture, const TRect& r, Integer ox, Integer oy) {
  const Integer w = picture->Width(), h = picture->Height();
  if (w <= 0 || h <= 0) return;
  Integer sy = oy % h;
  for (Integer y = r.Top - 1; y < r.Bottom;) {
    const Integer th = std::min(h - sy, r.Bottom - y);
    Integer sx = ox % w;
    for (Integer x = r.Left - 1; x < r.Right;) {
      const Integer tw = std::min(w - sx, r.Right - x);
      canvas->CopyRect({x, y, x + tw, y + th}, picture->Canvas(), {sx, sy, sx + tw, sy + th});
      x += tw;
      sx = 0;
    }
    y += th;
    sy = 0;
  }
}

}  // namespace

bool TVadOdizadEzev::BackgroundGradientShown() const {
  return (backGround_->Display() == bdGradientHorz || backGround_->Display() == bdGradientVert) &&
         backGround_->ColorTo() != clNone;
}

void TVadOdizadEzev::PaintBackgroundPicture(const TRect& r) {
  PaintCellBackgroundPicture(Canvas(), r);
}

void TVadOdizadEzev::TileBackgroundPicture(const TRect& r) {
  if (backGround_->Bitmap()->Empty()) return;
  TileBackground(Canvas(), backGround_->Bitmap(), r, 0, 0);
}

void TVadOdizadEzev::PaintCellBackgroundPicture(TCanvas* canvas, const TRect& r) {
  vcl::TBitmap* picture = backGround_->Bitmap();
  if (picture->Empty()) return;
  PlaceBackgroundPicture(canvas, picture, backGround_->Left(), backGround_->Top(), r);
}

void TVadOdizadEzev::TileCellBackgroundPicture(TCanvas* canvas, const TRect& r, Integer col, Integer row) {
  vcl::TBitmap* picture = backGround_->Bitmap();
  if (picture->Empty()) return;
  // The pattern runs on from cell to cell: the widths and heights before
  // the cell (grid lines not counted) decide where in the picture it starts.
  const bool normal = backGround_->Cells() == bcNormal;
  const Integer c0 = normal ? FixedCols() : 0, r0 = normal ? FixedRows() : 0;
  const Integer ox = col > c0 ? Model().ColumnsWidth(c0, col) % picture->Width() : 0;
  const Integer oy = row > r0 ? Model().RowsHeight(r0, row) % picture->Height() : 0;
  TileBackground(canvas, picture, r, ox, oy);
}

void TVadOdizadEzev::PaintCellBackgroundGradient(TCanvas* canvas, const TRect& r) {
  const TBackGround& bg = *backGround_;
  const bool horizontal = bg.Display() == bdGradientHorz;
  const Integer extent = horizontal ? Width() : Height();
  const TColor from = BlendColorStep(bg.Color(), bg.ColorTo(), 0, extent, horizontal ? r.Left : r.Top);
  const TColor to = BlendColorStep(bg.Color(), bg.ColorTo(), 0, extent, horizontal ? r.Right : r.Bottom);
  canvas->Brush()->SetColor(to);
  canvas->Pen()->SetColor(to);
  dropdown::DrawGradient(canvas, from, to, BackgroundGradientSteps, r, horizontal);
}

void TVadOdizadEzev::PaintOuterBackground() {
  const TBackGround& bg = *backGround_;
  // The cells fill the client area both ways: nothing lies beside them.
  if (TopRow() + VisibleRowCount() < RowCount() && LeftCol() + VisibleColCount() < ColCount()) return;
  const bool gradient = bg.Display() == bdGradientHorz || bg.Display() == bdGradientVert;
  if (gradient && bg.ColorTo() == clNone) return;

  TRect k{0, 0, ClientWidth(), ClientHeight()};
  const Integer line = GridLineWidth();
  vcl::TRegion region;
  TRect e = CellRect(ColCount() - 1, TopRow());
  vcl::InflateRect(e, line, line);
  if (e.Right < k.Right && ColCount() - 1 < LeftCol() + VisibleColCount())
    region = vcl::TRegion(TRect{e.Right, 0, k.Right, k.Bottom});
  e = CellRect(LeftCol(), RowCount() - 1);
  vcl::InflateRect(e, line, line);
  if (e.Bottom < k.Bottom && RowCount() - 1 < TopRow() + VisibleRowCount())
    region = region.Union(vcl::TRegion(TRect{0, e.Bottom, k.Right, k.Bottom}));
  // The footers cover the bottom of the client area: the gradient ends
  // and the tiles stop above them (the strips keep the full height).
  if (searchFooter_->Visible) k.Bottom -= BackgroundSearchFooterHeight;
  if (footerPanel_ != nullptr && footerPanel_->Visible()) k.Bottom -= footerPanel_->Height();
  if (region.IsEmpty()) return;

  TCanvas* canvas = Canvas();
  const Integer saved = canvas->SaveDC();
  canvas->SelectClipRegion(&region);
  if (bg.Bitmap()->Empty()) {
    if (gradient) dropdown::DrawGradient(canvas, bg.Color(), bg.ColorTo(), BackgroundGradientSteps, k,
                                         bg.Display() == bdGradientHorz);
  } else if (bg.Display() != bdTile) {
    PaintBackgroundPicture(k);
  } else {
    TRect t = k;
    if (bg.Cells() == bcNormal) {
      const TRect first = CellRect(FixedCols(), FixedRows());
      t.Left = first.Left;
      t.Top = first.Top;
    }
    t.Left += 2;
    t.Top += 2;
    if (bg.Cells() != bcFixed) TileBackgroundPicture(t);
  }
  canvas->RestoreDC(saved);
}

vcl::TGridRect TVadOdizadEzev::BackgroundPictureCells() {
  vcl::TGridRect cells{-1, -1, -1, -1};
  const TBackGround& bg = *backGround_;
  if (bg.Bitmap()->Empty() || bg.Display() != bdFixed) return cells;
  const TRect placed{bg.Left(), bg.Top(), bg.Left() + bg.Bitmap()->Width(), bg.Top() + bg.Bitmap()->Height()};
  // The scrolling cells in view whose columns and rows meet the picture:
  // they are what moves under it.
  const Integer lastCol = std::min(ColCount() - 1, LeftCol() + VisibleColCount());
  const Integer lastRow = std::min(RowCount() - 1, TopRow() + VisibleRowCount());
  for (Integer c = LeftCol(); c <= lastCol; ++c) {
    const TRect cell = CellRect(c, TopRow());
    if (cell.IsEmpty() || cell.Right <= placed.Left || cell.Left >= placed.Right) continue;
    if (cells.Left < 0) cells.Left = c;
    cells.Right = c;
  }
  for (Integer r = TopRow(); r <= lastRow; ++r) {
    const TRect cell = CellRect(LeftCol(), r);
    if (cell.IsEmpty() || cell.Bottom <= placed.Top || cell.Top >= placed.Bottom) continue;
    if (cells.Top < 0) cells.Top = r;
    cells.Bottom = r;
  }
  if (cells.Left < 0 || cells.Top < 0) return {-1, -1, -1, -1};
  return cells;
}

void TVadOdizadEzev::GetCellDefaults(Integer col, Integer row, vcl::TFont* font, vcl::TBrush* brush,
                                     TCellStyle& style) {
  TBaseGrid::GetCellDefaults(col, row, font, brush, style);
  TGridDrawState state;
  ResolveCellStyle(col, row, state, false, false, false, brush, font, style);
  const bool gradient = backGround_->Display() == bdGradientHorz || backGround_->Display() == bdGradientVert;
  if (IsFixed(col, row) || bands_->Active() || gradient || state.Contains(vcl::gdSelected)) {
    brush->SetColor(clNone);
    style.ColorTo = clNone;
  }
}

}  // namespace grid
