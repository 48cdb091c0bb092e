// The pager's page list and activation protocol as a table: adding,
// removing before, at and after the active page, the last page, refusals,
// moves and out-of-range indices, with OnChanging's arguments and
// OnChange's count per row; the geometry of the main window's pager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ribbon/RorIvezEviPager.h"
#include "vcl/Forms.h"
#include "MainWindowPager.h"

namespace {

using namespace ribbon;

// Builds a form holding a pager and lettered pages, then checks list order, active index and
// raised events against expected values. The rig hooks the pager's two events and records what
// they report, so a test sets up its start state, clears the record with Reset, acts, and
// compares. Table rows and single tests each build their own rig, so no state carries over between
// them. Order and OnlyActiveShown read the pager afresh on each call.
struct PagerRig {
  vcl::TForm* form = nullptr;
  TRorIvezEviPager* pager = nullptr;
  std::vector<TLumPage*> pages;  // A, B, C ...
  // The (from, to) pairs in the order OnChanging was raised, refused attempts included.
  std::vector<std::pair<int, int>> changing;
  int changes = 0;
  bool refuse = false;

  // The handlers set below capture this, so a rig must stay where it was built: a copy would leave
  // them writing to the original and free the form twice.
  explicit PagerRig(int count) {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetClientWidth(978);
    form->SetClientHeight(300);
    pager = new TRorIvezEviPager(form);
    ribbon_test::PlaceAsInTheMainWindow(pager, form);
    for (int i = 0; i < count; ++i) {
      auto* p = new TLumPage(form);
      // One-letter names let Order spell the list as a string: i = 0 gives "A", i = 2 gives "C".
      p->SetName(std::string(1, static_cast<char>('A' + i)));
      // Setting the parent is what enters the page into the pager's list; AddPage isn't called
      // here.
      p->SetParent(pager);
      pages.push_back(p);
    }
    form->Show();
    // Hooked up only after the pages are in and the form is shown, so events from building the rig
    // are not recorded.
    pager->OnChanging = [this](vcl::TObject*, int from, int to, bool& allow) {
      changing.push_back({from, to});
      // The pair is stored before the refusal, so a test can see what was asked even when nothing
      // changed.
      if (refuse) allow = false;
    };
    pager->OnChange = [this](vcl::TObject*) { ++changes; };
  }
  ~PagerRig() {
    // Both handlers point into this rig; they are cleared first so that nothing raised while the
    // form is torn down can reach it.
    pager->OnChanging = nullptr;
    pager->OnChange = nullptr;
    vcl::Free(form);
  }
  // Clears the record only: refuse keeps its value.
  void Reset() {
    changing.clear();
    changes = 0;
  }
  // The page names in list order.
  std::string Order() const {
    std::string s;
    for (int i = 0; i < pager->PageCount(); ++i) s += pager->GetPageByIndex(i)->Name();
    return s;
  }
  // Only the active page shows.
  bool OnlyActiveShown() const {
    // With no active page the index is -1, which matches no i, so each page must then be hidden.
    // An empty list passes.
    for (int i = 0; i < pager->PageCount(); ++i)
      if (pager->GetPageByIndex(i)->Visible() != (i == pager->GetActivePageIndex())) return false;
    return true;
  }
};

TEST(RibbonPagerList, MainWindowGeometry) {
  PagerRig rig(2);
  EXPECT_EQ(rig.pager->Width(), 978);
  // 978 wide less 4 at each side leaves 970; the page starts at 34, where the tab area ends.
  EXPECT_EQ(rig.pager->GetPageRect(), vcl::Bounds(4, 34, 970, 81));
  EXPECT_EQ(rig.pages[0]->BoundsRect(), vcl::Bounds(4, 34, 970, 81));
  EXPECT_EQ(rig.pager->GetTabsArea(), (vcl::TRect{0, 0, 978, 34}));
  EXPECT_EQ(rig.pager->GetCaptionRect(), (vcl::TRect{-1, -1, -1, -1}));
  rig.pager->PageCaption()->SetVisible(true);
  // The caption's 28 rows and the tab area starting at 27 share one row. The page top moves down
  // by the same 27, from 34 to 61, while its bottom stays at 115.
  EXPECT_EQ(rig.pager->GetCaptionRect(), (vcl::TRect{0, 0, 978, 28}));
  EXPECT_EQ(rig.pager->GetTabsArea(), (vcl::TRect{0, 27, 978, 61}));
  EXPECT_EQ(rig.pages[1]->BoundsRect(), (vcl::TRect{4, 61, 974, 115}));
  rig.pager->SetPageLeftMargin(10);
  rig.pager->SetPageRightMargin(-3);  // ignored
  // Only the left edge moves, 4 + 10 = 14.
  EXPECT_EQ(rig.pages[1]->BoundsRect(), (vcl::TRect{14, 61, 974, 115}));
  // Creation values.
  TRorIvezEviPager fresh(nullptr);
  EXPECT_EQ(fresh.Height(), 149);
  EXPECT_EQ(fresh.Align(), vcl::alTop);
  EXPECT_TRUE(fresh.TabStop());
  EXPECT_FALSE(fresh.ShowHint());
  EXPECT_EQ(fresh.GetActivePageIndex(), -1);
  EXPECT_EQ(fresh.CurrentStyler(), fresh.OfficeStyler());
  EXPECT_EQ(fresh.InternalStyler()->Name(), "InternalStyler");
  EXPECT_EQ(fresh.Version(), "3.5.4.8");
}

TEST(RibbonPagerList, ProtocolTable) {
  using Step = std::function<void(PagerRig&)>;
  struct Row {
    const char* what;
    int pages;
    int activeFirst;  // made active before the row (no events counted)
    bool refuse;
    Step step;
    std::string order;
    int active;
    std::vector<std::pair<int, int>> changing;
    int changes;
  };
  // Removing active A from ABC shows the protocol: OnChanging (0, 1) activates B, A leaves, and
  // B's slide to index 0 is reported as (1, 0), making two changes. When the first step is refused
  // the page still leaves, no second question follows, and OnChange comes once. Removing the last
  // page of AB needs only (1, 0), as A's index doesn't shift.
  const Row rows[] = {
      {"first activation", 3, -1, false, [](PagerRig& r) { r.pager->SetActivePageIndex(0); }, "ABC", 0, {{-1, 0}}, 1},
      {"adding again keeps the index", 3, 0, false,
       [](PagerRig& r) { EXPECT_EQ(r.pager->AddPage(r.pages[1]), 1); }, "ABC", 0, {}, 0},
      {"remove before the active page", 3, 2, false, [](PagerRig& r) { r.pager->RemovePage(r.pages[0]); }, "BC", 1,
       {{2, 1}}, 1},
      {"remove the active page: the next one first", 3, 0, false,
       [](PagerRig& r) { r.pager->RemovePage(r.pages[0]); }, "BC", 0, {{0, 1}, {1, 0}}, 2},
      {"remove after the active page", 3, 0, false, [](PagerRig& r) { r.pager->RemovePage(r.pages[2]); }, "AB", 0,
       {}, 0},
      {"remove the only page", 1, 0, false, [](PagerRig& r) { r.pager->RemovePage(r.pages[0]); }, "", -1, {}, 0},
      {"remove the last active page of two", 2, 1, false, [](PagerRig& r) { r.pager->RemovePage(r.pages[1]); },
       "A", 0, {{1, 0}}, 1},
      {"refused move off the removed active page", 3, 0, true,
       [](PagerRig& r) { r.pager->RemovePage(r.pages[0]); }, "BC", 0, {{0, 1}}, 1},
      {"a page not in the list", 3, 0, false,
       [](PagerRig& r) {
         // Has neither owner nor parent, so it lives only for this step and must not end up in the
         // pager's list.
         TLumPage loose(nullptr);
         r.pager->RemovePage(&loose);
         r.pager->SetActivePage(&loose);
       },
       "ABC", 0, {}, 0},
      {"refused activation", 3, 0, true, [](PagerRig& r) { r.pager->SetActivePageIndex(2); }, "ABC", 0, {{0, 2}}, 0},
      {"out of range", 3, 1, false,
       [](PagerRig& r) {
         // 3 is the first index past the end, -1 can't be used to deactivate, and 1 is already
         // active: none of them raises an event.
         r.pager->SetActivePageIndex(3);
         r.pager->SetActivePageIndex(-1);
         r.pager->SetActivePageIndex(1);
       },
       "ABC", 1, {}, 0},
      {"move the active page", 3, 1, false, [](PagerRig& r) { r.pager->MovePage(1, 2); }, "ACB", 2, {{1, 2}}, 1},
      {"move another page", 3, 0, false, [](PagerRig& r) { r.pager->MovePage(2, 1); }, "ACB", 0, {}, 0},
      {"SetPageIndex", 3, 0, false, [](PagerRig& r) { r.pages[2]->SetPageIndex(0); }, "CAB", 1, {{0, 1}}, 1},
      {"SetPageIndex out of range", 3, 0, false, [](PagerRig& r) { r.pages[2]->SetPageIndex(3); }, "ABC", 0, {}, 0},
      {"SetActivePage", 3, 0, false, [](PagerRig& r) { r.pager->SetActivePage(r.pages[2]); }, "ABC", 2, {{0, 2}}, 1},
      {"a page given another parent leaves", 3, 1, false,
       [](PagerRig& r) { r.pages[1]->SetParent(r.form); }, "AC", 1, {{1, 2}, {2, 1}}, 2},
  };
  for (const Row& row : rows) {
    PagerRig rig(row.pages);
    if (row.activeFirst >= 0) rig.pager->SetActivePageIndex(row.activeFirst);
    // Drops the events of the activation above. Refusal is switched on only afterwards, since it
    // would otherwise block that activation too.
    rig.Reset();
    rig.refuse = row.refuse;
    row.step(rig);
    EXPECT_EQ(rig.Order(), row.order) << row.what;
    EXPECT_EQ(rig.pager->GetActivePageIndex(), row.active) << row.what;
    EXPECT_EQ(rig.changing, row.changing) << row.what;
    EXPECT_EQ(rig.changes, row.changes) << row.what;
    EXPECT_TRUE(rig.OnlyActiveShown()) << row.what;
  }
}

// Moving the active page asks OnChanging for its new index; a refusal
// stops the move there: the list has its new order, the active index its
// old value, and OnChange stays silent.
TEST(RibbonPagerList, RefusedMoveStops) {
  PagerRig rig(3);
  rig.pager->SetActivePageIndex(1);
  rig.Reset();
  rig.refuse = true;
  // B is active in ABC. The list becomes ACB but the index stays 1, so the active page is now C.
  rig.pager->MovePage(1, 2);
  EXPECT_EQ(rig.Order(), "ACB");
  EXPECT_EQ(rig.changing, (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(rig.changes, 0);
  EXPECT_EQ(rig.pager->GetActivePageIndex(), 1);
  // Allowed, a move takes the active page (C now) along.
  rig.refuse = false;
  rig.Reset();
  // B goes back from 2 to 1, which pushes C from 1 to 2; the active index follows C.
  rig.pager->MovePage(2, 1);
  EXPECT_EQ(rig.Order(), "ABC");
  EXPECT_EQ(rig.pager->GetActivePageIndex(), 2);
  EXPECT_EQ(rig.pager->ActivePage(), rig.pages[2]);
  EXPECT_EQ(rig.changes, 1);
}

TEST(RibbonPagerList, ReadingPastTheEndAndInvalidParents) {
  PagerRig rig(2);
  // 2 is the first index past a list of two, 5 lies well beyond it and -1 before it.
  for (int index : {2, 5, -1}) {
    try {
      rig.pager->GetPageByIndex(index);
      // Reached only when the call did not throw.
      ADD_FAILURE() << index;
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), "Index out of bounds in list read access") << index;
    }
  }
  auto* bar = new TLumCustomToolBar(rig.form);
  bar->SetParent(rig.form);
  auto* other = new TRorIvezEviPager(rig.form);
  // A toolbar, another pager and a page are each refused as parent.
  for (vcl::TWinControl* parent : std::vector<vcl::TWinControl*>{bar, rig.pager, rig.pages[0]}) {
    try {
      other->SetParent(parent);
      ADD_FAILURE() << "accepted";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), "Invalid Parent");
    }
    // A refused parent leaves the pager without one, so each round starts from the same state.
    EXPECT_EQ(other->Parent(), nullptr);
  }
}

TEST(RibbonPagerList, NextPageWrapsTheWheelStops) {
  PagerRig rig(4);
  rig.pages[1]->SetTabEnabled(false);
  rig.pages[2]->SetTabVisible(false);
  rig.pager->SetActivePageIndex(0);
  rig.pager->SelectNextPage(true);  // B disabled, C hidden: D
  EXPECT_EQ(rig.pager->GetActivePageIndex(), 3);
  rig.pager->SelectNextPage(true);  // wraps to A
  EXPECT_EQ(rig.pager->GetActivePageIndex(), 0);
  rig.pager->SelectNextPage(false);  // backwards wraps to D
  EXPECT_EQ(rig.pager->GetActivePageIndex(), 3);
  rig.pager->SelectFollowingTab();  // at the end: stays
  EXPECT_EQ(rig.pager->GetActivePageIndex(), 3);
  // Steps over hidden C and disabled B, from 3 straight to 0.
  rig.pager->SelectPreviousTab();
  EXPECT_EQ(rig.pager->GetActivePageIndex(), 0);
  rig.pager->SelectPreviousTab();  // at the start: stays
  EXPECT_EQ(rig.pager->GetActivePageIndex(), 0);
  // Freeing a page takes it out of the list.
  vcl::Free(rig.pages[3]);
  // A is active and D is freed, so the count drops from 4 to 3.
  EXPECT_EQ(rig.pager->PageCount(), 3);
}

}  // namespace
