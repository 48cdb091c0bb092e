// Pages with "pre" elements in the real editor: a pre is a block of lines
// of its own, so the paragraph after it is never drawn on its last line;
// the caret reaches it by keys and clicks and stays inside it, what is
// typed lands in it, and a saved page holds one editing position only.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CaretNotation.h"
#include "EditorFixture.h"
#include "QtInput.h"
#include "htmledit/view/psCaret.h"
#include "htmledit/view/psTextNode.h"

using namespace htmledittest;

namespace {

using KeyList = std::vector<std::pair<int, Qt::KeyboardModifiers>>;

void LoadPrePage(EditorOnForm& f, const std::string& aPage) {
  f.Editor->CodeGenerator.SaveLastEditingPosition = true;
  f.Editor->LoadFromString(WithCaret(aPage), true, false);
  FocusEditor(f);
}

size_t Count(const std::string& aText, const std::string& aWhat) {
  size_t n = 0;
  for (size_t at = aText.find(aWhat); at != std::string::npos; at = aText.find(aWhat, at + 1)) ++n;
  return n;
}

// The page loaded with its caret where "|" stands, the keys pressed and an
// X typed: the X stands where the keys left the caret, and the page keeps
// one editing position.
void ExpectKeysThenX(const std::string& aBefore, const KeyList& aKeys, const std::string& aAfter) {
  EditorOnForm f;
  LoadPrePage(f, aBefore);
  for (const auto& [key, mods] : aKeys) QtKey(f, key, mods);
  QtTyped(f, "X");
  const std::string body = f.Body();
  EXPECT_EQ(ShowCaret(body), aAfter);
  EXPECT_EQ(Count(body, EditingPositionComment()), 1u);
}

std::string LineTextOf(htmlview::TpsTextNode* aLine) {
  std::string s;
  for (const htmldoc::TpsChunkElement* e = aLine->GetLineChunk()->First(); e; e = e->Next)
    if (e->Kind == htmldoc::ceChar) s += static_cast<char>(e->Char);
  return s;
}

TEST(EditorPre, KeysAndTypingInPrePages) {
  const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
  struct Case {
    const char* Name;
    const char* Before;
    KeyList Keys;
    const char* After;  // "X" typed after the keys
  };
  const Case cases[] = {
      {"typing", "<pre>co|de</pre><p>para</p>", {}, "<pre>coX|de</pre><p>para</p>"},
      // A break typed in a pre is written as the line feed a pre's text holds.
      {"shift+enter breaks the line inside", "<pre>co|de</pre><p>para</p>", {{Qt::Key_Return, shift}},
       "<pre>co\nX|de</pre><p>para</p>"},
      {"enter splits nothing inside it", "<pre>co|de</pre><p>para</p>", {{Qt::Key_Return, none}},
       "<pre>coX|de</pre><p>para</p>"},
      // Two letters of the pre's fixed-pitch font reach past "pa".
      {"down to the paragraph after it", "<pre>co|de</pre><p>para</p>", {{Qt::Key_Down, none}},
       "<pre>code</pre><p>parX|a</p>"},
      {"up from the paragraph into it", "<pre>code</pre><p>|para</p>", {{Qt::Key_Up, none}},
       "<pre>X|code</pre><p>para</p>"},
      {"left from the paragraph to its end", "<pre>code</pre><p>|para</p>", {{Qt::Key_Left, none}},
       "<pre>codeX|</pre><p>para</p>"},
      {"right from a paragraph to its start", "<p>te|xt</p><pre>code</pre><p>tail</p>",
       {{Qt::Key_End, none}, {Qt::Key_Right, none}}, "<p>text</p><pre>X|code</pre><p>tail</p>"},
      {"down into it at the end of the page", "<p>pa|ra</p><pre>code</pre>", {{Qt::Key_Down, none}},
       "<p>para</p><pre>coX|de</pre>"},
      {"home and end stay inside", "<pre>co|de</pre>", {{Qt::Key_End, none}}, "<pre>codeX|</pre>"},
      {"home", "<pre>co|de</pre>", {{Qt::Key_Home, none}}, "<pre>X|code</pre>"},
      {"inside a div", "<div><pre>a|b</pre></div><p>c</p>", {}, "<div><pre>aX|b</pre></div><p>c</p>"},
      {"delete at its end joins the next paragraph into it", "<pre>code|</pre><p>para</p>",
       {{Qt::Key_Delete, none}}, "<pre>codeX|para</pre>"},
      // Backspace at the start of the paragraph after it joins them as it
      // joins two paragraphs: the paragraph's text goes to the pre's end.
      {"backspace after it joins the paragraph into it", "<pre>code</pre><p>|para</p>",
       {{Qt::Key_Backspace, none}}, "<pre>codeX|para</pre>"},
      {"backspace after its last line joins that line", "<p>top</p><pre>one\ncode</pre><p>|para</p>",
       {{Qt::Key_Backspace, none}}, "<p>top</p><pre>one\ncodeX|para</pre>"},
      {"backspace after it inside a div", "<div><pre>code</pre><p>|para</p></div>",
       {{Qt::Key_Backspace, none}}, "<div><pre>codeX|para</pre></div>"},
      // Delete at the end of the paragraph before it joins the pre's first
      // line; the lines after it stay in the pre.
      {"delete before it joins its first line", "<p>para|</p><pre>code</pre>", {{Qt::Key_Delete, none}},
       "<p>paraX|code</p>"},
      {"delete before it joins only its first line", "<p>para|</p><pre>code\nmore</pre><p>tail</p>",
       {{Qt::Key_Delete, none}}, "<p>paraX|code</p><pre>more</pre><p>tail</p>"},
      {"backspace at its start joins its first line", "<p>para</p><pre>|code\nmore</pre>",
       {{Qt::Key_Backspace, none}}, "<p>paraX|code</p><pre>more</pre>"},
      // Its line feeds are breaks the keys take as any other.
      {"backspace at a line's start takes the break", "<pre>co\n|de</pre><p>para</p>",
       {{Qt::Key_Backspace, none}}, "<pre>coX|de</pre><p>para</p>"},
      {"delete at a line's end takes the break", "<pre>co|\nde</pre><p>para</p>", {{Qt::Key_Delete, none}},
       "<pre>coX|de</pre><p>para</p>"},
      {"a line feed after a break stays", "<pre>a\n|\nb</pre>", {{Qt::Key_Delete, none}}, "<pre>a\nX|b</pre>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectKeysThenX(c.Before, c.Keys, c.After);
  }
}

// An address and a rule stand as blocks of their own too: Backspace and
// Delete beside them join lines as beside a paragraph, or take the rule,
// and move nothing past them.
TEST(EditorPre, KeysAtTheEdgeOfAKeptBlock) {
  struct Case {
    const char* Name;
    const char* Before;
    int Key;
    const char* After;  // "X" typed after the key
  };
  const Case cases[] = {
      {"backspace after an address", "<address>addr</address><p>|para</p>", Qt::Key_Backspace,
       "<address>addrX|para</address>"},
      {"delete before an address", "<p>para|</p><address>addr</address>", Qt::Key_Delete, "<p>paraX|addr</p>"},
      {"backspace after an address between paragraphs", "<p>top</p><address>addr</address><p>|para</p>",
       Qt::Key_Backspace, "<p>top</p><address>addrX|para</address>"},
      {"backspace after a rule takes it", "<p>top</p><hr><p>|para</p>", Qt::Key_Backspace, "<p>top</p><p>X|para</p>"},
      {"delete before a rule takes it", "<p>para|</p><hr><p>tail</p>", Qt::Key_Delete, "<p>paraX|</p><p>tail</p>"},
      {"delete before a table", "<p>para|</p><table><tr><td>cell</td></tr></table>", Qt::Key_Delete,
       "<p>paraX|</p><table><tr><td>cell</td></tr></table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectKeysThenX(c.Before, {{c.Key, Qt::NoModifier}}, c.After);
  }
}

TEST(EditorPre, APageStartingWithAPreShowsItsLinesAndOneCaretInsideIt) {
  EditorOnForm f(400, 200);
  f.Editor->LoadFromString("<pre>code line</pre><p>para</p>", true, false);
  FocusEditor(f);
  const std::vector<htmlview::TpsTextNode*> lines = KeyTestLines(f.Editor);
  ASSERT_EQ(lines.size(), 2u);
  // The pre's space is a non-breaking one: it neither collapses nor wraps.
  EXPECT_EQ(LineTextOf(lines[0]), "code\xA0line");
  EXPECT_EQ(LineTextOf(lines[1]), "para");
  const htmldoc::TpsRect pre = lines[0]->GetAbsoluteRect();
  const htmldoc::TpsRect para = lines[1]->GetAbsoluteRect();
  EXPECT_GT(para.Top, pre.Bottom);

  // The caret stands before the pre's first letter, and typing goes there.
  const htmlview::TpsCaret* caret = f.Editor->GetCaret();
  ASSERT_TRUE(caret->GetVisible());
  EXPECT_EQ(caret->GetDocX(), pre.Left + lines[0]->Items().GetItem(0).X);
  EXPECT_EQ(caret->GetDocY(), pre.Top + lines[0]->Items().GetItem(0).Y);

  // On screen: the pre's text and the paragraph's are two bands of ink.
  const QImage image = Grab(f.Editor);
  image.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR) + "/htmledit_pre_page.png"));
  std::vector<int> inkRows;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 100) {
        inkRows.push_back(y);
        break;
      }
  ASSERT_FALSE(inkRows.empty());
  int bands = 1;
  for (size_t i = 1; i < inkRows.size(); ++i)
    if (inkRows[i] > inkRows[i - 1] + 1) ++bands;
  EXPECT_EQ(bands, 2);

  QtTyped(f, "X");
  EXPECT_EQ(f.Body(), "<pre>Xcode line</pre><p>para</p>");
}

TEST(EditorPre, AClickOnThePreLinePutsTheCaretInsideIt) {
  struct Case {
    const char* Name;
    int Item;        // the text item clicked, -1: left of the line
    const char* After;
  };
  const Case cases[] = {
      {"left of the first letter", 0, "<pre>X|code</pre><p>para</p>"},
      {"on the last letter's left half", 3, "<pre>codX|e</pre><p>para</p>"},
      {"in the margin left of the line", -1, "<pre>X|code</pre><p>para</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EditorOnForm f;
    LoadPrePage(f, "<pre>code</pre><p>pa|ra</p>");
    const std::vector<htmlview::TpsTextNode*> lines = KeyTestLines(f.Editor);
    ASSERT_EQ(lines.size(), 2u);
    htmldoc::TpsPoint at = LeftOfItem(lines[0], c.Item < 0 ? 0 : c.Item);
    if (c.Item < 0) at.X = lines[0]->GetAbsoluteRect().Left - 5;
    QtClick(f, at);
    QtTyped(f, "X");
    EXPECT_EQ(ShowCaret(f.Body()), c.After);
  }
}

TEST(EditorPre, ASavedPageHoldsOneEditingPositionAndLoadsWithOneCursor) {
  EditorOnForm f;
  LoadPrePage(f, "<pre>co|de</pre><p>para</p>");
  QtKey(f, Qt::Key_Down);
  // The pre is untouched and written as the page had it, but without the
  // position it was loaded with: the caret is in the paragraph now.
  const std::string saved = f.Editor->SaveToString(true, true);
  EXPECT_EQ(Count(saved, EditingPositionComment()), 1u) << saved;
  EXPECT_NE(saved.find("<pre>code</pre>"), std::string::npos) << saved;

  EditorOnForm again;
  again.Editor->CodeGenerator.SaveLastEditingPosition = true;
  again.Editor->LoadFromString(saved, true, false);
  FocusEditor(again);
  int cursors = 0;
  for (htmlview::TpsTextNode* line : KeyTestLines(again.Editor))
    if (line->GetLineChunk()->HasCursor()) ++cursors;
  EXPECT_EQ(cursors, 1);
  QtTyped(again, "X");
  EXPECT_EQ(ShowCaret(again.Body()), "<pre>code</pre><p>parX|a</p>");
}

// Two blocks kept as the page wrote them side by side (or a rule between):
// Delete at the first one's very end and Backspace at the second one's
// start join the two lines at the caret and take no letter or line feed;
// the second block keeps its other lines, or goes when none are left.
TEST(EditorPre, KeysBetweenTwoKeptBlocks) {
  struct Case {
    const char* Name;
    const char* Before;
    int Key;
    const char* After;  // "X" typed after the key
  };
  const int del = Qt::Key_Delete, back = Qt::Key_Backspace;
  const Case cases[] = {
      {"delete, a pre before a pre", "<pre>one\ncode|</pre><pre>next\nmore</pre>", del,
       "<pre>one\ncodeX|next</pre><pre>more</pre>"},
      {"backspace, a pre after a pre", "<pre>one\ncode</pre><pre>|next\nmore</pre>", back,
       "<pre>one\ncodeX|next</pre><pre>more</pre>"},
      {"delete, a pre before a pre of one line", "<pre>code|</pre><pre>next</pre>", del, "<pre>codeX|next</pre>"},
      {"backspace, a pre of one line after a pre", "<pre>code</pre><pre>|next</pre>", back, "<pre>codeX|next</pre>"},
      {"delete, a pre before an address", "<pre>code|</pre><address>addr</address>", del, "<pre>codeX|addr</pre>"},
      {"backspace, an address after a pre", "<pre>code</pre><address>|addr</address>", back, "<pre>codeX|addr</pre>"},
      {"delete, an address before a pre", "<address>addr|</address><pre>code\nmore</pre>", del,
       "<address>addrX|code</address><pre>more</pre>"},
      {"backspace, a pre after an address", "<address>addr</address><pre>|code\nmore</pre>", back,
       "<address>addrX|code</address><pre>more</pre>"},
      {"delete, a rule between two pres", "<pre>one|</pre><hr><pre>two</pre>", del, "<pre>oneX|</pre><pre>two</pre>"},
      {"backspace, a rule between two pres", "<pre>one</pre><hr><pre>|two</pre>", back,
       "<pre>one</pre><pre>X|two</pre>"},
      {"delete, a pre whose last line is empty", "<pre>one\n\n|</pre><pre>two</pre>", del, "<pre>one\n\nX|two</pre>"},
      {"backspace, after a pre whose last line is empty", "<pre>one\n\n</pre><pre>|two</pre>", back,
       "<pre>one\n\nX|two</pre>"},
      {"delete, a pre ending in a line feed", "<pre>one\n|</pre><pre>two</pre>", del, "<pre>one\nX|two</pre>"},
      {"backspace, after a pre ending in a line feed", "<pre>one\n</pre><pre>|two</pre>", back,
       "<pre>one\nX|two</pre>"},
      // A break outside a block fails the load's check: the page's body
      // stands in the program's own div, as an opened page's does.
      {"delete, a pre ending in a break", "<div><pre>one<br>|</pre><pre>two</pre></div>", del,
       "<div><pre>one\nX|two</pre></div>"},
      {"backspace, after a pre ending in a break", "<div><pre>one<br></pre><pre>|two</pre></div>", back,
       "<div><pre>one\nX|two</pre></div>"},
      // A letter before a pre in the same block is on the line before it.
      {"backspace, a pre after text of its block", "<div>text<pre>|code\nmore</pre></div>", back,
       "<div>textX|code<pre>more</pre></div>"},
      {"delete, text of a block before its pre", "<div>text|<pre>code\nmore</pre></div>", del,
       "<div>textX|code<pre>more</pre></div>"},
      {"delete, a pre before text of its block", "<div><pre>one\ncode|</pre>text</div>", del,
       "<div><pre>one\ncodeX|text</pre></div>"},
      {"backspace, text of a block after its pre", "<div><pre>one\ncode</pre>|text</div>", back,
       "<div><pre>one\ncodeX|text</pre></div>"},
  };
  // Ctrl+Delete and Ctrl+Backspace, and Shift+Backspace, are the same
  // keys to the editor: at these edges they join the same two lines.
  for (const Case& c : cases)
    for (const Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
      if (mods == Qt::ShiftModifier && c.Key == del) continue;  // Shift+Delete cuts
      SCOPED_TRACE(std::string(c.Name) + (mods == Qt::ControlModifier ? ", ctrl"
                                          : mods == Qt::ShiftModifier ? ", shift"
                                                                      : ""));
      ExpectKeysThenX(c.Before, {{c.Key, mods}}, c.After);
    }
}

}  // namespace
