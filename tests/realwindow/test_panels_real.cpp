// The Simulate panel as the user opens it beside the page: every value and
// title shows whole in its column, no grid scrolls sideways, and the
// Refresh button stands in its frame. A key typed into the key grid widens
// its column; a longer value loaded with a project widens the panel. Narrowed
// by hand, the panel shows one bar that scrolls its grids together.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "GridCellClick.h"
#include "ProjectRig.h"
#include "RealWindowRig.h"
#include "controls/ToolPanels.h"
#include "core/PrjManagerU.h"
#include "core/forms/VormekDevSetupU.h"
#include "ide/MainForm.h"
#include "support/WexCheckTree.h"
#include "grid/GridComponent.h"
#include "htmledit/control/psHtmlEdit.h"
#include "ribbon/RorIvezEviPager.h"
#include "rtl/Files.h"
#include "rtl/IniFiles.h"
#include "vcl/ComCtrls.h"
#include "vcl/Pictures.h"

using namespace idetest;

namespace {

// Every cell whose text is wider than its column allows (the text measured
// in the font the grid paints it with, and a pixel of room on each side),
// as "column,row: text".
std::vector<std::string> CutCells(grid::TVadOdizadEzev* g) {
  vcl::TBitmap plain, fixed;
  plain.Canvas()->Font()->Assign(g->Font());
  fixed.Canvas()->Font()->Assign(g->FixedFont());
  std::vector<std::string> cut;
  for (rtl::Integer c = 0; c < g->ColCount(); ++c)
    for (rtl::Integer r = 0; r < g->RowCount(); ++r) {
      const rtl::AnsiString text = g->Cells(c, r);
      if (text.empty()) continue;
      const bool isFixed = c < g->FixedCols() || r < g->FixedRows();
      const rtl::Integer width = (isFixed ? fixed : plain).Canvas()->TextWidth(text) + 2;
      if (width > g->ColWidths(c))
        cut.push_back(std::to_string(c) + "," + std::to_string(r) + ": " + text + " (" + std::to_string(width) + " in " +
                      std::to_string(g->ColWidths(c)) + ")");
    }
  return cut;
}

// Every grid of the frame shows all its columns: each text whole, no
// horizontal bar, the last column's right edge inside the grid.
void ExpectWhole(core::TFrmVormekDevSetup* frame, const std::string& when) {
  SCOPED_TRACE(when);
  for (grid::TVadOdizadEzev* g : {frame->GeneralSettings, frame->PinSettings, frame->KeyGrid}) {
    SCOPED_TRACE(g->Name());
    EXPECT_EQ(CutCells(g), std::vector<std::string>{});
    EXPECT_FALSE(g->ScrollBarShown(false)) << "a horizontal bar";
    const vcl::TRect last = g->CellRect(g->ColCount() - 1, 0);
    EXPECT_LE(last.Right, g->ClientWidth());
  }
}

// The horizontal scroll bars showing inside a control.
std::vector<QScrollBar*> SidewaysBars(vcl::TWinControl* c) {
  std::vector<QScrollBar*> bars;
  for (QScrollBar* b : c->Widget()->findChildren<QScrollBar*>())
    if (b->orientation() == Qt::Horizontal && b->isVisible()) bars.push_back(b);
  return bars;
}

// Where a scroll bar's thumb stands, in the bar's coordinates.
QRect ThumbRect(QScrollBar* bar) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.upsideDown = bar->invertedAppearance();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
}

}  // namespace

TEST(SimulatePanel, ShowsItsValuesWholeWithFramedRefresh) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  core::TFrmVormekDevSetup* frame = form->SimulatorSetup;
  ASSERT_NE(frame, nullptr);
  w.OpenPage("sim.htm", "<html><body><p>sim</p></body></html>");
  w.PinToolPanel(form->SimTab);
  w.Input().Wait(200);
  w.Shot("pinned");
  EXPECT_EQ(frame->GeneralSettings->Cells(1, 0), "192.168.100.100");
  EXPECT_EQ(frame->GeneralSettings->Cells(1, 2), "255.255.255.0");
  ExpectWhole(frame, "as opened");

  // The Refresh button's frame: its left edge light, its right edge dark,
  // both unlike the bar's face.
  vcl::TToolButton* refresh = frame->Refresh;
  const QImage bar = frame->ToolBar1->Widget()->grab().toImage();
  const int mid = refresh->Top() + refresh->Height() / 2;
  const QRgb face = bar.pixel(refresh->Left() + refresh->Width() / 2, refresh->Top() + 2);
  EXPECT_NE(bar.pixel(refresh->Left(), mid), face) << "no left edge";
  EXPECT_NE(bar.pixel(refresh->Left() + refresh->Width() - 1, mid), face) << "no right edge";
  EXPECT_NE(bar.pixel(refresh->Left(), mid), bar.pixel(refresh->Left() + refresh->Width() - 1, mid))
      << "the edges are not lit from the top left";

  // A long key and value typed into the key grid: the columns grow to them.
  grid::TVadOdizadEzev* keys = frame->KeyGrid;
  ClickGridCell(w, frame->PinSettings, 2, 1);
  TabIntoGridsFirstCell(w, keys);
  if (HasFatalFailure()) return;
  w.Input().Type("OUTSIDE_TEMPERATURE_SENSOR");
  w.Input().Key(Qt::Key_Return);
  w.Input().Wait(300);
  w.Shot("key-typed");
  EXPECT_EQ(keys->Cells(0, 1), "OUTSIDE_TEMPERATURE_SENSOR");
  ExpectWhole(frame, "after the key");

  // A project whose simulated module answers a long serial frame and a
  // long key, read as opening the project reads it: the panel widens so
  // that they show whole without a sideways bar.
  const rtl::Integer before = form->SimTab->OpenWidth();
  const std::string frameText = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
  const std::string project = w.Folders().Write(
      "long/long.PJT", "[SIM.SECTION]\nSerial.Frame=" + frameText +
                           "\n[Vormek.Key.value]\nCount=1\nKey.0=PORCH_LIGHT_LEVEL\nValue.0=dim after sunset, bright at dawn\n");
  {
    rtl::TMemIniFile ini(project);
    frame->LoadFromIni(ini);
  }
  w.Input().Wait(300);
  w.Shot("long-values");
  EXPECT_EQ(frame->GeneralSettings->Cells(1, 6), frameText);
  EXPECT_EQ(keys->Cells(1, 1), "dim after sunset, bright at dawn");
  EXPECT_GT(form->SimTab->OpenWidth(), before);
  ExpectWhole(frame, "after the project");
  EXPECT_EQ(SidewaysBars(form->SimTab), std::vector<QScrollBar*>{});

  // The panel narrowed by hand, its edge dragged with the pointer: the
  // grids keep the width their columns need and the frame shows one bar
  // under them all, no bar of their own.
  controls::TLumToolPanel* panel = form->SimTab;
  const rtl::Integer wide = panel->Width();
  const int edgeY = panel->Height() / 2;
  w.Input().Drag(panel->Widget(), QPoint(wide - 1, edgeY), QPoint(wide - 1 - wide / 2, edgeY));
  w.Input().Wait(200);
  w.Shot("narrowed");
  ASSERT_LT(panel->Width(), wide * 3 / 4) << "the drag did not narrow the panel";
  EXPECT_EQ(panel->OpenWidth(), panel->Width());
  const std::vector<QScrollBar*> bars = SidewaysBars(panel);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0]->parentWidget(), frame->Widget()) << "the bar is not the frame's";
  for (grid::TVadOdizadEzev* g : {frame->GeneralSettings, frame->PinSettings, frame->KeyGrid}) {
    SCOPED_TRACE(g->Name());
    EXPECT_GT(g->Width(), frame->ClientWidth());
    EXPECT_EQ(g->Left(), 0);
  }
  ExpectWhole(frame, "narrowed");

  // The bar's thumb dragged to its end: the three grids move together, the
  // last columns' right edges meet the frame's.
  const QRect thumb = ThumbRect(bars[0]);
  w.Input().Drag(bars[0], thumb.center(), QPoint(bars[0]->width() + 20, thumb.center().y()));
  w.Input().Wait(200);
  w.Shot("scrolled");
  EXPECT_EQ(bars[0]->value(), bars[0]->maximum()) << "the thumb is not at the bar's end";
  for (grid::TVadOdizadEzev* g : {frame->GeneralSettings, frame->PinSettings, frame->KeyGrid}) {
    SCOPED_TRACE(g->Name());
    EXPECT_LT(g->Left(), 0);
    EXPECT_EQ(g->Left(), frame->KeyGrid->Left()) << "the grids do not move together";
    EXPECT_EQ(g->Left() + g->Width(), frame->ClientWidth());
  }

  // A preview redisplays the same values: the width the user gave stays.
  frame->RefreshGrids();
  w.Input().Wait(100);
  EXPECT_EQ(panel->Width(), panel->OpenWidth());
  EXPECT_LT(panel->Width(), wide * 3 / 4) << "a refit undid the user's width";
  EXPECT_EQ(SidewaysBars(panel).size(), 1u);
}

namespace {

// The project tree's node of the file of that name.
vcl::TTreeNode* FileNode(ide::Tfrm_Main* form, const std::string& name) {
  vcl::TTreeNodes* nodes = form->ProjectDisplay->Items();
  for (rtl::Integer i = 0; i < nodes->Count(); ++i)
    if (nodes->Item(i)->Text() == name) return nodes->Item(i);
  return nullptr;
}

bool FileActive(ide::Tfrm_Main* form, const std::string& name) {
  core::Tprjmanager* project = form->Project();
  for (rtl::Integer i = 0; i < project->Count(); ++i)
    if (rtl::ExtractFileName(project->Item(i)->Name()) == name) return project->Item(i)->Active();
  ADD_FAILURE() << name << " is not in the project";
  return false;
}

}  // namespace

// Fault: the project tree never took the keyboard. A click on a file put
// no focus in it, so the arrows, the space bar and Enter went to the page
// behind the panel. Now a click on a file gives the tree the keys: the
// arrows walk the files, the space bar takes a file out of the image and
// puts it back, and Enter opens the page chosen, as a double click does.
TEST(ProjectManagerPanel, TheTreeTakesTheKeyboard) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  testkit::RealInput& input = w.Input();
  const std::string index = w.OpenSample();
  w.PinToolPanel(form->ProjectManagerTab);
  support::TWexCheckTree* tree = form->ProjectDisplay;
  vcl::TTreeNode* first = FileNode(form, "index.htm");
  ASSERT_NE(first, nullptr);
  const vcl::TRect label = first->DisplayRect(true);
  input.Click(tree->Widget(), QPoint((label.Left + label.Right) / 2, (label.Top + label.Bottom) / 2));
  w.Shot("file-clicked");
  EXPECT_TRUE(tree->Focused()) << "a click on a file left the focus elsewhere";
  ASSERT_EQ(tree->Selected(), first);

  struct Step {
    const char* what;
    int key;
    const char* selected;  // the file chosen after the key
  };
  const Step walk[] = {{"Down", Qt::Key_Down, "style.css"},
                       {"Down", Qt::Key_Down, "logo.png"},
                       {"Down", Qt::Key_Down, "draft.htm"},
                       {"Down at the last file", Qt::Key_Down, "draft.htm"},
                       {"Up", Qt::Key_Up, "logo.png"},
                       {"End", Qt::Key_End, "draft.htm"}};
  for (const Step& step : walk) {
    SCOPED_TRACE(step.what);
    input.Key(step.key);
    ASSERT_NE(tree->Selected(), nullptr);
    EXPECT_EQ(tree->Selected()->Text(), step.selected);
  }
  w.Shot("walked");

  // The space bar: out of the image and back in.
  ASSERT_FALSE(FileActive(form, "draft.htm"));
  input.Key(Qt::Key_Space);
  w.Shot("space");
  EXPECT_TRUE(FileActive(form, "draft.htm"));
  input.Key(Qt::Key_Space);
  EXPECT_FALSE(FileActive(form, "draft.htm"));
  EXPECT_EQ(form->PageFileName(), index) << "the space bar reached the page";

  // Shift+F10 opens the tree's menu for the file chosen; Escape closes it.
  bool menuUp = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* up = QApplication::activePopupWidget();
    if (!up || menuUp) return;
    menuUp = true;
    input.WaitShown(up);
    w.Shot("menu");
    input.Key(Qt::Key_Escape);
  });
  poll.start();
  input.Key(Qt::Key_F10, Qt::ShiftModifier);
  input.WaitFor([&] { return menuUp && !QApplication::activePopupWidget(); }, 5000);
  poll.stop();
  EXPECT_TRUE(menuUp) << "Shift+F10 opened no menu";
  EXPECT_TRUE(tree->Focused()) << "the focus left the tree with the menu";

  // Enter opens the page chosen; on a picture it leaves the page open as
  // it is.
  input.Key(Qt::Key_Up);
  input.Key(Qt::Key_Return);
  w.Shot("enter-on-picture");
  EXPECT_EQ(form->PageFileName(), index);
  input.Key(Qt::Key_Down);
  input.Key(Qt::Key_Return);
  EXPECT_TRUE(input.WaitFor([&] { return rtl::ExtractFileName(form->PageFileName()) == "draft.htm"; }, 5000))
      << "Enter did not open the page: " << form->PageFileName();
  w.Shot("enter-on-page");
}

// Fault: the Project Manager slid out over the page (not pinned) stayed
// over it after a click into the page, hiding the page's left part until
// the pointer had rested elsewhere for a while. A press anywhere else in
// the window slides it back in at once; the tree inside it still takes
// the keys while it is out, and a press into the panel keeps it out.
TEST(ProjectManagerPanel, AnUnpinnedPanelSlidesInAtAPressElsewhere) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  testkit::RealInput& input = w.Input();
  w.OpenSample();
  controls::TLumToolPanel* panel = form->ProjectManagerTab;
  const auto out = [panel] { return panel->Visible() && panel->Left() + panel->Width() > 0; };

  struct Row {
    const char* where;
    std::function<void()> press;
  };
  const Row rows[] = {
      {"the page",
       [&] {
         QWidget* page = form->HTMLEdit->Widget();
         input.Click(page, QPoint(page->width() - 40, page->height() / 2));
       }},
      {"the status bar", [&] { input.Click(form->StatusBar->Widget()); }},
      {"a ribbon tab", [&] { w.ShowRibbonPage(form->mainpager->GetActivePageIndex() == 1 ? 0 : 1); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    w.OpenToolPanel(panel);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(panel->Locked());
    ASSERT_TRUE(out());
    // A press into the panel keeps it out, and the tree takes the keys.
    support::TWexCheckTree* tree = form->ProjectDisplay;
    vcl::TTreeNode* node = FileNode(form, "style.css");
    ASSERT_NE(node, nullptr);
    const vcl::TRect label = node->DisplayRect(true);
    input.Click(tree->Widget(), QPoint((label.Left + label.Right) / 2, (label.Top + label.Bottom) / 2));
    input.Key(Qt::Key_Down);
    EXPECT_TRUE(out()) << "a press into the panel slid it in";
    ASSERT_NE(tree->Selected(), nullptr);
    EXPECT_EQ(tree->Selected()->Text(), "logo.png");
    w.Shot(std::string("out-before-") + row.where);
    row.press();
    EXPECT_TRUE(input.WaitFor([&] { return !out(); }, 600)) << "the panel stayed out over the window";
    w.Shot(std::string("pressed-") + row.where);
  }
}

namespace {

// The entries of a list box its client area cuts (each text measured in
// the list's font, with the room the list keeps beside a text).
std::vector<std::string> CutEntries(vcl::TListBox* list) {
  vcl::TBitmap measure;
  measure.Canvas()->Font()->Assign(list->Font());
  std::vector<std::string> cut;
  for (rtl::Integer i = 0; i < list->Items()->Count(); ++i) {
    const rtl::AnsiString text = list->Items()->Strings(i);
    const vcl::TRect r = list->ItemRect(i);
    const rtl::Integer width = measure.Canvas()->TextWidth(text) + 4;
    if (r.Left + width > list->ClientWidth())
      cut.push_back(text + " (" + std::to_string(width) + " in " + std::to_string(list->ClientWidth()) + ")");
  }
  return cut;
}

}  // namespace

// Fault: the Simulate Errors panel slid out at the narrow width every
// panel starts with, so its messages were cut after a few words and the
// line and key they name could not be read. It opens wide enough to show
// each message whole, slid out or pinned.
TEST(SimulateErrorsPanel, ShowsEachMessageWhole) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  testkit::RealInput& input = w.Input();
  w.OpenPage("errors.htm",
             "<html><head><title>Errors</title></head><body>\n<h1>Status</h1>\n"
             "<p>Porch <!--(READ PORCH_LIGHT_LEVEL_AFTER_SUNSET)--></p>\n"
             "<p>State: on<!--(ELSE)-->off</p>\n"
             "<p>Gate <!--(READ GARDEN_GATE_MOTOR_POSITION)--></p>\n</body></html>");
  const vcl::TRect tab = form->PageControl->TabRect(form->ts_InternetExplorer->TabIndex());
  input.Click(form->PageControl->Widget(), QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
  ASSERT_TRUE(input.WaitFor([&] { return form->PageControl->ActivePage() == form->ts_InternetExplorer; }));
  vcl::TListBox* list = form->SimErrorListBox;
  ASSERT_EQ(list->Items()->Count(), 3);

  w.OpenToolPanel(form->simErrorsTab);
  if (HasFatalFailure()) return;
  input.Wait(200);
  w.Shot("slid-out");
  EXPECT_EQ(CutEntries(list), std::vector<std::string>{}) << "slid out";
  EXPECT_EQ(SidewaysBars(form->simErrorsTab), std::vector<QScrollBar*>{});
  EXPECT_LT(form->simErrorsTab->Width(), form->ClientWidth() / 2) << "wider than the messages need";

  w.PinToolPanel(form->simErrorsTab);
  if (HasFatalFailure()) return;
  input.Wait(200);
  w.Shot("pinned");
  EXPECT_EQ(CutEntries(list), std::vector<std::string>{}) << "pinned";
}

// A pinned panel's edge away from its strip is a sizing border: a drag on
// it widens the panel and the page beside it gives it the room; closed
// and opened again by its menu entry it comes back at the width the user
// gave it, and a restart of the program keeps the width and the pin.
TEST(ProjectManagerPanel, ThePinnedPanelIsSizedByItsEdgeAndKeepsItsWidth) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  testkit::RealInput& input = w.Input();
  w.OpenSample();
  controls::TLumToolPanel* panel = form->ProjectManagerTab;
  w.PinToolPanel(panel);
  w.Shot("pinned");
  htmledit::TpsHTMLEdit* editor = form->HTMLEdit;
  const rtl::Integer width = panel->Width();
  const int pageLeft = input.OnScreen(editor->Widget(), QPoint(0, 0)).x();
  const int middle = panel->Height() / 2;
  input.Drag(panel->Widget(), QPoint(width - 1, middle), QPoint(width - 1 + 120, middle));
  input.WaitFor([&] { return input.OnScreen(editor->Widget(), QPoint(0, 0)).x() != pageLeft; }, 2000);
  w.Shot("widened");
  EXPECT_NEAR(panel->Width(), width + 120, 2) << "a drag on the panel's edge did not size it";
  EXPECT_NEAR(input.OnScreen(editor->Widget(), QPoint(0, 0)).x(), pageLeft + 120, 2)
      << "the page did not give the wider panel its room";
  const rtl::Integer widened = panel->Width();
  EXPECT_TRUE(panel->Locked());
  // The program left by its Exit command, and started again.
  w.ClickCommand(form->ExitAct);
  EXPECT_TRUE(input.WaitFor([&] { return !form->Widget()->window()->isVisible(); })) << "Exit left the window up";
  w.Restart();
  form = w.Form();
  panel = form->ProjectManagerTab;
  ASSERT_TRUE(input.WaitFor([&] { return panel->Showing(); })) << "the pinned panel did not come back after a restart";
  w.Shot("restarted");
  EXPECT_TRUE(panel->Locked()) << "the panel came back unpinned";
  EXPECT_NEAR(panel->Width(), widened, 2) << "the restart lost the panel's width";
}

// Fault: with no file chosen in the project tree, a right click on a file
// showed the tree's menu with Remove greyed out: the platform asks for a
// context menu at the press, before the tree had taken the file under
// the pointer, so the menu stood for no file. A right click on a file now
// offers Remove for that file, whichever file was chosen before, and
// Remove takes out that one only; the files on disk stay.
TEST(ProjectManagerPanel, ARightClickOnAFileOffersRemoveForThatFile) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  ide::Tfrm_Main* form = w.Form();
  testkit::RealInput& input = w.Input();
  const std::string folder = w.Folders().Project() + "Pump Site/";
  const std::string page = "<html><head><title>Pumps</title></head><body><p>Pump one runs.</p></body></html>";
  const std::vector<std::string> files = {"my pages/pumps.htm", "my pages/tank.htm", "alarm.htm", "img files/dot.gif"};
  for (const std::string& f : files) {
    std::filesystem::create_directories(std::filesystem::path(folder + f).parent_path());
    std::ofstream(folder + f) << page;
  }
  std::vector<PrjEntry> entries;
  for (const std::string& f : files) entries.push_back({f, true, f == "alarm.htm"});
  WritePrj(folder + "pumps.PJT", entries);
  form->OpenProject(folder + "pumps.PJT");
  w.PinToolPanel(form->ProjectManagerTab);
  support::TWexCheckTree* tree = form->ProjectDisplay;
  // The tree's menu answered: its entries with their enabled state, and a
  // click on Remove when it is offered.
  const auto rightClickRemove = [&](const std::string& name, const std::string& step) {
    vcl::TTreeNode* node = FileNode(form, name);
    if (!node) return std::string("no node ") + name;
    const vcl::TRect label = node->DisplayRect(true);
    // Each menu that shows, as "Add, Remove (greyed)"; a second one for
    // the same click is counted too.
    std::vector<std::string> menus;
    bool up = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* popup = QApplication::activePopupWidget();
      if (!popup) {
        up = false;
        return;
      }
      if (up) return;
      up = true;
      input.WaitShown(popup);
      w.Shot(step + "-" + std::to_string(menus.size() + 1));
      auto* menu = qobject_cast<QMenu*>(popup);
      if (!menu) {
        popup->close();
        return;
      }
      std::string seen;
      QAction* remove = nullptr;
      for (QAction* a : menu->actions()) {
        seen += (seen.empty() ? "" : ", ") + a->text().toStdString() + (a->isEnabled() ? "" : " (greyed)");
        if (a->text() == "Remove" && a->isEnabled()) remove = a;
      }
      menus.push_back(seen);
      if (remove && menus.size() == 1)
        input.Click(menu, menu->actionGeometry(remove).center());
      else
        menu->close();
    });
    poll.start();
    input.Click(tree->Widget(), QPoint((label.Left + label.Right) / 2, (label.Top + label.Bottom) / 2), Qt::RightButton);
    input.WaitFor([&] { return !menus.empty() && !QApplication::activePopupWidget(); });
    input.Wait(200);
    input.Settle();
    poll.stop();
    std::string all;
    for (const std::string& m : menus) all += (all.empty() ? "" : " | ") + m;
    return all;
  };
  const auto projectFiles = [&] {
    std::string names;
    for (rtl::Integer i = 0; i < form->Project()->Count(); ++i)
      names += (i ? " " : "") + rtl::ExtractFileName(form->Project()->Item(i)->Name());
    return names;
  };
  ASSERT_EQ(tree->Selected(), nullptr) << "a file is chosen before the first click";
  struct Row {
    const char* chosenFirst;  // the file a left click chose before, or none
    const char* rightClicked;
    const char* left;         // the project's files after Remove
  };
  const Row rows[] = {
      {nullptr, "tank.htm", "pumps.htm alarm.htm dot.gif"},
      {"alarm.htm", "dot.gif", "pumps.htm alarm.htm"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rightClicked);
    if (row.chosenFirst) {
      const vcl::TRect r = FileNode(form, row.chosenFirst)->DisplayRect(true);
      input.Click(tree->Widget(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
    EXPECT_EQ(rightClickRemove(row.rightClicked, std::string("menu-") + row.rightClicked), "Add, Remove");
    w.Shot(std::string("removed-") + row.rightClicked);
    EXPECT_EQ(projectFiles(), row.left);
  }
  for (const std::string& f : files) EXPECT_TRUE(std::filesystem::exists(folder + f)) << f << " left the disk";
}
