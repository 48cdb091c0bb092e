// Floating toolbars: the window that frames one and reshapes it in row
// steps, tearing a toolbar off its dock panel and docking it again by
// dragging, the floating rows, closing, and the floating state kept in the
// store its persistence record names.
#include "ribbon/RorIvezEviFloating.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "ribbon/RorIvezEviDockPanel.h"
#include "ribbon/RorIvezEviPopups.h"
#include "rtl/Exceptions.h"
#include "rtl/IniFiles.h"
#include "rtl/Registry.h"
#include "rtl/Strings.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"

namespace ribbon {

namespace {

// The identifier of the timer on the toolbar's own handle, not its interval: MakeFloating starts
// it at 40 ms, and FloatingWindowGone and ReleaseFloatingWindow stop it by the same number.
constexpr uintptr_t kFloatingWatchTimer = 500;
// Width in client pixels of the band along each window edge that starts a resize. Both ends count,
// so X from 0 to 5 is the left band.
constexpr int kGripBand = 5;

bool FloatingDesigning(const vcl::TComponent* c) { return c->ComponentState().Contains(vcl::csDesigning); }

}  // namespace

// ---------------------------------------------------------------- window

TFloatingWindow::TFloatingWindow(vcl::TComponent* AOwner) : vcl::TCustomForm(AOwner, 0) {
  // No system frame: PaintWindow draws the border and the mouse handlers do the resizing.
  SetBorderStyle(vcl::bsNone);
  SetBorderIcons(vcl::TBorderIcons{});
  SetCtl3D(false);
  SetPosition(vcl::poDesigned);
  // Windows keeps an owned window above its owner. An owner that is no windowed control, such as
  // the application object, leaves the owner window unset.
  if (auto* owner = dynamic_cast<vcl::TWinControl*>(AOwner))
    if (vcl::TCustomForm* form = vcl::GetParentForm(owner)) SetOwnerWindow(form->Handle());
}

void TFloatingWindow::CreateParams(TCreateParams& Params) {
  vcl::TCustomForm::CreateParams(Params);
  // The tool window style also keeps the window off the taskbar.
  Params.ExStyle |= vcl::WS_EX_TOPMOST | vcl::WS_EX_TOOLWINDOW;
}

// Runs when the window goes before its toolbar. toolBar_ is cleared before the call, so code
// reached from there finds no toolbar in a dying window. FloatingWindowGone may still read the
// window's position to save it, which is why the call belongs here. After ReleaseFloatingWindow
// the pointer is already null and nothing is called.
TFloatingWindow::~TFloatingWindow() {
  if (toolBar_) {
    TLumCustomToolBar* t = toolBar_;
    toolBar_ = nullptr;
    t->FloatingWindowGone();
  }
}

void TFloatingWindow::Loaded() {
  vcl::TCustomForm::Loaded();
  // The cursor MouseMove returns to once the pointer leaves the edge bands.
  defaultCursor_ = Cursor();
}

TCustomRorIvezEviStyler* TFloatingWindow::ParentStylerFor(const TLumCustomToolBar* ToolBar) const {
  TLumDockPanel* home = ToolBar ? ToolBar->HomeDockPanel() : nullptr;
  // Null for no toolbar, for one without a home panel, and for a home panel already being
  // destroyed, which must not be asked for its styler.
  return home && !home->Destroying() ? home->CurrentStyler() : nullptr;
}

void TFloatingWindow::SetLumCustomToolBar(TLumCustomToolBar* Value) {
  toolBar_ = Value;
  FitToToolBar();
}

void TFloatingWindow::SetBorderWidth(int Value) {
  if (Value == borderWidth_) return;
  borderWidth_ = Value;
  // Before a toolbar has entered this changes nothing, so MakeFloating can set the width first and
  // get a single fit later.
  FitToToolBar();
}

void TFloatingWindow::FitToToolBar() {
  if (!toolBar_) return;
  const int b = borderWidth_;
  // With a border of 2, a toolbar of 200 x 26 gives a window of 206 x 32 and sits at (3, 3).
  SetBounds(Left(), Top(), toolBar_->Width() + 2 * b + 2, toolBar_->Height() + 2 * b + 2);
  if (toolBar_->Left() != b + 1 || toolBar_->Top() != b + 1)
    toolBar_->SetBounds(b + 1, b + 1, toolBar_->Width(), toolBar_->Height());
  Invalidate();
}

void TFloatingWindow::PaintWindow() {
  vcl::TCustomForm::PaintWindow();
  // clNone means no frame at all.
  if (borderColor_ == vcl::clNone) return;
  vcl::TControlCanvas canvas(this);
  const int w = Width(), h = Height(), b = borderWidth_;
  canvas.Pen()->SetColor(borderColor_);
  canvas.Pen()->SetWidth(b);
  // A clear brush leaves the inside of the rectangle as the form painted it.
  canvas.Brush()->SetStyle(vcl::bsClear);
  canvas.Rectangle(1, 1, w, h);
  // The wide pen rounds the frame's inner corners: squared again.
  canvas.SetPixels(b, b, borderColor_);
  // In a window 206 wide with a border of 2 this is x = 203, the pixel just past the toolbar,
  // which fills 3 to 202.
  canvas.SetPixels(w - b - 1, b, borderColor_);
  canvas.SetPixels(b, h - b - 1, borderColor_);
  canvas.SetPixels(w - b - 1, h - b - 1, borderColor_);
}

// Picks the dragged edge, testing right, bottom, left, then top, so the lower left corner counts
// as bottom and the upper left as left. refX_ or refY_ takes the position of the edge itself, not
// of the press, and MouseMove measures the drag from there.
void TFloatingWindow::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
  vcl::TCustomForm::MouseDown(Button, Shift, X, Y);
  if (Button != vcl::mbLeft) return;
  const int w = Width(), h = Height();
  if (X >= w - kGripBand && X <= w) {
    edge_ = TEdge::eRight;
    refX_ = w;
    refY_ = Y;
  } else if (Y >= h - kGripBand && Y <= h) {
    edge_ = TEdge::eBottom;
    refY_ = h;
    refX_ = X;
  } else if (X >= 0 && X <= kGripBand) {
    edge_ = TEdge::eLeft;
    refX_ = 0;
    refY_ = Y;
  } else if (Y >= 0 && Y <= kGripBand) {
    edge_ = TEdge::eTop;
    refX_ = X;
    refY_ = 0;
  } else {
    return;
  }
  resizing_ = true;
  // 0 is at rest, 1 means the last step went outward, 2 that it went inward. MouseMove picks its
  // thresholds and the step back from this.
  phase_ = 0;
}

bool TFloatingWindow::StepTo(int Rows) {
  if (!toolBar_) return false;
  const int before = toolBar_->FloatingRows();
  // Read before SetFloatingRows, which already refits the window when the count changes.
  const int oldW = Width(), oldH = Height();
  toolBar_->SetFloatingRows(Rows);
  FitToToolBar();
  // The edge opposite the dragged one stays where it was.
  if (edge_ == TEdge::eLeft) SetBounds(Left() + oldW - Width(), Top(), Width(), Height());
  if (edge_ == TEdge::eTop) SetBounds(Left(), Top() + oldH - Height(), Width(), Height());
  // Mouse positions are client coordinates, so a moved right or bottom edge gets a new reference
  // point. The left and top edges stay at client 0 and need none.
  if (edge_ == TEdge::eRight) refX_ = Width();
  if (edge_ == TEdge::eBottom) refY_ = Height();
  // False when the toolbar refused Rows as out of range or already had that many.
  return toolBar_->FloatingRows() != before;
}

void TFloatingWindow::MouseMove(vcl::TShiftState Shift, int X, int Y) {
  vcl::TCustomForm::MouseMove(Shift, X, Y);
  const int w = Width(), h = Height();
  vcl::TCursor want = defaultCursor_;
  if ((X >= 0 && X <= kGripBand) || (X >= w - kGripBand && X <= w))
    want = vcl::crSizeWE;
  else if ((Y >= 0 && Y <= kGripBand) || (Y >= h - kGripBand && Y <= h))
    want = vcl::crSizeNS;
  if (Cursor() != want) SetCursor(want);
  // Up to here only the cursor was chosen; the rest needs a resize in progress with the left
  // button still held.
  if (!resizing_ || !Shift.Contains(vcl::ssLeft) || !toolBar_) return;
  const int rows = toolBar_->FloatingRows();
  const bool horizontalEdge = edge_ == TEdge::eLeft || edge_ == TEdge::eRight;
  const int d = horizontalEdge ? X - refX_ : Y - refY_;
  // Outward for the right and bottom edges is positive, for the left and
  // top edges negative; one step needs 6 pixels from rest, 3 once moving
  // that way.
  const bool positiveOut = edge_ == TEdge::eRight || edge_ == TEdge::eBottom;
  // Turned round for the left and top edges, so that a positive value means outward on all four.
  const int out = positiveOut ? d : -d;
  const bool stepOut = phase_ == 1 ? out >= 3 : out > 5;
  const bool stepIn = phase_ == 2 ? -out >= 3 : -out > 5;
  // Outward on a side edge means fewer rows (wider), on a top or bottom
  // edge more rows (taller).
  auto rowsFor = [&](bool outward) { return horizontalEdge == outward ? rows - 1 : rows + 1; };
  if (stepOut || stepIn) {
    // From 3 rows, pulling the right edge out asks for 2 and pulling the bottom edge out asks for
    // 4. Going below 1 or above the maximum is refused by SetFloatingRows.
    const bool changed = StepTo(rowsFor(stepOut));
    // The direction is recorded even when the row count was at its limit and did not change.
    phase_ = stepOut ? 1 : 2;
    if (changed) Invalidate();
    return;
  }
  // Back past the size of the previous arrangement: a step back.
  const int b = borderWidth_;
  int bw = 0, bh = 0;
  int back = 0;
  // The arrangement the last step came from: after an outward step the one further in, after an
  // inward step the one further out.
  if (phase_ == 1) back = rowsFor(false);
  if (phase_ == 2) back = rowsFor(true);
  // Nothing to go back to at rest, or when that row count is not possible. Otherwise bw and bh now
  // hold the toolbar size it would have.
  if (back == 0 || !toolBar_->GetFloatingSizeFor(back, bw, bh)) return;
  bool take = false;
  switch (edge_) {
    case TEdge::eLeft:
      // With a window 206 wide, a border of 2 and an earlier toolbar width of 150, the left edge
      // steps back once X reaches 206 - 4 - 150 = 52.
      take = phase_ == 1 ? X >= w - 2 * b - bw : X <= w - 2 * b - bw;
      break;
    case TEdge::eTop:
      take = phase_ == 1 ? Y >= h - 2 * b - bh - 2 : Y <= h - 2 * b - bh;
      break;
    case TEdge::eRight:
      // For the same sizes the right edge steps back at X = 154 or less. After an inward step the
      // comparison is reversed.
      take = phase_ == 1 ? X <= 2 * b + bw : X >= 2 * b + bw;
      break;
    case TEdge::eBottom:
      take = phase_ == 1 ? Y <= 2 * b + bh + 2 : Y >= 2 * b + bh;
      break;
    case TEdge::eNone:
      break;
  }
  if (!take) return;
  const bool changed = StepTo(back);
  if (changed || horizontalEdge) Invalidate();
}

void TFloatingWindow::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
  vcl::TCustomForm::MouseUp(Button, Shift, X, Y);
  // The release of any button ends the resize.
  if (!resizing_) return;
  resizing_ = false;
  phase_ = 0;
  refX_ = refY_ = 0;
  edge_ = TEdge::eNone;
}

// ------------------------------------------------------ floating toolbar

void TLumCustomToolBar::MakeFloating(int X, int Y, bool UsePoint) {
  // Toolbars in a ribbon or a compact window stay where they are, and one that already floats is
  // left alone. Otherwise the toolbar gets a new window dressed by its current styler, moves into
  // it, and the window is placed and shown.
  if (ParentIsRibbon() || dynamic_cast<TCompactWindow*>(Parent()) || floatingWindow_ || state_ == tsFloating) return;
  vcl::TComponent* owner = Owner() ? Owner() : vcl::Application;
  auto* w = new TFloatingWindow(owner);
  TCustomRorIvezEviStyler* s = CurrentStyler();
  w->SetBorderWidth(s->FloatingWindowBorderWidth());
  w->SetBorderColor(s->FloatingWindowBorderColor());
  // The window takes the end colour of the styler's gradient, or its start colour when no end
  // colour is set.
  w->SetColor(s->Color()->ColorTo() == vcl::clNone ? s->Color()->Color() : s->Color()->ColorTo());
  const vcl::TPoint at = UsePoint ? vcl::TPoint{X, Y} : vcl::GetCursorPos();
  // GetFloatingSizeFor multiplies this height by the number of rows, so it is set before the
  // toolbar enters the window.
  rowHeight_ = CalcRowHeight(true);
  // Controls overflow took off come back: a floating toolbar shows all.
  hidden_.clear();
  // Set before SetParent, so that whatever the change of parent runs already finds the window.
  floatingWindow_ = w;
  SetParent(w);
  w->SetLumCustomToolBar(this);
  // Placed only after the toolbar has entered, because that fitted the window's width and height.
  w->SetBounds(at.X, at.Y, w->Width(), w->Height());
  // The form whose visibility the window follows: that of the home panel, else the form owning the
  // toolbar. Without one, FloatingWatch does nothing.
  homeForm_ = homeDockPanel_ ? vcl::GetParentForm(homeDockPanel_) : dynamic_cast<vcl::TCustomForm*>(Owner());
  if (homeForm_ && !homeForm_->Visible()) {
    // The window stays hidden for now; this flag lets FloatingWatch show it once the form appears.
    hideWithForm_ = true;
  } else {
    hideWithForm_ = false;
    if (Visible()) w->Show();
  }
  vcl::SetTimer(Handle(), kFloatingWatchTimer, 40);
}

// Compares the visibility of the home form and the window, and hides or shows the window to match.
// Only a window hidden on account of its form comes back: one hidden by CloseFloating has
// hideWithForm_ false and stays hidden.
void TLumCustomToolBar::FloatingWatch() {
  if (!homeForm_ || !floatingWindow_) return;
  if (!homeForm_->Visible() && floatingWindow_->Visible()) {
    floatingWindow_->Hide();
    hideWithForm_ = true;
  } else if (homeForm_->Visible() && !floatingWindow_->Visible() && hideWithForm_) {
    hideWithForm_ = false;
    floatingWindow_->Show();
  }
}

void TLumCustomToolBar::FloatingWindowGone() {
  // Freed with its owner before the toolbar: the state is kept while the
  // window still stands.
  if (Destroying() && !floatingSaved_ && persistence_ && persistence_->Enabled() && !FloatingDesigning(this)) {
    // Set before the attempt, so the state is saved once at most, even if saving fails.
    floatingSaved_ = true;
    try {
      SaveFloatingState();
    } catch (const rtl::Exception&) {
    }
  }
  // Handle() would create a window handle where none exists, so it is asked only when there is
  // one.
  if (HandleAllocated()) vcl::KillTimer(Handle(), kFloatingWatchTimer);
  // The window is dropped but not freed, since it is being destroyed already.
  floatingWindow_ = nullptr;
  homeForm_ = nullptr;
}

// Frees the window from the toolbar's side. Both pointers are cut first, so the window's
// destructor does not call back into FloatingWindowGone.
void TLumCustomToolBar::ReleaseFloatingWindow() {
  if (!floatingWindow_) return;
  TFloatingWindow* w = floatingWindow_;
  floatingWindow_ = nullptr;
  w->ForgetToolBar();
  if (HandleAllocated()) vcl::KillTimer(Handle(), kFloatingWatchTimer);
  // The toolbar is taken out before the window is freed, because a windowed control destroys the
  // children it still holds. The inherited SetParent is called directly, passing by the toolbar's
  // own.
  if (Parent() == w) vcl::TCustomControl::SetParent(nullptr);
  // A window already in its destructor must not be freed a second time.
  if (!w->Destroying()) vcl::Free(w);
}

void TLumCustomToolBar::CloseFloating() {
  if (state_ != tsFloating) return;
  // Docking home replaces closing: the toolbar stays visible and OnClose is not called. The window
  // is released only if the panel really took the toolbar; otherwise it goes on floating.
  if (autoDockOnClose_ && homeDockPanel_) {
    SetParent(homeDockPanel_);
    if (state_ == tsDocked) ReleaseFloatingWindow();
    return;
  }
  // Hidden, not freed, so the toolbar keeps its window and remains floating.
  if (floatingWindow_) floatingWindow_->Hide();
  SetVisible(false);
  if (OnClose) OnClose(this);
}

// The largest visible control measured along the toolbar, its width when horizontal and its height
// otherwise; 0 when no control is visible.
int TLumCustomToolBar::FloatingExtent() const {
  int e = 0;
  for (vcl::TControl* c : controls_)
    if (c->Visible()) e = std::max(e, Horizontal() ? c->Width() : c->Height());
  return e;
}

// Packs the visible controls into the narrowest possible width and counts the rows. Three controls
// of 30 with a small minLength_ give w = 32; each starts at 2 and fills its row to 32, so the
// answer is 3.
int TLumCustomToolBar::MaxFloatingRows() const {
  const int w = std::max(minLength_, FloatingExtent() + 2);
  int x = 2, rows = 1, count = 0;
  bool open = false;  // a closed row waits for its first control
  for (vcl::TControl* c : controls_) {
    if (!c->Visible()) continue;
    ++count;
    const int ext = Horizontal() ? c->Width() : c->Height();
    if (open) {
      ++rows;
      open = false;
    } else if (ext > w - x) {
      ++rows;
      x = 2;
    }
    x += ext;
    if (x >= w) {
      x = 2;
      // The next row is counted only when another control arrives, so a last row filled exactly
      // adds no empty one.
      open = true;
    }
  }
  // Never more rows than visible controls, yet an empty toolbar still has one.
  return rows > 1 ? std::min(rows, count) : rows;
}

bool TLumCustomToolBar::GetFloatingSizeFor(int Rows, int& W, int& H) const {
  // On refusal W and H are left as they were.
  if (Rows <= 0 || Rows > MaxFloatingRows()) return false;
  if (Rows == 1) {
    // One row is a plain sum with 2 pixels at each end: widths of 30, 40 and 50 give 124, or
    // minLength_ if that is larger.
    int right = 2;
    for (vcl::TControl* c : controls_)
      if (c->Visible()) right += c->Width();
    W = std::max(right + 2, minLength_);
    H = rowHeight_ + captionHeight_;
    return true;
  }
  // Starts at the narrowest width and widens by 10 until the controls wrap into no more than Rows
  // rows. Three controls of 30 for 2 rows, with a small minLength_, still need 3 rows at 34, 44
  // and 54, and fit into 2 at 64.
  int w = std::max(FloatingExtent() + 4, minLength_);
  int leastUnused = INT_MAX, rows = 1, lastUnused = 0;
  for (;;) {
    int x = 2;
    rows = 1;
    for (vcl::TControl* c : controls_) {
      if (!c->Visible()) continue;
      if (w - x - 2 < c->Width()) {
        leastUnused = std::min(leastUnused, w - x - 2);
        ++rows;
        x = 2;
      }
      x += c->Width();
    }
    lastUnused = w - x - 2;
    if (rows <= Rows) break;
    w += 10;
  }
  // Uses the rows really needed, which can be fewer than were asked for.
  H = rows * rowHeight_ + captionHeight_;
  if (rows >= 2) w -= std::min(leastUnused, lastUnused);
  W = w;
  return true;
}

void TLumCustomToolBar::GetFloatingSize(int& W, int& H) const {
  // The stored count can exceed what the visible controls allow now; one row is accepted in every
  // case, so W and H are always set.
  if (!GetFloatingSizeFor(std::max(1, floatingRows_), W, H)) GetFloatingSizeFor(1, W, H);
}

void TLumCustomToolBar::SetFloatingRows(int Value) {
  if (Value <= 0 || Value > MaxFloatingRows() || Value == floatingRows_) return;
  floatingRows_ = Value;
  // While loading the count is only stored.
  if (Loading()) return;
  // The controls are arranged first, as the window then takes its size from the toolbar's.
  PositionControls(true);
  if (floatingWindow_) floatingWindow_->FitToToolBar();
}

bool TLumCustomToolBar::CanDockTo(TLumDockPanel* Panel) const {
  if (!Panel || !dockableTo_.Contains(Panel->DockAlign())) return false;
  // A panel with a locked height takes the toolbar only if one of its rows has room. The lock does
  // not count while the panel is loading or being designed.
  if (Panel->LockHeight() && Panel->PanelLoaded() && !Panel->Designing()) return Panel->HasRowFor(this);
  return true;
}

// ---------------------------------------------------------------- drag

vcl::TRect TLumCustomToolBar::FloatingCloseRect() const {
  const vcl::TRect band = GetCaptionRect();
  // As wide as the caption is high: with the band ending at 200 and captionHeight_ 16 it runs from
  // 183 to 199.
  return vcl::TRect{band.Right - captionHeight_ - 1, band.Top + 1, band.Right - 1, band.Bottom - 1};
}

vcl::TRect TLumCustomToolBar::FloatingOptionRect() const {
  const vcl::TRect close = FloatingCloseRect();
  // Two pixels left of the close button, from 165 to 181 in the same example, or in its place when
  // there is none.
  return showClose_ ? vcl::TRect{close.Left - 2 - captionHeight_, close.Top, close.Left - 2, close.Bottom} : close;
}

// Lists the dock panels this toolbar may enter, with their screen zones. DragMove only tests
// against this list, so it is built when a drag starts and again after the toolbar is torn off.
void TLumCustomToolBar::CollectCandidates() {
  candidates_.clear();
  TLumDockPanel* home = homeDockPanel_;
  vcl::TWinControl* start = nullptr;
  if (home) {
    switch (dockMode_) {
      case dmAll:
        start = vcl::GetParentForm(home);
        break;
      case dmAllParentDockPanels:
        start = home->Parent() ? home->Parent() : vcl::GetParentForm(home);
        break;
      case dmParentDockPanelOnly:
        start = home;
        break;
    }
  } else {
    // Never docked: the dock panels of the form that owns the toolbar.
    start = dynamic_cast<vcl::TCustomForm*>(Owner());
  }
  auto consider = [this](TLumDockPanel* p) {
    // A panel inside this toolbar is left out, since the toolbar cannot become a child of its own
    // child.
    if (!p->Showing() || ContainsControl(p) || !CanDockTo(p)) return;
    for (const TDockCandidate& c : candidates_)
      if (c.Panel == p) return;
    const vcl::TPoint o = p->ClientToScreen({0, 0});
    // The zone reaches 15 pixels past the panel's inner side, so docking starts before the pointer
    // is on it. A top panel from 100 to 130 catches down to 145.
    vcl::TRect zone{o.X, o.Y, o.X + p->Width(), o.Y + p->Height()};
    switch (p->DockAlign()) {
      case daTop:
        zone.Bottom += 15;
        break;
      case daBottom:
        zone.Top -= 15;
        break;
      case daLeft:
        zone.Right += 15;
        break;
      case daRight:
        zone.Left -= 15;
        break;
    }
    candidates_.push_back({p, zone});
  };
  if (!start) return;
  if (auto* p = dynamic_cast<TLumDockPanel*>(start)) {
    consider(p);
    return;
  }
  if (dockMode_ == dmParentDockPanelOnly) return;
  // Walks the controls with a stack of its own. dmAll goes down into nested containers, other
  // modes look only at direct children, and the inside of a dock panel is not searched.
  std::vector<vcl::TWinControl*> stack{start};
  while (!stack.empty()) {
    vcl::TWinControl* w = stack.back();
    stack.pop_back();
    for (int i = 0; i < w->ControlCount(); ++i) {
      auto* cw = dynamic_cast<vcl::TWinControl*>(w->Controls(i));
      if (!cw || cw == this) continue;
      if (auto* p = dynamic_cast<TLumDockPanel*>(cw))
        consider(p);
      else if (dockMode_ == dmAll)
        stack.push_back(cw);
    }
  }
}

void TLumCustomToolBar::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
  vcl::TCustomControl::MouseDown(Button, Shift, X, Y);
  // A second button pressed during a drag changes nothing.
  if (dragging_) return;
  if (Button == vcl::mbLeft && MDIMouseDown(X, Y)) return;
  if (Button == vcl::mbLeft && RibbonOptionMouseDown(X, Y)) return;
  auto startDrag = [&] {
    // Kept in the toolbar's client coordinates, as DragMove works with the same.
    dragStart_ = {X, Y};
    dragging_ = true;
    SetMouseCapture(true);
    CollectCandidates();
  };
  // The press is offered to the MDI buttons, the option button and the controls before it can
  // start a drag.
  if (Button == vcl::mbLeft && HandleMouseDown(X, Y)) return;
  if (state_ == tsDocked && dockPanel_) {
    // Without a grip, or when locked, a docked toolbar cannot be dragged.
    if (CurrentStyler()->DragGripStyle() == dsNone || locked_) return;
    const vcl::TRect grip = Horizontal() ? vcl::TRect{0, 0, GripWidth(), Height()} : vcl::TRect{0, 0, Width(), GripWidth()};
    if (grip.Contains({X, Y})) startDrag();
    return;
  }
  if (state_ != tsFloating) return;
  const vcl::TRect band = GetCaptionRect();
  if (!band.Contains({X, Y})) return;
  if (showOptionIndicator_ && FloatingOptionRect().Contains({X, Y})) {
    if (!optionDown_) OptionButtonClick();
    return;
  }
  if (showClose_ && FloatingCloseRect().Contains({X, Y})) {
    // Only marked here; MouseUp does the closing.
    closeDown_ = true;
    Invalidate();
    return;
  }
  vcl::Screen->SetCursor(vcl::crSizeAll);
  startDrag();
}

void TLumCustomToolBar::MouseMove(vcl::TShiftState Shift, int X, int Y) {
  vcl::TCustomControl::MouseMove(Shift, X, Y);
  if (dragging_) {
    DragMove(X, Y);
    return;
  }
  MDIMouseMove(X, Y);
  if (state_ == tsFloating) {
    const bool closeHot = showClose_ && FloatingCloseRect().Contains({X, Y});
    const bool optionHot = showOptionIndicator_ && FloatingOptionRect().Contains({X, Y});
    if (closeHot != closeHot_ || optionHot != optionHot_) {
      closeHot_ = closeHot;
      optionHot_ = optionHot;
      Invalidate();
    }
    return;
  }
  HandleMouseMove(X, Y);
  RibbonOptionMouseMove(X, Y);
  // The grip cursor is left alone while the left button is down.
  if (Shift.Contains(vcl::ssLeft) || state_ != tsDocked || !dockPanel_) return;
  const vcl::TRect grip = Horizontal() ? vcl::TRect{0, 0, GripWidth(), Height()} : vcl::TRect{0, 0, Width(), GripWidth()};
  const bool overGrip = !locked_ && CurrentStyler()->DragGripStyle() != dsNone && grip.Contains({X, Y});
  if (overGrip && Cursor() != vcl::crSizeAll) {
    // The cursor is saved on entering the grip only, so crSizeAll never overwrites the saved one.
    // Leaving the control restores it in FloatingMessage.
    savedCursor_ = Cursor();
    SetCursor(vcl::crSizeAll);
  } else if (!overGrip && Cursor() == vcl::crSizeAll) {
    SetCursor(savedCursor_);
  }
}

void TLumCustomToolBar::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
  vcl::TCustomControl::MouseUp(Button, Shift, X, Y);
  if (dragging_) {
    // The left button's release ends the drag, and so does the release of
    // the last button held: the pointer is no longer the toolbar's, and
    // moves without a button would otherwise still carry it along.
    const bool held = Shift.Contains(vcl::ssLeft) || Shift.Contains(vcl::ssRight) || Shift.Contains(vcl::ssMiddle);
    if (Button == vcl::mbLeft || !held) EndDrag();
    return;
  }
  if (Button == vcl::mbLeft && MDIMouseUp(X, Y)) return;
  if (optionDown_) {
    optionDown_ = false;
    StartOptionFade(true, -20);
    Invalidate();
  }
  if (closeDown_) {
    // Cleared and repainted before CloseFloating, which may dock the toolbar or hide it.
    closeDown_ = closeHot_ = false;
    Invalidate();
    CloseFloating();
  }
}

// Answers true only when it has filled in the hint for the close button.
bool TLumCustomToolBar::FloatingMessage(vcl::TMessage& Message) {
  if (Message.Msg == vcl::CM_MOUSELEAVE) {
    MDIMouseLeave();
    if (closeHot_) {
      closeHot_ = false;
      Invalidate();
    }
    // The ribbon option button fades out; a floating toolbar's goes at once.
    if (optionHot_ && !RibbonOptionRect().IsEmpty())
      StartOptionFade(false, -20);
    else if (optionHot_) {
      optionHot_ = false;
      Invalidate();
    }
    if (!dragging_ && Cursor() == vcl::crSizeAll) SetCursor(savedCursor_);
    return false;
  }
  if (Message.Msg != vcl::CM_HINTSHOW || state_ != tsFloating || !ShowHint()) return false;
  auto* info = reinterpret_cast<vcl::THintInfo*>(Message.LParam);
  if (!info) return false;
  const vcl::TPoint p = ScreenToClient(info->CursorPos);
  if (showClose_ && !hintCloseButton_.empty() && FloatingCloseRect().Contains(p)) {
    info->HintStr = hintCloseButton_;
    // Limits the hint to the button, so moving off it ends the hint.
    info->CursorRect = FloatingCloseRect();
    return true;
  }
  return false;
}

void TLumCustomToolBar::EndDrag() {
  // Only the cursor a drag sets is reset; another screen cursor stays.
  if (vcl::Screen->Cursor() == vcl::crSizeAll) vcl::Screen->SetCursor(vcl::crDefault);
  // Cleared before the capture is given up, so messages caused by that no longer see a drag.
  dragging_ = false;
  if (MouseCapture()) SetMouseCapture(false);
  candidates_.clear();
}

void TLumCustomToolBar::DragMove(int X, int Y) {
  // Taken before anything moves, because the conversion depends on where the toolbar stands now.
  const vcl::TPoint screen = ClientToScreen({X, Y});
  bool pulled = false;
  if (state_ == tsFloating) {
    if (floatingWindow_)
      floatingWindow_->SetBounds(floatingWindow_->Left() + X - dragStart_.X, floatingWindow_->Top() + Y - dragStart_.Y,
                                 floatingWindow_->Width(), floatingWindow_->Height());
  } else if (state_ == tsDocked && dockPanel_) {
    TLumDockPanel* panel = dockPanel_;
    // Moving to another row of the panel is not a pull, so the old row is kept for comparison.
    const int oldRow = rowIndex_;
    if (Horizontal()) {
      const int oldLeft = Left();
      const int requested = Left() + X - dragStart_.X;
      // The panel may place the toolbar elsewhere, so Left() is compared with the requested value
      // below.
      SetLeft(requested);
      if (Y > Height())
        SetTop(Top() + Y - Height());
      else if (Y < 0)
        SetTop(Top() + Y);
      // Pulled out means more than 26 pixels beyond the panel with the row unchanged. For a panel
      // 30 high and a toolbar at top 2, Y = 55 gives 57, which is past 56.
      pulled = Y != Top() && rowIndex_ == oldRow &&
               ((Y > Height() && Y + Top() > panel->Height() + 26) || (Y < 0 && Y + Top() < -26));
      if (!pulled && Left() != requested)
        pulled = requested > Width() ? panel->Width() + 26 < requested : X < 0 && X + oldLeft < -26;
    } else {
      const int requested = Top() + Y - dragStart_.Y;
      SetTop(requested);
      if (X > Width())
        SetLeft(Left() + X - Width());
      else if (X < 0)
        SetLeft(Left() + X);
      pulled = X != Left() && rowIndex_ == oldRow &&
               ((X > Width() && X + Left() > panel->Width() + 26) || (X < 0 && X + Left() < -26));
      if (!pulled && Top() != requested)
        pulled = requested > Height() ? panel->Height() + 26 < requested : requested < -26;
    }
    Invalidate();
  } else {
    return;
  }
  // A docked toolbar that was not pulled out, or may not float, only moves within its panel.
  if (!((pulled && allowFloating_) || state_ == tsFloating)) return;
  for (const TDockCandidate& c : candidates_) {
    if (!c.Zone.Contains(screen) || c.Panel == Parent()) continue;
    SetParent(c.Panel);
    // SetParent can be refused, so the window is released only once the panel really is the
    // parent.
    if (Parent() == c.Panel) {
      // Later moves measure from one pixel inside the toolbar's left edge.
      dragStart_.X = 1;
      ReleaseFloatingWindow();
      // Capture belongs to a window handle and is taken again after the change of parent, so the
      // drag goes on.
      SetMouseCapture(true);
    }
    return;
  }
  if (state_ != tsDocked || !pulled || !allowFloating_) return;
  // OnCanFloat can forbid the tear-off; it is asked again at each further move that pulls.
  bool allow = true;
  if (OnCanFloat) OnCanFloat(this, allow);
  if (!allow) return;
  // At the cursor: the point of the move that pulled it out.
  MakeFloating(screen.X, screen.Y, true);
  if (state_ == tsFloating) SetMouseCapture(true);
  // Built again because the toolbar has left its panel.
  CollectCandidates();
}

// ----------------------------------------------------------- persistence

rtl::TCustomIniFile* TLumCustomToolBar::FloatingStateStore(rtl::TCustomIniFile* Store,
                                                           std::unique_ptr<rtl::TCustomIniFile>& Own) const {
  // Chooses the store for saving and loading: the caller's if given, else one opened here and
  // owned by Own, which must outlive the use of the returned pointer. Null when persistence is
  // off, incomplete or the toolbar is being designed.
  if (!persistence_ || !persistence_->Enabled() || persistence_->Key().empty() || persistence_->Section().empty() ||
      FloatingDesigning(this))
    return nullptr;
  if (Store) return Store;
  Own = persistence_->OpenStore();
  return Own.get();
}

void TLumCustomToolBar::SaveFloatingState(rtl::TCustomIniFile* Store) {
  std::unique_ptr<rtl::TCustomIniFile> own;
  Store = FloatingStateStore(Store, own);
  if (!Store) return;
  const rtl::AnsiString& sec = persistence_->Section();
  const rtl::AnsiString& n = Name();
  if (state_ == tsFloating) {
    // Keys start with the toolbar's name, as in "Bar1.Left", and this one is what loading checks
    // first.
    Store->WriteString(sec, n + ".Name", n);
    Store->WriteInteger(sec, n + ".State", static_cast<int>(state_));
    Store->WriteInteger(sec, n + ".FloatingRows", floatingRows_);
    // The window's position is the one on screen; the toolbar's own is only its place inside the
    // window.
    Store->WriteInteger(sec, n + ".Left", floatingWindow_ ? floatingWindow_->Left() : Left());
    Store->WriteInteger(sec, n + ".Top", floatingWindow_ ? floatingWindow_->Top() : Top());
    Store->WriteInteger(sec, n + ".Width", Width());
    Store->WriteInteger(sec, n + ".Height", Height());
    Store->WriteInteger(sec, n + ".Visible", Visible() ? 1 : 0);
  } else if (rtl::SameText(Store->ReadString(sec, n + ".Name", ""), n) && Store->ReadInteger(sec, n + ".State", -1) == 1) {
    // A toolbar that no longer floats corrects an entry saved while it did, so loading will not
    // float it again. Without such an entry nothing is written.
    Store->WriteInteger(sec, n + ".State", static_cast<int>(state_));
  }
  for (vcl::TControl* c : controls_)
    if (!c->Name().empty()) Store->WriteInteger(sec, n + "." + c->Name(), c->Visible() ? 1 : 0);
  // Only a store opened here is flushed; the caller writes out its own.
  if (own) own->UpdateFile();
}

void TLumCustomToolBar::LoadFloatingState(rtl::TCustomIniFile* Store) {
  std::unique_ptr<rtl::TCustomIniFile> own;
  Store = FloatingStateStore(Store, own);
  if (!Store) return;
  const rtl::AnsiString& sec = persistence_->Section();
  const rtl::AnsiString& n = Name();
  if (rtl::SameText(Store->ReadString(sec, n + ".Name", ""), n) && Store->ReadInteger(sec, n + ".State", -1) == 1) {
    const int rows = Store->ReadInteger(sec, n + ".FloatingRows", floatingRows_);
    const int l = StoredCoordinate(Store->ReadInteger(sec, n + ".Left", Left()));
    const int t = StoredCoordinate(Store->ReadInteger(sec, n + ".Top", Top()));
    MakeFloating(l, t, true);
    // Only a larger count is applied, and SetFloatingRows still refuses more rows than the
    // controls allow.
    if (rows > floatingRows_) SetFloatingRows(rows);
    const bool visible = Store->ReadInteger(sec, n + ".Visible", Visible() ? 1 : 0) != 0;
    if (visible != Visible()) SetVisible(visible);
  }
  bool changed = false;
  for (vcl::TControl* c : controls_) {
    // A control without a name has no key of its own and keeps its visibility. So does one whose
    // key is not in the store.
    if (c->Name().empty()) continue;
    const bool v = Store->ReadInteger(sec, n + "." + c->Name(), c->Visible() ? 1 : 0) != 0;
    if (v != c->Visible()) {
      c->SetVisible(v);
      changed = true;
    }
  }
  // Arranged once after all controls are set, not at each change.
  if (changed) PositionControls(true);
  stateLoaded_ = true;
}

}  // namespace ribbon
