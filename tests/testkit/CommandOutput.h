#pragma once
// Tests that judge their output with a command-line tool (pdftotext,
// pdfinfo, tamblet --list) read what it prints through this one helper.
#include <cstdio>
#include <string>

namespace testkit {

// What a shell command prints on its standard output; empty when it cannot
// be started.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

}  // namespace testkit
