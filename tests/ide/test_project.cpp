// The project commands through the window: New Project from the template
// pages, Open Project from the ribbon, the tree mirroring the project (its
// check boxes clicked), Add and Remove, Save Project As, Close; project
// files written and read back through the project's own writer and reader.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "MainWindowRig.h"
#include "ProjectRig.h"
#include "controls/LumGlowButton.h"
#include "controls/LumMenus.h"
#include "controls/ToolPanels.h"
#include "core/PrjManagerU.h"
#include "rtl/Clock.h"
#include "rtl/Files.h"
#include "rtl/IniFiles.h"
#include "support/WexCheckTree.h"
#include "vcl/Graphics.h"

using namespace idetest;
namespace fs = std::filesystem;

namespace {

// The tree as text: "root", then "  name [x]" or "  name [ ]" per file.
std::vector<std::string> TreeLines(support::TWexCheckTree* tree) {
  std::vector<std::string> out;
  for (vcl::TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext()) {
    if (n->Level() == 0) {
      out.push_back(n->Text() + (n->Expanded() ? "" : " (collapsed)"));
      continue;
    }
    const auto state = static_cast<support::TWexCheckState>(n->StateIndex());
    out.push_back("  " + n->Text() + (state == support::csChecked ? " [x]" : " [ ]"));
  }
  return out;
}

vcl::TTreeNode* ProjectNode(support::TWexCheckTree* tree, const std::string& text) {
  for (vcl::TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Text() == text) return n;
  return nullptr;
}

// The project tree's panel slid open and pinned, so its nodes have rows.
void ShowProjectTree(ide::Tfrm_Main* form) {
  form->ct->OpenPanel(form->ProjectManagerTab);
  form->ProjectManagerTab->SetLocked(true);
  Pump();
}

// A press and release on the node's check box.
void ClickCheckBox(support::TWexCheckTree* tree, vcl::TTreeNode* node) {
  node->MakeVisible();
  tree->Update();
  const vcl::TRect r = node->DisplayRect(true);
  // The box spans the 16 pixels left of the label; the frame adds 2.
  const QPoint at(r.Left - 8 + 2, r.Top + r.Height() / 2 + 2);
  CursorKept kept;
  QTest::mousePress(tree->Widget(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(tree->Widget(), Qt::LeftButton, {}, at);
  Pump();
}

// The tree's menu from the keyboard (Shift+F10) on the selected node, its
// entry chosen by Down presses and Return.
void TreeMenuPick(ide::Tfrm_Main* form, int downs) {
  std::vector<Qt::Key> keys(downs, Qt::Key_Down);
  keys.push_back(Qt::Key_Return);
  form->psHtmlEditActionList1->UpdateActions();
  form->ProjectDisplay->SetFocus();
  Pump();
  EXPECT_TRUE(PickFromMenu(
      [&] { QTest::keyClick(form->ProjectDisplay->Widget(), Qt::Key_F10, Qt::ShiftModifier); }, keys));
}

std::string PrjEditorText(ide::Tfrm_Main* form) { return form->HTMLEdit->SaveToString(true, true); }

}  // namespace

TEST(ProjectCommands, EnabledByTheProjectItsFileAndTheTreesSelection) {
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  const std::string file = scratch.Project() + "state.PJT";
  struct Row {
    const char* state;
    std::function<void()> enter;
    bool save, named, remove;
  };
  const Row rows[] = {
      {"no project", [] {}, false, false, false},
      {"named, not yet on disk", [&] { form->Project()->SetFileName(file); }, false, true, false},
      {"on disk, nothing selected",
       [&] {
         form->SaveProject();
         form->RefreshProjectTree();
       },
       true, true, false},
      {"the root selected",
       [&] { form->ProjectDisplay->SetSelected(form->ProjectDisplay->Items()->GetFirstNode()); }, true, true,
       true},
      {"closed again", [&] { form->CloseProject(); }, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    row.enter();
    form->psHtmlEditActionList1->UpdateActions();
    EXPECT_TRUE(form->NewPrjAct->Enabled());
    EXPECT_TRUE(form->OpenPrjAct->Enabled());
    EXPECT_EQ(form->SavePrjAct->Enabled(), row.save);
    EXPECT_EQ(form->SaveProjectAs->Enabled(), row.named);
    EXPECT_EQ(form->CloseAct->Enabled(), row.named);
    EXPECT_EQ(form->AddPrjAct->Enabled(), row.named);
    EXPECT_EQ(form->RemoveAct->Enabled(), row.remove);
  }
}

TEST(ProjectCommands, NewProjectCopiesTheTemplatePagesAndOpensIndex) {
  const std::string shipped = std::string(TOLVANE_SOURCE_DIR) + "/resources/program/";
  struct Row {
    const char* name;
    bool withError404;       // the template folder holds error404.htm
    const char* ownIndex;    // index.htm already in the project's folder ("" none)
    std::vector<std::string> files;
  };
  const Row rows[] = {
      {"an empty folder", true, "", {"index.htm", "error404.htm"}},
      {"a folder holding index.htm", true, "<html><body><p>Mine</p></body></html>", {"index.htm", "error404.htm"}},
      {"templates without error404.htm", false, "", {"index.htm"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scratch scratch;
    const std::string templates = scratch.Root() + "templates/";
    fs::create_directories(templates);
    fs::copy_file(shipped + "index.htm", templates + "index.htm");
    if (row.withError404) fs::copy_file(shipped + "error404.htm", templates + "error404.htm");
    if (*row.ownIndex) scratch.Write("index.htm", row.ownIndex);
    WindowGuard window;
    ide::Tfrm_Main* form = window.form;
    form->SetTemplateFolder(templates);
    const std::string file = scratch.Project() + "fresh.PJT";
    {
      FileDialogScript files({file});
      ClickCommand(form, form->NewPrjAct);
      EXPECT_TRUE(files.Done());
    }
    ASSERT_EQ(form->Project()->GetFileName(), file);
    // The project file is written at once, listing the pages active.
    std::vector<PrjEntry> stored = ReadPrj(file);
    ASSERT_EQ(stored.size(), row.files.size());
    std::vector<std::string> tree = {"fresh.PJT"};
    for (size_t i = 0; i < row.files.size(); ++i) {
      EXPECT_EQ(stored[i].name, scratch.Project() + row.files[i]);
      EXPECT_TRUE(stored[i].active);
      tree.push_back("  " + row.files[i] + " [x]");
    }
    EXPECT_EQ(TreeLines(form->ProjectDisplay), tree);
    EXPECT_EQ(Exists(scratch.Project() + "error404.htm"), row.withError404);
    // A page already there is the user's: kept as it was, and opened.
    const std::string index = Slurp(scratch.Project() + "index.htm");
    EXPECT_EQ(index, *row.ownIndex ? std::string(row.ownIndex) : Slurp(shipped + "index.htm"));
    EXPECT_EQ(form->PageFileName(), scratch.Project() + "index.htm");
    EXPECT_NE(PrjEditorText(form).find(*row.ownIndex ? "Mine" : "firmware"), std::string::npos) << PrjEditorText(form);
    EXPECT_FALSE(form->ProjectModified());
    ASSERT_GE(form->RecentPrjMenu->Items()->Count(), 1);
    EXPECT_EQ(form->RecentPrjMenu->Items()->Items(0)->Caption(), file);
  }
}

TEST(ProjectCommands, OpenedFromTheRibbonTheTreeMirrorsTheFileAndItsChecksReachTheFile) {
  Scratch scratch;
  PrjClock time;
  scratch.Write("a.htm", "<html><body><p>Page A</p></body></html>");
  scratch.Write("img/pic.png", "png");
  scratch.Write("sub/b.htm", "<html><body><p>Page B</p></body></html>");
  const std::string file = scratch.Project() + "site.PJT";
  WritePrj(file, {{"a.htm", true, false}, {"img\\pic.png", false, false}, {"sub\\b.htm", true, true}});
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  ShowProjectTree(form);
  {
    FileDialogScript files({file});
    ClickCommand(form, form->OpenPrjAct);
    EXPECT_TRUE(files.Done());
  }
  EXPECT_EQ(form->OpenDialog->Title(), "Open") << "the title goes back after the dialog";
  ASSERT_EQ(form->Project()->GetFileName(), file);
  EXPECT_EQ(TreeLines(form->ProjectDisplay),
            (std::vector<std::string>{"site.PJT", "  a.htm [x]", "  pic.png [ ]", "  b.htm [x]"}));
  // Each file node carries its project item.
  vcl::TTreeNode* root = form->ProjectDisplay->Items()->GetFirstNode();
  for (Integer i = 0; i < root->Count(); ++i) EXPECT_EQ(root->Item(i)->Data(), form->Project()->Item(i));
  // The page marked open is the one opened.
  EXPECT_EQ(form->PageFileName(), scratch.Project() + "sub/b.htm");
  EXPECT_NE(PrjEditorText(form).find("Page B"), std::string::npos);
  EXPECT_EQ(form->RecentPrjMenu->Items()->Items(0)->Caption(), file);

  // A click on a box sets the file's flag and makes the project one to
  // save; the tree's root follows its children.
  ClickCheckBox(form->ProjectDisplay, ProjectNode(form->ProjectDisplay, "a.htm"));
  EXPECT_FALSE(form->Project()->Item(0)->Active());
  EXPECT_TRUE(form->ProjectModified());
  EXPECT_EQ(static_cast<support::TWexCheckState>(root->StateIndex()), support::csPartiallyChecked);
  ClickCheckBox(form->ProjectDisplay, ProjectNode(form->ProjectDisplay, "pic.png"));
  EXPECT_TRUE(form->Project()->Item(1)->Active());

  // Closing asks; Yes writes the flags.
  {
    DialogScript answers({"Yes"});
    ClickCommand(form, form->CloseAct);
    ASSERT_EQ(answers.Asked(), std::vector<std::string>{"Save changes to project " + file + "?"});
  }
  EXPECT_FALSE(form->Project()->HasFileName());
  EXPECT_TRUE(TreeLines(form->ProjectDisplay).empty());
  EXPECT_EQ(form->PageFileName(), "");
  const std::vector<PrjEntry> stored = ReadPrj(file);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_FALSE(stored[0].active);
  EXPECT_TRUE(stored[1].active);
  EXPECT_TRUE(stored[2].active);
  EXPECT_TRUE(stored[2].open);
  EXPECT_NE(Slurp(file).find("FILE.0.ACTIVE=0"), std::string::npos) << Slurp(file);
  EXPECT_NE(Slurp(file).find("FILE.1.Name=img\\pic.png"), std::string::npos) << Slurp(file);

  // No answers: the close keeps nothing unsaved behind a Cancel.
  form->OpenProject(file);
  ClickCheckBox(form->ProjectDisplay, ProjectNode(form->ProjectDisplay, "b.htm"));
  {
    DialogScript answers({"Cancel"});
    ClickCommand(form, form->CloseAct);
    EXPECT_TRUE(answers.Done());
  }
  EXPECT_TRUE(form->Project()->HasFileName()) << "Cancel keeps the project open";
  {
    DialogScript answers({"No"});
    ClickCommand(form, form->CloseAct);
  }
  EXPECT_TRUE(ReadPrj(file)[2].active) << "No leaves the file as it was";
}

TEST(ProjectCommands, TheGrabOfTheProjectTree) {
  Scratch scratch;
  PrjClock time;
  scratch.Write("index.htm", "<html><body><p>Home</p></body></html>");
  scratch.Write("style.css", "p { color: red; }");
  scratch.Write("draft.htm", "<html><body></body></html>");
  const std::string file = scratch.Project() + "grab.PJT";
  WritePrj(file, {{"index.htm", true, true}, {"style.css", true, false}, {"draft.htm", false, false}});
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  ShowProjectTree(form);
  form->OpenProject(file);
  const QImage image = Grab(form->ProjectDisplay);
  image.save(QString(TOLVANE_BUILD_DIR "/ide_project_tree.png"));
  // Some ink beside each of the three file rows: the boxes and the names.
  vcl::TTreeNode* root = form->ProjectDisplay->Items()->GetFirstNode();
  for (Integer i = 0; i < root->Count(); ++i) {
    const vcl::TRect r = root->Item(i)->DisplayRect(true);
    int dark = 0;
    for (int x = r.Left - 16; x < r.Right; ++x)
      if (qGray(image.pixel(x + 2, r.Top + r.Height() / 2 + 2)) < 128) ++dark;
    EXPECT_GT(dark, 2) << root->Item(i)->Text();
  }
}

TEST(ProjectCommands, AddRemoveAndADoubleClickInTheTree) {
  Scratch scratch;
  PrjClock time;
  const std::string a = scratch.Write("a.htm", "<html><body><p>Page A</p></body></html>");
  const std::string b = scratch.Write("b.html", "<html><body><p>Page B</p></body></html>");
  const std::string c = scratch.Write("c.htm", "<html><body><p>Page C</p></body></html>");
  const std::string file = scratch.Project() + "add.PJT";
  WritePrj(file, {{"a.htm", true, false}});
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  ShowProjectTree(form);
  form->OpenProject(file);
  EXPECT_EQ(form->PageFileName(), "") << "no page was marked open";
  {
    // Three chosen at once, one of them in the project already: the new
    // ones join in the dialog's order.
    FileDialogScript files({"\"c.htm\" \"b.html\" \"a.htm\""});
    form->OpenDialog->SetInitialDir(scratch.Project());
    form->ProjectDisplay->SetSelected(form->ProjectDisplay->Items()->GetFirstNode());
    TreeMenuPick(form, 1);
    EXPECT_TRUE(files.Done());
  }
  EXPECT_EQ(TreeLines(form->ProjectDisplay),
            (std::vector<std::string>{"add.PJT", "  a.htm [x]", "  c.htm [x]", "  b.html [x]"}));
  EXPECT_FALSE(form->OpenDialog->Options().Contains(vcl::ofAllowMultiSelect));
  EXPECT_FALSE(form->OpenDialog->Options().Contains(vcl::ofFileMustExist));
  {
    FileDialogScript files({""});
    TreeMenuPick(form, 1);
    EXPECT_TRUE(files.Done());
  }
  EXPECT_EQ(form->Project()->Count(), 3) << "Cancel adds nothing";

  // A double click on a file's name opens it.
  vcl::TTreeNode* node = ProjectNode(form->ProjectDisplay, "b.html");
  ASSERT_NE(node, nullptr);
  node->MakeVisible();
  const vcl::TRect r = node->DisplayRect(true);
  DoubleClick(form->ProjectDisplay, r.Left + 4, r.Top + r.Height() / 2);
  EXPECT_EQ(form->ProjectDisplay->GetSelected(), node);
  EXPECT_EQ(form->PageFileName(), b);

  // With the root selected Remove removes nothing; with a file it removes
  // that file from the project and leaves the disk alone.
  form->ProjectDisplay->SetSelected(form->ProjectDisplay->Items()->GetFirstNode());
  TreeMenuPick(form, 2);
  EXPECT_EQ(form->Project()->Count(), 3);
  form->ProjectDisplay->SetSelected(ProjectNode(form->ProjectDisplay, "a.htm"));
  TreeMenuPick(form, 2);
  EXPECT_EQ(TreeLines(form->ProjectDisplay), (std::vector<std::string>{"add.PJT", "  c.htm [x]", "  b.html [x]"}));
  EXPECT_TRUE(Exists(a));
  EXPECT_TRUE(form->ProjectModified());
  ClickCommand(form, form->SavePrjAct);
  const std::vector<PrjEntry> stored = ReadPrj(file);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].name, c);
  EXPECT_EQ(stored[1].name, b);
  EXPECT_TRUE(stored[1].open);
  EXPECT_EQ(Slurp(file).find("FILE.2."), std::string::npos) << "no keys left of the removed file";
}

TEST(ProjectCommands, SaveProjectAsCancelledChangesNothingAndConfirmedMovesTheProject) {
  Scratch scratch;
  scratch.Write("a.htm", "<html><body><p>Page A</p></body></html>");
  const std::string file = scratch.Project() + "first.PJT";
  WritePrj(file, {{"a.htm", true, true}});
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->OpenProject(file);
  const std::string before = Slurp(file);
  {
    FileDialogScript files({""});
    ClickCommand(form, form->SaveProjectAs);
    EXPECT_TRUE(files.Done());
  }
  EXPECT_EQ(form->Project()->GetFileName(), file);
  EXPECT_EQ(Slurp(file), before);
  EXPECT_EQ(form->RecentPrjMenu->Items()->Count(), 1);

  // Saved one folder down: the page is listed relative to the new place.
  fs::create_directories(scratch.Project() + "copies");
  const std::string moved = scratch.Project() + "copies/second.PJT";
  {
    FileDialogScript files({moved});
    ClickCommand(form, form->SaveProjectAs);
  }
  EXPECT_EQ(form->Project()->GetFileName(), moved);
  EXPECT_NE(Slurp(moved).find("FILE.0.Name=..\\a.htm"), std::string::npos) << Slurp(moved);
  EXPECT_EQ(ReadPrj(moved)[0].name, scratch.Project() + "a.htm");
  EXPECT_EQ(TreeLines(form->ProjectDisplay), (std::vector<std::string>{"second.PJT", "  a.htm [x]"}));
  ASSERT_EQ(form->RecentPrjMenu->Items()->Count(), 2);
  EXPECT_EQ(form->RecentPrjMenu->Items()->Items(0)->Caption(), moved);
  EXPECT_EQ(form->RecentPrjMenu->Items()->Items(1)->Caption(), file);
}

TEST(ProjectCommands, AProjectWithoutAnOpenPageLeavesTheEditorAsCloseDoes) {
  Scratch scratch;
  scratch.Write("a.htm", "<html><body><p>Page A</p></body></html>");
  scratch.Write("b.htm", "<html><body><p>Page B</p></body></html>");
  const std::string withPage = scratch.Project() + "with.PJT";
  const std::string without = scratch.Project() + "without.PJT";
  WritePrj(withPage, {{"a.htm", true, true}});
  WritePrj(without, {{"b.htm", true, false}});
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->OpenProject(withPage);
  ASSERT_NE(PrjEditorText(form).find("Page A"), std::string::npos);
  ClickCommand(form, form->CloseAct);
  const std::string afterClose = PrjEditorText(form);
  EXPECT_EQ(afterClose.find("Page A"), std::string::npos);
  form->OpenProject(withPage);
  {
    FileDialogScript files({without});
    ClickCommand(form, form->OpenPrjAct);
  }
  EXPECT_EQ(form->Project()->GetFileName(), without);
  EXPECT_EQ(PrjEditorText(form), afterClose);
  EXPECT_EQ(form->PageFileName(), "");
  EXPECT_FALSE(form->Modified());
}

// The form's own settings of the project tree and its strip: the file
// chosen stays outlined while the focus is elsewhere, and the strip's
// panels stand at their edge at once instead of sliding in.
TEST(ProjectCommands, TheSelectedFileStaysOutlinedAndThePanelsOpenAtOnce) {
  Scratch scratch;
  PrjClock time;
  scratch.Write("index.htm", "<html><body><p>Home</p></body></html>");
  scratch.Write("draft.htm", "<html><body></body></html>");
  const std::string file = scratch.Project() + "outline.PJT";
  WritePrj(file, {{"index.htm", true, true}, {"draft.htm", false, false}});
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  support::TWexCheckTree* tree = form->ProjectDisplay;
  EXPECT_FALSE(tree->TabStop());
  EXPECT_EQ(tree->Indent(), 19);

  // Opened by its tab: already at the strip's inner edge when anything
  // else next runs (a slide would let the queue run between its steps).
  controls::TLumToolPanel* panel = form->ProjectManagerTab;
  panel->SetLocked(false);
  if (form->ct->OpenIndex() >= 0) form->ct->SlidePanelIn(form->ct->Panels()->Items(form->ct->OpenIndex())->Panel);
  Pump();
  ASSERT_EQ(form->ct->OpenIndex(), -1);
  vcl::Integer leftWhenQueueRan = -1000;
  form->ct->OnTabSlideOut = [&](vcl::TObject*, vcl::Integer, controls::TLumToolPanel*) {
    QTimer::singleShot(0, [&] { leftWhenQueueRan = form->ProjectManagerTab->Left(); });
  };
  form->ct->OpenTab(form->ct->PanelIndex(panel));
  Pump();
  form->ct->OnTabSlideOut = nullptr;
  EXPECT_EQ(leftWhenQueueRan, form->ct->TabWidth());
  EXPECT_EQ(panel->Left(), form->ct->TabWidth());

  ShowProjectTree(form);
  form->OpenProject(file);
  vcl::TTreeNode* draft = ProjectNode(tree, "draft.htm");
  ASSERT_NE(draft, nullptr);
  ASSERT_TRUE(tree->CanFocus());
  tree->SetFocus();
  tree->SetSelected(draft);
  Pump();
  // The focus goes to the page; the tree keeps an outline of its file.
  ASSERT_TRUE(form->HTMLEdit->CanFocus());
  form->HTMLEdit->SetFocus();
  Pump();
  ASSERT_FALSE(tree->Focused());
  const QImage image = Grab(tree);
  image.save(QString(TOLVANE_BUILD_DIR "/ide_project_tree_unfocused.png"));
  const vcl::TRect r = draft->DisplayRect(true);
  const vcl::TColor shadow = vcl::ColorToRGB(vcl::clBtnShadow);
  const auto at = [&](int x, int y) { return vcl::TColor(image.pixel(x + 2, y + 2) & 0xFFFFFF); };
  const auto rgb = [](vcl::TColor c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
  int outlined = 0;
  for (int x = r.Left; x < r.Right; ++x) outlined += at(x, r.Top) == rgb(shadow) && at(x, r.Bottom - 1) == rgb(shadow);
  EXPECT_GE(outlined, r.Right - r.Left - 2) << "top and bottom edges";
  EXPECT_EQ(at(r.Left, r.Top + r.Height() / 2), rgb(shadow)) << "left edge";
  // The other file is not outlined.
  const vcl::TRect other = ProjectNode(tree, "index.htm")->DisplayRect(true);
  EXPECT_NE(at(other.Left, other.Top + other.Height() / 2), rgb(shadow));
}
