// Where a cell's graphic goes and how each kind is drawn: check boxes and
// radio buttons in the control look's styles, radio groups, buttons,
// progress bars, pies, range indicators, comments, shapes, ratings,
// bitmaps and images.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "grid/GridComponent.h"
#include "griddraw/GridDraw.h"
#include "rtl/Convert.h"
#include "vcl/Gdi.h"
#include "vcl/Graphics.h"
#include "vcl/ImgList.h"
#include "vcl/UxTheme.h"

namespace grid {

namespace {

// Some cell kinds keep a colour in the graphic's pointer slots (CellBitmap, CellIcon). The pointer
// value itself is the colour, so such a slot must not be dereferenced, and a null slot reads as
// colour 0, black.
TColor SlotColor(const void* slot) { return static_cast<TColor>(reinterpret_cast<uintptr_t>(slot)); }

// Leaves out ctRadioButton, so a caller that treats radio buttons the same way has to test for
// them as well.
bool IsCheckKind(TCellType t) {
  return t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox;
}

// The numbers of a cell's text, 0 when it holds none.
double CellNumber(TVadOdizadEzev* grid, Integer col, Integer row) {
  // Text that is not a number reaches this function as an exception from the model. It is stopped
  // here so that one odd cell cannot break off the painting of the grid.
  try {
    return grid->Model().FloatCells(col, row);
  } catch (const rtl::Exception&) {
    return 0;
  }
}

// A check box or radio button in the classic, flat, XP or RUZ look: the
// first two draw the frame control in the box, the other two take their
// bitmap (RUZ 1-4, XP 5-8: checked, unchecked, then the same disabled).
void DrawToggleInLook(TCanvas* canvas, TControlStyle style, TRect box, const TRect& bitmapRect,
                      Cardinal frameKind, const char* bitmapPrefix, bool checked, bool enabled) {
  // The box is used only on this path and bitmapRect only on the one below, so a caller has to
  // work out both.
  if (style == csClassic || style == csFlat) {
    Cardinal state = frameKind;
    if (checked) state |= vcl::DFCS_CHECKED;
    if (style == csFlat) state |= vcl::DFCS_FLAT;
    if (!enabled) state |= vcl::DFCS_INACTIVE;
    canvas->DrawFrameControl(box, vcl::DFC_BUTTON, state);
    return;
  }
  // Every style other than csWinXP counts from 1 here, so callers must pass only the four looks
  // named above. Glyph, theme and Melbrook looks are drawn by the callers themselves.
  const Integer first = style == csWinXP ? 5 : 1;
  // An unchecked, disabled XP box gives 5 + 1 + 2 = 8. With the prefix "VOECHK0" that names the
  // resource "VOECHK08"; the prefix already holds the leading zero, so the index has to stay a
  // single digit.
  const Integer index = first + (checked ? 0 : 1) + (enabled ? 0 : 2);
  DrawResourceBitmap(canvas, canvas->Brush()->Color(), bitmapRect, bitmapPrefix + std::to_string(index));
}

}  // namespace

// Works out size and alignment only; PaintCellGraphic turns them into a place in the cell. A cell
// without a graphic returns the default layout, whose Graphic the caller must test. CellBitmap is
// one untyped slot that holds a bitmap, an index list, captions or a colour depending on CellType,
// so each cast is valid only under its own case. DrawText is cleared for kinds that are shown
// instead of the cell's text.
TVadOdizadEzev::TCellGraphicLayout TVadOdizadEzev::GetCellGraphicLayout(Integer col, Integer row) {
  TCellGraphicLayout l;
  TCellControlHost& controls = CellControlState();
  TCellGraphic* g = controls.GetCellGraphic(col, row);
  if (g == nullptr) return l;
  l.Graphic = g;
  l.VAlign = g->CellVAlign;
  l.HAlign = g->CellHAlign;
  const Integer check = controlLook_->CheckSize();
  // Without an image list the extent is empty, so the image kinds need no null test of their own
  // below.
  auto imageSize = [&]() { return gridImages_ ? TExtent{gridImages_->Width(), gridImages_->Height()} : TExtent{}; };
  switch (g->CellType) {
    case ctBitmap:
      if (auto* b = static_cast<vcl::TBitmap*>(g->CellBitmap())) l.Size = {b->Width(), b->Height()};
      break;
    case ctImageList:
      l.Size = imageSize();
      break;
    case ctDataImage:
      l.Size = imageSize();
      l.DrawText = false;
      break;
    case ctCheckBox:
      l.Size = {check, check};
      break;
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
      l.Size = {check, check};
      l.DrawText = false;
      break;
    // These kinds set no size. PaintCellGraphic draws the radio group, the progress bars and the
    // range indicator over the cell's area and not in the aligned rectangle, and it has no drawing
    // of its own for ctRotated.
    case ctRotated:
    case ctRadio:
    case ctProgress:
    case ctRangeIndicator:
    case ctXPProgress:
      l.DrawText = false;
      break;
    // CellBoolean selects a row of images, otherwise they are stacked. Three images of 16 by 16
    // take 48 by 16 in a row and 16 by 48 in a stack; a missing list counts as no images.
    case ctImages: {
      const auto* list = static_cast<const TIntList*>(g->CellBitmap());
      const Integer n = list ? list->Count() : 0;
      const TExtent s = imageSize();
      l.Size = g->CellBoolean ? TExtent{n * s.Width, s.Height} : TExtent{s.Width, n * s.Height};
      break;
    }
    case ctButton:
    case ctBitButton: {
      // Width and height are packed into CellIndex, width in the low 16 bits and height in the
      // high ones: 0x00140050 is a button 80 wide and 20 high.
      const Cardinal s = static_cast<Cardinal>(g->CellIndex);
      l.Size = {static_cast<Integer>(s & 0xFFFF), static_cast<Integer>(s >> 16)};
      break;
    }
    case ctProgressPie:
      l.Size = {20, 20};
      break;
    case ctRadioButton:
      l.Size = {controlLook_->RadioSize() + 4, controlLook_->RadioSize() + 4};
      break;
    case ctShape:
      // A square taken from the row height alone, whatever the column width: a row of 22 pixels
      // gives a shape area of 18 by 18.
      l.Size = {RowHeights(row) - 4, RowHeights(row) - 4};
      break;
    case ctRating:
      // CellAngle holds the number of rating shapes here. Each takes 16 pixels and a gap of 2, so
      // five need 90 pixels; the 18 must match the step used when PaintCellGraphic draws them.
      l.Size = {g->CellAngle * 18, 16};
      l.DrawText = false;
      break;
    default:
      break;
  }
  return l;
}

// Settles the enabled state and the look first, then draws in the one that is left. The looks
// differ in where they put the box inside r, and the right-to-left code in PaintCellGraphic
// depends on those places, so a change here has to be repeated there.
void TVadOdizadEzev::PaintCheckGlyph(TCanvas* canvas, const TRect& r, bool checked, TControlStyle style, bool enabled) {
  // Changes the look only: whether the cell can be edited was decided by the caller and is not
  // touched.
  if (controlLook_->NoDisabledCheckRadioLook() || controlLook_->CheckAlwaysActive) enabled = true;
  // Has to come before the switch, so that the csTheme case runs only with an active theme.
  if (style == csTheme && !vcl::IsThemeActive()) style = csClassic;
  const Integer k = controlLook_->CheckSize();
  switch (style) {
    case csClassic:
    case csFlat:
    case csWinXP:
    case csRUZ: {
      // Centres the frame control's box: in a rectangle 20 wide a box of 14 starts 3 pixels in.
      // The bitmap looks get the whole of r instead.
      const Integer left = r.Left + (r.Width() - k) / 2, top = r.Top + (r.Height() - k) / 2;
      DrawToggleInLook(canvas, style, {left, top, left + k, top + k}, r, vcl::DFCS_BUTTONCHECK, "VOECHK0", checked,
                       enabled);
      break;
    }
    case csMelbrook: {
      canvas->Brush()->SetColor(enabled ? clBtnFace : vcl::clBtnShadow);
      canvas->Pen()->SetColor(clBtnFace);
      canvas->Rectangle(r);
      canvas->Pen()->SetColor(vcl::clBtnHighlight);
      // One pen path runs up the left edge and along the top in the highlight colour, then down
      // the right edge and back along the bottom in the shadow colour. It relies on the pen
      // position left by the line before, so the order of these calls matters. The -1 is there
      // because Right and Bottom lie just outside the rectangle.
      canvas->MoveTo(r.Left, r.Bottom - 1);
      canvas->LineTo(r.Left, r.Top);
      canvas->LineTo(r.Right - 1, r.Top);
      canvas->Pen()->SetColor(vcl::clBtnShadow);
      canvas->LineTo(r.Right - 1, r.Bottom - 1);
      canvas->LineTo(r.Left, r.Bottom - 1);
      if (checked) {
        canvas->Pen()->SetColor(enabled ? controlLook_->Color() : clGray);
        canvas->Pen()->SetWidth(2);
        canvas->MoveTo(r.Left + 2, r.Top + k / 2);
        canvas->LineTo(r.Left + 2, r.Bottom - 1);
        canvas->LineTo(r.Right - 2, r.Top + 3);
        // The canvas is shared with the rest of the painting, so the wide pen of the check mark
        // must not stay behind.
        canvas->Pen()->SetWidth(1);
      }
      break;
    }
    case csGlyph: {
      vcl::TBitmap* glyph = checked ? controlLook_->CheckedGlyph() : controlLook_->UnCheckedGlyph();
      // A look without a glyph for this state draws nothing; there is no fallback to another
      // style.
      if (glyph != nullptr && !glyph->Empty()) DrawTransparentBitmap(canvas, glyph, canvas->Brush()->Color(), r);
      break;
    }
    case csTheme: {
      const Integer state = checked ? (enabled ? 5 : 8) : (enabled ? 1 : 4);
      // The themed box sits at the top left of r and is not centred like the classic one. The
      // mirroring in PaintCellGraphic counts on this when it takes the box to start at d.Left and
      // to be CheckSize wide.
      canvas->DrawThemePart("button", 3, state, {r.Left, r.Top, r.Left + k, r.Top + k}, nullptr);
      break;
    }
  }
}

// Draws count radio buttons with their captions, side by side or one below the other. It serves
// both the ctRadio group and the single ctRadioButton, which passes no captions and a count of 1.
// Captions that are missing from the list count as empty.
void TVadOdizadEzev::PaintRadioGroup(TCanvas* canvas, const TRect& r, bool reverse, Integer scale, TControlStyle style,
                                     Integer row, Integer col, bool selected, const rtl::TStrings* captions,
                                     bool disabled, bool horizontal, Integer checkedIndex, Integer count) {
  if (controlLook_->NoDisabledCheckRadioLook() || controlLook_->RadioAlwaysActive) disabled = false;
  if (style == csTheme && !vcl::IsThemeActive()) style = csClassic;
  const TColor keptFont = canvas->Font()->Color();
  // The font colour is changed for the captions only and put back at the end from keptFont.
  if (selected && selectionTextColor_ != clNone) canvas->Font()->SetColor(selectionTextColor_);
  canvas->Brush()->SetStyle(vcl::bsClear);
  const AnsiString shown = Model().GetDisplayCell(col, row);
  const Integer textHeight = canvas->TextHeight("gh");
  const bool classic = style == csClassic || style == csFlat;
  const bool bitmaps = style == csWinXP || style == csRUZ || style == csGlyph;
  // Scale affects only the classic and flat looks; the others are fixed at 16 pixels. With a
  // RadioSize of 10 and a scale of 2, classic gives 20 and flat 22.
  const Integer radio = classic ? controlLook_->RadioSize() * scale + (style == csFlat ? 2 : 0) : 16;
  // The distance between stacked buttons. With text 13 pixels high it is 13 in the classic looks
  // but 16 in the others, whose 16 pixel buttons would overlap otherwise.
  const Integer step = classic ? textHeight : std::max<Integer>(16, textHeight);
  Integer before = 0;  // the widths of the captions before
  for (Integer i = 1; i <= count; ++i) {
    const AnsiString caption = captions != nullptr && i - 1 < captions->Count() ? captions->Get(i - 1) : AnsiString();
    // With checkedIndex -1 the button whose caption equals the cell's displayed text is checked,
    // so equal captions are checked together. Any other value is a zero-based index set against
    // the one-based i: 0 checks the first button, and an index of count or more checks none.
    const bool checked = checkedIndex == -1 ? caption == shown : checkedIndex + 1 == i;
    Integer x, y, tx, ty;
    if (horizontal) {
      // Each button starts after all earlier buttons and captions. Outside the classic looks, the
      // second button after a caption 30 pixels wide starts at 16 * 2 - 14 + 30 = 48 from the
      // left.
      x = classic ? r.Left + 2 + (i - 1) * controlLook_->RadioSize() + before : r.Left + 16 * i - 14 + before;
      y = r.Top + (r.Height() - radio) / 2;
      tx = classic ? x + scale * controlLook_->RadioSize() : x + 16;
      ty = r.Top + (r.Height() - textHeight) / 2 - 2 + (bitmaps ? 1 : 0);
    } else {
      // In reverse the buttons run upwards from r.Top: with a step of 16 the third one lies 32
      // pixels above the first, so the caller has to pass the bottom row's place. PaintCellGraphic
      // always passes false.
      const Integer offset = (i - 1) * step * (reverse ? -1 : 1);
      // A button without a caption is centred in the width; one with a caption keeps to the left
      // to leave room for it.
      if (caption.empty()) {
        x = r.Left + (r.Width() - radio) / 2;
      } else {
        x = r.Left + 2;
      }
      y = r.Top + offset + 2;
      tx = classic ? r.Left + 2 + scale * (controlLook_->RadioSize() + 4) : (bitmaps ? r.Left + 18 : r.Left + 20);
      ty = r.Top + offset + (bitmaps ? 1 : 0);
    }
    const bool enabled = !disabled;
    switch (style) {
      case csClassic:
      case csFlat:
      case csWinXP:
      case csRUZ:
        DrawToggleInLook(canvas, style, {x, y, x + radio, y + radio}, {x, y, x + 16, y + 16}, vcl::DFCS_BUTTONRADIO,
                         "VOERAD0", checked, enabled);
        break;
      case csGlyph: {
        vcl::TBitmap* glyph = checked ? controlLook_->RadioOnGlyph() : controlLook_->RadioOffGlyph();
        if (glyph != nullptr && !glyph->Empty())
          DrawTransparentBitmap(canvas, glyph, canvas->Brush()->Color(), {x, y, x + 16, y + 16});
        break;
      }
      case csMelbrook: {
        // A diamond around the point (x + 8, y + 8) with its corners 6 pixels away; the mark of a
        // checked button uses the same centre with corners at 2 pixels.
        const std::vector<vcl::TPoint> diamond{{x + 2, y + 8}, {x + 8, y + 2}, {x + 14, y + 8}, {x + 8, y + 14}};
        canvas->Brush()->SetStyle(vcl::bsSolid);
        canvas->Brush()->SetColor(clBtnFace);
        canvas->Pen()->SetColor(checked ? clGray : clWhite);
        canvas->Polygon(diamond);
        // The two lower edges are drawn again in the opposite colour. A checked button is thus
        // grey above and white below and looks sunken, an unchecked one the other way round and
        // raised.
        canvas->Pen()->SetColor(checked ? clWhite : clGray);
        canvas->MoveTo(x + 14, y + 8);
        canvas->LineTo(x + 8, y + 14);
        canvas->LineTo(x + 2, y + 8);
        if (checked) {
          canvas->Brush()->SetColor(controlLook_->Color());
          canvas->Pen()->SetColor(controlLook_->Color());
          canvas->Polygon({{x + 6, y + 8}, {x + 8, y + 6}, {x + 10, y + 8}, {x + 8, y + 10}});
        }
        canvas->Brush()->SetStyle(vcl::bsClear);
        break;
      }
      case csTheme: {
        const Integer state = checked ? (enabled ? 5 : 8) : (enabled ? 1 : 4);
        canvas->DrawThemePart("button", 2, state, {x, y, x + 16, y + 16}, nullptr);
        break;
      }
    }
    if (!caption.empty()) {
      canvas->Brush()->SetStyle(vcl::bsClear);
      canvas->TextOut(tx, ty, caption);
    }
    // Added after the drawing, so a button is moved only by the captions ahead of it. The stacked
    // layout does not use the sum.
    before += canvas->TextWidth(caption);
  }
  // The loop leaves the brush clear for the captions; later drawing on this canvas expects it to
  // fill again.
  canvas->Brush()->SetStyle(vcl::bsSolid);
  canvas->Font()->SetColor(keptFont);
}

// Works in three steps: GetCellGraphicLayout gives the size, the alignments turn it into the
// rectangle d inside the cell, and the switch on the type draws there or over the larger r.
// textWidth is the width of the cell's text, 0 for none, and matters only for graphics placed next
// to the text. Buttons are also written to: their place is stored for the clicks.
void TVadOdizadEzev::PaintCellGraphic(TCanvas* canvas, const TRect& cell, Integer col, Integer row,
                                      TGridDrawState state, Integer textWidth) {
  const TCellGraphicLayout l = GetCellGraphicLayout(col, row);
  TCellGraphic* g = l.Graphic;
  if (g == nullptr) return;
  const TCellType type = g->CellType;
  // A node gets the full cell and handles its own placement, so it leaves before any alignment is
  // worked out.
  if (type == ctNode) {
    PaintNodeGlyph(canvas, cell, row, state);
    return;
  }
  TRect r = cell;
  if (type != ctNode && type != ctProgress && type != ctRangeIndicator && type != ctXPProgress)
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  const Integer w = l.Size.Width, h = l.Size.Height;
  // Two pixels of margin on each side of the text: a width of 40 counts as 44. Without text no
  // margin is added, so the graphic can use the whole width.
  Integer t = textWidth > 0 ? textWidth + 2 + 2 : 0;
  TAlignment textAlign = taLeftJustify;
  TVAlignment textVAlign = vtaTop;
  ResolveCellAlignment(col, row, textAlign, textVAlign);
  const Integer rw = r.Width(), rh = r.Height();

  // Starting from the full rectangle is what makes haFull and vaFull work: their cases change
  // nothing and d keeps the cell's extent.
  TRect d = r;
  switch (g->CellHAlign) {
    case haLeft:
      d.Left = r.Left + 1;
      break;
    case haRight:
      // Both edges are set here, which is why haRight is left out of the width calculation after
      // the switch.
      d.Right = r.Right - 1;
      d.Left = r.Right - w - 1;
      break;
    case haCenter:
      d.Left = w < rw ? r.Left + (rw - w) / 2 : r.Left + 1;
      break;
    // Graphic and text are aligned as one block. With rw 100, t 44 and w 16, centred text puts the
    // graphic at (100 - 44 - 16) / 2 = 20 and the text after it; haAfterText puts it at 44 + 20 =
    // 64.
    case haBeforeText:
      d.Left = textAlign == taLeftJustify   ? r.Left + 1
               : textAlign == taRightJustify ? r.Right - t - w
                                             : r.Left + (rw - t - w) / 2;
      break;
    case haAfterText:
      d.Left = textAlign == taLeftJustify   ? r.Left + t
               : textAlign == taRightJustify ? r.Right - w - 1
                                             : r.Left + t + (rw - t - w) / 2;
      break;
    case haFull:
      break;
  }
  // A graphic too wide for its place would start outside the cell. It is pulled back to the left
  // edge, so its beginning stays visible and the rest is lost on the right.
  if (g->CellHAlign != haFull && d.Left < r.Left) d.Left = r.Left + 1;
  if (g->CellHAlign != haRight && g->CellHAlign != haFull) d.Right = d.Left + w;
  TCellVAlign va = g->CellVAlign;
  // Check boxes and radio buttons follow a vertical text alignment the
  // owner set for the cell.
  if ((IsCheckKind(type) || type == ctRadioButton) && textVAlign != vAlignment_)
    va = textVAlign == vtaTop ? vaTop : textVAlign == vtaCenter ? vaCenter : vaBottom;
  switch (va) {
    case vaBottom:
      d.Bottom = r.Bottom - 1;
      d.Top = r.Bottom - h - 1;
      break;
    case vaCenter:
      d.Top = h < rh ? r.Top + (rh - h) / 2 : r.Top + 1;
      break;
    case vaUnderText:
      d.Top = r.Bottom - h;
      d.Bottom = r.Bottom;
      break;
    case vaFull:
      break;
    default:
      d.Top = r.Top + 1;
      break;
  }
  // The bottom cases have set both edges already and vaFull keeps the cell's height; every other
  // case set only Top.
  if (va != vaBottom && va != vaUnderText && va != vaFull) d.Bottom = d.Top + h;

  const bool selected = state.Contains(vcl::gdSelected) && ShowSelection();
  // Starts as true and is passed to CheckCanEdit to be changed. Check boxes, radio buttons and
  // buttons use it to draw a cell that cannot be edited as disabled.
  bool editable = true;
  CheckCanEdit(col, row, editable);

  switch (type) {
    case ctBitmap: {
      auto* bitmap = static_cast<vcl::TBitmap*>(g->CellBitmap());
      if (bitmap == nullptr) break;
      // The transparent pixels have to match what lies behind them, which in a selected cell is
      // the selection colour and not the brush's.
      if (g->CellTransparent)
        DrawTransparentBitmap(canvas, bitmap, selected ? selectionColor_ : canvas->Brush()->Color(), d);
      else
        canvas->Draw(d.Left, d.Top, bitmap);
      break;
    }
    case ctImageList:
      if (gridImages_ != nullptr && g->CellIndex >= 0 && g->CellIndex < gridImages_->Count())
        gridImages_->Draw(canvas, d.Left, d.Top, g->CellIndex, true);
      break;
    case ctDataImage: {
      // CellIndex is the base and the cell's number is added to it: a base of 10 and a cell
      // holding 3 show image 13. When the text is no number, the exception leaves index at the
      // base.
      Integer index = g->CellIndex;
      try {
        index += Model().IntegerCells(col, row);
      } catch (const rtl::Exception&) {
      }
      if (gridImages_ != nullptr && index >= 0 && index < gridImages_->Count())
        gridImages_->Draw(canvas, d.Left, d.Top, index, true);
      break;
    }
    case ctImages: {
      const auto* list = static_cast<const TIntList*>(g->CellBitmap());
      if (list == nullptr || gridImages_ == nullptr) break;
      Integer x = d.Left, y = d.Top;
      for (Integer index : list->Values()) {
        // An index outside the list draws nothing but still takes its place, so the other images
        // stay where the layout's size expects them.
        if (index >= 0 && index < gridImages_->Count()) gridImages_->Draw(canvas, x, y, index, true);
        if (g->CellBoolean)
          x += gridImages_->Width();
        else
          y += gridImages_->Height();
      }
      break;
    }
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctRadioButton: {
      // These two kinds stand beside the cell's own text, so the text width counts; the data,
      // virtual and row boxes replace the text and are aligned alone. The horizontal place comes
      // from the text alignment here and replaces the one worked out from CellHAlign.
      const bool own = type == ctCheckBox || type == ctRadioButton;
      Integer left;
      switch (textAlign) {
        case taRightJustify:
          left = own ? r.Right - t - w - 1 : r.Right - w - 1;
          break;
        case taCenter:
          // Puts the box directly left of the centred text: with rw 100, t 44 and w 14 it starts
          // at 28 - 14 = 14. Without text the box itself is centred, at 43.
          left = own && t >= 1 ? r.Left + std::max<Integer>(0, rw - t) / 2 - w : r.Left + std::max<Integer>(0, rw - w) / 2;
          break;
        default:
          left = r.Left + 1;
          break;
      }
      d.Left = std::max(left, r.Left + 1);
      d.Right = d.Left + w;
      // Right to left the box drawn is the mirror image of its left-to-right
      // self, which is its mirror inside the cell: the place is worked out
      // for the box as each look draws it in the rectangle.
      if (UseRightToLeftAlignment()) {
        TControlStyle look = controlLook_->ControlStyle();
        if (look == csTheme && !vcl::IsThemeActive()) look = csClassic;
        const Integer k = controlLook_->CheckSize();
        // The part of d that is really painted, which differs by look. Mirroring d itself would
        // put a box narrower than d off by the unused pixels.
        Integer boxLeft = d.Left, boxWidth = d.Width();
        if (type == ctRadioButton || look == csMelbrook) {
          boxWidth = d.Width();
        } else if (look == csClassic || look == csFlat) {
          // The class library's frame control draws a square of at most
          // 13 pixels at the left of the k box.
          boxLeft = d.Left + (d.Width() - k) / 2;
          boxWidth = std::min<Integer>(k, 13);
        } else if (look == csWinXP || look == csRUZ) {
          boxWidth = ResourceBitmapWidth(look == csWinXP ? "VOECHK05" : "VOECHK01");
        } else if (look == csGlyph) {
          const vcl::TBitmap* glyph = controlLook_->CheckedGlyph();
          boxWidth = glyph != nullptr && !glyph->Empty() ? glyph->Width() : d.Width();
        } else {
          boxWidth = k;
        }
        // Keeps the distance to the opposite edge: in a cell from 0 to 100, a box at 2 with a
        // width of 14 moves to 84 and ends 2 pixels before the right edge.
        const Integer mirroredLeft = cell.Left + cell.Right - boxLeft - boxWidth;
        // PaintCheckGlyph centres a box of k pixels in these looks. A rectangle exactly k wide
        // makes that offset 0, so the box lands on mirroredLeft.
        if (type != ctRadioButton && (look == csClassic || look == csFlat)) {
          d.Left = mirroredLeft;
          d.Right = mirroredLeft + k;
        } else {
          d.Right = mirroredLeft + d.Width();
          d.Left = mirroredLeft;
        }
      }
      // Drawn as a group of one without captions. Index 0 checks the only button, while index 1
      // points past it and leaves it unchecked.
      if (type == ctRadioButton) {
        d.Left += 2;
        d.Right = d.Left + controlLook_->RadioSize();
        d.Bottom = d.Top + controlLook_->RadioSize();
        PaintRadioGroup(canvas, d, false, 1, controlLook_->ControlStyle(), row, col, selected, nullptr, !editable,
                        true, g->CellBoolean ? 0 : 1, 1);
        break;
      }
      bool checked = g->CellBoolean;
      // The state of these two kinds is the cell's text and not CellBoolean: only text equal to
      // the value from GetCheckTrue is checked, and anything else shows as unchecked.
      if (type == ctDataCheckBox || type == ctVirtCheckBox) {
        AnsiString checkTrue;
        GetCheckTrue(col, row, checkTrue);
        checked = Model().GetDisplayCell(col, row) == checkTrue;
      }
      PaintCheckGlyph(canvas, d, checked, controlLook_->ControlStyle(), editable);
      break;
    }
    case ctRadio: {
      // For a radio group CellBitmap holds the captions, CellBoolean the horizontal layout and
      // CellIndex the checked button, with -1 for a match by text. Without captions the count is 0
      // and nothing is drawn.
      const auto* captions = static_cast<const rtl::TStrings*>(g->CellBitmap());
      PaintRadioGroup(canvas, r, false, 1, controlLook_->ControlStyle(), row, col, state.Contains(vcl::gdSelected),
                      captions, !editable, g->CellBoolean, g->CellIndex, captions ? captions->Count() : 0);
      break;
    }
    case ctProgress: {
      const double value = CellNumber(this, col, row);
      const bool themed = (controlLook_->ControlStyle() == csWinXP || controlLook_->ControlStyle() == csTheme) &&
                          vcl::IsThemeActive() && controlLook_->ProgressXP();
      if (themed) {
        TRect bar{r.Left + controlLook_->ProgressMarginX(), r.Top + controlLook_->ProgressMarginY(),
                  r.Right - controlLook_->ProgressMarginX(), r.Bottom - controlLook_->ProgressMarginY()};
        canvas->DrawThemePart("Progress", 1, 1, bar, nullptr);
        bar = {bar.Left + 2, bar.Top + 2, bar.Right - 2, bar.Bottom - 2};
        // Clamped so that the filled part stays inside the frame: in a bar 200 pixels wide 25
        // fills 50 pixels and 250 fills all 200. At 0 the filled part is left out.
        const double v = std::clamp(value, 0.0, 100.0);
        bar.Right = bar.Left + static_cast<Integer>(rtl::Round(v * bar.Width() / 100));
        if (bar.Right > bar.Left) canvas->DrawThemePart("Progress", 3, 1, bar, nullptr);
        break;
      }
      const TRect bar{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
      const TColor color = SlotColor(g->CellBitmap());
      const TColor colorTo = SlotColor(g->CellIcon());
      TColor text = static_cast<TColor>(g->CellIndex), textTo = static_cast<TColor>(g->CellAngle);
      // CellBoolean says that the graphic brings its own text colours. Otherwise each is the
      // inverse of the bar colour it stands on, so 0x0000FF gets text in 0xFFFF00.
      if (!g->CellBoolean) {
        text = color ^ 0xFFFFFF;
        textTo = colorTo ^ 0xFFFFFF;
      }
      DrawProgressBar(canvas, bar, color, text, colorTo, textTo, value, controlLook_->ProgressMarginX(),
                      controlLook_->ProgressMarginY(), g->CellErrFrom, g->CellErrLen, g->CellText,
                      controlLook_->ProgressBorderColor, false);
      break;
    }
    case ctXPProgress: {
      TRect bar{r.Left + controlLook_->ProgressMarginX(), r.Top + controlLook_->ProgressMarginY(),
                r.Right - controlLook_->ProgressMarginX() - 1, r.Bottom - controlLook_->ProgressMarginY() - 1};
      Integer value = 0;
      try {
        value = Model().IntegerCells(col, row);
      } catch (const rtl::Exception&) {
      }
      // For this kind CellErrFrom and CellErrLen are the ends of the value range, unlike in
      // ctProgress. From 50 to 150, a cell holding 75 shows 25 %.
      const Integer range = g->CellErrLen - g->CellErrFrom;
      // A range of no width draws 0 %.
      const Integer percent =
          range == 0 ? 0 : static_cast<Integer>(rtl::Round(std::abs(value - g->CellErrFrom) * 100.0 / range));
      const TGridProgressAppearance& a = *progressAppearance_;
      TProgressAppearance p;
      p.Level0Color = a.Level0Color;
      p.Level0ColorTo = a.Level0ColorTo;
      p.Level1Color = a.Level1Color;
      p.Level1ColorTo = a.Level1ColorTo;
      p.Level2Color = a.Level2Color;
      p.Level2ColorTo = a.Level2ColorTo;
      p.Level3Color = a.Level3Color;
      p.Level3ColorTo = a.Level3ColorTo;
      p.Level1Perc = a.Level1Perc;
      p.Level2Perc = a.Level2Perc;
      p.ShowBorder = a.ShowBorder;
      p.BorderColor = a.BorderColor;
      p.Stacked = a.Stacked;
      p.ShowPercentage = a.ShowPercentage;
      p.CompletionSmooth = a.CompletionSmooth;
      p.ShowGradient = a.ShowGradient;
      p.Steps = a.Steps;
      p.TextColor = a.CompleteFontColor;
      // With clNone as the unfilled colour the bar takes the grid's own colour, so that part
      // blends into the background.
      p.BackgroundColor = a.UnCompleteColor == clNone ? Color() : a.UnCompleteColor;
      p.FontName = Font()->Name();
      p.FontSize = Font()->Size();
      DrawXPProgress(canvas, bar, percent, p);
      break;
    }
    case ctProgressPie:
      DrawProgressPie(canvas, {d.Left, d.Top, d.Left + 20, d.Top + 20}, SlotColor(g->CellBitmap()), g->CellAngle,
                      false);
      break;
    case ctRangeIndicator: {
      const TRect bar{r.Left + controlLook_->ProgressMarginX(), r.Top + controlLook_->ProgressMarginY(),
                      r.Right - controlLook_->ProgressMarginX(), r.Bottom - controlLook_->ProgressMarginY()};
      Integer value = 0;
      try {
        value = Model().IntegerCells(col, row);
      } catch (const rtl::Exception&) {
      }
      DrawRangeIndicator(canvas, bar, value, g->CellIndex, g->CellBoolean, SlotColor(g->CellIcon()),
                         SlotColor(g->CellBitmap()));
      break;
    }
    case ctComment:
      // A look without a comment colour turns the markers off altogether, even for cells that
      // carry a colour of their own.
      if (controlLook_->CommentColor() != clNone) {
        const TColor c = static_cast<TColor>(g->CellAngle) != clNone && g->CellAngle != 0
                             ? static_cast<TColor>(g->CellIndex)
                             : controlLook_->CommentColor();
        canvas->Pen()->SetColor(c);
        canvas->Brush()->SetColor(c);
        canvas->Polygon({{r.Right - 6, r.Top - 1}, {r.Right - 1, r.Top - 1}, {r.Right - 1, r.Top + 4}});
        canvas->Brush()->SetColor(Color());
      }
      break;
    case ctButton:
    case ctBitButton: {
      // The offset in the cell, for the clicks.
      const vcl::TRect c = CellRect(DisplColIndex(col), row);
      // The offset is packed as top * 65536 + left: 3 down and 5 across gives 196613. It is stored
      // on every paint, so it follows changes of size and alignment. CellRect takes the displayed
      // column, hence the conversion from col.
      g->CellValue = static_cast<double>((d.Top - c.Top) * 65536 + (d.Left - c.Left));
      bool enabled = controlLook_->NoDisabledButtonLook() || editable;
      // CellBoolean is the pressed state of a button. Under a theme a disabled button never looks
      // pressed.
      const bool pressed = g->CellBoolean && enabled;
      if (vcl::IsThemeActive()) {
        canvas->DrawThemePart("button", 1, pressed ? 3 : (enabled ? 1 : 4), d, nullptr);
      } else {
        TRect frame = d;
        Cardinal s = vcl::DFCS_BUTTONPUSH;
        if (controlLook_->FlatButton()) s |= vcl::DFCS_FLAT;
        if (g->CellBoolean) s |= vcl::DFCS_PUSHED;
        canvas->DrawFrameControl(frame, vcl::DFC_BUTTON, s);
      }
      // Caption and bitmap move one pixel right and down while the button is pressed, so they
      // follow the frame.
      const Integer inset = g->CellBoolean ? 3 : 2;
      TRect text{d.Left + inset + 1, d.Top + inset, d.Right - inset, d.Bottom - inset};
      if (type == ctBitButton) {
        if (auto* bitmap = static_cast<vcl::TBitmap*>(g->CellBitmap())) {
          DrawTransparentBitmap(canvas, bitmap, clBtnFace, {text.Left + 1, text.Top + 1, text.Right, text.Bottom});
          // The caption is centred in what the bitmap leaves free: a bitmap 16 wide moves its left
          // edge by 18.
          text.Left += bitmap->Width() + 2;
        }
      }
      canvas->Brush()->SetStyle(vcl::bsClear);
      Cardinal format = vcl::DT_CENTER | vcl::DT_END_ELLIPSIS;
      // Vertical centring in DrawText works only for a single line, so a caption with a line break
      // is wrapped from the top instead.
      if (g->CellText.find('\r') == std::string::npos)
        format |= vcl::DT_SINGLELINE | vcl::DT_VCENTER;
      else
        format |= vcl::DT_WORDBREAK;
      canvas->DrawText(g->CellText, text, format);
      canvas->Brush()->SetStyle(vcl::bsSolid);
      break;
    }
    case ctShape:
      DrawCellShape(canvas, d.Left, d.Top, d.Width() - 1, d.Height() - 1, static_cast<Byte>(g->CellAngle),
                    SlotColor(g->CellBitmap()), static_cast<TColor>(g->CellIndex));
      break;
    case ctRating: {
      // Rounds to the nearest half: 3.3 becomes 6.6, then 7, then 3.5. A cell without a number
      // counts as 0 and shows every shape in the off colour.
      const double value = std::nearbyint(CellNumber(this, col, row) * 2) / 2;
      const TColor on = static_cast<TColor>(g->CellIndex);
      const TColor off = SlotColor(g->CellBitmap());
      for (Integer i = 1; i <= g->CellAngle; ++i) {
        const Integer x = d.Left + (i - 1) * 18;
        const TColor c = i <= value ? on : off;
        DrawCellShape(canvas, x, d.Top, 16, 16, 13, c, c);
        // A half is drawn over the shape just painted in the off colour, so it has to come second.
        // At 3.5 only i = 4 passes, as 3 < 3.5 < 4; a whole value passes for none.
        if (i - 1 < value && value < i) DrawCellShape(canvas, x, d.Top, 16, 16, 18, on, on);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace grid
