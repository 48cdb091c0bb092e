// The TFTP client against a hostile server on loopback: the server answers
// each packet the client sends with the next reply the input scripts (the
// right answer, an acknowledgement or data block with any number, an error
// packet, an option acknowledgement with any block size, raw bytes, a reply
// from another port, or silence), then falls silent. Whatever the script,
// a write (Put) or a read (Get) ends in success or in the network library's
// own exception, within the time its time-outs allow for the replies given.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/DebugBaseU.h"
#include "core/TrivialFTPU.h"
#include "net/TftpClientBase.h"
#include "rtl/Streams.h"

namespace {

constexpr rtl::Cardinal kTimeoutMs = 5;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

int LoopbackSocket() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) Fail("no socket");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Fail("no bind");
  return fd;
}

uint16_t PortOf(int fd) {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  return ntohs(a.sin_port);
}

// Reads the script from the input, one reply per packet of the client.
class Script {
 public:
  Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> out;
    while (n-- > 0 && !Done()) out.push_back(Byte());
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void Put16(std::vector<uint8_t>& p, unsigned v) {
  p.push_back(static_cast<uint8_t>(v >> 8));
  p.push_back(static_cast<uint8_t>(v));
}

std::vector<uint8_t> Packet(unsigned opcode, unsigned number) {
  std::vector<uint8_t> p;
  Put16(p, opcode);
  Put16(p, number);
  return p;
}

struct Server {
  int fd = LoopbackSocket();
  int stranger = LoopbackSocket();
  std::atomic<bool> stop{false};
  int replies = 0;  // replies the script gave (silence included)

  ~Server() {
    ::close(fd);
    ::close(stranger);
  }

  void Run(Script& script, bool clientWrites) {
    std::vector<uint8_t> in(70000);
    while (!stop.load()) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 2) <= 0) continue;
      sockaddr_in from{};
      socklen_t n = sizeof from;
      const ssize_t got = ::recvfrom(fd, in.data(), in.size(), 0, reinterpret_cast<sockaddr*>(&from), &n);
      if (got < 2 || script.Done()) continue;
      ++replies;
      const unsigned opcode = (in[0] << 8) | in[1];
      const unsigned number = got >= 4 ? ((in[2] << 8) | in[3]) : 0;
      // The block the client waits for: its data block acknowledged, or the
      // data block after the one it acknowledged.
      unsigned expected = 0;
      if (clientWrites) expected = opcode == net::TFTP_DATA ? number : 0;
      else expected = opcode == net::TFTP_ACK ? number + 1 : 1;
      const uint8_t op = script.Byte();
      const auto shifted = [&](uint8_t b) { return (expected + static_cast<int8_t>(b)) & 0xFFFF; };
      std::vector<uint8_t> reply;
      int out = fd;
      switch (op % 8) {
        case 0:  // silence
          continue;
        case 1:
          reply = Packet(net::TFTP_ACK, shifted(script.Byte()));
          break;
        case 2: {
          reply = Packet(net::TFTP_DATA, shifted(script.Byte()));
          const auto payload = script.Bytes(script.Byte());
          reply.insert(reply.end(), payload.begin(), payload.end());
          break;
        }
        case 3: {
          reply = Packet(net::TFTP_ERROR, script.Byte() % 10);
          const auto text = script.Bytes(script.Byte() % 16);
          reply.insert(reply.end(), text.begin(), text.end());
          reply.push_back(0);
          break;
        }
        case 4: {
          Put16(reply, net::TFTP_OACK);
          const std::string size = std::to_string(((script.Byte() << 8) | script.Byte()) % 70000);
          for (const char* t : {"blksize", size.c_str()}) {
            reply.insert(reply.end(), t, t + std::char_traits<char>::length(t));
            reply.push_back(0);
          }
          break;
        }
        case 5:
          reply = script.Bytes(script.Byte() % 48);
          break;
        case 6:
          out = stranger;
          reply = clientWrites ? Packet(net::TFTP_ACK, expected) : Packet(net::TFTP_DATA, expected);
          break;
        default:  // the right answer
          if (clientWrites) {
            reply = Packet(net::TFTP_ACK, expected);
          } else {
            reply = Packet(net::TFTP_DATA, expected);
            const auto payload = script.Bytes(script.Byte() % 40);
            reply.insert(reply.end(), payload.begin(), payload.end());
          }
      }
      ::sendto(out, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), n);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t how = data[0];
  Script script(data + 1, size - 1);
  const bool clientWrites = (how & 1) == 0;
  static constexpr rtl::Integer kBlockSizes[] = {8, 16, 64, 512, 1500};

  Server server;
  std::thread serving([&] { server.Run(script, clientWrites); });

  core::TIdTrivialFTP client;
  client.Host = "127.0.0.1";
  client.Port = PortOf(server.fd);
  client.ReceiveTimeout = kTimeoutMs;
  client.RequestedBlockSize = kBlockSizes[(how >> 1) % 5];
  rtl::TMemoryStream stream;
  const std::vector<uint8_t> image(static_cast<size_t>(how >> 4) * 37, 0x5A);
  if (!image.empty()) stream.WriteBuffer(image.data(), static_cast<rtl::Integer>(image.size()));
  stream.SetPosition(0);

  const auto start = std::chrono::steady_clock::now();
  try {
    if (clientWrites) client.Put(stream, "image.cds");
    else client.Get("image.cds", stream);
  } catch (const net::EIdException&) {
    // a clean failure: the server refused, broke the protocol or fell silent
  } catch (...) {
    Fail("the transfer ended with an exception that is not the network library's");
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  server.stop = true;
  serving.join();

  // Every reply can restart the wait at most once per retransmission; the
  // slack covers a loaded machine.
  const auto bound = std::chrono::milliseconds((server.replies + 2) * (core::TIdTrivialFTP::kMaxRetransmits + 1) *
                                               static_cast<int>(kTimeoutMs) * 2 + 3000);
  if (took > bound) Fail("the transfer outlasted its time-outs");
  // The client logs its transfer; a line left in the log would read to the
  // fuzzer as a leak risk and switch the per-input leak check off.
  core::TDebugLog::Global().Clear();
  return 0;
}
