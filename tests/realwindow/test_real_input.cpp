// The real-input rig on the program's main window: pointer and keys from
// the X server reach the visual editor through the window manager and Qt's
// X11 input, and what they did is in the page the program saves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QThread>

#include "RealWindowRig.h"
#include "htmledit/control/psHtmlEdit.h"

using namespace idetest;

namespace {

// The saved page's body with the beautifier's line breaks and indents
// folded to single spaces.
std::string Body(const std::string& page) { return FlatBody(Slurp(page)); }

}  // namespace

TEST(RealInput, TypedTextAndKeysAreInTheSavedPage) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenSample("index.htm");
  testkit::RealInput& input = w.Input();
  w.Shot("opened");

  // A click after "Door closed", a new line typed there.
  w.ClickText("Door closed", true);
  w.Shot("caret-placed");
  input.Key(Qt::Key_End);
  input.Key(Qt::Key_Return);
  input.Type("Typed by the X server, 100% real.");
  w.Shot("typed");
  // Shift+Home marks the typed line and Ctrl+X takes it; Ctrl+Z puts it back.
  input.Key(Qt::Key_Home, Qt::ShiftModifier);
  w.Shot("line-marked");
  input.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(w.Form()->HTMLEdit->SaveToString(false, false).find("Typed by"), std::string::npos);
  input.Key(Qt::Key_Z, Qt::ControlModifier);
  w.Shot("undone");

  // Saved with the File page's Save.
  w.ClickCommand(w.Form()->SaveAct);
  w.Shot("saved");
  const std::string body = Body(page);
  EXPECT_NE(body.find("Door closed<!--(ENDIF)--><br />Typed by the X server, 100% real. </p>"), std::string::npos)
      << body;
}

TEST(RealInput, ADragMarksWordsAndADoubleClickOneWord) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("drag.htm", "<html><body><p>alpha bravo charlie delta</p></body></html>");
  testkit::RealInput& input = w.Input();
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  w.Shot("opened");

  // From inside "bravo" to inside "charlie" by the pointer, then typed over.
  const QRect bravo = w.TextRectInEditor("bravo"), charlie = w.TextRectInEditor("charlie");
  ASSERT_FALSE(bravo.isNull());
  ASSERT_FALSE(charlie.isNull());
  input.Drag(editor->Widget(), QPoint(bravo.left() + 1, bravo.center().y()), charlie.center());
  w.Shot("dragged");
  rtl::AnsiString marked;
  editor->GetSelectedText(marked);
  EXPECT_EQ(marked.rfind("bravo ch", 0), 0u) << marked;
  EXPECT_EQ(marked.find("charlie"), std::string::npos) << marked;

  // A double click marks one word, which the typed text replaces.
  w.DoubleClickText("delta");
  editor->GetSelectedText(marked);
  EXPECT_EQ(marked.rfind("delta", 0), 0u) << marked;
  input.Type("echo");
  w.Shot("replaced");
  w.ClickCommand(w.Form()->SaveAct);
  w.Shot("saved");
  EXPECT_NE(Body(page).find("alpha bravo charlie echo"), std::string::npos) << Body(page);
}

namespace {

// Holds the program busy for `ms` once it has read the first release of
// the left button on `target`, as a busy machine holds it between the two
// clicks of a double click: the second click waits in the queue.
class BusyAfterFirstRelease : public QObject {
 public:
  BusyAfterFirstRelease(QWidget* target, int ms) : target_(target), ms_(ms) { qApp->installEventFilter(this); }
  ~BusyAfterFirstRelease() override { qApp->removeEventFilter(this); }
  bool Held() const { return held_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (!held_ && e->type() == QEvent::MouseButtonRelease && watched == target_ &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
      held_ = true;
      QThread::msleep(static_cast<unsigned long>(ms_));
    }
    return false;
  }

 private:
  QWidget* target_;
  int ms_;
  bool held_ = false;
};

}  // namespace

// Fault: a double click the program read late was taken for two clicks:
// it timed the two presses by when it read them, so on a busy machine the
// second, read more than the double-click time after the first, only put
// the caret and the word stayed unmarked. The two presses are timed by
// when the user made them.
TEST(RealInput, ADoubleClickReadLateStillMarksItsWord) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("late.htm", "<html><body><p>alpha bravo full delta</p></body></html>");
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  BusyAfterFirstRelease busy(editor->Widget(), QApplication::doubleClickInterval() + 300);
  w.DoubleClickText("full");
  w.Shot("double-clicked");
  EXPECT_TRUE(busy.Held()) << "the program was not held between the clicks";
  rtl::AnsiString marked;
  editor->GetSelectedText(marked);
  EXPECT_EQ(marked.rfind("full", 0), 0u) << "marked: \"" << marked << "\"";
}
