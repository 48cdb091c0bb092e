#include "web/HelpWindow.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <functional>

#include "rtl/Files.h"

namespace web {

namespace {

constexpr const char* kEscapeFilterName = "HelpWindowEscape";

// Answers Escape pressed in a window (no modifiers) with an action.
class TEscapeFilter : public QObject {
 public:
  TEscapeFilter(std::function<void()> action, QObject* parent) : QObject(parent), action_(std::move(action)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    action_();
    return true;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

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
  // Escape closes the window as it closes a dialog, wherever its focus is;
  // the page keeps every other key. The window's own keys are looked at
  // before they reach a widget, because the page's view takes its keys
  // (Escape too) before any control of the form sees them.
  if (QWindow* window = form_->WindowWidget()->windowHandle(); window && !window->findChild<QObject*>(kEscapeFilterName)) {
    auto* escape = new TEscapeFilter([this] { CloseWindow(); }, window);
    escape->setObjectName(kEscapeFilterName);
    window->installEventFilter(escape);
  }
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
