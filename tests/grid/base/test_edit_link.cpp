// Cells edited with a control of the program's own through an edit link:
// a text edit placed in the cell and a list on the link's pop-up form,
// driven with real keys and mouse presses on a shown grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "grid/GridComponent.h"
#include "grid/GridEditLink.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ListBox.h"
#include "vcl/Messages.h"
#include "vcl/PopupWindow.h"
#include "vcl/StdCtrls.h"

using namespace grid;

namespace {

using Calls = std::vector<std::string>;

// A one-line text edit in the cell.
class TTextLink : public TEditLink {
 public:
  // The link has no owner, so whoever creates it frees it, as TLinkGrid does. The calls list is
  // only borrowed and must outlive the link, because the overrides below write to it.
  explicit TTextLink(Calls* calls) : TEditLink(nullptr), calls_(calls) {}
  vcl::TEdit* edit = nullptr;
  // Stays clNone until ApplyCellLook has run, so a test can tell a look that was passed on from
  // one that never came.
  vcl::TColor lookColor = vcl::clNone;
  AnsiString lookFont;
  vcl::TWinControl* EditorControl() override { return edit; }
  // The edit is created on the first call and merely given its parent again on later ones, so its
  // pointer stays valid between edits. "build" is recorded either way. The link owns the edit,
  // which therefore goes when the link is freed.
  void BuildEditor(vcl::TWinControl* parent) override {
    calls_->push_back("build");
    if (edit == nullptr) {
      edit = new vcl::TEdit(this);
      edit->OnKeyDown = [this](vcl::TObject* sender, vcl::Word& key, vcl::TShiftState shift) {
        HandleEditorKey(sender, key, shift);
      };
    }
    edit->SetParent(parent);
  }
  // Records the step and then hands it to the base class, so the order can be checked while the
  // real placing still happens. ShowEditorControl and FocusEditor work the same way.
  void PlaceEditor(const vcl::TRect& r) override {
    calls_->push_back("place");
    TEditLink::PlaceEditor(r);
  }
  void ShowEditorControl(bool value) override {
    calls_->push_back(value ? "show" : "hide");
    TEditLink::ShowEditorControl(value);
  }
  // Takes copies of the colour and the font's name, so the test can compare them after the call
  // without holding on to the caller's font.
  void ApplyCellLook(vcl::TColor color, vcl::TFont* font) override {
    calls_->push_back("look");
    lookColor = color;
    lookFont = font->Name();
    edit->SetColor(color);
    edit->Font()->Assign(font);
  }
  void ApplyEditorSettings() override { calls_->push_back("settings"); }
  void WriteEditorValue(const AnsiString& value) override {
    calls_->push_back("write " + value);
    edit->SetText(value);
  }
  // Gives an empty string while no edit has been built, so a read that comes too early does not
  // touch a null pointer.
  AnsiString ReadEditorValue() override { return edit != nullptr ? edit->Text() : AnsiString(); }
  void FocusEditor(bool value) override {
    calls_->push_back("focus");
    TEditLink::FocusEditor(value);
  }

 private:
  Calls* calls_;
};

// A list of colours on the pop-up form; it keeps Up and Down to choose.
class TListLink : public TEditLink {
 public:
  // With esPopup the control is built on the link's pop-up form instead of in the cell. Without
  // WantKeyUpDown the arrows would end the edit, as they do for the text link, and never move the
  // choice in the list.
  TListLink() : TEditLink(nullptr) {
    EditStyle = esPopup;
    WantKeyUpDown = true;
  }
  vcl::TListBox* list = nullptr;
  vcl::TWinControl* builtOn = nullptr;
  // Counts the calls of FreeEditor; the tests expect exactly one for an edit that has ended.
  int freed = 0;
  vcl::TWinControl* EditorControl() override { return list; }
  // Makes a new list for every edit, since FreeEditor destroys the old one. The parent is
  // remembered so that a test can check it is the pop-up form.
  void BuildEditor(vcl::TWinControl* parent) override {
    builtOn = parent;
    list = new vcl::TListBox(this);
    list->SetParent(parent);
    for (const char* item : {"red", "green", "blue"}) list->Items()->Add(item);
    list->OnKeyDown = [this](vcl::TObject* sender, vcl::Word& key, vcl::TShiftState shift) {
      HandleEditorKey(sender, key, shift);
    };
  }
  // The pointer is cleared after the list is freed, so EditorControl and ReadEditorValue then
  // report that there is no control instead of reaching a dead one.
  void FreeEditor() override {
    ++freed;
    vcl::Free(list);
    list = nullptr;
  }
  void WriteEditorValue(const AnsiString& value) override {
    // IndexOf gives -1 for a text that is not in the list, and the choice then falls back to the
    // first item. "green" selects index 1, while "plain" would select index 0, "red".
    list->SetItemIndex(list->Items()->IndexOf(value));
    if (list->ItemIndex() < 0) list->SetItemIndex(0);
  }
  AnsiString ReadEditorValue() override {
    if (list == nullptr || list->ItemIndex() < 0) return {};
    return list->Items()->Strings(list->ItemIndex());
  }
};

// The shared setting of the tests: a shown form with a grid of 4 columns and 6 rows, both links,
// and a panel to the right of the grid that serves as a place to click outside a pop-up. The calls
// and events lists belong to it and are filled by the handlers set in the constructor.
struct TLinkGrid {
  Calls calls;
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  vcl::TPanel* panel = nullptr;
  TTextLink* text = nullptr;
  TListLink* list = nullptr;
  std::vector<std::string> events;
  TLinkGrid() {
    text = new TTextLink(&calls);
    list = new TListLink();
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(40, 40, 520, 360);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 400, 300);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    auto options = grid->Options();
    options.Include(vcl::goEditing);
    grid->SetOptions(options);
    grid->Navigation()->AdvanceOnEnter = true;
    // Together with AdvanceOnEnter this makes an accepted Enter go one row down, for example from
    // row 1 to row 2; the tests read the row to see whether an edit was accepted.
    grid->Navigation()->SetAdvanceDirection(adTopBottom);
    panel = new vcl::TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(410, 10, 100, 100);
    // Rows 1 to 5 are filled, and row 0 and column 0 stay empty. "green" is the middle item of the
    // list, so a test can move the choice up or down from it.
    for (Integer r = 1; r < 6; ++r) {
      grid->SetCells(1, r, "alpha" + std::to_string(r));
      grid->SetCells(2, r, "green");
      grid->SetCells(3, r, "plain");
    }
    // Column 1 edits with the text link, column 2 with the list.
    grid->OnGetEditorType = [this](vcl::TObject*, Integer col, Integer, TEditorType& editor) {
      // Other columns leave the editor type as it was passed in, so column 3 keeps the grid's
      // ordinary editor.
      if (col == 1 || col == 2) {
        editor = edCustom;
        // The link is set while the grid asks for the editor type, so one link property serves
        // both columns. The cast gives the two branches a common type, which the conditional
        // operator needs.
        grid->SetCellEditLink(col == 1 ? static_cast<TEditLink*>(text) : list);
      }
    };
    grid->OnGetEditorProp = [this](vcl::TObject*, Integer col, Integer row, TEditLink* link) {
      // The suffix tells the text link from the list, so the record shows which link was passed to
      // the handler.
      calls.push_back("prop " + std::to_string(col) + "," + std::to_string(row) + (link == text ? " text" : ""));
    };
    grid->OnGetCellColor = [](vcl::TObject*, Integer col, Integer row, TGridDrawState, vcl::TBrush* brush,
                              vcl::TFont* font) {
      // Only this one cell differs in colour and font, so finding them on the control proves they
      // came from the cell's own handler.
      if (col == 1 && row == 1) {
        brush->SetColor(vcl::clYellow);
        font->SetName("DejaVu Serif");
      }
    };
    grid->OnEditingDone = [this](vcl::TObject*) { events.push_back("done"); };
    // The form has to be shown and the waiting messages handled before a test sends keys, because
    // focus needs a visible window.
    form->Show();
    grid->SetFocus();
    vcl::Application->ProcessMessages();
  }
  // The links go before the form, so the grid is still alive when they are freed and has to let go
  // of them. A test that frees a link itself sets the pointer to null first.
  ~TLinkGrid() {
    vcl::Free(text);
    vcl::Free(list);
    vcl::Free(form);
  }
  QWidget* W() { return grid->Widget(); }
  void At(Integer col, Integer row) {
    grid->SetCol(col);
    grid->SetRow(row);
  }
  // Moves to the cell and opens the editor with a real F2 on the grid's widget, then handles
  // waiting messages so that the caller finds the editor in its final state.
  void Edit(Integer col, Integer row) {
    At(col, row);
    QTest::keyClick(W(), Qt::Key_F2);
    vcl::Application->ProcessMessages();
  }
};

TEST(EditLink, InplaceEditRunsTheWholeRoadAndEnterMovesOn) {
  TLinkGrid g;
  g.Edit(1, 1);
  ASSERT_NE(g.text->edit, nullptr);
  vcl::TEdit* edit = g.text->edit;
  EXPECT_TRUE(g.grid->EditorActive());
  EXPECT_EQ(g.grid->ActiveEditorControl(), edit);
  EXPECT_EQ(edit->Parent(), g.grid);
  EXPECT_TRUE(edit->Visible());
  EXPECT_TRUE(edit->Focused());
  // The order matters: the control must exist before it is placed, the property handler runs
  // before the value is written, and the focus comes last, when the control is ready for typing.
  const Calls road = {"build", "place", "show", "look", "settings", "prop 1,1 text", "write alpha1", "focus"};
  EXPECT_EQ(g.calls, road);
  // Placed on the cell less the grid lines, in the cell's colours.
  const vcl::TRect cell = g.grid->CellRect(1, 1);
  const Integer line = g.grid->GridLineWidth();
  EXPECT_EQ(edit->Left(), cell.Left);
  EXPECT_EQ(edit->Top(), cell.Top);
  EXPECT_EQ(edit->Width(), cell.Right - cell.Left - line);
  EXPECT_EQ(edit->Height(), cell.Bottom - cell.Top - line);
  EXPECT_EQ(g.text->lookColor, vcl::clYellow);
  EXPECT_EQ(g.text->lookFont, "DejaVu Serif");
  // The control keeps the arrows and characters a dialog would take.
  const auto code = edit->Perform(vcl::WM_GETDLGCODE);
  EXPECT_TRUE(code & vcl::DLGC_WANTARROWS);
  EXPECT_TRUE(code & vcl::DLGC_WANTCHARS);
  // Tab is not asked for, so it stays free for moving on.
  EXPECT_FALSE(code & vcl::DLGC_WANTTAB);

  QImage shot = g.form->WindowWidget()->grab().toImage();
  shot.save(TOLVANE_BUILD_DIR "/grid-edit-link-inplace.png");

  // Selects the old text, so that "beta" replaces it whatever the caret position.
  QTest::keyClick(edit->Widget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit->Widget(), "beta");
  QTest::keyClick(edit->Widget(), Qt::Key_Return);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(g.grid->Cells(1, 1), "beta");
  EXPECT_FALSE(g.grid->EditorActive());
  // The text link's control is hidden and not freed, so the pointer taken earlier may still be
  // used here and below.
  EXPECT_FALSE(edit->Visible());
  EXPECT_TRUE(g.grid->Focused());
  EXPECT_EQ(g.grid->Row(), 2);
  EXPECT_EQ(g.events, (std::vector<std::string>{"done"}));
  // The control's own window procedure is back.
  vcl::TEdit plain(nullptr);
  // Compared with an edit that never had a link, so the check does not depend on a particular
  // number.
  EXPECT_EQ(edit->Perform(vcl::WM_GETDLGCODE), plain.Perform(vcl::WM_GETDLGCODE));
}

// Which keys leave the cell, by the WantKey properties.
TEST(EditLink, LeavingKeysFollowTheWantKeyProperties) {
  struct Case {
    const char* name;
    Qt::Key key;
    // Names the property to switch on before the edit; null leaves the link with its defaults.
    bool TEditLink::* want;
    bool leaves;
  };
  const Case cases[] = {
      {"home stays", Qt::Key_Home, nullptr, false},
      {"end leaves", Qt::Key_End, nullptr, true},
      {"end kept", Qt::Key_End, &TEditLink::WantKeyHomeEnd, false},
      {"up leaves", Qt::Key_Up, nullptr, true},
      {"up kept", Qt::Key_Up, &TEditLink::WantKeyUpDown, false},
      {"down kept", Qt::Key_Down, &TEditLink::WantKeyUpDown, false},
      {"left leaves", Qt::Key_Left, nullptr, true},
      {"right kept", Qt::Key_Right, &TEditLink::WantKeyLeftRight, false},
      {"page down leaves", Qt::Key_PageDown, nullptr, true},
      {"page up kept", Qt::Key_PageUp, &TEditLink::WantKeyPriorNext, false},
      {"tab leaves", Qt::Key_Tab, nullptr, true},
      {"enter kept", Qt::Key_Return, &TEditLink::WantKeyReturn, false},
      {"escape kept", Qt::Key_Escape, &TEditLink::WantKeyEscape, false},
      {"letter stays", Qt::Key_X, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new grid for every case, so a property switched on in one does not carry over into the
    // next.
    TLinkGrid g;
    if (c.want != nullptr) g.text->*c.want = true;
    // Row 3 has filled rows above and below it, so both Up and Down have somewhere to go.
    g.Edit(1, 3);
    ASSERT_NE(g.text->edit, nullptr);
    QTest::keyClick(g.text->edit->Widget(), c.key);
    vcl::Application->ProcessMessages();
    EXPECT_EQ(g.grid->EditorActive(), !c.leaves);
    EXPECT_EQ(g.text->edit->Visible(), !c.leaves);
    // Focus is the counterpart of the editor's state: a key that leaves gives it back to the grid,
    // and a kept key leaves it with the control.
    EXPECT_EQ(g.grid->Focused(), c.leaves);
  }
}

// A leaving key does two things: it stores the value and then moves the grid as if pressed there.
// From cell 1,3, Up must end in 1,2 and Right in 2,3.
TEST(EditLink, LeavingKeysGoOnToTheGrid) {
  struct Case {
    Qt::Key key;
    bool tabs;
    Integer col, row;
  };
  const Case cases[] = {
      {Qt::Key_Up, false, 1, 2}, {Qt::Key_Down, false, 1, 4}, {Qt::Key_Right, false, 2, 3}, {Qt::Key_Tab, true, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    TLinkGrid g;
    // The grid moves between cells on Tab only with goTabs, so that case switches it on before the
    // edit begins.
    if (c.tabs) {
      auto options = g.grid->Options();
      options.Include(vcl::goTabs);
      g.grid->SetOptions(options);
    }
    g.Edit(1, 3);
    // The link's edit offers the cell's text to be typed over.
    QTest::keyClicks(g.text->edit->Widget(), "x");
    QTest::keyClick(g.text->edit->Widget(), c.key);
    vcl::Application->ProcessMessages();
    EXPECT_EQ(g.grid->Cells(1, 3), "x");
    EXPECT_EQ(g.grid->Col(), c.col);
    EXPECT_EQ(g.grid->Row(), c.row);
  }
}

TEST(EditLink, EscapeLeavesTheCellAsItWas) {
  TLinkGrid g;
  g.Edit(1, 2);
  QTest::keyClicks(g.text->edit->Widget(), "zzz");
  QTest::keyClick(g.text->edit->Widget(), Qt::Key_Escape);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(g.grid->Cells(1, 2), "alpha2");
  // The control's own text is put back too, not just the cell kept. The row below stays at 2,
  // since Escape does not advance as Enter does.
  EXPECT_EQ(g.text->edit->Text(), "alpha2");
  EXPECT_FALSE(g.grid->EditorActive());
  EXPECT_FALSE(g.grid->Modified);
  EXPECT_EQ(g.grid->Row(), 2);
}

TEST(EditLink, ARefusedValuePutsTheEditorBackUntilTheValuePasses) {
  TLinkGrid g;
  g.grid->OnCellValidate = [](vcl::TObject*, Integer, Integer, AnsiString& value, bool& valid) {
    // Refuses a value that contains "bad" anywhere, so "bad" fails and "fine" passes.
    valid = value.find("bad") == AnsiString::npos;
  };
  g.Edit(1, 2);
  QTest::keyClicks(g.text->edit->Widget(), "bad");
  QTest::keyClick(g.text->edit->Widget(), Qt::Key_Return);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(g.grid->Cells(1, 2), "alpha2");
  EXPECT_TRUE(g.grid->EditorActive());
  EXPECT_TRUE(g.text->edit->Visible());
  EXPECT_EQ(g.grid->Row(), 2);
  // Selecting everything first makes the second value independent of the text left in the control
  // by the refusal.
  QTest::keyClick(g.text->edit->Widget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(g.text->edit->Widget(), "fine");
  QTest::keyClick(g.text->edit->Widget(), Qt::Key_Return);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(g.grid->Cells(1, 2), "fine");
  EXPECT_FALSE(g.grid->EditorActive());
  // Only the accepted Enter advances, from row 2 to 3; the refused one above left the row alone.
  EXPECT_EQ(g.grid->Row(), 3);
}

// Where the pop-up opens and how large it is.
TEST(EditLink, PopupOpensAtTheCellOrAtItsOwnPlace) {
  struct Case {
    const char* name;
    Integer left, top;
    bool autoWidth;
  };
  // Here -1 means that a side is not set. The pop-up's own place counts only when both sides are
  // given, so 300,-1 still opens at the cell.
  const Case cases[] = {{"at the cell", -1, -1, false}, {"own place", 300, 220, false}, {"one side set", 300, -1, false},
                        {"cell width", -1, -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLinkGrid g;
    g.list->PopupLeft = c.left;
    g.list->PopupTop = c.top;
    g.list->PopupWidth = 120;
    g.list->PopupHeight = 90;
    g.list->AutoPopupWidth = c.autoWidth;
    g.Edit(2, 2);
    vcl::TPopupForm* popup = g.list->PopupForm();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Visible());
    // Every pass expects the plain name although the application owns the form, so the pop-up of
    // the pass before must be gone by then.
    EXPECT_EQ(popup->Name(), "gridform");
    EXPECT_EQ(popup->Owner(), vcl::Application);
    EXPECT_EQ(popup->BorderStyle(), vcl::bsNone);
    EXPECT_EQ(g.list->builtOn, popup);
    const vcl::TRect cell = g.grid->CellRect(2, 2);
    // CellRect is relative to the grid, while the pop-up is placed on the screen, so the corner
    // has to be converted before comparing.
    const vcl::TPoint cellAt = g.grid->ClientToScreen({cell.Left, cell.Top});
    const bool own = c.left != -1 && c.top != -1;
    EXPECT_EQ(popup->Left(), own ? c.left : cellAt.X);
    EXPECT_EQ(popup->Top(), own ? c.top : cellAt.Y);
    const Integer width = c.autoWidth ? cell.Right - cell.Left : 120;
    EXPECT_EQ(popup->Width(), width);
    EXPECT_EQ(popup->Height(), 90);
    ASSERT_NE(g.list->list, nullptr);
    EXPECT_EQ(g.list->list->Left(), 0);
    // The form takes the full width but the control is narrower by one grid line: with a width of
    // 120 and a line of 1 the list would be 119 wide.
    EXPECT_EQ(g.list->list->Width(), width - g.grid->GridLineWidth());
    EXPECT_EQ(g.list->list->ItemIndex(), 1);  // "green"
    EXPECT_TRUE(g.list->list->Focused());
  }
}

TEST(EditLink, PopupValueGoesBackWithEnterAndTheFormIsKeptForTheNextEdit) {
  TLinkGrid g;
  g.list->PopupWidth = 100;
  g.list->PopupHeight = 80;
  g.Edit(2, 1);
  vcl::TPopupForm* popup = g.list->PopupForm();
  ASSERT_NE(popup, nullptr);
  QImage shot = popup->WindowWidget()->grab().toImage();
  shot.save(TOLVANE_BUILD_DIR "/grid-edit-link-popup.png");
  // The list opens on "green", so one Down chooses "blue".
  QTest::keyClick(g.list->list->Widget(), Qt::Key_Down);
  QTest::keyClick(g.list->list->Widget(), Qt::Key_Return);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(g.grid->Cells(2, 1), "blue");
  EXPECT_FALSE(g.grid->EditorActive());
  EXPECT_FALSE(popup->Visible());
  // The list is gone by now, and ReadEditorValue gives an empty string without it. That "blue"
  // reached the cell shows the value is read before the control is freed.
  EXPECT_EQ(g.list->freed, 1);
  EXPECT_EQ(g.list->list, nullptr);
  EXPECT_EQ(g.grid->Row(), 2);
  // The same form carries the next edit.
  g.Edit(2, 3);
  EXPECT_EQ(g.list->PopupForm(), popup);
  EXPECT_TRUE(popup->Visible());
}

TEST(EditLink, PopupClosesWhenItLosesActivationAndKeepsTheChoice) {
  TLinkGrid g;
  g.list->PopupWidth = 100;
  g.list->PopupHeight = 80;
  g.Edit(2, 2);
  vcl::TPopupForm* popup = g.list->PopupForm();
  ASSERT_NE(popup, nullptr);
  // Changes the choice from "green" to "red" without confirming it; the click outside has to store
  // it.
  QTest::keyClick(g.list->list->Widget(), Qt::Key_Up);
  QTest::mousePress(g.panel->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(g.panel->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  vcl::Application->ProcessMessages();
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(g.grid->Cells(2, 2), "red");
  EXPECT_FALSE(g.grid->EditorActive());
  EXPECT_EQ(g.list->freed, 1);
  // Exactly one entry: losing activation and closing the form must not report the end of the edit
  // twice.
  EXPECT_EQ(g.events, (std::vector<std::string>{"done"}));
}

// A form of the program named "gridform", and another link's pop-up, stay.
TEST(EditLink, OtherFormsNamedLikeThePopupSurvive) {
  TLinkGrid g;
  auto* mine = new vcl::TForm(vcl::Application, 0);
  // The name is taken before the link makes its pop-up, which forces the pop-up to find another
  // one.
  mine->SetName("gridform");
  TListLink other;
  g.list->PopupWidth = other.PopupWidth = 90;
  g.list->PopupHeight = other.PopupHeight = 60;
  g.Edit(2, 1);
  vcl::TPopupForm* first = g.list->PopupForm();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(vcl::Application->FindComponent("gridform"), mine);
  // A number is added when the plain name is in use: the first pop-up becomes "gridform2", and the
  // second link's becomes "gridform3" below.
  EXPECT_EQ(first->Name(), "gridform2");
  // Ends the first edit before the handler is replaced, so the second link starts with no editor
  // open.
  QTest::keyClick(g.list->list->Widget(), Qt::Key_Return);
  vcl::Application->ProcessMessages();
  // A second link makes its own form; the first link's stays with it.
  g.grid->OnGetEditorType = [&](vcl::TObject*, Integer, Integer, TEditorType& editor) {
    editor = edCustom;
    g.grid->SetCellEditLink(&other);
  };
  g.Edit(2, 3);
  ASSERT_NE(other.PopupForm(), nullptr);
  EXPECT_NE(other.PopupForm(), first);
  EXPECT_EQ(other.PopupForm()->Name(), "gridform3");
  EXPECT_EQ(vcl::Application->FindComponent("gridform2"), first);
  EXPECT_EQ(vcl::Application->FindComponent("gridform"), mine);
  QTest::keyClick(other.list->Widget(), Qt::Key_Return);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(g.grid->Cells(2, 3), "green");
  // The second link is a local declared after the grid's fixture and is destroyed before it, so
  // the grid drops its reference here.
  g.grid->SetCellEditLink(nullptr);
  vcl::Free(mine);
}

// The focus that comes back as a pop-up edit ends skips the grid's focus
// steps once; later focus runs them again.
TEST(EditLink, OnlyTheFocusRightAfterALinkEditSkipsTheFocusSteps) {
  TLinkGrid g;
  // The class library's editor exists once a text cell was edited.
  g.At(3, 1);
  QTest::keyClick(g.W(), Qt::Key_F2);
  g.grid->HideCellEditor();
  ASSERT_NE(g.grid->InplaceEditor(), nullptr);
  ASSERT_FALSE(g.grid->EditorActive());
  g.list->PopupWidth = 90;
  g.list->PopupHeight = 60;
  g.Edit(2, 1);
  ASSERT_NE(g.list->PopupForm(), nullptr);
  // Clicking the panel ends the pop-up edit through loss of activation, the road that leaves one
  // focus message to be skipped.
  QTest::mousePress(g.panel->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(g.panel->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  vcl::Application->ProcessMessages();
  ASSERT_FALSE(g.grid->EditorActive());
  ASSERT_EQ(g.grid->Cells(2, 1), "green");
  // Switched on only now, after the pop-up edit is over, so that a later focus message would open
  // the editor and its absence can be seen.
  g.grid->Navigation()->AlwaysEdit = true;
  g.At(3, 2);
  g.grid->HideEditor();
  ASSERT_FALSE(g.grid->EditorMode());
  // Sent straight to the window procedure, so no real change of focus is needed. The first message
  // uses up the skip and opens nothing; the second runs the steps and opens the editor.
  g.grid->Perform(vcl::WM_SETFOCUS);
  EXPECT_FALSE(g.grid->EditorMode());
  g.grid->Perform(vcl::WM_SETFOCUS);
  EXPECT_TRUE(g.grid->EditorMode());
}

TEST(EditLink, WithoutALinkACustomCellShowsNothing) {
  TLinkGrid g;
  // Asks for a custom editor but sets no link, so there is no control to show, and F2 must leave
  // the cell's text untouched.
  g.grid->OnGetEditorType = [](vcl::TObject*, Integer, Integer, TEditorType& editor) { editor = edCustom; };
  g.Edit(1, 1);
  EXPECT_FALSE(g.grid->EditorActive());
  EXPECT_EQ(g.grid->ActiveEditorControl(), nullptr);
  EXPECT_EQ(g.grid->Cells(1, 1), "alpha1");
}

TEST(EditLink, AFreedLinkLeavesTheGrid) {
  TLinkGrid g;
  g.Edit(1, 1);
  ASSERT_TRUE(g.grid->EditorActive());
  // Freed in the middle of an edit, together with the edit control it owns, so the grid must drop
  // both the link and the active editor.
  vcl::Free(g.text);
  // Keeps the fixture's destructor from freeing the link a second time.
  g.text = nullptr;
  EXPECT_EQ(g.grid->CellEditLink(), nullptr);
  EXPECT_FALSE(g.grid->EditorActive());
  EXPECT_EQ(g.grid->ActiveEditorControl(), nullptr);
}

}  // namespace
