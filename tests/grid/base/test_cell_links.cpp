// Links and form controls in cells: web and mail links opened through a
// recording opener, other schemes never, "CELL://" anchors jumping inside
// the grid, and the mini-HTML form controls of a cell clicked with real Qt
// mouse input where they are painted, their editors typed into with real
// keys.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "GridTestInput.h"
#include "grid/GridComponent.h"
#include "grid/model/HtmlText.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/Shell.h"
#include "rtl/Clock.h"
#include "dropdown/HtmlText.h"
#include "grid/GridControlEditors.h"
#include "vcl/Mask.h"

using namespace grid;

namespace {

// Stands in for the desktop's opener and keeps what it was handed.
struct RecordingOpener {
  std::vector<std::string> opened;
};

struct LinkGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  RecordingOpener opener;
  LinkGrid() {
    vcl::SetOpenURLHandler([this](const rtl::AnsiString& link) {
      opener.opened.push_back(link);
      return true;
    });
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 600, 400);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetBorderStyle(vcl::TGridBorderStyle::bsNone);
    grid->SetColCount(5);
    grid->SetRowCount(30);
    grid->SetColWidths(1, 300);
    grid->SetBounds(0, 0, 560, 300);
    form->Show();
    vcl::Application->ProcessMessages();
  }
  ~LinkGrid() {
    vcl::Free(form);
    vcl::SetOpenURLHandler(nullptr);
  }
  void Click(Integer x, Integer y) { grid_test::Click(grid, x, y); }
  void ClickCell(Integer col, Integer row, Integer dx = 8) {
    const vcl::TRect r = grid->CellRect(col, row);
    Click(r.Left + dx, r.Top + 8);
  }
};

}  // namespace

TEST(CellLinks, PlainLinksOpenOnlyForWebAndMail) {
  struct Case {
    const char* text;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"http://module.local/index.html", true}, {"https://example.org", true},
      {"mailto:admin@example.org", true},       {"javascript://alert(1)", false},
      {"file:///usr/bin/xterm", false},          {"smb://host/share", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LinkGrid g;
    g.grid->SetURLShow(true);
    g.grid->Model().SetRawCell(1, 2, c.text);
    g.ClickCell(1, 2);
    EXPECT_EQ(g.opener.opened, c.opens ? std::vector<std::string>{c.text} : std::vector<std::string>{});
  }
  // Without URLShow a plain text is no link.
  LinkGrid g;
  g.grid->Model().SetRawCell(1, 2, "http://module.local");
  g.ClickCell(1, 2);
  EXPECT_TRUE(g.opener.opened.empty());
}

TEST(CellLinks, AnchorsOpenJumpOrAreHandled) {
  LinkGrid g;
  g.grid->Model().SetRawCell(1, 1, "<a href=\"http://module.local\">module</a>");
  g.grid->Model().SetRawCell(1, 2, "<a href=\"file:///bin/sh\">launcher</a>");
  g.grid->Model().SetRawCell(1, 3, "<a href=\"CELL://R12C3\">jump</a>");
  g.grid->Model().SetRawCell(1, 4, "<a href=\"CELL://R1\">nowhere</a>");
  std::vector<std::string> anchors;
  bool handle = true;
  g.grid->OnAnchorClick = [&](vcl::TObject*, Integer r, Integer c, const AnsiString& a, bool& auto_) {
    anchors.push_back(std::to_string(r) + "," + std::to_string(c) + " " + a);
    auto_ = handle;
  };
  g.ClickCell(1, 1);
  EXPECT_EQ(g.opener.opened, std::vector<std::string>{"http://module.local"});
  g.ClickCell(1, 2);
  EXPECT_EQ(g.opener.opened.size(), 1u);
  // OnAnchorClick taking the link keeps the opener away.
  handle = false;
  g.ClickCell(1, 1);
  EXPECT_EQ(g.opener.opened.size(), 1u);
  handle = true;
  EXPECT_EQ(anchors.size(), 3u);
  EXPECT_EQ(anchors[0], "1,1 http://module.local");
  ASSERT_LE(g.grid->TopRow() + g.grid->VisibleRowCount(), 12) << "row 12 starts out of view";
  g.ClickCell(1, 3);
  EXPECT_EQ(g.grid->Row(), 12);
  EXPECT_EQ(g.grid->Col(), 3);
  EXPECT_EQ(g.grid->TopRow(), 12 - g.grid->VisibleRowCount() / 2) << "centred";
  g.grid->SetTopRow(1);
  g.ClickCell(1, 4);
  EXPECT_EQ(g.grid->Row(), 12);
  EXPECT_EQ(g.grid->Col(), 3);
}

namespace {

// Where the renderer lays a control of a cell out, and what it holds.
struct CellControl {
  vcl::TRect rect;
  std::string kind, value;
};

CellControl LocateControl(TVadOdizadEzev* g, Integer col, Integer row, const std::string& id) {
  vcl::TRect bounds = g->CellRect(col, row);
  bounds.Left += 3;
  bounds.Top += 3;
  vcl::TCanvas* canvas = g->Canvas();
  canvas->Font()->Assign(g->Font());
  dropdown::THtmlTextOptions options;
  options.HitTestOnly = true;
  dropdown::THtmlTextResult hit;
  hit.ControlId = id;
  dropdown::DrawHTMLText(canvas, g->Cells(col, row), bounds, options, hit);
  return {hit.ControlRect, hit.ControlKind, hit.ControlValue};
}

// A press and release of the left button as the window system delivers
// them, at a client point of the grid.
void RealClick(TVadOdizadEzev* g, vcl::TPoint p) {
  const vcl::TRect& border = g->NonClientInsets();
  QTest::mouseClick(g->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(p.X + border.Left, p.Y + border.Top));
}

vcl::TPoint Middle(const vcl::TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

struct FormGrid : LinkGrid {
  std::vector<std::string> events;
  FormGrid() {
    auto options = grid->Options();
    options.Include(vcl::goEditing);
    grid->SetOptions(options);
    grid->SetDefaultRowHeight(28);
    grid->OnControlClick = [this](vcl::TObject*, Integer r, Integer c, const AnsiString& id, const AnsiString& type,
                                  const AnsiString& value) {
      events.push_back("click " + std::to_string(c) + "," + std::to_string(r) + " " + id + " " + type + " " + value);
    };
    grid->OnControlEditDone = [this](vcl::TObject*, Integer r, Integer c, const AnsiString& id,
                                     const AnsiString& type, const AnsiString& value) {
      events.push_back("done " + std::to_string(c) + "," + std::to_string(r) + " " + id + " " + type + " " + value);
    };
  }
  std::string Value(Integer col, Integer row, const std::string& id) { return LocateControl(grid, col, row, id).value; }
  void ClickControl(Integer col, Integer row, const std::string& id) {
    RealClick(grid, Middle(LocateControl(grid, col, row, id).rect));
    vcl::Application->ProcessMessages();
  }
};

const char* const ChoiceCell =
    "Mode <CONTROL TYPE=\"CHECK\" ID=\"chk\" VALUE=\"FALSE\" WIDTH=\"15\"> A "
    "<CONTROL TYPE=\"RADIO\" ID=\"ra\" VALUE=\"TRUE\" WIDTH=\"15\"> B "
    "<CONTROL TYPE=\"RADIO\" ID=\"rb\" VALUE=\"FALSE\" WIDTH=\"15\"> "
    "<CONTROL TYPE=\"BUTTON\" ID=\"go\" VALUE=\"Go\" WIDTH=\"40\">";

}  // namespace

TEST(CellFormControls, CheckRadioAndButtonActWhereThePointerHitsThem) {
  // Two presses on one spot within the double-click time are a double
  // click, which no form control answers: the steps are a second apart on
  // a clock of the test's, except the one that is meant to be quick.
  auto clock = std::make_shared<rtl::ManualClock>(5000000);
  clock->SetSleepAdvances(true);
  rtl::ScopedClock manual(clock);
  // Each click on the control as painted; the values after it.
  struct Step {
    const char* id;
    bool quick;
    const char *chk, *ra, *rb;
    const char* event;
  };
  const Step steps[] = {
      {"chk", false, "TRUE", "TRUE", "FALSE", "click 1,2 chk CHECK TRUE"},
      {"chk", false, "FALSE", "TRUE", "FALSE", "click 1,2 chk CHECK FALSE"},
      {"chk", true, "FALSE", "TRUE", "FALSE", "double 1,2"},
      {"rb", false, "FALSE", "FALSE", "TRUE", "click 1,2 rb RADIO TRUE"},
      {"ra", false, "FALSE", "TRUE", "FALSE", "click 1,2 ra RADIO TRUE"},
      {"ra", false, "FALSE", "TRUE", "FALSE", "click 1,2 ra RADIO TRUE"},
      {"rb", false, "FALSE", "FALSE", "TRUE", "click 1,2 rb RADIO TRUE"},
      {"go", false, "FALSE", "FALSE", "TRUE", "click 1,2 go BUTTON Go"},
  };
  FormGrid g;
  g.grid->SetCells(1, 2, ChoiceCell);
  vcl::Application->ProcessMessages();
  {
    // The controls the clicks aim at are painted there: the check box's
    // square and the button's face differ from the cell's white.
    g.grid->Invalidate();
    const QImage img = g.grid->Widget()->grab().toImage();
    img.save(TOLVANE_BUILD_DIR "/grid-cell-form-controls.png");
    for (const char* id : {"chk", "ra", "go"}) {
      const vcl::TRect r = LocateControl(g.grid, 1, 2, id).rect;
      ASSERT_FALSE(r.IsEmpty()) << id;
      int inked = 0;
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
          if (img.pixel(x, y) != qRgb(255, 255, 255)) ++inked;
      EXPECT_GT(inked, r.Width() * r.Height() / 4) << id;
    }
  }
  g.grid->OnDblClickCell = [&](vcl::TObject*, Integer r, Integer c) {
    g.events.push_back("double " + std::to_string(c) + "," + std::to_string(r));
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.id) + (s.quick ? " quick" : ""));
    if (!s.quick) clock->Advance(1000);
    g.events.clear();
    g.ClickControl(1, 2, s.id);
    EXPECT_EQ(g.Value(1, 2, "chk"), s.chk);
    EXPECT_EQ(g.Value(1, 2, "ra"), s.ra);
    EXPECT_EQ(g.Value(1, 2, "rb"), s.rb);
    EXPECT_EQ(g.events, std::vector<std::string>{s.event});
    EXPECT_FALSE(g.grid->CellControlEditorOpen());
  }
  EXPECT_TRUE(g.opener.opened.empty());

  // A BUTTON shows pressed from the press to the release.
  clock->Advance(1000);
  const vcl::TRect face = LocateControl(g.grid, 1, 2, "go").rect;
  const vcl::TPoint button = Middle(face);
  auto buttonPixels = [&] {
    g.grid->Invalidate();
    return g.grid->Widget()->grab().toImage().copy(face.Left, face.Top, face.Width(), face.Height());
  };
  const QImage up = buttonPixels();
  QTest::mousePress(g.grid->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(button.X, button.Y));
  EXPECT_EQ(g.grid->PressedHtmlButton(), (TCellCoord{1, 2}));
  const QImage down = buttonPixels();
  QTest::mouseRelease(g.grid->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(button.X, button.Y));
  EXPECT_EQ(g.grid->PressedHtmlButton(), (TCellCoord{-1, -1}));
  EXPECT_NE(down, up) << "the pressed face";
  down.scaled(down.width() * 3, down.height() * 3).save(TOLVANE_BUILD_DIR "/grid-cell-button-pressed.png");
  EXPECT_EQ(buttonPixels(), up) << "released again";
}

TEST(CellFormControls, RefusedControlsAndTextBesideThemChangeNothing) {
  struct Case {
    const char* name;
    bool editing;
    bool refuse;
    bool beside;  // the click lands on the text, not on the control
  } cases[] = {
      {"editing off", false, false, false},
      {"OnCanEditCell refuses", true, true, false},
      {"the caption beside the control", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormGrid g;
    auto options = g.grid->Options();
    if (!c.editing) options.Exclude(vcl::goEditing);
    g.grid->SetOptions(options);
    std::vector<std::string> asked;
    g.grid->OnCanEditCell = [&](vcl::TObject*, Integer r, Integer col, bool& can) {
      asked.push_back(std::to_string(col) + "," + std::to_string(r));
      if (c.refuse) can = false;
    };
    std::vector<std::string> cellClicks;
    g.grid->OnClickCell = [&](vcl::TObject*, Integer r, Integer col) {
      cellClicks.push_back(std::to_string(col) + "," + std::to_string(r));
    };
    g.grid->SetCells(1, 2, ChoiceCell);
    const vcl::TRect chk = LocateControl(g.grid, 1, 2, "chk").rect;
    const vcl::TPoint at = c.beside ? vcl::TPoint{g.grid->CellRect(1, 2).Left + 6, Middle(chk).Y} : Middle(chk);
    RealClick(g.grid, at);
    EXPECT_EQ(g.grid->Cells(1, 2), ChoiceCell);
    EXPECT_TRUE(g.events.empty());
    if (c.refuse) {
      ASSERT_FALSE(asked.empty());
      for (const std::string& a : asked) EXPECT_EQ(a, "1,2");
    }
    // Off the control the press selects the cell and reports it.
    if (c.beside) {
      EXPECT_EQ(cellClicks, std::vector<std::string>{"1,2"});
      EXPECT_EQ(g.grid->Col(), 1);
      EXPECT_EQ(g.grid->Row(), 2);
    }
  }
}

TEST(CellFormControls, EditAndComboControlsGetEditorsThatTabWalksAndWriteBack) {
  FormGrid g;
  const AnsiString cell =
      "<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Go\" WIDTH=\"30\"> "
      "<CONTROL TYPE=\"EDIT\" ID=\"name\" VALUE=\"a&amp;b\" WIDTH=\"70\" MAXLEN=\"8\"> "
      "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"FALSE\" WIDTH=\"15\"> "
      "<CONTROL TYPE=\"COMBO\" ID=\"size\" VALUE=\"two\" WIDTH=\"70\">";
  g.grid->SetCells(1, 3, cell);
  std::vector<std::string> lists, selects;
  bool editable = true;
  g.grid->OnControlComboList = [&](vcl::TObject*, Integer r, Integer c, const AnsiString& id, const AnsiString& type,
                                   const AnsiString& value, rtl::TStringList* values, bool& edit, Integer& dropCount) {
    lists.push_back(std::to_string(c) + "," + std::to_string(r) + " " + id + " " + type + " " + value + " " +
                    (edit ? "edit" : "list") + " " + std::to_string(dropCount));
    values->Add("one");
    values->Add("two");
    values->Add("three");
    edit = editable;
    if (!editable) dropCount = 5;
  };
  g.grid->OnControlComboSelect = [&](vcl::TObject*, Integer r, Integer c, Integer index, const AnsiString& id,
                                     const AnsiString& value) {
    selects.push_back(std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(index) + " " + id + " " + value);
  };
  auto* edit = dynamic_cast<TControlEdit*>(g.grid->EditorControl(ecControlEdit));
  auto* combo = dynamic_cast<TControlCombo*>(g.grid->EditorControl(ecControlCombo));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(combo, nullptr);

  // A click on the EDIT control opens its editor over the control.
  const vcl::TRect nameRect = LocateControl(g.grid, 1, 3, "name").rect;
  g.ClickControl(1, 3, "name");
  ASSERT_TRUE(g.grid->CellControlEditorOpen());
  EXPECT_TRUE(edit->Visible());
  EXPECT_EQ(edit->Parent(), g.grid);
  EXPECT_EQ(edit->Left(), nameRect.Left + 1);
  EXPECT_EQ(edit->Width(), nameRect.Width() - 4);
  EXPECT_EQ(edit->Height(), 14);
  EXPECT_GT(edit->Top(), nameRect.Top);
  EXPECT_LT(edit->Top() + edit->Height(), nameRect.Bottom);
  EXPECT_EQ(edit->Text(), "a&b");
  EXPECT_EQ(edit->MaxLength(), 8);
  EXPECT_EQ(edit->PasswordChar(), '\0');
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(g.events, std::vector<std::string>{"click 1,3 name EDIT a&b"});
  g.grid->Widget()->grab().save(TOLVANE_BUILD_DIR "/grid-cell-control-editor.png");

  // Typed text with markup characters goes back entity-encoded; Tab moves
  // on past the CHECK to the COMBO.
  g.events.clear();
  QTest::keyClick(edit->Widget(), Qt::Key_End);
  QTest::keyClicks(edit->Widget(), "<x>");
  QTest::keyClick(edit->Widget(), Qt::Key_Tab);
  vcl::Application->ProcessMessages();
  EXPECT_FALSE(edit->Visible());
  EXPECT_EQ(g.Value(1, 3, "name"), "a&b<x>");
  const std::string raw = g.grid->Cells(1, 3);
  EXPECT_EQ(raw.find("<x"), std::string::npos) << raw;
  EXPECT_NE(raw.find("a&amp;b&lt;x&gt;"), std::string::npos) << raw;
  ASSERT_GE(g.events.size(), 1u);
  EXPECT_EQ(g.events[0], "done 1,3 name EDIT a&b<x>");
  ASSERT_TRUE(g.grid->CellControlEditorOpen());
  EXPECT_TRUE(combo->Visible());
  EXPECT_EQ(lists, std::vector<std::string>{"1,3 size COMBO two edit 8"});
  EXPECT_EQ(combo->Style(), vcl::csDropDown);
  EXPECT_EQ(combo->DropDownCount(), 8);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "two");
  EXPECT_TRUE(combo->DroppedDown());
  EXPECT_EQ(combo->Left(), LocateControl(g.grid, 1, 3, "size").rect.Left - 1);
  EXPECT_EQ(combo->Top(), LocateControl(g.grid, 1, 3, "size").rect.Top);
  g.grid->Widget()->grab().save(TOLVANE_BUILD_DIR "/grid-cell-control-combo.png");

  // Choosing an item reports it; Tab writes it and, with no control left,
  // the grid takes the focus.
  combo->SetDroppedDown(false);
  QTest::keyClick(combo->Widget(), Qt::Key_Down);
  EXPECT_EQ(combo->ItemIndex(), 2);
  ASSERT_FALSE(selects.empty());
  EXPECT_EQ(selects.back(), "1,3 2 size three");
  g.events.clear();
  QTest::keyClick(combo->Widget(), Qt::Key_Tab);
  vcl::Application->ProcessMessages();
  EXPECT_FALSE(g.grid->CellControlEditorOpen());
  EXPECT_FALSE(combo->Visible());
  EXPECT_EQ(g.Value(1, 3, "size"), "three");
  EXPECT_EQ(g.events, std::vector<std::string>{"done 1,3 size COMBO three"});
  EXPECT_TRUE(g.grid->Focused());

  // A list that may not be typed into: a drop-down list of the owner's
  // size, and Enter ends it with the grid focused.
  editable = false;
  lists.clear();
  g.ClickControl(1, 3, "size");
  EXPECT_EQ(lists, std::vector<std::string>{"1,3 size COMBO three edit 8"});
  EXPECT_EQ(combo->Style(), vcl::csDropDownList);
  EXPECT_EQ(combo->DropDownCount(), 5);
  EXPECT_EQ(combo->ItemIndex(), 2);
  combo->SetDroppedDown(false);
  combo->SetItemIndex(0);
  QTest::keyClick(combo->Widget(), Qt::Key_Return);
  vcl::Application->ProcessMessages();
  EXPECT_FALSE(g.grid->CellControlEditorOpen());
  EXPECT_EQ(g.Value(1, 3, "size"), "one");
  EXPECT_TRUE(g.grid->Focused());

  // A click on another control while an editor is open closes it first.
  g.ClickControl(1, 3, "name");
  ASSERT_TRUE(edit->Visible());
  QTest::keyClicks(edit->Widget(), "z");
  g.events.clear();
  g.ClickControl(1, 3, "c");
  EXPECT_FALSE(edit->Visible());
  EXPECT_EQ(g.Value(1, 3, "c"), "TRUE");
  ASSERT_EQ(g.events.size(), 2u);
  EXPECT_EQ(g.events[0].substr(0, 16), "done 1,3 name ED");
  EXPECT_EQ(g.events[1], "click 1,3 c CHECK TRUE");
}

TEST(CellFormControls, PasswordMaskAndTheTabThatAdvancesTheCell) {
  struct Case {
    const char* name;
    const char* control;
    char password;
    const char* mask;
  } cases[] = {
      {"password", "<CONTROL TYPE=\"PASSWORD\" ID=\"p\" VALUE=\"secret\" WIDTH=\"70\">", '*', ""},
      {"mask", "<CONTROL TYPE=\"MASK\" ID=\"p\" VALUE=\"12\" WIDTH=\"70\" PROP=\"99;0;_\">", '\0', "99;0;_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormGrid g;
    g.grid->SetCells(1, 2, AnsiString("Key: ") + c.control);
    g.ClickControl(1, 2, "p");
    auto* edit = dynamic_cast<TControlEdit*>(g.grid->EditorControl(ecControlEdit));
    ASSERT_TRUE(edit->Visible());
    EXPECT_EQ(edit->PasswordChar(), c.password);
    EXPECT_EQ(edit->EditMask(), c.mask);
    // With AdvanceAuto Tab leaves the cell as Enter would.
    g.grid->Navigation()->AdvanceAuto = true;
    const Integer row = g.grid->Row();
    QTest::keyClick(edit->Widget(), Qt::Key_Tab);
    vcl::Application->ProcessMessages();
    EXPECT_FALSE(edit->Visible());
    EXPECT_NE(g.grid->Row() * 100 + g.grid->Col(), row * 100 + 1);
  }
}

TEST(CellFormControls, EnterAndF2OpenTheFirstControlOfACellNotTakenForHtml) {
  // Text that holds CONTROL tags but is not painted as mini-HTML (the tags
  // in lower case, or EnableHTML off) still has its controls edited from
  // the keyboard, the first that takes typing first.
  struct Case {
    const char* name;
    const char* text;
    bool html;
    bool editing;
    Qt::Key key;
  } cases[] = {
      {"lower-case tags, Enter",
       "<control type=\"CHECK\" id=\"c\" value=\"TRUE\" width=\"15\"> <control type=\"EDIT\" id=\"e\" value=\"v1\" "
       "width=\"60\">",
       true, true, Qt::Key_Return},
      {"EnableHTML off, F2",
       "<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"v1\" WIDTH=\"60\"> <CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"x\" "
       "WIDTH=\"30\">",
       false, false, Qt::Key_F2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormGrid g;
    auto options = g.grid->Options();
    if (!c.editing) options.Exclude(vcl::goEditing);
    g.grid->SetOptions(options);
    g.grid->EnableHTML = c.html;
    g.grid->SetCells(1, 3, c.text);
    g.grid->SetCol(1);
    g.grid->SetRow(3);
    g.grid->SetFocus();
    auto* edit = dynamic_cast<TControlEdit*>(g.grid->EditorControl(ecControlEdit));
    QTest::keyClick(g.grid->Widget(), c.key);
    vcl::Application->ProcessMessages();
    ASSERT_TRUE(g.grid->CellControlEditorOpen());
    EXPECT_FALSE(g.grid->EditorMode()) << "no editor on the tags themselves";
    EXPECT_TRUE(edit->Visible());
    EXPECT_EQ(edit->Text(), "v1");
    // Opened from the keyboard, the editor offers the value to be typed over.
    EXPECT_EQ(edit->SelLength(), 2);
    QTest::keyClicks(edit->Widget(), "2");
    // No control after it takes typing: Tab gives the grid the focus.
    QTest::keyClick(edit->Widget(), Qt::Key_Tab);
    vcl::Application->ProcessMessages();
    EXPECT_FALSE(g.grid->CellControlEditorOpen());
    EXPECT_TRUE(g.grid->Focused());
    EXPECT_EQ(g.events, std::vector<std::string>{"done 1,3 e EDIT 2"});
    EXPECT_EQ(LocateControl(g.grid, 1, 3, "e").value, "2");
  }
}
