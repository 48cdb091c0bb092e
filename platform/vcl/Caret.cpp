#include "vcl/Caret.h"

#include <QPainter>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include "rtl/Clock.h"
#include "vcl/Controls.h"
#include "vcl/QtHost.h"
#include "vcl/WinApi.h"

namespace vcl {

namespace {

struct CaretData {
  HWND owner = 0;
  Integer width = 0, height = 0;
  TPoint pos;
  Integer hideCount = 1;
  uint64_t blinkStart = 0;  // clock time the current blink cycle began
  Cardinal blinkTime = 530;
  QTimer* refresh = nullptr;  // repaints the owner so the screen blinks too
};

CaretData& Caret() {
  static CaretData c;
  return c;
}

TWinControlHost* OwnerHost(HWND owner) {
  TWinControl* c = FindControl(owner);
  if (!c || !c->Host() || !c->Host()->widget) return nullptr;
  return c->Host();
}

// The owner's widget repaints the caret's bar only: a blink changes those
// pixels and no others, and a window-sized repaint twice a second is most
// of what an idle program would cost.
void RepaintBar(HWND owner, TPoint pos, Integer width, Integer height) {
  TWinControlHost* host = OwnerHost(owner);
  if (!host) return;
  const QPoint client = host->ClientOffset();
  host->widget->update(QRect(pos.X + client.x(), pos.Y + client.y(), width, height));
}

void RepaintCaret() {
  const CaretData& c = Caret();
  RepaintBar(c.owner, c.pos, c.width, c.height);
}

// Whether the bar is on the screen, or blinks there.
bool Shown() {
  const CaretData& c = Caret();
  return c.owner != 0 && c.hideCount == 0;
}

// The owner shows the caret anew: the blink cycle starts over with the
// caret showing, and the screen copy of the bar is redrawn where the bar
// was shown before the change (aWasShown) or is shown now. A caret made,
// moved or hidden while hidden changes no pixel: its bar is not repainted
// (a new caret stands at the client's origin until it is placed).
void Touch(bool aWasShown) {
  CaretData& c = Caret();
  c.blinkStart = rtl::GetTickCount64();
  if (aWasShown || Shown()) RepaintCaret();
  if (!c.refresh) {
    c.refresh = new QTimer();
    QObject::connect(c.refresh, &QTimer::timeout, [] { RepaintCaret(); });
  }
  bool blinking = c.owner && c.hideCount == 0 && c.blinkTime > 0;
  if (blinking) {
    c.refresh->start(static_cast<int>(c.blinkTime));
  } else {
    c.refresh->stop();
  }
}

bool Owns(HWND wnd) {
  const CaretData& c = Caret();
  return c.owner != 0 && IsWindow(c.owner) && (wnd == 0 || wnd == c.owner);
}

}  // namespace

bool CreateCaret(HWND wnd, Integer width, Integer height) {
  if (!IsWindow(wnd)) return false;
  CaretData& c = Caret();
  // The bar drawn where the old caret stood goes.
  if (Shown()) RepaintCaret();
  c.owner = wnd;
  c.width = std::max(width, 1);
  c.height = std::max(height, 1);
  c.pos = {};
  c.hideCount = 1;
  Touch(false);
  return true;
}

bool DestroyCaret() {
  CaretData& c = Caret();
  if (!c.owner) return false;
  if (Shown()) RepaintCaret();
  c.owner = 0;
  c.hideCount = 1;
  Touch(false);
  return true;
}

bool ShowCaret(HWND wnd) {
  if (!Owns(wnd)) return false;
  CaretData& c = Caret();
  const bool shown = Shown();
  if (c.hideCount > 0) --c.hideCount;
  Touch(shown);
  return true;
}

bool HideCaret(HWND wnd) {
  if (!Owns(wnd)) return false;
  const bool shown = Shown();
  ++Caret().hideCount;
  Touch(shown);
  return true;
}

bool SetCaretPos(Integer x, Integer y) {
  if (!Owns(0)) return false;
  // The bar leaves its old place, which shows the buffer again.
  const bool shown = Shown();
  if (shown) RepaintCaret();
  Caret().pos = {x, y};
  Touch(false);
  return true;
}

bool GetCaretPos(TPoint& pos) {
  if (!Owns(0)) return false;
  pos = Caret().pos;
  return true;
}

Cardinal GetCaretBlinkTime() { return Caret().blinkTime; }

bool SetCaretBlinkTime(Cardinal ms) {
  const bool shown = Shown();
  Caret().blinkTime = ms;
  Touch(shown);
  return true;
}

TCaretState GetCaretState() {
  TCaretState s;
  if (!Owns(0)) return s;
  const CaretData& c = Caret();
  s.Owner = c.owner;
  s.Bounds = Bounds(c.pos.X, c.pos.Y, c.width, c.height);
  s.Visible = c.hideCount == 0;
  uint64_t elapsed = rtl::GetTickCount64() - c.blinkStart;
  s.BlinkOn = s.Visible && (c.blinkTime == 0 || (elapsed / c.blinkTime) % 2 == 0);
  return s;
}

// Called by a surface widget after it copied its buffer to the screen.
void PaintCaret(QPainter& painter, HWND wnd, QPoint clientOffset) {
  TCaretState s = GetCaretState();
  if (s.Owner != wnd || !s.BlinkOn) return;
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.fillRect(QRect(s.Bounds.Left + clientOffset.x(), s.Bounds.Top + clientOffset.y(), s.Bounds.Width(),
                         s.Bounds.Height()),
                   Qt::white);
  painter.restore();
}

}  // namespace vcl
