// Seeded random sequences of what the main window asks of the editor on
// real pages: caret and selection keys as the key table sends them, typing,
// the text lines' Enter, Backspace and Delete, the caret and selection
// commands, formatting, lists, tables and the clipboard. After every step
// the whole page as saved loads again as the source views load it (no
// importer, the syntax check on) without a loading error and saves to the
// same bytes; nothing is raised but the editor's own exception (an edit the
// page does not allow); and at the end every undo step lands on a page one
// of the snapshots stands for, undo all gives the page as loaded and redo
// all the page after the last step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "EditorFixture.h"
#include "htmledit/control/psClipboard.h"
#include "htmledit/control/psUndo.h"
#include "htmledit/doc/psGlobals.h"
#include "htmledit/view/psMessages.h"
#include "htmledit/view/psWindows.h"

using namespace htmledittest;

namespace {

// Steps stop at this many undo steps, below the list's 50, so that undo
// all reaches the loaded page.
constexpr Integer kCommandSoakUndoLimit = 45;

using CommandSoakStep = std::function<void(TpsHTMLEdit&, std::mt19937&)>;

struct CommandSoakOp {
  const char* Name;
  CommandSoakStep Run;
};

const Integer kCommandSoakMoves[] = {
    htmlview::psmKeyLeft,     htmlview::psmKeyRight,         htmlview::psmKeyUp,
    htmlview::psmKeyDown,     htmlview::psmKeyHome,          htmlview::psmKeyEnd,
    htmlview::psmKeyWordLeft, htmlview::psmKeyWordRight,     htmlview::psmKeyDocumentStart,
    htmlview::psmKeyDocumentEnd, htmlview::psmKeyPageDown,   htmlview::psmKeyPageUp,
};

std::vector<CommandSoakOp> CommandSoakOps() {
  return {
      {"move", [](TpsHTMLEdit& e, std::mt19937& r) {
         ViewKey(&e, kCommandSoakMoves[r() % std::size(kCommandSoakMoves)]);
       }},
      {"move twice", [](TpsHTMLEdit& e, std::mt19937& r) {
         ViewKey(&e, kCommandSoakMoves[r() % std::size(kCommandSoakMoves)]);
         ViewKey(&e, kCommandSoakMoves[r() % 8]);
       }},
      {"select", [](TpsHTMLEdit& e, std::mt19937& r) {
         const Integer id = r() % 2 ? htmlview::psmKeyRight : htmlview::psmKeyLeft;
         const int count = 1 + static_cast<int>(r() % 12);
         for (int i = 0; i < count; ++i) ViewKey(&e, id, htmlview::ssShiftBit);
       }},
      {"select lines", [](TpsHTMLEdit& e, std::mt19937& r) {
         ViewKey(&e, r() % 2 ? htmlview::psmKeyDown : htmlview::psmKeyEnd, htmlview::ssShiftBit);
       }},
      {"type", [](TpsHTMLEdit& e, std::mt19937& r) { e.InsertText(r() % 2 ? "word" : " x\xC3\xA9", false); }},
      {"insert html", [](TpsHTMLEdit& e, std::mt19937& r) {
         static const char* const pieces[] = {"<b>bold</b>", "<i>it</i> and <u>under</u>", "<p>p1</p><p>p2</p>",
                                              "<a href=\"l.html\">link</a>", "<img src=\"i.png\" width=\"20\" height=\"10\" />"};
         e.InsertHTML(pieces[r() % std::size(pieces)], false);
       }},
      {"enter", [](TpsHTMLEdit& e, std::mt19937&) { ViewKey(&e, htmlview::psmKeyEnter); }},
      {"line break", [](TpsHTMLEdit& e, std::mt19937&) { ViewKey(&e, htmlview::psmShiftEnter); }},
      {"backspace", [](TpsHTMLEdit& e, std::mt19937&) { ViewKey(&e, htmlview::psmKeyBackspace); }},
      {"delete", [](TpsHTMLEdit& e, std::mt19937&) { ViewKey(&e, htmlview::psmKeyDelete); }},
      {"span at the caret", [](TpsHTMLEdit& e, std::mt19937& r) { e.InsertSpanAtCursor(r() % 2 ? "<b>" : "<i>"); }},
      {"remove span at the caret", [](TpsHTMLEdit& e, std::mt19937& r) { e.RemoveSpanAtCursor(0, r() % 2, false); }},
      {"remove inline tags", [](TpsHTMLEdit& e, std::mt19937&) { e.RemoveInlineTags(); }},
      {"span over the selection", [](TpsHTMLEdit& e, std::mt19937& r) { e.AddSpanToSelection(r() % 2 ? "<b>" : "<u>"); }},
      {"span off the selection", [](TpsHTMLEdit& e, std::mt19937& r) { e.RemoveSpanFromSelection(r() % 2 ? "<b>" : ""); }},
      {"link around the selection", [](TpsHTMLEdit& e, std::mt19937&) { e.InsertTagAroundSelection("<a href=\"s.html\">"); }},
      {"delete the selection", [](TpsHTMLEdit& e, std::mt19937&) { e.DeleteSelection(); }},
      {"selection font", [](TpsHTMLEdit& e, std::mt19937&) {
         e.SetSelectionFont("Arial", 12, 0x0000FF, {vcl::fsBold}, "");
       }},
      {"selection colours", [](TpsHTMLEdit& e, std::mt19937& r) {
         e.SetSelectionColors(r() % 2 ? 0x0000FF : htmldoc::clNone, 0x00FF00);
       }},
      {"caret font", [](TpsHTMLEdit& e, std::mt19937&) { e.SetCursorFont("Courier New", 10, htmldoc::clNone, {vcl::fsItalic}, ""); }},
      {"caret colours", [](TpsHTMLEdit& e, std::mt19937&) { e.SetCursorColors(0x123456, htmldoc::clNone); }},
      {"list", [](TpsHTMLEdit& e, std::mt19937& r) { e.CreateList(r() % 2); }},
      {"list kind", [](TpsHTMLEdit& e, std::mt19937& r) { e.ChangeListKind(r() % 2); }},
      {"remove list", [](TpsHTMLEdit& e, std::mt19937&) { e.RemoveList(); }},
      {"indent", [](TpsHTMLEdit& e, std::mt19937& r) { e.IncreaseListIndent(static_cast<Integer>(r() % 3)); }},
      {"outdent", [](TpsHTMLEdit& e, std::mt19937&) { e.DecreaseListIndent(); }},
      {"align", [](TpsHTMLEdit& e, std::mt19937& r) { e.SetAlignment(static_cast<rtl::Byte>(1 + r() % 4)); }},
      {"table", [](TpsHTMLEdit& e, std::mt19937& r) {
         e.InsertTable(1 + static_cast<Integer>(r() % 3), 1 + static_cast<Integer>(r() % 2), -100, 0, 1, "", "", "", "");
       }},
      {"table rows and columns", [](TpsHTMLEdit& e, std::mt19937& r) {
         switch (r() % 4) {
           case 0: e.InsertRowBelow(); break;
           case 1: e.InsertRowAbove(); break;
           case 2: e.InsertColumnToTheRight(); break;
           default: e.InsertColumnToTheLeft(); break;
         }
       }},
      {"table deletions", [](TpsHTMLEdit& e, std::mt19937& r) {
         switch (r() % 3) {
           case 0: e.DeleteCurrentRow(); break;
           case 1: e.DeleteCurrentColumn(); break;
           default: e.DeleteTable(); break;
         }
       }},
      {"copy", [](TpsHTMLEdit& e, std::mt19937&) { e.CopyToClipboard(); }},
      {"cut", [](TpsHTMLEdit& e, std::mt19937&) { e.CutToClipboard(); }},
      {"paste", [](TpsHTMLEdit& e, std::mt19937&) { e.PasteFromClipboard(); }},
  };
}

// The page as the source views load it back, then saved again.
struct CommandSoakReloader {
  CommandSoakReloader() : Other(400, 300) {
    Other.Editor->CodeGenerator.BeautifyCode = false;
    Other.Editor->OnSupportedCustomTag = [](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&, bool& aKeep) {
      aKeep = true;
    };
    Other.Editor->OnDocumentLoadingError = [this](htmldoc::TObjectPtr, const AnsiString& aClass,
                                                  const AnsiString& aText) { Error = aClass + ": " + aText; };
  }
  // An empty text when the page loads back to the same bytes, else what
  // went wrong.
  std::string Check(const std::string& aSaved) {
    Error.clear();
    Other.Editor->LoadFromString("\xEF\xBB\xBF" + aSaved, true, false);
    if (!Error.empty()) return "loading error " + Error;
    const std::string again = Other.Editor->SaveToString(true, true);
    if (again == aSaved) return {};
    size_t at = 0;
    while (at < again.size() && at < aSaved.size() && again[at] == aSaved[at]) ++at;
    return "saved again differs at byte " + std::to_string(at) + ": " + aSaved.substr(at > 40 ? at - 40 : 0, 90) +
           "\n---\n" + again.substr(at > 40 ? at - 40 : 0, 90);
  }
  EditorOnForm Other;
  std::string Error;
};

std::set<std::string> CommandSoakSnapshots(EditorOnForm& f) {
  std::set<std::string> pages;
  htmledit::TpsUndoList& list = f.Editor->UndoList();
  for (Integer i = 0; i < list.Count(); ++i) {
    auto copy = list.Item(i)->Clone(false);
    Integer start = -1, end = -1;
    pages.insert(f.Editor->GenerateCodeToString(*copy, "", false, start, end, false, true));
  }
  return pages;
}

void CommandSoakPage(const std::string& aName, const std::string& aHtml, unsigned aSeed, int aSteps) {
  SCOPED_TRACE(aName + " seed " + std::to_string(aSeed));
  htmledit::TpsMemoryClipboard memory;
  htmledit::SetClipboardBackend(&memory);
  struct Restore {
    ~Restore() { htmledit::SetClipboardBackend(nullptr); }
  } restore;
  EditorOnForm f(500, 400);
  f.Editor->CodeGenerator.BeautifyCode = false;
  f.Editor->OnSupportedCustomTag = [](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&, bool& aKeep) {
    aKeep = true;
  };
  f.Editor->LoadHTML(aHtml);
  CommandSoakReloader reloader;
  const std::string loaded = f.Body();
  const std::vector<CommandSoakOp> ops = CommandSoakOps();
  std::mt19937 random(aSeed);
  std::string trace, last = loaded;
  for (int i = 0; i < aSteps && f.Editor->UndoList().Count() < kCommandSoakUndoLimit; ++i) {
    const CommandSoakOp& op = ops[random() % ops.size()];
    trace += std::string(op.Name) + "; ";
    try {
      op.Run(*f.Editor, random);
    } catch (const htmldoc::EpsHtmlEditException&) {
      // An edit the page does not allow here: refused, the page stands.
    } catch (const std::exception& x) {
      FAIL() << "raised " << x.what() << "\n" << trace;
    }
    ASSERT_LT(f.Editor->UndoList().Count(), f.Editor->UndoList().Capacity()) << trace;
    const std::string problem = reloader.Check(f.Editor->SaveToString(true, true));
    ASSERT_EQ(problem, "") << trace << "\nbefore: " << last << "\nbody: " << f.Body();
    last = f.Body();
  }
  const std::set<std::string> snapshots = CommandSoakSnapshots(f);
  int undone = 0;
  while (f.Editor->CanUndo() && undone <= kCommandSoakUndoLimit) {
    f.Editor->Undo();
    ++undone;
    const std::string now = f.Body();
    EXPECT_TRUE(snapshots.count(now) || now == last) << "undo " << undone << ": " << now << "\n" << trace;
  }
  EXPECT_EQ(f.Body(), loaded) << trace;
  while (f.Editor->CanRedo()) f.Editor->Redo();
  EXPECT_EQ(f.Body(), last) << trace;
}

std::string CommandSoakRead(const std::filesystem::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The built-in page has no pre element: the editor keeps one as an element
// without a tag code, and the line it makes takes in the paragraph after
// it as well, so that the caret can end up outside every block.
TEST(EditorCommandSoakCorpus, RandomCommandsOnThePagesSaveAndLoadBackAndUndoAsAWhole) {
  std::vector<std::pair<std::string, std::string>> pages = {
      {"lists and a table",
       "<h1>Title</h1><p>First paragraph with <b>bold</b>, <i>italic</i> and <a href=\"u.html\">a link</a>."
       "<!-- EDITING POSITION --></p><ul><li>one</li><li>two <u>under</u><ol><li>inner</li></ol></li></ul>"
       "<table border=\"1\"><tr><td>a1</td><td>b1</td></tr><tr><td>a2</td><td><p>b2</p></td></tr></table>"
       "<p>Last one.</p>"},
      {"row groups and a caption",
       "<html><body><table><caption>Cap</caption><thead><tr><th>h</th></tr></thead><tbody><tr><td>a</td></tr>"
       "</tbody></table></body></html>"}};
  const std::filesystem::path root(TOLVANE_SOURCE_DIR);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(root / "tests/data/htmlview/layout"))
    if (entry.path().extension() == ".html") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  const std::filesystem::path sample = root / "resources/sample/index.htm";
  if (std::filesystem::exists(sample)) files.push_back(sample);
  for (const auto& file : files) pages.emplace_back(file.filename().string(), CommandSoakRead(file));
  ASSERT_GT(pages.size(), 10u);
  for (const auto& [name, html] : pages)
    for (unsigned seed = 1; seed <= 3; ++seed) CommandSoakPage(name, html, seed, 40);
}

}  // namespace
