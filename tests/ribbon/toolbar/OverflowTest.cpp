// A toolbar docked in a dock panel that is too short for its controls:
// the lowest-priority controls leave it (their group's separator with
// them) and come back as the panel widens, most recently hidden first;
// the right handle drops the option selector listing them; a click in the
// selector brings a control back and another one goes; the floating
// toolbar's option button drops the same selector.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "ribbon/RorIvezEviButtons.h"
#include "ribbon/RorIvezEviDockPanel.h"
#include "ribbon/RorIvezEviFloating.h"
#include "ribbon/RorIvezEviOptionWindow.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "rtl/Clock.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/Messages.h"
#include "vcl/PopupWindow.h"

namespace {

using namespace ribbon;

void PumpEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    vcl::Application->ProcessMessages();
  }
}

void PressAt(vcl::TWinControl* c, vcl::TPoint p) {
  QTest::mousePress(c->Widget(), Qt::LeftButton, {}, QPoint(p.X, p.Y));
  QTest::mouseRelease(c->Widget(), Qt::LeftButton, {}, QPoint(p.X, p.Y));
  PumpEvents();
}

void MoveTo(vcl::TWinControl* c, vcl::TPoint p) {
  QWidget* w = c->Widget();
  const QPointF at(p.X, p.Y);
  QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
  QCoreApplication::processEvents();
}

// A dock panel along the top of a form and one toolbar in it holding
// named controls ("|" makes a separator, anything else a 40 x 20 panel or
// a toolbar button).
struct OverflowRig {
  std::shared_ptr<rtl::ManualClock> clock = std::make_shared<rtl::ManualClock>(1000000);
  vcl::TForm* form = nullptr;
  TLumDockPanel* panel = nullptr;
  TLumCustomToolBar* bar = nullptr;
  std::vector<vcl::TControl*> controls;

  explicit OverflowRig(const std::vector<std::string>& names, bool buttons = false, TDockAlign align = daTop) {
    rtl::InstallClock(clock);
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(20, 20, 700, 300);
    form->SetClientWidth(680);
    form->SetClientHeight(260);
    panel = new TLumDockPanel(form);
    panel->SetDockAlign(align);
    panel->SetParent(form);
    bar = new TLumCustomToolBar(form);
    bar->SetName("Standard");
    bar->SetCaption("Standard");
    int left = 10;
    for (const std::string& n : names) {
      vcl::TControl* c;
      if (n == "|") {
        c = new TRorIvezEviSeparator(form);
      } else if (buttons) {
        auto* b = new TLumCustomToolBarButton(form);
        b->SetCaption(n.c_str());
        b->SetShowCaption(true);
        c = b;
      } else {
        auto* p = new vcl::TPanel(form);
        p->SetBounds(0, 0, 40, 20);
        c = p;
      }
      c->SetName(n == "|" ? ("Sep" + std::to_string(controls.size())).c_str() : n.c_str());
      c->SetBounds(left, 2, c->Width(), c->Height());
      c->SetParent(bar);
      left += c->Width() + 1;
      controls.push_back(c);
    }
    bar->SetParent(panel);
    form->Show();
    PumpEvents();
  }
  ~OverflowRig() {
    vcl::Free(form);
    PumpEvents();
    rtl::InstallClock(nullptr);
  }
  vcl::TControl* C(const std::string& name) const {
    for (vcl::TControl* c : controls)
      if (c->Name() == name.c_str()) return c;
    ADD_FAILURE() << "no control " << name;
    return nullptr;
  }
  // The length that shows every control.
  int Full() const { return bar->FullLength(); }
  // The panel made so wide that the toolbar's row gives it Length.
  void RowFor(int Length) {
    // The row runs from 1 to the panel's far side less 1, and the toolbar
    // keeps 2 pixels from either end.
    const int target = Length + 6;
    if (bar->Horizontal())
      form->SetClientWidth(form->ClientWidth() + target - panel->Width());
    else
      form->SetClientHeight(form->ClientHeight() + target - panel->Height());
    PumpEvents();
  }
  std::string Hidden() const {
    std::string s;
    for (vcl::TControl* c : bar->HiddenList()) s += (s.empty() ? "" : " ") + std::string(c->Name().c_str());
    return s;
  }
  // The controls placed on the bar, left to right.
  std::string Shown() const {
    std::string s;
    for (int i = 0; i < bar->ToolBarControlCount(); ++i) {
      vcl::TControl* c = bar->ToolBarControl(i);
      if (c->Parent() == bar && c->Top() < bar->Height() && c->Left() < bar->Width())
        s += (s.empty() ? "" : " ") + std::string(c->Name().c_str());
    }
    return s;
  }
  vcl::TPoint HandleMid() const {
    const vcl::TRect r = bar->GetRightHandleRect();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};

const std::vector<std::string> kGroups = {"A", "B", "|", "C", "|", "D", "E"};

// Narrowing by `Short` pixels after the controls in `Used` were used (each
// moves to the front of the priority order): what overflow took off, in
// the order taken, and what stays on the bar.
TEST(RibbonDockedOverflow, NarrowingHidesByPriority) {
  struct Case {
    const char* what;
    std::vector<std::string> used;
    int shortBy;
    const char* hidden;
    const char* shown;
  };
  const Case cases[] = {
      {"exact length: nothing goes", {}, 0, "", "A B Sep2 C Sep4 D E"},
      {"one pixel short: the lowest priority, the last", {}, 1, "E", "A B Sep2 C Sep4 D"},
      {"the last used: the lowest is another", {"E"}, 1, "D", "A B Sep2 C Sep4 E"},
      {"a lone button takes its separator before it", {"A", "B", "D", "E"}, 1, "C Sep2", "A B Sep4 D E"},
      {"a first group takes the separator after it", {"C", "D", "E"}, 41, "B A Sep2", "C Sep4 D E"},
      {"two whole groups", {"A", "B"}, 121, "E D Sep4 C Sep2", "A B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OverflowRig rig(kGroups);
    for (const std::string& u : c.used) rig.bar->ControlUsed(rig.C(u));
    const int full = rig.Full();
    ASSERT_EQ(full, 9 + 5 * 40 + 2 * rig.C("Sep2")->Width() + 14);
    rig.RowFor(full - c.shortBy);
    ASSERT_EQ(rig.bar->Width(), full - c.shortBy) << "panel " << rig.panel->Width() << " form " << rig.form->ClientWidth() << " left " << rig.bar->Left() << " minw " << rig.bar->Constraints()->MinWidth << " maxw " << rig.bar->Constraints()->MaxWidth;
    EXPECT_EQ(rig.Hidden(), c.hidden);
    EXPECT_EQ(rig.Shown(), c.shown);
    // What stays fits before the handle.
    int right = 0;
    for (int i = 0; i < rig.bar->ToolBarControlCount(); ++i) {
      vcl::TControl* k = rig.bar->ToolBarControl(i);
      if (k->Parent() == rig.bar && k->Top() < rig.bar->Height()) right = std::max(right, k->Left() + k->Width());
    }
    EXPECT_LE(right, rig.bar->Width() - rig.bar->HandleWidth());
  }
}

// Widening brings back the most recently hidden first; a control whose
// group went whole comes back with its separator only when both fit.
TEST(RibbonDockedOverflow, WideningBringsBackInOrder) {
  struct Step {
    int shortBy;
    const char* hidden;
  };
  struct Case {
    const char* what;
    std::vector<std::string> used;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"last group out and back",
       {},
       {{80, "E D Sep4"}, {79, "E D Sep4"}, {40, "E"}, {1, "E"}, {0, ""}}},
      {"first group: separator and control or nothing",
       {"C", "D", "E"},
       {{42, "B A Sep2"}, {41, "B A Sep2"}, {40, "B"}, {39, "B"}, {0, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OverflowRig rig(kGroups);
    for (const std::string& u : c.used) rig.bar->ControlUsed(rig.C(u));
    const int full = rig.Full();
    for (const Step& s : c.steps) {
      rig.RowFor(full - s.shortBy);
      EXPECT_EQ(rig.Hidden(), s.hidden) << "short by " << s.shortBy;
    }
    EXPECT_EQ(rig.Shown(), "A B Sep2 C Sep4 D E");
  }
}

TEST(RibbonDockedOverflow, FullSizeAndAutoArrangeOff) {
  OverflowRig rig(kGroups);
  const int full = rig.Full();
  rig.RowFor(full - 100);
  EXPECT_EQ(rig.Hidden(), "E D Sep4 C Sep2");
  rig.bar->SetFullSize(true);
  PumpEvents();
  EXPECT_EQ(rig.Hidden(), "") << "a full-size toolbar shows all";
  // Laid out in one band again, whether the row is long enough or not.
  int x = rig.bar->GetDragGripStart();
  for (vcl::TControl* c : rig.controls) {
    EXPECT_EQ(c->Parent(), rig.bar);
    EXPECT_EQ(c->Left(), x) << c->Name().c_str();
    EXPECT_EQ(c->Top(), 2) << c->Name().c_str();
    x += c->Width();
  }

  OverflowRig off(kGroups);
  off.bar->ControlUsed(off.C("E"));
  ASSERT_EQ(off.bar->PriorityList().front(), off.C("E"));
  off.bar->SetAutoArrangeButtons(false);
  EXPECT_EQ(off.bar->PriorityList().front(), off.C("A")) << "back to the display order";
  off.bar->ControlUsed(off.C("E"));
  EXPECT_EQ(off.bar->PriorityList().front(), off.C("A")) << "use changes nothing without AutoArrangeButtons";
  off.RowFor(off.Full() - 1);
  EXPECT_EQ(off.Hidden(), "E");
}

// The dock panel's shrink cascade: narrowing the panel pushes the second
// toolbar into the gap before it, then shrinks both to their minimum
// length, and overflow takes their controls off as they shrink.
TEST(RibbonDockedOverflow, ShrinkCascadeEndsInOverflow) {
  OverflowRig rig({"A", "B", "C"});
  auto* second = new TLumCustomToolBar(rig.form);
  for (int i = 0; i < 3; ++i) {
    auto* p = new vcl::TPanel(rig.form);
    p->SetBounds(0, 0, 40, 20);
    p->SetName(("X" + std::to_string(i)).c_str());
    p->SetParent(second);
  }
  second->SetParent(rig.panel);
  rig.panel->Rows()->MoveToRow(second, 0);
  PumpEvents();
  ASSERT_EQ(second->RowIndex(), 0);
  const int full = rig.Full();
  ASSERT_EQ(full, 9 + 120 + 14);
  ASSERT_EQ(second->Width(), full);
  // Room for both and a gap: nothing hidden.
  rig.form->SetClientWidth(2 * full + 40);
  PumpEvents();
  EXPECT_TRUE(rig.bar->HiddenList().empty());
  EXPECT_TRUE(second->HiddenList().empty());
  const int rowEnd = rig.panel->Width() - 1;
  // Tighter: the second moves left into the gap, nobody shrinks yet.
  rig.form->SetClientWidth(2 * full + 8);
  PumpEvents();
  EXPECT_EQ(second->Left(), rig.bar->Left() + rig.bar->Width() + 2);
  EXPECT_EQ(rig.bar->Width(), full);
  EXPECT_EQ(second->Width(), full);
  EXPECT_TRUE(rig.bar->HiddenList().empty());
  // Tighter still: the toolbars shrink and their last controls go.
  rig.form->SetClientWidth(2 * full - 40);
  PumpEvents();
  EXPECT_LT(rig.bar->Width() + second->Width(), 2 * full);
  EXPECT_LE(second->Left() + second->Width(), rig.panel->Width() - 3);
  EXPECT_EQ(rig.bar->HiddenList().size() + second->HiddenList().size(), 2u) << rowEnd;
  // Down to the minimum: each keeps 60 pixels and shows nothing.
  rig.form->SetClientWidth(100);
  PumpEvents();
  EXPECT_EQ(rig.bar->Width(), 60);
  EXPECT_EQ(second->Width(), 60);
  EXPECT_EQ(rig.bar->HiddenList().size(), 3u);
  EXPECT_EQ(second->HiddenList().size(), 3u);
  // Wide again: everything back.
  rig.form->SetClientWidth(2 * full + 40);
  PumpEvents();
  EXPECT_TRUE(rig.bar->HiddenList().empty());
  EXPECT_TRUE(second->HiddenList().empty());
  EXPECT_EQ(rig.bar->Width(), full);
  EXPECT_EQ(second->Width(), full);
}

QImage GrabOf(vcl::TWinControl* c) { return c->Widget()->grab().toImage(); }

bool Near(QRgb p, vcl::TColor c, int tolerance = 24) {
  const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
         std::abs(qBlue(p) - b) <= tolerance;
}

// The right handle by real clicks: the selector lists what overflow took
// off (the toolbar keeps it in its lists), the handle paints pressed while
// it shows, and a click on a hidden button brings it back while another
// goes.
// A group's members reach each other between the toolbar and its option
// selector, whichever side goes down.
TEST(RibbonDockedOverflow, AGroupSpansTheToolBarAndItsSelector) {
  OverflowRig rig({"New", "Open", "|", "Save", "Print"}, true);
  auto* onBar = static_cast<TLumCustomToolBarButton*>(rig.C("New"));
  auto* parked = static_cast<TLumCustomToolBarButton*>(rig.C("Save"));
  onBar->SetGroupIndex(1);
  parked->SetGroupIndex(1);
  rig.RowFor(rig.Full() - rig.C("Print")->Width() - rig.C("Save")->Width() + 1);
  ASSERT_EQ(rig.Hidden(), "Print Save Sep2");
  PressAt(rig.bar, rig.HandleMid());
  ASSERT_EQ(parked->Parent(), rig.bar->ControlSelectorPanel());
  parked->SetDown(true);
  onBar->SetDown(true);
  EXPECT_TRUE(onBar->Down());
  EXPECT_FALSE(parked->Down()) << "the member in the selector goes up";
  parked->SetDown(true);
  EXPECT_FALSE(onBar->Down()) << "and the one on the bar when the other goes down";
}

// A control freed while the selector shows it leaves the toolbar's lists;
// the selector then closes over what is left.
TEST(RibbonDockedOverflow, AControlFreedInTheSelectorLeavesTheToolBar) {
  OverflowRig rig({"New", "Open", "|", "Save", "Print"}, true);
  rig.RowFor(rig.Full() - rig.C("Print")->Width() - rig.C("Save")->Width() + 1);
  ASSERT_EQ(rig.Hidden(), "Print Save Sep2");
  PressAt(rig.bar, rig.HandleMid());
  vcl::TControl* save = rig.C("Save");
  ASSERT_EQ(save->Parent(), rig.bar->ControlSelectorPanel());
  vcl::Free(save);
  std::erase(rig.controls, save);
  EXPECT_EQ(rig.bar->ToolBarControlCount(), 4);
  EXPECT_EQ(rig.Hidden(), "Print Sep2");
  EXPECT_EQ(rig.bar->PriorityList().size(), 4u);
  rig.bar->HideOptionSelector();
  PumpEvents();
  EXPECT_EQ(rig.C("Print")->Parent(), rig.bar) << "the other parked control is back on the toolbar";
}

TEST(RibbonDockedOverflow, HandleDropsTheSelectorAndAClickSwaps) {
  OverflowRig rig({"New", "Open", "|", "Save", "Print"}, true);
  rig.bar->SetHintOptionButton("More buttons");
  int clicks = 0;
  auto* save = static_cast<TLumCustomToolBarButton*>(rig.C("Save"));
  save->OnClick = [&](vcl::TObject*) { ++clicks; };
  const int full = rig.Full();
  rig.RowFor(full - rig.C("Print")->Width() - rig.C("Save")->Width() + 1);
  ASSERT_EQ(rig.Hidden(), "Print Save Sep2");

  TCustomRorIvezEviStyler* s = rig.bar->CurrentStyler();
  // Inside the handle's second gradient band, clear of its signs.
  const int px = rig.bar->Width() - 6, py = 2;
  EXPECT_TRUE(Near(GrabOf(rig.bar).pixel(px, py), s->RightHandleColor(), 40));
  MoveTo(rig.bar, rig.HandleMid());
  EXPECT_TRUE(rig.bar->HandleHot());
  EXPECT_TRUE(Near(GrabOf(rig.bar).pixel(px, py), s->RightHandleColorHot(), 40));

  PressAt(rig.bar, rig.HandleMid());
  TOptionSelectorWindow* w = rig.bar->OptionSelectorWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Visible());
  TControlSelectorPanel* p = rig.bar->ControlSelectorPanel();
  ASSERT_EQ(p->ListedControlCount(), 2) << "the hidden separator would come last: not listed";
  EXPECT_EQ(p->ListedControl(0), rig.C("Save"));
  EXPECT_EQ(p->ListedControl(1), rig.C("Print"));
  EXPECT_EQ(rig.C("Save")->Parent(), p);
  // The toolbar keeps them in its lists while the selector shows them.
  EXPECT_EQ(rig.bar->ToolBarControlCount(), 5);
  EXPECT_EQ(rig.Hidden(), "Print Save Sep2");
  EXPECT_EQ(rig.bar->PriorityList().size(), 5u);
  const vcl::TPoint expected = rig.panel->ClientToScreen(
      {rig.bar->Left() + rig.bar->Width() - 12, rig.bar->Top() + rig.bar->Height() + 1});
  EXPECT_EQ(w->Left(), expected.X);
  EXPECT_EQ(w->Top(), expected.Y);
  EXPECT_TRUE(Near(GrabOf(rig.bar).pixel(px, py), s->RightHandleColorDown(), 40)) << "pressed while it shows";

  {
    // The gallery: the toolbar with its selector dropped below the handle.
    const QImage bar = GrabOf(rig.bar), sel = GrabOf(w);
    const vcl::TPoint barAt = rig.bar->ClientToScreen({0, 0});
    QImage gallery(std::max(bar.width(), w->Left() - barAt.X + sel.width()) + 10,
                   bar.height() + sel.height() + 20, QImage::Format_RGB32);
    gallery.fill(Qt::white);
    QPainter painter(&gallery);
    painter.drawImage(5, 5, bar);
    painter.drawImage(5 + w->Left() - barAt.X, 5 + w->Top() - barAt.Y, sel);
    painter.end();
    EXPECT_TRUE(gallery.save(TOLVANE_BUILD_DIR "/ribbon_docked_overflow.png"));
  }

  // A click on Save in the selector: it runs, comes back to the bar at
  // the front of the priorities, and Open (now the lowest) goes instead.
  const vcl::TRect r = save->BoundsRect();
  PressAt(p, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  PumpEvents();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(w->Visible());
  EXPECT_EQ(save->Parent(), rig.bar);
  EXPECT_EQ(rig.bar->PriorityList().front(), save);
  EXPECT_EQ(rig.C("Print")->Parent(), rig.bar) << "hidden again on the toolbar, out of sight";
  EXPECT_NE(rig.Hidden().find("Print"), std::string::npos);
  EXPECT_NE(rig.Shown().find("Save"), std::string::npos);
  EXPECT_EQ(rig.Shown().find("Open"), std::string::npos) << rig.Shown();
  EXPECT_FALSE(rig.bar->HandlePressed());
}

// Where the selector drops: below the handle, lifted above the work
// area's bottom, pulled in at the monitor's right edge, or left of a
// right-docked toolbar; nothing to show drops nothing.
TEST(RibbonDockedOverflow, SelectorPlacementAndOptionClick) {
  const vcl::TRect work = vcl::PrimaryWorkArea();
  struct Case {
    const char* what;
    TDockAlign align;
    int formLeft, formTop;
  };
  const Case cases[] = {
      {"below the handle", daTop, 20, 20},
      {"lifted at the bottom", daBottom, 20, work.Bottom - 300},
      {"pulled in at the right", daTop, work.Right - 300, 20},
      {"left of a right column", daRight, work.Right - 720, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OverflowRig rig(kGroups, false, c.align);
    rig.form->SetBounds(c.formLeft, c.formTop, rig.form->Width(), rig.form->Height());
    rig.bar->SetAutoOptionMenu(true);
    vcl::TPoint client{-1, -1}, screen{-1, -1};
    rig.bar->OnOptionClick = [&](vcl::TObject*, vcl::TPoint cp, vcl::TPoint sp) {
      client = cp;
      screen = sp;
    };
    rig.RowFor(rig.Full() - 1);
    PumpEvents();
    ASSERT_EQ(rig.Hidden(), "E");
    PressAt(rig.bar, rig.HandleMid());
    TOptionSelectorWindow* w = rig.bar->OptionSelectorWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Visible());
    const vcl::TPoint at{rig.bar->Left() + rig.bar->Width() - 12, rig.bar->Top() + rig.bar->Height() + 1};
    EXPECT_EQ(client.X, at.X);
    EXPECT_EQ(client.Y, at.Y);
    const vcl::TPoint sp = rig.panel->ClientToScreen(at);
    EXPECT_EQ(screen.X, sp.X);
    EXPECT_EQ(screen.Y, sp.Y);
    const int ww = w->Width(), wh = w->Height();
    int x = sp.X, y = sp.Y;
    if (y + wh + 2 > work.Bottom) y = work.Bottom - wh - 2;
    if (x + ww > work.Right) x = c.align == daRight ? rig.bar->ClientToScreen({0, 0}).X - ww : work.Right - ww;
    EXPECT_EQ(w->Left(), x);
    EXPECT_EQ(w->Top(), y);
    EXPECT_FALSE(rig.bar->HandlePressed());
    EXPECT_FALSE(rig.bar->HandleHot()) << "cleared after an option click";
    w->HideWindow();
    PumpEvents();
  }

  OverflowRig plain(kGroups);
  PressAt(plain.bar, plain.HandleMid());
  EXPECT_TRUE(plain.bar->OptionSelectorWindow() == nullptr || !plain.bar->OptionSelectorWindow()->Visible())
      << "nothing hidden, no entries: nothing drops";
}

TEST(RibbonDockedOverflow, OptionHintOverTheHandle) {
  struct Case {
    const char* what;
    bool showHint;
    const char* text;
    bool indicator;
    bool overHandle;
    bool replaced;
  };
  const Case cases[] = {
      {"over the handle", true, "More buttons", true, true, true},
      {"off the handle", true, "More buttons", true, false, false},
      {"ShowHint off", false, "More buttons", true, true, false},
      {"no text", true, "", true, true, false},
      {"no indicator", true, "More buttons", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OverflowRig rig(kGroups);
    rig.bar->SetShowHint(c.showHint);
    rig.bar->SetHintOptionButton(c.text);
    rig.bar->SetShowOptionIndicator(c.indicator);
    vcl::THintInfo info;
    info.HintControl = rig.bar;
    info.HintStr = "Standard";
    info.CursorPos = rig.bar->ClientToScreen(c.overHandle ? rig.HandleMid() : vcl::TPoint{20, 10});
    rig.bar->Perform(vcl::CM_HINTSHOW, 0, reinterpret_cast<vcl::LPARAM>(&info));
    EXPECT_EQ(std::string(info.HintStr.c_str()), c.replaced ? "More buttons" : "Standard");
  }
}

// The floating toolbar's caption option button drops the selector at its
// own point; floating, nothing is hidden, so it shows the entries only.
TEST(RibbonDockedOverflow, FloatingOptionButton) {
  for (bool showClose : {true, false}) {
    SCOPED_TRACE(showClose ? "with close button" : "without close button");
    OverflowRig rig(kGroups);
    rig.RowFor(rig.Full() - 50);
    ASSERT_FALSE(rig.bar->HiddenList().empty());
    rig.bar->SetShowClose(showClose);
    rig.bar->SetAutoOptionMenu(true);
    vcl::TPoint client{-1, -1};
    rig.bar->OnOptionClick = [&](vcl::TObject*, vcl::TPoint cp, vcl::TPoint) { client = cp; };
    rig.bar->MakeFloating(200, 200, true);
    PumpEvents();
    ASSERT_EQ(rig.bar->State(), tsFloating);
    EXPECT_TRUE(rig.bar->HiddenList().empty());
    // The caption's option button: left of the close button, or in its
    // place.
    const vcl::TRect band = rig.bar->GetCaptionRect();
    const int ch = rig.bar->CaptionHeight();
    vcl::TRect o{band.Right - ch - 1, band.Top + 1, band.Right - 1, band.Bottom - 1};
    if (showClose) o = vcl::TRect{o.Left - 2 - ch, o.Top, o.Left - 2, o.Bottom};
    PressAt(rig.bar, {(o.Left + o.Right) / 2, (o.Top + o.Bottom) / 2});
    TOptionSelectorWindow* w = rig.bar->OptionSelectorWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Visible());
    const vcl::TPoint at{rig.bar->Left() + rig.bar->Width() + (showClose ? 0 : 20) - 40,
                         rig.bar->Top() + rig.bar->CaptionHeight() - 2};
    EXPECT_EQ(client.X, at.X);
    EXPECT_EQ(client.Y, at.Y);
    const vcl::TPoint sp = rig.bar->ClientToScreen(at);
    EXPECT_EQ(w->Left(), sp.X);
    EXPECT_EQ(w->Top(), sp.Y);
    EXPECT_EQ(rig.bar->ControlSelectorPanel()->ListedControlCount(), 0);
    w->HideWindow();
    PumpEvents();
  }
}

}  // namespace
