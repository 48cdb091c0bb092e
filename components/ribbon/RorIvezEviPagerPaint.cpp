// How the pager paints its tab row: the background and each tab in its
// state, hot and selected fades mixed in (see RorIvezEviPager.h).
#include <algorithm>
#include <memory>

#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviFaces.h"
#include "ribbon/RorIvezEviPager.h"
#include "vcl/Forms.h"
#include "vcl/Pictures.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ImgList.h"

namespace ribbon {

namespace {

// LineTo leaves out its end point, so a line from x1 to x2 fills x1 to x2 - 1. The callers' right
// and bottom coordinates count on that.
void TabLine(vcl::TCanvas* c, vcl::TColor color, int x1, int y1, int x2, int y2) {
  c->Pen()->SetColor(color);
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

// A tab's drawing state.
struct TTabLook {
  // The looks below are filled by position, nine values from Color to GradientMirror, so the order
  // of these fields must match those lists. Body and Focused come last and keep their defaults
  // there.
  vcl::TColor Color = vcl::clNone, ColorTo = vcl::clNone, Mirror = vcl::clNone, MirrorTo = vcl::clNone,
              Border = vcl::clNone, Text = vcl::clNone, HighLight = vcl::clNone;
  controls::TGDIPGradient Gradient = controls::ggRadial, GradientMirror = controls::ggRadial;
  // False leaves the row's background as it is and draws just the image and the caption.
  bool Body = true;
  bool Focused = false;
};

}  // namespace

void TRorIvezEviPager::Paint() {
  vcl::TCanvas* c = Canvas();
  // The styler's background picture under everything else.
  if (vcl::TBitmap* picture = CurrentStyler()->BackGround(); picture && !picture->Empty()) {
    // Tiles start one pixel in and stop before w - 2: with a width of 200 and a picture 64 wide
    // they start at 1, 65, 129 and 193, the last one running past the edge.
    const int w = Width(), h = Height(), pw = picture->Width(), ph = picture->Height();
    switch (CurrentStyler()->BackGroundDisplay()) {
      case TBackGroundDisplay::bdTile:
        // A picture with a zero side would never advance.
        if (pw > 0 && ph > 0)
          for (int y = 1; y < h - 2; y += ph)
            for (int x = 1; x < w - 2; x += pw) c->Draw(x, y, picture);
        break;
      case TBackGroundDisplay::bdCenter:
        // A picture larger than the pager gets a negative origin, so its middle part is what
        // shows.
        c->Draw((w - pw) / 2, (h - ph) / 2, picture);
        break;
      case TBackGroundDisplay::bdStretch:
        c->StretchDraw(vcl::TRect{2, 2, w - 2, h - 2}, picture);
        break;
    }
  }
  if (caption_.Visible()) {
    // The form was maximised or restored since the glyphs were drawn.
    const vcl::TCustomForm* form = vcl::GetParentForm(this);
    // Anything but normal counts as 1, minimised included. The glyphs are renewed just when this
    // differs from the state they were last drawn for.
    const int state = form && form->WindowState() != vcl::wsNormal ? 1 : 0;
    if (closeButton_ && state != paintedState_) UpdateCaptionButtons(true);
    DrawCaption(c);
  }
  DrawTabArea(c);
  // Painting is where the MDI child's state is looked at, so whatever changes it has to cause a
  // repaint for the buttons to follow.
  CheckMDIButtons();
  // The shadow under the active page.
  TLumPage* page = ActivePage();
  TCustomRorIvezEviStyler* s = CurrentStyler();
  if (!page || s->PageAppearance()->ShadowColor() == vcl::clNone) return;
  const vcl::TColor shadow = s->PageAppearance()->ShadowColor();
  const int L = page->Left(), T = page->Top(), R = page->Left() + page->Width(), B = page->Top() + page->Height();
  // Both lines at the right take their tone from what has been painted just below the page's lower
  // left corner, so the pixel is read after the tab area is drawn.
  const vcl::TColor q = c->Pixels(L, B + 1);
  // R and B are the first column and row outside the page, so the shadow does not touch it. The
  // second pair lies one pixel further out and starts one pixel later, which slants the ends.
  TabLine(c, ShadeColor(shadow, -15), L + 4, B, R, B);
  TabLine(c, ShadeColor(q, 10), R, B, R, T + 4);
  TabLine(c, ShadeColor(shadow, -20), L + 5, B + 1, R + 1, B + 1);
  TabLine(c, ShadeColor(q, 5), R + 1, B + 1, R + 1, T + 5);
}

// Two colours give a gradient and one gives a plain fill. With Color at clNone nothing is drawn,
// and the styler's picture stays visible behind the tabs.
void TRorIvezEviPager::FillTabBackground(vcl::TCanvas* c, const vcl::TRect& r) {
  TGradientBackground* bg = CurrentStyler()->TabAppearance()->BackGround();
  if (bg->Color() != vcl::clNone && bg->ColorTo() != vcl::clNone) {
    DrawStepGradient(c, bg->Color(), bg->ColorTo(), bg->Steps(), r, bg->Direction() == gdHorizontal);
  } else if (bg->Color() != vcl::clNone) {
    c->Brush()->SetStyle(vcl::bsSolid);
    c->Brush()->SetColor(bg->Color());
    // Rectangle draws its outline with the pen, so the pen needs the fill's colour or a border
    // would show.
    c->Pen()->SetColor(bg->Color());
    c->Rectangle(r);
  }
}

void TRorIvezEviPager::DrawTabArea(vcl::TCanvas* c) {
  TGradientBackground* bg = CurrentStyler()->TabAppearance()->BackGround();
  const vcl::TRect area = GetTabsArea();
  // Wider and deeper than the tab area: the fill reaches both sides of the pager and goes down to
  // its bottom, behind the page.
  const vcl::TRect r{0, area.Top, Width(), Height()};
  FillTabBackground(c, r);
  if (caption_.Visible()) TabLine(c, MixColors(vcl::clWhite, bg->Color(), 70), r.Left, area.Top + 1, r.Right, area.Top + 1);
  // Groups come before the tabs, so that the tabs lie over the groups' edges.
  DrawTabGroups(c);
  for (int i = 0; i < PageCount(); ++i) DrawTab(c, i);
}

void TRorIvezEviPager::DrawTabGroups(vcl::TCanvas* c) {
  TCustomRorIvezEviStyler* s = CurrentStyler();
  const vcl::TColor tabBack = s->TabAppearance()->BackGround()->Color();
  const vcl::TRect area = GetTabsArea();
  // While the tabs scroll, a group shows only its edges in the tab row.
  const bool scrolling = scroller_.ScrollMax() >= 1;
  for (int g = 0; g < tabGroups_.Count(); ++g) {
    bool leftEdge = false, rightEdge = false;
    const vcl::TRect r = GetTabGroupRect(g, leftEdge, rightEdge);
    // A Left of -1 marks a group with nothing to show at present.
    if (r.Left == -1) continue;
    const TTabGroupItem* item = tabGroups_.Items(g);
    TGroupAppearance* a = item->DefaultAppearance() ? s->GroupAppearance() : item->GroupAppearance();
    vcl::TRect upper = r;
    // The part above the tab row, from 8 pixels below the group's top: with the top at 0 and the
    // row at 30 it is 22 high. If the row begins at 8 or less nothing remains, and both the body
    // and the caption are left out.
    upper.Bottom = area.Top;
    upper.Top += 8;
    if (!scrolling && upper.Bottom > upper.Top) {
      // The text passed is empty, so this call paints the body alone; the caption follows further
      // down, once its image has been placed.
      DrawVistaButtonText(c, upper, a->Color(), a->ColorTo(), a->ColorMirror(), a->ColorMirrorTo(), vcl::clNone,
                          a->Gradient(), a->GradientMirror(), "", a->Font(), Enabled(), false, antiAlias_, false);
      TabLine(c, MixColors(a->ColorMirrorTo(), vcl::clBlack, 80), upper.Left, upper.Bottom - 1, upper.Right,
              upper.Bottom - 1);
      const vcl::TColor captionColour = s->PagerCaption()->Color();
      DrawStepGradient(c, captionColour, a->BorderColor(), 40,
                       vcl::TRect{upper.Left, r.Top + 6, upper.Left + 1, upper.Bottom + 1}, false);
      DrawStepGradient(c, captionColour, a->BorderColor(), 40,
                       vcl::TRect{upper.Right - 1, r.Top + 6, upper.Right, upper.Bottom + 2}, false);
    }
    // Inside the tab row the edge is one pixel wide and runs from the border colour into the row's
    // background. The right one is drawn just when GetTabGroupRect reports that edge.
    DrawStepGradient(c, a->BorderColor(), tabBack, 40, vcl::TRect{r.Left, area.Top, r.Left + 1, r.Bottom}, false);
    if (rightEdge)
      DrawStepGradient(c, a->BorderColor(), tabBack, 40, vcl::TRect{r.Right - 1, area.Top, r.Right, r.Bottom}, false);
    if (scrolling || upper.Bottom <= upper.Top) continue;
    // The caption: an image when the pager has them, then the text from
    // 3 pixels after it, left-aligned.
    vcl::TRect text = upper;
    text.Left += 3;
    vcl::TFont* font = a->Font();
    c->Font()->Assign(font);
    c->Font()->SetColor(a->TextColor());
    vcl::TImageList* list = Enabled() ? images_ : (disabledImages_ ? disabledImages_ : images_);
    // CaptionAlignment counts just for a caption with an image; one without stays at the left.
    if (list && item->ImageIndex() >= 0) {
      vcl::TRect measured{0, 0, 0, 0};
      // This pass is there for the width, which must be known before image and text can be placed
      // as one block.
      DrawGPText(c, vcl::taLeftJustify, 16420, text, item->Caption(), rtl::WideString(), font, Enabled(), false, antiAlias_, true, false,
                 measured);
      const int tw = measured.Width(), iw = list->Width();
      int x = text.Left;
      // In 200 pixels, an image of 16 and a text of 60 centred start at (200 - 16 - 3 - 60) / 2 =
      // 60 and the text at 79. Right-aligned, the image starts 82 before the right end and the
      // text stops 3 before it.
      if (item->CaptionAlignment() == vcl::taRightJustify)
        x = text.Right - iw - 3 - tw - 3;
      else if (item->CaptionAlignment() == vcl::taCenter)
        x = text.Left + (text.Width() - iw - 3 - tw) / 2;
      // A caption wider than the room would give a start left of the group; it keeps its beginning
      // and loses its end instead.
      x = std::max(x, text.Left);
      // A disabled pager with a disabled list draws that list's image as it is; the dimmed look is
      // for the ordinary list standing in for it.
      list->Draw(c, x, text.Top + (text.Height() - list->Height()) / 2, item->ImageIndex(),
                 Enabled() || disabledImages_ != nullptr);
      text.Left = x + iw + 3;
    }
    c->Brush()->SetStyle(vcl::bsClear);
    vcl::TRect drawn{0, 0, 0, 0};
    // DrawGPText is handed this font and not the canvas's copy, so the colour has to be set here
    // too.
    font->SetColor(a->TextColor());
    DrawGPText(c, vcl::taLeftJustify, 16420, text, item->Caption(), rtl::WideString(), font, Enabled(), true, antiAlias_, true, false,
               drawn);
  }
}

void TRorIvezEviPager::DrawTab(vcl::TCanvas* Canvas, int Index) {
  if (Index < 0 || Index >= PageCount() || tabSettings_.Height() <= 0) return;
  const vcl::TRect t = GetTabRect(Index);
  const vcl::TRect strip = GetTabsRect();
  // Tabs wholly outside the strip are left out, and so is a tab without a rectangle.
  if (t.Left == -1 || t.Right <= strip.Left || t.Left >= strip.Right) return;
  // A tab scrolled half out of the strip is drawn aside, on the row's own
  // background, and only its part inside the strip comes back: it never
  // paints over the scroll buttons or the caption bar's end.
  const bool crossing = t.Left < strip.Left || t.Right > strip.Right;
  std::unique_ptr<vcl::TBitmap> aside;
  vcl::TCanvas* c = Canvas;
  if (crossing) {
    // The bitmap is as large as the pager, so the same coordinates serve on both canvases and
    // nothing below needs an offset.
    aside = std::make_unique<vcl::TBitmap>(Width(), Height());
    c = aside->Canvas();
    const vcl::TRect area = GetTabsArea();
    FillTabBackground(c, vcl::TRect{0, area.Top, Width(), Height()});
  }
  TCustomRorIvezEviStyler* s = CurrentStyler();
  TCustomTabAppearance* a = s->TabAppearance();
  if (const int g = TabGroupOfPage(Index); g >= 0) {
    const TTabGroupItem* item = tabGroups_.Items(g);
    // The group decides the tab's own colours and font. The row's background, taken next, still
    // comes from the styler's general tabs, as that is what lies behind the tab.
    a = item->DefaultAppearance() ? s->GroupAppearance()->TabAppearance() : item->GroupAppearance()->TabAppearance();
  }
  TGradientBackground* bg = s->TabAppearance()->BackGround();
  const int L = t.Left, T = t.Top, R = t.Right, B = t.Bottom;
  // Squeezed tabs stand apart by a thin rule before each one.
  if (!crossing && ShowTabSeparator(Index))
    DrawStepGradient(c, MixColors(bg->Color(), a->BorderColorSelected(), 60), a->BorderColorSelected(), 40,
                     vcl::TRect{L - 2, T + 1, L - 1, B}, false);
  TLumPage* page = pages_[Index];
  // A fully lit tab keeps its timer to watch the pointer, so fading stays true there, with h at
  // 120. After a fade-out the level is -20, but the timer is gone and h is not used.
  const bool fading = page->FadeTimer() != nullptr;
  const int h = page->HotFade(), sel = page->SelectedFade();
  TTabLook k;
  // The hot colours mixed into the tab row's background by h.
  auto hotIntoBackground = [&] {
    k.Color = MixColors(a->ColorHot(), bg->Color(), h);
    k.ColorTo = MixColors(a->ColorHotTo(), bg->ColorTo() != vcl::clNone ? bg->ColorTo() : bg->Color(), h);
    k.Mirror = MixColors(a->ColorMirrorHot(), bg->Color(), h);
    k.MirrorTo = MixColors(a->ColorMirrorHotTo(), bg->Color(), h);
    k.Border = MixColors(a->BorderColorHot(), bg->Color(), h);
  };
  // With showNonSelectedTabs_ off a disabled tab takes this way as well, since it has no body to
  // draw in the disabled colours.
  if (page->TabEnabled() || !showNonSelectedTabs_) {
    // Minimised with its popup closed the ribbon shows no page: no tab is
    // drawn as the selected one.
    if (Index == activePageIndex_ && (expanded_ || IsPopupShowing())) {
      k = TTabLook{a->ColorSelected(),  a->ColorSelectedTo(),  a->ColorMirrorSelected(), a->ColorMirrorSelectedTo(),
                   a->BorderColorSelected(), a->TextColorSelected(), a->HighLightColor(), a->GradientSelected(),
                   a->GradientMirrorSelected()};
      // The steps from here on overwrite each other, the later one winning: hot, then a running
      // fade, then pressed.
      if (Index == hotTab_) {
        k.Border = a->BorderColorSelectedHot();
        k.HighLight = a->HighLightColorSelectedHot();
      }
      if (fading && page->FadeMode() == 1) {
        // After a choice the tab moves from the hot colours, which it had under the pointer, to
        // the selected ones as sel grows.
        k.Color = MixColors(a->ColorSelected(), a->ColorHot(), sel);
        k.ColorTo = MixColors(a->ColorSelectedTo(), a->ColorHotTo(), sel);
        k.Mirror = MixColors(a->ColorMirrorSelected(), a->ColorMirrorHot(), sel);
        k.MirrorTo = MixColors(a->ColorMirrorSelectedTo(), a->ColorMirrorHotTo(), sel);
        k.Border = MixColors(a->BorderColorSelected(), a->BorderColorHot(), sel);
      } else if (fading && page->FadeMode() == 0) {
        k.Border = MixColors(a->BorderColorSelectedHot(), a->BorderColorSelected(), h);
      }
      if (Index == pressedTab_) {
        k.Border = a->BorderColorDown();
        k.HighLight = a->HighLightColorDown();
      }
    } else if (Index == hotTab_) {
      k = TTabLook{a->ColorHot(),       a->ColorHotTo(),  a->ColorMirrorHot(),    a->ColorMirrorHotTo(),
                   a->BorderColorHot(), a->TextColorHot(), a->HighLightColorHot(), a->GradientHot(),
                   a->GradientMirrorHot()};
      if (fading && page->FadeMode() == 0) {
        // The fade starts from what the tab looks like at rest: its own colours when resting tabs
        // have a body, or else the row's background.
        if (showNonSelectedTabs_) {
          k.Color = MixColors(a->ColorHot(), a->Color(), h);
          k.ColorTo = MixColors(a->ColorHotTo(), a->ColorTo(), h);
          k.Mirror = MixColors(a->ColorMirrorHot(), a->ColorMirror(), h);
          k.MirrorTo = MixColors(a->ColorMirrorHotTo(), a->ColorMirrorTo(), h);
          k.Border = MixColors(a->BorderColorHot(), a->BorderColor(), h);
        } else {
          hotIntoBackground();
        }
      }
    } else if (showNonSelectedTabs_) {
      k = TTabLook{a->Color(),       a->ColorTo(),   a->ColorMirror(), a->ColorMirrorTo(),
                   a->BorderColor(), a->TextColor(), vcl::clNone,      a->Gradient(),
                   a->GradientMirror()};
      // A tab the pointer has left is no longer hot but still fades; here just its border shows
      // that.
      if (fading && page->FadeMode() == 0) k.Border = MixColors(a->BorderColorHot(), a->BorderColor(), h);
    } else {
      k.Body = false;
      k.Text = page->TabEnabled() ? a->TextColor() : a->TextColorDisabled();
      k.Gradient = a->GradientHot();
      k.GradientMirror = a->GradientMirrorHot();
      // A tab at rest has no body in this mode, so one fading out gets it back until its timer
      // ends; otherwise the hot colours would vanish at once.
      if (fading && page->FadeMode() == 0) {
        k.Body = true;
        hotIntoBackground();
      }
    }
  } else {
    k = TTabLook{a->ColorDisabled(),       a->ColorDisabledTo(),   a->ColorMirrorDisabled(), a->ColorMirrorDisabledTo(),
                 a->BorderColorDisabled(), a->TextColorDisabled(), vcl::clNone,              a->GradientDisabled(),
                 a->GradientMirrorDisabled()};
  }
  // The keyboard focus comes last and so replaces the colours chosen above, pressed ones included.
  // Body is left alone: on a minimised ribbon the active tab may still be just a caption.
  if (Focused() && Index == activePageIndex_) {
    k.Color = a->ColorHot();
    k.ColorTo = a->ColorHotTo();
    k.Mirror = a->ColorMirrorHot();
    k.MirrorTo = a->ColorMirrorHotTo();
    k.Border = a->BorderColorSelectedHot();
    k.Gradient = a->GradientHot();
    k.GradientMirror = a->GradientMirrorHot();
    k.Text = a->TextColorHot();
    k.HighLight = a->HighLightColorSelected();
    k.Focused = true;
  }
  c->Font()->Assign(a->Font());
  c->Font()->SetColor(k.Text);
  if (k.Body) {
    DrawVistaButtonText(c, t, k.Color, k.ColorTo, k.Mirror, k.MirrorTo, k.Border, k.Gradient, k.GradientMirror, "",
                        a->Font(), Enabled(), false, antiAlias_, true);
    // The outside colours are read after the body is drawn but before the shadow lines, which also
    // lie beyond R. Put into three pixels at each upper corner, they make the corners look round.
    const vcl::TColor left = c->Pixels(L - 1, T - 1), above = c->Pixels(L + 1, T - 1), before = c->Pixels(L - 1, T);
    const vcl::TColor beyond = c->Pixels(R + 1, T);
    c->SetPixels(L, T, left);
    c->SetPixels(L + 1, T, above);
    c->SetPixels(L, T + 1, before);
    for (auto [x, y] : {std::pair{R - 1, T}, {R - 2, T}, {R - 1, T + 1}}) c->SetPixels(x, y, beyond);
    const int p = k.Focused || (fading && page->FadeMode() == 0) ? 20 : 50;
    TabLine(c, MixColors(vcl::clWhite, k.Color, p), L + 3, T + 3, R - 3, T + 3);
    if (s->TabAppearance()->ShadowColor() != vcl::clNone) {
      // The shadow stands at R and R + 1, outside the tab's own rectangle, the outer line weaker
      // and one pixel shorter at the top.
      TabLine(c, s->TabAppearance()->ShadowColor(), R, T + 3, R, B - 4);
      TabLine(c, MixColors(s->TabAppearance()->ShadowColor(), bg->Color(), 40), R + 1, T + 4, R + 1, B - 4);
    }
    // Resting and disabled tabs have clNone here and get no inner lines.
    if (k.HighLight != vcl::clNone) {
      TabLine(c, MixColors(k.Color, k.Border, 80), L + 3, T + 1, R - 3, T + 1);
      TabLine(c, k.HighLight, L + 1, T + 3, L + 1, B - 5);
      TabLine(c, k.HighLight, R - 2, T + 3, R - 2, B - 5);
    }
  }
  // The caption, left-aligned and clipped to the tab's content.
  const bool grouped = Grouped(Index);
  vcl::TRect content{L + CurrentMargin(grouped, true), T, R - 2, B};
  // The clip lasts until RestoreDC. Left in place it would cut the tabs drawn after this one on
  // the same canvas.
  const int saved = c->SaveDC();
  c->IntersectClipRect(content);
  // The tab's image first: a disabled page (as its caption) draws the
  // pager's disabled list, or its list in the disabled look.
  if ((images_ || disabledImages_) && page->ImageIndex() >= 0)
    if (vcl::TImageList* list = page->Enabled() ? images_ : (disabledImages_ ? disabledImages_ : images_)) {
      list->Draw(c, content.Left, T + (B - T - list->Height()) / 2, page->ImageIndex(),
                 page->Enabled() || disabledImages_ != nullptr);
      // The caption begins 2 pixels after the image. The clip set above still covers the whole
      // content, so the image is not cut by this.
      content.Left += list->Width() + 2;
    }
  vcl::TRect out;
  // The rectangle runs 1000 pixels past the natural width, so the caption is laid out at full
  // length and a squeezed tab cuts it at the clip.
  DrawGPWrapText(c, 0, vcl::TRect{content.Left, T, content.Left + page->NaturalWidth + 1000, B}, page->Caption(), page->WideCaption(),
                 c->Font(), page->Enabled(), true, antiAlias_, out);
  c->RestoreDC(saved);
  if (aside) {
    // Source and target are the same rectangle, as both canvases share coordinates. With a strip
    // from 100 to 500 and a tab from 470 to 540, the columns 470 to 499 are copied.
    const vcl::TRect inside{std::max(L, strip.Left), T, std::min(R, strip.Right), B};
    Canvas->CopyRect(inside, c, inside);
  }
}

}  // namespace ribbon
