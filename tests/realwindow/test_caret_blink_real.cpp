// The caret's blink through the real window: the bar shows and goes on the
// screen where the caret stands, and nothing else of the page is painted
// again for it (an idle page costs its blink and no more).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

#include "LiveSmartTags.h"
#include "RealWindowRig.h"
#include "controls/LumGlowButton.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/doc/psElementPool.h"
#include "vcl/Caret.h"
#include "vcl/Forms.h"

using namespace idetest;

namespace {

// The regions Qt asks a widget to paint, as they come.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
  ~PaintLog() override { widget_->removeEventFilter(this); }
  std::vector<QRegion> regions;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
    return false;
  }

 private:
  QWidget* widget_;
};

// The caret's bar in the editor widget's own coordinates.
QRect CaretBar(RealWindow& w) {
  const vcl::TCaretState s = vcl::GetCaretState();
  const vcl::TRect& insets = w.Form()->HTMLEdit->NonClientInsets();
  return QRect(s.Bounds.Left + insets.Left, s.Bounds.Top + insets.Top, s.Bounds.Width(), s.Bounds.Height());
}

// The widget's own picture with the bar inverted, as the caret draws it.
QImage WithBar(QImage picture, QRect bar) {
  for (int y = bar.top(); y <= bar.bottom(); ++y)
    for (int x = bar.left(); x <= bar.right(); ++x)
      if (picture.rect().contains(x, y)) picture.setPixel(x, y, picture.pixel(x, y) ^ 0x00FFFFFFu);
  return picture;
}

// Every thread of this process: processor time (nanoseconds, from the
// scheduler) and the times a thread went to sleep, read from /proc without
// waking any of them.
struct ProcessUse {
  unsigned long long runNs = 0;
  unsigned long long sleeps = 0;
};

ProcessUse UseSoFar() {
  ProcessUse use;
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return use;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const std::string at = std::string("/proc/self/task/") + e->d_name;
    unsigned long long ns = 0;
    std::ifstream(at + "/schedstat") >> ns;
    use.runNs += ns;
    std::ifstream status(at + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) use.sleeps += std::stoull(line.substr(24));
  }
  closedir(dir);
  return use;
}

// About aBytes of paragraphs with a bold part and a module tag, a table
// every tenth, as a user's long log page.
std::string LongPage(size_t aBytes) {
  static const char* const kWords[] = {"module", "reading", "sensor", "temperature", "value", "the", "page",
                                       "shows",  "network", "address", "and",        "every", "minute"};
  unsigned seed = 7;
  const auto words = [&](int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
      seed = seed * 1103515245u + 12345u;
      out += (i ? " " : "") + std::string(kWords[(seed >> 16) % (sizeof kWords / sizeof *kWords)]);
    }
    return out;
  };
  std::string page = "<html><head><title>Log</title></head><body>\n<h1>Readings</h1>\n";
  for (int block = 1; page.size() < aBytes; ++block) {
    page += "<p>" + words(20) + " <b>" + words(3) + "</b> <!--(READ TEMPC" + std::to_string(block % 4) + ")--> " +
            words(12) + "</p>\n";
    if (block % 10 == 0) {
      page += "<table border=\"1\">";
      for (int r = 0; r < 4; ++r) page += "<tr><td>" + words(2) + "</td><td>" + words(2) + "</td></tr>";
      page += "</table>\n";
    }
  }
  return page + "</body></html>\n";
}

}  // namespace

// Fault: after a page of a few megabytes opened, the live-spelling pass
// handed each block to its reading thread and waited for it, two thread
// switches a block: the program woke hundreds to thousands of times a
// second, and used a processor for seconds, while the user did nothing.
TEST(RealCaretBlink, ABigPageJustOpenedIdlesWithTheBlinkAlone) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("long.htm", LongPage(4u << 20));
  w.ClickText("Readings");
  ASSERT_TRUE(CaretOnScreen(w, "clicked"));
  // The page has settled as a user sees it.
  QEventLoop loop;
  QTimer::singleShot(1000, &loop, &QEventLoop::quit);
  loop.exec();
  const ProcessUse before = UseSoFar();
  QElapsedTimer clock;
  clock.start();
  QTimer::singleShot(3000, &loop, &QEventLoop::quit);
  loop.exec();
  const ProcessUse after = UseSoFar();
  const double seconds = clock.nsecsElapsed() / 1e9;
  const double sleepsPerSecond = (after.sleeps - before.sleeps) / seconds;
  const double busy = 100.0 * (after.runNs - before.runNs) / 1e9 / seconds;
  w.Shot("idle");
  // The blink wakes the window a few times a second (the bar's timer, the
  // X server's answers); the rest of the program sleeps.
  EXPECT_LT(sleepsPerSecond, 40) << "busy " << busy << " %";
  EXPECT_LT(busy, 5.0) << sleepsPerSecond << " wake-ups a second";
}

// About aBytes of lines of bare text broken by line breaks, all in one div,
// as text pasted from a log comes.
std::string OneBlockPage(size_t aBytes) {
  std::string page = "<html><head><title>Log</title></head><body>\n<div>Pasted log<br>\n";
  for (int line = 1; page.size() < aBytes; ++line)
    page += "Line " + std::to_string(line) + ": module reading sensor value the page shows every minute<br>\n";
  return page + "</div>\n</body></html>\n";
}

// The share of a processor the program takes over three seconds of its own
// loop (each wake-up followed by the commands' updates, as for a user),
// once what the open started has run its course: the page's first reading
// by the smart tags and the spelling takes seconds on a loaded machine and
// goes in pieces with quiet gaps between them, so the loop runs in
// three-second windows until one stays under the limit (at most about
// half a minute) and the quietest is the answer. A cost paid at every
// wake-up never lets a window under it.
double BusyOnceSettled(double limit) {
  const auto idle = [](int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) vcl::Application->HandleMessage();
  };
  const auto busyOver = [&](int ms) {
    const ProcessUse before = UseSoFar();
    QElapsedTimer clock;
    clock.start();
    idle(ms);
    const ProcessUse after = UseSoFar();
    return 100.0 * (after.runNs - before.runNs) / 1e9 / (clock.nsecsElapsed() / 1e9);
  };
  double quietest = busyOver(3000);
  for (int window = 1; window < 10 && quietest >= limit; ++window) quietest = std::min(quietest, busyOver(3000));
  return quietest;
}

// Fault: between two blinks the program's loop updates the commands' states,
// and the link command asked for the tags around the caret through a copy
// of the caret's whole block: with the caret in a div of a few megabytes
// the idle program kept most of a processor busy.
TEST(RealCaretBlink, TheCaretInABlockOfThousandsOfLinesIdlesWithTheBlinkAlone) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("log.htm", OneBlockPage(2u << 20));
  w.ClickText("Pasted log");
  ASSERT_TRUE(CaretOnScreen(w, "clicked"));
  const double busy = BusyOnceSettled(20.0);
  w.Shot("idle in one block");
  // A copy of the block at each wake-up kept over 90 % busy; the blink
  // and the commands' updates take a few percent on a loaded machine.
  EXPECT_LT(busy, 20.0);
}

// Fault: the commands' states read the tags around the caret at every
// wake-up, and each reading walked the caret's block from its start to the
// caret: with the caret at the end of a div of a few megabytes the idle
// program kept a processor busy. The tags are read again only when the
// page or the caret changes.
TEST(RealCaretBlink, TheCaretAtTheEndOfABlockOfThousandsOfLinesIdlesWithTheBlinkAlone) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("log.htm", OneBlockPage(2u << 20));
  w.ClickText("Pasted log");
  ASSERT_TRUE(CaretOnScreen(w, "clicked"));
  w.Input().Key(Qt::Key_End, Qt::ControlModifier);
  ASSERT_TRUE(CaretOnScreen(w, "at the end"));
  // The caret stands in the div's last line, under all of the div.
  const vcl::TCaretState caret = vcl::GetCaretState();
  EXPECT_GT(w.Form()->HTMLEdit->VertScrollBar().Position(), 10000) << "the caret is not at the page's end";
  ASSERT_TRUE(caret.Visible);
  const double busy = BusyOnceSettled(10.0);
  w.Shot("idle at the end of one block");
  EXPECT_LT(busy, 10.0);
}

// Fault: with the pointer resting on a ribbon button, once the button's
// hint had shown and gone by itself the program's loop went on waking
// every 10 ms, as for a hint still on its way, while the user did nothing.
TEST(RealCaretBlink, ThePointerRestingOnAButtonWhoseHintCameAndWentWakesNothing) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample();
  ide::Tfrm_Main* form = w.Form();
  controls::TLumGlowButton* bold = nullptr;
  for (rtl::Integer i = 0; i < form->ComponentCount() && !bold; ++i) {
    auto* b = dynamic_cast<controls::TLumGlowButton*>(form->Components(i));
    if (b && b->Action() && b->Action()->Name() == "ac_Bold") bold = b;
  }
  ASSERT_NE(bold, nullptr) << "no Bold button on the ribbon";
  w.ShowRibbonPageOf(bold);
  ASSERT_TRUE(bold->Showing() && bold->ShowHint());
  const rtl::Cardinal hidePause = vcl::Application->HintHidePause();
  vcl::Application->SetHintHidePause(300);
  struct Restore {
    rtl::Cardinal pause;
    ~Restore() { vcl::Application->SetHintHidePause(pause); }
  } restore{hidePause};
  w.Input().Move(bold->Widget(), QPoint(bold->Width() / 2, bold->Height() / 2));
  const auto hintShowing = [] { return vcl::Application->HintWindow() && vcl::Application->HintWindow()->Showing(); };
  ASSERT_TRUE(w.Input().WaitFor(hintShowing)) << "no hint over the button";
  ASSERT_TRUE(w.Input().WaitFor([&] { return !hintShowing(); })) << "the hint stays";
  w.Shot("hint gone, pointer on the button");
  const ProcessUse before = UseSoFar();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 2000) vcl::Application->HandleMessage();
  const ProcessUse after = UseSoFar();
  const double sleepsPerSecond = (after.sleeps - before.sleeps) / (clock.nsecsElapsed() / 1e9);
  // Woken every 10 ms, the loop slept a hundred times a second and more.
  EXPECT_LT(sleepsPerSecond, 40);
}

// Fault: each blink repainted the editor's whole surface, and Qt copied the
// window-sized picture to the screen twice a second while nothing happened.
TEST(RealCaretBlink, EachBlinkDrawsAndErasesTheBarAndRepaintsNothingElse) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample();
  w.ClickText("Door closed");
  ASSERT_TRUE(CaretOnScreen(w, "clicked"));
  QWidget* editor = w.Form()->HTMLEdit->Widget();

  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "after the caret moved" : "where the click put it");
    if (moved) {
      w.Input().Key(Qt::Key_Right);
      w.Input().Key(Qt::Key_Right);
      ASSERT_TRUE(CaretOnScreen(w, "moved"));
    }
    // Live spelling marks the page from a thread of its own, late on a
    // busy machine: its underlines come before the blink is watched, or
    // they would show as a change the blink did not make.
    SettleSmartTags(w.Input(), w.Form()->HTMLEdit);
    const QRect bar = CaretBar(w);
    ASSERT_FALSE(bar.isEmpty());
    // What the screen may show at any moment of the blink: the page as the
    // editor draws it, with the bar or without.
    ASSERT_TRUE(vcl::HideCaret(0));
    w.Input().Settle();
    const QImage without = editor->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(vcl::ShowCaret(0));
    const QImage with = WithBar(without, bar);

    PaintLog log(editor);
    int shownWith = 0, shownWithout = 0, other = 0;
    QElapsedTimer clock;
    clock.start();
    const qint64 blinks = 6 * static_cast<qint64>(vcl::GetCaretBlinkTime());
    while (clock.elapsed() < blinks) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      const QImage shown = w.EditorOnScreen();
      if (shown == with) ++shownWith;
      else if (shown == without) ++shownWithout;
      else if (++other == 1) {
        shown.save(QString::fromStdString(w.Shot(moved ? "moved-odd" : "odd") + "-editor.png"));
        ADD_FAILURE() << "the screen showed the page neither with the caret's bar nor without it; the odd pixels "
                      << Differing(shown, without).x() << "," << Differing(shown, without).y() << " "
                      << Differing(shown, without).width() << "x" << Differing(shown, without).height()
                      << " against the bar at " << bar.x() << "," << bar.y();
      }
    }
    EXPECT_GT(shownWith, 0) << "the bar never showed";
    EXPECT_GT(shownWithout, 0) << "the bar never went";
    EXPECT_GE(log.regions.size(), 4u) << "the caret did not blink";
    for (const QRegion& r : log.regions)
      EXPECT_TRUE(QRegion(bar).united(r) == QRegion(bar))
          << "a blink repainted " << r.boundingRect().width() << "x" << r.boundingRect().height() << " at "
          << r.boundingRect().x() << "," << r.boundingRect().y() << ", not the caret's " << bar.width() << "x"
          << bar.height() << " bar";
  }
  w.Shot("blinked");
}

// Fault: each move of the pointer over a line asked whether a link stood
// under it through a copy of the line's whole block: over a pasted log of
// a few megabytes in one div every move copied all of it, and the
// program's memory grew by as much again as the page took.
TEST(RealPointerOverPage, MovesOverABlockOfThousandsOfLinesCopyNoneOfItAndStillFindItsLink) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  std::string page = OneBlockPage(2u << 20);
  const std::string start = "Pasted log<br>\n";
  page.insert(page.find(start) + start.size(), "<a href=\"log.html\">Linked start<br>\nLinked end</a> plain<br>\n");
  w.OpenPage("log.htm", page);
  w.Form()->HTMLEdit->SetLinkHoverCursor(vcl::crHandPoint);
  // Before the pointer first goes over the page: the pool keeps what a
  // copy took, and later copies would fit in it.
  const htmldoc::TpsElementPoolUse before = htmldoc::ElementPoolUse();
  w.ClickText("Pasted log");
  ASSERT_TRUE(CaretOnScreen(w, "clicked"));
  QWidget* editor = w.Form()->HTMLEdit->Widget();
  struct Row {
    const char* text;
    Qt::CursorShape shape;
  };
  // The link opened a line above; then plain text after it closed, and a
  // line far from any link.
  const Row rows[] = {{"Linked end", Qt::PointingHandCursor},
                      {"plain", Qt::IBeamCursor},
                      {"Linked start", Qt::PointingHandCursor},
                      {"Line 20:", Qt::IBeamCursor}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    w.Input().Move(editor, w.TextInEditor(row.text));
    EXPECT_TRUE(w.Input().WaitFor([&] { return editor->cursor().shape() == row.shape; }))
        << "the cursor shows " << editor->cursor().shape();
  }
  w.Shot("pointer over the log");
  const htmldoc::TpsElementPoolUse after = htmldoc::ElementPoolUse();
  // A copy of the block took some twenty bytes a character of the page.
  EXPECT_LT(after.BlockBytes - before.BlockBytes, size_t{1} << 20)
      << "the element records' pool grew from " << before.BlockBytes << " to " << after.BlockBytes << " bytes";
}

// A key at the start of a pasted log of a few megabytes in one div, the
// element records' pool watched from before the caret first went into it:
// an edit there copies no more than the lines around the caret.
void KeysAtTheStartOfABigBlockCopyNoneOfIt(const std::vector<int>& aKeys, const std::string& aShown) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("log.htm", OneBlockPage(2u << 20));
  const htmldoc::TpsElementPoolUse before = htmldoc::ElementPoolUse();
  w.ClickText("Pasted log");
  ASSERT_TRUE(CaretOnScreen(w, "clicked"));
  for (int key : aKeys) w.Input().Key(key);
  w.Input().Settle();
  EXPECT_GE(w.TextInEditor(aShown).x(), 0) << "the page does not show \"" << aShown << "\"";
  w.Shot("keys at the start of the log");
  const htmldoc::TpsElementPoolUse after = htmldoc::ElementPoolUse();
  // A copy of the block took some twenty bytes a character of the page.
  EXPECT_LT(after.BlockBytes - before.BlockBytes, size_t{1} << 20)
      << "the element records' pool grew from " << before.BlockBytes << " to " << after.BlockBytes << " bytes";
}

// Fault: the first key in a div asked whether a clean-up of its whole
// content would change it through a copy of the whole div.
TEST(RealKeysInABigBlock, TheFirstKeyInABlockOfThousandsOfLinesCopiesNoneOfIt) {
  KeysAtTheStartOfABigBlockCopyNoneOfIt({Qt::Key_X}, "xPasted log");
}

// Fault: the first key in a div of thousands of lines that each end in a
// blank and a line break (a hand-written page of pasted text) drops that
// blank from every line, which takes the whole div out for the key; the
// undo step taken before the key then copied every line of it, and the
// program's element records doubled. The step keeps the blanks the key
// took out instead, with a copy of each line's tags as they were: the
// records grow by those and the caret's line, and Ctrl+Z gives back the
// page as it was saved before the key, Ctrl+Y the page after it.
TEST(RealKeysInABigBlock, TheFirstKeyInABlockOfLinesEndingInBlanksKeepsOnlyTheBlanksForItsUndo) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  std::string page = "<html><head><title>Log</title></head><body>\n<div>Pasted log <br>\n";
  for (int line = 1; page.size() < (2u << 20); ++line)
    page += "Line " + std::to_string(line) + ": module reading sensor value the page shows every minute <br>\n";
  page += "</div>\n</body></html>\n";
  w.OpenPage("log.htm", page);
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  // Written from a copy of the page, which promises nothing to the step.
  const std::string before = editor->SaveToString(true, false);
  const size_t living = htmldoc::ElementPoolUse().Living;
  w.ClickText("Pasted log");
  ASSERT_TRUE(CaretOnScreen(w, "clicked"));
  w.Input().Key(Qt::Key_X);
  w.Input().Settle();
  EXPECT_GE(w.TextInEditor("xPasted log").x(), 0) << "the page does not show the key";
  w.Shot("first key");
  const size_t grown = htmldoc::ElementPoolUse().Living - living;
  // A copy of the div holds a record for each of its two million
  // characters; its 25,000 lines hold a line break's tag each.
  EXPECT_LT(grown, size_t{100000}) << "the element records living grew by " << grown;
  const std::string after = editor->SaveToString(true, false);
  ASSERT_NE(after, before);
  EXPECT_NE(after.find("xPasted log"), std::string::npos);
  w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("undone");
  EXPECT_TRUE(editor->SaveToString(true, false) == before) << "Ctrl+Z did not give back the page saved before the key";
  w.Input().Key(Qt::Key_Y, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("redone");
  EXPECT_TRUE(editor->SaveToString(true, false) == after) << "Ctrl+Y did not give back the page saved after the key";
}

// Fault: with live spelling on, a key in a div of thousands of lines had
// the smart tags read the whole div again: its text collected, each of
// its words spelt, each line's marks cleared and set, once for the key
// and again for each wake after it. The thread stayed busy long after the
// keys, and "Pasted", left when Backspace took back an "x" typed before
// it, kept the mark of "xPasted" meanwhile. A key's reading takes the
// lines it touched: the words spelt after the keys are those of the
// caret's line, the mended word loses its mark, a misspelt one typed
// gets one, and every other line keeps its own.
TEST(RealKeysInABigBlock, LiveSpellingAfterAKeyInABlockOfThousandsOfLinesReadsTheCaretsLineAlone) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  std::string page = "<html><head><title>Log</title></head><body>\n<div>Pasted log<br>\n";
  size_t lines = 0;
  while (page.size() < (160u << 10))
    page += "Line " + std::to_string(++lines) + ": module reading brwn sensor value every minute<br>\n";
  page += "</div>\n</body></html>\n";
  w.OpenPage("log.htm", page);
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  const auto marked = [&](const std::string& aWord) {
    const std::vector<std::string> runs = Underlined(editor);
    return static_cast<size_t>(std::count(runs.begin(), runs.end(), aWord));
  };
  SettleSmartTags(w.Input(), editor);
  ASSERT_EQ(marked("brwn"), lines) << "live spelling did not mark the page";
  const std::string before = editor->SaveToString(true, false);
  htmledit::TpsSmartTagThread& thread = *editor->SmartTagThread();
  w.ClickText("Pasted log");
  ASSERT_TRUE(CaretOnScreen(w, "clicked"));

  struct Step {
    const char* Name;
    std::vector<int> Keys;
    size_t XPasted;  // "xPasted" marked
  };
  const Step steps[] = {
      {"x typed and taken out at once", {Qt::Key_X, Qt::Key_Backspace}, 0},
      {"x typed", {Qt::Key_X}, 1},
      {"x taken out", {Qt::Key_Backspace}, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    const int64_t words = thread.WordsRead.load(), collected = thread.LinesCollected.load();
    for (int key : step.Keys) w.Input().Key(key);
    w.Input().Settle();
    SettleSmartTags(w.Input(), editor);
    w.Shot(step.Name);
    EXPECT_EQ(marked("xPasted"), step.XPasted);
    EXPECT_EQ(marked("Pasted"), 0u) << "the mended word keeps the mark of the word typed";
    EXPECT_EQ(marked("brwn"), lines);
    // The div holds nine words a line, some forty thousand; the caret's
    // line two, and the next one nine, which a reading may take with it.
    const int64_t spelt = thread.WordsRead.load() - words;
    EXPECT_LE(spelt, 200) << "words spelt after the keys";
    EXPECT_LE(thread.LinesCollected.load() - collected, 200) << "lines asked for their text after the keys";
  }
  EXPECT_TRUE(editor->SaveToString(true, false) == before);
}

// Fault: Delete in a div's first line looked for a character before the
// caret's line, found the div's start and copied the whole div instead.
TEST(RealKeysInABigBlock, DeleteInTheFirstLineOfABlockOfThousandsOfLinesCopiesNoneOfIt) {
  KeysAtTheStartOfABigBlockCopyNoneOfIt({Qt::Key_Delete}, "asted log");
}
