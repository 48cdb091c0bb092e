#include "vcl/Pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cstring>
#include <vector>

#include "rtl/Files.h"
#include "rtl/Strings.h"
#include "vcl/Jpeg.h"
#include "vcl/Metafile.h"
#include "vcl/QtCanvas.h"
#include "vcl/Resources.h"

namespace vcl {

namespace {

std::vector<Byte> ReadRest(rtl::TStream& stream) {
  rtl::Int64 size = stream.Size() - stream.Position();
  std::vector<Byte> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  return bytes;
}

void WriteBytes(rtl::TStream& stream, const QByteArray& bytes) {
  if (!bytes.isEmpty()) stream.WriteBuffer(bytes.constData(), static_cast<Integer>(bytes.size()));
}

QByteArray Encode(const QImage& image, const char* format) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format)) return {};
  return out;
}

// The image with its alpha taken as meaningless (a 32-bit bitmap draws as
// an opaque one).
QImage Opaque(const QImage& image) {
  if (!image.hasAlphaChannel()) return image;
  if (image.format() == QImage::Format_ARGB32)
    return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), QImage::Format_RGB32);
  return image.convertToFormat(QImage::Format_RGB32);
}

// A copy whose pixels of the colour key are fully transparent.
QImage Keyed(const QImage& image, TColor key) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  TColor rgb = ColorToRGB(key & 0x00FFFFFF);
  QRgb k = qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)) & 0x00FFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] & 0x00FFFFFF) == k) row[x] = 0;
  }
  return out;
}

// Keyed, kept for the small pictures drawn again and again (a button's
// glyph at every paint). An image's cache key is new whenever its pixels
// may have changed: every way of writing them (a pixel, a scan line, the
// bits, a painter begun on it) first takes the bits for writing, which
// gives the key a new count, and an image given other pixels is another
// image with a key of its own. So a kept copy under the same key and
// colour is the one Keyed would make now.
QImage KeyedOnce(const QImage& image, TColor key) {
  constexpr qsizetype kMostBytes = 64 * 64 * 4;
  if (image.sizeInBytes() > kMostBytes) return Keyed(image, key);
  struct Kept {
    qint64 cacheKey;
    TColor key;
    QImage keyed;
  };
  thread_local std::vector<Kept> kept;  // newest last
  const qint64 cacheKey = image.cacheKey();
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->cacheKey == cacheKey && it->key == key) {
      QImage keyed = it->keyed;
      std::rotate(it, it + 1, kept.end());
      return keyed;
    }
  constexpr size_t kMostKept = 32;
  if (kept.size() == kMostKept) kept.erase(kept.begin());
  kept.push_back({cacheKey, key, Keyed(image, key)});
  return kept.back().keyed;
}

// Whether the info header after the file header is one a bitmap file holds
// (core, info, OS/2 2.x, version 4, version 5) and lies within the file. The
// decoder underneath reads a header of any other size as the old core one,
// so a damaged file would load as a picture of some other size.
bool HasKnownInfoHeader(const std::vector<Byte>& bytes) {
  if (bytes.size() < 18 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint32_t size = bytes[14] | (bytes[15] << 8) | (bytes[16] << 16) | (static_cast<uint32_t>(bytes[17]) << 24);
  if (size != 12 && size != 40 && size != 64 && size != 108 && size != 124) return false;
  return 14 + size <= bytes.size();
}

}  // namespace

// --- TGraphic ---

TGraphic::TGraphic() = default;
TGraphic::~TGraphic() = default;

void TGraphic::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  Changed();
}

void TGraphic::SetModified(bool v) {
  if (v) {
    Changed();
  } else {
    modified_ = false;
  }
}

void TGraphic::Changed() {
  modified_ = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(const AnsiString& fileName) {
  rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const AnsiString& fileName) {
  rtl::TMemoryStream memory;
  SaveToStream(memory);
  memory.SaveToFile(fileName);
}

QImage TGraphic::Shown() {
  const QImage* image = Image();
  if (!image || image->isNull()) return {};
  const TColor key = transparent_ ? DrawTransparentColor() : clNone;
  if (key != clNone) return KeyedOnce(*image, key);
  if (transparent_ && image->hasAlphaChannel()) return *image;
  return Opaque(*image);
}

namespace {

// Copies an opaque 32-bit picture at its own size straight into a 32-bit
// surface's pixels, held to the clip and the selected region as a painter
// would hold it: a painter's begin and its blit cost more than the copy
// of a picture as small as most are (a kept gradient, a glyph).
bool CopiesDirectly(const TCanvasSurface& s, const QImage& shown, const TRect& r) {
  return shown.format() == QImage::Format_RGB32 && s.image->format() == QImage::Format_RGB32 &&
         r.Width() == shown.width() && r.Height() == shown.height();
}

// Whether every pixel of a 32-bit picture with alpha is opaque or fully
// transparent (a glyph keyed by a colour, an image list's masked image).
bool OpaqueOrClear(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (const int a = qAlpha(row[x]); a != 0 && a != 255) return false;
  }
  return true;
}

// A picture whose pixels are all opaque or fully transparent, at its own
// size on an opaque surface: the opaque ones are copied the same way and
// the others leave the surface as it is, as a painter's blend of them
// would (a toolbar button's glyph and hover shadow at every paint). One
// keyed from an opaque picture is such a picture without a look.
bool KeysDirectly(const TCanvasSurface& s, const QImage& shown, const QImage& source, const TRect& r) {
  if ((shown.format() != QImage::Format_ARGB32 && shown.format() != QImage::Format_ARGB32_Premultiplied) ||
      s.image->format() != QImage::Format_RGB32 || r.Width() != shown.width() || r.Height() != shown.height())
    return false;
  return !source.hasAlphaChannel() || OpaqueOrClear(shown);
}

// aKeyed: the picture's fully transparent pixels are left out.
void CopyDirect(TCanvasSurface& s, const QImage& shown, QPoint at, bool aKeyed = false) {
  const QRect placed = QRect(at + s.origin, shown.size());
  const QRect reach = placed & s.DeviceClip();
  if (reach.isEmpty()) return;
  const QPoint from = -placed.topLeft();
  uchar* bits = s.image->bits();
  const qsizetype stride = s.image->bytesPerLine();
  auto copy = [&](const QRect& part) {
    for (int y = part.top(); y <= part.bottom(); ++y) {
      const auto* in = reinterpret_cast<const QRgb*>(shown.constScanLine(y + from.y())) + part.left() + from.x();
      auto* out = reinterpret_cast<QRgb*>(bits + y * stride) + part.left();
      // The unused byte of a 32-bit opaque pixel is 0xFF in the surface,
      // whatever the picture's copy of it holds.
      if (!aKeyed) {
        for (int x = 0; x < part.width(); ++x) out[x] = in[x] | 0xFF000000u;
        continue;
      }
      for (int x = 0; x < part.width(); ++x)
        if (qAlpha(in[x]) != 0) out[x] = in[x] | 0xFF000000u;
    }
  };
  if (!s.region) {
    copy(reach);
    return;
  }
  for (const QRect& part : *s.region)
    if (const QRect both = part & reach; !both.isEmpty()) copy(both);
}

}  // namespace

void TGraphic::Draw(TCanvas* canvas, const TRect& r) {
  if (r.IsEmpty() || !canvas->Surface()) return;
  const QImage shown = Shown();
  if (shown.isNull()) return;
  if (CopiesDirectly(*canvas->Surface(), shown, r)) {
    CopyDirect(*canvas->Surface(), shown, QPoint(r.Left, r.Top));
    return;
  }
  if (KeysDirectly(*canvas->Surface(), shown, *Image(), r)) {
    CopyDirect(*canvas->Surface(), shown, QPoint(r.Left, r.Top), true);
    return;
  }
  SurfacePainter p(*canvas->Surface());
  // An opaque picture replaces what lies beneath it.
  if (!shown.hasAlphaChannel()) p->setCompositionMode(QPainter::CompositionMode_Source);
  p->drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), shown);
}

void TGraphic::DrawTiled(TCanvas* canvas, const TRect& r, Integer originX, Integer originY) {
  const QImage* image = Image();
  if (!image || image->isNull() || r.IsEmpty() || !canvas->Surface()) return;
  TColor key = transparent_ ? DrawTransparentColor() : clNone;
  QImage tile;
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  if (key != clNone) {
    tile = Keyed(*image, key);
  } else if (transparent_ && image->hasAlphaChannel()) {
    tile = *image;
  } else {
    tile = Opaque(*image);
    mode = QPainter::CompositionMode_Source;
  }
  // Each drawImage has a fixed cost near that of a few thousand pixels, so
  // a small picture is first repeated into a pattern of about kSide pixels
  // a side (no wider than r needs): the pattern's pixels are the copies'
  // own, so drawing it lays the same pixels as drawing each copy.
  constexpr int kSide = 256;
  const int w = tile.width(), h = tile.height();
  const int across = std::clamp(kSide / w, 1, r.Width() / w + 2);
  const int down = std::clamp(kSide / h, 1, r.Height() / h + 2);
  // An indexed picture keeps its colours in a table a copied row lacks.
  if ((across > 1 || down > 1) && tile.colorCount() == 0 && tile.depth() % 8 == 0) {
    QImage pattern(w * across, h * down, tile.format());
    const qsizetype rowBytes = static_cast<qsizetype>(w) * tile.depth() / 8;
    for (int y = 0; y < h; ++y) {
      const uchar* from = tile.constScanLine(y);
      uchar* to = pattern.scanLine(y);
      for (int i = 0; i < across; ++i) std::memcpy(to + i * rowBytes, from, static_cast<size_t>(rowBytes));
    }
    const qsizetype patternRow = static_cast<qsizetype>(pattern.width()) * tile.depth() / 8;
    for (int y = h; y < pattern.height(); ++y)
      std::memcpy(pattern.scanLine(y), pattern.constScanLine(y % h), static_cast<size_t>(patternRow));
    tile = std::move(pattern);
  }
  const int stepX = tile.width(), stepY = tile.height();
  SurfacePainter p(*canvas->Surface());
  p->setClipRect(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::IntersectClip);
  p->setCompositionMode(mode);
  for (int y = FirstTile(r.Top, originY, h); y < r.Bottom; y += stepY)
    for (int x = FirstTile(r.Left, originX, w); x < r.Right; x += stepX) p->drawImage(QRect(x, y, stepX, stepY), tile);
}

// --- TBitmap ---

class TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}

 protected:
  void CreateHandle() override {
    auto s = std::make_unique<TCanvasSurface>();
    if (bitmap_->Empty()) {
      // Drawing on an empty bitmap does nothing and raises nothing: the
      // canvas draws on a placeholder pixel it is clipped away from.
      s->image = &placeholder_;
      s->clip = QRect(2, 2, 1, 1);
    } else {
      s->image = &bitmap_->Pixels();
      s->keepsPainter = true;
    }
    SetSurface(std::move(s));
  }

 private:
  TBitmap* bitmap_;  // owns this canvas
  QImage placeholder_{1, 1, QImage::Format_RGB32};
};

namespace {
QImage::Format QtFormat(TPixelFormat f) {
  switch (f) {
    case pf24bit: return QImage::Format_BGR888;
    case pf32bit: return QImage::Format_ARGB32;
    default: return QImage::Format_RGB32;
  }
}
}  // namespace

TBitmap::TBitmap() : image_(std::make_unique<QImage>()) {}

TBitmap::TBitmap(Integer width, Integer height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() { EndKeptPainter(image_.get()); }

bool TBitmap::Empty() const { return image_->isNull(); }
Integer TBitmap::Width() const { return image_->width(); }
Integer TBitmap::Height() const { return image_->height(); }
void TBitmap::SetWidth(Integer w) { SetSize(w, Height()); }
void TBitmap::SetHeight(Integer h) { SetSize(Width(), h); }

void TBitmap::SetSize(Integer w, Integer h) {
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  if (w == Width() && h == Height()) return;
  Reformat(w, h, pixelFormat_);
  Changed();
}

void TBitmap::SetSizeForOverwrite(Integer w, Integer h) {
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  Reformat(w, h, pixelFormat_, false);
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat f) {
  if (f != pfDevice && f != pf24bit && f != pf32bit) throw EInvalidGraphicOperation("Unsupported pixel format");
  if (f == pixelFormat_) return;
  Reformat(Width(), Height(), f);
  Changed();
}

void TBitmap::Reformat(Integer w, Integer h, TPixelFormat f, bool fill) {
  QImage::Format fmt = QtFormat(f);
  QImage next;
  if (w > 0 && h > 0) {
    next = QImage(w, h, fmt);
    if (!fill) {
      // The caller writes the pixels; the bytes that pad a row to its
      // stride are nobody's, and are cleared so that no copy of the
      // image reads memory never written.
      const int used = w * (next.depth() / 8);
      const int stride = static_cast<int>(next.bytesPerLine());
      if (!next.isNull() && stride > used)
        for (int y = 0; y < h; ++y) std::memset(next.scanLine(y) + used, 0, static_cast<size_t>(stride - used));
    } else if (!next.isNull()) {
      // Opaque white is every byte 0xFF in each of the three formats; a
      // byte fill runs several times faster than the painter's 3-byte
      // stores.
      std::memset(next.bits(), 0xFF, static_cast<size_t>(next.sizeInBytes()));
    }
    if (fill && !image_->isNull()) {
      QImage old = image_->format() == fmt ? *image_ : image_->convertToFormat(fmt);
      int rows = std::min(h, old.height());
      int bytes = std::min(w, old.width()) * (next.depth() / 8);
      for (int y = 0; y < rows; ++y) std::memcpy(next.scanLine(y), old.constScanLine(y), bytes);
    }
  }
  // The canvas keeps a pointer to this very QImage object; only its
  // contents change, and the canvas binds afresh for the new size.
  EndKeptPainter(image_.get());
  *image_ = std::move(next);
  pixelFormat_ = f;
  if (canvas_) canvas_->Refresh();
}

void* TBitmap::ScanLine(Integer row) {
  if (row < 0 || row >= Height()) throw EInvalidGraphicOperation("Scan line index out of range");
  return image_->scanLine(row);
}

TColor TBitmap::TransparentColor() const {
  if (transparentMode_ == tmFixed) return transparentColor_;
  if (Empty()) return clNone;
  QRgb p = image_->pixel(0, Height() - 1);
  // The automatic colour carries the library's mark for a colour taken
  // from the picture itself.
  return RGB(static_cast<Byte>(qRed(p)), static_cast<Byte>(qGreen(p)), static_cast<Byte>(qBlue(p))) | 0x02000000;
}

void TBitmap::SetTransparentColor(TColor c) {
  transparentColor_ = c;
  transparentMode_ = (c == clDefault) ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode m) {
  if (m == transparentMode_) return;
  if (m == tmAuto) {
    SetTransparentColor(clDefault);
  } else {
    SetTransparentColor(TransparentColor());
  }
}

// A 32-bit bitmap with the automatic colour is transparent by its alpha.
TColor TBitmap::DrawTransparentColor() {
  if (pixelFormat_ == pf32bit && transparentMode_ == tmAuto) return clNone;
  return TransparentColor();
}

TCanvas* TBitmap::Canvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<TBitmapCanvas>(this);
    canvas_->OnChange = [this](TObject*) { Changed(); };
  }
  return canvas_.get();
}

// Whoever asks for the image may copy it (a copy of an image being painted
// is a deep one) or replace it.
const QImage* TBitmap::Image() {
  EndKeptPainter(image_.get());
  return Empty() ? nullptr : image_.get();
}
QImage& TBitmap::Pixels() {
  EndKeptPainter(image_.get());
  return *image_;
}

void TBitmap::SetImage(const QImage& image) {
  EndKeptPainter(image_.get());
  *image_ = image.convertToFormat(QtFormat(pixelFormat_));
  if (canvas_) canvas_->Refresh();
  Changed();
}

void TBitmap::Assign(const TPersistent* source) {
  if (!source) {
    Reformat(0, 0, pixelFormat_);
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<const TBitmap*>(source)) {
    if (b == this) return;
    EndKeptPainter(image_.get());
    EndKeptPainter(b->image_.get());
    *image_ = *b->image_;
    pixelFormat_ = b->pixelFormat_;
    transparentMode_ = b->transparentMode_;
    transparentColor_ = b->transparentColor_;
    transparent_ = b->transparent_;
    if (canvas_) canvas_->Refresh();
    Changed();
    return;
  }
  if (auto* g = dynamic_cast<const TGraphic*>(source)) {
    auto* graphic = const_cast<TGraphic*>(g);  // decoding on demand changes no visible state
    const QImage* image = graphic->Image();
    if (!image) {
      Assign(nullptr);
      return;
    }
    pixelFormat_ = image->hasAlphaChannel() ? pf32bit : pfDevice;
    EndKeptPainter(image_.get());
    *image_ = image->convertToFormat(QtFormat(pixelFormat_));
    transparent_ = g->Transparent();
    if (canvas_) canvas_->Refresh();
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

void TBitmap::LoadFromStream(rtl::TStream& stream) {
  std::vector<Byte> bytes = ReadRest(stream);
  QImage image;
  if (!HasKnownInfoHeader(bytes) || !image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP"))
    throw EInvalidGraphic("Bitmap image is not valid");
  pixelFormat_ = image.hasAlphaChannel() ? pf32bit : pf24bit;
  EndKeptPainter(image_.get());
  *image_ = image.convertToFormat(QtFormat(pixelFormat_));
  if (canvas_) canvas_->Refresh();
  Changed();
}

void TBitmap::SaveToStream(rtl::TStream& stream) {
  if (Empty()) return;
  QImage out = pixelFormat_ == pf32bit ? *image_ : image_->convertToFormat(QImage::Format_RGB888);
  WriteBytes(stream, Encode(out, "BMP"));
}

// --- Decoded pictures ---

TDecodedImage::TDecodedImage(const char* format, const char* invalidMessage)
    : format_(format), invalidMessage_(invalidMessage), image_(std::make_unique<QImage>()) {
  transparent_ = true;
}

TDecodedImage::~TDecodedImage() = default;

bool TDecodedImage::Empty() const { return image_->isNull(); }
Integer TDecodedImage::Width() const { return image_->width(); }
Integer TDecodedImage::Height() const { return image_->height(); }
void TDecodedImage::SetWidth(Integer) { throw EInvalidGraphicOperation("Cannot change the size of this picture"); }
void TDecodedImage::SetHeight(Integer) { throw EInvalidGraphicOperation("Cannot change the size of this picture"); }
const QImage* TDecodedImage::Image() { return Empty() ? nullptr : image_.get(); }

void TDecodedImage::LoadFromStream(rtl::TStream& stream) {
  std::vector<Byte> bytes = ReadRest(stream);
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format_);
  reader.setDecideFormatFromContent(false);
  QImage best;
  // An icon file holds several sizes; the largest one is the picture.
  do {
    QImage frame = reader.read();
    if (frame.isNull()) break;
    if (best.isNull() || frame.width() * frame.height() > best.width() * best.height()) best = frame;
  } while (std::strcmp(format_, "ico") == 0 && reader.jumpToNextImage());
  if (best.isNull()) throw EInvalidGraphic(invalidMessage_);
  *image_ = best.convertToFormat(QImage::Format_ARGB32);
  bytes_ = std::move(bytes);
  Changed();
}

void TDecodedImage::SaveToStream(rtl::TStream& stream) {
  if (!bytes_.empty()) {
    stream.WriteBuffer(bytes_.data(), static_cast<Integer>(bytes_.size()));
    return;
  }
  if (Empty()) return;
  QByteArray encoded = Encode(*image_, format_);
  if (encoded.isEmpty()) throw EInvalidGraphicOperation("Cannot save this picture");
  WriteBytes(stream, encoded);
}

void TDecodedImage::Assign(const TPersistent* source) {
  if (!source) {
    *image_ = QImage();
    bytes_.clear();
    Changed();
    return;
  }
  if (auto* d = dynamic_cast<const TDecodedImage*>(source); d && std::strcmp(d->format_, format_) == 0) {
    if (d == this) return;
    *image_ = *d->image_;
    bytes_ = d->bytes_;
    transparent_ = d->transparent_;
    Changed();
    return;
  }
  if (auto* g = dynamic_cast<const TGraphic*>(source)) {
    // Another kind of picture is encoded in this one's format, where the
    // platform can write it.
    const QImage* image = const_cast<TGraphic*>(g)->Image();
    if (image && QImageWriter::supportedImageFormats().contains(QByteArray(format_))) {
      *image_ = image->convertToFormat(QImage::Format_ARGB32);
      QByteArray encoded = Encode(*image_, format_);
      bytes_.assign(encoded.begin(), encoded.end());
      Changed();
      return;
    }
  }
  TGraphic::Assign(source);
}

TPngImage::TPngImage() : TDecodedImage("png", "PNG image is not valid") {}
TGIFImage::TGIFImage() : TDecodedImage("gif", "GIF image is not valid") {}
TIcon::TIcon() : TDecodedImage("ico", "Icon image is not valid") {}

// --- TPicture ---

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

void TPicture::Take(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  if (graphic_) graphic_->OnChange = [this](TObject*) { Changed(); };
  Changed();
}

void TPicture::SetGraphic(const TGraphic* graphic) {
  if (!graphic) {
    Take(nullptr);
    return;
  }
  if (graphic == graphic_.get()) return;
  std::unique_ptr<TGraphic> copy = graphic->NewInstance();
  copy->Assign(graphic);
  Take(std::move(copy));
}

void TPicture::Assign(const TPersistent* source) {
  if (!source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<const TPicture*>(source)) {
    if (p != this) SetGraphic(p->Graphic());
  } else if (auto* g = dynamic_cast<const TGraphic*>(source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(source);
  }
}

TBitmap* TPicture::Bitmap() {
  if (!dynamic_cast<TBitmap*>(graphic_.get())) Take(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(graphic_.get());
}

void TPicture::LoadFromFile(const AnsiString& fileName) {
  AnsiString ext = rtl::LowerCase(rtl::ExtractFileExt(fileName));
  std::unique_ptr<TGraphic> graphic;
  if (ext == ".bmp") {
    graphic = std::make_unique<TBitmap>();
  } else if (ext == ".png") {
    graphic = std::make_unique<TPngImage>();
  } else if (ext == ".gif") {
    graphic = std::make_unique<TGIFImage>();
  } else if (ext == ".ico") {
    graphic = std::make_unique<TIcon>();
  } else if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe" || ext == ".jfif") {
    graphic = std::make_unique<TJPEGImage>();
  } else if (ext == ".wmf" || ext == ".emf") {
    graphic = std::make_unique<TMetafile>();
  } else {
    throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
  }
  graphic->LoadFromFile(fileName);
  Take(std::move(graphic));
}

void TPicture::SaveToFile(const AnsiString& fileName) {
  if (graphic_) graphic_->SaveToFile(fileName);
}

void TBitmap::LoadFromResourceName(uintptr_t, const AnsiString& name) {
  const Byte* data = nullptr;
  size_t size = 0;
  if (!FindResourceData(name, &data, &size)) ResourceNotFound(name);
  rtl::TMemoryStream bytes;
  bytes.WriteBuffer(data, static_cast<Integer>(size));
  bytes.SetPosition(0);
  LoadFromStream(bytes);
}

}  // namespace vcl
