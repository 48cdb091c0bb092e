// The ribbon's print commands with the real browser: on the preview page
// they print the page as the simulator expands it now, never the one shown
// before; Print Setup prints the preview from any page through the printer
// dialog. A preview folder that belongs to another user is refused.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "../ide/MainWindowRig.h"
#include "../ide/ProjectRig.h"
#include "core/CommandLineExecU.h"
#include "core/forms/VormekDevSetupU.h"
#include "rtl/Clock.h"
#include "rtl/Files.h"
#include "vcl/Printers.h"
#include "web/WebBrowser.h"

using namespace idetest;
namespace fs = std::filesystem;

namespace {

// Lets messages run until done() holds; false after timeoutMs.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    if (done()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    usleep(10000);
  }
  return done();
}

class PreviewCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    web::InstallWebEngineBrowser();
    win_ = std::make_unique<WindowGuard>();
    form_ = win_->form;
    browser_ = dynamic_cast<web::TWebBrowser*>(form_->wb_Browser);
    ASSERT_NE(browser_, nullptr);
  }
  void TearDown() override {
    win_.reset();
    web::SetWebBrowserFactory(nullptr);
  }
  // The sample project opened as the window opens a project.
  void OpenSample() {
    for (const auto& e : fs::directory_iterator(std::string(TOLVANE_SOURCE_DIR) + "/resources/sample"))
      fs::copy_file(e.path(), scratch_.Project() + e.path().filename().string());
    form_->OpenProject(scratch_.Project() + "sample.PJT");
    ASSERT_EQ(form_->PageFileName(), scratch_.Project() + "index.htm");
  }
  core::TvormekParams& Values() { return form_->SimulatorSetup->Values(); }
  std::string Text() { return browser_->RunJavaScript("document.body.innerText"); }

  Scratch scratch_;
  std::unique_ptr<WindowGuard> win_;
  ide::Tfrm_Main* form_ = nullptr;
  web::TWebBrowser* browser_ = nullptr;
};

}  // namespace

TEST_F(PreviewCommandsTest, PrintCommandsFollowThePageAndPrintTheNewRun) {
  // Enabled with a named project and the views shown.
  form_->psHtmlEditActionList1->UpdateActions();
  for (vcl::TAction* a : {form_->PrintAct, form_->printpreviewAct, form_->PrintSetupAct})
    EXPECT_FALSE(a->Enabled()) << a->Name() << " without a project";
  OpenSample();
  form_->psHtmlEditActionList1->UpdateActions();
  EXPECT_TRUE(form_->PrintAct->Enabled()) << "on Visual";
  EXPECT_TRUE(form_->printpreviewAct->Enabled());
  EXPECT_TRUE(form_->PrintSetupAct->Enabled());

  Values().PinRef(2).State = 0;
  form_->ShowPage(form_->ts_InternetExplorer);
  ASSERT_TRUE(browser_->WaitWhileBusy(20000));
  ASSERT_NE(Text().find("Door closed"), std::string::npos);
  form_->psHtmlEditActionList1->UpdateActions();
  EXPECT_TRUE(form_->PrintAct->Enabled());

  // Print: the page as the values are now, printed without a prompt to
  // the file chosen before as the process's printer.
  const std::string pdf = scratch_.Root() + "preview.pdf";
  vcl::Printer()->SetPdfTarget(pdf, vcl::kFilePaperWidthMm, vcl::kFilePaperHeightMm, vcl::kFilePixelsPerInch);
  Values().PinRef(2).State = 1;
  const int navigations = browser_->NavigationCount();
  ClickCommand(form_, form_->PrintAct);
  EXPECT_EQ(browser_->NavigationCount(), navigations + 1) << "the preview ran again";
  ASSERT_TRUE(RunUntil([&] { return browser_->PrintsFinished() == 1; }));
  // The engine prints pictures of the pages; the page it printed is the
  // one it shows once the print is over.
  EXPECT_EQ(Slurp(pdf).rfind("%PDF", 0), 0u);
  EXPECT_NE(Text().find("Door open"), std::string::npos) << Text();

  // Print Preview: the browser's preview window of the new run.
  ClickCommand(form_, form_->printpreviewAct);
  ASSERT_TRUE(RunUntil([&] { return browser_->PrintPreviewWindow() && browser_->PrintsFinished() >= 2; }));
  EXPECT_EQ(browser_->NavigationCount(), navigations + 2);
  static_cast<QDialog*>(browser_->PrintPreviewWindow())->reject();
  ASSERT_TRUE(RunUntil([&] { return browser_->PrintPreviewWindow() == nullptr; }, 5000));

  // Print Setup from Visual: the preview runs, the printer dialog asks,
  // its OK prints the new page.
  form_->ShowPage(form_->ts_HTMLEdit);
  Values().PinRef(2).State = 0;
  fs::remove(pdf);
  browser_->SetPrintFileName(pdf);
  const int finished = browser_->PrintsFinished();
  ClickCommand(form_, form_->PrintSetupAct);
  EXPECT_EQ(form_->PageControl->ActivePage(), form_->ts_HTMLEdit);
  ASSERT_TRUE(RunUntil([&] { return browser_->PrintPromptWindow() != nullptr; }));
  static_cast<QDialog*>(browser_->PrintPromptWindow())->accept();
  ASSERT_TRUE(RunUntil([&] { return browser_->PrintsFinished() == finished + 1; }));
  EXPECT_EQ(Slurp(pdf).rfind("%PDF", 0), 0u);
  EXPECT_NE(Text().find("Door closed"), std::string::npos) << Text();
  vcl::SetPrinter(nullptr);
}

TEST_F(PreviewCommandsTest, APreviewFolderOfAnotherUserIsRefusedAndKept) {
  if (geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
  form_->Project()->SetFileName(scratch_.Write("o.PJT", "[PROJECT]\nNUM.FILES=0\n"));
  form_->OpenPage(scratch_.Write("p.htm", "<html><body>p</body></html>"));
  const std::string folder = rtl::ExtractFilePath(form_->GetPreviewFileName());
  // Only the preview folder itself changes hands: the IDE temporary folder
  // above it is shared with every other run of the program.
  fs::create_directories(folder);
  std::ofstream(folder + "canary.txt") << "alive";
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  try {
    form_->RunPreview();
    ADD_FAILURE() << "no refusal";
  } catch (rtl::Exception& e) {
    EXPECT_NE(e.Message().find("belongs to another user"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("nothing was deleted"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(Slurp(folder + "canary.txt"), "alive");
  EXPECT_EQ(web::FilePathOfUrl(browser_->LocationURL()), "") << "nothing was shown";
  ASSERT_EQ(chown(folder.c_str(), 0, 0), 0);
  // Ours again, the folder is used and emptied of the old files.
  form_->RunPreview();
  EXPECT_FALSE(Exists(folder + "canary.txt"));
  EXPECT_TRUE(Exists(form_->GetPreviewFileName()));
}
