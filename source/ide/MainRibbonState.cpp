// Whether the window has a page to show: the views stay out of sight until
// a project is named and one of its pages is open, so nothing can be typed
// into a page that belongs nowhere.
#include "ide/MainForm.h"

namespace ide {

bool Tfrm_Main::PageOpenInProject() const {
  return prjManager_ && prjManager_->HasFileName() && !pageFile_.empty();
}

void Tfrm_Main::ShowPageControlForPage() {
  const bool show = PageOpenInProject();
  if (PageControl->Visible() != show) PageControl->SetVisible(show);
}

void Tfrm_Main::FontSettingsToolBarOptionClick(vcl::TObject*, vcl::TPoint, vcl::TPoint) { ChooseFont(); }

}  // namespace ide
