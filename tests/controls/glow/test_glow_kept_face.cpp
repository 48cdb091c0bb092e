// A glow button painting the same face again copies the face it kept: the
// copy must be the very pixels a first painting draws, for every look, and
// a changed look, a canvas reaching past the button's rectangle or a
// repaint of part of the window must show what a fresh painting shows.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "GlowButtonRig.h"
#include "vcl/Pictures.h"

using namespace glowtest;
using vcl::RGB;

namespace {

struct FaceLook {
  const char* name;
  void (*apply)(TGlowDrawInput&);
};

TGlowDrawInput KeptFaceInput(vcl::TFont* font) {
  TGlowDrawInput in;
  in.R = vcl::Rect(0, 0, 100, 41);
  in.Font = font;
  in.NotesFont = font;
  in.Caption = "Upload";
  in.Color = RGB(255, 250, 220);
  in.ColorTo = RGB(255, 214, 79);
  in.ColorMirror = RGB(255, 200, 60);
  in.ColorMirrorTo = RGB(255, 230, 150);
  in.BorderColor = RGB(194, 155, 41);
  in.Gradient = ggRadial;
  in.GradientMirror = ggVertical;
  return in;
}

const FaceLook kFaceLooks[] = {
    {"radial over vertical", [](TGlowDrawInput&) {}},
    {"vertical halves", [](TGlowDrawInput& in) { in.Gradient = ggVertical; }},
    {"diagonal halves", [](TGlowDrawInput& in) {
       in.Gradient = ggDiagonalForward;
       in.GradientMirror = ggDiagonalBackward;
     }},
    {"focus frame", [](TGlowDrawInput& in) { in.FocusBorder = true; }},
    {"square corners", [](TGlowDrawInput& in) { in.Rounded = false; }},
    {"no border", [](TGlowDrawInput& in) { in.HasBorder = false; }},
    {"left of a group", [](TGlowDrawInput& in) { in.Position = bpLeft; }},
    {"middle of a group, lit", [](TGlowDrawInput& in) {
       in.Position = bpMiddle;
       in.Hot = true;
     }},
    {"right of a group", [](TGlowDrawInput& in) { in.Position = bpRight; }},
    {"split part lit on the right", [](TGlowDrawInput& in) {
       in.DropDownButton = true;
       in.DownLook = true;
       in.DropDownState = 2;
     }},
    {"split part below", [](TGlowDrawInput& in) {
       in.R = vcl::Rect(0, 0, 60, 70);
       in.DropDownButton = true;
       in.DownLook = true;
       in.DropDownPosition = dpBottom;
       in.DropDownState = 1;
     }},
    {"system colours", [](TGlowDrawInput& in) {
       in.Color = vcl::clBtnFace;
       in.BorderColor = vcl::clBtnShadow;
     }},
};

// One painting of the input by the button onto a bitmap first filled with
// magenta, which no look paints.
QImage PaintFaceOnce(TLumCustomGlowButton* b, const TGlowDrawInput& in, int width, int height) {
  vcl::TBitmap target(width, height);
  target.Canvas()->Brush()->SetColor(RGB(255, 0, 255));
  target.Canvas()->FillRect(vcl::Rect(0, 0, width, height));
  b->DrawGlowButton(target.Canvas(), in);
  return target.Pixels().convertToFormat(QImage::Format_RGB32);
}

std::string FirstPixelDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a.pixel(x, y)) + " vs " +
               std::to_string(b.pixel(x, y));
  return {};
}

}  // namespace

TEST(GlowButtonKeptFace, PaintingTheSameFaceAgainGivesTheFirstPaintingsPixels) {
  Rig rig;
  for (const FaceLook& look : kFaceLooks) {
    vcl::TFont font;
    TGlowDrawInput in = KeptFaceInput(&font);
    look.apply(in);
    const int w = in.R.Right, h = in.R.Bottom;
    // A button that has painted this face once only...
    TLumGlowButton* fresh = rig.Add();
    const QImage first = PaintFaceOnce(fresh, in, w, h);
    // ...and one that paints it for the third time, each time onto magenta.
    TLumGlowButton* repeated = rig.Add();
    for (int i = 0; i < 2; ++i) PaintFaceOnce(repeated, in, w, h);
    const QImage third = PaintFaceOnce(repeated, in, w, h);
    EXPECT_EQ(FirstPixelDifference(first, third), "") << look.name;
    // The face is painted, not left magenta.
    EXPECT_NE(first.pixel(w / 2, 2), qRgb(255, 0, 255)) << look.name;
  }
}

TEST(GlowButtonKeptFace, AChangedLookAfterAKeptOneShowsTheNewLook) {
  Rig rig;
  vcl::TFont font;
  const TGlowDrawInput kept = KeptFaceInput(&font);
  struct Change {
    const char* name;
    void (*apply)(TGlowDrawInput&);
  } changes[] = {
      {"colour", [](TGlowDrawInput& in) { in.ColorTo = RGB(120, 180, 255); }},
      {"border colour", [](TGlowDrawInput& in) { in.BorderColor = RGB(0, 0, 128); }},
      {"gradient", [](TGlowDrawInput& in) { in.Gradient = ggVertical; }},
      {"size", [](TGlowDrawInput& in) { in.R = vcl::Rect(0, 0, 90, 36); }},
      {"hot in a group", [](TGlowDrawInput& in) {
         in.Position = bpMiddle;
         in.Hot = true;
       }},
      {"focus frame", [](TGlowDrawInput& in) { in.FocusBorder = true; }},
      {"split part", [](TGlowDrawInput& in) {
         in.DropDownButton = true;
         in.DownLook = true;
         in.DropDownState = 2;
       }},
  };
  for (const Change& c : changes) {
    TGlowDrawInput changed = kept;
    c.apply(changed);
    const int w = changed.R.Right, h = changed.R.Bottom;
    TLumGlowButton* fresh = rig.Add();
    const QImage want = PaintFaceOnce(fresh, changed, w, h);
    TLumGlowButton* b = rig.Add();
    for (int i = 0; i < 3; ++i) PaintFaceOnce(b, kept, w, h);
    // Once and then again: the second painting of the new look is the one
    // that keeps it.
    EXPECT_EQ(FirstPixelDifference(PaintFaceOnce(b, changed, w, h), want), "") << c.name << ", first painting";
    EXPECT_EQ(FirstPixelDifference(PaintFaceOnce(b, changed, w, h), want), "") << c.name << ", second painting";
    EXPECT_EQ(FirstPixelDifference(PaintFaceOnce(b, changed, w, h), want), "") << c.name << ", third painting";
  }
}

TEST(GlowButtonKeptFace, ACanvasReachingPastTheRectangleGetsTheHalvesOverflowAsBefore) {
  // The halves fill past the right and the bottom of their rectangle; on a
  // canvas that lets them, a repeated painting still shows that overflow.
  Rig rig;
  vcl::TFont font;
  struct Case {
    const char* name;
    vcl::TRect r;
  } cases[] = {
      {"at the origin", vcl::Rect(0, 0, 100, 41)},
      {"moved in", vcl::Rect(10, 5, 110, 46)},
  };
  for (const Case& c : cases) {
    TGlowDrawInput in = KeptFaceInput(&font);
    in.R = c.r;
    TLumGlowButton* fresh = rig.Add();
    const QImage first = PaintFaceOnce(fresh, in, 130, 70);
    TLumGlowButton* repeated = rig.Add();
    for (int i = 0; i < 2; ++i) PaintFaceOnce(repeated, in, 130, 70);
    const QImage third = PaintFaceOnce(repeated, in, 130, 70);
    EXPECT_EQ(FirstPixelDifference(first, third), "") << c.name;
    // Below the rectangle is painted, not magenta.
    EXPECT_NE(first.pixel(c.r.Left + 20, c.r.Bottom + 5), qRgb(255, 0, 255)) << c.name;
  }
}

TEST(GlowButtonKeptFace, RepaintsOfTheWindowShowWhatTheFirstPaintShowed) {
  // Through the window: whole repaints, a repaint of a part, and a look
  // left and taken up again show the first painting's pixels.
  Rig rig;
  TLumGlowButton* b = rig.Add();
  b->SetCaption("Upload");
  rig.Pump();
  const QImage first = rig.Grab(b);
  for (int i = 0; i < 3; ++i) {
    b->Invalidate();
    b->Update();
  }
  EXPECT_EQ(FirstPixelDifference(rig.Grab(b), first), "") << "whole repaints";
  // A part of the window: the top left quarter.
  const vcl::TRect part = vcl::Rect(0, 0, 50, 20);
  b->InvalidateRect(part);
  b->Update();
  EXPECT_EQ(FirstPixelDifference(rig.Grab(b), first), "") << "a part";
  // Hot and back: the normal face is painted anew and must match.
  Rig::Enter(b);
  rig.Advance(2000);
  const QImage hot = rig.Grab(b);
  EXPECT_NE(FirstPixelDifference(hot, first), "") << "the hot look differs";
  Rig::Leave(b);
  rig.Advance(2000);
  for (int i = 0; i < 3; ++i) {
    b->Invalidate();
    b->Update();
  }
  EXPECT_EQ(FirstPixelDifference(rig.Grab(b), first), "") << "normal again";
}
