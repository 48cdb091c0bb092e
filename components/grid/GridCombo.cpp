/*
 * Runs a combo box as the editor of the grid's current cell. The grid loads the value, then calls
 * ShownOnCell, focuses the control and calls PlaceCaretOnEntry and DropIfAsked, in that order.
 * While the user types, KeyDown decides whether a key stays in the combo or ends the edit, and
 * KeyUp completes the text through DoLookup. Keys that leave go through Commit, HandOnEditorTab or
 * EditorLeaveKey, so the grid validates and moves on. Item and text changes reach the owner
 * through the grid's events.
 */
#include "grid/GridCombo.h"

#include <vector>

#include "grid/GridComponent.h"
#include "grid/GridOptions.h"
#include "grid/model/InplaceRules.h"
#include "rtl/CodePages.h"
#include "vcl/ComboEditSel.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"

namespace grid {

// From -1 (nothing selected) a turn towards the user selects item 0 if there is one, and a turn
// away stays at -1.
Integer WheelStepIndex(Integer index, Integer count, bool towards) {
  if (towards) return index + 1 < count ? index + 1 : index;
  return index > 0 ? index - 1 : index;
}

Integer DroppedWidthForItems(Integer width, Integer count, Integer dropDownCount,
                             const std::function<Integer(Integer)>& itemWidth) {
  // With a scroll bar the result is at least the widest item plus 25: from width 100, an item of
  // 80 exceeds 75 and gives 105. Without one, an item of 95 still fits in 100, while 96 gives 104.
  const bool scrolls = count > dropDownCount;
  for (Integer i = 0; i < count; ++i) {
    const Integer w = itemWidth(i);
    if (scrolls) {
      if (w > width - 25) width = w + 25;
    } else if (w > width - 5) {
      width = w + 8;
    }
  }
  return width;
}

TGridCombo::TGridCombo(vcl::TComponent* owner) : dropdown::TVOEComboBox(owner) {
  grid_ = dynamic_cast<TVadOdizadEzev*>(owner);
  if (grid_ == nullptr) throw EInvalidCast("Invalid class typecast");
  SetButtonWidth(16);
}

// An editable combo counts as a list while it is dropped down, so the arrows then move through the
// items instead of leaving the cell.
bool TGridCombo::ListMode() const { return Style() == vcl::csDropDownList || DroppedDown(); }

void TGridCombo::ItemChanged() {
  // The cell is read before either event runs, so both report the same one even if the first
  // handler moves the current cell.
  const Integer col = grid_->RealColIndex(grid_->Col()), row = grid_->Row();
  const Integer index = ItemIndex();
  const bool item = index >= 0 && index < Items()->Count();
  const AnsiString selection = item ? Items()->Strings(index) : Text();
  if (grid_->OnComboChange) grid_->OnComboChange(grid_, col, row, index, selection);
  if (grid_->OnComboObjectChange)
    grid_->OnComboObjectChange(grid_, col, row, index, selection, item ? Items()->Objects(index) : nullptr);
}

void TGridCombo::ShownOnCell() {
  const bool flat = grid_->ComboEditorsFlat();
  SetFlat(flat);
  SetEtched(flat);
  if (grid_->Navigation()->AutoComboDropSize)
    SizeDropDownToItems();
  else if (DropWidth() > 0)
    Perform(vcl::CB_SETDROPPEDWIDTH, static_cast<vcl::WPARAM>(DropWidth()), 0);
}

void TGridCombo::PlaceCaretOnEntry() {
  if (Style() != vcl::csDropDown) return;
  // The field came with its text selected; unless the grid wants that, the
  // caret goes to the end, and a click that opened the editor moves it on.
  if (!grid_->Navigation()->EditSelectAll) {
    // Text() is UTF-8 but the edit field counts UTF-16 units, so the length is taken after
    // conversion.
    const auto end = static_cast<Integer>(rtl::Utf8ToWide(Text()).size());
    vcl::SetComboEditSel(this, end, 0);
  }
  PlaceCaretAtClick();
}

void TGridCombo::PlaceCaretAtClick() {
  if (Style() == vcl::csDropDownList) return;
  grid_->PlaceCaretAtPress([this](vcl::TPoint screen) { return vcl::ComboCharAtScreen(this, screen); },
                           [this](Integer at) { vcl::SetComboEditSel(this, at, 0); });
}

void TGridCombo::DropIfAsked() {
  if (grid_->MouseActions()->DirectComboDrop || grid_->ControlLook()->DropDownAlwaysVisible()) SetDroppedDown(true);
}

bool TGridCombo::Commit(bool selectAllOnRefusal) {
  grid_->SetCurrentCellText(Text());
  if (!grid_->CellValidate(Text())) {
    // On a refusal the field takes the text the validation ended with, which may differ from what
    // was typed.
    const AnsiString validated = grid_->Validation().EndText();
    SetText(validated);
    const Integer length = static_cast<Integer>(rtl::Utf8ToWide(validated).size());
    if (selectAllOnRefusal) {
      if (Style() != vcl::csDropDownList) vcl::SetComboEditSel(this, 0, length);
    } else {
      vcl::SetComboEditSel(this, length, 0);
    }
    Invalidate();
    return false;
  }
  // The cell is read back because a validation handler may have changed the value. A list combo
  // can only show an item, so a value not in the list leaves nothing selected.
  if (Style() == vcl::csDropDownList)
    SetItemIndex(Items()->IndexOf(grid_->GetCurrentCellRawText()));
  else
    SetText(grid_->GetCurrentCellRawText());
  return true;
}

void TGridCombo::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  const bool list = ListMode();
  bool leaves = list ? key == vcl::VK_TAB || key == vcl::VK_RETURN || key == vcl::VK_ESCAPE ||
                           key == vcl::VK_LEFT || key == vcl::VK_RIGHT
                     : key == vcl::VK_TAB || key == vcl::VK_RETURN || key == vcl::VK_ESCAPE ||
                           key == vcl::VK_PRIOR || key == vcl::VK_NEXT || key == vcl::VK_END || key == vcl::VK_UP ||
                           key == vcl::VK_DOWN;
  // Alt+Down opens the list.
  if (key == vcl::VK_DOWN && shift.Contains(vcl::ssAlt)) leaves = false;
  // KeyUp looks at this after the key has acted. Without it, a deleted completion would come
  // straight back.
  autoComplete_ = key != vcl::VK_BACK && key != vcl::VK_DELETE;
  if (!leaves) {
    dropdown::TVOEComboBox::KeyDown(key, shift);
    return;
  }
  if (key == vcl::VK_ESCAPE) {
    // Nothing was written: the cell still holds its text. The owner heard
    // of each item picked and each letter typed as they came; it hears of
    // the text put back as well, or it would keep the value given up.
    const AnsiString abandoned = Text();
    const AnsiString kept = grid_->GetCurrentCellRawText();
    // The old text has to be in the field before HideCellEditor, which writes the control's text
    // into the cell as it closes.
    SetText(kept);
    const Integer index = Items()->IndexOf(kept);
    if (index >= 0) SetItemIndex(index);
    if (Text() != abandoned) Change();
    grid_->HideCellEditor();
    if (grid_->CanFocus()) grid_->SetFocus();
    key = 0;
    return;
  }
  // Up and Down get here only from a closed editable combo. A refused value consumes the key and
  // keeps the editor on its cell.
  if (key == vcl::VK_RETURN || key == vcl::VK_UP || key == vcl::VK_DOWN) {
    if (!Commit(true)) {
      key = 0;
      return;
    }
  }
  // True means Tab is finished with: either Commit refused the value or the grid has already
  // advanced.
  if (key == vcl::VK_TAB && grid_->HandOnEditorTab([this] { return Commit(false); })) {
    key = 0;
    return;
  }
  if (list) {
    grid_->HideCellEditor();
    if (key == vcl::VK_PRIOR || key == vcl::VK_NEXT || key == vcl::VK_UP || key == vcl::VK_DOWN) key = 0;
  } else if (key == vcl::VK_END) {
    // End moves the caret; it never leaves an editable combo.
    dropdown::TVOEComboBox::KeyDown(key, shift);
    return;
  }
  // Closes the editor, then replays Tab or an arrow on the grid, or advances for Enter. It never
  // opens the next editor itself, hence the line below.
  grid_->EditorLeaveKey(key, shift);
  if (grid_->Navigation()->AdvanceOnEnter && grid_->Navigation()->AdvanceAutoEdit) grid_->ShowCellEditor();
  key = 0;
  dropdown::TVOEComboBox::KeyDown(key, shift);
}

void TGridCombo::KeyUp(vcl::Word& key, vcl::TShiftState shift) {
  if (key != vcl::VK_RETURN) dropdown::TVOEComboBox::KeyUp(key, shift);
  DoLookup();
}

void TGridCombo::DoLookup() {
  if (!autoComplete_ || !grid_->Lookup) return;
  Integer start = 0, length = 0;
  if (!vcl::GetComboEditSel(this, start, length)) return;
  const AnsiString text = Text();
  const WideString wide = rtl::Utf8ToWide(text);
  // The caret comes in UTF-16 units and the completion wants a byte offset: after "Zü" 2 becomes
  // 3.
  const Integer caret = static_cast<Integer>(rtl::WideToUtf8(wide.substr(0, std::min<size_t>(wide.size(), start))).size());
  auto complete = [&](const AnsiString& item) {
    return CompleteFromLookup(text, caret, {item}, grid_->LookupCaseSensitive);
  };
  auto apply = [&](const TLookupCompletion& c, Integer item) {
    SetText(c.Text);
    SetItemIndexKeepingText(item);
    const WideString shown = rtl::Utf8ToWide(c.Text);
    // SelStart is a byte offset and is converted back. For "Zürich" with SelStart 3, typed is 2
    // and the last 4 characters are selected, so the next letter typed replaces them.
    const Integer typed = static_cast<Integer>(rtl::Utf8ToWide(c.Text.substr(0, c.SelStart)).size());
    vcl::SetComboEditSel(this, typed, static_cast<Integer>(shown.size()) - typed);
  };
  // The first item in list order that completes the text wins; the grid's lookup items are tried
  // only when none does.
  for (Integer i = 0; i < Items()->Count(); ++i) {
    const TLookupCompletion c = complete(Items()->Strings(i));
    if (!c.Completed) continue;
    apply(c, i);
    return;
  }
  for (Integer i = 0; i < grid_->LookupItems()->Count(); ++i) {
    const TLookupCompletion c = complete(grid_->LookupItems()->Strings(i));
    if (!c.Completed) continue;
    // A word from the grid's own list names no item: the chosen one stays.
    apply(c, ItemIndex());
    return;
  }
}

void TGridCombo::SizeDropDownToItems() {
  vcl::TCanvas* canvas = grid_->Canvas();
  const Integer width = DroppedWidthForItems(Width(), Items()->Count(), DropDownCount(),
                                             [&](Integer i) { return canvas->TextWidth(Items()->Strings(i)); });
  Perform(vcl::CB_SETDROPPEDWIDTH, static_cast<vcl::WPARAM>(width), 0);
}

void TGridCombo::KeyPress(vcl::WideChar& key) {
  // Remembered because the base class may select another item for the typed character, which the
  // owner then has to hear of.
  const Integer before = ItemIndex();
  if (grid_->OnKeyPress) grid_->OnKeyPress(this, key);
  if (key == 27) key = 0;
  if (key == '\r' && OnReturnKey) OnReturnKey(this);
  if (key == '\r' || key == '\t') key = 0;
  dropdown::TVOEComboBox::KeyPress(key);
  if (ItemIndex() != before) ItemChanged();
}

void TGridCombo::Dispatch(vcl::TMessage& m) {
  if (m.Msg == vcl::WM_MOUSEWHEEL) {
    // A turn towards the user goes to the next item, away to the previous.
    const Integer stepped = WheelStepIndex(ItemIndex(), Items()->Count(), static_cast<int32_t>(m.WParam) < 0);
    if (stepped != ItemIndex()) SetItemIndex(stepped);
    if (ItemIndex() >= 0) {
      const AnsiString item = Items()->Strings(ItemIndex());
      if (grid_->OnEditChange) grid_->OnEditChange(grid_, grid_->Col(), grid_->Row(), item);
    }
    // Setting the index from code raises no change event, so the owner is told here, also for a
    // turn at either end that moves nothing.
    ItemChanged();
    m.Result = 0;
    return;
  }
  if (m.Msg == vcl::CM_WANTSPECIALKEY) {
    // The base class answers first, so that its result cannot overwrite the claim on Enter, Escape
    // or a Tab that must validate.
    dropdown::TVOEComboBox::Dispatch(m);
    if (m.WParam == vcl::VK_RETURN || m.WParam == vcl::VK_ESCAPE ||
        (m.WParam == vcl::VK_TAB && grid_->TabNeedsValidation()))
      m.Result = 1;
    return;
  }
  dropdown::TVOEComboBox::Dispatch(m);
}

void TGridCombo::DoExit() {
  // A new text joins the items once; the search keeps out empty texts and repeats. HideCellEditor
  // then commits an edit still open and does nothing if it is already over.
  if (grid_->LookupHistory && !Text().empty() && Items()->IndexOf(Text()) < 0) Items()->Add(Text());
  grid_->HideCellEditor();
  dropdown::TVOEComboBox::DoExit();
}

void TGridCombo::Change() {
  dropdown::TVOEComboBox::Change();
  if (grid_ != nullptr && grid_->OnEditChange) grid_->OnEditChange(grid_, grid_->Col(), grid_->Row(), Text());
}

}  // namespace grid
