// The grid's background grabbed offscreen: a tiled and a placed picture
// under the cells and in the area beside and below them, before and after
// scrolling; the gradient across the whole control; bands of row colours
// with selection and fixed cells over them.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>

#include "grid/GridComponent.h"
#include "griddraw/GridDraw.h"
#include "vcl/Forms.h"
#include "vcl/Pictures.h"

using namespace grid;
using vcl::TForm;

namespace {

constexpr Integer BgColW = 40, BgRowH = 20;
constexpr TColor BgWhite = 0xFFFFFF, BgFixed = 0xE0E0E0;

struct BackgroundFixture {
  TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;

  BackgroundFixture(Integer cols, Integer rows, Integer width, Integer height) {
    form = new TForm(vcl::Application, 0);
    form->SetBounds(0, 0, width + 40, height + 40);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetBorderStyle(vcl::TGridBorderStyle::bsNone);
    grid->SetScrollBars(vcl::ssNone);
    grid->SetColCount(cols);
    grid->SetRowCount(rows);
    grid->SetDefaultColWidth(BgColW);
    grid->SetDefaultRowHeight(BgRowH);
    grid->SetFixedRowHeight(BgRowH);
    grid->SetBounds(0, 0, width, height);
    grid->SetLook(glStandard);
    grid->SetColor(BgWhite);
    grid->SetFixedColor(BgFixed);
    grid->HideFocusRect = true;
  }
  ~BackgroundFixture() { vcl::Free(form); }

  QImage Grab(const std::string& png) {
    form->Show();
    vcl::Application->ProcessMessages();
    grid->Invalidate();
    QImage img = grid->Widget()->grab().toImage();
    img.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR "/") + png));
    return img;
  }
};

TColor BgPixel(const QImage& img, int x, int y) {
  const QRgb p = img.pixel(x, y);
  return vcl::RGB(static_cast<Byte>(qRed(p)), static_cast<Byte>(qGreen(p)), static_cast<Byte>(qBlue(p)));
}

// A picture whose every pixel tells where in it it lies.
constexpr Integer PicW = 7, PicH = 5;
TColor PicColour(Integer x, Integer y) { return vcl::RGB(static_cast<Byte>(30 + x * 30), static_cast<Byte>(20 + y * 40), 90); }

void FillPicture(vcl::TBitmap& bmp) {
  bmp.SetSize(PicW, PicH);
  for (Integer y = 0; y < PicH; ++y)
    for (Integer x = 0; x < PicW; ++x) bmp.Canvas()->SetPixels(x, y, PicColour(x, y));
}

Integer Wrap(Integer v, Integer m) { return ((v % m) + m) % m; }

// The pixels a normal cell's picture covers: from its top-left corner to
// the grid lines on its right and bottom.
TRect BgCellInside(TVadOdizadEzev* g, Integer col, Integer row) {
  const TRect r = g->CellRect(col, row);
  return {r.Left, r.Top, r.Right - g->GridLineWidth(), r.Bottom - g->GridLineWidth()};
}

// Every pixel of the area shows the tile pattern that starts at (x0, y0)
// with picture offset (ox, oy).
::testing::AssertionResult TiledFrom(const QImage& img, const TRect& area, Integer x0, Integer y0, Integer ox,
                                     Integer oy) {
  for (Integer y = area.Top; y < area.Bottom; ++y)
    for (Integer x = area.Left; x < area.Right; ++x) {
      const TColor want = PicColour(Wrap(ox + x - x0, PicW), Wrap(oy + y - y0, PicH));
      if (BgPixel(img, x, y) != want)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                             << BgPixel(img, x, y) << ", the tile has " << want;
    }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult AllOf(const QImage& img, const TRect& area, TColor colour) {
  for (Integer y = area.Top; y < area.Bottom; ++y)
    for (Integer x = area.Left; x < area.Right; ++x)
      if (BgPixel(img, x, y) != colour)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                             << BgPixel(img, x, y) << ", not " << colour;
  return ::testing::AssertionSuccess();
}

// The colour a gradient from one colour to the other has at position of extent.
int Channel(TColor c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
bool NearBlend(TColor got, TColor from, TColor to, Integer position, Integer extent, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const double want = Channel(from, shift) + (Channel(to, shift) - Channel(from, shift)) * double(position) / extent;
    if (std::abs(Channel(got, shift) - want) > tolerance) return false;
  }
  return true;
}

}  // namespace

TEST(GridBackground, TiledPictureRunsOnFromCellToCellAndBesideTheCells) {
  // Four columns of 40 and four rows of 20 in a 240 x 130 client: a strip
  // beside the last column and one below the last row.
  BackgroundFixture f(4, 4, 240, 130);
  vcl::TBitmap picture;
  FillPicture(picture);
  f.grid->BackGround()->SetBitmap(&picture);
  f.grid->BackGround()->SetDisplay(bdTile);
  const QImage img = f.Grab("grid-background-tile.png");
  TVadOdizadEzev* g = f.grid;

  // Each normal cell continues the pattern by the widths and heights of
  // the normal cells before it.
  for (Integer row = 1; row < 4; ++row)
    for (Integer col = 1; col < 4; ++col) {
      SCOPED_TRACE("cell " + std::to_string(col) + "," + std::to_string(row));
      const TRect in = BgCellInside(g, col, row);
      EXPECT_TRUE(TiledFrom(img, in, in.Left, in.Top, (col - 1) * BgColW, (row - 1) * BgRowH));
    }
  // The fixed cells keep their own fill.
  EXPECT_TRUE(AllOf(img, BgCellInside(g, 2, 0), BgFixed));
  EXPECT_TRUE(AllOf(img, BgCellInside(g, 0, 2), BgFixed));

  // Beside and below the cells: tiles from one pixel up and left of the
  // first normal cell's corner moved in by the text margins; beside the
  // fixed row and below the fixed column the strips stay plain.
  const TRect first = g->CellRect(1, 1);
  const Integer x0 = first.Left + 2 - 1, y0 = first.Top + 2 - 1;
  const Integer cellsRight = g->CellRect(3, 0).Right, cellsBottom = g->CellRect(0, 3).Bottom;
  EXPECT_TRUE(TiledFrom(img, {cellsRight + 1, y0, 240, 130}, x0, y0, 0, 0));
  EXPECT_TRUE(TiledFrom(img, {x0, cellsBottom + 1, 240, 130}, x0, y0, 0, 0));
  EXPECT_TRUE(AllOf(img, {cellsRight + 1, 0, 240, y0}, BgWhite));
  EXPECT_TRUE(AllOf(img, {0, cellsBottom + 1, x0, 130}, BgWhite));
  // The column between the cells' last line and the strip is not the strip's.
  EXPECT_TRUE(AllOf(img, {cellsRight, y0, cellsRight + 1, cellsBottom}, BgWhite));
}

TEST(GridBackground, TiledFixedCellsOnlyLeaveTheRestPlain) {
  BackgroundFixture f(4, 4, 240, 130);
  vcl::TBitmap picture;
  FillPicture(picture);
  f.grid->BackGround()->SetBitmap(&picture);
  f.grid->BackGround()->SetCells(bcFixed);
  const QImage img = f.Grab("grid-background-tile-fixed.png");
  TVadOdizadEzev* g = f.grid;
  // The fixed cells count their offsets from column and row 0.
  for (const auto& [col, row] : {std::pair{1, 0}, {3, 0}, {0, 2}}) {
    SCOPED_TRACE("cell " + std::to_string(col) + "," + std::to_string(row));
    const TRect r = g->CellRect(col, row);
    // Tiles from the cell's corner up to its line on the right and to the
    // bottom of a fixed cell's content.
    EXPECT_TRUE(TiledFrom(img, {r.Left, r.Top, r.Right - 1, r.Bottom - 2}, r.Left, r.Top, col * BgColW, row * BgRowH));
  }
  EXPECT_TRUE(AllOf(img, BgCellInside(g, 2, 2), BgWhite));
  // Nothing outside the cells.
  EXPECT_TRUE(AllOf(img, {g->CellRect(3, 0).Right, 0, 240, 130}, BgWhite));
  EXPECT_TRUE(AllOf(img, {0, g->CellRect(0, 3).Bottom, 240, 130}, BgWhite));
}

TEST(GridBackground, PlacedPictureStaysPutWhileTheCellsScrollUnderIt) {
  // Twenty rows scroll; the three columns leave a strip on the right that
  // the picture reaches into.
  BackgroundFixture f(3, 20, 200, 130);
  vcl::TBitmap picture;
  picture.SetSize(70, 50);
  for (Integer y = 0; y < 50; ++y)
    for (Integer x = 0; x < 70; ++x)
      picture.Canvas()->SetPixels(x, y, vcl::RGB(static_cast<Byte>(x * 3), static_cast<Byte>(y * 4), 200));
  f.grid->BackGround()->SetBitmap(&picture);
  f.grid->BackGround()->SetDisplay(bdFixed);
  f.grid->BackGround()->SetLeft(90);
  f.grid->BackGround()->SetTop(35);
  TVadOdizadEzev* g = f.grid;
  const Integer cellsRight = g->CellRect(2, 0).Right;
  // A placed picture starts one pixel inside each cell's corner and stops
  // at the cell's lines; beside the cells it starts past the last line.
  auto cellEdge = [&](Integer x, Integer y) {
    if (x >= cellsRight) return x == cellsRight;
    return x % BgColW == 0 || x % BgColW == BgColW - 1 || y % BgRowH == 0 || y % BgRowH == BgRowH - 1;
  };
  auto check = [&](const QImage& img) {
    for (Integer y = 20; y < 130; ++y)
      for (Integer x = 40; x < 200; ++x) {
        if (cellEdge(x, y)) continue;
        const bool under = x >= 90 && x < 160 && y >= 35 && y < 85;
        const TColor want = under ? vcl::RGB(static_cast<Byte>((x - 90) * 3), static_cast<Byte>((y - 35) * 4), 200)
                                  : BgWhite;
        ASSERT_EQ(BgPixel(img, x, y), want) << "at " << x << ", " << y;
      }
  };
  {
    SCOPED_TRACE("at the top");
    check(f.Grab("grid-background-fixed.png"));
  }
  g->SetTopRow(6);
  ASSERT_EQ(g->TopRow(), 6);
  {
    SCOPED_TRACE("scrolled");
    check(f.Grab("grid-background-fixed-scrolled.png"));
  }
}

TEST(GridBackground, GradientAcrossTheWholeControl) {
  struct Case {
    TBackGroundDisplay display;
    const char* png;
  };
  for (const Case& k : {Case{bdGradientVert, "grid-background-gradient-vert.png"},
                        Case{bdGradientHorz, "grid-background-gradient-horz.png"}}) {
    SCOPED_TRACE(k.png);
    const bool vertical = k.display == bdGradientVert;
    // Rows scroll, and the strip beside the last column shows the outer
    // gradient.
    BackgroundFixture f(3, 12, 200, 128);
    TVadOdizadEzev* g = f.grid;
    const TColor from = 0x000000, to = 0xFF8000;
    g->BackGround()->SetColor(from);
    g->BackGround()->SetColorTo(to);
    g->BackGround()->SetDisplay(k.display);
    // Properties made while the gradient shows start without a brush of
    // their own, so the gradient shows through them too.
    g->Model().CellProperties(1, 2).Alignment = taRightJustify;
    auto check = [&](const QImage& img) {
      const Integer extent = vertical ? g->Height() : g->Width();
      const Integer cellsRight = g->CellRect(2, 0).Right;
      // Normal cells (inside their lines) and the strip beside the cells.
      for (Integer row = 1; row <= g->TopRow() + g->VisibleRowCount() - 1 && row < 12; ++row) {
        if (row < g->TopRow()) continue;
        for (Integer col = 1; col < 3; ++col) {
          const TRect in = BgCellInside(g, col, row);
          for (Integer y = in.Top; y < in.Bottom; ++y)
            for (Integer x = in.Left; x < in.Right; ++x)
              ASSERT_TRUE(NearBlend(BgPixel(img, x, y), from, to, vertical ? y : x, extent, 4))
                  << "cell " << col << "," << row << " at " << x << ", " << y << ": " << std::hex << BgPixel(img, x, y);
        }
      }
      for (Integer y = 0; y < 128; ++y)
        for (Integer x = cellsRight + 1; x < 200; ++x)
          ASSERT_TRUE(NearBlend(BgPixel(img, x, y), from, to, vertical ? y : x, vertical ? g->ClientHeight() : 200, 4))
              << "beside the cells at " << x << ", " << y;
      // The fixed cells keep their fill.
      EXPECT_TRUE(AllOf(img, BgCellInside(g, 1, 0), BgFixed));
    };
    {
      SCOPED_TRACE("at the top");
      check(f.Grab(k.png));
    }
    g->SetTopRow(5);
    {
      SCOPED_TRACE("scrolled");
      check(f.Grab(std::string("scrolled-") + k.png));
    }
  }
}

TEST(GridBackground, WhatTheColoursAloneDo) {
  struct Case {
    const char* name;
    TBackGroundDisplay display;
    TColor colorTo;
    TColor cells;    // inside a normal cell
    TColor outside;  // beside the cells
  };
  const TColor yellow = 0x00FFFF;
  const Case cases[] = {
      // The defaults: the end colour is set, yet nothing is painted.
      {"defaults", bdTile, 0xFF00000F, BgWhite, BgWhite},
      // The colours serve only the gradients.
      {"placed without a picture", bdFixed, 0xFF00000F, BgWhite, BgWhite},
      // No end colour: every slice in the start colour, nothing outside.
      {"gradient without an end", bdGradientVert, clNone, yellow, BgWhite},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    BackgroundFixture f(3, 3, 200, 100);
    TVadOdizadEzev* g = f.grid;
    if (&k != &cases[0]) {
      g->BackGround()->SetColor(yellow);
      g->BackGround()->SetColorTo(k.colorTo);
      g->BackGround()->SetDisplay(k.display);
    }
    const QImage img = f.Grab(std::string("grid-background-colours-") + std::to_string(&k - cases) + ".png");
    EXPECT_TRUE(AllOf(img, BgCellInside(g, 2, 2), k.cells));
    EXPECT_TRUE(AllOf(img, {g->CellRect(2, 0).Right + 1, 0, 200, 100}, k.outside));
  }
}

TEST(GridBackground, GradientSlicesOverThePicture) {
  BackgroundFixture f(3, 3, 200, 100);
  TVadOdizadEzev* g = f.grid;
  // A red picture over the last column and the strip beside it.
  vcl::TBitmap picture;
  picture.SetSize(40, 10);
  picture.Canvas()->Brush()->SetColor(0x0000FF);
  picture.Canvas()->FillRect({0, 0, 40, 10});
  g->BackGround()->SetBitmap(&picture);
  g->BackGround()->SetLeft(100);
  g->BackGround()->SetTop(22);
  g->BackGround()->SetColor(0x000000);
  g->BackGround()->SetColorTo(0xFFFFFF);
  g->BackGround()->SetDisplay(bdGradientHorz);
  const QImage img = f.Grab("grid-background-gradient-picture.png");
  // Beside the cells the picture shows and no gradient.
  EXPECT_TRUE(AllOf(img, {121, 22, 140, 32}, 0x0000FF));
  EXPECT_TRUE(AllOf(img, {141, 0, 200, 100}, BgWhite));
  EXPECT_TRUE(AllOf(img, {121, 33, 200, 100}, BgWhite));
  // In the cell the gradient covers the picture.
  const TRect in = BgCellInside(g, 2, 1);
  for (Integer y = in.Top; y < in.Bottom; ++y)
    for (Integer x = in.Left; x < in.Right; ++x)
      ASSERT_TRUE(NearBlend(BgPixel(img, x, y), 0x000000, 0xFFFFFF, x, g->Width(), 4)) << x << ", " << y;
}

TEST(GridBackground, BandsUnderSelectionFixedCellsAndOwnColours) {
  BackgroundFixture f(3, 8, 200, 180);
  TVadOdizadEzev* g = f.grid;
  const TColor primary = 0xC0F0C0, secondary = 0xF0E0C0, own = 0x4040FF, selection = 0xEACAB6;
  g->Bands()->SetPrimaryColor(primary);
  g->Bands()->SetSecondaryColor(secondary);
  g->Bands()->SetPrimaryLength(2);
  g->Bands()->SetSecondaryLength(1);
  g->Bands()->SetActive(true);
  g->SetSelectionColor(selection);
  g->SetCol(2);
  g->SetRow(4);
  g->SetSelection({1, 4, 2, 4});
  g->Model().CellProperties(2, 6).SetBrushColor(own);
  // Properties made while the bands show start without a brush of their
  // own: the band stays.
  g->Model().CellProperties(1, 3).Alignment = taCenter;
  vcl::TGridOptions options = g->Options();
  options.Include(vcl::goDrawFocusSelected);
  g->SetOptions(options);
  const QImage img = f.Grab("grid-background-bands.png");
  struct Expect {
    Integer col, row;
    TColor colour;
  };
  const Expect expects[] = {
      {1, 1, primary}, {1, 2, primary}, {1, 3, secondary}, {2, 3, secondary}, {1, 4, selection},
      {2, 4, selection}, {1, 5, primary}, {1, 6, secondary}, {2, 6, own},   {1, 7, primary},
      {0, 2, BgFixed},   {0, 3, BgFixed}, {1, 0, BgFixed},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE("cell " + std::to_string(e.col) + "," + std::to_string(e.row));
    const TRect r = g->CellRect(e.col, e.row);
    EXPECT_EQ(BgPixel(img, r.Left + 4, r.Top + 4), e.colour);
  }
}

TEST(GridBackground, AssigningABackgroundCopiesItAndResizingKeepsOneGradient) {
  BackgroundFixture f(3, 3, 200, 100);
  TVadOdizadEzev* g = f.grid;
  TBackGround settings;
  settings.SetColor(0x000000);
  settings.SetColorTo(0xFF00FF);
  settings.SetDisplay(bdGradientHorz);
  g->SetBackGround(&settings);
  // A copy: later changes to the source stay out of the grid.
  settings.SetDisplay(bdTile);
  EXPECT_EQ(g->BackGround()->Display(), bdGradientHorz);
  EXPECT_EQ(g->BackGround()->ColorTo(), TColor{0xFF00FF});
  auto check = [&](const QImage& img) {
    const TRect in = BgCellInside(g, 1, 1);
    for (Integer x = in.Left; x < in.Right; ++x)
      ASSERT_TRUE(NearBlend(BgPixel(img, x, in.Top + 3), 0x000000, 0xFF00FF, x, g->Width(), 4)) << x;
  };
  check(f.Grab("grid-background-assigned.png"));
  // Wider: the same cells take their slices of the wider gradient.
  g->SetBounds(0, 0, 320, 100);
  check(f.Grab("grid-background-assigned-wider.png"));
}

TEST(GridBackground, BandColoursRepaintOnlyWhileTheBandsShow) {
  BackgroundFixture f(3, 4, 200, 100);
  TVadOdizadEzev* g = f.grid;
  f.Grab("grid-background-bands-off.png");
  int originDraws = 0;
  g->OnDrawCell = [&](vcl::TObject*, Integer col, Integer row, const vcl::TRect&, vcl::TGridDrawState) {
    if (col == 0 && row == 0) ++originDraws;
  };
  auto repaints = [&] {
    originDraws = 0;
    vcl::Application->ProcessMessages();
    return originDraws;
  };
  repaints();
  struct Step {
    const char* what;
    std::function<void()> change;
    int repaints;
  };
  TBands* b = g->Bands();
  const Step steps[] = {
      {"colour while off", [&] { b->SetPrimaryColor(0x80FF80); }, 0},
      {"length while off", [&] { b->SetSecondaryLength(2); }, 0},
      {"switched on", [&] { b->SetActive(true); }, 1},
      {"colour while on", [&] { b->SetSecondaryColor(0xFF8080); }, 1},
      {"length while on", [&] { b->SetPrimaryLength(3); }, 1},
      {"switched off", [&] { b->SetActive(false); }, 1},
      {"switched off again", [&] { b->SetActive(false); }, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    EXPECT_EQ(repaints(), s.repaints);
  }
  EXPECT_EQ(b->TotalLength(), 5);
}
