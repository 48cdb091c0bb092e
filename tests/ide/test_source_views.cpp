// The source views, entered and left by clicks on their tabs: the editor's
// document goes out to a view and comes back from it; switching alone
// changes nothing and marks nothing modified.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>

#include "MainWindowRig.h"
#include "memo/LumMemo.h"
#include "memo/LumMemoSettings.h"
#include "memo/LumMemoSource.h"
#include "memo/LumMemoStyler.h"
#include "rtl/Strings.h"
#include "vcl/ListView.h"
#include "../testkit/ModulePages.h"
#include "../testkit/SourceViewShots.h"

using namespace idetest;

namespace {

const char kHeadPage[] =
    "<html><head><title>Views</title><meta name=\"author\" content=\"Tolvane\">"
    "<link rel=\"alternate\" href=\"feed.xml\"></head>"
    "<body><p class=\"big\">Big text here</p><p>Plain</p></body></html>";

void ClickTab(ide::Tfrm_Main* form, vcl::TTabSheet* sheet) {
  const vcl::TRect r = form->PageControl->TabRect(sheet->TabIndex());
  Click(form->PageControl, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  ASSERT_EQ(form->PageControl->ActivePage(), sheet);
}

int MagentaPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) > 200) ++n;
    }
  return n;
}

std::string ViewText(memo::TLumMemoSource* source) { return source->Lines()->SaveToString(); }

}  // namespace

TEST(SourceViews, SwitchingKeepsTheHeadAndMarksNothingModified) {
  Scratch scratch;
  const std::string page = scratch.Write("views.htm", kHeadPage);
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->HTMLEdit->CodeGenerator.BeautifyCode = false;
  form->OpenPage(page);
  for (vcl::TTabSheet* sheet : {form->ts_Body, form->ts_HTMLEdit, form->ts_HTML, form->ts_HTMLEdit, form->ts_Stylesheet,
                                form->ts_HTMLEdit, form->ts_MetaTags, form->ts_InternetExplorer, form->ts_HTMLEdit}) {
    ClickTab(form, sheet);
    EXPECT_FALSE(form->Modified()) << sheet->Name();
  }
  EXPECT_EQ(form->StatusBar->Panels()->Items(4)->Text(), "");
  const std::string whole = form->HTMLEdit->SaveToString(true, true);
  EXPECT_NE(whole.find("<title>Views</title>"), std::string::npos) << whole.substr(0, 300);
  EXPECT_NE(whole.find("author"), std::string::npos);
  EXPECT_NE(whole.find("feed.xml"), std::string::npos) << "the link element stays";
  EXPECT_NE(whole.find("Big text here"), std::string::npos);
  // What the views showed.
  ClickTab(form, form->ts_Body);
  EXPECT_NE(ViewText(form->BodyMemoSrc).find("<p class=\"big\">Big text here</p>"), std::string::npos)
      << ViewText(form->BodyMemoSrc);
  EXPECT_EQ(ViewText(form->BodyMemoSrc).find("0331BA3E"), std::string::npos) << "no marker in the view";
  ClickTab(form, form->ts_MetaTags);
  ASSERT_GE(form->lv_Meta->Items()->Count(), 2);
  bool author = false;
  for (Integer i = 0; i < form->lv_Meta->Items()->Count(); ++i) {
    vcl::TListItem* item = form->lv_Meta->Items()->Item(i);
    if (item->Caption() == "NAME" && (*item->SubItems())[0] == "author" && (*item->SubItems())[1] == "Tolvane")
      author = true;
  }
  EXPECT_TRUE(author);
  ClickTab(form, form->ts_HTMLEdit);
  EXPECT_FALSE(form->Modified());
}

TEST(SourceViews, ATagTypedInTheHtmlViewShowsAsAPictureAndTheSheetRestylesTheVisualView) {
  Scratch scratch;
  const std::string page = scratch.Write("typed.htm", kHeadPage);
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "typed.PJT");
  form->HTMLEdit->CodeGenerator.BeautifyCode = false;
  form->OpenPage(page);
  DialogScript unexpected({"OK", "OK", "OK"});

  // A module tag typed as a comment in "HTML", at the end of the line
  // holding "Plain" (the beautified page puts it on a line of its own).
  form->HTMLEdit->CodeGenerator.BeautifyCode = true;
  ClickTab(form, form->ts_HTML);
  Integer line = -1;
  for (Integer i = 0; i < form->HTMLMemoSrc->Lines()->Count(); ++i)
    if ((*form->HTMLMemoSrc->Lines())[i].find("Plain") != std::string::npos) line = i;
  ASSERT_GE(line, 0) << ViewText(form->HTMLMemoSrc);
  form->re_HTML->SetCaretLine(line);
  PressKey(form->re_HTML, Qt::Key_End);
  TypeText(form->re_HTML, "<!--(PIN 4)-->");
  EXPECT_TRUE(form->Modified()) << "typing in a view marks the page";
  ClickTab(form, form->ts_HTMLEdit);
  EXPECT_EQ(unexpected.Asked(), std::vector<std::string>{});
  form->HTMLEdit->CodeGenerator.BeautifyCode = false;
  const std::string shown = form->HTMLEdit->SaveToString(false, false);
  EXPECT_NE(shown.find(std::string(ide::kTagImagePrefix) + "PIN_204"), std::string::npos) << shown;

  // A class changed in "Stylesheet" changes the pixels of "Visual".
  const QImage before = Grab(form->HTMLEdit);
  EXPECT_EQ(MagentaPixels(before), 0);
  ClickTab(form, form->ts_Stylesheet);
  const std::string css = ViewText(form->stylememoSrc);
  form->re_stylesheet->SetSelStart(static_cast<Integer>(css.size()));
  PressKey(form->re_stylesheet, Qt::Key_Return);
  TypeText(form->re_stylesheet, ".big { color: #FF00FF; }");
  ClickTab(form, form->ts_HTMLEdit);
  const QImage after = Grab(form->HTMLEdit);
  EXPECT_GT(MagentaPixels(after), 20) << "the big paragraph turned magenta";
  PressKey(form->HTMLEdit, Qt::Key_S, Qt::ControlModifier);
  const std::string saved = Slurp(page);
  EXPECT_NE(saved.find("<!--(PIN 4)-->"), std::string::npos);
  EXPECT_NE(saved.find("feed.xml"), std::string::npos);
  const size_t big = saved.find(".big");
  ASSERT_NE(big, std::string::npos) << "the sheet is saved with the page";
  const std::string rule = rtl::LowerCase(saved.substr(big, saved.find('}', big) - big));
  EXPECT_TRUE(rule.find("ff00ff") != std::string::npos || rule.find("fuchsia") != std::string::npos ||
              rule.find("magenta") != std::string::npos)
      << rule;
  EXPECT_EQ(unexpected.Asked(), std::vector<std::string>{});
}

// The sample's index page with its picture and style sheet, in the
// scratch project folder.
static void CopySampleIndex(const Scratch& scratch) {
  const std::string sample = std::string(TOLVANE_SOURCE_DIR) + "/resources/sample/";
  for (const char* name : {"index.htm", "logo.png", "style.css"}) scratch.Write(name, Slurp(sample + name));
}

TEST(SourceViews, TheWindowOnTheSamplePage) {
  Scratch scratch;
  CopySampleIndex(scratch);
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "sample.PJT");
  form->SetBounds(0, 0, 1100, 760);
  form->OpenPage(scratch.Project() + "index.htm");
  const std::pair<vcl::TTabSheet*, const char*> views[] = {
      {form->ts_HTMLEdit, "visual"}, {form->ts_Body, "body"}, {form->ts_HTML, "html"}};
  for (const auto& [sheet, name] : views) {
    ClickTab(form, sheet);
    const QImage image = Grab(form);
    image.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR) + "/ide_main_window_" + name + ".png"));
    EXPECT_GT(image.width(), 800);
  }
  EXPECT_FALSE(form->Modified());
}

// The three source views of the sample page as the window shows them:
// every token class in the main window's styler's colour, read from the
// grab's pixels inside known tokens, and every character of every shown
// row in the cell the caret and the mouse give it (no blank inside
// "logo.png" or before "32" where the file has none).
TEST(SourceViews, TheSamplePageInItsColoursWithEveryCharacterInItsCell) {
  Scratch scratch;
  CopySampleIndex(scratch);
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "sample.PJT");
  form->SetBounds(0, 0, 1100, 760);
  form->OpenPage(scratch.Project() + "index.htm");

  // The styler as the form gives it, on the three views and their sources.
  memo::TLumHTMLMemoStyler* styler = form->HTMLStyler;
  EXPECT_EQ(styler->CommentStyle()->TextColor, vcl::clTeal);
  EXPECT_EQ(styler->CommentStyle()->BkColor, vcl::clWhite);
  EXPECT_TRUE(styler->CommentStyle()->Style == vcl::TFontStyles{vcl::fsBold});
  ASSERT_EQ(styler->AllStyles()->Count(), 7);
  const struct {
    const char* info;
    memo::TStyleType type;
    vcl::TColor colour;
    const char* font;
    Integer keywords;
  } items[] = {{"HTML Standard Default", memo::stKeyword, vcl::clNavy, "Arial", 107},
               {"HTML Table Keywords", memo::stKeyword, vcl::clOlive, "Arial", 10},
               {"HTML Link Keywords", memo::stKeyword, vcl::clRed, "Arial", 2},
               {"Simple Bracket", memo::stBracket, vcl::clPurple, "Arial", 0},
               {"Double Bracket", memo::stBracket, vcl::clBlue, "Arial", 0},
               {"Symbols Delimiters", memo::stSymbol, vcl::clTeal, "Arial", 0},
               {"", memo::stBracket, vcl::clBlack, "Courier New", 0}};
  for (Integer i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    memo::TElementStyle* e = styler->AllStyles()->Items(i);
    EXPECT_EQ(e->Info(), items[i].info);
    EXPECT_EQ(e->StyleType(), items[i].type);
    EXPECT_EQ(e->Font()->Color(), items[i].colour);
    EXPECT_EQ(e->Font()->Name(), items[i].font);
    EXPECT_EQ(e->Font()->Height(), -11);
    EXPECT_EQ(e->BGColor(), vcl::clWhite);
    ASSERT_EQ(e->KeyWords()->Count(), items[i].keywords);
    for (Integer k = 0; k < e->KeyWords()->Count(); ++k) {
      EXPECT_EQ(e->KeyWords()->Get(k), rtl::LowerCase(e->KeyWords()->Get(k)));
      if (k > 0) {
        EXPECT_LT(e->KeyWords()->Get(k - 1), e->KeyWords()->Get(k));
      }
    }
  }
  EXPECT_EQ(styler->AllStyles()->Items(3)->BracketStart(), '\'');
  EXPECT_EQ(styler->AllStyles()->Items(4)->BracketEnd(), '"');
  EXPECT_EQ(styler->AllStyles()->Items(6)->BracketStart(), 0);
  for (memo::TLumMemoSource* source : {form->BodyMemoSrc, form->HTMLMemoSrc, form->stylememoSrc})
    EXPECT_EQ(source->SyntaxStyler(), styler);
  for (memo::TLumMemo* m : {form->re_body, form->re_HTML, form->re_stylesheet})
    EXPECT_EQ(m->SyntaxStyles(), styler);

  struct Token {
    const char* find;  // where the token is
    int skip, length;  // the token's characters within it
    vcl::TColor colour;
  };
  struct View {
    vcl::TTabSheet* sheet;
    memo::TLumMemo* memo;
    const char* name;
    std::vector<Token> tokens;
  };
  const std::vector<Token> page = {
      {"<img src=", 1, 3, vcl::clNavy},              // a tag name
      {"\"logo.png\"", 1, 8, vcl::clBlue},          // a value in double quotes
      {"<!--(READ ID)-->", 4, 11, vcl::clTeal},     // a comment
      {"<img src=", 0, 1, vcl::clTeal},              // a symbol
      {" width=", 1, 5, vcl::clOlive},               // a table keyword
  };
  std::vector<Token> whole = page;
  whole.push_back({"<title>", 1, 5, vcl::clNavy});
  whole.push_back({" href=", 1, 4, vcl::clRed});  // a link keyword
  const std::vector<View> views = {
      {form->ts_Body, form->re_body, "body", page},
      {form->ts_HTML, form->re_HTML, "html", whole},
      {form->ts_Stylesheet, form->re_stylesheet, "stylesheet", {{".h1", 0, 1, vcl::clTeal}}},
  };
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    ClickTab(form, v.sheet);
    v.memo->SetHiddenCaret(true);  // the caret's bar is no token's ink
    Pump();
    const QImage shot = Grab(v.memo);
    shot.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR) + "/ide_source_view_" + v.name + ".png"));
    for (const Token& t : v.tokens) {
      SCOPED_TRACE(t.find);
      testkit::TTextAt at = testkit::FindInView(v.memo, t.find);
      ASSERT_GE(at.Line, 0) << ViewText(v.sheet == form->ts_Body ? form->BodyMemoSrc : form->HTMLMemoSrc);
      v.memo->SetTopLine(std::max(0, at.Line - 2));
      v.memo->SetLeftCol(std::max(0, at.Column - 4));
      Pump();
      at.Column += t.skip;
      const QImage token = Grab(v.memo);
      EXPECT_GE(testkit::PixelsOfColour(token, v.memo, at, t.length, t.colour), 3 * t.length);
      EXPECT_EQ(testkit::PixelsOfColour(token, v.memo, at, t.length, vcl::clBlack), 0);
    }
    v.memo->SetTopLine(0);
    v.memo->SetLeftCol(0);
    const QImage rows = Grab(v.memo);
    for (Integer line = 0; line < std::min(v.memo->TextStore()->Count(), v.memo->GetVisibleExtent(1)); ++line)
      EXPECT_EQ(testkit::PixelsOutOfCell(rows, v.memo, line), 0) << "line " << line;
  }
}

TEST(SourceViews, FiveWindowsMadeAndFreed) {
  Scratch scratch;
  const std::string page = scratch.Write("five.htm", kHeadPage);
  for (int i = 0; i < 5; ++i) {
    WindowGuard window;
    window.form->OpenPage(page);
    ClickTab(window.form, window.form->ts_Body);
    ClickTab(window.form, window.form->ts_HTMLEdit);
  }
}

// The body alone, out to "BODY" and back into the editor by the tabs, as a
// user switches views without typing: the editor's body and whole page keep
// their bytes, the view shows the same text again, nothing is asked and
// nothing is marked modified. The module's pages (module tags shown as
// pictures and written back from them), among them pages with no "<p>",
// which come back inside the body's markers as they went out, and a page
// with a pre whose breaks must stay. The code editor holds lines of text
// with tabs expanded, so a page whose kept elements or module comments
// hold LF line ends or tabs would come back as the view holds it: a view
// left untouched gives nothing back, so those bytes stay too.
TEST(SourceViews, TheBodyAloneGoesOutToItsViewAndBackKeepingItsBytes) {
  const std::filesystem::path root(TOLVANE_SOURCE_DIR);
  std::vector<std::filesystem::path> pages = testkit::ModulePages(root);
  ASSERT_GE(pages.size(), 8u);
  pages.emplace_back();  // the pre page
  for (const auto& path : pages) {
    const std::string name = path.empty() ? "pre.htm" : path.filename().string();
    SCOPED_TRACE(name);
    Scratch scratch;
    const std::string bytes =
        path.empty() ? "<html><head><title>Pre</title></head><body><p>before</p>"
                       "<pre>  two\r\n    lines &lt;kept&gt;</pre><p>after <!--(PIN 4)--></p></body></html>"
                     : Slurp(path.string());
    const std::string file = scratch.Write(name, bytes);
    if (!path.empty() && path.parent_path().filename() == "sample")
      for (const char* other : {"logo.png", "style.css"}) scratch.Write(other, Slurp((path.parent_path() / other).string()));
    WindowGuard window;
    ide::Tfrm_Main* form = window.form;
    form->Project()->SetFileName(scratch.Project() + "round.PJT");
    form->OpenPage(file);
    DialogScript unexpected({"OK", "OK", "OK"});
    const std::string body = form->HTMLEdit->SaveToString(false, true);
    const std::string whole = form->HTMLEdit->SaveToString(true, true);
    ASSERT_FALSE(body.empty());

    ClickTab(form, form->ts_Body);
    const std::string shown = ViewText(form->BodyMemoSrc);
    EXPECT_EQ(shown.find("<!--(") != std::string::npos, bytes.find("<!--(") != std::string::npos)
        << "module tags in page form: " << shown;
    ClickTab(form, form->ts_HTMLEdit);
    const std::string bodyAfter = form->HTMLEdit->SaveToString(false, true);
    const std::string wholeAfter = form->HTMLEdit->SaveToString(true, true);
    EXPECT_EQ(bodyAfter, body);
    EXPECT_EQ(wholeAfter, whole);
    // Once more: view and editor keep their bytes.
    ClickTab(form, form->ts_Body);
    const std::string shownAgain = ViewText(form->BodyMemoSrc);
    EXPECT_EQ(shownAgain, shown);
    ClickTab(form, form->ts_HTMLEdit);
    EXPECT_EQ(form->HTMLEdit->SaveToString(false, true), bodyAfter);
    EXPECT_EQ(form->HTMLEdit->SaveToString(true, true), wholeAfter);
    ClickTab(form, form->ts_Body);
    EXPECT_EQ(ViewText(form->BodyMemoSrc), shownAgain);
    ClickTab(form, form->ts_HTMLEdit);

    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(unexpected.Asked(), std::vector<std::string>{});
    if (path.empty()) {
      EXPECT_NE(body.find("<pre>  two\r\n    lines &lt;kept&gt;</pre>"), std::string::npos) << body;
    }
  }
}

// Text typed into "BODY" reaches the editor, and the view shows the typed
// text when it is entered again.
TEST(SourceViews, TextTypedIntoTheBodyViewComesBackAsTyped) {
  Scratch scratch;
  CopySampleIndex(scratch);
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "sample.PJT");
  form->OpenPage(scratch.Project() + "index.htm");
  DialogScript unexpected({"OK", "OK", "OK"});
  ClickTab(form, form->ts_Body);
  const std::string before = ViewText(form->BodyMemoSrc);
  Integer line = -1;
  size_t column = 0;
  for (Integer i = 0; i < form->BodyMemoSrc->Lines()->Count() && line < 0; ++i) {
    column = (*form->BodyMemoSrc->Lines())[i].find("Address");
    if (column != std::string::npos) line = i;
  }
  ASSERT_GE(line, 0) << before;
  form->re_body->SetCaretLine(line);
  PressKey(form->re_body, Qt::Key_Home);
  for (size_t i = 0; i < column + 7; ++i) PressKey(form->re_body, Qt::Key_Right);
  TypeText(form->re_body, " typed");
  const std::string typed = ViewText(form->BodyMemoSrc);
  ASSERT_NE(typed.find("Address typed <!--(READ IP)-->"), std::string::npos) << typed;
  EXPECT_TRUE(form->Modified());
  ClickTab(form, form->ts_HTMLEdit);
  EXPECT_NE(form->HTMLEdit->SaveToString(false, false).find("Address typed "), std::string::npos);
  // Shown again re-indented (the typed line is longer than a line), the
  // same text otherwise.
  ClickTab(form, form->ts_Body);
  const auto withoutBlanks = [](std::string aText) {
    aText.erase(std::remove_if(aText.begin(), aText.end(), [](char c) { return c == ' ' || c == '\r' || c == '\n'; }),
                aText.end());
    return aText;
  };
  EXPECT_EQ(withoutBlanks(ViewText(form->BodyMemoSrc)), withoutBlanks(typed));
  EXPECT_EQ(unexpected.Asked(), std::vector<std::string>{});
}
