/*
 * Runs the batch verbs of a command line: building an image from a folder or a project, and
 * uploading one. Execute gets its arguments either from the process itself or by splitting a text;
 * both ways drop empty arguments, stop at kMaxArgs and end in RunVerbs. Each verb checks its
 * operands before work starts, and failures go through Report, which also marks the run as failed.
 */
#include "core/CommandLineExecU.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>

#include "core/CdfsDataU.h"
#include "core/CdfsDeviceU.h"
#include "core/PrjManagerU.h"
#include "rtl/Convert.h"
#include "rtl/Files.h"
#include "rtl/IniFiles.h"
#include "rtl/Strings.h"

namespace core {
namespace {

// The process's own argument vector, program path first.
std::vector<AnsiString> ProcessArguments() {
  // The kernel ends each argument with a NUL, so "a", NUL, "b", NUL gives two arguments and no
  // empty third. If the file cannot be read the list is empty and ProcessArgList answers false.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<AnsiString> args;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

// The module is reached on the command port its discovery answer names;
// there is no port to assume, so an address without one is refused before
// any datagram is sent.
bool HasCommandPort(const AnsiString& address) {
  // Splits at the first colon: "host:5000" passes, while ":5000", "host:0", "host:70000" and
  // "host:+5" are refused.
  const size_t colon = address.find(':');
  if (colon == AnsiString::npos || colon == 0) return false;
  rtl::Integer port = 0;
  const AnsiString text = address.substr(colon + 1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         rtl::TryStrToInt(text, port) && port > 0 && port <= 65535;
}

bool IsSpaceOrControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

}  // namespace

// Reads one argument from pos and returns the position just after it. Quotes may open in the
// middle of an argument: a"b c"d e gives "ab cd" and returns 7, the blank before e. An unclosed
// quote runs to the end of the text.
size_t NextCommandLineArg(const AnsiString& text, size_t pos, AnsiString& arg) {
  // Without a NUL find gives npos, and the minimum is then the text's size.
  const size_t end = std::min(text.find('\0'), text.size());
  arg.clear();
  for (;;) {
    if (pos < end && IsSpaceOrControl(text[pos])) {
      ++pos;
    } else if (pos + 1 < end && text[pos] == '"' && text[pos + 1] == '"') {
      pos += 2;
    } else {
      break;
    }
  }
  while (pos < end && !IsSpaceOrControl(text[pos])) {
    if (text[pos] == '"') {
      ++pos;
      while (pos < end && text[pos] != '"') arg += text[pos++];
      if (pos < end) ++pos;  // the closing quote
    } else {
      arg += text[pos++];
    }
  }
  return pos;
}

AnsiString GetIdeTempFolder() {
  static const AnsiString folder = rtl::TempFolder() + rtl::StoredToNativePath("~zelvormek.tmp\\ide\\");
  return folder;
}

TcommandLineExec::TcommandLineExec() : err_(std::cerr) {}
TcommandLineExec::TcommandLineExec(std::ostream& errorOutput) : err_(errorOutput) {}

bool TcommandLineExec::Execute(const AnsiString& text) {
  // The text "\r\n" stands for the process's own arguments. They arrive already split, so they
  // must not go through the quote parser again.
  if (text == "\r\n") return ProcessArgList(ProcessArguments());
  return ProcessArgs(text);
}

bool TcommandLineExec::ProcessArgs(const AnsiString& commandLine) {
  if (commandLine.empty()) return false;
  const size_t end = std::min(commandLine.find('\0'), commandLine.size());
  AnsiString arg;
  size_t pos = NextCommandLineArg(commandLine, 0, arg);  // the program path
  std::vector<AnsiString> kept;
  while (kept.size() < kMaxArgs && pos < end) {
    // Trailing blanks give one last empty argument, which is dropped.
    pos = NextCommandLineArg(commandLine, pos, arg);
    if (!arg.empty()) kept.push_back(arg);
  }
  return RunVerbs(kept);
}

bool TcommandLineExec::ProcessArgList(const std::vector<AnsiString>& argv) {
  if (argv.empty()) return false;
  std::vector<AnsiString> kept;
  // Starts at 1 to pass over the program path. Dropping an empty argument moves later ones
  // forward: D, "", out.cds leaves the verb with one operand, which is reported.
  for (size_t i = 1; i < argv.size() && kept.size() < kMaxArgs; ++i)
    if (!argv[i].empty()) kept.push_back(argv[i]);
  return RunVerbs(kept);
}

// Answers whether a D, P or U verb was met, not whether it succeeded. With x, D, dir, out.cds the
// unknown x is passed over alone, then D takes the next two arguments and the result is true.
bool TcommandLineExec::RunVerbs(const std::vector<AnsiString>& args) {
  auto operand = [&args](size_t i) { return i < args.size() ? args[i] : AnsiString(); };
  bool handled = false;
  size_t j = 0;
  while (j < args.size()) {
    AnsiString verb = args[j];
    // Only one leading sign is removed: "-D" is verb D, but "--D" leaves "-D" and is passed over.
    if (!verb.empty() && (verb[0] == '+' || verb[0] == '-' || verb[0] == '\\')) verb.erase(0, 1);
    // Tested before the switch, where its first letter would make it verb D and swallow the next
    // two arguments.
    if (verb.empty() || rtl::UpperCase(verb) == "DEBUG_LOG") {
      ++j;
      continue;
    }
    const AnsiString first = operand(j + 1);
    const AnsiString second = operand(j + 2);
    // The first letter alone decides, and its case counts: "Data" runs as D, "d" is passed over.
    switch (verb[0]) {
      case 'D':
        if (first.empty() || second.empty())
          Report("Verb D needs a folder and an image file name");
        else if (!rtl::DirectoryExists(first))
          Report("Folder not found: " + first);
        else
          BuildImageFromFolder(first, second);
        break;
      case 'P':
        if (first.empty() || second.empty())
          Report("Verb P needs a project file and an image file name");
        else if (!rtl::FileExists(first))
          Report("Project file not found: " + first);
        else if (const AnsiString fault = ProjectFileFault(first); !fault.empty())
          Report("Cannot build an image from " + first + ": " + fault);
        else
          BuildImageFromProject(first, second);
        break;
      case 'U':
        if (first.empty() || second.empty())
          Report("Verb U needs a module address and an image file name");
        else if (!rtl::FileExists(second))
          Report("Image file not found: " + second);
        else if (!HasCommandPort(first))
          Report("Verb U needs the module's address with its command port, as ADDRESS:PORT: " + first);
        else
          UploadImage(first, second);
        break;
      default:
        ++j;
        // Continues the while loop, so neither handled nor the step of three below applies.
        continue;
    }
    handled = true;
    // The operands are skipped even after a refused verb, so they are not read as verbs
    // themselves.
    j += 3;
  }
  return handled;
}

bool TcommandLineExec::BuildImageFromFolder(const AnsiString& folder, const AnsiString& imageFile) {
  TcdfsData build;
  build.SetStagingFolder(folder);
  // RunBuilder, not Build: Build empties the staging folder first, and here that is the user's own
  // folder.
  if (build.RunBuilder(imageFile)) return true;
  Report("Image build from folder " + folder + " failed: " + build.LastError());
  return false;
}

bool TcommandLineExec::BuildImageFromProject(const AnsiString& projectFile, const AnsiString& imageFile) {
  TcdfsData build;
  Tprjmanager project;
  project.SetFileName(projectFile);
  {
    rtl::TMemIniFile ini(projectFile);
    project.LoadFromIni(ini);
  }
  // Build deletes what this folder holds before copying, so it must never be a folder with the
  // user's files.
  build.SetStagingFolder(GetIdeTempFolder() + rtl::StoredToNativePath("prj_files\\tmp\\"));
  if (build.Build(project, imageFile)) return true;
  Report("Image build from project " + projectFile + " failed: " + build.LastError());
  return false;
}

bool TcommandLineExec::UploadImage(const AnsiString& address, const AnsiString& imageFile) {
  AnsiString failure;
  // Progress goes to standard output, while the failure text goes to the error stream given at
  // construction.
  if (UploadImageFile(address, imageFile, std::cout, failure)) return true;
  Report(failure);
  return false;
}

void TcommandLineExec::Report(const AnsiString& message) {
  // Stays set when later verbs succeed, so one failure marks the whole run.
  failed_ = true;
  err_ << message << '\n';
  err_.flush();
}

}  // namespace core
