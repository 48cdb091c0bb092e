#include "RealWindowRig.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProjectRig.h"
#include "controls/LumGlowButton.h"
#include "controls/ToolPanels.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ide/CategoryButtons.h"
#include "ribbon/RorIvezEviPager.h"
#include "spell/lx3Spell.h"
#include "vcl/Caret.h"
#include "vcl/Printers.h"
#include "vcl/StdCtrls.h"

namespace fs = std::filesystem;

namespace idetest {

void ProgramPump() {
  Pump();
  vcl::Application->Idle();
}

double ShownAsDrawn(const QImage& screen, const QImage& drawn, QRect onScreen, QPoint inDrawn) {
  long same = 0, all = 0;
  for (int y = 0; y < onScreen.height(); ++y)
    for (int x = 0; x < onScreen.width(); ++x) {
      const QPoint s = onScreen.topLeft() + QPoint(x, y), d = inDrawn + QPoint(x, y);
      if (!screen.rect().contains(s) || !drawn.rect().contains(d)) continue;
      const QRgb a = screen.pixel(s), b = drawn.pixel(d);
      ++all;
      same += std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
              std::abs(qBlue(a) - qBlue(b)) <= 8;
    }
  return all ? static_cast<double>(same) / all : 0;
}

QImage RealWindow::EditorOnScreen() {
  QWidget* editor = Form()->HTMLEdit->Widget();
  const QPoint at = input_.OnScreen(editor, QPoint(0, 0));
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, at.x(), at.y(), editor->width(), editor->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

namespace {

// Two pictures of the editor are the same, pixel for pixel; on a
// difference both are kept with the grabs, named after the step.
void ExpectSamePicture(RealWindow& w, const QImage& shown, const QImage& other, const std::string& step,
                       const char* otherName) {
  ASSERT_EQ(shown.size(), other.size());
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != other.pixel(x, y) && differing++ == 0) {
        firstX = x;
        firstY = y;
      }
  EXPECT_EQ(differing, 0) << "pixels differ from the " << otherName << " picture, the first at " << firstX << ","
                          << firstY;
  if (differing > 0) {
    w.Keep(shown, step + "-shown");
    w.Keep(other, step + "-" + otherName);
  }
}

}  // namespace

void ExpectShownAsRepainted(RealWindow& w, const std::string& step) {
  SCOPED_TRACE(step);
  w.Shot(step);
  const bool hidden = vcl::HideCaret(0);
  w.Input().Settle();
  const QImage shown = w.EditorOnScreen();
  w.Form()->HTMLEdit->Invalidate();
  w.Input().Settle();
  const QImage repainted = w.EditorOnScreen();
  if (hidden) vcl::ShowCaret(0);
  ExpectSamePicture(w, shown, repainted, step, "repainted");
}

QImage EditorWithoutCaret(RealWindow& w) {
  // Settled first: a page just opened makes its caret when the focus
  // reaches it, and a caret made after the hiding would show in the grab.
  w.Input().Settle();
  const bool hidden = vcl::HideCaret(0);
  w.Input().Settle();
  QImage shown = w.EditorOnScreen();
  if (hidden) vcl::ShowCaret(0);
  return shown;
}

QImage ExpectShownAsLaidOutAfresh(RealWindow& w, const std::string& step) {
  SCOPED_TRACE(step);
  w.Shot(step);
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  const QImage shown = EditorWithoutCaret(w);
  // The selection lives in the view tree the layout replaces: it is found
  // again by its text at the place it had.
  rtl::AnsiString selected;
  htmldoc::TpsRect place{-1, -1, -1, -1};
  if (editor->HasTextSelection()) {
    editor->GetSelectedText(selected);
    editor->GetSelectionRect(place);
  }
  editor->Relayout(true, false);
  if (!selected.empty()) {
    bool found = editor->FindText(selected, false, true, true);
    for (htmldoc::TpsRect r{}; found; found = editor->FindText(selected, true, true, true)) {
      editor->GetSelectionRect(r);
      if (r.Left == place.Left && r.Top == place.Top && r.Right == place.Right && r.Bottom == place.Bottom) break;
    }
    EXPECT_TRUE(found) << "the selection \"" << selected << "\" is not where it was after a fresh layout";
  }
  const QImage fresh = EditorWithoutCaret(w);
  ExpectSamePicture(w, shown, fresh, step, "laid-out-afresh");
  return shown;
}

std::string FlatBody(const std::string& html) {
  const size_t open = html.find("<body"), close = html.find("</body>");
  const size_t start = open == std::string::npos ? 0 : html.find('>', open) + 1;
  const std::string body = html.substr(start, close == std::string::npos ? std::string::npos : close - start);
  std::string flat;
  for (char c : body) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (blank && (flat.empty() || flat.back() == ' ')) continue;
    flat += blank ? ' ' : c;
  }
  if (!flat.empty() && flat.back() == ' ') flat.pop_back();
  return flat;
}

RealWindow::RealWindow()
    : input_(ProgramPump), screens_(std::string(TOLVANE_BUILD_DIR) + "/screens", {}, ProgramPump) {
  if (!input_.Ready()) return;
  ShowMaximized();
}

void RealWindow::Restart() {
  window_.Free();
  window_.form = OpenWindow();
  if (input_.Ready()) ShowMaximized();
}

void RealWindow::ShowMaximized() {
  // The screen's whole work area, as a user sizes the window to work in.
  vcl::TCustomForm* form = window_.form;
  QWidget* window = form->Widget()->window();
  window->showMaximized();
  const QRect area = window->screen()->availableGeometry();
  // Maximized by the window manager (the frame's title bar aside).
  input_.WaitFor([&] { return window->width() == area.width() && window->height() > area.height() * 9 / 10; });
  EXPECT_TRUE(input_.WaitActive(window)) << "the window manager did not place and activate the window: "
                                         << input_.WindowState(window);
  // The form lays out its controls for the window's size: a click aimed by
  // the page's layout lands where the page shows.
  EXPECT_TRUE(input_.WaitFor([&] { return form->Width() == window->width() && form->Height() == window->height(); }))
      << "the form is " << form->Width() << "x" << form->Height() << " inside a window of " << window->width() << "x"
      << window->height();
}

RealWindow::~RealWindow() {
  // A message box the test did not expect would hold the window: none
  // should be left.
  window_.Free();
  // The next window starts as a fresh program does, with no printer or
  // print file chosen: every print dialog offers what was chosen last.
  vcl::SetPrinter(nullptr);
}

std::string RealWindow::OpenSample(const std::string& page) {
  const std::string sample = scratch_.Root() + "sample/";
  fs::copy(std::string(TOLVANE_SOURCE_DIR) + "/resources/sample", sample, fs::copy_options::recursive);
  Form()->OpenProject(sample + "sample.PJT");
  Form()->OpenPage(sample + page);
  input_.Settle();
  return sample + page;
}

std::string RealWindow::ScratchDictionaries() {
  const std::string dictionaries = scratch_.Root() + "dictionaries";
  fs::create_directories(dictionaries);
  spell::TLexaSpell3* spell = Form()->Spell();
  spell->ConfigDictionaryDir().Clear();
  spell->ConfigDictionaryDir().Add(dictionaries);
  spell->DictionaryDirChanged();
  return dictionaries;
}

std::string RealWindow::OpenPage(const std::string& name, const std::string& html) {
  const std::string page = scratch_.Write(name, html);
  Form()->Project()->SetFileName(scratch_.Project() + "real.PJT");
  Form()->OpenPage(page);
  input_.Settle();
  return page;
}

std::string RealWindow::WriteProjectFile(const std::string& name, const std::string& content) {
  const std::string path = scratch_.Write(name, content);
  Form()->Project()->AddFile(path);
  return path;
}

QRect RealWindow::TextRectInEditor(const std::string& text, int nth) {
  htmledit::TpsHTMLEdit* editor = Form()->HTMLEdit;
  bool found = editor->FindText(text, false, true, true);
  for (int i = 1; i < nth && found; ++i) found = editor->FindText(text, true, true, true);
  htmldoc::TpsRect r{-1, -1, -1, -1};
  if (found) editor->GetSelectionRect(r);
  // What the look-up marked goes: the user's input sets caret and selection.
  editor->ClearSelection();
  input_.Settle();
  if (!found || r.Left < 0) return QRect();
  const vcl::TRect& insets = editor->NonClientInsets();
  return QRect(QPoint(r.Left + insets.Left, r.Top + insets.Top),
               QPoint(r.Right - 1 + insets.Left, r.Bottom - 1 + insets.Top));
}

QPoint RealWindow::TextInEditor(const std::string& text, int nth) {
  const QRect r = TextRectInEditor(text, nth);
  return r.isNull() ? QPoint(-1, -1) : r.center();
}

void RealWindow::DoubleClickText(const std::string& text, int nth) {
  const QPoint at = TextInEditor(text, nth);
  ASSERT_GE(at.x(), 0) << "\"" << text << "\" is not on the page";
  input_.DoubleClick(Form()->HTMLEdit->Widget(), at);
}

void RealWindow::ClickText(const std::string& text, bool atEnd, int nth) {
  const QRect r = TextRectInEditor(text, nth);
  ASSERT_FALSE(r.isNull()) << "\"" << text << "\" is not on the page";
  // On the text's first pixel, or on the first one past its end: the caret
  // goes to the nearer edge of a character, and a narrow last letter ("l")
  // has its middle a pixel or two from the end.
  input_.Click(Form()->HTMLEdit->Widget(), QPoint(atEnd ? r.right() + 1 : r.left(), r.center().y()));
}

bool RealWindow::WaitPlaced(const std::function<bool(QSize inner, QSize outer)>& placed) {
  QWidget* window = Form()->Widget()->window();
  ide::Tfrm_Main* form = Form();
  const auto done = [&] {
    const QRect inner = window->geometry(), outer = window->frameGeometry();
    return inner != outer && placed(inner.size(), outer.size()) && form->Left() == inner.left() &&
           form->Top() == inner.top() && form->Width() == inner.width() && form->Height() == inner.height();
  };
  for (QRect was; was != window->frameGeometry() || !done();) {
    was = window->frameGeometry();
    if (!input_.WaitFor(done, 5000)) return false;
    input_.Settle();
  }
  // Qt takes a move it asked for as made at once; the screen has the
  // window there only once the window manager has answered, and a click
  // aimed before that lands where the window is not yet.
  return input_.WaitShown(window, 5000) && done();
}

void RealWindow::ShowRibbonPage(int index) {
  ribbon::TRorIvezEviPager* pager = Form()->mainpager;
  if (pager->GetActivePageIndex() == index) return;
  const vcl::TRect r = pager->GetTabRect(index);
  ASSERT_LT(r.Left, r.Right) << "the ribbon page " << index << " has no tab";
  const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  const QPoint screen = input_.OnScreen(pager->Widget(), at);
  QWidget* under = QApplication::widgetAt(screen);
  input_.Click(pager->Widget(), at);
  ASSERT_EQ(pager->GetActivePageIndex(), index)
      << "the tab's click did not show the ribbon page: clicked at " << screen.x() << "," << screen.y()
      << " over " << (under ? under->metaObject()->className() : "nothing") << " "
      << (under ? under->objectName().toStdString() : "") << ", the pager at "
      << input_.OnScreen(pager->Widget(), QPoint(0, 0)).x() << "," << input_.OnScreen(pager->Widget(), QPoint(0, 0)).y()
      << ", the window " << (QApplication::activeWindow() ? "active" : "not active");
}

void RealWindow::ShowRibbonPageOf(vcl::TControl* control) {
  ribbon::TRorIvezEviPager* pager = Form()->mainpager;
  for (vcl::TWinControl* p = control->Parent(); p; p = p->Parent())
    for (int k = 0; k < pager->PageCount(); ++k)
      if (pager->GetPageByIndex(k) == p) {
        ShowRibbonPage(k);
        return;
      }
  ADD_FAILURE() << control->Name() << " is on no ribbon page";
}

void RealWindow::ClickCommand(vcl::TBasicAction* action) {
  ribbon::TRorIvezEviPager* pager = Form()->mainpager;
  controls::TLumGlowButton* button = nullptr;
  for (rtl::Integer i = 0; i < Form()->ComponentCount() && !button; ++i) {
    auto* b = dynamic_cast<controls::TLumGlowButton*>(Form()->Components(i));
    if (!b || b->Action() != action) continue;
    for (vcl::TWinControl* p = b->Parent(); p && !button; p = p->Parent())
      for (int k = 0; k < pager->PageCount(); ++k)
        if (pager->GetPageByIndex(k) == p && pager->GetPageByIndex(k)->TabVisible()) button = b;
  }
  ASSERT_NE(button, nullptr) << action->Name() << " has no button on a ribbon page";
  ShowRibbonPageOf(button);
  ASSERT_TRUE(button->Showing()) << action->Name();
  ASSERT_TRUE(button->Enabled()) << action->Name() << " is disabled";
  // The upper part: a large button's lower part may drop its menu.
  input_.Click(button->Widget(), QPoint(button->Width() / 2, std::min(button->Height() / 2, 12)));
}

void RealWindow::OpenToolPanel(controls::TLumToolPanel* panel) {
  controls::TLumToolPanelTab* strip = Form()->ct;
  const rtl::Integer index = strip->PanelIndex(panel);
  bool clicked = false;
  for (const auto& span : strip->TabSpans())
    if (span.Item == index) {
      // A strip at the side runs its tabs from top to bottom.
      input_.Click(strip->Widget(), QPoint(strip->Width() / 2, span.Start + span.Length / 2 + 2));
      clicked = true;
    }
  ASSERT_TRUE(clicked) << panel->Name() << " has no tab";
  // Slid out: shown, and no longer moving.
  QRect last;
  int still = 0;
  const bool out = input_.WaitFor(
      [&] {
        if (!panel->Showing()) return false;
        const QRect now(input_.OnScreen(panel->Widget(), QPoint(0, 0)), panel->Widget()->size());
        still = now == last ? still + 1 : 0;
        last = now;
        return still >= 10;
      });
  if (out) return;
  // What the strip made of the click, for the next look at a panel that
  // stayed in: the tab under the point clicked, the panel it holds open,
  // its scroll and each panel's state.
  std::string panels;
  for (rtl::Integer i = 0; i < strip->Panels()->Count(); ++i)
    if (controls::TLumToolPanel* p = strip->Panels()->Items(i)->Panel)
      panels += " " + p->Name() + (p->Visible() ? " visible" : " hidden") + (p->Locked() ? " pinned" : "") + " at " +
                std::to_string(p->Left()) + ";";
  const QPoint pointer = strip->Widget()->mapFromGlobal(QCursor::pos());
  FAIL() << panel->Name() << " did not slide out; the pointer at " << pointer.x() << "," << pointer.y()
         << " of the strip (" << strip->Width() << "x" << strip->Height() << ", scrolled " << strip->ScrollOffset()
         << ") is over tab " << strip->TabAtPos(pointer.x(), pointer.y()) << " of " << index << "; open "
         << strip->OpenIndex() << ";" << panels;
}

void RealWindow::PinToolPanel(controls::TLumToolPanel* panel) {
  if (!panel->Showing()) OpenToolPanel(panel);
  if (panel->Locked()) return;
  const vcl::TRect r = panel->LockRect();
  input_.Click(panel->Widget(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  ASSERT_TRUE(input_.WaitFor([&] { return panel->Locked(); })) << panel->Name() << " was not pinned";
  // The page gives the pinned panel room.
  QRect last;
  int still = 0;
  htmledit::TpsHTMLEdit* editor = Form()->HTMLEdit;
  input_.WaitFor([&] {
    const QRect now(input_.OnScreen(editor->Widget(), QPoint(0, 0)), editor->Widget()->size());
    still = now == last ? still + 1 : 0;
    last = now;
    return still >= 10;
  });
}

void RealWindow::ClickPaletteItem(const std::string& caption) {
  ide::TCategoryButtons* palette = Form()->InsertHTMLpanel;
  if (!palette->Showing() || !Form()->insertPanel->Locked()) PinToolPanel(Form()->insertPanel);
  for (rtl::Integer c = 0; c < palette->CategoryCount(); ++c)
    for (size_t i = 0; i < palette->Category(c).Items.size(); ++i)
      if (palette->Category(c).Items[i].Caption == caption) {
        const vcl::TRect r = palette->ItemRect(c, static_cast<rtl::Integer>(i));
        input_.Click(palette->Widget(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        return;
      }
  ADD_FAILURE() << "the palette has no \"" << caption << "\"";
}

bool RealWindow::AnswerModalForm(const std::string& formName, const std::function<void()>& action,
                                 const std::function<void(vcl::TCustomForm*)>& answer) {
  bool answered = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (answered) return;
    for (rtl::Integer i = 0; i < vcl::Screen->FormCount(); ++i) {
      vcl::TCustomForm* form = vcl::Screen->Forms(i);
      if (form->Name() != formName || !form->Visible() || QApplication::activeModalWidget() != form->Widget()->window())
        continue;
      answered = true;
      poll.stop();
      input_.WaitActive(form->Widget());
      answer(form);
      return;
    }
  });
  poll.start();
  action();
  input_.WaitFor([&] { return answered && !QApplication::activeModalWidget(); });
  return answered;
}

void RealWindow::PickFromCombo(vcl::TComboBox* combo, const std::string& item) {
  ShowRibbonPageOf(combo);
  auto* box = qobject_cast<QComboBox*>(combo->Widget());
  ASSERT_NE(box, nullptr);
  const int index = box->findText(QString::fromStdString(item));
  ASSERT_GE(index, 0) << "\"" << item << "\" is not in " << combo->Name();
  // The arrow, then the entry by keys in the list that drops.
  input_.Click(box, QPoint(box->width() - 8, box->height() / 2));
  ASSERT_TRUE(input_.WaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
      << combo->Name() << " dropped no list";
  input_.Key(Qt::Key_Home);
  for (int i = 0; i < index; ++i) input_.Key(Qt::Key_Down);
  input_.Key(Qt::Key_Return);
  EXPECT_TRUE(input_.WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
}

void RealWindow::ClickColorCommand(vcl::TBasicAction* action, const std::string& html) {
  // The colour dialog is modal: it is answered from a timer inside its own
  // loop, by the same real input.
  bool answered = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (!dialog || answered) return;
    answered = true;
    poll.stop();
    input_.WaitActive(dialog);
    QLineEdit* edit = nullptr;
    for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
      if (!qobject_cast<QAbstractSpinBox*>(e->parentWidget())) edit = e;
    QPushButton* ok = nullptr;
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) ok = buttons->button(QDialogButtonBox::Ok);
    if (!edit || !ok) {
      ADD_FAILURE() << "the colour dialog has no HTML field or OK button";
      dialog->reject();
      return;
    }
    input_.Click(edit);
    input_.Key(Qt::Key_A, Qt::ControlModifier);
    input_.Type(html);
    input_.Key(Qt::Key_Tab);
    screens_.Shot("colour-dialog");
    input_.Click(ok);
  });
  poll.start();
  ClickCommand(action);
  input_.WaitFor([&] { return answered && !QApplication::activeModalWidget(); });
  EXPECT_TRUE(answered) << "no colour dialog came up";
}

QRect Differing(const QImage& a, const QImage& b) {
  QRect changed;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  return changed;
}

// The caret as the screen shows it in the visual editor: the editor owns
// it, it is shown, and the editor's picture with it differs from the one
// without it in one bar no larger than the caret. It blinks on its own
// clock, so it is held on for the grab (a step's grab too). A window just
// closed over the editor may still be repainting there: the pictures
// count once the editor without the caret looks the same before and after.
::testing::AssertionResult CaretOnScreen(RealWindow& w, const std::string& step) {
  const vcl::TCaretState state = vcl::GetCaretState();
  if (state.Owner != w.Form()->HTMLEdit->Handle()) return ::testing::AssertionFailure() << "the editor has no caret";
  if (!state.Visible) return ::testing::AssertionFailure() << "the editor's caret is hidden";
  const rtl::Cardinal blink = vcl::GetCaretBlinkTime();
  QImage without = EditorWithoutCaret(w), with;
  QRect changed;
  for (int tries = 0; tries < 5; ++tries) {
    vcl::SetCaretBlinkTime(0);
    w.Input().Settle();
    if (tries == 0) w.Shot(step);
    with = w.EditorOnScreen();
    vcl::SetCaretBlinkTime(blink);
    const QImage again = EditorWithoutCaret(w);
    changed = Differing(with, without);
    const bool steady = again.size() == without.size() && Differing(again, without).isEmpty();
    without = again;
    if (steady) break;
  }
  if (with.size() != without.size()) return ::testing::AssertionFailure() << "the editor changed its size";
  if (changed.isEmpty()) return ::testing::AssertionFailure() << "no caret on the screen";
  const int width = state.Bounds.Right - state.Bounds.Left, height = state.Bounds.Bottom - state.Bounds.Top;
  if (changed.width() > width || changed.height() > height)
    return ::testing::AssertionFailure() << "the caret's pixels span " << changed.width() << "x" << changed.height()
                                         << ", more than its " << width << "x" << height;
  return ::testing::AssertionSuccess();
}

// The key just typed stands where the caret stood before it: it starts at
// the caret's left and lies within its height (a caret shorter than the
// text, or off it, fails).
void ExpectKeyAtCaret(RealWindow& w, const vcl::TRect& caret, const std::string& key) {
  const QRect typed = w.TextRectInEditor(key);
  ASSERT_FALSE(typed.isNull()) << "\"" << key << "\" went nowhere";
  const vcl::TRect& insets = w.Form()->HTMLEdit->NonClientInsets();
  EXPECT_EQ(typed.left() - insets.Left, caret.Left) << "the key went elsewhere than the caret";
  EXPECT_GE(typed.top() - insets.Top, caret.Top) << "the key went elsewhere than the caret";
  EXPECT_LE(typed.bottom() - insets.Top, caret.Bottom) << "the key went elsewhere than the caret";
}

std::vector<std::string> ClearWhatTheTestLeft() {
  std::vector<std::string> left;
  for (rtl::Integer i = vcl::Application->ComponentCount() - 1; i >= 0; --i) {
    if (i >= vcl::Application->ComponentCount()) continue;
    if (auto* form = dynamic_cast<ide::Tfrm_Main*>(vcl::Application->Components(i))) {
      left.push_back("the main window");
      vcl::Free(form);
    }
  }
  for (rtl::Integer i = 0; i < vcl::Screen->FormCount(); ++i) {
    vcl::TCustomForm* form = vcl::Screen->Forms(i);
    if (!form->Visible()) continue;
    left.push_back("the form " + form->Name() + " \"" + form->Caption() + "\"");
    form->Hide();
  }
  std::vector<QPointer<QWidget>> shown;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible()) shown.emplace_back(top);
  for (const QPointer<QWidget>& top : shown) {
    if (!top || !top->isVisible()) continue;
    left.push_back(std::string(top->metaObject()->className()) + " \"" + top->windowTitle().toStdString() + "\"");
    top->hide();
  }
  Pump();
  return left;
}

void DropQtsActiveWindow() {
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QApplication::setActiveWindow(nullptr);
  QT_WARNING_POP
}

// A Qt file dialog answered as a user answers it: the name typed over the
// one it proposes, then Return.
void TypeIntoFileDialog(RealWindow& w, QWidget* up, const std::string& name) {
  auto* dialog = qobject_cast<QFileDialog*>(up);
  ASSERT_NE(dialog, nullptr) << "no file dialog came up";
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  if (!edit) {
    ADD_FAILURE() << "the file dialog has no name field";
    dialog->reject();
    return;
  }
  // A pattern proposed as the name would list other files than the
  // dialog's filter, and end up in a name typed without an extension.
  w.Shot("file-dialog-opened");
  EXPECT_FALSE(edit->text().contains('*') || edit->text().contains('?')) << edit->text().toStdString();
  w.Input().Click(edit);
  w.Input().Key(Qt::Key_A, Qt::ControlModifier);
  w.Input().Type(name);
  w.Shot("file-dialog");
  w.Input().Key(Qt::Key_Return);
}

}  // namespace idetest
