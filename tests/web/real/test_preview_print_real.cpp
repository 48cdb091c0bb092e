// The preview page printed as a user prints it: the main window with the
// web engine behind its preview, File, Print clicked with the X server's
// own pointer, the print dialog answered with its keys, and the PDF read
// back with pdftotext.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <string>

#include "DialogScript.h"
#include "DialogWalk.h"
#include "RealWindowRig.h"
#include "../../testkit/CommandOutput.h"
#include "core/forms/VormekDevSetupU.h"
#include "ide/MainForm.h"
#include "rtl/Files.h"
#include "vcl/Caret.h"
#include "vcl/Printers.h"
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

// Opens a page with the module's pin tag, its pin on, and shows it on the
// preview page by a click on the tab; the browser once the page shows
// there (nullptr, the failure told, when it does not).
web::TWebBrowser* ShowPumpPageInPreview(RealWindow& w, std::string& page) {
  ide::Tfrm_Main* form = w.Form();
  auto* browser = dynamic_cast<web::TWebBrowser*>(form->wb_Browser);
  if (!browser) {
    ADD_FAILURE() << "the preview is not the web engine's";
    return nullptr;
  }
  page = w.OpenPage("pump.htm",
                    "<html><body><p>Pump state: <!--(PIN 2 Pump stopped/Pump running)--></p>"
                    "<p>Closing words</p></body></html>");
  form->SimulatorSetup->Values().PinRef(2).State = 1;
  ClickPageTab(w, form->ts_InternetExplorer);
  const bool shown = w.Input().WaitFor([&] {
    return !browser->Busy() &&
           browser->RunJavaScript("document.body.innerText").find("Pump running") != std::string::npos;
  });
  if (shown) return browser;
  ADD_FAILURE() << "the preview shows: " << browser->RunJavaScript("document.body.innerText");
  return nullptr;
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
  std::string page;
  web::TWebBrowser* browser = ShowPumpPageInPreview(w, page);
  ASSERT_NE(browser, nullptr);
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
    PrintDialogWatch watch(w.Input(), row.key, [&] { w.Shot(shot + "after-print"); });
    w.ClickCommand(form->PrintAct);
    // The print runs once the preview run it asked for has loaded; a
    // complaint comes only then.
    EXPECT_TRUE(w.Input().WaitFor([&] {
      return watch.Over() && (row.printed ? browser->PrintsFinished() > finished : browser->PendingPrints() == 0);
    })) << watch.Came();
    ProgramPump();
    w.Shot(shot + "done");
    EXPECT_EQ(watch.Came(), "the print dialog");
    EXPECT_EQ(watch.Offered(), pdf);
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

// Fault: Print Preview on the preview page printed its pages as pictures
// (pdftotext found no word in the PDF), and the browser's print dialogs,
// Print Preview's Print and Print Setup, offered a file name of their own,
// not the file the user had chosen before; File, Print on the editor's
// page offered the page's name over it. Every print dialog now offers the
// file chosen last in any print dialog (the page's name beside it before
// any was chosen), and each print to a file keeps the page's words as text.
TEST(PreviewPrint, TheBrowsersPrintDialogsOfferTheFileChosenLastAndPrintText) {
  EngineBrowser engine;
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  vcl::SetPrinter(nullptr);
  if (vcl::Printer()->HasTarget())
    GTEST_SKIP() << "this machine has a printer; the test is about one that has none";
  ide::Tfrm_Main* form = w.Form();
  std::string page;
  web::TWebBrowser* browser = ShowPumpPageInPreview(w, page);
  ASSERT_NE(browser, nullptr);
  const std::string beside = rtl::ChangeFileExt(page, ".pdf");
  const std::string chosen = rtl::ExtractFilePath(page) + "chosen.pdf";
  const std::string setupFile = rtl::ExtractFilePath(page) + "setup.pdf";

  // One session, row after row: what a row chose is what the next offers,
  // on the preview page and on the editor's page alike.
  struct Row {
    const char* name;  // also the grabs' prefix
    vcl::TAction* command;
    bool editorPage;  // the visual view's page, printed by the editor
    std::string offered;
    std::string typed;  // over what is offered, "" to keep it
    int key;
    std::string printedTo;  // "": nothing printed
  };
  const Row rows[] = {
      {"setup-first", form->PrintSetupAct, false, beside, "", Qt::Key_Escape, ""},
      {"print", form->PrintAct, false, beside, chosen, Qt::Key_Return, chosen},
      {"preview", form->printpreviewAct, false, chosen, "", Qt::Key_Return, chosen},
      {"setup", form->PrintSetupAct, false, chosen, setupFile, Qt::Key_Return, setupFile},
      {"editor-print", form->PrintAct, true, setupFile, "", Qt::Key_Return, setupFile},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string shot = std::string(row.name) + "-";
    for (const std::string& f : {chosen, beside, setupFile}) fs::remove(f);
    if (row.editorPage && form->PageControl->ActivePage() != form->ts_HTMLEdit) {
      ClickPageTab(w, form->ts_HTMLEdit);
      ProgramPump();
    }
    const int finished = browser->PrintsFinished();
    // The browser's preview comes first; its Print button opens the dialog.
    bool clicked = false;
    PrintDialogWatch watch(w.Input(), row.key, [&] { w.Shot(shot + "dialog"); }, [&](QWidget* top) {
      QWidget* preview = browser->PrintPreviewWindow();
      if (!preview || top != preview) return false;
      if (clicked) return true;
      QToolButton* print = nullptr;
      for (QToolButton* b : preview->findChildren<QToolButton*>())
        if (b->defaultAction() && b->defaultAction()->text().remove('&') == "Print") print = b;
      if (!print) return false;
      clicked = true;
      EXPECT_TRUE(w.Input().WaitActive(top));
      w.Shot(shot + "preview");
      w.Input().Click(print);
      return true;
    });
    if (!row.typed.empty()) watch.TypeFile(row.typed);
    w.ClickCommand(row.command);
    const bool byBrowser = !row.editorPage && !row.printedTo.empty();
    EXPECT_TRUE(w.Input().WaitFor([&] {
      return watch.Over() && !browser->PrintPromptWindow() && browser->PendingPrints() == 0 &&
             (!byBrowser || browser->PrintsFinished() > finished) &&
             (row.printedTo.empty() || fs::exists(row.printedTo));
    })) << watch.Came();
    // The preview goes with its Print; one left up (Cancel) is closed.
    if (QWidget* preview = browser->PrintPreviewWindow()) {
      w.Shot(shot + "preview-after");
      EXPECT_TRUE(w.Input().WaitActive(preview));
      w.Input().Key(Qt::Key_Escape);
      EXPECT_TRUE(w.Input().WaitFor([&] { return !browser->PrintPreviewWindow(); }));
    }
    ProgramPump();
    w.Shot(shot + "done");
    EXPECT_EQ(watch.Came(), "the print dialog");
    EXPECT_EQ(watch.Offered(), row.offered);
    for (const std::string& f : {chosen, beside, setupFile})
      EXPECT_EQ(fs::exists(f), f == row.printedTo) << f << ": printed where the user did not choose";
    if (row.printedTo.empty()) continue;
    const std::string text = testkit::CommandOutput("pdftotext '" + row.printedTo + "' -");
    EXPECT_NE(text.find("Closing words"), std::string::npos) << "the words are not text: " << text;
    if (row.editorPage) continue;
    EXPECT_NE(text.find("Pump state: Pump running"), std::string::npos) << text;
    EXPECT_EQ(text.find("PIN"), std::string::npos) << "the tag itself on paper: " << text;
  }
}

// Print Setup by its key tips from the visual page (Alt, F, U), where no
// pointer is needed: the browser's print dialog comes over the window, Tab
// walks its controls and Shift+Tab walks them back, Escape prints nothing
// and gives the page its keyboard and caret back; the same keys and Enter
// print the preview, the module's tag expanded, to the file the dialog
// offers. (The real-window tests' own program has the do-nothing browser,
// which brings no dialog: Print Setup is the browser's.)
TEST(PreviewPrint, PrintSetupByKeysIsWalkedAndGivesThePageItsCaretBack) {
  EngineBrowser engine;
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  vcl::SetPrinter(nullptr);
  if (vcl::Printer()->HasTarget())
    GTEST_SKIP() << "this machine has a printer; the test is about one that has none";
  ide::Tfrm_Main* form = w.Form();
  auto* browser = dynamic_cast<web::TWebBrowser*>(form->wb_Browser);
  ASSERT_NE(browser, nullptr) << "the preview is not the web engine's";
  const std::string page =
      w.OpenPage("setup.htm",
                 "<html><body><p>Pump state: <!--(PIN 2 Pump stopped/Pump running)--></p>"
                 "<p>Closing words</p></body></html>");
  form->SimulatorSetup->Values().PinRef(2).State = 1;
  const std::string offered = rtl::ChangeFileExt(page, ".pdf");
  struct Row {
    const char* name;
    int key;       // answers the dialog
    bool printed;  // to the file offered
  };
  const Row rows[] = {{"escape", Qt::Key_Escape, false}, {"enter", Qt::Key_Return, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove(offered);
    w.ClickText("words", true);
    const vcl::TCaretState caret = vcl::GetCaretState();
    ASSERT_NE(caret.Owner, decltype(caret.Owner){}) << "no caret in the page";
    const int finished = browser->PrintsFinished();
    bool walked = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (walked || !d || !d->findChild<QLineEdit*>("filename")) return;
      walked = true;
      poll.stop();
      EXPECT_TRUE(w.Input().WaitActive(d));
      // Qt's printer box shows nothing of the focus.
      if (row.key == Qt::Key_Escape) WalkQtDialogByKeys(w, d, std::string("setup-") + row.name, {"QComboBox printers"});
      EXPECT_EQ(d->findChild<QLineEdit*>("filename")->text().toStdString(), offered);
      w.Shot(std::string("setup-") + row.name + "-answered");
      w.Input().Key(row.key);
    });
    poll.start();
    TypeAltThenKeyTips(w, "fu");
    EXPECT_TRUE(w.Input().WaitFor([&] {
      return walked && !QApplication::activeModalWidget() && !browser->PrintPromptWindow() &&
             browser->PendingPrints() == 0 && (!row.printed || browser->PrintsFinished() > finished);
    })) << "the key tips brought no print dialog, or it stayed";
    ProgramPump();
    w.Shot(std::string("setup-") + row.name + "-closed");
    EXPECT_EQ(fs::exists(offered), row.printed);
    ExpectThePageHasTheKeyboardBack(w, caret);
    if (!row.printed) continue;
    const std::string text = testkit::CommandOutput("pdftotext '" + offered + "' -");
    EXPECT_NE(text.find("Pump state: Pump running"), std::string::npos) << text;
  }
}
