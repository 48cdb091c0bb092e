// The selection commands and the clipboard end to end: text selected by a
// search, the command, the saved body; copy in one editor and paste into
// another through the in-memory clipboard; text and HTML pasted as the
// desktop's clipboard would hand them over.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CaretNotation.h"
#include "EditorFixture.h"
#include "htmledit/control/psClipboard.h"
#include "htmledit/doc/psGlobals.h"
#include "htmledit/view/psMessages.h"
#include "htmledit/view/psTextNode.h"

using namespace htmledittest;

namespace {

// An editor with its own in-memory clipboard for the test's life.
struct ClipboardScope {
  ClipboardScope() { htmledit::SetClipboardBackend(&Memory); }
  ~ClipboardScope() { htmledit::SetClipboardBackend(nullptr); }
  htmledit::TpsMemoryClipboard Memory;
};

// A page loaded with a selection: the caret put before aFind's first
// letter (found from the document start), then Shift+Right over it, so a
// selection may run across blocks ("\n" in aFind stands for a block boundary).
void LoadAndSelect(EditorOnForm& f, const std::string& aHtml, const std::string& aFind) {
  f.Editor->CodeGenerator.SaveLastEditingPosition = true;
  f.Editor->LoadFromString(aHtml, true, false);
  ASSERT_TRUE(f.Editor->FindText(aFind.substr(0, 1), false, true, true)) << aFind;
  // The caret stands after the letter found: one step back, then select.
  ViewKey(f.Editor, htmlview::psmKeyLeft);
  for (size_t i = 0; i < aFind.size(); ++i) ViewKey(f.Editor, htmlview::psmKeyRight, htmlview::ssShiftBit);
  ASSERT_TRUE(f.Editor->HasTextSelection());
}

std::string SelectedText(EditorOnForm& f) {
  AnsiString text;
  f.Editor->GetSelectedText(text);
  return text;
}

struct SelectionCase {
  const char* Name;
  const char* Page;
  const char* Find;
  std::function<void(TpsHTMLEdit&)> Run;
  const char* After;      // nullptr: unchanged, no undo step
  const char* Selected;   // the selection's text afterwards
};

TEST(EditorSelectionCommands, EachCommandOnASelectionGivesItsSavedPage) {
  const std::vector<SelectionCase> cases = {
      {"bold span", "<p>abcdef</p>", "bcd", [](TpsHTMLEdit& e) { e.AddSpanToSelection("<b>"); }, "<p>a<b>bcd|</b>ef</p>", "bcd"},
      {"span merged with one around it", "<p>a<b>bc</b>def</p>", "bcd", [](TpsHTMLEdit& e) { e.AddSpanToSelection("<b>"); }, "<p>a<b>bcd|</b>ef</p>", "bcd"},
      {"custom tag around", "<p>abcdef</p>", "cd", [](TpsHTMLEdit& e) { e.InsertTagAroundSelection("<a href=\"u\">"); }, "<p>ab<a href=\"u\">cd|</a>ef</p>", "cd"},
      {"remove bold", "<p><b>abcdef</b></p>", "cd", [](TpsHTMLEdit& e) { e.RemoveSpanFromSelection("<b>"); }, "<p><b>ab</b>cd<b>|ef</b></p>", "cd"},
      {"remove every inline tag", "<p><b>a<i>bc</i></b><u>de</u>f</p>", "bcde", [](TpsHTMLEdit& e) { e.RemoveSpanFromSelection(""); }, "<p><b>a</b>bcde<u>|</u>f</p>", "bcde"},
      {"delete", "<p>abcdef</p>", "bcd", [](TpsHTMLEdit& e) { e.DeleteSelection(); }, "<p>a|ef</p>", ""},
      {"align the selected blocks", "<p>ab</p><p>cd</p><p>ef</p>", "b\nc", [](TpsHTMLEdit& e) { e.SetAlignment(3); },
       "<p style=\"text-align:right;\">ab</p><p style=\"text-align:right;\">c|d</p><p>ef</p>", "bc"},
      {"font", "<p>abcdef</p>", "cd", [](TpsHTMLEdit& e) { e.SetSelectionFont("Arial", 12, 0x0000FF, {vcl::fsBold}, ""); },
       "<p>ab<span style=\"font-family:Arial;font-size:12pt;color:red;font-weight:bold\">cd|</span>ef</p>", "cd"},
      {"both colours", "<p>abcdef</p>", "cd", [](TpsHTMLEdit& e) { e.SetSelectionColors(0x0000FF, 0xFF0000); }, "<p>ab<span style=\"color:red;background-color:blue\">cd|</span>ef</p>", "cd"},
      {"text colour", "<p>abcdef</p>", "cd", [](TpsHTMLEdit& e) { e.SetSelectionColors(0x0000FF, htmldoc::clNone); }, "<p>ab<span style=\"color:red\">cd|</span>ef</p>", "cd"},
      {"no colour", "<p>abcdef</p>", "cd", [](TpsHTMLEdit& e) { e.SetSelectionColors(htmldoc::clNone, htmldoc::clNone); }, nullptr, "cd"},
      {"list kind of the selected items", "<ul><li>ab</li><li>cd</li></ul>", "b\nc", [](TpsHTMLEdit& e) { e.ChangeListKind(true); },
       "<ol><li>ab</li><li>c|d</li></ol>", "bc"},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EditorOnForm f;
    LoadAndSelect(f, c.Page, c.Find);
    const std::string before = f.Body();
    const Integer steps = f.Editor->UndoList().Count();
    c.Run(*f.Editor);
    EXPECT_EQ(ShowCaret(f.Body()), c.After ? c.After : ShowCaret(before));
    EXPECT_EQ(f.Editor->UndoList().Count(), steps + (c.After ? 1 : 0));
    EXPECT_EQ(SelectedText(f), c.Selected);
    if (!c.After) continue;
    f.Editor->Undo();
    EXPECT_EQ(f.Body(), before);
  }
}

// Text as another program would put it on the clipboard.
void PutText(const std::string& aUtf8) {
  htmledit::IpsClipboardBackend& clipboard = htmledit::ClipboardBackend();
  clipboard.Open();
  clipboard.SetData(htmledit::CF_TEXT, aUtf8 + std::string(1, '\0'));
  clipboard.Close();
}

TEST(EditorClipboard, ASelectionCopiedInOneEditorPastesWithItsFormattingIntoAnother) {
  ClipboardScope scope;
  EditorOnForm from;
  LoadAndSelect(from, "<p>x<b>bc</b><a href=\"u.html\">d<i>e</i></a>f</p>", "bcdef");
  from.Editor->CopyToClipboard();
  // Both texts, and "HTML Format" whose fragment is the selected content.
  EXPECT_EQ(scope.Memory.GetData(htmledit::CF_TEXT), std::string("bcdef", 6));
  EXPECT_EQ(htmledit::TpsClipboard::GetUnicodeText(), u"bcdef");
  const std::string html = htmledit::TpsClipboard::GetHtml();
  const std::string fragment = htmledit::TpsClipboard::GetFragment(html);
  EXPECT_EQ(fragment, "<b>bc</b><a href=\"u.html\">d<i>e</i></a>f");
  EXPECT_EQ(html.rfind("Version:1.0\r\nStartHTML:000000163\r\n", 0), 0u);
  EXPECT_EQ(html.substr(html.size() - 9), "</html>\r\n");
  EXPECT_NE(html.find("<body>" + fragment + "</body>"), std::string::npos);

  EditorOnForm to;
  to.Editor->CodeGenerator.SaveLastEditingPosition = true;
  to.Editor->LoadFromString(WithCaret("<p>12|34</p>"), true, false);
  ASSERT_TRUE(to.Editor->CanPasteFromClipboard());
  to.Editor->PasteFromClipboard();
  EXPECT_EQ(ShowCaret(to.Body()), "<p>12<b>bc</b><a href=\"u.html\">d<i>e</i></a>f|34</p>");
  EXPECT_EQ(to.Editor->UndoList().Count(), 1);
  to.Editor->Undo();
  EXPECT_EQ(ShowCaret(to.Body()), "<p>12|34</p>");
}

TEST(EditorClipboard, CutDeletesOnlyWhenWritableButAlwaysCopiesWithASnapshot) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly);
    ClipboardScope scope;
    EditorOnForm f;
    LoadAndSelect(f, "<p>abcdef</p>", "cd");
    f.Editor->SetReadOnly(readOnly);
    f.Editor->CutToClipboard();
    EXPECT_EQ(htmledit::TpsClipboard::GetUnicodeText(), u"cd");
    EXPECT_EQ(ShowCaret(f.Body()), readOnly ? "<p>abcd|ef</p>" : "<p>ab|ef</p>");
    // One snapshot either way: the deletion adds no second copy of the
    // page the cut saved already (an undo that would change nothing).
    EXPECT_EQ(f.Editor->UndoList().Count(), 1);
  }
}

TEST(EditorClipboard, PlainTextPastesAsParagraphsWithTabsAsNonBreakingSpaces) {
  struct TextCase {
    const char* Name;
    std::string Text;
    Integer TabStops;
    const char* After;
  };
  const std::vector<TextCase> cases = {
      {"tab", "a\tb", 3, "<p>xa&nbsp;&nbsp;&nbsp;b|y</p>"},
      {"tab without stops", "a\tb", 0, "<p>xa&nbsp;b|y</p>"},
      {"lines", "one\ntwo\n", 3, "<p>xone</p><p>two</p><p>|y</p>"},
      {"lines ended by CR LF", "one\r\ntwo", 3, "<p>xone</p><p>two|y</p>"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClipboardScope scope;
    PutText(c.Text);
    EditorOnForm f;
    f.Editor->EditingOptions.TabStops = c.TabStops;
    f.Editor->CodeGenerator.SaveLastEditingPosition = true;
    f.Editor->LoadFromString(WithCaret("<p>x|y</p>"), true, false);
    f.Editor->PasteFromClipboard();
    EXPECT_EQ(ShowCaret(f.Body()), c.After);
  }
}

TEST(EditorClipboard, NothingPastesInsideALinkOrWhileReadOnly) {
  ClipboardScope scope;
  PutText("zz");
  for (const bool readOnly : {false, true}) {
    EditorOnForm f;
    f.Editor->CodeGenerator.SaveLastEditingPosition = true;
    f.Editor->LoadFromString(WithCaret(readOnly ? "<p>a|b</p>" : "<p><a href=\"u\">a|b</a></p>"), true, false);
    f.Editor->SetReadOnly(readOnly);
    const std::string before = f.Body();
    f.Editor->PasteFromClipboard();
    EXPECT_EQ(f.Body(), before);
    EXPECT_EQ(f.Editor->UndoList().Count(), 0);
  }
}

TEST(EditorClipboard, HandlersDecideWhatPastes) {
  ClipboardScope scope;
  PutText("<#_zelbe54f7mdl type=\"pin\" />");
  EditorOnForm f;
  f.Editor->CodeGenerator.SaveLastEditingPosition = true;
  f.Editor->LoadFromString(WithCaret("<p>a|b</p>"), true, false);
  // A module tag copied as text pastes as the picture standing for it.
  f.Editor->OnPasteFromClipboard = [&](htmldoc::TObjectPtr, bool& aHandled) {
    const std::string bytes = scope.Memory.GetData(htmledit::CF_TEXT);
    if (bytes.rfind("<#_zelbe54f7mdl", 0) != 0) return;
    f.Editor->InsertHTML("<img src=\"pin.png\" alt=\"pin\">", true);
    aHandled = true;
  };
  f.Editor->PasteFromClipboard();
  EXPECT_EQ(ShowCaret(f.Body()), "<p>a<img src=\"pin.png\" alt=\"pin\" />|b</p>");
  // A refusal: nothing can be pasted.
  f.Editor->OnCanPasteFromClipboard = [](htmldoc::TObjectPtr, bool& aCan) { aCan = false; };
  EXPECT_FALSE(f.Editor->CanPasteFromClipboard());
  const std::string before = f.Body();
  f.Editor->PasteFromClipboard();
  EXPECT_EQ(f.Body(), before);
}

TEST(EditorClipboard, PastedImagesGoThroughTheImageHandler) {
  ClipboardScope scope;
  const std::string page = "<html><body><!--StartFragment--><p>a<img src=\"c:\\pic.png\">b</p><!--EndFragment--></body></html>";
  htmledit::ClipboardBackend().Open();
  htmledit::TpsClipboard::PutHtml(page, static_cast<Integer>(page.find("<p>")) + 1,
                                  static_cast<Integer>(page.find("<!--End")));
  htmledit::ClipboardBackend().Close();
  EditorOnForm f;
  f.Editor->CodeGenerator.SaveLastEditingPosition = true;
  f.Editor->LoadFromString(WithCaret("<p>x|y</p>"), true, false);
  f.Editor->OnPasteImageFromClipboard = [](htmldoc::TObjectPtr, htmldoc::TpsMarkupTag& aTag, AnsiString& aReplace) {
    if (aTag.GetAttribute("src") == "c:\\pic.png") aTag.SetAttribute("src", "pic.png");
    (void)aReplace;
  };
  f.Editor->PasteFromClipboard();
  EXPECT_EQ(ShowCaret(f.Body()), "<p>xa<img src=\"pic.png\" />b|y</p>");
}


// What the program's own copy hands over for a page holding a pre (a block
// the editor keeps as the page wrote it) or a paragraph ending in a
// picture, pasted where the caret stands: a pre stands as a block of its
// own, never inside the caret's paragraph (where a browser would end the
// paragraph before it), and the caret ends in it, at the pasted text's
// end; words and a picture join the caret's paragraph, which stays one.
TEST(EditorClipboard, APastedPreStandsAsABlockAndAPictureJoinsTheLine) {
  struct Row {
    const char* Name;
    const char* Fragment;  // the "HTML Format" fragment, as the copy writes it
    const char* Into;
    const char* Typed;     // "X" typed right after the paste
  };
  const Row rows[] = {
      {"a pre into an empty paragraph", "<pre>Flow 7</pre>", "<p>|</p>", "<pre>Flow 7X|</pre>"},
      {"a pre into a paragraph's middle", "<pre>Flow 7</pre>", "<p>12|34</p>", "<p>12</p><pre>Flow 7</pre><p>X|34</p>"},
      {"a pre and a paragraph", "<pre>Flow 7</pre>\r\n<p>\r\n  Pump here", "<p>|</p>",
       "<pre>Flow 7</pre><p>Pump hereX|</p>"},
      {"a paragraph and a pre", "Pump here\r\n</p><pre>Flow 7</pre>", "<p>|</p>", "<p>Pump here</p><pre>Flow 7X|</pre>"},
      {"a pre into a list item", "<pre>Flow 7</pre>", "<ul><li>12|34</li></ul>",
       "<ul><li>12</li><li><pre>Flow 7</pre></li><li>X|34</li></ul>"},
      {"an address into an empty paragraph", "<address>Main street 1</address>", "<p>|</p>",
       "<address>Main street 1X|</address>"},
      {"words ending in a picture", "Pump <img src=\"pump.gif\" width=\"24\" height=\"16\" />", "<p>|</p>",
       "<p>Pump <img src=\"pump.gif\" width=\"24\" height=\"16\" />X|</p>"},
      {"a picture alone", "<img src=\"pump.gif\" width=\"24\" height=\"16\" />", "<p>ab|</p>",
       "<p>ab<img src=\"pump.gif\" width=\"24\" height=\"16\" />X|</p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ClipboardScope scope;
    const std::string page = std::string("<html><body>") + row.Fragment + "</body></html>";
    htmledit::ClipboardBackend().Open();
    htmledit::TpsClipboard::PutHtml(page, 13, static_cast<Integer>(page.size() - 14));
    htmledit::ClipboardBackend().Close();
    EditorOnForm f;
    f.Editor->CodeGenerator.SaveLastEditingPosition = true;
    // As the program keeps them: every tag the editor has no code for.
    f.Editor->OnSupportedCustomTag = [](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&, bool& aKeep) {
      aKeep = true;
    };
    f.Editor->LoadFromString(WithCaret(row.Into), true, false);
    f.Editor->PasteFromClipboard();
    f.Editor->InsertText("X", false);
    EXPECT_EQ(ShowCaret(f.Body()), row.Typed);
  }
}

// A selection that cuts through a pair the editor keeps as the page wrote
// it: the copy holds both of its tags or neither, never one half (the copy
// writer asserted on an opening half alone), and pastes into another page.
// A caption or a row group comes only with its table; another pair (an
// element the editor has no code for) comes whole around its selected part.
// Pasted, a copy that begins and ends inside the table gives its blocks'
// words to the caret's blocks, the caption's among them (the importer
// dropped a caption's text as text loose in a table), and the last pasted
// block's end leaves the rest of the caret's block where it was. A copy
// that runs past the table's end holds the rest of the table: it pastes
// as a table. One across the whole table pastes it whole.
TEST(EditorClipboard, ACopyCuttingThroughAPairHoldsBothItsTagsOrNeither) {
  const std::string table =
      "<table border=\"1\"><caption>Pumps</caption><thead><tr><th>Level</th></tr></thead><tbody><tr><td>Tank</td>"
      "</tr></tbody><tfoot><tr><td>Wheel</td></tr></tfoot></table>";
  const std::string tables = "<p>Intro</p>" + table + "<p>After</p>";
  const std::string inline_ = "<p>one <blink>two three</blink> four</p>";
  struct Row {
    const char* Name;
    std::string Page;
    const char* Find;
    std::string Fragment;
    std::string Pasted;
  };
  const Row rows[] = {
      {"caption into the head row", tables, "mps\nLe", "mps<tr><th>Le", "<p>12mps</p><p>Le|34</p>"},
      {"paragraph into the caption", tables, "tro\nPu", "<p>tro</p><table border=\"1\"><caption>Pu</caption>",
       "<p>12tro</p><p>Pu|34</p>"},
      {"head row into the body row", tables, "vel\nTa", "vel</th></tr><tr><td>Ta", "<p>12vel</p><p>Ta|34</p>"},
      {"body row into the foot row", tables, "ank\nWh", "ank</td></tr><tr><td>Wh", "<p>12ank</p><p>Wh|34</p>"},
      {"foot row into the paragraph after", tables, "heel\nAf",
       "<table border=\"1\"><tfoot><tr><td>heel</td></tr></tfoot></table><p>Af",
       "<p>12</p><table border=\"1\"><tfoot><tr><td>heel</td></tr></tfoot></table><p>Af|34</p>"},
      {"across the whole table", tables, "tro\nPumps\nLevel\nTank\nWheel\nAf", "<p>tro</p>" + table + "<p>Af",
       "<p>12tro</p>" + table + "<p>Af|34</p>"},
      {"into a pair", inline_, "ne tw", "ne <blink>tw</blink>", "<p>12ne <blink>tw</blink>|34</p>"},
      {"out of a pair", inline_, "ree fo", "<blink>ree</blink> fo", "<p>12<blink>ree</blink> fo|34</p>"},
      {"inside a pair", inline_, "wo th", "<blink>wo th</blink>", "<p>12<blink>wo th</blink>|34</p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ClipboardScope scope;
    const auto keep = [](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&, bool& aKeep) { aKeep = true; };
    EditorOnForm from;
    from.Editor->CodeGenerator.BeautifyCode = false;
    from.Editor->OnSupportedCustomTag = keep;
    LoadAndSelect(from, row.Page, row.Find);
    const std::string before = from.Body();
    from.Editor->CopyToClipboard();
    EXPECT_EQ(htmledit::TpsClipboard::GetFragment(htmledit::TpsClipboard::GetHtml()), row.Fragment);
    EXPECT_EQ(from.Body(), before);
    EditorOnForm to;
    to.Editor->CodeGenerator.SaveLastEditingPosition = true;
    to.Editor->OnSupportedCustomTag = keep;
    to.Editor->LoadFromString(WithCaret("<p>12|34</p>"), true, false);
    to.Editor->PasteFromClipboard();
    EXPECT_EQ(ShowCaret(to.Body()), row.Pasted);
  }
}


// Select All, Cut keeps the tags of the first and the last block, whose
// partners were not selected: the page is left with those two blocks,
// emptied (a list or table around an end with its one item or cell).
// Paste into the first gives the page back as it was, that block's and
// the blocks around it taking their tags (a class, a table's border)
// back; the last block stays empty after it, as the cut left it.
TEST(EditorClipboard, SelectAllCutPasteGivesThePageBack) {
  struct Row {
    const char* Name;
    const char* Page;
    const char* AfterCut;
    const char* Back;
  };
  const Row rows[] = {
      {"paragraphs", "<p>one</p><p>two</p><p>three</p>", "<p>|&nbsp;</p><p>&nbsp;</p>",
       "<p>one</p><p>two</p><p>three|</p><p>&nbsp;</p>"},
      {"a list last", "<p>one</p><ul><li>a</li><li>b</li></ul>", "<p>|&nbsp;</p><ul><li>&nbsp;</li></ul>",
       "<p>one</p><ul><li>a</li><li>b|</li></ul><ul><li>&nbsp;</li></ul>"},
      {"an ordered list first", "<ol class=\"k\"><li>a</li><li>b</li></ol><p>one</p>",
       "<ol class=\"k\"><li>|&nbsp;</li></ol><p>&nbsp;</p>", "<ol class=\"k\"><li>a</li><li>b</li></ol><p>one|</p><p>&nbsp;</p>"},
      {"a table first", "<table border=\"1\"><tr><td width=\"40\">a</td><td>b</td></tr></table><p>one</p>",
       "<table border=\"1\"><tr><td width=\"40\">|&nbsp;</td></tr></table><p>&nbsp;</p>",
       "<table border=\"1\"><tr><td width=\"40\">a</td><td>b</td></tr></table><p>one|</p><p>&nbsp;</p>"},
      {"a table last", "<p>one</p><table border=\"1\"><tr><td>a</td><td>b</td></tr></table>",
       "<p>|&nbsp;</p><table border=\"1\"><tr><td>&nbsp;</td></tr></table>",
       "<p>one</p><table border=\"1\"><tr><td>a</td><td>b|</td></tr></table><table border=\"1\"><tr><td>&nbsp;</td></tr></table>"},
      {"a heading first", "<h1 class=\"t\">Head</h1><p>one</p><p>two</p>", "<h1 class=\"t\">|&nbsp;</h1><p>&nbsp;</p>",
       "<h1 class=\"t\">Head</h1><p>one</p><p>two|</p><p>&nbsp;</p>"},
      {"a div wrapper", "<div><p>one</p><p>two</p></div>", "<div><p>|&nbsp;</p><p>&nbsp;</p></div>",
       "<div><p>one</p><p>two|</p><p>&nbsp;</p></div>"},
      {"formatting at both ends", "<p><b>one</b> x</p><p>two <i>end</i></p>", "<p>|&nbsp;</p><p>&nbsp;</p>",
       "<p><b>one</b> x</p><p>two <i>end</i>|</p><p>&nbsp;</p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ClipboardScope scope;
    EditorOnForm f;
    f.Editor->CodeGenerator.SaveLastEditingPosition = true;
    f.Editor->LoadFromString(row.Page, true, false);
    f.Editor->SelectAll();
    f.Editor->CutToClipboard();
    EXPECT_EQ(ShowCaret(f.Body()), row.AfterCut);
    f.Editor->PasteFromClipboard();
    EXPECT_EQ(ShowCaret(f.Body()), row.Back) << htmledit::TpsClipboard::GetFragment(htmledit::TpsClipboard::GetHtml());
    // One undo step each: the paste's takes the page back to the cut's.
    f.Editor->Undo();
    EXPECT_EQ(ShowCaret(f.Body()), row.AfterCut);
  }
}

// Pasted blocks keep their kind wherever they go: into a paragraph with
// text on both sides the first pasted paragraph's text joins the text
// before the caret and the text after it joins the last; a pasted list or
// table stands between them.
TEST(EditorClipboard, PastedBlocksKeepTheirKind) {
  struct Row {
    const char* Name;
    const char* From;
    const char* Find;
    const char* Into;
    const char* Pasted;
  };
  const Row rows[] = {
      {"a heading and a paragraph", "<h2>Head</h2><p>one</p><p>z</p>", "Head\none", "<p>12|34</p>",
       "<p>12Head</p><p>one|34</p>"},
      {"a heading into an empty paragraph", "<p>x</p><h2>Head</h2><p>one</p><p>z</p>", "x\nHead\none", "<p>|</p>",
       "<p>x</p><h2>Head</h2><p>one|</p>"},
      {"a whole list", "<p>x</p><ul><li>a</li><li>b</li></ul><p>z</p>", "x\na\nb\nz", "<p>12|34</p>",
       "<p>12x</p><ul><li>a</li><li>b</li></ul><p>z|34</p>"},
      {"a list at the end", "<p>x</p><ul><li>a</li><li>b</li></ul>", "x\na\nb", "<p>12|34</p>",
       "<p>12x</p><ul><li>a</li><li>b</li></ul><p>|34</p>"},
      {"a whole table", "<p>x</p><table border=\"1\"><tr><td>a</td></tr></table><p>z</p>", "x\na\nz",
       "<p>12|34</p>", "<p>12x</p><table border=\"1\"><tr><td>a</td></tr></table><p>z|34</p>"},
      {"into a list item the blocks come as items", "<p>x</p><h2>Head</h2><p>z</p>", "x\nHead\nz",
       "<ul><li>12|34</li></ul>", "<ul><li>12x</li><li><h2>Head</h2></li><li>z|34</li></ul>"},
      {"a list into a list item gives its items", "<ul><li>a</li><li>b</li></ul><p>z</p>", "a\nb\nz",
       "<ol><li>12|34</li></ol>", "<ol><li>12a</li><li>b</li><li>z|34</li></ol>"},
      {"a heading last into an empty item", "<p>x</p><h2>Head</h2><p>z</p>", "x\nHead", "<ul><li>|</li></ul>",
       "<ul><li>x</li><li><h2>Head|</h2></li></ul>"},
      {"into a pre, split around them, the text after joining the last", "<p>x</p><h2>Head</h2><p>z</p>", "x\nHead\nz", "<pre>12|34</pre>",
       "<pre>12x</pre><h2>Head</h2><p>z|34</p>"},
      {"into a caption, their words", "<p>x</p><h2>Head</h2><p>z</p>", "x\nHead\nz",
       "<table><caption>12|34</caption><tr><td>a</td></tr></table>",
       "<table><caption>12x Head z|34</caption><tr><td>a</td></tr></table>"},
      {"from a cell past the table's end", "<table border=\"1\"><tr><td>ab</td><td>cd</td></tr></table><p>x</p>",
       "b\ncd\nx", "<p>12|34</p>", "<p>12</p><table border=\"1\"><tr><td>b</td><td>cd</td></tr></table><p>x|34</p>"},
      {"from a list in a cell past the table's end", "<table><tr><td><ul><li>ab</li></ul></td></tr></table><p>x</p>",
       "b\nx", "<p>12|34</p>", "<p>12</p><table><tr><td><ul><li>b</li></ul></td></tr></table><p>x|34</p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ClipboardScope scope;
    EditorOnForm from;
    LoadAndSelect(from, row.From, row.Find);
    from.Editor->CopyToClipboard();
    EditorOnForm to;
    to.Editor->CodeGenerator.SaveLastEditingPosition = true;
    to.Editor->LoadFromString(WithCaret(row.Into), true, false);
    to.Editor->PasteFromClipboard();
    EXPECT_EQ(ShowCaret(to.Body()), row.Pasted)
        << htmledit::TpsClipboard::GetFragment(htmledit::TpsClipboard::GetHtml());
  }
}

// A block whose content the selection holds from its first letter to its
// last is copied with its own tags and their attributes, though the
// selection's marks lie on its letters only: Select All on a page that is
// one list, heading or table copies that list, heading or table. A
// selection that begins inside a table and runs past its end copies the
// table's tags and those of the row and cell it begins in; one that begins
// inside a heading or a list and runs past its end, the heading's or the
// list's and item's. A list item or a cell alone, a block the selection
// ends inside, or the tail of a paragraph up to its end, comes as before:
// its letters.
TEST(EditorClipboard, ABlockSelectedFromItsFirstLetterToItsLastIsCopiedWithItsTags) {
  const std::string table =
      "<table border=\"1\" cellpadding=\"4\" width=\"90\" style=\"color:red;\" class=\"g\" id=\"t\"><tr><td class=\"c\">ab</td>"
      "<td>cd</td></tr></table>";
  struct Row {
    const char* Name;
    std::string Page;
    const char* Find;  // nullptr: Select All
    std::string Fragment;
    const char* Into;
    std::string Pasted;
  };
  const Row rows[] = {
      {"a list, all of it", "<ul class=\"k\"><li>a</li><li>b</li></ul>", nullptr,
       "<ul class=\"k\"><li>a</li><li>b</li></ul>", "<p>|</p>", "<ul class=\"k\"><li>a</li><li>b|</li></ul>"},
      {"a list into a paragraph's words", "<ol start=\"3\"><li>a</li><li>b</li></ol>", nullptr,
       "<ol start=\"3\"><li>a</li><li>b</li></ol>", "<p>12|34</p>",
       "<p>12</p><ol start=\"3\"><li>a</li><li>b</li></ol><p>|34</p>"},
      {"a heading, all of it", "<h2 class=\"t\">Head</h2>", nullptr, "<h2 class=\"t\">Head</h2>", "<p>|</p>",
       "<h2 class=\"t\">Head|</h2>"},
      {"a heading's words into a paragraph's join them", "<h2>Head</h2><p>z</p>", "Head", "<h2>Head</h2>",
       "<p>12|34</p>", "<p>12Head|34</p>"},
      {"a table, all of it: the caret after it, on no text of the page's", table, nullptr, table, "<p>|</p>",
       "<table border=\"1\" cellpadding=\"4\" width=\"90\" style=\"color:red;\" class=\"g\" id=\"t\"><tr><td class=\"c\">ab</td>"
       "<td>cd</td></tr></table>|"},
      {"a table with row groups, all of it",
       "<table border=\"1\"><thead><tr><th>h</th></tr></thead><tbody><tr><td>a</td></tr></tbody></table>", nullptr,
       "<table border=\"1\"><thead><tr><th>h</th></tr></thead><tbody><tr><td>a</td></tr></tbody></table>", "<p>12|34</p>",
       "<p>12</p><table border=\"1\"><thead><tr><th>h</th></tr></thead><tbody><tr><td>a</td></tr></tbody></table><p>|34</p>"},
      {"from the middle of a cell past the table's end", table + "<p>x</p>", "b\ncd\nx",
       "<table border=\"1\" cellpadding=\"4\" width=\"90\" style=\"color:red;\" class=\"g\" id=\"t\"><tr><td class=\"c\">b</td>"
       "<td>cd</td></tr></table><p>x</p>",
       "<p>|</p>",
       "<table border=\"1\" cellpadding=\"4\" width=\"90\" style=\"color:red;\" class=\"g\" id=\"t\"><tr><td class=\"c\">b</td>"
       "<td>cd</td></tr></table><p>x|</p>"},
      {"a div's frame stays out, its blocks come whole", "<div class=\"w\"><ul><li>a</li></ul><p>two</p></div>", nullptr,
       "<ul><li>a</li></ul><p>two</p>", "<p>|</p>", "<ul><li>a</li></ul><p>two|</p>"},
      {"a list item alone: its letters", "<ul><li>a</li><li>bc</li></ul>", "bc", "bc", "<p>|</p>", "<p>bc|</p>"},
      {"the cells of a row: their letters", "<table border=\"1\"><tr><td>ab</td><td>cd</td></tr><tr><td>ef</td></tr></table>",
       "ab\ncd", "ab</td><td>cd</td>", "<p>|</p>", "<p>ab</p><p>cd|</p>"},
      {"a heading the selection ends inside", "<h2>Head</h2>", "Hea", "Hea", "<p>|</p>", "<p>Hea|</p>"},
      {"from the second item on", "<ul class=\"k\"><li>a</li><li class=\"i\">b</li></ul><p>z</p>", "b\nz",
       "<ul class=\"k\"><li class=\"i\">b</li></ul><p>z</p>", "<p>12|34</p>",
       "<p>12</p><ul class=\"k\"><li class=\"i\">b</li></ul><p>z|34</p>"},
      {"from inside a heading past its end", "<h2 class=\"t\" id=\"h\" align=\"center\">Head</h2><p>z</p>", "ad\nz",
       "<h2 class=\"t\" id=\"h\" align=\"center\">ad</h2><p>z</p>", "<p>|</p>",
       "<h2 class=\"t\" id=\"h\" align=\"center\">ad</h2><p>z|</p>"},
      {"from inside a paragraph to its end: its letters", "<p class=\"n\">one two</p><p>z</p>", "two", "two",
       "<p>|</p>", "<p>two|</p>"},
  };
  const auto keep = [](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&, bool& aKeep) { aKeep = true; };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ClipboardScope scope;
    EditorOnForm from;
    from.Editor->CodeGenerator.BeautifyCode = false;
    from.Editor->OnSupportedCustomTag = keep;
    if (row.Find) {
      LoadAndSelect(from, row.Page, row.Find);
    } else {
      from.Editor->LoadFromString(row.Page, true, false);
      from.Editor->SelectAll();
    }
    const std::string before = from.Body();
    from.Editor->CopyToClipboard();
    EXPECT_EQ(htmledit::TpsClipboard::GetFragment(htmledit::TpsClipboard::GetHtml()), row.Fragment);
    EXPECT_EQ(from.Body(), before);
    EditorOnForm to;
    to.Editor->CodeGenerator.SaveLastEditingPosition = true;
    to.Editor->OnSupportedCustomTag = keep;
    to.Editor->LoadFromString(WithCaret(row.Into), true, false);
    to.Editor->PasteFromClipboard();
    EXPECT_EQ(ShowCaret(to.Body()), row.Pasted);
  }
}

}  // namespace
