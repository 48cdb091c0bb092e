// Windows and enhanced metafiles read into TMetafile (by TPicture's
// extension or from a stream) and played: files written record by record
// here, their pixels checked where each record must land.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Files.h"
#include "rtl/Streams.h"
#include "../../testkit/MetafileBytes.h"
#include "vcl/Metafile.h"
#include "vcl/Pictures.h"

namespace metafile_test {

using namespace vcl;
using testkit::ColorRef;
using testkit::EmfWriter;
using testkit::WmfWriter;

constexpr uint32_t kRed = ColorRef(255, 0, 0), kBlue = ColorRef(0, 0, 255);

AnsiString TempFile(const AnsiString& name) {
  return rtl::IncludeTrailingPathDelimiter(rtl::TempFolder()) + "vcl_metafile_" + name;
}

void WriteFile(const AnsiString& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::unique_ptr<TMetafile> Read(const std::string& bytes) {
  auto m = std::make_unique<TMetafile>();
  rtl::TStringStream s(bytes);
  m->LoadFromStream(s);
  return m;
}

// The metafile drawn on a white bitmap of w x h stretched to fill it.
std::unique_ptr<TBitmap> Drawn(TGraphic* g, int w, int h) {
  auto b = std::make_unique<TBitmap>(w, h);
  b->Canvas()->StretchDraw(Rect(0, 0, w, h), g);
  return b;
}

// The red filled box (no outline) each kind draws at the same place.
std::string RedBoxWmfPlaceable() {
  WmfWriter w;
  w.Placeable(0, 0, 1440, 960, 1440);  // 1 x 2/3 inch: 96 x 64 pixels
  w.SetWindowOrg(0, 0).SetWindowExt(1440, 960);
  w.CreatePen(5, 0, 0).CreateBrush(0, kRed).Select(0).Select(1);
  w.Rectangle(150, 150, 750, 450);  // 15 twips to the pixel: 10,10 to 50,30
  return w.Bytes();
}

std::string RedBoxWmfPlain() {
  WmfWriter w;
  w.SetWindowOrg(0, 0).SetWindowExt(96, 64);
  w.CreatePen(5, 0, 0).CreateBrush(0, kRed).Select(0).Select(1);
  w.Rectangle(10, 10, 50, 30);
  return w.Bytes();
}

std::string RedBoxEmf() {
  EmfWriter e(2540, 1693);  // one inch by 2/3 of one: 96 x 64 pixels
  e.CreateBrush(1, 0, kRed).Select(1).Select(0x80000008);  // NULL_PEN
  e.Rectangle(10, 10, 50, 30);
  return e.Bytes();
}

void ExpectRedBox(TBitmap& b, int scale) {
  auto at = [&](int x, int y) { return b.Canvas()->Pixels(x * scale, y * scale); };
  EXPECT_EQ(at(10, 10), clRed);
  EXPECT_EQ(b.Canvas()->Pixels(50 * scale - 1, 30 * scale - 1), clRed);
  EXPECT_EQ(at(30, 20), clRed);
  EXPECT_EQ(b.Canvas()->Pixels(10 * scale - 1, 20 * scale), clWhite);
  EXPECT_EQ(b.Canvas()->Pixels(30 * scale, 10 * scale - 1), clWhite);
  EXPECT_EQ(at(50, 20), clWhite);
  EXPECT_EQ(at(30, 30), clWhite);
}

// Every pixel of the bitmap within box whose colour is not white.
int Inked(TBitmap& b, const TRect& box) {
  int n = 0;
  for (int y = box.Top; y < box.Bottom; ++y)
    for (int x = box.Left; x < box.Right; ++x) n += b.Canvas()->Pixels(x, y) != clWhite;
  return n;
}

}  // namespace metafile_test

using namespace metafile_test;

// A red box lands where its record puts it, at the picture's own size and
// stretched twice as large, from a placeable and a plain Windows metafile
// and an enhanced one, each loaded by its extension.
TEST(Metafile, ARedBoxLandsInPlaceFromEachKindByExtension) {
  struct Case {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"placeable.wmf", RedBoxWmfPlaceable()},
      {"plain.wmf", RedBoxWmfPlain()},
      {"enhanced.emf", RedBoxEmf()},
      // A file named for the other kind is read by its bytes.
      {"enhanced-named.wmf", RedBoxEmf()},
      {"UPPER.EMF", RedBoxWmfPlaceable()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const AnsiString path = TempFile(c.file);
    WriteFile(path, c.bytes);
    TPicture picture;
    picture.LoadFromFile(path);
    std::remove(path.c_str());
    auto* m = dynamic_cast<TMetafile*>(picture.Graphic());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->FromFile());
    EXPECT_FALSE(m->Empty());
    EXPECT_EQ(picture.Width(), 96);
    EXPECT_EQ(picture.Height(), 64);
    auto natural = std::make_unique<TBitmap>(96, 64);
    natural->Canvas()->Draw(0, 0, m);
    ExpectRedBox(*natural, 1);
    ExpectRedBox(*Drawn(m, 192, 128), 2);
    // The picture's own pixels: transparent where nothing was drawn.
    const QImage* image = m->Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(qAlpha(image->pixel(5, 5)), 0);
    EXPECT_EQ(image->pixel(20, 20) & 0xFFFFFFu, 0xFF0000u);
  }
}

// The mapping records scale the drawing: an anisotropic window onto the
// viewport, a window larger than a placeable file's box, a metric mode
// with y growing upwards, an isotropic window keeping its proportions.
TEST(Metafile, MapModesScaleTheDrawing) {
  struct Case {
    const char* what;
    std::string bytes;
    TRect box;  // where the red lands, in pixels
  };
  std::vector<Case> cases;
  {
    EmfWriter e(2540, 1693);
    e.SetMapMode(8).SetWindowExt(1000, 1000).SetViewportExt(96, 64);
    e.CreateBrush(1, 0, kRed).Select(1).Select(0x80000008).Rectangle(250, 250, 750, 500);
    cases.push_back({"anisotropic window", e.Bytes(), Rect(24, 16, 72, 32)});
  }
  {
    EmfWriter e(2540, 1693);
    e.SetMapMode(2).SetWindowOrg(0, 0);  // tenths of a millimetre, y upwards
    e.CreateBrush(1, 0, kRed).Select(1).Select(0x80000008).Rectangle(0, 0, 127, -127);
    cases.push_back({"low metric", e.Bytes(), Rect(0, 0, 48, 48)});
  }
  {
    EmfWriter e(2540, 1693);
    e.SetMapMode(7).SetWindowExt(100, 100).SetViewportExt(96, 48);  // 0.48 pixels a unit either way
    e.CreateBrush(1, 0, kRed).Select(1).Select(0x80000008).Rectangle(0, 0, 100, 100);
    cases.push_back({"isotropic window", e.Bytes(), Rect(0, 0, 48, 48)});
  }
  {
    WmfWriter w;
    w.Placeable(0, 0, 1440, 960, 1440);
    w.SetWindowOrg(0, 0).SetWindowExt(2880, 1920);  // twice the box: 30 units a pixel
    w.CreatePen(5, 0, 0).CreateBrush(0, kRed).Select(0).Select(1).Rectangle(300, 300, 1500, 900);
    cases.push_back({"placeable window twice its box", w.Bytes(), Rect(10, 10, 50, 30)});
  }
  {
    WmfWriter w;
    w.SetMapMode(8).SetWindowOrg(100, 100).SetWindowExt(200, 100);  // plain: 200 x 100 pixels
    w.CreatePen(5, 0, 0).CreateBrush(0, kRed).Select(0).Select(1).Rectangle(150, 120, 250, 160);
    cases.push_back({"plain window off the origin", w.Bytes(), Rect(50, 20, 150, 60)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = Read(c.bytes);
    auto b = Drawn(m.get(), m->Width(), m->Height());
    const TRect& r = c.box;
    EXPECT_EQ(b->Canvas()->Pixels(r.Left, r.Top), clRed);
    EXPECT_EQ(b->Canvas()->Pixels(r.Right - 1, r.Bottom - 1), clRed);
    EXPECT_EQ(b->Canvas()->Pixels((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), clRed);
    EXPECT_EQ(b->Canvas()->Pixels(r.Right + 1, r.Bottom - 1), clWhite);
    EXPECT_EQ(b->Canvas()->Pixels(r.Right - 1, r.Bottom + 1), clWhite);
    if (r.Left > 0) {
      EXPECT_EQ(b->Canvas()->Pixels(r.Left - 2, r.Top), clWhite);
    }
  }
}

// Lines keep to their points: a blue polyline (and the same path by
// MoveTo and LineTo, and as 16- and 32-bit enhanced records) inks the
// pixels along its legs and nothing away from them.
TEST(Metafile, LinesInkTheirPixels) {
  const std::vector<std::pair<int, int>> legs = {{10, 10}, {80, 10}, {80, 50}};
  std::vector<std::pair<const char*, std::string>> cases;
  {
    WmfWriter w;
    w.SetWindowExt(96, 64).CreatePen(0, 1, kBlue).Select(0).Polyline(legs);
    cases.push_back({"wmf polyline", w.Bytes()});
  }
  {
    WmfWriter w;
    w.SetWindowExt(96, 64).CreatePen(0, 1, kBlue).Select(0).MoveTo(10, 10).LineTo(80, 10).LineTo(80, 50);
    cases.push_back({"wmf move and lines", w.Bytes()});
  }
  {
    EmfWriter e(2540, 1693);
    e.CreatePen(1, 0, 1, kBlue).Select(1).Poly16(87, legs);
    cases.push_back({"emf polyline16", e.Bytes()});
  }
  {
    EmfWriter e(2540, 1693);
    e.CreatePen(1, 0, 1, kBlue).Select(1).Poly32(4, legs);
    cases.push_back({"emf polyline", e.Bytes()});
  }
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    auto m = Read(bytes);
    ASSERT_EQ(m->Width(), 96);
    auto b = Drawn(m.get(), 96, 64);
    for (int x = 12; x < 78; x += 5) EXPECT_EQ(Inked(*b, Rect(x, 9, x + 1, 12)), 1) << x;
    for (int y = 12; y < 48; y += 5) EXPECT_EQ(Inked(*b, Rect(79, y, 82, y + 1)), 1) << y;
    EXPECT_EQ(b->Canvas()->Pixels(40, 10), clBlue);
    EXPECT_EQ(Inked(*b, Rect(12, 14, 76, 60)), 0) << "nothing inside the corner";
  }
}

// Shapes fill inside their outline: an ellipse's centre takes the brush, its
// box corners do not; a polygon under the alternate rule leaves the inner
// square of a nested pair empty, and under winding fills it.
TEST(Metafile, ShapesFillByTheirRules) {
  EmfWriter e(2540, 1693);
  e.CreateBrush(1, 0, kRed).Select(1).Select(0x80000008).Ellipse(0, 0, 40, 40);
  e.PolyPolygon16({{{50, 10}, {90, 10}, {90, 50}, {50, 50}}, {{60, 20}, {80, 20}, {80, 40}, {60, 40}}});
  auto m = Read(e.Bytes());
  auto b = Drawn(m.get(), 96, 64);
  EXPECT_EQ(b->Canvas()->Pixels(20, 20), clRed);
  EXPECT_EQ(b->Canvas()->Pixels(2, 2), clWhite);
  EXPECT_EQ(b->Canvas()->Pixels(55, 15), clRed);
  EXPECT_EQ(b->Canvas()->Pixels(70, 30), clWhite);

  // Both squares turn the same way here, so winding fills the inner one.
  WmfWriter w;
  w.SetWindowExt(96, 64).SetPolyFillMode(2).CreatePen(5, 0, 0).CreateBrush(0, kRed).Select(0).Select(1);
  w.PolyPolygon({{{50, 10}, {90, 10}, {90, 50}, {50, 50}}, {{60, 20}, {80, 20}, {80, 40}, {60, 40}}});
  w.RoundRect(0, 0, 40, 40, 20, 20);
  auto wb = Drawn(Read(w.Bytes()).get(), 96, 64);
  EXPECT_EQ(wb->Canvas()->Pixels(70, 30), clRed);
  EXPECT_EQ(wb->Canvas()->Pixels(20, 20), clRed);
  EXPECT_EQ(wb->Canvas()->Pixels(1, 1), clWhite) << "the rounded corner is left out";
  EXPECT_EQ(wb->Canvas()->Pixels(20, 1), clRed);
}

// Text lands inside the box its reference point and font give, in the
// text colour, from both kinds; a transparent background leaves the rest
// of the box white.
TEST(Metafile, TextLandsInItsBox) {
  std::vector<std::pair<const char*, std::string>> cases;
  {
    WmfWriter w;
    w.SetWindowExt(200, 64).SetBkMode(1).SetTextColor(kBlue).CreateFont(-20, 700, "Arial").Select(0);
    w.TextOut(20, 20, "HHHH");
    cases.push_back({"wmf", w.Bytes()});
  }
  {
    EmfWriter e(5292, 1693);  // 200 x 64 pixels
    e.SetBkMode(1).SetTextColor(kBlue).CreateFont(1, -20, 700, u"Arial").Select(1).TextOut(20, 20, u"HHHH");
    cases.push_back({"emf", e.Bytes()});
  }
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    auto m = Read(bytes);
    ASSERT_EQ(m->Width(), 200);
    auto b = Drawn(m.get(), 200, 64);
    const int inside = Inked(*b, Rect(20, 20, 120, 46));
    EXPECT_GT(inside, 100) << "the letters are drawn";
    EXPECT_EQ(Inked(*b, Rect(0, 0, 200, 19)), 0) << "nothing above the cell";
    EXPECT_EQ(Inked(*b, Rect(0, 0, 19, 64)), 0) << "nothing left of it";
    EXPECT_EQ(Inked(*b, Rect(130, 0, 200, 64)), 0) << "four letters end well before";
    // The letters' strokes are the text colour.
    bool blue = false;
    for (int y = 20; y < 46 && !blue; ++y)
      for (int x = 20; x < 120 && !blue; ++x) blue = b->Canvas()->Pixels(x, y) == clBlue;
    EXPECT_TRUE(blue);
  }
}

// A bitmap record's pixels: a 2 x 2 bitmap (red, green over blue, white)
// stretched onto 40 x 40 pixels keeps its quadrants the right way up, from
// a Windows metafile's StretchDIB and an enhanced one's StretchDIBits.
TEST(Metafile, BitmapRecordsKeepTheirPixelsTheRightWayUp) {
  const std::string dib = testkit::Dib24({{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}});
  std::vector<std::pair<const char*, std::string>> cases;
  {
    WmfWriter w;
    w.SetWindowExt(96, 64).StretchDib(10, 10, 40, 40, 0, 0, 2, 2, dib);
    cases.push_back({"wmf", w.Bytes()});
  }
  {
    EmfWriter e(2540, 1693);
    e.StretchDib(10, 10, 40, 40, 2, 2, dib);
    cases.push_back({"emf", e.Bytes()});
  }
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    auto b = Drawn(Read(bytes).get(), 96, 64);
    EXPECT_EQ(b->Canvas()->Pixels(15, 15), clRed);
    EXPECT_EQ(b->Canvas()->Pixels(45, 15), clLime);
    EXPECT_EQ(b->Canvas()->Pixels(15, 45), clBlue);
    EXPECT_EQ(b->Canvas()->Pixels(45, 45), clWhite);
    EXPECT_EQ(b->Canvas()->Pixels(10, 10), clRed);
    EXPECT_EQ(b->Canvas()->Pixels(49, 49), clWhite);
    EXPECT_EQ(b->Canvas()->Pixels(9, 30), clWhite);
  }
}

// The state saved and restored: a brush chosen after SaveDC is gone after
// RestoreDC, and a deleted object no longer selects.
TEST(Metafile, SavedStateComesBack) {
  EmfWriter e(2540, 1693);
  e.Select(0x80000008).CreateBrush(1, 0, kRed).CreateBrush(2, 0, kBlue).Select(1);
  e.SaveDC().Select(2).Rectangle(0, 0, 10, 10).RestoreDC(-1).Rectangle(10, 0, 20, 10);
  e.Delete(2).Select(2).Rectangle(20, 0, 30, 10);
  auto b = Drawn(Read(e.Bytes()).get(), 96, 64);
  EXPECT_EQ(b->Canvas()->Pixels(5, 5), clBlue);
  EXPECT_EQ(b->Canvas()->Pixels(15, 5), clRed);
  EXPECT_EQ(b->Canvas()->Pixels(25, 5), clRed);
}

// The bytes read are the bytes saved; a recorded metafile has no file form.
TEST(Metafile, SavingWritesTheFileBackAndARecordingCannot) {
  const std::string bytes = RedBoxWmfPlaceable();
  auto m = Read(bytes);
  rtl::TStringStream out("");
  m->SaveToStream(out);
  EXPECT_EQ(out.DataString(), bytes);
  TMetafile copy;
  copy.Assign(m.get());
  EXPECT_TRUE(copy.FromFile());
  EXPECT_EQ(copy.Width(), 96);
  ExpectRedBox(*Drawn(&copy, 96, 64), 1);

  TMetafile recorded;
  recorded.SetWidth(10);
  recorded.SetHeight(10);
  {
    TMetafileCanvas c(&recorded, nullptr);
    c.FillRect(Rect(0, 0, 5, 5));
  }
  EXPECT_FALSE(recorded.FromFile());
  try {
    recorded.SaveToStream(out);
    ADD_FAILURE() << "saved";
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_EQ(e.Message(), "Recorded metafiles cannot be saved");
  }
  // Reading a file into a recorded metafile replaces its calls.
  rtl::TStringStream in(bytes);
  recorded.LoadFromStream(in);
  EXPECT_EQ(recorded.RecordCount(), 0);
  EXPECT_TRUE(recorded.FromFile());
}

// Damaged files never read past their bytes nor loop: what is whole before
// the damage is drawn, records that claim more than they hold are passed
// over, and bytes that are no metafile are refused with the class's error.
TEST(Metafile, DamagedFilesDrawWhatIsWholeOrAreRefused) {
  const std::string tail = RedBoxWmfPlain();
  auto wmfWith = [](const std::function<void(WmfWriter&)>& damage) {
    WmfWriter w;
    w.SetWindowExt(96, 64).CreatePen(5, 0, 0).CreateBrush(0, kRed).Select(0).Select(1);
    w.Rectangle(10, 10, 50, 30);
    damage(w);
    return w.Bytes();
  };
  auto emfWith = [](const std::function<void(EmfWriter&)>& damage) {
    EmfWriter e(2540, 1693);
    e.CreateBrush(1, 0, kRed).Select(1).Select(0x80000008).Rectangle(10, 10, 50, 30);
    damage(e);
    return e.Bytes();
  };
  const std::string emf = RedBoxEmf();
  std::string cutEmfRecord = emf;
  cutEmfRecord.resize(emf.size() - 12);  // the rectangle's record is whole, the end is not
  std::string hugeEmfRecord = emf;
  hugeEmfRecord.replace(92, 4, std::string("\xFF\xFF\xFF\x7F", 4));  // the first record's size
  std::string zeroWmfRecord = RedBoxWmfPlaceable();
  zeroWmfRecord.replace(40, 4, std::string(4, '\0'));  // the first record's size
  std::string cutWmf = tail.substr(0, tail.size() - 4);  // the closing record cut
  struct Case {
    const char* what;
    std::string bytes;
    bool loads;
    bool redBox;  // the box before the damage is drawn
  } cases[] = {
      {"a polygon of 30000 points holding 3",
       wmfWith([](WmfWriter& w) { w.Poly(0x0324, {{0, 0}, {5, 5}, {0, 5}}, 30000); }), true, true},
      {"a polypolygon counting past its points",
       wmfWith([](WmfWriter& w) { w.Record(0x0538, {2, 500, 500, 1, 1}); }), true, true},
      {"objects out of range", wmfWith([](WmfWriter& w) { w.Select(999).Delete(999).Select(65535); }), true, true},
      {"text longer than its record", wmfWith([](WmfWriter& w) { w.Record(0x0521, {9000, 65, 66}); }), true, true},
      {"a bitmap of 100000 x 100000 in a few bytes",
       wmfWith([](WmfWriter& w) {
         std::string dib = testkit::Dib24({{0xFF0000}});
         dib.replace(4, 8, std::string("\xA0\x86\x01\x00\xA0\x86\x01\x00", 8));
         w.StretchDib(0, 0, 96, 64, 0, 0, 10, 10, dib);
       }),
       true, true},
      {"ten thousand saves and wild restores",
       wmfWith([](WmfWriter& w) {
         for (int i = 0; i < 10000; ++i) w.SaveDC();
         w.RestoreDC(-20000).RestoreDC(30000).RestoreDC(-1);
       }),
       true, true},
      {"a wmf record of size 0", zeroWmfRecord, true, false},
      {"a wmf cut inside a record", cutWmf, true, true},
      {"an emf cut inside a record", cutEmfRecord, true, true},
      {"an emf record larger than the file", hugeEmfRecord, true, false},
      {"emf points counted past the record",
       emfWith([](EmfWriter& e) { e.Poly16(86, {{0, 0}, {9, 9}}, 0x40000000); }), true, true},
      {"emf polypolygon counts past the points",
       emfWith([](EmfWriter& e) { e.PolyPolygon16({{{0, 0}, {9, 0}, {9, 9}}}, {3, 0xFFFFFFF0u}); }), true, true},
      {"emf text counted past the record",
       emfWith([](EmfWriter& e) { e.TextOut(0, 0, u"ab", 0x7FFFFFFF); }), true, true},
      {"emf objects out of range",
       emfWith([](EmfWriter& e) { e.Select(0x7FFFFFFF).Select(0x8000FFFF).Delete(0).CreatePen(0, 0, 1, 0); }), true,
       true},
      {"an emf whose header claims more than the file",
       [] {
         std::string b = RedBoxEmf();
         b.replace(4, 4, std::string("\x00\x00\x01\x00", 4));
         return b;
       }(),
       false, false},
      {"a placeable file of no units per inch",
       [] {
         std::string b = RedBoxWmfPlaceable();
         b.replace(14, 2, std::string(2, '\0'));
         return b;
       }(),
       false, false},
      {"a header alone", std::string("\x01\x00\x09\x00\x00\x03", 6), false, false},
      {"a PNG signature", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\0'), false, false},
      {"text", std::string("<html>not a picture</html>"), false, false},
      {"nothing", std::string(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMetafile m;
    rtl::TStringStream s(c.bytes);
    if (!c.loads) {
      try {
        m.LoadFromStream(s);
        ADD_FAILURE() << "loaded";
      } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Metafile image is not valid");
      }
      EXPECT_TRUE(m.Empty());
      continue;
    }
    ASSERT_NO_THROW(m.LoadFromStream(s));
    auto b = Drawn(&m, 96, 64);
    if (c.redBox) {
      ExpectRedBox(*b, 1);
    } else {
      EXPECT_EQ(Inked(*b, Rect(0, 0, 96, 64)), 0);
    }
  }
}

// A frame far larger than any picture the readers would make is refused
// rather than allocated when drawn.
TEST(Metafile, AnOversizedFrameIsRefused) {
  EmfWriter e(254000000, 254000000);  // 2.5 km a side
  TMetafile m;
  rtl::TStringStream s(e.Bytes());
  try {
    m.LoadFromStream(s);
    ADD_FAILURE() << "loaded";
  } catch (const EInvalidGraphic& err) {
    EXPECT_EQ(err.Message(), "Metafile image is too large");
  }
}
