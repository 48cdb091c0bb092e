// Every dialog and message of the program from the keyboard alone, through
// the X server's own keys: each opened by its key tips or its shortcut,
// walked by Tab and Shift+Tab with a grab after each step, each control
// showing that it holds the keyboard; Escape closes it without a change,
// Enter does what its default button does. The walks of the dialogs the
// other keyboard tests walk are not repeated here.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "DeviceRig.h"
#include "DialogScript.h"
#include "DialogWalk.h"
#include "RealWindowRig.h"
#include "core/forms/DeviceSelU.h"
#include "grid/GridComponent.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ide/AboutBox.h"
#include "ide/CommandForms.h"
#include "ide/CreateLinkOrAnchorDlg.h"
#include "ribbon/RorIvezEviPager.h"
#include "spell/lx3ConfigurationDialog.h"
#include "spell/lx3CustomDictionariesDialog.h"
#include "spell/lx3CustomDictionaryEditDialog.h"
#include "spell/lx3NewCustomDictionaryDialog.h"
#include "spell/lx3Spell.h"
#include "spell/lx3SpellDialog.h"
#include "spell/lx3ThesaurusDialog.h"
#include "vcl/Caret.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

using namespace idetest;
namespace fs = std::filesystem;

namespace {

// The window manager hands the main window back a moment after a dialog
// goes: keys meant for the window wait until the page has the keyboard.
void WaitForThePage(RealWindow& w) {
  EXPECT_TRUE(w.Input().WaitFor([&] { return w.Form()->HTMLEdit->Focused() && w.Form()->Active(); }))
      << "the page did not get the keyboard back";
}

// A message box's text.
std::string MessageOf(vcl::TCustomForm* box) {
  auto* label = dynamic_cast<vcl::TLabel*>(box->FindComponent("Message"));
  return label ? label->Caption() : box->Caption();
}

// The steps, from the dialog the key tips typed after Alt open, run to the
// last, and every dialog they went through closed.
void RunStepsFromKeyTips(RealWindow& w, ModalSteps& steps, const std::string& tips) {
  steps.Start();
  TypeAltThenKeyTips(w, tips);
  w.Input().WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
  EXPECT_TRUE(steps.Done()) << steps.Pending();
}

// Each control named had its marked letter tried.
void ExpectLettersTried(const std::vector<std::string>& tried, std::initializer_list<const char*> names) {
  for (const char* name : names)
    EXPECT_NE(std::find(tried.begin(), tried.end(), name), tried.end()) << name << "'s letter was not tried";
}

// Steps from Spelling Options (opened by its key tips) to Dictionaries by
// its button's letter, and there to its first dictionary, chosen by the
// keys (Tab to the list, Home); once `chosen` holds, `then` goes on in
// Dictionaries. Escape closes Spelling Options when Dictionaries has gone.
void StepsToTheFirstDictionary(RealWindow& w, ModalSteps& steps,
                               std::function<bool(spell::TCustomDictionariesDialog*)> chosen,
                               std::function<void(spell::TCustomDictionariesDialog*)> then) {
  testkit::RealInput& input = w.Input();
  steps.On<spell::TSpellCheckConfigDialog>("Spelling Options", [&input](spell::TSpellCheckConfigDialog* d) {
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Key(Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Key(Qt::Key_Escape);
  });
  steps.On<spell::TCustomDictionariesDialog>(
      "Dictionaries", [&w, &input, chosen, then](spell::TCustomDictionariesDialog* d) {
        EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
        w.Shot("dictionaries-open");
        for (int i = 0; i < 10 && d->ActiveControl() != d->CustomDictionaries; ++i) input.Key(Qt::Key_Tab);
        input.Key(Qt::Key_Home);
        ASSERT_TRUE(input.WaitFor([&] { return chosen(d); }, 5000)) << "no dictionary is chosen";
        then(d);
      });
}

// A check run by its key tips; once its dialog stands on a word, `walk`
// has it (active), and the run then ends. False when no dialog came.
bool WalkTheSpellingDialog(RealWindow& w, const std::function<void(spell::TSpellDialog*)>& walk) {
  return InTheSpellingDialog(w, [&w] { TypeAltThenKeyTips(w, "ts"); }, walk);
}

// Answers each of Qt's own dialogs (files, colours, printing) that comes
// up by Escape, with a grab before; counts them.
class EscapeQtDialogs {
 public:
  explicit EscapeQtDialogs(RealWindow& w, std::string shot) : w_(w), shot_(std::move(shot)) {
    poll_.setInterval(20);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d || d == last_ || TopModalForm()) return;
      last_ = d;
      ++count_;
      EXPECT_TRUE(w_.Input().WaitActive(d));
      w_.Shot(shot_ + "-qt-dialog");
      w_.Input().Key(Qt::Key_Escape);
      w_.Input().WaitFor([d] { return !d->isVisible(); }, 3000);
      last_ = nullptr;
    });
    poll_.start();
  }
  int Count() const { return count_; }

 private:
  RealWindow& w_;
  std::string shot_;
  QTimer poll_;
  QDialog* last_ = nullptr;
  int count_ = 0;
};

}  // namespace

// Fault: the question before a changed page is left ("Save changes to file
// ...") opened with the keyboard on its Yes button, which did not show it:
// Yes looked the same with the focus as after Tab had left it, so the user
// could not see which answer Enter gives. The button the question opens on
// shows the focus. Tab and Shift+Tab go round its three buttons; Escape
// cancels (the page stays, changed and not saved, and no file is asked
// for); Enter on the No that Tab came to answers No (the file is asked
// for, the page not saved); Enter at once answers Yes (the page is saved).
TEST(DialogWalks, TheQuestionBeforeAChangedPageIsLeftShowsWhichAnswerEnterGives) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  const std::string page = w.OpenPage("question.htm", "<html><body><p>question here</p></body></html>");
  w.ClickText("here", true);
  input.Type(" typed");
  ASSERT_TRUE(input.WaitFor([&] { return PageModified(form) == "Modified"; }));
  enum class Answer { WalkThenEscape, TabThenEnter, Enter };
  struct Row {
    const char* what;
    Answer answer;
    vcl::TModalResult result;
    bool fileAsked;  // the Open dialog follows
    bool saved;
  };
  const Row rows[] = {
      {"walked, Escape", Answer::WalkThenEscape, vcl::mrCancel, false, false},
      {"Tab to No, Enter", Answer::TabThenEnter, vcl::mrNo, true, false},
      {"Enter", Answer::Enter, vcl::mrYes, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string shot = std::string("question-") + row.what;
    std::string asked;
    EscapeQtDialogs files(w, shot);
    ModalSteps steps(input);
    steps.On<vcl::TCustomForm>("the question", [&](vcl::TCustomForm* d) {
      asked = MessageOf(d);
      switch (row.answer) {
        case Answer::WalkThenEscape:
          WalkThenEscape(w, d, shot);
          break;
        case Answer::TabThenEnter:
          w.Shot(shot + "-open");
          input.Key(Qt::Key_Tab);
          w.Shot(shot + "-on-no");
          EXPECT_EQ(WhereTheFocusIs(d), "No");
          input.Key(Qt::Key_Return);
          break;
        case Answer::Enter:
          w.Shot(shot + "-open");
          input.Key(Qt::Key_Return);
          break;
      }
      EXPECT_EQ(d->ModalResult(), row.result);
    });
    steps.Start();
    WaitForThePage(w);
    input.Key(Qt::Key_O, Qt::ControlModifier);
    input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(steps.Done()) << steps.Pending();
    ProgramPump();
    w.Shot(shot + "-answered");
    EXPECT_EQ(asked, "Save changes to file " + page);
    EXPECT_EQ(files.Count(), row.fileAsked ? 1 : 0) << "the file to open was asked for or not";
    EXPECT_EQ(form->PageFileName(), page);
    EXPECT_EQ(Slurp(page).find("typed") != std::string::npos, row.saved) << Slurp(page);
    EXPECT_EQ(PageModified(form), row.saved ? "" : "Modified");
  }
}

// Fault: the entries of an owner-drawn menu that open a submenu ("Insert"
// and "Delete" of the table's menu) gave assistive tools no text: their
// accessible name was empty, while every other entry gave its caption.
// Each entry of the table's menu and of its submenus, reached by the keys,
// gives its caption as its name.
TEST(DialogWalks, EveryEntryOfAMenuGivesAssistiveToolsItsCaption) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("menu.htm",
             "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
             "<table border=\"1\"><tr><td>cell</td><td>next</td></tr></table><p>after</p></body></html>");
  input.Click(form->HTMLEdit->Widget(), w.TextInEditor("cell"));
  struct Level {
    const char* opened;  // the entry Right opened it from; "" the menu itself
    std::vector<std::string> names;
  };
  const Level levels[] = {
      {"", {"Insert", "Delete"}},
      {"Insert",
       {"Insert Column to the Left", "Insert Column to the Right", "Insert Row Above", "Insert Row Below"}},
      {"Delete", {"Table", "Delete Current Column", "Delete Current Row"}},
  };
  // The names a tool reads from the menu on top, each entry as its own.
  const auto names = [](QMenu* menu) {
    std::vector<std::string> read;
    QAccessibleInterface* whole = QAccessible::queryAccessibleInterface(menu);
    if (!whole) return read;
    for (int i = 0; i < whole->childCount(); ++i) {
      QAccessibleInterface* entry = whole->child(i);
      if (entry && entry->role() != QAccessible::Separator) read.push_back(entry->text(QAccessible::Name).toStdString());
    }
    return read;
  };
  std::vector<std::vector<std::string>> read;
  bool came = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || came) return;
    came = true;
    poll.stop();
    input.WaitShown(menu);
    w.Shot("menu");
    read.push_back(names(menu));
    for (const Level& level : levels) {
      if (!*level.opened) continue;
      SCOPED_TRACE(level.opened);
      // Down to the entry, Right into its submenu, Escape back out. The
      // entry is known by the item it is drawn from, not by its text.
      const auto opens = [&](const QAction* a) {
        auto* sub = a ? dynamic_cast<vcl::TMenuWindow*>(a->menu()) : nullptr;
        return sub && sub->ParentItem() &&
               QString::fromStdString(sub->ParentItem()->Caption()).remove('&').toStdString() == level.opened;
      };
      for (int i = 0; i < 6 && !opens(menu->activeAction()); ++i) input.Key(Qt::Key_Down);
      QAction* entry = menu->activeAction();
      if (!entry || !entry->menu()) break;
      input.Key(Qt::Key_Right);
      QMenu* sub = entry->menu();
      if (!input.WaitFor([&] { return QApplication::activePopupWidget() == sub; })) break;
      input.WaitShown(sub);
      w.Shot(std::string("submenu-") + level.opened);
      read.push_back(names(sub));
      input.Key(Qt::Key_Escape);
    }
    while (QApplication::activePopupWidget()) input.Key(Qt::Key_Escape);
  });
  poll.start(20);
  input.Key(Qt::Key_Menu);
  input.WaitFor([&] { return came && !QApplication::activePopupWidget(); });
  EXPECT_TRUE(came) << "the Menu key brought no menu";
  ASSERT_EQ(read.size(), std::size(levels));
  for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], levels[i].names) << "the menu of " << levels[i].opened;
}

namespace {

// A dialog of one control (a message with its OK alone): Tab and
// Shift+Tab leave the keyboard on it.
void WalkOneControl(RealWindow& w, vcl::TCustomForm* d, const std::string& dialog) {
  w.Shot(dialog + "-open");
  const std::string only = WhereTheFocusIs(d);
  EXPECT_TRUE(FocusOnAUsableControl(d)) << "the focus is on " << only;
  w.Input().Key(Qt::Key_Tab);
  EXPECT_EQ(WhereTheFocusIs(d), only) << "Tab left the one control";
  w.Input().Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(WhereTheFocusIs(d), only) << "Shift+Tab left the one control";
  w.Shot(dialog + "-walked");
}

}  // namespace

// The program's own dialogs and messages the other keyboard tests do not
// walk, each opened by its key tips (About by the help button's menu and
// its letter, the only road to it): Tab and Shift+Tab go round every
// control, each showing the focus; Escape closes it without a change;
// opened again, Enter does what its default button does, without a change
// where nothing was typed.
TEST(DialogWalks, TheDialogsAndMessagesNotWalkedElsewhereAreWalkedByKeys) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  ide::CreateCommandForms();
  w.ScratchDictionaries();
  const std::string page = w.OpenPage(
      "walks.htm", "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
                   "<p>one two three</p><p><img src=\"dot.png\" width=\"40\" height=\"30\"> picture</p></body></html>");
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  w.ClickText("two", true);
  const auto tips = [&](const char* letters) { return [&w, letters] { TypeAltThenKeyTips(w, letters); }; };
  const auto picture = [&] {
    const QRect word = w.TextRectInEditor("picture");
    ASSERT_FALSE(word.isNull());
    input.Click(editor->Widget(), QPoint(word.left() - 28, word.center().y()));
    ASSERT_NE(editor->SelectedImage(), nullptr) << "the picture is not chosen";
  };
  const auto helpMenu = [&] {
    const vcl::TRect help = form->mainpager->GetHelpButtonRect();
    ASSERT_FALSE(help.IsEmpty());
    MenuEntryByKeys about(w, "About", "help-menu");
    input.Click(form->mainpager->Widget(), QPoint((help.Left + help.Right) / 2, (help.Top + help.Bottom) / 2));
    input.WaitFor([&] { return !about.Entries().empty(); });
  };
  struct Row {
    const char* dialog;
    std::function<void()> before;  // what is chosen first, by the pointer
    std::function<void()> open;
    bool lone;  // one control
    vcl::TModalResult escaped, entered;
    const char* message;  // a message box's text starts so
  };
  const Row rows[] = {
      {"Word Count", nullptr, tips("tw"), true, vcl::mrOk, vcl::mrOk, "The current document contains 4 words."},
      {"About", nullptr, helpMenu, true, vcl::mrOk, vcl::mrOk, ""},
      // Nothing typed: Enter makes no link to nowhere.
      {"Make Link", picture, tips("hk"), false, vcl::mrCancel, vcl::mrOk, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dialog);
    for (const bool enter : {false, true}) {
      if (row.before) row.before();
      ProgramPump();
      WaitForThePage(w);
      const std::string before = FlatBody(editor->SaveToString(false, false));
      const std::string shot = std::string(row.dialog) + (enter ? "-enter" : "-escape");
      std::string message;
      ModalSteps steps(input);
      steps.On<vcl::TCustomForm>(row.dialog, [&](vcl::TCustomForm* d) {
        message = MessageOf(d);
        if (enter) {
          w.Shot(shot + "-open");
          input.Key(Qt::Key_Return);
          EXPECT_EQ(d->ModalResult(), row.entered) << "Enter";
          return;
        }
        if (row.lone) {
          WalkOneControl(w, d, shot);
          input.Key(Qt::Key_Escape);
          EXPECT_EQ(d->ModalResult(), row.escaped) << "Escape";
        } else {
          WalkThenEscape(w, d, shot, row.escaped);
        }
      });
      steps.Start();
      row.open();
      input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
      EXPECT_TRUE(steps.Done()) << steps.Pending();
      ProgramPump();
      w.Shot(shot + "-closed");
      if (*row.message) {
        EXPECT_EQ(message, row.message);
      }
      EXPECT_EQ(FlatBody(editor->SaveToString(false, false)), before) << (enter ? "Enter" : "Escape") << " changed the page";
      EXPECT_EQ(PageModified(form), "");
    }
  }
}

// The spelling options' Dictionaries and its New Custom Dictionary, each
// opened from the one before by the keys (Tab to its button, Space), are
// walked and closed by Escape without a dictionary made; the spelling
// dialog of a check, which stays beside the page, is walked and closed by
// Escape with the page as it was.
TEST(DialogWalks, TheSpellingDialogsAreWalkedByKeys) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  const std::string dictionaries = w.ScratchDictionaries();
  w.OpenPage("spell.htm", "<html><body><p>zorbled quux</p></body></html>");
  w.ClickText("quux", true);
  const auto pressByKeys = [&](vcl::TCustomForm* d, vcl::TWinControl* button) {
    for (int i = 0; i < 20 && d->ActiveControl() != button; ++i) input.Key(Qt::Key_Tab);
    ASSERT_EQ(d->ActiveControl(), button) << "Tab never reached " << button->Name();
    input.Key(Qt::Key_Space);
  };
  ModalSteps steps(input);
  steps.On<spell::TSpellCheckConfigDialog>("options", [&](spell::TSpellCheckConfigDialog* d) {
    pressByKeys(d, d->DictionariesButton);
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(d->ModalResult(), vcl::mrCancel);
  });
  steps.On<spell::TCustomDictionariesDialog>("dictionaries", [&](spell::TCustomDictionariesDialog* d) {
    WalkByKeys(w, d, "dictionaries");
    pressByKeys(d, d->NewButton);
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Key(Qt::Key_Escape);
    w.Shot("dictionaries-escape");
    EXPECT_EQ(d->ModalResult(), vcl::mrCancel);
  });
  steps.On<spell::TNewCustomDictionary>("new dictionary", [&](spell::TNewCustomDictionary* d) {
    input.Type("walked");
    WalkThenEscape(w, d, "new-dictionary");
  });
  RunStepsFromKeyTips(w, steps, "to");
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dictionaries, ec); it != fs::recursive_directory_iterator();
       it.increment(ec))
    EXPECT_NE(it->path().filename(), "walked.adu") << "Escape made the dictionary";

  WaitForThePage(w);
  w.Shot("options-closed");

  // The spelling dialog waits for the user outside any modal loop.
  const std::string before = FlatBody(form->HTMLEdit->SaveToString(false, false));
  EXPECT_TRUE(WalkTheSpellingDialog(w, [&](spell::TSpellDialog* d) {
    WalkByKeys(w, d, "spelling");
    input.Key(Qt::Key_Escape);
    w.Shot("spelling-escape");
  })) << "the check brought no spelling dialog";
  EXPECT_EQ(FlatBody(form->HTMLEdit->SaveToString(false, false)), before) << "Escape changed the page";
  EXPECT_EQ(PageModified(form), "");
}

namespace {

// Known, not mended: Qt's own controls in its dialogs that show nothing
// when Tab has come to them (the file dialogs' list of places, their list
// of files when it shows none, the print dialog's printer box).
const std::vector<std::string> kUnseenFocus{"QSidebar sidebar", "QTreeView treeView", "QComboBox printers"};

}  // namespace

// The dialogs the class library takes from Qt, each opened by the key tips
// of its command (Upload once a module is selected): Tab and Shift+Tab go
// round every control, each showing the focus but those listed above;
// Escape closes the dialog and nothing is opened, made, printed, sent or
// changed.
TEST(DialogWalks, QtsOwnDialogsAreWalkedByKeys) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  const std::string page = w.OpenPage("qt.htm", "<html><body><p>walk the dialogs</p></body></html>");
  const std::string folder = page.substr(0, page.rfind('/') + 1);
  // A module on loopback, chosen in Select device by the keys, for Upload.
  const rtl::Word listen = FreeUdpPort();
  auto module = StartModule("127.0.0.2", "Office", 0, listen);
  DiscoverOnLoopback(form, module->AnnouncePort(), listen);
  {
    ModalSteps steps(input);
    steps.On<core::TFrmDeviceSel>("Select device", [&](core::TFrmDeviceSel* d) {
      EXPECT_TRUE(PumpUntil([&] { return !d->DeviceList->Cells(0, 0).empty(); }));
      input.Key(Qt::Key_Return);
    });
    steps.Start();
    TypeAltThenKeyTips(w, "gd");
    input.WaitFor([&] { return steps.Done() && !QApplication::activeModalWidget(); });
    ASSERT_TRUE(steps.Done()) << steps.Pending();
    RefreshTargetActions(form);
    ASSERT_TRUE(form->UploadAct->Enabled()) << "no module selected";
  }
  struct Row {
    const char* dialog;
    const char* tips;
  };
  const Row rows[] = {
      {"Open", "fo"},         {"Save As", "fa"},      {"New Project", "fpn"}, {"Print", "fr"},
      {"Background Colour", "efk"}, {"Create Image", "gc"}, {"Upload", "gu"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dialog);
    w.ClickText("the", true);
    const std::string before = FlatBody(form->HTMLEdit->SaveToString(false, false));
    bool walked = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (walked || !d || TopModalForm()) return;
      walked = true;
      poll.stop();
      EXPECT_TRUE(input.WaitActive(d));
      WalkQtDialogByKeys(w, d, row.dialog, kUnseenFocus);
      input.Key(Qt::Key_Escape);
      w.Shot(std::string(row.dialog) + "-escape");
      EXPECT_EQ(d->result(), QDialog::Rejected);
    });
    poll.start();
    TypeAltThenKeyTips(w, row.tips);
    input.WaitFor([&] { return walked && !QApplication::activeModalWidget(); });
    ProgramPump();
    EXPECT_TRUE(walked) << "the key tips brought no dialog";
    // A message after Escape would say something was done.
    EXPECT_EQ(TopModalForm(), nullptr) << MessageOf(TopModalForm());
    if (TopModalForm()) TopModalForm()->SetModalResult(vcl::mrCancel);
    EXPECT_EQ(form->PageFileName(), page);
    EXPECT_EQ(FlatBody(form->HTMLEdit->SaveToString(false, false)), before) << "Escape changed the page";
    EXPECT_EQ(PageModified(form), "");
    EXPECT_FALSE(fs::exists(folder + "Download/data.cds")) << "an image was made";
  }
}

// The thesaurus by the keys alone, opened by its key tips with the caret
// at the end of a word: Tab walks its controls round and back, each
// label's marked letter with Alt puts the keys in the control it names,
// the buttons' letters press them (Lookup looks the typed word up,
// Previous goes back to the word before), Escape closes it without a
// change, and the page has the keys again where the caret stood.
TEST(DialogWalks, TheThesaurusIsWalkedAndAnswersItsLettersByKeys) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("thes.htm", "<html><head><meta name=\"spellchecker\" content=\"false\"></head>"
                         "<body><p>I am happy today.</p></body></html>");
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  w.ClickText("happy", true);
  const vcl::TCaretState caret = vcl::GetCaretState();
  ASSERT_NE(caret.Owner, decltype(caret.Owner){}) << "no caret in the page";
  const std::string before = FlatBody(editor->SaveToString(false, false));
  bool walked = false;
  ModalSteps steps(input);
  steps.On<spell::TThesDialog>("Thesaurus", [&](spell::TThesDialog* d) {
    walked = true;
    EXPECT_EQ(d->LookupCombo->Text(), "happy");
    WalkByKeys(w, d, "thesaurus");
    // The labels' letters.
    const struct {
      int key;
      const char* control;
    } labels[] = {{Qt::Key_W, "ReplaceEdit"}, {Qt::Key_U, "LookupCombo"}, {Qt::Key_X, "ContextLV"}};
    for (const auto& l : labels) {
      input.Key(l.key, Qt::AltModifier);
      EXPECT_EQ(WhereTheFocusIs(d), l.control) << "Alt+" << static_cast<char>(l.key);
    }
    // The buttons' letters: a word typed and looked up, then the one before.
    input.Key(Qt::Key_W, Qt::AltModifier);
    input.Type("glad");
    ASSERT_TRUE(input.WaitFor([&] { return d->LookupButton->Enabled(); })) << "Lookup stays greyed";
    input.Key(Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(input.WaitFor([&] { return d->LookupCombo->Text() == "glad"; }))
        << "Alt+L looked up " << d->LookupCombo->Text();
    w.Shot("thesaurus-looked-up");
    ASSERT_TRUE(input.WaitFor([&] { return d->PreviousButton->Enabled(); })) << "Previous stays greyed";
    input.Key(Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(input.WaitFor([&] { return d->LookupCombo->Text() == "happy"; }))
        << "Alt+P went back to " << d->LookupCombo->Text();
    w.Shot("thesaurus-previous");
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(d->ModalResult(), vcl::mrCancel) << "Escape did not cancel";
  });
  RunStepsFromKeyTips(w, steps, "tt");
  EXPECT_TRUE(walked) << "the key tips did not open the thesaurus";
  ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog stayed open";
  EXPECT_EQ(FlatBody(editor->SaveToString(false, false)), before) << "Escape changed the page";
  ExpectThePageHasTheKeyboardBack(w, caret);
  input.Type("x");
  EXPECT_NE(FlatBody(editor->SaveToString(false, false)).find("happyx"), std::string::npos)
      << FlatBody(editor->SaveToString(false, false));
}

// Fault: the group boxes' marked letters in Spelling Options (" O&ptions: ",
// " D&ictionaries: ") led nowhere: Alt+P and Alt+I left the keys where
// they were. A group box's letter puts them on the first control inside
// it, as a label's puts them on the control it names. Every marked letter
// of the dialog is tried; Escape then closes it unchanged.
TEST(DialogWalks, EveryMarkedLetterOfSpellingOptionsReachesItsControl) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  w.ScratchDictionaries();
  w.OpenPage("letters.htm", "<html><body><p>alpha beta</p></body></html>");
  w.ClickText("beta", true);
  std::vector<std::string> tried;
  ModalSteps steps(input);
  steps.On<spell::TSpellCheckConfigDialog>("Spelling Options", [&](spell::TSpellCheckConfigDialog* d) {
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    w.Shot("options-open");
    tried = WalkMarkedLetters(w, d, "options");
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(d->ModalResult(), vcl::mrCancel) << "Escape did not cancel";
  });
  RunStepsFromKeyTips(w, steps, "to");
  ExpectLettersTried(tried, {"OptionsGroup", "DictionariesGroup", "CustomLabel", "DictionariesButton"});
}

// The custom dictionary's editor, reached by the keys alone (Spelling
// Options, then its Dictionaries button's letter, then Edit's): every
// marked letter of its first page reaches its control, each tab's letter
// its page; Escape closes each dialog in turn.
TEST(DialogWalks, EveryMarkedLetterOfTheDictionaryEditorReachesItsControl) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  w.ScratchDictionaries();
  w.OpenPage("editor.htm", "<html><body><p>alpha beta</p></body></html>");
  w.ClickText("beta", true);
  std::vector<std::string> tried;
  ModalSteps steps(input);
  StepsToTheFirstDictionary(
      w, steps, [](spell::TCustomDictionariesDialog* d) { return d->EditButton->Enabled(); },
      [&](spell::TCustomDictionariesDialog* d) {
        input.Key(Qt::Key_E, Qt::AltModifier);
        EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
        input.Key(Qt::Key_Escape);
      });
  steps.On<spell::TCustomDictionaryEditDialog>("the editor", [&](spell::TCustomDictionaryEditDialog* d) {
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    w.Shot("editor-open");
    tried = WalkMarkedLetters(w, d, "editor");
    input.Key(Qt::Key_Escape);
  });
  RunStepsFromKeyTips(w, steps, "to");
  ExpectLettersTried(tried, {"IgnoreEditLabel", "AddedWordsSheet", "AutoCorrectWordsSheet", "ExcludedWordsSheet"});
}

// The spelling dialog of a check run, stopped at a word the dictionaries
// offer suggestions for (so the list its label names takes the keys):
// every marked letter reaches its control, each button's letter presses
// it once without the run going on; Escape then ends the run with the
// page as it was.
TEST(DialogWalks, EveryMarkedLetterOfTheSpellingDialogReachesItsControl) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("letters.htm", "<html><head><meta name=\"spellchecker\" content=\"false\"></head>"
                            "<body><p>the speling of words</p></body></html>");
  w.ClickText("the", true);
  const std::string before = FlatBody(form->HTMLEdit->SaveToString(false, false));
  std::vector<std::string> tried;
  EXPECT_TRUE(WalkTheSpellingDialog(w, [&](spell::TSpellDialog* d) {
    EXPECT_EQ(d->NotFoundEdit->Text(), "speling");
    EXPECT_TRUE(d->SuggestionsListbox->Enabled()) << "no suggestions for the word";
    w.Shot("spelling-open");
    tried = WalkMarkedLetters(w, d, "spelling");
    EXPECT_EQ(d->NotFoundEdit->Text(), "speling") << "a letter moved the run on";
    input.Key(Qt::Key_Escape);
    w.Shot("spelling-escape");
  })) << "the check brought no spelling dialog";
  ExpectLettersTried(tried, {"ReplaceWithText", "SuggestionsText", "IgnoreButton", "IgnoreAllButton", "ChangeButton",
                             "ChangeAllButton", "OptionsButton"});
  EXPECT_EQ(FlatBody(form->HTMLEdit->SaveToString(false, false)), before) << "the walk changed the page";
  EXPECT_EQ(PageModified(form), "");
}

// Dictionaries, reached from Spelling Options by its button's letter, with
// a dictionary chosen in its list so that Edit and Delete take their
// letters too, and New Custom Dictionary, reached by New's letter: every
// marked letter of each reaches its control, a button's letter presses it
// once (Delete asks nothing, New opens nothing, OK closes nothing); Escape
// closes each without a dictionary made or removed.
TEST(DialogWalks, EveryMarkedLetterOfDictionariesAndNewCustomDictionaryReachesItsControl) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string dictionaries = w.ScratchDictionaries();
  // The dictionaries' files, each name once.
  const auto files = [&] {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dictionaries, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
      names.push_back(it->path().lexically_relative(dictionaries).string());
    std::sort(names.begin(), names.end());
    return names;
  };
  w.OpenPage("letters.htm", "<html><body><p>alpha beta</p></body></html>");
  w.ClickText("beta", true);
  const std::vector<std::string> had = files();
  std::vector<std::string> triedDictionaries, triedNew;
  ModalSteps steps(input);
  StepsToTheFirstDictionary(
      w, steps,
      [](spell::TCustomDictionariesDialog* d) { return d->EditButton->Enabled() && d->DeleteButton->Enabled(); },
      [&](spell::TCustomDictionariesDialog* d) {
        triedDictionaries = WalkMarkedLetters(w, d, "dictionaries");
        // New, by its letter, for the dialog it opens.
        input.Key(Qt::Key_N, Qt::AltModifier);
        EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
        input.Key(Qt::Key_Escape);
        w.Shot("dictionaries-escape");
        EXPECT_EQ(d->ModalResult(), vcl::mrCancel) << "Escape did not close Dictionaries";
      });
  steps.On<spell::TNewCustomDictionary>("New Custom Dictionary", [&](spell::TNewCustomDictionary* d) {
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    input.Type("walked");
    w.Shot("new-open");
    triedNew = WalkMarkedLetters(w, d, "new");
    input.Key(Qt::Key_Escape);
    w.Shot("new-escape");
    EXPECT_EQ(d->ModalResult(), vcl::mrCancel) << "Escape did not cancel";
  });
  RunStepsFromKeyTips(w, steps, "to");
  ExpectLettersTried(triedDictionaries, {"EditButton", "DeleteButton", "NewButton", "OK"});
  ExpectLettersTried(triedNew, {"EditLabel", "OKButton"});
  EXPECT_EQ(files(), had) << "a dictionary was made or removed";
}

// The thesaurus, opened by its key tips on a word, with a word looked up
// from its field (so Previous has a word to go back to) and another chosen
// in its list (so Look Up and Replace have a word to take): every marked
// letter reaches its control, each button's letter presses it once; Escape
// closes it with the page as it was.
TEST(DialogWalks, EveryMarkedLetterOfTheThesaurusReachesItsControl) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("thes.htm", "<html><head><meta name=\"spellchecker\" content=\"false\"></head>"
                         "<body><p>I am happy today.</p></body></html>");
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  w.ClickText("happy", true);
  const std::string before = FlatBody(editor->SaveToString(false, false));
  std::vector<std::string> tried;
  ModalSteps steps(input);
  steps.On<spell::TThesDialog>("Thesaurus", [&](spell::TThesDialog* d) {
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    w.Shot("thesaurus-open");
    input.Key(Qt::Key_W, Qt::AltModifier);
    input.Type("glad");
    input.Key(Qt::Key_L, Qt::AltModifier);
    ASSERT_TRUE(input.WaitFor([&] { return d->PreviousButton->Enabled(); })) << "Previous stays greyed";
    for (int i = 0; i < 10 && d->ActiveControl() != d->WordList; ++i) input.Key(Qt::Key_Tab);
    ASSERT_EQ(d->ActiveControl(), static_cast<vcl::TWinControl*>(d->WordList));
    input.Key(Qt::Key_End);
    ASSERT_TRUE(input.WaitFor([&] { return d->ReplaceButton->Enabled() && d->LookupButton->Enabled(); }))
        << "no word chosen in the list";
    w.Shot("thesaurus-ready");
    tried = WalkMarkedLetters(w, d, "thesaurus");
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(d->ModalResult(), vcl::mrCancel) << "Escape did not cancel";
  });
  RunStepsFromKeyTips(w, steps, "tt");
  ExpectLettersTried(tried, {"LookedUpLabel", "ContextsLabel", "ReplaceWithLabel", "PreviousButton", "LookupButton",
                             "ReplaceButton", "CloseButton"});
  EXPECT_EQ(FlatBody(editor->SaveToString(false, false)), before) << "the walk changed the page";
}
