// The main road through the program's own window on a virtual X display:
// the program's start with its settings seeded as `make run` seeds them
// (the copied sample first among the recent projects, discovery on the
// loopback broadcast address), the module emulator started as a process on
// 127.0.0.2; then, with Qt's mouse and key input: the sample opened from
// Open Project's recent list, a page opened from the project tree and the
// first page again, a sentence typed, the preview read back from the
// browser, the image built and listed by the image builder, the emulated
// module selected and the image uploaded and compared byte for byte, and
// the window closed without a question. After each step the whole screen is
// saved as build/screens/main-road-NN-<step>.png; the test stops at the
// first step that does not reach its state and names it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "DeviceRig.h"
#include "MainWindowRig.h"
#include "ProjectRig.h"
#include "controls/LumGlowButton.h"
#include "controls/ToolPanels.h"
#include "core/forms/DeviceSelU.h"
#include "grid/GridComponent.h"
#include "ide/StartUp.h"
#include "rtl/Files.h"
#include "support/WexCheckTree.h"
#include "vcl/TreeView.h"
#include "web/HelpWindow.h"
#include "web/WebBrowser.h"
#include "../testkit/CommandOutput.h"

using namespace idetest;
namespace fs = std::filesystem;

namespace {

// The emulator program as `make run` starts it, stopped by its process id.
class EmulatorProcess {
 public:
  EmulatorProcess(const std::string& folder, rtl::Word announcePort, rtl::Word receivePort) {
    ready_ = folder + "emulator.ready";
    received_ = folder + "received.cds";
    const std::string program = std::string(TOLVANE_BUILD_DIR) + "/bin/module-emulator";
    const std::string announce = std::to_string(announcePort), receive = std::to_string(receivePort);
    pid_ = fork();
    if (pid_ == 0) {
      // A test that dies takes the module with it.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      execl(program.c_str(), program.c_str(), "--ip", "127.0.0.2", "--name", "Road", "--announce-port",
            announce.c_str(), "--receive-port", receive.c_str(), "--ready-file", ready_.c_str(), "--tftp-save",
            received_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~EmulatorProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // Before the window's application exists: waited for without a loop.
  bool WaitReady() const {
    for (int waited = 0; waited < 10000; waited += 20) {
      if (Exists(ready_) && !Slurp(ready_).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  const std::string& Received() const { return received_; }

 private:
  pid_t pid_ = -1;
  std::string ready_;
  std::string received_;
};

// The whole screen after each step, numbered in order.
class Screens {
 public:
  Screens() : folder_(std::string(TOLVANE_BUILD_DIR) + "/screens/") {
    fs::create_directories(folder_);
    for (const auto& e : fs::directory_iterator(folder_))
      if (e.path().filename().string().rfind("main-road-", 0) == 0) fs::remove(e.path());
  }
  void Shot(const char* step) {
    // What the step changed is painted before the grab, and the ribbon
    // shows the commands' states as the program's idle time sets them.
    for (int i = 0; i < 20; ++i) {
      Pump();
      vcl::Application->Idle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    char name[128];
    std::snprintf(name, sizeof name, "main-road-%02d-%s.png", ++count_, step);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_TRUE(screen.save(QString::fromStdString(folder_ + name))) << name;
  }

 private:
  std::string folder_;
  int count_ = 0;
};

// A double click on a node of the project tree, as the user opens a page.
void DoubleClickNode(ide::Tfrm_Main* form, const std::string& text) {
  vcl::TTreeNode* node = form->ProjectDisplay->Items()->GetFirstNode();
  while (node && node->Text() != text) node = node->GetNext();
  ASSERT_NE(node, nullptr) << text << " is not in the project tree";
  const vcl::TRect r = node->DisplayRect(true);
  const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  QTest::mouseClick(form->ProjectDisplay->Widget(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(form->ProjectDisplay->Widget(), Qt::LeftButton, {}, at);
  Pump();
}

void ClickSheetTab(ide::Tfrm_Main* form, vcl::TTabSheet* sheet) {
  const vcl::TRect r = form->PageControl->TabRect(sheet->TabIndex());
  Click(form->PageControl, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Pump();
}

}  // namespace

TEST(MainRoad, FromTheRecentListToTheUploadedImage) {
  ASSERT_TRUE(std::getenv("DISPLAY")) << "runs on an X display (xvfb-run)";
  ASSERT_TRUE(Exists(std::string(TOLVANE_BUILD_DIR) + "/bin/tamblet")) << "the image builder is not built";
  Scratch scratch;
  const std::string sample = scratch.Root() + "sample/";
  fs::copy(std::string(TOLVANE_SOURCE_DIR) + "/resources/sample", sample, fs::copy_options::recursive);
  const rtl::Word announce = FreeUdpPort(), receive = FreeUdpPort();
  scratch.Write(scratch.SettingsFile(), "[RECENT.PROJECTS]\nITEM-COUNT=1\nITEM-0=" + sample +
                                            "sample.PJT\n\n[udp.settings]\nAnnounce.address=127.255.255.255\n"
                                            "Announce.port=" + std::to_string(announce) +
                                            "\nRcv.Announce.port=" + std::to_string(receive) + "\n");
  EmulatorProcess emulator(scratch.Root(), announce, receive);
  ASSERT_TRUE(emulator.WaitReady()) << "the module emulator did not start";
  Screens screens;
  const std::string image = sample + "Download/data.cds";

  bool walked = false;
  ide::RunWindowed({"tolvane"}, [&] {
    ide::Tfrm_Main* form = ide::frm_Main;
    ASSERT_NE(form, nullptr) << "step: start";
    form->Show();
    screens.Shot("window");

    // The sample, one pick from Open Project's recent list.
    ASSERT_TRUE(PickRecentProject(form, 1)) << "step: open project (no recent list)";
    ASSERT_EQ(form->Project()->GetFileName(), sample + "sample.PJT") << "step: open project";
    ASSERT_EQ(form->PageFileName(), sample + "index.htm") << "step: open project (its open page)";
    form->ct->OpenPanel(form->ProjectManagerTab);
    form->ProjectManagerTab->SetLocked(true);
    screens.Shot("project");

    // Another page from the project tree, then the first one again.
    DoubleClickNode(form, "draft.htm");
    ASSERT_EQ(form->PageFileName(), sample + "draft.htm") << "step: open a page from the tree";
    screens.Shot("draft-page");
    DoubleClickNode(form, "index.htm");
    ASSERT_EQ(form->PageFileName(), sample + "index.htm") << "step: open the first page again";

    // A sentence at the end of the page.
    form->HTMLEdit->SetFocus();
    PressKey(form->HTMLEdit, Qt::Key_End, Qt::ControlModifier);
    PressKey(form->HTMLEdit, Qt::Key_Return);
    TypeText(form->HTMLEdit, "Typed on the main road.");
    ASSERT_NE(form->HTMLEdit->SaveToString(false, false).find("Typed on the main road."), std::string::npos)
        << "step: type a sentence";
    screens.Shot("typed");

    // The preview: the page as the simulated module serves it.
    ClickSheetTab(form, form->ts_InternetExplorer);
    ASSERT_EQ(form->PageControl->ActivePage(), form->ts_InternetExplorer) << "step: preview";
    auto* browser = dynamic_cast<web::TWebBrowser*>(form->wb_Browser);
    ASSERT_NE(browser, nullptr) << "step: preview (no web engine)";
    std::string text;
    const bool shown = PumpUntil(
        [&] {
          if (browser->Busy()) return false;
          text = browser->RunJavaScript("document.body.innerText");
          return text.find("Typed on the main road.") != std::string::npos;
        },
        30000);
    ASSERT_TRUE(shown) << "step: preview shows the typed sentence; it shows: " << text;
    EXPECT_NE(text.find("Door closed"), std::string::npos) << text;
    EXPECT_EQ(text.find("<!--("), std::string::npos) << "the tags are expanded: " << text;
    screens.Shot("preview");
    ClickSheetTab(form, form->ts_HTMLEdit);

    // The image: proposed in the project's Download folder, the answer
    // typed into the file dialog; the project and the page saved first.
    fs::create_directories(sample + "Download");
    {
      FileDialogScript accept({image});
      PressRibbonButton(form, form->CDFSAct);
      Pump();
      ASSERT_TRUE(accept.Done()) << "step: create image (no file dialog)";
    }
    ASSERT_TRUE(Exists(image)) << "step: create image";
    EXPECT_NE(Slurp(sample + "index.htm").find("Typed on the main road."), std::string::npos) << "the page saved";
    const std::string listed =
        testkit::CommandOutput("'" + std::string(TOLVANE_BUILD_DIR) + "/bin/tamblet' --list '" + image + "' 2>&1");
    for (const char* file : {"index.htm", "style.css", "logo.png"})
      EXPECT_NE(listed.find(file), std::string::npos) << file << " in the image: " << listed;
    EXPECT_EQ(listed.find("draft.htm"), std::string::npos) << "an inactive file is left out: " << listed;
    screens.Shot("image-built");

    // The emulated module, found on the loopback broadcast address.
    bool listedModule = false;
    WhenModuleDialogShown<core::TFrmDeviceSel>([&](core::TFrmDeviceSel* d) {
      listedModule = PumpUntil([&] { return !d->DeviceList->Cells(0, 0).empty(); }, 10000);
      screens.Shot("select-device");
      // Without an answer the dialog is cancelled: its preset address is
      // never taken.
      QTest::mouseClick((listedModule ? d->Button1 : d->Button2)->Widget(), Qt::LeftButton);
    });
    PressRibbonButton(form, form->ChangeDevice);
    RefreshTargetActions(form);
    ASSERT_TRUE(listedModule) << "step: select device (no module answered)";
    ASSERT_EQ(form->ActiveDevice().Address.rfind("127.0.0.2:", 0), 0u) << "step: select device";
    screens.Shot("device-selected");

    // The upload, answered "Data uploaded"; the module holds the image.
    {
      FileDialogScript accept({image});
      DialogScript boxes({"OK"});
      PressRibbonButton(form, form->UploadAct);
      ASSERT_TRUE(PumpUntil([&] { return boxes.Done(); }, 30000)) << "step: upload (no answer)";
      ASSERT_EQ(boxes.Asked(), std::vector<std::string>{"Data uploaded"}) << "step: upload";
    }
    ASSERT_TRUE(PumpUntil([&] { return Exists(emulator.Received()); }, 5000)) << "step: upload (nothing received)";
    EXPECT_EQ(Slurp(emulator.Received()), Slurp(image)) << "byte for byte";
    screens.Shot("uploaded");

    // Closed without a question: everything is saved.
    {
      // A question would be cancelled, and the window would stay.
      DialogScript question({"Cancel"});
      RequestClose(form);
      ASSERT_TRUE(question.Asked().empty()) << "step: close asked \"" << question.Asked().front() << "\"";
    }
    ASSERT_FALSE(form->Visible()) << "step: close";
    screens.Shot("closed");
    walked = true;
  });
  EXPECT_TRUE(walked) << "the road stopped on the way";
}

int main(int argc, char** argv) {
  // The road is walked on the X display xvfb-run provides, whatever
  // platform the other test programs are told to use.
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  // The engine's switches must be in place before the application exists,
  // as the program sets them.
  web::PrepareWebEngineStartUp();
  web::InstallWebEngineBrowser();
  web::InstallWebEngineHelp();
  // The preview folder lies under the temporary folder: a run of its own.
  static std::string temp = "/tmp/tolvane-main-road-" + std::to_string(getpid());
  fs::create_directories(temp);
  setenv("TMPDIR", temp.c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ec;
  fs::remove_all(temp, ec);
  return result;
}
