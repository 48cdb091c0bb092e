#include <algorithm>
#include <cmath>

#include "rtl/RichText.h"

namespace rtl {

namespace {

// Decodes one UTF-8 sequence at pos; malformed bytes give U+FFFD and move
// on by one byte, so no input can stall the writer.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int length = 0;
  char32_t code = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    code = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    code = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    code = b0 & 0x07;
  } else {
    ++pos;
    return 0xFFFD;
  }
  if (pos + static_cast<size_t>(length) > s.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + static_cast<size_t>(i)]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    code = (code << 6) | (b & 0x3F);
  }
  static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += static_cast<size_t>(length);
  return code;
}

// RTF's \u takes a signed 16-bit number.
void AppendUnit(AnsiString& out, char16_t unit) {
  out += "\\u";
  out += std::to_string(static_cast<int16_t>(unit));
  out += '?';
}

void AppendText(AnsiString& out, std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    // A lone CR or LF (a cell's own line break, or \'0a read from RTF)
    // stays what it is; only the pair is a paragraph end.
    if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
      pos += 2;
      out += "\\par\r\n";
      continue;
    }
    if (c == '\t') {
      ++pos;
      out += "\\tab ";
      continue;
    }
    if (c == '\\' || c == '{' || c == '}') {
      ++pos;
      out += '\\';
      out += c;
      continue;
    }
    const char32_t code = NextCodePoint(text, pos);
    if (code >= 0x20 && code < 0x7F) {
      out += static_cast<char>(code);
    } else if (code < 0x10000) {
      AppendUnit(out, static_cast<char16_t>(code));
    } else {
      const char32_t v = code - 0x10000;
      AppendUnit(out, static_cast<char16_t>(0xD800 + (v >> 10)));
      AppendUnit(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
  }
}

}  // namespace

AnsiString WriteRichText(const TRichTextDocument& doc, std::string_view fontName) {
  // The colour table: the automatic entry first, then each colour the runs
  // use, once.
  std::vector<int64_t> colors;
  for (const TRichTextRun& run : doc.Runs)
    if (run.Color >= 0 && std::find(colors.begin(), colors.end(), run.Color & 0xFFFFFF) == colors.end())
      colors.push_back(run.Color & 0xFFFFFF);

  AnsiString out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1";
  if (!fontName.empty()) {
    out += "{\\fonttbl{\\f0\\fnil ";
    // A font name holds no RTF of its own.
    for (char c : fontName)
      if (c != '\\' && c != '{' && c != '}' && c != ';') out += c;
    out += ";}}";
  }
  if (!colors.empty()) {
    out += "{\\colortbl ;";
    for (int64_t c : colors) {
      out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
             std::to_string((c >> 16) & 0xFF) + ";";
    }
    out += "}";
  }
  out += "\r\n\\pard ";
  for (const TRichTextRun& run : doc.Runs) {
    if (run.Text.empty()) continue;
    out += '{';
    bool controls = false;
    auto word = [&](const std::string& w) {
      out += w;
      controls = true;
    };
    if (run.Bold) word("\\b");
    if (run.Italic) word("\\i");
    if (run.Underline) word("\\ul");
    if (run.FontSize > 0) {
      const long halfPoints = std::clamp<long>(std::lround(run.FontSize * 2), 1, 3276);
      word("\\fs" + std::to_string(halfPoints));
    }
    if (run.Color >= 0) {
      const auto index = std::find(colors.begin(), colors.end(), run.Color & 0xFFFFFF) - colors.begin() + 1;
      word("\\cf" + std::to_string(index));
    }
    if (controls) out += ' ';
    AppendText(out, run.Text);
    out += '}';
  }
  out += "\r\n}";
  return out;
}

}  // namespace rtl
