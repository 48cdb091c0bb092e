#include "vcl/QtHost.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegion>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <cstdlib>

#include "rtl/Clock.h"
#include "vcl/Forms.h"
#include "vcl/MessageHooks.h"
#include "vcl/ShellDrop.h"
#include "vcl/TakeKeyFirst.h"
#include "vcl/QtCanvas.h"
#include "vcl/QtMenus.h"
#include "vcl/WinApi.h"

namespace vcl {

void SetCursorTarget(QWidget* w);

TWinControlHost::~TWinControlHost() {
  dying = true;
  EndKeptPainter(&buffer);
  if (widget) {
    QWidget* w = widget;
    widget = nullptr;
    delete w;
  }
}

void DisposeHost(std::unique_ptr<TWinControlHost> host) {
  if (!host) return;
  host->dying = true;
  if (!host->filter || !host->filter->Dispatching()) return;
  if (host->widget) host->widget->hide();
  // Looked at again from the loop until the event (and any loop nested in
  // its handling) is over.
  TWinControlHost* parked = host.release();
  struct Later {
    static void Free(TWinControlHost* h) {
      QTimer::singleShot(0, [h] {
        if (h->filter && h->filter->Dispatching())
          Free(h);
        else
          delete h;
      });
    }
  };
  Later::Free(parked);
}

void TWinControlHost::SizeBuffer(int width, int height) {
  bufferSize = QSize(std::max(width, 1), std::max(height, 1));
  if (!Shows()) {
    ReleaseBuffer();
    return;
  }
  MakeBuffer();
}

void TWinControlHost::MakeBuffer() {
  if (buffer.size() == bufferSize) return;
  EndKeptPainter(&buffer);
  buffer = QImage(bufferSize, QImage::Format_RGB32);
  buffer.fill(ToQColor(control->Color()));
  dirty = true;
  frameDirty = true;
}

void TWinControlHost::ReleaseBuffer() {
  // One pixel stands in: canvases bound to the buffer stay valid and draw
  // nothing while the window is hidden, as a hidden window's would.
  if (buffer.size() != QSize(1, 1)) {
    EndKeptPainter(&buffer);
    buffer = QImage(1, 1, QImage::Format_RGB32);
    buffer.fill(ToQColor(control->Color()));
  }
  dirty = true;
  frameDirty = true;
}

bool TWinControlHost::Shows() const {
  return !widget || widget->isWindow() || widget->isVisibleTo(widget->window());
}

void TWinControlHost::PaintBuffer() {
  if (!surface || !(dirty || frameDirty || !dirtyPart.isEmpty()) || painting || dying) return;
  // Asked for pixels now (a paint, a grab, Update): a hidden window's
  // buffer is made for it.
  if (widget) bufferSize = QSize(std::max(1, control->Width()), std::max(1, control->Height()));
  MakeBuffer();
  const bool client = dirty || !dirtyPart.isEmpty();
  const bool frame = frameDirty && control->ncInsets_ != TRect{};
  paintPart = dirty ? QRegion() : dirtyPart;
  dirty = false;
  dirtyPart = QRegion();
  frameDirty = false;
  painting = true;
  Guarded(control, [&] {
    if (frame) control->Perform(WM_NCPAINT, 1);
    if (client) control->Perform(WM_PAINT);
  });
  paintPart = QRegion();
  painting = false;
}

QPoint TWinControlHost::ClientOffset() const { return QPoint(control->ncInsets_.Left, control->ncInsets_.Top); }

bool TWinControlHost::InClientArea(QPoint p) const {
  TRect client = control->ClientRect();
  return QRect(ClientOffset(), QSize(client.Width(), client.Height())).contains(p);
}

namespace {

// The child that shows what a control draws over its native widget: on top
// of the widget's own children, letting the mouse through.
class OverlayWidget : public QWidget {
 public:
  OverlayWidget(TWinControlHost* host, QWidget* parent) : QWidget(parent), host_(host) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    host_->PaintOverlay();
    QPainter p(this);
    p.drawImage(0, 0, host_->overlay);
  }

 private:
  TWinControlHost* host_;  // owns the widget this overlay belongs to
};

}  // namespace

void TWinControlHost::UpdateOverlay() {
  if (!widget) return;
  if (overNative && !surface) {
    if (!overlayWidget) overlayWidget = new OverlayWidget(this, widget);
    overlayWidget->setGeometry(0, 0, widget->width(), widget->height());
    overlayWidget->raise();
    overlayWidget->show();
    overlayWidget->update();
  } else if (overlayWidget) {
    delete overlayWidget.data();
  }
}

void TWinControlHost::PaintOverlay() {
  if (overlay.size() != widget->size()) overlay = QImage(widget->size(), QImage::Format_ARGB32_Premultiplied);
  overlay.fill(Qt::transparent);
  TCanvas* canvas = control->OverlayCanvas();
  auto s = std::make_unique<TCanvasSurface>();
  s->image = &overlay;
  TPoint origin = control->WidgetClientOffset();
  s->origin = QPoint(origin.X, origin.Y);
  canvas->SetSurface(std::move(s));
  canvas->SetFont(control->Font());
  painting = true;
  Guarded(control, [&] { control->Perform(WM_PAINT); });
  painting = false;
  canvas->Refresh();
}

void TWinControlHost::Watch(QObject* object) {
  if (filter && object) object->installEventFilter(filter);
}

void TWinControlHost::ShowCursor(TCursor cursor) {
  if (!widget) return;
  const uint64_t list = CursorListGeneration();
  if (shownCursorKind == ShownCursor::Set && shownCursor == cursor && shownCursorOn == widget.data() &&
      shownCursorList == list)
    return;
  SetWidgetCursor(widget, ToQCursor(cursor));
  // Set after Qt told the widget (and the filter forgot what was shown).
  shownCursorKind = ShownCursor::Set;
  shownCursor = cursor;
  shownCursorOn = widget.data();
  shownCursorList = list;
}

void TWinControlHost::ShowCursorOrNone(TCursor cursor) {
  if (cursor != crDefault) return ShowCursor(cursor);
  if (!widget) return;
  if (shownCursorKind == ShownCursor::None && shownCursorOn == widget.data()) return;
  UnsetWidgetCursor(widget);
  shownCursorKind = ShownCursor::None;
  shownCursorOn = widget.data();
}

SurfaceWidget::SurfaceWidget(TWinControlHost* host, QWidget* parent) : QWidget(parent), host_(host) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
  if (host_->dying) return;
  const bool stale = host_->dirty || host_->frameDirty;
  const QRegion part = host_->dirtyPart.translated(host_->ClientOffset());
  host_->PaintBuffer();
  // Only what the event asks for is copied: the screen keeps the rest, and
  // a caret's blink then costs a copy of its bar, not of the window.
  QPainter p(this);
  // Clipped to one rectangle, a copy is a plain copy of rows; under a
  // clip of several, the painter blends it span by span (and hands long
  // runs of spans to other threads, then waits for them).
  const QRegion& region = event->region();
  for (const QRect& r : region) {
    if (region.rectCount() > 1) p.setClipRect(r);
    p.drawImage(r.topLeft(), host_->buffer, r);
  }
  if (region.rectCount() > 1) p.setClipping(false);
  PaintCaret(p, host_->handle, host_->ClientOffset());
  // The buffer was painted afresh for a part of the widget: the rest of the
  // screen shows the old picture until it is copied too.
  if (stale && !QRegion(rect()).subtracted(event->region()).isEmpty()) update();
  else if (!part.subtracted(event->region()).isEmpty()) update(part.subtracted(event->region()));
}

// ------------------------------------------------------------ translation

Integer MouseKeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  Integer k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (mods & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

Word VirtualKeyOf(const QKeyEvent& e) {
  int k = e.key();
  if (e.modifiers() & Qt::KeypadModifier) {
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<Word>(VK_NUMPAD0 + (k - Qt::Key_0));
    switch (k) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period:
      case Qt::Key_Comma: return VK_DECIMAL;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  }
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<Word>(k);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<Word>(k);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<Word>(VK_F1 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Meta: return VK_LWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    // Symbol keys by their place on a US keyboard, shifted or not.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return e.text().isEmpty() ? 0 : VK_PACKET;
  }
}

// The desktop's scan code of a key (its keyboard's set 1), which key data
// carries: handlers tell the keypad's keys from the main keyboard's by it
// (the keypad's decimal key is 0x53, the full stop 0x34).
uint32_t ScanCodeOf(Word vk, bool keypad) {
  if (keypad) {
    static constexpr uint8_t kPad[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return kPad[vk - VK_NUMPAD0];
    switch (vk) {
      case VK_DECIMAL: return 0x53;
      case VK_MULTIPLY: return 0x37;
      case VK_SUBTRACT: return 0x4A;
      case VK_ADD: return 0x4E;
      case VK_DIVIDE: return 0x35;
      case VK_RETURN: return 0x1C;
      default: break;
    }
  }
  static constexpr uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (vk >= 'A' && vk <= 'Z') return kLetters[vk - 'A'];
  if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
  if (vk == '0') return 0x0B;
  if (vk >= VK_F1 && vk <= VK_F1 + 9) return 0x3B + (vk - VK_F1);
  switch (vk) {
    case VK_F11: return 0x57;
    case VK_F12: return 0x58;
    case VK_CAPITAL: return 0x3A;
    case VK_NUMLOCK: return 0x45;
    case VK_SCROLL: return 0x46;
    case VK_LWIN: return 0x5B;
    case VK_RWIN: return 0x5C;
    case VK_APPS: return 0x5D;
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: return 0x1D;
    case VK_SHIFT: return 0x2A;
    case VK_MENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_OEM_MINUS: return 0x0C;
    case VK_OEM_PLUS: return 0x0D;
    case VK_OEM_4: return 0x1A;
    case VK_OEM_6: return 0x1B;
    case VK_OEM_1: return 0x27;
    case VK_OEM_7: return 0x28;
    case VK_OEM_3: return 0x29;
    case VK_OEM_5: return 0x2B;
    case VK_OEM_COMMA: return 0x33;
    case VK_OEM_PERIOD: return 0x34;
    case VK_OEM_2: return 0x35;
    case VK_HOME: return 0x47;
    case VK_UP: return 0x48;
    case VK_PRIOR: return 0x49;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_END: return 0x4F;
    case VK_DOWN: return 0x50;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    default: return 0;
  }
}

LPARAM KeyDataOf(const QKeyEvent& e, bool down) {
  uint32_t data = 1;  // repeat count
  Word vk = VirtualKeyOf(e);
  bool keypad = e.modifiers() & Qt::KeypadModifier;
  data |= ScanCodeOf(vk, keypad) << 16;
  // Navigation keys off the keypad are the extended ones.
  bool navigation = vk == VK_HOME || vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_LEFT ||
                    vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_INSERT || vk == VK_DELETE;
  if ((navigation && !keypad) || (keypad && (vk == VK_RETURN || vk == VK_DIVIDE))) data |= 1u << 24;
  if (e.modifiers() & Qt::AltModifier) data |= 1u << 29;
  if (!down || e.isAutoRepeat()) data |= 1u << 30;
  if (!down) data |= 1u << 31;
  return static_cast<LPARAM>(data);
}

Qt::CursorShape ToQtCursor(TCursor c) {
  switch (c) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

// ------------------------------------------------------------ the filter

namespace {

// The last button press, to tell a double click from two clicks. It is
// timed twice: when the program read it, on the clock service so tests can
// control it, and when the user made it, by the window system's stamp (0
// for an event made in code). A busy program reads the second press of a
// quick double click late; the stamps still show the two close together.
struct LastPress {
  Qt::MouseButton button = Qt::NoButton;
  uint64_t tick = 0;
  uint64_t stamp = 0;
  QPoint screen;
  HWND wnd = 0;
} gLastPress;

// The window the held left button went down on: the innermost one the
// press reached (Qt offers an ignored press to the parents after).
struct LeftPress {
  QPointer<QWidget> widget;
  quint64 timestamp = 0;
} gLeftPress;

bool gInjecting = false;

Cardinal ButtonMessage(Qt::MouseButton b, int kind) {  // kind 0 down, 1 up, 2 double
  static constexpr Cardinal kLeft[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
  static constexpr Cardinal kRight[] = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
  static constexpr Cardinal kMiddle[] = {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
  switch (b) {
    case Qt::LeftButton: return kLeft[kind];
    case Qt::RightButton: return kRight[kind];
    case Qt::MiddleButton: return kMiddle[kind];
    default: return 0;
  }
}

bool IsDialogKey(Word vk) {
  return vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP ||
         vk == VK_DOWN;
}

TShiftState ShiftOf(Qt::KeyboardModifiers mods) {
  TShiftState s;
  if (mods & Qt::ShiftModifier) s.Include(ssShift);
  if (mods & Qt::ControlModifier) s.Include(ssCtrl);
  if (mods & Qt::AltModifier) s.Include(ssAlt);
  return s;
}

}  // namespace

QPoint ControlEventFilter::ToClient(QObject* watched, QPointF pos) const {
  QPoint p = pos.toPoint();
  auto* w = qobject_cast<QWidget*>(watched);
  if (w && host_->widget && w != host_->widget) p = w->mapTo(host_->widget, p);
  return p - host_->ClientOffset();
}

bool LeftButtonDownOn(const TWinControl* control) {
  if (GetKeyState(VK_LBUTTON) >= 0 || !gLeftPress.widget || !control || !control->HandleAllocated()) return false;
  // Allocated already: reading the window creates nothing.
  QWidget* w = const_cast<TWinControl*>(control)->Widget();
  return w == gLeftPress.widget || w->isAncestorOf(gLeftPress.widget);
}

bool ControlEventFilter::Mouse(QObject* watched, QMouseEvent* e) {
  TWinControl* c = host_->control;
  SetInputModifiers(e->modifiers());
  {
    QPoint g = e->globalPosition().toPoint();
    SetMessagePos({g.x(), g.y()});
  }
  QPoint p = ToClient(watched, e->position());
  // The border is no part of the client area: what happens there is no
  // client mouse message, unless it belongs to a drag that began inside.
  const bool press = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
  if (host_->surface && !host_->InClientArea(p + host_->ClientOffset())) {
    if (press || !pressedInClient_) return true;
  } else if (press) {
    pressedInClient_ = true;
  }
  if (press && e->button() == Qt::LeftButton && (gLeftPress.timestamp != e->timestamp() || !gLeftPress.widget)) {
    gLeftPress.widget = qobject_cast<QWidget*>(watched);
    gLeftPress.timestamp = e->timestamp();
  }
  if (press && e->button() == Qt::RightButton) {
    rightPressAwaitsMenu_ = true;
    menuLoopsAtRightPress_ = MenuLoopCount();
  }
  if (e->type() == QEvent::MouseButtonRelease && e->buttons() == Qt::NoButton) pressedInClient_ = false;
  if (e->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton) gLeftPress = {};
  Integer keys = MouseKeysOf(e->buttons(), e->modifiers());
  TMessage m{0, static_cast<WPARAM>(keys), PointToLParam({p.x(), p.y()}), 0};
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const uint64_t now = rtl::GetTickCount64();
      const uint64_t stamp = e->timestamp();
      const QPoint screen = e->globalPosition().toPoint();
      const bool close = now - gLastPress.tick <= GetDoubleClickTime() ||
                         (stamp != 0 && gLastPress.stamp != 0 && stamp >= gLastPress.stamp &&
                          stamp - gLastPress.stamp <= GetDoubleClickTime());
      const bool dbl = gLastPress.button == e->button() && gLastPress.wnd == host_->handle && close &&
                       std::abs(screen.x() - gLastPress.screen.x()) <= 2 &&
                       std::abs(screen.y() - gLastPress.screen.y()) <= 2;
      if (dbl)
        gLastPress = {};
      else
        gLastPress = {e->button(), now, stamp, screen, host_->handle};
      m.Msg = ButtonMessage(e->button(), dbl ? 2 : 0);
      break;
    }
    case QEvent::MouseButtonRelease: m.Msg = ButtonMessage(e->button(), 1); break;
    case QEvent::MouseMove: {
      // The cursor first: WM_SETCURSOR, and the control's own cursor when
      // no handler sets one.
      SetCursorTarget(host_->widget);
      TMessage sc{WM_SETCURSOR, host_->handle, MakeLParam(HTCLIENT, WM_MOUSEMOVE), 0};
      Guarded(c, [&] { c->WindowProc(sc); });
      SetCursorTarget(nullptr);
      if (sc.Result == 0 && host_->widget) {
        TControl* under = c->ControlAtPos({p.x(), p.y()}, false);
        TCursor cur = Screen && Screen->Cursor() != crDefault ? Screen->Cursor() : (under ? under : c)->Cursor();
        host_->ShowCursorOrNone(cur);
      }
      m.Msg = WM_MOUSEMOVE;
      break;
    }
    default: return false;
  }
  if (m.Msg == 0) return false;
  if (press) {
    // The window asks its form whether the click activates it and whether
    // the click itself is eaten. Activating is the window manager's part.
    LRESULT answer = 0;
    if (TCustomForm* form = GetParentForm(c))
      Guarded(form, [&] {
        answer = form->Perform(WM_MOUSEACTIVATE, form->Handle(), MakeLParam(static_cast<Word>(HTCLIENT), static_cast<Word>(m.Msg)));
      });
    if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return true;
  }
  // (A control freed while it handles the message leaves its host parked
  // until the event is over.)
  host_->withheld = false;
  Guarded(c, [&] { c->WindowProc(m); });
  const bool withheld = host_->withheld;
  host_->withheld = false;
  return host_->surface || withheld;
}

namespace {

// A key going down in a control, once taken from the queue: the form's
// menu and action shortcuts (unless the control or a parent in a key mode
// of its own takes the key first), the control's own WM_KEYDOWN, then the form's
// dialog keys (Tab, Enter, Escape, arrows) unless the control asks for the
// key, and F1 as help. True when something took the key; a key nobody took
// goes on as typed characters.
bool RouteKeyDown(TWinControl* c, Word vk, LPARAM kd, bool alt, TShiftState shift) {
  const bool surface = c->Host() != nullptr && c->Host()->surface;
  TCustomForm* form = GetParentForm(c);
  bool first = false;
  Guarded(c, [&] {
    for (TWinControl* p = c; p && vk && !first; p = p->Parent()) first = p->Perform(CM_TAKEKEYFIRST, vk, kd) != 0;
  });
  bool shortcut = false;
  if (!first) Guarded(c, [&] { shortcut = form && vk && form->IsShortCut(vk, shift); });
  if (shortcut) return true;
  TMessage m{static_cast<Cardinal>(alt ? WM_SYSKEYDOWN : WM_KEYDOWN), vk, kd, 0};
  Guarded(c, [&] { c->WindowProc(m); });
  bool consumed = m.Result != 0;
  if (!consumed && vk == VK_F10 && shift == TShiftState{ssShift}) {
    // The desktop's other key for the context menu: the control is asked
    // for its menu as the Menu key asks, not the window's menu keys.
    Guarded(c, [&] { c->Perform(WM_CONTEXTMENU, c->Handle(), MakeLParam(0xFFFF, 0xFFFF)); });
    return true;
  }
  if (!consumed && form && (vk == VK_MENU || vk == VK_F10)) {
    // The system keys that open a window's menu reach the form as dialog
    // keys too (a ribbon shows its key tips on them).
    LRESULT r = 0;
    Guarded(form, [&] { r = form->Perform(CM_DIALOGKEY, vk, kd); });
    consumed = r != 0;
  }
  if (!consumed && form && IsDialogKey(vk)) {
    LRESULT code = 0;
    // A control that asks for the special key gets it as an ordinary one.
    Guarded(c, [&] {
      if (c->Perform(CM_WANTSPECIALKEY, vk, kd) != 0)
        code = DLGC_WANTALLKEYS;
      else
        code = c->Perform(WM_GETDLGCODE, vk);
    });
    bool wants = (code & DLGC_WANTALLKEYS) || (vk == VK_TAB && (code & DLGC_WANTTAB)) ||
                 ((vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN) && (code & DLGC_WANTARROWS));
    // A native widget uses its own arrow keys.
    bool arrow = vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE;
    if (!wants && !(arrow && !surface)) {
      LRESULT r = 0;
      Guarded(form, [&] { r = form->Perform(CM_DIALOGKEY, vk, kd); });
      consumed = r != 0;
    }
  }
  if (!consumed && form && vk == VK_F1 && !shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    // F1 the control left alone asks for help, through the form.
    Guarded(form, [&] { form->Perform(WM_HELP, 0, 0); });
    consumed = true;
  }
  return consumed;
}

// Whether a control takes typed characters as its own: it says so in its
// dialog codes, or its native widget is one that text or a letter search
// goes into (a field, a spin box, a list, a drop-down), whatever a class
// above it answers about the arrow keys.
bool WantsCharacters(TWinControl* c, char16_t ch) {
  LRESULT code = 0;
  Guarded(c, [&] { code = c->Perform(WM_GETDLGCODE, ch); });
  if ((code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) != 0) return true;
  TWinControlHost* host = c->HandleAllocated() ? c->Host() : nullptr;
  if (host == nullptr || host->surface || !host->widget) return false;
  QWidget* target = host->widget;
  QWidget* focus = QApplication::focusWidget();
  if (focus && target->isAncestorOf(focus)) target = focus;
  for (QWidget* w = target; w && w != host->widget->parentWidget(); w = w->parentWidget())
    if (w->testAttribute(Qt::WA_InputMethodEnabled) || qobject_cast<QAbstractSpinBox*>(w) ||
        qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QLineEdit*>(w) ||
        qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
      return true;
  return false;
}

// A typed character for a control: its WM_CHAR (or WM_SYSCHAR with Alt),
// whose handler may take, drop or change it. A printable character nobody
// took presses the control whose caption marks it, with Alt from any
// control, without Alt only from a control that has no use for characters
// (a button, a check box): there "y" answers Yes as Alt+Y does, while in a
// field the letter is typed. The message as it came back: Result set when
// taken, WParam the character that goes on.
TMessage RouteChar(TWinControl* c, char16_t ch, LPARAM kd, bool alt) {
  TMessage cm{static_cast<Cardinal>(alt ? WM_SYSCHAR : WM_CHAR), ch, kd, 0};
  Guarded(c, [&] { c->WindowProc(cm); });
  const bool offered =
      alt || (cm.WParam >= 32 && cm.WParam != 127 && GetKeyState(VK_CONTROL) >= 0 && !WantsCharacters(c, ch));
  if (cm.Result == 0 && offered) {
    if (TCustomForm* form = GetParentForm(c)) {
      LRESULT r = 0;
      Guarded(form, [&] { r = form->Perform(CM_DIALOGCHAR, cm.WParam, kd); });
      cm.Result = r;
    }
  }
  return cm;
}

}  // namespace

void DeliverQueuedKey(TWinControl* c, TMessage& m) {
  const Word vk = static_cast<Word>(m.WParam);
  switch (m.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      TShiftState shift;
      if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
      if (GetKeyState(VK_CONTROL) < 0) shift.Include(ssCtrl);
      if (m.Msg == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0) shift.Include(ssAlt);
      m.Result = RouteKeyDown(c, vk, m.LParam, m.Msg == WM_SYSKEYDOWN, shift) ? 1 : 0;
      return;
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
      const TMessage cm = RouteChar(c, static_cast<char16_t>(m.WParam), m.LParam, m.Msg == WM_SYSCHAR);
      m.Result = cm.Result;
      TWinControlHost* host = c->HandleAllocated() ? c->Host() : nullptr;
      if (cm.Result != 0 || cm.WParam == 0 || host == nullptr || host->surface || !host->widget) return;
      // A native field takes the character as it takes one from the
      // keyboard: into its text at the caret, through its own key handling
      // (the part of it that has the focus: the line edit of a spin box or
      // of a combo box).
      QWidget* target = host->widget;
      QWidget* focus = QApplication::focusWidget();
      if (focus && (focus == target || target->isAncestorOf(focus))) target = focus;
      else if (target->focusProxy()) target = target->focusProxy();
      const QString text(QChar(static_cast<char16_t>(cm.WParam)));
      // Backspace is a key to a field, not a character it inserts.
      const int key = cm.WParam == 8 ? Qt::Key_Backspace : Qt::Key_unknown;
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
      gInjecting = true;
      QCoreApplication::sendEvent(target, &press);
      QCoreApplication::sendEvent(target, &release);
      gInjecting = false;
      m.Result = press.isAccepted() ? 1 : 0;
      return;
    }
    default: Guarded(c, [&] { c->WindowProc(m); }); return;
  }
}

bool ControlEventFilter::Key(QObject* watched, QKeyEvent* e, bool down) {
  if (gInjecting) return false;
  {
    // A released modifier key is up from this message on.
    Qt::KeyboardModifiers mods = e->modifiers();
    if (!down && e->key() == Qt::Key_Shift) mods &= ~Qt::ShiftModifier;
    if (!down && e->key() == Qt::Key_Control) mods &= ~Qt::ControlModifier;
    if (!down && e->key() == Qt::Key_Alt) mods &= ~Qt::AltModifier;
    SetInputModifiers(mods);
  }
  // Qt hands a key the focused widget left alone on to its parents; the
  // desktop gives a key to the focused window only.
  QWidget* focus = QApplication::focusWidget();
  auto* target = qobject_cast<QWidget*>(watched);
  if (focus && target && focus != target && target->isAncestorOf(focus)) return false;
  TWinControl* c = host_->control;
  Word vk = VirtualKeyOf(*e);
  LPARAM kd = KeyDataOf(*e, down);
  bool alt = (e->modifiers() & Qt::AltModifier) || vk == VK_MENU;
  {
    // Taken from the queue: the thread's message hooks see it first.
    MSG taken;
    taken.hwnd = c->HandleAllocated() ? c->Handle() : 0;
    taken.message = down ? ((alt || vk == VK_F10) ? WM_SYSKEYDOWN : WM_KEYDOWN) : ((alt || vk == VK_F10) ? WM_SYSKEYUP : WM_KEYUP);
    taken.wParam = vk;
    taken.lParam = kd;
    taken.pt = GetCursorPos();
    CallGetMessageHooks(taken);
  }
  if (!down) {
    TMessage m{static_cast<Cardinal>(alt ? WM_SYSKEYUP : WM_KEYUP), vk, kd, 0};
    Guarded(c, [&] { c->WindowProc(m); });
    return host_->surface || m.Result != 0;
  }
  if (RouteKeyDown(c, vk, kd, alt, ShiftOf(e->modifiers()))) return true;
  bool consumed = false;
  for (QChar ch : e->text()) {
    const TMessage cm = RouteChar(c, ch.unicode(), kd, alt);
    if (cm.Result != 0) {
      consumed = true;
    } else if (cm.WParam != ch.unicode() && !host_->surface) {
      // The handler changed the character: the widget gets the new one.
      QKeyEvent replaced(QEvent::KeyPress, e->key(), e->modifiers(), QString(QChar(static_cast<char16_t>(cm.WParam))));
      gInjecting = true;
      QCoreApplication::sendEvent(watched, &replaced);
      gInjecting = false;
      consumed = true;
    }
  }
  // A letter typed with Alt held is a command (a control's underlined
  // letter, a menu's) and never text: a field the desktop hands it to as a
  // system character types nothing, whoever answered it or not.
  if (alt && !e->text().isEmpty() && e->text().at(0).isPrint()) return true;
  return host_->surface || consumed;
}

namespace {

// Whether the widget is a class-library control or a part of one: its
// keys go through the control's own routing (ControlEventFilter::Key).
bool InsideControl(const QWidget* w) {
  for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
    for (const QObject* child : w->children())
      if (dynamic_cast<const ControlEventFilter*>(child)) return true;
  return false;
}

// A letter typed with Alt held reaches a field only when no shortcut of its
// window took it: no shown control underlines it. On the desktop that is a
// system character a field never types; Qt's fields would type it. Every
// field of every window outside the class library's controls (Qt's own
// dialogs, such as the Find dialog) types nothing for it.
class AltLettersTypeNothing : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* e = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    if (e->text().isEmpty() || !e->text().at(0).isPrint()) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->testAttribute(Qt::WA_InputMethodEnabled) || InsideControl(w)) return false;
    return true;
  }
};

void InstallAltLettersTypeNothing() {
  auto* app = QCoreApplication::instance();
  auto* filter = new AltLettersTypeNothing;
  filter->setParent(app);
  app->installEventFilter(filter);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallAltLettersTypeNothing)

namespace {

// Qt's widgets take as their active window the one the window manager
// gives the keyboard, except while one of Qt's pop-ups is open: an
// activation that comes then is dropped (a completion list still closing
// as the dialog over the window goes, on a busy machine). The window gets
// the keys all the same, but Qt counts no window active and no widget
// focused, and never looks again: the window system has nothing new to
// tell it. Whatever asks for the active window or the focus then missed
// the window's keys (Alt and F10 brought no key tips). A key that reaches
// the window the window manager made active makes it Qt's active window
// again, before anything handles the key.
class KeysFollowTheActiveWindow : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The override comes first: Qt asks the focused widget about a key
    // before its own shortcuts, then sends the key to the window.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    QWindow* given = QGuiApplication::focusWindow();
    if (!given || QApplication::activePopupWidget()) return false;
    QWidget* active = QApplication::activeWindow();
    if (active && active->windowHandle() == given) return false;
    QWidget* window = nullptr;
    if (auto* w = qobject_cast<QWidget*>(watched)) {
      window = w->window();
    } else if (watched == given) {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == given) window = top;
    }
    if (!window || window->windowHandle() != given || !window->isVisible()) return false;
    // A window a modal one blocks takes no keys: it stays as it is.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) return false;
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(window);
    QT_WARNING_POP
    return false;
  }
};

void InstallKeysFollowTheActiveWindow() {
  auto* app = QCoreApplication::instance();
  auto* filter = new KeysFollowTheActiveWindow;
  filter->setParent(app);
  app->installEventFilter(filter);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallKeysFollowTheActiveWindow)

bool ControlEventFilter::InputMethod(QObject* watched, QInputMethodEvent* e) {
  // An input method's result reaches the control as typed characters, one
  // WM_CHAR per UTF-16 unit, which a handler may drop or change.
  if (gInjecting || e->commitString().isEmpty()) return false;
  TWinControl* c = host_->control;
  QString kept;
  bool changed = false;
  for (QChar ch : e->commitString()) {
    TMessage cm{WM_CHAR, ch.unicode(), 0, 0};
    Guarded(c, [&] { c->WndProc(cm); });
    if (cm.Result != 0 || cm.WParam == 0) {
      changed = true;
      continue;
    }
    if (cm.WParam != ch.unicode()) changed = true;
    kept += QChar(static_cast<char16_t>(cm.WParam));
  }
  if (host_->surface) return true;
  if (!changed) return false;
  QInputMethodEvent replaced(e->preeditString(), e->attributes());
  replaced.setCommitString(kept, e->replacementStart(), e->replacementLength());
  gInjecting = true;
  QCoreApplication::sendEvent(watched, &replaced);
  gInjecting = false;
  return true;
}

bool ControlEventFilter::eventFilter(QObject* watched, QEvent* event) {
  ++depth_;
  // The handling may free the widget, and this filter with it (a popup
  // closed by the key it was sent): count down only on a filter still there.
  struct Leave {
    QPointer<ControlEventFilter> self;
    ~Leave() {
      if (self) --self->depth_;
    }
  } leave{this};
  return Filter(watched, event);
}

bool ControlEventFilter::Filter(QObject* watched, QEvent* event) {
  if (host_->dying || !host_->control) return false;
  TWinControl* c = host_->control;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
      // Only the control's own widget and what lies inside it: a form also
      // listens to its window frame, for keys.
      auto* w = qobject_cast<QWidget*>(watched);
      if (!c->Enabled() || !host_->widget || !w || (w != host_->widget && !host_->widget->isAncestorOf(w)))
        return false;
      return Mouse(watched, static_cast<QMouseEvent*>(event));
    }
    case QEvent::Wheel: {
      auto* w = static_cast<QWheelEvent*>(event);
      Integer keys = MouseKeysOf(w->buttons(), w->modifiers());
      QPoint g = w->globalPosition().toPoint();
      TMessage m{WM_MOUSEWHEEL, MakeWParam(static_cast<Word>(keys), static_cast<Word>(static_cast<int16_t>(w->angleDelta().y()))),
                 PointToLParam({g.x(), g.y()}), 0};
      Guarded(c, [&] { c->WindowProc(m); });
      return host_->surface || m.Result != 0;
    }
    case QEvent::CursorChange:
      if (watched == host_->widget) host_->shownCursorKind = TWinControlHost::ShownCursor::Unknown;
      return false;
    case QEvent::Hide:
      // Hidden by its program (itself or a parent: Qt tells each child),
      // not minimised with its window: the buffer waits for the next show.
      if (watched == host_->widget && host_->surface && !event->spontaneous() && !host_->painting && !host_->Shows())
        host_->ReleaseBuffer();
      return false;
    case QEvent::Resize:
    case QEvent::ChildAdded:
      // The overlay covers the widget and stays above its children.
      if (watched == host_->widget && host_->overlayWidget) host_->UpdateOverlay();
      return false;
    case QEvent::InputMethod: return InputMethod(watched, static_cast<QInputMethodEvent*>(event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // The desktop hands out posted messages before the next input: a
      // character posted by the handler of one key (the grid's first
      // character for the editor it opens) comes before the keys typed
      // after it, however fast they come.
      if (!gInjecting && QueuedMessagesWaiting()) {
        QPointer<QObject> alive(watched);
        DispatchQueuedMessages();
        // A message that took the window away took its keys too.
        if (!alive || host_->dying || !host_->control) return true;
      }
      return Key(watched, static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
    }
    case QEvent::ShortcutOverride: {
      // Qt asks whether a widget wants a key before its own shortcuts; our
      // shortcuts are routed through the key messages, so keep the key.
      event->accept();
      return false;
    }
    case QEvent::Enter:
      if (watched == host_->widget) Guarded(c, [&] { c->Perform(CM_MOUSEENTER); });
      return false;
    case QEvent::Leave:
      if (watched == host_->widget) Guarded(c, [&] { c->Perform(CM_MOUSELEAVE); });
      return false;
    case QEvent::FocusIn:
      Guarded(c, [&] { c->Perform(WM_SETFOCUS); });
      return false;
    case QEvent::FocusOut: {
      // As on the desktop, the message names the window the focus goes to
      // (0: none of the program's controls, as when another program's
      // window came forward): a control whose leaving is refused decides
      // by it whether the keys that follow are still meant for its form.
      // Qt has made that widget the focus widget before telling the one
      // left.
      HWND receiver = 0;
      for (QWidget* w = QApplication::focusWidget(); w && receiver == 0;
           w = w->isWindow() ? nullptr : w->parentWidget())
        for (QObject* child : w->children())
          if (auto* f = dynamic_cast<ControlEventFilter*>(child); f && f->host_ && f->host_->control) {
            receiver = f->host_->handle;
            break;
          }
      Guarded(c, [&] { c->Perform(WM_KILLFOCUS, receiver); });
      return false;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
      // Files from the desktop, for a control that accepts them.
      auto* d = static_cast<QDropEvent*>(event);
      if (watched != host_->widget || !host_->widget->acceptDrops() || !d->mimeData() || !d->mimeData()->hasUrls())
        return false;
      if (event->type() != QEvent::Drop) {
        d->acceptProposedAction();
        return true;
      }
      TDroppedFiles files;
      for (const QUrl& url : d->mimeData()->urls())
        if (url.isLocalFile()) files.Names.push_back(url.toLocalFile().toStdString());
      if (files.Names.empty()) return false;
      d->acceptProposedAction();
      Guarded(c, [&] { c->Perform(WM_DROPFILES, reinterpret_cast<WPARAM>(static_cast<void*>(&files)), 0); });
      return true;
    }
    case QEvent::ContextMenu: {
      auto* cm = static_cast<QContextMenuEvent*>(event);
      // The desktop asks for a context menu when the right button comes
      // up; this platform asks right after the press. A press whose
      // handler ran a menu of its own (the menu took the release) has been
      // answered: asking again would show a second menu after the first.
      // Only the request that follows such a press is dropped: one sent
      // with no press before it stands on its own.
      const bool afterRightPress = rightPressAwaitsMenu_;
      rightPressAwaitsMenu_ = false;
      // A control that asks for its menu itself, as the desktop's tree
      // does once the right button comes up (it takes the node under the
      // pointer first), refuses the platform's request at the press: Qt
      // still hands the request to the filters before the widget's own
      // refusal.
      if (auto* w = qobject_cast<QWidget*>(watched); w && w->contextMenuPolicy() == Qt::PreventContextMenu) return true;
      if (cm->reason() == QContextMenuEvent::Mouse && afterRightPress && MenuLoopCount() != menuLoopsAtRightPress_)
        return true;
      LPARAM pos = cm->reason() == QContextMenuEvent::Keyboard ? MakeLParam(0xFFFF, 0xFFFF)
                                                               : PointToLParam({cm->globalPos().x(), cm->globalPos().y()});
      LRESULT r = 0;
      Guarded(c, [&] { r = c->Perform(WM_CONTEXTMENU, host_->handle, pos); });
      return r != 0 || host_->surface;
    }
    default: return false;
  }
}

}  // namespace vcl
