// How a toolbar paints itself: caption band, background, 3-D edge, drag
// grip, right handle and border, in its styler's colours.
#include <algorithm>
#include <vector>

#include "controls/LumMenus.h"
#include "ribbon/RorIvezEviDockPanel.h"
#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviPopups.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "vcl/Messages.h"
#include "vcl/Pictures.h"

namespace ribbon {

namespace {

// Draws a toolbar in layers from back to front. Paint lays down the caption band, background, 3-D
// edge, grip, right handle, corner pixels, border and MDI buttons in that order, because later
// layers overwrite earlier ones. Colours come from the current styler, or from the active page's
// tab group where TabGroupAppearance finds one. Caption, background and border share hover_ and
// hoverPos_ through HoverColor, so they fade in step. vcl::clNone marks a colour as undefined, and
// that decides between gradient, solid fill and no drawing.
void ToolBarLine(vcl::TCanvas* c, vcl::TColor color, int x1, int y1, int x2, int y2) {
  c->Pen()->SetColor(color);
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

// A band filled solid, or top to bottom in 80 steps when both colours are
// given; nothing when neither is.
void ToolBarBand(vcl::TCanvas* c, const vcl::TRect& r, vcl::TColor from, vcl::TColor to, vcl::TColor border) {
  // The fill depends on from: with only to given nothing is filled, though the border can still be
  // drawn.
  if (from != vcl::clNone && to != vcl::clNone) {
    DrawStepGradient(c, from, to, 80, r, false);
  } else if (from != vcl::clNone) {
    c->Brush()->SetStyle(vcl::bsSolid);
    c->Brush()->SetColor(from);
    c->FillRect(r);
  }
  if (border != vcl::clNone) {
    c->Brush()->SetStyle(vcl::bsClear);
    c->Pen()->SetColor(border);
    c->Rectangle(r);
  }
}

// The colour a hover look shows: while the fade runs, Hot blended over
// Normal by the fade's value (a colour missing on one side is the other's);
// hovered with no fade running, Hot where it is defined.
vcl::TColor HoverColor(vcl::TColor Normal, vcl::TColor Hot, bool Fading, bool Hovered, int Fade) {
  if (Fading) {
    if (Hot == vcl::clNone) return Normal;
    if (Normal == vcl::clNone) return Hot;
    return controls::glow::BlendColor(Hot, Normal, Fade);
  }
  return Hovered && Hot != vcl::clNone ? Hot : Normal;
}

}  // namespace

// Room before the minimum along the toolbar's length: 200 wide with a MinWidth of 120 gives 80.
// Below the minimum the result is negative.
int TLumCustomToolBar::GetShrinkSpace() const {
  const vcl::TSizeConstraints* k = const_cast<TLumCustomToolBar*>(this)->Constraints();
  return Horizontal() ? Width() - k->MinWidth : Height() - k->MinHeight;
}

// Measured against the maximum. A maximum of 0 gives a negative result, and PaintRightHandle,
// which tests for more than 0, then draws no more-controls sign.
int TLumCustomToolBar::GetGrowSpace() const {
  const vcl::TSizeConstraints* k = const_cast<TLumCustomToolBar*>(this)->Constraints();
  return Horizontal() ? k->MaxWidth - Width() : k->MaxHeight - Height();
}

void TLumCustomToolBar::SetShowOptionIndicator(bool Value) {
  if (showOptionIndicator_ == Value) return;
  showOptionIndicator_ = Value;
  Invalidate();
}

void TLumCustomToolBar::SetCaptionAlignment(vcl::TAlignment Value) {
  if (captionAlignment_ == Value) return;
  captionAlignment_ = Value;
  Invalidate();
}

// There is no test for an unchanged font, so a call repaints even then. PaintCaptionBand uses this
// font just for a floating toolbar without a parent styler.
void TLumCustomToolBar::SetCaptionFont(const vcl::TFont* Value) {
  captionFont_->Assign(Value);
  Invalidate();
}

void TLumCustomToolBar::Paint() {
  // While updates are locked firstPaint_ stays set, so the overflow step waits for the first paint
  // that really draws.
  if (updateLock_ > 0) return;
  if (firstPaint_) {
    // Cleared before the call, so a paint started from inside FirstPaintOverflow doesn't run it
    // again.
    firstPaint_ = false;
    FirstPaintOverflow();
  }
  vcl::TCanvas* c = Canvas();
  TCustomRorIvezEviStyler* s = CurrentStyler();
  if (state_ == tsFloating || showCaption_) PaintCaptionBand(c);
  PaintRibbonOptionButton(c);
  PaintBackground(c);
  if (s->Edge3D() && state_ != tsFloating) {
    const int w = Width(), h = Height();
    // Kind 1 looks sunken, with shadow on the left and top and white on the right and bottom.
    // Kinds 2 and 3 swap the colours and look raised. Other kinds draw no edge.
    if (s->Edge3DKind() == 1) {
      ToolBarLine(c, vcl::clBtnShadow, 1, 1, 1, h - 1);
      ToolBarLine(c, vcl::clBtnShadow, 1, 1, w - 1, 1);
      ToolBarLine(c, vcl::clWhite, w - 1, 0, w - 1, h);
      ToolBarLine(c, vcl::clWhite, 0, h - 1, w, h - 1);
    } else if (s->Edge3DKind() == 2 || s->Edge3DKind() == 3) {
      ToolBarLine(c, vcl::clWhite, 0, 0, 0, h);
      ToolBarLine(c, vcl::clWhite, 0, 0, w, 0);
      ToolBarLine(c, vcl::clBtnShadow, w - 1, 0, w - 1, h);
      ToolBarLine(c, vcl::clBtnShadow, 0, h - 1, w, h - 1);
    }
  }
  PaintDragGrip(c);
  // A full-size toolbar spans its row and has nothing to overflow into.
  if (ShowRightHandle() && state_ != tsFloating && !fullSize_) PaintRightHandle(c);
  // Overwrites corner pixels of the background, so it must follow that, and the rounded border
  // then goes over the result.
  PaintRoundedCorners(c);
  TToolBarAppearance* groupLook = nullptr;
  if (TGroupAppearance* g = state_ != tsFloating ? TabGroupAppearance() : nullptr) groupLook = g->ToolBarAppearance();
  vcl::TColor border = groupLook ? groupLook->BorderColor() : s->BorderColor();
  // The hot fill colour is the switch for the hover border: where it is clNone the border keeps
  // its normal colour, even if a hot border colour is defined.
  const vcl::TColor hotBase = groupLook ? groupLook->ColorHot()->Color() : s->ColorHot()->Color();
  if (HoverApplies() && hotBase != vcl::clNone)
    border = HoverColor(border, groupLook ? groupLook->BorderColorHot() : s->BorderColorHot(), HoverFading(), hover_,
                        hoverPos_);
  // A full-size toolbar fills its dock row edge to edge, without a frame.
  if (fullSize_) border = vcl::clNone;
  if (border != vcl::clNone && state_ != tsFloating) {
    if (controls::GetGlobalWin7ScenicRibbon()) {
      const int x = Width() - 3;
      c->Pen()->SetColor(0xFAF1EC);
      c->Pen()->SetWidth(3);
      c->MoveTo(x, 5);
      c->LineTo(x, Height() - 5);
      // ToolBarLine sets the pen's colour but not its width, so without this reset the next lines
      // would be 3 pixels wide.
      c->Pen()->SetWidth(1);
      ToolBarLine(c, border, x, 6, x, Height() - 6);
    } else {
      c->Brush()->SetStyle(vcl::bsClear);
      c->Pen()->SetColor(border);
      // These conditions must match those in PaintRoundedCorners, or corner pixels would be
      // replaced under a square frame.
      if (s->RoundedLook() && s->Edge3DKind() == 0)
        c->RoundRect(0, 0, Width(), Height(), 6, 6);
      else
        c->Rectangle(0, 0, Width(), Height());
    }
  }
  PaintMDIButtons(c);
}

void TLumCustomToolBar::PaintCaptionBand(vcl::TCanvas* c) {
  TCustomRorIvezEviStyler* s = CurrentStyler();
  TGroupAppearance* group = state_ != tsFloating ? TabGroupAppearance() : nullptr;
  TCaptionAppearance* a = group ? group->CaptionAppearance() : s->CaptionAppearance();
  const vcl::TRect band = GetCaptionRect();
  vcl::TColor fill = a->CaptionColor(), fillTo = a->CaptionColorTo(), edge = a->CaptionBorderColor(),
              textColour = a->CaptionTextColor();
  // Under the pointer the band fades to its hot colours (a fade needs a
  // hot fill colour; without one only the finished look changes).
  if (HoverApplies()) {
    const bool fading = HoverFading() && a->CaptionColorHot() != vcl::clNone;
    fill = HoverColor(fill, a->CaptionColorHot(), fading, hover_, hoverPos_);
    fillTo = HoverColor(fillTo, a->CaptionColorHotTo(), fading, hover_, hoverPos_);
    edge = HoverColor(edge, a->CaptionBorderColorHot(), fading, hover_, hoverPos_);
    textColour = HoverColor(textColour, a->CaptionTextColorHot(), fading, hover_, hoverPos_);
  }
  ToolBarBand(c, band, fill, fillTo, edge);
  c->Font()->Assign(state_ == tsFloating && !parentStyler_ ? captionFont_.get() : s->CaptionFont());
  // Set after Assign, which copies the font's colour too and would undo the hover colour.
  c->Font()->SetColor(textColour);
  c->Brush()->SetStyle(vcl::bsClear);
  const rtl::AnsiString text = Caption();
  if (state_ == tsFloating) {
    vcl::TRect r = band;
    r.Left += 3;
    // Leaves room for the buttons of PaintFloatingButtons. With captionHeight_ at 18, the close
    // button starts 19 pixels from the right edge and an indicator beside it 39; an indicator
    // alone takes the close button's place and costs 19.
    if (showOptionIndicator_)
      r.Right -= (showClose_ ? 2 * captionHeight_ + 3 : captionHeight_ + 1);
    else if (showClose_)
      r.Right -= captionHeight_ + 1;
    c->DrawText(text, r, vcl::DT_SINGLELINE | vcl::DT_VCENTER);
    PaintFloatingButtons(c, band);
    return;
  }
  vcl::TRect r = band;
  const bool grip = s->DragGripStyle() != dsNone && !ParentIsRibbon();
  const bool handle = ShowRightHandle() && !fullSize_;
  if (Horizontal()) {
    r.Left += grip ? GripWidth() + 3 : 3;
    if (handle) r.Right -= handleWidth_ + 2;
    // The option button's left edge replaces the right limit outright, including the room just
    // taken off for the handle.
    if (const vcl::TRect option = RibbonOptionRect(); !option.IsEmpty()) r.Right = option.Left;
    rtl::Cardinal format = vcl::DT_SINGLELINE | vcl::DT_VCENTER | vcl::DT_END_ELLIPSIS;
    if (captionAlignment_ == vcl::taRightJustify) format |= vcl::DT_RIGHT;
    if (captionAlignment_ == vcl::taCenter) format |= vcl::DT_CENTER;
    c->DrawText(text, r, format);
    return;
  }
  r.Top += grip ? GripWidth() + 3 : 3;
  if (handle) r.Bottom -= handleWidth_ + 2;
  const int tw = c->TextWidth(vcl::StripHotkey(text));
  const int h = r.Bottom - r.Top;
  vcl::TPoint p;
  if (position_ == daLeft) {
    // Angles count in tenths of a degree counter-clockwise, so -2700 equals 900 and the text reads
    // upwards, starting at the bottom. With h at 100 and text 40 long, centred text starts 30
    // above r.Bottom and ends 30 below r.Top.
    c->Font()->SetOrientation(-2700);
    p.X = r.Left;
    p.Y = captionAlignment_ == vcl::taLeftJustify    ? r.Bottom - 2
          : captionAlignment_ == vcl::taRightJustify ? r.Top + tw + 2
                                                     : r.Bottom - (h - tw) / 2;
  } else {
    // This text reads downwards and its body lies left of the start point, so X is the right edge.
    c->Font()->SetOrientation(-900);
    p.X = r.Right;
    p.Y = captionAlignment_ == vcl::taLeftJustify    ? r.Top
          : captionAlignment_ == vcl::taRightJustify ? r.Bottom - tw - 5
                                                     : (h - tw) / 2;
  }
  DrawVerticalHotkeyText(c, text, p);
  c->Font()->SetOrientation(0);
}

void TLumCustomToolBar::PaintFloatingButtons(vcl::TCanvas* c, const vcl::TRect& band) {
  TCustomRorIvezEviStyler* s = CurrentStyler();
  TCaptionAppearance* a = s->CaptionAppearance();
  vcl::TRect close{band.Right - captionHeight_ - 1, band.Top + 1, band.Right - 1, band.Bottom - 1};
  // Pressed and hot buttons take the menu bar's root item colours; the
  // answer is the glyph's colour.
  controls::TCustomLumMenuStyler* menus = s->CurrentMenuStyler();
  auto frame = [&](const vcl::TRect& r, bool down, bool hot) {
    c->Brush()->SetStyle(vcl::bsSolid);
    vcl::TColor glyph = vcl::clWhite;
    // Without a menu styler, pressed and hot buttons look like idle ones. Pressed wins over hot
    // and keeps the white glyph.
    if ((down || hot) && menus) {
      c->Pen()->SetColor(vcl::clBlack);
      c->Brush()->SetColor(down ? menus->RootItem()->Color() : menus->RootItem()->HoverColor());
      if (!down) glyph = vcl::clBlack;
    } else {
      c->Pen()->SetColor(a->CaptionColor());
      c->Brush()->SetColor(a->CaptionColor());
    }
    c->Rectangle(r);
    return glyph;
  };
  if (showClose_) {
    const vcl::TColor glyph = frame(close, closeDown_, closeHot_);
    const int x = close.Left + 4, y = close.Top + 4;
    // Two passes one pixel apart thicken each diagonal. LineTo leaves out its end point, so the
    // strokes cover x to x + 7 and x + 7 back to x, 8 rows each.
    for (int d = 0; d < 2; ++d) {
      ToolBarLine(c, glyph, x + d, y, x + 8 + d, y + 8);
      ToolBarLine(c, glyph, x + 7 + d, y, x - 1 + d, y + 8);
    }
  }
  if (showOptionIndicator_) {
    vcl::TRect option = showClose_ ? vcl::TRect{close.Left - 2 - captionHeight_, close.Top, close.Left - 2,
                                                 close.Bottom}
                                   : close;
    const vcl::TColor glyph = frame(option, optionDown_, optionHot_);
    const int x = option.Left + 5, y = option.Bottom - 10;
    // Rows of 8, 6, 4 and 2 pixels form a triangle pointing down.
    for (int i = 0; i < 4; ++i) ToolBarLine(c, glyph, x + i, y + i, x + 8 - i, y + i);
  }
}

// Settles the colours in stages, then draws: styler colours first, the tab group's in their place,
// hot ones blended over those. A full-size toolbar returns early with the dock colours and shows
// no hover look.
void TLumCustomToolBar::PaintBackground(vcl::TCanvas* c) {
  TCustomRorIvezEviStyler* s = CurrentStyler();
  if (s->TransparentToolBars()) return;
  vcl::TRect r = GetClientRectWithoutCaption();
  ++r.Right;
  ++r.Bottom;
  const bool ribbon = ParentIsRibbon();
  TVistaGradientBackground* g = s->Color();
  if (fullSize_) {
    // The dock row's own colours, edge to edge.
    TGradientBackground* d = s->DockColor();
    if (state_ == tsFloating || d->ColorTo() == vcl::clNone) {
      c->Brush()->SetStyle(vcl::bsSolid);
      c->Brush()->SetColor(d->Color());
      c->FillRect(r);
    } else {
      DrawStepGradient(c, d->Color(), d->ColorTo(), 256, r, d->Direction() == gdHorizontal);
    }
    PaintBackgroundPicture(c, r);
    return;
  }
  vcl::TColor base = ribbon ? g->Mirror()->Color() : g->Color();
  vcl::TColor baseTo = ribbon ? g->Mirror()->ColorTo() : g->ColorTo();
  vcl::TColor mirror = g->Mirror()->ColorMirror(), mirrorTo = g->Mirror()->ColorMirrorTo();
  int steps = g->Steps();
  // An active page's tab group colours its groups in its own look.
  TToolBarAppearance* group = nullptr;
  // The mirror colours aren't replaced; the ribbon gradient that uses them is skipped when a group
  // is present.
  if (TGroupAppearance* a = state_ != tsFloating ? TabGroupAppearance() : nullptr) {
    group = a->ToolBarAppearance();
    base = group->Color()->Color();
    baseTo = group->Color()->ColorTo();
    steps = group->Color()->Steps();
  }
  if (HoverApplies()) {
    // The hot background, faded in while the pointer is over the group.
    TVistaGradientBackground* h = s->ColorHot();
    const vcl::TColor hotBase = group ? group->ColorHot()->Color() : ribbon ? h->Mirror()->Color() : h->Color();
    const vcl::TColor hotBaseTo = group ? group->ColorHot()->ColorTo() : ribbon ? h->Mirror()->ColorTo() : h->ColorTo();
    // Without a hot base colour nothing is blended, though a hovered toolbar still shows other hot
    // colours that are defined.
    const bool fading = HoverFading() && hotBase != vcl::clNone;
    base = HoverColor(base, hotBase, fading, hover_, hoverPos_);
    baseTo = HoverColor(baseTo, hotBaseTo, fading, hover_, hoverPos_);
    mirror = HoverColor(mirror, h->Mirror()->ColorMirror(), fading, hover_, hoverPos_);
    mirrorTo = HoverColor(mirrorTo, h->Mirror()->ColorMirrorTo(), fading, hover_, hoverPos_);
    // A step count isn't blended; it switches as soon as the hover or fade begins.
    if (hotBase != vcl::clNone && (fading || hover_)) steps = group ? group->ColorHot()->Steps() : h->Steps();
  }
  // Tested after the hover step, since a hot second colour can turn a solid fill into a gradient.
  if (baseTo == vcl::clNone) {
    c->Brush()->SetStyle(vcl::bsSolid);
    c->Brush()->SetColor(base);
    c->FillRect(r);
  } else if (ribbon && !group && (state_ != tsFloating || floatingRows_ == 1)) {
    // Top() counts from the parent, so a lower toolbar gets a smaller split: 4 gives 18, and 22 or
    // more gives 0.
    const int split = captionPosition_ == cpTop ? 0 : std::max(0, 22 - Top());
    DrawVistaGradient(c, r, split, base, baseTo, mirror, mirrorTo, vcl::clNone, 0);
  } else {
    bool horizontalBands = (group ? group->Color()->Direction() : g->Direction()) == gdHorizontal;
    // A vertical toolbar that keeps its own colours turns its gradient with it.
    if (!Horizontal() && !parentStyler_) horizontalBands = !horizontalBands;
    if (state_ == tsFloating && floatingRows_ > 1) {
      // Every row gets a full gradient, the last cut at the bottom: rows of 26 in a height of 60
      // end at 26, 52 and 60. rowHeight_ must be above 0 or the loop would not advance.
      for (int y = r.Top; y < r.Bottom; y += rowHeight_)
        DrawStepGradient(c, base, baseTo, steps, vcl::TRect{r.Left, y, r.Right, std::min(r.Bottom, y + rowHeight_)},
                         horizontalBands);
    } else {
      DrawStepGradient(c, base, baseTo, steps, r, horizontalBands);
    }
  }
  PaintBackgroundPicture(c, r);
}

void TLumCustomToolBar::PaintBackgroundPicture(vcl::TCanvas* c, const vcl::TRect& r) {
  TCustomRorIvezEviStyler* s = CurrentStyler();
  vcl::TBitmap* picture = s->BackGround();
  // An empty picture has no size to step by, so the tile loops would not advance.
  if (!picture || picture->Empty()) return;
  switch (s->BackGroundDisplay()) {
    case TBackGroundDisplay::bdTile: {
      bool firstRow = true;
      for (int y = r.Top; y < r.Bottom; y += picture->Height()) {
        for (int x = r.Left + (firstRow ? 0 : 1); x < r.Right; x += picture->Width()) c->Draw(x, y, picture);
        firstRow = false;
      }
      break;
    }
    case TBackGroundDisplay::bdCenter:
      c->Draw(r.Left + (r.Width() - picture->Width()) / 2, r.Top + (r.Height() - picture->Height()) / 2, picture);
      break;
    case TBackGroundDisplay::bdStretch:
      c->StretchDraw(vcl::TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}, picture);
      break;
  }
}

// dsNone hides the grip even when an image is set; with other styles an image replaces the drawn
// pattern.
void TLumCustomToolBar::PaintDragGrip(vcl::TCanvas* c) {
  TCustomRorIvezEviStyler* s = CurrentStyler();
  if (ParentIsRibbon() || state_ == tsFloating || s->DragGripStyle() == dsNone) return;
  const bool h = Horizontal();
  const vcl::TRect r = h ? vcl::TRect{1, 1, GripWidth(), Height()} : vcl::TRect{1, 1, Width(), GripWidth()};
  if (s->DragGripImage() && !s->DragGripImage()->Empty()) {
    c->StretchDraw(r, s->DragGripImage());
    return;
  }
  const int extent = h ? r.Height() : r.Width();
  c->Brush()->SetStyle(vcl::bsSolid);
  switch (s->DragGripStyle()) {
    case dsDots: {
      // Dots are 4 pixels apart: a toolbar 27 high has an extent of 26, so 4 dots at y 5, 9, 13
      // and 17. A tiny toolbar gives 0 or less and draws none.
      const int n = (extent - 8) / 4;
      for (int i = 0; i < n; ++i) {
        const int x = h ? r.Left + 3 : r.Left + 4 + 4 * i, y = h ? r.Top + 4 + 4 * i : r.Top + 3;
        c->Brush()->SetColor(vcl::clWhite);
        c->FillRect(vcl::TRect{x + 1, y + 1, x + 3, y + 3});
        c->Brush()->SetColor(vcl::clBtnShadow);
        c->FillRect(vcl::TRect{x, y, x + 2, y + 2});
      }
      break;
    }
    case dsSingleLine:
    case dsDoubleLine: {
      for (int off : s->DragGripStyle() == dsSingleLine ? std::vector<int>{4} : std::vector<int>{2, 5}) {
        if (h)
          DrawEtchedLine(c, vcl::TPoint{r.Left + off, r.Top + 3}, vcl::TPoint{r.Left + off, r.Bottom - 4}, true,
                         false);
        else
          DrawEtchedLine(c, vcl::TPoint{r.Left + 3, r.Top + off}, vcl::TPoint{r.Right - 4, r.Top + off}, true, true);
      }
      break;
    }
    case dsFlatDots: {
      const int n = (extent - 8) / 2;
      for (int i = 0; i < n; ++i) {
        if (h)
          ToolBarLine(c, 0xA5A5A5, r.Left + 1, r.Top + 3 + 2 * i, r.Left + 4, r.Top + 3 + 2 * i);
        else
          ToolBarLine(c, 0xA5A5A5, r.Left + 3 + 2 * i, r.Top + 1, r.Left + 3 + 2 * i, r.Top + 4);
      }
      break;
    }
    default:
      break;
  }
}

// A styler image stands in for everything here, corners, sign and arrow included, because the
// method returns right after drawing it.
void TLumCustomToolBar::PaintRightHandle(vcl::TCanvas* c) {
  TCustomRorIvezEviStyler* s = CurrentStyler();
  const bool h = Horizontal();
  vcl::TRect r = h ? vcl::TRect{Width() - handleWidth_, 0, Width() + 1, Height() + 1}
                   : vcl::TRect{0, Height() - handleWidth_, Width(), Height()};
  // The square frame is pulled inside the toolbar: at 200 by 26 with handleWidth_ 12, the span 188
  // to 201 becomes 187 to 199, and 0 to 27 becomes 1 to 25.
  if (!s->RoundedLook())
    r = h ? vcl::TRect{r.Left - 1, r.Top + 1, r.Right - 2, r.Bottom - 2}
          : vcl::TRect{r.Left + 1, r.Top, r.Right - 1, r.Bottom - 1};
  if (s->RightHandleImage() && !s->RightHandleImage()->Empty()) {
    c->StretchDraw(r, s->RightHandleImage());
    return;
  }
  // Pressed while the mouse is down on it or its selector shows.
  const bool down = optionDown_ || OptionWindowVisible();
  const TButtonAppearance* b = s->ButtonAppearance();
  const vcl::TColor from = down ? s->RightHandleColorDown() : optionHot_ ? s->RightHandleColorHot() : s->RightHandleColor();
  const vcl::TColor to =
      down ? s->RightHandleColorDownTo() : optionHot_ ? s->RightHandleColorHotTo() : s->RightHandleColorTo();
  const vcl::TColor border = down ? b->BorderDownColor() : optionHot_ ? b->BorderHotColor() : b->BorderColor();
  vcl::TRect fill = r;
  if (h)
    fill.Left += 3;
  else
    fill.Top += 3;
  if (from == vcl::clNone || to == vcl::clNone) {
    c->Brush()->SetStyle(vcl::bsSolid);
    c->Brush()->SetColor(from);
    c->FillRect(fill);
  } else {
    DrawStepGradient(c, from, to, 16, fill, !h);
  }
  if (!s->RoundedLook() && border != vcl::clNone) {
    c->Brush()->SetStyle(vcl::bsClear);
    c->Pen()->SetColor(border);
    c->Rectangle(r);
  }
  // Rounded, the handle's outer end shows the dock panel behind it: each
  // corner pixel and its two neighbours (as the toolbar's own corners).
  if (auto* panel = dynamic_cast<TLumDockPanel*>(Parent()); s->RoundedLook() && panel && state_ == tsDocked) {
    const int w = Width(), ht = Height();
    struct Corner {
      int X, Y, OutX, OutY;
    };
    // The far corners, which PaintRoundedCorners passes over when a handle shows. At w = 200 the
    // pixel (199, 0) takes the panel's colour at (200, -1), offset by Left() and Top().
    const std::vector<Corner> corners =
        h ? std::vector<Corner>{{w - 1, 0, w, -1},      {w - 2, 0, w - 2, -1},      {w - 1, 1, w, 1},
                                {w - 1, ht - 1, w, ht}, {w - 2, ht - 1, w - 2, ht}, {w - 1, ht - 2, w, ht - 2}}
          : std::vector<Corner>{{0, ht - 1, -1, ht},    {0, ht - 2, -1, ht - 2},    {1, ht - 1, 1, ht},
                                {w - 1, ht - 1, w, ht}, {w - 1, ht - 2, w, ht - 2}, {w - 2, ht - 1, w - 2, ht}};
    for (const Corner& k : corners)
      if (const vcl::TColor colour = panel->PicturePixel(Left() + k.OutX, Top() + k.OutY); colour != vcl::clNone)
        c->SetPixels(k.X, k.Y, colour);
  }
  // The more-controls sign while the toolbar is shorter than it could be.
  if (GetGrowSpace() > 0) {
    const int x = h ? r.Left + 4 : r.Left + 3, y = h ? r.Top + 3 : r.Top + 4;
    // White goes first, one pixel down and right, so the black sign on top keeps a light shadow.
    for (auto [colour, d] : {std::pair{vcl::clWhite, 1}, std::pair{vcl::clBlack, 0}})
      for (int k = 0; k < 2; ++k) {
        const int cx = x + d + 4 * k, cy = y + d;
        if (h) {
          // An arrowhead pointing right, 5 rows high: out to cx + 2 and back to cx, as the end
          // point isn't drawn.
          ToolBarLine(c, colour, cx, cy, cx + 2, cy + 2);
          ToolBarLine(c, colour, cx + 2, cy + 2, cx - 1, cy + 5);
        } else {
          ToolBarLine(c, colour, cy, cx, cy + 2, cx + 2);
          ToolBarLine(c, colour, cy + 2, cx + 2, cy + 5, cx - 1);
        }
      }
  }
  if (showOptionIndicator_) {
    if (h) {
      const int x = r.Left + (r.Width() - 5) / 2 + 1, y = r.Bottom - 8;
      ToolBarLine(c, vcl::clBlack, x, y, x + 5, y);
      ToolBarLine(c, vcl::clBlack, x + 1, y + 1, x + 4, y + 1);
      ToolBarLine(c, vcl::clBlack, x + 2, y + 2, x + 3, y + 2);
    } else {
      const int x = r.Right - 8, y = r.Top + (r.Height() - 5) / 2 + 1;
      ToolBarLine(c, vcl::clBlack, x, y, x, y + 5);
      ToolBarLine(c, vcl::clBlack, x + 1, y + 1, x + 1, y + 4);
      ToolBarLine(c, vcl::clBlack, x + 2, y + 2, x + 2, y + 3);
    }
  }
}

// Null when the parent isn't a page, or the page has no pager, isn't the active one or has no tab
// group; callers then use the styler's colours.
TGroupAppearance* TLumCustomToolBar::TabGroupAppearance() const {
  // A clone may sit under another parent, so the page is looked up from its source.
  const TLumCustomToolBar* group = cloneSource_ ? cloneSource_ : this;
  auto* page = dynamic_cast<TLumPage*>(group->Parent());
  if (page && page->TwinOf()) page = page->TwinOf();
  TRorIvezEviPager* pager = page ? page->OwnerPager() : nullptr;
  if (!pager) return nullptr;
  const int index = page->PageIndex();
  if (index < 0 || index != pager->GetActivePageIndex()) return nullptr;
  const int tabGroup = pager->TabGroupOfPage(index);
  if (tabGroup < 0) return nullptr;
  const TTabGroupItem* item = pager->TabGroups()->Items(tabGroup);
  return item->DefaultAppearance() ? CurrentStyler()->GroupAppearance() : item->GroupAppearance();
}

// Rounds the corners by giving 12 pixels the colour of the point just outside. The parent's type
// decides the source: the picture of a page or dock panel, or one flat colour in a compact window.
// Other parents leave the corners as painted.
void TLumCustomToolBar::PaintRoundedCorners(vcl::TCanvas* c) {
  TCustomRorIvezEviStyler* s = CurrentStyler();
  if (!s->RoundedLook() || s->Edge3DKind() != 0 || state_ == tsFloating || fullSize_) return;
  const int w = Width(), h = Height();
  // Each corner pixel and its two neighbours, with the point just outside
  // the toolbar whose colour it takes.
  struct Corner {
    int X, Y, OutX, OutY;
  };
  const Corner corners[] = {{0, 0, -1, -1},         {1, 0, 1, -1},         {0, 1, -1, 1},
                            {w - 1, 0, w, -1},      {w - 2, 0, w - 2, -1}, {w - 1, 1, w, 1},
                            {0, h - 1, -1, h},      {1, h - 1, 1, h},      {0, h - 2, -1, h - 2},
                            {w - 1, h - 1, w, h},   {w - 2, h - 1, w - 2, h}, {w - 1, h - 2, w, h - 2}};
  // What lies behind in the panel or page: the two corners at the far end
  // only where no right handle fills them.
  auto behind = [&](auto* panel) {
    const bool handle = ShowRightHandle();
    for (const Corner& k : corners) {
      // At a width of 200 this skips 198 and 199 and keeps the left corners.
      if (handle && (Horizontal() ? k.X >= w - 2 : k.Y >= h - 2)) continue;
      // clNone means the parent has no picture colour there, so the painted pixel stays.
      if (const vcl::TColor colour = panel->PicturePixel(Left() + k.OutX, Top() + k.OutY); colour != vcl::clNone)
        c->SetPixels(k.X, k.Y, colour);
    }
  };
  if (auto* page = dynamic_cast<TLumPage*>(Parent())) {
    behind(page);
  } else if (auto* panel = dynamic_cast<TLumDockPanel*>(Parent()); panel && state_ == tsDocked) {
    behind(panel);
  } else if (dynamic_cast<TCompactWindow*>(Parent())) {
    const vcl::TColor base = s->Color()->Mirror()->Color();
    if (base != vcl::clNone)
      for (const Corner& k : corners) c->SetPixels(k.X, k.Y, base);
  }
}

}  // namespace ribbon
