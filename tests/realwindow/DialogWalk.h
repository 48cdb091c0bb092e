#pragma once
// Walks through a dialog by the keys alone, as a keyboard user goes
// through it: where the focus stands, what the screen shows of a control,
// the ribbon's key tips typed after Alt, and the round of Tab and
// Shift+Tab over every control, each grabbed with the focus and after Tab
// left it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "RealWindowRig.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ide/MainForm.h"
#include "ribbon/RorIvezEviPager.h"
#include "spell/lx3Spell.h"
#include "spell/lx3SpellDialog.h"
#include "vcl/Caret.h"
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

namespace idetest {

// "Modified" while the page has changes not saved, as the status bar says.
inline std::string PageModified(ide::Tfrm_Main* form) { return form->StatusBar->Panels()->Items(4)->Text(); }

// Where the focus stands in a dialog: the control's name, or for a part
// of a composite control (a field of the address box) the part's place
// in its owner.
inline std::string WhereTheFocusIs(vcl::TCustomForm* d) {
  vcl::TWinControl* c = d->ActiveControl();
  if (!c) return "nothing";
  // A composite control's part that holds the keyboard (a field of the
  // address box) is where the focus is.
  QWidget* focus = QApplication::focusWidget();
  for (bool deeper = true; deeper && focus && c->HandleAllocated();) {
    deeper = false;
    for (rtl::Integer i = 0; i < c->ControlCount(); ++i)
      if (auto* part = dynamic_cast<vcl::TWinControl*>(c->Controls(i));
          part && part->HandleAllocated() && (part->Widget() == focus || part->Widget()->isAncestorOf(focus))) {
        c = part;
        deeper = true;
        break;
      }
  }
  if (!c->Name().empty()) return c->Name();
  vcl::TWinControl* p = c->Parent();
  return std::string(p ? p->Name() : "?") + "[" + std::to_string(c->Left()) + "]";
}

inline bool FocusOnAUsableControl(vcl::TCustomForm* d) {
  vcl::TWinControl* c = d->ActiveControl();
  return c && c->Showing() && c->Enabled() && d->ContainsControl(c);
}

// What the screen shows of a control now.
inline QImage OnScreenNow(testkit::RealInput& input, vcl::TWinControl* c) {
  input.Settle();
  const QPoint at = input.OnScreen(c->Widget(), QPoint(0, 0));
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, at.x(), at.y(), c->Width(), c->Height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// Alt alone, then the key tips' letters, one by one as a user types them.
inline void TypeAltThenKeyTips(RealWindow& w, const std::string& letters) {
  testkit::RealInput& input = w.Input();
  // The keys go to the window the desktop has made active: just after a
  // dialog closes, under load, the editor may hold the program's focus
  // before the desktop has given the main window back its keys.
  EXPECT_TRUE(input.WaitFor([&] { return w.Form()->Active(); })) << "the main window never became active";
  input.KeyDown(Qt::Key_Alt);
  input.KeyUp(Qt::Key_Alt);
  EXPECT_TRUE(input.WaitFor([&] { return w.Form()->mainpager->KeyTipMode(); })) << "Alt shows no key tips";
  for (char k : letters) {
    input.Settle();
    input.Type(std::string(1, k));
  }
}

// Tab walks every control of the dialog, each shown and usable, and each
// showing that it holds the keyboard (it looks different once Tab has
// left it), and comes back to where it started; Shift+Tab walks the same
// round back. A grab of each step is taken.
inline void WalkByKeys(RealWindow& w, vcl::TCustomForm* d, const std::string& dialog) {
  testkit::RealInput& input = w.Input();
  w.Shot(dialog + "-open");
  const std::string start = WhereTheFocusIs(d);
  std::vector<std::string> forth{start};
  vcl::TWinControl* had = d->ActiveControl();
  std::string hadName = start;
  QImage withFocus = OnScreenNow(input, had);
  w.Shot(dialog + "-on-" + hadName);
  for (int i = 0; i < 30; ++i) {
    input.Key(Qt::Key_Tab);
    ASSERT_TRUE(FocusOnAUsableControl(d)) << "Tab " << i + 1 << " put the focus on " << WhereTheFocusIs(d);
    EXPECT_TRUE(OnScreenNow(input, had) != withFocus)
        << hadName << " looks the same with the focus and after Tab left it";
    w.Shot(dialog + "-left-" + hadName);
    had = d->ActiveControl();
    hadName = WhereTheFocusIs(d);
    withFocus = OnScreenNow(input, had);
    w.Shot(dialog + "-on-" + hadName);
    if (hadName == start) break;
    forth.push_back(hadName);
  }
  w.Shot(dialog + "-walked");
  EXPECT_EQ(WhereTheFocusIs(d), start) << "Tab never came back to where it started";
  EXPECT_GT(forth.size(), 1u) << "Tab does not move";
  std::vector<std::string> back{start};
  for (size_t i = 1; i < forth.size(); ++i) {
    input.Key(Qt::Key_Tab, Qt::ShiftModifier);
    back.push_back(WhereTheFocusIs(d));
  }
  std::reverse(back.begin() + 1, back.end());
  EXPECT_EQ(back, forth) << "Shift+Tab does not walk the same round back";
}

// Every letter the dialog's captions mark (a "&" before it), typed with
// Alt, reaches what it marks: a label the control it names, a group box
// the first control inside it, a check box itself, its check turned and
// turned back by the same keys again, a tab its page (shown from another
// page), a button its click. A button's command may close the dialog or
// open another, so while its letter is tried its click only counts and
// its modal result is put aside. The names of the controls whose letters
// were tried.
inline std::vector<std::string> WalkMarkedLetters(RealWindow& w, vcl::TCustomForm* d, const std::string& dialog) {
  testkit::RealInput& input = w.Input();
  // The marked letter of a caption, 0 when none ("&&" is a plain "&").
  const auto letterOf = [](const std::string& caption) -> char {
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
      if (caption[i] != '&') continue;
      if (caption[i + 1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
      ++i;
    }
    return 0;
  };
  std::vector<vcl::TControl*> marked;
  std::function<void(vcl::TWinControl*)> collect = [&](vcl::TWinControl* parent) {
    for (rtl::Integer i = 0; i < parent->ControlCount(); ++i) {
      vcl::TControl* c = parent->Controls(i);
      // A page behind another shows nothing, yet its tab takes its letter.
      auto* sheet = dynamic_cast<vcl::TTabSheet*>(c);
      if (sheet && sheet->PageControl() && sheet->PageControl()->Showing() && sheet->TabVisible() && !c->Showing()) {
        if (letterOf(c->Caption()) != 0) marked.push_back(c);
        continue;
      }
      if (!c->Showing() || !c->Enabled()) continue;
      if (letterOf(c->Caption()) != 0) marked.push_back(c);
      if (auto* inner = dynamic_cast<vcl::TWinControl*>(c)) collect(inner);
    }
  };
  collect(d);
  // The tabs last: a tab's letter changes the page, and so what the other
  // letters reach.
  std::stable_partition(marked.begin(), marked.end(),
                        [](vcl::TControl* c) { return dynamic_cast<vcl::TTabSheet*>(c) == nullptr; });
  std::vector<std::string> tried;
  // A letter tried where the keys already stand would show nothing.
  const auto awayFrom = [&](vcl::TWinControl* target) {
    if (d->ActiveControl() == target) input.Key(Qt::Key_Tab);
  };
  for (vcl::TControl* c : marked) {
    const char letter = letterOf(c->Caption());
    if (letter < 'a' || letter > 'z') continue;
    const int key = Qt::Key_A + (letter - 'a');
    const std::string what = c->Name() + " (\"" + c->Caption() + "\")";
    if (auto* label = dynamic_cast<vcl::TCustomLabel*>(c)) {
      if (!label->ShowAccelChar()) continue;
      tried.push_back(c->Name());
      if (!label->FocusControl()) {
        ADD_FAILURE() << what << " marks a letter that leads nowhere";
        continue;
      }
      awayFrom(label->FocusControl());
      input.Key(key, Qt::AltModifier);
      EXPECT_EQ(d->ActiveControl(), label->FocusControl())
          << "Alt+" << letter << " of " << what << " put the keys on " << WhereTheFocusIs(d);
    } else if (auto* group = dynamic_cast<vcl::TCustomGroupBox*>(c)) {
      tried.push_back(c->Name());
      vcl::TWinControl* first = group->FindNextControl(nullptr, true, true, false);
      if (!first) {
        ADD_FAILURE() << what << " holds nothing the keys can reach";
        continue;
      }
      awayFrom(first);
      input.Key(key, Qt::AltModifier);
      EXPECT_EQ(d->ActiveControl(), first)
          << "Alt+" << letter << " of " << what << " put the keys on " << WhereTheFocusIs(d);
    } else if (auto* box = dynamic_cast<vcl::TCheckBox*>(c)) {
      tried.push_back(c->Name());
      awayFrom(box);
      const bool was = box->Checked();
      input.Key(key, Qt::AltModifier);
      EXPECT_EQ(d->ActiveControl(), box) << "Alt+" << letter << " of " << what << " put the keys on "
                                         << WhereTheFocusIs(d);
      EXPECT_NE(box->Checked(), was) << "Alt+" << letter << " did not turn " << what;
      input.Key(key, Qt::AltModifier);
      EXPECT_EQ(box->Checked(), was) << "Alt+" << letter << " again did not turn " << what << " back";
    } else if (auto* sheet = dynamic_cast<vcl::TTabSheet*>(c)) {
      vcl::TPageControl* pages = sheet->PageControl();
      if (!pages) continue;
      tried.push_back(c->Name());
      if (pages->ActivePage() == sheet) pages->SelectNextPage(true);
      // Tabs that share a letter take turns, from the one after the page
      // shown: as many presses as tabs have the letter reach each.
      int sharing = 0;
      for (rtl::Integer i = 0; i < pages->PageCount(); ++i)
        if (pages->Pages(i)->TabVisible() && letterOf(pages->Pages(i)->Caption()) == letter) ++sharing;
      for (int press = 0; press < sharing && pages->ActivePage() != sheet; ++press) {
        input.Key(key, Qt::AltModifier);
        input.Settle();
      }
      EXPECT_EQ(pages->ActivePage(), sheet) << "Alt+" << letter << " of " << what << " left the page "
                                            << (pages->ActivePage() ? pages->ActivePage()->Name() : std::string("none"))
                                            << " shown";
    } else if (auto* button = dynamic_cast<vcl::TButton*>(c)) {
      tried.push_back(c->Name());
      int clicks = 0;
      const vcl::TNotifyEvent onClick = button->OnClick;
      const vcl::TModalResult result = button->ModalResult();
      button->OnClick = [&](vcl::TObject*) { ++clicks; };
      button->SetModalResult(vcl::mrNone);
      input.Key(key, Qt::AltModifier);
      input.Settle();
      button->OnClick = onClick;
      button->SetModalResult(result);
      EXPECT_EQ(clicks, 1) << "Alt+" << letter << " of " << what << " did not press it once";
      EXPECT_EQ(d->ModalResult(), vcl::mrNone) << "Alt+" << letter << " of " << what << " closed the dialog";
    } else {
      continue;
    }
    w.Shot(dialog + "-alt-" + std::string(1, letter));
  }
  return tried;
}

// The walk, then Escape, which closes the dialog with `closed` (Cancel
// unless the dialog's Escape gives another result).
inline void WalkThenEscape(RealWindow& w, vcl::TCustomForm* d, const std::string& dialog,
                           vcl::TModalResult closed = vcl::mrCancel) {
  WalkByKeys(w, d, dialog);
  w.Input().Key(Qt::Key_Escape);
  w.Shot(dialog + "-escape");
  EXPECT_EQ(d->ModalResult(), closed) << "Escape did not close it as it should";
}

// What a keyboard user does to accept: type the text (when there is one)
// where the focus stands, then Enter, which presses Ok.
inline void TypeThenEnter(RealWindow& w, vcl::TCustomForm* d, const std::string& dialog,
                          const std::string& typed = {}) {
  w.Shot(dialog + "-open");
  if (!typed.empty()) {
    w.Input().Type(typed);
    w.Shot(dialog + "-typed");
  }
  w.Input().Key(Qt::Key_Return);
  EXPECT_EQ(d->ModalResult(), vcl::mrOk) << "Enter did not press OK";
}



// What the screen shows of a widget now.
inline QImage WidgetOnScreenNow(testkit::RealInput& input, const QWidget* widget) {
  input.Settle();
  const QPoint at = input.OnScreen(widget, QPoint(0, 0));
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// A widget of one of Qt's own dialogs, as a failure names it.
inline std::string QtWidgetName(const QWidget* widget) {
  if (!widget) return "nothing";
  std::string name = widget->metaObject()->className();
  if (!widget->objectName().isEmpty()) name += " " + widget->objectName().toStdString();
  if (const auto* b = qobject_cast<const QAbstractButton*>(widget); b && !b->text().isEmpty())
    name += " \"" + b->text().remove('&').toStdString() + "\"";
  return name;
}

// The walk of WalkByKeys through one of the dialogs the class library
// takes from Qt (files, colours, fonts, printing): Tab goes round every
// control, each shown, usable, inside the dialog and showing that it holds
// the keyboard, and comes back; Shift+Tab walks the same round back.
// `unseen`: Qt's own controls (as QtWidgetName names them) known to show
// nothing of the focus, whose look is not compared.
inline void WalkQtDialogByKeys(RealWindow& w, QDialog* d, const std::string& dialog,
                               const std::vector<std::string>& unseen = {}) {
  testkit::RealInput& input = w.Input();
  w.Shot(dialog + "-open");
  QWidget* start = QApplication::focusWidget();
  ASSERT_NE(start, nullptr) << "nothing holds the keyboard";
  ASSERT_TRUE(d->isAncestorOf(start)) << QtWidgetName(start) << " is outside the dialog";
  std::vector<QWidget*> forth{start};
  QWidget* had = start;
  QImage withFocus = WidgetOnScreenNow(input, had);
  for (int i = 0; i < 60; ++i) {
    input.Key(Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    ASSERT_TRUE(now && d->isAncestorOf(now) && now->isVisible() && now->isEnabled())
        << "Tab " << i + 1 << " put the focus on " << QtWidgetName(now);
    if (now == had) break;  // a dialog of one control
    if (std::find(unseen.begin(), unseen.end(), QtWidgetName(had)) == unseen.end()) {
      EXPECT_TRUE(WidgetOnScreenNow(input, had) != withFocus)
          << QtWidgetName(had) << " looks the same with the focus and after Tab left it";
    }
    w.Shot(dialog + "-left-" + std::to_string(i) + "-on-" + QtWidgetName(now));
    had = now;
    withFocus = WidgetOnScreenNow(input, had);
    if (had == start) break;
    forth.push_back(had);
  }
  w.Shot(dialog + "-walked");
  EXPECT_EQ(QApplication::focusWidget(), start) << "Tab never came back to " << QtWidgetName(start);
  std::vector<QWidget*> back{start};
  for (size_t i = 1; i < forth.size(); ++i) {
    input.Key(Qt::Key_Tab, Qt::ShiftModifier);
    back.push_back(QApplication::focusWidget());
  }
  std::reverse(back.begin() + 1, back.end());
  std::string round;
  for (QWidget* c : forth) round += QtWidgetName(c) + "; ";
  EXPECT_EQ(back, forth) << "Shift+Tab does not walk the same round back: " << round;
}

// After a dialog has closed, the page has the keyboard back and its caret
// stands where it stood before the dialog (the window manager hands the
// main window back a moment after the dialog goes).
inline void ExpectThePageHasTheKeyboardBack(RealWindow& w, const vcl::TCaretState& before) {
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  EXPECT_TRUE(w.Input().WaitFor([&] { return editor->Focused() && vcl::GetCaretState().Owner == before.Owner; }))
      << "the page did not get the keyboard back";
  const vcl::TCaretState back = vcl::GetCaretState();
  EXPECT_EQ(back.Owner, before.Owner);
  EXPECT_EQ(back.Bounds.Left, before.Bounds.Left) << "the caret moved";
  EXPECT_EQ(back.Bounds.Top, before.Bounds.Top) << "the caret moved";
}

// Chooses an entry of the next menu that comes up by the keys alone: Down
// until the entry is the active one, then Enter; an entry of a submenu is
// reached by its path, Right opening each submenu on the way. Each menu is
// grabbed as it shows and with its entry chosen.
class MenuEntryByKeys {
 public:
  MenuEntryByKeys(RealWindow& w, std::string caption, std::string shot)
      : MenuEntryByKeys(w, std::vector<std::string>{std::move(caption)}, std::move(shot)) {}
  MenuEntryByKeys(RealWindow& w, std::vector<std::string> path, std::string shot)
      : w_(w), path_(std::move(path)), shot_(std::move(shot)) {
    poll_.setInterval(20);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Look(); });
    poll_.start();
  }
  MenuEntryByKeys(const MenuEntryByKeys&) = delete;
  MenuEntryByKeys& operator=(const MenuEntryByKeys&) = delete;
  // The entries of the menu that came, "&" taken out; empty while none has.
  const std::vector<std::string>& Entries() const { return entries_; }
  // Where the menu came, on the screen.
  QRect Place() const { return place_; }
  bool Chosen() const { return chosen_; }

 private:
  static std::string Plain(const QAction* a) { return a->text().remove('&').toStdString(); }
  void Look() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !entries_.empty()) return;
    poll_.stop();
    w_.Input().WaitShown(menu);
    for (QAction* a : menu->actions()) entries_.push_back(Plain(a));
    place_ = menu->geometry();
    w_.Shot(shot_ + "-menu");
    for (size_t step = 0; step < path_.size(); ++step) {
      const std::string& caption = path_[step];
      const size_t count = static_cast<size_t>(menu->actions().size());
      for (size_t i = 0; i <= count; ++i) {
        if (menu->activeAction() && Plain(menu->activeAction()) == caption) break;
        w_.Input().Key(Qt::Key_Down);
      }
      if (!menu->activeAction() || Plain(menu->activeAction()) != caption) break;
      w_.Shot(shot_ + "-entry-" + std::to_string(step));
      if (step + 1 == path_.size()) {
        chosen_ = true;
        break;
      }
      QMenu* sub = menu->activeAction()->menu();
      if (!sub) break;
      w_.Input().Key(Qt::Key_Right);
      if (!w_.Input().WaitFor([&] { return QApplication::activePopupWidget() == sub; })) break;
      w_.Input().WaitShown(sub);
      menu = sub;
    }
    w_.Input().Key(chosen_ ? Qt::Key_Return : Qt::Key_Escape);
    // Escape closes one menu at a time.
    for (int i = 0; i < 3 && !chosen_ && QApplication::activePopupWidget(); ++i) w_.Input().Key(Qt::Key_Escape);
  }

  RealWindow& w_;
  std::vector<std::string> path_;
  std::string shot_;
  QTimer poll_;
  std::vector<std::string> entries_;
  QRect place_;
  bool chosen_ = false;
};

// Runs `start`, which begins a spelling check; once the check's dialog
// stands on a word and is active, `act` has it, and the check is waited
// out. The dialog waits for the user outside any modal loop, so it is
// looked for by a poll. False when no dialog came.
inline bool InTheSpellingDialog(RealWindow& w, const std::function<void()>& start,
                                const std::function<void(spell::TSpellDialog*)>& act) {
  testkit::RealInput& input = w.Input();
  spell::TLexaSpell3* spell = w.Form()->Spell();
  bool acted = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* d = dynamic_cast<spell::TSpellDialog*>(spell->SpellDialogForm());
    if (acted || !d || !d->Visible() || d->NotFoundEdit->Text().empty()) return;
    acted = true;
    poll.stop();
    EXPECT_TRUE(input.WaitActive(d->Widget()->window()));
    act(d);
  });
  poll.start();
  start();
  EXPECT_TRUE(input.WaitFor([&] { return acted && !spell->Checking(); }));
  return acted;
}

}  // namespace idetest
