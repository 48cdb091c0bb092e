// Our visual view beside a real browser, element by element: the same page
// laid out by our view and by Qt's web engine (browser_layout_oracle
// --boxes), each element of interest in the same box within a pixel. The
// view side uses the fake metrics of the Liberation Mono font the browser
// is given (12 pixels a character, 23 a line), or, where the page goes
// through the editor component as the program loads it, the positions
// across the page only, which no font moves.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include "../LayoutFixture.h"
#include "../RealFontPage.h"
#include "../../testkit/EngineBoxes.h"
#include "../../htmledit/editor/EditorFixture.h"
#include "htmledit/view/psTableNodes.h"
#include "ViewTables.h"

namespace {

using namespace htmlview;
using namespace htmlview::testing;

using Box = testkit::EngineBox;

std::filesystem::path ElementsFolder() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tolvane-browser-elements-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

// Every element of the body by its path ("BODY/P1/IMG0"), as the browser
// lays out the page written at aFile, aWidth pixels wide.
std::map<std::string, Box> BrowserBoxes(const std::filesystem::path& aFile, Integer aWidth) {
  return testkit::EngineBoxes(aFile.string(), aWidth);
}

// A view node's border box (its rectangle less its margins), in document
// coordinates.
Box BorderBox(TpsWindow* aNode) {
  const TpsRect r = aNode->GetAbsoluteRect();
  auto* node = dynamic_cast<TpsDocumentNode*>(aNode);
  const Integer ml = node ? node->MarginLeft : 0, mt = node ? node->MarginTop : 0;
  const Integer mr = node ? node->MarginRight : 0, mb = node ? node->MarginBottom : 0;
  return {double(r.Left + ml), double(r.Top + mt), double(r.Right - r.Left + 1 - ml - mr),
          double(r.Bottom - r.Top + 1 - mt - mb)};
}

// A rule line's rule, in document coordinates.
Box RuleBox(TpsTextNode* aLine) {
  const TpsRect& b = aLine->RuleBox();
  return {double(aLine->GetAbsoluteLeft() + b.Left), double(aLine->GetAbsoluteTop() + b.Top),
          double(b.Right - b.Left + 1), double(b.Bottom - b.Top + 1)};
}

void ExpectSameBox(const std::string& aPath, const Box& aOurs, const std::map<std::string, Box>& aBrowser,
                   bool aAcrossOnly = false) {
  SCOPED_TRACE(aPath);
  ASSERT_TRUE(aBrowser.count(aPath)) << "the browser has no " << aPath;
  const Box& theirs = aBrowser.at(aPath);
  EXPECT_NEAR(aOurs.Left, theirs.Left, 1);
  EXPECT_NEAR(aOurs.Width, theirs.Width, 1);
  if (aAcrossOnly) return;
  EXPECT_NEAR(aOurs.Top, theirs.Top, 1);
  EXPECT_NEAR(aOurs.Height, theirs.Height, 1);
}

constexpr Integer kMonoAdvance = 12;
const char kBrowserStyle[] =
    "html{overflow:hidden} body{margin:0;font:20px 'Liberation Mono';line-height:23px} p{margin:0;padding:0}";

void RequireMonoFont() {
  ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Liberation Mono")))
      << "the font Liberation Mono is missing: install Debian's fonts-liberation package (scripts/install-deps)";
}

// An inline element's box: from its first letter's item (its first two
// letters aFirst), as wide as its aLetters letters, as high as the line.
Box InlineBox(TpsTextNode* aLine, const char16_t* aFirst, Integer aLetters) {
  const TpsLineObjects& items = aLine->Items();
  for (Integer i = 0; i < items.Count(); ++i) {
    const TpsLineItem& item = items.GetItem(i);
    if (item.Kind == loText && item.Element && item.Element->Char == aFirst[0] && item.Element->Next &&
        item.Element->Next->Char == aFirst[1])
      return Box{double(aLine->GetAbsoluteLeft() + item.X), double(aLine->GetAbsoluteTop()),
                 double(aLetters * kMonoAdvance), double(aLine->Height)};
  }
  return Box{-1, -1, -1, -1};
}

// The box of the first word from aFrom on that starts with the two letters
// aFirst and is aLetters letters long; all -1 when no line holds it.
Box FirstWordBox(TpsWindow* aFrom, const char16_t* aFirst, Integer aLetters) {
  Box ours{-1, -1, -1, -1};
  for (TpsWindow* n = FollowingTextNode(aFrom); n && ours.Width < 0; n = FollowingTextNode(n))
    ours = InlineBox(static_cast<TpsTextNode*>(n), aFirst, aLetters);
  return ours;
}

struct WordBox {
  const char16_t* First;
  Integer Letters;
  const char* Path;
};

// Each word stands in the browser's box of the element holding it.
void ExpectWordsInTheBrowsersBoxes(TpsWindow* aFrom, const std::vector<WordBox>& aWords,
                                   const std::map<std::string, Box>& aBrowser) {
  for (const WordBox& w : aWords) {
    const Box ours = FirstWordBox(aFrom, w.First, w.Letters);
    ASSERT_GE(ours.Width, 0) << "no word " << w.Path;
    ExpectSameBox(w.Path, ours, aBrowser);
  }
}

// The x-height of the font the browser is given, at its 20 pixels, which
// a length in "ex" counts: the stand-in's letters, boxes as high as its
// ascent, tell nothing of it.
double MonoXHeight() {
  QFont font(QStringLiteral("Liberation Mono"));
  font.setPixelSize(20);
  return QFontMetricsF(font).xHeight();
}

// The page's body laid out by our view on the font's metrics, and by the
// browser with the same rules.
struct Side {
  Side(const std::string& aBody, const std::string& aCss, Integer aWidth = 480)
      : Page(aWidth, 2000, vcl::TFakeMetrics{kMonoAdvance, 18, 5, MonoXHeight()}) {
    RegisterTableNodeClasses();
    Page.Load("<html><body>" + aBody + "</body></html>", aCss);
    const std::filesystem::path file = ElementsFolder() / "page.html";
    std::ofstream(file) << "<html><head><style>" << kBrowserStyle << " " << aCss << "</style></head><body>" << aBody
                        << "</body></html>";
    Browser = BrowserBoxes(file, aWidth);
  }
  LayoutPage Page;
  std::map<std::string, Box> Browser;
};

}  // namespace

// Rules between paragraphs: each paragraph and each rule in the browser's
// box, the rules' margins and borders as the style gives them.
TEST(BrowserElements, RulesStandWhereABrowserDrawsThem) {
  RequireMonoFont();
  const std::string css =
      "hr { margin: 8px 0; border-style: inset; border-width: 1px } .thick { margin: 12px 30px 4px 10px; "
      "border-width: 3px 0 2px 0 }";
  Side side("<p>Above the rule</p><hr><p>Between the rules</p><hr class=\"thick\"><p>Below</p>", css);
  ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
  TpsBodyNode* body = side.Page.Body;
  ASSERT_EQ(body->ChildCount(), 5);
  const char* paths[] = {"BODY/P0", "BODY/HR0", "BODY/P1", "BODY/HR1", "BODY/P2"};
  for (Integer i = 0; i < 5; ++i) {
    auto* line = dynamic_cast<TpsTextNode*>(body->Child(i));
    ExpectSameBox(paths[i], line && line->IsRule() ? RuleBox(line) : BorderBox(body->Child(i)), side.Browser);
  }
}

// A pre between paragraphs: every line it writes is a line, its spaces
// stand as written and a line wider than the page does not wrap, as in a
// browser. The pre's box is its lines' (the browser's margins set to none,
// as the view gives a pre none); an inline element inside it starts where
// the browser starts it.
TEST(BrowserElements, APresLinesAndSpacesStandWhereABrowserShowsThem) {
  RequireMonoFont();
  const std::string css = "pre { margin: 0; font: inherit }";
  const std::string longLine(60, 'x');
  Side side("<p>Before</p><pre>\n  <b>Pump</b>    on\nValve  closed\n" + longLine + "\n   <i>end</i></pre><p>After</p>", css);
  ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
  TpsBodyNode* body = side.Page.Body;
  ASSERT_EQ(body->ChildCount(), 6) << "the pre is not four lines";
  std::vector<TpsTextNode*> lines;
  for (Integer i = 1; i <= 4; ++i) {
    auto* line = dynamic_cast<TpsTextNode*>(body->Child(i));
    ASSERT_NE(line, nullptr);
    lines.push_back(line);
  }
  Box pre = BorderBox(lines.front());
  pre.Height = lines.back()->GetAbsoluteRect().Bottom - lines.front()->GetAbsoluteRect().Top + 1;
  ExpectSameBox("BODY/P0", BorderBox(body->Child(0)), side.Browser);
  ExpectSameBox("BODY/PRE0", pre, side.Browser);
  ExpectSameBox("BODY/P1", BorderBox(body->Child(5)), side.Browser);
  ExpectSameBox("BODY/PRE0/B0", InlineBox(lines[0], u"Pu", 4), side.Browser);
  ExpectSameBox("BODY/PRE0/I0", InlineBox(lines[3], u"en", 3), side.Browser);
}

// A table after a paragraph whose picture floats left: beside the picture
// when it fits there, below it when it does not, as a browser places it.
TEST(BrowserElements, ATableAfterAFloatedPictureStandsWhereABrowserPutsIt) {
  RequireMonoFont();
  const std::filesystem::path folder = ElementsFolder();
  QImage picture(96, 57, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(QString::fromStdString((folder / "pic.png").string())));
  const std::string css = "img { margin: 0 }";
  const std::string floated = "<p><img src=\"pic.png\" align=\"left\" width=\"96\" height=\"57\">Pump</p>";
  const std::string table = "<table width=\"%\" cellspacing=\"2\" cellpadding=\"1\"><tr><td>a</td><td>b</td></tr></table>";
  const auto withWidth = [&](const char* aWidth) {
    std::string t = table;
    t.replace(t.find('%'), 1, aWidth);
    return t;
  };
  // One fits beside its picture; the other, nearly as wide as the page,
  // goes below it. Each page alone, so that no table's own height (which
  // differs from a browser's by the editor's borders) moves the other.
  for (const char* width : {"300", "460"}) {
    SCOPED_TRACE(std::string("table width ") + width);
    Side side(floated + withWidth(width) + "<p>After</p>", css);
    ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
    std::vector<TpsTableNode*> tables;
    for (TpsWindow* c : side.Page.Body->ChildList())
      if (auto* t = dynamic_cast<TpsTableNode*>(c)) tables.push_back(t);
    ASSERT_EQ(tables.size(), 1u);
    Box ours = BorderBox(tables[0]);
    ours.Height = side.Browser["BODY/TABLE0"].Height;
    ExpectSameBox("BODY/TABLE0", ours, side.Browser);
    ASSERT_EQ(side.Page.Body->FloatingWindows().size(), 1u);
    ExpectSameBox("BODY/P0/IMG0", BorderBox(side.Page.Body->FloatingWindows()[0]), side.Browser);
  }
}

// The sheet a page links to, beside the page's own style element, through
// the editor as the program loads a page: the blocks it moves across the
// page stand where the browser has them.
TEST(BrowserElements, TheLinkedSheetPlacesTheBlocksAsABrowserDoes) {
  const std::filesystem::path folder = ElementsFolder();
  std::ofstream(folder / "site.css") << "h2 { margin-left: 25px; margin-right: 40px }\n"
                                        ".box { margin-left: 40px; padding-left: 10px; border: 2px solid black }\n"
                                        ".wide { margin-left: 60px; margin-right: 30px }\n";
  const std::string page =
      "<html><head><link rel=\"stylesheet\" href=\"site.css\"><style>html { overflow: hidden } body { margin: 0; "
      "padding: 0 } p { margin: 0 }</style></head><body><h2>Levels</h2><p class=\"box\">Boxed words</p>"
      "<div class=\"wide\"><p>Inner words</p></div><p>Plain</p></body></html>";
  const std::filesystem::path file = folder / "linked.html";
  std::ofstream(file) << page;

  htmledittest::EditorOnForm f(480, 400);
  f.Editor->OnLoadExternalStylesheet = [&](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag& aLink) {
    f.Editor->LoadStyleSheetFromFile((folder / aLink.GetAttribute("href")).string(), false, htmldoc::soLinked);
  };
  f.Editor->LoadFromString(page, false, false);
  TpsWindow* body = f.Editor->RootWindow();
  ASSERT_NE(body, nullptr);
  std::vector<TpsWindow*> blocks;
  for (TpsWindow* c : body->ChildList())
    if (dynamic_cast<TpsBlockNode*>(c)) blocks.push_back(c);
  ASSERT_EQ(blocks.size(), 4u);
  ASSERT_GE(blocks[2]->ChildCount(), 1);
  const std::map<std::string, Box> browser = BrowserBoxes(file, body->Width);
  ASSERT_FALSE(browser.empty()) << "the browser reported nothing";
  ExpectSameBox("BODY/H20", BorderBox(blocks[0]), browser, true);
  ExpectSameBox("BODY/P0", BorderBox(blocks[1]), browser, true);
  ExpectSameBox("BODY/DIV0", BorderBox(blocks[2]), browser, true);
  ExpectSameBox("BODY/DIV0/P0", BorderBox(blocks[2]->Child(0)), browser, true);
  ExpectSameBox("BODY/P1", BorderBox(blocks[3]), browser, true);
}

// A picture floated left or right where a line's text already stands:
// beside that line when it fits in what the line leaves, below the line
// when it does not, as a browser places it; the line's words make room.
TEST(BrowserElements, AFloatMetAfterTextStandsBesideItsLineWhenItFits) {
  RequireMonoFont();
  const std::filesystem::path folder = ElementsFolder();
  QImage picture(50, 20, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(QString::fromStdString((folder / "pic.png").string())));
  const auto img = [](const char* aAlign) {
    return std::string("<img src=\"pic.png\" align=\"") + aAlign + "\" width=\"50\" height=\"20\">";
  };
  struct Case {
    const char* Name;
    std::string Body;
  } cases[] = {
      {"left, at the end of a paragraph", "<p><b>Pump</b> on " + img("left") + "</p><p>After</p>"},
      {"right, at the end of a paragraph", "<p><b>Pump</b> on " + img("right") + "</p><p>After</p>"},
      {"left, at the end of a paragraph's second line",
       "<p>" + std::string(33, 'x') + " <b>Pump</b> on " + img("left") + "</p><p>After</p>"},
      {"right, at the end of a paragraph's second line",
       "<p>" + std::string(33, 'x') + " <b>Pump</b> on " + img("right") + "</p><p>After</p>"},
      {"left, between two words", "<p><b>Pump</b> " + img("left") + "on</p><p>After</p>"},
      {"right, between two words", "<p><b>Pump</b> " + img("right") + "on</p><p>After</p>"},
      {"left, too wide for what the line leaves",
       "<p>" + std::string(28, 'x') + " <b>Pump</b> " + img("left") + "</p><p>After</p>"},
      {"right, too wide for what the line leaves",
       "<p>" + std::string(28, 'x') + " <b>Pump</b> " + img("right") + "</p><p>After</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Side side(c.Body, "img { margin: 0 }", 420);
    ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
    ASSERT_EQ(side.Page.Body->FloatingWindows().size(), 1u);
    ExpectSameBox("BODY/P0/IMG0", BorderBox(side.Page.Body->FloatingWindows()[0]), side.Browser);
    ExpectSameBox("BODY/P0", BorderBox(side.Page.Body->Child(0)), side.Browser);
    // The word on the picture's line, moved right of a left picture.
    TpsTextNode* wordLine = nullptr;
    for (TpsWindow* line : side.Page.Body->Child(0)->ChildList())
      if (auto* text = dynamic_cast<TpsTextNode*>(line); text && InlineBox(text, u"Pu", 4).Width > 0) wordLine = text;
    ASSERT_NE(wordLine, nullptr);
    ExpectSameBox("BODY/P0/B0", InlineBox(wordLine, u"Pu", 4), side.Browser);
  }
}

// A picture in a cell narrower than the picture: the column grows to hold
// it, the picture keeps its size, as a browser draws it.
TEST(BrowserElements, APictureInANarrowCellKeepsItsSize) {
  RequireMonoFont();
  const std::filesystem::path folder = ElementsFolder();
  QImage picture(96, 57, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(QString::fromStdString((folder / "pic.png").string())));
  struct Case {
    const char* Name;
    std::string Body;
  } cases[] = {
      {"a cell's width narrower than its picture",
       "<table cellspacing=\"2\" cellpadding=\"1\"><tr><td width=\"30\"><img src=\"pic.png\" width=\"96\" height=\"57\"></td><td>Flow</td></tr></table>"},
      {"a picture in a narrow table's cell with a width",
       "<table width=\"50\" cellspacing=\"2\" cellpadding=\"1\"><tr><td width=\"20\"><img src=\"pic.png\" width=\"96\" "
       "height=\"57\"></td><td width=\"20\">Flow</td></tr></table>"},
      {"a narrow table beside long words",
       "<table width=\"120\" cellspacing=\"2\" cellpadding=\"1\"><tr><td><img src=\"pic.png\" width=\"96\" height=\"57\"></td>"
       "<td>Pressure readings</td></tr></table>"},
      {"a picture and words in one narrow cell",
       "<table width=\"60\" cellspacing=\"2\" cellpadding=\"1\"><tr><td>Pump <img src=\"pic.png\" width=\"96\" height=\"57\"> on</td></tr></table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Side side(c.Body, "img { margin: 0 }");
    ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
    TpsImageNode* image = nullptr;
    std::function<void(TpsWindow*)> find = [&](TpsWindow* n) {
      if (auto* i = dynamic_cast<TpsImageNode*>(n)) image = i;
      for (TpsWindow* child : n->ChildList()) find(child);
    };
    find(side.Page.Body);
    ASSERT_NE(image, nullptr);
    const char* path = side.Browser.count("BODY/TABLE0/TBODY0/TR0/TD0/IMG0") ? "BODY/TABLE0/TBODY0/TR0/TD0/IMG0" : "";
    ASSERT_TRUE(*path) << "the browser has no picture in the cell";
    const Box theirs = side.Browser.at(path);
    const TpsRect ours = image->GetContentRect();
    EXPECT_EQ(ours.Right - ours.Left + 1, theirs.Width);
    EXPECT_EQ(ours.Bottom - ours.Top + 1, theirs.Height);
  }
}

// A pre's margins above its first line and below its last, one em of its
// font unless the sheet names others, as a browser draws them; its words
// stand below the top margin.
TEST(BrowserElements, APresMarginsStandWhereABrowserLeavesThem) {
  RequireMonoFont();
  struct Case {
    const char* Name;
    std::string Css;
  } cases[] = {
      {"the browser's own, one em", "body { font-size: 20px } pre { font: inherit }"},
      {"the sheet's", "pre { font: inherit; margin: 7px 0 3px 0 }"},
      {"none", "pre { font: inherit; margin: 0 }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Side side("<p>Before</p><pre>\n<b>Pump</b>  on\nValve</pre><p>After</p><pre><i>Tank</i></pre><p>End</p>", c.Css);
    ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
    TpsBodyNode* body = side.Page.Body;
    ASSERT_EQ(body->ChildCount(), 6);
    ExpectSameBox("BODY/P0", BorderBox(body->Child(0)), side.Browser);
    ExpectSameBox("BODY/P1", BorderBox(body->Child(3)), side.Browser);
    ExpectSameBox("BODY/P2", BorderBox(body->Child(5)), side.Browser);
    auto* pump = dynamic_cast<TpsTextNode*>(body->Child(1));
    auto* tank = dynamic_cast<TpsTextNode*>(body->Child(4));
    ASSERT_NE(pump, nullptr);
    ASSERT_NE(tank, nullptr);
    // Where the words start (the fake font's letters fill the line's
    // height); the line's own height holds the margins.
    const auto wordTopLeft = [](TpsTextNode* aLine, const char16_t* aFirst) {
      const TpsLineObjects& items = aLine->Items();
      for (Integer i = 0; i < items.Count(); ++i) {
        const TpsLineItem& item = items.GetItem(i);
        if (item.Kind == loText && item.Element && item.Element->Char == aFirst[0] && item.Element->Next &&
            item.Element->Next->Char == aFirst[1])
          return std::pair<double, double>(aLine->GetAbsoluteLeft() + item.X, aLine->GetAbsoluteTop() + item.Y);
      }
      return std::pair<double, double>(-1, -1);
    };
    for (const auto& [path, line, first] :
         {std::tuple{"BODY/PRE0/B0", pump, u"Pu"}, std::tuple{"BODY/PRE1/I0", tank, u"Ta"}}) {
      SCOPED_TRACE(path);
      ASSERT_TRUE(side.Browser.count(path));
      const auto [left, top] = wordTopLeft(line, first);
      EXPECT_NEAR(left, side.Browser.at(path).Left, 1);
      EXPECT_NEAR(top, side.Browser.at(path).Top, 1);
    }
  }
}

namespace {

// Our tables without the editor's virtual borders, whose one-pixel frames
// a browser does not draw.
class BorderlessTableHost : public FakeHost {
 public:
  const TpsVirtualBorders* VirtualBorders() override { return &Borders; }
  htmldoc::TpsDocumentMode DocumentMode() override { return Mode; }
  TpsVirtualBorders Borders;
  htmldoc::TpsDocumentMode Mode = htmldoc::dmQuirks;
};

// A page of tables laid out by our view, virtual borders off, on the mono
// font's metrics, aEditorCss read as the program's own sheet (beneath the
// page's rules); and by the browser, given aCss alone. In aMode: a page
// in no quirks mode begins with the doctype that says so.
struct PlainSide {
  PlainSide(const std::string& aBody, const std::string& aCss, const std::string& aEditorCss = "",
            Integer aWidth = 480, htmldoc::TpsDocumentMode aMode = htmldoc::dmQuirks)
      : Fake(aWidth, 2000, vcl::TFakeMetrics{kMonoAdvance, 18, 5}), Manager(&Host.Canvas) {
    RegisterTableNodeClasses();
    Host.Borders.Enabled = false;
    Host.Mode = aMode;
    Host.Options["ClientWidth"] = aWidth;
    Host.Options["ClientHeight"] = 2000;
    Host.Canvas.SetHandle(&Fake);
    Host.Canvas.SetViewRect({0, 0, aWidth - 1, 1999});
    if (!aEditorCss.empty())
      htmldoc::testing::LoadCss(Host.Sheet, aEditorCss, htmldoc::cssErrorAll, htmldoc::soApplication);
    if (!aCss.empty()) htmldoc::testing::LoadCss(Host.Sheet, aCss);
    auto chunk = ParsePage("<html><body>" + aBody + "</body></html>", Host.Events);
    auto root = NewWindow<TpsBodyNode>(&Host);
    Body = root.get();
    Manager.SetRootWindow(std::move(root));
    Body->LayoutChunk(*chunk);
    Rest = std::move(chunk);
    const std::filesystem::path file = ElementsFolder() / "plain.html";
    // A page without a DOCTYPE: the browser's tables take none of the
    // body's font unless told.
    std::ofstream(file) << (aMode == htmldoc::dmNoQuirks ? "<!DOCTYPE html>" : "") << "<html><head><style>"
                        << kBrowserStyle << " table { font: 20px 'Liberation Mono'; line-height: 23px } " << aCss
                        << "</style></head><body>" << aBody << "</body></html>";
    Browser = BrowserBoxes(file, aWidth);
  }
  ~PlainSide() { Manager.SetRootWindow(nullptr); }

  BorderlessTableHost Host;
  vcl::TFakeMetricsCanvas Fake;
  TpsWindowManager Manager;
  TpsBodyNode* Body = nullptr;
  std::unique_ptr<htmldoc::TpsDataChunk> Rest;
  std::map<std::string, Box> Browser;
};

// Lays the page out and has the browser lay it out in each document mode,
// a page in no quirks mode beginning with the doctype that says so, and
// runs aCheck on both sides.
void InBothModes(const std::string& aBody, const std::string& aCss, const std::string& aEditorCss,
                 const std::function<void(PlainSide&)>& aCheck) {
  for (const htmldoc::TpsDocumentMode mode : {htmldoc::dmQuirks, htmldoc::dmNoQuirks}) {
    SCOPED_TRACE(mode == htmldoc::dmQuirks ? "without a doctype" : "with a standards doctype");
    PlainSide side(aBody, aCss, aEditorCss, 480, mode);
    if (side.Browser.empty()) {
      ADD_FAILURE() << "the browser reported nothing";
      continue;
    }
    aCheck(side);
  }
}

// The cells of the first table under aNode, row by row.
void CollectCellRows(TpsWindow* aNode, std::vector<std::vector<TpsTableCellNode*>>& aRows) {
  for (TpsWindow* c : aNode->ChildList()) {
    if (dynamic_cast<TpsTableRowNode*>(c)) {
      aRows.emplace_back();
      for (TpsWindow* cell : c->ChildList())
        if (auto* tc = dynamic_cast<TpsTableCellNode*>(cell)) aRows.back().push_back(tc);
    } else if (!dynamic_cast<TpsTableCellNode*>(c)) {
      CollectCellRows(c, aRows);
    }
  }
}

// The box of the line item whose word starts with aFirst's two letters:
// its left, its line's top, aLetters letters wide, the line's height.
Box WordBox(TpsWindow* aNode, const char16_t* aFirst, Integer aLetters) {
  if (auto* line = dynamic_cast<TpsTextNode*>(aNode)) {
    const Box b = InlineBox(line, aFirst, aLetters);
    if (b.Width >= 0) return b;
  }
  for (TpsWindow* c : aNode->ChildList()) {
    const Box b = WordBox(c, aFirst, aLetters);
    if (b.Width >= 0) return b;
  }
  return Box{-1, -1, -1, -1};
}

// A word of the page by its first two letters, and the browser's path to
// the span that holds it.
struct PlacedWord {
  const char16_t* First;
  const char* Path;
};

// Each word (its first three letters) stands where the browser puts its
// span; across only where the view's own room (a table's guides) moves
// its rows down.
void ExpectWordsWhereTheBrowserPutsThem(const PlainSide& aSide, std::initializer_list<PlacedWord> aWords,
                                        bool aAcrossOnly = false) {
  for (const PlacedWord& w : aWords) {
    SCOPED_TRACE(w.Path);
    const Box ours = WordBox(aSide.Body, w.First, 3);
    ASSERT_GE(ours.Width, 0) << "no such word";
    ExpectSameBox(w.Path, ours, aSide.Browser, aAcrossOnly);
  }
}

// The view's tables, in the page's order, stand where the browser has the
// tables at aPaths; across only where the view's own room moves them down.
void ExpectTablesWhereTheBrowserPutsThem(const PlainSide& aSide, std::span<const char* const> aPaths,
                                         bool aAcrossOnly = false) {
  std::vector<TpsTableNode*> tables;
  CollectTables(aSide.Body, tables);
  ASSERT_EQ(tables.size(), aPaths.size());
  for (size_t i = 0; i < tables.size(); ++i) ExpectSameBox(aPaths[i], BorderBox(tables[i]), aSide.Browser, aAcrossOnly);
}

}  // namespace

// A first row whose cell joins columns: the columns take their widths
// from the rows below and every cell stands where a browser puts it (the
// view read one column where the joining cell stood, and the cells below
// it overlapped).
TEST(BrowserElements, AJoiningCellInTheFirstRowLeavesTheColumnsToTheRowsBelow) {
  RequireMonoFont();
  struct Case {
    const char* Name;
    std::string Table;
  } cases[] = {
      {"pixel widths below",
       "<table cellspacing=\"2\" cellpadding=\"1\"><tr><td colspan=\"2\">Levels</td><td width=\"100\">c</td></tr>"
       "<tr><td width=\"80\">a</td><td width=\"120\">b</td><td>d</td></tr></table>"},
      {"percentages below",
       "<table width=\"480\" cellspacing=\"2\" cellpadding=\"1\"><tr><td colspan=\"2\">Levels</td></tr>"
       "<tr><td width=\"25%\">a</td><td width=\"75%\">b</td></tr></table>"},
      {"no widths",
       "<table width=\"400\" cellspacing=\"2\" cellpadding=\"1\"><tr><td colspan=\"2\">Levels</td></tr>"
       "<tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>"},
      {"the joining cell last",
       "<table cellspacing=\"4\" cellpadding=\"1\"><tr><td width=\"60\">a</td><td colspan=\"2\">Levels</td></tr>"
       "<tr><td>b</td><td width=\"90\">c</td><td width=\"70\">d</td></tr></table>"},
      // A pixel column holds its width inside the cells' borders and
      // padding.
      {"framed cells",
       "<table border=\"1\" cellspacing=\"2\" cellpadding=\"1\"><tr><td colspan=\"2\">Levels</td>"
       "<td width=\"100\">c</td></tr><tr><td width=\"80\">a</td><td width=\"120\">b</td><td>d</td></tr></table>"},
      {"wide padding",
       "<table cellspacing=\"3\" cellpadding=\"5\"><tr><td width=\"70\">a</td><td width=\"50\">b</td></tr>"
       "<tr><td colspan=\"2\">Levels</td></tr></table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PlainSide side(c.Table, "");
    ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
    std::vector<std::vector<TpsTableCellNode*>> rows;
    CollectCellRows(side.Body, rows);
    ASSERT_GE(rows.size(), 2u);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t i = 0; i < rows[r].size(); ++i)
        ExpectSameBox("BODY/TABLE0/TBODY0/TR" + std::to_string(r) + "/TD" + std::to_string(i),
                      BorderBox(rows[r][i]), side.Browser);
  }
}

// Cells that reach down into the rows below: the cells of those rows
// stand right of them, every cell in the browser's column and row, and a
// reaching cell as tall as the rows it stands in; when its content needs
// more, the rows grow by the rest, each by its share.
TEST(BrowserElements, CellsStandPastACellReachingDownFromARowAbove) {
  RequireMonoFont();
  struct Case {
    const char* Name;
    std::string Table;
    // False where the view's columns differ from the browser's for another
    // reason: a row with more columns than the first divides itself.
    bool Across = true;
  } cases[] = {
      {"first column",
       "<table cellspacing=\"2\" cellpadding=\"1\"><tr><td width=\"60\" rowspan=\"2\">Tank</td><td width=\"100\">a</td>"
       "<td width=\"120\">b</td></tr><tr><td>c</td><td>d</td></tr><tr><td>e</td><td>f</td><td>g</td></tr></table>"},
      {"middle column",
       "<table cellspacing=\"3\" cellpadding=\"2\"><tr><td width=\"70\">a</td><td width=\"90\" rowspan=\"3\">Pump</td>"
       "<td width=\"110\">b</td></tr><tr><td>c</td><td>d</td></tr><tr><td>e</td><td>f</td></tr></table>"},
      {"last column",
       "<table cellspacing=\"2\" cellpadding=\"1\"><tr><td width=\"90\">a</td><td width=\"80\">b</td>"
       "<td width=\"70\" rowspan=\"2\">Valve</td></tr><tr><td>c</td><td>d</td></tr></table>"},
      {"joining rows and columns",
       "<table cellspacing=\"2\" cellpadding=\"1\"><tr><td colspan=\"2\" rowspan=\"2\">Levels</td>"
       "<td width=\"100\">a</td></tr><tr><td>b</td></tr><tr><td width=\"80\">c</td><td width=\"120\">d</td><td>e</td>"
       "</tr></table>"},
      {"past the last row",
       "<table cellspacing=\"2\" cellpadding=\"1\"><tr><td width=\"60\" rowspan=\"7\">Flow</td>"
       "<td width=\"150\">a</td></tr><tr><td>b</td></tr></table>"},
      {"0 reaches down to the last row",
       "<table cellspacing=\"2\" cellpadding=\"1\"><tr><td width=\"90\">a</td><td width=\"80\" rowspan=\"0\">Heat</td>"
       "<td width=\"100\">b</td></tr><tr><td>c</td><td>d</td></tr><tr><td>e</td><td>f</td></tr></table>"},
      {"framed",
       "<table border=\"1\" cellspacing=\"2\" cellpadding=\"1\"><tr><td width=\"80\" rowspan=\"2\">Load</td>"
       "<td width=\"100\">a</td><td width=\"100\">b</td></tr><tr><td>c</td><td>d</td></tr></table>"},
      {"taller than its rows",
       "<table cellspacing=\"2\" cellpadding=\"1\"><tr><td width=\"40\" rowspan=\"2\">a<br>b<br>c<br>d<br>e</td>"
       "<td width=\"40\">x<br>x</td>"
       "</tr><tr><td>y</td></tr><tr><td>z</td><td>w</td></tr></table>"},
      {"taller than three rows",
       "<table cellspacing=\"3\" cellpadding=\"2\"><tr><td width=\"40\">q</td><td width=\"40\" rowspan=\"3\">a<br>b<br>c<br>d<br>e<br>f<br>g"
       "</td></tr><tr><td>x<br>x</td></tr><tr><td>y</td></tr></table>"},
      {"a row of nothing but a reaching cell",
       "<table cellspacing=\"2\" cellpadding=\"1\"><tr><td rowspan=\"2\">a<br>b<br>c</td></tr>"
       "<tr><td>y</td></tr></table>", false},
      {"lower than its rows",
       "<table cellspacing=\"2\" cellpadding=\"1\"><tr><td width=\"40\" rowspan=\"2\">a</td><td width=\"40\">x<br>x</td></tr>"
       "<tr><td>y</td></tr></table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PlainSide side(c.Table, "");
    ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
    std::vector<std::vector<TpsTableCellNode*>> rows;
    CollectCellRows(side.Body, rows);
    ASSERT_GE(rows.size(), 2u);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t i = 0; i < rows[r].size(); ++i) {
        const std::string path = "BODY/TABLE0/TBODY0/TR" + std::to_string(r) + "/TD" + std::to_string(i);
        const Box ours = BorderBox(rows[r][i]);
        if (c.Across) {
          ExpectSameBox(path, ours, side.Browser);
        } else {
          ASSERT_TRUE(side.Browser.count(path));
          EXPECT_NEAR(ours.Top, side.Browser.at(path).Top, 1) << path;
          EXPECT_NEAR(ours.Height, side.Browser.at(path).Height, 1) << path;
        }
      }
  }
}

// A cell lower than its row: its content in the middle (a cell's own
// alignment when the page names none), at the top or the bottom as its
// "valign" or "vertical-align" says, the style over the attribute, a
// row's alignment for the cells that name none, as a browser stands it.
TEST(BrowserElements, ACellsContentStandsWhereItsVerticalAlignmentPutsIt) {
  RequireMonoFont();
  const std::string css = ".up { vertical-align: top } .down { vertical-align: bottom }";
  const std::string table =
      "<table width=\"470\" cellspacing=\"2\" cellpadding=\"1\"><tr><td>Tall<br>cell<br>of<br>four</td>"
      "<td><span>Mid</span></td><td valign=\"top\"><span>Top</span></td><td valign=\"bottom\"><span>Low</span></td>"
      "<td valign=\"bottom\" style=\"vertical-align: top\"><span>Sty</span></td></tr>"
      "<tr valign=\"bottom\"><td>Two<br>rows</td><td><span>Row</span></td><td valign=\"middle\"><span>Own</span></td>"
      "<td class=\"up\"><span>Cla</span></td><td class=\"down\" valign=\"top\"><span>Dcl</span></td></tr></table>";
  PlainSide side(table, css);
  ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
  struct Word {
    const char16_t* First;
    const char* Path;
  } const words[] = {
      {u"Mi", "BODY/TABLE0/TBODY0/TR0/TD1/SPAN0"}, {u"To", "BODY/TABLE0/TBODY0/TR0/TD2/SPAN0"},
      {u"Lo", "BODY/TABLE0/TBODY0/TR0/TD3/SPAN0"}, {u"St", "BODY/TABLE0/TBODY0/TR0/TD4/SPAN0"},
      {u"Ro", "BODY/TABLE0/TBODY0/TR1/TD1/SPAN0"}, {u"Ow", "BODY/TABLE0/TBODY0/TR1/TD2/SPAN0"},
      {u"Cl", "BODY/TABLE0/TBODY0/TR1/TD3/SPAN0"}, {u"Dc", "BODY/TABLE0/TBODY0/TR1/TD4/SPAN0"},
  };
  for (const Word& w : words) {
    SCOPED_TRACE(w.Path);
    const Box ours = WordBox(side.Body, w.First, 3);
    ASSERT_GE(ours.Width, 0) << "no such word";
    ASSERT_TRUE(side.Browser.count(w.Path));
    EXPECT_NEAR(ours.Top, side.Browser.at(w.Path).Top, 1);
  }
  // The rows and cells themselves stand where the browser's do.
  std::vector<std::vector<TpsTableCellNode*>> rows;
  CollectCellRows(side.Body, rows);
  ASSERT_EQ(rows.size(), 2u);
  for (size_t r = 0; r < rows.size(); ++r) {
    const Box cell = BorderBox(rows[r][0]);
    const std::string path = "BODY/TABLE0/TBODY0/TR" + std::to_string(r) + "/TD0";
    ASSERT_TRUE(side.Browser.count(path));
    EXPECT_NEAR(cell.Top, side.Browser.at(path).Top, 1) << path;
    EXPECT_NEAR(cell.Height, side.Browser.at(path).Height, 1) << path;
  }
}

// Lists inside list items: no space of the editor's list margins above or
// below them, as a browser gives them none (its default margins of a list
// are the program sheet's here), while the page's own margins hold.
TEST(BrowserElements, AListInsideAListItemStandsWithoutTheListsMargins) {
  RequireMonoFont();
  const std::string editorCss =
      "ul { margin-top: 20px; margin-bottom: 20px; margin-left: 40px } ol { margin-top: 20px; margin-bottom: 20px; "
      "margin-left: 40px } li { margin: 0 }";
  struct Case {
    const char* Name;
    std::string Css;
  } cases[] = {
      {"the browser's own", ""},
      {"the page's own", ".spaced { margin-top: 6px; margin-bottom: 9px }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string body =
        "<p><span>Before</span></p><ul><li><span>One</span><ul class=\"spaced\"><li><span>Two</span>"
        "<ol><li><span>Three</span></li></ol></li><li><span>Four</span></li></ul></li><li><span>Five</span>"
        "</li></ul><p><span>After</span></p>";
    PlainSide side(body, c.Css, editorCss);
      ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
    struct Word {
      const char16_t* First;
      Integer Letters;
      const char* Path;
    } const words[] = {
        {u"Be", 6, "BODY/P0/SPAN0"},
        {u"On", 3, "BODY/UL0/LI0/SPAN0"},
        {u"Tw", 3, "BODY/UL0/LI0/UL0/LI0/SPAN0"},
        {u"Th", 5, "BODY/UL0/LI0/UL0/LI0/OL0/LI0/SPAN0"},
        {u"Fo", 4, "BODY/UL0/LI0/UL0/LI1/SPAN0"},
        {u"Fi", 4, "BODY/UL0/LI1/SPAN0"},
        {u"Af", 5, "BODY/P1/SPAN0"},
    };
    for (const Word& w : words) {
      SCOPED_TRACE(w.Path);
      const Box ours = WordBox(side.Body, w.First, w.Letters);
      ASSERT_GE(ours.Width, 0) << "no such word";
      ExpectSameBox(w.Path, ours, side.Browser);
    }
  }
}

namespace {

using PartsByPath = std::map<std::string, TpsWindow*>;

void CollectTable(TpsTableNode* aTable, const std::string& aPath, PartsByPath& aParts);

// A row's cells by the browser's path ("TD0", "TH1", counted by name),
// and the tables inside them.
void CollectRow(TpsWindow* aRow, const std::string& aPath, PartsByPath& aParts) {
  std::map<std::string, Integer> seen;
  for (TpsWindow* c : aRow->ChildList()) {
    auto* cell = dynamic_cast<TpsTableCellNode*>(c);
    if (!cell) continue;
    const std::string name = dynamic_cast<TpsTableHeaderNode*>(cell) ? "TH" : "TD";
    const std::string path = aPath + "/" + name + std::to_string(seen[name]++);
    aParts[path] = cell;
    Integer tables = 0;
    for (TpsWindow* inner : cell->ChildList())
      if (auto* table = dynamic_cast<TpsTableNode*>(inner))
        CollectTable(table, path + "/TABLE" + std::to_string(tables++), aParts);
  }
}

// A table's captions and cells by the browser's path: a row group's rows
// under its name, rows straight in the table under the body group the
// browser makes for each run of them.
void CollectTable(TpsTableNode* aTable, const std::string& aPath, PartsByPath& aParts) {
  std::map<std::string, Integer> seen;
  std::string run;
  Integer runRows = 0;
  for (TpsWindow* part : aTable->ChildList()) {
    if (auto* caption = dynamic_cast<TpsTableCaptionNode*>(part)) {
      aParts[aPath + "/CAPTION" + std::to_string(seen["CAPTION"]++)] = caption;
    } else if (auto* group = dynamic_cast<TpsTableRowGroupNode*>(part)) {
      const std::string name = group->Part() == htmldoc::TpsTablePart::Head   ? "THEAD"
                               : group->Part() == htmldoc::TpsTablePart::Foot ? "TFOOT"
                                                                              : "TBODY";
      const std::string path = aPath + "/" + name + std::to_string(seen[name]++);
      Integer rows = 0;
      for (TpsWindow* row : group->ChildList())
        if (dynamic_cast<TpsTableRowNode*>(row)) CollectRow(row, path + "/TR" + std::to_string(rows++), aParts);
      run.clear();
    } else if (dynamic_cast<TpsTableRowNode*>(part)) {
      if (run.empty()) {
        run = aPath + "/TBODY" + std::to_string(seen["TBODY"]++);
        runRows = 0;
      }
      CollectRow(part, run + "/TR" + std::to_string(runRows++), aParts);
    }
  }
}

}  // namespace

// Row groups make no line of their own: every cell stands in the
// browser's box, the head group first and the foot group last wherever
// the page has them, an empty group taking no room, a number of rows or 0
// reaching no further than its group; a caption stands centred above the
// table's frame, as wide as the table.
TEST(BrowserElements, RowGroupsAndCaptionsStandWhereABrowserPutsThem) {
  RequireMonoFont();
  struct Case {
    const char* Name;
    std::string Table;
  } cases[] = {
      {"head, body and foot in the page's order",
       "<table cellspacing=\"2\" cellpadding=\"1\"><thead><tr><th width=\"100\">Head</th><th width=\"120\">Two</th>"
       "</tr></thead><tbody><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></tbody><tfoot><tr><td>f</td>"
       "<td>g</td></tr></tfoot></table>"},
      {"a foot before the body, a head after it",
       "<table border=\"1\" cellspacing=\"3\" cellpadding=\"1\"><tfoot><tr><td width=\"90\">Foot</td></tr></tfoot>"
       "<tbody><tr><td>a</td></tr><tr><td>b<br>c</td></tr></tbody><thead><tr><th>Head</th></tr></thead></table>"},
      {"empty groups and rows straight in the table",
       "<table cellspacing=\"4\" cellpadding=\"1\"><tbody></tbody><tr><td width=\"80\">a</td></tr><tbody></tbody>"
       "<tr><td>b</td></tr><tbody><tr><td>c</td></tr></tbody><tfoot></tfoot></table>"},
      {"reaching down no further than the group",
       "<table cellspacing=\"2\" cellpadding=\"1\"><tbody><tr><td width=\"60\">a</td><td width=\"80\" rowspan=\"0\">"
       "Heat</td><td width=\"60\">b</td></tr><tr><td>c</td><td>d</td></tr></tbody><tbody><tr><td>e</td><td>f</td>"
       "<td>g</td></tr><tr><td rowspan=\"5\">h<br>i<br>j</td><td>k</td><td>l</td></tr></tbody></table>"},
      {"a nested table with groups",
       "<table cellspacing=\"2\" cellpadding=\"1\"><thead><tr><th width=\"100\">Out</th><th width=\"200\">er</th>"
       "</tr></thead><tbody><tr><td>a</td><td><table width=\"100%\" cellspacing=\"2\" cellpadding=\"1\"><thead><tr>"
       "<th>in</th></tr></thead><tbody>"
       "<tr><td>x</td></tr></tbody></table></td></tr></tbody></table>"},
      {"a caption over a framed table",
       "<table border=\"1\" cellspacing=\"3\" cellpadding=\"1\" width=\"300\"><caption>Levels</caption><tr>"
       "<td>a</td><td>b</td></tr></table>"},
      {"a styled caption of two lines",
       "<table border=\"2\" cellspacing=\"2\" cellpadding=\"1\"><caption style=\"padding: 4px; text-align: left\">"
       "Levels<br>today</caption><thead><tr><th width=\"120\">a</th><th width=\"120\">b</th></tr></thead></table>"},
      {"header cells joining columns in the head, a cell reaching down in the body",
       "<table border=\"1\" cellspacing=\"2\" cellpadding=\"1\"><thead><tr><th colspan=\"2\">Both</th></tr><tr>"
       "<th width=\"90\">a</th><th width=\"110\">b</th></tr></thead><tbody><tr><td rowspan=\"2\">x<br>y<br>z</td>"
       "<td>c</td></tr><tr><td>d</td></tr></tbody></table>"},
      {"a cell of the head reaching down stops at the head's end",
       "<table cellspacing=\"2\" cellpadding=\"1\"><thead><tr><td width=\"80\" rowspan=\"3\">h</td>"
       "<td width=\"80\">i</td></tr></thead><tbody><tr><td>a</td><td>b</td></tr></tbody></table>"},
      {"an empty body between a head and a foot",
       "<table border=\"1\" cellspacing=\"2\" cellpadding=\"1\"><thead><tr><th width=\"100\">Head</th></tr>"
       "</thead><tbody></tbody><tfoot><tr><td>Foot</td></tr></tfoot></table>"},
      {"a nested table with a foot before its body, in a foot",
       "<table cellspacing=\"2\" cellpadding=\"1\"><tbody><tr><td width=\"100\">a</td></tr></tbody><tfoot><tr>"
       "<td><table width=\"100%\" border=\"1\" cellspacing=\"2\" cellpadding=\"1\"><tfoot><tr><td>f</td></tr>"
       "</tfoot><tbody><tr><td>b<br>c</td></tr></tbody></table></td></tr></tfoot></table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PlainSide side("<p>Above</p>" + c.Table + "<p>Below</p>", "");
    ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
    PartsByPath parts;
    Integer tables = 0;
    for (TpsWindow* child : side.Body->ChildList())
      if (auto* table = dynamic_cast<TpsTableNode*>(child))
        CollectTable(table, "BODY/TABLE" + std::to_string(tables++), parts);
    ASSERT_FALSE(parts.empty());
    for (const auto& [path, node] : parts) ExpectSameBox(path, BorderBox(node), side.Browser);
    ASSERT_EQ(side.Body->ChildCount(), 3);
    ExpectSameBox("BODY/P1", BorderBox(side.Body->Child(2)), side.Browser);
  }
}

// A paragraph's and a heading's "align" puts their words where a browser
// does: centred, to the right, justified (one line: at the left), in any
// case of letters; the page's rules win over it, its rule for the tag's
// name too, as a browser lets them.
TEST(BrowserElements, AParagraphsAndAHeadingsAlignPutTheirWordsWhereABrowserDoes) {
  RequireMonoFont();
  const std::string css =
      "h1, h2, h3, h4, h5, h6 { font: 20px 'Liberation Mono'; line-height: 23px; margin: 0 } "
      ".west { text-align: left } h5 { text-align: left }";
  const std::string body =
      "<h2 align=\"center\"><span>Mid</span> room</h2><h3 align=\"right\"><span>Rgt</span></h3>"
      "<p align=\"center\"><span>Cen</span></p><p align=\"RIGHT\"><span>Big</span></p>"
      "<h4 align=\"justify\"><span>Jus</span> one line</h4><p align=\"left\"><span>Lft</span></p>"
      "<p align=\"center\" style=\"text-align: right\"><span>Sty</span></p>"
      "<p align=\"right\" class=\"west\"><span>Cla</span></p><h5 align=\"center\"><span>Tag</span></h5>"
      "<h1 align=\"nowhere\"><span>Odd</span></h1>";
  PlainSide side(body, css);
  ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
  ExpectWordsWhereTheBrowserPutsThem(side, {
      {u"Mi", "BODY/H20/SPAN0"}, {u"Rg", "BODY/H30/SPAN0"}, {u"Ce", "BODY/P0/SPAN0"},
      {u"Bi", "BODY/P1/SPAN0"},  {u"Ju", "BODY/H40/SPAN0"}, {u"Lf", "BODY/P2/SPAN0"},
      {u"St", "BODY/P3/SPAN0"},  {u"Cl", "BODY/P4/SPAN0"},  {u"Ta", "BODY/H50/SPAN0"},
      {u"Od", "BODY/H10/SPAN0"},
  });
}

// A div's "align" puts its words where a browser does, and the blocks in
// the div take it as any text-align is passed on; the page's rules win
// over it: the div's own rule for the tag's name, a class, a style, and a
// rule of the block inside it.
TEST(BrowserElements, ADivsAlignPutsItsWordsAndItsBlocksWordsWhereABrowserDoes) {
  RequireMonoFont();
  const std::string css =
      "div, p { font: 20px 'Liberation Mono'; line-height: 23px; margin: 0 } "
      ".west { text-align: left } p.east { text-align: right } div.plain { text-align: left }";
  const std::string body =
      "<div align=\"center\"><span>Mid</span> room</div><div align=\"Right\"><span>Rgt</span></div>"
      "<div align=\"center\"><p><span>Inn</span> line</p><p class=\"east\"><span>Own</span></p></div>"
      "<div align=\"right\" class=\"west\"><span>Cla</span></div>"
      "<div align=\"center\" style=\"text-align: right\"><span>Sty</span></div>"
      "<div align=\"justify\"><span>Jus</span> one line</div><div align=\"middle\"><span>Odd</span></div>"
      "<div class=\"plain\" align=\"center\"><span>Pla</span></div>"
      "<div align=\"right\"><div align=\"center\"><span>Nes</span></div></div>";
  PlainSide side(body, css);
  ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
  ExpectWordsWhereTheBrowserPutsThem(side, {
      {u"Mi", "BODY/DIV0/SPAN0"},    {u"Rg", "BODY/DIV1/SPAN0"}, {u"In", "BODY/DIV2/P0/SPAN0"},
      {u"Ow", "BODY/DIV2/P1/SPAN0"}, {u"Cl", "BODY/DIV3/SPAN0"}, {u"St", "BODY/DIV4/SPAN0"},
      {u"Ju", "BODY/DIV5/SPAN0"},    {u"Od", "BODY/DIV6/SPAN0"}, {u"Pl", "BODY/DIV7/SPAN0"},
      {u"Ne", "BODY/DIV8/DIV0/SPAN0"},
  });
}

// A table in a centred block keeps the words of its cells at their start as
// a browser does for a page without a doctype (its own rules set a table's
// text-align back), whether the block is centred by its "align" or by a
// rule; a cell's own rule still aligns its words.
TEST(BrowserElements, ATablesCellsInACentredBlockKeepTheirWordsAtTheirStartAsABrowsersDo) {
  RequireMonoFont();
  const std::string css =
      "div, td { font: 20px 'Liberation Mono'; line-height: 23px; margin: 0 } "
      "td { padding: 0 } .mid { text-align: center } td.east { text-align: right }";
  const std::string body =
      "<div align=\"center\"><table width=\"100%\" border=\"1\" cellspacing=\"0\"><tr><td><span>Alf</span></td></tr></table></div>"
      "<div class=\"mid\"><table width=\"100%\" border=\"1\" cellspacing=\"0\"><tr><td><span>Bra</span></td>"
      "<td class=\"east\"><span>Cha</span></td></tr></table></div>";
  PlainSide side(body, css);
  ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
  ExpectWordsWhereTheBrowserPutsThem(side, {
      {u"Al", "BODY/DIV0/TABLE0/TBODY0/TR0/TD0/SPAN0"},
      {u"Br", "BODY/DIV1/TABLE0/TBODY0/TR0/TD0/SPAN0"},
      {u"Ch", "BODY/DIV1/TABLE0/TBODY0/TR0/TD1/SPAN0"},
  }, true);
}

// A block's "align" places a table narrower than its line as a browser
// does, centred or at the right with its margins, through blocks of no
// alignment of their own, and its cells' words stay at their start in
// either mode; a rule's text-align places no table, and reaches the cells
// in a page with a standards doctype alone. A table inside a cell stays
// at the cell's start: the table around it dropped the alignment.
TEST(BrowserElements, ATableInAnAlignedBlockStandsWhereABrowserPlacesIt) {
  RequireMonoFont();
  const std::string css =
      "div, td { font: 20px 'Liberation Mono'; line-height: 23px; margin: 0 } td { padding: 0 } "
      ".mid { text-align: center } .west { text-align: left } table.out { margin: 0 6px 0 30px }";
  const std::string body =
      "<div align=\"center\"><table width=\"200\" border=\"1\" cellspacing=\"0\"><tr><td><span>Alf</span></td></tr></table></div>"
      "<div align=\"right\"><table border=\"1\" cellspacing=\"0\"><tr><td width=\"150\"><span>Bra</span></td></tr></table></div>"
      "<div align=\"center\"><div><table width=\"50%\" border=\"1\" cellspacing=\"0\"><tr><td><span>Cha</span></td></tr></table></div></div>"
      "<div align=\"right\"><div class=\"west\"><table width=\"200\" border=\"1\" cellspacing=\"0\"><tr><td><span>Del</span></td></tr></table></div></div>"
      "<div class=\"mid\"><table width=\"200\" border=\"1\" cellspacing=\"0\"><tr><td><span>Ech</span></td></tr></table></div>"
      "<div align=\"center\"><table width=\"300\" border=\"1\" cellspacing=\"0\"><tr><td>"
      "<table width=\"100\" border=\"1\" cellspacing=\"0\"><tr><td><span>Fox</span></td></tr></table></td></tr></table></div>"
      "<div align=\"center\"><table class=\"out\" width=\"200\" border=\"1\" cellspacing=\"0\"><tr><td><span>Gol</span></td></tr></table></div>";
  const char* const tablePaths[] = {
      "BODY/DIV0/TABLE0", "BODY/DIV1/TABLE0", "BODY/DIV2/DIV0/TABLE0", "BODY/DIV3/DIV0/TABLE0", "BODY/DIV4/TABLE0",
      "BODY/DIV5/TABLE0", "BODY/DIV5/TABLE0/TBODY0/TR0/TD0/TABLE0", "BODY/DIV6/TABLE0",
  };
  InBothModes(body, css, "", [&](PlainSide& side) {
    ExpectTablesWhereTheBrowserPutsThem(side, tablePaths, true);
    ExpectWordsWhereTheBrowserPutsThem(side, {
        {u"Al", "BODY/DIV0/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Br", "BODY/DIV1/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Ch", "BODY/DIV2/DIV0/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"De", "BODY/DIV3/DIV0/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Ec", "BODY/DIV4/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Fo", "BODY/DIV5/TABLE0/TBODY0/TR0/TD0/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Go", "BODY/DIV6/TABLE0/TBODY0/TR0/TD0/SPAN0"},
    }, true);
  });
}

// Fault: a line of text made room for every row its glyphs' ink can reach
// (the font's ascent and descent rounded up, and farther for the marks of
// accented capitals), a row or two taller than a browser's line, which is
// the font's ascent, descent and line gap, each rounded. A paragraph of
// three lines in each Liberation face at sizes whose rounding differs
// stands as tall as the browser makes it.
TEST(BrowserElements, ALineOfTextIsAsTallAsABrowsersLine) {
  ASSERT_TRUE(LoadCarriedFonts()) << "the font files under " << kCarriedFonts;
  for (const char* face : {"Liberation Sans", "Liberation Serif", "Liberation Mono"})
    ASSERT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(face)))
        << "the font " << face << " is missing: install Debian's fonts-liberation package (scripts/install-deps)";
  const std::string body = "<p>Quietly jumping<br>\xC3\x85ngstr\xC3\xB6m gauges<br>pygmy quay</p>";
  for (const char* face : {"Liberation Sans", "Liberation Serif", "Liberation Mono"})
    for (int px : {10, 12, 13, 15, 16, 20, 25, 27, 46}) {
      SCOPED_TRACE(std::string(face) + " " + std::to_string(px) + " px");
      const std::string css = "body { margin: 0; } p { margin: 0; font-family: \"" + std::string(face) +
                              "\"; font-size: " + std::to_string(px) + "px; }";
      RealFontPage page(480, 600);
      page.Load("<html><body>" + body + "</body></html>", css);
      std::vector<TpsTextNode*> lines;
      for (TpsWindow* w = FollowingTextNode(page.Body); w; w = FollowingTextNode(w))
        lines.push_back(static_cast<TpsTextNode*>(w));
      ASSERT_EQ(lines.size(), 3u);
      const std::filesystem::path file = ElementsFolder() / "lines.html";
      std::ofstream(file) << "<html><head><meta charset=\"utf-8\"><style>html{overflow:hidden} " << css
                          << "</style></head><body>" << body << "</body></html>";
      const std::map<std::string, Box> browser = BrowserBoxes(file, 480);
      ASSERT_TRUE(browser.count("BODY/P0")) << "the browser laid out no paragraph";
      const Integer top = lines.front()->GetAbsoluteTop();
      const Integer height = lines.back()->GetAbsoluteTop() + lines.back()->Height - top;
      EXPECT_EQ(height, browser.at("BODY/P0").Height);
      EXPECT_EQ(top, browser.at("BODY/P0").Top);
      for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]->Height, lines[0]->Height) << "line " << i;
    }
}

// A table's own "align" as a browser reads it: "center" puts the table in
// the middle of its line (the page's own margin on one side keeps that
// side and puts the table against the other), "middle" places nothing,
// "left" and "right" put it at that side even in a centred block, a
// centred one stands in the middle even in a block put right; its cells'
// words stay at their start.
TEST(BrowserElements, ATablesOwnAlignPlacesItWhereABrowserDoes) {
  RequireMonoFont();
  const std::string css =
      "div, td { font: 20px 'Liberation Mono'; line-height: 23px; margin: 0 } td { padding: 0 } "
      ".west { margin-left: 30px } .east { margin-right: 30px } .both { margin: 0 10px 0 50px }";
  const auto table = [](const std::string& aAttributes, const char* aWord) {
    return "<table " + aAttributes + " border=\"1\" cellspacing=\"0\"><tr><td><span>" + aWord +
           "</span></td></tr></table>";
  };
  const std::string body =
      table("align=\"center\" width=\"200\"", "Alf") +
      "<table align=\"center\" border=\"1\" cellspacing=\"0\"><tr><td width=\"150\"><span>Bra</span></td></tr></table>" +
      table("align=\"CENTER\" width=\"50%\"", "Cha") + table("align=\"middle\" width=\"200\"", "Del") +
      table("align=\"center\" width=\"200\" class=\"west\"", "Ech") +
      table("align=\"center\" width=\"200\" class=\"east\"", "Fox") +
      table("align=\"center\" width=\"200\" class=\"both\"", "Gol") + "<div align=\"right\">" +
      table("align=\"center\" width=\"200\"", "Hot") + "</div>" + table("align=\"right\" width=\"200\"", "Ind") +
      "<div align=\"center\">" + table("align=\"left\" width=\"200\"", "Jul") + "</div>";
  const char* const tablePaths[] = {
      "BODY/TABLE0", "BODY/TABLE1", "BODY/TABLE2", "BODY/TABLE3", "BODY/TABLE4",
      "BODY/TABLE5", "BODY/TABLE6", "BODY/DIV0/TABLE0", "BODY/TABLE7", "BODY/DIV1/TABLE0",
  };
  InBothModes(body, css, "", [&](PlainSide& side) {
    ExpectTablesWhereTheBrowserPutsThem(side, tablePaths, true);
    ExpectWordsWhereTheBrowserPutsThem(side, {
        {u"Al", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0"},      {u"Br", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0"},
        {u"Ch", "BODY/TABLE2/TBODY0/TR0/TD0/SPAN0"},      {u"De", "BODY/TABLE3/TBODY0/TR0/TD0/SPAN0"},
        {u"Ec", "BODY/TABLE4/TBODY0/TR0/TD0/SPAN0"},      {u"Fo", "BODY/TABLE5/TBODY0/TR0/TD0/SPAN0"},
        {u"Go", "BODY/TABLE6/TBODY0/TR0/TD0/SPAN0"},      {u"Ho", "BODY/DIV0/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"In", "BODY/TABLE7/TBODY0/TR0/TD0/SPAN0"},      {u"Ju", "BODY/DIV1/TABLE0/TBODY0/TR0/TD0/SPAN0"},
    }, true);
  });
}

// A table in a cell aligned by its own "align" or its row's, in a center
// element and in a block inside one stands where a browser places it, and
// its cells' words at their start; the words of the cell, the center and
// a paragraph in it take the alignment. A header cell's own centring is a
// rule's: it places no table, and reaches the cells of a table inside in
// a page with a standards doctype alone, as does a justify from a div's
// "align"; the cell's style and a header cell's "align" win over it.
TEST(BrowserElements, ATableInAnAlignedCellOrCenterStandsWhereABrowserPlacesIt) {
  RequireMonoFont();
  const std::string css =
      "div, td, th { font: 20px 'Liberation Mono'; line-height: 23px; margin: 0 } td { padding: 0 }";
  // The program's own sheet centres a header cell, as a browser's own does.
  const std::string programCss = "th { padding: 1px; text-align: center }";
  const auto inner = [](const char* aWord) {
    return "<table width=\"100\" border=\"1\" cellspacing=\"0\"><tr><td><span>" + std::string(aWord) +
           "</span></td></tr></table>";
  };
  const auto outer = [&](const std::string& aRow, const std::string& aCell, const char* aInner, const char* aWord) {
    return "<table width=\"300\" border=\"1\" cellspacing=\"0\"><tr" + aRow + "><" + aCell + ">" + inner(aInner) +
           "<span>" + aWord + "</span></" + aCell.substr(0, 2) + "></tr></table>";
  };
  const std::string body =
      outer("", "td align=\"center\"", "Kil", "Kto") + outer("", "td align=\"MIDDLE\"", "Lim", "Lto") +
      outer("", "td align=\"right\"", "Mik", "Mto") + outer(" align=\"center\"", "td", "Nov", "Nto") +
      outer("", "th", "Osc", "Oto") + outer("", "th align=\"left\"", "Pap", "Pto") +
      outer("", "td align=\"center\" style=\"text-align: left\"", "Que", "Qto") +
      "<center><table width=\"200\" border=\"1\" cellspacing=\"0\"><tr><td><span>Rom</span></td></tr></table>"
      "<span>Rto</span></center>"
      "<center><div><table width=\"200\" border=\"1\" cellspacing=\"0\"><tr><td><span>Sie</span></td></tr></table>"
      "</div><p><span>Spe</span></p></center>"
      "<div align=\"justify\"><table width=\"200\" border=\"1\" cellspacing=\"0\"><tr><td><span>Tan</span> words "
      "<span>Tus</span> words words words words words</td></tr></table></div>";
  const char* const tablePaths[] = {
      "BODY/TABLE0", "BODY/TABLE0/TBODY0/TR0/TD0/TABLE0", "BODY/TABLE1", "BODY/TABLE1/TBODY0/TR0/TD0/TABLE0",
      "BODY/TABLE2", "BODY/TABLE2/TBODY0/TR0/TD0/TABLE0", "BODY/TABLE3", "BODY/TABLE3/TBODY0/TR0/TD0/TABLE0",
      "BODY/TABLE4", "BODY/TABLE4/TBODY0/TR0/TH0/TABLE0", "BODY/TABLE5", "BODY/TABLE5/TBODY0/TR0/TH0/TABLE0",
      "BODY/TABLE6", "BODY/TABLE6/TBODY0/TR0/TD0/TABLE0", "BODY/CENTER0/TABLE0", "BODY/CENTER1/DIV0/TABLE0",
      "BODY/DIV0/TABLE0",
  };
  InBothModes(body, css, programCss, [&](PlainSide& side) {
    ExpectTablesWhereTheBrowserPutsThem(side, tablePaths, true);
    ExpectWordsWhereTheBrowserPutsThem(side, {
        {u"Ki", "BODY/TABLE0/TBODY0/TR0/TD0/TABLE0/TBODY0/TR0/TD0/SPAN0"}, {u"Kt", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Li", "BODY/TABLE1/TBODY0/TR0/TD0/TABLE0/TBODY0/TR0/TD0/SPAN0"}, {u"Lt", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0"},
        {u"Mi", "BODY/TABLE2/TBODY0/TR0/TD0/TABLE0/TBODY0/TR0/TD0/SPAN0"}, {u"Mt", "BODY/TABLE2/TBODY0/TR0/TD0/SPAN0"},
        {u"No", "BODY/TABLE3/TBODY0/TR0/TD0/TABLE0/TBODY0/TR0/TD0/SPAN0"}, {u"Nt", "BODY/TABLE3/TBODY0/TR0/TD0/SPAN0"},
        {u"Os", "BODY/TABLE4/TBODY0/TR0/TH0/TABLE0/TBODY0/TR0/TD0/SPAN0"}, {u"Ot", "BODY/TABLE4/TBODY0/TR0/TH0/SPAN0"},
        {u"Pa", "BODY/TABLE5/TBODY0/TR0/TH0/TABLE0/TBODY0/TR0/TD0/SPAN0"}, {u"Pt", "BODY/TABLE5/TBODY0/TR0/TH0/SPAN0"},
        {u"Qu", "BODY/TABLE6/TBODY0/TR0/TD0/TABLE0/TBODY0/TR0/TD0/SPAN0"}, {u"Qt", "BODY/TABLE6/TBODY0/TR0/TD0/SPAN0"},
        {u"Ro", "BODY/CENTER0/TABLE0/TBODY0/TR0/TD0/SPAN0"},               {u"Rt", "BODY/CENTER0/SPAN0"},
        {u"Si", "BODY/CENTER1/DIV0/TABLE0/TBODY0/TR0/TD0/SPAN0"},          {u"Sp", "BODY/CENTER1/P0/SPAN0"},
        {u"Ta", "BODY/DIV0/TABLE0/TBODY0/TR0/TD0/SPAN0"},                  {u"Tu", "BODY/DIV0/TABLE0/TBODY0/TR0/TD0/SPAN1"},
    }, true);
  });
}

// A table put left or right by its own "align" floats as a browser floats
// it: it stands at that side where the flow reaches it, the words after
// it run beside it in the room it leaves and back to the full width below
// it, a second one on the other side narrows the lines from there too, and
// a table after them goes beside them when it fits.
TEST(BrowserElements, ATableFloatedByItsAlignHasTheWordsAfterItBesideIt) {
  RequireMonoFont();
  const std::string css = "td { font: 20px 'Liberation Mono'; line-height: 23px; padding: 0 }";
  const std::string body =
      "<p><span>Top</span> line</p>"
      "<table align=\"left\" width=\"150\" border=\"1\" cellspacing=\"0\"><tr><td><span>Alf</span><br>b<br>c<br>d"
      "</td></tr></table>"
      "<p><span>Bes</span> words words words words words words words words words words words <span>Mid</span> "
      "words words words words words words words words words words words words words <span>Und</span></p>"
      "<table align=\"RIGHT\" width=\"120\" border=\"1\" cellspacing=\"0\"><tr><td><span>Rig</span><br>r</td></tr>"
      "</table>"
      "<table align=\"left\" width=\"100\" border=\"1\" cellspacing=\"0\"><tr><td><span>Sec</span></td></tr></table>"
      "<p><span>Nar</span> words words words words words words words words words words words words words words "
      "words words words words <span>End</span></p>"
      "<table width=\"200\" border=\"1\" cellspacing=\"0\"><tr><td><span>Flo</span></td></tr></table>";
  const char* const tablePaths[] = {"BODY/TABLE0", "BODY/TABLE1", "BODY/TABLE2", "BODY/TABLE3"};
  InBothModes(body, css, "", [&](PlainSide& side) {
    ExpectTablesWhereTheBrowserPutsThem(side, tablePaths);
    ExpectWordsWhereTheBrowserPutsThem(side, {
        {u"To", "BODY/P0/SPAN0"},
        {u"Al", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Be", "BODY/P1/SPAN0"},
        {u"Mi", "BODY/P1/SPAN1"},
        {u"Un", "BODY/P1/SPAN2"},
        {u"Ri", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0"},
        {u"Se", "BODY/TABLE2/TBODY0/TR0/TD0/SPAN0"},
        {u"Na", "BODY/P2/SPAN0"},
        {u"En", "BODY/P2/SPAN1"},
        {u"Fl", "BODY/TABLE3/TBODY0/TR0/TD0/SPAN0"},
    });
  });
}

// A row group's "align" reaches its cells as a row's does: their words
// take it, a table inside is centred or put right, a row's or a cell's
// own "align" and the page's rule for the group win over it, and a group
// of the same table without one leaves its cells at their start.
TEST(BrowserElements, ARowGroupsAlignReachesItsCellsAsABrowsersDoes) {
  RequireMonoFont();
  const std::string css =
      "td { font: 20px 'Liberation Mono'; line-height: 23px; padding: 0 } tbody.west { text-align: left }";
  const auto inner = [](const char* aWord) {
    return "<table width=\"100\" border=\"1\" cellspacing=\"0\"><tr><td><span>" + std::string(aWord) +
           "</span></td></tr></table>";
  };
  const auto row = [&](const std::string& aRow, const std::string& aCell, const char* aInner, const char* aWord) {
    return "<tr" + aRow + "><td" + aCell + ">" + inner(aInner) + "<span>" + aWord + "</span></td></tr>";
  };
  const std::string body =
      "<table width=\"300\" border=\"1\" cellspacing=\"0\">"
      "<thead align=\"right\">" + row("", "", "Kil", "Kto") + "</thead>"
      "<tfoot align=\"MIDDLE\">" + row("", "", "Lim", "Lto") + "</tfoot>"
      "<tbody align=\"center\">" + row("", "", "Mik", "Mto") + row(" align=\"left\"", "", "Nov", "Nto") +
      row("", " align=\"right\"", "Osc", "Oto") + "</tbody>"
      "<tbody>" + row("", "", "Pap", "Pto") + "</tbody>"
      "<tbody align=\"right\" class=\"west\">" + row("", "", "Que", "Qto") + "</tbody></table>";
  InBothModes(body, css, "", [&](PlainSide& side) {
    const auto cell = [](const char* aGroup, int aRow) {
      return std::string("BODY/TABLE0/") + aGroup + "/TR" + std::to_string(aRow) + "/TD0";
    };
    struct Word {
      const char16_t* Inner;
      const char16_t* Own;
      std::string Cell;
    } const words[] = {
        {u"Ki", u"Kt", cell("THEAD0", 0)}, {u"Li", u"Lt", cell("TFOOT0", 0)}, {u"Mi", u"Mt", cell("TBODY0", 0)},
        {u"No", u"Nt", cell("TBODY0", 1)}, {u"Os", u"Ot", cell("TBODY0", 2)}, {u"Pa", u"Pt", cell("TBODY1", 0)},
        {u"Qu", u"Qt", cell("TBODY2", 0)},
    };
    for (const Word& w : words) {
      SCOPED_TRACE(w.Cell);
      const Box inner = WordBox(side.Body, w.Inner, 3), own = WordBox(side.Body, w.Own, 3);
      ASSERT_GE(inner.Width, 0);
      ASSERT_GE(own.Width, 0);
      ExpectSameBox(w.Cell + "/TABLE0/TBODY0/TR0/TD0/SPAN0", inner, side.Browser, true);
      ExpectSameBox(w.Cell + "/SPAN0", own, side.Browser, true);
    }
  });
}

// A table without a width of its own stands as wide as its cells' content
// needs, up to its room, as a browser sizes it: each column as wide as its
// widest line, a column given in pixels that wide, a cell joining columns
// widening them, a nested table as narrow as its own content; centred or
// floated by its "align" at that width, the words after a floated one
// beside it. One whose content does not fit takes its room.
TEST(BrowserElements, ATableWithoutAWidthIsAsWideAsItsContent) {
  RequireMonoFont();
  const std::string css = "td { font: 20px 'Liberation Mono'; line-height: 23px; padding: 0 }";
  const std::string body =
      "<table border=\"1\" cellspacing=\"0\"><tr><td><span>Alf</span> one</td></tr></table>"
      "<table border=\"1\"><tr><td><span>Bra</span></td><td><span>Cha</span> two words</td></tr>"
      "<tr><td>three words <span>Del</span></td><td>x</td></tr></table>"
      "<table border=\"1\" cellspacing=\"4\" cellpadding=\"3\"><tr><td width=\"100\"><span>Ech</span></td>"
      "<td><span>Fox</span></td></tr><tr><td colspan=\"2\">a long joining cell <span>Gol</span></td></tr></table>"
      "<table border=\"1\" cellspacing=\"0\"><tr><td><span>Hot</span><table border=\"1\" cellspacing=\"0\"><tr><td>"
      "<span>Ind</span> inner</td></tr></table></td><td><span>Jul</span></td></tr></table>"
      "<table align=\"center\" border=\"1\" cellspacing=\"0\"><tr><td><span>Kil</span> centred</td></tr></table>"
      "<div align=\"right\"><table border=\"1\" cellspacing=\"0\"><tr><td><span>Lim</span></td></tr></table></div>"
      "<table align=\"left\" border=\"1\" cellspacing=\"0\"><tr><td><span>Mik</span><br>floated</td></tr></table>"
      "<p><span>Nov</span> words beside the floated table and on below it to the full width of the page "
      "<span>Osc</span></p>"
      "<table border=\"1\" cellspacing=\"0\"><tr><td><span>Pap</span> words words words words words words words "
      "words words words words words words words words words words <span>Que</span></td></tr></table>";
  const char* const tablePaths[] = {
      "BODY/TABLE0", "BODY/TABLE1", "BODY/TABLE2", "BODY/TABLE3", "BODY/TABLE3/TBODY0/TR0/TD0/TABLE0",
      "BODY/TABLE4", "BODY/DIV0/TABLE0", "BODY/TABLE5", "BODY/TABLE6",
  };
  InBothModes(body, css, "", [&](PlainSide& side) {
    ExpectTablesWhereTheBrowserPutsThem(side, tablePaths);
    ExpectWordsWhereTheBrowserPutsThem(side, {
        {u"Al", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Br", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0"},
        {u"Ch", "BODY/TABLE1/TBODY0/TR0/TD1/SPAN0"},
        {u"De", "BODY/TABLE1/TBODY0/TR1/TD0/SPAN0"},
        {u"Ec", "BODY/TABLE2/TBODY0/TR0/TD0/SPAN0"},
        {u"Fo", "BODY/TABLE2/TBODY0/TR0/TD1/SPAN0"},
        {u"Go", "BODY/TABLE2/TBODY0/TR1/TD0/SPAN0"},
        {u"Ho", "BODY/TABLE3/TBODY0/TR0/TD0/SPAN0"},
        {u"In", "BODY/TABLE3/TBODY0/TR0/TD0/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Ju", "BODY/TABLE3/TBODY0/TR0/TD1/SPAN0"},
        {u"Ki", "BODY/TABLE4/TBODY0/TR0/TD0/SPAN0"},
        {u"Li", "BODY/DIV0/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Mi", "BODY/TABLE5/TBODY0/TR0/TD0/SPAN0"},
        {u"No", "BODY/P0/SPAN0"},
        {u"Os", "BODY/P0/SPAN1"},
        {u"Pa", "BODY/TABLE6/TBODY0/TR0/TD0/SPAN0"},
        {u"Qu", "BODY/TABLE6/TBODY0/TR0/TD0/SPAN1"},
    });
  });
}

// A block's "clear" clears the tables floated by their own "align" on the
// sides it names, as a browser clears them: it stands below the one on
// its side and beside one on the other.
TEST(BrowserElements, ABlocksClearClearsATableFloatedByItsAlign) {
  RequireMonoFont();
  const std::string css =
      "td { font: 20px 'Liberation Mono'; line-height: 23px; padding: 0 } div { margin: 0 } "
      ".left { clear: left } .right { clear: right } .both { clear: both }";
  const auto floated = [](const char* aSide, const char* aWidth, const char* aWord, const char* aLines) {
    return std::string("<table align=\"") + aSide + "\" width=\"" + aWidth +
           "\" border=\"1\" cellspacing=\"0\"><tr><td><span>" + aWord + "</span>" + aLines + "</td></tr></table>";
  };
  const std::string body = floated("left", "150", "Alf", "<br>b<br>c") +
                           "<div class=\"left\"><span>Bra</span> below</div>" +
                           floated("right", "120", "Cha", "<br>d<br>e<br>f") +
                           "<div class=\"left\"><span>Del</span> beside</div>"
                           "<div class=\"right\"><span>Ech</span> below</div>" +
                           floated("left", "100", "Fox", "<br>g") + floated("right", "100", "Gol", "<br>h<br>i") +
                           "<div class=\"both\"><span>Hot</span> below both</div>";
  InBothModes(body, css, "", [&](PlainSide& side) {
    ExpectWordsWhereTheBrowserPutsThem(side, {
        {u"Al", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Br", "BODY/DIV0/SPAN0"},
        {u"Ch", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0"},
        {u"De", "BODY/DIV1/SPAN0"},
        {u"Ec", "BODY/DIV2/SPAN0"},
        {u"Fo", "BODY/TABLE2/TBODY0/TR0/TD0/SPAN0"},
        {u"Go", "BODY/TABLE3/TBODY0/TR0/TD0/SPAN0"},
        {u"Ho", "BODY/DIV3/SPAN0"},
    });
  });
}

// A picture floated after a table floated by its own "align" stands clear
// of the table, as a browser places it: beside it on the same side, or
// at the other side of the lines beside it, below the line it is met on
// when it does not fit beside its words.
TEST(BrowserElements, APictureFloatedAfterAFloatedTableStandsClearOfIt) {
  RequireMonoFont();
  const std::filesystem::path folder = ElementsFolder();
  QImage picture(50, 20, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(QString::fromStdString((folder / "pic.png").string())));
  const auto img = [](const char* aAlign) {
    return std::string("<img src=\"pic.png\" align=\"") + aAlign + "\" width=\"50\" height=\"20\">";
  };
  const std::string table =
      "<table align=\"left\" width=\"150\" border=\"1\" cellspacing=\"0\"><tr><td><span>Alf</span><br>b<br>c<br>d"
      "<br>e</td></tr></table>";
  struct Case {
    const char* Name;
    std::string Body;
  } cases[] = {
      {"left, at the end of a paragraph", table + "<p><b>Pump</b> on " + img("left") + "</p><p>After</p>"},
      {"right, at the end of a paragraph", table + "<p><b>Pump</b> on " + img("right") + "</p><p>After</p>"},
      {"left, too wide for what the line leaves",
       table + "<p>" + std::string(16, 'x') + " <b>Pump</b> " + img("left") + "</p><p>After</p>"},
      {"right, too wide for what the line leaves",
       table + "<p>" + std::string(16, 'x') + " <b>Pump</b> " + img("right") + "</p><p>After</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Side side(c.Body, "img { margin: 0 } table, td { font: 20px 'Liberation Mono'; line-height: 23px; padding: 0 }",
              420);
    ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
    ASSERT_EQ(side.Page.Body->FloatingWindows().size(), 1u);
    ExpectSameBox("BODY/P0/IMG0", BorderBox(side.Page.Body->FloatingWindows()[0]), side.Browser);
    TpsTextNode* wordLine = nullptr;
    for (TpsWindow* line : side.Page.Body->Child(1)->ChildList())
      if (auto* text = dynamic_cast<TpsTextNode*>(line); text && InlineBox(text, u"Pu", 4).Width > 0) wordLine = text;
    ASSERT_NE(wordLine, nullptr);
    ExpectSameBox("BODY/P0/B0", InlineBox(wordLine, u"Pu", 4), side.Browser);
  }
}

// A table without a width of its own whose content does not fit its room
// takes the room and shares it among its columns by their content, as a
// browser does: each column at least as wide as its widest word, what is
// left going to the columns by how much more their lines would take; a
// column given in pixels keeps its width.
TEST(BrowserElements, ATableTooWideForItsRoomSharesItByContent) {
  RequireMonoFont();
  const std::string css = "td { font: 20px 'Liberation Mono'; line-height: 23px; padding: 0 }";
  const std::string body =
      "<table border=\"1\" cellspacing=\"0\"><tr><td><span>Alf</span> one</td><td><span>Bra</span> a cell of "
      "many more words than the room beside the first one holds on a line</td></tr></table>"
      "<table border=\"1\" cellspacing=\"2\" cellpadding=\"2\"><tr><td><span>Cha</span> some words here</td>"
      "<td width=\"60\"><span>Del</span></td><td><span>Ech</span> and a good many more words in this cell "
      "than in the first one</td></tr><tr><td>x</td><td>y</td><td><span>Fox</span></td></tr></table>"
      "<table border=\"1\" cellspacing=\"0\"><tr><td><span>Gol</span> longwordlongword</td><td><span>Hot</span>"
      " words words words words words words words words words words</td></tr></table>";
  const char* const tablePaths[] = {"BODY/TABLE0", "BODY/TABLE1", "BODY/TABLE2"};
  InBothModes(body, css, "", [&](PlainSide& side) {
    ExpectTablesWhereTheBrowserPutsThem(side, tablePaths);
    ExpectWordsWhereTheBrowserPutsThem(side, {
        {u"Al", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Br", "BODY/TABLE0/TBODY0/TR0/TD1/SPAN0"},
        {u"Ch", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0"},
        {u"De", "BODY/TABLE1/TBODY0/TR0/TD1/SPAN0"},
        {u"Ec", "BODY/TABLE1/TBODY0/TR0/TD2/SPAN0"},
        {u"Fo", "BODY/TABLE1/TBODY0/TR1/TD2/SPAN0"},
        {u"Go", "BODY/TABLE2/TBODY0/TR0/TD0/SPAN0"},
        {u"Ho", "BODY/TABLE2/TBODY0/TR0/TD1/SPAN0"},
    });
  });
}

// A table's caption counts in the width its content needs, as a browser
// sizes the table: a caption wider than the cells widens the table and
// its columns with it, up to the room.
TEST(BrowserElements, ACaptionCountsInTheWidthOfATableSizedByItsContent) {
  RequireMonoFont();
  const std::string css = "td, caption { font: 20px 'Liberation Mono'; line-height: 23px; padding: 0 }";
  const std::string body =
      "<table border=\"1\" cellspacing=\"0\"><caption><span>Alf</span> the caption</caption><tr><td><span>Bra"
      "</span></td><td><span>Cha</span></td></tr></table>"
      "<table border=\"1\" cellspacing=\"2\"><caption>Widecaptionword</caption><tr><td><span>Del</span></td>"
      "</tr></table>"
      "<table border=\"1\" cellspacing=\"0\"><caption><span>Ech</span> a caption of more words than a line of "
      "the page holds</caption><tr><td><span>Fox</span></td></tr></table>";
  const char* const tablePaths[] = {"BODY/TABLE0", "BODY/TABLE1", "BODY/TABLE2"};
  InBothModes(body, css, "", [&](PlainSide& side) {
    // The browser's box of a table holds its caption, the view's stands below it.
    ExpectTablesWhereTheBrowserPutsThem(side, tablePaths, true);
    ExpectWordsWhereTheBrowserPutsThem(side, {
        {u"Al", "BODY/TABLE0/CAPTION0/SPAN0"},
        {u"Br", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Ch", "BODY/TABLE0/TBODY0/TR0/TD1/SPAN0"},
        {u"De", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0"},
        {u"Ec", "BODY/TABLE2/CAPTION0/SPAN0"},
        {u"Fo", "BODY/TABLE2/TBODY0/TR0/TD0/SPAN0"},
    });
  });
}

// A table with a share of its room for its width, in the cell of a table
// sized by its content, counts with its own content there, as a browser
// sizes the outer table: the outer table stays as narrow as that, the
// inner one takes its share of the cell.
TEST(BrowserElements, ANestedTableWithAShareOfItsRoomLeavesTheOuterSizedByContent) {
  RequireMonoFont();
  const std::string css = "td { font: 20px 'Liberation Mono'; line-height: 23px; padding: 0 }";
  const std::string body =
      "<table border=\"1\" cellspacing=\"0\"><tr><td><span>Alf</span><table width=\"100%\" border=\"1\" "
      "cellspacing=\"0\"><tr><td><span>Bra</span> inner</td></tr></table></td><td><span>Cha</span></td></tr>"
      "</table>"
      "<table border=\"1\" cellspacing=\"0\"><tr><td><span>Del</span> outer words<table width=\"50%\" "
      "border=\"1\" cellspacing=\"0\"><tr><td><span>Ech</span></td><td>x</td></tr></table></td></tr></table>";
  const char* const tablePaths[] = {"BODY/TABLE0", "BODY/TABLE0/TBODY0/TR0/TD0/TABLE0", "BODY/TABLE1",
                                    "BODY/TABLE1/TBODY0/TR0/TD0/TABLE0"};
  InBothModes(body, css, "", [&](PlainSide& side) {
    ExpectTablesWhereTheBrowserPutsThem(side, tablePaths);
    ExpectWordsWhereTheBrowserPutsThem(side, {
        {u"Al", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Br", "BODY/TABLE0/TBODY0/TR0/TD0/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Ch", "BODY/TABLE0/TBODY0/TR0/TD1/SPAN0"},
        {u"De", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0"},
        {u"Ec", "BODY/TABLE1/TBODY0/TR0/TD0/TABLE0/TBODY0/TR0/TD0/SPAN0"},
    });
  });
}

// Rules whose selectors name the elements around one reach the view as
// they reach a browser: a cell of a table of that class, a paragraph
// somewhere inside an element of that id, a child selector only for a
// block straight inside, the html and body around every element, and a
// longer selector outweighing a shorter one.
TEST(BrowserElements, SelectorsNamingTheElementsAroundOnePlaceTheirWordsAsABrowserDoes) {
  RequireMonoFont();
  const std::string css =
      "div, p, td, blockquote { font: 20px 'Liberation Mono'; line-height: 23px; margin: 0 } "
      "td { padding: 0 } table.levels td { padding-left: 30px } #menu p { margin-left: 50px } "
      "html body div.box > p { text-align: right } div p.x { margin-left: 20px } p.x { margin-left: 70px } "
      "blockquote p { margin-left: 15px }";
  const std::string body =
      "<table class=\"levels\" border=\"1\" cellspacing=\"0\"><tr><td><span>Alf</span></td></tr></table>"
      "<table border=\"1\" cellspacing=\"0\"><tr><td><span>Bra</span></td></tr></table>"
      "<div id=\"menu\"><div><p><span>Cha</span></p></div></div>"
      "<div class=\"box\"><p><span>Del</span></p><blockquote><p><span>Ech</span></p></blockquote></div>"
      "<div><p class=\"x\"><span>Fox</span></p></div><p class=\"x\"><span>Gol</span></p>";
  const char* const tablePaths[] = {"BODY/TABLE0", "BODY/TABLE1"};
  InBothModes(body, css, "", [&](PlainSide& side) {
    ExpectTablesWhereTheBrowserPutsThem(side, tablePaths);
    ExpectWordsWhereTheBrowserPutsThem(side, {
        {u"Al", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Br", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0"},
        {u"Ch", "BODY/DIV0/DIV0/P0/SPAN0"},
        {u"De", "BODY/DIV1/P0/SPAN0"},
        {u"Ec", "BODY/DIV1/BLOCKQUOTE0/P0/SPAN0"},
        {u"Fo", "BODY/DIV2/P0/SPAN0"},
        {u"Go", "BODY/P0/SPAN0"},
    });
  });
}

// A rule after a table floated by its "align" stands where the browser
// draws it, beside the table or below it, and so do the words around it.
TEST(BrowserElements, ARuleAfterAFloatedTableStandsWhereABrowserDrawsIt) {
  RequireMonoFont();
  const auto table = [](const char* aAlign) {
    return std::string("<table align=\"") + aAlign +
           "\" width=\"150\" border=\"1\" cellspacing=\"0\"><tr><td><span>Alf</span><br>b<br>c<br>d</td></tr></table>";
  };
  struct Case {
    const char* Name;
    std::string Body;
  } cases[] = {
      {"left, after a paragraph", table("left") + "<p><span>Bra</span> words</p><hr><p><span>Cha</span> after</p>"},
      {"right, after a paragraph", table("right") + "<p><span>Bra</span> words</p><hr><p><span>Cha</span> after</p>"},
      {"left, right after the table", table("left") + "<hr><p><span>Bra</span> words</p><p><span>Cha</span> after</p>"},
      {"right, right after the table", table("right") + "<hr><p><span>Bra</span> words</p><p><span>Cha</span> after</p>"},
      {"left, two rules", table("left") + "<hr><hr><p><span>Bra</span> words</p><p><span>Cha</span> after</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Side side(c.Body, "hr { margin: 8px 0; border-style: inset; border-width: 1px } table, td { font: 20px 'Liberation Mono'; line-height: 23px; padding: 0 }");
    ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
    Integer rules = 0;
    for (TpsWindow* w = FollowingTextNode(side.Page.Body); w; w = FollowingTextNode(w)) {
      auto* line = static_cast<TpsTextNode*>(w);
      if (line->IsRule()) ExpectSameBox("BODY/HR" + std::to_string(rules++), RuleBox(line), side.Browser);
      if (InlineBox(line, u"Br", 3).Width > 0) ExpectSameBox("BODY/P0/SPAN0", InlineBox(line, u"Br", 3), side.Browser);
      if (InlineBox(line, u"Ch", 3).Width > 0) ExpectSameBox("BODY/P1/SPAN0", InlineBox(line, u"Ch", 3), side.Browser);
    }
    EXPECT_GT(rules, 0) << "no rule laid out";
  }
}

// A table whose widest words do not fit the width it is given, or the
// room it stands in, is as wide as those words make it, as a browser
// lays it out: each column as wide as its widest word.
TEST(BrowserElements, ATableWhoseWidestWordsDoNotFitIsAsWideAsTheyMakeIt) {
  RequireMonoFont();
  const std::string css = "td { font: 20px 'Liberation Mono'; line-height: 23px; padding: 0 }";
  const std::string body =
      "<table width=\"200\" border=\"1\" cellspacing=\"0\"><tr><td><span>Alf</span> longwordlongword</td>"
      "<td><span>Bra</span> anotherlongword</td></tr></table>"
      "<table border=\"1\" cellspacing=\"0\"><tr><td><span>Cha</span> averyveryverylongword</td>"
      "<td><span>Del</span> anotherveryverylongword</td><td><span>Ech</span> a few words</td></tr></table>"
      "<table width=\"100%\" border=\"1\" cellspacing=\"2\"><tr><td><span>Fox</span> wordwordwordwordword</td>"
      "<td><span>Gol</span> thirdlongwordinarow</td></tr></table>"
      "<div><div><table border=\"1\"><tr><td><span>Hot</span> averyveryverylongword</td>"
      "<td><span>Ind</span> anotherveryverylongword</td><td><span>Jul</span> a few words</td></tr></table></div></div>";
  const char* const tablePaths[] = {"BODY/TABLE0", "BODY/TABLE1", "BODY/TABLE2", "BODY/DIV0/DIV0/TABLE0"};
  InBothModes(body, css, "", [&](PlainSide& side) {
    ExpectTablesWhereTheBrowserPutsThem(side, tablePaths);
    ExpectWordsWhereTheBrowserPutsThem(side, {
        {u"Al", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Br", "BODY/TABLE0/TBODY0/TR0/TD1/SPAN0"},
        {u"Ch", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0"},
        {u"De", "BODY/TABLE1/TBODY0/TR0/TD1/SPAN0"},
        {u"Ec", "BODY/TABLE1/TBODY0/TR0/TD2/SPAN0"},
        {u"Fo", "BODY/TABLE2/TBODY0/TR0/TD0/SPAN0"},
        {u"Go", "BODY/TABLE2/TBODY0/TR0/TD1/SPAN0"},
        {u"Ho", "BODY/DIV0/DIV0/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"In", "BODY/DIV0/DIV0/TABLE0/TBODY0/TR0/TD1/SPAN0"},
        {u"Ju", "BODY/DIV0/DIV0/TABLE0/TBODY0/TR0/TD2/SPAN0"},
    });
  });
}

// A table given a width its columns' words fit in but not their whole
// lines: each column gets its widest word and a share of the rest by what
// its lines still lack, as a browser shares it; given more than its lines
// need, each column gets a share of the rest by what its lines need. A
// column of short words takes less than one of long lines (the view gave
// every column the same share).
TEST(BrowserElements, ATableGivenAWidthSharesItByWhatItsColumnsNeed) {
  RequireMonoFont();
  const std::string css = "td { font: 20px 'Liberation Mono'; line-height: 23px; padding: 0 }";
  const std::string body =
      "<table width=\"400\" border=\"1\" cellspacing=\"0\"><tr><td><span>Alf</span> ab cd</td>"
      "<td><span>Bra</span> a longer cell of words</td><td><span>Cha</span> x</td></tr></table>"
      "<table width=\"360\" border=\"1\" cellspacing=\"2\" cellpadding=\"2\"><tr><td><span>Del</span> a b c d e</td>"
      "<td><span>Ech</span> longish wording</td><td><span>Fox</span></td><td><span>Gol</span> two lines here"
      "</td></tr><tr><td>x</td><td>y</td><td>z</td><td><span>Hot</span></td></tr></table>"
      "<table width=\"80%\" border=\"1\" cellspacing=\"0\"><tr><td><span>Ind</span> one two three four</td>"
      "<td><span>Jul</span> five six seven eight nine ten</td></tr></table>"
      "<table width=\"460\" border=\"1\" cellspacing=\"0\"><tr><td><span>Kil</span> ab</td>"
      "<td><span>Lim</span> a few more words</td><td><span>Mik</span></td></tr></table>";
  const char* const tablePaths[] = {"BODY/TABLE0", "BODY/TABLE1", "BODY/TABLE2", "BODY/TABLE3"};
  InBothModes(body, css, "", [&](PlainSide& side) {
    ExpectTablesWhereTheBrowserPutsThem(side, tablePaths);
    ExpectWordsWhereTheBrowserPutsThem(side, {
        {u"Al", "BODY/TABLE0/TBODY0/TR0/TD0/SPAN0"},
        {u"Br", "BODY/TABLE0/TBODY0/TR0/TD1/SPAN0"},
        {u"Ch", "BODY/TABLE0/TBODY0/TR0/TD2/SPAN0"},
        {u"De", "BODY/TABLE1/TBODY0/TR0/TD0/SPAN0"},
        {u"Ec", "BODY/TABLE1/TBODY0/TR0/TD1/SPAN0"},
        {u"Fo", "BODY/TABLE1/TBODY0/TR0/TD2/SPAN0"},
        {u"Go", "BODY/TABLE1/TBODY0/TR0/TD3/SPAN0"},
        {u"Ho", "BODY/TABLE1/TBODY0/TR1/TD3/SPAN0"},
        {u"In", "BODY/TABLE2/TBODY0/TR0/TD0/SPAN0"},
        {u"Ju", "BODY/TABLE2/TBODY0/TR0/TD1/SPAN0"},
        {u"Ki", "BODY/TABLE3/TBODY0/TR0/TD0/SPAN0"},
        {u"Li", "BODY/TABLE3/TBODY0/TR0/TD1/SPAN0"},
        {u"Mi", "BODY/TABLE3/TBODY0/TR0/TD2/SPAN0"},
    });
    std::vector<std::vector<TpsTableCellNode*>> rows;
    CollectCellRows(side.Body, rows);
    ASSERT_FALSE(rows.empty());
    for (size_t i = 0; i < rows[0].size(); ++i)
      ExpectSameBox("BODY/TABLE0/TBODY0/TR0/TD" + std::to_string(i), BorderBox(rows[0][i]), side.Browser);
  });
}

// Pictures with no blank between them, or beside a word with none: on
// one line while they fit, the next on the next line when it does not,
// as a browser breaks before and after a picture. The page is as narrow
// as the line: the view gives a paragraph no width of its own.
TEST(BrowserElements, PicturesWithNoBlankBetweenThemShareALineWhileTheyFit) {
  RequireMonoFont();
  const std::filesystem::path folder = ElementsFolder();
  QImage picture(100, 40, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(QString::fromStdString((folder / "pic.png").string())));
  const std::string img = "<img src=\"pic.png\" width=\"100\" height=\"40\">";
  struct Case {
    const char* Name;
    std::string Body;
    Integer PageWidth;
    int Pictures;
    std::vector<PlacedWord> Words;
  } cases[] = {
      {"two that fit", "<p>" + img + img + "</p>", 250, 2, {}},
      {"two that fit exactly", "<p>" + img + img + "</p>", 200, 2, {}},
      {"two that do not fit", "<p>" + img + img + "</p>", 150, 2, {}},
      {"three, two of them fit", "<p>" + img + img + img + "</p>", 250, 3, {}},
      {"between words", "<p><span>ab</span>" + img + img + "<span>cd</span></p>", 300, 2,
       {{u"ab", "BODY/P0/SPAN0"}, {u"cd", "BODY/P0/SPAN1"}}},
      {"a word after that does not fit", "<p><span>ab</span>" + img + "<span>cd</span></p>", 130, 1,
       {{u"ab", "BODY/P0/SPAN0"}, {u"cd", "BODY/P0/SPAN1"}}},
      {"a picture after a word that does not fit", "<p><span>ab</span>" + img + "</p>", 110, 1,
       {{u"ab", "BODY/P0/SPAN0"}}},
      {"in links", "<p><a href=\"x\">" + img + "</a><a href=\"y\">" + img + "</a></p>", 150, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Side side(c.Body, "img { margin: 0; border: 0 }", c.PageWidth);
    ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
    std::vector<TpsImageNode*> images;
    std::function<void(TpsWindow*)> find = [&](TpsWindow* n) {
      if (auto* i = dynamic_cast<TpsImageNode*>(n)) images.push_back(i);
      for (TpsWindow* child : n->ChildList()) find(child);
    };
    find(side.Page.Body);
    ASSERT_EQ(images.size(), static_cast<size_t>(c.Pictures));
    const std::string parent = "BODY/P0/";
    for (int i = 0; i < c.Pictures; ++i) {
      const TpsRect r = images[static_cast<size_t>(i)]->GetContentRect();
      const std::string path = parent + (c.Body.find("<a ") != std::string::npos ? "A" + std::to_string(i) + "/IMG0"
                                                                                : "IMG" + std::to_string(i));
      ExpectSameBox(path,
                    Box{double(r.Left), double(r.Top), double(r.Right - r.Left + 1), double(r.Bottom - r.Top + 1)},
                    side.Browser);
    }
    for (const PlacedWord& w : c.Words) {
      SCOPED_TRACE(w.Path);
      const Box ours = FirstWordBox(side.Page.Body, w.First, 2);
      ASSERT_GE(ours.Width, 0) << "no such word";
      // Across only: a line holding a picture stands its words on the
      // picture's baseline, which the view and the browser reach alike but
      // for the line's own height.
      ExpectSameBox(w.Path, ours, side.Browser, true);
    }
  }
}

namespace {

// The word's items on the lines under aNode, from its first letter (the
// word starting with aFirst's two letters) through aLetters letters: their
// left, the line's top, the width to the last one's right, the items'
// height.
Box RealWordBox(TpsWindow* aNode, const char16_t* aFirst, Integer aLetters) {
  if (auto* line = dynamic_cast<TpsTextNode*>(aNode)) {
    const TpsLineObjects& items = line->Items();
    for (Integer i = 0; i + aLetters <= items.Count(); ++i) {
      const TpsLineItem& item = items.GetItem(i);
      if (item.Kind != loText || !item.Element || item.Element->Char != aFirst[0] || !item.Element->Next ||
          item.Element->Next->Char != aFirst[1])
        continue;
      const TpsLineItem& last = items.GetItem(i + aLetters - 1);
      return Box{double(line->GetAbsoluteLeft() + item.X), double(line->GetAbsoluteTop() + item.Y),
                 double(last.X + last.Width - item.X), double(item.Height)};
    }
  }
  for (TpsWindow* c : aNode->ChildList()) {
    const Box b = RealWordBox(c, aFirst, aLetters);
    if (b.Width >= 0) return b;
  }
  return Box{-1, -1, -1, -1};
}

QRgb HexColour(const std::string& aHex) { return QColor(QString::fromStdString(aHex)).rgb(); }

// The pixels of the box (document coordinates) within a few steps of the
// colour in each channel, as glyph edges blend into the ground.
int PixelsNear(const QImage& aImage, const Box& aBox, QRgb aColour) {
  int n = 0;
  for (int y = int(aBox.Top); y < int(aBox.Bottom()); ++y)
    for (int x = int(aBox.Left); x < int(aBox.Right()); ++x) {
      if (!aImage.valid(x, y)) continue;
      const QRgb p = aImage.pixel(x, y);
      if (std::abs(qRed(p) - qRed(aColour)) < 40 && std::abs(qGreen(p) - qGreen(aColour)) < 40 &&
          std::abs(qBlue(p) - qBlue(aColour)) < 40)
        ++n;
    }
  return n;
}

}  // namespace

// Fault: a font element, which the editor keeps as written, was drawn in
// the paragraph's colour, size and face whatever its "color", "size" and
// "face" said, and a cell's or the body's "bgcolor" was not drawn, where a
// browser draws the words in that colour, size and face and the grounds
// in theirs. Each word stands as wide as the browser makes it and in the
// colour the browser computes for its element; the page's rules win over
// the attributes, as in a browser.
TEST(BrowserElements, AFontsColourSizeAndFaceAndACellsGroundAreDrawnAsABrowserDrawsThem) {
  ASSERT_TRUE(LoadCarriedFonts()) << "the font files under " << kCarriedFonts;
  for (const char* face : {"Liberation Serif", "Liberation Mono"})
    ASSERT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(face)))
        << "the font " << face << " is missing: install Debian's fonts-liberation package (scripts/install-deps)";
  const std::string css =
      "body { margin: 0; font-family: \"Liberation Serif\"; font-size: 16px } p { margin: 0 } "
      "font.ruled { color: #0000cc; font-size: 20px } table { border-spacing: 0 } td { padding: 4px }";
  const std::string body =
      "<p><font color=\"red\" size=\"5\" face=\"Liberation Mono\">Pumping</font> station</p>"
      "<p><font color=\"#00aa00\" size=\"+2\">Flowing</font> <font size=\"1\" color=\"0000cc\">Levels</font></p>"
      "<p><font size=\"-1\">Smaller</font> <font size=\"9\" color=\"navy\">Largest</font></p>"
      "<p><font class=\"ruled\" color=\"red\" size=\"7\">Ruled</font> <font color=\"transparent\">Plain</font></p>"
      "<p><font color=\"red\"><b>Bolded</b> <font size=\"4\" color=\"green\">Nested</font> after</font></p>"
      "<table><tr><td bgcolor=\"#ffff00\"><span>Yellow</span></td><td bgcolor=\"#00ffff\" "
      "style=\"background-color: #ff00ff\"><span>Magenta</span></td></tr></table>";
  RealFontPage page(600, 400);
  page.Load("<html><body>" + body + "</body></html>", css);
  page.Paint();
  const QImage shot = page.Bitmap.Pixels();
  shot.save(QString::fromStdString((ElementsFolder() / "font-attributes.png").string()));
  const std::filesystem::path file = ElementsFolder() / "font-attributes.html";
  std::ofstream(file) << "<html><head><style>html{overflow:hidden} " << css << "</style></head><body>" << body
                      << "</body></html>";
  const std::map<std::string, Box> browser = BrowserBoxes(file, 600);
  const std::map<std::string, std::string> colours = testkit::EngineTextColours(file.string(), 600);
  ASSERT_FALSE(browser.empty()) << "the browser reported nothing";
  struct Word {
    const char16_t* First;
    Integer Letters;
    const char* Path;
  } const words[] = {
      {u"Pu", 7, "BODY/P0/FONT0"},    {u"Fl", 7, "BODY/P1/FONT0"},     {u"Le", 6, "BODY/P1/FONT1"},
      {u"Sm", 7, "BODY/P2/FONT0"},    {u"La", 7, "BODY/P2/FONT1"},     {u"Ru", 5, "BODY/P3/FONT0"},
      {u"Pl", 5, "BODY/P3/FONT1"},    {u"Bo", 6, "BODY/P4/FONT0/B0"},  {u"Ne", 6, "BODY/P4/FONT0/FONT0"},
  };
  for (const Word& w : words) {
    SCOPED_TRACE(w.Path);
    const Box ours = RealWordBox(page.Body, w.First, w.Letters);
    ASSERT_GE(ours.Width, 0) << "no such word";
    ASSERT_TRUE(browser.count(w.Path)) << "the browser has no " << w.Path;
    const Box& theirs = browser.at(w.Path);
    EXPECT_NEAR(ours.Left, theirs.Left, 2) << "stands elsewhere across";
    // The view advances by whole pixels, the browser by fractions of one.
    EXPECT_NEAR(ours.Width, theirs.Width, std::max(2.0, 0.5 * w.Letters)) << "another size or face than the browser's";
    ASSERT_TRUE(colours.count(w.Path));
    EXPECT_GE(PixelsNear(shot, ours, HexColour(colours.at(w.Path))), 6)
        << "not drawn in the browser's " << colours.at(w.Path);
  }
  // The cells' grounds: "bgcolor", and the style over it.
  std::vector<std::vector<TpsTableCellNode*>> rows;
  CollectCellRows(page.Body, rows);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 2u);
  const QRgb grounds[] = {qRgb(255, 255, 0), qRgb(255, 0, 255)};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE("cell " + std::to_string(i));
    // Inside the cell's padding, clear of its words and of any frame.
    const Box cell = BorderBox(rows[0][i]);
    EXPECT_EQ(shot.pixel(int(cell.Left + 2), int(cell.Top + 2)) & 0xFFFFFF, grounds[i] & 0xFFFFFF)
        << "the cell's ground is not drawn";
  }
}

// Fault: a paragraph's or a div's CSS "width" was not read: the block
// stood as wide as the page, its words running on past where a browser
// wraps them, and "margin: auto" put nothing in the middle. Each block
// stands in the browser's box, in pixels or as a share of its room, with
// its padding and border outside the width, centred or put right by its
// "auto" margins, and its words wrap where the browser wraps them; a block
// wider than its room keeps its width at the left.
TEST(BrowserElements, ABlocksWidthAndAutoMarginsGiveItTheBrowsersBox) {
  RequireMonoFont();
  const std::string css =
      ".fixed { width: 200px } .half { width: 50%; margin: 0 auto } .east { width: 150px; margin-left: auto } "
      ".boxed { width: 130px; padding: 5px; border: 2px solid black; margin-left: 10px } "
      ".wide { width: 600px; margin: 0 auto } .outer { margin-left: 40px; margin-right: 20px } "
      ".inner { width: 40%; margin-left: auto; margin-right: auto }";
  const std::string body =
      "<p class=\"fixed\"><span>Alpha</span> beta gamma delta epsilon <span>Zeta</span></p>"
      "<div class=\"half\"><span>Centre</span> of the page</div>"
      "<div class=\"east\"><span>East</span></div>"
      "<p class=\"boxed\"><span>Boxed</span> words <span>wrap</span></p>"
      "<div class=\"wide\"><span>Wider</span></div>"
      "<div class=\"outer\"><p class=\"inner\"><span>Nested</span></p></div>"
      "<h2 style=\"width: 240px; margin: 0 auto; font-size: 20px\"><span>Heading</span></h2>";
  Side side(body, css);
  ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
  TpsBodyNode* b = side.Page.Body;
  ASSERT_EQ(b->ChildCount(), 7);
  const struct {
    TpsWindow* Node;
    const char* Path;
  } blocks[] = {{b->Child(0), "BODY/P0"},   {b->Child(1), "BODY/DIV0"}, {b->Child(2), "BODY/DIV1"},
                {b->Child(3), "BODY/P1"},   {b->Child(4), "BODY/DIV2"}, {b->Child(5)->Child(0), "BODY/DIV3/P0"},
                {b->Child(6), "BODY/H20"}};
  for (const auto& block : blocks) ExpectSameBox(block.Path, BorderBox(block.Node), side.Browser);
  ExpectWordsInTheBrowsersBoxes(b,
                                {{u"Al", 5, "BODY/P0/SPAN0"},
                                 {u"Ze", 4, "BODY/P0/SPAN1"},
                                 {u"Ce", 6, "BODY/DIV0/SPAN0"},
                                 {u"Ea", 4, "BODY/DIV1/SPAN0"},
                                 {u"Bo", 5, "BODY/P1/SPAN0"},
                                 {u"wr", 4, "BODY/P1/SPAN1"},
                                 {u"Wi", 5, "BODY/DIV2/SPAN0"},
                                 {u"Ne", 6, "BODY/DIV3/P0/SPAN0"},
                                 {u"He", 7, "BODY/H20/SPAN0"}},
                                side.Browser);
}

// A big table of a module's page: 30 rows of 10 columns, words and
// inline tags in the cells, a cell joining two columns in every fifth
// row, a row of header cells on top and some longer texts that wrap:
// every cell stands in the browser's box.
TEST(BrowserElements, EveryCellOfABigTableStandsInTheBrowsersBox) {
  RequireMonoFont();
  std::string table = "<table width=\"980\" border=\"1\" cellspacing=\"2\" cellpadding=\"2\"><tr>";
  for (int c = 0; c < 10; ++c) table += "<th>H" + std::to_string(c) + "</th>";
  table += "</tr>";
  for (int r = 1; r < 30; ++r) {
    table += "<tr>";
    for (int c = 0; c < 10; ++c) {
      const std::string id = std::to_string(r) + "." + std::to_string(c);
      if (r % 5 == 0 && c == 3) {
        table += "<td colspan=\"2\"><b>Joined</b> " + id + "</td>";
        ++c;
      } else if (c == 0) {
        table += "<td><a href=\"p" + id + ".htm\">Pin</a> " + id + "</td>";
      } else if ((r + c) % 7 == 0) {
        table += "<td><span>Longer</span> text <i>that</i> wraps " + id + "</td>";
      } else {
        table += "<td>" + id + "</td>";
      }
    }
    table += "</tr>";
  }
  table += "</table>";
  PlainSide side(table, "", "", 1000);
  ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
  std::vector<std::vector<TpsTableCellNode*>> rows;
  CollectCellRows(side.Body, rows);
  ASSERT_EQ(rows.size(), 30u);
  for (size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), r > 0 && r % 5 == 0 ? 9u : 10u) << "row " << r;
    for (size_t i = 0; i < rows[r].size(); ++i)
      ExpectSameBox("BODY/TABLE0/TBODY0/TR" + std::to_string(r) + (r == 0 ? "/TH" : "/TD") + std::to_string(i),
                    BorderBox(rows[r][i]), side.Browser);
  }
}

// Fault: a block's "max-width" and "min-width" were not read, and a width,
// margin or padding in "em" or "rem" was taken for as many pixels: a block
// held to a narrower width stood across the page, one raised to a wider
// width or sized in ems stood at its room's width or a few pixels wide.
// Each block stands in the browser's box: a "max-width" below and above
// its width, a share of the room as the limit with auto margins centring
// what it leaves, a "min-width" above its width and above its room, ems
// counted by the block's own font and rems by the root's, from the page's
// rules and from a tag's own style.
TEST(BrowserElements, ABlocksWidthLimitsAndEmsGiveItTheBrowsersBox) {
  RequireMonoFont();
  const std::string css =
      ".capped { max-width: 200px } .over { width: 300px; max-width: 150px } "
      ".under { width: 100px; max-width: 300px } .halfmax { max-width: 50%; margin: 0 auto } "
      ".raised { width: 100px; min-width: 200px } .ems { font-size: 20px; width: 10em } .rems { width: 10rem } "
      ".emboxed { font-size: 20px; margin-left: 2em; padding: 0.5em; border: 1px solid black } "
      ".emcap { font-size: 20px; max-width: 12em; margin: 0 auto } "
      ".list { max-width: 300px; margin: 0; padding-left: 2em; font-size: 20px } .wide { min-width: 600px }";
  const std::string body =
      "<div class=\"capped\"><span>Capped</span></div>"
      "<div class=\"over\"><span>Over</span></div>"
      "<div class=\"under\"><span>Under</span></div>"
      "<p class=\"halfmax\"><span>Halfmax</span></p>"
      "<div class=\"raised\"><span>Raised</span></div>"
      "<div class=\"ems\"><span>Sized</span></div>"
      "<div class=\"rems\"><span>Root</span></div>"
      "<p class=\"emboxed\"><span>Boxed</span></p>"
      "<h3 class=\"emcap\"><span>Heading</span></h3>"
      "<ul class=\"list\"><li><span>Item</span></li></ul>"
      "<div class=\"wide\"><span>Wider</span></div>"
      "<div style=\"max-width: 180px; margin-left: auto\"><span>East</span></div>";
  Side side(body, css);
  ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
  TpsBodyNode* b = side.Page.Body;
  ASSERT_EQ(b->ChildCount(), 12);
  const struct {
    TpsWindow* Node;
    const char* Path;
  } blocks[] = {{b->Child(0), "BODY/DIV0"},  {b->Child(1), "BODY/DIV1"},  {b->Child(2), "BODY/DIV2"},
                {b->Child(3), "BODY/P0"},    {b->Child(4), "BODY/DIV3"},  {b->Child(5), "BODY/DIV4"},
                {b->Child(6), "BODY/DIV5"},  {b->Child(7), "BODY/P1"},    {b->Child(8), "BODY/H30"},
                {b->Child(9), "BODY/UL0"},   {b->Child(9)->Child(0), "BODY/UL0/LI0"},
                {b->Child(10), "BODY/DIV6"}, {b->Child(11), "BODY/DIV7"}};
  for (const auto& block : blocks) ExpectSameBox(block.Path, BorderBox(block.Node), side.Browser);
  ExpectWordsInTheBrowsersBoxes(b,
                                {{u"Ca", 6, "BODY/DIV0/SPAN0"},
                                 {u"Ha", 7, "BODY/P0/SPAN0"},
                                 {u"Bo", 5, "BODY/P1/SPAN0"},
                                 {u"He", 7, "BODY/H30/SPAN0"},
                                 {u"Ea", 4, "BODY/DIV7/SPAN0"}},
                                side.Browser);
}

// Fault: a block held to a share of its cell ("max-width: 50%", "width:
// 50%") in a table sized by its content took that share of the room the
// table measures its cells in, and a block of a width of its own counted
// the room beside it: the table ran far off the page. A share of a cell
// counts for nothing while the cells are measured, a block of a width of
// its own counts that width, and each block and cell stands in the
// browser's box, in a table of a width of its own and in tables sized by
// their content.
TEST(BrowserElements, ABlockHeldToAShareOfItsCellStandsInTheBrowsersBox) {
  RequireMonoFont();
  const std::string body =
      "<table width=\"400\" cellspacing=\"2\" cellpadding=\"1\"><tr><td><div style=\"max-width: 50%\">"
      "<span>Cell</span> words</div></td></tr></table>"
      "<table cellspacing=\"2\" cellpadding=\"1\"><tr><td><div style=\"max-width: 50%\"><span>Shrunk</span> "
      "words of the cell</div></td><td>x</td></tr></table>"
      "<table cellspacing=\"2\" cellpadding=\"1\"><tr><td><div style=\"max-width: 100px\"><span>Capped</span> "
      "words of the cell</div></td><td>x</td></tr></table>"
      "<table cellspacing=\"2\" cellpadding=\"1\"><tr><td><div style=\"width: 50%; min-width: 3em\">"
      "<span>Least</span> words</div></td><td>x</td></tr></table>";
  PlainSide side(body, "");
  ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
  std::vector<std::vector<TpsTableCellNode*>> rows;
  CollectCellRows(side.Body, rows);
  ASSERT_EQ(rows.size(), 4u);
  for (size_t t = 0; t < rows.size(); ++t) {
    const std::string table = "BODY/TABLE" + std::to_string(t) + "/TBODY0/TR0/TD";
    for (size_t c = 0; c < rows[t].size(); ++c) ExpectSameBox(table + std::to_string(c), BorderBox(rows[t][c]), side.Browser);
    ASSERT_GT(rows[t][0]->ChildCount(), 0);
    ExpectSameBox(table + "0/DIV0", BorderBox(rows[t][0]->Child(0)), side.Browser);
  }
}

namespace {

// A view node by the child indices that lead to it from aFrom.
TpsWindow* NodeAt(TpsWindow* aFrom, std::initializer_list<Integer> aPath) {
  TpsWindow* node = aFrom;
  for (Integer i : aPath) {
    if (!node || i >= node->ChildCount()) return nullptr;
    node = node->Child(i);
  }
  return node;
}

// A word and the browser's span of it (the name alone is also a function's).
using SpanWord = struct WordBox;

}  // namespace

// Fault: a block the page places by "position: absolute" or "fixed" stood
// in the flow, where it was written, as wide as its room, and what followed
// stood below it. A browser takes it out of the flow (what follows moves
// up), places it by its offsets against the nearest block around it that
// has a position of its own, or against the page's first screen, and makes
// it as wide as its words when it has no width of its own.
TEST(BrowserElements, ABlockOutOfTheFlowStandsWhereItsOffsetsPutIt) {
  RequireMonoFont();
  struct Block {
    std::initializer_list<Integer> Node;
    const char* Path;
  };
  struct Case {
    const char* Name;
    std::string Css;
    std::string Body;
    std::vector<Block> Blocks;
    std::vector<SpanWord> Words;
  } const cases[] = {
      {"top and left, a width of its own",
       ".a { position: absolute; top: 300px; left: 100px; width: 200px }",
       "<p><span>First</span></p><div class=\"a\"><span>Boxed</span> words</div><p><span>Second</span></p>",
       {{{0}, "BODY/P0"}, {{1}, "BODY/DIV0"}, {{2}, "BODY/P1"}},
       {{u"Bo", 5, "BODY/DIV0/SPAN0"}, {u"Se", 6, "BODY/P1/SPAN0"}}},
      {"as wide as its words",
       ".a { position: absolute; top: 120px; left: 40px }",
       "<div class=\"a\"><span>Short</span> line</div><p><span>After</span></p>",
       {{{0}, "BODY/DIV0"}, {{1}, "BODY/P0"}},
       {{u"Sh", 5, "BODY/DIV0/SPAN0"}, {u"Af", 5, "BODY/P0/SPAN0"}}},
      {"words wider than the room left of its offset",
       ".a { position: absolute; top: 0; left: 290px }",
       "<p><span>Under</span></p><div class=\"a\"><span>Some</span> words that wrap <span>down</span></div>",
       {{{1}, "BODY/DIV0"}},
       {{u"So", 4, "BODY/DIV0/SPAN0"}, {u"do", 4, "BODY/DIV0/SPAN1"}, {u"Un", 5, "BODY/P0/SPAN0"}}},
      {"right and top",
       ".a { position: absolute; top: 50px; right: 30px; width: 100px }",
       "<div class=\"a\"><span>East</span></div><p><span>Flow</span></p>",
       {{{0}, "BODY/DIV0"}, {{1}, "BODY/P0"}},
       {{u"Ea", 4, "BODY/DIV0/SPAN0"}}},
      {"right alone, as wide as its word",
       ".a { position: absolute; right: 0; top: 0 }",
       "<p><span>Flow</span></p><div class=\"a\"><span>Word</span></div>",
       {{{1}, "BODY/DIV0"}},
       {{u"Wo", 4, "BODY/DIV0/SPAN0"}}},
      {"left and right span it",
       ".a { position: absolute; left: 50px; right: 70px; top: 200px }",
       "<div class=\"a\"><span>Wide</span></div><p><span>Flow</span></p>",
       {{{0}, "BODY/DIV0"}, {{1}, "BODY/P0"}},
       {{u"Wi", 4, "BODY/DIV0/SPAN0"}, {u"Fl", 4, "BODY/P0/SPAN0"}}},
      {"bottom, against the first screen",
       ".a { position: absolute; bottom: 100px; left: 0; width: 80px }",
       "<div class=\"a\"><span>Low</span></div><p><span>Flow</span></p>",
       {{{0}, "BODY/DIV0"}, {{1}, "BODY/P0"}},
       {{u"Lo", 3, "BODY/DIV0/SPAN0"}}},
      {"fixed",
       ".a { position: fixed; top: 10px; left: 20px; width: 150px }",
       "<p><span>First</span></p><p><span>Second</span></p><div class=\"a\"><span>Pinned</span></div>"
       "<p><span>Third</span></p>",
       {{{2}, "BODY/DIV0"}, {{3}, "BODY/P2"}},
       {{u"Pi", 6, "BODY/DIV0/SPAN0"}, {u"Th", 5, "BODY/P2/SPAN0"}}},
      {"no offsets: where the flow had it, out of it",
       ".a { position: absolute; width: 100px }",
       "<p><span>First</span></p><div class=\"a\"><span>Lifted</span></div><p><span>Under</span></p>",
       {{{1}, "BODY/DIV0"}, {{2}, "BODY/P1"}},
       {{u"Li", 6, "BODY/DIV0/SPAN0"}, {u"Un", 5, "BODY/P1/SPAN0"}}},
      {"against a positioned block around it",
       "p { margin: 0; padding: 0 } .rel { position: relative; margin: 40px 0 0 30px; padding: 6px } "
       ".in { position: absolute; left: 10px; top: 5px; width: 100px; margin: 0; padding: 0 }",
       "<p><span>Above</span></p><div class=\"rel\"><p><span>Inside</span></p><div class=\"in\"><span>Placed</span>"
       "</div><p><span>Below</span></p></div><p><span>After</span></p>",
       {{{1}, "BODY/DIV0"}, {{1, 1}, "BODY/DIV0/DIV0"}, {{1, 2}, "BODY/DIV0/P1"}, {{2}, "BODY/P1"}},
       {{u"Pl", 6, "BODY/DIV0/DIV0/SPAN0"}, {u"Be", 5, "BODY/DIV0/P1/SPAN0"}, {u"Af", 5, "BODY/P1/SPAN0"}}},
      {"a paragraph and a heading",
       "p.a { position: absolute; top: 60px; left: 200px } h3 { margin: 0; font-size: 20px } "
       "h3.a { position: absolute; top: 100px; left: 10px }",
       "<p class=\"a\"><span>Para</span></p><h3 class=\"a\"><span>Head</span></h3><p><span>Flow</span></p>",
       {{{0}, "BODY/P0"}, {{1}, "BODY/H30"}, {{2}, "BODY/P1"}},
       {{u"Pa", 4, "BODY/P0/SPAN0"}, {u"He", 4, "BODY/H30/SPAN0"}, {u"Fl", 4, "BODY/P1/SPAN0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Side side(c.Body, c.Css);
    ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
    for (const Block& b : c.Blocks) {
      TpsWindow* node = NodeAt(side.Page.Body, b.Node);
      ASSERT_NE(node, nullptr) << b.Path;
      ExpectSameBox(b.Path, BorderBox(node), side.Browser);
    }
    ExpectWordsInTheBrowsersBoxes(side.Page.Body, c.Words, side.Browser);
  }
}

// Fault: a block's margins and padding given as a share ("10%") were taken
// for none, and a length in "ex" for half the font's size: a block set in
// from the page by a share of it stood at the page's edge, and one set in
// by "ex" stood short of the browser's place. A browser takes a share of
// the width of the block the element stands in, for the top and bottom
// too, and an "ex" is the font's x-height. Each block and each word stands
// in the browser's box: shares of the page, of a narrower block around the
// element and of a list, from the page's rules and from a tag's own style,
// margins, paddings and a width in "ex".
TEST(BrowserElements, ABlocksSharesAndExesGiveItTheBrowsersBox) {
  RequireMonoFont();
  const std::string css =
      ".shared { margin-left: 10%; margin-top: 5%; padding: 4%; border: 1px solid black } "
      ".frame { width: 300px } .inner { margin-left: 20%; padding-top: 10% } "
      ".exed { margin-left: 4ex; padding-left: 2ex; padding-top: 1ex; border: 1px solid black } "
      ".exwide { width: 20ex; border: 1px solid black } .list { margin: 0; padding-left: 10% } "
      ".after { margin-bottom: 10% }";
  const std::string body =
      "<div class=\"shared\"><span>Shared</span></div>"
      "<div class=\"frame\"><p class=\"inner\"><span>Inner</span></p></div>"
      "<div class=\"exed\"><span>Exed</span></div>"
      "<div class=\"exwide\"><span>Wide</span></div>"
      "<ul class=\"list\"><li><span>Item</span></li></ul>"
      "<p style=\"margin-left: 25%; padding-left: 2ex\" class=\"after\"><span>Own</span></p>"
      "<p><span>Below</span></p>";
  Side side(body, css);
  ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
  TpsBodyNode* b = side.Page.Body;
  ASSERT_EQ(b->ChildCount(), 7);
  ASSERT_GT(b->Child(1)->ChildCount(), 0);
  ASSERT_GT(b->Child(4)->ChildCount(), 0);
  const struct {
    TpsWindow* Node;
    const char* Path;
  } blocks[] = {{b->Child(0), "BODY/DIV0"}, {b->Child(1), "BODY/DIV1"}, {b->Child(1)->Child(0), "BODY/DIV1/P0"},
                {b->Child(2), "BODY/DIV2"}, {b->Child(3), "BODY/DIV3"}, {b->Child(4), "BODY/UL0"},
                {b->Child(4)->Child(0), "BODY/UL0/LI0"}, {b->Child(5), "BODY/P0"}, {b->Child(6), "BODY/P1"}};
  for (const auto& block : blocks) ExpectSameBox(block.Path, BorderBox(block.Node), side.Browser);
  ExpectWordsInTheBrowsersBoxes(b, {{u"Sh", 6, "BODY/DIV0/SPAN0"}, {u"In", 5, "BODY/DIV1/P0/SPAN0"},
                                    {u"Ex", 4, "BODY/DIV2/SPAN0"}, {u"Wi", 4, "BODY/DIV3/SPAN0"},
                                    {u"It", 4, "BODY/UL0/LI0/SPAN0"}, {u"Ow", 3, "BODY/P0/SPAN0"},
                                    {u"Be", 5, "BODY/P1/SPAN0"}},
                                side.Browser);
}

// Fault: a length in ems of an element that names no font size counted the
// view's own base size, not the size the page's rule for its root element
// ("html { font-size: 14px }") gives: a block set in by "13em" on such a
// page stood 26 pixels wider than the browser's. The root's size, in
// pixels, as a share or in ems of a browser's medium size, carries down to
// every element that names none, and an element's own size in ems counts
// it.
TEST(BrowserElements, EmsOfAPageThatSizesItsRootCountTheRootsSize) {
  RequireMonoFont();
  // The body takes the root's size in the browser too (the browser's side
  // of these pages sizes the body itself).
  const std::string inset =
      "body { font-size: 100% } .inset { margin-left: 3em; padding-left: 2em; margin-right: 13em; "
      "border: 1px solid black } .big { font-size: 1.5em }";
  struct Case {
    const char* Name;
    std::string Root;
    std::string Body;
    const char* Block;
  } const cases[] = {
      {"in pixels", "html { font-size: 14px }", "<div class=\"inset\"><span>Set</span> in</div>", "BODY/DIV0"},
      {"a share of medium", "html { font-size: 62.5% }", "<div class=\"inset\"><span>Set</span> in</div>",
       "BODY/DIV0"},
      {"in ems of medium", "html { font-size: 1.25em }", "<div class=\"inset\"><span>Set</span> in</div>",
       "BODY/DIV0"},
      {"a block sized in ems of it", "html { font-size: 14px }",
       "<div class=\"big\"><div class=\"inset\"><span>Set</span> in</div></div>", "BODY/DIV0/DIV0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Side side(c.Body, c.Root + " " + inset);
    ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
    TpsWindow* block = side.Page.Body->Child(0);
    if (std::string(c.Block).find("/DIV0/DIV0") != std::string::npos) {
      ASSERT_GT(block->ChildCount(), 0);
      block = block->Child(0);
    }
    ExpectSameBox(c.Block, BorderBox(block), side.Browser, true);
    // The padding in ems too: the words start where the browser's do.
    const Box word = FirstWordBox(side.Page.Body, u"Se", 3);
    ASSERT_GE(word.Width, 0) << "no word";
    const std::string span = std::string(c.Block) + "/SPAN0";
    ASSERT_TRUE(side.Browser.count(span));
    EXPECT_NEAR(word.Left, side.Browser.at(span).Left, 1);
  }
}

// Fault: a list item's words stood 40 px right of a browser's, its box
// right: the view handed the list's padding-left (or margin-left) on to
// the item, which has no rule of its own for it, where a browser passes
// neither margins nor paddings on.
TEST(BrowserElements, AListItemsWordsStandWhereABrowserPutsThem) {
  RequireMonoFont();
  struct Case {
    const char* Name;
    std::string Css;
    std::string Body;
    const char* Item;  // the engine's path of the item's span
  } const cases[] = {
      {"the list's padding", "ul { margin: 0; padding-left: 40px }", "<ul><li><span>Item</span> x</li></ul>",
       "BODY/UL0/LI0/SPAN0"},
      {"the list's margin", "ul { margin-left: 40px; padding: 0 }", "<ul><li><span>Item</span> x</li></ul>",
       "BODY/UL0/LI0/SPAN0"},
      {"padding in ems, the list held to a width",
       ".list { max-width: 300px; margin: 0; padding-left: 2em; font-size: 20px }",
       "<ul class=\"list\"><li><span>Item</span></li></ul>", "BODY/UL0/LI0/SPAN0"},
      {"an ordered list without markers", "ol { margin: 0; padding-left: 40px; list-style: none }",
       "<ol><li><span>Item</span> x</li></ol>", "BODY/OL0/LI0/SPAN0"},
      {"nested", "ul { margin: 0; padding-left: 40px }",
       "<ul><li><span>Outer</span><ul><li><span>Item</span></li></ul></li></ul>", "BODY/UL0/LI0/UL0/LI0/SPAN0"},
      {"in a table's cell",
       "table { font: 20px 'Liberation Mono'; line-height: 23px } ul { margin: 0; padding-left: 40px }",
       "<table><tr><td><ul><li><span>Item</span> x</li></ul></td></tr></table>",
       "BODY/TABLE0/TBODY0/TR0/TD0/UL0/LI0/SPAN0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Side side(c.Body, c.Css);
    ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
    const Box ours = FirstWordBox(side.Page.Body, u"It", 4);
    ASSERT_GE(ours.Width, 0) << "no word";
    ExpectSameBox(c.Item, ours, side.Browser);
  }
}

// Fault: a paragraph in a bordered block drew the block's border again
// round itself, and one in a block with padding was set in by it twice:
// the cascade handed the block's box on to the paragraph. Each stands in
// the browser's box, and its words where the browser puts them.
TEST(BrowserElements, ABlocksBorderAndPaddingAreItsOwn) {
  RequireMonoFont();
  const std::string css =
      ".framed { border: 1px solid black } .padded { padding: 10px 20px; margin-left: 15px; width: 300px }";
  const std::string body =
      "<div class=\"framed\"><p><span>Framed</span></p></div>"
      "<div class=\"padded\"><p><span>Padded</span></p></div>"
      "<p><span>Below</span></p>";
  Side side(body, css);
  ASSERT_FALSE(side.Browser.empty()) << "the browser reported nothing";
  TpsBodyNode* b = side.Page.Body;
  ASSERT_EQ(b->ChildCount(), 3);
  ASSERT_GT(b->Child(0)->ChildCount(), 0);
  ASSERT_GT(b->Child(1)->ChildCount(), 0);
  const struct {
    TpsWindow* Node;
    const char* Path;
  } blocks[] = {{b->Child(0), "BODY/DIV0"}, {b->Child(0)->Child(0), "BODY/DIV0/P0"},
                {b->Child(1), "BODY/DIV1"}, {b->Child(1)->Child(0), "BODY/DIV1/P0"},
                {b->Child(2), "BODY/P0"}};
  for (const auto& block : blocks) ExpectSameBox(block.Path, BorderBox(block.Node), side.Browser);
  ExpectWordsInTheBrowsersBoxes(b,
                                {{u"Fr", 6, "BODY/DIV0/P0/SPAN0"},
                                 {u"Pa", 6, "BODY/DIV1/P0/SPAN0"},
                                 {u"Be", 5, "BODY/P0/SPAN0"}},
                                side.Browser);
}
