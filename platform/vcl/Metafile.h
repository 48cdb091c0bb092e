#pragma once
// Metafiles: pictures kept as the list of drawing calls that made them, or
// read from a Windows or enhanced metafile file, and the canvas that
// records them. A metafile canvas maps its logical
// coordinates to the metafile's device units (one to one, or by the
// anisotropic window and viewport extents), so a page drawn in printer
// pixels can be recorded at the size of a preview. Playing a metafile
// repeats its calls on any canvas, stretched to a rectangle, through that
// canvas's own primitives: a recording canvas lists them, a bitmap shows
// their pixels. A metafile read from a file plays the file's records on the
// canvas's pixels (MetafilePlayer.h).
#include <memory>
#include <vector>

#include "vcl/Pictures.h"

namespace vcl {

struct TMetafileRecord;  // one recorded call (Metafile.cpp)
class TMetafilePlayer;   // a metafile file (MetafilePlayer.h)

class TMetafile : public TGraphic {
 public:
  TMetafile();
  ~TMetafile() override;

  void Assign(const TPersistent* source) override;
  // True while nothing has been recorded or read.
  bool Empty() const override;
  // The picture's size in device units (pixels); a file's picture at the
  // screen's pixels per inch.
  Integer Width() const override { return width_; }
  Integer Height() const override { return height_; }
  void SetWidth(Integer w) override;
  void SetHeight(Integer h) override;
  // Drops every recorded call, and the file read.
  void Clear();
  Integer RecordCount() const { return static_cast<Integer>(records_.size()); }

  // Repeats the calls on canvas, stretched from the picture's size to r;
  // nothing is drawn outside r. Draw (and so TCanvas::StretchDraw) plays.
  void Play(TCanvas* canvas, const TRect& r);
  void Draw(TCanvas* canvas, const TRect& r) override { Play(canvas, r); }
  void DrawTiled(TCanvas* canvas, const TRect& r, Integer originX, Integer originY) override {
    canvas->TileDrawEach(r, originX, originY, this);
  }

  // A Windows metafile (placeable or plain) or an enhanced metafile, told
  // apart by its bytes; it replaces what was recorded. Bytes that are
  // neither raise EInvalidGraphic "Metafile image is not valid", a picture
  // larger than the image readers allocate "Metafile image is too large";
  // the metafile stays as it was then.
  void LoadFromStream(rtl::TStream& stream) override;
  // Writes the file's bytes as they were read; a recorded metafile raises
  // EInvalidGraphicOperation "Recorded metafiles cannot be saved".
  void SaveToStream(rtl::TStream& stream) override;
  // Recorded calls played on a white bitmap of the picture's size; a file
  // on a transparent one.
  const QImage* Image() override;
  // Whether the picture was read from a file.
  bool FromFile() const { return file_ != nullptr; }
  std::unique_ptr<TGraphic> NewInstance() const override { return std::make_unique<TMetafile>(); }

 private:
  friend class TMetafileCanvas;
  void TakeRecords(std::vector<std::shared_ptr<TMetafileRecord>> records);

  Integer width_ = 0;
  Integer height_ = 0;
  std::vector<std::shared_ptr<TMetafileRecord>> records_;
  std::shared_ptr<const TMetafilePlayer> file_;
  std::unique_ptr<TBitmap> rendered_;
};

// Mapping modes of SetMapMode.
inline constexpr Integer MM_TEXT = 1;
inline constexpr Integer MM_ANISOTROPIC = 8;

// Records what is drawn on it; when it is freed, the metafile's previous
// content is replaced by what was recorded. Measuring uses the real fonts
// at their logical size (the screen as reference device); Pixels reads
// CLR_INVALID. Flood fills and theme parts are not recorded.
class TMetafileCanvas : public TCanvas {
 public:
  // referenceDevice may be null (the screen).
  TMetafileCanvas(TMetafile* metafile, TCanvas* referenceDevice);
  ~TMetafileCanvas() override;

  // MM_TEXT or MM_ANISOTROPIC; answers the previous mode, 0 for another.
  Integer SetMapMode(Integer mode);
  Integer MapMode() const { return mapMode_; }
  void SetWindowExt(TSize extent) { windowExt_ = extent; }
  void SetViewportExt(TSize extent) { viewportExt_ = extent; }
  TSize WindowExt() const { return windowExt_; }
  TSize ViewportExt() const { return viewportExt_; }
  // A logical point or length in device units.
  TPoint ToDevice(TPoint logical) const;
  Integer ScaleX(Integer length) const;
  Integer ScaleY(Integer length) const;

  void FillRect(const TRect& r) override;
  void FrameRect(const TRect& r) override;
  void Rectangle(Integer x1, Integer y1, Integer x2, Integer y2) override;
  void LineTo(Integer x, Integer y) override;
  void TextOut(Integer x, Integer y, const AnsiString& text) override;
  void TextRect(const TRect& r, Integer x, Integer y, const AnsiString& text) override;
  void TextOutW(Integer x, Integer y, const WideString& text) override;
  void TextOutWords(Integer y, const std::vector<TPlacedText>& texts) override { TextOutEach(y, texts); }
  TColor Pixels(Integer x, Integer y) override;
  void SetPixels(Integer x, Integer y, TColor color) override;
  void RoundRect(Integer x1, Integer y1, Integer x2, Integer y2, Integer cornerWidth, Integer cornerHeight) override;
  void Ellipse(Integer x1, Integer y1, Integer x2, Integer y2) override;
  void Polygon(const std::vector<TPoint>& points) override;
  void Polyline(const std::vector<TPoint>& points) override;
  void Arc(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4) override;
  void DrawFocusRect(const TRect& r) override;
  void FloodFill(Integer x, Integer y, TColor color, TFillStyle style) override;
  Integer SaveDC() override;
  bool RestoreDC(Integer level) override;
  void IntersectClipRect(const TRect& r) override;
  void ExcludeClipRect(const TRect& r) override;
  void SelectClipRegion(const TRegion* region) override;
  void StretchDraw(const TRect& r, TGraphic* graphic) override;
  void TileDraw(const TRect& r, Integer originX, Integer originY, TGraphic* graphic) override {
    TileDrawEach(r, originX, originY, graphic);
  }
  void BlitFrom(const TRect& dest, TCanvas* source, const TRect& sourceRect, Cardinal rop,
                TColor transparent = clNone) override;
  void BrushCopy(const TRect& dest, TBitmap* source, const TRect& sourceRect, TColor transparent) override;
  void AlphaBlendFrom(const TRect& dest, TCanvas* source, const TRect& sourceRect, Byte alpha) override;
  void DrawThemePart(const char* themeClass, Integer part, Integer state, const TRect& r,
                     const TRect* clip) override;

 private:
  TRect DeviceRect(const TRect& r) const;
  std::shared_ptr<TMetafileRecord> Add(int op, std::vector<Integer> args);

  TMetafile* metafile_;
  std::vector<std::shared_ptr<TMetafileRecord>> records_;
  Integer mapMode_ = MM_TEXT;
  TSize windowExt_{1, 1};
  TSize viewportExt_{1, 1};
  Integer saveLevel_ = 0;
};

// The desktop's mapping calls; they act on a metafile canvas only (false
// on any other canvas). The old value goes to *old when given.
Integer SetMapMode(TCanvas* canvas, Integer mode);
bool SetWindowExtEx(TCanvas* canvas, Integer cx, Integer cy, TSize* old);
bool SetViewportExtEx(TCanvas* canvas, Integer cx, Integer cy, TSize* old);

}  // namespace vcl
