#pragma once
// A key sent through Qt as the keyboard sends it with modifiers held: each
// modifier key goes down before the key and comes up after it. The class
// library keeps the modifiers of the last input event as the keyboard's
// state; a chord sent without the modifier keys' own releases would leave
// Shift or Ctrl held for every later key in the process, the next test's
// included.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <iterator>

namespace testkit {

inline void SendKeyChord(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text = QString()) {
  struct Modifier {
    Qt::KeyboardModifier mod;
    int key;
  };
  static constexpr Modifier kModifiers[] = {
      {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}, {Qt::ShiftModifier, Qt::Key_Shift}};
  Qt::KeyboardModifiers held = Qt::NoModifier;
  for (const Modifier& m : kModifiers) {
    if (!(mods & m.mod)) continue;
    held |= m.mod;
    QKeyEvent down(QEvent::KeyPress, m.key, held);
    QApplication::sendEvent(target, &down);
  }
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(target, &release);
  for (auto m = std::rbegin(kModifiers); m != std::rend(kModifiers); ++m) {
    if (!(held & m->mod)) continue;
    // As the desktop reports it: the modifier still in the state of its
    // own release.
    QKeyEvent up(QEvent::KeyRelease, m->key, held);
    QApplication::sendEvent(target, &up);
    held &= ~m->mod;
  }
}

}  // namespace testkit
