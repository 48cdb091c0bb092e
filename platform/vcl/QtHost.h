#pragma once
// The Qt side of a windowed control: its widget, its back buffer, and the
// translation of Qt's events into window messages. Included only by the
// class library's own sources.
#include <QCursor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <vector>

#include "vcl/Controls.h"

class QMouseEvent;
class QPainter;
class QKeyEvent;
class QScrollBar;
class QInputMethodEvent;

namespace vcl {

// Calls fn, handing whatever escapes to the application's exception handler:
// nothing unwinds through Qt's event loop.
void HandleQtEntryException(TObject* sender);
template <typename F>
void Guarded(TObject* sender, F&& fn) {
  try {
    fn();
  } catch (...) {
    HandleQtEntryException(sender);
  }
}

class ControlEventFilter;

// One of a window's own scroll bars (SB_HORZ, SB_VERT): its numbers, and
// the Qt bar that shows it in the non-client area while it is shown.
struct TWindowScrollBar {
  Integer min = 0, max = 0, page = 0, pos = 0, trackPos = 0;
  bool shown = false;
  Cardinal arrows = 0;  // ESB_* last set by EnableScrollBar
  QPointer<QScrollBar> bar;  // child of the control's widget
};

struct TWinControlHost {
  explicit TWinControlHost(TWinControl* c) : control(c) {}
  ~TWinControlHost();

  TWinControl* control;        // the control this host serves (owns the host)
  QPointer<QWidget> widget;    // owned: deleted with the host
  // Child QObject of the widget: gone with it, also when the widget goes
  // with a parent while the host is parked.
  QPointer<ControlEventFilter> filter;
  HWND handle = 0;
  bool surface = false;        // paints through WM_PAINT into buffer
  // The retained back buffer of a surface. A child window hidden in its
  // window (itself or a parent, a tab page not on top) holds a one-pixel
  // stand-in: the buffer is made again, and painted whole, when the window
  // next paints.
  QImage buffer;
  QSize bufferSize{1, 1};      // the size the buffer has, or is to have
  bool dirty = true;           // the buffer needs a WM_PAINT
  // Parts of the client (client coordinates) that need a WM_PAINT while
  // the whole does not (dirty false): a window that changed a line
  // repaints that line. paintPart: what the WM_PAINT under way is for
  // (empty: all of it).
  QRegion dirtyPart;
  QRegion paintPart;
  bool frameDirty = true;      // the border (if any) needs a WM_NCPAINT
  bool dying = false;          // no more messages: the control is going away
  bool painting = false;
  // A native widget whose control draws over it (and over the widget's own
  // children) into this transparent image, shown by a child laid on top
  // (see TWinControl::SetPaintOverNative).
  bool overNative = false;
  QImage overlay;
  QPointer<QWidget> overlayWidget;  // a child of widget
  // The graphic child under the mouse, and the one holding the capture.
  TControl* hoverGraphic = nullptr;
  TControl* captureGraphic = nullptr;
  TWindowScrollBar scrollBars[2];  // indexed by SB_HORZ, SB_VERT
  // The control kept the mouse event being handed on from its native
  // widget (TWinControl::WithholdFromWidget).
  bool withheld = false;
  // What the host last did to its widget's cursor, while it still stands:
  // the pointer's every move asks for the control's cursor again, and
  // reading the widget's back to compare costs more than the move's own
  // hit test. Any change of the widget's cursor (Qt tells the widget of
  // each, and the filter hears it) or of the screen's list of cursors
  // makes it unknown, and the next ask goes to the widget again.
  enum class ShownCursor { Unknown, None, Set };
  ShownCursor shownCursorKind = ShownCursor::Unknown;
  TCursor shownCursor = crDefault;
  const QWidget* shownCursorOn = nullptr;
  uint64_t shownCursorList = 0;

  // Sizes the buffer to the widget; a new size means a full repaint. A
  // window that does not show only notes the size.
  void SizeBuffer(int width, int height);
  // Makes the buffer at its size when it has another (the stand-in of a
  // window hidden until now), marked for a full repaint.
  void MakeBuffer();
  // Frees the buffer of a window that no longer shows.
  void ReleaseBuffer();
  // Whether the widget shows in its window once the window shows: no
  // parent below the window, nor the widget itself, is hidden. A window
  // of its own always counts as showing.
  bool Shows() const;
  // Runs WM_NCPAINT (for a control with a border) and WM_PAINT into the
  // buffer for what is marked dirty.
  void PaintBuffer();
  // Where the client area starts in the widget (past the border).
  QPoint ClientOffset() const;
  // Whether a widget point lies in the client area.
  bool InClientArea(QPoint widgetPoint) const;
  // Makes or removes the overlay child as overNative says.
  void UpdateOverlay();
  // The control's WM_PAINT into the overlay image, shown by the overlay.
  void PaintOverlay();
  // Listens to another Qt object of the same control (the line edit inside
  // a combo box) as well.
  void Watch(QObject* object);
  // Gives the widget the cursor of the id (SetWidgetCursor(ToQCursor)).
  void ShowCursor(TCursor cursor);
  // The same, but the default takes the widget's own cursor away.
  void ShowCursorOrNone(TCursor cursor);
};

// Frees a host whose window goes (the control recreates or loses its
// window). A host whose filter is handing one of its widget's events on
// (a click on a panel's pin that recreates the panel's window, a button
// that frees its form) goes once that event is over: the filter reads the
// host after the control has handled the message, and Qt must not lose a
// widget inside its own event. Until then the widget is hidden and the
// host takes no messages.
void DisposeHost(std::unique_ptr<TWinControlHost> host);

// The widget of a control that paints itself: Qt's paint event only copies
// the back buffer to the screen, after a WM_PAINT when it was marked dirty.
class SurfaceWidget : public QWidget {
 public:
  SurfaceWidget(TWinControlHost* host, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  TWinControlHost* host_;  // the host owns this widget
};

// Turns the events of a control's Qt objects into window messages.
class ControlEventFilter : public QObject {
 public:
  ControlEventFilter(TWinControlHost* host, QObject* parent) : QObject(parent), host_(host) {}
  bool eventFilter(QObject* watched, QEvent* event) override;
  // An event of the widget is being handed on (nested ones counted).
  bool Dispatching() const { return depth_ > 0; }

 private:
  bool Mouse(QObject* watched, QMouseEvent* e);
  bool Key(QObject* watched, QKeyEvent* e, bool down);
  bool InputMethod(QObject* watched, QInputMethodEvent* e);
  QPoint ToClient(QObject* watched, QPointF pos) const;
  bool Filter(QObject* watched, QEvent* event);
  TWinControlHost* host_;  // owns the widget this filter belongs to
  int depth_ = 0;
  bool pressedInClient_ = false;  // a button went down in the client area and is still held
  bool rightPressAwaitsMenu_ = false;   // a right press came and its context-menu request has not
  Cardinal menuLoopsAtRightPress_ = 0;  // MenuLoopCount when the right button last went down
};

// A key message taken from the queue (posted to the window) goes the way a
// key from the keyboard goes: WM_KEYDOWN and WM_SYSKEYDOWN through the
// form's shortcuts and dialog keys (Tab moves on, Enter reaches the default
// button), WM_CHAR and WM_SYSCHAR to the control's handlers and then, when
// none took it, into a native field as typed text. Other messages go to
// the window procedure. Sets the message's result.
void DeliverQueuedKey(TWinControl* c, TMessage& m);

// Records the modifiers of an input event as the keyboard state GetKeyState
// reports (the desktop's state as of the last input message).
void SetInputModifiers(Qt::KeyboardModifiers mods);
// Records where the mouse was for the message being made (GetMessagePos).
void SetMessagePos(TPoint screen);

// The width of a vertical (height of a horizontal) window scroll bar.
int WindowScrollBarExtent();
// Places the shown scroll bars of the control in its non-client area.
void PlaceWindowScrollBars(TWinControl* control);

// Draws the system caret (Caret.h) when wnd owns it and it is in the
// showing half of its blink; clientOffset places the client area.
void PaintCaret(QPainter& painter, HWND wnd, QPoint clientOffset);

// The virtual-key code of a Qt key event (a US layout for symbol keys).
Word VirtualKeyOf(const QKeyEvent& e);
// The key-data word of a key message (repeat count, scan code, flags).
LPARAM KeyDataOf(const QKeyEvent& e, bool down);
// The desktop's scan code of a virtual key, on the keypad or not (0: none).
uint32_t ScanCodeOf(Word vk, bool keypad);
// MK_* flags from Qt's buttons and modifiers.
Integer MouseKeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
Qt::CursorShape ToQtCursor(TCursor cursor);
// The application's style and its palette from the system colour table
// (DesktopLook.cpp); InitApplication applies it once.
void ApplyDesktopLook();
// The cursor to show for an id: one registered with Screen->SetCursors, else
// the standard shape.
QCursor ToQCursor(TCursor cursor);
// Gives a widget a cursor of its own, or takes it away. Qt sets it again
// and sends the widget a cursor-change event even when it has that cursor
// already; the pointer asks for the same one on nearly every move.
void SetWidgetCursor(QWidget* widget, const QCursor& cursor);
void UnsetWidgetCursor(QWidget* widget);
// Counts the changes of the screen's list of cursors (Screen->SetCursors):
// an id may show another cursor after each.
uint64_t CursorListGeneration();

}  // namespace vcl
