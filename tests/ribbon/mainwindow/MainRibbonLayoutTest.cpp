// The main window's ribbon as built: its geometry against the window's
// figures, the pages, groups and their settings, the buttons bound to the
// window's actions, and the styler's look.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MainRibbon.h"
#include "MainRibbonRig.h"
#include "controls/LumGlowButton.h"
#include "controls/LumMenus.h"
#include "ribbon/RorIvezEviContainer.h"
#include "ribbon/RorIvezEviOfficeStyler.h"
#include "ribbon/RorIvezEviPager.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

namespace {

using namespace ribbon;
using ide::testing::MainRibbonRig;

// Builds the whole ribbon through the rig and compares it with fixed pixel figures, page by page.
// The form is 978 wide, so the pager spans 978 and the page rectangle 970, four pixels in from
// each side.
TEST(MainRibbonLayout, GeometryOfTheWindowsRibbon) {
  MainRibbonRig rig;
  TRorIvezEviPager* pager = rig.pager;
  EXPECT_EQ(pager->Name(), "mainpager");
  EXPECT_EQ(pager->BoundsRect(), vcl::Bounds(0, 0, 978, 120));
  EXPECT_FALSE(pager->PageCaption()->Visible());
  EXPECT_EQ(pager->TabSettings()->Height(), 34);
  // The page area starts where the 34 pixel tab row ends. It runs to 34 + 81 = 115, which leaves
  // five pixels of the pager's 120 below it.
  EXPECT_EQ(pager->GetPageRect(), vcl::Bounds(4, 34, 970, 81));
  ASSERT_NE(pager->HelpButton(), nullptr);
  EXPECT_TRUE(pager->HelpButton()->Visible());
  EXPECT_EQ(pager->HelpButton()->BoundsRect(), vcl::Bounds(952, 8, 20, 20));
  // Each page on the ribbon sits in the page rectangle; each group keeps
  // its streamed top and height, the caption band at its bottom.
  for (int i = 0; i < pager->PageCount(); ++i) {
    TLumPage* page = pager->GetPageByIndex(i);
    // Each page is made active and the queues are pumped before measuring, so the figures are
    // those of a page that is shown and laid out.
    pager->SetActivePageIndex(i);
    rig.Pump();
    EXPECT_EQ(page->BoundsRect(), vcl::Bounds(4, 34, 970, 81)) << page->Name();
    // Groups stand in a row with three pixel gaps, so the expected left edge is carried along. It
    // starts at 3 and grows by each group's width plus 3: a first group 100 wide would put the
    // second at 106.
    int left = 3;
    for (int t = 0; t < page->ToolBarCount(); ++t) {
      TLumCustomToolBar* bar = page->ToolBars(t);
      SCOPED_TRACE(bar->Caption());
      EXPECT_EQ(bar->Left(), left);
      EXPECT_EQ(bar->Top(), 3);
      // Top 3 plus height 75 ends at 78, which leaves the same three pixels below the group in a
      // page 81 high.
      EXPECT_EQ(bar->Height(), 75);
      EXPECT_FALSE(bar->IsCollapsed());
      EXPECT_TRUE(bar->ShowCaption());
      EXPECT_EQ(bar->CaptionPosition(), cpBottom);
      EXPECT_EQ(bar->CaptionAlignment(), vcl::taCenter);
      EXPECT_FALSE(bar->ShowRightHandle());
      // The comparison yields a bool, so this one line asks for the option indicator on the group
      // captioned "Font" and for its absence on the others.
      EXPECT_EQ(bar->ShowOptionIndicator(), bar->Caption() == "Font");
      EXPECT_FALSE(bar->AutoPositionControls());
      EXPECT_FALSE(bar->AutoSize());
      EXPECT_EQ(bar->CurrentStyler(), pager->ToolBarStyler());
      // With its bottom at the group's height and its own height equal to CaptionHeight, the
      // band's top is fixed too, and the check on the controls below relies on that top.
      const vcl::TRect band = bar->GetCaptionRect();
      EXPECT_EQ(band.Bottom, bar->Height());
      EXPECT_EQ(band.Height(), bar->CaptionHeight());
      // Every control stays above the band, inside the group.
      for (int c = 0; c < bar->ControlCount(); ++c) {
        vcl::TControl* control = bar->Controls(c);
        EXPECT_GE(control->Left(), 0) << control->Name();
        EXPECT_LE(control->Left() + control->Width(), bar->Width()) << control->Name();
        EXPECT_LE(control->Top() + control->Height(), band.Top) << control->Name();
      }
      left += bar->Width() + 3;
    }
  }
}

// Checks what stands on the ribbon: page order, captions, key tips, group names, button captions,
// menus, containers and lists. Pages and components are looked up by name through the form, so the
// page that is off the ribbon can be checked as well.
TEST(MainRibbonLayout, PagesGroupsAndTheirControls) {
  MainRibbonRig rig;
  // The visual "&Edit" page is on the ribbon, the source one waits off it.
  EXPECT_EQ(rig.TabCaptions(), (std::vector<std::string>{"&File", "&Edit", "&HTML ", "&Tools", "Tar&get"}));
  EXPECT_EQ(rig.pager->GetPageByIndex(1), rig.Page("EditHTMLPage"));
  // RemovePage has cleared the page's pager, yet the form still finds the page by name, because
  // the rig takes it off without freeing it.
  EXPECT_EQ(rig.Page("EditSource")->Pager(), nullptr);
  struct PageCase {
    const char* Name;
    const char* Caption;
    const char* KeyTip;
    std::vector<std::string> Groups;
  };
  // Both "&Edit" pages carry the key tip E. They do not clash, since the rig keeps one of the two
  // on the ribbon at a time.
  const PageCase pages[] = {
      {"FilePage", "&File", "F", {"File", "Print", "Exit"}},
      {"EditHTMLPage", "&Edit", "E", {"Edit", "Font"}},
      {"EditSource", "&Edit", "E", {"Edit"}},
      {"HTMLPage", "&HTML ", "H", {"Image", "Table/ Lists", "Commands", "Hyperlink"}},
      {"ToolsPage", "&Tools", "T", {"Document", "View"}},
      {"TargetPage", "Tar&get", "G", {"Device Selection", "Target"}},
  };
  int groups = 0;
  for (const PageCase& c : pages) {
    TLumPage* page = rig.Page(c.Name);
    ASSERT_NE(page, nullptr) << c.Name;
    EXPECT_EQ(page->Caption(), c.Caption);
    EXPECT_EQ(page->ShortCutHint(), c.KeyTip);
    std::vector<std::string> captions;
    // One set serves all groups of a page, so a tip used in two different groups of that page is
    // caught, while another page may use it again.
    std::set<std::string> tips;
    for (int t = 0; t < page->ToolBarCount(); ++t) {
      TLumCustomToolBar* bar = page->ToolBars(t);
      captions.push_back(bar->Caption());
      // Key tips are unique on a page, and none is the start of another.
      std::function<void(vcl::TWinControl*)> collect = [&](vcl::TWinControl* parent) {
        // The walk goes down through nested windowed controls, so buttons inside a container are
        // reached too. A glow button is tested for first and is not searched further.
        for (int i = 0; i < parent->ControlCount(); ++i) {
          if (auto* g = dynamic_cast<controls::TLumGlowButton*>(parent->Controls(i))) {
            EXPECT_FALSE(g->ShortCutHint().empty()) << g->Caption();
            // insert gives false in second when the tip is already in the set, and that is how a
            // duplicate shows up.
            EXPECT_TRUE(tips.insert(g->ShortCutHint()).second) << g->ShortCutHint();
          } else if (auto* w = dynamic_cast<vcl::TWinControl*>(parent->Controls(i))) {
            collect(w);
          }
        }
      };
      collect(bar);
    }
    for (const std::string& a : tips)
      for (const std::string& b : tips)
        if (a != b) {
          // rfind with position 0 can match at the very start only. With tips "A" and "AB" it
          // returns 0 and the check fails, while "B" against "AB" gives npos and passes. The two
          // loops try each pair both ways round.
          EXPECT_NE(b.rfind(a, 0), 0u) << a << " starts " << b << " on " << c.Name;
        }
    // Comparing the vectors checks the order of the groups as well as their names.
    EXPECT_EQ(captions, c.Groups) << c.Name;
    groups += page->ToolBarCount();
  }
  // The page off the ribbon counts as well: 3 + 2 + 1 + 4 + 2 + 2 = 14.
  EXPECT_EQ(groups, 14);
  // Buttons show their action's caption unless the ribbon gives its own.
  struct ButtonCase {
    const char* Key;
    const char* Caption;
  };
  // A key is either a component name, as ImportTextBtn, or the name of the action a button is
  // bound to. TableAct shows a caption of the ribbon's own: the rig's action says "Insert Table",
  // the button "Edit Table".
  const ButtonCase buttons[] = {
      {"SaveAsACt", "Save As"},     {"OpenPrjAct", "Open Project"},         {"RemoveSpanAct", "RemoveSpanAct"},
      {"TableAct", "Edit Table"},   {"RestoreSizeAct", "Restore Original Size"}, {"EdtZelExt", "Edit Device CMD"},
      {"InsertZelBtn", "Insert"},   {"ImportTextBtn", "Import Text"},       {"ExitAct", "Exit"},
      {"SettingsAct", "Settings"},  {"btnHyperlinkAct", "Anchor"},
  };
  for (const ButtonCase& b : buttons) {
    controls::TLumGlowButton* g = rig.Button(b.Key);
    ASSERT_NE(g, nullptr) << b.Key;
    EXPECT_EQ(g->Caption(), b.Caption) << b.Key;
    EXPECT_TRUE(g->Visible()) << b.Key;
    EXPECT_NE(g->Images(), nullptr) << b.Key;
    EXPECT_GE(g->ImageIndex(), 0) << b.Key;
  }
  // The drop-down buttons and their menus.
  controls::TLumGlowButton* open = rig.Button("OpenPrjAct");
  // Comparing pointers shows that the button opens the form's own menu of that name and not a copy
  // with the same entries.
  EXPECT_EQ(open->DropDownMenu(), rig.Menu("RecentPrjMenu"));
  EXPECT_TRUE(open->DropDownSplit());
  controls::TLumGlowButton* import = rig.Button("ImportTextBtn");
  EXPECT_EQ(import->DropDownMenu(), rig.Menu("ImportTextMenu"));
  // This button drops its menu without a split, unlike the Open Project button above, which is
  // found through its action and so has a command of its own beside the menu.
  EXPECT_FALSE(import->DropDownSplit());
  EXPECT_EQ(rig.Button("EditTableBtn")->DropDownMenu(), rig.Menu("TableMenu"));
  vcl::TPopupMenu* importMenu = rig.Menu("ImportTextMenu");
  // The count is asserted, not just expected, because the lines below index into the items and
  // must not run past the end.
  ASSERT_EQ(importMenu->Items()->Count(), 2);
  // The menu gives its entries short captions of its own. The action bound to this one is
  // captioned "Import text with linebreaks " in the rig.
  EXPECT_EQ(importMenu->Items()->Items(0)->Caption(), "With linebreaks");
  EXPECT_EQ(importMenu->Items()->Items(0)->Action(), rig.Action("ImportTextAct"));
  EXPECT_EQ(importMenu->Items()->Items(1)->Caption(), "Without linebreaks");
  EXPECT_EQ(importMenu->Items()->Items(1)->Action(), rig.Action("ImportWOlinebreaks"));
  vcl::TPopupMenu* table = rig.Menu("TableMenu");
  ASSERT_EQ(table->Items()->Count(), 2);
  EXPECT_EQ(table->Items()->Items(0)->Caption(), "Insert");
  // The table menu has two levels: "Insert" and "Delete" are parents, and the commands are the
  // items below them.
  EXPECT_EQ(table->Items()->Items(0)->Count(), 4);
  EXPECT_EQ(table->Items()->Items(0)->Items(2)->Action(), rig.Action("ac_TableInsertRowAbove"));
  EXPECT_EQ(table->Items()->Items(1)->Caption(), "Delete");
  EXPECT_EQ(table->Items()->Items(1)->Items(0)->Action(), rig.Action("DeleteTableAct"));
  vcl::TPopupMenu* help = rig.Menu("HelpPopup");
  ASSERT_EQ(help->Items()->Count(), 3);
  EXPECT_EQ(help->Items()->Items(0)->Caption(), "Help");
  EXPECT_EQ(help->Items()->Items(1)->Caption(), "Help for keyword");
  EXPECT_EQ(help->Items()->Items(2)->Caption(), "&About");
  // Four containers: three of glow buttons, one of check boxes bound to
  // the panel actions.
  int glowContainers = 0, checkContainers = 0;
  // The form's component list holds what it owns, at whatever depth it is parented, so containers
  // inside groups are found without walking the pages.
  for (int i = 0; i < rig.form->ComponentCount(); ++i) {
    auto* box = dynamic_cast<TRorIvezEviContainer*>(rig.form->Components(i));
    if (!box) continue;
    EXPECT_NE(box->RorIvezEvi(), nullptr) << box->Name();
    // A container must name as its toolbar the very control it sits in.
    EXPECT_EQ(box->RorIvezEvi(), box->Parent()) << box->Name();
    bool checks = false;
    for (int c = 0; c < box->ControlCount(); ++c)
      if (dynamic_cast<vcl::TCheckBox*>(box->Controls(c))) checks = true;
    // One check box is enough to count the container as a check box one. The conditional picks one
    // of the two counters and the increment applies to it.
    ++(checks ? checkContainers : glowContainers);
  }
  EXPECT_EQ(glowContainers, 3);
  EXPECT_EQ(checkContainers, 1);
  // Takes the first control in ViewContainer. If the form has no such component the result is null
  // and the assertion below stops the test.
  auto* reveal = dynamic_cast<vcl::TCheckBox*>(rig.form->FindComponent("ViewContainer")
                                                   ? dynamic_cast<vcl::TWinControl*>(
                                                         rig.form->FindComponent("ViewContainer"))
                                                         ->Controls(0)
                                                   : nullptr);
  ASSERT_NE(reveal, nullptr);
  EXPECT_EQ(reveal->Caption(), "Show Tags");
  EXPECT_EQ(reveal->Action(), rig.Action("RevealTagsAct"));
  // The font-size list: points, then pixels.
  auto* sizes = dynamic_cast<vcl::TComboBox*>(rig.form->FindComponent("CB_RibbonfontSize"));
  ASSERT_NE(sizes, nullptr);
  // Entries 0 to 15 are points and pixels begin at 16, so checking 15 and 16 pins the place where
  // the unit changes.
  ASSERT_EQ(sizes->Items()->Count(), 32);
  EXPECT_EQ(sizes->Items()->Strings(0), "8pt");
  EXPECT_EQ(sizes->Items()->Strings(15), "72pt");
  EXPECT_EQ(sizes->Items()->Strings(16), "8px");
  for (const char* name : {"Cb_ribbonFontPicker", "Cb_RibbonStyle", "ZelExtCB"})
    EXPECT_NE(dynamic_cast<vcl::TComboBox*>(rig.form->FindComponent(name)), nullptr) << name;
  for (const char* name : {"ed_LinkHRef", "DeviceSelected"})
    EXPECT_NE(dynamic_cast<vcl::TEdit*>(rig.form->FindComponent(name)), nullptr) << name;
}

// The action list is empty here, so the build must fail, and the message has to carry the name of
// the action it missed.
TEST(MainRibbonLayout, AMissingActionIsNamed) {
  auto* form = new vcl::TForm(vcl::Application, 0);
  auto* actions = new vcl::TActionList(form);
  // The exception is caught by hand because its message is compared. Should the build succeed,
  // ADD_FAILURE marks the test failed and control still reaches the free below.
  try {
    ide::MainRibbonFixture(form, actions);
    ADD_FAILURE() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "The ribbon needs the action ImportTextAct");
  }
  // The form was given as the action list's owner, so freeing the form takes the list with it.
  vcl::Free(form);
}

// The window's case: some of the ribbon's parts are already the form's
// (it keeps pointers to them), and its action list holds exactly the
// actions the ribbon names.
TEST(MainRibbonLayout, SeatsWhatTheFormAlreadyHolds) {
  auto* form = new vcl::TForm(vcl::Application, 0);
  form->SetClientWidth(978);
  auto* actions = new vcl::TActionList(form);
  const std::vector<std::string> names = ide::MainRibbonActionNames();
  // Pins the number of names, so an action added to or dropped from the ribbon must be changed
  // here too. The rig's own table has 76 rows as well.
  EXPECT_EQ(names.size(), 76u);
  for (const std::string& n : names) {
    auto* a = new vcl::TAction(form);
    a->SetName(n);
    a->SetCaption(n);
    a->SetActionList(actions);
  }
  auto* tags = new vcl::TComboBox(form);
  tags->SetName("ZelExtCB");
  // The style is set before the build and read again after it, which shows that the builder leaves
  // the settings of an existing box alone.
  tags->SetStyle(vcl::csDropDownList);
  auto* link = new vcl::TEdit(form);
  link->SetName("ed_LinkHRef");
  auto* table = new controls::TLumPopupMenu(form);
  table->SetName("TableMenu");
  // The table menu gets one entry and the help menu below none, which sets up the two cases: a
  // menu with entries is kept, an empty one is filled.
  auto* own = new vcl::TMenuItem(form);
  own->SetCaption("Own entry");
  table->Items()->Add(own);
  auto* help = new controls::TLumPopupMenu(form);
  help->SetName("HelpPopup");
  TRorIvezEviPager* pager = ide::MainRibbonFixture(form, actions);
  ASSERT_NE(pager, nullptr);
  // The same pointer must come back: the builder takes over the form's box instead of making a
  // second one under that name.
  EXPECT_EQ(form->FindComponent("ZelExtCB"), tags);
  EXPECT_EQ(tags->Style(), vcl::csDropDownList);
  // The boxes were created without a parent, so the caption read here is that of the group the
  // builder placed them in.
  EXPECT_EQ(tags->Parent()->Caption(), "Commands");
  EXPECT_EQ(link->Parent()->Caption(), "Hyperlink");
  EXPECT_EQ(link->Text(), "");
  ASSERT_EQ(table->Items()->Count(), 1);  // the window's own, left as it is
  EXPECT_EQ(table->Items()->Items(0), own);
  EXPECT_EQ(help->Items()->Count(), 3);  // empty: filled
  EXPECT_EQ(dynamic_cast<controls::TLumGlowButton*>(form->FindComponent("EditTableBtn"))->DropDownMenu(), table);
  // A component of a ribbon name but of another kind is refused.
  auto* other = new vcl::TForm(vcl::Application, 0);
  auto* otherActions = new vcl::TActionList(other);
  // The second form gets the full set of actions, so the missing action error cannot come first
  // and hide the one tested here.
  for (const std::string& n : names) {
    auto* a = new vcl::TAction(other);
    a->SetName(n);
    a->SetActionList(otherActions);
  }
  // The ribbon uses this name for a combo box, so an edit under it has the right name and the
  // wrong type.
  auto* wrong = new vcl::TEdit(other);
  wrong->SetName("Cb_RibbonStyle");
  try {
    ide::MainRibbonFixture(other, otherActions);
    ADD_FAILURE() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "The ribbon's Cb_RibbonStyle is of another kind on the form");
  }
  vcl::Free(other);
  vcl::Free(form);
}

// Compares the styler's colours one by one with the window's values. The numbers hold blue in the
// high byte and red in the low one, so 0xFF0000 is pure blue and 0xC9D1D5 is red D5, green D1,
// blue C9.
TEST(MainRibbonLayout, StylerIsClassicWithTheWindowsOwnValues) {
  MainRibbonRig rig;
  auto* styler = dynamic_cast<TRorIvezEviOfficeStyler*>(rig.pager->ToolBarStyler());
  ASSERT_NE(styler, nullptr);
  EXPECT_EQ(styler->Style(), bsOffice2003Classic);
  // Theme adaption must be off, or the style could follow the desktop theme and leave Classic.
  EXPECT_FALSE(styler->AutoThemeAdapt());
  // The four page colours make two gradients that meet in the same shade: white to 0xC9D1D5 above,
  // then 0xC9D1D5 back to white below.
  EXPECT_EQ(styler->PageAppearance()->Color(), vcl::clWhite);
  EXPECT_EQ(styler->PageAppearance()->ColorTo(), 0xC9D1D5);
  EXPECT_EQ(styler->PageAppearance()->ColorMirror(), 0xC9D1D5);
  EXPECT_EQ(styler->PageAppearance()->ColorMirrorTo(), vcl::clWhite);
  EXPECT_EQ(styler->PagerCaption()->TextColor(), 0xFF0000);
  EXPECT_EQ(styler->PagerCaption()->TextColorExtended(), 0xFF0000);
  EXPECT_EQ(styler->BorderColor(), 0xDFD2C5);
  EXPECT_EQ(styler->ButtonAppearance()->BorderCheckedColor(), 0x800000);
  EXPECT_EQ(styler->ContainerAppearance()->LineColor(), vcl::clBtnShadow);
  EXPECT_TRUE(styler->ContainerAppearance()->Line3D());
  EXPECT_EQ(styler->TabAppearance()->Color(), vcl::clBtnFace);
  EXPECT_EQ(styler->TabAppearance()->ColorTo(), vcl::clWhite);
  EXPECT_EQ(styler->TabAppearance()->ColorMirror(), vcl::clWhite);
  EXPECT_EQ(styler->GlowButtonAppearance()->ColorDisabled(), 0xF4F4F4);
  EXPECT_EQ(styler->CompactGlowButtonAppearance()->BorderColorDisabled(), 0xC8C8C8);
}

}  // namespace
