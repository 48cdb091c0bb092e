// The cost of what the grid does with its cell editors on every edit:
// stepping a spin edit (parse, clamp, format), filtering typed characters,
// repainting a flat combo over its native box, filling the wide combo's
// list, and the wide case-insensitive comparison its search uses, on the
// character names of Unicode's own data.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dropdown/VoeCombo.h"
#include "dropdown/VoeSpin.h"
#include "dropdown/VoeUni.h"
#include "rtl/CodePages.h"
#include "vcl/Forms.h"

using namespace vcl;
using namespace dropdown;

namespace {

// The constructor shows the form and works off its messages before any timed loop starts. The form
// is the owner passed to each control that Add makes, so freeing it in the destructor takes the
// controls along, and a pointer from Add must not be used after the scene ends.
struct Scene {
  TForm* form;
  Scene() {
    form = new TForm(Application, 0);
    form->SetClientWidth(320);
    form->SetClientHeight(200);
    form->Show();
    Application->ProcessMessages();
  }
  ~Scene() { Free(form); }
  template <class T>
  T* Add(int top) {
    auto* c = new T(form);
    c->SetParent(form);
    c->SetBounds(10, top, 150, 24);
    Application->ProcessMessages();
    return c;
  }
};

// The character names of /usr/share/unicode/UnicodeData.txt (Debian's
// unicode-data), as UTF-16.
const std::vector<WideString>& Names() {
  // The file is read once, on the first call. Callers take the reference before their timed loop,
  // so the reading is not measured. If the file can't be opened, the list stays empty.
  static std::vector<WideString> names = [] {
    std::vector<WideString> out;
    std::ifstream in("/usr/share/unicode/UnicodeData.txt");
    std::string line;
    while (std::getline(in, line)) {
      size_t a = line.find(';'), b = line.find(';', a + 1);
      // For "0041;LATIN CAPITAL LETTER A;Lu;..." a is 4 and b is 27, so the 22 characters from
      // position 5 are kept. Lines without two semicolons are skipped, as are bracketed labels
      // such as "<control>".
      if (a == std::string::npos || b == std::string::npos || line[a + 1] == '<') continue;
      out.push_back(rtl::Utf8ToWide(line.substr(a + 1, b - a - 1)));
    }
    return out;
  }();
  return names;
}

void BM_SpinStepFloat(benchmark::State& state) {
  Scene s;
  auto* spin = s.Add<TVoeSpinEdit>(10);
  // At 0.25 a step, a billion leaves room for four billion steps counted from zero, so the loop
  // doesn't end up timing a value stuck at its limit.
  spin->SetMaxFloatValue(1e9);
  spin->SetSpinType(sptFloat);
  spin->SetPrecision(2);
  spin->SetIncrementFloat(0.25);
  for (auto _ : state) spin->StepUp(false);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpinStepFloat);

void BM_SpinStepDate(benchmark::State& state) {
  Scene s;
  auto* spin = s.Add<TVoeSpinEdit>(10);
  spin->SetSpinType(sptDate);
  spin->SetText("1/31/2024");
  spin->SetSelStart(0);
  // Up and down in turn: a million steps one way would leave the calendar.
  bool up = true;
  for (auto _ : state) {
    if (up)
      spin->StepUp(false);
    else
      spin->StepDown(false);
    up = !up;
  }
  benchmark::DoNotOptimize(spin->Text());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpinStepDate);

void BM_SpinAcceptsChar(benchmark::State& state) {
  Scene s;
  auto* spin = s.Add<TVoeSpinEdit>(10);
  spin->SetSpinType(sptFloat);
  spin->SetPrecision(2);
  spin->SetText("-1234.5");
  // Position 7 is the end of "-1234.5", so each key is judged as if typed after the last digit.
  spin->SetSelStart(7);
  const char16_t keys[] = u"0123456789.-,:/a\b";
  for (auto _ : state)
    for (char16_t k : keys) {
      WideChar key = k;
      benchmark::DoNotOptimize(spin->AcceptsChar(key));
    }
  state.SetItemsProcessed(state.iterations() * (std::size(keys) - 1));
}
BENCHMARK(BM_SpinAcceptsChar);

void BM_RepaintFlatCombo(benchmark::State& state) {
  Scene s;
  auto* combo = s.Add<TVOEComboBox>(10);
  combo->SetEtched(state.range(0) != 0);
  for (auto _ : state) {
    combo->Invalidate();
    // Update carries out the repaint inside the timed pass; Invalidate alone would only request
    // it.
    combo->Update();
  }
}
BENCHMARK(BM_RepaintFlatCombo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WideComboFill(benchmark::State& state) {
  Scene s;
  auto* combo = s.Add<TVOEUniComboBox>(10);
  const auto& names = Names();
  // A list shorter than the argument lowers n, and the item count below uses n, so the rate
  // reflects the names really added.
  size_t n = std::min<size_t>(names.size(), static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    combo->Items()->BeginUpdate();
    // Each pass starts from an empty list, so its cost doesn't grow with the iterations.
    combo->Items()->Clear();
    for (size_t i = 0; i < n; ++i) combo->Items()->Add(names[i]);
    combo->Items()->EndUpdate();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_WideComboFill)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CompareWideText(benchmark::State& state) {
  const auto& names = Names();
  std::vector<WideString> lower;
  lower.reserve(names.size());
  for (const auto& n : names) {
    WideString l = n;
    for (auto& c : l)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    lower.push_back(l);
  }
  for (auto _ : state)
    for (size_t i = 0; i < names.size(); ++i) benchmark::DoNotOptimize(CompareWideText(lower[i], names[i]));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_CompareWideText)->Unit(benchmark::kMillisecond);

}  // namespace
