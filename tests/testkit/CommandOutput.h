#pragma once
// Tests that judge their output with a command-line tool (pdftotext,
// pdfinfo, tamblet --list) read what it prints through this one helper.
#include <cstdio>
#include <string>

namespace testkit {

// What a shell command prints on its standard output; empty when it cannot
// be started. aStatus, when given, gets the command's exit status as
// pclose gives it (-1 when it could not be started).
inline std::string CommandOutput(const std::string& command, int* aStatus = nullptr) {
  std::string out;
  int status = -1;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    status = pclose(pipe);
  }
  if (aStatus) *aStatus = status;
  return out;
}

}  // namespace testkit
