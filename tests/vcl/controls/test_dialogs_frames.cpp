// File dialogs, frames docked into panels and scrolling what they hold, the
// form's key preview and the cursor a control asks for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/MemoTrackBar.h"
#include "vcl/QtHost.h"
#include "vcl/StdCtrls.h"
#include "vcl/WinApi.h"

using namespace vcl;
using namespace vcltest;

namespace {

std::string ExtractName(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName().toStdString(); }

// Answers the file dialog open at the time with a file name.
void AnswerFileDialog(const QString& name, const QString& filter = {}) {
  Later([name, filter] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    if (!filter.isEmpty()) dlg->selectNameFilter(filter);
    dlg->selectFile(name);
    QMetaObject::invokeMethod(dlg, "accept");
  });
}

TEST(FileDialogs, OpenReturnsTheChosenFileAndFilter) {
  QTemporaryDir dir;
  QFile f(dir.filePath("page.htm"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  TOpenDialog open(nullptr);
  open.SetFilter("HTML files (*.htm;*.html)|*.htm;*.html|All files|*.*");
  open.SetInitialDir(dir.path().toStdString());
  open.SetOptions({ofFileMustExist});
  EXPECT_EQ(ConvertFilter(open.Filter()),
            (std::vector<AnsiString>{"HTML files (*.htm;*.html) (*.htm *.html)", "All files (*.*)"}));
  AnswerFileDialog("page.htm");
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName(), dir.filePath("page.htm").toStdString());
  EXPECT_EQ(open.Files()->Count(), 1);
  EXPECT_EQ(open.FilterIndex(), 1);
  Later([] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    dlg->reject();
  });
  EXPECT_FALSE(open.Execute());
}

TEST(FileDialogs, SaveAddsTheDefaultExtension) {
  QTemporaryDir dir;
  TSaveDialog save(nullptr);
  save.SetFilter("Project files|*.prj|All files|*.*");
  save.SetFilterIndex(2);
  save.SetDefaultExt("prj");
  save.SetInitialDir(dir.path().toStdString());
  AnswerFileDialog("project", "All files (*.*)");
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), dir.filePath("project.prj").toStdString());
  EXPECT_EQ(save.FilterIndex(), 2);
}

// The filter chooses what the list shows, not what may be opened: a typed
// name of an existing file is taken whatever the filter, a missing one is
// not, and a typed pattern shows the files it matches instead of being
// taken for a name.
TEST(FileDialogs, OpenTakesTypedNamesOutsideTheFilterAndTypedPatternsList) {
  QTemporaryDir dir;
  for (const char* name : {"page.htm", "site.css", "print.css"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
  }
  struct Row {
    const char* what;
    const char* typed;
    bool several;
    std::vector<std::string> chosen;  // {}: the dialog is not confirmed
    std::vector<std::string> listed;  // what the list shows after Enter, while it stays
    const char* told;                  // in a box of its own, "" for none
  };
  const Row rows[] = {
      {"a file of the filter", "page.htm", false, {"page.htm"}, {}, ""},
      {"an existing file outside the filter", "site.css", false, {"site.css"}, {}, ""},
      {"several, one outside the filter", "\"page.htm\" \"site.css\"", true, {"page.htm", "site.css"}, {}, ""},
      {"a missing file", "none.css", false, {}, {"page.htm"}, "none.css File not found."},
      {"a pattern", "*.css", false, {}, {"print.css", "site.css"}, ""},
      {"two patterns", "*.css;*.htm", false, {}, {"page.htm", "print.css", "site.css"}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TOpenDialog open(nullptr);
    open.SetFilter("HTML Files|*.html;*.htm");
    open.SetInitialDir(dir.path().toStdString());
    open.SetOptions(row.several ? TOpenOptions{ofAllowMultiSelect, ofFileMustExist} : TOpenOptions{ofFileMustExist});
    std::vector<std::string> listed;
    std::string told;
    bool stayed = false;
    Later([&] {
      auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(edit, nullptr);
      edit->setFocus();
      edit->setText(QString::fromUtf8(row.typed));
      // A name that is not there is told in a box of its own.
      Later(
          [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
              told = box->text().simplified().toStdString();
              box->accept();
            }
          },
          100);
      QTest::keyClick(edit, Qt::Key_Return);
      QTest::qWait(50);
      stayed = dlg->isVisible();
      if (!stayed) return;
      auto* tree = dlg->findChild<QTreeView*>("treeView");
      ASSERT_NE(tree, nullptr);
      QAbstractItemModel* model = tree->model();
      for (int i = 0; i < 100 && model->rowCount(tree->rootIndex()) != static_cast<int>(row.listed.size()); ++i)
        QTest::qWait(20);
      for (int r = 0; r < model->rowCount(tree->rootIndex()); ++r)
        listed.push_back(model->index(r, 0, tree->rootIndex()).data().toString().toStdString());
      std::sort(listed.begin(), listed.end());
      dlg->reject();
    });
    const bool confirmed = open.Execute();
    EXPECT_EQ(confirmed, !row.chosen.empty());
    EXPECT_EQ(stayed, row.chosen.empty());
    EXPECT_EQ(told.substr(0, std::string(row.told).size()), row.told) << told;
    if (confirmed) {
      std::vector<std::string> chosen;
      for (Integer i = 0; i < open.Files()->Count(); ++i) chosen.push_back(ExtractName((*open.Files())[i]));
      EXPECT_EQ(chosen, row.chosen);
      EXPECT_EQ(open.FileName(), dir.filePath(QString::fromStdString(row.chosen[0])).toStdString());
    } else {
      EXPECT_EQ(listed, row.listed);
    }
  }
}

// A frame built in its constructor, as the program's frames are.
class SetupFrame : public TFrame {
 public:
  explicit SetupFrame(TComponent* owner) : TFrame(owner) {
    SetAlign(alClient);
    refresh = new TButton(this);
    refresh->SetName("Refresh");
    refresh->SetCaption("Refresh");
    refresh->SetBounds(4, 4, 75, 25);
    refresh->SetParent(this);
    EXPECT_TRUE(refresh->Loading());
  }
  TButton* refresh;
};

TEST(Frames, DockIntoAPanelAndFillIt) {
  TForm* form = MakeForm(300, 200);
  auto* panel = new TPanel(form);
  panel->SetBounds(10, 10, 200, 150);
  panel->SetBevelOuter(bvNone);
  panel->SetParent(form);
  auto* frame = Create<SetupFrame>(form);
  EXPECT_FALSE(frame->refresh->Loading());
  EXPECT_EQ(frame->FindComponent("Refresh"), frame->refresh);
  frame->SetParent(panel);
  EXPECT_EQ(frame->BoundsRect(), Rect(0, 0, 200, 150));
  panel->SetWidth(250);
  EXPECT_EQ(frame->Width(), 250);
  form->Show();
  int clicks = 0;
  frame->refresh->OnClick = [&](TObject*) { ++clicks; };
  QTest::mouseClick(frame->refresh->Widget(), Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  Free(form);  // frees the frame with its button
}

// A frame narrower than its horizontal range lays its aligned controls out
// at the range's width and shows one bar that moves them all; as wide as the
// range or wider, it shows no bar and they fill it.
TEST(Frames, ARangeWiderThanTheFrameScrollsItsAlignedControlsTogether) {
  TForm* form = MakeForm(400, 300);
  auto* frame = Create<SetupFrame>(form);
  frame->SetParent(form);
  auto* top = new TPanel(frame);
  top->SetAlign(alTop);
  top->SetHeight(40);
  top->SetParent(frame);
  auto* rest = new TPanel(frame);
  rest->SetAlign(alClient);
  rest->SetParent(frame);
  form->Show();
  Pump();
  const auto horizontalBar = [&] { return frame->Host()->scrollBars[SB_HORZ].shown; };
  struct Case {
    const char* what;
    Integer range, position;
    bool bar;
    Integer left, width;  // of both aligned controls
  };
  const Case cases[] = {
      {"no range", 0, 0, false, 0, 400},
      {"a range the frame holds", 300, 0, false, 0, 400},
      {"wider than the frame", 700, 0, true, 0, 700},
      {"scrolled", 700, 120, true, -120, 700},
      {"past the end: the last page", 700, 5000, true, -300, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame->HorzScrollBar().SetRange(c.range);
    frame->HorzScrollBar().SetPosition(c.position);
    Pump();
    EXPECT_EQ(horizontalBar(), c.bar);
    for (TControl* control : {static_cast<TControl*>(top), static_cast<TControl*>(rest)}) {
      EXPECT_EQ(control->Left(), c.left);
      EXPECT_EQ(control->Width(), c.width);
    }
    // The bar takes its height from the client: the client-aligned panel
    // ends above it.
    EXPECT_EQ(rest->Top() + rest->Height(), frame->ClientHeight());
  }
  // The user's scrolling moves them as the program's does.
  frame->Perform(WM_HSCROLL, MakeWParam(SB_PAGEUP, 0), 0);
  EXPECT_EQ(top->Left(), 0);
  EXPECT_EQ(rest->Left(), 0);
  // Widened past the range, the frame drops its bar and the controls fill it.
  form->SetClientWidth(800);
  Pump();
  EXPECT_FALSE(horizontalBar());
  EXPECT_EQ(top->Width(), 800);
  EXPECT_EQ(rest->Left(), 0);
  Free(form);
}

TEST(Keyboard, KeyPreviewSeesKeysFirstAndAZeroedKeyStopsThere) {
  TForm* form = MakeForm();
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  form->Show();
  Pump();
  std::vector<AnsiString> order;
  form->SetKeyPreview(true);
  form->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
    order.push_back("form");
    if (key == VK_F2) key = 0;
  };
  edit->OnKeyDown = [&](TObject*, Word&, TShiftState) { order.push_back("edit"); };
  QTest::keyClick(edit->Widget(), Qt::Key_F3);
  QTest::keyClick(edit->Widget(), Qt::Key_F2);
  EXPECT_EQ(order, (std::vector<AnsiString>{"form", "edit", "form"}));
  // A key zeroed in OnKeyDown never reaches the edit's text.
  edit->OnKeyDown = [](TObject*, Word& key, TShiftState) {
    if (key == 'Q') key = 0;
  };
  QTest::keyClicks(edit->Widget(), "aqb");
  EXPECT_EQ(edit->Text(), "ab");
  Free(form);
}

// A recording control filling the corner of a shown form, the I-beam its own
// cursor: the cursor tests move over it.
Recorder* ShownIBeamRecorder(TForm* aForm) {
  auto* rec = new Recorder(aForm);
  rec->SetBounds(0, 0, 100, 100);
  rec->SetParent(aForm);
  aForm->Show();
  Pump();
  rec->SetCursor(crIBeam);
  return rec;
}

TEST(Cursors, WmSetCursorLetsAControlChooseAndOtherwiseItsCursorShows) {
  TForm* form = MakeForm();
  Recorder* rec = ShownIBeamRecorder(form);
  QWidget* w = rec->Widget();
  QTest::mouseMove(w, {10, 10});
  QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
  EXPECT_EQ(w->cursor().shape(), Qt::IBeamCursor);
  rec->onMessage = [](TMessage& m) {
    if (m.Msg == WM_SETCURSOR) {
      SetCursor(crHandPoint);
      m.Result = 1;
    }
  };
  QCoreApplication::sendEvent(w, &move);
  EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);
  Free(form);
}

// Counts the cursor changes Qt tells a widget of.
class CursorChanges : public QObject {
 public:
  explicit CursorChanges(QWidget* aWidget) : FWidget(aWidget) { FWidget->installEventFilter(this); }
  ~CursorChanges() override { FWidget->removeEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    if (aWatched == FWidget && aEvent->type() == QEvent::CursorChange) ++Count;
    return false;
  }

 private:
  QWidget* FWidget;
};

TEST(Cursors, AMoveSetsTheWidgetsCursorOnlyWhenItDiffers) {
  TForm* form = MakeForm();
  Recorder* rec = ShownIBeamRecorder(form);
  QWidget* w = rec->Widget();
  TCursor fromHandler = crDefault;  // what WM_SETCURSOR sets, crDefault: nothing
  rec->onMessage = [&](TMessage& m) {
    if (m.Msg == WM_SETCURSOR && fromHandler != crDefault) {
      SetCursor(fromHandler);
      m.Result = 1;
    }
  };
  struct Step {
    const char* name;
    TCursor control;  // the control's own cursor before the move
    TCursor handler;
    Qt::CursorShape shown;
    bool widgetHasOne;  // the widget has a cursor of its own
    int changes;        // cursor changes the move made
  };
  const Step steps[] = {
      {"the control's cursor again", crIBeam, crDefault, Qt::IBeamCursor, true, 0},
      {"the handler's", crIBeam, crHandPoint, Qt::PointingHandCursor, true, 1},
      {"the handler's again", crIBeam, crHandPoint, Qt::PointingHandCursor, true, 0},
      {"the control's back once the handler sets none", crIBeam, crDefault, Qt::IBeamCursor, true, 1},
      {"the control's new one (set as the control changed it)", crHSplit, crDefault, Qt::SplitHCursor, true, 0},
      {"none of its own for the default", crDefault, crDefault, Qt::ArrowCursor, false, 1},
      {"still none", crDefault, crDefault, Qt::ArrowCursor, false, 0},
  };
  for (const Step& k : steps) {
    SCOPED_TRACE(k.name);
    rec->SetCursor(k.control);
    fromHandler = k.handler;
    CursorChanges changes(w);
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    EXPECT_EQ(w->cursor().shape(), k.shown);
    EXPECT_EQ(w->testAttribute(Qt::WA_SetCursor), k.widgetHasOne);
    EXPECT_EQ(changes.Count, k.changes);
  }
  Free(form);
}

// The host remembers what it last put on its widget, so a move asks the
// widget nothing while that stands: a cursor changed behind it (straight
// on the widget, as another writer may) or an id given another picture
// is shown right at the next move.
TEST(Cursors, AMoveShowsTheControlsCursorAgainWhateverChangedItBehindTheHost) {
  QTemporaryDir dir;
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::blue);
  const QString path = dir.filePath("pin.png");
  ASSERT_TRUE(img.save(path));
  const HCURSOR picture = LoadCursorFromFile(path.toStdString(), {2, 5});
  ASSERT_NE(picture, 0u);
  const TCursor crPin = 2;
  struct Row {
    const char* name;
    TCursor control;
    std::function<void(QWidget*)> behind;
    Qt::CursorShape shown;
    bool widgetHasOne;
  };
  const Row rows[] = {
      {"another cursor put on the widget", crIBeam, [](QWidget* w) { w->setCursor(Qt::WaitCursor); }, Qt::IBeamCursor,
       true},
      {"the widget's own cursor taken away", crIBeam, [](QWidget* w) { w->unsetCursor(); }, Qt::IBeamCursor, true},
      {"a cursor put on a widget that shows none of its own", crDefault,
       [](QWidget* w) { w->setCursor(Qt::WaitCursor); }, Qt::ArrowCursor, false},
      {"the control's cursor set again on the widget", crHSplit, [](QWidget* w) { w->setCursor(Qt::SplitHCursor); },
       Qt::SplitHCursor, true},
      {"the id given a picture", crPin, [&](QWidget*) { Screen->SetCursors(crPin, picture); }, Qt::BitmapCursor, true},
      {"the id's picture taken back", crPin, [&](QWidget*) { Screen->SetCursors(crPin, 0); }, ToQtCursor(crPin), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TForm* form = MakeForm();
    Recorder* rec = ShownIBeamRecorder(form);
    QWidget* w = rec->Widget();
    rec->SetCursor(row.control);
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    row.behind(w);
    QCoreApplication::sendEvent(w, &move);
    EXPECT_EQ(w->cursor().shape(), row.shown);
    EXPECT_EQ(w->testAttribute(Qt::WA_SetCursor), row.widgetHasOne);
    // And the control's own change of its cursor reaches the widget too.
    rec->SetCursor(crSizeNS);
    EXPECT_EQ(w->cursor().shape(), Qt::SizeVerCursor);
    Free(form);
  }
  Screen->SetCursors(crPin, 0);
}

}  // namespace

namespace {

TEST(Keyboard, AltWithAMarkedLetterPressesButtonsAndFocusesLabelledControls) {
  TForm* form = MakeForm();
  auto* edit = new TEdit(form);
  edit->SetBounds(100, 10, 100, 21);
  edit->SetParent(form);
  auto* other = new TEdit(form);
  other->SetBounds(100, 40, 100, 21);
  other->SetParent(form);
  auto* label = new TLabel(form);
  label->SetCaption("IP &Address");
  label->SetFocusControl(edit);
  label->SetParent(form);
  auto* button = new TButton(form);
  button->SetCaption("&Refresh");
  button->SetBounds(10, 80, 75, 25);
  button->SetParent(form);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  other->SetFocus();
  Pump();
  auto alt = [&](Qt::Key key, const char* text) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::AltModifier, text);
    QCoreApplication::sendEvent(form->ActiveControl()->Widget(), &e);
  };
  alt(Qt::Key_A, "a");
  EXPECT_EQ(form->ActiveControl(), edit);
  alt(Qt::Key_R, "r");
  EXPECT_EQ(clicks, 1);
  alt(Qt::Key_Z, "z");  // nothing marked with it
  EXPECT_EQ(clicks, 1);
  Free(form);
}

// A plain letter goes to the marked caption only from a control with no
// use for characters; a field, a list or a drop-down keeps its letters.
TEST(Keyboard, APlainMarkedLetterPressesButtonsOnlyWhereNoFieldTakesIt) {
  TForm* form = MakeForm();
  auto* edit = new TEdit(form);
  edit->SetBounds(100, 10, 100, 21);
  edit->SetParent(form);
  auto* combo = new TComboBox(form);
  combo->SetBounds(100, 40, 100, 21);
  combo->SetParent(form);
  auto* memo = new TMemo(form);
  memo->SetBounds(100, 70, 100, 40);
  memo->SetParent(form);
  auto* keep = new TCheckBox(form);
  keep->SetCaption("&Keep");
  keep->SetBounds(10, 120, 75, 21);
  keep->SetParent(form);
  auto* yes = new TButton(form);
  yes->SetCaption("&Yes");
  yes->SetBounds(10, 150, 75, 25);
  yes->SetParent(form);
  auto* other = new TButton(form);
  other->SetCaption("Other");
  other->SetBounds(100, 150, 75, 25);
  other->SetParent(form);
  int clicks = 0;
  yes->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  Pump();
  struct Row {
    const char* what;
    TWinControl* focused;
    bool pressed;      // the letter pressed "&Yes"
    const char* text;  // what the focused field then holds ("" for a button)
  };
  const Row rows[] = {
      {"a button", other, true, ""},
      {"the marked button itself", yes, true, ""},
      {"a check box", keep, true, ""},
      {"a field", edit, false, "y"},
      {"a drop-down", combo, false, "y"},
      {"a memo", memo, false, "y"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    clicks = 0;
    edit->SetText("");
    combo->SetText("");
    memo->SetText("");
    row.focused->SetFocus();
    Pump();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y);
    Pump();
    EXPECT_EQ(clicks, row.pressed ? 1 : 0);
    if (!row.pressed) {
      EXPECT_EQ(row.focused->Text(), row.text);
    }
  }
  // Nothing marked with the letter, or a control key: nothing pressed, and
  // the check box's own letter toggles it from a button.
  other->SetFocus();
  Pump();
  clicks = 0;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(clicks, 0);
  const bool wasChecked = keep->Checked();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_K);
  EXPECT_NE(keep->Checked(), wasChecked);
  Free(form);
}

TEST(Names, AControlWithoutCaptionShowsItsNameUnlessItsFormIsLoading) {
  TForm* plain = MakeForm();
  auto* panel = new TPanel(plain);
  panel->SetName("IPPanel");
  EXPECT_EQ(panel->Caption(), "IPPanel");
  panel->SetCaption("");
  panel->SetName("Other");
  EXPECT_EQ(panel->Caption(), "");
  Free(plain);
  struct Loaded : TForm {
    TPanel* panel;
    explicit Loaded(TComponent* owner) : TForm(owner) {
      panel = new TPanel(this);
      panel->SetName("IPPanel");
    }
  };
  auto* loaded = Create<Loaded>(nullptr);
  EXPECT_EQ(loaded->panel->Caption(), "");
  Free(loaded);
}

}  // namespace

namespace {

TEST(Cursors, ProgramCursorsFromImagesUnderTheirOwnIds) {
  QTemporaryDir dir;
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::red);
  QString path = dir.filePath("drag.png");
  ASSERT_TRUE(img.save(path));
  EXPECT_EQ(LoadCursorFromFile(dir.filePath("missing.png").toStdString(), {0, 0}), 0u);
  HCURSOR h = LoadCursorFromFile(path.toStdString(), {3, 4});
  ASSERT_NE(h, 0u);
  const TCursor crDragText = 1;
  Screen->SetCursors(crDragText, h);
  EXPECT_EQ(Screen->Cursors(crDragText), h);
  TForm* form = MakeForm();
  auto* rec = new Recorder(form);
  rec->SetBounds(0, 0, 50, 50);
  rec->SetParent(form);
  form->Show();
  rec->SetCursor(crDragText);
  QWidget* w = rec->Widget();
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
  EXPECT_EQ(w->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(w->cursor().hotSpot(), QPoint(3, 4));
  Screen->SetCursors(crDragText, 0);
  Free(form);
}

}  // namespace

namespace {

TEST(Keyboard, AFormWithNothingFocusedGetsTheKeysItself) {
  TForm* form = MakeForm();
  form->Show();
  Pump();
  std::vector<Word> keys;
  std::vector<WideChar> chars;
  form->OnKeyDown = [&](TObject*, Word& key, TShiftState) { keys.push_back(key); };
  form->OnKeyPress = [&](TObject*, WideChar& key) { chars.push_back(key); };
  QTest::keyClick(form->WindowWidget(), Qt::Key_A);
  EXPECT_EQ(keys, (std::vector<Word>{'A'}));
  EXPECT_EQ(chars, (std::vector<WideChar>{u'a'}));
  Free(form);
}

}  // namespace
