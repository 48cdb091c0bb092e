// Edits at the edges of blocks through the X server's keys and pointer, on
// pages a user writes by hand: the editor raises nothing, keeps a caret
// that takes typing, and the page saved (read by python3-html5lib) holds
// what was typed where the caret showed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RealWindowRig.h"
#include "SavedBody.h"
#include "htmledit/control/psHtmlEdit.h"
#include "vcl/Caret.h"

using namespace idetest;

namespace {

// Typed at the caret, which shows where the keys go; then saved with
// Ctrl+S.
void TypeAtTheCaretAndSave(RealWindow& w, const std::string& keys) {
  ASSERT_TRUE(CaretOnScreen(w, "before-typing")) << "no caret to type at";
  const vcl::TRect caret = vcl::GetCaretState().Bounds;
  w.Input().Type(keys);
  w.Shot("typed");
  ExpectKeyAtCaret(w, caret, keys);
  w.Input().Key(Qt::Key_S, Qt::ControlModifier);
  w.Input().Settle();
}

// The saved page's line that holds text, as the file has it.
std::string SavedLineWith(const std::string& page, const std::string& text) {
  const std::string saved = Slurp(page);
  const size_t at = saved.find(text);
  if (at == std::string::npos) return {};
  const size_t start = saved.rfind('\n', at);
  const size_t end = saved.find_first_of("\r\n", at);
  return saved.substr(start == std::string::npos ? 0 : start + 1, end == std::string::npos ? end : end - start - 1);
}

}  // namespace

// Fault: Backspace at the start of a block's second line, which a line
// break and a blank begin (the block's first line empty), took the whole
// block away, its text with it, and left the editor without a caret. The
// line break goes (the blank after it shows nothing) and the text stays.
TEST(BlockEdits, BackspaceAfterALineBreakAndABlankKeepsTheBlocksText) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  DialogScript boxes({"OK", "OK"});
  const std::string page = w.OpenPage(
      "lines.htm", "<html><head><title>Lines</title></head><body><div>Tank</div><div><br> Valve</div></body></html>");
  w.ClickText("Valve");
  w.Shot("at-line-start");
  w.Input().Key(Qt::Key_Backspace);
  w.Shot("backspace");
  TypeAtTheCaretAndSave(w, "Zq");
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
  EXPECT_EQ(SavedBodyAsRead(page), "E 1 div\nT 2 Tank\nE 1 div\nT 2 ZqValve\n") << Slurp(page);
}

// Fault: deleting a selection from a block's start into the heading after
// a list (the list whole, "V" of the heading) left a comment of the
// list's (a note the page's author wrote there) standing between the
// blocks, on no line; Backspace at the start of the block after it then
// failed an assertion ("Assertion failure (psEditOperations.cpp, line
// 48)") and the editor lost its caret. The comment goes with the text
// where the caret ends up, and Backspace joins the blocks.
TEST(BlockEdits, DeletingAWholeListWithACommentThenBackspaceJoinsTheBlocks) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  DialogScript boxes({"OK", "OK"});
  const std::string page =
      w.OpenPage("list.htm", "<html><head><title>List</title></head><body><div>Tank</div>"
                             "<ul><li>Pump <!-- wired to relay 2 --> on</li></ul><h2>Valve</h2></body></html>");
  w.ClickText("Tank");
  w.Input().Key(Qt::Key_End, Qt::ShiftModifier);
  w.Input().Key(Qt::Key_Down, Qt::ShiftModifier);
  w.Input().Key(Qt::Key_Down, Qt::ShiftModifier);
  w.Input().Key(Qt::Key_Home, Qt::ShiftModifier);
  w.Input().Key(Qt::Key_Right, Qt::ShiftModifier);
  w.Shot("selected");
  w.Input().Key(Qt::Key_Delete);
  w.Shot("deleted");
  w.Input().Key(Qt::Key_Backspace);
  w.Shot("joined");
  TypeAtTheCaretAndSave(w, "Zq");
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
  EXPECT_EQ(SavedBodyAsRead(page), "E 1 div\nT 2 Zqalve\n") << Slurp(page);
  EXPECT_NE(Slurp(page).find("<!-- wired to relay 2 -->"), std::string::npos) << Slurp(page);
}

// Fault: Delete in an empty paragraph before a list whose first item is
// empty took the paragraph away with the caret in it: the editor had no
// caret and typing did nothing. The caret goes into the empty item, where
// the paragraph's place closes up.
TEST(BlockEdits, DeleteInAnEmptyParagraphBeforeAnEmptyItemKeepsTheCaret) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  DialogScript boxes({"OK", "OK"});
  const std::string page = w.OpenPage(
      "empty.htm", "<html><head><title>Empty</title></head><body><p>Tank</p><p></p><ul><li></li><li>Valve</li></ul>"
                   "</body></html>");
  w.ClickText("Tank", true);
  w.Input().Key(Qt::Key_Down);
  w.Shot("in-the-empty-paragraph");
  w.Input().Key(Qt::Key_Delete);
  w.Shot("deleted");
  TypeAtTheCaretAndSave(w, "Zq");
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
  EXPECT_EQ(SavedBodyAsRead(page), "E 1 p\nT 2 Tank\nE 1 ul\nE 2 li\nT 3 Zq\nE 2 li\nT 3 Valve\n") << Slurp(page);
}

// Fault: Delete in a paragraph that showed nothing but held the author's
// comment (an empty line before a list) took the paragraph away with the
// comment in it: the note was lost from the page. The line closes up and
// the comment goes with the caret into the item.
TEST(BlockEdits, DeleteInAParagraphHoldingOnlyACommentKeepsTheComment) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  DialogScript boxes({"OK", "OK"});
  const std::string page = w.OpenPage(
      "note.htm", "<html><head><title>Note</title></head><body><p>Tank</p><p><!-- wired to relay 2 --></p>"
                  "<ul><li>Valve</li></ul></body></html>");
  w.ClickText("Tank", true);
  w.Input().Key(Qt::Key_Down);
  w.Shot("in-the-comments-paragraph");
  w.Input().Key(Qt::Key_Delete);
  w.Shot("deleted");
  TypeAtTheCaretAndSave(w, "Zq");
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
  EXPECT_EQ(SavedBodyAsRead(page), "E 1 p\nT 2 Tank\nE 1 ul\nE 2 li\nT 3 ZqValve\n") << Slurp(page);
  EXPECT_NE(Slurp(page).find("<!-- wired to relay 2 -->"), std::string::npos) << Slurp(page);
}

// Fault: a word deleted from between two blanks leaves both (what is typed
// there next goes between them), and the view shows them as one blank, as
// a browser does; when the next typing went elsewhere, the page was saved
// with the two, and loaded again and saved it was written otherwise. The
// page holds the one blank the view showed.
TEST(BlockEdits, TwoBlanksLeftByADeletedWordAreSavedAsTheOneShown) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  DialogScript boxes({"OK", "OK"});
  const std::string page = w.OpenPage(
      "blanks.htm",
      "<html><head><title>Blanks</title></head><body><div>Tank XY level</div><div>Valve</div></body></html>");
  w.ClickText("XY");
  w.Input().Key(Qt::Key_Right, Qt::ShiftModifier);
  w.Input().Key(Qt::Key_Right, Qt::ShiftModifier);
  w.Shot("selected");
  w.Input().Key(Qt::Key_Delete);
  w.Shot("deleted");
  w.ClickText("Valve", true);
  TypeAtTheCaretAndSave(w, "Zq");
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
  const QRect shown = w.TextRectInEditor("level");
  EXPECT_EQ(SavedBodyAsRead(page), "E 1 div\nT 2 Tank level\nE 1 div\nT 2 ValveZq\n") << Slurp(page);
  EXPECT_NE(Slurp(page).find("Tank level"), std::string::npos) << Slurp(page);
  EXPECT_EQ(Slurp(page).find("Tank  level"), std::string::npos) << Slurp(page);
  // Opened again, the page shows the line as the editor showed it.
  w.Form()->OpenPage(page);
  w.Input().Settle();
  w.Shot("opened-again");
  EXPECT_EQ(w.TextRectInEditor("level"), shown);
}

// Fault: Shift+Enter (the program's key for a new block; Enter breaks the
// line) in text written straight into the body split the program's own
// mark round the body instead of a block of the page: saving took off both
// copies of the mark, and the two blocks the editor showed were saved as
// one line ("Tank Zqlevel"). The line's text becomes a block of its own,
// and the page keeps the two.
TEST(BlockEdits, EnterInTextStandingInTheBodySavesTwoLines) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  DialogScript boxes({"OK", "OK"});
  const std::string page =
      w.OpenPage("bare.htm", "<html><head><title>Bare</title></head><body>Tank level</body></html>");
  w.ClickText("level");
  w.Input().Key(Qt::Key_Return, Qt::ShiftModifier);
  w.Shot("split");
  TypeAtTheCaretAndSave(w, "Zq");
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
  EXPECT_EQ(SavedBodyAsRead(page), "E 1 div\nT 2 Tank\nE 1 div\nT 2 Zqlevel\n") << Slurp(page);
}

// Fault: an empty last item leaving its list by Shift+Enter (the program's
// key for a new block, a new item in a list) was lifted past the
// program's own mark round the body: the paragraph it became stood after
// the page's content, and the page was saved with it at the body's edge,
// out of the indent the rest of the body has. It stays inside the mark,
// written as its neighbours are.
TEST(BlockEdits, AnItemLeavingTheEndOfAListStaysWithThePage) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  DialogScript boxes({"OK", "OK"});
  const std::string page = w.OpenPage(
      "leave.htm", "<html><head><title>Leave</title></head><body><p>Tank</p><ul><li>Valve</li></ul></body></html>");
  w.ClickText("Valve", true);
  w.Input().Key(Qt::Key_Return, Qt::ShiftModifier);
  w.Shot("new-item");
  w.Input().Key(Qt::Key_Return, Qt::ShiftModifier);
  w.Shot("left-the-list");
  TypeAtTheCaretAndSave(w, "Zq");
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
  EXPECT_EQ(SavedBodyAsRead(page), "E 1 p\nT 2 Tank\nE 1 ul\nE 2 li\nT 3 Valve\nE 1 p\nT 2 Zq\n") << Slurp(page);
  const std::string tank = SavedLineWith(page, "Tank");
  const std::string zq = SavedLineWith(page, "Zq");
  ASSERT_FALSE(tank.empty()) << Slurp(page);
  EXPECT_EQ(zq.find_first_not_of(' '), tank.find_first_not_of(' ')) << Slurp(page);
}

// Fault: Backspace at the start of a div whose text a paragraph follows
// took that paragraph for the block before the div, merged the div into
// it: the editor used the paragraph's node after it had freed it, and the
// IDE crashed. The div joins the block before it, its paragraph with it.
TEST(BlockEdits, BackspaceAtTheStartOfADivHoldingAParagraphJoinsTheBlockBefore) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  DialogScript boxes({"OK", "OK"});
  const std::string page = w.OpenPage(
      "valve.htm", "<html><head><title>Valve</title></head><body><div>Tank</div><div>Valve<p>open</p></div>"
                   "</body></html>");
  w.ClickText("Valve");
  w.Input().Key(Qt::Key_Home);
  w.Shot("at-block-start");
  w.Input().Key(Qt::Key_Backspace);
  w.Shot("backspace");
  TypeAtTheCaretAndSave(w, "Zq");
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
  EXPECT_EQ(SavedBodyAsRead(page), "E 1 div\nT 2 TankZqValve\nE 2 p\nT 3 open\n") << Slurp(page);
}

// Fault: a blank typed at the end of a line that a line break ends, when
// the next line starts with a blank, was taken for a second blank beside
// that one: the caret jumped past the break to the next line and the
// blank was lost, so the word typed after it went to the next line's
// start. A line break parts the two lines' blanks: the blank is typed.
TEST(BlockEdits, ABlankTypedBeforeALineBreakStaysOnItsLine) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  DialogScript boxes({"OK", "OK"});
  const std::string page =
      w.OpenPage("break.htm", "<html><head><title>Break</title></head><body><div>Tank<br> level</div></body></html>");
  w.ClickText("Tank", true);
  w.Input().Key(Qt::Key_End);
  ASSERT_TRUE(CaretOnScreen(w, "at-line-end")) << "no caret at the line's end";
  const vcl::TRect end = vcl::GetCaretState().Bounds;
  w.Input().Type(" ");
  ASSERT_TRUE(CaretOnScreen(w, "blank-typed")) << "no caret after the blank";
  const vcl::TRect after = vcl::GetCaretState().Bounds;
  EXPECT_EQ(after.Top, end.Top) << "the caret left the line";
  EXPECT_GT(after.Left, end.Left) << "the blank took no room";
  TypeAtTheCaretAndSave(w, "Zq");
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
  EXPECT_EQ(SavedBodyAsRead(page), "E 1 div\nT 2 Tank Zq\nE 2 br\nT 2 level\n") << Slurp(page);
}

// Fault: Backspace at the start of a div holding a line of text and then a
// paragraph, after a paragraph, moved the whole div into that paragraph:
// the page was saved with a paragraph inside a paragraph, which a browser
// reads as two paragraphs and an empty one. The div's first line joins
// the paragraph before it; the div keeps its paragraph.
TEST(BlockEdits, BackspaceAtTheStartOfADivAfterAParagraphJoinsOnlyItsFirstLine) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  DialogScript boxes({"OK", "OK"});
  const std::string page = w.OpenPage(
      "joined.htm", "<html><head><title>Joined</title></head><body><p>Tank</p><div>Valve<p>open</p></div>"
                    "</body></html>");
  w.ClickText("Valve");
  w.Input().Key(Qt::Key_Home);
  w.Shot("at-block-start");
  w.Input().Key(Qt::Key_Backspace);
  w.Shot("backspace");
  TypeAtTheCaretAndSave(w, "Zq");
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
  EXPECT_EQ(SavedBodyAsRead(page), "E 1 p\nT 2 TankZqValve\nE 1 div\nE 2 p\nT 3 open\n") << Slurp(page);
}

// Fault: Backspace at the start of a paragraph's second line, when the
// first line was empty (the paragraph begins with a line break) and the
// second began with a bold word, took the whole paragraph away, its text
// with it, and left the editor without a caret: the bold word's tag
// between the break and the caret hid the break from Backspace. The break
// goes, as it does where no tag stands between, and the text stays.
TEST(BlockEdits, BackspaceAfterALineBreakBeforeABoldWordKeepsTheParagraph) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  DialogScript boxes({"OK", "OK"});
  const std::string page = w.OpenPage(
      "bold.htm", "<html><head><title>Bold</title></head><body><p>Tank</p><p><br> <b>Valve</b> open</p>"
                  "<p>Pump</p></body></html>");
  w.ClickText("Valve");
  w.Input().Key(Qt::Key_Home);
  w.Shot("at-line-start");
  w.Input().Key(Qt::Key_Backspace);
  w.Shot("backspace");
  TypeAtTheCaretAndSave(w, "Zq");
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
  EXPECT_EQ(SavedBodyAsRead(page), "E 1 p\nT 2 Tank\nE 1 p\nE 2 b\nT 3 ZqValve\nT 2 open\nE 1 p\nT 2 Pump\n")
      << Slurp(page);
}

// Fault: a picture (an image, a module tag's picture) was no content to
// Backspace and Delete. With the caret after a picture that begins its
// block, Backspace merged the block into the one before it, the picture
// with it; with the caret before it, Delete pulled the next block's text
// in; and after a picture that a line break stands before, Backspace took
// the break. The key takes the picture, as it takes a character there.
TEST(BlockEdits, BackspaceAndDeleteBesideAPictureTakeThePicture) {
  struct Case {
    const char* Name;
    const char* Body;
    Qt::Key Place;   // from "Tank", Down and then this key
    Qt::Key Delete;  // the key that takes the picture
    const char* Saved;
  };
  const Case cases[] = {
      {"backspace-after-image", "<div>Tank</div><div><img src=\"valve.gif\" width=\"24\" height=\"24\"></div><div>Pump</div>",
       Qt::Key_End, Qt::Key_Backspace, "E 1 div\nT 2 Tank\nE 1 div\nT 2 Zq\nE 1 div\nT 2 Pump\n"},
      {"delete-before-image", "<div>Tank</div><div><img src=\"valve.gif\" width=\"24\" height=\"24\"></div><div>Pump</div>",
       Qt::Key_Home, Qt::Key_Delete, "E 1 div\nT 2 Tank\nE 1 div\nT 2 Zq\nE 1 div\nT 2 Pump\n"},
      {"backspace-after-tag", "<div>Tank</div><div><!--(PIN 1)--></div><div>Pump</div>", Qt::Key_End,
       Qt::Key_Backspace, "E 1 div\nT 2 Tank\nE 1 div\nT 2 Zq\nE 1 div\nT 2 Pump\n"},
      {"backspace-after-tag-after-break", "<div>Tank<br><!--(PIN 1)--></div><div>Pump</div>", Qt::Key_End,
       Qt::Key_Backspace, "E 1 div\nT 2 Tank\nE 2 br\nT 2 Zq\nE 1 div\nT 2 Pump\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    DialogScript boxes({"OK", "OK"});
    const std::string page = w.OpenPage(
        std::string(c.Name) + ".htm",
        std::string("<html><head><title>Picture</title></head><body>") + c.Body + "</body></html>");
    w.ClickText("Tank", true);
    w.Input().Key(Qt::Key_Down);
    w.Input().Key(c.Place);
    w.Shot(std::string(c.Name) + "-beside-the-picture");
    w.Input().Key(c.Delete);
    w.Shot(std::string(c.Name) + "-deleted");
    TypeAtTheCaretAndSave(w, "Zq");
    EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
    EXPECT_EQ(SavedBodyAsRead(page), c.Saved) << Slurp(page);
    EXPECT_EQ(Slurp(page).find("<!--(PIN"), std::string::npos) << Slurp(page);
  }
}

// Fault: Delete at the end of a paragraph that begins with two module
// tags' pictures, before a list, took the whole paragraph away, its text
// and tags with it. Delete at a block's end joins the next block's text
// (the list's first item) into this one, and the paragraph keeps its tags.
TEST(BlockEdits, DeleteAtTheEndOfAParagraphOfTagsBeforeAListJoinsTheItem) {
  struct Case {
    const char* Name;
    const char* Body;
    const char* Saved;
  };
  const Case cases[] = {
      {"a word after the tags", "<p><!--(PIN 1)--> <!--(PIN 2)-->Tank</p><ul><li>Valve</li><li>Pump</li></ul>",
       "E 1 p\nT 2 TankZqValve\nE 1 ul\nE 2 li\nT 3 Pump\n"},
      {"one letter, the list's only item", "<p><!--(PIN 1)--> <!--(PIN 1)-->Q</p><ul><li>Valve</li></ul>",
       "E 1 p\nT 2 QZqValve\n"},
      {"an item with a tag of its own", "<p><!--(PIN 1)--> <!--(PIN 1)-->Q</p><ul><li><!--(PIN 3)--> Valve</li></ul>",
       "E 1 p\nT 2 QZq\nT 2 Valve\n"},
      {"an item of a tag alone", "<p><!--(PIN 1)--> <!--(PIN 1)-->Q</p><ul><li><!--(PIN 3)--></li><li>Pump</li></ul>",
       "E 1 p\nT 2 QZq\nE 1 ul\nE 2 li\nT 3 Pump\n"},
      {"an empty item", "<p><!--(PIN 1)--> <!--(PIN 1)-->Q</p><ul><li></li><li>Pump</li></ul>",
       "E 1 p\nT 2 QZq\nE 1 ul\nE 2 li\nT 3 Pump\n"},
      {"an item holding a list", "<p><!--(PIN 1)--> <!--(PIN 1)-->Q</p><ol><li>Valve<ul><li>Pump</li></ul></li></ol>",
       "E 1 p\nT 2 QZqValve\nE 1 ol\nE 2 li\nE 3 ul\nE 4 li\nT 5 Pump\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RealWindow w;
    ASSERT_EQ(w.Problem(), "");
    DialogScript boxes({"OK", "OK"});
    const std::string page = w.OpenPage(
        "tags.htm", std::string("<html><head><title>Tags</title></head><body>") + c.Body + "</body></html>");
    w.ClickText(std::string(c.Body).find(">Tank<") != std::string::npos ? "Tank" : "Q", true);
    w.Shot("at-the-paragraphs-end");
    w.Input().Key(Qt::Key_Delete);
    w.Shot("deleted");
    TypeAtTheCaretAndSave(w, "Zq");
    EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
    EXPECT_EQ(SavedBodyAsRead(page), c.Saved) << Slurp(page);
    EXPECT_NE(Slurp(page).find("<!--(PIN 1)--> <!--(PIN"), std::string::npos) << Slurp(page);
  }
}

// Fault: Shift+Enter (the program's key for a new block) with the caret at
// the end of an inline element the editor keeps as the page wrote it (a
// font, a code) split the block, but left the caret at the end of the
// first half: the word typed next went after the element, in the block the
// user had left, and the new block stayed empty. The caret begins the new
// block, as after any other split; in a list the new block is an item, in
// a heading a heading. Undo takes the typing and the split back, redo
// brings both again.
TEST(BlockEdits, ShiftEnterAtTheEndOfAKeptInlineElementBeginsTheNewBlock) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  DialogScript boxes({"OK", "OK"});
  struct Row {
    const char* What;
    const char* Body;
    const char* Before;  // the page as read before the keys
    const char* After;   // and after Shift+Enter and "Zq"
  } rows[] = {
      {"a font ending a paragraph", "<p>Tank <font color=\"red\">full</font></p>", "E 1 p\nT 2 Tank\nE 2 font color=red\nT 3 full\n",
       "E 1 p\nT 2 Tank\nE 2 font color=red\nT 3 full\nE 1 p\nT 2 Zq\n"},
      {"a font before more words", "<p>Tank <font color=\"red\">full</font> at noon</p>",
       "E 1 p\nT 2 Tank\nE 2 font color=red\nT 3 full\nT 2 at noon\n",
       "E 1 p\nT 2 Tank\nE 2 font color=red\nT 3 full\nE 1 p\nT 2 Zq at noon\n"},
      {"a code ending a paragraph", "<p>Run <code>full</code></p>", "E 1 p\nT 2 Run\nE 2 code\nT 3 full\n",
       "E 1 p\nT 2 Run\nE 2 code\nT 3 full\nE 1 p\nT 2 Zq\n"},
      {"a font ending a list item", "<ul><li>Tank <font color=\"red\">full</font></li><li>Valve</li></ul>",
       "E 1 ul\nE 2 li\nT 3 Tank\nE 3 font color=red\nT 4 full\nE 2 li\nT 3 Valve\n",
       "E 1 ul\nE 2 li\nT 3 Tank\nE 3 font color=red\nT 4 full\nE 2 li\nT 3 Zq\nE 2 li\nT 3 Valve\n"},
      {"a font ending a heading", "<h2>Tank <font color=\"red\">full</font></h2>", "E 1 h2\nT 2 Tank\nE 2 font color=red\nT 3 full\n",
       "E 1 h2\nT 2 Tank\nE 2 font color=red\nT 3 full\nE 1 h2\nT 2 Zq\n"},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.What);
    const std::string page = w.OpenPage("kept" + std::to_string(++n) + ".htm",
                                        std::string("<html><head><title>Kept</title></head><body>") + r.Body +
                                            "</body></html>");
    // Into the element: its first letter clicked, then along its word.
    w.ClickText("full");
    for (int i = 0; i < 4; ++i) w.Input().Key(Qt::Key_Right);
    w.Input().Key(Qt::Key_Return, Qt::ShiftModifier);
    w.Shot("split");
    TypeAtTheCaretAndSave(w, "Zq");
    EXPECT_EQ(SavedBodyAsRead(page), r.After) << Slurp(page);
    for (int i = 0; i < 2; ++i) w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    w.Input().Settle();
    w.Shot("undone");
    EXPECT_EQ(SavedBodyAsRead(page), r.Before) << Slurp(page);
    for (int i = 0; i < 2; ++i) w.Input().Key(Qt::Key_Y, Qt::ControlModifier);
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    w.Input().Settle();
    w.Shot("redone");
    EXPECT_EQ(SavedBodyAsRead(page), r.After) << Slurp(page);
  }
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
}

namespace {

// A page of its own per row, opened in the one window; the caret placed at
// a word's start or end (then Left, when asked), the key given, "Zq" typed
// and the page saved. Ctrl+Z twice (the typing, the key) and the page
// saved again reads as the page opened.
struct KeptRow {
  const char* What;
  const char* Body;
  const char* Word;  // clicked: at its end, or at its start
  bool AtEnd;
  bool Left;  // then Left, e.g. from the second block's start to the first one's end
  Qt::Key Key;
  const char* Saved;  // the body as read after the key and "Zq"
  Qt::KeyboardModifiers Mods = Qt::NoModifier;
};

// With aAround each row's body stands between a paragraph "Tank" and a
// paragraph "Pump", which its reading holds too.
void RunKeptRows(const char* aName, bool aAround, const std::vector<KeptRow>& aRows) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  DialogScript boxes({"OK", "OK"});
  const std::string before = aAround ? "<p>Tank</p>" : "", after = aAround ? "<p>Pump</p>" : "";
  const std::string readBefore = aAround ? "E 1 p\nT 2 Tank\n" : "", readAfter = aAround ? "E 1 p\nT 2 Pump\n" : "";
  int n = 0;
  for (const KeptRow& r : aRows) {
    SCOPED_TRACE(r.What);
    const std::string shot = std::string(aName) + std::to_string(++n);
    const std::string page = w.OpenPage(
        shot + ".htm", "<html><head><title>Kept</title></head><body>" + before + r.Body + after + "</body></html>");
    const std::string opened = SavedBodyAsRead(page);
    w.ClickText(r.Word, r.AtEnd);
    if (r.Left) w.Input().Key(Qt::Key_Left);
    w.Shot(shot + "-placed");
    w.Input().Key(r.Key, r.Mods);
    w.Shot(shot + "-key");
    TypeAtTheCaretAndSave(w, "Zq");
    EXPECT_EQ(SavedBodyAsRead(page), readBefore + r.Saved + readAfter) << Slurp(page);
    // The pre's line feeds are written as line feeds, never as breaks.
    EXPECT_EQ(Slurp(page).find("<br"), std::string::npos) << Slurp(page);
    for (int i = 0; i < 2; ++i) w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    w.Input().Settle();
    w.Shot(shot + "-undone");
    EXPECT_EQ(SavedBodyAsRead(page), opened) << Slurp(page);
  }
  EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked().front();
}

}  // namespace

// Fault: Backspace at the start of a paragraph right after a pre, an
// address or a rule did nothing at all: the editor found no block before
// the paragraph to join it to (those blocks are kept as the page wrote
// them, not as blocks of its own). The paragraph's text joins the last
// line before it, as it joins a paragraph; a rule, which holds no line,
// goes. Nothing moves past the block and no text is lost.
TEST(BlockEdits, BackspaceAfterAKeptBlockJoinsItsLastLine) {
  RunKeptRows("after", false, {
      {"after a pre", "<p>Tank</p><pre>Valve\nopen</pre><p>Pump</p>", "Pump", false, false, Qt::Key_Backspace,
       "E 1 p\nT 2 Tank\nE 1 pre\nT 2 Valve\\nopenZqPump\n"},
      {"after an address", "<p>Tank</p><address>Valve</address><p>Pump</p>", "Pump", false, false,
       Qt::Key_Backspace, "E 1 p\nT 2 Tank\nE 1 address\nT 2 ValveZqPump\n"},
      {"after a rule", "<p>Tank</p><hr><p>Pump</p>", "Pump", false, false, Qt::Key_Backspace,
       "E 1 p\nT 2 Tank\nE 1 p\nT 2 ZqPump\n"},
  });
}

// Fault: Delete at the end of a paragraph right before a pre, an address
// or a rule put that whole block inside the paragraph (a browser then
// shows the paragraph's text, the block, and an empty paragraph after
// it). The block's first line joins the paragraph, as a paragraph's text
// does, and the block keeps its other lines where it stands; a rule goes.
// Before a table nothing changes: a join never reaches into a table.
TEST(BlockEdits, DeleteBeforeAKeptBlockJoinsItsFirstLine) {
  RunKeptRows("before", false, {
      {"before a pre", "<p>Tank</p><pre>Valve\nopen</pre><p>Pump</p>", "Tank", true, false, Qt::Key_Delete,
       "E 1 p\nT 2 TankZqValve\nE 1 pre\nT 2 open\nE 1 p\nT 2 Pump\n"},
      {"before an address", "<p>Tank</p><address>Valve</address><p>Pump</p>", "Tank", true, false, Qt::Key_Delete,
       "E 1 p\nT 2 TankZqValve\nE 1 p\nT 2 Pump\n"},
      {"before a rule", "<p>Tank</p><hr><p>Pump</p>", "Tank", true, false, Qt::Key_Delete,
       "E 1 p\nT 2 TankZq\nE 1 p\nT 2 Pump\n"},
      {"before a table", "<p>Tank</p><table><tr><td>Valve</td></tr></table>", "Tank", true, false, Qt::Key_Delete,
       "E 1 p\nT 2 TankZq\nE 1 table\nE 2 tbody\nE 3 tr\nE 4 td\nT 5 Valve\n"},
  });
}

// Fault: a pre's line feed was read as an opening "br" tag, which the
// keys do not know for a line break: Backspace at the start of a pre's
// second line took the last letter of the first, and Delete at the end
// of its first line took the first letter of the second. Each takes the
// break, and the pre is saved with the line feeds it has left.
TEST(BlockEdits, BackspaceAndDeleteAtAPresLineBreakTakeTheBreak) {
  RunKeptRows("breaks", false, {
      {"backspace", "<pre>Valve\nopen\nshut</pre><p>Pump</p>", "open", false, false, Qt::Key_Backspace,
       "E 1 pre\nT 2 ValveZqopen\\nshut\nE 1 p\nT 2 Pump\n"},
      {"delete", "<pre>Valve\nopen\nshut</pre><p>Pump</p>", "open", true, false, Qt::Key_Delete,
       "E 1 pre\nT 2 Valve\\nopenZqshut\nE 1 p\nT 2 Pump\n"},
  });
}

// Fault: Delete at the very end of a pre, an address or the lines before
// a rule, when another such block came next, took the next block's first
// letter, and Backspace at the start of the second took the first one's
// last letter or line feed: a block kept as the page wrote it was no edge
// to the keys, which looked past it for a character. Each key joins the
// two lines at the caret, as between two paragraphs: the second block's
// first line joins the first block's last, the second keeps its other
// lines (or goes, left empty), and a rule between goes. Ctrl+Z gives the
// page back as it was.
TEST(BlockEdits, DeleteAndBackspaceBetweenTwoKeptBlocksJoinTheirLines) {
  constexpr Qt::Key del = Qt::Key_Delete, back = Qt::Key_Backspace;
  const char* prePre = "<pre>Inlet\nValve</pre><pre>Gate\nshut</pre>";
  const char* prePreJoined = "E 1 pre\nT 2 Inlet\\nValveZqGate\nE 1 pre\nT 2 shut\n";
  const char* preAddress = "<pre>Inlet\nValve</pre><address>Gate</address>";
  const char* addressPre = "<address>Valve</address><pre>Gate\nshut</pre>";
  const char* addressPreJoined = "E 1 address\nT 2 ValveZqGate\nE 1 pre\nT 2 shut\n";
  const char* ruled = "<pre>Inlet\nValve</pre><hr><pre>Gate\nshut</pre>";
  const char* emptyLast = "<pre>Inlet\nValve\n\n</pre><pre>Gate\nshut</pre>";
  const char* emptyLastJoined = "E 1 pre\nT 2 Inlet\\nValve\\n\\nZqGate\nE 1 pre\nT 2 shut\n";
  const char* feedLast = "<pre>Inlet\nValve\n</pre><pre>Gate\nshut</pre>";
  const char* breakLast = "<pre>Inlet\nValve<br></pre><pre>Gate\nshut</pre>";
  const char* feedLastJoined = "E 1 pre\nT 2 Inlet\\nValve\\nZqGate\nE 1 pre\nT 2 shut\n";
  // A pre inside a div, with a line of the div's own before or after it.
  const char* textPre = "<div>Valve<pre>Gate\nshut</pre></div>";
  const char* textPreJoined = "E 1 div\nT 2 ValveZqGate\nE 2 pre\nT 3 shut\n";
  const char* preText = "<div><pre>Inlet\nValve</pre>Gate</div>";
  const char* preTextJoined = "E 1 div\nE 2 pre\nT 3 Inlet\\nValveZqGate\n";
  RunKeptRows("pair", true, {
      {"delete, pre before a pre", prePre, "Valve", true, false, del, prePreJoined},
      {"backspace, pre after a pre", prePre, "Gate", false, false, back, prePreJoined},
      {"delete, pre before an address", preAddress, "Valve", true, false, del,
       "E 1 pre\nT 2 Inlet\\nValveZqGate\n"},
      {"backspace, address after a pre", preAddress, "Gate", false, false, back,
       "E 1 pre\nT 2 Inlet\\nValveZqGate\n"},
      {"delete, address before a pre", addressPre, "Valve", true, false, del, addressPreJoined},
      {"backspace, pre after an address", addressPre, "Gate", false, false, back, addressPreJoined},
      {"delete, rule between two pres", ruled, "Valve", true, false, del,
       "E 1 pre\nT 2 Inlet\\nValveZq\nE 1 pre\nT 2 Gate\\nshut\n"},
      {"backspace, rule between two pres", ruled, "Gate", false, false, back,
       "E 1 pre\nT 2 Inlet\\nValve\nE 1 pre\nT 2 ZqGate\\nshut\n"},
      {"delete, pre whose last line is empty", emptyLast, "Gate", false, true, del, emptyLastJoined},
      {"backspace, pre after one whose last line is empty", emptyLast, "Gate", false, false, back, emptyLastJoined},
      {"delete, pre ending in a line feed", feedLast, "Gate", false, true, del, feedLastJoined},
      {"backspace, pre after one ending in a line feed", feedLast, "Gate", false, false, back, feedLastJoined},
      {"delete, pre ending in a break", breakLast, "Gate", false, true, del, feedLastJoined},
      {"backspace, pre after one ending in a break", breakLast, "Gate", false, false, back, feedLastJoined},
      {"delete, text of a div before its pre", textPre, "Valve", true, false, del, textPreJoined},
      {"backspace, pre after text of its div", textPre, "Gate", false, false, back, textPreJoined},
      {"delete, pre before text of its div", preText, "Valve", true, false, del, preTextJoined},
      {"backspace, text of a div after its pre", preText, "Gate", false, false, back, preTextJoined},
      // Ctrl+Delete and Ctrl+Backspace are the same keys to the editor.
      {"ctrl+delete, pre before a pre", prePre, "Valve", true, false, del, prePreJoined, Qt::ControlModifier},
      {"ctrl+backspace, pre after a pre", prePre, "Gate", false, false, back, prePreJoined, Qt::ControlModifier},
      {"ctrl+delete, rule between two pres", ruled, "Valve", true, false, del,
       "E 1 pre\nT 2 Inlet\\nValveZq\nE 1 pre\nT 2 Gate\\nshut\n", Qt::ControlModifier},
      {"ctrl+backspace, pre after text of its div", textPre, "Gate", false, false, back, textPreJoined,
       Qt::ControlModifier},
  });
}

// Beside a paragraph the same keys joined the lines already; the rows hold
// that, and that Ctrl+Z gives the page back.
TEST(BlockEdits, DeleteAndBackspaceBetweenAPreAndAParagraphJoinTheirLines) {
  constexpr Qt::Key del = Qt::Key_Delete, back = Qt::Key_Backspace;
  const char* preP = "<pre>Inlet\nValve</pre><p>Gate</p>";
  const char* pPre = "<p>Valve</p><pre>Gate\nshut</pre>";
  const char* pPreJoined = "E 1 p\nT 2 ValveZqGate\nE 1 pre\nT 2 shut\n";
  RunKeptRows("mixed", true, {
      {"delete, pre before a paragraph", preP, "Valve", true, false, del, "E 1 pre\nT 2 Inlet\\nValveZqGate\n"},
      {"backspace, paragraph after a pre", preP, "Gate", false, false, back, "E 1 pre\nT 2 Inlet\\nValveZqGate\n"},
      {"delete, paragraph before a pre", pPre, "Valve", true, false, del, pPreJoined},
      {"backspace, pre after a paragraph", pPre, "Gate", false, false, back, pPreJoined},
  });
}
