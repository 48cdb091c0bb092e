// Any bytes as a Windows or enhanced metafile: read into a metafile picture
// and played small, at its own size when that is small, and as a picture
// of the other classes takes it (its pixels). A metafile either loads with
// a size of at least one pixel a side or is refused with the picture
// classes' own error; playing it raises nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QImageReader>

#include "rtl/Streams.h"
#include "vcl/Forms.h"
#include "vcl/Metafile.h"
#include "vcl/Pictures.h"

namespace {

bool Started() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Frames that claim pictures of hundreds of megabytes are common among
  // mutated inputs; past this limit a metafile reads as too large.
  QImageReader::setAllocationLimit(16);
  vcl::InitApplication();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = Started();
  (void)started;
  vcl::TMetafile metafile;
  rtl::TStringStream bytes(std::string(reinterpret_cast<const char*>(data), size));
  try {
    metafile.LoadFromStream(bytes);
  } catch (const vcl::EInvalidGraphic&) {
    return 0;  // refused
  }
  if (metafile.Width() < 1 || metafile.Height() < 1) {
    std::fprintf(stderr, "metafile loaded as %dx%d\n", metafile.Width(), metafile.Height());
    std::abort();
  }
  static vcl::TBitmap* target = new vcl::TBitmap(40, 40);  // lives as long as the process
  target->Canvas()->StretchDraw(vcl::Rect(0, 0, 40, 40), &metafile);
  target->Canvas()->StretchDraw(vcl::Rect(30, 30, -10, 5), &metafile);
  if (metafile.Width() <= 256 && metafile.Height() <= 256) (void)metafile.Image();
  return 0;
}
