// Scrolling through the grid's real scroll bars (Qt's sliders driven as the
// user drives them) and the wheel: the thumb's hints, synchronous
// scrolling, proportional thumbs, bars that stay, the search footer's last
// row; and ScrollToCell.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <string>

#include "GridTestInput.h"
#include "grid/GridComponent.h"
#include "grid/GridHints.h"
#include "grid/GridSearch.h"
#include "vcl/Forms.h"
#include "vcl/QtHost.h"
#include "vcl/ScrollBars.h"

using namespace grid;

namespace {

// A grid of fixed-size cells on a form at the screen's top left, so that
// client and screen coordinates differ only by the form's frame.
struct ScrollRig {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  ScrollRig(Integer cols, Integer rows, Integer width, Integer height, Integer colWidth = 60) {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, width + 40, height + 40);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetColCount(cols);
    grid->SetRowCount(rows);
    grid->SetDefaultColWidth(colWidth);
    grid->SetDefaultRowHeight(24);
    grid->SetBounds(0, 0, width, height);
    for (Integer r = 0; r < rows; ++r) grid->SetCells(0, r, std::to_string(r));
    form->Show();
    vcl::Application->ProcessMessages();
  }
  ~ScrollRig() { vcl::Free(form); }
  ScrollRig(const ScrollRig&) = delete;
  ScrollRig& operator=(const ScrollRig&) = delete;

  // The grid's own bar of an orientation (not one of its in-cell bars).
  QScrollBar* Bar(Qt::Orientation o) const {
    for (QScrollBar* b : grid->Widget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
      bool inCell = false;
      for (Integer i = 0; i < 2; ++i)
        if (vcl::TScrollBar* c = grid->ScrollBarControl(i); c && c->HandleAllocated() && c->Widget() == b)
          inCell = true;
      if (!inCell && b->orientation() == o) return b;
    }
    return nullptr;
  }
  // Drags the thumb as the mouse does: pressed, moved to pos, released.
  static void DragThumb(QScrollBar* bar, int pos, bool release = true) {
    bar->setSliderDown(true);
    // A thumb already there is moved away and back, as a hand would.
    if (bar->sliderPosition() == pos) bar->setSliderPosition(pos == 0 ? 1 : pos - 1);
    bar->setSliderPosition(pos);
    if (release) bar->setSliderDown(false);
    vcl::Application->ProcessMessages();
  }
  // The thumb's and the track's lengths as the style lays them out.
  static std::pair<int, int> ThumbAndTrack(QScrollBar* bar) {
    const QRect thumb = grid_test::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    const QRect groove = grid_test::ScrollBarPart(bar, QStyle::SC_ScrollBarGroove);
    return bar->orientation() == Qt::Horizontal ? std::pair{thumb.width(), groove.width()}
                                                : std::pair{thumb.height(), groove.height()};
  }
};

QRgb PixelAt(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

}  // namespace

TEST(GridScroll, ThumbHintsNameTheRowOrColumnTheThumbBrings) {
  struct Case {
    const char* name;
    TScrollHintType hints;
    Qt::Orientation bar;
    Integer fixedCols, fixedRows, cols, rows;
    int pos;
    const char* expected;  // empty: no hint
  };
  // 100 rows with 10 in view below one fixed row: 64 points at
  // MulDiv(64, 89, 127) + 1 = 46. Columns count from the fixed ones.
  const Case cases[] = {
      {"middle row", shVertical, Qt::Vertical, 1, 1, 3, 100, 64, "Row : 46"},
      {"last row", shBoth, Qt::Vertical, 1, 1, 3, 100, 127, "Row : 90"},
      {"first column", shBoth, Qt::Horizontal, 2, 1, 30, 5, 0, "Col : 2"},
      {"rows only", shVertical, Qt::Horizontal, 2, 1, 30, 5, 40, ""},
      {"columns only", shHorizontal, Qt::Vertical, 1, 1, 3, 100, 40, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 10 rows of 25 pixels below the fixed one, inside a 2-pixel border.
    ScrollRig rig(c.cols, c.rows, 400, 25 * 11 + 4 + (c.cols > 5 ? 17 : 0));
    rig.grid->SetFixedCols(c.fixedCols);
    rig.grid->SetFixedRows(c.fixedRows);
    rig.grid->ScrollHints = c.hints;
    if (c.bar == Qt::Vertical) {
      ASSERT_EQ(rig.grid->VisibleRowCount(), 10);
    }
    QScrollBar* bar = rig.Bar(c.bar);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    QCursor::setPos(300, 200);
    ScrollRig::DragThumb(bar, c.pos, false);
    vcl::THintWindow* hint = rig.grid->ScrollHintWindow();
    if (*c.expected == 0) {
      EXPECT_TRUE(hint == nullptr || !hint->Showing());
      ScrollRig::DragThumb(bar, c.pos);
      continue;
    }
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->Showing());
    EXPECT_TRUE(rig.grid->ScrollHintShown());
    EXPECT_EQ(hint->Caption(), c.expected);
    // Beside the mouse, 10 pixels to its right.
    EXPECT_EQ(hint->Left(), 310);
    EXPECT_EQ(hint->Top(), 200);
    EXPECT_LE(hint->Width(), 106);
    // Released: the thumb's position scrolls and the hint goes.
    ScrollRig::DragThumb(bar, c.pos);
    EXPECT_FALSE(hint->Showing());
    EXPECT_FALSE(rig.grid->ScrollHintShown());
  }
}

TEST(GridScroll, OnScrollHintRewritesTheHintInTheHintColour) {
  ScrollRig rig(3, 100, 300, 200);
  rig.grid->ScrollHints = shVertical;
  rig.grid->HintColor = 0x80FFFF;
  std::vector<Integer> asked;
  rig.grid->OnScrollHint = [&](vcl::TObject* sender, Integer row, AnsiString& text) {
    EXPECT_EQ(sender, rig.grid);
    asked.push_back(row);
    text = "Item " + rig.grid->Cells(0, row);
  };
  QCursor::setPos(150, 100);
  QScrollBar* bar = rig.Bar(Qt::Vertical);
  ASSERT_NE(bar, nullptr);
  ScrollRig::DragThumb(bar, 127, false);
  ASSERT_EQ(asked.size(), 1u);
  const Integer last = rig.grid->ScrollTargetRow(127);
  EXPECT_EQ(asked[0], last);
  vcl::THintWindow* hint = rig.grid->ScrollHintWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Caption(), "Item " + std::to_string(last));
  EXPECT_NE(dynamic_cast<THTMLHintWindow*>(hint), nullptr);
  vcl::Application->ProcessMessages();
  const QImage img = hint->Widget()->grab().toImage();
  img.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR) + "/grid-scroll-hint.png"));
  // HintColor is blue-green-red: 0x80FFFF is a pale yellow.
  EXPECT_EQ(PixelAt(img, img.width() - 3, img.height() / 2), 0xFFFF80u);
  ScrollRig::DragThumb(bar, 127);
}

TEST(GridScroll, ScrollSynchScrollsWhileTheThumbMoves) {
  for (bool synch : {false, true}) {
    SCOPED_TRACE(synch ? "ScrollSynch" : "without");
    ScrollRig rig(3, 100, 300, 25 * 11 + 4);
    rig.grid->ScrollSynch = synch;
    QScrollBar* bar = rig.Bar(Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    ScrollRig::DragThumb(bar, 64, false);
    EXPECT_EQ(rig.grid->TopRow(), synch ? 46 : 1);
    ScrollRig::DragThumb(bar, 64);
    // Released, the class library takes the position either way.
    EXPECT_GE(rig.grid->TopRow(), 45);
    EXPECT_LE(rig.grid->TopRow(), 46);
  }
}

TEST(GridScroll, ProportionalThumbsShowTheVisibleShare) {
  // Three of six equal data columns in view: a thumb of half the track.
  ScrollRig rig(6, 4, 304, 160, 100);
  rig.grid->SetFixedCols(0);
  rig.grid->SetFixedRows(1);
  QScrollBar* bar = rig.Bar(Qt::Horizontal);
  ASSERT_NE(bar, nullptr);
  const auto [smallThumb, track0] = ScrollRig::ThumbAndTrack(bar);
  rig.grid->SetScrollProportional(true);
  vcl::Application->ProcessMessages();
  const auto n = rig.grid->ScrollBarNumbers(false);
  // (304 - 1) / 607 of the columns in view.
  EXPECT_EQ(n.Max, 254);
  EXPECT_EQ(n.Page, 128);
  EXPECT_EQ(bar->maximum(), 127) << "the positions stay 0..127";
  const auto [thumb, track] = ScrollRig::ThumbAndTrack(bar);
  EXPECT_NEAR(static_cast<double>(thumb) / track, 0.5, 0.03);
  EXPECT_LT(smallThumb, thumb);
  const QImage img = rig.grid->Widget()->grab().toImage();
  img.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR) + "/grid-scroll-proportional.png"));
  // The thumb is drawn over about half of the bar's length: count the
  // pixels along the bar's middle line that differ from the track.
  const int y = bar->geometry().center().y();
  const QRgb trackColour = PixelAt(img, bar->geometry().right() - 20, y);
  int drawn = 0;
  for (int x = bar->geometry().left() + 17; x < bar->geometry().right() - 17; ++x)
    if (PixelAt(img, x, y) != trackColour) ++drawn;
  EXPECT_NEAR(static_cast<double>(drawn) / track, 0.5, 0.05);

  // Wheel and bar keep moving over the same positions.
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(rig.grid->LeftCol(), 3);
  EXPECT_EQ(bar->value(), 127);
  // Wider columns: a shorter thumb.
  for (Integer c = 0; c < 6; ++c) rig.grid->SetColWidths(c, 200);
  const auto wide = rig.grid->ScrollBarNumbers(false);
  EXPECT_LT(static_cast<double>(wide.Page) / (wide.Max + 1), 0.3);
  // Switched off: the small thumb again.
  rig.grid->SetScrollProportional(false);
  EXPECT_EQ(rig.grid->ScrollBarNumbers(false).Page, 0);
  EXPECT_EQ(bar->maximum(), 127);
}

TEST(GridScroll, VerticalProportionalThumbAfterTheFirstPaint) {
  auto* form = new vcl::TForm(vcl::Application, 0);
  form->SetBounds(0, 0, 400, 400);
  auto* grid = new TVadOdizadEzev(form);
  grid->SetParent(form);
  grid->SetTabStop(false);
  grid->SetColCount(3);
  grid->SetRowCount(41);
  grid->SetDefaultRowHeight(24);
  grid->SetBounds(0, 0, 300, 254);
  grid->SetScrollProportional(true);
  form->Show();
  vcl::Application->ProcessMessages();
  // Fixed row 26 of 254; 40 rows of 25 (plus the first line) below it.
  const float ratio = (254.0f - 26.0f) / 1001.0f;
  const auto max = static_cast<Integer>((ratio + 127.0f) / (1.0f - ratio));
  const auto n = grid->ScrollBarNumbers(true);
  EXPECT_EQ(n.Max, max);
  EXPECT_EQ(n.Page, max - 126);
  // Scrolling by the wheel moves the thumb over the same 0..127.
  QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120 * 10), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(grid->Widget(), &wheel);
  vcl::Application->ProcessMessages();
  EXPECT_GT(grid->TopRow(), 1);
  EXPECT_GT(grid->ScrollBarNumbers(true).Pos, 0);
  vcl::Free(form);
}

TEST(GridScroll, TheWheelOverABarScrollsWithoutAHint) {
  ScrollRig rig(3, 100, 300, 200);
  rig.grid->ScrollHints = shVertical;
  QScrollBar* bar = rig.Bar(Qt::Vertical);
  ASSERT_NE(bar, nullptr);
  const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
  QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(bar, &wheel);
  vcl::Application->ProcessMessages();
  EXPECT_GT(rig.grid->TopRow(), 1) << "the view follows the thumb";
  EXPECT_EQ(bar->value(), rig.grid->ScrollBarNumbers(true).Pos);
  EXPECT_TRUE(rig.grid->ScrollHintWindow() == nullptr || !rig.grid->ScrollHintWindow()->Showing());
}

TEST(GridScroll, ScrollBarAlwaysKeepsBarsShownAndDisabledWhileTheCellsFit) {
  ScrollRig rig(3, 4, 300, 200);
  QScrollBar* vert = rig.Bar(Qt::Vertical);
  QScrollBar* horz = rig.Bar(Qt::Horizontal);
  ASSERT_NE(vert, nullptr);
  EXPECT_FALSE(vert->isVisible());
  EXPECT_FALSE(horz->isVisible());
  EXPECT_EQ(rig.grid->ClientWidth(), 296);
  rig.grid->SetScrollBarAlways(saBoth);
  vcl::Application->ProcessMessages();
  EXPECT_TRUE(vert->isVisible());
  EXPECT_TRUE(horz->isVisible());
  EXPECT_FALSE(vert->isEnabled());
  EXPECT_FALSE(horz->isEnabled());
  EXPECT_EQ(rig.grid->ClientWidth(), 296 - 17);
  EXPECT_EQ(rig.grid->ClientHeight(), 196 - 17);
  // The disabled bar takes no clicks.
  const int before = rig.grid->TopRow();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, vert->height() - 8), vert->mapToGlobal(QPointF(8, 8)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vert, &press);
  EXPECT_EQ(rig.grid->TopRow(), before);
  // Rows that overflow: the vertical bar works, the horizontal stays off.
  rig.grid->SetRowCount(40);
  vcl::Application->ProcessMessages();
  EXPECT_TRUE(vert->isEnabled());
  EXPECT_FALSE(horz->isEnabled());
  vert->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(rig.grid->TopRow(), 2);
  // saVert only: the horizontal bar goes; saNone: the fitting bars go.
  rig.grid->SetRowCount(4);
  rig.grid->SetScrollBarAlways(saVert);
  vcl::Application->ProcessMessages();
  EXPECT_TRUE(vert->isVisible());
  EXPECT_FALSE(horz->isVisible());
  rig.grid->SetScrollBarAlways(saNone);
  vcl::Application->ProcessMessages();
  EXPECT_FALSE(vert->isVisible());
  EXPECT_EQ(rig.grid->ClientWidth(), 296);
}

TEST(GridScroll, TheDownArrowStopsWithTheLastRowAboveTheSearchFooter) {
  ScrollRig rig(3, 30, 300, 200);
  rig.grid->SearchFooter()->Visible = true;
  rig.grid->UpdateSearchPanel();
  vcl::Application->ProcessMessages();
  QScrollBar* bar = rig.Bar(Qt::Vertical);
  ASSERT_NE(bar, nullptr);
  const Integer panelTop = rig.grid->ClientHeight() - rig.grid->SearchPanel()->Height();
  const auto lastRowShown = [&] {
    const vcl::TRect r = rig.grid->CellRect(1, rig.grid->RowCount() - 1);
    return !r.IsEmpty() && r.Bottom < panelTop + 2;
  };
  Integer steps = 0;
  while (!lastRowShown() && steps < 60) {
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    vcl::Application->ProcessMessages();
    ++steps;
  }
  ASSERT_TRUE(lastRowShown()) << "the arrow brings the last row above the footer";
  ASSERT_GT(steps, 10);
  const Integer top = rig.grid->TopRow();
  for (int i = 0; i < 3; ++i) bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  vcl::Application->ProcessMessages();
  EXPECT_EQ(rig.grid->TopRow(), top);
  EXPECT_TRUE(lastRowShown());
}

TEST(GridScroll, LeavingTheViewEndsAnAdapterEdit) {
  ScrollRig rig(3, 60, 300, 200);
  auto options = rig.grid->Options();
  options.Include(vcl::goEditing);
  rig.grid->SetOptions(options);
  rig.grid->OnGetEditorType = [](vcl::TObject*, Integer, Integer, TEditorType& type) { type = edSpinEdit; };
  rig.grid->SetRow(2);
  rig.grid->ShowCellEditor();
  ASSERT_TRUE(rig.grid->EditorActive());
  QScrollBar* bar = rig.Bar(Qt::Vertical);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  vcl::Application->ProcessMessages();
  EXPECT_FALSE(rig.grid->EditorActive());
}

TEST(GridScroll, ScrollToCellBringsACellToTheMiddle) {
  vcl::TForm* form = new vcl::TForm(vcl::Application, 0);
  form->SetBounds(0, 0, 400, 300);
  auto* grid = new TVadOdizadEzev(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, 330, 250);
  grid->SetColCount(30);
  grid->SetRowCount(100);
  grid->SetDefaultColWidth(60);
  grid->SetDefaultRowHeight(24);
  form->Show();
  vcl::Application->ProcessMessages();
  const Integer rows = grid->VisibleRowCount();
  const Integer cols = grid->VisibleColCount();
  ASSERT_GT(rows, 2);
  ASSERT_GT(cols, 1);
  // Shown already: nothing moves, not even the current cell.
  grid->ScrollToCell(2, 3);
  EXPECT_EQ(grid->TopRow(), 1);
  EXPECT_EQ(grid->LeftCol(), 1);
  EXPECT_EQ(grid->Row(), 1);
  // Far away: current, and in the middle of the view.
  grid->ScrollToCell(20, 60);
  EXPECT_EQ(grid->Row(), 60);
  EXPECT_EQ(grid->Col(), 20);
  EXPECT_EQ(grid->TopRow(), 60 - rows / 2);
  EXPECT_EQ(grid->LeftCol(), 20 - cols / 2);
  // Near the start the view stops at the fixed cells.
  grid->ScrollToCell(1, 2);
  EXPECT_EQ(grid->TopRow(), 1);
  EXPECT_EQ(grid->LeftCol(), 1);
  // Near the end it shows the last rows.
  grid->ScrollToCell(29, 99);
  EXPECT_EQ(grid->Row(), 99);
  EXPECT_GE(grid->TopRow() + grid->VisibleRowCount(), 99);
  // Outside the grid: nothing.
  grid->ScrollToCell(30, 5);
  grid->ScrollToCell(5, 100);
  EXPECT_EQ(grid->Row(), 99);
  vcl::Free(form);
}
