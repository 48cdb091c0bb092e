// admc: compiles a word list (UTF-8, one word a line) into a main dictionary.
//   admc [--title TEXT] [--language LCID] [--package NAME] [--note TEXT] [--usage LIST]... WORDLIST OUTPUT
// --package names the Debian package that ships the list, for the message
// when it is missing. Each --usage names a list of words in wider use, the
// wider lists first; the file then carries each word's use level.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "AdmCompiler.h"
#include "rtl/Exceptions.h"
#include "rtl/Files.h"

namespace {

int Usage() {
  std::cerr << "usage: admc [--title TEXT] [--language LCID] [--package NAME] [--note TEXT] [--usage LIST]... "
               "WORDLIST OUTPUT\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  admc::Options options;
  std::string package;
  std::vector<std::string> files;
  std::vector<std::string> usageFiles;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(arg);
      return argv[++i];
    };
    try {
      if (arg == "--title") options.title = value();
      else if (arg == "--language") options.language = static_cast<uint32_t>(std::stoul(value()));
      else if (arg == "--package") package = value();
      else if (arg == "--note") options.sourceNote = value();
      else if (arg == "--usage") usageFiles.push_back(value());
      else if (arg.rfind("--", 0) == 0) return Usage();
      else files.push_back(arg);
    } catch (const std::exception&) {
      return Usage();
    }
  }
  if (files.size() != 2) return Usage();
  const std::string& input = files[0];
  const std::string& output = files[1];

  auto readLines = [](const std::string& file, const std::string& package, std::vector<std::string>& lines) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << "admc: cannot read the word list " << file << ": " << std::strerror(errno);
      if (!package.empty()) std::cerr << " (install the Debian package " << package << ")";
      std::cerr << "\n";
      return false;
    }
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return true;
  };
  std::vector<std::string> lines;
  if (!readLines(input, package, lines)) return 1;
  std::vector<std::vector<std::string>> usageLines(usageFiles.size());
  for (size_t i = 0; i < usageFiles.size(); ++i)
    if (!readLines(usageFiles[i], "", usageLines[i])) return 1;
  if (options.sourceNote.empty()) options.sourceNote = "Word list: " + input;
  try {
    admc::Statistics stats;
    const std::vector<std::string> words = admc::PrepareWords(lines);
    for (size_t i = 0; i < usageFiles.size(); ++i) {
      try {
        options.usageLists.push_back(admc::PrepareWords(usageLines[i]));
      } catch (const admc::CompileError& e) {
        std::cerr << "admc: " << usageFiles[i] << ": " << e.what() << "\n";
        return 1;
      }
    }
    const std::string bytes = admc::Compile(words, options, &stats);
    rtl::WriteFileAtomically(output, bytes);
    std::cout << "admc: " << output << ": " << stats.words << " words, " << stats.nodes << " nodes, "
              << (stats.threeByteReferences ? "2/3-byte" : "2-byte") << " references\n";
  } catch (const admc::CompileError& e) {
    std::cerr << "admc: " << input << ": " << e.what() << "\n";
    return 1;
  } catch (const rtl::Exception& e) {
    std::cerr << "admc: " << e.Message() << "\n";
    return 1;
  }
  return 0;
}
