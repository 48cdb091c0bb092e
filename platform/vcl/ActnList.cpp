/*
 * Lets menu items and controls share commands, and turns key presses into those commands. An
 * action keeps a list of its client components; a setter that changes a value calls Change, which
 * passes the action to each client's ActionChange. Execution goes the other way: a custom action
 * refreshes itself, stops if disabled, then offers the call to its list's OnExecute before its
 * own. Lists register with Application, and IsShortCut finds the enabled action for a key. Loops
 * that call out to clients or actions walk a copy, because those calls can alter the member list.
 */
#include "vcl/ActnList.h"

#include "vcl/ImgList.h"

#include <algorithm>
#include <cctype>

#include "rtl/Format.h"
#include "rtl/Strings.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

namespace vcl {

// ------------------------------------------------------------ shortcuts

TShortCut ShortCut(Word key, TShiftState shift) {
  // Only the low byte holds the key, which is how ShortCutToKey reads it back, so a larger code
  // cannot be stored.
  if (key & 0xFF00) return scNone;
  TShortCut sc = key;
  if (shift.Contains(ssShift)) sc |= scShift;
  if (shift.Contains(ssCtrl)) sc |= scCtrl;
  if (shift.Contains(ssAlt)) sc |= scAlt;
  return sc;
}

void ShortCutToKey(TShortCut sc, Word& key, TShiftState& shift) {
  key = sc & 0xFF;
  shift = {};
  if (sc & scShift) shift.Include(ssShift);
  if (sc & scCtrl) shift.Include(ssCtrl);
  if (sc & scAlt) shift.Include(ssAlt);
}

namespace {
struct KeyName {
  Word key;
  const char* name;
};
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},    {VK_TAB, "Tab"},      {VK_ESCAPE, "Esc"},   {VK_RETURN, "Enter"},
    {VK_SPACE, "Space"},  {VK_PRIOR, "PgUp"},   {VK_NEXT, "PgDn"},    {VK_END, "End"},
    {VK_HOME, "Home"},    {VK_LEFT, "Left"},    {VK_UP, "Up"},        {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},    {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},   {VK_OEM_PLUS, "="},
    {VK_OEM_MINUS, "-"},  {VK_OEM_COMMA, ","},  {VK_OEM_PERIOD, "."}, {VK_OEM_2, "/"},
    {VK_OEM_1, ";"},      {VK_OEM_3, "`"},      {VK_OEM_4, "["},      {VK_OEM_5, "\\"},
    {VK_OEM_6, "]"},      {VK_OEM_7, "'"},      {VK_ADD, "Num +"},    {VK_SUBTRACT, "Num -"},
    {VK_MULTIPLY, "Num *"}, {VK_DIVIDE, "Num /"},
};

// Names a key without its modifiers, or returns an empty text for a key that has no name here.
// VK_F1 + 4 gives "F5", VK_NUMPAD0 + 3 gives "Num 3".
AnsiString KeyText(Word key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return AnsiString(1, static_cast<char>(key));
  if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return "Num " + std::to_string(key - VK_NUMPAD0);
  for (const KeyName& k : kKeyNames)
    if (k.key == key) return k.name;
  return {};
}
}  // namespace

AnsiString ShortCutToText(TShortCut sc) {
  AnsiString name = KeyText(sc & 0xFF);
  if (name.empty()) return {};
  AnsiString prefix;
  if (sc & scShift) prefix += "Shift+";
  if (sc & scCtrl) prefix += "Ctrl+";
  if (sc & scAlt) prefix += "Alt+";
  return prefix + name;
}

// Prefixes are accepted in any order. "Ctrl+Shift+A" loses "Ctrl+" in the first pass and "Shift+"
// in the second; the third finds nothing and leaves "A" for the key search.
TShortCut TextToShortCut(const AnsiString& text) {
  AnsiString rest = text;
  TShortCut mods = 0;
  for (bool again = true; again;) {
    again = false;
    for (auto [word, flag] : {std::pair{"Shift+", scShift}, std::pair{"Ctrl+", scCtrl}, std::pair{"Alt+", scAlt}}) {
      AnsiString w = word;
      // The strict comparison demands that something follows the prefix, so "Shift+" alone is
      // never stripped to nothing and ends as scNone.
      if (rest.size() > w.size() && rtl::SameText(rest.substr(0, w.size()), w)) {
        mods |= flag;
        rest = rest.substr(w.size());
        again = true;
      }
    }
  }
  // Searches through KeyText itself, so the names read here are the same ones that ShortCutToText
  // writes.
  for (Word key = 1; key < 256; ++key) {
    AnsiString name = KeyText(key);
    if (!name.empty() && rtl::SameText(name, rest)) return static_cast<TShortCut>(key | mods);
  }
  return scNone;
}

// ---------------------------------------------------------- TBasicAction

TBasicAction::~TBasicAction() {
  // Clients are told to let go before the action disappears. One that does so through RelinkAction
  // erases itself from clients_, hence the copy.
  for (TComponent* c : std::vector<TComponent*>(clients_)) {
    if (auto* control = dynamic_cast<TControl*>(c))
      control->SetAction(nullptr);
    else if (auto* item = dynamic_cast<TMenuItem*>(c))
      item->SetAction(nullptr);
  }
}

bool TBasicAction::Execute() {
  if (OnExecute) {
    OnExecute(this);
    return true;
  }
  return false;
}

bool TBasicAction::Update() {
  if (OnUpdate) {
    OnUpdate(this);
    return true;
  }
  return false;
}

// Returns whether the link changed, so callers can skip the follow-up work. link already holds the
// new action while the client is being registered, and null just detaches.
bool RelinkAction(TBasicAction*& link, TBasicAction* action, TComponent* client) {
  if (action == link) return false;
  if (link) link->UnregisterClient(client);
  link = action;
  if (action) {
    action->RegisterClient(client);
    action->FreeNotification(client);
  }
  return true;
}

void LinkAction(TBasicAction*& link, TBasicAction* action, TComponent* client, bool& linking,
                const std::function<void(TBasicAction*)>& change) {
  // Setting null clears the link but copies nothing, so change is never called with a null action.
  if (!RelinkAction(link, action, client) || !action) return;
  // linking is true only while change runs, which lets the client tell values coming from the
  // action from ones set directly. It is reset on an exception too, or the client would stay in
  // that state.
  linking = true;
  try {
    change(action);
  } catch (...) {
    linking = false;
    throw;
  }
  linking = false;
}

void TBasicAction::RegisterClient(TComponent* client) {
  // A client is listed once, so one Change reaches it once.
  if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

void TBasicAction::UnregisterClient(TComponent* client) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

void TBasicAction::Change() {
  for (TComponent* c : std::vector<TComponent*>(clients_)) {
    if (auto* control = dynamic_cast<TControl*>(c))
      control->ActionChange(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(c))
      item->ActionChange(this);
  }
}

// ------------------------------------------------------ TContainedAction

TContainedAction::~TContainedAction() {
  if (actionList_) actionList_->RemoveAction(this);
}

void TContainedAction::SetActionList(TActionList* list) {
  if (list == actionList_) return;
  // RemoveAction and AddAction update actionList_ themselves. With a null list the action stays
  // detached and Index() gives -1.
  if (actionList_) actionList_->RemoveAction(this);
  if (list) list->AddAction(this);
}

Integer TContainedAction::Index() const { return actionList_ ? actionList_->IndexOfAction(this) : -1; }

bool TContainedAction::Execute() {
  // When the list's handler reports the call as handled, the action's own OnExecute does not run.
  if (actionList_ && actionList_->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (actionList_ && actionList_->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

// --------------------------------------------------------- TCustomAction

void TCustomAction::SetCaption(const AnsiString& v) {
  if (v == caption_) return;
  caption_ = v;
  Change();
}

void TCustomAction::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  // A groupIndex_ above 0 makes actions of one list exclusive: checking B unchecks A. The nested
  // call passes false and so skips this block, which ends the recursion. Clients of A hear of the
  // change before those of B.
  if (v && groupIndex_ > 0 && ActionList()) {
    for (Integer i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
      if (other && other != this && other->groupIndex_ == groupIndex_) other->SetChecked(false);
    }
  }
  Change();
}

void TCustomAction::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Change();
}

void TCustomAction::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Change();
}

void TCustomAction::SetHint(const AnsiString& v) {
  if (v == hint_) return;
  hint_ = v;
  Change();
}

void TCustomAction::SetShortCut(TShortCut v) {
  if (v == shortCut_) return;
  shortCut_ = v;
  Change();
}

void TCustomAction::SetImageIndex(Integer v) {
  if (v == imageIndex_) return;
  imageIndex_ = v;
  Change();
}

bool TCustomAction::Execute() {
  // Refreshes first, so that an OnUpdate handler can still enable or disable the action for this
  // very call.
  Update();
  if (!enabled_) return false;
  // Flips the mark before the handlers run, so OnExecute sees the new state.
  if (autoCheck_) SetChecked(!checked_);
  return TContainedAction::Execute();
}

// ----------------------------------------------------------- TActionList

TActionList::TActionList(TComponent* owner) : TComponent(owner) {
  // Must come first, because the next line uses Application.
  InitApplication();
  Application->AddActionList(this);
}

TActionList::~TActionList() {
  if (Application) Application->RemoveActionList(this);
  // RemoveAction erases from actions_, so the loop needs a copy. It also clears each action's
  // actionList_, which keeps an action that outlives the list from calling into it later.
  for (TContainedAction* a : std::vector<TContainedAction*>(actions_)) RemoveAction(a);
}

void TActionList::SetImages(TImageList* images) {
  if (images == images_) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = images;
  // Asks to be told when the image list is destroyed; Notification then clears images_ before it
  // can dangle.
  if (images) images->FreeNotification(this);
  if (OnChange) OnChange(this);
}

void TActionList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == images_) images_ = nullptr;
}

TContainedAction* TActionList::Actions(Integer index) const {
  if (index < 0 || index >= ActionCount())
    throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return actions_[static_cast<size_t>(index)];
}

void TActionList::AddAction(TContainedAction* action) {
  if (!action || action->actionList_ == this) return;
  // An action belongs to one list at a time, so it leaves the old one, whose OnChange fires first.
  if (action->actionList_) action->actionList_->RemoveAction(action);
  actions_.push_back(action);
  action->actionList_ = this;
  if (OnChange) OnChange(this);
}

void TActionList::RemoveAction(TContainedAction* action) {
  auto it = std::find(actions_.begin(), actions_.end(), action);
  if (it == actions_.end()) return;
  actions_.erase(it);
  action->actionList_ = nullptr;
  // The action is fully detached before the handler runs. A list being destroyed no longer reports
  // changes.
  if (OnChange && !Destroying()) OnChange(this);
}

Integer TActionList::IndexOfAction(const TContainedAction* action) const {
  auto it = std::find(actions_.begin(), actions_.end(), action);
  return it == actions_.end() ? -1 : static_cast<Integer>(it - actions_.begin());
}

// Returns true when an action has taken the key, even if its Execute returned false. Actions are
// tried in list order, and plain contained actions are passed over because they have no shortcut.
bool TActionList::IsShortCut(Word key, TShiftState shift) {
  if (state_ != asNormal) return false;
  TShortCut sc = ShortCut(key, shift);
  if (sc == scNone) return false;
  for (TContainedAction* a : std::vector<TContainedAction*>(actions_)) {
    auto* ca = dynamic_cast<TCustomAction*>(a);
    if (!ca || ca->ShortCut() != sc) continue;
    // Enabled() may be out of date until the action has refreshed itself.
    ca->Update();
    if (!ca->Enabled()) continue;  // the next action with this shortcut may take it
    ca->Execute();
    return true;
  }
  return false;
}

void TActionList::UpdateActions() {
  if (state_ != asNormal) return;
  for (TContainedAction* a : std::vector<TContainedAction*>(actions_)) a->Update();
}

bool TActionList::ExecuteAction(TBasicAction* action) {
  // Stays false when no handler is assigned, so the action goes on to its own OnExecute.
  bool handled = false;
  if (OnExecute) OnExecute(action, handled);
  return handled;
}

bool TActionList::UpdateAction(TBasicAction* action) {
  bool handled = false;
  if (OnUpdate) OnUpdate(action, handled);
  return handled;
}

}  // namespace vcl
