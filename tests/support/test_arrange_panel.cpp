// The arrange panel: rows of child windows with their wrapping, sizing and
// limits; the settings' notices; the flat border, the caption and the grip
// in pixels; a transparent panel showing its parent.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "support/MoxPanel.h"
#include "vcl/Forms.h"
#include "vcl/Gdi.h"
#include "vcl/Pictures.h"
#include "vcl/StdCtrls.h"
#include "vcl/TestCanvases.h"
#include "vcl/UxTheme.h"

using namespace support;
using namespace vcl;

namespace {

// Several rounds are run because handling one message can post another, which a single round could
// leave in the queue.
void Pump() {
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
}

// Takes a control off its parent before freeing it, so the parent's lists
// lose it while it is still the windowed control it was.
void Discard(TControl* c) {
  c->SetParent(nullptr);
  Free(c);
}

// Paints onto any canvas, for the stand-in canvases.
class OpenPanel : public TMoxPanel {
 public:
  using TMoxPanel::TMoxPanel;
  using TMoxPanel::PaintOn;
};

// Each test starts with a new form of 400 by 300 and one panel of 120 by 100 at its origin. The
// form owns the panel and the controls that the tests make with it as owner, so freeing the form
// in TearDown frees them as well.
class ArrangePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(Application, 0);
    form->SetClientWidth(400);
    form->SetClientHeight(300);
    panel = new OpenPanel(form);
    panel->SetBounds(0, 0, 120, 100);
    panel->SetParent(form);
  }
  void TearDown() override {
    // The theme switch is global rather than part of the form. Tests that turn it off leave it
    // off, so it is put back here for whichever test runs next.
    SetThemeActive(true);
    Free(form);
  }
  // A child window of the given size and tab order.
  TPanel* Child(Integer width, Integer height, Integer tabOrder = -1, TWinControl* parent = nullptr) {
    auto* c = new TPanel(form);
    // The starting place (300, 300) lies outside the panel. A child that the arrangement leaves
    // alone can be told by this position, which the test of hidden children relies on.
    c->SetBounds(300, 300, width, height);
    c->SetParent(parent ? parent : panel);
    // The tab order is a position in the parent's list, so it is set after the parent. With -1 the
    // child keeps the place it got on joining.
    if (tabOrder >= 0) c->SetTabOrder(tabOrder);
    return c;
  }
  TForm* form = nullptr;
  OpenPanel* panel = nullptr;
};

}  // namespace

// One panel serves all the cases in turn. Each case makes its children, applies its settings over
// defaults, switches arranging on, compares the positions and then clears up for the next.
TEST_F(ArrangePanelTest, ArrangementCasesWithExactPositions) {
  struct Case {
    const char* name;
    std::vector<Integer> widths;        // children, tab order as listed
    Integer panelWidth;
    std::function<void(TMoxArrangeSettings&)> settings;
    std::vector<TPoint> places;         // where each child ends up
    Integer finalWidth;
  };
  // In the first case two children end at 50 + 10 + 50 = 110, within 120; a third would end at
  // 170, so it starts a new row at 20. In the widening case the panel becomes 5 + 150 + 5 = 160,
  // and the second child, which would end at 175, wraps. With MaxWidth 100 the first child still
  // keeps its 150, while the 20 and the 30 share the next row.
  const Case cases[] = {
      {"two share row one, the third wraps", {50, 50, 50}, 120,
       [](TMoxArrangeSettings& s) { s.SetDistanceHorizontal(10); }, {{0, 0}, {60, 0}, {0, 20}}, 120},
      {"margins and row gap", {50, 50, 50}, 130,
       [](TMoxArrangeSettings& s) {
         // The second child starts at 4 + 50 + 10 = 64 and ends at 114. A third would end at 174,
         // beyond 130, so it goes back to 4 and down to 3 + 20 + 5 = 28.
         s.SetBorderLeft(4);
         s.SetBorderTop(3);
         s.SetDistanceHorizontal(10);
         s.SetDistanceVertical(5);
       },
       {{4, 3}, {64, 3}, {4, 28}}, 130},
      {"without wrapping, one row", {50, 50, 50}, 120,
       [](TMoxArrangeSettings& s) {
         // The third child runs from 120 to 170, wholly outside the panel. With wrapping off the
         // panel is not widened to hold it, so the final width stays 120.
         s.SetDistanceHorizontal(10);
         s.SetWrapControls(false);
       },
       {{0, 0}, {60, 0}, {120, 0}}, 120},
      {"a child wider than the panel widens it", {150, 20}, 120,
       [](TMoxArrangeSettings& s) { s.SetBorderLeft(5); }, {{5, 0}, {5, 20}}, 160},
      {"MaxWidth caps the widened panel and wraps at it", {150, 20, 30}, 120,
       [](TMoxArrangeSettings& s) { s.SetMaxWidth(100); }, {{0, 0}, {0, 20}, {20, 20}}, 100},
      {"a first child in its row never wraps", {200}, 120, [](TMoxArrangeSettings&) {}, {{0, 0}}, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel->SetBounds(0, 0, c.panelWidth, 100);
    std::vector<TPanel*> children;
    for (size_t i = 0; i < c.widths.size(); ++i)
      children.push_back(Child(c.widths[i], 20, static_cast<Integer>(i)));
    // Settings left by the previous case, such as a margin or MaxWidth, would shift this one.
    // Assigning a new object's defaults removes them before the case adds its own.
    TMoxArrangeSettings fresh;
    panel->ArrangeSettings()->Assign(&fresh);
    c.settings(*panel->ArrangeSettings());
    // Nothing calls ArrangeControls here: switching this on has to arrange the children by itself.
    // It comes last so that all of the case's settings are in place by then.
    panel->ArrangeSettings()->SetAutoArrange(true);
    for (size_t i = 0; i < children.size(); ++i)
      EXPECT_EQ((TPoint{children[i]->Left(), children[i]->Top()}), c.places[i]) << i;
    EXPECT_EQ(panel->Width(), c.finalWidth);
    EXPECT_EQ(panel->Height(), 100);  // asNone: the height stays
    // Switched off before the children go, so that neither their removal nor the making of the
    // next case's children arranges the panel half way.
    panel->ArrangeSettings()->SetAutoArrange(false);
    for (TPanel* child : children) Discard(child);
  }
}

TEST_F(ArrangePanelTest, TabOrderNotChildOrderAndHiddenChildrenStayPut) {
  // Made in one order, tabbed in another: the rows follow the tab order.
  TPanel* last = Child(30, 10);
  TPanel* first = Child(30, 10);
  TPanel* hidden = Child(30, 10);
  TPanel* middle = Child(30, 10);
  // Set from 0 upwards, so that a later call does not displace a child already placed. From last,
  // first, hidden, middle the list becomes first, last, hidden, middle, then first, hidden, last,
  // middle, and then the wanted order.
  first->SetTabOrder(0);
  hidden->SetTabOrder(1);
  middle->SetTabOrder(2);
  last->SetTabOrder(3);
  hidden->SetVisible(false);
  auto* label = new TLabel(form);  // not a window: takes no part
  label->SetBounds(300, 300, 30, 10);
  label->SetParent(panel);
  panel->ArrangeSettings()->SetAutoArrange(true);
  EXPECT_EQ((TPoint{first->Left(), first->Top()}), (TPoint{0, 0}));
  EXPECT_EQ((TPoint{middle->Left(), middle->Top()}), (TPoint{30, 0}));
  EXPECT_EQ((TPoint{last->Left(), last->Top()}), (TPoint{60, 0}));
  EXPECT_EQ((TPoint{hidden->Left(), hidden->Top()}), (TPoint{300, 300}));
  EXPECT_EQ((TPoint{label->Left(), label->Top()}), (TPoint{300, 300}));
  // Shown again, it takes its place in the row at the next arrangement.
  hidden->SetVisible(true);
  panel->ArrangeControls();
  // The hidden child kept its tab order of 1 all along, so it comes back between first and middle
  // and pushes the two after it 30 to the right.
  EXPECT_EQ((TPoint{hidden->Left(), hidden->Top()}), (TPoint{30, 0}));
  EXPECT_EQ((TPoint{middle->Left(), middle->Top()}), (TPoint{60, 0}));
  EXPECT_EQ((TPoint{last->Left(), last->Top()}), (TPoint{90, 0}));  // ends exactly at 120: no wrap
}

TEST_F(ArrangePanelTest, AutoSizeFollowsTheChildren) {
  // asWidth with BorderLeft 5: the width falls by BorderLeft per arrangement
  // until it reaches the children's right edge + BorderLeft.
  panel->SetBounds(0, 0, 200, 100);
  Child(40, 10, 0);
  Child(35, 10, 1);  // ends at 5 + 40 + 35 = 80
  std::vector<Integer> widths;
  // The handler collects each width the panel is given, so the first and the last entry show where
  // the shrinking began and where it stopped.
  panel->OnChangedWidth = [&](TObject*, Integer w) { widths.push_back(w); };
  auto& s = *panel->ArrangeSettings();
  s.SetBorderLeft(5);
  s.SetAutoSize(asWidth);
  s.SetAutoArrange(true);
  // 200 - 5 = 195 after the arrangement that SetAutoArrange starts, and 190 after the explicit
  // one.
  EXPECT_EQ(panel->Width(), 195);
  panel->ArrangeControls();
  EXPECT_EQ(panel->Width(), 190);
  // From 190 down to 85 takes 21 arrangements of 5 each. The remaining 19 show that the width then
  // stays where it is.
  for (int i = 0; i < 40; ++i) panel->ArrangeControls();
  EXPECT_EQ(panel->Width(), 85);
  EXPECT_EQ(widths.front(), 195);
  EXPECT_EQ(widths.back(), 85);
  // The extent counts BorderLeft twice on top of the 80, which gives 90 and so 5 more than the
  // settled width of 85.
  EXPECT_EQ(panel->ArrangedExtent().X, 2 * 5 + 80);

  // asHeight: bottom of the last row + BorderTop.
  s.SetBorderTop(7);
  s.SetDistanceVertical(3);
  s.SetAutoSize(asBoth);
  // Both children sit in one row of height 10, so the vertical distance of 3 adds nothing: 7 + 10
  // + 7 = 24.
  EXPECT_EQ(panel->Height(), 7 + 10 + 7);
  // OnResizeParent takes over from the parent's arranging.
  s.SetAutoArrange(false);
  std::vector<Integer> told;
  // With AutoArrange off, a change of bounds reaches this handler with the new left, top, width
  // and height.
  panel->OnResizeParent = [&](TObject*, Integer l, Integer t, Integer w, Integer h) { told = {l, t, w, h}; };
  panel->SetBounds(0, 0, 60, 30);
  EXPECT_EQ(told, (std::vector<Integer>{0, 0, 60, 30}));
}

TEST_F(ArrangePanelTest, InnerPanelsArrangeFirstAndTellTheirParent) {
  auto* inner = new TMoxPanel(form);
  inner->SetBounds(300, 300, 10, 10);
  inner->SetParent(panel);
  inner->SetTabOrder(0);
  Child(20, 15, 1, inner);
  Child(20, 15, 2, inner);
  TPanel* after = Child(30, 10, 1);
  // The inner panel starts only 10 wide, yet its two children end up side by side: 20 + 20 = 40
  // wide and 15 high.
  inner->ArrangeSettings()->SetAutoSize(asBoth);
  inner->ArrangeSettings()->SetAutoArrange(true);
  EXPECT_EQ(inner->Width(), 40);
  EXPECT_EQ(inner->Height(), 15);
  panel->ArrangeSettings()->SetAutoArrange(true);
  EXPECT_EQ(after->Left(), 40);
  // A child panel that grows moves its neighbours.
  Child(20, 15, 3, inner);
  // Only the inner panel is asked to arrange. Its growth from 40 to 60 must make the outer panel
  // arrange too, or the neighbour would stay at 40 and be overlapped. The row then ends at 60 + 30
  // = 90, so nothing wraps.
  inner->ArrangeControls();
  EXPECT_EQ(inner->Width(), 60);
  EXPECT_EQ(after->Left(), 60);
}

TEST_F(ArrangePanelTest, SettingsAnnounceOneChangePerBracket) {
  TMoxArrangeSettings s;
  std::vector<std::string> log;
  // Both handlers write to the same log, which therefore shows the order between them: the
  // property's name first, then the general notice.
  s.OnChange = [&](TObject*) { log.push_back("changed"); };
  s.OnPropertyChanged = [&](TObject*, const AnsiString& n) { log.push_back(n); };
  s.SetBorderLeft(0);  // unchanged: nothing
  s.SetShowNotVisibleAtDesignTime(false);  // stored silently
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(s.ShowNotVisibleAtDesignTime());
  s.SetMaxWidth(10);
  EXPECT_EQ(log, (std::vector<std::string>{"MaxWidth", "changed"}));
  log.clear();
  // The other object differs in four properties, and its MaxWidth of 0 replaces the 10 set above.
  // That makes five names but a single closing notice for the whole assignment.
  TMoxArrangeSettings other;
  other.SetAutoArrange(true);
  other.SetAutoSize(asHeight);
  other.SetWrapControls(false);
  other.SetBorderTop(2);
  s.Assign(&other);
  EXPECT_EQ(log, (std::vector<std::string>{"AutoArrange", "AutoSize", "WrapControls", "BorderTop", "MaxWidth",
                                           "changed"}));
  // The value was copied, since it was false in the target before, but its name is missing from
  // the log: this property stays silent in Assign as well.
  EXPECT_TRUE(s.ShowNotVisibleAtDesignTime());
  EXPECT_EQ(s.MaxWidth(), 0);
}

TEST_F(ArrangePanelTest, FlatBordersInPixels) {
  SetThemeActive(false);
  panel->SetFlatBorder(true);
  panel->SetFlatBorderColor(clRed);
  panel->SetColor(clWhite);
  // The panel is small, but row 6 and column 10 still lie clear of the top, bottom and side
  // borders at the greatest tested width of 3.
  panel->SetBounds(0, 0, 20, 12);
  form->Show();
  // Row 6 from the left edge, and from the right: border pixels are red.
  struct Case {
    Integer width;
    const char* left;   // pixels 0..4
    const char* right;  // pixels 19 down to 15
  };
  const Case cases[] = {{1, "RWWWW", "RWWWW"}, {2, "RRWWW", "RRWWW"}, {3, "RRRWW", "RRRWW"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    panel->SetBorderWidth(c.width);
    panel->Repaint();
    TCanvas* cv = panel->Canvas();
    std::string left, right, top;
    // Any colour other than the two expected ones becomes a question mark, so a failure shows
    // which pixel is wrong.
    for (int x = 0; x < 5; ++x) left += cv->Pixels(x, 6) == clRed ? 'R' : cv->Pixels(x, 6) == clWhite ? 'W' : '?';
    // Read from the edge inwards, so a symmetrical border gives the same string as on the left.
    for (int x = 19; x > 14; --x) right += cv->Pixels(x, 6) == clRed ? 'R' : cv->Pixels(x, 6) == clWhite ? 'W' : '?';
    for (int y = 0; y < 5; ++y) top += cv->Pixels(10, y) == clRed ? 'R' : cv->Pixels(10, y) == clWhite ? 'W' : '?';
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(top, c.left);
  }
  // Without FlatBorder: the raised bevel, white over grey.
  panel->SetFlatBorder(false);
  panel->SetBorderWidth(0);
  panel->Repaint();
  // The light edge is on the left and the dark one on the right, each on the outermost column.
  EXPECT_EQ(panel->Canvas()->Pixels(0, 6), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(panel->Canvas()->Pixels(19, 6), ColorToRGB(clBtnShadow));
}

TEST_F(ArrangePanelTest, CaptionsThroughTheFakeMetricsCanvas) {
  SetThemeActive(false);
  panel->SetColor(clWhite);
  panel->SetBevelOuter(bvNone);
  panel->SetCaption("abcd");  // 4 x 8 = 32 wide, 13 high
  panel->SetBounds(0, 0, 100, 41);
  panel->Font()->SetColor(clBlack);
  struct Case {
    TAlignment alignment;
    Integer left;
  };
  // The three left edges work out as 34, 0 and 68.
  const Case cases[] = {{taCenter, (100 - 32) / 2}, {taLeftJustify, 0}, {taRightJustify, 100 - 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    panel->SetAlignment(c.alignment);
    // A new canvas for each case, so the caption drawn for the previous alignment cannot be
    // mistaken for this one's.
    TFakeMetricsCanvas canvas(100, 41);
    panel->PaintOn(&canvas);
    // The first character box: advance - 1 wide, ascent high, at the cell
    // whose top is (41 - 13) / 2 = 14.
    EXPECT_EQ(canvas.Pixels(c.left, 14), clBlack);
    // The box is 8 - 1 = 7 wide, so columns left to left + 6 are black and left + 7 is the gap
    // before the next character. Row 13 is the one just above the text.
    EXPECT_EQ(canvas.Pixels(c.left + 6, 23), clBlack);
    EXPECT_EQ(canvas.Pixels(c.left + 7, 14), clWhite);
    EXPECT_EQ(canvas.Pixels(c.left, 13), clWhite);
    // A left-justified caption starts at column 0 and has no column before it to look at.
    if (c.left > 0) {
      EXPECT_EQ(canvas.Pixels(c.left - 1, 14), clWhite);
    }
  }
  // A disabled panel writes in grey.
  panel->SetAlignment(taCenter);
  panel->SetEnabled(false);
  TFakeMetricsCanvas canvas(100, 41);
  panel->PaintOn(&canvas);
  // Column 34 is the left edge of the centred caption, the first row of cases again.
  EXPECT_EQ(canvas.Pixels(34, 14), ColorToRGB(clGrayText));
  // OnPaint replaces everything.
  int painted = 0;
  panel->OnPaint = [&](TObject*) { ++painted; };
  TFakeMetricsCanvas blank(100, 41);
  panel->PaintOn(&blank);
  EXPECT_EQ(painted, 1);
  // The pixel that was grey a moment ago stays white, so the caption is no longer drawn once a
  // handler is set.
  EXPECT_EQ(blank.Pixels(34, 14), clWhite);
}

TEST_F(ArrangePanelTest, ATransparentPanelShowsItsParentAligned) {
  // A parent with a pattern of its own and a windowed sibling under the panel.
  auto* back = new TMoxPanel(form);
  back->SetBounds(0, 0, 200, 100);
  back->SetParent(form);
  // The stripes are 5 pixels wide and change colour with the column, so a background copied with a
  // wrong horizontal offset shows up in the comparison below.
  back->OnPaint = [back](TObject*) {
    TCanvas* c = back->Canvas();
    for (int x = 0; x < 200; ++x) {
      c->Brush()->SetColor((x / 5) % 2 ? clNavy : clSilver);
      c->FillRect(Rect(x, 0, x + 1, 100));
    }
  };
  auto* sibling = new TPanel(form);
  sibling->SetBounds(50, 10, 20, 20);
  sibling->SetBevelOuter(bvNone);
  sibling->SetColor(clLime);
  sibling->SetParent(back);
  auto* glass = new TMoxPanel(form);
  glass->SetBevelOuter(bvNone);
  glass->SetTransparent(true);
  glass->SetBounds(13, 5, 80, 40);
  // The glass panel joins the parent after the sibling, which places the sibling before it in the
  // child order and so beneath it.
  glass->SetParent(back);
  form->Show();
  Pump();
  glass->Repaint();
  TCanvas* c = glass->Canvas();
  // Column x of the glass is column x + 13 of the parent. At x = 0 that is 13 / 5 = 2, even and
  // silver; at x = 2 it is 15 / 5 = 3, odd and navy. Row 30 is the parent's row 35, below the
  // sibling, which ends at 29.
  for (int x = 0; x < 30; ++x) EXPECT_EQ(c->Pixels(x, 30), ((x + 13) / 5) % 2 ? clNavy : clSilver) << x;
  // The sibling before it in the child order shows where it lies.
  EXPECT_EQ(c->Pixels(50 - 13, 10 - 5), clLime);
  EXPECT_EQ(c->Pixels(69 - 13, 29 - 5), clLime);
  EXPECT_EQ(c->Pixels(70 - 13, 29 - 5), ((70) / 5) % 2 ? clNavy : clSilver);
  EXPECT_TRUE(glass->WindowExStyle() & WS_EX_TRANSPARENT);
  glass->SetTransparent(false);
  EXPECT_FALSE(glass->WindowExStyle() & WS_EX_TRANSPARENT);
}

TEST_F(ArrangePanelTest, SizingByTheGripAndMovingByDragging) {
  panel->SetSizeable(true);
  panel->SetBounds(10, 10, 100, 60);
  form->Show();
  Pump();
  QWidget* w = panel->Widget();
  // Outside the corner: nothing.
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(80, 40));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(80, 40));
  EXPECT_FALSE(panel->Sizing());
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(90, 50));  // 10 from each edge
  EXPECT_TRUE(panel->Sizing());
  EXPECT_EQ(Screen->Cursor(), crSizeNWSE);
  // The size grows by the distance moved since the press: 110 - 90 = 20 wider and 65 - 50 = 15
  // higher.
  QTest::mouseMove(w, QPoint(110, 65));
  EXPECT_EQ(panel->Width(), 120);
  EXPECT_EQ(panel->Height(), 75);
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(110, 65));
  EXPECT_FALSE(panel->Sizing());
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // The grip shows in the lower right corner, the classic ridges without styles.
  SetThemeActive(false);
  panel->Repaint();
  bool ridge = false;
  // The panel is now 120 by 75. The ridges do not fill the corner, so a stretch of row 70 is
  // searched and one shadow pixel is enough.
  for (int x = 100; x < 118; ++x) ridge = ridge || panel->Canvas()->Pixels(x, 70) == ColorToRGB(clBtnShadow);
  EXPECT_TRUE(ridge);

  // Moving: a hit test inside the edges answers as a caption when allowed.
  panel->SetMovable(true);
  std::vector<std::string> log;
  bool allow = true;
  panel->OnBeforeMove = [&](TObject*, Integer x, Integer y, bool& a) {
    log.push_back("before " + std::to_string(x) + "," + std::to_string(y));
    a = allow;
  };
  panel->OnAfterMove = [&](TObject*) { log.push_back("after"); };
  // The hit-test message carries screen coordinates packed into two words, so the client point is
  // converted first.
  auto hit = [&](int x, int y) {
    TPoint s = panel->ClientToScreen({x, y});
    return panel->Perform(WM_NCHITTEST, 0, MakeLParam(static_cast<Word>(s.X), static_cast<Word>(s.Y)));
  };
  EXPECT_EQ(hit(20, 20), HTCAPTION);
  EXPECT_NE(hit(3, 20), HTCAPTION);
  panel->Perform(WM_EXITSIZEMOVE);
  panel->Perform(WM_EXITSIZEMOVE);  // the flag went with the first
  allow = false;
  EXPECT_NE(hit(20, 20), HTCAPTION);
  // The point (3, 20) left no entry, so the handler is not asked near the edge. The refused
  // attempt is logged because the handler runs before its answer counts, and the second exit
  // message adds no further "after".
  EXPECT_EQ(log, (std::vector<std::string>{"before 20,20", "after", "before 20,20"}));
}

TEST_F(ArrangePanelTest, HotTrackingLooksAndFonts) {
  panel->SetBounds(0, 0, 60, 30);
  panel->Font()->SetName("Sans");
  panel->Font()->SetHeight(-13);
  panel->Font()->SetColor(clBlue);
  panel->HotTrackFont()->SetColor(clRed);
  // Following copies the name and the height from the panel's font, while the preserve option
  // keeps the red, which would otherwise turn blue.
  panel->SetHotTrackFontOptions({hoFollowFont, hoPreserveColor});
  EXPECT_EQ(panel->HotTrackFont()->Name(), "Sans");
  EXPECT_EQ(panel->HotTrackFont()->Height(), -13);
  EXPECT_EQ(panel->HotTrackFont()->Color(), clRed);
  panel->SetHotTrackFontOptions({hoPreserveHeight});  // without following, nothing copied
  EXPECT_EQ(panel->HotTrackFont()->Color(), clRed);
  EXPECT_EQ(panel->HotTrackOptions()->Color(), clBtnFace);

  panel->SetHotTrack(true);
  panel->HotTrackOptions()->SetEnabled(true);
  panel->HotTrackOptions()->SetColor(clYellow);
  panel->SetColor(clWhite);
  form->Show();
  Pump();
  // The enter and leave messages are sent directly, so the result does not depend on where the
  // real pointer is.
  panel->Perform(CM_MOUSEENTER);
  ASSERT_TRUE(panel->MouseOver());
  panel->Repaint();
  EXPECT_EQ(panel->Canvas()->Pixels(30, 15), clYellow);
  panel->Perform(CM_MOUSELEAVE);
  panel->Repaint();
  EXPECT_EQ(panel->Canvas()->Pixels(30, 15), clWhite);
}

TEST_F(ArrangePanelTest, GalleryOfAnAboutBoxPanel) {
  // The fixture's panel would appear in the saved picture, so it is removed first.
  Discard(panel);
  form->SetColor(clWhite);
  form->SetClientWidth(360);
  form->SetClientHeight(140);
  auto* about = new TMoxPanel(form);
  about->SetAlign(alBottom);
  about->SetHeight(80);
  about->SetColor(RGB(233, 233, 233));
  about->SetBevelOuter(bvRaised);
  about->SetParent(form);
  const char* lines[] = {"Tolvane", "Web pages for the networked module", "Version 0.1"};
  for (int i = 0; i < 3; ++i) {
    auto* l = new TLabel(form);
    l->SetBounds(12, 8 + 20 * i, 240, 16);
    l->SetCaption(lines[i]);
    l->SetParent(about);
  }
  auto* ok = new TButton(form);
  ok->SetBounds(272, 44, 75, 25);
  ok->SetCaption("OK");
  ok->SetParent(about);
  auto* note = new TMoxPanel(form);
  note->SetBounds(10, 10, 340, 44);
  note->SetCaption("A flat bordered panel with a centred caption");
  note->SetFlatBorder(true);
  note->SetBorderWidth(2);
  note->SetSizeable(true);
  note->SetParent(form);
  form->Show();
  Pump();
  about->Update();
  note->Update();
  // The point lies below the last label, which ends at 8 + 40 + 16 = 64, and left of the button at
  // 272, so it shows the bare background.
  EXPECT_EQ(about->Canvas()->Pixels(100, 75), static_cast<TColor>(RGB(233, 233, 233)));
  // The picture is for looking at; the test itself only requires that it could be saved.
  ASSERT_TRUE(form->SaveWindowImage(AnsiString(TOLVANE_BIN_DIR) + "/../support_about_panel.png"));
}
