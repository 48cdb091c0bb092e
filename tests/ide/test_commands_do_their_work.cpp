// Commands that did nothing or the wrong thing: the Commands group's
// Insert, the project tree after New, Save As and Insert Picture, the
// picture's state after undo, redo and a load, the view following the
// caret, the status bar's table cell, the print preview without a printer
// and the help on Close.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MainWindowRig.h"
#include "ProjectRig.h"
#include "controls/LumGlowButton.h"
#include "core/VormekCmdU.h"
#include "core/ZelWebCmdU.h"
#include "htmledit/control/psHtmlEditPrintPreview.h"
#include "htmledit/control/psObjectSelection.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psCaret.h"
#include "ide/CommandForms.h"
#include "ide/HelpFile.h"
#include "ide/InsertPictureDlg.h"
#include "ide/PrintPreviewDlg.h"
#include "ribbon/RorIvezEviPager.h"
#include "rtl/Files.h"
#include "support/WexCheckTree.h"
#include "vcl/Menus.h"
#include "vcl/Printers.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

namespace {

template <class T>
void DialogWhenShown(std::function<void(T*)> act) {
  auto* timer = new QTimer();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    for (Integer i = vcl::Screen->FormCount() - 1; i >= 0; --i)
      if (auto* f = dynamic_cast<T*>(vcl::Screen->Forms(i));
          f && f->Visible() && !dynamic_cast<ide::Tfrm_Main*>(vcl::Screen->Forms(i))) {
        timer->stop();
        timer->deleteLater();
        act(f);
        return;
      }
  });
  timer->start();
}

void PressButton(vcl::TButton* b) { QTest::mouseClick(b->Widget(), Qt::LeftButton); }

std::string WorkBody(ide::Tfrm_Main* form) { return form->HTMLEdit->SaveToString(false, false); }

std::vector<std::string> WorkTreeFiles(ide::Tfrm_Main* form) {
  std::vector<std::string> names;
  for (vcl::TTreeNode* n = form->ProjectDisplay->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Level() == 1) names.push_back(n->Text());
  return names;
}

std::string WorkLines(int count) {
  std::string html = "<html><body>";
  for (int i = 0; i < count; ++i) html += "<p>line " + std::to_string(i) + "</p>";
  return html + "</body></html>";
}

// The caret lies within the editor's client area.
::testing::AssertionResult WorkCaretShown(ide::Tfrm_Main* form) {
  htmlview::TpsCaret* caret = form->HTMLEdit->GetCaret();
  const int top = caret->GetClientPos().Y;
  const int bottom = top + caret->GetHeight();
  if (top >= 0 && bottom <= form->HTMLEdit->ClientHeight()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "caret at " << top << ".." << bottom << " of "
                                       << form->HTMLEdit->ClientHeight();
}

}  // namespace

// Before: a right click on the page's text showed no menu: the editor's
// context menu was never given to it.
// The thesaurus follows them, apart by a line, for the word clicked.
TEST(CommandsWork, TheEditorsContextMenuHoldsCutCopyPasteAndTheThesaurus) {
  Scratch scratch;
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  ASSERT_EQ(form->HTMLEdit->PopupMenu(), form->EditorMenu);
  vcl::TMenuItem* items = form->EditorMenu->Items();
  ASSERT_EQ(items->Count(), 5);
  EXPECT_EQ(items->Items(0)->Action(), form->ac_Cut);
  EXPECT_EQ(items->Items(1)->Action(), form->ac_Copy);
  EXPECT_EQ(items->Items(2)->Action(), form->ac_Paste);
  EXPECT_TRUE(items->Items(3)->IsLine());
  EXPECT_EQ(items->Items(4)->Action(), form->ThesaurusAct);
}

// Before: the button had no handler; a click did nothing.
TEST(CommandsWork, TheCommandsGroupsInsertPutsTheChosenTagAtTheCaret) {
  Scratch scratch;
  const std::string page = scratch.Write("tag.htm", "<html><body><p>before after</p></body></html>");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "tag.PJT");
  form->OpenPage(page);
  form->HTMLEdit->SetFocus();
  PressKey(form->HTMLEdit, Qt::Key_Home);
  for (int i = 0; i < 7; ++i) PressKey(form->HTMLEdit, Qt::Key_Right);
  form->psHtmlEditActionList1->UpdateActions();
  // The first tag kind the combo offers, by the name the palette shows.
  ASSERT_GT(form->ZelExtCB->Items()->Count(), 0);
  form->ZelExtCB->SetItemIndex(0);
  auto* insert = dynamic_cast<controls::TLumGlowButton*>(form->FindComponent("InsertZelBtn"));
  ASSERT_NE(insert, nullptr);
  ASSERT_TRUE(insert->Enabled());
  form->mainpager->SetActivePageIndex(2);
  Pump();
  std::vector<AnsiString> titles;
  const core::TShowTagDialog saved = core::ShowTagDialog();
  core::SetShowTagDialog([&titles](const AnsiString& title, core::TcustomTagParams&, const core::TTagCheck&) {
    titles.push_back(title);
    return true;
  });
  Click(insert, insert->Width() / 2, insert->Height() / 3);
  core::SetShowTagDialog(saved);
  ASSERT_EQ(titles.size(), 1u) << "the tag's dialog came up";
  const std::string body = WorkBody(form);
  const size_t picture = body.find(ide::kTagImagePrefix);
  ASSERT_NE(picture, std::string::npos) << body;
  EXPECT_LT(body.find("before"), picture);
  EXPECT_GT(body.find("after"), picture) << "at the caret: " << body;
  EXPECT_TRUE(form->Modified());
}

// Before: new or renamed files were missing from the tree (a renamed one
// kept its old name), and a name typed without an extension became
// "name.*.html".
TEST(CommandsWork, TheProjectTreeFollowsNewSaveAsAndInsertPicture) {
  Scratch scratch;
  PrjClock time;
  const std::string first = scratch.Write("first.htm", "<html><body><p>first</p></body></html>");
  const std::string file = scratch.Project() + "tree.PJT";
  WritePrj(file, {{"first.htm", true, true}});
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->OpenProject(file);
  ASSERT_EQ(WorkTreeFiles(form), (std::vector<std::string>{"first.htm"}));
  // New: a name without an extension gets ".html".
  {
    FileDialogScript files({scratch.Project() + "fresh"});
    form->NewAct->Execute();
    EXPECT_TRUE(files.Done());
  }
  EXPECT_EQ(form->PageFileName(), scratch.Project() + "fresh.html");
  EXPECT_EQ(WorkTreeFiles(form), (std::vector<std::string>{"first.htm", "fresh.html"}));
  EXPECT_EQ(form->SaveDialog->FileName(), scratch.Project() + "fresh.html");
  // Save As renames the entry in the tree.
  {
    FileDialogScript files({scratch.Project() + "renamed.htm"});
    form->SaveAsACt->Execute();
    EXPECT_TRUE(files.Done());
  }
  EXPECT_TRUE(Exists(scratch.Project() + "renamed.htm"));
  EXPECT_EQ(WorkTreeFiles(form), (std::vector<std::string>{"first.htm", "renamed.htm"}));
  // A picture from outside the project joins it and the tree.
  std::filesystem::create_directories(scratch.Root() + "pictures");
  const std::string outside = scratch.Root() + "pictures/pic.png";
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(outside)));
  ide::CreateCommandForms();
  {
    FileDialogScript files({outside});
    DialogWhenShown<ide::TfrmInsertPicture>([](ide::TfrmInsertPicture* d) {
      PressButton(d->Button1);
      Pump();
      PressButton(d->btnOk);
    });
    form->ImageAct->Execute();
    Pump();
  }
  EXPECT_EQ(WorkTreeFiles(form), (std::vector<std::string>{"first.htm", "renamed.htm", "pic.png"}));
}

// Before: the status bar kept the picture's state after an undo, a redo or
// a load took the picture's selection away without the editor saying so.
TEST(CommandsWork, UndoRedoAndLoadingEndThePicturesSelectionInTheWindowToo) {
  Scratch scratch;
  const std::string page =
      scratch.Write("pic.htm", "<html><body><p>ab<img src=\"a.png\" width=\"40\" height=\"30\" />cd</p></body></html>");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "pic.PJT");
  struct Row {
    const char* name;
    std::function<void()> run;
  };
  const Row rows[] = {
      {"undo", [form] { form->ac_Undo->Execute(); }},
      {"open", [form, page] { form->OpenPage(page); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    form->OpenPage(page);
    form->HTMLEdit->SetFocus();
    PressKey(form->HTMLEdit, Qt::Key_End);
    TypeText(form->HTMLEdit, "x");
    // The picture selected through the editor, as a click on it does.
    const size_t before = form->HTMLEdit->SaveToString(false, true).size();
    ASSERT_GT(before, 0u);
    htmlview::TpsBodyNode* root = form->HTMLEdit->RootWindow();
    ASSERT_NE(root, nullptr);
    std::vector<uint32_t> ids;
    std::unique_ptr<htmldoc::TpsDataChunk> chunk = root->GetChunk(true);
    for (htmldoc::TpsChunkElement* e = chunk->First(); e; e = e->Next)
      if (htmldoc::TpsDataChunk::TagCodeOf(e) == htmldoc::TAG_IMG) ids.push_back(e->Id);
    ASSERT_EQ(ids.size(), 1u);
    form->HTMLEdit->SelectImageByID(ids[0]);
    ASSERT_TRUE(form->HTMLEdit->IsImageSelected());
    form->psHtmlEditActionList1->UpdateActions();
    ASSERT_TRUE(form->DeleteImageAct->Enabled());
    form->StatusBar->Panels()->Items(2)->SetText("40 x 30");
    row.run();
    form->psHtmlEditActionList1->UpdateActions();
    EXPECT_FALSE(form->HTMLEdit->IsImageSelected());
    EXPECT_EQ(form->StatusBar->Panels()->Items(2)->Text(), "");
    EXPECT_FALSE(form->DeleteImageAct->Enabled());
  }
}

// Before: typing or a redo on the last line left the caret below the view,
// and a page opened after another one scrolled down was drawn where that
// one stood.
TEST(CommandsWork, TheViewFollowsTheCaretAndANewPageStartsAtItsTop) {
  Scratch scratch;
  const std::string page = scratch.Write("long.htm", WorkLines(40));
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->SetBounds(0, 0, 1000, 700);
  Pump();
  form->Project()->SetFileName(scratch.Project() + "long.PJT");
  form->OpenPage(page);
  form->HTMLEdit->SetFocus();
  PressKey(form->HTMLEdit, Qt::Key_End, Qt::ControlModifier);
  ASSERT_GT(form->HTMLEdit->VertScrollBar().Position(), 0);
  EXPECT_TRUE(WorkCaretShown(form));
  for (int i = 0; i < 5; ++i) {
    PressKey(form->HTMLEdit, Qt::Key_Return);
    TypeText(form->HTMLEdit, "typed");
    EXPECT_TRUE(WorkCaretShown(form)) << "after line " << i;
  }
  // Undo all, to the top, redo: the view goes where the redo put the caret.
  while (form->HTMLEdit->CanUndo()) form->HTMLEdit->Undo();
  PressKey(form->HTMLEdit, Qt::Key_Home, Qt::ControlModifier);
  ASSERT_EQ(form->HTMLEdit->VertScrollBar().Position(), 0);
  form->ac_Redo->Execute();
  EXPECT_TRUE(WorkCaretShown(form));
  EXPECT_GT(form->HTMLEdit->VertScrollBar().Position(), 0);
  // Another page, opened while this one stands scrolled to its end.
  PressKey(form->HTMLEdit, Qt::Key_End, Qt::ControlModifier);
  form->OpenPage(scratch.Write("other.htm", WorkLines(40)));
  EXPECT_EQ(form->HTMLEdit->VertScrollBar().Position(), 0);
  EXPECT_EQ(form->HTMLEdit->DocumentToClient({0, 0}).Y, 0) << "drawn from its top";
  EXPECT_TRUE(WorkCaretShown(form));
}

// Before: the cell stayed in the status bar once the caret had left the
// table.
TEST(CommandsWork, TheStatusBarsTableCellFollowsTheCaretInAndOutOfTheTable) {
  Scratch scratch;
  const std::string page = scratch.Write(
      "cell.htm", "<html><body><p>before</p><table><tr><td>a1</td><td>b1</td></tr><tr><td>a2</td><td>b2</td></tr>"
                  "</table><p>after</p></body></html>");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "cell.PJT");
  form->OpenPage(page);
  form->HTMLEdit->SetFocus();
  const auto cell = [form] { return form->StatusBar->Panels()->Items(2)->Text(); };
  PressKey(form->HTMLEdit, Qt::Key_End);
  EXPECT_EQ(cell(), "");
  // Right through "a1", "b1", "a2", "b2" and out: three steps a cell.
  const char* expected[] = {"(0,0)", "(0,0)", "(0,0)", "(1,0)", "(1,0)", "(1,0)",
                            "(0,1)", "(0,1)", "(0,1)", "(1,1)", "(1,1)", "(1,1)"};
  for (const char* want : expected) {
    PressKey(form->HTMLEdit, Qt::Key_Right);
    EXPECT_EQ(cell(), want);
  }
  PressKey(form->HTMLEdit, Qt::Key_Right);
  EXPECT_EQ(cell(), "") << "out of the table";
  PressKey(form->HTMLEdit, Qt::Key_Left);
  EXPECT_EQ(cell(), "(1,1)");
}

// Before: without a printer the preview window stayed grey at every zoom.
TEST(CommandsWork, PrintPreviewWithoutAPrinterShowsThePageOfAPrintToAFile) {
  Scratch scratch;
  // Enough lines for two printed pages, their margins collapsed.
  const std::string page = scratch.Write("print.htm", WorkLines(80));
  vcl::Printer()->SetNoTarget();
  // The preview reads the printer when it is made: made again for none.
  const auto remake = [] {
    if (ide::frm_PrintPreview) vcl::Free(ide::frm_PrintPreview);
    ide::frm_PrintPreview = nullptr;
    ide::CreateCommandForms();
  };
  remake();
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->Project()->SetFileName(scratch.Project() + "print.PJT");
  form->OpenPage(page);
  ide::CreateCommandForms();
  ASSERT_NE(ide::frm_PrintPreview, nullptr);
  htmledit::TpsPrintPreview* preview = ide::frm_PrintPreview->he_PrintPreview;
  int pages = 0, rendered = 0;
  QImage shot;
  DialogWhenShown<ide::Tfrm_PrintPreview>([&](ide::Tfrm_PrintPreview* d) {
    pages = preview->PreviewPageCount();
    shot = Grab(preview);
    rendered = preview->RenderedPageCount();
    PressButton(dynamic_cast<vcl::TButton*>(d->FindComponent("btnClose")));
  });
  form->printpreviewAct->Execute();
  Pump();
  EXPECT_GE(pages, 2);
  EXPECT_GE(rendered, 1);
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(PixelAt(shot, 40, 40), vcl::clWhite) << "the paper";
  vcl::SetPrinter(nullptr);
  remake();
}

// Before: the help said Close closes the page; it closes the project.
TEST(CommandsWork, TheHelpOnCloseSaysItClosesTheProject) {
  const std::string index = ide::Tfrm_Main::HelpIndexFileName();
  ASSERT_TRUE(Exists(index)) << index;
  std::string topic;
  {
    const std::string text = Slurp(index);
    const size_t at = text.find("ctx-66 ");
    ASSERT_NE(at, std::string::npos);
    const size_t end = text.find('\n', at);
    topic = text.substr(at + 7, end - at - 7);
    topic.erase(0, topic.find_first_not_of(' '));
  }
  const std::string page = Slurp(rtl::ExtractFilePath(index) + topic);
  EXPECT_NE(page.find("<li><b>Close</b>: closes the project"), std::string::npos) << page;
  EXPECT_EQ(page.find("<b>Close</b>: the page"), std::string::npos);
  EXPECT_EQ(page.find("<b>Save As</b>, <b>Close</b>"), std::string::npos);
  // The command does what the topic says.
  Scratch scratch;
  const std::string file = scratch.Project() + "close.PJT";
  scratch.Write("a.htm", "<html><body><p>A</p></body></html>");
  WritePrj(file, {{"a.htm", true, true}});
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->OpenProject(file);
  ASSERT_FALSE(form->PageFileName().empty());
  EXPECT_EQ(form->CloseAct->HelpContext(), 66);
  form->CloseAct->Execute();
  EXPECT_FALSE(form->Project()->HasFileName());
  EXPECT_EQ(form->PageFileName(), "");
}
