// How a glow button paints: the look for its state with the fades blended
// in, the glyph it shows, the measuring pass that sizes an auto-sized
// button, and the one layout routine that draws halves, border, focus
// frame, caption, notes, glyph and drop-down part.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "controls/GDIPicture.h"
#include "controls/LumGlowButton.h"
#include "rtl/CodePages.h"
#include "rtl/Strings.h"
#include "vcl/ActnList.h"
#include "vcl/Gdi.h"
#include "vcl/ImgList.h"
#include "vcl/Pictures.h"
#include "vcl/UxTheme.h"

namespace controls {

using vcl::TColor;
using vcl::TRect;

namespace {

// The bytes run blue, green, red from the high end, so this is red 0x89, green 0xAD, blue 0xE4.
constexpr TColor kFocusBlue = 0xE4AD89;
constexpr TColor kGrey = 0x808080;

// Follows the current floating-point rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// A face GDI+ can lay out: one the system lists, or one the substitution
// table stands an installed family in for (so the desktop's Tahoma and
// Segoe UI take the GDI+ path as they do there). Every face here is an
// outline face drawn by the program, never a device font.
bool GdipCanUseFace(const vcl::AnsiString& name) {
  // A name the table changes is accepted without looking at the screen's list. With no Screen
  // object, an unsubstituted face falls back to plain GDI text.
  if (vcl::SubstituteFontName(name) != name) return true;
  return vcl::Screen && vcl::Screen->Fonts()->IndexOf(name) >= 0;
}

// The values are GDI+ font style flags and add up: bold and underlined gives 1 + 4 = 5.
int32_t GdipStyleBits(const vcl::TFont* font) {
  int32_t bits = 0;
  if (font->Style().Contains(vcl::fsBold)) bits |= 1;
  if (font->Style().Contains(vcl::fsItalic)) bits |= 2;
  if (font->Style().Contains(vcl::fsUnderline)) bits |= 4;
  return bits;
}

// The status has to be read after construction, as a missing family is reported there. Just the
// two "not found" results switch to Arial; a family with another status is returned as it is.
std::unique_ptr<TGPFontFamily> FamilyOf(const vcl::AnsiString& name) {
  auto family = std::make_unique<TGPFontFamily>(rtl::Utf8ToWide(name));
  const GpStatus s = family->GetLastStatus();
  if (s == vcl::FontFamilyNotFound || s == vcl::FontStyleNotFound)
    family = std::make_unique<TGPFontFamily>(u"Arial");
  return family;
}

// Every "\n" pair, in either letter case.
vcl::AnsiString ReplaceLineMarks(const vcl::AnsiString& text, const char* with) {
  // One pass from left to right, so inserted text is not scanned again. A backslash at the very
  // end, or before another character, is copied unchanged.
  vcl::AnsiString out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'N')) {
      out += with;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The layouts in which the glyph takes width from the caption; in the others it takes height.
bool SideLayout(TButtonLayout l) {
  return l == blGlyphLeft || l == blGlyphRight || l == blGlyphLeftAdjusted || l == blGlyphRightAdjusted;
}

// Paint and GetSizeForState hand in a 1 by 1 bitmap as a placeholder. If it is still that size
// after PaintInputs, it counts as no glyph and the picture or image list gets its turn.
bool GlyphUsable(vcl::TBitmap* glyph) {
  return glyph && !glyph->Empty() && glyph->Width() > 1 && glyph->Height() > 1;
}

}  // namespace

// The halves, the border and the focus frame; leaves Graphics smoothing.
void TLumCustomGlowButton::DrawFace(TGPGraphics* Graphics, const TGlowDrawInput& In) {
  const TRect& R = In.R;
  const int r = In.Rounded ? 3 : 0;
  // Background halves.
  if (!In.Transparent) {
    // The lower half starts one row above the middle and is drawn first, then the upper half
    // covers the overlap, so no row is left bare. With height 23 at top 0, h2 is 11: lower fills
    // rows 10 to 22, upper rows 0 to 11.
    const int h2 = R.Height() / 2;
    auto upper = [&](const TRect& half, TColor a, TColor b, TGDIPGradient g) {
      glow::DrawGlowHalf(Graphics, half, a, b, g, true);
    };
    // Callers pass the mirror pair with the "To" colour first, the reverse of the order used for
    // the upper half.
    auto lower = [&](const TRect& half, TColor a, TColor b, TGDIPGradient g) {
      glow::DrawGlowHalf(Graphics, half, a, b, g, false);
    };
    if (In.DropDownButton && In.DownLook && In.DropDownSplit) {
      // State 2 means the arrow part is the active one. Then the body colours (m...) are shaded
      // and the arrow part (p...) keeps its own; otherwise it is the other way round.
      const bool partLit = In.DropDownState == 2;
      auto shade = [](TColor c) { return glow::ShadeColor(c, -10); };
      const TColor mC = partLit ? In.Color : shade(In.Color), mCT = partLit ? In.ColorTo : shade(In.ColorTo);
      const TColor mM = partLit ? In.ColorMirror : shade(In.ColorMirror);
      const TColor mMT = partLit ? In.ColorMirrorTo : shade(In.ColorMirrorTo);
      const TColor pC = partLit ? shade(In.Color) : In.Color, pCT = partLit ? shade(In.ColorTo) : In.ColorTo;
      const TColor pM = partLit ? shade(In.ColorMirror) : In.ColorMirror;
      const TColor pMT = partLit ? shade(In.ColorMirrorTo) : In.ColorMirrorTo;
      const TGDIPGradient pG = partLit ? In.Gradient : ggRadial;
      // The fills meet 12 pixels from the edge, while DrawGlowButton reserves 14 for the arrow
      // part and draws its dividing line there.
      if (In.DropDownPosition == dpRight) {
        lower({R.Left, R.Top + h2 - 1, R.Right - 12, R.Bottom}, mMT, mM, In.GradientMirror);
        upper({R.Left, R.Top, R.Right - 12, R.Bottom - h2}, mC, mCT, In.Gradient);
        upper({R.Right - 12, R.Top, R.Right, R.Bottom - h2}, pC, pCT, pG);
        lower({R.Right - 12, R.Top + h2 - 1, R.Right, R.Bottom}, pMT, pM, In.GradientMirror);
      } else {
        // The body's two halves share what remains above the 12-pixel arrow strip. With height 40
        // at top 0, h3 is 14: upper covers 0 to 14, lower 13 to 28, and the strip 28 to 40 gets a
        // single fill.
        const int h3 = (R.Height() - 12) / 2;
        lower({R.Left, R.Top + h3 - 1, R.Right, R.Bottom - 12}, mMT, mM, In.GradientMirror);
        upper({R.Left, R.Top, R.Right, R.Bottom - 12 - h3}, mC, mCT, In.Gradient);
        upper({R.Left, R.Bottom - 12, R.Right, R.Bottom}, pC, pCT, pG);
      }
    } else {
      lower({R.Left, R.Top + h2 - 1, R.Right, R.Bottom}, In.ColorMirrorTo, In.ColorMirror, In.GradientMirror);
      upper({R.Left, R.Top, R.Right, R.Bottom - h2}, In.Color, In.ColorTo, In.Gradient);
    }
  }

  // Set after the fills and before the borders, and also for a transparent button, because the
  // focus frame and later drawing on the same Graphics rely on it.
  Graphics->SetSmoothingMode(vcl::SmoothingModeAntiAlias);
  if (!In.Transparent && In.HasBorder) {
    // Right and bottom edges lie just outside a rectangle, so a 100 by 22 face at the origin gives
    // 99 and 21.
    const int w = R.Right - 1, h = R.Bottom - 1;
    const bool lit = In.Hot || In.Down;
    switch (In.Position) {
      case bpStandalone: glow::DrawRoundRectBorder(Graphics, In.BorderColor, R.Left, R.Top, w, h, r); break;
      case bpLeft: glow::DrawLeftButtonBorder(Graphics, In.BorderColor, R.Left, R.Top, w, h, r); break;
      case bpMiddle:
        glow::DrawMiddleButtonBorder(Graphics, In.BorderColor, R.Left, R.Top, w, h, r, lit);
        break;
      case bpRight: glow::DrawRightButtonBorder(Graphics, In.BorderColor, R.Left, R.Top, w, h, r, lit); break;
    }
  }
  if (In.FocusBorder) {
    // Going in by one pixel takes two off the extent: for a width of 100 the border uses 99, this
    // frame 97 and the dotted one 95. That keeps the three evenly nested.
    glow::DrawRoundRectBorder(Graphics, kFocusBlue, R.Left + 1, R.Top + 1, R.Right - 3, R.Bottom - 3, r);
    glow::DrawDottedRoundRect(Graphics, kGrey, R.Left + 2, R.Top + 2, R.Right - 5, R.Bottom - 5, r);
  }
}

bool TLumCustomGlowButton::DrawKeptFace(vcl::TCanvas* Canvas, const TGlowDrawInput& In) {
  // Returns true when the face has been copied to the canvas, and false when the caller must draw
  // it with DrawFace.
  const TRect& R = In.R;
  // Only an opaque face is the same whatever lies beneath it, and the
  // halves' fills run past the rectangle to the right and below: copied,
  // the face must cover all the canvas lets a paint reach.
  if (In.Measure || In.Transparent || R.Left < 0 || R.Top < 0 || R.IsEmpty()) return false;
  // The bitmap reaches from the origin to the right and bottom edges, so their product is its
  // pixel count. It is capped at 1,048,576, and the 64-bit product cannot overflow before the
  // comparison.
  if (static_cast<int64_t>(R.Right) * R.Bottom > 1 << 20) return false;
  const TRect reach = Canvas->ClipRect();
  if (reach.IsEmpty() || reach.Left < R.Left || reach.Top < R.Top || reach.Right > R.Right ||
      reach.Bottom > R.Bottom)
    return false;
  // The key must hold everything DrawFace reads. An input added there but not here would let an
  // outdated face be copied.
  FaceKey key;
  key.R = R;
  key.Color = In.Color;
  key.ColorTo = In.ColorTo;
  key.ColorMirror = In.ColorMirror;
  key.ColorMirrorTo = In.ColorMirrorTo;
  key.BorderColor = In.BorderColor;
  key.Gradient = In.Gradient;
  key.GradientMirror = In.GradientMirror;
  key.DropDownButton = In.DropDownButton;
  key.DownLook = In.DownLook;
  key.DropDownSplit = In.DropDownSplit;
  key.DropDownState = In.DropDownState;
  key.DropDownPosition = In.DropDownPosition;
  key.HasBorder = In.HasBorder;
  // DrawFace uses Hot and Down only joined like this, so moving from one to the other need not
  // discard the bitmap.
  key.Lit = In.Hot || In.Down;
  key.Rounded = In.Rounded;
  key.FocusBorder = In.FocusBorder;
  // This is a program-wide setting and not part of the inputs, so without it in the key a change
  // of the setting would go unnoticed.
  key.Scenic = GetGlobalWin7ScenicRibbon();
  key.Position = In.Position;
  // The colours are compared as the face draws them: a system colour
  // names a different face after the desktop's colours change.
  for (TColor* c : {&key.Color, &key.ColorTo, &key.ColorMirror, &key.ColorMirrorTo, &key.BorderColor})
    *c = vcl::ColorToRGB(*c);
  // A face is put in the bitmap only when it is asked for twice running, so the changing colours
  // of a fade do not fill it at each step. For faces A, A, B, A: the first A is noted, the second
  // is rendered and copied, B is drawn directly, and the last A is copied from the bitmap still
  // held.
  if (!face_.bitmap || !(face_.kept == key)) {
    const bool again = face_.seenValid && face_.seen == key;
    face_.seen = key;
    face_.seenValid = true;
    if (!again) return false;
    if (!face_.bitmap) face_.bitmap = std::make_unique<vcl::TBitmap>();
    // Drawn at the same coordinates as on the canvas, so the copy is the
    // very pixels a direct drawing makes.
    face_.bitmap->SetSize(R.Right, R.Bottom);
    {
      // The inner scope ends the Graphics before the bitmap is read, so its pending drawing has
      // reached the pixels by the time of the copy.
      TGPGraphics graphics(face_.bitmap->Canvas());
      DrawFace(&graphics, In);
    }
    face_.kept = key;
  }
  Canvas->BlitFrom(R, face_.bitmap->Canvas(), R, vcl::SRCCOPY);
  return true;
}

// Returns the content size: glyph, caption, notes and spacing, but not the margins or the 14
// pixels of the arrow part, which callers add. With Measure set it returns before drawing caption,
// glyph or arrow.
vcl::TSize TLumCustomGlowButton::DrawGlowButton(vcl::TCanvas* Canvas, const TGlowDrawInput& In) {
  const TRect& R = In.R;
  // The body without the arrow strip; its width and height drive the caption layout below. The
  // strip itself is dd.
  TRect rc = R;
  TRect dd = In.DropDownPosition == dpRight ? TRect{R.Right - 14, R.Top, R.Right, R.Bottom}
                                            : TRect{R.Left, R.Bottom - 14, R.Right, R.Bottom};
  if (In.DropDownButton) {
    if (In.DropDownPosition == dpRight)
      rc.Right -= 14;
    else
      rc.Bottom -= 14;
  }
  // Notes are stacked under the caption from the left edge, so their presence overrides the chosen
  // layout.
  const vcl::AnsiString notes = In.Notes;
  const TButtonLayout layout = notes.empty() ? In.Layout : blGlyphLeftAdjusted;

  auto graphics = std::make_unique<TGPGraphics>(Canvas);
  // A copied face never touches this Graphics, so the smoothing DrawFace would have left must be
  // set by hand for the drawing that follows.
  if (DrawKeptFace(Canvas, In))
    graphics->SetSmoothingMode(vcl::SmoothingModeAntiAlias);
  else
    DrawFace(graphics.get(), In);

  // The glyph box.
  int iw = 0, ih = 0;
  const bool glyphSized = In.GlyphSize.cx > 0 && In.GlyphSize.cy > 0;
  bool pictureGlyph = false;
  // The order of preference is bitmap, picture, image list, and the drawing step further down must
  // choose in the same order or the box will not fit what is drawn.
  if (GlyphUsable(In.Glyph)) {
    iw = glyphSized ? In.GlyphSize.cx : In.Glyph->Width();
    ih = glyphSized ? In.GlyphSize.cy : In.Glyph->Height();
  } else if (In.Picture && !In.Picture->Empty()) {
    // The size has to be refreshed before Width and Height are read.
    In.Picture->RefreshImageSize();
    pictureGlyph = true;
    iw = glyphSized ? In.GlyphSize.cx : In.Picture->Width();
    ih = glyphSized ? In.GlyphSize.cy : In.Picture->Height();
  } else if (In.ImageIndex > -1 && In.Images) {
    // Image list glyphs keep the list's own size; a forced glyph size does not apply to them.
    iw = In.Images->Width();
    ih = In.Images->Height();
  }
  const bool hasCaption = !In.Caption.empty() || !In.WideCaption.empty();
  if (hasCaption) {
    // From here iw or ih includes the gap to the caption: a 16-pixel glyph with spacing 4 gives
    // 20. Placement code must allow for that when it needs the glyph's true edge.
    if (iw > 0 && SideLayout(layout)) iw += In.Spacing;
    if (ih > 0 && (layout == blGlyphTop || layout == blGlyphTopAdjusted)) ih += In.Spacing;
  }
  vcl::TSize result{iw, ih};
  const int w = rc.Width(), h = rc.Height();
  int gx = 0, gy = 0;
  int V = 0;  // the drop arrow's reference line

  if (hasCaption) {
    vcl::AnsiString caption = In.Caption;
    // A "\n" in the caption breaks the line once (both text layouts here
    // would read a line feed followed by a carriage return as two breaks),
    // or becomes a space where the glyph is forced small.
    if (!caption.empty()) caption = ReplaceLineMarks(caption, glyphSized ? " " : "\r\n");
    // The plain caption wins over the wide one. Both encodings are prepared because the GDI calls
    // take the narrow text and GDI+ measuring takes the wide text.
    const rtl::WideString wide = caption.empty() ? In.WideCaption : rtl::Utf8ToWide(caption);
    const vcl::AnsiString narrow = caption.empty() ? rtl::WideToUtf8(In.WideCaption) : caption;

    Canvas->Font()->SetName(In.Font->Name());
    const bool gdip = In.AntiAlias != TAntiAlias::aaNone && GdipCanUseFace(In.Font->Name());

    TGPFloatRect L{static_cast<vcl::REAL>(R.Left), static_cast<vcl::REAL>(R.Top), static_cast<vcl::REAL>(w),
                   static_cast<vcl::REAL>(h)};
    // A box this large lets the caption take its natural width and height, so the measured size
    // does not depend on the button's present bounds.
    if (In.Measure) L.Width = L.Height = 4096;
    auto family = FamilyOf(In.Font->Name());
    auto notesFamily = FamilyOf(In.NotesFont->Name());
    TGPFont font(family.get(), static_cast<vcl::REAL>(In.Font->Size()), GdipStyleBits(In.Font), vcl::UnitPoint);
    TGPStringFormat format(In.WordWrap ? 0 : vcl::StringFormatFlagsNoWrap, 0);
    TGPSolidBrush textBrush(ColorToOpaqueARGB(In.Enabled ? In.Font->Color() : kGrey));
    format.SetAlignment(layout == blGlyphLeftAdjusted    ? vcl::StringAlignmentNear
                        : layout == blGlyphRightAdjusted ? vcl::StringAlignmentFar
                                                         : vcl::StringAlignmentCenter);
    format.SetLineAlignment(layout == blGlyphTopAdjusted      ? vcl::StringAlignmentNear
                            : layout == blGlyphBottomAdjusted ? vcl::StringAlignmentFar
                                                              : vcl::StringAlignmentCenter);
    // An ampersand underlines the next letter instead of being shown.
    format.SetHotkeyPrefix(vcl::HotkeyPrefixShow);
    format.SetTrimming(In.Trimming);
    if (In.AntiAlias == TAntiAlias::aaClearType)
      graphics->SetTextRenderingHint(vcl::TextRenderingHintClearTypeGridFit);
    else if (In.AntiAlias == TAntiAlias::aaAntiAlias)
      graphics->SetTextRenderingHint(vcl::TextRenderingHintAntiAlias);

    double tw = 0, th = 0, nw = 0, nh = 0;
    double boxLeft = 0;
    const vcl::Cardinal lineFlag = In.WordWrap ? vcl::DT_WORDBREAK : vcl::DT_SINGLELINE;
    if (!gdip) {
      Canvas->Font()->Assign(In.Font);
      // With DT_SINGLELINE the calculation widens the rectangle to the text, so a width of 2 is
      // enough to start with. Wrapped text breaks at the given width and so needs a wide one.
      TRect m{RoundHalfEven(L.X), RoundHalfEven(L.Y), RoundHalfEven(L.X) + (In.WordWrap ? 4096 : 2),
              RoundHalfEven(L.Y)};
      const int got = Canvas->DrawText(narrow, m, vcl::DT_CALCRECT | lineFlag);
      th = got - m.Top;
      tw = m.Width();
      // The bottom of a vertically centred line: text 14 high in a height of 22 gives 18. The drop
      // arrow is later placed 8 above this.
      V = (got + RoundHalfEven(L.Height)) / 2;
      if (!notes.empty()) {
        Canvas->Font()->Assign(In.NotesFont);
        TRect n{RoundHalfEven(L.X), RoundHalfEven(L.Y), RoundHalfEven(L.X) + 2, RoundHalfEven(L.Y)};
        const int ngot = Canvas->DrawText(notes, n, vcl::DT_CALCRECT | vcl::DT_WORDBREAK);
        nh = ngot - n.Top;
        nw = n.Width();
      }
      boxLeft = L.X;
      // Glyph and text are centred as one group: width 100, text 40 and glyph with gap 20 put the
      // left edge at 20.
      if (layout == blGlyphLeft) boxLeft = (w - tw - iw) / 2;
    } else {
      TGPFloatRect box;
      graphics->MeasureString(wide, static_cast<int32_t>(wide.size()), &font, L, &format, box);
      tw = box.Width;
      th = box.Height;
      boxLeft = box.X;
      V = RoundHalfEven(box.Y + box.Height);
      // The caption was measured in the full box; the notes are measured in the width the glyph
      // leaves.
      if (iw > 0) L.Width -= static_cast<vcl::REAL>(iw + In.Spacing);
      if (!notes.empty()) {
        TGPFont notesFont(notesFamily.get(), static_cast<vcl::REAL>(In.NotesFont->Size()),
                          GdipStyleBits(In.NotesFont), vcl::UnitPoint);
        const rtl::WideString wideNotes = rtl::Utf8ToWide(notes);
        TGPFloatRect nbox;
        graphics->MeasureString(wideNotes, static_cast<int32_t>(wideNotes.size()), &notesFont, L, &format, nbox);
        nw = nbox.Width;
        nh = nbox.Height;
      }
    }
    // Placement works with whole pixels, so the sizes are rounded once here for both text paths.
    tw = RoundHalfEven(tw);
    th = RoundHalfEven(th);
    nw = RoundHalfEven(nw);
    nh = RoundHalfEven(nh);
    const int S = In.Spacing;
    if (SideLayout(layout)) {
      const bool withNotes = gdip || layout == blGlyphLeftAdjusted;
      // Side by side, widths add up and the taller part sets the height. Text 40 by 14, a 20 by 16
      // glyph box and spacing 4 give 64 by 20.
      const int textW = static_cast<int>(withNotes ? std::max(tw, nw) : tw);
      const int textH = static_cast<int>(withNotes ? th + nh : th);
      result = {textW + iw + S, std::max(ih, textH) + S};
    } else {
      // Stacked, heights add up and the wider part sets the width.
      result = {std::max(iw, static_cast<int>(tw)) + S, static_cast<int>(th) + ih + S};
    }
    if (In.Measure) return result;

    // Placement.
    if (!In.WordWrap) L = {static_cast<vcl::REAL>(R.Left), static_cast<vcl::REAL>(R.Top),
                           static_cast<vcl::REAL>(w), static_cast<vcl::REAL>(h)};
    // The floor of zero keeps a glyph larger than the body at the top or left edge instead of
    // outside it.
    const int midY = R.Top + std::max(0, (h - ih) / 2);
    const int midX = R.Left + std::max(0, (w - iw) / 2);
    switch (layout) {
      case blGlyphLeft:
      case blGlyphLeftAdjusted:
        L.X = static_cast<vcl::REAL>(R.Left + 2 + iw);
        L.Width = static_cast<vcl::REAL>(w - 2 - iw);
        // Plain GDI already has the group's left edge. GDI+ measured the text centred alone, so it
        // is moved left by half the glyph: width 100 and text 40 start at 30, and a 20-wide glyph
        // box brings that to 20, the same place. Left-adjusted layouts end at the minimum of 2 set
        // next.
        gx = (layout == blGlyphLeft && !gdip) ? RoundHalfEven(boxLeft) : RoundHalfEven(boxLeft - iw / 2);
        gx = std::max(2, gx);
        gy = midY;
        break;
      case blGlyphTop:
      case blGlyphTopAdjusted: {
        L.Y = static_cast<vcl::REAL>(R.Top + ih);
        L.Height = static_cast<vcl::REAL>(h - 2 - ih);
        gx = midX;
        if (layout == blGlyphTop) {
          // Half the height left over around the caption, so glyph and text move down together.
          // Height 60 and ih 36 leave 22; with text 14 high, t is 4.
          const int t = std::max(0, RoundHalfEven(L.Height - th) / 2);
          gy = RoundHalfEven(L.Y) - ih + t - (gdip ? 0 : 4);
        } else {
          gy = RoundHalfEven(L.Y) - ih;
        }
        gy = std::max(2, gy);
        break;
      }
      case blGlyphRight:
      case blGlyphRightAdjusted:
        L.X = 2;
        L.Width = static_cast<vcl::REAL>(w - 4 - iw);
        if (layout == blGlyphRightAdjusted) {
          gx = w - iw - 2;
        } else {
          // The glyph follows the text centred in its narrowed box. Width 100, iw 20 and text 40
          // give 18 + 40 + 4 = 62; a position that would overrun the body is pulled back to 2
          // short of the edge.
          gx = std::max(0, RoundHalfEven(L.Width - tw) / 2) + static_cast<int>(tw) + 4;
          if (gx > w - iw) gx = w - iw - 2;
        }
        gy = midY;
        // iw includes the gap, which here lies to the glyph's left, so the glyph moves right by
        // it. Right-adjusted with width 100, iw 20 and spacing 4, it goes from 78 to 82, and its
        // 16 pixels end at 98.
        gx += In.Spacing;
        break;
      case blGlyphBottom: {
        L.Y = 2;
        L.Height = static_cast<vcl::REAL>(h - 2 - ih);
        gx = midX;
        const int t = std::max(0, RoundHalfEven(L.Height - th) / 2);
        // Directly below the centred text, unless that runs past the bottom. Height 60, ih 32 and
        // text 14 give t = 6 and gy = 22 with GDI+, within the limit of 28.
        gy = t + RoundHalfEven(th + (gdip ? 2 : 5));
        if (gy > h - ih) gy = h - ih - 2;
        break;
      }
      case blGlyphBottomAdjusted:
        L.Y = 2;
        gx = midX;
        // Plain GDI text is aligned to the bottom of its box, so the glyph can stand 2 above the
        // lower edge. The GDI+ path counts from the middle and uses that same place as its limit.
        if (!gdip) {
          L.Height = static_cast<vcl::REAL>(h - 4 - ih);
          gy = h - ih - 2;
        } else {
          L.Height = static_cast<vcl::REAL>(h - 2 - ih);
          gy = std::max(0, h / 2) + RoundHalfEven(th + 2);
          if (gy > h - ih) gy = h - ih - 2;
        }
        break;
    }

    // The caption and notes.
    if (!gdip) {
      TRect T{RoundHalfEven(L.X), RoundHalfEven(L.Y), RoundHalfEven(L.X) + RoundHalfEven(L.Width),
              RoundHalfEven(L.Y) + RoundHalfEven(L.Height)};
      // Keeps the text from painting a background over the face.
      Canvas->Brush()->SetStyle(vcl::bsClear);
      vcl::Cardinal flags = lineFlag;
      switch (layout) {
        case blGlyphLeft:
        case blGlyphRight:
        case blGlyphBottom: flags |= vcl::DT_VCENTER | vcl::DT_CENTER; break;
        case blGlyphTop:
        case blGlyphTopAdjusted: flags |= vcl::DT_TOP | vcl::DT_CENTER; break;
        case blGlyphBottomAdjusted: flags |= vcl::DT_BOTTOM | vcl::DT_CENTER; break;
        case blGlyphRightAdjusted: flags |= vcl::DT_VCENTER | vcl::DT_RIGHT; break;
        // With notes, the two blocks are centred by moving the top: height 60, caption 14 and
        // notes 28 start at 9. Vertical centring by flag is left off then, as it would centre the
        // caption alone.
        case blGlyphLeftAdjusted:
          flags |= vcl::DT_LEFT;
          T.Left += 2;
          if (notes.empty())
            flags |= vcl::DT_VCENTER;
          else
            T.Top = (T.Height() - static_cast<int>(th) - static_cast<int>(nh)) / 2;
          break;
      }
      Canvas->Font()->Assign(In.Font);
      // Must follow Assign, which would put the font's own colour back.
      if (!In.Enabled) Canvas->Font()->SetColor(kGrey);
      TRect T2 = T;
      // DT_VCENTER and DT_BOTTOM work for a single line only, so wrapped text is measured at its
      // real width and its top is set by hand. A box 60 high with 28 of text starts at 16.
      if (In.WordWrap) {
        TRect calc = T;
        const int hw = Canvas->DrawText(narrow, calc, flags | vcl::DT_CALCRECT) - calc.Top;
        switch (layout) {
          case blGlyphTop: T2.Top = gy + ih; break;
          case blGlyphTopAdjusted: break;
          case blGlyphBottomAdjusted: T2.Top = T2.Bottom - hw; break;
          default: T2.Top = (T2.Height() - hw) / 2; break;
        }
      }
      Canvas->DrawText(narrow, T2, flags);
      if (!notes.empty()) {
        T2.Top += static_cast<int>(th);
        T2.Bottom = T2.Top + static_cast<int>(nh);
        Canvas->Font()->Assign(In.NotesFont);
        Canvas->DrawText(notes, T2, flags);
      }
    } else {
      if (!notes.empty()) {
        // The pair is centred by shifting L down, so the text itself must start at the top of the
        // box or it would be centred a second time.
        format.SetLineAlignment(vcl::StringAlignmentNear);
        L.Y += static_cast<vcl::REAL>((L.Height - th - nh) / 2);
      }
      L.X -= 1;
      if (!caption.empty())
        graphics->DrawAnsiString(caption, static_cast<int32_t>(caption.size()), &font, L, &format, &textBrush);
      else
        graphics->DrawString(wide, static_cast<int32_t>(wide.size()), &font, L, &format, &textBrush);
      if (!notes.empty()) {
        L.Y += static_cast<vcl::REAL>(th);
        TGPFont notesFont(notesFamily.get(), static_cast<vcl::REAL>(In.NotesFont->Size()),
                          GdipStyleBits(In.NotesFont), vcl::UnitPoint);
        TGPSolidBrush notesBrush(ColorToOpaqueARGB(In.NotesFont->Color()));
        graphics->DrawAnsiString(notes, static_cast<int32_t>(notes.size()), &notesFont, L, &format, &notesBrush);
      }
    }
  }
  if (In.Measure) return result;

  // The glyph.
  {
    // Used to centre a glyph that has no caption. Of the arrow part, 8 pixels are left out: a
    // 16-pixel glyph in a width of 40 goes to (32 - 16) / 2 = 8.
    int cw = R.Width(), ch = R.Height();
    if (In.DropDownButton) {
      if (In.DropDownPosition == dpRight)
        cw -= 8;
      else
        ch -= 8;
    }
    int gw = iw, gh = ih;
    // Returns to the list's own image size, without a caption gap.
    if (!GlyphUsable(In.Glyph) && !pictureGlyph && In.Images) {
      gw = In.Images->Width();
      gh = In.Images->Height();
    }
    if (!hasCaption) {
      gx = R.Left + std::max(0, (cw - gw) / 2);
      gy = R.Top + std::max(0, (ch - gh) / 2);
    }
    if (GlyphUsable(In.Glyph)) {
      if (glyphSized) {
        In.Glyph->SetTransparent(true);
        Canvas->StretchDraw(vcl::Bounds(gx, gy, In.GlyphSize.cx, In.GlyphSize.cy), In.Glyph);
      } else {
        Canvas->Draw(gx, gy, In.Glyph);
      }
    } else if (pictureGlyph) {
      if (glyphSized)
        glow::DrawPictureStretched(graphics.get(), Canvas, vcl::Bounds(gx, gy, In.GlyphSize.cx, In.GlyphSize.cy),
                                   In.Picture);
      else
        glow::DrawPictureAt(graphics.get(), {gx, gy}, In.Picture);
    } else if (In.ImageIndex != -1 && In.Images) {
      // The parent is recognised by the text of its class name, so renaming that class would
      // silently send its buttons to the other drawing route.
      if (Parent() && Parent()->ClassName() == "TLumQuickAccessToolBar")
        glow::DrawImageListGlyph(graphics.get(), {gx, gy}, In.Images, In.ImageIndex, In.EnabledImage);
      else
        In.Images->Draw(Canvas, gx, gy, In.ImageIndex, In.EnabledImage);
    }
  }

  // The drop-down part.
  Canvas->Brush()->SetStyle(vcl::bsClear);
  if (In.DropDownButton) {
    // The dividing line appears only under the same conditions that make DrawFace shade the two
    // parts differently.
    if (In.DownLook && In.DropDownSplit) {
      Canvas->Pen()->SetColor(In.BorderColor);
      if (In.DropDownPosition == dpRight) {
        Canvas->MoveTo(dd.Left, dd.Top);
        Canvas->LineTo(dd.Left, dd.Bottom);
      } else {
        Canvas->MoveTo(dd.Left, dd.Top);
        Canvas->LineTo(dd.Right, dd.Top);
      }
    }
    // Centres an arrow 5 wide and 3 high in the strip: with dd from 86 to 100 it starts at 86 + 4
    // = 90.
    const int ax = dd.Left + (dd.Width() - 5) / 2;
    // Beside a caption the arrow follows the text line through V; below the body, or without a
    // caption, it is centred in the strip.
    const int ay = (In.DropDownPosition == dpBottom || !hasCaption) ? dd.Top + (dd.Height() - 3) / 2 + 1 : V - 8;
    glow::DrawDropArrow(Canvas, {ax, ay}, In.Enabled ? vcl::clBlack : kGrey, In.DropDownDown, vcl::clWhite);
  }
  return result;
}

// Gathers the button's present state into one set of inputs. The steps run in order and later ones
// override earlier ones, so moving them changes the look. The result points at FontCopy and Glyph,
// which must outlive it. Measure and Transparent are left for the caller.
TGlowDrawInput TLumCustomGlowButton::PaintInputs(vcl::TFont& FontCopy, vcl::TBitmap* Glyph, bool ForSize,
                                                 TButtonSizeState State) {
  const TGlowButtonAppearance& a = *appearance_;
  // The no-colour value in a look paints as its colour bytes, white, as it
  // does on the desktop (the class library resolves it to black).
  auto rgb = [](TColor c) { return c == vcl::clNone ? vcl::clWhite : c; };
  TGlowDrawInput in;
  in.R = ClientRect();
  const bool enabled = Enabled();
  // With showDisabled_ off, a disabled button keeps its ordinary colours. Enabled is tested as
  // well because Paint may turn the disabled state of a checked button into kDown.
  const bool disabledLook = (paintState_ == kDisabled || !enabled) && showDisabled_;
  auto useSet = [&](TColor c, TColor ct, TColor m, TColor mt, TColor b, TGDIPGradient g, TGDIPGradient gm) {
    in.Color = c;
    in.ColorTo = ct;
    in.ColorMirror = m;
    in.ColorMirrorTo = mt;
    in.BorderColor = b;
    in.Gradient = g;
    in.GradientMirror = gm;
  };
  auto disabledSet = [&] {
    useSet(rgb(a.ColorDisabled()), rgb(a.ColorDisabledTo()), rgb(a.ColorMirrorDisabled()), rgb(a.ColorMirrorDisabledTo()),
           rgb(a.BorderColorDisabled()), a.GradientDisabled(), a.GradientMirrorDisabled());
  };
  auto hotSet = [&] {
    useSet(rgb(a.ColorHot()), rgb(a.ColorHotTo()), rgb(a.ColorMirrorHot()), rgb(a.ColorMirrorHotTo()), rgb(a.BorderColorHot()),
           a.GradientHot(), a.GradientMirrorHot());
  };
  // A fade runs for as long as its timer exists. The blends below replace colours only; the
  // gradient kinds stay those of the look picked here.
  const bool fading = glowTimer_ != nullptr;
  using glow::BlendColor;
  if (disabledLook) {
    disabledSet();
  } else if (paintState_ == kDown && style_ != bsCheck) {
    useSet(rgb(a.ColorDown()), rgb(a.ColorDownTo()), rgb(a.ColorMirrorDown()), rgb(a.ColorMirrorDownTo()), rgb(a.BorderColorDown()),
           a.GradientDown(), a.GradientMirrorDown());
    in.DownLook = true;
  } else if (paintState_ == kExclusive || (paintState_ == kDown && style_ == bsCheck)) {
    useSet(rgb(a.ColorChecked()), rgb(a.ColorCheckedTo()), rgb(a.ColorMirrorChecked()), rgb(a.ColorMirrorCheckedTo()),
           rgb(a.BorderColorChecked()), a.GradientChecked(), a.GradientMirrorChecked());
    // A checked button that belongs to a group blends only while inControl_ is set, so its
    // neighbours do not flicker when another member fades.
    if (fading && (inControl_ || (style_ != bsCheck && (groupIndex_ <= 0 || paintState_ == kDown)))) {
      in.Color = BlendColor(rgb(a.ColorChecked()), rgb(a.ColorDown()), pressPos_);
      in.ColorTo = BlendColor(rgb(a.ColorCheckedTo()), rgb(a.ColorDownTo()), pressPos_);
      in.ColorMirror = BlendColor(rgb(a.ColorMirrorChecked()), rgb(a.ColorMirrorDown()), pressPos_);
      in.ColorMirrorTo = BlendColor(rgb(a.ColorMirrorCheckedTo()), rgb(a.ColorMirrorDownTo()), pressPos_);
    }
  } else if (hotLook_) {
    hotSet();
    in.DownLook = true;
  } else {
    useSet(rgb(a.Color()), rgb(a.ColorTo()), rgb(a.ColorMirror()), rgb(a.ColorMirrorTo()), rgb(a.BorderColor()), a.Gradient(),
           a.GradientMirror());
  }
  if (fading) {
    const bool checkedDown = style_ == bsCheck && paintState_ == kDown;
    // The hover fade leaves out pressed, transparent and checked buttons, whose colours come from
    // their own look or from the press fades below.
    if (!pressed_ && !transparent_ && paintState_ != kExclusive && !checkedDown) {
      in.Color = BlendColor(rgb(a.ColorHot()), rgb(a.Color()), hotPos_);
      in.ColorTo = BlendColor(rgb(a.ColorHotTo()), rgb(a.ColorTo()), hotPos_);
      in.ColorMirror = BlendColor(rgb(a.ColorMirrorHot()), rgb(a.ColorMirror()), hotPos_);
      in.ColorMirrorTo = BlendColor(rgb(a.ColorMirrorHotTo()), rgb(a.ColorMirrorTo()), hotPos_);
      in.BorderColor = BlendColor(rgb(a.BorderColorHot()), rgb(a.BorderColor()), hotPos_);
    } else if (style_ == bsCheck && pressed_) {
      // A check button fades between its down and checked colours; the border stays as picked
      // above.
      in.Color = BlendColor(rgb(a.ColorDown()), rgb(a.ColorChecked()), pressPos_);
      in.ColorTo = BlendColor(rgb(a.ColorDownTo()), rgb(a.ColorCheckedTo()), pressPos_);
      in.ColorMirror = BlendColor(rgb(a.ColorMirrorDown()), rgb(a.ColorMirrorChecked()), pressPos_);
      in.ColorMirrorTo = BlendColor(rgb(a.ColorMirrorDownTo()), rgb(a.ColorMirrorCheckedTo()), pressPos_);
    } else if (pressed_ && paintState_ != kExclusive) {
      in.Color = BlendColor(rgb(a.ColorDown()), rgb(a.ColorHot()), pressPos_);
      in.ColorTo = BlendColor(rgb(a.ColorDownTo()), rgb(a.ColorHotTo()), pressPos_);
      in.ColorMirror = BlendColor(rgb(a.ColorMirrorDown()), rgb(a.ColorMirrorHot()), pressPos_);
      in.ColorMirrorTo = BlendColor(rgb(a.ColorMirrorDownTo()), rgb(a.ColorMirrorHotTo()), pressPos_);
      in.BorderColor = BlendColor(rgb(a.BorderColorDown()), rgb(a.BorderColorHot()), pressPos_);
    }
  }

  // Glyph sources.
  if (enabled || !disabledImages_) {
    in.Images = (hotLook_ && hotImages_) ? hotImages_ : images_;
    // Without a list of disabled images the ordinary list serves, and this flag tells the drawing
    // that the button is disabled. A disabled list is drawn as it is, so its flag is true.
    in.EnabledImage = enabled;
  } else {
    in.Images = disabledImages_;
    in.EnabledImage = true;
  }
  if (!enabled && !disabledPicture_->Empty())
    in.Picture = disabledPicture_.get();
  else if (hotLook_ && !hotPicture_->Empty())
    in.Picture = hotPicture_.get();
  else
    in.Picture = picture_.get();

  if (showCaption_) {
    in.Caption = Caption();
    in.WideCaption = wideCaption_;
  }
  // 0 is idle, 1 is active away from the arrow, 2 is active over the arrow; DrawFace uses 2 to
  // choose which part to shade.
  in.DropDownState = ((inControl_ || mouseButtonDown_) && dropDownButton_) ? (overArrow_ ? 2 : 1) : 0;
  // A button joined to others keeps the normal border while the mouse is held, whatever the look
  // or fade set.
  if (position_ != bpStandalone && mouseButtonDown_) in.BorderColor = rgb(a.BorderColor());
  // Applied again because the fades and the border rule above may have overwritten the disabled
  // colours.
  if (disabledLook) disabledSet();
  // Comes after the fades, so a focused button shows the full hot colours and not a blend.
  if (focused_ && (focusType_ == ftHot || focusType_ == ftHotBorder) && !pressed_) {
    hotSet();
    in.DownLook = true;
  }
  in.FocusBorder = HasFocusBorder();

  // Works on a copy, so the change of face name for painting never reaches the control's own font.
  FontCopy.Assign(Font());
  if (!ParentFont() && a.SystemFont()) FontCopy.SetName(IsWindowsVistaOrLater() ? "Segoe UI" : "Tahoma");
  in.Font = &FontCopy;
  in.Glyph = Glyph;
  if (Glyph) GetCustomGlyph(Glyph);

  if (auto* action = dynamic_cast<vcl::TCustomAction*>(Action())) {
    if (action->ImageIndex() >= 0 && action->ActionList() && action->ActionList()->Images()) {
      in.Images = action->ActionList()->Images();
      in.EnabledImage = enabled;
      // Painting stores the action's index in the button. A size query changes nothing and goes on
      // with the index already stored.
      if (!ForSize) imageIndex_ = action->ImageIndex();
    }
  }
  in.ImageIndex = imageIndex_;

  in.GlyphSize = {0, 0};
  if (autoSize_ && State < bsLarge) {
    in.GlyphSize = {16, 16};
    // DrawGlowButton would prefer the picture, so it is dropped when the list can supply the
    // glyph.
    if (in.Images && imageIndex_ >= 0) in.Picture = nullptr;
  }
  if (autoSize_ && State == bsGlyph) {
    in.Caption.clear();
    in.WideCaption.clear();
  }

  in.Layout = layout_;
  in.DropDownButton = dropDownButton_;
  in.DropDownPosition = dropDownPosition_;
  in.DropDownSplit = dropDownSplit_;
  in.DropDownDown = dropDownDirection_ == ddDown;
  in.Enabled = enabled;
  in.AntiAlias = antiAlias_;
  in.Hot = entered_;
  in.Position = position_;
  in.HasBorder = HasBorder();
  in.WordWrap = wordWrap_;
  in.Spacing = spacing_;
  in.Trimming = trimming_;
  in.Rounded = rounded_;
  in.Notes = notes_->Count() > 0 ? notes_->Text() : vcl::AnsiString();
  // The notes' own line ends would be blank lines of their own.
  while (!in.Notes.empty() && (in.Notes.back() == '\n' || in.Notes.back() == '\r')) in.Notes.pop_back();
  in.NotesFont = notesFont_.get();
  in.Down = down_;
  return in;
}

// Measures text alone: glyph sources and notes are cleared, as is the wide caption, which would
// otherwise stand in for an empty Text. An empty Text therefore gives 0 by 0.
vcl::TSize TLumCustomGlowButton::MeasureCaption(const vcl::AnsiString& Text) {
  vcl::TFont font;
  TGlowDrawInput in = PaintInputs(font, nullptr, true, sizeState_);
  in.Caption = Text;
  in.WideCaption.clear();
  in.Images = nullptr;
  in.ImageIndex = -1;
  in.Picture = nullptr;
  in.GlyphSize = {0, 0};
  in.Notes.clear();
  in.Measure = true;
  // The 1 by 1 scratch bitmap is enough when no measuring canvas exists, because text is measured
  // in a 4096 box and not in the canvas's size.
  if (vcl::TCanvas* measuring = MeasuringCanvas()) return DrawGlowButton(measuring, in);
  vcl::TBitmap scratch;
  scratch.SetSize(1, 1);
  return DrawGlowButton(scratch.Canvas(), in);
}

void TLumCustomGlowButton::Paint() {
  // Resizing and the event handlers called below could lead back here; the nested call then does
  // nothing.
  if (painting_) return;
  painting_ = true;
  // Resets the flag on the early return without a parent and when an exception leaves the method,
  // so later paints are not blocked.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{painting_};

  vcl::TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  if (transparent_ && !entered_ && Parent()) vcl::DrawThemeParentBackground(Handle(), canvas, &client);

  if (!Enabled()) {
    paintState_ = kDisabled;
    pressTracking_ = false;
  } else if (paintState_ == kDisabled) {
    // On being enabled again, a checked member of a group returns to its checked state and other
    // buttons to the normal one.
    paintState_ = (down_ && groupIndex_ != 0) ? kExclusive : kUp;
  }
  // Runs last so that a checked check button is kDown whatever the lines above decided.
  if (style_ == bsCheck && down_) paintState_ = kDown;

  vcl::TFont font;
  vcl::TBitmap glyph;
  glyph.SetSize(1, 1);
  TGlowDrawInput in = PaintInputs(font, &glyph, false, sizeState_);

  if (forceMeasure_ || (sizeDirty_ && autoSize_)) {
    in.Measure = true;
    vcl::TCanvas* measuring = MeasuringCanvas();
    const vcl::TSize content = DrawGlowButton(measuring ? measuring : canvas, in);
    in.Measure = false;
    if (autoSize_) {
      // GetSizeForState uses the same sums, and the two must stay alike. Content 64 by 20 with
      // spacing 4 and margins of 2 gives 64 + 12 + 4 + 2 = 82 by 20 + 8 + 4 = 32, before the
      // arrow's 14.
      int width = content.cx + 3 * spacing_ + 2 * marginHorz_ + 2;
      int height = content.cy + 2 * spacing_ + 2 * marginVert_;
      if (dropDownButton_) {
        if (dropDownPosition_ == dpBottom)
          height += 14;
        else
          width += 14;
      }
      if (OnInternalSize) OnInternalSize(this, width, height);
      // The bounds are set only when they differ, so a button that already fits is not resized at
      // each measuring.
      if (width != Width() || height != Height()) SetBounds(Left(), Top(), width, height);
      // The inputs were gathered before the resize, and the drawing below must use the new
      // rectangle.
      in.R = ClientRect();
    }
    // forceMeasure_ is not cleared here, so while it is set each paint measures again.
    sizeDirty_ = false;
  }

  // A transparent button still gets a face while it is entered, down, or focused with a hot focus
  // type. alwaysTransparent_ overrules all of these.
  in.Transparent = alwaysTransparent_ ||
                   (transparent_ && !(entered_ || (focused_ && (focusType_ == ftHot || focusType_ == ftHotBorder))) &&
                    paintState_ != kDown);
  in.Hot = entered_;
  DrawGlowButton(canvas, in);

  AfterDraw();
  if (OnDrawButton) {
    // Down takes precedence over hot when both apply.
    const TGlowButtonState state = paintState_ == kDown ? gsDown : entered_ ? gsHot : gsNormal;
    OnDrawButton(this, canvas, ClientRect(), state);
  }
  if (!Parent()) return;

  // The fills are square, so the corner pixels outside the rounded border are given back to the
  // parent's background. Where no face was drawn there is nothing to give back.
  if (rounded_ && (!transparent_ || entered_ || paintState_ == kDown || hotLook_)) {
    const int W = client.Width(), H = client.Height();
    std::vector<vcl::TPoint> corners;
    // Only the outer corners of a joined row are rounded: the left button restores its left pair,
    // the right one its right pair, and a middle one none.
    if (position_ == bpStandalone || position_ == bpLeft) {
      corners.push_back({0, 0});
      corners.push_back({0, H - 1});
    }
    if (position_ == bpStandalone || position_ == bpRight) {
      corners.push_back({W - 1, 0});
      corners.push_back({W - 1, H - 1});
    }
    for (const vcl::TPoint& p : corners) {
      const TRect pixel{p.X, p.Y, p.X + 1, p.Y + 1};
      vcl::DrawThemeParentBackground(Handle(), canvas, &pixel);
    }
  }
}

// Measures as Paint does and adds the same margins, but for a given state and without resizing the
// button.
void TLumCustomGlowButton::GetSizeForState(TButtonSizeState State, vcl::TSize& Size) {
  vcl::TFont font;
  vcl::TBitmap glyph;
  glyph.SetSize(1, 1);
  TGlowDrawInput in = PaintInputs(font, &glyph, true, State);
  // The size of a state is asked without entering it: its glyph list, its
  // glyph box and its layout are those the state would paint with.
  if (!Enabled() && disabledImages_)
    in.Images = disabledImages_;
  else
    in.Images = (hotLook_ && hotImages_) ? hotImages_ : images_;
  if (autoSize_ && State < bsLarge) {
    // No custom glyph arrived, so the picture is copied into the bitmap at its own size. in.Glyph
    // already points at this bitmap and picks it up; the 16 by 16 glyph box still sets the
    // measured size.
    if (glyph.Width() == 1 && !picture_->Empty() && !(in.Images && imageIndex_ >= 0)) {
      picture_->RefreshImageSize();
      glyph.SetSize(picture_->Width(), picture_->Height());
      glyph.Canvas()->Draw(0, 0, picture_.get());
      in.Picture = nullptr;
    }
    if (in.Images && imageIndex_ >= 0) in.Picture = nullptr;
  }
  if (autoSize_) {
    // While the button is in a smaller state its large layout is held in the saved fields; in the
    // large state the live fields are current.
    if (State == bsLarge) {
      in.Layout = sizeState_ == bsLarge ? layout_ : savedLayout_;
      in.DropDownPosition = sizeState_ == bsLarge ? dropDownPosition_ : savedDropDownPosition_;
    } else {
      in.Layout = blGlyphLeft;
      in.DropDownPosition = dpRight;
    }
  }
  in.Measure = true;
  vcl::TBitmap scratch;
  scratch.SetSize(1, 1);
  vcl::TCanvas* canvas = MeasuringCanvas();
  // The button's own canvas is used only when its window exists, so a size can be asked for before
  // that.
  if (!canvas) canvas = HandleAllocated() ? Canvas() : scratch.Canvas();
  const vcl::TSize content = DrawGlowButton(canvas, in);
  Size.cx = content.cx + 3 * spacing_ + 2 * marginHorz_ + 2;
  Size.cy = content.cy + 2 * spacing_ + 2 * marginVert_;
  if (dropDownButton_) {
    // Tests the position for the requested state, which may differ from the button's current one.
    if (in.DropDownPosition == dpBottom)
      Size.cy += 14;
    else
      Size.cx += 14;
  }
}

}  // namespace controls
