// The target page's image command: the project and page saved, the
// project's active files built into the module image the user names.
#include "ide/MainForm.h"

#include <algorithm>

#include "core/CdfsDataU.h"
#include "core/CommandLineExecU.h"
#include "rtl/Convert.h"
#include "rtl/Files.h"
#include "vcl/ComCtrls.h"
#include "vcl/Graphics.h"
#include "vcl/Dialogs.h"

namespace ide {

void Tfrm_Main::BindTargetCommands() {
  CDFSAct->OnExecute = [this](vcl::TObject* s) { CDFSActExecute(s); };
  CDFSAct->OnUpdate = [this](vcl::TObject*) { CDFSAct->SetEnabled(prjManager_ && prjManager_->HasFileName()); };
  CDFSAct->SetEnabled(prjManager_ && prjManager_->HasFileName());
  BindDeviceCommands();
}

void Tfrm_Main::CDFSActExecute(vcl::TObject*) {
  const AnsiString folder = prjManager_->GetProjectDir() + "Download/";
  imageFile_ = folder + "data.cds";
  // The dialog opens in the image's folder, made now when the project has
  // none yet, rather than wherever the program was started.
  rtl::ForceDirectories(folder);
  PrepareFileDialog(SaveDialog, "Save project to a " + AnsiString("CDS") + " file.", "Module images|*.cds",
                    folder, imageFile_, "cds");
  if (!SaveDialog->Execute()) return;
  SaveProject();
  SavePage();
  imageFile_ = SaveDialog->FileName();
  BuildImage();
}

bool Tfrm_Main::BuildImage() {
  core::TcdfsData data;
  if (!imageBuilder_.empty()) data.SetBuilderPath(imageBuilder_);
  data.SetStagingFolder(core::GetIdeTempFolder() + "prj_files/tmp/");
  if (imageFile_.empty()) return false;
  // The status bar tells the last build's outcome; a build that raised
  // (a staging folder that could not be cleared) leaves no earlier
  // success standing there.
  ShowImageOutcome("Building image " + imageFile_ + "...");
  bool built = false;
  try {
    built = data.Build(*prjManager_, imageFile_);
  } catch (...) {
    ShowImageOutcome("Image not built: " + imageFile_);
    throw;
  }
  if (built) {
    ShowImageOutcome("Image built: " + imageFile_ + " (" + rtl::IntToStr(rtl::FileSize(imageFile_)) + " bytes)");
    return true;
  }
  // The previous image stays as it was; the user learns why there is no
  // new one.
  const AnsiString reason = data.LastError().empty() ? AnsiString("no image was written") : data.LastError();
  ShowImageOutcome("Image not built: " + imageFile_);
  vcl::MessageDlg("The image " + imageFile_ + " could not be built: " + reason, vcl::mtError, {vcl::mbOK}, 0);
  return false;
}

void Tfrm_Main::ShowImageOutcome(const AnsiString& text) {
  // The panel no other command writes, as wide as the text, so that the
  // path shows whole.
  vcl::TStatusPanel* panel = StatusBar->Panels()->Items(kImagePanel);
  vcl::TCanvas* canvas = StatusBar->Canvas();
  canvas->Font()->Assign(StatusBar->Font());
  panel->SetWidth(std::max<Integer>(kImagePanelWidth, canvas->TextWidth(text) + 16));
  ShowStatus(kImagePanel, text);
  StatusBar->Update();
}

}  // namespace ide
