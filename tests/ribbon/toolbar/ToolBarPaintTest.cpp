// The toolbar's painting in pixels under a styler with known colours: the
// caption band, the mirror background split below the top, the border,
// the scenic separator, the drag grip and the right handle.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>

#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviDockPanel.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

namespace {

using namespace ribbon;
using vcl::RGB;
using vcl::TColor;

class PaintHost : public vcl::TPanel, public IToolBarHost {
 public:
  PaintHost(vcl::TComponent* owner, bool ribbon) : vcl::TPanel(owner), ribbon_(ribbon) {}
  bool RibbonGroupHost() const override { return ribbon_; }

 private:
  bool ribbon_;
};

constexpr TColor kBase = RGB(250, 250, 240), kBaseTo = RGB(200, 210, 230);
// The lower part is one colour, so every row of it reads exactly.
constexpr TColor kMirror = RGB(180, 190, 220), kMirrorTo = kMirror;
constexpr TColor kCaption = RGB(120, 140, 180), kCaptionBorder = RGB(40, 60, 100);
constexpr TColor kBorder = RGB(90, 110, 150);

struct PaintRig {
  vcl::TForm* form = nullptr;
  PaintHost* host = nullptr;
  explicit PaintRig(bool ribbon) {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetClientWidth(400);
    form->SetClientHeight(200);
    host = new PaintHost(form, ribbon);
    host->SetParent(form);
    host->SetBounds(0, 0, 400, 200);
    form->Show();
  }
  ~PaintRig() { vcl::Free(form); }
  TLumCustomToolBar* Bar(int top) {
    auto* bar = new TLumCustomToolBar(form);
    bar->SetParent(host);
    bar->SetAutoSize(false);
    bar->SetAutoPositionControls(false);
    bar->SetBounds(3, top, 200, 75);
    TCustomRorIvezEviStyler* s = bar->CurrentStyler();
    s->Color()->Mirror()->SetColor(kBase);
    s->Color()->Mirror()->SetColorTo(kBaseTo);
    s->Color()->Mirror()->SetColorMirror(kMirror);
    s->Color()->Mirror()->SetColorMirrorTo(kMirrorTo);
    s->Color()->SetColor(kBase);
    s->Color()->SetColorTo(vcl::clNone);
    s->SetBorderColor(kBorder);
    return bar;
  }
  QImage Grab(TLumCustomToolBar* bar) {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      vcl::Application->ProcessMessages();
    }
    bar->Repaint();
    return bar->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  static TColor At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p)));
  }
};

TEST(RibbonToolBarPaint, MirrorSplitBelowTheTopOnAPage) {
  struct Case {
    int top, split;
  } const cases[] = {{3, 19}, {10, 12}, {22, 0}, {30, 0}};
  for (const Case& c : cases) {
    PaintRig rig(true);
    TLumCustomToolBar* bar = rig.Bar(c.top);
    bar->SetShowCaption(true);
    bar->SetCaptionPosition(cpBottom);
    const QImage shot = rig.Grab(bar);
    if (c.top == 3) shot.save(TOLVANE_BUILD_DIR "/ribbon_toolbar_mirror.png");
    // The lower part starts at the split with exactly the mirror colour.
    EXPECT_EQ(PaintRig::At(shot, 100, std::max(c.split, 1)), kMirror) << c.top;
    EXPECT_EQ(PaintRig::At(shot, 100, 50), kMirror) << c.top;
    for (int y = 1; y < c.split; ++y) EXPECT_NE(PaintRig::At(shot, 100, y), kMirror) << c.top << " row " << y;
    if (c.split > 1) {
      EXPECT_NEAR(vcl::GetRValue(PaintRig::At(shot, 100, 1)), vcl::GetRValue(kBase), 8) << c.top;
      EXPECT_NEAR(vcl::GetRValue(PaintRig::At(shot, 100, c.split - 1)), vcl::GetRValue(kBaseTo), 6) << c.top;
    }
    // The border on the edges, the caption band at the bottom.
    EXPECT_EQ(PaintRig::At(shot, 0, 30), kBorder) << c.top;
    EXPECT_EQ(PaintRig::At(shot, 199, 30), kBorder) << c.top;
  }
}

TEST(RibbonToolBarPaint, CaptionBandFillFrameAndText) {
  PaintRig rig(true);
  TLumCustomToolBar* bar = rig.Bar(3);
  bar->CurrentStyler()->SetBorderColor(vcl::clNone);  // the frame would cover the band's
  TCaptionAppearance* a = bar->CurrentStyler()->CaptionAppearance();
  a->SetCaptionColor(kCaption);
  a->SetCaptionColorTo(vcl::clNone);
  a->SetCaptionBorderColor(kCaptionBorder);
  a->SetCaptionTextColor(vcl::clWhite);
  bar->SetCaption("Clipboard");
  bar->SetShowCaption(true);
  bar->SetCaptionPosition(cpBottom);
  bar->SetCaptionAlignment(vcl::taCenter);
  bar->SetShowRightHandle(false);
  QImage shot = rig.Grab(bar);
  shot.save(TOLVANE_BUILD_DIR "/ribbon_toolbar_caption.png");
  // The band is the bottom 16 rows (59 .. 74): framed, filled, white text
  // in the middle. The background, a pixel taller than the rest, covers
  // the band's top row.
  EXPECT_EQ(PaintRig::At(shot, 0, 66), kCaptionBorder);
  EXPECT_EQ(PaintRig::At(shot, 100, 74), kCaptionBorder);
  EXPECT_EQ(PaintRig::At(shot, 5, 66), kCaption);
  EXPECT_EQ(PaintRig::At(shot, 5, 59), kMirror);
  int white = 0;
  for (int y = 60; y < 74; ++y)
    for (int x = 60; x < 140; ++x) white += vcl::GetBValue(PaintRig::At(shot, x, y)) > 235;
  EXPECT_GT(white, 10);
  // Both colours clNone: text only, no fill and no frame of its own.
  TLumCustomToolBar* plain = rig.Bar(100);
  a = plain->CurrentStyler()->CaptionAppearance();
  a->SetCaptionColor(vcl::clNone);
  a->SetCaptionColorTo(vcl::clNone);
  a->SetCaptionBorderColor(vcl::clNone);
  a->SetCaptionTextColor(RGB(200, 0, 0));
  plain->SetCaption("Clipboard");
  plain->SetShowCaption(true);
  plain->SetCaptionPosition(cpBottom);
  plain->SetCaptionAlignment(vcl::taCenter);
  plain->SetShowRightHandle(false);
  // Not under the pointer (wherever the offscreen platform put it): the
  // caption's own colours, not its hover look.
  plain->Perform(vcl::CM_MOUSELEAVE, 0, 0);
  shot = rig.Grab(plain);
  EXPECT_NE(PaintRig::At(shot, 5, 66), kCaption);
  EXPECT_NE(PaintRig::At(shot, 5, 59), kCaptionBorder);
  int red = 0;
  for (int y = 60; y < 74; ++y)
    for (int x = 60; x < 140; ++x) red += vcl::GetRValue(PaintRig::At(shot, x, y)) > 150 &&
                                         vcl::GetGValue(PaintRig::At(shot, x, y)) < 80;
  EXPECT_GT(red, 10);
}

TEST(RibbonToolBarPaint, ScenicSeparatorInsteadOfAFrame) {
  PaintRig rig(true);
  TLumCustomToolBar* bar = rig.Bar(3);
  controls::SetGlobalWin7ScenicRibbon(true);
  const QImage shot = rig.Grab(bar);
  controls::SetGlobalWin7ScenicRibbon(false);
  EXPECT_NE(PaintRig::At(shot, 0, 30), kBorder);
  // The 1-pixel line 3 inside the right edge from 6 below the top.
  EXPECT_EQ(PaintRig::At(shot, 197, 30), kBorder);
  EXPECT_NE(PaintRig::At(shot, 197, 5), kBorder);
  EXPECT_EQ(PaintRig::At(shot, 196, 30), TColor(0xFAF1EC));
}

TEST(RibbonToolBarPaint, DragGripAndRightHandleOffThePage) {
  PaintRig rig(false);
  auto* bar = new TLumCustomToolBar(rig.form);
  bar->SetParent(rig.host);
  bar->SetBounds(3, 3, 100, 26);
  TCustomRorIvezEviStyler* s = bar->CurrentStyler();
  s->Color()->SetColor(kBase);
  s->Color()->SetColorTo(vcl::clNone);
  s->SetBorderColor(vcl::clNone);
  s->SetRoundedLook(false);
  s->ButtonAppearance()->SetBorderColor(RGB(0, 0, 160));
  for (int i = 0; i < 3; ++i) {
    auto* b = new TLumCustomToolBarButton(rig.form);
    b->SetAutoSize(false);
    b->SetBounds(100 + 30 * i, 1, 30, 22);
    b->SetParent(bar);
  }
  // All three fit: no more-controls sign.
  EXPECT_EQ(bar->Width(), 9 + 90 + 14);
  EXPECT_EQ(bar->GetGrowSpace(), 0);
  QImage shot = rig.Grab(bar);
  shot.save(TOLVANE_BUILD_DIR "/ribbon_toolbar_docked.png");
  // Dots: a button-shadow square at (4, 5), white at (5, 6).
  const TColor shadow = vcl::ColorToRGB(vcl::clBtnShadow);
  EXPECT_EQ(PaintRig::At(shot, 4, 5), shadow);
  EXPECT_EQ(PaintRig::At(shot, 5, 6), shadow);
  EXPECT_EQ(PaintRig::At(shot, 6, 7), vcl::clWhite);
  EXPECT_EQ(PaintRig::At(shot, 4, 9), shadow);
  // The handle: framed in the button border colour, filled from the
  // styler's handle colours, with the option arrow.
  const int left = bar->Width() - 14 - 1;
  EXPECT_EQ(PaintRig::At(shot, left, 10), vcl::ColorToRGB(s->ButtonAppearance()->BorderColor()));
  int black = 0, blackTop = 0;
  for (int y = 0; y < 26; ++y)
    for (int x = left; x < bar->Width(); ++x) {
      const bool k = PaintRig::At(shot, x, y) == vcl::clBlack;
      black += k;
      blackTop += k && y < 10;
    }
  EXPECT_GE(black, 9);  // the arrow's 5 + 3 + 1
  EXPECT_EQ(blackTop, 0);
  // Shorter than its full length: the chevrons show.
  bar->SetWidth(80);
  EXPECT_GT(bar->GetGrowSpace(), 0);
  shot = rig.Grab(bar);
  const int left2 = 80 - 14 - 1;
  blackTop = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = left2; x < 80; ++x) blackTop += PaintRig::At(shot, x, y) == vcl::clBlack;
  EXPECT_GT(blackTop, 4);
}

// The gradient runs along x when the colour changes from column to column
// in a middle row and stays down a middle column; along y the other way.
struct GradientAxis {
  bool alongX, alongY;
};
GradientAxis AxisOf(const QImage& shot, int x0, int x1, int y0, int y1) {
  const int midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;
  return {PaintRig::At(shot, x0, midY) != PaintRig::At(shot, x1, midY),
          PaintRig::At(shot, midX, y0) != PaintRig::At(shot, midX, y1)};
}

// A full-size toolbar takes the dock row's colours and direction edge to
// edge: no frame, no rounded corners, no right handle.
TEST(RibbonToolBarPaint, AFullSizeToolBarFillsWithTheDockColours) {
  constexpr TColor kDock = RGB(40, 80, 200), kDockTo = RGB(240, 200, 40);
  struct Case {
    const char* name;
    TGradientDirection direction;
    bool alongX;
  } const cases[] = {{"left to right", gdHorizontal, true}, {"top to bottom", gdVertical, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintRig rig(false);
    TLumCustomToolBar* bar = rig.Bar(3);
    TCustomRorIvezEviStyler* s = bar->CurrentStyler();
    s->Color()->SetColorTo(RGB(10, 10, 10));
    s->SetRoundedLook(true);
    s->SetDragGripStyle(dsNone);
    s->DockColor()->SetColor(kDock);
    s->DockColor()->SetColorTo(kDockTo);
    s->DockColor()->SetDirection(c.direction);
    bar->SetShowRightHandle(true);
    bar->SetFullSize(true);
    bar->SetBounds(3, 3, 200, 75);
    const QImage shot = rig.Grab(bar);
    if (c.alongX) shot.save(TOLVANE_BUILD_DIR "/ribbon_toolbar_fullsize.png");
    // From the dock colour at the start to (nearly) its end colour.
    const TColor first = PaintRig::At(shot, 0, 0);
    const TColor last = PaintRig::At(shot, 199, 74);
    EXPECT_NEAR(vcl::GetRValue(first), vcl::GetRValue(kDock), 2);
    EXPECT_NEAR(vcl::GetBValue(first), vcl::GetBValue(kDock), 2);
    EXPECT_NEAR(vcl::GetRValue(last), vcl::GetRValue(kDockTo), 4);
    EXPECT_NEAR(vcl::GetBValue(last), vcl::GetBValue(kDockTo), 4);
    const GradientAxis axis = AxisOf(shot, 1, 198, 1, 73);
    EXPECT_EQ(axis.alongX, c.alongX);
    EXPECT_EQ(axis.alongY, !c.alongX);
    // No frame, no rounded corners, no right handle: across the gradient
    // every line is one colour from edge to edge.
    int off = 0;
    for (int y = 0; y < 75; ++y)
      for (int x = 0; x < 200; ++x)
        off += PaintRig::At(shot, x, y) != (c.alongX ? PaintRig::At(shot, x, 37) : PaintRig::At(shot, 100, y));
    EXPECT_EQ(off, 0);
    EXPECT_NE(PaintRig::At(shot, 0, 30), kBorder);
  }
}

// A vertical toolbar with colours of its own turns its gradient with it;
// one that takes its parent's styler keeps the styler's direction.
TEST(RibbonToolBarPaint, AVerticalToolBarOfItsOwnTurnsItsGradient) {
  struct Case {
    const char* name;
    TDockAlign orientation;
    bool parentStyler;
    bool alongX;
  } const cases[] = {
      {"horizontal, own colours", daTop, false, true},
      {"vertical, own colours", daLeft, false, false},
      {"vertical, parent's styler", daLeft, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintRig rig(false);
    auto* bar = new TLumCustomToolBar(rig.form);
    bar->SetParent(rig.host);
    bar->SetAutoSize(false);
    bar->SetAutoPositionControls(false);
    bar->SetShowRightHandle(false);
    bar->SetParentStyler(c.parentStyler);
    bar->SetOrientation(c.orientation);
    bar->SetBounds(3, 3, 120, 120);
    TCustomRorIvezEviStyler* s = bar->CurrentStyler();
    s->SetBorderColor(vcl::clNone);
    s->SetRoundedLook(false);
    s->SetDragGripStyle(dsNone);
    s->Color()->SetColor(RGB(20, 20, 220));
    s->Color()->SetColorTo(RGB(220, 220, 20));
    s->Color()->SetSteps(64);
    s->Color()->SetDirection(gdHorizontal);
    const QImage shot = rig.Grab(bar);
    // (A vertical toolbar keeps the length it measures for itself.)
    ASSERT_GT(std::min(shot.width(), shot.height()), 20);
    const GradientAxis axis = AxisOf(shot, 2, shot.width() - 3, 2, shot.height() - 3);
    EXPECT_EQ(axis.alongX, c.alongX);
    EXPECT_EQ(axis.alongY, !c.alongX);
  }
}

// The floating caption's close and option buttons: the caption colour at
// rest, the menu styler's root item hover colour under the mouse with a
// black frame and glyph, its own colour and a white cross while pressed.
TEST(RibbonToolBarPaint, TheFloatingCaptionButtonsShowHotAndPressed) {
  constexpr TColor kRootColor = RGB(30, 120, 60), kRootHover = RGB(250, 210, 90);
  PaintRig rig(false);
  auto* bar = new TLumCustomToolBar(rig.form);
  for (int i = 0; i < 2; ++i) {
    auto* c = new vcl::TPanel(rig.form);
    c->SetBounds(0, 0, 40, 20);
    c->SetParent(bar);
  }
  bar->SetParent(rig.form);
  bar->SetShowClose(true);
  bar->SetShowOptionIndicator(true);
  TCustomRorIvezEviStyler* s = bar->CurrentStyler();
  s->CaptionAppearance()->SetCaptionColor(kCaption);
  s->CaptionAppearance()->SetCaptionColorTo(vcl::clNone);
  s->CurrentMenuStyler()->RootItem()->SetColor(kRootColor);
  s->CurrentMenuStyler()->RootItem()->SetHoverColor(0, kRootHover);
  bar->MakeFloating(40, 40, true);
  ASSERT_EQ(bar->State(), tsFloating);
  const vcl::TRect band = bar->GetCaptionRect();
  const int h = bar->CaptionHeight();
  const vcl::TRect close{band.Right - h - 1, band.Top + 1, band.Right - 1, band.Bottom - 1};
  const vcl::TRect option{close.Left - 2 - h, close.Top, close.Left - 2, close.Bottom};
  auto mid = [](const vcl::TRect& r) { return vcl::TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; };
  auto move = [&](vcl::TPoint p) { bar->Perform(vcl::WM_MOUSEMOVE, 0, vcl::PointToLParam(p)); };
  // A fill pixel clear of the glyph: the close button's top-left inside
  // its frame, the option button's top row (its arrow sits low).
  const vcl::TPoint closeFill{close.Left + 2, close.Top + 1};
  const vcl::TPoint optionFill{option.Left + 2, option.Top + 1};
  auto count = [](const QImage& shot, const vcl::TRect& r, TColor colour) {
    int n = 0;
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
      for (int x = r.Left + 1; x < r.Right - 1; ++x) n += PaintRig::At(shot, x, y) == colour;
    return n;
  };

  bar->Perform(vcl::CM_MOUSELEAVE);
  QImage shot = rig.Grab(bar);
  shot.save(TOLVANE_BUILD_DIR "/ribbon_toolbar_floating_buttons.png");
  EXPECT_EQ(PaintRig::At(shot, closeFill.X, closeFill.Y), kCaption) << "close at rest";
  EXPECT_EQ(PaintRig::At(shot, close.Left, mid(close).Y), kCaption) << "its frame in the caption colour";
  EXPECT_GE(count(shot, close, vcl::clWhite), 16) << "a white cross";
  EXPECT_EQ(PaintRig::At(shot, optionFill.X, optionFill.Y), kCaption) << "option at rest";
  EXPECT_GE(count(shot, option, vcl::clWhite), 20) << "a white arrow of 8 + 6 + 4 + 2";

  move(mid(close));
  ASSERT_TRUE(bar->CloseButtonHot());
  shot = rig.Grab(bar);
  shot.save(TOLVANE_BUILD_DIR "/ribbon_toolbar_floating_close_hot.png");
  EXPECT_EQ(PaintRig::At(shot, closeFill.X, closeFill.Y), kRootHover) << "close hot";
  EXPECT_EQ(PaintRig::At(shot, close.Left, mid(close).Y), vcl::clBlack) << "a black frame";
  EXPECT_EQ(count(shot, close, vcl::clWhite), 0);
  EXPECT_GE(count(shot, close, vcl::clBlack), 16) << "a black cross";
  EXPECT_EQ(PaintRig::At(shot, optionFill.X, optionFill.Y), kCaption) << "the option button stays at rest";

  move(mid(option));
  shot = rig.Grab(bar);
  EXPECT_EQ(PaintRig::At(shot, optionFill.X, optionFill.Y), kRootHover) << "option hot";
  EXPECT_EQ(PaintRig::At(shot, option.Left, mid(option).Y), vcl::clBlack);
  EXPECT_GE(count(shot, option, vcl::clBlack), 20) << "a black arrow";
  EXPECT_EQ(PaintRig::At(shot, closeFill.X, closeFill.Y), kCaption) << "the close button back at rest";

  move(mid(close));
  bar->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::PointToLParam(mid(close)));
  shot = rig.Grab(bar);
  shot.save(TOLVANE_BUILD_DIR "/ribbon_toolbar_floating_close_down.png");
  EXPECT_EQ(PaintRig::At(shot, closeFill.X, closeFill.Y), kRootColor) << "close pressed";
  EXPECT_EQ(PaintRig::At(shot, close.Left, mid(close).Y), vcl::clBlack);
  EXPECT_GE(count(shot, close, vcl::clWhite), 16) << "a white cross";
  // Released elsewhere: nothing closes.
  bar->Perform(vcl::CM_MOUSELEAVE);
}

// A floating toolbar that keeps a styler of its own writes its caption in
// its own caption font; with its parent's styler the styler's caption font
// holds. A new toolbar's caption font is the class library's default.
TEST(RibbonToolBarPaint, AFloatingCaptionTakesTheToolBarsOwnFont) {
  {
    PaintRig rig(false);
    auto* bar = new TLumCustomToolBar(rig.form);
    const vcl::TFont fresh;
    EXPECT_EQ(bar->CaptionFont()->Name(), fresh.Name());
    EXPECT_EQ(bar->CaptionFont()->Size(), fresh.Size());
    EXPECT_EQ(bar->CaptionFont()->Style(), fresh.Style());
  }
  struct Case {
    const char* name;
    bool parentStyler;
    bool tall;
  } const cases[] = {
      {"own styler", false, true},
      {"the parent's styler", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintRig rig(false);
    auto* bar = new TLumCustomToolBar(rig.form);
    for (int i = 0; i < 2; ++i) {
      auto* child = new vcl::TPanel(rig.form);
      child->SetBounds(0, 0, 60, 20);
      child->SetParent(bar);
    }
    bar->SetParent(rig.form);
    bar->SetParentStyler(c.parentStyler);
    bar->SetCaption("Hg Hg");
    bar->SetCaptionHeight(34);
    bar->SetShowClose(false);
    bar->SetShowOptionIndicator(false);
    TCustomRorIvezEviStyler* s = bar->CurrentStyler();
    s->CaptionAppearance()->SetCaptionColor(kCaption);
    s->CaptionAppearance()->SetCaptionColorTo(vcl::clNone);
    s->CaptionAppearance()->SetCaptionBorderColor(vcl::clNone);
    s->CaptionAppearance()->SetCaptionTextColor(vcl::clWhite);
    vcl::TFont small;
    small.SetSize(8);
    s->SetCaptionFont(&small);
    vcl::TFont big;
    big.SetSize(20);
    bar->SetCaptionFont(&big);
    EXPECT_EQ(bar->CaptionFont()->Size(), 20);
    bar->MakeFloating(40, 40, true);
    ASSERT_EQ(bar->State(), tsFloating);
    const QImage shot = rig.Grab(bar);
    if (!c.parentStyler) shot.save(TOLVANE_BUILD_DIR "/ribbon_toolbar_floating_caption_font.png");
    // The rows of the caption band that hold white ink (smoothed edges
    // included).
    const vcl::TRect band = bar->GetCaptionRect();
    int first = -1, last = -1;
    for (int y = band.Top; y < band.Bottom; ++y)
      for (int x = band.Left; x < band.Right; ++x)
        if (const QRgb p = shot.pixel(x, y); qRed(p) >= 200 && qGreen(p) >= 200 && qBlue(p) >= 200) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    ASSERT_GE(first, 0);
    // "Hg" from the top of the H to the foot of the g.
    if (c.tall) {
      EXPECT_GE(last - first + 1, 18);
    } else {
      EXPECT_GE(last - first + 1, 8);
      EXPECT_LE(last - first + 1, 13);
    }
  }
}

// Docked with the rounded look, a toolbar's corners show the dock panel
// behind them; with a right handle, the handle rounds the far end so.
TEST(RibbonToolBarPaint, RoundedCornersShowTheDockPanelBehind) {
  constexpr TColor kDock = RGB(30, 160, 60);
  struct Case {
    const char* what;
    bool handle;
  } const cases[] = {{"no right handle", false}, {"right handle", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* form = new vcl::TForm(vcl::Application, 0);
    form->SetClientWidth(400);
    form->SetClientHeight(200);
    auto* panel = new TLumDockPanel(form);
    panel->SetDockAlign(daTop);
    panel->SetParent(form);
    auto* bar = new TLumCustomToolBar(form);
    for (int i = 0; i < 3; ++i) {
      auto* child = new vcl::TPanel(form);
      child->SetBounds(0, 0, 20, 20);
      child->SetParent(bar);
    }
    bar->SetParent(panel);
    TCustomRorIvezEviStyler* s = bar->CurrentStyler();
    s->DockColor()->SetColor(kDock);
    s->DockColor()->SetColorTo(vcl::clNone);
    s->Color()->SetColor(kBase);
    s->Color()->SetColorTo(vcl::clNone);
    // No frame drawn over the corners, so each of the three pixels reads.
    s->SetBorderColor(vcl::clNone);
    s->SetRoundedLook(true);
    s->SetEdge3DKind(0);
    bar->SetShowRightHandle(c.handle);
    form->Show();
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      vcl::Application->ProcessMessages();
    }
    panel->Repaint();
    ASSERT_EQ(bar->Parent(), panel);
    ASSERT_EQ(PaintRig::At(panel->Widget()->grab().toImage(), panel->Width() - 2, panel->Height() - 2), kDock);
    bar->Repaint();
    const QImage shot = bar->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int w = bar->Width(), h = bar->Height();
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {0, h - 1}, {1, h - 1}, {0, h - 2}})
      EXPECT_EQ(PaintRig::At(shot, x, y), kDock) << "left corner pixel " << x << "," << y;
    for (auto [x, y] : {std::pair{w - 1, 0}, {w - 2, 0}, {w - 1, 1}, {w - 1, h - 1}, {w - 2, h - 1}, {w - 1, h - 2}})
      EXPECT_EQ(PaintRig::At(shot, x, y), kDock) << "right corner pixel " << x << "," << y;
    if (c.handle) {
      // The handle's own face just inside its rounded end.
      EXPECT_NE(PaintRig::At(shot, w - 4, h / 2), kDock);
      EXPECT_NE(PaintRig::At(shot, w - 4, h / 2), kBase);
    }
    // Away from the corners, the toolbar's own colour.
    EXPECT_EQ(PaintRig::At(shot, 2, h / 2 + 8), kBase);
    EXPECT_EQ(PaintRig::At(shot, w / 2, h - 1), kBase);
    vcl::Free(form);
  }
}

}  // namespace
