/*
 * Converts text between UTF-8 and one-byte-per-letter Windows-1252, and folds case byte by byte.
 * Whole strings go through the rtl code page functions, except pure ASCII, whose bytes are the
 * same in both encodings. Character-wise conversion decodes one UTF-8 character at a time and
 * looks its code point up in a table, which is itself built once by sending single bytes through
 * FromEngineText and DecodeUtf8Char.
 */
#include "spell/engine/lx3Text.h"

#include <array>
#include <unordered_map>

#include "rtl/CodePages.h"

namespace spell {

std::string EngineLowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = EngineLowerChar(c);
  return r;
}

std::string EngineUpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = EngineUpperChar(c);
  return r;
}

bool EngineSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (EngineLowerChar(a[i]) != EngineLowerChar(b[i])) return false;
  return true;
}

bool ToEngineText(std::string_view utf8, std::string& out) {
  bool ascii = true;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) {
    out.assign(utf8);
    return true;
  }
  if (!rtl::IsValidUtf8(utf8)) return false;
  rtl::EncodeResult r = rtl::EncodeCodePage(EngineCodePage, rtl::Utf8ToWide(utf8));
  if (r.Lossy()) return false;
  out = std::move(r.bytes);
  return true;
}

AnsiString FromEngineText(std::string_view engineText) {
  for (char c : engineText)
    if (static_cast<unsigned char>(c) >= 0x80)
      return rtl::WideToUtf8(rtl::DecodeCodePage(EngineCodePage, engineText));
  return AnsiString(engineText);
}

// The caller must keep i below s.size(). The result is at least 1 even for a bad byte, so a loop
// that adds it to i always moves on.
size_t DecodeUtf8Char(std::string_view s, size_t i, int32_t& cp) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  int32_t min = 0;
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    n = 2, cp = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, cp = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, cp = b & 0x07, min = 0x10000;
  } else {
    cp = -1;
    return 1;
  }
  if (i + n > s.size()) {
    cp = -1;
    return 1;
  }
  for (size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      cp = -1;
      return 1;
    }
    // Each continuation byte adds six bits: é is C3 A9, so 0x03 << 6 | 0x29 gives 0xE9.
    cp = (cp << 6) | (c & 0x3F);
  }
  // min refuses overlong forms, such as C0 80, which decodes to 0 where two bytes must give at
  // least 0x80. Surrogate halves are not characters either.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    cp = -1;
    return 1;
  }
  return n;
}

// Code points above 0x7F that Windows-1252 holds, with their bytes.
namespace {
const std::unordered_map<int32_t, char>& Cp1252Bytes() {
  // Built on the first call and only read afterwards.
  static const std::unordered_map<int32_t, char> table = [] {
    std::unordered_map<int32_t, char> t;
    for (int b = 0x80; b <= 0xFF; ++b) {
      const std::string one(1, static_cast<char>(b));
      const std::string utf8 = FromEngineText(one);
      int32_t cp = 0;
      if (DecodeUtf8Char(utf8, 0, cp) == utf8.size() && cp > 0) t.emplace(cp, static_cast<char>(b));
    }
    return t;
  }();
  return table;
}
}  // namespace

char EngineCharOf(int32_t cp) {
  if (cp >= 0 && cp < 0x80) return static_cast<char>(cp);
  const auto& table = Cp1252Bytes();
  auto it = table.find(cp);
  return it == table.end() ? ' ' : it->second;
}


std::string EngineCharsOfUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    int32_t cp = 0;
    i += DecodeUtf8Char(utf8, i, cp);
    out += EngineCharOf(cp);
  }
  return out;
}

}  // namespace spell
