// Pages into node lists: the English pages of the Apache manual (Debian's
// apache2-doc) read by TpsHtmlParser, without and with the syntax check
// the editor's own loading uses, beside gumbo on the same bytes in the
// same run, in MB/s each; and pages of many unknown void elements, whose
// search for a closing tag must stay linear in the page's size.
#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "MixedPage.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psHtmlParser.h"
#include "htmledit/doc/psStrings.h"
#include "rtl/CodePages.h"
#include "rtl/Streams.h"

using namespace htmldoc;

namespace {

const std::vector<std::string>& ManualPages() {
  static const std::vector<std::string> pages = [] {
    std::vector<std::string> result;
    const std::filesystem::path root = "/usr/share/doc/apache2-doc/manual/en";
    if (!std::filesystem::is_directory(root))
      throw std::runtime_error(root.string() + " is missing: install Debian's apache2-doc package");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.path().extension() != ".html") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      result.push_back(bytes.str());
    }
    return result;
  }();
  return pages;
}

int64_t TotalBytes(const std::vector<std::string>& aPages) {
  int64_t total = 0;
  for (const auto& page : aPages) total += static_cast<int64_t>(page.size());
  return total;
}

// Both sides read the same text: the characters that print (neither blank
// nor no-break space) are as many on both rows ("printed_chars"). The
// other counters differ by what each makes of the page:
// - the editor holds each line break inside a pre as a br element of its
//   own ("br" beside gumbo's "br" and "pre_line_breaks");
// - it takes the title for the page's title, not an element, and keeps the
//   script at the end of the body as it stands, unread, where the head's
//   script is an element on both sides ("title", "script");
// - it collapses runs of blanks and keeps a pre's blanks as no-break
//   spaces, where gumbo keeps the text's blanks as they are and the blanks
//   between elements as nodes of their own ("text_chars",
//   "blank_only_chars").
bool IsBlankOrNoBreakSpace(uint32_t aChar) {
  return aChar == ' ' || aChar == '\t' || aChar == '\n' || aChar == '\r' || aChar == '\f' || aChar == 0xA0;
}

// Each page parsed as the benchmark always did (no syntax check), and as
// the editor opens a page: with the syntax check, which builds the body's
// elements as a browser does (paragraphs, list items and cells closed
// where a browser closes them), as gumbo's tree construction does.
void ParseManual(benchmark::State& state, bool checked) {
  const auto& pages = ManualPages();
  for (auto _ : state) {
    for (const auto& page : pages) {
      TpsHtmlParser parser("<!-- editing position -->");
      rtl::TStringStream stream(page);
      TpsCharacterEncoding encoding = TpsCharacterEncoding::CreateFromCodePage(0);
      auto chunk = parser.Parse(stream, encoding, checked);
      benchmark::DoNotOptimize(chunk.get());
    }
  }
  // What was read, beside the row, counted as the gumbo row counts it.
  double elements = 0, characters = 0, printed = 0, breaks = 0, scripts = 0;
  for (const auto& page : pages) {
    TpsHtmlParser parser("<!-- editing position -->");
    rtl::TStringStream stream(page);
    TpsCharacterEncoding encoding = TpsCharacterEncoding::CreateFromCodePage(0);
    auto chunk = parser.Parse(stream, encoding, checked);
    for (const TpsChunkElement* e = chunk->First(); e; e = e->Next) {
      if (e->Kind == ceChar) {
        ++characters;
        printed += !IsBlankOrNoBreakSpace(e->Char);
      }
      if (e->Kind == ceTag && e->Tag->GetTagType() != ttClosing) {
        const AnsiString& name = e->Tag->GetName();
        elements += name.empty() || name[0] != '!';  // not a comment or the document type
        breaks += name == "br";
        scripts += name == "script";
      }
    }
  }
  state.counters["elements"] = elements;
  state.counters["text_chars"] = characters;
  state.counters["printed_chars"] = printed;
  state.counters["br"] = breaks;
  state.counters["script"] = scripts;
  state.SetBytesProcessed(state.iterations() * TotalBytes(pages));
}
void BM_ParseManual(benchmark::State& state) { ParseManual(state, false); }
BENCHMARK(BM_ParseManual)->Unit(benchmark::kMillisecond);
void BM_ParseManualChecked(benchmark::State& state) { ParseManual(state, true); }
BENCHMARK(BM_ParseManualChecked)->Unit(benchmark::kMillisecond);

void BM_GumboManual(benchmark::State& state) {
  const auto& pages = ManualPages();
  for (auto _ : state) {
    for (const auto& page : pages) {
      GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
      benchmark::DoNotOptimize(output->root);
      gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
  }
  // The elements the pages hold (not the ones the parser put in of its
  // own, as html and body around a page that has none) and the characters
  // of their text.
  double elements = 0, characters = 0, blanks = 0, printed = 0, breaks = 0, preBreaks = 0, titles = 0, scripts = 0;
  // Each node with the element whose text it is: a pre's, or one whose
  // text the editor holds elsewhere (a title's, a script's, a style's).
  enum class Within { Other, Pre, Elsewhere };
  std::vector<std::pair<const GumboNode*, Within>> open;
  for (const auto& page : pages) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
    open.assign(1, {output->document, Within::Other});
    while (!open.empty()) {
      auto [node, within] = open.back();
      open.pop_back();
      const GumboVector* children = nullptr;
      if (node->type == GUMBO_NODE_DOCUMENT) {
        children = &node->v.document.children;
      } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
        elements += (node->parse_flags & GUMBO_INSERTION_BY_PARSER) == 0;
        const GumboTag tag = node->v.element.tag;
        breaks += tag == GUMBO_TAG_BR;
        titles += tag == GUMBO_TAG_TITLE;
        scripts += tag == GUMBO_TAG_SCRIPT;
        if (tag == GUMBO_TAG_PRE) within = Within::Pre;
        if (tag == GUMBO_TAG_TITLE || tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE) within = Within::Elsewhere;
        children = &node->v.element.children;
      } else if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) {
        const auto* c = reinterpret_cast<const unsigned char*>(node->v.text.text);
        for (; *c; ++c) {
          if ((*c & 0xC0) == 0x80) continue;
          ++characters;
          if (within == Within::Elsewhere) continue;
          const uint32_t code = *c == 0xC2 && c[1] == 0xA0 ? 0xA0 : *c;
          printed += !IsBlankOrNoBreakSpace(code);
          preBreaks += within == Within::Pre && code == '\n';
        }
      } else if (node->type == GUMBO_NODE_WHITESPACE) {
        blanks += static_cast<double>(std::strlen(node->v.text.text));
        if (within == Within::Pre)
          for (const char* c = node->v.text.text; *c; ++c) preBreaks += *c == '\n';
      }
      if (children)
        for (unsigned i = 0; i < children->length; ++i)
          open.push_back({static_cast<const GumboNode*>(children->data[i]), within});
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  }
  state.counters["elements"] = elements;
  state.counters["text_chars"] = characters;
  state.counters["printed_chars"] = printed;
  state.counters["br"] = breaks;
  state.counters["pre_line_breaks"] = preBreaks;
  state.counters["title"] = titles;
  state.counters["script"] = scripts;
  // Text of nothing but blanks between elements, which gumbo keeps as
  // nodes of their own.
  state.counters["blank_only_chars"] = blanks;
  state.SetBytesProcessed(state.iterations() * TotalBytes(pages));
}
BENCHMARK(BM_GumboManual)->Unit(benchmark::kMillisecond);

// A paragraph of aCount unknown void elements with text between. As with
// the mixed pages below, each size reads the page once before it is timed:
// the largest size runs once, and its first read taking fresh memory from
// the system would otherwise be set against the smaller sizes' reads of
// memory already theirs, and read as growth.
void BM_ParseUnknownVoidElements(benchmark::State& state) {
  std::string page = "<p>";
  for (int64_t i = 0; i < state.range(0); ++i) page += "<input name=\"n\"> text <wbr>";
  page += "</p>";
  const auto parse = [&] {
    TpsHtmlParser parser("<!-- editing position -->");
    rtl::TStringStream stream(page);
    TpsCharacterEncoding encoding = TpsCharacterEncoding::CreateFromCodePage(rtl::CP_UTF8);
    return parser.Parse(stream, encoding, false);
  };
  size_t elements = 0;
  {
    const auto first = parse();
    for (const TpsChunkElement* e = first->First(); e; e = e->Next) ++elements;
  }
  for (auto _ : state) {
    auto chunk = parse();
    benchmark::DoNotOptimize(chunk.get());
  }
  state.counters["elements"] = static_cast<double>(elements);
  // The time each step of the paragraph takes (two unknown void elements
  // and a word between): the same at every size.
  state.counters["per_element"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseUnknownVoidElements)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The same page at 0.5, 1, 2, 4 and 8 MB (Arg: KB), unchecked and checked:
// the figure per MB (bytes_per_second) must stay the same at every size.
// Each size reads the page once before it is timed: a large size runs only
// a few times, and a first read that takes fresh memory from the system
// would weigh on it alone (and on whichever row came first), where the
// small sizes spread it over many runs. The row prints the page faults each
// MB's parse took (fresh memory from the system, touched for the first
// time): a parse that takes more of them per MB on a large page than on a
// small one grows faster than the page.
long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void ParseMixed(benchmark::State& state, bool checked) {
  const std::string page = bench::MixedPage(static_cast<size_t>(state.range(0)) * 1024);
  const auto parse = [&] {
    TpsHtmlParser parser("<!-- editing position -->");
    rtl::TStringStream stream(page);
    TpsCharacterEncoding encoding = TpsCharacterEncoding::CreateFromCodePage(rtl::CP_UTF8);
    return parser.Parse(stream, encoding, checked);
  };
  parse().reset();
  size_t elements = 0;
  long faults = 0;
  long before = MinorFaults();
  for (auto _ : state) {
    auto chunk = parse();
    state.PauseTiming();
    faults += MinorFaults() - before;
    elements = 0;
    for (const TpsChunkElement* e = chunk->First(); e; e = e->Next) ++elements;
    chunk.reset();
    before = MinorFaults();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
  state.counters["elements"] = static_cast<double>(elements);
  const double megabytes = static_cast<double>(page.size()) / (1024.0 * 1024.0);
  state.counters["faults_per_MB"] =
      state.iterations() ? static_cast<double>(faults) / static_cast<double>(state.iterations()) / megabytes : 0.0;
}
void BM_ParseMixedPage(benchmark::State& state) { ParseMixed(state, false); }
BENCHMARK(BM_ParseMixedPage)->Arg(512)->Arg(1024)->Arg(2048)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond);
void BM_ParseMixedPageChecked(benchmark::State& state) { ParseMixed(state, true); }
BENCHMARK(BM_ParseMixedPageChecked)->Arg(512)->Arg(1024)->Arg(2048)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond);

}  // namespace
