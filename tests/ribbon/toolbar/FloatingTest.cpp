// Floating toolbars: the window's frame and fit, its edge drags in row
// steps, the floating rows, tearing a toolbar off its panel and docking it
// again through mouse messages, the dock modes, the window following its
// form, closing, and the floating state kept in an INI file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ribbon/RorIvezEviDockPanel.h"
#include "ribbon/RorIvezEviFloating.h"
#include "ribbon/RorIvezEviRecords.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "rtl/Clock.h"
#include "rtl/IniFiles.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"

namespace {

using namespace ribbon;

// The form stands at 100, 100 on the screen, which leaves room for drags that go up to 60 pixels
// above or to the left of a panel. Everything is created with the form as owner and ends with it.
struct FloatRig {
  vcl::TForm* form = nullptr;
  explicit FloatRig(int w = 400, int h = 300) {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetClientWidth(w);
    form->SetClientHeight(h);
    form->SetBounds(100, 100, form->Width(), form->Height());
    form->Show();
  }
  ~FloatRig() { vcl::Free(form); }
  TLumDockPanel* Panel(TDockAlign align = daTop) {
    auto* p = new TLumDockPanel(form);
    p->SetDockAlign(align);
    p->SetParent(form);
    return p;
  }
  // A toolbar with `count` named controls of w x 20.
  TLumCustomToolBar* Bar(vcl::TWinControl* parent, int count, int w = 20, const char* name = nullptr) {
    auto* b = new TLumCustomToolBar(form);
    if (name) b->SetName(name);
    for (int i = 0; i < count; ++i) {
      auto* c = new vcl::TPanel(form);
      // The control names are built from the toolbar's, \"Tools\" giving \"ToolsC0\", \"ToolsC1\"
      // and so on. The INI test finds each control's visibility under these names.
      if (name) c->SetName(std::string(name) + "C" + std::to_string(i));
      c->SetBounds(0, 0, w, 20);
      c->SetParent(b);
    }
    b->SetParent(parent);
    return b;
  }
};

// Mouse messages in a control's client coordinates (the left button held
// for moves while `held`).
void Down(vcl::TControl* c, int x, int y) { c->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::PointToLParam({x, y})); }
// Without `held` the message carries no button, which is a plain hover and must not drag anything.
void Move(vcl::TControl* c, int x, int y, bool held = true) {
  c->Perform(vcl::WM_MOUSEMOVE, held ? vcl::MK_LBUTTON : 0, vcl::PointToLParam({x, y}));
}
// Sends no button state, as the left button is already up when this message arrives.
void Up(vcl::TControl* c, int x, int y) { c->Perform(vcl::WM_LBUTTONUP, 0, vcl::PointToLParam({x, y})); }
// The same, at a screen point.
vcl::TPoint At(vcl::TControl* c, vcl::TPoint screen) { return c->ScreenToClient(screen); }
// The screen point is converted anew for every move: a dragged toolbar travels with the cursor, so
// the same client coordinates mean another screen point after each step.
void MoveTo(vcl::TControl* c, vcl::TPoint screen) {
  const vcl::TPoint p = At(c, screen);
  Move(c, p.X, p.Y);
}

// The window wraps the toolbar with its border plus 1 pixel on each side: 100 + 2 * 3 = 106 wide
// and 26 + 6 = 32 high, with the toolbar at 3, 3.
TEST(RibbonFloatingWindow, FrameFitsTheToolBar) {
  FloatRig rig;
  TLumCustomToolBar* t = rig.Bar(rig.form, 1, 96);
  // Without a caption the floating height is just the one row of 26.
  t->SetCaptionHeight(0);
  t->MakeFloating(50, 60, true);
  TFloatingWindow* w = t->FloatingWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(t->State(), tsFloating);
  EXPECT_EQ(t->Parent(), w);
  EXPECT_EQ(w->Owner(), t->Owner()) << "owned by the toolbar's owner";
  EXPECT_EQ(w->BorderStyle(), vcl::bsNone);
  EXPECT_TRUE(w->BorderIcons().Empty());
  EXPECT_NE(w->WindowExStyle() & vcl::WS_EX_TOPMOST, 0u);
  EXPECT_NE(w->WindowExStyle() & vcl::WS_EX_TOOLWINDOW, 0u);
  EXPECT_EQ(w->BorderWidth(), 2);
  EXPECT_EQ(w->BorderColor(), vcl::TColor(0x6D6D6D));
  EXPECT_EQ(t->Width(), 100);
  EXPECT_EQ(t->Height(), 26);
  EXPECT_EQ(w->Width(), 106);
  EXPECT_EQ(w->Height(), 32);
  EXPECT_EQ(t->Left(), 3);
  EXPECT_EQ(t->Top(), 3);
  EXPECT_EQ(w->Left(), 50);
  EXPECT_EQ(w->Top(), 60);
  EXPECT_TRUE(w->Visible());
  w->SetBorderWidth(4);
  // A border of 4 takes 5 pixels on each side: 100 + 10 = 110.
  EXPECT_EQ(w->Width(), 110);
  EXPECT_EQ(t->Left(), 5);
  // Back to 2, because the pixel positions checked below belong to a window 106 wide.
  w->SetBorderWidth(2);
  // The frame in its colour, squared inner corners; clNone draws none.
  w->SetBorderColor(vcl::RGB(200, 0, 0));
  // Events and messages are handled first, so the picture shows the window after its last change
  // of size and colour.
  auto grab = [&] {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      vcl::Application->ProcessMessages();
    }
    w->Repaint();
    return w->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  QImage shot = grab();
  shot.save(TOLVANE_BUILD_DIR "/ribbon_floating_window.png");
  // Columns 0 and 1 are the left border and 104 and 105 the right one; 16 is half the height, away
  // from the corners.
  EXPECT_EQ(shot.pixel(1, 16) & 0xFFFFFF, 0xC80000u);
  EXPECT_EQ(shot.pixel(104, 16) & 0xFFFFFF, 0xC80000u);
  // With a border of 2 this pixel is already inside the frame; it is painted all the same, which
  // squares the corner.
  EXPECT_EQ(shot.pixel(2, 2) & 0xFFFFFF, 0xC80000u) << "inner corner";
  w->SetBorderColor(vcl::clNone);
  shot = grab();
  EXPECT_NE(shot.pixel(1, 16) & 0xFFFFFF, 0xC80000u);
}

// The valid range is 1 to MaxFloatingRows, which depends on how many controls fit the narrowest
// row. A count outside it leaves the current one unchanged.
TEST(RibbonFloatingRows, MaximumAndRefusedCounts) {
  FloatRig rig;
  TLumCustomToolBar* t = rig.Bar(rig.form, 3, 20);
  EXPECT_EQ(t->MaxFloatingRows(), 2) << "two fit a row of 60, the third opens a second";
  t->MakeFloating(10, 10, true);
  t->SetFloatingRows(3);
  EXPECT_EQ(t->FloatingRows(), 1) << "3 refused";
  t->SetFloatingRows(0);
  EXPECT_EQ(t->FloatingRows(), 1);
  t->SetFloatingRows(2);
  EXPECT_EQ(t->FloatingRows(), 2);
  int w = 0, h = 0;
  t->GetFloatingSize(w, h);
  EXPECT_EQ(t->Width(), w);
  EXPECT_EQ(t->Height(), h);
  // Two rows of 26 and the caption's 16 make 68.
  EXPECT_EQ(h, 2 * 26 + 16);
  EXPECT_EQ(t->FloatingWindow()->Width(), w + 6) << "the window follows";
  // The size query applies the same range and reports a refused count by returning false.
  EXPECT_FALSE(t->GetFloatingSizeFor(3, w, h));
  EXPECT_FALSE(t->GetFloatingSizeFor(0, w, h));
  // The controls in two rows.
  EXPECT_EQ(t->ToolBarControl(2)->Top(), t->ToolBarControl(0)->Top() + 26);
}

// Dragging an edge never gives a free size: the window jumps between the sizes that belong to
// whole row counts. Narrower means more rows, and so does taller.
TEST(RibbonFloatingWindow, EdgeDragsInRowSteps) {
  FloatRig rig;
  TLumCustomToolBar* t = rig.Bar(rig.form, 6, 20);
  ASSERT_EQ(t->MaxFloatingRows(), 3);
  t->MakeFloating(100, 100, true);
  TFloatingWindow* w = t->FloatingWindow();
  // Half the height keeps the presses on the side edges, clear of the top and bottom ones. It
  // stays usable as rows are added, since the window then only gets taller.
  const int mid = w->Height() / 2;
  // Six pixels inside the right edge nothing starts; five pixels inside, a
  // right-edge drag.
  Down(w, w->Width() - 6, mid);
  // The grab zone is 5 pixels deep, so 6 inside the edge is already ordinary window area.
  EXPECT_FALSE(w->Resizing());
  Up(w, w->Width() - 6, mid);
  const int width1 = w->Width();
  const int left1 = w->Left();
  Down(w, width1 - 5, mid);
  ASSERT_TRUE(w->Resizing());
  struct Step {
    const char* what;
    int dx;  // from the right edge as it was when the step before ended
    int rows;
  };
  // Inward: 5 pixels take no step, 6 take one; then 3 more another.
  Move(w, width1 - 5, mid);
  EXPECT_EQ(t->FloatingRows(), 1) << "5 pixels";
  Move(w, width1 - 6, mid);
  EXPECT_EQ(t->FloatingRows(), 2) << "6 pixels";
  // Measured again, because the step has moved the right edge; the next distances count from its
  // new position, where 3 pixels are enough.
  const int width2 = w->Width();
  EXPECT_LT(width2, width1);
  EXPECT_EQ(w->Left(), left1) << "the left edge stays";
  Move(w, width2 - 2, mid);
  EXPECT_EQ(t->FloatingRows(), 2) << "2 more pixels";
  Move(w, width2 - 3, mid);
  EXPECT_EQ(t->FloatingRows(), 3) << "3 more pixels";
  EXPECT_EQ(w->Width(), t->Width() + 6);
  // The position does not matter here, only the release that ends the resizing.
  Up(w, 0, 0);
  EXPECT_FALSE(w->Resizing());
  // The left edge outward: fewer rows, the right edge kept in place.
  const int right = w->Left() + w->Width();
  Down(w, 2, mid);
  Move(w, -6, mid);
  // From x = 2 to -6 the cursor goes 8 outward, enough for one step from 3 rows back to 2. The
  // window widens, so its Left has to move for the right edge to stay.
  EXPECT_EQ(t->FloatingRows(), 2);
  EXPECT_EQ(w->Left() + w->Width(), right) << "the right edge stays";
  Up(w, 0, 0);
  // The bottom edge outward: more rows.
  Down(w, 20, w->Height() - 2);
  Move(w, 20, w->Height() + 6);
  // Pulling the bottom edge out makes room for another row, so the count rises where pulling a
  // side edge out lowers it.
  EXPECT_EQ(t->FloatingRows(), 3);
  Up(w, 0, 0);
}

// One drag is followed all the way: out of the panel, about the screen, and back, without letting
// go of the button. The two cases lie on either side of the tear-off distance, 26 pixels staying
// docked and 27 floating.
TEST(RibbonFloatingDrag, TornOffAboveThePanelAndDockedAgain) {
  struct Case {
    int above;  // cursor pixels above the panel's top
    bool floats;
  };
  for (const Case c : {Case{26, false}, Case{27, true}}) {
    SCOPED_TRACE(c.above);
    FloatRig rig;
    TLumDockPanel* panel = rig.Panel();
    TLumCustomToolBar* t = rig.Bar(panel, 2, 20, "Dragged");
    int undocked = 0, docked = 0;
    // The handlers are set after the toolbar was first docked, so that docking is not counted and
    // the counts belong to the drag alone.
    t->OnUnDocked = [&](vcl::TObject*) { ++undocked; };
    t->OnDocked = [&](vcl::TObject*, TLumDockPanel* p) {
      EXPECT_EQ(p, panel);
      ++docked;
    };
    const vcl::TPoint panelTop = panel->ClientToScreen({0, 0});
    // A press on the grip. The point 3, 10 is also the offset to the cursor that has to hold
    // later, while the toolbar floats.
    Down(t, 3, 10);
    ASSERT_TRUE(t->Dragging());
    MoveTo(t, {panelTop.X + 40, panelTop.Y - c.above});
    EXPECT_EQ(t->State(), c.floats ? tsFloating : tsDocked);
    EXPECT_EQ(undocked, c.floats ? 1 : 0);
    // The staying case ends here; what follows needs a floating toolbar.
    if (!c.floats) {
      Up(t, 0, 0);
      EXPECT_FALSE(t->Dragging());
      continue;
    }
    EXPECT_EQ(panel->RowCount(), 0) << "it left its row";
    // The toolbar remembers the panel it came from although it is no longer in one of its rows.
    EXPECT_EQ(t->HomeDockPanel(), panel);
    ASSERT_NE(t->FloatingWindow(), nullptr);
    EXPECT_TRUE(t->Dragging()) << "the drag goes on while floating";
    // Away from the panel the window follows the cursor.
    MoveTo(t, {panelTop.X + 100, panelTop.Y + 200});
    EXPECT_EQ(t->State(), tsFloating);
    // Converting the cursor's screen point back to the toolbar's coordinates must give the point
    // of the press again.
    const vcl::TPoint grab = t->ScreenToClient({panelTop.X + 100, panelTop.Y + 200});
    EXPECT_EQ(grab.X, 3) << "the toolbar keeps its offset to the cursor";
    EXPECT_EQ(grab.Y, 10);
    // Into the 15-pixel zone below the panel (3 high while empty): 16
    // below its bottom is outside, 14 inside.
    MoveTo(t, {panelTop.X + 100, panelTop.Y + panel->Height() + 16});
    EXPECT_EQ(t->State(), tsFloating);
    MoveTo(t, {panelTop.X + 100, panelTop.Y + panel->Height() + 14});
    EXPECT_EQ(t->State(), tsDocked);
    EXPECT_EQ(t->Parent(), panel);
    EXPECT_EQ(t->FloatingWindow(), nullptr) << "the window is freed";
    // Passing just outside the zone has not docked it, so the event came exactly once.
    EXPECT_EQ(docked, 1);
    EXPECT_EQ(t->Height(), 26) << "the caption is gone";
    Up(t, 0, 0);
    EXPECT_FALSE(t->Dragging());
  }
}

// A drag begun with another button ends when that button is let go: the
// pointer is no longer held for the toolbar, so later moves without a
// button must not carry it along, and the next press is the toolbar's own.
TEST(RibbonFloatingDrag, ADragByAnotherButtonEndsWithItsRelease) {
  // The messages of one button: press, release and the flag that moves carry while it is down.
  struct Case {
    const char* what;
    vcl::Cardinal down, up;
    vcl::WPARAM held;
  } const cases[] = {
      {"right button", vcl::WM_RBUTTONDOWN, vcl::WM_RBUTTONUP, vcl::MK_RBUTTON},
      {"middle button", vcl::WM_MBUTTONDOWN, vcl::WM_MBUTTONUP, vcl::MK_MBUTTON},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FloatRig rig;
    TLumDockPanel* panel = rig.Panel();
    TLumCustomToolBar* first = rig.Bar(panel, 2, 20, "First");
    TLumCustomToolBar* t = rig.Bar(panel, 2, 20, "Dragged");
    (void)first;
    // Docking put the two toolbars in rows of their own, so nothing stands in the way when this
    // one moves along its row.
    const int startLeft = t->Left();
    t->Perform(c.down, c.held, vcl::PointToLParam({3, 10}));
    ASSERT_TRUE(t->Dragging());
    // Held, the move drags the toolbar along its row.
    t->Perform(vcl::WM_MOUSEMOVE, c.held, vcl::PointToLParam({3 + 40, 10}));
    EXPECT_EQ(t->Left(), startLeft + 40);
    // The toolbar has moved 40 along with the cursor, so the cursor is at 3, 10 in its coordinates
    // again.
    t->Perform(c.up, 0, vcl::PointToLParam({3, 10}));
    EXPECT_FALSE(t->Dragging()) << "the release ends the drag";
    const int left = t->Left();
    // Had the drag survived the release, this move would take the toolbar 60 further.
    t->Perform(vcl::WM_MOUSEMOVE, 0, vcl::PointToLParam({3 + 60, 10}));
    EXPECT_EQ(t->Left(), left) << "a move without a button leaves the toolbar where it is";
    // The next press on the grip starts a drag of its own.
    Down(t, 3, 10);
    EXPECT_TRUE(t->Dragging());
    Up(t, 3, 10);
    EXPECT_FALSE(t->Dragging());
  }
  // With the left button still held, letting the right one go does not end
  // a left-button drag.
  FloatRig rig;
  TLumDockPanel* panel = rig.Panel();
  TLumCustomToolBar* t = rig.Bar(panel, 2, 20, "Held");
  Down(t, 3, 10);
  // The flags say that the left button is still down; the drag belongs to that button and ends
  // only with its own release.
  t->Perform(vcl::WM_RBUTTONUP, vcl::MK_LBUTTON, vcl::PointToLParam({3, 10}));
  EXPECT_TRUE(t->Dragging());
  Up(t, 3, 10);
  EXPECT_FALSE(t->Dragging());
}

// The refusals are tried one at a time on the same kind of drag, first those that stop a toolbar
// from floating, then those that limit where a floating one may dock.
TEST(RibbonFloatingDrag, WhoMayFloatAndWhereItMayDock) {
  FloatRig rig(400, 400);
  TLumDockPanel* top = rig.Panel(daTop);
  TLumDockPanel* bottom = rig.Panel(daBottom);
  // Presses the grip and pulls to 60 pixels above the parent, well past the 27 that tear a toolbar
  // off. The button stays down, so the caller can go on moving and has to send the release.
  auto tearOff = [&](TLumCustomToolBar* t) {
    const vcl::TPoint o = t->Parent()->ClientToScreen({0, 0});
    Down(t, 3, 10);
    MoveTo(t, {o.X + 40, o.Y - 60});
  };
  // OnCanFloat and AllowFloating keep it docked.
  TLumCustomToolBar* refused = rig.Bar(top, 1);
  refused->OnCanFloat = [](vcl::TObject*, bool& allow) { allow = false; };
  tearOff(refused);
  EXPECT_EQ(refused->State(), tsDocked);
  Up(refused, 0, 0);
  // The handler is removed so that AllowFloating alone has to refuse the next attempt.
  refused->OnCanFloat = nullptr;
  refused->SetAllowFloating(false);
  tearOff(refused);
  EXPECT_EQ(refused->State(), tsDocked);
  Up(refused, 0, 0);
  refused->SetLocked(true);
  Down(refused, 3, 10);
  EXPECT_FALSE(refused->Dragging()) << "a locked toolbar's grip does nothing";
  Up(refused, 3, 10);
  // dmParentDockPanelOnly: the bottom panel's zone does not take it.
  TLumCustomToolBar* t = rig.Bar(top, 1);
  t->SetDockMode(dmParentDockPanelOnly);
  tearOff(t);
  // Stops here if it did not float, since the docking checks below would otherwise say nothing
  // about the dock mode.
  ASSERT_EQ(t->State(), tsFloating);
  const vcl::TPoint b = bottom->ClientToScreen({0, 0});
  MoveTo(t, {b.X + 50, b.Y + 1});
  EXPECT_EQ(t->State(), tsFloating) << "not the bottom panel";
  const vcl::TPoint tp = top->ClientToScreen({0, 0});
  // 5 pixels below its own panel, inside the 15-pixel zone; the mode rules out other panels but
  // not this one.
  MoveTo(t, {tp.X + 150, tp.Y + top->Height() + 5});
  EXPECT_EQ(t->Parent(), top) << "its own panel";
  Up(t, 0, 0);
  // dmAll: the bottom panel takes it, turned to its side.
  TLumCustomToolBar* u = rig.Bar(top, 1);
  tearOff(u);
  ASSERT_EQ(u->State(), tsFloating);
  MoveTo(u, {b.X + 50, b.Y + 1});
  EXPECT_EQ(u->Parent(), bottom);
  // Docking in another panel makes that one the home, replacing the panel it was torn from.
  EXPECT_EQ(u->HomeDockPanel(), bottom);
  Up(u, 0, 0);
  // DockableTo without daBottom: not there.
  TLumCustomToolBar* v = rig.Bar(top, 1);
  v->SetDockableTo(TDockableTo{daTop});
  tearOff(v);
  // The bottom panel has grown upwards since `b` was taken, so the point now lies well inside it,
  // and still it must not take the toolbar.
  MoveTo(v, {b.X + 50, b.Y + 1});
  EXPECT_EQ(v->State(), tsFloating);
  Up(v, 0, 0);
  // The same rule asked directly, without a drag: only the top side is in the set.
  EXPECT_FALSE(v->CanDockTo(bottom));
  EXPECT_TRUE(v->CanDockTo(top));
}

// Side panels use the same distances, measured sideways: 26 stays, 27 floats. The second half is
// about which panels count as parent panels.
TEST(RibbonFloatingDrag, SideColumnsAndParentPanels) {
  FloatRig rig(400, 400);
  TLumDockPanel* left = rig.Panel(daLeft);
  TLumCustomToolBar* t = rig.Bar(left, 1);
  ASSERT_FALSE(t->Horizontal());
  const vcl::TPoint o = left->ClientToScreen({0, 0});
  struct Case {
    int beyond;  // cursor pixels left of the panel's left edge
    bool floats;
  };
  // Both cases use the same toolbar: the first leaves it docked, so the second can start from the
  // column, and after the loop it is floating.
  for (const Case c : {Case{26, false}, Case{27, true}}) {
    SCOPED_TRACE(c.beyond);
    // The grip of a vertical toolbar is at its top end, so the press point has its coordinates
    // exchanged.
    Down(t, 10, 3);
    ASSERT_TRUE(t->Dragging());
    MoveTo(t, {o.X - c.beyond, o.Y + 150});
    EXPECT_EQ(t->State(), c.floats ? tsFloating : tsDocked);
    Up(t, 0, 0);
  }
  EXPECT_TRUE(t->Horizontal()) << "floating turns it horizontal";
  // Back into the 15-pixel zone right of the column: vertical again.
  Down(t, 20, 5);
  // 14 pixels past the column's right edge is within the zone of 15.
  MoveTo(t, {o.X + left->Width() + 14, o.Y + 100});
  EXPECT_EQ(t->Parent(), left);
  EXPECT_FALSE(t->Horizontal());
  Up(t, 0, 0);
  // dmAllParentDockPanels: the panels beside its own, not one nested in
  // another control.
  auto* holder = new vcl::TPanel(rig.form);
  // The holder fills the form's remaining area and has a dock panel of its own. That panel is on
  // the same form, but its parent is not the parent of the toolbar's panel.
  holder->SetParent(rig.form);
  holder->SetAlign(vcl::TAlign::alClient);
  auto* nested = new TLumDockPanel(rig.form);
  nested->SetDockAlign(daBottom);
  nested->SetParent(holder);
  TLumDockPanel* top = rig.Panel(daTop);
  TLumCustomToolBar* u = rig.Bar(left, 1);
  u->SetDockMode(dmAllParentDockPanels);
  Down(u, 10, 3);
  MoveTo(u, {o.X - 60, o.Y + 150});
  ASSERT_EQ(u->State(), tsFloating);
  const vcl::TPoint n = nested->ClientToScreen({0, 0});
  // A point inside the nested panel, so only the dock mode can keep the toolbar from docking
  // there.
  MoveTo(u, {n.X + 80, n.Y + 1});
  EXPECT_EQ(u->State(), tsFloating) << "nested in another control";
  const vcl::TPoint tp = top->ClientToScreen({0, 0});
  MoveTo(u, {tp.X + 80, tp.Y + top->Height() + 3});
  EXPECT_EQ(u->Parent(), top) << "a sibling of its own panel";
  Up(u, 0, 0);
}

TEST(RibbonFloatingWindow, CaptionButtonsHotAndHinted) {
  FloatRig rig;
  TLumCustomToolBar* t = rig.Bar(rig.form, 2);
  t->SetHintCloseButton("Close this toolbar");
  t->MakeFloating(20, 20, true);
  const vcl::TRect band = t->GetCaptionRect();
  // The middle of the close button: half a caption height and 1 more in from the band's right end.
  // With a caption of 16 that is 9 from the right and 8 from the top.
  const vcl::TPoint close{band.Right - t->CaptionHeight() / 2 - 1, band.Top + t->CaptionHeight() / 2};
  Move(t, close.X, close.Y, false);
  EXPECT_TRUE(t->CloseButtonHot());
  vcl::THintInfo info;
  info.CursorPos = t->ClientToScreen(close);
  // The message carries a pointer to the hint record, and the toolbar answers by writing the text
  // into it.
  t->Perform(vcl::CM_HINTSHOW, 0, reinterpret_cast<vcl::LPARAM>(&info));
  EXPECT_EQ(info.HintStr, "Close this toolbar");
  vcl::THintInfo elsewhere;
  elsewhere.CursorPos = t->ClientToScreen({4, 4});
  elsewhere.HintStr = "own hint";
  t->Perform(vcl::CM_HINTSHOW, 0, reinterpret_cast<vcl::LPARAM>(&elsewhere));
  // Away from the button the record is left as it came, so a hint set by others survives.
  EXPECT_EQ(elsewhere.HintStr, "own hint");
  t->Perform(vcl::CM_MOUSELEAVE);
  EXPECT_FALSE(t->CloseButtonHot()) << "leaving clears it";
}

// A parent that reports itself as a ribbon group's host; that answer is all that sets it apart
// from an ordinary panel.
class RibbonHostPanel : public vcl::TPanel, public IToolBarHost {
 public:
  using vcl::TPanel::TPanel;
  bool RibbonGroupHost() const override { return true; }
};

TEST(RibbonFloatingDrag, RibbonPageToolBarNeverFloats) {
  FloatRig rig;
  auto* page = new RibbonHostPanel(rig.form);
  page->SetParent(rig.form);
  page->SetBounds(0, 0, 300, 100);
  TLumCustomToolBar* t = rig.Bar(page, 1);
  // Floating is allowed by the toolbar itself, so the refusal below can only come from its parent.
  ASSERT_TRUE(t->AllowFloating());
  t->MakeFloating(10, 10, true);
  EXPECT_EQ(t->State(), tsFixed);
  EXPECT_EQ(t->FloatingWindow(), nullptr);
  // The same press on the grip that starts a drag in the other tests.
  Down(t, 3, 10);
  EXPECT_FALSE(t->Dragging());
  Up(t, 3, 10);
}

// Time is driven by hand: the window takes over the form's visibility only as the clock moves on
// and messages are processed, and the manual clock makes that happen without waiting.
TEST(RibbonFloatingWindow, FollowsItsFormAndCloses) {
  auto clock = std::make_shared<rtl::ManualClock>(1000000);
  rtl::InstallClock(clock);
  // Declared before the rig and so destroyed after it: the manual clock stays in place until the
  // form and its window are gone, and is removed on any way out of the test.
  struct Restore {
    ~Restore() { rtl::InstallClock(nullptr); }
  } restore;
  FloatRig rig;
  TLumDockPanel* panel = rig.Panel();
  TLumCustomToolBar* t = rig.Bar(panel, 1);
  rig.form->Hide();
  t->MakeFloating(10, 10, true);
  TFloatingWindow* w = t->FloatingWindow();
  EXPECT_FALSE(w->Visible()) << "the form is hidden: so is the window";
  // Both parts are needed, first the time passing and then the messages being handled.
  auto tick = [&] {
    clock->Advance(40);
    vcl::Application->ProcessMessages();
  };
  rig.form->Show();
  tick();
  EXPECT_TRUE(w->Visible()) << "shown with the form";
  rig.form->Hide();
  tick();
  EXPECT_FALSE(w->Visible()) << "hidden with the form";
  rig.form->Show();
  tick();
  EXPECT_TRUE(w->Visible());
  // The close button: hidden, OnClose fires.
  int closed = 0;
  t->OnClose = [&](vcl::TObject*) { ++closed; };
  const vcl::TRect band = t->GetCaptionRect();
  const int cx = band.Right - t->CaptionHeight() / 2 - 1, cy = band.Top + t->CaptionHeight() / 2;
  Down(t, cx, cy);
  // A press on the button belongs to the button, although it lies in the caption.
  EXPECT_FALSE(t->Dragging());
  Up(t, cx, cy);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(t->Visible());
  EXPECT_FALSE(w->Visible());
  // With AutoDockOnClose it goes home instead.
  t->SetVisible(true);
  t->SetAutoDockOnClose(true);
  t->CloseFloating();
  EXPECT_EQ(t->Parent(), panel);
  EXPECT_EQ(t->State(), tsDocked);
  EXPECT_EQ(t->FloatingWindow(), nullptr);
  // Going home is not a close, so the event has not come a second time.
  EXPECT_EQ(closed, 1);
}

// One file goes through three rigs: the first writes a floating toolbar, the second restores it
// and writes it as docked, and the third reads under a changed name.
TEST(RibbonFloatingState, SavedAndRestored) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tolvane-floating-" + std::to_string(::getpid()) + ".ini");
  // The process id keeps test processes that run side by side apart; a file left by an earlier
  // process with the same id is removed.
  std::filesystem::remove(file);
  // The file, key and section are set before the switch, so persistence is never on with only half
  // its settings.
  auto persist = [&](TLumDockPanel* p) {
    p->Persistence()->SetLocation(plIniFile);
    p->Persistence()->SetKey(file.string());
    p->Persistence()->SetSection("Docks");
    p->Persistence()->SetEnabled(true);
  };
  {
    FloatRig rig;
    TLumDockPanel* panel = rig.Panel();
    persist(panel);
    TLumCustomToolBar* t = rig.Bar(panel, 4, 20, "Tools");
    TLumCustomToolBar* stay = rig.Bar(panel, 1, 20, "Stay");
    t->ToolBarControl(1)->SetVisible(false);
    t->MakeFloating(120, 130, true);
    t->SetFloatingRows(2);
    (void)stay;
  }
  // Opened after the block, when the form and everything on it has been freed, so whatever the
  // toolbars write on the way out is in the file.
  rtl::TMemIniFile ini(file.string());
  const char* sec = "UnDockedRorIvezEvis";
  EXPECT_EQ(ini.ReadString(sec, "Tools.Name", ""), "Tools");
  // 1 stands for floating; the docked state is stored as 0, as checked further down.
  EXPECT_EQ(ini.ReadInteger(sec, "Tools.State", -1), 1);
  EXPECT_EQ(ini.ReadInteger(sec, "Tools.FloatingRows", -1), 2);
  EXPECT_EQ(ini.ReadInteger(sec, "Tools.Left", -1), 120);
  EXPECT_EQ(ini.ReadInteger(sec, "Tools.Top", -1), 130);
  EXPECT_EQ(ini.ReadInteger(sec, "Tools.Visible", -1), 1);
  // The key joins the toolbar's name and the control's name. Only control 1 was hidden, so it has
  // 0 and its neighbour 1.
  EXPECT_EQ(ini.ReadInteger(sec, "Tools.ToolsC1", -1), 0);
  EXPECT_EQ(ini.ReadInteger(sec, "Tools.ToolsC0", -1), 1);
  EXPECT_FALSE(ini.ValueExists(sec, "Stay.State")) << "a docked toolbar never stored floating writes no state";
  // Docked toolbars go to the panel's own section and floating ones to a separate one, so only
  // \"Stay\" is counted here.
  EXPECT_EQ(ini.ReadInteger("Docks", "ToolBarCount", -1), 1) << "the panel keeps only its docked one";
  {
    // Streamed again: the panel's loading lets the toolbar float first.
    FloatRig rig;
    TLumDockPanel* panel = rig.Panel();
    // Loading begins before the toolbars exist, as when a form is streamed, so the stored state is
    // applied at EndLoad and not as each one arrives.
    panel->BeginLoad();
    persist(panel);
    TLumCustomToolBar* t = rig.Bar(panel, 4, 20, "Tools");
    TLumCustomToolBar* stay = rig.Bar(panel, 1, 20, "Stay");
    panel->EndLoad();
    EXPECT_EQ(t->State(), tsFloating);
    ASSERT_NE(t->FloatingWindow(), nullptr);
    EXPECT_EQ(t->FloatingWindow()->Left(), 120);
    EXPECT_EQ(t->FloatingWindow()->Top(), 130);
    EXPECT_EQ(t->FloatingRows(), 2);
    EXPECT_FALSE(t->ToolBarControl(1)->Visible());
    EXPECT_TRUE(t->StateLoaded());
    EXPECT_EQ(stay->State(), tsDocked);
    // The floating toolbar takes no row; the one row belongs to \"Stay\".
    EXPECT_EQ(panel->RowCount(), 1);
    // Docked again and saved: its state says docked now.
    t->SetParent(panel);
  }
  // A new object, because the first one holds the contents it read when it was created.
  rtl::TMemIniFile after(file.string());
  EXPECT_EQ(after.ReadInteger(sec, "Tools.State", -1), 0);
  // Stored under another name: only the control visibilities apply.
  {
    FloatRig rig;
    TLumCustomToolBar* other = rig.Bar(rig.form, 4, 20, "Tools");
    // Built as \"Tools\" and then renamed: the toolbar no longer matches its stored name, while
    // its controls keep the names they were stored under.
    other->SetName("Renamed");
    other->Persistence()->SetLocation(plIniFile);
    other->Persistence()->SetKey(file.string());
    other->Persistence()->SetEnabled(true);
    other->LoadFloatingState();
    EXPECT_NE(other->State(), tsFloating);
    // Switched off before the rig is freed, so persistence is no longer on for this toolbar when
    // it goes.
    other->Persistence()->SetEnabled(false);
  }
  std::filesystem::remove(file);
}

}  // namespace
