/*
 * Subtracts the viewport's left and top from document coordinates and passes the result to the
 * canvas that GetCanvas returns, so one set of drawing methods serves whatever device SelectHandle
 * last made current. Font, pen, brush and text flags travel with each switch of device. The clip
 * does not, so clip pushes and pops have to pair up on the same device. Clip rectangles form a
 * stack in device coordinates whose top entry is the one selected. The print preview subclass
 * makes a new metafile canvas for each page and detaches it before destroying it.
 */
#include "htmledit/view/psCanvas.h"

#include <algorithm>
#include <cmath>

#include "rtl/Strings.h"
#include "vcl/Metafile.h"
#include "vcl/Pictures.h"
#include "vcl/Regions.h"

namespace htmlview {

// Only the right and bottom edges move. The inclusive range 0..9 holds ten pixels and becomes
// 0..10, while the empty viewport {0, 0, -1, -1} becomes {0, 0, 0, 0} and stays empty.
vcl::TRect ToExclusive(const TpsRect& r) { return {r.Left, r.Top, r.Right + 1, r.Bottom + 1}; }

TpsAbstractCanvas::TpsAbstractCanvas() : FIdle(std::make_unique<vcl::TCanvas>()) {}

TpsAbstractCanvas::~TpsAbstractCanvas() {
  // PopClipRect calls into the device and may raise, and an exception leaving a destructor would
  // end the program.
  try {
    while (!FClipRegions.empty()) PopClipRect();
  } catch (...) {
    // A device context that went away first has nothing left to unclip.
  }
}

vcl::TCanvas* TpsAbstractCanvas::GetCanvas() const { return FHandle ? FHandle : FIdle.get(); }
vcl::TBrush* TpsAbstractCanvas::GetBrush() const { return GetCanvas()->Brush(); }
vcl::TPen* TpsAbstractCanvas::GetPen() const { return GetCanvas()->Pen(); }
vcl::TFont* TpsAbstractCanvas::GetFont() const { return GetCanvas()->Font(); }

// Reads the drawing objects from the outgoing canvas before FHandle changes, so that canvas must
// still be alive here. A null aDC carries them back to the idle canvas, which then measures text
// with the font used last. Neither the clip nor the character extra is carried over.
void TpsAbstractCanvas::SelectHandle(vcl::TCanvas* aDC) {
  vcl::TCanvas* from = GetCanvas();
  vcl::TCanvas* to = aDC ? aDC : FIdle.get();
  if (from != to) {
    to->SetFont(from->Font());
    to->SetPen(from->Pen());
    to->SetBrush(from->Brush());
    to->SetTextFlags(from->TextFlags());
  }
  FHandle = aDC;
}

// Replaces the current device without touching FSavedHandles, unlike BeginPaint. Setting the
// character extra to -1 forgets what the old device was told, so the next SetCharacterExtra with
// another value reaches the new one.
void TpsAbstractCanvas::SetHandle(vcl::TCanvas* aDC) {
  FCharacterExtra = -1;
  SelectHandle(aDC);
}

void TpsAbstractCanvas::BeginPaint(vcl::TCanvas* aDC) {
  FCharacterExtra = -1;
  // Nothing is stacked when no device is current. EndPaint then finds the stack empty and goes
  // back to the idle canvas.
  if (FHandle) FSavedHandles.push_back(FHandle);
  SelectHandle(aDC);
}

void TpsAbstractCanvas::EndPaint() {
  vcl::TCanvas* previous = nullptr;
  if (!FSavedHandles.empty()) {
    previous = FSavedHandles.back();
    FSavedHandles.pop_back();
  }
  SelectHandle(previous);
}

void TpsAbstractCanvas::Refresh() {
  // The class library's refresh forgets the selected objects; ours are
  // re-selected at the next call anyway, so only a canvas that can bind
  // its surface again is asked to drop it.
  if (FHandle && FHandle->HandleAllocated()) {
    // The font is copied by value before the refresh and selected again after it. Pen and brush
    // are not restored here.
    vcl::TFont font;
    font.Assign(FHandle->Font());
    FHandle->Refresh();
    FHandle->SetFont(&font);
  }
}

// --- Viewport ---

Integer TpsAbstractCanvas::GetViewWidth() const { return htmldoc::RectWidth(FViewport); }
Integer TpsAbstractCanvas::GetViewHeight() const { return htmldoc::RectHeight(FViewport); }

void TpsAbstractCanvas::SetOrigin(Integer aX, Integer aY) {
  // The size has to be read before FViewport is overwritten, as it is derived from the old edges.
  // Moving {0, 0, 99, 49} to (10, 20) gives {10, 20, 109, 69}, still 100 by 50.
  const Integer w = GetViewWidth(), h = GetViewHeight();
  FViewport = {aX, aY, aX + w - 1, aY + h - 1};
}

// Keeps the top-left corner and moves the other two edges. With Left at 10, a width of 100 gives
// Right 109, and a width of 0 gives Right 9, the same empty form the viewport starts with.
void TpsAbstractCanvas::SetSize(Integer aWidth, Integer aHeight) {
  FViewport.Right = FViewport.Left + aWidth - 1;
  FViewport.Bottom = FViewport.Top + aHeight - 1;
}

void TpsAbstractCanvas::SetViewRect(const TpsRect& aRect) { FViewport = aRect; }

// A rectangle must meet the viewport and, during a partial paint, the paint area as well. Meeting
// only one of them is not enough to be drawn.
bool TpsAbstractCanvas::IsRectVisible(Integer aLeft, Integer aTop, Integer aRight, Integer aBottom) const {
  return htmldoc::RectsIntersectBounds(aLeft, aTop, aRight, aBottom, FViewport.Left, FViewport.Top, FViewport.Right,
                                       FViewport.Bottom) &&
         (!FHasPaintArea || htmldoc::RectsIntersectBounds(aLeft, aTop, aRight, aBottom, FPaintArea.Left, FPaintArea.Top,
                                                           FPaintArea.Right, FPaintArea.Bottom));
}

bool TpsAbstractCanvas::IsRectInView(Integer aLeft, Integer aTop, Integer aRight, Integer aBottom) const {
  return aLeft >= FViewport.Left && aTop >= FViewport.Top && aRight <= FViewport.Right &&
         aBottom <= FViewport.Bottom;
}

TpsPoint TpsAbstractCanvas::ToDevice(const TpsPoint& p) const {
  return {p.X - FViewport.Left, p.Y - FViewport.Top};
}

// --- Clipping ---

void TpsAbstractCanvas::PushClipRect(Integer aLeft, Integer aTop, Integer aRight, Integer aBottom) {
  // Stored relative to the device, so the entry keeps its place on the surface if the viewport
  // moves while it is on the stack.
  const TpsRect device{aLeft - FViewport.Left, aTop - FViewport.Top, aRight - FViewport.Left,
                       aBottom - FViewport.Top};
  FClipRegions.push_back(device);
  vcl::TRegion region(ToExclusive(device));
  // The new region replaces the previous one and is not intersected with it. A caller that must
  // stay inside the outer clip uses PushClipRectWithin.
  GetCanvas()->SelectClipRegion(&region);
}

void TpsAbstractCanvas::PopClipRect() {
  // An unmatched pop does nothing.
  if (FClipRegions.empty()) return;
  FClipRegions.pop_back();
  // Once the last entry is gone, a null region lifts the clipping altogether. Otherwise the entry
  // beneath has to be selected again, because the inner push had replaced it on the device.
  if (FClipRegions.empty()) {
    GetCanvas()->SelectClipRegion(nullptr);
  } else {
    vcl::TRegion region(ToExclusive(FClipRegions.back()));
    GetCanvas()->SelectClipRegion(&region);
  }
}

void TpsAbstractCanvas::PushClipRectWithin(Integer aLeft, Integer aTop, Integer aRight, Integer aBottom) {
  // Both rectangles are in document coordinates here, since GetClipRect converts the stored one
  // back. An outer clip of columns 0..50 and a request for 40..80 push 40..50. With no clip in
  // force the request is pushed unchanged.
  TpsRect outer;
  if (GetClipRect(outer)) {
    aLeft = std::max(aLeft, outer.Left);
    aTop = std::max(aTop, outer.Top);
    aRight = std::min(aRight, outer.Right);
    aBottom = std::min(aBottom, outer.Bottom);
  }
  PushClipRect(aLeft, aTop, aRight, aBottom);
}

bool TpsAbstractCanvas::GetClipRect(TpsRect& aRect) const {
  if (FClipRegions.empty()) return false;
  const TpsRect& d = FClipRegions.back();
  aRect = {d.Left + FViewport.Left, d.Top + FViewport.Top, d.Right + FViewport.Left, d.Bottom + FViewport.Top};
  return true;
}

// --- Text ---

void TpsAbstractCanvas::SetCharacterExtra(Integer aExtra) {
  // FCharacterExtra mirrors what the current device was told and is updated only after the call,
  // so a call that raises leaves the old value and is tried again next time.
  if (aExtra == FCharacterExtra) return;
  GetCanvas()->SetTextCharacterExtra(aExtra);
  FCharacterExtra = aExtra;
}

Integer TpsAbstractCanvas::GetFontDescent() const { return GetCanvas()->GetTextMetrics().Descent; }
vcl::TGlyphReach TpsAbstractCanvas::GetGlyphReach() const { return GetCanvas()->GetGlyphReach(); }

// A device that cannot measure yields a zero size here, whereas TextWidth and TextHeight let the
// exception through to the caller.
vcl::TSize TpsAbstractCanvas::GetTextExtent(const AnsiString& aText) const {
  vcl::TSize size{0, 0};
  try {
    size = GetCanvas()->TextExtent(aText);
  } catch (const rtl::Exception&) {
    size = {0, 0};
  }
  return size;
}

vcl::TSize TpsAbstractCanvas::GetCharExtent(WideChar aChar) const {
  try {
    return GetCanvas()->TextExtentW(WideString(1, aChar));
  } catch (const rtl::Exception&) {
    return {0, 0};
  }
}

Integer TpsAbstractCanvas::TextWidth(const AnsiString& aText) const { return GetCanvas()->TextWidth(aText); }
Integer TpsAbstractCanvas::TextHeight(const AnsiString& aText) const { return GetCanvas()->TextHeight(aText); }

void TpsAbstractCanvas::TextOutW(Integer aX, Integer aY, const WideString& aText) {
  GetCanvas()->TextOutW(aX - FViewport.Left, aY - FViewport.Top, aText);
}

void TpsAbstractCanvas::TextOutWords(Integer aY, std::vector<vcl::TCanvas::TPlacedText>& aTexts) {
  // The caller's own vector is changed: afterwards its left edges are device coordinates, so
  // passing it a second time would shift the texts twice.
  for (vcl::TCanvas::TPlacedText& t : aTexts) t.X -= FViewport.Left;
  GetCanvas()->TextOutWords(aY - FViewport.Top, aTexts);
}

// --- Pictures and copies ---

void TpsAbstractCanvas::Draw(Integer aX, Integer aY, vcl::TGraphic* aGraphic) {
  GetCanvas()->Draw(aX - FViewport.Left, aY - FViewport.Top, aGraphic);
}

void TpsAbstractCanvas::StretchDraw(const TpsRect& aRect, vcl::TGraphic* aGraphic) {
  const TpsRect d{aRect.Left - FViewport.Left, aRect.Top - FViewport.Top, aRect.Right - FViewport.Left,
                  aRect.Bottom - FViewport.Top};
  GetCanvas()->StretchDraw(ToExclusive(d), aGraphic);
}

void TpsAbstractCanvas::TileDraw(const TpsRect& aRect, Integer aOriginX, Integer aOriginY, vcl::TGraphic* aGraphic) {
  const TpsRect d{aRect.Left - FViewport.Left, aRect.Top - FViewport.Top, aRect.Right - FViewport.Left,
                  aRect.Bottom - FViewport.Top};
  // The grid origin moves by the same amount as the rectangle, which keeps the pattern fixed to
  // the document while it scrolls.
  GetCanvas()->TileDraw(ToExclusive(d), aOriginX - FViewport.Left, aOriginY - FViewport.Top, aGraphic);
}

std::unique_ptr<vcl::TBitmap> TpsAbstractCanvas::CopyToBitmap(const TpsRect& aRect) const {
  const Integer w = htmldoc::RectWidth(aRect), h = htmldoc::RectHeight(aRect);
  // An empty rectangle gives nullptr, the same answer as a failed copy, so callers have to check
  // the result in both cases.
  if (w <= 0 || h <= 0) return nullptr;
  try {
    auto bitmap = std::make_unique<vcl::TBitmap>(w, h);
    const vcl::TRect source =
        vcl::Bounds(aRect.Left - FViewport.Left, aRect.Top - FViewport.Top, w, h);
    bitmap->Canvas()->CopyRect(vcl::Bounds(0, 0, w, h), GetCanvas(), source);
    return bitmap;
  } catch (const rtl::Exception&) {
    return nullptr;
  }
}

void TpsAbstractCanvas::CopyRectFrom(const TpsRect& aDestRect, vcl::TCanvas* aSource, const TpsRect& aSourceRect) {
  const TpsRect d{aDestRect.Left - FViewport.Left, aDestRect.Top - FViewport.Top, aDestRect.Right - FViewport.Left,
                  aDestRect.Bottom - FViewport.Top};
  // Only the destination is moved by the viewport. The source rectangle already belongs to
  // aSource's device and just changes to exclusive edges.
  GetCanvas()->CopyRect(ToExclusive(d), aSource, ToExclusive(aSourceRect));
}

// --- Shapes ---

void TpsAbstractCanvas::Rectangle(Integer aLeft, Integer aTop, Integer aRight, Integer aBottom) {
  GetCanvas()->Rectangle(aLeft - FViewport.Left, aTop - FViewport.Top, aRight - FViewport.Left + 1,
                         aBottom - FViewport.Top + 1);
}

void TpsAbstractCanvas::FrameRect(Integer aLeft, Integer aTop, Integer aRight, Integer aBottom) {
  GetCanvas()->FrameRect(vcl::Rect(aLeft - FViewport.Left, aTop - FViewport.Top, aRight - FViewport.Left + 1,
                                   aBottom - FViewport.Top + 1));
}

void TpsAbstractCanvas::Ellipse(Integer aLeft, Integer aTop, Integer aRight, Integer aBottom) {
  GetCanvas()->Ellipse(aLeft - FViewport.Left, aTop - FViewport.Top, aRight - FViewport.Left + 1,
                       aBottom - FViewport.Top + 1);
}

void TpsAbstractCanvas::Polyline(const std::vector<TpsPoint>& aPoints) {
  std::vector<vcl::TPoint> device;
  device.reserve(aPoints.size());
  for (const TpsPoint& p : aPoints) device.push_back({p.X - FViewport.Left, p.Y - FViewport.Top});
  GetCanvas()->Polyline(device);
}

void TpsAbstractCanvas::MoveTo(Integer aX, Integer aY) {
  GetCanvas()->MoveTo(aX - FViewport.Left, aY - FViewport.Top);
}

void TpsAbstractCanvas::LineTo(Integer aX, Integer aY) {
  GetCanvas()->LineTo(aX - FViewport.Left, aY - FViewport.Top);
}

// LineTo leaves out its end point, so each corner is drawn as the start of the next line, and the
// closing line ends on the pixel where the first one began. This is why the edges need no extra
// pixel.
void TpsAbstractCanvas::DrawOutline(const TpsRect& r) {
  MoveTo(r.Left, r.Top);
  LineTo(r.Right, r.Top);
  LineTo(r.Right, r.Bottom);
  LineTo(r.Left, r.Bottom);
  LineTo(r.Left, r.Top);
}

void TpsAbstractCanvas::FillBounds(Integer aLeft, Integer aTop, Integer aRight, Integer aBottom) {
  // Each edge is cut to the viewport before it becomes a device edge. In a viewport {0, 100, 199,
  // 299}, filling (10, 50, 500, 120) gives left 10, top 0, right 200 (the view width) and bottom
  // 120 - 100 + 1 = 21.
  const Integer width = GetViewWidth(), height = GetViewHeight();
  vcl::TRect d;
  d.Left = std::max(aLeft, FViewport.Left) - FViewport.Left;
  d.Top = std::max(aTop, FViewport.Top) - FViewport.Top;
  d.Right = aRight < FViewport.Right ? aRight - FViewport.Left + 1 : width;
  d.Bottom = aBottom < FViewport.Bottom ? aBottom - FViewport.Top + 1 : height;
  GetCanvas()->FillRect(d);
}

void TpsAbstractCanvas::FillRect(const TpsRect& r) { FillBounds(r.Left, r.Top, r.Right, r.Bottom); }

void TpsAbstractCanvas::DrawBoxBorder(const TpsRect& aBox, const TpsRect& aOffsets, Integer aBorderStyle,
                                      TColor aFillColor, TColor aBorderColor, const TpsRect& aWidths) {
  TpsBorderSides sides;
  for (int i = 0; i < 4; ++i) {
    sides.Styles[i] = aBorderStyle;
    sides.Colors[i] = aBorderColor;
  }
  DrawBoxSides(aBox, aOffsets, sides, aFillColor, aWidths);
}

void TpsAbstractCanvas::DrawBoxSides(const TpsRect& aBox, const TpsRect& aOffsets, const TpsBorderSides& aSides,
                                     TColor aFillColor, const TpsRect& aWidths) {
  // Without any width there is no border, and the pen and brush are left untouched.
  if (aWidths.Left + aWidths.Top + aWidths.Right + aWidths.Bottom <= 0) return;
  vcl::TPen* pen = GetPen();
  vcl::TBrush* brush = GetBrush();
  // The pen and brush are shared with all other drawing on this canvas, so what is changed below
  // is saved here and put back at the end.
  const TColor savedPenColor = pen->Color();
  const vcl::TPenStyle savedPenStyle = pen->Style();
  const TColor savedBrushColor = brush->Color();
  const vcl::TBrushStyle savedBrushStyle = brush->Style();
  enum { kLeft, kTop, kRight, kBottom };

  // Outer and inner edges are both inclusive. A box starting at column 10 with offset 2 and width
  // 3 has its left side in columns 12..14; one ending at column 100 has its right side in columns
  // 96..98.
  const Integer outerLeft = aBox.Left + aOffsets.Left;
  const Integer innerLeft = outerLeft + aWidths.Left - 1;
  const Integer outerTop = aBox.Top + aOffsets.Top;
  const Integer innerTop = outerTop + aWidths.Top - 1;
  const Integer outerRight = aBox.Right - aOffsets.Right;
  const Integer innerRight = outerRight - aWidths.Right + 1;
  const Integer outerBottom = aBox.Bottom - aOffsets.Bottom;
  const Integer innerBottom = outerBottom - aWidths.Bottom + 1;

  // Draws one inclusive rectangle in the style and colour of aSide. Style 1 draws nothing, even
  // where the side has a width.
  auto segment = [&](int aSide, Integer l, Integer t, Integer r, Integer b) {
    const Integer style = aSides.Styles[aSide];
    if (style == 1) return;
    // Solid, double and groove sides are filled bands: in the border
    // colour, since a fill in the block's background never shows (and a
    // block without one would pass its "no colour" value).
    const bool filled = style == 4 || style == 5 || style == 6;
    pen->SetColor(aSides.Colors[aSide]);
    brush->SetColor(filled ? aSides.Colors[aSide] : aFillColor);
    if (filled) {
      brush->SetStyle(vcl::bsSolid);
      FillBounds(l, t, r, b);
      return;
    }
    brush->SetStyle(vcl::bsClear);
    pen->SetStyle(vcl::psDot);
    // The dotted lines run along the longer direction, one for each pixel of thickness: a side 3
    // wide and 80 high becomes three vertical lines. A square goes the vertical way. The extra
    // pixel in each LineTo makes up for the end point it leaves out.
    if (r - l + 1 > b - t + 1) {
      for (Integer y = t; y <= b; ++y) {
        MoveTo(l, y);
        LineTo(r + 1, y);
      }
    } else {
      for (Integer x = l; x <= r; ++x) {
        MoveTo(x, t);
        LineTo(x, b + 1);
      }
    }
  };

  // The four sides come first and share their end pixels with the corners. The corners are drawn
  // after them, so a filled corner covers that overlap in the top or bottom colour.
  if (aWidths.Top > 0) segment(kTop, innerLeft, outerTop, innerRight, innerTop);
  if (aWidths.Bottom > 0) segment(kBottom, innerLeft, innerBottom, innerRight, outerBottom);
  if (aWidths.Left > 0) segment(kLeft, outerLeft, innerTop, innerLeft, innerBottom);
  if (aWidths.Right > 0) segment(kRight, innerRight, innerTop, outerRight, innerBottom);
  // A corner exists only where both sides that meet there have a width.
  if (aWidths.Left > 0 && aWidths.Top > 0) segment(kTop, outerLeft, outerTop, innerLeft, innerTop);
  if (aWidths.Right > 0 && aWidths.Top > 0) segment(kTop, innerRight, outerTop, outerRight, innerTop);
  if (aWidths.Left > 0 && aWidths.Bottom > 0) segment(kBottom, outerLeft, innerBottom, innerLeft, outerBottom);
  if (aWidths.Right > 0 && aWidths.Bottom > 0) segment(kBottom, innerRight, innerBottom, outerRight, outerBottom);

  pen->SetColor(savedPenColor);
  pen->SetStyle(savedPenStyle);
  brush->SetColor(savedBrushColor);
  brush->SetStyle(savedBrushStyle);
}

void TpsAbstractCanvas::DrawDocumentFrame(const TpsRect& r) {
  vcl::TBrush* brush = GetBrush();
  const TColor saved = brush->Color();
  const vcl::TBrushStyle savedStyle = brush->Style();
  brush->SetColor(vcl::clBlack);
  brush->SetStyle(vcl::bsSolid);
  FrameRect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
  // For a page of {0, 0, 99, 49} the frame lies at -1 and at 100 and 50, so the shadow takes
  // columns 101..102 and rows 51..52. It starts at 1, two pixels in from the frame's top-left
  // corner.
  FillBounds(r.Right + 2, r.Top + 1, r.Right + 3, r.Bottom + 3);
  FillBounds(r.Left + 1, r.Bottom + 2, r.Right + 3, r.Bottom + 3);
  brush->SetColor(saved);
  brush->SetStyle(savedStyle);
}

// --- The style canvas ---

AnsiString TpsAbstractCanvas::GetFontName() const { return GetFont()->Name(); }
void TpsAbstractCanvas::SetFontName(const AnsiString& aName) { GetFont()->SetName(aName); }

bool TpsAbstractCanvas::GetFontBold() const { return GetFont()->Style().Contains(vcl::fsBold); }
void TpsAbstractCanvas::SetFontBold(bool aBold) {
  // The style set is read, changed in one flag and written back, so italic and the other flags
  // survive.
  vcl::TFontStyles s = GetFont()->Style();
  if (aBold) {
    s.Include(vcl::fsBold);
  } else {
    s.Exclude(vcl::fsBold);
  }
  GetFont()->SetStyle(s);
}

void TpsAbstractCanvas::ResetFont() {
  // Built on the first call and kept, so each reset copies from the same default font.
  static const vcl::TFont base;
  vcl::TFont* font = GetFont();
  if (!font) return;
  font->SetName(base.Name());
  font->SetHeight(base.Height());
  font->SetStyle(base.Style());
  font->SetColor(base.Color());
}

bool TpsAbstractCanvas::GetFontItalic() const { return GetFont()->Style().Contains(vcl::fsItalic); }
void TpsAbstractCanvas::SetFontItalic(bool aItalic) {
  vcl::TFontStyles s = GetFont()->Style();
  if (aItalic) {
    s.Include(vcl::fsItalic);
  } else {
    s.Exclude(vcl::fsItalic);
  }
  GetFont()->SetStyle(s);
}

TColor TpsAbstractCanvas::GetFontColor() const { return GetFont()->Color(); }
void TpsAbstractCanvas::SetFontColor(TColor aColor) { GetFont()->SetColor(aColor); }
Integer TpsAbstractCanvas::GetFontHeight() const { return GetFont()->Height(); }
void TpsAbstractCanvas::SetFontHeight(Integer aHeight) { GetFont()->SetHeight(aHeight); }
Integer TpsAbstractCanvas::GetFontPixelsPerInch() const { return GetFont()->PixelsPerInch(); }
// Gives 0 when the device cannot be measured, so a caller must not divide by the result unchecked.
double TpsAbstractCanvas::GetXHeight() const {
  try {
    return GetCanvas()->GetTextMetrics().XHeight;
  } catch (const rtl::Exception&) {
    return 0;
  }
}

// --- Subclasses ---

TpsScrollCanvas::TpsScrollCanvas() {
  // Setting the flag on the idle canvas is enough, because SelectHandle copies the text flags from
  // there to the device context of each paint.
  IdleCanvas()->SetTextFlags(IdleCanvas()->TextFlags() | vcl::ETO_OPAQUE);
}

// The printer's canvas takes over the idle canvas's font, pen, brush and text flags here,
// replacing its own.
TpsPrintCanvas::TpsPrintCanvas(vcl::TCanvas* aPrinterCanvas) { SetHandle(aPrinterCanvas); }

TpsPrintPreviewCanvas::TpsPrintPreviewCanvas(vcl::TSize aPageSize, vcl::TSize aPreviewSize,
                                             Integer aFontPixelsPerInch, Integer aScreenPixelsPerInch,
                                             double aZoomFactor)
    : PageSize(aPageSize),
      PreviewSize(aPreviewSize),
      FontPixelsPerInch(aFontPixelsPerInch),
      ScreenPixelsPerInch(aScreenPixelsPerInch),
      FZoomFactor(aZoomFactor),
      FMetafile(std::make_unique<vcl::TMetafile>()) {
  // The metafile keeps the unzoomed preview size. The zoom enters only through the mapping set in
  // BeginPage.
  FMetafile->SetWidth(PreviewSize.cx);
  FMetafile->SetHeight(PreviewSize.cy);
}

// Detaching must happen here, while FMetafileCanvas still exists: members are destroyed before the
// base destructor runs, and that would otherwise work with a dangling handle.
TpsPrintPreviewCanvas::~TpsPrintPreviewCanvas() {
  while (ClipDepth() > 0) PopClipRect();
  SetHandle(nullptr);
}

// Rounds to the nearest pixel, with halves going to the even number in the default rounding mode:
// 101 at a zoom of 0.5 gives 50, and 103 gives 52.
vcl::TSize TpsPrintPreviewCanvas::GetZoomedPageSize() const {
  return {static_cast<Integer>(std::nearbyint(PreviewSize.cx * FZoomFactor)),
          static_cast<Integer>(std::nearbyint(PreviewSize.cy * FZoomFactor))};
}

void TpsPrintPreviewCanvas::BeginPage() {
  // A page still open is closed first, so pages never overlap in the recording.
  EndPage();
  FMetafileCanvas = std::make_unique<vcl::TMetafileCanvas>(FMetafile.get(), nullptr);
  // Has to come before the flags and the font resolution are set, since it copies the idle
  // canvas's font and text flags over those of the new canvas.
  SetHandle(FMetafileCanvas.get());
  vcl::TCanvas* c = FMetafileCanvas.get();
  c->SetTextFlags(c->TextFlags() | vcl::ETO_OPAQUE);
  c->Font()->SetPixelsPerInch(FontPixelsPerInch);
  // The mapping mode goes first because Windows ignores the extents in its fixed modes. With a
  // page 4000 wide and a zoomed width of 500, printer column 800 lands on column 100.
  vcl::SetMapMode(c, vcl::MM_ANISOTROPIC);
  vcl::SetWindowExtEx(c, PageSize.cx, PageSize.cy, nullptr);
  const vcl::TSize zoomed = GetZoomedPageSize();
  vcl::SetViewportExtEx(c, zoomed.cx, zoomed.cy, nullptr);
}

// The clips are popped and the font and other objects carried back to the idle canvas while the
// page canvas is still alive. Destroying that canvas then completes the recording in the metafile.
// Does nothing when no page is open.
void TpsPrintPreviewCanvas::EndPage() {
  if (!FMetafileCanvas) return;
  while (ClipDepth() > 0) PopClipRect();
  SetHandle(nullptr);
  FMetafileCanvas.reset();
}

}  // namespace htmlview
