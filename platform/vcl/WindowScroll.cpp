// A window's own scroll bars: their numbers, and Qt bars in the window's
// non-client area that turn the user's actions into WM_HSCROLL / WM_VSCROLL.
#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include "vcl/QtHost.h"
#include "vcl/WinApi.h"

namespace vcl {

// Treats the range, page, position and arrow state in the host's scrollBars as the truth, which
// the Qt bars only mirror. Callers' changes to the numbers meet in SetScrollInfo, which clamps
// them, decides whether the bar shows and copies them onto it. A user's action goes the other way:
// the bar sends a message, the window may answer by setting its position, and the bar is then set
// to the stored numbers. A Qt bar is made when first shown.
int WindowScrollBarExtent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

namespace {

// Null for a handle without a control or a control whose window is not made, so callers test one
// result before touching scrollBars.
TWinControlHost* HostOf(HWND wnd) {
  TWinControl* c = FindControl(wnd);
  return c && c->HandleAllocated() ? c->Host() : nullptr;
}

bool ValidBar(Integer bar) { return bar == SB_HORZ || bar == SB_VERT; }

// Both ends count: 0 to 99 is 100 units, so a page of 100 needs no bar and a page of 99 does.
bool Needed(const TWindowScrollBar& b) { return b.page > 0 ? b.max - b.min + 1 > b.page : b.max > b.min; }

// The last position still shows a full page: 0 to 99 with a page of 10 stops at 90. The outer max
// holds the result at min when the page is longer than a range narrowed after it.
Integer MaxPos(const TWindowScrollBar& b) { return std::max(b.min, b.max - std::max(b.page - 1, 0)); }

// A window's Qt bar, which keeps the picture the style last drew of it at
// rest. A window painted whole paints its bars with it (an editor that
// scrolls for a key is painted whole), and the style's bar is gradients
// over the whole of its length, which the painter splits into bands for
// other threads and waits for: a bar unchanged since is one copy of its
// pixels. Under the pointer or held, the bar lights the part it is over
// and the style draws it afresh each time.
class WindowScrollBar final : public QScrollBar {
 public:
  WindowScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (underMouse() || isSliderDown() || QWidget::mouseGrabber() == this) {
      picture_ = QImage();
      QScrollBar::paintEvent(event);
      return;
    }
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    const Look look{opt.rect,           opt.state,         opt.direction,    opt.minimum,
                    opt.maximum,        opt.sliderPosition, opt.sliderValue, opt.singleStep,
                    opt.pageStep,       opt.upsideDown,     opt.orientation, opt.palette.cacheKey(),
                    style(),            devicePixelRatio()};
    if (picture_.isNull() || !(look == look_)) {
      // Sized in device pixels: a 17 by 200 bar at ratio 2 gets 34 by 400. With the ratio set on
      // the image, the style still draws in the widget's own coordinates.
      picture_ = QImage(opt.rect.size() * look.Ratio, QImage::Format_ARGB32_Premultiplied);
      picture_.setDevicePixelRatio(look.Ratio);
      // A new QImage holds undefined pixels, which would show wherever the style leaves the bar
      // unpainted.
      picture_.fill(Qt::transparent);
      QPainter into(&picture_);
      style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &into, this);
      look_ = look;
    }
    QPainter p(this);
    p.setClipRegion(event->region());
    p.drawImage(QPoint(0, 0), picture_);
  }

 private:
  // What the style's picture of the bar depends on.
  struct Look {
    QRect Rect;
    QStyle::State State;
    Qt::LayoutDirection Direction;
    int Minimum, Maximum, SliderPosition, SliderValue, SingleStep, PageStep;
    bool UpsideDown;
    Qt::Orientation Orientation;
    qint64 Palette;
    const QStyle* Style;
    qreal Ratio;
    bool operator==(const Look&) const = default;
  };
  Look look_{};
  QImage picture_;
};

// Shows the numbers on the Qt bar without it reporting anything back.
void SyncBar(TWindowScrollBar& b) {
  if (!b.bar) return;
  QSignalBlocker block(b.bar);
  b.bar->setRange(b.min, MaxPos(b));
  b.bar->setPageStep(std::max(b.page, 1));
  b.bar->setValue(b.pos);
  b.bar->setSliderPosition(b.pos);
}

void Send(TWinControl* control, Integer bar, Integer code, Integer pos) {
  // Taken before the message, because its handler may destroy the window; the host is looked up
  // again from the handle afterwards, and without one the sync is skipped.
  HWND h = control->Handle();
  Guarded(control, [&] {
    control->Perform(bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                     MakeWParam(static_cast<Word>(code), static_cast<Word>(pos)), 0);
  });
  // The window decides where the bar stands.
  if (TWinControlHost* host = HostOf(h)) SyncBar(host->scrollBars[bar]);
}

void MakeBar(TWinControl* control, Integer barIndex) {
  TWinControlHost* host = control->Host();
  TWindowScrollBar& b = host->scrollBars[barIndex];
  if (b.bar) return;
  auto* bar = new WindowScrollBar(barIndex == SB_VERT ? Qt::Vertical : Qt::Horizontal, host->widget);
  bar->setFocusPolicy(Qt::NoFocus);
  b.bar = bar;
  // Qt emits this after moving the slider position but before taking it over as the value. The
  // SyncBar in Send puts the window's own position back in between, so Qt's step is discarded and
  // the bar moves just as far as the window's handler moved it.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [control, barIndex, bar](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: Send(control, barIndex, SB_LINEUP, 0); break;
      case QAbstractSlider::SliderSingleStepAdd: Send(control, barIndex, SB_LINEDOWN, 0); break;
      case QAbstractSlider::SliderPageStepSub: Send(control, barIndex, SB_PAGEUP, 0); break;
      case QAbstractSlider::SliderPageStepAdd: Send(control, barIndex, SB_PAGEDOWN, 0); break;
      case QAbstractSlider::SliderToMinimum: Send(control, barIndex, SB_TOP, 0); break;
      case QAbstractSlider::SliderToMaximum: Send(control, barIndex, SB_BOTTOM, 0); break;
      case QAbstractSlider::SliderMove: {
        TWinControlHost* host = control->Host();
        // The message carries only a 16-bit position; a handler that needs the whole number reads
        // trackPos through GetScrollInfo, so it is stored before the message goes.
        host->scrollBars[barIndex].trackPos = bar->sliderPosition();
        Send(control, barIndex, SB_THUMBTRACK, bar->sliderPosition());
        break;
      }
      default: break;
    }
  });
  QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [control, barIndex]() {
    // The dragged position comes from trackPos, because SyncBar has since set the bar to the
    // window's own position.
    Send(control, barIndex, SB_THUMBPOSITION, control->Host()->scrollBars[barIndex].trackPos);
    Send(control, barIndex, SB_ENDSCROLL, 0);
  });
  SyncBar(b);
}

// Shows or hides the bar; a change gives the window new non-client insets.
void SetShown(TWinControl* control, Integer bar, bool shown) {
  TWindowScrollBar& b = control->Host()->scrollBars[bar];
  if (b.shown == shown) return;
  b.shown = shown;
  if (shown) MakeBar(control, bar);
  control->UpdateNonClientArea();
}

}  // namespace

void PlaceWindowScrollBars(TWinControl* control) {
  TWinControlHost* host = control->Host();
  if (!host || !host->widget) return;
  const TRect& ins = control->NonClientInsets();
  const int ext = WindowScrollBarExtent();
  const int w = control->Width(), h = control->Height();
  TWindowScrollBar& v = host->scrollBars[SB_VERT];
  TWindowScrollBar& hz = host->scrollBars[SB_HORZ];
  if (v.bar) {
    // The bar starts at the inner edge of the right inset: width 200, inset 19 and extent 17 put
    // it at 181 to 197, leaving 2 for the border.
    v.bar->setGeometry(w - ins.Right, ins.Top, ext, std::max(0, h - ins.Top - ins.Bottom));
    v.bar->setVisible(v.shown);
  }
  if (hz.bar) {
    hz.bar->setGeometry(ins.Left, h - ins.Bottom, std::max(0, w - ins.Left - ins.Right), ext);
    hz.bar->setVisible(hz.shown);
  }
}

Integer SetScrollInfo(HWND wnd, Integer bar, const SCROLLINFO* info, bool) {
  TWinControlHost* host = HostOf(wnd);
  if (!host || !info || !ValidBar(bar)) return 0;
  TWindowScrollBar& b = host->scrollBars[bar];
  // Range, then page, then position: each is limited by the ones before it.
  if (info->fMask & SIF_RANGE) {
    b.min = info->nMin;
    b.max = std::max(info->nMin, info->nMax);
  }
  if (info->fMask & SIF_PAGE) b.page = static_cast<Integer>(std::min<Cardinal>(info->nPage, b.max - b.min + 1));
  if (info->fMask & SIF_POS) b.pos = info->nPos;
  // Runs even when no position is given: at 90 in 0 to 99, raising the page from 10 to 50 lowers
  // the last position to 50, and pos follows.
  b.pos = std::clamp(b.pos, b.min, MaxPos(b));
  const bool needed = Needed(b);
  // SIF_DISABLENOSCROLL keeps a bar that is already shown, greyed by the setEnabled below, but
  // does not bring up a hidden one.
  SetShown(host->control, bar, needed || (info->fMask & SIF_DISABLENOSCROLL && b.shown));
  if (b.bar) {
    b.bar->setEnabled(needed && b.arrows != ESB_DISABLE_BOTH);
    SyncBar(b);
  }
  return b.pos;
}

bool GetScrollInfo(HWND wnd, Integer bar, SCROLLINFO* info) {
  TWinControlHost* host = HostOf(wnd);
  if (!host || !info || !ValidBar(bar)) return false;
  const TWindowScrollBar& b = host->scrollBars[bar];
  if (info->fMask & SIF_RANGE) {
    info->nMin = b.min;
    info->nMax = b.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = static_cast<Cardinal>(b.page);
  if (info->fMask & SIF_POS) info->nPos = b.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b.trackPos;
  return true;
}

Integer SetScrollPos(HWND wnd, Integer bar, Integer pos, bool redraw) {
  TWinControlHost* host = HostOf(wnd);
  if (!host || !ValidBar(bar)) return 0;
  const Integer old = host->scrollBars[bar].pos;
  SCROLLINFO info;
  info.fMask = SIF_POS;
  info.nPos = pos;
  SetScrollInfo(wnd, bar, &info, redraw);
  return old;
}

Integer GetScrollPos(HWND wnd, Integer bar) {
  TWinControlHost* host = HostOf(wnd);
  return host && ValidBar(bar) ? host->scrollBars[bar].pos : 0;
}

bool SetScrollRange(HWND wnd, Integer bar, Integer minPos, Integer maxPos, bool redraw) {
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  info.nMin = minPos;
  info.nMax = maxPos;
  // The comma drops SetScrollInfo's result, a position that can rightly be 0, and answers true
  // instead.
  return HostOf(wnd) && ValidBar(bar) && (SetScrollInfo(wnd, bar, &info, redraw), true);
}

// The choice holds until the next SetScrollInfo, which decides again from the numbers.
bool ShowScrollBar(HWND wnd, Integer bar, bool show) {
  TWinControlHost* host = HostOf(wnd);
  if (!host) return false;
  if (bar == SB_BOTH) {
    SetShown(host->control, SB_HORZ, show);
    SetShown(host->control, SB_VERT, show);
    return true;
  }
  if (!ValidBar(bar)) return false;
  SetShown(host->control, bar, show);
  return true;
}

bool EnableScrollBar(HWND wnd, Integer bar, Cardinal arrows) {
  TWinControlHost* host = HostOf(wnd);
  if (!host) return false;
  if (bar != SB_BOTH && !ValidBar(bar)) return false;
  for (Integer i : {SB_HORZ, SB_VERT}) {
    if (bar != SB_BOTH && bar != i) continue;
    TWindowScrollBar& b = host->scrollBars[i];
    b.arrows = arrows & ESB_DISABLE_BOTH;
    // Of the arrow states, only both off greys the Qt bar; a single one is just remembered for
    // GetScrollBarArrows.
    if (b.bar) b.bar->setEnabled(Needed(b) && b.arrows != ESB_DISABLE_BOTH);
  }
  return true;
}

Cardinal GetScrollBarArrows(HWND wnd, Integer bar) {
  TWinControlHost* host = HostOf(wnd);
  return host && ValidBar(bar) ? host->scrollBars[bar].arrows : ESB_ENABLE_BOTH;
}

}  // namespace vcl
