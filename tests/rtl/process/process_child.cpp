// A small program for the process runner's tests. The first argument says
// what to do:
//   args ...     write each further argument followed by a NUL byte
//   cwd          write the current folder
//   env NAME     write the variable's value, or "(unset)"
//   exit N       end with exit code N
//   sleep MS     sleep MS milliseconds, then end with 0
//   stderr TEXT  write TEXT to standard error
//   big N        write N bytes ('x') to standard output
//   fds          write how many files above the standard three are open
//   stdin        write how many bytes standard input holds
//   largepages   start again with the heap on large pages, then write the
//                process id, GLIBC_TUNABLES and the further arguments,
//                each followed by a NUL byte (each start writes "start" and
//                its process id to standard error)
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "rtl/Process.h"

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  std::string mode = argv[1];
  if (mode == "largepages") {
    fprintf(stderr, "start %d\n", int(getpid()));
    fflush(stderr);
    rtl::RestartWithHeapOnLargePages(argv);
    const std::string pid = std::to_string(getpid());
    const char* tunables = getenv("GLIBC_TUNABLES");
    fwrite(pid.c_str(), 1, pid.size() + 1, stdout);
    fputs(tunables ? tunables : "(unset)", stdout);
    fputc(0, stdout);
    for (int i = 2; i < argc; ++i) fwrite(argv[i], 1, strlen(argv[i]) + 1, stdout);
    // Last, whether the heap, grown by small blocks, is marked for large
    // pages ("hg" among its flags) or not ("-"); "other" when the blocks
    // come from another allocator than the C library's (a sanitizer's).
    Dl_info from{};
    if (!dladdr(reinterpret_cast<void*>(&malloc), &from) || !from.dli_fname ||
        !std::strstr(from.dli_fname, "libc.so")) {
      fputs("other", stdout);
      fputc(0, stdout);
      return 0;
    }
    static volatile char* keep[4096];
    for (auto& block : keep) block = static_cast<char*>(malloc(1024));
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inHeap = false, marked = false;
    while (std::getline(maps, line)) {
      if (line.find('-') < line.find(' ') && line.find(':') > line.find(' ')) inHeap = line.find("[heap]") != std::string::npos;
      if (inHeap && line.rfind("VmFlags:", 0) == 0) marked = marked || line.find(" hg") != std::string::npos;
    }
    fputs(marked ? "hg" : "-", stdout);
    fputc(0, stdout);
    return 0;
  }
  if (mode == "args") {
    for (int i = 2; i < argc; ++i) fwrite(argv[i], 1, strlen(argv[i]) + 1, stdout);
  } else if (mode == "cwd") {
    char buf[4096];
    if (!getcwd(buf, sizeof buf)) return 101;
    fputs(buf, stdout);
  } else if (mode == "env" && argc > 2) {
    const char* v = getenv(argv[2]);
    fputs(v ? v : "(unset)", stdout);
  } else if (mode == "exit" && argc > 2) {
    return atoi(argv[2]);
  } else if (mode == "sleep" && argc > 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(atoi(argv[2])));
  } else if (mode == "stderr" && argc > 2) {
    fputs(argv[2], stderr);
  } else if (mode == "big" && argc > 2) {
    std::string s(size_t(atol(argv[2])), 'x');
    fwrite(s.data(), 1, s.size(), stdout);
  } else if (mode == "fds") {
    int count = 0;
    DIR* d = opendir("/proc/self/fd");
    if (!d) return 102;
    int own = dirfd(d);
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      int fd = atoi(e->d_name);
      if (fd > 2 && fd != own) ++count;
    }
    closedir(d);
    printf("%d", count);
  } else if (mode == "stdin") {
    long n = 0;
    char buf[512];
    size_t r;
    while ((r = fread(buf, 1, sizeof buf, stdin)) > 0) n += long(r);
    printf("%ld", n);
  } else {
    return 100;
  }
  return 0;
}
