#include "grid/GridUni.h"

#include "grid/GridComponent.h"
#include "grid/model/GridEditing.h"
#include "grid/model/GridEnvironment.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"

namespace grid {

// ===== wide editors =====

template <class Base>
TGridWideEditor<Base>::TGridWideEditor(vcl::TComponent* owner) : Base(owner) {
  grid_ = dynamic_cast<TVadOdizadEzev*>(owner);
  if (grid_ == nullptr) throw EInvalidCast("Invalid class typecast");
}

template <class Base>
void TGridWideEditor<Base>::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  const bool leaves = MultiLine() ? key == vcl::VK_TAB || key == vcl::VK_ESCAPE
                                  : key == vcl::VK_TAB || key == vcl::VK_RETURN || key == vcl::VK_ESCAPE ||
                                        key == vcl::VK_UP || key == vcl::VK_DOWN;
  if (!leaves) {
    Base::KeyDown(key, shift);
    return;
  }
  const Integer col = grid_->RealColIndex(grid_->Col()), row = grid_->Row();
  if (key != vcl::VK_ESCAPE) {
    if (StoresBeforeValidating()) grid_->SetWideCellText(col, row, this->Text());
    if (!grid_->CellValidateWide(this->Text())) {
      // Refused: the editor stays on the cell with the cell's text, the
      // caret after it; the key goes no further.
      this->SetText(grid_->GetWideCellText(col, row));
      this->SetSelStart(static_cast<Integer>(this->Text().size()));
      this->SetSelLength(0);
      this->Invalidate();
      key = 0;
      return;
    }
    if (StoresBeforeValidating()) this->SetText(grid_->GetWideCellText(col, row));
    if (key == vcl::VK_TAB && grid_->Options().Contains(vcl::goTabs)) {
      grid_->TabOutOfEditor();
      key = 0;
      return;
    }
  } else {
    // Abandoned: the cell's text as it stands (nothing was written).
    this->SetText(grid_->GetWideCellText(col, row));
  }
  grid_->EditorLeaveKey(key, shift);
  key = 0;
}

template <class Base>
void TGridWideEditor<Base>::KeyPress(vcl::WideChar& key) {
  if (key == '\r' && !MultiLine()) return;
  Base::KeyPress(key);
}

template <class Base>
void TGridWideEditor<Base>::Dispatch(vcl::TMessage& m) {
  switch (m.Msg) {
    case vcl::WM_CHAR:
      // Tab never types; Enter only makes a new line in the memo.
      if (m.WParam == '\t' || (m.WParam == '\r' && !MultiLine())) {
        m.Result = 0;
        return;
      }
      break;
    case vcl::CM_WANTSPECIALKEY:
      Base::Dispatch(m);
      if (grid_->EditorKeepsDialogKey(m.WParam))
        m.Result = 1;
      return;
    case vcl::WM_SETFOCUS:
    case vcl::CM_ENTER:
      // Entering may select the whole text (AutoSelect); the grid's choice
      // comes last.
      Base::Dispatch(m);
      // The caret after the last character unless the whole text is to be
      // selected.
      if (!grid_->Navigation()->EditSelectAll) {
        this->SetSelStart(static_cast<Integer>(this->Text().size()));
        this->SetSelLength(0);
      }
      return;
    default:
      break;
  }
  Base::Dispatch(m);
}

template <class Base>
void TGridWideEditor<Base>::DoExit() {
  grid_->SetWideEditorValue(this->Text());
  grid_->HideCellEditor();
  // Until the grid loads the next cell the editor holds a blank, never
  // the text of a cell it no longer edits.
  this->SetText(WideString(u" "));
  Base::DoExit();
}

template class TGridWideEditor<dropdown::TVoeUniEdit>;
template class TGridWideEditor<dropdown::TVoeUniMemo>;
template class TGridWideEditor<dropdown::TVoeUniEditBtn>;

TGridUniEditBtn::TGridUniEditBtn(vcl::TComponent* owner) : TGridWideEditor(owner) {
  OnClickBtn = [this](vcl::TObject*) { grid_->WideEllipsClick(); };
}

// ===== unit editor =====

TGridUnitEditBtn::TGridUnitEditBtn(vcl::TComponent* owner) : dropdown::TVoeUnitEditBtn(owner) {
  grid_ = dynamic_cast<TVadOdizadEzev*>(owner);
  if (grid_ == nullptr) throw EInvalidCast("Invalid class typecast");
  OnClickBtn = [this](vcl::TObject*) { ButtonClick(); };
}

void TGridUnitEditBtn::LoadCellText(const AnsiString& text) {
  const LocaleSettings& locale = CurrentLocale();
  const TUnitText split = SplitUnitText(text, locale.DecimalSeparator(), locale.ThousandSeparator());
  SetUnitID(split.Unit);
  SetText(split.Number);
}

void TGridUnitEditBtn::ButtonClick() {
  SetText(grid_->EllipsClick(Text()));
  SelectAll();
  Invalidate();
}

void TGridUnitEditBtn::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  const bool leaves = key == vcl::VK_TAB || key == vcl::VK_RETURN || key == vcl::VK_ESCAPE || key == vcl::VK_PRIOR ||
                      key == vcl::VK_NEXT || key == vcl::VK_UP || key == vcl::VK_DOWN;
  if (!leaves) {
    dropdown::TVoeUnitEditBtn::KeyDown(key, shift);
    return;
  }
  if (key == vcl::VK_TAB || key == vcl::VK_RETURN || key == vcl::VK_UP || key == vcl::VK_DOWN) {
    // The value is the number with its unit, as the cell will hold it, so
    // OnCellValidate, the modified marks and the change record see the
    // cell's real new text; what stays is taken apart again.
    const AnsiString value = Text() + UnitID();
    grid_->SetCurrentCellText(value);
    const bool valid = grid_->CellValidate(value);
    LoadCellText(grid_->GetCurrentCellRawText());
    // A refused value stays in the editor; the key is not swallowed.
    if (!valid) return;
    if (key == vcl::VK_RETURN && grid_->Navigation()->AdvanceOnEnter) {
      grid_->HideCellEditor();
      if (grid_->CanFocus()) grid_->SetFocus();
      key = 0;
      grid_->AdvanceAfterEnter(grid_->Col(), grid_->Row(), false, true, true, false);
      return;
    }
    if (key == vcl::VK_TAB && grid_->Options().Contains(vcl::goTabs)) {
      grid_->TabOutOfEditor();
      key = 0;
      return;
    }
  }
  if (key == vcl::VK_ESCAPE) {
    // The cell's whole text, unit included, goes back as the value, so the
    // cell keeps it when the edit ends.
    SetUnitID("");
    SetText(grid_->GetCurrentCellRawText());
  }
  grid_->EditorLeaveKey(key, shift);
  // Handed over: the key ends here.
  key = 0;
}

void TGridUnitEditBtn::Dispatch(vcl::TMessage& m) {
  if (m.Msg == vcl::WM_CHAR && m.WParam == '\r') {
    m.Result = 0;
    return;
  }
  if (m.Msg == vcl::CM_WANTSPECIALKEY) {
    dropdown::TVoeUnitEditBtn::Dispatch(m);
    if (grid_->EditorKeepsDialogKey(m.WParam))
      m.Result = 1;
    return;
  }
  dropdown::TVoeUnitEditBtn::Dispatch(m);
}

void TGridUnitEditBtn::DoExit() {
  grid_->HideCellEditor();
  dropdown::TVoeUnitEditBtn::DoExit();
}

}  // namespace grid
