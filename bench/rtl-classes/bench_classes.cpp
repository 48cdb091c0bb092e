// Costs of the containers and INI files at the sizes the environment meets:
// sorted name lists (tags, entities), project files of a few hundred pages.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "rtl/Convert.h"
#include "rtl/Files.h"
#include "rtl/IniFiles.h"
#include "rtl/StringList.h"

using namespace rtl;

namespace {

AnsiString Name(int i) { return "Entity" + IntToStr((i * 7919) % 100003); }

// The cost of one name follows the list's size: a binary search and a shift
// of the lines after the new one. The per_name figure shows how it grows.
void BM_SortedAdd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TStringList list;
    list.SetSorted(true);
    for (int i = 0; i < n; ++i) list.Add(Name(i));
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_name"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SortedAdd)->Arg(130)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// ASCII letters compared as upper case, the default order of the list above.
int AsciiUpper(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = AsciiUpper(a[i]), cb = AsciiUpper(b[i]);
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

// The peer: the same names kept sorted in a vector of strings by a binary
// search and an insert, an equal name (any letter case) left out.
void BM_SortedAddVectorPeer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<std::string> list;
    for (int i = 0; i < n; ++i) {
      std::string name = Name(i);
      auto at = std::lower_bound(list.begin(), list.end(), name, LessIgnoringCase);
      if (at != list.end() && !LessIgnoringCase(name, *at)) continue;
      list.insert(at, std::move(name));
    }
    benchmark::DoNotOptimize(list.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_name"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SortedAddVectorPeer)->Arg(130)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The second peer: Qt's string list kept sorted the same way, its names
// made as Qt strings and compared without letter case.
void BM_SortedAddQStringListPeer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto less = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
  for (auto _ : state) {
    QStringList list;
    for (int i = 0; i < n; ++i) {
      QString name = QStringLiteral("Entity") + QString::number((i * 7919) % 100003);
      auto at = std::lower_bound(list.begin(), list.end(), name, less);
      if (at != list.end() && !less(name, *at)) continue;
      list.insert(at, std::move(name));
    }
    benchmark::DoNotOptimize(list.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_name"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SortedAddQStringListPeer)->Arg(130)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_SortedFind(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TStringList list;
  list.SetSorted(true);
  for (int i = 0; i < n; ++i) list.Add(Name(i));
  int i = 0;
  for (auto _ : state) {
    Integer index;
    benchmark::DoNotOptimize(list.Find(Name(i++ % n), index));
  }
}
BENCHMARK(BM_SortedFind)->Arg(130)->Arg(10000);

// A project file with `files` entries, three keys each.
AnsiString ProjectFile(int files) {
  AnsiString path = TempFolder() + "bench-rtl-classes-" + IntToStr(static_cast<Int64>(::getpid())) + ".PJT";
  TMemIniFile ini(path);
  ini.WriteInteger("PROJECT", "NUM.FILES", files);
  for (int i = 0; i < files; ++i) {
    ini.WriteString("FILES", "FILE." + IntToStr(i) + ".Name", "pages\\page" + IntToStr(i) + ".htm");
    ini.WriteBool("FILES", "FILE." + IntToStr(i) + ".ACTIVE", true);
    ini.WriteBool("FILES", "FILE." + IntToStr(i) + ".OPEN", false);
  }
  ini.UpdateFile();
  return path;
}

void BM_MemIniLoadProject(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  AnsiString path = ProjectFile(files);
  for (auto _ : state) {
    TMemIniFile ini(path);
    int n = ini.ReadInteger("PROJECT", "NUM.FILES", 0);
    for (int i = 0; i < n; ++i)
      benchmark::DoNotOptimize(ini.ReadString("FILES", "FILE." + IntToStr(i) + ".Name", ""));
  }
  DeleteFile(path);
}
BENCHMARK(BM_MemIniLoadProject)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_IniFileRead(benchmark::State& state) {
  AnsiString path = ProjectFile(static_cast<int>(state.range(0)));
  TIniFile ini(path);
  for (auto _ : state) benchmark::DoNotOptimize(ini.ReadString("PROJECT", "NUM.FILES", ""));
  DeleteFile(path);
}
BENCHMARK(BM_IniFileRead)->Arg(20)->Arg(500);

void BM_IniFileWrite(benchmark::State& state) {
  AnsiString path = ProjectFile(static_cast<int>(state.range(0)));
  TIniFile ini(path);
  int i = 0;
  for (auto _ : state) ini.WriteInteger("udp.settings", "Announce.port", i++);
  DeleteFile(path);
}
BENCHMARK(BM_IniFileWrite)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
