// The tag dialog on its form: laid out as the palette's dialogs are, every
// parameter kind edited with its own editor through synthetic Qt keys, the
// values stored as the tag needs them, refusals keeping the editor on its
// cell, and the tags built from it read back by the page conversion and
// found whole by the simulator's pattern.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FormsTestSupport.h"
#include "core/DeviceSimulatorU.h"
#include "core/KnRegExU.h"
#include "core/VormekCmdU.h"
#include "core/VormekWebParserU.h"
#include "core/forms/CoreFormsU.h"
#include "core/forms/CustTagEditU.h"
#include "dropdown/HtmlText.h"
#include "grid/GridCombo.h"
#include "grid/GridComponent.h"
#include "grid/GridControlEditors.h"
#include "grid/GridSpin.h"
#include "rtl/Locale.h"
#include "vcl/StdCtrls.h"

using namespace core;
using namespace forms_test;

namespace {

// Installs the real dialog, counting how often core asks for it.
struct TInstalledDialog {
  int shown = 0;
  TInstalledDialog() {
    InstallCoreForms();
    TShowTagDialog real = ShowTagDialog();
    SetShowTagDialog([this, real](const AnsiString& title, TcustomTagParams& params, const TTagCheck& check) {
      ++shown;
      return real(title, params, check);
    });
  }
  ~TInstalledDialog() { SetShowTagDialog(nullptr); }
};

// What a user does in the open dialog.
struct TDialogUser {
  TfrmCustTagEdit* form;
  grid::TVadOdizadEzev* grid() const { return form->ParamsTable; }

  // Moves to the value cell of a shown row and opens its editor with F2.
  vcl::TWinControl* OpenEditor(Integer row) {
    grid()->SetCol(2);
    grid()->SetRow(row);
    KeyTo(grid(), Qt::Key_F2);
    Pump();
    if (vcl::TWinControl* c = grid()->ActiveEditorControl()) return c;
    return grid()->InplaceEditor();
  }
  // Replaces the text of the row's value with typed keys and presses Enter.
  vcl::TWinControl* Type(Integer row, const std::string& text) {
    vcl::TWinControl* editor = OpenEditor(row);
    EXPECT_NE(editor, nullptr);
    if (!editor) return nullptr;
    KeyTo(editor, Qt::Key_A, Qt::ControlModifier);
    KeyTo(editor, Qt::Key_Delete);
    if (!text.empty()) TypeTo(editor, text);
    KeyTo(editor, Qt::Key_Return);
    Pump();
    return editor;
  }
  // Chooses an entry of the row's drop-down list by its text, with the
  // arrow keys, and presses Enter.
  void Choose(Integer row, const std::string& text) {
    vcl::TWinControl* editor = OpenEditor(row);
    auto* combo = dynamic_cast<grid::TGridCombo*>(editor);
    ASSERT_NE(combo, nullptr);
    const Integer target = combo->Items()->IndexOf(text);
    ASSERT_GE(target, 0) << text;
    while (combo->ItemIndex() < target) KeyTo(combo, Qt::Key_Down);
    while (combo->ItemIndex() > target) KeyTo(combo, Qt::Key_Up);
    KeyTo(combo, Qt::Key_Return);
    Pump();
  }
  std::vector<AnsiString> Offered(Integer row) {
    auto* combo = dynamic_cast<grid::TGridCombo*>(OpenEditor(row));
    std::vector<AnsiString> items;
    if (combo)
      for (Integer i = 0; i < combo->Items()->Count(); ++i) items.push_back(combo->Items()->Strings(i));
    KeyTo(grid()->ActiveEditorControl() ? grid()->ActiveEditorControl() : grid(), Qt::Key_Escape);
    Pump();
    return items;
  }
  // The editor open on the current cell; null when none is.
  vcl::TWinControl* OpenOnCell() {
    if (vcl::TWinControl* c = grid()->ActiveEditorControl()) return c;
    return grid()->EditorMode() ? grid()->InplaceEditor() : nullptr;
  }
  void Ok() { ClickOn(form->OkButt); }
  void Cancel() { ClickOn(form->Button2); }
};

// Runs script inside the next tag dialog that opens.
void WhenDialogOpens(std::function<void(TDialogUser&)> script) {
  Later([script] {
    auto* form = OpenForm<TfrmCustTagEdit>();
    if (form == nullptr) {
      ADD_FAILURE() << "no tag dialog open";
      return;
    }
    TDialogUser user{form};
    script(user);
    // A script that left the dialog open ends it, so the test goes on.
    if (form->Visible() && form->ModalResult() == vcl::mrNone) user.Cancel();
  });
}

// The tag as the simulator's search finds it: the whole text.
bool SimulatorFindsWhole(const AnsiString& tag) {
  TKnRegEx re;
  re.SetIgnoreCase(true);
  re.MatchPattern()->Add(kSimulatorTagPattern);
  TKnMatchPos pos;
  const AnsiString text = "<p>" + tag + "</p>";
  return re.FindMatch(text, pos) && pos.FirstIndex == 4 && static_cast<size_t>(pos.MatchLength) == tag.size();
}

}  // namespace

TEST(TagDialog, FormLayout) {
  auto* form = vcl::Create<TfrmCustTagEdit>(nullptr);
  std::unique_ptr<TfrmCustTagEdit, void (*)(TfrmCustTagEdit*)> guard(form, [](TfrmCustTagEdit* f) { vcl::Free(f); });
  form->LoadParams(VormekTagTemplate(vtPinAnalogCalc));
  form->SetCaption("Insert Tag PIN X Analog[*a][/b][+c][-d],p");
  EXPECT_EQ(form->ClientWidth(), 621);
  EXPECT_EQ(form->ClientHeight(), 297);
  EXPECT_EQ(form->BorderStyle(), vcl::TFormBorderStyle::bsSingle);
  EXPECT_EQ(form->Position(), vcl::poScreenCenter);
  EXPECT_EQ(form->Font()->Name(), "Tahoma");
  EXPECT_TRUE(form->FormatMask->Font()->Style().Contains(vcl::fsBold));
  EXPECT_EQ(form->FormatMask->Caption(), "<!--(PIN X ANALOG*A/B+C-D, P)-->");
  EXPECT_EQ(form->Desc->Caption(), "The element is replaced by a number representing the calculation result.");
  auto* g = form->ParamsTable;
  EXPECT_EQ(g->ColCount(), 3);
  EXPECT_EQ(g->RowCount(), 7);
  EXPECT_EQ(g->FixedCols(), 0);
  EXPECT_EQ(g->FixedRows(), 1);
  EXPECT_EQ(g->ColWidths(0), 64);
  EXPECT_EQ(g->ColWidths(1), 349);
  EXPECT_EQ(g->ColWidths(2), 172);
  EXPECT_EQ(g->RowHeights(3), 21);
  EXPECT_EQ(g->Cells(0, 0), "Name");
  EXPECT_EQ(g->Cells(1, 0), "Description");
  EXPECT_EQ(g->Cells(2, 0), "Value");
  // Default shown, a value when there is one.
  EXPECT_EQ(g->Cells(0, 1), "X");
  EXPECT_EQ(g->Cells(1, 1), "Pin number");
  EXPECT_EQ(g->Cells(2, 1), "1");
  EXPECT_EQ(g->Cells(0, 6), "p");
  EXPECT_EQ(g->Cells(2, 6), "0");
  EXPECT_EQ(g->Cells(2, 2), "");
  EXPECT_EQ(form->OkButt->Caption(), "Ok");
  EXPECT_EQ(form->Button2->Caption(), "Cancel");
  form->Show();
  const QImage img = GrabForm(form, "coreforms-tag-dialog.png");
  EXPECT_FALSE(img.isNull());
}

TEST(TagDialog, LowOrHighThatIsNoNumberRaisesBeforeShowing) {
  TInstalledDialog installed;
  TcustomTagParams params = VormekTagTemplate(vtIfPinEqual);
  params.Params[1].Value = "x";
  EXPECT_THROW(ShowTagDialog()("Edit Tag If PIN x=n", params, {}), rtl::EConvertError);
  EXPECT_EQ(OpenForm<TfrmCustTagEdit>(), nullptr);
}

// The edge cases of the palette's kinds, each through the real dialog.
TEST(TagDialog, KindsEditedThroughTheirEditors) {
  struct Case {
    const char* what;
    Integer type;
    std::function<void(TDialogUser&)> script;  // null: no dialog expected
    const char* wantTag;
    const char* wantPage;
  };
  const std::vector<Case> cases = {
      {"only X and p filled", vtPinAnalogCalc,
       [](TDialogUser& u) {
         u.Type(1, "7");
         u.Type(6, "2");
         // An optional value typed and taken back again is accepted empty.
         u.Type(2, "3");
         u.Type(2, "");
         EXPECT_EQ(u.grid()->Cells(2, 2), "");
         EXPECT_EQ(u.form->Params().Params[1].Value, "");
         u.Ok();
       },
       "<#_zelbe54f7mdl type=\"2\" X=\"7\" p=\"2\" />", "<!--(PIN 7 ANALOG,2)-->"},
      {"decimals in the calculation, as typed", vtPinAnalogCalc,
       [](TDialogUser& u) {
         u.Type(2, "1.5");
         u.Type(3, "2");
         u.Type(4, "0.25");
         u.Type(5, "0.5");
         u.Type(6, "2");
         EXPECT_EQ(u.grid()->Cells(2, 2), "1.5");
         EXPECT_EQ(u.grid()->Cells(2, 4), "0.25");
         u.Ok();
       },
       nullptr, "<!--(PIN 1 ANALOG*1.5/2+0.25-0.5,2)-->"},
      {"Else without a dialog", vtElse, nullptr, "<#_zelbe54f7mdl type=\"9\" />", "<!--(ELSE)-->"},
      {"EndIF without a dialog", vtEndIf, nullptr, "<#_zelbe54f7mdl type=\"10\" />", "<!--(ENDIF)-->"},
      {"IF PIN = hides its operator", vtIfPinEqual,
       [](TDialogUser& u) {
         EXPECT_EQ(u.grid()->RowCount(), 3) << "the operator row is hidden";
         EXPECT_EQ(u.grid()->Cells(0, 2), "a");
         EXPECT_EQ(u.grid()->Cells(2, 2), "High");
         EXPECT_EQ(u.Offered(2), (std::vector<AnsiString>{"Low", "High"}));
         u.Choose(2, "Low");
         EXPECT_EQ(u.form->Params().Params[1].Value, "0");
         u.Choose(2, "High");
         EXPECT_EQ(u.form->Params().Params[1].Value, "1");
         u.Choose(2, "Low");
         // Pins 1 to 11: the module's IF PIN syntax has no pin 12 to 17.
         u.Type(1, "11");
         u.Ok();
       },
       "<#_zelbe54f7mdl type=\"6\" x=\"11\" a=\"0\" OPT=\"3\" />", "<!--(IF PIN 11 = 0)-->"},
      {"IF PIN < offers two operators", vtIfPinCompare,
       [](TDialogUser& u) {
         EXPECT_EQ(u.Offered(2), (std::vector<AnsiString>{"<", ">"}));
         u.Choose(2, ">");
         EXPECT_EQ(u.form->Params().Params[1].Value, "5");
         u.Type(3, "2.5");
         u.Ok();
       },
       "<#_zelbe54f7mdl type=\"7\" x=\"1\" OPT=\"5\" a=\"2.5\" />", "<!--(IF PIN 1 > 2.5)-->"},
      {"IF KEY starts at not equal", vtIfKey,
       [](TDialogUser& u) {
         EXPECT_EQ(u.grid()->Cells(2, 2), "!=");
         EXPECT_EQ(u.form->Params().Params[1].Value, "0");
         EXPECT_TRUE(u.grid()->HasComboBox(2, 2));
         EXPECT_FALSE(u.grid()->HasComboBox(2, 1));
         EXPECT_EQ(u.Offered(2), (std::vector<AnsiString>{"<", "=", ">", "<=", ">=", "!="}));
         u.Type(1, "REG5");
         u.Type(3, "9");
         u.Ok();
       },
       nullptr, "<!--(IF REG5 != 9)-->"},
  };
  TInstalledDialog installed;
  TVormekWebParser parser;
  TvormekTagList& list = *parser.VormekTagList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    installed.shown = 0;
    if (c.script) WhenDialogOpens(c.script);
    AnsiString tag;
    ASSERT_TRUE(list.Items(c.type)->InsertTag(parser, tag));
    EXPECT_EQ(installed.shown, c.script ? 1 : 0);
    if (c.wantTag) {
      EXPECT_EQ(tag, c.wantTag);
    }
    EXPECT_EQ(parser.EditorToPage(tag), c.wantPage);
    EXPECT_TRUE(SimulatorFindsWhole(tag)) << tag;
    Pump();
  }
}

TEST(TagDialog, RefusedValuesKeepTheEditorOnTheCell) {
  TInstalledDialog installed;
  TBoxRecorder boxes;
  TVormekWebParser parser;
  TvormekTagList& list = *parser.VormekTagList();
  WhenDialogOpens([](TDialogUser& u) {
    vcl::TWinControl* editor = u.Type(1, "12");
    EXPECT_EQ(u.OpenOnCell(), editor) << "a pin 12 is refused";
    EXPECT_EQ(u.grid()->Row(), 1);
    KeyTo(editor, Qt::Key_Escape);
    Pump();
    EXPECT_EQ(u.grid()->Cells(2, 1), "1");
    editor = u.Type(3, "6");
    EXPECT_EQ(u.grid()->ActiveEditorControl(), editor) << "6 lies outside 0 to 5";
    KeyTo(editor, Qt::Key_Escape);
    Pump();
    u.Type(3, "4.75");
    EXPECT_EQ(u.grid()->ActiveEditorControl(), nullptr);
    EXPECT_EQ(u.grid()->Cells(2, 3), "4.75");
    u.Ok();
  });
  AnsiString tag;
  ASSERT_TRUE(list.Items(vtIfPinCompare)->InsertTag(parser, tag));
  EXPECT_EQ(parser.EditorToPage(tag), "<!--(IF PIN 1 < 4.75)-->");
  // Each refusal says which values the cell takes.
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_NE(boxes.boxes[0].Text.find("from 1 to 11"), rtl::AnsiString::npos) << boxes.boxes[0].Text;
  EXPECT_NE(boxes.boxes[1].Text.find("from 0 to 5"), rtl::AnsiString::npos) << boxes.boxes[1].Text;
}

// A number or pin cell holds what is typed. What the module would not
// read as the number meant (a fraction where it reads digits only, a sign,
// a comma, a second point, places past one digit) is refused when the cell
// is left, with a message that says what the cell takes; never changed.
TEST(TagDialog, NumberCellsTakeWhatTheModuleReadsAndRefuseTheRest) {
  struct Row {
    const char* what;
    Integer type;
    Integer row;
    const char* typed;
    const char* refusal;  // empty: taken as typed
  };
  const Row rows[] = {
      {"a factor with a fraction", vtPinAnalogCalc, 2, "1.5", ""},
      {"a term with a fraction", vtPinAnalogCalc, 5, "0.125", ""},
      {"a factor too long for a whole-number editor", vtPinAnalogCalc, 2, "123456789012345678901234567890", ""},
      {"a divisor with a fraction", vtPinAnalogCalc, 3, "1.5", "b must be a whole number."},
      {"a factor with a sign", vtPinAnalogCalc, 2, "-2", "a must be a number such as 2 or 1.5."},
      {"a factor with a decimal comma", vtPinAnalogCalc, 2, "1,5", "a must be a number such as 2 or 1.5."},
      {"a term with two points", vtPinAnalogCalc, 4, "1.2.3", "c must be a number such as 2 or 1.5."},
      {"places past one digit", vtPinAnalogCalc, 6, "12", "p must be a whole number from 0 to 9."},
      {"places with a fraction", vtPinAnalogCalc, 6, "1.5", "p must be a whole number from 0 to 9."},
      {"a serial index with a fraction", vtSerialData, 1, "1.5", "X must be a whole number."},
      {"a pin", vtPin, 1, "11", ""},
      {"a pin with a fraction", vtPin, 1, "1.1", "X must be a pin number from 1 to 11."},
      {"a pin with a decimal comma", vtPinText, 1, "1,2", "X must be a pin number from 1 to 11."},
      {"a pin with a sign", vtIfPinCompare, 1, "+3", "x must be a pin number from 1 to 11."},
  };
  TInstalledDialog installed;
  TVormekWebParser parser;
  TvormekTagList& list = *parser.VormekTagList();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TBoxRecorder boxes;
    WhenDialogOpens([&](TDialogUser& u) {
      vcl::TWinControl* editor = u.Type(r.row, r.typed);
      // Said when the cell is left, by Enter.
      if (*r.refusal == 0) {
        EXPECT_EQ(boxes.Texts(), std::vector<AnsiString>{});
      } else {
        EXPECT_EQ(boxes.Texts(), std::vector<AnsiString>{r.refusal});
      }
      if (*r.refusal == 0) {
        EXPECT_EQ(u.OpenOnCell(), nullptr);
        EXPECT_EQ(u.grid()->Cells(2, r.row), r.typed);
        EXPECT_EQ(u.form->Params().Params[static_cast<size_t>(r.row - 1)].Value, r.typed);
      } else {
        EXPECT_EQ(u.OpenOnCell(), editor) << "the editor left the refused value";
        EXPECT_EQ(u.grid()->Row(), r.row);
        if (editor) {
          EXPECT_EQ(editor->Text(), r.typed);
        }
      }
      u.Cancel();
    });
    AnsiString tag;
    EXPECT_FALSE(list.Items(r.type)->InsertTag(parser, tag));
    Pump();
  }
}

// Fault: under a desktop that writes a decimal comma the IF PIN value's
// spin stored "2,50", a number the module does not read, and the dialog's
// own check then refused it; a value "4.75" already in the tag went into
// the spin as 475. The spin shows and takes the desktop's comma; the tag
// carries the point the module reads.
TEST(TagDialog, ADecimalCommaDesktopGivesTheTagThePointTheModuleReads) {
  rtl::TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  struct Case {
    const char* what;
    const char* inTag;  // the value already in the tag; nullptr: a new tag
    const char* shown;  // the cell when the dialog opens
    const char* typed;  // nullptr: the editor opened and left with Enter
    const char* refusal;
    const char* wantPage;
  };
  const Case cases[] = {
      {"typed with a comma", nullptr, "", "2,5", "", "<!--(IF PIN 1 > 2.5)-->"},
      {"two places typed", nullptr, "", "0,75", "", "<!--(IF PIN 1 > 0.75)-->"},
      {"kept from the tag", "4.75", "4,75", nullptr, "", "<!--(IF PIN 1 > 4.75)-->"},
      {"out of range", nullptr, "", "5,5", "a must be a number from 0 to 5.", nullptr},
  };
  rtl::TFormatSettingsScope desktop(comma);
  TInstalledDialog installed;
  TVormekWebParser parser;
  TvormekTagList& list = *parser.VormekTagList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBoxRecorder boxes;
    AnsiString shown, stored;
    WhenDialogOpens([&](TDialogUser& u) {
      shown = u.grid()->Cells(2, 3);
      u.Choose(2, ">");
      if (c.typed != nullptr) {
        u.Type(3, c.typed);
      } else {
        u.OpenEditor(3);
        KeyTo(u.OpenOnCell(), Qt::Key_Return);
        Pump();
      }
      stored = u.form->Params().Params[2].Value;
      u.Ok();
    });
    AnsiString tag;
    bool inserted = false;
    if (c.inTag != nullptr) {
      rtl::TStringList lines;
      lines.Add("type=\"7\"");
      lines.Add("x=\"1\"");
      lines.Add("OPT=\"0\"");
      lines.Add(AnsiString("a=\"") + c.inTag + "\"");
      inserted = list.EditTag(lines, parser, tag);
    } else {
      inserted = list.Items(vtIfPinCompare)->InsertTag(parser, tag);
    }
    Pump();
    EXPECT_EQ(shown, c.shown);
    if (c.wantPage == nullptr) {
      EXPECT_FALSE(inserted);
      ASSERT_FALSE(boxes.Texts().empty());
      EXPECT_EQ(boxes.Texts().front(), c.refusal);
      continue;
    }
    ASSERT_TRUE(inserted);
    EXPECT_EQ(boxes.Texts(), std::vector<AnsiString>{});
    EXPECT_EQ(stored.find(','), AnsiString::npos) << stored;
    EXPECT_EQ(parser.EditorToPage(tag), c.wantPage);
    EXPECT_TRUE(SimulatorFindsWhole(tag)) << tag;
  }
}

TEST(TagDialog, RequiredValueMissingKeepsTheDialogOpen) {
  TInstalledDialog installed;
  TBoxRecorder boxes;
  TVormekWebParser parser;
  TvormekTagList& list = *parser.VormekTagList();
  bool stayedOpen = false;
  WhenDialogOpens([&](TDialogUser& u) {
    u.Ok();
    Pump();
    stayedOpen = u.form->Visible() && u.form->ModalResult() == vcl::mrNone;
    u.Type(1, "EMAIL_TO");
    u.Ok();
    Pump();
    EXPECT_EQ(boxes.boxes.size(), 2u) << "Value is still missing";
    u.Type(2, "me@example.org");
    u.Ok();
  });
  AnsiString tag;
  ASSERT_TRUE(list.Items(vtExec)->InsertTag(parser, tag));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(boxes.Texts(), (std::vector<AnsiString>{"Value for Key is required.", "Value for Value is required."}));
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].Type, vcl::mtError);
  EXPECT_EQ(boxes.beeps, (std::vector<rtl::Cardinal>{vcl::MB_ICONHAND, vcl::MB_ICONHAND}));
  EXPECT_EQ(parser.EditorToPage(tag), "<!--(EXEC EMAIL_TO=me@example.org)-->");
  EXPECT_TRUE(SimulatorFindsWhole(tag));
}

TEST(TagDialog, EditFindsNamesWithoutRegardToCaseAndCancelKeepsTheLines) {
  TInstalledDialog installed;
  TVormekWebParser parser;
  TvormekTagList& list = *parser.VormekTagList();
  rtl::TStringList lines;
  lines.Add("type=\"12\"");
  lines.Add("KEY=\"SSN\"");
  AnsiString shownKey;
  WhenDialogOpens([&](TDialogUser& u) {
    EXPECT_EQ(u.form->Caption(), "Edit Tag READ KEY");
    shownKey = u.grid()->Cells(2, 1);
    u.Cancel();
  });
  AnsiString tag;
  EXPECT_FALSE(list.EditTag(lines, parser, tag));
  EXPECT_EQ(shownKey, "SSN");
  EXPECT_EQ(lines.Count(), 2);

  WhenDialogOpens([&](TDialogUser& u) {
    u.Type(1, "VER");
    u.Ok();
  });
  ASSERT_TRUE(list.EditTag(lines, parser, tag));
  EXPECT_EQ(parser.EditorToPage(tag), "<!--(READ VER)-->");
  EXPECT_EQ(lines.Strings(0), "Key=\"VER\"");
  EXPECT_TRUE(SimulatorFindsWhole(tag));
}

// A value that holds a COMBO form control: a click on the control opens
// its list with the parameter's proposals (sorted, free typing allowed),
// or an empty list for a parameter without proposals; the chosen entry is
// written into the control and is the value the dialog hands back.
TEST(TagDialog, AComboControlInAValueOffersTheParameterProposals) {
  TInstalledDialog installed;
  TcustomTagParams params;
  params.Syntax = "MODE m";
  params.Description = "A value with a form control in it";
  TcustomTagParam mode;
  mode.Name = "Mode";
  mode.Kind = tpkText;
  mode.Description = "How the pin is driven";
  mode.List = "slow\r\nfast\r\nauto";
  mode.Value = "<CONTROL TYPE=\"COMBO\" ID=\"m\" VALUE=\"fast\" WIDTH=\"100\">";
  TcustomTagParam note = mode;
  note.Name = "Note";
  note.List.clear();
  note.Value = "<CONTROL TYPE=\"COMBO\" ID=\"n\" VALUE=\"x\" WIDTH=\"100\">";
  params.Params = {mode, note};

  struct Seen {
    std::vector<AnsiString> items;
    vcl::TComboBoxStyle style = vcl::csSimple;
    AnsiString text;
  };
  std::vector<Seen> seen;
  WhenDialogOpens([&](TDialogUser& u) {
    grid::TVadOdizadEzev* g = u.grid();
    auto* combo = dynamic_cast<grid::TControlCombo*>(g->EditorControl(grid::ecControlCombo));
    ASSERT_NE(combo, nullptr);
    for (Integer row : {1, 2}) {
      // Where the renderer lays the control out in the value cell.
      vcl::TRect bounds = g->CellRect(2, row);
      bounds.Left += 3;
      bounds.Top += 3;
      g->Canvas()->Font()->Assign(g->Font());
      dropdown::THtmlTextOptions options;
      options.HitTestOnly = true;
      dropdown::THtmlTextResult hit;
      hit.ControlId = row == 1 ? "m" : "n";
      dropdown::DrawHTMLText(g->Canvas(), g->Cells(2, row), bounds, options, hit);
      ASSERT_FALSE(hit.ControlRect.IsEmpty());
      const vcl::TRect& border = g->NonClientInsets();
      QTest::mouseClick(g->Widget(), Qt::LeftButton, Qt::NoModifier,
                        QPoint((hit.ControlRect.Left + hit.ControlRect.Right) / 2 + border.Left,
                               (hit.ControlRect.Top + hit.ControlRect.Bottom) / 2 + border.Top));
      Pump();
      ASSERT_TRUE(g->CellControlEditorOpen());
      Seen s;
      for (Integer i = 0; i < combo->Items()->Count(); ++i) s.items.push_back(combo->Items()->Strings(i));
      s.style = combo->Style();
      s.text = combo->Text();
      seen.push_back(s);
      combo->SetDroppedDown(false);
      if (row == 1) GrabForm(u.form, "coreforms-tag-dialog-control-combo.png");
      if (row == 1) KeyTo(combo, Qt::Key_Down);
      KeyTo(combo, Qt::Key_Tab);
      Pump();
      EXPECT_FALSE(g->CellControlEditorOpen());
    }
    u.Ok();
  });
  ASSERT_TRUE(ShowTagDialog()("Edit Tag MODE", params, {}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].items, (std::vector<AnsiString>{"auto", "fast", "slow"}));
  EXPECT_EQ(seen[0].style, vcl::csDropDown);
  EXPECT_EQ(seen[0].text, "fast");
  EXPECT_EQ(seen[1].items, std::vector<AnsiString>{});
  EXPECT_EQ(seen[1].text, "x");
  EXPECT_NE(params.Params[0].Value.find("VALUE=\"slow\""), std::string::npos) << params.Params[0].Value;
  EXPECT_NE(params.Params[1].Value.find("VALUE=\"x\""), std::string::npos) << params.Params[1].Value;
}
