// The Apache HTTP Server manual, in the two forms the tests read it:
//   - the whole manual as Debian's apache2-doc installs it, for the corpus
//     runs, which hold the program to a peer (Python's parsers, a round
//     trip, its own other paths) over whatever release is installed and
//     never to figures of one release;
//   - the few pages, style sheet and pictures carried under
//     tests/data/apache-manual (same folder layout), for the tests whose
//     expectation was written down from them (goldens, words on a page).
#pragma once

#include <filesystem>
#include <string>

namespace testkit {

inline const std::filesystem::path kInstalledApacheManual = "/usr/share/doc/apache2-doc/manual";

#ifdef TOLVANE_TEST_DATA
inline const std::filesystem::path kCarriedApacheManual = std::filesystem::path(TOLVANE_TEST_DATA) / "apache-manual";
#endif

// What a corpus test says when the package is missing.
inline std::string ApacheManualMissing() {
  return kInstalledApacheManual.string() + " is missing: install Debian's apache2-doc package (scripts/install-deps)";
}

}  // namespace testkit
