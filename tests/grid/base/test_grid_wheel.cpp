// The wheel, Ctrl+wheel zoom and the middle-button pan on a shown grid,
// through real Qt wheel, mouse and key events and the manual clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "grid/GridComponent.h"
#include "grid/model/GridEnvironment.h"
#include "rtl/Clock.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

using namespace grid;

namespace {

// A grid made while the given facts are installed, on a panel of a form.
struct WheelRig {
  // The order of these members matters: scoped is built from clock, so clock must come first.
  // Members are destroyed after the destructor's body, so the form is freed while the manual clock
  // is still installed.
  std::shared_ptr<rtl::ManualClock> clock = std::make_shared<rtl::ManualClock>(200000);
  rtl::ScopedClock scoped{clock};
  FixedPlatformFacts facts;
  vcl::TForm* form = nullptr;
  vcl::TPanel* panel = nullptr;
  TVadOdizadEzev* grid = nullptr;

  // The platform facts are installed before the grid is made and removed before the form is shown.
  // The grid still answers with these wheel lines later, so they have to be in place while it is
  // being built.
  explicit WheelRig(Integer wheelLines = 3) {
    facts.WheelLines = wheelLines;
    SetCurrentPlatformFacts(&facts);
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(30, 30, 520, 380);
    panel = new vcl::TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 510, 370);
    grid = new TVadOdizadEzev(panel);
    grid->SetParent(panel);
    grid->SetBounds(0, 0, 500, 300);
    grid->SetColCount(12);
    grid->SetRowCount(60);
    grid->SetDefaultColWidth(64);
    grid->SetDefaultRowHeight(24);
    for (Integer r = 1; r < 60; ++r) grid->SetCells(1, r, "r" + std::to_string(r));
    // The facts are a member of this rig, so the global pointer must not outlive it.
    SetCurrentPlatformFacts(nullptr);
    form->Show();
    grid->SetFocus();
    vcl::Application->ProcessMessages();
  }
  ~WheelRig() {
    // The cursor belongs to the whole screen, not to the form. A test that stops in mid-pan would
    // otherwise hand its pan cursor to the next one.
    if (vcl::Screen) vcl::Screen->SetCursor(vcl::crDefault);
    vcl::Free(form);
  }
  // A client point of the grid in its widget's coordinates (inside the
  // border).
  QPointF Widget(vcl::TPoint p) {
    // The point goes through screen coordinates because the client area and the widget have
    // different origins.
    const vcl::TPoint s = grid->ClientToScreen(p);
    return grid->Widget()->mapFromGlobal(QPointF(s.X, s.Y));
  }
  // A notch is 120 units of angle in Qt. Positive notches turn away from the user and move up; -1
  // sends -120 and moves down. The event is delivered at once, and ProcessMessages then handles
  // what it left queued.
  void Wheel(int notches, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = grid->Widget();
    const QPointF at(100, 100);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, mods, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
    vcl::Application->ProcessMessages();
  }
  void Mouse(QEvent::Type type, Qt::MouseButton button, vcl::TPoint p) {
    QWidget* w = grid->Widget();
    // Qt reports the buttons held after the event: a press includes its own button, a release no
    // longer does.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    const QPointF at = Widget(p);
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    vcl::Application->ProcessMessages();
  }
  // A move has no button of its own, so the held buttons are passed separately. Leaving them out
  // moves the pointer with nothing pressed.
  void MoveTo(vcl::TPoint p, Qt::MouseButtons held = Qt::NoButton) {
    QWidget* w = grid->Widget();
    const QPointF at = Widget(p);
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    vcl::Application->ProcessMessages();
  }
  // n ticks of the pan's 10 ms timer.
  void Ticks(int n) {
    // Messages are handled after every 10 ms, so one tick is dealt with before the next falls due.
    for (int i = 0; i < n; ++i) {
      clock->Advance(10);
      vcl::Application->ProcessMessages();
    }
  }
};

}  // namespace

TEST(GridWheel, ANotchMovesTheCurrentRowByTheWheelLinesOfThePlatformFacts) {
  // An increment other than 0 takes the place of the platform's lines: with 3 lines and an
  // increment of 2, one notch down goes from row 10 to 12.
  struct Case {
    Integer lines;
    Integer increment;
    int notches;
    Integer row;  // from row 10
  };
  const Case cases[] = {
      {3, 0, -1, 13}, {1, 0, -1, 11}, {3, 0, 1, 7}, {1, 0, 1, 9}, {3, 2, -1, 12}, {3, 0, -2, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.notches) + " notches");
    // Each case needs its own rig, because the number of lines is settled when the grid is made.
    WheelRig rig(c.lines);
    EXPECT_EQ(rig.grid->WheelScrollLines(), c.lines);
    rig.grid->MouseActions()->WheelIncrement = c.increment;
    rig.grid->SetRow(10);
    std::vector<Integer> reported;
    // Records the top row of each new selection. The comparison below expects exactly one entry,
    // so two notches in one event must report 16 once, not 13 and then 16.
    rig.grid->OnSelectionChanged = [&](vcl::TObject*, Integer, Integer top, Integer, Integer) {
      reported.push_back(top);
    };
    rig.Wheel(c.notches);
    EXPECT_EQ(rig.grid->Row(), c.row);
    EXPECT_EQ(reported, std::vector<Integer>{c.row});
  }
}

TEST(GridWheel, TheCurrentRowStaysWithinTheDataRows) {
  WheelRig rig;
  // Rows run from 0 to 59. Row 0 is fixed and the footer takes 59, which leaves 1 to 58 for data.
  // From 2 a notch up would reach -1 and stops at 1; from 57 a notch down would reach 60 and stops
  // at 58.
  rig.grid->SetFixedFooters(1);
  rig.grid->SetRow(2);
  rig.Wheel(1);
  EXPECT_EQ(rig.grid->Row(), 1);
  rig.grid->SetRow(57);
  rig.Wheel(-1);
  EXPECT_EQ(rig.grid->Row(), 58);  // the footer row stays out of reach
}

TEST(GridWheel, ScrollingMovesTheTopRowAndLeavesTheCurrentRow) {
  WheelRig rig;
  // The wheel now moves the view by three rows: the top row goes 1, 4, 7 and back 4, 1. At top row
  // 7 the current row 5 is out of view, and it still does not change.
  rig.grid->MouseActions()->SetWheelAction(waScroll);
  rig.grid->SetRow(5);
  rig.Wheel(-1);
  EXPECT_EQ(rig.grid->TopRow(), 4);
  EXPECT_EQ(rig.grid->Row(), 5);
  rig.Wheel(-1);
  EXPECT_EQ(rig.grid->TopRow(), 7);
  // Back up, never above the first data row.
  rig.Wheel(1);
  rig.Wheel(1);
  EXPECT_EQ(rig.grid->TopRow(), 1);
  EXPECT_EQ(rig.grid->Row(), 5);
}

TEST(GridWheel, AParentThatTakesTheWheelGoesFirst) {
  WheelRig rig;
  rig.grid->SetRow(10);
  int asked = 0;
  // The panel is asked before the grid, for both turns. What it marks as handled stops there, so
  // the row stays at 10; the other turn goes on to the grid and gives 10 - 3 = 7.
  rig.panel->OnMouseWheel = [&](vcl::TObject*, vcl::TShiftState, Integer delta, vcl::TPoint, bool& handled) {
    ++asked;
    handled = delta < 0;  // the panel takes only turns towards the user
  };
  rig.Wheel(-1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(rig.grid->Row(), 10);
  rig.Wheel(1);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(rig.grid->Row(), 7);
}

TEST(GridWheel, AGridWithOnlyItsFixedRowAndFixedRowAlwaysIgnoresTheWheel) {
  WheelRig rig;
  rig.grid->SetFixedRowAlways(true);
  rig.grid->SetRowCount(1);
  // The top row is noted before the wheel turns, so the check does not depend on what it is for a
  // grid with a single row.
  const Integer top = rig.grid->TopRow();
  rig.Wheel(-1);
  rig.Wheel(1);
  EXPECT_EQ(rig.grid->RowCount(), 1);
  EXPECT_EQ(rig.grid->TopRow(), top);
}

TEST(GridWheel, CtrlWheelZoomsAllSizesThreeStepsEachWayAndBack) {
  WheelRig rig;
  // Empty cells: no content holds a size up.
  for (Integer r = 1; r < rig.grid->RowCount(); ++r) rig.grid->SetCells(1, r, "");
  // The sizes are noted after the cells were emptied and before the first zoom; all later checks
  // are differences from them.
  const Integer width = rig.grid->ColWidths(3), height = rig.grid->RowHeights(3);
  const Integer fixedHeight = rig.grid->RowHeights(0);
  // Four notches towards the user: three steps of 3, the fourth refused.
  for (int i = 0; i < 4; ++i) rig.Wheel(-1, Qt::ControlModifier);
  // The total is kept in pixels and ends at 9 after 3, 6 and 9. The fixed row grows with the data
  // rows.
  EXPECT_EQ(rig.grid->ZoomTotal(), 9);
  EXPECT_EQ(rig.grid->ColWidths(3), width + 9);
  EXPECT_EQ(rig.grid->RowHeights(3), height + 9);
  EXPECT_EQ(rig.grid->RowHeights(0), fixedHeight + 9);
  EXPECT_EQ(rig.grid->Row(), 1);  // the wheel moved no row
  const QImage big = rig.grid->Widget()->grab().toImage();
  // The picture is for looking at; no check compares it.
  big.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR) + "/grid-wheel-zoomed.png"));
  // Six notches lead from 9 through 0 to -9, the other end of the range. Three back bring the
  // total to 0 and the sizes exactly to where they began.
  for (int i = 0; i < 6; ++i) rig.Wheel(1, Qt::ControlModifier);
  EXPECT_EQ(rig.grid->ZoomTotal(), -9);
  EXPECT_EQ(rig.grid->ColWidths(3), width - 9);
  EXPECT_EQ(rig.grid->RowHeights(3), height - 9);
  for (int i = 0; i < 3; ++i) rig.Wheel(-1, Qt::ControlModifier);
  EXPECT_EQ(rig.grid->ZoomTotal(), 0);
  EXPECT_EQ(rig.grid->ColWidths(3), width);
  EXPECT_EQ(rig.grid->RowHeights(3), height);
  // Without IntelliZoom Ctrl+wheel moves the row as usual.
  rig.grid->IntelliZoom = false;
  // The Ctrl key no longer matters here: the notch moves from row 1 to row 4 and the zoom total
  // stays 0.
  rig.Wheel(-1, Qt::ControlModifier);
  EXPECT_EQ(rig.grid->ZoomTotal(), 0);
  EXPECT_EQ(rig.grid->Row(), 4);
}

TEST(GridWheel, ZoomingOutNeverCutsACellsContent) {
  WheelRig rig;
  rig.grid->SetCells(2, 2, "A rather long text for its column");
  rig.grid->SetColWidths(2, 260);
  const Integer wide = rig.grid->ColWidths(2);
  for (int i = 0; i < 3; ++i) rig.Wheel(1, Qt::ControlModifier);
  EXPECT_EQ(rig.grid->ZoomTotal(), -9);
  // 260 - 9 is still more than the text needs; the narrow ones lost 9.
  EXPECT_EQ(rig.grid->ColWidths(2), wide - 9);
  vcl::TSize size{};
  // Fills size with the room the text needs, from which the smallest permitted width is worked out
  // below.
  rig.grid->MeasureCellContent(2, 2, 2, size, false, false);
  // The column is made narrower than its text on purpose. One step of 3 would give 43, but the
  // width is raised to the measured text plus 8, so the lower bound also applies when zooming in.
  rig.grid->SetColWidths(2, 40);
  rig.Wheel(-1, Qt::ControlModifier);
  EXPECT_EQ(rig.grid->ColWidths(2), size.cx + 8);
}

// ===== pan =====

TEST(GridPan, TheViewFollowsThePointerOnTenMillisecondTicksUntilTheNextPress) {
  WheelRig rig;
  rig.grid->SetRow(5);
  // Hints are turned on so the test can see the pan switch them off and its end bring them back.
  rig.grid->SetShowHint(true);
  const vcl::TPoint origin{150, 120};
  rig.Mouse(QEvent::MouseButtonPress, Qt::MiddleButton, origin);
  ASSERT_TRUE(rig.grid->PanActive());
  EXPECT_EQ(vcl::Screen->Cursor(), 8000);
  EXPECT_FALSE(rig.grid->ShowHint());
  // Within the dead zone nothing moves.
  rig.MoveTo({origin.X + 5, origin.Y + 5}, Qt::MiddleButton);
  // Three ticks pass with the pointer 5 pixels off in both directions. The pan is running, but row
  // and cursor stay as they were at the press.
  rig.Ticks(3);
  EXPECT_EQ(rig.grid->Row(), 5);
  EXPECT_EQ(vcl::Screen->Cursor(), 8000);
  // Below it: one row a tick, with the down cursor; sideways is ignored
  // for the vertical pan.
  rig.MoveTo({origin.X + 40, origin.Y + 30}, Qt::MiddleButton);
  // The earlier ticks added up to whole periods, so 9 ms must not yet move the row and the tenth
  // must. This pins the period to 10 ms.
  rig.clock->Advance(9);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(rig.grid->Row(), 5);
  rig.clock->Advance(1);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(rig.grid->Row(), 6);
  rig.Ticks(3);
  EXPECT_EQ(rig.grid->Row(), 9);
  // The pointer is 40 pixels to the side as well, but this grid pans vertically by default, so the
  // column stays.
  EXPECT_EQ(rig.grid->Col(), 1);
  EXPECT_EQ(vcl::Screen->Cursor(), 8001);
  // The glyph sits at the press point: white, with the dot in its middle.
  const QImage img = rig.grid->Widget()->grab().toImage();
  img.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR) + "/grid-pan-glyph.png"));
  // The mask drops the alpha byte, so only the colour is compared.
  EXPECT_EQ(img.pixel(origin.X + 6, origin.Y + 13) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.pixel(origin.X + 13, origin.Y + 13) & 0xFFFFFF, 0x000000u);
  // Up.
  rig.MoveTo({origin.X, origin.Y - 20}, Qt::MiddleButton);
  // Two ticks above the press point go from row 9 to 7, and the cursor changes with the direction.
  rig.Ticks(2);
  EXPECT_EQ(rig.grid->Row(), 7);
  EXPECT_EQ(vcl::Screen->Cursor(), 8004);
  // Letting go of the button keeps the pan going, drag or no drag.
  rig.Mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, {origin.X, origin.Y - 20});
  EXPECT_TRUE(rig.grid->PanActive());
  rig.Ticks(2);
  EXPECT_EQ(rig.grid->Row(), 5);
  EXPECT_EQ(vcl::Screen->Cursor(), 8004);
  // The next press ends it: no more steps, cursor and hints back, and the
  // press starts no new pan.
  rig.Mouse(QEvent::MouseButtonPress, Qt::MiddleButton, {origin.X, origin.Y - 20});
  EXPECT_FALSE(rig.grid->PanActive());
  EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
  EXPECT_TRUE(rig.grid->ShowHint());
  // Releasing the button that ended the pan must not start another. Five more ticks then leave row
  // 5 alone.
  rig.Mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, {origin.X, origin.Y - 20});
  EXPECT_FALSE(rig.grid->PanActive());
  rig.Ticks(5);
  EXPECT_EQ(rig.grid->Row(), 5);
  const QImage after = rig.grid->Widget()->grab().toImage();
  // The same pixel was black while the pan ran, so a different colour shows that the glyph has
  // been erased.
  EXPECT_NE(after.pixel(origin.X + 13, origin.Y + 13) & 0xFFFFFF, 0x000000u);
}

TEST(GridPan, AClickStartsAPanThatTheNextPressOrKeyEnds) {
  // Both ways of ending are run on a fresh grid with the same movement before them.
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "key" : "press");
    WheelRig rig;
    rig.grid->SetRow(20);
    const vcl::TPoint origin{200, 150};
    rig.Mouse(QEvent::MouseButtonPress, Qt::MiddleButton, origin);
    rig.Mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, origin);
    ASSERT_TRUE(rig.grid->PanActive());
    // No button is held during this move, so the pan follows the bare pointer: four ticks up lead
    // from row 20 to 16.
    rig.MoveTo({origin.X, origin.Y - 50});
    rig.Ticks(4);
    EXPECT_EQ(rig.grid->Row(), 16);
    if (byKey) {
      // Shift alone is enough to end the pan, and it does not move the selection itself, so the
      // row can still be compared with 16.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
      QApplication::sendEvent(rig.grid->Widget(), &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
      QApplication::sendEvent(rig.grid->Widget(), &release);
      vcl::Application->ProcessMessages();
    } else {
      // The pan was started with the middle button, but a press of another button ends it too.
      rig.Mouse(QEvent::MouseButtonPress, Qt::RightButton, {origin.X, origin.Y - 50});
      rig.Mouse(QEvent::MouseButtonRelease, Qt::RightButton, {origin.X, origin.Y - 50});
    }
    EXPECT_FALSE(rig.grid->PanActive());
    // The pointer is still 50 pixels above the starting point, so a pan that was still running
    // would reach row 12.
    rig.Ticks(4);
    EXPECT_EQ(rig.grid->Row(), 16);
  }
}

TEST(GridPan, TheDirectionsFollowIntelliPanAndScrollingMovesTheView) {
  // The fields after action are the state expected after three ticks with the pointer 30 pixels
  // right of and below the press.
  struct Case {
    TIntelliPan pan;
    TWheelAction action;
    Integer col, row, left, top;  // after three ticks down and right
    vcl::TCursor cursor;
  };
  // Moving the selection takes column 2 to 5, row 10 to 13, or both. Scrolling takes the left
  // column and top row from 1 to 4 and leaves the selection. With ipNone nothing moves and the
  // cursor stays the default.
  const Case cases[] = {
      {ipHorizontal, waMoveSelection, 5, 10, 1, 1, 8003},
      {ipBoth, waMoveSelection, 5, 13, 1, 4, 8007},  // row 13 scrolls into view
      {ipBoth, waScroll, 2, 10, 4, 4, 8007},
      {ipNone, waMoveSelection, 2, 10, 1, 1, vcl::crDefault},
  };
  for (const Case& c : cases) {
    // Packs both settings into one number: the tens are the pan, the units the wheel action.
    SCOPED_TRACE(static_cast<int>(c.pan) * 10 + static_cast<int>(c.action));
    WheelRig rig;
    rig.grid->IntelliPan = c.pan;
    rig.grid->MouseActions()->SetWheelAction(c.action);
    rig.grid->SetCol(2);
    rig.grid->SetRow(10);
    const vcl::TPoint origin{150, 100};
    rig.Mouse(QEvent::MouseButtonPress, Qt::MiddleButton, origin);
    EXPECT_EQ(rig.grid->PanActive(), c.pan != ipNone);
    rig.MoveTo({origin.X + 30, origin.Y + 30}, Qt::MiddleButton);
    rig.Ticks(3);
    EXPECT_EQ(rig.grid->Col(), c.col);
    EXPECT_EQ(rig.grid->Row(), c.row);
    EXPECT_EQ(rig.grid->LeftCol(), c.left);
    EXPECT_EQ(rig.grid->TopRow(), c.top);
    EXPECT_EQ(vcl::Screen->Cursor(), c.cursor);
    // This press is sent in the ipNone case as well, where there is no pan to end and the check
    // must still hold.
    rig.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {origin.X + 30, origin.Y + 30});
    EXPECT_FALSE(rig.grid->PanActive());
    rig.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {origin.X + 30, origin.Y + 30});
  }
}
