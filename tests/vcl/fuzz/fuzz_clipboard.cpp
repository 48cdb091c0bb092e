// The desktop clipboard bridge on arbitrary data, the first byte choosing
// whose data it is: another program's HTML or RTF, or our own "HTML Format",
// 8-bit or UTF-16 text. Our own blocks come back byte for byte; another
// program's HTML comes back as an "HTML Format" block whose offsets stand in
// order inside the block and frame the HTML it was given; UTF-16 text comes
// back as whole units ending in a zero unit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "vcl/Clipbrd.h"
#include "vcl/ClipboardData.h"
#include "vcl/Forms.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

bool Started() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  vcl::InitApplication();
  return true;
}

long long Header(const std::string& block, const char* name) {
  const std::string key = std::string(name) + ":";
  const size_t at = block.find(key);
  if (at == std::string::npos || at + key.size() + 9 > block.size()) Fail("a header line is missing");
  return std::stoll(block.substr(at + key.size(), 9));
}

void CheckForeignHtml(const std::string& html) {
  auto* mime = new QMimeData;
  mime->setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
  QGuiApplication::clipboard()->setMimeData(mime);
  const vcl::TClipboardFormat format = vcl::RegisterClipboardFormat("HTML Format");
  if (!vcl::HasClipboardBlock(format)) return;
  const std::string block = vcl::GetClipboardBlock(format);
  const long long size = static_cast<long long>(block.size());
  const long long startHtml = Header(block, "StartHTML"), endHtml = Header(block, "EndHTML");
  const long long startFragment = Header(block, "StartFragment"), endFragment = Header(block, "EndFragment");
  if (!(startHtml <= startFragment && startFragment <= endFragment && endFragment <= endHtml && endHtml < size))
    Fail("the block's offsets are out of order or outside it");
  // The HTML as Qt hands it over, UTF-8, between the header and CR LF zero.
  const std::string given = mime->html().toUtf8().toStdString();
  if (block.compare(static_cast<size_t>(startHtml), given.size(), given) != 0) Fail("the HTML is not inside its block");
  if (block.substr(block.size() - 3) != std::string("\r\n\0", 3)) Fail("the block does not end in CR LF and a zero");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = Started();
  (void)started;
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 5) {
    case 0:
      CheckForeignHtml(bytes);
      break;
    case 1: {
      // Our own block keeps its exact bytes; another program is offered the
      // HTML part, which must not trip over a damaged header.
      const vcl::TClipboardFormat format = vcl::RegisterClipboardFormat("HTML Format");
      vcl::SetClipboardBlocks({{format, bytes}});
      if (vcl::GetClipboardBlock(format) != bytes) Fail("our HTML block changed on the clipboard");
      (void)QGuiApplication::clipboard()->mimeData()->html();
      break;
    }
    case 2: {
      auto* mime = new QMimeData;
      mime->setData("text/rtf", QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
      QGuiApplication::clipboard()->setMimeData(mime);
      const vcl::TClipboardFormat format = vcl::RegisterClipboardFormat("Rich Text Format");
      if (vcl::GetClipboardBlock(format) != bytes) Fail("another program's RTF changed on the way");
      break;
    }
    case 3: {
      vcl::SetClipboardBlocks({{vcl::CF_UNICODETEXT, bytes}});
      const std::string back = vcl::GetClipboardBlock(vcl::CF_UNICODETEXT);
      if (back.empty()) break;  // no text: nothing offered
      if (back.size() % 2 != 0 || back.size() < 2 || back[back.size() - 1] != 0 || back[back.size() - 2] != 0)
        Fail("UTF-16 text does not come back as whole units ending in a zero unit");
      break;
    }
    default: {
      vcl::SetClipboardBlocks({{vcl::CF_TEXT, bytes}});
      (void)vcl::GetClipboardBlock(vcl::CF_TEXT);
      (void)vcl::GetClipboardBlock(vcl::CF_UNICODETEXT);
    }
  }
  return 0;
}
