/*
 * Gives the spell checker its windows: popup menus, message boxes, the busy cursor, checks of edit
 * controls, and the life of the spell dialog. A run calls ShowSpellDialog, which creates, places
 * and hooks the form once, and then prompts words through dialogCtrl_. HideSpellDialog undoes the
 * hooks and lets the form go, at once, after its modal loop or after the end message. The hooks
 * pause and resume the run as the dialog loses and regains the focus. Programs can replace many of
 * these steps with event handlers, which are tested first.
 */
#include "spell/lx3SpellWindows.h"

#include <utility>

#include "spell/lx3ConfigurationDialogCtrl.h"
#include "spell/lx3UtilForms.h"
#include "spell/lx3WinAPIParser.h"
#include "spell/engine/lx3Configuration.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

namespace spell {

void* TLexaSpell3WindowBase::CreatePopupMenu(void* owner) {
  // A program that makes its own menu gets the whole job: the other menu functions test this same
  // handler, so that its menu is not cast to TPopupMenu.
  if (OnPopupCreateMenu) return TLexaSpell3Base::CreatePopupMenu(owner);
  vcl::InitApplication();
  return new vcl::TPopupMenu(static_cast<vcl::TComponent*>(owner));
}

void* TLexaSpell3WindowBase::AddPopupMenuItem(void* menu, void* parent, const AnsiString& caption, bool enabled,
                                              bool hasChildren, Integer tag) {
  if (OnPopupAddMenuItem) return TLexaSpell3Base::AddPopupMenuItem(menu, parent, caption, enabled, hasChildren, tag);
  if (OnPopupCreateMenu || !menu) return nullptr;
  auto* popup = static_cast<vcl::TPopupMenu*>(menu);
  auto* item = new vcl::TMenuItem(popup);
  item->SetCaption(caption);
  item->SetEnabled(enabled);
  item->SetTag(tag);
  // Items without a positive tag get no click handler. The popup owns the item, so the pointer
  // held by the handler lasts as long as the menu does.
  if (tag > 0)
    item->OnClick = [this, item](vcl::TObject*) { PopupItemClicked(item->Tag(), item->Caption()); };
  (parent ? static_cast<vcl::TMenuItem*>(parent) : popup->Items())->Add(item);
  return item;
}

void TLexaSpell3WindowBase::RunPopupMenu(void* menu, Integer x, Integer y, Integer& tag, AnsiString& caption) {
  // Cleared for every path. With the built-in menu they stay empty here, since the choice is
  // reported through PopupItemClicked instead.
  tag = 0;
  caption.clear();
  if (OnPopupDoMenu || OnPopupCreateMenu || !menu) {
    TLexaSpell3Base::RunPopupMenu(menu, x, y, tag, caption);
    return;
  }
  // Returns after the chosen item's click handler ran (PopupItemClicked).
  static_cast<vcl::TPopupMenu*>(menu)->Popup(x, y);
  vcl::Application->ProcessMessages();
}

void TLexaSpell3WindowBase::FreePopupMenu(void* menu) {
  if (!OnPopupCreateMenu && menu) vcl::Free(static_cast<vcl::TPopupMenu*>(menu));
}

void TLexaSpell3WindowBase::ShowMessageText(const AnsiString& text, const AnsiString& caption) {
  vcl::ShowMessageBox(text, caption, vcl::MB_OK | vcl::MB_ICONINFORMATION);
}

bool TLexaSpell3WindowBase::AskYesNo(const AnsiString& text, const AnsiString& caption) {
  return vcl::ShowMessageBox(text, caption, vcl::MB_YESNO | vcl::MB_ICONINFORMATION) == vcl::IDYES;
}

void TLexaSpell3WindowBase::WaitForCommand() {
  vcl::InitApplication();
  vcl::Application->HandleMessage();
}

// There is room for one saved cursor, so a call with true must be followed by one with false
// before the next true; otherwise the hourglass itself would be saved.
void TLexaSpell3WindowBase::SetBusyCursor(bool busy) {
  vcl::InitApplication();
  if (busy) {
    savedCursor_ = vcl::Screen->Cursor();
    vcl::Screen->SetCursor(vcl::crHourGlass);
  } else {
    vcl::Screen->SetCursor(static_cast<vcl::TCursor>(savedCursor_));
  }
}

void TLexaSpell3WindowBase::CheckEditControl(vcl::TWinControl* control, Integer checkType) {
  CheckWinControl(control, checkType);
}

void TLexaSpell3WindowBase::CheckRichEditControl(vcl::TWinControl* control, Integer checkType) {
  CheckWinControl(control, checkType);
}

// The parser is made on the heap because the check is handed it and this function does not free
// it. The word count below keeps its parser on the stack, so that one must not be used after
// WordCount returns.
void TLexaSpell3WindowBase::CheckWinControl(vcl::TWinControl* control, Integer checkType) {
  auto* parser = new TWinAPIControlParser();
  parser->Initialize(control);
  CheckParser(parser, checkType, true);
}

Integer TLexaSpell3WindowBase::WordCountEditControl(vcl::TWinControl* control, Integer checkType) {
  TWinAPIControlParser parser;
  parser.Initialize(control);
  return WordCount(&parser, checkType);
}

// ---- the spell dialog ----

namespace {
vcl::TRect ToRect(const TParserRect& r) { return vcl::TRect{r.Left, r.Top, r.Right, r.Bottom}; }
// Edges that merely touch do not overlap: a rectangle ending at 100 and another starting at 100
// are apart.
bool Overlap(const vcl::TRect& a, const vcl::TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}
void CentreOn(vcl::TCustomForm* form, const vcl::TRect& r) {
  // In an area 1000 wide, a form 400 wide starts at (1000 - 400) / 2 = 300 from the left edge of
  // that area.
  form->SetBounds(r.Left + (r.Width() - form->Width()) / 2, r.Top + (r.Height() - form->Height()) / 2,
                  form->Width(), form->Height());
}
}  // namespace

TConfigurationDialogCtrl* TLexaSpell3WindowBase::AttachDialogControl(vcl::TCustomForm* form,
                                                                     TCustomDictionary* dictionary) {
  TConfigurationDialogCtrl* control = FindConfigurationDialogCtrl(form);
  // A form without a dialog control can still be shown, but it receives no words: PromptDialogWord
  // does nothing while dialogCtrl_ is null.
  if (!control) return nullptr;
  control->Attach(this);
  control->SetCustomDictionary(dictionary);
  return control;
}

// Can be called for each word. The form is made when there is none and shown when dialogShown_ is
// false, while stepping clear of the selection is done every time.
void TLexaSpell3WindowBase::ShowSpellDialog() {
  if (UIType == suiSilent) return;
  vcl::InitApplication();
  if (!dialogCtrl_) {
    dialogDeactivated_ = false;
    if (!form_) {
      if (OnCreateSpellDialog)
        OnCreateSpellDialog(this, form_, true);
      else
        form_ = CreateSpellDialog();
    }
    if (form_) dialogCtrl_ = AttachDialogControl(form_, nullptr);
  }
  if (!form_) return;
  if (!dialogShown_) {
    dialogShown_ = true;
    if (OnSpellDialogShow) OnSpellDialogShow(this);
    PositionDialog();
    // A non-modal form is shown before the hooks go in, so this showing reaches its own handlers
    // alone. A modal one is shown further down, with the hooks in place, because DialogShowHook
    // has to carry the run on from inside the modal loop.
    if (!DialogShowModal) form_->Show();
    savedOnShow_ = form_->OnShow;
    savedOnActivate_ = form_->OnActivate;
    savedOnDeactivate_ = form_->OnDeactivate;
    form_->OnShow = [this](vcl::TObject* s) { DialogShowHook(s); };
    form_->OnActivate = [this](vcl::TObject* s) { DialogActivateHook(s); };
    form_->OnDeactivate = [this](vcl::TObject* s) { DialogDeactivateHook(s); };
  }
  AvoidSelection();
  // The call blocks until the dialog ends, and HideSpellDialog may clear form_ in the meantime, so
  // the form is kept in a local pointer.
  if (DialogShowModal && !form_->Modal()) {
    vcl::TCustomForm* form = form_;
    form->ShowModal();
    // Hiding a modal dialog only ends its loop; it is handed back here,
    // once the loop has left it.
    if (form != form_) HandBack(form);
  }
}

void TLexaSpell3WindowBase::HideSpellDialog() {
  if (!form_) return;
  // The position is stored before the test below, so it is kept even when the dialog is not
  // allowed to hide.
  if (DialogInitialPos == ipLastUserPos) {
    Config().SetDialogX(form_->Left());
    Config().SetDialogY(form_->Top());
  }
  if (!HideDialogAllowed() && !DialogShowModal) return;
  dialogShown_ = false;
  // The form's own handlers go back before it is hidden, so the loss of focus that hiding brings
  // does not count as the user leaving the dialog.
  form_->OnShow = savedOnShow_;
  form_->OnActivate = savedOnActivate_;
  form_->OnDeactivate = savedOnDeactivate_;
  savedOnShow_ = savedOnActivate_ = savedOnDeactivate_ = nullptr;
  vcl::TCustomForm* form = form_;
  const bool modal = form->Modal();
  if (modal)
    form->SetModalResult(vcl::mrOk);
  else
    form->Hide();
  if (OnSpellDialogHide) OnSpellDialogHide(this);
  dialogCtrl_ = nullptr;
  form_ = nullptr;
  if (modal) return;  // ShowSpellDialog hands it back after its modal loop
  if (holdForm_)
    heldForm_ = form;
  else
    HandBack(form);
}

void TLexaSpell3WindowBase::HandBack(vcl::TCustomForm* form) {
  if (OnCreateSpellDialog)
    OnCreateSpellDialog(this, form, false);
  else
    form->Release();
}

void TLexaSpell3WindowBase::ShowEndMessage() {
  holdForm_ = true;
  // Restores the state even when the message raises. A form hidden meanwhile was parked in
  // heldForm_, which is emptied before the form is handed back, so it is handed back once.
  struct Restore {
    TLexaSpell3WindowBase* self;
    ~Restore() {
      self->holdForm_ = false;
      if (vcl::TCustomForm* held = std::exchange(self->heldForm_, nullptr)) self->HandBack(held);
    }
  } restore{this};
  TLexaSpell3Base::ShowEndMessage();
}

void TLexaSpell3WindowBase::PromptDialogWord(const AnsiString& word, bool repeated) {
  if (dialogCtrl_ && dialogCtrl_->OnPromptWord) dialogCtrl_->OnPromptWord(this, word, repeated);
}

void TLexaSpell3WindowBase::PositionDialog() {
  if (!form_) return;
  switch (DialogInitialPos) {
    case ipScreenCenter:
      CentreOn(form_, vcl::Screen->MonitorBoundsRect(form_->BoundsRect()));
      break;
    case ipUnderSelection:
      if (!DialogShowImmediate) MoveDialogOffSelection(true, true);
      break;
    case ipAvoidControl:
      PlaceDialogAvoidingControl();
      break;
    case ipUserDefined:
      if (OnPositionDialog) OnPositionDialog(this);
      break;
    case ipLastUserPos: {
      const Integer x = Config().GetDialogX();
      // A stored x of -1 stands for no stored position, and the dialog is then placed as for
      // ipAvoidControl.
      if (x == -1)
        PlaceDialogAvoidingControl();
      else
        KeepFormOnMonitor(form_, x, Config().GetDialogY());
      break;
    }
    case ipIgnore:
      break;
    case ipDesktopCenter: {
      // Centres on the whole desktop, while ipScreenCenter uses the bounds of the monitor the form
      // is on.
      const vcl::TRect desktop{0, 0, vcl::Screen->Width(), vcl::Screen->Height()};
      CentreOn(form_, desktop);
      break;
    }
  }
}

void TLexaSpell3WindowBase::MoveDialogOffSelection(bool horizontal, bool vertical) {
  TControlParser* parser = CurrentParser();
  if (!form_ || !parser) return;
  PlaceFormNearRect(form_, ToRect(parser->GetWordScreenRect()), horizontal, vertical);
}

void TLexaSpell3WindowBase::PlaceDialogAvoidingControl() {
  TControlParser* parser = CurrentParser();
  if (!form_ || !parser) return;
  const vcl::TRect monitor = vcl::Screen->MonitorBoundsRect(form_->BoundsRect());
  vcl::TRect r = monitor;
  // Without a control rectangle the whole monitor stands in for it. No side then has room, and one
  // of the last two branches places the dialog.
  if (const TParserRect c = parser->GetControlScreenRect(); c != TParserRect{}) r = ToRect(c);
  // The window as the user sees it, its frame included, is what must fit;
  // left and top are its outer corner until the end.
  const vcl::TRect outer = FormScreenRect(form_);
  const Integer w = outer.Width(), h = outer.Height();
  // Turns an outer corner back into the form's own coordinates. With Left at 108 and the outer
  // edge at 100 the difference is 8, so an outer left of 300 becomes 308.
  const Integer frameLeft = form_->Left() - outer.Left, frameTop = form_->Top() - outer.Top;
  Integer left = 0, top = 0;
  // Tries below, right, above and left of the control, in that order. On a monitor ending at 1080,
  // a control ending at 900 leaves no room below for a height of 200, since 1100 is past the edge.
  if (r.Bottom + h <= monitor.Bottom) {
    left = r.Left;
    top = r.Bottom;
  } else if (r.Right + w <= monitor.Right) {
    left = r.Right;
    top = r.Top;
  } else if (r.Top - h >= monitor.Top) {
    left = r.Left;
    top = r.Top - h;
  } else if (r.Left - w >= monitor.Left) {
    left = r.Left - w;
    top = r.Top;
  } else if (DialogShowImmediate) {
    left = r.Left + (r.Width() - w) / 2;
    top = r.Top + (r.Height() - h) / 2;
  } else {
    MoveDialogOffSelection(true, true);
    // The form has just been moved, so its outer corner is read again; the final call would
    // otherwise put it at 0, 0.
    left = FormScreenRect(form_).Left;
    top = FormScreenRect(form_).Top;
  }
  KeepFormOnMonitor(form_, left + frameLeft, top + frameTop);
}

void TLexaSpell3WindowBase::AvoidSelection() {
  TControlParser* parser = CurrentParser();
  if (!form_ || !parser) return;
  // The avoid settings move the dialog when it covers the word, the move settings whether it does
  // or not. The up-down variants leave it where it is horizontally.
  const bool overlap = Overlap(ToRect(parser->GetWordScreenRect()), FormScreenRect(form_));
  switch (DialogSelectionAvoid) {
    case saAvoid: if (overlap) MoveDialogOffSelection(true, true); break;
    case saMove: MoveDialogOffSelection(true, true); break;
    case saAvoidUpDown: if (overlap) MoveDialogOffSelection(false, true); break;
    case saMoveUpDown: MoveDialogOffSelection(false, true); break;
    case saNone: break;
  }
}

void TLexaSpell3WindowBase::DialogShowHook(vcl::TObject* sender) {
  if (DialogShowModal) {
    // Either the check goes on to look for a word, or the word it already stopped at is prompted,
    // now that the modal form can show it.
    if (DialogShowImmediate)
      ContinueFromDialog();
    else
      PromptCurrentWord();
  }
  if (savedOnShow_) savedOnShow_(sender);
}

void TLexaSpell3WindowBase::DialogDeactivateHook(vcl::TObject* sender) {
  const auto saved = savedOnDeactivate_;  // the handler may end the run
  // The event is raised once for each time the dialog is left, until an activation clears the
  // flag.
  if (!dialogDeactivated_) {
    dialogDeactivated_ = true;
    if (OnDialogDeactivate) OnDialogDeactivate(this);
  }
  if (saved) saved(sender);
}

void TLexaSpell3WindowBase::DialogActivateHook(vcl::TObject* sender) {
  // The form's own handler runs first: TSpellDialog switches its controls on again there, and the
  // resumed check then prompts on a usable form.
  if (savedOnActivate_) savedOnActivate_(sender);
  if (!dialogDeactivated_) return;
  dialogDeactivated_ = false;
  if (OnDialogActivate) OnDialogActivate(this);
  ResumeCheck();
}

}  // namespace spell
