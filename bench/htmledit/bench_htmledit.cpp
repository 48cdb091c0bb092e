// The editor control's text routines over real pages: the importer and the
// beautifier over the English Apache manual (Debian's apache2-doc), each
// beside libtidy doing the like (repairing a page; indenting it) in the same
// run (both print the pages and the bytes they wrote a pass), and the link
// handler's address search and the word splitter over a megabyte of text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "htmledit/control/psHtmlBeautifier.h"
#include "htmledit/control/psHtmlImporter.h"
#include "htmledit/control/psSmartTagLink.h"
#include "htmledit/control/psSmartTags.h"
#include "rtl/CodePages.h"

#ifdef TOLVANE_BENCH_WITH_TIDY
#include <tidy.h>
#include <tidybuffio.h>
#endif

using namespace htmledit;

namespace {

// The pages are read on the first call and kept until the process ends. The manual benchmarks
// reach that call through HaveManual, ahead of their timed loops, so disk reading stays out of the
// figures.
const std::vector<std::string>& Manual() {
  static const std::vector<std::string> pages = [] {
    std::vector<std::string> out;
    const std::filesystem::path root = "/usr/share/doc/apache2-doc/manual/en";
    std::error_code error;
    // Given an error code, the constructor does not throw on a missing directory but yields the
    // end iterator. The list then stays empty, which HaveManual turns into a skipped row.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".html") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      out.push_back(text.str());
    }
    // Directory order is unspecified; sorting by content gives the same page order on each run
    // over the same files.
    std::sort(out.begin(), out.end());
    return out;
  }();
  return pages;
}

// What a pass over the manual wrote.
void ShowWritten(benchmark::State& aState, double aBytes) {
  aState.counters["pages"] = static_cast<double>(Manual().size());
  aState.counters["bytes_out"] = aBytes;
}

// Counts input bytes, the base for throughput, so rows that write different amounts are still
// measured against the same work.
size_t ManualBytes() {
  size_t bytes = 0;
  for (const std::string& page : Manual()) bytes += page.size();
  return bytes;
}

// SkipWithError marks the row as failed but does not leave the benchmark function, so the caller
// has to return on false.
bool HaveManual(benchmark::State& aState) {
  if (!Manual().empty()) return true;
  aState.SkipWithError("the Apache manual is missing: run scripts/install-deps (apache2-doc)");
  return false;
}

void BM_ImportManual(benchmark::State& state) {
  if (!HaveManual(state)) return;
  // One importer and one output string serve the whole run, so setting them up is not timed.
  TpsHtmlImporter importer;
  AnsiString out;
  double written = 0;
  for (auto _ : state) {
    // Restarting at zero makes bytes_out the total of one pass, however many iterations the
    // library chooses.
    written = 0;
    for (const std::string& page : Manual()) {
      importer.Import(page, true, out);
      benchmark::DoNotOptimize(out.data());
      written += static_cast<double>(out.size());
    }
  }
  ShowWritten(state, written);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ManualBytes()));
}
BENCHMARK(BM_ImportManual)->Unit(benchmark::kMillisecond);

void BM_BeautifyManual(benchmark::State& state) {
  if (!HaveManual(state)) return;
  AnsiString out;
  double written = 0;
  for (auto _ : state) {
    written = 0;
    for (const std::string& page : Manual()) {
      // The 2 and 80 match the indent and wrap width that TidyPage sets, so both sides of the pair
      // are asked for a like layout.
      BeautifyHtml(page, 2, 80, out);
      benchmark::DoNotOptimize(out.data());
      written += static_cast<double>(out.size());
    }
  }
  ShowWritten(state, written);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ManualBytes()));
}
BENCHMARK(BM_BeautifyManual)->Unit(benchmark::kMillisecond);

#ifdef TOLVANE_BENCH_WITH_TIDY
// One page through libtidy: parsed, repaired and written, indented or not;
// the bytes written.
size_t TidyPage(const std::string& aPage, bool aIndent) {
  // A document is created and released for each page, so that cost is part of the tidy rows' time.
  TidyDoc doc = tidyCreate();
  TidyBuffer output, errors;
  tidyBufInit(&output);
  tidyBufInit(&errors);
  tidyOptSetBool(doc, TidyQuiet, yes);
  tidyOptSetBool(doc, TidyShowWarnings, no);
  // Without forced output, libtidy writes nothing for a page in which it finds errors, and the
  // byte counts could not be compared.
  tidyOptSetBool(doc, TidyForceOutput, yes);
  tidyOptSetValue(doc, TidyCharEncoding, "utf8");
  if (aIndent) {
    tidyOptSetInt(doc, TidyIndentContent, TidyYesState);
    tidyOptSetInt(doc, TidyIndentSpaces, 2);
    tidyOptSetInt(doc, TidyWrapLen, 80);
  }
  // Diagnostics go to memory instead of standard error. This has to be set before parsing, which
  // already reports.
  tidySetErrorBuffer(doc, &errors);
  tidyParseString(doc, aPage.c_str());
  tidyCleanAndRepair(doc);
  tidySaveBuffer(doc, &output);
  benchmark::DoNotOptimize(output.bp);
  // Read before tidyBufFree, which resets the buffer and its size to zero.
  const size_t written = output.size;
  tidyBufFree(&output);
  tidyBufFree(&errors);
  tidyRelease(doc);
  return written;
}

void BM_TidyRepairManual(benchmark::State& state) {
  if (!HaveManual(state)) return;
  double written = 0;
  for (auto _ : state) {
    written = 0;
    for (const std::string& page : Manual()) written += static_cast<double>(TidyPage(page, false));
  }
  ShowWritten(state, written);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ManualBytes()));
}
BENCHMARK(BM_TidyRepairManual)->Unit(benchmark::kMillisecond);

void BM_TidyIndentManual(benchmark::State& state) {
  if (!HaveManual(state)) return;
  double written = 0;
  for (auto _ : state) {
    written = 0;
    // Indenting is on, making this the counterpart of BM_BeautifyManual; the repair row passes
    // false and pairs with BM_ImportManual.
    for (const std::string& page : Manual()) written += static_cast<double>(TidyPage(page, true));
  }
  ShowWritten(state, written);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ManualBytes()));
}
BENCHMARK(BM_TidyIndentManual)->Unit(benchmark::kMillisecond);
#endif

// A megabyte of running text with an address every few lines, in lines of
// about 70 characters as a block's text lines would hold it.
std::vector<WideString> MegabyteLines() {
  static const char16_t* const kWords[] = {u"the",  u"module's", u"page,", u"(see",     u"http://example.com/a_b)",
                                           u"and",  u"www.example.org.", u"pins", u"value;", u"mailto:someone@example.net",
                                           u"text", u"\u2019quoted\u2019", u"ftp://files.example.com/x.tar.gz", u"register"};
  std::vector<WideString> lines;
  WideString line;
  size_t total = 0, i = 0;
  // The total is in bytes, two per UTF-16 unit, so the text holds about half a million characters.
  // It grows only when a line is finished, so no partial line is left at the end.
  while (total < (1u << 20)) {
    // With 14 words, i * 7 alone would alternate between entries 0 and 7; adding i / 3 shifts the
    // pair every three steps. The indices begin 0, 7, 0, 8, 1, 8, and the text is the same on each
    // run.
    const WideString word = kWords[(i * 7 + i / 3) % (sizeof kWords / sizeof kWords[0])];
    ++i;
    line += word;
    line += u' ';
    if (line.size() >= 70) {
      total += line.size() * 2;
      lines.push_back(std::move(line));
      // A moved-from string has unspecified content, so it is cleared before the next line is
      // built.
      line.clear();
    }
  }
  return lines;
}

// A childless node that ignores marks. It gives the analysis block something to refer to, without
// the cost of a real document tree.
class Line final : public IpsSmartTagNode {
 public:
  bool IsSmartTagBlock() override { return false; }
  Integer SmartTagChildCount() override { return 0; }
  IpsSmartTagNode* SmartTagChild(Integer) override { return nullptr; }
  void CollectSmartTagText(TpsSmartTagAnalysisBlock&) override {}
  void ClearSmartTags(Integer) override {}
  void SetSmartTag(const TpsSmartTagMarkRequest&) override {}
};

void BM_FindUrlMegabyte(benchmark::State& state) {
  WideString text;
  // Each line ends in a space, so joining them does not fuse the words on either side.
  for (const WideString& line : MegabyteLines()) text += line;
  size_t found = 0;
  for (auto _ : state) {
    Integer position = 1, first, last;
    found = 0;
    while (TpsSmartTagCreateLinkHandler::FindUrl(text, position, first, last)) {
      // Continuing past the end of the match keeps the search from finding the same address again.
      position = last + 1;
      ++found;
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["addresses"] = static_cast<double>(found);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_FindUrlMegabyte)->Unit(benchmark::kMillisecond);

// The block as the analysis thread gets it: lines collected, words split,
// then the link handler's pass (its marks queued).
void BM_SplitWordsAndLinkPassMegabyte(benchmark::State& state) {
  const std::vector<WideString> lines = MegabyteLines();
  // Sized once and never grown, so the node pointers handed to AddText stay valid in each pass.
  std::vector<Line> nodes(lines.size());
  Line blockNode;
  size_t bytes = 0;
  for (const WideString& line : lines) bytes += line.size() * 2;
  TpsSmartTagCreateLinkHandler handler(true, 0xFF0000, nullptr);
  Integer words = 0;
  for (auto _ : state) {
    // Text accumulates in a block, so each pass starts a new one; building and destroying it are
    // timed too.
    TpsSmartTagAnalysisBlock block(nullptr, &blockNode);
    for (size_t i = 0; i < lines.size(); ++i) block.AddText(&nodes[i], lines[i], 0);
    // Must follow the last AddText and precede the word count and the handler, which work on the
    // split words.
    block.Prepare();
    words = block.GetWordCount();
    handler.AnalyzeBlock(block);
    benchmark::DoNotOptimize(block.Queue().size());
  }
  state.counters["words"] = words;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SplitWordsAndLinkPassMegabyte)->Unit(benchmark::kMillisecond);

// The same steps without the link handler; subtracting this row from the previous one gives the
// cost of the link pass.
void BM_SplitWordsMegabyte(benchmark::State& state) {
  const std::vector<WideString> lines = MegabyteLines();
  std::vector<Line> nodes(lines.size());
  Line blockNode;
  size_t bytes = 0;
  for (const WideString& line : lines) bytes += line.size() * 2;
  for (auto _ : state) {
    TpsSmartTagAnalysisBlock block(nullptr, &blockNode);
    for (size_t i = 0; i < lines.size(); ++i) block.AddText(&nodes[i], lines[i], 0);
    block.Prepare();
    benchmark::DoNotOptimize(block.GetWordCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SplitWordsMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
