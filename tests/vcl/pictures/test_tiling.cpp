// Tiled drawing: one TileDraw lays the same pixels as a Draw of each copy
// inside a clip, for every kind of picture, on grids through odd and
// negative origins, at the canvas's edges and under a selected clip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vcl/Metafile.h"
#include "vcl/Pictures.h"
#include "vcl/Regions.h"
#include "vcl/TestCanvases.h"

namespace {

using namespace vcl;

const AnsiString kTilePictures = AnsiString(TOLVANE_TEST_DATA) + "/vcl/";

// A target whose every pixel differs from its neighbours, so a copy one
// pixel off or a transparent pixel drawn opaque shows.
std::unique_ptr<TBitmap> Target() {
  auto b = std::make_unique<TBitmap>(37, 23);
  for (Integer y = 0; y < 23; ++y)
    for (Integer x = 0; x < 37; ++x) b->Canvas()->SetPixels(x, y, RGB(x * 7 % 256, y * 11 % 256, (x + y) * 5 % 256));
  return b;
}

std::vector<TColor> PixelsOf(TBitmap& b) {
  std::vector<TColor> out;
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x) out.push_back(b.Canvas()->Pixels(x, y));
  return out;
}

std::unique_ptr<TBitmap> Painted(Integer w, Integer h, TPixelFormat format) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(format);
  b->SetSize(w, h);
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) b->Canvas()->SetPixels(x, y, RGB(40 + x * 50, 200 - y * 60, x * y * 30));
  return b;
}

struct Picture {
  const char* Name;
  std::unique_ptr<TGraphic> Graphic;
};

std::vector<Picture> Pictures() {
  std::vector<Picture> out;
  out.push_back({"24-bit, 3 by 2", Painted(3, 2, pf24bit)});
  out.push_back({"one pixel", Painted(1, 1, pfDevice)});
  {
    // Half-transparent pixels blend: a pattern must not change the sums.
    auto b = Painted(2, 3, pf32bit);
    for (Integer y = 0; y < 3; ++y) {
      auto* row = static_cast<Byte*>(b->ScanLine(y));
      for (Integer x = 0; x < 2; ++x) row[x * 4 + 3] = static_cast<Byte>(x * 120 + y * 60 + 10);
    }
    b->SetTransparent(true);
    out.push_back({"32-bit with its own alpha", std::move(b)});
  }
  {
    auto b = Painted(4, 3, pf24bit);
    b->Canvas()->SetPixels(1, 1, clFuchsia);
    b->Canvas()->SetPixels(3, 0, clFuchsia);
    b->SetTransparentColor(clFuchsia);
    b->SetTransparent(true);
    out.push_back({"keyed by a colour", std::move(b)});
  }
  for (const char* file : {"picture.gif", "picture.png", "picture.ico"}) {
    TPicture p;
    p.LoadFromFile(kTilePictures + file);
    std::unique_ptr<TGraphic> copy = p.Graphic()->NewInstance();
    copy->Assign(p.Graphic());
    out.push_back({file, std::move(copy)});
  }
  {
    auto m = std::make_unique<TMetafile>();
    m->SetWidth(5);
    m->SetHeight(4);
    {
      TMetafileCanvas c(m.get(), nullptr);
      c.Brush()->SetColor(clNavy);
      c.FillRect(Rect(0, 0, 5, 4));
      c.Brush()->SetColor(clYellow);
      c.FillRect(Rect(1, 1, 3, 2));
    }
    out.push_back({"metafile", std::move(m)});
  }
  return out;
}

TEST(TileDraw, SamePixelsAsADrawOfEachCopy) {
  struct Grid {
    const char* Name;
    Integer OriginX, OriginY;
    TRect Area;
    bool Clipped;  // a clip region selected before
  };
  const Grid grids[] = {
      {"the whole canvas from its corner", 0, 0, Rect(0, 0, 37, 23), false},
      {"negative odd origin, inner area", -5, -7, Rect(3, 2, 30, 20), false},
      {"origin past the area, area over every edge", 41, 29, Rect(-4, -3, 50, 30), false},
      {"one pixel", 1, 1, Rect(5, 5, 6, 6), false},
      {"an empty area draws nothing", 0, 0, Rect(5, 5, 5, 9), false},
      {"under a selected clip region", 3, -1, Rect(0, 0, 37, 23), true},
  };
  for (const Picture& picture : Pictures()) {
    for (const Grid& g : grids) {
      SCOPED_TRACE(std::string(picture.Name) + ": " + g.Name);
      auto fast = Target(), each = Target();
      if (g.Clipped) {
        TRegion region(Rect(9, 4, 20, 15));
        fast->Canvas()->SelectClipRegion(&region);
        each->Canvas()->SelectClipRegion(&region);
      }
      fast->Canvas()->TileDraw(g.Area, g.OriginX, g.OriginY, picture.Graphic.get());
      each->Canvas()->TileDrawEach(g.Area, g.OriginX, g.OriginY, picture.Graphic.get());
      EXPECT_EQ(PixelsOf(*fast), PixelsOf(*each));
      if (g.Area.IsEmpty()) {
        EXPECT_EQ(PixelsOf(*fast), PixelsOf(*Target()));
      }
    }
  }
}

TEST(TileDraw, GridRunsThroughTheOrigin) {
  // A 2 by 2 tile of four colours (r g / b y); the grid passes through
  // (-1, 3), so the area's corner (0, 0) shows the tile's bottom-right.
  TBitmap tile(2, 2);
  tile.Canvas()->SetPixels(0, 0, clRed);
  tile.Canvas()->SetPixels(1, 0, clLime);
  tile.Canvas()->SetPixels(0, 1, clBlue);
  tile.Canvas()->SetPixels(1, 1, clYellow);
  TBitmap target(6, 4);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(Rect(0, 0, 6, 4));
  target.Canvas()->TileDraw(Rect(0, 0, 5, 3), -1, 3, &tile);
  std::string rows;
  for (Integer y = 0; y < 4; ++y) {
    if (y) rows += '|';
    for (Integer x = 0; x < 6; ++x) {
      const TColor c = target.Canvas()->Pixels(x, y);
      rows += c == clRed ? 'r' : c == clLime ? 'g' : c == clBlue ? 'b' : c == clYellow ? 'y' : '.';
    }
  }
  EXPECT_EQ(rows, "ybyby.|grgrg.|ybyby.|......");
}

TEST(TileDraw, CanvasesThatRecordLayEachCopy) {
  TBitmap tile(4, 3);
  TRecordingCanvas rec;
  rec.TileDraw(Rect(1, 2, 9, 5), -2, 0, &tile);
  EXPECT_EQ(rec.Calls(), (std::vector<AnsiString>{"SaveDC()", "IntersectClipRect(1,2,9,5)", "Draw(-2,0,4,3)",
                                                  "Draw(2,0,4,3)", "Draw(6,0,4,3)", "Draw(-2,3,4,3)", "Draw(2,3,4,3)",
                                                  "Draw(6,3,4,3)", "RestoreDC(1)"}));

  // A metafile keeps the copies: played back, it shows what the bitmap
  // shows drawn directly.
  auto picture = Painted(3, 2, pf24bit);
  TMetafile m;
  m.SetWidth(37);
  m.SetHeight(23);
  {
    TMetafileCanvas c(&m, nullptr);
    c.Brush()->SetColor(clWhite);
    c.FillRect(Rect(0, 0, 37, 23));
    c.TileDraw(Rect(2, 3, 31, 17), -1, 1, picture.get());
  }
  TBitmap played(37, 23), direct(37, 23);
  played.Canvas()->Draw(0, 0, &m);
  direct.Canvas()->Brush()->SetColor(clWhite);
  direct.Canvas()->FillRect(Rect(0, 0, 37, 23));
  direct.Canvas()->TileDraw(Rect(2, 3, 31, 17), -1, 1, picture.get());
  EXPECT_EQ(PixelsOf(played), PixelsOf(direct));
}

}  // namespace
