// The rig itself: a test that ends on an exception, wherever it comes
// from, fails alone; the next test of the same process gets its window
// as the first did, with nothing the failed one left on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "RealWindowRig.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ide/CommandForms.h"
#include "ide/InsertAnchorDlg.h"
#include "rtl/Process.h"
#include "vcl/Forms.h"

extern char** environ;

using namespace idetest;

namespace {

// Set only for the process the rig's own test starts: where the first of
// the two tests below throws.
constexpr const char* kThrowWhere = "TOLVANE_RIG_THROWS";

// Throws from the loop at the main window's first showing, as a handler run
// while the window opens may.
class ThrowWhenTheWindowShows : public QObject {
 public:
  ThrowWhenTheWindowShows() { qApp->installEventFilter(this); }
  ~ThrowWhenTheWindowShows() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Show || armed_) return false;
    auto* form = dynamic_cast<vcl::TCustomForm*>(vcl::Application->FindComponent("frm_Main"));
    if (!form || !form->HandleAllocated() || watched != form->Widget()->window()) return false;
    armed_ = true;
    QTimer::singleShot(0, [] { throw std::runtime_error("thrown on purpose while the window opens"); });
    return false;
  }

 private:
  bool armed_ = false;
};

// The windows shown on the screen but the one given.
std::vector<std::string> ShownBesides(const QWidget* window) {
  std::vector<std::string> shown;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top != window)
      shown.push_back(std::string(top->metaObject()->className()) + " \"" + top->windowTitle().toStdString() + "\"");
  return shown;
}

}  // namespace

// Runs only in the process the rig's test starts (kThrowWhere names the
// place): it ends on an exception in the middle of its work.
TEST(RigFailingOnPurpose, ThrowsMidway) {
  const char* whereSet = std::getenv(kThrowWhere);
  if (!whereSet) GTEST_SKIP() << "fails on purpose only for RealWindowRig.ATestEndingOnAnExceptionFailsAlone";
  const std::string where = whereSet;
  if (where == "opening") {
    ThrowWhenTheWindowShows thrower;
    RealWindow w;
    return;
  }
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("midway.htm", "<html><body><p>half done</p></body></html>");
  if (where == "steps") throw std::runtime_error("thrown on purpose in the test's steps");
  if (where == "dialog") {
    // Out of the dialog's loop, the dialog staying on the screen, to the
    // program, which reports it in a message box.
    ide::CreateCommandForms();
    NextBox<RealWindow> reported(w, "reported");
    w.AnswerModalForm(
        "InsertAnchorFrm", [&] { w.ClickCommand(w.Form()->btnHyperlinkAct); },
        [](vcl::TCustomForm*) { throw std::runtime_error("thrown on purpose inside a dialog"); });
    FAIL() << "the program reported: " << reported.Said();
  }
}

// The window as a fresh process gets it, whatever the test before left:
// the only main window, active, alone on the screen, and the page takes a
// click and the keys.
TEST(RigFailingOnPurpose, TheNextOpensItsWindow) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  int windows = 0;
  for (rtl::Integer i = 0; i < vcl::Application->ComponentCount(); ++i)
    windows += dynamic_cast<ide::Tfrm_Main*>(vcl::Application->Components(i)) != nullptr;
  EXPECT_EQ(windows, 1) << "main windows made";
  EXPECT_EQ(ShownBesides(w.Form()->Widget()->window()), std::vector<std::string>{});
  const std::string page = w.OpenPage("next.htm", "<html><body><p>fresh start</p></body></html>");
  w.ClickText("start", true);
  w.Input().Type("ed");
  w.Shot("typed");
  EXPECT_NE(FlatBody(w.Form()->HTMLEdit->SaveToString(false, false)).find("fresh started"), std::string::npos)
      << FlatBody(w.Form()->HTMLEdit->SaveToString(false, false));
}

// Fault: a test that ended on an exception while its window opened left
// the window behind, and every later test of the process failed on "A
// component named frm_Main already exists"; one that ended inside a
// dialog's loop left the dialog on the screen over the next test's window.
// The two tests above run in a process of their own, the first made to
// throw at each place; the second passes there.
TEST(RealWindowRig, ATestEndingOnAnExceptionFailsAlone) {
  struct Row {
    const char* where;
    const char* said;  // the first test's failure, as the run prints it
  };
  const Row rows[] = {
      {"steps", "thrown on purpose in the test's steps"},
      {"opening", "thrown on purpose while the window opens"},
      {"dialog", "thrown on purpose inside a dialog"},
  };
  // The child runs both tests whole: no shard of this run's, nor its output
  // file, goes with it.
  std::vector<rtl::AnsiString> environment;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("GTEST_", 0) != 0) environment.push_back(*e);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    rtl::TProcessOptions options;
    options.Program = std::filesystem::read_symlink("/proc/self/exe").string();
    options.Arguments = {"--gtest_filter=RigFailingOnPurpose.*", "--gtest_brief=0"};
    options.Environment = environment;
    options.Environment->push_back(std::string(kThrowWhere) + "=" + row.where);
    options.CaptureOutput = true;
    rtl::TProcess child(options);
    if (!child.WaitFor(180000)) {
      child.Kill();
      ADD_FAILURE() << "the two tests did not end within three minutes:\n" << child.StdOut();
      continue;
    }
    const std::string out = child.StdOut();
    EXPECT_EQ(child.ExitCode(), 1u) << out << child.StdErr();
    EXPECT_NE(out.find("[  FAILED  ] RigFailingOnPurpose.ThrowsMidway ("), std::string::npos) << out;
    EXPECT_NE(out.find(row.said), std::string::npos) << out;
    EXPECT_NE(out.find("[       OK ] RigFailingOnPurpose.TheNextOpensItsWindow ("), std::string::npos) << out;
  }
}
