// Style rules, the style sheet, the cascade cache and the style stack, and
// the tag-style look-ups and style-sheet readers built on them.
//
// Rows marked "kept" or "sides" differ from the old behaviour: values are
// written back as given, and "margin", "padding" and "border-width" take
// one to four values as CSS does.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../support/StyleSheetLoader.h"
#include "htmledit/doc/psStyleSheets.h"
#include "htmledit/doc/psTagParser.h"
#include "htmledit/doc/psTagStyles.h"
#include "rtl/Files.h"
#include "rtl/Process.h"

using namespace htmldoc;
using htmldoc::testing::FakeStyleCanvas;
using htmldoc::testing::LoadCss;
using htmldoc::testing::SheetSink;

namespace {

std::string Text(const TpsStyle& aStyle, Integer aId) {
  const TpsCSSAttribute* attribute = aStyle.Attributes().GetAttribute(aId);
  if (!attribute) return "-";
  return attribute->GetAsString() + (attribute->Important ? "!" : "") + (attribute->Implied ? "~" : "");
}

}  // namespace

TEST(Style, DeclarationsAndUnknownOnes) {
  TpsStyle style(-1, "color: red; bogus: 1; margin:5px");
  EXPECT_EQ(style.Attributes().GetColor(CSS_COLOR), 0x000000FFu);
  for (Integer side : {CSS_MARGIN_TOP, CSS_MARGIN_BOTTOM, CSS_MARGIN_LEFT, CSS_MARGIN_RIGHT})
    EXPECT_EQ(style.Attributes().GetLengthInPixels(side), 5);
  EXPECT_EQ(style.GetAttributesAsString(), "margin:5px;color:red;bogus:1;");

  // ";" and ":" inside quotes and parentheses stay in their value.
  TpsStyle quoted(-1, "content: \"a;b:c\"; background: url(data:x;y) ;Color:blue");
  ASSERT_EQ(quoted.UnknownDeclarations().size(), 2u);
  EXPECT_EQ(quoted.UnknownDeclarations()[0].second, "\"a;b:c\"");
  EXPECT_EQ(quoted.UnknownDeclarations()[1].second, "url(data:x;y)");
  EXPECT_EQ(quoted.Attributes().GetColor(CSS_COLOR), 0x00FF0000u);

  TpsStyle lines(-1, "color:red;\n  Cursor : pointer ;\n no-colon ;");
  EXPECT_EQ(lines.GetAttributesAsString(), "color:red;cursor:pointer;");

  TpsStyle unknown(-1, "cursor:pointer");
  EXPECT_EQ(unknown.GetAttributesAsString(), "cursor:pointer;");
  unknown.AddUnknownDeclaration("CURSOR", "");
  EXPECT_EQ(unknown.GetAttributesAsString(), "");

  EXPECT_THROW(style.SetAttributeAsString("colour", "red"), EpsHtmlEditCssParserUnknownAttributeException);
  try {
    style.SetAttributeAsString("colour", "red");
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "TpsStyle.SetAttributeAsString: Unknown CSS attribute name \"colour\"");
  }
  try {
    style.SetAttributeAsString("margin", "1px 2px 3px 4px 5px");
    ADD_FAILURE() << "five margins accepted";
  } catch (const EpsHtmlEditCssParserInvalidAttributeValueException& e) {
    EXPECT_EQ(e.Message(), "TpsStyle.SetAttributeAsString: Invalid CSS attribute value \"1px 2px 3px 4px 5px\"");
  }
}

TEST(Style, BoxShorthands) {
  struct Case {
    const char* declaration;
    const char* top;
    const char* right;
    const char* bottom;
    const char* left;
  };
  const Case cases[] = {
      {"margin: 5px", "5px", "5px", "5px", "5px"},
      {"margin: 1px 2px", "1px", "2px", "1px", "2px"},  // sides (was 0 everywhere)
      {"margin: 1px 2px 3px", "1px", "2px", "3px", "2px"},
      {"margin: 1px 2px 3px 4px", "1px", "2px", "3px", "4px"},
      {"margin: 0 auto", "0", "auto", "0", "auto"},
      {"margin: 0 auto !important", "0!", "auto!", "0!", "auto!"},
      {"margin: calc(1px + 2px) 0", "calc(1px + 2px)", "0", "calc(1px + 2px)", "0"},
      {"padding: 1em 2em", "1em", "2em", "1em", "2em"},
      {"border-width: thin medium", "thin", "medium", "thin", "medium"},
  };
  for (const auto& c : cases) {
    TpsStyle style(-1, c.declaration);
    const bool border = std::string(c.declaration).rfind("border", 0) == 0;
    const bool padding = std::string(c.declaration).rfind("padding", 0) == 0;
    const Integer top = border ? CSS_BORDER_TOP_WIDTH : padding ? CSS_PADDING_TOP : CSS_MARGIN_TOP;
    const Integer right = border ? CSS_BORDER_RIGHT_WIDTH : padding ? CSS_PADDING_RIGHT : CSS_MARGIN_RIGHT;
    const Integer bottom = border ? CSS_BORDER_BOTTOM_WIDTH : padding ? CSS_PADDING_BOTTOM : CSS_MARGIN_BOTTOM;
    const Integer left = border ? CSS_BORDER_LEFT_WIDTH : padding ? CSS_PADDING_LEFT : CSS_MARGIN_LEFT;
    EXPECT_EQ(Text(style, top), c.top) << c.declaration;
    EXPECT_EQ(Text(style, right), c.right) << c.declaration;
    EXPECT_EQ(Text(style, bottom), c.bottom) << c.declaration;
    EXPECT_EQ(Text(style, left), c.left) << c.declaration;
  }
}

// Each side keeps its own width, style and colour, as a browser draws
// them; "!important" stays with each.
TEST(Style, BorderShorthands) {
  struct Case {
    const char* declarations;
    const char* widths;  // top right bottom left
    const char* styles;
    const char* colors;  // "~": the shorthand left the colour out
  };
  const Case cases[] = {
      {"border: 2px ridge #ff0000", "2px 2px 2px 2px", "ridge ridge ridge ridge", "red red red red"},
      {"border: thin solid", "thin thin thin thin", "solid solid solid solid",
       "currentcolor~ currentcolor~ currentcolor~ currentcolor~"},  // kept (was widths 0)
      // What a shorthand leaves out goes back to its initial value (widths
      // were left alone).
      {"border-width: 3px; border: solid red", "medium~ medium~ medium~ medium~", "solid solid solid solid",
       "red red red red"},
      {"border-style: dashed; border: 2px", "2px 2px 2px 2px", "none~ none~ none~ none~",
       "currentcolor~ currentcolor~ currentcolor~ currentcolor~"},
      {"border-top-width: 4px; border-top: dotted", "medium~ - - -", "dotted - - -", "currentcolor~ - - -"},
      {"border: solid; border-left-width: 2px", "medium~ medium~ medium~ 2px", "solid solid solid solid",
       "currentcolor~ currentcolor~ currentcolor~ currentcolor~"},
      {"border: none", "medium~ medium~ medium~ medium~", "none none none none",
       "currentcolor~ currentcolor~ currentcolor~ currentcolor~"},
      {"border: 0", "0 0 0 0", "none~ none~ none~ none~", "currentcolor~ currentcolor~ currentcolor~ currentcolor~"},
      // A shorthand without a colour takes the text's, whatever was before.
      {"border-color: red; border: 1px solid", "1px 1px 1px 1px", "solid solid solid solid",
       "currentcolor~ currentcolor~ currentcolor~ currentcolor~"},
      {"border: 1px solid; border-color: red", "1px 1px 1px 1px", "solid solid solid solid", "red red red red"},
      {"border: 1px solid currentColor", "1px 1px 1px 1px", "solid solid solid solid",
       "currentcolor currentcolor currentcolor currentcolor"},
      {"border-color: red !important; border: 1px solid", "1px 1px 1px 1px", "solid solid solid solid",
       "red! red! red! red!"},
      {"border-left: 1px dashed !important", "- - - 1px!", "- - - dashed!", "- - - currentcolor!~"},
      {"border: 1px solid rgba(0,0,0,0.125)", "1px 1px 1px 1px", "solid solid solid solid",
       "rgba(0,0,0,0.125) rgba(0,0,0,0.125) rgba(0,0,0,0.125) rgba(0,0,0,0.125)"},  // kept
      {"border-top: 3px dotted", "3px - - -", "dotted - - -", "currentcolor~ - - -"},
      {"border-left: 1em double blue", "- - - 1em", "- - - double", "- - - blue"},
      {"border: 1px solid red !important", "1px! 1px! 1px! 1px!", "solid! solid! solid! solid!", "red! red! red! red!"},
      {"border: inherit", "inherit inherit inherit inherit", "inherit inherit inherit inherit",
       "inherit inherit inherit inherit"},
      {"border: 2px wavy", "- - - -", "- - - -", "- - - -"},  // kept whole, see below
      // sides: one side's border is that side's alone
      {"border-bottom: 1px solid #eee", "- - 1px -", "- - solid -", "- - #eeeeee -"},
      {"border-left: 1px solid black; border-right: none", "- medium~ - 1px", "- none - solid",
       "- currentcolor~ - black"},
      {"border-left: 2px solid red; border-right: 1px solid #ddd", "- 1px - 2px", "- solid - solid",
       "- #dddddd - red"},
      {"border-style: solid dashed; border-color: red green blue", "- - - -", "solid dashed solid dashed",
       "red green blue green"},
      {"border: 1px solid; border-top-style: none; border-left-color: navy", "1px 1px 1px 1px",
       "none solid solid solid", "currentcolor~ currentcolor~ currentcolor~ navy"},
  };
  const auto sides = [](const TpsStyle& aStyle, Integer aTop, Integer aRight, Integer aBottom, Integer aLeft) {
    return Text(aStyle, aTop) + " " + Text(aStyle, aRight) + " " + Text(aStyle, aBottom) + " " + Text(aStyle, aLeft);
  };
  for (const auto& c : cases) {
    TpsStyle style(-1, c.declarations);
    EXPECT_EQ(sides(style, CSS_BORDER_TOP_WIDTH, CSS_BORDER_RIGHT_WIDTH, CSS_BORDER_BOTTOM_WIDTH, CSS_BORDER_LEFT_WIDTH),
              c.widths)
        << c.declarations;
    EXPECT_EQ(sides(style, CSS_BORDER_TOP_STYLE, CSS_BORDER_RIGHT_STYLE, CSS_BORDER_BOTTOM_STYLE, CSS_BORDER_LEFT_STYLE),
              c.styles)
        << c.declarations;
    EXPECT_EQ(sides(style, CSS_BORDER_TOP_COLOR, CSS_BORDER_RIGHT_COLOR, CSS_BORDER_BOTTOM_COLOR, CSS_BORDER_LEFT_COLOR),
              c.colors)
        << c.declarations;
  }
  // A word that is no width, style or colour keeps the declaration whole.
  TpsStyle unplaced(-1, "border: 1px var(--style) red; border-top: 2px wavy");
  EXPECT_EQ(unplaced.GetAttributesAsString(), "border:1px var(--style) red;border-top:2px wavy;");
}

// The width keywords are the sizes a browser draws (they read as 0 pixels
// before); a width the shorthand leaves out is "medium". What is written
// back is the declaration as the page had it.
TEST(Style, BorderWidthKeywordsAndResets) {
  struct Case {
    const char* declarations;
    Integer top, right, bottom, left;
    const char* written;
  };
  const Case cases[] = {
      {"border: thin solid", 1, 1, 1, 1, "border:thin solid;"},
      {"border: MEDIUM solid", 3, 3, 3, 3, "border:medium solid;"},
      {"border-width: thin medium thick", 1, 3, 5, 3, 
       "border-top-width:thin;border-bottom-width:thick;border-left-width:medium;border-right-width:medium;"},
      {"border-width: 7px; border: solid red", 3, 3, 3, 3, "border:solid red;"},
      {"border-style: dashed; border: 2px", 2, 2, 2, 2, "border:2px;"},
      {"border-width: 1px; border-left: thick dotted", 1, 1, 1, 5, 
       "border-left:thick dotted;border-top-width:1px;border-bottom-width:1px;border-right-width:1px;"},
      {"border: solid; border-left-width: 2px", 3, 3, 3, 2,
       "border-top:solid;border-right:solid;border-bottom:solid;border-left:2px solid;"},
      {"border: 1px !important; border: solid", 1, 1, 1, 1, "border:1px !important;"},
  };
  for (const auto& c : cases) {
    TpsStyle style(-1, c.declarations);
    const TpsCSSAttributeList& list = style.Attributes();
    EXPECT_EQ(list.GetLengthInPixels(CSS_BORDER_TOP_WIDTH), c.top) << c.declarations;
    EXPECT_EQ(list.GetLengthInPixels(CSS_BORDER_RIGHT_WIDTH), c.right) << c.declarations;
    EXPECT_EQ(list.GetLengthInPixels(CSS_BORDER_BOTTOM_WIDTH), c.bottom) << c.declarations;
    EXPECT_EQ(list.GetLengthInPixels(CSS_BORDER_LEFT_WIDTH), c.left) << c.declarations;
    EXPECT_EQ(style.GetAttributesAsString(), c.written) << c.declarations;
  }
}

// What the model writes back is read by an independent CSS reader as the
// declarations it was given: each border side with its own width, style
// and colour, and an "!important" declaration against a later plain one
// (border_sides.py, tinycss2).
TEST(Style, WrittenBordersAndPrioritiesReadAsGiven) {
  const char* const declarations[] = {
      "border-bottom: 1px solid #eee",
      "border-left: 1px solid black; border-right: none",
      "border-left: 2px solid red; border-right: 1px solid #ddd",
      "border: 1px solid; border-top-style: none; border-left-color: navy",
      "border-style: solid dashed; border-color: red green blue",
      "border: 2px solid red !important; border-left: 1px dotted blue",
      "color: red !important; color: blue",
      "color: red; color: blue !important; color: green",
      // A border without a colour of its own: the text's, not an earlier one.
      "border: 1px solid",
      "border-color: red; border: 1px solid",
      "border-color: red; border-bottom: 2px dashed",
      "border: 1px solid; border-left-color: red",
      "border: 1px solid !important; border-color: red",
      "border-right: none; border-top: 1px solid green",
      "border: 0",
      // What a shorthand leaves out: its initial value, not an earlier one.
      "border-width: 3px; border: solid red",
      "border-style: dashed; border: 2px",
      "border: solid; border-left-width: 2px",
      "border: thin solid; border-right: thick",
      // A declaration left without a value is dropped, as a browser drops
      // it: it neither sets a value nor undoes the one before it.
      "color: ; border-color: ",
      "color: red; color: ",
      "border: 1px solid red; border-left-color: ; border-top: ",
      "color: navy !important; color: ",
      "border-left-color: !important",
  };
  rtl::TProcessOptions options;
  options.Program = "/usr/bin/python3";  // tinycss2 comes with Debian's own Python
  options.Arguments = {std::string(TOLVANE_SOURCE_DIR) + "/tests/htmldoc/model/border_sides.py"};
  std::vector<std::string> written;
  for (const char* text : declarations) {
    written.push_back(TpsStyle(-1, text).GetAttributesAsString());
    options.Arguments.push_back(text);
    options.Arguments.push_back(written.back());
  }
  options.CaptureOutput = true;
  AnsiString out, err;
  ASSERT_EQ(rtl::RunProgram(options, &out, &err), 0u) << "border_sides.py failed (python3-tinycss2): " << err;
  std::istringstream lines(out);
  for (size_t i = 0; i < std::size(declarations); ++i) {
    std::string given, back;
    ASSERT_TRUE(std::getline(lines, given) && std::getline(lines, back)) << out;
    EXPECT_EQ(back, given) << declarations[i] << "\nwritten as " << written[i];
    // Nothing the page did not say: a colour the shorthand left out stays out.
    EXPECT_EQ(written[i].find("currentcolor"), std::string::npos) << declarations[i] << "\nwritten as " << written[i];
  }
  // The shorthand comes back as the page wrote it.
  const std::pair<const char*, const char*> forms[] = {
      {"border: 1px solid", "border:1px solid;"},
      {"border-color: red; border: 1px solid", "border:1px solid;"},
      {"border-bottom: 2px dashed", "border-bottom:2px dashed;"},
      {"border: none", "border:none;"},
      {"border: 1px solid; border-left-color: red",
       "border-top:1px solid;border-right:1px solid;border-bottom:1px solid;border-left-width:1px;border-left-style:solid;"
       "border-left-color:red;"},
  };
  for (const auto& [given, expected] : forms) EXPECT_EQ(TpsStyle(-1, given).GetAttributesAsString(), expected) << given;
}

TEST(Style, WrittenForms) {
  TpsStyle one(-1, "color:red");
  one.SetName("p");
  EXPECT_EQ(one.GetAsString(), "p { color:red; }");

  TpsStyle two(-1, "float:left; color:red");
  two.SetName("p");
  two.LineBreaks = two.MultiLine = two.BraceOnOwnLine = two.Indent = true;
  EXPECT_EQ(two.GetAsString(), "p\r\n{\r\n  color:red;\r\n  float:left;\r\n}");
  two.BraceOnOwnLine = false;
  EXPECT_EQ(two.GetAsString(), "p {\r\n  color:red;\r\n  float:left;\r\n}");
  two.MultiLine = false;
  two.LineBreaks = false;
  EXPECT_EQ(two.GetAsString(), "p { color:red;float:left; }");

  TpsStyle mixed(-1, "color:red; cursor:pointer");
  mixed.SetName("note");
  mixed.SetIsClass(true);
  EXPECT_EQ(mixed.GetAsString(), ".note { color:red;cursor:pointer; }");
  mixed.LineBreaks = mixed.MultiLine = mixed.Indent = true;
  EXPECT_EQ(mixed.GetAsString(), ".note {\r\n  color:red;\r\n  cursor:pointer;\r\n}");

  TpsStyle empty(-1, "");
  empty.SetName("p");
  EXPECT_EQ(empty.GetAsString(), "");

  auto copy = mixed.Clone();
  EXPECT_EQ(copy->GetSelector(), ".note");
  EXPECT_TRUE(copy->HasSameAttributes(mixed));
  EXPECT_EQ(copy->GetAttributesAsString(), mixed.GetAttributesAsString());
}

TEST(Style, ReadingsAndDeclarationRoutines) {
  struct Case {
    const char* declarations;
    double value;
    Byte unit;
  };
  const Case sizes[] = {
      {"font-size: 12pt", 12, 1}, {"font-size: 2pc", 2, 2},  {"font-size:1in", 1, 3},
      {"font-size:3mm", 3, 4},    {"font-size:1cm", 1, 5},   {"font-size:10px", 10, 6},
      {"font-size:2em", 2, 7},    {"font-size:1ex", 1, 8},   {"font-size:150%", 150, 9},
      {"font-size:small", 0, 0},  {"color:red", 0, 6},       {"font-size: 12 PT", 12, 1},
  };
  for (const auto& c : sizes) {
    const TpsFontSizeValue size = DeclarationsFontSize(c.declarations);
    EXPECT_DOUBLE_EQ(size.Value, c.value) << c.declarations;
    EXPECT_EQ(size.Unit, c.unit) << c.declarations;
  }
  EXPECT_EQ(DeclarationsFontFamily("font-family: Verdana; color: red"), "Verdana");
  EXPECT_EQ(DeclarationsFontFamily("color: red"), "");
  EXPECT_EQ(DeclarationsDifference("color:red; margin:1px; cursor:x", "color:red; margin:2px; float:left; cursor:x; z:1"),
            "margin:2px;float:left;z:1;");

  TpsStyle style(-1, "text-align: center; float: right");
  EXPECT_EQ(style.GetTextAlign(), 2);
  style.SetTextAlign(4);
  EXPECT_EQ(Text(style, CSS_TEXT_ALIGN), "justify");
  style.SetAttributeValue(CSS_FLOAT, 1);
  EXPECT_EQ(Text(style, CSS_FLOAT), "left");
  style.SetBackgroundColor("#000080");
  EXPECT_EQ(Text(style, CSS_BACKGROUND_COLOR), "navy");
}

TEST(StyleSheet, RulesSelectorsAndIds) {
  TpsStyleSheet sheet;
  EXPECT_EQ(sheet.GetCount(), 1);
  EXPECT_EQ(sheet.GetStyle(sheet.InternalEmptyId())->Name(), "internal-empty");
  const Integer note = sheet.AddStyle("Note", true, "color:red", true);
  EXPECT_EQ(sheet.AddStyle("Note", true, "color:blue", true), note);
  EXPECT_EQ(sheet.IndexOfStyle(".NOTE"), note);
  EXPECT_EQ(sheet.IndexOfStyle("note"), -1);
  EXPECT_EQ(sheet.GetStyle(note)->GetSelector(), ".Note");  // kept (was ".note")
  EXPECT_EQ(sheet.GetStyle(note)->Attributes().GetColor(CSS_COLOR), 0x000000FFu);
  EXPECT_EQ(sheet.FindStyle(".note"), sheet.GetStyle(note));
  EXPECT_EQ(sheet.GetStyle(99), nullptr);
  EXPECT_EQ(sheet.GetStyle(-1), nullptr);
  EXPECT_EQ(sheet.GetMaxStyleId(), 1);

  auto style = std::make_unique<TpsStyle>(77, "float:left");
  style->SetName("#MainMenu");
  const Integer menu = sheet.AddStyleObject(std::move(style));
  EXPECT_EQ(menu, 2);
  EXPECT_EQ(sheet.GetStyle(menu)->Id(), 2);
  EXPECT_EQ(sheet.IndexOfStyle("#mainmenu"), menu);
  EXPECT_EQ(sheet.GetFloat(menu), 0);
  EXPECT_EQ(sheet.GetFloat(note), 2);
  EXPECT_EQ(sheet.GetFloat(99), 2);
  EXPECT_TRUE(sheet.StyleHasAttribute(menu, CSS_FLOAT));
  EXPECT_FALSE(sheet.StyleHasAttribute(menu, CSS_COLOR));
  EXPECT_FALSE(sheet.StyleHasAttribute(99, CSS_FLOAT));

  sheet.AddStyle("h1", false, "font-family: Arial; font-size: 24pt", true);
  EXPECT_EQ(sheet.GetFontFamily("H1"), "Arial");
  EXPECT_DOUBLE_EQ(sheet.GetFontSize("h1").Value, 24);
  EXPECT_EQ(sheet.GetFontFamily("h2"), "");
  EXPECT_DOUBLE_EQ(sheet.GetFontSize("h2").Value, 0);
  EXPECT_EQ(sheet.GetFontSize("h2").Unit, 6);
}

TEST(StyleSheet, SetStyleAttributeAndUnknownProperties) {
  TpsStyleSheet sheet;
  EXPECT_THROW(sheet.SetStyleAttribute("p", "bogus", "1", false, nullptr),
               EpsHtmlEditCssParserUnknownAttributeException);
  std::vector<std::string> seen;
  bool remove = false;
  const auto handler = [&](TObjectPtr aSender, const AnsiString& aStyle, const AnsiString& aName, bool& ioDelete) {
    EXPECT_EQ(aSender, &sheet);
    seen.push_back(aStyle + "/" + aName);
    ioDelete = remove;
  };
  sheet.SetStyleAttribute("p", "bogus", "1", false, handler);
  remove = true;
  sheet.SetStyleAttribute("p", "other", "2", false, handler);
  sheet.SetStyleAttribute("note", "color", "red", true, handler);
  EXPECT_EQ(seen, (std::vector<std::string>{"p/bogus", "p/other"}));
  EXPECT_EQ(sheet.FindStyle("p")->GetAttributesAsString(), "bogus:1;");
  EXPECT_TRUE(sheet.FindStyle(".note")->IsClass());
  EXPECT_THROW(sheet.SetStyleAttribute("p", "margin", "1 2 3 4 5", false, handler),
               EpsHtmlEditCssParserInvalidAttributeValueException);
}

// A value typed half-way ("color: ;") is no value: nothing of the rule's
// other declarations, nor a value the user never wrote, comes of it, in a
// rule, an element's own style and a property set alone.
TEST(StyleSheet, ADeclarationWithoutAValueIsDropped) {
  const struct {
    const char* css;
    const char* written;
  } cases[] = {
      {".broken { color: ; font-size: big; }", ".broken { font-size:big; }"},
      {"p { color: ; }", ""},
      {"p { background-color: red; background-color:   ; margin: ; padding: 2px }",
       "p { padding:2px;background-color:red; }"},
      {"p { border-color: ; border: ; color: blue }", "p { color:blue; }"},
      {"p { font-family: ; font-size: !important; text-align: center }", "p { text-align:center; }"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.css);
    TpsStyleSheet sheet;
    LoadCss(sheet, c.css);
    EXPECT_EQ(sheet.GetAsString(), c.written);
  }
  TpsStyle own(-1, "color:;width: 5px");
  EXPECT_FALSE(own.Attributes().HasAttribute(CSS_COLOR));
  EXPECT_EQ(own.GetAttributesAsString(), "width:5px;");
  own.SetAttributeAsString("color", "blue");
  own.SetAttributeAsString("color", " ");
  EXPECT_EQ(own.Attributes().GetColor(CSS_COLOR), 0x00FF0000u);
}

TEST(StyleSheet, WrittenSheetKeepsAtRulesInPlace) {
  TpsStyleSheet sheet;
  LoadCss(sheet,
          "@media print { p { color: red } }\n"
          "p { color: blue }\n"
          "@import url(\"a.css\");\n"
          "@charset \"utf-8\";\n"
          ".Note, #Top { float: left; cursor: pointer }\n"
          "@font-face { font-family: x; src: url(x.woff) }\n");
  sheet.AddStyle("internal-3", false, "color:red", false);
  EXPECT_EQ(sheet.GetAsString(),
            "@import url(\"a.css\");\r\n"
            "@charset \"utf-8\";\r\n"
            "p { color:blue; }\r\n"
            ".Note { float:left;cursor:pointer; }\r\n"
            "#Top { float:left;cursor:pointer; }\r\n"
            "@media print { p { color: red } }\r\n"
            "@font-face { font-family: x; src: url(x.woff) }");

  TpsStyleSheet beautiful;
  beautiful.Beautify = true;
  LoadCss(beautiful, "p { color: blue; float: left } b { color: red }");
  EXPECT_EQ(beautiful.GetAsString(), "p\r\n{\r\n  color:blue;\r\n  float:left;\r\n}\r\nb { color:red; }");
}

// A user's comments stay where they were written: one before a rule is
// written before it, one inside a rule's block inside it after the
// declaration it followed, one that no rule follows with the at-rules. Read again,
// the written sheet writes the same; a linked sheet's comments stay out
// of the page.
TEST(StyleSheet, WrittenSheetKeepsTheUsersCommentsInTheirPlaces) {
  struct Row {
    const char* what;
    const char* css;
    const char* written;
  } rows[] = {
      {"before rules and inside one",
       "/* Site styles */\np { color: blue }\n/* alarms: red */\n.alarm { color: red /* bright */ }\n",
       "/* Site styles */\r\np { color:blue; }\r\n/* alarms: red */\r\n.alarm { color:red; /* bright */ }"},
      {"between declarations, and a rule of comments alone",
       "p { color: red; /* why */ margin: 0 } q { /* later */ }",
       "p { margin:0;color:red; /* why */ }\r\nq { /* later */ }"},
      {"between declarations written in their order", "p { color: red; /* why */ float: left }",
       "p { color:red; /* why */ float:left; }"},
      {"before the first declaration, and inside a value: after its declaration",
       "p { /* first */ color: /* dark */ red; float: left /* last */ }",
       "p { /* first */ color:red; /* dark */ float:left; /* last */ }"},
      {"after a shorthand written as its parts", "p { margin: 0; /* no room */ color: red }",
       "p { margin:0; /* no room */ color:red; }"},
      {"before a group: with its first rule", "/* both */ h1, h2 { color: red }",
       "/* both */\r\nh1 { color:red; }\r\nh2 { color:red; }"},
      {"inside the selector: before the rule", "p /* odd */ { color: red }", "/* odd */\r\np { color:red; }"},
      {"before an at-rule and at the end: with the at-rules",
       "p { color: red } /* media */ @media print { p { color: black } } /* end",
       "p { color:red; }\r\n/* media */\r\n@media print { p { color: black } }\r\n/* end*/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TpsStyleSheet sheet;
    LoadCss(sheet, row.css);
    const AnsiString written = sheet.GetAsString();
    EXPECT_EQ(written, row.written);
    TpsStyleSheet again;
    LoadCss(again, written);
    EXPECT_EQ(again.GetAsString(), written);
    EXPECT_EQ(sheet.Clone()->GetAsString(), written);
  }

  TpsStyleSheet beautiful;
  beautiful.Beautify = true;
  LoadCss(beautiful, "/* note */ p { color: red; /* why */ float: left }");
  EXPECT_EQ(beautiful.GetAsString(), "/* note */\r\np\r\n{\r\n  color:red;\r\n  /* why */\r\n  float:left;\r\n}");

  TpsStyleSheet sheet;
  LoadCss(sheet, "/* alarms: red */ .alarm { color: red }");
  LoadCss(sheet, "/* the linked file's */ .alarm { font-weight: bold /* its own */ } b { color: green }", cssErrorAll,
          soLinked);
  LoadCss(sheet, "/* the linked file's */ .alarm { font-weight: bold /* its own */ }", cssErrorAll, soLinked);
  EXPECT_EQ(sheet.GetPageAsString(), "/* alarms: red */\r\n.alarm { color:red; }");
  // Read twice, a linked sheet's comment is there once, with its own rule.
  EXPECT_EQ(sheet.GetAsString(),
            "/* alarms: red */\r\n.alarm { color:red; }\r\n/* the linked file's */\r\n"
            ".alarm { font-weight:bold; /* its own */ }\r\nb { color:green; }");
}

// What a reader took to the end of the text, or a value that holds a
// brace or a semicolon, is written so that it cannot swallow what follows.
TEST(StyleSheet, WrittenTextReadsBackTheSame) {
  TpsStyleSheet sheet;
  LoadCss(sheet, "p { color: red; background: url(a.png }");
  sheet.FindStyle("p")->SetAttributeAsString("width", "{;}");
  sheet.AddAtRule("@media print { q { color: red }");
  sheet.AddAtRule("@import 'x.css'");
  const AnsiString written = sheet.GetAsString();
  EXPECT_EQ(written, "@import 'x.css';\r\np { width:\\{\\;\\};color:red; }\r\n@media print { q { color: red }}");
  TpsStyleSheet again;
  LoadCss(again, written);
  EXPECT_EQ(again.GetAsString(), written);
}

// One sheet styles the editor's view; each declaration remembers where it
// came from, and a page is written with its own and the user's alone.
TEST(StyleSheet, OriginsDecideWhatThePageHolds) {
  TpsStyleSheet sheet;
  LoadCss(sheet, "body { width: 500px; color: black } p { margin-bottom: 10px } img { margin: 5px }", cssErrorAll,
          soBuiltIn);
  LoadCss(sheet, "@media print { p { color: gray } } .header { font-weight: bold } td { padding: 2px }",
          cssErrorAll, soApplication);
  LoadCss(sheet, "table { border-collapse: collapse; zoom: 1 }", cssErrorAll, soLinked);
  LoadCss(sheet, "@import url(\"own.css\"); p { margin-bottom: 10px; color: navy } .pins { width: 88px; hyphens: auto }",
          cssErrorAll, soPage);
  sheet.SetStyleAttribute("td", "color", "red", false, nullptr, soUser);
  sheet.SetStyleAttribute("header", "font-weight", "normal", true, nullptr, soUser);
  const std::string whole = sheet.GetAsString();
  for (const char* all : {"width:500px", "margin:5px", "@media print", "border-collapse:collapse", "zoom:1"})
    EXPECT_NE(whole.find(all), std::string::npos) << all << "\n" << whole;
  // A page declaration equal to the built-in one is the page's all the
  // same; the user's change to an application rule is the user's.
  EXPECT_EQ(sheet.GetPageAsString(),
            "@import url(\"own.css\");\r\n"
            "p { margin-bottom:10px;color:navy; }\r\n"
            ".header { font-weight:normal; }\r\n"
            "td { color:red; }\r\n"
            ".pins { width:88px;hyphens:auto; }");
  TpsStyleSheet empty;
  LoadCss(empty, "body { width: 500px } @font-face { font-family: x }", cssErrorAll, soBuiltIn);
  EXPECT_EQ(empty.GetPageAsString(), "");

  // The whole sheet read again as the user's: what the user left as it was
  // keeps its origin, a changed or new declaration is the user's.
  std::unique_ptr<TpsStyleSheet> before = sheet.Clone();
  EXPECT_EQ(before->GetAsString(), whole);
  EXPECT_EQ(before->GetPageAsString(), sheet.GetPageAsString());
  std::string edited = whole;
  edited.replace(edited.find("width:500px"), 11, "width:400px");
  TpsStyleSheet again;
  LoadCss(again, edited + "\r\nem { color: green }", cssErrorAll, soUser);
  again.KeepOrigins(*before, soUser);
  EXPECT_EQ(again.GetPageAsString(),
            "@import url(\"own.css\");\r\n"
            "body { width:400px; }\r\n"
            "p { margin-bottom:10px;color:navy; }\r\n"
            ".header { font-weight:normal; }\r\n"
            "td { color:red; }\r\n"
            ".pins { width:88px;hyphens:auto; }\r\n"
            "em { color:green; }");
}

// The whole sheet read again as the user's after the Stylesheet view: a
// comment of another author left as it was stays that author's, before
// its rule and inside it, so the page does not take the linked file's
// comments for its own; a comment the user added, and one the user's own
// rule held, are written with the page.
TEST(StyleSheet, ACommentLeftAsItWasKeepsItsAuthor) {
  TpsStyleSheet sheet;
  LoadCss(sheet, "/* built in */ body { margin: 0 }", cssErrorAll, soBuiltIn);
  LoadCss(sheet, "/* the page's */ .pins { width: 88px }", cssErrorAll, soPage);
  LoadCss(sheet, "/* Headings \xE2\x80\x93 f\xC3\xBCr alle */ h1 { color: #204080 /* blue */ } .warn { color: red }",
          cssErrorAll, soLinked);
  const AnsiString whole = sheet.GetAsString();
  ASSERT_EQ(sheet.GetPageAsString(), "/* the page's */\r\n.pins { width:88px; }");

  struct Row {
    const char* what;
    AnsiString edited;
    const char* page;
  } rows[] = {
      {"nothing changed", whole, "/* the page's */\r\n.pins { width:88px; }"},
      {"a rule and a comment added", whole + "\r\n.neu { color: green } /* gr\xC3\xBCn */",
       "/* the page's */\r\n.pins { width:88px; }\r\n.neu { color:green; }\r\n/* gr\xC3\xBCn */"},
      {"a comment added before the linked rule, in a rule of its own", whole + "\r\n/* mine */ .warn { }",
       "/* the page's */\r\n.pins { width:88px; }\r\n/* mine */"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TpsStyleSheet again;
    LoadCss(again, row.edited, cssErrorAll, soUser);
    again.KeepOrigins(sheet, soUser);
    EXPECT_EQ(again.GetPageAsString(), row.page);
    // The linked file read once more as the page loads again adds nothing.
    LoadCss(again, "/* Headings \xE2\x80\x93 f\xC3\xBCr alle */ h1 { color: #204080 /* blue */ } .warn { color: red }",
            cssErrorAll, soLinked);
    EXPECT_EQ(again.GetPageAsString(), row.page);
  }
}

namespace {

// One text read into the sheet as one author's; an empty text stands for
// the user's change made outside any text (an editor command on the rule).
struct AuthorText {
  const char* Css;
  Byte Origin;
};

// The property as the cascade gives it to an element of that name.
std::string CascadeValueOf(TpsStyleSheet& aSheet, const char* aName, Integer aProperty) {
  TpsStyleContextTree tree(&aSheet);
  const TpsCSSAttributeList* cascade = tree.GetAttributes({aSheet.IndexOfStyle(aName)});
  const TpsCSSAttribute* attribute = cascade ? cascade->GetAttribute(aProperty) : nullptr;
  if (!attribute) return "-";
  return attribute->GetAsString() + (attribute->Important ? "!" : "");
}

}  // namespace

// A name's rule written by the page and by the sheet it links to is a rule
// of each: the one read later (the head's order) wins, as in a browser,
// and the page keeps its own declaration to be written back. Read again
// over the sheet (a source view written back, the linked file edited), the
// linked sheet goes back into its own rule, and the head's order still
// decides; a declaration the user or the page set in the linked sheet's
// rule stays against it unless the linked one is important.
TEST(StyleSheet, ANamesRuleOfThePageAndOfTheLinkedSheetWinsInTheHeadsOrder) {
  struct Case {
    const char* Name;
    std::vector<AuthorText> Reads;
    const char* Color;  // what a paragraph takes
    const char* Page;   // what the page writes
  } cases[] = {
      {"the style element before the link", {{"p { color: navy }", soPage}, {"p { color: red }", soLinked}}, "red",
       "p { color:navy; }"},
      {"the link before the style element", {{"p { color: red }", soLinked}, {"p { color: navy }", soPage}}, "navy",
       "p { color:navy; }"},
      {"the linked sheet edited and read again, after the page",
       {{"p { color: navy }", soPage}, {"p { color: red }", soLinked}, {"p { color: green }", soLinked}}, "green",
       "p { color:navy; }"},
      {"the linked sheet edited and read again, before the page",
       {{"p { color: red }", soLinked}, {"p { color: navy }", soPage}, {"p { color: green }", soLinked}}, "navy",
       "p { color:navy; }"},
      {"a built-in colour gives way", {{"p { color: navy }", soBuiltIn}, {"p { color: red }", soLinked}}, "red", ""},
      {"the page's important declaration", {{"p { color: navy !important }", soPage}, {"p { color: red }", soLinked}},
       "navy!", "p { color:navy !important; }"},
      {"an important linked declaration over the later page",
       {{"p { color: red !important }", soLinked}, {"p { color: navy }", soPage}}, "red!", "p { color:navy; }"},
      {"the user's change to the linked rule, read again",
       {{"p { color: red; font-weight: bold }", soLinked}, {"", soUser}, {"p { color: red; font-weight: bold }", soLinked}},
       "navy", "p { color:navy; }"},
      {"beside the page's, the linked sheet's own property",
       {{"p { color: navy }", soPage}, {"p { font-weight: bold }", soLinked}}, "navy", "p { color:navy; }"},
      {"a declaration the model does not know stays the page's",
       {{"p { hyphens: auto }", soPage}, {"p { hyphens: none }", soLinked}}, "-", "p { hyphens:auto; }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TpsStyleSheet sheet;
    for (const AuthorText& read : c.Reads) {
      if (*read.Css)
        LoadCss(sheet, read.Css, cssErrorAll, read.Origin);
      else
        sheet.SetStyleAttribute("p", "color", "navy", false, nullptr, read.Origin);
    }
    EXPECT_EQ(CascadeValueOf(sheet, "p", CSS_COLOR), c.Color);
    EXPECT_EQ(sheet.GetPageAsString(), c.Page);
  }

  // The whole sheet as the Stylesheet view writes it back, then the linked
  // file read again as the page is loaded once more: nothing doubled, the
  // page's declaration kept, the later author still winning.
  for (const bool styleFirst : {true, false}) {
    SCOPED_TRACE(styleFirst ? "style first, through the whole text" : "link first, through the whole text");
    TpsStyleSheet sheet;
    const std::vector<AuthorText> reads = {{"p { color: navy; font-weight: bold }", soPage}, {"p { color: red }", soLinked}};
    for (size_t i = 0; i < 2; ++i) {
      const AuthorText& read = reads[styleFirst ? i : 1 - i];
      LoadCss(sheet, read.Css, cssErrorAll, read.Origin);
    }
    const AnsiString whole = sheet.GetAsString();
    TpsStyleSheet again;
    LoadCss(again, whole, cssErrorAll, soUser);
    again.KeepOrigins(sheet, soUser);
    LoadCss(again, "p { color: red }", cssErrorAll, soLinked);
    EXPECT_EQ(again.GetAsString(), whole);
    EXPECT_EQ(CascadeValueOf(again, "p", CSS_COLOR), styleFirst ? "red" : "navy");
    EXPECT_EQ(CascadeValueOf(again, "p", CSS_FONT_WEIGHT), "bold");
    EXPECT_EQ(again.GetPageAsString(), "p { font-weight:bold;color:navy; }");
  }
}

// A change made outside a text's reading to a selector both authors wrote
// goes into the selector's last rule, the one the cascade lets win, and is
// written with the page whichever author's rule holds it.
TEST(StyleSheet, AChangeOutsideAReadingGoesIntoTheRuleThatWins) {
  struct Case {
    const char* Name;
    std::vector<AuthorText> Reads;
    const char* Selector;  // as looked up, and the element's name or class
    const char* Page;
  } cases[] = {
      {"the page's class after the linked one",
       {{".a { color: red } .b { color: green }", soLinked}, {".a { color: blue }", soPage}}, ".a",
       ".a { color:navy; }"},
      {"the linked class after the page's",
       {{".a { color: blue }", soPage}, {".b { color: green } .a { color: red }", soLinked}}, ".a",
       ".a { color:blue; }\r\n.a { color:navy; }"},
      {"a name's rule of both", {{"p { color: red }", soLinked}, {"p { color: blue }", soPage}}, "p",
       "p { color:navy; }"},
      {"a class of one author", {{".a { color: red }", soLinked}}, ".a", ".a { color:navy; }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TpsStyleSheet sheet;
    for (const AuthorText& read : c.Reads) LoadCss(sheet, read.Css, cssErrorAll, read.Origin);
    const bool isClass = c.Selector[0] == '.';
    sheet.SetStyleAttribute(c.Selector + (isClass ? 1 : 0), "color", "navy", isClass, nullptr, soUser);
    const Integer first = sheet.IndexOfStyle(c.Selector);
    std::vector<Integer> ids{first};
    if (isClass && sheet.LaterRules(first))
      for (Integer id : *sheet.LaterRules(first)) ids.push_back(id);
    TpsStyleContextTree tree(&sheet);
    EXPECT_EQ(tree.GetAttributes(ids)->GetAttribute(CSS_COLOR)->GetAsString(), "navy");
    EXPECT_EQ(sheet.GetPageAsString(), c.Page);
  }
}

// A class or id selector that the sheet the page links to and the page's
// own style both write is a rule of each at the place each wrote it, so
// the later wins over the rules between them as in a browser, and the
// page is written back with its rules in its order. The editor's own
// rules stay one rule with the author's.
TEST(StyleSheet, EachAuthorsRuleOfASelectorStandsWhereItWasWritten) {
  const char* linked = ".a { color: blue } .c { color: red }";
  const char* page = ".b { color: green } .a { color: red } .c { color: blue }";
  struct Read {
    const char* Css;
    Byte Origin;
  };
  struct Case {
    const char* Name;
    std::vector<Read> Reads;
    const char* Whole;
    const char* Page;
  } cases[] = {
      {"the page after the linked sheet",
       {{linked, soLinked}, {page, soPage}},
       ".a { color:blue; }\r\n.c { color:red; }\r\n.b { color:green; }\r\n.a { color:red; }\r\n.c { color:blue; }",
       ".b { color:green; }\r\n.a { color:red; }\r\n.c { color:blue; }"},
      {"the linked sheet read again",
       {{linked, soLinked}, {page, soPage}, {linked, soLinked}},
       ".a { color:blue; }\r\n.c { color:red; }\r\n.b { color:green; }\r\n.a { color:red; }\r\n.c { color:blue; }",
       ".b { color:green; }\r\n.a { color:red; }\r\n.c { color:blue; }"},
      {"the page read again",
       {{linked, soLinked}, {page, soPage}, {".b { color: green } .a { color: navy } .c { color: blue }", soPage}},
       ".a { color:blue; }\r\n.c { color:red; }\r\n.b { color:green; }\r\n.a { color:navy; }\r\n.c { color:blue; }",
       ".b { color:green; }\r\n.a { color:navy; }\r\n.c { color:blue; }"},
      {"the page's selector twice",
       {{linked, soLinked}, {".a { color: red } .b { color: green } .a { color: navy }", soPage}},
       ".a { color:blue; }\r\n.c { color:red; }\r\n.a { color:red; }\r\n.b { color:green; }\r\n.a { color:navy; }",
       ".a { color:red; }\r\n.b { color:green; }\r\n.a { color:navy; }"},
      {"the linked sheet after the page",
       {{".a { color: red }", soPage}, {".b { color: green } .a { color: blue }", soLinked}},
       ".a { color:red; }\r\n.b { color:green; }\r\n.a { color:blue; }", ".a { color:red; }"},
      {"the user's text after the linked sheet",
       {{"#x { color: blue }", soLinked}, {"#x { color: red }", soUser}},
       "#x { color:blue; }\r\n#x { color:red; }", "#x { color:red; }"},
      {"the editor's class",
       {{".h3 { font-size: 18px }", soBuiltIn}, {".b { color: green } .h3 { color: navy }", soPage}},
       ".h3 { font-size:18px;color:navy; }\r\n.b { color:green; }", ".h3 { color:navy; }\r\n.b { color:green; }"},
      {"a name's rule", {{"p { color: blue }", soLinked}, {".b { color: green } p { color: red }", soPage}},
       "p { color:blue; }\r\n.b { color:green; }\r\np { color:red; }", ".b { color:green; }\r\np { color:red; }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TpsStyleSheet sheet;
    for (const Read& read : c.Reads) LoadCss(sheet, read.Css, cssErrorAll, read.Origin);
    EXPECT_EQ(sheet.GetAsString(), c.Whole);
    EXPECT_EQ(sheet.GetPageAsString(), c.Page);
  }
}

// A class the page's tags carry is served with the page as the editor's
// view draws it: what the built-in rules and the application's sheets
// give it is written beside the page's own declarations; a linked sheet,
// which the module serves itself, and the classes no tag carries stay out.
TEST(StyleSheet, AClassThePageCarriesIsWrittenAsTheEditorsSheetsStyleIt) {
  TpsStyleSheet sheet;
  LoadCss(sheet, "h2, .h2 { font-size: 18pt; font-weight: bold } .h3 { font-size: 18px }", cssErrorAll, soBuiltIn);
  LoadCss(sheet, ".note { font-style: italic } p { margin-top: 16px }", cssErrorAll, soApplication);
  LoadCss(sheet, ".alarm { color: red } .note { color: gray }", cssErrorAll, soLinked);
  LoadCss(sheet, ".h3 { color: navy }", cssErrorAll, soPage);
  struct Case {
    const char* Name;
    std::vector<AnsiString> Classes;
    const char* Written;
  } cases[] = {
      {"no class", {}, ".h3 { color:navy; }"},
      {"a built-in class", {"h2"}, ".h2 { font-size:18pt;font-weight:bold; }\r\n.h3 { color:navy; }"},
      {"in another case", {"H2"}, ".h2 { font-size:18pt;font-weight:bold; }\r\n.h3 { color:navy; }"},
      {"beside the page's own", {"h3"}, ".h3 { font-size:18px;color:navy; }"},
      {"an application class, its linked part left out", {"note"}, ".h3 { color:navy; }\r\n.note { font-style:italic; }"},
      {"a linked class alone", {"alarm"}, ".h3 { color:navy; }"},
      {"a class no sheet has", {"nowhere"}, ".h3 { color:navy; }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(sheet.GetPageAsString(c.Classes), c.Written);
  }
  // The element rule of the same name is never written for a class.
  EXPECT_EQ(sheet.GetPageAsString({"h2"}).find("\nh2"), std::string::npos);
}

TEST(StyleSheet, ErrorModesThroughTheSink) {
  TpsStyleSheet sheet;
  SheetSink sink(sheet);
  EXPECT_THROW(ApplyStyleSheetText("p { margin: 1 2 3 4 5 }", sink, cssErrorSkipUnknown),
               EpsHtmlEditCssParserException);
  EXPECT_NO_THROW(ApplyStyleSheetText("p { margin: 1 2 3 4 5; color: red }", sink, cssErrorSkipInvalid));
  EXPECT_EQ(sheet.FindStyle("p")->Attributes().GetColor(CSS_COLOR), 0x000000FFu);
  try {
    ApplyStyleSheetText("p { color: red }\n. { color: red }", sink, cssErrorAll);
    ADD_FAILURE();
  } catch (const EpsHtmlEditCssParserException& e) {
    EXPECT_EQ(e.Line, 1);
    EXPECT_NE(e.Message().find("empty style name!"), std::string::npos);
  }
}

TEST(ContextTree, CascadeReuseAndRebuild) {
  TpsStyleSheet sheet;
  const Integer body = sheet.AddStyle("body", false, "color:black; font-size:12pt", true);
  const Integer p = sheet.AddStyle("p", false, "color:blue", true);
  const Integer span = sheet.AddStyle("span", false, "font-weight:bold", true);
  TpsStyleContextTree tree(&sheet);
  int notified = 0;
  tree.Subscribe(&notified, [&](TObjectPtr aSender) {
    EXPECT_EQ(aSender, &tree);
    ++notified;
  });

  EXPECT_EQ(tree.GetAttributes({}), nullptr);
  const TpsCSSAttributeList* bodyP = tree.GetAttributes({body, p});
  EXPECT_EQ(tree.NodeCount(), 2);
  EXPECT_EQ(bodyP->GetColor(CSS_COLOR), 0x00FF0000u);
  const TpsCSSAttributeList* bodyPSpan = tree.GetAttributes({body, p, span});
  EXPECT_EQ(tree.NodeCount(), 3);  // the [body, p] node is reused
  EXPECT_EQ(tree.GetAttributes({body, p}), bodyP);
  EXPECT_EQ(bodyPSpan->GetEnumValue(CSS_FONT_WEIGHT), 1);
  EXPECT_EQ(bodyPSpan->GetColor(CSS_COLOR), 0x00FF0000u);

  // One root per first id: [p] is not [body].
  const TpsCSSAttributeList* justP = tree.GetAttributes({p});
  EXPECT_FALSE(justP->HasAttribute(CSS_FONT_SIZE));
  EXPECT_EQ(tree.NodeCount(), 4);

  // Ids newer than a node, and ids the sheet does not hold, answer.
  const Integer em = sheet.AddStyle("em", false, "font-style:italic", true);
  EXPECT_EQ(tree.GetAttributes({body, p, em})->GetEnumValue(CSS_FONT_STYLE), 1);
  EXPECT_TRUE(tree.GetAttributes({body, 4711})->SameAs(*tree.GetAttributes({body})));

  // After a change of the sheet both are rebuilt.
  sheet.FindStyle("p")->SetAttributeAsString("color", "green");
  tree.Invalidate();
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(tree.NodeCount(), 0);
  EXPECT_EQ(tree.GetAttributes({body, p})->GetColor(CSS_COLOR), 0x00008000u);
  EXPECT_EQ(tree.GetAttributes({body, p, span})->GetColor(CSS_COLOR), 0x00008000u);
  EXPECT_EQ(tree.NodeCount(), 3);
  tree.Unsubscribe(&notified);
}

// "!important" wins over a later plain declaration among the rules of one
// element (tag, class, inline style), not over what a nested element
// declares itself: an inherited value carries no priority.
TEST(ContextTree, ImportantHoldsWithinOneElement) {
  TpsStyleSheet sheet;
  LoadCss(sheet,
          "p { color: red !important; border-bottom: 2px solid navy !important } "
          ".x { color: blue; border-bottom: 1px dotted gray } span { color: green } "
          ".y { color: purple !important }");
  const Integer p = sheet.IndexOfStyle("p"), x = sheet.IndexOfStyle(".x"), span = sheet.IndexOfStyle("span"),
                y = sheet.IndexOfStyle(".y");
  TpsStyleContextTree tree(&sheet);
  struct Case {
    const char* name;
    std::vector<Integer> ids;
    TColor color;
  };
  const Case cases[] = {
      {"p then .x on one element", {-1, p, x}, 0x000000FFu},
      {"a nested span's own colour", {-1, p, x, -1, span}, 0x00008000u},
      {"a nested element without one inherits", {-1, p, x, -1, y, -1}, 0x00800080u},
      {"important against important: the later", {-1, p, y}, 0x00800080u},
      {"no level marks: one element", {p, x, span}, 0x000000FFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TpsCSSAttributeList* cascade = tree.GetAttributes(c.ids);
    ASSERT_NE(cascade, nullptr);
    EXPECT_EQ(cascade->GetColor(CSS_COLOR), c.color);
  }
  const TpsCSSAttributeList* cascade = tree.GetAttributes({-1, p, x});
  EXPECT_EQ(cascade->GetColor(CSS_BORDER_BOTTOM_COLOR), 0x00800000u);
  EXPECT_EQ(cascade->GetEnumValue(CSS_BORDER_BOTTOM_STYLE), 4);
  EXPECT_EQ(cascade->GetLengthInPixels(CSS_BORDER_BOTTOM_WIDTH), 2);
  // The style stack marks the levels itself.
  TpsStyleStack stack(&tree);
  stack.BeginLevel();
  stack.PushStyle(p);
  stack.PushStyle(x);
  stack.PushSeparator();
  EXPECT_EQ(stack.GetColor(CSS_COLOR), 0x000000FFu);
  stack.BeginLevel();
  stack.PushStyle(span);
  EXPECT_EQ(stack.GetColor(CSS_COLOR), 0x00008000u);
  stack.EndLevel();
  EXPECT_EQ(stack.GetColor(CSS_COLOR), 0x000000FFu);
}

// Within one element a rule of the page, or of a sheet it links to, wins
// over the editor's and the application's own rules whatever their
// selectors weigh, as a browser's author rules over its defaults: the
// page's "*" over the built-in "a". What the element inherits weighs
// nothing against any rule of its own, the built-in ones included.
TEST(ContextTree, ThePagesRulesOutrankTheEditorsOwnWithinAnElement) {
  TpsStyleSheet sheet;
  LoadCss(sheet, "a { color: #0000ff; text-decoration: underline } b { font-weight: bold } "
                 "i { font-style: italic !important } h1 { font-size: 24pt }", cssErrorAll, soBuiltIn);
  LoadCss(sheet, "span { color: maroon }", cssErrorAll, soApplication);
  LoadCss(sheet, "* { color: red; text-decoration: none; font-weight: normal !important; "
                 "font-style: normal !important; font-size: 10px } b { color: green }", cssErrorAll, soPage);
  LoadCss(sheet, ".link { color: navy }", cssErrorAll, soLinked);
  const Integer star = sheet.IndexOfStyle("*"), a = sheet.IndexOfStyle("a"), b = sheet.IndexOfStyle("b"),
                i = sheet.IndexOfStyle("i"), span = sheet.IndexOfStyle("span"), link = sheet.IndexOfStyle(".link"),
                inlinePurple = sheet.AddStyle("internal-x", false, "color: purple", false);
  TpsStyleContextTree tree(&sheet);
  struct Case {
    const char* name;
    std::vector<Integer> ids;
    Integer property;
    const char* value;
  };
  const Case cases[] = {
      {"the page's * over the built-in a", {-1, star, a}, CSS_COLOR, "red"},
      {"the page's * over the built-in a's underline", {-1, star, a}, CSS_TEXT_DECORATION, "none"},
      {"the page's * over the application's span", {-1, star, span}, CSS_COLOR, "red"},
      {"the page's b merged into the built-in b", {-1, star, b}, CSS_COLOR, "green"},
      {"the page's important over the built-in b", {-1, star, b}, CSS_FONT_WEIGHT, "normal"},
      {"the built-in important over the page's", {-1, star, i}, CSS_FONT_STYLE, "italic"},
      {"a linked class over both", {-1, star, a, link}, CSS_COLOR, "navy"},
      {"the tag's own style over the page's *", {-1, star, a, inlinePurple}, CSS_COLOR, "purple"},
      {"an inherited page colour under the built-in a", {-1, star, -1, a}, CSS_COLOR, "blue"},
      {"an inherited page colour in an element without a rule", {-1, star, -1, i}, CSS_COLOR, "red"},
      {"without a page rule the built-in a", {-1, a}, CSS_COLOR, "blue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TpsCSSAttributeList* cascade = tree.GetAttributes(c.ids);
    ASSERT_NE(cascade, nullptr);
    ASSERT_NE(cascade->GetAttribute(c.property), nullptr);
    EXPECT_EQ(cascade->GetAttribute(c.property)->GetAsString(), c.value);
  }
  // The font's size, read level by level, takes the same declaration.
  TpsStyleStack stack(&tree);
  stack.BeginLevel();
  stack.PushStyle(star);
  stack.PushStyle(sheet.IndexOfStyle("h1"));
  EXPECT_EQ(stack.GetFontPixelSize(), 10);
  ASSERT_NE(stack.GetOwnAttribute(CSS_FONT_SIZE), nullptr);
  EXPECT_EQ(stack.GetOwnAttribute(CSS_FONT_SIZE)->GetAsString(), "10px");
}

// What a div's "align" passes on keeps its origin: a block inside learns
// whether the value it inherits came from such an attribute or from a
// rule, the nearest outer level that names the property deciding, and
// within that level the style that wins it.
TEST(StyleStack, AnInheritedValueKnowsWhetherAPresentationalAttributeGaveIt) {
  TpsStyleSheet sheet;
  LoadCss(sheet, ".mid { text-align: center } .west { text-align: left } div { color: red }", cssErrorAll, soPage);
  const Integer mid = sheet.IndexOfStyle(".mid"), west = sheet.IndexOfStyle(".west"), div = sheet.IndexOfStyle("div"),
                // The attribute's style text is the one a tag's "style" of the same text takes.
      centre = sheet.AddStyle("internal-c", false, "text-align:center", false),
                right = sheet.AddStyle("internal-r", false, "text-align:right", false);
  constexpr Integer mark = TpsStyleStack::kPresentationalMark;
  struct Case {
    const char* name;
    std::vector<Integer> values;
    const char* inherited;  // nullptr: no presentational value inherited
  };
  const Case cases[] = {
      {"a centred div's", {-1, div, centre, mark, -2, -1}, "center"},
      {"through a div of no alignment", {-1, centre, mark, -2, -1, div, -2, -1}, "center"},
      {"the nearest level naming it: the attribute inside a rule",
       {-1, mid, -2, -1, right, mark, -2, -1}, "right"},
      {"the nearest level naming it: a rule inside the attribute", {-1, centre, mark, -2, -1, west, -2, -1}, nullptr},
      {"a rule's value", {-1, mid, -2, -1}, nullptr},
      {"a class rule over the attribute in its element", {-1, centre, mark, west, -2, -1}, nullptr},
      {"the tag's own style of the same text after the attribute", {-1, centre, mark, centre, -2, -1}, nullptr},
      {"the attribute after the same style text", {-1, centre, centre, mark, -2, -1}, "center"},
      {"the innermost level's own is not inherited", {-1, div, -2, -1, centre, mark}, nullptr},
      {"no level names it", {-1, div, -2, -1}, nullptr},
      {"no level at all", {centre, mark}, nullptr},
  };
  TpsStyleContextTree tree(&sheet);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TpsStyleStack stack(&tree);
    for (Integer v : c.values) stack.Push(v);
    const TpsCSSAttribute* inherited = stack.GetInheritedPresentational(CSS_TEXT_ALIGN);
    if (!c.inherited) {
      EXPECT_EQ(inherited, nullptr) << inherited->GetAsString();
      continue;
    }
    ASSERT_NE(inherited, nullptr);
    EXPECT_EQ(inherited->GetAsString(), c.inherited);
  }
}

TEST(ContextTree, SheetAndTreeLifetimes) {
  TpsStyleContextTree tree(nullptr);
  {
    TpsStyleSheet sheet;
    const Integer p = sheet.AddStyle("p", false, "color:red", true);
    tree.SetStyleSheet(&sheet);
    EXPECT_TRUE(tree.GetAttributes({p})->HasAttribute(CSS_COLOR));
  }
  // The sheet detached itself on its way out.
  EXPECT_EQ(tree.StyleSheet(), nullptr);
  EXPECT_FALSE(tree.GetAttributes({1})->HasAttribute(CSS_COLOR));

  TpsStyleSheet sheet;
  { TpsStyleContextTree shortLived(&sheet); }
  EXPECT_FALSE(sheet.OnDestroy);
}

TEST(StyleStack, LevelsMarkersAndSavedStates) {
  TpsStyleSheet sheet;
  const Integer a = sheet.AddStyle("a", false, "color:red", true);
  const Integer b = sheet.AddStyle("b", false, "font-weight:bold", true);
  TpsStyleContextTree tree(&sheet);
  TpsStyleStack stack(&tree);
  stack.BeginLevel();
  stack.PushStyle(a);
  const Integer before = stack.Count();
  stack.BeginLevel();
  stack.PushStyle(a);
  stack.PushSeparator();
  stack.PushStyle(b);
  EXPECT_EQ(stack.GetEnumAttribute(CSS_FONT_WEIGHT), 1);
  stack.EndLevel();
  EXPECT_EQ(stack.Count(), before);
  EXPECT_THROW(stack.GetEnumAttribute(CSS_FONT_WEIGHT), EpsHtmlEditException);
  EXPECT_EQ(stack.GetColor(CSS_COLOR), 0x000000FFu);

  stack.SaveState(1);
  stack.BeginLevel();
  stack.PushStyle(b);
  EXPECT_EQ(stack.GetEnumAttribute(CSS_FONT_WEIGHT), 1);
  stack.RestoreState(1);
  EXPECT_EQ(stack.Count(), before);
  EXPECT_FALSE(stack.GetAttributes()->HasAttribute(CSS_FONT_WEIGHT));

  // An invalidation of the tree drops the cached cascade.
  sheet.FindStyle("a")->SetAttributeAsString("color", "blue");
  tree.Invalidate();
  EXPECT_EQ(stack.GetColor(CSS_COLOR), 0x00FF0000u);

  TpsStyleStack empty(&tree);
  EXPECT_EQ(empty.GetAttributes(), nullptr);
  EXPECT_EQ(empty.GetPosition(), 0);
  EXPECT_EQ(empty.GetLineHeightAttribute(), nullptr);
  empty.EndLevel();  // nothing to pop
  EXPECT_EQ(empty.Count(), 0);
}

TEST(StyleStack, AppliesOnlyChangesToTheSurface) {
  TpsStyleSheet sheet;
  const Integer body = sheet.AddStyle("body", false, "font-family:Times; font-size:12pt; color:black", true);
  const Integer b = sheet.AddStyle("b", false, "font-weight:bold", true);
  const Integer same = sheet.AddStyle("same", false, "color:black", true);
  const Integer big = sheet.AddStyle("big", false, "font-size:2em", true);
  TpsStyleContextTree tree(&sheet);
  TpsStyleStack stack(&tree);
  FakeStyleCanvas canvas;
  stack.SetCanvas(&canvas);

  stack.BeginLevel();
  stack.PushStyle(body);
  EXPECT_EQ(canvas.FontName, "Times");
  EXPECT_EQ(canvas.Height, -16);
  EXPECT_EQ(canvas.Changes, 3);

  canvas.Changes = 0;
  stack.BeginLevel();
  stack.PushStyle(same);  // nothing differs
  EXPECT_EQ(canvas.Changes, 0);
  stack.PushStyle(b);
  EXPECT_TRUE(canvas.Bold);
  EXPECT_EQ(canvas.Changes, 1);

  // Leaving a level does not undo what only the old cascade had.
  canvas.Changes = 0;
  stack.EndLevel();
  EXPECT_TRUE(canvas.Bold);
  EXPECT_EQ(canvas.Changes, 0);

  stack.BeginLevel();
  stack.PushStyle(big);
  EXPECT_EQ(canvas.Height, -32);
  EXPECT_EQ(stack.GetFontPixelSize(), 32);
  stack.EndLevel();
  EXPECT_EQ(canvas.Height, -16);  // the font size differs again

  stack.SetCanvas(nullptr);
  stack.BeginLevel();
  stack.PushStyle(big);
  EXPECT_EQ(canvas.Height, -16);
  stack.SetCanvas(&canvas);
  EXPECT_NE(stack.ApplyToCanvas(), nullptr);
  EXPECT_EQ(canvas.Height, -32);
}

// The page's rule for its root element sizes the font every level stands
// on: the words of an element that names no size take it, and a size in
// ems or a share counts it. A share of the root or ems of it count a
// browser's medium size; without a rule the levels stand on 12.
TEST(StyleStack, TheRootsFontSizeIsTheBaseOfEveryLevel) {
  struct Case {
    const char* Root;
    std::vector<const char*> Levels;
    Integer Size;         // the size at the top
    Integer CanvasHeight;  // the surface's font after the cascade is applied
  } const cases[] = {
      {"html { font-size: 14px }", {"div"}, 14, -14},
      {"html { font-size: 14px }", {"div", "p"}, 14, -14},
      {"html { font-size: 14px }", {"big"}, 28, -28},
      {"html { font-size: 14px }", {"div", "big", "half"}, 14, -14},
      {"html { font-size: 14px }", {"small"}, 14, -14},  // a keyword leaves the size below
      {"html { font-size: 14px }", {"fixed"}, 12, -12},
      {"html { font-size: 62.5% }", {"div"}, 10, -10},
      {"html { font-size: 1.25em }", {"big"}, 40, -40},
      {"html { color: red }", {"div"}, 12, -13},  // the surface's base font stands
      {"", {"big"}, 24, -24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Root) + " " + std::to_string(c.Levels.size()));
    TpsStyleSheet sheet;
    LoadCss(sheet, AnsiString(c.Root) +
                       "\ndiv { color: blue }\np { margin: 1em }\nbig { font-size: 2em }\n"
                       "half { font-size: 50% }\nsmall { font-size: small }\nfixed { font-size: 9pt }\n");
    TpsStyleContextTree tree(&sheet);
    TpsStyleStack stack(&tree);
    FakeStyleCanvas canvas;
    stack.SetCanvas(&canvas);
    for (const char* level : c.Levels) {
      stack.BeginLevel();
      stack.PushStyle(sheet.IndexOfStyle(level));
    }
    EXPECT_EQ(stack.GetFontPixelSize(), c.Size);
    stack.ApplyToCanvas();
    EXPECT_EQ(canvas.Height, c.CanvasHeight);
  }
}

TEST(StyleStack, FontSizesOffsetsAndLineHeights) {
  TpsStyleSheet sheet;
  LoadCss(sheet,
          "body { font-size: 12pt; line-height: 1.5 }\n"
          "p { font-size: 150% }\n"
          "span { color: red }\n"
          "sup { position: relative; bottom: 0.67em; font-size: 0.67em }\n"
          "sub { position: relative; top: 0.20em; font-size: 0.67em }\n"
          "small { font-size: small }\n"
          "rel { position: relative; top: -4px }\n");
  TpsStyleContextTree tree(&sheet);
  TpsStyleStack stack(&tree);
  FakeStyleCanvas canvas;
  stack.SetCanvas(&canvas);
  const auto level = [&](const char* aName) {
    stack.BeginLevel();
    stack.PushStyle(sheet.IndexOfStyle(aName));
  };
  EXPECT_EQ(stack.GetFontPixelSize(), 12);  // nothing on the stack
  level("body");
  EXPECT_EQ(stack.GetFontPixelSize(), 16);
  level("p");
  EXPECT_EQ(stack.GetFontPixelSize(), 24);
  level("span");  // sets no size: the size of p stands
  EXPECT_EQ(stack.GetFontPixelSize(), 24);
  EXPECT_EQ(canvas.Height, -24);
  level("sup");
  EXPECT_EQ(stack.GetFontPixelSize(), 16);  // 0.67 x 24 = 16.08
  EXPECT_EQ(stack.GetPosition(), 1);
  EXPECT_EQ(stack.GetRelativeTopOffset(), -11);  // 0.67em of 16 pixels, upwards
  EXPECT_EQ(stack.GetRelativeLeftOffset(), 0);
  stack.EndLevel();
  level("sub");
  EXPECT_EQ(stack.GetRelativeTopOffset(), 3);  // 0.20em of 16 pixels
  stack.EndLevel();
  level("small");  // a keyword: the size below stands
  EXPECT_EQ(stack.GetFontPixelSize(), 24);
  stack.EndLevel();
  level("rel");
  EXPECT_EQ(stack.GetRelativeTopOffset(), 0);  // negative offsets count as 0
  stack.EndLevel();
  const TpsCSSLineHeightAttribute* lineHeight = stack.GetLineHeightAttribute();
  ASSERT_NE(lineHeight, nullptr);
  EXPECT_EQ(lineHeight->GetLineHeight(0, &canvas), 36);
  const TpsCSSAttributeSequence sizes = stack.GetAttributeSequence(CSS_FONT_SIZE);
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0]->GetAsString(), "12pt");
  EXPECT_EQ(sizes[1]->GetAsString(), "150%");
}

// The font a stack applies as levels open and close: sizes in pixels and
// points stand on their own, em and percentages are taken against the
// level below, a keyword leaves the size below standing, also for the
// relative sizes inside it; at another resolution the same.
TEST(StyleStack, FontSizesAppliedAsLevelsOpenAndClose) {
  TpsStyleSheet sheet;
  LoadCss(sheet,
          "body { font-size: 20px }\n"
          "p { font-size: 150% }\n"
          "span { font-size: 2em }\n"
          "b { font-size: 10pt }\n"
          "i { font-size: 200% }\n"
          "small { font-size: smaller }\n"
          "em { font-size: 0.5em }\n"
          "u { color: red }\n");
  struct Case {
    Integer pixelsPerInch;
    // The size after each level opens: body, p, span, b, i, small, em, u.
    std::vector<Integer> sizes;
  };
  const Case cases[] = {
      {96, {20, 30, 60, 13, 26, 26, 13, 13}},
      // 20px is 30 pixels at 144 per inch, 10pt 20.
      {144, {30, 45, 90, 20, 40, 40, 20, 20}},
  };
  const char* const levels[] = {"body", "p", "span", "b", "i", "small", "em", "u"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixelsPerInch);
    TpsStyleContextTree tree(&sheet);
    TpsStyleStack stack(&tree);
    FakeStyleCanvas canvas;
    canvas.PixelsPerInch = c.pixelsPerInch;
    stack.SetCanvas(&canvas);
    for (size_t i = 0; i < std::size(levels); ++i) {
      SCOPED_TRACE(levels[i]);
      stack.BeginLevel();
      stack.PushStyle(sheet.IndexOfStyle(levels[i]));
      stack.PushSeparator();
      EXPECT_EQ(canvas.Height, -c.sizes[i]);
      EXPECT_EQ(stack.GetFontPixelSize(), c.sizes[i]);
    }
    // Closed again, each level gives back the size of the one below.
    for (size_t i = std::size(levels) - 1; i > 0; --i) {
      SCOPED_TRACE(levels[i]);
      stack.EndLevel();
      // A keyword sets nothing on the surface: back at its level the
      // surface keeps what the level closed had set.
      if (std::string(levels[i - 1]) != "small") {
        EXPECT_EQ(canvas.Height, -c.sizes[i - 1]);
      }
      EXPECT_EQ(stack.GetFontPixelSize(), c.sizes[i - 1]);
    }
  }
}

// Box offsets in pixels: lengths by their unit at 96 pixels per inch; em,
// ex and percentages against the font size the stack computes for the
// level, 12 pixels without one; negative offsets count as 0; the sign
// follows the side.
TEST(StyleStack, BoxOffsetsInPixels) {
  TpsStyleSheet sheet;
  LoadCss(sheet, "body { font-size: 20px }");
  TpsStyleContextTree tree(&sheet);
  TpsStyleStack stack(&tree);
  FakeStyleCanvas canvas;
  stack.SetCanvas(&canvas);
  stack.BeginLevel();
  stack.PushStyle(sheet.IndexOfStyle("body"));
  ASSERT_EQ(stack.GetFontPixelSize(), 20);
  struct Case {
    const char* property;
    const char* value;
    Integer withoutStack;  // base 12
    Integer onTheStack;    // base 20
  };
  const Case cases[] = {
      {"top", "10px", 10, 10},       {"top", "1in", 96, 96},        {"top", "2.54cm", 96, 96},
      {"top", "25.4mm", 96, 96},     {"top", "12pt", 16, 16},       {"top", "1pc", 16, 16},
      {"top", "1em", 12, 20},        {"top", "2ex", 12, 20},        {"top", "50%", 6, 10},
      {"top", "0.625em", 8, 12},  // 7.5 and 12.5 round to even
      {"top", "-4px", 0, 0},         {"top", "-1em", 0, 0},         {"top", "auto", 0, 0},
      {"top", "inherit", 0, 0},      {"top", "calc(1em + 2px)", 0, 0},
      {"bottom", "10px", -10, -10},  {"bottom", "1em", -12, -20},   {"left", "25%", 3, 5},
      {"right", "10px", -10, -10},
  };
  for (const auto& c : cases) {
    auto attribute = CreateCssAttribute(TpsCSSAttributeIdList::IndexOf(c.property), c.value);
    const auto* offset = dynamic_cast<const TpsCSSBoxOffsetAttribute*>(attribute.get());
    ASSERT_NE(offset, nullptr) << c.property;
    EXPECT_EQ(offset->GetOffsetInPixels(&canvas, nullptr), c.withoutStack) << c.property << ": " << c.value;
    EXPECT_EQ(offset->GetOffsetInPixels(&canvas, &stack), c.onTheStack) << c.property << ": " << c.value;
  }
}

// Random pushes, pops and restores, with the sheet changing now and then:
// the cached cascade is always the plain merge of the styles in order, but
// for an element's box (margins, borders, padding, width, height, float,
// clear), which the elements inside it do not take over.
TEST(StyleStack, RandomSequencesMatchAPlainMerge) {
  static const char* const kDeclarations[] = {
      "color:red",         "color:blue; font-weight:bold", "font-size:2em; margin:1px 2px",
      "float:left",        "text-align:center; color:#123456", "border:1px solid red",
      "font-style:italic", "line-height:1.5; width:50%",   "text-decoration:underline",
      "padding-left:3px; background-color:#ffff00; border-collapse:collapse",
      "clear:both; height:10px; border-top-style:dotted; position:relative; top:2px",
  };
  static const Integer kBox[] = {CSS_MARGIN, CSS_MARGIN_TOP, CSS_MARGIN_BOTTOM, CSS_MARGIN_LEFT, CSS_MARGIN_RIGHT,
                                 CSS_BORDER, CSS_BORDER_LEFT, CSS_BORDER_TOP, CSS_BORDER_RIGHT, CSS_BORDER_BOTTOM,
                                 CSS_BORDER_WIDTH, CSS_BORDER_TOP_WIDTH, CSS_BORDER_BOTTOM_WIDTH,
                                 CSS_BORDER_LEFT_WIDTH, CSS_BORDER_RIGHT_WIDTH, CSS_BORDER_COLOR, CSS_BORDER_STYLE,
                                 CSS_PADDING, CSS_PADDING_TOP, CSS_PADDING_BOTTOM, CSS_PADDING_LEFT,
                                 CSS_PADDING_RIGHT, CSS_WIDTH, CSS_HEIGHT, CSS_FLOAT, CSS_CLEAR,
                                 CSS_BORDER_TOP_STYLE, CSS_BORDER_RIGHT_STYLE, CSS_BORDER_BOTTOM_STYLE,
                                 CSS_BORDER_LEFT_STYLE, CSS_BORDER_TOP_COLOR, CSS_BORDER_RIGHT_COLOR,
                                 CSS_BORDER_BOTTOM_COLOR, CSS_BORDER_LEFT_COLOR};
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    TpsStyleSheet sheet;
    for (const char* declarations : kDeclarations)
      sheet.AddStyle("s" + std::to_string(sheet.GetCount()), false, declarations, true);
    TpsStyleContextTree tree(&sheet);
    TpsStyleStack cached(&tree);
    FakeStyleCanvas canvas;
    cached.SetCanvas(&canvas);
    for (int step = 0; step < 300; ++step) {
      const unsigned action = random() % 10;
      if (action < 4) {
        cached.PushStyle(static_cast<Integer>(random() % (sheet.GetCount() + 1)));  // one id beyond
      } else if (action < 6) {
        cached.BeginLevel();
      } else if (action == 6) {
        cached.PushSeparator();
      } else if (action == 7) {
        cached.EndLevel();
      } else if (action == 8) {
        const Integer slot = 1 + static_cast<Integer>(random() % 4);
        if (random() % 2)
          cached.SaveState(slot);
        else
          cached.RestoreState(slot);
      } else {
        const Integer id = 1 + static_cast<Integer>(random() % (sheet.GetCount() - 1));
        sheet.GetStyle(id)->SetAttributeAsString("color", random() % 2 ? "green" : "navy");
        if (random() % 4 == 0) sheet.AddStyle("n" + std::to_string(step), false, "font-weight:bold", true);
        tree.Invalidate();
      }
      TpsCSSAttributeList expected;
      bool any = false, newElement = false;
      for (Integer i = 0; i < cached.Count(); ++i) {
        if (cached.Item(i) == -1 && any) newElement = true;
        if (cached.Item(i) < 0) continue;
        if (newElement) {
          for (Integer id : kBox) expected.DeleteAttribute(id);
          newElement = false;
        }
        any = true;
        if (const TpsStyle* style = sheet.GetStyle(cached.Item(i))) expected.MergeFrom(style->Attributes());
      }
      // An element of no style of its own inside another.
      if (newElement)
        for (Integer id : kBox) expected.DeleteAttribute(id);
      const TpsCSSAttributeList* cascade = cached.GetAttributes();
      ASSERT_EQ(cascade != nullptr, any) << "seed " << seed << " step " << step;
      if (cascade) {
        ASSERT_TRUE(cascade->SameAs(expected)) << "seed " << seed << " step " << step;
      }
      // A stack without a cache of its own agrees too.
      TpsStyleContextTree fresh(&sheet);
      TpsStyleStack uncached(&fresh);
      uncached.Assign(cached);
      const TpsCSSAttributeList* direct = uncached.GetAttributes();
      if (cascade) {
        ASSERT_TRUE(direct && direct->SameAs(*cascade)) << "seed " << seed << " step " << step;
      }
      fresh.SetStyleSheet(nullptr);
    }
  }
}

TEST(TagStyles, FontFamilyAndSizeOfATag) {
  TpsStyleSheet sheet;
  LoadCss(sheet,
          "p { font-family: Georgia; font-size: 14px }\n"
          ".x { color: red }\n"
          ".Big { font-family: Impact; font-size: 3em }\n"
          ".serif { font-family: Times }\n"
          "p.Big.wide { font-family: Verdana }\n"
          "#title { font-size: 20px }\n");
  struct Case {
    const char* tag;
    const char* family;
    double size;
    Byte unit;
  };
  const Case cases[] = {
      {"<p style=\"font-family: Arial; font-size: 10pt\" class=\"big\">", "Arial", 10, 1},
      {"<p class=\"big\">", "Impact", 3, 7},
      {"<p class=\"x\">", "Georgia", 14, 6},
      {"<p>", "Georgia", 14, 6},
      {"<div>", "", 0, 6},
      {"<div style=\"color:red\" class=\"x\">", "", 0, 6},
      {"<p style=\"font-size: small\">", "Georgia", 14, 6},
      // Each class of several, the later rule of two stronger; rules of
      // several parts and of the id.
      {"<p class=\"x big\">", "Impact", 3, 7},
      {"<p class=\"serif big\">", "Times", 3, 7},
      {"<p class=\"wide big\">", "Verdana", 3, 7},
      {"<div class=\"wide big\">", "Impact", 3, 7},
      {"<p id=\"title\" class=\"serif\">", "Times", 20, 6},
  };
  for (const auto& c : cases) {
    const TpsMarkupTag tag(c.tag);
    EXPECT_EQ(GetTagFontFamily(tag, sheet), c.family) << c.tag;
    const TpsFontSizeValue size = GetTagFontSize(tag, sheet);
    EXPECT_DOUBLE_EQ(size.Value, c.size) << c.tag;
    EXPECT_EQ(size.Unit, c.unit) << c.tag;
  }
}

namespace {

struct RecordingSink final : TpsStyleSheetSink {
  void SetStyleAttribute(const AnsiString& s, const AnsiString& p, const AnsiString& v) override {
    calls.push_back(s + "|" + p + "|" + v);
  }
  void AddAtRule(const AnsiString& a) override { calls.push_back(a); }
  void AddRuleComment(const AnsiString& s, const AnsiString& c, bool aInside) override {
    calls.push_back(s + (aInside ? " inside " : " before ") + c);
  }
  std::vector<std::string> calls;
};

// The readers' CSS reaches the parser through a sink that also sees the
// text's line ends through the error position. The files lie in a
// temporary folder of this process's own, removed at the end.
struct ScratchFolder {
  ScratchFolder()
      : Path((std::filesystem::temp_directory_path() / ("htmldoc-stylesheets-" + std::to_string(::getpid()))).string()) {
    std::filesystem::create_directories(Path);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  std::string Write(const std::string& aName, const std::string& aBytes) const {
    const std::string path = Path + "/" + aName;
    rtl::WriteFileAtomically(path, aBytes);
    return path;
  }
  const std::string Path;
};

}  // namespace

TEST(TagStyles, StyleSheetFiles) {
  const ScratchFolder scratch;
  RecordingSink sink;
  const std::string path = scratch.Write("htmldoc-two-lines.css", "p { color: red }\nb { x: y; bad");
  ApplyStyleSheetFile(path, sink, cssErrorAll);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"p|color|red", "b|x|y"}));

  // Two lines, each followed by a CR: an error on the second reports line 1.
  struct Failing final : TpsStyleSheetSink {
    void SetStyleAttribute(const AnsiString&, const AnsiString& p, const AnsiString&) override {
      if (p == "bad") throw EpsHtmlEditCssParserUnknownAttributeException("no");
    }
    void AddAtRule(const AnsiString&) override {}
    void AddRuleComment(const AnsiString&, const AnsiString&, bool) override {}
  } failing;
  const std::string crlf = scratch.Write("htmldoc-crlf.css", "p { a: 1 }\r\nq { bad: 1 }\r\n");
  try {
    ApplyStyleSheetFile(crlf, failing, cssErrorAll);
    ADD_FAILURE();
  } catch (const EpsHtmlEditCssParserException& e) {
    EXPECT_EQ(e.Line, 1);
    EXPECT_EQ(e.Column, 12);
  }

  // Latin-1 text is read as windows-1252.
  RecordingSink latin;
  ApplyStyleSheetFile(scratch.Write("htmldoc-latin.css", "p { font-family: \"Caf\xE9\" }"), latin, cssErrorAll);
  EXPECT_EQ(latin.calls, (std::vector<std::string>{"p|font-family|\"Caf\xC3\xA9\""}));

  TpsStyleSheet sheet;
  SheetSink sheetSink(sheet);
  const Integer before = sheet.GetCount();
  try {
    ApplyStyleSheetFile(scratch.Path + "/no-such.css", sheetSink, cssErrorAll);
    ADD_FAILURE();
  } catch (const rtl::EInOutError& e) {
    EXPECT_EQ(e.Message(), "Stylesheet file not found " + scratch.Path + "/no-such.css");
  }
  EXPECT_EQ(sheet.GetCount(), before);
}

TEST(TagStyles, DockedNodeList) {
  struct Node final : TpsDockedNode {};
  Node first, second;
  TpsDockedAdultNodeList list;
  EXPECT_EQ(list.Add(&first), 0);
  EXPECT_EQ(list.Add(&second), 1);
  EXPECT_EQ(list.GetNode(1), &second);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_THROW(list.GetNode(2), rtl::EListError);
  EXPECT_THROW(list.GetNode(-1), rtl::EListError);
}

// Selectors are found ASCII case ignored and nothing more: a byte beyond
// ASCII is compared as it stands, whatever its low seven bits; "." and a
// name, or the whole selector, find the same rule; a sheet of many rules
// and its copy find each of them.
TEST(StyleSheet, SelectorLookUpIgnoresAsciiCaseOnly) {
  TpsStyleSheet sheet;
  struct Case {
    const char* asked;
    const char* found;  // the selector of the rule found; nullptr for none
  };
  for (const char* name : {"a", "Heading", "Navigation", "ButtonOutlinePrimary", "\xC1rger", "\xC3\x84rger-Box"})
    sheet.AddStyle(name, true, "", true);
  sheet.AddStyle("td", false, "", true);
  const Case cases[] = {
      {".A", ".a"},
      {".HEADING", ".Heading"},
      {".navigatioN", ".Navigation"},
      {".buttonoutlineprimary", ".ButtonOutlinePrimary"},
      {".buttonoutlineprimar", nullptr},
      {".buttonoutlineprimaryx", nullptr},
      {"ButtonOutlinePrimary", nullptr},
      {".\xC1rger", ".\xC1rger"},
      {".\xE1rger", nullptr},
      {".\xC3\x84RGER-BOX", ".\xC3\x84rger-Box"},
      {".\xC3\xA4rger-box", nullptr},
      {"TD", "td"},
      {".td", nullptr},
  };
  for (const auto& c : cases) {
    const TpsStyle* style = sheet.FindStyle(c.asked);
    EXPECT_EQ(style ? style->GetSelector() : "(none)", c.found ? c.found : "(none)") << c.asked;
  }
  // A rule named with a "." that is no class has the selector of the class.
  EXPECT_EQ(sheet.AddStyle(".HEADING", false, "", true), sheet.IndexOfStyle(".heading"));

  for (int i = 0; i < 300; ++i) sheet.AddStyle("Rule" + std::to_string(i), i % 2 == 0, "", true);
  const std::unique_ptr<TpsStyleSheet> copy = sheet.Clone();
  for (int i = 0; i < 300; ++i) {
    const std::string selector = (i % 2 == 0 ? ".RULE" : "rule") + std::to_string(i);
    const Integer id = sheet.IndexOfStyle(selector);
    ASSERT_GE(id, 0) << selector;
    EXPECT_EQ(sheet.GetStyle(id)->Name(), "Rule" + std::to_string(i));
    EXPECT_EQ(copy->IndexOfStyle(selector), id) << selector;
  }
}
