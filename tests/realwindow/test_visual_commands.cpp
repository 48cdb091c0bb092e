// The visual editor's commands through the real window, as a user gives
// them with the X server's pointer and keys: what each did shows in the
// page the program saves, in its modified flag, its status bar and its
// project tree, with a grab of the screen after each step
// (build/screens/VisualCommands-*.png). Each test names the fault it
// guards against; the in-process twins are in tests/ide and
// tests/htmledit.
#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "DialogScript.h"
#include "PrintedPaper.h"
#include "ProjectRig.h"
#include "RealWindowRig.h"
#include "controls/LumGlowButton.h"
#include "controls/ToolPanels.h"
#include "core/forms/CustTagEditU.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/control/psHtmlEditPrintPreview.h"
#include "htmledit/view/psCaret.h"
#include "htmledit/view/psWindows.h"
#include "ide/CommandForms.h"
#include "ide/HelpFile.h"
#include "ide/InsertPictureDlg.h"
#include "ide/PrintPreviewDlg.h"
#include "htmledit/view/psCanvas.h"
#include "htmledit/control/psHtmlEditPrintPreview.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "rtl/Files.h"
#include "support/WexCheckTree.h"
#include "vcl/Caret.h"
#include "vcl/ComCtrls.h"
#include "vcl/FindDialog.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "web/HelpPort.h"
#include "../testkit/CommandOutput.h"

using namespace idetest;

namespace {

std::string SavedBody(const std::string& page) { return FlatBody(Slurp(page)); }

// A page whose live spelling is off (its own meta tag): a right click on
// a word marked as misspelt brings the spelling's menu instead of the
// editor's, and the marks would only blur the grabs.
std::string QuietPage(const std::string& body) {
  return "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>" + body + "</body></html>";
}

// Runs act once a modal window (a menu, a Qt dialog or a class library
// form shown modally) is up and active, inside the loop that shows it;
// act answers it with real input. The modal window up when it is made (a
// dialog whose button opens the awaited one) is not the one awaited. A
// window that never comes leaves Done false; the waits inside have
// time-outs of their own.
class WhenModal {
 public:
  WhenModal(RealWindow& w, std::function<void(QWidget*)> act)
      : act_(std::move(act)), already_(QApplication::activeModalWidget()) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this, &w] {
      QWidget* up = QApplication::activePopupWidget();
      const bool popup = up != nullptr;
      if (!up) up = QApplication::activeModalWidget();
      if (!up || done_ || (!popup && up == already_)) return;
      done_ = true;
      timer_.stop();
      if (popup)
        w.Input().WaitShown(up);
      else
        w.Input().WaitActive(up);
      act_(up);
    });
    timer_.start();
  }
  bool Done() const { return done_; }

 private:
  std::function<void(QWidget*)> act_;
  QPointer<QWidget> already_;
  QTimer timer_;
  bool done_ = false;
};

// A menu's entry chosen by keys (0 the first), once the menu has taken the
// keyboard.
void ChooseMenuEntry(RealWindow& w, QWidget* popup, int index) {
  ASSERT_NE(qobject_cast<QMenu*>(popup), nullptr) << "no menu came up";
  w.Input().Wait(300);
  for (int i = 0; i <= index; ++i) w.Input().Key(Qt::Key_Down);
  w.Input().Key(Qt::Key_Return);
}

// A menu's entry of that text chosen by keys, once the menu has taken the
// keyboard; it must be offered (not greyed).
void ChooseMenuEntry(RealWindow& w, QWidget* popup, const QString& text) {
  auto* menu = qobject_cast<QMenu*>(popup);
  ASSERT_NE(menu, nullptr) << "no menu came up";
  QAction* wanted = nullptr;
  for (QAction* a : menu->actions())
    if (a->text().remove('&') == text) wanted = a;
  ASSERT_NE(wanted, nullptr) << text.toStdString() << " is not in the menu";
  if (!wanted->isEnabled()) {
    ADD_FAILURE() << text.toStdString() << " is greyed";
    w.Input().Key(Qt::Key_Escape);
    return;
  }
  w.Input().Wait(300);
  for (int i = 0; i < menu->actions().size() && menu->activeAction() != wanted; ++i) w.Input().Key(Qt::Key_Down);
  EXPECT_EQ(menu->activeAction(), wanted);
  w.Input().Key(Qt::Key_Return);
}

// A right click on the page at a point of the editor, and the context
// menu's entry of that text chosen by keys. The entries named greyed are
// greyed, the others offered. A second menu after the chosen one (the
// click's menu shown twice) is a failure, and closed.
void ChooseFromContextMenu(RealWindow& w, QPoint at, const char* entry, const std::vector<QString>& greyed = {}) {
  bool shown = false;
  int later = 0;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* up = QApplication::activePopupWidget();
    if (!up) return;
    if (shown) {
      ++later;
      up->close();
      return;
    }
    shown = true;
    QPointer<QWidget> popup(up);
    w.Input().WaitFor([popup] { return popup && popup->isVisible(); });
    w.Shot(std::string("menu-") + entry);
    if (auto* m = qobject_cast<QMenu*>(up))
      for (QAction* a : m->actions()) {
        const QString text = a->text().remove('&');
        const bool offered = std::find(greyed.begin(), greyed.end(), text) == greyed.end();
        EXPECT_EQ(a->isEnabled(), offered) << text.toStdString() << (offered ? " is greyed" : " is offered");
      }
    ChooseMenuEntry(w, up, entry);
    w.Input().WaitFor([popup] { return !popup || !popup->isVisible(); });
  });
  watch.start();
  w.Input().Click(w.Form()->HTMLEdit->Widget(), at, Qt::RightButton);
  w.Input().Settle();
  EXPECT_TRUE(shown) << "no context menu came up";
  EXPECT_EQ(later, 0) << "another menu came up after the one chosen from";
}

// A point of a class-library control's client area on the screen.
QPoint OnScreen(vcl::TControl* control, int x, int y) {
  const vcl::TPoint p = control->ClientToScreen({x, y});
  return QPoint(p.X, p.Y);
}

vcl::TTreeNode* TreeNodeNamed(ide::Tfrm_Main* form, const std::string& text) {
  for (vcl::TTreeNode* n = form->ProjectDisplay->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Text() == text) return n;
  return nullptr;
}

// The files the project tree shows, in its order.
std::vector<std::string> TreeNames(ide::Tfrm_Main* form) {
  std::vector<std::string> names;
  for (vcl::TTreeNode* n = form->ProjectDisplay->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Level() == 1) names.push_back(n->Text());
  return names;
}

void ShowProjectManager(RealWindow& w) {
  w.Form()->ct->OpenPanel(w.Form()->ProjectManagerTab);
  w.Form()->ProjectManagerTab->SetLocked(true);
  w.Input().Settle();
}

// The hint the editor shows (its text), or "" when none shows.
std::string ShownEditorHint(ide::Tfrm_Main* form) {
  for (rtl::Integer i = 0; i < form->HTMLEdit->ComponentCount(); ++i)
    if (auto* hint = dynamic_cast<vcl::THintWindow*>(form->HTMLEdit->Components(i)); hint && hint->Visible())
      return hint->Caption();
  return "";
}

void SaveByKeys(RealWindow& w) { w.Input().Key(Qt::Key_S, Qt::ControlModifier); }

std::string StatusText(ide::Tfrm_Main* form, int panel) { return form->StatusBar->Panels()->Items(panel)->Text(); }

// The ribbon button bound to an action, on a page that shows.
controls::TLumGlowButton* ButtonOf(ide::Tfrm_Main* form, vcl::TBasicAction* action) {
  for (rtl::Integer i = 0; i < form->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<controls::TLumGlowButton*>(form->Components(i)); b && b->Action() == action)
      return b;
  return nullptr;
}

// The caret lies within the editor's client area.
::testing::AssertionResult CaretShown(ide::Tfrm_Main* form) {
  htmlview::TpsCaret* caret = form->HTMLEdit->GetCaret();
  const int top = caret->GetClientPos().Y;
  const int bottom = top + caret->GetHeight();
  if (top >= 0 && bottom <= form->HTMLEdit->ClientHeight()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "caret at " << top << ".." << bottom << " of "
                                       << form->HTMLEdit->ClientHeight();
}

// Where two pictures of the same size differ; empty when they do not.
std::string Lines(int count) {
  std::string body;
  for (int i = 0; i < count; ++i) body += "<p>line " + std::to_string(i) + "</p>";
  return QuietPage(body);
}

}  // namespace

// Fault: a double click on a picture or a style sheet in the Project
// Manager took the page's name away, so typing was never marked modified
// and Save wrote nothing.
TEST(VisualCommands, ADoubleClickOnAPictureInTheTreeLeavesThePageAsItWas) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenSample("index.htm");
  ide::Tfrm_Main* form = w.Form();
  ShowProjectManager(w);
  w.ClickText("Last serial frame", true);
  w.Input().Type("A");
  ASSERT_TRUE(form->Modified());
  w.Shot("typed");
  for (const char* name : {"logo.png", "style.css"}) {
    SCOPED_TRACE(name);
    vcl::TTreeNode* node = TreeNodeNamed(form, name);
    ASSERT_NE(node, nullptr);
    const vcl::TRect r = node->DisplayRect(true);
    // None should come; one that comes is answered as a user who gives up
    // the edits would, so a double click that took the file for the page
    // goes through and shows in the page's name and state.
    DialogScript script({"No", "OK"});
    w.Input().DoubleClickAt(OnScreen(form->ProjectDisplay, r.Left + 6, (r.Top + r.Bottom) / 2));
    w.Shot(std::string("double-clicked-") + name);
    EXPECT_TRUE(script.Asked().empty());
    EXPECT_EQ(form->PageFileName(), page);
    EXPECT_EQ(StatusText(form, 1), "index.htm");
    EXPECT_TRUE(form->Modified());
  }
  // Typing goes on counting, and Ctrl+S writes it.
  w.ClickText("Last serial frame", true);
  w.Input().Type("B");
  SaveByKeys(w);
  w.Shot("saved");
  EXPECT_FALSE(form->Modified());
  EXPECT_NE(SavedBody(page).find("Last serial frameBA"), std::string::npos) << SavedBody(page);
}

// Fault: a plain click anywhere in a block holding a link followed the
// link, with an unasked save prompt whose "No" threw the edits away.
TEST(VisualCommands, OnlyCtrlClickOnTheLinkFollowsItAndItsHintSaysSo) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.Folders().Write("other.htm", "<html><body><p>the other page</p></body></html>");
  const std::string page = w.OpenPage(
      "links.htm", "<html><body><p>plain words, then <a href=\"other.htm\">the other page</a> to follow</p></body></html>");
  ide::Tfrm_Main* form = w.Form();
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  // The pointer resting on the link: its hint.
  const QPoint link = w.TextInEditor("other");
  ASSERT_GE(link.x(), 0);
  w.Input().Move(editor->Widget(), link);
  EXPECT_TRUE(w.Input().WaitFor([form] { return !ShownEditorHint(form).empty(); }));
  w.Shot("hint");
  EXPECT_EQ(ShownEditorHint(form), "other.htm\r\nCTRL + click to follow");
  // Plain clicks on the link and beside it edit the page; a Ctrl+click
  // beside it, in its block, follows nothing.
  {
    DialogScript script({"No"});
    w.Input().Click(editor->Widget(), link);
    w.Input().Type("X");
    const QPoint beside = w.TextInEditor("words");
    ASSERT_GE(beside.x(), 0);
    w.Input().Click(editor->Widget(), beside, Qt::LeftButton, Qt::ControlModifier);
    w.Shot("ctrl-clicked-beside");
    w.ClickText("plain");
    w.Input().Type("Y");
    w.Shot("clicked-and-typed");
    EXPECT_TRUE(script.Asked().empty());
  }
  EXPECT_EQ(form->PageFileName(), page);
  EXPECT_TRUE(form->Modified());
  // Ctrl+click on the link follows it, asking about the edits first.
  {
    DialogScript script({"Yes"});
    const QPoint onLink = w.TextInEditor("page");
    ASSERT_GE(onLink.x(), 0);
    w.Input().Click(editor->Widget(), onLink, Qt::LeftButton, Qt::ControlModifier);
    w.Shot("ctrl-clicked");
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0], "Save changes to file " + page);
  }
  EXPECT_EQ(rtl::ExtractFileName(form->PageFileName()), "other.htm");
  const std::string saved = SavedBody(page);
  EXPECT_NE(saved.find("Yplain"), std::string::npos) << saved;
  EXPECT_NE(saved.find("X"), std::string::npos) << saved;
}

// Fault: Import Text replaced the page with no way back (Undo greyed out).
TEST(VisualCommands, ImportTextIsOneStepTheUndoButtonTakesBack) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("import.htm", "<html><body><p>my own words</p></body></html>");
  const std::string text = w.Folders().Write("import.txt", "imported first\nimported second\n");
  ide::Tfrm_Main* form = w.Form();
  w.ClickText("words", true);
  w.Shot("opened");
  auto* button = dynamic_cast<controls::TLumGlowButton*>(form->FindComponent("ImportTextBtn"));
  ASSERT_NE(button, nullptr);
  w.ShowRibbonPage(1);
  {
    // The button's menu: its first entry, "With linebreaks"; then the file.
    FileDialogScript files({text});
    WhenModal menu(w, [&w](QWidget* popup) { ChooseMenuEntry(w, popup, 0); });
    w.Input().Click(button->Widget(), QPoint(button->Width() / 2, button->Height() - 6));
    w.Input().Settle();
    EXPECT_TRUE(menu.Done());
    EXPECT_TRUE(files.Done());
  }
  w.Shot("imported");
  const auto shown = [form] { return form->HTMLEdit->SaveToString(false, false); };
  EXPECT_NE(shown().find("imported second"), std::string::npos) << shown();
  EXPECT_EQ(shown().find("my own words"), std::string::npos) << shown();
  EXPECT_TRUE(form->Modified());
  ProgramPump();
  ASSERT_TRUE(form->ac_Undo->Enabled()) << "Undo is offered";
  w.ClickCommand(form->ac_Undo);
  w.Shot("undone");
  EXPECT_NE(shown().find("my own words"), std::string::npos) << shown();
  EXPECT_EQ(shown().find("imported"), std::string::npos) << shown();
  SaveByKeys(w);
  EXPECT_EQ(SavedBody(page), "<p> my own words </p>");
}

// The window's commands, each given once on a fresh page as a user gives
// it (shortcut keys, ribbon buttons, the Insert panel's palette, the
// context menu) in one window: the page is marked modified, and Ctrl+S
// saves exactly what the command did. Before: Ctrl+B, Ctrl+I and Ctrl+U
// changed nothing on a page that had the format elsewhere, Shift+Enter
// broke the line as Enter did, Enter in an empty list item only made the
// item two blank lines, and a right click on a selected word dropped the
// selection, so the context menu's Cut and Copy were greyed.
TEST(VisualCommands, EachCommandOfTheWindowShowsInTheSavedPage) {
  enum class Where { Word, After };
  struct Row {
    const char* name;
    const char* body;  // the page's body
    const char* at;    // the word double-clicked, or the caret put after it
    Where where;
    std::function<void(RealWindow&)> command;
    const char* saved;  // the saved body, white space folded
  };
  const auto key = [](int k, Qt::KeyboardModifiers m = {}) {
    return [k, m](RealWindow& w) { w.Input().Key(k, m); };
  };
  const auto button = [](auto action) {
    return [action](RealWindow& w) { w.ClickCommand(w.Form()->*action); };
  };
  const char* words = "<p>one two three</p>";
  const char* list = "<ul><li>one</li><li>two</li></ul><p>three</p>";
  // Each format stands elsewhere on the page, as on most pages: the word
  // given it is still plain.
  const char* formatted = "<p><b>bold</b> <i>italic</i> <u>under</u></p><p>one two three</p>";
  const Row rows[] = {
      {"Ctrl+B", formatted, "two", Where::Word, key(Qt::Key_B, Qt::ControlModifier),
       "<p> <b>bold</b> <i>italic</i> <u>under</u> </p> <p> one <b>two</b> three </p>"},
      {"Ctrl+I", formatted, "two", Where::Word, key(Qt::Key_I, Qt::ControlModifier),
       "<p> <b>bold</b> <i>italic</i> <u>under</u> </p> <p> one <i>two</i> three </p>"},
      {"Ctrl+U", formatted, "two", Where::Word, key(Qt::Key_U, Qt::ControlModifier),
       "<p> <b>bold</b> <i>italic</i> <u>under</u> </p> <p> one <u>two</u> three </p>"},
      {"Ctrl+B then typing", words, "two", Where::After,
       [](RealWindow& w) {
         w.Input().Key(Qt::Key_B, Qt::ControlModifier);
         w.Input().Type("X");
       },
       "<p> one two<b>X</b> three </p>"},
      {"Bold button", words, "two", Where::Word, button(&ide::Tfrm_Main::ac_Bold), "<p> one <b>two</b> three </p>"},
      {"Italic button", words, "two", Where::Word, button(&ide::Tfrm_Main::ac_Italic), "<p> one <i>two</i> three </p>"},
      {"Underline button", words, "two", Where::Word, button(&ide::Tfrm_Main::ac_Underline),
       "<p> one <u>two</u> three </p>"},
      {"Align Center button", words, "two", Where::After, button(&ide::Tfrm_Main::ac_AlignCenter),
       "<p style=\"text-align:center;\"> one two three </p>"},
      {"Ctrl+X", words, "two", Where::Word, key(Qt::Key_X, Qt::ControlModifier), "<p> one three </p>"},
      {"Ctrl+C and Ctrl+V", words, "two", Where::Word,
       [](RealWindow& w) {
         w.Input().Key(Qt::Key_C, Qt::ControlModifier);
         w.ClickText("three", true);
         w.Input().Key(Qt::Key_V, Qt::ControlModifier);
       },
       "<p> one two threetwo </p>"},
      {"typed over", words, "two", Where::Word, [](RealWindow& w) { w.Input().Type("four"); },
       "<p> one four three </p>"},
      {"Ctrl+Z after typing", words, "two", Where::After,
       [](RealWindow& w) {
         w.Input().Type("XY");
         w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
         w.Input().Type("Z");
       },
       "<p> one twoZ three </p>"},
      {"Enter", words, "two", Where::After, key(Qt::Key_Return), "<p> one two<br /> three </p>"},
      {"Shift+Enter", words, "two", Where::After, key(Qt::Key_Return, Qt::ShiftModifier),
       "<p> one two </p> <p> three </p>"},
      {"Shift+Enter in a list", list, "two", Where::After,
       [](RealWindow& w) {
         w.Input().Key(Qt::Key_Return, Qt::ShiftModifier);
         w.Input().Type("new");
       },
       "<ul> <li> one </li> <li> two </li> <li> new </li> </ul> <p> three </p>"},
      {"Enter in an empty list item", list, "two", Where::After,
       [](RealWindow& w) {
         w.Input().Key(Qt::Key_Return, Qt::ShiftModifier);
         w.Input().Key(Qt::Key_Return);
         w.Input().Type("out");
       },
       "<ul> <li> one </li> <li> two </li> </ul> <p> out </p> <p> three </p>"},
      {"palette Else", words, "two", Where::After, [](RealWindow& w) { w.ClickPaletteItem("Else"); },
       "<p> one two<!--(ELSE)--> three </p>"},
      // The context menu, on a word selected by a double click: a right
      // click on the selection keeps it for the menu's Cut and Copy.
      {"context menu Cut", words, "one", Where::After,
       [](RealWindow& w) {
         const QPoint two = w.TextInEditor("two");
         w.Input().DoubleClick(w.Form()->HTMLEdit->Widget(), two);
         ChooseFromContextMenu(w, two, "Cut");
       },
       "<p> one three </p>"},
      {"context menu Copy then Paste", words, "one", Where::After,
       [](RealWindow& w) {
         const QPoint two = w.TextInEditor("two");
         const QRect three = w.TextRectInEditor("three");
         w.Input().DoubleClick(w.Form()->HTMLEdit->Widget(), two);
         ChooseFromContextMenu(w, two, "Copy");
         // Beside the selection: the caret goes there, the selection goes.
         ChooseFromContextMenu(w, QPoint(three.right() + 1, three.center().y()), "Paste", {"Cut", "Copy"});
       },
       "<p> one two threetwo </p>"},
      {"context menu Paste over a selection", words, "one", Where::After,
       [](RealWindow& w) {
         const QPoint one = w.TextInEditor("one");
         const QPoint three = w.TextInEditor("three");
         w.Input().DoubleClick(w.Form()->HTMLEdit->Widget(), one);
         w.Input().Key(Qt::Key_C, Qt::ControlModifier);
         w.Input().DoubleClick(w.Form()->HTMLEdit->Widget(), three);
         ChooseFromContextMenu(w, three, "Paste");
       },
       "<p> one two one </p>"},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string slug = row.name;
    for (char& c : slug)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    // A row that failed may leave its page modified: its edits go.
    std::string page;
    {
      DialogScript script({"No"});
      page = w.OpenPage("cmd" + std::to_string(++n) + ".htm", QuietPage(row.body));
    }
    ASSERT_EQ(form->PageFileName(), page);
    if (row.where == Where::Word)
      w.DoubleClickText(row.at);
    else
      w.ClickText(row.at, true);
    ASSERT_FALSE(form->Modified());
    if (row.where == Where::After) {
      EXPECT_FALSE(form->HTMLEdit->HasTextSelection()) << "a click set the caret";
    }
    w.Shot(slug + "-before");
    row.command(w);
    w.Shot(slug + "-after");
    EXPECT_TRUE(form->Modified()) << "the command changed the page";
    EXPECT_EQ(StatusText(form, 4), "Modified");
    SaveByKeys(w);
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(StatusText(form, 4), "");
    EXPECT_EQ(SavedBody(page), row.saved);
  }
}

// Fault: the Commands group's Insert did nothing with the tag chosen in
// its box.
TEST(VisualCommands, TheCommandsGroupsInsertOpensTheTagsDialogAndPutsItAtTheCaret) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const std::string page = w.OpenPage("tag.htm", QuietPage("<p>before after</p>"));
  w.ClickText("before", true);
  w.PickFromCombo(form->ZelExtCB, "PIN X");
  w.Shot("chosen");
  auto* insert = dynamic_cast<controls::TLumGlowButton*>(form->FindComponent("InsertZelBtn"));
  ASSERT_NE(insert, nullptr);
  ASSERT_TRUE(insert->Enabled());
  const bool answered = w.AnswerModalForm(
      "frmCustTagEdit", [&] { w.Input().Click(insert->Widget(), QPoint(insert->Width() / 2, 12)); },
      [&](vcl::TCustomForm* dialog) {
        w.Shot("dialog");
        w.Input().Click(dynamic_cast<core::TfrmCustTagEdit*>(dialog)->OkButt->Widget());
      });
  ASSERT_TRUE(answered) << "no tag dialog came up";
  w.Shot("inserted");
  EXPECT_TRUE(form->Modified());
  SaveByKeys(w);
  EXPECT_EQ(SavedBody(page), "<p> before<!--(PIN 1)--> after </p>");
}

namespace {

// Notes the help topics the window asks for in place of the help window.
class RecordingHelpViewer : public web::THelpViewer {
 public:
  explicit RecordingHelpViewer(std::vector<std::string>* shown) : shown_(shown) {}
  bool ShowTopic(const rtl::AnsiString& topicFile) override {
    shown_->push_back(topicFile);
    return rtl::FileExists(topicFile);
  }
  bool WindowShowing() const override { return false; }
  void CloseWindow() override {}

 private:
  std::vector<std::string>* shown_;
};

}  // namespace

// Fault: the help on Close said it closed the page; it closes the project.
TEST(VisualCommands, F1OverCloseShowsHelpThatSaysItClosesTheProjectAsItDoes) {
  std::vector<std::string> shown;
  web::SetHelpViewerFactory([&shown] { return std::make_unique<RecordingHelpViewer>(&shown); });
  ide::UnloadHelpViewer();
  struct Restore {
    ~Restore() {
      ide::UnloadHelpViewer();
      web::SetHelpViewerFactory(nullptr);
    }
  } restore;
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  w.OpenSample("index.htm");
  controls::TLumGlowButton* close = ButtonOf(form, form->CloseAct);
  ASSERT_NE(close, nullptr);
  w.ShowRibbonPageOf(close);
  w.Input().Move(close->Widget(), QPoint(close->Width() / 2, 12));
  w.Input().Key(Qt::Key_F1);
  w.Shot("f1-over-close");
  ASSERT_FALSE(shown.empty()) << "F1 showed no topic";
  const std::string topic = Slurp(shown.back());
  EXPECT_NE(topic.find("<li><b>Close</b>: closes the project"), std::string::npos) << shown.back();
  EXPECT_EQ(topic.find("<b>Close</b>: the page"), std::string::npos);
  // The command does what the help says.
  w.Input().Click(close->Widget(), QPoint(close->Width() / 2, 12));
  w.Shot("closed");
  EXPECT_FALSE(form->Project()->HasFileName());
  EXPECT_EQ(form->PageFileName(), "");
  EXPECT_TRUE(TreeNames(form).empty());
}

// Fault: the Font dialog (the Font group's dialog launcher) opened with 8
// points and bold, italic and underline ticked whatever the page had, and
// OK applied all of it.
TEST(VisualCommands, TheFontDialogShowsTheFontAtTheCaretAndOkAppliesOnlyTheTick) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const std::string page =
      w.OpenPage("font.htm", QuietPage("<p>some <span style=\"font-size:18pt\">big words</span> here</p>"));
  auto* group = dynamic_cast<ribbon::TLumCustomToolBar*>(form->FindComponent("FontSettingsToolBar"));
  ASSERT_NE(group, nullptr);
  w.ClickText("big", true);
  w.ShowRibbonPageOf(group);
  const vcl::TRect launcher = group->RibbonOptionRect();
  ASSERT_FALSE(launcher.IsEmpty()) << "the Font group shows no dialog launcher";
  struct {
    int size = 0;
    bool bold = true, italic = true, underline = true;
  } seen;
  WhenModal dialog(w, [&](QWidget* up) {
    auto* d = qobject_cast<QDialog*>(up);
    ASSERT_NE(d, nullptr);
    seen.size = d->findChild<QComboBox*>("FontSize")->currentText().toInt();
    seen.bold = d->findChild<QCheckBox*>("Bold")->isChecked();
    seen.italic = d->findChild<QCheckBox*>("Italic")->isChecked();
    seen.underline = d->findChild<QCheckBox*>("Underline")->isChecked();
    w.Shot("dialog");
    // Italic ticked by its mnemonic, the dialog confirmed by Return.
    // (A mnemonic clicks the box after a short press animation.)
    w.Input().Key(Qt::Key_I, Qt::AltModifier);
    auto* italic = d->findChild<QCheckBox*>("Italic");
    EXPECT_TRUE(w.Input().WaitFor([italic] { return italic->isChecked(); }));
    w.Shot("italic-ticked");
    w.Input().Key(Qt::Key_Return);
  });
  w.Input().Click(group->Widget(), QPoint((launcher.Left + launcher.Right) / 2, (launcher.Top + launcher.Bottom) / 2));
  w.Input().Settle();
  ASSERT_TRUE(dialog.Done()) << "no Font dialog came up";
  EXPECT_EQ(seen.size, 18);
  EXPECT_FALSE(seen.bold);
  EXPECT_FALSE(seen.italic);
  EXPECT_FALSE(seen.underline);
  w.Input().Type("X");
  w.Shot("typed");
  SaveByKeys(w);
  EXPECT_EQ(SavedBody(page), "<p> some <span style=\"font-size:18pt\">big<i>X</i> words</span> here </p>");
}

// Fault: the project tree missed pages made by New and Save As (a renamed
// one kept its old name) and pictures brought in by Insert Picture; a new
// page's name typed without an extension became "name.*.html".
TEST(VisualCommands, TheProjectTreeFollowsNewSaveAsAndInsertPicture) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const std::string folder = w.Folders().Project();
  w.Folders().Write("first.htm", QuietPage("<p>first</p>"));
  WritePrj(folder + "tree.PJT", {{"first.htm", true, true}});
  form->OpenProject(folder + "tree.PJT");
  w.Input().Settle();
  w.PinToolPanel(form->ProjectManagerTab);
  ASSERT_EQ(TreeNames(form), (std::vector<std::string>{"first.htm"}));
  w.Shot("opened");
  // New: the name typed without an extension.
  {
    WhenModal files(w, [&w](QWidget* up) { TypeIntoFileDialog(w, up, "fresh"); });
    w.ClickCommand(form->NewAct);
    w.Input().Settle();
    EXPECT_TRUE(files.Done()) << "New asked for no name";
  }
  w.Shot("new");
  EXPECT_EQ(form->PageFileName(), folder + "fresh.html");
  EXPECT_EQ(TreeNames(form), (std::vector<std::string>{"first.htm", "fresh.html"}));
  // Save As: the tree's entry takes the new name.
  {
    WhenModal files(w, [&w](QWidget* up) { TypeIntoFileDialog(w, up, "renamed.htm"); });
    w.ClickCommand(form->SaveAsACt);
    w.Input().Settle();
    EXPECT_TRUE(files.Done()) << "Save As asked for no name";
  }
  w.Shot("saved-as");
  EXPECT_TRUE(Exists(folder + "renamed.htm"));
  EXPECT_EQ(TreeNames(form), (std::vector<std::string>{"first.htm", "renamed.htm"}));
  // Insert Picture: a picture from outside the project joins it.
  std::filesystem::create_directories(w.Folders().Root() + "pictures");
  const std::string outside = w.Folders().Root() + "pictures/pic.png";
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(outside)));
  ide::CreateCommandForms();
  w.Input().Click(form->HTMLEdit->Widget(), QPoint(40, 20));
  {
    ModalSteps steps(w.Input());
    steps.On<ide::TfrmInsertPicture>("Insert Picture", [&](ide::TfrmInsertPicture* d) {
      WhenModal files(w, [&](QWidget* up) { TypeIntoFileDialog(w, up, outside); });
      w.Input().Click(d->Button1->Widget());
      w.Input().Settle();
      EXPECT_TRUE(files.Done()) << "the picture's file dialog did not come";
      w.Shot("picture-chosen");
      w.Input().Click(d->btnOk->Widget());
    });
    steps.Start();
    w.ClickCommand(form->ImageAct);
    w.Input().Settle();
    EXPECT_TRUE(steps.Done()) << steps.Pending();
  }
  w.Shot("picture-inserted");
  EXPECT_EQ(TreeNames(form), (std::vector<std::string>{"first.htm", "renamed.htm", "pic.png"}));
}

// Fault: an undo, a redo or a load ended a picture's selection without the
// editor saying so, so the window kept the picture's state: the Edit
// command of a selected module tag's picture stayed on, and after a load
// the caret stayed hidden as while the picture was selected. Fault: with the
// picture chosen, Find found nothing (the page held no caret to search
// from); the search starts beside the picture and selects the word. Fault:
// after an undo or a redo the caret stayed hidden (the relayout left image
// mode before the tree it rebuilt could bring the caret back), and the
// user could not see where typing would go.
TEST(VisualCommands, UndoRedoLoadingAndFindEndThePicturesSelectionInTheWindow) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const std::string page = w.OpenPage("pic.htm", QuietPage("<p>ab<!--(PIN 1)-->cd</p>"));
  struct Row {
    const char* name;
    std::function<void()> prepare;  // what gives the command something to do
    std::function<void()> run;
    const char* selects;  // the text selected afterwards
    const char* key;      // typed at the caret afterwards
    const char* typed;    // the paragraph then, as the editor holds it
  };
  const auto paragraph = [form] {
    const std::string body = FlatBody(form->HTMLEdit->SaveToString(false, true));
    const size_t open = body.find("<p>"), close = body.find("</p>");
    return open == std::string::npos || close == std::string::npos ? body : body.substr(open, close + 4 - open);
  };
  const auto typed = [&w] {
    w.ClickText("cd", true);
    w.Input().Type("x");
  };
  const Row rows[] = {
      {"load", [] {},
       [&w, form, page] {
         DialogScript script({"No"});
         form->OpenPage(page);
         w.Input().Settle();
       },
       "", "L", "<p> Lab<#_zelbe54f7mdl type=\"0\" x=\"1\" />cd </p>"},
      // Typed keys take a snapshot only while nothing can be undone: an
      // undo takes back all typing since the last one.
      {"undo", typed, [&w] { w.Input().Key(Qt::Key_Z, Qt::ControlModifier); }, "", "U",
       "<p> Uab<#_zelbe54f7mdl type=\"0\" x=\"1\" />cd </p>"},
      {"redo",
       [&w, typed] {
         typed();
         w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
       },
       [&w] { w.Input().Key(Qt::Key_Y, Qt::ControlModifier); }, "", "R",
       "<p> Uab<#_zelbe54f7mdl type=\"0\" x=\"1\" />cdxR </p>"},
      {"redo command",
       [&w, typed] {
         typed();
         w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
       },
       [&w, form] { w.ClickCommand(form->ac_Redo); }, "", "C", "<p> Uab<#_zelbe54f7mdl type=\"0\" x=\"1\" />cdxCxR </p>"},
      {"click in the text", [] {}, [&w] { w.ClickText("cd"); }, "", "K",
       "<p> Uab<#_zelbe54f7mdl type=\"0\" x=\"1\" />KcdxCxR </p>"},
      {"find", [] {},
       [&w, form] {
         w.Input().Key(Qt::Key_F, Qt::ControlModifier);
         QWidget* find = form->FindDialog1->DialogWidget();
         ASSERT_NE(find, nullptr) << "Ctrl+F showed no Find dialog";
         ASSERT_TRUE(w.Input().WaitActive(find));
         w.Input().Type("cd");
         w.Shot("find-typed");
         // Find Next, the dialog's default button.
         w.Input().Key(Qt::Key_Return);
         ProgramPump();
         w.Shot("find-found");
         // The dialog keeps the keyboard over the found word: Escape
         // closes it, and the page has the keyboard again.
         ASSERT_TRUE(find->isActiveWindow()) << "the found word took the keyboard from the Find dialog";
         w.Input().Key(Qt::Key_Escape);
         EXPECT_TRUE(w.Input().WaitFor([find] { return !find->isVisible(); }));
       },
       "cd", "F", "<p> Uab<#_zelbe54f7mdl type=\"0\" x=\"1\" />KFxCxR </p>"},
      // The page kept no text cursor once the picture was gone: the caret
      // stood at a stale place and typing did nothing.
      {"delete", [] {}, [&w] { w.Input().Key(Qt::Key_Delete); }, "", "D", "<p> UabDKFxCxR </p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.prepare();
    // The tag's picture stands right of "ab", on its line.
    const QRect ab = w.TextRectInEditor("ab");
    ASSERT_FALSE(ab.isNull());
    w.Input().Click(form->HTMLEdit->Widget(), QPoint(ab.right() + 8, ab.center().y()));
    ProgramPump();
    w.Shot(std::string(row.name) + "-selected");
    ASSERT_TRUE(form->HTMLEdit->IsImageSelected()) << "the click selected the picture";
    ASSERT_TRUE(form->EdtZelExt->Enabled());
    row.run();
    ProgramPump();
    w.Shot(std::string(row.name) + "-after");
    EXPECT_FALSE(form->HTMLEdit->IsImageSelected());
    EXPECT_FALSE(form->EdtZelExt->Enabled()) << "the tag's Edit command stayed on";
    EXPECT_EQ(StatusText(form, 2), "");
    AnsiString selected;
    form->HTMLEdit->GetSelectedText(selected);
    EXPECT_EQ(selected, row.selects);
    // The caret shows again, and typing goes where it stands (over the
    // selection, where there is one).
    EXPECT_TRUE(CaretOnScreen(w, std::string(row.name) + "-caret")) << "the caret stayed hidden";
    const vcl::TRect caret = vcl::GetCaretState().Bounds;
    w.Input().Type(row.key);
    w.Shot(std::string(row.name) + "-typed");
    EXPECT_EQ(paragraph(), row.typed);
    if (*row.selects) continue;
    ExpectKeyAtCaret(w, caret, row.key);
  }
  // The typing after the deletion took no snapshot of its own: one undo
  // brings the picture back. Fault: the deletion's snapshot held no text
  // cursor (the picture had the focus), so after the undo no line took the
  // caret: it stayed a short mark at the picture's top left, where the
  // deletion had left it, and typing went nowhere. The caret stands before
  // the picture, as high as the text, and takes the typing.
  w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
  ProgramPump();
  w.Shot("delete-undone");
  EXPECT_EQ(paragraph(), "<p> Uab<#_zelbe54f7mdl type=\"0\" x=\"1\" />KFxCxR </p>");
  EXPECT_TRUE(CaretOnScreen(w, "delete-undone-caret")) << "the caret stayed hidden";
  const vcl::TRect undone = vcl::GetCaretState().Bounds;
  // Just after "Uab" (the look-up's box ends within a pixel of the
  // letters), and as high as those letters. The look-up searches from the
  // text cursor: it finds nothing when the page holds none.
  if (const QRect uab = w.TextRectInEditor("Uab"); uab.isNull()) {
    ADD_FAILURE() << "the page holds no text cursor";
  } else {
    const vcl::TRect& insets = form->HTMLEdit->NonClientInsets();
    EXPECT_NEAR(undone.Left, uab.right() + 1 - insets.Left, 1) << "the caret is not beside the picture";
    EXPECT_LE(undone.Top, uab.top() - insets.Top) << "the caret is shorter than the text";
    EXPECT_GE(undone.Bottom, uab.bottom() - insets.Top) << "the caret is shorter than the text";
  }
  // The redo brings back the deletion with the key typed after it, and the
  // caret after that key.
  w.Input().Key(Qt::Key_Y, Qt::ControlModifier);
  ProgramPump();
  w.Shot("delete-redone");
  EXPECT_EQ(paragraph(), "<p> UabDKFxCxR </p>");
  EXPECT_TRUE(CaretOnScreen(w, "delete-redone-caret")) << "the caret stayed hidden";
  {
    const vcl::TRect caret = vcl::GetCaretState().Bounds;
    // Between that key and the text after it.
    const QRect after = w.TextRectInEditor("KFxCxR");
    ASSERT_FALSE(after.isNull());
    const vcl::TRect& insets = form->HTMLEdit->NonClientInsets();
    EXPECT_EQ(after.left() - insets.Left, caret.Left) << "the caret is not after the key the redo brought back";
    EXPECT_GE(after.top() - insets.Top, caret.Top);
    EXPECT_LE(after.bottom() - insets.Top, caret.Bottom);
  }
  w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
  ProgramPump();
  w.Shot("delete-undone-again");
  EXPECT_EQ(paragraph(), "<p> Uab<#_zelbe54f7mdl type=\"0\" x=\"1\" />KFxCxR </p>");
  EXPECT_TRUE(CaretOnScreen(w, "delete-undone-again-caret")) << "the caret stayed hidden";
  const vcl::TRect caret = vcl::GetCaretState().Bounds;
  EXPECT_EQ(caret, undone);
  w.Input().Type("P");
  w.Shot("delete-undone-typed");
  EXPECT_EQ(paragraph(), "<p> UabP<#_zelbe54f7mdl type=\"0\" x=\"1\" />KFxCxR </p>");
  ExpectKeyAtCaret(w, caret, "P");
  SaveByKeys(w);
  w.Shot("delete-undone-saved");
  EXPECT_NE(SavedBody(page).find("UabP<!--(PIN 1)-->KFxCxR"), std::string::npos) << SavedBody(page);
}

// Faults: a match found put the Find dialog behind the main window (the
// editor, taking the focus for the selection, raised its window over it);
// then, the dialog kept on top, the match still took the keyboard to the
// page, so each further Enter split the paragraph instead of searching on.
// Enter in the dialog finds the next match while the dialog keeps the
// keyboard and stays on the screen; the page is never edited from it, and
// once Escape closes it the typing goes onto the last match.
TEST(VisualCommands, EnterInTheFindDialogFindsTheNextMatchAndNeverEditsThePage) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("find.htm", QuietPage("<p>start Needle one</p><p>then needle two</p><p>last NEEDLE three</p>"));
  const std::string before = FlatBody(form->HTMLEdit->SaveToString(false, false));
  w.ClickText("start");
  w.Input().Key(Qt::Key_F, Qt::ControlModifier);
  QWidget* find = form->FindDialog1->DialogWidget();
  ASSERT_NE(find, nullptr) << "Ctrl+F showed no Find dialog";
  ASSERT_TRUE(w.Input().WaitActive(find));
  w.Input().Type("needle");
  w.Shot("typed");
  // The dialog as the screen shows it, against its own drawing.
  const auto shownOnTop = [&](const std::string& step) {
    w.Input().Settle();
    w.Input().Wait(300);
    w.Shot(step);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QImage drawn = find->grab().toImage();
    return ShownAsDrawn(screen, drawn, QRect(w.Input().OnScreen(find, QPoint(0, 0)), find->size()), QPoint(0, 0));
  };
  // Find Next, the dialog's default button, by Enter three times.
  const char* const matches[] = {"Needle", "needle", "NEEDLE"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(matches[i]);
    w.Input().Key(Qt::Key_Return);
    ProgramPump();
    AnsiString selected;
    form->HTMLEdit->GetSelectedText(selected);
    EXPECT_EQ(selected, matches[i]);
    ASSERT_TRUE(find->isVisible());
    EXPECT_TRUE(find->isActiveWindow()) << "the match took the keyboard from the Find dialog";
    EXPECT_GE(shownOnTop("found-" + std::to_string(i + 1)), 0.95) << "the Find dialog is not on the screen";
    EXPECT_EQ(FlatBody(form->HTMLEdit->SaveToString(false, false)), before) << "Enter edited the page";
  }
  // Escape in the dialog closes it; the page has the keyboard again, and a
  // key typed replaces the last match.
  w.Input().Key(Qt::Key_Escape);
  EXPECT_TRUE(w.Input().WaitFor([find] { return !find->isVisible(); }));
  EXPECT_TRUE(w.Input().WaitFor([form] { return form->HTMLEdit->Focused(); })) << "the page did not get the keyboard back";
  ASSERT_TRUE(w.Input().WaitActive(form->WindowWidget()));
  w.Input().Type("X");
  w.Shot("closed-typed");
  EXPECT_NE(FlatBody(form->HTMLEdit->SaveToString(false, false))
                .find("<p> start Needle one </p> <p> then needle two </p> <p> last X three </p>"),
            std::string::npos)
      << FlatBody(form->HTMLEdit->SaveToString(false, false));
}

// Fault: the Find dialog's window could be sized, so the window manager
// drew its sizing handle, a thin strip with two grips, under the dialog's
// frame, and a drag on a corner stretched the dialog with its fields
// standing apart. Like the other dialogs it keeps the size its contents
// need: no handle, a drag on its corner changes nothing, and it still fits
// its contents when an option is hidden (whole word, on the visual page).
TEST(VisualCommands, TheFindDialogKeepsTheSizeOfItsContents) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("fixed.htm", QuietPage("<p>start needle</p>"));
  w.ClickText("start");
  w.ClickCommand(form->SearchFind);
  QWidget* find = form->FindDialog1->DialogWidget();
  ASSERT_NE(find, nullptr) << "Find showed no dialog";
  ASSERT_TRUE(w.Input().WaitActive(find));
  w.Input().Wait(300);
  w.Shot("open");
  const std::vector<std::string> actions = w.Input().AllowedActions(find);
  ASSERT_FALSE(actions.empty()) << "the window manager lists no actions";
  EXPECT_FALSE(std::find(actions.begin(), actions.end(), "_NET_WM_ACTION_RESIZE") != actions.end())
      << "the window manager offers to size the Find dialog";
  const auto text = [](QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); };
  EXPECT_EQ(text(find->size()), text(find->sizeHint())) << "the dialog is not the size of its contents";
  // The user takes the frame's lower right corner and pulls it out.
  const QSize before = find->size();
  const QRect frame = w.Input().FrameOnScreen(find);
  w.Input().DragAt(frame.bottomRight() - QPoint(3, 2), frame.bottomRight() + QPoint(120, 80));
  w.Input().Wait(300);
  ProgramPump();
  w.Shot("corner-dragged");
  EXPECT_EQ(text(find->size()), text(before)) << "a drag on the frame's corner sized the Find dialog";
  w.Input().Key(Qt::Key_Escape);
  EXPECT_TRUE(w.Input().WaitFor([find] { return !find->isVisible(); }));
}

// Fault: an option's underlined letter (Alt+C for "Match case") turned the
// box over only a tenth of a second later, so Enter typed right after it
// searched with the option as it was. The letter turns the option over at
// once: Find Next, pressed by the Enter that follows, honours it.
TEST(VisualCommands, AnOptionsLetterAndEnterAtOnceFindWithTheOption) {
  const struct {
    const char* name;
    Qt::Key letter;
    const char* from;   // where the caret stands when Find opens
    const char* found;  // the match Enter must select
  } cases[] = {
      {"MatchCase", Qt::Key_C, "start", "needle"},
      {"Up", Qt::Key_U, "last", "Needle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    ide::Tfrm_Main* form = w.Form();
    w.OpenPage("options.htm", QuietPage("<p>start NEEDLES one</p><p>then Needle two</p><p>last needle three</p>"));
    w.ClickText(c.from);
    w.Input().Key(Qt::Key_F, Qt::ControlModifier);
    QWidget* find = form->FindDialog1->DialogWidget();
    ASSERT_NE(find, nullptr) << "Ctrl+F showed no Find dialog";
    ASSERT_TRUE(w.Input().WaitActive(find));
    auto* option = find->findChild<QAbstractButton*>(c.name);
    ASSERT_NE(option, nullptr);
    ASSERT_FALSE(option->isChecked());
    w.Input().Type("needle");
    w.Shot("typed");
    w.Input().KeysAtOnce({{c.letter, Qt::AltModifier}, {Qt::Key_Return, {}}});
    ProgramPump();
    w.Shot("found");
    EXPECT_TRUE(option->isChecked());
    AnsiString selected;
    form->HTMLEdit->GetSelectedText(selected);
    EXPECT_EQ(selected, c.found);
    w.Input().Key(Qt::Key_Escape);
    EXPECT_TRUE(w.Input().WaitFor([find] { return !find->isVisible(); }));
  }
}

// Fault: typing or a redo on the last line left the caret below the view;
// a long page opened after one scrolled down was drawn scrolled down,
// though its scroll bar stood at the top; the status bar's table cell
// stayed once the caret had left the table.
TEST(VisualCommands, TheViewFollowsTheCaretAPageOpensAtItsTopAndTheCellFollowsTheCaret) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("long.htm", Lines(60));
  w.ClickText("line 0", true);
  w.Input().Key(Qt::Key_End, Qt::ControlModifier);
  ASSERT_GT(form->HTMLEdit->VertScrollBar().Position(), 0);
  for (int i = 0; i < 6; ++i) {
    w.Input().Key(Qt::Key_Return, Qt::ShiftModifier);
    w.Input().Type("typed");
    EXPECT_TRUE(CaretShown(form)) << "after new line " << i;
  }
  w.Shot("typed-at-the-end");
  // Undo all, to the top, redo: the view goes where the redo put the caret.
  for (int i = 0; i < 40 && form->HTMLEdit->CanUndo(); ++i) w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
  w.Input().Key(Qt::Key_Home, Qt::ControlModifier);
  ASSERT_EQ(form->HTMLEdit->VertScrollBar().Position(), 0);
  w.Input().Key(Qt::Key_Y, Qt::ControlModifier);
  w.Shot("redone");
  EXPECT_TRUE(CaretShown(form));
  EXPECT_GT(form->HTMLEdit->VertScrollBar().Position(), 0);
  // Another long page, opened while this one stands scrolled to its end.
  w.Input().Key(Qt::Key_End, Qt::ControlModifier);
  {
    std::string more;
    for (int i = 0; i < 60; ++i) more += "<p>more " + std::to_string(i) + "</p>";
    DialogScript script({"No"});
    w.OpenPage("cells.htm",
               QuietPage("<p>before</p><table width=\"100%\"><tr><td>a1</td><td>b1</td></tr><tr><td>a2</td><td>b2</td></tr></table>"
                         "<p>after</p>" +
                         more));
  }
  w.Shot("other-page");
  EXPECT_EQ(form->HTMLEdit->VertScrollBar().Position(), 0);
  EXPECT_EQ(form->HTMLEdit->DocumentToClient({0, 0}).Y, 0);
  // The screen shows the page from its top: the table's top border runs
  // across the view between "before" and the first row.
  {
    const QImage shown = w.EditorOnScreen();
    const QRect before = w.TextRectInEditor("before");
    const QRect a1 = w.TextRectInEditor("a1");
    ASSERT_FALSE(before.isNull() || a1.isNull());
    int widest = 0;
    for (int y = before.bottom() + 1; y < a1.top(); ++y) {
      int inked = 0;
      for (int x = 0; x < shown.width(); ++x) inked += shown.pixelColor(x, y).lightness() < 220 ? 1 : 0;
      widest = std::max(widest, inked);
    }
    EXPECT_GT(widest, shown.width() / 4) << "no table border between \"before\" and \"a1\" on the screen";
  }
  // The table cell in the status bar follows clicks and arrow keys.
  struct Step {
    const char* name;
    std::function<void()> move;
    const char* cell;
  };
  const Step steps[] = {
      {"click in b1", [&w] { w.ClickText("b1", true); }, "(1,0)"},
      {"Right into a2", [&w] { w.Input().Key(Qt::Key_Right); }, "(0,1)"},
      {"click on after", [&w] { w.ClickText("after"); }, ""},
      {"click in a2", [&w] { w.ClickText("a2"); }, "(0,1)"},
      {"Left back to b1", [&w] { w.Input().Key(Qt::Key_Left); }, "(1,0)"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.move();
    ProgramPump();
    w.Shot(step.name);
    EXPECT_EQ(StatusText(form, 2), step.cell);
  }
}

namespace {

// The preview's zoom chosen from its zoom box by keys: the list opened with
// a click, Home, the entry downs below the first, Return. The window keeps
// the zoom it was last shown at. True once the box shows text.
bool ChoosePreviewZoom(RealWindow& w, int downs, const QString& text) {
  auto* zoom = qobject_cast<QComboBox*>(ide::frm_PrintPreview->cb_Zoom->Widget());
  if (!zoom) return false;
  w.Input().Click(zoom);
  w.Input().WaitFor([] { return QApplication::activePopupWidget() != nullptr; });
  w.Input().Key(Qt::Key_Home);
  for (int i = 0; i < downs; ++i) w.Input().Key(Qt::Key_Down);
  w.Input().Key(Qt::Key_Return);
  return w.Input().WaitFor([zoom, text] { return zoom->currentText() == text; });
}

// The Print Preview window opened by its command on the page shown, look
// run inside it once it has rendered a page; its Close button closes it
// however look ends.
void LookAtPrintPreview(RealWindow& w, const std::function<void(htmledit::TpsPrintPreview*)>& look) {
  WhenModal preview(w, [&](QWidget*) {
    htmledit::TpsPrintPreview* view = ide::frm_PrintPreview->he_PrintPreview;
    struct CloseAfter {
      RealWindow& w;
      ~CloseAfter() { w.Input().Click(ide::frm_PrintPreview->btnClose->Widget()); }
    } closeAfter{w};
    ASSERT_TRUE(w.Input().WaitFor([view] { return view->RenderedPageCount() > 0; }));
    look(view);
  });
  w.ClickCommand(w.Form()->printpreviewAct);
  w.Input().Settle();
  ASSERT_TRUE(preview.Done()) << "no preview window came up";
}

// The printed lines a grab shows in the printable part of the preview's
// page (0 the first) as it stands scrolled: runs of pixel rows holding
// print, each run one line of text.
int PrintedLinesOnPage(const QImage& screen, testkit::RealInput& input, htmledit::TpsPrintPreview* view, int page) {
  const vcl::TSize zoomed = view->ZoomedPageSize();
  const htmlview::TpsPrintPreviewCanvas* surface = view->PreviewSurface();
  // The printout's margins, 100 printer pixels, and a few more rows for
  // the frame drawn round them and its shadow.
  const int margin = 100 * zoomed.cx / surface->PageSize.cx + 4;
  const QRect paper(10 - view->HorzScrollBar().Position(),
                    page * zoomed.cy + (page + 1) * 10 - view->VertScrollBar().Position(), zoomed.cx, zoomed.cy);
  const QRect shown = paper.adjusted(margin, margin, -margin, -margin) &
                      QRect(0, 0, view->ClientWidth(), view->ClientHeight());
  const QRect area(input.OnScreen(view->Widget(), shown.topLeft()), shown.size());
  int lines = 0;
  bool inLine = false;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    int dark = 0;
    for (int x = area.left(); x <= area.right(); ++x) dark += screen.pixelColor(x, y).lightness() < 160 ? 1 : 0;
    // The frame's side closing the body below its last line is no print.
    const bool ink = dark > 0 && dark < area.width() / 2;
    if (ink && !inLine) ++lines;
    inLine = ink;
  }
  return lines;
}

}  // namespace

// Fault: the preview showed the paper and its margins with no print on
// it: the page's body, wrapped whole in one block, was moved to the second
// page for being taller than one, and the first printed empty.
TEST(VisualCommands, PrintPreviewShowsThePagesPrintAtEachZoom) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  // The command forms, made as the program makes them at start-up.
  ide::CreateCommandForms();
  ASSERT_NE(ide::frm_PrintPreview, nullptr);
  // Sixty lines 8 pixels apart (collapsed, the program's paragraph margins
  // would leave 4): two printed pages.
  std::string lines;
  for (int i = 0; i < 60; ++i) lines += "<p style=\"margin: 4px 0 8px 0\">line " + std::to_string(i) + "</p>";
  w.OpenPage("print.htm", QuietPage(lines));
  struct Seen {
    int rendered = 0;
    int firstPage = 0, secondPage = 0;
  } at100, at25;
  ASSERT_NO_FATAL_FAILURE(LookAtPrintPreview(w, [&](htmledit::TpsPrintPreview* view) {
    const auto look = [&](const std::string& step, Seen& seen) {
      w.Input().Settle();
      const QImage screen(QString::fromStdString(w.Shot(step)));
      ASSERT_FALSE(screen.isNull());
      seen.rendered = view->RenderedPageCount();
      seen.firstPage = PrintedLinesOnPage(screen, w.Input(), view, 0);
      seen.secondPage = PrintedLinesOnPage(screen, w.Input(), view, 1);
    };
    look("100", at100);
    // 25% shows both pages whole.
    EXPECT_TRUE(ChoosePreviewZoom(w, 6, "25%"));
    look("25", at25);
  }));
  // At 100% the window shows the first page's top, some twenty lines.
  EXPECT_GE(at100.rendered, 1);
  EXPECT_GT(at100.firstPage, 15);
  EXPECT_EQ(at100.secondPage, 0);
  // At 25% both pages show, and the page's sixty lines are on them once.
  EXPECT_EQ(at25.rendered, 2);
  EXPECT_GT(at25.secondPage, 0) << "the lines the first page has no room for";
  EXPECT_EQ(at25.firstPage + at25.secondPage, 60);
}

namespace {

bool Greyish(QRgb p) {
  return std::abs(qRed(p) - qGreen(p)) < 20 && std::abs(qGreen(p) - qBlue(p)) < 20 && qGray(p) < 235;
}
bool Dark(QRgb p) { return qGray(p) < 96; }
bool Red(QRgb p) { return qRed(p) > 150 && qGreen(p) < 80 && qBlue(p) < 80; }

// The pixels of the picture within the rectangle that pass the test, and
// the rectangle round them (null when none does).
int Count(const QImage& picture, QRect where, bool (*test)(QRgb)) {
  where &= picture.rect();
  int n = 0;
  for (int y = where.top(); y <= where.bottom(); ++y)
    for (int x = where.left(); x <= where.right(); ++x) n += test(picture.pixel(x, y)) ? 1 : 0;
  return n;
}
QRect Bounds(const QImage& picture, bool (*test)(QRgb)) {
  QRect r;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (test(picture.pixel(x, y))) r |= QRect(x, y, 1, 1);
  return r;
}

}  // namespace

// Fault: the Print Preview showed no picture of a module tag at all, an
// ordinary picture as a grey box saying "Image", and a table the page
// draws no borders for with the editor's dashed cell outlines, where the
// paper holds both pictures; and the outlines were printed too. The
// preview's first page at 100 % (a screen pixel a 96th of an inch) is set
// beside the printed sheet read at 96 dots to the inch: the same pictures
// at the same places, and no outline on either. The window's title bar
// was "tolvane": the form has no caption, and its title bar shows none.
TEST(VisualCommands, PrintPreviewShowsThePicturesAndTablesThePaperHolds) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::CreateCommandForms();
  ASSERT_NE(ide::frm_PrintPreview, nullptr);
  QImage swatch(60, 40, QImage::Format_RGB32);
  swatch.fill(QColor(0xd0, 0, 0));
  ASSERT_TRUE(swatch.save(QString::fromStdString(w.Folders().Project() + "swatch.png")));
  const std::string page = w.OpenPage(
      "pictures.htm", QuietPage("<p>Tank level <!--(PIN 4 ANALOG)--> full</p>"
                                "<p>Swatch <img src=\"swatch.png\" width=\"60\" height=\"40\"> here</p>"
                                "<table><tr><td>North</td><td>South</td></tr></table><p>Closing words</p>"));
  w.Shot("opened");
  const QImage paper = PrintedPaper(w, page, 96);
  ASSERT_FALSE(paper.isNull()) << "nothing printed";
  const std::vector<PaperWord> words = PaperWords(page, 96);
  const QRect level = FindPaperWord(words, "level").Box, full = FindPaperWord(words, "full").Box;
  const QRect north = FindPaperWord(words, "North").Box, south = FindPaperWord(words, "South").Box;
  ASSERT_FALSE(level.isNull() || full.isNull() || north.isNull() || south.isNull()) << "words missing on paper";

  QImage shown;  // the preview's first page, as far as the window shows it
  ASSERT_NO_FATAL_FAILURE(LookAtPrintPreview(w, [&](htmledit::TpsPrintPreview* view) {
    ASSERT_TRUE(ChoosePreviewZoom(w, 3, "100%"));
    ASSERT_EQ(view->GetZoomFactor(), 1.0);
    w.Input().Settle();
    const QImage screen(QString::fromStdString(w.Shot("preview")));
    ASSERT_FALSE(screen.isNull());
    // The form has no caption: the title bar shows none, not the
    // program's name.
    const std::string title = testkit::CommandOutput(
        "xprop -id " + std::to_string(ide::frm_PrintPreview->Widget()->window()->winId()) + " _NET_WM_NAME WM_NAME");
    EXPECT_EQ(title.find("tolvane"), std::string::npos) << title;
    EXPECT_EQ(title.find("real_window"), std::string::npos) << title;
    EXPECT_NE(title.find("WM_NAME"), std::string::npos) << title;
    ASSERT_EQ(view->HorzScrollBar().Position(), 0);
    ASSERT_EQ(view->VertScrollBar().Position(), 0);
    const vcl::TSize zoomed = view->ZoomedPageSize();
    const QRect sheet = QRect(10, 10, zoomed.cx, zoomed.cy) & QRect(0, 0, view->ClientWidth(), view->ClientHeight());
    shown = screen.copy(QRect(w.Input().OnScreen(view->Widget(), sheet.topLeft()), sheet.size()));
  }));
  ASSERT_FALSE(shown.isNull());
  shown.save(QString::fromStdString(w.Shot("closed")).replace(".png", "-preview-page.png"));
  ASSERT_GT(shown.height(), south.bottom() + 20) << "the window shows too little of the page";

  // The picture: red, as large and at the same place on both.
  const QRect paperSwatch = Bounds(paper, Red), shownSwatch = Bounds(shown, Red);
  ASSERT_FALSE(paperSwatch.isNull()) << "the picture is not on the paper";
  ASSERT_FALSE(shownSwatch.isNull()) << "the picture is not in the preview";
  EXPECT_NEAR(paperSwatch.width(), 60, 3);
  EXPECT_NEAR(paperSwatch.height(), 40, 3);
  EXPECT_NEAR(shownSwatch.width(), paperSwatch.width(), 2);
  EXPECT_NEAR(shownSwatch.height(), paperSwatch.height(), 2);
  // The words before it are measured on the screen's surface for the one
  // and on the printer's for the other: a few pixels apart at most.
  for (const auto& [what, p, s] : {std::tuple{"left", paperSwatch.left(), shownSwatch.left()},
                                   std::tuple{"top", paperSwatch.top(), shownSwatch.top()},
                                   std::tuple{"right", paperSwatch.right(), shownSwatch.right()},
                                   std::tuple{"bottom", paperSwatch.bottom(), shownSwatch.bottom()}})
    EXPECT_NEAR(s, p, 4) << "the picture's " << what;

  // The tag's picture between "level" and "full": its frame and text.
  const QRect between(level.right() + 2, level.top() - 10, full.left() - level.right() - 3, level.height() + 20);
  const int paperTag = Count(paper, between, Dark), shownTag = Count(shown, between, Dark);
  EXPECT_GT(paperTag, 2 * between.width()) << "no tag picture on the paper";
  EXPECT_GT(shownTag, 2 * between.width()) << "no tag picture in the preview";
  EXPECT_NEAR(shownTag, paperTag, paperTag / 3);

  // Round the table's words, where its cells' outlines would run (above,
  // below and left of the words, clear of their letters): nothing.
  const int x0 = north.left() - 8, x1 = south.right() + 8;
  const QRect bands[] = {QRect(QPoint(x0, north.top() - 6), QPoint(x1, north.top() - 1)),
                         QRect(QPoint(x0, north.bottom() + 1), QPoint(x1, north.bottom() + 6)),
                         QRect(QPoint(x0, north.top()), QPoint(north.left() - 1, north.bottom()))};
  for (const QRect& band : bands) {
    EXPECT_EQ(Count(paper, band, Greyish), 0) << "outlines on the paper";
    EXPECT_EQ(Count(shown, band, Greyish), 0) << "outlines in the preview";
  }
}

namespace {

bool Green(QRgb p) { return qGreen(p) > 120 && qRed(p) < 90 && qBlue(p) < 90; }

}  // namespace

// Fault: the preview painted a coloured paragraph that breaks across two
// pages over the first page's bottom margin and the second's top margin,
// where the paper holds nothing. At 25 % the window shows the first page
// whole and the second's top: the colour stands within each page's
// printable rows (its margins, 100 printer pixels, are 8 rows there) and
// reaches them on both sides of the break.
TEST(VisualCommands, PrintPreviewKeepsABrokenBackgroundOffThePageMargins) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::CreateCommandForms();
  ASSERT_NE(ide::frm_PrintPreview, nullptr);
  std::string text;
  for (int i = 1000; i < 1900; ++i) text += "w" + std::to_string(i) + " ";
  w.OpenPage("shaded.htm", QuietPage("<p>Intro words</p><p style=\"background-color: #00c000\">" + text + "</p>"));
  w.Shot("opened");
  // Green pixels in each band; -1 where the window does not show it.
  struct PageSeen {
    int topMargin = -1, bottomMargin = -1;
    int firstRows = -1, lastRows = -1;  // just inside the margins
  };
  std::vector<PageSeen> pages;
  int pageCount = 0;
  ASSERT_NO_FATAL_FAILURE(LookAtPrintPreview(w, [&](htmledit::TpsPrintPreview* view) {
    ASSERT_TRUE(ChoosePreviewZoom(w, 6, "25%"));
    w.Input().Settle();
    const QImage screen(QString::fromStdString(w.Shot("25")));
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(view->VertScrollBar().Position(), 0);
    pageCount = view->PreviewPageCount();
    const vcl::TSize zoomed = view->ZoomedPageSize();
    const int margin = 100 * zoomed.cx / view->PreviewSurface()->PageSize.cx;
    for (int n = 0; n < pageCount; ++n) {
      const QRect paper(10, n * zoomed.cy + (n + 1) * 10, zoomed.cx, zoomed.cy);
      const int shownRows = view->ClientHeight() - paper.top();
      if (shownRows <= margin + 3) break;
      // The page's place on the screen from the view's client area, where
      // it paints, inside the control's frame.
      const vcl::TPoint at = view->ClientToScreen({paper.left(), paper.top()});
      const QImage shown = screen.copy(QRect(QPoint(at.X, at.Y), paper.size()));
      // A row either side of the margin's edge is left to the scaling.
      const auto rows = [&](int aTop, int aBottom) {
        if (aBottom >= shownRows) return -1;
        return Count(shown, QRect(QPoint(0, aTop), QPoint(shown.width() - 1, aBottom)), Green);
      };
      pages.push_back({rows(0, margin - 2), rows(zoomed.cy - margin + 1, zoomed.cy - 1), rows(margin + 1, margin + 2),
                       rows(zoomed.cy - margin - 3, zoomed.cy - margin - 2)});
    }
  }));
  ASSERT_GE(pageCount, 2) << "the paragraph is meant to break across pages";
  ASSERT_GE(pages.size(), 2u) << "the window shows the second page's top";
  ASSERT_GE(pages[0].bottomMargin, 0) << "the window shows the first page whole";
  for (size_t n = 0; n < pages.size(); ++n) {
    SCOPED_TRACE("page " + std::to_string(n + 1));
    EXPECT_EQ(pages[n].topMargin, 0) << "colour in the top margin";
    EXPECT_LE(pages[n].bottomMargin, 0) << "colour in the bottom margin";
  }
  EXPECT_GT(pages[0].lastRows, 0) << "the colour stops short of the first page's printable rows";
  EXPECT_GT(pages[1].firstRows, 0) << "the colour starts below the second page's printable rows";
}

namespace {

// The page's own hint window while it is on the screen, or null.
vcl::THintWindow* PageHintShown(ide::Tfrm_Main* form) {
  for (rtl::Integer i = 0; i < form->HTMLEdit->ComponentCount(); ++i)
    if (auto* hint = dynamic_cast<vcl::THintWindow*>(form->HTMLEdit->Components(i)); hint && hint->Showing())
      return hint;
  return nullptr;
}

}  // namespace

// Faults: a module tag's hint ("A device Command") stayed on the screen
// over the tag's dialog and after it, and a link's hint stayed after the
// pointer had left the page for the ribbon: only a move inside the page
// took them away. A page's hint goes when a dialog opens over the page and
// when the pointer leaves the page; it shows again when the pointer comes
// back over its place.
TEST(VisualCommands, APagesHintGoesWhenADialogOpensAndWhenThePointerLeavesThePage) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  testkit::RealInput& input = w.Input();
  w.OpenPage("hints.htm", QuietPage("<p>ab<!--(PIN 1)-->cd</p><p>go <a href=\"second.htm\">elsewhere</a> now</p>"));
  const auto shown = [form] { return PageHintShown(form) != nullptr; };
  const auto gone = [form] { return PageHintShown(form) == nullptr; };
  // The tag's picture stands right of "ab".
  const QRect ab = w.TextRectInEditor("ab");
  ASSERT_FALSE(ab.isNull());
  const QPoint tag(ab.right() + 8, ab.center().y());
  input.Move(form->HTMLEdit->Widget(), tag);
  input.Move(form->HTMLEdit->Widget(), tag + QPoint(1, 0));
  ASSERT_TRUE(input.WaitFor(shown, 5000)) << "no hint over the tag's picture";
  EXPECT_EQ(PageHintShown(form)->Caption(), "A device Command");
  w.Shot("tag-hint");

  // A double click opens the tag's dialog: the hint goes with the page's
  // window losing the keyboard, and does not come back while the dialog
  // is open.
  ModalSteps steps(input);
  steps.On<core::TfrmCustTagEdit>("the hint under the dialog, then Escape", [&](core::TfrmCustTagEdit* d) {
    EXPECT_TRUE(input.WaitFor(gone, 3000)) << "the hint stayed over the tag's dialog";
    input.Wait(1500);
    w.Shot("dialog");
    EXPECT_TRUE(gone()) << "the hint came back over the tag's dialog";
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(d->ModalResult(), vcl::mrCancel);
  });
  steps.Start();
  input.DoubleClick(form->HTMLEdit->Widget(), tag);
  input.WaitFor([&] { return steps.Done(); });
  EXPECT_TRUE(steps.Done()) << steps.Pending();
  w.Shot("dialog-closed");

  // The link's hint, then the pointer on the ribbon.
  const QPoint link = w.TextInEditor("elsewhere");
  ASSERT_NE(link, QPoint(-1, -1));
  input.Move(form->HTMLEdit->Widget(), link);
  input.Move(form->HTMLEdit->Widget(), link + QPoint(1, 0));
  ASSERT_TRUE(input.WaitFor(shown, 5000)) << "no hint over the link";
  EXPECT_EQ(PageHintShown(form)->Caption(), "second.htm\r\nCTRL + click to follow");
  w.Shot("link-hint");
  input.Move(form->mainpager->Widget(), QPoint(form->mainpager->Width() / 2, form->mainpager->Height() / 2));
  EXPECT_TRUE(input.WaitFor(gone, 3000)) << "the link's hint stayed when the pointer left the page";
  input.Wait(1500);
  w.Shot("pointer-on-ribbon");
  EXPECT_TRUE(gone()) << "the link's hint came back with the pointer off the page";
  // Back over the link: the hint shows again.
  input.Move(form->HTMLEdit->Widget(), link);
  input.Move(form->HTMLEdit->Widget(), link + QPoint(1, 0));
  EXPECT_TRUE(input.WaitFor(shown, 5000)) << "the link's hint did not come back";
  w.Shot("link-hint-again");
}

// Fault: with the pointer gone from the page to the ribbon, an undo or a
// redo by keys brought up the hint of a module tag's picture ("A device
// Command") that stood where the pointer had last been on the page; it
// stayed there until the pointer came back over the page. The page lays
// itself out again after such an edit and follows the mouse over what
// moved, from the last point the pointer was seen at inside it. With the
// pointer off the page no hint starts; back over the picture it shows.
TEST(VisualCommands, APagesHintComesOnlyWhereThePointerRests) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  testkit::RealInput& input = w.Input();
  w.OpenPage("rests.htm", QuietPage("<p>ab<!--(PIN 1)-->cd</p>"));
  const auto shown = [form] { return PageHintShown(form) != nullptr; };
  const auto coming = [form] { return form->HTMLEdit->WindowManager()->HintTimer() != nullptr; };
  const QRect ab = w.TextRectInEditor("ab");
  ASSERT_FALSE(ab.isNull());
  const QPoint tag(ab.right() + 8, ab.center().y());
  // A key typed after the picture, for the undo and the redo to take away
  // and bring back; the picture stays where it stands.
  w.ClickText("cd", true);
  input.Type("x");
  input.Settle();

  input.Move(form->HTMLEdit->Widget(), tag);
  input.Move(form->HTMLEdit->Widget(), tag + QPoint(1, 0));
  ASSERT_TRUE(input.WaitFor(shown, 5000)) << "no hint over the tag's picture";
  EXPECT_EQ(PageHintShown(form)->Caption(), "A device Command");
  w.Shot("tag-hint");
  input.Move(form->mainpager->Widget(), QPoint(form->mainpager->Width() / 2, form->mainpager->Height() / 2));
  ASSERT_TRUE(input.WaitFor([&] { return !shown() && !coming(); }, 5000))
      << "the hint stayed when the pointer left the page";

  struct Step {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    int key;
    bool typedKeyThere;
  };
  const Step steps[] = {
      {"undo", Qt::ControlModifier, Qt::Key_Z, false},
      {"redo", Qt::ControlModifier, Qt::Key_Y, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    input.Key(step.key, step.modifiers);
    input.Settle();
    // Only the hint timer brings a hint: none running, none will come.
    const bool started = coming();
    EXPECT_FALSE(started) << "a hint is on its way for a picture the pointer is not over";
    if (started) input.WaitFor(shown, 5000);
    w.Shot(step.name);
    EXPECT_FALSE(shown()) << "a hint shows with the pointer on the ribbon";
    const std::string body = form->HTMLEdit->SaveToString(false, true);
    EXPECT_EQ(body.find("cdx") != std::string::npos, step.typedKeyThere) << body;
  }

  // Back over the picture: its hint shows.
  input.Move(form->HTMLEdit->Widget(), tag);
  input.Move(form->HTMLEdit->Widget(), tag + QPoint(1, 0));
  EXPECT_TRUE(input.WaitFor(shown, 5000)) << "the hint did not come back over the picture";
  w.Shot("tag-hint-again");
}
