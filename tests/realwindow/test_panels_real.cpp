// The Simulate panel as the user opens it beside the page: every value and
// title shows whole in its column, no grid scrolls sideways, and the
// Refresh button stands in its frame. A key typed into the key grid widens
// its column; a longer value loaded with a project widens the panel. Narrowed
// by hand, the panel shows one bar that scrolls its grids together.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include "GridCellClick.h"
#include "RealWindowRig.h"
#include "controls/ToolPanels.h"
#include "core/forms/VormekDevSetupU.h"
#include "grid/GridComponent.h"
#include "rtl/IniFiles.h"
#include "vcl/ComCtrls.h"
#include "vcl/Pictures.h"

using namespace idetest;

namespace {

// Every cell whose text is wider than its column allows (the text measured
// in the font the grid paints it with, and a pixel of room on each side),
// as "column,row: text".
std::vector<std::string> CutCells(grid::TVadOdizadEzev* g) {
  vcl::TBitmap plain, fixed;
  plain.Canvas()->Font()->Assign(g->Font());
  fixed.Canvas()->Font()->Assign(g->FixedFont());
  std::vector<std::string> cut;
  for (rtl::Integer c = 0; c < g->ColCount(); ++c)
    for (rtl::Integer r = 0; r < g->RowCount(); ++r) {
      const rtl::AnsiString text = g->Cells(c, r);
      if (text.empty()) continue;
      const bool isFixed = c < g->FixedCols() || r < g->FixedRows();
      const rtl::Integer width = (isFixed ? fixed : plain).Canvas()->TextWidth(text) + 2;
      if (width > g->ColWidths(c))
        cut.push_back(std::to_string(c) + "," + std::to_string(r) + ": " + text + " (" + std::to_string(width) + " in " +
                      std::to_string(g->ColWidths(c)) + ")");
    }
  return cut;
}

// Every grid of the frame shows all its columns: each text whole, no
// horizontal bar, the last column's right edge inside the grid.
void ExpectWhole(core::TFrmVormekDevSetup* frame, const std::string& when) {
  SCOPED_TRACE(when);
  for (grid::TVadOdizadEzev* g : {frame->GeneralSettings, frame->PinSettings, frame->KeyGrid}) {
    SCOPED_TRACE(g->Name());
    EXPECT_EQ(CutCells(g), std::vector<std::string>{});
    EXPECT_FALSE(g->ScrollBarShown(false)) << "a horizontal bar";
    const vcl::TRect last = g->CellRect(g->ColCount() - 1, 0);
    EXPECT_LE(last.Right, g->ClientWidth());
  }
}

// The horizontal scroll bars showing inside a control.
std::vector<QScrollBar*> SidewaysBars(vcl::TWinControl* c) {
  std::vector<QScrollBar*> bars;
  for (QScrollBar* b : c->Widget()->findChildren<QScrollBar*>())
    if (b->orientation() == Qt::Horizontal && b->isVisible()) bars.push_back(b);
  return bars;
}

// Where a scroll bar's thumb stands, in the bar's coordinates.
QRect ThumbRect(QScrollBar* bar) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.upsideDown = bar->invertedAppearance();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
}

}  // namespace

TEST(SimulatePanel, ShowsItsValuesWholeWithFramedRefresh) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  core::TFrmVormekDevSetup* frame = form->SimulatorSetup;
  ASSERT_NE(frame, nullptr);
  w.OpenPage("sim.htm", "<html><body><p>sim</p></body></html>");
  w.PinToolPanel(form->SimTab);
  w.Input().Wait(200);
  w.Shot("pinned");
  EXPECT_EQ(frame->GeneralSettings->Cells(1, 0), "192.168.100.100");
  EXPECT_EQ(frame->GeneralSettings->Cells(1, 2), "255.255.255.0");
  ExpectWhole(frame, "as opened");

  // The Refresh button's frame: its left edge light, its right edge dark,
  // both unlike the bar's face.
  vcl::TToolButton* refresh = frame->Refresh;
  const QImage bar = frame->ToolBar1->Widget()->grab().toImage();
  const int mid = refresh->Top() + refresh->Height() / 2;
  const QRgb face = bar.pixel(refresh->Left() + refresh->Width() / 2, refresh->Top() + 2);
  EXPECT_NE(bar.pixel(refresh->Left(), mid), face) << "no left edge";
  EXPECT_NE(bar.pixel(refresh->Left() + refresh->Width() - 1, mid), face) << "no right edge";
  EXPECT_NE(bar.pixel(refresh->Left(), mid), bar.pixel(refresh->Left() + refresh->Width() - 1, mid))
      << "the edges are not lit from the top left";

  // A long key and value typed into the key grid: the columns grow to them.
  grid::TVadOdizadEzev* keys = frame->KeyGrid;
  ClickGridCell(w, frame->PinSettings, 2, 1);
  TabIntoGridsFirstCell(w, keys);
  if (HasFatalFailure()) return;
  w.Input().Type("OUTSIDE_TEMPERATURE_SENSOR");
  w.Input().Key(Qt::Key_Return);
  w.Input().Wait(300);
  w.Shot("key-typed");
  EXPECT_EQ(keys->Cells(0, 1), "OUTSIDE_TEMPERATURE_SENSOR");
  ExpectWhole(frame, "after the key");

  // A project whose simulated module answers a long serial frame and a
  // long key, read as opening the project reads it: the panel widens so
  // that they show whole without a sideways bar.
  const rtl::Integer before = form->SimTab->OpenWidth();
  const std::string frameText = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
  const std::string project = w.Folders().Write(
      "long/long.PJT", "[SIM.SECTION]\nSerial.Frame=" + frameText +
                           "\n[Vormek.Key.value]\nCount=1\nKey.0=PORCH_LIGHT_LEVEL\nValue.0=dim after sunset, bright at dawn\n");
  {
    rtl::TMemIniFile ini(project);
    frame->LoadFromIni(ini);
  }
  w.Input().Wait(300);
  w.Shot("long-values");
  EXPECT_EQ(frame->GeneralSettings->Cells(1, 6), frameText);
  EXPECT_EQ(keys->Cells(1, 1), "dim after sunset, bright at dawn");
  EXPECT_GT(form->SimTab->OpenWidth(), before);
  ExpectWhole(frame, "after the project");
  EXPECT_EQ(SidewaysBars(form->SimTab), std::vector<QScrollBar*>{});

  // The panel narrowed by hand, its edge dragged with the pointer: the
  // grids keep the width their columns need and the frame shows one bar
  // under them all, no bar of their own.
  controls::TLumToolPanel* panel = form->SimTab;
  const rtl::Integer wide = panel->Width();
  const int edgeY = panel->Height() / 2;
  w.Input().Drag(panel->Widget(), QPoint(wide - 1, edgeY), QPoint(wide - 1 - wide / 2, edgeY));
  w.Input().Wait(200);
  w.Shot("narrowed");
  ASSERT_LT(panel->Width(), wide * 3 / 4) << "the drag did not narrow the panel";
  EXPECT_EQ(panel->OpenWidth(), panel->Width());
  const std::vector<QScrollBar*> bars = SidewaysBars(panel);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0]->parentWidget(), frame->Widget()) << "the bar is not the frame's";
  for (grid::TVadOdizadEzev* g : {frame->GeneralSettings, frame->PinSettings, frame->KeyGrid}) {
    SCOPED_TRACE(g->Name());
    EXPECT_GT(g->Width(), frame->ClientWidth());
    EXPECT_EQ(g->Left(), 0);
  }
  ExpectWhole(frame, "narrowed");

  // The bar's thumb dragged to its end: the three grids move together, the
  // last columns' right edges meet the frame's.
  const QRect thumb = ThumbRect(bars[0]);
  w.Input().Drag(bars[0], thumb.center(), QPoint(bars[0]->width() + 20, thumb.center().y()));
  w.Input().Wait(200);
  w.Shot("scrolled");
  EXPECT_EQ(bars[0]->value(), bars[0]->maximum()) << "the thumb is not at the bar's end";
  for (grid::TVadOdizadEzev* g : {frame->GeneralSettings, frame->PinSettings, frame->KeyGrid}) {
    SCOPED_TRACE(g->Name());
    EXPECT_LT(g->Left(), 0);
    EXPECT_EQ(g->Left(), frame->KeyGrid->Left()) << "the grids do not move together";
    EXPECT_EQ(g->Left() + g->Width(), frame->ClientWidth());
  }

  // A preview redisplays the same values: the width the user gave stays.
  frame->RefreshGrids();
  w.Input().Wait(100);
  EXPECT_EQ(panel->Width(), panel->OpenWidth());
  EXPECT_LT(panel->Width(), wide * 3 / 4) << "a refit undid the user's width";
  EXPECT_EQ(SidewaysBars(panel).size(), 1u);
}
