/*
 * Holds a picture as JPEG bytes, as a bitmap or as both, and converts between them on demand
 * through libjpeg. Loading reads only the header; DIBNeeded decodes data_ when the pixels are
 * first asked for. Assigning another kind of graphic makes the bitmap the source instead, and
 * Compress turns it into data_ when the image is saved. bitmapIsSource_ says which of the two is
 * the original: while it is false, bitmap_ is a cache that can be dropped and rebuilt, and while
 * it is true, the bitmap is what must not be lost.
 */
#include "vcl/Jpeg.h"

#include <QImage>
#include <QImageReader>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "rtl/Format.h"

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace vcl {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to the call that started the work, where the
// message number is turned into EJPEG. Nothing with a destructor lives
// between setjmp and the jump.
struct ErrorManager {
  // Has to stay the first member: libjpeg is given a pointer to pub, and ErrorExit casts that
  // pointer back to the whole ErrorManager to reach jump.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void ErrorExit(j_common_ptr info) {
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(err->jump, 1);
}

void SilentMessage(j_common_ptr) {}

[[noreturn]] void Raise(int code) { throw EJPEG(rtl::Format("JPEG error #%d", code)); }

// A picture the image readers' allocation limit (Qt's, in megabytes; 0 for
// none) would refuse is refused here too, before a byte of it is decoded:
// a header of a few hundred bytes can claim gigabytes of pixels.
bool BeyondAllocationLimit(unsigned width, unsigned height) {
  const int limitMb = QImageReader::allocationLimit();
  if (limitMb <= 0) return false;
  // The 4ull makes the product 64-bit, so large sides do not wrap. With a limit of 256, a picture
  // of 8192 by 8192 takes exactly 268435456 bytes and passes; one more row is refused.
  const unsigned long long bytes = 4ull * width * height;  // the 32-bit image it becomes
  return bytes > static_cast<unsigned long long>(limitMb) * 1024 * 1024;
}

struct DecodeResult {
  int error = 0;  // libjpeg message number, 0 when decoding went well
  int width = 0;
  int height = 0;
  int components = 0;
  bool invertedCmyk = false;  // Adobe's CMYK files store ink inverted
};

// Reads the header (and, when pixels is given, the whole picture into it,
// rows of width * components bytes).
DecodeResult Decode(const std::vector<Byte>& data, int scaleDenom, bool grayscale, bool fast,
                    std::vector<Byte>* pixels) {
  DecodeResult result;
  jpeg_decompress_struct info;
  ErrorManager err;
  info.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = SilentMessage;
  // A fatal error in a libjpeg call below resumes here with setjmp returning 1, and the message
  // number is handed back instead of an exception.
  if (setjmp(err.jump)) {
    result.error = err.pub.msg_code;
    jpeg_destroy_decompress(&info);
    return result;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  info.scale_num = 1;
  info.scale_denom = static_cast<unsigned int>(scaleDenom);
  // libjpeg turns neither CMYK nor YCCK into RGB; those come out as CMYK
  // and are converted below.
  bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  // Colour comes out in the bitmap's own blue, green, red order.
  info.out_color_space = cmyk ? JCS_CMYK : grayscale ? JCS_GRAYSCALE : JCS_EXT_BGR;
  result.invertedCmyk = info.saw_Adobe_marker;
  if (fast) {
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
  } else {
    info.dct_method = JDCT_ISLOW;
  }
  // Works out the scaled size and component count without starting to decode, which is what a
  // header-only call needs and what the limit test goes by.
  jpeg_calc_output_dimensions(&info);
  if (BeyondAllocationLimit(info.output_width, info.output_height)) {
    result.error = JERR_IMAGE_TOO_BIG;
    jpeg_destroy_decompress(&info);
    return result;
  }
  result.width = static_cast<int>(info.output_width);
  result.height = static_cast<int>(info.output_height);
  result.components = info.output_components;
  if (pixels) {
    jpeg_start_decompress(&info);
    size_t stride = static_cast<size_t>(result.width) * static_cast<size_t>(result.components);
    // The buffer is the caller's, so a jump out of the loop below skips no destructor.
    pixels->resize(stride * static_cast<size_t>(result.height));
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = pixels->data() + stride * info.output_scanline;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
  }
  jpeg_destroy_decompress(&info);
  return result;
}

// Compresses rows of RGB (or grey) bytes; answers libjpeg's message number
// on failure, 0 on success. out receives the bytes.
int Encode(const std::vector<Byte>& pixels, int width, int height, bool grayscale, int quality, bool progressive,
           unsigned char** out, unsigned long* outSize) {
  jpeg_compress_struct info;
  ErrorManager err;
  info.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = SilentMessage;
  if (setjmp(err.jump)) {
    int code = err.pub.msg_code;
    jpeg_destroy_compress(&info);
    // 0 means success to the caller, so a failure whose message number is 0 is reported as -1.
    return code == 0 ? -1 : code;
  }
  jpeg_create_compress(&info);
  // With *out null, libjpeg allocates the buffer with malloc, and the caller frees it.
  jpeg_mem_dest(&info, out, outSize);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = grayscale ? 1 : 3;
  info.in_color_space = grayscale ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space and also set a quality, so the colour space is filled in
  // before this call, and quality and progression after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  size_t stride = static_cast<size_t>(width) * (grayscale ? 1u : 3u);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<Byte*>(pixels.data()) + stride * info.next_scanline;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return 0;
}

int ScaleDenominator(TJPEGScale s) {
  switch (s) {
    case jsHalf: return 2;
    case jsQuarter: return 4;
    case jsEighth: return 8;
    default: return 1;
  }
}

}  // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

bool TJPEGImage::Empty() const { return data_.empty() && !bitmap_; }

Integer TJPEGImage::Width() const {
  if (bitmapIsSource_ || (bitmap_ && data_.empty())) return bitmap_->Width();
  int d = ScaleDenominator(scale_);
  // Rounds up as libjpeg does when scaling, so the size is known without decoding and agrees with
  // the bitmap DIBNeeded makes: a width of 101 gives 51 at half and (101 + 7) / 8 = 13 at an
  // eighth.
  return (fullWidth_ + d - 1) / d;
}

Integer TJPEGImage::Height() const {
  if (bitmapIsSource_ || (bitmap_ && data_.empty())) return bitmap_->Height();
  int d = ScaleDenominator(scale_);
  return (fullHeight_ + d - 1) / d;
}

void TJPEGImage::SetWidth(Integer) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }
void TJPEGImage::SetHeight(Integer) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }

// Takes effect when Compress next encodes a bitmap; bytes already in data_ are not encoded again.
void TJPEGImage::SetCompressionQuality(Integer q) { quality_ = std::clamp(q, 1, 100); }

void TJPEGImage::DropDecoded() {
  // A source bitmap has no compressed bytes to be rebuilt from, so it is kept.
  if (!bitmapIsSource_) bitmap_.reset();
}

void TJPEGImage::SetGrayscale(bool v) {
  if (v == grayscale_) return;
  grayscale_ = v;
  DropDecoded();
  Changed();
}

void TJPEGImage::SetScale(TJPEGScale s) {
  if (s == scale_) return;
  scale_ = s;
  DropDecoded();
  Changed();
}

void TJPEGImage::SetPerformance(TJPEGPerformance p) {
  if (p == performance_) return;
  performance_ = p;
  DropDecoded();
  Changed();
}

void TJPEGImage::LoadFromStream(rtl::TStream& stream) {
  rtl::Int64 size = stream.Size() - stream.Position();
  std::vector<Byte> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  // The header is checked before a member changes, so a bad stream raises EJPEG and leaves the
  // present picture in place. The size is taken at denominator 1 because Width and Height apply
  // scale_ themselves.
  DecodeResult r = Decode(bytes, 1, false, true, nullptr);
  if (r.error) Raise(r.error);
  data_ = std::move(bytes);
  fullWidth_ = r.width;
  fullHeight_ = r.height;
  bitmap_.reset();
  bitmapIsSource_ = false;
  Changed();
}

void TJPEGImage::DIBNeeded() {
  // bitmap_ is filled only at the end, so a failed decode leaves it null and the next request
  // tries again.
  if (bitmap_ || data_.empty()) return;
  std::vector<Byte> pixels;
  DecodeResult r = Decode(data_, ScaleDenominator(scale_), grayscale_, performance_ == jpBestSpeed, &pixels);
  if (r.error) Raise(r.error);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(r.width, r.height);
  for (int y = 0; y < r.height; ++y) {
    auto* dst = static_cast<Byte*>(bitmap->ScanLine(y));
    const Byte* src = pixels.data() + static_cast<size_t>(y) * r.width * r.components;
    // Three components already come in the bitmap's order, so the row is copied whole; a single
    // component is a grey that fills all three bytes.
    if (r.components == 3) {
      std::memcpy(dst, src, static_cast<size_t>(r.width) * 3);
      continue;
    }
    for (int x = 0; x < r.width; ++x) {
      // Bitmap rows are blue, green, red.
      Byte rr = src[x * r.components], gg = rr, bb = rr;
      if (r.components == 4) {
        // Ink to light: each colour is what its ink and the black leave.
        const Byte* p = src + x * 4;
        // k is the light that the black ink leaves. With inverted ink, 200 and a black of 128 give
        // 200 * 128 / 255 = 100; plain ink of 55 with a black of 127 gives the same.
        int k = r.invertedCmyk ? p[3] : 255 - p[3];
        auto light = [&](Byte ink) { return static_cast<Byte>((r.invertedCmyk ? ink : 255 - ink) * k / 255); };
        rr = light(p[0]);
        gg = light(p[1]);
        bb = light(p[2]);
        // Decode delivers CMYK even when grey is asked for, so the grey is made here. The weights
        // add up to 1000, and the 500 rounds to the nearest value.
        if (grayscale_) rr = gg = bb = static_cast<Byte>((rr * 299 + gg * 587 + bb * 114 + 500) / 1000);
      }
      dst[x * 3] = bb;
      dst[x * 3 + 1] = gg;
      dst[x * 3 + 2] = rr;
    }
  }
  bitmap_ = std::move(bitmap);
}

void TJPEGImage::Compress() {
  // Data that was loaded or already compressed returns here, so saving it writes the same bytes
  // back without a second loss.
  if (!bitmapIsSource_ || !bitmap_ || bitmap_->Empty()) return;
  int w = bitmap_->Width(), h = bitmap_->Height();
  QImage rgb = bitmap_->Pixels().convertToFormat(QImage::Format_RGB888);
  std::vector<Byte> pixels(static_cast<size_t>(w) * h * (grayscale_ ? 1 : 3));
  // Rows are copied one at a time because QImage pads them to 4 bytes: a width of 5 takes 16 bytes
  // there but 15 in pixels.
  for (int y = 0; y < h; ++y) {
    const uchar* src = rgb.constScanLine(y);
    Byte* dst = pixels.data() + static_cast<size_t>(y) * w * (grayscale_ ? 1 : 3);
    if (grayscale_) {
      for (int x = 0; x < w; ++x)
        dst[x] = static_cast<Byte>((src[x * 3] * 299 + src[x * 3 + 1] * 587 + src[x * 3 + 2] * 114 + 500) / 1000);
    } else {
      std::memcpy(dst, src, static_cast<size_t>(w) * 3);
    }
  }
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  int code = Encode(pixels, w, h, grayscale_, quality_, progressive_, &out, &outSize);
  if (code == 0) data_.assign(out, out + outSize);
  // Freed before Raise, which throws. After a failure bitmap_ is still the source, so the picture
  // is kept.
  std::free(out);
  if (code != 0) Raise(code);
  fullWidth_ = w;
  fullHeight_ = h;
  bitmapIsSource_ = false;
  // The picture shown is now the compressed one.
  bitmap_.reset();
}

void TJPEGImage::SaveToStream(rtl::TStream& stream) {
  Compress();
  if (!data_.empty()) stream.WriteBuffer(data_.data(), static_cast<Integer>(data_.size()));
}

// The bitmap stays owned by this image. The pointer is null for an empty image and goes stale when
// the bitmap is dropped, as by a load, an assignment, a save that compresses, or a change of
// scale.
TBitmap* TJPEGImage::Bitmap() {
  DIBNeeded();
  return bitmap_.get();
}

const QImage* TJPEGImage::Image() {
  DIBNeeded();
  return bitmap_ && !bitmap_->Empty() ? &bitmap_->Pixels() : nullptr;
}

void TJPEGImage::Assign(const TPersistent* source) {
  if (!source) {
    data_.clear();
    bitmap_.reset();
    bitmapIsSource_ = false;
    fullWidth_ = fullHeight_ = 0;
    Changed();
    return;
  }
  // Tested before TGraphic, which a JPEG image also is, so that the compressed bytes are copied as
  // they are. A decoded cache is not copied; DIBNeeded rebuilds it from data_.
  if (auto* j = dynamic_cast<const TJPEGImage*>(source)) {
    if (j == this) return;
    data_ = j->data_;
    fullWidth_ = j->fullWidth_;
    fullHeight_ = j->fullHeight_;
    quality_ = j->quality_;
    grayscale_ = j->grayscale_;
    progressive_ = j->progressive_;
    scale_ = j->scale_;
    performance_ = j->performance_;
    bitmapIsSource_ = j->bitmapIsSource_;
    bitmap_.reset();
    if (j->bitmap_ && j->bitmapIsSource_) {
      bitmap_ = std::make_unique<TBitmap>();
      bitmap_->Assign(j->bitmap_.get());
    }
    Changed();
    return;
  }
  if (auto* g = dynamic_cast<const TGraphic*>(source)) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Assign(g);
    bitmap->SetPixelFormat(pf24bit);
    bitmap_ = std::move(bitmap);
    bitmapIsSource_ = true;
    data_.clear();
    fullWidth_ = bitmap_->Width();
    fullHeight_ = bitmap_->Height();
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

}  // namespace vcl
