// Create Image from the ribbon, its file dialog answered with Enter as a
// user takes the proposed name: the status bar then tells where the image
// went and how large it is; a builder that fails leaves no success there,
// says so, and its message box answers Enter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <sys/stat.h>

#include <filesystem>

#include "DialogScript.h"
#include "RealWindowRig.h"
#include "rtl/Files.h"
#include "vcl/ComCtrls.h"
#include "vcl/Pictures.h"

using namespace idetest;

namespace {

// Answers the next file dialog with Enter once the window manager made it
// active; the name it proposed is noted.
class AcceptFileDialog {
 public:
  explicit AcceptFileDialog(testkit::RealInput& input) : input_(input) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!d || acting_) return;
      acting_ = true;
      timer_.stop();
      EXPECT_TRUE(input_.WaitActive(d));
      folder = d->directory().absolutePath().toStdString() + "/";
      input_.Key(Qt::Key_Return);
      done = true;
    });
    timer_.start(20);
  }
  bool done = false;
  std::string folder;

 private:
  testkit::RealInput& input_;
  QTimer timer_;
  bool acting_ = false;
};

std::string ImagePanel(ide::Tfrm_Main* form) { return form->StatusBar->Panels()->Items(3)->Text(); }

}  // namespace

TEST(CreateImage, TellsItsOutcomeInTheStatusBar) {
  const std::string builder = std::string(TOLVANE_BUILD_DIR) + "/bin/tamblet";
  if (!rtl::FileExists(builder)) GTEST_SKIP() << "the image builder is not built";
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const std::string page = w.OpenSample();
  const std::string image = rtl::ExtractFilePath(page) + "Download/data.cds";
  form->SetImageBuilder(builder);

  {
    AcceptFileDialog accept(w.Input());
    w.ClickCommand(form->CDFSAct);
    ASSERT_TRUE(accept.done);
    EXPECT_EQ(accept.folder, rtl::ExtractFilePath(image));
  }
  ASSERT_TRUE(rtl::FileExists(image));
  w.Shot("built");
  const std::string told = "Image built: " + image + " (" + std::to_string(rtl::FileSize(image)) + " bytes)";
  EXPECT_EQ(ImagePanel(form), told);
  // The panel is as wide as the text it shows.
  vcl::TBitmap measure;
  measure.Canvas()->Font()->Assign(form->StatusBar->Font());
  EXPECT_GE(form->StatusBar->Panels()->Items(3)->Width(), measure.Canvas()->TextWidth(told));

  // A builder that fails: the old image stays, the status bar no longer
  // claims a build, and the message box that says why answers Enter.
  const std::string failing = w.Folders().Write("/" + w.Folders().Root() + "failbuilder",
                                                "#!/bin/sh\necho 'no room on the module' >&2\nexit 3\n");
  chmod(failing.c_str(), 0755);
  form->SetImageBuilder(failing);
  const std::string before = Slurp(image);
  ModalSteps steps(w.Input());
  std::string boxText;
  steps.On<vcl::TForm>("the failure's message box: Enter", [&](vcl::TForm* box) {
    w.Shot("failed");
    for (rtl::Integer i = 0; i < box->ComponentCount(); ++i)
      if (auto* label = dynamic_cast<vcl::TControl*>(box->Components(i)); label && label->Caption().find("could not") != std::string::npos)
        boxText = label->Caption();
    EXPECT_EQ(ImagePanel(form), "Image not built: " + image);
    w.Input().Key(Qt::Key_Return);
    EXPECT_EQ(box->ModalResult(), vcl::mrOk);
  });
  {
    AcceptFileDialog accept(w.Input());
    steps.Start();
    w.ClickCommand(form->CDFSAct);
    EXPECT_TRUE(accept.done);
  }
  EXPECT_TRUE(steps.Done()) << steps.Pending();
  EXPECT_NE(boxText.find("no room on the module"), std::string::npos) << boxText;
  EXPECT_EQ(ImagePanel(form), "Image not built: " + image);
  EXPECT_EQ(Slurp(image), before);
}

// The status bar tells the open project's last build. Closing the project,
// opening it again, or starting a new one leaves no earlier build standing
// there, and the panel gives back the room the long path took.
TEST(CreateImage, ClosingTheProjectTakesItsOutcomeOffTheStatusBar) {
  const std::string builder = std::string(TOLVANE_BUILD_DIR) + "/bin/tamblet";
  if (!rtl::FileExists(builder)) GTEST_SKIP() << "the image builder is not built";
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  w.OpenSample();
  form->SetImageBuilder(builder);
  const std::string project = form->Project()->GetFileName();
  vcl::TStatusPanel* panel = form->StatusBar->Panels()->Items(3);
  const rtl::Integer idleWidth = panel->Width();
  auto build = [&] {
    AcceptFileDialog accept(w.Input());
    w.ClickCommand(form->CDFSAct);
    ASSERT_TRUE(accept.done);
    ASSERT_EQ(ImagePanel(form).rfind("Image built: ", 0), 0u) << ImagePanel(form);
  };
  // Each command below has nothing to ask: the build saved page and project.
  auto openByDialog = [&](vcl::TBasicAction* command, const std::string& file, const std::string& step) {
    NextBox<RealWindow> box(w, step + "-asked");
    const bool seen = OpenAndAnswerItsFileDialog(w.Input(), [&] { w.ClickCommand(command); },
                                                 [&](QFileDialog* d) { TypeIntoFileDialog(w, d, file); });
    EXPECT_TRUE(seen) << "no file dialog came up";
    EXPECT_TRUE(w.Input().WaitFor([&] { return form->Project()->GetFileName() == file; })) << step;
    w.Shot(step);
    EXPECT_FALSE(box.Came()) << box.Said();
  };

  build();
  {
    NextBox<RealWindow> box(w, "close-asked");
    w.ClickCommand(form->CloseAct);
    ASSERT_TRUE(w.Input().WaitFor([&] { return !form->Project()->HasFileName(); })) << "Close left the project open";
    w.Shot("closed");
    EXPECT_FALSE(box.Came()) << box.Said();
  }
  EXPECT_EQ(ImagePanel(form), "");
  EXPECT_EQ(panel->Width(), idleWidth);

  openByDialog(form->OpenPrjAct, project, "reopened");
  EXPECT_EQ(ImagePanel(form), "");
  EXPECT_EQ(panel->Width(), idleWidth);

  build();
  const std::string fresh = w.Folders().Project() + "fresh/fresh.PJT";
  std::filesystem::create_directories(w.Folders().Project() + "fresh");
  openByDialog(form->NewPrjAct, fresh, "new-project");
  EXPECT_EQ(ImagePanel(form), "");
  EXPECT_EQ(panel->Width(), idleWidth);
}
