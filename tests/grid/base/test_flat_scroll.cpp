// Flat scroll bars through the common controls' flat-bar calls: drawn flat
// or in encarta mode, in ScrollColor and ScrollWidth, switched on with the
// window, fed the grid's numbers, working under real clicks, and standard
// bars when the library call is missing.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <string>

#include "GridTestInput.h"
#include "grid/GridComponent.h"
#include "vcl/FlatScrollBars.h"
#include "vcl/Forms.h"
#include "vcl/WinApi.h"

using namespace grid;
using vcl::TForm;

namespace {

constexpr Integer FlatW = 200, FlatH = 150;

struct FlatFixture {
  TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;

  // beforeWindow: set up before the grid has a window.
  explicit FlatFixture(const std::function<void(TVadOdizadEzev*)>& beforeWindow = nullptr) {
    form = new TForm(vcl::Application, 0);
    form->SetBounds(0, 0, FlatW + 40, FlatH + 40);
    grid = new TVadOdizadEzev(form);
    grid->SetBorderStyle(vcl::TGridBorderStyle::bsNone);
    grid->SetScrollBars(vcl::ssVertical);
    grid->SetColCount(3);
    grid->SetRowCount(30);
    grid->SetDefaultColWidth(50);
    grid->SetDefaultRowHeight(20);
    if (beforeWindow) beforeWindow(grid);
    grid->SetParent(form);
    grid->SetBounds(0, 0, FlatW, FlatH);
    form->Show();
    vcl::Application->ProcessMessages();
  }
  ~FlatFixture() { vcl::Free(form); }

  QScrollBar* VertBar() const {
    // The window's own bar stands at its right edge (cell controls may
    // hold bars of their own).
    QScrollBar* found = nullptr;
    for (QScrollBar* bar : grid->Widget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
      if (bar->orientation() == Qt::Vertical && (found == nullptr || bar->x() > found->x())) found = bar;
    return found;
  }

  QImage Grab(const std::string& png) {
    vcl::Application->ProcessMessages();
    QImage img = grid->Widget()->grab().toImage();
    img.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR "/") + png));
    return img;
  }
};

// A part of the bar in the grid's coordinates, as the bar's style lays it out.
QRect FlatPart(QScrollBar* bar, QStyle::SubControl part) {
  return grid_test::ScrollBarPart(bar, part).translated(bar->pos());
}

TColor FlatPixel(const QImage& img, QPoint p) {
  const QRgb c = img.pixel(p);
  return vcl::RGB(static_cast<Byte>(qRed(c)), static_cast<Byte>(qGreen(c)), static_cast<Byte>(qBlue(c)));
}

bool FlatDark(TColor c) { return (c & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && ((c >> 16) & 0xFF) < 100; }

// Hides a library call for the life of the guard.
struct HiddenFlatCall {
  explicit HiddenFlatCall(const char* name) : name_(name) { vcl::SetExportHidden("comctl32", name_, true); }
  ~HiddenFlatCall() { vcl::SetExportHidden("comctl32", name_, false); }
  const char* name_;
};

}  // namespace

TEST(GridFlatScroll, FlatAndEncartaBarsInTheirColourAndWidth) {
  const TColor colour = 0x00A0FF;
  const TColor face = vcl::ColorToRGB(vcl::clBtnFace), shadow = vcl::ColorToRGB(vcl::clBtnShadow);
  struct Case {
    TScrollType type;
    const char* png;
    bool framed;  // the thumb and the arrow buttons framed at rest
  };
  for (const Case& k : {Case{ssFlat, "grid-scroll-flat.png", true}, Case{ssEncarta, "grid-scroll-encarta.png", false}}) {
    SCOPED_TRACE(k.png);
    FlatFixture f;
    TVadOdizadEzev* g = f.grid;
    EXPECT_EQ(g->ClientWidth(), FlatW - 17);
    g->SetScrollWidth(24);
    g->SetScrollColor(colour);
    g->SetScrollType(k.type);
    ASSERT_TRUE(g->FlatScrollBarsActive());
    // The bar takes its width from the client area.
    EXPECT_EQ(g->ClientWidth(), FlatW - 24);
    QScrollBar* bar = f.VertBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->width(), 24);
    EXPECT_EQ(bar->geometry().right(), FlatW - 1);
    const QImage img = f.Grab(k.png);

    const QRect sub = FlatPart(bar, QStyle::SC_ScrollBarSubLine), add = FlatPart(bar, QStyle::SC_ScrollBarAddLine);
    const QRect thumb = FlatPart(bar, QStyle::SC_ScrollBarSlider);
    ASSERT_TRUE(thumb.isValid());
    // The track between the thumb and the lower arrow in the colour.
    for (int y = thumb.bottom() + 2; y < add.top() - 1; y += 7)
      for (int x = bar->x() + 1; x < bar->x() + bar->width() - 1; x += 5)
        ASSERT_EQ(FlatPixel(img, {x, y}), colour) << x << ", " << y;
    // The thumb a plain face, framed or not; no raised edges.
    EXPECT_EQ(FlatPixel(img, thumb.center()), face);
    EXPECT_EQ(FlatPixel(img, {thumb.left(), thumb.center().y()}), k.framed ? shadow : face);
    EXPECT_EQ(FlatPixel(img, {thumb.center().x(), thumb.top()}), k.framed ? shadow : face);
    EXPECT_EQ(FlatPixel(img, {thumb.right(), thumb.center().y()}), k.framed ? shadow : face);
    // Arrow buttons: a face with a dark arrow in the middle.
    for (const QRect& button : {sub, add}) {
      EXPECT_EQ(FlatPixel(img, {button.left(), button.center().y()}), k.framed ? shadow : face);
      EXPECT_EQ(FlatPixel(img, {button.left() + 2, button.top() + 2}), face);
      EXPECT_TRUE(FlatDark(FlatPixel(img, button.center()))) << std::hex << FlatPixel(img, button.center());
    }

    // Back to normal: the standard bar, its width and look.
    g->SetScrollType(ssNormal);
    EXPECT_FALSE(g->FlatScrollBarsActive());
    EXPECT_FALSE(vcl::FlatScrollBarLook(g->Handle()).Active);
    EXPECT_EQ(g->ClientWidth(), FlatW - 17);
    EXPECT_EQ(bar->width(), 17);
    const QImage normal = f.Grab(std::string("normal-") + k.png);
    const QRect track = FlatPart(bar, QStyle::SC_ScrollBarAddPage);
    EXPECT_NE(FlatPixel(normal, track.center()), colour);
  }
}

TEST(GridFlatScroll, SwitchedOnWithTheWindowFedTheGridsNumbersAndClickable) {
  // Set up before the grid has its window: the window's creation switches
  // the flat bars on.
  FlatFixture f([](TVadOdizadEzev* g) {
    g->SetScrollType(ssFlat);
    g->SetScrollWidth(20);
    EXPECT_FALSE(g->FlatScrollBarsActive());
  });
  TVadOdizadEzev* g = f.grid;
  ASSERT_TRUE(g->FlatScrollBarsActive());
  EXPECT_EQ(g->ClientWidth(), FlatW - 20);
  intptr_t style = -1;
  ASSERT_TRUE(vcl::FlatSB_GetScrollProp(g->Handle(), vcl::WSB_PROP_VSTYLE, &style));
  EXPECT_EQ(style, vcl::FSB_FLAT_MODE);
  // No colour asked for: the bar keeps the system's.
  intptr_t colour = 0;
  ASSERT_TRUE(vcl::FlatSB_GetScrollProp(g->Handle(), vcl::WSB_PROP_VBKGCOLOR, &colour));
  EXPECT_EQ(static_cast<TColor>(colour), clNone);

  QScrollBar* bar = f.VertBar();
  ASSERT_NE(bar, nullptr);
  const QImage before = f.Grab("grid-scroll-flat-top.png");
  const QRect thumbBefore = FlatPart(bar, QStyle::SC_ScrollBarSlider);

  // Real clicks on the lower arrow scroll a row each, and the flat bar is
  // handed the grid's numbers each time.
  const QRect add = FlatPart(bar, QStyle::SC_ScrollBarAddLine).translated(-bar->pos());
  for (int i = 0; i < 3; ++i) QTest::mouseClick(bar, Qt::LeftButton, {}, add.center());
  vcl::Application->ProcessMessages();
  EXPECT_EQ(g->TopRow(), 4);
  vcl::SCROLLINFO info;
  info.fMask = vcl::SIF_ALL;
  ASSERT_TRUE(vcl::FlatSB_GetScrollInfo(g->Handle(), vcl::SB_VERT, &info));
  EXPECT_EQ(info.nPos, g->ScrollBarNumbers(true).Pos);
  EXPECT_GT(info.nPos, 0);
  EXPECT_EQ(info.nMax, g->ScrollBarNumbers(true).Max);

  // The thumb moved down the flat bar.
  g->SetTopRow(20);
  const QImage after = f.Grab("grid-scroll-flat-scrolled.png");
  const QRect thumbAfter = FlatPart(bar, QStyle::SC_ScrollBarSlider);
  EXPECT_GT(thumbAfter.top(), thumbBefore.bottom());
  EXPECT_EQ(FlatPixel(after, thumbAfter.center()), vcl::ColorToRGB(vcl::clBtnFace));
  EXPECT_EQ(FlatPixel(after, thumbBefore.center()), vcl::ColorToRGB(vcl::clScrollBar));
  ASSERT_TRUE(vcl::FlatSB_GetScrollInfo(g->Handle(), vcl::SB_VERT, &info));
  EXPECT_EQ(info.nPos, g->ScrollBarNumbers(true).Pos);
  (void)before;
}

TEST(GridFlatScroll, AMissingLibraryCallLeavesTheStandardBars) {
  FlatFixture f;
  TVadOdizadEzev* g = f.grid;
  {
    HiddenFlatCall hidden("InitializeFlatSB");
    g->SetScrollWidth(30);
    g->SetScrollColor(0x00FF00);
    g->SetScrollType(ssFlat);
    // Stored, but no flat bars and no error.
    EXPECT_EQ(g->ScrollType(), ssFlat);
    EXPECT_FALSE(g->FlatScrollBarsActive());
    EXPECT_FALSE(vcl::FlatScrollBarLook(g->Handle()).Active);
    EXPECT_EQ(g->ClientWidth(), FlatW - 17);
    const QImage img = f.Grab("grid-scroll-flat-missing.png");
    QScrollBar* bar = f.VertBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(FlatPixel(img, FlatPart(bar, QStyle::SC_ScrollBarAddPage).center()), TColor{0x00FF00});
  }
  // With the call back, the next switch takes.
  g->SetScrollType(ssNormal);
  g->SetScrollType(ssEncarta);
  EXPECT_TRUE(g->FlatScrollBarsActive());
  EXPECT_EQ(g->ClientWidth(), FlatW - 30);
}

TEST(GridFlatScroll, BothBarsTakeTheWidthAndTheColour) {
  FlatFixture f([](TVadOdizadEzev* g) {
    g->SetScrollBars(vcl::ssBoth);
    g->SetColCount(12);
  });
  TVadOdizadEzev* g = f.grid;
  g->SetScrollWidth(22);
  g->SetScrollColor(0x40C040);
  g->SetScrollType(ssFlat);
  EXPECT_EQ(g->ClientWidth(), FlatW - 22);
  EXPECT_EQ(g->ClientHeight(), FlatH - 22);
  QScrollBar* horz = nullptr;
  for (QScrollBar* bar : g->Widget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
    if (bar->orientation() == Qt::Horizontal && (horz == nullptr || bar->y() > horz->y())) horz = bar;
  ASSERT_NE(horz, nullptr);
  EXPECT_EQ(horz->height(), 22);
  EXPECT_EQ(horz->geometry().bottom(), FlatH - 1);
  // The bars meet without overlapping.
  EXPECT_EQ(horz->geometry().right(), FlatW - 22 - 1);
  const QImage img = f.Grab("grid-scroll-flat-both.png");
  const QRect track = FlatPart(horz, QStyle::SC_ScrollBarAddPage);
  ASSERT_TRUE(track.isValid());
  EXPECT_EQ(FlatPixel(img, track.center()), TColor{0x40C040});
  EXPECT_EQ(FlatPixel(img, FlatPart(f.VertBar(), QStyle::SC_ScrollBarAddPage).center()), TColor{0x40C040});
}
