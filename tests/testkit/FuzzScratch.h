#pragma once
// A scratch folder for one fuzzer process, removed when the process ends
// (the fuzzer's own exit after its time is up included), so that a run
// leaves nothing behind in the temporary folders.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzkit {

// Under /dev/shm where there is one (writes then never reach a disk), else
// under the temporary folder; name is the folder's prefix.
inline const std::filesystem::path& ScratchFolder(const char* name) {
  // Never destroyed: an exit handler registered while a function's static is
  // being made runs after that static is gone, so the handler reads only
  // this pointer, which stays reachable (no leak).
  static const std::filesystem::path* folder = [name] {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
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
