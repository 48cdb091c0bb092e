// The edit-control text cursor over the class library's own edit and
// memo, which answer the edit-control messages as the desktop's do
// (characters counted as characters, lines joined by CR LF); a small
// control written here stands in only for a rich edit, which the class
// library has none of.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <string>
#include <vector>

#include "Tokenize.h"
#include "core/TestSupport.h"
#include "spell/engine/lx3Util.h"
#include "spell/lx3SpellWindows.h"
#include "spell/engine/lx3ParseEngine.h"
#include "spell/engine/lx3Text.h"
#include "spell/lx3WinAPIParser.h"
#include "vcl/Controls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/MemoTrackBar.h"
#include "vcl/Messages.h"
#include "vcl/StdCtrls.h"

using namespace vcl;
using spell::TWinAPIControlParser;

namespace {

// A control that answers as a rich edit does to EM_EXGETSEL and to
// nothing else the cursor reads.
class RichEditAnswering : public TWinControl {
 public:
  using TWinControl::TWinControl;
  // Answering EM_EXGETSEL is what makes ControlKind() give 1 for this control in the ControlKinds
  // test. Other messages go on to the base class, so in everything else it behaves as a plain
  // window.
  void WndProc(TMessage& m) override {
    if (m.Msg == EM_EXGETSEL) {
      // Both ends at 0 describe an empty selection at the start of the text.
      reinterpret_cast<TCharRange*>(m.LParam)->cpMin = 0;
      reinterpret_cast<TCharRange*>(m.LParam)->cpMax = 0;
      return;
    }
    TWinControl::WndProc(m);
  }
};

// A shown form with a memo (or an edit) holding the text.
template <typename Edit = TMemo>
struct Fixture {
  // The form owns the edit created in the constructor, so freeing the form in the destructor frees
  // the edit as well; a test must not free it itself.
  TForm* form = new TForm(Application, 0);
  Edit* edit = nullptr;
  explicit Fixture(const std::string& text) {
    form->SetBounds(10, 10, 300, 200);
    edit = new Edit(form);
    edit->SetParent(form);
    edit->SetBounds(5, 6, 200, 100);
    edit->SetText(text);
    form->Show();
  }
  ~Fixture() { vcl::Free(form); }
};

// EM_GETSEL writes the two ends through the pointers passed in WPARAM and LPARAM; its packed
// return value would have only 16 bits for each. The end is exclusive: "two" in "one two" gives
// (4, 7).
std::pair<Integer, Integer> Selection(TCustomEdit* edit) {
  Cardinal start = 0, end = 0;
  edit->Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {static_cast<Integer>(start), static_cast<Integer>(end)};
}

// Runs the engine to its end, an empty word, and returns what it delivered. The engine must
// already be initialized on the same parser. NextWord leaves the parser just behind the word, so
// the word is selected backwards by its length before it is passed over. size() counts bytes,
// which equals characters for the ASCII words expected here.
std::vector<std::string> Words(TWinAPIControlParser& p, spell::TMainParsingEngine& e) {
  std::vector<std::string> words;
  for (std::string w = e.NextWord(); !w.empty(); w = e.NextWord()) {
    p.SelectPreviousWord(static_cast<Integer>(w.size()));
    p.IgnoreWord(0);
    words.push_back(w);
  }
  return words;
}

}  // namespace

TEST(WinApiParser, LinesEndWithCrLf) {
  Fixture<> f("ab\r\ncd");
  TWinAPIControlParser p;
  p.Initialize(f.edit);
  EXPECT_EQ(p.GetControl(), f.edit);
  EXPECT_EQ(p.ControlKind(), 0);
  std::string seen;
  // The character is read before each move, so the last one is seen too. The text has no break
  // after "cd", yet the cursor delivers CR LF there as well, and afterwards stands behind the last
  // line, where GetLine() is empty.
  do seen += p.GetChar();
  while (p.MoveNext());
  EXPECT_EQ(seen, "ab\r\ncd\r\n");
  EXPECT_EQ(p.GetLine(), "");
  // Back from (0, 0): False, X stays 0.
  p.SetPosition(0, 0, 0);
  EXPECT_FALSE(p.MovePrevious());
  // Starting at 9 shows that the zeros below were really written by GetPosition.
  Integer x = 9, y = 9;
  p.GetPosition(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Back from the start of line 1: the LF of line 0.
  p.SetPosition(0, 1, 0);
  EXPECT_TRUE(p.MovePrevious());
  EXPECT_EQ(p.GetChar(), '\n');
  p.GetPosition(x, y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(p.GetLine(), "ab\r\n");
}

TEST(WinApiParser, CheckReplaceAndEndMark) {
  Fixture<> f("teh cat\r\n\xCE\xB1 sat teh");
  TWinAPIControlParser p;
  p.Initialize(f.edit);
  spell::TMainParsingEngine e;
  e.Initialize(&p, 2);
  std::vector<std::string> words;
  for (std::string w = e.NextWord(); !w.empty(); w = e.NextWord()) {
    p.SelectPreviousWord(static_cast<Integer>(w.size()));
    if (w == "teh")
      p.ReplaceWord("the", 0);
    else
      p.IgnoreWord(0);
    words.push_back(w);
  }
  EXPECT_EQ(words, (std::vector<std::string>{"teh", "cat", "sat", "teh"}));
  EXPECT_EQ(f.edit->Text(), "the cat\r\n\xCE\xB1 sat the");  // the Greek letter stays

  // A selection: "cat sat" across the line break.
  f.edit->Perform(EM_SETSEL, 4, 15);  // after "sat"
  Integer sx, sy, ex, ey;
  p.GetSelectionPosition(sx, sy, ex, ey);
  EXPECT_EQ(sx, 4);
  EXPECT_EQ(sy, 0);
  EXPECT_EQ(ex, 6);
  EXPECT_EQ(ey, 1);
  Integer cx, cy;
  // With a selection in place, the cursor position is taken from its start, 4, and not from its
  // end, 6.
  p.GetCursorPosition(cx, cy);
  EXPECT_EQ(cx, 4);
  // Given 0 here, the engine keeps to the selection, so the "the" on either side is not delivered;
  // the 2 above went through the whole text.
  e.Initialize(&p, 0);
  EXPECT_EQ(Words(p, e), (std::vector<std::string>{"cat", "sat"}));
}

TEST(WinApiParser, AContainerIsCheckedThroughItsEditChild) {
  TForm* form = new TForm(Application, 0);
  auto* container = new TPanel(form);
  container->SetParent(form);
  auto* edit = new TEdit(form);
  edit->SetParent(container);
  edit->SetText("inner words");
  TWinAPIControlParser p;
  p.Initialize(container);
  // Initialize was given the panel, but the parser ends up on the handle of the edit inside it.
  EXPECT_EQ(p.Handle(), edit->Handle());
  spell::TMainParsingEngine e;
  e.Initialize(&p, 2);
  EXPECT_EQ(Words(p, e), (std::vector<std::string>{"inner", "words"}));
  vcl::Free(form);
}

TEST(WinApiParser, ControlKinds) {
  TForm* form = new TForm(Application, 0);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  auto* memo = new TMemo(form);
  memo->SetParent(form);
  auto* answering = new RichEditAnswering(form);
  answering->SetParent(form);
  TWinAPIControlParser p;
  p.Initialize(edit);
  EXPECT_EQ(p.ControlKind(), 0);
  p.Initialize(memo);
  EXPECT_EQ(p.ControlKind(), 0);
  // The kind follows from how the window answers messages and not from its class: this one is no
  // rich edit, it only replies to EM_EXGETSEL.
  p.Initialize(answering);
  EXPECT_EQ(p.ControlKind(), 1);
  vcl::Free(form);
}

TEST(WinApiParser, ScreenRectangles) {
  Fixture<> f("one two\r\nthree");
  TWinAPIControlParser p;
  p.Initialize(f.edit);
  const spell::TParserRect control = p.GetControlScreenRect();
  EXPECT_EQ(control.Right - control.Left, 200);
  EXPECT_EQ(control.Bottom - control.Top, 100);
  // X 7 is just behind "two", so selecting three characters back covers offsets 4 to 7.
  p.SetPosition(7, 0, 0);
  p.SelectPreviousWord(3);  // "two"
  EXPECT_EQ(Selection(f.edit), std::make_pair(4, 7));
  // Where the memo itself draws the word, on the screen.
  const auto at = [&](Integer i) {
    // EM_POSFROMCHAR packs client coordinates into one value, X in the low word and Y in the high
    // word. The casts to int16_t keep the sign, as a character scrolled out of view can have
    // negative coordinates.
    const LRESULT r = f.edit->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(i));
    return f.edit->ClientToScreen(TPoint{static_cast<int16_t>(LoWord(r)), static_cast<int16_t>(HiWord(r))});
  };
  const spell::TParserRect word = p.GetWordScreenRect();
  EXPECT_EQ(word.Left, at(4).X);
  EXPECT_EQ(word.Top, at(4).Y);
  EXPECT_EQ(word.Right, at(7).X);
  EXPECT_GT(word.Right - word.Left, 10);
  EXPECT_GT(word.Left - control.Left, word.Right - word.Left) << "\"one \" is wider than \"two\"";
  // Offset 9 is the "t" of "three": seven characters and the CR LF come before it.
  EXPECT_GE(word.Bottom, at(9).Y) << "down to the next line's top";
  p.CenterSelection();
  EXPECT_EQ(Selection(f.edit), std::make_pair(4, 7));  // the selection comes back
}

// The word a check stops at comes to the middle of the view, whether the
// view stood above it or below it, and stays selected.
TEST(WinApiParser, CenterSelectionBringsTheWordToTheMiddleOfTheView) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + (i == 60 ? " wrod" : "") + "\r\n";
  Fixture<> f(text);
  // Handling one message can post others, so the queue is run several times before positions are
  // read.
  const auto pump = [] {
    for (int i = 0; i < 8; ++i) Application->ProcessMessages();
  };
  pump();
  const auto wordStart = static_cast<Integer>(f.edit->Perform(EM_LINEINDEX, 60)) + 8;
  for (const Integer scrolledTo : {0, 95}) {
    SCOPED_TRACE(scrolledTo);
    f.edit->Perform(EM_SETSEL, 0, 0);
    // EM_LINESCROLL moves by a number of lines and not to a line, hence the difference from the
    // first visible one. In the second round the view starts where the first round's centring left
    // it.
    f.edit->Perform(EM_LINESCROLL, 0, scrolledTo - static_cast<Integer>(f.edit->Perform(EM_GETFIRSTVISIBLELINE)));
    pump();
    TWinAPIControlParser p;
    p.Initialize(f.edit);
    p.SetPosition(12, 60, 0);
    p.SelectPreviousWord(4);  // "wrod"
    p.CenterSelection();
    pump();
    EXPECT_EQ(Selection(f.edit), std::make_pair(wordStart, wordStart + 4));
    const LRESULT at = f.edit->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(wordStart));
    const int y = static_cast<int16_t>(HiWord(at));
    const Integer h = f.edit->ClientHeight();
    // The middle half of the view passes as the middle: with a height of 100, the top of the
    // word's line may stand from 26 to 74.
    EXPECT_GT(y, h / 4) << "the word's line stands " << y << " px from the top of " << h;
    EXPECT_LT(y, h * 3 / 4) << "the word's line stands " << y << " px from the top of " << h;
  }
}

namespace {
// The spell checker with its window parts, on a scratch configuration.
struct WindowSpell {
  // Declared before the checker, so it is destroyed after it and the folder object outlives its
  // user.
  core_test::ScratchFolder dir{"spell-window"};
  spell::TLexaSpell3WindowBase spell;
  WindowSpell() {
    // The hook is not tied to this object, so the destructor takes it out again; otherwise later
    // tests would still get this name.
    spell::testing::SetUserNameHook([] { return AnsiString("ann"); });
    spell.SetConfigStorage(spell::csNone);
    spell.ConfigDictionaryDir().Clear();
    spell.ConfigDictionaryDir().Add(dir.Path().string());
    spell.ConfigDictionaryDir().Add(TOLVANE_BIN_DIR);
    spell.SuggestionsLearningDict = (dir.Path() / "ann_sp.adl").string();
  }
  ~WindowSpell() { spell::testing::SetUserNameHook(nullptr); }
};
}  // namespace

TEST(SpellWindows, CheckAnEditControl) {
  Fixture<TEdit> f("teh cat sat");
  WindowSpell w;
  w.spell.EndMessage = spell::emNever;
  // Plays the user: the word is replaced from inside the event, so the check can run to its end
  // within CheckWinControl. A prompt for "cat" or "sat" would fail the expectation.
  w.spell.OnPromptWord = [&](void*, const AnsiString& word, bool) {
    EXPECT_EQ(word, "teh");
    w.spell.ChangeCurrent("the");
  };
  w.spell.CheckWinControl(f.edit, 2);
  EXPECT_EQ(f.edit->Text(), "the cat sat");
  EXPECT_FALSE(w.spell.Checking());
  EXPECT_EQ(w.spell.WordCountEditControl(f.edit, 2), 3);
}

TEST(SpellWindows, WordsOfAnEditAndAMemoAreCounted) {
  WindowSpell w;
  const std::pair<std::string, Integer> rows[] = {
      {"one two three", 3}, {"", 0}, {"  ", 0}, {"one\r\ntwo three\r\n\r\nfour", 4}};
  for (const auto& [text, words] : rows) {
    Fixture<TEdit> edit(text);
    Fixture<TMemo> memo(text);
    // A single-line edit does not hold line breaks, so rows with one are counted in the memo only.
    if (text.find('\n') == std::string::npos) {
      EXPECT_EQ(w.spell.WordCountEditControl(edit.edit, 2), words) << text;
    }
    EXPECT_EQ(w.spell.WordCountEditControl(memo.edit, 2), words) << text;
  }
}

TEST(SpellWindows, PopupAsAClassLibraryMenu) {
  WindowSpell w;
  std::vector<std::string> captions;
  // Choose "receive" in the menu as the user would, once it is open.
  QTimer::singleShot(50, [&] {
    // Runs from the event loop while ShowPopupMenu is still waiting on the open menu, which is why
    // the timer is started before that call.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions()) captions.push_back(a->text().toStdString());
    for (QAction* a : menu->actions())
      if (a->text() == "receive") {
        a->trigger();
        break;
      }
    // Triggering an action from code does not close a QMenu, so it is closed here to end the wait.
    menu->close();
  });
  AnsiString word = "recieve";
  // The word is passed by reference: it goes in misspelled and comes back as the chosen
  // suggestion.
  EXPECT_EQ(w.spell.ShowPopupMenu(nullptr, 177, 100, 100, word), spell::spReplace);
  EXPECT_EQ(word, "receive");
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.front(), "receive");
}
