// Uploading a 4 MB image on loopback to Debian's TFTP server (tftpd-hpa):
// our client beside curl's TFTP client, in the same run, at the same block
// sizes, both checked to have delivered the whole file. One curl run
// uploads the image several times over, so that its rows, given per
// upload, carry starting the program only once per run ("start_ms" shows
// what one start costs: "curl --version"). Each row counts the client's
// own processor time per upload ("client_cpu_ms": for curl its child
// process, which the CPU column leaves out).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "TftpdPeer.h"
#include "core/TrivialFTPU.h"
#include "rtl/Process.h"
#include "rtl/Streams.h"

namespace {

constexpr size_t kImageSize = 4 * 1024 * 1024;
constexpr int kUploadsPerCurl = 4;

tftp_test::Tftpd& Server() {
  static tftp_test::Tftpd server;
  return server;
}

const std::vector<unsigned char>& Image() {
  static const auto bytes = tftp_test::SomeBytes(kImageSize);
  return bytes;
}

// Processor time, user and system, in milliseconds, of this process (who:
// RUSAGE_SELF) or of its finished children (RUSAGE_CHILDREN).
double CpuMs(int who) {
  rusage u{};
  ::getrusage(who, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void CheckArrived(benchmark::State& state, const std::string& name) {
  if (Server().Received(name, kImageSize) != Image()) state.SkipWithError("the file did not arrive whole");
}

void BM_UploadOurs(benchmark::State& state) {
  rtl::TMemoryStream source;
  source.WriteBuffer(Image().data(), static_cast<rtl::Integer>(Image().size()));
  const double cpu = CpuMs(RUSAGE_SELF);
  for (auto _ : state) {
    source.SetPosition(0);
    core::TIdTrivialFTP client;
    client.Host = Server().IP();
    client.Port = static_cast<rtl::Word>(Server().Port());
    client.RequestedBlockSize = static_cast<rtl::Integer>(state.range(0));
    client.Put(source, "ours.cds");
  }
  state.counters["client_cpu_ms"] = (CpuMs(RUSAGE_SELF) - cpu) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kImageSize));
  CheckArrived(state, "ours.cds");
}

void BM_UploadCurl(benchmark::State& state) {
  const core_test::ScratchFolder scratch("bench-tftp");
  const auto file = scratch.Path() / "image.cds";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(Image().data()), static_cast<std::streamsize>(Image().size()));
  rtl::TProcessOptions p;
  p.Program = "curl";
  p.Arguments = {"-s", "-S", "--tftp-blksize", std::to_string(state.range(0))};
  for (int i = 0; i < kUploadsPerCurl; ++i) {
    p.Arguments.push_back("-T");
    p.Arguments.push_back(file.string());
    p.Arguments.push_back("tftp://" + Server().IP() + ":" + std::to_string(Server().Port()) + "/curl.cds");
  }
  p.CaptureOutput = true;
  // What starting curl costs without uploading anything.
  rtl::TProcessOptions bare = p;
  bare.Arguments = {"--version"};
  constexpr int kStarts = 5;
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < kStarts; ++i) {
    rtl::TProcess version(bare);
    version.WaitFor();
  }
  const double startMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count() / kStarts;
  const double cpu = CpuMs(RUSAGE_CHILDREN);
  for (auto _ : state) {
    const auto begun = std::chrono::steady_clock::now();
    rtl::TProcess curl(p);
    curl.WaitFor();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count() /
                           kUploadsPerCurl);
    if (curl.ExitCode() != 0) {
      state.SkipWithError(("curl failed: " + curl.StdErr()).c_str());
      break;
    }
  }
  state.counters["client_cpu_ms"] =
      (CpuMs(RUSAGE_CHILDREN) - cpu) / static_cast<double>(state.iterations() * kUploadsPerCurl);
  state.counters["start_ms"] = startMs;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kImageSize));
  CheckArrived(state, "curl.cds");
}

}  // namespace

BENCHMARK(BM_UploadOurs)->Arg(512)->Arg(1468)->Arg(1500)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UploadCurl)->Arg(512)->Arg(1468)->Arg(1500)->Arg(8192)->Unit(benchmark::kMillisecond)->UseManualTime();

BENCHMARK_MAIN();
