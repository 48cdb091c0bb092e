// Flat scroll bars: the per-window settings of comctl32's flat-bar calls,
// and the scroll bar that draws them.
#include "vcl/FlatScrollBars.h"

#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <map>

#include "vcl/Controls.h"
#include "vcl/Graphics.h"
#include "vcl/QtCanvas.h"

namespace vcl {

namespace {

struct FlatState {
  TFlatScrollBarLook look;
  SCROLLINFO info[2];  // SB_HORZ, SB_VERT as last handed over
};

// Windows with flat bars switched on. Only the window thread touches it;
// it lives as long as the process.
std::map<HWND, FlatState>& FlatWindows() {
  // Allocated with new and never deleted, so no destructor runs at exit and the map can still be
  // used while other static objects are torn down.
  static auto* windows = new std::map<HWND, FlatState>;
  return *windows;
}

// An entry in the map is what switched on means; a window without one gets null, which the calls
// below turn into their failure answer. The pointer stays good while other windows are added,
// since map entries do not move, and ends with UninitializeFlatSB for that window.
FlatState* FlatOf(HWND wnd) {
  auto it = FlatWindows().find(wnd);
  return it == FlatWindows().end() ? nullptr : &it->second;
}

// Callers change the stored state first and call this last, so a handler that reads
// FlatScrollBarLook finds the new values. A handle that belongs to no control is passed over.
void Notify(HWND wnd) {
  if (FindControl(wnd) != nullptr) SendMessage(wnd, CM_FLATSCROLLBARCHANGED);
}

// Paints itself from its own copy of a look and leaves scrolling, hit testing and the geometry of
// its parts to QScrollBar and the style. It reads the colour and style for its own orientation;
// the width, height and shown flags of the look are not applied here.
class FlatScrollBar final : public QScrollBar {
 public:
  FlatScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
    // Makes Qt repaint the bar as the mouse enters or leaves it; the encarta frames appear and
    // vanish by that.
    setAttribute(Qt::WA_Hover);
  }
  TFlatScrollBarLook look;

 protected:
  void paintEvent(QPaintEvent* event) override {
    const bool vertical = orientation() == Qt::Vertical;
    // An inactive look counts as regular whatever its styles say, and a style number other than
    // flat or encarta is painted by Qt as well.
    const Integer mode = look.Active ? (vertical ? look.VertStyle : look.HorzStyle) : FSB_REGULAR_MODE;
    if (mode != FSB_FLAT_MODE && mode != FSB_ENCARTA_MODE) {
      QScrollBar::paintEvent(event);
      return;
    }
    QPainter p(this);
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const TColor back = vertical ? look.VertColor : look.HorzColor;
    p.fillRect(rect(), ToQColor(back == clNone ? clScrollBar : back));
    auto part = [&](QStyle::SubControl sc) { return style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, this); };
    // The option's active part is the one under the mouse; a disabled bar has no hot part.
    auto hot = [&](QStyle::SubControl sc) {
      return (opt.state & QStyle::State_MouseOver) && (opt.activeSubControls & sc) && isEnabled();
    };
    // Flat: every part framed by a thin shadow line, no raised edges.
    // Encarta: the parts lie flush with the track and show their frame
    // only under the mouse.
    auto box = [&](const QRect& r, bool framed) {
      p.fillRect(r, ToQColor(clBtnFace));
      if (!framed) return;
      p.setPen(ToQColor(clBtnShadow));
      p.setBrush(Qt::NoBrush);
      // A one-pixel pen draws one pixel beyond the rectangle's width and height, so it is shrunk
      // to keep the frame inside the part.
      p.drawRect(r.adjusted(0, 0, -1, -1));
    };
    auto arrow = [&](const QRect& r, bool towardsEnd) {
      // A quarter of the shorter side, at least 2: a 17 by 17 button gives 4. On a vertical bar
      // the down arrow then has its base from x-4 to x+4 at y-2 and its tip at y+3, measured from
      // the centre.
      const int s = std::max(2, std::min(r.width(), r.height()) / 4);
      const QPoint c = r.center();
      QPolygon tri;
      if (vertical)
        tri << QPoint(c.x() - s, c.y() + (towardsEnd ? -s / 2 : s / 2))
            << QPoint(c.x() + s, c.y() + (towardsEnd ? -s / 2 : s / 2))
            << QPoint(c.x(), c.y() + (towardsEnd ? s / 2 + 1 : -s / 2 - 1));
      else
        tri << QPoint(c.x() + (towardsEnd ? -s / 2 : s / 2), c.y() - s)
            << QPoint(c.x() + (towardsEnd ? -s / 2 : s / 2), c.y() + s)
            << QPoint(c.x() + (towardsEnd ? s / 2 + 1 : -s / 2 - 1), c.y());
      const QColor ink = ToQColor(isEnabled() ? clBtnText : clGrayText);
      p.setPen(ink);
      p.setBrush(ink);
      p.drawPolygon(tri);
    };
    const QRect sub = part(QStyle::SC_ScrollBarSubLine), add = part(QStyle::SC_ScrollBarAddLine);
    const bool flat = mode == FSB_FLAT_MODE;
    // Each box fills its whole button, so it has to come before the arrow on it.
    box(sub, flat || hot(QStyle::SC_ScrollBarSubLine));
    arrow(sub, false);
    box(add, flat || hot(QStyle::SC_ScrollBarAddLine));
    arrow(add, true);
    // With an empty range there is nothing to drag, so only the track and the arrows show.
    if (isEnabled() && maximum() > minimum()) box(part(QStyle::SC_ScrollBarSlider), flat || hot(QStyle::SC_ScrollBarSlider));
  }
};

}  // namespace

bool InitializeFlatSB(HWND wnd) {
  if (FindControl(wnd) == nullptr) return false;
  FlatState& s = FlatWindows()[wnd];
  // Switching on a window that already has flat bars starts it afresh: styles, colours and kept
  // scroll numbers go back to their defaults. The style is then regular, so the bars change their
  // look only once FlatSB_SetScrollProp sets another.
  s = FlatState{};
  s.look.Active = true;
  s.look.VertWidth = GetSystemMetrics(SM_CXVSCROLL);
  s.look.HorzHeight = GetSystemMetrics(SM_CYHSCROLL);
  Notify(wnd);
  return true;
}

Integer UninitializeFlatSB(HWND wnd) {
  // A second call finds nothing to erase, answers 1 and sends no message.
  if (FlatWindows().erase(wnd) == 0) return 1;
  Notify(wnd);
  return 0;
}

bool FlatSB_SetScrollProp(HWND wnd, Cardinal index, intptr_t value, bool redraw) {
  FlatState* s = FlatOf(wnd);
  if (s == nullptr) return false;
  TFlatScrollBarLook& l = s->look;
  const auto v = static_cast<Integer>(value);
  switch (index) {
    case WSB_PROP_VSTYLE: l.VertStyle = v; break;
    case WSB_PROP_HSTYLE: l.HorzStyle = v; break;
    case WSB_PROP_VBKGCOLOR: l.VertColor = static_cast<TColor>(value); break;
    case WSB_PROP_HBKGCOLOR: l.HorzColor = static_cast<TColor>(value); break;
    // A negative size is kept as 0.
    case WSB_PROP_CXVSCROLL: l.VertWidth = std::max<Integer>(v, 0); break;
    case WSB_PROP_CYHSCROLL: l.HorzHeight = std::max<Integer>(v, 0); break;
    // The arrow lengths, thumb sizes, window style and palette are taken
    // and kept by the desktop; the bars here size their parts themselves.
    case WSB_PROP_CYVSCROLL:
    case WSB_PROP_CXHSCROLL:
    case WSB_PROP_CXHTHUMB:
    case WSB_PROP_CYVTHUMB:
    case WSB_PROP_WINSTYLE:
    // Answered as a success without storing the value or sending the message; FlatSB_GetScrollProp
    // answers false for these.
    case WSB_PROP_PALETTE: return true;
    default: return false;
  }
  if (redraw) Notify(wnd);
  return true;
}

// On false, the caller's value is left as it was.
bool FlatSB_GetScrollProp(HWND wnd, Cardinal index, intptr_t* value) {
  const FlatState* s = FlatOf(wnd);
  if (s == nullptr || value == nullptr) return false;
  const TFlatScrollBarLook& l = s->look;
  switch (index) {
    case WSB_PROP_VSTYLE: *value = l.VertStyle; return true;
    case WSB_PROP_HSTYLE: *value = l.HorzStyle; return true;
    case WSB_PROP_VBKGCOLOR: *value = static_cast<intptr_t>(l.VertColor); return true;
    case WSB_PROP_HBKGCOLOR: *value = static_cast<intptr_t>(l.HorzColor); return true;
    case WSB_PROP_CXVSCROLL: *value = l.VertWidth; return true;
    case WSB_PROP_CYHSCROLL: *value = l.HorzHeight; return true;
    default: return false;
  }
}

Integer FlatSB_SetScrollInfo(HWND wnd, Integer bar, const SCROLLINFO* info, bool redraw) {
  FlatState* s = FlatOf(wnd);
  if (s == nullptr || info == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  // Only the fields named by the mask are replaced, so a caller may send the range once and later
  // just the position.
  SCROLLINFO& kept = s->info[bar == SB_VERT ? 1 : 0];
  if (info->fMask & SIF_RANGE) {
    kept.nMin = info->nMin;
    // The range never runs backwards: a minimum of 10 with a maximum of 5 is kept as 10 to 10.
    kept.nMax = std::max(info->nMin, info->nMax);
  }
  if (info->fMask & SIF_PAGE) kept.nPage = info->nPage;
  if (info->fMask & SIF_POS) kept.nPos = info->nPos;
  if (info->fMask & SIF_TRACKPOS) kept.nTrackPos = info->nTrackPos;
  if (redraw) Notify(wnd);
  // The kept position, also when this call did not set one.
  return kept.nPos;
}

bool FlatSB_GetScrollInfo(HWND wnd, Integer bar, SCROLLINFO* info) {
  const FlatState* s = FlatOf(wnd);
  if (s == nullptr || info == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return false;
  const SCROLLINFO& kept = s->info[bar == SB_VERT ? 1 : 0];
  // The caller fills in fMask before the call; fields it does not name keep what they held.
  if (info->fMask & SIF_RANGE) {
    info->nMin = kept.nMin;
    info->nMax = kept.nMax;
  }
  if (info->fMask & SIF_PAGE) info->nPage = kept.nPage;
  if (info->fMask & SIF_POS) info->nPos = kept.nPos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = kept.nTrackPos;
  return true;
}

// Only records the flags and tells the window, which has to read them from its look and show or
// hide the bar.
bool FlatSB_ShowScrollBar(HWND wnd, Integer bar, bool show) {
  FlatState* s = FlatOf(wnd);
  if (s == nullptr) return false;
  if (bar == SB_VERT || bar == SB_BOTH) s->look.VertShown = show;
  if (bar == SB_HORZ || bar == SB_BOTH) s->look.HorzShown = show;
  Notify(wnd);
  return true;
}

TFlatScrollBarLook FlatScrollBarLook(HWND wnd) {
  const FlatState* s = FlatOf(wnd);
  // A window without flat bars gets a default look, not active, so callers can paint from the
  // result without asking first.
  return s == nullptr ? TFlatScrollBarLook{} : s->look;
}

QScrollBar* NewFlatCapableScrollBar(bool vertical, QWidget* parent) {
  return new FlatScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent);
}

void SetFlatLook(QScrollBar* bar, const TFlatScrollBarLook& look) {
  auto* flat = dynamic_cast<FlatScrollBar*>(bar);
  // A null pointer or a scroll bar of another class is left alone.
  if (flat == nullptr) return;
  // The bar holds a copy, so a later change to the window's settings reaches it only through
  // another call.
  flat->look = look;
  flat->update();
}

}  // namespace vcl
