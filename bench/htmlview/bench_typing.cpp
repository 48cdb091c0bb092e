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
// the lines of its page. The same pair again for a character typed in a
// cell of a table given the page's width, on a generated page of 60 rows.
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

// Without a marker the caret goes to the middle paragraph's first line;
// with one, to the start of the first line holding it.
struct TypingPage : testing::RealFontPage {
  explicit TypingPage(const std::string& aHtml, const char* aMarker = nullptr) : RealFontPage(800, 600) {
    Host.DC = Bitmap.Canvas();
    Host.Manager = &Manager;
    Load(aHtml);
    Host.Selection.Root = Body;
    std::vector<TpsWindow*> lines;
    for (TpsWindow* w = FollowingTextNode(Body); w; w = FollowingTextNode(w)) {
      if (aMarker) {
        if (auto* text = dynamic_cast<TpsTextNode*>(w); text && testing::LineText(text).find(aMarker) != std::string::npos) {
          lines.push_back(w);
          break;
        }
      } else if (testing::ClassName(w->GetParent()) == "p" && w->GetParent()->Child(0) == w) {
        lines.push_back(w);
      }
    }
    if (lines.empty()) return;
    TpsWindow* line = lines[lines.size() / 2];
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

bool FontsReady(benchmark::State& state) {
  if (!testing::LoadCarriedFonts()) {
    state.SkipWithError("the carried font files are missing");
    return false;
  }
  return true;
}

bool TypingReady(benchmark::State& state, const std::string& aHtml) {
  if (aHtml.empty()) {
    state.SkipWithError("apache2-doc is not installed");
    return false;
  }
  return FontsReady(state);
}

// One character typed at the caret, measured, and taken again by a
// Backspace (a root transaction) outside the measure; gives the layouts of
// the whole page the typing caused.
// The rows type where the page's caret went as it opened: a page where no
// paragraph took it measures nothing.
bool CaretTaken(benchmark::State& state, TypingPage& page) {
  if (page.Manager.FocusedNode()) return true;
  state.SkipWithError("no paragraph took the caret");
  return false;
}

Integer TypeAndTakeBack(benchmark::State& state, TypingPage& page) {
  page.Host.Forget();
  Integer rootLayouts = 0;
  for (auto _ : state) {
    page.Key(psmInsertTypedText, u"x");
    state.PauseTiming();
    rootLayouts += page.RootLayouts();
    page.Key(psmKeyBackspace);
    page.Host.Forget();
    state.ResumeTiming();
  }
  return rootLayouts;
}

void BM_ViewTypeOneCharacter(benchmark::State& state) {
  const std::string html = ReadModuleGuide();
  if (!TypingReady(state, html)) return;
  TypingPage page(html);
  if (!CaretTaken(state, page)) return;
  // Typed text stays in its paragraph: no layout of the whole page.
  state.counters["root_layouts"] = TypeAndTakeBack(state, page);
  state.counters["lines"] = TypedPageLines(page.Body);
}
BENCHMARK(BM_ViewTypeOneCharacter)->Unit(benchmark::kMicrosecond);

void BM_ViewBackspace(benchmark::State& state) {
  const std::string html = ReadModuleGuide();
  if (!TypingReady(state, html)) return;
  TypingPage page(html);
  if (!CaretTaken(state, page)) return;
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
  if (!CaretTaken(state, page)) return;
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

// A page of settings in a table given the window's width: its columns share
// the width by what they hold, so a character typed in a cell can move
// every column. The marked cell is in the middle row.
std::string SettingsTablePage() {
  std::string html = "<html><body><h1>Settings</h1><p>Each row is one setting of the module.</p>"
                     "<table width=\"100%\" border=\"1\"><tr><th>Name</th><th>Meaning</th><th>Value</th><th>Unit</th></tr>";
  for (int row = 0; row < 60; ++row) {
    const std::string n = std::to_string(row);
    html += "<tr><td>Setting " + n + "</td><td>" + (row == 30 ? std::string("marked ") : std::string()) +
            "What the module does with setting " + n + " when it starts and when a page asks for it</td><td>" +
            std::to_string(row * 37 % 1000) + "</td><td>" + (row % 2 ? "ms" : "volts") + "</td></tr>";
  }
  html += "</table><p>The module reads them at start.</p></body></html>";
  return html;
}

void BM_ViewTypeInTableGivenAWidth(benchmark::State& state) {
  if (!FontsReady(state)) return;
  TypingPage page(SettingsTablePage(), "marked");
  if (!page.Manager.FocusedNode()) {
    state.SkipWithError("no cell took the caret");
    return;
  }
  const Integer rootLayouts = TypeAndTakeBack(state, page);
  // The character lands in the marked cell: its line reads "xmarked".
  page.Key(psmInsertTypedText, u"x");
  bool typed = false;
  for (TpsWindow* w = FollowingTextNode(page.Body); w && !typed; w = FollowingTextNode(w))
    if (auto* text = dynamic_cast<TpsTextNode*>(w)) typed = testing::LineText(text).find("xmarked") != std::string::npos;
  page.Key(psmKeyBackspace);
  state.counters["typed_in_cell"] = typed ? 1 : 0;
  state.counters["root_layouts"] = rootLayouts;
  state.counters["lines"] = TypedPageLines(page.Body);
}
BENCHMARK(BM_ViewTypeInTableGivenAWidth)->Unit(benchmark::kMicrosecond);

void BM_QTextCursorInsertInTableGivenAWidth(benchmark::State& state) {
  if (!FontsReady(state)) return;
  const std::string html = SettingsTablePage();
  QTextDocument document;
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(16);
  document.setDefaultFont(font);
  document.setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
  document.setTextWidth(800);
  double height = document.documentLayout()->documentSize().height();
  QTextCursor cursor = document.find(QStringLiteral("marked"));
  if (cursor.isNull()) {
    state.SkipWithError("the marked cell is missing");
    return;
  }
  cursor.setPosition(cursor.selectionStart());
  for (auto _ : state) {
    cursor.insertText(QStringLiteral("x"));
    height = document.documentLayout()->documentSize().height();
    benchmark::DoNotOptimize(height);
    state.PauseTiming();
    cursor.deletePreviousChar();
    document.documentLayout()->documentSize();
    state.ResumeTiming();
  }
  cursor.insertText(QStringLiteral("x"));
  state.counters["typed_in_cell"] = document.find(QStringLiteral("xmarked")).isNull() ? 0 : 1;
  cursor.deletePreviousChar();
  int lines = 0;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
    if (b.layout()) lines += b.layout()->lineCount();
  state.counters["lines"] = lines;
}
BENCHMARK(BM_QTextCursorInsertInTableGivenAWidth)->Unit(benchmark::kMicrosecond);

}  // namespace
