// The ribbon's pop-up windows and caption layer (see RorIvezEviPopups.h).
#include "ribbon/RorIvezEviPopups.h"

#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviPager.h"
#include "vcl/Messages.h"
#include "vcl/Regions.h"
#include "vcl/WinApi.h"

namespace ribbon {

namespace {

// The timer belongs to Owner, which frees it, and starts disabled. A window's Dispatch enables it
// on deactivation, and the window's own callback must switch it off again, or it would fire every
// millisecond.
vcl::TTimer* PopupHideTimer(vcl::TComponent* Owner) {
  auto* t = new vcl::TTimer(Owner);
  t->SetInterval(1);
  t->SetEnabled(false);
  return t;
}

// The canvas is made at the first paint and kept by the window. The rectangle reaches 4 pixels
// past the client area on every side, so its outline is clipped: a 30 by 30 client is filled from
// (-4, -4) to (34, 34).
void PopupFillFrame(vcl::TCustomForm* Form, std::unique_ptr<vcl::TControlCanvas>& Canvas) {
  if (!Canvas) Canvas = std::make_unique<vcl::TControlCanvas>(Form);
  vcl::TCanvas* c = Canvas.get();
  vcl::TRect r = Form->ClientRect();
  r.Left -= 4, r.Top -= 4, r.Right += 4, r.Bottom += 4;
  c->Brush()->SetStyle(vcl::bsSolid);
  c->Brush()->SetColor(Form->Color());
  c->Pen()->SetColor(Form->Color());
  c->Rectangle(r);
}

}  // namespace

// --- TCompactWindow ---

TCompactWindow::TCompactWindow(TLumCustomToolBar* AOwner) : vcl::TPopupForm(AOwner), owner_(AOwner) {
  SetPopupParent(AOwner);
  SetSizingCorner(true);
  SetBounds(0, 0, 30, 30);
  hideTimer_ = PopupHideTimer(this);
  // The owner hears of the closing last, when the window is already hidden and the timer stopped.
  hideTimer_->OnTimer = [this](vcl::TObject*) {
    HidePopup();
    SetVisible(false);
    hideTimer_->SetEnabled(false);
    if (owner_) owner_->CompactWindowClosed();
  };
}

TCompactWindow::~TCompactWindow() = default;

// CloseQuery comes first, so the close question is asked even when mayClose_ is false.
bool TCompactWindow::CanHide() { return CloseQuery() && mayClose_; }

// Leaves a one-pixel rim round the toolbar, which PopupFillFrame paints in the form's colour: a
// 100 by 60 toolbar gives a 102 by 62 client area. Without a styler the colour stays as it was.
void TCompactWindow::FitToToolBar() {
  if (!toolBar_) return;
  SetClientWidth(toolBar_->Width() + 2);
  SetClientHeight(toolBar_->Height() + 2);
  toolBar_->SetBounds(1, 1, toolBar_->Width(), toolBar_->Height());
  if (TCustomRorIvezEviStyler* s = toolBar_->CurrentStyler()) SetColor(s->Color()->Color());
}

// The region is cut from the client size at the time of the call, so FitToToolBar has to come
// first. Each corner loses two pixels of its outer row and one of the row next to it.
void TCompactWindow::RoundCorners() {
  const int w = ClientWidth(), h = ClientHeight();
  vcl::TRegion shape(vcl::TRect{0, 0, w, h});
  // Corners rounded 4 by 4: three pixels off each corner.
  for (const vcl::TRect& corner :
       {vcl::TRect{0, 0, 2, 1}, vcl::TRect{0, 1, 1, 2}, vcl::TRect{w - 2, 0, w, 1}, vcl::TRect{w - 1, 1, w, 2},
        vcl::TRect{0, h - 1, 2, h}, vcl::TRect{0, h - 2, 1, h - 1}, vcl::TRect{w - 2, h - 1, w, h},
        vcl::TRect{w - 1, h - 2, w, h - 1}})
    shape = shape.Subtract(vcl::TRegion(corner));
  vcl::SetWindowRgn(Handle(), &shape, true);
}

// Climbs the parents from the owner. An owner without a parent is itself the result.
vcl::TWinControl* TCompactWindow::OwnerTopWindow() const {
  vcl::TWinControl* w = owner_;
  while (w && w->Parent()) w = w->Parent();
  return w;
}

void TCompactWindow::PaintWindow() {
  vcl::TPopupForm::PaintWindow();
  PopupFillFrame(this, canvas_);
}

// Runs on hiding, so the compact button comes up again and the owner is told even when the timer
// did not do the closing.
void TCompactWindow::DoHide() {
  vcl::TPopupForm::DoHide();
  if (dropDownButton_) dropDownButton_->SetDown(false);
  if (owner_) owner_->PostCompactHide();
}

void TCompactWindow::Dispatch(vcl::TMessage& Message) {
  if (Message.Msg == vcl::WM_ACTIVATE) {
    vcl::TPopupForm::Dispatch(Message);
    // The low word holds the activation state; the high word carries the minimised flag and must
    // not take part in the comparison.
    const bool active = (Message.WParam & 0xFFFF) != vcl::WA_INACTIVE;
    // A hidden window ends here whichever way its activation changes, so it never starts the
    // timer.
    if (!Visible() || active) {
      if (toolBar_ && toolBar_->Visible() && toolBar_->CanFocus()) toolBar_->SetFocus();
      // The pop-up has taken the activation, so the top window is told to draw its caption as
      // active. The handle test avoids creating a window just for this.
      if (Visible() && active)
        if (vcl::TWinControl* top = OwnerTopWindow(); top && top->HandleAllocated())
          vcl::SendMessage(top->Handle(), vcl::WM_NCACTIVATE, 1, 0);
      return;
    }
    if (!CanHide()) return;
    // A menu dropped from a button of the clone keeps the window open.
    const TLumCustomToolBar* source = toolBar_ ? toolBar_->CloneSource() : nullptr;
    // This holds only while the clone's source toolbar is visible; otherwise the timer starts even
    // with a drop-down open.
    if (source && source->Visible() && toolBar_->IsAnyDropDownOpen()) return;
    hideTimer_->SetEnabled(true);
    return;
  }
  vcl::TPopupForm::Dispatch(Message);
}

// --- TMinimizedRibbonWindow ---

TMinimizedRibbonWindow::TMinimizedRibbonWindow(vcl::TWinControl* AOwner) : vcl::TPopupForm(AOwner), owner_(AOwner) {
  SetPopupParent(AOwner);
  SetBounds(0, 0, 0, 0);
  hideTimer_ = PopupHideTimer(this);
  // OnHidden must stay the last step: its receiver removes the window, so no member may be touched
  // after it.
  hideTimer_->OnTimer = [this](vcl::TObject*) {
    HidePopup();
    SetVisible(false);
    hideTimer_->SetEnabled(false);
    if (OnHidden) OnHidden(this);
  };
}

TMinimizedRibbonWindow::~TMinimizedRibbonWindow() = default;

bool TMinimizedRibbonWindow::CanHide() { return CloseQuery() && mayClose_; }

// The page keeps 2 pixels free on its left, 1 on its right and 3 below: a 400 by 100 page gives a
// 403 by 103 client area.
void TMinimizedRibbonWindow::FitToPage() {
  if (!pager_ || !page_) return;
  SetClientWidth(page_->Width() + 3);
  SetClientHeight(page_->Height() + 3);
  page_->SetBounds(2, 0, page_->Width(), page_->Height());
}

void TMinimizedRibbonWindow::PaintWindow() {
  vcl::TPopupForm::PaintWindow();
  PopupFillFrame(this, canvas_);
}

bool TMinimizedRibbonWindow::PagerHasFocus() const {
  if (!pager_) return false;
  if (pager_->Focused()) return true;
  // A negative key state means the button is down. With the button up, only real focus counts.
  if (vcl::GetKeyState(vcl::VK_LBUTTON) >= 0) return false;
  const vcl::TPoint p = pager_->ScreenToClient(vcl::GetCursorPos());
  return p.X >= 0 && p.Y >= 0 && p.X < pager_->Width() && p.Y < pager_->Height();
}

void TMinimizedRibbonWindow::Dispatch(vcl::TMessage& Message) {
  if (Message.Msg == vcl::WM_ACTIVATE && Visible()) {
    vcl::TPopupForm::Dispatch(Message);
    if ((Message.WParam & 0xFFFF) != vcl::WA_INACTIVE) {
      if (page_)
        if (TLumCustomToolBar* t = page_->FirstToolBar(true); t && t->CanFocus()) t->SetFocus();
      return;
    }
    // A press on the pager leaves the window open, so the pager can handle the click itself.
    if (CanHide() && !PagerHasFocus()) hideTimer_->SetEnabled(true);
    return;
  }
  if (Message.Msg == vcl::CM_DIALOGKEY && Message.WParam == vcl::VK_ESCAPE && pager_ && Visible()) {
    // Escape with no group to hear it (the focus on the window itself)
    // closes the popup as Escape on a group does.
    Message.Result = 1;
    pager_->HidePopup();
    return;
  }
  vcl::TPopupForm::Dispatch(Message);
}

// --- TCaptionLayer ---

TCaptionLayer::TCaptionLayer(vcl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {
  vcl::TControlStyle style = ControlStyle();
  // Not opaque, so that the parent's background is drawn behind the caption text.
  style.Exclude(vcl::csOpaque);
  style.Include(vcl::csParentBackground);
  SetControlStyle(style);
  SetText("");
}

void TCaptionLayer::Paint() {
  // An owner-draw handler replaces the built-in drawing altogether.
  if (OnOwnerDraw) {
    OnOwnerDraw(this, Caption(), false, ClientRect());
    return;
  }
  const vcl::TRect none{-1, -1, -1, -1};
  DrawCompositedCaption(this, Canvas(), Caption(), ClientRect(), none, 0, false, none, glowColor_);
}

void TCaptionLayer::Dispatch(vcl::TMessage& Message) {
  if (Message.Msg == vcl::WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  vcl::TCustomControl::Dispatch(Message);
  // The base class handles the double click first. The casts keep the sign of the coordinates: a
  // low word of 0xFFFB arrives as -5, not 65531.
  if (Message.Msg == vcl::WM_LBUTTONDBLCLK && OnCaptionDblClick)
    OnCaptionDblClick(this, static_cast<int16_t>(Message.LParam & 0xFFFF),
                      static_cast<int16_t>((Message.LParam >> 16) & 0xFFFF));
}

// --- FormFillsWorkArea ---

bool FormFillsWorkArea(vcl::TCustomForm* Form) {
  if (!Form || Form->WindowState() != vcl::TWindowState::wsMaximized) return false;
  const vcl::TSizeConstraints* k = Form->Constraints();
  // A constraint of 0 means no limit, so without both maximums a maximised form fills the area by
  // definition.
  if (k->MaxWidth == 0 && k->MaxHeight == 0) return true;
  // Stays in use when the form has no parent, or when no screen holds the parent's client origin.
  vcl::TRect work = vcl::PrimaryWorkArea();
  if (Form->Parent()) {
    const vcl::TPoint origin = Form->Parent()->ClientOrigin();
    for (const vcl::TScreenArea& a : vcl::ScreenAreas())
      if (origin.X >= a.Bounds.Left && origin.X < a.Bounds.Right && origin.Y >= a.Bounds.Top &&
          origin.Y < a.Bounds.Bottom)
        work = a.WorkArea;
  }
  // With a work area of 1920 by 1040, a form of 1910 by 1010 still passes; one pixel less either
  // way fails.
  return Form->Width() >= work.Width() - 10 && Form->Height() >= work.Height() - 30;
}

}  // namespace ribbon
