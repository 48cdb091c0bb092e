#pragma once
// What the ribbon's widget tests stand on: a form on a manual clock, shown
// off screen, with the loop that settles Qt's events and the class
// library's messages, grabs of a control and their pixels, key events as
// the window system gives them, and the parts most rigs build on it (a
// pager that finishes loading when told, its pages, a group of large glow
// buttons).
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviPager.h"
#include "rtl/Clock.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"

namespace ribbon_test {

// Qt's events and the class library's messages, a few rounds, so that what
// one posts the other has seen.
inline void Pump() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    vcl::Application->ProcessMessages();
  }
}

// A form of the application's on a manual clock installed before anything
// reads the time; the form is freed, and what it posted settled, before the
// clock goes. The rig sizes, fills and shows the form.
struct FormRig {
  std::shared_ptr<rtl::ManualClock> clock = std::make_shared<rtl::ManualClock>(1000000);
  vcl::TForm* form = nullptr;

  FormRig() {
    rtl::InstallClock(clock);
    form = new vcl::TForm(vcl::Application, 0);
  }
  ~FormRig() {
    vcl::Free(form);
    ribbon_test::Pump();
    rtl::InstallClock(nullptr);
  }
  FormRig(const FormRig&) = delete;
  FormRig& operator=(const FormRig&) = delete;

  static void Pump() { ribbon_test::Pump(); }
  // The clock moved on in one step; the timers due fire.
  void Advance(uint64_t ms) {
    clock->Advance(ms);
    vcl::Application->ProcessMessages();
    Pump();
  }
  void Tick() { Advance(1); }
  // The clock moved on in 10 ms steps, each timer firing as often as it
  // would in that time.
  void RunFor(int ms) {
    for (int t = 0; t < ms; t += 10) {
      clock->Advance(10);
      vcl::Application->ProcessMessages();
    }
    Pump();
  }
  // The control painted afresh and grabbed.
  static QImage Grab(vcl::TWinControl* c) {
    Pump();
    c->Repaint();
    return c->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  static vcl::TColor At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return vcl::RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p)));
  }
};

// One key event, as the window system gives it, to the focused widget, else
// the active window, else fallback. mods is the state the event reports; a
// modifier key's own event reports its modifier flipped (the state after
// the key), so it is flipped here. Letters without Ctrl and digits carry
// their text.
inline void SendKey(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers mods, QWidget* fallback) {
  if (key == Qt::Key_Alt) mods ^= Qt::AltModifier;
  if (key == Qt::Key_Control) mods ^= Qt::ControlModifier;
  if (key == Qt::Key_Shift) mods ^= Qt::ShiftModifier;
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
  if (!target) target = fallback;
  QString text;
  if (key >= Qt::Key_A && key <= Qt::Key_Z && !(mods & Qt::ControlModifier))
    text = QChar(static_cast<char16_t>('a' + (key - Qt::Key_A)));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) text = QChar(static_cast<char16_t>('0' + (key - Qt::Key_0)));
  QKeyEvent e(type, key, mods, text);
  QApplication::sendEvent(target, &e);
  Pump();
}

// A pager whose loading ends when the test says, as the form reader ends it.
class LoadingPager : public ribbon::TRorIvezEviPager {
 public:
  using ribbon::TRorIvezEviPager::TRorIvezEviPager;
  void FinishLoading() { Loaded(); }
};

// Pages of these captions added to the pager, in order.
inline std::vector<ribbon::TLumPage*> AddPages(ribbon::TRorIvezEviPager* pager, vcl::TComponent* owner,
                                               std::initializer_list<const char*> captions) {
  std::vector<ribbon::TLumPage*> pages;
  for (const char* c : captions) {
    auto* p = new ribbon::TLumPage(owner);
    p->SetCaption(c);
    p->SetParent(pager);
    pages.push_back(p);
  }
  return pages;
}

// A group on the page with a large glow button, sized by itself, for each
// caption, 100 pixels apart. The name (when given) goes on before the group
// joins the page, which may collapse it at once.
template <class Bar = ribbon::TRorIvezEvi>
Bar* AddLargeButtonGroup(vcl::TComponent* owner, vcl::TWinControl* page, const char* caption,
                         std::initializer_list<const char*> captions, const char* name = nullptr) {
  auto* b = new Bar(owner);
  if (name) b->SetName(name);
  b->SetCaption(caption);
  int left = 10;
  for (const char* c : captions) {
    auto* g = new controls::TLumGlowButton(owner);
    g->SetCaption(c);
    g->SetLayout(controls::blGlyphTop);
    g->SetAutoSize(true);
    vcl::TSize size{0, 0};
    g->GetSizeForState(controls::bsLarge, size);
    g->SetBounds(left, 5, size.cx, size.cy);
    left += 100;
    g->SetParent(b);
  }
  b->SetParent(page);
  return b;
}

}  // namespace ribbon_test
