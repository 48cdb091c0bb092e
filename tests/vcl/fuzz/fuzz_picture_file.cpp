// Any bytes as a picture file, loaded as a page's or a grid cell's picture
// is (by its extension, the first input byte choosing one) and drawn, which
// decodes a JPEG. A picture either loads with the size its header declares
// or is refused with the picture classes' own error; drawing it raises
// nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include <QImageReader>

#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/Jpeg.h"
#include "vcl/Pictures.h"
#include "testkit/FuzzScratch.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Scratch() { return fuzzkit::ScratchFolder("picture-fuzz"); }

bool Started() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Headers that claim pictures of hundreds of megabytes are common among
  // mutated inputs; past this limit a picture reads as too large, the same
  // path as past Qt's own limit.
  QImageReader::setAllocationLimit(16);
  vcl::InitApplication();
  return true;
}

unsigned Be16(const std::string& b, size_t at) {
  return (static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]);
}
unsigned Le16(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}
int32_t Le32(const std::string& b, size_t at) {
  return static_cast<int32_t>(Le16(b, at) | (Le16(b, at + 2) << 16));
}
uint32_t Be32(const std::string& b, size_t at) { return (Be16(b, at) << 16) | Be16(b, at + 2); }

using Size = std::pair<long, long>;

// The size the file's header declares, where the format has one place for it.
std::optional<Size> Declared(const std::string& ext, const std::string& b) {
  if (ext == ".png" && b.size() >= 24 && b.compare(12, 4, "IHDR") == 0) return Size(Be32(b, 16), Be32(b, 20));
  // A GIF screen of no width or height declares nothing: readers take the
  // first frame's size then.
  if (ext == ".gif" && b.size() >= 10 && Le16(b, 6) > 0 && Le16(b, 8) > 0) return Size(Le16(b, 6), Le16(b, 8));
  if (ext == ".bmp" && b.size() >= 26 && Le32(b, 14) >= 40) {
    const long h = Le32(b, 22);
    return Size(Le32(b, 18), h < 0 ? -h : h);
  }
  if (ext == ".jpg") {
    // The first start-of-frame marker (baseline, extended, progressive or
    // lossless) holds height then width.
    for (size_t at = 2; at + 9 <= b.size();) {
      if (static_cast<uint8_t>(b[at]) != 0xFF) return std::nullopt;
      const uint8_t marker = static_cast<uint8_t>(b[at + 1]);
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
        return Size(Be16(b, at + 7), Be16(b, at + 5));
      at += 2 + Be16(b, at + 2);
    }
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = Started();
  (void)started;
  if (size == 0) return 0;
  static const char* const kExtensions[] = {".jpg", ".png", ".gif", ".bmp", ".ico"};
  const std::string ext = kExtensions[data[0] % 5];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const fs::path file = Scratch() / ("picture" + ext);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  vcl::TPicture picture;
  try {
    picture.LoadFromFile(file.string());
  } catch (const vcl::EInvalidGraphic&) {
    return 0;  // refused
  }
  static vcl::TBitmap* target = new vcl::TBitmap(40, 40);  // lives as long as the process
  try {
    target->Canvas()->StretchDraw(vcl::Rect(0, 0, 40, 40), picture.Graphic());
  } catch (const vcl::EInvalidGraphic&) {
    return 0;  // a JPEG whose data fail when decoded is refused then
  }
  const std::optional<Size> declared = Declared(ext, bytes);
  if (declared && picture.Width() > 0 && Size(picture.Width(), picture.Height()) != *declared) {
    std::fprintf(stderr, "%s loaded as %dx%d, declared %ldx%ld\n", ext.c_str(), picture.Width(), picture.Height(),
                 declared->first, declared->second);
    std::abort();
  }
  return 0;
}
