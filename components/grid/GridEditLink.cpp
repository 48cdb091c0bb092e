// The custom editor link: leaving keys, focus, placement and the pop-up
// form a link's control may sit on.
#include "grid/GridEditLink.h"

#include <memory>

#include "grid/GridComponent.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/PopupWindow.h"

namespace grid {

namespace {

constexpr const char* LinkPopupName = "gridform";

// The name the link's pop-up form takes: "gridform", or a numbered one
// while a component of the application already has that name (a form of
// the program or another link's open pop-up, which stay as they are).
AnsiString FreePopupName() {
  AnsiString name = LinkPopupName;
  for (rtl::Integer n = 2; vcl::Application->FindComponent(name) != nullptr; ++n)
    name = AnsiString(LinkPopupName) + std::to_string(n);
  return name;
}

bool IsLeavingKey(rtl::Word key) {
  switch (key) {
    case vcl::VK_TAB:
    case vcl::VK_RETURN:
    case vcl::VK_ESCAPE:
    case vcl::VK_PRIOR:
    case vcl::VK_NEXT:
    case vcl::VK_END:
    case vcl::VK_LEFT:
    case vcl::VK_RIGHT:
    case vcl::VK_UP:
    case vcl::VK_DOWN:
      return true;
    default:
      return false;
  }
}

}  // namespace

TEditLink::TEditLink(vcl::TComponent* owner) : vcl::TComponent(owner) {}

TEditLink::~TEditLink() {
  Unhook();
  if (popup_ != nullptr) {
    vcl::TPopupForm* popup = popup_;
    popup_ = nullptr;
    popup->RemoveFreeNotification(this);
    vcl::Free(popup);
  }
}

void TEditLink::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  if (operation == vcl::TOperation::opRemove) {
    if (component == grid_) grid_ = nullptr;
    if (component == popup_) popup_ = nullptr;
    if (component == hooked_) {
      hooked_ = nullptr;
      hookId_ = 0;
    }
  }
  vcl::TComponent::Notification(component, operation);
}

void TEditLink::HandleEditorKey(vcl::TObject* sender, rtl::Word& key, vcl::TShiftState shift) {
  (void)sender;
  if (!IsLeavingKey(key)) return;
  if (WantKeyUpDown && (key == vcl::VK_UP || key == vcl::VK_DOWN)) return;
  if (WantKeyLeftRight && (key == vcl::VK_LEFT || key == vcl::VK_RIGHT)) return;
  if (WantKeyHomeEnd && key == vcl::VK_END) return;
  if (WantKeyPriorNext && (key == vcl::VK_PRIOR || key == vcl::VK_NEXT)) return;
  if (WantKeyReturn && key == vcl::VK_RETURN) return;
  if (WantKeyEscape && key == vcl::VK_ESCAPE) return;
  TVadOdizadEzev* grid = grid_;
  if (grid == nullptr) return;

  if (key == vcl::VK_ESCAPE) WriteEditorValue(grid->EditStartText());
  FocusGrid();
  grid->CommitCellEditor(grid->Col(), grid->Row());
  // The focus is back already: the grid's next focus is not this one.
  if (grid->Focused()) grid->editLinkFocus_ = false;
  if (!grid->linkAdvance_) {
    // The value was refused: the editor goes back on the cell, unless the
    // refusal has already put it there.
    grid->linkAdvance_ = true;
    if (!grid->editorActive_) {
      grid->StartEditCell(grid->Col(), grid->Row());
      grid->editorActive_ = true;
      grid->OpenCellEditor(grid->Col(), grid->Row());
    }
    return;
  }
  grid->editorActive_ = false;
  grid->SelectCell(grid->Col(), grid->Row());
  if (key == vcl::VK_RETURN) {
    grid->AdvanceAfterEnter(grid->Col(), grid->Row(), false, !shift.Contains(vcl::ssShift), true, false);
    key = 0;
    return;
  }
  if (key == vcl::VK_ESCAPE) {
    key = 0;
    return;
  }
  if (key == vcl::VK_TAB || (key >= vcl::VK_LEFT && key <= vcl::VK_DOWN)) {
    rtl::Word k = key;
    grid->KeyDown(k, shift);
    // A key the control leaves unanswered travels on to its parent, the
    // grid, which would move a second time.
    key = 0;
  }
  if (vcl::TWinControl* control = EditorControl()) control->SetEnabled(false);
  FocusGrid();
}

void TEditLink::FocusGrid() {
  if (grid_ == nullptr) return;
  forcedExit_ = true;
  if (grid_->CanFocus()) grid_->SetFocus();
  forcedExit_ = false;
}

void TEditLink::FocusEditor(bool value) {
  vcl::TWinControl* control = EditorControl();
  if (value && control != nullptr) {
    control->SetVisible(true);
    control->SetEnabled(true);
  }
  if (EditStyle == esInplace && control != nullptr) Hook(control);
  if (value) {
    if (control != nullptr && control->CanFocus()) control->SetFocus();
  } else if (grid_ != nullptr && grid_->CanFocus()) {
    grid_->SetFocus();
  }
}

void TEditLink::Hook(vcl::TWinControl* control) {
  if (hooked_ == control) return;
  Unhook();
  hooked_ = control;
  FreeNotification(control);
  // The control keeps the arrows and characters a dialog would take, and
  // Tab when the grid edits with it.
  hookId_ = control->AddWindowHook([this](vcl::TMessage& message, const vcl::TControl::TWndMethod& next) {
    if (message.Msg == vcl::WM_GETDLGCODE) {
      message.Result = vcl::DLGC_WANTARROWS | vcl::DLGC_WANTCHARS;
      if (grid_ != nullptr && grid_->Options().Contains(vcl::goTabs)) message.Result |= vcl::DLGC_WANTTAB;
      return;
    }
    next(message);
  });
}

void TEditLink::Unhook() {
  if (hooked_ == nullptr) return;
  hooked_->RemoveWindowHook(hookId_);
  // The link owns its control often: the notice stays then.
  if (hooked_->Owner() != this) RemoveFreeNotification(hooked_);
  hooked_ = nullptr;
  hookId_ = 0;
}

void TEditLink::PlaceEditor(const vcl::TRect& r) {
  vcl::TWinControl* control = EditorControl();
  if (control == nullptr) return;
  const rtl::Integer line = grid_ != nullptr ? grid_->GridLineWidth() : 0;
  control->SetBounds(r.Left, r.Top, r.Right - r.Left - line, r.Bottom - r.Top - line);
}

void TEditLink::ShowEditorControl(bool value) {
  if (vcl::TWinControl* control = EditorControl()) control->SetVisible(value);
}

void TEditLink::MakePopupForm() {
  auto form = std::make_unique<vcl::TPopupForm>(vcl::Application);
  form->SetName(FreePopupName());
  popup_ = form.release();
  FreeNotification(popup_);
}

void TEditLink::OpenEdit(TVadOdizadEzev* grid, rtl::Integer col, rtl::Integer row) {
  if (grid_ != grid) {
    // The notice is shared both ways: kept while the old grid still holds
    // this link.
    if (grid_ != nullptr && grid_->CellEditLink() != this) grid_->RemoveFreeNotification(this);
    grid_ = grid;
    grid_->FreeNotification(this);
  }
  editCol_ = col;
  editRow_ = row;
  const vcl::TRect cell = grid_->CellRect(grid_->Col(), grid_->Row());
  if (EditStyle == esPopup) {
    if (AutoPopupWidth) PopupWidth = cell.Right - cell.Left;
    if (popup_ == nullptr) MakePopupForm();
    vcl::TPoint at{PopupLeft, PopupTop};
    if (PopupLeft == -1 || PopupTop == -1) at = grid_->ClientToScreen({cell.Left, cell.Top});
    popup_->OnPopupDeactivate = [this](vcl::TPopupForm*) { PopupExit(); };
    popup_->SetPopupParent(grid_);
    popup_->SetBounds(at.X, at.Y, 0, 0);
    popup_->ShowPopup();
    popup_->SetBounds(at.X, at.Y, PopupWidth, PopupHeight);
    BuildEditor(popup_);
    PlaceEditor({0, 0, PopupWidth, PopupHeight});
  } else {
    BuildEditor(grid_);
    PlaceEditor(cell);
  }
  ShowEditorControl(true);
  {
    vcl::TBrush brush;
    vcl::TFont font;
    TGridDrawState state;
    TCellStyle style;
    grid_->ResolveCellStyle(grid_->Col(), grid_->Row(), state, false, false, true, &brush, &font, style);
    ApplyCellLook(brush.Color(), &font);
  }
  ApplyEditorSettings();
  grid_->GetEditorProp(col, row, this);
  WriteEditorValue(grid_->GetEditText(grid_->Col(), grid_->Row()));
  FocusEditor(true);
}

void TEditLink::EditExit() {
  if (grid_ == nullptr) return;
  grid_->EndLinkEdit(ReadEditorValue());
  if (EditStyle == esInplace) {
    Unhook();
    if (vcl::TWinControl* control = EditorControl()) control->SetVisible(false);
  } else if (popup_ != nullptr) {
    FreeEditor();
    popup_->HidePopup();
    popup_->SetVisible(false);
  }
}

void TEditLink::PopupExit() {
  if (grid_ == nullptr) return;
  if (TLumInplaceEdit* edit = grid_->LumInplaceEditor()) edit->SetText(ReadEditorValue());
  if (forcedExit_) {
    grid_->SetCurrentCellText(ReadEditorValue());
    return;
  }
  grid_->ClosedLinkPopup(this);
  if (popup_ != nullptr && popup_->Visible()) {
    FreeEditor();
    popup_->HidePopup();
    popup_->SetVisible(false);
  }
}

}  // namespace grid
