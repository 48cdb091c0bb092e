#pragma once
// The editor component on a shown form under Qt's offscreen platform, as
// the main window hosts it, and the helpers its tests share.
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <string>

#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/view/psWindows.h"
#include "vcl/Caret.h"
#include "vcl/Forms.h"

namespace htmledittest {

using htmledit::TpsHTMLEdit;
using rtl::AnsiString;
using rtl::Integer;

struct EditorOnForm {
  explicit EditorOnForm(int aWidth = 400, int aHeight = 300) {
    Form = new vcl::TForm(vcl::Application, 0);
    Form->SetClientWidth(aWidth + 20);
    Form->SetClientHeight(aHeight + 20);
    Editor = new TpsHTMLEdit(Form);
    Editor->SetParent(Form);
    Editor->SetBounds(10, 10, aWidth, aHeight);
    Editor->Loaded();
    Form->Show();
    vcl::Application->ProcessMessages();
  }
  ~EditorOnForm() { vcl::Free(Form); }
  EditorOnForm(const EditorOnForm&) = delete;
  EditorOnForm& operator=(const EditorOnForm&) = delete;

  // The body's content as the source view shows it: not beautified.
  std::string Body() {
    const bool beautify = Editor->CodeGenerator.BeautifyCode;
    Editor->CodeGenerator.BeautifyCode = false;
    std::string s = Editor->SaveToString(false, true);
    Editor->CodeGenerator.BeautifyCode = beautify;
    return s;
  }

  vcl::TForm* Form;
  TpsHTMLEdit* Editor;  // owned by the form
};

// The control's window as it shows now (every pending paint done), its
// border and scroll bar included, without the caret: it blinks on its own
// clock, so two grabs a blink apart on a slow machine would differ by it.
inline QImage GrabWindow(vcl::TWinControl* aControl) {
  vcl::Application->ProcessMessages();
  const bool hidden = vcl::HideCaret(0);
  QImage image = aControl->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (hidden) vcl::ShowCaret(0);
  return image;
}

// Its client area alone, in client coordinates.
inline QImage Grab(vcl::TWinControl* aControl) {
  const QImage window = GrabWindow(aControl);
  const vcl::TRect& border = aControl->NonClientInsets();
  return window.copy(border.Left, border.Top, window.width() - border.Left - border.Right,
                     window.height() - border.Top - border.Bottom);
}

inline vcl::TColor PixelAt(const QImage& aImage, int x, int y) {
  const QRgb p = aImage.pixel(x, y);
  return vcl::RGB(static_cast<rtl::Byte>(qRed(p)), static_cast<rtl::Byte>(qGreen(p)), static_cast<rtl::Byte>(qBlue(p)));
}

// A key as the key table sends it: a focused message, run through the
// editor's own queue (which holds the document lock, as the smart-tag
// thread walks the view whenever the lock is free), then the pending
// updates.
inline void ViewKey(TpsHTMLEdit* aEditor, Integer aId, Integer aShift = 0) {
  auto m = htmlview::TpsMessage::Create(htmlview::mrFocused, aId);
  m->Shift = aShift;
  aEditor->WindowManager()->PostMessage(std::move(m));
  aEditor->ProcessMessages();
  aEditor->ProcessPendingUpdates();
}

// A mouse button message at a document point, as the mouse handlers send
// it: button 0 is the left one, 1 the right one.
inline void ViewMouse(TpsHTMLEdit* aEditor, Integer aId, Integer aX, Integer aY, Integer aButton = 0) {
  auto m = htmlview::TpsMessage::Create(htmlview::mrPositional, aId);
  m->X = aX;
  m->Y = aY;
  m->Buttons.SetMouseButton(aButton);
  m->Shift = aButton == 0 ? htmlview::ssLeftBit : htmlview::ssRightBit;
  aEditor->WindowManager()->PostMessage(std::move(m));
  aEditor->ProcessMessages();
  aEditor->ProcessPendingUpdates();
}

// A left click: the button pressed and released at one point.
inline void ViewClick(TpsHTMLEdit* aEditor, Integer aX, Integer aY) {
  ViewMouse(aEditor, htmlview::psmMouseDown, aX, aY);
  ViewMouse(aEditor, htmlview::psmMouseUp, aX, aY);
}

}  // namespace htmledittest
