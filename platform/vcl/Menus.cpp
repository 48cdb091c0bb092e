/*
 * Keeps each menu as a tree of items under an invisible root, and turns that tree into pixels, Qt
 * menus and clicks. A change reported through Changed climbs to the root, finds the menu there and
 * runs MenuChanged, which drops an owner-drawn pop-up, fires OnChange and rebuilds the bars of the
 * forms that show the menu. Popup lets OnPopup edit the tree and refreshes the actions before it
 * shows anything. Picks from a Qt menu and shortcuts both end in Click. A parent owns its
 * sub-items, while actions and image lists are only pointed at and forgotten when they are freed.
 */
#include "vcl/Menus.h"

#include <QAction>
#include <QMenuBar>
#include <QMenu>
#include <algorithm>

#include "rtl/Format.h"
#include "rtl/Strings.h"
#include "vcl/Forms.h"
#include "vcl/Gdi.h"
#include "vcl/ImgList.h"
#include "vcl/Pictures.h"
#include "vcl/QtHost.h"
#include "vcl/QtMenus.h"

namespace vcl {

// "&File" gives "File" and "A && B" gives "A & B"; a single '&' at the very end is dropped.
AnsiString StripHotkey(const AnsiString& caption) {
  AnsiString out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

// ------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(RegisterMenuItem(this)) {}

// Each sub-item is taken out before it is deleted, so its own destructor finds no parent and does
// not search this list again. The last step takes this item out of its parent's list, which would
// otherwise keep a dangling pointer.
TMenuItem::~TMenuItem() {
  UnregisterMenuItem(this);
  if (action_) action_->UnregisterClient(this);
  while (!items_.empty()) {
    TMenuItem* last = items_.back();
    Remove(last);
    delete last;
  }
  if (parent_) parent_->Remove(this);
}

// An item in a tree that hangs under no menu changes silently.
void TMenuItem::Changed(bool rebuild) {
  if (TMenu* m = GetParentMenu()) m->ItemChanged(this, rebuild);
}

TBitmap* TMenuItem::Bitmap() {
  if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
  return bitmap_.get();
}

void TMenuItem::SetBitmap(const TBitmap* bitmap) {
  Bitmap()->Assign(bitmap);
  Changed();
}

// Tests the pointer first, so that asking does not create the bitmap as Bitmap() would.
bool TMenuItem::HasBitmap() const { return bitmap_ && !bitmap_->Empty(); }

void TMenuItem::SetBreak(TMenuBreak v) {
  if (v == break_) return;
  break_ = v;
  Changed();
}

void TMenuItem::SetSubMenuImages(TImageList* images) {
  if (images == subMenuImages_) return;
  if (subMenuImages_) subMenuImages_->RemoveFreeNotification(this);
  subMenuImages_ = images;
  if (images) images->FreeNotification(this);
  Changed();
}

// The nearest ancestor with images wins, so a list set on an item also serves deeper levels that
// set none. The item's own list is not consulted, since it is meant for its sub-items.
TImageList* TMenuItem::GetImageList() const {
  for (const TMenuItem* p = parent_; p; p = p->parent_)
    if (p->subMenuImages_) return p->subMenuImages_;
  TMenu* m = GetParentMenu();
  return m ? m->Images() : nullptr;
}

TRect TMenuItem::ScreenRect() const { return MenuItemScreenRect(this); }
TRect TMenuItem::ItemsScreenRect() const { return MenuItemsScreenRect(this); }

Integer TMenuItem::Level() const {
  // Starts at -1 because the root counts as a parent: a top-level item has one parent and gets 0,
  // its sub-item gets 1. An item without a parent gives -1.
  Integer level = -1;
  for (const TMenuItem* p = parent_; p; p = p->parent_) ++level;
  return level;
}

void TMenuItem::MeasureItem(TCanvas* canvas, Integer& width, Integer& height) {
  if (OnMeasureItem) OnMeasureItem(this, canvas, width, height);
}

// OnDrawItem learns only of odSelected; a handler that needs the hot-light or disabled state has
// to be an OnAdvancedDrawItem.
void TMenuItem::AdvancedDrawItem(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, bool topLevel) {
  if (OnAdvancedDrawItem)
    OnAdvancedDrawItem(this, canvas, rect, state);
  else if (OnDrawItem)
    OnDrawItem(this, canvas, rect, state.Contains(odSelected));
  else
    DrawPlain(canvas, rect, state, topLevel);
}

void TMenuItem::DrawPlain(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, bool topLevel) {
  bool selected = state.Contains(odSelected) || state.Contains(odHotLight);
  canvas->Brush()->SetColor(selected ? clHighlight : topLevel ? clMenuBar : clMenu);
  canvas->FillRect(rect);
  if (IsLine()) {
    Integer y = (rect.Top + rect.Bottom) / 2;
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->MoveTo(rect.Left + 2, y);
    canvas->LineTo(rect.Right - 2, y);
    return;
  }
  // The shared menu font is copied to the canvas first, so the colour set next stays on this
  // canvas. Disabled wins over selected when the colour is chosen.
  canvas->Font()->Assign(Screen->MenuFont());
  canvas->Font()->SetColor(state.Contains(odDisabled) ? clGrayText : selected ? clHighlightText : clMenuText);
  canvas->Brush()->SetStyle(bsClear);
  TRect text = rect;
  text.Left += topLevel ? 6 : 24;
  Cardinal format = DT_SINGLELINE | DT_VCENTER | (topLevel ? DT_CENTER : DT_LEFT);
  if (topLevel) text.Left = rect.Left;
  canvas->DrawText(caption_, text, format);
  if (shortCut_ != scNone && !topLevel) {
    TRect keys = rect;
    keys.Right -= 10;
    canvas->DrawText(ShortCutToText(shortCut_), keys, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  }
  if (checked_ && !topLevel) {
    // A 13 by 13 box centred on the row, inside the 24 pixels kept free left of the text: for a
    // row from 0 to 20 it runs from 4 to 17 both ways.
    TRect box = Rect(rect.Left + 4, (rect.Top + rect.Bottom) / 2 - 6, rect.Left + 17, (rect.Top + rect.Bottom) / 2 + 7);
    canvas->DrawFrameControl(box, DFC_MENU, radioItem_ ? DFCS_MENUBULLET : DFCS_MENUCHECK);
  }
}

void TMenuItem::SetCaption(const AnsiString& v) {
  if (v == caption_) return;
  caption_ = v;
  Changed();
}

void TMenuItem::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  // The siblings' fields are written directly, so the whole group switch costs one Changed.
  // Unchecking a radio item leaves the others alone, so a group may have none checked.
  if (v && radioItem_ && parent_)
    for (TMenuItem* sib : parent_->items_)
      if (sib != this && sib->radioItem_ && sib->groupIndex_ == groupIndex_) sib->checked_ = false;
  Changed();
}

void TMenuItem::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Changed();
}

void TMenuItem::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed();
}

void TMenuItem::SetShortCut(TShortCut v) {
  if (v == shortCut_) return;
  shortCut_ = v;
  Changed();
}

void TMenuItem::SetRadioItem(bool v) {
  radioItem_ = v;
  Changed();
}

void TMenuItem::SetDefault(bool v) {
  default_ = v;
  Changed();
}

void TMenuItem::SetAction(TBasicAction* action) {
  LinkAction(action_, action, this, linking_, [this](TBasicAction* a) { ActionChange(a); });
}

void TMenuItem::ActionChange(TBasicAction* sender) {
  auto* a = dynamic_cast<TCustomAction*>(sender);
  if (!a) return;
  // Linking takes the action's caption and hint; later changes of the
  // action only reach a caption or hint that is still the one it gave, so
  // an entry captioned for its menu keeps its own words.
  if (linking_ || caption_ == actionCaption_) caption_ = a->Caption();
  // Remembered even when the item keeps its own caption. If the action goes from "Cut" to "Cut
  // Text", an item still reading "Cut" follows, while one reading "Snip" stays as it is.
  actionCaption_ = a->Caption();
  // These fields are set without their setters, so the menu is rebuilt once at the end and not
  // once for each value.
  enabled_ = a->Enabled();
  visible_ = a->Visible();
  checked_ = a->Checked();
  if (linking_ || hint_ == actionHint_) hint_ = a->Hint();
  actionHint_ = a->Hint();
  shortCut_ = a->ShortCut();
  imageIndex_ = a->ImageIndex();
  Changed();
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == action_) action_ = nullptr;
  if (operation == opRemove && component == subMenuImages_) subMenuImages_ = nullptr;
}

TMenuItem* TMenuItem::Items(Integer index) const {
  if (index < 0 || index >= Count()) throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return items_[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

// The checks come before any change, so a throw leaves both items as they were. An item must be
// removed from its old parent first; an index equal to Count() appends.
void TMenuItem::Insert(Integer index, TMenuItem* item) {
  if (!item) return;
  if (item->parent_) throw EInvalidOperation("Menu inserted twice");
  if (index < 0 || index > Count()) throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
  // Reported from this item, because the removed one no longer has a path to the menu. The caller
  // now owns the removed item.
  if (!Destroying()) Changed();
}

void TMenuItem::Delete(Integer index) {
  TMenuItem* item = Items(index);
  Remove(item);
  delete item;
}

// Each Delete reports its own change, so clearing three items of a live menu runs MenuChanged
// three times.
void TMenuItem::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

Integer TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<Integer>(it - items_.begin());
}

// Looks at direct sub-items only, hidden ones included, and returns the first match.
TMenuItem* TMenuItem::Find(const AnsiString& caption) const {
  AnsiString want = StripHotkey(caption);
  for (TMenuItem* i : items_)
    if (rtl::SameText(StripHotkey(i->caption_), want)) return i;
  return nullptr;
}

Integer TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(Integer index) {
  if (!parent_) return;
  TMenuItem* p = parent_;
  auto& v = p->items_;
  // Taken out before the index is clamped, so the index means the final position: in A, B, C,
  // moving A to 1 gives B, A, C, and moving it to 9 is clamped to 2 and gives B, C, A.
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  index = std::clamp(index, 0, static_cast<Integer>(v.size()));
  v.insert(v.begin() + index, this);
  Changed();
}

// Only the root carries menu_, so the climb goes all the way up; a detached tree yields null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* i = this;
  while (i->parent_) i = i->parent_;
  return i->menu_;
}

void TMenuItem::Click() {
  if (!enabled_) return;
  // The toggle comes before OnClick, so the handler sees the new state. An item that will run its
  // action instead is not toggled here.
  if (autoCheck_ && !(action_ && !OnClick)) SetChecked(!checked_);
  if (OnClick)
    OnClick(this);
  else if (action_)
    action_->Execute();
}

// ----------------------------------------------------------------- TMenu

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) { items_->menu_ = this; }

TMenu::~TMenu() {
  DropOwnerDrawPopup(this);
  // Cut off before the tree is deleted, so that items going away find no menu and cannot call
  // MenuChanged on one that is being destroyed.
  items_->menu_ = nullptr;
  delete items_;
}

void TMenu::SetOwnerDraw(bool v) {
  if (v == ownerDraw_) return;
  ownerDraw_ = v;
  MenuChanged();
}

void TMenu::SetImages(TImageList* images) {
  if (images == images_) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = images;
  if (images) images->FreeNotification(this);
  MenuChanged();
}

void TMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == images_) images_ = nullptr;
}

void TMenu::UpdateItems() { MenuChanged(); }

// Qt's update() only schedules a paint, so several calls in a row can merge into one.
void TMenu::RepaintBars() {
  if (!Screen) return;
  for (Integer i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    if (f->Menu() == this && f->menuBar_) f->menuBar_->update();
  }
}

// Both arguments are ignored here, so each reported change is a full rebuild unless a derived menu
// overrides this.
void TMenu::ItemChanged(TMenuItem*, bool) { MenuChanged(); }

void TMenu::MenuChanged() {
  DropOwnerDrawPopup(this);
  if (Destroying()) return;
  // Runs before the bars are rebuilt, so they pick up what the handler changes. A handler that
  // sets an item property comes back in here, and that ends only where the setter stops at an
  // unchanged value.
  if (OnChange) OnChange(this);
  if (Screen)
    for (Integer i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i)->Menu() == this) Screen->Forms(i)->RebuildMenuBar();
}

static TMenuItem* FindShortCut(TMenuItem* item, TShortCut sc) {
  for (Integer i = 0; i < item->Count(); ++i) {
    TMenuItem* c = item->Items(i);
    // An item with sub-items opens a menu and is never the match itself, but its sub-items are
    // still searched.
    if (c->ShortCut() == sc && c->Count() == 0) return c;
    if (TMenuItem* found = FindShortCut(c, sc)) return found;
  }
  return nullptr;
}

// scNone is what items without a shortcut hold, so searching for it would match the first of them.
TMenuItem* TMenu::FindItemByShortCut(TShortCut sc) const { return sc == scNone ? nullptr : FindShortCut(items_, sc); }

bool TMenu::IsShortCut(Word key, TShiftState shift) {
  TMenuItem* item = FindItemByShortCut(ShortCut(key, shift));
  if (!item) return false;
  // Brings the enabled state up to date before the loop below tests it.
  if (auto* a = dynamic_cast<TCustomAction*>(item->Action())) a->Update();
  // An item that cannot run, or that sits under a disabled item, lets the
  // shortcut go on to the form's actions.
  for (TMenuItem* p = item; p && p != Items(); p = p->Parent())
    if (!p->Enabled() || !p->Visible()) return false;
  item->Click();
  return true;
}

namespace {

// The commands behind the items brought up to date, as idle time would:
// the click that opens a menu may just have changed what they can do (a
// right click that sets the caret ends the selection Cut and Copy need),
// and no idle time has come since.
void UpdateItemActions(TMenuItem* parent) {
  for (Integer i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (auto* a = dynamic_cast<TCustomAction*>(item->Action())) a->Update();
    UpdateItemActions(item);
  }
}

}  // namespace

void TPopupMenu::Popup(Integer x, Integer y) {
  // Stored before OnPopup so that the handler can already read the point.
  popupPoint_ = Point(x, y);
  if (OnPopup) OnPopup(this);
  InitApplication();
  // Must follow OnPopup, which may add items, and precede FillQtMenu, which copies the enabled and
  // checked states once.
  UpdateItemActions(Items());
  if (OwnerDraw()) {
    ExecOwnerDrawPopup(this, x, y);
    return;
  }
  QMenu menu;
  FillQtMenu(&menu, Items());
  ExecMenuLoop(&menu, QPoint(x, y));
}

// Builds the whole tree at once, sub-menus included; later changes to the items do not reach the
// Qt menu.
void FillQtMenu(QMenu* menu, TMenuItem* item) {
  for (Integer i = 0; i < item->Count(); ++i) {
    TMenuItem* c = item->Items(i);
    if (!c->Visible()) continue;
    if (c->IsLine()) {
      menu->addSeparator();
      continue;
    }
    QString text = QString::fromStdString(c->Caption());
    if (c->Count() > 0) {
      QMenu* sub = menu->addMenu(text);
      sub->setEnabled(c->Enabled());
      sub->menuAction()->setData(QVariant::fromValue<qulonglong>(c->Command()));
      FillQtMenu(sub, c);
      continue;
    }
    // Qt shows the text after a tab in the shortcut column without binding the key; key presses
    // are matched by TMenu::IsShortCut.
    if (c->ShortCut() != scNone) text += "\t" + QString::fromStdString(ShortCutToText(c->ShortCut()));
    QAction* a = menu->addAction(text);
    a->setEnabled(c->Enabled());
    if (c->Checked() || c->AutoCheck() || c->RadioItem()) {
      a->setCheckable(true);
      a->setChecked(c->Checked());
    }
    if (c->Default()) {
      QFont f = a->font();
      f.setBold(true);
      a->setFont(f);
    }
    a->setData(QVariant::fromValue<qulonglong>(c->Command()));
    // The lambda holds a plain pointer, so the item must outlive the Qt action. Entries that open
    // a sub-menu get no such connection, so opening one does not run its Click from here.
    QObject::connect(a, &QAction::triggered, a, [c] {
      NotifyMenuCommand(c->Command());
      Guarded(c, [c] { c->Click(); });
    });
  }
}

}  // namespace vcl
