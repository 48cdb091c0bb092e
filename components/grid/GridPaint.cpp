// The grid's cell painter: it executes the gridmodel paint and text plans
// for the cells the class library walks (the visible ones only).
#include <algorithm>
#include <cmath>

#include "dropdown/HtmlText.h"
#include "grid/GridComponent.h"
#include "griddraw/GridDraw.h"
#include "grid/model/CellPaint.h"
#include "grid/model/CellText.h"
#include "grid/model/GridUtils.h"
#include "rtl/CodePages.h"
#include "rtl/Convert.h"
#include "vcl/Pictures.h"
#include "vcl/Gdi.h"
#include "vcl/Graphics.h"
#include "vcl/UxTheme.h"
#include "vcl/WinApi.h"

namespace grid {

using vcl::gdFixed;
using vcl::gdFocused;
using vcl::gdSelected;

namespace {

TPaintLook PaintLookOf(TGridLook look) { return static_cast<TPaintLook>(static_cast<int>(look)); }

bool IsControlCellType(TCellType type) {
  return type == ctCheckBox || type == ctDataCheckBox || type == ctRadio || type == ctButton ||
         type == ctRadioButton;
}

constexpr Integer GridTextMargin = 2;

}  // namespace

void TVadOdizadEzev::SetHoveredFixedCell(Integer col, Integer row, bool pressed) {
  if (col == hoverFixedCol_ && row == hoverFixedRow_ && pressed == fixedPressed_) return;
  const Integer oldCol = hoverFixedCol_, oldRow = hoverFixedRow_;
  hoverFixedCol_ = col;
  hoverFixedRow_ = row;
  fixedPressed_ = pressed;
  if (oldCol >= 0 && oldRow >= 0) InvalidateCellRect(oldCol, oldRow);
  if (col >= 0 && row >= 0) InvalidateCellRect(col, row);
}

void TVadOdizadEzev::SetOverFixedDropDown(bool over) {
  if (overFixedDropDown_ == over) return;
  overFixedDropDown_ = over;
  if (hoverFixedCol_ >= 0 && hoverFixedRow_ >= 0) InvalidateCellRect(hoverFixedCol_, hoverFixedRow_);
}

bool TVadOdizadEzev::IsNode(Integer row) {
  if (row < 0 || row >= RowCount() || ColCount() == 0 || !Model().HasCellProperties(0, row)) return false;
  const TCellGraphic* g = Model().CellProperties(0, row).Graphic();
  return g != nullptr && g->CellType == ctNode;
}

bool TVadOdizadEzev::ComboEditorsFlat() const {
  const TGridLook look = Look();
  return look == glSoft || look == glRUZ || look == glXP || look == glListView || look == glVista ||
         look == glWin7 || look == glOffice2007;
}

void TVadOdizadEzev::CurrentCellPaint(vcl::TBrush& brush, vcl::TFont& font) {
  TGridDrawState state;
  TCellStyle style;
  ResolveCellStyle(Col(), Row(), state, false, false, true, &brush, &font, style);
}

void TVadOdizadEzev::ResolveCellStyle(Integer col, Integer row, TGridDrawState& state, bool print,
                                      bool applySelection, bool mapColumn, vcl::TBrush* brush, vcl::TFont* font,
                                      TCellStyle& style) {
  (void)mapColumn;  // no column is ever hidden: displayed and real columns agree
  TCellPaintInput in;
  in.Look = PaintLookOf(look_);
  in.Flat = flat_;
  in.FixedPosition = col < FixedCols() || row < FixedRows();
  in.FixedByRule = state.Contains(gdFixed) || IsFixed(col, row);
  in.Color = Color();
  in.FixedColor = FixedColor();
  // The fixed footer rows and the fixed right columns wear the fixed colour.
  if (row >= RowCount() - FixedFooters() || col >= ColCount() - FixedRightCols()) in.FixedByRule = true;
  in.FixedSet = {FixedGradientColor(fgFrom), FixedGradientColor(fgTo), FixedGradientColor(fgMirrorFrom),
                 FixedGradientColor(fgMirrorTo), clNone, false};
  in.HoverSet = {FixedGradientColor(fgHoverFrom), FixedGradientColor(fgHoverTo),
                 FixedGradientColor(fgHoverMirrorFrom), FixedGradientColor(fgHoverMirrorTo),
                 FixedGradientColor(fgHoverBorder), false};
  in.PressedSet = {FixedGradientColor(fgDownFrom), FixedGradientColor(fgDownTo),
                   FixedGradientColor(fgDownMirrorFrom), FixedGradientColor(fgDownMirrorTo),
                   FixedGradientColor(fgDownBorder), false};

  bool wordWrap = WordWrap();
  TCellGradientDirection direction = GradientVertical;
  const bool hasProps = Model().HasCellProperties(col, row);
  if (hasProps && (!print || printSettings_->UseDisplayFont)) {
    const TCellProperties& p = Model().CellProperties(col, row);
    const TCellType type = p.Graphic() ? p.Graphic()->CellType : ctNone;
    in.OwnColor = p.BrushColor();
    in.OwnColorTo = p.BrushColorTo();
    in.ControlCell = IsControlCellType(type);
    wordWrap = p.WordWrap();
    direction = p.GradientDirection;
  }
  const TBands* bands = bands_.get();
  if (bands->Active() && (bands->Print == print || !print) && bands->TotalLength() > 0 && col >= FixedCols() &&
      col < ColCount() - FixedRightCols() && row >= FixedRows() && row < RowCount() - FixedFooters()) {
    in.BandColor = (row - FixedRows()) % bands->TotalLength() < bands->PrimaryLength() ? bands->PrimaryColor()
                                                                                       : bands->SecondaryColor();
  }
  in.ActiveHeader = activeCellShow_ && ((col == FixedCols() - 1 && FixedCols() > 0 && row == Row()) ||
                                        (row == FixedRows() - 1 && FixedRows() > 0 && col == Col()));
  in.ActiveCellColor = activeCellColor_;
  in.ActiveCellColorTo = activeCellColorTo_;
  in.ShowSelection = ShowSelection() && !print;
  in.SelectionColor = selectionColor_;
  in.SelectionColorTo = selectionColorTo_;
  in.SelectionMirrorColor = selectionMirrorColor_;
  in.SelectionMirrorColorTo = selectionMirrorColorTo_;
  in.SelectionTextColor = selectionTextColor_;
  in.Focused = state.Contains(gdFocused);

  // Colours before the selection, then the owner's say, then the selection.
  const TCellPaintPlan base = PlanCellPaint(in);
  switch (base.Font) {
    case TPlanFont::pfFixedFont: font->Assign(fixedFont_.get()); break;
    case TPlanFont::pfActiveCellFont: font->Assign(activeCellFont_.get()); break;
    case TPlanFont::pfFont: font->Assign(Font()); break;
  }
  brush->SetColor(base.Brush);
  style.ColorTo = base.ColorTo;
  style.MirrorColor = base.MirrorColor;
  style.MirrorColorTo = base.MirrorColorTo;
  if (base.Fixed) {
    state.Include(gdFixed);
    state.Exclude(gdSelected);
  }
  // The owner may give any cell a gradient of its own.
  if (OnGetCellGradient) {
    TColor color = brush->Color();
    OnGetCellGradient(this, row, RealColIndex(col), color, style.ColorTo, style.MirrorColor, style.MirrorColorTo,
                      direction);
    brush->SetColor(color);
  }
  if (print)
    GetCellPrintColor(col, row, state, brush, font);
  else
    GetCellColor(col, row, state, brush, font);

  // Disjunct row and column marks decide what shows as selected.
  if (applySelection && !base.Fixed && !print && ShowSelection()) {
    if (mouseActions_->DisjunctRowSelect()) {
      const Integer r = mouseActions_->RowSelectPersistent ? Model().RealRowIndex(row) : row;
      if (selectionMarks_.RowMarked(r))
        state = TGridDrawState{gdSelected};
      else
        state.Exclude(gdSelected);
    } else if (mouseActions_->DisjunctColSelect() && row >= FixedRows()) {
      if (selectionMarks_.ColMarked(col))
        state = TGridDrawState{gdSelected};
      else
        state.Exclude(gdSelected);
    } else if (mouseActions_->DisjunctCellSelect()) {
      if (selectionMarks_.CellMarked(col, row))
        state.Include(gdSelected);
      else if (col == Col() && row == Row())
        state.Exclude(gdSelected);
    }
  }
  if (applySelection && state.Contains(gdSelected)) {
    in.Selected = true;
    const TCellPaintPlan selected = PlanCellPaint(in);
    if (selected.Selected) {
      brush->SetColor(selected.Brush);
      style.ColorTo = selected.ColorTo;
      style.MirrorColor = selected.MirrorColor;
      style.MirrorColorTo = selected.MirrorColorTo;
      if (selected.FontColor != clNone) font->SetColor(selected.FontColor);
      direction = GradientVertical;
    }
  }
  GetWordWrap(col, row, wordWrap);
  style.WordWrap = wordWrap;
  style.GradientDirection = direction;
  ResolveCellAlignment(col, row, style.Alignment, style.VAlignment);
}

void TVadOdizadEzev::PaintCellContent(TCanvas* canvas, Integer col, TGridDrawState state, const TRect& r,
                                      Integer row) {
  SetCtl3D(!flat_);
  TRect rc = r;
  // A scroll-bar cell shows its bar at the right edge and its text moved
  // up by the bar's position.
  cellTextShift_ = PaintCellScrollBar(canvas, col, row, rc);
  TCellStyle style;
  TGridDrawState resolved = state;
  ResolveCellStyle(col, row, resolved, false, false, true, canvas->Brush(), canvas->Font(), style);

  TCellPaintInput in;
  in.Look = PaintLookOf(look_);
  in.Flat = flat_;
  in.FixedPosition = col < FixedCols() || row < FixedRows();
  in.FixedByRule = state.Contains(gdFixed) || IsFixed(col, row);
  in.FixedSet = {canvas->Brush()->Color(), style.ColorTo, style.MirrorColor, style.MirrorColorTo, clNone, false};
  in.HoverSet = {FixedGradientColor(fgHoverFrom), FixedGradientColor(fgHoverTo),
                 FixedGradientColor(fgHoverMirrorFrom), FixedGradientColor(fgHoverMirrorTo),
                 FixedGradientColor(fgHoverBorder), false};
  in.PressedSet = {FixedGradientColor(fgDownFrom), FixedGradientColor(fgDownTo),
                   FixedGradientColor(fgDownMirrorFrom), FixedGradientColor(fgDownMirrorTo),
                   FixedGradientColor(fgDownBorder), false};
  in.ActiveHeader = activeCellShow_ && ((col == FixedCols() - 1 && FixedCols() > 0 && row == Row()) ||
                                        (row == FixedRows() - 1 && FixedRows() > 0 && col == Col()));
  in.ActiveCellColor = activeCellColor_;
  in.ActiveCellColorTo = activeCellColorTo_;
  in.SortHeader = sortSettings_->Column != -1 && sortSettings_->Column == col && sortSettings_->HeaderColor() != clNone &&
                  row == FixedRows() - 1 && (col >= FixedCols() || sortSettings_->FixedCols);
  in.SortHeaderSet = {sortSettings_->HeaderColor(), sortSettings_->HeaderColorTo(), sortSettings_->HeaderMirrorColor(),
                      sortSettings_->HeaderMirrorColorTo(), clNone, false};
  const bool covered = HoverFixedCells == hfAll || (HoverFixedCells == hfFixedRows && row < FixedRows()) ||
                       (HoverFixedCells == hfFixedColumns && col < FixedCols());
  // The header of a column being moved shows pressed; while it moves no
  // other header lights up under the pointer.
  const bool movingColumn = GridState() == vcl::gsColMoving && moveSource_ >= 0;
  in.Hovered = covered &&
               ((col == hoverFixedCol_ && row == hoverFixedRow_ && !movingColumn) ||
                (movingColumn && col == moveSource_)) &&
               !(ComponentState().Contains(vcl::csDesigning));
  in.Pressed = fixedPressed_ || movingColumn;
  in.ModifiedMark = col == 0 && showModified_->Enabled && RowIsModified(row);
  in.ModifiedColor = showModified_->Color();
  in.SelectionColor = selectionColor_;
  in.Selected = resolved.Contains(gdSelected);
  in.Focused = state.Contains(gdFocused);
  const TCellPaintPlan plan = PlanCellPaint(in);

  if (plan.Selected && selectionColor_ == clNone && !state.Contains(gdFocused))
    canvas->Brush()->SetColor(clHighlight);
  const TColor keptBrush = canvas->Brush()->Color();
  const TColor keptFont = canvas->Font()->Color();

  // The look's fill of a fixed cell.
  if (plan.FixedFill != TFixedFillKind::ffNone && plan.FixedFill != TFixedFillKind::ffListView) {
    TRect fill = rc;
    const TLookFill& f = plan.Fill;
    if (plan.FixedFill == TFixedFillKind::ffHover || plan.FixedFill == TFixedFillKind::ffPressed) {
      fill.Bottom += 1;
      if (controlLook_->FixedDropDownButton) {
        // The drop-down part and the rest of the cell: the pressed set
        // goes where the mouse is, the hover set to the other part.
        const TLookFill& hover = in.HoverSet;
        const TLookFill& pressed = in.PressedSet;
        // Right to left the part is at the cell's left, its line and
        // triangle on the mirrored pixels.
        const bool mirrored = UseRightToLeftAlignment();
        const TRect part = mirrored ? TRect{fill.Left, fill.Top, fill.Left + 16, fill.Bottom}
                                    : TRect{fill.Right - 16, fill.Top, fill.Right, fill.Bottom};
        const TRect rest = mirrored ? TRect{fill.Left + 16, fill.Top, fill.Right, fill.Bottom}
                                    : TRect{fill.Left, fill.Top, fill.Right - 16, fill.Bottom};
        const Integer lineX = mirrored ? fill.Left + 15 : fill.Right - 16;
        const Integer arrowX = mirrored ? fill.Left + 7 : fill.Right - 8;
        auto paint = [&](const TRect& area, const TLookFill& set) {
          DrawCellBackground(canvas, area, set.From, set.To, set.MirrorFrom, set.MirrorTo, true, set.Border, false,
                             true);
        };
        if (plan.FixedFill == TFixedFillKind::ffPressed) {
          paint(part, overFixedDropDown_ ? pressed : hover);
          paint(rest, overFixedDropDown_ ? hover : pressed);
        } else {
          paint(fill, hover);
        }
        canvas->Pen()->SetColor(plan.FixedFill == TFixedFillKind::ffPressed ? pressed.Border : hover.Border);
        canvas->Pen()->SetWidth(1);
        canvas->MoveTo(lineX, fill.Top);
        canvas->LineTo(lineX, fill.Bottom);
        DrawDropTriangle(canvas, arrowX, fill.Top + 8, clBlack);
        if (mirrored)
          rc.Left += 16;
        else
          rc.Right -= 16;
      } else {
        DrawCellBackground(canvas, fill, f.From, f.To, f.MirrorFrom, f.MirrorTo, true, f.Border, false, true);
      }
    } else {
      DrawCellBackground(canvas, fill, f.From, f.To, f.MirrorFrom, f.MirrorTo, true, f.Border, f.SideLinesOnly,
                         true);
    }
  }

  // The row indicator beside the current row.
  Integer indicatorShift = 0;
  if (col == 0 && row == Row() && FixedCols() > 0 && !rowIndicator_->Empty()) {
    const Integer h = rowIndicator_->Height();
    const Integer y = vAlignment_ == vtaTop      ? rc.Top
                      : vAlignment_ == vtaCenter ? rc.Top + (rc.Bottom - rc.Top - h) / 2
                                                 : rc.Bottom - h;
    vcl::TBitmap indicator;
    indicator.Assign(rowIndicator_.get());
    indicator.SetTransparent(true);
    indicatorShift = rowIndicator_->Width() + 2;
    // At the cell's start: its right edge right to left.
    if (UseRightToLeftAlignment()) {
      canvas->Draw(rc.Right - indicatorShift, y, &indicator);
      rc.Right -= indicatorShift;
    } else {
      canvas->Draw(rc.Left + 2, y, &indicator);
      rc.Left += indicatorShift;
    }
  }

  // The list-view header beside the row indicator.
  if (plan.FixedFill == TFixedFillKind::ffListView) {
    if (vcl::IsThemeActive()) {
      TRect header = rc;
      header.Bottom += 1;
      const vcl::TPoint mouse = ScreenToClient(vcl::GetCursorPos());
      const bool inside = mouse.X >= r.Left && mouse.X < r.Right && mouse.Y >= r.Top && mouse.Y < r.Bottom;
      // HP_HEADERITEM pressed or hot under the mouse, else HP_HEADERITEMRIGHT normal.
      canvas->DrawThemePart("header", inside ? 1 : 3, inside ? (fixedPressed_ ? 3 : 2) : 1, header, nullptr);
      canvas->Pen()->SetColor(clWhite);
      canvas->MoveTo(header.Left, header.Top);
      canvas->LineTo(header.Right, header.Top);
    } else {
      canvas->Pen()->SetColor(clWhite);
      canvas->Brush()->SetColor(clBtnFace);
      canvas->Rectangle(rc);
    }
    canvas->Brush()->SetColor(keptBrush);
  }

  // The modified row's mark, at the cell's end (its left right to left).
  if (plan.ModifiedMark != clNone) {
    canvas->Pen()->SetColor(plan.ModifiedMark);
    canvas->Brush()->SetColor(plan.ModifiedMark);
    canvas->Rectangle(UseRightToLeftAlignment() ? TRect{rc.Left, rc.Top, rc.Left + 4, rc.Bottom}
                                                : TRect{rc.Right - 4, rc.Top, rc.Right, rc.Bottom});
    canvas->Brush()->SetColor(keptBrush);
  }

  const Integer keptRight = rc.Right;
  // Graphics that stand for the text (data check boxes, progress bars,
  // radio groups, ratings) leave it out.
  const TCellGraphicLayout graphic = GetCellGraphicLayout(RealColIndex(col), row);
  const bool filterGlyph = row == FilterDropDownRow() && row < FixedRows() &&
                           (FilterDropDownAuto || OnGetColumnFilter) && GetColumnFilter(RealColIndex(col));
  cellFilterGlyph_ = filterGlyph;
  cellHtmlTextWidth_ = -1;
  if (graphic.DrawText) {
    if (cellTextShift_ != 0) {
      // The text scrolled up stays within its cell.
      const Integer saved = canvas->SaveDC();
      canvas->IntersectClipRect(rc);
      PaintCellText(canvas, col, row, resolved, rc, style);
      canvas->RestoreDC(saved);
    } else {
      PaintCellText(canvas, col, row, resolved, rc, style);
    }
  }
  cellTextShift_ = 0;
  cellFilterGlyph_ = false;

  rc.Right = keptRight;
  canvas->Brush()->SetColor(keptBrush);
  canvas->Font()->SetColor(keptFont);
  canvas->Brush()->SetStyle(vcl::bsSolid);
  rc = {rc.Left - 1, rc.Top - 1, rc.Right + 1, rc.Bottom + 1};

  PaintCellBorders(canvas, col, row, rc);
  // The edges below span the whole cell, the row indicator's room too.
  if (UseRightToLeftAlignment())
    rc.Right += indicatorShift;
  else
    rc.Left -= indicatorShift;

  // The fixed cells' edges of the look. Right to left the soft lines and
  // the highlight are worked out on the cell mirrored back inside the
  // client and each pixel mirrored again, so the light falls from the
  // right.
  const bool fixedHorz = Options().Contains(vcl::goFixedHorzLine);
  const bool fixedVert = Options().Contains(vcl::goFixedVertLine);
  const bool mirrored = UseRightToLeftAlignment();
  const Integer clientWidth = ClientWidth();
  auto px = [mirrored, clientWidth](Integer x) { return mirrored ? clientWidth - 1 - x : x; };
  const TRect edges = mirrored ? TRect{clientWidth - rc.Right, rc.Top, clientWidth - rc.Left, rc.Bottom} : rc;
  auto line = [canvas, &px](TColor color, Integer x0, Integer y0, Integer x1, Integer y1) {
    canvas->Pen()->SetColor(color);
    canvas->Pen()->SetWidth(1);
    canvas->MoveTo(px(x0), y0);
    canvas->LineTo(px(x1), y1);
  };
  const TColor dimmed = DimColor(vcl::ColorToRGB(FixedColor()));
  auto ruzLines = [&](const TRect& e) {
    line(dimmed, e.Left, e.Bottom - 1, e.Right - 1, e.Bottom - 1);
    canvas->Pen()->SetColor(clWhite);
    canvas->MoveTo(px(e.Right), e.Top + 1);
    canvas->LineTo(px(e.Left + 1), e.Top + 1);
    canvas->LineTo(px(e.Left + 1), e.Bottom - 1);
  };
  switch (plan.Edges) {
    case TFixedEdges::feClassic: {
      const TRect e{edges.Left + 1, edges.Top + 1, edges.Right, edges.Bottom + 1};
      if (mirrored) {
        // A raised edge lit from the top right: the class library's edges
        // are lit from the top left only, so its rings are drawn here, each
        // strip mirrored.
        auto strip = [&](const TRect& a, TColor color) {
          canvas->Brush()->SetColor(color);
          canvas->FillRect({clientWidth - a.Right, a.Top, clientWidth - a.Left, a.Bottom});
        };
        strip({e.Left, e.Top, e.Left + 1, e.Bottom - 1}, vcl::clBtnHighlight);
        strip({e.Left, e.Top, e.Right - 1, e.Top + 1}, vcl::clBtnHighlight);
        strip({e.Right - 1, e.Top, e.Right, e.Bottom}, vcl::cl3DDkShadow);
        strip({e.Left, e.Bottom - 1, e.Right, e.Bottom}, vcl::cl3DDkShadow);
        strip({e.Right - 2, e.Top, e.Right - 1, e.Bottom - 1}, vcl::clBtnShadow);
        strip({e.Left, e.Bottom - 2, e.Right - 1, e.Bottom - 1}, vcl::clBtnShadow);
        canvas->Brush()->SetColor(keptBrush);
      } else {
        TRect inner = e;
        canvas->DrawEdge(inner, vcl::BDR_RAISEDINNER, vcl::BF_LEFT | vcl::BF_TOP);
        inner = e;
        canvas->DrawEdge(inner, vcl::EDGE_RAISED, vcl::BF_RIGHT | vcl::BF_BOTTOM);
      }
      canvas->Pen()->SetColor(clBlack);
      canvas->MoveTo(px(e.Right - 1), e.Top);
      canvas->LineTo(px(e.Right - 1), e.Bottom - 1);
      canvas->LineTo(px(e.Left - 1), e.Bottom - 1);
      break;
    }
    case TFixedEdges::feRUZ: {
      const TRect e{edges.Left, edges.Top, edges.Right, edges.Bottom + 1};
      if (fixedHorz) ruzLines(e);
      break;
    }
    case TFixedEdges::feSoft: {
      const TRect e{edges.Left, edges.Top, edges.Right + 1, edges.Bottom + 1};
      if (fixedHorz) ruzLines(e);
      if (fixedVert) {
        line(dimmed, e.Right - 2, e.Top, e.Right - 2, e.Bottom - 1);
        line(clWhite, e.Right - 1, e.Top, e.Right - 1, e.Bottom - 1);
      }
      break;
    }
    case TFixedEdges::feNone:
      break;
  }
  canvas->Pen()->SetWidth(1);

  // A flat grid frames its fixed right columns in gray, one pixel outside
  // the cell, each line a pixel past the corners.
  if (flat_ && look_ != glClassic && RealColIndex(col) >= ColCount() - FixedRightCols() && (fixedHorz || fixedVert)) {
    const TRect e{edges.Left - 1, edges.Top - 1, edges.Right, edges.Bottom};
    if (fixedHorz) {
      line(TColor{0x808080}, e.Left, e.Top, e.Right + 1, e.Top);
      line(TColor{0x808080}, e.Left, e.Bottom, e.Right + 1, e.Bottom);
    }
    if (fixedVert) {
      line(TColor{0x808080}, e.Left, e.Top, e.Left, e.Bottom + 1);
      line(TColor{0x808080}, e.Right, e.Top, e.Right, e.Bottom + 1);
    }
  }

  // Tree lines beside the node levels of column 0, under a node's glyph.
  if (col == 0 && HasNodes() && row >= FixedRows() && cellNode_->ShowTree()) {
    PaintTreeLines(canvas, row, rc);
    canvas->Brush()->SetColor(keptBrush);
  }
  if (graphic.Graphic != nullptr) {
    const AnsiString shown = graphic.DrawText ? GetDisplayCell(RealColIndex(col), row) : AnsiString();
    // An HTML text is as wide as the renderer drew it, not as its tags.
    const Integer textWidth = cellHtmlTextWidth_ >= 0 ? cellHtmlTextWidth_
                              : shown.empty()         ? 0
                                                      : canvas->TextWidth(shown);
    PaintCellGraphic(canvas, rc, RealColIndex(col), row, resolved, textWidth);
    cellHtmlTextWidth_ = -1;
    canvas->Brush()->SetColor(keptBrush);
  }
  // The filter glyph of a column that offers a value list.
  if (filterGlyph) {
    PaintFilterGlyph(canvas, filterDropDown_->Glyph(), FixedColor(), rc, UseRightToLeftAlignment());
    canvas->Brush()->SetColor(keptBrush);
  }

  // The owner's rectangle keeps clear of the cell's line: at its left right
  // to left.
  if (OnDrawCell)
    OnDrawCell(this, col, row,
               UseRightToLeftAlignment()
                   ? TRect{rc.Left + GridLineWidth(), rc.Top + 1, rc.Right - 1, rc.Bottom - GridLineWidth()}
                   : TRect{rc.Left + 1, rc.Top + 1, rc.Right - GridLineWidth(), rc.Bottom - GridLineWidth()},
               state);
  if (OnCustomCellDraw) OnCustomCellDraw(this, canvas, col, row, state, rc, false);

  // The focus rectangle of the current cell.
  const TCellCoord current = Model().BaseCell(Col(), Row());
  const TCellCoord self = Model().BaseCell(col, row);
  if (!HideFocusRect && self.X == current.X && self.Y == current.Y && Focused() &&
      !Options().Contains(vcl::goRowSelect) && Row() >= FixedRows() && Col() >= FixedCols()) {
    const Integer grow = GridLineWidth() - 1;
    // The pixel column given up at the right is the line's; right to left
    // the line is at the left.
    const TRect focus = UseRightToLeftAlignment()
                            ? TRect{rc.Left - grow + 1, rc.Top - grow, rc.Right + grow, rc.Bottom + grow - 1}
                            : TRect{rc.Left - grow, rc.Top - grow, rc.Right + grow - 1, rc.Bottom + grow - 1};
    canvas->DrawFocusRect(focus);
  }
}

void TVadOdizadEzev::PaintTreeLines(TCanvas* canvas, Integer row, TRect rc) {
  auto levelOf = [this](Integer r) { return Model().HasCellProperties(0, r) ? Model().CellProperties(0, r).NodeLevel : 0; };
  const Integer indent = cellNode_->NodeIndent();
  const Integer level = levelOf(row);
  const Integer lastRow = RowCount() - 1 - FixedFooters();
  const bool hasNext = row < lastRow;
  const bool nextHasProps = hasNext && Model().HasCellProperties(0, row + 1);
  const Integer nextLevel = hasNext ? levelOf(row + 1) : 0;
  canvas->Pen()->SetColor(cellNode_->TreeColor());
  canvas->Pen()->SetWidth(1);
  // Right to left the lines are worked out on the cell mirrored back
  // inside the client and each pixel mirrored again.
  const bool mirrored = UseRightToLeftAlignment();
  const Integer clientWidth = ClientWidth();
  if (mirrored) rc = {clientWidth - rc.Right, rc.Top, clientWidth - rc.Left, rc.Bottom};
  rc.Left = level * indent;
  const Integer x0 = rc.Left + indent / 2 - indent + 2;
  const Integer mid = rc.Top + (rc.Bottom - rc.Top) / 2;
  auto line = [canvas, mirrored, clientWidth](Integer ax, Integer ay, Integer bx, Integer by) {
    canvas->MoveTo(mirrored ? clientWidth - 1 - ax : ax, ay);
    canvas->LineTo(mirrored ? clientWidth - 1 - bx : bx, by);
  };
  if (level > 0) line(x0, mid, cellNode_->ShowTreeFull() ? rc.Right : rc.Left + 4, mid);
  if (!IsNode(row)) {
    if (!hasNext || nextLevel < level || !nextHasProps)
      line(x0, rc.Top, x0, mid);
    else
      line(x0, rc.Top, x0, rc.Bottom + 4);
  }
  for (Integer i = 1; i <= level; ++i) {
    const Integer x = x0 - i * indent;
    line(x, rc.Top, x, nextLevel != 0 ? rc.Bottom + 4 : mid);
    if ((nextLevel == 0 || !hasNext) && i < level) line(x, mid, x + indent, mid);
  }
}

void TVadOdizadEzev::PaintCellText(TCanvas* canvas, Integer col, Integer row, TGridDrawState state, const TRect& r,
                                   const TCellStyle& style) {
  const bool fixed = state.Contains(gdFixed);
  TColor linkColor = URLColor();
  if (state.Contains(gdSelected) && !fixed && ShowSelection()) {
    if (selectionColor_ != clNone) canvas->Brush()->SetColor(selectionColor_);
    if (selectionTextColor_ != clNone) canvas->Font()->SetColor(selectionTextColor_);
    linkColor = selectionTextColor_;
  }

  TCellTextInput in;
  GetFormattedCell(col, row, in.Text);
  GetFilterCellText(col, row, in.FilterText);
  in.EnableHTML = EnableHTML;
  IsPasswordCell(col, row, in.Password);
  in.URLShow = URLShow();
  in.URLFull = URLFull();
  in.WordWrap = style.WordWrap;
  in.Multilinecells = Multilinecells;
  in.EnhTextSize = EnhTextSize;
  in.HAlign = style.Alignment;
  in.VAlign = style.VAlignment;
  in.RightToLeft = UseRightToLeftReading();
  in.Mirrored = UseRightToLeftAlignment();
  const TCellTextPlan plan = PlanCellText(in);

  // The background picture and the gradient lie under the text; a cell
  // with a brush of its own, or one showing as selected, keeps its fill.
  {
    const Integer lw = GridLineWidth();
    TRect under = r;
    if (fixed) {
      under.Left += lw;
      under.Top += lw;
    }
    const TBackGround& bg = *backGround_;
    const TBackGroundCells cells = bg.Cells();
    const bool covered = cells == bcAll || (cells == bcFixed) == fixed;
    const bool hasProps = Model().HasCellProperties(RealColIndex(col), row);
    const TCellProperties* props = hasProps ? &Model().CellProperties(RealColIndex(col), row) : nullptr;
    const bool ownBrush = props != nullptr && props->BrushColor() != clNone;
    if (!bg.Bitmap()->Empty() && !ownBrush && covered && !(ShowSelection() && state.Contains(gdSelected))) {
      const TRect area{under.Left - lw + 1, under.Top - lw + 1, under.Right, under.Bottom};
      if (bg.Display() == bdTile)
        TileCellBackgroundPicture(canvas, area, col, row);
      else
        PaintCellBackgroundPicture(canvas, area);
    }
    const TCellType type = props != nullptr && props->Graphic() != nullptr ? props->Graphic()->CellType : ctNone;
    const bool shownSelected =
        (state.Contains(gdSelected) && !state.Contains(gdFocused)) ||
        (state.Contains(gdFocused) && Options().Contains(vcl::goDrawFocusSelected));
    if ((bg.Display() == bdGradientHorz || bg.Display() == bdGradientVert) &&
        (!ownBrush || IsControlCellType(type)) && covered && !(ShowSelection() && shownSelected)) {
      PaintCellBackgroundGradient(canvas, {under.Left - 1, under.Top - lw, under.Right, under.Bottom + lw - 1});
    }
  }

  // Right to left the cell is the mirror image of its left-to-right self:
  // the selection frame and the text's room are worked out on the cell
  // mirrored back inside the client and mirrored again where drawn.
  const bool mirrored = UseRightToLeftAlignment();
  const Integer clientWidth = ClientWidth();
  auto shown = [mirrored, clientWidth](const TRect& a) {
    if (!mirrored) return a;
    const TTextRect m = MirrorTextRect({a.Left, a.Top, a.Right, a.Bottom}, clientWidth);
    return TRect{m.Left, m.Top, m.Right, m.Bottom};
  };
  // A mark centred on x; its mirror is centred on the mirrored pixel.
  auto shownX = [mirrored, clientWidth](Integer x) { return mirrored ? clientWidth - 1 - x : x; };

  // The frame round the selection, drawn piece by piece by the cells on
  // its edges; right to left it is worked out on the mirrored cell too, its
  // two-pixel lines mirrored about their middle.
  const vcl::TGridRect sel = Selection();
  if (selectionRectangle_ && !fixed && col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom) {
    const Integer lw = GridLineWidth();
    const TRect m = shown(r);
    auto line = [&](Integer x0, Integer y0, Integer x1, Integer y1) {
      canvas->MoveTo(mirrored ? clientWidth - x0 : x0, y0);
      canvas->LineTo(mirrored ? clientWidth - x1 : x1, y1);
    };
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetWidth(2);
    const bool rightCol = col == sel.Right;
    if (col == sel.Left) line(m.Left - lw + 1, m.Bottom, m.Left - lw + 1, m.Top - lw);
    if (rightCol) line(m.Right - 1, m.Bottom, m.Right - 1, m.Top - lw);
    if (row == sel.Top) line(m.Left - lw, m.Top - lw + 1, rightCol ? m.Right - 1 : m.Right, m.Top - lw + 1);
    if (row == sel.Bottom) line(m.Left - lw, m.Bottom, rightCol ? m.Right - 1 : m.Right, m.Bottom);
    if (selectionResizer_ && rightCol && row == sel.Bottom) {
      canvas->Brush()->SetColor(clBlack);
      canvas->Pen()->SetWidth(1);
      canvas->Rectangle(shown({m.Right - 4, m.Bottom - 4, m.Right, m.Bottom}));
    }
    canvas->Pen()->SetWidth(1);
  }

  TRect rt = shown(r);
  if (fixed) {
    rt.Left += GridLineWidth();
    rt.Top += GridLineWidth();
  }
  const TRect content = rt;
  rt.Left += GridTextMargin;
  rt.Right -= GridTextMargin;
  rt.Top += GridTextMargin;
  rt.Top -= cellTextShift_;
  // A graphic beside, above or under the text takes its room from it; a
  // graphic at the left of a left-aligned text moves the sort arrow on by
  // its width.
  Integer graphicOffset = 0;
  const TCellGraphicLayout graphic = GetCellGraphicLayout(RealColIndex(col), row);
  if (graphic.Graphic != nullptr) {
    // A node's glyph grows with its level.
    const Integer w = graphic.Graphic->CellType == ctNode && RealColIndex(col) == 0
                          ? Nodes().GetNodeLevel(row) * 12 + 4
                          : graphic.Size.Width;
    switch (graphic.HAlign) {
      case haBeforeText:
        rt.Left += w;
        if (style.Alignment == taLeftJustify) graphicOffset = w;
        break;
      case haAfterText: rt.Right -= w; break;
      case haLeft: graphicOffset = w; break;
      default: break;
    }
    if (graphic.VAlign == vaAboveText)
      rt.Top += graphic.Size.Height;
    else if (graphic.VAlign == vaUnderText)
      rt.Bottom -= graphic.Size.Height;
  }
  // The rows under a node stand indented by their level.
  if (RealColIndex(col) == 0 && HasNodes() && !IsNode(row) && Model().HasCellProperties(0, row))
    rt.Left += Model().CellProperties(0, row).NodeLevel * cellNode_->NodeIndent();

  const TSortSettings& sort = *sortSettings_;
  const bool sortColumn = col == sort.Column || sortIndexes_->FindSortColumn(col) >= 0;
  const bool indicator = sort.Show() && row == sort.Row() && RowCount() > 2 && sortColumn && FixedRows() > 0 &&
                         (col >= FixedCols() || sort.FixedCols);
  const Integer indexPosition = sortIndexes_->FindSortColumn(col);
  const bool indicatorDrawn = indexPosition < 1 || sort.IndexShow;

  // The arrow beside an HTML or wide text stands by the text's vertical
  // alignment.
  auto indicatorY = [&style](const TRect& a) {
    return style.VAlignment == vtaTop      ? a.Top + 8
           : style.VAlignment == vtaCenter ? a.Top + (a.Bottom - a.Top) / 2
                                           : a.Bottom - 8;
  };
  canvas->Brush()->SetStyle(vcl::bsClear);
  switch (plan.Kind) {
    case TTextKind::tkHTML: {
      if (cellFilterGlyph_) rt.Right -= 18;
      rt.Left -= 1;
      if (indicator) rt.Right -= 10;
      dropdown::THtmlTextOptions options;
      options.LinkColor = linkColor;
      options.ShadowTint = 0x808080;
      options.HotBackColor = clNone;
      options.HotTextColor = clNone;
      options.BlinkPhase = blinkPhase_;
      options.WrapWords = !EnhTextSize;
      options.PictureCache = pictureCache_.get();
      options.Images = gridImages_;
      options.SelectedText = state.Contains(gdSelected) && !fixed && ShowSelection();
      // A form button of the cell held down by the mouse looks pressed:
      // the renderer draws the button under the press point so.
      options.ButtonDown = pressedHtmlButton_.X == RealColIndex(col) && pressedHtmlButton_.Y == row;
      if (options.ButtonDown) {
        options.PointX = pressedHtmlButtonAt_.X;
        options.PointY = pressedHtmlButtonAt_.Y;
      }
      dropdown::THtmlTextResult result;
      dropdown::DrawHTMLText(canvas, plan.Shown, shown(rt), options, result);
      cellHtmlTextWidth_ = result.ContentWidth + 2;
      if (indicator && indicatorDrawn) PaintSortIndicator(canvas, col, shownX(rt.Right + 2), indicatorY(rt));
      break;
    }
    case TTextKind::tkWide: {
      if (indicator) rt.Right -= 10;
      const AnsiString text = rtl::WideToUtf8(DecodeWideText(plan.Shown));
      TRect box = shown(rt);
      if (!text.empty()) canvas->DrawText(text, box, plan.Flags);
      if (indicator && indicatorDrawn) PaintSortIndicator(canvas, col, shownX(rt.Right + 3), indicatorY(rt));
      break;
    }
    case TTextKind::tkRTF: {
      canvas->Pen()->SetColor(canvas->Brush()->Color());
      if (!(state.Contains(gdSelected) && !state.Contains(gdFocused) && selectionColor_ == clNone)) {
        canvas->Brush()->SetStyle(vcl::bsSolid);
        canvas->FillRect(shown(rt));
      }
      canvas->Brush()->SetStyle(vcl::bsClear);
      PaintRichText(col, row, shown(rt), canvas);
      canvas->Brush()->SetStyle(vcl::bsSolid);
      canvas->Font()->SetColor(clBlack);
      break;
    }
    default: {
      const AnsiString& text = plan.Shown;
      const Cardinal flags = plan.Flags;
      TTextLayoutInput layout;
      layout.Text = {rt.Left, rt.Top, rt.Right, rt.Bottom};
      layout.Content = {content.Left, content.Top, content.Right, content.Bottom};
      layout.HAlign = style.Alignment;
      layout.VAlign = style.VAlignment;
      layout.SortIndicator = indicator;
      layout.SortIndicatorDrawn = indicatorDrawn;
      layout.FilterGlyph = cellFilterGlyph_;
      layout.GraphicOffset = graphicOffset;
      // The room goes where an indicator stands, as in HTML and wide text.
      layout.SortSpace = indicator ? 14 : 0;
      layout.TextWidth = canvas->TextWidth(text);
      const TTextLayout placed = PlanPlainTextLayout(layout);
      TRect box = shown({placed.Text.Left, placed.Text.Top, placed.Text.Right, placed.Text.Bottom});
      const vcl::TFontStyles oldStyle = canvas->Font()->Style();
      const TColor oldColor = canvas->Font()->Color();
      if (plan.Link) {
        vcl::TFontStyles underlined = oldStyle;
        underlined.Include(vcl::fsUnderline);
        canvas->Font()->SetStyle(underlined);
        canvas->Font()->SetColor(linkColor);
      }
      if (!text.empty()) canvas->DrawText(text, box, flags);
      if (plan.Link) {
        canvas->Font()->SetStyle(oldStyle);
        canvas->Font()->SetColor(oldColor);
      }
      // A marked error range of the text is underlined in red.
      if (graphic.Graphic != nullptr && graphic.Graphic->CellErrLen > 0 &&
          (graphic.Graphic->CellType == ctEmpty || graphic.Graphic->CellType == ctValue))
        DrawErrorUnderline(this, canvas, text, box, canvas->TextHeight("hg"), graphic.Graphic->CellErrFrom,
                           graphic.Graphic->CellErrLen);
      if (placed.Indicator) PaintSortIndicator(canvas, col, shownX(placed.IndicatorX), placed.IndicatorY);
      break;
    }
  }
  canvas->Brush()->SetStyle(vcl::bsSolid);
}

void TVadOdizadEzev::PaintCellBorders(TCanvas* canvas, Integer col, Integer row, const TRect& r) {
  vcl::TPen saved;
  saved.Assign(canvas->Pen());
  TCellBorders borders;
  GetCellBorder(col, row, canvas->Pen(), borders);
  if (!borders.Empty()) {
    vcl::TPen left, top, right, bottom;
    left.Assign(canvas->Pen());
    top.Assign(canvas->Pen());
    right.Assign(canvas->Pen());
    bottom.Assign(canvas->Pen());
    if (OnGetCellBorderProp) OnGetCellBorderProp(this, row, col, &left, &top, &right, &bottom);
    const Integer w = canvas->Pen()->Width();
    const Integer dx = Options().Contains(vcl::goVertLine) ? (w + 1) / 2 : 0;
    const Integer dy = Options().Contains(vcl::goHorzLine) ? (w + 1) / 2 : 0;
    const TRect b{r.Left + dx, r.Top + dy, r.Right - dx, r.Bottom - dy};
    const Integer lineWidth = GridLineWidth();
    auto stroke = [canvas](const vcl::TPen& pen, Integer x0, Integer y0, Integer x1, Integer y1) {
      canvas->Pen()->Assign(&pen);
      canvas->MoveTo(x0, y0);
      canvas->LineTo(x1, y1);
    };
    if (borders.Contains(TCellBorder::cbLeft)) stroke(left, b.Left - dx, b.Top - dy, b.Left - dx, b.Bottom);
    if (borders.Contains(TCellBorder::cbRight)) stroke(right, b.Right - 1, b.Top, b.Right - 1, b.Bottom);
    if (borders.Contains(TCellBorder::cbTop)) {
      const Integer y = lineWidth == 0 ? b.Top + 1 : b.Top - lineWidth;
      stroke(top, b.Left, y, b.Right, y);
    }
    if (borders.Contains(TCellBorder::cbBottom))
      stroke(bottom, b.Left - lineWidth - 1, b.Bottom - 1, b.Right, b.Bottom - 1);
  }
  canvas->Pen()->Assign(&saved);
}

void TVadOdizadEzev::PaintControlFrame() {
  if (updateCount_ > 0 || !HandleAllocated() || Flat() || BorderStyle() != vcl::TGridBorderStyle::bsSingle) return;
  switch (look_) {
    case glSoft:
    case glRUZ:
    case glXP:
    case glListView:
    case glVista:
    case glWin7:
    case glOffice2007: break;
    default: return;
  }
  const Integer w = Width(), h = Height();
  if (w < 4 || h < 4) return;
  vcl::TWindowCanvas canvas(this, vcl::TWindowCanvas::TArea::Window);
  canvas.Brush()->SetStyle(vcl::bsSolid);
  canvas.Brush()->SetColor(vcl::IsThemeActive() ? TColor(0x00B99D7F) : TColor(0x00808080));
  canvas.FrameRect(vcl::Rect(1, 1, w - 1, h - 1));
  canvas.Brush()->SetColor(Parent() != nullptr ? Parent()->Color() : Color());
  canvas.FrameRect(vcl::Rect(0, 0, w, h));
}

void TVadOdizadEzev::Paint() {
  // Under the update lock the last picture stays until EndUpdate.
  if (updateCount_ > 0) return;
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetStyle(vcl::psSolid);
  canvas->Brush()->SetStyle(vcl::bsSolid);
  TBaseGrid::Paint();
  if (editorActive_) {
    const bool lines = GridLineWidth() >= 1 &&
                       (Options().Contains(vcl::goHorzLine) || Options().Contains(vcl::goVertLine));
    canvas->Pen()->SetColor(lines ? GridLineColor() : Color());
    canvas->Pen()->SetWidth(1);
    canvas->Brush()->SetStyle(vcl::bsClear);
    canvas->Rectangle(CellRect(Col(), Row()));
    canvas->Brush()->SetStyle(vcl::bsSolid);
  }
  // A grid that selects whole rows draws no focus rectangle on its current
  // cell, and its selection is filled alike with the focus and without:
  // without a frame round the selected rows the user cannot see that Tab
  // has brought the keys here.
  if (!HideFocusRect && !editorActive_ && Focused() && Options().Contains(vcl::goRowSelect)) {
    const vcl::TGridRect sel = Selection();
    TRect frame{};
    bool any = false;
    // Only the rows and columns in view (one more for a part shown).
    const Integer lastRow = std::min(sel.Bottom, TopRow() + VisibleRowCount());
    const Integer lastCol = std::min(sel.Right, LeftCol() + VisibleColCount());
    for (Integer row = std::max(sel.Top, TopRow()); row <= lastRow; ++row)
      for (Integer col = std::max(sel.Left, LeftCol()); col <= lastCol; ++col) {
        const TRect r = CellRect(col, row);
        if (r.IsEmpty()) continue;
        frame = any ? TRect{std::min(frame.Left, r.Left), std::min(frame.Top, r.Top), std::max(frame.Right, r.Right),
                            std::max(frame.Bottom, r.Bottom)}
                    : r;
        any = true;
      }
    // Where the current cell's rectangle sits: off the lines at the right
    // and at the bottom.
    if (any) canvas->DrawFocusRect({frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1});
  }
  // The pan's glyph at the middle-button press, over the cells.
  if (pan_.Active) DrawPanGlyph();
  canvas->Pen()->SetColor(clBlack);
  if (!backGround_->Bitmap()->Empty() || backGround_->ColorTo() != clNone) PaintOuterBackground();
  // The row heights are final once painted.
  if (!TabStop() && !firstPaintDone_) {
    firstPaintDone_ = true;
    UpdateVertProportionalScroll();
  }
}

void TVadOdizadEzev::ApplyCellFont(Integer col, Integer displCol, vcl::TBrush* brush, vcl::TFont* font,
                                   TGridDrawState state, Integer row) {
  const bool fixed = displCol < FixedCols() || row < FixedRows();
  font->Assign(fixed ? fixedFont_.get() : Font());
  brush->SetColor(fixed ? FixedColor() : Color());
  GetCellColor(col, row, state, brush, font);
}

void TVadOdizadEzev::MeasureCellContent(Integer col, Integer displCol, Integer row, vcl::TSize& size,
                                        bool reserveButton, bool fitWidth) {
  TCanvas* canvas = Canvas();
  AnsiString text;
  GetFormattedCell(col, row, text);
  TTextKind kind = GetTextKind(text, EnableHTML);
  if (kind == TTextKind::tkFormula) {
    GetFilterCellText(col, row, text);
    kind = GetTextKind(text, EnableHTML);
  }
  vcl::TFont keptFont;
  keptFont.Assign(canvas->Font());
  const TColor keptBrush = canvas->Brush()->Color();
  ApplyCellFont(col, displCol, canvas->Brush(), canvas->Font(), TGridDrawState{}, row);

  const TRect cell = CellRect(displCol, row);
  TRect rt{cell.Left + GridTextMargin, cell.Top + GridTextMargin, cell.Right - GridTextMargin,
           cell.Bottom - GridTextMargin};
  if (reserveButton) rt.Right -= 17;

  switch (kind) {
    case TTextKind::tkHTML: {
      if (!fitWidth) rt.Right = 65535;
      rt.Bottom = 65535;
      dropdown::THtmlTextOptions options;
      options.MeasureOnly = true;
      options.LinkColor = URLColor();
      options.WrapWords = !EnhTextSize;
      options.PictureCache = pictureCache_.get();
      options.Images = gridImages_;
      dropdown::THtmlTextResult result;
      dropdown::DrawHTMLText(canvas, text, rt, options, result);
      size = {result.ContentWidth + 2, result.ContentHeight + 2};
      break;
    }
    case TTextKind::tkRTF: {
      // The control takes the cell's font for the runs that set none; its
      // request in the cell's width (wrapped as the grid wraps) decides.
      richMeasure_->Font()->Assign(canvas->Font());
      richMeasure_->SetWordWrap(false);
      richMeasure_->LoadRichText(text);
      richMeasure_->SetBounds(rt.Left, rt.Top, std::max<Integer>(0, rt.Right - rt.Left),
                              std::max<Integer>(0, rt.Bottom - rt.Top));
      richMeasure_->SetWordWrap(WordWrap());
      size = richMeasure_->RequestResize(canvas, rt.Right - rt.Left);
      break;
    }
    default: {
      if (kind == TTextKind::tkWide) text = rtl::WideToUtf8(DecodeWideText(text));
      if (fitWidth) {
        rt = {rt.Left + 2, rt.Top + 2, rt.Right - 2, rt.Bottom - 2};
        if (EditorActive() && col == Col() && row == Row() && !text.empty() && text.back() == '\n') text += 'w';
        TRect calc = rt;
        const Integer height =
            canvas->DrawText(text, calc, vcl::DT_EDITCONTROL | vcl::DT_NOPREFIX | vcl::DT_CALCRECT | vcl::DT_WORDBREAK);
        size = {calc.Right - calc.Left, height};
        break;
      }
      // Lines split at CR with multi-line cells, else only the first.
      Integer widest = 0, lines = 0;
      size_t start = 0;
      while (true) {
        size_t end = text.find('\r', start);
        AnsiString line = text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
        if (!line.empty() && line.front() == '\n') line.erase(0, 1);
        if (URLShow() && !URLFull() && HasURLScheme(line)) StripURLScheme(line);
        widest = std::max(widest, canvas->TextWidth(line));
        ++lines;
        if (end == AnsiString::npos || !Multilinecells) break;
        start = end + 1;
      }
      size = {widest, canvas->TextHeight("gh") * lines};
      break;
    }
  }
  canvas->Font()->Assign(&keptFont);
  canvas->Brush()->SetColor(keptBrush);
}

void TVadOdizadEzev::PaintRichText(Integer col, Integer row, const TRect& r, TCanvas* canvas) {
  AnsiString text;
  GetFormattedCell(col, row, text);
  richMeasure_->Font()->Assign(canvas->Font());
  richMeasure_->SetWordWrap(WordWrap());
  richMeasure_->LoadRichText(text);

  // Selected cells show their rich text in the selection's text colour,
  // except the focused current cell when focus is not drawn as selected.
  const vcl::TGridRect sel = Selection();
  bool selected;
  if (mouseActions_->DisjunctRowSelect())
    selected = selectionMarks_.RowMarked(mouseActions_->RowSelectPersistent ? Model().RealRowIndex(row) : row);
  else
    selected = col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom;
  const bool focusedCurrent =
      col == Col() && row == Row() && Focused() && !Options().Contains(vcl::goDrawFocusSelected);
  richMeasure_->SetAllTextColor(selected && !focusedCurrent && !SelectionRTFKeep ? selectionTextColor_ : clNone);

  const Integer dpiX = canvas->Font()->PixelsPerInch(), dpiY = dpiX;
  const Integer m = GridTextMargin * dpiX / 96;
  auto twips = [](Integer pixels, Integer dpi) {
    return static_cast<Integer>(std::lround(pixels * 1440.0 / dpi));
  };
  TRect range;
  range.Left = twips(r.Left + m, dpiX);
  range.Top = twips(r.Top + m, dpiY);
  range.Right = range.Left + twips(r.Right - r.Left - 2 * m, dpiX);
  range.Bottom = range.Top + twips(r.Bottom - r.Top - 2 * m, dpiY);
  richMeasure_->FormatRange(canvas, range, dpiX, dpiY);
}

void TVadOdizadEzev::PaintSortIndicator(TCanvas* canvas, Integer col, Integer x, Integer y) {
  const TSortSettings& sort = *sortSettings_;
  // Right to left x is the mirrored apex: a glyph or the index number,
  // placed gx pixels from it left to right, covers the pixels mirroring its
  // left-to-right ones, so it starts its own width earlier.
  const bool mirrored = UseRightToLeftAlignment();
  auto placeX = [mirrored, x](Integer offset, Integer width) { return mirrored ? x - offset - width + 1 : x + offset; };
  auto drawGlyph = [canvas, &placeX, x](const vcl::TBitmap* glyph, Integer gx, Integer gy) {
    vcl::TBitmap copy;
    copy.Assign(glyph);
    copy.SetTransparent(true);
    canvas->Draw(placeX(gx - x, glyph->Width()), gy, &copy);
  };
  const Integer position = sortIndexes_->FindSortColumn(col);
  if (sort.IndexShow && position >= 0) {
    // The numbered mark of an index sort, pointing the column's way.
    const bool descending = !sortIndexes_->SortAscendingAt(position);
    const bool glyphs = !sort.IndexUpGlyph()->Empty() && !sort.IndexDownGlyph()->Empty();
    vcl::TFont kept;
    kept.Assign(canvas->Font());
    canvas->Brush()->SetColor(sort.IndexColor);
    canvas->Pen()->SetColor(clBlack);
    if (descending) {
      if (glyphs)
        drawGlyph(sort.IndexUpGlyph(), x - 7, y - 7);
      else
        canvas->Polygon({{x - 7, y - 5}, {x + 7, y - 5}, {x, y + 8}});
    } else {
      if (glyphs)
        drawGlyph(sort.IndexDownGlyph(), x - 7, y - 7);
      else
        canvas->Polygon({{x - 6, y + 8}, {x + 6, y + 8}, {x, y - 4}});
    }
    canvas->Font()->SetColor(clBlack);
    canvas->Font()->SetSize(6);
    canvas->Font()->SetStyle({});
    canvas->Brush()->SetStyle(vcl::bsClear);
    const AnsiString number = rtl::IntToStr(position + 1);
    canvas->TextOut(placeX(-2, canvas->TextWidth(number)), descending ? y - 4 : y - 2, number);
    canvas->Brush()->SetStyle(vcl::bsSolid);
    canvas->Font()->Assign(&kept);
    return;
  }
  const bool descending = sort.Direction == sdDescending;
  if (!sort.UpGlyph()->Empty() && !sort.DownGlyph()->Empty()) {
    drawGlyph(descending ? sort.DownGlyph() : sort.UpGlyph(), x - 4, y - 4);
    canvas->Brush()->SetColor(FixedColor());
    return;
  }
  // A raised outline: lit from the top left, shaded on the other sides.
  canvas->Pen()->SetWidth(1);
  if (descending) {
    canvas->Pen()->SetColor(clWhite);
    canvas->MoveTo(x + 4, y - 4);
    canvas->LineTo(x, y + 4);
    canvas->Pen()->SetColor(clGray);
    canvas->LineTo(x - 4, y - 4);
    canvas->LineTo(x + 4, y - 4);
  } else {
    canvas->Pen()->SetColor(clWhite);
    canvas->MoveTo(x - 4, y + 4);
    canvas->LineTo(x + 4, y + 4);
    canvas->LineTo(x, y - 4);
    canvas->Pen()->SetColor(clGray);
    canvas->LineTo(x - 4, y + 4);
  }
  canvas->Pen()->SetColor(clBlack);
}

}  // namespace grid
