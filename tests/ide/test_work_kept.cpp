// Commands that must never lose the user's work: a double click on a file
// of the project that is no page, a click in a block holding a link, and
// the text import, which the user can take back.
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "MainWindowRig.h"
#include "ProjectRig.h"
#include "controls/ToolPanels.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psHintAreas.h"
#include "htmledit/view/psTextNode.h"
#include "rtl/Files.h"
#include "support/WexCheckTree.h"
#include "vcl/Shell.h"

using namespace idetest;

namespace {

std::string KeptBody(ide::Tfrm_Main* form) { return form->HTMLEdit->SaveToString(false, false); }

vcl::TTreeNode* KeptTreeNode(support::TWexCheckTree* tree, const std::string& text) {
  for (vcl::TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Text() == text) return n;
  return nullptr;
}

void KeptDoubleClickNode(ide::Tfrm_Main* form, const std::string& text) {
  vcl::TTreeNode* node = KeptTreeNode(form->ProjectDisplay, text);
  ASSERT_NE(node, nullptr) << text;
  node->MakeVisible();
  form->ProjectDisplay->Update();
  const vcl::TRect r = node->DisplayRect(true);
  DoubleClick(form->ProjectDisplay, r.Left + 4, r.Top + r.Height() / 2);
}

// Every text line of the view, in document order.
void KeptTextLines(htmlview::TpsWindow* window, std::vector<htmlview::TpsTextNode*>& lines) {
  if (auto* line = dynamic_cast<htmlview::TpsTextNode*>(window)) lines.push_back(line);
  for (htmlview::TpsWindow* child : window->ChildList()) KeptTextLines(child, lines);
}

}  // namespace

// Before: the picture's name took the page's place in the status bar and
// as the page's file; typing was never marked modified, Save wrote nothing
// and the next page threw the typing away unasked.
TEST(WorkKept, ADoubleClickOnAFileThatIsNoPageLeavesThePageAsItWas) {
  Scratch scratch;
  PrjClock time;
  const std::string page = scratch.Write("index.htm", "<html><body><p>Index page</p></body></html>");
  scratch.Write("logo.png", "\x89PNG not really");
  scratch.Write("style.css", "p { color: red; }");
  const std::string other = scratch.Write("other.htm", "<html><body><p>Other page</p></body></html>");
  const std::string file = scratch.Project() + "kept.PJT";
  WritePrj(file, {{"index.htm", true, true}, {"logo.png", true, false}, {"style.css", true, false},
                  {"other.htm", true, false}});
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->ct->OpenPanel(form->ProjectManagerTab);
  form->ProjectManagerTab->SetLocked(true);
  Pump();
  form->OpenProject(file);
  ASSERT_EQ(form->PageFileName(), page);
  TypeText(form->HTMLEdit, "A");
  ASSERT_TRUE(form->Modified());
  for (const char* name : {"logo.png", "style.css"}) {
    SCOPED_TRACE(name);
    DialogScript script({"Cancel"});
    KeptDoubleClickNode(form, name);
    EXPECT_TRUE(script.Asked().empty()) << "nothing to save before: no page is left";
    EXPECT_EQ(form->PageFileName(), page);
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(form->StatusBar->Panels()->Items(1)->Text(), "index.htm");
    EXPECT_EQ(form->StatusBar->Panels()->Items(4)->Text(), "Modified");
    TypeText(form->HTMLEdit, "B");
  }
  // The typing after the double clicks counts and is saved with the page.
  form->SetModified(false);
  TypeText(form->HTMLEdit, "C");
  EXPECT_TRUE(form->Modified());
  PressKey(form->HTMLEdit, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(form->Modified());
  EXPECT_NE(Slurp(page).find("ABBCIndex page"), std::string::npos) << Slurp(page);
  // Another page is asked for before the typing could go.
  TypeText(form->HTMLEdit, "D");
  {
    DialogScript script({"Cancel"});
    KeptDoubleClickNode(form, "other.htm");
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0], "Save changes to file " + page);
  }
  EXPECT_EQ(form->PageFileName(), page);
  {
    DialogScript script({"Yes"});
    KeptDoubleClickNode(form, "other.htm");
  }
  EXPECT_EQ(form->PageFileName(), other);
  EXPECT_NE(Slurp(page).find("ABBCDIndex page"), std::string::npos) << Slurp(page);
}

// A link's hint names its address and how to follow it; a plain click in
// its text is a click for editing. (Ctrl+click through the view: the links
// table of test_commands.cpp.)
TEST(WorkKept, ALinkHintsItsAddressAndCtrlClickOnly) {
  Scratch scratch;
  const std::string page = scratch.Write(
      "link.htm", "<html><body><p>see <a href=\"other.htm\">the other</a> page</p></body></html>");
  scratch.Write("other.htm", "<html><body><p>Other page</p></body></html>");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "link.PJT");
  form->OpenPage(page);
  std::vector<htmlview::TpsTextNode*> lines;
  KeptTextLines(form->HTMLEdit->RootWindow(), lines);
  ASSERT_EQ(lines.size(), 1u);
  htmlview::TpsTextNode* line = lines[0];
  ASSERT_EQ(line->HintAreaCount(), 1);
  // "see " and the link: items 0 to 2, then the link's text.
  const htmlview::TpsLineItem& first = line->Items().GetItem(0);
  const htmlview::TpsLineItem& inLink = line->Items().GetItem(4);
  htmlview::TpsHintTriggerArea* area = line->FindHintArea({inLink.X + 1, inLink.Y + 1});
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->HintText, "other.htm\r\nCTRL + click to follow");
  EXPECT_EQ(line->FindHintArea({first.X + 1, first.Y + 1}), nullptr);

  // A plain click on the link's text places the caret there and types.
  std::vector<std::string> opened;
  vcl::SetOpenURLHandler([&opened](const AnsiString& url) {
    opened.push_back(url);
    return true;
  });
  const int x = line->GetAbsoluteLeft() + inLink.X + 2;
  const int y = line->GetAbsoluteTop() + inLink.Y + 4;
  const htmldoc::TpsPoint client = form->HTMLEdit->DocumentToClient({x, y});
  {
    DialogScript script({"No"});
    Click(form->HTMLEdit, client.X, client.Y);
    TypeText(form->HTMLEdit, "Q");
    Click(form->HTMLEdit, client.X, client.Y);
    EXPECT_TRUE(script.Asked().empty());
  }
  EXPECT_EQ(form->PageFileName(), page);
  EXPECT_TRUE(form->Modified());
  EXPECT_NE(KeptBody(form).find("Q"), std::string::npos);
  EXPECT_TRUE(opened.empty());
  // Ctrl+click follows it, asking first for the edit.
  {
    DialogScript script({"Cancel"});
    Click(form->HTMLEdit, client.X, client.Y, vcl::MK_CONTROL);
    EXPECT_EQ(script.Asked().size(), 1u);
  }
  EXPECT_EQ(form->PageFileName(), page);
  vcl::SetOpenURLHandler(nullptr);
}

// Before: the import loaded the text as a new page, which emptied the undo
// list and did not count as a change.
TEST(WorkKept, ImportTextIsOneStepUndoTakesBack) {
  Scratch scratch;
  const std::string page = scratch.Write(
      "imp.htm", "<html><head><title>Import here</title></head><body><p>my own words</p></body></html>");
  const std::string text = scratch.Write("in.txt", "imported one\nimported two\n");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "imp.PJT");
  form->OpenPage(page);
  form->HTMLEdit->CodeGenerator.BeautifyCode = false;
  TypeText(form->HTMLEdit, "typed ");
  form->SetModified(false);
  const std::string before = KeptBody(form);
  {
    FileDialogScript files({text});
    form->ImportTextAct->Execute();
    EXPECT_TRUE(files.Done());
  }
  EXPECT_EQ(KeptBody(form), "<p>imported one</p><p>imported two</p>");
  EXPECT_TRUE(form->Modified());
  EXPECT_EQ(form->HTMLEdit->Title(), "Import here");
  form->psHtmlEditActionList1->UpdateActions();
  ASSERT_TRUE(form->ac_Undo->Enabled());
  form->ac_Undo->Execute();
  EXPECT_EQ(KeptBody(form), before);
  form->psHtmlEditActionList1->UpdateActions();
  ASSERT_TRUE(form->ac_Redo->Enabled());
  form->ac_Redo->Execute();
  EXPECT_EQ(KeptBody(form), "<p>imported one</p><p>imported two</p>");
}
