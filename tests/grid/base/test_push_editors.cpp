// The check box and button cell editors on a shown grid: the keys that
// leave them through real key events, and the button's caption from the
// owner stored in the cell.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

#include "grid/GridComponent.h"
#include "grid/GridPushEditors.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"

using namespace grid;

namespace {

struct TPushGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  TEditorType type = edCheckBox;
  std::vector<std::string> events;
  TPushGrid() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 600, 400);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    auto options = grid->Options();
    options.Include(vcl::goEditing);
    grid->SetOptions(options);
    for (Integer r = 1; r < 6; ++r) grid->SetCells(2, r, "Go " + std::to_string(r));
    grid->OnGetEditorType = [this](vcl::TObject*, Integer, Integer, TEditorType& editor) { editor = type; };
    grid->OnEllipsClick = [this](vcl::TObject*, Integer col, Integer row, AnsiString& s) {
      events.push_back("ellips " + std::to_string(col) + "," + std::to_string(row) + " " + s);
      s = "Pressed";
    };
    form->Show();
    grid->SetFocus();
  }
  ~TPushGrid() { vcl::Free(form); }
  vcl::TWinControl* Open(TEditorType editor, Integer row) {
    type = editor;
    grid->SetCol(2);
    grid->SetRow(row);
    grid->Perform(vcl::WM_KEYDOWN, vcl::VK_F2, 0);
    events.clear();
    return grid->ActiveEditorControl();
  }
  void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
    QApplication::sendEvent(target, &release);
    vcl::Application->ProcessMessages();
  }
};

}  // namespace

TEST(GridPushEditors, CheckBoxLeaveKeys) {
  struct Case {
    int key;
    bool advanceOnEnter;
    // Where the current cell ends up.
    Integer col, row;
  };
  const Case cases[] = {
      {Qt::Key_Down, false, 2, 3},  {Qt::Key_Up, false, 2, 1},     {Qt::Key_Right, false, 2, 2},
      {Qt::Key_Left, false, 2, 2},  {Qt::Key_PageDown, false, 2, 2}, {Qt::Key_Return, true, 3, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.key);
    TPushGrid g;
    g.grid->Navigation()->AdvanceOnEnter = k.advanceOnEnter;
    vcl::TWinControl* box = g.Open(edCheckBox, 2);
    ASSERT_NE(dynamic_cast<TGridCheckBox*>(box), nullptr);
    ASSERT_TRUE(box->Visible());
    g.Key(box->Widget(), k.key);
    EXPECT_FALSE(box->Visible());
    EXPECT_FALSE(g.grid->EditorActive());
    EXPECT_EQ(g.grid->Col(), k.col);
    EXPECT_EQ(g.grid->Row(), k.row);
    // A check box editor writes nothing into the cell.
    EXPECT_EQ(g.grid->Cells(2, 2), "Go 2");
  }
}

TEST(GridPushEditors, ButtonCaptionAndLeaveKeys) {
  TPushGrid g;
  auto* button = dynamic_cast<TGridButton*>(g.Open(edButton, 2));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Text(), "Go 2");
  // Space is the click: the owner's caption goes into the cell.
  g.Key(button->Widget(), Qt::Key_Space);
  EXPECT_EQ(g.events, (std::vector<std::string>{"ellips 2,2 Go 2"}));
  EXPECT_EQ(button->Text(), "Pressed");
  EXPECT_EQ(g.grid->Cells(2, 2), "Pressed");
  // An arrow moves the current cell and the button goes.
  g.Key(button->Widget(), Qt::Key_Down);
  EXPECT_EQ(g.grid->Row(), 3);
  EXPECT_FALSE(button->Visible());
  EXPECT_FALSE(g.grid->EditorActive());
  // Escape puts back the text the edit began with.
  g.Open(edButton, 4);
  ASSERT_TRUE(button->Visible());
  g.Key(button->Widget(), Qt::Key_Space);
  EXPECT_EQ(g.grid->Cells(2, 4), "Pressed");
  g.Key(button->Widget(), Qt::Key_Escape);
  EXPECT_FALSE(button->Visible());
  EXPECT_EQ(g.grid->Row(), 4);
  EXPECT_EQ(g.grid->Cells(2, 4), "Go 4");
}

TEST(GridPushEditors, AnOwnerOtherThanAGridIsRefused) {
  vcl::TForm* form = new vcl::TForm(vcl::Application, 0);
  EXPECT_THROW(TGridCheckBox{form}, EInvalidCast);
  EXPECT_THROW(TGridButton{form}, EInvalidCast);
  vcl::Free(form);
}

TEST(GridPushEditors, OneClickOrOneSpaceTurnsTheCheckBoxEditorOnce) {
  TPushGrid g;
  auto* box = dynamic_cast<TGridCheckBox*>(g.Open(edCheckBox, 3));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->Visible());
  const bool start = box->Checked();
  int clicks = 0;
  box->OnClick = [&](vcl::TObject*) { ++clicks; };
  // The press turns it at once; the release leaves it.
  QWidget* w = box->Widget();
  const QPointF at(6, box->Height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(box->Checked(), !start);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(box->Checked(), !start);
  EXPECT_EQ(clicks, 1);
  // Space: once on the way down, nothing more on the way up.
  g.Key(w, Qt::Key_Space);
  EXPECT_EQ(box->Checked(), start);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(box->Visible());
  EXPECT_TRUE(g.grid->EditorActive());
  // With AllowGrayed the turn passes through grayed.
  box->SetAllowGrayed(true);
  box->SetState(vcl::cbChecked);
  box->Toggle();
  EXPECT_EQ(box->State(), vcl::cbGrayed);
  box->Toggle();
  EXPECT_EQ(box->State(), vcl::cbUnchecked);
}
