// A user's own pages through the window: typed, given module tags from the
// palette, copied and pasted, printed and previewed as a user does it,
// with the pointer and the keys. What is saved is read back as a browser
// reads it (python3-html5lib, page_text.py) and compared with the page the
// user meant, read the same way.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include "DialogScript.h"
#include "GridCellClick.h"
#include "PrintedPaper.h"
#include "RealWindowRig.h"
#include "core/forms/CustTagEditU.h"
#include "core/forms/VormekDevSetupU.h"
#include "grid/GridComponent.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/view/psBlockNode.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psImageNode.h"
#include "ide/CategoryButtons.h"
#include "ide/CommandForms.h"
#include "ide/InsertPictureDlg.h"
#include "ide/InsertTableDlg.h"
#include "memo/LumMemo.h"
#include "memo/LumMemoSource.h"
#include "rtl/Files.h"
#include "rtl/Locale.h"
#include "vcl/ComCtrls.h"
#include "vcl/ListBox.h"
#include "vcl/Graphics.h"
#include "vcl/StdCtrls.h"
#include "../testkit/CommandOutput.h"
#include "../testkit/SourceViewShots.h"

using namespace idetest;

namespace {

// The bodies of the pages as page_text.py prints them, one per line.
std::vector<std::string> BodiesAsRead(const std::vector<std::string>& pages) {
  std::string command = "/usr/bin/python3 " TOLVANE_SOURCE_DIR "/tests/realwindow/page_text.py";
  for (const std::string& p : pages) command += " '" + p + "'";
  const std::string out = testkit::CommandOutput(command + " 2>&1");
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(out.substr(start, nl - start));
  if (start < out.size()) lines.push_back(out.substr(start));
  return lines;
}

// The saved page reads as the page the user meant (its body written out
// beside it in the scratch folder).
void ExpectSavedAs(RealWindow& w, const std::string& saved, const std::string& meantBody) {
  const std::string meant =
      w.Folders().Write("meant.htm", "<html><head><meta charset=\"utf-8\"><title>meant</title></head><body>" +
                                         meantBody + "</body></html>");
  const std::vector<std::string> bodies = BodiesAsRead({saved, meant});
  ASSERT_EQ(bodies.size(), 2u) << (bodies.empty() ? std::string() : bodies[0]);
  EXPECT_EQ(bodies[0], bodies[1]) << "saved:\n" << Slurp(saved);
}

// What was copied, pasted by Ctrl+V into the empty paragraph of a page of
// its own and saved: the saved page, read as a browser reads it, holds the
// pasted blocks after the page's first paragraph.
void ExpectPastedIntoAnotherPageAs(RealWindow& w, const std::string& name, const std::string& pasted) {
  const std::string target =
      w.OpenPage(name + "-target.htm", "<html><head><title>Target</title></head><body><p>Target words</p>"
                                       "<p>&nbsp;</p></body></html>");
  w.ClickText("Target words", true);
  w.Input().Key(Qt::Key_Down);
  w.Input().Key(Qt::Key_V, Qt::ControlModifier);
  w.Shot(name + "-pasted");
  w.ClickCommand(w.Form()->SaveAct);
  ExpectSavedAs(w, target, "<p>Target words</p>" + pasted);
}

// A page of its own for each way, the way's selection made on it by real
// input and copied with Ctrl+C, then pasted into another page and saved.
struct CopyWay {
  const char* Name;
  std::string Page;  // the body of the page the copy is made in
  std::function<void()> Select;
  std::string Pasted;  // what the other page's body holds after its first paragraph
};

template <std::size_t N>
void ExpectEachWayPastedAs(RealWindow& w, const CopyWay (&aWays)[N]) {
  for (const CopyWay& way : aWays) {
    SCOPED_TRACE(way.Name);
    const std::string name = way.Name;
    w.OpenPage(name + ".htm", "<html><head><title>Source</title></head><body>" + way.Page + "</body></html>");
    way.Select();
    w.Shot(name + "-selected");
    w.Input().Key(Qt::Key_C, Qt::ControlModifier);
    ExpectPastedIntoAnotherPageAs(w, name, way.Pasted);
  }
}

// A palette tag inserted at the caret, its parameter dialog (when it has
// one) answered with Ok as it opened.
void InsertPaletteTag(RealWindow& w, const std::string& caption, bool dialog) {
  if (!dialog) {
    w.ClickPaletteItem(caption);
    return;
  }
  const bool answered = w.AnswerModalForm(
      "frmCustTagEdit", [&] { w.ClickPaletteItem(caption); },
      [&](vcl::TCustomForm* form) {
        w.Shot("dialog");
        w.Input().Click(dynamic_cast<core::TfrmCustTagEdit*>(form)->OkButt->Widget());
      });
  EXPECT_TRUE(answered) << "no parameter dialog for " << caption;
}

// A click on the tab of a page of the page control ("HTML", the preview).
void ClickPageTab(RealWindow& w, vcl::TTabSheet* sheet) {
  ide::Tfrm_Main* form = w.Form();
  const vcl::TRect tab = form->PageControl->TabRect(sheet->TabIndex());
  w.Input().Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
  ASSERT_TRUE(w.Input().WaitFor([&] { return form->PageControl->ActivePage() == sheet; }));
}

// The line of the source view that holds text (from 0); -1 when none does.
int LineHolding(memo::TLumMemo* m, const std::string& text) { return testkit::FindInView(m, text).Line; }

// Pixels of the picture plainly green: green well over red and blue.
int GreenPixels(const QImage& picture, QRect where) {
  where &= picture.rect();
  int n = 0;
  for (int y = where.top(); y <= where.bottom(); ++y)
    for (int x = where.left(); x <= where.right(); ++x) {
      const QRgb p = picture.pixel(x, y);
      if (qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40) ++n;
    }
  return n;
}

// The picture nodes of the page, in tree order.
void CollectPictures(htmlview::TpsWindow* w, std::vector<htmlview::TpsImageNode*>& out) {
  if (!w) return;
  if (auto* picture = dynamic_cast<htmlview::TpsImageNode*>(w)) out.push_back(picture);
  for (htmlview::Integer i = 0; i < w->ChildCount(); ++i) CollectPictures(w->Child(i), out);
}

// Pixels of the screen grab that are plainly ink (dark) inside the editor's
// rectangle r.
int InkPixels(const QImage& screen, QWidget* editor, const QRect& r) {
  const QRect on(editor->mapToGlobal(r.topLeft()), r.size());
  const QRect where = on & screen.rect();
  int n = 0;
  for (int y = where.top(); y <= where.bottom(); ++y)
    for (int x = where.left(); x <= where.right(); ++x) n += qGray(screen.pixel(x, y)) < 110;
  return n;
}

}  // namespace

// A space typed right after a tag the palette put in is the page's text:
// the module serves "0.00 V", not "0.00V".
TEST(UserPages, ASpaceTypedAfterAnInsertedTagIsKept) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page =
      w.OpenPage("space.htm", "<html><head><title>Space</title></head><body><p>Readings</p></body></html>");
  w.PinToolPanel(w.Form()->insertPanel);
  w.ClickText("Readings", true);
  w.Input().Type(" Analog 1: ");
  w.Shot("typed");
  InsertPaletteTag(w, "PIN X Analog", true);
  w.Shot("inserted");
  w.Input().Type(" V");
  w.Shot("typed-after");
  w.ClickCommand(w.Form()->SaveAct);
  ExpectSavedAs(w, page, "<p>Readings Analog 1: <!--(PIN 1 ANALOG)--> V</p>");
}

// The PIN ltag/htag dialog writes only a tag the module reads back as the
// same tag: a ")" in htag would end the tag early, so the dialog refuses
// it with a message and keeps the user's values; what it does write comes
// back unchanged through the HTML view.
TEST(UserPages, ThePinTextDialogWritesOnlyWhatReadsBack) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string page =
      w.OpenPage("relay.htm", "<html><head><title>Relay</title></head><body><p>Relay:</p></body></html>");
  w.PinToolPanel(w.Form()->insertPanel);
  w.ClickText("Relay:", true);
  DialogScript messages({"OK"});
  const bool answered = w.AnswerModalForm(
      "frmCustTagEdit", [&] { w.ClickPaletteItem("PIN X ltag/hTag"); },
      [&](vcl::TCustomForm* form) {
        auto* dialog = dynamic_cast<core::TfrmCustTagEdit*>(form);
        grid::TVadOdizadEzev* grid = dialog->ParamsTable;
        // Typed over the proposals, row by row as the keys lead.
        ASSERT_EQ(grid->Row(), 1);
        input.Type("2");
        input.Key(Qt::Key_Return);
        input.Key(Qt::Key_Down);
        input.Type("Relay off");
        input.Key(Qt::Key_Return);
        EXPECT_EQ(grid->Cells(2, 2), "Relay off");
        input.Key(Qt::Key_Down);
        input.Type("Relay ON (Übertemp)");
        input.Key(Qt::Key_Return);
        w.Shot("parenthesis-typed");
        input.Click(dialog->OkButt->Widget());
        w.Shot("refused");
        EXPECT_TRUE(input.WaitFor([&] { return messages.Done(); }, 5000)) << "Ok took the parenthesis without a word";
        EXPECT_EQ(dialog->ModalResult(), vcl::mrNone);
        EXPECT_EQ(grid->Cells(2, 3), "Relay ON (Übertemp)");
        ClickGridCell(w, grid, 2, 3);
        input.Type("Relay ON, Übertemp");
        input.Key(Qt::Key_Return);
        w.Shot("comma-typed");
        input.Click(dialog->OkButt->Widget());
      });
  ASSERT_TRUE(answered);
  ASSERT_EQ(messages.Asked().size(), 1u);
  EXPECT_NE(messages.Asked()[0].find("htag"), std::string::npos) << messages.Asked()[0];
  w.Shot("inserted");
  // Through the HTML view and back, then saved.
  ClickPageTab(w, w.Form()->ts_HTML);
  w.Shot("html-view");
  ClickPageTab(w, w.Form()->ts_HTMLEdit);
  w.Shot("visual-again");
  w.ClickCommand(w.Form()->SaveAct);
  ExpectSavedAs(w, page, "<p>Relay:<!--(PIN 2 Relay off/Relay ON, Übertemp)--></p>");
}

// Fault: the calculation cells of "PIN X Analog[*a][/b][+c][-d],p" were
// whole-number spins: "1.5" typed into the factor went in as 15 without a
// word, and the page showed ten times the value meant. The factor and the
// term take a decimal as typed; the divisor, which the module reads as
// digits only, refuses it with a message and keeps what was typed.
TEST(UserPages, TheAnalogCalculationTakesADecimalAsTyped) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  const std::string page =
      w.OpenPage("level.htm", "<html><head><title>Level</title></head><body><p>Level:</p></body></html>");
  core::TFrmVormekDevSetup* simulator = form->SimulatorSetup;
  ASSERT_NE(simulator, nullptr);
  simulator->Values().PinRef(1).Volts = 2.0f;
  simulator->RefreshGrids();
  w.PinToolPanel(form->insertPanel);
  w.ClickText("Level:", true);
  DialogScript messages({"OK"});
  const bool answered = w.AnswerModalForm(
      "frmCustTagEdit", [&] { w.ClickPaletteItem("PIN X Analog[*a][/b][+c][-d],p"); },
      [&](vcl::TCustomForm* shown) {
        auto* dialog = dynamic_cast<core::TfrmCustTagEdit*>(shown);
        grid::TVadOdizadEzev* grid = dialog->ParamsTable;
        ASSERT_EQ(grid->Row(), 1);
        // The factor a.
        input.Key(Qt::Key_Down);
        ASSERT_EQ(grid->Cells(0, grid->Row()), "a");
        input.Type("1.5");
        EXPECT_EQ(GridEditorText(grid), "1.5");
        input.Key(Qt::Key_Return);
        w.Shot("factor-typed");
        EXPECT_EQ(grid->Cells(2, 2), "1.5");
        // The divisor b refuses the decimal and keeps the editor on it.
        input.Key(Qt::Key_Down);
        ASSERT_EQ(grid->Cells(0, grid->Row()), "b");
        input.Type("1.5");
        EXPECT_EQ(GridEditorText(grid), "1.5");
        input.Key(Qt::Key_Return);
        EXPECT_TRUE(input.WaitFor([&] { return messages.Done(); }, 5000)) << "b took 1.5 without a word";
        w.Shot("divisor-refused");
        EXPECT_EQ(grid->Row(), 3);
        EXPECT_EQ(GridEditorText(grid), "1.5");
        // Escape takes the typing back, and only that.
        input.Key(Qt::Key_Escape);
        w.Shot("divisor-abandoned");
        EXPECT_EQ(dialog->ModalResult(), vcl::mrNone);
        EXPECT_EQ(grid->Cells(2, 3), "");
        input.Type("2");
        input.Key(Qt::Key_Return);
        EXPECT_EQ(grid->Cells(2, 3), "2");
        // The term c, and two places.
        input.Key(Qt::Key_Down);
        ASSERT_EQ(grid->Cells(0, grid->Row()), "c");
        input.Type("0.25");
        input.Key(Qt::Key_Return);
        input.Key(Qt::Key_Down);
        input.Key(Qt::Key_Down);
        ASSERT_EQ(grid->Cells(0, grid->Row()), "p");
        input.Type("2");
        input.Key(Qt::Key_Return);
        w.Shot("all-typed");
        input.Click(dialog->OkButt->Widget());
      });
  ASSERT_TRUE(answered);
  EXPECT_EQ(messages.Asked(), std::vector<std::string>{"b must be a whole number."});
  w.Shot("inserted");
  w.ClickCommand(form->SaveAct);
  ExpectSavedAs(w, page, "<p>Level:<!--(PIN 1 ANALOG*1.5/2+0.25,2)--></p>");
  // The simulator computes with what was typed: 2 V * 1.5 / 2 + 0.25.
  DialogScript told({"OK"});
  ClickPageTab(w, form->ts_InternetExplorer);
  w.Shot("preview");
  EXPECT_EQ(told.Asked(), std::vector<std::string>{});
  const std::vector<std::string> preview = BodiesAsRead({form->GetPreviewFileName()});
  ASSERT_EQ(preview.size(), 1u);
  EXPECT_NE(preview[0].find("Level:1.75"), std::string::npos) << preview[0];
}

// Fault: the pin cell of a tag dialog was a whole-number spin that dropped
// what was not a digit: "1.1" typed for the pin went in as pin 11, "1,2"
// as pin 12 (then refused as out of range, for a value never typed). The
// cell holds what is typed; what is not a pin the module reads is refused
// when the cell is left, with a message naming the range, and stays there
// for the user to mend.
TEST(UserPages, APinCellRefusesWhatIsNotAPinAsTyped) {
  struct Row {
    const char* word;  // the caret goes to its end
    const char* typed;
    const char* taken;
    const char* saved;
  };
  const Row rows[] = {
      {"one", "1.1", "3", "<!--(PIN 3)-->"},
      {"two", "1,2", "10", "<!--(PIN 10)-->"},
      {"three", "+4", "4", "<!--(PIN 4)-->"},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string page = w.OpenPage(
      "pins.htm", "<html><head><title>Pins</title></head><body><p>one</p><p>two</p><p>three</p></body></html>");
  w.PinToolPanel(w.Form()->insertPanel);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    w.ClickText(row.word, true);
    DialogScript told({"OK"});
    const bool answered = w.AnswerModalForm(
        "frmCustTagEdit", [&] { w.ClickPaletteItem("PIN X"); },
        [&](vcl::TCustomForm* shown) {
          auto* dialog = dynamic_cast<core::TfrmCustTagEdit*>(shown);
          grid::TVadOdizadEzev* grid = dialog->ParamsTable;
          ASSERT_EQ(grid->Row(), 1);
          ASSERT_EQ(grid->Cells(0, 1), "X");
          input.Type(row.typed);
          w.Shot(std::string(row.word) + "-typed");
          EXPECT_EQ(GridEditorText(grid), row.typed);
          input.Key(Qt::Key_Return);
          EXPECT_TRUE(input.WaitFor([&] { return told.Done(); }, 5000)) << "the pin cell took it without a word";
          w.Shot(std::string(row.word) + "-refused");
          EXPECT_EQ(grid->Row(), 1);
          EXPECT_EQ(GridEditorText(grid), row.typed) << "the refused pin was changed";
          EXPECT_EQ(dialog->ModalResult(), vcl::mrNone);
          // Escape takes the typing back; a pin typed anew is taken.
          input.Key(Qt::Key_Escape);
          EXPECT_EQ(grid->Cells(2, 1), "1");
          input.Type(row.taken);
          input.Key(Qt::Key_Return);
          EXPECT_EQ(grid->Cells(2, 1), row.taken);
          input.Click(dialog->OkButt->Widget());
        });
    ASSERT_TRUE(answered);
    EXPECT_EQ(told.Asked(), std::vector<std::string>{"X must be a pin number from 1 to 11."});
  }
  w.Shot("inserted");
  w.ClickCommand(w.Form()->SaveAct);
  ExpectSavedAs(w, page,
                std::string("<p>one") + rows[0].saved + "</p><p>two" + rows[1].saved + "</p><p>three" + rows[2].saved +
                    "</p>");
}

// Fault: Escape after a refused value put the cell's text back without a
// word to the dialog, which kept the refused value: Ok then refused a value
// the cell no longer showed, and the user had to type the old one anew.
// Escape leaves the value the cell shows, and Ok takes it.
TEST(UserPages, EscapeAfterARefusedValueLeavesTheValueTheCellShows) {
  struct Row {
    const char* word;  // the caret goes to its end
    const char* tag;   // the palette's caption
    int downs;         // Down keys from the first value to the refused one
    const char* typed;
    const char* refusal;
    const char* shown;  // the cell after Escape
    const char* saved;
  };
  const Row rows[] = {
      {"one", "PIN X", 0, "1.1", "X must be a pin number from 1 to 11.", "1", "<!--(PIN 1)-->"},
      {"two", "PIN X Analog[*a][/b][+c][-d],p", 2, "1.5", "b must be a whole number.", "",
       "<!--(PIN 1 ANALOG,0)-->"},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string page =
      w.OpenPage("escape.htm", "<html><head><title>Escape</title></head><body><p>one</p><p>two</p></body></html>");
  w.PinToolPanel(w.Form()->insertPanel);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tag);
    w.ClickText(row.word, true);
    DialogScript told({"OK"});
    bool closed = false;
    const bool answered = w.AnswerModalForm(
        "frmCustTagEdit", [&] { w.ClickPaletteItem(row.tag); },
        [&](vcl::TCustomForm* shown) {
          auto* dialog = dynamic_cast<core::TfrmCustTagEdit*>(shown);
          grid::TVadOdizadEzev* grid = dialog->ParamsTable;
          ASSERT_EQ(grid->Row(), 1);
          for (int i = 0; i < row.downs; ++i) input.Key(Qt::Key_Down);
          const rtl::Integer at = grid->Row();
          input.Type(row.typed);
          input.Key(Qt::Key_Return);
          EXPECT_TRUE(input.WaitFor([&] { return told.Done(); }, 5000)) << "the cell took it without a word";
          w.Shot(std::string(row.word) + "-refused");
          EXPECT_EQ(GridEditorText(grid), row.typed);
          input.Key(Qt::Key_Escape);
          w.Shot(std::string(row.word) + "-abandoned");
          EXPECT_EQ(grid->Cells(2, at), row.shown);
          input.Click(dialog->OkButt->Widget());
          closed = input.WaitFor([&] { return dialog->ModalResult() == vcl::mrOk; }, 5000);
          w.Shot(std::string(row.word) + "-ok");
          EXPECT_TRUE(closed) << "Ok refused the value the cell no longer shows";
        });
    ASSERT_TRUE(answered);
    EXPECT_EQ(told.Asked(), std::vector<std::string>{row.refusal});
    if (!closed) return;
  }
  w.Shot("inserted");
  w.ClickCommand(w.Form()->SaveAct);
  ExpectSavedAs(w, page, std::string("<p>one") + rows[0].saved + "</p><p>two" + rows[1].saved + "</p>");
}

// Fault: under a desktop that writes a decimal comma, the IF PIN value's
// spin handed the dialog "2,50", a number the module does not read, and the
// dialog's own check refused it with no way to give the value. The spin
// takes the desktop's comma and the saved tag carries the module's point.
TEST(UserPages, AnIfPinValueTypedWithADecimalCommaIsSavedWithAPoint) {
  rtl::TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  rtl::TFormatSettingsScope desktop(comma);
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string page =
      w.OpenPage("comma.htm", "<html><head><title>Comma</title></head><body><p>low</p></body></html>");
  w.PinToolPanel(w.Form()->insertPanel);
  w.ClickText("low", true);
  DialogScript told({"OK", "OK"});
  const bool answered = w.AnswerModalForm(
      "frmCustTagEdit", [&] { w.ClickPaletteItem("If PIN X[<|>]n"); },
      [&](vcl::TCustomForm* shown) {
        auto* dialog = dynamic_cast<core::TfrmCustTagEdit*>(shown);
        grid::TVadOdizadEzev* grid = dialog->ParamsTable;
        rtl::Integer a = -1;
        for (rtl::Integer r = 1; r < grid->RowCount(); ++r)
          if (grid->Cells(0, r) == "a") a = r;
        ASSERT_GT(a, 0);
        ClickGridCell(w, grid, 2, a);
        input.Type("2,5");
        w.Shot("comma-typed");
        EXPECT_EQ(GridEditorText(grid), "2,5");
        input.Key(Qt::Key_Return);
        w.Shot("comma-taken");
        input.Click(dialog->OkButt->Widget());
        EXPECT_TRUE(input.WaitFor([&] { return dialog->ModalResult() == vcl::mrOk; }, 5000));
      });
  ASSERT_TRUE(answered);
  EXPECT_EQ(told.Asked(), std::vector<std::string>{});
  w.Shot("comma-inserted");
  w.ClickCommand(w.Form()->SaveAct);
  ExpectSavedAs(w, page, "<p>low<!--(IF PIN 1 < 2.5)--></p>");
}

// The simulator's messages name the line of the HTML view the tag stands
// on, and a double click on one shows that line there.
TEST(UserPages, AnErrorShowsItsLineAndLeadsToIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  w.OpenPage("errors.htm",
             "<html><head><title>Errors</title></head><body>\n<h1>Status</h1>\n<p>first line</p>\n"
             "<p>second line</p>\n<table><tr><td>cell</td><td>value <!--(READ FOO)--></td></tr></table>\n"
             "<p>State: <!--(IF PIN 1 = 1)-->on<!--(ELSE)-->off<!--(ENDIF)--></p>\n"
             "<p>After <!--(READ BAR)--></p>\n</body></html>");
  ClickPageTab(w, form->ts_HTML);
  const int fooLine = LineHolding(form->re_HTML, "READ FOO"), barLine = LineHolding(form->re_HTML, "READ BAR");
  ASSERT_GE(fooLine, 0);
  ASSERT_GE(barLine, 0);
  ClickPageTab(w, form->ts_InternetExplorer);
  w.PinToolPanel(form->simErrorsTab);
  w.Shot("errors");
  vcl::TListBox* list = form->SimErrorListBox;
  ASSERT_EQ(list->Items()->Count(), 2);
  EXPECT_EQ(list->Items()->Strings(0), "Line " + std::to_string(fooLine + 1) + ": Unknown key: FOO");
  EXPECT_EQ(list->Items()->Strings(1), "Line " + std::to_string(barLine + 1) + ": Unknown key: BAR");
  for (int i : {1, 0}) {
    const vcl::TRect r = list->ItemRect(i);
    input.DoubleClick(list->Widget(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    ASSERT_TRUE(input.WaitFor([&] { return form->PageControl->ActivePage() == form->ts_HTML; }));
    w.Shot(i == 0 ? "at-foo" : "at-bar");
    EXPECT_EQ(form->re_HTML->CaretY(), i == 0 ? fooLine : barLine);
    if (i == 1) ClickPageTab(w, form->ts_InternetExplorer);
  }
}

// A tag typed in the HTML view that the program cannot read stays as the
// user typed it, through the preview and back, and the error list says so.
TEST(UserPages, ATagTheProgramCannotReadIsKeptAsTypedAndReported) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  const std::string page = w.OpenPage(
      "typed.htm", "<html><head><title>Typed</title></head><body><p>Network</p><p>Address <!--(READ IP)--></p></body></html>");
  ClickPageTab(w, form->ts_HTML);
  memo::TLumMemo* m = form->re_HTML;
  const testkit::TTextAt at = testkit::FindInView(m, "Network");
  ASSERT_GE(at.Line, 0);
  const vcl::TRect cell = m->CellRect(at.Column + 7, at.Line);
  input.Click(m->Widget(), QPoint(cell.Left + 1, (cell.Top + cell.Bottom) / 2));
  input.Type(" <!--(IF KEY DHCP=1)-->by DHCP<!--(ENDIF)-->");
  w.Shot("typed");
  ClickPageTab(w, form->ts_InternetExplorer);
  w.PinToolPanel(form->simErrorsTab);
  w.Shot("preview");
  vcl::TListBox* list = form->SimErrorListBox;
  bool reported = false;
  for (int i = 0; i < list->Items()->Count(); ++i)
    reported = reported || list->Items()->Strings(i).find("<!--(IF KEY DHCP=1)-->") != std::string::npos;
  EXPECT_TRUE(reported) << "the error list does not name the tag";
  ClickPageTab(w, form->ts_HTML);
  w.Shot("html-again");
  EXPECT_GE(LineHolding(m, "Network <!--(IF KEY DHCP=1)-->by DHCP<!--(ENDIF)-->"), 0);
  ClickPageTab(w, form->ts_HTMLEdit);
  w.ClickCommand(form->SaveAct);
  ExpectSavedAs(w, page, "<p>Network <!--(IF KEY DHCP=1)-->by DHCP<!--(ENDIF)--></p><p>Address <!--(READ IP)--></p>");
}

// Copy and paste carry exactly the selection: a line selected with End,
// Shift+Home, its IF and ENDIF tags with it, and none of the page's other
// tags.
TEST(UserPages, CopyAndPasteCarryTheSelectedTagsAndNoOthers) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string page =
      w.OpenPage("copy.htm",
                 "<html><head><title>Copy</title></head><body><p>Pins <!--(PIN 3)--> and <!--(PIN 4)--></p>"
                 "<p><!--(IF PIN 1 < 2.5)--> low voltage <!--(ENDIF)--></p><p>Target</p></body></html>");
  w.ClickText("voltage");
  input.Key(Qt::Key_End);
  input.Key(Qt::Key_Home, Qt::ShiftModifier);
  w.Shot("selected");
  input.Key(Qt::Key_C, Qt::ControlModifier);
  w.ClickText("Target", true);
  input.Type(" ");
  input.Key(Qt::Key_V, Qt::ControlModifier);
  w.Shot("pasted");
  w.ClickCommand(w.Form()->SaveAct);
  ExpectSavedAs(w, page,
                "<p>Pins <!--(PIN 3)--> and <!--(PIN 4)--></p><p><!--(IF PIN 1 < 2.5)--> low voltage <!--(ENDIF)--></p>"
                "<p>Target <!--(IF PIN 1 < 2.5)--> low voltage <!--(ENDIF)--></p>");
}

// A selection from a table's caption into its head row, copied and pasted
// into a paragraph: the copy holds the caption's start without its end
// and the head group's start without its end. It raised an assertion
// while writing the copy; the caption and the row group mean nothing
// without their table, so their words paste as the words of other cells
// do, and the table stays as it was.
TEST(UserPages, ACopyFromACaptionIntoARowPastesItsWords) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string table =
      "<table border=\"1\"><caption>Pumps</caption><thead><tr><th>Sensor</th></tr></thead>"
      "<tbody><tr><td>Tank</td></tr></tbody></table>";
  const std::string page =
      w.OpenPage("caption.htm", "<html><head><title>Caption</title></head><body><p>Target</p>" + table +
                                    "</body></html>");
  w.ClickText("Pumps");
  input.Key(Qt::Key_Down, Qt::ShiftModifier);
  input.Key(Qt::Key_End, Qt::ShiftModifier);
  w.Shot("selected");
  input.Key(Qt::Key_C, Qt::ControlModifier);
  w.ClickText("Target", true);
  input.Type(" ");
  input.Key(Qt::Key_V, Qt::ControlModifier);
  w.Shot("pasted");
  w.ClickCommand(w.Form()->SaveAct);
  ExpectSavedAs(w, page, "<p>Target Pumps</p><p>Sensor</p>" + table);
}

// A picture inserted into the word an IF, ELSE and ENDIF hold in the last
// cell of a table goes in where the caret stands, the tags around it kept.
// The cell is narrow, so the word with the picture in it moves to the line
// below the IF tag's picture; that move lost the picture's place in the
// line and raised an assertion instead of inserting it.
TEST(UserPages, APictureGoesIntoTheWordTheTagsHoldInATablesLastCell) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  ide::CreateCommandForms();
  // Ten columns share the page: the last is a little wider than the IF
  // tag's picture.
  const auto table = [](const std::string& word) {
    std::string heads, cells;
    for (int i = 1; i <= 9; ++i) {
      heads += "<th>In " + std::to_string(i) + "</th>";
      cells += "<td>off</td>";
    }
    return "<p>Inputs</p><table border=\"1\"><tr>" + heads + "<th>Door</th></tr><tr>" + cells +
           "<td><!--(IF PIN 2 = 1)-->" + word + "<!--(ELSE)-->closed<!--(ENDIF)--></td></tr></table>";
  };
  const std::string page =
      w.OpenPage("alarm.htm", "<html><head><title>Alarm</title></head><body>" + table("ALARM") + "</body></html>");
  std::filesystem::copy_file(TOLVANE_TEST_DATA "/apache-manual/images/feather.gif", w.Folders().Project() + "alarm.gif");
  // Inside the word, then one character on.
  const QRect word = w.TextRectInEditor("ALARM");
  ASSERT_FALSE(word.isNull());
  input.Click(form->HTMLEdit->Widget(), QPoint(word.left() + 2, word.center().y()));
  input.Key(Qt::Key_Right);
  w.Shot("caret");
  ModalSteps steps(input);
  steps.On<ide::TfrmInsertPicture>("Insert Picture", [&](ide::TfrmInsertPicture* d) {
    input.Click(d->edtSource->Widget());
    input.Type("alarm.gif");
    w.Shot("picture-named");
    input.Click(d->btnOk->Widget());
  });
  steps.Start();
  w.ClickCommand(form->ImageAct);
  input.WaitFor([&] { return steps.Done(); });
  EXPECT_TRUE(steps.Done()) << steps.Pending();
  w.Shot("inserted");
  w.ClickCommand(form->SaveAct);
  ExpectSavedAs(w, page, table("A<img src=\"alarm.gif\" align=\"left\" width=\"248\" height=\"70\" alt=\"\">LARM"));
}

// Fault: the printed tree was laid out from a copy of the page that kept
// the screen's selection, so the selected words came out on paper white
// on the selection's blue.
TEST(UserPages, PrintPutsNoSelectionOnPaper) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page =
      w.OpenPage("printed.htm", "<html><body><p>Boiler pressure readings</p><p>Second line</p></body></html>");
  ide::Tfrm_Main* form = w.Form();
  w.DoubleClickText("pressure");
  w.Input().Settle();
  ASSERT_TRUE(form->HTMLEdit->HasTextSelection());
  w.Shot("selected");
  const QImage paper = PrintedPaper(w, page, 50);
  ASSERT_FALSE(paper.isNull()) << "nothing printed";
  // The paper: ink only, no fill of the highlight's colour.
  const vcl::TColor highlight = vcl::ColorToRGB(form->HTMLEdit->HighlightColor());
  int filled = 0, ink = 0;
  for (int y = 0; y < paper.height(); ++y)
    for (int x = 0; x < paper.width(); ++x) {
      const QRgb p = paper.pixel(x, y);
      if (std::abs(qRed(p) - vcl::GetRValue(highlight)) < 24 && std::abs(qGreen(p) - vcl::GetGValue(highlight)) < 24 &&
          std::abs(qBlue(p) - vcl::GetBValue(highlight)) < 24)
        ++filled;
      if (qGray(p) < 128) ++ink;
    }
  EXPECT_GT(ink, 20) << "the page's words are not on the paper";
  EXPECT_EQ(filled, 0) << "the selection's highlight is on the paper";
}

// Fault: a module tag's picture came out on paper with a dark green frame
// (the picture's ground, which the screen leaves out) where the screen
// shows a black one on the white page.
TEST(UserPages, ATagPicturePrintsWithTheFrameTheScreenShows) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "tagprint.htm", "<html><body><p>Tank level <!--(PIN 4 ANALOG)--> full</p><p>Closing words</p></body></html>");
  w.Shot("opened");
  const QRect level = w.TextRectInEditor("level"), full = w.TextRectInEditor("full");
  ASSERT_FALSE(level.isNull());
  ASSERT_FALSE(full.isNull());
  // The picture stands between the two words: black frame and text on
  // white, none of its ground's green.
  const QImage screen = EditorWithoutCaret(w);
  const QRect picture(level.right() + 1, level.top() - 12, full.left() - level.right() - 1, level.height() + 24);
  int dark = 0;
  for (int y = picture.top(); y <= picture.bottom(); ++y)
    for (int x = picture.left(); x <= picture.right(); ++x) dark += qGray(screen.pixel(x, y)) < 64;
  ASSERT_GT(dark, 2 * picture.width()) << "no tag picture between the words on the screen";
  EXPECT_EQ(GreenPixels(screen, picture), 0) << "the screen shows the picture's ground";

  // On paper, at about the screen's scale and at a printer's.
  for (const int dpi : {96, 300}) {
    SCOPED_TRACE(dpi);
    const QImage paper = PrintedPaper(w, page, dpi);
    ASSERT_FALSE(paper.isNull()) << "nothing printed";
    int ink = 0;
    for (int y = 0; y < paper.height(); ++y)
      for (int x = 0; x < paper.width(); ++x) ink += qGray(paper.pixel(x, y)) < 64;
    EXPECT_GT(ink, 2 * picture.width()) << "the page's words and picture are not on the paper";
    EXPECT_EQ(GreenPixels(paper, paper.rect()), 0) << "the picture's ground is on the paper";
  }
}

// Fault: formatting part of the text of an element the editor keeps as
// written (a code element inside bold text) closed the bold between the
// element's tags, so the page was saved with its tags crossing and a
// browser read other words as code and as bold than the user had.
TEST(UserPages, BoldTakenOffAWordInsideKeptCodeLeavesTheTagsNested) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "kept.htm", "<html><head><title>Kept</title></head><body><p><b>Status <code>pump running</code> now</b></p>"
                  "</body></html>");
  w.DoubleClickText("running");
  w.Input().Settle();
  ASSERT_TRUE(w.Form()->HTMLEdit->HasTextSelection());
  w.Shot("selected");
  w.Input().Key(Qt::Key_B, Qt::ControlModifier);
  w.Shot("unbolded");
  w.ClickCommand(w.Form()->SaveAct);
  ExpectSavedAs(w, page, "<p><b>Status </b><code><b>pump </b>running</code><b> now</b></p>");
}

// Fault: italic put on a line that holds a module tag left the tag's
// picture marked as selected once the selection was gone, so it stayed
// drawn selected and the next command (bold on another word) made it bold
// too.
TEST(UserPages, ATagsPictureFormattedWithItsLineIsNotTakenByTheNextCommand) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "lamp.htm", "<html><head><title>Lamp</title></head><body><p>Lamp <!--(PIN 1)--> state</p><p>Pump</p>"
                  "</body></html>");
  testkit::RealInput& input = w.Input();
  w.ClickText("Lamp");
  input.Key(Qt::Key_Home);
  input.Key(Qt::Key_End, Qt::ShiftModifier);
  w.Shot("line-selected");
  input.Key(Qt::Key_I, Qt::ControlModifier);
  w.Shot("italic");
  w.DoubleClickText("Pump");
  input.Settle();
  w.Shot("other-word-selected");
  input.Key(Qt::Key_B, Qt::ControlModifier);
  w.Shot("bold");
  w.ClickCommand(w.Form()->SaveAct);
  ExpectSavedAs(w, page, "<p><i>Lamp <!--(PIN 1)--> state</i></p><p><b>Pump</b></p>");
}

// Fault: a table put into an empty paragraph was saved inside it
// ("<p><table>...</table></p>"), which a browser does not read as written;
// the table takes the empty paragraph's place, with a paragraph to type
// in after it, and a paragraph with text keeps its text above the table.
TEST(UserPages, ATableInsertedIntoAParagraphIsNotSavedInsideIt) {
  struct Case {
    const char* Name;
    bool NewParagraph;  // Shift+Enter after the word, then the table
  };
  for (const Case& c : {Case{"empty-paragraph", true}, Case{"after-the-text", false}}) {
    SCOPED_TRACE(c.Name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    ide::CreateCommandForms();
    const std::string page = w.OpenPage(std::string(c.Name) + ".htm",
                                        "<html><head><title>Tank</title></head><body><p>Tank levels</p></body></html>");
    w.ClickText("Tank levels", true);
    if (c.NewParagraph) w.Input().Key(Qt::Key_Return, Qt::ShiftModifier);
    w.Shot(std::string(c.Name) + "-caret");
    const bool answered = w.AnswerModalForm(
        "frmInsertTable", [&] { w.ClickCommand(w.Form()->TableAct); },
        [&](vcl::TCustomForm* form) { w.Input().Click(dynamic_cast<ide::TfrmInsertTable*>(form)->btnOk->Widget()); });
    ASSERT_TRUE(answered) << "no Insert Table dialog";
    w.Input().Type("Flow");
    w.Shot(std::string(c.Name) + "-table-typed");
    w.ClickCommand(w.Form()->SaveAct);
    const std::string saved = Slurp(page);
    // As written: no table within a paragraph.
    const std::string flat = std::regex_replace(saved, std::regex("\\s+"), " ");
    EXPECT_FALSE(std::regex_search(flat, std::regex("<p[^>]*>( |&nbsp;)*<table"))) << saved;
    EXPECT_FALSE(std::regex_search(flat, std::regex("</table>( |&nbsp;)*</p>"))) << saved;
    // As a browser reads it: the paragraph with its text, then the table
    // beside it in the body, its first cell holding what was typed.
    const std::string tree =
        testkit::CommandOutput("/usr/bin/python3 " TOLVANE_SOURCE_DIR "/tests/realwindow/html5tree.py '" + page + "'");
    std::smatch p, table, cell;
    ASSERT_TRUE(std::regex_search(tree, p, std::regex("E (\\d+) p\\nT \\d+ Tank levels\\n"))) << tree;
    ASSERT_TRUE(std::regex_search(tree, table, std::regex("E (\\d+) table "))) << tree;
    EXPECT_EQ(table[1].str(), p[1].str()) << tree;
    EXPECT_LT(p.position(0), table.position(0)) << tree;
    EXPECT_TRUE(std::regex_search(tree, cell, std::regex("E \\d+ td[^\\n]*\\nT \\d+ Flow\\n"))) << tree;
  }
}

// Fault: the Insert Table dialog's class boxes offered only "None", on a
// page whose own style sheet has classes that the style box offers. Both
// class boxes offer the page's classes as the style box does, and a class
// picked there is the table's or its cells'.
TEST(UserPages, InsertTableOffersThePagesOwnClasses) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::CreateCommandForms();
  const std::string page = w.OpenPage(
      "classes.htm", "<html><head><title>Classes</title><style>.warn { color: red; } p { margin: 2px; } "
                     ".cell { background-color: yellow; }</style></head><body><p>Tank levels</p></body></html>");
  w.ClickText("Tank levels", true);
  const auto offered = [](vcl::TComboBox* box) {
    std::vector<std::string> items;
    for (int i = 0; i < box->Items()->Count(); ++i) items.push_back(box->Items()->Strings(i));
    return items;
  };
  // The style box: an empty entry, then the sheet's classes, the page's
  // own among them; the dialog's boxes offer "None" in the empty one's
  // place, then the same.
  std::vector<std::string> classes = offered(w.Form()->Cb_RibbonStyle);
  ASSERT_FALSE(classes.empty());
  ASSERT_EQ(classes[0], "");
  classes[0] = "None";
  for (const char* own : {"warn", "cell"})
    ASSERT_NE(std::find(classes.begin(), classes.end(), own), classes.end()) << own << " is not in the style box";
  const bool answered = w.AnswerModalForm(
      "frmInsertTable", [&] { w.ClickCommand(w.Form()->TableAct); },
      [&](vcl::TCustomForm* form) {
        auto* dialog = dynamic_cast<ide::TfrmInsertTable*>(form);
        w.Shot("dialog");
        struct Pick {
          vcl::TComboBox* box;
          const char* picked;
        };
        for (const Pick& pick : {Pick{dialog->cbTableClass, "warn"}, Pick{dialog->cbCellClass, "cell"}}) {
          SCOPED_TRACE(pick.box->Name());
          EXPECT_EQ(offered(pick.box), classes);
          const int downs = static_cast<int>(std::find(classes.begin(), classes.end(), pick.picked) - classes.begin());
          auto* box = qobject_cast<QComboBox*>(pick.box->Widget());
          ASSERT_NE(box, nullptr);
          input.Click(box, QPoint(box->width() - 8, box->height() / 2));
          ASSERT_TRUE(input.WaitFor([] { return QApplication::activePopupWidget() != nullptr; })) << "no list dropped";
          w.Shot(std::string("list-") + pick.picked);
          input.Key(Qt::Key_Home);
          for (int i = 0; i < downs; ++i) input.Key(Qt::Key_Down);
          input.Key(Qt::Key_Return);
          ASSERT_TRUE(input.WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
          EXPECT_EQ(pick.box->Text(), pick.picked);
        }
        w.Shot("picked");
        input.Click(dialog->btnOk->Widget());
      });
  ASSERT_TRUE(answered) << "no Insert Table dialog";
  w.Input().Type("Flow");
  w.ClickCommand(w.Form()->SaveAct);
  const std::string saved = std::regex_replace(Slurp(page), std::regex("\\s+"), " ");
  EXPECT_TRUE(std::regex_search(saved, std::regex("<table[^>]* class=\"warn\""))) << saved;
  EXPECT_TRUE(std::regex_search(saved, std::regex("<td[^>]* class=\"cell\"[^>]*> ?Flow"))) << saved;
}

namespace {

// A two-column table under a paragraph, "Valve 3:" in its second column.
const char* const kValvesTable =
    "<html><head><title>Valves</title></head><body><p>Pumps and taps</p><table width=\"300\"><tr>"
    "<td>Name</td><td>State</td></tr><tr><td>North</td><td>Valve 3:</td></tr></table></body></html>";

}  // namespace

// Fault: a click on a column's border, with no drag, moved the border to
// where the pointer stood and wrote widths into the cells; a press and
// release that do not move leave the table and the page as they were, and
// a real drag of the same border still resizes the columns.
TEST(UserPages, AClickOnAColumnBorderWithoutADragChangesNothing) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage("border.htm", kValvesTable);
  ide::Tfrm_Main* form = w.Form();
  QWidget* editor = form->HTMLEdit->Widget();
  const QRect valve = w.TextRectInEditor("Valve");
  ASSERT_FALSE(valve.isNull());
  w.Shot("opened");
  // The border's catch area lies just left of the cell's text, 7 pixels
  // wide: every pixel from well left of it to inside the first letter.
  for (int x = valve.left() - 9; x <= valve.left() + 2; ++x) {
    SCOPED_TRACE(x - valve.left());
    w.Input().Click(editor, QPoint(x, valve.center().y()));
    EXPECT_FALSE(form->Modified());
  }
  w.Shot("clicked");
  EXPECT_EQ(w.TextRectInEditor("Valve").left(), valve.left()) << "the column moved";
  w.ClickCommand(form->SaveAct);
  EXPECT_EQ(Slurp(page).find("width=\"5"), std::string::npos) << Slurp(page);
  EXPECT_EQ(Slurp(page).find("<td width"), std::string::npos) << Slurp(page);

  // The border dragged 40 pixels to the right: the second column narrows.
  w.Input().Drag(editor, QPoint(valve.left() - 3, valve.center().y()), QPoint(valve.left() + 37, valve.center().y()));
  w.Shot("dragged");
  EXPECT_GT(w.TextRectInEditor("Valve").left(), valve.left() + 20);
  w.ClickCommand(form->SaveAct);
  EXPECT_NE(Slurp(page).find("<td width"), std::string::npos) << Slurp(page);
}

// Fault: the column border's catch area reaches over the first letters of
// the cell right of it, and kept a click there: the caret stayed where it
// was. A click that moves no border goes to the text under it.
TEST(UserPages, AClickOnACellsFirstLetterPutsTheCaretThere) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  // No spacing or padding: the cell's first letter lies under the catch
  // area, which reaches 3 pixels either side of the border.
  w.OpenPage("first-letter.htm",
             "<html><head><title>Valves</title></head><body><p>Pumps and taps</p>"
             "<table width=\"300\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
             "<td>Name</td><td>State</td></tr><tr><td>North</td><td>Valve 3:</td></tr></table></body></html>");
  ide::Tfrm_Main* form = w.Form();
  QWidget* editor = form->HTMLEdit->Widget();
  const auto body = [&] { return std::string(form->HTMLEdit->SaveToString(false, true)); };
  const QRect valve = w.TextRectInEditor("Valve");
  const QRect state = w.TextRectInEditor("State");
  ASSERT_FALSE(valve.isNull());
  ASSERT_FALSE(state.isNull());
  w.Shot("opened");
  // The left half of "V", in the catch area; and of "S" in the row above.
  struct Case {
    const char* Name;
    QPoint At;
    const char* Typed;
  } cases[] = {
      {"valve-edge", QPoint(valve.left(), valve.center().y()), "Q"},
      {"valve-inside", QPoint(valve.left() + 1, valve.center().y()), "Q"},
      {"state-edge", QPoint(state.left() + 1, state.center().y()), "Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    w.ClickText("Pumps and taps", true);
    w.Input().Click(editor, c.At);
    w.Input().Type(c.Typed);
    w.Shot(c.Name);
    const std::string word = c.Name[0] == 'v' ? "Valve" : "State";
    EXPECT_NE(body().find(std::string(c.Typed) + word), std::string::npos) << body();
    EXPECT_EQ(w.TextRectInEditor(word).top(), (c.Name[0] == 'v' ? valve : state).top());
    for (size_t i = 0; i < std::string(c.Typed).size(); ++i) w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(body().find(c.Typed), std::string::npos) << body();
  }
  EXPECT_EQ(body().find("width=\"5"), std::string::npos) << body();
}

// Fault: a drag of a column border moved the border on the screen but
// wrote the new widths only at the next key or click: until then the
// page was not modified and Undo had nothing to take back.
TEST(UserPages, AColumnDragIsWrittenWhenItEndsAndUndoTakesItBack) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("drag.htm", kValvesTable);
  ide::Tfrm_Main* form = w.Form();
  QWidget* editor = form->HTMLEdit->Widget();
  const QRect valve = w.TextRectInEditor("Valve");
  ASSERT_FALSE(valve.isNull());
  ASSERT_FALSE(form->Modified());
  w.Input().Drag(editor, QPoint(valve.left() - 3, valve.center().y()), QPoint(valve.left() + 37, valve.center().y()));
  w.Shot("dragged");
  // Nothing typed or clicked since the release.
  EXPECT_TRUE(form->Modified()) << "the drag was not written when it ended";
  const QRect moved = w.TextRectInEditor("Valve");
  EXPECT_GT(moved.left(), valve.left() + 20);
  EXPECT_NE(std::string(form->HTMLEdit->SaveToString(false, true)).find("<td width"), std::string::npos);

  // One Undo takes the drag back, widths and all.
  w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
  w.Shot("undone");
  EXPECT_EQ(w.TextRectInEditor("Valve").left(), valve.left()) << "Undo did not take the drag back";
  const std::string undone = form->HTMLEdit->SaveToString(false, true);
  EXPECT_EQ(undone.find("<td width"), std::string::npos) << undone;
  // And Redo brings it again.
  w.Input().Key(Qt::Key_Y, Qt::ControlModifier);
  w.Shot("redone");
  EXPECT_EQ(w.TextRectInEditor("Valve").left(), moved.left());
}

// Fault: after a click on the "Visual" tab the keys went to the tab bar,
// so typing and Ctrl+Z did nothing until a click into the page; choosing
// the page's view hands the keys to the page, caret where it was.
TEST(UserPages, TheVisualTabHandsTheKeysToThePage) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("keys.htm", "<html><head><title>Keys</title></head><body><p>Pumps</p></body></html>");
  ide::Tfrm_Main* form = w.Form();
  const auto body = [&] { return std::string(form->HTMLEdit->SaveToString(false, true)); };
  w.ClickText("Pumps", true);
  w.Input().Type(" on");
  ASSERT_NE(body().find("Pumps on"), std::string::npos) << body();
  ClickPageTab(w, form->ts_HTML);
  w.Shot("html");
  ClickPageTab(w, form->ts_HTMLEdit);
  w.Input().Type("!");
  w.Shot("typed");
  EXPECT_NE(body().find("Pumps on!"), std::string::npos) << body();
  w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
  w.Shot("undone");
  // The typing since the click is one undo step.
  EXPECT_EQ(body().find('!'), std::string::npos) << body();
  EXPECT_NE(body().find("Pumps"), std::string::npos) << body();
}

// The tag's picture in "Pins <!--(PIN 3)--> end" selected by a click, as
// a user selects it (it stands right after "Pins ").
void ClickTagPicture(RealWindow& w) {
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  const QRect pins = w.TextRectInEditor("Pins");
  ASSERT_FALSE(pins.isNull());
  w.Input().Click(editor->Widget(), QPoint(pins.right() + 30, pins.center().y()));
  ASSERT_TRUE(w.Input().WaitFor([&] { return editor->SelectedImage() != nullptr; })) << "the click selected no picture";
  w.Shot("picture-selected");
}

// Fault: with a tag's picture selected by a click, the arrows, Home, End,
// Ctrl+End and typed letters did nothing: the user was stuck until he
// clicked into the text. A key that moves the caret takes it out beside
// the picture (before it for the keys that go back), and a typed letter
// goes right after the picture; the tag itself is never lost.
TEST(UserPages, KeysAndTypingTakeTheCaretOutOfASelectedTagsPicture) {
  struct Case {
    const char* name;
    int key;  // 0: the letter is typed at once
    Qt::KeyboardModifiers modifiers;
    const char* meant;
  };
  const Case cases[] = {
      {"Right", Qt::Key_Right, Qt::NoModifier, "<p>Pins <!--(PIN 3)-->X end</p><p>Last</p>"},
      {"Left", Qt::Key_Left, Qt::NoModifier, "<p>Pins X<!--(PIN 3)--> end</p><p>Last</p>"},
      {"End", Qt::Key_End, Qt::NoModifier, "<p>Pins <!--(PIN 3)--> endX</p><p>Last</p>"},
      {"Home", Qt::Key_Home, Qt::NoModifier, "<p>XPins <!--(PIN 3)--> end</p><p>Last</p>"},
      {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, "<p>Pins <!--(PIN 3)--> end</p><p>LastX</p>"},
      {"a letter typed", 0, Qt::NoModifier, "<p>Pins <!--(PIN 3)-->X end</p><p>Last</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
    const std::string page = w.OpenPage(
        "keys.htm", "<html><head><title>Keys</title></head><body><p>Pins <!--(PIN 3)--> end</p><p>Last</p></body></html>");
    ClickTagPicture(w);
    if (c.key) {
      w.Input().Key(c.key, c.modifiers);
      EXPECT_TRUE(w.Input().WaitFor([&] { return editor->SelectedImage() == nullptr; })) << "the picture kept the keys";
    }
    w.Input().Type("X");
    w.Shot("typed");
    EXPECT_EQ(editor->SelectedImage(), nullptr);
    w.ClickCommand(w.Form()->SaveAct);
    ExpectSavedAs(w, page, c.meant);
  }
}

// Fault: with a tag's picture selected by a click, Ctrl+V raised an
// assertion (the selected picture holds the keys and the page has no caret
// to paste at), and later did nothing. As a typed letter, the paste goes
// right after the picture, which stays; a module tag copied as text from
// another program comes in as a tag of its own.
TEST(UserPages, APasteWhileATagsPictureIsSelectedGoesRightAfterThePicture) {
  struct Case {
    const char* name;
    const char* plainText;  // nullptr: a piece of the page copied in the window
    const char* meant;
  };
  const Case cases[] = {
      {"a piece of the page", nullptr, "<p>Copy me</p><p>Pins <!--(PIN 3)-->Copy me end</p>"},
      {"plain text", "Copy me", "<p>Copy me</p><p>Pins <!--(PIN 3)-->Copy me end</p>"},
      {"a module tag as text", "<!--(PIN 5)-->", "<p>Copy me</p><p>Pins <!--(PIN 3)--><!--(PIN 5)--> end</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    testkit::RealInput& input = w.Input();
    htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
    const std::string page = w.OpenPage(
        "paste.htm", "<html><head><title>Paste</title></head><body><p>Copy me</p><p>Pins <!--(PIN 3)--> end</p>"
                     "</body></html>");
    if (c.plainText) {
      QApplication::clipboard()->setText(c.plainText);
    } else {
      w.ClickText("Copy");
      input.Key(Qt::Key_Home);
      input.Key(Qt::Key_End, Qt::ShiftModifier);
      input.Key(Qt::Key_C, Qt::ControlModifier);
    }
    ClickTagPicture(w);
    {
      DialogScript boxes({"OK"});
      input.Key(Qt::Key_V, Qt::ControlModifier);
      input.Settle();
      w.Shot("pasted-on-picture");
      EXPECT_EQ(boxes.Asked(), std::vector<std::string>{});
    }
    EXPECT_EQ(editor->SelectedImage(), nullptr);
    w.ClickCommand(w.Form()->SaveAct);
    ExpectSavedAs(w, page, c.meant);
  }
}

// Fault: with a word selected, each letter typed into the font or size box
// applied the half-typed name and sent the keyboard back to the page, so
// the rest of the name replaced the selected word. The name typed whole
// and ended with Enter is applied to the selection, which keeps its text.
TEST(UserPages, ANameTypedIntoTheFontBoxLeavesTheSelectedWordItsText) {
  struct Case {
    const char* box;
    const char* typed;
    const char* meant;
  };
  for (const Case c : {Case{"Cb_ribbonFontPicker", "DejaVu Sans Mono",
                            "<p>alpha <span style=\"font-family:DejaVu Sans Mono\">bravo</span> charlie</p>"},
                       Case{"CB_RibbonfontSize", "14pt",
                            "<p>alpha <span style=\"font-size:14pt\">bravo</span> charlie</p>"}}) {
    SCOPED_TRACE(c.box);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    testkit::RealInput& input = w.Input();
    ide::Tfrm_Main* form = w.Form();
    const std::string page =
        w.OpenPage("box.htm", "<html><head><title>Box</title></head><body><p>alpha bravo charlie</p></body></html>");
    const auto body = [&] { return std::string(form->HTMLEdit->SaveToString(false, true)); };
    w.DoubleClickText("bravo");
    auto* combo = dynamic_cast<vcl::TComboBox*>(form->FindComponent(c.box));
    ASSERT_NE(combo, nullptr);
    w.ShowRibbonPageOf(combo);
    auto* box = qobject_cast<QComboBox*>(combo->Widget());
    ASSERT_NE(box, nullptr);
    input.Click(box, QPoint(box->width() / 3, box->height() / 2));
    ASSERT_TRUE(input.WaitFor([&] { return box->hasFocus(); })) << "the click gave the box no keyboard";
    input.Type(c.typed);
    w.Shot(std::string(c.box) + "-typed");
    EXPECT_EQ(box->currentText().toStdString(), c.typed);
    EXPECT_NE(body().find("bravo"), std::string::npos) << body();
    input.Key(Qt::Key_Return);
    w.Shot(std::string(c.box) + "-entered");
    w.ClickCommand(form->SaveAct);
    ExpectSavedAs(w, page, c.meant);
  }
}

// Fault: a tag of 285 characters was squeezed to the line's width, its
// picture a few pixels high and its text unreadable. The picture of a tag
// is text: it keeps its size (its font's height) and stands on a line of
// its own, past the line's end, as a word too long for the line does; an
// ordinary picture too wide for the line is still shown narrower.
TEST(UserPages, ATagWiderThanTheLineKeepsItsTextReadable) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  std::string htag;
  while (htag.size() < 270) htag += "Pump " + std::to_string(htag.size()) + " running ";
  htag.resize(270);
  const std::string tag = "<!--(PIN 2 Pump stopped/" + htag + ")-->";
  {
    QImage wide(1600, 40, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    ASSERT_TRUE(wide.save(QString::fromStdString(w.Folders().Project() + "wide.png")));
  }
  const std::string page = w.OpenPage("long.htm", "<html><head><title>Long</title></head><body><p>Pumps " + tag +
                                                     " end</p><p>Wide <img src=\"wide.png\"></p></body></html>");
  w.Shot("opened");
  std::vector<htmlview::TpsImageNode*> pictures;
  CollectPictures(w.Form()->HTMLEdit->RootWindow(), pictures);
  ASSERT_EQ(pictures.size(), 2u);
  htmlview::TpsImageNode* tagPicture = pictures[0];
  htmlview::TpsImageNode* ordinary = pictures[1];
  ASSERT_NE(tagPicture->Graphic, nullptr);
  EXPECT_FALSE(tagPicture->Downsized);
  EXPECT_EQ(tagPicture->Height - tagPicture->InsetTop - tagPicture->InsetBottom, tagPicture->Graphic->Height());
  EXPECT_EQ(tagPicture->Width - tagPicture->GetHorizontalInsets(), tagPicture->Graphic->Width());
  EXPECT_GT(tagPicture->Graphic->Width(), w.Form()->HTMLEdit->Widget()->width()) << "the tag is not wider than the page";
  EXPECT_GE(tagPicture->Graphic->Height(), 20);
  // The same page's ordinary picture is still fitted to the line.
  EXPECT_TRUE(ordinary->Downsized);
  EXPECT_LT(ordinary->Width, 1600);
  // The text around the tag stays where the user reads it.
  EXPECT_FALSE(w.TextRectInEditor("Pumps").isNull());
  EXPECT_FALSE(w.TextRectInEditor("end").isNull());
  w.ClickCommand(w.Form()->SaveAct);
  ExpectSavedAs(w, page, "<p>Pumps " + tag + " end</p><p>Wide <img src=\"wide.png\"></p>");
}

// Capital letters outside ASCII typed with their own key symbols (as a
// keyboard that has them sends them) reach the page and the tag dialogs'
// fields as typed: nothing in the editor, the dialog's grid or the tag's
// writing lowers them.
TEST(UserPages, CapitalLettersOutsideAsciiAreKeptAsTyped) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string page =
      w.OpenPage("umlaut.htm", "<html><head><title>Umlaut</title></head><body><p>Relay:</p></body></html>");
  w.PinToolPanel(w.Form()->insertPanel);
  w.ClickText("Relay:", true);
  input.Type(" ÜÄÖÉ ");
  const bool answered = w.AnswerModalForm(
      "frmCustTagEdit", [&] { w.ClickPaletteItem("PIN X ltag/hTag"); },
      [&](vcl::TCustomForm* form) {
        auto* dialog = dynamic_cast<core::TfrmCustTagEdit*>(form);
        grid::TVadOdizadEzev* grid = dialog->ParamsTable;
        ASSERT_EQ(grid->Row(), 1);
        input.Type("2");
        input.Key(Qt::Key_Return);
        input.Key(Qt::Key_Down);
        input.Type("Ärger Öl");
        input.Key(Qt::Key_Return);
        input.Key(Qt::Key_Down);
        input.Type("Übertemp É");
        input.Key(Qt::Key_Return);
        w.Shot("typed-in-dialog");
        EXPECT_EQ(grid->Cells(2, 2), "Ärger Öl");
        EXPECT_EQ(grid->Cells(2, 3), "Übertemp É");
        input.Click(dialog->OkButt->Widget());
      });
  ASSERT_TRUE(answered);
  w.Shot("inserted");
  w.ClickCommand(w.Form()->SaveAct);
  ExpectSavedAs(w, page, "<p>Relay: ÜÄÖÉ <!--(PIN 2 Ärger Öl/Übertemp É)--></p>");
}

// Bold switched on, words typed, a tag put in from the palette and more
// typed after it: all of it stays inside the bold, and the "%" right
// after the tag's picture is drawn as bold as the words before it.
TEST(UserPages, TextTypedRightAfterATagInBoldStaysBold) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string page = w.OpenPage("bold.htm",
                                      "<html><head><title>Bold</title></head><body><p>Plain % here <b>bold %</b></p>"
                                      "<p>Tank:</p></body></html>");
  w.PinToolPanel(w.Form()->insertPanel);
  w.ClickText("Tank:", true);
  input.Key(Qt::Key_B, Qt::ControlModifier);
  input.Type(" Tank level ");
  InsertPaletteTag(w, "PIN X Analog", true);
  input.Type("% full");
  // Away from the line, so that no caret stands beside the glyphs.
  w.ClickText("here", true);
  const QImage screen(QString::fromStdString(w.Shot("typed")));
  ASSERT_FALSE(screen.isNull());
  // The typed "%" against a plain one and a bold one of the same page.
  QWidget* editor = w.Form()->HTMLEdit->Widget();
  int ink[3];
  for (int nth = 1; nth <= 3; ++nth) {
    const QRect r = w.TextRectInEditor("%", nth);
    ASSERT_FALSE(r.isNull()) << "% number " << nth;
    ink[nth - 1] = InkPixels(screen, editor, r);
  }
  const int plain = ink[0], bold = ink[1], typed = ink[2];
  ASSERT_GT(bold, plain) << "the page's own bold % is not bolder than its plain one";
  EXPECT_LT(std::abs(typed - bold), std::abs(typed - plain))
      << "the % after the tag is drawn as the plain one: " << typed << " dark pixels, plain " << plain << ", bold "
      << bold;
  w.ClickCommand(w.Form()->SaveAct);
  ExpectSavedAs(w, page, "<p>Plain % here <b>bold %</b></p><p>Tank:<b> Tank level <!--(PIN 1 ANALOG)-->% full</b></p>");
}

// Fault: a tag's picture that begins a wrapped line was taken for an
// ordinary picture (its tag stands at the end of the line before): Edit
// Device CMD stayed grey, the picture commands were offered, and Align
// right turned the tag into an "img". Here a narrow cell gives each word
// and the picture a line of their own.
TEST(UserPages, ATagPictureThatBeginsAWrappedLineIsStillATag) {
  struct Case {
    const char* name;
    int key;  // 0: none; else the key pressed, then "X" typed
    const char* meant;
  };
  const Case cases[] = {
      {"commands", 0, "<table><tr><td width=\"1\">Relay <!--(PIN 5)--> on</td></tr></table><p>After</p>"},
      {"Left leaves the tag", Qt::Key_Left, "<table><tr><td width=\"1\">Relay X<!--(PIN 5)--> on</td></tr></table><p>After</p>"},
      {"Right leaves the tag", Qt::Key_Right, "<table><tr><td width=\"1\">Relay <!--(PIN 5)-->X on</td></tr></table><p>After</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    ide::Tfrm_Main* form = w.Form();
    htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
    const std::string page = w.OpenPage(
        "wrap.htm", "<html><head><title>Wrap</title></head><body><table><tr><td width=\"1\">Relay <!--(PIN 5)--> on"
                    "</td></tr></table><p>After</p></body></html>");
    w.Shot("opened");
    std::vector<htmlview::TpsImageNode*> pictures;
    CollectPictures(editor->RootWindow(), pictures);
    ASSERT_EQ(pictures.size(), 1u);
    const htmlview::TpsRect box = pictures[0]->GetContentRect();
    // The picture stands at the start of a line below "Relay".
    const QRect relay = w.TextRectInEditor("Relay");
    ASSERT_FALSE(relay.isNull());
    const vcl::TRect& insets = editor->NonClientInsets();
    const QRect picture(QPoint(box.Left + insets.Left, box.Top + insets.Top),
                        QPoint(box.Right + insets.Left, box.Bottom + insets.Top));
    ASSERT_GT(picture.top(), relay.bottom()) << "the picture does not begin a line of its own";
    ASSERT_LE(std::abs(picture.left() - relay.left()), 4) << "the picture does not begin a line of its own";
    w.Input().Click(editor->Widget(), picture.center());
    ASSERT_TRUE(w.Input().WaitFor([&] { return editor->SelectedImage() != nullptr; })) << "the click selected no picture";
    w.Shot("picture-selected");
    if (c.key) {
      w.Input().Key(c.key);
      EXPECT_TRUE(w.Input().WaitFor([&] { return editor->SelectedImage() == nullptr; })) << "the picture kept the keys";
      w.Input().Type("X");
      w.Shot("typed");
    } else {
      EXPECT_TRUE(w.Input().WaitFor([&] { return form->EdtZelExt->Enabled(); })) << "Edit Device CMD stayed grey";
      form->AlignImageRightAct->Update();
      w.Input().Settle();
      EXPECT_FALSE(form->AlignImageRightAct->Enabled()) << "the picture commands are offered for a tag";
      // What the user met: Align right turned the tag into a picture.
      if (form->AlignImageRightAct->Enabled()) {
        w.ClickCommand(form->AlignImageRightAct);
        w.Shot("aligned-right");
      }
    }
    w.ClickCommand(form->SaveAct);
    ExpectSavedAs(w, page, c.meant);
  }
}

// Fault: with a word selected, a letter typed into the style box (a list,
// its own list shut) chose the class it begins and sent the keyboard back
// to the page, where the next letter replaced the word. The letters only
// look the class up in the box; Enter or leaving the box by Tab applies
// it, Escape takes the box back and leaves the page as it was.
TEST(UserPages, LettersTypedIntoTheStyleBoxLookUpAClassAndLeaveThePageAlone) {
  struct Case {
    int endKey;
    const char* shownAfter;  // the box once the look-up ended
    const char* meant;
  };
  for (const Case c : {Case{Qt::Key_Return, "note", "<p>one <span class=\"note\">two</span> three</p>"},
                       Case{Qt::Key_Tab, "note", "<p>one <span class=\"note\">two</span> three</p>"},
                       Case{Qt::Key_Escape, "", "<p>one two three</p>"}}) {
    SCOPED_TRACE(c.endKey);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    testkit::RealInput& input = w.Input();
    ide::Tfrm_Main* form = w.Form();
    const std::string page = w.OpenPage(
        "styles.htm",
        "<html><head><title>Styles</title><style>.alert { color: red; } .note { color: blue; } "
        ".wide { letter-spacing: 2px; }</style></head><body><p>one two three</p></body></html>");
    const auto body = [&] { return std::string(form->HTMLEdit->SaveToString(false, true)); };
    w.DoubleClickText("two");
    vcl::TComboBox* combo = form->Cb_RibbonStyle;
    ASSERT_NE(combo->Items()->IndexOf("note"), -1);
    w.ShowRibbonPageOf(combo);
    auto* box = qobject_cast<QComboBox*>(combo->Widget());
    ASSERT_NE(box, nullptr);
    input.Click(box, QPoint(box->width() / 3, box->height() / 2));
    ASSERT_TRUE(input.WaitFor([&] { return box->view()->isVisible(); })) << "the click opened no list";
    w.Shot("list-open");
    input.Key(Qt::Key_Escape);
    ASSERT_TRUE(input.WaitFor([&] { return !box->view()->isVisible() && box->hasFocus(); }))
        << "Escape left the list open or took the keyboard from the box";
    input.Type("no");
    w.Shot("typed");
    EXPECT_TRUE(box->hasFocus()) << "the letters sent the keyboard away";
    EXPECT_EQ(box->currentText().toStdString(), "note");
    EXPECT_EQ(FlatBody(body()).find("class="), std::string::npos) << "a letter applied the class: " << body();
    EXPECT_NE(body().find("two"), std::string::npos) << body();
    input.Key(c.endKey);
    input.Settle();
    w.Shot("ended");
    EXPECT_EQ(box->currentText().toStdString(), c.shownAfter);
    w.ClickCommand(form->SaveAct);
    ExpectSavedAs(w, page, c.meant);
  }
}

// Fault: with the tag's picture beginning a wrapped line, a click on it,
// Delete and a typed "X" saved "RelayX on": a space went with the picture.
// Delete takes the picture and its tag and nothing else, wherever on its
// line the picture stands, and the letter typed next stands where it was.
TEST(UserPages, DeleteTakesASelectedPictureAndNothingElse) {
  struct Case {
    const char* name;
    const char* body;
    const char* meant;
  };
  const Case cases[] = {
      {"a tag beginning a wrapped line", "<table><tr><td width=\"1\">Relay <!--(PIN 2)--> on</td></tr></table><p>After</p>",
       "<table><tr><td width=\"1\">Relay X on</td></tr></table><p>After</p>"},
      {"a tag ending a wrapped line", "<table><tr><td width=\"1\">Relay<!--(PIN 2)--> on</td></tr></table><p>After</p>",
       "<table><tr><td width=\"1\">RelayX on</td></tr></table><p>After</p>"},
      {"a tag in the middle of a line", "<p>Relay <!--(PIN 2)--> on</p><p>After</p>", "<p>Relay X on</p><p>After</p>"},
      {"a tag at the end of a line", "<p>Relay <!--(PIN 2)--></p><p>After</p>", "<p>Relay X</p><p>After</p>"},
      {"a tag at the start of a line", "<p><!--(PIN 2)--> on</p><p>After</p>", "<p>X on</p><p>After</p>"},
      {"a picture beginning a wrapped line",
       "<table><tr><td width=\"1\">Relay <img src=\"lamp.gif\"> on</td></tr></table><p>After</p>",
       "<table><tr><td width=\"1\">Relay X on</td></tr></table><p>After</p>"},
      {"a picture in the middle of a line", "<p>Relay <img src=\"lamp.gif\"> on</p><p>After</p>",
       "<p>Relay X on</p><p>After</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
    std::filesystem::copy_file(TOLVANE_TEST_DATA "/apache-manual/images/feather.gif", w.Folders().Project() + "lamp.gif");
    const std::string page =
        w.OpenPage("delete.htm", std::string("<html><head><title>Delete</title></head><body>") + c.body + "</body></html>");
    w.Shot("opened");
    std::vector<htmlview::TpsImageNode*> pictures;
    CollectPictures(editor->RootWindow(), pictures);
    ASSERT_EQ(pictures.size(), 1u);
    const htmlview::TpsRect box = pictures[0]->GetContentRect();
    const vcl::TRect& insets = editor->NonClientInsets();
    const QRect picture(QPoint(box.Left + insets.Left, box.Top + insets.Top),
                        QPoint(box.Right + insets.Left, box.Bottom + insets.Top));
    w.Input().Click(editor->Widget(), picture.center());
    ASSERT_TRUE(w.Input().WaitFor([&] { return editor->SelectedImage() != nullptr; })) << "the click selected no picture";
    w.Shot("picture-selected");
    w.Input().Key(Qt::Key_Delete);
    EXPECT_TRUE(w.Input().WaitFor([&] { return editor->SelectedImage() == nullptr; })) << "the picture stayed selected";
    w.Shot("deleted");
    pictures.clear();
    CollectPictures(editor->RootWindow(), pictures);
    EXPECT_EQ(pictures.size(), 0u) << "Delete left the picture";
    w.Input().Type("X");
    w.Shot("typed");
    w.ClickCommand(w.Form()->SaveAct);
    ExpectSavedAs(w, page, c.meant);
  }
}

// Fault: a letter typed right after an undo took no undo step, and the
// states the undo left to redo stayed: Ctrl+Z then took back the letter
// with the step before it, and Ctrl+Y put back the undone text over the
// letter. Whatever the user does after an undo (a letter, Enter,
// Backspace, Delete, a paste) is a step of its own that Ctrl+Z takes back
// alone, and nothing is left to redo until it is taken back.
// The blocks at any depth below aWindow, by their ids, and the last one.
void PageBlocks(htmlview::TpsWindow* aWindow, std::set<Integer>& aIds, htmlview::TpsWindow*& aLast) {
  for (htmlview::TpsWindow* c : aWindow->ChildList()) {
    if (dynamic_cast<htmlview::TpsBlockNode*>(c)) {
      aIds.insert(c->WindowId);
      aLast = c;
    }
    PageBlocks(c, aIds, aLast);
  }
}

// Enter (a line break, as the program binds it) in a long page: the
// paragraph grows by a line and every paragraph after it moves down, yet
// only that paragraph is laid out anew (each other block keeps its nodes,
// and with them what the undo steps share of them); the page saves as
// meant and Control+Z takes the break back.
TEST(UserPages, ALineBreakInALongPageLaysOutItsParagraphAloneAndUndoTakesItBack) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const auto paragraphs = [](const std::string& aThird) {
    std::string s;
    for (int i = 1; i <= 400; ++i) s += i == 3 ? aThird : "<p>Reading " + std::to_string(i) + " of the sensor</p>";
    return s;
  };
  const std::string page = w.OpenPage(
      "long.htm", "<html><head><title>Long</title></head><body>" + paragraphs("<p>Valve station</p>") + "</body></html>");
  w.ClickText("Valve", true);
  const auto blocks = [&](htmlview::TpsWindow*& aLast) {
    std::set<Integer> ids;
    aLast = nullptr;
    PageBlocks(form->HTMLEdit->RootWindow(), ids, aLast);
    return ids;
  };
  htmlview::TpsWindow* last = nullptr;
  const std::set<Integer> before = blocks(last);
  ASSERT_GT(before.size(), 400u);
  const Integer lastTop = last->GetAbsoluteTop();
  w.Input().Key(Qt::Key_Return);
  w.Input().Type("Pump");
  w.Shot("line break");
  const std::set<Integer> after = blocks(last);
  size_t kept = 0;
  for (Integer id : after) kept += before.count(id);
  EXPECT_EQ(kept, before.size() - 1);
  EXPECT_GT(last->GetAbsoluteTop(), lastTop);
  w.ClickCommand(form->SaveAct);
  ExpectSavedAs(w, page, paragraphs("<p>Valve<br>Pump station</p>"));
  w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
  w.Shot("undone");
  blocks(last);
  EXPECT_EQ(last->GetAbsoluteTop(), lastTop);
  w.ClickCommand(form->SaveAct);
  ExpectSavedAs(w, page, paragraphs("<p>Valve station</p>"));
}

TEST(UserPages, WhatIsDoneAfterAnUndoIsAStepOfItsOwn) {
  struct Case {
    const char* name;
    bool history;  // a step before the one undone: typing, then Enter (a line break here) and more typing
    std::function<void(RealWindow&)> act;
    const char* meant;  // the page after act
  };
  const auto key = [](int k) { return [k](RealWindow& w) { w.Input().Key(k); }; };
  const Case cases[] = {
      {"a letter", true, [](RealWindow& w) { w.Input().Type("q"); }, "<p>Pumps onq</p><p>Taps</p>"},
      {"a letter on a page just opened", false, [](RealWindow& w) { w.Input().Type("q"); },
       "<p>Pumpsq</p><p>Taps</p>"},
      {"Enter", true, key(Qt::Key_Return), "<p>Pumps on<br></p><p>Taps</p>"},
      {"Backspace", true, key(Qt::Key_Backspace), "<p>Pumps o</p><p>Taps</p>"},
      {"Delete", true, key(Qt::Key_Delete), "<p>Pumps onTaps</p>"},
      {"a paste", true,
       [](RealWindow& w) {
         QApplication::clipboard()->setText("Gate");
         w.Input().Key(Qt::Key_V, Qt::ControlModifier);
       },
       "<p>Pumps onGate</p><p>Taps</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    ide::Tfrm_Main* form = w.Form();
    const std::string page =
        w.OpenPage("undo.htm", "<html><head><title>Undo</title></head><body><p>Pumps</p><p>Taps</p></body></html>");
    w.ClickText("Pumps", true);
    const auto expect = [&](const std::string& step, const char* meant) {
      SCOPED_TRACE(step);
      w.Shot(step);
      w.ClickCommand(form->SaveAct);
      ExpectSavedAs(w, page, meant);
    };
    // What the undo gives back: the page as it was before the step undone.
    const char* undone = "<p>Pumps</p><p>Taps</p>";
    if (c.history) {
      w.Input().Type(" on");
      w.Input().Key(Qt::Key_Return);
      w.Input().Type("Valve");
      expect("history", "<p>Pumps on<br>Valve</p><p>Taps</p>");
      undone = "<p>Pumps on</p><p>Taps</p>";
    } else {
      w.Input().Type(" on");
      expect("typed", "<p>Pumps on</p><p>Taps</p>");
    }
    w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
    expect("undone", undone);
    c.act(w);
    expect("acted", c.meant);
    // Nothing is left to redo: the undone text stays away.
    w.Input().Key(Qt::Key_Y, Qt::ControlModifier);
    expect("redo-after-act", c.meant);
    // Ctrl+Z takes back what was done after the undo, and only that.
    w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
    expect("act-undone", undone);
    w.Input().Key(Qt::Key_Y, Qt::ControlModifier);
    expect("act-redone", c.meant);
    w.Input().Key(Qt::Key_Y, Qt::ControlModifier);
    expect("nothing-more-to-redo", c.meant);
  }
}

// Delete and Backspace at a table's edges: at the start and end of a
// cell, of a row and of the table, in a cell whose word a module tag pair
// holds, and in the paragraphs right before and after the table. A cell
// takes nothing from its neighbours and gives nothing away and no tag is
// lost; the paragraph before the table keeps its words, and the one after
// it joins the last cell, the block before it.
TEST(UserPages, DeleteAndBackspaceAtATablesEdgesKeepItsCellsAndTags) {
  const std::string table =
      "<table border=\"1\"><tr><td>Sensor</td><td>Value</td></tr>"
      "<tr><td>Tank</td><td><!--(IF PIN 2 = 1)-->full<!--(ENDIF)--></td></tr></table>";
  const std::string page0 = "<p>Readings</p>" + table + "<p>Below</p>";
  struct Case {
    const char* name;
    const char* word;
    bool atEnd;
    int key;
    std::string meant;
  };
  const Case cases[] = {
      {"backspace-cell-start", "Value", false, Qt::Key_Backspace, page0},
      {"delete-cell-end", "Sensor", true, Qt::Key_Delete, page0},
      {"backspace-table-start", "Sensor", false, Qt::Key_Backspace, page0},
      {"delete-row-end", "Value", true, Qt::Key_Delete, page0},
      {"backspace-row-start", "Tank", false, Qt::Key_Backspace, page0},
      {"backspace-in-tags", "full", false, Qt::Key_Backspace, page0},
      {"delete-table-end", "full", true, Qt::Key_Delete, page0},
      {"delete-before-table", "Readings", true, Qt::Key_Delete, page0},
      // The block before a paragraph right after a table is the table's
      // last cell: the paragraph's words join the cell's, after its tags.
      {"backspace-after-table", "Below", false, Qt::Key_Backspace,
       "<p>Readings</p><table border=\"1\"><tr><td>Sensor</td><td>Value</td></tr>"
       "<tr><td>Tank</td><td><!--(IF PIN 2 = 1)-->full<!--(ENDIF)-->Below</td></tr></table>"},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page = w.OpenPage(std::string(c.name) + ".htm",
                                        "<html><head><title>Edges</title></head><body>" + page0 + "</body></html>");
    w.ClickText(c.word, c.atEnd);
    w.Shot(std::string(c.name) + "-caret");
    w.Input().Key(c.key);
    w.Shot(std::string(c.name) + "-key");
    w.ClickCommand(form->SaveAct);
    ExpectSavedAs(w, page, c.meant);
  }
}

namespace {

// Every module tag the palette offers, one after another at the caret,
// each followed by a typed space; a tag's parameter dialog is answered
// with values for what it leaves empty, then Ok. The captions.
std::vector<std::string> InsertEachPaletteTag(RealWindow& w) {
  std::vector<std::string> captions;
  ide::TCategoryButtons* palette = w.Form()->InsertHTMLpanel;
  for (rtl::Integer c = 0; c < palette->CategoryCount(); ++c)
    for (const auto& item : palette->Category(c).Items) captions.push_back(item.Caption);
  for (const std::string& caption : captions) {
    SCOPED_TRACE(caption);
    w.AnswerModalForm(
        "frmCustTagEdit", [&] { w.ClickPaletteItem(caption); },
        [&](vcl::TCustomForm* form) {
          auto* d = dynamic_cast<core::TfrmCustTagEdit*>(form);
          TypeTheTagValuesLeftEmpty(w, d);
          w.Input().Click(d->OkButt->Widget());
        });
    w.Input().Settle();
    w.Input().Type(" ");
  }
  return captions;
}

// The body of a saved page as it stands in the file.
std::string BodyAsWritten(const std::string& path) {
  const std::string html = Slurp(path);
  const size_t open = html.find("<body");
  const size_t start = open == std::string::npos ? open : html.find('>', open);
  const size_t end = html.rfind("</body>");
  if (start == std::string::npos || end == std::string::npos || end < start) return html;
  return html.substr(start + 1, end - start - 1);
}

}  // namespace

// Fault: Select All, Cut, Paste did not give the page back. The cut
// keeps the first and the last block, emptied; the paste put the copied
// blocks' text into the caret's block piece by piece: a list or a table
// came back as paragraphs, a heading first made every pasted paragraph a
// heading, a page that began with a table came back as its first cell
// holding every pasted block's text. Each page is written here, then
// Ctrl+A, Ctrl+X, Ctrl+V and Save; html5lib reads the saved page as the
// page written, with the last block the cut emptied after it.
TEST(UserPages, SelectAllCutPasteGivesThePageBack) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const auto roundTrip = [&](const std::string& name) {
    input.Key(Qt::Key_A, Qt::ControlModifier);
    w.Shot(name + "-all");
    input.Key(Qt::Key_X, Qt::ControlModifier);
    w.Shot(name + "-cut");
    input.Key(Qt::Key_V, Qt::ControlModifier);
    w.Shot(name + "-pasted");
    w.ClickCommand(w.Form()->SaveAct);
  };
  struct Row {
    const char* Name;
    const char* Click;
    std::string Body;
    const char* LeftByTheCut;
  };
  const Row rows[] = {
      {"paragraphs", "two", "<p>one</p><p>two</p><p>three</p>", "<p>&nbsp;</p>"},
      {"list-last", "one", "<p>one</p><ul><li>a</li><li>b</li></ul>", "<ul><li>&nbsp;</li></ul>"},
      {"list-first", "one", "<ol class=\"k\"><li>a</li><li>b</li></ol><p>one</p>", "<p>&nbsp;</p>"},
      {"table-first", "one", "<table border=\"1\"><tr><td>a</td><td>b</td></tr></table><p>one</p>", "<p>&nbsp;</p>"},
      {"table-last", "one", "<p>one</p><table border=\"1\"><tr><td>a</td><td>b</td></tr></table>",
       "<table border=\"1\"><tr><td>&nbsp;</td></tr></table>"},
      {"heading-first", "one", "<h1>Head</h1><p>one</p><p>two</p>", "<p>&nbsp;</p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string page = w.OpenPage(std::string(row.Name) + ".htm",
                                        "<html><head><title>Page</title></head><body>" + row.Body + "</body></html>");
    w.ClickText(row.Click);
    roundTrip(row.Name);
    ExpectSavedAs(w, page, row.Body + row.LeftByTheCut);
  }
  // A page of every kind: each module tag of the palette, a picture, a
  // table with a caption and a head row group.
  SCOPED_TRACE("mixed");
  std::filesystem::copy_file(TOLVANE_TEST_DATA "/apache-manual/images/feather.gif", w.Folders().Project() + "pump.gif");
  const std::string page = w.OpenPage(
      "mixed.htm",
      "<html><head><title>Mixed</title></head><body><p>Module says: </p>"
      "<p>Pump <img src=\"pump.gif\" width=\"24\" height=\"16\"> here</p>"
      "<table border=\"1\"><caption>Pumps</caption><thead><tr><th>Level</th></tr></thead>"
      "<tbody><tr><td>Tank</td></tr></tbody></table><h2>End</h2></body></html>");
  w.ClickText("Module says:", true);
  const std::vector<std::string> captions = InsertEachPaletteTag(w);
  ASSERT_FALSE(captions.empty());
  w.Shot("mixed-tags");
  w.ClickCommand(w.Form()->SaveAct);
  const std::string written = BodyAsWritten(page);
  ASSERT_NE(written.find("<caption>"), std::string::npos) << written;
  w.ClickText("Pump");
  roundTrip("mixed");
  ExpectSavedAs(w, page, written + "<h2>&nbsp;</h2>");
}

// Fault: blocks pasted into a list item, a pre or a table's caption went
// inside it (a paragraph inside an item, a heading inside a pre or a
// caption), and a copy that began in a table's cell and ran past the
// table's end pasted as paragraphs. Each source page is copied whole
// (Ctrl+A, Ctrl+C), pasted at the end of a word of the target page, and
// the target saved.
TEST(UserPages, PastedBlocksFitWhereTheyLand) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string blocks = "<p>x</p><h2>Head</h2><p>z</p>";
  struct Row {
    const char* Name;
    std::string Source;
    std::string Target;
    const char* Click;
    std::string Meant;
  };
  const Row rows[] = {
      {"item", blocks, "<ul><li>12</li><li>end</li></ul>", "12",
       "<ul><li>12x</li><li><h2>Head</h2></li><li>z</li><li>end</li></ul>"},
      {"pre", blocks, "<pre>12</pre><p>end</p>", "12", "<pre>12x</pre><h2>Head</h2><p>z</p><p>end</p>"},
      {"caption", blocks, "<table border=\"1\"><caption>12</caption><tr><td>end</td></tr></table>", "12",
       "<table border=\"1\"><caption>12x Head z</caption><tr><td>end</td></tr></table>"},
      {"from-a-table", "<table border=\"1\"><tr><td>a</td><td>b</td></tr></table><p>x</p>", "<p>12</p><p>end</p>",
       "12", "<p>12</p><table border=\"1\"><tr><td>a</td><td>b</td></tr></table><p>x</p><p>end</p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string name = row.Name;
    w.OpenPage(name + "-source.htm", "<html><head><title>Source</title></head><body>" + row.Source + "</body></html>");
    w.ClickText(name == "from-a-table" ? "x" : "Head");
    input.Key(Qt::Key_A, Qt::ControlModifier);
    input.Key(Qt::Key_C, Qt::ControlModifier);
    w.Shot(name + "-copied");
    const std::string target =
        w.OpenPage(name + "-target.htm", "<html><head><title>Target</title></head><body>" + row.Target + "</body></html>");
    w.ClickText(row.Click, true);
    input.Key(Qt::Key_V, Qt::ControlModifier);
    w.Shot(name + "-pasted");
    w.ClickCommand(w.Form()->SaveAct);
    ExpectSavedAs(w, target, row.Meant);
  }
}

// Fault: Backspace at the start of a list item that holds a paragraph of
// its own made the item a paragraph holding that paragraph; a browser
// closes the outer one where the inner one begins, so the page's words
// fell apart. The item becomes a div.
TEST(UserPages, BackspaceTakesAnItemHoldingAParagraphOutOfItsList) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page = w.OpenPage(
      "item.htm", "<html><head><title>Item</title></head><body><ul><li>ab<p>x</p>cd</li><li>ef</li></ul></body></html>");
  w.ClickText("ab");
  w.Input().Key(Qt::Key_Home);
  w.Input().Key(Qt::Key_Backspace);
  w.Shot("backspace");
  w.ClickCommand(w.Form()->SaveAct);
  ExpectSavedAs(w, page, "<div>ab<p>x</p>cd</div><ul><li>ef</li></ul>");
}

// Blocks copied on one page of a project and pasted into another keep
// their kind: a heading, a list, a paragraph whose IF, ELSE and ENDIF tags
// go with it, a table with its caption and row groups, a picture with its
// file beside both pages.
TEST(UserPages, BlocksCopiedOnOnePagePasteWholeIntoAnother) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  std::filesystem::copy_file(TOLVANE_TEST_DATA "/apache-manual/images/feather.gif", w.Folders().Project() + "pump.gif");
  const std::string copied =
      "<h2>Pumps</h2><ul><li>first</li><li>second</li></ul>"
      "<p>Valve <!--(IF PIN 2 = 1)-->open<!--(ELSE)-->shut<!--(ENDIF)--></p>"
      "<table border=\"1\"><caption>Levels</caption><thead><tr><th>Tank</th></tr></thead>"
      "<tbody><tr><td>full</td></tr></tbody></table>"
      "<p>Pump <img src=\"pump.gif\" width=\"24\" height=\"16\"> here</p>";
  w.OpenPage("source.htm", "<html><head><title>Source</title></head><body>" + copied + "</body></html>");
  w.ClickText("Pumps");
  input.Key(Qt::Key_A, Qt::ControlModifier);
  input.Key(Qt::Key_C, Qt::ControlModifier);
  w.Shot("copied");
  const std::string target =
      w.OpenPage("target.htm",
                 "<html><head><title>Target</title></head><body><p>Target words</p><p>&nbsp;</p></body></html>");
  // Into the empty paragraph under the words.
  w.ClickText("Target words");
  input.Key(Qt::Key_End, Qt::ControlModifier);
  input.Key(Qt::Key_V, Qt::ControlModifier);
  w.Shot("pasted");
  // The caret stands at the end of what was pasted: typing goes on there.
  input.Type(" now");
  w.Shot("typed");
  w.ClickCommand(w.Form()->SaveAct);
  std::string meant = "<p>Target words</p>" + copied;
  meant.insert(meant.rfind(" here</p>") + 5, " now");
  ExpectSavedAs(w, target, meant);
}

// The keys right after a paste act where the caret stands, at the end of
// what was pasted: Return breaks the line there (the window binds Enter to
// the line break), Backspace takes the letter or picture before it, Delete
// at a block's end joins the next block in, typing goes on there; after an
// Undo of the paste they act on the page as it was. Faults: a copied pre
// was pasted inside the caret's paragraph ("<p><pre>..</pre> now</p>", which
// a browser reads as an empty paragraph, the pre and loose text) with the
// typing after its end; words ending in a picture were pasted as two
// paragraphs, the picture in one of its own.
TEST(UserPages, KeysRightAfterAPasteActWhereThePasteEnds) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  std::filesystem::copy_file(TOLVANE_TEST_DATA "/apache-manual/images/feather.gif", w.Folders().Project() + "pump.gif");
  const std::string picture = "<img src=\"pump.gif\" width=\"24\" height=\"16\">";
  struct Source {
    const char* Name;
    std::string Html;       // the page copied whole
    const char* Click;      // a word of it
    std::string Typing;     // the pasted blocks, " now" typed after them
    std::string Return;     // Return, then "next"
    std::string Backspace;  // Backspace, then "Zq"
    std::string Delete;     // Delete, then "Zq" (the page's "After" joined in)
  };
  const Source sources[] = {
      {"table", "<table><tr><td>Tank</td></tr></table><p>Pump here</p>", "Tank",
       "<table><tr><td>Tank</td></tr></table><p>Pump here now</p>",
       "<table><tr><td>Tank</td></tr></table><p>Pump here<br>next</p>",
       "<table><tr><td>Tank</td></tr></table><p>Pump herZq</p>",
       "<table><tr><td>Tank</td></tr></table><p>Pump hereZqAfter</p>"},
      {"list", "<p>Pumps</p><ul><li>first</li><li>second</li></ul>", "Pumps",
       "<p>Pumps</p><ul><li>first</li><li>second now</li></ul>",
       "<p>Pumps</p><ul><li>first</li><li>second<br>next</li></ul>",
       "<p>Pumps</p><ul><li>first</li><li>seconZq</li></ul>",
       "<p>Pumps</p><ul><li>first</li><li>secondZqAfter</li></ul>"},
      {"heading", "<p>Pumps</p><h2>Tank</h2>", "Pumps", "<p>Pumps</p><h2>Tank now</h2>",
       "<p>Pumps</p><h2>Tank<br>next</h2>", "<p>Pumps</p><h2>TanZq</h2>", "<p>Pumps</p><h2>TankZqAfter</h2>"},
      {"pre", "<p>Pumps</p><pre>Flow 7</pre>", "Pumps", "<p>Pumps</p><pre>Flow 7 now</pre>",
       "<p>Pumps</p><pre>Flow 7\nnext</pre>", "<p>Pumps</p><pre>Flow Zq</pre>", "<p>Pumps</p><pre>Flow 7ZqAfter</pre>"},
      {"picture", "<p>Pump " + picture + "</p>", "Pump", "<p>Pump " + picture + " now</p>",
       "<p>Pump " + picture + "<br>next</p>", "<p>Pump Zq</p>", "<p>Pump " + picture + "ZqAfter</p>"},
      {"tag", "<p>Level <!--(PIN 1 ANALOG)--></p>", "Level", "<p>Level <!--(PIN 1 ANALOG)--> now</p>",
       "<p>Level <!--(PIN 1 ANALOG)--><br>next</p>", "<p>Level Zq</p>",
       "<p>Level <!--(PIN 1 ANALOG)-->ZqAfter</p>"},
  };
  struct Act {
    const char* Name;
    std::function<void()> Run;
    std::string Source::*Meant;  // nullptr: the undo's row
  };
  const Act acts[] = {
      {"typing", [&] { input.Type(" now"); }, &Source::Typing},
      {"Return", [&] { input.Key(Qt::Key_Return); input.Type("next"); }, &Source::Return},
      {"Backspace", [&] { input.Key(Qt::Key_Backspace); input.Type("Zq"); }, &Source::Backspace},
      {"Delete", [&] { input.Key(Qt::Key_Delete); input.Type("Zq"); }, &Source::Delete},
      {"Undo", [&] {
         input.Key(Qt::Key_Z, Qt::ControlModifier);
         input.Type("x");
         input.Key(Qt::Key_Return);
         input.Type("y");
       }, nullptr},
  };
  for (const Source& s : sources) {
    SCOPED_TRACE(s.Name);
    w.OpenPage(std::string(s.Name) + "-copied.htm",
               "<html><head><title>Copied</title></head><body>" + s.Html + "</body></html>");
    w.ClickText(s.Click);
    input.Key(Qt::Key_A, Qt::ControlModifier);
    input.Key(Qt::Key_C, Qt::ControlModifier);
    for (const Act& a : acts) {
      SCOPED_TRACE(a.Name);
      const std::string step = std::string(s.Name) + "-" + a.Name;
      const std::string page =
          w.OpenPage(step + ".htm", "<html><head><title>Target</title></head><body><p>Target words</p>"
                                    "<p>&nbsp;</p><p>After</p></body></html>");
      // Into the empty paragraph under the words.
      w.ClickText("Target words", true);
      input.Key(Qt::Key_Down);
      input.Key(Qt::Key_V, Qt::ControlModifier);
      w.Shot(step + "-pasted");
      a.Run();
      w.Shot(step);
      w.ClickCommand(w.Form()->SaveAct);
      if (!a.Meant) {
        ExpectSavedAs(w, page, "<p>Target words</p><p>x<br>y</p><p>After</p>");
      } else if (a.Meant == &Source::Delete) {
        ExpectSavedAs(w, page, "<p>Target words</p>" + s.Delete);
      } else {
        ExpectSavedAs(w, page, "<p>Target words</p>" + s.*a.Meant + "<p>After</p>");
      }
    }
  }
}

// Text typed at the end of an inline element goes where the caret was put.
// A click past a line's last letter puts it after the closing tags of the
// elements the editor keeps as the page wrote them (code, label, font,
// abbr, kbd: kept as custom pairs) and of a link, as the caret's rules
// say, so the text goes after them; bold keeps it. End puts the caret
// after the line's last element whatever it is, so after the bold too;
// Right over the last letter leaves it inside each.
TEST(UserPages, TextTypedAtTheEndOfAnInlineElementGoesWhereTheCaretStands) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  struct Row {
    const char* Open;   // the element's opening tag
    const char* Close;
    const char* Word;   // its text, the line's last
    bool ClickInside;   // a click past the word keeps the caret in the element
  };
  const Row rows[] = {
      {"<b>", "</b>", "bold", true},
      {"<a href=\"pump.htm\">", "</a>", "link", false},
      {"<code>", "</code>", "pump", false},
      {"<label>", "</label>", "Level", false},
      {"<font color=\"red\">", "</font>", "hot", false},
      {"<abbr title=\"pulse width\">", "</abbr>", "PWM", false},
      {"<kbd>", "</kbd>", "Enter", false},
  };
  enum class Way { Click, End, Right };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Open);
    for (const Way way : {Way::Click, Way::End, Way::Right}) {
      const char* name = way == Way::Click ? "click" : way == Way::End ? "End" : "Right";
      SCOPED_TRACE(name);
      const std::string element = std::string(r.Open) + r.Word + r.Close;
      const std::string page = w.OpenPage(
          std::string(r.Word) + "-" + name + ".htm",
          "<html><head><title>Inline</title></head><body><p>Use " + element + "</p></body></html>");
      if (way == Way::Click) {
        w.ClickText(r.Word, true);
      } else {
        w.ClickText(r.Word);
        if (way == Way::End) input.Key(Qt::Key_End);
        for (size_t i = 0; way == Way::Right && i < std::string(r.Word).size(); ++i) input.Key(Qt::Key_Right);
      }
      input.Type("Zq");
      w.Shot(std::string(r.Word) + "-" + name);
      w.ClickCommand(w.Form()->SaveAct);
      const bool inside = way == Way::Right || (way == Way::Click && r.ClickInside);
      ExpectSavedAs(w, page,
                    inside ? "<p>Use " + std::string(r.Open) + r.Word + "Zq" + r.Close + "</p>"
                           : "<p>Use " + element + "Zq</p>");
    }
  }
}

// Fault: a page holding only a list, a heading or a table, copied whole
// (Ctrl+A, Ctrl+C), pasted as paragraphs: the selection's marks begin at
// the first letter, inside the list's first item or the table's first
// cell, so the copy held none of the block's own tags. Each page is pasted
// into the empty paragraph of another page, and into itself after
// Ctrl+End (into the last item, heading, cell or pre, as a paste into
// each goes); html5lib reads both saved pages. A pre went whole already.
TEST(UserPages, APageCopiedWholePastesAsTheBlocksItHolds) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string table =
      "<table border=\"1\" cellpadding=\"4\" width=\"300\" style=\"color:red;\" class=\"grid\" id=\"levels\">"
      "<tr><td>Tank</td><td>full</td></tr></table>";
  struct Row {
    const char* Name;
    std::string Page;
    const char* Click;
    std::string AtItsEnd;  // the page after pasting it at its end
  };
  const Row rows[] = {
      {"list", "<ul class=\"steps\"><li>Open the valve</li><li>Start the pump</li></ul>", "valve",
       "<ul class=\"steps\"><li>Open the valve</li><li>Start the pumpOpen the valve</li><li>Start the pump</li></ul>"},
      {"ordered", "<ol start=\"3\"><li>Open the valve</li><li>Start the pump</li></ol>", "valve",
       "<ol start=\"3\"><li>Open the valve</li><li>Start the pumpOpen the valve</li><li>Start the pump</li></ol>"},
      {"heading", "<h2 class=\"room\">Pump room</h2>", "room", "<h2 class=\"room\">Pump roomPump room</h2>"},
      {"table", table, "full",
       "<table border=\"1\" cellpadding=\"4\" width=\"300\" style=\"color:red;\" class=\"grid\" id=\"levels\">"
       "<tr><td>Tank</td><td>full" + table + "</td></tr></table>"},
      {"pre", "<pre>Flow  7\n  Level 3</pre>", "Flow", "<pre>Flow  7\n  Level 3</pre><pre>Flow  7\n  Level 3</pre>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string name = row.Name;
    const std::string source =
        w.OpenPage(name + ".htm", "<html><head><title>Source</title></head><body>" + row.Page + "</body></html>");
    w.ClickText(row.Click);
    input.Key(Qt::Key_A, Qt::ControlModifier);
    input.Key(Qt::Key_C, Qt::ControlModifier);
    w.Shot(name + "-copied");
    input.Key(Qt::Key_End, Qt::ControlModifier);
    input.Key(Qt::Key_V, Qt::ControlModifier);
    w.Shot(name + "-pasted-at-its-end");
    w.ClickCommand(w.Form()->SaveAct);
    ExpectSavedAs(w, source, row.AtItsEnd);
    ExpectPastedIntoAnotherPageAs(w, name, row.Page);
  }
}

// Fault: a selection from the middle of a table's first cell past the
// table's end, by Shift and the arrow keys or by a drag, and Select All on
// a page that begins with a table, pasted the table without its border,
// padding, width, style, class and id: the copy held the table's end but
// not its opening tag, which the paste made up bare.
TEST(UserPages, ATableCopiedFromInsideACellOutwardKeepsItsTags) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string open =
      "<table border=\"2\" cellpadding=\"5\" cellspacing=\"0\" width=\"280\" style=\"background-color:#ffffcc;\" "
      "class=\"grid\" id=\"levels\">";
  const std::string page = "<p>Before</p>" + open +
                           "<tr><td class=\"name\">Tank</td><td>full</td></tr><tr><td>Well</td><td>low</td></tr>"
                           "</table><p>After all</p>";
  const std::string rest = "<td>full</td></tr><tr><td>Well</td><td>low</td></tr></table><p>After all</p>";
  const CopyWay ways[] = {
      {"keys", page,
       [&] {
         w.ClickText("ank");
         for (int i = 0; i < 3; ++i) input.Key(Qt::Key_Down, Qt::ShiftModifier);
         input.Key(Qt::Key_End, Qt::ShiftModifier);
       },
       open + "<tr><td class=\"name\">ank</td>" + rest},
      {"drag", page,
       [&] {
         QWidget* editor = w.Form()->HTMLEdit->Widget();
         const QRect from = w.TextRectInEditor("ank"), to = w.TextRectInEditor("After all");
         input.Drag(editor, QPoint(from.left(), from.center().y()), QPoint(to.right() + 1, to.center().y()));
       },
       open + "<tr><td class=\"name\">ank</td>" + rest},
      {"select-all", open + "<tr><td class=\"name\">Tank</td>" + rest,
       [&] {
         w.ClickText("Well");
         input.Key(Qt::Key_A, Qt::ControlModifier);
       },
       open + "<tr><td class=\"name\">Tank</td>" + rest},
  };
  ExpectEachWayPastedAs(w, ways);
}

// Fault: the save lays the page out in lines and ended each tag at its
// first ">", also one inside a quoted value: a cell whose title holds a
// module tag was saved with a line break and blanks in its title, a
// block's title "a>b" likewise, and the blanks of a long value after a ">"
// became line breaks. A page written with such values, a word typed, Save:
// the saved page, read as a browser reads it, holds every value as written.
TEST(UserPages, AValueHoldingAGreaterThanSignIsSavedAsWritten) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  std::filesystem::copy_file(TOLVANE_TEST_DATA "/apache-manual/images/feather.gif", w.Folders().Project() + "pump.gif");
  const std::string cell = "<table border=\"1\"><tr><td title=\"<!--(PIN 1)-->\">Relay</td></tr></table>";
  const std::string block = "<div title=\"a>b\"><p>Level <img src=\"pump.gif\" alt=\"pressure &gt; limit reached when "
                            "the pump has run for far too long without a pause in between\"> high";
  const std::string page = w.OpenPage(
      "values.htm", "<html><head><title>Values</title></head><body>" + cell + block + "</p></div></body></html>");
  w.Shot("opened");
  w.ClickText("high", true);
  w.Input().Type(" now");
  w.Shot("typed");
  w.ClickCommand(w.Form()->SaveAct);
  ExpectSavedAs(w, page, cell + block + " now</p></div>");
}

// A module's settings page puts its tags inside attribute values: an
// input's value, a link's href and title. Fault: the page opened with
// each such tag cut out of its element, the rest of the element shown as
// text ('">' in the cells, '.htm">' before the link's words) and the link
// gone from the view; the preview then failed on the pieces. Now each tag
// stays in its attribute: the view shows the page's words only and the
// link as a link, the page typed into is saved with every tag where it
// stood, and the preview puts the simulated values into the attributes.
TEST(UserPages, ATagInsideAnAttributeStaysThereAndShowsNoneOfItsText) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const std::string body =
      "<p>Module address</p>"
      "<table border=\"1\"><tr><td>Address</td><td><input type=\"text\" name=\"IP\" value=\"<!--(READ IP)-->\"></td></tr>"
      "<tr><td>Mask</td><td><input type=\"text\" name=\"NMASK\" value='<!--(READ NMASK)-->'></td></tr></table>"
      "<p><a href=\"pin<!--(PIN 1)-->.htm\" title=\"Pin <!--(PIN 1)--> page\">Pin page</a> shows the pin</p>"
      "<p>Door <!--(IF PIN 3 = 1)-->open<!--(ELSE)-->shut<!--(ENDIF)--></p>";
  const std::string page =
      w.OpenPage("netset.htm", "<html><head><title>Net settings</title></head><body>" + body + "</body></html>");
  w.Shot("opened");
  for (const char* piece : {"\">", ".htm", "zelbe"}) EXPECT_TRUE(w.TextRectInEditor(piece).isNull()) << piece << " is shown";

  const QRect link = w.TextRectInEditor("Pin page"), door = w.TextRectInEditor("Door");
  ASSERT_FALSE(link.isNull());
  ASSERT_FALSE(door.isNull());
  EXPECT_NEAR(link.left(), door.left(), 2) << "something stands before the link's words";
  const QImage shown = w.EditorOnScreen();
  int blue = 0;
  for (int y = link.top(); y <= link.bottom(); ++y)
    for (int x = link.left(); x <= link.right(); ++x) {
      const QRgb p = shown.pixel(x, y);
      blue += qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100;
    }
  EXPECT_GE(blue, 20) << "the link's words are not drawn as a link";

  w.ClickText("shows the pin", true);
  w.Input().Type(" now");
  w.Shot("typed");
  w.ClickCommand(form->SaveAct);
  std::string meant = body;
  meant.replace(meant.find("shows the pin"), 13, "shows the pin now");
  ExpectSavedAs(w, page, meant);

  DialogScript told({"OK"});
  ClickPageTab(w, form->ts_InternetExplorer);
  w.Shot("preview");
  EXPECT_EQ(told.Asked(), std::vector<std::string>{});
  const std::vector<std::string> preview = BodiesAsRead({form->GetPreviewFileName()});
  ASSERT_EQ(preview.size(), 1u);
  for (const char* value : {"value=\"192.168.100.100\"", "value=\"255.255.255.0\"", "href=\"pin0.htm\"",
                            "title=\"Pin 0 page\""})
    EXPECT_NE(preview[0].find(value), std::string::npos) << value << " is not in the preview: " << preview[0];
}

namespace {

// A module's settings page as users write them: a form around a fieldset
// with its legend, a table of labels and fields (one field's value a
// module tag), a line of module tags, a list, a heading before it all.
const std::string kSettingsHead = "<h1 class=\"top\">Module settings</h1>";
const std::string kFormOpen = "<form method=\"post\" action=\"set.htm\"><fieldset style=\"color:navy;\">";
const std::string kAddressRow =
    "<tr><td>Address</td><td><input type=\"text\" name=\"IP\" value=\"<!--(READ IP)-->\"></td></tr>";
const std::string kMaskRow = "<tr><td>Mask</td><td><input type=\"text\" name=\"NMASK\"></td></tr>";
const std::string kPinLine = "<p>Pin <!--(PIN 3)--> is <!--(IF PIN 3 = 1)-->on<!--(ELSE)-->off<!--(ENDIF)--> now</p>";
const std::string kFormRest = "</fieldset><ul><li>Save first</li><li>Then reset</li></ul></form><p>After the form</p>";
const std::string kSettingsForm = kFormOpen + "<legend>Network</legend><table border=\"1\">" + kAddressRow + kMaskRow +
                                  "</table>" + kPinLine + kFormRest;
const std::string kSettingsBody = kSettingsHead + kSettingsForm;

std::string SettingsPage() { return "<html><head><title>Settings</title></head><body>" + kSettingsBody + "</body></html>"; }

}  // namespace

// Fault: a selection across a settings form, copied, pasted every form
// field of it as a blank cell: the selection marked the line's stand-in
// for each field, not the field's own tags, so the copy left them out.
// A selection that began before the form and ended inside its table
// pasted the heading, the legend and the cells' words as paragraphs, with
// empty ones between: the copy held the fieldset's and the form's ends
// but not the table's, which the paste then closed after them. Each
// selection, by keys or by a drag, is copied and pasted into the empty
// paragraph of another page, and at the end of a page of its own;
// html5lib reads the saved pages.
TEST(UserPages, ASelectionAcrossAFormCopiesItsFieldsAndFrames) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const auto shiftDown = [&](int n) {
    for (int i = 0; i < n; ++i) input.Key(Qt::Key_Down, Qt::ShiftModifier);
  };
  struct Way {
    const char* Name;
    std::function<void()> Select;
    std::string Heading;  // the words of the heading the selection began in
    std::string Rest;     // what was copied after them
  };
  const std::string fromLegend = kFormOpen + "<legend>work</legend><table border=\"1\">" + kAddressRow + kMaskRow + "</table>";
  const Way ways[] = {
      {"heading-into-table",
       [&] {
         w.ClickText("settings");
         shiftDown(3);
       },
       "settings", kFormOpen + "<legend>Network</legend><table border=\"1\">" + kAddressRow + kMaskRow +
           "</table></fieldset></form>"},
      {"heading-past-the-form",
       [&] {
         w.ClickText("settings");
         input.Key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
       },
       "settings", kSettingsForm},
      {"legend-past-the-form",
       [&] {
         w.ClickText("work");
         input.Key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
       },
       "", fromLegend + kPinLine + kFormRest},
      {"legend-to-the-tags",
       [&] {
         w.ClickText("work");
         shiftDown(3);
         input.Key(Qt::Key_End, Qt::ShiftModifier);
       },
       "", fromLegend + kPinLine + "</fieldset></form>"},
      {"drag-fields-to-list",
       [&] {
         QWidget* editor = w.Form()->HTMLEdit->Widget();
         const QRect from = w.TextRectInEditor("Address"), to = w.TextRectInEditor("Save first");
         input.Drag(editor, QPoint(from.left(), from.center().y()), QPoint(to.right() + 1, to.center().y()));
       },
       "", kFormOpen + "<table border=\"1\">" + kAddressRow + kMaskRow + "</table>" + kPinLine +
               "</fieldset><ul><li>Save first</li></ul></form>"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.Name);
    const std::string name = way.Name;
    w.OpenPage(name + ".htm", SettingsPage());
    way.Select();
    w.Shot(name + "-selected");
    input.Key(Qt::Key_C, Qt::ControlModifier);
    // The heading the selection began in keeps its class.
    ExpectPastedIntoAnotherPageAs(w, name,
                                  (way.Heading.empty() ? "" : "<h1 class=\"top\">" + way.Heading + "</h1>") + way.Rest);
    const std::string again = w.OpenPage(name + "-end.htm", SettingsPage());
    input.Key(Qt::Key_End, Qt::ControlModifier);
    input.Key(Qt::Key_V, Qt::ControlModifier);
    w.Shot(name + "-pasted-at-the-end");
    w.ClickCommand(w.Form()->SaveAct);
    // The heading's words join the page's last paragraph.
    std::string atEnd = kSettingsBody + way.Rest;
    atEnd.insert(kSettingsBody.size() - 4, way.Heading);
    ExpectSavedAs(w, again, atEnd);
  }
}

// Fault: a paragraph pasted into the middle of a table cell's words broke
// the cell's line around it ("Cell", the paragraph, "text" on three lines),
// as it did in a div: only a paragraph, a heading, an item or a pre was
// split around pasted blocks. A browser joins the words on one line; more
// than one block give the first block's words to the line before the caret
// and the last's to the line after it, the blocks between standing as
// blocks. Each page is copied whole, pasted where the caret was put, a
// letter typed (it goes where the paste ends), saved and read back; then
// two undos (the letter, the paste) give the page back.
TEST(UserPages, APasteIntoTheWordsOfACellKeepsItsLine) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string blocks = "<p>x</p><h2>Head</h2><p>z</p>";
  const std::string cell = "<table border=\"1\"><tr><td>Cell text</td><td>Side</td></tr></table><p>After</p>";
  struct Row {
    const char* Name;
    std::string Source;
    std::string Target;
    const char* Click;
    bool AtEnd;
    std::string Meant;
    int Rights = 0;  // Right keys after the click: into the next cell
  };
  const std::string empty = "<table border=\"1\"><tr><td>Cell text</td><td>&nbsp;</td></tr></table><p>After</p>";
  const Row rows[] = {
      {"para-into-empty-cell", "<p>One para</p>", empty, "text", true,
       "<table border=\"1\"><tr><td>Cell text</td><td>One paraQ</td></tr></table><p>After</p>", 1},
      {"blocks-into-empty-cell", blocks, empty, "text", true,
       "<table border=\"1\"><tr><td>Cell text</td><td><p>x</p><h2>Head</h2><p>zQ</p></td></tr></table><p>After</p>", 1},
      {"para-in-cell", "<p>One para</p>", cell, "Cell", true,
       "<table border=\"1\"><tr><td>CellOne paraQ text</td><td>Side</td></tr></table><p>After</p>"},
      {"para-at-cell-start", "<p>One para</p>", cell, "Cell", false,
       "<table border=\"1\"><tr><td>One paraQCell text</td><td>Side</td></tr></table><p>After</p>"},
      {"para-at-cell-end", "<p>One para</p>", cell, "text", true,
       "<table border=\"1\"><tr><td>Cell textOne paraQ</td><td>Side</td></tr></table><p>After</p>"},
      {"blocks-in-cell", blocks, cell, "Cell", true,
       "<table border=\"1\"><tr><td>Cellx<h2>Head</h2>zQ text</td><td>Side</td></tr></table><p>After</p>"},
      {"list-in-cell", "<ul><li>a</li><li>b</li></ul>", cell, "Cell", true,
       "<table border=\"1\"><tr><td>Cell<ul><li>a</li><li>b</li></ul>Q text</td><td>Side</td></tr></table>"
       "<p>After</p>"},
      {"para-in-div", "<p>One para</p>", "<div>Div text</div><p>After</p>", "Div", true,
       "<div>DivOne paraQ text</div><p>After</p>"},
      {"blocks-in-div", blocks, "<div>Div text</div><p>After</p>", "Div", true,
       "<div>Divx<h2>Head</h2>zQ text</div><p>After</p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string name = row.Name;
    w.OpenPage(name + "-source.htm", "<html><head><title>Source</title></head><body>" + row.Source + "</body></html>");
    w.ClickText(row.Source.find("Head") != std::string::npos ? "Head" : "a");
    input.Key(Qt::Key_A, Qt::ControlModifier);
    input.Key(Qt::Key_C, Qt::ControlModifier);
    const std::string target =
        w.OpenPage(name + "-target.htm", "<html><head><title>Target</title></head><body>" + row.Target + "</body></html>");
    w.ClickText(row.Click, row.AtEnd);
    for (int i = 0; i < row.Rights; ++i) input.Key(Qt::Key_Right);
    input.Key(Qt::Key_V, Qt::ControlModifier);
    w.Shot(name + "-pasted");
    input.Type("Q");
    w.ClickCommand(w.Form()->SaveAct);
    ExpectSavedAs(w, target, row.Meant);
    input.Key(Qt::Key_Z, Qt::ControlModifier);
    input.Key(Qt::Key_Z, Qt::ControlModifier);
    w.Shot(name + "-undone");
    w.ClickCommand(w.Form()->SaveAct);
    ExpectSavedAs(w, target, row.Target);
  }
}

// Fault: a selection that began inside a heading and ran on into the next
// paragraph pasted the heading bare: its class, id, style and alignment
// were lost, since the copy held the heading's end but not its opening tag,
// which the paste made up without them. A paragraph of a class of its own
// and a list likewise. Each selection, by keys or by a drag, is pasted into the empty
// paragraph of another page; html5lib reads the saved page.
TEST(UserPages, ACopyThatBeginsInsideAHeadingKeepsItsTags) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string heading = "<h2 class=\"room\" id=\"pumps\" style=\"color:red;\" align=\"center\">";
  const std::string para = "<p class=\"note\" id=\"first\" align=\"right\">";
  const CopyWay ways[] = {
      {"heading-keys", heading + "Pump room</h2><p>Next words</p>",
       [&] {
         w.ClickText("room");
         input.Key(Qt::Key_Down, Qt::ShiftModifier);
         input.Key(Qt::Key_End, Qt::ShiftModifier);
       },
       heading + "room</h2><p>Next words</p>"},
      {"heading-drag", heading + "Pump room</h2><p>Next words</p><p>Last</p>",
       [&] {
         QWidget* editor = w.Form()->HTMLEdit->Widget();
         const QRect from = w.TextRectInEditor("room"), to = w.TextRectInEditor("Next words");
         input.Drag(editor, QPoint(from.left(), from.center().y()), QPoint(to.right() + 1, to.center().y()));
       },
       heading + "room</h2><p>Next words</p>"},
      {"paragraph-keys", para + "First words</p><h3>Next</h3>",
       [&] {
         w.ClickText("words");
         input.Key(Qt::Key_Down, Qt::ShiftModifier);
         input.Key(Qt::Key_End, Qt::ShiftModifier);
       },
       para + "words</p><h3>Next</h3>"},
      {"list-keys", "<ul class=\"steps\"><li class=\"first\">Open the valve</li><li>Start</li></ul><p>Next</p>",
       [&] {
         w.ClickText("valve");
         input.Key(Qt::Key_Down, Qt::ShiftModifier);
         input.Key(Qt::Key_Down, Qt::ShiftModifier);
         input.Key(Qt::Key_End, Qt::ShiftModifier);
       },
       "<ul class=\"steps\"><li class=\"first\">valve</li><li>Start</li></ul><p>Next</p>"},
  };
  ExpectEachWayPastedAs(w, ways);
}

// Fault: a table with a head and a body group pasted into an empty
// paragraph left the caret in its last cell, so what was typed next went
// into the table; after a table without the groups it goes after the
// table, as it does after every pasted block that the caret's words cannot
// join.
TEST(UserPages, TypingAfterAPastedTableGoesAfterItWithOrWithoutRowGroups) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string plain = "<table border=\"1\"><tr><td>Tank</td><td>full</td></tr></table>";
  const std::string groups =
      "<table border=\"1\"><thead><tr><th>Tank</th><th>Level</th></tr></thead>"
      "<tbody><tr><td>Well</td><td>full</td></tr></tbody></table>";
  for (const std::string& table : {plain, groups}) {
    const std::string name = table == plain ? "plain" : "groups";
    SCOPED_TRACE(name);
    w.OpenPage(name + "-source.htm", "<html><head><title>Source</title></head><body>" + table + "</body></html>");
    w.ClickText("Tank");
    input.Key(Qt::Key_A, Qt::ControlModifier);
    input.Key(Qt::Key_C, Qt::ControlModifier);
    const std::string page =
        w.OpenPage(name + "-target.htm", "<html><head><title>Target</title></head><body><p>Target words</p>"
                                         "<p>&nbsp;</p><p>After</p></body></html>");
    w.ClickText("Target words", true);
    input.Key(Qt::Key_Down);
    input.Key(Qt::Key_V, Qt::ControlModifier);
    w.Shot(name + "-pasted");
    input.Type("now ");
    w.Shot(name + "-typed");
    w.ClickCommand(w.Form()->SaveAct);
    ExpectSavedAs(w, page, "<p>Target words</p>" + table + "<p>now After</p>");
  }
}

// Fault: a table pasted as the page's last block, or as a cell's, left the
// caret in its last cell, so what was typed next went into the table. The
// caret now stands after the table: typing lands there, and a page saved
// before anything is typed holds nothing after the table. The undos give
// the page back.
TEST(UserPages, TypingAfterATablePastedLastGoesAfterIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string table = "<table border=\"1\"><tr><td>Tank</td><td>full</td></tr></table>";
  w.OpenPage("last-source.htm", "<html><head><title>Source</title></head><body>" + table + "</body></html>");
  w.ClickText("Tank");
  input.Key(Qt::Key_A, Qt::ControlModifier);
  input.Key(Qt::Key_C, Qt::ControlModifier);
  struct Row {
    const char* Name;
    std::string Target;  // the body of the page pasted into
    const char* Click;   // the caret goes to the end of these words, then Down
    int Downs;
    std::string Pasted;  // the body saved right after the paste
    std::string Typed;   // and after "now" is typed
  };
  const std::string cell = "<table border=\"2\"><tr><td>Cell text</td></tr></table>";
  const Row rows[] = {
      {"page-end", "<p>Target words</p><p>&nbsp;</p>", "Target words", 1, "<p>Target words</p>" + table,
       "<p>Target words</p>" + table + "now"},
      {"page-end-after-words", "<p>Target words</p>", "Target words", 0, "<p>Target words</p>" + table,
       "<p>Target words</p>" + table + "now"},
      {"cell-end", cell + "<p>After</p>", "Cell text", 0,
       "<table border=\"2\"><tr><td>Cell text" + table + "</td></tr></table><p>After</p>",
       "<table border=\"2\"><tr><td>Cell text" + table + "now</td></tr></table><p>After</p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string name = row.Name;
    const std::string page =
        w.OpenPage(name + "-target.htm", "<html><head><title>Target</title></head><body>" + row.Target + "</body></html>");
    w.ClickText(row.Click, true);
    for (int i = 0; i < row.Downs; ++i) input.Key(Qt::Key_Down);
    input.Key(Qt::Key_V, Qt::ControlModifier);
    w.Shot(name + "-pasted");
    w.ClickCommand(w.Form()->SaveAct);
    ExpectSavedAs(w, page, row.Pasted);
    input.Type("now");
    w.Shot(name + "-typed");
    w.ClickCommand(w.Form()->SaveAct);
    ExpectSavedAs(w, page, row.Typed);
    input.Key(Qt::Key_Z, Qt::ControlModifier);
    input.Key(Qt::Key_Z, Qt::ControlModifier);
    w.Shot(name + "-undone");
    w.ClickCommand(w.Form()->SaveAct);
    ExpectSavedAs(w, page, row.Target);
  }
}

// The editor as it shows the page next to the saved page opened afresh in
// the same window: the same pictures (caret hidden). A line the caret's
// place left behind shows in the first and not in the second.
void ExpectShownAsSaved(RealWindow& w, const std::string& saved, const std::string& name) {
  w.Shot(name + "-shown");
  const QImage shown = EditorWithoutCaret(w);
  w.OpenPage(name + "-afresh.htm", Slurp(saved));
  w.Shot(name + "-afresh");
  const QImage fresh = EditorWithoutCaret(w);
  EXPECT_TRUE(Differing(shown, fresh).isNull())
      << "the page shown differs from the saved page opened afresh at (" << Differing(shown, fresh).x() << ", "
      << Differing(shown, fresh).y() << ") " << Differing(shown, fresh).width() << " x "
      << Differing(shown, fresh).height();
}

// Down from the last line of a table that ends its cell makes a place for
// the caret below the table, which the page is written without. Fault: a
// click on a module tag's picture took the focus from that line and left
// the place standing, an empty line the saved page lacks, until the page
// was laid out again. Whichever way the caret leaves the place, it goes.
TEST(UserPages, ThePlaceDownMakesBelowATableGoesWhenTheCaretLeavesIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  const std::string body =
      "<p>Pins <!--(PIN 3)--> end</p><table border=\"1\"><tr><td>Outer<table border=\"1\"><tr><td>Cell text</td></tr>"
      "</table></td><td>cd</td></tr></table><p>After</p>";
  struct Away {
    const char* Name;
    std::function<void()> Run;
  };
  const Away aways[] = {
      {"picture-clicked",
       [&] {
         ClickTagPicture(w);
         w.ClickText("end", true);
       }},
      {"html-view-and-back",
       [&] {
         ClickPageTab(w, form->ts_HTML);
         w.Shot("html-view");
         ClickPageTab(w, form->ts_HTMLEdit);
         w.ClickText("end", true);
       }},
      {"ribbon-then-text",
       [&] {
         w.ShowRibbonPage(1);
         w.ClickText("end", true);
       }},
      {"up-into-the-table", [&] { input.Key(Qt::Key_Up); }},
      {"down-out-of-the-table", [&] { input.Key(Qt::Key_Down); }},
  };
  for (const Away& away : aways) {
    SCOPED_TRACE(away.Name);
    const std::string name = away.Name;
    const std::string page =
        w.OpenPage(name + ".htm", "<html><head><title>Place</title></head><body>" + body + "</body></html>");
    w.ClickText("Cell text", true);
    input.Key(Qt::Key_Down);
    EXPECT_TRUE(CaretOnScreen(w, name + "-place-made"));
    away.Run();
    w.Shot(name + "-left");
    w.ClickCommand(form->SaveAct);
    ExpectSavedAs(w, page, body);
    ExpectShownAsSaved(w, page, name);
  }
}

// Typing, Tab, Enter, Backspace and Delete where the caret stands after
// a table or a list pasted as the page's or a cell's last block, or in the
// place Down makes below a nested table; each undone, redone and undone
// again. The page comes back each time (typing joins the step before it,
// the paste), and a letter typed after the last undo lands where the caret
// stood before the key. Fault: Delete at the end of a list that ends a
// cell joined the paragraph after the table to the list's last item.
TEST(UserPages, KeysWhereTheCaretStandsAfterPastedBlocksUndoAndRedo) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  const std::string table = "<table border=\"1\"><tr><td>Tank</td><td>full</td></tr></table>";
  const std::string list = "<ul><li>One</li><li>Two</li></ul>";
  const std::string words = "<p>Target words</p>";
  const auto cell = [](const std::string& in) {
    return "<table border=\"2\"><tr><td>Cell text" + in + "</td></tr></table><p>After</p>";
  };
  const auto nested = [](const std::string& below) {
    return "<table border=\"1\"><tr><td>Outer<table border=\"1\"><tr><td>Cell text</td></tr></table>" + below +
           "</td><td>cd</td></tr></table><p>After</p>";
  };
  const std::string tank = "<table border=\"1\"><tr><td>Tank</td><td>fullQ</td></tr></table>";
  struct Row {
    const char* Name;
    const std::string* Pasted;  // nullptr: Down from the last words clicked
    std::string Page;
    const char* Click;  // the caret goes to the end of these words
    int Key;            // 0: the words typed at once
    const char* Typed;  // after the key
    std::string Keyed, Undone, TypedAfterUndo;
  };
  const Row rows[] = {
      {"table-page-end-typed", &table, words, "Target words", 0, "now", words + table + "now", words,
       "<p>Target wordsX</p>"},
      {"table-page-end-enter", &table, words, "Target words", Qt::Key_Return, "now", words + table + "<br>now",
       words + table, words + table + "X"},
      {"table-page-end-backspace", &table, words, "Target words", Qt::Key_Backspace, "Q", words + tank,
       words + table, words + table + "X"},
      {"table-page-end-delete", &table, words, "Target words", Qt::Key_Delete, "Q", words + table + "Q",
       words + table, words + table + "X"},
      {"table-cell-end-tab", &table, cell(""), "Cell text", Qt::Key_Tab, "now",
       "<table border=\"2\"><tr><td>Cell text" + table + "</td></tr><tr><td>now</td></tr></table><p>After</p>",
       cell(""), cell("X")},
      {"table-cell-end-enter", &table, cell(""), "Cell text", Qt::Key_Return, "now", cell(table + "<br>now"),
       cell(table), cell(table + "X")},
      {"table-cell-end-backspace", &table, cell(""), "Cell text", Qt::Key_Backspace, "Q", cell(tank), cell(table),
       cell(table + "X")},
      {"table-cell-end-delete", &table, cell(""), "Cell text", Qt::Key_Delete, "Q", cell(table + "Q"), cell(table),
       cell(table + "X")},
      {"list-page-end-enter", &list, words, "Target words", Qt::Key_Return, "now",
       words + "<ul><li>One</li><li>Two<br>now</li></ul>", words + list, words + "<ul><li>One</li><li>TwoX</li></ul>"},
      {"list-cell-end-backspace", &list, cell(""), "Cell text", Qt::Key_Backspace, "Q",
       cell("<ul><li>One</li><li>TwQ</li></ul>"), cell(list), cell("<ul><li>One</li><li>TwoX</li></ul>")},
      {"list-cell-end-delete", &list, cell(""), "Cell text", Qt::Key_Delete, "Q",
       cell("<ul><li>One</li><li>TwoQ</li></ul>"), cell(list), cell("<ul><li>One</li><li>TwoX</li></ul>")},
      {"below-nested-typed", nullptr, nested(""), "Cell text", 0, "now", nested("now"), nested(""), nested("X")},
      {"below-nested-enter", nullptr, nested(""), "Cell text", Qt::Key_Return, "now", nested("<br>now"), nested(""),
       nested("X")},
  };
  const std::string* copied = nullptr;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string name = row.Name;
    if (row.Pasted && row.Pasted != copied) {
      w.OpenPage(name + "-source.htm", "<html><head><title>Source</title></head><body>" + *row.Pasted + "</body></html>");
      w.ClickText(row.Pasted == &table ? "Tank" : "One");
      input.Key(Qt::Key_A, Qt::ControlModifier);
      input.Key(Qt::Key_C, Qt::ControlModifier);
      copied = row.Pasted;
    }
    const std::string page =
        w.OpenPage(name + ".htm", "<html><head><title>Keys</title></head><body>" + row.Page + "</body></html>");
    w.ClickText(row.Click, true);
    if (row.Pasted)
      input.Key(Qt::Key_V, Qt::ControlModifier);
    else
      input.Key(Qt::Key_Down);
    w.Shot(name + "-placed");
    if (row.Key) input.Key(static_cast<Qt::Key>(row.Key));
    input.Type(row.Typed);
    w.Shot(name + "-keyed");
    w.ClickCommand(form->SaveAct);
    ExpectSavedAs(w, page, row.Keyed);
    input.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(CaretOnScreen(w, name + "-undone"));
    w.ClickCommand(form->SaveAct);
    ExpectSavedAs(w, page, row.Undone);
    input.Key(Qt::Key_Y, Qt::ControlModifier);
    w.Shot(name + "-redone");
    w.ClickCommand(form->SaveAct);
    ExpectSavedAs(w, page, row.Keyed);
    input.Key(Qt::Key_Z, Qt::ControlModifier);
    input.Type("X");
    w.Shot(name + "-typed-after-undo");
    w.ClickCommand(form->SaveAct);
    ExpectSavedAs(w, page, row.TypedAfterUndo);
  }
}

// Roads near a paste into a cell, walked as a user walks them: a word cut
// from one cell and pasted into the next, two cells' words cut by a drag
// and pasted into a paragraph, a module tag's picture copied alone and its
// paragraph copied whole, each pasted into the middle of a cell's words.
// The saved page is read back; the undos that follow give the page back.
TEST(UserPages, CutsAndPastesBetweenCellsKeepEveryWordAndTag) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  QWidget* editor = w.Form()->HTMLEdit->Widget();
  const std::string cells = "<table border=\"1\"><tr><td>Tank full</td><td>Well</td></tr></table><p>After</p>";
  const std::string tagged =
      "<p>Pins <!--(PIN 3)--> end</p><table border=\"1\"><tr><td>Cell text</td></tr></table>";
  struct Walk {
    const char* Name;
    std::string Page;
    std::function<void()> Run;
    std::string Meant;
    int Undos;  // back to the page as it was opened
  };
  const Walk walks[] = {
      {"word-cut-into-next-cell", cells,
       [&] {
         w.ClickText("full");
         input.Key(Qt::Key_End, Qt::ShiftModifier);
         input.Key(Qt::Key_X, Qt::ControlModifier);
         w.ClickText("Well", true);
         input.Key(Qt::Key_V, Qt::ControlModifier);
       },
       "<table border=\"1\"><tr><td>Tank</td><td>Wellfull</td></tr></table><p>After</p>", 2},
      {"cells-cut-into-paragraph", cells,
       [&] {
         const QRect from = w.TextRectInEditor("ank"), to = w.TextRectInEditor("ll", 2);
         input.Drag(editor, QPoint(from.left(), from.center().y()), QPoint(to.left(), to.center().y()));
         input.Key(Qt::Key_X, Qt::ControlModifier);
         w.ClickText("After", true);
         input.Key(Qt::Key_V, Qt::ControlModifier);
       },
       "<table border=\"1\"><tr><td>T</td><td>ll</td></tr></table><p>Afterank full</p><p>We</p>", 2},
      // Every letter of the table: it goes as the table, its emptied
      // cells staying.
      {"table-cut-into-paragraph", cells,
       [&] {
         const QRect from = w.TextRectInEditor("Tank"), to = w.TextRectInEditor("Well");
         input.Drag(editor, QPoint(from.left(), from.center().y()), QPoint(to.right() + 1, to.center().y()));
         input.Key(Qt::Key_X, Qt::ControlModifier);
         w.ClickText("After", true);
         input.Key(Qt::Key_V, Qt::ControlModifier);
       },
       "<table border=\"1\"><tr><td>&nbsp;</td><td>&nbsp;</td></tr></table><p>After</p>"
       "<table border=\"1\"><tr><td>Tank full</td><td>Well</td></tr></table>",
       2},
      {"tag-picture-into-cell", tagged,
       [&] {
         ClickTagPicture(w);
         input.Key(Qt::Key_C, Qt::ControlModifier);
         w.ClickText("Cell", true);
         input.Key(Qt::Key_V, Qt::ControlModifier);
       },
       "<p>Pins <!--(PIN 3)--> end</p><table border=\"1\"><tr><td>Cell<!--(PIN 3)--> text</td></tr></table>", 1},
      {"tag-paragraph-into-cell", tagged,
       [&] {
         w.ClickText("Pins");
         input.Key(Qt::Key_Home);
         input.Key(Qt::Key_End, Qt::ShiftModifier);
         input.Key(Qt::Key_C, Qt::ControlModifier);
         w.ClickText("Cell", true);
         input.Key(Qt::Key_V, Qt::ControlModifier);
       },
       "<p>Pins <!--(PIN 3)--> end</p><table border=\"1\"><tr><td>CellPins <!--(PIN 3)--> end text</td></tr>"
       "</table>",
       1},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.Name);
    const std::string name = walk.Name;
    const std::string page =
        w.OpenPage(name + ".htm", "<html><head><title>Cells</title></head><body>" + walk.Page + "</body></html>");
    walk.Run();
    w.Shot(name + "-pasted");
    w.ClickCommand(w.Form()->SaveAct);
    ExpectSavedAs(w, page, walk.Meant);
    for (int i = 0; i < walk.Undos; ++i) input.Key(Qt::Key_Z, Qt::ControlModifier);
    w.Shot(name + "-undone");
    w.ClickCommand(w.Form()->SaveAct);
    ExpectSavedAs(w, page, walk.Page);
  }
}

// A module tag's picture copied in the visual view goes to the clipboard as
// the tag written as the page writes it, so the HTML view, whose paste
// takes plain text, pastes the tag itself. (Words copied with their tags
// carry no tags in their plain text: the HTML view pastes their words.)
TEST(UserPages, ATagPictureCopiedInTheVisualViewPastesAsItsTagInTheHtmlView) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  ide::Tfrm_Main* form = w.Form();
  const std::string page = w.OpenPage(
      "tag-to-html.htm", "<html><head><title>Tag</title></head><body><p>Network</p><p>Pins <!--(PIN 3)--> end</p>"
                         "</body></html>");
  ClickTagPicture(w);
  input.Key(Qt::Key_C, Qt::ControlModifier);
  ClickPageTab(w, form->ts_HTML);
  memo::TLumMemo* m = form->re_HTML;
  const testkit::TTextAt at = testkit::FindInView(m, "Network");
  ASSERT_GE(at.Line, 0);
  const vcl::TRect cell = m->CellRect(at.Column + 7, at.Line);
  input.Click(m->Widget(), QPoint(cell.Left + 1, (cell.Top + cell.Bottom) / 2));
  input.Key(Qt::Key_V, Qt::ControlModifier);
  w.Shot("pasted-in-html-view");
  EXPECT_GE(LineHolding(m, "Network<!--(PIN 3)-->"), 0);
  ClickPageTab(w, form->ts_HTMLEdit);
  w.ClickCommand(form->SaveAct);
  ExpectSavedAs(w, page, "<p>Network<!--(PIN 3)--></p><p>Pins <!--(PIN 3)--> end</p>");
}

// A paragraph copied whole and pasted into the words an IF and its ELSE
// hold goes where the caret stands, in a paragraph as in a cell, as typed
// words do; several blocks go there too: the module writes the branch's
// blocks as it writes its words.
TEST(UserPages, ParagraphsPastedBetweenAnIfAndItsElseGoWhereTheCaretStands) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string tags = "State <!--(IF PIN 1 = 1)-->on<!--(ELSE)-->off<!--(ENDIF)--> now";
  const std::string joined = "State <!--(IF PIN 1 = 1)-->onOne paraQ<!--(ELSE)-->off<!--(ENDIF)--> now";
  struct Row {
    const char* Name;
    std::string Source;
    std::string Target;
    std::string Meant;
  };
  const Row rows[] = {
      {"paragraph", "<p>One para</p>", "<p>" + tags + "</p>", "<p>" + joined + "</p>"},
      {"cell", "<p>One para</p>", "<table border=\"1\"><tr><td>" + tags + "</td></tr></table>",
       "<table border=\"1\"><tr><td>" + joined + "</td></tr></table>"},
      {"blocks-in-cell", "<p>x</p><h2>Head</h2><p>z</p>", "<table border=\"1\"><tr><td>" + tags + "</td></tr></table>",
       "<table border=\"1\"><tr><td>State <!--(IF PIN 1 = 1)-->onx<h2>Head</h2>zQ<!--(ELSE)-->off<!--(ENDIF)--> now"
       "</td></tr></table>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string name = row.Name;
    w.OpenPage(name + "-source.htm", "<html><head><title>Source</title></head><body>" + row.Source + "</body></html>");
    w.ClickText(row.Source.find("Head") != std::string::npos ? "Head" : "One");
    input.Key(Qt::Key_A, Qt::ControlModifier);
    input.Key(Qt::Key_C, Qt::ControlModifier);
    const std::string target =
        w.OpenPage(name + "-target.htm", "<html><head><title>Target</title></head><body>" + row.Target + "</body></html>");
    w.ClickText("on", true);
    input.Key(Qt::Key_V, Qt::ControlModifier);
    w.Shot(name + "-pasted");
    input.Type("Q");
    w.ClickCommand(w.Form()->SaveAct);
    ExpectSavedAs(w, target, row.Meant);
    input.Key(Qt::Key_Z, Qt::ControlModifier);
    input.Key(Qt::Key_Z, Qt::ControlModifier);
    w.ClickCommand(w.Form()->SaveAct);
    ExpectSavedAs(w, target, row.Target);
  }
}

