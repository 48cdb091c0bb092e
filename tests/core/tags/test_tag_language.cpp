// The tag language: the tag list and its templates, the key list, the key
// classifier, help keywords, the attribute list and the insert and edit
// operations of a tag kind.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ZelVarPrinting.h"
#include "core/KnRegExU.h"
#include "core/VormekCmdU.h"
#include "core/VormekWebParserU.h"
#include "rtl/Exceptions.h"
#include "rtl/StringList.h"
#include "rtl/Strings.h"

namespace core {

namespace {

// Splits text with the runtime's string list, so a closing line break adds no empty element. The
// key list ends in CR LF and still has LCD_READ99 as its last element; the key counts below depend
// on that.
std::vector<AnsiString> Lines(const AnsiString& text) {
  rtl::TStringList list;
  list.SetText(text);
  std::vector<AnsiString> out;
  for (Integer i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

// ---------------------------------------------------------------------------
TEST(TagList, FillsThirteenKindsInTypeOrder) {
  TvormekTagList list;
  list.FillCommands();
  // This has to be an ASSERT: the loop below runs to list.Count() but indexes rows, which holds 13
  // entries, so a longer list would read past the array.
  ASSERT_EQ(list.Count(), 13);
  EXPECT_EQ(list.GetCaption(), "Tolvane commands");
  EXPECT_EQ(list.Reserved(), 0);

  struct Row {
    const char* name;
    bool visible;
    size_t params;
    const char* syntax;
  };
  // A row's position is its tag type. The loop compares it with both TagType() and Index(), so
  // rows must stay in type order, and a new kind needs its row at the matching place. The plug-in
  // row at position 5 has no parameters and an empty syntax.
  const Row rows[] = {
      {"PIN X", true, 1, "<!--(PIN X)-->"},
      {"PIN X Analog", true, 1, "<!--(PIN X ANALOG)-->"},
      {"PIN X Analog[*a][/b][+c][-d],p", true, 6, "<!--(PIN X ANALOG*A/B+C-D, P)-->"},
      {"PIN X ltag/hTag", true, 3, "<!--(PIN X LTAG/HTAG)-->"},
      {"Serial data", true, 2, "<!--(SERIAL DATA X Y)-->"},
      {"PIN X plug in", false, 0, ""},
      {"If PIN x=n", true, 3, "<!--(IF PIN X = N)-->"},
      {"If PIN X[<|>]n", true, 3, "<!--(IF PIN X [<|>] A)-->"},
      {"If key=n", true, 3, "<!--(IF KEY[<|>|=]A)-->"},
      {"Else", true, 0, "Else statment"},
      {"EndIF", true, 0, "Endif"},
      {"EXEC KEY", true, 2, "<!--(EXEC KEY=VALUE)-->"},
      {"READ KEY", true, 1, "<!--(READ KEY)-->"},
  };
  Integer visible = 0;
  for (Integer i = 0; i < list.Count(); ++i) {
    SCOPED_TRACE(i);
    const Row& r = rows[i];
    TvormekCmdItem* item = list.Items(i);
    EXPECT_EQ(item->GetName(), r.name);
    // Position, tag type and index have to agree, because the tests further down pick a kind by
    // number, for example list.Items(11) for EXEC and list.Items(12) for READ.
    EXPECT_EQ(item->TagType(), i);
    EXPECT_EQ(item->IsVisible(), r.visible);
    EXPECT_EQ(item->Params().Params.size(), r.params);
    EXPECT_EQ(item->Params().Syntax, r.syntax);
    EXPECT_EQ(item->Index(), i);
    if (item->IsVisible()) ++visible;
  }
  // The palette shows every kind but the plug-in.
  EXPECT_EQ(visible, 12);
  // The plug-in kind has no template at all.
  EXPECT_EQ(list.Items(5)->Params(), TcustomTagParams{});
}

// Each row picks one parameter by kind and position and compares its fields with what the template
// holds. The pin parameter of kinds 1, 2, 3 and 7 has no row here.
TEST(TagList, TemplatesCarryTheDialogRows) {
  struct Row {
    Integer type;
    size_t index;
    const char* name;
    Byte kind;
    const char* def;
    Word flags;
    // Both bounds are 0 unless the flags include tpfRanged; the ranged rows are the decimal places
    // (0 to 9), the low or high choice (0 to 1) and the voltage (0 to 5).
    float min, max;
    bool hidden;
    bool keyList;
    const char* description;
  };
  // The flags of an operator parameter say which comparisons it offers. IF KEY offers all six, the
  // analog IF PIN offers less and greater, and the plain IF PIN has equality alone, in a parameter
  // marked hidden.
  const Word allOps = tpfOpLess | tpfOpEqual | tpfOpGreater | tpfOpLessEqual | tpfOpGreaterEqual | tpfOpNotEqual;
  const Row rows[] = {
      {0, 0, "X", tpkPin, "1", 0, 0, 0, false, false, "Pin number"},
      // The module reads the factor and the terms with a fraction, the
      // divisor as digits only, the places as one digit.
      {2, 1, "a", tpkNumber, "", tpfOptional | tpfFraction, 0, 0, false, false,
       "Number to multiply the analog voltage by"},
      {2, 2, "b", tpkNumber, "", tpfOptional, 0, 0, false, false, "Number to divide the analog voltage by"},
      {2, 3, "c", tpkNumber, "", tpfOptional | tpfFraction, 0, 0, false, false, "Number to add to the analog voltage"},
      {2, 4, "d", tpkNumber, "", tpfOptional | tpfFraction, 0, 0, false, false,
       "Number to subtract from the analog voltage"},
      {2, 5, "p", tpkNumber, "0", tpfRanged, 0, 9, false, false, "Number of decimal places"},
      {3, 1, "ltag", tpkText, "low text", 0, 0, 0, false, false, "Text if the pin is low"},
      {3, 2, "htag", tpkText, "high text", 0, 0, 0, false, false, "text if the pin is high"},
      {4, 0, "X", tpkNumber, "1", 0, 0, 0, false, false, "Character start index"},
      {4, 1, "Y", tpkNumber, "1", 0, 0, 0, false, false, "Character stop index"},
      {6, 0, "x", tpkPin, "1", 0, 0, 0, false, false, "Pin number"},
      {6, 1, "a", tpkLowHigh, "1", tpfRanged, 0, 1, false, false, "Low or high"},
      {6, 2, "OPT", tpkOperator, "3", tpfOpEqual, 0, 0, true, false, "Expression"},
      {7, 1, "OPT", tpkOperator, "4", tpfOpLess | tpfOpGreater, 0, 0, false, false, "Expression"},
      {7, 2, "a", tpkDecimal, "", tpfRanged, 0, 5, false, false, "0.00 to 5.00"},
      {8, 0, "x", tpkText, "", 0, 0, 0, false, true, "Key to execute"},
      {8, 1, "OPT", tpkOperator, "", allOps, 0, 0, false, false, "Expression"},
      {8, 2, "n", tpkText, "", 0, 0, 0, false, false, "Value to compare key's result to"},
      {11, 0, "Key", tpkText, "", 0, 0, 0, false, true, "Command to execute"},
      {11, 1, "Value", tpkText, "", 0, 0, 0, false, false, "Value"},
      {12, 0, "Key", tpkText, "", 0, 0, 0, false, true, "Command to read"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.type) + "/" + r.name);
    const TcustomTagParams t = TVormekWebParser::TagTemplate(r.type);
    // Checked before the indexing below, so a template that loses a parameter ends the test with a
    // message instead of reading outside the vector.
    ASSERT_LT(r.index, t.Params.size());
    const TcustomTagParam& p = t.Params[r.index];
    EXPECT_EQ(p.Name, r.name);
    EXPECT_EQ(p.Kind, r.kind);
    EXPECT_EQ(p.Default, r.def);
    EXPECT_EQ(p.Flags, r.flags);
    EXPECT_EQ(p.Min, r.min);
    EXPECT_EQ(p.Max, r.max);
    EXPECT_EQ(p.Hidden, r.hidden);
    // The keyList column works both ways: a parameter without it must have an empty list, and one
    // with it must carry the complete text of BuildKeyList(), not a selection.
    EXPECT_EQ(p.List.empty(), !r.keyList);
    if (r.keyList) {
      EXPECT_EQ(p.List, TVormekWebParser::BuildKeyList());
    }
    EXPECT_EQ(p.Description, r.description);
    // A template carries defaults but no values. The insert test further down shows the default
    // being moved into Value before the dialog opens: X arrives there as "1" and p as "0".
    EXPECT_EQ(p.Value, "");
  }

  EXPECT_EQ(TVormekWebParser::TagTemplate(3).Description,
            "The element is replaced with \"ltag\" if the pin is low and \"htag\" if the pin is high.");
  EXPECT_EQ(TVormekWebParser::TagTemplate(8).Description,
            "If the statement is false then text is removed upto the ELSE or ENDIF");
  // Descriptions are compared to the character, so kind 6 with "up to" and kind 8 with "upto" are
  // two different expectations; sharing one text between them would fail here.
  EXPECT_EQ(TVormekWebParser::TagTemplate(6).Description,
            "If the statement is false then text is removed up to the ELSE or ENDIF");
  EXPECT_EQ(TVormekWebParser::TagTemplate(9).Description, "Text upto the ENDIF is removed if the if statement is TRUE");
  // The %OPT$ mark is where the operator goes. For a kind 7 tag with OPT="5" the help keyword
  // becomes <!--(IF PIN X > A)-->, as the help keyword test expects.
  EXPECT_EQ(TVormekWebParser::TagTemplate(7).Template, "<!--(IF PIN X %OPT$ A)-->");
  EXPECT_EQ(TVormekWebParser::TagTemplate(2).Template, "<!--(PIN x ANALOG*a/b+c-d_p)-->");
  // No template for the plug-in kind, the catch-all kind or unknown numbers.
  for (Integer type : {5, 13, 14, -1, 255}) EXPECT_EQ(TVormekWebParser::TagTemplate(type), TcustomTagParams{});
}

TEST(TagList, PagePatternsFindTheirKindOnly) {
  // The catch-all pattern is the long one, and the only one with quotes.
  EXPECT_EQ(std::string(kTagSyntaxPatterns[13]).size(), 203u);
  // Stops before 13 because the catch-all pattern is the one that does contain quotes.
  for (Integer type = 0; type < 13; ++type)
    EXPECT_EQ(std::string(kTagSyntaxPatterns[static_cast<size_t>(type)]).find('"'), std::string::npos) << type;
  // Each kind's own example is found by its pattern.
  const char* examples[] = {
      "<!--(PIN 3)-->",          "<!--(PIN 3 ANALOG)-->",   "<!--(PIN 3 ANALOG*2/4+1-1,2)-->",
      "<!--(PIN 3 off/on)-->",   "<!--(SERIAL DATA 1 5)-->", "<!--(PLUG-IN abc)-->",
      "<!--(IF PIN 2 = 1)-->",   "<!--(IF PIN 2 < 3.5)-->", "<!--(IF SSN != abc)-->",
      "<!--(ELSE)-->",           "<!--(ENDIF)-->",          "<!--(EXEC ID=abc)-->",
      "<!--(READ SSN)-->",       "<!--(a note)-->",
  };
  // The examples are indexed by type and include the catch-all at 13, so a higher kTagKindCount
  // needs another example at the end of the array.
  for (Integer type = 0; type < kTagKindCount; ++type) {
    SCOPED_TRACE(type);
    TKnRegEx re;
    re.SetIgnoreCase(true);
    re.MatchPattern()->Add(kTagSyntaxPatterns[static_cast<size_t>(type)]);
    // The example is put between other text so that a match has to find its own start and end.
    // FirstIndex counts from 1: after the two characters "x " the tag starts at 3. The length
    // check then shows that the match covers the whole tag and takes none of " y".
    const std::string text = std::string("x ") + examples[type] + " y";
    TKnMatchPos pos;
    // The position is meaningful only after a match, so a miss ends the test here.
    ASSERT_TRUE(re.FindMatch(text, pos));
    EXPECT_EQ(pos.FirstIndex, 3u);
    EXPECT_EQ(pos.MatchLength, std::string(examples[type]).size());
  }
}

TEST(KeyList, ListsEveryKeyOnceInOrder) {
  const AnsiString text = TVormekWebParser::BuildKeyList();
  ASSERT_TRUE(rtl::EndsStr("\r\n", text));
  // Every line ends in CR LF: no lone line feeds or carriage returns.
  EXPECT_EQ(rtl::StringReplace(text, "\r\n", "", {rtl::TReplaceFlag::rfReplaceAll}).find_first_of("\r\n"),
            AnsiString::npos);
  const auto keys = Lines(text);
  // Pin keys for the pins a tag can carry only: the module reads no
  // PIN_OUTPUT12.
  ASSERT_EQ(keys.size(), 5u + 11 * 3 + 256 * 3 + 21 + 8 * 2 + 10 + 99);
  // The positions follow from how the keys are interleaved. Five analog keys fill 0 to 4; eleven
  // pins with OUTPUT, LOCK and TONE fill 5 to 37. From 38 on, register n takes three places
  // starting at 38 + 3n, so NVREG255 is at 38 + 765 + 2 = 805. Changing the grouping moves these
  // indexes even when the total stays the same.
  EXPECT_EQ(keys[0], "PIN_ANALOG1");
  EXPECT_EQ(keys[4], "PIN_ANALOG5");
  EXPECT_EQ(keys[5], "PIN_OUTPUT1");
  EXPECT_EQ(keys[6], "PIN_LOCK1");
  EXPECT_EQ(keys[7], "PIN_TONE1");
  EXPECT_EQ(keys[37], "PIN_TONE11");
  EXPECT_EQ(keys[38], "REG0");
  EXPECT_EQ(keys[39], "PREG0");
  EXPECT_EQ(keys[40], "NVREG0");
  EXPECT_EQ(keys[38 + 3 * 255 + 2], "NVREG255");
  EXPECT_EQ(keys.back(), "LCD_READ99");
  // Counting into a map lets a failure name the repeated key, and serves the checks for absent
  // keys below.
  std::map<AnsiString, int> seen;
  for (const auto& k : keys) ++seen[k];
  for (const auto& [k, n] : seen) EXPECT_EQ(n, 1) << k;
  EXPECT_EQ(seen.count("DNS"), 1u);
  EXPECT_EQ(seen.count("LCD_READ0"), 0u);
  // These keys are not offered, yet the classifier still accepts such numbers: PIN_OUTPUT12 and
  // PIN_LOCK17 have classes 0 and 3 in the next test. The limit belongs to the offered list, not
  // to the key patterns.
  for (const char* absent : {"PIN_OUTPUT12", "PIN_LOCK17", "PIN_TONE12"}) EXPECT_EQ(seen.count(absent), 0u) << absent;
}

// ---------------------------------------------------------------------------
struct ClassCase {
  const char* key;
  Integer cls;
  // Names and values in the order they are expected after KEY_CMD_CLASS; empty when the class has
  // no extras.
  std::vector<TzelVar> extra;  // what the classifier adds after the class
  // Used in the trace text alone and never compared; null means there is nothing to add.
  const char* mend;            // why the row differs from the plain table order
};

TEST(KeyClassifier, SortsKeysIntoClasses) {
  // Several rows guard against a key being taken for a shorter one inside it: UNLOCK and LOCK, AIP
  // and IP, ANMASK and NMASK, EMAIL_TEMPF01 and TEMPF. Others cover the edges: "IP " with a
  // trailing blank is still class 19, tempf7 matches without regard to case but keeps its grade as
  // "f", and the empty key falls to the catch-all 45. Keep both members of a pair when changing a
  // pattern.
  const ClassCase cases[] = {
      {"NVREG12", 5, {{"KEY_REG_NUM", "EG"}}, nullptr},
      {"PREG7", 5, {{"KEY_REG_NUM", "G7"}}, nullptr},
      {"REG200", 5, {{"KEY_REG_NUM", "20"}}, nullptr},
      {"REG12", 5, {{"KEY_REG_NUM", "12"}}, nullptr},
      {"UNLOCK", 34, {}, "mended: the class of LOCK no longer takes UNLOCK (was 33)"},
      {"LOCK", 33, {}, nullptr},
      {"EMAIL_TEMPF01", 41, {}, "mended: the class of TEMP no longer takes it (was 29, grade L, _TEMPF01)"},
      {"TEMPC3", 29, {{"KEY_GRADE", "C"}, {"KEY_I2c_TEMP", "3"}}, nullptr},
      {"tempf7", 29, {{"KEY_GRADE", "f"}, {"KEY_I2c_TEMP", "7"}}, nullptr},
      {"DNS", 45, {}, nullptr},
      {"PIN_OUTPUT12", 0, {{"KEY_PIN_NUM", "12"}}, nullptr},
      {"PIN_TONE3", 4, {{"KEY_PIN_NUM", "3"}}, nullptr},
      {"pin_input4", 1, {{"KEY_PIN_NUM", "4"}}, nullptr},
      {"PIN_ANALOG2", 2, {{"KEY_PIN_NUM", "2"}}, nullptr},
      {"PIN_LOCK17", 3, {{"KEY_PIN_NUM", "17"}}, nullptr},
      {"REG1", 5, {{"KEY_REG_NUM", "1"}}, "mended: an optional digit no longer hides the number (was 45)"},
      {"NVREG0", 5, {{"KEY_REG_NUM", "EG"}}, "mended: as REG1 (was 45)"},
      {"PREG2", 5, {{"KEY_REG_NUM", "G2"}}, "mended: as REG1 (was 45)"},
      {"LCD_READ1", 35, {}, "mended: as REG1 (was 45)"},
      {"LCD_READ42", 35, {}, nullptr},
      {"EMAIL_ANALOGH1", 43, {}, "mended: as REG1 (was 45)"},
      {"EMAIL_ANALOGL12", 43, {}, nullptr},
      {"EMAIL_DIGITAL17", 42, {}, nullptr},
      {"EMAIL_DAILY", 40, {}, nullptr},
      {"EMAIL_UART", 44, {}, nullptr},
      {"AIP", 18, {}, nullptr},
      {"IP", 19, {}, nullptr},
      {"IP ", 19, {}, nullptr},
      {"ANMASK", 22, {}, nullptr},
      {"NMASK", 23, {}, nullptr},
      {"SSN", 31, {}, nullptr},
      {"SERIAL_GET", 12, {}, nullptr},
      {"", 45, {}, nullptr},
      {"(X)", 45, {}, nullptr},
  };
  TVormekWebParser parser;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("key «") + c.key + "»" + (c.mend ? std::string(" ") + c.mend : ""));
    // The class is checked twice, once directly and once through the attributes ClassifyKey adds,
    // so the two ways of asking cannot drift apart unnoticed.
    EXPECT_EQ(parser.KeyClass(c.key), c.cls);
    TzelVarList attrs;
    attrs.Add("KEY", c.key);
    // Type 12 is READ, whose key is already present as KEY here, so the call adds the class and
    // extras without adding a second key.
    parser.ClassifyKey(12, attrs);
    TzelVarList expected;
    expected.Add("KEY", c.key);
    expected.Add("KEY_CMD_CLASS", std::to_string(c.cls));
    for (const auto& v : c.extra) expected.Add(v.Name, v.Value);
    EXPECT_EQ(attrs, expected);
  }
}

// Every key the dialogs offer lands in its own class; registers of all three
// kinds share the first register class.
TEST(KeyClassifier, EveryOfferedKeyFindsItsClass) {
  // No prefix in this table begins another one (NVREG1 does not start with REG), so their order
  // does not matter.
  const std::pair<const char*, Integer> prefixes[] = {
      {"PIN_ANALOG", 2}, {"PIN_OUTPUT", 0}, {"PIN_LOCK", 3}, {"PIN_TONE", 4}, {"NVREG", 5},
      {"PREG", 5},       {"REG", 5},        {"TEMPF", 29},   {"TEMPC", 29},   {"LCD_READ", 35},
  };
  TVormekWebParser parser;
  std::map<AnsiString, Integer> exact;
  // A class pattern without brackets, groups or optional marks is plain text and equals the one
  // key it stands for, so the expected class can be read from the table itself. Patterns with such
  // marks are covered by the prefixes above.
  for (Integer i = 8; i <= 44; ++i) {
    const AnsiString p = kKeyClassPatterns[static_cast<size_t>(i)];
    if (p.find_first_of("[(?") == AnsiString::npos) exact[p] = i;
  }
  // DNS is added by hand because its class, 45, is the catch-all and lies outside the loop.
  exact["DNS"] = 45;
  for (const auto& key : Lines(TVormekWebParser::BuildKeyList())) {
    SCOPED_TRACE(key);
    // Stays -1 when neither table knows the key. The ASSERT below then stops the test, so a key
    // newly offered to the dialogs has to be given an expected class here as well.
    Integer expected = -1;
    // Exact names go first and prefixes are the fallback. REG200 is no exact name, so it gets
    // class 5 from the REG prefix.
    if (auto it = exact.find(key); it != exact.end()) {
      expected = it->second;
    } else {
      for (const auto& [prefix, cls] : prefixes)
        if (rtl::StartsStr(prefix, key)) {
          expected = cls;
          break;
        }
    }
    ASSERT_NE(expected, -1);
    EXPECT_EQ(parser.KeyClass(key), expected);
  }
}

TEST(KeyClassifier, AddsTheKeyOfIfKeyExecAndRead) {
  struct Row {
    Integer type;
    std::vector<TzelVar> in;
    std::vector<TzelVar> out;
  };
  const Row rows[] = {
      // IF KEY names its key "x".
      {8, {{"x", "SSN"}, {"OPT", "0"}, {"n", "abc"}},
       {{"x", "SSN"}, {"OPT", "0"}, {"n", "abc"}, {"KEY", "SSN"}, {"KEY_CMD_CLASS", "31"}}},
      // A present "KEY" (any case) is kept and used.
      {11, {{"Key", "PIN_OUTPUT3"}, {"Value", "1"}},
       {{"Key", "PIN_OUTPUT3"}, {"Value", "1"}, {"KEY_CMD_CLASS", "0"}, {"KEY_PIN_NUM", "3"}}},
      // READ without any key: the empty key is the catch-all class.
      {12, {}, {{"KEY", ""}, {"KEY_CMD_CLASS", "45"}}},
      // Other kinds get nothing without a key ...
      {0, {{"X", "3"}}, {{"X", "3"}}},
      // ... and are classified when they carry one.
      {13, {{"KEY", "ID"}}, {{"KEY", "ID"}, {"KEY_CMD_CLASS", "30"}}},
  };
  TVormekWebParser parser;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.type);
    TzelVarList attrs{r.in};
    parser.ClassifyKey(r.type, attrs);
    // Compares the vectors, so order counts too: the attributes passed in keep their places and
    // spelling, and whatever the classifier adds comes after them.
    EXPECT_EQ(attrs.Vars, r.out);
  }
}

TEST(KeyClassifier, ExpandsOptionalItemsBothWays) {
  struct Row {
    const char* pattern;
    std::vector<AnsiString> variants;
  };
  // For each optional item the variants with it come before those without it, and the first item
  // changes slowest. REG[0-2]?[0-9][0-9]? gives both digits, then the first alone, then the second
  // alone, then neither. An item may be a character, an escaped character, a bracket set or a
  // group. A question mark inside [?] or after a backslash is a literal. Alternation inside a
  // group, as in (H|L), does not stop the expansion of an item outside that group.
  const Row rows[] = {
      {"REG[0-2]?[0-9][0-9]?", {"REG[0-2][0-9][0-9]", "REG[0-2][0-9]", "REG[0-9][0-9]", "REG[0-9]"}},
      {"EMAIL_ANALOG(H|L)1?[0-9]", {"EMAIL_ANALOG(H|L)1[0-9]", "EMAIL_ANALOG(H|L)[0-9]"}},
      {"SSN", {"SSN"}},
      {"[^()]*", {"[^()]*"}},
      {"(ab)?c", {"(ab)c", "c"}},
      {"\\??x", {"\\?x", "x"}},
      {"[?]?", {"[?]", ""}},
      // Next to an alternation the item stays as written.
      {"a|b?c", {"a|b?c"}},
      {"(a?)b", {"(a?)b"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.pattern);
    EXPECT_EQ(ExpandOptionalItems(r.pattern), r.variants);
  }
}

// ---------------------------------------------------------------------------
TEST(HelpKeyword, FollowsTheKindsTemplate) {
  struct Row {
    const char* text;
    // Says how the text is read: true for the editor's internal tag, false for the tag as the page
    // has it. The same <!--(PIN 3)--> gives a keyword in one form and none in the other.
    bool internal;
    const char* keyword;
    const char* mend;
  };
  TVormekWebParser parser;
  // An IF KEY tag without OPT and one with an operator number outside the table are built through
  // BuildTag, so they have the internal form the parser itself writes. The results are named
  // locals because the rows keep only their c_str() pointers, which must stay valid through the
  // loop.
  TzelVarList noOpt{{{"x", "SSN"}, {"n", "1"}}};
  const AnsiString ifKeyWithoutOperator = parser.BuildTag(8, noOpt);
  TzelVarList outOfTable{{{"x", "SSN"}, {"OPT", "9"}, {"n", "1"}}};
  const AnsiString ifKeyOperatorNine = parser.BuildTag(8, outOfTable);
  const Row rows[] = {
      {"<!--(PIN 3)-->", false, "<!--(PIN X)-->", nullptr},
      {"<!--(pin 3 analog)-->", false, "<!--(PIN x ANALOG)-->", nullptr},
      {"<!--(PIN 3 ANALOG*2/4,1)-->", false, "<!--(PIN x ANALOG*a/b+c-d_p)-->", nullptr},
      {"<!--(PIN 3 off/on)-->", false, "<!--(PIN x Itag/htag)-->", nullptr},
      {"<!--(IF PIN 2 > 1.5)-->", false, "<!--(IF PIN X > A)-->", nullptr},
      {"<!--(IF PIN 2 < 1.5)-->", false, "<!--(IF PIN X < A)-->", nullptr},
      {"<!--(IF PIN 2 = 1)-->", false, "<!--(IF PIN X = N)-->", nullptr},
      {"<!--(IF SSN != abc)-->", false, "<!--(IF KEY != A)-->", nullptr},
      {"<!--(IF VER >= 2)-->", false, "<!--(IF KEY >= A)-->", nullptr},
      {"<!--(IF VER 2)-->", false, "", "mended: a tag that does not read as its kind is kept as written, of no kind"},
      {"<!--(ELSE)-->", false, "<!--(ELSE)-->", nullptr},
      {"<!--(ENDIF)-->", false, "<!--(ENDIF)-->", nullptr},
      {"<!--(EXEC IP=1)-->", false, "<!--(EXEC KEY=VALUE)-->", nullptr},
      {"<!--(READ SSN)-->", false, "<!--(READ KEY)-->", nullptr},
      {"<!--(SERIAL DATA 1 5)-->", false, "<!--(SERIAL DATA x y)-->", nullptr},
      // Kinds without a template, and texts that are no tag.
      {"<!--(PLUG-IN x)-->", false, "", nullptr},
      {"<!--(a note)-->", false, "", nullptr},
      {"<b>", false, "", nullptr},
      {"<!--(PIN 3)-->", true, "", nullptr},
      // The type-6 template has no marks: its keyword ignores the attributes.
      {"<#_zelbe54f7mdl type=\"6\" X=\"9\" OPT=\"5\" />", true, "<!--(IF PIN X = N)-->", nullptr},
      {"<#_ZELBE54F7MDL type=\"7\" OPT=\"5\" />", true, "<!--(IF PIN X > A)-->", nullptr},
      {ifKeyWithoutOperator.c_str(), true, "", "mended: no operator gives no keyword (was a conversion error)"},
      {ifKeyOperatorNine.c_str(), true, "", "an operator outside the table gives no keyword"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string("«") + r.text + "»" + (r.mend ? std::string(" ") + r.mend : ""));
    EXPECT_EQ(parser.TagHelpKeyword(r.text, r.internal), r.keyword);
  }
}

TEST(HelpKeyword, NumbersThatAreNoNumbersRaise) {
  TVormekWebParser parser;
  const char* texts[] = {
      "<#_zelbe54f7mdl />",                                   // no type
      "<#_zelbe54f7mdl type=\"PIN\" />",                      // type is no number
      "<#_zelbe54f7mdl type=\"8\" x=\"ID\" OPT=\"abc\" />",  // operator is no number
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parser.TagHelpKeyword(text, true), rtl::EConvertError);
  }
  // EXPECT_THROW cannot look at the message, so the last text runs again here. The loop above
  // already fails if that text does not throw, which is why this block needs no failure of its
  // own.
  try {
    parser.TagHelpKeyword("<#_zelbe54f7mdl type=\"8\" x=\"ID\" OPT=\"abc\" />", true);
  } catch (const rtl::EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
  }
}

// ---------------------------------------------------------------------------
TEST(ZelVarList, FindsNamesWithoutRegardToCase) {
  TzelVarList list;
  EXPECT_EQ(list.Count(), 0);
  // The two spellings of one name are both stored: Add does not merge or replace, so the count
  // below is 5, while a lookup by name reaches the first of them.
  list.Add("Key", "IP");
  list.Add("KEY", "second");
  list.Add("empty", "");
  list.Add("n", "12");
  list.Add("f", "2.5");
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(list.Value("key"), "IP");  // the first match wins
  EXPECT_TRUE(list.Exists("EMPTY"));   // present with an empty value
  EXPECT_FALSE(list.Exists("absent"));
  // An absent name and an empty value both read as "", so code that must tell them apart has to
  // ask Exists.
  EXPECT_EQ(list.Value("absent"), "");
  EXPECT_EQ(list.IntValue("N"), 12);
  EXPECT_DOUBLE_EQ(list.FloatValue("F"), 2.5);
  EXPECT_THROW(list.IntValue("key"), rtl::EConvertError);
  // An absent name raises like a value that is no number; the caller does not get 0 as a fallback.
  EXPECT_THROW(list.IntValue("absent"), rtl::EConvertError);
  EXPECT_THROW(list.FloatValue("key"), rtl::EConvertError);

  list.Put(0, {"Key", "GW"});
  EXPECT_EQ(list.Items(0).Value, "GW");
  // With five entries the valid indexes are 0 to 4. Neither 5 nor -1 is clamped, and Put does not
  // extend the list.
  EXPECT_THROW(list.Items(5), rtl::EListError);
  EXPECT_THROW(list.Put(-1, {}), rtl::EListError);
  // Growing from 5 to 7 appends empty entries; shrinking to 1 drops entries from the end, so the
  // first Key stays and "n" is gone.
  list.SetCount(7);
  EXPECT_EQ(list.Count(), 7);
  EXPECT_EQ(list.Items(6), TzelVar{});
  list.SetCount(1);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_FALSE(list.Exists("n"));
}

// ---------------------------------------------------------------------------
// A stand-in for the dialog: records what it was shown and fills values.
class FakeDialog {
 public:
  // Installs itself as the one process-wide dialog through a callback that holds this. The object
  // must therefore stay where it is while installed, and two must not overlap: the destructor sets
  // the hook to null, not to what was there before. The tests keep each one in its own block for
  // that reason.
  explicit FakeDialog(bool confirm, std::map<AnsiString, AnsiString> answers = {})
      : confirm_(confirm), answers_(std::move(answers)) {
    SetShowTagDialog([this](const AnsiString& title, TcustomTagParams& params, const TTagCheck& check) {
      titles.push_back(title);
      // Copied before the answers are filled in, so shown holds what the dialog was given,
      // defaults or current values, and not what it returned.
      shown.push_back(params);
      // Answers are looked up by the exact parameter name, case included, unlike the attribute
      // list. The spelling has to follow the template: "Key" for READ and EXEC, but "x" for IF
      // KEY. A parameter without an answer keeps the value it came with.
      for (auto& p : params.Params)
        if (auto it = answers_.find(p.Name); it != answers_.end()) p.Value = it->second;
      // The check runs on the filled values and its message is only recorded. The return value
      // depends on confirm_ alone, so a test can have a refusal and still get a tag.
      refusals.push_back(check ? check(params) : AnsiString("(no check)"));
      return confirm_;
    });
  }
  ~FakeDialog() { SetShowTagDialog(nullptr); }

  // titles, shown and refusals each grow by one entry per call, so the same index in all three
  // belongs to the same dialog.
  std::vector<AnsiString> titles;
  std::vector<TcustomTagParams> shown;
  // What the dialog's Ok would have said to the values (empty: taken).
  std::vector<AnsiString> refusals;

 private:
  bool confirm_;
  std::map<AnsiString, AnsiString> answers_;
};

TEST(TagItem, InsertBuildsTheTagFromFilledParameters) {
  TVormekWebParser parser;
  TvormekTagList& list = *parser.VormekTagList();
  {
    // Only X and p: no "*", "/", "+" or "-" part.
    FakeDialog dialog(true, {{"X", "4"}, {"p", "2"}});
    AnsiString tag;
    ASSERT_TRUE(list.Items(2)->InsertTag(parser, tag));
    ASSERT_EQ(dialog.titles.size(), 1u);
    EXPECT_EQ(dialog.titles[0], "Insert Tag PIN X Analog[*a][/b][+c][-d],p");
    // The dialog starts from the defaults.
    EXPECT_EQ(dialog.shown[0].Params[0].Value, "1");
    EXPECT_EQ(dialog.shown[0].Params[5].Value, "0");
    // Parameters left empty do not appear in the tag: a, b, c and d are missing, and the page form
    // goes straight from ANALOG to ",2".
    EXPECT_EQ(tag, "<#_zelbe54f7mdl type=\"2\" X=\"4\" p=\"2\" />");
    EXPECT_EQ(parser.EditorToPage(tag), "<!--(PIN 4 ANALOG,2)-->");
  }
  {
    // Kinds without parameters need no dialog.
    FakeDialog dialog(false);
    AnsiString tag;
    ASSERT_TRUE(list.Items(9)->InsertTag(parser, tag));
    EXPECT_EQ(tag, "<#_zelbe54f7mdl type=\"9\" />");
    // The same string is passed again; the new tag replaces the old one and is not appended to it.
    ASSERT_TRUE(list.Items(10)->InsertTag(parser, tag));
    EXPECT_EQ(parser.EditorToPage(tag), "<!--(ENDIF)-->");
    EXPECT_TRUE(dialog.titles.empty());
  }
  {
    // The value holds quotes and angle brackets, which would end an attribute or a tag if written
    // as they are. Reading it back through ParseTag and writing it to the page both have to return
    // the typed text.
    FakeDialog dialog(true, {{"Key", "PIN_OUTPUT3"}, {"Value", "a \"b\" <c>"}});
    AnsiString tag;
    ASSERT_TRUE(list.Items(11)->InsertTag(parser, tag));
    const TzelVarList attrs = parser.ParseTag(tag);
    EXPECT_EQ(attrs.Value("VALUE"), "a \"b\" <c>");
    // Inserting also classifies the key: PIN_OUTPUT3 gives class 0 and pin 3. These extra
    // attributes live in the internal tag and do not show in the page form below.
    EXPECT_EQ(attrs.Value("KEY_CMD_CLASS"), "0");
    EXPECT_EQ(attrs.Value("KEY_PIN_NUM"), "3");
    EXPECT_EQ(parser.EditorToPage(tag), "<!--(EXEC PIN_OUTPUT3=a \"b\" <c>)-->");
  }
  {
    FakeDialog dialog(false);
    // Starts with a text so that the check below can tell a cleared tag from one left alone: a
    // cancelled insert empties it.
    AnsiString tag = "old";
    EXPECT_FALSE(list.Items(0)->InsertTag(parser, tag));
    EXPECT_EQ(tag, "");
  }
  {
    // Without a dialog nobody can confirm.
    AnsiString tag;
    // The previous block's dialog has removed its hook by now. Kind 0 has a parameter and so
    // cannot be inserted, while kind 9 has none and still can.
    EXPECT_FALSE(list.Items(0)->InsertTag(parser, tag));
    EXPECT_TRUE(list.Items(9)->InsertTag(parser, tag));
  }
}

TEST(TagItem, EditReadsTheLinesAndRewritesThem) {
  TVormekWebParser parser;
  TvormekTagList& list = *parser.VormekTagList();
  {
    FakeDialog dialog(true);
    // The lines are both input and output: one attribute each, with "type" choosing the kind.
    // After a confirmed edit they hold the new attributes without the type line.
    rtl::TStringList lines;
    lines.Add("type=\"12\"");
    lines.Add("KEY=\"SSN\"");
    lines.Add("KEY_CMD_CLASS=\"31\"");
    AnsiString tag;
    ASSERT_TRUE(list.EditTag(lines, parser, tag));
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.titles[0], "Edit Tag READ KEY");
    EXPECT_EQ(dialog.shown[0].Params[0].Value, "SSN");  // "Key" found as "KEY"
    // The name takes the template's spelling, so KEY becomes Key, and the class that came in with
    // the lines appears once: it is not added a second time beside the old one.
    EXPECT_EQ(tag, "<#_zelbe54f7mdl type=\"12\" Key=\"SSN\" KEY_CMD_CLASS=\"31\" />");
    EXPECT_EQ(lines.Text(), "Key=\"SSN\"\r\nKEY_CMD_CLASS=\"31\"\r\n");
  }
  {
    // Values arrive as the internal tag holds them (escaped) or bare.
    FakeDialog dialog(true, {{"htag", "on > \"1\""}});
    rtl::TStringList lines;
    lines.Add("type=3");
    lines.Add("X=\"2\"");
    lines.Add("LTAG=\"&lt;off&gt;\"");
    AnsiString tag;
    ASSERT_TRUE(list.EditTag(lines, parser, tag));
    EXPECT_EQ(dialog.shown[0].Params[1].Value, "<off>");
    EXPECT_EQ(parser.EditorToPage(tag), "<!--(PIN 2 <off>/on > \"1\")-->");
    // The lines come back in template order with the values escaped again. The typed on > "1" is
    // stored as on &gt; &quot;1&quot;, while the dialog was shown <off> for &lt;off&gt;, so the
    // values go through one unescape on the way in and one escape on the way out.
    EXPECT_EQ(lines.Text(), "X=\"2\"\r\nltag=\"&lt;off&gt;\"\r\nhtag=\"on &gt; &quot;1&quot;\"\r\n");
  }
  {
    // The plug-in kind has no template; its data stays through an edit.
    FakeDialog dialog(true);
    rtl::TStringList lines;
    lines.Add("type=\"5\"");
    lines.Add("DATA=\"weather &quot;2&quot;\"");
    AnsiString tag;
    ASSERT_TRUE(list.EditTag(lines, parser, tag));
    // Unlike an insert, an edit opens the dialog even for a kind without parameters; it is shown
    // an empty list.
    EXPECT_EQ(dialog.titles[0], "Edit Tag PIN X plug in");
    EXPECT_TRUE(dialog.shown[0].Params.empty());
    EXPECT_EQ(parser.EditorToPage(tag), "<!--(PLUG-IN weather \"2\")-->");
    EXPECT_EQ(lines.Text(), "DATA=\"weather &quot;2&quot;\"\r\n");
  }
  {
    FakeDialog dialog(false);
    rtl::TStringList lines;
    lines.Add("type=0");
    lines.Add("X=3");
    AnsiString tag;
    EXPECT_FALSE(list.EditTag(lines, parser, tag));
    // A cancelled edit leaves the lines as they were, the type line included.
    EXPECT_EQ(lines.Count(), 2);
    // Without a "type" line the first kind edits; kinds without items raise.
    rtl::TStringList none;
    EXPECT_FALSE(list.EditTag(none, parser, tag));
    EXPECT_EQ(dialog.titles.back(), "Edit Tag PIN X");
    rtl::TStringList other;
    // The list holds kinds 0 to 12, so the catch-all number 13 has no item to edit it.
    other.Add("type=13");
    EXPECT_THROW(list.EditTag(other, parser, tag), rtl::EListError);
  }
}

// The dialog takes only values whose tag the page reader reads back as the
// same tag; it names the value at fault.
TEST(TagItem, TheDialogRefusesValuesThatDoNotReadBack) {
  struct Row {
    int type;
    std::map<AnsiString, AnsiString> values;
    const char* faulty;  // the parameter the message names; null: taken
  };
  // In the second row the slash in "on/off" is also what parts the low text from the high text, so
  // the tag would split in the wrong place. Pin 15 is refused and pin 11 taken. The literal
  // "\xC3\x9C" "bertemp" is written in two pieces because a hex escape takes every hex digit that
  // follows, and the "b" and "e" would otherwise become part of it.
  const Row rows[] = {
      {3, {{"X", "2"}, {"ltag", "Relay off"}, {"htag", "Relay ON (hot)"}}, "htag"},
      {3, {{"X", "2"}, {"ltag", "on/off"}, {"htag", "high"}}, "ltag"},
      {3, {{"X", "2"}, {"ltag", "Relay off"}, {"htag", "Relay ON, hot - really"}}, nullptr},
      {3, {{"X", "2"}, {"ltag", "Aus (kalt"}, {"htag", "\xC3\x9C" "bertemp"}}, nullptr},
      {7, {{"x", "15"}, {"OPT", "5"}, {"a", "2.5"}}, "x"},
      {7, {{"x", "11"}, {"OPT", "5"}, {"a", "2.5"}}, nullptr},
      {11, {{"Key", "IP"}, {"Value", "10.0.0.1"}}, nullptr},
      {12, {{"Key", "SSN"}}, nullptr},
      // the comment would end at the first "-->", the rest shown as text
      {12, {{"Key", "SSN)-->x"}}, "Key"},
      {11, {{"Key", "IP"}, {"Value", "10.0.0.1-->"}}, "Value"},
      {3, {{"X", "2"}, {"ltag", "off"}, {"htag", "hot-->"}}, "htag"},
  };
  TVormekWebParser parser;
  TvormekTagList& list = *parser.VormekTagList();
  for (const Row& r : rows) {
    // begin() is read without a test, so every row needs at least one value. The map sorts
    // capitals first, which makes the label of a kind 3 row its pin number.
    SCOPED_TRACE(std::to_string(r.type) + " " + r.values.begin()->second);
    FakeDialog dialog(true, r.values);
    AnsiString tag;
    // The insert succeeds even for refused values, because FakeDialog confirms regardless. What is
    // tested is the message the check returned, not whether a tag was built.
    ASSERT_TRUE(list.Items(r.type)->InsertTag(parser, tag));
    ASSERT_EQ(dialog.refusals.size(), 1u);
    const AnsiString& refusal = dialog.refusals[0];
    if (!r.faulty) {
      EXPECT_EQ(refusal, "");
    } else {
      EXPECT_NE(refusal.find("would not read this tag back"), AnsiString::npos) << refusal;
      // The blank after the name keeps a short name such as "x" from matching the start of a
      // longer word in the message.
      EXPECT_NE(refusal.find("The value of " + AnsiString(r.faulty) + " "), AnsiString::npos) << refusal;
    }
  }
}

}  // namespace
}  // namespace core
