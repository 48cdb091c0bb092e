// The main window's three source views as its form sets them up: three
// editors, each on its own text source, all coloured by one HTML styler;
// pages of the Apache manual in and out through the sources.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../testkit/SourceViewShots.h"
#include "../MemoCorpus.h"
#include "MemoTestSupport.h"
#include "memo/LumMemo.h"
#include "memo/LumMemoSettings.h"
#include "memo/LumMemoSource.h"
#include "memo/LumMemoStyler.h"
#include "rtl/Strings.h"

using namespace memotest;

namespace {

// The text as the store gives it back: every line ended by CR LF, TABs as
// four blanks.
std::string Normalised(const std::string& page) {
  std::string out;
  for (const AnsiString& line : SplitLines(page)) {
    for (char c : line)
      if (c == '\t')
        out += "    ";
      else
        out += c;
    out += "\r\n";
  }
  return out;
}

// The styler as the main window's form stores it: comments teal and bold,
// the three keyword groups in lower case and sorted, the items in Arial
// -11 on white, and a seventh bracket item without brackets. Handed over as
// one collection, as reading a form does, so loading keeps it.
void SetUpAsTheForm(TLumHTMLMemoStyler* styler) {
  styler->CommentStyle()->TextColor = vcl::clTeal;
  styler->CommentStyle()->BkColor = vcl::clWhite;
  styler->CommentStyle()->Style = {vcl::fsBold};
  TElementStyles stored(nullptr);
  const vcl::TColor colours[] = {vcl::clNavy, vcl::clOlive, vcl::clRed, vcl::clPurple, vcl::clBlue, vcl::clTeal};
  for (Integer i = 0; i < 6; ++i) {
    TElementStyle* e = stored.Add();
    e->Assign(styler->AllStyles()->Items(i));
    std::vector<AnsiString> keys;
    for (Integer k = 0; k < e->KeyWords()->Count(); ++k) keys.push_back(rtl::LowerCase(e->KeyWords()->Get(k)));
    std::sort(keys.begin(), keys.end());
    e->KeyWords()->Clear();
    for (const AnsiString& k : keys) e->KeyWords()->Add(k);
    e->Font()->SetName("Arial");
    e->Font()->SetHeight(-11);
    e->Font()->SetColor(colours[i]);
    e->SetBGColor(vcl::clWhite);
  }
  TElementStyle* plain = stored.Add();
  plain->SetStyleType(stBracket);
  plain->Font()->SetHeight(-11);
  plain->SetBGColor(vcl::clWhite);
  styler->SetAllStyles(stored);
}

struct MainWindowViews {
  MainWindowViews() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetClientWidth(3 * 330 + 20);
    form->SetClientHeight(260);
    form->BeginLoad();
    styler = new TLumHTMLMemoStyler(form);
    SetUpAsTheForm(styler);
    const char* names[] = {"BodyMemoSrc", "HTMLMemoSrc", "stylememoSrc"};
    for (int i = 0; i < 3; ++i) {
      sources[i] = new TLumMemoSource(form);
      sources[i]->SetName(names[i]);
      sources[i]->SetSyntaxStyler(styler);
      TLumMemo* m = new TLumMemo(form);
      memos[i] = m;
      m->SetParent(form);
      m->SetBounds(5 + i * 335, 5, 325, 250);
      m->ActiveLineSettings()->SetShowActiveLine(false);
      m->ActiveLineSettings()->SetShowActiveLineIndicator(false);
      vcl::TFont small;
      small.SetName("Tahoma");
      small.SetHeight(-11);
      m->AutoCompletion()->SetFont(&small);
      m->AutoCorrect()->Active = true;
      m->SetAutoHintParameterPosition(hpBelowCode);
      m->SetAutoExpand(false);
      m->SetBorderStyle(vcl::TFormBorderStyle::bsSingle);
      m->CodeFolding()->SetEnabled(false);
      m->CodeFolding()->SetLineColor(vcl::clGray);
      m->SetCtl3D(false);
      m->SetDelErase(true);
      m->SetEnhancedHomeKey(false);
      m->Gutter()->SetDigitCount(4);
      vcl::TFont gutterFont;
      gutterFont.SetName("Courier New");
      gutterFont.SetHeight(-13);
      m->Gutter()->SetFont(&gutterFont);
      m->Gutter()->SetVisible(false);
      vcl::TFont font;
      font.SetName("Arial");
      font.SetHeight(-13);
      font.SetColor(vcl::clBlack);
      m->SetFont(&font);
      m->SetHiddenCaret(false);
      m->MarkerList()->SetUseDefaultMarkerImageIndex(false);
      m->MarkerList()->SetDefaultMarkerImageIndex(-1);
      m->MarkerList()->SetImageTransparentColor(33554432);
      m->SetRightMarginColor(14869218);
      m->SetScrollHint(false);
      m->SetSelColor(vcl::clWhite);
      m->SetSelBkColor(vcl::clNavy);
      m->SetShowRightMargin(true);
      m->SetSmartTabs(false);
      m->SetTabSize(4);
      m->SetTrimTrailingSpaces(false);
      m->SetUndoLimit(100);
      m->SetUseStyler(true);
      m->SetSyntaxStyles(styler);
      m->SetMemoSource(sources[i]);
      m->OnChange = [this, i](TObject*) { ++changes[i]; };
    }
    form->EndLoad();
    form->Show();
    vcl::Application->ProcessMessages();
  }
  ~MainWindowViews() { vcl::Free(form); }
  MainWindowViews(const MainWindowViews&) = delete;
  MainWindowViews& operator=(const MainWindowViews&) = delete;

  vcl::TForm* form;
  TLumHTMLMemoStyler* styler;
  TLumMemoSource* sources[3];
  TLumMemo* memos[3];
  int changes[3] = {0, 0, 0};
};

}  // namespace

TEST(MemoMainWindow, ThreeViewsOnTheirSourcesWithOneStyler) {
  const std::string html = Slurp(testkit::kCarriedApacheManual / "en" / "urlmapping.html");
  const std::string css = Slurp(testkit::kCarriedApacheManual / "style" / "css" / "manual.css");
  ASSERT_FALSE(html.empty() || css.empty()) << "the pages under " << testkit::kCarriedApacheManual;
  size_t bodyAt = html.find("<body");
  size_t bodyEnd = html.find("</body>");
  ASSERT_NE(bodyAt, std::string::npos);
  const std::string body = html.substr(bodyAt, bodyEnd - bodyAt);

  MainWindowViews w;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w.sources[i]->Memo(), w.memos[i]);  // attached when the form loaded
    EXPECT_EQ(w.memos[i]->TextStore(), w.sources[i]->Lines());
    EXPECT_EQ(w.memos[i]->ActiveStyler(), w.styler);
    EXPECT_FALSE(w.memos[i]->Gutter()->Visible());
  }
  EXPECT_EQ(w.form->FindComponent("HTMLMemoSrc"), w.sources[1]);

  const std::string pages[3] = {body, html, css};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    w.sources[i]->Lines()->LoadFromString(pages[i]);
    EXPECT_EQ(w.sources[i]->Lines()->SaveToString(), Normalised(pages[i]));
    EXPECT_EQ(w.memos[i]->CaretY(), 0);
    EXPECT_GT(w.memos[i]->LongestLine(), 40);
    w.sources[i]->Lines()->Check();
  }
  // An edit in one view reaches its own source and handler only.
  w.memos[1]->SetCaret(0, 2);
  w.memos[1]->InsertText("<!-- edited -->");
  EXPECT_EQ(w.sources[1]->Lines()->Line(2).substr(0, 15), "<!-- edited -->");
  EXPECT_GT(w.changes[1], 0);
  EXPECT_EQ(w.sources[0]->Lines()->SaveToString(), Normalised(pages[0]));

  QImage views = w.form->WindowWidget()->grab().toImage();
  SaveShot(views, "memo_main_window_views.png");

  // Every token class in its colour, read from the views' pixels: the
  // loaded form kept its seven element styles.
  ASSERT_EQ(w.styler->AllStyles()->Count(), 7);
  for (TLumMemo* m : w.memos) m->SetHiddenCaret(true);  // the caret's bar is no token's ink
  struct Token {
    int view;
    const char* find;  // where the token is
    int skip, length;  // the token's characters within it
    vcl::TColor colour;
  };
  const Token tokens[] = {
      {0, "<body id=", 1, 4, vcl::clNavy},          // a tag name
      {0, "<body id=", 6, 2, vcl::clOlive},         // a table keyword
      {0, "<a href=", 1, 1, vcl::clRed},            // a link keyword
      {0, "\"manual-page\"", 1, 11, vcl::clBlue},  // a value in double quotes
      {0, "<body id=", 0, 1, vcl::clTeal},          // a symbol
      {0, "\"><div", 2, 1, vcl::clTeal},            // a symbol
      {1, "<!-- edited -->", 5, 6, vcl::clTeal},    // a comment
  };
  for (const Token& t : tokens) {
    SCOPED_TRACE(t.find);
    TLumMemo* m = w.memos[t.view];
    testkit::TTextAt at = testkit::FindInView(m, t.find);
    ASSERT_GE(at.Line, 0);
    ASSERT_LT(at.Line - m->TopLine(), m->GetVisibleExtent(1));
    at.Column += t.skip;
    const QImage shot = Grab(m);
    EXPECT_GE(testkit::PixelsOfColour(shot, m, at, t.length, t.colour), 3 * t.length);
    EXPECT_EQ(testkit::PixelsOfColour(shot, m, at, t.length, vcl::clBlack), 0);
  }
  // Every character of every visible row stands in its cell: a run drawn
  // at the font's own advances ended short of the next run's cell.
  for (int i = 0; i < 3; ++i) {
    const QImage shot = Grab(w.memos[i]);
    for (int line = w.memos[i]->TopLine(); line < w.memos[i]->TopLine() + w.memos[i]->GetVisibleExtent(1); ++line)
      EXPECT_EQ(testkit::PixelsOutOfCell(shot, w.memos[i], line), 0) << "view " << i << " line " << line;
  }

  // A selection covers exactly the cells of its characters, whose glyphs
  // stand in them in the selection's colours; hit-testing the middle of a
  // glyph's cell finds that character.
  {
    TLumMemo* m = w.memos[0];
    testkit::TTextAt at = testkit::FindInView(m, "\"manual-page\"");
    ASSERT_GE(at.Line, 0);
    m->SetSelection({at.Column + 1, at.Line}, {at.Column + 12, at.Line});
    const QImage shot = Grab(m);
    const vcl::TRect first = m->CellRect(at.Column + 1 - m->LeftCol(), at.Line - m->TopLine());
    const vcl::TRect after = m->CellRect(at.Column + 12 - m->LeftCol(), at.Line - m->TopLine());
    const int y = first.Top + 1;
    int left = -1, right = -1;
    for (int x = 0; x < shot.width(); ++x)
      if (PixelAt(shot, x, y) == vcl::clNavy) {
        if (left < 0) left = x;
        right = x + 1;
      }
    EXPECT_EQ(left, first.Left);
    EXPECT_EQ(right, after.Left);
    EXPECT_EQ(testkit::PixelsOutOfCell(shot, m, at.Line), 0) << "the selected glyphs in their cells";
    const TMemoPos hit = m->ClientToLine((first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2);
    EXPECT_EQ(hit.X, at.Column + 1);
    EXPECT_EQ(hit.Y, at.Line);
    m->SetSelection({0, 0}, {0, 0});
  }

  // The styler removed: every view shows plain colours, as a memo without
  // any styler shows the same text.
  QImage coloured = Grab(w.memos[1]);
  vcl::Free(w.styler);
  EXPECT_EQ(w.sources[1]->SyntaxStyler(), nullptr);
  EXPECT_EQ(w.memos[1]->ActiveStyler(), nullptr);
  QImage plain = Grab(w.memos[1]);
  EXPECT_NE(coloured, plain);
  auto* reference = new TLumMemo(w.form);
  reference->SetParent(w.form);
  reference->SetBounds(w.memos[1]->Left(), w.memos[1]->Top(), w.memos[1]->Width(), w.memos[1]->Height());
  reference->Gutter()->SetVisible(false);
  vcl::TFont font;
  font.Assign(w.memos[1]->Font());
  reference->SetFont(&font);
  reference->SetRightMarginColor(14869218);
  reference->TextStore()->LoadFromString(w.sources[1]->Lines()->SaveToString());
  w.memos[1]->SetSelection({0, 0}, {0, 0});
  reference->SetSelection({0, 0}, {0, 0});
  EXPECT_EQ(Grab(reference), Grab(w.memos[1]));
}
