/*
 * Turns markup text into plain characters, colour numbers, font sizes and control records. A
 * display text goes through PrepareHtml as a whole, and DecodeRunEntities later opens the angle
 * brackets which that pass leaves as entities. Embedded controls take another path: NextControlTag
 * finds a tag, ParseControlTag reads its attributes through TagAttribute, and DecodeControlValue
 * opens what EncodeControlValue writes. The tables are constant and no function keeps state
 * between calls, so order matters only along a text's own path.
 */
#include "dropdown/text/HtmlMarkup.h"

#include <array>

#include "rtl/Convert.h"
#include "rtl/Strings.h"

namespace dropdown {
namespace {

// Changes ASCII letters only. Bytes from 0x80 up pass unchanged, so UTF-8 letters outside ASCII
// must match exactly in the searches built on this.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// Entities of the preparation pass and the characters they stand for.
struct Entity {
  // Holds the "&" and the ";" too, so its size is the number of bytes to skip or replace.
  std::string_view name;
  std::string_view text;
};
constexpr std::array<Entity, 9> kPrepareEntities = {{
    {"&amp;", "&"},
    {"&quot;", "\""},
    {"&sect;", "\xC2\xA7"},
    {"&permil;", "\xE2\x80\xB0"},
    {"&reg;", "\xC2\xAE"},
    {"&copy;", "\xC2\xA9"},
    {"&para;", "\xC2\xB6"},
    {"&trade;", "\xE2\x84\xA2"},
    {"&euro;", "\xE2\x82\xAC"},
}};
// PrepareHtml looks back no further than this from a ";". A longer name added to kPrepareEntities
// would not be found until this number grows with it.
constexpr size_t kLongestPrepareEntity = 8;  // "&permil;"

// The named characters of control values; decoding also knows the four
// markup entities.
constexpr std::array<Entity, 51> kValueEntities = {{
    {"&eacute;", "\xC3\xA9"}, {"&egrave;", "\xC3\xA8"}, {"&euml;", "\xC3\xAB"},  {"&ecirc;", "\xC3\xAA"},
    {"&oacute;", "\xC3\xB3"}, {"&ograve;", "\xC3\xB2"}, {"&ouml;", "\xC3\xB6"},  {"&ocirc;", "\xC3\xB4"},
    {"&iacute;", "\xC3\xAD"}, {"&igrave;", "\xC3\xAC"}, {"&iuml;", "\xC3\xAF"},  {"&icirc;", "\xC3\xAE"},
    {"&uacute;", "\xC3\xBA"}, {"&ugrave;", "\xC3\xB9"}, {"&uuml;", "\xC3\xBC"},  {"&ucirc;", "\xC3\xBB"},
    {"&aacute;", "\xC3\xA1"}, {"&agrave;", "\xC3\xA0"}, {"&auml;", "\xC3\xA4"},  {"&acirc;", "\xC3\xA2"},
    {"&Eacute;", "\xC3\x89"}, {"&Egrave;", "\xC3\x88"}, {"&Euml;", "\xC3\x8B"},  {"&Ecirc;", "\xC3\x8A"},
    {"&Oacute;", "\xC3\x93"}, {"&Ograve;", "\xC3\x92"}, {"&Ouml;", "\xC3\x96"},  {"&Ocirc;", "\xC3\x94"},
    {"&Iacute;", "\xC3\x8D"}, {"&Igrave;", "\xC3\x8C"}, {"&Iuml;", "\xC3\x8F"},  {"&Icirc;", "\xC3\x8E"},
    {"&Uacute;", "\xC3\x9A"}, {"&Ugrave;", "\xC3\x99"}, {"&Uuml;", "\xC3\x9C"},  {"&Ucirc;", "\xC3\x9B"},
    {"&Aacute;", "\xC3\x81"}, {"&Agrave;", "\xC3\x80"}, {"&Auml;", "\xC3\x84"},  {"&Acirc;", "\xC3\x82"},
    {"&ccedil;", "\xC3\xA7"}, {"&Ccedil;", "\xC3\x87"}, {"&oslash;", "\xC3\xB8"}, {"&Oslash;", "\xC3\x98"},
    {"&aring;", "\xC3\xA5"},  {"&Aring;", "\xC3\x85"},  {"&copy;", "\xC2\xA9"},  {"&reg;", "\xC2\xAE"},
    {"&euro;", "\xE2\x82\xAC"}, {"&laquo;", "\xC2\xAB"}, {"&raquo;", "\xC2\xBB"},
}};
constexpr std::array<Entity, 4> kMarkupEntities = {{
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&amp;", "&"},
    {"&quot;", "\""},
}};

struct NamedColor {
  std::string_view name;
  THtmlColor color;
};
// The top byte marks an index into the system colours. HexColor fills only the lower 24 bits, so
// its results cannot be mistaken for one.
constexpr THtmlColor kSystemColor = 0xFF000000;
constexpr std::array<NamedColor, 40> kColorNames = {{
    {"clred", 0x0000FF},
    {"clblack", 0x000000},
    {"clblue", 0xFF0000},
    {"clgreen", 0x008000},
    {"claqua", 0xFFFF00},
    {"clyellow", 0x00FFFF},
    {"clfuchsia", 0xFF00FF},
    {"clwhite", 0xFFFFFF},
    {"cllime", 0x00FF00},
    {"clsilver", 0xC0C0C0},
    {"clgray", 0x808080},
    {"clolive", 0x008080},
    {"clnavy", 0x800000},
    {"clpurple", 0x800080},
    {"clteal", 0x808000},
    {"clmaroon", 0x000080},
    {"clbackground", kSystemColor | 1},
    {"clactivecaption", kSystemColor | 2},
    {"clinactivecaption", kSystemColor | 3},
    {"clmenu", kSystemColor | 4},
    {"clwindow", kSystemColor | 5},
    {"clwindowframe", kSystemColor | 6},
    {"clmenutext", kSystemColor | 7},
    {"clwindowtext", kSystemColor | 8},
    {"clcaptiontext", kSystemColor | 9},
    {"clactiveborder", kSystemColor | 10},
    {"clinactiveborder", kSystemColor | 11},
    {"clappworkspace", kSystemColor | 12},
    {"clhighlight", kSystemColor | 13},
    {"clhighlighttext", kSystemColor | 14},
    {"clbtnface", kSystemColor | 15},
    {"clbtnshadow", kSystemColor | 16},
    {"clgraytext", kSystemColor | 17},
    {"clbtntext", kSystemColor | 18},
    {"clinactivecaptiontext", kSystemColor | 19},
    {"clbtnhighlight", kSystemColor | 20},
    {"cl3ddkshadow", kSystemColor | 21},
    {"cl3dlight", kSystemColor | 22},
    {"clinfotext", kSystemColor | 23},
    {"clinfobk", kSystemColor | 24},
}};

// Reads red, green and blue in that order and packs them with red lowest: "FF8000" gives 255, 128
// and 0, thus 0x0080FF. A missing pair stays 0 and digits after the sixth are ignored.
THtmlColor HexColor(std::string_view digits) {
  THtmlColor rgb[3] = {0, 0, 0};
  for (size_t k = 0; k < 3; ++k) {
    size_t at = 2 * k;
    for (size_t i = at; i < at + 2 && i < digits.size(); ++i) {
      int d = rtl::HexDigitValue(digits[i]);
      // Ends this pair only; the next one still starts at its fixed place. "1G2030" reads as 0x01,
      // 0x20 and 0x30.
      if (d < 0) break;
      rgb[k] = rgb[k] * 16 + static_cast<THtmlColor>(d);
    }
  }
  return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
}

THtmlColor NamedHtmlColor(std::string_view value) {
  for (const NamedColor& n : kColorNames)
    if (SameNoCase(value, n.name)) return n.color;
  return 0;
}

// Entity of table at s[at] (exact case); null when none starts there.
template <size_t N>
const Entity* EntityAt(std::string_view s, size_t at, const std::array<Entity, N>& table) {
  // The names end in ";", so none is the beginning of another and table order does not affect the
  // result. The position must not lie past the end of s, or compare throws.
  for (const Entity& e : table)
    if (s.compare(at, e.name.size(), e.name) == 0) return &e;
  return nullptr;
}

}  // namespace

size_t FindNoCase(std::string_view s, std::string_view needle, size_t from) {
  if (needle.empty() || needle.size() > s.size()) return std::string_view::npos;
  const char first = Upper(needle[0]);
  // Adding on the left avoids an unsigned subtraction that could wrap, and a start past the end
  // simply finds nothing.
  for (size_t i = from; i + needle.size() <= s.size(); ++i) {
    if (Upper(s[i]) != first) continue;
    if (SameNoCase(s.substr(i, needle.size()), needle)) return i;
  }
  return std::string_view::npos;
}

bool StartsNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameNoCase(s.substr(0, prefix.size()), prefix);
}

// The result is a view into tag and lives no longer than the text behind it. An empty result can
// also mean an empty pair of quotes; ParseControlTag looks for the name separately to tell these
// apart.
std::string_view TagAttribute(std::string_view tag, std::string_view name) {
  size_t at = FindNoCase(tag, name);
  if (at == std::string_view::npos) return {};
  size_t open = tag.find('"', at + name.size());
  if (open == std::string_view::npos) return {};
  size_t close = tag.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return tag.substr(open + 1, close - open - 1);
}

rtl::Integer LeadingNumber(std::string_view text, rtl::Integer limit) {
  rtl::Integer n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // The test comes before the multiplication, so n cannot overflow. With limit 512, "513"
    // reaches n = 51 and digit 3; 51 is greater than (512 - 3) / 10 = 50, so n becomes 512 and
    // further digits leave it there.
    n = n > (limit - (c - '0')) / 10 ? limit : n * 10 + (c - '0');
  }
  return n;
}

THtmlColor HtmlColor(std::string_view value) {
  if (!value.empty() && value[0] == '#') return HexColor(value.substr(1));
  return NamedHtmlColor(value);
}

bool BodyColor(std::string_view value, THtmlColor& color) {
  // The name test goes first, so a value with both "CL" and "#" is looked up as a name. The whole
  // value must then equal a table name, otherwise the colour is black and the answer is still
  // true.
  if (FindNoCase(value, "CL") != std::string_view::npos) {
    color = NamedHtmlColor(value);
    return true;
  }
  size_t hash = value.find('#');
  // The caller's color keeps its old value here.
  if (hash == std::string_view::npos) return false;
  color = HexColor(value.substr(hash + 1));
  return true;
}

// "3" gives 12 and "18" stays 18, while "9999" is held at 512. Text without a leading digit gives
// 0, which the caller has to expect.
rtl::Integer HtmlFontSize(std::string_view value) {
  static constexpr rtl::Integer kSizes[] = {8, 10, 12, 14, 16};
  rtl::Integer n = LeadingNumber(value, kMaxFontPoints);
  return n >= 1 && n <= 5 ? kSizes[n - 1] : n;
}

rtl::AnsiString PrepareHtml(std::string_view html) {
  // Entities: replacing an entity by its character can only make a new
  // entity out of an "&" that "&amp;" left behind and the text after it, so
  // one pass that looks back from every ";" reaches the same text as
  // replacing first occurrences until none is left.
  rtl::AnsiString s;
  s.reserve(html.size());
  for (char c : html) {
    s += c;
    if (c != ';') continue;
    size_t back = s.size() > kLongestPrepareEntity ? s.size() - kLongestPrepareEntity : 0;
    // Stops at the nearest "&" within the window. For "&amp;quot;" the first ";" leaves "&" in s,
    // and the second finds that same "&" in front of "quot;" and makes a double quote.
    size_t amp = s.size() - 1;
    while (amp > back && s[amp] != '&') --amp;
    if (s[amp] != '&') continue;
    std::string_view tail(s.data() + amp, s.size() - amp);
    for (const Entity& e : kPrepareEntities) {
      if (SameNoCase(tail, e.name)) {
        s.replace(amp, tail.size(), e.text);
        break;
      }
    }
  }
  // "<#" literals: the first literal is opened each time, and opening one
  // can make a new one just before it.
  for (size_t from = 0;;) {
    size_t lt = s.find("<#", from);
    if (lt == rtl::AnsiString::npos) break;
    size_t gt = s.find('>', lt + 1);
    // The ">" is erased before the "<" because it lies further right; the other order would shift
    // its position. A literal without a ">" loses only its "<".
    if (gt != rtl::AnsiString::npos) s.erase(gt, 1);
    s.erase(lt, 1);
    // Steps back one byte because the "<" before the erased one may now stand in front of the "#".
    // "<<#a>" becomes "<#a" and then "#a".
    from = lt > 0 ? lt - 1 : 0;
  }
  // Line ends.
  rtl::AnsiString out;
  out.reserve(s.size());
  for (char c : s) {
    // CR LF gives one break and a lone line feed gives none. This must follow the literal step: in
    // "<#a", CR, "b>" an earlier "<BR>" would offer its own ">" as the one to erase.
    if (c == '\r') {
      out += "<BR>";
    } else if (c != '\n') {
      out += c;
    }
  }
  return out;
}

// "&amp;" is not handled here because PrepareHtml has already replaced it. Thus "&amp;lt;" in the
// source arrives as "&lt;" and is shown as "<".
void DecodeRunEntities(std::string_view run, rtl::AnsiString& out) {
  for (size_t i = 0; i < run.size();) {
    if (run[i] == '&') {
      std::string_view rest = run.substr(i);
      if (StartsNoCase(rest, "&nbsp;")) {
        out += ' ';
        i += 6;
        continue;
      }
      if (StartsNoCase(rest, "&lt;")) {
        out += '<';
        i += 4;
        continue;
      }
      if (StartsNoCase(rest, "&gt;")) {
        out += '>';
        i += 4;
        continue;
      }
    }
    out += run[i++];
  }
}

// Decoded characters go straight to out and are not read again, so "&amp;lt;" gives "&lt;" and not
// "<". The round trip with EncodeControlValue depends on this. An "&" that starts no known entity
// is copied as it is.
rtl::AnsiString DecodeControlValue(std::string_view value) {
  rtl::AnsiString out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size();) {
    if (value[i] == '&') {
      const Entity* e = EntityAt(value, i, kMarkupEntities);
      if (!e) e = EntityAt(value, i, kValueEntities);
      if (e) {
        out += e->text;
        i += e->name.size();
        continue;
      }
    }
    out += value[i++];
  }
  return out;
}

rtl::AnsiString EncodeControlValue(std::string_view value) {
  rtl::AnsiString out;
  out.reserve(value.size() + 8);
  for (size_t i = 0; i < value.size();) {
    char c = value[i];
    if (c == '&') {
      out += "&amp;";
    } else if (c == '"') {
      out += "&quot;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      const Entity* named = nullptr;
      for (const Entity& e : kValueEntities) {
        // The table's texts begin with a UTF-8 lead byte, so a match cannot start inside another
        // character. "é" is the bytes C3 A9 and becomes "&eacute;"; a character not in the table
        // is copied byte by byte.
        if (value.compare(i, e.text.size(), e.text) == 0) {
          named = &e;
          break;
        }
      }
      if (named) {
        out += named->name;
        i += named->text.size();
        // Skips the increment below, since i has already moved past the whole character.
        continue;
      }
      out += c;
    } else {
      out += c;
    }
    ++i;
  }
  return out;
}

THtmlControlTag ParseControlTag(std::string_view tag) {
  THtmlControlTag t;
  // Answers whether the name occurs at all, even when its value is empty. HasWidth uses this to
  // tell WIDTH="" from a tag without a width.
  auto read = [&](std::string_view name, rtl::AnsiString& into) {
    if (FindNoCase(tag, name) == std::string_view::npos) return false;
    into = rtl::AnsiString(TagAttribute(tag, name));
    return true;
  };
  read("TYPE=", t.Type);
  t.Type = rtl::UpperCase(t.Type);
  t.HasWidth = read("WIDTH=", t.Width);
  read("ID=", t.Id);
  rtl::AnsiString raw;
  read("VALUE=", raw);
  t.Value = DecodeControlValue(raw);
  read("PROP=", t.Prop);
  read("MAXLEN=", t.MaxLen);
  // Start and End are relative to the tag's own text here; NextControlTag replaces both with
  // positions in the full text.
  t.End = tag.size();
  return t;
}

bool NextControlTag(std::string_view html, size_t from, THtmlControlTag& tag) {
  // The blank belongs to the needle, so a longer word such as "<CONTROLS" is not taken for a
  // control. When nothing is found, tag is left untouched.
  size_t at = FindNoCase(html, "<CONTROL ", from);
  if (at == std::string_view::npos) return false;
  // The first ">" ends the tag even between quotes, so a value has to carry that character as
  // "&gt;", the form EncodeControlValue gives it.
  size_t gt = html.find('>', at);
  size_t end = gt == std::string_view::npos ? html.size() : gt + 1;
  tag = ParseControlTag(html.substr(at, end - at));
  tag.Start = at;
  tag.End = end;
  return true;
}

}  // namespace dropdown
