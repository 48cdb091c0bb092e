// The editor's windows and their manager: routing, hit tests, walks,
// focus, painting, deferred messages, hints, labels, overlap lists and
// auto-scroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "htmledit/view/psBlending.h"
#include "htmledit/view/psHints.h"
#include "htmlview/ViewFixture.h"
#include "rtl/Clock.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/TestCanvases.h"

namespace {

using namespace htmlview;
using htmlview::testing::FakeHost;
using htmlview::testing::LogWindow;
using htmlview::testing::MessageLog;

// A manager over the fake host's screen surface, with a tree of logging
// windows installed under a root of 400 by 300.
struct Tree {
  Tree() : Manager(&Host.Canvas) {
    Host.Canvas.SetViewRect({0, 0, 399, 299});
    Manager.OnGetDC = [this] { return Host.GetDC(); };
    Manager.OnReleaseDC = [this](vcl::TCanvas* dc) { Host.ReleaseDC(dc); };
    Manager.OnCreateTimer = [] { return vcl::Create<vcl::TTimer>(nullptr); };
    auto root = NewWindow<LogWindow>(nullptr, "root", &Log);
    Root = root.get();
    Root->SetBounds(0, 0, 400, 300);
    Manager.SetRootWindow(std::move(root));
  }
  LogWindow* Add(TpsWindow* aParent, const std::string& aName, Integer l, Integer t, Integer w, Integer h,
                 bool aFloating = false) {
    auto win = NewWindow<LogWindow>(aParent, aName, &Log);
    win->SetBounds(l, t, w, h);
    win->WindowFlags.SetFlag(wfFloating, aFloating);
    return static_cast<LogWindow*>(aParent->AddChild(std::move(win)));
  }
  FakeHost Host;
  MessageLog Log;
  TpsWindowManager Manager;
  LogWindow* Root;
};

TpsMessagePtr At(Byte aKind, Integer aId, Integer x, Integer y) {
  TpsMessagePtr m = TpsMessage::Create(aKind, aId);
  m->X = x;
  m->Y = y;
  return m;
}

TEST(Windows, TreeAndGeometry) {
  Tree t;
  LogWindow* a = t.Add(t.Root, "a", 10, 20, 100, 50);
  LogWindow* b = t.Add(a, "b", 5, 6, 30, 10);
  LogWindow* c = t.Add(t.Root, "c", 10, 80, 100, 50);
  EXPECT_EQ(b->GetAbsoluteLeft(), 15);
  EXPECT_EQ(b->GetAbsoluteTop(), 26);
  EXPECT_EQ(b->GetAbsoluteRect(), (TpsRect{15, 26, 44, 35}));
  EXPECT_EQ(b->GetDepth(), 2);
  EXPECT_EQ(b->GetRoot(), t.Root);
  EXPECT_EQ(c->PreviousSibling(), a);
  EXPECT_EQ(a->PreviousSibling(), nullptr);
  EXPECT_TRUE(t.Root->IsAncestorOf(b));
  EXPECT_FALSE(b->IsAncestorOf(b));
  EXPECT_TRUE(b->IsWithin(a));
  EXPECT_EQ(TpsWindow::FirstInDocumentOrder(c, b), b);
  EXPECT_EQ(TpsWindow::FirstInDocumentOrder(a, b), a);
  TpsWindow *ca, *cb;
  EXPECT_EQ(TpsWindow::FindCommonParent(b, c, ca, cb), t.Root);
  EXPECT_EQ(ca, a);
  EXPECT_EQ(cb, c);
  EXPECT_EQ(b->LocalToAbsolute({1, 1}), (TpsPoint{16, 27}));
  EXPECT_EQ(b->AbsoluteToLocal({16, 27}), (TpsPoint{1, 1}));
  t.Host.Canvas.SetOrigin(0, 20);
  EXPECT_EQ(b->AbsoluteToViewport({16, 27}), (TpsPoint{16, 7}));
  EXPECT_EQ(t.Root->ChildAt(16, 27, true), b);
  EXPECT_EQ(t.Root->ChildAt(400, 10, true), nullptr);
  b->SetSize(-1, 40);
  EXPECT_EQ(b->Width, 30);
  b->GrowHeightTo(20);
  EXPECT_EQ(b->Height, 40);
  Integer bottom;
  EXPECT_EQ(t.Root->LowestChild(false, bottom), c);
  EXPECT_EQ(bottom, 129);
  // A floated window owned inside a reaches lower than c.
  LogWindow* f = t.Add(t.Root, "f", 200, 100, 20, 60, true);
  f->Owner = b;
  EXPECT_EQ(a->LowestChild(true, bottom), f);
  EXPECT_EQ(bottom, 159 - 20);
  EXPECT_EQ(t.Root->FloatingWindows().size(), 1u);
  EXPECT_EQ(t.Root->LastChild(true), c);
  EXPECT_EQ(t.Root->LastChild(false), f);
}

// A child's place among its parent's children is found whatever its top
// says of it: stacked as laid out, all at the top, in reverse, below the
// parent's bottom or above its top; a window taken out, or never a child,
// has none.
TEST(Windows, EachChildIsFoundAtItsPlaceWhereverItsTopStands) {
  constexpr Integer kChildren = 200;
  const struct {
    const char* Name;
    std::function<Integer(Integer)> Top;
  } rows[] = {
      {"stacked", [](Integer i) { return i * 5; }},
      {"all at the top", [](Integer) { return 0; }},
      {"in reverse", [](Integer i) { return (kChildren - 1 - i) * 5; }},
      {"below the parent", [](Integer i) { return 5000 + i; }},
      {"above the parent", [](Integer i) { return -1 - i; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    Tree t;
    LogWindow* parent = t.Add(t.Root, "parent", 0, 0, 400, 1000);
    std::vector<LogWindow*> children;
    for (Integer i = 0; i < kChildren; ++i)
      children.push_back(t.Add(parent, "c" + std::to_string(i), 0, row.Top(i), 400, 5, i % 50 == 7));
    for (Integer i = 0; i < kChildren; ++i) {
      ASSERT_EQ(parent->IndexOfChild(children[i]), i);
      EXPECT_EQ(children[i]->PreviousSibling(), i > 0 ? children[i - 1] : nullptr);
      EXPECT_EQ(children[i]->NextSibling(), i + 1 < kChildren ? children[i + 1] : nullptr);
    }
    EXPECT_EQ(parent->IndexOfChild(t.Root), -1);
    EXPECT_EQ(parent->IndexOfChild(nullptr), -1);
    TpsWindowPtr taken = parent->RemoveChild(children[100]);
    EXPECT_EQ(parent->IndexOfChild(taken.get()), -1);
    EXPECT_EQ(parent->IndexOfChild(children[101]), 100);
  }
}

// Children taken out one by one, in any order, each come back as the one
// asked for, and those left keep their order: from the last (as a div frees
// its lines), from the first, from the middle outwards, and with their tops
// all at the top, where the place a top gives is no help.
TEST(Windows, ChildrenTakenOutInAnyOrderLeaveTheRestInTheirOrder) {
  constexpr Integer kChildren = 60;
  const struct {
    const char* Name;
    std::function<Integer(Integer)> Pick;  // index among those left
    std::function<Integer(Integer)> Top;
  } rows[] = {
      {"from the last", [](Integer n) { return n - 1; }, [](Integer i) { return i * 5; }},
      {"from the first", [](Integer) { return 0; }, [](Integer i) { return i * 5; }},
      {"from the middle", [](Integer n) { return n / 2; }, [](Integer i) { return i * 5; }},
      {"from the last, all at the top", [](Integer n) { return n - 1; }, [](Integer) { return 0; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    Tree t;
    LogWindow* parent = t.Add(t.Root, "parent", 0, 0, 400, kChildren * 5);
    std::vector<TpsWindow*> left;
    for (Integer i = 0; i < kChildren; ++i)
      left.push_back(t.Add(parent, "c" + std::to_string(i), 0, row.Top(i), 400, 5, i % 20 == 7));
    while (!left.empty()) {
      const auto at = left.begin() + row.Pick(static_cast<Integer>(left.size()));
      TpsWindow* asked = *at;
      TpsWindowPtr taken = parent->RemoveChild(asked);
      ASSERT_EQ(taken.get(), asked);
      left.erase(at);
      ASSERT_EQ(parent->ChildList(), TpsWindowList(left.begin(), left.end()));
      EXPECT_EQ(parent->RemoveChild(asked), nullptr);
    }
  }
  // A window that is not a child is not taken.
  Tree t;
  LogWindow* a = t.Add(t.Root, "a", 0, 0, 10, 10);
  LogWindow* b = t.Add(t.Root, "b", 0, 10, 10, 10);
  LogWindow* inner = t.Add(a, "inner", 0, 0, 10, 5);
  EXPECT_EQ(b->RemoveChild(inner), nullptr);
  EXPECT_EQ(a->ChildCount(), 1);
}

TEST(Windows, RoutingByKindTargetAndRoot) {
  Tree t;
  LogWindow* a = t.Add(t.Root, "a", 0, 0, 100, 100);
  LogWindow* b = t.Add(t.Root, "b", 0, 100, 100, 100);
  struct Case {
    const char* name;
    std::function<TpsMessagePtr()> make;
    TpsWindow* focus;
    std::string expect;
  };
  const Case cases[] = {
      {"focused without a focused node goes to the root", [] { return TpsMessage::Create(mrFocused, 1070); },
       nullptr, "root:1070"},
      {"focused goes to the focused node", [] { return TpsMessage::Create(mrFocused, 1070); }, b, "b:1070"},
      {"command goes to the root", [] { return TpsMessage::Create(mrCommand, 570); }, b, "root:570"},
      {"a target wins over the kind", [&] { return TpsMessage::Create(mrFocused, 1070, a); }, b, "a:1070"},
      {"ToRoot wins over the target", [&] {
         auto m = TpsMessage::Create(mrCommand, 980, a);
         m->ToRoot = true;
         return m;
       }, b, "root:980"},
      {"positional goes to the window under the point", [] { return At(mrPositional, 1220, 10, 150); }, nullptr,
       "b:1220"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    t.Manager.SetFocusedNode(k.focus);
    if (!k.focus) t.Manager.ClearFocusedNode(nullptr);
    t.Log.clear();
    t.Manager.DispatchMessage(k.make());
    ASSERT_FALSE(t.Log.empty());
    EXPECT_EQ(t.Log.back(), k.expect);
  }
  EXPECT_EQ(b->LastX, 10);
  EXPECT_EQ(b->LastY, 50);
  EXPECT_EQ(b->LastValue, -1);
}

TEST(Windows, RoutingOffDropsPositionalMessages) {
  Tree t;
  t.Add(t.Root, "a", 0, 0, 100, 100);
  t.Manager.MouseRoutingEnabled = false;
  t.Manager.DispatchMessage(At(mrPositional, 1220, 10, 10));
  t.Manager.PostAndProcess(At(mrPositional, 1240, 10, 10));
  EXPECT_TRUE(t.Log.empty());
  t.Manager.DispatchMessage(TpsMessage::Create(mrCommand, 570));
  EXPECT_EQ(t.Log, (MessageLog{"root:570"}));
  // A point outside the root reaches nobody.
  t.Manager.MouseRoutingEnabled = true;
  t.Log.clear();
  t.Manager.DispatchMessage(At(mrPositional, 1220, 500, 10));
  EXPECT_TRUE(t.Log.empty());
}

TEST(Windows, CaptureTakesEveryPoint) {
  Tree t;
  LogWindow* a = t.Add(t.Root, "a", 20, 30, 50, 50);
  t.Add(t.Root, "b", 200, 200, 50, 50);
  t.Manager.SetCapture(a);
  t.Manager.DispatchMessage(At(mrPositional, 1240, 210, 220));
  EXPECT_EQ(t.Log, (MessageLog{"a:1240"}));
  EXPECT_EQ(a->LastX, 190);
  EXPECT_EQ(a->LastY, 190);
  EXPECT_EQ(a->LastValue, -1);
  t.Manager.ReleaseCapture(t.Root);  // not the holder: nothing
  EXPECT_TRUE(t.Manager.IsCaptured(a));
  t.Manager.ReleaseCapture(nullptr);
  EXPECT_FALSE(t.Manager.IsCaptured(a));
}

TEST(Windows, CatchAreaCatchesThreePixelsLeftOfABorderInTheNextCell) {
  Tree t;
  // A row of two cells with a border at x 150.
  LogWindow* row = t.Add(t.Root, "row", 50, 40, 200, 30);
  LogWindow* left = t.Add(row, "left", 0, 0, 100, 30);
  t.Add(row, "right", 100, 0, 100, 30);
  // Seven pixels wide centred on the border between the cells.
  t.Manager.AddCatchArea(row, 1, {97, 0, 103, 29});
  TpsMessagePtr m = At(mrPositional, 1220, 147, 45);  // in "left", 3 left of the border
  t.Manager.DispatchMessage(std::move(m));
  EXPECT_EQ(t.Log, (MessageLog{"row:1220"}));
  EXPECT_EQ(row->LastValue, 1);
  EXPECT_EQ(row->LastX, 97);
  t.Log.clear();
  t.Manager.DispatchMessage(At(mrPositional, 1220, 140, 45));
  EXPECT_EQ(t.Log, (MessageLog{"left:1220"}));
  EXPECT_EQ(left->LastValue, -1);
  t.Manager.RemoveCatchAreas(row, -1);
  EXPECT_EQ(t.Manager.CatchAreaCount(), 0);
}

// Where areas of several owners overlap, the one added first takes the
// mouse; removing one area, or an owner's all, or freeing the owner,
// leaves the others catching as they did.
TEST(Windows, OverlappingCatchAreasGoToTheFirstAddedUntilItIsRemoved) {
  struct Case {
    const char* Name;
    std::function<void(Tree&, LogWindow*, LogWindow*)> Change;
    std::string Catcher;  // at (105, 15), "" for none
    Integer AreaId;
    Integer Count;
  };
  const std::vector<Case> cases = {
      {"nothing removed", [](Tree&, LogWindow*, LogWindow*) {}, "first", 2, 4},
      {"the first's overlapping area removed",
       [](Tree& t, LogWindow* a, LogWindow*) { t.Manager.RemoveCatchAreas(a, 2); }, "second", 7, 3},
      {"an id the owner lacks", [](Tree& t, LogWindow* a, LogWindow*) { t.Manager.RemoveCatchAreas(a, 7); }, "first",
       2, 4},
      {"the first's all removed", [](Tree& t, LogWindow* a, LogWindow*) { t.Manager.RemoveCatchAreas(a, -1); },
       "second", 7, 2},
      {"the first freed", [](Tree& t, LogWindow* a, LogWindow*) { t.Root->FreeChild(a); }, "second", 7, 2},
      {"both freed",
       [](Tree& t, LogWindow* a, LogWindow* b) {
         t.Root->FreeChild(a);
         t.Root->FreeChild(b);
       },
       "", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Tree t;
    LogWindow* first = t.Add(t.Root, "first", 100, 10, 50, 20);
    LogWindow* second = t.Add(t.Root, "second", 0, 0, 50, 50);
    t.Manager.AddCatchArea(first, 1, {30, 0, 35, 19});
    t.Manager.AddCatchArea(first, 2, {0, 0, 9, 9});    // 100..109, 10..19
    t.Manager.AddCatchArea(second, 7, {100, 10, 109, 19});  // the same place, added later
    t.Manager.AddCatchArea(second, 8, {0, 0, 4, 4});
    c.Change(t, first, second);
    Integer id = 0;
    TpsWindow* catcher = t.Manager.FindCatchArea({105, 15}, id);
    EXPECT_EQ(catcher ? static_cast<LogWindow*>(catcher)->Name : "", c.Catcher);
    EXPECT_EQ(id, c.AreaId);
    EXPECT_EQ(t.Manager.CatchAreaCount(), c.Count);
  }
}

// The areas follow their owners: rows of one table moved with it, and rows
// of tables one under the other, each found where it stands now.
TEST(Windows, CatchAreasFollowTheirOwnersAndTheirOwnersParents) {
  Tree t;
  LogWindow* table = t.Add(t.Root, "table", 20, 10, 200, 60);
  LogWindow* top = t.Add(table, "top", 0, 0, 200, 30);
  LogWindow* bottom = t.Add(table, "bottom", 0, 30, 200, 30);
  LogWindow* other = t.Add(t.Root, "other", 20, 100, 200, 60);
  LogWindow* lone = t.Add(other, "lone", 0, 10, 200, 30);
  t.Manager.AddCatchArea(top, 1, {97, 0, 103, 29});
  t.Manager.AddCatchArea(bottom, 2, {47, 0, 53, 29});
  t.Manager.AddCatchArea(lone, 3, {97, 0, 103, 29});
  struct Case {
    const char* Name;
    TpsPoint At;
    std::string Catcher;
    Integer AreaId;
  };
  const auto check = [&](const std::vector<Case>& aCases) {
    for (const Case& c : aCases) {
      SCOPED_TRACE(c.Name);
      Integer id = 0;
      TpsWindow* catcher = t.Manager.FindCatchArea(c.At, id);
      EXPECT_EQ(catcher ? static_cast<LogWindow*>(catcher)->Name : "", c.Catcher);
      EXPECT_EQ(id, c.AreaId);
    }
  };
  check({{"top row's border", {120, 15}, "top", 1},
         {"bottom row's border", {70, 45}, "bottom", 2},
         {"the other table's border", {120, 115}, "lone", 3},
         {"between the borders", {90, 45}, "", -1}});
  // The first table taken down and right, the other one up.
  table->Left = 60;
  table->Top = 200;
  other->Top = 0;
  check({{"top row's border moved", {160, 205}, "top", 1},
         {"bottom row's border moved", {110, 235}, "bottom", 2},
         {"where the top one stood", {120, 15}, "lone", 3},
         {"the other table's border moved", {120, 39}, "lone", 3},
         {"below the other one now", {120, 41}, "", -1}});
}

// Areas removed in numbers (the tables of a page freed one by one) leave
// the rest catching in the order they were added.
TEST(Windows, CatchAreasKeepTheirOrderAsManyAreRemoved) {
  Tree t;
  std::vector<LogWindow*> rows;
  for (int i = 0; i < 300; ++i) {
    rows.push_back(t.Add(t.Root, "row" + std::to_string(i), 0, i, 400, 1));
    // Every row's area reaches over the same spot; the first added holds it.
    t.Manager.AddCatchArea(rows.back(), i, {100, -i, 106, 400 - i});
    t.Manager.AddCatchArea(rows.back(), 1000 + i, {200, -i, 206, 400 - i});
  }
  for (int i = 0; i < 290; ++i) {
    SCOPED_TRACE(i);
    Integer id = 0;
    TpsWindow* catcher = t.Manager.FindCatchArea({103, 50}, id);
    ASSERT_EQ(catcher, rows[static_cast<size_t>(i)]);
    EXPECT_EQ(id, i);
    catcher = t.Manager.FindCatchArea({203, 50}, id);
    ASSERT_EQ(catcher, rows[static_cast<size_t>(i)]);
    EXPECT_EQ(id, 1000 + i);
    // One area taken, then the owner freed.
    t.Manager.RemoveCatchAreas(rows[static_cast<size_t>(i)], i);
    t.Root->FreeChild(rows[static_cast<size_t>(i)]);
    EXPECT_EQ(t.Manager.CatchAreaCount(), 2 * (300 - i - 1));
  }
  Integer id = 0;
  EXPECT_EQ(t.Manager.FindCatchArea({103, 50}, id), rows[290]);
  EXPECT_EQ(id, 290);
  EXPECT_EQ(t.Manager.FindCatchArea({50, 50}, id), nullptr);
  EXPECT_EQ(id, -1);
}

// A window whose children stand one below the other, as the body's blocks.
class StackWindow : public LogWindow {
 public:
  using LogWindow::LogWindow;
  bool StacksChildren() const override { return true; }
};

// A page of blocks stacked in a body: paragraphs, tables whose last row
// owns column-border areas over the whole table, and divs stacking tables
// of their own. Edits move, set aside, take out and free blocks and
// register areas anew; after each the hit test must find what reading
// every area in the order added finds.
struct CatchPage {
  explicit CatchPage(unsigned aSeed) : Rng(aSeed) {
    auto body = NewWindow<StackWindow>(nullptr, "body", nullptr);
    Body = body.get();
    Body->SetBounds(0, 0, 400, 0);
    T.Manager.SetRootWindow(std::move(body));
    for (int i = 0; i < 80; ++i) AppendBlock(Body);
    Restack(Body);
  }
  Integer Random(Integer aLow, Integer aHigh) { return std::uniform_int_distribution<Integer>(aLow, aHigh)(Rng); }
  // Tables every third block; every ninth a div of two tables.
  void AppendBlock(TpsWindow* aParent) {
    const std::string name = "b" + std::to_string(Made++);
    if (Made % 9 == 0 && aParent == Body) {
      auto div = NewWindow<StackWindow>(aParent, name, nullptr);
      TpsWindow* d = aParent->AddChild(std::move(div));
      for (int k = 0; k < 2; ++k) AppendTable(d);
      Restack(d);
    } else if (Made % 3 == 0) {
      AppendTable(aParent);
    } else {
      auto p = NewWindow<LogWindow>(aParent, name, nullptr);
      p->SetBounds(0, 0, 400, Random(8, 30));
      aParent->AddChild(std::move(p));
    }
  }
  void AppendTable(TpsWindow* aParent) {
    auto table = NewWindow<LogWindow>(aParent, "t" + std::to_string(Made++), nullptr);
    TpsWindow* t = aParent->AddChild(std::move(table));
    const Integer rows = Random(1, 3);
    Integer top = Random(0, 4);
    for (Integer r = 0; r < rows; ++r) {
      auto row = NewWindow<LogWindow>(t, "r" + std::to_string(Made++), nullptr);
      row->SetBounds(Random(0, 4), top, 380, Random(10, 25));
      top += row->Height;
      t->AddChild(std::move(row));
    }
    t->SetBounds(Random(0, 10), 0, 390, top + Random(0, 4));
    Register(t);
  }
  // As a table's last row does after each layout of its table.
  void Register(TpsWindow* aTable) {
    TpsWindow* row = aTable->Child(aTable->ChildCount() - 1);
    Unregister(row);
    const Integer columns = Random(1, 4);
    for (Integer c = 0; c < columns; ++c) {
      const Integer x = Random(10, 370);
      const TpsRect r{x - 3, -row->Top, x + 3, aTable->Height - 1 - row->Top};
      T.Manager.AddCatchArea(row, c, r);
      Areas.push_back({row, c, r});
    }
  }
  void Unregister(TpsWindow* aOwner) {
    T.Manager.RemoveCatchAreas(aOwner, -1);
    std::erase_if(Areas, [&](const TpsMouseCatchArea& a) { return a.Owner == aOwner; });
  }
  // Before aGone is freed.
  void Forget(TpsWindow* aGone) {
    std::erase_if(Areas, [&](const TpsMouseCatchArea& a) { return a.Owner->IsWithin(aGone); });
  }
  static void Restack(TpsWindow* aStack) {
    Integer top = 0;
    for (Integer i = 0; i < aStack->ChildCount(); ++i) {
      TpsWindow* c = aStack->Child(i);
      c->MoveVertically(top - c->Top);
      top += c->Height;
    }
    aStack->Height = top;
  }
  TpsWindow* Expected(const TpsPoint& p, Integer& aId) const {
    for (const TpsMouseCatchArea& a : Areas) {
      const TpsPoint local{p.X - a.Owner->GetAbsoluteLeft(), p.Y - a.Owner->GetAbsoluteTop()};
      if (htmldoc::PointInRect(local, a.AreaRect)) {
        aId = a.AreaId;
        return a.Owner;
      }
    }
    aId = -1;
    return nullptr;
  }
  void Check(const char* aStep) {
    SCOPED_TRACE(aStep);
    EXPECT_EQ(T.Manager.CatchAreaCount(), static_cast<Integer>(Areas.size()));
    std::vector<TpsPoint> points;
    for (int k = 0; k < 300; ++k) points.push_back({Random(0, 399), Random(-5, Body->Height + 5)});
    // Each area's corners and just outside them.
    for (const TpsMouseCatchArea& a : Areas) {
      const Integer l = a.Owner->GetAbsoluteLeft(), t = a.Owner->GetAbsoluteTop();
      for (const TpsPoint d : {TpsPoint{0, 0}, TpsPoint{-1, 0}, TpsPoint{0, -1}})
        points.push_back({l + a.AreaRect.Left + d.X, t + a.AreaRect.Top + d.Y});
      for (const TpsPoint d : {TpsPoint{0, 0}, TpsPoint{1, 0}, TpsPoint{0, 1}})
        points.push_back({l + a.AreaRect.Right + d.X, t + a.AreaRect.Bottom + d.Y});
    }
    for (const TpsPoint& p : points) {
      Integer expectedId = 0, id = 0;
      const TpsWindow* expected = Expected(p, expectedId);
      const TpsWindow* found = T.Manager.FindCatchArea(p, id);
      ASSERT_EQ(found, expected) << p.X << "," << p.Y;
      ASSERT_EQ(id, expectedId) << p.X << "," << p.Y;
    }
  }
  Tree T;
  std::mt19937 Rng;
  StackWindow* Body;
  std::vector<TpsMouseCatchArea> Areas;
  int Made = 0;
};

TEST(Windows, CatchAreasOfAPageOfTablesAreFoundAsAReadingOfAllFindsThem) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    CatchPage page(seed);
    StackWindow* body = page.Body;
    page.Check("opened");
    for (int step = 0; step < 40 && !::testing::Test::HasFatalFailure(); ++step) {
      const Integer k = page.Random(0, body->ChildCount() - 1);
      switch (page.Random(0, 5)) {
        case 0: {  // a block grows or shrinks, those below it move
          // Only a paragraph shrinks: a table or a div holds its rows or
          // tables whatever else it gains.
          TpsWindow* b = body->Child(k);
          const bool paragraph = b->ChildCount() == 0;
          const Integer delta = std::max<Integer>(page.Random(paragraph ? -10 : 0, 30), 1 - b->Height);
          b->Height += delta;
          for (Integer i = k + 1; i < body->ChildCount(); ++i) body->Child(i)->MoveVertically(delta);
          body->Height += delta;
          page.Check("a block grew");
          break;
        }
        case 1: {  // a table laid out again: taller, its areas added anew
          if (page.Areas.empty()) break;
          TpsWindow* table = page.Areas[static_cast<size_t>(page.Random(0, static_cast<Integer>(page.Areas.size()) - 1))]
                                 .Owner->Parent;
          table->Height += page.Random(0, 12);
          page.Register(table);
          if (table->Parent != body) CatchPage::Restack(table->Parent);
          CatchPage::Restack(body);
          page.Check("a table laid out again");
          break;
        }
        case 2: {  // a block put in while those after it are set aside
          const Integer top = body->Child(k)->Top;
          body->SetChildrenAside(k);
          page.AppendBlock(body);
          TpsWindow* added = body->Child(body->ChildCount() - 1);
          added->MoveVertically(top - added->Top);
          body->PutChildrenBack(added->Height);
          body->Height += added->Height;
          page.Check("a block put in");
          break;
        }
        case 3: {  // a block taken out and freed
          if (body->ChildCount() < 2) break;
          page.Forget(body->Child(k));
          body->TakeChildren(k, 1).clear();
          CatchPage::Restack(body);
          page.Check("a block freed");
          break;
        }
        case 4: {  // a block taken out and put back at the end
          body->AppendChildren(body->TakeChildren(k, 1));
          CatchPage::Restack(body);
          page.Check("a block moved to the end");
          break;
        }
        case 5: {  // a div's last table taken out of it into the body
          for (Integer i = 0; i < body->ChildCount(); ++i) {
            TpsWindow* div = body->Child(i);
            if (!dynamic_cast<StackWindow*>(div) || div->ChildCount() == 0) continue;
            body->AppendChildren(div->TakeChildren(div->ChildCount() - 1, 1));
            CatchPage::Restack(div);
            CatchPage::Restack(body);
            page.Check("a table taken out of its div");
            break;
          }
          break;
        }
      }
    }
  }
}

// The first child of a stack reaching down to a line, found by halving, is
// the one a reading of every child finds: children floated off the root or
// beside the flow are skipped wherever they stand and however many come
// together (their own tops and heights count for nothing), children of no
// height are passed over, and the children after the gap an edit left
// among them are read as the others. Each letter a child: b a block ten
// high, z a block of no height, f floated, s floated beside the flow.
TEST(Windows, TheFirstFlowChildReachingALineIsTheOneAReadingFinds) {
  std::string many;
  for (int i = 0; i < 300; ++i) many += i % 7 == 3 ? 'f' : i % 11 == 5 ? 's' : i % 13 == 0 ? 'z' : 'b';
  const struct {
    const char* Name;
    std::string Children;
  } rows[] = {
      {"none", ""},
      {"one block", "b"},
      {"blocks only", "bbbbbbbbbbbbbbbbb"},
      {"floated first", "fbbb"},
      {"floated last", "bbbf"},
      {"every other floated", "bfbfbfbfb"},
      {"runs of floats", "ffffbffffbffff"},
      {"beside the flow", "ssbssbs"},
      {"floated only", "fsfsf"},
      {"blocks of no height", "bzzbzzzb"},
      {"no height only", "zzzz"},
      {"a long page", many},
  };
  for (const auto& row : rows) {
    for (const bool gap : {false, true}) {
      SCOPED_TRACE(::testing::Message() << row.Name << (gap ? ", after a gap" : ""));
      Tree t;
      auto stack = NewWindow<StackWindow>(t.Root, "stack", &t.Log);
      StackWindow* s = static_cast<StackWindow*>(t.Root->AddChild(std::move(stack)));
      Integer top = 0;
      for (size_t i = 0; i < row.Children.size(); ++i) {
        const char kind = row.Children[i];
        auto c = NewWindow<LogWindow>(s, "c" + std::to_string(i), &t.Log);
        if (kind == 'f' || kind == 's') {
          // Reaching over the whole stack: a halving that took it for a
          // block would stop at it.
          c->SetBounds(0, 0, 50, 100000);
          c->WindowFlags.SetFlag(kind == 'f' ? wfFloating : wfSideFloat, true);
        } else {
          const Integer height = kind == 'z' ? 0 : 10;
          c->SetBounds(0, top, 400, height);
          top += height;
        }
        s->AddChild(std::move(c));
      }
      s->SetBounds(0, 0, 400, top);
      const TpsWindowList before = s->ChildList();
      if (gap) {
        s->SetChildrenAside(s->ChildCount() / 3);
        s->PutChildrenBack(0);
        ASSERT_EQ(s->ChildList(), before);
      }
      for (Integer y = -3; y <= top + 3; ++y) {
        Integer expected = s->ChildCount();
        for (Integer i = 0; i < s->ChildCount(); ++i) {
          const TpsWindow* c = s->Child(i);
          if (!c->WindowFlags.GetFlag(wfFloating) && !c->WindowFlags.GetFlag(wfSideFloat) &&
              c->Top + c->Height - 1 >= y) {
            expected = i;
            break;
          }
        }
        ASSERT_EQ(s->FirstFlowChildFrom(y), expected) << "y " << y;
      }
    }
  }
}

// The hit a move was dispatched to answers a second ask at its point (the
// editor's hover cursor) only while nothing that moves windows happened.
TEST(Windows, TheDispatchedHitHoldsUntilTheLayoutChanges) {
  struct Case {
    const char* Name;
    std::function<void(Tree&, LogWindow* a, LogWindow* b)> Change;
    TpsPoint AskedAt;
    std::string Expected;
    Integer ExpectedArea;
  } const cases[] = {
      {"nothing", [](Tree&, LogWindow*, LogWindow*) {}, {50, 50}, "a", -1},
      {"nothing, another point", [](Tree&, LogWindow*, LogWindow*) {}, {250, 50}, "b", -1},
      {"the window's bounds set", [](Tree&, LogWindow* a, LogWindow*) { a->SetBounds(120, 0, 50, 50); },
       {50, 50}, "root", -1},
      {"the window moved down", [](Tree&, LogWindow* a, LogWindow*) { a->MoveVertically(100); }, {50, 50},
       "root", -1},
      {"its fields laid out, then repainted",
       [](Tree& t, LogWindow* a, LogWindow*) {
         a->Left = 120;
         t.Manager.InvalidateWindow(a, false);
       },
       {50, 50}, "root", -1},
      {"a child added over the point", [](Tree& t, LogWindow* a, LogWindow*) { t.Add(a, "c", 40, 40, 20, 20); },
       {50, 50}, "c", -1},
      {"the window freed", [](Tree& t, LogWindow* a, LogWindow*) { t.Root->FreeChild(a); }, {50, 50}, "root", -1},
      {"the capture taken", [](Tree& t, LogWindow*, LogWindow* b) { t.Manager.SetCapture(b); }, {50, 50}, "b", -1},
      {"a catch area laid over the point",
       [](Tree& t, LogWindow*, LogWindow* b) { t.Manager.AddCatchArea(b, 7, {-160, 40, -140, 60}); }, {50, 50}, "b",
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Tree t;
    LogWindow* a = t.Add(t.Root, "a", 0, 0, 100, 100);
    LogWindow* b = t.Add(t.Root, "b", 200, 0, 100, 100);
    t.Manager.DispatchMessage(At(mrPositional, psmMouseMove, 50, 50));
    ASSERT_EQ(t.Log, (MessageLog{"a:" + std::to_string(psmMouseMove)}));
    c.Change(t, a, b);
    Integer area = -2;
    auto* hit = dynamic_cast<LogWindow*>(t.Manager.WindowAtDispatchedPoint(c.AskedAt, area));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Name, c.Expected);
    EXPECT_EQ(area, c.ExpectedArea);
  }
}

TEST(Windows, FloatingWindowsAreHitBeforeTheFlow) {
  Tree t;
  LogWindow* text = t.Add(t.Root, "text", 0, 0, 400, 100);
  LogWindow* skin = t.Add(t.Root, "skin", 10, 10, 50, 40, true);
  skin->Owner = text;
  t.Manager.DispatchMessage(At(mrPositional, 1220, 20, 20));
  EXPECT_EQ(t.Log, (MessageLog{"skin:1220"}));
  // Sent to the window at a point, floating windows are passed over.
  t.Log.clear();
  TpsMessage m(mrCommand, 4500, nullptr);
  m.AutoFree = false;
  text->Consumes.insert(4500);
  EXPECT_EQ(t.Manager.SendToWindowAtPoint(m, {20, 20}), text);
  EXPECT_EQ(t.Log, (MessageLog{"text:4500"}));
}

TEST(Windows, MouseLeaveGoesToTheHoverWindowFirst) {
  Tree t;
  LogWindow* a = t.Add(t.Root, "a", 0, 0, 100, 100);
  t.Add(t.Root, "b", 100, 0, 100, 100);
  t.Manager.SetHoverWindow(a);
  t.Manager.DispatchMessage(At(mrPositional, 1240, 150, 50));
  EXPECT_EQ(t.Log, (MessageLog{"a:1250", "b:1240"}));
  EXPECT_EQ(t.Manager.HoverWindow(), nullptr);
}

// --- Walks against an independent enumeration on random trees ---

struct RandomTree {
  explicit RandomTree(unsigned seed) : Rng(seed) {
    Windows.push_back(T.Root);
    const int count = std::uniform_int_distribution<int>(1, 40)(Rng);
    for (int i = 0; i < count; ++i) {
      TpsWindow* parent = Windows[std::uniform_int_distribution<size_t>(0, Windows.size() - 1)(Rng)];
      const Integer l = std::uniform_int_distribution<int>(0, 50)(Rng);
      const Integer w = std::uniform_int_distribution<int>(1, 60)(Rng);
      Windows.push_back(T.Add(parent, "w" + std::to_string(i), l, 0, w, 10));
    }
  }
  void PostOrder(TpsWindow* w, std::vector<TpsWindow*>& out) {
    for (TpsWindow* c : w->ChildList()) PostOrder(c, out);
    out.push_back(w);
  }
  void PreOrder(TpsWindow* w, std::vector<TpsWindow*>& out) {
    out.push_back(w);
    for (TpsWindow* c : w->ChildList()) PreOrder(c, out);
  }
  // Following: the post-order list; preceding: the pre-order list reversed.
  // A walk from s offers s's descendants (which stand right before s in
  // that list) unless skipped, then everything after s.
  std::vector<TpsWindow*> Expected(TpsWindow* s, bool forward, bool skip) {
    std::vector<TpsWindow*> order;
    if (forward) {
      PostOrder(T.Root, order);
    } else {
      PreOrder(T.Root, order);
      std::reverse(order.begin(), order.end());
    }
    std::vector<TpsWindow*> out;
    const size_t at = std::find(order.begin(), order.end(), s) - order.begin();
    for (size_t i = 0; i < order.size(); ++i) {
      if (i == at) continue;
      if (i < at && (skip || !s->IsAncestorOf(order[i]))) continue;
      out.push_back(order[i]);
    }
    return out;
  }
  Tree T;
  std::mt19937 Rng;
  std::vector<TpsWindow*> Windows;
};

std::string Names(const std::vector<TpsWindow*>& ws) {
  std::string s;
  for (TpsWindow* w : ws) s += static_cast<LogWindow*>(w)->Name + " ";
  return s;
}

TEST(Windows, WalksVisitWhatDocumentOrderLists) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    RandomTree r(seed);
    for (TpsWindow* start : r.Windows) {
      for (bool forward : {true, false}) {
        for (bool skip : {false, true}) {
          for (int filters = 0; filters < 4; ++filters) {
            const Integer x = filters & 1 ? 30 : -1;
            const Integer rl = 40, rr = filters & 2 ? 70 : 39;
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " start " << static_cast<LogWindow*>(start)->Name
                                              << " forward " << forward << " skip " << skip << " filters " << filters);
            const std::vector<TpsWindow*> all = r.Expected(start, forward, skip);
            // The passes relax: all filters, the range alone (when both
            // were given), no filter.
            std::vector<std::function<bool(TpsWindow*)>> passes;
            auto inX = [&](TpsWindow* w) { return w->GetAbsoluteLeft() <= x && x <= w->GetAbsoluteRight(); };
            auto inRange = [&](TpsWindow* w) { return w->GetAbsoluteLeft() <= rr && rl <= w->GetAbsoluteRight(); };
            if (filters == 3) {
              passes = {[&](TpsWindow* w) { return inX(w) && inRange(w); }, inRange, [](TpsWindow*) { return true; }};
            } else if (filters == 1) {
              passes = {inX, [](TpsWindow*) { return true; }};
            } else if (filters == 2) {
              passes = {inRange, [](TpsWindow*) { return true; }};
            } else {
              passes = {[](TpsWindow*) { return true; }};
            }
            std::vector<TpsWindow*> expect;
            for (auto& pass : passes)
              for (TpsWindow* w : all)
                if (pass(w)) expect.push_back(w);
            std::vector<TpsWindow*> seen;
            TpsMessage m(mrCommand, 371, nullptr);
            m.AutoFree = false;
            r.T.Log.clear();
            if (forward) {
              start->SendToFollowingWindows(m, x, skip, rl, rr);
            } else {
              start->SendToPrecedingWindows(m, x, skip, rl, rr);
            }
            for (const std::string& entry : r.T.Log)
              for (TpsWindow* w : r.Windows)
                if (static_cast<LogWindow*>(w)->Name + ":371" == entry) seen.push_back(w);
            ASSERT_EQ(Names(seen), Names(expect));
          }
        }
      }
    }
  }
}

TEST(Windows, WalkStopsAtTheConsumerAndFreesAnOwnedMessage) {
  Tree t;
  LogWindow* a = t.Add(t.Root, "a", 0, 0, 10, 10);
  LogWindow* b = t.Add(t.Root, "b", 0, 10, 10, 10);
  LogWindow* c = t.Add(t.Root, "c", 0, 20, 10, 10);
  b->Consumes.insert(40);
  a->SendToFollowingWindows(TpsMessage::Create(mrCommand, 40));
  EXPECT_EQ(t.Log, (MessageLog{"b:40"}));
  t.Log.clear();
  // A preceding walk that skips its own subtree, started at the first
  // child of the root, offers the message only to the root.
  a->SendToPrecedingWindows(TpsMessage::Create(mrCommand, 50), -1, true);
  EXPECT_EQ(t.Log, (MessageLog{"root:50"}));
  t.Log.clear();
  c->SendToAncestors(TpsMessage::Create(mrCommand, 440), c);
  EXPECT_EQ(t.Log, (MessageLog{"c:440", "root:440"}));
}

TEST(Windows, BroadcastsAndDispatchToChildren) {
  Tree t;
  LogWindow* a = t.Add(t.Root, "a", 0, 0, 10, 10);
  t.Add(a, "a1", 0, 0, 5, 5);
  LogWindow* b = t.Add(t.Root, "b", 0, 10, 10, 10);
  t.Add(t.Root, "c", 0, 20, 10, 10);
  b->Consumes.insert(7);
  TpsMessage m(mrCommand, 7, nullptr);
  m.AutoFree = false;
  t.Root->Broadcast(m, false);
  EXPECT_EQ(t.Log, (MessageLog{"root:7", "a:7", "a1:7", "b:7"}));
  t.Log.clear();
  m.ResetHandled();
  t.Root->DispatchToChildren(m);
  EXPECT_EQ(t.Log, (MessageLog{"a:7", "b:7"}));
  t.Log.clear();
  m.ResetHandled();
  t.Root->BroadcastToChildren(m);
  EXPECT_EQ(t.Log, (MessageLog{"a:7", "b:7", "c:7"}));
  EXPECT_FALSE(m.IsHandled());
}

// --- Focus, painting and destruction ---

TEST(Windows, FocusLeaveComesBeforeEnter) {
  Tree t;
  LogWindow* a = t.Add(t.Root, "a", 0, 0, 10, 10);
  LogWindow* b = t.Add(t.Root, "b", 0, 10, 10, 10);
  t.Manager.SetFocusedNode(a);
  t.Manager.SetFocusedNode(a);  // already focused: no message
  t.Manager.SetFocusedNode(b);
  t.Manager.SetFocusedNode(nullptr);
  EXPECT_EQ(t.Log, (MessageLog{"a:15", "a:16", "b:15"}));
  EXPECT_TRUE(t.Manager.IsFocused(b));
  t.Log.clear();
  t.Manager.ClearFocusedNode(a);  // not focused: nothing
  EXPECT_TRUE(t.Log.empty());
  // Destroying the focused node tells it while Destroyed is set.
  t.Root->FreeChild(b);
  EXPECT_EQ(t.Log, (MessageLog{"b:16!"}));
  EXPECT_EQ(t.Manager.FocusedNode(), nullptr);
}

TEST(Windows, DestructionUnregistersAndFreesWhatTheWindowOwns) {
  Tree t;
  LogWindow* para = t.Add(t.Root, "para", 0, 0, 100, 40);
  LogWindow* line = t.Add(para, "line", 0, 0, 100, 20);
  LogWindow* skin = t.Add(t.Root, "skin", 0, 0, 20, 20, true);
  skin->Owner = line;
  const Integer lineId = line->WindowId, skinId = skin->WindowId, paraId = para->WindowId;
  auto label = NewWindow<TpsStickyWindow>(para, vcl::clRed, "P");
  t.Manager.AddStickyWindow(std::move(label));
  t.Manager.InvalidateWindow(line, false);
  t.Manager.AddCatchArea(para, 1, {0, 0, 5, 5});
  EXPECT_TRUE(t.Manager.IsLiveWindowId(lineId));
  t.Root->FreeChild(para);
  EXPECT_FALSE(t.Manager.IsLiveWindowId(lineId));
  EXPECT_FALSE(t.Manager.IsLiveWindowId(paraId));
  // The floated window of the line went with it; the label of the block too.
  EXPECT_FALSE(t.Manager.IsLiveWindowId(skinId));
  EXPECT_TRUE(t.Root->FloatingWindows().empty());
  EXPECT_EQ(t.Manager.StickyWindowCount(), 0);
  EXPECT_TRUE(t.Manager.Invalidated().empty());
  EXPECT_EQ(t.Manager.CatchAreaCount(), 0);
  EXPECT_EQ(t.Manager.LiveWindowCount(), 1);
  // Replacing the root frees the old tree.
  t.Manager.SetRootWindow(nullptr);
  EXPECT_EQ(t.Manager.LiveWindowCount(), 0);
}

// Windows wait for paint in the order they were invalidated; one validated
// or freed meanwhile is not painted, nor one that lies wholly outside what
// the surface shows (a full paint passes over it too; the scroll that
// brings it in paints it).
// The live ids: each case adds, then removes, then asks which ids live.
// A set emptied (a page closed) starts again at the next id it is given,
// and an id below its first is still taken.
TEST(Windows, LiveIdsAreThoseAddedAndNotRemoved) {
  struct Case {
    const char* Name;
    std::vector<Integer> Added, Removed, Live, Dead;
  };
  const std::vector<Case> cases = {
      {"spread over words", {1, 63, 64, 200, 4096}, {63, 4096}, {1, 64, 200}, {0, 2, 63, 65, 4096, 4097}},
      {"added twice, removed once", {5, 5}, {5}, {}, {5}},
      {"removing what never lived", {10}, {9, 11, 100000, -1}, {10}, {9, 11, 100000, -1}},
      {"negative ids are never live", {-3, 7}, {}, {7}, {-3, -64}},
      {"emptied, then a later page", {1, 2, 3, 90000}, {1, 2, 3, 90000}, {}, {1, 2, 3, 90000}},
      {"an id below the first", {70000, 3}, {}, {70000, 3}, {4, 64, 69999}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TpsWindowIdSet ids;
    for (Integer id : c.Added) ids.Add(id);
    for (Integer id : c.Removed) ids.Remove(id);
    for (Integer id : c.Live) EXPECT_TRUE(ids.Contains(id)) << id;
    for (Integer id : c.Dead) EXPECT_FALSE(ids.Contains(id)) << id;
    EXPECT_EQ(ids.Count(), static_cast<Integer>(c.Live.size()));
  }
  // After emptying, the set takes a later page's ids and no earlier one.
  TpsWindowIdSet ids;
  ids.Add(1);
  ids.Remove(1);
  ids.Add(50000);
  ids.Add(50001);
  EXPECT_FALSE(ids.Contains(1));
  EXPECT_TRUE(ids.Contains(50000));
  EXPECT_TRUE(ids.Contains(50001));
  EXPECT_EQ(ids.Count(), 2);
}

// Lines freed out of the middle of a long page leave every other line
// live, whichever order they go in.
TEST(Windows, FreeingLinesAmongThousandsLeavesTheOthersLive) {
  Tree t;
  LogWindow* para = t.Add(t.Root, "para", 0, 0, 400, 300);
  std::vector<Integer> ids;
  for (int i = 0; i < 3000; ++i) ids.push_back(t.Add(para, "line", 0, i, 400, 1)->WindowId);
  std::vector<Integer> freed;
  for (int i = 2999; i >= 0; i -= 7) {
    freed.push_back(para->Child(i)->WindowId);
    para->FreeChild(para->Child(i));
  }
  for (Integer id : ids) {
    const bool gone = std::find(freed.begin(), freed.end(), id) != freed.end();
    EXPECT_EQ(t.Manager.IsLiveWindowId(id), !gone) << id;
  }
  EXPECT_EQ(t.Manager.LiveWindowCount(), 2 + 3000 - static_cast<Integer>(freed.size()));
}

TEST(Windows, InvalidatedWindowsPaintInOrderWhereTheySurfaceShows) {
  Tree t;
  vcl::TRecordingCanvas dc;
  t.Host.DC = &dc;
  LogWindow* a = t.Add(t.Root, "a", 0, 0, 100, 20);
  LogWindow* b = t.Add(t.Root, "b", 0, 20, 100, 20);
  LogWindow* c = t.Add(t.Root, "c", 0, 40, 100, 20);
  LogWindow* freed = t.Add(t.Root, "freed", 0, 60, 100, 20);
  LogWindow* hidden = t.Add(t.Root, "hidden", 0, 500, 100, 100);
  for (LogWindow* w : {c, hidden, freed, a, b, c}) t.Manager.InvalidateWindow(w, false);
  EXPECT_EQ(t.Manager.Invalidated().size(), 5u);
  t.Manager.ValidateWindow(b);
  t.Root->FreeChild(freed);
  EXPECT_TRUE(t.Manager.IsInvalidated(hidden));
  EXPECT_FALSE(t.Manager.IsInvalidated(b));
  t.Manager.PaintInvalidatedWindows();
  EXPECT_EQ(t.Log, (MessageLog{"c:paint", "a:paint"}));
  EXPECT_TRUE(t.Manager.Invalidated().empty());
  // Once painted, a window waits again when invalidated again.
  t.Log.clear();
  t.Manager.InvalidateWindow(b, false);
  t.Manager.InvalidateWindow(a, false);
  t.Manager.PaintInvalidatedWindows();
  EXPECT_EQ(t.Log, (MessageLog{"b:paint", "a:paint"}));
}

TEST(Windows, InvalidatedWindowsPaintOnce) {
  Tree t;
  vcl::TRecordingCanvas dc;
  t.Host.DC = &dc;
  LogWindow* a = t.Add(t.Root, "a", 0, 0, 100, 100);
  LogWindow* hidden = t.Add(t.Root, "hidden", 0, 500, 100, 100);
  t.Manager.AddBeforePaintHandler(&t, [&](void*) { t.Log.push_back("before"); });
  t.Manager.AddAfterPaintHandler(&t, [&](void*) { t.Log.push_back("after"); });
  t.Manager.InvalidateWindow(a, true);
  t.Manager.InvalidateWindow(a, true);
  t.Manager.InvalidateWindow(hidden, true);  // scrolled out of view
  EXPECT_EQ(t.Manager.Invalidated().size(), 1u);
  t.Manager.ProcessMessages();
  EXPECT_EQ(t.Log, (MessageLog{"before", "a:paint", "after"}));
  EXPECT_EQ(t.Host.Calls, (std::vector<std::string>{"GetDC", "ReleaseDC"}));
  EXPECT_EQ(t.Host.Canvas.GetHandle(), nullptr);
  // Painting switched off collects; the next run paints.
  t.Log.clear();
  t.Manager.PaintingEnabled = false;
  t.Manager.InvalidateWindow(a, false);
  t.Manager.PaintInvalidatedWindows();
  EXPECT_TRUE(t.Log.empty());
  t.Manager.PaintingEnabled = true;
  t.Manager.PaintInvalidatedWindows();
  EXPECT_EQ(t.Log, (MessageLog{"before", "a:paint", "after"}));
  // Disabled for good, nothing is even collected.
  t.Log.clear();
  t.Manager.DisablePainting();
  t.Manager.InvalidateWindow(a, false);
  EXPECT_TRUE(t.Manager.Invalidated().empty());
  t.Manager.PaintAll();
  EXPECT_TRUE(t.Log.empty());
}

// A window that invalidates another while it paints: both paint in one run.
TEST(Windows, WindowsInvalidatedWhilePaintingPaintInTheSameRun) {
  Tree t;
  vcl::TRecordingCanvas dc;
  t.Host.DC = &dc;
  struct Painter : LogWindow {
    using LogWindow::LogWindow;
    void Paint(TpsAbstractCanvas& c, bool children) override {
      LogWindow::Paint(c, children);
      if (Other) Manager->InvalidateWindow(Other, false);
    }
    TpsWindow* Other = nullptr;
  };
  auto p = NewWindow<Painter>(t.Root, "p", &t.Log);
  p->SetBounds(0, 0, 10, 10);
  Painter* painter = static_cast<Painter*>(t.Root->AddChild(std::move(p)));
  LogWindow* other = t.Add(t.Root, "other", 0, 10, 10, 10);
  LogWindow* floated = t.Add(t.Root, "floated", 0, 20, 10, 10, true);
  painter->Other = other;
  t.Manager.InvalidateWindow(painter, false);
  t.Manager.PaintInvalidatedWindows();
  EXPECT_EQ(t.Log, (MessageLog{"p:paint", "other:paint", "floated:paint"}));
  (void)floated;
}

TEST(Windows, DeferredMessagesArePostedAgainInOrder) {
  Tree t;
  LogWindow* block = t.Add(t.Root, "block", 0, 0, 10, 10);
  TpsMessage first(mrCommand, 570, nullptr);
  first.AutoFree = false;
  first.Text = "one";
  TpsMessage second(mrCommand, 580, nullptr);
  second.AutoFree = false;
  block->DeferMessage(first, true);
  block->DeferMessage(second, false);
  EXPECT_TRUE(first.IsHandled());
  EXPECT_FALSE(second.IsHandled());
  EXPECT_TRUE(block->HasDeferredMessages());
  block->RepostDeferredMessages(t.Root, true);
  EXPECT_FALSE(block->HasDeferredMessages());
  EXPECT_EQ(t.Log, (MessageLog{"root:570", "root:580"}));
  block->DeferMessage(first, false);
  block->ClearDeferredMessages();
  EXPECT_FALSE(block->HasDeferredMessages());
}

TEST(Windows, FocusedNodeAndLastPosted) {
  Tree t;
  LogWindow* a = t.Add(t.Root, "a", 0, 0, 10, 10);
  TpsMessagePtr m = TpsMessage::Create(mrCommand, 210);
  EXPECT_FALSE(t.Manager.SendToFocusedNode(m));
  ASSERT_TRUE(m);  // left untouched
  t.Manager.SetFocusedNode(a);
  t.Log.clear();
  EXPECT_TRUE(t.Manager.SendToFocusedNode(m));
  EXPECT_FALSE(m);
  EXPECT_EQ(t.Log, (MessageLog{"a:210"}));
  // A command filled in after it was posted.
  t.Log.clear();
  t.Manager.PostMessage(TpsMessage::Create(mrCommand, 415));
  t.Manager.GetLastPostedMessage()->SetParam(1, 100);
  EXPECT_EQ(t.Manager.QueuedCount(), 1);
  t.Manager.ProcessMessages();
  EXPECT_EQ(t.Log, (MessageLog{"root:415"}));
}

// --- Hints ---

class HintWindowLog : public LogWindow {
 public:
  using LogWindow::LogWindow;
  std::unique_ptr<TpsHintWindow> CreateHintWindow(const TpsPoint& p, TpsHintTriggerArea* area,
                                                  const AnsiString& text) override {
    Log->push_back("hint " + text + " at " + std::to_string(p.X) + "," + std::to_string(p.Y));
    return std::make_unique<TpsHintWindow>(area);
  }
  bool Wants = true;
  bool WantsHint() override { return Wants; }
};

struct HintFixture {
  HintFixture() : Clock(std::make_shared<rtl::ManualClock>(1000)), Scope(Clock) {
    auto w = NewWindow<HintWindowLog>(T.Root, "img", &T.Log);
    w->SetBounds(100, 50, 80, 60);
    Window = static_cast<HintWindowLog*>(T.Root->AddChild(std::move(w)));
    for (auto [rect, text] : {std::pair{TpsRect{0, 0, 39, 59}, "left"}, std::pair{TpsRect{40, 0, 79, 59}, "right"}}) {
      auto settings = std::make_unique<TpsHintSettings>();
      settings->HintPause = 500;
      Window->AddHintArea(std::make_unique<TpsRectangularHintTriggerArea>(Window, rect, std::move(settings), text));
    }
  }
  void Move(Integer x, Integer y) { T.Manager.DispatchMessage(At(mrPositional, psmMouseMove, x, y)); }
  void Wait(uint64_t ms) {
    Clock->Advance(ms);
    vcl::Application->FireDueTimers();
  }
  std::vector<std::string> Hints() const {
    std::vector<std::string> h;
    for (const std::string& s : T.Log)
      if (s.rfind("hint", 0) == 0) h.push_back(s);
    return h;
  }
  Tree T;
  std::shared_ptr<rtl::ManualClock> Clock;
  rtl::ScopedClock Scope;
  HintWindowLog* Window;
};

TEST(Hints, NoneWhileMovingShownAfterThePause) {
  HintFixture f;
  for (int i = 0; i < 10; ++i) {
    f.Move(105 + i, 60);
    f.Wait(300);
  }
  EXPECT_TRUE(f.Hints().empty());
  EXPECT_EQ(f.T.Manager.HoverWindow(), f.Window);
  f.Wait(200);
  EXPECT_EQ(f.Hints(), (std::vector<std::string>{"hint left at 114,60"}));
  ASSERT_TRUE(f.Window->GetHintWindow());
  // Later ticks find it shown.
  f.Wait(500);
  EXPECT_EQ(f.Hints().size(), 1u);
}

TEST(Hints, ReplacedInAnotherAreaHiddenOnLeaving) {
  HintFixture f;
  f.Move(110, 60);
  f.Wait(500);
  ASSERT_EQ(f.Hints().size(), 1u);
  f.Move(150, 60);  // the right area: replaced at the next tick
  f.Wait(500);
  EXPECT_EQ(f.Hints(), (std::vector<std::string>{"hint left at 110,60", "hint right at 150,60"}));
  EXPECT_EQ(f.Window->GetHintWindow()->Area, f.Window->GetCurrentHintArea());
  // Out of the areas (and of the window): hidden at once.
  f.Move(300, 200);
  EXPECT_EQ(f.Window->GetHintWindow(), nullptr);
  EXPECT_EQ(f.T.Manager.HintTimer(), nullptr);
  f.Move(110, 60);
  f.Wait(500);
  ASSERT_TRUE(f.Window->GetHintWindow());
  f.T.Manager.DispatchMessage(At(mrPositional, psmMouseLeave, 110, 60));
  EXPECT_EQ(f.Window->GetHintWindow(), nullptr);
}

TEST(Hints, AWindowThatWantsNoHintStartsNoTimer) {
  HintFixture f;
  f.Window->Wants = false;
  f.Move(110, 60);
  EXPECT_EQ(f.T.Manager.HintTimer(), nullptr);
  f.Wait(1000);
  EXPECT_TRUE(f.Hints().empty());
}

TEST(Hints, AreasAndSettings) {
  HintFixture f;
  EXPECT_EQ(f.Window->FindHintArea({45, 5})->HintText, "right");
  EXPECT_EQ(f.Window->FindHintArea({90, 5}), nullptr);
  TpsHintSettings settings;
  EXPECT_EQ(settings.HintMaxWidth, 160);
  EXPECT_EQ(settings.HintColor, vcl::clInfoBk);
  EXPECT_EQ(settings.HintPause, static_cast<Integer>(vcl::Application->HintPause()));
}

// A view node shows the editor's hint window, at the screen point under
// the mouse: the document point less the viewport's origin, then the
// editor's client-to-screen.
TEST(Hints, ADocumentNodeShowsTheEditorsHintOnTheScreen) {
  auto clock = std::make_shared<rtl::ManualClock>(1000);
  rtl::ScopedClock scope(clock);
  FakeHost host;
  host.Canvas.SetViewRect({0, 100, 399, 399});
  TpsWindowManager manager(&host.Canvas);
  manager.OnCreateTimer = [] { return vcl::Create<vcl::TTimer>(nullptr); };
  manager.SetRootWindow(NewWindow<TpsDocumentNode>(nullptr, &host));
  TpsWindow* root = manager.Root();
  root->SetBounds(0, 0, 400, 1000);
  TpsWindow* node = root->AddChild(NewWindow<TpsDocumentNode>(root));
  node->SetBounds(50, 150, 100, 50);
  auto settings = std::make_unique<TpsHintSettings>();
  settings->HintPause = 300;
  node->AddHintArea(std::make_unique<TpsRectangularHintTriggerArea>(node, TpsRect{0, 0, 99, 49}, std::move(settings),
                                                                     "alt text"));
  manager.DispatchMessage(At(mrPositional, psmMouseMove, 60, 170));
  clock->Advance(299);
  vcl::Application->FireDueTimers();
  EXPECT_TRUE(host.Calls.empty());
  clock->Advance(1);
  vcl::Application->FireDueTimers();
  // (60, 170) in the document is (60, 70) in the client, (160, 270) on the screen.
  EXPECT_EQ(host.Calls, std::vector<std::string>{"CreateHintWindow 160,270 alt text"});
  ASSERT_NE(node->GetHintWindow(), nullptr);
  EXPECT_EQ(node->GetHintWindow()->Area, node->GetCurrentHintArea());
  // Freeing the node hides its hint and stops the timer.
  root->FreeChild(node);
  EXPECT_EQ(manager.HintTimer(), nullptr);
}

// --- Labels, overlap lists, auto-scroll ---

TEST(Labels, CaptionBoxIsTintedSixtyPercentOverThePixelsBeneath) {
  Tree t;
  vcl::TBitmap screen(200, 100);
  // A pattern under the label.
  for (Integer y = 0; y < 100; ++y)
    for (Integer x = 0; x < 200; ++x) screen.Canvas()->SetPixels(x, y, vcl::RGB(x, y * 2, 90));
  const QImage before = screen.Pixels().copy();
  LogWindow* block = t.Add(t.Root, "block", 10, 10, 150, 60);
  auto label = NewWindow<TpsStickyWindow>(block, vcl::RGB(255, 0, 0), "DIV");
  label->SetBoundsRect(block->GetRectInRoot());
  TpsStickyWindow* l = static_cast<TpsStickyWindow*>(t.Manager.AddStickyWindow(std::move(label)));
  t.Host.Canvas.BeginPaint(screen.Canvas());
  t.Manager.PaintAll();
  t.Host.Canvas.EndPaint();
  vcl::TBitmap measure(1, 1);
  measure.Canvas()->Font()->SetName("Verdana");
  measure.Canvas()->Font()->SetSize(8);
  measure.Canvas()->Font()->SetStyle({vcl::fsBold});
  const vcl::TSize caption = measure.Canvas()->TextExtent("DIV");
  // Two pixels wider than the caption.
  EXPECT_EQ(l->LabelRect, (TpsRect{1, 1, caption.cx + 2, caption.cy}));
  // The outline in black along the block.
  EXPECT_EQ(screen.Canvas()->Pixels(10, 40), vcl::clBlack);
  EXPECT_EQ(screen.Canvas()->Pixels(159, 69), vcl::clBlack);
  // Inside the box, away from the caption's ink: 40 % of what was there
  // and 60 % of red, each product truncated.
  const Integer x = 10 + caption.cx + 1, y = 10 + caption.cy;
  const QRgb was = before.pixel(x, y);
  EXPECT_EQ(screen.Canvas()->Pixels(x, y),
            vcl::RGB(40 * qRed(was) / 100 + 60 * 255 / 100, 40 * qGreen(was) / 100, 40 * qBlue(was) / 100));
  // Outside the box nothing changed.
  EXPECT_EQ(screen.Pixels().pixel(80, 40), before.pixel(80, 40));
}

TEST(Labels, OverlapListsHoldEarlierOwnersOnly) {
  Tree t;
  LogWindow* first = t.Add(t.Root, "first", 0, 0, 400, 100);
  LogWindow* second = t.Add(t.Root, "second", 0, 100, 400, 100);
  LogWindow* ownedBySecond = t.Add(t.Root, "f2", 300, 50, 50, 100, true);
  ownedBySecond->Owner = second;
  LogWindow* ownedByFirst = t.Add(t.Root, "f1", 10, 60, 40, 80, true);
  ownedByFirst->Owner = first;
  TpsOverlappingWindows a(first);
  a.Update(false);
  ASSERT_EQ(a.Count(), 1);
  EXPECT_EQ(a.Get(0), (htmldoc::TpsRectangleRecord{10, 60, 40, 80}));
  a.Update(true);
  EXPECT_EQ(a.Count(), 0);
  TpsOverlappingWindows b(second);
  b.Update(false);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(b.Get(0), (htmldoc::TpsRectangleRecord{300, -50, 50, 100}));
  EXPECT_EQ(b.Get(1), (htmldoc::TpsRectangleRecord{10, -40, 40, 80}));
  b.Update(true);
  EXPECT_EQ(b.Count(), 1);
}

TEST(AutoScroll, ScrollsEveryFiftyMillisecondsWhileTheLeftButtonIsHeld) {
  auto clock = std::make_shared<rtl::ManualClock>(1000);
  rtl::ScopedClock scope(clock);
  vcl::TPanel* editor = vcl::Create<vcl::TPanel>(nullptr);
  editor->SetBounds(0, 0, 300, 200);
  std::vector<Integer> deltas;
  {
    TpsMouseScrollManager m(editor);
    m.OnScroll = [&](TpsMouseScrollManager*, Integer d) { deltas.push_back(d); };
    m.MouseDown(10, 10);
    m.MouseMove({vcl::TShiftStateItem::ssLeft}, 10, -10);
    EXPECT_TRUE(m.IsScrolling());
    for (int i = 0; i < 3; ++i) {
      clock->Advance(50);
      vcl::Application->FireDueTimers();
    }
    EXPECT_EQ(deltas, (std::vector<Integer>{-10, -10, -10}));
    // Below the editor: the distance past its bottom edge.
    m.MouseMove({vcl::TShiftStateItem::ssLeft}, 10, 204);
    clock->Advance(50);
    vcl::Application->FireDueTimers();
    EXPECT_EQ(deltas.back(), 5);
    // With Ctrl or the right button as well nothing scrolls; the mark of
    // a double click is neither key nor button.
    m.MouseMove({vcl::TShiftStateItem::ssLeft, vcl::TShiftStateItem::ssRight}, 10, -10);
    EXPECT_FALSE(m.IsScrolling());
    m.MouseMove({vcl::TShiftStateItem::ssLeft, vcl::TShiftStateItem::ssDouble}, 10, -10);
    EXPECT_TRUE(m.IsScrolling());
    m.MouseMove({vcl::TShiftStateItem::ssLeft, vcl::TShiftStateItem::ssCtrl}, 10, -10);
    EXPECT_FALSE(m.IsScrolling());
    m.MouseMove({vcl::TShiftStateItem::ssLeft}, 10, -10);
    m.MouseUp(10, -10);
    EXPECT_FALSE(m.IsScrolling());
    clock->Advance(200);
    vcl::Application->FireDueTimers();
    EXPECT_EQ(deltas.size(), 4u);
    m.AutoScrollEnabled = false;
    m.MouseMove({vcl::TShiftStateItem::ssLeft}, 10, -10);
    clock->Advance(50);
    vcl::Application->FireDueTimers();
    EXPECT_EQ(deltas.size(), 4u);
  }
  vcl::Free(editor);
}

}  // namespace

namespace {

// Messages left behind go with their owners, each once (checked under the
// address sanitizer): deferred clones with the window that keeps them,
// queued messages with the manager, while a message its sender keeps is
// only forgotten by the queue.
TEST(Windows, MessagesLeftBehindAreFreedOnceWithTheirOwners) {
  TpsMessage kept(mrCommand, psmIsTextNode, nullptr);
  kept.AutoFree = false;
  {
    Tree t;
    LogWindow* block = t.Add(t.Root, "block", 0, 0, 10, 10);
    TpsNotifyDocumentChangeMsg notice(htmldoc::dcSplitCurrentBlock, nullptr);
    notice.AutoFree = false;
    block->DeferMessage(notice, true);
    block->DeferMessage(kept, false);
    t.Root->FreeChild(block);  // its clones go with it
    t.Manager.PostMessage(TpsMessage::Create(mrCommand, psmEndEdit));
    t.Manager.PostMessage(kept);
    TpsMessagePtr copy = notice.Clone(nullptr);
    copy->AutoFree = true;  // the queue owns it
    t.Manager.PostMessage(std::move(copy));
    EXPECT_EQ(t.Manager.QueuedCount(), 3);
    t.Manager.ClearQueue();
    EXPECT_EQ(t.Manager.QueuedCount(), 0);
    t.Manager.PostMessage(TpsMessage::Create(mrCommand, psmBeginEdit));
    t.Manager.PostMessage(kept);
  }  // the manager frees what it owns and forgets the kept message
  kept.Text = "still the sender's";
  EXPECT_EQ(kept.Id, psmIsTextNode);
}

}  // namespace

namespace {

// A window paints those of its children that meet the viewport, each with
// its own children; PaintAll paints the root, then the labels.
TEST(Windows, PaintingReachesTheChildrenInView) {
  Tree t;
  vcl::TRecordingCanvas dc;
  t.Host.Canvas.BeginPaint(&dc);
  LogWindow* a = t.Add(t.Root, "a", 0, 0, 100, 100);
  t.Add(a, "a1", 10, 10, 20, 20);
  t.Add(a, "a2", 10, 90, 20, 20);  // partly in view
  t.Add(t.Root, "far", 0, 400, 100, 100);
  t.Host.Canvas.SetViewRect({0, 0, 399, 299});
  auto label = NewWindow<LogWindow>(t.Root, "label", &t.Log);
  label->Owner = a;
  t.Manager.AddStickyWindow(std::move(label));
  t.Manager.PaintAll();
  EXPECT_EQ(t.Log, (MessageLog{"root:paint", "a:paint", "a1:paint", "a2:paint", "label:paint"}));
  // Scrolled down: only the far one.
  t.Log.clear();
  t.Host.Canvas.SetOrigin(0, 350);
  t.Manager.PaintAll();
  EXPECT_EQ(t.Log, (MessageLog{"root:paint", "far:paint", "label:paint"}));
  t.Host.Canvas.EndPaint();
}

}  // namespace

namespace {

// A logging window whose children stand one below the other, as the
// body's and a plain div's do.
class StackingWindow : public LogWindow {
 public:
  using LogWindow::LogWindow;
  bool StacksChildren() const override { return true; }
};

std::string Names(const std::vector<TpsWindowPtr>& aWindows) {
  TpsWindowList list;
  for (const TpsWindowPtr& w : aWindows) list.push_back(w.get());
  return Names(list);
}

// A window whose children stack paints those whose rows the viewport
// reaches, without looking at the rest: one reaching in from above or
// down past the bottom is painted, one just outside either edge is not.
TEST(Windows, AStackingWindowPaintsTheChildrenWhoseRowsTheViewportReaches) {
  struct Row {
    const char* Name;
    Integer Origin;  // the viewport's top; it is 300 rows high
    MessageLog Painted;
  } rows[] = {
      {"at the top", 0, {"div:paint", "0:paint", "1:paint", "2:paint"}},
      // The div starts at 50: rows 400 to 699 of the page are its 350 to
      // 649, children 3 (300-399) to 6 (600-699).
      {"in the middle", 400, {"div:paint", "3:paint", "4:paint", "5:paint", "6:paint"}},
      // Rows 450 to 749: child 3 ends on the row above, child 7 begins on
      // the row below.
      {"between two children's edges", 450, {"div:paint", "4:paint", "5:paint", "6:paint"}},
      {"at the bottom", 1000, {"div:paint", "9:paint"}},
      {"below everything", 1200, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Tree t;
    vcl::TRecordingCanvas dc;
    t.Host.Canvas.BeginPaint(&dc);
    auto div = NewWindow<StackingWindow>(t.Root, "div", &t.Log);
    div->SetBounds(0, 50, 400, 1000);
    TpsWindow* stack = t.Root->AddChild(std::move(div));
    for (Integer i = 0; i < 10; ++i) t.Add(stack, std::to_string(i), 0, i * 100, 400, 100);
    t.Host.Canvas.SetOrigin(0, row.Origin);
    t.Log.clear();
    t.Root->Paint(t.Host.Canvas, true);
    MessageLog painted{"root:paint"};
    painted.insert(painted.end(), row.Painted.begin(), row.Painted.end());
    EXPECT_EQ(t.Log, painted);
    t.Host.Canvas.EndPaint();
  }
}

// Children taken from the middle come back in order, those after them
// closing up; the count is held to the children there are.
TEST(Windows, ChildrenTakenFromTheMiddleLeaveTheRestInOrder) {
  struct Row {
    const char* Name;
    Integer Index, Count;
    std::string Taken, Left;
  } rows[] = {
      {"two in the middle", 1, 2, "b c ", "a d e "},
      {"the first", 0, 1, "a ", "b c d e "},
      {"more than are left", 3, 9, "d e ", "a b c "},
      {"none", 2, 0, "", "a b c d e "},
      {"from past the end", 7, 2, "", "a b c d e "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Tree t;
    for (const char* name : {"a", "b", "c", "d", "e"}) t.Add(t.Root, name, 0, 0, 10, 10);
    std::vector<TpsWindowPtr> taken = t.Root->TakeChildren(row.Index, row.Count);
    EXPECT_EQ(Names(taken), row.Taken);
    EXPECT_EQ(Names(t.Root->ChildList()), row.Left);
  }
}

// Children set aside while new ones come after the others go back after
// those, still the same window's children, where they stood and in order,
// moved down by what the new ones grew.
TEST(Windows, ChildrenSetAsideGoBackAfterTheNewOnes) {
  Tree t;
  for (const char* name : {"a", "b", "c", "d"}) t.Add(t.Root, name, 0, 10, 10, 10);
  EXPECT_EQ(t.Root->SetChildrenAside(2), 2);
  EXPECT_EQ(static_cast<LogWindow*>(t.Root->FirstChildAside())->Name, "c");
  EXPECT_EQ(Names(t.Root->ChildList()), "a b ");
  EXPECT_EQ(t.Root->ChildCount(), 2);
  t.Add(t.Root, "x", 0, 10, 10, 10);
  t.Add(t.Root, "y", 0, 10, 10, 10);
  t.Root->PutChildrenBack(15);
  EXPECT_EQ(t.Root->FirstChildAside(), nullptr);
  EXPECT_EQ(Names(t.Root->ChildList()), "a b x y c d ");
  for (TpsWindow* w : t.Root->ChildList()) EXPECT_EQ(w->GetParent(), t.Root);
  std::string tops;
  for (TpsWindow* w : t.Root->ChildList()) tops += std::to_string(w->Top) + " ";
  EXPECT_EQ(tops, "10 10 10 10 25 25 ");
  // Nothing set aside from past the end, and nothing put back.
  EXPECT_EQ(t.Root->SetChildrenAside(6), 0);
  EXPECT_EQ(t.Root->FirstChildAside(), nullptr);
  t.Root->PutChildrenBack(5);
  EXPECT_EQ(Names(t.Root->ChildList()), "a b x y c d ");
  EXPECT_EQ(t.Root->Child(5)->Top, 25);
}

// Children taken out, set aside, added, removed and looked for in any
// order, wherever the last edit left off, read as a plain list of them
// does: by index, as a list, by search and as siblings.
TEST(Windows, ChildrenEditedAnywhereReadAsAPlainList) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const auto pick = [&rng](Integer aBelow) {
      return aBelow <= 0 ? 0 : static_cast<Integer>(rng() % static_cast<unsigned>(aBelow));
    };
    Tree t;
    std::vector<std::string> model;
    Integer made = 0;
    const auto add = [&] {
      const std::string name = "w" + std::to_string(made++);
      t.Add(t.Root, name, 0, 0, 10, 10);
      return name;
    };
    for (Integer i = 0; i < 30; ++i) model.push_back(add());
    for (Integer step = 0; step < 200; ++step) {
      const Integer n = static_cast<Integer>(model.size());
      switch (pick(5)) {
        case 0: {  // a key's own lines taken out
          const Integer from = pick(n + 1), count = pick(4);
          const std::vector<TpsWindowPtr> taken = t.Root->TakeChildren(from, count);
          std::string expect;
          const Integer to = std::min(from + count, n);
          for (Integer k = from; k < to; ++k) expect += model[static_cast<size_t>(k)] + " ";
          ASSERT_EQ(Names(taken), expect);
          model.erase(model.begin() + from, model.begin() + to);
          break;
        }
        case 1: {  // those below set aside while new lines are made
          const Integer from = pick(n + 1);
          ASSERT_EQ(t.Root->SetChildrenAside(from), n - from);
          ASSERT_EQ(t.Root->ChildCount(), from);
          std::vector<std::string> rest(model.begin() + from, model.end());
          model.resize(static_cast<size_t>(from));
          for (Integer k = pick(3); k > 0; --k) model.push_back(add());
          if (pick(3) == 0 && !model.empty()) {
            const Integer gone = pick(static_cast<Integer>(model.size()));
            t.Root->FreeChild(t.Root->Child(gone));
            model.erase(model.begin() + gone);
          }
          ASSERT_EQ(t.Root->FirstChildAside() ? static_cast<LogWindow*>(t.Root->FirstChildAside())->Name : "",
                    rest.empty() ? "" : rest.front());
          t.Root->PutChildrenBack(0);
          model.insert(model.end(), rest.begin(), rest.end());
          break;
        }
        case 2:
          if (n > 0) {
            const Integer gone = pick(n);
            t.Root->FreeChild(t.Root->Child(gone));
            model.erase(model.begin() + gone);
          }
          break;
        case 3:
          model.push_back(add());
          break;
        default: {  // all taken from somewhere on
          if (pick(4) != 0) break;
          const Integer from = pick(n + 1);
          t.Root->TakeChildrenFrom(from);
          model.resize(static_cast<size_t>(from));
          break;
        }
      }
      ASSERT_EQ(t.Root->ChildCount(), static_cast<Integer>(model.size()));
      std::string expect;
      for (const std::string& name : model) expect += name + " ";
      ASSERT_EQ(Names(t.Root->ChildList()), expect);
      for (Integer k = 0; k < t.Root->ChildCount(); ++k) {
        TpsWindow* child = t.Root->Child(k);
        ASSERT_EQ(static_cast<LogWindow*>(child)->Name, model[static_cast<size_t>(k)]);
        ASSERT_EQ(t.Root->IndexOfChild(child), k);
        ASSERT_EQ(child->GetParent(), t.Root);
        ASSERT_EQ(child->PreviousSibling(), k > 0 ? t.Root->Child(k - 1) : nullptr);
      }
      if (!model.empty()) {
        ASSERT_EQ(static_cast<LogWindow*>(t.Root->LastChild(false))->Name, model.back());
      }
    }
  }
}

}  // namespace
