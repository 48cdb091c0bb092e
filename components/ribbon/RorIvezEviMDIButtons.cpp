// The menu bar's MDI buttons: while the form's active MDI child is
// maximised, its minimise, restore and close buttons sit at the bar's end,
// drawn in the styler's button colours, and act on the child.
#include <algorithm>
#include <map>

#include "ribbon/RorIvezEviDockPanel.h"
#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviRecords.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"

namespace ribbon {

namespace {

// One toolbar watches a form at a time.
std::map<vcl::TCustomForm*, TLumCustomToolBar*>& MDIWatchedForms() {
  // Allocated once and not freed, so the map still exists for toolbars that are torn down during
  // program exit.
  static auto* forms = new std::map<vcl::TCustomForm*, TLumCustomToolBar*>;
  return *forms;
}

constexpr int kMDIButtonSize = 18;

void MDIPixelRun(vcl::TCanvas* C, int X, int Y, int Width, vcl::TColor Color) {
  for (int i = 0; i < Width; ++i) C->SetPixels(X + i, Y, Color);
}

// R and B are exclusive, as in a TRect: with L = 0 and R = 6 the right edge lands on column 5.
void MDIOutline(vcl::TCanvas* C, int L, int T, int R, int B, vcl::TColor Color) {
  // A window: its frame and a title bar two pixels high.
  MDIPixelRun(C, L, T, R - L, Color);
  MDIPixelRun(C, L, T + 1, R - L, Color);
  MDIPixelRun(C, L, B - 1, R - L, Color);
  for (int y = T; y < B; ++y) {
    C->SetPixels(L, y, Color);
    C->SetPixels(R - 1, y, Color);
  }
}

}  // namespace

// Looks for the form through the current dock panel first, then the home dock panel, and from the
// bar itself only when it has neither.
vcl::TCustomForm* TLumCustomToolBar::MDIHostForm() const {
  const vcl::TControl* from = dockPanel_ ? static_cast<const vcl::TControl*>(dockPanel_)
                              : homeDockPanel_ ? static_cast<const vcl::TControl*>(homeDockPanel_)
                                               : this;
  return vcl::GetParentForm(const_cast<vcl::TControl*>(from));
}

// Turning the buttons on can be refused without notice. A refusal leaves autoMDIButtons_ false and
// is not remembered, so the caller has to set the property again once the conditions hold.
void TLumCustomToolBar::SetAutoMDIButtons(bool Value) {
  if (Value == autoMDIButtons_) return;
  if (Value && ParentIsRibbon()) return;
  if (!Value) {
    autoMDIButtons_ = false;
    ReleaseMDIForm();
    Invalidate();
    return;
  }
  const bool designing = ComponentState().Contains(vcl::csDesigning) || Loading();
  vcl::TCustomForm* form = MDIHostForm();
  if (!fullSize_ || !menu_ || designing || !form || !form->HandleAllocated()) return;
  auto& watched = MDIWatchedForms();
  // The first toolbar to register keeps the form. Another one is refused until that entry is
  // erased by ReleaseMDIForm or MDIFormGone.
  if (watched.count(form)) return;
  watched[form] = this;
  mdiForm_ = form;
  form->FreeNotification(this);
  // The hook captures this, so it must not outlive the toolbar; mdiHook_ is kept so that
  // ReleaseMDIForm can remove it.
  mdiHook_ = form->AddWindowHook([this](vcl::TMessage& Message, const vcl::TControl::TWndMethod& Next) {
    // The class library reports the form's moves and sizes as WM_SIZE
    // too; either way the buttons follow the child's state.
    if (Message.Msg == vcl::WM_WINDOWPOSCHANGED || Message.Msg == vcl::WM_SIZE) Invalidate();
    Next(Message);
  });
  autoMDIButtons_ = true;
  Invalidate();
}

// Counterpart of ReleaseMDIForm for a form that is itself going away: it only drops the toolbar's
// own state and makes no call on the form. Notices about other components are ignored.
void TLumCustomToolBar::MDIFormGone(vcl::TComponent* AComponent) {
  if (!mdiForm_ || AComponent != mdiForm_) return;
  // The form takes its hooks with it.
  MDIWatchedForms().erase(mdiForm_);
  mdiForm_ = nullptr;
  mdiHook_ = 0;
  autoMDIButtons_ = false;
  mdiHot_ = mdiDown_ = -1;
}

// Does nothing when no form is watched, so it may be called repeatedly. It leaves autoMDIButtons_
// alone; the setter clears that itself.
void TLumCustomToolBar::ReleaseMDIForm() {
  vcl::TCustomForm* form = mdiForm_;
  if (!form) return;
  mdiForm_ = nullptr;
  MDIWatchedForms().erase(form);
  form->RemoveWindowHook(mdiHook_);
  mdiHook_ = 0;
  form->RemoveFreeNotification(this);
  // A null region gives the window back its full shape. The handle is checked first so that none
  // is created just for this.
  if (form->HandleAllocated()) vcl::SetWindowRgn(form->Handle(), nullptr, true);
  mdiHot_ = mdiDown_ = -1;
}

// Worked out afresh on each call rather than cached, so painting, hit testing and clicks follow
// the child's present state. A null result means that no buttons are shown.
vcl::TCustomForm* TLumCustomToolBar::MaximizedMDIChild() const {
  if (!autoMDIButtons_ || state_ == tsFloating) return nullptr;
  auto* host = dynamic_cast<IMDIChildForm*>(MDIHostForm());
  vcl::TCustomForm* child = host ? host->ActiveMDIChild() : nullptr;
  if (!child || child->WindowState() != vcl::wsMaximized) return nullptr;
  if (!child->BorderIcons().Contains(vcl::biSystemMenu)) return nullptr;
  return child;
}

bool TLumCustomToolBar::MDIButtonsShowing() const { return MaximizedMDIChild() != nullptr; }
bool TLumCustomToolBar::MDIButtonHot(int Which) const { return mdiHot_ == Which; }
bool TLumCustomToolBar::MDIButtonPressed(int Which) const { return mdiDown_ == Which; }

// Button 0 (close) sits at the end, 1 (restore) and 2 (minimise) step back from it by 19 pixels,
// which leaves a one-pixel gap. On a horizontal bar 200 wide and 26 high with no handle, top is 4
// and the buttons span 179 to 197, 160 to 178 and 141 to 159. An index out of range, or no
// maximised child, gives an empty rectangle.
vcl::TRect TLumCustomToolBar::MDIButtonRect(int Which) const {
  if (Which < 0 || Which > 2 || !MDIButtonsShowing()) return {};
  const int handle = showOptionIndicator_ && !fullSize_ ? HandleWidth() : 0;
  const int s = kMDIButtonSize;
  vcl::TRect r;
  if (Horizontal()) {
    // The minimum of 2 takes effect on bars less than 22 pixels high, where centring would put the
    // button closer to the edge or above it.
    const int top = std::max(2, (Height() - s) / 2);
    r = vcl::Bounds(Width() - 21 - handle, top, s, s);
    for (int i = 0; i < Which; ++i) r = vcl::TRect{r.Left - 19, top, r.Left - 1, top + s};
  } else {
    const int left = std::max(2, (Width() - s) / 2);
    r = vcl::Bounds(left, Height() - 21 - handle, s, s);
    for (int i = 0; i < Which; ++i) r = vcl::TRect{left, r.Top - 19, left + s, r.Top - 1};
  }
  return r;
}

void TLumCustomToolBar::PaintMDIButtons(vcl::TCanvas* C) {
  vcl::TCustomForm* child = MaximizedMDIChild();
  if (!child) return;
  TButtonAppearance* a = CurrentStyler()->ButtonAppearance();
  for (int which = 0; which < 3; ++which) {
    const vcl::TRect r = MDIButtonRect(which);
    // Pressed wins over hot when both apply to the same button.
    const bool down = mdiDown_ == which, hot = mdiHot_ == which;
    if (down || hot) {
      const vcl::TColor from = down ? a->ColorDown() : a->ColorHot();
      const vcl::TColor to = down ? a->ColorDownTo() : a->ColorHotTo();
      const bool horizontal = (down ? a->GradientDirectionDown() : a->GradientDirectionHot()) == gdHorizontal;
      const vcl::TColor border = down ? a->BorderDownColor() : a->BorderHotColor();
      // A gradient needs both colours. With only the first the face is filled solid, and without
      // the first it is not filled at all.
      if (from != vcl::clNone && to != vcl::clNone) {
        DrawStepGradient(C, from, to, 40, r, horizontal);
      } else if (from != vcl::clNone) {
        C->Brush()->SetStyle(vcl::bsSolid);
        C->Brush()->SetColor(from);
        C->FillRect(r);
      }
      if (border != vcl::clNone) {
        C->Brush()->SetStyle(vcl::bsClear);
        C->Pen()->SetColor(border);
        C->Rectangle(r);
      }
    }
    const vcl::TBorderIcons icons = child->BorderIcons();
    // Centres an 8 by 8 glyph: in an 18 pixel button it starts 5 pixels in from the left and top.
    const int l = r.Left + (r.Width() - 8) / 2, t = r.Top + (r.Height() - 8) / 2;
    switch (which) {
      case 0:
        // Two diagonals, two pixels wide.
        for (int i = 0; i < 7; ++i) {
          // The strokes start at columns l and l + 6 and cross at i = 3; being two pixels wide,
          // they cover 8 columns over 7 rows.
          MDIPixelRun(C, l + i, t + i, 2, vcl::clBlack);
          MDIPixelRun(C, l + 6 - i, t + i, 2, vcl::clBlack);
        }
        break;
      case 1: {
        // Grey marks a button that MDIMouseUp will not act on, so both places must test the same
        // border icon.
        const vcl::TColor colour = icons.Contains(vcl::biMaximize) ? vcl::clBlack : vcl::TColor(0x808080);
        MDIOutline(C, l + 2, t, l + 8, t + 5, colour);
        MDIOutline(C, l, t + 3, l + 6, t + 8, colour);
        break;
      }
      default: {
        const vcl::TColor colour = icons.Contains(vcl::biMinimize) ? vcl::clBlack : vcl::TColor(0x808080);
        if (Horizontal()) {
          MDIPixelRun(C, l, t + 6, 8, colour);
          MDIPixelRun(C, l, t + 7, 8, colour);
        } else {
          for (int y = t; y < t + 8; ++y) MDIPixelRun(C, l, y, 2, colour);
        }
        break;
      }
    }
  }
}

// Returns true when the press landed on a button. The action waits for MDIMouseUp, which reads
// mdiDown_.
bool TLumCustomToolBar::MDIMouseDown(int X, int Y) {
  if (!MDIButtonsShowing()) return false;
  for (int which = 0; which < 3; ++which)
    if (MDIButtonRect(which).Contains({X, Y})) {
      mdiDown_ = which;
      Invalidate();
      return true;
    }
  return false;
}

void TLumCustomToolBar::MDIMouseMove(int X, int Y) {
  if (!MDIButtonsShowing()) return;
  int hot = -1;
  for (int which = 0; which < 3 && hot < 0; ++which)
    if (MDIButtonRect(which).Contains({X, Y})) hot = which;
  // Repaints only when the hot button changes, not on every mouse move.
  if (hot == mdiHot_) return;
  mdiHot_ = hot;
  Invalidate();
}

// Returns true whenever a press was pending, even if the child is no longer maximised and nothing
// is done.
bool TLumCustomToolBar::MDIMouseUp(int X, int Y) {
  const int down = mdiDown_;
  if (down < 0) return false;
  // Cleared before the child is touched, so no path out of here leaves a button drawn as pressed.
  mdiDown_ = -1;
  Invalidate();
  // Asked for again because the child may have changed since the press.
  vcl::TCustomForm* child = MaximizedMDIChild();
  if (!child) return true;
  const vcl::TBorderIcons icons = child->BorderIcons();
  if (down == 0) {
    if (MDIButtonRect(0).Contains({X, Y})) child->Close();
  } else if (down == 1) {
    if (icons.Contains(vcl::biMaximize)) child->SetWindowState(vcl::wsNormal);
  } else if (icons.Contains(vcl::biMinimize)) {
    child->SetWindowState(vcl::wsMinimized);
  }
  Invalidate();
  return true;
}

// Also drops a pending press, so a later MDIMouseUp finds nothing to act on and returns false.
void TLumCustomToolBar::MDIMouseLeave() {
  if (mdiHot_ < 0 && mdiDown_ < 0) return;
  mdiHot_ = mdiDown_ = -1;
  Invalidate();
}

}  // namespace ribbon
