#include "grid/GridInplaceEdit.h"

#include <algorithm>
#include <vector>

#include "grid/GridComponent.h"
#include "grid/model/GridEnvironment.h"
#include "grid/model/GridUtils.h"
#include "grid/model/InplaceRules.h"
#include "rtl/CodePages.h"
#include "vcl/Clipbrd.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"

namespace grid {

TLumInplaceEdit::TLumInplaceEdit(vcl::TComponent* owner) : vcl::TInplaceEdit(owner) {
  grid_ = dynamic_cast<TVadOdizadEzev*>(owner);
}

void TLumInplaceEdit::ByteSelection(const AnsiString& text, Integer& start, Integer& length) {
  const WideString wide = rtl::Utf8ToWide(text);
  const Integer s = std::min<Integer>(SelStart(), static_cast<Integer>(wide.size()));
  const Integer l = std::min<Integer>(SelLength(), static_cast<Integer>(wide.size()) - s);
  start = static_cast<Integer>(rtl::WideToUtf8(wide.substr(0, s)).size());
  length = static_cast<Integer>(rtl::WideToUtf8(wide.substr(s, l)).size());
}

void TLumInplaceEdit::SetByteSelection(const AnsiString& text, Integer start, Integer length) {
  const Integer s = static_cast<Integer>(rtl::Utf8ToWide(text.substr(0, start)).size());
  const Integer l = static_cast<Integer>(rtl::Utf8ToWide(text.substr(start, length)).size());
  SetSelStart(s);
  SetSelLength(l);
}

void TLumInplaceEdit::Dispatch(vcl::TMessage& m) {
  // While the grid goes (focus leaves the editor as it is torn down) the
  // grid is no longer there to ask.
  if (grid_ != nullptr && !Destroying()) {
    switch (m.Msg) {
      case vcl::WM_CHAR:
        TypedChar(m);
        if (m.Result != 0) return;
        typedChar_ = m.WParam >= 32;
        break;
      case vcl::WM_PASTE:
        Paste();
        return;
      case vcl::WM_KILLFOCUS:
        FocusLeft(m);
        return;
      case vcl::WM_KEYDOWN:
        if (LeaveKey(m)) return;
        vcl::TInplaceEdit::Dispatch(m);
        // A row left by Up or Down becomes the one selected.
        if (rowLeave_ && grid_->MouseActions()->DisjunctRowSelect()) {
          grid_->ClearRowMarks();
          grid_->SetRowMarked(grid_->Row(), true);
        }
        rowLeave_ = false;
        return;
      case vcl::WM_KEYUP:
        vcl::TInplaceEdit::Dispatch(m);
        Complete();
        AdvanceWhenFull();
        return;
      default:
        break;
    }
  }
  vcl::TInplaceEdit::Dispatch(m);
}

void TLumInplaceEdit::AdvanceWhenFull() {
  const bool typed = typedChar_;
  typedChar_ = false;
  if (!typed || !grid_->Navigation()->AdvanceAuto || grid_->MaxEditLength() <= 0 || !grid_->EditorMode()) return;
  const auto length = static_cast<Integer>(rtl::Utf8ToWide(Text()).size());
  if (length != grid_->MaxEditLength() || SelLength() != 0 || SelStart() != length) return;
  // The field is full: the edit ends as Enter ends it, validated, and the
  // current cell moves on.
  grid_->Perform(vcl::WM_KEYDOWN, vcl::VK_RETURN, 0);
}

void TLumInplaceEdit::FocusLeft(vcl::TMessage& m) {
  // The typed text joins the lookup items for the next completion.
  if (grid_->LookupHistory) {
    const AnsiString text = Text();
    rtl::TStrings* items = grid_->LookupItems();
    if (!text.empty() && items->IndexOf(text) < 0) items->Add(text);
  }
  vcl::TInplaceEdit::Dispatch(m);
  // Focus going to the grid (its own keys and clicks) keeps the edit; focus
  // going anywhere else ends it, validated: a refused value is dropped
  // and the cell keeps the text it had.
  if (grid_->Focused() || !grid_->EditorMode()) return;
  grid_->HideCellEditor();
  if (grid_->EditorMode()) grid_->HideCellEditor();
}

bool TLumInplaceEdit::ValidateText(bool store) {
  const AnsiString text = Text();
  if (store) grid_->SetCurrentCellText(text);
  const bool valid = grid_->CellValidate(text);
  const AnsiString validated = grid_->Validation().EndText();
  if (valid) {
    if (validated != Text()) {
      ExpectLoad(validated);
      SetText(validated);
    }
    return true;
  }
  // The refusal reopened the editor on the cell; it shows the value the
  // user may correct.
  if (validated != Text()) {
    ExpectLoad(validated);
    SetText(validated);
  }
  if (grid_->Navigation()->EditSelectAll) {
    SelectAll();
  } else {
    SetSelStart(static_cast<Integer>(rtl::Utf8ToWide(validated).size()));
    SetSelLength(0);
  }
  Invalidate();
  return false;
}

bool TLumInplaceEdit::LeaveKey(vcl::TMessage& m) {
  const auto key = static_cast<vcl::Word>(m.WParam);
  const bool ctrl = vcl::GetKeyState(vcl::VK_CONTROL) < 0;
  const bool shift = vcl::GetKeyState(vcl::VK_SHIFT) < 0;
  rowLeave_ = false;
  const TNavigation* nav = grid_->Navigation();
  const bool multiLine = grid_->WordWrap() || grid_->Multilinecells;
  if (key == vcl::VK_RETURN && ctrl && !(nav->AllowCtrlEnter && multiLine)) {
    m.Result = 1;
    return true;
  }
  const WideString wide = rtl::Utf8ToWide(Text());
  const auto length = static_cast<Integer>(wide.size());
  const Integer caret = std::min(SelStart(), length);
  if (key == vcl::VK_TAB && grid_->TabNeedsValidation()) {
    m.Result = 1;
    if (!ValidateText(false)) return true;
    grid_->HideCellEditor();
    if (grid_->Options().Contains(vcl::goTabs))
      grid_->TabAdvance(shift);
    else if (grid_->HandleAllocated())
      vcl::PostMessage(grid_->Handle(), vcl::WM_KEYDOWN, vcl::VK_TAB, 0);
    return true;
  }
  if (nav->CursorWalkEditor && shift && SelLength() == 0 &&
      ((key == vcl::VK_LEFT && caret == 0) || (key == vcl::VK_RIGHT && caret == length))) {
    m.Result = 1;
    if (!ValidateText(true)) return true;
    grid_->HideCellEditor();
    if (grid_->CanFocus()) grid_->SetFocus();
    return true;
  }
  if (key == vcl::VK_UP || key == vcl::VK_DOWN) {
    // The caret's line against the line the text ends on.
    Integer caretLine = 0, lastLine = 0;
    for (Integer i = 0; i < length; ++i)
      if (wide[static_cast<size_t>(i)] == u'\n') {
        ++lastLine;
        if (i < caret) ++caretLine;
      }
    if ((key == vcl::VK_UP && caretLine == 0) || (key == vcl::VK_DOWN && caretLine == lastLine)) {
      if (!ValidateText(true)) {
        m.Result = 1;
        return true;
      }
      rowLeave_ = true;
    }
  }
  return false;
}

void TLumInplaceEdit::TypedChar(vcl::TMessage& m) {
  const WideChar typed = static_cast<WideChar>(m.WParam);
  const TEditorType editor = grid_->CurrentEditorType();
  const AnsiString text = Text();
  TCharRuleInput in;
  in.Editor = editor;
  // Characters beyond one byte count as letters no number type takes.
  in.Char = typed < 256 ? static_cast<unsigned char>(typed) : 0x01;
  in.Text = text;
  ByteSelection(text, in.SelStart, in.SelLength);
  in.Ctrl = vcl::GetKeyState(vcl::VK_CONTROL) < 0;
  in.DecimalSeparator = CurrentLocale().DecimalSeparator();
  in.ThousandSeparator = CurrentLocale().ThousandSeparator();
  in.LengthLimit = LengthLimit;
  in.LineFeedOnEnter = grid_->Navigation()->LineFeedOnEnter;
  in.ValidChars = grid_->ValidChars;
  in.ValidSet = grid_->ValidCharSet;
  const TCharRule rule = ApplyCharRule(in);
  switch (rule.Verdict) {
    case TCharVerdict::cvRefuse:
      vcl::MessageBeep(0);
      m.Result = 1;
      return;
    case TCharVerdict::cvIgnore:
      m.Result = 1;
      return;
    case TCharVerdict::cvPass:
      break;
  }
  if (rule.MixedCaseAfter && typed >= 32) {
    // The character goes in, then the whole text takes mixed case and the
    // caret stands after the character.
    const WideString wide = rtl::Utf8ToWide(text);
    const Integer start = SelStart();
    WideString next = wide.substr(0, start);
    next += typed;
    next += wide.substr(std::min<size_t>(wide.size(), static_cast<size_t>(start + SelLength())));
    SetText(MixedCase(rtl::WideToUtf8(next)));
    SetSelStart(start + 1);
    SetSelLength(0);
    m.Result = 1;
    return;
  }
  if (typed < 256 && rule.Char != static_cast<unsigned char>(typed)) m.WParam = rule.Char;
}

void TLumInplaceEdit::Paste() {
  vcl::TClipboard* clipboard = vcl::Clipboard();
  if (!clipboard->HasFormat(vcl::CF_TEXT) && !clipboard->HasFormat(vcl::CF_UNICODETEXT)) return;
  AnsiString pasted = clipboard->AsText();
  bool allow = true;
  if (grid_->OnClipboardPaste) grid_->OnClipboardPaste(this, allow);
  if (allow && grid_->OnClipboardBeforePasteCell)
    grid_->OnClipboardBeforePasteCell(this, grid_->Col(), grid_->Row(), pasted, allow);
  if (!allow) return;
  const AnsiString text = Text();
  TPasteInput in;
  in.Editor = grid_->CurrentEditorType();
  in.Text = text;
  ByteSelection(text, in.SelStart, in.SelLength);
  in.Pasted = pasted;
  in.LengthLimit = LengthLimit;
  in.ValidChars = grid_->ValidChars;
  const TPasteResult r = ApplyPaste(in);
  if (!r.Merged) return;
  // The editor's text goes into the cell as every change does.
  SetText(r.Text);
  SetByteSelection(r.Text, r.SelStart, r.SelLength);
  if (grid_->OnClipboardAfterPasteCell) grid_->OnClipboardAfterPasteCell(this, grid_->Col(), grid_->Row(), r.Text);
}

void TLumInplaceEdit::Complete() {
  if (!grid_->Lookup || grid_->LookupItems()->Count() == 0 || !autoComplete_ || SelLength() != 0) return;
  const AnsiString text = Text();
  Integer start = 0, length = 0;
  ByteSelection(text, start, length);
  std::vector<AnsiString> items;
  for (Integer i = 0; i < grid_->LookupItems()->Count(); ++i) items.push_back(grid_->LookupItems()->Strings(i));
  const TLookupCompletion c = CompleteFromLookup(text, start, items, grid_->LookupCaseSensitive);
  if (!c.Completed || c.Text == text) return;
  SetText(c.Text);
  SetByteSelection(c.Text, c.SelStart, c.SelLength);
}

void TLumInplaceEdit::Change() {
  vcl::TInplaceEdit::Change();
  if (grid_ == nullptr) return;
  if (loading_) {
    loading_ = false;
    if (Text() == loadText_) return;
  }
  if (grid_->OnEditChange) grid_->OnEditChange(grid_, grid_->Col(), grid_->Row(), Text());
}

void TLumInplaceEdit::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  if (key == vcl::VK_BACK || key == vcl::VK_DELETE)
    autoComplete_ = false;
  else if (key != vcl::VK_RETURN && key != vcl::VK_UP && key != vcl::VK_DOWN)
    autoComplete_ = true;
  if (key == vcl::VK_UP || key == vcl::VK_DOWN) {
    // Between the lines of a multi-line text the arrows move the caret;
    // only the first and last line hand them to the grid.
    const WideString wide = rtl::Utf8ToWide(Text());
    const Integer caret = std::min<Integer>(SelStart(), static_cast<Integer>(wide.size()));
    Integer caretLine = 0, lastLine = 0;
    for (size_t i = 0; i < wide.size(); ++i)
      if (wide[i] == u'\n') {
        ++lastLine;
        if (static_cast<Integer>(i) < caret) ++caretLine;
      }
    if ((key == vcl::VK_UP && caretLine > 0) || (key == vcl::VK_DOWN && caretLine < lastLine)) {
      vcl::TCustomMaskEdit::KeyDown(key, shift);
      key = 0;
      return;
    }
  }
  vcl::TInplaceEdit::KeyDown(key, shift);
}

}  // namespace grid
