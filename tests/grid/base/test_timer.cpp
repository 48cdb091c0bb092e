// The grid's 500 ms timer on the manual clock: the current cell following
// the mouse with Hovering (not through a window over it), and blinking
// text repainted at every tick.
#include <gtest/gtest.h>

#include <QCursor>
#include <QWidget>
#include <functional>
#include <set>
#include <vector>

#include "grid/GridComponent.h"
#include "rtl/Clock.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/QtHost.h"

using namespace grid;

namespace {

struct TTimerGrid {
  std::shared_ptr<rtl::ManualClock> clock = std::make_shared<rtl::ManualClock>(1000);
  rtl::ScopedClock scoped{clock};
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  std::set<std::pair<Integer, Integer>> drawn;
  TTimerGrid() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 500, 300);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 450, 250);
    grid->SetColCount(5);
    grid->SetRowCount(8);
    grid->SetDefaultColWidth(60);
    grid->SetDefaultRowHeight(24);
    grid->OnDrawCell = [this](vcl::TObject*, Integer col, Integer row, const vcl::TRect&, vcl::TGridDrawState) {
      drawn.insert({col, row});
    };
    form->Show();
    vcl::Application->ProcessMessages();
  }
  ~TTimerGrid() { vcl::Free(form); }
  // One tick of timer 111.
  void Tick() {
    for (int step = 0; step < 50; ++step) {
      clock->Advance(10);
      vcl::Application->ProcessMessages();
    }
  }
  // The cells the next paint draws.
  std::set<std::pair<Integer, Integer>> Painted() {
    drawn.clear();
    grid->Update();
    vcl::Application->ProcessMessages();
    return drawn;
  }
};

}  // namespace

TEST(GridTimer, HoveringMakesTheCellUnderTheMouseCurrent) {
  TTimerGrid g;
  g.grid->SetHovering(true);
  const vcl::TRect cell = g.grid->CellRect(3, 5);
  const QPoint at = g.grid->Widget()->mapToGlobal(QPoint(cell.Left + 5, cell.Top + 5));
  QCursor::setPos(at);
  if (QCursor::pos() != at) GTEST_SKIP() << "the platform cannot place the cursor";
  const Integer ticks = g.grid->TickCount();
  g.Tick();
  EXPECT_EQ(g.grid->TickCount(), ticks + 1);
  EXPECT_EQ(g.grid->Col(), 3);
  EXPECT_EQ(g.grid->Row(), 5);
  // Over a fixed cell nothing changes.
  const vcl::TRect fixed = g.grid->CellRect(2, 0);
  QCursor::setPos(g.grid->Widget()->mapToGlobal(QPoint(fixed.Left + 5, fixed.Top + 5)));
  g.Tick();
  EXPECT_EQ(g.grid->Col(), 3);
  EXPECT_EQ(g.grid->Row(), 5);
  // Nor over a window that lies over the grid's cells.
  auto* cover = new vcl::TPanel(g.form);
  cover->SetParent(g.form);
  const vcl::TRect covered = g.grid->CellRect(2, 6);
  cover->SetBounds(covered.Left, covered.Top, 80, 40);
  cover->BringToFront();
  vcl::Application->ProcessMessages();
  QCursor::setPos(g.grid->Widget()->mapToGlobal(QPoint(covered.Left + 5, covered.Top + 5)));
  g.Tick();
  EXPECT_EQ(g.grid->Col(), 3);
  EXPECT_EQ(g.grid->Row(), 5);
  // Without Hovering the mouse leads nowhere.
  g.grid->SetHovering(false);
  const vcl::TRect other = g.grid->CellRect(1, 2);
  QCursor::setPos(g.grid->Widget()->mapToGlobal(QPoint(other.Left + 5, other.Top + 5)));
  g.Tick();
  EXPECT_EQ(g.grid->Row(), 5);
}

TEST(GridTimer, BlinkingTextIsRepaintedEveryTick) {
  TTimerGrid g;
  g.grid->SetCells(3, 4, "<b>steady</b>");
  g.grid->SetEnableBlink(true);
  g.Painted();
  // A grid without blinking text is not repainted by the ticks.
  g.Tick();
  EXPECT_TRUE(g.Painted().empty());
  g.grid->SetCells(2, 3, "<blink>alarm</blink>");
  g.grid->SetCells(1, 0, "<BLINK>Head</BLINK>");
  g.Painted();
  // Without EnableBlink neither.
  g.grid->SetEnableBlink(false);
  g.Tick();
  EXPECT_TRUE(g.Painted().empty());
  g.grid->SetEnableBlink(true);
  const bool phase = g.grid->BlinkPhase();
  g.Tick();
  EXPECT_NE(g.grid->BlinkPhase(), phase);
  std::set<std::pair<Integer, Integer>> painted = g.Painted();
  EXPECT_TRUE(painted.count({2, 3}));
  EXPECT_TRUE(painted.count({1, 0}));  // a fixed row over the visible columns
  g.Tick();
  EXPECT_EQ(g.grid->BlinkPhase(), phase);
  painted = g.Painted();
  EXPECT_TRUE(painted.count({2, 3}));
}

// An idle grid leaves the program asleep: the timer runs only while a tick
// has work, and stops at the first tick without any.
TEST(GridTimer, RunsOnlyWhileATickHasWork) {
  struct Case {
    const char* what;
    std::function<void(TVadOdizadEzev*)> start, stop;
  };
  const Case cases[] = {
      {"hovering", [](TVadOdizadEzev* g) { g->SetHovering(true); }, [](TVadOdizadEzev* g) { g->SetHovering(false); }},
      {"blinking", [](TVadOdizadEzev* g) { g->SetEnableBlink(true); },
       [](TVadOdizadEzev* g) { g->SetEnableBlink(false); }},
      {"a lookup typed",
       [](TVadOdizadEzev* g) {
         g->Navigation()->AutoGotoWhenSorted = true;
         g->Navigation()->AutoGotoIncremental = true;
         g->Perform(vcl::WM_CHAR, static_cast<vcl::WPARAM>('b'), 0);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTimerGrid g;
    g.grid->SetCells(1, 2, "beta");
    EXPECT_FALSE(g.grid->GridTimerRunning()) << "an idle grid has no timer";
    const Integer ticks = g.grid->TickCount();
    g.Tick();
    EXPECT_EQ(g.grid->TickCount(), ticks);
    c.start(g.grid);
    EXPECT_TRUE(g.grid->GridTimerRunning());
    g.Tick();
    EXPECT_EQ(g.grid->TickCount(), ticks + 1);
    if (c.stop) c.stop(g.grid);
    // The lookup text expires on the fourth tick; the next tick finds
    // nothing left to do.
    for (int i = 0; i < 4; ++i) g.Tick();
    EXPECT_TRUE(g.grid->LookupText().empty());
    EXPECT_FALSE(g.grid->GridTimerRunning());
    const Integer stopped = g.grid->TickCount();
    g.Tick();
    EXPECT_EQ(g.grid->TickCount(), stopped);
    // Work that comes back starts it again.
    c.start(g.grid);
    EXPECT_TRUE(g.grid->GridTimerRunning());
  }
}

TEST(GridTimer, DragScrollingWaitsThenRepeatsUntilTheEdge) {
  TTimerGrid g;
  TVadOdizadEzev* grid = g.grid;
  grid->SetRowCount(40);
  grid->SetColCount(20);
  grid->DragScrollOptions()->Active = true;
  grid->SetTopRow(4);
  auto* source = new vcl::TPanel(g.form);
  std::vector<Integer> asked;
  grid->OnDragScroll = [&](vcl::TObject*, Integer top, Integer, Integer& dirs, bool&) {
    asked.push_back(top);
    EXPECT_EQ(dirs, dsdUp);
  };
  bool accept = false;
  // In the top margin, away from the sides.
  grid->DragOver(source, 200, 10, vcl::dsDragEnter, accept);
  EXPECT_EQ(grid->DragScrollDirections(), dsdUp);
  auto wait = [&](int ms) {
    for (int t = 0; t < ms; t += 10) {
      g.clock->Advance(10);
      vcl::Application->ProcessMessages();
    }
  };
  wait(990);
  EXPECT_EQ(grid->TopRow(), 4) << "nothing before the first delay";
  wait(10);
  EXPECT_EQ(grid->TopRow(), 3);
  wait(240);
  EXPECT_EQ(grid->TopRow(), 3);
  wait(10);
  EXPECT_EQ(grid->TopRow(), 2);
  wait(250);
  EXPECT_EQ(grid->TopRow(), 1) << "down to the fixed rows";
  wait(500);
  EXPECT_EQ(grid->TopRow(), 1);
  EXPECT_EQ(asked, (std::vector<Integer>{4, 3, 2, 1, 1}));

  // Out of the margins the timer goes; back in, the first delay again.
  grid->DragOver(source, 200, 120, vcl::dsDragMove, accept);
  EXPECT_EQ(grid->DragScrollTimerObject(), nullptr);
  grid->DragOver(source, 440, 239, vcl::dsDragMove, accept);
  EXPECT_EQ(grid->DragScrollDirections(), dsdDown | dsdRight);
  grid->OnDragScroll = [](vcl::TObject*, Integer, Integer, Integer& dirs, bool&) { dirs = dsdRight; };
  wait(1000);
  EXPECT_EQ(grid->TopRow(), 1) << "the handler kept the rows";
  EXPECT_EQ(grid->LeftCol(), 2);
  // A refusal, then leaving.
  grid->OnDragScroll = [](vcl::TObject*, Integer, Integer, Integer&, bool& can) { can = false; };
  wait(250);
  EXPECT_EQ(grid->LeftCol(), 2);
  grid->DragOver(source, 440, 239, vcl::dsDragLeave, accept);
  EXPECT_EQ(grid->DragScrollTimerObject(), nullptr);
  // Switched off while running: the timer stops at its next tick.
  grid->OnDragScroll = nullptr;
  grid->DragOver(source, 200, 10, vcl::dsDragEnter, accept);
  grid->DragScrollOptions()->Active = false;
  wait(1000);
  ASSERT_NE(grid->DragScrollTimerObject(), nullptr);
  EXPECT_FALSE(grid->DragScrollTimerObject()->Enabled());
  EXPECT_EQ(grid->LeftCol(), 2);
}
