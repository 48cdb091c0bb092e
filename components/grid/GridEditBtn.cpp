/*
 * Runs an edit with a button as a grid cell's editor, turning window messages and keys into text
 * edits, cell commits and cell-to-cell moves. Characters and pastes are intercepted at message
 * level, ahead of the base control; key-down decides whether a key leaves the cell, and key-up,
 * when the caret has moved, handles walking out and lookup completion. Key-up relies on the caret
 * position and completion flag the preceding key-down stored. Selections count characters while
 * the rule functions count UTF-8 bytes, so offsets are converted both ways.
 */
#include "grid/GridEditBtn.h"

#include <vector>

#include "grid/GridComponent.h"
#include "grid/model/GridEnvironment.h"
#include "grid/model/InplaceRules.h"
#include "rtl/CodePages.h"
#include "vcl/Clipbrd.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"

namespace grid {

namespace {

// Characters to bytes of the UTF-8 text and back.
Integer ByteOffset(const AnsiString& text, Integer chars) {
  // A count past the end is clamped to the whole text. In "1é2", 2 characters give 3 bytes,
  // because é takes two.
  const WideString wide = rtl::Utf8ToWide(text);
  return static_cast<Integer>(rtl::WideToUtf8(wide.substr(0, std::min<size_t>(wide.size(), chars))).size());
}
// The byte offset must fall on a character boundary, or the cut leaves half a sequence to decode.
Integer CharOffset(const AnsiString& text, Integer bytes) {
  return static_cast<Integer>(rtl::Utf8ToWide(text.substr(0, static_cast<size_t>(bytes))).size());
}

}  // namespace

TGridEditBtn::TGridEditBtn(vcl::TComponent* owner) : dropdown::TVoeEditBtn(owner) {
  // A null owner fails here as well, so the other methods can use grid_ without checking it.
  grid_ = dynamic_cast<TVadOdizadEzev*>(owner);
  if (grid_ == nullptr) throw EInvalidCast("Invalid class typecast");
}

void TGridEditBtn::ClickBtn(vcl::TObject* sender) {
  dropdown::TVoeEditBtn::ClickBtn(sender);
  ButtonClick();
}

void TGridEditBtn::ButtonClick() {
  SetText(grid_->EllipsClick(Text()));
  SelectAll();
  Invalidate();
  if (StopEditAfterClick) {
    grid_->HideCellEditor();
    if (grid_->CanFocus()) grid_->SetFocus();
  }
}

void TGridEditBtn::Dispatch(vcl::TMessage& m) {
  switch (m.Msg) {
    case vcl::WM_CHAR:
      TypedChar(m);
      // A non-zero result means TypedChar has consumed the character; passing it on would still
      // insert it.
      if (m.Result != 0) return;
      break;
    case vcl::WM_PASTE:
      Paste();
      return;
    case vcl::CM_WANTSPECIALKEY:
      // The base answers first, because its own handling could otherwise overwrite the claim made
      // below.
      dropdown::TVoeEditBtn::Dispatch(m);
      if (m.WParam == vcl::VK_RETURN || m.WParam == vcl::VK_ESCAPE ||
          (m.WParam == vcl::VK_TAB && grid_->TabNeedsValidation()))
        m.Result = 1;
      return;
    default:
      break;
  }
  dropdown::TVoeEditBtn::Dispatch(m);
}

void TGridEditBtn::TypedChar(vcl::TMessage& m) {
  const WideChar typed = static_cast<WideChar>(m.WParam);
  if (typed == '\r' || typed == '\t') {
    m.Result = 1;
    return;
  }
  const TEditorType editor = grid_->CurrentEditorType();
  if (editor != edNumericEditBtn && editor != edFloatEditBtn) return;
  const AnsiString text = Text();
  TCharRuleInput in;
  // The button kinds are mapped to their plain counterparts, so both share one set of character
  // rules.
  in.Editor = editor == edNumericEditBtn ? edNumeric : edFloat;
  // A plain cast would keep just the low byte: U+0435 would become 0x35 and pass for the digit 5.
  // Characters from 256 up become 0x01 instead.
  in.Char = typed < 256 ? static_cast<unsigned char>(typed) : 0x01;
  in.Text = text;
  in.SelStart = ByteOffset(text, SelStart());
  // The length is the difference of two converted ends, as characters differ in width: selecting é
  // in "1é2" gives bytes 1 to 3, length 2.
  in.SelLength = ByteOffset(text, SelStart() + SelLength()) - in.SelStart;
  in.Ctrl = vcl::GetKeyState(vcl::VK_CONTROL) < 0;
  in.DecimalSeparator = CurrentLocale().DecimalSeparator();
  in.ThousandSeparator = CurrentLocale().ThousandSeparator();
  switch (ApplyCharRule(in).Verdict) {
    case TCharVerdict::cvRefuse:
      vcl::MessageBeep(0);
      m.Result = 1;
      return;
    case TCharVerdict::cvIgnore:
      m.Result = 1;
      return;
    case TCharVerdict::cvPass:
      return;
  }
}

void TGridEditBtn::Paste() {
  vcl::TClipboard* clipboard = vcl::Clipboard();
  if (!clipboard->HasFormat(vcl::CF_TEXT)) return;
  AnsiString pasted = clipboard->AsText();
  bool allow = true;
  if (grid_->OnClipboardPaste) grid_->OnClipboardPaste(this, allow);
  // A refusal by the first handler ends the paste before the second is asked.
  if (!allow) return;
  if (grid_->OnClipboardBeforePasteCell) grid_->OnClipboardBeforePasteCell(this, grid_->Col(), grid_->Row(), pasted, allow);
  if (!allow) return;
  const AnsiString text = Text();
  TPasteInput in;
  in.Text = text;
  in.SelStart = ByteOffset(text, SelStart());
  in.SelLength = ByteOffset(text, SelStart() + SelLength()) - in.SelStart;
  in.Pasted = pasted;
  const TPasteResult r = ApplyPaste(in);
  SetText(r.Text);
  // The caret and selection are set after the text they refer to, converted back from the bytes
  // ApplyPaste works in.
  SetSelStart(CharOffset(r.Text, r.SelStart));
  SetSelLength(CharOffset(r.Text, r.SelStart + r.SelLength) - CharOffset(r.Text, r.SelStart));
  grid_->SetCurrentEditText(r.Text);
}

void TGridEditBtn::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  const bool leaves = key == vcl::VK_TAB || key == vcl::VK_RETURN || key == vcl::VK_ESCAPE || key == vcl::VK_PRIOR ||
                      key == vcl::VK_NEXT || key == vcl::VK_UP || key == vcl::VK_DOWN;
  if (!leaves && grid_->OnKeyDown) grid_->OnKeyDown(grid_, key, shift);
  // After Backspace or Delete the key-up must not complete, or the lookup would put back the tail
  // just removed.
  autoComplete_ = key != vcl::VK_BACK && key != vcl::VK_DELETE;
  // Taken before the base moves the caret, for WalkOut to compare with on key-up.
  keyDownCaret_ = SelStart();
  // With Ctrl held, even a leaving key stays with the edit and nothing is committed.
  if (shift.Contains(vcl::ssCtrl) || !leaves) {
    dropdown::TVoeEditBtn::KeyDown(key, shift);
    return;
  }
  if (OnKeyDown) OnKeyDown(this, key, shift);
  // Escape, Page Up and Page Down skip this validation and go on to EditorLeaveKey.
  if (key == vcl::VK_TAB || key == vcl::VK_RETURN || key == vcl::VK_UP || key == vcl::VK_DOWN) {
    if (!StoreAndValidate()) {
      key = 0;
      return;
    }
  }
  if (key == vcl::VK_RETURN && grid_->Navigation()->AdvanceOnEnter) {
    grid_->HideCellEditor();
    if (grid_->CanFocus()) grid_->SetFocus();
    key = 0;
    grid_->AdvanceAfterEnter(grid_->Col(), grid_->Row(), false, true, true, false);
    return;
  }
  if (key == vcl::VK_TAB && grid_->TabNeedsValidation()) {
    if (grid_->Options().Contains(vcl::goTabs)) {
      grid_->TabOutOfEditor();
      key = 0;
      return;
    }
    // The posted Tab waits in the message queue, so the grid receives it after this handler has
    // finished.
    if (grid_->HandleAllocated()) vcl::PostMessage(grid_->Handle(), vcl::WM_KEYDOWN, vcl::VK_TAB, 0);
  }
  // The starting text is put back before the grid takes the key, so the typed text is no longer in
  // the editor when the edit ends.
  if (key == vcl::VK_ESCAPE) SetText(grid_->EditStartText());
  grid_->EditorLeaveKey(key, shift);
  // Handed over: the key ends here, or the grid would take it a second
  // time (Down two rows on, Escape on to the form).
  key = 0;
}

// The text goes into the cell before the grid validates it, so a refusal
// that opens the editor again shows what was typed, selected for retyping.
bool TGridEditBtn::StoreAndValidate() {
  grid_->SetCurrentCellText(Text());
  const bool valid = grid_->CellValidate(Text());
  // The editor takes the validation's resulting text whether the value was accepted or refused.
  SetText(grid_->Validation().EndText());
  if (!valid) {
    SelectAll();
    Invalidate();
  }
  return valid;
}

void TGridEditBtn::KeyUp(vcl::Word& key, vcl::TShiftState shift) {
  if (grid_->OnKeyUp) grid_->OnKeyUp(grid_, key, shift);
  // A key that walked out is cleared so the base does not act on it.
  if (WalkOut(key, shift)) key = 0;
  if (key != vcl::VK_RETURN) dropdown::TVoeEditBtn::KeyUp(key, shift);
  DoLookup();
}

bool TGridEditBtn::WalkOut(vcl::Word key, vcl::TShiftState shift) {
  if ((key != vcl::VK_LEFT && key != vcl::VK_RIGHT) || !grid_->Navigation()->CursorWalkEditor ||
      shift.Contains(vcl::ssShift) || shift.Contains(vcl::ssCtrl) || shift.Contains(vcl::ssAlt) || SelLength() != 0 ||
      grid_->ActiveEditorControl() != this)
    return false;
  const bool left = key == vcl::VK_LEFT;
  // The caret must have stood at the end before the key as well: Right
  // that only brings it there stays in the text.
  const auto length = static_cast<Integer>(rtl::Utf8ToWide(Text()).size());
  // With "abc", Right from 2 to 3 stays in the text; the next Right starts and ends at 3 and walks
  // out. Left needs 0 both times.
  if (left ? keyDownCaret_ != 0 || SelStart() != 0 : keyDownCaret_ != length || SelStart() != length) return false;
  // The cell is read before validation and closing run, so the move starts from the cell that was
  // edited.
  const Integer col = grid_->Col(), row = grid_->Row();
  const Integer next = grid_->EditorWalkControlColumn(col, row, !left);
  if (next >= 0) {
    // Stored first, as the leave keys do: the refusal opens the editor
    // again on the cell, which must show what was typed.
    if (!StoreAndValidate()) return true;
    grid_->HideCellEditor();
    grid_->SetCol(next);
    return true;
  }
  // Taking the focus ends the edit, which writes the text into the cell.
  if (grid_->CanFocus()) grid_->SetFocus();
  grid_->HideCellEditor();
  grid_->EditorWalkAdvance(col, row, !left);
  return true;
}

void TGridEditBtn::DoLookup() {
  // A selection blocks completion, so a tail still selected from the last one is not completed
  // again.
  if (!autoComplete_ || SelLength() != 0 || !grid_->Lookup || grid_->LookupItems()->Count() == 0) return;
  const AnsiString text = Text();
  std::vector<AnsiString> items;
  for (Integer i = 0; i < grid_->LookupItems()->Count(); ++i) items.push_back(grid_->LookupItems()->Strings(i));
  const TLookupCompletion c = CompleteFromLookup(text, ByteOffset(text, SelStart()), items, grid_->LookupCaseSensitive);
  if (!c.Completed || c.Text == text) return;
  SetText(c.Text);
  const Integer start = CharOffset(c.Text, c.SelStart);
  SetSelStart(start);
  // The added tail is selected so that further typing replaces it: for "London" with the selection
  // starting at 2, the length is 6 - 2 = 4.
  SetSelLength(CharOffset(c.Text, static_cast<Integer>(c.Text.size())) - start);
}

void TGridEditBtn::KeyPress(vcl::WideChar& key) {
  // The handler works on a copy, so changing the character there does not alter what the editor
  // receives.
  vcl::WideChar typed = key;
  if (grid_->OnKeyPress) grid_->OnKeyPress(grid_, typed);
  if (key == '\t') {
    key = 0;
    return;
  }
  dropdown::TVoeEditBtn::KeyPress(key);
}

void TGridEditBtn::DoExit() {
  // Moving the focus to the grid also arrives here, so losing the focus by whatever route closes
  // the cell editor.
  grid_->HideCellEditor();
  dropdown::TVoeEditBtn::DoExit();
}

void TGridEditBtn::Change() {
  dropdown::TVoeEditBtn::Change();
  if (grid_ != nullptr && grid_->OnEditChange) grid_->OnEditChange(grid_, grid_->Col(), grid_->Row(), Text());
}

}  // namespace grid
