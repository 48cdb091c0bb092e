// What a cell shows and its drawing flags: text kinds, formulas, password
// masking, links, single and multiple lines, ellipsis and alignment.
#include <gtest/gtest.h>

#include "grid/model/CellText.h"

using namespace grid;
namespace dt = grid::drawtext;

// Runs tables of inputs through the planning functions for a cell's text and compares the returned
// plans with literal results. One cell input goes through PlanCellText, which decides both the
// kind and shown text and the drawing flags, so the first two tests look at different fields of
// the same plan. The last two tests cover geometry: mirroring a rectangle, and dividing a header
// cell between its text and the sort indicator. The tests share no state and need no order; each
// failure in a table prints the name of its row.
TEST(CellText, KindsAndShownTexts) {
  struct Case {
    const char* name;
    // Designated initialisers must follow the member order of TCellTextInput, and members left out
    // keep their defaults. The rows rely on this: HTML and word wrap count as on unless a row
    // turns them off.
    TCellTextInput in;
    TTextKind kind;
    // The mask counts characters, not bytes: "s3cr" plus a two-byte UTF-8 letter is six bytes but
    // gives five asterisks.
    const char* shown;
  } cases[] = {
      {"plain", {.Text = "3.14159"}, TTextKind::tkPlain, "3.14159"},
      {"html with a closing tag", {.Text = "<b>bold</b>"}, TTextKind::tkHTML, "<b>bold</b>"},
      {"lower-case tag without closing tag is plain", {.Text = "<b>bold"}, TTextKind::tkPlain, "<b>bold"},
      {"html off", {.Text = "<b>bold</b>", .EnableHTML = false}, TTextKind::tkPlain, "<b>bold</b>"},
      {"formula shows the unformatted display text",
       {.Text = "=A1+B1", .FilterText = "=A1+B1"}, TTextKind::tkFormula, "=A1+B1"},
      {"rich text", {.Text = "{\\rtf1 x}"}, TTextKind::tkRTF, "{\\rtf1 x}"},
      {"password of five characters", {.Text = "s3cr\xc3\xa9", .Password = true}, TTextKind::tkPlain, "*****"},
      {"link without its scheme", {.Text = "http://example.org/x", .URLShow = true}, TTextKind::tkPlain,
       "example.org/x"},
      {"mail link", {.Text = "mailto:someone@example.org", .URLShow = true}, TTextKind::tkPlain,
       "someone@example.org"},
      {"full link", {.Text = "http://example.org/x", .URLShow = true, .URLFull = true}, TTextKind::tkPlain,
       "http://example.org/x"},
      {"links not shown", {.Text = "http://example.org/x"}, TTextKind::tkPlain, "http://example.org/x"},
      {"two lines without wrap: the first", {.Text = "one\r\ntwo", .WordWrap = false}, TTextKind::tkPlain, "one"},
      {"two lines as multi-line cells", {.Text = "one\r\ntwo", .WordWrap = false, .Multilinecells = true},
       TTextKind::tkPlain, "one\r\ntwo"},
      {"two lines wrapped", {.Text = "one\r\ntwo"}, TTextKind::tkPlain, "one\r\ntwo"},
  };
  for (const auto& k : cases) {
    const TCellTextPlan plan = PlanCellText(k.in);
    EXPECT_EQ(plan.Kind, k.kind) << k.name;
    EXPECT_EQ(plan.Shown, k.shown) << k.name;
  }
  EXPECT_TRUE(PlanCellText({.Text = "http://example.org", .URLShow = true}).Link);
  // Showing links is not enough to make one: the same host without a scheme stays ordinary text.
  EXPECT_FALSE(PlanCellText({.Text = "example.org", .URLShow = true}).Link);
}

TEST(CellText, DrawingFlags) {
  // Common to the plain-text rows only. Wide text is expected without ExpandTabs, and HTML with no
  // flags at all.
  const Cardinal base = dt::ExpandTabs | dt::NoPrefix;
  struct Case {
    const char* name;
    // With word wrap off, multi-line cells let the text decide: "x" stays SingleLine, while "a\rb"
    // gets EditControl without WordBreak, so a lone carriage return already counts as a line
    // break.
    TCellTextInput in;
    Cardinal flags;
  } cases[] = {
      {"wrapped, top left", {.Text = "x"}, dt::EditControl | dt::WordBreak | base},
      {"single line", {.Text = "x", .WordWrap = false}, dt::SingleLine | base},
      {"single line with ellipsis", {.Text = "x", .WordWrap = false, .EnhTextSize = true},
       dt::SingleLine | dt::EndEllipsis | base},
      {"wrapped with ellipsis", {.Text = "x", .EnhTextSize = true},
       dt::EditControl | dt::WordBreak | dt::EndEllipsis | base},
      {"multi-line cells, one line", {.Text = "x", .WordWrap = false, .Multilinecells = true},
       dt::SingleLine | base},
      {"multi-line cells, two lines", {.Text = "a\rb", .WordWrap = false, .Multilinecells = true},
       dt::EditControl | base},
      {"right and centred vertically", {.Text = "x", .HAlign = taRightJustify, .VAlign = vtaCenter},
       dt::EditControl | dt::WordBreak | base | dt::Right | dt::VCenter},
      {"centred at the bottom, right to left",
       {.Text = "x", .HAlign = taCenter, .VAlign = vtaBottom, .RightToLeft = true},
       dt::EditControl | dt::WordBreak | base | dt::Center | dt::Bottom | dt::RtlReading},
      // A mirrored layout shows a left-justified cell's text at its right
      // and the other way round; centred text stays centred.
      {"left, mirrored and read right to left",
       {.Text = "x", .WordWrap = false, .RightToLeft = true, .Mirrored = true},
       dt::SingleLine | base | dt::Right | dt::RtlReading},
      {"right, mirrored", {.Text = "x", .WordWrap = false, .HAlign = taRightJustify, .Mirrored = true},
       dt::SingleLine | base | dt::Left},
      {"centred, mirrored", {.Text = "x", .HAlign = taCenter, .RightToLeft = true, .Mirrored = true},
       dt::EditControl | dt::WordBreak | base | dt::Center | dt::RtlReading},
      {"wide text, mirrored", {.Text = "|\\0041", .WordWrap = false, .Mirrored = true},
       dt::Right | dt::NoPrefix | dt::EndEllipsis | dt::SingleLine},
      {"wide text", {.Text = "|\\0041", .WordWrap = false, .HAlign = taRightJustify},
       dt::Right | dt::NoPrefix | dt::EndEllipsis | dt::SingleLine},
      {"html", {.Text = "<i>x</i>"}, 0},
  };
  // The whole flag word is compared, so an extra bit fails a row just as a missing one does.
  for (const auto& k : cases) EXPECT_EQ(PlanCellText(k.in).Flags, k.flags) << k.name;
}

// Pixel column x shows at width - 1 - x: a rectangle's edges swap and
// mirroring twice gives it back.
TEST(CellText, MirrorTextRect) {
  const TTextRect cell{10, 3, 110, 27};
  // The new left edge comes from the old right one, 300 - 110 = 190, and the new right edge from
  // the old left one, 300 - 10 = 290; top and bottom stay.
  EXPECT_EQ(MirrorTextRect(cell, 300), (TTextRect{190, 3, 290, 27}));
  EXPECT_EQ(MirrorTextRect(MirrorTextRect(cell, 300), 300), cell);
  // A rectangle as wide as the area maps onto itself.
  EXPECT_EQ(MirrorTextRect({0, 0, 300, 5}, 300), (TTextRect{0, 0, 300, 5}));
}

// Where plain text and the sort indicator go in a header cell from
// (10, 0) to (110, 24) whose text is 30 pixels wide.
TEST(PlainTextLayout, SortIndicatorAndTextRoom) {
  // The indicator is placed from this rectangle, the text room is cut from the smaller one below.
  // Left-aligned, the indicator stands at 10 + 30 + 10 = 50; right-aligned, at 110 - 30 - 10 = 70.
  const TTextRect content{10, 0, 110, 24};
  const TTextRect text{12, 2, 108, 24};  // less the margins
  struct Case {
    const char* name;
    TAlignment h;
    TVAlignment v;
    bool sort;
    // Taken from the side where the indicator stands: left-aligned text ends at 108 - 14 = 94,
    // right-aligned text starts at 12 + 14 = 26. Centred text gives up 24 on the left and starts
    // at 36.
    Integer space;
    // A filter button takes 16 more from the right edge, 94 - 16 = 78, and does not move the
    // indicator.
    bool filter;
    // Shifts the indicator but not the text rectangle: 50 + 18 = 68.
    Integer graphicOffset;
    // For placing the indicator, text too wide for the cell counts as the content width less 16,
    // here 84: 10 + 84 + 10 = 104 on the left, 110 - 84 - 10 = 16 on the right.
    Integer textWidth;
    TTextRect rect;
    bool indicator;
    // The vertical position follows the alignment in the 24-pixel height: 8 at the top, 12 in the
    // middle, 24 - 8 = 16 at the bottom.
    Integer x, y;
  } cases[] = {
      {"left: 10 after the text", taLeftJustify, vtaTop, true, 14, false, 0, 30, {12, 2, 94, 24}, true, 50, 8},
      {"right: 10 before the text", taRightJustify, vtaTop, true, 14, false, 0, 30, {26, 2, 108, 24}, true, 70, 8},
      {"centre: 8 from the left", taCenter, vtaTop, true, 14, false, 0, 30, {36, 2, 108, 24}, true, 18, 8},
      {"mid-height", taLeftJustify, vtaCenter, true, 14, false, 0, 30, {12, 2, 94, 24}, true, 50, 12},
      {"bottom", taRightJustify, vtaBottom, true, 14, false, 0, 30, {26, 2, 108, 24}, true, 70, 16},
      {"after a left graphic", taLeftJustify, vtaTop, true, 14, false, 18, 30, {12, 2, 94, 24}, true, 68, 8},
      {"filter button", taLeftJustify, vtaTop, true, 14, true, 0, 30, {12, 2, 78, 24}, true, 50, 8},
      {"wide text: room less 16", taLeftJustify, vtaTop, true, 14, false, 0, 500, {12, 2, 94, 24}, true, 104, 8},
      {"wide text with filter", taRightJustify, vtaTop, true, 14, true, 0, 500, {26, 2, 92, 24}, true, 16, 8},
      {"no indicator: full room", taLeftJustify, vtaTop, false, 0, false, 0, 30, {12, 2, 108, 24}, false, 0, 0},
      {"centred, no indicator", taCenter, vtaTop, false, 0, false, 0, 30, {12, 2, 108, 24}, false, 0, 0},
  };
  for (const Case& c : cases) {
    TTextLayoutInput in;
    in.Text = text;
    in.Content = content;
    in.HAlign = c.h;
    in.VAlign = c.v;
    in.SortIndicator = c.sort;
    in.SortSpace = c.space;
    in.FilterGlyph = c.filter;
    in.GraphicOffset = c.graphicOffset;
    in.TextWidth = c.textWidth;
    const TTextLayout out = PlanPlainTextLayout(in);
    EXPECT_EQ(out.Text, c.rect) << c.name;
    EXPECT_EQ(out.Indicator, c.indicator) << c.name;
    // Rows without an indicator hold zeros only as fillers, so their position is not compared.
    if (c.indicator) {
      EXPECT_EQ(out.IndicatorX, c.x) << c.name;
      EXPECT_EQ(out.IndicatorY, c.y) << c.name;
    }
  }
  // An indicator whose index position hides it leaves the text room as is.
  TTextLayoutInput hidden;
  hidden.Text = text;
  hidden.Content = content;
  hidden.SortIndicator = true;
  // Sorting stays on and only the drawing is off, which separates this case from the rows with no
  // indicator at all.
  hidden.SortIndicatorDrawn = false;
  hidden.SortSpace = 14;
  const TTextLayout out = PlanPlainTextLayout(hidden);
  EXPECT_FALSE(out.Indicator);
  // The sort space is still reserved, 108 - 14 = 94, although no indicator is reported.
  EXPECT_EQ(out.Text, (TTextRect{12, 2, 94, 24}));
}
