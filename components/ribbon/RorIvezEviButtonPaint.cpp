// How toolbar buttons paint themselves in each state and size themselves.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviFaces.h"
#include "vcl/Forms.h"
#include "vcl/ActnList.h"
#include "vcl/ImgList.h"

namespace ribbon {

namespace {

// LineTo leaves out its end point, so a line from x to x + 5 covers five pixels, x to x + 4. The
// arrow shapes below count on this.
void PaintButtonLine(vcl::TCanvas* c, int x1, int y1, int x2, int y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

}  // namespace

// The cast gives null both when no quick access toolbar is set and when the object does not
// implement the host interface, so callers must test the result.
IQATButtonHost* TLumCustomToolBarButton::QATHost() const {
  return dynamic_cast<IQATButtonHost*>(quickAccessToolBar_);
}

// True only with a host present. Painting code relies on this and dereferences QATHost() without a
// test once glass is known to be true.
bool TLumCustomToolBarButton::GlassMode() const {
  IQATButtonHost* host = QATHost();
  return host && host->HostOnGlass();
}

// The toolbar comes first: a button with a toolbar gets that toolbar's styler even if it is null,
// and the quick access host is then not asked.
TCustomRorIvezEviStyler* TLumCustomToolBarButton::KnownStyler() const {
  if (rorIvezEvi_) return rorIvezEvi_->CurrentStyler();
  IQATButtonHost* host = QATHost();
  return host ? host->HostStyler() : nullptr;
}

// The styler's appearance is used only when the button follows its parent and a styler is known;
// otherwise it is the button's own. The result points into one of those objects, so it must not be
// freed, and writing to it may alter every button that shares the styler.
TButtonAppearance* TLumCustomToolBarButton::EffectiveAppearance() {
  TCustomRorIvezEviStyler* s = KnownStyler();
  return parentStyler_ && s ? s->ButtonAppearance() : &appearance_;
}

// Follows the same choice as the colours, with one extra step: a menu button under a menu styler
// takes the font of the menu's root item. Painting and AdjustSize both ask here, so the measured
// font is the drawn one.
vcl::TFont* TLumCustomToolBarButton::CaptionFont() {
  TCustomRorIvezEviStyler* s = KnownStyler();
  if (!parentStyler_ || !s) return Font();
  if (IsMenuButton() && s->CurrentMenuStyler()) return s->CurrentMenuStyler()->RootItem()->Font();
  return s->ButtonAppearance()->CaptionFont();
}

vcl::TImageList* TLumCustomToolBarButton::ToolBarImages() const {
  if (rorIvezEvi_) return rorIvezEvi_->Images();
  IQATButtonHost* host = QATHost();
  return host ? host->HostImages() : nullptr;
}

vcl::TImageList* TLumCustomToolBarButton::ToolBarDisabledImages() const {
  if (rorIvezEvi_) return rorIvezEvi_->DisabledImages();
  IQATButtonHost* host = QATHost();
  return host ? host->HostDisabledImages() : nullptr;
}

// An action with an action list overrides the button's own index, even with a negative one. With
// imageIndex_ 3 and an action index of -1 the result is null and no list image is drawn. The
// action's list replaces the toolbar's only if it has images. Index is written in every case, so
// it means something only when the result is not null.
vcl::TImageList* TLumCustomToolBarButton::ImageSource(int& Index) const {
  vcl::TImageList* list = ToolBarImages();
  Index = imageIndex_;
  if (auto* a = dynamic_cast<vcl::TCustomAction*>(Action()); a && a->ActionList()) {
    Index = a->ImageIndex();
    if (a->ActionList()->Images()) list = a->ActionList()->Images();
  }
  return Index >= 0 && list ? list : nullptr;
}

// Gives the strip at the right end, or at the bottom of a vertical button, where dropDownWidth_
// counts as a height. A client width of 60 with a strip of 12 gives 48 to 60. The strip is
// computed even when the button has no drop-down part, so callers check dropDownButton_ first.
vcl::TRect TLumCustomToolBarButton::DropDownRect() const {
  const vcl::TRect r = ClientRect();
  if (Horizontal()) return vcl::TRect{r.Right - dropDownWidth_, r.Top, r.Right, r.Bottom};
  return vcl::TRect{r.Left, r.Bottom - dropDownWidth_, r.Right, r.Bottom};
}

// The rest of the client area beside the strip: 0 to 48 in the same example, or the whole client
// area without a drop-down part.
vcl::TRect TLumCustomToolBarButton::MainRect() const {
  vcl::TRect r = ClientRect();
  if (!dropDownButton_) return r;
  if (Horizontal())
    r.Right -= dropDownWidth_;
  else
    r.Bottom -= dropDownWidth_;
  return r;
}

// Brings state_ in line with Enabled before drawing, because the drawing code tests both.
// Disabling also ends a drag in progress. On enabling, a grouped button that is down returns to
// tbsExclusive and any other goes to tbsUp.
void TLumCustomToolBarButton::Paint() {
  if (!Enabled()) {
    state_ = tbsDisabled;
    dragging_ = false;
  } else if (state_ == tbsDisabled) {
    state_ = down_ && groupIndex_ != 0 ? tbsExclusive : tbsUp;
  }
  DrawButton(Canvas());
}

// Paints in layers: fill, border, the outline of an open drop-down, the arrow, then image and
// caption on top. The caller has already chosen the colours for the state; a fill or border of
// clNone leaves that layer out. MenuArrowLeft matters only for a vertical button.
void TLumCustomToolBarButton::PaintFace(vcl::TCanvas* c, const TFaceColours& C, bool MenuArrowLeft) {
  const vcl::TRect client = ClientRect();
  const vcl::TRect dd = DropDownRect();
  const vcl::TRect main = MainRect();
  const bool glass = GlassMode();
  // On glass every stroke goes through one smoothed GDI+ surface.
  std::unique_ptr<controls::TGPGraphics> g;
  // g stays null off glass, so it may be used only inside the glass branches.
  if (glass) {
    g = std::make_unique<controls::TGPGraphics>(c);
    g->SetSmoothingMode(vcl::SmoothingModeAntiAlias);
  }
  if (C.Fill != vcl::clNone) {
    const bool horizontalBands = C.Direction == gdHorizontal;
    if (glass) {
      // With no second colour the first is used at both ends, which gives a flat fill through the
      // same call. The main fill's second colour decides this for the drop-down strip too.
      const bool twoColours = C.FillTo != vcl::clNone;
      if (dropDownButton_)
        FillGlowRect(g.get(), c, C.DropFill, twoColours ? C.DropFillTo : C.DropFill, dd, static_cast<int>(C.Direction));
      const vcl::TColor fillTo = twoColours ? C.FillTo : C.Fill;
      FillGlowRect(g.get(), c, C.Fill, fillTo, main, static_cast<int>(C.Direction));
    } else if (C.FillTo != vcl::clNone) {
      if (dropDownButton_) DrawStepGradient(c, C.DropFill, C.DropFillTo, 40, dd, horizontalBands);
      DrawStepGradient(c, C.Fill, C.FillTo, 40, main, horizontalBands);
    } else {
      c->Brush()->SetStyle(vcl::bsSolid);
      if (dropDownButton_) {
        // Rectangle draws its edge with the pen, so pen and brush get the same colour; otherwise
        // the edge would keep whatever colour the pen had last.
        c->Pen()->SetColor(C.DropFill);
        c->Brush()->SetColor(C.DropFill);
        c->Rectangle(dd);
      }
      c->Pen()->SetColor(C.Fill);
      c->Brush()->SetColor(C.Fill);
      c->Rectangle(main);
    }
  }
  if (C.Border != vcl::clNone) {
    if (glass) {
      if (dropDownButton_ && dropDownSplit_)
        DrawRectOutline(g.get(), c, C.Border, vcl::TRect{client.Left, client.Top, client.Right - 1, client.Bottom - 1});
      vcl::TRect frame{main.Left, main.Top, main.Right - 1, main.Bottom - 1};
      if (dropDownButton_ && !dropDownSplit_) frame = vcl::TRect{main.Left, main.Top, client.Right, main.Bottom};
      DrawRectOutline(g.get(), c, C.Border, frame);
    } else {
      // The clear brush keeps Rectangle from painting over the fill just drawn.
      c->Brush()->SetStyle(vcl::bsClear);
      c->Pen()->SetColor(C.Border);
      if (dropDownButton_ && dropDownSplit_) c->Rectangle(dd);
      vcl::TRect frame = main;
      // When the parts are not split, a horizontal button gets one frame that takes in the arrow
      // strip and has no dividing line.
      if (dropDownButton_ && !dropDownSplit_) frame.Right = client.Right;
      c->Rectangle(frame);
    }
  }
  // Runs up the left side, across the top and down the right side, leaving the bottom open while
  // the drop-down is shown.
  if (droppedDown_ && dropDownSplit_) {
    c->Pen()->SetColor(0x800000);
    c->MoveTo(main.Left, main.Bottom);
    c->LineTo(main.Left, client.Top);
    c->LineTo(client.Right - 1, client.Top);
    c->LineTo(client.Right - 1, main.Bottom);
  }
  // On the glass caption of a maximised form the dark frame shows through:
  // a resting button writes in white there.
  vcl::TColor text = C.Text, arrow = vcl::clBlack;
  // QATHost() needs no test here because glass implies a host. White applies only at rest: a hot,
  // pressed or checked button has a fill behind its text and keeps the colour of its state.
  if (glass && !QATHost()->HostBelowRibbon() && Enabled() && state_ == tbsUp && !hot_ &&
      !ComponentState().Contains(vcl::csDesigning)) {
    vcl::TCustomForm* form = vcl::GetParentForm(this);
    if (form && form->WindowState() == vcl::wsMaximized) text = arrow = vcl::clWhite;
  }
  if (dropDownButton_) {
    c->Pen()->SetColor(arrow);
    const int w = dd.Right - dd.Left, h = dd.Bottom - dd.Top;
    if (glass) {
      // The same point the canvas arrows use, pointing down.
      vcl::TPoint p{dd.Left + (w - 5) / 2, dd.Top + (h - 3) / 2 + 1};
      // For a vertical button the point shifts sideways as the arrow does: two pixels past the
      // centred position when it points right, one when it points left.
      if (!Horizontal()) p = position_ == daLeft && !MenuArrowLeft
                                 ? vcl::TPoint{dd.Left + (w - 3) / 2 + 2, dd.Top + (h - 5) / 2}
                                 : vcl::TPoint{dd.Left + (w - 3) / 2 + 1, dd.Top + (h - 5) / 2};
      DrawSmallDropArrow(g.get(), c, arrow, p);
    } else if (Horizontal()) {
      // Draws rows of five, three and one pixels, pointing down. In a strip 12 wide and 22 high, x
      // is 3 and y is 10 from its corner, so the rows lie at 10, 11 and 12.
      const int x = dd.Left + (w - 5) / 2, y = dd.Top + (h - 3) / 2 + 1;
      PaintButtonLine(c, x, y, x + 5, y);
      PaintButtonLine(c, x + 1, y + 1, x + 4, y + 1);
      PaintButtonLine(c, x + 2, y + 2, x + 3, y + 2);
    } else if (position_ == daLeft && !MenuArrowLeft) {
      // Columns of five, three and one pixels from left to right, so the tip points right. In a
      // strip 22 wide and 12 high they stand at 9, 10 and 11.
      const int x = dd.Left + (w - 3) / 2 + 2, y = dd.Top + (h - 5) / 2;
      PaintButtonLine(c, x - 2, y, x - 2, y + 5);
      PaintButtonLine(c, x - 1, y + 1, x - 1, y + 4);
      PaintButtonLine(c, x, y + 2, x, y + 3);
    } else {
      // The mirror image: the long column is at x and the tip at x - 2, so the arrow points left.
      const int x = dd.Left + (w - 3) / 2 + 1, y = dd.Top + (h - 5) / 2;
      PaintButtonLine(c, x, y, x, y + 5);
      PaintButtonLine(c, x - 1, y + 1, x - 1, y + 4);
      PaintButtonLine(c, x - 2, y + 2, x - 2, y + 3);
    }
  }
  // Releases the shared GDI+ surface before the image and caption, which draw on the canvas and
  // pass no surface to their helpers.
  g.reset();
  vcl::TBitmap* glyph = C.Glyph;
  // A state without a bitmap of its own falls back to the normal glyph, so a button needs just one
  // glyph to show an image in each state.
  if ((!glyph || glyph->Empty()) && !glyph_.Empty()) glyph = &glyph_;
  DrawGlyphAndCaption(c, main, glyph, text);
}

// Picks the colours and glyph by priority: disabled, pressed, checked, hot, resting. The order
// matters, since a disabled button may still be hot and a checked one under the mouse is drawn as
// pressed.
void TLumCustomToolBarButton::DrawButton(vcl::TCanvas* ACanvas) {
  TButtonAppearance* a = EffectiveAppearance();
  TFaceColours c;
  if (!Enabled() || state_ == tbsDisabled) {
    // The disabled caption colour comes from the button's own appearance, even when the styler
    // supplies the other states.
    c.Text = appearance_.CaptionTextColor();
    c.Glyph = &glyphDisabled_;
  } else if (state_ == tbsDown || (state_ == tbsExclusive && hot_) || mouseIsDown_) {
    // While the main part shows the pressed colours, the drop-down strip gets the hot ones, so the
    // two parts can be told apart. The checked state gives both parts the same colours.
    c = TFaceColours{a->ColorDown(),        a->ColorDownTo(),          a->ColorHot(), a->ColorHotTo(),
                     a->BorderDownColor(),  a->CaptionTextColorDown(), a->GradientDirectionDown(), &glyphDown_};
  } else if (state_ == tbsExclusive) {
    c = TFaceColours{a->ColorChecked(),       a->ColorCheckedTo(),          a->ColorChecked(),
                     a->ColorCheckedTo(),     a->BorderCheckedColor(),      a->CaptionTextColorChecked(),
                     a->GradientDirectionChecked(), &glyphChecked_};
  } else if (hot_) {
    c = TFaceColours{a->ColorHot(),       a->ColorHotTo(),          a->ColorHot(),             a->ColorHotTo(),
                     a->BorderHotColor(), a->CaptionTextColorHot(), a->GradientDirectionHot(), &glyphHot_};
  } else {
    // Sets just text and glyph; fill and border stay as a new TFaceColours has them.
    c.Text = a->CaptionTextColor();
    c.Glyph = &glyph_;
  }
  PaintFace(ACanvas, c, false);
}

// Menu version of the state choice. If the button follows its parent and the toolbar has both a
// menu and a menu styler, pressed, hot and resting colours come from the menu's root item, so that
// toolbar and menu match. Otherwise the pressed and hot colours come from the effective
// appearance. The tests run left to right and each pointer is checked before it is used.
void TRorIvezEviMenuButton::DrawButton(vcl::TCanvas* ACanvas) {
  TCustomRorIvezEviStyler* s = KnownStyler();
  controls::TRootItem* m = ParentStyler() && s && RorIvezEvi() && RorIvezEvi()->Menu() && s->CurrentMenuStyler()
                               ? s->CurrentMenuStyler()->RootItem()
                               : nullptr;
  TButtonAppearance* a = EffectiveAppearance();
  TButtonAppearance* own = Appearance();
  // The menu styler lists its directions the other way round.
  auto dir = [](controls::TGradientDirection d) {
    // Translates by name and not by a cast, which would swap the two directions.
    return d == controls::TGradientDirection::gdHorizontal ? gdHorizontal : gdVertical;
  };
  TFaceColours c;
  const TRorIvezEviButtonState st = State();
  if (!Enabled() || st == tbsDisabled) {
    c.Text = own->CaptionTextColor();
    c.Glyph = GlyphDisabled();
  } else if (st == tbsDown || st == tbsMenuDropped || MouseIsDown() || (st == tbsExclusive && Hot())) {
    if (m)
      c = TFaceColours{m->SelectedColor(),       m->SelectedColorTo(),   m->HoverColor(),
                       m->HoverColorTo(),        m->SelectedBorderColor(), m->SelectedTextColor(),
                       dir(m->SelectedGradientDirection()), GlyphDown()};
    else
      c = TFaceColours{a->ColorDown(),       a->ColorDownTo(),          a->ColorHot(), a->ColorHotTo(),
                       a->BorderDownColor(), a->CaptionTextColorDown(), a->GradientDirectionDown(), GlyphDown()};
  } else if (st == tbsExclusive) {
    // Checked colours are read from the button's own appearance, with or without a styler.
    c = TFaceColours{own->ColorChecked(),   own->ColorCheckedTo(),     own->ColorChecked(),
                     own->ColorCheckedTo(), own->BorderCheckedColor(), own->CaptionTextColorChecked(),
                     own->GradientDirectionChecked(), GlyphChecked()};
  } else if (Hot()) {
    if (m)
      c = TFaceColours{m->HoverColor(),       m->HoverColorTo(),     m->HoverColor(),
                       m->HoverColorTo(),     m->HoverBorderColor(), m->HoverTextColor(),
                       dir(m->HoverGradientDirection()), GlyphHot()};
    else
      c = TFaceColours{a->ColorHot(),       a->ColorHotTo(),          a->ColorHot(),             a->ColorHotTo(),
                       a->BorderHotColor(), a->CaptionTextColorHot(), a->GradientDirectionHot(), GlyphHot()};
  } else {
    c.Text = m ? m->Font()->Color() : own->CaptionTextColor();
    c.Glyph = Glyph();
  }
  // On a vertical menu button the arrow points left for each toolbar position. On a horizontal one
  // the flag is false and the arrow points down anyway.
  PaintFace(ACanvas, c, !Horizontal());
}

// Measures the caption, finds the image, places both by glyph position and orientation, corrects
// what does not fit, then draws image and caption. C is the main part without the drop-down strip,
// so centring ignores the arrow.
void TLumCustomToolBarButton::DrawGlyphAndCaption(vcl::TCanvas* c, const vcl::TRect& C, vcl::TBitmap* AGlyph,
                                                  vcl::TColor TextColor) {
  const int L = C.Left, T = C.Top, R = C.Right, B = C.Bottom;
  const int W = R - L, H = B - T, BH = Height();
  c->Font()->Assign(CaptionFont());
  const rtl::AnsiString caption = Caption();
  int tw = 0, th = BH;
  if (showCaption_) {
    vcl::TRect m{0, 0, 1000, 100};
    c->DrawText(caption, m, vcl::DT_CALCRECT | vcl::DT_SINGLELINE);
    tw = m.Right - m.Left;
    th = m.Bottom - m.Top;
  }
  // Spacing counts only when there is text; an image alone must sit in the exact centre. A 16 wide
  // image in a width of 40 then starts at 12.
  const int s = tw >= 1 && th >= 1 ? spacing_ : 0;

  // The image.
  int index = -1;
  vcl::TImageList* list = ImageSource(index);
  const bool disabled = !Enabled() || state_ == tbsDisabled;
  bool disabledList = false;
  // The image index is kept when the list is swapped, so the disabled list must hold its images in
  // the same order as the normal one.
  if (list && disabled && ToolBarImages() && ToolBarDisabledImages()) {
    list = ToolBarDisabledImages();
    disabledList = true;
  }
  vcl::TGraphic* picture = picture_.Graphic();
  // An image list wins over a glyph, and a glyph over a picture; only one of them is drawn.
  const bool useGlyph = !list && AGlyph && !AGlyph->Empty();
  const bool usePicture = !list && !useGlyph && picture && !picture->Empty();
  int iw = 0, ih = 0;
  if (list) {
    iw = list->Width();
    ih = list->Height();
  } else if (useGlyph) {
    iw = AGlyph->Width();
    ih = AGlyph->Height();
  } else if (usePicture) {
    iw = picture->Width();
    ih = picture->Height();
  }
  const bool hasImage = iw > 0;

  int x = 0, y = 0;
  vcl::TRect textRect = C;
  rtl::Cardinal format = vcl::DT_SINGLELINE | vcl::DT_VCENTER | vcl::DT_CENTER;
  // Start point for vertical text. The caption is turned a quarter clockwise, so the line grows
  // down from this point and its height extends to the left. With R and W at 24 and a text height
  // of 14, X is 20 and the text covers 6 to 20.
  vcl::TPoint origin{R + 1 - (W - th) / 2, T + (H - tw) / 2};
  const bool horizontal = Horizontal();
  if (hasImage) {
    if (horizontal) {
      switch (glyphPosition_) {
        case gpLeft:
          // Image, gap and text are centred as one block. With W 100, text 50, image 16 and gap 4,
          // x is 15, the text starts at 35 and ends at 85, leaving 15 free on both sides.
          x = (W - tw - iw - s) / 2;
          y = (BH - ih) / 2;
          textRect = vcl::TRect{x + iw + s, T, R, B};
          format = vcl::DT_SINGLELINE | vcl::DT_VCENTER | vcl::DT_LEFT;
          break;
        case gpTop:
          x = (W - iw) / 2;
          y = (BH - th - ih - s) / 2;
          textRect = vcl::TRect{L, y + ih + s, R, B};
          format = vcl::DT_SINGLELINE | vcl::DT_CENTER | vcl::DT_TOP;
          break;
        case gpRight:
          // The mirrored case: with the same numbers the text runs from 15 to 65 and the image
          // starts at 69.
          x = (W - iw) - (W - tw - iw - s) / 2;
          y = (BH - ih) / 2;
          textRect = vcl::TRect{(W - tw - iw - s) / 2, T, x - s, B};
          format = vcl::DT_SINGLELINE | vcl::DT_RIGHT | vcl::DT_VCENTER;
          break;
        case gpBottom:
          x = (W - iw) / 2;
          y = (BH - ih) - (BH - th - ih - s) / 2;
          textRect = vcl::TRect{L, y - s - th, R, y};
          format = vcl::DT_SINGLELINE | vcl::DT_CENTER | vcl::DT_VCENTER;
          break;
      }
    } else {
      switch (glyphPosition_) {
        case gpLeft:
          x = (W - iw) / 2;
          // On a vertical button the positions turn with the text: left puts the image above the
          // caption, right puts it below.
          y = (H - tw - ih - s) / 2;
          origin = {R - (W - th) / 2, y + ih + s};
          break;
        case gpTop:
          // Top becomes the right side here, since the tops of the turned letters face right;
          // gpBottom accordingly puts the image at the left.
          x = (W - iw) - (W - iw - s - th) / 2;
          y = (H - ih) / 2;
          origin = {(x - s) - (x - s - L - th) / 2, T};
          break;
        case gpRight:
          x = (W - iw) / 2;
          y = (H - ih) - (H - tw - ih - s) / 2;
          origin = {R - (W - th) / 2, T + (H - tw - ih - s) / 2};
          break;
        case gpBottom:
          x = (W - iw - s - th) / 2;
          y = (H - ih) / 2;
          origin = {R - (R - (x + s + iw) - th) / 2, T + (H - tw) / 2};
          break;
      }
    }
  }
  // Content longer than a fixed-size button: start it at 1 and end the
  // caption with an ellipsis.
  if (!autoSize_) {
    if (horizontal && x < 0) {
      // Moves the text by the same distance as the image, so the gap survives. With W 60, text 70,
      // image 16 and gap 4, x is -15 and the text starts at 5; afterwards they are 1 and 21.
      textRect.Left += std::abs(x) + 1;
      x = 1;
      format |= vcl::DT_END_ELLIPSIS;
    } else if (!horizontal && y < 0) {
      textRect.Top += std::abs(y) + 1;
      origin.Y += std::abs(y) + 1;
      y = 1;
      format |= vcl::DT_END_ELLIPSIS;
    }
  }
  // Catches text that still starts outside, such as a long caption with the image at the right,
  // where x itself is not negative. This applies to auto-sized buttons as well.
  if (horizontal && textRect.Left < 0) {
    textRect.Left = 1;
    format = vcl::DT_SINGLELINE | vcl::DT_CENTER | vcl::DT_VCENTER | vcl::DT_END_ELLIPSIS;
  }
  if (!horizontal && origin.Y < 0) origin.Y = 1;
  // Explicit positions replace the computed ones, so this must follow the corrections above. On a
  // vertical button only the image moves; the caption keeps its computed origin.
  if (drawPosition_.Enabled()) {
    x = drawPosition_.ImageX();
    y = drawPosition_.ImageY();
    if (horizontal) {
      textRect = vcl::TRect{drawPosition_.TextX(), drawPosition_.TextY(), Width(), Height()};
      format = vcl::DT_SINGLELINE | vcl::DT_END_ELLIPSIS;
    }
  }

  // The hover shadow, from the image source drawn now.
  const bool glass = GlassMode();
  if (!glass && mouseInControl_ && hot_ && shaded_ && Enabled() && state_ == tbsUp && !mouseIsDown_ && hasImage) {
    // The stored shadow remembers whether it was made from a list image; if the source has changed
    // kind since then, it is rebuilt before use.
    if (shadeFromList_ != (list != nullptr)) UpdateShade();
    if (!shade_.Empty()) c->Draw(x + 2, y + 2, &shade_);
  }
  if (glass) {
    if (list) {
      // The last argument asks for the normal look. It is false only for a disabled button without
      // a disabled list; images from that list are drawn as they are and not greyed a second time.
      DrawImageListImage(nullptr, c, {x, y}, list, index, !disabled || disabledList);
    } else if (useGlyph) {
      DrawGraphicImage(nullptr, c, {x, y}, AGlyph, true);
    } else if (usePicture) {
      vcl::TGraphic* g = disabled && pictureDisabled_.Graphic() && !pictureDisabled_.Graphic()->Empty()
                             ? pictureDisabled_.Graphic()
                             : picture;
      DrawGraphicImage(nullptr, c, {x, y}, g, true);
    }
  } else if (list) {
    list->Draw(c, x, y, index, !disabled || disabledList);
  } else if (useGlyph) {
    // In automatic mode the VCL takes the transparent colour from the bitmap's bottom left pixel.
    // Both settings are made on the glyph object itself and remain after painting.
    AGlyph->SetTransparentMode(vcl::tmAuto);
    AGlyph->SetTransparent(true);
    c->Draw(x, y, AGlyph);
  } else if (usePicture) {
    vcl::TGraphic* g = disabled && pictureDisabled_.Graphic() && !pictureDisabled_.Graphic()->Empty()
                           ? pictureDisabled_.Graphic()
                           : picture;
    g->SetTransparent(true);
    c->Draw(x, y, g);
  }

  if (caption.empty() || !showCaption_) return;
  c->Font()->SetColor(TextColor);
  c->Brush()->SetStyle(vcl::bsClear);
  if (horizontal) {
    if (glass && !QATHost()->HostBelowRibbon()) {
      vcl::TFont font;
      // Works on a copy, because the font from CaptionFont may belong to the styler and setting
      // its colour would affect other buttons.
      font.Assign(CaptionFont());
      font.SetColor(TextColor);
      vcl::TRect drawn{};
      DrawGPText(c, vcl::taLeftJustify, format, textRect, caption, rtl::WideString(), &font, !disabled, true,
                 controls::aaAntiAlias, (format & vcl::DT_END_ELLIPSIS) != 0, false, drawn);
      return;
    }
    if (state_ == tbsDisabled) {
      // Embossed disabled text: the highlight goes down first, one pixel right and below, and the
      // shadow colour is then drawn over it at the true position.
      vcl::TRect shifted{textRect.Left + 1, textRect.Top + 1, textRect.Right + 1, textRect.Bottom + 1};
      c->Font()->SetColor(vcl::clBtnHighlight);
      c->DrawText(caption, shifted, format);
      c->Font()->SetColor(vcl::clBtnShadow);
    }
    c->DrawText(caption, textRect, format);
    return;
  }
  // Orientation is in tenths of a degree, so -900 turns the text a quarter clockwise.
  c->Font()->SetOrientation(-900);
  if (state_ == tbsDisabled) {
    c->Font()->SetColor(vcl::clBtnHighlight);
    // TextOut would print the ampersand of a hotkey as a character, so it is removed first.
    c->TextOut(origin.X, origin.Y, vcl::StripHotkey(caption));
    c->Font()->SetColor(vcl::clBtnShadow);
    c->TextOut(origin.X - 1, origin.Y - 1, vcl::StripHotkey(caption));
  } else {
    DrawVerticalHotkeyText(c, caption, origin);
  }
  // Restores level text for whatever is drawn on this canvas next.
  c->Font()->SetOrientation(0);
}

// Works out a length l1 along the reading direction and a thickness t1 across it, then maps them
// to width and height, swapped for a vertical button. It does nothing without a parent or when
// autoSize_ is off.
void TLumCustomToolBarButton::AdjustSize() {
  if (!Parent() || !autoSize_) return;
  int iw = 0, ih = 0;
  int index = -1;
  if (vcl::TImageList* list = ImageSource(index)) {
    iw = list->Width();
    ih = list->Height();
  } else {
    // Takes the largest of the glyphs, so the button does not change size when its state changes.
    for (vcl::TBitmap* g : {&glyph_, &glyphHot_, &glyphDown_, &glyphChecked_, &glyphDisabled_})
      if (!g->Empty()) {
        iw = std::max(iw, g->Width());
        ih = std::max(ih, g->Height());
      }
    if (glyph_.Empty() && glyphHot_.Empty() && glyphDown_.Empty() && glyphChecked_.Empty() && picture_.Graphic() &&
        !picture_.Graphic()->Empty()) {
      iw = picture_.Width();
      ih = picture_.Height();
    }
  }
  const bool horizontal = Horizontal();
  // From here iw means the image's extent along the caption. A 16 by 24 image on a vertical button
  // adds 24 to the thickness only after this swap has been accounted for: iw is 24 and ih is 16.
  if (!horizontal) std::swap(iw, ih);
  vcl::TCanvas* c = MeasureCanvas();
  c->Font()->Assign(CaptionFont());
  IQATButtonHost* host = QATHost();
  int tw = 0;
  if (showCaption_ && !Caption().empty()) {
    // The same test as in painting, so text drawn by GDI+ is also measured by GDI+; canvas widths
    // can differ from it and the caption might not fit.
    if (host && host->HostOnGlass() && !host->HostBelowRibbon()) {
      vcl::TFont font;
      font.Assign(CaptionFont());
      vcl::TRect measured{};
      DrawGPText(c, vcl::taLeftJustify, vcl::DT_SINGLELINE, vcl::TRect{0, 0, 1000, 100}, Caption(), rtl::WideString(),
                 &font, Enabled(), false, controls::aaAntiAlias, false, false, measured);
      tw = measured.Width();
    } else {
      tw = c->TextWidth(Caption());
    }
  }
  // A fixed sample with an ascender and a descender, so buttons that share a font get the same
  // text height whatever their captions say.
  const int gh = c->TextHeight("gh");
  int l1 = 0, t1 = 0;
  if (glyphPosition_ == gpTop || glyphPosition_ == gpBottom) {
    l1 = std::max(tw, iw) + 2 * margin_;
    t1 = ih + gh + spacing_ + 2 * margin_;
  } else {
    // Spacing is added only between an image and a text. Image 16, gap 4 and text 50 give 70; with
    // a margin of 2 the length is 74, or 78 on a horizontal quick access toolbar.
    l1 = iw > 0 && tw > 0 ? iw + spacing_ + tw : (tw == 0 ? iw : tw);
    // A horizontal quick access toolbar gives its buttons twice the margin.
    l1 = std::max(0, l1) + (host && horizontal ? 4 : 2) * margin_;
    t1 = std::max(gh, ih) + 2 * margin_;
  }
  // Lengths under 16 become 15, while 16 and above stay. The drop-down strip is added afterwards,
  // so it never counts towards this minimum.
  if (l1 < 16) l1 = 15;
  if (dropDownButton_) l1 += dropDownWidth_;
  TLumCustomToolBar* bar = rorIvezEvi_;
  // Applies only without a toolbar, which takes precedence as it does for styler and images. Past
  // this block, a null bar means the button has neither.
  if (host && !bar) {
    // The quick access toolbar sizes its buttons to its inner height.
    t1 = std::max(t1, host->HostInnerRect().Height() - 1);
    if (horizontal)
      SetBounds(Left(), Top(), l1, t1);
    else
      SetBounds(Left(), Top(), t1, l1);
    return;
  }
  if (horizontal) {
    // The current height is kept unless the bar places its controls itself or floats; then t1,
    // raised to the room in the row or bar, is used.
    int height = Height();
    if (bar) {
      int room = bar->State() == tsFloating ? bar->RowHeight() - 4 : bar->Height() - 4;
      if (bar->State() != tsFloating && bar->ShowCaption()) room -= bar->CaptionHeight();
      t1 = std::max(t1, room);
      if (bar->AutoPositionControls() || bar->State() == tsFloating) height = t1;
    }
    SetBounds(Left(), Top(), l1, height);
  } else {
    int width = Width();
    if (bar) {
      int room = bar->State() == tsFloating ? bar->RowHeight() - 4 : bar->Width() - 4;
      if (bar->State() != tsFloating && bar->ShowCaption()) room -= bar->CaptionHeight();
      t1 = std::max(t1, room);
    }
    // Here a button without a toolbar also takes the computed thickness, whereas a horizontal one
    // keeps its height.
    if (!bar || bar->AutoPositionControls() || bar->State() == tsFloating) width = t1;
    SetBounds(Left(), Top(), width, l1);
  }
}

}  // namespace ribbon
