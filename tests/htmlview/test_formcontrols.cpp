// A page's form controls in the view: each is one box on its line, as big
// as a browser makes it (a text field by its size, a button by its label,
// a list by its widest option, a text area by its columns and rows, a
// check box 13 pixels square), standing on the baseline as a browser's
// does; its content is none of the line's text, and the line hands the
// control's elements back unchanged. On the fake-metrics canvas (8 pixels
// a character, 10 up and 3 down).
#include <gtest/gtest.h>

#include <functional>

#include "LayoutFixture.h"
#include "htmledit/doc/psCustomBlocks.h"
#include "htmledit/view/psFormControlNode.h"

// A namespace of its own: the suite is compiled together with the others.
namespace formcontrollayout {

using namespace htmlview;
using namespace htmlview::testing;

void Collect(TpsWindow* aNode, std::vector<TpsFormControlNode*>& aOut) {
  if (auto* control = dynamic_cast<TpsFormControlNode*>(aNode)) aOut.push_back(control);
  for (TpsWindow* c : aNode->ChildList()) Collect(c, aOut);
}

// The list's characters and tags, a custom tag by the source it keeps.
std::string Described(const htmldoc::TpsDataChunk& aChunk) {
  std::string s;
  for (const htmldoc::TpsChunkElement* e = aChunk.First(); e; e = e->Next) {
    if (e->Kind == htmldoc::ceChar) {
      rtl::AppendUtf8(s, e->Char);
    } else if (htmldoc::TpsDataChunk::IsCustomOpenTag(e)) {
      s += e->Tag->CustomSource.Get();
    } else if (htmldoc::TpsDataChunk::IsCustomCloseTag(e)) {
      s += "</>";
    } else if (e->Kind == htmldoc::ceTag) {
      s += e->Tag->GetText();
    } else if (e->Kind != htmldoc::ceCursor) {
      s += "?";
    }
  }
  return s;
}

TpsTextNode* FirstLine(TpsWindow* aNode) {
  for (TpsWindow* c : aNode->ChildList()) {
    if (auto* line = dynamic_cast<TpsTextNode*>(c)) return line;
    if (TpsTextNode* line = FirstLine(c)) return line;
  }
  return nullptr;
}

TEST(FormControlLayout, EachControlIsOneBoxOfABrowsersSize) {
  using enum TpsFormControlLook::TKind;
  struct Case {
    const char* Control;
    TpsFormControlLook::TKind Kind;
    const char* Shown;
    Integer Width, Height, Below;
  } cases[] = {
      // 0.6 em a character and 0.675 em more at 13.33 pixels, and 8 of border and padding.
      {"<input type=\"text\" value=\"Pump 1\">", fcText, "Pump 1", 177, 21, 6},
      {"<input value=\"x\" size=\"10\">", fcText, "x", 97, 21, 6},
      // A module tag in the value, as the page producer holds it while the page is edited: the module
      // fills it in, the box shows the value's own text around it.
      {"<input value=\"<#_m type=\"12\" KEY=\"IP\" />\" size=\"10\">", fcText, "", 97, 21, 6},
      {"<input type=\"submit\" value=\"Set <#_m type=\"12\" KEY=\"IP\" /> now\">", fcButton, "Set  now", 80, 21, 6},
      {"<input size=\"0\">", fcText, "", 177, 21, 6},
      {"<INPUT TYPE=\"Password\" VALUE=\"abc\" SIZE=\"1\">", fcPassword, "abc", 25, 21, 6},
      {"<input type=\"email\" size=\"5\">", fcText, "", 57, 21, 6},
      // The box and its margins: 4 left (5 for a radio button), 3 right and above, 3 below a check box,
      // which hang below the baseline.
      {"<input type=\"checkbox\" checked>", fcCheckBox, "", 20, 19, 3},
      {"<input type=\"radio\">", fcRadio, "", 21, 16, 0},
      // A label of 8 pixels a character and 16 of border and padding.
      {"<input type=\"submit\" value=\"Save\">", fcButton, "Save", 48, 21, 6},
      {"<input type=\"submit\">", fcButton, "Submit", 64, 21, 6},
      {"<input type=\"reset\">", fcButton, "Reset", 56, 21, 6},
      {"<input type=\"button\">", fcButton, "", 16, 21, 6},
      {"<button>  Store\n values </button>", fcButton, "Store values", 112, 21, 6},
      // The widest option and 22 of border and arrow; the selected option shown, else the first. Its
      // text's descent and 2 below the baseline.
      {"<select><option>Low</option><option selected>High and long</option></select>", fcSelect, "High and long",
       126, 19, 5},
      {"<select name=\"s\">\n <option value=\"1\">Low</option>\n <option>Hi</option>\n</select>", fcSelect, "Low", 46,
       19, 5},
      {"<select></select>", fcSelect, "", 22, 19, 5},
      // Columns of the fixed-pitch face's advance at 13.33 pixels, as a label is measured (the fake
      // surface's 8 pixels a character), and 22 more; rows of 15 and 6 more; on the baseline.
      {"<textarea rows=\"3\" cols=\"10\">ab</textarea>", fcTextArea, "ab", 102, 51, 0},
      {"<textarea>a\nb</textarea>", fcTextArea, "a\nb", 182, 36, 0},
      // Dated fields show their pattern at a browser's own size.
      {"<input type=\"date\">", fcDate, "mm/dd/yyyy", 125, 21, 6},
      {"<input type=\"time\">", fcDate, "--:-- --", 104, 24, 7},
      {"<input type=\"datetime-local\">", fcDate, "mm/dd/yyyy, --:-- --", 211, 21, 6},
      {"<input type=\"MONTH\">", fcDate, "--------- ----", 155, 21, 6},
      {"<input type=\"week\" value=\"2026-W50\">", fcDate, "Week --, ----", 147, 21, 6},
      // A picture that cannot be loaded: the 16-pixel mark, then its text on the baseline.
      {"<input type=\"image\" src=\"gone.png\" alt=\"Send\">", fcImage, "Send", 48, 16, 4},
      {"<input type=\"image\" src=\"gone.png\">", fcImage, "Submit", 64, 16, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Control);
    LayoutPage page(800, 300);
    page.Load(std::string("<html><body><p>A") + c.Control + "B</p></body></html>");
    std::vector<TpsFormControlNode*> controls;
    Collect(page.Body, controls);
    ASSERT_EQ(controls.size(), 1u) << DumpLayout(page.Body);
    const TpsFormControlNode& control = *controls[0];
    EXPECT_EQ(control.Look().Kind, c.Kind);
    EXPECT_EQ(rtl::ToAnsi(control.Look().Text), c.Shown);
    EXPECT_EQ(control.Width, c.Width);
    EXPECT_EQ(control.Height, c.Height);
    EXPECT_EQ(control.Below(), c.Below);
    // One box between the two letters: the content is no text of the line.
    TpsTextNode* line = FirstLine(page.Body);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(LineText(line), "A[img]B");
    const TpsLineObjects& items = line->Items();
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.GetItem(1).X, items.GetItem(0).X + 8);
    EXPECT_EQ(items.GetItem(2).X, items.GetItem(1).X + c.Width);
    // Its text's baseline (or its box's bottom) on the letters' baseline,
    // the line tall enough for both.
    const Integer baseline = items.GetItem(0).Y + 10;
    EXPECT_EQ(items.GetItem(1).Y + c.Height - c.Below, baseline);
    EXPECT_GE(line->Height, std::max(c.Height - c.Below, 10) + std::max(c.Below, 3));
    EXPECT_GE(items.GetItem(1).Y, 0);
  }
}

// A hidden field takes no room; a control wider than what is left of the
// line goes to the next one whole, and one wider than any line stands
// alone on its own.
TEST(FormControlLayout, AHiddenFieldTakesNoRoomAndAWideControlWrapsWhole) {
  struct Case {
    const char* Body;
    const char* Lines;
  } cases[] = {
      {"<p>A<input type=\"hidden\" value=\"7\">B</p>", "AB"},
      {"<p>Speed setting <input size=\"30\"> rpm</p>", "Speed setting / [img] rpm"},
      {"<p>A <input size=\"80\"> B</p>", "A / [img] / B"},
      {"<p>A <select><option>x</option></select> B <textarea cols=\"2\"></textarea></p>", "A [img] B [img]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Body);
    LayoutPage page(300, 300);
    page.Load(std::string("<html><body>") + c.Body + "</body></html>");
    std::string lines;
    std::function<void(TpsWindow*)> walk = [&](TpsWindow* w) {
      for (TpsWindow* child : w->ChildList()) {
        if (auto* line = dynamic_cast<TpsTextNode*>(child)) {
          std::string text = LineText(line);
          while (!text.empty() && text.back() == ' ') text.pop_back();
          while (!text.empty() && text.front() == ' ') text.erase(0, 1);
          if (text.empty()) continue;
          lines += (lines.empty() ? "" : " / ") + text;
        } else {
          walk(child);
        }
      }
    };
    walk(page.Body);
    EXPECT_EQ(lines, c.Lines) << DumpLayout(page.Body);
  }
}

// The view only draws: the body hands back every element of every control
// (its options, its text, the tags as written), in order.
TEST(FormControlLayout, TheLinesHandBackEachControlsElementsUnchanged) {
  const std::string body =
      "<form><p>Speed <input name=\"speed\" value=\"<!--(READ SPEED)-->\" size=\"8\"> rpm</p>"
      "<p><select name=\"u\"><option>Litres</option><option selected>Cubic metres</option></select> flow "
      "<textarea rows=\"2\">Check\nthe valve</textarea><button>Store</button></p></form>";
  LayoutPage page(300, 300);
  page.Load("<html><body>" + body + "</body></html>");
  std::vector<TpsFormControlNode*> controls;
  Collect(page.Body, controls);
  ASSERT_EQ(controls.size(), 4u) << DumpLayout(page.Body);
  const std::unique_ptr<htmldoc::TpsDataChunk> original =
      ParsePage("<html><body>" + body + "</body></html>", page.Host.Events);
  const std::string expected = Described(*original);
  EXPECT_NE(expected.find("<option selected>Cubic metres"), std::string::npos) << expected;
  // The page's end stays with the rest the body did not take.
  const std::string rest = Described(*page.Rest);
  EXPECT_EQ(Described(*page.Body->GetChunk(true)) + rest, expected);
  EXPECT_EQ(Described(*page.Body->GetChunk(false)) + rest, expected);
}

TEST(FormControlTags, AControlsEndAndStartPassOverTheCustomPairsInside) {
  LayoutPage page;
  const std::unique_ptr<htmldoc::TpsDataChunk> chunk = ParsePage(
      "<p>a<select><option>x</option><option><b>y</b></option></select>b<input>c<span>d</span><dl>e</dl></p>",
      page.Host.Events);
  std::vector<htmldoc::TpsChunkElement*> opens;
  for (htmldoc::TpsChunkElement* e = chunk->First(); e; e = e->Next)
    if (htmldoc::TpsDataChunk::IsCustomOpenTag(e)) opens.push_back(e);
  std::vector<htmldoc::TpsChunkElement*> controls;
  for (htmldoc::TpsChunkElement* e : opens)
    if (htmldoc::IsFormControlOpenTag(e)) controls.push_back(e);
  ASSERT_EQ(controls.size(), 2u);
  for (htmldoc::TpsChunkElement* open : controls) {
    htmldoc::TpsChunkElement* end = htmldoc::FormControlEnd(open);
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(htmldoc::TpsDataChunk::IsCustomCloseTag(end));
    // The character after the control's end is the page's, not an option's.
    ASSERT_TRUE(end->Next && end->Next->Kind == htmldoc::ceChar);
    EXPECT_EQ(end->Next->Char, open == controls[0] ? u'b' : u'c');
    EXPECT_EQ(htmldoc::FormControlStart(end), open);
  }
  // Other custom pairs are no controls: an option, a span, a list.
  for (htmldoc::TpsChunkElement* e : opens) {
    if (htmldoc::IsFormControlOpenTag(e)) continue;
    EXPECT_EQ(htmldoc::FormControlEnd(e), nullptr);
  }
  EXPECT_EQ(htmldoc::FormControlStart(nullptr), nullptr);
  EXPECT_EQ(htmldoc::FormControlEnd(nullptr), nullptr);
}

// A control's own rules size it as a browser does: its font size (none of
// the line's), its width and height as its border box's (a page without a
// document type), its margins around the box; from its style attribute
// and from the sheet's rules for its name and class. Lengths the view
// cannot place ("auto") leave the browser's own size.
TEST(FormControlLayout, AControlsOwnRulesSizeIt) {
  struct Case {
    const char* Control;
    const char* Sheet;
    Integer Width, Height, Below, BoxLeft, BoxWidth;
  } cases[] = {
      {"<input value=\"a\" style=\"width:100px\">", "", 100, 21, 6, 0, 100},
      {"<input value=\"a\" style=\"font-size:20px\">", "", 261, 29, 8, 0, 261},
      {"<input value=\"a\" class=\"small\">", ".small { font-size: 10px }", 135, 17, 5, 0, 135},
      // A size between whole pixels is kept as it is, for the box's width and its line.
      {"<input value=\"a\" style=\"font-size:11.5px\">", "", 154, 18, 5, 0, 154},
      {"<input value=\"a\" class=\"small\">", ".small { font-size: 12.5pt }", 219, 26, 8, 0, 219},
      {"<button style=\"font-size:11.5px\">Go</button>", "", 32, 18, 5, 0, 32},
      {"<select style=\"font-size:12.5px\"><option>ab</option></select>", "", 38, 18, 5, 0, 38},
      {"<input value=\"a\" style=\"height:40px\">", "", 177, 40, 16, 0, 177},
      {"<input value=\"a\" style=\"width:auto\">", "", 177, 21, 6, 0, 177},
      // The margins stand around the box, the bottom one below the baseline.
      {"<input value=\"a\" style=\"margin:10px\">", "", 197, 41, 16, 10, 177},
      {"<input class=\"wide\">", ".wide { width: 200px }", 200, 21, 6, 0, 200},
      {"<input>", "input { margin-left: 7px }", 184, 21, 6, 7, 177},
      // A rule for another element or class leaves it as it is.
      {"<input class=\"wide\">", "select { width: 300px } .narrow { width: 50px }", 177, 21, 6, 0, 177},
      {"<input type=\"submit\" value=\"Go\" style=\"width:100px\">", "", 100, 21, 6, 0, 100},
      {"<button style=\"width:100px;height:40px\">Go</button>", "", 100, 40, 16, 0, 100},
      {"<button>Go</button>", "button { margin: 10px }", 52, 41, 16, 10, 32},
      {"<select style=\"font-size:20px\"><option>ab</option></select>", "", 38, 26, 6, 0, 38},
      {"<select style=\"width:100px\"><option>Long option</option></select>", "", 100, 19, 5, 0, 100},
      {"<select style=\"font-size:10px\"><option>ab</option></select>", "", 38, 15, 4, 0, 38},
      {"<select style=\"height:40px\"><option>ab</option></select>", "", 38, 40, 15, 0, 38},
      {"<textarea style=\"width:100px;height:50px\">x</textarea>", "", 100, 50, 0, 0, 100},
      {"<input type=\"checkbox\" style=\"margin:0\">", "", 13, 13, 0, 0, 13},
      {"<input type=\"checkbox\" style=\"width:20px;height:20px\">", "", 27, 26, 3, 4, 20},
      // A share of the line's width (800 here), for the width and the margins; none of a height.
      {"<input value=\"a\" style=\"width:50%\">", "", 400, 21, 6, 0, 400},
      {"<input value=\"a\" class=\"half\">", ".half { width: 25.55% }", 204, 21, 6, 0, 204},
      {"<input value=\"a\" style=\"width:10%;margin-left:5%\">", "", 120, 21, 6, 40, 80},
      {"<select style=\"width:90%\"><option>x</option></select>", "", 720, 19, 5, 0, 720},
      {"<input value=\"a\" style=\"height:50%\">", "", 177, 21, 6, 0, 177},
      // A picture that cannot be loaded keeps the room its size asks for, its rules before its attributes, a
      // side not asked for as long as the other; its bottom on the baseline.
      {"<input type=\"image\" src=\"gone.png\" alt=\"Send\" width=\"80\" height=\"30\">", "", 80, 30, 0, 0, 80},
      {"<input type=\"image\" src=\"gone.png\" style=\"width:80px;height:30px\">", "", 80, 30, 0, 0, 80},
      {"<input type=\"image\" src=\"gone.png\" width=\"80\" height=\"30\" style=\"width:100px\">", "", 100, 30, 0, 0,
       100},
      {"<input type=\"image\" src=\"gone.png\" width=\"80\">", "", 80, 80, 0, 0, 80},
      {"<input type=\"image\" src=\"gone.png\" class=\"tall\">", ".tall { height: 40px }", 40, 40, 0, 0, 40},
      {"<input type=\"image\" src=\"gone.png\" width=\"12\" height=\"12\">", "", 12, 12, 0, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Control);
    LayoutPage page(800, 300);
    page.Load(std::string("<html><body><p>A") + c.Control + "B</p></body></html>", c.Sheet);
    std::vector<TpsFormControlNode*> controls;
    Collect(page.Body, controls);
    ASSERT_EQ(controls.size(), 1u) << DumpLayout(page.Body);
    const TpsFormControlNode& control = *controls[0];
    EXPECT_EQ(control.Width, c.Width);
    EXPECT_EQ(control.Height, c.Height);
    EXPECT_EQ(control.Below(), c.Below);
    EXPECT_EQ(control.Box().Left, c.BoxLeft);
    EXPECT_EQ(control.Box().Right - control.Box().Left + 1, c.BoxWidth);
    // The line is tall enough for the control and its margins.
    TpsTextNode* line = FirstLine(page.Body);
    ASSERT_NE(line, nullptr);
    EXPECT_GE(line->Height, c.Height);
  }
}

// The least a table's column gives way to for a control, as a browser's
// width pass counts it: a field, a list or an area whose width is a share
// of the line gives way to its frame, a button with a share keeps its
// label's width, a width of its own stays whole; no width its rules give
// makes a control narrower than its frame (the engine: a field 8, a list
// 2, an area 6, a button 16).
TEST(FormControlLayout, AControlGivesWayInATablesColumnNoFurtherThanABrowsers) {
  struct Case {
    const char* Control;
    Integer Width, Least;
  } cases[] = {
      {"<input value=\"a\">", 177, 177},
      {"<input value=\"a\" style=\"width:100px\">", 100, 100},
      {"<input value=\"a\" style=\"width:50%\">", 400, 8},
      {"<input value=\"a\" style=\"width:50%;margin-left:5%\">", 440, 8},
      {"<input value=\"a\" style=\"width:50%;margin-left:7px\">", 407, 15},
      {"<select style=\"width:40%\"><option>x</option></select>", 320, 2},
      {"<textarea style=\"width:60%\">x</textarea>", 480, 6},
      {"<input type=\"submit\" value=\"Go\" style=\"width:25%\">", 200, 32},
      {"<button style=\"width:10%\">Go</button>", 80, 32},
      {"<input type=\"checkbox\" style=\"margin:0\">", 13, 13},
      // Narrower than the frame: the frame.
      {"<input value=\"a\" style=\"width:2px\">", 8, 8},
      {"<input value=\"a\" style=\"width:0\">", 8, 8},
      {"<select style=\"width:1px\"><option>x</option></select>", 2, 2},
      {"<textarea style=\"width:1px\">x</textarea>", 6, 6},
      {"<input type=\"submit\" value=\"Go\" style=\"width:3px\">", 16, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Control);
    LayoutPage page(800, 300);
    page.Load(std::string("<html><body><p>A") + c.Control + "B</p></body></html>");
    std::vector<TpsFormControlNode*> controls;
    Collect(page.Body, controls);
    ASSERT_EQ(controls.size(), 1u) << DumpLayout(page.Body);
    EXPECT_EQ(controls[0]->Width, c.Width);
    EXPECT_EQ(controls[0]->LeastWidth(), c.Least);
  }
}

// A button's label keeps its bold, italic and underlined runs, each
// measured in its own weight and slant; a label of plain text is one run.
// The pieces: each run's text, "b:", "i:" and "u:" before a marked one.
TEST(FormControlLayout, AButtonsLabelKeepsItsMarkedUpRuns) {
  struct Case {
    const char* Label;
    const char* Pieces;
  } cases[] = {
      {"Go <b>now</b>", "Go |b:now"},
      {"<strong> Go </strong> now", "b:Go |now"},
      {"<b>Go <b>on</b> now</b> end", "b:Go |b:on|b: now| end"},
      {"<em>Go</em><u>now</u>", "i:Go|u:now"},
      {"<b><i>Stop</i></b>", "bi:Stop"},
      {"Plain  label", ""},
      {"<span>Plain</span> label", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    LayoutPage page(800, 300);
    page.Load(std::string("<html><body><p>A<button>") + c.Label + "</button>B</p></body></html>");
    std::vector<TpsFormControlNode*> controls;
    Collect(page.Body, controls);
    ASSERT_EQ(controls.size(), 1u) << DumpLayout(page.Body);
    std::string pieces;
    size_t characters = 0;
    for (const TpsFormControlLook::TPiece& piece : controls[0]->Look().Pieces) {
      if (!pieces.empty()) pieces += "|";
      const std::string marks =
          std::string(piece.Bold ? "b" : "") + (piece.Italic ? "i" : "") + (piece.Underline ? "u" : "");
      pieces += (marks.empty() ? "" : marks + ":") + rtl::ToAnsi(piece.Text);
      characters += piece.Text.size();
    }
    EXPECT_EQ(pieces, c.Pieces);
    // As wide as its runs (8 pixels a character here) and 16 of border and padding.
    if (characters > 0) {
      EXPECT_EQ(controls[0]->Width, static_cast<Integer>(8 * characters + 16));
    }
  }
}

// A text area shows its text with the character references read
// ("&lt;" as "<"), its blanks and line breaks as written, the line break
// right after the tag dropped, as a browser shows it; a page producer's
// tag in it, which the producer fills in as it serves the page, shows none
// of its markup. The page keeps the text as written.
TEST(FormControlLayout, ATextAreaShowsItsReferencesAsCharactersAndNoProducerMarkup) {
  struct Case {
    const char* Written;
    const char* Shown;
  } cases[] = {
      {"a &lt; b &amp;&amp; c", "a < b && c"},
      {"x&gt;=3\n  y &#65;&#x42;", "x>=3\n  y AB"},
      {"\nfirst\n\nthird", "first\n\nthird"},
      {"5 &euro; &nosuch; & more", "5 \u20ac &nosuch; & more"},
      {"a&nbsp;b", "a b"},
      {"Now <#_m type=\"12\" KEY=\"IP\" />", "Now "},
      {"\n<#_m type=\"12\" KEY=\"IP\" />/<#_m type=\"12\" KEY=\"NMASK\" />", "/"},
      {"a &lt; <#_m type=\"12\" KEY=\"IP\" />&amp; b\n<#_m type=\"1\" X=\"1\" /> V", "a < & b\n V"},
      {"<# 1 < 2 #>", "<# 1 < 2 #>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Written);
    LayoutPage page(800, 300);
    const std::string body = std::string("<p>A<textarea name=\"t\">") + c.Written + "</textarea>B</p>";
    page.Load("<html><body>" + body + "</body></html>");
    std::vector<TpsFormControlNode*> controls;
    Collect(page.Body, controls);
    ASSERT_EQ(controls.size(), 1u) << DumpLayout(page.Body);
    std::string shown;
    for (WideChar ch : controls[0]->Look().Text) rtl::AppendUtf8(shown, ch);
    EXPECT_EQ(shown, c.Shown);
    // The area's tag the body hands back keeps the text as written.
    const std::unique_ptr<htmldoc::TpsDataChunk> back = page.Body->GetChunk(true);
    const htmldoc::TpsChunkElement* open = back->First();
    while (open && !htmldoc::IsFormControlOpenTag(open)) open = open->Next;
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Tag->CustomContent.Get(), c.Written);
  }
}

// The items' places on the line, from its left, "x" for a picture or a
// control; lines parted by "/".
std::string Places(TpsWindow* aNode) {
  std::string out;
  std::function<void(TpsWindow*)> walk = [&](TpsWindow* w) {
    for (TpsWindow* child : w->ChildList()) {
      auto* line = dynamic_cast<TpsTextNode*>(child);
      if (!line) {
        walk(child);
        continue;
      }
      if (line->Items().Count() == 0) continue;
      if (!out.empty()) out += " /";
      for (Integer i = 0; i < line->Items().Count(); ++i) {
        const TpsLineItem& item = line->Items().GetItem(i);
        if (item.Kind == loObject || item.WordStart)
          out += std::string(" ") + (item.Kind == loObject ? "x" : "") + std::to_string(item.X);
      }
    }
  };
  walk(aNode);
  return out.empty() ? out : out.substr(1);
}

// A blank beside a picture or a control takes a space's width, as one
// between words does (8 pixels here); none is given where none is written,
// nor to a line's leading blank. A blank beside a hidden field is one
// blank. The blanks count where the line is aligned and where it breaks.
TEST(FormControlLayout, ABlankBesideAPictureOrAControlTakesASpacesWidth) {
  const std::string picture = "<img src=\"x.png\" width=\"20\" height=\"10\">";
  struct Case {
    std::string Body;
    const char* Places;
  } cases[] = {
      {"<p>A " + picture + " B</p>", "0 x16 44"},
      {"<p>A" + picture + "B</p>", "0 x8 28"},
      {"<p>A <input size=\"1\"> B</p>", "0 x16 49"},
      {"<p>A<input size=\"1\">B</p>", "0 x8 33"},
      {"<p>" + picture + " " + picture + "</p>", "x0 x28"},
      {"<p> " + picture + " B</p>", "x0 28"},
      {"<p>A <input type=\"hidden\"> B</p>", "0 16"},
      {"<p>A<input type=\"hidden\">B</p>", "0 8"},
      {"<p>A <b>" + picture + "</b> B</p>", "0 x16 44"},
      // The line is 400 wide: centred, the two blanks are in what is
      // shared out; right-aligned, B ends at the right edge.
      {"<p style=\"text-align:center\">A " + picture + " B</p>", "174 x190 218"},
      {"<p style=\"text-align:right\">A " + picture + " B</p>", "348 x364 392"},
      // A picture fits after "AAA " when it ends by the line's end, and so
      // does a word after a picture and a blank; a pixel more and it goes
      // to the next line, though it would fit without the blank.
      {"<p>AAA <img src=\"x.png\" width=\"368\" height=\"10\"></p>", "0 x32"},
      {"<p>AAA <img src=\"x.png\" width=\"369\" height=\"10\"></p>", "0 / x0"},
      {"<p><img src=\"x.png\" width=\"376\" height=\"10\"> BB</p>", "x0 384"},
      {"<p><img src=\"x.png\" width=\"377\" height=\"10\"> BB</p>", "x0 / 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Body);
    LayoutPage page(400, 300);
    page.Load("<html><body>" + c.Body + "</body></html>");
    EXPECT_EQ(Places(page.Body), c.Places) << DumpLayout(page.Body);
  }
}

}  // namespace formcontrollayout
