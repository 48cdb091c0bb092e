#include "grid/GridUniCombo.h"

#include <algorithm>

#include "grid/GridCombo.h"
#include "grid/GridComponent.h"
#include "grid/GridOptions.h"
#include "rtl/CodePages.h"
#include "rtl/Strings.h"
#include "vcl/ComboEditSel.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"

namespace grid {

TGridUniCombo::TGridUniCombo(vcl::TComponent* owner) : dropdown::TVOEUniComboBox(owner) {
  grid_ = dynamic_cast<TVadOdizadEzev*>(owner);
  if (grid_ == nullptr) throw EInvalidCast("Invalid class typecast");
  SetButtonWidth(16);
}

bool TGridUniCombo::ListMode() const { return Style() == vcl::csDropDownList || DroppedDown(); }

void TGridUniCombo::ItemChanged() {
  const Integer col = grid_->RealColIndex(grid_->Col()), row = grid_->Row();
  const Integer index = ItemIndex();
  const bool chosen = index >= 0 && index < Items()->GetCount();
  // The combo events speak 8-bit text; the object event names the item.
  const AnsiString selection = chosen ? rtl::ToAnsi(Items()->Get(index)) : rtl::ToAnsi(GetText());
  if (grid_->OnComboChange) grid_->OnComboChange(grid_, col, row, index, selection);
  if (grid_->OnComboObjectChange)
    grid_->OnComboObjectChange(grid_, col, row, index, selection, chosen ? Items()->GetObject(index) : nullptr);
}

void TGridUniCombo::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  const bool list = ListMode();
  // Unlike the 8-bit combo, Alt+Down leaves like Down.
  const bool leaves = list ? key == vcl::VK_TAB || key == vcl::VK_RETURN || key == vcl::VK_ESCAPE ||
                                 key == vcl::VK_LEFT || key == vcl::VK_RIGHT
                           : key == vcl::VK_TAB || key == vcl::VK_RETURN || key == vcl::VK_ESCAPE ||
                                 key == vcl::VK_PRIOR || key == vcl::VK_NEXT || key == vcl::VK_END ||
                                 key == vcl::VK_UP || key == vcl::VK_DOWN;
  autoComplete_ = key != vcl::VK_BACK && key != vcl::VK_DELETE;
  if (!leaves) {
    dropdown::TVOEUniComboBox::KeyDown(key, shift);
    return;
  }
  // The grid writes the wide text back as the edit ends; nothing is
  // validated on the way out.
  if (key == vcl::VK_TAB || key == vcl::VK_RETURN || key == vcl::VK_UP || key == vcl::VK_DOWN) {
    grid_->EditorLeaveKey(key, shift);
    key = 0;
    return;
  }
  if (key == vcl::VK_ESCAPE) {
    SetItemIndex(-1);
    SetText(grid_->GetWideCellText(grid_->RealColIndex(grid_->Col()), grid_->Row()));
    // A list with no item chosen holds no text, and a list item may differ
    // from the cell in case: an abandoned edit writes nothing back, so the
    // cell keeps exactly what it had.
    grid_->AbandonCellEditor();
  }
  grid_->EditorLeaveKey(key, shift);
  key = 0;
  dropdown::TVOEUniComboBox::KeyDown(key, shift);
}

void TGridUniCombo::KeyUp(vcl::Word& key, vcl::TShiftState shift) {
  if (key != vcl::VK_RETURN) dropdown::TVOEUniComboBox::KeyUp(key, shift);
  DoLookup();
}

void TGridUniCombo::DoLookup() {
  if (!autoComplete_ || !grid_->Lookup) return;
  Integer start = 0, length = 0;
  if (!vcl::GetComboEditSel(this, start, length)) return;
  const WideString text = GetText();
  const WideString typed = text.substr(0, std::min<size_t>(text.size(), static_cast<size_t>(std::max(start, 0))));
  if (typed.empty()) return;
  const bool exact = grid_->LookupCaseSensitive;
  // Items compare as the 8-bit text the system code page makes of them.
  const AnsiString key = exact ? rtl::ToAnsi(typed) : rtl::ToAnsi(rtl::WideUpperCase(typed));
  for (Integer i = 0; i < Items()->GetCount(); ++i) {
    const WideString item = Items()->Get(i);
    const AnsiString candidate = exact ? rtl::ToAnsi(item) : rtl::ToAnsi(rtl::WideUpperCase(item));
    if (candidate.compare(0, key.size(), key) != 0) continue;
    // The typed part keeps the case the user gave it.
    WideString completed = typed;
    if (item.size() > typed.size()) completed += item.substr(typed.size(), 255);
    SetText(completed);
    SetItemIndexKeepingText(i);
    vcl::SetComboEditSel(this, static_cast<Integer>(typed.size()),
                         static_cast<Integer>(completed.size() - typed.size()));
    return;
  }
}

void TGridUniCombo::SizeDropDownToItems() {
  vcl::TCanvas* canvas = grid_->Canvas();
  const Integer width = DroppedWidthForItems(Width(), Items()->GetCount(), DropDownCount(),
                                             [&](Integer i) { return canvas->TextWidth(rtl::ToAnsi(Items()->Get(i))); });
  Perform(vcl::CB_SETDROPPEDWIDTH, static_cast<vcl::WPARAM>(width), 0);
}

void TGridUniCombo::ShownOnCell() {
  const bool flat = grid_->ComboEditorsFlat();
  SetFlat(flat);
  SetEtched(flat);
  if (grid_->Navigation()->AutoComboDropSize) SizeDropDownToItems();
  if (grid_->MouseActions()->DirectComboDrop || grid_->ControlLook()->DropDownAlwaysVisible()) SetDroppedDown(true);
  if (DropWidth() > 0) Perform(vcl::CB_SETDROPPEDWIDTH, static_cast<vcl::WPARAM>(DropWidth()), 0);
}

void TGridUniCombo::KeyPress(vcl::WideChar& key) {
  const Integer before = ItemIndex();
  if (key == '\r' && OnReturnKey) OnReturnKey(this);
  if (key == '\r' || key == '\t') key = 0;
  dropdown::TVOEUniComboBox::KeyPress(key);
  if (ItemIndex() != before) ItemChanged();
}

void TGridUniCombo::PlaceCaretAtClick() {
  if (Style() == vcl::csDropDownList) return;
  grid_->PlaceCaretAtPress([this](vcl::TPoint screen) { return vcl::ComboCharAtScreen(this, screen); },
                           [this](Integer at) { vcl::SetComboEditSel(this, at, 0); });
}

void TGridUniCombo::Dispatch(vcl::TMessage& m) {
  switch (m.Msg) {
    case vcl::WM_MOUSEWHEEL: {
      const Integer stepped = WheelStepIndex(ItemIndex(), Items()->GetCount(), static_cast<int32_t>(m.WParam) < 0);
      if (stepped != ItemIndex()) SetItemIndex(stepped);
      if (ItemIndex() >= 0 && grid_->OnEditChange)
        grid_->OnEditChange(grid_, grid_->Col(), grid_->Row(), rtl::ToAnsi(Items()->Get(ItemIndex())));
      ItemChanged();
      m.Result = 0;
      return;
    }
    case vcl::CN_COMMAND:
      // The dropped list reports the item the user chose.
      if (vcl::HiWord(static_cast<Cardinal>(m.WParam)) == vcl::CBN_SELCHANGE) ItemChanged();
      break;
    case vcl::CM_WANTSPECIALKEY:
      dropdown::TVOEUniComboBox::Dispatch(m);
      if (grid_->EditorKeepsDialogKey(m.WParam)) m.Result = 1;
      return;
    default:
      break;
  }
  dropdown::TVOEUniComboBox::Dispatch(m);
}

void TGridUniCombo::DoExit() {
  const WideString text = GetText();
  if (grid_->LookupHistory && !text.empty() && Items()->IndexOf(text) < 0) Items()->Add(text);
  grid_->SetWideEditorValue(GetText());
  grid_->HideCellEditor();
  // Until the grid loads the next cell an editable combo holds a blank,
  // never the text of a cell it no longer edits.
  if (Style() == vcl::csDropDown) SetText(WideString(u" "));
  dropdown::TVOEUniComboBox::DoExit();
}

}  // namespace grid
