// The pattern dialect, case by case: what matches where, what the compiler
// builds and which patterns it rejects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NodeCount.h"
#include "core/KnRegExU.h"
#include "rtl/StringList.h"

namespace core {
namespace {

// Runs tables of patterns and texts through the regex engine and compares positions, error codes
// and compiled nodes with fixed expectations. Matching tests go through TKnRegEx: options and
// pattern lines are set first, then FindMatch compiles them and fills a TKnMatchPos. The tests of
// compiled nodes and of class size use TKnStreamRegEx directly, where Pattern() exposes the node
// list that Dump turns into text and NodeHeap() exposes the counts of allocated and free nodes.
// Tests share no state, but inside a test the order matters: ignore case has to be set before
// compiling, because the compiler upper-cases the pattern.
struct MatchCase {
  // Added as one pattern line, and pattern lines are trimmed, so a space at either end has to be
  // written as "\s".
  const char* pattern;
  bool ignoreCase;
  // Positions and lengths count bytes, not letters: an "é" in this text has length 2.
  std::string text;
  bool found;
  Cardinal first;   // 1-based, when found
  // Zero is a real result here, the empty match, so it cannot stand for "not found"; that is what
  // the found field is for.
  Cardinal length;  // when found
};

// Runs one case through the component, as the tag language does.
void ExpectCase(const MatchCase& c) {
  // The rows of a table share the assertion lines below, so without this trace a failure would not
  // tell which row it came from.
  SCOPED_TRACE(std::string("pattern «") + c.pattern + "» text «" + c.text + "» ignoreCase " +
               (c.ignoreCase ? "on" : "off"));
  // A new component for each case, so no pattern line or option carries over from the row before.
  TKnRegEx re;
  re.SetIgnoreCase(c.ignoreCase);
  re.MatchPattern()->Add(c.pattern);
  TKnMatchPos pos;
  // A failed ASSERT leaves only this helper; the caller's loop goes on with its next row.
  ASSERT_EQ(re.FindMatch(c.text, pos), c.found);
  // Checked before the early return because a failed search sets the line number too.
  EXPECT_EQ(pos.LineNumber, 1u);
  // A failed search leaves FirstIndex and LastIndex as they were, so there is nothing more to
  // compare.
  if (!c.found) return;
  EXPECT_EQ(pos.FirstIndex, c.first);
  EXPECT_EQ(pos.MatchLength, c.length);
  // For an empty match this is one below the first position: first 1 and length 0 give 0, which
  // still fits the unsigned type because positions start at 1.
  EXPECT_EQ(pos.LastIndex, c.first + c.length - 1);
}

// "|" binds only the two nodes beside it, so "a|bc" reads as "(a|b)c" and "ab|cd" as "a(b|c)d".
// That is why "c" alone is not found by the first, "xac" matches at 2 with length 2, and "cd" is
// not found by the second. Whole words need groups around them.
TEST(KnRegExDialect, AlternationJoinsSingleNodes) {
  const MatchCase cases[] = {
      {"a|bc", false, "c", false, 0, 0},
      {"a|bc", false, "bc", true, 1, 2},
      {"a|bc", false, "xac", true, 2, 2},
      {"ab|cd", false, "acd", true, 1, 3},
      {"ab|cd", false, "abd", true, 1, 3},
      {"ab|cd", false, "cd", false, 0, 0},
      {"a|b|c", false, "xxc", true, 3, 1},
      // The first alternative that matches stays chosen, even when the rest
      // then fails: "(a)" is taken and "c" cannot follow it.
      {"(a)|(ab)c", false, "abc", false, 0, 0},
      {"(a)|(ab)c", false, "ac", true, 1, 2},
      {"(x)|(ab)c", false, "abc", true, 1, 3},
      // A run of alternatives is skipped as a whole after a match.
      {"a|b|cd", false, "ad", true, 1, 2},
      // An alternative may be a repeated item.
      {"x|a*b", false, "aab", true, 1, 3},
      {"x|a*b", false, "xb", true, 1, 2},
      // "|" as the first thing of a level makes the start node the first
      // alternative: it matches the empty text and the next node is skipped.
      {"|b", false, "b", true, 1, 0},
      // A trailing "|" has nothing to offer when its node fails.
      {"ab|", false, "ac", false, 0, 0},
      {"ab|", false, "xab", true, 2, 2},
  };
  for (const auto& c : cases) ExpectCase(c);
}

// Once "?" has taken its item, the choice stands even if the rest fails. In "x?xy" on "xy" the
// optional takes the "x", the next node wants another "x" and meets "y", and the attempt ends;
// "xxy" has one to spare and matches with length 3. The same holds for groups: "(ab)?abc" on "abc"
// takes "ab" and then finds "c" where it needs "a".
TEST(KnRegExDialect, OptionalNeverGivesBack) {
  const MatchCase cases[] = {
      {"x?xy", false, "xy", false, 0, 0},
      {"x?xy", false, "xxy", true, 1, 3},
      {"x?y", false, "y", true, 1, 1},
      {"ab?c", false, "ac", true, 1, 2},
      {"ab?c", false, "abc", true, 1, 3},
      {"(ab)?abc", false, "abc", false, 0, 0},
      {"(ab)?c", false, "abc", true, 1, 3},
      // "?" after "?" nests: (a?)? is a?.
      {"a??b", false, "ab", true, 1, 2},
      {"a??b", false, "b", true, 1, 1},
  };
  for (const auto& c : cases) ExpectCase(c);
}

// A closure first takes as much as it can, then gives back until the rest fits. "a*ab" on "aaab"
// takes three "a", gives one back and matches with length 4. "(abc)*bc" on "abcabc" takes all six
// characters, then gives back two, which splits the second repetition. The leftmost start wins
// even with an empty match, so "a*" on "bbb" answers position 1, length 0.
TEST(KnRegExDialect, ClosuresBackOffOneCharacterAtATime) {
  const MatchCase cases[] = {
      {"a*", false, "bbb", true, 1, 0},
      {"a*", false, "aab", true, 1, 2},
      {"ba*", false, "xbaaa", true, 2, 4},
      {"a*ab", false, "aaab", true, 1, 4},
      {"[a-z]*9", false, "abc9x", true, 1, 4},
      {".*c", false, "abcabcx", true, 1, 6},
      // Backing off from a repeated group goes character by character, so
      // the rest can match in the middle of a repetition.
      {"(ab)*b", false, "ab", true, 1, 2},
      {"(abc)*c", false, "abc", true, 1, 3},
      {"(abc)*bc", false, "abcabc", true, 1, 6},
      {"(abc)*ab", false, "abcab", true, 1, 5},
      // "x+" is "x" followed by "x*".
      {"a+", false, "baaa", true, 2, 3},
      {"a+", false, "bbb", false, 0, 0},
      {"(ab)+", false, "xabab", true, 2, 4},
      {"a+ab", false, "aab", true, 1, 3},
      {"a+ab", false, "ab", false, 0, 0},
      // Closure after an optional: (a?)* is a*.
      {"a?*b", false, "aaab", true, 1, 4},
      {"a?+b", false, "b", true, 1, 1},
  };
  for (const auto& c : cases) ExpectCase(c);
}

// A repeated item that can match the empty text stops repeating when an
// iteration does not advance.
TEST(KnRegExDialect, EmptyIterationEndsAClosure) {
  // The compiler refuses some operands that can be empty, such as "(a?)*", with error 302, but it
  // accepts these, so the matcher itself has to end the loop; otherwise an iteration that takes
  // nothing would repeat forever. In "{*}a" the "*" repeats the tag mark, which takes no
  // character, and the match is just the "a".
  const MatchCase cases[] = {
      {"(a?b?)*", false, "xyz", true, 1, 0},
      {"(a?b?)*c", false, "abbc", true, 1, 4},
      {"(a?b?)*", false, "abab", true, 1, 4},
      {"([a]*)*x", false, "aax", true, 1, 3},
      {"([a]*)+x", false, "x", true, 1, 1},
      {"(a*b*)*c", false, "aabbabc", true, 1, 7},
      {"(()*)*", false, "q", true, 1, 0},
      {"{*}a", false, "a", true, 1, 1},
      {"(a|)*b", false, "aab", true, 1, 3},
  };
  for (const auto& c : cases) ExpectCase(c);
}

// Outside a class "\n" stands for the pair CR LF, so "x\ny" matches four characters, while "\r"
// and "\l" are the single ones. Because the searched copy has CR LF appended, a match may end
// beyond the caller's text: "b\n" on "ab" starts at 2 with length 3 and so ends at 4. "$" on "ab"
// is found at 3, just after the last character.
TEST(KnRegExDialect, LineBreaksAndLineMarks) {
  const MatchCase cases[] = {
      // Excluding classes and "." never pass a line break.
      {"[^<>#]*", false, "ab\r\ncd", true, 1, 2},
      {"x[^<>#]*y", false, "x\r\ny", false, 0, 0},
      {"x[^<>#]*y", false, "x\ny", false, 0, 0},
      {"x.y", false, "x\ry", false, 0, 0},
      {"[^a]", false, "\r\n", false, 0, 0},
      {"x\\ny", false, "x\r\ny", true, 1, 4},
      {"x\\r\\ly", false, "x\r\ny", true, 1, 4},
      {"x\\ly", false, "x\ny", true, 1, 3},
      // "^" holds only at the text's first position, "$" before CR LF, and
      // the searched copy ends in CR LF.
      {"^a", false, "ab", true, 1, 1},
      {"^b", false, "ab", false, 0, 0},
      {"^b", false, "a\r\nb", false, 0, 0},
      {"a$", false, "ba", true, 2, 1},
      {"a$", false, "ab", false, 0, 0},
      {"a$", false, "a\r\nb", true, 1, 1},
      {"$", false, "ab", true, 3, 0},
      {"^$", false, "", true, 1, 0},
      // The appended CR LF can itself be matched.
      {"b\\n", false, "ab", true, 2, 3},
  };
  for (const auto& c : cases) ExpectCase(c);
}

// A "-" makes a range only between two alphanumeric characters in rising order; otherwise it is a
// plain member, so "[z-a]" holds "z", "-" and "a" but not "m". An escape can change its meaning
// inside a class: "[\n]" skips the line feed in "\nn" and finds the letter at 2, and "[\w]" holds
// the letter "w", not the separators. "[^]" excludes nothing, yet still does not pass a line
// break, so on CR LF "q" it matches at 3.
TEST(KnRegExDialect, ClassesAndEscapes) {
  // "\s" is the space alone, not the tab, and "\h" takes capital hex digits, with small ones
  // accepted only under ignore case. An escape without a special meaning yields the character
  // itself, as "\q" does, and a backslash at the end of the pattern is an ordinary one.
  const MatchCase cases[] = {
      {"[a-]", false, "a", true, 1, 1},
      {"[a-]", false, "-", true, 1, 1},
      {"[a-]", false, "b", false, 0, 0},
      {"[\\-x]", false, "-", true, 1, 1},
      {"[\\-x]", false, "x", true, 1, 1},
      {"[\\-x]", false, "w", false, 0, 0},
      {"[a\\]]", false, "]", true, 1, 1},
      {"[a\\]]", false, "a", true, 1, 1},
      {"[-a]", false, "-", true, 1, 1},
      {"[a-c]", false, "b", true, 1, 1},
      {"[a-c]", false, "-", false, 0, 0},
      {"[0-9]*", false, "x2026", true, 1, 0},
      {"[0-9][0-9]*", false, "x2026", true, 2, 4},
      // Not a range: the first is above the second, or not alphanumeric.
      {"[z-a]", false, "-", true, 1, 1},
      {"[z-a]", false, "m", false, 0, 0},
      {"[!-#]", false, "\"", false, 0, 0},
      {"[!-#]", false, "-", true, 1, 1},
      {"[^]", false, "\r\nq", true, 3, 1},
      {"[^ab]", false, "abc", true, 3, 1},
      // Escapes inside a class.
      {"[\\s]", false, "\tx ", true, 3, 1},
      {"[\\t]", false, "x\t", true, 2, 1},
      {"[\\n]", false, "\nn", true, 2, 1},
      {"[\\w]", false, ";w", true, 2, 1},
      {"[\\r]", false, "x\r\n", true, 2, 1},
      {"[\\l]", false, "x\n", true, 2, 1},
      {"[\\b]", false, "x\b", true, 2, 1},
      // Escapes outside a class.
      {"\\s", false, "a b", true, 2, 1},
      {"\\t", false, "a\tb", true, 2, 1},
      {"\\b", false, "a\bb", true, 2, 1},
      {"\\h\\h", false, "x1F", true, 2, 2},
      {"\\h\\h", false, "x1f", false, 0, 0},
      {"\\h\\h", true, "x1f", true, 2, 2},
      {"a\\wb", false, "a;b", true, 1, 3},
      {"a\\wb", false, "a~b", true, 1, 3},
      {"a\\wb", false, "a_b", false, 0, 0},
      {"\\q\\(\\.", false, "xq(.", true, 2, 3},
      {"a\\", false, "a\\", true, 1, 2},
      // Ordinary characters where no construct can start.
      {"a)", false, "a)", true, 1, 2},
      {"*a", false, "x*a", true, 2, 2},
      {"(*)", false, "*", true, 1, 1},
      {"?", false, "a?", true, 2, 1},
      {"}", false, "}", true, 1, 1},
      {"{a}b", false, "ab", true, 1, 2},
      {"{a}}", false, "a}", true, 1, 2},
      {"()", false, "a", true, 1, 0},
  };
  for (const auto& c : cases) ExpectCase(c);
}

// Pattern and text are both folded, so "[A-C]" finds "b" and "[^a]" rejects "A" as well, which
// moves its match in "Ab" from 1 to 2. Folding leaves the two bytes of "é" alone, so "É" is not
// found.
TEST(KnRegExDialect, IgnoreCaseComparesInUpperCase) {
  const MatchCase cases[] = {
      {"pin", true, "PIN", true, 1, 3},
      {"pin", false, "PIN", false, 0, 0},
      {"PIN", true, "a pin", true, 3, 3},
      {"[a-c]", true, "B", true, 1, 1},
      {"[a-c]", false, "B", false, 0, 0},
      {"[A-C]", true, "b", true, 1, 1},
      {"[^a]", true, "Ab", true, 2, 1},
      {"[^a]", false, "Ab", true, 1, 1},
      {"\\a", true, "A", true, 1, 1},
      // Letters only: other characters are compared as they are.
      {"[_]", true, "_", true, 1, 1},
      {"é", true, "É", false, 0, 0},
      {"é", false, "é", true, 1, 2},
  };
  for (const auto& c : cases) ExpectCase(c);
}

// The tag language's own patterns, as that language searches them.
TEST(KnRegExDialect, TagLanguagePatterns) {
  // The repeated group accepts "!=" but no lone "!", so it cannot run into the next "<!--" tag. On
  // the first text below it runs up to the "!" of the ENDIF tag, then backs off to the last ")-->"
  // before it, giving length 15. The ")" after the "*" closes no open group and is therefore an
  // ordinary character.
  const char* kIfKey = "<\\!--\\(IF (([^!]|(!=)))*)-->";
  // One digit from 1 to 9, then perhaps a 0 or 1: "10" fits, while in "12" the optional part takes
  // nothing and the closing parenthesis meets "2".
  const char* kPin = "<\\!--\\(PIN [1-9][0-1]?\\)-->";
  // Four optional parts in a fixed order, led by "*", "/", "+" and "-". Each part stops at the
  // next sign or the comma, so it does no harm that an optional never gives back. The signs stand
  // in classes so that "*" and "+" are not read as closures.
  const char* kAnalog =
      "<\\!--\\(PIN [1-9][0-1]? ANALOG([*][0-9.]*)?([/][0-9]*)?([+][0-9.]*)?([-][0-9.]*)?[,][0-9]\\)-->";
  // The excluding class also takes the "/" before ">", then gives that one character back for
  // "/>". It does not pass a line break, so a tag spread over two lines is not found.
  const char* kInternal = "<#_zelbe54f7mdl[^<>#]*/>";
  const MatchCase cases[] = {
      {kIfKey, true, "<!--(IF A=1)--> x <!--(ENDIF)-->", true, 1, 15},
      {kIfKey, true, "<!--(IF SSN != abc)--><!--(ELSE)-->", true, 1, 22},
      {kPin, true, "<!--(PIN 12)-->", false, 0, 0},
      {kPin, true, "x<!--(pin 3)-->", true, 2, 14},
      {kPin, true, "<!--(PIN 10)-->", true, 1, 15},
      {kAnalog, true, "<!--(PIN 3 ANALOG*2.5/4+1-0.5,2)-->", true, 1, 35},
      {kAnalog, true, "<!--(PIN 3 ANALOG,2)-->", true, 1, 23},
      {kInternal, true, "a <#_ZELBE54F7MDL type=\"0\" X=\"3\" /> b", true, 3, 33},
      {kInternal, true, "<#_zelbe54f7mdl type=\"0\"\r\n />", false, 0, 0},
  };
  for (const auto& c : cases) ExpectCase(c);
}

// The key classes: the index of the first pattern found anywhere in the key.
TEST(KnRegExDialect, KeyClassesPickTheFirstHit) {
  // The order decides the result, because a pattern may hit anywhere inside the key: "REG" at 5
  // wins for "NVREG12" and "PREG7", "LOCK" at 33 wins for "UNLOCK", and "TEMP" at 29 for
  // "EMAIL_TEMPF01". Moving an entry changes the class of such keys. The last entry can match the
  // empty text and so catches what no other entry finds.
  const std::vector<std::string> classes = {
      "PIN_OUTPUT[1-9][0-1]?", "PIN_INPUT[1-9][0-1]?", "PIN_ANALOG[1-9][0-1]?", "PIN_LOCK[1-9][0-1]?",
      "PIN_TONE[1-9][0-1]?", "REG[0-2]?[0-9][0-9]?", "PREG[0-2]?[0-9]?[0-9]", "NVREG[0-2]?[0-9][0-9]?",
      "SERIAL_BAUD", "SERIAL_START", "SERIAL_END", "SERIAL_KBHIT", "SERIAL_GET", "SERIAL_SEND",
      "LCD_SEND", "LCD_GOTO", "DHCP", "BOUND", "AIP", "IP", "AGW", "GW", "ANMASK", "NMASK", "HTTP",
      "TFTP", "UDP", "ANNOUNCE", "PLUGIN", "TEMP(F|C)[0-7]", "ID", "SSN", "VER", "LOCK", "UNLOCK",
      "LCD_READ[0-9]?[0-9]", "EMAIL_TO", "EMAIL_FROM", "EMAIL_SUBJECT", "EMAIL_NOW", "EMAIL_DAILY",
      "EMAIL_TEMP(F|C)[0-7][0-7]", "EMAIL_DIGITAL1?7?", "EMAIL_ANALOG(H|L)1?[0-9]", "EMAIL_UART",
      "[^()]*"};
  // The expected values below are positions in this list, so an entry added or lost has to stop
  // the test here.
  ASSERT_EQ(classes.size(), 46u);
  struct KeyCase {
    const char* key;
    int expected;
    const char* firstHit;  // the text the winning pattern matched
  };
  const KeyCase cases[] = {
      {"NVREG12", 5, "REG12"},    {"PREG7", 5, "REG7"},      {"REG200", 5, "REG200"},
      {"UNLOCK", 33, "LOCK"},     {"EMAIL_TEMPF01", 29, "TEMPF0"}, {"TEMPC3", 29, "TEMPC3"},
      {"DNS", 45, "DNS"},         {"PIN_OUTPUT12", 0, "PIN_OUTPUT1"}, {"PIN_TONE3", 4, "PIN_TONE3"},
      {"pin_input4", 1, "pin_input4"}, {"SSN", 31, "SSN"},   {"", 45, ""},
      {"(x", 45, ""},             {"LCD_READ42", 35, "LCD_READ42"},
  };
  // One component serves all keys and classes; this relies on FindMatch searching with the pattern
  // lines as they are at that moment.
  TKnRegEx re;
  re.SetIgnoreCase(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    int found = -1;
    TKnMatchPos pos;
    // Stops at the first hit, so later classes that would match the key too are not tried.
    for (size_t i = 0; i < classes.size() && found < 0; ++i) {
      re.MatchPattern()->Clear();
      re.MatchPattern()->Add(classes[i]);
      // Starts each search from a clean position, so nothing from an earlier pattern can pass for
      // a result.
      pos = TKnMatchPos{};
      if (re.FindMatch(c.key, pos)) found = static_cast<int>(i);
    }
    EXPECT_EQ(found, c.expected);
    // FirstIndex is 1-based and substr is 0-based. The subtraction relies on a hit, which the last
    // class ensures; for the key "(x" it matches nothing at position 1 and the text is empty.
    EXPECT_EQ(std::string(c.key).substr(pos.FirstIndex - 1, pos.MatchLength), c.firstHit);
  }
}

// Blanks and control characters are cut from the ends of each line, inner spaces stay, and the
// lines are joined without a separator: the three give "<ab c>", six characters, found at 2.
TEST(KnRegExDialect, PatternLinesAreTrimmedAndJoined) {
  TKnRegEx re;
  re.MatchPattern()->Add("  \t<a");
  re.MatchPattern()->Add("");
  re.MatchPattern()->Add("b c>\x01  ");
  TKnMatchPos pos;
  ASSERT_TRUE(re.FindMatch("x<ab c>", pos));
  EXPECT_EQ(pos.FirstIndex, 2u);
  EXPECT_EQ(pos.MatchLength, 6u);
}

TEST(KnRegExDialect, FailedSearchKeepsTheIndexes) {
  TKnRegEx re;
  re.MatchPattern()->Add("zz");
  // Four different values, none equal to what a failed search writes, so the checks can tell kept
  // fields from overwritten ones: 7 and 8 stay, the length becomes 0 and the line number 1.
  TKnMatchPos pos{7, 8, 9, 5};
  EXPECT_FALSE(re.FindMatch("abc", pos));
  EXPECT_EQ(pos.FirstIndex, 7u);
  EXPECT_EQ(pos.LastIndex, 8u);
  EXPECT_EQ(pos.MatchLength, 0u);
  EXPECT_EQ(pos.LineNumber, 1u);
}

// An empty match is still a success, so callers have to tell it by its length of 0; here LastIndex
// lies below FirstIndex.
TEST(KnRegExDialect, EmptyMatchHasLastIndexBeforeFirst) {
  TKnRegEx re;
  re.SetIgnoreCase(true);
  re.MatchPattern()->Add("[^()]*");
  TKnMatchPos pos;
  ASSERT_TRUE(re.FindMatch("", pos));
  EXPECT_EQ(pos.FirstIndex, 1u);
  EXPECT_EQ(pos.LastIndex, 0u);
  EXPECT_EQ(pos.MatchLength, 0u);
}

// ---------------------------------------------------------------------------
struct ErrorCase {
  const char* pattern;
  Integer code;
};

// In the rows for 302 the repeated group holds a single item that is itself starred or optional.
// "(**)*" belongs there because its first "*" has nothing to repeat and is an ordinary character,
// which the second one repeats. "({a)" reports the open tag mark, 296, although a parenthesis is
// involved too.
TEST(KnRegExErrors, PatternsTheCompilerRejects) {
  const ErrorCase cases[] = {
      {"a**", 294},        {"a+*", 294},       {"a*?", 294},       {"a+?", 294},
      {"^*", 294},         {"$?", 294},        {"^+", 294},        {"x$*", 294},
      {"a*|b", 292},       {"a?|b", 292},      {"a+|b", 292},      {"(ab)*|c", 292},
      {"(ab", 295},        {"((a)", 295},      {"(", 295},         {"a(b|c", 295},
      {"[ab", 291},        {"[", 291},         {"[a\\", 291},      {"[^", 291},
      {"{ab", 296},        {"({a)", 296},      {"{a}{", 296},
      {"(a*)*", 302},      {"(a?)*", 302},     {"(a*)+", 302},     {"(\\s*)*", 302},
      {"(.?)+", 302},      {"(\\]*)*", 302},   {"(\\n*)*", 302},   {"(**)*", 302},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    TKnRegEx re;
    re.MatchPattern()->Add(c.pattern);
    TKnMatchPos pos;
    // The caught object is needed for its code, message and class name, so a plain check that
    // something is thrown would not do.
    try {
      re.FindMatch("abc", pos);
      // Reached only when the pattern was accepted; it records the failure and lets the remaining
      // rows run.
      ADD_FAILURE() << "no error";
    } catch (const EKnRegExError& e) {
      EXPECT_EQ(e.ErrorCode(), c.code);
      EXPECT_EQ(e.Message(), KnErrorMessage(c.code));
      EXPECT_STREQ(e.ClassName(), "EKnRegExError");
    }
  }
}

// "?" may follow "?" but not "*" or "+", and "(a*)?" passes because an optional does not loop.
// "(ab*)*" cannot be empty, since each round needs an "a". "([a]*)*" can be, but is accepted and
// left to the matcher's stop on an empty round. An escaped star, as in "(\*)*", is a character and
// not a closure.
TEST(KnRegExErrors, NearMissesCompile) {
  // Each looks like an error case above but is accepted.
  const char* patterns[] = {"a?*", "a??", "a?+", "(a*)?", "(a*)", "([a]*)*", "(ab*)*",
                            "a*b*", "a|*b", "()*", "(\\*)*", "(a\\*)+", "*", "**",
                            "a{b}", "}{a}", "{{a}", "[]", "[^]"};
  for (const char* p : patterns) {
    SCOPED_TRACE(p);
    TKnRegEx re;
    re.MatchPattern()->Add(p);
    TKnMatchPos pos;
    // Only acceptance is checked; whether the text matches does not matter here.
    EXPECT_NO_THROW(re.FindMatch("aab", pos));
  }
}

TEST(KnRegExErrors, EmptyPatternIsError297) {
  // No line at all, one empty line, and lines of blanks only: after trimming and joining, each
  // leaves an empty pattern. "()" is different, since it does build a group and matches the empty
  // text.
  const std::vector<std::vector<std::string>> patterns = {{}, {""}, {"  ", "\t"}};
  for (const auto& lines : patterns) {
    TKnRegEx re;
    for (const auto& l : lines) re.MatchPattern()->Add(l);
    TKnMatchPos pos;
    try {
      re.FindMatch("abc", pos);
      ADD_FAILURE() << "no error";
    } catch (const EKnRegExError& e) {
      EXPECT_EQ(e.ErrorCode(), 297);
      EXPECT_EQ(e.Message(), "No Match, Replace, or SelAvoid Patterns defined");
    }
  }
}

TEST(KnRegExErrors, StringTable) {
  const struct {
    Integer code;
    const char* message;
  } table[] = {
      {290, "Unknown error creating a pattern token"},
      {291, "Problem in expanding character class"},
      {292, "Alternation cannot immediately follow a closure marker"},
      {293, "Unbalanced nesting parentheses"},
      {294, "Closure cannot immediately follow BegOfLine, EndOfLine or another closure"},
      {295, "Error detected near end of pattern"},
      {296, "Unbalanced tag marker"},
      {297, "No Match, Replace, or SelAvoid Patterns defined"},
      {302, "A * or + operand could be empty"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(KnErrorMessage(row.code), row.message);
    EKnRegExError e(row.code);
    EXPECT_EQ(e.ErrorCode(), row.code);
    EXPECT_EQ(e.Message(), row.message);
  }
  // A code without an entry gives an empty message instead of an error.
  EXPECT_EQ(KnErrorMessage(298), "");
  const EKnExprError expr("bad", 300, 7);
  EXPECT_EQ(expr.ErrorColumn(), 7);
  EXPECT_STREQ(expr.ClassName(), "EKnExprError");
  const EKnBufStreamError stream(299);
  EXPECT_STREQ(stream.ClassName(), "EKnBufStreamError");
  // Every engine error is an rtl exception.
  const rtl::Exception& base = stream;
  // Read through the base reference, so the derived name appears only if ClassName is dispatched
  // virtually.
  EXPECT_STREQ(base.ClassName(), "EKnBufStreamError");
}

// A class is at most 255 characters long.
TEST(KnRegExErrors, OversizedClass) {
  TKnStreamRegEx engine;
  // Without ignore case repeated members count each time, so 255 times "x" fills the class exactly
  // and the "y" added below is one too many.
  std::string members(255, 'x');
  EXPECT_NO_THROW(engine.Compile("[" + members + "]"));
  try {
    engine.Compile("[" + members + "y]");
    ADD_FAILURE() << "no error";
  } catch (const EKnRegExError& e) {
    EXPECT_EQ(e.ErrorCode(), 291);
  }
  // With ignore case the members are upper-cased and each kept once.
  engine.SetIgnoreCase(true);
  // The same 256 characters now shrink to two members. The call also shows that the engine can
  // compile again after a failed attempt.
  EXPECT_NO_THROW(engine.Compile("[" + members + "y]"));
  // Next steps over the start node to the class.
  EXPECT_EQ(engine.Pattern()->Next->Members, "XY");
}

// ---------------------------------------------------------------------------
// The compiled list, node by node.
std::string Dump(const TKnNode* n) {
  std::string out;
  // Follows one level of the list; the contents of groups hang on their own pointer and are
  // reached by the recursion below.
  for (; n; n = n->Next) {
    switch (n->Kind) {
      case TKnNodeKind::nkStart: out += "S"; break;
      case TKnNodeKind::nkChar: out += n->Ch; break;
      case TKnNodeKind::nkClass: out += "[" + n->Members + "]"; break;
      case TKnNodeKind::nkNClass: out += "[^" + n->Members + "]"; break;
      // A closure or optional node stands before the item it applies to, so "a*" gives "S*a" and
      // "ba?" gives "Sb?a".
      case TKnNodeKind::nkClosure: out += "*"; break;
      case TKnNodeKind::nkOptional: out += "?"; break;
      case TKnNodeKind::nkAny: out += "."; break;
      case TKnNodeKind::nkBOL: out += "^"; break;
      case TKnNodeKind::nkEOL: out += "$"; break;
      // A group's contents are a list with a start node of its own, so "(ab)" appears as "(Sab)".
      case TKnNodeKind::nkGroup: out += "(" + Dump(n->Group) + ")"; break;
      case TKnNodeKind::nkTagStart: out += "{"; break;
      case TKnNodeKind::nkTagEnd: out += "}"; break;
    }
    // The flag sits on the node before the "|" and links it to the next one: "ab|cd" gives
    // "Sab|cd", with the mark on "b".
    if (n->Alternative) out += "|";
  }
  return out;
}

// "+" has no node kind of its own: the item is copied and the copy put under a closure, so "x+"
// becomes "Sx*x", and "(ab)+c" repeats the whole group with its contents. An optional item is
// copied together with its mark, giving "S?a*?a" for "a?+". "\n" becomes two character nodes, and
// "\h" an ordinary class.
TEST(KnRegExCompile, NodeLists) {
  const struct {
    const char* pattern;
    bool ignoreCase;
    const char* nodes;
  } cases[] = {
      {"ab", false, "Sab"},
      {"a*", false, "S*a"},
      {"ba?", false, "Sb?a"},
      {"x+", false, "Sx*x"},
      {"(ab)+c", false, "S(Sab)*(Sab)c"},
      {"a?+", false, "S?a*?a"},
      {"ab|cd", false, "Sab|cd"},
      {"|a", false, "S|a"},
      {"[a-dx]", false, "S[abcdx]"},
      {"[^a-c]", true, "S[^ABC]"},
      {"[aAbB]", true, "S[AB]"},
      {"\\h", false, "S[0123456789ABCDEF]"},
      {"\\w", false, "S[\t !\"&()*+,-./:;<=>?@[]\\^`{}|~]"},
      {"\\n", false, "S\r\n"},
      {"pIn", true, "SPIN"},
      {"^.$", false, "S^.$"},
      {"{a}", false, "S{a}"},
      {"*)", false, "S*)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    TKnStreamRegEx engine;
    // Has to come before Compile, which stores characters and members already upper-cased; "pIn"
    // is kept as "PIN".
    engine.SetIgnoreCase(c.ignoreCase);
    engine.Compile(c.pattern);
    EXPECT_EQ(Dump(engine.Pattern()), c.nodes);
  }
  // "\w" holds 29 separators.
  TKnStreamRegEx engine;
  engine.Compile("\\w");
  EXPECT_EQ(engine.Pattern()->Next->Members.size(), 29u);
}

TEST(KnRegExCompile, NodesAreRecycled) {
  TKnStreamRegEx engine;
  engine.Compile("(ab|c)*[x-z]+d");
  const size_t made = engine.NodeHeap().AllocatedCount();
  // On a new heap the first compilation allocates exactly the nodes of its list, group contents
  // included, and leaves none spare.
  EXPECT_EQ(made, CountNodes(engine.Pattern()));
  EXPECT_EQ(engine.NodeHeap().FreeCount(), 0u);
  // The total can stay the same only if the old list goes back to the heap before the new one is
  // built, as there were no free nodes to start with.
  for (int i = 0; i < 10; ++i) engine.Compile("(ab|c)*[x-z]+d");
  EXPECT_EQ(engine.NodeHeap().AllocatedCount(), made);
  // A failed compilation gives back what it had built.
  for (const char* bad : {"(ab|c)*[x-z]+d(", "ab(c[d", "{ab(cd)", "(ab)*|"}) {
    EXPECT_THROW(engine.Compile(bad), EKnRegExError);
    // The pattern compiled before is gone as well: after a failure the engine holds no pattern,
    // and the next check finds all nodes on the free list.
    EXPECT_EQ(engine.Pattern(), nullptr);
    EXPECT_EQ(engine.NodeHeap().FreeCount(), engine.NodeHeap().AllocatedCount()) << bad;
  }
  // May lie above the first count, since a rejected pattern can need more nodes before its error
  // is found; the heap keeps them for later.
  const size_t peak = engine.NodeHeap().AllocatedCount();
  EXPECT_GE(peak, made);
  engine.Compile("ab");
  EXPECT_EQ(engine.NodeHeap().AllocatedCount(), peak);
  // "ab" uses three nodes, the start node, "a" and "b"; the others stay free.
  EXPECT_EQ(engine.NodeHeap().FreeCount(), peak - 3);
}

TEST(KnRegExCompile, HeapCopiesNodesWithGroupContents) {
  TKnStreamRegEx engine;
  engine.Compile("x(a[bc](d))y");
  TKnNodeHeap& heap = engine.NodeHeap();
  // Past the start node and "x". The engine owns this node, so the pointer is good only until the
  // next compilation.
  const TKnNode* group = engine.Pattern()->Next->Next;
  ASSERT_EQ(group->Kind, TKnNodeKind::nkGroup);
  TKnNode* copy = heap.CopyNode(group);
  // The copy is cut off from the list: "y" follows the original group but not the copy.
  EXPECT_EQ(copy->Next, nullptr);
  // The contents are copied too, not shared; otherwise freeing the copy would give back nodes the
  // engine's pattern still uses.
  EXPECT_NE(copy->Group, group->Group);
  EXPECT_EQ(Dump(copy), "(Sa[bc](Sd))");
  TKnNode* list = heap.CopyList(engine.Pattern());
  EXPECT_EQ(Dump(list), Dump(engine.Pattern()));
  // Goes to "[bc]" inside the copied group: its membership test has to work in the copy, not just
  // its member text.
  EXPECT_TRUE(list->Next->Next->Group->Next->Next->HasMember('c'));
  // Read after both copies are made, since copying may itself take nodes from the free list.
  const size_t before = heap.FreeCount();
  heap.FreeNode(copy);
  // Seven nodes: the group, its start node, "a", "[bc]", the inner group, and that group's start
  // node and "d".
  EXPECT_EQ(heap.FreeCount(), before + 7);
  heap.FreeList(list);
  // The list copy adds ten: the start node, "x", the seven of the group and "y". Counting on the
  // engine's own pattern also shows that it is still whole.
  EXPECT_EQ(heap.FreeCount(), before + 7 + CountNodes(engine.Pattern()));
}

TEST(KnRegExComponent, Defaults) {
  TKnRegEx re;
  EXPECT_EQ(re.Version(), "4.03");
  EXPECT_FALSE(re.Avoid());
  EXPECT_FALSE(re.IgnoreCase());
  EXPECT_FALSE(re.LineNumbers());
  EXPECT_TRUE(re.OutputOptions().Empty());
  EXPECT_EQ(re.InLineTerminator(), TKnLineTerminator::ltCRLF);
  EXPECT_EQ(re.InLineTermChar(), 10);
  EXPECT_EQ(re.InFixedLineLength(), 80);
  EXPECT_EQ(re.OutLineTerminator(), TKnLineTerminator::ltCRLF);
  EXPECT_EQ(re.OutLineTermChar(), 10);
  EXPECT_EQ(re.OutFixedLineLength(), 80);
  EXPECT_EQ(re.MatchPattern()->Count(), 0);
  EXPECT_EQ(re.SelAvoidPattern()->Count(), 0);
  EXPECT_EQ(re.ReplacePattern()->Count(), 0);
  EXPECT_EQ(re.InputFile(), "");
  EXPECT_EQ(re.OutputFile(), "");
  // An event without a handler tests as false.
  EXPECT_FALSE(re.OnMatch);
  EXPECT_FALSE(re.OnProgress);

  rtl::TStringList lines;
  lines.Add("a");
  lines.Add("b");
  re.SetMatchPattern(lines);
  lines.Clear();
  // The lines were copied on assignment, so clearing the caller's list does not touch the
  // component's pattern.
  EXPECT_EQ(re.MatchPattern()->Count(), 2);
  TKnMatchPos pos;
  ASSERT_TRUE(re.FindMatch("xab", pos));
  EXPECT_EQ(pos.FirstIndex, 2u);
}

// The component compiles at every search, so a changed pattern or option
// takes effect at once.
TEST(KnRegExComponent, EverySearchCompilesAgain) {
  TKnRegEx re;
  re.MatchPattern()->Add("ab");
  TKnMatchPos pos;
  EXPECT_FALSE(re.FindMatch("AB", pos));
  re.SetIgnoreCase(true);
  EXPECT_TRUE(re.FindMatch("AB", pos));
  re.MatchPattern()->Clear();
  re.MatchPattern()->Add("(");
  // The rejected pattern leaves no lasting mark: once the lines are replaced, the same component
  // searches again.
  EXPECT_THROW(re.FindMatch("AB", pos), EKnRegExError);
  re.MatchPattern()->Clear();
  re.MatchPattern()->Add("b");
  EXPECT_TRUE(re.FindMatch("AB", pos));
  // Ignore case is still on from above, so "b" finds the "B" at 2.
  EXPECT_EQ(pos.FirstIndex, 2u);
}

}  // namespace
// Searches from a position on, as a caller replacing matches one after
// the other does, and where such a caller must search again: an earlier
// start whose failed attempt read into the match may match once the match
// is replaced.
TEST(KnRegExDialect, SearchFromAPositionTellsWhereAReplacementMatters) {
  const char* const kRead = R"~(<\!--\(READ ([^!])*\)-->)~";
  const struct {
    const char* pattern;
    bool ignoreCase;
    std::string text;
    // 0-based, unlike the reported FirstIndex. A start at or beyond the text's end is allowed and
    // finds nothing in these rows.
    size_t from;
    bool found;
    Cardinal first;    // 1-based
    // Normally the match's own start, first - 1. It is smaller when an earlier attempt read into
    // the match: in the nested READ row the match starts at index 12, but the attempt from 0 had
    // read the "!" at 13, so the search must resume at 0.
    size_t rescan;     // 0-based
  } cases[] = {
      {kRead, true, "<!--(READ B)--> <!--(READ C)-->", 0, true, 1, 0},
      {kRead, true, "<!--(READ B)--> <!--(READ C)-->", 1, true, 17, 16},
      {kRead, true, "<!--(READ B)--> <!--(READ C)-->", 17, false, 0, 0},
      // The attempt at the PIN tag stops at its "P": no concern of the match.
      {kRead, true, "<!--(PIN 3)--> <!--(READ B)-->", 0, true, 16, 15},
      // The attempt at the outer tag read up to the inner one's "!".
      {kRead, true, "<!--(READ A <!--(READ B)-->)-->", 0, true, 13, 0},
      {kRead, true, "<!--(read b)-->", 0, true, 1, 0},
      {kRead, false, "<!--(read b)-->", 0, false, 0, 0},
      // "$" still matches at the text's end, "^" only at its start.
      {"b$", false, "ab", 1, true, 2, 1},
      {"^b", false, "ab", 1, false, 0, 0},
      {"a", false, "ab", 2, false, 0, 0},
      {"a", false, "ab", 5, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " in «" + c.text + "» from " + std::to_string(c.from));
    TKnRegEx re;
    re.SetIgnoreCase(c.ignoreCase);
    re.MatchPattern()->Add(c.pattern);
    TKnMatchPos pos;
    // No row expects 99, so a successful search that leaves this unwritten fails the comparison.
    size_t rescan = 99;
    ASSERT_EQ(re.FindMatch(c.text, c.from, pos, &rescan), c.found);
    // The rescan position is compared only after a match.
    if (!c.found) continue;
    EXPECT_EQ(pos.FirstIndex, c.first);
    EXPECT_EQ(rescan, c.rescan);
  }
}

// A pattern changed between searches, or compiled into the engine behind
// the component's back, is the one searched with.
TEST(KnRegExDialect, ComponentSearchesWithThePatternInPlace) {
  // In "abc" each letter has its own position, so FirstIndex alone tells which pattern was used.
  TKnRegEx re;
  TKnMatchPos pos;
  re.MatchPattern()->Add("b");
  ASSERT_TRUE(re.FindMatch("abc", pos));
  EXPECT_EQ(pos.FirstIndex, 2u);
  re.MatchPattern()->Clear();
  re.MatchPattern()->Add("c");
  ASSERT_TRUE(re.FindMatch("abc", pos));
  EXPECT_EQ(pos.FirstIndex, 3u);
  // Changes the engine's compiled pattern but not the component's lines, which still hold "c". The
  // next search must answer 3; an answer of 1 would mean that the engine's pattern had been used
  // unchecked.
  re.Engine().Compile("a");
  ASSERT_TRUE(re.FindMatch("abc", pos));
  EXPECT_EQ(pos.FirstIndex, 3u);
  re.SetIgnoreCase(true);
  re.MatchPattern()->Clear();
  re.MatchPattern()->Add("B");
  ASSERT_TRUE(re.FindMatch("abc", pos));
  EXPECT_EQ(pos.FirstIndex, 2u);
}

}  // namespace core
