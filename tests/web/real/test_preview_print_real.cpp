// The preview page printed as a user prints it: the main window with the
// web engine behind its preview, File, Print clicked with the X server's
// own pointer, the print dialog answered with its keys, and the PDF read
// back with pdftotext.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <string>

#include "DialogScript.h"
#include "RealWindowRig.h"
#include "../../testkit/CommandOutput.h"
#include "core/forms/VormekDevSetupU.h"
#include "ide/MainForm.h"
#include "rtl/Files.h"
#include "vcl/Printers.h"
#include "vcl/StdCtrls.h"
#include "web/WebBrowser.h"

using namespace idetest;
namespace fs = std::filesystem;

namespace {

// The window's browser is the web engine's while one lives.
struct EngineBrowser {
  EngineBrowser() { web::InstallWebEngineBrowser(); }
  ~EngineBrowser() { web::SetWebBrowserFactory(nullptr); }
};

void ClickPageTab(RealWindow& w, vcl::TTabSheet* sheet) {
  ide::Tfrm_Main* form = w.Form();
  const vcl::TRect tab = form->PageControl->TabRect(sheet->TabIndex());
  w.Input().Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
  ASSERT_TRUE(w.Input().WaitFor([&] { return form->PageControl->ActivePage() == sheet; }));
}

}  // namespace

// Fault: on a machine without a printer, File, Print on the preview page
// ended in a message box that said "Printer selected is not valid", and
// nothing was printed. It brings up the print dialog, which offers the page
// as a PDF file beside it; its Print writes the page as the preview shows
// it, the module's tag expanded and its text kept as text, and its Cancel
// prints nothing.
TEST(PreviewPrint, WithoutAPrinterPrintAsksWhereAndPrintsThePreviewToAFile) {
  EngineBrowser engine;
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  vcl::SetPrinter(nullptr);
  if (vcl::Printer()->HasTarget())
    GTEST_SKIP() << "this machine has a printer; the test is about one that has none";
  ide::Tfrm_Main* form = w.Form();
  auto* browser = dynamic_cast<web::TWebBrowser*>(form->wb_Browser);
  ASSERT_NE(browser, nullptr);
  const std::string page = w.OpenPage(
      "pump.htm", "<html><body><p>Pump state: <!--(PIN 2 Pump stopped/Pump running)--></p>"
                  "<p>Closing words</p></body></html>");
  form->SimulatorSetup->Values().PinRef(2).State = 1;
  ClickPageTab(w, form->ts_InternetExplorer);
  ASSERT_TRUE(w.Input().WaitFor([&] {
    return !browser->Busy() &&
           browser->RunJavaScript("document.body.innerText").find("Pump running") != std::string::npos;
  })) << browser->RunJavaScript("document.body.innerText");
  w.Shot("preview");
  const std::string pdf = rtl::ChangeFileExt(page, ".pdf");

  struct Row {
    const char* name;  // also the grabs' prefix
    int key;           // what answers the print dialog
    bool printed;
  };
  for (const Row row : {Row{"print", Qt::Key_Return, true}, Row{"cancel", Qt::Key_Escape, false}}) {
    SCOPED_TRACE(row.name);
    const std::string shot = std::string(row.name) + "-";
    // As after a start: no printer, and no file chosen yet.
    vcl::SetPrinter(nullptr);
    fs::remove(pdf);
    const int finished = browser->PrintsFinished();
    // What came up after Print: the print dialog, or the text of whatever
    // else did.
    std::string after;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* top = QApplication::activeModalWidget();
      if (!top || !after.empty()) return;
      poll.stop();
      EXPECT_TRUE(w.Input().WaitActive(top));
      w.Shot(shot + "after-print");
      auto* file = top->findChild<QLineEdit*>("filename");
      if (qobject_cast<QDialog*>(top) && file) {
        after = "the print dialog";
        EXPECT_EQ(file->text().toStdString(), pdf);
        w.Input().Key(row.key);
        return;
      }
      vcl::TCustomForm* box = TopModalForm();
      auto* message = box ? dynamic_cast<vcl::TLabel*>(box->FindComponent("Message")) : nullptr;
      after = message ? message->Caption() : "another window";
      w.Input().Key(Qt::Key_Return);
    });
    poll.start();
    w.ClickCommand(form->PrintAct);
    // The print runs once the preview run it asked for has loaded; a
    // complaint comes only then.
    EXPECT_TRUE(w.Input().WaitFor([&] {
      return !after.empty() && !QApplication::activeModalWidget() &&
             (row.printed ? browser->PrintsFinished() > finished : browser->PendingPrints() == 0);
    })) << after;
    poll.stop();
    ProgramPump();
    w.Shot(shot + "done");
    EXPECT_EQ(after, "the print dialog");
    EXPECT_EQ(fs::exists(pdf), row.printed);
    if (!row.printed) {
      EXPECT_EQ(browser->PrintsFinished(), finished) << "printed after Cancel";
      continue;
    }
    const std::string text = testkit::CommandOutput("pdftotext '" + pdf + "' -");
    EXPECT_NE(text.find("Pump state: Pump running"), std::string::npos) << text;
    EXPECT_NE(text.find("Closing words"), std::string::npos) << text;
    EXPECT_EQ(text.find("Pump stopped"), std::string::npos) << text;
    EXPECT_EQ(text.find("PIN"), std::string::npos) << "the tag itself on paper: " << text;
  }
}
