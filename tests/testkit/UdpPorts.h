#pragma once
// UDP ports for a test to hand to the program or to a peer before either
// binds them (a listener's port the module must be told of first, a port
// that must stay closed). A port found free by binding port 0 and letting
// it go is one the system deals out again to the next socket anywhere on
// the machine that binds port 0 (a TFTP transfer, a module link, another
// test running beside this one), and now and then it did, between the pick
// and the bind: the program then met a port in use. These come from
// outside the range the system deals from, so no socket takes one by
// chance, and each is held for this process by a name in the abstract
// socket namespace, so no other test process hands out the same port.
#include <sys/socket.h>
#include <sys/un.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

namespace udp_ports {

// Whether a UDP socket can bind the port on every address now.
inline bool Free(int port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return bound;
}

// Holds the port's name for this process: the descriptor that holds it,
// -1 when another process (or this one) holds it already. The name goes
// with the descriptor, so a test that crashes leaves nothing behind.
inline int Hold(int port) {
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  char name[64];
  const int length = std::snprintf(name, sizeof name, "tolvane-test-udp-port-%d", port);
  // An abstract name: a zero byte first, no file.
  std::memcpy(a.sun_path + 1, name, static_cast<size_t>(length));
  const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), size) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The ports the system deals to sockets that bind port 0.
inline std::pair<int, int> DealtRange() {
  int low = 32768, high = 60999;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low >> high;
  return {low, high};
}

}  // namespace udp_ports

// A UDP port free on every address, never dealt to a socket that binds
// port 0, and not handed out to another process by this function while
// that process runs. Ports below 20000 are left to the fixed ones the
// program and the tests use (the module's 6666, discovery's 7123 and 7124).
inline int ReservedUdpPort() {
  const auto [low, high] = udp_ports::DealtRange();
  std::vector<std::pair<int, int>> spans;
  if (low > 20000) spans.emplace_back(20000, low - 1);
  if (high < 65535) spans.emplace_back(std::max(high + 1, 20000), 65535);
  if (spans.empty()) throw std::runtime_error("the system deals every UDP port above 20000 to sockets that bind port 0");
  int size = 0;
  for (const auto& [first, last] : spans) size += last - first + 1;
  static std::mt19937 draw{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, size - 1);
  for (int tries = 0; tries < 4 * size; ++tries) {
    int index = pick(draw), port = 0;
    for (const auto& [first, last] : spans) {
      if (index <= last - first) {
        port = first + index;
        break;
      }
      index -= last - first + 1;
    }
    const int held = udp_ports::Hold(port);
    if (held < 0) continue;
    // Held for the rest of the process, whoever binds the port and lets it
    // go meanwhile.
    if (udp_ports::Free(port)) return port;
    ::close(held);
  }
  throw std::runtime_error("no UDP port is free outside the range dealt to sockets that bind port 0");
}

}  // namespace testkit
