// Every formatting command of the Font, Edit and HTML ribbon pages, through
// the real window as a user gives it: applied to three words one after
// another (in two paragraphs, two of the words in one), then given twice
// on a fourth (on and off where it toggles), then the page saved with the
// File page's Save: the saved page holds exactly the markup expected. A
// command that worked only the first time left the later words bare.
#include <gtest/gtest.h>

#include <functional>

#include "RealWindowRig.h"
#include "htmledit/control/psHtmlEdit.h"
#include "vcl/StdCtrls.h"

using namespace idetest;


namespace {

// Where the command acts: on a word double-clicked (a selection) or at a
// click into it (the caret).
enum class At { Selection, Caret };

// One case of the table. Adding a case means adding a row, because the loop in the test treats
// each row alike and knows nothing of the command it runs.
struct Row {
  const char* name;
  // Only the inside of the body element: the test puts kHead before it and the closing tags after
  // it.
  const char* body;  // the page's body
  At at;
  // Targets in the order they are used. The last one gets the command twice, so its place in the
  // expected markup shows the result of a repeat.
  const char* words[4];
  // Called five times per row with nothing but the window, so it has to act on whatever selection
  // or caret is there at that moment.
  std::function<void(RealWindow&)> command;
  // Compared as a whole string, so the spaces around block tags and the exact spelling of each
  // style count.
  const char* expected;  // the saved body, white space folded
};

// Leaves the body element open; the test appends a row's body and then closes body and html.
const char kHead[] =
    "<html><head><title>Formats</title><style>.note { color: #800000; } .quiet { color: #808080; }</style></head>"
    "<body>";
// "delta" is a target in no row, so it must come out bare; markup on it would mean that a command
// reached past its word.
const char kWords[] = "<p>alpha bravo</p><p>charlie delta echo</p>";
// Targets are the odd paragraphs, so an untouched one lies between each two of them and shows a
// command that spills into a neighbour.
const char kBlocks[] = "<p>one</p><p>two</p><p>three</p><p>four</p><p>five</p><p>six</p><p>seven</p>";
// Starts centred so that aligning left makes a visible change; the even paragraphs must keep their
// centring.
const char kCentred[] =
    "<p style=\"text-align:center;\">one</p><p style=\"text-align:center;\">two</p>"
    "<p style=\"text-align:center;\">three</p><p style=\"text-align:center;\">four</p>"
    "<p style=\"text-align:center;\">five</p><p style=\"text-align:center;\">six</p>"
    "<p style=\"text-align:center;\">seven</p>";
// The targets are the second items, each with an item before it to nest under. The repeat on
// "eight" finds it already first in its nested list, and the expected markup keeps it one level
// deep.
const char kLists[] =
    "<ul><li>one</li><li>two</li></ul><ul><li>three</li><li>four</li></ul><ul><li>five</li><li>six</li></ul>"
    "<ul><li>seven</li><li>eight</li></ul>";
// The mirror of kLists: taking the nested items out gives four flat lists of two. The repeat on
// "eight" then meets a top-level item, which must stay a list item.
const char kNested[] =
    "<ul><li>one<ul><li>two</li></ul></li></ul><ul><li>three<ul><li>four</li></ul></li></ul>"
    "<ul><li>five<ul><li>six</li></ul></li></ul><ul><li>seven<ul><li>eight</li></ul></li></ul>";

// One application of a command, as the user gives it.
#define BUTTON(action) [](RealWindow& w) { w.ClickCommand(w.Form()->action); }
// The lambda captures nothing, so the item has to be usable without a capture, as the string
// literals in the table are.
#define COMBO(combo, item) [](RealWindow& w) { w.PickFromCombo(w.Form()->combo, item); }
// The colour given need not be the text saved: "#ff0000" for the font is expected back as "red",
// while the background's "#00ff00" stays as it is.
#define COLOUR(action, html) [](RealWindow& w) { w.ClickColorCommand(w.Form()->action, html); }

}  // namespace

TEST(FormatRepeat, EveryCommandOnThreeWordsAndTwiceOnAFourth) {
  // "charlie" and "echo" share a paragraph, and "bravo" comes last, beside "alpha", which already
  // carries the format by then.
  const char* const inl[4] = {"alpha", "charlie", "echo", "bravo"};
  // The fourth target tells the two kinds of command apart. Bold toggles, so "bravo" ends bare
  // after two uses; a font size is set, so "bravo" keeps exactly one span, not two nested ones.
  // The list buttons toggle too, and "seven" ends as a paragraph again.
  const Row rows[] = {
      {"bold", kWords, At::Selection, {inl[0], inl[1], inl[2], inl[3]}, BUTTON(ac_Bold),
       "<p> <b>alpha</b> bravo </p> <p> <b>charlie</b> delta <b>echo</b> </p>"},
      {"bold by Ctrl+B", kWords, At::Selection, {inl[0], inl[1], inl[2], inl[3]},
       [](RealWindow& w) { w.Input().Key(Qt::Key_B, Qt::ControlModifier); },
       "<p> <b>alpha</b> bravo </p> <p> <b>charlie</b> delta <b>echo</b> </p>"},
      {"italic", kWords, At::Selection, {inl[0], inl[1], inl[2], inl[3]}, BUTTON(ac_Italic),
       "<p> <i>alpha</i> bravo </p> <p> <i>charlie</i> delta <i>echo</i> </p>"},
      {"underline", kWords, At::Selection, {inl[0], inl[1], inl[2], inl[3]}, BUTTON(ac_Underline),
       "<p> <u>alpha</u> bravo </p> <p> <u>charlie</u> delta <u>echo</u> </p>"},
      {"strike-out", kWords, At::Selection, {inl[0], inl[1], inl[2], inl[3]}, BUTTON(ac_StrikeOut),
       "<p> <s>alpha</s> bravo </p> <p> <s>charlie</s> delta <s>echo</s> </p>"},
      {"font", kWords, At::Selection, {inl[0], inl[1], inl[2], inl[3]},
       COMBO(Cb_ribbonFontPicker, "DejaVu Serif"),
       "<p> <span style=\"font-family:DejaVu Serif\">alpha</span> "
       "<span style=\"font-family:DejaVu Serif\">bravo</span> </p> "
       "<p> <span style=\"font-family:DejaVu Serif\">charlie</span> delta "
       "<span style=\"font-family:DejaVu Serif\">echo</span> </p>"},
      {"size", kWords, At::Selection, {inl[0], inl[1], inl[2], inl[3]}, COMBO(CB_RibbonfontSize, "14pt"),
       "<p> <span style=\"font-size:14pt\">alpha</span> <span style=\"font-size:14pt\">bravo</span> </p> "
       "<p> <span style=\"font-size:14pt\">charlie</span> delta <span style=\"font-size:14pt\">echo</span> </p>"},
      {"font colour", kWords, At::Selection, {inl[0], inl[1], inl[2], inl[3]}, COLOUR(FontColorAct, "#ff0000"),
       "<p> <span style=\"color:red\">alpha</span> <span style=\"color:red\">bravo</span> </p> "
       "<p> <span style=\"color:red\">charlie</span> delta <span style=\"color:red\">echo</span> </p>"},
      {"background", kWords, At::Selection, {inl[0], inl[1], inl[2], inl[3]}, COLOUR(BkgColorAct, "#00ff00"),
       "<p> <span style=\"background-color: #00ff00;\">alpha</span> "
       "<span style=\"background-color: #00ff00;\">bravo</span> </p> "
       "<p> <span style=\"background-color: #00ff00;\">charlie</span> delta "
       "<span style=\"background-color: #00ff00;\">echo</span> </p>"},
      {"style on words", kWords, At::Selection, {inl[0], inl[1], inl[2], inl[3]}, COMBO(Cb_RibbonStyle, "h3"),
       "<p> <span class=\"h3\">alpha</span> <span class=\"h3\">bravo</span> </p> "
       "<p> <span class=\"h3\">charlie</span> delta <span class=\"h3\">echo</span> </p>"},
      {"style on blocks", kBlocks, At::Caret, {"one", "three", "five", "seven"}, COMBO(Cb_RibbonStyle, "h3"),
       "<p class=\"h3\"> one </p> <p> two </p> <p class=\"h3\"> three </p> <p> four </p> "
       "<p class=\"h3\"> five </p> <p> six </p> <p class=\"h3\"> seven </p>"},
      {"align left", kCentred, At::Caret, {"one", "three", "five", "seven"}, BUTTON(ac_AlignLeft),
       "<p style=\"text-align:left;\"> one </p> <p style=\"text-align:center;\"> two </p> "
       "<p style=\"text-align:left;\"> three </p> <p style=\"text-align:center;\"> four </p> "
       "<p style=\"text-align:left;\"> five </p> <p style=\"text-align:center;\"> six </p> "
       "<p style=\"text-align:left;\"> seven </p>"},
      {"align centre", kBlocks, At::Caret, {"one", "three", "five", "seven"}, BUTTON(ac_AlignCenter),
       "<p style=\"text-align:center;\"> one </p> <p> two </p> <p style=\"text-align:center;\"> three </p> "
       "<p> four </p> <p style=\"text-align:center;\"> five </p> <p> six </p> "
       "<p style=\"text-align:center;\"> seven </p>"},
      {"align right", kBlocks, At::Caret, {"one", "three", "five", "seven"}, BUTTON(ac_AlignRight),
       "<p style=\"text-align:right;\"> one </p> <p> two </p> <p style=\"text-align:right;\"> three </p> "
       "<p> four </p> <p style=\"text-align:right;\"> five </p> <p> six </p> "
       "<p style=\"text-align:right;\"> seven </p>"},
      {"unordered list", kBlocks, At::Caret, {"one", "three", "five", "seven"}, BUTTON(ac_UnorderedList),
       "<ul> <li> one </li> </ul> <p> two </p> <ul> <li> three </li> </ul> <p> four </p> "
       "<ul> <li> five </li> </ul> <p> six </p> <p> seven </p>"},
      {"ordered list", kBlocks, At::Caret, {"one", "three", "five", "seven"}, BUTTON(ac_OrderedList),
       "<ol> <li> one </li> </ol> <p> two </p> <ol> <li> three </li> </ol> <p> four </p> "
       "<ol> <li> five </li> </ol> <p> six </p> <p> seven </p>"},
      {"increase indent", kLists, At::Caret, {"two", "four", "six", "eight"}, BUTTON(ac_IncreaseListIndent),
       "<ul> <li> one <ul> <li> two </li> </ul> </li> </ul> <ul> <li> three <ul> <li> four </li> </ul> "
       "</li> </ul> <ul> <li> five <ul> <li> six </li> </ul> </li> </ul> "
       "<ul> <li> seven <ul> <li> eight </li> </ul> </li> </ul>"},
      {"decrease indent", kNested, At::Caret, {"two", "four", "six", "eight"}, BUTTON(ac_DecreaseListIndent),
       "<ul> <li> one </li> <li> two </li> </ul> <ul> <li> three </li> <li> four </li> </ul> "
       "<ul> <li> five </li> <li> six </li> </ul> <ul> <li> seven </li> <li> eight </li> </ul>"},
      {"remove span", "<p><b>alpha</b> <i><u>bravo</u></i></p><p><u>charlie</u> delta <s>echo</s></p>", At::Caret,
       {inl[0], inl[1], inl[2], inl[3]}, BUTTON(RemoveSpanAct),
       "<p> alpha bravo </p> <p> charlie delta echo </p>"},
  };
  // One window serves all the rows, so commands also run after the earlier rows' work in the same
  // session.
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  // Raised before use, so the pages are format-1.htm, format-2.htm and so on, one file for each
  // row.
  int number = 0;
  for (const Row& row : rows) {
    // All rows share one comparison, so a failure needs the row's name to be traced to its
    // command.
    SCOPED_TRACE(row.name);
    // Keeps the page's path, from which the saved file is read back below.
    const std::string page =
        w.OpenPage("format-" + std::to_string(++number) + ".htm", std::string(kHead) + row.body + "</body></html>");
    // Five uses on four words: i = 0 to 3 take words 0 to 3, and i = 4 takes word 3 again through
    // the min.
    for (int i = 0; i < 5; ++i) {
      const char* word = row.words[std::min(i, 3)];
      // The fifth use gets no click of its own. The command has to work on the selection or caret
      // that the fourth left behind; clicking again would hide a command that loses it.
      if (i < 4) {
        if (row.at == At::Selection)
          w.DoubleClickText(word);
        else
          w.ClickText(word);
      }
      row.command(w);
      // The number keeps the two shots of the last word apart, as in "bold-4-bravo" and
      // "bold-5-bravo".
      w.Shot(std::string(row.name) + "-" + std::to_string(i + 1) + "-" + word);
    }
    // Saved once, after all five uses, so the file shows their combined result.
    w.ClickCommand(w.Form()->SaveAct);
    const std::string saved = FlatBody(Slurp(page));
    // A mismatch is recorded without ending the test, so the remaining rows still run.
    EXPECT_EQ(saved, row.expected);
  }
}
