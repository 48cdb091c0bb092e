// The editor's keyboard and mouse: a key press looked up in the key
// command table (the component's own commands run here, every other id
// goes to the focused view node with the shift state), typed characters
// inserted as UTF-16 text, and the mouse turned into positional editor
// messages in document coordinates, with the popup menus a right click
// the view left alone shows, and the wheel.
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/control/psObjectSelection.h"
#include "htmledit/view/psCaret.h"
#include "htmledit/view/psImageNode.h"
#include "htmledit/view/psHints.h"
#include "htmledit/control/psSpanLists.h"
#include "htmledit/view/psMessages.h"
#include "htmledit/view/psWindows.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/Messages.h"

namespace htmledit {

using htmlview::TpsMessage;

namespace {

Integer KeyShiftBits(vcl::TShiftState aShift) {
  Integer bits = 0;
  if (aShift.Contains(vcl::ssShift)) bits |= htmlview::ssShiftBit;
  if (aShift.Contains(vcl::ssAlt)) bits |= htmlview::ssAltBit;
  if (aShift.Contains(vcl::ssCtrl)) bits |= htmlview::ssCtrlBit;
  if (aShift.Contains(vcl::ssLeft)) bits |= htmlview::ssLeftBit;
  if (aShift.Contains(vcl::ssRight)) bits |= htmlview::ssRightBit;
  if (aShift.Contains(vcl::ssMiddle)) bits |= htmlview::ssMiddleBit;
  if (aShift.Contains(vcl::ssDouble)) bits |= htmlview::ssDoubleBit;
  return bits;
}

vcl::TShiftState ShiftStateOf(Integer aBits) {
  vcl::TShiftState shift;
  if (aBits & htmlview::ssShiftBit) shift.Include(vcl::ssShift);
  if (aBits & htmlview::ssAltBit) shift.Include(vcl::ssAlt);
  if (aBits & htmlview::ssCtrlBit) shift.Include(vcl::ssCtrl);
  if (aBits & htmlview::ssLeftBit) shift.Include(vcl::ssLeft);
  if (aBits & htmlview::ssRightBit) shift.Include(vcl::ssRight);
  if (aBits & htmlview::ssMiddleBit) shift.Include(vcl::ssMiddle);
  if (aBits & htmlview::ssDoubleBit) shift.Include(vcl::ssDouble);
  return shift;
}

TKeyShortCut KeyShortCutOf(rtl::Word aKey, vcl::TShiftState aShift) {
  TKeyShortCut s = static_cast<TKeyShortCut>(aKey & 0xFF);
  if (aShift.Contains(vcl::ssShift)) s |= kscShift;
  if (aShift.Contains(vcl::ssCtrl)) s |= kscCtrl;
  if (aShift.Contains(vcl::ssAlt)) s |= kscAlt;
  return s;
}

constexpr Byte kNoSide = 0, kBefore = 1, kAfter = 2;

// The side of a selected picture where the caret goes for a key command.
Byte PictureSideOfKey(Integer aCommand) {
  switch (aCommand) {
    case htmlview::psmKeyLeft:
    case htmlview::psmKeyUp:
    case htmlview::psmKeyHome:
    case htmlview::psmKeyWordLeft:
    case htmlview::psmKeyDocumentStart:
    case htmlview::psmKeyPageUp:
      return kBefore;
    case htmlview::psmKeyRight:
    case htmlview::psmKeyDown:
    case htmlview::psmKeyEnd:
    case htmlview::psmKeyWordRight:
    case htmlview::psmKeyDocumentEnd:
    case htmlview::psmKeyPageDown:
    case htmlview::psmKeyEnter:
    case htmlview::psmShiftEnter:
      return kAfter;
    default:
      return kNoSide;
  }
}

Integer MouseButtonIndex(vcl::TMouseButton aButton) {
  switch (aButton) {
    case vcl::mbRight: return 1;
    case vcl::mbMiddle: return 2;
    default: return 0;
  }
}

}  // namespace

// --- Key table ---

void TpsHTMLEditBase::AddKeyCommand(Integer aCommand, const std::vector<TKeyShortCut>& aShortCuts, bool aReplace,
                                    bool aIgnoreShift) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (aReplace) FKeyCmdTable->RemoveCommand(aCommand);
  for (TKeyShortCut s : aShortCuts) FKeyCmdTable->Add(s, aCommand, aIgnoreShift);
}

bool TpsHTMLEditBase::RunControlCommand(Integer aCommand) {
  switch (aCommand) {
    case kcCopy: CopyToClipboard(); return true;
    case kcCut: CutToClipboard(); return true;
    case kcPaste: PasteFromClipboard(); return true;
    case kcUndo: Undo(); return true;
    case kcRedo: Redo(); return true;
    case kcBold:
      if (!EditingOptions.Shortcuts().Bold) return false;
      ToggleInlineTag("b");
      return true;
    case kcUnderline:
      if (!EditingOptions.Shortcuts().Underline) return false;
      ToggleInlineTag("u");
      return true;
    case kcItalic:
      if (!EditingOptions.Shortcuts().Italic) return false;
      ToggleInlineTag("i");
      return true;
    default: return false;
  }
}

void TpsHTMLEditBase::ToggleInlineTag(const AnsiString& aTagName) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (!RootWindow() || !GetCursorBlockNode(false)) return;
  const AnsiString tagText = "<" + aTagName + ">";
  if (HasTextSelection()) {
    if (GetSpansAroundSelection()->ContainsSpan(aTagName)) {
      RemoveSpanFromSelection(tagText);
    } else {
      AddSpanToSelection(tagText);
    }
    return;
  }
  TpsSpanList* spans = GetSpansAroundCursor();
  if (spans->ContainsSpan(aTagName)) {
    // Text typed next no longer takes the format; an empty pair the caret
    // sits in goes with it.
    spans->RemoveSpanByName(aTagName, true, false);
  } else {
    // Text typed next takes the format.
    InsertSpanAtCursor(tagText);
  }
}

// --- Keys and characters ---

void TpsHTMLEditBase::KeyDown(rtl::Word& aKey, vcl::TShiftState aShift) {
  vcl::TScrollingWinControl::KeyDown(aKey, aShift);
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (FPaintFailed) return;
  if (aKey == vcl::VK_RETURN && !WantReturns) {
    // Enter belongs to the form's default button first, as in a dialog.
    if (vcl::TCustomForm* form = ParentForm(); form && form->Perform(vcl::CM_DIALOGKEY, aKey, 0) != 0) {
      aKey = 0;
      return;
    }
  }
  const Integer command = FKeyCmdTable->Find(KeyShortCutOf(aKey, aShift));
  // A selected picture answers no key of the text: a key that moves the
  // caret or breaks the line takes the caret out beside the picture first
  // (before it for the keys that go back), and Left or Right stop there.
  if (const Byte side = PictureSideOfKey(command); side != kNoSide && FEditMode == htmlview::emImage) {
    if (LeaveImageModeBeside(side == kAfter) && (command == htmlview::psmKeyLeft || command == htmlview::psmKeyRight)) {
      ProcessPendingUpdates();
      return;
    }
  }
  if (command != -1 && !RunControlCommand(command) && RootWindow()) {
    auto m = TpsMessage::Create(htmlview::mrFocused, command);
    m->Shift = KeyShiftBits(aShift);
    FWindowManager->PostMessage(std::move(m));
    ProcessMessages();
  }
  ProcessPendingUpdates();
}

void TpsHTMLEditBase::WMChar(vcl::TMessage& aMessage) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  // KeyPress and OnKeyPress run first; what they leave is typed.
  vcl::TScrollingWinControl::Dispatch(aMessage);
  if (FPaintFailed) return;
  const auto ch = static_cast<rtl::WideChar>(aMessage.WParam);
  // Control codes (Ctrl with a letter or a bracket types them) never
  // reach the page.
  if (ch >= 0xD800 && ch <= 0xDBFF) {
    // Typed as two units: both go in as one character.
    FHighSurrogate = ch;
    return;
  }
  const rtl::WideChar high = FHighSurrogate;
  FHighSurrogate = 0;
  WideString typed;
  if (ch >= 0xDC00 && ch <= 0xDFFF) {
    if (high) typed = WideString{high, ch};
  } else if (ch >= 32 && ch != 127) {
    typed = WideString(1, ch);
  }
  // Typed with a picture selected, the text goes right after the picture,
  // where Right would put the caret; the picture stays.
  if (!typed.empty() && !FReadOnly) LeaveImageModeBeside(true);
  if (!typed.empty()) InsertWideText(typed, false);
  ProcessPendingUpdates();
}

// --- Mouse ---

void TpsHTMLEditBase::TextClicked(const htmldoc::TpsHtmlTag* aLinkTag, Integer aShift) {
  // Kept until the next click: a handler may look at them later in its
  // own update round.
  FTextClickLink = aLinkTag ? std::make_unique<TpsMarkupTag>(*aLinkTag) : nullptr;
  FTextClickShift = ShiftStateOf(aShift);
  DoTextClicked();
}

void TpsHTMLEditBase::MouseDown(vcl::TMouseButton aButton, vcl::TShiftState aShift, Integer aX, Integer aY) {
  vcl::TScrollingWinControl::MouseDown(aButton, aShift, aX, aY);
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (FPaintFailed || !RootWindow()) return;
  if (CanFocus() && !Focused()) SetFocus();
  TpsMessage m(htmlview::mrPositional, htmlview::psmMouseDown, nullptr);
  m.AutoFree = false;
  m.Buttons.SetMouseButton(MouseButtonIndex(aButton));
  m.Shift = KeyShiftBits(aShift);
  const TpsPoint point = ClientToDocument({aX, aY});
  m.SetPos(point);
  FWindowManager->PostMessage(m);
  ProcessMessages();
  ProcessPendingUpdates();
  if (!m.IsHandled() && aButton == vcl::mbRight) {
    if (GetCursorTableNode(false)) {
      PopupTableMenu(point);
    } else {
      PopupMenuAt(point, PopupMenu());
    }
  }
  FMouseScrollManager->MouseDown(aX, aY);
}

void TpsHTMLEditBase::MouseUp(vcl::TMouseButton aButton, vcl::TShiftState aShift, Integer aX, Integer aY) {
  vcl::TScrollingWinControl::MouseUp(aButton, aShift, aX, aY);
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (FPaintFailed || !RootWindow()) return;
  auto m = TpsMessage::Create(htmlview::mrPositional, htmlview::psmMouseUp);
  m->Buttons.SetMouseButton(MouseButtonIndex(aButton));
  m->Shift = KeyShiftBits(aShift);
  m->SetPos(ClientToDocument({aX, aY}));
  FWindowManager->PostMessage(std::move(m));
  ProcessMessages();
  ProcessPendingUpdates();
  FMouseScrollManager->MouseUp(aX, aY);
}

void TpsHTMLEditBase::MouseMove(vcl::TShiftState aShift, Integer aX, Integer aY) {
  vcl::TScrollingWinControl::MouseMove(aShift, aX, aY);
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (FPaintFailed || !RootWindow()) return;
  FLastMousePoint = {aX, aY};
  FPointerOver = true;
  FLastShift = KeyShiftBits(aShift);
  // Every move makes one: kept here rather than on the heap, the queue
  // pointing at it until it is routed, before this returns.
  TpsMessage m(htmlview::mrPositional, htmlview::psmMouseMove, nullptr);
  m.AutoFree = false;
  m.Shift = FLastShift;
  // The held button (a drag), or none.
  if (aShift.Contains(vcl::ssLeft) || aShift.Contains(vcl::ssRight) || aShift.Contains(vcl::ssMiddle))
    m.Buttons.SetMouseButton(aShift.Contains(vcl::ssLeft) ? 0 : aShift.Contains(vcl::ssRight) ? 1 : 2);
  m.SetPos(ClientToDocument({aX, aY}));
  FWindowManager->PostMessage(m);
  ProcessMessages();
  UpdateHoverCursor(FLastMousePoint);
  ProcessPendingUpdates();
  FMouseScrollManager->MouseMove(aShift, aX, aY);
}

bool TpsHTMLEditBase::DoMouseWheel(vcl::TShiftState aShift, Integer aWheelDelta, vcl::TPoint aMousePos) {
  if (OnMouseWheel) {
    bool handled = false;
    OnMouseWheel(this, aShift, aWheelDelta, aMousePos, handled);
    if (handled) return true;
  }
  if (FPaintFailed) return false;
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  // One notch of 120 moves 120 pixels; the bar keeps the position in its
  // range.
  ScrollTo(ScrollPosition() - aWheelDelta);
  ProcessPendingUpdates();
  return true;
}

bool TpsHTMLEditBase::PopupMenuForKeys() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  if (FPaintFailed || !RootWindow()) return false;
  // A chosen picture's menu under the picture, as its right click shows it.
  if (FEditMode == htmlview::emImage && FSelectedImage && FSelectedImage->ImageNode) {
    const TpsRect r = FSelectedImage->ImageNode->GetContentRect();
    PopupImageMenu({r.Left, r.Bottom});
    return true;
  }
  // Else the menu of the text at the caret, under the caret: a link's,
  // a table's, or the page's own.
  if (!FCaret) return false;
  const TpsPoint at{FCaret->GetDocX(), FCaret->GetDocY() + FCaret->GetHeight()};
  if (FLinkPopupMenu && IsCursorInLink()) {
    PopupMenuAt(at, FLinkPopupMenu);
  } else if (FTablePopupMenu && GetCursorTableNode(false)) {
    PopupTableMenu(at);
  } else if (PopupMenu()) {
    PopupMenuAt(at, PopupMenu());
  } else {
    return false;
  }
  return true;
}

void TpsHTMLEditBase::PopupMenuAt(const TpsPoint& aDocPoint, vcl::TPopupMenu* aMenu) {
  if (!aMenu) return;
  const TpsPoint client = DocumentToClient(aDocPoint);
  const vcl::TPoint screen = vcl::TControl::ClientToScreen({client.X, client.Y});
  aMenu->SetPopupComponent(this);
  aMenu->Popup(screen.X, screen.Y);
}

}  // namespace htmledit
