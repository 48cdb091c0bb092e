#include "RealInput.h"

#include <gtest/gtest.h>
#include <xcb/xproto.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

// Xlib's headers come last: its macros clash with names in Qt's.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Nor may they reach the code below.
#undef None
#undef KeyPress
#undef KeyRelease
#undef Bool
#undef Status

namespace fs = std::filesystem;

namespace testkit {

namespace {

constexpr unsigned long kNoSymbol = 0;
constexpr Window kNoWindow = 0;

// The X key symbol of a Qt key; 0 for one this table does not know.
unsigned long SymOfQtKey(int key) {
  struct Pair {
    int qt;
    unsigned long sym;
  };
  static const Pair pairs[] = {
      {Qt::Key_Escape, XK_Escape},       {Qt::Key_Tab, XK_Tab},
      {Qt::Key_Backtab, XK_ISO_Left_Tab}, {Qt::Key_Backspace, XK_BackSpace},
      {Qt::Key_Return, XK_Return},       {Qt::Key_Enter, XK_KP_Enter},
      {Qt::Key_Insert, XK_Insert},       {Qt::Key_Delete, XK_Delete},
      {Qt::Key_Pause, XK_Pause},         {Qt::Key_Home, XK_Home},
      {Qt::Key_End, XK_End},             {Qt::Key_Left, XK_Left},
      {Qt::Key_Up, XK_Up},               {Qt::Key_Right, XK_Right},
      {Qt::Key_Down, XK_Down},           {Qt::Key_PageUp, XK_Prior},
      {Qt::Key_PageDown, XK_Next},       {Qt::Key_Shift, XK_Shift_L},
      {Qt::Key_Control, XK_Control_L},   {Qt::Key_Meta, XK_Super_L},
      {Qt::Key_Alt, XK_Alt_L},           {Qt::Key_CapsLock, XK_Caps_Lock},
      {Qt::Key_Menu, XK_Menu},           {Qt::Key_Space, XK_space},
  };
  for (const Pair& p : pairs)
    if (p.qt == key) return p.sym;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return XK_F1 + (key - Qt::Key_F1);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return XK_a + (key - Qt::Key_A);
  if (key >= 0x20 && key <= 0x7e) return static_cast<unsigned long>(key);
  return kNoSymbol;
}

// The key symbol of a Unicode character: Latin-1's are their own code,
// the rest the Unicode range's.
unsigned long SymOfChar(char32_t c) {
  if (c == '\n') return XK_Return;
  if (c == '\t') return XK_Tab;
  if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff)) return c;
  return 0x01000000u | c;
}

// Counts what comes through Qt's X event reading: the marker property's
// changes, and button and key presses and releases (core or XInput 2).
class MarkerFilter : public QAbstractNativeEventFilter {
 public:
  unsigned long window = 0;
  unsigned long atom = 0;
  int inputOpcode = -1;
  int pointer = -1;   // the master devices
  int keyboard = -1;
  long seen = 0;
  long buttons = 0;
  long keys = 0;
  // The last button events the program got, for a failure's message.
  std::deque<std::string> lastButtons;
  void NoteButton(bool press, unsigned detail, uint32_t time, uint32_t window, const char* kind) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %u at %u on 0x%x (%s)", press ? "press" : "release", detail, time, window,
                  kind);
    lastButtons.emplace_back(line);
    if (lastButtons.size() > 12) lastButtons.pop_front();
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
      case XCB_PROPERTY_NOTIFY: {
        auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (change->window == window && change->atom == atom) ++seen;
        break;
      }
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE: {
        auto* button = reinterpret_cast<xcb_button_press_event_t*>(event);
        if (button->detail <= 3) {
          ++buttons;
          NoteButton((event->response_type & 0x7f) == XCB_BUTTON_PRESS, button->detail, button->time, button->event,
                     "core");
        }
        break;
      }
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE: ++keys; break;
      case XCB_GE_GENERIC: {
        auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
        if (generic->extension != inputOpcode) break;
        // The master devices' events only: the program is told of the
        // slave device's too, and they may come before the master's.
        const uint16_t device = *reinterpret_cast<const uint16_t*>(reinterpret_cast<const char*>(event) + 10);
        if ((generic->event_type == XI_KeyPress || generic->event_type == XI_KeyRelease) && device == keyboard)
          ++keys;
        if ((generic->event_type == XI_ButtonPress || generic->event_type == XI_ButtonRelease) && device == pointer) {
          // The button number follows the common device event fields.
          const char* fields = reinterpret_cast<const char*>(event);
          const uint32_t detail = *reinterpret_cast<const uint32_t*>(fields + 16);
          if (detail <= 3) {
            ++buttons;
            NoteButton(generic->event_type == XI_ButtonPress, detail, *reinterpret_cast<const uint32_t*>(fields + 12),
                       *reinterpret_cast<const uint32_t*>(fields + 24), "XI2");
          }
        }
        break;
      }
      default: break;
    }
    return false;
  }
};

}  // namespace

struct RealInput::X {
  Display* display = nullptr;
  QWindow marker;
  MarkerFilter filter;
  long sent = 0;
  // The button and key events sent that the program must get.
  long buttons = 0;
  long keys = 0;
  // The last button events sent, for a failure's message: what the server
  // had under them is asked only once one is missed, so that input that
  // arrives costs no round trips.
  struct Sent {
    bool down = false;
    unsigned int number = 0;
    QPoint at;
    bool onProgram = false;
  };
  std::deque<Sent> lastSent;
  int spareKeycode = 0;
  // A modal window left up while an input waits for the loop: the input's
  // own event opened it and nobody answers it, so the loop would run
  // until the test runner's time ends.
  int settling = 0;
  QTimer watchdog;
  QPointer<QWidget> modal;
  QElapsedTimer modalUp;
  ~X() {
    QCoreApplication::instance()->removeNativeEventFilter(&filter);
    if (display) XCloseDisplay(display);
  }
};

RealInput::RealInput(std::function<void()> pump) : pump_(std::move(pump)) {
  if (QGuiApplication::platformName() != "xcb") {
    problem_ = "Qt runs on \"" + QGuiApplication::platformName().toStdString() +
               "\", not on X11: run the test through tests/testkit/on-x-display";
    return;
  }
  x_ = std::make_unique<X>();
  x_->display = XOpenDisplay(nullptr);
  if (!x_->display) {
    problem_ = "no X display";
    return;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(x_->display, &event, &error, &major, &minor)) {
    problem_ = "the X server has no XTest extension";
    return;
  }
  // The window manager announces itself on the root window; before it does,
  // a window shown would be placed and focused by nobody.
  const Atom check = XInternAtom(x_->display, "_NET_SUPPORTING_WM_CHECK", False);
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int got = XGetWindowProperty(x_->display, DefaultRootWindow(x_->display), check, 0, 1, False, XA_WINDOW,
                                       &type, &format, &items, &after, &data);
    if (data) XFree(data);
    if (got == Success && items == 1) break;
    if (waited.elapsed() > 20000) {
      problem_ = "no window manager runs on the display";
      return;
    }
    QThread::msleep(20);
  }
  // The marker: a property of a window of the program's own, changed on this
  // connection after the input, so its notice reaches Qt after the input's
  // events.
  x_->marker.create();
  x_->filter.window = static_cast<unsigned long>(x_->marker.winId());
  x_->filter.atom = XInternAtom(x_->display, "_TOLVANE_TEST_MARKER", False);
  x_->watchdog.setInterval(1000);
  QObject::connect(&x_->watchdog, &QTimer::timeout, [x = x_.get()] {
    QWidget* up = x->settling > 0 ? QApplication::activeModalWidget() : nullptr;
    if (up != x->modal) {
      x->modal = up;
      x->modalUp.start();
      return;
    }
    if (!up || x->modalUp.elapsed() < 60000) return;
    ADD_FAILURE() << "the modal window \"" << up->windowTitle().toStdString()
                  << "\" that an input opened stayed up a minute with nobody to answer it; closed";
    x->modalUp.start();
    up->close();
  });
  x_->watchdog.start();
  int opcode = 0;
  if (XQueryExtension(x_->display, "XInputExtension", &opcode, &event, &error)) {
    x_->filter.inputOpcode = opcode;
    int count = 0;
    if (XIDeviceInfo* devices = XIQueryDevice(x_->display, XIAllMasterDevices, &count)) {
      for (int i = 0; i < count; ++i) {
        if (devices[i].use == XIMasterPointer) x_->filter.pointer = devices[i].deviceid;
        if (devices[i].use == XIMasterKeyboard) x_->filter.keyboard = devices[i].deviceid;
      }
      XIFreeDeviceInfo(devices);
    }
  }
  QCoreApplication::instance()->installNativeEventFilter(&x_->filter);
  // A key code with no symbols, for characters the keyboard map lacks.
  int minCode = 0, maxCode = 0, perCode = 0;
  XDisplayKeycodes(x_->display, &minCode, &maxCode);
  ::KeySym* map = XGetKeyboardMapping(x_->display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
  for (int code = maxCode; code >= minCode && map; --code) {
    bool empty = true;
    for (int i = 0; i < perCode; ++i)
      if (map[(code - minCode) * perCode + i] != kNoSymbol) empty = false;
    if (empty) {
      x_->spareKeycode = code;
      break;
    }
  }
  if (map) XFree(map);
  Settle();
}

RealInput::~RealInput() = default;

void RealInput::PumpOnce() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (pump_) pump_();
}

void RealInput::Settle() {
  if (!Ready()) return;
  ++x_->settling;
  struct Leave {
    int& settling;
    ~Leave() { --settling; }
  } leave{x_->settling};
  const long mark = ++x_->sent;
  XChangeProperty(x_->display, x_->filter.window, x_->filter.atom, XA_INTEGER, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&mark), 1);
  XSync(x_->display, False);
  QElapsedTimer waited;
  waited.start();
  while (x_->filter.seen < mark && waited.elapsed() < kPatience) {
    PumpOnce();
    if (x_->filter.seen < mark) QThread::usleep(500);
  }
  EXPECT_GE(x_->filter.seen, mark) << "the input did not come back through the loop in " << kPatience / 1000
                                   << " s";
  // The window manager takes a press on a window first (a click focuses and
  // raises) and hands it on to the program later than the marker comes:
  // the buttons and keys sent to the program are waited for one by one.
  while ((x_->filter.buttons < x_->buttons || x_->filter.keys < x_->keys) && waited.elapsed() < kPatience) {
    PumpOnce();
    QThread::usleep(500);
  }
  if (x_->filter.buttons < x_->buttons) {
    std::string got;
    for (const std::string& line : x_->filter.lastButtons) got += "\n  " + line;
    ADD_FAILURE() << "a button press or release did not reach the program (" << x_->filter.buttons << " of "
                  << x_->buttons << "); sent:" << SentButtons() << "\ngot:" << got;
  }
  EXPECT_GE(x_->filter.keys, x_->keys) << "a key press or release did not reach the program";
  // Counted once: a miss is reported once.
  x_->buttons = x_->filter.buttons = std::min(x_->buttons, x_->filter.buttons);
  x_->keys = x_->filter.keys = std::min(x_->keys, x_->filter.keys);
  // What the events set off (posted events, the program's own messages)
  // runs before the next step.
  for (int i = 0; i < 3; ++i) PumpOnce();
}

void RealInput::Wait(int ms) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < ms) {
    PumpOnce();
    QThread::msleep(5);
  }
}

bool RealInput::WaitFor(const std::function<bool()>& pred, int ms) {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    PumpOnce();
    if (pred()) return true;
    if (waited.elapsed() > ms) return false;
    QThread::msleep(5);
  }
}

bool RealInput::Viewable(const QWidget* widget) const {
  if (!Ready()) return widget->isVisible();
  const QWidget* window = widget->window();
  if (!window->isVisible() || !window->testAttribute(Qt::WA_WState_Created)) return false;
  XWindowAttributes attributes{};
  return XGetWindowAttributes(x_->display, static_cast<Window>(window->winId()), &attributes) &&
         attributes.map_state == IsViewable;
}

QPoint RealInput::Aim(const QWidget* widget, QPoint local) {
  if (Ready() && !Viewable(widget)) {
    const bool shown = WaitFor([&] { return Viewable(widget); });
    EXPECT_TRUE(shown) << "input aimed at a window the screen never showed: " << WindowState(widget);
  }
  return OnScreen(widget, local);
}

bool RealInput::WaitShown(const QWidget* widget, int ms) {
  return WaitPlaced(widget, [] { return true; }, ms);
}

bool RealInput::WaitPlaced(const QWidget* widget, const std::function<bool()>& also, int ms) {
  const QWidget* window = widget->window();
  // Placed: the server has the window where Qt thinks it is, at the size Qt
  // thinks it has, and it stays there a while (the window manager's moves
  // and resizes are over).
  QPoint place(-1, -1);
  QSize size;
  QElapsedTimer still;
  still.start();
  return WaitFor(
      [&] {
        if (!Viewable(window) || !also()) return false;
        const QPoint now = OnScreen(window, QPoint(0, 0));
        if (now != window->mapToGlobal(QPoint(0, 0)) || now != place || window->size() != size) {
          place = now;
          size = window->size();
          still.restart();
          return false;
        }
        return still.elapsed() >= 200;
      },
      ms);
}

bool RealInput::WaitActive(QWidget* widget, int ms) {
  QWidget* window = widget->window();
  window->raise();
  window->activateWindow();
  // The window manager may pass over an activation asked for while it was
  // still framing the window, or busy with another one: the request is
  // made again, as a user clicks a window that did not come up in front.
  QElapsedTimer asked;
  asked.start();
  const bool active = WaitPlaced(
      window,
      [&] {
        if (window->isActiveWindow()) return true;
        if (asked.elapsed() > 2000) {
          window->raise();
          window->activateWindow();
          asked.restart();
        }
        return false;
      },
      ms);
  Settle();
  if (!active) std::fprintf(stderr, "not shown and active in %d ms: %s\n", ms, WindowState(window).c_str());
  return active;
}

std::string RealInput::WindowState(const QWidget* widget) const {
  const QWidget* window = widget->window();
  std::string state = "\"" + window->windowTitle().toStdString() + "\" (" + window->metaObject()->className() + ")";
  state += window->isVisible() ? " shown by Qt" : " hidden by Qt";
  if (Ready() && window->testAttribute(Qt::WA_WState_Created)) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(x_->display, static_cast<Window>(window->winId()), &attributes);
    state += attributes.map_state == IsViewable     ? ", viewable on the server"
             : attributes.map_state == IsUnviewable ? ", mapped in an unmapped frame"
                                                    : ", unmapped on the server";
    const QPoint server = OnScreen(window, QPoint(0, 0)), qt = window->mapToGlobal(QPoint(0, 0));
    state += " at " + std::to_string(server.x()) + "," + std::to_string(server.y());
    if (server != qt) state += " (Qt: " + std::to_string(qt.x()) + "," + std::to_string(qt.y()) + ")";
    state += ", " + std::to_string(attributes.width) + "x" + std::to_string(attributes.height);
    if (attributes.width != window->width() || attributes.height != window->height())
      state += " (Qt: " + std::to_string(window->width()) + "x" + std::to_string(window->height()) + ")";
  }
  state += window->isActiveWindow() ? ", active" : ", not active";
  const QWidget* active = QApplication::activeWindow();
  if (active && active != window) state += " (active: \"" + active->windowTitle().toStdString() + "\")";
  if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
    state += ", modal: \"" + modal->windowTitle().toStdString() + "\"";
  return state;
}

RealInput::ActiveWindow RealInput::Active() const {
  ActiveWindow active;
  if (!Ready()) return active;
  Display* d = x_->display;
  // One property of a window, as raw items; empty when it is not set.
  const auto property = [d](Window w, const char* name, Atom type) {
    std::string bytes;
    Atom got = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, type, &got, &format, &items, &after,
                           &data) == Success &&
        data && got == type) {
      // Xlib hands 32-bit items as longs.
      const unsigned long itemSize = format == 32 ? sizeof(long) : static_cast<unsigned long>(format / 8);
      bytes.assign(reinterpret_cast<const char*>(data), items * itemSize);
    }
    if (data) XFree(data);
    return bytes;
  };
  XSync(d, False);
  const std::string window = property(DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  if (window.size() < sizeof(long)) return active;
  const Window w = static_cast<Window>(*reinterpret_cast<const long*>(window.data()));
  if (!w) return active;
  active.title = property(w, "_NET_WM_NAME", XInternAtom(d, "UTF8_STRING", False));
  const std::string pid = property(w, "_NET_WM_PID", XA_CARDINAL);
  if (pid.size() >= sizeof(long)) active.process = *reinterpret_cast<const long*>(pid.data());
  return active;
}

std::vector<std::string> RealInput::AllowedActions(const QWidget* widget) {
  std::vector<std::string> names;
  if (!Ready()) return names;
  Display* d = x_->display;
  const Window w = static_cast<Window>(widget->window()->winId());
  const Atom allowed = XInternAtom(d, "_NET_WM_ALLOWED_ACTIONS", False);
  // The window manager sets the list once it manages the window.
  WaitFor([&] {
    XSync(d, False);
    Atom got = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    names.clear();
    if (XGetWindowProperty(d, w, allowed, 0, 64, False, XA_ATOM, &got, &format, &items, &after, &data) == Success &&
        data && got == XA_ATOM) {
      // Xlib hands 32-bit items as longs.
      const auto* atoms = reinterpret_cast<const Atom*>(data);
      for (unsigned long i = 0; i < items; ++i) {
        char* name = XGetAtomName(d, atoms[i]);
        if (name) names.emplace_back(name);
        if (name) XFree(name);
      }
    }
    if (data) XFree(data);
    return !names.empty();
  });
  return names;
}

QPoint RealInput::OnScreen(const QWidget* widget, QPoint local) const {
  if (!Ready()) return widget->mapToGlobal(local);
  // The server's own idea of where the window lies, which is where the
  // pointer lands; Qt's copy follows the window manager's moves later.
  const QWidget* window = widget->window();
  const QPoint inWindow = widget->mapTo(window, local);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(x_->display, static_cast<Window>(window->winId()), DefaultRootWindow(x_->display),
                        inWindow.x(), inWindow.y(), &x, &y, &child);
  return QPoint(x, y);
}

QRect RealInput::FrameOnScreen(const QWidget* widget) const {
  const QWidget* window = widget->window();
  if (!Ready()) return window->frameGeometry();
  Display* d = x_->display;
  const Window root = DefaultRootWindow(d);
  // The window manager puts the window inside its frame, a window of the
  // root's own: the outermost window between the two is the frame.
  Window outer = static_cast<Window>(window->winId());
  for (;;) {
    Window rootOfTree = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, outer, &rootOfTree, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (!parent || parent == root) break;
    outer = parent;
  }
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(d, outer, &attributes)) return window->frameGeometry();
  int x = 0, y = 0;
  Window child = 0;
  // The corner of its border, where the frame starts on the screen.
  XTranslateCoordinates(d, outer, root, -attributes.border_width, -attributes.border_width, &x, &y, &child);
  return QRect(x, y, attributes.width + 2 * attributes.border_width, attributes.height + 2 * attributes.border_width);
}

QPoint RealInput::Centre(const QWidget* widget) { return widget->rect().center(); }

void RealInput::MoveTo(QPoint screen) {
  if (!Ready()) return;
  pointer_ = screen;
  XTestFakeMotionEvent(x_->display, -1, screen.x(), screen.y(), CurrentTime);
  Settle();
}

void RealInput::Button(Qt::MouseButton button, bool down) {
  if (!down && !held_.testFlag(button)) return;
  held_.setFlag(button, down);
  unsigned int number = 1;
  if (button == Qt::MiddleButton) number = 2;
  if (button == Qt::RightButton) number = 3;
  // A press on one of the program's windows must reach it; one on the
  // window manager's frame or the bare screen goes elsewhere. Asked before
  // the press is sent: the window under the pointer is the one it grabs.
  // A release goes where its press went, even when the window manager has
  // moved another window under the pointer meanwhile (a window dragged by
  // its title over the program's) or not yet.
  const bool onProgram = down ? QGuiApplication::topLevelAt(pointer_) != nullptr : heldOnProgram_.testFlag(button);
  heldOnProgram_.setFlag(button, down && onProgram);
  XTestFakeButtonEvent(x_->display, number, down ? True : False, CurrentTime);
  if (onProgram) ++x_->buttons;
  x_->lastSent.push_back({down, number, pointer_, onProgram});
  if (x_->lastSent.size() > 12) x_->lastSent.pop_front();
}

std::string RealInput::SentButtons() const {
  Display* d = x_->display;
  const Window rootWindow = DefaultRootWindow(d);
  // The deepest mapped window the server has at a point of the screen.
  const auto deepestAt = [&](QPoint at) {
    Window deepest = rootWindow;
    for (;;) {
      Window child = kNoWindow;
      int x = 0, y = 0;
      if (!XTranslateCoordinates(d, rootWindow, deepest, at.x(), at.y(), &x, &y, &child) || child == kNoWindow)
        return deepest;
      deepest = child;
    }
  };
  std::string lines;
  char line[160];
  for (const X::Sent& sent : x_->lastSent) {
    std::snprintf(line, sizeof line, "\n  %s %u at %d,%d%s (over 0x%lx now)", sent.down ? "press" : "release",
                  sent.number, sent.at.x(), sent.at.y(), sent.onProgram ? ", the program's" : ", not the program's",
                  deepestAt(sent.at));
    lines += line;
  }
  Window root = kNoWindow, child = kNoWindow;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  XQueryPointer(d, rootWindow, &root, &child, &rootX, &rootY, &x, &y, &mask);
  std::snprintf(line, sizeof line, "\nthe server now: the pointer at %d,%d over 0x%lx, buttons down 0x%x", rootX, rootY,
                deepestAt(QPoint(rootX, rootY)), (mask >> 8) & 0x1f);
  return lines + line;
}

void RealInput::AwayFromLastPress(QPoint at) {
  // Qt takes a press near the last one within the interval for the second
  // half of a double click.
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  const qint64 since = QDateTime::currentMSecsSinceEpoch() - lastPressMs_;
  if ((at - lastPress_).manhattanLength() < 32 && since <= interval) Wait(static_cast<int>(interval - since) + 50);
}

void RealInput::Release(Qt::MouseButton button) {
  if (!Ready() || !held_.testFlag(button)) return;
  Button(button, false);
  Settle();
}

void RealInput::ClickAt(QPoint screen, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (!Ready()) return;
  AwayFromLastPress(screen);
  MoveTo(screen);
  Modifiers(modifiers, true);
  Button(button, true);
  Settle();
  Button(button, false);
  Modifiers(modifiers, false);
  Settle();
  lastPress_ = screen;
  lastPressMs_ = QDateTime::currentMSecsSinceEpoch();
}

bool RealInput::ServerHasButtonUp(unsigned int mask) const {
  Window root = kNoWindow, child = kNoWindow;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int state = 0;
  XQueryPointer(x_->display, DefaultRootWindow(x_->display), &root, &child, &rootX, &rootY, &x, &y, &state);
  return (state & mask) == 0;
}

void RealInput::DoubleClickAt(QPoint screen) {
  if (!Ready()) return;
  AwayFromLastPress(screen);
  MoveTo(screen);
  Button(Qt::LeftButton, true);
  Button(Qt::LeftButton, false);
  // The window manager holds the pointer still from a press on a window
  // until it has taken the press for its own (a click focuses and raises)
  // and passed it on; a second press sent meanwhile was now and then lost
  // between the two. The second click waits until the server has let the
  // first go, which takes the window manager, not the program, so the two
  // stay well inside the double-click interval.
  QElapsedTimer waited;
  waited.start();
  while (!ServerHasButtonUp(Button1Mask) && waited.elapsed() < kPatience) QThread::usleep(200);
  Button(Qt::LeftButton, true);
  Button(Qt::LeftButton, false);
  Settle();
  lastPress_ = screen;
  lastPressMs_ = QDateTime::currentMSecsSinceEpoch();
}

void RealInput::DragAt(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers, Qt::MouseButton button) {
  if (!Ready()) return;
  AwayFromLastPress(from);
  MoveTo(from);
  Modifiers(modifiers, true);
  Button(button, true);
  Settle();
  const int steps = 8;
  for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * i / steps);
  Button(button, false);
  Modifiers(modifiers, false);
  Settle();
  lastPress_ = QPoint(-1000, -1000);
}

void RealInput::Wheel(const QWidget* widget, QPoint local, int notches) {
  if (!Ready()) return;
  MoveTo(Aim(widget, local));
  const unsigned int button = notches > 0 ? 4 : 5;
  for (int i = 0; i < std::abs(notches); ++i) {
    XTestFakeButtonEvent(x_->display, button, True, CurrentTime);
    XTestFakeButtonEvent(x_->display, button, False, CurrentTime);
  }
  Settle();
}

void RealInput::SendKeySym(unsigned long sym, bool down) {
  const KeyCode code = XKeysymToKeycode(x_->display, sym);
  EXPECT_NE(code, 0) << "no key for the symbol " << sym;
  if (!code) return;
  if (down) AwaitKeyboard();
  XTestFakeKeyEvent(x_->display, code, down ? True : False, CurrentTime);
  if (QGuiApplication::focusWindow()) ++x_->keys;
}

void RealInput::AwaitKeyboard() {
  // Qt takes a window for the focus window as soon as it asks for it (a
  // dialog closed hands it back to the main window at once), while the
  // window manager may not have given the server's focus to it yet: on a
  // busy machine a key sent then goes nowhere. A user types once the
  // window shows active; a press waits for it as long as a user would.
  if (!QGuiApplication::focusWindow() || KeyboardOnProgram()) return;
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < kFocusPatience && QGuiApplication::focusWindow() && !KeyboardOnProgram()) {
    PumpOnce();
    QThread::usleep(500);
  }
}

bool RealInput::KeyboardOnProgram() const {
  Window focus = kNoWindow;
  int revert = 0;
  XGetInputFocus(x_->display, &focus, &revert);
  if (focus == kNoWindow || focus == PointerRoot) return false;
  std::vector<Window> ours;
  for (QWindow* window : QGuiApplication::topLevelWindows())
    if (window->handle()) ours.push_back(static_cast<Window>(window->winId()));
  // The focus may lie on a child of a top-level window (a native child).
  for (Window at = focus; at != kNoWindow;) {
    if (std::find(ours.begin(), ours.end(), at) != ours.end()) return true;
    Window root = kNoWindow, parent = kNoWindow;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x_->display, at, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) return false;
    at = parent;
  }
  return false;
}

void RealInput::Modifiers(Qt::KeyboardModifiers modifiers, bool down) {
  const std::pair<Qt::KeyboardModifier, unsigned long> keys[] = {{Qt::ControlModifier, XK_Control_L},
                                                                 {Qt::ShiftModifier, XK_Shift_L},
                                                                 {Qt::AltModifier, XK_Alt_L},
                                                                 {Qt::MetaModifier, XK_Super_L}};
  for (const auto& [modifier, sym] : keys)
    if (modifiers.testFlag(modifier)) SendKeySym(sym, down);
}

void RealInput::KeyDown(int qtKey) {
  if (!Ready()) return;
  const unsigned long sym = SymOfQtKey(qtKey);
  EXPECT_NE(sym, kNoSymbol) << "no X key for the Qt key " << qtKey;
  SendKeySym(sym, true);
  Settle();
}

void RealInput::KeyUp(int qtKey) {
  if (!Ready()) return;
  SendKeySym(SymOfQtKey(qtKey), false);
  Settle();
}

void RealInput::PressKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  const unsigned long sym = SymOfQtKey(qtKey);
  EXPECT_NE(sym, kNoSymbol) << "no X key for the Qt key " << qtKey;
  Modifiers(modifiers, true);
  SendKeySym(sym, true);
  SendKeySym(sym, false);
  Modifiers(modifiers, false);
}

void RealInput::Key(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (!Ready()) return;
  PressKey(qtKey, modifiers);
  Settle();
}

void RealInput::KeysAtOnce(std::initializer_list<std::pair<int, Qt::KeyboardModifiers>> keys) {
  if (!Ready()) return;
  for (const auto& [qtKey, modifiers] : keys) PressKey(qtKey, modifiers);
  Settle();
}

void RealInput::TypeSym(unsigned long sym) {
  KeyCode code = XKeysymToKeycode(x_->display, sym);
  bool shifted = false;
  if (code) {
    if (XkbKeycodeToKeysym(x_->display, code, 0, 0) == sym) {
      shifted = false;
    } else if (XkbKeycodeToKeysym(x_->display, code, 0, 1) == sym) {
      shifted = true;
    } else {
      code = 0;
    }
  }
  if (!code) {
    // The spare key carries the symbol for this press; Qt reads the new map
    // before the key comes.
    EXPECT_NE(x_->spareKeycode, 0) << "no spare key for the symbol " << sym;
    if (!x_->spareKeycode) return;
    ::KeySym syms[2] = {sym, sym};
    XChangeKeyboardMapping(x_->display, x_->spareKeycode, 2, syms, 1);
    Settle();
    code = static_cast<KeyCode>(x_->spareKeycode);
  }
  if (shifted) SendKeySym(XK_Shift_L, true);
  AwaitKeyboard();
  XTestFakeKeyEvent(x_->display, code, True, CurrentTime);
  XTestFakeKeyEvent(x_->display, code, False, CurrentTime);
  if (QGuiApplication::focusWindow()) x_->keys += 2;
  if (shifted) SendKeySym(XK_Shift_L, false);
  if (code == x_->spareKeycode) {
    Settle();
    ::KeySym none[2] = {kNoSymbol, kNoSymbol};
    XChangeKeyboardMapping(x_->display, x_->spareKeycode, 2, none, 1);
  }
}

void RealInput::Type(const std::string& text) {
  if (!Ready()) return;
  const std::u32string chars = QString::fromStdString(text).toStdU32String();
  for (char32_t c : chars) TypeSym(SymOfChar(c));
  Settle();
}

namespace {

// The process id in a grab's name after "<name>-": "p<id>-NN-..."; 0 for a
// name of the older kind without one ("NN-..."), -1 for another name that
// only starts alike.
long GrabProcess(const std::string& rest) {
  size_t at = 0;
  long process = 0;
  if (!rest.empty() && rest[0] == 'p') {
    at = 1;
    while (at < rest.size() && isdigit(static_cast<unsigned char>(rest[at]))) ++at;
    if (at == 1 || at >= rest.size() || rest[at] != '-') return -1;
    process = std::stol(rest.substr(1, at - 1));
    ++at;
  }
  size_t digits = at;
  while (digits < rest.size() && isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
  if (digits < at + 2 || digits >= rest.size() || rest[digits] != '-') return -1;
  return process;
}

bool ProcessRuns(long process) { return process > 0 && (kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH); }

}  // namespace

Screens::Screens(std::string folder, std::string name, std::function<void()> pump)
    : folder_(std::move(folder)), name_(std::move(name)), pump_(std::move(pump)) {
  if (name_.empty()) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    name_ = test ? std::string(test->test_suite_name()) + "-" + test->name() : "screen";
    for (char& c : name_)
      if (c == '/') c = '-';
  }
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  fs::create_directories(folder_);
  const std::string prefix = name_ + "-";
  const long self = static_cast<long>(getpid());
  for (const auto& e : fs::directory_iterator(folder_)) {
    const std::string file = e.path().filename().string();
    if (file.rfind(prefix, 0) != 0) continue;
    const long process = GrabProcess(file.substr(prefix.size()));
    // A copy of the test still running beside this one keeps its grabs.
    if (process < 0 || (process != self && ProcessRuns(process))) continue;
    std::error_code ignored;
    fs::remove(e.path(), ignored);
  }
}

Screens::~Screens() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (count_ == 0 || !test || !test->result()->Failed()) return;
  // Copies side by side each failing in their own way are told apart here.
  std::fprintf(stderr, "the grabs of this run: %s%s-p%ld-*.png\n", folder_.c_str(), name_.c_str(),
               static_cast<long>(getpid()));
}

std::string Screens::NextFile(const std::string& step) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d", ++count_);
  std::string label = step;
  for (char& c : label)
    if (c == ' ' || c == '/' || c == '\\') c = '-';
  return folder_ + name_ + "-p" + std::to_string(static_cast<long>(getpid())) + "-" + number + "-" + label + ".png";
}

std::string Screens::Shot(const std::string& step) {
  // The step's changes are painted first.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 60) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (pump_) pump_();
    QThread::msleep(5);
  }
  const std::string file = NextFile(step);
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  const bool saved = !screen.isNull() && screen.save(QString::fromStdString(file));
  EXPECT_TRUE(saved) << file;
  last_ = saved ? file : std::string();
  return last_;
}

std::string Screens::Keep(const QImage& picture, const std::string& step) {
  const std::string file = NextFile(step);
  const bool saved = !picture.isNull() && picture.save(QString::fromStdString(file));
  EXPECT_TRUE(saved) << file;
  return saved ? file : std::string();
}

}  // namespace testkit
