// Print and Print Setup. On the preview page Print prints the preview: the
// page is simulated again and the browser prints it once that load has
// ended, on the printer, or, without one, where the print dialog chose
// (a PDF file beside the page). Elsewhere Print asks the print dialog and prints the editor's
// page with a margin of 100 printer pixels all round. Print Setup prints
// the preview on every page, through the browser's printer dialog.
#include "ide/MainForm.h"
#include "rtl/Files.h"
#include "vcl/PrintDialog.h"
#include "vcl/Printers.h"

namespace ide {

void Tfrm_Main::BindPrintCommands() {
  PrintDialog1 = new vcl::TPrintDialog(this);
  PrintDialog1->SetName("PrintDialog1");
  const auto bind = [](vcl::TAction* a, std::function<void(vcl::TObject*)> run, std::function<bool()> enabled) {
    a->OnExecute = std::move(run);
    a->SetEnabled(enabled());
    a->OnUpdate = [a, enabled = std::move(enabled)](vcl::TObject*) { a->SetEnabled(enabled()); };
  };
  const auto ready = [this] { return prjManager_ && prjManager_->HasFileName() && PageControl->Visible(); };
  bind(PrintAct, [this](vcl::TObject* s) { mmi_PrintClick(s); }, ready);
  bind(PrintSetupAct, [this](vcl::TObject* s) { PrintSetupActExecute(s); }, ready);
}

void Tfrm_Main::mmi_PrintClick(vcl::TObject*) {
  if (PageControl->ActivePage() == ts_InternetExplorer) {
    // The preview prints straight to the printer, as Print Preview's Print
    // does; without one the print dialog offers a file.
    if (PrintTargetReady()) PrintPreviewPage(TPreviewPrint::Print);
    return;
  }
  if (AskPrintTarget()) HTMLEdit->Print({100, 100, 100, 100});
}

AnsiString Tfrm_Main::PrintFileProposal() const {
  // A print to a file lands in the project's folder under the page's name
  // (the project's while the page has none), not in the folder the program
  // happened to start in.
  const AnsiString page = !pageFile_.empty() || !prjManager_ ? pageFile_ : prjManager_->GetFileName();
  return CommandFolder() + rtl::ChangeFileExt(rtl::ExtractFileName(page), ".pdf");
}

bool Tfrm_Main::AskPrintTarget() {
  PrintDialog1->SetFileName(PrintFileProposal());
  return PrintDialog1->Execute();
}

bool Tfrm_Main::PrintTargetReady() { return vcl::Printer()->HasTarget() || AskPrintTarget(); }

void Tfrm_Main::PrintSetupActExecute(vcl::TObject*) { PrintPreviewPage(TPreviewPrint::Setup); }

}  // namespace ide
