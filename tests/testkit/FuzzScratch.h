#pragma once
// A scratch folder for one fuzzer process, removed when the process ends
// (the fuzzer's own exit after its time is up included), so that a run
// leaves nothing behind in the temporary folders. A crash or a kill skips
// the removal: ctest's runs go through tests/testkit/run-fuzz, which names
// a folder of its own for these (TOLVANE_FUZZ_SCRATCH) and removes it
// whatever way the fuzzer ended.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzkit {

// Under the runner's folder when there is one, else under /dev/shm where
// there is one (writes then never reach a disk), else under the temporary
// folder; name is the folder's prefix.
inline const std::filesystem::path& ScratchFolder(const char* name) {
  // Never destroyed: an exit handler registered while a function's static is
  // being made runs after that static is gone, so the handler reads only
  // this pointer, which stays reachable (no leak).
  static const std::filesystem::path* folder = [name] {
    std::error_code ec;
    const char* runner = std::getenv("TOLVANE_FUZZ_SCRATCH");
    const std::filesystem::path base = runner && *runner ? std::filesystem::path(runner)
                                       : std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string tmpl = (base / (std::string(name) + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    return new std::filesystem::path(tmpl);
  }();
  static const bool removedAtExit = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*folder, ec);
    });
    return true;
  }();
  (void)removedAtExit;
  return *folder;
}

}  // namespace fuzzkit
