// "Print Preview" on the preview page: the page is run through the
// simulator again and the browser's own print preview shows what was just
// loaded; the editor's print preview window stays closed. Off the preview
// page the same command opens that window and the browser is left alone.
#include <gtest/gtest.h>

#include <QTimer>

#include <string>
#include <vector>

#include "MainWindowRig.h"
#include "ide/CommandForms.h"
#include "ide/PrintPreviewDlg.h"
#include "vcl/StdCtrls.h"
#include "web/WebBrowserPort.h"

using namespace idetest;

namespace {

// The do-nothing browser that notes each print request with the page it
// had loaded by then.
class TRecordingBrowser : public web::TNullWebBrowser {
 public:
  using web::TNullWebBrowser::TNullWebBrowser;
  void Print() override { calls.push_back("print " + LocationURL()); }
  void PrintPreview() override { calls.push_back("preview " + LocationURL()); }
  void PrintWithPrompt() override { calls.push_back("prompt " + LocationURL()); }
  std::vector<std::string> calls;
};

// The browser the window makes while it lives.
struct RecordingBrowserFactory {
  RecordingBrowserFactory() {
    web::SetWebBrowserFactory([](vcl::TComponent* owner) { return new TRecordingBrowser(owner); });
  }
  ~RecordingBrowserFactory() { web::SetWebBrowserFactory(nullptr); }
};

// Notes whether the print preview window was shown and closes it with
// "Close" (nothing printed).
struct PreviewWindowWatch {
  bool shown = false;
  QTimer timer;
  PreviewWindowWatch() {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      if (ide::frm_PrintPreview && ide::frm_PrintPreview->Visible()) {
        shown = true;
        if (auto* close = dynamic_cast<vcl::TButton*>(ide::frm_PrintPreview->FindComponent("btnClose")))
          close->Click();
      }
    });
    timer.start();
  }
};

}  // namespace

TEST(PreviewPagePrint, PrintPreviewOnThePreviewPageIsTheBrowsersOfThePageRunAgain) {
  RecordingBrowserFactory factory;
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  ide::CreateCommandForms();
  auto* browser = dynamic_cast<TRecordingBrowser*>(form->wb_Browser);
  ASSERT_NE(browser, nullptr);
  const std::string page =
      scratch.Write("page.htm", "<html><head><title>T</title></head><body><p>served words</p></body></html>");

  // Without a project nothing can be printed.
  form->psHtmlEditActionList1->UpdateActions();
  EXPECT_FALSE(form->printpreviewAct->Enabled());

  form->Project()->SetFileName(scratch.Project() + "site.PJT");
  form->OpenPage(page);
  form->PageControl->SetActivePage(form->ts_InternetExplorer);
  Pump();
  form->HTMLEdit->InsertText("typed ", false);  // after the page was first shown
  form->psHtmlEditActionList1->UpdateActions();
  ASSERT_TRUE(form->printpreviewAct->Enabled());
  {
    PreviewWindowWatch watch;
    form->printpreviewAct->Execute();
    Pump();
    EXPECT_FALSE(watch.shown);
  }
  const std::string preview = form->GetPreviewFileName();
  ASSERT_EQ(browser->calls.size(), 1u);
  EXPECT_EQ(browser->calls[0], "preview " + web::LocalFileUrl(preview));
  EXPECT_NE(Slurp(preview).find("typed served words"), std::string::npos) << "the page as it is now";

  // On "Visual" the editor's window previews and the browser prints nothing.
  form->PageControl->SetActivePage(form->ts_HTMLEdit);
  Pump();
  form->psHtmlEditActionList1->UpdateActions();
  ASSERT_TRUE(form->printpreviewAct->Enabled());
  {
    PreviewWindowWatch watch;
    form->printpreviewAct->Execute();
    Pump();
    EXPECT_TRUE(watch.shown);
  }
  EXPECT_EQ(browser->calls.size(), 1u);
}
