// Module tags from the Insert panel's palette land where the caret is: at
// the start of the page, in the middle of a paragraph and in a table cell,
// one after another in one session, a tag without parameters and one whose
// parameter dialog is answered; the caret is put there by a click, the
// panel is pinned beside the page by its pin and the tag clicked on it, as
// a user does. The saved page holds each tag at its place.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <algorithm>

#include "DialogScript.h"
#include "GridCellClick.h"
#include "RealWindowRig.h"
#include "core/VormekWebParserU.h"
#include "core/forms/CustTagEditU.h"
#include "grid/GridComponent.h"
#include "ide/CategoryButtons.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

TEST(PaletteTags, ATagLandsAtTheCaretAtTheStartInAParagraphAndInACell) {
  struct Row {
    const char* place;
    const char* text;  // the caret goes to its start or end
    bool atEnd;
    const char* tag;   // the palette's caption
    bool dialog;       // the tag asks for its parameters (answered with Ok)
  };
  const Row rows[] = {
      {"start", "first", false, "Else", false},
      {"paragraph", "second", true, "PIN X", true},
      {"cell", "one", true, "EndIF", false},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page =
      w.OpenPage("palette.htm",
                 "<html><head><title>Tags</title></head><body><p>first paragraph</p><p>second here</p>"
                 "<table><tr><td>cell one</td><td>cell two</td></tr></table><p>last words</p></body></html>");
  w.PinToolPanel(w.Form()->insertPanel);
  w.Shot("pinned");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.place);
    w.ClickText(row.text, row.atEnd);
    w.Shot(std::string(row.place) + "-caret");
    if (!row.dialog) {
      w.ClickPaletteItem(row.tag);
    } else {
      const bool answered = w.AnswerModalForm(
          "frmCustTagEdit", [&] { w.ClickPaletteItem(row.tag); },
          [&](vcl::TCustomForm* form) {
            w.Shot(std::string(row.place) + "-dialog");
            w.Input().Click(dynamic_cast<core::TfrmCustTagEdit*>(form)->OkButt->Widget());
          });
      EXPECT_TRUE(answered) << "no parameter dialog for " << row.tag;
    }
    w.Shot(std::string(row.place) + "-inserted");
  }
  w.ClickCommand(w.Form()->SaveAct);
  EXPECT_EQ(FlatBody(Slurp(page)),
            "<p> <!--(ELSE)-->first paragraph </p> <p> second<!--(PIN 1)--> here </p> "
            "<table> <tr> <td> cell one<!--(ENDIF)--> </td> <td> cell two </td> </tr> </table> <p> last words </p>");
}

// Fault: a double click on a palette entry without parameters ("Else")
// inserted its tag twice, the second click of the double click counting as
// a click of its own. A double click presses the entry once.
TEST(PaletteTags, ADoubleClickOnATagWithoutParametersInsertsItOnce) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page =
      w.OpenPage("twice.htm", "<html><head><title>Twice</title></head><body><p>first words</p></body></html>");
  w.PinToolPanel(w.Form()->insertPanel);
  w.ClickText("first", true);
  ide::TCategoryButtons* palette = w.Form()->InsertHTMLpanel;
  bool found = false;
  for (rtl::Integer c = 0; c < palette->CategoryCount() && !found; ++c)
    for (size_t i = 0; i < palette->Category(c).Items.size() && !found; ++i)
      if (palette->Category(c).Items[i].Caption == "Else") {
        found = true;
        const vcl::TRect r = palette->ItemRect(c, static_cast<rtl::Integer>(i));
        w.Input().DoubleClick(palette->Widget(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
      }
  ASSERT_TRUE(found) << "the palette has no \"Else\"";
  ProgramPump();
  w.Shot("double-clicked");
  w.ClickCommand(w.Form()->SaveAct);
  EXPECT_EQ(FlatBody(Slurp(page)), "<p> first<!--(ELSE)--> words </p>");
}

// Fault: a pin out of range typed into the PIN X dialog (99) was dropped
// without a word, and Ok inserted PIN 1; pins 12 to 17 were taken by the
// cell and then refused by Ok as a tag the module would not read back,
// since the module reads a pin as a digit with an optional 0 or 1 after it.
// Every pin tag's dialog refuses a pin outside 1 to 11 with a message that
// names that range, by Enter in the cell and by Ok, and stays open until a
// pin in range is given; pin 11 gives a tag that reads back as itself.
TEST(PaletteTags, APinOutOfRangeIsRefusedWithAMessageNamingTheRange) {
  struct Row {
    const char* word;  // the caret goes to its end
    const char* tag;   // the palette's caption
    const char* refused;
    const char* taken;
  };
  const Row rows[] = {
      {"alpha", "PIN X", "15", "11"},
      {"beta", "PIN X", "99", "5"},
      {"gamma", "PIN X ltag/hTag", "12", "10"},
      {"delta", "If PIN x=n", "17", "11"},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string page = w.OpenPage(
      "range.htm",
      "<html><head><title>Range</title></head><body><p>alpha one</p><p>beta two</p><p>gamma three</p>"
      "<p>delta four</p></body></html>");
  w.PinToolPanel(w.Form()->insertPanel);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.tag) + " " + row.refused);
    w.ClickText(row.word, true);
    DialogScript told({"OK", "OK"});
    const std::string shot = std::string(row.word) + "-";
    const bool answered = w.AnswerModalForm(
        "frmCustTagEdit", [&] { w.ClickPaletteItem(row.tag); },
        [&](vcl::TCustomForm* form) {
          auto* d = dynamic_cast<core::TfrmCustTagEdit*>(form);
          ASSERT_NE(d, nullptr);
          grid::TVadOdizadEzev* table = d->ParamsTable;
          // Typed into the value's cell, Enter.
          const vcl::TRect cell = table->CellRect(2, 1);
          input.Click(table->Widget(), QPoint(cell.Left + 10, (cell.Top + cell.Bottom) / 2));
          input.Key(Qt::Key_End);
          input.Key(Qt::Key_Backspace);
          input.Type(row.refused);
          w.Shot(shot + "typed");
          input.Key(Qt::Key_Return);
          w.Shot(shot + "enter-refused");
          EXPECT_EQ(told.Asked().size(), 1u) << "Enter in the cell said nothing";
          EXPECT_EQ(d->ModalResult(), vcl::mrNone);
          ASSERT_TRUE(input.WaitActive(d->Widget()->window()));
          // The refused value's cell is open again, its text chosen: typed
          // over, then Ok at once.
          input.Type(row.refused);
          input.Click(d->OkButt->Widget());
          w.Shot(shot + "ok-refused");
          EXPECT_EQ(told.Asked().size(), 2u) << "Ok said nothing";
          EXPECT_EQ(d->ModalResult(), vcl::mrNone) << "Ok closed the dialog on pin " << row.refused;
          ASSERT_TRUE(input.WaitActive(d->Widget()->window()));
          // A pin in range: Ok inserts it.
          input.Type(row.taken);
          input.Click(d->OkButt->Widget());
          EXPECT_EQ(d->ModalResult(), vcl::mrOk);
        });
    EXPECT_TRUE(answered) << "no parameter dialog for " << row.tag;
    for (const std::string& message : told.Asked())
      EXPECT_NE(message.find("from 1 to 11."), std::string::npos) << message;
  }
  w.Shot("inserted");
  w.ClickCommand(w.Form()->SaveAct);
  const std::string saved = Slurp(page);
  EXPECT_EQ(FlatBody(saved),
            "<p> alpha<!--(PIN 11)--> one </p> <p> beta<!--(PIN 5)--> two </p> "
            "<p> gamma<!--(PIN 10 low text/high text)--> three </p> <p> delta<!--(IF PIN 11 = 1)--> four </p>");
  // Each tag reads back as the tag the dialog made.
  core::TVormekWebParser parser;
  const std::string editor = parser.PageToEditor(saved);
  for (const char* tag : {"type=\"0\" X=\"11\"", "type=\"0\" X=\"5\"", "type=\"3\" X=\"10\"", "type=\"6\" X=\"11\""})
    EXPECT_NE(editor.find(tag), std::string::npos) << tag << " in " << editor;
}

// Fault: a value the If PIN X[<|>]n dialog refused for its "a" (0 to 5)
// came back in the open editor as 0.00, a number the user never typed and
// the cell did not hold, and that number became the tag's: the next Ok
// inserted "< 0.00". Refused by Enter or Tab instead, the value's editor
// wrote 0.00 into the emptied cell when Ok was clicked, while Ok asked for
// the value the cell seemed to have. A refused value leaves the cell as it
// was (here empty), the editor showing the same, and no Ok inserts a tag
// until a value in range is given. The editor takes two decimals, no third.
TEST(PaletteTags, AnIfPinValueOutOfRangeIsNeverInserted) {
  struct Row {
    const char* word;   // the caret goes to its end
    const char* rest;   // the paragraph's other word
    const char* typed;  // into the "a" cell
    Qt::Key leave;      // Qt::Key_unknown: Ok is clicked with the editor open
    const char* shown;  // what the editor holds once typed
    bool refused;
    const char* fix;    // typed after the refusal
    const char* taken;  // the tag's value
  };
  const Row rows[] = {
      {"alpha", "one", "5.5", Qt::Key_unknown, "5.5", true, "4.999", "4.99"},
      {"beta", "two", "5.5", Qt::Key_Return, "5.5", true, "0.5", "0.5"},
      {"gamma", "three", "-1", Qt::Key_Tab, "-1", true, "5", "5"},
      {"delta", "four", "5.001", Qt::Key_unknown, "5.00", false, "", "5.00"},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string page = w.OpenPage(
      "level.htm", "<html><head><title>Level</title></head><body><p>alpha one</p><p>beta two</p>"
                   "<p>gamma three</p><p>delta four</p></body></html>");
  w.PinToolPanel(w.Form()->insertPanel);
  std::string meant;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.word) + " " + row.typed);
    w.ClickText(row.word, true);
    DialogScript told({"OK", "OK", "OK", "OK"});
    const std::string shot = std::string(row.word) + "-";
    const bool answered = w.AnswerModalForm(
        "frmCustTagEdit", [&] { w.ClickPaletteItem("If PIN X[<|>]n"); },
        [&](vcl::TCustomForm* form) {
          auto* d = dynamic_cast<core::TfrmCustTagEdit*>(form);
          ASSERT_NE(d, nullptr);
          grid::TVadOdizadEzev* table = d->ParamsTable;
          rtl::Integer a = -1;
          for (rtl::Integer r = 1; r < table->RowCount(); ++r)
            if (table->Cells(0, r) == "a") a = r;
          ASSERT_GT(a, 0);
          ClickGridCell(w, table, 2, a);
          input.Type(row.typed);
          w.Shot(shot + "typed");
          EXPECT_EQ(GridEditorText(table), row.shown);
          if (row.leave != Qt::Key_unknown) input.Key(row.leave);
          input.Click(d->OkButt->Widget());
          w.Shot(shot + "ok");
          if (!row.refused) {
            EXPECT_TRUE(told.Asked().empty()) << told.Asked()[0];
            EXPECT_EQ(d->ModalResult(), vcl::mrOk);
            return;
          }
          ASSERT_TRUE(input.WaitActive(d->Widget()->window()));
          EXPECT_EQ(d->ModalResult(), vcl::mrNone) << "Ok closed the dialog on " << row.typed;
          EXPECT_EQ(table->Cells(2, a), "");
          if (table->ActiveEditorControl() != nullptr) {
            EXPECT_EQ(GridEditorText(table), "");
          }
          // Ok again, the value still refused.
          input.Click(d->OkButt->Widget());
          w.Shot(shot + "ok-again");
          ASSERT_TRUE(input.WaitActive(d->Widget()->window()));
          EXPECT_EQ(d->ModalResult(), vcl::mrNone) << "the second Ok inserted a tag";
          EXPECT_EQ(table->Cells(2, a), "");
          ASSERT_GE(told.Asked().size(), 2u);
          EXPECT_EQ(told.Asked().front(), "a must be a number from 0 to 5.");
          for (size_t i = 1; i < told.Asked().size(); ++i) EXPECT_EQ(told.Asked()[i], "Value for a is required.");
          ClickGridCell(w, table, 2, a);
          input.Type(row.fix);
          w.Shot(shot + "fixed");
          EXPECT_EQ(GridEditorText(table), row.taken);
          input.Click(d->OkButt->Widget());
          EXPECT_EQ(d->ModalResult(), vcl::mrOk);
        });
    ASSERT_TRUE(answered);
    meant += std::string(meant.empty() ? "" : " ") + "<p> " + row.word + "<!--(IF PIN 1 < " + row.taken + ")--> " +
             row.rest + " </p>";
  }
  w.Shot("inserted");
  w.ClickCommand(w.Form()->SaveAct);
  EXPECT_EQ(FlatBody(Slurp(page)), meant);
}

// A click to the right of, or below, a line that ends with tag pictures
// puts the caret at the line's very end, after the pictures, as it does
// after the last word of a plain line: the next key lands behind the tag,
// whether the tag came from a pinned panel, a panel slid out for the one
// click, or a parameter dialog, and whether the line was typed or loaded.
TEST(PaletteTags, AClickPastALineEndingInATagPutsTheCaretAfterTheTag) {
  struct Row {
    const char* name;
    const char* body;  // the page's body; the tag goes after "words"
    int below;         // the click's distance below the line's middle
    const char* saved;
  };
  const Row rows[] = {
      {"right-of-first", "<p>first words</p><p>next line</p>", 0,
       "<p> first words<!--(ELSE)-->Z </p> <p> next line </p>"},
      {"right-of-last", "<p>first words</p>", 0, "<p> first words<!--(ELSE)-->Z </p>"},
      {"below-last", "<p>first words</p>", 80, "<p> first words<!--(ELSE)-->Z </p>"},
      {"unpinned-right-of-last", "<p>first words</p>", 0, "<p> first words<!--(ELSE)-->Z </p>"},
      {"unpinned-below-last", "<p>first words</p>", 80, "<p> first words<!--(ELSE)-->Z </p>"},
      {"two-right-of-last", "<p>first words</p>", 0, "<p> first words<!--(ELSE)--><!--(ENDIF)-->Z </p>"},
      {"two-below-last", "<p>first words</p>", 80, "<p> first words<!--(ELSE)--><!--(ENDIF)-->Z </p>"},
      {"typed-right-of-last", "<p>first</p>", 0, "<p> first words<!--(ELSE)-->Z </p>"},
      {"typed-below-last", "<p>first</p>", 80, "<p> first words<!--(ELSE)-->Z </p>"},
      {"pin-right-of-last", "<p>first words</p>", 0, "<p> first words<!--(PIN 1)-->Z </p>"},
      {"pin-below-last", "<p>first words</p>", 80, "<p> first words<!--(PIN 1)-->Z </p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    testkit::RealInput& input = w.Input();
    const std::string page = w.OpenPage(
        std::string(row.name) + ".htm",
        std::string("<html><head><title>After</title></head><body>") + row.body + "</body></html>");
    const bool unpinned = std::string(row.name).rfind("unpinned", 0) == 0;
    if (!unpinned) w.PinToolPanel(w.Form()->insertPanel);
    vcl::TWinControl* editor = w.Form()->HTMLEdit;
    if (std::string(row.name).rfind("typed", 0) == 0) {
      w.ClickText("first", true);
      input.Type(" words");
    } else {
      w.ClickText("words", true);
    }
    if (std::string(row.name).rfind("pin", 0) == 0) {
      const bool answered = w.AnswerModalForm(
          "frmCustTagEdit", [&] { w.ClickPaletteItem("PIN X"); },
          [&](vcl::TCustomForm* form) {
            input.Click(dynamic_cast<core::TfrmCustTagEdit*>(form)->OkButt->Widget());
          });
      ASSERT_TRUE(answered);
    } else if (unpinned) {
      // The panel slides out over the page for the one click, as a user
      // who never pinned it meets it.
      w.OpenToolPanel(w.Form()->insertPanel);
      ide::TCategoryButtons* palette = w.Form()->InsertHTMLpanel;
      const vcl::TRect r = palette->ItemRect(0, 8);
      ASSERT_EQ(palette->Category(0).Items[8].Caption, "Else");
      input.Click(palette->Widget(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    } else {
      w.ClickPaletteItem("Else");
      if (std::string(row.name).rfind("two", 0) == 0) w.ClickPaletteItem("EndIF");
    }
    w.Shot(std::string(row.name) + "-tag-at-end");
    const QRect words = w.TextRectInEditor("words");
    ASSERT_FALSE(words.isNull());
    const int x = editor->ClientWidth() - 40;
    ASSERT_GT(x, words.right() + 80) << "the editor is too narrow for a click past the tag";
    input.Click(editor->Widget(), QPoint(x, words.center().y() + row.below));
    w.Shot(std::string(row.name) + "-clicked");
    input.Type("Z");
    w.Shot(std::string(row.name) + "-typed");
    w.ClickCommand(w.Form()->SaveAct);
    EXPECT_EQ(FlatBody(Slurp(page)), row.saved);
  }
}

// Fault: a READ KEY dialog took the key "SSN)-->x" and put
// "<!--(READ SSN)-->x)-->" into the page: the module, as a browser, ends
// the comment at its first "-->" and shows "x)-->" as text, though the
// tag's own pattern read the whole back as one tag. Ok refuses a value
// that ends the tag's comment early, with the message that names it; the
// dialog stays, and Cancel then leaves the page as it was.
TEST(PaletteTags, AValueThatWouldEndTheTagsCommentIsRefused) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string page =
      w.OpenPage("early.htm", "<html><head><title>Early</title></head><body><p>alpha beta</p></body></html>");
  w.PinToolPanel(w.Form()->insertPanel);
  w.ClickText("alpha", true);
  std::vector<std::string> asked;
  const bool answered = w.AnswerModalForm(
      "frmCustTagEdit", [&] { w.ClickPaletteItem("READ KEY"); },
      [&](vcl::TCustomForm* form) {
        auto* dialog = dynamic_cast<core::TfrmCustTagEdit*>(form);
        input.Type("SSN)-->x");
        input.Key(Qt::Key_Return);
        w.Shot("typed");
        {
          DialogScript script({"OK"});
          input.Click(dialog->OkButt->Widget());
          input.Settle();
          asked = script.Asked();
        }
        w.Shot("refused");
        EXPECT_EQ(dialog->ModalResult(), vcl::mrNone) << "Ok took a key that ends the comment";
        if (dialog->ModalResult() == vcl::mrNone) input.Click(dialog->Button2->Widget());
      });
  EXPECT_TRUE(answered);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("The module would not read this tag back as written: <!--(READ SSN)-->x)-->."),
            std::string::npos)
      << asked[0];
  EXPECT_NE(asked[0].find("The value of Key holds characters this tag cannot carry."), std::string::npos) << asked[0];
  w.ClickCommand(w.Form()->SaveAct);
  EXPECT_EQ(FlatBody(Slurp(page)), "<p> alpha beta </p>");
}

// The pin refusal by keys alone: a pin out of range typed into the cell
// and Tab to leave it is refused with the message (answered by Return),
// the keyboard stays in the cell for the pin typed next, and Enter, then
// Enter on Ok, inserts that pin.
TEST(PaletteTags, APinRefusedOnTabTakesThePinTypedNextByKeysAlone) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::RealInput& input = w.Input();
  const std::string page =
      w.OpenPage("tabbed.htm", "<html><head><title>Tabbed</title></head><body><p>alpha one</p></body></html>");
  w.PinToolPanel(w.Form()->insertPanel);
  w.ClickText("alpha", true);
  std::string told;
  const bool answered = w.AnswerModalForm(
      "frmCustTagEdit", [&] { w.ClickPaletteItem("PIN X"); },
      [&](vcl::TCustomForm* form) {
        auto* d = dynamic_cast<core::TfrmCustTagEdit*>(form);
        ASSERT_NE(d, nullptr);
        // The first value's cell is current: typing replaces it.
        input.Type("15");
        w.Shot("tabbed-typed");
        {
          NextBox<RealWindow> box(w, "tabbed-refused");
          input.Key(Qt::Key_Tab);
          EXPECT_TRUE(input.WaitFor([&] { return box.Came(); })) << "Tab said nothing";
          told = box.Said();
        }
        ASSERT_TRUE(input.WaitActive(d->Widget()->window()));
        EXPECT_EQ(d->ModalResult(), vcl::mrNone);
        input.Type("11");
        w.Shot("tabbed-retyped");
        input.Key(Qt::Key_Return);
        EXPECT_EQ(d->ParamsTable->Cells(2, 1), "11") << "the pin typed after the refusal went elsewhere";
        for (int i = 0; i < 4 && d->ModalResult() == vcl::mrNone && d->ActiveControl() != d->OkButt; ++i)
          input.Key(Qt::Key_Tab);
        input.Key(Qt::Key_Return);
        EXPECT_EQ(d->ModalResult(), vcl::mrOk);
      });
  EXPECT_TRUE(answered) << "no parameter dialog";
  EXPECT_EQ(told, "X must be a pin number from 1 to 11.");
  w.ClickCommand(w.Form()->SaveAct);
  EXPECT_EQ(FlatBody(Slurp(page)), "<p> alpha<!--(PIN 11)--> one </p>");
}

// Fault: a tag put from the palette after a word and a blank typed
// ("Fan off " and then EndIF) stood at the line's end, yet a click past
// it put the caret before the tag, so what was typed next went inside
// the IF's text. A click past the line's last tag puts the caret after
// it, wherever the blank before the tag came from.
TEST(PaletteTags, AClickPastATagAfterABlankPutsTheCaretAfterTheTag) {
  struct Row {
    const char* name;
    const char* body;
    const char* typed;   // at the end of "words", before the tag
    const char* tag;     // from the palette; none when the page has it
    const char* saved;
  };
  const Row rows[] = {
      {"blank typed, tag from the palette", "<p>first words</p>", " fan ", "EndIF",
       "<p> first words fan <!--(ENDIF)-->Z </p>"},
      {"word typed, tag from the palette", "<p>first words</p>", " fan", "EndIF",
       "<p> first words fan<!--(ENDIF)-->Z </p>"},
      {"blank on the page before its tag", "<p>first words <!--(ENDIF)--></p>", "", nullptr,
       "<p> first words <!--(ENDIF)-->Z </p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    testkit::RealInput& input = w.Input();
    const std::string page = w.OpenPage(
        "blank.htm", std::string("<html><head><title>Blank</title></head><body>") + row.body + "</body></html>");
    w.PinToolPanel(w.Form()->insertPanel);
    vcl::TWinControl* editor = w.Form()->HTMLEdit;
    w.ClickText("words", true);
    if (*row.typed) input.Type(row.typed);
    if (row.tag) w.ClickPaletteItem(row.tag);
    w.Shot("tag-at-end");
    const QRect words = w.TextRectInEditor("words");
    ASSERT_FALSE(words.isNull());
    const int x = editor->ClientWidth() - 40;
    input.Click(editor->Widget(), QPoint(x, words.center().y()));
    w.Shot("clicked");
    input.Type("Z");
    w.Shot("typed");
    w.ClickCommand(w.Form()->SaveAct);
    EXPECT_EQ(FlatBody(Slurp(page)), row.saved);
  }
}

// Fault: with the caret placed and then the Insert panel opened by its
// tab, a tag from the palette left the keys with the panel, so the words
// typed next to the tag went nowhere and were lost, where the ribbon's
// Insert gives the keys back to the page. The page takes the keys again,
// with a dialog answered or without one.
TEST(PaletteTags, TypingRightAfterATagFromThePaletteGoesIntoThePage) {
  struct Row {
    const char* name;
    const char* tag;
    bool dialog;  // the tag asks for its parameters
    const char* saved;
  };
  const Row rows[] = {
      {"a tag without parameters", "EndIF", false, "<p> first words<!--(ENDIF)--> fan </p>"},
      {"a tag whose dialog is answered", "PIN X", true, "<p> first words<!--(PIN 1)--> fan </p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    testkit::RealInput& input = w.Input();
    const std::string page = w.OpenPage(
        "keys.htm", "<html><head><title>Keys</title></head><body><p>first words</p></body></html>");
    w.ClickText("words", true);
    // The panel opened by its tab and pinned once the caret stands where
    // the tag goes, as a user reaches for the palette then.
    w.PinToolPanel(w.Form()->insertPanel);
    if (row.dialog) {
      ASSERT_TRUE(w.AnswerModalForm(
          "frmCustTagEdit", [&] { w.ClickPaletteItem(row.tag); },
          [&](vcl::TCustomForm* form) {
            input.Click(dynamic_cast<core::TfrmCustTagEdit*>(form)->OkButt->Widget());
          }));
    } else {
      w.ClickPaletteItem(row.tag);
    }
    w.Shot("tag-put");
    input.Type(" fan");
    w.Shot("typed");
    w.ClickCommand(w.Form()->SaveAct);
    EXPECT_EQ(FlatBody(Slurp(page)), row.saved);
  }
}

namespace palettelook {

// What the screen shows of a palette button: its caption's darkest pixel,
// as grey (0 black, 255 white), and how many of its pixels are in the
// desktop's highlight colour, the live mark of the chosen entry.
struct ButtonLook {
  int darkest = -1;
  int highlighted = 0;
};

ButtonLook LookOf(RealWindow& w, const std::string& caption) {
  ide::TCategoryButtons* palette = w.Form()->InsertHTMLpanel;
  for (rtl::Integer c = 0; c < palette->CategoryCount(); ++c)
    for (size_t i = 0; i < palette->Category(c).Items.size(); ++i) {
      if (palette->Category(c).Items[i].Caption != caption) continue;
      const vcl::TRect r = palette->ItemRect(c, static_cast<rtl::Integer>(i));
      const QPoint at = w.Input().OnScreen(palette->Widget(), QPoint(r.Left, r.Top));
      const QImage shown = QGuiApplication::primaryScreen()
                               ->grabWindow(0, at.x(), at.y(), r.Right - r.Left, r.Bottom - r.Top)
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
      const vcl::TColor highlight = vcl::ColorToRGB(vcl::clHighlight);
      const QRgb live = qRgb(vcl::GetRValue(highlight), vcl::GetGValue(highlight), vcl::GetBValue(highlight));
      ButtonLook look;
      look.darkest = 255;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
          const QRgb p = shown.pixel(x, y);
          look.darkest = std::min(look.darkest, qGray(p));
          if ((p & 0xFFFFFF) == (live & 0xFFFFFF)) ++look.highlighted;
        }
      return look;
    }
  ADD_FAILURE() << "the palette has no \"" << caption << "\"";
  return {};
}

int DarkestInk(RealWindow& w, const std::string& caption) { return LookOf(w, caption).darkest; }

void ClickViewTab(RealWindow& w, vcl::TTabSheet* sheet) {
  ide::Tfrm_Main* form = w.Form();
  const vcl::TRect tab = form->PageControl->TabRect(sheet->TabIndex());
  w.Input().Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
  w.Input().Settle();
  ASSERT_TRUE(w.Input().WaitFor([&] { return form->PageControl->ActivePage() == sheet; }))
      << "the " << sheet->Caption() << " tab did not open";
}

}  // namespace palettelook

// Fault: outside the visual view (the HTML source view, a closed project)
// the palette takes no clicks, yet it looked as it does when it takes
// them: black captions and its chosen entry in the live highlight, so a
// click on a tag there did nothing with no sign why. A palette that takes
// no clicks shows its entries in grey text, the chosen one too, and black
// again once the visual view is back.
TEST(PaletteTags, APaletteThatTakesNoClicksShowsItsEntriesGreyed) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  const std::string page =
      w.OpenPage("greyed.htm", "<html><head><title>Greyed</title></head><body><p>first words</p></body></html>");
  w.PinToolPanel(form->insertPanel);
  ide::TCategoryButtons* palette = form->InsertHTMLpanel;
  // "Else" chosen by a click in the visual view, "PIN X" never chosen.
  w.ClickText("first", true);
  w.ClickPaletteItem("Else");
  ASSERT_NE(palette->SelectedItem(), nullptr);
  ASSERT_EQ(palette->SelectedItem()->Caption, "Else");
  constexpr int kBlack = 60;   // black text, smoothed at its edges
  constexpr int kGrey = 90;    // the desktop's grey text is 109
  ASSERT_TRUE(w.Input().WaitFor([&] { return palettelook::DarkestInk(w, "PIN X") < kBlack; }));
  ASSERT_GT(palettelook::LookOf(w, "Else").highlighted, 0) << "the chosen entry is not highlighted";
  w.Shot("visual");

  palettelook::ClickViewTab(w, form->ts_HTML);
  ASSERT_FALSE(palette->Enabled()) << "the palette takes clicks in the HTML view";
  w.Input().WaitFor([&] { return palettelook::DarkestInk(w, "PIN X") >= kGrey; });
  w.Shot("html-view");
  struct Row {
    const char* caption;
    const char* which;
  };
  for (const Row& row : {Row{"PIN X", "an entry"}, Row{"Else", "the chosen entry"}}) {
    const palettelook::ButtonLook look = palettelook::LookOf(w, row.caption);
    EXPECT_GE(look.darkest, kGrey) << row.which << " (" << row.caption << ") is drawn as one that takes clicks";
    EXPECT_LT(look.darkest, 200) << row.which << " (" << row.caption << ") is not drawn at all";
    EXPECT_EQ(look.highlighted, 0) << row.which << " (" << row.caption << ") shows the live highlight";
  }
  // And it takes none: the page keeps its one tag.
  w.ClickPaletteItem("EndIF");
  ProgramPump();

  palettelook::ClickViewTab(w, form->ts_HTMLEdit);
  ASSERT_TRUE(palette->Enabled());
  EXPECT_TRUE(w.Input().WaitFor([&] { return palettelook::DarkestInk(w, "PIN X") < kBlack; }))
      << "the palette stays grey in the visual view";
  w.Shot("visual-again");
  w.ClickCommand(form->SaveAct);
  EXPECT_EQ(FlatBody(Slurp(page)), "<p> first<!--(ELSE)--> words </p>");
}
