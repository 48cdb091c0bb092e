// Pop-up forms: their window kind, their own deactivation and the grip's
// resize.
#include "vcl/PopupWindow.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>

#include "vcl/Messages.h"
#include "vcl/QtHost.h"

namespace vcl {

// One watcher for all open pop-ups: it sees every press in the application
// before its receiver and follows the active window.
class PopupWatcher : public QObject {
 public:
  // Created on first use and never deleted, so a form destroyed late in the program's exit still
  // finds it.
  static PopupWatcher& Instance() {
    static auto* watcher = new PopupWatcher;
    return *watcher;
  }

  // Adding a pop-up twice leaves one entry, which StartGripResize relies on for a pop-up already
  // watched. The application-wide hooks go in with the first entry and come out in Remove with the
  // last.
  void Add(TPopupForm* popup) {
    if (std::find(popups_.begin(), popups_.end(), popup) == popups_.end()) popups_.push_back(popup);
    if (!installed_) {
      installed_ = true;
      qApp->installEventFilter(this);
      focusConnection_ = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this,
                                          [this](QWindow* w) { FocusMoved(w); });
      stateConnection_ = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                                          [this](Qt::ApplicationState s) {
                                            // Losing activation can also report a null focus
                                            // window to FocusMoved; whichever comes second finds
                                            // the pop-up no longer watching and does nothing.
                                            if (s != Qt::ApplicationActive) DeactivateAll();
                                          });
    }
  }
  void Remove(TPopupForm* popup) {
    std::erase(popups_, popup);
    if (popups_.empty() && installed_) {
      installed_ = false;
      qApp->removeEventFilter(this);
      QObject::disconnect(focusConnection_);
      QObject::disconnect(stateConnection_);
    }
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::NonClientAreaMouseButtonPress: {
        // Widgets get the press after their window; one look per press.
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget) break;
        QWindow* window = widget->window()->windowHandle();
        // Alive comes first in the test, since p may have been destroyed by the handler of a
        // pop-up deactivated earlier in this loop. A pop-up being resized by its grip is left
        // alone.
        for (TPopupForm* p : Snapshot())
          if (Alive(p) && !p->gripTracking_ && !p->OwnsWindow(window)) p->Deactivate();
        break;
      }
      case QEvent::MouseMove:
        // While a grip is tracked, moves that reach a widget drive the resize and are swallowed,
        // so no control reacts to them.
        if (auto* tracking = Tracking(); tracking && qobject_cast<QWidget*>(receiver)) {
          auto* me = static_cast<QMouseEvent*>(e);
          QPoint g = me->globalPosition().toPoint();
          tracking->TrackMove({g.x(), g.y()});
          return true;
        }
        break;
      case QEvent::MouseButtonRelease:
        if (auto* tracking = Tracking(); tracking && qobject_cast<QWidget*>(receiver)) {
          auto* me = static_cast<QMouseEvent*>(e);
          QPoint g = me->globalPosition().toPoint();
          // Applies the release point before tracking ends, so OnGripResized sees the final size.
          tracking->TrackMove({g.x(), g.y()});
          tracking->EndTracking();
          return true;
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // A copy, because Deactivate erases from popups_ and its handlers may show, hide or destroy
  // other pop-ups during the loop.
  std::vector<TPopupForm*> Snapshot() const { return popups_; }
  // Compares addresses without dereferencing p, so it can be asked about a form already destroyed.
  bool Alive(TPopupForm* p) const { return std::find(popups_.begin(), popups_.end(), p) != popups_.end(); }
  TPopupForm* Tracking() const {
    for (TPopupForm* p : popups_)
      if (p->gripTracking_) return p;
    return nullptr;
  }
  // Pop-ups not yet activated since their show are skipped; otherwise a focus change on the way to
  // their first activation would close them.
  void FocusMoved(QWindow* window) {
    for (TPopupForm* p : Snapshot()) {
      if (!Alive(p) || !p->activeSeen_) continue;
      // No window at all: the application itself lost activation.
      if (!window || !p->OwnsWindow(window)) p->Deactivate();
    }
  }
  void DeactivateAll() {
    for (TPopupForm* p : Snapshot())
      if (Alive(p)) p->Deactivate();
  }

  std::vector<TPopupForm*> popups_;
  bool installed_ = false;
  QMetaObject::Connection focusConnection_;
  QMetaObject::Connection stateConnection_;
};

TPopupForm::TPopupForm(TComponent* owner) : TCustomForm(owner, 0) { SetBorderStyle(bsNone); }

// The watcher keeps plain pointers, so the form must leave its list before it goes.
TPopupForm::~TPopupForm() {
  if (gripTracking_) EndTracking();
  PopupWatcher::Instance().Remove(this);
}

void TPopupForm::SetPopupParent(TWinControl* control) {
  popupParent_ = control;
  TCustomForm* form = control ? GetParentForm(control) : nullptr;
  // A form is never made its own owner; with no control, or one without another form, the owner
  // window is cleared.
  SetOwnerWindow(form && form != this ? form->Handle() : 0);
}

void TPopupForm::ShowPopup() {
  QWidget* frame = WindowWidget();
  Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
  if (!dropShadow_) flags |= Qt::NoDropShadowWindowHint;
  if (frame->windowFlags() != flags) {
    bool visible = frame->isVisible();
    // Qt hides a widget when its window flags change, so a visible frame has to be shown again;
    // equal flags skip this.
    frame->setWindowFlags(flags);
    if (visible) frame->show();
  }
  // Reset before the window is raised or shown, so that FocusMoved waits for the new activation
  // instead of trusting the last one.
  activeSeen_ = false;
  watching_ = true;
  PopupWatcher::Instance().Add(this);
  if (Visible()) {
    frame->raise();
    frame->activateWindow();
  } else {
    SetVisible(true);
  }
  // Already the active window: no new activation will say so.
  if (Active()) activeSeen_ = true;
}

void TPopupForm::HidePopup() {
  // Cleared before the window is hidden: the focus change that hiding causes then finds Deactivate
  // doing nothing, and OnPopupDeactivate does not run.
  watching_ = false;
  if (gripTracking_) EndTracking();
  PopupWatcher::Instance().Remove(this);
  if (Visible()) SetVisible(false);
}

bool TPopupForm::OwnsWindow(QWindow* window) const {
  if (!window) return false;
  QWidget* frame = const_cast<TPopupForm*>(this)->WindowWidget();
  QWindow* mine = frame->windowHandle();
  // Menus and hints belong to whoever opened them, which while the pop-up
  // is active is the pop-up.
  Qt::WindowType type = window->type();
  if (type == Qt::Popup || type == Qt::ToolTip) return true;
  // Walks up the transient parents, so a dialog opened from a nested pop-up still counts as this
  // one's.
  for (QWindow* w = window; w; w = w->transientParent())
    if (w == mine) return true;
  return false;
}

// Clearing watching_ first makes the verdict fall once per show, even if the messages or handlers
// below move the focus again. It hides nothing itself; that is left to whoever handles the message
// or the event.
void TPopupForm::Deactivate() {
  if (!watching_) return;
  watching_ = false;
  PopupWatcher::Instance().Remove(this);
  // Raised just around this Perform, so WndProc can tell our own message from the window system's.
  ownDeactivate_ = true;
  Perform(WM_ACTIVATE, WA_INACTIVE);
  ownDeactivate_ = false;
  // The owner form's caption follows the real active window again.
  if (auto* owner = dynamic_cast<TCustomForm*>(FindControl(OwnerWindow())))
    owner->Perform(WM_NCACTIVATE, owner->Active() ? 1 : 0);
  if (OnPopupDeactivate) OnPopupDeactivate(this);
}

void TPopupForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_ACTIVATE:
      // The state is in the low word of WParam; the high word carries the minimized flag and is
      // masked off.
      if ((message.WParam & 0xFFFF) == static_cast<WPARAM>(WA_INACTIVE)) {
        // The window system's loss of activation is not ours: a menu or hint
        // opened from the pop-up takes it too. Our own verdict comes
        // through Deactivate.
        if (!ownDeactivate_) {
          message.Result = 0;
          return;
        }
      } else if (watching_) {
        activeSeen_ = true;
        // Keep the owner form's caption active while its pop-up is.
        if (auto* owner = dynamic_cast<TCustomForm*>(FindControl(OwnerWindow())))
          owner->Perform(WM_NCACTIVATE, 1);
      }
      break;
    case WM_NCHITTEST:
      // The form answers first and the corner then overrides it. With a client area of 200 x 100
      // the corner is x 190 to 199 and y 90 to 99.
      TCustomForm::WndProc(message);
      if (sizingCorner_) {
        // The point comes in screen coordinates, 16 signed bits each.
        const TPoint p = ScreenToClient({static_cast<int16_t>(message.LParam & 0xFFFF),
                                         static_cast<int16_t>((message.LParam >> 16) & 0xFFFF)});
        if (p.X >= ClientWidth() - 10 && p.X < ClientWidth() && p.Y >= ClientHeight() - 10 && p.Y < ClientHeight())
          message.Result = HT_BOTTOMRIGHT_CORNER;
      }
      return;
    case WM_NCLBUTTONDOWN:
      if (static_cast<Integer>(message.WParam) == HT_BOTTOMRIGHT_CORNER) {
        StartGripResize();
        message.Result = 0;
        return;
      }
      break;
    default:
      break;
  }
  TCustomForm::WndProc(message);
}

void TPopupForm::StartGripResize() {
  QWidget* frame = WindowWidget();
  if (!frame->isVisible()) return;
  QWindow* window = frame->windowHandle();
  // When the window system takes over, gripTracking_ stays false, so neither TrackMove nor
  // OnGripResized takes part.
  if (window && window->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) return;
  // The platform refused: follow the mouse ourselves until the release.
  QPoint g = QCursor::pos();
  trackStart_ = {g.x(), g.y()};
  trackStartSize_ = {Width(), Height()};
  gripTracking_ = true;
  // The mouse is followed through the watcher's event filter, so the form must be listed even if
  // it is not being watched for deactivation.
  PopupWatcher::Instance().Add(this);
  frame->grabMouse();
}

// Sizes are worked out from the start of the drag, not from the last move, so rounding or clamping
// never accumulates. From 200 x 100 grabbed at (500, 400), the mouse at (530, 380) gives 230 x 80;
// at x = 300 the width would be 0 and the minimum, 16 by default, holds.
void TPopupForm::TrackMove(TPoint screen) {
  if (!gripTracking_) return;
  Integer w = std::max(minTrack_.cx, trackStartSize_.cx + screen.X - trackStart_.X);
  Integer h = std::max(minTrack_.cy, trackStartSize_.cy + screen.Y - trackStart_.Y);
  if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
}

void TPopupForm::EndTracking() {
  gripTracking_ = false;
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  // A pop-up still showing stays listed, since its deactivation is yet to be noticed.
  if (!watching_) PopupWatcher::Instance().Remove(this);
  if (OnGripResized) OnGripResized(this);
}

std::vector<TScreenArea> ScreenAreas() {
  std::vector<TScreenArea> areas;
  for (QScreen* s : QGuiApplication::screens()) {
    QRect g = s->geometry();
    QRect a = s->availableGeometry();
    // Bounds takes a width and height, which avoids QRect::right() and bottom(), each one less
    // than the edge. A 1920 x 1080 screen with a 40-pixel panel at the bottom gives a work area
    // 1040 high.
    areas.push_back({Bounds(g.x(), g.y(), g.width(), g.height()), Bounds(a.x(), a.y(), a.width(), a.height())});
  }
  return areas;
}

TRect PrimaryWorkArea() {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return {};
  QRect a = s->availableGeometry();
  return Bounds(a.x(), a.y(), a.width(), a.height());
}

}  // namespace vcl
