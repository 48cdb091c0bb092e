// The grid's drop-down cell editors and its date-and-time editor, driven
// through real Qt keys and clicks: F2 opens the editor of the cell's type
// over the cell, Alt+Down drops its pop-up, a value is chosen in the pop-up
// with the mouse or its keys, and Enter stores it in the cell; Escape
// leaves the cell as it was. Also the keys that leave, validation refusing
// a value and the footers a change notice finds recalculated.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTimeEdit>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/GridCombo.h"
#include "grid/GridComponent.h"
#include "grid/GridDropDowns.h"
#include "grid/GridUniCombo.h"
#include "rtl/DateTime.h"
#include "rtl/Locale.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/Pictures.h"
#include "vcl/StdCtrls.h"

using namespace grid;

namespace {

void PumpEvents() {
  for (int i = 0; i < 5; ++i) vcl::Application->ProcessMessages();
}

void KeyInto(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  ASSERT_NE(w, nullptr);
  QTest::keyClick(w, key, mods);
  PumpEvents();
}

void ClickAt(vcl::TWinControl* c, Integer x, Integer y) {
  QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, QPoint(x, y));
  PumpEvents();
}

// A control as it shows, written into the build folder to be looked at.
void SaveGrab(vcl::TWinControl* c, std::string name) {
  for (char& ch : name)
    if (ch == ' ') ch = '-';
  PumpEvents();
  c->Widget()->grab().toImage().save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR "/") + name + ".png"));
}

struct TDropGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  vcl::TPanel* elsewhere = nullptr;
  vcl::TImageList* images = nullptr;
  TEditorType type = edNormal;
  std::string verdict;
  std::vector<std::string> events;
  TDropGrid() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 640, 420);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 600, 200);
    grid->SetColCount(3);
    grid->SetRowCount(6);
    grid->SetColWidths(1, 180);
    auto options = grid->Options();
    options.Include(vcl::goEditing);
    grid->SetOptions(options);
    elsewhere = new vcl::TPanel(form);
    elsewhere->SetParent(form);
    elsewhere->SetBounds(560, 360, 60, 40);
    images = new vcl::TImageList(form);
    for (vcl::TColor c : {0x0000FFu, 0x00FF00u, 0xFF0000u, 0x00FFFFu}) {
      vcl::TBitmap b(16, 16);
      b.Canvas()->Brush()->SetColor(c);
      b.Canvas()->FillRect(vcl::TRect{0, 0, 16, 16});
      images->Add(&b, nullptr);
    }
    grid->OnGetEditorType = [this](vcl::TObject*, Integer, Integer, TEditorType& editor) { editor = type; };
    grid->OnCellValidate = [this](vcl::TObject*, Integer col, Integer row, AnsiString& value, bool& valid) {
      events.push_back("validate " + std::to_string(col) + "," + std::to_string(row) + " " + value);
      if (verdict == "refuse") valid = false;
    };
    grid->OnEditingDone = [this](vcl::TObject*) { events.push_back("editing done"); };
    form->Show();
    grid->SetFocus();
    // No modifier held from an earlier test.
    KeyInto(grid->Widget(), Qt::Key_Shift);
  }
  ~TDropGrid() { vcl::Free(form); }
  // F2 on the cell (1, row) with the editor type given.
  vcl::TWinControl* Open(TEditorType editor, Integer row) {
    type = editor;
    grid->SetCol(1);
    grid->SetRow(row);
    if (grid->CanFocus()) grid->SetFocus();
    KeyInto(grid->Widget(), Qt::Key_F2);
    events.clear();
    return grid->ActiveEditorControl();
  }
  void PressElsewhere() {
    QTest::mousePress(elsewhere->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(elsewhere->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    PumpEvents();
  }
};

// One drop-down editor type: what the cell starts with, how a value is
// chosen in the open pop-up and what the cell holds after Enter.
struct TChoice {
  const char* name;
  TEditorType editor;
  TGridEditorControl kind;
  std::string start;
  std::function<void(TDropGrid&, vcl::TWinControl*)> prepare;
  std::function<void(TDropGrid&, vcl::TWinControl*)> choose;
  std::string stored;
};

Integer CalcKey(dropdown::TLumCalculatorDropdown* calc, const std::string& name) {
  auto* items = calc->ButtonPanel()->Buttons();
  for (Integer i = 0; i < items->Count(); ++i)
    if (items->Items(i)->Name() == name) return i;
  ADD_FAILURE() << name;
  return 0;
}

std::vector<TChoice> Choices() {
  using namespace dropdown;
  return {
      {"track bar", edTrackbarDropDown, ecTrackbarDropDown, "3",
       [](TDropGrid&, vcl::TWinControl* c) {
         auto* t = static_cast<TLumTrackBarDropDown*>(c);
         t->SetMin(0);
         t->SetMax(10);
         t->SetPageSize(2);
       },
       [](TDropGrid& g, vcl::TWinControl* c) {
         auto* t = static_cast<TLumTrackBarDropDown*>(c);
         t->TrackBar()->SetFocus();
         // Not Page Up: with the pop-up open that key leaves the cell, as
         // it does from the closed editor.
         KeyInto(t->TrackBar()->Widget(), Qt::Key_Right);
         EXPECT_NE(t->Position(), 3);
         g.PressElsewhere();
       },
       ""},
      {"memo", edMemoDropDown, ecMemoDropDown, "alpha", nullptr,
       [](TDropGrid&, vcl::TWinControl* c) {
         vcl::TMemo* memo = static_cast<TLumMemoDropDown*>(c)->Memo();
         memo->SetFocus();
         memo->SetSelStart(static_cast<Integer>(memo->Text().size()));
         for (Qt::Key k : {Qt::Key_Return, Qt::Key_B, Qt::Key_E, Qt::Key_T, Qt::Key_A}) KeyInto(memo->Widget(), k);
         // F4 closes the pop-up and keeps the lines.
         KeyInto(memo->Widget(), Qt::Key_F4);
       },
       "alpha\r\nbeta"},
      {"calculator", edCalculatorDropDown, ecCalculatorDropDown, "2", nullptr,
       [](TDropGrid& g, vcl::TWinControl* c) {
         auto* calc = static_cast<TLumCalculatorDropdown*>(c);
         auto* pad = calc->ButtonPanel();
         // 2 + 5, left pending: Enter in the cell finishes the sum.
         for (const char* k : {"BTN_+", "BTN_5"}) {
           const vcl::TRect r = pad->Buttons()->Items(CalcKey(calc, k))->ItemBounds();
           ClickAt(pad, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
         }
         g.PressElsewhere();
       },
       "7.00"},
      {"time picker", edTimePickerDropDown, ecTimePickerDropDown, "08:15:00",
       [](TDropGrid&, vcl::TWinControl* c) { static_cast<TLumTimePickerDropDown*>(c)->SetAnimation(false); },
       [](TDropGrid& g, vcl::TWinControl* c) {
         TLumWatch* w = static_cast<TLumTimePickerDropDown*>(c)->Watch();
         const vcl::TPoint centre = w->DialCenter();
         // Three o'clock on the dial: the hour.
         ClickAt(w, centre.X + 50, centre.Y);
         g.PressElsewhere();
       },
       "03:15:00"},
      {"detail list", edDetailDropDown, ecDetailDropDown, "Apple",
       [](TDropGrid&, vcl::TWinControl* c) {
         auto* d = static_cast<TLumDetailDropDown*>(c);
         if (d->Items()->Count() == 0)
           for (const char* caption : {"Apple", "Apricot", "Banana"}) d->Items()->Add()->SetCaption(caption);
       },
       [](TDropGrid&, vcl::TWinControl* c) {
         TLumCustomItemSelector* list = static_cast<TLumDetailDropDown*>(c)->ListSelector();
         const vcl::TRect r = list->Items()->Items(2)->ItemRect();
         ClickAt(list->Selector(), r.Left + 20, r.Top + 5);
       },
       "Banana"},
      {"table", edGridDropDown, ecGridDropDown, "Apple",
       [](TDropGrid&, vcl::TWinControl* c) {
         auto* d = static_cast<TLumMultiColumnDropDown*>(c);
         if (d->Columns()->Count() > 0) return;
         for (const char* header : {"Fruit", "Colour"}) d->Columns()->Add()->SetHeader(header);
         for (auto row : {std::pair{"Apple", "red"}, {"Apricot", "orange"}, {"Banana", "yellow"}}) {
           TDropDownItem* item = d->Items()->Add();
           item->Text()->Add(row.first);
           item->Text()->Add(row.second);
         }
       },
       [](TDropGrid&, vcl::TWinControl* c) {
         TLumColGrid* table = static_cast<TLumMultiColumnDropDown*>(c)->Grid();
         const vcl::TRect body = table->CellRect(0, 3);
         ClickAt(table, body.Left + 5, body.Top + 5);
       },
       "Banana"},
  };
}

}  // namespace

TEST(GridDropDownEditors, EachTypeOpensOverTheCellAndEnterStoresThePopupChoice) {
  TDropGrid g;
  for (const TChoice& k : Choices()) {
    SCOPED_TRACE(k.name);
    for (bool keep : {true, false}) {
      SCOPED_TRACE(keep ? "Enter" : "Escape");
      g.grid->SetCells(1, 2, k.start);
      vcl::TWinControl* expected = g.grid->EditorControl(k.kind);
      ASSERT_NE(expected, nullptr);
      if (k.prepare) k.prepare(g, expected);
      vcl::TWinControl* c = g.Open(k.editor, 2);
      ASSERT_EQ(c, expected);
      auto* drop = static_cast<dropdown::TLumCustomDropDown*>(c);
      // Over the cell, one pixel less than it each way, with its text.
      const vcl::TRect r = g.grid->CellRect(1, 2);
      EXPECT_EQ(c->Left(), r.Left);
      EXPECT_EQ(c->Top(), r.Top);
      EXPECT_EQ(c->Width(), r.Right - r.Left - 1);
      EXPECT_EQ(c->Height(), r.Bottom - r.Top - 1);
      EXPECT_TRUE(c->Visible());
      EXPECT_TRUE(c->Focused());
      EXPECT_EQ(c->Parent(), g.grid);
      KeyInto(c->Widget(), Qt::Key_Down, Qt::AltModifier);
      ASSERT_TRUE(drop->DroppedDown());
      EXPECT_EQ(g.grid->ActiveEditorControl(), c);
      if (keep) SaveGrab(drop->DropDownForm(), std::string("grid-dropdown-popup-") + k.name);
      k.choose(g, c);
      EXPECT_FALSE(drop->DroppedDown());
      // The edit goes on after the pop-up closed.
      ASSERT_EQ(g.grid->ActiveEditorControl(), c);
      const std::string chosen = std::string(k.name) == "track bar"
                                     ? std::to_string(static_cast<dropdown::TLumTrackBarDropDown*>(c)->Position())
                                     : k.stored;
      if (keep) SaveGrab(g.grid, std::string("grid-dropdown-editor-") + k.name);
      g.events.clear();
      KeyInto(c->Widget(), keep ? Qt::Key_Return : Qt::Key_Escape);
      EXPECT_EQ(g.grid->ActiveEditorControl(), nullptr);
      EXPECT_FALSE(c->Visible());
      EXPECT_TRUE(g.grid->Focused());
      if (keep) {
        EXPECT_EQ(g.grid->Cells(1, 2), chosen);
        ASSERT_FALSE(g.events.empty());
        EXPECT_EQ(g.events.front(), "validate 1,2 " + chosen);
        EXPECT_EQ(g.events.back(), "editing done");
      } else {
        EXPECT_EQ(g.grid->Cells(1, 2), k.start);
        EXPECT_EQ(g.events, std::vector<std::string>{"editing done"});
      }
    }
  }
}

// Alt+Down on the idle grid opens the editor of a cell that edits through
// a list with its list dropped, and the current cell stays; on a cell
// with another editor, or one that may not be edited, it is the Down key.
TEST(GridDropDownEditors, AltDownOnAnIdleListCellOpensTheEditorDropped) {
  struct Case {
    const char* name;
    TEditorType editor;
    bool editable;
    bool opens;
  };
  const Case cases[] = {
      {"combo list", edComboList, true, true},
      {"editable combo", edComboEdit, true, true},
      {"wide combo list", edUniComboList, true, true},
      {"memo drop-down", edMemoDropDown, true, true},
      {"colour picker", edColorPickerDropDown, true, true},
      {"text editor", edNormal, true, false},
      {"spin editor", edSpinEdit, true, false},
      {"combo on a read-only cell", edComboList, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TDropGrid g;
    g.type = k.editor;
    g.grid->OnCanEditCell = [&](vcl::TObject*, Integer, Integer, bool& can) { can = k.editable; };
    if (auto* combo = g.grid->ComboEditor(); combo != nullptr && combo->Items()->Count() == 0)
      for (const char* item : {"Low", "High"}) combo->Items()->Add(item);
    if (auto* wide = dynamic_cast<TGridUniCombo*>(g.grid->EditorControl(ecUniCombo)))
      for (const WideString& item : {WideString(u"Low"), WideString(u"High")}) wide->Items()->Add(item);
    g.grid->SetCells(1, 2, "Low");
    g.grid->SetCol(1);
    g.grid->SetRow(2);
    g.grid->SetFocus();
    PumpEvents();
    KeyInto(g.grid->Widget(), Qt::Key_Down, Qt::AltModifier);
    vcl::TWinControl* c = g.grid->ActiveEditorControl();
    EXPECT_EQ(g.grid->Col(), 1);
    if (!k.opens) {
      // The key goes the way Down goes.
      EXPECT_EQ(c, nullptr);
      EXPECT_FALSE(g.grid->EditorMode());
      EXPECT_EQ(g.grid->Row(), 3);
      continue;
    }
    EXPECT_EQ(g.grid->Row(), 2);
    ASSERT_NE(c, nullptr);
    if (auto* combo = dynamic_cast<vcl::TCustomComboBox*>(c)) {
      EXPECT_TRUE(combo->DroppedDown());
    } else {
      auto* drop = dynamic_cast<dropdown::TLumCustomDropDown*>(c);
      ASSERT_NE(drop, nullptr);
      EXPECT_TRUE(drop->DroppedDown());
    }
    KeyInto(c->Widget(), Qt::Key_Escape);
    KeyInto(c->Widget(), Qt::Key_Escape);
  }
}

// The colour editor opens on the cell's colour (a shape cell's shape
// colour) and writes the picked colour into it, its caption as the text,
// through OnColorSelected; the image editor opens on an image cell's index
// and writes the picked one back through OnImageSelected. Escape leaves
// colour, shape and image as they were.
TEST(GridDropDownEditors, ColourAndImagePickersWriteIntoTheCellsLooks) {
  TDropGrid g;
  auto* colours = static_cast<dropdown::TLumColorPickerDropDown*>(g.grid->EditorControl(ecColorDropDown));
  g.grid->SetGridImages(g.images);
  auto graphic = [&](Integer row, TCellType type, Integer index) {
    auto gr = std::make_unique<TCellGraphic>();
    gr->CellType = type;
    gr->CellIndex = index;
    g.grid->Model().SetCellGraphic(1, row, std::move(gr));
  };
  graphic(3, ctShape, 0x0000FF);
  graphic(4, ctImageList, 1);
  g.grid->Model().SetColors(1, 2, 0x008000);
  const vcl::TColor shapeFill = g.grid->Model().Colors(1, 3);
  std::vector<std::string> told;
  g.grid->OnColorSelected = [&](vcl::TObject* sender, Integer col, Integer row, vcl::TColor& color,
                                AnsiString& value) {
    EXPECT_EQ(sender, g.grid);
    told.push_back("colour " + std::to_string(col) + "," + std::to_string(row) + " " + std::to_string(color) + " " +
                   value);
  };
  g.grid->OnImageSelected = [&](vcl::TObject*, Integer col, Integer row, Integer& index) {
    told.push_back("image " + std::to_string(col) + "," + std::to_string(row) + " " + std::to_string(index));
  };
  // Picks the list entry at index in the open pop-up of a list picker.
  auto pick = [&](dropdown::TLumCustomDropDown* drop, dropdown::TLumCustomItemSelector* list, Integer index) {
    KeyInto(drop->Widget(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(drop->DroppedDown());
    const vcl::TRect r = list->Items()->Items(index)->ItemRect();
    ClickAt(list->Selector(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    EXPECT_FALSE(drop->DroppedDown());
  };
  struct Case {
    Integer row;
    bool keep;
  };
  for (const Case& k : {Case{2, false}, Case{2, true}, Case{3, false}, Case{3, true}}) {
    SCOPED_TRACE(std::to_string(k.row) + (k.keep ? " Enter" : " Escape"));
    const vcl::TColor before = k.row == 3 ? g.grid->CellControlState().GetCellShapeColor(1, 3)
                                          : g.grid->Model().Colors(1, 2);
    ASSERT_EQ(g.Open(edColorPickerDropDown, k.row), colours);
    EXPECT_EQ(colours->SelectedColor(), before);
    told.clear();
    pick(colours, colours->ListSelector(), 4);
    EXPECT_EQ(colours->SelectedColor(), vcl::TColor(0x800000));
    const std::string caption = colours->GetText();
    EXPECT_FALSE(caption.empty());
    if (k.keep) SaveGrab(g.grid, "grid-dropdown-editor-colour");
    KeyInto(colours->Widget(), k.keep ? Qt::Key_Return : Qt::Key_Escape);
    EXPECT_EQ(g.grid->ActiveEditorControl(), nullptr);
    const vcl::TColor after = k.row == 3 ? g.grid->CellControlState().GetCellShapeColor(1, 3)
                                         : g.grid->Model().Colors(1, 2);
    if (k.keep) {
      EXPECT_EQ(after, vcl::TColor(0x800000));
      EXPECT_EQ(g.grid->Cells(1, k.row), caption);
      EXPECT_EQ(told, std::vector<std::string>{"colour 1," + std::to_string(k.row) + " " +
                                               std::to_string(0x800000) + " " + caption});
    } else {
      EXPECT_EQ(after, before);
      EXPECT_EQ(g.grid->Cells(1, k.row), "");
      EXPECT_TRUE(told.empty());
    }
  }
  // A shape cell keeps its own fill colour.
  EXPECT_EQ(g.grid->Model().Colors(1, 3), shapeFill);
  SaveGrab(g.grid, "grid-dropdown-colours-stored");

  auto* pictures = static_cast<dropdown::TLumImagePickerDropDown*>(g.grid->EditorControl(ecImageDropDown));
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "image Enter" : "image Escape");
    ASSERT_EQ(g.Open(edImagePickerDropDown, 4), pictures);
    EXPECT_EQ(pictures->Items()->Count(), 4);
    EXPECT_EQ(pictures->GetSelectedImageIndex(), 1);
    told.clear();
    pick(pictures, pictures->ListSelector(), 3);
    EXPECT_EQ(pictures->GetSelectedImageIndex(), 3);
    KeyInto(pictures->Widget(), keep ? Qt::Key_Return : Qt::Key_Escape);
    EXPECT_EQ(g.grid->ActiveEditorControl(), nullptr);
    Integer index = -1;
    ASSERT_TRUE(g.grid->CellControlState().GetCellImageIndex(1, 4, index));
    EXPECT_EQ(index, keep ? 3 : 1);
    EXPECT_EQ(told, keep ? std::vector<std::string>{"image 1,4 3"} : std::vector<std::string>{});
  }
  // A data-image cell holding no number opens no editor.
  graphic(5, ctDataImage, 0);
  g.grid->SetCells(1, 5, "two");
  g.type = edImagePickerDropDown;
  g.grid->SetRow(5);
  EXPECT_THROW(g.grid->ShowCellEditor(), ELumGridError);
  EXPECT_FALSE(g.grid->EditorActive());
  EXPECT_EQ(g.grid->ActiveEditorControl(), nullptr);
  EXPECT_FALSE(pictures->Visible());
}

namespace {

rtl::TFormatSettings UsDates() {
  rtl::TFormatSettings s = rtl::FormatSettings();
  s.DateSeparator = '/';
  s.TimeSeparator = ':';
  s.ShortDateFormat = "M/d/yyyy";
  s.ShortTimeFormat = "h:nn AMPM";
  s.LongTimeFormat = "h:nn:ss AMPM";
  return s;
}

// The picker's date field, where its keys are typed.
QWidget* Field(vcl::TWinControl* picker) {
  auto* field = picker->Widget()->findChild<QDateTimeEdit*>("field");
  return field != nullptr ? field : picker->Widget();
}

}  // namespace

// The date-and-time editor opens on the cell's date and time, at least as
// high as the cell; a date stepped with the arrow key goes back into the
// cell with its time on Enter and on Tab, Escape keeps the cell's text, an
// empty cell opens at the present moment and stays empty on Escape, and an
// unchecked picker empties the cell.
TEST(GridDropDownEditors, DateAndTimeEditorKeepsTheDateWithItsTime) {
  rtl::TFormatSettingsScope locale(UsDates());
  TDropGrid g;
  auto* picker = dynamic_cast<TGridDateTimePicker*>(g.grid->EditorControl(ecDateTimePicker));
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->Grid(), g.grid);
  const AnsiString start = "3/14/2026 9:26 AM";
  const rtl::TDateTime loaded = rtl::EncodeDateTime(2026, 3, 14, 9, 26, 0, 0);
  auto format = [](rtl::TDateTime v) { return rtl::FormatDateTime("M/d/yyyy h:nn AMPM", v); };

  struct Case {
    const char* name;
    Qt::Key key;
    Integer col;  // the current column afterwards
    bool stored;
  };
  for (const Case& k : {Case{"Enter", Qt::Key_Return, 1, true}, Case{"Escape", Qt::Key_Escape, 1, false},
                        Case{"Tab", Qt::Key_Tab, 2, true}}) {
    SCOPED_TRACE(k.name);
    auto options = g.grid->Options();
    if (k.key == Qt::Key_Tab)
      options.Include(vcl::goTabs);
    else
      options.Exclude(vcl::goTabs);
    g.grid->SetOptions(options);
    g.grid->SetCells(1, 2, start);
    ASSERT_EQ(g.Open(edDateTimeEdit, 2), picker);
    EXPECT_EQ(picker->Parent(), g.grid);
    const vcl::TRect r = g.grid->CellRect(1, 2);
    EXPECT_EQ(picker->Left(), r.Left);
    EXPECT_EQ(picker->Top(), r.Top);
    EXPECT_EQ(picker->Width(), r.Right - r.Left - 1);
    EXPECT_GE(picker->Height(), r.Bottom - r.Top - 1);
    EXPECT_EQ(picker->Kind(), dropdown::dkDateTime);
    EXPECT_NEAR(picker->DateTime(), loaded, 1e-9);
    EXPECT_NEAR(g.grid->LoadedDateTime(), loaded, 1e-9);
    // The arrow key steps the date part under the caret.
    KeyInto(Field(picker), Qt::Key_Up);
    const rtl::TDateTime stepped = picker->DateTime();
    EXPECT_GT(std::fabs(stepped - loaded), 0.5);
    EXPECT_NEAR(std::fmod(stepped, 1.0), std::fmod(loaded, 1.0), 1e-9);
    EXPECT_EQ(g.grid->ActiveEditorControl(), picker);
    if (k.key == Qt::Key_Return) SaveGrab(g.grid, "grid-dropdown-editor-date-time");
    g.events.clear();
    KeyInto(Field(picker), k.key);
    EXPECT_EQ(g.grid->ActiveEditorControl(), nullptr);
    EXPECT_FALSE(picker->Visible());
    EXPECT_EQ(g.grid->Col(), k.col);
    EXPECT_EQ(g.grid->Cells(1, 2), k.stored ? format(stepped) : start);
    if (k.stored) {
      EXPECT_EQ(g.events.front(), "validate 1,2 " + format(stepped));
    } else {
      EXPECT_NEAR(picker->DateTime(), loaded, 1e-9);
      EXPECT_EQ(g.events, std::vector<std::string>{"editing done"});
    }
  }

  // An empty cell opens at the present moment; Escape keeps it empty.
  g.grid->SetCells(1, 3, "");
  ASSERT_EQ(g.Open(edDateTimeEdit, 3), picker);
  EXPECT_NEAR(picker->DateTime(), rtl::Now(), 2.0 / 1440);
  KeyInto(Field(picker), Qt::Key_Escape);
  EXPECT_EQ(g.grid->Cells(1, 3), "");
  // Unchecked, the picker stands for no date: the cell is emptied.
  g.grid->SetCells(1, 4, start);
  ASSERT_EQ(g.Open(edDateTimeEdit, 4), picker);
  picker->SetShowCheckbox(true);
  picker->SetChecked(false);
  KeyInto(Field(picker), Qt::Key_Return);
  EXPECT_EQ(g.grid->Cells(1, 4), "");
  // The next edit opens checked again, on its cell's value.
  g.grid->SetCells(1, 5, start);
  ASSERT_EQ(g.Open(edDateTimeEdit, 5), picker);
  EXPECT_TRUE(picker->Checked());
  picker->SetShowCheckbox(false);
  // Without goTabs and validation Tab is the form's: the edit goes on.
  auto options = g.grid->Options();
  options.Exclude(vcl::goTabs);
  g.grid->SetOptions(options);
  g.grid->OnCellValidate = nullptr;
  KeyInto(Field(picker), Qt::Key_Tab);
  EXPECT_EQ(g.grid->ActiveEditorControl(), picker);
  EXPECT_TRUE(g.grid->EditorActive());
  KeyInto(Field(picker), Qt::Key_Escape);
  EXPECT_EQ(g.grid->Cells(1, 5), start);
}

// The keys that leave a drop-down editor, on the memo editor as the
// family's example: Enter, Up and Down write and validate and move as the
// grid does; a refused value stays, all of it selected; PageUp ends the
// edit where it is; End and Alt+Down keep the editor; Tab with goTabs moves
// on; Escape writes nothing. Typed characters reach the grid's OnKeyPress
// and edits its OnEditChange.
TEST(GridDropDownEditors, LeaveKeysOfTheDropDownFamily) {
  TDropGrid g;
  auto* memo = dynamic_cast<TGridMemoDropDown*>(g.grid->EditorControl(ecMemoDropDown));
  ASSERT_NE(memo, nullptr);
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* verdict;
    const char* cell;
    Integer col, row;
    bool open;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"enter", Qt::Key_Return, Qt::NoModifier, "", "note", 1, 2, false, {"validate 1,2 note", "editing done"}},
      {"enter refused", Qt::Key_Return, Qt::NoModifier, "refuse", "old", 1, 2, true, {"validate 1,2 note"}},
      {"down", Qt::Key_Down, Qt::NoModifier, "", "note", 1, 3, false, {"validate 1,2 note", "editing done"}},
      {"up", Qt::Key_Up, Qt::NoModifier, "", "note", 1, 1, false, {"validate 1,2 note", "editing done"}},
      {"page up", Qt::Key_PageUp, Qt::NoModifier, "", "note", 1, 2, false, {"editing done"}},
      {"end stays", Qt::Key_End, Qt::NoModifier, "", "old", 1, 2, true, {}},
      {"tab", Qt::Key_Tab, Qt::NoModifier, "", "note", 2, 2, false, {"validate 1,2 note", "editing done"}},
      {"escape", Qt::Key_Escape, Qt::NoModifier, "", "old", 1, 2, false, {"editing done"}},
  };
  auto options = g.grid->Options();
  options.Include(vcl::goTabs);
  g.grid->SetOptions(options);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    g.grid->SetCells(1, 2, "old");
    g.verdict = k.verdict;
    ASSERT_EQ(g.Open(edMemoDropDown, 2), memo);
    memo->SetText("note");
    g.events.clear();
    KeyInto(memo->Widget(), k.key, k.mods);
    EXPECT_EQ(g.grid->Cells(1, 2), k.cell);
    EXPECT_EQ(g.grid->Col(), k.col);
    EXPECT_EQ(g.grid->Row(), k.row);
    EXPECT_EQ(g.grid->ActiveEditorControl() == memo, k.open);
    EXPECT_EQ(g.events, k.events);
    if (std::string(k.name) == "enter refused") {
      EXPECT_EQ(memo->Text(), "note");
      EXPECT_EQ(memo->SelStart(), 0);
      EXPECT_EQ(memo->SelLength(), 4);
    }
    if (g.grid->ActiveEditorControl() == memo) {
      g.verdict.clear();
      KeyInto(memo->Widget(), Qt::Key_Escape);
    }
  }
  // Alt+Down opens the pop-up: no value is written, no cell moves.
  g.grid->SetCells(1, 2, "old");
  ASSERT_EQ(g.Open(edMemoDropDown, 2), memo);
  KeyInto(memo->Widget(), Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(memo->DroppedDown());
  EXPECT_EQ(g.grid->Row(), 2);
  EXPECT_EQ(g.grid->ActiveEditorControl(), memo);
  KeyInto(memo->Memo()->Widget(), Qt::Key_Escape);
  EXPECT_FALSE(memo->DroppedDown());
  KeyInto(memo->Widget(), Qt::Key_Escape);

  // With AdvanceOnEnter and AdvanceAutoEdit Enter opens the next cell's
  // editor; the grid hears typed keys and edits.
  g.grid->Navigation()->AdvanceOnEnter = true;
  g.grid->Navigation()->AdvanceAutoEdit = true;
  g.grid->Navigation()->SetAdvanceDirection(adTopBottom);
  g.grid->SetCells(1, 3, "next");
  std::vector<std::string> heard;
  g.grid->OnKeyPress = [&](vcl::TObject* sender, vcl::WideChar& key) {
    if (sender == memo) heard.push_back(std::string("key ") + static_cast<char>(key));
  };
  g.grid->OnEditChange = [&](vcl::TObject* sender, Integer col, Integer row, const AnsiString& value) {
    EXPECT_EQ(sender, g.grid);
    heard.push_back("change " + std::to_string(col) + "," + std::to_string(row) + " " + value);
  };
  ASSERT_EQ(g.Open(edMemoDropDown, 2), memo);
  memo->SetSelStart(0);
  memo->SetSelLength(static_cast<Integer>(memo->Text().size()));
  KeyInto(memo->Widget(), Qt::Key_Z);
  EXPECT_EQ(heard.front(), "key z");
  EXPECT_EQ(heard.back(), "change 1,2 z");
  KeyInto(memo->Widget(), Qt::Key_Return);
  EXPECT_EQ(g.grid->Cells(1, 2), "z");
  EXPECT_EQ(g.grid->Row(), 3);
  EXPECT_EQ(g.grid->ActiveEditorControl(), memo);
  EXPECT_EQ(memo->MemoValue(), "next");
  KeyInto(memo->Widget(), Qt::Key_Escape);
}

// Every drop-down editor belongs to a grid: another owner fails with the
// invalid type cast error; the date-and-time editor takes any owner. An
// editor about to show asks OnGetEditorProp for its real cell, drops its
// pop-up at once with DirectComboDrop, and a button of its pop-up's header
// or footer reaches the grid's event with the current cell. The pop-up's
// header and footer take the grid's ControlLook.
TEST(GridDropDownEditors, OwnersEditorPropsDirectDropAndPopupButtons) {
  TDropGrid g;
  std::vector<std::function<void(vcl::TComponent*)>> makers = {
      [](vcl::TComponent* o) { delete new TGridTrackbarDropDown(o); },
      [](vcl::TComponent* o) { delete new TGridMemoDropDown(o); },
      [](vcl::TComponent* o) { delete new TGridCalculatorDropDown(o); },
      [](vcl::TComponent* o) { delete new TGridTimepickerDropDown(o); },
      [](vcl::TComponent* o) { delete new TGridDetailPickerDropDown(o); },
      [](vcl::TComponent* o) { delete new TGridGridDropDown(o); },
      [](vcl::TComponent* o) { delete new TGridColorDropDown(o); },
      [](vcl::TComponent* o) { delete new TGridImageDropDown(o); },
  };
  for (const auto& make : makers) EXPECT_THROW(make(g.form), EInvalidCast);
  auto* loose = new TGridDateTimePicker(g.form);
  EXPECT_EQ(loose->Grid(), nullptr);
  delete loose;

  std::vector<std::string> told;
  g.grid->OnGetEditorProp = [&](vcl::TObject*, Integer col, Integer row, TEditLink*) {
    told.push_back("prop " + std::to_string(col) + "," + std::to_string(row));
  };
  auto button = [&](const char* where) {
    return [&told, where](vcl::TObject* sender, Integer col, Integer row, Integer index) {
      told.push_back(std::string(where) + " " + std::to_string(col) + "," + std::to_string(row) + " " +
                     std::to_string(index));
    };
  };
  g.grid->OnDropDownHeaderButtonClick = button("header");
  g.grid->OnDropDownFooterButtonClick = button("footer");
  g.grid->MouseActions()->DirectComboDrop = true;
  // The grid's header and footer looks go to the editor shown.
  g.grid->ControlLook()->DropDownHeader()->SetCaption("Level");
  g.grid->ControlLook()->DropDownHeader()->SetVisible(true);
  g.grid->ControlLook()->DropDownFooter()->SetCaption("0 to 10");
  g.grid->ControlLook()->DropDownFooter()->SetVisible(true);
  g.grid->SetCells(1, 3, "4");
  auto* track = static_cast<dropdown::TLumTrackBarDropDown*>(g.Open(edTrackbarDropDown, 3));
  ASSERT_EQ(track, g.grid->EditorControl(ecTrackbarDropDown));
  EXPECT_EQ(track->Position(), 4);
  EXPECT_TRUE(track->DroppedDown());
  EXPECT_EQ(track->DropDownHeader()->Caption(), "Level");
  EXPECT_TRUE(track->DropDownHeader()->Visible());
  EXPECT_EQ(track->DropDownFooter()->Caption(), "0 to 10");
  EXPECT_TRUE(track->DropDownFooter()->Visible());
  SaveGrab(track->DropDownForm(), "grid-dropdown-popup-header-footer");
  TControlLook copy(g.grid);
  copy.Assign(g.grid->ControlLook());
  EXPECT_EQ(copy.DropDownHeader()->Caption(), "Level");
  EXPECT_EQ(copy.DropDownFooter()->Caption(), "0 to 10");
  track->HeaderButtonClick(1);
  track->FooterButtonClick(0);
  EXPECT_EQ(told, (std::vector<std::string>{"prop 1,3", "header 1,3 1", "footer 1,3 0"}));
  KeyInto(track->TrackBar()->Widget(), Qt::Key_Escape);
  EXPECT_FALSE(track->DroppedDown());
  KeyInto(track->Widget(), Qt::Key_Escape);
  EXPECT_EQ(g.grid->ActiveEditorControl(), nullptr);
  EXPECT_EQ(g.grid->Cells(1, 3), "4");
}
