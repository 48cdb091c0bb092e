// GDI+ images: picture files read whole from a stream, told apart by their
// signature and decoded through Qt's readers.
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <cstring>

#include "vcl/GdiPlusObjects.h"
#include "vcl/MetafilePlayer.h"

namespace vcl {

namespace {

// The length is tested first, so memcmp never looks past the n bytes held. The caller passes len
// because some signatures contain zero bytes, where a measured C string would stop short.
bool Starts(const Byte* b, size_t n, const char* sig, size_t len) { return n >= len && std::memcmp(b, sig, len) == 0; }

// Puts the lowest byte first whatever the host's byte order: 01 00 00 00 gives 1. The bytes are
// widened before the shift, as a high byte shifted by 24 would not fit a signed int. The caller
// makes sure four bytes are there.
uint32_t Le32(const Byte* b) {
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
}

// Once image itself is known to be good, it holds nullptr on each failure, so a caller never sees
// a stale handle. On Ok the caller owns the object and gives it back through GdipDisposeImage.
GpStatus Load(rtl::TStream* stream, GpImage** image) {
  if (!image) return InvalidParameter;
  *image = nullptr;
  if (!GdiplusRunning()) return GdiplusNotInitialized;
  if (!stream) return InvalidParameter;
  rtl::Int64 size = stream->Size();
  // An empty stream has no signature to match. The upper limit keeps the size within what the cast
  // to Integer can pass to Read.
  if (size <= 0 || size > 0x7FFFFFFF) return size <= 0 ? UnknownImageFormat : OutOfMemory;
  QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
  // The picture is taken from the start of the stream wherever the caller left the position, and
  // the position is not put back afterwards.
  stream->SetPosition(0);
  if (stream->Read(bytes.data(), static_cast<Integer>(size)) != size) return Win32Error;
  auto* data = reinterpret_cast<const Byte*>(bytes.constData());
  TGpImageFormat format = GdipFormatOfSignature(data, bytes.size());
  if (format == TGpImageFormat::Unknown) return UnknownImageFormat;
  // Held by a unique_ptr so that the early returns below free it; release hands it over only on
  // success.
  auto img = std::make_unique<GpImage>();
  img->format = format;
  if (format == TGpImageFormat::EMF || format == TGpImageFormat::WMF) {
    // The records are only read here. No pixels are made until Pixels is asked for them.
    img->metafile = TMetafilePlayer::Read(data, static_cast<size_t>(bytes.size()), nullptr);
    if (!img->metafile) return OutOfMemory;  // broken or oversized, as for other pictures
    *image = img.release();
    return Ok;
  }
  // The buffer reads from bytes without copying, so bytes has to outlive both buffer and reader.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, QtReaderFormat(format));
  QImage decoded;
  if (format == TGpImageFormat::Icon) {
    // The largest of the icon's images. The count is the file's word: each
    // image has a 16-byte entry after the 6-byte header, so no more can be
    // there than the file has room for, and an image that fails to read
    // ends the search (a broken file would fail, and warn, once per image).
    const int held = static_cast<int>(std::min<qsizetype>((bytes.size() - 6) / 16, 0xFFFF));
    // A 70-byte file has room for (70 - 6) / 16 = 4 entries, so even if its header claims 200
    // images, at most 4 are tried.
    const int count = std::min(reader.imageCount(), held);
    // One read is tried even when the count comes out as 0, since a reader may be unable to tell
    // its count and still decode the first image.
    for (int i = 0; i < std::max(1, count); ++i) {
      if (i > 0 && !reader.jumpToImage(i)) break;
      QImage candidate = reader.read();
      if (candidate.isNull()) break;
      // Compares areas, so 48x48 (2304) replaces 32x32 (1024). On a tie the earlier image stays.
      if (decoded.isNull() || candidate.width() * candidate.height() > decoded.width() * decoded.height())
        decoded = candidate;
    }
  } else {
    decoded = reader.read();
  }
  if (decoded.isNull()) return OutOfMemory;  // the desktop's answer for broken or oversized pictures
  // Loaded pictures all end up in this one format, which GdipBitmapGetPixel counts on when it
  // converts a pixel back.
  img->pixels = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  *image = img.release();
  return Ok;
}

}  // namespace

int32_t GpImage::Width() const { return metafile ? metafile->Width() : pixels.width(); }
int32_t GpImage::Height() const { return metafile ? metafile->Height() : pixels.height(); }

// Not const, because a metafile is played into pixels at the first call; later calls find them
// there and answer the same image.
const QImage& GpImage::Pixels() {
  if (metafile && pixels.isNull()) {
    pixels = QImage(metafile->Width(), metafile->Height(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds whatever was in memory, and a metafile need not paint its whole area.
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    metafile->Play(painter, QRectF(pixels.rect()));
  }
  return pixels;
}

// The exact comparison works because GdipDrawImageRect makes its source from the same REAL
// conversions. A 200x100 metafile plays for {0, 0, 200, 100} but not for {0, 0, 199, 100}.
bool GpImage::PlaysOnTarget(const GpRectF& source, const GpImageAttributes* attributes) const {
  return metafile && !(attributes && attributes->keyed) && source.X == 0 && source.Y == 0 &&
         source.Width == REAL(Width()) && source.Height == REAL(Height());
}

// The first match wins. Each test checks n before it reads, so a file of any length, even none,
// can be passed.
TGpImageFormat GdipFormatOfSignature(const Byte* b, size_t n) {
  if (Starts(b, n, "BM", 2)) return TGpImageFormat::BMP;
  if (Starts(b, n, "\x89PNG\r\n\x1a\n", 8)) return TGpImageFormat::PNG;
  if (Starts(b, n, "GIF87a", 6) || Starts(b, n, "GIF89a", 6)) return TGpImageFormat::GIF;
  if (Starts(b, n, "\xFF\xD8\xFF", 3)) return TGpImageFormat::JPEG;
  if (Starts(b, n, "II*\0", 4) || Starts(b, n, "MM\0*", 4)) return TGpImageFormat::TIFF;
  // Bytes 4 and 5 are the image count; a header that announces no images is not taken for an icon.
  if (Starts(b, n, "\0\0\1\0", 4) && n >= 6 && (b[4] | b[5]) != 0) return TGpImageFormat::Icon;
  // The leading 1 is too common to decide alone, so the mark at offset 40 must be there too; 44
  // bytes are just enough to reach its end.
  if (n >= 44 && Le32(b) == 1 && Starts(b + 40, n - 40, " EMF", 4)) return TGpImageFormat::EMF;
  if (Starts(b, n, "\xD7\xCD\xC6\x9A", 4)) return TGpImageFormat::WMF;  // placeable metafile
  // A metafile without the placeable header: type 1 or 2, then a header size of 9 words, both
  // 16-bit with the low byte first.
  if (n >= 4 && (b[0] == 1 || b[0] == 2) && b[1] == 0 && b[2] == 9 && b[3] == 0) return TGpImageFormat::WMF;
  return TGpImageFormat::Unknown;
}

// The ICM entries share this path, so asking for colour management changes nothing in the result.
GpStatus GdipLoadImageFromStream(rtl::TStream* stream, GpImage** image) { return Load(stream, image); }
GpStatus GdipLoadImageFromStreamICM(rtl::TStream* stream, GpImage** image) { return Load(stream, image); }
GpStatus GdipCreateBitmapFromStream(rtl::TStream* stream, GpBitmap** bitmap) { return Load(stream, bitmap); }
GpStatus GdipCreateBitmapFromStreamICM(rtl::TStream* stream, GpBitmap** bitmap) { return Load(stream, bitmap); }

GpStatus GdipDisposeImage(GpImage* image) {
  if (!image) return InvalidParameter;
  delete image;
  return Ok;
}

GpStatus GdipGetImageRawFormat(GpImage* image, TGpImageFormat* format) {
  if (!image || !format) return InvalidParameter;
  *format = image->format;
  return Ok;
}

GpStatus GdipGetImageWidth(GpImage* image, uint32_t* width) {
  if (!image || !width) return InvalidParameter;
  *width = static_cast<uint32_t>(image->Width());
  return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, uint32_t* height) {
  if (!image || !height) return InvalidParameter;
  *height = static_cast<uint32_t>(image->Height());
  return Ok;
}

GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, int32_t x, int32_t y, ARGB* color) {
  // Valid coordinates run from 0 to width - 1 and height - 1. The test comes before Pixels, so a
  // metafile is not played for a point outside it.
  if (!bitmap || !color || x < 0 || y < 0 || x >= bitmap->Width() || y >= bitmap->Height()) return InvalidParameter;
  *color = ArgbOfPremultiplied(bitmap->Pixels().pixel(x, y));  // stored premultiplied
  return Ok;
}

GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes) {
  if (!attributes) return InvalidParameter;
  *attributes = nullptr;
  if (!GdiplusRunning()) return GdiplusNotInitialized;
  *attributes = new GpImageAttributes;
  return Ok;
}

GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes) {
  if (!attributes) return InvalidParameter;
  delete attributes;
  return Ok;
}

GpStatus GdipSetImageAttributesColorKeys(GpImageAttributes* attributes, ColorAdjustType type, bool enable,
                                         ARGB low, ARGB high) {
  if (!attributes || type < ColorAdjustTypeDefault || type >= ColorAdjustTypeCount) return InvalidParameter;
  // The range is stored even when enable is false; PlaysOnTarget looks at keyed alone.
  attributes->keyed = enable;
  attributes->low = low;
  attributes->high = high;
  return Ok;
}

GpStatus GdipDrawImageI(GpGraphics* g, GpImage* image, int32_t x, int32_t y) {
  // Tested here because the size is read from image before the call; g is left for
  // GdipDrawImageRectRect to test.
  if (!image) return InvalidParameter;
  return GdipDrawImageRect(g, image, REAL(x), REAL(y), REAL(image->Width()), REAL(image->Height()));
}

GpStatus GdipDrawImageRect(GpGraphics* g, GpImage* image, REAL x, REAL y, REAL width, REAL height) {
  if (!image) return InvalidParameter;
  return GdipDrawImageRectRect(g, image, x, y, width, height, 0, 0, REAL(image->Width()), REAL(image->Height()),
                               UnitPixel, nullptr, nullptr, nullptr);
}

GpStatus GdipDrawImageRectRect(GpGraphics* g, GpImage* image, REAL dstX, REAL dstY, REAL dstWidth, REAL dstHeight,
                               REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, Unit srcUnit,
                               GpImageAttributes* attributes, void*, void*) {
  if (!g || !image) return InvalidParameter;
  if (srcUnit != UnitPixel) return NotImplemented;
  const GpRectF source{srcX, srcY, srcWidth, srcHeight};
  if (!image->PlaysOnTarget(source, attributes)) image->Pixels();  // a metafile's, for a part or a colour key
  g->canvas->GdipDrawImage(g, image, {dstX, dstY, dstWidth, dstHeight}, {srcX, srcY, srcWidth, srcHeight},
                           attributes);
  return Ok;
}

const QImage* GdipImagePixels(GpImage* image) {
  // Pixels runs first, so the address answered is that of filled pixels. They belong to the image
  // and go with it.
  return image && !image->Pixels().isNull() ? &image->pixels : nullptr;
}

const char* QtReaderFormat(TGpImageFormat f) {
  switch (f) {
    case TGpImageFormat::BMP: return "bmp";
    case TGpImageFormat::PNG: return "png";
    case TGpImageFormat::GIF: return "gif";
    case TGpImageFormat::JPEG:
    // EXIF pictures are JPEG files with added data, so one reader serves both.
    case TGpImageFormat::EXIF: return "jpeg";
    case TGpImageFormat::TIFF: return "tiff";
    case TGpImageFormat::Icon: return "ico";
    default: return nullptr;
  }
}

}  // namespace vcl
