#include "net/UDPClient.h"

#include <chrono>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace net {

namespace {

// Waits for the socket to become readable: true when it did.
bool WaitReadable(int fd, rtl::Cardinal timeoutMs, bool realTime) {
  pollfd p{fd, POLLIN, 0};
  auto clock = rtl::CurrentClock();
  if (realTime || clock->RealTime()) {
    int ms = timeoutMs == rtl::INFINITE ? -1 : static_cast<int>(std::min<rtl::Cardinal>(timeoutMs, 0x7FFFFFFF));
    for (;;) {
      int n = ::poll(&p, 1, ms);
      if (n >= 0) return n > 0;
      if (errno != EINTR) RaiseSocketError("poll", errno);
    }
  }
  // A clock that moves only when told: look at the socket in short real
  // slices until a datagram comes or the clock passes the deadline.
  const uint64_t end = clock->MonotonicMs() + timeoutMs;
  for (;;) {
    int n = ::poll(&p, 1, 2);
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) RaiseSocketError("poll", errno);
    if (timeoutMs != rtl::INFINITE && clock->MonotonicMs() >= end) return false;
  }
}

// The errors with which a send reports the failed delivery of an earlier
// datagram rather than a fault of its own.
bool IsDeliveryError(int err) {
  return err == ECONNREFUSED || err == EHOSTUNREACH || err == ENETUNREACH || err == EHOSTDOWN;
}

}  // namespace

TUDPClient::TUDPClient() = default;

TUDPClient::~TUDPClient() { Close(); }

void TUDPClient::Open() {
  if (fd_ >= 0) return;
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) RaiseSocketError("socket", errno);
  int on = BroadcastEnabled ? 1 : 0;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  // An unconnected socket hears of a closed port or an unreachable host
  // only when it asks for the system's reports; without them such a peer
  // looks merely silent, and the caller would wait out every time-out.
  int report = 1;
  const bool reporting =
      ReportUnreachable && ::setsockopt(fd, IPPROTO_IP, IP_RECVERR, &report, sizeof report) == 0;
  sockaddr_in local;
  try {
    local = ResolveIPv4(BoundIP == "0.0.0.0" ? rtl::AnsiString() : BoundIP, BoundPort);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    int err = errno;
    ::close(fd);
    const rtl::AnsiString ip = BoundIP.empty() ? rtl::AnsiString("0.0.0.0") : BoundIP;
    RaiseSocketError("Could not bind socket (" + ip + ":" + std::to_string(BoundPort) + ")", err);
  }
  sockaddr_in bound{};
  socklen_t len = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
  binding_ = TUDPBinding{AddressText(bound), ntohs(bound.sin_port), {}, 0};
  fd_ = fd;
  reporting_ = reporting;
}

void TUDPClient::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  reporting_ = false;
  undelivered_.clear();
}

void TUDPClient::CollectUndelivered() {
  if (!reporting_) return;
  TakeDeliveryReports(fd_, [this](const rtl::AnsiString& ip, rtl::Word port, int error) {
    undelivered_.push_back(Undelivered{ip, port, error});
  });
}

void TUDPClient::RaiseUndelivered() {
  const Undelivered u = undelivered_.front();
  undelivered_.pop_front();
  const rtl::AnsiString where = u.IP + ":" + std::to_string(u.Port);
  throw EDestinationUnreachable("Socket error # " + std::to_string(u.Error) + ": no delivery to " + where +
                                    ": " + std::strerror(u.Error),
                                u.Error, u.IP, u.Port);
}

void TUDPClient::SendBuffer(const rtl::AnsiString& host, rtl::Word port, const TBytes& data) {
  Open();
  sockaddr_in to = ResolveIPv4(host, port);
  auto send = [&] {
    return ::sendto(fd_, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  };
  if (send() >= 0) return;
  int err = errno;
  // A socket that takes delivery reports also hands the latest one to the
  // next send: it concerns an earlier datagram, which the next receive
  // reports; this one goes out.
  if (reporting_ && IsDeliveryError(err)) {
    CollectUndelivered();
    if (send() >= 0) return;
    err = errno;
  }
  RaiseSocketError("sendto " + host + ":" + std::to_string(port), err);
}

bool TUDPClient::ReceiveBuffer(TBytes& data, rtl::Cardinal timeoutMs) {
  Open();
  // A wake-up that brings no datagram (an ICMP error of an earlier send)
  // must not start the time-out again: the wait ends at one deadline,
  // measured on the clock the wait itself follows.
  auto clock = rtl::CurrentClock();
  const bool realTime = RealTimeWaits && !clock->RealTime();
  auto nowMs = [&]() -> uint64_t {
    if (!realTime) return clock->MonotonicMs();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  };
  const uint64_t start = nowMs();
  for (;;) {
    CollectUndelivered();
    if (ReportUnreachable && !undelivered_.empty()) RaiseUndelivered();
    rtl::Cardinal remaining = timeoutMs;
    if (timeoutMs != rtl::INFINITE) {
      const uint64_t elapsed = nowMs() - start;
      remaining = elapsed >= timeoutMs ? 0 : static_cast<rtl::Cardinal>(timeoutMs - elapsed);
    }
    if (!WaitReadable(fd_, remaining, RealTimeWaits)) return false;
    data.resize(static_cast<size_t>(std::max<rtl::Integer>(BufferSize, 1)));
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t got = ::recvfrom(fd_, data.data(), data.size(), MSG_DONTWAIT,
                             reinterpret_cast<sockaddr*>(&from), &len);
    if (got < 0) {
      // A report of an earlier send's failed delivery surfaces here; it is
      // not a datagram: the loop's start takes it, or waits on without it.
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || IsDeliveryError(errno))
        continue;
      RaiseSocketError("recvfrom", errno);
    }
    data.resize(static_cast<size_t>(got));
    binding_.PeerIP = AddressText(from);
    binding_.PeerPort = ntohs(from.sin_port);
    return true;
  }
}

void TUDPClient::BeginWork(TWorkMode mode, rtl::Int64 countMax) {
  workTotal_ = 0;
  if (OnWorkBegin) OnWorkBegin(*this, mode, countMax);
}

void TUDPClient::DoWork(TWorkMode mode, rtl::Int64 count) {
  workTotal_ += count;
  if (OnWork) OnWork(*this, mode, workTotal_);
}

void TUDPClient::EndWork(TWorkMode mode) {
  if (OnWorkEnd) OnWorkEnd(*this, mode);
}

}  // namespace net
