/*
 * Provides a UDP endpoint with its own listener thread, and the socket helpers around it:
 * descriptor ownership, error raising, address conversion and draining of the error queue.
 * Activation prepares the socket in full, then starts a thread that polls it together with an
 * eventfd; a received datagram updates binding_ and then goes to the read handler. Sends run on
 * the caller's thread over the same descriptor. Both sides touch binding_, so bindingLock_ guards
 * it. Deactivation signals the eventfd, joins the thread and closes both descriptors, in that
 * order.
 */
#include "net/UDPServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/errqueue.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net {

namespace {

// Owns a descriptor until released, so that a failing activation closes it.
class FdGuard {
 public:
  explicit FdGuard(int fd) : fd_(fd) {}
  ~FdGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  int Get() const { return fd_; }
  // Ownership passes to the caller: with fd_ at -1 the destructor closes nothing.
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

int NewUdpSocket() {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) RaiseSocketError("socket", errno);
  return fd;
}

void SetFlag(int fd, int option, bool on, const char* name) {
  int v = on ? 1 : 0;
  if (::setsockopt(fd, SOL_SOCKET, option, &v, sizeof v) != 0) RaiseSocketError(name, errno);
}

// reported: the socket takes the system's reports of undelivered datagrams.
void SendOn(int fd, const rtl::AnsiString& host, rtl::Word port, const TBytes& data, bool reported = false) {
  sockaddr_in to = ResolveIPv4(host, port);
  auto send = [&] {
    return ::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  };
  // A datagram goes out whole or not at all, so a result of 0 means an empty payload was sent, not
  // a failure.
  if (send() >= 0) return;
  int err = errno;
  // Such a socket also hands the latest report to the next send; it
  // concerns an earlier datagram (the listener takes it from the report
  // queue), so this one still goes out.
  const bool earlier = err == ECONNREFUSED || err == EHOSTUNREACH || err == ENETUNREACH || err == EHOSTDOWN;
  if (reported && earlier) {
    // The failed call has cleared the pending error, so one repeat is enough; a second failure is
    // raised with its own errno.
    if (send() >= 0) return;
    err = errno;
  }
  RaiseSocketError("sendto " + host + ":" + std::to_string(port), err);
}

}  // namespace

void RaiseSocketError(const rtl::AnsiString& what, int err) {
  throw ESocketError("Socket error # " + std::to_string(err) + ": " + what + ": " +
                         std::strerror(err),
                     err);
}

void TakeDeliveryReports(int aSocket, const std::function<void(const rtl::AnsiString&, rtl::Word, int)>& aReport) {
  for (;;) {
    // The undelivered datagram's own bytes land here and are not looked at, so cutting them at 64
    // loses nothing needed.
    rtl::Byte payload[64];
    alignas(cmsghdr) char control[512];
    sockaddr_in destination{};
    iovec part{payload, sizeof payload};
    // Set up afresh on each turn, because recvmsg overwrites the name and control lengths with
    // what it used.
    msghdr m{};
    // On the error queue the name filled in is the address the datagram was sent to, not a sender.
    m.msg_name = &destination;
    m.msg_namelen = sizeof destination;
    m.msg_iov = &part;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    // Never blocks: an empty queue makes the call fail, and that is the normal way out of the
    // loop.
    if (::recvmsg(aSocket, &m, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c != nullptr; c = CMSG_NXTHDR(&m, c)) {
      if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR) continue;
      sock_extended_err e{};
      // Copied out because the control data need not be aligned for this struct.
      std::memcpy(&e, CMSG_DATA(c), sizeof e);
      // Only what came back from the network: a local failure (a datagram
      // too long) was already raised by the send that caused it.
      if (e.ee_origin == SO_EE_ORIGIN_ICMP)
        aReport(AddressText(destination), ntohs(destination.sin_port), static_cast<int>(e.ee_errno));
    }
  }
}

rtl::AnsiString AddressText(const sockaddr_in& a) {
  char buf[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a.sin_addr, buf, sizeof buf);
  return buf;
}

sockaddr_in ResolveIPv4(const rtl::AnsiString& host, rtl::Word port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  const rtl::AnsiString& name = (host == "localhost") ? rtl::AnsiString("127.0.0.1") : host;
  if (name.empty()) {
    // An empty name is accepted and gives the wildcard address; SetActive relies on this to bind
    // every address.
    a.sin_addr.s_addr = htonl(INADDR_ANY);
  } else if (::inet_pton(AF_INET, name.c_str(), &a.sin_addr) != 1) {
    throw ESocketError("Host not found: " + host, EINVAL);
  }
  return a;
}

rtl::AnsiString BytesToText(const TBytes& data) {
  return rtl::AnsiString(data.begin(), data.end());
}

TBytes TextToBytes(const rtl::AnsiString& text) { return TBytes(text.begin(), text.end()); }

TUDPServer::TUDPServer() = default;

TUDPServer::~TUDPServer() {
  try {
    SetActive(false);
  } catch (...) {
    // A destructor cannot report; the descriptors are gone either way.
  }
}

void TUDPServer::SetActive(bool value) {
  if (value == active_) return;
  if (value) {
    // Until the guards are released below, a throw from any step closes what was opened and leaves
    // active_ false.
    FdGuard sock(NewUdpSocket());
    // Both options must be set before bind, which is where a port conflict is decided.
    if (reuse_) {
      SetFlag(sock.Get(), SO_REUSEADDR, true, "SO_REUSEADDR");
      SetFlag(sock.Get(), SO_REUSEPORT, true, "SO_REUSEPORT");
    }
    SetFlag(sock.Get(), SO_BROADCAST, broadcast_, "SO_BROADCAST");
    // Fixed for the whole activation, so that SendBuffer knows whether this socket can return an
    // earlier datagram's error.
    reporting_ = static_cast<bool>(OnUnreachable);
    if (reporting_) {
      int on = 1;
      if (::setsockopt(sock.Get(), IPPROTO_IP, IP_RECVERR, &on, sizeof on) != 0)
        RaiseSocketError("IP_RECVERR", errno);
    }
    sockaddr_in local = ResolveIPv4(bindIP_ == "0.0.0.0" ? rtl::AnsiString() : bindIP_,
                                    defaultPort_);
    if (::bind(sock.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      // Saved first, since building the message may change errno.
      int err = errno;
      RaiseSocketError("Could not bind socket. Address and port are already in use or not "
                       "available (" +
                           (bindIP_.empty() ? rtl::AnsiString("0.0.0.0") : bindIP_) + ":" +
                           std::to_string(defaultPort_) + ")",
                       err);
    }
    // The bound address is read back from the system: with defaultPort_ 0 this yields the port
    // actually picked.
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ::getsockname(sock.Get(), reinterpret_cast<sockaddr*>(&bound), &len);
    FdGuard wake(::eventfd(0, EFD_CLOEXEC));
    if (wake.Get() < 0) RaiseSocketError("eventfd", errno);
    {
      std::lock_guard<std::mutex> g(bindingLock_);
      binding_ = TUDPBinding{AddressText(bound), ntohs(bound.sin_port), {}, 0};
    }
    fd_ = sock.Release();
    wakeFd_ = wake.Release();
    active_ = true;
    // Started last, so binding_ already holds the local address when the first event runs.
    listener_ = std::thread(&TUDPServer::Listen, this, fd_, wakeFd_, OnUDPRead, OnUnreachable);
  } else {
    // Stopping ends in a join of the listener, and a thread cannot join itself.
    RTL_ASSERT_MSG(std::this_thread::get_id() != listener_.get_id(),
                   "A UDP server cannot be stopped from its own read event");
    // An eventfd takes an 8-byte integer and adds it to its counter; a non-zero counter makes it
    // readable, which ends the listener's endless poll.
    uint64_t one = 1;
    ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
    (void)ignored;
    // The join comes before the closes: a closed descriptor number could be reused elsewhere while
    // the listener still polls it.
    if (listener_.joinable()) listener_.join();
    ::close(fd_);
    ::close(wakeFd_);
    fd_ = wakeFd_ = -1;
    active_ = false;
  }
}

void TUDPServer::SetBroadcastEnabled(bool value) {
  broadcast_ = value;
  // On an inactive server only the setting is stored; activation and the temporary socket in
  // SendBuffer apply it.
  if (active_) SetFlag(fd_, SO_BROADCAST, value, "SO_BROADCAST");
}

TUDPBinding TUDPServer::Binding() const {
  std::lock_guard<std::mutex> g(bindingLock_);
  return binding_;
}

void TUDPServer::SendBuffer(const rtl::AnsiString& host, rtl::Word port, const TBytes& data) {
  if (active_) {
    SendOn(fd_, host, port, data, reporting_);
    return;
  }
  // The guard closes this socket on return, so an answer to its port does not reach the listener.
  FdGuard sock(NewUdpSocket());
  SetFlag(sock.Get(), SO_BROADCAST, broadcast_, "SO_BROADCAST");
  SendOn(sock.Get(), host, port, data);
}

void TUDPServer::Send(const rtl::AnsiString& host, rtl::Word port, const rtl::AnsiString& text) {
  SendBuffer(host, port, TextToBytes(text));
}

void TUDPServer::Listen(int fd, int wakeFd, TUDPReadEvent event, TUDPUnreachableEvent unreachable) {
  // The largest payload a UDP datagram can carry.
  std::vector<rtl::Byte> buffer(65535);
  pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  for (;;) {
    int n = ::poll(fds, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Tested before the socket, so a stop request wins over datagrams still queued.
    if (fds[1].revents != 0) return;
    // POLLERR arrives without being asked for and keeps poll from blocking while reports are
    // queued, so the queue is emptied here.
    if ((fds[0].revents & POLLERR) != 0 && unreachable) {
      TakeDeliveryReports(fd, [&](const rtl::AnsiString& ip, rtl::Word port, int error) {
        try {
          unreachable(*this, ip, port, error);
        } catch (...) {
          // As with a failing read handler, the listener goes on.
        }
      });
    }
    if ((fds[0].revents & POLLIN) == 0) continue;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    // poll can announce a datagram that is then dropped for a bad checksum; a blocking read would
    // hang here and miss the stop signal.
    ssize_t got = ::recvfrom(fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                             reinterpret_cast<sockaddr*>(&from), &len);
    if (got < 0) continue;  // ICMP errors of earlier sends surface here; nothing to deliver
    // The handler gets a copy and runs after the lock is released, so it can call Binding()
    // without deadlock.
    TUDPBinding b;
    {
      std::lock_guard<std::mutex> g(bindingLock_);
      binding_.PeerIP = AddressText(from);
      binding_.PeerPort = ntohs(from.sin_port);
      b = binding_;
    }
    // Checked only now, so that Binding() shows the latest sender even without a read handler.
    if (!event) continue;
    try {
      // For an empty datagram got is 0, and the handler receives an empty vector.
      event(*this, TBytes(buffer.begin(), buffer.begin() + got), b);
    } catch (...) {
      // A failing handler must not end the listener: the next datagram is
      // delivered as usual.
    }
  }
}

}  // namespace net
