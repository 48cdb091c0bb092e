/*
 * Edits an IPv4 address as four small number fields inside a host control. A field handles its own
 * keys, mouse and painting, and asks the window object to move the focus when typing or the caret
 * runs past its edge. The window object answers the host's messages: it creates, lays out and
 * destroys the fields and turns them into a 32-bit address and back. Edits reach the host as
 * CN_COMMAND notifications. When a field loses the focus, its value goes to the host through
 * CN_NOTIFY and is then clamped to the field's range.
 */
#include "vcl/IPAddress.h"

#include <algorithm>
#include <cstdlib>

#include "rtl/Convert.h"
#include "vcl/WinApi.h"

namespace vcl {

// --------------------------------------------------------------- field

TIPAddressField::TIPAddressField(TIPAddressWindow* owner, TWinControl* host, Integer index)
    : TCustomControl(nullptr), owner_(owner), host_(host), index_(index) {
  // Tab does not stop at the single fields: the host takes the focus and the window object's
  // WM_SETFOCUS case passes it on to one of them.
  SetTabStop(false);
  SetParentFont(true);
}

bool TIPAddressField::HasFocus() const { return HandleAllocated() && Focused(); }

// Sets the text without telling the host; a caller that wants EN_CHANGE sent calls Changed
// afterwards. The caret is pulled back when the new text is shorter.
void TIPAddressField::SetFieldText(const AnsiString& s) {
  textValue_ = s;
  selStart_ = std::min<Integer>(selStart_, static_cast<Integer>(s.size()));
  selLength_ = 0;
  Invalidate();
}

// Both numbers are clamped, so callers may pass a place one before the start or one past the end.
// It also clears caretAtStart_, so a selection made backwards must set that flag after this call.
void TIPAddressField::SetSel(Integer start, Integer length) {
  const Integer n = static_cast<Integer>(textValue_.size());
  caretAtStart_ = false;
  selStart_ = std::clamp<Integer>(start, 0, n);
  selLength_ = std::clamp<Integer>(length, 0, n - selStart_);
  Invalidate();
}

// Puts the text in place of the selection, or inserts it at the caret when nothing is selected,
// and leaves the caret behind it. With "192", start 1 and length 1, "5" gives "152" and a caret at
// 2.
void TIPAddressField::Replace(const AnsiString& with) {
  textValue_.replace(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_), with);
  selStart_ += static_cast<Integer>(with.size());
  selLength_ = 0;
  caretAtStart_ = false;
  Changed();
}

void TIPAddressField::Changed() {
  Invalidate();
  if (host_->HandleAllocated())
    host_->Perform(CN_COMMAND, MakeWParam(static_cast<Word>(index_), EN_CHANGE), static_cast<LPARAM>(Handle()));
}

void TIPAddressField::Dispatch(TMessage& m) {
  const Integer n = static_cast<Integer>(textValue_.size());
  // The end of the selection, which is the caret itself when nothing is selected. Both values are
  // taken before the key acts, so code after a Replace has to look at textValue_ again.
  const Integer caret = selStart_ + selLength_;
  switch (m.Msg) {
    case WM_CHAR: {
      const auto ch = static_cast<char16_t>(m.WParam);
      const bool movedOn = movedOnByDigit_;
      // The flag lasts for one character: whatever is typed next uses it up.
      movedOnByDigit_ = false;
      m.Result = 1;
      if (ch >= u'0' && ch <= u'9') {
        if (selLength_ == 0 && n >= 3) {
          // A full number with the caret at its end: the digit begins the
          // next number, over its digits, as a third digit would have
          // moved on to it. Inside the number (or in the last field) the
          // field holds no more digits and the key is lost.
          if (caret == n && index_ < 3) {
            owner_->FocusField(index_ + 1, true);
            // FocusField has selected the next number by now, so the digit replaces it there and
            // is not handed on a second time.
            owner_->Field(index_ + 1)->Dispatch(m);
          }
          return;
        }
        Replace(AnsiString(1, static_cast<char>(ch)));
        if (textValue_.size() == 3 && selStart_ == 3 && index_ < 3) {
          owner_->FocusField(index_ + 1, true);
          // Lets the next field swallow a separator typed out of habit. After "192" the focus has
          // already moved, and without the flag a following "." would skip a next field that holds
          // a number.
          owner_->Field(index_ + 1)->movedOnByDigit_ = true;
        }
      } else if ((ch == u'.' || ch == u' ') && n > 0 && index_ < 3 && !movedOn) {
        owner_->FocusField(index_ + 1, true);
      }
      return;
    }
    case WM_KEYDOWN: {
      const auto vk = static_cast<Word>(m.WParam);
      // Editing and moving keys end the state a third digit left; a
      // character's own key-down does not.
      if (vk == VK_BACK || vk == VK_DELETE || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME || vk == VK_END)
        movedOnByDigit_ = false;
      m.Result = 1;
      // Ctrl+A chooses the whole number, as in any edit box, to be typed over.
      if (vk == 'A' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0) {
        movedOnByDigit_ = false;
        SetSel(0, n);
        return;
      }
      switch (vk) {
        case VK_BACK:
          if (selLength_ > 0) {
            Replace("");
          } else if (caret == 0) {
            // Nothing is left to delete before the caret, so it only steps to the end of the
            // previous number; the next Backspace deletes there.
            if (index_ > 0) owner_->FocusField(index_ - 1, false, true);
          } else {
            SetSel(caret - 1, 1);
            Replace("");
          }
          return;
        case VK_DELETE:
          if (selLength_ == 0 && caret < n) SetSel(caret, 1);
          if (selLength_ > 0) Replace("");
          return;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END:
          if (GetKeyState(VK_SHIFT) < 0) {
            // A stretch of the number is chosen from the end that stays,
            // as in any edit box, so that typing replaces it.
            const Integer end = caretAtStart_ ? selStart_ : caret;
            const Integer anchor = caretAtStart_ ? caret : selStart_;
            const Integer to = vk == VK_HOME  ? 0
                               : vk == VK_END ? n
                                              : std::clamp<Integer>(end + (vk == VK_LEFT ? -1 : 1), 0, n);
            SetSel(std::min(anchor, to), std::abs(to - anchor));
            caretAtStart_ = to < anchor;
            return;
          }
          break;
        default: break;
      }
      switch (vk) {
        case VK_LEFT:
          // The caret is the selection's end, so 0 also means that nothing is selected. With a
          // selection, Left collapses it to its start; in the first field at 0, the clamp in
          // SetSel keeps the caret there.
          if (caret == 0 && index_ > 0)
            owner_->FocusField(index_ - 1, false, true);
          else
            SetSel(selLength_ > 0 ? selStart_ : caret - 1, 0);
          return;
        case VK_RIGHT:
          // A selection that reaches the end of the number counts as being at the end, so Right
          // then leaves the field instead of collapsing it.
          if (caret == n && index_ < 3)
            owner_->FocusField(index_ + 1, false);
          else
            SetSel(selLength_ > 0 ? caret : caret + 1, 0);
          return;
        case VK_HOME: SetSel(0, 0); return;
        case VK_END: SetSel(n, 0); return;
        // Other keys, Tab among them, go to the base class with the result reset, so they are not
        // reported as used up here.
        default: m.Result = 0; TCustomControl::Dispatch(m); return;
      }
    }
    // Asks dialog navigation to leave the arrows and characters to the field; Tab is not asked
    // for.
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_LBUTTONDOWN: {
      if (CanFocus()) SetFocus();
      movedOnByDigit_ = false;
      // The place pressed is the fixed end of a drag; -1 means that no drag is under way.
      pressedAt_ = PlaceAt(GET_X_LPARAM(m.LParam));
      SetSel(pressedAt_, 0);
      TCustomControl::Dispatch(m);
      return;
    }
    case WM_MOUSEMOVE:
      // The field keeps the pointer while the button is held, so a drag
      // on past its edge into the next number chooses up to this one's end.
      if (pressedAt_ >= 0 && (m.WParam & MK_LBUTTON)) {
        const Integer to = PlaceAt(GET_X_LPARAM(m.LParam));
        SetSel(std::min(pressedAt_, to), std::abs(to - pressedAt_));
        caretAtStart_ = to < pressedAt_;
      }
      TCustomControl::Dispatch(m);
      return;
    case WM_LBUTTONUP:
      pressedAt_ = -1;
      TCustomControl::Dispatch(m);
      return;
    case WM_LBUTTONDBLCLK:
      // The whole number, to be typed over.
      if (CanFocus()) SetFocus();
      movedOnByDigit_ = false;
      // Ends the drag the first press began, so a small move with the button still down does not
      // shrink the selection again.
      pressedAt_ = -1;
      SetSel(0, n);
      TCustomControl::Dispatch(m);
      return;
    case WM_SETFOCUS:
      TCustomControl::Dispatch(m);
      Invalidate();
      host_->Perform(CN_COMMAND, MakeWParam(static_cast<Word>(index_), EN_SETFOCUS), static_cast<LPARAM>(Handle()));
      return;
    case WM_KILLFOCUS:
      movedOnByDigit_ = false;
      TCustomControl::Dispatch(m);
      // Runs before EN_KILLFOCUS is sent, so a host that reads the field on that notification
      // finds the corrected number.
      owner_->FieldLeft(this);
      Invalidate();
      host_->Perform(CN_COMMAND, MakeWParam(static_cast<Word>(index_), EN_KILLFOCUS), static_cast<LPARAM>(Handle()));
      return;
    default: TCustomControl::Dispatch(m);
  }
}

// Centres the text in the field. It also sets the canvas font, which PlaceAt relies on for its own
// measuring.
Integer TIPAddressField::TextLeft() {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  return (Width() - c->TextExtent(textValue_).cx) / 2;
}

// Finds the gap between digits nearest to x. With digits 8 wide and "192" starting at 8, the gaps
// lie at 8, 16, 24 and 32, so x = 21 gives 2. On a tie the left gap wins, as only a smaller
// distance replaces the best.
Integer TIPAddressField::PlaceAt(Integer x) {
  const Integer left = TextLeft();
  TCanvas* c = Canvas();
  Integer best = 0;
  Integer bestDistance = std::abs(x - left);
  for (size_t i = 1; i <= textValue_.size(); ++i) {
    const Integer distance = std::abs(x - (left + c->TextExtent(textValue_.substr(0, i)).cx));
    if (distance < bestDistance) {
      best = static_cast<Integer>(i);
      bestDistance = distance;
    }
  }
  return best;
}

void TIPAddressField::Paint() {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  c->Brush()->SetColor(clWindow);
  // The host may choose the background. The message carries the canvas where Windows would pass a
  // device context, and a non-zero answer is taken as a TBrush pointer. On zero, the colour now in
  // the canvas brush is used, clWindow unless the handler changed it.
  const LRESULT brush = host_->Perform(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(c), static_cast<LPARAM>(Handle()));
  const TColor back = brush ? reinterpret_cast<TBrush*>(brush)->Color() : c->Brush()->Color();
  c->Brush()->SetColor(back);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(ClientRect());
  // An empty field is measured as "0", so that the caret still has a height.
  const TSize extent = c->TextExtent(textValue_.empty() ? AnsiString("0") : textValue_);
  const Integer y = (Height() - extent.cy) / 2;
  const Integer x = TextLeft();
  c->Brush()->SetStyle(bsClear);
  c->TextOut(x, y, textValue_);
  if (HasFocus() && selLength_ > 0) {
    const AnsiString before = textValue_.substr(0, static_cast<size_t>(selStart_));
    const AnsiString chosen = textValue_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
    const Integer sx = x + c->TextExtent(before).cx;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clHighlight);
    c->Font()->SetColor(clHighlightText);
    c->TextOut(sx, y, chosen);
  } else if (HasFocus()) {
    // The caret as a thin bar.
    const Integer cx = x + c->TextExtent(textValue_.substr(0, static_cast<size_t>(selStart_))).cx;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(c->Font()->Color());
    c->FillRect(Rect(cx, y, cx + 1, y + extent.cy));
  }
}

// -------------------------------------------------------------- window

TIPAddressWindow::~TIPAddressWindow() = default;

Integer TIPAddressWindow::FocusedField() const {
  for (Integer i = 0; i < FieldCount(); ++i)
    if (fields_[static_cast<size_t>(i)]->HasFocus()) return i;
  return -1;
}

void TIPAddressWindow::FocusField(Integer index, bool selectAll, bool atEnd) {
  if (index < 0 || index >= FieldCount()) return;
  TIPAddressField* f = Field(index);
  // The field left behind may change the others as it goes, so the
  // selection is made once the focus has moved.
  if (f->CanFocus() && !f->HasFocus()) f->SetFocus();
  const Integer n = static_cast<Integer>(f->textValue_.size());
  if (selectAll)
    f->SetSel(0, n);
  else
    f->SetSel(atEnd ? n : 0, 0);
}

// Gives each field a quarter of the client width less a gap. At a width of 200 the fields start at
// 2, 52, 102 and 152 and are 42 wide; the lower limit of 1 keeps sizes positive in a tiny host.
void TIPAddressWindow::LayoutFields() {
  if (!FieldCount()) return;
  const TRect r = host_->ClientRect();
  const Integer cell = r.Width() / 4;
  for (Integer i = 0; i < 4; ++i)
    Field(i)->SetBounds(r.Left + i * cell + 2, r.Top + 1, std::max<Integer>(cell - 8, 1), std::max<Integer>(r.Height() - 2, 1));
}

void TIPAddressWindow::CreateFields() {
  if (FieldCount()) return;
  for (Integer i = 0; i < 4; ++i) {
    auto* f = new TIPAddressField(this, host_, i);
    fields_[static_cast<size_t>(i)] = f;
    f->SetParent(host_);
  }
  // All four fields exist and have their places before the first WM_PARENTNOTIFY goes out, so the
  // host may deal with any of them from its handler.
  LayoutFields();
  for (Integer i = 0; i < 4; ++i) {
    TIPAddressField* f = Field(i);
    f->HandleNeeded();
    host_->Perform(WM_PARENTNOTIFY, MakeWParam(WM_CREATE, static_cast<Word>(i)), static_cast<LPARAM>(f->Handle()));
  }
}

void TIPAddressWindow::DestroyFields() {
  if (!FieldCount()) return;
  // The host hears of every field's end while all four are still alive.
  for (Integer i = 0; i < 4; ++i) {
    TIPAddressField* f = Field(i);
    const LPARAM handle = f->HandleAllocated() ? static_cast<LPARAM>(f->Handle()) : 0;
    host_->Perform(WM_PARENTNOTIFY, MakeWParam(WM_DESTROY, static_cast<Word>(i)), handle);
  }
  for (auto& f : fields_) {
    TIPAddressField* gone = f;
    // The slot is emptied first, so fields_ does not keep a pointer to a deleted field. The fields
    // were created without an owner, so they are deleted here.
    f = nullptr;
    gone->BeforeDestruction();
    host_->RemoveControl(gone);
    delete gone;
  }
}

void TIPAddressWindow::FieldLeft(TIPAddressField* field) {
  NMIPADDRESS nm;
  nm.hdr.hwndFrom = host_->HandleAllocated() ? host_->Handle() : 0;
  nm.hdr.idFrom = 0;
  nm.hdr.code = IPN_FIELDCHANGED;
  nm.iField = field->index_;
  nm.iValue = field->textValue_.empty() ? -1 : rtl::StrToIntDef(field->textValue_, 0);
  // The host may change iValue in its handler; the value it leaves is the one used below, and a
  // negative one empties the field.
  host_->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
  AnsiString now;
  if (nm.iValue >= 0) now = rtl::IntToStr(std::clamp<Integer>(nm.iValue, field->low_, field->high_));
  // Texts are compared, not numbers, so "007" is rewritten as "7" and reported as a change. In a
  // range of 0 to 255, "300" becomes "255".
  if (now != field->textValue_) {
    field->SetFieldText(now);
    field->Changed();
  }
}

// Returns true for messages dealt with here and false for the rest.
bool TIPAddressWindow::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_CREATE: CreateFields(); return true;
    case WM_DESTROY: DestroyFields(); return true;
    case WM_SIZE: LayoutFields(); return true;
    case WM_SETFOCUS:
      // The control's own focus goes on to a field: the first, or the last
      // when Shift+Tab walks back into the control (the focus comes to the
      // control, not to a field, with Shift held), so that the fields are
      // met in the reverse of the order Tab meets them.
      if (FocusedField() < 0) FocusField(GetKeyState(VK_SHIFT) < 0 ? FieldCount() - 1 : 0, true);
      return true;
    case IPM_CLEARADDRESS:
      for (Integer i = 0; i < FieldCount(); ++i) Field(i)->SetFieldText("");
      return true;
    case IPM_SETADDRESS: {
      const auto a = static_cast<Cardinal>(m.LParam);
      // The highest byte goes to the first field: 0x0A000001 gives 10, 0, 0 and 1. The fields'
      // ranges are not applied and no EN_CHANGE is sent.
      for (Integer i = 0; i < FieldCount(); ++i) Field(i)->SetFieldText(rtl::IntToStr(Integer((a >> (24 - 8 * i)) & 0xFF)));
      m.Result = 1;
      return true;
    }
    case IPM_GETADDRESS: {
      Cardinal a = 0;
      Integer filled = 0;
      for (Integer i = 0; i < FieldCount(); ++i) {
        const AnsiString& t = Field(i)->textValue_;
        if (t.empty()) continue;
        ++filled;
        // An empty field leaves its byte 0 and is not counted. "10", "", "0" and "1" give
        // 0x0A000001 and a result of 3, which is how a caller tells a gap from a typed 0.
        a |= Cardinal(std::clamp<Integer>(rtl::StrToIntDef(t, 0), 0, 255)) << (24 - 8 * i);
      }
      if (auto* out = reinterpret_cast<Cardinal*>(m.LParam)) *out = a;
      m.Result = filled;
      return true;
    }
    case IPM_SETRANGE: {
      const Integer i = static_cast<Integer>(m.WParam);
      // The low byte is the minimum and the next one the maximum, so 0xC80A means 10 to 200. A
      // text already in the field is not checked until the field loses the focus.
      const Byte low = static_cast<Byte>(m.LParam & 0xFF), high = static_cast<Byte>((m.LParam >> 8) & 0xFF);
      m.Result = 0;
      if (i < 0 || i >= FieldCount() || low > high) return true;
      Field(i)->low_ = low;
      Field(i)->high_ = high;
      m.Result = 1;
      return true;
    }
    case IPM_SETFOCUS: FocusField(static_cast<Integer>(m.WParam), true); return true;
    case IPM_ISBLANK: {
      bool blank = true;
      for (Integer i = 0; i < FieldCount(); ++i) blank = blank && Field(i)->textValue_.empty();
      m.Result = blank ? 1 : 0;
      return true;
    }
    default: return false;
  }
}

}  // namespace vcl
