// The target page's module commands: the image uploaded to the selected
// module under the progress dialog, the module chosen from those that
// answer on the network, and the selected module's settings dialog.
#include "core/forms/DeviceConfigU.h"
#include "core/forms/DeviceSelU.h"
#include "ide/MainForm.h"
#include "rtl/Files.h"
#include "support/MoxProgressDialog.h"
#include "vcl/Dialogs.h"
#include "vcl/StdCtrls.h"

namespace ide {

namespace {

constexpr char kNoDeviceText[] = "No device selected";

}  // namespace

void Tfrm_Main::BindDeviceCommands() {
  MoxProgressDialog1 = new support::TMoxProgressDialog(this);
  MoxProgressDialog1->SetName("MoxProgressDialog1");
  uploadProgress_ = std::make_shared<core::TProgressDialogAdapter>(MoxProgressDialog1);
  DeviceSelected = dynamic_cast<vcl::TEdit*>(FindComponent("DeviceSelected"));
  ShowSelectedDevice();

  auto deviceChosen = [this] { return !activeDevice_.Address.empty(); };
  UploadAct->OnExecute = [this](vcl::TObject* s) { UploadActExecute(s); };
  UploadAct->OnUpdate = [this, deviceChosen](vcl::TObject*) { UploadAct->SetEnabled(deviceChosen()); };
  UploadAct->SetEnabled(deviceChosen());
  ChangeDevice->OnExecute = [this](vcl::TObject* s) { ChangeDeviceExecute(s); };
  ChangeDevice->OnUpdate = [this](vcl::TObject*) { ChangeDevice->SetEnabled(true); };
  ChangeDevice->SetEnabled(true);
  SettingsAct->OnExecute = [this](vcl::TObject* s) { configDeviceButtClick(s); };
  SettingsAct->OnUpdate = [this, deviceChosen](vcl::TObject*) { SettingsAct->SetEnabled(deviceChosen()); };
  SettingsAct->SetEnabled(deviceChosen());
}

void Tfrm_Main::ShowSelectedDevice() {
  if (DeviceSelected)
    DeviceSelected->SetText(activeDevice_.Address.empty() ? AnsiString(kNoDeviceText) : activeDevice_.Address);
}

void Tfrm_Main::UploadActExecute(vcl::TObject*) {
  if (!activeDevice_.Address.empty()) cdfsDevice_->ModuleAddress = activeDevice_.Address;
  PrepareFileDialog(OpenDialog, "Select file to upload", AnsiString("*") + ".cds" + "|" + "*" + ".cds",
                    imageFile_.empty() ? AnsiString() : rtl::ExtractFilePath(imageFile_), imageFile_, "");
  const bool chosen = OpenDialog->Execute();
  // The dialog serves the page and project commands too: they get it back
  // as they left it.
  OpenDialog->SetTitle("");
  OpenDialog->SetFilter("");
  if (!chosen) return;
  imageFile_ = OpenDialog->FileName();
  core::AttachUploadProgress(*cdfsDevice_, *uploadProgress_, MoxProgressDialog1);
  // A refused connection raises and reaches the window's exception handler,
  // which shows the module link's text; a transfer that started but did not
  // complete answers False, and the user learns why.
  if (cdfsDevice_->Upload(imageFile_)) {
    vcl::MessageDlg("Data uploaded", vcl::mtInformation, {vcl::mbOK}, 0);
    return;
  }
  if (cdfsDevice_->Cancelled()) {
    vcl::MessageDlg("The upload was cancelled: the module did not receive the whole image.", vcl::mtInformation,
                    {vcl::mbOK}, 0);
    return;
  }
  const AnsiString reason = cdfsDevice_->LastError().empty() ? AnsiString("the transfer did not complete")
                                                             : cdfsDevice_->LastError();
  vcl::MessageDlg("Upload failed: " + reason, vcl::mtError, {vcl::mbOK}, 0);
}

void Tfrm_Main::ChangeDeviceExecute(vcl::TObject*) {
  AnsiString address = activeDevice_.Address;
  rtl::Byte kind = activeDevice_.Kind;
  if (core::SelectDevice(cdfsDevice_->DevList(), address, kind)) {
    activeDevice_.Address = address;
    activeDevice_.Kind = kind;
  }
  ShowSelectedDevice();
}

void Tfrm_Main::configDeviceButtClick(vcl::TObject*) {
  core::ShowDeviceSettings(&cdfsDevice_->GetProgrammer(), activeDevice_.Address, activeDevice_.Kind);
}

}  // namespace ide
