// The main dictionary reader against the dictionary every build compiles
// from Debian's word list, and against small lists compiled here.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "SpellTestSupport.h"
#include "rtl/StringList.h"
#include "spell/engine/lx3MainDictionary.h"
#include "spell/engine/lx3PhoneticsMap.h"
#include "spell/engine/lx3Text.h"

using namespace spell;
using spell_test::AmericanAdmPath;
using spell_test::AmericanWords;

namespace {

std::vector<std::string> Enumerate(TMainDictionary& d) {
  std::vector<std::string> words;
  d.EnumerateAll([&](std::string_view w) { words.emplace_back(w); });
  return words;
}

std::vector<std::string> Candidates(TMainDictionary& d, const TPhoneticsMap& map, const std::string& word) {
  rtl::TStringList list;
  d.FindPhoneticCandidates(word, map, list);
  std::vector<std::string> out;
  for (Integer i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

// The candidates the walk must give, from a scan of the sorted list: words
// that start with the word's first letters and have its key, in byte order,
// without case-insensitive repeats; a word whose key is longer than the
// target's (or that met a full list) cuts every word it begins.
std::vector<std::string> ScanCandidates(const std::vector<std::string>& sorted, const std::unordered_set<std::string>& set,
                                        const TPhoneticsMap& map, const std::string& word) {
  std::vector<std::string> out;
  const std::string target = map.GetPhoneticKey(word);
  if (target.size() < 2) return out;
  const std::string prefix = word.substr(0, std::min<size_t>(word.size(), static_cast<size_t>(map.StartDepth())));
  std::set<std::string> cut;
  for (auto it = std::lower_bound(sorted.begin(), sorted.end(), prefix);
       it != sorted.end() && it->compare(0, prefix.size(), prefix) == 0; ++it) {
    const std::string& w = *it;
    bool below = false;
    for (size_t n = prefix.size(); n < w.size() && !below; ++n) below = cut.count(w.substr(0, n)) > 0;
    if (below) continue;
    const std::string key = map.GetPhoneticKey(w);
    if (key != target) {
      if (key.size() > target.size()) cut.insert(w);
      continue;
    }
    if (out.size() > 500) {
      cut.insert(w);
      continue;
    }
    bool repeat = false;
    for (const std::string& o : out) repeat = repeat || EngineSameText(o, w);
    if (!repeat) out.push_back(w);
  }
  (void)set;
  return out;
}

class AmericanAdm : public ::testing::Test {
 protected:
  void SetUp() override {
    dict.Open(AmericanAdmPath());
    ASSERT_EQ(dict.FileName(), AmericanAdmPath()) << "the build compiles American.adm";
  }
  TMainDictionary dict;
};

}  // namespace

TEST_F(AmericanAdm, HeaderAndEveryWord) {
  EXPECT_EQ(dict.Title(), "American English");
  EXPECT_EQ(dict.Language(), 1033u);
  ASSERT_FALSE(AmericanWords().empty()) << spell_test::WordListPath() << " is missing: install Debian's wamerican-large";
  EXPECT_EQ(dict.WordCount(), AmericanWords().size());
  EXPECT_GE(dict.NodeCount(), 65535u);  // 2- and 3-byte references in use
  EXPECT_FALSE(dict.Active());  // mapped on first use
  for (const std::string& w : AmericanWords()) {
    Integer matched = 0;
    ASSERT_TRUE(dict.Lookup(w, matched)) << w;
    ASSERT_EQ(matched, static_cast<Integer>(w.size()));
  }
  EXPECT_TRUE(dict.Active());
  // Possessives of listed words are left to the rule; the others stay.
  // The examples come from the list the build compiled, whatever its
  // release holds.
  const std::vector<std::string> lines = spell_test::ReadLines(spell_test::WordListPath());
  const std::unordered_set<std::string> listed(lines.begin(), lines.end());
  std::string ruled, kept, accented;
  for (const std::string& l : lines) {
    const bool ascii = std::all_of(l.begin(), l.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && l.size() > 2 && l.compare(l.size() - 2, 2, "'s") == 0) {
      std::string& example = listed.count(l.substr(0, l.size() - 2)) ? ruled : kept;
      if (example.empty()) example = l;
    }
    if (!ascii && accented.empty() && l.find("\xC3\xA9") != std::string::npos) accented = l;
  }
  ASSERT_FALSE(ruled.empty());
  EXPECT_TRUE(dict.WordExists(ruled.substr(0, ruled.size() - 2))) << ruled;
  EXPECT_FALSE(dict.WordExists(ruled)) << ruled;
  if (!kept.empty()) {
    EXPECT_TRUE(dict.WordExists(kept)) << kept;
  }
  ASSERT_FALSE(accented.empty()) << "a word with an e acute";
  EXPECT_FALSE(dict.WordExists(accented)) << "UTF-8 " << accented;
  const std::vector<std::string> converted = admc::PrepareWords({accented});
  ASSERT_EQ(converted.size(), 1u);
  EXPECT_TRUE(dict.WordExists(converted[0])) << "Windows-1252 " << accented;
  EXPECT_FALSE(dict.WordExists(""));
  EXPECT_FALSE(dict.WordExists("Dog"));  // case-sensitive
}

TEST_F(AmericanAdm, TrieEnumeratesTheListInByteOrder) {
  EXPECT_EQ(Enumerate(dict), AmericanWords());
  EXPECT_EQ(dict.LastWalkVisits(), dict.NodeCount() - 1);  // every node but the root
}

// Near misses of a seeded sample: each is found exactly when a hash set of
// the words holds it.
TEST_F(AmericanAdm, NearMissesAgreeWithAHashSet) {
  const auto& words = AmericanWords();
  const std::unordered_set<std::string> set(words.begin(), words.end());
  std::string letters;
  {
    std::set<char> seen;
    for (const std::string& w : words) seen.insert(w.begin(), w.end());
    letters.assign(seen.begin(), seen.end());
  }
  std::mt19937 random(20261210);
  std::uniform_int_distribution<size_t> pick(0, words.size() - 1);
  size_t checked = 0, found = 0;
  auto check = [&](const std::string& v) {
    const bool expected = set.count(v) > 0;
    ASSERT_EQ(dict.WordExists(v), expected) << v;
    ++checked;
    found += expected;
  };
  for (int n = 0; n < 2000; ++n) {
    const std::string w = words[pick(random)];
    for (size_t i = 0; i < w.size(); ++i) {
      check(w.substr(0, i) + w.substr(i + 1));
      if (i + 1 < w.size()) {
        std::string t = w;
        std::swap(t[i], t[i + 1]);
        check(t);
      }
      for (char c : letters) {
        std::string s = w;
        s[i] = c;
        check(s);
      }
    }
    for (size_t i = 0; i <= w.size(); ++i)
      for (char c : letters) check(w.substr(0, i) + c + w.substr(i));
  }
  EXPECT_GT(found, 2000u);  // the sample reaches real neighbours, not only misses
  EXPECT_GT(checked, 1000000u);
}

TEST_F(AmericanAdm, PhoneticCandidatesEqualAScanOfTheList) {
  const auto& words = AmericanWords();
  const std::unordered_set<std::string> set(words.begin(), words.end());
  TPhoneticsMap english, general;
  english.SetLanguage(1033);
  general.SetLanguage(0);
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> pick(0, words.size() - 1);
  std::vector<std::string> misspellings = {"nite", "thot", "speling", "fone", "recieve", "seperate", "definately",
                                           "occured", "wierd", "goverment", "knowlege", "Thier"};
  while (misspellings.size() < 300) {
    std::string w = words[pick(random)];
    if (w.size() < 4) continue;
    const size_t i = 2 + random() % (w.size() - 2);
    switch (random() % 3) {
      case 0: w.erase(i, 1); break;
      case 1: w[i] = static_cast<char>('a' + random() % 26); break;
      default: w.insert(i, 1, static_cast<char>('a' + random() % 26)); break;
    }
    misspellings.push_back(w);
  }
  size_t nonEmpty = 0;
  for (const std::string& m : misspellings)
    for (const TPhoneticsMap* map : {&english, &general}) {
      const auto got = Candidates(dict, *map, m);
      ASSERT_EQ(got, ScanCandidates(words, set, *map, m)) << m;
      EXPECT_LE(dict.LastWalkVisits(), dict.NodeCount());
      nonEmpty += !got.empty();
    }
  EXPECT_GT(nonEmpty, 300u);
  const auto nite = Candidates(dict, english, "nite");
  EXPECT_NE(std::find(nite.begin(), nite.end(), "night"), nite.end());
  EXPECT_TRUE(Candidates(dict, english, "a").empty());  // key shorter than 2
}

// Edits between a and b, both in lower case (insertions, deletions,
// replacements, swaps of neighbours, no letter edited twice); beyond
// limit, some number above it.
int Edits(const std::string& a, const std::string& b, int limit) {
  static std::vector<int> t;
  const size_t w = b.size() + 1;
  t.assign((a.size() + 1) * w, 0);
  for (size_t i = 0; i <= a.size(); ++i) t[i * w] = static_cast<int>(i);
  for (size_t j = 0; j <= b.size(); ++j) t[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    int best = t[i * w];
    for (size_t j = 1; j <= b.size(); ++j) {
      int v = std::min({t[(i - 1) * w + j] + 1, t[i * w + j - 1] + 1, t[(i - 1) * w + j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) v = std::min(v, t[(i - 2) * w + j - 2] + 1);
      t[i * w + j] = v;
      best = std::min(best, v);
    }
    // A swap reaches back two rows, so two rows past the limit end it.
    if (best > limit && (i < 2 || *std::min_element(t.begin() + static_cast<std::ptrdiff_t>((i - 1) * w),
                                                    t.begin() + static_cast<std::ptrdiff_t>(i * w)) > limit))
      return limit + 1;
  }
  return t[a.size() * w + b.size()];
}

// The walk for words a few edits away gives exactly the list's words
// within reach, in byte order (the trie's), each once, and leaves out what
// the list already holds; it stops at the limit and never visits more
// nodes than the file has.
TEST_F(AmericanAdm, NearWordsEqualAScanOfTheList) {
  const auto& words = AmericanWords();
  std::vector<std::string> lowered;
  for (const std::string& w : words) lowered.push_back(EngineLowerCase(w));
  const std::vector<std::string> typed = {"tounge", "rember", "abolustely", "akumulator", "Wich", "TEH", "x", "qqqqqq",
                                          "allpications", "acchiev", "seperate", "definately"};
  for (const std::string& t : typed)
    for (Integer reach : {1, 2}) {
      std::vector<std::string> expected;
      const std::string lower = EngineLowerCase(t);
      for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = lowered[i];
        const size_t shorter = std::min(w.size(), t.size()), longer = std::max(w.size(), t.size());
        if (longer - shorter <= static_cast<size_t>(reach) && Edits(lower, w, reach) <= reach) expected.push_back(words[i]);
      }
      rtl::TStringList list;
      dict.FindNearWords(t, reach, list, 100000);
      std::vector<std::string> got;
      for (Integer i = 0; i < list.Count(); ++i) got.push_back(list[i]);
      EXPECT_EQ(got, expected) << t << " within " << reach;
      EXPECT_LE(dict.LastWalkVisits(), dict.NodeCount());
    }
  rtl::TStringList list;
  dict.FindNearWords("tounge", 2, list, 100000);
  EXPECT_GE(list.IndexOf("tongue"), 0);
  EXPECT_GE(list.IndexOf("lounge"), 0);
  // A held word is not added again; the limit counts what the list holds.
  const Integer all = list.Count();
  ASSERT_GT(all, 6);
  rtl::TStringList some;
  some.Add("tongue");
  some.Add("elsewhere");
  dict.FindNearWords("tounge", 2, some, 5);
  EXPECT_EQ(some.Count(), 5);
  EXPECT_EQ(some.IndexOf("tongue"), 0);
  EXPECT_EQ(some[2], list[0] == "tongue" ? list[1] : list[0]);
  // Nothing for an empty word, a negative reach or a full list.
  some.Clear();
  dict.FindNearWords("", 2, some, 10);
  dict.FindNearWords("tounge", -1, some, 10);
  dict.FindNearWords("tounge", 2, some, 0);
  EXPECT_EQ(some.Count(), 0);
}

TEST(MainDictionary, SmallListWithTwoByteReferences) {
  core_test::ScratchFolder dir("spell-adm");
  admc::Statistics stats;
  const std::vector<std::string> list = {"a",        "I",         "an",      "and",      "ant",     "anthem",
                                         "anthology", "be",       "bee",     "beekeeper", "zebra",  "caf\xC3\xA9",
                                         "x-ray",    "understand", "understanding", "dog", "dog's", "Kinko's"};
  const std::string file = spell_test::CompileAdm(dir.Path(), "small.adm", list, 1036, &stats);
  EXPECT_FALSE(stats.threeByteReferences);
  EXPECT_GT(stats.classCounts[1] + stats.classCounts[2] + stats.classCounts[3] + stats.classCounts[4] +
                stats.classCounts[5] + stats.classCounts[6] + stats.classCounts[7] + stats.classCounts[8],
            0u);  // runs of single letters folded
  TMainDictionary d;
  d.Open(file);
  ASSERT_EQ(d.FileName(), file);
  EXPECT_EQ(d.Language(), 1036u);
  EXPECT_EQ(d.Title(), "Test small.adm");
  EXPECT_EQ(d.WordCount(), 17u);  // "dog's" left to the possessive rule
  struct Case {
    std::string word;
    bool found;
  } cases[] = {
      {"a", true},        {"I", true},           {"b", false},       {"an", true},
      {"anthem", true},   {"anthe", false},      {"anth", false},    {"anthemx", false},
      {"beekeeper", true}, {"beekeepe", false},  {"beek", false},    {"caf\xE9", true},
      {"understanding", true}, {"understandin", false}, {"x-ray", true}, {"dog's", false},
      {"Kinko's", true},  {"zebra", true},       {"zebras", false},  {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(d.WordExists(c.word), c.found) << c.word;
  auto sorted = admc::PrepareWords(list);
  EXPECT_EQ(Enumerate(d), sorted);
  // A lookup counts the letters it matched.
  Integer matched = 0;
  EXPECT_FALSE(d.Lookup("anthx", matched));
  EXPECT_EQ(matched, 4);
}

TEST(MainDictionary, OpenFailuresAndReopening) {
  core_test::ScratchFolder dir("spell-open");
  const std::string one = spell_test::CompileAdm(dir.Path(), "one.adm", {"alpha", "beta"});
  const std::string two = spell_test::CompileAdm(dir.Path(), "two.adm", {"gamma", "delta"});
  TMainDictionary d;
  d.Open(one);
  EXPECT_TRUE(d.WordExists("alpha"));
  d.CountHit();
  EXPECT_EQ(d.HitCount(), 1u);
  ASSERT_TRUE(d.Active());

  // Exactly 1024 bytes: refused; the name stays, the mapping is closed and
  // the hits start again.
  const std::string shortFile = (dir.Path() / "short.adm").string();
  core_test::WriteFile(shortFile, core_test::Slurp(one).substr(0, 1024));
  d.Open(shortFile);
  EXPECT_EQ(d.FileName(), one);
  EXPECT_FALSE(d.Active());
  EXPECT_EQ(d.HitCount(), 0u);
  EXPECT_TRUE(d.WordExists("beta"));  // activates again on use

  // A missing file changes nothing at all.
  d.CountHit();
  d.Open((dir.Path() / "missing.adm").string());
  EXPECT_TRUE(d.Active());
  EXPECT_EQ(d.HitCount(), 1u);

  // Another banner is refused.
  std::string foreign = core_test::Slurp(one);
  foreign[0] = 'X';
  const std::string foreignFile = (dir.Path() / "foreign.adm").string();
  core_test::WriteFile(foreignFile, foreign);
  d.Open(foreignFile);
  EXPECT_EQ(d.FileName(), one);

  // A valid file while active: the mapping is closed and opened again.
  ASSERT_TRUE(d.WordExists("alpha"));
  d.Open(two);
  EXPECT_EQ(d.FileName(), two);
  EXPECT_TRUE(d.Active());
  EXPECT_TRUE(d.WordExists("gamma"));
  EXPECT_FALSE(d.WordExists("alpha"));
}

// A look-up remembers the child a set of many children gave for a letter:
// asked again it answers the same, and a dictionary opened again, or
// another one of the same shape, is read afresh.
TEST(MainDictionary, LookUpsAnswerTheSameAgainAndAfterReopening) {
  core_test::ScratchFolder dir("spell-memo");
  const std::vector<std::string> oneWords = {"abca", "abcb", "abcc", "abcd", "abce", "abcdef", "abcdeg"};
  const std::vector<std::string> twoWords = {"abcf", "abcg", "abch", "abci", "abcj", "abcfef", "abcfeg"};
  const std::string one = spell_test::CompileAdm(dir.Path(), "one.adm", oneWords);
  const std::string two = spell_test::CompileAdm(dir.Path(), "two.adm", twoWords);
  const std::vector<std::string> asked = {"abca", "abce", "abcf", "abcj", "abcz", "abcdef", "abcdex", "abcfef", "abc"};
  const auto expectListed = [&](TMainDictionary& d, const std::vector<std::string>& aWords, const char* aWhen) {
    const std::set<std::string> listed(aWords.begin(), aWords.end());
    for (int pass = 0; pass < 2; ++pass)
      for (const std::string& w : asked) EXPECT_EQ(d.WordExists(w), listed.count(w) > 0) << aWhen << ", " << w;
  };
  TMainDictionary d;
  d.Open(one);
  expectListed(d, oneWords, "first opening");
  d.Open(two);
  expectListed(d, twoWords, "another file opened");
  d.SetActive(false);
  d.Open(one);
  expectListed(d, oneWords, "closed and opened again");
}

// Every word of the list and a near miss of each, asked twice in a row
// (the second answer the remembered one) and again in another order, when
// other words have taken their places: each ask answers as the walk does,
// the letters matched and the use level included.
TEST_F(AmericanAdm, RememberedWordsAnswerAsTheirWalk) {
  const auto& words = AmericanWords();
  const std::unordered_set<std::string> set(words.begin(), words.end());
  struct Answer {
    bool found;
    Integer matched, use;
    bool operator==(const Answer&) const = default;
  };
  const auto ask = [&](const std::string& w) {
    Integer matched = -1;
    const bool found = dict.Lookup(w, matched);
    return Answer{found, matched, dict.WordUse(w)};
  };
  std::vector<std::string> asked;
  for (const std::string& w : words) {
    asked.push_back(w);
    asked.push_back(w + "zq");              // a miss below a found word
    asked.push_back(w.substr(0, w.size() - 1));  // often a prefix only
  }
  std::vector<Answer> first;
  first.reserve(asked.size());
  for (const std::string& w : asked) {
    const Answer a = ask(w);
    ASSERT_EQ(a.found, set.count(w) > 0) << w;
    ASSERT_EQ(ask(w), a) << "asked again: " << w;
    first.push_back(a);
  }
  EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const Answer& a) { return a.use > 0; }));
  std::vector<size_t> order(asked.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(92));
  for (size_t i : order) ASSERT_EQ(ask(asked[i]), first[i]) << "in another order: " << asked[i];
}

// Words at and beyond the length a remembered entry holds, a word of one
// letter, and a miss part way: each answered alike three times, and after
// the dictionary is closed and opened on another file.
TEST(MainDictionary, RememberedAnswersKeepTheLettersMatched) {
  core_test::ScratchFolder dir("spell-word-memo");
  const std::string long23 = "abcdefghijklmnopqrstuvw", long24 = long23 + "x", long30 = long24 + "yzabcd";
  const std::string one =
      spell_test::CompileAdm(dir.Path(), "one.adm", {"a", "an", "anthem", long23, long24, long30});
  const std::string two = spell_test::CompileAdm(dir.Path(), "two.adm", {"an", "anthology", long24});
  struct Case {
    std::string word;
    bool foundInOne;
    Integer matchedInOne;
    bool foundInTwo;
    Integer matchedInTwo;
  } cases[] = {
      {"a", true, 1, false, 0},  // one letter: the first-letter table answers
      {"an", true, 2, true, 2},
      {"anthx", false, 4, false, 4},
      {"anthem", true, 6, false, 4},
      {"anthology", false, 4, true, 9},
      {long23, true, 23, false, 23},
      {long24, true, 24, true, 24},
      {long30, true, 30, false, 24},
      {long23.substr(0, 22) + "z", false, 22, false, 22},
      {"q", false, 0, false, 0},
  };
  TMainDictionary d;
  const auto check = [&](bool inOne, const char* when) {
    for (int pass = 0; pass < 3; ++pass)
      for (const Case& c : cases) {
        Integer matched = -1;
        EXPECT_EQ(d.Lookup(c.word, matched), inOne ? c.foundInOne : c.foundInTwo) << when << ", " << c.word;
        EXPECT_EQ(matched, inOne ? c.matchedInOne : c.matchedInTwo) << when << ", " << c.word;
      }
  };
  d.Open(one);
  check(true, "first file");
  d.Open(two);
  check(false, "another file opened");
  d.SetActive(false);
  d.Open(one);
  check(true, "closed and opened again");
}

TEST(MainDictionary, PhoneticWalkStopsAddingAt501) {
  core_test::ScratchFolder dir("spell-501");
  std::vector<std::string> words;
  const std::string vowels = "aeiou";
  for (char a : vowels)
    for (char b : vowels)
      for (char c : vowels)
        for (char e : vowels) words.push_back(std::string("ba") + a + b + c + e);  // 625 words keyed "ba"
  const std::string file = spell_test::CompileAdm(dir.Path(), "many.adm", words);
  TMainDictionary d;
  d.Open(file);
  TPhoneticsMap map;
  map.SetLanguage(1033);
  ASSERT_EQ(map.GetPhoneticKey("baeiou"), "ba");
  EXPECT_EQ(Candidates(d, map, "baxxx").size(), 0u);  // key "baks...": no word has it
  const auto got = Candidates(d, map, "bauuu");
  EXPECT_EQ(got.size(), 501u);
  // A list that already holds suggestions from elsewhere fills to 501 too.
  rtl::TStringList list;
  for (int i = 0; i < 400; ++i) list.Add("other" + std::to_string(i));
  d.FindPhoneticCandidates("bauuu", map, list);
  EXPECT_EQ(list.Count(), 501);
}

TEST(MainDictionary, InactiveWithoutAFile) {
  TMainDictionary d;
  EXPECT_FALSE(d.WordExists("word"));
  d.SetActive(true);
  EXPECT_FALSE(d.Active());
  TPhoneticsMap map;
  map.SetLanguage(1033);
  rtl::TStringList list;
  d.FindPhoneticCandidates("word", map, list);
  EXPECT_EQ(list.Count(), 0);
}
