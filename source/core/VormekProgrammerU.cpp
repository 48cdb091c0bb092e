/*
 * Reads, writes and resets a module's settings over UDP and uploads an image to it by TFTP. The
 * constructor spreads a fixed table over the groups; a read then narrows each group to the
 * module's hardware type and fills in values, and a write sends back only what has a known value.
 * Both go through Connect, which leaves the connection open for its caller to close, and through
 * the retrying query and set helpers. An upload hands the transfer to a worker thread, while the
 * calling thread polls its progress, passes on a cancel and waits for its event. The cancelled
 * flag links the steps: the loops check it, and SetCancelled forwards it to the connection.
 */
#include "core/VormekProgrammerU.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "core/TrivialFTPU.h"
#include "rtl/Clock.h"
#include "rtl/Convert.h"
#include "rtl/DecimalDigits.h"
#include "rtl/ListErrors.h"
#include "rtl/MessagePump.h"
#include "rtl/Strings.h"
#include "rtl/SyncObjs.h"
#include "rtl/Threads.h"

namespace core {

namespace {

[[noreturn]] void RaiseIndex(rtl::Integer index) {
  throw rtl::EListError(rtl::ListIndexMessage(index));
}

// One line of the settings table. The group indexes groups_, and the mask has bit n set when
// hardware type n has the setting: 16 is type 4 alone, 254 is every type but 0, 255 is all.
struct Row {
  int group;
  const char* get;
  const char* set;  // "-": read-only
  rtl::Byte kind;
  rtl::Byte mask;
  const char* caption;
};

// The port of the web server is a number like every other port, so it is
// edited as plain text.
const Row kSettings[] = {
    {0, "HWTYPE", "-", kEditText, 255, "Hardware Type"},
    {0, "IP", "AIP", kEditIPAddress, 255, "IP Address"},
    {0, "MAC", "-", kEditPlain, 255, "MAC Address"},
    {0, "GW", "AGW", kEditIPAddress, 255, "Gateway"},
    {0, "NMASK", "ANMASK", kEditIPAddress, 255, "Net Mask"},
    {0, "DNS", "ADNS", kEditIPAddress, 255, "DNS"},
    {0, "DHCP", "DHCP", kEditYesNo, 255, "DHCP"},
    {0, "BOUND", "-", kEditYesNo, 255, "DHCP Bound"},
    {0, "LINK", "-", kEditYesNo, 255, "MAC Link"},
    {1, "WIFI_SSID", "WIFI_ASSID", kEditPlain, 16, "Access Point Name"},
    {1, "WIFI_SECURITY", "WIFI_SECURITY", kEditText, 16, "Security Type"},
    {1, "WIFI_KEY", "WIFI_KEY", kEditPlain, 16, "Security Key"},
    {1, "WIFI_CHANNELS", "WIFI_CHANNELS", kEditPlain, 16, "Channel Scan List"},
    {1, "WIFI_REGION", "WIFI_REGION", kEditText, 16, "WIFI Region"},
    {1, "WIFI_LED", "WIFI_LED", kEditPlain, 16, "LED Connection Indicator"},
    {1, "WIFI_VERSION", "-", kEditPlain, 16, "WIFI Version"},
    {1, "WIFI_TYPE", "WIFI_TYPE", kEditPlain, 16, "Type (Infra or Adhoc)"},
    {2, "EMAIL_TO", "EMAIL_TO", kEditPlain, 255, "E-mail To"},
    {2, "EMAIL_FROM", "EMAIL_FROM", kEditPlain, 255, "E-mail From"},
    {2, "EMAIL_SUBJECT", "EMAIL_SUBJECT", kEditPlain, 255, "E-mail Subject"},
    {2, "EMAIL_HOST", "EMAIL_HOST", kEditPlain, 255, "E-mail Host"},
    {2, "EMAIL_PORT", "EMAIL_PORT", kEditPlain, 255, "E-mail Port"},
    {2, "EMAIL_USER", "EMAIL_USER", kEditPlain, 254, "E-mail Username"},
    {2, "EMAIL_PASS", "EMAIL_PASS", kEditPlain, 254, "E-mail Password"},
    {3, "HTTP", "HTTP", kEditPlain, 255, "HTTP Port"},
    {3, "HTTP_USER", "HTTP_USER", kEditPlain, 255, "HTTP Username"},
    {3, "HTTP_PASS", "HTTP_PASS", kEditPlain, 255, "HTTP Password"},
    {3, "TFTP", "TFTP", kEditPlain, 255, "TFTP Port"},
    {3, "ANNOUNCE_PORT", "ANNOUNCE_PORT", kEditPlain, 255, "Announce Port"},
    {3, "UDP", "UDP", kEditPlain, 255, "UDP Command Port"},
    {3, "UDP_TX", "UDP_TX", kEditPlain, 254, "UDP Transmit Port"},
    {3, "UDP_HOST", "UDP_HOST", kEditPlain, 254, "UDP Transmit Host"},
    {4, "ID", "ID", kEditPlain, 255, "ID"},
    {4, "SSN", "-", kEditPlain, 255, "S/N"},
    {4, "VER", "-", kEditPlain, 255, "VER"},
};

// Closes the connection however an operation ends.
struct CloseAtEnd {
  TUDPConnection& c;
  ~CloseAtEnd() { c.Close(); }
};

}  // namespace

bool SameDeviceCmd(const TdeviceCmd& a, const TdeviceCmd& b) {
  return a.Value == b.Value && a.GetName == b.GetName && a.SetName == b.SetName && a.Caption == b.Caption;
}

// Type 4 gives 1 << 4 = 16, which meets the masks 16, 254 and 255. Type 0 gives 1, which misses 16
// and 254, so those rows are hidden. An unknown type gives 255 and hides nothing.
rtl::Byte HardwareTypeToMask(rtl::Integer hardwareType) {
  return hardwareType >= 0 && hardwareType <= 4 ? static_cast<rtl::Byte>(1u << hardwareType) : 255;
}

rtl::Byte HardwareTypeTextToMask(const AnsiString& hardwareType) {
  const rtl::Integer n = rtl::DecimalOrMinusOne(hardwareType);
  return n < 0 ? 255 : HardwareTypeToMask(n);
}

rtl::Integer PercentOf(rtl::Int64 done, rtl::Int64 total) {
  if (total <= 0) return 0;
  // The division is done in floating point, as whole numbers would give 0 until the end: 9 of 35
  // is 25.7 and becomes 26.
  return static_cast<rtl::Integer>(rtl::Round(static_cast<double>(done) / static_cast<double>(total) * 100));
}

// ---------------------------------------------------------------------------

void TdeviceCmds::Add(const TdeviceCmd& entry) {
  all_.push_back(entry);
  // The visible entry is a second copy, so a value set on it later never reaches all_.
  if (entry.HardwareMask & filter_) visible_.push_back(entry);
}

// Rebuilds from all_, whose entries hold no values set through SetValue. Whatever was read or
// entered before is dropped, even when the mask stays the same.
void TdeviceCmds::SetFilter(rtl::Byte mask) {
  filter_ = mask;
  visible_.clear();
  for (const auto& e : all_)
    if (e.HardwareMask & filter_) visible_.push_back(e);
}

const TdeviceCmd& TdeviceCmds::Visible(rtl::Integer index) const {
  if (index < 0 || index >= Count()) RaiseIndex(index);
  return visible_[static_cast<size_t>(index)];
}

TdeviceCmd TdeviceCmds::GetCmd(rtl::Integer index) const { return Visible(index); }

AnsiString TdeviceCmds::GetValue(rtl::Integer index) const { return Visible(index).Value; }

void TdeviceCmds::SetValue(rtl::Integer index, const AnsiString& value) {
  // Called for its range check alone; it returns a const reference, so the entry is fetched again
  // for writing.
  Visible(index);
  auto& e = visible_[static_cast<size_t>(index)];
  e.Value = value;
  e.HasValue = value != kNotAvailable;
}

// ---------------------------------------------------------------------------

TdeviceCmds& TDeviceClient::Cmds(rtl::Integer group) {
  if (group < 0 || group >= kGroupCount) RaiseIndex(group);
  return groups_[static_cast<size_t>(group)];
}

const TdeviceCmds& TDeviceClient::Cmds(rtl::Integer group) const {
  if (group < 0 || group >= kGroupCount) RaiseIndex(group);
  return groups_[static_cast<size_t>(group)];
}

// ---------------------------------------------------------------------------

// The transfer of one upload. It owns nothing of the caller's: it reads the
// caller's stream (which outlives it) and sets the caller's event as its
// very last action, after which its outcome is final.
class TvormekProgrammer::TDataUploader : public rtl::TThread {
 public:
  // The upload data is copied, but the stream behind its pointer is shared. Until the worker has
  // ended, nothing else may read or move that stream, even though the calling thread processes
  // messages meanwhile.
  TDataUploader(rtl::TEvent& done, const TUploadData& data, rtl::Cardinal receiveTimeout)
      : rtl::TThread(true), done_(done), data_(data), receiveTimeout_(receiveTimeout) {}
  // Stops the transfer: it ends within a tenth of a second, failed.
  void Cancel() { cancel_ = true; }
  // Execute uses members of this class, so the thread must have ended before they are destroyed.
  // The wait has to be here, since a base destructor would run too late. It also covers an
  // exception thrown by a progress listener during Upload.
  ~TDataUploader() override {
    if (Started()) WaitFor();
  }

  bool Success() const { return success_; }
  AnsiString Failure() const {
    std::lock_guard<std::mutex> g(lock_);
    return failure_;
  }
  // Returns a copy made under the lock, so the listener runs without holding up the worker.
  TUploadProgress Progress() const {
    std::lock_guard<std::mutex> g(lock_);
    return progress_;
  }

 protected:
  void Execute() override {
    done_.ResetEvent();
    success_ = false;
    try {
      // Turns away the negative results of GetTFTPPort, a port of 0, numbers that do not fit 16
      // bits and a missing stream. The branches below then choose the message.
      if (data_.TFTPPort > 0 && data_.TFTPPort <= 65535 && data_.Stream) {
        TIdTrivialFTP tftp;
        tftp.Port = static_cast<rtl::Word>(data_.TFTPPort);
        tftp.Host = data_.Host.substr(0, data_.Host.find(':'));
        tftp.ReceiveTimeout = receiveTimeout_;
        // The client polls the flag that Cancel sets from the other thread, so the flag is atomic
        // and belongs to the worker, which outlives this local client.
        tftp.SetCancelFlag(&cancel_);
        // The callbacks write progress_ while the calling thread reads it through Progress, hence
        // the lock in each.
        tftp.OnWork = [this](net::TUDPClient&, net::TWorkMode, rtl::Int64 total) {
          std::lock_guard<std::mutex> g(lock_);
          progress_.BytesDone = total;
        };
        tftp.OnWorkBegin = [this](net::TUDPClient&, net::TWorkMode, rtl::Int64 count) {
          std::lock_guard<std::mutex> g(lock_);
          progress_.BytesToSend = count;
        };
        tftp.OnStatus = [this](TIdTrivialFTP&, const AnsiString& text) {
          std::lock_guard<std::mutex> g(lock_);
          progress_.Status = text;
        };
        // Open raises when the socket cannot be had; the transfer closes it.
        try {
          tftp.Open();
          tftp.Put(*data_.Stream, kRemoteImageName);
          success_ = true;
        } catch (const net::EIdTFTPCancelled&) {
          // Passed on so that a cancel is not worded as a refusal by the server. Upload puts its
          // own text in place of the failure once the programmer is cancelled.
          throw;
        } catch (const net::EIdTFTPException& e) {
          SetFailure(TransferFailure(tftp, e));
        } catch (const net::EDestinationUnreachable& e) {
          SetFailure(Unreachable(tftp, e));
        }
      } else if (data_.TFTPPort == -1) {
        SetFailure("The device did not tell its TFTP port.");
      } else {
        SetFailure("The device reported no usable TFTP port.");
      }
    } catch (const rtl::Exception& e) {
      SetFailure(e.Message().empty() ? AnsiString(e.ClassName()) : e.Message());
    } catch (const std::exception& e) {
      SetFailure(e.what());
    }
    // Upload leaves its loop only when this event is set, so every way through the code above has
    // to arrive here, with success_ and failure_ already stored.
    done_.SetEvent();
  }

 private:
  // The transfer's own words ("Timeout", the text of the server's error
  // packet) say neither which server failed nor how: the module answered
  // its command port a moment before, so the user is told that its TFTP
  // server, at that address, did not answer or turned the image away.
  static AnsiString TransferFailure(const TIdTrivialFTP& tftp, const net::EIdTFTPException& e) {
    const AnsiString server = "The device's TFTP server at " + tftp.Host + ":" + std::to_string(tftp.Port);
    // The time-out is tested first, then the block-size case; what remains is reported as a
    // refusal.
    if (tftp.TimedOut()) return server + " did not answer in time (" + e.Message() + ").";
    if (dynamic_cast<const net::EIdTFTPOptionNegotiationFailed*>(&e))
      return server + " offered a block size the transfer cannot use: " + e.Message();
    return server + " refused the image: " + e.Message();
  }
  // The system answered for the server: a closed port (nothing listens
  // there, or nothing any more once the transfer had begun) or a host
  // that cannot be reached. Said at once, without waiting out time-outs.
  static AnsiString Unreachable(const TIdTrivialFTP& tftp, const net::EDestinationUnreachable& e) {
    const AnsiString server = "The device's TFTP server at " + tftp.Host + ":" + std::to_string(tftp.Port);
    const AnsiString reason = std::strerror(e.ErrorCode());
    if (e.ErrorCode() != ECONNREFUSED) return server + " cannot be reached (" + reason + ").";
    // A locked peer means that the transfer had already begun, so the server went away midway.
    // Otherwise nothing was listening from the start.
    if (tftp.PeerLocked())
      return server + " stopped taking the image: nothing listens any more at the port of its transfer (" +
             reason + ").";
    return server + " did not take the image: nothing listens at that port (" + reason + ").";
  }
  void SetFailure(const AnsiString& text) {
    std::lock_guard<std::mutex> g(lock_);
    failure_ = text;
  }

  rtl::TEvent& done_;
  const TUploadData data_;
  const rtl::Cardinal receiveTimeout_;
  std::atomic<bool> success_{false};
  std::atomic<bool> cancel_{false};
  mutable std::mutex lock_;
  TUploadProgress progress_;
  AnsiString failure_;
};

// ---------------------------------------------------------------------------

TvormekProgrammer::TvormekProgrammer(const AnsiString& address)
    : connection_(std::make_unique<TUDPConnection>(address)), address_(address) {
  for (const Row& r : kSettings) {
    TdeviceCmd c;
    c.GetName = r.get;
    // The comparison is made on strings, since comparing the two pointers would not compare the
    // text. WriteSettings skips entries whose SetName is empty.
    c.SetName = AnsiString(r.set) == "-" ? AnsiString() : AnsiString(r.set);
    c.EditorKind = r.kind;
    c.HardwareMask = r.mask;
    c.Caption = r.caption;
    c.WaitForReply = false;
    groups_[static_cast<size_t>(r.group)].Add(c);
  }
}

TvormekProgrammer::~TvormekProgrammer() = default;

void TvormekProgrammer::SetCancelled(bool value) {
  cancelled_ = value;
  connection_->SetCancelled(value);
}

// Reports the current state to the listener and takes its cancel flag back. A change goes through
// SetCancelled rather than straight into cancelled_, so that the connection hears of it too.
void TvormekProgrammer::NotifyProgress() {
  if (!OnProgress) return;
  bool cancel = cancelled_;
  OnProgress(*this, percent_, cancel, progressText_);
  if (cancel != cancelled_) SetCancelled(cancel);
}

bool TvormekProgrammer::QueryWithRetry(const AnsiString& key, AnsiString& value) {
  AnsiString raw;
  return QueryWithRetry(key, value, raw);
}

// Asks up to three times and stops early on a usable answer or a cancel. rawReply holds the last
// attempt's reply, which lets callers tell a refusal (text starting with "ERROR") from silence
// (empty). value is filled after a refusal too, so it counts only when the result is true.
bool TvormekProgrammer::QueryWithRetry(const AnsiString& key, AnsiString& value, AnsiString& rawReply) {
  bool ok = false;
  for (int attempt = 0; attempt < kQueryAttempts; ++attempt) {
    NotifyProgress();
    rawReply.clear();
    connection_->QueryValue(key, rawReply);
    // A refusal is no value, whatever follows "ERROR".
    ok = !rawReply.empty() && !rtl::StartsStr("ERROR", rawReply);
    NotifyProgress();
    if (ok || cancelled_) break;
  }
  const auto eq = rawReply.find('=');
  // Cuts at the first "=" only: "ID=a=b" gives "a=b". A reply without "=" is the value as it
  // stands.
  value = eq == AnsiString::npos ? rawReply : rawReply.substr(eq + 1);
  return ok;
}

// Sends up to five times. Without wait an empty reply counts as success as long as nothing is
// undelivered; with wait it counts as a failure.
bool TvormekProgrammer::SetWithRetry(const AnsiString& command, AnsiString& reply, bool wait) {
  bool ok = false;
  for (int attempt = 0; attempt < kSetAttempts; ++attempt) {
    reply.clear();
    connection_->SendCommand(command, reply, wait ? 2 : 0);
    // A setting the system reports undelivered (the module is gone) was
    // not taken, whether or not an answer was awaited.
    ok = connection_->Undelivered() == 0 && !rtl::StartsStr("ERROR", reply) && !(wait && reply.empty());
    NotifyProgress();
    if (ok || cancelled_) break;
  }
  return ok;
}

// Opens the connection and proves that a module is there by asking for its TFTP port. On return
// the connection is open, and closing it is up to the caller.
void TvormekProgrammer::Connect(rtl::Byte deviceKind, const AnsiString& address) {
  deviceKind_ = deviceKind;
  address_ = address;
  connection_->Address = address;
  cancelled_ = false;
  connection_->Open();
  AnsiString value, raw;
  QueryWithRetry("TFTP", value, raw);
  // Tests the raw reply instead of the query's result, because a module that refuses the key has
  // still answered.
  if (raw.empty()) {
    connection_->Close();
    SetCancelled(true);
    Log("No answer from " + address);
    throw EdeviceNotFound();
  }
}

// Works in two passes: the first filters all groups by hardware type and counts the entries, so
// that the percentage has its total; the second queries them one by one. For type 0 the total is
// 23 of the 35 settings. One refused setting makes the result false but does not stop the rest.
bool TvormekProgrammer::ReadSettings(rtl::Byte deviceKind, const AnsiString& address) {
  percent_ = 0;
  progressText_ = "Connecting to device";
  Connect(deviceKind, address);
  CloseAtEnd closeAtEnd{*connection_};
  progressText_ = "Retrieving settings";

  AnsiString hardwareType;
  rtl::Byte mask = 255;
  if (QueryWithRetry("HWTYPE", hardwareType)) mask = HardwareTypeTextToMask(hardwareType);
  rtl::Integer total = 0;
  for (auto& g : groups_) {
    g.SetFilter(mask);
    total += g.Count();
  }

  bool reachable = true;
  bool result = true;
  rtl::Integer done = 0;
  for (auto& g : groups_) {
    for (rtl::Integer i = 0; i < g.Count() && !cancelled_; ++i) {
      percent_ = PercentOf(done, total);
      NotifyProgress();
      // Once a setting has met silence on all its attempts, the others are not queried, which
      // spares three waits for each. They keep the empty value from SetFilter with HasValue false,
      // so a later write leaves them alone.
      if (reachable) {
        AnsiString value, raw;
        const bool ok = QueryWithRetry(g.GetCmd(i).GetName, value, raw);
        // An answer, even a refusal, shows the module is still there.
        reachable = ok || !raw.empty();
        if (!ok) result = false;
        g.SetValue(i, ok ? value : AnsiString(kNotAvailable));
      }
      ++done;
      rtl::ProcessMessages();
    }
  }
  return result && !cancelled_;
}

bool TvormekProgrammer::WriteSettings(rtl::Byte deviceKind, const AnsiString& address, rtl::Integer group) {
  // Looked up before connecting, so a bad group number raises before the module is contacted.
  TdeviceCmds& g = Cmds(group);
  percent_ = 0;
  progressText_ = "Connecting to device";
  Connect(deviceKind, address);
  CloseAtEnd closeAtEnd{*connection_};
  progressText_ = "Sending settings";

  bool result = true;
  const rtl::Integer count = g.Count();
  // Visible entries are those of the last filter. Before a first read all are visible but none has
  // a value, so only the reset is sent unless values were entered. A refused setting does not stop
  // the ones after it.
  for (rtl::Integer i = 0; i < count && !cancelled_; ++i) {
    percent_ = PercentOf(i, count);
    NotifyProgress();
    const TdeviceCmd cmd = g.GetCmd(i);
    if (!cmd.SetName.empty() && cmd.HasValue) {
      AnsiString reply;
      if (!SetWithRetry(cmd.SetName + "=" + cmd.Value, reply, cmd.WaitForReply)) result = false;
    }
    rtl::ProcessMessages();
  }
  // Runs after a cancel or a refusal as well, so settings sent before that point are followed by a
  // reset too. Its outcome does not enter the result.
  ResetModule();
  return result && !cancelled_;
}

void TvormekProgrammer::ResetModule() {
  progressText_ = "Resetting";
  AnsiString reply;
  SetWithRetry("RESET=1", reply, true);
  // The module restarts; give it a moment before anyone talks to it again.
  for (rtl::Cardinal waited = 0; waited < kResetWaitMs; waited += kResetSliceMs) {
    rtl::Sleep(kResetSliceMs);
    rtl::ProcessMessages();
  }
}

rtl::Integer TvormekProgrammer::GetTFTPPort(rtl::Byte deviceKind, const AnsiString& address) {
  Connect(deviceKind, address);
  CloseAtEnd closeAtEnd{*connection_};
  Log("Request TFTP port");
  AnsiString value;
  // -1 covers a refusal too. Complete silence does not get this far, as Connect raises for it.
  if (!QueryWithRetry("TFTP", value)) return -1;
  const rtl::Integer port = rtl::DecimalOrMinusOne(value);
  // A reply that is no number is moved to -2 to keep it apart from the -1 above; the worker words
  // the two differently.
  return port < 0 ? -2 : port;
}

bool TvormekProgrammer::Upload(TUploadData data) {
  uploadError_.clear();
  // Clears a cancel left from an earlier operation, which would otherwise stop the worker in the
  // first pass of the loop.
  SetCancelled(false);
  // data is the function's own copy, so the port found here does not reach the caller's. This
  // raises EdeviceNotFound when the module is silent, before any worker exists.
  if (data.TFTPPort == 0) data.TFTPPort = GetTFTPPort(deviceKind_, data.Host);

  // Private to this upload: two uploads never share their end.
  rtl::TEvent done(rtl::EventReset::Manual, false);
  TDataUploader worker(done, data, TftpReceiveTimeout);
  worker.Start();
  // The body runs before the first wait, so even a very short upload reports its start.
  do {
    if (OnUploadProgress) OnUploadProgress(*this, worker.Progress());
    // Lets a dialog repaint between the steps, and its Cancel be pressed.
    rtl::ProcessMessages();
    // Cancelled by the progress listener (the user's Cancel).
    if (cancelled_) worker.Cancel();
  } while (done.WaitFor(kUploadStepMs) == rtl::TWaitResult::wrTimeout);
  // The event is set from inside the thread, which may still be finishing; this waits for its real
  // end.
  worker.WaitFor();
  // Once more at the end, so that a dialog shows where the transfer ended
  // (all of it, after a success) rather than its state half a second before.
  if (OnUploadProgress) OnUploadProgress(*this, worker.Progress());

  // A cancel that comes after the last block does not undo a finished transfer: the worker's
  // outcome decides, and cancelled_ only chooses the text of a failure.
  const bool success = worker.Success();
  if (!success) {
    uploadError_ = cancelled_ ? AnsiString(kUploadCancelledText) : worker.Failure();
    Log("Upload to " + data.Host + " failed: " + uploadError_);
  }
  return success;
}

}  // namespace core
