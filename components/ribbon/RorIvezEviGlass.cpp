// The toolbar unit's GDI+ fills, glass caption text and pictures (see
// RorIvezEviDraw.h).
#include <memory>
#include <new>

#include "ribbon/LumTBXPVS.h"
#include "ribbon/RorIvezEviDraw.h"
#include "rtl/CodePages.h"
#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "vcl/Forms.h"
#include "vcl/Gdi.h"
#include "vcl/ImgList.h"
#include "vcl/Pictures.h"
#include "vcl/WinApi.h"

namespace ribbon {

namespace {

using controls::TGPGraphics;

// The graphics a routine draws on: the one given, else a smoothed one made
// on the canvas for this call.
class TGlassSurface {
 public:
  // A given graphics is used with its own settings. With neither graphics nor canvas, get()
  // answers null and the callers draw nothing.
  TGlassSurface(TGPGraphics* given, vcl::TCanvas* canvas) : g_(given) {
    if (!g_ && canvas) {
      own_ = std::make_unique<TGPGraphics>(canvas);
      own_->SetSmoothingMode(vcl::SmoothingModeAntiAlias);
      g_ = own_.get();
    }
  }
  TGPGraphics* get() const { return g_; }

 private:
  // Points to the caller's graphics or to own_; only own_ is freed here.
  TGPGraphics* g_;
  std::unique_ptr<TGPGraphics> own_;
};

void GlassVerticalFill(vcl::TCanvas* dc, float x, float y, float w, float h, vcl::ARGB from, vcl::ARGB to) {
  TGPGraphics g(dc);
  // The brush covers exactly the filled rectangle, so the blend runs once from top to bottom; a
  // larger fill would repeat it.
  controls::TGPLinearGradientBrush brush(controls::MakeGPRectF(x, y, w, h), from, to, vcl::LinearGradientModeVertical);
  g.FillRectangle(&brush, x, y, w, h);
}

// A copy of the picture's bytes in a block of their own, as the picture
// loader reads them; the block is the only allocation that can fail here.
std::unique_ptr<rtl::TMemoryStream> GlassPictureBlock(rtl::TMemoryStream& bytes) {
  auto block = std::make_unique<rtl::TMemoryStream>();
  try {
    block->SetSize(bytes.Size());
  } catch (const std::bad_alloc&) {
    throw rtl::Exception("Could not allocate memory for image");
  }
  // The source may stand at its end after being written, and the copy is rewound below so that the
  // loader starts at its first byte.
  bytes.SetPosition(0);
  block->SetPosition(0);
  block->Write(bytes.Memory(), static_cast<rtl::Integer>(bytes.Size()));
  block->SetPosition(0);
  return block;
}

// Draws the image at its own pixel size and leaves out one colour. The low and high ends of the
// key are equal, so only exact matches become transparent.
void GlassDrawKeyed(TGPGraphics* g, controls::TGPImage* image, vcl::TPoint p, vcl::ARGB key) {
  const auto w = static_cast<float>(image->GetWidth()), h = static_cast<float>(image->GetHeight());
  controls::TGPImageAttributes attributes;
  attributes.SetColorKey(key, key);
  g->DrawImageRectRect(image, controls::MakeGPRectF(p.X, p.Y, w, h), 0, 0, w, h, vcl::UnitPixel, &attributes);
}

// Gives the sampled pixel full alpha, whatever alpha was read with it, and keeps its red, green
// and blue.
vcl::ARGB GlassOpaqueKey(vcl::ARGB pixel) {
  return controls::MakeOpaqueARGB(static_cast<uint8_t>(controls::ARGBRed(pixel)),
                                  static_cast<uint8_t>(controls::ARGBGreen(pixel)),
                                  static_cast<uint8_t>(controls::ARGBBlue(pixel)));
}

}  // namespace

bool IsGDIPlusFont(vcl::TCanvas* Canvas) {
  if (!Canvas) return false;
  // Every face this program draws with is an outline face rendered by the
  // program itself (vector bit set, device bit clear); what remains is
  // whether the face is one the screen lists or stands an installed face in
  // for.
  (void)Canvas->GetTextMetrics();
  const rtl::AnsiString name = Canvas->Font()->Name();
  // A name that has a substitute is accepted at once; any other must be in the screen's font list.
  // Without a screen the answer is then false.
  if (vcl::SubstituteFontName(name) != name) return true;
  return vcl::Screen && vcl::Screen->Fonts()->IndexOf(name) >= 0;
}

// Climbs from the focused control to see whether the pager is among its parents, comparing window
// handles. The climb starts at the parent, so focus on the pager itself answers false, and it ends
// after 50 levels.
bool PagerContainsFocus(vcl::TWinControl* Pager) {
  if (!Pager || !Pager->Enabled() || !Pager->HandleAllocated()) return false;
  vcl::TWinControl* focused = vcl::Screen ? vcl::Screen->ActiveControl() : nullptr;
  if (!focused) return false;
  const vcl::HWND pager = Pager->Handle();
  vcl::TWinControl* w = focused->Parent();
  for (int steps = 0; w && steps < 50; ++steps, w = w->Parent())
    if (w->HandleAllocated() && w->Handle() == pager) return true;
  return false;
}

// Nearly clear at the top, about half opaque at the bottom: alpha 5 to 130 of 255.
void FillAlphaGradient(vcl::TCanvas* DC, const vcl::TRect& Rect, vcl::TColor Color) {
  GlassVerticalFill(DC, Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top,
                    controls::AlphaColorToARGB(5, Color), controls::AlphaColorToARGB(130, Color));
}

void FillAlphaGradientFrame(vcl::TCanvas* DC, const vcl::TRect& Rect, vcl::TColor Color, vcl::TColor BorderColor) {
  // One pixel taller than Rect, with the outline starting one pixel higher. For a Rect from 10 to
  // 30 the fill starts at 10 with height 21 and the outline runs from 9 to 30.
  const float w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top + 1;
  GlassVerticalFill(DC, Rect.Left, Rect.Top, w, h, controls::AlphaColorToARGB(150, Color),
                    controls::AlphaColorToARGB(200, Color));
  TGPGraphics g(DC);
  controls::TGPPen pen(controls::AlphaColorToARGB(255, BorderColor));
  g.DrawRectangle(&pen, Rect.Left, Rect.Top - 1, w, h);
}

// A yellow veil, almost clear at the top and half opaque at the bottom.
void FillCaptionGlow(vcl::TCanvas* DC, const vcl::TRect& Rect) {
  GlassVerticalFill(DC, Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top,
                    controls::MakeARGB(8, 255, 255, 100), controls::MakeARGB(128, 255, 255, 100));
}

// Lays down a solid base and a gradient over it. Type 0 is a radial glow, 1 to 3 are linear
// blends, and any other type leaves the base alone.
void FillGlowHalf(vcl::TCanvas* Canvas, TGPGraphics* Graphics, const vcl::TRect& Rect, vcl::TColor ColorA,
                  vcl::TColor ColorB, int GradientType, bool Upper) {
  TGlassSurface surface(Graphics, Canvas);
  TGPGraphics* g = surface.get();
  if (!g) return;
  const int w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
  const float left = Rect.Left, top = Rect.Top, right = Rect.Right, bottom = Rect.Bottom;
  const vcl::ARGB a = OpaqueARGB(ColorA), b = OpaqueARGB(ColorB);
  // The upper half rests on ColorA and the lower on ColorB, the colours at their outer ends of the
  // blend.
  controls::TGPSolidBrush solid(Upper ? a : b);
  g->FillRectangle(&solid, left, top, right, bottom);
  controls::TGPGraphicsPath ellipse;
  ellipse.AddEllipse(left, Upper ? static_cast<float>(Rect.Top - h / 2 + 2) : top, right, bottom);
  std::unique_ptr<controls::TGPBrush> brush;
  if (GradientType == 0) {
    auto radial = std::make_unique<controls::TGPPathGradientBrush>(&ellipse);
    // The glow is centred on the line where the two halves meet the light: the top edge for the
    // upper half, the bottom edge for the lower.
    radial->SetCenterPointI(controls::MakeGPPoint(Rect.Left + w / 2, Upper ? Rect.Top : Rect.Bottom));
    radial->SetCenterColor(Upper ? b : a);
    // Equal to the base colour, so the glow fades into it without a visible rim.
    vcl::ARGB surround = Upper ? a : b;
    int32_t count = 1;
    radial->SetSurroundColors(&surround, count);
    brush = std::move(radial);
  } else if (GradientType >= 1 && GradientType <= 3) {
    const vcl::LinearGradientMode mode = GradientType == 1   ? vcl::LinearGradientModeVertical
                                         : GradientType == 2 ? vcl::LinearGradientModeForwardDiagonal
                                                             : vcl::LinearGradientModeBackwardDiagonal;
    brush = std::make_unique<controls::TGPLinearGradientBrush>(controls::MakeGPRectF(left, top, w, h), a, b, mode);
  } else {
    return;
  }
  g->FillRectangle(brush.get(), left, top, right, bottom);
}

void FillGlowRect(TGPGraphics* Graphics, vcl::TCanvas* Canvas, vcl::TColor Color, vcl::TColor ColorTo,
                  const vcl::TRect& Rect, int) {
  // Type 1 makes a plain vertical blend from Color to ColorTo.
  FillGlowHalf(Canvas, Graphics, Rect, Color, ColorTo, 1, true);
}

void DrawQATFrame(vcl::TCanvas* DC, const vcl::TRect& Rect) {
  TGPGraphics g(DC);
  const float l = Rect.Left, t = Rect.Top, r = Rect.Right, b = Rect.Bottom;
  // In this style the frame is reduced to two upright separators, one near each end.
  if (controls::GetGlobalWin7ScenicRibbon()) {
    // The wide translucent white lines go first, so that the thin darker ones lie on top with a
    // light edge on both sides.
    controls::TGPPen wide(controls::AlphaColorToARGB(100, vcl::clWhite), 3);
    g.DrawLine(&wide, l + 22, t + 7, l + 22, t + 20);
    g.DrawLine(&wide, r - 3, t + 7, r - 3, t + 20);
    controls::TGPPen thin(controls::AlphaColorToARGB(150, 0x706A63), 1);
    g.DrawLine(&thin, l + 22, t + 7, l + 22, t + 18);
    g.DrawLine(&thin, r - 3, t + 7, r - 3, t + 18);
    return;
  }
  g.SetSmoothingMode(vcl::SmoothingModeAntiAlias);
  controls::TGPPen pen(controls::MakeARGB(200, 128, 128, 128), 1.5f);
  const int midY = Rect.Top + (Rect.Bottom - Rect.Top) / 2;
  controls::TGPGraphicsPath path;
  // GDI+ joins the parts of a path in the order they are added, so the order of lines and curves
  // here shapes the outline.
  path.AddLine(l, t, r - 10, t);
  // The right end bulges: its curve starts 4 pixels above Rect, reaches the right edge at mid
  // height and ends 4 pixels below.
  const controls::TGPIntPoint right[] = {{Rect.Right - 15, Rect.Top - 4}, {Rect.Right, midY},
                                          {Rect.Right - 15, Rect.Bottom + 4}};
  path.AddCurve(right, 3, 1);
  path.AddLine(l + 12, b, r - 10, b);
  const controls::TGPIntPoint left[] = {{Rect.Left + 12, Rect.Bottom}, {Rect.Left + 10, midY - 2},
                                         {Rect.Left + 2, Rect.Top}};
  path.AddCurve(left, 3, 1);
  // Joins the end of the left curve, 2 pixels in from the corner, to the start of the top line.
  path.CloseFigure();
  g.DrawPath(&pen, &path);
}

void DrawGlowText(vcl::TCanvas* DC, const rtl::WideString& Text, int Length, const vcl::TRect& Rect,
                  vcl::HTHEME Theme, rtl::Cardinal Flags) {
  vcl::DTTOPTS options;
  options.dwSize = 64;
  // The flags tell the theme library which fields below are valid, here the text colour and the
  // glow size.
  options.dwFlags = vcl::DTT_TEXTCOLOR | vcl::DTT_GLOWSIZE | vcl::DTT_COMPOSITED;
  options.crText = 0;
  options.iGlowSize = 12;
  // A copy, since the call takes a rectangle it may change.
  vcl::TRect r = Rect;
  // The normal edit-text element: part 1, state 1.
  ribbon::DrawThemeTextEx(Theme, DC, 1, 1, Text.c_str(), Length, Flags, &r, &options);
}

void DrawCompositedCaption(vcl::TWinControl* Control, vcl::TCanvas*, const rtl::AnsiString& Caption,
                           const vcl::TRect& Rect, const vcl::TRect&, int, bool ShowQATFrame,
                           const vcl::TRect& QATRect, vcl::TColor GlowColor) {
  const controls::TThemeLibraryEntries& ux = UxThemeEntries();
  // Without the theme library nothing is drawn.
  if (!Control || !ux.OpenThemeData) return;
  const vcl::HTHEME theme = ux.OpenThemeData(Control->Handle(), u"CompositedWindow::Window");
  if (!theme) return;
  const int w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
  std::unique_ptr<vcl::TCanvas> window = vcl::GetDC(Control->Handle());
  if (window && w > 0 && h > 0) {
    // Everything is composed in a bitmap the size of the strip and copied to the window in one go,
    // so no half-drawn caption shows.
    vcl::TBitmap memory;
    memory.SetPixelFormat(vcl::TPixelFormat::pf32bit);
    memory.SetSize(w, h);
    vcl::TCanvas* mdc = memory.Canvas();
    // The desktop's bitmap starts transparent, so the glass behind shows
    // through; this desktop composes nothing, so the strip starts from
    // what the window shows there.
    vcl::BitBlt(mdc, 0, 0, w, h, window.get(), Rect.Left, Rect.Top, vcl::SRCCOPY);
    vcl::LOGFONT logFont;
    vcl::HFONT font = nullptr;
    // If the theme has no such font, the bitmap's canvas keeps its own.
    if (ux.GetThemeSysFont && ux.GetThemeSysFont(theme, 801, &logFont) == vcl::S_OK) {
      font = vcl::CreateFontIndirect(logFont);
      vcl::AssignFontHandle(mdc->Font(), font);
    }
    // GlowColor only switches the glow on or off; its value is not used as a colour. The glow and
    // the frame come before the text, which must lie on top.
    if (GlowColor != vcl::clNone) FillCaptionGlow(mdc, Rect);
    if (ShowQATFrame) DrawQATFrame(mdc, QATRect);
    const rtl::WideString text = rtl::Utf8ToWide(Caption);
    // The length is that of the UTF-16 text, not the byte count of Caption.
    DrawGlowText(mdc, text, static_cast<int>(text.size()), vcl::TRect{4, Rect.Top + 6, w, h}, theme, 0x8044);
    vcl::BitBlt(window.get(), Rect.Left, Rect.Top, w, h, mdc, 0, 0, vcl::SRCCOPY);
    // The font is deleted only after the text has been drawn with it.
    if (font) vcl::DeleteObject(font);
  }
  if (ux.CloseThemeData) ux.CloseThemeData(theme);
}

void DrawImageListImage(TGPGraphics* Graphics, vcl::TCanvas* Canvas, vcl::TPoint P, vcl::TImageList* Images,
                        int ImageIndex, bool Enabled) {
  // A negative index means no image.
  if (!Images || ImageIndex < 0) return;
  TGlassSurface surface(Graphics, Canvas);
  TGPGraphics* g = surface.get();
  if (!g) return;
  // The image list draws on a canvas, not on a GDI+ graphics, so the image takes a detour: drawn
  // into a bitmap, saved to bytes and loaded again as a GDI+ image.
  vcl::TBitmap picture(Images->Width(), Images->Height());
  Images->Draw(picture.Canvas(), 0, 0, ImageIndex, Enabled);
  rtl::TMemoryStream bytes;
  picture.SaveToStream(bytes);
  // Declared before the image, and so destroyed after it: GDI+ may read from the stream as long as
  // the bitmap lives.
  std::unique_ptr<rtl::TMemoryStream> block = GlassPictureBlock(bytes);
  controls::TGPBitmap image(block.get());
  // A picture that could not be loaded has no height, and the row index below would be -1.
  if (image.GetHeight() == 0) return;
  vcl::ARGB key = 0;
  // The lower left pixel gives the colour to leave out, so an image that reaches into that corner
  // loses its colour there.
  image.GetPixel(0, static_cast<int32_t>(image.GetHeight()) - 1, key);
  GlassDrawKeyed(g, &image, P, GlassOpaqueKey(key));
}

void DrawGraphicImage(TGPGraphics* Graphics, vcl::TCanvas* Canvas, vcl::TPoint P, vcl::TGraphic* Graphic,
                      bool Transparent) {
  if (!Graphic) return;
  TGlassSurface surface(Graphics, Canvas);
  TGPGraphics* g = surface.get();
  if (!g) return;
  rtl::TMemoryStream bytes;
  Graphic->SaveToStream(bytes);
  std::unique_ptr<rtl::TMemoryStream> block = GlassPictureBlock(bytes);
  controls::TGPBitmap image(block.get());
  if (image.GetWidth() == 0) return;
  // A PNG carries its own transparency and is drawn as it is. For other formats the top left
  // pixel, not the lower left as for image lists, names the transparent colour.
  if (Transparent && image.GetRawFormat() != controls::kRawFormatPNG) {
    vcl::ARGB key = 0;
    image.GetPixel(0, 0, key);
    GlassDrawKeyed(g, &image, P, GlassOpaqueKey(key));
    return;
  }
  g->DrawImage(&image, P.X, P.Y);
}

}  // namespace ribbon
