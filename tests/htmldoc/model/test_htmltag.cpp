// The tag payload: construction, the cached code and style ids answered
// from a real style sheet as the editor answers them, typed attributes,
// tag pairs and image alignment.
//
// Rows marked "mended" differ from a tag whose cached ids went stale when
// "style" or "class" changed through the markup tag's own operations.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "../support/ChunkFixture.h"
#include "../support/StyleSheetLoader.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psElementRules.h"
#include "htmledit/doc/psHtmlTag.h"

using namespace htmldoc;
using htmldoc::testing::SheetEvents;

namespace {

struct Counted {
  TpsHtmlTagEventsRef events;
  int selectorAsks = 0;
  int styleAsks = 0;
};

// A rule's place in the sheet, which the sheet must hold.
Integer RuleId(const TpsStyleSheet& aSheet, const char* aSelector) {
  const Integer found = aSheet.IndexOfStyle(aSelector);
  EXPECT_GE(found, 0) << aSelector;
  return found;
}

// The sheet's events, counting how often a tag asks.
Counted CountingEvents(TpsStyleSheet& aSheet) {
  Counted counted;
  auto base = SheetEvents(aSheet);
  auto events = std::make_shared<TpsHtmlTagEvents>(*base);
  int* selectorAsks = &counted.selectorAsks;
  int* styleAsks = &counted.styleAsks;
  events->OnSelectorToId = [base, selectorAsks](TpsHtmlTag* t, const AnsiString& s, Integer& id) {
    ++*selectorAsks;
    base->OnSelectorToId(t, s, id);
  };
  events->OnStyleAttributeToId = [base, styleAsks](TpsHtmlTag* t, const AnsiString& s, Integer& id) {
    ++*styleAsks;
    base->OnStyleAttributeToId(t, s, id);
  };
  counted.events = events;
  return counted;
}

}  // namespace

TEST(HtmlTag, MadeFromCodesAndTexts) {
  struct Case {
    Byte code;
    Byte type;
    const char* text;
  };
  const Case cases[] = {{TAG_P, ttClosing, "</p>"}, {TAG_BR, ttEmpty, "<br />"}, {TAG_DIV, ttOpening, "<div>"},
                        {TAG_CUST, ttOpening, "<@cust>"}};
  for (const auto& c : cases) {
    TpsHtmlTag tag(nullptr, c.code, c.type);
    EXPECT_EQ(tag.GetText(), c.text);
    EXPECT_EQ(tag.GetTagCode(), c.code);
  }
  auto tag = TpsHtmlTag::CreateFromText(nullptr, "<TD class='' Width=50%>");
  EXPECT_EQ(tag->GetName(), "td");
  EXPECT_EQ(tag->GetAttribute("width"), "50%");
  EXPECT_TRUE(tag->HasAttribute("class"));  // empty attributes kept
  EXPECT_EQ(tag->GetTagCode(), TAG_TD);
  EXPECT_EQ(TpsHtmlTag::CreateFromText(nullptr, "<blink>")->GetTagCode(), TAG_UNKNOWN);
}

TEST(HtmlTag, CachedIdsFromTheSheet) {
  TpsStyleSheet sheet;
  htmldoc::testing::LoadCss(sheet, "p { color: red } .note { float: left } .x { color: blue }");
  Counted counted = CountingEvents(sheet);
  auto tag = TpsHtmlTag::CreateFromText(counted.events, "<p class=\"note\" style=\"color:green\">");
  EXPECT_EQ(tag->GetTagStyleId(), sheet.IndexOfStyle("p"));
  EXPECT_EQ(tag->GetTagStyleId(), sheet.IndexOfStyle("p"));
  EXPECT_EQ(tag->GetClassStyleId(), sheet.IndexOfStyle(".note"));
  EXPECT_EQ(counted.selectorAsks, 2);  // each asked once
  const Integer inlineId = tag->GetStyleAttributeId();
  EXPECT_EQ(sheet.GetStyle(inlineId)->Name(), "internal-" + std::to_string(inlineId));
  EXPECT_EQ(tag->GetStyleAttributeId(), inlineId);
  EXPECT_EQ(counted.styleAsks, 1);

  // Two tags with the same inline text share one internal rule.
  auto other = TpsHtmlTag::CreateFromText(counted.events, "<span style=\"color: green\">");
  EXPECT_EQ(other->GetStyleAttributeId(), inlineId);

  // Renaming resets the code and the tag-name id only.
  tag->SetName("div");
  EXPECT_EQ(tag->CachedTagCode(), TAG_UNKNOWN);
  EXPECT_EQ(tag->CachedTagStyleId(), psStyleIdNotAsked);
  EXPECT_EQ(tag->CachedClassStyleId(), sheet.IndexOfStyle(".note"));
  EXPECT_EQ(tag->GetTagCode(), TAG_DIV);

  // Through the markup tag's own operations (mended rows).
  tag->SetAttribute("class", "x");
  EXPECT_EQ(tag->CachedClassStyleId(), psStyleIdNotAsked);
  EXPECT_EQ(tag->GetClassStyleId(), sheet.IndexOfStyle(".x"));
  tag->RemoveAttribute("class");  // mended: resets too
  EXPECT_EQ(tag->CachedClassStyleId(), psStyleIdNotAsked);
  tag->SetAttribute("style", "color:red");  // mended
  EXPECT_EQ(tag->CachedStyleAttributeId(), psStyleIdNotAsked);
  EXPECT_NE(tag->GetStyleAttributeId(), inlineId);
  tag->RemoveAttribute("STYLE");  // mended
  EXPECT_EQ(tag->GetStyleAttributeId(), -1);

  // A tag without class asks for "." once; an empty style asks nothing.
  Counted fresh = CountingEvents(sheet);
  auto plain = TpsHtmlTag::CreateFromText(fresh.events, "<p style=\"\">");
  EXPECT_EQ(plain->GetClassStyleId(), -1);
  EXPECT_EQ(plain->GetClassStyleId(), -1);
  EXPECT_EQ(fresh.selectorAsks, 1);
  EXPECT_EQ(plain->GetStyleAttributeId(), -1);
  EXPECT_EQ(fresh.styleAsks, 0);

  // Without events nothing is asked: ids read -1.
  auto lonely = TpsHtmlTag::CreateFromText(nullptr, "<p class=\"note\" style=\"color:red\">");
  EXPECT_EQ(lonely->GetTagStyleId(), -1);
  EXPECT_EQ(lonely->GetClassStyleId(), -1);
  EXPECT_EQ(lonely->GetStyleAttributeId(), -1);
}

// The rules an element's selectors give it, weakest first as the engine
// weighs them: the name's, then by weight (names, classes, ids counted)
// and, among equal weights, the one the sheet holds later; the inline
// style's last. They follow a changed id, class or name.
TEST(HtmlTag, SelectorRulesInTheOrderOfTheirWeight) {
  TpsStyleSheet sheet;
  htmldoc::testing::LoadCss(sheet,
                            "#status { color: red } p#status { color: blue } #Alarm { color: green }"
                            " div#alarm { color: red } .note { color: blue } p.note { color: green }"
                            " .b { color: gray } .a { color: navy } .a.b { color: olive } P.A.B { color: teal }"
                            " .note#status { color: maroon } td.value { color: red } *.a { color: lime }"
                            " p .note { color: black } p.note:hover { color: black } p > .a { color: black } p { color: black }");
  Counted counted = CountingEvents(sheet);
  const auto id = [&](const char* aSelector) { return RuleId(sheet, aSelector); };
  const auto ids = [](std::initializer_list<Integer> aIds) {
    TpsElementRuleIds list;
    for (Integer i : aIds) list.push_back(i);
    return list;
  };

  auto tag = TpsHtmlTag::CreateFromText(counted.events, "<p class=\"note\" id=\"status\" style=\"color:gray\">");
  const Integer inlineId = tag->GetStyleAttributeId();
  EXPECT_EQ(CascadeStyleIds(*tag, &sheet),
            ids({id("p"), id(".note"), id("p.note"), id("#status"), id("p#status"), id(".note#status"), inlineId}));
  // Without the sheet the rules of several parts are not known.
  EXPECT_EQ(CascadeStyleIds(*tag, nullptr), ids({id("p"), id(".note"), id("#status"), inlineId}));

  struct Row {
    const char* what;
    const char* tag;
    std::vector<const char*> rules;  // after the name's own rule
  } rows[] = {
      {"an id matched without regard to case", "<p id=\"ALARM\">", {"#alarm"}},
      {"a named id rule for another element", "<div id=\"alarm\">", {"#alarm", "div#alarm"}},
      {"an id no rule names", "<p id=\"other\">", {}},
      {"two classes: each class's rule, the later one stronger, then both joined",
       "<p class=\"b a\">", {".b", ".a", "*.a", ".a.b", "P.A.B"}},
      {"the classes in another order and case", "<span class=\"  A\tb \">", {".b", ".a", "*.a", ".a.b"}},
      {"one class of two", "<p class=\"a other\">", {".a", "*.a"}},
      {"a class named twice counts once", "<p class=\"a a\">", {".a", "*.a"}},
      {"a compound for another element", "<th class=\"value\">", {}},
      {"a compound for this element", "<TD class=\"value\">", {"td.value"}},
      {"a descendant, a pseudo-class, a child selector never match", "<p class=\"note\">", {".note", "p.note"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto t = TpsHtmlTag::CreateFromText(counted.events, row.tag);
    TpsElementRuleIds expected;
    if (const Integer n = t->GetTagStyleId(); n != -1) expected.push_back(n);
    for (const char* rule : row.rules) expected.push_back(id(rule));
    EXPECT_EQ(CascadeStyleIds(*t, &sheet), expected);
  }

  // A class or id changed afterwards is followed.
  tag->SetAttribute("class", "a b");
  tag->RemoveAttribute("id");
  tag->RemoveAttribute("style");
  EXPECT_EQ(CascadeStyleIds(*tag, &sheet), ids({id("p"), id(".b"), id(".a"), id("*.a"), id(".a.b"), id("P.A.B")}));
  tag->SetName("div");
  EXPECT_EQ(CascadeStyleIds(*tag, &sheet), ids({id(".b"), id(".a"), id("*.a"), id(".a.b")}));

  // Several classes have no one class rule; ".a b" would be a descendant.
  auto two = TpsHtmlTag::CreateFromText(counted.events, "<p class=\"a b\">");
  EXPECT_EQ(two->GetClassStyleId(), -1);

  // An element without an id, with one class or none, and a sheet without
  // rules of several parts: its class's rule is asked once and kept.
  TpsStyleSheet plainSheet;
  htmldoc::testing::LoadCss(plainSheet, "p { color: red } .note { color: blue }");
  Counted fresh = CountingEvents(plainSheet);
  auto plain = TpsHtmlTag::CreateFromText(fresh.events, "<p class=\"note\">");
  for (int i = 0; i < 3; ++i) CascadeStyleIds(*plain, &plainSheet);
  EXPECT_EQ(CascadeStyleIds(*plain, &plainSheet),
            ids({plainSheet.IndexOfStyle("p"), plainSheet.IndexOfStyle(".note")}));
  EXPECT_EQ(fresh.selectorAsks, 2);
}

namespace {

// The elements around one as a test lists them, nearest first.
class ListedAncestors final : public TpsSelectorAncestors {
 public:
  explicit ListedAncestors(std::vector<TpsSelectorSubject> aList) : FList(std::move(aList)) {}
  mutable int Reads = 0;

 protected:
  void Read(std::vector<TpsSelectorSubject>& aList) const override {
    ++Reads;
    aList = FList;
  }

 private:
  std::vector<TpsSelectorSubject> FList;
};

// An element standing in the elements listed around it, and the rules it
// takes after its name's own, weakest first.
struct StandingRow {
  const char* what;
  const char* tag;
  std::vector<TpsSelectorSubject> around;
  std::vector<const char*> rules;
};

void ExpectRulesWhereTheyStand(TpsStyleSheet& aSheet, const Counted& aCounted, const std::vector<StandingRow>& aRows) {
  for (const StandingRow& row : aRows) {
    SCOPED_TRACE(row.what);
    auto t = TpsHtmlTag::CreateFromText(aCounted.events, row.tag);
    const ListedAncestors around(row.around);
    TpsElementRuleIds expected;
    if (const Integer n = t->GetTagStyleId(); n != -1) expected.push_back(n);
    for (const char* rule : row.rules) expected.push_back(RuleId(aSheet, rule));
    EXPECT_EQ(CascadeStyleIds(*t, &aSheet, &around), expected);
  }
}

}  // namespace

// Selectors that name the elements around one ("table.levels td", "#menu
// a", "ul > li") match an element standing in such elements, with the
// weight of all their parts and, among equal weights, the later rule
// stronger; a child selector only where the parent is the one named.
TEST(HtmlTag, SelectorsNamingTheElementsAroundAnElementMatchWhereItStands) {
  TpsStyleSheet sheet;
  htmldoc::testing::LoadCss(sheet,
                            "td { color: black } table.levels td { color: red } #menu a { color: blue }"
                            " div p { color: green } p.x { color: gray } div  >  p { color: olive }"
                            " body div.box > p.x { color: navy } ul > li > a { color: teal } ul li { color: lime }"
                            " ul > li a { color: aqua } ol>li { color: silver }"
                            " html td { color: maroon } div + p { color: black } div p:hover { color: black }"
                            " DIV.Box P { color: purple }");
  Counted counted = CountingEvents(sheet);
  ExpectRulesWhereTheyStand(sheet, counted, {
      {"a cell of the table of that class", "<td>", {{"tr", "", ""}, {"tbody", "", ""}, {"table", "wide levels", ""}, {"html", "", ""}},
       {"html td", "table.levels td"}},
      {"a cell of another table, no html around", "<td>", {{"tr", "", ""}, {"table", "other", ""}}, {}},
      {"a link somewhere inside the menu", "<a>", {{"span", "", ""}, {"p", "", ""}, {"div", "", "MENU"}},
       {"#menu a"}},
      {"a link beside the menu", "<a>", {{"p", "", "menu2"}}, {}},
      {"a paragraph straight in a div", "<p>", {{"div", "", ""}}, {"div p", "div > p"}},
      {"a paragraph deeper in a div", "<p>", {{"blockquote", "", ""}, {"div", "", ""}}, {"div p"}},
      {"the class's rule outweighs two names", "<p class=\"x\">", {{"div", "", ""}},
       {"div p", "div > p", "p.x"}},
      {"a longer chain outweighs the class", "<p class=\"x\">", {{"div", "box", ""}, {"body", "", ""}},
       {"div p", "div > p", "p.x", "DIV.Box P", "body div.box > p.x"}},
      {"the chain's outer part further up", "<p class=\"x\">", {{"div", "box", ""}, {"div", "", ""}, {"body", "", ""}},
       {"div p", "div > p", "p.x", "DIV.Box P", "body div.box > p.x"}},
      {"a child chain", "<a>", {{"li", "", ""}, {"ul", "", ""}}, {"ul > li > a", "ul > li a"}},
      {"the first fitting ancestor's parent does not fit: one further up is tried", "<a>",
       {{"li", "", ""}, {"ol", "", ""}, {"li", "", ""}, {"ul", "", ""}}, {"ul > li a"}},
      {"a child chain broken by an element between", "<a>", {{"span", "", ""}, {"li", "", ""}, {"ul", "", ""}},
       {"ul > li a"}},
      {"a child selector written without blanks", "<li>", {{"ol", "", ""}, {"ul", "", ""}}, {"ul li", "ol>li"}},
      {"nothing around", "<p>", {}, {}},
  });

  // An element no such rule ends in never has the elements around it read.
  auto span = TpsHtmlTag::CreateFromText(counted.events, "<span class=\"x\">");
  const ListedAncestors unread({{"div", "box", ""}});
  CascadeStyleIds(*span, &sheet, &unread);
  EXPECT_EQ(unread.Reads, 0);
  // They are read once for all the rules that ask.
  auto p = TpsHtmlTag::CreateFromText(counted.events, "<p class=\"x\">");
  const ListedAncestors once({{"div", "box", ""}});
  CascadeStyleIds(*p, &sheet, &once);
  EXPECT_EQ(once.Reads, 1);
}

// ":link" and ":any-link" match a link (an "a" or "area" with an "href")
// and weigh as a class; ":visited" and the pseudo-classes of pointer and
// focus match nothing, as in a page never visited and not hovered. A row
// written straight in a table stands in the row group a browser makes
// for it: "tbody > tr" matches it, "table > tr" does not. A chain whose
// parts are joined by blanks matches wherever its parts stand, and one
// with a child part tries each place of the part before it.
TEST(HtmlTag, LinksAndImpliedRowGroupsMatchAsABrowserReadsThem) {
  TpsStyleSheet sheet;
  htmldoc::testing::LoadCss(sheet,
                            "a:link { color: red } a:visited { color: blue } :any-link { color: green }"
                            " a:hover { color: black } a:link:hover { color: black } code.module a:link { color: teal }"
                            " table > tr { color: black } tbody > tr { color: lime } table > tbody > tr > td { color: aqua }"
                            " table > td { color: black } div > p span { color: navy } div p > span { color: olive }"
                            " A:LINK b { color: gray }");
  Counted counted = CountingEvents(sheet);
  ExpectRulesWhereTheyStand(sheet, counted, {
      {"a link", "<a href=\"x.htm\">", {{"p", "", ""}}, {":any-link", "a:link"}},
      {"an anchor without href is no link", "<a name=\"top\">", {{"p", "", ""}}, {}},
      {"an area with href is a link", "<area href=\"x.htm\">", {{"map", "", ""}}, {":any-link"}},
      {"a link in a module's code", "<a href=\"m.htm\">", {{"code", "module", ""}, {"p", "", ""}},
       {":any-link", "a:link", "code.module a:link"}},
      {"an element inside a link", "<b>", {{"a", "", "", true}, {"p", "", ""}}, {"A:LINK b"}},
      {"an element inside an anchor that is no link", "<b>", {{"a", "", "", false}}, {}},
      {"a row straight in a table", "<tr>", {{"table", "", ""}}, {"tbody > tr"}},
      {"a row in a written row group", "<tr>", {{"tbody", "", ""}, {"table", "", ""}}, {"tbody > tr"}},
      {"a cell of a row straight in a table", "<td>", {{"tr", "", ""}, {"table", "", ""}},
       {"table > tbody > tr > td"}},
      {"a row of a head", "<tr>", {{"thead", "", ""}, {"table", "", ""}}, {}},
      {"a span deeper in a div's paragraph", "<span>", {{"b", "", ""}, {"p", "", ""}, {"div", "", ""}},
       {"div > p span"}},
      {"the paragraph's child: both chains", "<span>", {{"p", "", ""}, {"div", "", ""}},
       {"div > p span", "div p > span"}},
      {"the nearest paragraph is no div's child, one further up is", "<span>",
       {{"p", "", ""}, {"blockquote", "", ""}, {"p", "", ""}, {"div", "", ""}}, {"div > p span", "div p > span"}},
      {"no paragraph is a div's child", "<span>", {{"p", "", ""}, {"blockquote", "", ""}, {"div", "", ""}},
       {"div p > span"}},
  });
}

TEST(HtmlTag, SettingStyleIdsWritesAttributes) {
  TpsStyleSheet sheet;
  htmldoc::testing::LoadCss(sheet, ".Note { float: left }");
  auto events = SheetEvents(sheet);
  auto tag = TpsHtmlTag::CreateFromText(events, "<img class=\"gone\" style=\"float:left\">");
  tag->SetClassStyleId(-1);
  EXPECT_EQ(tag->GetAttribute("class"), "gone");  // a class the sheet lacks survives
  tag->SetClassStyleId(sheet.IndexOfStyle(".note"));
  EXPECT_EQ(tag->GetAttribute("class"), "Note");  // the rule's own case
  tag->RemoveClass();
  EXPECT_FALSE(tag->HasAttribute("class"));
  tag->SetStyleAttributeId(-1);
  EXPECT_FALSE(tag->HasAttribute("style"));
  Integer id = -1;
  events->OnStyleAttributeToId(tag.get(), "color: red; float: right", id);
  tag->SetStyleAttributeId(id);
  EXPECT_EQ(tag->GetAttribute("style"), "color:red;float:right;");
  EXPECT_EQ(tag->GetStyleAttributeId(), id);

  auto copy = TpsHtmlTag::CreateCopy(*tag);
  EXPECT_EQ(copy->CachedStyleAttributeId(), id);
  EXPECT_EQ(copy->Events(), events);
  EXPECT_TRUE(copy->Equals(*tag));
}

TEST(HtmlTag, TypedAttributes) {
  struct Case {
    const char* text;
    Integer width;
    bool hasWidth;
  };
  const Case cases[] = {
      {"<td width=\"50%\">", -50, true}, {"<td width=\"%50\">", 0, false}, {"<td width=\"30\">", 30, true},
      {"<table width=\"100%\">", -100, true}, {"<img width=\"abc\">", 0, false}, {"<img width=\"12\">", 12, true},
      {"<img width=\"50%\">", 0, false}, {"<tr width=\"40\">", 0, false}, {"<td>", 0, false},
  };
  for (const auto& c : cases) {
    auto tag = TpsHtmlTag::CreateFromText(nullptr, c.text);
    EXPECT_EQ(tag->GetWidth(), c.width) << c.text;
    EXPECT_EQ(tag->HasWidth(), c.hasWidth) << c.text;
  }
  auto td = TpsHtmlTag::CreateFromText(nullptr, "<td>");
  td->SetWidth(-30);
  EXPECT_EQ(td->GetAttribute("width"), "30%");
  td->SetHeight(7);
  EXPECT_EQ(td->GetHeight(), 7);
  auto img = TpsHtmlTag::CreateFromText(nullptr, "<img>");
  img->SetWidth(-30);
  EXPECT_EQ(img->GetAttribute("width"), "-30");

  struct AlignCase {
    const char* text;
    Byte align;
  };
  const AlignCase aligns[] = {{"<img align=\"Left\">", 0}, {"<img align=\"RIGHT\">", 1}, {"<img align=\"Middle\">", 2},
                              {"<img align=\"center\">", 2}, {"<img align=\"top\">", 3}, {"<img align=\"bottom\">", 4},
                              {"<img>", 2}};
  for (const auto& c : aligns) EXPECT_EQ(TpsHtmlTag::CreateFromText(nullptr, c.text)->GetAlign(), c.align) << c.text;
  img->SetAlign(5);
  EXPECT_FALSE(img->HasAttribute("align"));
  img->SetAlign(3);
  EXPECT_EQ(img->GetAttribute("align"), "top");
  img->SetAlign(9);
  EXPECT_EQ(img->GetAttribute("align"), "top");
  img->SetAlign(5);
  EXPECT_FALSE(img->HasAttribute("align"));

  auto table = TpsHtmlTag::CreateFromText(nullptr, "<table cellspacing=\"2\" cellpadding=\"x\">");
  EXPECT_EQ(table->GetCellSpacing(), 2);
  EXPECT_EQ(table->GetCellPadding(), -1);
  table->SetCellPadding(4);
  EXPECT_EQ(table->GetCellPadding(), 4);
}

// A copy's custom texts and text event are its own: changing or emptying
// them on one side leaves the other as it was.
TEST(HtmlTag, ACopyKeepsItsOwnCustomTextsAndTextEvent) {
  std::unique_ptr<TpsHtmlTag> open, close;
  CreateCustomTagPair("<x-y a=\"1\">", nullptr, open, close);
  open->CustomContent = "inside";
  const AnsiString plain = open->GetText();
  open->OnGetText = [](TObjectPtr, AnsiString& text) { text += "!"; };
  auto copy = TpsHtmlTag::CreateCopy(*open);
  EXPECT_TRUE(copy->SameAs(*open));
  EXPECT_EQ(copy->GetText(), plain + "!");

  copy->CustomSource = "<x-z>";
  copy->CustomContent = "";
  copy->OnGetText = nullptr;
  EXPECT_FALSE(copy->SameAs(*open));
  EXPECT_EQ(open->CustomSource, "<x-y a=\"1\">");
  EXPECT_EQ(open->CustomContent, "inside");
  EXPECT_EQ(open->GetText(), plain + "!");
  EXPECT_TRUE(copy->CustomContent.empty());
  EXPECT_EQ(copy->GetText(), plain);

  open->CustomSource = AnsiString();
  EXPECT_EQ(open->CustomSource, "");
  EXPECT_EQ(copy->CustomSource, "<x-z>");
  EXPECT_EQ(close->CustomSource, "<x-y a=\"1\">");
}

TEST(HtmlTag, PairsAndImageAlignment) {
  std::unique_ptr<TpsHtmlTag> open, close;
  CreateTagPair(nullptr, "<span class=\"a\" style=\"color:red\">", open, close);
  EXPECT_EQ(open->GetText(), "<span class=\"a\" style=\"color:red\">");
  EXPECT_EQ(close->GetText(), "</span>");
  CreateCustomTagPair("<x-y a=\"1\">", nullptr, open, close);
  EXPECT_EQ(open->GetTagCode(), TAG_CUST);
  EXPECT_EQ(close->GetTagType(), ttClosing);
  EXPECT_EQ(close->CustomSource, "<x-y a=\"1\">");
  EXPECT_TRUE(IsFloatingAlignment(0));
  EXPECT_TRUE(IsFloatingAlignment(1));
  EXPECT_FALSE(IsFloatingAlignment(2));

  TpsStyleSheet sheet;
  htmldoc::testing::LoadCss(sheet, ".left { float: left } .right { float: right } .pic { color: red }"
                                   " img.pic.wide { float: right } .stay { float: none }");
  auto events = SheetEvents(sheet);
  const TpsStyleIdEvent toId = events->OnStyleAttributeToId;
  struct Case {
    const char* tag;
    Byte align;
    const char* text;
    Byte read;
  };
  const Case cases[] = {
      {"<img class=\"left\">", 1, "<img class=\"left\" style=\"float:right;\">", 1},
      {"<img>", 1, "<img align=\"right\">", 1},
      {"<img class=\"right\" style=\"float:right;color:red\">", 1, "<img class=\"right\" style=\"color:red;\">", 1},
      {"<img style=\"float:left\">", 1, "<img style=\"float:right;\">", 1},
      {"<img style=\"float:left\" align=\"left\">", 3, "<img align=\"top\">", 3},
      {"<img align=\"left\">", 5, "<img>", 2},
      // Every class of several counts, and a rule of several parts.
      {"<img class=\"pic right\">", 0, "<img class=\"pic right\" style=\"float:left;\">", 0},
      {"<img class=\"pic right\">", 1, "<img class=\"pic right\">", 1},
      {"<img class=\"right left\">", 1, "<img class=\"right left\">", 1},
      {"<img class=\"left pic wide\">", 0, "<img class=\"left pic wide\" style=\"float:left;\">", 0},
      // "float: none" of the stronger rule: the "align" attribute decides.
      {"<img class=\"left stay\" align=\"right\">", 1, "<img class=\"left stay\" align=\"right\">", 1},
  };
  for (const auto& c : cases) {
    auto tag = TpsHtmlTag::CreateFromText(events, c.tag);
    SetTagAlignment(*tag, c.align, sheet, toId);
    EXPECT_EQ(tag->GetText(), c.text) << c.tag;
    EXPECT_EQ(GetTagAlignment(*tag, sheet), c.read) << c.tag;
  }
  auto tag = TpsHtmlTag::CreateFromText(events, "<img style=\"color:red\">");
  SetInlineFloat(*tag, 3, sheet, toId);  // no float: nothing happens
  EXPECT_EQ(tag->GetAttribute("style"), "color:red");
  SetInlineFloat(*tag, 2, sheet, toId);
  EXPECT_EQ(tag->GetAttribute("style"), "color:red;float:none;");
}

// A selector written again after other rules: each of its declarations
// weighs at the place it was written, as the engine weighs it, and the
// sheet is written back as it was read. "*" styles every element, more
// weakly than any other rule.
TEST(HtmlTag, EachDeclarationWeighsAtThePlaceItWasWritten) {
  struct Row {
    const char* what;
    const char* css;
    const char* tag;
    TColor colour;  // 0xRRGGBB
    const char* written;
  } rows[] = {
      {"the later rule of a class outweighs a class between",
       ".a { color: #cc0000 } .b { color: #0000cc } .a { color: #00aa00 }", "<p class=\"a b\">", 0x00aa00,
       ".a { color:#cc0000; }\r\n.b { color:#0000cc; }\r\n.a { color:#00aa00; }"},
      {"only what the later rule sets",
       ".b { color: #0000cc } .a { color: #cc0000 } .b { font-weight: bold }", "<p class=\"a b\">", 0xcc0000,
       ".b { color:#0000cc; }\r\n.a { color:#cc0000; }\r\n.b { font-weight:bold; }"},
      {"rules of several parts", "p.a { color: #cc0000 } p.b { color: #0000cc } p.a { color: #00aa00 }",
       "<p class=\"b a\">", 0x00aa00, "p.a { color:#cc0000; }\r\np.b { color:#0000cc; }\r\np.a { color:#00aa00; }"},
      {"an id's rule", "#n { color: #cc0000 } #n.x { color: #0000cc } #n { color: #00aa00 }", "<p id=\"n\" class=\"x\">",
       0x0000cc, "#n { color:#cc0000; }\r\n#n.x { color:#0000cc; }\r\n#n { color:#00aa00; }"},
      {"a rule written twice in a row stays two", ".a { color: #cc0000 } .a { color: #0000cc }", "<p class=\"a\">",
       0x0000cc, ".a { color:#cc0000; }\r\n.a { color:#0000cc; }"},
      {"a name's rule outweighed by a class wherever written",
       "p { color: #cc0000 } .a { color: #0000cc } p { color: #00aa00 }", "<p class=\"a\">", 0x0000cc,
       "p { color:#cc0000; }\r\n.a { color:#0000cc; }\r\np { color:#00aa00; }"},
      {"a name's later rule over its first",
       "p { color: #cc0000; font-weight: bold } .a { color: #0000cc } p { color: #00aa00 }", "<p>", 0x00aa00,
       "p { font-weight:bold;color:#cc0000; }\r\n.a { color:#0000cc; }\r\np { color:#00aa00; }"},
      {"a later rule of *", "* { color: #cc0000 } p { font-weight: bold } * { color: #00aa00 }", "<span>", 0x00aa00,
       "* { color:#cc0000; }\r\np { font-weight:bold; }\r\n* { color:#00aa00; }"},
      {"* alone", "* { color: #cc0000 }", "<span>", 0xcc0000, "* { color:#cc0000; }"},
      {"* under the name's rule", "p { color: #0000cc } * { color: #cc0000 }", "<p>", 0x0000cc,
       "p { color:#0000cc; }\r\n* { color:#cc0000; }"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TpsStyleSheet sheet;
    htmldoc::testing::LoadCss(sheet, row.css);
    const auto colourOf = [&](TpsStyleSheet& aSheet) {
      auto events = SheetEvents(aSheet);
      auto tag = TpsHtmlTag::CreateFromText(events, row.tag);
      const TpsElementRuleIds ids = CascadeStyleIds(*tag, &aSheet);
      TpsStyleContextTree tree(&aSheet);
      const TpsCSSAttributeList* cascade = tree.GetAttributes(std::vector<Integer>(ids.begin(), ids.end()));
      if (!cascade || !cascade->HasAttribute(CSS_COLOR)) return TColor(-1);
      // The sheet's colours are blue, green, red from the high byte down.
      const TColor bgr = cascade->GetColor(CSS_COLOR);
      return ((bgr & 0xff) << 16) | (bgr & 0xff00) | ((bgr >> 16) & 0xff);
    };
    EXPECT_EQ(colourOf(sheet), row.colour);
    EXPECT_EQ(sheet.GetAsString(), row.written);
    // The same text read again over the sheet, and the sheet's copy, change
    // nothing; the written text read again weighs the same.
    const Integer count = sheet.GetCount();
    htmldoc::testing::LoadCss(sheet, row.css);
    EXPECT_EQ(sheet.GetCount(), count);
    EXPECT_EQ(sheet.GetAsString(), row.written);
    EXPECT_EQ(colourOf(*sheet.Clone()), row.colour);
    TpsStyleSheet again;
    htmldoc::testing::LoadCss(again, sheet.GetAsString());
    EXPECT_EQ(colourOf(again), row.colour);
    EXPECT_EQ(again.GetAsString(), row.written);
  }
}
