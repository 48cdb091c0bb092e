#pragma once
// Real input for tests of a Qt program's windows on an X display (the
// display tests/testkit/on-x-display starts: Xvfb with openbox): pointer and
// key events made by the X server itself through its XTest extension, so
// they reach the program as a user's do, through the window manager's
// placing and focus, the server's pointer grabs and Qt's X11 event reading.
// Every call returns once what it sent has come back through Qt's event
// loop (a marker property change sent after the input is seen by the
// program); Screens grabs the whole screen after a step.
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QImage;
class QWidget;

namespace testkit {

class RealInput {
 public:
  // pump runs the program's own loop once (Qt's events and whatever the
  // program runs on top of them, such as its idle-time updates); without
  // one, Qt's events only.
  explicit RealInput(std::function<void()> pump = {});
  ~RealInput();
  RealInput(const RealInput&) = delete;
  RealInput& operator=(const RealInput&) = delete;

  // Empty when the display, XTest and a window manager are there; else what
  // is missing.
  const std::string& Problem() const { return problem_; }
  bool Ready() const { return problem_.empty(); }

  // How long a wait gives a slow or busy machine (a processor shared with
  // other runs, the X server and the window manager scheduled late) before
  // it fails: only a wait that fails costs it.
  static constexpr int kPatience = 30000;
  // How long a key press waits for the window manager to give the server's
  // keyboard to the window Qt holds focused; a key then still not taken is
  // a failure of its own (the count of keys the program got).
  static constexpr int kFocusPatience = 10000;

  // A widget's point (its own coordinates) on the screen, as the X server
  // places its window.
  QPoint OnScreen(const QWidget* widget, QPoint local) const;
  // The centre of a widget.
  static QPoint Centre(const QWidget* widget);
  // The rectangle the widget's window covers on the screen with the window
  // manager's frame around it, as the X server has them: Qt learns the
  // frame's margins from the window manager later than it places a window
  // it shows, and until then its frameGeometry() is the bare window. The
  // bare window when the manager has not framed it.
  QRect FrameOnScreen(const QWidget* widget) const;

  // The pointer.
  void MoveTo(QPoint screen);
  void Move(const QWidget* widget, QPoint local) { MoveTo(Aim(widget, local)); }
  // Presses and releases a button with modifier keys held. Two clicks in a
  // row on one place are kept apart by the double-click interval, so they
  // stay two single clicks.
  void ClickAt(QPoint screen, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
  void Click(const QWidget* widget, QPoint local, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = {}) {
    ClickAt(Aim(widget, local), button, modifiers);
  }
  void Click(const QWidget* widget) { Click(widget, Centre(widget)); }
  void DoubleClickAt(QPoint screen);
  void DoubleClick(const QWidget* widget, QPoint local) { DoubleClickAt(Aim(widget, local)); }
  // Press at from, move there in steps, release at to.
  void DragAt(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton);
  void Drag(const QWidget* widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
    const QPoint start = Aim(widget, from);
    DragAt(start, OnScreen(widget, to), modifiers);
  }
  // A button still held by a press whose handling has not ended (a press
  // that opened a modal window runs that window's loop before the click
  // lets go), released as the user lets go of it; the click then releases
  // nothing more. Nothing when the button is up.
  void Release(Qt::MouseButton button = Qt::LeftButton);
  // A turn of the wheel by notches (positive: away from the user).
  void Wheel(const QWidget* widget, QPoint local, int notches);

  // The keyboard: a key (a Qt::Key) pressed and released with modifiers
  // held, to whatever window has the focus.
  void Key(int qtKey, Qt::KeyboardModifiers modifiers = {});
  void KeyDown(int qtKey);
  void KeyUp(int qtKey);
  // Keys with their modifiers pressed and released one after the other as
  // fast as the server takes them, before the program has handled the
  // first: a user's quick fingers, with no time for a timer in between.
  void KeysAtOnce(std::initializer_list<std::pair<int, Qt::KeyboardModifiers>> keys);
  // Text typed character by character (UTF-8); a character the keyboard
  // map lacks is put on a spare key for the moment.
  void Type(const std::string& text);

  // Waits until everything sent so far has come back through the loop. A
  // modal window the input opened and nobody answers fails the test and is
  // closed after a minute, rather than holding the loop until the test
  // runner's time ends.
  void Settle();
  // Runs the loop for a while (a timer's or an animation's time).
  void Wait(int ms);
  // The loop runs until pred holds or ms pass; true when it held.
  bool WaitFor(const std::function<bool()>& pred, int ms = kPatience);
  // The widget's window is on the screen as the server shows it: mapped
  // (a window Qt has shown is not, until the window manager has framed and
  // placed it), where Qt has it, and still for a while. Input sent before
  // that goes to whatever lies beneath.
  bool WaitShown(const QWidget* widget, int ms = kPatience);
  // The widget's window is shown as WaitShown says and active; the
  // activation is asked for again while it does not come.
  bool WaitActive(QWidget* widget, int ms = kPatience);
  // The window's state as the server and Qt see it, for a failure's
  // message.
  std::string WindowState(const QWidget* widget) const;

  // The window the window manager holds active, whichever program shows
  // it: its title and the process that owns it (0 when none is active or
  // it names no process). Input sent to another program's window comes
  // back through no loop of this one, so its state is read here.
  struct ActiveWindow {
    std::string title;
    long process = 0;
  };
  ActiveWindow Active() const;
  // What the window manager lets the user do with the widget's window
  // (its _NET_WM_ALLOWED_ACTIONS, as atom names: "_NET_WM_ACTION_MAXIMIZE_HORZ"
  // ...), once it has said so; empty when it has not.
  std::vector<std::string> AllowedActions(const QWidget* widget);

 private:
  struct X;
  std::unique_ptr<X> x_;
  std::function<void()> pump_;
  std::string problem_;
  QPoint pointer_{-1, -1};
  QPoint lastPress_{-1, -1};
  qint64 lastPressMs_ = 0;
  Qt::MouseButtons held_;
  // The held buttons whose press went to one of the program's windows: the
  // server sends a release where its press went (the press grabs the
  // pointer), wherever the pointer has moved since.
  Qt::MouseButtons heldOnProgram_;

  void PumpOnce();
  // Whether the server shows the widget's window (it and its frame mapped).
  bool Viewable(const QWidget* widget) const;
  // Where a widget's point lies on the screen once its window shows there:
  // a press aimed at a window the server has not mapped yet lands on the
  // desktop beneath it.
  QPoint Aim(const QWidget* widget, QPoint local);
  // The window shown as WaitShown says while also holds.
  bool WaitPlaced(const QWidget* widget, const std::function<bool()>& also, int ms);
  void Modifiers(Qt::KeyboardModifiers modifiers, bool down);
  // A key pressed and released with its modifiers held around it, without
  // waiting for the program to take it.
  void PressKey(int qtKey, Qt::KeyboardModifiers modifiers);
  void Button(Qt::MouseButton button, bool down);
  // The last button events sent, with the windows the server has under
  // them and the buttons it holds down now, for a failure's message.
  std::string SentButtons() const;
  void SendKeySym(unsigned long sym, bool down);
  // Whether the server sends keys to one of the program's windows.
  bool KeyboardOnProgram() const;
  // Until the server sends keys to the program, while Qt holds one of its
  // windows for the focus window (at most kFocusPatience).
  void AwaitKeyboard();
  void TypeSym(unsigned long sym);
  // Whether the server has the buttons of the mask (X's button masks) up,
  // the events sent so far processed.
  bool ServerHasButtonUp(unsigned int mask) const;
  void AwayFromLastPress(QPoint at);
};

// Grabs of the whole screen, saved as <folder>/<name>-p<process>-NN-<step>.png
// in the order taken. Copies of a test run side by side (a hunt for a
// failure that comes now and then) each keep their own grabs under their
// process id; at the start, the grabs of this name that a process no
// longer running left (an earlier run) go, and so do this process's own.
// A failed test names its grabs on the error output as it ends.
class Screens {
 public:
  // Without a name, the running GoogleTest test's ("Suite-Test").
  explicit Screens(std::string folder, std::string name = {}, std::function<void()> pump = {});
  ~Screens();
  Screens(const Screens&) = delete;
  Screens& operator=(const Screens&) = delete;
  // The file written (empty when the grab failed).
  std::string Shot(const std::string& step);
  // A picture the test made itself (a window's own drawing to compare with
  // the screen), saved beside the grabs in their order.
  std::string Keep(const QImage& picture, const std::string& step);
  const std::string& Last() const { return last_; }

 private:
  std::string folder_;
  std::string name_;
  std::function<void()> pump_;
  int count_ = 0;
  std::string last_;

  std::string NextFile(const std::string& step);
};

}  // namespace testkit
