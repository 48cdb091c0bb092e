#include "web/HelpWindow.h"

#include "rtl/Files.h"

namespace web {

THelpWindow::~THelpWindow() {
  vcl::Free(form_);
  form_ = nullptr;
}

bool THelpWindow::ShowTopic(const AnsiString& topicFile) {
  if (!rtl::FileExists(topicFile)) return false;
  if (!form_) {
    form_ = new vcl::TForm(nullptr);
    form_->AfterConstruction();
    form_->SetName("HelpWindow");
    form_->SetCaption("Tolvane Help");
    form_->SetBounds(80, 80, 760, 560);
    browser_ = new TWebBrowser(form_);
    browser_->SetName("HelpBrowser");
    browser_->SetParent(form_);
    browser_->SetAlign(vcl::alClient);
  }
  browser_->Navigate(topicFile);
  form_->Show();
  form_->BringToFront();
  return true;
}

bool THelpWindow::WindowShowing() const { return form_ && form_->Visible(); }

void THelpWindow::CloseWindow() {
  if (form_) form_->Hide();
}

void InstallWebEngineHelp() {
  SetHelpViewerFactory([]() -> std::unique_ptr<THelpViewer> { return std::make_unique<THelpWindow>(); });
}

}  // namespace web
