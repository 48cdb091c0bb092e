// The project commands and the project tree: a new project from the
// template pages, opening, saving and closing a project (its file carries
// the simulated module's values too), adding and removing files, and the
// tree whose check boxes set the files' active flags.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "controls/LumMenus.h"
#include "core/forms/VormekDevSetupU.h"
#include "ide/MainForm.h"
#include "ide/RecentItems.h"
#include "rtl/Convert.h"
#include "rtl/Files.h"
#include "rtl/IniFiles.h"
#include "support/WexCheckTree.h"
#include "vcl/Dialogs.h"
#include "vcl/ListBox.h"
#include "vcl/Menus.h"
#include "vcl/WinApi.h"

namespace ide {

namespace {

// The pages a new project starts with, in order.
const char* const kTemplatePages[] = {"index.htm", "error404.htm"};

// Runs a dialog the window's commands share with aExtra among its options
// for this one run only, so that the next command finds it as it was.
bool ExecuteWith(vcl::TOpenDialog* aDialog, const vcl::TOpenOptions& aExtra) {
  aDialog->SetOptions(aDialog->Options() | aExtra);
  bool chosen = false;
  try {
    chosen = aDialog->Execute();
  } catch (...) {
    aDialog->SetOptions(aDialog->Options() - aExtra);
    throw;
  }
  aDialog->SetOptions(aDialog->Options() - aExtra);
  return chosen;
}

}  // namespace

void Tfrm_Main::BindProjectCommands() {
  const auto execute = [](vcl::TAction* a, std::function<void(vcl::TObject*)> run,
                          std::function<bool()> enabled) {
    a->OnExecute = std::move(run);
    a->SetEnabled(enabled());
    a->OnUpdate = [a, enabled = std::move(enabled)](vcl::TObject*) { a->SetEnabled(enabled()); };
  };
  const auto named = [this] { return prjManager_ && prjManager_->HasFileName(); };
  execute(NewPrjAct, [this](vcl::TObject* s) { NewPrjActExecute(s); }, [] { return true; });
  execute(OpenPrjAct, [this](vcl::TObject* s) { OpenPrjActExecute(s); }, [] { return true; });
  execute(SavePrjAct, [this](vcl::TObject* s) { SavePrjActExecute(s); },
          [this] { return prjManager_ && prjManager_->FileNameExists(); });
  execute(SaveProjectAs, [this](vcl::TObject* s) { SaveProjectAsExecute(s); }, named);
  execute(CloseAct, [this](vcl::TObject* s) { CloseActExecute(s); }, named);
  execute(AddPrjAct, [this](vcl::TObject* s) { AddPrjActExecute(s); }, named);
  execute(RemoveAct, [this](vcl::TObject* s) { RemoveActExecute(s); },
          [this] { return ProjectDisplay->GetSelected() != nullptr; });
  // Add and Remove act on the tree: they are its menu, and a right click
  // picks the node first.
  pm_Project = new controls::TLumPopupMenu(this);
  pm_Project->SetName("pm_Project");
  for (vcl::TAction* a : {AddPrjAct, RemoveAct}) {
    auto* item = new vcl::TMenuItem(this);
    item->SetAction(a);
    pm_Project->Items()->Add(item);
  }
  ProjectDisplay->SetPopupMenu(pm_Project);
  ProjectDisplay->SetRightClickSelect(true);
  ProjectDisplay->OnDblClick = [this](vcl::TObject* s) { ProjectDisplayDblClick(s); };
  // Enter on a file does what a double click does: from the keyboard alone
  // the tree would otherwise open nothing.
  ProjectDisplay->OnKeyDown = [this](vcl::TObject* s, rtl::Word& key, vcl::TShiftState shift) {
    if (key != vcl::VK_RETURN || !shift.Empty() || ProjectDisplay->IsEditing()) return;
    key = 0;
    ProjectDisplayDblClick(s);
  };
  ProjectDisplay->OnStateChange = [this](vcl::TObject* s, vcl::TTreeNode* node, support::TWexCheckState state) {
    ProjectDisplayStateChange(s, node, state);
  };
}

bool Tfrm_Main::AskProjectFile(AnsiString& fileName, const AnsiString& command) {
  // Titled by the command that asks, as Open Project's dialog is: a plain
  // "Save As" over New Project reads as saving the page.
  PrepareFileDialog(SaveDialog, command, "Project files|*.PJT", "", prjManager_->GetFileName(), ".PJT");
  // A project file that is there already is a project: written over, its
  // pages and simulated values would be gone without a word.
  if (!ExecuteWith(SaveDialog, vcl::TOpenOptions{vcl::ofOverwritePrompt})) return false;
  fileName = SaveDialog->FileName();
  return true;
}

void Tfrm_Main::SetProjectFile(const AnsiString& fileName) {
  const AnsiString before = prjManager_->HasFileName() ? prjManager_->GetFileName() : AnsiString();
  prjManager_->SetFileName(fileName);
  try {
    SaveProject();
  } catch (...) {
    // Nothing was written there: the window goes on in the project file it
    // had, which Save Project still reaches, not in one that does not exist.
    prjManager_->SetFileName(before);
    throw;
  }
  AddRecentProject(prjManager_->GetFileName());
  RefreshProjectTree();
}

void Tfrm_Main::ForgetPage() {
  SetModified(false);
  pageFile_.clear();
  pageDir_.clear();
  SimErrorListBox->Items()->Clear();
  // Nothing of the page stays in the editor once it belongs to no file:
  // an edit there could never be saved.
  ResetStyleSheet();
  pageLoadFailed_ = false;
  ++fillingViews_;
  try {
    HTMLEdit->LoadHTML("<p></p>");
  } catch (...) {
    --fillingViews_;
    throw;
  }
  --fillingViews_;
  modified_ = false;
  ShowStatus(0, "");
  ShowStatus(1, "");
  ShowStatus(4, "");
}

void Tfrm_Main::CloseProject() {
  prjManager_->Clear();
  projectFlagsChanged_ = false;
  projectSaveFailed_ = false;
  // The build the status bar tells of was this project's.
  ShowImageOutcome("");
  ForgetPage();
  RefreshProjectTree();
  // The views go out of sight at once: there is no page to show.
  psHtmlEditActionList1Update();
}

void Tfrm_Main::LoadProject(const AnsiString& fileName) {
  CloseProject();
  ResetStyleSheet();
  prjManager_->SetFileName(fileName);
  {
    rtl::TMemIniFile ini(fileName);
    prjManager_->LoadFromIni(ini);
    // Through the frame, so its grids show the values read.
    SimulatorSetup->LoadFromIni(ini);
  }
  RefreshProjectTree();
  for (Integer i = 0; i < prjManager_->Count(); ++i)
    if (core::TprjfileCollectionItem* item = prjManager_->Item(i); item->Open()) {
      OpenPage(item->Name());
      break;
    }
  SetModified(false);
}

AnsiString Tfrm_Main::LastProjectFolder() const {
  // The project open now, else the one used last that is still there: a
  // user's projects lie side by side, seldom where the program started.
  if (prjManager_ && prjManager_->HasFileName()) return prjManager_->GetProjectDir();
  vcl::TMenuItem* recent = RecentPrjMenu->Items();
  for (Integer i = 0; i < recent->Count(); ++i) {
    const AnsiString folder = rtl::ExtractFilePath(RecentItemFileName(recent->Items(i)));
    if (!folder.empty() && rtl::DirectoryExists(folder)) return folder;
  }
  return AnsiString();
}

void Tfrm_Main::OpenProject(const AnsiString& fileName) {
  // A file that is no project changes nothing: the open project, its page
  // and the recent list stay as they are.
  if (const AnsiString fault = core::ProjectFileFault(fileName); !fault.empty()) {
    vcl::MessageBeep(vcl::MB_ICONHAND);
    vcl::MessageDlg("Cannot open project " + fileName + ": " + fault, vcl::mtError, {vcl::mbOK}, 0);
    return;
  }
  LoadProject(fileName);
  AddRecentProject(prjManager_->GetFileName());
}

void Tfrm_Main::CopyTemplateFiles() {
  ResetStyleSheet();
  const AnsiString from = templateFolder_.empty() ? ProgramDataFolder() : rtl::IncludeTrailingPathDelimiter(templateFolder_);
  const AnsiString to = prjManager_->GetProjectDir();
  for (const char* page : kTemplatePages) {
    const AnsiString source = from + page;
    const AnsiString target = to + page;
    // A page already in the project's folder is the user's: never
    // overwritten, only added.
    if (rtl::FileExists(source) && !rtl::FileExists(target)) rtl::CopyFile(source, target, true);
    if (rtl::FileExists(target)) prjManager_->AddFile(target);
  }
}

void Tfrm_Main::RefreshProjectTree() {
  vcl::TTreeNodes* nodes = ProjectDisplay->Items();
  nodes->BeginUpdate();
  // Building the tree is no user's check: the files keep their flags.
  const bool silent = ProjectDisplay->Silent();
  ProjectDisplay->SetSilent(true);
  try {
    nodes->Clear();
    if (prjManager_->HasFileName()) {
      vcl::TTreeNode* root = nodes->Add(nullptr, rtl::ExtractFileName(prjManager_->GetFileName()));
      for (Integer i = 0; i < prjManager_->Count(); ++i) {
        core::TprjfileCollectionItem* item = prjManager_->Item(i);
        vcl::TTreeNode* node = nodes->AddChildObject(root, rtl::ExtractFileName(item->Name()), item);
        ProjectDisplay->SetNodeCheckState(node, item->Active() ? support::csChecked : support::csUnchecked);
      }
      root->Expand(false);
    }
  } catch (...) {
    ProjectDisplay->SetSilent(silent);
    nodes->EndUpdate();
    throw;
  }
  ProjectDisplay->SetSilent(silent);
  nodes->EndUpdate();
}

void Tfrm_Main::NewPrjActExecute(vcl::TObject*) {
  if (!ConfirmSavePage() || !ConfirmSaveProject()) return;
  AnsiString fileName;
  if (!AskProjectFile(fileName, "New Project")) return;
  prjManager_->Clear();
  projectFlagsChanged_ = false;
  ShowImageOutcome("");
  prjManager_->SetFileName(fileName);
  CopyTemplateFiles();
  SetProjectFile(fileName);
  ForgetPage();
  if (core::TprjfileCollectionItem* index = prjManager_->FindFile("index.htm")) OpenPage(index->Name());
}

void Tfrm_Main::OpenPrjActExecute(vcl::TObject*) {
  if (!ConfirmSavePage() || !ConfirmSaveProject()) return;
  PrepareFileDialog(OpenDialog, "Open Project", "Project Files| *.PJT", LastProjectFolder(), "", "");
  bool chosen = false;
  try {
    chosen = OpenDialog->Execute();
  } catch (...) {
    OpenDialog->SetTitle("Open");
    throw;
  }
  OpenDialog->SetTitle("Open");
  if (chosen) OpenProject(OpenDialog->FileName());
}

void Tfrm_Main::SavePrjActExecute(vcl::TObject*) { SaveProject(); }

void Tfrm_Main::SaveProjectAsExecute(vcl::TObject*) {
  AnsiString fileName;
  if (AskProjectFile(fileName, "Save Project As")) SetProjectFile(fileName);
}

void Tfrm_Main::CloseActExecute(vcl::TObject*) {
  if (!ConfirmSavePage() || !ConfirmSaveProject()) return;
  CloseProject();
}

void Tfrm_Main::AddPrjActExecute(vcl::TObject*) {
  const vcl::TOpenOptions both{vcl::ofAllowMultiSelect, vcl::ofFileMustExist};
  PrepareFileDialog(OpenDialog, "", "HTML Files|*.html;*.htm", "", "", "");
  if (ExecuteWith(OpenDialog, both))
    for (Integer i = 0; i < OpenDialog->Files()->Count(); ++i) prjManager_->AddFile((*OpenDialog->Files())[i]);
  RefreshProjectTree();
  // A sheet the page links to may be served with it now.
  RestyleFromSheets();
}

void Tfrm_Main::RemoveActExecute(vcl::TObject*) {
  vcl::TTreeNode* node = ProjectDisplay->GetSelected();
  // The root stands for the project itself: nothing to remove.
  if (!node || !node->Parent() || !node->Data()) return;
  prjManager_->DeleteFile(node->Index());
  RefreshProjectTree();
  // A sheet taken out of the project no longer comes with the page.
  RestyleFromSheets();
}

void Tfrm_Main::ProjectDisplayDblClick(vcl::TObject*) {
  vcl::TTreeNode* node = ProjectDisplay->GetSelected();
  if (!node || !node->Data()) return;
  const AnsiString file = static_cast<core::TprjfileCollectionItem*>(node->Data())->Name();
  // A picture or a style sheet is no page: the page open now stays open,
  // and nothing needs saving first.
  if (!IsHtmlName(file) || !ConfirmSavePage()) return;
  OpenPage(file);
}

void Tfrm_Main::ProjectDisplayStateChange(vcl::TObject*, vcl::TTreeNode* node, support::TWexCheckState state) {
  if (!node || !node->Data()) return;
  auto* item = static_cast<core::TprjfileCollectionItem*>(node->Data());
  const bool active = state == support::csChecked;
  if (item->Active() == active) return;
  item->SetActive(active);
  // The flag lives in the project file: closing without saving must ask.
  projectFlagsChanged_ = true;
  // Only an active file is served: a sheet switched on or off styles the
  // page or no longer does.
  RestyleFromSheets();
}

}  // namespace ide
