// The toolbar's small popup menus (see RorIvezEviPopupMenu.h).
#include "ribbon/RorIvezEviPopupMenu.h"

#include <algorithm>

#include "controls/LumGlowButton.h"
#include "controls/LumMenus.h"
#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviDraw.h"
#include "vcl/ActnList.h"
#include "vcl/ImgList.h"
#include "vcl/Messages.h"
#include "vcl/Pictures.h"
#include "vcl/WinApi.h"

namespace ribbon {

namespace {

// Shows small popup menus, each a window holding one panel that draws the children of a
// TRIEMenuItem as rows. A window's own root item belongs to the window, while the panel only
// points to it; a submenu is another such window whose panel points to the hovered item.
// SetRootItem measures the rows, so it comes before FitToPanel, which sizes the window from them,
// and ShowAt comes last. Hovering opens submenus, and a click on an auto-check item shows or hides
// its control. Losing activation starts a timer that closes the window, and a submenu closed that
// way closes its parents too.
bool PopupMenuColourSet(vcl::TColor C) { return C != vcl::clNone; }

// Fills R with From to To in Steps bands, or solid in From when To is
// clNone; nothing when From is clNone too.
void PopupMenuFill(vcl::TCanvas* C, vcl::TColor From, vcl::TColor To, int Steps, const vcl::TRect& R,
                   bool Horizontal) {
  if (PopupMenuColourSet(From) && PopupMenuColourSet(To)) {
    DrawStepGradient(C, From, To, Steps, R, Horizontal);
  } else if (PopupMenuColourSet(From)) {
    C->Brush()->SetStyle(vcl::bsSolid);
    C->Brush()->SetColor(From);
    C->FillRect(R);
  }
}

void PopupMenuFrame(vcl::TCanvas* C, vcl::TColor Color, const vcl::TRect& R) {
  if (!PopupMenuColourSet(Color)) return;
  C->Brush()->SetStyle(vcl::bsSolid);
  C->Brush()->SetColor(Color);
  C->FrameRect(R);
}

// A graphic drawn centred in Box when it fits, else stretched into it.
void PopupMenuGraphic(vcl::TCanvas* C, vcl::TGraphic* G, const vcl::TRect& Box) {
  if (!G || G->Empty()) return;
  // One side too large is enough to stretch both: a 20 by 10 graphic in a 16 by 16 box fills the
  // whole box.
  if (G->Width() > Box.Width() || G->Height() > Box.Height()) {
    C->StretchDraw(Box, G);
    return;
  }
  vcl::TRect r = Box;
  CenterRect(r, G->Width(), G->Height());
  C->Draw(r.Left, r.Top, G);
}

// The timer starts disabled and is switched on to put off a close until the message being handled
// has returned.
vcl::TTimer* PopupMenuHideTimer(vcl::TComponent* Owner) {
  auto* t = new vcl::TTimer(Owner);
  t->SetInterval(1);
  t->SetEnabled(false);
  return t;
}

// The action's image list and index when the control's action is a custom
// action in an action list.
bool PopupMenuActionImage(vcl::TControl* Control, vcl::TImageList*& Images, int& Index) {
  auto* action = dynamic_cast<vcl::TCustomAction*>(Control->Action());
  if (!action || !action->ActionList()) return false;
  // Index is overwritten even when the action has no image, but Images keeps the caller's list
  // when the action list has none.
  Index = action->ImageIndex();
  if (action->ActionList()->Images()) Images = action->ActionList()->Images();
  return true;
}

}  // namespace

// --- TRIEMenuItem ---

TRIEMenuItem::~TRIEMenuItem() = default;

// The parent owns the new item. The returned pointer stays good as more items are added, because
// the vector moves only its owning pointers, not the items.
TRIEMenuItem* TRIEMenuItem::Add() {
  items_.push_back(std::make_unique<TRIEMenuItem>(this));
  return items_.back().get();
}

// Destroys the whole subtree, so pointers got from Add or Items must not be used afterwards.
void TRIEMenuItem::Clear() { items_.clear(); }

TRIEMenuItem* TRIEMenuItem::Items(int Index) const {
  CheckListRead(Index, Count());
  return items_[static_cast<size_t>(Index)].get();
}

// Clears the link in this item and everything below it, so one call on the root covers the menu.
// Only addresses are compared, which works even while the control is being destroyed.
void TRIEMenuItem::ForgetControl(const vcl::TComponent* Control) {
  if (data_ && static_cast<const vcl::TComponent*>(data_) == Control) data_ = nullptr;
  for (auto& item : items_) item->ForgetControl(Control);
}

vcl::TRect WorkAreaAt(vcl::TPoint P) {
  for (const vcl::TScreenArea& a : vcl::ScreenAreas())
    if (a.Bounds.Contains(P)) return a.WorkArea;
  // A point outside every screen falls back to the primary one.
  return vcl::PrimaryWorkArea();
}

vcl::TPoint PlaceBesideEntry(const vcl::TRect& Entry, vcl::TSize Size, int Gap, const vcl::TRect& Work) {
  vcl::TPoint p{Entry.Right + Gap, Entry.Top};
  // With Top 700, a height of 120 and a work area ending at 768, 822 is too low, so Y becomes 646.
  if (p.Y + Size.cy + 2 > Work.Bottom) p.Y = Work.Bottom - Size.cy - 2;
  // With an entry from 900 to 1000, a gap of 2 and a width of 150, 1152 passes a work area ending
  // at 1024, so the menu goes left to X 750.
  if (p.X + Size.cx > Work.Right) p.X = Entry.Left - Size.cx;
  return p;
}

// --- TRIEFramedPanel ---

TRIEFramedPanel::TRIEFramedPanel(vcl::TComponent* AOwner, int Margin)
    : vcl::TCustomPanel(AOwner), marginH_(Margin), marginV_(Margin) {
  SetBevelOuter(vcl::bvNone);
  SetBevelWidth(1);
  SetColor(0xF7F8F9);
  SetShowCaption(false);
}

void TRIEFramedPanel::Paint() {
  vcl::TCustomPanel::Paint();
  vcl::TCanvas* c = Canvas();
  const vcl::TRect r = ClientRect();
  // Without a second colour the base class's plain background stays. The frame is drawn last so
  // that the gradient does not cover it.
  if (colorTo_ != vcl::clNone) DrawStepGradient(c, Color(), colorTo_, 40, r, gradientDirection_ == gdHorizontal);
  PopupMenuFrame(c, windowBorderColor_, r);
}

// --- TRIEPopupPanel ---

TRIEPopupPanel::TRIEPopupPanel(vcl::TComponent* AOwner) : TRIECustomPopupPanel(AOwner) {}

TRIEPopupPanel::~TRIEPopupPanel() = default;

// Both indexes are row numbers of the old root and mean nothing for the new one. The panel does
// not own the root, which must outlive its use here.
void TRIEPopupPanel::SetRootItem(TRIEMenuItem* Value) {
  root_ = Value;
  hoverIndex_ = openIndex_ = -1;
  Arrange();
}

// This only repaints. Arrange takes the icon bar's width from the styler, so the styler should be
// set before SetRootItem.
void TRIEPopupPanel::SetMenuStyler(controls::TCustomLumMenuStyler* Value) {
  menuStyler_ = Value;
  Invalidate();
}

void TRIEPopupPanel::SetShowIconBar(bool Value) {
  showIconBar_ = Value;
  Invalidate();
}

void TRIEPopupPanel::SetShowImageColumn(bool Value) {
  showImageColumn_ = Value;
  Invalidate();
}

void TRIEPopupPanel::SetImageColumnWidth(int Value) {
  imageColumnWidth_ = Value;
  Invalidate();
}

int TRIEPopupPanel::LineCount() const { return root_ ? root_->Count() : 0; }

// Out-of-range indexes, -1 included, give null, and callers rely on this to pass a hover index or
// hit result unchecked.
TRIEMenuItem* TRIEPopupPanel::Line(int Index) const {
  return root_ && Index >= 0 && Index < root_->Count() ? root_->Items(Index) : nullptr;
}

bool TRIEPopupPanel::ControlShowsImage(vcl::TControl* Control) const {
  if (auto* b = dynamic_cast<TLumCustomToolBarButton*>(Control))
    return b->ImageIndex() >= 0 || !b->Glyph()->Empty();
  if (auto* g = dynamic_cast<controls::TLumGlowButton*>(Control)) {
    if (g->ImageIndex() >= 0 || !g->Picture()->Empty()) return true;
    vcl::TImageList* images = nullptr;
    int index = -1;
    // The glow button has no image of its own, so its action's index decides; the list found along
    // with it is not needed.
    return PopupMenuActionImage(Control, images, index) && index >= 0;
  }
  return false;
}

// Measures the widest row, gives each row its rectangle and sizes the panel to fit. It has to run
// again after items are added or captions change, as hit tests and painting use the stored
// rectangles.
void TRIEPopupPanel::Arrange() {
  vcl::TCanvas* c = MeasureCanvas();
  // Only the panel's own canvas takes the panel's font; a canvas supplied from outside keeps the
  // font it has.
  if (c == Canvas()) c->Font()->Assign(Font());
  int w = 0;
  const int n = LineCount();
  for (int i = 0; i < n; ++i) {
    TRIEMenuItem* item = Line(i);
    w = std::max(w, c->TextWidth(item->Caption()) + 7);
    if (item->HasSubItems()) w += 30;
    // One control with an image is enough to give the whole menu an image column.
    if (!showImageColumn_ && item->Data() && ControlShowsImage(item->Data())) showImageColumn_ = true;
  }
  if (showIconBar_ && menuStyler_) w += menuStyler_->IconBar()->Size();
  if (showImageColumn_) w += imageColumnWidth_;
  // The minimum leaves out the margins: an empty menu is 70 plus both margins wide and 2 high.
  w = std::max(w, 70);
  // Rows start 26 apart: three rows have their tops at 2, 28 and 54, and the panel is 80 high.
  for (int i = 0; i < n; ++i) Line(i)->SetRect(vcl::Rect(marginH_, 2 + 26 * i, marginH_ + w, 2 + 26 * i + itemHeight_));
  SetBounds(Left(), Top(), w + 2 * marginH_, 2 + 26 * n);
}

// Gives -1 for a point in the margins or otherwise outside the rows' rectangles.
int TRIEPopupPanel::ItemAtPos(vcl::TPoint P) const {
  for (int i = 0; i < LineCount(); ++i)
    if (Line(i)->Rect().Contains(P)) return i;
  return -1;
}

void TRIEPopupPanel::InvalidateItem(int Index) {
  if (Line(Index)) Invalidate();
}

void TRIEPopupPanel::SetHoverIndex(int Value) {
  if (Value == hoverIndex_) return;
  const int old = hoverIndex_;
  hoverIndex_ = Value;
  InvalidateItem(old);
  InvalidateItem(Value);
}

void TRIEPopupPanel::ToggleItem(TRIEMenuItem* Item) {
  if (!Item || !Item->AutoCheck() || !Item->Data()) return;
  vcl::TControl* control = Item->Data();
  control->SetVisible(!control->Visible());
  // The mark is read back from the control instead of being flipped, so it shows what the control
  // really did.
  Item->SetChecked(control->Visible());
  Invalidate();
}

// The submenu window is only hidden and is kept for the next item that needs one.
void TRIEPopupPanel::CloseSubMenu() {
  if (subMenu_ && subMenu_->Visible()) subMenu_->ClosePopup();
  openIndex_ = -1;
}

void TRIEPopupPanel::Reset() {
  CloseSubMenu();
  hoverIndex_ = -1;
  openIndex_ = -1;
  Invalidate();
}

// Opens the submenu of the hovered row, if it has one. Whatever was open is closed first, so a
// panel shows at most one submenu, and a row without children leaves openIndex_ at -1.
void TRIEPopupPanel::OpenHoveredSubMenu() {
  if (hoverIndex_ == openIndex_ || hoverIndex_ < 0) return;
  CloseSubMenu();
  TRIEMenuItem* item = Line(hoverIndex_);
  if (!item || !item->HasSubItems()) return;
  // The window and its handlers are made once and used again with another root.
  if (!subMenu_) {
    subMenu_ = new TRIEPopupWindow(this);
    subMenu_->SetRorIvezEvi(window_ ? window_->RorIvezEvi() : nullptr);
    // Once the submenu has gone, this window may again close itself when it loses activation.
    subMenu_->OnHide = [this](vcl::TObject*) {
      if (window_) window_->SetHideOnDeactivate(true);
      openIndex_ = -1;
    };
    // Focus left the submenu for somewhere else, so this window closes as well and passes the
    // event on, level by level up to the first menu.
    subMenu_->OnDeActivateHide = [this](vcl::TObject*) {
      if (!window_) return;
      window_->ClosePopup();
      if (window_->OnDeActivateHide) window_->OnDeActivateHide(window_);
    };
  }
  TRIEPopupPanel* panel = subMenu_->PopupPanel();
  // The icon bar, styler and canvas are set before the root, because SetRootItem measures with
  // them at once.
  panel->SetShowIconBar(true);
  panel->SetMenuStyler(menuStyler_);
  panel->SetMeasureCanvas(measureCanvas_);
  panel->SetRootItem(item);
  openIndex_ = hoverIndex_;
  subMenu_->FitToPanel();
  // Showing the submenu takes activation from this window, which would otherwise start its own
  // hide timer. It comes after CloseSubMenu, whose OnHide can switch the flag back on.
  if (window_) window_->SetHideOnDeactivate(false);
  const vcl::TRect r = item->Rect();
  const vcl::TPoint tl = ClientToScreen({r.Left, r.Top});
  const vcl::TRect entry = vcl::Bounds(tl.X, tl.Y, r.Width(), r.Height());
  subMenu_->ShowAt(PlaceBesideEntry(entry, {subMenu_->Width(), subMenu_->Height()}, 2, WorkAreaAt(tl)));
}

void TRIEPopupPanel::MouseMove(vcl::TShiftState Shift, vcl::Integer X, vcl::Integer Y) {
  TRIECustomPopupPanel::MouseMove(Shift, X, Y);
  const int i = ItemAtPos({X, Y});
  // Between rows, on the same row or with the left button down, the hover and any open submenu
  // stay as they are.
  if (i < 0 || i == hoverIndex_ || Shift.Contains(vcl::ssLeft)) return;
  if (hoverIndex_ >= 0 && openIndex_ == hoverIndex_) CloseSubMenu();
  SetHoverIndex(i);
  OpenHoveredSubMenu();
}

void TRIEPopupPanel::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, vcl::Integer X, vcl::Integer Y) {
  TRIECustomPopupPanel::MouseUp(Button, Shift, X, Y);
  if (TRIEMenuItem* item = Line(ItemAtPos({X, Y})); item && item->AutoCheck()) ToggleItem(item);
}

void TRIEPopupPanel::Dispatch(vcl::TMessage& Message) {
  TRIECustomPopupPanel::Dispatch(Message);
  // While a submenu is open its row stays lit, as the pointer usually leaves this panel to enter
  // the submenu.
  if (Message.Msg == vcl::CM_MOUSELEAVE && openIndex_ < 0 && hoverIndex_ >= 0) SetHoverIndex(-1);
}

// Needs menuStyler_; Paint calls it only with an icon bar width above 0, which a missing styler
// cannot give.
void TRIEPopupPanel::DrawCheck(vcl::TCanvas* C, const vcl::TRect& Box, bool Hovered) {
  const controls::TSelectedItem* sel = menuStyler_->SelectedItem();
  const controls::TIconBar* bar = menuStyler_->IconBar();
  const vcl::TColor from = Hovered ? sel->CheckColor() : bar->CheckColor();
  const vcl::TColor to = Hovered ? sel->CheckColorTo() : bar->CheckColorTo();
  PopupMenuFill(C, from, to, 16, Box, true);
  PopupMenuFrame(C, Hovered ? sel->BorderColor() : bar->CheckBorder(), Box);
  if (Hovered) PopupMenuFrame(C, sel->BorderColor(), Box);
  PopupMenuGraphic(C, menuStyler_->Glyphs()->Check(), Box);
}

void TRIEPopupPanel::DrawControlImage(vcl::TCanvas* C, vcl::TControl* Control, const vcl::TRect& Box) {
  if (!Control) return;
  auto* button = dynamic_cast<TLumCustomToolBarButton*>(Control);
  auto* glow = dynamic_cast<controls::TLumGlowButton*>(Control);
  if (!button && !glow) return;
  // The toolbar's images are the default; the action's list and index replace them where there are
  // any.
  vcl::TImageList* images = window_ && window_->RorIvezEvi() ? window_->RorIvezEvi()->Images() : nullptr;
  int index = button ? button->ImageIndex() : glow->ImageIndex();
  PopupMenuActionImage(Control, images, index);
  // Without a list, or with an index past its end, drawing falls through to the control's own
  // glyph or picture.
  if (index >= 0 && images && index < images->Count()) {
    vcl::TBitmap bmp(images->Width(), images->Height());
    if (button) bmp.SetPixelFormat(vcl::pf32bit);
    bmp.SetTransparent(true);
    // An image larger than the box goes through a bitmap first, so that it can be stretched down
    // to fit.
    if (images->Width() > Box.Width() || images->Height() > Box.Height()) {
      images->Draw(bmp.Canvas(), 0, 0, index, Control->Enabled());
      C->StretchDraw(Box, &bmp);
    } else {
      vcl::TRect r = Box;
      CenterRect(r, images->Width(), images->Height());
      images->Draw(C, r.Left, r.Top, index, Control->Enabled());
    }
    return;
  }
  if (button) PopupMenuGraphic(C, button->Glyph(), Box);
  else PopupMenuGraphic(C, glow->Picture(), Box);
}

// Paints from back to front: icon column, row highlight, check or image, caption, then the submenu
// arrow. Hovering is shown only through the styler's colours, so without a styler the rows look
// alike.
void TRIEPopupPanel::Paint() {
  TRIECustomPopupPanel::Paint();
  vcl::TCanvas* c = Canvas();
  // Both widths follow the same conditions as in Arrange, so the columns drawn match the room
  // measured.
  const int iconBar = showIconBar_ && menuStyler_ ? menuStyler_->IconBar()->Size() : 0;
  const int imageColumn = showImageColumn_ ? imageColumnWidth_ : 0;
  if (menuStyler_ && showIconBar_) {
    const controls::TIconBar* bar = menuStyler_->IconBar();
    const vcl::TRect column = vcl::Rect(marginH_, marginV_, marginH_ + iconBar + imageColumn, Height() - marginV_);
    // With either colour unset the column is filled solid in Color, or left alone when Color
    // itself is unset.
    if (bar->Color() == vcl::clNone || bar->ColorTo() == vcl::clNone)
      PopupMenuFill(c, bar->Color(), vcl::clNone, 0, column, true);
    else
      DrawStepGradient(c, bar->Color(), bar->ColorTo(), 40, column, true);
  }
  c->Font()->Assign(Font());
  for (int i = 0; i < LineCount(); ++i) {
    TRIEMenuItem* item = Line(i);
    const vcl::TRect r = item->Rect();
    const bool hovered = i == hoverIndex_;
    if (hovered && menuStyler_) {
      const controls::TSelectedItem* sel = menuStyler_->SelectedItem();
      if (sel->Color() == vcl::clNone || sel->ColorTo() == vcl::clNone)
        PopupMenuFill(c, sel->Color(), vcl::clNone, 0, r, true);
      else
        DrawStepGradient(c, sel->Color(), sel->ColorTo(), 40, r, sel->GradientDirection() == controls::gdHorizontal);
      PopupMenuFrame(c, sel->BorderColor(), r);
    }
    if (iconBar > 0) {
      // An auto-check item uses the icon bar for its mark. Other items put their image there only
      // when no separate image column exists, so that it is not drawn twice.
      if (item->AutoCheck()) {
        if (item->Checked() && item->Enabled())
          DrawCheck(c, vcl::Rect(r.Left + 1, r.Top + 1, r.Left + iconBar - 2, r.Bottom - 1), hovered);
      } else if (!showImageColumn_) {
        DrawControlImage(c, item->Data(), vcl::Rect(r.Left, r.Top, r.Left + iconBar, r.Bottom));
      }
    }
    if (showImageColumn_)
      DrawControlImage(c, item->Data(), vcl::Rect(r.Left + iconBar, r.Top, r.Left + iconBar + imageColumn, r.Bottom));
    // With an icon bar of 24 and no image column, the caption starts 28 from the row's left edge.
    vcl::TRect text = vcl::Rect(r.Left + iconBar + imageColumn + 4, r.Top, r.Right, r.Bottom);
    // A clear brush lets the highlight show through behind the letters.
    c->Brush()->SetStyle(vcl::bsClear);
    if (menuStyler_) c->Font()->SetColor(hovered ? menuStyler_->SelectedItem()->Font()->Color() : Font()->Color());
    c->DrawText(item->Caption(), text, vcl::DT_SINGLELINE | vcl::DT_VCENTER | vcl::DT_LEFT);
    if (item->HasSubItems() && menuStyler_) {
      // For a row from 2 to 26 this gives 11, so the box runs from 11 to 17 around the row's
      // middle at 14.
      const int m = (r.Top + r.Bottom - 5) / 2;
      vcl::TRect box = vcl::Rect(r.Right - 8, m, r.Right - 5, m + 6);
      vcl::TBitmap* arrow = menuStyler_->Glyphs()->SubMenu();
      if (arrow && !arrow->Empty()) {
        CenterRect(box, arrow->Width(), arrow->Height());
        c->Draw(box.Left, box.Top, arrow);
      }
    }
  }
}

// --- TRIEPopupWindow ---

TRIEPopupWindow::TRIEPopupWindow(vcl::TWinControl* AOwner) : vcl::TPopupForm(AOwner), owner_(AOwner) {
  SetPopupParent(AOwner);
  SetSizingCorner(true);
  SetBounds(0, 0, 10, 10);
  hideTimer_ = PopupMenuHideTimer(this);
  // Works as a single shot: the timer is stopped before OnDeActivateHide runs, so the handler
  // meets a window already closed with no further tick due.
  hideTimer_->OnTimer = [this](vcl::TObject*) {
    ClosePopup();
    hideTimer_->SetEnabled(false);
    if (OnDeActivateHide) OnDeActivateHide(this);
  };
  panel_ = new TRIEPopupPanel(this);
  panel_->SetWindow(this);
  panel_->SetParent(this);
  panel_->SetBounds(0, 0, 10, 10);
}

TRIEPopupWindow::~TRIEPopupWindow() {
  if (toolBar_) toolBar_->RemoveFreeNotification(this);
}

// The free notification moves with the pointer, so the window hears when the toolbar it refers to
// is destroyed and can drop it.
void TRIEPopupWindow::SetRorIvezEvi(TLumCustomToolBar* Value) {
  if (toolBar_ == Value) return;
  if (toolBar_) toolBar_->RemoveFreeNotification(this);
  toolBar_ = Value;
  if (toolBar_) toolBar_->FreeNotification(this);
}

// Makes the root once and returns the same one, with its items, on later calls. Items added
// afterwards have no rectangles until the root is set again, which a further call also does.
TRIEMenuItem* TRIEPopupWindow::CreateRootItem() {
  if (!root_) root_ = std::make_unique<TRIEMenuItem>();
  panel_->SetRootItem(root_.get());
  return root_.get();
}

// Takes the size from the panel's last Arrange and measures nothing itself.
void TRIEPopupWindow::FitToPanel() {
  SetClientHeight(panel_->GetPanelHeight());
  SetClientWidth(panel_->Width());
  panel_->SetBounds(0, 0, panel_->Width(), panel_->GetPanelHeight());
}

void TRIEPopupWindow::ShowAt(vcl::TPoint P) {
  SetBounds(P.X, P.Y, Width(), Height());
  ShowPopup();
}

void TRIEPopupWindow::ClosePopup() {
  // Submenus close first, each closing its own in turn, so no deeper window stays behind. The
  // panel is reset even when this window is already hidden.
  panel_->CloseSubMenu();
  panel_->Reset();
  if (Visible()) {
    HidePopup();
    SetVisible(false);
  }
}

// Climbs from the toolbar, or from the owner when none is set, to the window that has no parent.
vcl::TWinControl* TRIEPopupWindow::OwnerTopWindow() const {
  vcl::TWinControl* w = toolBar_ ? toolBar_ : owner_;
  while (w && w->Parent()) w = w->Parent();
  return w;
}

void TRIEPopupWindow::PaintWindow() { vcl::TPopupForm::PaintWindow(); }

void TRIEPopupWindow::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
  vcl::TPopupForm::Notification(AComponent, Operation);
  if (Operation != vcl::opRemove) return;
  if (AComponent == toolBar_) toolBar_ = nullptr;
  // Compared by address: a control being freed is no longer one by type.
  if (root_) root_->ForgetControl(AComponent);
}

void TRIEPopupWindow::Dispatch(vcl::TMessage& Message) {
  if (Message.Msg == vcl::WM_ACTIVATE) {
    vcl::TPopupForm::Dispatch(Message);
    // The low word holds the activation state; the high word carries the minimised flag and has to
    // be masked off.
    const bool active = (Message.WParam & 0xFFFF) != vcl::WA_INACTIVE;
    if (active) {
      if (Visible() && panel_->CanFocus()) panel_->SetFocus();
      // Keeps the owner's title bar drawn as active while the menu holds the focus.
      if (vcl::TWinControl* top = OwnerTopWindow(); top && top->HandleAllocated())
        vcl::SendMessage(top->Handle(), vcl::WM_NCACTIVATE, 1, 0);
      return;
    }
    // Closing waits for the timer so that the window is not hidden in the middle of its own
    // activation message.
    if (Visible() && hideOnDeactivate_) hideTimer_->SetEnabled(true);
    return;
  }
  vcl::TPopupForm::Dispatch(Message);
}

}  // namespace ribbon
