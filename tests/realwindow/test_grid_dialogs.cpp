// The dialogs whose grids take a user's values, opened from the main window
// and typed into with the X server's own keys: every kind of cell editor
// they use shows exactly what was typed, the cell and the saved page hold
// it, and Tab and Enter go on to the dialog's buttons as they do in any
// dialog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "GridCellClick.h"
#include "RealWindowRig.h"
#include "core/VormekParamsU.h"
#include "core/forms/CustTagEditU.h"
#include "core/forms/VormekDevSetupU.h"
#include "grid/GridCombo.h"
#include "grid/GridComponent.h"
#include "htmledit/control/psHtmlEdit.h"
#include "controls/ToolPanels.h"
#include "ide/CategoryButtons.h"
#include "rtl/IniFiles.h"
#include "vcl/StdCtrls.h"
#include "vcl/ToolTipBalloon.h"

using namespace idetest;
using rtl::AnsiString;

namespace {

// The newest shown form of class T, or null.
template <class T>
T* ShownForm() {
  for (rtl::Integer i = vcl::Screen->FormCount() - 1; i >= 0; --i)
    if (auto* f = dynamic_cast<T*>(vcl::Screen->Forms(i)); f && f->Visible()) return f;
  return nullptr;
}

// A click on the palette's button for the tag kind named caption; the
// script runs inside the modal dialog it opens.
void InsertTag(RealWindow& w, const std::string& caption, const std::function<void(core::TfrmCustTagEdit*)>& script) {
  ide::Tfrm_Main* form = w.Form();
  int item = -1;
  const auto& items = form->InsertHTMLpanel->Category(0).Items;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].Caption == caption) item = static_cast<int>(i);
  ASSERT_GE(item, 0) << caption;
  // Looked for from the loop until the dialog is up; the script then runs
  // inside the dialog's own modal loop.
  bool ran = false;
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    core::TfrmCustTagEdit* dialog = ShownForm<core::TfrmCustTagEdit>();
    if (ran || dialog == nullptr) return;
    ran = true;
    poll.stop();
    EXPECT_TRUE(w.Input().WaitActive(dialog->Widget()->window()));
    script(dialog);
    // A script that failed half-way leaves the dialog: it goes, so the
    // test goes on.
    if (dialog->Visible() && dialog->ModalResult() == vcl::mrNone) dialog->SetModalResult(vcl::mrCancel);
  });
  poll.start();
  // The palette lies on the "Insert" tab of the left bar: a click on the
  // tab slides it out.
  controls::TLumToolPanelTab* bar = form->ct;
  const vcl::Integer tab = bar->PanelIndex(form->insertPanel);
  for (const auto& span : bar->TabSpans())
    if (span.Item == tab) w.Input().Click(bar->Widget(), QPoint(bar->Width() / 2, span.Start + span.Length / 2));
  ASSERT_TRUE(w.Input().WaitFor([&] {
    QWidget* palette = form->InsertHTMLpanel->Widget();
    return palette->isVisible() && palette->mapTo(palette->window(), QPoint(0, 0)).x() >= 0;
  }));
  w.Input().Wait(500);  // the slide's end
  w.Shot("palette");
  const vcl::TRect r = form->InsertHTMLpanel->ItemRect(0, item);
  w.Input().Click(form->InsertHTMLpanel->Widget(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  w.Input().WaitFor([&] { return ran && ShownForm<core::TfrmCustTagEdit>() == nullptr; });
  EXPECT_TRUE(ran);
}

}  // namespace

TEST(RealDialogs, TagDialogTakesTypedPinOperatorAndDecimalAndTabReachesOk) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("tags.htm", "<html><body><p>start</p></body></html>");
  testkit::RealInput& input = w.Input();
  w.ClickText("start", true);
  w.Shot("page");

  InsertTag(w, "If PIN X[<|>]n", [&](core::TfrmCustTagEdit* dialog) {
    grid::TVadOdizadEzev* grid = dialog->ParamsTable;
    w.Shot("dialog");
    // The pin (a spin editor on "1"): one key, slowly, then a second. (The
    // module's IF PIN syntax takes pins 1 to 11, not 12 to 17.)
    ASSERT_EQ(grid->Row(), 1);
    input.Type("1");
    EXPECT_EQ(GridEditorText(grid), "1");
    input.Wait(300);
    input.Type("1");
    EXPECT_EQ(GridEditorText(grid), "11");
    w.Shot("pin-typed");
    // Enter stores it and ends the edit; the cell shows it.
    input.Key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(2, 1), "11");
    EXPECT_EQ(grid->ActiveEditorControl(), nullptr);
    // The operator (a list): its first letter picks it.
    input.Key(Qt::Key_Down);
    input.Type(">");
    EXPECT_EQ(GridEditorText(grid), ">");
    input.Key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(2, 2), ">");
    // The decimal (a float spin, 0 to 5).
    input.Key(Qt::Key_Down);
    input.Type("2.5");
    EXPECT_EQ(GridEditorText(grid), "2.5");
    w.Shot("decimal-typed");
    // One Tab stores and validates the value and reaches "Ok".
    input.Key(Qt::Key_Tab);
    w.Shot("tabbed");
    EXPECT_EQ(grid->Cells(2, 3), "2.50");
    EXPECT_EQ(dialog->ActiveControl(), dialog->OkButt);
    // Enter on the focused "Ok" presses it.
    input.Key(Qt::Key_Return);
    EXPECT_EQ(dialog->ModalResult(), vcl::mrOk);
  });
  w.Shot("inserted");
  w.ClickCommand(w.Form()->SaveAct);
  const std::string body = FlatBody(Slurp(page));
  // The tag takes the value as typed; the cell shows it in the grid's
  // float format.
  EXPECT_NE(body.find("<!--(IF PIN 11 > 2.5)-->"), std::string::npos) << body;
}

// Fault: in a tag dialog's number cell "3" then Alt+O (a letter no control
// of the dialog underlines) gave "3o". A letter typed with Alt held is
// never text: the cell keeps what was typed, and Enter stores it.
TEST(RealDialogs, ALetterTypedWithAltNeverGoesIntoATagDialogsCell) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("alt.htm", "<html><body><p>start</p></body></html>");
  testkit::RealInput& input = w.Input();
  w.ClickText("start", true);
  InsertTag(w, "If PIN X[<|>]n", [&](core::TfrmCustTagEdit* dialog) {
    grid::TVadOdizadEzev* grid = dialog->ParamsTable;
    const struct {
      int row;
      const char* typed;
      Qt::Key letter;
      const char* stored;
    } cells[] = {{1, "3", Qt::Key_O, "3"}, {3, "2.5", Qt::Key_Z, "2.50"}};
    for (const auto& c : cells) {
      SCOPED_TRACE(c.row);
      ClickGridCell(w, grid, 2, c.row);
      input.Type(c.typed);
      ASSERT_EQ(GridEditorText(grid), c.typed);
      input.Key(c.letter, Qt::AltModifier);
      w.Shot("alt-" + std::to_string(c.row));
      EXPECT_EQ(GridEditorText(grid), c.typed);
      EXPECT_EQ(dialog->ModalResult(), vcl::mrNone);
      input.Key(Qt::Key_Return);
      EXPECT_EQ(grid->Cells(2, c.row), c.stored);
    }
  });
}

// Fault: in the tag dialogs' number editors Ctrl+A selected nothing, so
// "7" typed after it on "19" gave "197". Ctrl+A selects the whole value,
// and what is typed next replaces it, in the whole-number and the decimal
// editor alike.
TEST(RealDialogs, CtrlASelectsTheWholeValueOfTheTagDialogsNumberEditors) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("select.htm", "<html><body><p>start</p></body></html>");
  testkit::RealInput& input = w.Input();
  w.ClickText("start", true);
  InsertTag(w, "If PIN X[<|>]n", [&](core::TfrmCustTagEdit* dialog) {
    grid::TVadOdizadEzev* grid = dialog->ParamsTable;
    struct Row {
      const char* what;
      int row;
      const char* first;
      const char* then;
      const char* cell;
    };
    const Row rows[] = {
        {"pin (whole number)", 1, "19", "7", "7"},
        {"decimal", 3, "2.5", "3", "3.00"},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what);
      while (grid->Row() < row.row) input.Key(Qt::Key_Down);
      ASSERT_EQ(grid->Row(), row.row);
      input.Type(row.first);
      ASSERT_EQ(GridEditorText(grid), row.first);
      input.Key(Qt::Key_A, Qt::ControlModifier);
      input.Type(row.then);
      w.Shot("replaced");
      EXPECT_EQ(GridEditorText(grid), row.then);
      input.Key(Qt::Key_Return);
      EXPECT_EQ(grid->Cells(2, row.row), row.cell);
    }
  });
}

// Fault: a number too long for the whole-number editor (30 digits) was
// held by the dialog while its cell showed "0", and the editor opened on
// it again started from "0". The cell shows the value it holds, and the
// editor opens on it.
TEST(RealDialogs, ANumberTooLongForItsEditorIsShownAsItIsHeld) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("long.htm", "<html><body><p>start</p></body></html>");
  testkit::RealInput& input = w.Input();
  w.ClickText("start", true);
  const std::string digits = "123456789012345678901234567890";
  InsertTag(w, "PIN X Analog[*a][/b][+c][-d],p", [&](core::TfrmCustTagEdit* dialog) {
    grid::TVadOdizadEzev* grid = dialog->ParamsTable;
    ASSERT_EQ(grid->Cells(0, 4), "c");
    while (grid->Row() < 4) input.Key(Qt::Key_Down);
    input.Type(digits);
    EXPECT_EQ(GridEditorText(grid), digits);
    input.Key(Qt::Key_Return);
    w.Shot("long-number");
    EXPECT_EQ(grid->Cells(2, 4), digits);
    EXPECT_EQ(dialog->Params().Params[3].Value, digits);
    // Opened again: the editor starts from the value held.
    input.Key(Qt::Key_F2);
    EXPECT_EQ(GridEditorText(grid), digits);
    w.Shot("opened-again");
    input.Key(Qt::Key_Escape);
    EXPECT_EQ(grid->Cells(2, 4), digits);
  });
}

TEST(RealDialogs, TagDialogTakesTypedKeyAndTextAndShiftTabGoesBack) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("key.htm", "<html><body><p>start</p></body></html>");
  testkit::RealInput& input = w.Input();
  w.ClickText("start", true);

  InsertTag(w, "If key=n", [&](core::TfrmCustTagEdit* dialog) {
    grid::TVadOdizadEzev* grid = dialog->ParamsTable;
    w.Shot("dialog");
    // The key (an editable drop-down with the module's keys): typed text
    // stays as typed.
    input.Type("MyKey");
    EXPECT_EQ(GridEditorText(grid), "MyKey");
    input.Key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(2, 1), "MyKey");
    // The operator list starts at "!="; "=" picks equal.
    input.Key(Qt::Key_Down);
    input.Type("=");
    input.Key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(2, 2), "=");
    // The value (a plain text editor).
    input.Key(Qt::Key_Down);
    input.Type("on 1");
    EXPECT_EQ(GridEditorText(grid), "on 1");
    w.Shot("typed");
    input.Key(Qt::Key_Tab);
    EXPECT_EQ(grid->Cells(2, 3), "on 1");
    EXPECT_EQ(dialog->ActiveControl(), dialog->OkButt);
    // Shift+Tab comes back to the grid.
    input.Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(dialog->ActiveControl(), grid);
    input.Key(Qt::Key_Tab);
    EXPECT_EQ(dialog->ActiveControl(), dialog->OkButt);
    input.Key(Qt::Key_Space);
    EXPECT_EQ(dialog->ModalResult(), vcl::mrOk);
  });
  w.ClickCommand(w.Form()->SaveAct);
  const std::string body = FlatBody(Slurp(page));
  EXPECT_NE(body.find("<!--(IF MyKey = on 1)-->"), std::string::npos) << body;
}

// The simulator's setup frame in its side panel: the volts (a float spin),
// a pin's state and lock (lists), the serial frame and a key with its
// value (text cells) typed with real keys; the cells, the simulated values
// and the saved project hold what was typed, and Tab goes on from a grid
// to the next one.
TEST(RealDialogs, SimulatorFrameTakesTypedValuesIntoTheProject) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenSample();
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.PinToolPanel(form->SimTab);
  core::TFrmVormekDevSetup* frame = form->SimulatorSetup;
  ASSERT_NE(frame, nullptr);
  w.Shot("frame");

  // Pin 1's volts: a float spin opened by the first typed key.
  grid::TVadOdizadEzev* pins = frame->PinSettings;
  ClickGridCell(w, pins, 2, 1);
  input.Type("2.5");
  EXPECT_EQ(GridEditorText(pins), "2.5");
  // Each change is stored while the editor is open.
  EXPECT_DOUBLE_EQ(frame->Values().GetPin(1).Volts, 2.5);
  input.Key(Qt::Key_Return);
  EXPECT_EQ(pins->Cells(2, 1), "2.50");
  w.Shot("volts");
  // Pin 2's state and lock, reached with the arrow keys in the narrow
  // panel: a letter picks the list's item.
  input.Key(Qt::Key_Down);
  input.Key(Qt::Key_Left);
  ASSERT_EQ(pins->Col(), 1);
  ASSERT_EQ(pins->Row(), 2);
  input.Type("h");
  EXPECT_EQ(GridEditorText(pins), "High");
  input.Key(Qt::Key_Return);
  EXPECT_EQ(pins->Cells(1, 2), "High");
  input.Key(Qt::Key_Right);
  input.Key(Qt::Key_Right);
  ASSERT_EQ(pins->Col(), 3);
  ASSERT_EQ(pins->Row(), 2);
  ASSERT_EQ(pins->ActiveEditorControl(), nullptr);
  w.Shot("locked");
  input.Type("t");
  EXPECT_EQ(GridEditorText(pins), "True");
  input.Key(Qt::Key_Return);
  EXPECT_EQ(pins->Cells(3, 2), "True");
  EXPECT_EQ(frame->Values().GetPin(2).State, 1);
  EXPECT_TRUE(frame->Values().GetPin(2).Locked);

  // The serial frame: a text cell; Ctrl+A selects what was typed first,
  // and what is typed next replaces it. Tab then leaves the grid for the
  // next one.
  grid::TVadOdizadEzev* general = frame->GeneralSettings;
  ClickGridCell(w, general, 1, 6);
  input.Type("xy");
  input.Key(Qt::Key_A, Qt::ControlModifier);
  input.Type("AB 12");
  EXPECT_EQ(GridEditorText(general), "AB 12");
  input.Key(Qt::Key_Tab);
  EXPECT_EQ(general->Cells(1, 6), "AB 12");
  EXPECT_EQ(frame->Values().SerialFrame, "AB 12");
  EXPECT_EQ(form->ActiveControl(), pins) << (form->ActiveControl() ? form->ActiveControl()->Name() : "none");
  w.Shot("tabbed");

  // A key and its value, the key grid reached with Tab as well, the value
  // with Right.
  grid::TVadOdizadEzev* keys = frame->KeyGrid;
  TabIntoGridsFirstCell(w, keys);
  if (HasFatalFailure()) return;
  input.Type("MYKEY");
  input.Key(Qt::Key_Return);
  input.Key(Qt::Key_Right);
  input.Type("42");
  input.Key(Qt::Key_Return);
  EXPECT_EQ(keys->Cells(0, 1), "MYKEY");
  EXPECT_EQ(keys->Cells(1, 1), "42");
  w.Shot("keys");

  form->SaveProject();
  rtl::TMemIniFile ini(form->Project()->GetFileName());
  const AnsiString section = core::kSimSection;
  EXPECT_EQ(ini.ReadString(section, "PIN.VOLTS.1", ""), "2.5");
  EXPECT_EQ(ini.ReadInteger(section, "PIN.STATUS.2", -1), 1);
  EXPECT_TRUE(ini.ReadBool(section, "PIN.LOCKED.2", false));
  EXPECT_EQ(ini.ReadString(section, "Serial.Frame", ""), "AB 12");
  EXPECT_EQ(ini.ReadString(core::kExtraKeysSection, "Key.0", ""), "MYKEY");
  EXPECT_EQ(ini.ReadString(core::kExtraKeysSection, "Value.0", ""), "42");
}

// A tag dialog's grid from the keyboard alone: Backspace on an idle cell
// opens its editor as a typed character does and empties it, Enter in the
// editor commits the cell and keeps the dialog, and Enter outside an
// editor presses "Ok".
TEST(RealDialogs, TagDialogTakesBackspaceAndEnterCommitsTheCellThenPressesOk) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("enter.htm", "<html><body><p>start</p></body></html>");
  testkit::RealInput& input = w.Input();
  w.ClickText("start", true);

  InsertTag(w, "If PIN X[<|>]n", [&](core::TfrmCustTagEdit* dialog) {
    grid::TVadOdizadEzev* grid = dialog->ParamsTable;
    ASSERT_EQ(grid->Row(), 1);
    ASSERT_EQ(grid->ActiveEditorControl(), nullptr);
    input.Key(Qt::Key_Backspace);
    w.Shot("backspace");
    // The pin cell holds what is typed: its text editor opens.
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(GridEditorText(grid), "");
    input.Type("7");
    // Enter commits the cell; the dialog stays.
    input.Key(Qt::Key_Return);
    w.Shot("committed");
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->ActiveEditorControl(), nullptr);
    EXPECT_EQ(grid->Cells(2, 1), "7");
    EXPECT_EQ(dialog->ModalResult(), vcl::mrNone);
    EXPECT_TRUE(dialog->Visible());
    // The operator and the decimal, each committed by Enter.
    input.Key(Qt::Key_Down);
    input.Type("<");
    input.Key(Qt::Key_Return);
    input.Key(Qt::Key_Down);
    input.Type("3");
    input.Key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(2, 3), "3.00");
    EXPECT_EQ(dialog->ModalResult(), vcl::mrNone);
    // Enter with no editor open is the dialog's: "Ok".
    input.Key(Qt::Key_Return);
    EXPECT_EQ(dialog->ModalResult(), vcl::mrOk);
  });
  w.ClickCommand(w.Form()->SaveAct);
  const std::string body = FlatBody(Slurp(page));
  EXPECT_NE(body.find("<!--(IF PIN 7 < 3)-->"), std::string::npos) << body;
}

// The simulator's pins from the keyboard: a state picked in the dropped
// list with Down and Enter is the pin's at once, and typed volts are the
// pin's when the pins can take them; a voltage beyond their range is
// refused with the range, and the editor stays on it.
TEST(RealDialogs, SimulatorPinsTakeAListPickAndTypedVoltsFromTheKeyboard) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample();
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.PinToolPanel(form->SimTab);
  core::TFrmVormekDevSetup* frame = form->SimulatorSetup;
  ASSERT_NE(frame, nullptr);
  grid::TVadOdizadEzev* pins = frame->PinSettings;

  // Pin 1's state: Enter opens the list editor, Alt+Down drops its list,
  // Down picks "High", Enter takes it and ends the edit.
  ClickGridCell(w, pins, 1, 1);
  input.Key(Qt::Key_Return);
  ASSERT_NE(pins->ActiveEditorControl(), nullptr);
  input.Key(Qt::Key_Down, Qt::AltModifier);
  input.Key(Qt::Key_Down);
  w.Shot("list-down");
  input.Key(Qt::Key_Return);
  w.Shot("list-enter");
  EXPECT_EQ(pins->ActiveEditorControl(), nullptr);
  EXPECT_EQ(pins->Cells(1, 1), "High");
  EXPECT_EQ(frame->Values().GetPin(1).State, 1);

  // Volts typed into pins 2 and 3.
  ClickGridCell(w, pins, 2, 2);
  input.Type("1.2");
  input.Key(Qt::Key_Return);
  EXPECT_EQ(pins->Cells(2, 2), "1.20");
  EXPECT_FLOAT_EQ(frame->Values().GetPin(2).Volts, 1.2f);
  input.Key(Qt::Key_Down);
  input.Type("2");
  input.Key(Qt::Key_Return);
  EXPECT_EQ(pins->Cells(2, 3), "2.00");
  EXPECT_FLOAT_EQ(frame->Values().GetPin(3).Volts, 2.0f);
  // 330 V: refused, the range shown at the editor, which stays open.
  input.Key(Qt::Key_Down);
  input.Type("330");
  input.Key(Qt::Key_Return);
  w.Shot("refused");
  EXPECT_NE(pins->ActiveEditorControl(), nullptr);
  EXPECT_FLOAT_EQ(frame->Values().GetPin(4).Volts, 0.0f);
  vcl::TBalloonTip* balloon = vcl::CurrentBalloonTip();
  ASSERT_NE(balloon, nullptr);
  EXPECT_TRUE(balloon->Visible());
  EXPECT_NE(balloon->Text.find("0.00 to 5.00"), std::string::npos) << balloon->Text;
  // Escape leaves the pin as it was.
  input.Key(Qt::Key_Escape);
  EXPECT_EQ(pins->ActiveEditorControl(), nullptr);
  EXPECT_EQ(pins->Cells(2, 4), "0.00");
  EXPECT_FLOAT_EQ(frame->Values().GetPin(4).Volts, 0.0f);

  // A double click opens the cell's editor as a user opens it to type a
  // new value: what is typed replaces the "0.00" the cell showed.
  const vcl::TRect cell = pins->CellRect(2, 5);
  input.DoubleClick(pins->Widget(), QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
  ASSERT_TRUE(input.WaitFor([&] { return pins->ActiveEditorControl() != nullptr; })) << "no editor on pin 5's volts";
  input.Type("3.3");
  w.Shot("double-click-typed");
  EXPECT_EQ(GridEditorText(pins), "3.3");
  input.Key(Qt::Key_Return);
  EXPECT_EQ(pins->Cells(2, 5), "3.30");
  EXPECT_FLOAT_EQ(frame->Values().GetPin(5).Volts, 3.3f);

  // Tab from the general settings reaches the pins, and what is typed
  // there edits the pins' current cell.
  grid::TVadOdizadEzev* general = frame->GeneralSettings;
  ClickGridCell(w, general, 1, 6);
  input.Key(Qt::Key_Tab);
  ASSERT_TRUE(input.WaitFor([&] { return pins->Focused(); })) << "Tab did not reach the pins";
  // The pins' current cell is still pin 5's volts.
  ASSERT_EQ(pins->Col(), 2);
  ASSERT_EQ(pins->Row(), 5);
  input.Type("4");
  ASSERT_NE(pins->ActiveEditorControl(), nullptr) << "typing on the pins' cell opened no editor";
  input.Key(Qt::Key_Return);
  w.Shot("tab-typed");
  EXPECT_EQ(pins->Cells(2, 5), "4.00");
  EXPECT_FLOAT_EQ(frame->Values().GetPin(5).Volts, 4.0f);
}

// Alt+Down on a pin's Low/High cell whose editor is closed opens the cell's
// list editor with its list dropped, as the key does on any closed
// drop-down; the current cell stays. A pick from the list is the pin's.
TEST(RealDialogs, AltDownOnAClosedListCellDropsItsList) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample();
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.PinToolPanel(form->SimTab);
  core::TFrmVormekDevSetup* frame = form->SimulatorSetup;
  ASSERT_NE(frame, nullptr);
  grid::TVadOdizadEzev* pins = frame->PinSettings;

  ClickGridCell(w, pins, 1, 2);
  ASSERT_EQ(pins->ActiveEditorControl(), nullptr);
  const AnsiString before = pins->Cells(1, 2);
  input.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(input.WaitFor([&] { return pins->ActiveEditorControl() != nullptr; }))
      << "Alt+Down opened no editor; the current row is " << pins->Row();
  auto* combo = dynamic_cast<grid::TGridCombo*>(pins->ActiveEditorControl());
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(input.WaitFor([&] { return combo->DroppedDown(); })) << "the list did not drop";
  w.Shot("alt-down-dropped");
  EXPECT_EQ(pins->Row(), 2);
  EXPECT_EQ(pins->Col(), 1);
  // The other state, picked from the dropped list.
  const bool wasLow = before == "Low";
  input.Key(wasLow ? Qt::Key_Down : Qt::Key_Up);
  input.Key(Qt::Key_Return);
  w.Shot("alt-down-picked");
  EXPECT_EQ(pins->ActiveEditorControl(), nullptr);
  EXPECT_EQ(pins->Cells(1, 2), wasLow ? "High" : "Low");
  EXPECT_EQ(frame->Values().GetPin(2).State, wasLow ? 1 : 0);

  // On a cell whose editor is no list (the volts), Alt+Down opens no
  // editor.
  ClickGridCell(w, pins, 2, 3);
  input.Key(Qt::Key_Down, Qt::AltModifier);
  input.Wait(200);
  EXPECT_EQ(pins->ActiveEditorControl(), nullptr);
}

// The key drop-down of the "If key=n" dialog with its text not selected on
// entry: F2 opens it with the caret after the text, so a typed character
// follows it; with caret positioning a click on the idle cell opens it with
// the caret at the clicked character.
TEST(RealDialogs, TagDialogsKeyDropDownTakesTheCaretAtTheEndOrAtTheClickedCharacter) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("caret.htm", "<html><body><p>start</p></body></html>");
  testkit::RealInput& input = w.Input();
  w.ClickText("start", true);

  InsertTag(w, "If key=n", [&](core::TfrmCustTagEdit* dialog) {
    grid::TVadOdizadEzev* grid = dialog->ParamsTable;
    grid->Navigation()->EditSelectAll = false;
    grid->MouseActions()->DirectEdit = true;
    grid->MouseActions()->CaretPositioning = true;
    ASSERT_EQ(grid->Row(), 1);
    input.Type("MyKey");
    input.Key(Qt::Key_Return);
    ASSERT_EQ(grid->Cells(2, 1), "MyKey");

    // F2: the caret after the text.
    input.Key(Qt::Key_F2);
    auto* combo = dynamic_cast<grid::TGridCombo*>(grid->ActiveEditorControl());
    ASSERT_NE(combo, nullptr);
    QLineEdit* field = qobject_cast<QComboBox*>(combo->Widget())->lineEdit();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(input.WaitFor([&] { return field->hasFocus(); }));
    EXPECT_EQ(field->cursorPosition(), 5);
    EXPECT_FALSE(field->hasSelectedText());
    // Where the third character starts, for the click below.
    field->setCursorPosition(2);
    const QPoint onK =
        field->mapToGlobal(QPoint(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() + 1,
                                  field->height() / 2));
    field->setCursorPosition(5);
    input.Type("2");
    EXPECT_EQ(GridEditorText(grid), "MyKey2");
    w.Shot("caret-at-the-end");
    input.Key(Qt::Key_Return);
    ASSERT_EQ(grid->Cells(2, 1), "MyKey2");
    ASSERT_EQ(grid->ActiveEditorControl(), nullptr);

    // A click on the idle cell, just right of where "K" starts.
    input.ClickAt(onK);
    ASSERT_TRUE(input.WaitFor([&] { return grid->ActiveEditorControl() == combo && field->hasFocus(); }));
    EXPECT_EQ(field->cursorPosition(), 2);
    input.Type("X");
    EXPECT_EQ(GridEditorText(grid), "MyXKey2");
    w.Shot("caret-at-the-click");
    input.Key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(2, 1), "MyXKey2");
  });
}

// The dialog's parameters grid with whole columns selected from its
// headers: a click on the "Value" header selects that column over every
// parameter, a Shift-click on "Name" stretches the selection to it, and a
// Shift-click on "Description" takes it back to the first two columns.
TEST(RealDialogs, TagDialogsHeaderShiftClickExtendsTheColumnSelection) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("columns.htm", "<html><body><p>start</p></body></html>");
  testkit::RealInput& input = w.Input();
  w.ClickText("start", true);

  InsertTag(w, "If key=n", [&](core::TfrmCustTagEdit* dialog) {
    grid::TVadOdizadEzev* grid = dialog->ParamsTable;
    grid->MouseActions()->ColSelect = true;
    ASSERT_EQ(grid->RowCount(), 4);
    const auto header = [&](rtl::Integer col) {
      const vcl::TRect r = grid->CellRect(col, 0);
      return grid->Widget()->mapToGlobal(QPoint(r.Left + 20, (r.Top + r.Bottom) / 2));
    };
    input.ClickAt(header(2));
    ASSERT_TRUE(input.WaitFor([&] { return grid->Selection() == vcl::TGridRect{2, 1, 2, 3}; }))
        << grid->Selection().Left << "," << grid->Selection().Right;
    w.Shot("value-column");
    input.ClickAt(header(0), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(input.WaitFor([&] { return grid->Selection() == vcl::TGridRect{0, 1, 2, 3}; }))
        << grid->Selection().Left << "," << grid->Selection().Right;
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_TRUE(grid->Focused());
    w.Shot("name-to-value");
    input.ClickAt(header(1), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(input.WaitFor([&] { return grid->Selection() == vcl::TGridRect{0, 1, 1, 3}; }))
        << grid->Selection().Left << "," << grid->Selection().Right;
    w.Shot("name-to-description");
  });
}

// Fault: in the simulator's pins an item picked in a Low/High, Locked or
// Direction list was the pin's at once, and Escape then showed the old
// item again while the pin kept the one abandoned; with the list dropped,
// Escape only closed the list. Escape abandons the edit in every kind of
// cell the panel has (lists, the volts' spin, the settings' text): one
// Escape closes the editor, the cell shows what it held before, and the
// simulated value is that one again.
TEST(RealDialogs, EscapeInTheSimulatorsCellsPutsTheOldValueBack) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample();
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.PinToolPanel(form->SimTab);
  core::TFrmVormekDevSetup* frame = form->SimulatorSetup;
  ASSERT_NE(frame, nullptr);
  grid::TVadOdizadEzev* pins = frame->PinSettings;
  const auto pin = [&] { return frame->Values().GetPin(1); };
  const core::TPinData before = pin();
  ASSERT_EQ(before.State, 0);
  ASSERT_FALSE(before.Locked);
  ASSERT_EQ(before.Direction, 0);

  // Pin 1's lists, each opened by Enter and stepped to its other item
  // with Down, closed or dropped (Alt+Down): the pin takes the item as it
  // is picked, and gives it up on Escape.
  struct ListCase {
    rtl::Integer col;
    bool dropped;
    const char* picked;
    const char* old;
  };
  const ListCase lists[] = {
      {1, false, "High", "Low"},     {1, true, "High", "Low"},     {3, false, "True", "False"},
      {3, true, "True", "False"},    {4, false, "Output", "Input"}, {4, true, "Output", "Input"},
  };
  for (const ListCase& c : lists) {
    SCOPED_TRACE(std::string("column ") + std::to_string(c.col) + (c.dropped ? " dropped" : " closed"));
    ClickGridCell(w, pins, c.col, 1);
    input.Key(Qt::Key_Return);
    auto* combo = dynamic_cast<grid::TGridCombo*>(pins->ActiveEditorControl());
    ASSERT_NE(combo, nullptr);
    if (c.dropped) {
      input.Key(Qt::Key_Down, Qt::AltModifier);
      ASSERT_TRUE(input.WaitFor([&] { return combo->DroppedDown(); })) << "the list did not drop";
    }
    input.Key(Qt::Key_Down);
    if (!c.dropped) {
      EXPECT_EQ(GridEditorText(pins), c.picked);
      EXPECT_EQ(pin().State + pin().Locked + pin().Direction, 1) << "the picked item is not the pin's";
    }
    w.Shot(std::string("picked-") + std::to_string(c.col) + (c.dropped ? "-dropped" : ""));
    input.Key(Qt::Key_Escape);
    w.Shot(std::string("escaped-") + std::to_string(c.col) + (c.dropped ? "-dropped" : ""));
    EXPECT_EQ(pins->ActiveEditorControl(), nullptr) << "one Escape left the editor open";
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(pins->Cells(c.col, 1), c.old);
    EXPECT_EQ(pin().State, 0);
    EXPECT_FALSE(pin().Locked);
    EXPECT_EQ(pin().Direction, 0);
    EXPECT_TRUE(input.WaitFor([&] { return pins->Focused(); })) << "the grid did not get the keys back";
  }

  // The volts: typed volts are the pin's at once, and Escape takes them
  // back.
  ClickGridCell(w, pins, 2, 1);
  const AnsiString volts = pins->Cells(2, 1);
  input.Type("3.3");
  EXPECT_FLOAT_EQ(pin().Volts, 3.3f);
  input.Key(Qt::Key_Escape);
  EXPECT_EQ(pins->ActiveEditorControl(), nullptr);
  EXPECT_EQ(pins->Cells(2, 1), volts);
  EXPECT_FLOAT_EQ(pin().Volts, before.Volts);

  // A general setting: the typed address goes, the old one is the
  // module's again.
  grid::TVadOdizadEzev* general = frame->GeneralSettings;
  ClickGridCell(w, general, 1, 0);
  const AnsiString address = general->Cells(1, 0);
  ASSERT_FALSE(address.empty());
  input.Type("10.9.8.7");
  EXPECT_EQ(frame->Values().IPAddress, "10.9.8.7");
  input.Key(Qt::Key_Escape);
  w.Shot("address-escaped");
  EXPECT_FALSE(general->EditorMode());
  EXPECT_EQ(general->Cells(1, 0), address);
  EXPECT_EQ(frame->Values().IPAddress, address);
}
