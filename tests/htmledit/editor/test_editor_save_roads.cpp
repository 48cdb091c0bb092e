// A save writes the page from the view's own lists, joined in place for
// the writing; every other writer (a selection, the clipboard, the source
// view's round) writes from a copy of them. Both roads give the same bytes
// for pages of every kind under every option the writing reads, the view
// stays as it was, and the stretches a save reads are the copy's elements
// one for one.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "CaretNotation.h"
#include "EditorFixture.h"
#include "ModulePageEditor.h"
#include "htmledit/view/psBodyNode.h"
#include "../../testkit/ModulePages.h"

using namespace htmledittest;
using htmldoc::TpsChunkElement;
using htmldoc::TpsDataChunk;

namespace {

// The page written from a copy of the view's lists, as before a save.
std::string SavedFromCopy(TpsHTMLEdit& aEditor, bool aWholeDocument) {
  Integer start = -1, end = -1;
  std::unique_ptr<TpsDataChunk> copy = aEditor.RootWindow()->GetChunk(true);
  return aEditor.GenerateCodeToString(*copy, AnsiString(), true, start, end, aWholeDocument, true);
}

std::string ElementLine(const TpsChunkElement* e) {
  return std::to_string(e->Id) + " " + std::to_string(static_cast<int>(e->Kind)) + " " +
         TpsDataChunk::GetElementText(e, "|", false) + "\n";
}

// The view's elements as a copy holds them: id, kind and text of each.
std::string ViewElements(TpsHTMLEdit& aEditor) {
  std::string dump;
  std::unique_ptr<TpsDataChunk> copy = aEditor.RootWindow()->GetChunk(true);
  for (const TpsChunkElement* e = copy->First(); e; e = e->Next) dump += ElementLine(e);
  return dump;
}

// The elements of the stretches, in order, the cursor left out or not.
std::string RunElements(const htmlview::TpsListRuns& aRuns) {
  std::string dump;
  for (const htmlview::TpsListRun& run : aRuns.Runs)
    for (const TpsChunkElement* e = run.First;; e = e->Next) {
      dump += ElementLine(e);
      if (e == run.Last) break;
    }
  return dump;
}

std::string WithoutCursorLine(const std::string& aDump) {
  std::string out;
  bool dropped = false;
  for (size_t at = 0; at < aDump.size();) {
    const size_t end = aDump.find('\n', at) + 1;
    const std::string line = aDump.substr(at, end - at);
    const std::string cursorKind = " " + std::to_string(static_cast<int>(htmldoc::ceCursor)) + " |";
    if (!dropped && line.find(cursorKind) != std::string::npos && line.find(cursorKind) == line.find(' ')) {
      dropped = true;
    } else {
      out += line;
    }
    at = end;
  }
  return out;
}

struct Options {
  bool Position, Whole, Beautify, Fill;
};

std::string Describe(const Options& o) {
  return std::string(o.Position ? "caret written" : "caret not written") + (o.Whole ? ", whole page" : ", body") +
         (o.Beautify ? ", beautified" : "") + (o.Fill ? ", empty blocks filled" : "");
}

std::vector<Options> EveryOption() {
  std::vector<Options> all;
  for (bool position : {false, true})
    for (bool whole : {true, false})
      for (bool beautify : {false, true})
        for (bool fill : {true, false}) all.push_back({position, whole, beautify, fill});
  return all;
}

// Both roads under every option: the same bytes, and the view as it was
// after the save (a second save gives the same bytes again).
void ExpectOneWriting(TpsHTMLEdit& aEditor) {
  const std::string before = ViewElements(aEditor);
  for (const Options& o : EveryOption()) {
    SCOPED_TRACE(Describe(o));
    aEditor.CodeGenerator.SaveLastEditingPosition = o.Position;
    aEditor.CodeGenerator.BeautifyCode = o.Beautify;
    aEditor.CodeGenerator.PutNBSPIntoEmptyBlocks = o.Fill;
    const std::string fromCopy = SavedFromCopy(aEditor, o.Whole);
    const std::string saved = aEditor.SaveToString(o.Whole, true);
    EXPECT_EQ(saved, fromCopy);
    EXPECT_EQ(ViewElements(aEditor), before);
    EXPECT_EQ(aEditor.SaveToString(o.Whole, true), saved);
  }
}

struct HandPage {
  const char* Name;
  const char* Html;  // "|" is the caret
};

const HandPage kHandPages[] = {
    {"inline formatting", "<p>a <b>bold</b>, <i>it<u>al</u>ic</i> and <a href=\"x.htm\">a link</a>|</p><p>second</p>"},
    {"entities and characters beyond the first plane",
     "<p>&amp; &lt;b&gt; &nbsp;x&nbsp; &copy; &#8364; &#128512; caf&eacute; \xF0\x9F\x98\x80 \xC3\xA9|</p>"},
    {"a table with a caption and row groups",
     "<table border=\"1\"><caption>Cap</caption><thead><tr><th>h</th><th>i</th></tr></thead><tbody><tr><td>a|</td>"
     "<td></td></tr></tbody><tfoot><tr><td>f</td><td>g</td></tr></tfoot></table><p>after</p>"},
    {"nested lists", "<ul><li>one<ul><li>two|</li></ul></li><li>three</li></ul><ol start=\"3\"><li>x</li></ol>"},
    {"a pre", "<pre>  two  spaces\n  line|\n\n  last</pre><p>after</p>"},
    {"styles and classes",
     "<html><head><title>T</title><style>.warm { color: red }</style></head><body><p class=\"warm\" "
     "style=\"margin-left: 10px\">w|</p><div class=\"warm\"><p>in a div</p><div><p>deeper</p></div></div></body></html>"},
    {"pictures in a line and floating",
     "<p>before <img src=\"a.png\" width=\"10\" height=\"10\" alt=\"A\"> after|</p>"
     "<p><img src=\"b.png\" width=\"8\" height=\"8\" align=\"left\">beside a float</p>"},
    {"empty blocks", "<p></p><p>&nbsp;</p><h2>|</h2><p>x</p><div></div>"},
    {"a link target and comments", "<p><a name=\"top\"></a>text<!-- a note --> end|</p>"},
    {"custom tags kept", "<p>x <blink>old</blink> <foo bar=\"1\">y|</foo> z</p>"},
    {"the caret alone in a bold pair", "<p>a <b>|</b> b</p>"},
    {"the caret between blanks at a block's edge", "<p>a b |</p><p>| c</p>"},
    {"a line break and a rule", "<p>one<br>two|<br></p><hr><p>three</p>"},
};

// Elements the editor does not know kept as custom pairs, written from
// what they hold, as the program keeps them.
void KeepCustomPairs(TpsHTMLEdit& aEditor) {
  aEditor.OnSupportedCustomTag = [](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&, bool& aKeep) { aKeep = true; };
}

// A hand page with its custom pairs kept and the caret where its "|" stands.
void LoadHandPage(TpsHTMLEdit& aEditor, const HandPage& aPage) {
  KeepCustomPairs(aEditor);
  aEditor.CodeGenerator.EditingPositionComment = EditingPositionComment();
  aEditor.LoadFromString(WithCaret(aPage.Html), true, false);
}

// Each of the named pages of the manual the tests' data holds, on a form
// of its own; at least one must be there.
template <class Each>
void ForManualPages(std::initializer_list<const char*> aNames, Each aEach) {
  const std::filesystem::path manual = std::filesystem::path(TOLVANE_SOURCE_DIR) / "tests/data/apache-manual/en";
  int pages = 0;
  for (const char* name : aNames) {
    const std::filesystem::path path = manual / name;
    if (!std::filesystem::exists(path)) continue;
    SCOPED_TRACE(name);
    EditorOnForm f(800, 600);
    aEach(f, ModulePageBytes(path));
    ++pages;
  }
  EXPECT_GT(pages, 0);
}

TEST(EditorSaveRoads, HandPagesWriteTheSameBytesFromTheViewAsFromACopy) {
  for (const HandPage& page : kHandPages) {
    SCOPED_TRACE(page.Name);
    EditorOnForm f(500, 300);
    LoadHandPage(*f.Editor, page);
    ExpectOneWriting(*f.Editor);
  }
}

// An edit leaves what a load tidies (an empty pair, a blank at a block's
// edge): the save tidies it as it writes.
TEST(EditorSaveRoads, EditedPagesWriteTheSameBytesFromTheViewAsFromACopy) {
  EditorOnForm f(500, 300);
  f.Editor->CodeGenerator.EditingPositionComment = EditingPositionComment();
  f.Editor->LoadFromString(WithCaret("<p>a <b>b|</b></p><p>c</p>"), true, false);
  ExpectOneWriting(*f.Editor);
  f.Editor->InsertText(" ", false);
  ExpectOneWriting(*f.Editor);
  f.Editor->InsertText("x", false);
  ExpectOneWriting(*f.Editor);
  f.Editor->InsertHTML("<i>it</i> <img src=\"a.png\" width=\"4\" height=\"4\"> ", false);
  ExpectOneWriting(*f.Editor);
}

TEST(EditorSaveRoads, ManualPagesWriteTheSameBytesFromTheViewAsFromACopy) {
  ForManualPages({"sections.html", "urlmapping.html", "dso.html", "bind.html", "mod/mod_alias.html"},
                 [](EditorOnForm& f, const std::string& aBytes) {
                   f.Editor->LoadFromString(aBytes, true, false);
                   ExpectOneWriting(*f.Editor);
                 });
}

// Module tags: custom pairs the application writes back from their
// pictures.
TEST(EditorSaveRoads, ModulePagesWriteTheSameBytesFromTheViewAsFromACopy) {
  for (const auto& path : testkit::ModulePages(TOLVANE_SOURCE_DIR)) {
    SCOPED_TRACE(path.filename().string());
    ModulePageEditor m;
    m.f.Editor->LoadFromString("\xEF\xBB\xBF" + m.Ext.LoadPage(ModulePageBytes(path)), true, false);
    ASSERT_EQ(m.Error, "");
    ExpectOneWriting(*m.f.Editor);
    // With the main window's tag hook, which keeps every tag.
    m.f.Editor->OnSaveTag = [](htmldoc::TObjectPtr, htmldoc::TpsMarkupTag&, bool& aRemove) { aRemove = false; };
    ExpectOneWriting(*m.f.Editor);
    EXPECT_EQ(m.Unmatched, 0);
  }
}

// An edit's undo step promises copies of the lines it did not change,
// made only when a list or a tag changes; writing a custom pair edits a
// tag of its own, which makes them. They are the lines as they stand,
// each alone, never the joined lists a save reads: undone, the page is
// the one before the edit.
TEST(EditorSaveRoads, ASaveAfterAnEditKeepsWhatUndoGivesBack) {
  ForManualPages({"sections.html", "urlmapping.html", "mod/mod_alias.html"}, [](EditorOnForm& f,
                                                                               const std::string& aBytes) {
    KeepCustomPairs(*f.Editor);
    // Read as the program opens a page from a file: the first key's
    // undo step is promised as the page opens.
    f.Editor->LoadHTML(aBytes);
    const std::string loaded = f.Editor->SaveToString(true, true);
    const std::string elements = ViewElements(*f.Editor);
    f.Editor->InsertText("x", false);
    const std::string edited = f.Editor->SaveToString(true, true);
    EXPECT_NE(edited, loaded);
    ASSERT_TRUE(f.Editor->CanUndo());
    f.Editor->Undo();
    EXPECT_EQ(f.Editor->SaveToString(true, true), loaded);
    EXPECT_EQ(WithoutCursorLine(ViewElements(*f.Editor)), WithoutCursorLine(elements));
  });
}

// A tag hook that keeps, rewrites or drops tags: what it makes of them is
// written on either road.
TEST(EditorSaveRoads, ATagHooksAnswersAreWrittenOnEitherRoad) {
  struct Hook {
    const char* Name;
    htmledit::TSaveTagEvent Event;
  };
  const Hook hooks[] = {
      {"keeps", [](htmldoc::TObjectPtr, htmldoc::TpsMarkupTag&, bool&) {}},
      {"rewrites",
       [](htmldoc::TObjectPtr, htmldoc::TpsMarkupTag& aTag, bool&) {
         if (aTag.GetName() == "i" && aTag.GetTagType() == htmldoc::ttOpening) aTag.SetAttribute("title", "t");
       }},
      {"drops", [](htmldoc::TObjectPtr, htmldoc::TpsMarkupTag& aTag, bool& aRemove) {
         aRemove = aTag.GetName() == "span";
       }},
  };
  for (const Hook& hook : hooks) {
    SCOPED_TRACE(hook.Name);
    EditorOnForm f;
    f.Editor->LoadFromString("<p>a <span class=\"x\">b</span> <i>c</i></p><p></p>", true, false);
    f.Editor->OnSaveTag = hook.Event;
    ExpectOneWriting(*f.Editor);
  }
}

// A save asks the application about each tag once, in the page's order,
// as a writing from a copy does: the view's road hands the answers it has
// to the copy's road when one of them sends it there.
TEST(EditorSaveRoads, ATagHookIsAskedOnceATag) {
  const struct {
    const char* Name;
    const char* Changed;  // the opening tag the hook rewrites, "" for none
    const char* Dropped;  // the opening tag the hook drops, "" for none
  } kHooks[] = {
      {"keeps every tag", "", ""},
      {"rewrites an inline tag", "i", ""},
      {"rewrites a block's tag", "p", ""},
      {"drops a tag", "", "span"},
      {"drops a tag and rewrites a later one", "u", "span"},
  };
  for (const auto& hook : kHooks) {
    SCOPED_TRACE(hook.Name);
    EditorOnForm f;
    f.Editor->LoadFromString("<p>a <i>b</i> <span class=\"x\">c</span> <u>d</u></p><p>e</p>", true, false);
    std::vector<std::string> asked;
    f.Editor->OnSaveTag = [&](htmldoc::TObjectPtr, htmldoc::TpsMarkupTag& aTag, bool& aRemove) {
      asked.push_back(aTag.GetText());
      if (aTag.GetTagType() != htmldoc::ttOpening) return;
      if (aTag.GetName() == hook.Changed) aTag.SetAttribute("title", "t");
      aRemove = aTag.GetName() == hook.Dropped;
    };
    const std::string fromCopy = SavedFromCopy(*f.Editor, true);
    const std::vector<std::string> askedByCopy = asked;
    asked.clear();
    EXPECT_EQ(f.Editor->SaveToString(true, true), fromCopy);
    EXPECT_EQ(asked, askedByCopy);
  }
}

// The stretches are the copy's elements, one for one, embedded pictures'
// in their place, the cursor's left out when asked.
TEST(EditorSaveRoads, TheViewsStretchesAreTheCopysElements) {
  for (const HandPage& page : kHandPages) {
    SCOPED_TRACE(page.Name);
    EditorOnForm f(500, 300);
    LoadHandPage(*f.Editor, page);
    const std::string copy = ViewElements(*f.Editor);
    for (bool leaveOut : {false, true}) {
      htmlview::TpsListRuns runs;
      runs.LeaveOutCursor = leaveOut;
      ASSERT_TRUE(f.Editor->RootWindow()->AppendListRuns(runs));
      EXPECT_EQ(RunElements(runs), leaveOut ? WithoutCursorLine(copy) : copy) << "cursor left out: " << leaveOut;
      EXPECT_FALSE(runs.LeaveOutCursor);
    }
  }
}

}  // namespace
