// The spell-checker component beside Hunspell and nuspell on the same word
// list: WordAcceptable (with the number of the manual's words on which it
// and Hunspell disagree: one, "URLS", which Hunspell takes as the capitals
// of "URLs" and the component's case rule does not) and a counting walk
// with spelling over the Apache manual beside Hunspell cutting the same
// text into words and checking each (both print the words and errors they
// counted); suggestions per second and the top-one and top-five hit rates on
// codespell's misspelling pairs (every 10th pair whose correction is one
// word of the list and whose misspelling is not).
//
// Real pages: the component as the program ships it (American.adm) beside
// Hunspell with Debian's own en_US dictionary, on a fixed set of real page
// words (the distinct words of the Apache manual pages tests/data
// carries): the share of words each rejects, the share of the words
// Hunspell accepts that the component rejects (its false positives against
// the peer), and words per second, from one run.
//
// The main dictionary: the time to open American.adm and answer the first
// look-up, beside the time Hunspell takes to load Debian's en_US; and for
// each of Debian's American lists (wamerican, -large, -huge, those
// installed) compiled the same way, its size, its open time and the
// component's false positives with it on the same real page words.
#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>
#include <nuspell/dictionary.hxx>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "ApacheWords.h"
#include "HunspellWordList.h"
#include "ShippedChecker.h"
#include "WordSplit.h"
#include "spell/engine/lx3MainDictionary.h"
#include "spell/engine/lx3SpellBase.h"
#include "spell/engine/lx3StringParser.h"
#include "spell/engine/lx3Text.h"

namespace {

struct Data {
  spell_bench::HunspellWordList list{{"TRY", "REP", "ICONV", "WORDCHARS"}};
  std::vector<std::string> words;  // the manual's words
  std::string pages;               // the manual's words as one text
  std::vector<std::pair<std::string, std::string>> pairs;
  const std::string& aff = list.aff;
  const std::string& dic = list.dic;
  std::unique_ptr<spell::TLexaSpell3Base> component;

  Data() {
    words = spell_bench::ApacheManualWords();
    for (const auto& w : words) pages += w + " ";
    std::ifstream c("/usr/lib/python3/dist-packages/codespell_lib/data/dictionary.txt");
    size_t n = 0;
    for (std::string line; std::getline(c, line);) {
      const size_t arrow = line.find("->");
      if (arrow == std::string::npos) continue;
      const std::string wrong = line.substr(0, arrow), right = line.substr(arrow + 2);
      if (right.find(',') != std::string::npos || right.find(' ') != std::string::npos) continue;
      if (!list.listed.count(right) || list.listed.count(wrong)) continue;
      if (n++ % 10 == 0) pairs.emplace_back(wrong, right);
    }
    component = std::make_unique<spell::TLexaSpell3Base>();
    component->SetConfigStorage(spell::csNone);
    component->ConfigDictionaryDir().Clear();
    component->ConfigDictionaryDir().Add(list.folder.string());
    component->ConfigDictionaryDir().Add(TOLVANE_BIN_DIR);
    component->SuggestionsLearning = false;
    component->Config().EnsureLoaded();
    component->Config().SetOptions(component->Config().GetOptions() | spell::SpellOption(spell::soHTML));
  }
  ~Data() { component.reset(); }
};

Data& D() {
  static Data data;
  return data;
}
const bool kDataReady = (D(), true);

// The CSV output has one header for every row, taken from the first row
// reported, and stops at a row with a counter the header lacks: each row
// carries every counter of the program, 0 for what it does not measure.
void AllCounters(benchmark::State& state) {
  for (const char* name :
       {"words", "accepted", "disagreements", "errors", "pairs", "top1", "top5", "rejected", "rejectedOfOther",
        "bytes"})
    state.counters[name] = 0;
}

// The words of the manual on which the component and Hunspell, both with
// the same word list, give different verdicts: a speed-up must leave it
// as it was.
size_t WordListDisagreements() {
  Hunspell h(D().aff.c_str(), D().dic.c_str());
  auto& s = *D().component;
  size_t disagreements = 0;
  for (const auto& w : D().words) disagreements += s.WordAcceptable(w) != spell_bench::SpellWithPossessives(h, w);
  return disagreements;
}

void BM_WordAcceptable_Tolvane(benchmark::State& state) {
  AllCounters(state);
  auto& s = *D().component;
  size_t accepted = 0;
  for (auto _ : state) {
    accepted = 0;
    for (const auto& w : D().words) accepted += s.WordAcceptable(w);
    benchmark::DoNotOptimize(accepted);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * D().words.size()));
  state.counters["words"] = static_cast<double>(D().words.size());
  state.counters["accepted"] = static_cast<double>(accepted);
  state.counters["disagreements"] = static_cast<double>(WordListDisagreements());
}
BENCHMARK(BM_WordAcceptable_Tolvane)->Unit(benchmark::kMillisecond);

void BM_CountWordsWithSpelling_Tolvane(benchmark::State& state) {
  AllCounters(state);
  auto& s = *D().component;
  for (auto _ : state) {
    spell::AnsiString text = D().pages;
    spell::TStringParser parser;
    parser.Initialize(&text);
    spell::Integer words = 0, errors = 0;
    bool has = false;
    s.CountWords(&parser, 2, words, errors, has, false, true);
    benchmark::DoNotOptimize(errors);
    state.counters["words"] = static_cast<double>(words);
    state.counters["errors"] = static_cast<double>(errors);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * D().words.size()));
}
BENCHMARK(BM_CountWordsWithSpelling_Tolvane)->Unit(benchmark::kMillisecond);

// The same work with Hunspell: the same text cut into words (letters,
// digits and inner apostrophes; the rest separates), each word counted and
// checked, with the component's rules: a word of one character, and a
// possessive of a listed word, are taken, and a taken word is a repeat (an
// error) when it is the last word taken and the text before its blank ends
// with it, as in "the the" and "the bathe the".
void BM_CountWordsWithSpelling_Hunspell(benchmark::State& state) {
  AllCounters(state);
  Hunspell h(D().aff.c_str(), D().dic.c_str());
  std::string word;
  for (auto _ : state) {
    size_t words = 0, errors = 0;
    std::string_view before, taken;  // the word before, the last word taken
    spell_bench::ForEachWord(D().pages, [&](std::string_view w) {
      word.assign(w);
      ++words;
      if (!(spell_bench::IsOneCharacter(w) || spell_bench::SpellWithPossessives(h, word))) {
        ++errors;
      } else {
        errors += w == taken && before.ends_with(w);
        taken = w;
      }
      before = w;
    });
    benchmark::DoNotOptimize(errors);
    state.counters["words"] = static_cast<double>(words);
    state.counters["errors"] = static_cast<double>(errors);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * D().words.size()));
}
BENCHMARK(BM_CountWordsWithSpelling_Hunspell)->Unit(benchmark::kMillisecond);

void BM_Spell_Hunspell(benchmark::State& state) {
  AllCounters(state);
  Hunspell h(D().aff.c_str(), D().dic.c_str());
  size_t accepted = 0;
  for (auto _ : state) {
    accepted = 0;
    for (const auto& w : D().words) accepted += spell_bench::SpellWithPossessives(h, w);
    benchmark::DoNotOptimize(accepted);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * D().words.size()));
  state.counters["words"] = static_cast<double>(D().words.size());
  state.counters["accepted"] = static_cast<double>(accepted);
}
BENCHMARK(BM_Spell_Hunspell)->Unit(benchmark::kMillisecond);

void BM_Spell_Nuspell(benchmark::State& state) {
  AllCounters(state);
  nuspell::Dictionary n;
  n.load_aff_dic(D().aff);
  size_t accepted = 0;
  for (auto _ : state) {
    accepted = 0;
    for (const auto& w : D().words) accepted += spell_bench::SpellWithPossessives(n, w);
    benchmark::DoNotOptimize(accepted);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * D().words.size()));
  state.counters["words"] = static_cast<double>(D().words.size());
  state.counters["accepted"] = static_cast<double>(accepted);
}
BENCHMARK(BM_Spell_Nuspell)->Unit(benchmark::kMillisecond);

template <typename Suggest>
void HitRates(benchmark::State& state, Suggest suggest) {
  AllCounters(state);
  size_t top1 = 0, top5 = 0, asked = 0;
  for (auto _ : state) {
    for (const auto& [wrong, right] : D().pairs) {
      const std::vector<std::string> list = suggest(wrong);
      ++asked;
      if (!list.empty() && list[0] == right) ++top1;
      for (size_t i = 0; i < list.size() && i < 5; ++i)
        if (list[i] == right) {
          ++top5;
          break;
        }
    }
  }
  state.counters["pairs"] = static_cast<double>(D().pairs.size());
  state.counters["top1"] = static_cast<double>(top1) / static_cast<double>(asked);
  state.counters["top5"] = static_cast<double>(top5) / static_cast<double>(asked);
  state.SetItemsProcessed(static_cast<int64_t>(asked));
}

void BM_Suggest_Tolvane(benchmark::State& state) {
  auto& s = *D().component;
  HitRates(state, [&](const std::string& w) {
    rtl::TStringList list;
    s.GetSuggestions(w, 5, list);
    std::vector<std::string> out;
    for (spell::Integer i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
  });
}
BENCHMARK(BM_Suggest_Tolvane)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Suggest_Hunspell(benchmark::State& state) {
  Hunspell h(D().aff.c_str(), D().dic.c_str());
  HitRates(state, [&](const std::string& w) { return h.suggest(w); });
}
BENCHMARK(BM_Suggest_Hunspell)->Unit(benchmark::kMillisecond)->Iterations(1);

// The fixed set: each distinct word of the carried pages once. The pages
// are proofread, so nearly every word a checker rejects there is a false
// positive of that checker.
const std::vector<std::string>& RealPageWords() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> all = spell_bench::ApacheManualWords(std::string(TOLVANE_SOURCE_DIR) +
                                                                  "/tests/data/apache-manual/en");
    std::set<std::string> distinct(all.begin(), all.end());
    return std::vector<std::string>(distinct.begin(), distinct.end());
  }();
  return words;
}

// The component as the program ships it: American.adm beside the program.
spell::TLexaSpell3Base& ShippedComponent() { return spell_bench::ShippedChecker(); }

// The peer: Hunspell with Debian's en_US dictionary (hunspell-en-us).
Hunspell& DebianHunspell() {
  static Hunspell h("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
  return h;
}

// One checker over the fixed set: the share of words it rejects
// ("rejected") and the share of the words the other accepts that it
// rejects ("rejectedOfOther"), and its words per second.
template <typename Check, typename Other>
void RealPageWords(benchmark::State& state, Check check, Other other) {
  AllCounters(state);
  const auto& words = RealPageWords();
  size_t rejected = 0, otherAccepted = 0, rejectedOfOther = 0;
  std::vector<bool> verdicts(words.size());
  for (auto _ : state)
    for (size_t i = 0; i < words.size(); ++i) verdicts[i] = check(words[i]);
  for (size_t i = 0; i < words.size(); ++i) {
    rejected += !verdicts[i];
    if (other(words[i])) {
      ++otherAccepted;
      rejectedOfOther += !verdicts[i];
    }
  }
  state.counters["words"] = static_cast<double>(words.size());
  state.counters["rejected"] = static_cast<double>(rejected) / static_cast<double>(words.size());
  state.counters["rejectedOfOther"] = static_cast<double>(rejectedOfOther) / static_cast<double>(otherAccepted);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size()));
}

bool ShippedAccepts(const std::string& w) { return ShippedComponent().WordAcceptable(w); }
bool PeerAccepts(const std::string& w) { return DebianHunspell().spell(w); }

void BM_RealPageWords_Tolvane(benchmark::State& state) { RealPageWords(state, ShippedAccepts, PeerAccepts); }
BENCHMARK(BM_RealPageWords_Tolvane)->Unit(benchmark::kMillisecond);

void BM_RealPageWords_Hunspell(benchmark::State& state) { RealPageWords(state, PeerAccepts, ShippedAccepts); }
BENCHMARK(BM_RealPageWords_Hunspell)->Unit(benchmark::kMillisecond);

// Open and first look-up: the mapping is made on the first word.
double OpenAndFirstLookUp(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    spell::TMainDictionary d;
    d.Open(file);
    benchmark::DoNotOptimize(d.WordExists("the"));
  }
  return static_cast<double>(std::filesystem::file_size(file));
}

void BM_DictionaryLoad_Tolvane(benchmark::State& state) {
  AllCounters(state);
  state.counters["bytes"] = OpenAndFirstLookUp(state, std::string(TOLVANE_BIN_DIR) + "/American.adm");
}
BENCHMARK(BM_DictionaryLoad_Tolvane)->Unit(benchmark::kMicrosecond);

void BM_DictionaryLoad_Hunspell(benchmark::State& state) {
  AllCounters(state);
  for (auto _ : state) {
    Hunspell h("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
    benchmark::DoNotOptimize(h.spell("the"));
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size("/usr/share/hunspell/en_US.dic") +
                                                std::filesystem::file_size("/usr/share/hunspell/en_US.aff"));
}
BENCHMARK(BM_DictionaryLoad_Hunspell)->Unit(benchmark::kMicrosecond);

// One of Debian's lists compiled into a scratch folder as American.adm, and
// a component that finds it there.
struct CompiledList {
  std::filesystem::path folder;
  std::string adm;
  spell::TLexaSpell3Base component;
  explicit CompiledList(const std::string& list) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "spell-bench-list-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    folder = tmpl;
    adm = (folder / "American.adm").string();
    std::ifstream in(list, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::ofstream(adm, std::ios::binary) << admc::Compile(admc::PrepareWords(lines), admc::Options{});
    component.SetConfigStorage(spell::csNone);
    component.ConfigDictionaryDir().Clear();
    component.ConfigDictionaryDir().Add(folder.string());
    component.SuggestionsLearning = false;
    component.SetConfigDefaultActiveCustom("");
    component.Config().EnsureLoaded();
  }
  ~CompiledList() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

void BM_WordList(benchmark::State& state, const char* list) {
  AllCounters(state);
  if (!std::filesystem::exists(list)) {
    state.SkipWithError("the list is not installed");
    return;
  }
  CompiledList c(list);
  state.counters["bytes"] = OpenAndFirstLookUp(state, c.adm);
  const auto& words = RealPageWords();
  size_t peerAccepted = 0, rejected = 0;
  for (const std::string& w : words)
    if (PeerAccepts(w)) {
      ++peerAccepted;
      rejected += !c.component.WordAcceptable(w);
    }
  state.counters["rejectedOfOther"] = static_cast<double>(rejected) / static_cast<double>(peerAccepted);
}
BENCHMARK_CAPTURE(BM_WordList, wamerican, "/usr/share/dict/american-english")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WordList, wamerican_large, "/usr/share/dict/american-english-large")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WordList, wamerican_huge, "/usr/share/dict/american-english-huge")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
