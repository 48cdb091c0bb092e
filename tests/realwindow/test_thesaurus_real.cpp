// The thesaurus in the main window as a user meets it, with the X server's
// own pointer and keys: from the editor's context menu over a word, from
// the Tools page's button and from its key tips. The word at the caret is
// looked up over the program's own thesaurus file, a word picked in the
// dialog replaces it, Undo brings it back, Close leaves it, and with the
// caret between two words the command changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "RealWindowRig.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ribbon/RorIvezEviPager.h"
#include "spell/lx3Thesaurus.h"
#include "spell/lx3ThesaurusDialog.h"
#include "vcl/ListView.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

namespace {

// Live spelling off (the page's own meta tag): a right click on a word it
// marked would bring the spelling's menu instead of the editor's.
const char kPage[] =
    "<html><head><meta name=\"spellchecker\" content=\"false\"></head>"
    "<body><p>I am happy today. So it goes.</p></body></html>";

// The sentence of the page's paragraph as the editor holds it now.
std::string Sentence(RealWindow& w) {
  const std::string body = FlatBody(w.Form()->HTMLEdit->SaveToString(false, true));
  const size_t open = body.find("<p>"), close = body.find("</p>");
  if (open == std::string::npos || close == std::string::npos) return body;
  std::string text = body.substr(open + 3, close - open - 3);
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The thesaurus dialog answered with real input from inside its own loop,
// once it is up and active: a timer of its own, so that it still fires
// while a menu's timer waits on the dialog.
class WhenThesaurus {
 public:
  WhenThesaurus(RealWindow& w, std::function<void(spell::TThesDialog&)> answer) : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this, &w] {
      if (seen_) return;
      for (rtl::Integer i = 0; i < vcl::Screen->FormCount(); ++i) {
        vcl::TCustomForm* form = vcl::Screen->Forms(i);
        auto* dialog = dynamic_cast<spell::TThesDialog*>(form);
        if (!dialog || !form->Visible() || QApplication::activeModalWidget() != form->Widget()->window()) continue;
        seen_ = true;
        timer_.stop();
        w.Input().WaitActive(dialog->Widget());
        answer_(*dialog);
        return;
      }
    });
    timer_.start(20);
  }
  bool Seen() const { return seen_; }

 private:
  std::function<void(spell::TThesDialog&)> answer_;
  QTimer timer_;
  bool seen_ = false;
};

// The first pop-up menu that comes up answered by a click on its item of
// that caption (a failure when it has none); a grab shows the menu first.
class WhenMenu {
 public:
  WhenMenu(RealWindow& w, std::string caption) : caption_(std::move(caption)) {
    QObject::connect(&timer_, &QTimer::timeout, [this, &w] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu || seen_) return;
      seen_ = true;
      timer_.stop();
      // The menu comes up on the press: the button is let go over it, as
      // a hand lets it go, before anything in the menu is clicked.
      w.Input().Release(Qt::RightButton);
      w.Input().WaitShown(menu);
      w.Shot("context-menu");
      for (QAction* a : menu->actions())
        if (a->text().remove('&').toStdString() == caption_) {
          EXPECT_TRUE(a->isEnabled()) << caption_;
          w.Input().Click(menu, menu->actionGeometry(a).center());
          return;
        }
      ADD_FAILURE() << "the menu offers no " << caption_;
      menu->close();
    });
    timer_.start(20);
  }
  bool Seen() const { return seen_; }

 private:
  std::string caption_;
  QTimer timer_;
  bool seen_ = false;
};

// A right click inside "happy": the caret goes there and the editor's
// context menu comes up.
void RightClickInHappy(RealWindow& w) {
  const QRect happy = w.TextRectInEditor("happy");
  ASSERT_FALSE(happy.isNull());
  w.Input().Click(w.Form()->HTMLEdit->Widget(), QPoint(happy.left() + happy.width() / 2, happy.center().y()),
                  Qt::RightButton);
}

// The row of the word list that shows word, or -1.
int RowOf(vcl::TListView* list, const std::string& word) {
  for (rtl::Integer i = 0; i < list->Items()->Count(); ++i)
    if (list->Items()->Item(i)->Caption() == word) return i;
  return -1;
}

// A click on the word list's row of word, then on Replace.
void PickAndReplace(RealWindow& w, spell::TThesDialog& d, const std::string& word) {
  w.Shot("dialog");
  EXPECT_EQ(d.LookupCombo->Text(), "happy");
  const int row = RowOf(d.WordList, word);
  if (row < 0) {
    ADD_FAILURE() << word << " is not among the words offered";
    w.Input().Click(d.CloseButton->Widget());
    return;
  }
  d.WordList->Items()->Item(row)->MakeVisible(false);
  w.Input().Settle();
  const vcl::TRect r = d.WordList->ItemRect(row);
  w.Input().Click(d.WordList->Widget(), QPoint(r.Left + 20, (r.Top + r.Bottom) / 2));
  w.Input().Settle();
  EXPECT_EQ(d.ReplaceEdit->Text(), word);
  w.Shot("picked");
  EXPECT_TRUE(d.ReplaceButton->Enabled());
  w.Input().Click(d.ReplaceButton->Widget());
}

}  // namespace

// The Tools page's button beside Spell Check, then a word picked and
// Replace: the page holds it, and Undo brings the word back. Then the key
// tips (Alt, the Tools page's T, the command's T) and Close, which leave
// the page as it is; last with the caret between two words, where the
// command changes nothing.
TEST(RealThesaurus, TheToolsPageReplacesTheWordAtTheCaretAndUndoBringsItBack) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("thesaurus.htm", kPage);
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  ASSERT_EQ(Sentence(w), "I am happy today. So it goes.");

  w.ClickText("appy");
  {
    WhenThesaurus replace(w, [&](spell::TThesDialog& d) { PickAndReplace(w, d, "glad"); });
    w.ClickCommand(w.Form()->ThesaurusAct);
    w.Input().WaitFor([&] { return replace.Seen() && !QApplication::activeModalWidget(); });
    ASSERT_TRUE(replace.Seen()) << "no thesaurus dialog came up";
  }
  w.Input().Settle();
  w.Shot("replaced-from-the-ribbon");
  EXPECT_EQ(Sentence(w), "I am glad today. So it goes.");
  EXPECT_FALSE(editor->HasTextSelection());
  EXPECT_TRUE(w.Form()->Modified());

  // One step back with the editor's Undo.
  EXPECT_TRUE(editor->Focused()) << "the page has the keyboard again";
  w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("undone");
  EXPECT_EQ(Sentence(w), "I am happy today. So it goes.");

  // By key tips on "happy", then Close: the page keeps its word and
  // nothing stays selected.
  w.ClickText("appy");
  {
    WhenThesaurus close(w, [&](spell::TThesDialog& d) {
      w.Shot("dialog-by-key-tips");
      EXPECT_EQ(d.LookupCombo->Text(), "happy");
      w.Input().Click(d.CloseButton->Widget());
    });
    ribbon::TRorIvezEviPager* pager = w.Form()->mainpager;
    w.Input().KeyDown(Qt::Key_Alt);
    w.Input().KeyUp(Qt::Key_Alt);
    ASSERT_TRUE(w.Input().WaitFor([&] { return pager->KeyTipMode(); })) << "Alt shows the key tips";
    w.Input().Key(Qt::Key_T);
    w.Input().Settle();
    w.Shot("tools-key-tips");
    w.Input().Key(Qt::Key_T);
    w.Input().WaitFor([&] { return close.Seen() && !QApplication::activeModalWidget(); });
    ASSERT_TRUE(close.Seen()) << "the key tip T opened no thesaurus dialog";
  }
  w.Input().Settle();
  w.Shot("closed");
  EXPECT_EQ(Sentence(w), "I am happy today. So it goes.");
  EXPECT_FALSE(editor->HasTextSelection());

  // The caret between "today." and "So": no word, no dialog, no change.
  w.ClickText("today.", true);
  w.Form()->SetModified(false);
  {
    WhenThesaurus none(w, [&](spell::TThesDialog& d) {
      ADD_FAILURE() << "a dialog came up for no word";
      w.Input().Click(d.CloseButton->Widget());
    });
    w.ClickCommand(w.Form()->ThesaurusAct);
    w.Input().Wait(500);
    w.Input().Settle();
    EXPECT_FALSE(none.Seen());
  }
  w.Shot("between-words");
  EXPECT_EQ(Sentence(w), "I am happy today. So it goes.");
  EXPECT_FALSE(editor->HasTextSelection());
  EXPECT_FALSE(w.Form()->Modified());
}

// A right click inside "happy" puts the caret there; the context menu's
// Thesaurus looks that word up, and Escape in the dialog leaves the page
// as it was, with nothing selected.
TEST(RealThesaurus, TheContextMenuOverAWordLooksItUp) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("thesaurus.htm", kPage);
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  WhenMenu menu(w, "Thesaurus");
  WhenThesaurus lookedUp(w, [&](spell::TThesDialog& d) {
    w.Shot("dialog");
    EXPECT_EQ(d.LookupCombo->Text(), "happy");
    EXPECT_GT(d.WordList->Items()->Count(), 0);
    w.Input().Key(Qt::Key_Escape);
    EXPECT_EQ(d.ModalResult(), vcl::mrCancel);
  });
  RightClickInHappy(w);
  w.Input().WaitFor([&] { return lookedUp.Seen() && !QApplication::activeModalWidget(); });
  w.Input().Settle();
  w.Shot("closed");
  ASSERT_TRUE(menu.Seen()) << "no context menu came up";
  ASSERT_TRUE(lookedUp.Seen()) << "no thesaurus dialog came up";
  EXPECT_EQ(Sentence(w), "I am happy today. So it goes.");
  EXPECT_FALSE(editor->HasTextSelection());
}

// The context menu's Thesaurus over "happy", a word picked and Replace:
// the dialog closes, the page holds the new word, and Undo brings "happy"
// back.
TEST(RealThesaurus, TheContextMenuReplacesTheWordAndUndoBringsItBack) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("thesaurus.htm", kPage);
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  WhenMenu menu(w, "Thesaurus");
  WhenThesaurus replace(w, [&](spell::TThesDialog& d) { PickAndReplace(w, d, "glad"); });
  RightClickInHappy(w);
  EXPECT_TRUE(w.Input().WaitFor([&] { return replace.Seen() && !QApplication::activeModalWidget(); }))
      << "the dialog is still open after Replace";
  w.Input().Settle();
  w.Shot("replaced-from-the-context-menu");
  ASSERT_TRUE(menu.Seen()) << "no context menu came up";
  ASSERT_TRUE(replace.Seen()) << "no thesaurus dialog came up";
  EXPECT_EQ(Sentence(w), "I am glad today. So it goes.");
  EXPECT_FALSE(editor->HasTextSelection());

  EXPECT_TRUE(editor->Focused()) << "the page has the keyboard again";
  w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
  w.Input().Settle();
  w.Shot("undone");
  EXPECT_EQ(Sentence(w), "I am happy today. So it goes.");
}

// Fault: on a page typed from nothing, a word the thesaurus put over the
// selected one took no undo step of its own: Ctrl+Z after Replace took
// back the typing with it and left the page empty. Put over a word by the
// thesaurus or typed over it, the new word is one step: Ctrl+Z gives back
// the word, the next Ctrl+Z the typing, and Ctrl+Y goes forward again.
TEST(RealThesaurus, AWordPutOverATypedOneIsOneUndoStep) {
  struct Row {
    const char* name;  // also the grabs' prefix
    std::function<void(RealWindow&)> replace;
    const char* replaced;
  };
  const Row rows[] = {
      {"thesaurus",
       [](RealWindow& w) {
         w.ClickText("appy");
         WhenThesaurus replace(w, [&](spell::TThesDialog& d) { PickAndReplace(w, d, "glad"); });
         w.ClickCommand(w.Form()->ThesaurusAct);
         w.Input().WaitFor([&] { return replace.Seen() && !QApplication::activeModalWidget(); });
         ASSERT_TRUE(replace.Seen()) << "no thesaurus dialog came up";
       },
       "I am glad today."},
      {"typed-over",
       [](RealWindow& w) {
         w.DoubleClickText("happy");
         ASSERT_TRUE(w.Form()->HTMLEdit->HasTextSelection());
         w.Input().Type("sad");
       },
       "I am sad today."},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string shot = std::string(row.name) + "-";
    w.Form()->SetModified(false);
    w.OpenPage("typed.htm",
               "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body><p></p></body></html>");
    htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
    const std::string empty = Sentence(w);
    w.Input().Click(editor->Widget(), QPoint(40, 20));
    w.Input().Type("I am happy today.");
    w.Input().Settle();
    w.Shot(shot + "typed");
    ASSERT_EQ(Sentence(w), "I am happy today.");

    row.replace(w);
    w.Input().Settle();
    w.Shot(shot + "replaced");
    ASSERT_EQ(Sentence(w), row.replaced);
    EXPECT_TRUE(editor->Focused()) << "the page has the keyboard again";

    struct Step {
      const char* name;
      int key;
      std::string shows;
    };
    const Step steps[] = {{"undo-the-word", Qt::Key_Z, "I am happy today."},
                          {"undo-the-typing", Qt::Key_Z, empty},
                          {"redo-the-typing", Qt::Key_Y, "I am happy today."},
                          {"redo-the-word", Qt::Key_Y, row.replaced}};
    for (const Step& step : steps) {
      w.Input().Key(step.key, Qt::ControlModifier);
      w.Input().Settle();
      w.Shot(shot + step.name);
      EXPECT_EQ(Sentence(w), step.shows) << step.name;
    }
  }
}

// Fault: Escape in the dialog took away the selection the user had made
// before asking for the thesaurus. Closed without a word, the dialog
// leaves the page as the user had it: a double-clicked word stays
// selected, and so do two words selected by Shift+Right (though the
// dialog looked up only the word at the caret); the next key typed goes
// over that selection.
TEST(RealThesaurus, EscapeKeepsTheSelectionTheUserHad) {
  struct Row {
    const char* name;
    std::function<void(RealWindow&)> select;
    const char* selected;
    const char* typedOver;  // the sentence once "x" is typed
  };
  const Row rows[] = {
      {"double-clicked", [](RealWindow& w) { w.DoubleClickText("happy"); }, "happy", "I am x today. So it goes."},
      {"shift-right",
       [](RealWindow& w) {
         w.ClickText("am");
         for (int i = 0; i < 8; ++i) w.Input().Key(Qt::Key_Right, Qt::ShiftModifier);
       },
       "am happy", "I x today. So it goes."},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    w.Form()->SetModified(false);
    w.OpenPage(std::string(row.name) + ".htm", kPage);
    htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
    row.select(w);
    w.Input().Settle();
    rtl::AnsiString selected;
    editor->GetSelectedText(selected);
    ASSERT_EQ(selected, row.selected) << "the selection made by hand";
    w.Shot(std::string(row.name) + "-selected");
    WhenThesaurus escaped(w, [&](spell::TThesDialog& d) {
      w.Shot(std::string(row.name) + "-dialog");
      EXPECT_EQ(d.LookupCombo->Text(), "happy");
      w.Input().Key(Qt::Key_Escape);
    });
    w.ClickCommand(w.Form()->ThesaurusAct);
    w.Input().WaitFor([&] { return escaped.Seen() && !QApplication::activeModalWidget(); });
    ASSERT_TRUE(escaped.Seen()) << "no thesaurus dialog came up";
    w.Input().Settle();
    w.Shot(std::string(row.name) + "-escaped");
    EXPECT_EQ(Sentence(w), "I am happy today. So it goes.");
    ASSERT_TRUE(editor->HasTextSelection()) << "Escape took the selection away";
    selected.clear();
    editor->GetSelectedText(selected);
    EXPECT_EQ(selected, row.selected);
    EXPECT_FALSE(w.Form()->Modified());
    // The selection is a live one: a key typed goes over it.
    ASSERT_TRUE(w.Input().WaitFor([&] { return editor->Focused(); })) << "the page has the keyboard again";
    w.Input().Type("x");
    w.Input().Settle();
    w.Shot(std::string(row.name) + "-typed-over");
    EXPECT_EQ(Sentence(w), row.typedOver);
  }
}
