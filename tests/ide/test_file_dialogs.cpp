// Every command's file dialog opens in the folder the command belongs to
// (the project's, here outside the working folder), with its own file name
// and filter: nothing one dialog was left with carries over to the next.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include "DeviceRig.h"
#include "MainWindowRig.h"
#include "ProjectRig.h"
#include "ide/CommandForms.h"
#include "ide/InsertPictureDlg.h"
#include "ribbon/RorIvezEviPager.h"
#include "rtl/Files.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

namespace {

struct Seen {
  bool shown = false;
  std::string folder;  // with a trailing delimiter
  std::string name;    // the file name box
  std::string filter;  // the filter shown
};

// Notes what the next file dialog shows and cancels it.
std::function<void(QDialog*)> NoteAndCancel(Seen& seen) {
  return [&seen](QDialog* d) {
    auto* files = qobject_cast<QFileDialog*>(d);
    if (!files) {
      d->reject();
      return;
    }
    seen.shown = true;
    seen.folder = files->directory().absolutePath().toStdString() + "/";
    if (auto* edit = files->findChild<QLineEdit*>("fileNameEdit")) seen.name = edit->text().toStdString();
    seen.filter = files->selectedNameFilter().toStdString();
    files->reject();
  };
}

}  // namespace

TEST(FileDialogs, EachStartsInTheProjectFolderWithItsOwnNameAndFilter) {
  Scratch scratch;
  const std::string project = scratch.Project() + "site/";
  const std::string prj = project + "site.PJT";
  const std::string page = scratch.Write("site/index.htm", "<html><body><p>page</p></body></html>");
  WritePrj(prj, {{"index.htm", true, true}});
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->OpenProject(prj);
  form->OpenPage(page);
  ASSERT_NE(QDir::currentPath().toStdString() + "/", project) << "the project lies outside the working folder";

  const std::string cds = "Module images (*.cds)";
  struct Row {
    const char* command;
    vcl::TAction* action;
    std::string folder, name, filter;
  };
  // Create Image first: its proposed name must not reach the dialogs after
  // it.
  const Row rows[] = {
      {"Create Image", form->CDFSAct, project + "Download/", "data.cds", cds},
      {"Open (page)", form->OpenAct, project, "", "HTML Files (*.htm *.html)"},
      {"Open Project", form->OpenPrjAct, project, "", "Project Files (*.PJT)"},
      {"Add to project", form->AddPrjAct, project, "", "HTML Files (*.html *.htm)"},
      {"Save Project As", form->SaveProjectAs, project, "site.PJT", "Project files (*.PJT)"},
      {"Import Text", form->ImportTextAct, project, "", "Text files (*.txt)"},
      {"Save page as", form->SaveAsACt, project, "index.htm", "HTML Files (*.html *.htm)"},
      {"New page", form->NewAct, project, "", "HTML (*.html *.htm)"},
  };
  // The ribbon's button, on the page that shows it; a command of the
  // project tree's menu runs as its menu item runs it.
  auto run = [form](vcl::TAction* action) {
    if (action == form->CDFSAct) {
      RefreshTargetActions(form);
      PressRibbonButton(form, action);
      return;
    }
    for (Integer k = 0; k < form->mainpager->PageCount() && !CommandButton(form, action); ++k) {
      form->mainpager->SetActivePageIndex(k);
      Pump();
    }
    if (CommandButton(form, action))
      ClickCommand(form, action);
    else
      action->Execute();
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    Seen seen;
    {
      ModalAnswer answer(NoteAndCancel(seen));
      run(row.action);
      Pump();
    }
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.folder, row.folder);
    EXPECT_EQ(seen.name, row.name);
    EXPECT_EQ(seen.filter, row.filter);
  }
  // Create Image made the image's folder it proposed.
  EXPECT_TRUE(rtl::DirectoryExists(project + "Download"));

  // Insert Picture's Browse: the project's folder, no name.
  {
    Seen seen;
    WhenModuleDialogShown<ide::TfrmInsertPicture>([&](ide::TfrmInsertPicture* d) {
      ModalAnswer answer(NoteAndCancel(seen));
      QTest::mouseClick(d->Button1->Widget(), Qt::LeftButton);
      Pump();
      QTest::mouseClick(d->btnCancel->Widget(), Qt::LeftButton);
    });
    ide::CreateCommandForms();
    form->ImageAct->Execute();
    Pump();
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.folder, project);
    EXPECT_EQ(seen.name, "");
  }
}

// Without a project the page's folder is the start; without either, the
// user's documents folder, never the working folder or the root.
TEST(FileDialogs, WithoutAProjectThePagesFolder) {
  Scratch scratch;
  const std::string page = scratch.Write("pages/alone.htm", "<html><body><p>alone</p></body></html>");
  WindowGuard window;
  ide::Tfrm_Main* form = window.form;
  form->OpenPage(page);
  Seen seen;
  {
    ModalAnswer answer(NoteAndCancel(seen));
    ClickCommand(form, form->OpenPrjAct);
    Pump();
  }
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.folder, scratch.Project() + "pages/");
  EXPECT_EQ(seen.name, "");
}
