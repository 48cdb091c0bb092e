/*
 * Checks the byte-string and UTF-16 versions of the string routines, mostly from tables of inputs
 * and expected results that a loop walks, so a new case is usually a new row. Positions count from
 * 1 and a result of 0 stands for "not found". Byte strings hold UTF-8, and several rows exist to
 * show which routines look past ASCII and which leave the other bytes alone. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include "rtl/Strings.h"

namespace rtl {
namespace {

// An index below 1 counts as 1 and does not shorten the count: index -5 with count 3 still gives
// "Hel". The INT32_MAX row catches an end computed as index plus count in 32 bits, which would
// overflow.
TEST(Strings, CopyClampsIndexAndCount) {
  struct Case {
    const char* s;
    Integer index, count;
    const char* expected;
  } cases[] = {
      {"Hello", 1, 5, "Hello"},  {"Hello", 2, 3, "ell"},   {"Hello", 0, 2, "He"},
      {"Hello", -5, 3, "Hel"},   {"Hello", 4, 100, "lo"},  {"Hello", 5, 1, "o"},
      {"Hello", 6, 1, ""},       {"Hello", 3, 0, ""},      {"Hello", 3, -1, ""},
      {"", 1, 1, ""},            {"Hello", 1, INT32_MAX, "Hello"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Copy(c.s, c.index, c.count), c.expected) << c.s << " " << c.index << " " << c.count;
    // Widening char by char is right only while the rows are ASCII; a UTF-8 letter would fall
    // apart into separate wrong units.
    WideString w(c.s, c.s + std::char_traits<char>::length(c.s));
    WideString we(c.expected, c.expected + std::char_traits<char>::length(c.expected));
    EXPECT_EQ(Copy(w, c.index, c.count), we);
  }
  // Without a count the rest of the string is taken.
  EXPECT_EQ(Copy("Hello", 3), "llo");
  EXPECT_EQ(Copy(u"Hello", 0), u"Hello");
}

// The result counts from the start of the string and not from the offset, so "l" sought from 4 is
// found at 4. An offset below 1 finds nothing, where Copy would move it up to 1, and an empty
// pattern is never found.
TEST(Strings, PosAndPosEx) {
  struct Case {
    const char* sub;
    const char* s;
    Integer offset;
    Integer expected;
  } cases[] = {
      {"l", "Hello", 1, 3}, {"lo", "Hello", 1, 4}, {"x", "Hello", 1, 0},  {"", "Hello", 1, 0},
      {"H", "Hello", 1, 1}, {"l", "Hello", 4, 4},  {"l", "Hello", 5, 0},  {"o", "Hello", 5, 5},
      {"o", "Hello", 6, 0}, {"H", "Hello", 0, 0},  {"H", "Hello", -1, 0}, {"Hello!", "Hello", 1, 0},
      {"a", "", 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PosEx(c.sub, c.s, c.offset), c.expected) << c.sub << " in " << c.s << " from " << c.offset;
    // Pos takes no offset, so only the rows that search from the start apply to it.
    if (c.offset == 1) {
      EXPECT_EQ(Pos(c.sub, c.s), c.expected);
    }
  }
  EXPECT_EQ(Pos(u"ll", u"Hello"), 3);
  EXPECT_EQ(Pos('=', "key=value"), 4);
  EXPECT_EQ(Pos(u'=', u"novalue"), 0);
  EXPECT_EQ(PosEx(u"l", u"Hello", 4), 4);
}

// The two treat a low index differently: Delete with index 0 or -1 removes nothing, while Insert
// moves it up to the front. Past the end, Delete does nothing and Insert appends.
TEST(Strings, DeleteAndInsertClamp) {
  struct DelCase {
    Integer index, count;
    const char* expected;
  } dels[] = {
      {1, 1, "ello"}, {2, 3, "Ho"},      {4, 100, "Hel"},  {5, 1, "Hell"},  {6, 1, "Hello"},
      {0, 2, "Hello"}, {-1, 2, "Hello"}, {2, 0, "Hello"},  {2, -3, "Hello"},
  };
  for (const auto& c : dels) {
    AnsiString s = "Hello";
    Delete(s, c.index, c.count);
    EXPECT_EQ(s, c.expected) << c.index << " " << c.count;
    WideString w = u"Hello";
    Delete(w, c.index, c.count);
    // The wide result is held against the byte result, which the check above has already tied to
    // the table.
    EXPECT_EQ(w, WideString(s.begin(), s.end()));
  }
  struct InsCase {
    Integer index;
    const char* expected;
  } ins[] = {{1, "XYabc"}, {2, "aXYbc"}, {4, "abcXY"}, {10, "abcXY"}, {0, "XYabc"}, {-3, "XYabc"}};
  for (const auto& c : ins) {
    AnsiString s = "abc";
    Insert("XY", s, c.index);
    EXPECT_EQ(s, c.expected) << c.index;
  }
  WideString w = u"abc";
  Insert(u"XY", w, 3);
  EXPECT_EQ(w, u"abXYc");
}

// Everything up to and including the blank (32) goes from the ends, so \x01 and \x1F are cut as
// well, while the blank between x and y stays.
TEST(Strings, TrimRemovesControlsAndBlanks) {
  EXPECT_EQ(Trim(" \t\r\n x y \x01\x1F "), "x y");
  EXPECT_EQ(TrimLeft("  x  "), "x  ");
  EXPECT_EQ(TrimRight("  x  "), "  x");
  EXPECT_EQ(Trim("   "), "");
  // Characters above 32 (including UTF-8 bytes of a non-breaking space) stay.
  EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x");
  EXPECT_EQ(Trim(u"\t x \u00A0"), u"x \u00A0");
}

TEST(Strings, CaseMappingAndComparison) {
  EXPECT_EQ(UpperCase("abc\xC3\xA4z"), "ABC\xC3\xA4Z");  // ASCII only
  EXPECT_EQ(LowerCase("ABC\xC3\x84Z"), "abc\xC3\x84z");
  // The last letter, U+00FF, has its capital at U+0178, outside Latin-1, and the sharp s stays as
  // it is. The literals are split because a hex escape would otherwise swallow the following "e".
  EXPECT_EQ(AnsiUpperCase("stra\xC3\x9F" "e \xC3\xA4\xC3\xB6\xC3\xBC \xC3\xBF"),
            "STRA\xC3\x9F" "E \xC3\x84\xC3\x96\xC3\x9C \xC5\xB8");
  EXPECT_EQ(AnsiLowerCase("\xD0\x9F\xD0\xA0\xD0\x98"), "\xD0\xBF\xD1\x80\xD0\xB8");  // ПРИ
  EXPECT_EQ(WideUpperCase(u"\u03B1\u03C2\u0451"), u"\u0391\u03A3\u0401");
  EXPECT_EQ(WideLowerCase(u"\u0100\u0139\u0178"), u"\u0101\u013A\u00FF");

  // The last rows fix the folding direction: "[" (0x5B) sorts after "a" only if letters are
  // compared as capitals ("A" is 0x41). Folded to small letters, "a" would be 0x61 and the sign
  // would turn.
  struct Case {
    const char* a;
    const char* b;
    int sign;  // of CompareText
  } cases[] = {
      {"abc", "ABC", 0}, {"abc", "abd", -1}, {"b", "A", 1},     {"ab", "abc", -1},
      {"", "", 0},       {"a_", "A[", 1},    {"Z", "a", 1},     {"[", "a", 1},
  };
  for (const auto& c : cases) {
    Integer r = CompareText(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(SameText(c.a, c.b), c.sign == 0);
  }
  EXPECT_LT(CompareStr("ABC", "abc"), 0);
  EXPECT_EQ(CompareStr("abc", "abc"), 0);
  // Bytes compare as unsigned: 0xC3 is 195, above "z" at 122, whereas a signed char would make it
  // negative.
  EXPECT_GT(CompareStr("\xC3\xA4", "z"), 0);
  EXPECT_TRUE(AnsiSameText("\xC3\x84pfel", "\xC3\xA4PFEL"));
  EXPECT_FALSE(SameText("\xC3\x84", "\xC3\xA4"));
  EXPECT_LT(AnsiCompareText("apple", "Banana"), 0);
  EXPECT_TRUE(SameText(u"Meta", u"META"));
  EXPECT_TRUE(StartsText("http:", "HTTP://x"));
  EXPECT_TRUE(EndsText(".HTM", "index.htm"));
  EXPECT_TRUE(ContainsText("Hello World", "WORLD"));
  EXPECT_FALSE(StartsStr("http:", "HTTP://x"));
}

// The search goes from left to right and resumes behind each match, so "aaa" with "aa" replaced by
// "b" gives "ba". Without rfReplaceAll only the first match changes. With rfIgnoreCase letters
// outside ASCII are folded too.
TEST(Strings, StringReplace) {
  using F = TReplaceFlag;
  struct Case {
    const char* s;
    const char* from;
    const char* to;
    TReplaceFlags flags;
    const char* expected;
  } cases[] = {
      {"a-b-c", "-", "+", {}, "a+b-c"},
      {"a-b-c", "-", "+", {F::rfReplaceAll}, "a+b+c"},
      {"aXbxc", "x", "_", {F::rfReplaceAll}, "aXb_c"},
      {"aXbxc", "x", "_", {F::rfReplaceAll, F::rfIgnoreCase}, "a_b_c"},
      {"aXbxc", "x", "_", {F::rfIgnoreCase}, "a_bxc"},
      {"aaa", "aa", "b", {F::rfReplaceAll}, "ba"},
      {"abc", "", "x", {F::rfReplaceAll}, "abc"},
      {"abc", "abc", "", {}, ""},
      {"\xC3\xA4x\xC3\x84", "\xC3\x84", "A", {F::rfReplaceAll, F::rfIgnoreCase}, "AxA"},
      // An ASCII pattern in text of other letters, in UTF-8 and not.
      {"<b>\xC3\xA4</B>\xC3\x84</b>", "</b>", "|", {F::rfReplaceAll, F::rfIgnoreCase}, "<b>\xC3\xA4|\xC3\x84|"},
      {"\xFF" "ab\xFF" "AB", "aB", "-", {F::rfReplaceAll, F::rfIgnoreCase}, "\xFF-\xFF-"},
      {"aAa", "AA", "b", {F::rfReplaceAll, F::rfIgnoreCase}, "ba"},
      {"xyz", "Z", "!", {F::rfIgnoreCase}, "xy!"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << c.s;
  EXPECT_EQ(StringReplace(u"a.b.c", u".", u"::", {F::rfReplaceAll}), u"a::b::c");
  EXPECT_EQ(StringReplace(u"\u00e4Ab\u00c4aB", u"ab", u"_", {F::rfReplaceAll, F::rfIgnoreCase}), u"\u00e4_\u00c4_");
  EXPECT_EQ(StringReplace(u"\u00e4x\u00c4", u"\u00c4", u"A", {F::rfReplaceAll, F::rfIgnoreCase}), u"AxA");
}

TEST(Strings, QuotingAndSmallHelpers) {
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(AnsiQuotedStr("say \"hi\"", '"'), "\"say \"\"hi\"\"\"");
  // Reading stops at the closing quote and drops what follows. Text that does not open with the
  // quote, or never closes it, comes back unchanged.
  EXPECT_EQ(AnsiDequotedStr("'it''s' rest", '\''), "it's");
  EXPECT_EQ(AnsiDequotedStr("plain", '\''), "plain");
  EXPECT_EQ(AnsiDequotedStr("'open", '\''), "'open");
  EXPECT_EQ(StringOfChar('-', 3), "---");
  EXPECT_EQ(StringOfChar('-', -1), "");
  EXPECT_EQ(StringOfChar(u'\u2014', 2), u"\u2014\u2014");
  EXPECT_EQ(DupeString("ab", 3), "ababab");
  // The first argument is a set of characters, not a substring; the backslash at position 4 is the
  // last one that belongs to it.
  EXPECT_EQ(LastDelimiter("\\/", "a/b\\c.txt"), 4);
  EXPECT_EQ(LastDelimiter(".", "abc"), 0);
  EXPECT_TRUE(IsDelimiter(",;", "a,b", 2));
  EXPECT_FALSE(IsDelimiter(",;", "a,b", 4));
  // A lone LF or CR becomes CR LF, and an existing pair is not doubled.
  EXPECT_EQ(AdjustLineBreaks("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd");
}

}  // namespace
}  // namespace rtl
