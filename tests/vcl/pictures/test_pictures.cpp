// Bitmaps, decoded pictures and TPicture's loading by extension, against
// small files made for these tests.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Files.h"
#include "vcl/Jpeg.h"
#include "vcl/Pictures.h"
#include "vcl/Regions.h"

namespace {

using namespace vcl;

const AnsiString kData = AnsiString(TOLVANE_TEST_DATA) + "/vcl/";

AnsiString TempFile(const AnsiString& name) {
  return rtl::IncludeTrailingPathDelimiter(rtl::TempFolder()) + "vcl_pictures_" + name;
}

TEST(Bitmap, ScanLinesAreBlueGreenRed) {
  struct Case {
    TPixelFormat format;
    int bytesPerPixel;
  };
  for (Case k : {Case{pf24bit, 3}, Case{pf32bit, 4}}) {
    SCOPED_TRACE(k.bytesPerPixel);
    TBitmap b;
    b.SetPixelFormat(k.format);
    b.SetSize(5, 3);
    b.Canvas()->SetPixels(1, 2, RGB(10, 20, 30));
    auto* row = static_cast<Byte*>(b.ScanLine(2));
    Byte* px = row + k.bytesPerPixel;
    EXPECT_EQ(px[0], 30);
    EXPECT_EQ(px[1], 20);
    EXPECT_EQ(px[2], 10);
    // Writing a scan line shows on the canvas.
    px[k.bytesPerPixel + 0] = 0xFF;
    px[k.bytesPerPixel + 1] = 0;
    px[k.bytesPerPixel + 2] = 0;
    EXPECT_EQ(b.Canvas()->Pixels(2, 2), clBlue);
    EXPECT_NE(b.ScanLine(0), b.ScanLine(1));
    EXPECT_THROW(b.ScanLine(3), EInvalidGraphicOperation);
    EXPECT_THROW(b.ScanLine(-1), EInvalidGraphicOperation);
  }
}

TEST(Bitmap, ResizingKeepsPixelsAndGrowsWhite) {
  TBitmap b(4, 4);
  b.Canvas()->Brush()->SetColor(clRed);
  b.Canvas()->FillRect(Rect(0, 0, 4, 4));
  b.SetSize(6, 3);
  EXPECT_EQ(b.Width(), 6);
  EXPECT_EQ(b.Height(), 3);
  EXPECT_EQ(b.Canvas()->Pixels(3, 2), clRed);
  EXPECT_EQ(b.Canvas()->Pixels(4, 0), clWhite);
  // Drawing after a resize reaches the new area.
  b.Canvas()->FillRect(Rect(0, 0, 6, 3));
  EXPECT_EQ(b.Canvas()->Pixels(5, 2), clRed);
  b.SetPixelFormat(pf24bit);
  EXPECT_EQ(b.Canvas()->Pixels(5, 2), clRed) << "a new pixel format keeps the picture";
  EXPECT_THROW(b.SetPixelFormat(pf8bit), EInvalidGraphicOperation);
  int changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  b.Canvas()->FillRect(Rect(0, 0, 1, 1));
  EXPECT_GT(changes, 0) << "drawing on the canvas changes the bitmap";
}

// A bitmap sized for a caller that writes every pixel: the size and
// format asked for, the old pixels gone, and what is written read back,
// drawn and saved; the bytes padding a row past its last pixel are never
// left as the memory held them.
TEST(Bitmap, SizedForOverwriteHoldsWhatIsWritten) {
  struct Case {
    TPixelFormat format;
    int bytesPerPixel;
    int width;  // 5 24-bit pixels take 15 bytes of a 16-byte row
  };
  for (Case k : {Case{pf24bit, 3, 5}, Case{pf24bit, 3, 8}, Case{pf32bit, 4, 5}}) {
    SCOPED_TRACE(std::to_string(k.bytesPerPixel) + " bytes, " + std::to_string(k.width) + " wide");
    TBitmap b(2, 2);
    b.SetPixelFormat(k.format);
    b.SetSizeForOverwrite(k.width, 3);
    ASSERT_EQ(b.Width(), k.width);
    ASSERT_EQ(b.Height(), 3);
    EXPECT_EQ(b.PixelFormat(), k.format);
    for (int y = 0; y < 3; ++y) {
      auto* row = static_cast<Byte*>(b.ScanLine(y));
      for (int x = 0; x < k.width; ++x) {
        Byte* px = row + x * k.bytesPerPixel;
        px[0] = static_cast<Byte>(10 * x);
        px[1] = static_cast<Byte>(20 * y);
        px[2] = 200;
        if (k.bytesPerPixel == 4) px[3] = 0xFF;
      }
    }
    EXPECT_EQ(b.Canvas()->Pixels(k.width - 1, 2), RGB(200, 40, static_cast<Byte>(10 * (k.width - 1))));
    const QImage& pixels = b.Pixels();
    const int used = k.width * k.bytesPerPixel;
    for (int y = 0; y < 3; ++y)
      for (int i = used; i < pixels.bytesPerLine(); ++i) EXPECT_EQ(pixels.constScanLine(y)[i], 0) << y << " " << i;
    rtl::TMemoryStream saved;
    b.SaveToStream(saved);
    saved.SetPosition(0);
    TBitmap read;
    read.LoadFromStream(saved);
    EXPECT_EQ(read.Canvas()->Pixels(k.width - 1, 2), RGB(200, 40, static_cast<Byte>(10 * (k.width - 1))));
    EXPECT_EQ(read.Canvas()->Pixels(0, 1), RGB(200, 20, 0));
  }
}

TEST(Bitmap, TransparentColour) {
  TBitmap b(4, 4);
  b.Canvas()->Brush()->SetColor(clFuchsia);
  b.Canvas()->FillRect(Rect(0, 0, 4, 4));
  b.Canvas()->SetPixels(1, 1, clBlue);
  EXPECT_EQ(b.TransparentMode(), tmAuto);
  EXPECT_EQ(b.TransparentColor(), clFuchsia | 0x02000000) << "the bottom-left pixel, marked";
  b.SetTransparentColor(clBlue);
  EXPECT_EQ(b.TransparentMode(), tmFixed);
  EXPECT_EQ(b.TransparentColor(), clBlue);
  b.SetTransparentMode(tmAuto);
  EXPECT_EQ(b.TransparentColor(), clFuchsia | 0x02000000);

  // Drawn transparent, the fuchsia pixels leave the target as it was.
  TBitmap target(6, 6);
  b.SetTransparent(true);
  target.Canvas()->Draw(1, 1, &b);
  EXPECT_EQ(target.Canvas()->Pixels(1, 1), clWhite);
  EXPECT_EQ(target.Canvas()->Pixels(2, 2), clBlue);
  b.SetTransparent(false);
  target.Canvas()->Draw(1, 1, &b);
  EXPECT_EQ(target.Canvas()->Pixels(1, 1), clFuchsia);
}

// A transparent picture drawn again after its pixels changed, by any of the
// ways they change, shows its new pixels: nothing of an earlier drawing's
// keyed copy is used again.
TEST(Bitmap, ATransparentPictureDrawnAgainShowsItsPixelsAsTheyAreNow) {
  struct Case {
    const char* name;
    std::function<void(TBitmap&)> change;
  };
  const std::vector<Case> cases = {
      {"a plain fill", [](TBitmap& b) {
         b.Canvas()->Brush()->SetColor(clRed);
         b.Canvas()->FillRect(Rect(1, 1, 3, 3));
       }},
      {"a figure drawn by the painter", [](TBitmap& b) {
         b.Canvas()->Pen()->SetColor(clRed);
         b.Canvas()->Brush()->SetColor(clRed);
         b.Canvas()->Ellipse(1, 1, 4, 4);
       }},
      {"a pixel", [](TBitmap& b) { b.Canvas()->SetPixels(2, 2, clRed); }},
      {"its pixels written", [](TBitmap& b) { b.Pixels().setPixel(2, 2, qRgb(255, 0, 0)); }},
      {"a scan line written", [](TBitmap& b) { static_cast<QRgb*>(b.ScanLine(2))[2] = qRgb(255, 0, 0); }},
      {"its size changed and filled again", [](TBitmap& b) {
         b.SetSize(5, 5);
         b.Canvas()->Brush()->SetColor(clRed);
         b.Canvas()->FillRect(Rect(0, 0, 4, 4));
         b.Canvas()->SetPixels(0, 4, clFuchsia);
       }},
      {"another picture's pixels", [](TBitmap& b) {
         TBitmap other(4, 4);
         other.Canvas()->Brush()->SetColor(clRed);
         other.Canvas()->FillRect(Rect(0, 0, 4, 4));
         other.Canvas()->SetPixels(0, 3, clFuchsia);
         b.Assign(&other);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TBitmap b(4, 4);
    b.Canvas()->Brush()->SetColor(clFuchsia);
    b.Canvas()->FillRect(Rect(0, 0, 4, 4));
    b.Canvas()->SetPixels(2, 2, clBlue);
    b.SetTransparent(true);
    TBitmap target(6, 6);
    // Drawn twice as it is (the second drawing may reuse the first's work),
    // then after the change.
    for (int i = 0; i < 2; ++i) target.Canvas()->Draw(1, 1, &b);
    ASSERT_EQ(target.Canvas()->Pixels(3, 3), clBlue);
    ASSERT_EQ(target.Canvas()->Pixels(1, 1), clWhite);
    k.change(b);
    target.Canvas()->Draw(1, 1, &b);
    EXPECT_EQ(target.Canvas()->Pixels(3, 3), clRed);
  }
}

// A picture keyed by a colour (a glyph, a button's hover shadow) shows its
// other pixels where it is drawn and leaves the rest as it was, also where
// it crosses the canvas's edge, a clip or a selected region; drawn from a
// 32-bit picture with its own alpha, its pixels blend as before.
TEST(Bitmap, AKeyedPictureShowsItsOtherPixelsWhereverTheCanvasLetsItDraw) {
  struct Case {
    const char* Name;
    Integer X, Y;
    TRect Clip;  // empty: none
    bool Region;  // a region of the canvas's left half selected
  };
  const std::vector<Case> cases = {
      {"inside", 2, 2, {}, false},
      {"over the top-left edge", -2, -1, {}, false},
      {"over the bottom-right edge", 7, 6, {}, false},
      {"cut by a clip", 2, 2, Rect(3, 0, 10, 4), false},
      {"cut by a region", 2, 2, {}, true},
  };
  TBitmap glyph(5, 4);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(Rect(0, 0, 5, 4));
  glyph.Canvas()->SetPixels(1, 1, clNavy);
  glyph.Canvas()->SetPixels(0, 0, clRed);
  glyph.Canvas()->SetPixels(4, 2, clGreen);
  glyph.Canvas()->SetPixels(2, 3, clBlack);
  glyph.SetTransparentColor(clFuchsia);
  glyph.SetTransparent(true);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TBitmap target(10, 8);
    target.Canvas()->Brush()->SetColor(clYellow);
    target.Canvas()->FillRect(Rect(0, 0, 10, 8));
    std::unique_ptr<TRegion> region;
    if (!k.Clip.IsEmpty()) target.Canvas()->IntersectClipRect(k.Clip);
    if (k.Region) {
      region = std::make_unique<TRegion>(Rect(0, 0, 4, 8));
      target.Canvas()->SelectClipRegion(region.get());
    }
    // Twice: the second drawing may reuse the first's work.
    for (int i = 0; i < 2; ++i) target.Canvas()->Draw(k.X, k.Y, &glyph);
    target.Canvas()->SelectClipRegion(nullptr);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        const int gx = x - k.X, gy = y - k.Y;
        const bool allowed = (k.Clip.IsEmpty() || (x >= k.Clip.Left && x < k.Clip.Right && y >= k.Clip.Top &&
                                                   y < k.Clip.Bottom)) &&
                             (!k.Region || x < 4);
        TColor want = clYellow;
        if (allowed && gx >= 0 && gx < 5 && gy >= 0 && gy < 4 && glyph.Canvas()->Pixels(gx, gy) != clFuchsia)
          want = glyph.Canvas()->Pixels(gx, gy);
        EXPECT_EQ(target.Canvas()->Pixels(x, y), want) << x << "," << y;
      }
  }
  // A 32-bit picture keyed by a fixed colour keeps its own alpha for the
  // other pixels: half-transparent red over white is pink.
  TBitmap alpha(2, 1);
  alpha.SetPixelFormat(pf32bit);
  alpha.Pixels().setPixel(0, 0, qRgba(255, 0, 0, 128));
  alpha.Pixels().setPixel(1, 0, qRgba(0, 0, 255, 255));
  alpha.SetTransparentColor(clBlue);
  alpha.SetTransparent(true);
  TBitmap white(2, 1);
  white.Canvas()->Draw(0, 0, &alpha);
  const QRgb pink = white.Pixels().pixel(0, 0);
  EXPECT_EQ(qRed(pink), 255);
  EXPECT_NEAR(qGreen(pink), 127, 1);
  EXPECT_EQ(white.Canvas()->Pixels(1, 0), clWhite);
  // A 32-bit picture drawn by its alpha, each pixel opaque or clear (an
  // image list's masked image), over the canvas's edge and under a clip.
  TBitmap masked(3, 2);
  masked.SetPixelFormat(pf32bit);
  masked.Pixels().fill(0);
  masked.Pixels().setPixel(0, 0, qRgba(0, 128, 0, 255));
  masked.Pixels().setPixel(2, 0, qRgba(0, 0, 128, 255));
  masked.Pixels().setPixel(1, 1, qRgba(128, 0, 0, 255));
  masked.SetTransparent(true);
  TBitmap under(4, 3);
  under.Canvas()->IntersectClipRect(Rect(0, 0, 3, 3));
  under.Canvas()->Draw(1, 1, &masked);
  // Read from the pixels themselves: the canvas reads nothing outside its
  // clip.
  const QRgb w = qRgb(255, 255, 255), g = qRgb(0, 128, 0), m = qRgb(128, 0, 0);
  const std::vector<std::vector<QRgb>> want = {{w, w, w, w}, {w, g, w, w}, {w, w, m, w}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(under.Pixels().pixel(x, y), want[y][x]) << x << "," << y;
}

TEST(Bitmap, SaveAndLoadRoundTrip) {
  for (TPixelFormat f : {pf24bit, pf32bit}) {
    TBitmap b(7, 5);
    b.SetPixelFormat(f);
    for (Integer y = 0; y < 5; ++y)
      for (Integer x = 0; x < 7; ++x) b.Canvas()->SetPixels(x, y, RGB(static_cast<Byte>(x * 30), static_cast<Byte>(y * 50), 99));
    AnsiString file = TempFile("roundtrip.bmp");
    b.SaveToFile(file);
    TBitmap c;
    c.LoadFromFile(file);
    EXPECT_EQ(c.Width(), 7);
    EXPECT_EQ(c.Height(), 5);
    for (Integer y = 0; y < 5; ++y)
      for (Integer x = 0; x < 7; ++x) EXPECT_EQ(c.Canvas()->Pixels(x, y), b.Canvas()->Pixels(x, y));
    std::remove(file.c_str());
  }
}

// A 2 x 3 bitmap file of 24-bit pixels whose info header says it is
// aSize bytes long; the core header (12) has 16-bit fields.
std::string BitmapFile(uint32_t aSize, uint32_t aLaidOut) {
  std::string v(14 + aLaidOut + 3 * 8, '\0');
  const auto put = [&v](size_t at, uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v[at + i] = static_cast<char>((x >> (8 * i)) & 0xFF);
  };
  v[0] = 'B';
  v[1] = 'M';
  put(2, static_cast<uint32_t>(v.size()), 4);
  put(10, 14 + aLaidOut, 4);
  put(14, aSize, 4);
  if (aLaidOut == 12) {
    put(18, 2, 2), put(20, 3, 2), put(22, 1, 2), put(24, 24, 2);
  } else {
    put(18, 2, 4), put(22, 3, 4), put(26, 1, 2), put(28, 24, 2);
  }
  return v;
}

TEST(Bitmap, ReadsTheHeadersBitmapFilesHold) {
  for (uint32_t size : {12u, 40u, 64u, 108u, 124u}) {
    SCOPED_TRACE(size);
    rtl::TStringStream s(BitmapFile(size, size));
    TBitmap b;
    b.LoadFromStream(s);
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Height(), 3);
  }
}

TEST(Bitmap, NotABitmap) {
  // Found by the fuzzer: a header size no bitmap file has was read as the
  // core header's 16-bit fields, and the damaged file loaded at another size.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"another format", "GIF89a and more"},
      {"a header size no file has",
       std::string("\x42\x4d\xc6\x00\x00\x24\x00\x00\x00\x04\x00\x00\x01\x00"
                   "\x06\x00\x00\x08\x00\x06\x20\x00\x01\x00\x01\x00\x00\x00"
                   "\x16\x00\x00\x00\x28\x01\x00\x00\x01\x00\x00\x00\x08\x00"
                   "\x00\x00\x09\x00\x00\x00\x01\x00\x20\x00\x00\x00\x00\x00"
                   "\xd8\x03\x42\x4d\xc6\x00\x00\x24\x00\x00\x00\xff\x38\x00"
                   "\xfa\xff\x28\x00\x00\x00\x08\x00\x00\x00\xfd\xff\xff\xe2"
                   "\xe3\xe4\xe5\x00\x01\x00\x36\x00\x28\x00\x00\x00\x08\x00"
                   "\x00\x00\xfd\x02\xff\xe6\xe7\xe8\xe9\xea\xf2\x00\x20\x00"
                   "\x00\x00\x00\x00\xd8\x03\x42\x4d\xc6\x00\x00\x24\x00\x00"
                   "\x00\xff\x37\x00\xfa\xff\x28\x00\x00\x00\x08\x00\x00\x00"
                   "\xfd\xff\xff\xff\xff\xff\x00\x80\x00\xff\x00\x00\x00\x28"
                   "\xff\xff\xff\xff\x27\x10\x00\x00\x00\x00\x00\x00\x00",
                   167)},
      {"a header of 56 bytes", BitmapFile(56, 56)},
      {"a header longer than the file", BitmapFile(124, 40).substr(0, 14 + 60)},
      {"the file header alone", BitmapFile(40, 40).substr(0, 14)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rtl::TStringStream s(c.bytes);
    TBitmap b;
    try {
      b.LoadFromStream(s);
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), "Bitmap image is not valid");
    }
    EXPECT_TRUE(b.Empty());
  }
}

TEST(Bitmap, AssignCopies) {
  TBitmap a(3, 3);
  a.Canvas()->SetPixels(2, 2, clGreen);
  TBitmap b;
  b.Assign(&a);
  a.Canvas()->SetPixels(2, 2, clRed);
  EXPECT_EQ(b.Canvas()->Pixels(2, 2), clGreen);
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
}

// The fixtures' pattern: top green, then red on the left and blue on the
// right.
struct PictureCase {
  const char* file;
  const char* className;
  Integer width, height;
  bool exact;
};

TColor Sample(TGraphic* g, Integer x, Integer y) {
  TBitmap b;
  b.Assign(g);
  return b.Canvas()->Pixels(x, y);
}

// Distance of two colours, largest channel difference.
int Distance(TColor a, TColor b) {
  return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                   std::abs(GetBValue(a) - GetBValue(b))});
}

TEST(Picture, LoadsByExtension) {
  const PictureCase cases[] = {
      {"picture.bmp", "TBitmap", 8, 6, true},    {"picture.png", "TPngImage", 8, 6, true},
      {"picture.gif", "TGIFImage", 8, 6, true},  {"picture.ico", "TIcon", 8, 6, true},
      {"picture.jpg", "TJPEGImage", 16, 12, false},
  };
  for (const PictureCase& k : cases) {
    SCOPED_TRACE(k.file);
    TPicture p;
    int changes = 0;
    p.OnChange = [&](TObject*) { ++changes; };
    p.LoadFromFile(kData + k.file);
    ASSERT_NE(p.Graphic(), nullptr);
    EXPECT_EQ(p.Graphic()->ClassName(), k.className);
    EXPECT_EQ(p.Width(), k.width);
    EXPECT_EQ(p.Height(), k.height);
    EXPECT_EQ(changes, 1);
    int tolerance = k.exact ? 0 : 8;
    Integer w = k.width, h = k.height;
    EXPECT_LE(Distance(Sample(p.Graphic(), 0, 0), clLime), tolerance);
    EXPECT_LE(Distance(Sample(p.Graphic(), 1, h / 2 + 1), clRed), tolerance);
    EXPECT_LE(Distance(Sample(p.Graphic(), w - 2, h / 2 + 1), clBlue), tolerance);
  }
}

TEST(Picture, IconKeepsItsTransparency) {
  TPicture p;
  p.LoadFromFile(kData + "picture.ico");
  TBitmap target(10, 10);
  target.Canvas()->Brush()->SetColor(clYellow);
  target.Canvas()->FillRect(Rect(0, 0, 10, 10));
  target.Canvas()->Draw(1, 1, p.Graphic());
  EXPECT_EQ(target.Canvas()->Pixels(1 + 7, 1 + 5), clYellow);
  EXPECT_EQ(target.Canvas()->Pixels(1 + 6, 1 + 5), clBlue);
  EXPECT_EQ(target.Canvas()->Pixels(1, 1), clLime);
}

TEST(Picture, Failures) {
  TPicture p;
  p.LoadFromFile(kData + "picture.png");
  struct Case {
    const char* name;
    AnsiString file;
    AnsiString message;
  };
  AnsiString wrong = TempFile("notreally.png");
  {
    rtl::TStringStream s("this is no picture");
    rtl::TFileStream f(wrong, rtl::fmCreate);
    f.CopyFrom(s, 0);
  }
  const Case cases[] = {
      {"unknown extension", kData + "make_fixtures.py", "Unknown picture file extension (.py)"},
      {"contents that are not what the extension says", wrong, "PNG image is not valid"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    try {
      p.LoadFromFile(k.file);
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), k.message);
    }
    EXPECT_EQ(p.Graphic()->ClassName(), "TPngImage") << "a failed load leaves the picture as it was";
  }
  EXPECT_THROW(p.LoadFromFile(kData + "no-such-file.bmp"), rtl::EFOpenError);
  std::remove(wrong.c_str());
}

TEST(Picture, AssignSaveAndBitmap) {
  TPicture a;
  a.LoadFromFile(kData + "picture.gif");
  TPicture b;
  b.Assign(&a);
  ASSERT_NE(b.Graphic(), a.Graphic());
  EXPECT_EQ(b.Graphic()->ClassName(), "TGIFImage");
  // Saving writes the bytes as read.
  AnsiString file = TempFile("copy.gif");
  b.SaveToFile(file);
  rtl::TMemoryStream original, copy;
  original.LoadFromFile(kData + "picture.gif");
  copy.LoadFromFile(file);
  ASSERT_EQ(copy.Size(), original.Size());
  EXPECT_EQ(std::memcmp(copy.Memory(), original.Memory(), static_cast<size_t>(copy.Size())), 0);
  std::remove(file.c_str());
  // A picture asked for its bitmap gives up another graphic for an empty bitmap.
  TBitmap* bmp = b.Bitmap();
  EXPECT_EQ(b.Graphic(), bmp);
  EXPECT_TRUE(bmp->Empty());
  b.Assign(nullptr);
  EXPECT_EQ(b.Graphic(), nullptr);
  EXPECT_EQ(b.Width(), 0);
  // Decoded pictures keep their size.
  EXPECT_THROW(a.Graphic()->SetWidth(3), EInvalidGraphicOperation);
}

TEST(Picture, PngFromBitmap) {
  TBitmap b(3, 2);
  b.Canvas()->SetPixels(0, 0, clRed);
  TPngImage png;
  png.Assign(&b);
  EXPECT_EQ(png.Width(), 3);
  rtl::TMemoryStream m;
  png.SaveToStream(m);
  m.SetPosition(0);
  TPngImage back;
  back.LoadFromStream(m);
  EXPECT_EQ(Sample(&back, 0, 0), clRed);
  EXPECT_EQ(Sample(&back, 2, 1), clWhite);
}

}  // namespace
