// Painting on offscreen grabs, as pixel tables keyed on the measured cell
// size: the frame, the right margin, the selection, the active line's
// tail, the wavy underline, the 3D frames, and no drawing while the line
// store is being updated. One real page under the main window's styler is
// saved as a PNG in the build folder.
#include <gtest/gtest.h>

#include "../MemoCorpus.h"
#include "../../testkit/SourceViewShots.h"
#include "MemoTestSupport.h"
#include "memo/LumMemoSettings.h"
#include "memo/LumMemoStyler.h"
#include "vcl/Pictures.h"
#include "vcl/TestCanvases.h"

using namespace memo;
using memotest::Grab;
using memotest::MemoOnForm;
using memotest::PixelAt;

namespace {

// Grabs a memo as an image and compares single pixels with the colours expected there, at places
// computed from the memo's own rectangles and character width, so no font size is written into the
// tables. PaintedMemo supplies a small focused memo without scroll bars; a test gives it text and
// state, calls Grab and reads the result. An image is a snapshot, so a change made after a Grab
// shows only in the next one. The wavy line, the 3D frames and the gradient are drawn straight
// onto a bitmap or a recording canvas, without a memo. The tests on a whole page use MemoOnForm
// directly and set a styler.
struct PaintedMemo : MemoOnForm {
  PaintedMemo() : MemoOnForm(320, 200) {
    memo->SetScrollBars(vcl::ssNone);
    // The selection tests depend on this focus: with HideSelection left as it is, an unfocused
    // memo paints selected characters on white.
    memo->SetFocus();
    vcl::Application->ProcessMessages();
  }
  // The top-left pixel of a cell (column and row of the view): glyphs keep
  // clear of it, so it shows the cell's background.
  vcl::TColor CellBack(const QImage& img, Integer column, Integer row) {
    TRect c = memo->CellRect(column, row);
    return PixelAt(img, c.Left, c.Top);
  }
};

}  // namespace

TEST(MemoPaint, AOnePixelGreyFrame) {
  PaintedMemo f;
  f.memo->Gutter()->SetVisible(false);  // white inside the frame
  QImage img = Grab(f.memo);
  int w = f.memo->Width(), h = f.memo->Height();
  // Both ends and the middle of each side are sampled, so the corners are checked by both loops.
  // The last column and row are w - 1 and h - 1.
  for (int y : {0, h / 2, h - 1}) {
    EXPECT_EQ(PixelAt(img, 0, y), vcl::clGray) << y;
    EXPECT_EQ(PixelAt(img, w - 1, y), vcl::clGray) << y;
  }
  for (int x : {0, w / 2, w - 1}) {
    EXPECT_EQ(PixelAt(img, x, 0), vcl::clGray) << x;
    EXPECT_EQ(PixelAt(img, x, h - 1), vcl::clGray) << x;
  }
  // One pixel inside the left edge is white again, which limits the frame there to a single pixel.
  EXPECT_EQ(PixelAt(img, 1, h / 2), vcl::clWhite);
}

TEST(MemoPaint, TheRightMarginFollowsTheFirstVisibleColumn) {
  PaintedMemo f;
  f.memo->SetRightMargin(10);
  Integer w = f.memo->Canvas()->TextWidth("w");
  TRect t = f.memo->TextRect();
  // A height just above the bottom of the text area keeps the samples clear of the glyphs of the
  // long line added further down.
  Integer y = t.Bottom - 3;
  QImage img = Grab(f.memo);
  // The margin starts at the left edge of column 10 and is two pixels wide: x and x + 1 are grey,
  // x - 1 and x + 2 are white.
  Integer x = t.Left + w * 10;
  EXPECT_EQ(PixelAt(img, x - 1, y), vcl::clWhite);
  EXPECT_EQ(PixelAt(img, x, y), 0xE2E2E2u);
  EXPECT_EQ(PixelAt(img, x + 1, y), 0xE2E2E2u);
  EXPECT_EQ(PixelAt(img, x + 2, y), vcl::clWhite);
  // Sixty characters give the view a line that reaches well past the margin when it is scrolled
  // sideways.
  f.memo->TextStore()->Add(std::string(60, 'x'));
  f.memo->SetLeftCol(3);
  img = Grab(f.memo);
  // The margin belongs to a text column, not to a place in the window: column 10 with three
  // columns scrolled off is drawn at 10 - 3 = 7 cells. TextRect does not need to be read again, as
  // only the first visible column changed.
  x = t.Left + w * 7;
  EXPECT_EQ(PixelAt(img, x, y), 0xE2E2E2u) << "three cells further left";
  EXPECT_EQ(PixelAt(img, x + 1, y), 0xE2E2E2u);
  EXPECT_EQ(PixelAt(img, x + 2, y), vcl::clWhite);
}

TEST(MemoPaint, ASelectionColoursCharactersOnly) {
  PaintedMemo f;
  memotest::SetText(f.memo, {"abc", "defgh", "ij"});
  // Points are column first, then row, and the end column is not included. The selection is
  // therefore "bc" in row 0, the whole of "defgh" in row 1 and only "i" in row 2.
  f.memo->SetSelection({1, 0}, {1, 2});
  // Without the focus the navy checks below would fail for a reason that has nothing to do with
  // the selection's shape, so the test stops here instead.
  ASSERT_TRUE(f.memo->Focused());
  QImage img = Grab(f.memo);
  EXPECT_EQ(f.CellBack(img, 0, 0), vcl::clWhite);
  EXPECT_EQ(f.CellBack(img, 1, 0), vcl::clNavy);
  EXPECT_EQ(f.CellBack(img, 2, 0), vcl::clNavy);
  EXPECT_EQ(f.CellBack(img, 3, 0), vcl::clWhite) << "after the first line's end";
  for (Integer c = 0; c < 5; ++c) EXPECT_EQ(f.CellBack(img, c, 1), vcl::clNavy) << c;
  EXPECT_EQ(f.CellBack(img, 5, 1), vcl::clWhite) << "the space after the middle line";
  EXPECT_EQ(f.CellBack(img, 0, 2), vcl::clNavy);
  EXPECT_EQ(f.CellBack(img, 1, 2), vcl::clWhite);
  memotest::SaveShot(img, "memo_selection.png");

}

TEST(MemoPaint, NoSelectionColoursWithoutTheFocus) {
  PaintedMemo f;
  memotest::SetText(f.memo, {"abc", "defgh"});
  // The end point lies at column 3 of row 1, so cell (1, 1), the one sampled below, is inside the
  // selection.
  f.memo->SetSelection({0, 0}, {3, 1});
  // A second memo is there only to take the focus away. The form owns it, so the test does not
  // delete it.
  auto* other = new TLumCustomMemo(f.form);
  other->SetParent(f.form);
  other->SetBounds(0, 0, 5, 5);
  other->SetFocus();
  vcl::Application->ProcessMessages();
  ASSERT_FALSE(f.memo->Focused());
  QImage img = Grab(f.memo);
  TRect c = f.memo->CellRect(1, 1);
  // The same pixel is read before and after HideSelection changes, so the colour can differ only
  // through that property. White here also shows that hiding is the setting a new memo starts
  // with.
  EXPECT_EQ(PixelAt(img, c.Left, c.Top), vcl::clWhite);
  f.memo->SetHideSelection(false);
  img = Grab(f.memo);
  EXPECT_EQ(PixelAt(img, c.Left, c.Top), vcl::clNavy) << "HideSelection off shows it";
}

TEST(MemoPaint, TheActiveLinesTailKeepsItsLastPixelRow) {
  PaintedMemo f;
  memotest::SetText(f.memo, {"abc", "de", "f"});
  f.memo->ActiveLineSettings()->SetShowActiveLine(true);
  f.memo->SetActiveLine(1);
  QImage img = Grab(f.memo);
  // Column 10 is far past the end of "de", so this cell belongs to the tail, not to the
  // characters. Bottom is exclusive: Bottom - 1 is the row's last pixel row, which stays white,
  // and Bottom - 2 is the last coloured one.
  TRect cell = f.memo->CellRect(10, 1);
  EXPECT_EQ(PixelAt(img, cell.Left, cell.Top), vcl::clNavy);
  EXPECT_EQ(PixelAt(img, cell.Left, cell.Bottom - 2), vcl::clNavy);
  EXPECT_EQ(PixelAt(img, cell.Left, cell.Bottom - 1), vcl::clWhite) << "the row's last pixel row";
  EXPECT_EQ(f.CellBack(img, 0, 1), vcl::clNavy) << "the line's characters on the active colour";
  // The same column one row up stays white, so the colour is confined to the active line.
  EXPECT_EQ(f.CellBack(img, 10, 0), vcl::clWhite);
}

TEST(MemoPaint, TheWavyLineZigzags) {
  vcl::TBitmap bmp(40, 20);
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetColor(vcl::clWhite);
  c->FillRect({0, 0, 40, 20});
  // The left edge 5 is rounded down to the even x = 4. The line also reaches one pixel below the
  // rectangle, to row 11, so a caller must leave room under it.
  TLumCustomMemo::WavyLine(c, {5, 0, 21, 10});
  // From x = 4 (even, 4 / 2 even): bottom + 1, then bottom - 1 two pixels on.
  EXPECT_EQ(c->Pixels(4, 11), vcl::clRed);
  EXPECT_EQ(c->Pixels(6, 9), vcl::clRed);
  EXPECT_EQ(c->Pixels(8, 11), vcl::clRed);
  EXPECT_EQ(c->Pixels(20, 11), vcl::clRed);
  EXPECT_EQ(c->Pixels(4, 9), vcl::clWhite);
  // 24 / 2 is even, so a line running on past the right edge 21 would put red exactly here.
  EXPECT_EQ(c->Pixels(24, 11), vcl::clWhite);
  vcl::TBitmap odd(40, 20);
  odd.Canvas()->FillRect({0, 0, 40, 20});
  TLumCustomMemo::WavyLine(odd.Canvas(), {2, 0, 8, 10});
  EXPECT_EQ(odd.Canvas()->Pixels(2, 9), vcl::clRed) << "x / 2 odd starts above";
}

TEST(MemoPaint, WavyUnderlinesOfALine) {
  PaintedMemo f;
  memotest::SetText(f.memo, {"misspelt word"});
  TLineProp* p = f.memo->TextStore()->CreateLineProp(0);
  // The two lists run in parallel: entry i of one is the start column and entry i of the other the
  // length. Start 0 with length 8 covers "misspelt" and leaves "word" plain.
  p->UnderlineStarts.Add(0);
  p->UnderlineLengths.Add(8);
  // The lists are filled through the pointer, so the test asks for the repaint itself.
  f.memo->Invalidate();
  QImage img = Grab(f.memo);
  TRect row = f.memo->CellRect(0, 0);
  Integer lh = f.memo->LineHeight();
  int red = 0;
  // The search covers the eight underlined cells and the lowest four pixel rows of the line, where
  // the wave is expected.
  for (int x = row.Left; x < row.Left + 8 * f.memo->CharWidth(); ++x)
    for (int y = row.Top + lh - 4; y < row.Top + lh; ++y)
      if (PixelAt(img, x, y) == vcl::clRed) ++red;
  // The wave must show red in more than half as many pixels as there are columns. With a character
  // 8 pixels wide that is more than 32 over 64 columns, which a few stray pixels cannot reach.
  EXPECT_GT(red, 8 * f.memo->CharWidth() / 2);
}

TEST(MemoPaint, ThreeDFramesOfEachKind) {
  struct Row {
    TColor outerTL, innerTL, innerBR, outerBR;
    // False means that the kind has a single ring; the zeros in innerTL and innerBR are then
    // unused, not black.
    bool inner;
  };
  // The index of a row is the frame kind passed to Draw3DFrame, so the order matters. Kind 1 has
  // the colours of kind 0 with the top-left and bottom-right pairs exchanged.
  const Row rows[] = {{0xD0D0D0, 0xFFFFFF, 0x808080, 0x000000, true},
                      {0x808080, 0x000000, 0xD0D0D0, 0xFFFFFF, true},
                      {0xFFFFFF, 0, 0, 0x808080, false},
                      {0x808080, 0, 0, 0x808080, false}};
  for (int kind = 0; kind < 4; ++kind) {
    vcl::TBitmap bmp(12, 12);
    TCanvas* c = bmp.Canvas();
    // The backdrop colour appears nowhere in the table, so a pixel still holding it was not drawn
    // on.
    c->Brush()->SetColor(0x123456);
    c->FillRect({0, 0, 12, 12});
    // Right and bottom are exclusive: the outer ring lies on 0 and 9, the inner one on 1 and 8.
    TLumCustomMemo::Draw3DFrame(c, {0, 0, 10, 10}, kind);
    const Row& r = rows[kind];
    EXPECT_EQ(c->Pixels(0, 5), r.outerTL) << kind;
    EXPECT_EQ(c->Pixels(5, 0), r.outerTL) << kind;
    EXPECT_EQ(c->Pixels(9, 5), r.outerBR) << kind;
    EXPECT_EQ(c->Pixels(5, 9), r.outerBR) << kind;
    if (r.inner) {
      EXPECT_EQ(c->Pixels(1, 5), r.innerTL) << kind;
      EXPECT_EQ(c->Pixels(8, 5), r.innerBR) << kind;
      EXPECT_EQ(c->Pixels(5, 8), r.innerBR) << kind;
    } else {
      EXPECT_EQ(c->Pixels(1, 5), 0x123456u) << kind;
      EXPECT_EQ(c->Pixels(8, 5), 0x123456u) << kind;
    }
  }
}

TEST(MemoPaint, GradientBands) {
  vcl::TRecordingCanvas c;
  // Four bands over a width of 48 are 12 pixels each. The colours include both ends, so there are
  // three steps: 0xFF / 3 = 0x55 gives 0x00, 0x55, 0xAA and 0xFF.
  TLumCustomMemo::GradientFill(&c, 0x000000, 0x0000FF, true, {0, 0, 48, 10}, 4);
  std::vector<AnsiString> bands;
  std::vector<TColor> colours;
  for (const auto& r : c.Records())
    if (r.Op == "Rectangle") {
      bands.push_back(r.Call());
      colours.push_back(r.BrushColor);
    }
  EXPECT_EQ(bands, (std::vector<AnsiString>{"Rectangle(0,0,12,10)", "Rectangle(12,0,24,10)", "Rectangle(24,0,36,10)",
                                            "Rectangle(36,0,48,10)"}));
  EXPECT_EQ(colours, (std::vector<TColor>{0x000000, 0x000055, 0x0000AA, 0x0000FF}));
  // The canvas keeps what it recorded, so the four earlier bands must go before the next call is
  // examined.
  c.Clear();
  TLumCustomMemo::GradientFill(&c, 0x000000, 0x0000FF, false, {0, 0, 10, 10}, 0);
  // Stops before back() is called on an empty list.
  ASSERT_EQ(c.Records().size() > 0, true);
  EXPECT_EQ(c.Calls().back(), "Rectangle(0,0,10,10)") << "a count of 0 is one band";
}

TEST(MemoPaint, NothingIsDrawnWhileTheStoreIsUpdated) {
  PaintedMemo f;
  memotest::SetText(f.memo, {"aaaa", "bbbb"});
  (void)Grab(f.memo);
  // Cells 4 to 11 of the second row hold a glyph only in the new text.
  auto newGlyphs = [&](const QImage& img) {
    int dark = 0;
    // The old text "bbbb" fills cells 0 to 3 and the new one cells 0 to 11, so a pixel that is not
    // white in cells 4 to 11 can come only from the new text.
    TRect from = f.memo->CellRect(4, 1), to = f.memo->CellRect(11, 1);
    for (int x = from.Left; x < to.Right; ++x)
      for (int y = from.Top; y < from.Bottom; ++y)
        if (PixelAt(img, x, y) != vcl::clWhite) ++dark;
    return dark;
  };
  f.memo->TextStore()->BeginUpdate();
  f.memo->TextStore()->Put(1, "zzzzzzzzzzzz");
  // A repaint is asked for in the middle of the update, yet the grab must not show the new text.
  // Only after EndUpdate may the same request bring it out.
  f.memo->Invalidate();
  EXPECT_EQ(newGlyphs(Grab(f.memo)), 0);
  f.memo->TextStore()->EndUpdate();
  f.memo->Invalidate();
  EXPECT_GT(newGlyphs(Grab(f.memo)), 0);
}

// A page of the Apache manual carried with the tests (the tokenizer's
// golden), so that the lines these tests name hold whatever is installed.
const std::string kDebuggingPage = std::string(TOLVANE_TEST_DATA) + "/memo/golden/debugging.html";

TEST(MemoPaint, ARealPageUnderTheMainWindowsStyler) {
  MemoOnForm f(640, 420);
  auto* styler = new TLumHTMLMemoStyler(f.form);
  styler->CommentStyle()->TextColor = vcl::clTeal;
  styler->CommentStyle()->Style = {vcl::fsBold};
  styler->AllStyles()->Items(3)->Font()->SetColor(vcl::clPurple);
  f.memo->SetSyntaxStyles(styler);
  vcl::TFont font;
  font.SetName("Arial");
  font.SetHeight(-13);
  f.memo->SetFont(&font);
  // The decimal number is 0xE2E2E2, the same grey that the right margin test finds without setting
  // a colour.
  f.memo->SetRightMarginColor(14869218);
  const std::string page = memotest::Slurp(kDebuggingPage);
  // An empty page would leave nothing to search, so the test ends here and names the path.
  ASSERT_FALSE(page.empty()) << kDebuggingPage;
  f.memo->TextStore()->LoadFromString(page);
  f.memo->SetSelection({4, 10}, {20, 11});
  QImage img = Grab(f.memo);
  memotest::SaveShot(img, "memo_page.png");
  // The comment opened on line 4 colours line 5 (row 4) in the comment colour.
  bool teal = false;
  // Rows count from 0, so row 4 is the fifth line. Both loops end at the first teal pixel, as one
  // is enough to show the colour carried over from the line above.
  TRect row = f.memo->CellRect(0, 4);
  for (int x = row.Left; x < row.Left + 200 && !teal; ++x)
    for (int y = row.Top; y < row.Bottom && !teal; ++y) teal = PixelAt(img, x, y) == vcl::clTeal;
  EXPECT_TRUE(teal);

  // Every token class in its colour, and every glyph in its cell.
  f.memo->SetHiddenCaret(true);
  img = Grab(f.memo);
  // Each entry finds a piece of text, skips some characters and tests the next few. "<body id="
  // with skip 6 and length 2 tests "id"; with skip 0 and length 1 it tests only the bracket.
  const struct {
    const char* find;
    int skip, length;
    vcl::TColor colour;
  } tokens[] = {{"<title>", 1, 5, vcl::clNavy},       {"<body id=", 6, 2, vcl::clOlive},
                {"<link href=", 6, 4, vcl::clRed},     {"\"stylesheet\"", 1, 10, vcl::clBlue},
                {"<body id=", 0, 1, vcl::clTeal},      {"This file is generated", 0, 4, vcl::clTeal}};
  for (const auto& t : tokens) {
    SCOPED_TRACE(t.find);
    testkit::TTextAt at = testkit::FindInView(f.memo, t.find);
    ASSERT_GE(at.Line, 0);
    at.Column += t.skip;
    // At least three pixels per character must have the token's colour, so "title" needs 15. The
    // next check finds no black in the same cells, which rules out a token coloured only in part.
    EXPECT_GE(testkit::PixelsOfColour(img, f.memo, at, t.length, t.colour), 3 * t.length);
    EXPECT_EQ(testkit::PixelsOfColour(img, f.memo, at, t.length, vcl::clBlack), 0);
  }
  for (Integer line = 0; line < f.memo->GetVisibleExtent(1); ++line)
    EXPECT_EQ(testkit::PixelsOutOfCell(img, f.memo, line), 0) << "line " << line;
}

// An edit above the view changes the colours below it at once: a memo
// scrolled about and edited paints as one given the final text afresh.
TEST(MemoPaint, ColoursBelowAnEditFollowItWhereverTheViewWent) {
  const std::string page = memotest::Slurp(kDebuggingPage);
  ASSERT_FALSE(page.empty()) << kDebuggingPage;
  auto setUp = [](MemoOnForm& f, TLumHTMLMemoStyler* styler) {
    f.memo->SetHiddenCaret(true);
    f.memo->SetSyntaxStyles(styler);
  };
  MemoOnForm a(480, 300), b(480, 300);
  // One styler serves both memos and belongs to a's form. Since b is declared after a, it is
  // destroyed first and does not outlive the form that owns the styler.
  auto* styler = new TLumHTMLMemoStyler(a.form);
  setUp(a, styler);
  setUp(b, styler);
  a.memo->TextStore()->LoadFromString(page);
  // ScrollBy takes a distance, so each target has the current top line subtracted: 60, then -60,
  // then 30. The grab at each stop makes the memo paint there, so colours for several places have
  // been worked out before the edit.
  for (Integer top : {60, 0, 30}) {
    a.memo->ScrollBy(vcl::sbVertical, top - a.memo->TopLine());
    (void)Grab(a.memo);
  }
  a.memo->SetCaret(0, 9);
  a.memo->InsertText("<!-- unclosed");
  a.memo->ScrollBy(vcl::sbVertical, 40 - a.memo->TopLine());
  ASSERT_EQ(a.memo->TopLine(), 40);
  QImage edited = Grab(a.memo);
  // The second memo loads the text as the first one now holds it and has not been grabbed before,
  // so its colours owe nothing to earlier views.
  b.memo->TextStore()->LoadFromString(a.memo->TextStore()->SaveToString());
  b.memo->ScrollBy(vcl::sbVertical, 40);
  ASSERT_EQ(b.memo->TopLine(), 40);
  QImage fresh = Grab(b.memo);
  TRect t = a.memo->TextRect();
  // Both memos have the same size, so one text rectangle serves both images. The frame around it
  // takes no part in the comparison.
  EXPECT_EQ(edited.copy(t.Left, t.Top, t.Width(), t.Height()), fresh.copy(t.Left, t.Top, t.Width(), t.Height()));
  memotest::SaveShot(edited, "memo_after_edit.png");
}

// A byte kept from another code page shows as its windows-1252 character
// and a NUL as a visible placeholder, each in one cell: rows holding them
// look like rows holding those characters.
TEST(MemoPaint, KeptBytesAndNulShowInOneCell) {
  PaintedMemo f;
  f.memo->SetHiddenCaret(true);
  // Rows come in pairs: raw bytes first, then the UTF-8 text they must look like. The explicit
  // length 3 keeps the NUL, which would otherwise end the string after "a". The last literal is
  // split so that "b" is not read as another hex digit of the escape.
  memotest::SetText(f.memo, {"caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC", std::string("a\0b", 3),
                             "a\xE2\x90\x80" "b"});
  // The two kept bytes count as one character each: "caf", the byte, a blank and the other byte
  // make 6.
  EXPECT_EQ(f.memo->TextStore()->LineLength(0), 6);
  EXPECT_EQ(f.memo->TextStore()->LineLength(2), 3);
  QImage img = Grab(f.memo);
  auto row = [&](Integer r) {
    TRect c = f.memo->CellRect(0, r);
    return img.copy(c.Left, c.Top, 8 * f.memo->CharWidth(), f.memo->LineHeight());
  };
  EXPECT_EQ(row(0), row(1));
  EXPECT_EQ(row(2), row(3));
  // Two different texts must differ, so the equalities above cannot hold merely because the rows
  // are blank.
  EXPECT_NE(row(0), row(2));
}
