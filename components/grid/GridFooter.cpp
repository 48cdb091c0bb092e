/*
 * Draws a strip along the bottom of the grid and keeps column totals for it. On each paint the
 * panel reads the columns, scroll position, colours and footer settings from the grid and borrows
 * the grid's own cell painting, so a change shows once the panel is invalidated. The grid's side
 * creates the totals and the panel first and gives the panel its parent later;
 * FloatingFooterChanged then sizes and shows it when a setting changes. Each calculation first
 * copies the footer settings into the totals. UpdateFooter recalculates and then repaints a
 * visible panel.
 */
#include "grid/GridFooter.h"

#include <algorithm>

#include "dropdown/HtmlText.h"
#include "grid/GridComponent.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/Messages.h"

namespace grid {

// ===== the panel =====

TFooterPanel::TFooterPanel(vcl::TComponent* owner, TVadOdizadEzev* grid) : vcl::TCustomPanel(owner), grid_(grid) {
  SetBevelOuter(vcl::bvNone);
  SetBorderWidth(0);
  SetShowCaption(false);
  SetAlign(vcl::alBottom);
  SetHeight(0);
}

// Leaves out the columns scrolled off to the left, but not those beyond the right edge, so the
// result can exceed the panel's width.
Integer TFooterPanel::DataWidth() const {
  Integer w = 0;
  for (Integer c = 0; c < grid_->FixedCols(); ++c) w += grid_->ColWidths(c);
  for (Integer c = std::max(grid_->LeftCol(), grid_->FixedCols()); c < grid_->ColCount(); ++c)
    w += grid_->ColWidths(c);
  return w;
}

// Must walk the columns as DataWidth and PaintLastRow do, or clicks and hints go to the wrong
// column. Widths of 50 and 80 put x = 49 in the first column, 50 in the second, and 130 past the
// end, which gives -1.
Integer TFooterPanel::ColumnAt(Integer x) const {
  // Right to left the columns run from the right edge, under the grid's.
  if (grid_->UseRightToLeftAlignment()) x = ClientWidth() - 1 - x;
  Integer right = 0;
  for (Integer c = 0; c < grid_->FixedCols(); ++c) {
    right += grid_->ColWidths(c);
    if (x < right) return c;
  }
  for (Integer c = std::max(grid_->LeftCol(), grid_->FixedCols()); c < grid_->ColCount(); ++c) {
    right += grid_->ColWidths(c);
    if (x < right) return c;
  }
  return -1;
}

void TFooterPanel::Paint() {
  vcl::TCanvas* canvas = Canvas();
  const Integer width = DataWidth();
  const TFloatingFooter* f = grid_->FloatingFooter();
  switch (f->FooterStyle) {
    case fsFixedLastRow:
      PaintLastRow(canvas, width);
      break;
    case fsColumnPreview:
      PaintPreview(canvas, width, false);
      break;
    case fsCustomPreview:
      PaintPreview(canvas, width, true);
      break;
  }
  // Drawn last, over the top pixel row of whichever style was painted. Only the last-row style is
  // mirrored, so a preview's line starts at 0.
  if (f->BorderColor != clNone) {
    canvas->Pen()->SetColor(f->BorderColor);
    const bool fromRight = f->FooterStyle == fsFixedLastRow && grid_->UseRightToLeftAlignment();
    const Integer from = fromRight ? ClientWidth() - width : 0;
    canvas->MoveTo(from, 0);
    canvas->LineTo(from + width, 0);
  }
}

void TFooterPanel::PaintLastRow(vcl::TCanvas* canvas, Integer width) {
  const TFloatingFooter* f = grid_->FloatingFooter();
  const Integer h = ClientHeight();
  // Right to left the row lies under the grid's mirrored columns: the area
  // is right-aligned and every column, its lines included, is the mirror
  // image of its left-to-right self.
  const bool mirrored = grid_->UseRightToLeftAlignment();
  const Integer cw = ClientWidth();
  // In a panel 300 wide, a column from 0 to 50 becomes 250 to 300, and px turns pixel 0 into 299.
  // Top and bottom are 0 because the callers use only the sides.
  auto placed = [mirrored, cw](Integer left, Integer right) {
    return mirrored ? vcl::TRect{cw - right, 0, cw - left, 0} : vcl::TRect{left, 0, right, 0};
  };
  auto px = [mirrored, cw](Integer x) { return mirrored ? cw - 1 - x : x; };
  canvas->Brush()->SetStyle(vcl::bsSolid);
  // When the columns are wider than the panel, max makes the rest an empty rectangle rather than
  // an inverted one.
  const vcl::TRect area = placed(0, width), rest = placed(width, std::max(width, cw));
  canvas->Brush()->SetColor(f->Color);
  canvas->FillRect({area.Left, 0, area.Right, h});
  canvas->Brush()->SetColor(grid_->Color());
  canvas->FillRect({rest.Left, 0, rest.Right, h});
  const Integer row = grid_->RowCount() - 1;
  if (row < 0) return;
  const vcl::TGridOptions& options = grid_->Options();
  const TGridLook look = grid_->Look();
  const bool whiteLeft = options.Contains(vcl::goFixedVertLine) && !grid_->Flat() &&
                         (look == glSoft || look == glRUZ || look == glXP || look == glVista);
  std::vector<Integer> columns;
  for (Integer c = 0; c < grid_->FixedCols(); ++c) columns.push_back(c);
  for (Integer c = std::max(grid_->LeftCol(), grid_->FixedCols()); c < grid_->ColCount(); ++c) columns.push_back(c);
  TGridModel& model = grid_->Model();
  Integer x = 0;
  for (Integer c : columns) {
    const Integer w = grid_->ColWidths(c);
    if (whiteLeft) {
      canvas->Pen()->SetColor(clWhite);
      canvas->MoveTo(px(x), 0);
      canvas->LineTo(px(x), h);
    }
    if (options.Contains(vcl::goFixedHorzLine)) {
      canvas->Pen()->SetColor(grid_->GridLineColor());
      const vcl::TRect top = placed(x, x + w);
      canvas->MoveTo(top.Left, 0);
      canvas->LineTo(top.Right, 0);
    }
    if (options.Contains(vcl::goFixedVertLine)) {
      canvas->Pen()->SetColor(c >= grid_->FixedCols() && look != glVista ? TColor(0x808080) : grid_->GridLineColor());
      canvas->MoveTo(px(x + w - 1), 0);
      canvas->LineTo(px(x + w - 1), h);
    }
    if (!model.IsCoveredCell(c, row)) {
      Integer cellWidth = w;
      const TCellCoord span = model.CellSpan(c, row);
      // span.X counts the columns added to the first: with a span of 2 and widths 50, 60 and 70
      // the cell is 180 wide. The bound stops a span at the last column.
      for (Integer k = 1; k <= span.X && c + k < grid_->ColCount(); ++k) cellWidth += grid_->ColWidths(c + k);
      // Leaves the top pixel and the cell's last pixel column to the grid lines drawn above.
      const vcl::TRect cell = placed(x, x + cellWidth - 1);
      const vcl::TRect r{cell.Left, 1, cell.Right, h};
      vcl::TBrush brush;
      vcl::TFont font;
      // clNone stands for no colour chosen; if neither the handler nor the cell sets one, the
      // footer colour already filled in shows through.
      brush.SetColor(clNone);
      font.Assign(grid_->Font());
      if (grid_->OnGetCellColor) grid_->OnGetCellColor(grid_, row, c, TGridDrawState{vcl::gdFixed}, &brush, &font);
      TColor back = brush.Color();
      if (model.HasCellProperties(c, row) && model.Colors(c, row) != clNone) back = model.Colors(c, row);
      if (back != clNone) {
        canvas->Brush()->SetColor(back);
        canvas->FillRect(r);
      }
      if (grid_->OnFooterPaint) {
        grid_->OnFooterPaint(this, c, canvas, r);
      } else {
        canvas->Font()->Assign(grid_->Font());
        grid_->PaintCellContent(canvas, c, TGridDrawState{vcl::gdFixed}, r, row);
      }
    }
    // Advances by the column's own width, not the merged width, since covered columns still take
    // their turn in the loop.
    x += w;
  }
}

void TFooterPanel::PaintPreview(vcl::TCanvas* canvas, Integer width, bool custom) {
  const TFloatingFooter* f = grid_->FloatingFooter();
  const Integer h = ClientHeight();
  canvas->Brush()->SetStyle(vcl::bsSolid);
  canvas->Brush()->SetColor(grid_->Color());
  canvas->FillRect({width, 0, ClientWidth(), h});
  // The raised frame over the columns' width.
  canvas->Brush()->SetColor(f->Color);
  canvas->Pen()->SetColor(f->Color);
  canvas->Rectangle(0, 0, width, h);
  canvas->Pen()->SetColor(0x808080);
  canvas->MoveTo(0, h - 1);
  canvas->LineTo(width - 1, h - 1);
  // LineTo leaves out its end point, so going to -1 is what colours the pixel at y = 0.
  canvas->LineTo(width - 1, -1);
  canvas->Pen()->SetColor(clWhite);
  canvas->MoveTo(0, h - 1);
  canvas->LineTo(0, 0);
  canvas->LineTo(width - 1, 0);
  const vcl::TRect r{2, 1, width - 2, h - 1};
  // The preview's text is black whatever the selection's text colour
  // (set and put back without repainting the grid).
  const TColor selectionText = grid_->SelectionTextColor();
  const bool swap = selectionText != clBlack;
  if (swap) {
    // Both colour changes, this one and the one that puts the colour back, have their own
    // SkipNextRepaint just before them; keep the pairs together.
    grid_->SkipNextRepaint();
    grid_->SetSelectionTextColor(clBlack);
  }
  if (!custom) {
    const Integer col = f->Column;
    if (col >= 0 && col < grid_->ColCount()) {
      if (grid_->OnFooterPaint) {
        grid_->OnFooterPaint(this, col, canvas, r);
      } else {
        canvas->Font()->Assign(grid_->Font());
        canvas->Brush()->SetColor(f->Color);
        // Takes the cell from the grid's current row, so the preview has to be repainted when that
        // row changes.
        grid_->PaintCellContent(canvas, col, TGridDrawState{vcl::gdFixed}, r, grid_->Row());
      }
    }
  } else {
    canvas->Font()->Assign(grid_->Font());
    canvas->Brush()->SetStyle(vcl::bsClear);
    vcl::TRect rt = r;
    rt.Top += 2;
    if (ComponentState().Contains(vcl::csDesigning)) {
      canvas->TextRect(rt, rt.Left, rt.Top, f->CustomTemplate);
    } else {
      dropdown::THtmlTextOptions options;
      options.LinkColor = grid_->URLColor();
      options.ShadowTint = 0x808080;
      options.HotBackColor = clNone;
      options.HotTextColor = clNone;
      options.WrapWords = !grid_->EnhTextSize;
      options.PictureCache = grid_->PictureCache();
      options.Images = grid_->GridImages();
      dropdown::THtmlTextResult result;
      dropdown::DrawHTMLText(canvas, grid_->ExpandFooterTemplate(f->CustomTemplate), rt, options, result);
    }
  }
  if (swap) {
    grid_->SkipNextRepaint();
    grid_->SetSelectionTextColor(selectionText);
  }
}

// A click anywhere on the footer counts as one on the grid's last row; beyond the last column the
// event gets column -1.
void TFooterPanel::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, Integer x, Integer y) {
  vcl::TCustomPanel::MouseUp(button, shift, x, y);
  if (grid_->OnClick) grid_->OnClick(grid_);
  if (grid_->OnClickCell) grid_->OnClickCell(grid_, grid_->RowCount() - 1, ColumnAt(x));
}

void TFooterPanel::MouseMove(vcl::TShiftState shift, Integer x, Integer y) {
  vcl::TCustomPanel::MouseMove(shift, x, y);
  if (!grid_->FloatingFooter()->ShowHint) return;
  const Integer col = ColumnAt(x);
  // hintColumn_ is -1 while no hint is up. Moving to another column cancels the hint, so that the
  // next one is asked for with that column's text.
  if (hintColumn_ != -1 && col != hintColumn_) {
    vcl::Application->CancelHint();
    hintColumn_ = col;
  }
}

void TFooterPanel::Dispatch(vcl::TMessage& message) {
  if (message.Msg == vcl::CM_MOUSELEAVE) hintColumn_ = -1;
  if (message.Msg == vcl::CM_HINTSHOW) {
    auto* info = reinterpret_cast<vcl::THintInfo*>(message.LParam);
    const Integer col = info != nullptr ? ColumnAt(ScreenToClient(info->CursorPos).X) : -1;
    AnsiString hint;
    if (grid_->OnGridHint && col >= 0) grid_->OnGridHint(grid_, grid_->RowCount() - 1, col, hint);
    hintColumn_ = grid_->FloatingFooter()->ShowHint ? col : -1;
    if (info != nullptr) info->HintStr = hint;
    // For CM_HINTSHOW a result of 0 lets the hint appear and any other value suppresses it. The
    // message is answered here and does not reach the inherited Dispatch.
    message.Result = grid_->FloatingFooter()->ShowHint && col >= 0 ? 0 : 1;
    return;
  }
  vcl::TCustomPanel::Dispatch(message);
}

// ===== the grid's side =====

namespace {

void SyncFooterState(TFooterTotals& totals, const TFloatingFooter& f) {
  totals.State.Visible = f.Visible;
  totals.State.FixedLastRow = f.FooterStyle == fsFixedLastRow;
  totals.State.CalculateHiddenRows = f.CalculateHiddenRows;
}

}  // namespace

void TVadOdizadEzev::CreateFloatingFooter() {
  footerTotals_ = std::make_unique<TFooterTotals>(Model());
  // The grid's OnFooterCalc comes first, and OnCalcFooter is asked only when that is unset. The
  // result tells the totals whether a handler was there to supply the value.
  footerTotals_->CustomCalc = [this](Integer col, Integer row, AnsiString& value) {
    if (OnFooterCalc) {
      OnFooterCalc(this, col, row, value);
      return true;
    }
    if (floatingFooter_->OnCalcFooter) {
      floatingFooter_->OnCalcFooter(this, col, row, value);
      return true;
    }
    return false;
  };
  footerTotals_->RowScanNotify = [this](Integer stage, Integer row) { RowScanNotify(stage, row); };
  // Group headers and summary rows hold texts of their own, not values.
  footerTotals_->Grouped = [this] { return GroupColumn() >= 0; };
  // No panel exists in the designer, so the methods below test footerPanel_ for null.
  if (!ComponentState().Contains(vcl::csDesigning)) {
    footerPanel_ = new TFooterPanel(this, this);
    footerPanel_->SetVisible(false);
  }
  floatingFooter_->OnChange = [this] { FloatingFooterChanged(); };
}

void TVadOdizadEzev::PlaceFloatingFooter() {
  // The steps below run only until the panel has the grid as its parent, so repeated calls neither
  // resize it nor raise OnCreatedFloatingFooter again.
  if (footerPanel_ == nullptr || footerPanel_->Parent() == this) return;
  footerPanel_->SetParent(this);
  footerPanel_->SetHeight(floatingFooter_->Visible ? DefaultRowHeight() - 1 : 0);
  footerPanel_->SetVisible(floatingFooter_->Visible);
  if (OnCreatedFloatingFooter) OnCreatedFloatingFooter(this);
}

void TVadOdizadEzev::FloatingFooterChanged() {
  const TFloatingFooter* f = floatingFooter_.get();
  const bool lastRow = f->Visible && f->FooterStyle == fsFixedLastRow;
  // Only a change of the footer row's showing touches the fixed footers
  // the program may have set itself.
  if (lastRow != Model().FooterRowShown()) {
    Model().SetFooterRowShown(lastRow);
    SetFixedFooters(lastRow ? 1 : 0);
  }
  if (footerPanel_ != nullptr) {
    footerPanel_->SetHeight(f->Visible ? DefaultRowHeight() - 1 : 0);
    footerPanel_->SetVisible(f->Visible);
    footerPanel_->SetShowHint(f->ShowHint);
    footerPanel_->Invalidate();
  }
  UpdateFooter(-1);
  Invalidate();
}

// Does nothing before CreateFloatingFooter has made the totals. Callers here pass -1 for a change
// that is not tied to one column.
void TVadOdizadEzev::CalcFooter(Integer col) {
  if (!footerTotals_) return;
  SyncFooterState(*footerTotals_, *floatingFooter_);
  footerTotals_->CalcFooter(col);
}

void TVadOdizadEzev::UpdateFooter(Integer col) {
  CalcFooter(col);
  if (footerPanel_ != nullptr && footerPanel_->Visible()) footerPanel_->Invalidate();
}

// This and the three methods after it, unlike CalcFooter, need the totals to exist already: call
// them only after CreateFloatingFooter.
double TVadOdizadEzev::ColumnSum(Integer col, Integer fromRow, Integer toRow) {
  SyncFooterState(*footerTotals_, *floatingFooter_);
  return footerTotals_->ColumnSum(col, fromRow, toRow);
}

double TVadOdizadEzev::ColumnAvg(Integer col, Integer fromRow, Integer toRow) {
  SyncFooterState(*footerTotals_, *floatingFooter_);
  return footerTotals_->ColumnAvg(col, fromRow, toRow);
}

double TVadOdizadEzev::ColumnMin(Integer col, Integer fromRow, Integer toRow) {
  SyncFooterState(*footerTotals_, *floatingFooter_);
  return footerTotals_->ColumnMin(col, fromRow, toRow);
}

double TVadOdizadEzev::ColumnMax(Integer col, Integer fromRow, Integer toRow) {
  SyncFooterState(*footerTotals_, *floatingFooter_);
  return footerTotals_->ColumnMax(col, fromRow, toRow);
}

AnsiString TVadOdizadEzev::ExpandFooterTemplate(const AnsiString& templateText) {
  const Integer row = Row();
  // The grid:: prefix picks the free function; without it the name would resolve to this member.
  return grid::ExpandFooterTemplate(templateText, [this, row](Integer col) {
    // An index outside the grid gives empty text, so a template naming a column that does not
    // exist, or a grid without rows, still expands.
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return AnsiString();
    return Model().GetDisplayCell(col, row);
  });
}

void TVadOdizadEzev::CellsLoaded() { UpdateFooter(-1); }

void TVadOdizadEzev::ImportCSV(const AnsiString& fileName, Integer maxRows) {
  TGridModel& m = Model();
  m.OemConvert = OemConvert;
  if (OnFileProgress)
    m.OnFileProgress = [this](Integer percent) { OnFileProgress(this, percent); };
  else
    m.OnFileProgress = nullptr;
  m.ImportCSV(fileName, maxRows);
  m.OnFileProgress = nullptr;
  // ColCount and RowCount are read after the import, so the rectangle covers the grid at the size
  // it then has.
  CellsChanged(vcl::TRect{0, 0, ColCount(), RowCount()});
  CellsLoaded();
}

}  // namespace grid
