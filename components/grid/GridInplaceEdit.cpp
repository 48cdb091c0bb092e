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

void TLumInplaceEdit::UpdateContents() {
  {
    // The cell's text going in is no change of the user's: the grid does
    // not write it back, which matters where the editor shows the words of
    // an HTML cell without its markup.
    const bool wasFilling = filling_;
    filling_ = true;
    vcl::TInplaceEdit::UpdateContents();
    filling_ = wasFilling;
  }
  if (grid_ == nullptr) return;
  vcl::TBrush brush;
  vcl::TFont font;
  grid_->CurrentCellPaint(brush, font);
  SetColor(brush.Color());
  Font()->Assign(&font);
  grid_->GetEditorProp(grid_->RealColIndex(grid_->Col()), grid_->Row(), nullptr);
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
      case vcl::WM_SYSKEYDOWN:
        // Alt+Backspace is the edit's undo: while it is held the focus may
        // go elsewhere without ending the edit.
        if (m.WParam == vcl::VK_BACK) undoKeyHeld_ = true;
        break;
      case vcl::WM_SYSKEYUP:
        undoKeyHeld_ = false;
        break;
      case vcl::WM_SETFOCUS: {
        // Keys let go while the focus was elsewhere never came here: coming
        // back, nothing is held.
        undoKeyHeld_ = false;
        vcl::TInplaceEdit::Dispatch(m);
        // Where the caret starts: on a mask's first place, else after the
        // text unless all of it is selected; a click that opened the
        // editor puts it where the click was.
        vcl::TPoint press;
        const bool placing = grid_->TakeCaretRequest(press);
        const TNavigation* nav = grid_->Navigation();
        if (!EditMask().empty() && nav->ImproveMaskSel && !placing) {
          SetSelStart(0);
          SetSelLength(1);
        } else if (!nav->EditSelectAll) {
          SetSelStart(static_cast<Integer>(rtl::Utf8ToWide(Text()).size()));
          SetSelLength(0);
        }
        if (placing) {
          const vcl::TPoint at = ScreenToClient(grid_->ClientToScreen(press));
          if (at.X >= 0 && at.Y >= 0 && at.X < ClientWidth() && at.Y < ClientHeight()) {
            const auto index = static_cast<Integer>(
                vcl::LoWord(static_cast<Cardinal>(Perform(vcl::EM_CHARFROMPOS, 0, vcl::MakeLParam(at.X, at.Y)))));
            SetSelStart(index);
            SetSelLength(0);
          }
        }
        return;
      }
      case vcl::WM_SIZE:
        vcl::TInplaceEdit::Dispatch(m);
        ApplyFormatRect();
        return;
      case vcl::WM_KEYDOWN:
        grid_->EditKeyMessageHook(m);
        keyDownCaret_ = SelStart();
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
        // Alt let go before Backspace: the undo key is released all the same.
        if (m.WParam == vcl::VK_BACK) undoKeyHeld_ = false;
        walked_ = false;
        vcl::TInplaceEdit::Dispatch(m);
        if (walked_ || !grid_->EditorMode()) return;
        Complete();
        SizeToText();
        AdvanceWhenFull();
        if (grid_->EditorMode()) TellCaret();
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
  grid_->EditFormulaHook(false);
  vcl::TInplaceEdit::Dispatch(m);
  grid_->EditCaretChanged(Text(), {-1, -1}, -1);
  // Focus going to the grid (its own keys and clicks) keeps the edit; focus
  // going anywhere else ends it, validated.
  if (undoKeyHeld_ || grid_->Focused() || !grid_->EditorMode()) return;
  // Where the focus went is known now, not once the refusal's message has
  // been answered: by then the form may not have its activation back yet.
  vcl::TWinControl* receiver = vcl::FindControl(static_cast<vcl::HWND>(m.WParam));
  vcl::TCustomForm* form = vcl::GetParentForm(grid_);
  const bool withinForm = receiver != nullptr && form != nullptr && vcl::GetParentForm(receiver) == form;
  const AnsiString typed = CellText();
  grid_->HideCellEditor();
  if (!grid_->EditorMode()) return;
  // Refused: the cell holds its text from before the edit again and the
  // editor is open on it, that text chosen. The owner hears of the text put
  // back, or it would keep the refused value the cell no longer shows (a
  // dialog's Ok then checked a value nobody could see). Where the focus
  // went to another control of the same form, the editor takes it back
  // once the focus has settled, so what the user types next goes into the
  // cell that needs it; closing the editor instead would leave the keys to
  // whatever the pointer had reached. Focus gone to another window stays
  // there.
  ReportTextPutBack(typed);
  if (withinForm && grid_->HandleAllocated())
    vcl::PostMessage(grid_->Handle(), TVadOdizadEzev::GridRefusedEditMessage, 0, 0);
}

bool TLumInplaceEdit::ValidateText(bool store) {
  const AnsiString text = CellText();
  if (store) grid_->SetCurrentCellText(text);
  const bool valid = grid_->CellValidate(text);
  const AnsiString validated = grid_->Validation().EndText();
  if (valid) {
    if (validated != CellText()) {
      ExpectLoad(validated);
      SetText(validated);
    }
    return true;
  }
  // The refusal reopened the editor on the cell; it shows the value the
  // user may correct.
  if (validated != CellText()) {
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
  if (key == vcl::VK_RETURN && !ctrl && !nav->LineFeedOnEnter) {
    // Enter ends the edit validated; a refusal keeps the editor on the
    // cell with the value to correct.
    if (!ValidateText(false)) {
      m.Result = 1;
      return true;
    }
    return false;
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

AnsiString TLumInplaceEdit::CellText() const {
  AnsiString text = Text();
  if (!lineFeedsOnly_) return text;
  for (size_t at = text.find("\r\n"); at != AnsiString::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return text;
}

void TLumInplaceEdit::TakeBackCellText() {
  const AnsiString abandoned = CellText();
  UpdateContents();
  ReportTextPutBack(abandoned);
}

void TLumInplaceEdit::ReportTextPutBack(const AnsiString& abandoned) {
  // Compared as the cell holds them: a multi-line field writes its line
  // ends as CR LF where the cell may have line feeds alone.
  const AnsiString back = CellText();
  if (back != abandoned && grid_ != nullptr && grid_->OnEditChange)
    grid_->OnEditChange(grid_, grid_->Col(), grid_->Row(), back);
}

void TLumInplaceEdit::Change() {
  vcl::TInplaceEdit::Change();
  if (grid_ == nullptr) return;
  if (loading_) {
    loading_ = false;
    if (CellText() == loadText_) return;
  }
  // The multi-line field writes its lines with CR LF; a cell whose lines
  // end in line feeds alone keeps them.
  const AnsiString text = CellText();
  if (text != Text() && grid_->EditorMode()) grid_->SetCurrentEditText(text);
  if (grid_->OnEditChange) grid_->OnEditChange(grid_, grid_->Col(), grid_->Row(), text);
}

void TLumInplaceEdit::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  if (key == vcl::VK_BACK || key == vcl::VK_DELETE)
    autoComplete_ = false;
  else if (key != vcl::VK_RETURN && key != vcl::VK_UP && key != vcl::VK_DOWN)
    autoComplete_ = true;
  // Where Enter may not break lines in a multi-line cell it ends the edit,
  // and the value it validated on the way in is no longer pending.
  if (key == vcl::VK_RETURN && !shift.Contains(vcl::ssCtrl) && !grid_->Navigation()->LineFeedOnEnter &&
      !grid_->Navigation()->AllowCtrlEnter && (grid_->WordWrap() || grid_->Multilinecells))
    grid_->DropPendingValidation();
  if (key == vcl::VK_RETURN && shift.Contains(vcl::ssCtrl) && MultiLineWindow()) {
    // Reached only where Ctrl+Enter may break a line (the others were
    // swallowed on the way in): the line break goes into the text and the
    // edit goes on.
    const WideString wide = rtl::Utf8ToWide(Text());
    const auto start = static_cast<size_t>(std::min<Integer>(SelStart(), static_cast<Integer>(wide.size())));
    const size_t end = std::min(wide.size(), start + static_cast<size_t>(std::max<Integer>(SelLength(), 0)));
    SetText(rtl::WideToUtf8(wide.substr(0, start) + u"\r\n" + wide.substr(end)));
    SetSelStart(static_cast<Integer>(start) + 2);
    SetSelLength(0);
    GrowRowForLineBreak();
    key = 0;
    return;
  }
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
  grid_->EditKeyDownHook(key, shift);
  if (key == 0) return;
  vcl::TInplaceEdit::KeyDown(key, shift);
}

void TLumInplaceEdit::SetVAlign(bool value) {
  if (value == vAlign_) return;
  vAlign_ = value;
  if (HandleAllocated()) RecreateWnd();
}

void TLumInplaceEdit::SetWordWrap(bool value) {
  if (value == WordWrap()) return;
  vcl::TInplaceEdit::SetWordWrap(value);
  if (HandleAllocated()) RecreateWnd();
}

bool TLumInplaceEdit::MultiLineWindow() const {
  if (grid_ == nullptr || grid_->CurrentEditorType() == edPassword) return false;
  return WordWrap() || grid_->Multilinecells;
}

void TLumInplaceEdit::CreateParams(TCreateParams& params) {
  vcl::TInplaceEdit::CreateParams(params);
  if (grid_ != nullptr) vcl::TInplaceEdit::SetWordWrap(grid_->WordWrap());
  if (vAlign_) params.Style |= vcl::ES_RIGHT;
  if (MultiLineWindow()) {
    params.Style |= vcl::ES_MULTILINE;
    if (WordWrap()) params.Style &= ~vcl::ES_AUTOHSCROLL;
  } else {
    params.Style &= ~vcl::ES_MULTILINE;
  }
  autoComplete_ = true;
}

void TLumInplaceEdit::PrepareLoad(bool rightAligned) {
  if (grid_ == nullptr) return;
  vAlign_ = rightAligned;
  vcl::TInplaceEdit::SetWordWrap(grid_->WordWrap());
  // The window is made again only when its styles no longer match: the
  // alignment, the wrap or one line against many (a password type).
  if (!HandleAllocated()) return;
  const Cardinal style = WindowStyle();
  const bool madeRight = (style & vcl::ES_RIGHT) != 0;
  const bool madeMulti = (style & vcl::ES_MULTILINE) != 0;
  const bool madeWrap = madeMulti && (style & vcl::ES_AUTOHSCROLL) == 0;
  if (madeRight != vAlign_ || madeMulti != MultiLineWindow() || madeWrap != (MultiLineWindow() && WordWrap())) {
    RecreateWnd();
    ApplyFormatRect();
  }
}

void TLumInplaceEdit::ApplyFormatRect() {
  if (!HandleAllocated()) return;
  if (!MultiLineWindow()) {
    if (formatRectSet_) Perform(vcl::EM_SETRECTNP, 0, 0);
    formatRectSet_ = false;
    return;
  }
  // The lines start where the cell's own lines are painted, so that a row
  // sized for its lines shows them all in the editor too.
  const vcl::TRect client = ClientRect();
  const vcl::TRect format{1, 0, client.Right - 1, client.Bottom};
  Perform(vcl::EM_SETRECTNP, 0, reinterpret_cast<vcl::LPARAM>(&format));
  formatRectSet_ = true;
}

void TLumInplaceEdit::KeyUp(vcl::Word& key, vcl::TShiftState shift) {
  if (grid_ != nullptr && !Destroying() && WalkOut(key, shift)) {
    walked_ = true;
    key = 0;
    return;
  }
  vcl::TInplaceEdit::KeyUp(key, shift);
}

bool TLumInplaceEdit::WalkOut(vcl::Word key, vcl::TShiftState shift) {
  TNavigation* nav = grid_->Navigation();
  if ((key != vcl::VK_LEFT && key != vcl::VK_RIGHT) || !nav->CursorWalkEditor || shift.Contains(vcl::ssShift) ||
      SelLength() != 0 || !grid_->EditorMode())
    return false;
  const bool left = key == vcl::VK_LEFT;
  const auto length = static_cast<Integer>(rtl::Utf8ToWide(Text()).size());
  if (left ? (keyDownCaret_ != 0 || SelStart() != 0) : length != keyDownCaret_) return false;
  const Integer col = grid_->Col();
  const Integer row = grid_->Row();
  const Integer next = grid_->EditorWalkControlColumn(col, row, !left);
  if (next >= 0) {
    // A check box, radio or button beside the text takes the current cell
    // without an editor of its own: its keys work on it at once.
    if (!ValidateText(true)) return true;
    grid_->HideCellEditor();
    grid_->SetCol(next);
    return true;
  }
  if (!ValidateText(true)) return true;
  grid_->HideCellEditor();
  if (grid_->EditorMode()) return true;
  grid_->EditorWalkAdvance(col, row, !left);
  return true;
}

void TLumInplaceEdit::GrowRowForLineBreak() {
  if (!grid_->SizeWhileTyping()->Height || !grid_->Multilinecells) return;
  const Integer row = grid_->Row();
  const AnsiString text = Text();
  const auto lines = static_cast<Integer>(std::count(text.begin(), text.end(), '\n')) + 1;
  // The lines as the cell paints them and as this field shows them, with
  // the grid's text margin and the field's border.
  vcl::TCanvas* canvas = grid_->Canvas();
  canvas->Font()->Assign(grid_->Font());
  Integer lineHeight = canvas->TextHeight("gh");
  canvas->Font()->Assign(Font());
  lineHeight = std::max<Integer>({1, lineHeight, canvas->TextHeight("gh")});
  const Integer margin = 2 * grid_->XYOffsetY + std::max<Integer>(0, Height() - ClientHeight());
  const Integer shown = std::max<Integer>(0, grid_->RowHeights(row) - margin) / lineHeight;
  if (lines <= shown)
    grid_->AutoSizeRow(row, 0);
  else
    grid_->SetRowHeights(row, lines * lineHeight + margin);
  FitToCell();
  if (grid_->OnEndRowSize) grid_->OnEndRowSize(grid_, row);
}

void TLumInplaceEdit::FitToCell() {
  if (grid_ == nullptr || placing_) return;
  vcl::TRect r = grid_->CellRect(grid_->Col(), grid_->Row());
  if (r.IsEmpty()) return;
  // Right to left the cell's grid line is its leftmost pixel: the field
  // starts one pixel further right and keeps clear of it.
  if (grid_->UseRightToLeftAlignment()) {
    ++r.Left;
    ++r.Right;
  }
  const Integer w = r.Right - r.Left - 1, h = r.Bottom - r.Top - 1;
  if (r.Left == Left() && r.Top == Top() && w == Width() && h == Height()) return;
  placing_ = true;
  SetBounds(r.Left, r.Top, w, h);
  placing_ = false;
}

void TLumInplaceEdit::BoundsChanged() {
  vcl::TInplaceEdit::BoundsChanged();
  FitToCell();
}

void TLumInplaceEdit::SizeToText() {
  const TSizeWhileTyping* sizing = grid_->SizeWhileTyping();
  if (sizing->Width) {
    grid_->AutoSizeCol(grid_->Col(), 0);
    FitToCell();
  }
  if (sizing->Height && grid_->WordWrap()) {
    const Integer row = grid_->Row();
    grid_->AutoSizeRow(row, 0);
    FitToCell();
    if (grid_->OnEndRowSize) grid_->OnEndRowSize(grid_, row);
  }
}

void TLumInplaceEdit::TellCaret() {
  const AnsiString text = Text();
  const Integer caret = SelStart();
  if (caret > 0) {
    const vcl::LRESULT at = Perform(vcl::EM_POSFROMCHAR, static_cast<vcl::WPARAM>(caret - 1), 0);
    const vcl::TPoint point{static_cast<int16_t>(at & 0xFFFF), static_cast<int16_t>((at >> 16) & 0xFFFF)};
    grid_->EditCaretChanged(text, point, caret);
  }
  grid_->EditFormulaHook(!text.empty() && text.front() == '=');
}

}  // namespace grid
