/*
 * Carries an image file to a module and turns the programmer's reports into dialog updates and log
 * lines. TcdfsDevice::Upload opens the file, prepares the dialog and hands both stream and
 * callback to the programmer, which calls back into UploadProgress. UploadImageFile runs the same
 * path with a terminal in place of a window and turns exceptions into a failure text.
 */
#include "core/CdfsDeviceU.h"

#include <ostream>

#include "core/DebugBaseU.h"
#include "rtl/Streams.h"

namespace core {

void TTerminalProgress::SetText(const AnsiString& text) {
  text_ = text;
  Write();
}

void TTerminalProgress::SetPosition(rtl::Integer position) {
  position_ = position;
  Write();
}

void TTerminalProgress::Show() {
  shown_ = true;
  // Forgetting the last line lets a second upload print its first line even if it equals the
  // previous upload's last one.
  lastLine_.clear();
}

void TTerminalProgress::Write() {
  if (!shown_) return;
  AnsiString line = caption_ + ": " + std::to_string(position_) + "%";
  if (!text_.empty()) line += " " + text_;
  // SetPosition and SetText both end here, so a report that changes neither value adds no second
  // line.
  if (line == lastLine_) return;
  lastLine_ = line;
  out_ << line << '\n';
  out_.flush();
}

TcdfsDevice::TcdfsDevice()
    : programmer_(std::make_unique<TvormekProgrammer>(AnsiString())),
      devList_(std::make_unique<TvormekDevList>()) {}

TcdfsDevice::~TcdfsDevice() = default;

void TcdfsDevice::Log(const AnsiString& text) { TDebugBase::LogFor(text, *this); }

void TcdfsDevice::UploadProgress(TDeviceClient&, const TUploadProgress& progress) {
  if (MoxProgressDialog1) {
    // A report without a total leaves the bar where it was.
    if (progress.BytesToSend > 0)
      MoxProgressDialog1->SetPosition(PercentOf(progress.BytesDone, progress.BytesToSend));
    MoxProgressDialog1->SetText(progress.Status);
    // Cancel is looked at only when a report arrives, so it takes effect from the next report on.
    if (MoxProgressDialog1->Cancelled()) programmer_->SetCancelled(true);
  }
  Log(progress.Status);
}

bool TcdfsDevice::Upload(const AnsiString& fileName) {
  rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
  TUploadData data;
  data.Host = ModuleAddress;
  data.TFTPPort = 0;
  data.Stream = &stream;

  // Hides the dialog on a normal return and when the upload raises.
  struct HideAtEnd {
    IProgressDialog* dialog;
    ~HideAtEnd() {
      if (dialog) dialog->Hide();
    }
  } hideAtEnd{MoxProgressDialog1};
  if (MoxProgressDialog1) {
    MoxProgressDialog1->SetCaption("Uploading " + (MinimizeName ? MinimizeName(fileName) : fileName));
    // Set before Show: a reused dialog starts at 0, and the terminal, still hidden, writes nothing
    // yet.
    MoxProgressDialog1->SetPosition(0);
    MoxProgressDialog1->Show();
  }
  programmer_->OnUploadProgress = [this](TDeviceClient& sender, const TUploadProgress& progress) {
    UploadProgress(sender, progress);
  };
  return programmer_->Upload(data);
}

bool UploadImageFile(const AnsiString& address, const AnsiString& imageFile, std::ostream& progress,
                     AnsiString& failure) {
  failure.clear();
  TTerminalProgress dialog(progress);
  TcdfsDevice device;
  // The dialog is declared before the device and so outlives the pointer the device keeps to it.
  device.ModuleAddress = address;
  device.MoxProgressDialog1 = &dialog;
  AnsiString reason;
  try {
    if (device.Upload(imageFile)) {
      progress << "Uploaded " << imageFile << " to " << address << '\n';
      progress.flush();
      return true;
    }
    reason = device.LastError();
  } catch (const rtl::Exception& e) {
    reason = e.Message();
  }
  failure = "Unable to upload image";
  if (!reason.empty()) failure += " " + imageFile + " to " + address + ": " + reason;
  return false;
}

}  // namespace core
