// Where the keyboard goes in menus and dialogs: a pop-up menu's underlined
// letters, a letter typed with Alt in a field of one of Qt's dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "RealWindowRig.h"
#include "ide/AboutBox.h"
#include "ribbon/RorIvezEviPager.h"
#include "vcl/FindDialog.h"

using namespace idetest;

namespace {

// Fault: the help button's menu (Help, Help for keyword, About) ran About
// on Down and Enter but not on its underlined "A", neither at once nor
// after Down had lit an item. The letter runs its item.
TEST(RealMenuKeys, TheHelpMenuRunsTheItemOfItsUnderlinedLetter) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenSample();
  const struct {
    const char* what;
    std::vector<Qt::Key> before;  // keys the user types once the menu is up
  } cases[] = {{"at once", {}}, {"after Down", {Qt::Key_Down}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool about = false;
    ModalSteps steps(input);
    steps.On<ide::Tftlvabout>("the About box", [&](ide::Tftlvabout*) {
      about = true;
      w.Shot(std::string("about-") + c.what);
      input.Key(Qt::Key_Escape);
    });
    steps.Start();
    bool typed = false;
    bool stayed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu || typed) return;
      typed = true;
      input.WaitShown(menu);
      input.Release();
      for (Qt::Key k : c.before) input.Key(k);
      input.Key(Qt::Key_A);
      // The letter that runs nothing leaves the menu up: closed here, so
      // the click that opened it returns.
      if (!input.WaitFor([&] { return about || !QApplication::activePopupWidget(); }, 3000)) {
        stayed = true;
        w.Shot(std::string("still-up-") + c.what);
        while (QApplication::activePopupWidget()) input.Key(Qt::Key_Escape);
      }
    });
    watch.start(20);
    const vcl::TRect help = form->mainpager->GetHelpButtonRect();
    ASSERT_FALSE(help.IsEmpty());
    input.Click(form->mainpager->Widget(), QPoint((help.Left + help.Right) / 2, (help.Top + help.Bottom) / 2));
    input.WaitFor([&] { return (about || stayed) && !QApplication::activeModalWidget(); }, 10000);
    watch.stop();
    input.Settle();
    EXPECT_TRUE(typed) << "the help button dropped no menu";
    EXPECT_FALSE(stayed) << "\"a\" left the menu up";
    EXPECT_TRUE(about) << "\"a\" did not run About";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// Fault: in the Find dialog (Edit, Find) over the page, Alt+W typed "w"
// into the field: the box "Match whole word only" is not shown there, and
// the letter no shown control underlines went on to the field as text. A
// letter typed with Alt is the dialog's mnemonic, or nothing where no
// control underlines it; it never goes into the field.
TEST(RealMenuKeys, ALetterTypedWithAltInTheFindDialogNeverGoesIntoItsField) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("find.htm", "<html><body><p>start needle</p></body></html>");
  w.ClickText("start");
  input.Key(Qt::Key_F, Qt::ControlModifier);
  QWidget* find = form->FindDialog1->DialogWidget();
  ASSERT_NE(find, nullptr) << "Ctrl+F showed no Find dialog";
  ASSERT_TRUE(input.WaitActive(find));
  auto* field = find->findChild<QLineEdit*>("FindText");
  ASSERT_NE(field, nullptr);
  input.Type("needle");
  ASSERT_EQ(field->text().toStdString(), "needle");
  // The page's search knows no whole words: that box, the one that
  // underlines "w", is not on the dialog.
  auto* wholeWord = find->findChild<QAbstractButton*>("WholeWord");
  ASSERT_NE(wholeWord, nullptr);
  ASSERT_FALSE(wholeWord->isVisible());
  const struct {
    Qt::Key letter;
    const char* option;  // the control the letter turns over; null: none shown underlines it
  } cases[] = {
      {Qt::Key_W, nullptr}, {Qt::Key_C, "MatchCase"}, {Qt::Key_Z, nullptr}, {Qt::Key_C, "MatchCase"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(c.letter).toString().toStdString());
    auto* option = c.option ? find->findChild<QAbstractButton*>(c.option) : nullptr;
    if (c.option) {
      ASSERT_NE(option, nullptr);
    }
    const bool was = option && option->isChecked();
    // Back in the field, as the user clicks into it to type on.
    input.Click(field, QPoint(field->width() - 4, field->height() / 2));
    input.Key(c.letter, Qt::AltModifier);
    w.Shot(std::string("alt-") + (c.option ? c.option : "none"));
    EXPECT_EQ(field->text().toStdString(), "needle");
    if (option) {
      EXPECT_NE(option->isChecked(), was) << c.option << " was not turned over";
    }
    EXPECT_TRUE(find->isVisible());
  }
  input.Key(Qt::Key_Escape);
  EXPECT_TRUE(input.WaitFor([find] { return !find->isVisible(); }));
}

}  // namespace
