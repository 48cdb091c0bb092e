// Typing into a page of the Apache manual (developer/modguide.html) laid
// out with real fonts (the font files the view tests carry): one character
// typed into a paragraph in the middle of the page (the paragraph lays
// itself out again alone), one Backspace there (so does it) and one Enter
// there (its transaction lays out the two blocks it makes, in the section
// div that holds them, and moves what follows), each through the
// window manager as the editor sends keys; beside them
// QTextCursor::insertText of one character into a QTextDocument of the
// same HTML at the same width in the same font and size (the editor's
// default, Times New Roman at 12 points), laid out again. Each side prints
// the lines of its page.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <fstream>
#include <sstream>

#include "htmledit/view/psTextNode.h"
#include "htmlview/RealFontPage.h"

namespace {

using namespace htmlview;

std::string ReadModuleGuide() {
  std::ifstream in("/usr/share/doc/apache2-doc/manual/en/developer/modguide.html", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The page with the caret at the start of the middle paragraph's first
// line, focused as after a click.
int TypedPageLines(const TpsWindow* aWindow) {
  int lines = dynamic_cast<const TpsTextNode*>(aWindow) ? 1 : 0;
  for (Integer i = 0; i < aWindow->ChildCount(); ++i) lines += TypedPageLines(aWindow->Child(i));
  return lines;
}

struct TypingPage : testing::RealFontPage {
  explicit TypingPage(const std::string& aHtml) : RealFontPage(800, 600) {
    Host.DC = Bitmap.Canvas();
    Host.Manager = &Manager;
    Load(aHtml);
    Host.Selection.Root = Body;
    std::vector<TpsWindow*> paragraphs;
    for (TpsWindow* w = FollowingTextNode(Body); w; w = FollowingTextNode(w))
      if (testing::ClassName(w->GetParent()) == "p" && w->GetParent()->Child(0) == w) paragraphs.push_back(w);
    if (paragraphs.empty()) return;
    TpsWindow* line = paragraphs[paragraphs.size() / 2];
    TpsMessage take(mrCommand, psmTakeCursorAtColumn, line);
    take.AutoFree = false;
    take.X = line->GetAbsoluteLeft();
    line->HandleMessage(take);
  }
  void Key(Integer aId, const char16_t* aText = nullptr) {
    TpsMessagePtr m = TpsMessage::Create(mrFocused, aId);
    if (aText) m->WideText = aText;
    Manager.SendToFocusedNode(m);
  }
  Integer RootLayouts() const {
    return static_cast<Integer>(std::count(Host.Calls.begin(), Host.Calls.end(), "LayoutRunning 1"));
  }
};

bool TypingReady(benchmark::State& state, const std::string& aHtml) {
  if (aHtml.empty()) {
    state.SkipWithError("apache2-doc is not installed");
    return false;
  }
  if (!testing::LoadCarriedFonts()) {
    state.SkipWithError("the carried font files are missing");
    return false;
  }
  return true;
}

void BM_ViewTypeOneCharacter(benchmark::State& state) {
  const std::string html = ReadModuleGuide();
  if (!TypingReady(state, html)) return;
  TypingPage page(html);
  if (!page.Manager.FocusedNode()) {
    state.SkipWithError("no paragraph took the caret");
    return;
  }
  page.Host.Forget();
  Integer rootLayouts = 0;
  for (auto _ : state) {
    page.Key(psmInsertTypedText, u"x");
    state.PauseTiming();
    // The character goes again with a Backspace (a root transaction),
    // outside the measure.
    rootLayouts += page.RootLayouts();
    page.Key(psmKeyBackspace);
    page.Host.Forget();
    state.ResumeTiming();
  }
  // Typed text stays in its paragraph: no layout of the whole page.
  state.counters["root_layouts"] = rootLayouts;
  state.counters["lines"] = TypedPageLines(page.Body);
}
BENCHMARK(BM_ViewTypeOneCharacter)->Unit(benchmark::kMicrosecond);

void BM_ViewBackspace(benchmark::State& state) {
  const std::string html = ReadModuleGuide();
  if (!TypingReady(state, html)) return;
  TypingPage page(html);
  if (!page.Manager.FocusedNode()) {
    state.SkipWithError("no paragraph took the caret");
    return;
  }
  Integer rootLayouts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The character it takes away, typed outside the measure.
    page.Key(psmInsertTypedText, u"x");
    page.Host.Forget();
    state.ResumeTiming();
    page.Key(psmKeyBackspace);
    state.PauseTiming();
    rootLayouts += page.RootLayouts();
    state.ResumeTiming();
  }
  // The character goes from its paragraph alone.
  state.counters["root_layouts"] = rootLayouts;
  state.counters["lines"] = TypedPageLines(page.Body);
}
BENCHMARK(BM_ViewBackspace)->Unit(benchmark::kMicrosecond);

void BM_ViewEnter(benchmark::State& state) {
  const std::string html = ReadModuleGuide();
  if (!TypingReady(state, html)) return;
  TypingPage page(html);
  if (!page.Manager.FocusedNode()) {
    state.SkipWithError("no paragraph took the caret");
    return;
  }
  page.Host.Forget();
  Integer rootLayouts = 0;
  for (auto _ : state) {
    page.Key(psmKeyEnter);
    state.PauseTiming();
    rootLayouts += page.RootLayouts();
    page.Host.Forget();
    state.ResumeTiming();
  }
  // Each Enter is one transaction of the body's layout: the blocks it
  // makes, not the whole page (the layout-running count is the same for
  // both).
  state.counters["root_layouts"] = rootLayouts;
  state.counters["lines"] = TypedPageLines(page.Body);
}
BENCHMARK(BM_ViewEnter)->Unit(benchmark::kMillisecond);

void BM_QTextCursorInsertOneCharacter(benchmark::State& state) {
  const std::string html = ReadModuleGuide();
  if (!TypingReady(state, html)) return;
  QTextDocument document;
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(16);
  document.setDefaultFont(font);
  document.setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
  document.setTextWidth(800);
  double height = document.documentLayout()->documentSize().height();
  QTextCursor cursor(&document);
  cursor.setPosition(document.characterCount() / 2);
  cursor.movePosition(QTextCursor::StartOfBlock);
  for (auto _ : state) {
    cursor.insertText(QStringLiteral("x"));
    height = document.documentLayout()->documentSize().height();
    benchmark::DoNotOptimize(height);
    state.PauseTiming();
    cursor.deletePreviousChar();
    document.documentLayout()->documentSize();
    state.ResumeTiming();
  }
  int lines = 0;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
    if (b.layout()) lines += b.layout()->lineCount();
  state.counters["lines"] = lines;
}
BENCHMARK(BM_QTextCursorInsertOneCharacter)->Unit(benchmark::kMicrosecond);

}  // namespace
