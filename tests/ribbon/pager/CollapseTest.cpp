// A ribbon group collapsed to its compact button: its controls in the
// clone inside the compact window, the window dropped under the group by a
// real click, closed by a press outside through its 1 ms timer, a press on
// a second collapsed group moving straight to that group's window, the
// window kept inside the work area, and the group expanded again.
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <memory>

#include "controls/LumGlowButton.h"
#include "vcl/Graphics.h"
#include "vcl/ImgList.h"
#include "controls/GDIPicture.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviPopups.h"
#include "vcl/Forms.h"
#include "vcl/PopupWindow.h"
#include "../FormRig.h"
#include "MainWindowPager.h"

namespace {

using namespace ribbon;
using controls::TLumGlowButton;

struct CollapseRig : ribbon_test::FormRig {
  TRorIvezEviPager* pager = nullptr;
  TLumPage* page = nullptr;
  CollapseRig() {
    form->SetBounds(20, 20, 800, 300);
    form->SetClientWidth(600);
    pager = new TRorIvezEviPager(form);
    ribbon_test::PlaceAsInTheMainWindow(pager, form);
    page = ribbon_test::AddPages(pager, form, {"&Edit"})[0];
    pager->SetActivePageIndex(0);
    form->Show();
    Pump();
  }
  TRorIvezEvi* Group(const char* name, std::initializer_list<const char*> captions) {
    return ribbon_test::AddLargeButtonGroup(form, page, name, captions, name);
  }
  static void Click(vcl::TWinControl* c, QPoint at = QPoint(5, 5)) {
    QTest::mousePress(c->Widget(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(c->Widget(), Qt::LeftButton, {}, at);
  }
};

TEST(RibbonCollapse, CollapseDropDownAndExpand) {
  CollapseRig rig;
  TRorIvezEvi* group = rig.Group("Clipboard", {"Paste", "Cut", "Copy", "Format"});
  const int width = group->Width();
  std::vector<vcl::TControl*> controls;
  for (int i = 0; i < group->ToolBarControlCount(); ++i) controls.push_back(group->ToolBarControl(i));
  ASSERT_EQ(controls.size(), 4u);
  group->SetCollapsed(true);
  ASSERT_TRUE(group->IsCollapsed());
  EXPECT_EQ(group->Width(), 45);
  EXPECT_EQ(group->GetCollapsedWidth(), 45);
  EXPECT_FALSE(group->ShowCaption());
  // The compact button fills the group; the controls sit in the clone, in
  // their order, inside the compact window.
  TLumGlowButton* button = group->CompactButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->BoundsRect(), vcl::Bounds(0, 0, 45, group->Height()));
  EXPECT_TRUE(button->DropDownButton());
  TLumCustomToolBar* clone = group->Clone();
  ASSERT_NE(clone, nullptr);
  TCompactWindow* window = group->CompactWindow();
  EXPECT_EQ(clone->Parent(), window);
  EXPECT_EQ(window->Name(), "Clipboard_CompactWindow");
  EXPECT_EQ(clone->Name(), "Clipboard_SelfClone");
  EXPECT_EQ(clone->CloneSource(), group);
  EXPECT_TRUE(clone->ShowCaption());
  for (size_t i = 0; i < controls.size(); ++i) {
    EXPECT_EQ(controls[i]->Parent(), clone);
    EXPECT_EQ(clone->ToolBarControl(static_cast<int>(i)), controls[i]);
  }
  EXPECT_FALSE(window->Visible());
  // Measured for expanding: the smallest form, narrower than before.
  const int expanded = group->GetExpandedWidth();
  EXPECT_LT(expanded, width);
  EXPECT_TRUE(group->CloneReduced());
  // A click on the compact button drops the window under the group, the
  // clone in its full size again, the window 2 larger than the clone.
  CollapseRig::Click(button);
  rig.Pump();
  ASSERT_TRUE(window->Visible());
  // The controls show in the window, their windows inside the clone's.
  for (vcl::TControl* c : controls) {
    auto* w = dynamic_cast<vcl::TWinControl*>(c);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Widget()->isVisible()) << c->Caption();
    EXPECT_EQ(w->Widget()->parentWidget(), clone->Widget()) << c->Caption();
  }
  EXPECT_FALSE(group->CloneReduced());
  EXPECT_EQ(clone->Width(), width);
  const vcl::TPoint under = rig.page->ClientToScreen({group->Left(), group->Top() + group->Height() + 1});
  EXPECT_EQ(window->Left(), under.X);
  EXPECT_EQ(window->Top(), under.Y);
  EXPECT_EQ(window->ClientWidth(), clone->Width() + 2);
  EXPECT_EQ(clone->Left(), 1);
  EXPECT_TRUE(button->Down());
  // A press outside: the window closes one timer tick later and the
  // button comes up.
  CollapseRig::Click(rig.pager, QPoint(300, 10));
  EXPECT_TRUE(window->HideTimer()->Enabled());
  rig.Tick();
  EXPECT_FALSE(window->Visible());
  EXPECT_FALSE(button->Down());
  // Expanded again: the controls come back, the button and the window go.
  group->SetCollapsed(false);
  EXPECT_FALSE(group->IsCollapsed());
  EXPECT_EQ(group->CompactButton(), nullptr);
  EXPECT_EQ(group->CompactWindow(), nullptr);
  EXPECT_TRUE(group->ShowCaption());
  for (size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(group->ToolBarControl(static_cast<int>(i)), controls[i]);
  EXPECT_EQ(group->Width(), expanded);
  // Off a page, or before it is loaded, a group does not collapse.
  auto* loose = new TRorIvezEvi(rig.form);
  loose->SetParent(rig.form);
  loose->SetGroupLoaded(true);
  loose->SetCollapsed(true);
  EXPECT_FALSE(loose->IsCollapsed());
}

TEST(RibbonCollapse, SecondGroupAndTheWorkArea) {
  CollapseRig rig;
  TRorIvezEvi* a = rig.Group("Font", {"Bold", "Italic", "Underline"});
  TRorIvezEvi* b = rig.Group("Lists", {"Bullets", "Numbering", "Indent"});
  a->SetCollapsed(true);
  b->SetCollapsed(true);
  rig.page->ArrangeToolBars();
  CollapseRig::Click(a->CompactButton());
  rig.Pump();
  ASSERT_TRUE(a->CompactWindow()->Visible());
  // A press on the second group's button: the first window closes on the
  // tick, the second is open.
  CollapseRig::Click(b->CompactButton());
  rig.Pump();
  rig.Tick();
  EXPECT_FALSE(a->CompactWindow()->Visible());
  EXPECT_TRUE(b->CompactWindow()->Visible());
  EXPECT_FALSE(a->CompactButton()->Down());
  EXPECT_TRUE(b->CompactButton()->Down());
  b->HideCompactWindow();
  EXPECT_FALSE(b->CompactWindow()->Visible());
  // Near the work area's right edge the window moves left to end there.
  const vcl::TRect work = vcl::PrimaryWorkArea();
  const vcl::TPoint origin = rig.page->ClientToScreen({b->Left(), 0});
  rig.form->SetLeft(rig.form->Left() + (work.Right - 20) - origin.X);
  rig.Pump();
  CollapseRig::Click(b->CompactButton());
  rig.Pump();
  ASSERT_TRUE(b->CompactWindow()->Visible());
  EXPECT_EQ(b->CompactWindow()->Left() + b->CompactWindow()->Width(), work.Right);
}

// Through the page: narrowed until nothing shrinks, the rightmost group
// collapses to its compact button; widened, it comes back.
TEST(RibbonCollapse, ThePageCollapsesItsGroups) {
  CollapseRig rig;
  TRorIvezEvi* a = rig.Group("Document", {"Document Properties", "Open", "Save", "Close"});
  TRorIvezEvi* b = rig.Group("Editing", {"Find and Replace All", "Replace", "Go to", "Select"});
  const int wide = b->Width();
  rig.form->SetClientWidth(250);
  EXPECT_TRUE(b->IsCollapsed());
  EXPECT_EQ(b->Width(), 45);
  EXPECT_FALSE(a->IsCollapsed());
  rig.form->SetClientWidth(600);
  EXPECT_FALSE(b->IsCollapsed());
  EXPECT_EQ(b->Width(), wide);
}

}  // namespace

namespace {

TEST(RibbonCollapse, PopupWindowsHitTestFitAndWorkArea) {
  CollapseRig rig;
  TRorIvezEvi* group = rig.Group("Clipboard", {"Paste", "Cut", "Copy"});
  group->SetCollapsed(true);
  CollapseRig::Click(group->CompactButton());
  rig.Pump();
  TCompactWindow* window = group->CompactWindow();
  ASSERT_TRUE(window->Visible());
  // The last 10 pixels of both width and height: the sizing corner.
  auto hit = [&](int x, int y) {
    const vcl::TPoint p = window->ClientToScreen({x, y});
    return window->Perform(vcl::WM_NCHITTEST, 0,
                           vcl::MakeLParam(static_cast<vcl::Word>(p.X), static_cast<vcl::Word>(p.Y)));
  };
  const int w = window->ClientWidth(), h = window->ClientHeight();
  EXPECT_EQ(hit(w - 1, h - 1), vcl::HT_BOTTOMRIGHT_CORNER);
  EXPECT_EQ(hit(w - 10, h - 10), vcl::HT_BOTTOMRIGHT_CORNER);
  EXPECT_NE(hit(w - 11, h - 1), vcl::HT_BOTTOMRIGHT_CORNER);
  EXPECT_NE(hit(w - 1, h - 11), vcl::HT_BOTTOMRIGHT_CORNER);
  EXPECT_EQ(window->OwnerTopWindow(), rig.form);
  group->HideCompactWindow();
  // The minimised ribbon's window: the page's size plus 3, the page at
  // (2, 0); created empty.
  auto* popup = new TMinimizedRibbonWindow(rig.pager);
  EXPECT_EQ(popup->Width(), 0);
  EXPECT_EQ(popup->Height(), 0);
  EXPECT_EQ(popup->Pager(), nullptr);
  auto* twin = new TLumPage(popup);
  twin->SetParent(popup);
  twin->SetBounds(0, 0, 300, 80);
  popup->SetPager(rig.pager);
  popup->SetPage(twin);
  popup->FitToPage();
  EXPECT_EQ(popup->ClientWidth(), 303);
  EXPECT_EQ(popup->ClientHeight(), 83);
  EXPECT_EQ(twin->Left(), 2);
  EXPECT_EQ(twin->Top(), 0);
  vcl::Free(popup);
}

TEST(RibbonCollapse, FormFillsWorkArea) {
  CollapseRig rig;
  EXPECT_FALSE(FormFillsWorkArea(rig.form));  // not maximised
  EXPECT_FALSE(FormFillsWorkArea(nullptr));
  rig.form->SetWindowState(vcl::TWindowState::wsMaximized);
  rig.Pump();
  EXPECT_TRUE(FormFillsWorkArea(rig.form));  // no maximum size
  const vcl::TRect work = vcl::PrimaryWorkArea();
  rig.form->Constraints()->MaxHeight = work.Height() - 40;
  rig.form->SetHeight(work.Height() - 40);
  EXPECT_FALSE(FormFillsWorkArea(rig.form));
  rig.form->Constraints()->MaxHeight = work.Height() - 20;
  rig.form->SetBounds(0, 0, work.Width(), work.Height() - 20);
  EXPECT_TRUE(FormFillsWorkArea(rig.form));
}

// A picture of one colour, as a bitmap file (its bottom-left pixel, the
// colour a bitmap file leaves out, white).
std::unique_ptr<controls::TGDIPPicture> SolidPicture(vcl::TColor Colour, int Size) {
  vcl::TBitmap bitmap;
  bitmap.SetSize(Size, Size);
  bitmap.Canvas()->Brush()->SetColor(Colour);
  bitmap.Canvas()->FillRect(vcl::TRect{0, 0, Size, Size});
  bitmap.Canvas()->SetPixels(0, Size - 1, vcl::clWhite);
  auto picture = std::make_unique<controls::TGDIPPicture>();
  picture->Assign(&bitmap);
  return picture;
}

// The collapsed group's button shows CompactPicture, else the image
// CompactImageIndex of the group's list, else nothing; a CompactPicture
// given while collapsed reaches the button at once.
TEST(RibbonCollapse, CompactButtonPictures) {
  CollapseRig rig;
  vcl::TImageList images(nullptr);
  images.SetWidth(16);
  images.SetHeight(16);
  vcl::TBitmap one;
  one.SetSize(16, 16);
  images.Add(&one, nullptr);
  images.Add(&one, nullptr);
  auto red = SolidPicture(vcl::clRed, 12);
  struct Case {
    const char* name;
    bool picture;
    int index;
  } const cases[] = {{"NoPicture", false, -1}, {"ListImage", false, 1}, {"OwnPicture", true, 1}};
  for (const Case& c : cases) {
    TRorIvezEvi* group = rig.Group(c.name, {"Bold", "Italic"});
    group->SetImages(&images);
    group->SetCompactImageIndex(c.index);
    if (c.picture) group->SetCompactPicture(red.get());
    group->SetCollapsed(true);
    TLumGlowButton* button = group->CompactButton();
    ASSERT_NE(button, nullptr) << c.name;
    EXPECT_EQ(button->Picture()->Empty(), !c.picture) << c.name;
    if (c.picture) {
      EXPECT_EQ(button->Picture()->Width(), 12) << c.name;
    }
    const bool listImage = !c.picture && c.index >= 0;
    EXPECT_EQ(button->Images(), listImage ? &images : nullptr) << c.name;
    if (listImage) {
      EXPECT_EQ(button->ImageIndex(), c.index) << c.name;
    }
    group->SetCollapsed(false);
  }
  TRorIvezEvi* late = rig.Group("Late", {"Bold", "Italic"});
  late->SetCollapsed(true);
  ASSERT_TRUE(late->CompactButton()->Picture()->Empty());
  late->SetCompactPicture(red.get());
  EXPECT_FALSE(late->CompactButton()->Picture()->Empty());
  late->SetCollapsed(false);
}

// The option button's pictures: the pager's while ParentOptionPicture
// holds on a page, else the group's own (its disabled one for a disabled
// group that has one); the clone of a collapsed group takes those in force
// as its own.
TEST(RibbonCollapse, OptionPictures) {
  CollapseRig rig;
  TRorIvezEvi* group = rig.Group("Font", {"Bold", "Italic"});
  group->SetShowCaption(true);
  group->SetCaptionPosition(cpBottom);
  group->SetShowRightHandle(false);
  group->SetShowOptionIndicator(true);
  auto red = SolidPicture(vcl::clRed, 8), green = SolidPicture(vcl::RGB(0, 160, 0), 8);
  group->SetOptionPicture(red.get());
  group->SetOptionDisabledPicture(green.get());
  EXPECT_TRUE(group->ParentOptionPicture());
  EXPECT_EQ(group->OptionPictureInForce(), rig.pager->OptionPicture());
  EXPECT_EQ(group->OptionDisabledPictureInForce(), rig.pager->OptionDisabledPicture());
  const auto centre = [&] {
    const vcl::TRect r = group->RibbonOptionRect();
    const QImage shot = group->Widget()->grab().toImage();
    const QRgb p = shot.pixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    return vcl::RGB(qRed(p), qGreen(p), qBlue(p));
  };
  ASSERT_FALSE(group->RibbonOptionRect().IsEmpty());
  EXPECT_NE(centre(), vcl::clRed) << "the pager's picture";
  group->SetParentOptionPicture(false);
  EXPECT_EQ(group->OptionPictureInForce(), group->OptionPicture());
  EXPECT_EQ(centre(), vcl::clRed);
  group->SetEnabled(false);
  EXPECT_EQ(centre(), vcl::RGB(0, 160, 0));
  group->SetEnabled(true);
  // Collapsed: the clone's own pictures are those in force, for good.
  group->SetParentOptionPicture(true);
  group->SetCollapsed(true);
  TLumCustomToolBar* clone = group->Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_FALSE(clone->ParentOptionPicture());
  EXPECT_EQ(clone->OptionPicture()->Width(), rig.pager->OptionPicture()->Width());
  EXPECT_FALSE(clone->OptionPicture()->Empty());
  group->SetCollapsed(false);
}

}  // namespace


namespace {

using namespace ribbon;
using controls::TLumGlowButton;

// A compact window closing with the mouse over another collapsed group's
// button opens that group at once; over anything else nothing opens.
TEST(RibbonCollapse, ClosingOverAnotherCompactButtonOpensItsGroup) {
  CollapseRig rig;
  TRorIvezEvi* a = rig.Group("Font", {"Bold", "Italic", "Underline"});
  TRorIvezEvi* b = rig.Group("Lists", {"Bullets", "Numbering", "Indent"});
  TRorIvezEvi* c = rig.Group("Styles", {"Heading", "Quote"});
  a->SetCollapsed(true);
  b->SetCollapsed(true);
  rig.page->ArrangeToolBars();
  rig.Pump();
  // The page knows its compact buttons by their windows, and nothing else.
  TLumGlowButton* plain = dynamic_cast<TLumGlowButton*>(c->ToolBarControl(0));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(rig.page->FindCompactButton(a->CompactButton()->Handle()), a->CompactButton());
  EXPECT_EQ(rig.page->FindCompactButton(b->CompactButton()->Handle()), b->CompactButton());
  EXPECT_EQ(rig.page->FindCompactButton(plain->Handle()), nullptr);
  EXPECT_EQ(rig.page->FindCompactButton(c->Handle()), nullptr);
  EXPECT_EQ(rig.page->FindCompactButton(0), nullptr);

  auto centre = [](vcl::TWinControl* w) { return w->ClientToScreen({w->Width() / 2, w->Height() / 2}); };
  struct Row {
    const char* where;
    vcl::TWinControl* over;
    bool opensB;
  };
  const Row rows[] = {
      {"the other group's compact button", b->CompactButton(), true},
      {"the closing group's own button", a->CompactButton(), false},
      {"a glow button of an expanded group", plain, false},
      {"the page", nullptr, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.where);
    CollapseRig::Click(a->CompactButton());
    rig.Pump();
    ASSERT_TRUE(a->CompactWindow()->Visible());
    const vcl::TPoint at = r.over ? centre(r.over) : rig.page->ClientToScreen({rig.page->Width() - 5, 5});
    QCursor::setPos(at.X, at.Y);
    // Closed as a press outside closes it: through its timer.
    a->CompactWindow()->HideTimer()->SetEnabled(true);
    rig.Tick();
    EXPECT_FALSE(a->CompactWindow()->Visible());
    EXPECT_EQ(b->CompactWindow()->Visible(), r.opensB);
    b->HideCompactWindow();
    rig.Pump();
  }
}

}  // namespace
