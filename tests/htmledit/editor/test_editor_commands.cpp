// The editing commands end to end: a page with the caret ("|" stands for
// the editing-position comment) goes in, the command runs, the saved body
// and the caret come out; each command is one undo step, read-only and a
// context outside the command's refuse it without a snapshot.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CaretNotation.h"
#include "EditorFixture.h"
#include "htmledit/doc/psGlobals.h"
#include "htmledit/view/psMessages.h"

using namespace htmledittest;

namespace {

using Command = std::function<void(TpsHTMLEdit&)>;

// One table row drives both the plain test and the read-only test. Before and After are written
// with "|" for the caret; After is compared character by character with the saved body, so
// attribute order, added blanks and semicolons all count.
struct CommandCase {
  const char* Name;
  const char* Before;
  Command Run;
  const char* After;  // nullptr: nothing changes and no undo step
};

// The page as saved loads again as the source views load it (the file
// path, checked, no importer) without an error and saves to the same bytes.
void ExpectLoadsBack(EditorOnForm& f) {
  // Taken from the page as it stands, so a caller has to run this before it undoes the command
  // being tested.
  const std::string saved = f.Editor->SaveToString(true, true);
  EditorOnForm other;
  // Matches the setting CheckCommand gives the first editor. Both bodies have to be saved with the
  // caret comment, or the comparison at the end would differ by the caret alone.
  other.Editor->CodeGenerator.SaveLastEditingPosition = true;
  std::string error;
  // A loading error is noticed here only through this event. The text stays empty when the handler
  // isn't called, and a later error overwrites an earlier one.
  other.Editor->OnDocumentLoadingError = [&](htmldoc::TObjectPtr, const AnsiString& aClass, const AnsiString& aText) {
    error = aClass + ": " + aText;
  };
  rtl::TStringStream stream(saved);
  // The flags are the ones CheckCommand passes to LoadFromString, so the page is read back under
  // the same conditions as the first time.
  other.Editor->LoadFromStream(stream, true, false);
  EXPECT_EQ(error, "") << f.Body();
  // Compares the bodies in caret notation, so a caret that comes back in another place fails as
  // well as changed markup.
  EXPECT_EQ(ShowCaret(other.Body()), ShowCaret(f.Body()));
}

// Loads aCase's page, runs its command, and checks the body, the undo step
// and that undo gives the page back.
void CheckCommand(const CommandCase& aCase) {
  // All cases run inside one test, so the name in the trace is what tells a failing case from the
  // others.
  SCOPED_TRACE(aCase.Name);
  EditorOnForm f;
  f.Editor->CodeGenerator.SaveLastEditingPosition = true;
  f.Editor->LoadFromString(WithCaret(aCase.Before), true, false);
  // The reference is what the editor itself saves after loading, not the text of Before. A
  // difference that loading and saving make on their own is therefore not blamed on the command.
  const std::string before = f.Body();
  // The undo count is compared relative to this value, so the checks don't depend on whether
  // loading leaves a step in the list.
  const Integer steps = f.Editor->UndoList().Count();
  // An exception fails this case but does not leave the function, so the loop in the calling test
  // goes on to the remaining cases.
  try {
    aCase.Run(*f.Editor);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "raised: " << e.what();
    return;
  }
  // For a refused command the page, the caret and the number of undo steps must all stay as they
  // were. There is nothing to undo, so the reload and undo checks are skipped.
  if (!aCase.After) {
    EXPECT_EQ(ShowCaret(f.Body()), ShowCaret(before));
    EXPECT_EQ(f.Editor->UndoList().Count(), steps);
    return;
  }
  EXPECT_EQ(ShowCaret(f.Body()), aCase.After);
  // Exactly one step more: a command made of several edits must still take a single snapshot,
  // otherwise the one Undo below would stop halfway.
  EXPECT_EQ(f.Editor->UndoList().Count(), steps + 1);
  ExpectLoadsBack(f);
  // The undo must bring back the caret too, since the comparison is in caret notation.
  f.Editor->Undo();
  EXPECT_EQ(ShowCaret(f.Body()), ShowCaret(before));
}

// Values the rows rely on: colours are given as blue, green, red from the high byte down, so
// 0x0000FF is saved as red and 0x123456 as #563412. With clNone the colour commands leave the
// declaration out, while the font command still writes an empty "color:;". InsertTable takes
// columns before rows, and a negative width is a percentage: 2, 1, -50 gives one row of two cells
// at width 50%, while 100 gives a plain width of 100.
std::vector<CommandCase> CaretCommandCases() {
  // Every row added here is also run read-only by the second test, which expects it to do nothing
  // and raise nothing. A command that raises an exception when refused does not fit this table.
  return {
      {"span at the caret", "<p>ab|cd</p>", [](TpsHTMLEdit& e) { e.InsertSpanAtCursor("<b>"); }, "<p>ab<b>|</b>cd</p>"},
      {"anchor pair at the caret", "<p>ab|cd</p>", [](TpsHTMLEdit& e) { e.InsertTagPairAtCursor("<a name=\"n\">"); }, "<p>ab<a name=\"n\"></a>|cd</p>"},
      {"remove the inner span", "<p><b><i>a|b</i></b></p>", [](TpsHTMLEdit& e) { e.RemoveSpanAtCursor(0, false, false); }, "<p><b>a|b</b></p>"},
      {"end the span at the caret", "<p><b>ab|</b>cd</p>", [](TpsHTMLEdit& e) { e.RemoveSpanAtCursor(0, true, false); }, "<p><b>ab</b>|cd</p>"},
      {"remove a span the caret is inside", "<p><b>a|b</b></p>", [](TpsHTMLEdit& e) { e.RemoveSpanAtCursor(0, true, false); }, "<p>a|b</p>"},
      {"remove inline tags", "<p><b>a<i>b|</i></b><a href=\"x\">c</a></p>", [](TpsHTMLEdit& e) { e.RemoveInlineTags(); }, "<p>ab|<a href=\"x\">c</a></p>"},
      {"ordered list", "<p class=\"k\">ab|</p>", [](TpsHTMLEdit& e) { e.CreateList(true); }, "<ol><li class=\"k\">ab|</li></ol>"},
      {"unordered list", "<p>ab|</p><p>cd</p>", [](TpsHTMLEdit& e) { e.CreateList(false); }, "<ul><li>ab|</li></ul><p>cd</p>"},
      // Each line of the block becomes an item, the inline tags open at a
      // break going on in the next; an empty item holds a blank to show.
      {"lines become items", "<p class=\"k\">ab<br>cd<br>ef|</p>", [](TpsHTMLEdit& e) { e.CreateList(false); },
       "<ul><li class=\"k\">ab</li><li class=\"k\">cd</li><li class=\"k\">ef|</li></ul>"},
      {"bold over a break", "<p><b>ab<br>c|d</b></p>", [](TpsHTMLEdit& e) { e.CreateList(true); },
       "<ol><li><b>ab</b></li><li><b>c|d</b></li></ol>"},
      {"an empty last line", "<p>ab<br>|</p>", [](TpsHTMLEdit& e) { e.CreateList(false); }, "<ul><li>ab</li><li>|&nbsp;</li></ul>"},
      {"lines of a cell", "<table><tr><td>ab<br>cd|</td></tr></table>", [](TpsHTMLEdit& e) { e.CreateList(false); },
       "<table><tr><td><ul><li>ab</li><li>cd|</li></ul></td></tr></table>"},
      {"no list in a list", "<ul><li>ab|</li></ul>", [](TpsHTMLEdit& e) { e.CreateList(true); }, nullptr},
      {"list kind", "<ul><li>ab|</li><li>cd</li></ul>", [](TpsHTMLEdit& e) { e.ChangeListKind(true); }, "<ol><li>ab|</li><li>cd</li></ol>"},
      {"same list kind", "<ul><li>ab|</li></ul>", [](TpsHTMLEdit& e) { e.ChangeListKind(false); }, nullptr},
      {"remove list", "<ul><li>ab|</li></ul>", [](TpsHTMLEdit& e) { e.RemoveList(); }, "<p>ab|</p>"},
      {"remove list outside one", "<p>ab|</p>", [](TpsHTMLEdit& e) { e.RemoveList(); }, nullptr},
      {"indent", "<ul><li>ab</li><li>cd|</li></ul>", [](TpsHTMLEdit& e) { e.IncreaseListIndent(0); }, "<ul><li>ab<ol><li>cd|</li></ol></li></ul>"},
      {"indent as the list", "<ol><li>ab</li><li>cd|</li></ol>", [](TpsHTMLEdit& e) { e.IncreaseListIndent(2); }, "<ol><li>ab<ol><li>cd|</li></ol></li></ol>"},
      {"outdent", "<ul><li>ab<ul><li>cd|</li></ul></li></ul>", [](TpsHTMLEdit& e) { e.DecreaseListIndent(); }, "<ul><li>ab</li><li>cd|</li></ul>"},
      // A table closes the paragraph it is put into, as a browser reads
      // it: the text after the caret goes into a paragraph of its own
      // below, an empty one (the place to type after the table) when none.
      {"table", "<p>ab|</p>", [](TpsHTMLEdit& e) { e.InsertTable(2, 1, -50, 1, 2, "t", "", "c", ""); },
       "<p>ab</p><table class=\"t\" width=\"50%\" cellspacing=\"1\" cellpadding=\"2\"><tr><td class=\"c\">|&nbsp;</td>"
       "<td class=\"c\">&nbsp;</td></tr></table><p>&nbsp;</p>"},
      {"table in a paragraph's middle", "<h2 class=\"k\">a<b>b|c</b>d</h2>", [](TpsHTMLEdit& e) { e.InsertTable(1, 1, 100, 0, 0, "", "", "", ""); },
       "<h2 class=\"k\">a<b>b</b></h2><table width=\"100\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>|&nbsp;</td></tr></table>"
       "<h2 class=\"k\"><b>c</b>d</h2>"},
      {"table in an empty paragraph", "<p>x</p><p>|</p><p>y</p>", [](TpsHTMLEdit& e) { e.InsertTable(1, 1, 100, 0, 0, "", "", "", ""); },
       "<p>x</p><table width=\"100\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>|&nbsp;</td></tr></table><p></p><p>y</p>"},
      {"table at a paragraph's start", "<p>|ab</p>", [](TpsHTMLEdit& e) { e.InsertTable(1, 1, 100, 0, 0, "", "", "", ""); },
       "<table width=\"100\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>|&nbsp;</td></tr></table><p>ab</p>"},
      {"table in a cell stays in it", "<table><tr><td>a|</td></tr></table>", [](TpsHTMLEdit& e) { e.InsertTable(1, 1, 100, 0, 0, "", "", "", ""); },
       "<table><tr><td>a<table width=\"100\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>|&nbsp;</td></tr></table>&nbsp;</td></tr></table>"},
      {"delete table", "<table><tr><td>a|</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table><p>x</p>", [](TpsHTMLEdit& e) { e.DeleteTable(); }, "<p>|x</p>"},
      {"row below", "<table><tr><td>a|</td><td>b</td></tr></table>", [](TpsHTMLEdit& e) { e.InsertRowBelow(); }, "<table><tr><td>a|</td><td>b</td></tr><tr><td>&nbsp;</td><td>&nbsp;</td></tr></table>"},
      {"row above", "<table><tr><td>a|</td><td>b</td></tr></table>", [](TpsHTMLEdit& e) { e.InsertRowAbove(); }, "<table><tr><td>&nbsp;</td><td>&nbsp;</td></tr><tr><td>a|</td><td>b</td></tr></table>"},
      {"column right", "<table><tr><td>a|</td><td>b</td></tr></table>", [](TpsHTMLEdit& e) { e.InsertColumnToTheRight(); }, "<table><tr><td>a|</td><td>&nbsp;</td><td>b</td></tr></table>"},
      {"column left", "<table><tr><td>a|</td><td>b</td></tr></table>", [](TpsHTMLEdit& e) { e.InsertColumnToTheLeft(); }, "<table><tr><td>&nbsp;</td><td>a|</td><td>b</td></tr></table>"},
      {"delete row", "<table><tr><td>a|</td></tr><tr><td>b</td></tr></table>", [](TpsHTMLEdit& e) { e.DeleteCurrentRow(); }, "<table><tr><td>|b</td></tr></table>"},
      {"delete the only row", "<table><tr><td>a|</td><td>b</td></tr></table><p>x</p>", [](TpsHTMLEdit& e) { e.DeleteCurrentRow(); }, "<p>|x</p>"},
      {"delete column", "<table><tr><td>a|</td><td>b</td></tr></table>", [](TpsHTMLEdit& e) { e.DeleteCurrentColumn(); }, "<table><tr><td>|b</td></tr></table>"},
      {"delete the only column", "<table><tr><td>a|</td></tr><tr><td>b</td></tr></table><p>x</p>", [](TpsHTMLEdit& e) { e.DeleteCurrentColumn(); }, "<p>|x</p>"},
      {"table command outside a table", "<p>ab|</p>", [](TpsHTMLEdit& e) { e.InsertRowBelow(); }, nullptr},
      {"align the caret's block", "<p>ab|</p>", [](TpsHTMLEdit& e) { e.SetAlignment(2); }, "<p style=\"text-align:center;\">ab|</p>"},
      {"align as it is", "<p style=\"text-align:center\">ab|</p>", [](TpsHTMLEdit& e) { e.SetAlignment(2); }, nullptr},
      {"cursor font", "<p>ab|cd</p>", [](TpsHTMLEdit& e) { e.SetCursorFont("Arial", 12, 0x0000FF, {vcl::fsBold}, ""); },
       "<p>ab<span style=\"font-family:Arial;font-size:12pt;color:red;font-weight:bold\">|</span>cd</p>"},
      {"cursor font without colour", "<p>ab|cd</p>", [](TpsHTMLEdit& e) { e.SetCursorFont("Arial", 12, htmldoc::clNone, {vcl::fsItalic, vcl::fsUnderline}, "x:y"); },
       "<p>ab<span style=\"font-family:Arial;font-size:12pt;color:;font-style:italic;text-decoration:underline;x:y\">|</span>cd</p>"},
      {"cursor colours", "<p>ab|cd</p>", [](TpsHTMLEdit& e) { e.SetCursorColors(0x0000FF, 0x00FF00); }, "<p>ab<span style=\"color:red;background-color:lime\">|</span>cd</p>"},
      {"cursor background only", "<p>ab|cd</p>", [](TpsHTMLEdit& e) { e.SetCursorColors(htmldoc::clNone, 0x123456); }, "<p>ab<span style=\"background-color:#563412\">|</span>cd</p>"},
      {"cursor colours none", "<p>ab|cd</p>", [](TpsHTMLEdit& e) { e.SetCursorColors(htmldoc::clNone, htmldoc::clNone); }, nullptr},
  };
}

TEST(EditorCommands, CaretCommandsGiveTheirSavedPage) {
  for (const CommandCase& c : CaretCommandCases()) CheckCommand(c);
}

TEST(EditorCommands, ReadOnlyRefusesEveryCommandWithoutASnapshot) {
  // Taken by value because the loop rewrites both Run and After of the case.
  for (CommandCase c : CaretCommandCases()) {
    // The original command is copied out before Run is replaced. Calling c.Run from the new lambda
    // by reference would make it call itself without end.
    const Command run = c.Run;
    c.Run = [run](TpsHTMLEdit& e) {
      // Read-only is switched on inside the command, after CheckCommand has loaded the page and
      // noted the body and undo count, so only the command meets it.
      e.SetReadOnly(true);
      run(e);
    };
    // Turns the expectation into "nothing changes", which also checks that no undo step was added.
    c.After = nullptr;
    CheckCommand(c);
  }
}

TEST(EditorCommands, InsertTableTestsItsArgumentsAfterTheSnapshot) {
  struct Refusal {
    Integer Cols, Rows, Spacing, Padding;
    const char* Name;
  };
  // The last row has all four arguments invalid and expects the column count to be named, which
  // fixes the order of the tests: columns come first.
  for (const Refusal& r : {Refusal{0, 1, 0, 0, "iColCount"}, Refusal{1, 0, 0, 0, "iRowCount"},
                           Refusal{1, 1, -1, 0, "iCellSpacing"}, Refusal{1, 1, 0, -1, "iCellPadding"},
                           Refusal{0, 0, -1, -1, "iColCount"}}) {
    SCOPED_TRACE(r.Name);
    EditorOnForm f;
    f.Editor->LoadFromString(WithCaret("<p>ab|</p>"), true, false);
    const std::string before = f.Body();
    try {
      f.Editor->InsertTable(r.Cols, r.Rows, 100, r.Spacing, r.Padding, "", "", "", "");
      ADD_FAILURE() << "no exception";
    } catch (const htmldoc::EpsHtmlEditException& e) {
      // The whole message is compared, for example with Invalid parameter "iColCount" at its end,
      // so rewording it breaks this test.
      EXPECT_EQ(std::string(e.what()),
                std::string("TpsCustomHtmlEdit.InsertTable: Invalid parameter \"") + r.Name + "\"");
    }
    EXPECT_EQ(f.Body(), before);
    // The refused call leaves its undo step: undo lands on the same page.
    EXPECT_EQ(f.Editor->UndoList().Count(), 1);
    // The page has to differ before the undo. Without this edit the last comparison would hold
    // even if Undo did nothing.
    f.Editor->InsertText("x", false);
    EXPECT_NE(f.Body(), before);
    f.Editor->Undo();
    EXPECT_EQ(f.Body(), before);
  }
}

TEST(EditorCommands, TwoChangesInOneCommandFireTheEventsOnce) {
  EditorOnForm f;
  f.Editor->LoadFromString(WithCaret("<table><tr><td>a|</td></tr></table><p>x</p>"), true, false);
  int changed = 0, change = 0;
  // The handlers are attached after loading, so the counts hold only what the command itself
  // fires.
  f.Editor->OnDocumentChanged = [&](htmldoc::TObjectPtr) { ++changed; };
  f.Editor->OnDocumentChange = [&](htmldoc::TObjectPtr, htmldoc::TpsDocumentChange) { ++change; };
  // The table edit and the command's own 960 both ask for the change.
  f.Editor->InsertRowBelow();
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(change, 1);
}

// The handler runs a second command from inside the event of the first. Both edits must take
// effect, yet the handler must not be entered again before it has returned.
TEST(EditorCommands, AChangingHandlerDoesNotReenterTheChangeEvent) {
  EditorOnForm f;
  f.Editor->CodeGenerator.SaveLastEditingPosition = true;
  f.Editor->LoadFromString(WithCaret("<p>ab|</p>"), true, false);
  int depth = 0, deepest = 0, calls = 0;
  f.Editor->OnDocumentChanged = [&](htmldoc::TObjectPtr) {
    ++calls;
    ++depth;
    deepest = std::max(deepest, depth);
    // Only the first call edits the page; without this condition each event would cause another
    // edit and the chain would not end.
    if (calls == 1) f.Editor->InsertSpanAtCursor("<i>");
    --depth;
  };
  f.Editor->InsertSpanAtCursor("<b>");
  // One rather than zero also proves that the handler ran; a nested call would have raised it to
  // two.
  EXPECT_EQ(deepest, 1);
  // The italic span sits inside the bold one, so the second command started from the caret the
  // first had left and was not dropped.
  EXPECT_EQ(ShowCaret(f.Body()), "<p>ab<b><i>|</i></b></p>");
}

}  // namespace
