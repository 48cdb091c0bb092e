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
  if (PageControl->Visible() == show) return;
  PageControl->SetVisible(show);
  // Hidden, its windows gave their buffers up: they paint again now, before
  // a page load or the spelling thread holds the editor's document.
  if (show) PageControl->Update();
}

void Tfrm_Main::FontSettingsToolBarOptionClick(vcl::TObject*, vcl::TPoint, vcl::TPoint) { ChooseFont(); }

}  // namespace ide
