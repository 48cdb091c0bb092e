// Word look-ups of the main dictionary over the words of the Apache manual,
// beside Hunspell and nuspell on a .dic of the same word list, in one run;
// and the custom dictionary's look-ups and additions beside Hunspell's
// run-time add and spell of the same words.
//
// A look-up finds a word as the checkers do: Hunspell and nuspell accept
// "The" and "HTTP" for listed "the" and "http", and numbers, so the
// component's side asks its checker (the case forms its rules allow, then
// numbers) with the main dictionary alone; the peers are asked a
// possessive of a listed word as the component's rule takes it. Each row prints the words it
// found ("found", and as a share "found%") and the share found by it and
// by Hunspell both ("both%"); the custom dictionary's rows print the words
// each found.
#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>
#include <nuspell/dictionary.hxx>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ApacheWords.h"
#include "HunspellWordList.h"
#include "ShippedChecker.h"
#include "spell/engine/lx3CustomDictionary.h"
#include "spell/engine/lx3MainDictionary.h"

namespace {

struct Data {
  spell_bench::HunspellWordList list;   // the same words American.adm holds
  std::vector<std::string> text;        // the manual's words, UTF-8 (ASCII)
  std::vector<std::string> distinct;    // each once
  const std::string& aff = list.aff;
  const std::string& dic = list.dic;
  std::string emptyDic = (list.folder / "empty.dic").string();

  Data() {
    text = spell_bench::ApacheManualWords();
    const std::set<std::string> unique(text.begin(), text.end());
    distinct.assign(unique.begin(), unique.end());
    // No entries; the count sizes Hunspell's table for the words added later.
    std::ofstream(emptyDic) << distinct.size() << "\n";
  }
};

Data& D() {
  static Data data;
  return data;
}

// The data are made before the first timed loop.
const bool kDataReady = (D(), true);

void Report(benchmark::State& state, size_t perIteration) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * perIteration));
}

// Hunspell's verdict on each word of the text, for the "both" share.
const std::vector<bool>& HunspellFinds() {
  static const std::vector<bool> finds = [] {
    Hunspell h(D().aff.c_str(), D().dic.c_str());
    std::vector<bool> v;
    for (const auto& w : D().text) v.push_back(spell_bench::SpellWithPossessives(h, w));
    return v;
  }();
  return finds;
}

template <typename Finds>
void LookUps(benchmark::State& state, Finds finds) {
  const auto& text = D().text;
  std::vector<bool> found(text.size());
  for (auto _ : state)
    for (size_t i = 0; i < text.size(); ++i) found[i] = finds(text[i]);
  size_t count = 0, both = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    count += found[i];
    both += found[i] && HunspellFinds()[i];
  }
  state.counters["found"] = static_cast<double>(count);
  state.counters["found%"] = 100.0 * static_cast<double>(count) / static_cast<double>(text.size());
  state.counters["both%"] = 100.0 * static_cast<double>(both) / static_cast<double>(text.size());
  Report(state, text.size());
}

void BM_MainLookUp_Tolvane(benchmark::State& state) {
  spell::TLexaSpell3Base& s = spell_bench::ShippedChecker();
  LookUps(state, [&](const std::string& w) { return s.WordAcceptable(w); });
}
BENCHMARK(BM_MainLookUp_Tolvane)->Unit(benchmark::kMillisecond);

void BM_MainSpell_Hunspell(benchmark::State& state) {
  Hunspell h(D().aff.c_str(), D().dic.c_str());
  LookUps(state, [&](const std::string& w) { return spell_bench::SpellWithPossessives(h, w); });
}
BENCHMARK(BM_MainSpell_Hunspell)->Unit(benchmark::kMillisecond);

void BM_MainSpell_Nuspell(benchmark::State& state) {
  nuspell::Dictionary n;
  n.load_aff_dic(D().aff);
  LookUps(state, [&](const std::string& w) { return spell_bench::SpellWithPossessives(n, w); });
}
BENCHMARK(BM_MainSpell_Nuspell)->Unit(benchmark::kMillisecond);

// The dictionary's own look-up of the form as it stands (no case forms,
// no numbers): what the checker's forms each cost.
void BM_MainWordExists_Tolvane(benchmark::State& state) {
  spell::TMainDictionary d;
  d.Open(std::string(TOLVANE_BIN_DIR) + "/American.adm");
  LookUps(state, [&](const std::string& w) { return d.WordExists(w); });
}
BENCHMARK(BM_MainWordExists_Tolvane)->Unit(benchmark::kMillisecond);

void BM_CustomAdd_Tolvane(benchmark::State& state) {
  for (auto _ : state) {
    spell::TCustomDictionary d;
    for (const auto& w : D().distinct) d.AddIgnore(w);
    benchmark::DoNotOptimize(d.WordCount());
  }
  Report(state, D().distinct.size());
}
BENCHMARK(BM_CustomAdd_Tolvane)->Unit(benchmark::kMillisecond);

void BM_CustomAdd_Hunspell(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto h = std::make_unique<Hunspell>(D().aff.c_str(), D().emptyDic.c_str());
    state.ResumeTiming();
    for (const auto& w : D().distinct) h->add(w);
    benchmark::DoNotOptimize(h.get());
    state.PauseTiming();
    h.reset();
    state.ResumeTiming();
  }
  Report(state, D().distinct.size());
}
BENCHMARK(BM_CustomAdd_Hunspell)->Unit(benchmark::kMillisecond);

void BM_CustomLookup_Tolvane(benchmark::State& state) {
  spell::TCustomDictionary d;
  for (const auto& w : D().distinct) d.AddIgnore(w);
  size_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const auto& w : D().text) found += d.IsIgnored(w);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
  Report(state, D().text.size());
}
BENCHMARK(BM_CustomLookup_Tolvane)->Unit(benchmark::kMillisecond);

void BM_CustomSpell_Hunspell(benchmark::State& state) {
  Hunspell h(D().aff.c_str(), D().emptyDic.c_str());
  for (const auto& w : D().distinct) h.add(w);
  size_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const auto& w : D().text) found += h.spell(w);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
  Report(state, D().text.size());
}
BENCHMARK(BM_CustomSpell_Hunspell)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
