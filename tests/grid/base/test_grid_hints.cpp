// Cell hints and balloons on a shown grid, driven by real mouse moves and
// the manual clock: comments, link titles, texts that do not fit, the HTML
// hint window's pixels, the events' texts, and balloons with their cuts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <string>

#include "grid/GridComponent.h"
#include "grid/GridHints.h"
#include "rtl/Clock.h"
#include "vcl/Forms.h"

using namespace grid;

namespace {

// Images go to the build folder so a failed pixel check can be looked at afterwards; no test reads
// them back.
std::string HintPng(const char* name) { return std::string(TOLVANE_BUILD_DIR) + "/" + name; }

// Time stands still here unless a test calls Wait, so hint and balloon delays can be checked to
// the millisecond without sleeping.
class HintGrid : public ::testing::Test {
 protected:
  // The manual clock is put in place before the form and grid exist, so whatever they time from
  // their creation on already runs on it.
  void SetUp() override {
    clock = std::make_shared<rtl::ManualClock>(100000);
    scoped = std::make_unique<rtl::ScopedClock>(clock);
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(40, 40, 520, 360);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 500, 330);
    grid->SetColCount(5);
    grid->SetRowCount(8);
    grid->SetShowHint(true);
    // Row 0 and column 0 stay empty. Every other cell names its own place, column first: column 3,
    // row 2 holds "c3r2", so a wrong cell shows up in the text.
    for (Integer r = 1; r < 8; ++r)
      for (Integer c = 1; c < 5; ++c) grid->SetCells(c, r, "c" + std::to_string(c) + "r" + std::to_string(r));
    form->Show();
    vcl::Application->ProcessMessages();
  }
  // The order matters: the hint is cancelled while the grid it belongs to still exists, the form
  // then takes the grid it owns with it, and the manual clock is released last so the teardown
  // still runs on it.
  void TearDown() override {
    vcl::Application->CancelHint();
    vcl::Free(form);
    scoped.reset();
  }
  // The pointer to a client point of the grid, as the mouse moves it.
  void MoveTo(vcl::TPoint p) {
    // The point goes from grid client to screen to widget coordinates, since Qt wants a position
    // local to the widget. The event is sent synchronously, and the message loop then handles
    // whatever it queued.
    QWidget* w = grid->Widget();
    // Client coordinates lie inside the grid's border.
    const vcl::TPoint s = grid->ClientToScreen(p);
    const QPointF at = w->mapFromGlobal(QPointF(s.X, s.Y));
    QMouseEvent move(QEvent::MouseMove, at, QPointF(s.X, s.Y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    vcl::Application->ProcessMessages();
  }
  // The offsets count from the cell's top left corner. Passing others than the default 5 gives a
  // second point in the same cell, so the pointer really moves without leaving it.
  vcl::TPoint Inside(Integer col, Integer row, Integer dx = 5, Integer dy = 5) {
    const vcl::TRect r = grid->CellRect(col, row);
    return {r.Left + dx, r.Top + dy};
  }
  // A client point beside the cells.
  vcl::TPoint Away() { return {grid->ClientWidth() - 12, 5}; }
  // Advancing the clock alone shows nothing; the message loop has to run afterwards for the timers
  // now due to fire.
  void Wait(Cardinal ms) {
    clock->Advance(ms);
    vcl::Application->ProcessMessages();
  }
  // Rests the pointer on a point for the hint pause; the hint shown then,
  // or null.
  vcl::THintWindow* HintAt(vcl::TPoint p) {
    // The move comes first because the pause counts from it. The application's hint window can
    // exist while hidden, so both the pointer and Showing are checked.
    MoveTo(p);
    Wait(vcl::Application->HintPause());
    vcl::THintWindow* w = vcl::Application->HintWindow();
    return w != nullptr && w->Showing() ? w : nullptr;
  }
  // The graphic is created in the grid's cell state and filled in through the returned reference,
  // so nothing has to be stored back.
  void AddComment(Integer col, Integer row, const AnsiString& text) {
    TCellGraphic& g = grid->CellControlState().CreateCellGraphic(col, row);
    g.CellType = ctComment;
    g.CellText = text;
  }

  std::shared_ptr<rtl::ManualClock> clock;
  std::unique_ptr<rtl::ScopedClock> scoped;
  // A raw pointer freed in TearDown; it owns the grid, which must not be freed separately.
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
};

}  // namespace

TEST_F(HintGrid, ACommentShowsAtTheCellsTopRightAndGoesWhenThePointerLeavesTheCell) {
  AddComment(2, 3, "Checked by the lab");
  AddComment(3, 3, "Second note");
  vcl::THintWindow* hint = HintAt(Inside(2, 3));
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Caption(), "Checked by the lab");
  const vcl::TRect r = grid->CellRect(2, 3);
  const vcl::TPoint corner = grid->ClientToScreen({r.Right, r.Top});
  // The hint's top left corner sits on the cell's top right corner, leaving the commented cell
  // itself uncovered.
  EXPECT_EQ(hint->Left(), corner.X);
  EXPECT_EQ(hint->Top(), corner.Y);
  EXPECT_EQ(grid->HintCell().X, 2);
  EXPECT_EQ(grid->HintCell().Y, 3);
  // Another cell: the hint goes at once, and the new cell's shows after its
  // own pause.
  MoveTo(Inside(3, 3));
  // The earlier pointer is read again here, so the window may be hidden by the move but must not
  // have been destroyed.
  EXPECT_FALSE(hint->Showing());
  // A column of -1 means that no cell has a hint at the moment.
  EXPECT_EQ(grid->HintCell().X, -1);
  vcl::THintWindow* next = HintAt(Inside(3, 3, 6, 6));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Caption(), "Second note");
  // A cell without anything to say shows nothing.
  EXPECT_EQ(HintAt(Inside(4, 5)), nullptr);
}

TEST_F(HintGrid, HintShowCellsGivesNormalCellsTheirTextAndFixedFooterAndRightCellsNothing) {
  grid->HintShowCells = true;
  grid->SetFixedRightCols(1);
  grid->SetFixedFooters(1);
  grid->SetCells(2, 2, "<b>Bold</b> price");
  struct Case {
    Integer col, row;
    const char* hint;  // null: none
  };
  // With five columns and eight rows, one fixed right column is column 4 and one fixed footer is
  // row 7. Those cells do hold text, "c4r3" and "c2r7", so their silence comes from being fixed.
  const Case cases[] = {
      {1, 1, "c1r1"},       {2, 2, "Bold price"},  // markup stripped without HTMLHint
      {0, 3, nullptr},      {2, 0, nullptr},       // fixed column and row
      {4, 3, nullptr},      {2, 7, nullptr},       // right fixed column and footer row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
    vcl::THintWindow* hint = HintAt(Inside(c.col, c.row));
    if (c.hint == nullptr) {
      EXPECT_EQ(hint, nullptr);
    } else {
      ASSERT_NE(hint, nullptr);
      EXPECT_EQ(hint->Caption(), c.hint);
      EXPECT_EQ(dynamic_cast<THTMLHintWindow*>(hint), nullptr);
      const vcl::TRect r = grid->CellRect(c.col, c.row);
      EXPECT_EQ(hint->Top(), grid->ClientToScreen({r.Left, r.Top}).Y);
    }
    // Leaving the cells ends the current hint, so each case starts without one.
    MoveTo(Away());
  }
}

TEST_F(HintGrid, AnHTMLHintIsDrawnWithItsMarkupInTheGridsHintWindow) {
  grid->HintShowCells = true;
  grid->HTMLHint = true;
  grid->HintColor = 0xE0FFFF;
  grid->SetCells(2, 2, "<b>Bold</b> <font color=\"clRed\">red alert</font>");
  vcl::THintWindow* hint = HintAt(Inside(2, 2));
  ASSERT_NE(hint, nullptr);
  auto* html = dynamic_cast<THTMLHintWindow*>(hint);
  ASSERT_NE(html, nullptr);
  EXPECT_EQ(hint->Caption(), "<b>Bold</b> <font color=\"clRed\">red alert</font>");
  // The window is the measured text plus 16 pixels across and 4 down.
  EXPECT_EQ(hint->Width(), html->TextWidth() + 16);
  EXPECT_EQ(hint->Height(), html->TextHeight() + 4);
  vcl::Application->ProcessMessages();
  const QImage img = hint->Widget()->grab().toImage();
  img.save(QString::fromStdString(HintPng("grid-hint-html.png")));
  // Red ink can only come from the font tag, dark ink from the bold word. The dark count skips the
  // outermost pixels on all sides so that a border is not taken for text.
  int red = 0, dark = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 1; x < img.width() - 1; ++x) {
      const QRgb p = img.pixel(x, y);
      if (qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80) ++red;
      if (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60 && y > 0 && y < img.height() - 1) ++dark;
    }
  EXPECT_GT(red, 10);
  EXPECT_GT(dark, 10);
  // The face is the hint colour (blue-green-red 0xE0FFFF).
  EXPECT_EQ(img.pixel(img.width() - 3, 2) & 0xFFFFFF, 0xFFFFE0u);
  // Without the grid's class the same hint is plain text in the usual window.
  MoveTo(Away());
  grid->UseInternalHintClass = false;
  vcl::THintWindow* plain = HintAt(Inside(2, 2));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(dynamic_cast<THTMLHintWindow*>(plain), nullptr);
}

TEST_F(HintGrid, OnlyATextThatDoesNotFitItsCellHintsWithHintShowLargeText) {
  grid->HintShowLargeText = true;
  grid->SetColWidths(2, 60);
  grid->SetCells(2, 2, "A remark far too long for a sixty pixel column");
  grid->SetCells(2, 3, "ok");
  grid->SetCells(3, 3, "Line one\rLine two");
  // The carriage return breaks the text into two lines only with this set.
  grid->Multilinecells = true;
  vcl::THintWindow* hint = HintAt(Inside(2, 2));
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Caption(), "A remark far too long for a sixty pixel column");
  MoveTo(Away());
  EXPECT_EQ(HintAt(Inside(2, 3)), nullptr);
  // Two lines are taller than the row.
  MoveTo(Away());
  vcl::THintWindow* tall = HintAt(Inside(3, 3));
  ASSERT_NE(tall, nullptr);
  EXPECT_EQ(tall->Caption(), "Line one\rLine two");
}

TEST_F(HintGrid, ALinkShowsItsTitleBesideThePointerAndOnAnchorHintMayChangeIt) {
  grid->AnchorHint = true;
  grid->SetColWidths(2, 200);
  grid->SetCells(2, 2, "<a href=\"http://127.0.0.1/doc\" title=\"Open the manual\">manual</a>");
  grid->SetCells(2, 3, "<a href=\"http://127.0.0.1/faq\">faq</a>");
  const vcl::TPoint over = Inside(2, 2, 8, 6);
  vcl::THintWindow* hint = HintAt(over);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Caption(), "Open the manual");
  // The hint's corner is 8 pixels right of the pointer and 16 above it. With the pointer 8 and 6
  // pixels into the cell, that is 16 right of the cell's left edge and 10 above its top.
  const vcl::TPoint screen = grid->ClientToScreen({over.X + 8, over.Y - 16});
  EXPECT_EQ(hint->Left(), screen.X);
  EXPECT_EQ(hint->Top(), screen.Y);
  // Without a title the link itself; the event has the last word.
  MoveTo(Away());
  std::string asked;
  // This event passes the row before the column; the recorded text turns them round, so "2,3" is
  // column 2, row 3.
  grid->OnAnchorHint = [&](vcl::TObject*, Integer row, Integer col, AnsiString& anchor) {
    asked = std::to_string(col) + "," + std::to_string(row) + " " + anchor;
    anchor = "Questions";
  };
  vcl::THintWindow* faq = HintAt(Inside(2, 3, 6, 6));
  ASSERT_NE(faq, nullptr);
  EXPECT_EQ(asked, "2,3 http://127.0.0.1/faq");
  EXPECT_EQ(faq->Caption(), "Questions");
}

TEST_F(HintGrid, OnGridHintReplacesTheTextAndAWideHintShowsDecoded) {
  grid->HintShowCells = true;
  // The incoming text is the cell's own, so the handler can extend it: "c1r4" becomes "Row 4:
  // c1r4". Other columns keep theirs.
  grid->OnGridHint = [](vcl::TObject*, Integer row, Integer col, AnsiString& hint) {
    if (col == 1) hint = "Row " + std::to_string(row) + ": " + hint;
  };
  vcl::THintWindow* hint = HintAt(Inside(1, 4));
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Caption(), "Row 4: c1r4");
  MoveTo(Away());
  grid->OnGridWideHint = [](vcl::TObject*, Integer, Integer col, WideString& hint) {
    if (col == 2) hint = u"\u00c5ngstr\u00f6m";
  };
  vcl::THintWindow* wide = HintAt(Inside(2, 4));
  ASSERT_NE(wide, nullptr);
  auto* html = dynamic_cast<THTMLHintWindow*>(wide);
  ASSERT_NE(html, nullptr);
  // A wide hint is padded by 8 pixels across, where the HTML hint above has 16.
  EXPECT_EQ(wide->Width(), html->TextWidth() + 8);
  EXPECT_EQ(THTMLHintWindow::GridFontName(), grid->Font()->Name());
}

TEST(GridHintWindow, AHintAtTheScreensEdgeStaysTwoPixelsInside) {
  THTMLHintWindow* w = new THTMLHintWindow(vcl::Application);
  const vcl::TRect monitor = vcl::Screen->MonitorBoundsRect({10, 10, 11, 11});
  const AnsiString text = "<b>Near the corner</b>";
  const vcl::TRect measured = w->CalcHintRect(1008, text);
  EXPECT_GT(measured.Right, 0);
  // Only 5 by 3 pixels are left at this corner, so the window has to be pushed back left and up to
  // fit.
  w->ActivateHint({monitor.Right - 5, monitor.Bottom - 3, monitor.Right, monitor.Bottom}, text);
  EXPECT_EQ(w->Left() + w->Width(), monitor.Right - 2);
  EXPECT_EQ(w->Top() + w->Height(), monitor.Bottom - 2);
  // The size follows the measured text, not the rectangle passed in.
  EXPECT_EQ(w->Width(), measured.Right + 16);
  EXPECT_EQ(w->Height(), measured.Bottom + 4);
  // Away from the edges it keeps its place.
  w->ActivateHint({monitor.Left + 20, monitor.Top + 30, 0, 0}, text);
  // The rectangle's right and bottom were zero, so only its top left corner counts for the place.
  EXPECT_EQ(w->Left(), monitor.Left + 20);
  EXPECT_EQ(w->Top(), monitor.Top + 30);
  vcl::Free(w);
}

// ===== balloons =====

TEST_F(HintGrid, ABalloonShowsAfterTheInitialDelayWithTheCellsTextAnInfoIconAndABlankTitle) {
  grid->Balloon()->InitialDelay = 300;
  grid->Balloon()->AutoHideDelay = 2000;
  grid->Balloon()->SetEnable(true);
  ASSERT_NE(grid->BalloonTip(), nullptr);
  // The leading line break and tab are dropped, and the tab between the words becomes a space.
  grid->SetCells(3, 2, "\r\n\tLeading\tbreaks go");
  MoveTo(Inside(3, 2));
  // One millisecond short of the 300 set above, so the next step of 1 lands exactly on the delay.
  Wait(299);
  EXPECT_FALSE(grid->BalloonShowing());
  Wait(1);
  ASSERT_TRUE(grid->BalloonShowing());
  vcl::TBalloonTip* tip = grid->BalloonTip();
  EXPECT_EQ(tip->Title, " ");
  EXPECT_EQ(tip->Text, "Leading breaks go");
  EXPECT_EQ(tip->Icon, vcl::biInfo);
  EXPECT_EQ(grid->BalloonCell().X, 3);
  EXPECT_EQ(grid->BalloonCell().Y, 2);
  const QImage img = tip->Widget()->grab().toImage();
  img.save(QString::fromStdString(HintPng("grid-balloon-info.png")));
  // It stays its time, then goes.
  Wait(1999);
  EXPECT_TRUE(grid->BalloonShowing());
  Wait(1);
  EXPECT_FALSE(grid->BalloonShowing());
}

TEST_F(HintGrid, ABalloonGraphicAndOnCellBalloonSetTitleTextAndIcon) {
  grid->Balloon()->InitialDelay = 100;
  grid->Balloon()->TextColor = 0x000080;
  grid->Balloon()->BackgroundColor = 0xE0FFE0;
  grid->Balloon()->SetEnable(true);
  // The last argument is the icon number: 2 gives the warning icon, and further down a plain cell
  // arrives at the event with 1, the information icon.
  grid->CellControlState().AddBalloon(2, 4, "Stock", "Only 3 left", 2);
  MoveTo(Inside(2, 4));
  Wait(100);
  ASSERT_TRUE(grid->BalloonShowing());
  vcl::TBalloonTip* tip = grid->BalloonTip();
  EXPECT_EQ(tip->Title, "Stock");
  EXPECT_EQ(tip->Text, "Only 3 left");
  EXPECT_EQ(tip->Icon, vcl::biWarning);
  EXPECT_EQ(tip->Color(), 0xE0FFE0);
  EXPECT_EQ(tip->TextColor, 0x000080);
  const QImage img = tip->Widget()->grab().toImage();
  img.save(QString::fromStdString(HintPng("grid-balloon-warning.png")));
  // Leaving the cell takes it away.
  MoveTo(Inside(3, 4));
  EXPECT_FALSE(grid->BalloonShowing());
  EXPECT_EQ(grid->BalloonCell().X, -1);
  // The event sees the cell's values and changes them; an icon outside
  // 0..3 becomes none and a long title is cut.
  std::string seen;
  // Here the column comes before the row, unlike in the hint events. The pointer already rests on
  // column 3, row 4, so the handler only has to be set before the delay runs out.
  grid->OnCellBalloon = [&](vcl::TObject*, Integer col, Integer row, AnsiString& title, AnsiString& text,
                            Integer& icon) {
    seen = std::to_string(col) + "," + std::to_string(row) + " [" + title + "] " + text + " " + std::to_string(icon);
    title = std::string(120, 'T');
    text = "From the event";
    icon = 7;
  };
  Wait(100);
  ASSERT_TRUE(grid->BalloonShowing());
  EXPECT_EQ(seen, "3,4 [ ] c3r4 1");
  // The 120 letters are cut to 97 and three dots, 100 characters in all.
  EXPECT_EQ(tip->Title, std::string(97, 'T') + "...");
  EXPECT_EQ(tip->Text, "From the event");
  EXPECT_EQ(tip->Icon, vcl::biNone);
}

TEST_F(HintGrid, BalloonTextsAreCutAt1024AndAnEventsLongerTextAtTheBuffersEnd) {
  grid->Balloon()->SetEnable(true);
  struct Case {
    size_t cellLength;
    size_t eventLength;  // 0: no change by the event
    size_t shown;
    bool dots;
  };
  // A cell text of 1025 characters keeps 1021 and ends in three dots, 1024 in all. The event's
  // text is held to the larger limit of 4096 and cut there without dots.
  const Case cases[] = {
      {1024, 0, 1024, false},
      {1025, 0, 1024, true},
      {200, 4096, 4096, false},
      {200, 9000, 4096, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cellLength + c.eventLength);
    grid->SetCells(1, 1, std::string(c.cellLength, 'x'));
    grid->OnCellBalloon = [&](vcl::TObject*, Integer, Integer, AnsiString&, AnsiString& text, Integer&) {
      if (c.eventLength > 0) text = std::string(c.eventLength, 'e');
    };
    AnsiString title, text;
    Integer icon = 0;
    // The text is asked for directly, so neither the pointer nor the clock plays a part.
    ASSERT_TRUE(grid->BalloonText(Inside(1, 1), title, text, icon));
    EXPECT_EQ(text.size(), c.shown);
    EXPECT_EQ(text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0, c.dots);
  }
  // Outside the cells there is no balloon.
  AnsiString title, text;
  Integer icon = 0;
  // Two columns leave free space on the right, where the point below falls.
  grid->SetColCount(2);
  EXPECT_FALSE(grid->BalloonText({grid->Width() - 3, 5}, title, text, icon));
}

TEST_F(HintGrid, SwitchingBalloonsOffAndOnAgainGivesOneWorkingBalloon) {
  grid->Balloon()->InitialDelay = 50;
  grid->Balloon()->SetEnable(true);
  vcl::TBalloonTip* first = grid->BalloonTip();
  ASSERT_NE(first, nullptr);
  grid->Balloon()->SetEnable(false);
  // Switching off removes the tip altogether, so the first pointer must not be used from here on.
  EXPECT_EQ(grid->BalloonTip(), nullptr);
  MoveTo(Inside(1, 2));
  // Ten times the initial delay, so a timer left running would have fired.
  Wait(500);
  EXPECT_FALSE(grid->BalloonShowing());
  grid->Balloon()->SetEnable(true);
  // Enabling twice in a row must not make a second tip.
  grid->Balloon()->SetEnable(true);
  ASSERT_NE(grid->BalloonTip(), nullptr);
  MoveTo(Inside(1, 3));
  Wait(50);
  ASSERT_TRUE(grid->BalloonShowing());
  EXPECT_EQ(grid->BalloonTip()->Text, "c1r3");
  // The tip is a component of the grid, so counting there finds both one left over from switching
  // off and one added by the repeated enabling.
  int tips = 0;
  for (Integer i = 0; i < grid->ComponentCount(); ++i)
    if (dynamic_cast<vcl::TBalloonTip*>(grid->Components(i)) != nullptr) ++tips;
  EXPECT_EQ(tips, 1);
}
