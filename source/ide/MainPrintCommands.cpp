// Print and Print Setup. On the preview page Print prints the preview: the
// page is simulated again and the browser prints it once that load has
// ended. Print Setup does so on every page, through the printer dialog.
#include "ide/MainForm.h"

namespace ide {

void Tfrm_Main::BindPrintCommands() {
  const auto bind = [](vcl::TAction* a, std::function<void(vcl::TObject*)> run, std::function<bool()> enabled) {
    a->OnExecute = std::move(run);
    a->SetEnabled(enabled());
    a->OnUpdate = [a, enabled = std::move(enabled)](vcl::TObject*) { a->SetEnabled(enabled()); };
  };
  const auto ready = [this] { return prjManager_ && prjManager_->HasFileName() && PageControl->Visible(); };
  // Printing the editor's page itself is not this unit's: Print acts where
  // it prints the preview.
  bind(PrintAct, [this](vcl::TObject* s) { mmi_PrintClick(s); },
       [this, ready] { return ready() && PageControl->ActivePage() == ts_InternetExplorer; });
  bind(PrintSetupAct, [this](vcl::TObject* s) { PrintSetupActExecute(s); }, ready);
}

void Tfrm_Main::mmi_PrintClick(vcl::TObject*) {
  if (PageControl->ActivePage() == ts_InternetExplorer) PrintPreviewPage(TPreviewPrint::Print);
}

void Tfrm_Main::PrintSetupActExecute(vcl::TObject*) { PrintPreviewPage(TPreviewPrint::Setup); }

}  // namespace ide
