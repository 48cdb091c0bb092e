/*
 * Builds and takes apart TFTP packets, translates error codes to exceptions and back, and runs the
 * datagram exchange of one transfer at a time. A derived client calls BeginTransfer, then
 * alternates SendPacket and ReceivePacket, calling Retransmit when a wait returns false. The lock
 * state decides both where packets go and whose datagrams count: Host and Port until the first
 * answer, the answering address and port afterwards.
 */
#include "net/TftpClientBase.h"

#include <algorithm>

namespace net {

namespace {

// High byte first: block 258 is written as the bytes 1 and 2.
void PutWord(TBytes& d, rtl::Word v) {
  d.push_back(static_cast<rtl::Byte>(v >> 8));
  d.push_back(static_cast<rtl::Byte>(v & 0xFF));
}

// The zero is the only end mark, so a zero inside the text would make a reader see two texts.
void PutText(TBytes& d, const rtl::AnsiString& s) {
  d.insert(d.end(), s.begin(), s.end());
  d.push_back(0);
}

void PutOptions(TBytes& d, const TTftpOptions& options) {
  for (const auto& [name, value] : options) {
    PutText(d, name);
    PutText(d, value);
  }
}

}  // namespace

// The reverse of TftpErrorCodeOf; a new code needs an entry in both.
void RaiseTftpError(rtl::Word code, const rtl::AnsiString& message) {
  switch (code) {
    case ErrFileNotFound: throw EIdTFTPFileNotFound(message);
    case ErrAccessViolation: throw EIdTFTPAccessViolation(message);
    case ErrAllocationExceeded: throw EIdTFTPAllocationExceeded(message);
    case ErrIllegalOperation: throw EIdTFTPIllegalOperation(message);
    case ErrUnknownTransferID: throw EIdTFTPUnknownTransferID(message);
    case ErrFileAlreadyExists: throw EIdTFTPFileAlreadyExists(message);
    case ErrNoSuchUser: throw EIdTFTPNoSuchUser(message);
    case ErrOptionNegotiationFailed: throw EIdTFTPOptionNegotiationFailed(message);
    default: throw EIdTFTPException(message);
  }
}

// The tested classes are siblings, so the order of the casts does not matter. EIdTFTPCancelled
// matches none of them and yields 0, the code ReceivePacket sends on cancelling.
rtl::Word TftpErrorCodeOf(const std::exception& e) {
  if (dynamic_cast<const EIdTFTPFileNotFound*>(&e)) return ErrFileNotFound;
  if (dynamic_cast<const EIdTFTPAccessViolation*>(&e)) return ErrAccessViolation;
  if (dynamic_cast<const EIdTFTPAllocationExceeded*>(&e)) return ErrAllocationExceeded;
  if (dynamic_cast<const EIdTFTPIllegalOperation*>(&e)) return ErrIllegalOperation;
  if (dynamic_cast<const EIdTFTPUnknownTransferID*>(&e)) return ErrUnknownTransferID;
  if (dynamic_cast<const EIdTFTPFileAlreadyExists*>(&e)) return ErrFileAlreadyExists;
  if (dynamic_cast<const EIdTFTPNoSuchUser*>(&e)) return ErrNoSuchUser;
  if (dynamic_cast<const EIdTFTPOptionNegotiationFailed*>(&e)) return ErrOptionNegotiationFailed;
  return ErrUndefined;
}

// Reading file "a" in mode "octet" without options gives 10 bytes: 2 for the opcode, 2 for the
// name and 6 for the mode, end marks included.
TBytes TftpRequestPacket(TTftpOpcode opcode, const rtl::AnsiString& fileName,
                         const rtl::AnsiString& mode, const TTftpOptions& options) {
  TBytes d;
  PutWord(d, opcode);
  PutText(d, fileName);
  PutText(d, mode);
  PutOptions(d, options);
  return d;
}

// A count of 0 gives a bare 4-byte header, and data is not touched. TFTP needs such a packet to
// end a file whose size is an exact multiple of the block size. The count is not limited here;
// keeping to the block size is up to the caller.
TBytes TftpDataPacket(rtl::Word block, const rtl::Byte* data, size_t count) {
  TBytes d;
  d.reserve(4 + count);
  PutWord(d, TFTP_DATA);
  PutWord(d, block);
  if (count) d.insert(d.end(), data, data + count);
  return d;
}

TBytes TftpAckPacket(rtl::Word block) {
  TBytes d;
  PutWord(d, TFTP_ACK);
  PutWord(d, block);
  return d;
}

TBytes TftpErrorPacket(rtl::Word code, const rtl::AnsiString& message) {
  TBytes d;
  PutWord(d, TFTP_ERROR);
  PutWord(d, code);
  PutText(d, message);
  return d;
}

TBytes TftpOptionAckPacket(const TTftpOptions& options) {
  TBytes d;
  PutWord(d, TFTP_OACK);
  PutOptions(d, options);
  return d;
}

rtl::Word TftpOpcode(const TBytes& packet) {
  return packet.size() < 2 ? 0 : static_cast<rtl::Word>((packet[0] << 8) | packet[1]);
}

rtl::Word TftpNumber(const TBytes& packet) {
  return packet.size() < 4 ? 0 : static_cast<rtl::Word>((packet[2] << 8) | packet[3]);
}

std::vector<rtl::AnsiString> TftpTexts(const TBytes& packet, size_t from) {
  std::vector<rtl::AnsiString> texts;
  size_t i = from;
  while (i < packet.size()) {
    auto zero = std::find(packet.begin() + static_cast<std::ptrdiff_t>(i), packet.end(), 0);
    texts.emplace_back(packet.begin() + static_cast<std::ptrdiff_t>(i), zero);
    // Stepping past the zero keeps the loop moving. For "a", zero, "b" the index goes 0, 2, 4 and
    // gives two texts; two zeros in a row give an empty text, and an offset at or past the end
    // gives none.
    i = static_cast<size_t>(zero - packet.begin()) + 1;
  }
  return texts;
}

rtl::AnsiString TftpErrorMessage(const TBytes& packet) {
  // The texts start after the 2-byte opcode and the 2-byte error code.
  auto texts = TftpTexts(packet, 4);
  return texts.empty() ? rtl::AnsiString() : texts.front();
}

// The cancel flag is not cleared: if it is still set, the next transfer is cancelled at its first
// wait. Dropping serverIP_ makes a changed Host resolve afresh.
void TTftpClientBase::BeginTransfer() {
  locked_ = false;
  transferIP_.clear();
  transferPort_ = 0;
  serverIP_.clear();
  last_.clear();
  strangersRefused_ = 0;
  retransmissions_ = 0;
}

rtl::AnsiString TTftpClientBase::ServerIP() {
  // Resolved on first use and kept as text, the form in which PeerIP is compared with it.
  if (serverIP_.empty()) serverIP_ = AddressText(ResolveIPv4(Host, Port));
  return serverIP_;
}

// Used to judge delivery failures. Before the lock the server means its configured port;
// afterwards only the transfer port counts.
bool TTftpClientBase::IsServer(const rtl::AnsiString& ip, rtl::Word port) {
  if (locked_) return ip == transferIP_ && port == transferPort_;
  return ip == ServerIP() && port == Port;
}

void TTftpClientBase::SendToServer(const TBytes& packet) {
  if (locked_)
    SendBuffer(transferIP_, transferPort_, packet);
  else
    SendBuffer(Host, Port, packet);
}

void TTftpClientBase::SendPacket(TBytes packet) {
  // Stored before sending, so Retransmit has the packet even if this send raises.
  last_ = std::move(packet);
  SendToServer(last_);
}

// Only counts; stopping at kMaxRetransmits is left to the caller.
void TTftpClientBase::Retransmit() {
  ++retransmissions_;
  SendToServer(last_);
}

void TTftpClientBase::SendErrorPacket(rtl::Word code, const rtl::AnsiString& message) {
  SendToServer(TftpErrorPacket(code, message));
}

bool TTftpClientBase::ReceivePacket(TBytes& packet, rtl::Cardinal timeoutMs) {
  auto clock = rtl::CurrentClock();
  const bool unlimited = timeoutMs == rtl::INFINITE;
  // Fixed once, so slices, strangers and passed-over failures all use up the same wait.
  const uint64_t end = clock->MonotonicMs() + (unlimited ? 0 : timeoutMs);
  // Waited for in short slices while someone may cancel the transfer.
  constexpr rtl::Cardinal kCancelSliceMs = 100;
  for (;;) {
    rtl::Cardinal left = rtl::INFINITE;
    if (!unlimited) {
      const uint64_t now = clock->MonotonicMs();
      // Once the deadline has passed, one more receive with no wait still picks up a datagram that
      // is already queued.
      left = now >= end ? 0 : static_cast<rtl::Cardinal>(end - now);
    }
    // Checked on each pass, before waiting, so a flag that is already set ends the transfer
    // without a receive.
    if (cancel_ && cancel_->load()) {
      SendErrorPacket(0, "Transfer cancelled");
      throw EIdTFTPCancelled("The transfer was cancelled.");
    }
    // With a cancel flag, a 250 ms wait runs as 100, 100 and 50; only the last, unsliced one can
    // report the time-out. An unlimited wait is sliced without end.
    const bool sliced = cancel_ && left > kCancelSliceMs;
    bool got = false;
    try {
      got = ReceiveBuffer(packet, sliced ? kCancelSliceMs : left);
    } catch (const EDestinationUnreachable& e) {
      if (IsServer(e.DestinationIP(), e.DestinationPort())) throw;
      // A stranger we answered with error 5 has gone: nothing to do with us.
      continue;
    }
    if (!got) {
      if (sliced) continue;
      return false;
    }
    const rtl::AnsiString ip = PeerIP();
    const rtl::Word port = PeerPort();
    if (locked_) {
      if (ip == transferIP_ && port == transferPort_) return true;
    } else if (ip == ServerIP()) {
      // The server answers from a port of its own for this transfer; from
      // now on only that port speaks for it.
      locked_ = true;
      transferIP_ = ip;
      transferPort_ = port;
      return true;
    }
    ++strangersRefused_;
    // Sent straight to the stranger, so neither the last packet nor the lock changes. The
    // stranger's bytes stay in packet until the next datagram, so its content means something only
    // when the result is true.
    SendBuffer(ip, port, TftpErrorPacket(ErrUnknownTransferID, "Unknown transfer ID"));
  }
}

}  // namespace net
