#include "htmledit/view/psBlending.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define PS_BLEND_AVX2 1
#endif
#include <mutex>

#include "rtl/SystemInfo.h"
#include "vcl/Pictures.h"
#include "vcl/WinApi.h"

namespace htmlview {

std::unique_ptr<vcl::TBitmap> Create24BitBitmap(vcl::TGraphic* aGraphic, Integer aWidth, Integer aHeight) {
  try {
    const Integer w = aWidth == -1 ? (aGraphic ? aGraphic->Width() : 0) : aWidth;
    const Integer h = aHeight == -1 ? (aGraphic ? aGraphic->Height() : 0) : aHeight;
    if (w < 0 || h < 0) return nullptr;
    auto bitmap = std::make_unique<vcl::TBitmap>();
    bitmap->SetPixelFormat(vcl::pf24bit);
    bitmap->SetSize(w, h);
    return bitmap;
  } catch (const rtl::Exception&) {
    return nullptr;
  }
}

namespace {

// A 24-bit bitmap of aGraphic's size for a routine that writes each of its
// pixels: not filled white first.
std::unique_ptr<vcl::TBitmap> Blank24BitBitmapOfSize(vcl::TGraphic* aGraphic) {
  try {
    auto bitmap = std::make_unique<vcl::TBitmap>();
    bitmap->SetPixelFormat(vcl::pf24bit);
    bitmap->SetSizeForOverwrite(aGraphic->Width(), aGraphic->Height());
    return bitmap;
  } catch (const rtl::Exception&) {
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<vcl::TBitmap> GraphicToBitmap(vcl::TGraphic* aGraphic, Integer aWidth, Integer aHeight) {
  auto bitmap = Create24BitBitmap(aGraphic, aWidth, aHeight);
  if (!bitmap || !aGraphic) return bitmap;
  try {
    if (aWidth == -1 && aHeight == -1) {
      bitmap->Canvas()->Draw(0, 0, aGraphic);
    } else {
      bitmap->Canvas()->StretchDraw(vcl::Rect(0, 0, aWidth, aHeight), aGraphic);
    }
    return bitmap;
  } catch (const rtl::Exception&) {
    return nullptr;
  }
}

namespace {

// A byte's share v * k / 100, the fraction dropped, as a multiply-high:
// with m = ceil(k * 65536 / 100) the rounding adds less than 255 / 65536 to
// a quotient whose fraction is at most 0.99, so (v * m) >> 16 is exact for
// every byte and k up to 99. A share of 100 is the byte itself.
struct TShare {
  explicit TShare(unsigned k) : Whole(k >= 100), Factor(Whole ? 0 : static_cast<uint16_t>((k * 65536 + 99) / 100)) {}
  uint8_t Of(unsigned v) const { return Whole ? static_cast<uint8_t>(v) : static_cast<uint8_t>(v * Factor >> 16); }
  bool Whole;
  uint16_t Factor;
};

#if defined(__SSE2__)
// Sixteen bytes, each taken at its share.
inline __m128i ShareBytes(__m128i aBytes, const TShare& aShare, __m128i aFactor) {
  if (aShare.Whole) return aBytes;
  const __m128i zero = _mm_setzero_si128();
  return _mm_packus_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(aBytes, zero), aFactor),
                          _mm_mulhi_epu16(_mm_unpackhi_epi8(aBytes, zero), aFactor));
}

inline __m128i FactorLanes(const TShare& aShare) { return _mm_set1_epi16(static_cast<short>(aShare.Factor)); }
#endif

#if defined(PS_BLEND_AVX2)
// The processors that have the 32-byte vector unit take rows through it:
// half the instructions of the 16-byte one for the same products.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

__attribute__((target("avx2"))) inline __m256i ShareBytes32(__m256i aBytes, const TShare& aShare, __m256i aFactor) {
  if (aShare.Whole) return aBytes;
  // Unpacking and packing both work within each 16-byte half, so the bytes
  // come back in their order.
  const __m256i zero = _mm256_setzero_si256();
  return _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(aBytes, zero), aFactor),
                             _mm256_mulhi_epu16(_mm256_unpackhi_epi8(aBytes, zero), aFactor));
}

// The first bytes of a blend row, 32 at a time; answers how many it did.
__attribute__((target("avx2"))) Integer BlendRow32(const uint8_t* aBase, const uint8_t* aOverlay, uint8_t* aResult,
                                                   Integer aCount, const TShare& aKeep, const TShare& aPercent) {
  const __m256i keep = _mm256_set1_epi16(static_cast<short>(aKeep.Factor));
  const __m256i percent = _mm256_set1_epi16(static_cast<short>(aPercent.Factor));
  Integer i = 0;
  for (; i + 32 <= aCount; i += 32) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aBase + i));
    const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aOverlay + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(aResult + i),
                        _mm256_add_epi8(ShareBytes32(b, aKeep, keep), ShareBytes32(o, aPercent, percent)));
  }
  return i;
}

// The first bytes of a tint row, 32 at a time from a byte where the colour
// pattern starts; answers how many it did.
__attribute__((target("avx2"))) Integer TintRow32(const uint8_t* aBase, uint8_t* aResult, Integer aCount,
                                                  const TShare& aKeep, const uint8_t aColorShare[3]) {
  // Three vectors hold the colour from byte 0, 32 and 64: 96 bytes is the
  // first length both the pixel and the vector divide.
  alignas(32) uint8_t pattern[96];
  for (int k = 0; k < 96; ++k) pattern[k] = aColorShare[k % 3];
  const __m256i colour[3] = {_mm256_load_si256(reinterpret_cast<const __m256i*>(pattern)),
                             _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern + 32)),
                             _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern + 64))};
  const __m256i keep = _mm256_set1_epi16(static_cast<short>(aKeep.Factor));
  Integer i = 0;
  // Whole 96-byte runs only, so the rest starts again at a pixel's first
  // byte.
  for (int phase = 0; i + 32 <= aCount && (phase != 0 || i + 96 <= aCount);
       i += 32, phase = phase == 2 ? 0 : phase + 1) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aBase + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(aResult + i),
                        _mm256_add_epi8(ShareBytes32(b, aKeep, keep), colour[phase]));
  }
  return i;
}
#endif

// aCount bytes: aBase's share plus aOverlay's share, sixteen bytes at a
// time (32 where the processor can); each byte is what it would be on its
// own.
void BlendRow(const uint8_t* aBase, const uint8_t* aOverlay, uint8_t* aResult, Integer aCount, const TShare& aKeep,
              const TShare& aPercent) {
  Integer i = 0;
#if defined(PS_BLEND_AVX2)
  if (HasAvx2()) i = BlendRow32(aBase, aOverlay, aResult, aCount, aKeep, aPercent);
#endif
#if defined(__SSE2__)
  const __m128i keep = FactorLanes(aKeep), percent = FactorLanes(aPercent);
  for (; i + 16 <= aCount; i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aBase + i));
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aOverlay + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(aResult + i),
                     _mm_add_epi8(ShareBytes(b, aKeep, keep), ShareBytes(o, aPercent, percent)));
  }
#endif
  for (; i < aCount; ++i) aResult[i] = static_cast<uint8_t>(aKeep.Of(aBase[i]) + aPercent.Of(aOverlay[i]));
}

// aCount bytes of 24-bit pixels: aBase's share plus a colour's share
// (aColorShare: blue, green, red, already weighed).
void TintRow(const uint8_t* aBase, uint8_t* aResult, Integer aCount, const TShare& aKeep,
             const uint8_t aColorShare[3]) {
  Integer i = 0;
#if defined(PS_BLEND_AVX2)
  if (HasAvx2()) {
    i = TintRow32(aBase, aResult, aCount, aKeep, aColorShare);
    aBase += i;
    aResult += i;
    aCount -= i;
    i = 0;
  }
#endif
#if defined(__SSE2__)
  // Three vectors hold the colour from byte 0, 16 and 32: 48 bytes is the
  // first length both the pixel and the vector divide.
  alignas(16) uint8_t pattern[48];
  for (int k = 0; k < 48; ++k) pattern[k] = aColorShare[k % 3];
  const __m128i colour[3] = {_mm_load_si128(reinterpret_cast<const __m128i*>(pattern)),
                             _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 16)),
                             _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 32))};
  const __m128i keep = FactorLanes(aKeep);
  for (int phase = 0; i + 16 <= aCount; i += 16, phase = phase == 2 ? 0 : phase + 1) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aBase + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(aResult + i), _mm_add_epi8(ShareBytes(b, aKeep, keep), colour[phase]));
  }
#endif
  for (; i < aCount; ++i) aResult[i] = static_cast<uint8_t>(aKeep.Of(aBase[i]) + aColorShare[i % 3]);
}

}  // namespace

std::unique_ptr<vcl::TBitmap> BlendBitmaps(vcl::TBitmap* aBase, vcl::TBitmap* aOverlay, Integer aPercent) {
  if (!aBase) return nullptr;
  auto result = Blank24BitBitmapOfSize(aBase);
  if (!result) return nullptr;
  const Integer w = aBase->Width(), h = aBase->Height();
  const TShare keep(static_cast<unsigned>(100 - aPercent)), percent(static_cast<unsigned>(aPercent));
  for (Integer y = 0; y < h; ++y)
    BlendRow(static_cast<const uint8_t*>(aBase->ScanLine(y)), static_cast<const uint8_t*>(aOverlay->ScanLine(y)),
             static_cast<uint8_t*>(result->ScanLine(y)), w * 3, keep, percent);
  return result;
}

std::unique_ptr<vcl::TBitmap> TintedCopy(vcl::TGraphic* aGraphic, TColor aColor, Integer aPercent) {
  // An opaque 24-bit bitmap drawn on white is itself: its rows are read
  // straight, without a copy through the painter.
  auto* bitmap = dynamic_cast<vcl::TBitmap*>(aGraphic);
  const bool direct = bitmap && !bitmap->Transparent() && bitmap->PixelFormat() == vcl::pf24bit;
  auto picture = direct ? Blank24BitBitmapOfSize(aGraphic) : GraphicToBitmap(aGraphic, -1, -1);
  if (!picture) return nullptr;
  // The colour as a plain bitmap of it would give it: its RGB through the
  // system colours, stored blue, green, red.
  const TColor rgb = vcl::ColorToRGB(aColor);
  const TShare keep(static_cast<unsigned>(100 - aPercent)), percent(static_cast<unsigned>(aPercent));
  const uint8_t colour[3] = {percent.Of(vcl::GetBValue(rgb)), percent.Of(vcl::GetGValue(rgb)),
                             percent.Of(vcl::GetRValue(rgb))};
  const Integer w = picture->Width(), h = picture->Height();
  for (Integer y = 0; y < h; ++y) {
    auto* row = static_cast<uint8_t*>(picture->ScanLine(y));
    TintRow(direct ? static_cast<const uint8_t*>(bitmap->ScanLine(y)) : row, row, w * 3, keep, colour);
  }
  return picture;
}

namespace {

// The alpha-blend library and function, looked up once for the process.
struct BlendLibrary {
  std::mutex Lock;
  bool Tried = false;
  vcl::HMODULE Module = 0;
  vcl::TAlphaBlendFunction Function = nullptr;
};

BlendLibrary& Library() {
  static BlendLibrary* library = new BlendLibrary;  // lives as long as the process
  return *library;
}

vcl::TAlphaBlendFunction AlphaBlendFunction() {
  BlendLibrary& lib = Library();
  std::lock_guard<std::mutex> guard(lib.Lock);
  if (!lib.Tried) {
    lib.Tried = true;
    // Systems of version 4.0 and below had no usable blend function.
    rtl::OSVERSIONINFO version;
    version.dwOSVersionInfoSize = sizeof(version);
    const bool modern = rtl::GetVersionEx(&version) &&
                        (version.dwMajorVersion > 4 || (version.dwMajorVersion == 4 && version.dwMinorVersion > 0));
    if (modern) {
      lib.Module = vcl::LoadLibrary("msimg32.dll");
      if (lib.Module)
        lib.Function = reinterpret_cast<vcl::TAlphaBlendFunction>(vcl::GetProcAddress(lib.Module, "AlphaBlend"));
    }
  }
  return lib.Function;
}

}  // namespace

void AlphaBlendGraphic(vcl::TGraphic* aGraphic, vcl::TCanvas* aTarget, Integer aX, Integer aY, Integer aWidth,
                       Integer aHeight, Byte aAlpha) {
  if (!aGraphic || !aTarget) return;
  vcl::TAlphaBlendFunction blend = AlphaBlendFunction();
  if (!blend) return;
  const Integer w = aGraphic->Width(), h = aGraphic->Height();
  if (w <= 0 || h <= 0) return;
  vcl::TBitmap memory(w, h);
  memory.Canvas()->Draw(0, 0, aGraphic);
  vcl::BLENDFUNCTION function;
  function.BlendOp = vcl::AC_SRC_OVER;
  function.BlendFlags = 0;
  function.SourceConstantAlpha = aAlpha;
  function.AlphaFormat = 0;
  blend(aTarget, aX, aY, aWidth, aHeight, memory.Canvas(), 0, 0, w, h, function);
}

void FinalizeBlending() {
  BlendLibrary& lib = Library();
  std::lock_guard<std::mutex> guard(lib.Lock);
  if (lib.Module) vcl::FreeLibrary(lib.Module);
  lib.Module = 0;
  lib.Function = nullptr;
  lib.Tried = false;
}

}  // namespace htmlview
