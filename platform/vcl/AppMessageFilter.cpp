// The application's message filters (see AppMessageFilter.h): one Qt
// event filter on the application object, there while any is installed.
#include "vcl/AppMessageFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "vcl/QtHost.h"
#include "vcl/QtMenus.h"
#include "vcl/WinApi.h"

namespace vcl {

namespace {

// The handle identifies an entry because the procedure is a std::function, and two of those cannot
// be compared.
struct InstalledFilter {
  HHOOK handle;
  TMessageFilterProc proc;
};

std::vector<InstalledFilter> gFilters;
HHOOK gNextFilter = 0x7F000001;
// A depth rather than a flag: when a menu loop nested in another ends, the outer one still gives
// MSGF_MENU.
int gMenuDepth = 0;
// Raised by each loop and not lowered at its end, so two readings that differ tell that a menu ran
// in between.
Cardinal gMenuLoops = 0;
// Raised while a replaced key goes to its window: filters saw it already.
bool gReplacing = false;

// Newest first; true once one keeps the message.
bool Offer(Integer code, MSG& msg) {
  if (gFilters.empty()) return false;
  // Works on a copy, since a procedure may install or remove filters while it runs and so change
  // gFilters under the loop.
  std::vector<InstalledFilter> list(gFilters.rbegin(), gFilters.rend());
  for (const InstalledFilter& f : list) {
    // Looked up in the live list before each call: a filter removed by a newer one during this
    // pass is skipped, and one installed during it first sees the next message.
    const bool still =
        std::any_of(gFilters.begin(), gFilters.end(), [&](const InstalledFilter& x) { return x.handle == f.handle; });
    if (!still) continue;
    bool kept = false;
    Guarded(nullptr, [&] { kept = f.proc(code, msg); });
    if (kept) return true;
  }
  return false;
}

Integer CurrentCode() { return gMenuDepth > 0 ? MSGF_MENU : HC_ACTION; }

HWND MenuHandleOf(QObject* object) {
  auto* window = dynamic_cast<TMenuWindow*>(object);
  return window ? window->Handle() : 0;
}

int QtKeyOf(Word vk) {
  switch (vk) {
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_RETURN: return Qt::Key_Return;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    default: return 0;
  }
}

// A double click is not a release, so it is told as another button-down. Buttons other than left,
// right and middle give 0, and Mouse then lets the event pass unoffered.
Cardinal MouseMessageOf(const QMouseEvent& e) {
  const bool release = e.type() == QEvent::MouseButtonRelease;
  switch (e.button()) {
    case Qt::LeftButton: return release ? WM_LBUTTONUP : WM_LBUTTONDOWN;
    case Qt::RightButton: return release ? WM_RBUTTONUP : WM_RBUTTONDOWN;
    case Qt::MiddleButton: return release ? WM_MBUTTONUP : WM_MBUTTONDOWN;
    default: return 0;
  }
}

class AppFilterObject : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: return Key(watched, static_cast<QKeyEvent*>(event));
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease: return Mouse(watched, static_cast<QMouseEvent*>(event));
      case QEvent::ApplicationDeactivate: {
        if (watched != QCoreApplication::instance()) return false;
        MSG msg;
        msg.message = CM_DEACTIVATE;
        // The answer is dropped: filters are told of the deactivation but cannot keep it from the
        // application.
        Offer(CurrentCode(), msg);
        return false;
      }
      default: return false;
    }
  }

 private:
  bool Key(QObject* watched, QKeyEvent* e) {
    if (gReplacing) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Qt delivers a key to the QWindow before the widget; only the widget's turn counts, or
    // filters would see the key twice.
    if (!w) return false;
    // Qt hands a key its receiver left alone on to the receiver's parents;
    // the filters see it once, at the receiver.
    QWidget* origin = QApplication::activePopupWidget();
    if (origin)
      origin = origin->focusWidget() ? origin->focusWidget() : origin;
    else
      origin = QApplication::focusWidget();
    // With the focus in an edit on a panel, the turns of the panel and its form end here.
    if (origin && w != origin && w->isAncestorOf(origin)) return false;
    const bool down = e->type() == QEvent::KeyPress;
    const Word vk = VirtualKeyOf(*e);
    const bool alt = (e->modifiers() & Qt::AltModifier) || vk == VK_MENU;
    const bool sys = alt || vk == VK_F10;
    MSG msg;
    msg.hwnd = MenuHandleOf(watched);
    msg.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    msg.wParam = vk;
    msg.lParam = KeyDataOf(*e, down);
    msg.pt = GetCursorPos();
    // Read once before the offer, so the characters below carry the same code as their key even if
    // a filter opens or ends a menu.
    const Integer code = CurrentCode();
    if (Offer(code, msg)) {
      // A kept press does not reach the widget, so its text is offered here. Pressing "s" without
      // Alt gives WM_CHAR with wParam 115. The answers do not matter, as the key is already kept.
      if (down)
        for (QChar ch : e->text()) {
          MSG c = msg;
          c.message = alt ? WM_SYSCHAR : WM_CHAR;
          c.wParam = ch.unicode();
          Offer(code, c);
        }
      return true;
    }
    if (msg.wParam == vk) return false;
    // The filter changed the key, say VK_RETURN to VK_ESCAPE. A new key that QtKeyOf does not know
    // is dropped and the widget gets the original one.
    const int key = QtKeyOf(static_cast<Word>(msg.wParam));
    if (!key) return false;
    QKeyEvent replaced(e->type(), key, e->modifiers());
    // sendEvent passes through this same event filter, and without the flag the replaced key would
    // be offered, and perhaps replaced, again.
    gReplacing = true;
    QCoreApplication::sendEvent(watched, &replaced);
    gReplacing = false;
    return true;
  }

  bool Mouse(QObject* watched, QMouseEvent* e) {
    if (!qobject_cast<QWidget*>(watched)) return false;
    // A press or move its receiver leaves alone goes on to the parents:
    // seen once.
    const QPoint global = e->globalPosition().toPoint();
    // The address alone does not prove a repeat, since a later event may reuse it; type, place and
    // time must match too.
    if (e == last_ && e->type() == lastType_ && global == lastAt_ && e->timestamp() == lastTime_) return false;
    last_ = e;
    lastType_ = e->type();
    lastAt_ = global;
    lastTime_ = e->timestamp();
    MSG msg;
    msg.hwnd = MenuHandleOf(watched);
    msg.message = e->type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessageOf(*e);
    if (msg.message == 0) return false;
    const QPoint local = e->position().toPoint();
    msg.wParam = static_cast<WPARAM>(MouseKeysOf(e->buttons(), e->modifiers()));
    msg.lParam = PointToLParam({local.x(), local.y()});
    msg.pt = {global.x(), global.y()};
    // Only the answer counts for mouse messages; unlike a key's, a changed wParam has no effect on
    // what the widget sees.
    return Offer(CurrentCode(), msg);
  }

  // Kept for comparison and not dereferenced, as the event may be gone by the next call.
  const QEvent* last_ = nullptr;
  QEvent::Type lastType_ = QEvent::None;
  QPoint lastAt_;
  quint64 lastTime_ = 0;
};

// Becomes null by itself if the object is destroyed, so the next install makes a new one.
QPointer<AppFilterObject> gObject;

}  // namespace

HHOOK InstallMessageFilter(TMessageFilterProc Proc) {
  auto* app = QCoreApplication::instance();
  if (!Proc || !app) return 0;
  if (!gObject) {
    gObject = new AppFilterObject;
    app->installEventFilter(gObject);
  }
  const HHOOK handle = gNextFilter++;
  gFilters.push_back({handle, std::move(Proc)});
  return handle;
}

bool RemoveMessageFilter(HHOOK Filter) {
  auto it = std::find_if(gFilters.begin(), gFilters.end(), [&](const InstalledFilter& f) { return f.handle == Filter; });
  if (it == gFilters.end()) return false;
  gFilters.erase(it);
  if (gFilters.empty() && gObject) {
    // Removed from inside its own event: deleted once that returns.
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(gObject);
    gObject->deleteLater();
    // Cleared at once, so an install before the delayed deletion makes and hooks up a fresh
    // object.
    gObject = nullptr;
  }
  return true;
}

int InstalledMessageFilters() { return static_cast<int>(gFilters.size()); }

bool MenuLoopRunning() { return gMenuDepth > 0; }

Cardinal MenuLoopCount() { return gMenuLoops; }

void PostMenuKey(HWND MenuWindow, Word Key) {
  QMenu* menu = nullptr;
  if (MenuWindow) {
    if (TMenuWindow* w = FindMenuWindow(MenuWindow)) menu = dynamic_cast<QMenu*>(w);
  } else {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  const int key = QtKeyOf(Key);
  if (!menu || !key) return;
  // Returns before the menu acts on the key. Qt owns the posted event, which passes the filters
  // when delivered.
  QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

void NotifyMenuCommand(Cardinal command) {
  MSG msg;
  msg.message = WM_COMMAND;
  msg.wParam = command & 0xFFFF;
  Offer(CurrentCode(), msg);
}

void ExecMenuLoop(QMenu* menu, const QPoint& at) {
  // Highlights in sub-menus reach the top menu's signal too. A menu shown
  // again (a kept pop-up) is connected again for that loop only.
  const QMetaObject::Connection hovered = QObject::connect(menu, &QMenu::hovered, menu, [](QAction* action) {
    if (!action || action->isSeparator()) return;
    // The highlighted action's own menu, which for an item of a sub-menu is not the menu the loop
    // was started with.
    auto* owner = qobject_cast<QMenu*>(action->parent());
    MSG msg;
    msg.hwnd = MenuHandleOf(owner);
    msg.message = WM_MENUSELECT;
    const Word flags = action->menu() ? MF_POPUP : 0;
    msg.wParam = MakeWParam(static_cast<Word>(action->data().toULongLong() & 0xFFFF), flags);
    msg.lParam = static_cast<LPARAM>(msg.hwnd);
    Offer(MSGF_MENU, msg);
  });
  ++gMenuDepth;
  ++gMenuLoops;
  // Queued, so it runs when exec below starts handling events; a direct call would come before the
  // menu shows.
  QMetaObject::invokeMethod(
      menu,
      [menu] {
        MSG msg;
        msg.hwnd = MenuHandleOf(menu);
        msg.message = WM_ENTERIDLE;
        msg.wParam = MSGF_MENU;
        msg.lParam = static_cast<LPARAM>(msg.hwnd);
        Offer(MSGF_MENU, msg);
      },
      Qt::QueuedConnection);
  // A destructor does the closing work, so it also happens if exec throws. The depth falls last:
  // filters getting the final WM_MENUSELECT still find MenuLoopRunning true.
  struct Closing {
    QMetaObject::Connection hovered;
    ~Closing() {
      QObject::disconnect(hovered);
      MSG msg;
      msg.message = WM_MENUSELECT;
      msg.wParam = MakeWParam(0, 0xFFFF);
      msg.lParam = 0;
      Offer(MSGF_MENU, msg);
      --gMenuDepth;
    }
  } closing{hovered};
  menu->exec(at);
}

}  // namespace vcl
