// The grid's cell store side by side with Qt's QStandardItemModel (in a
// QTableView where rows are hidden): filling 1,000,000 cells (100,000 rows
// of 10 columns, words from the system word list and numbers), reading them
// all back, and hiding every other row; sorting on a number column and on a
// word column and going back to the order before sorting, beside
// QSortFilterProxyModel over the same item model; filtering on a number
// range and on a word pattern and switching the filter off again, beside
// QSortFilterProxyModel with a numeric range and a regular expression. Both
// sides read their result in the timed part (the rows shown, every row
// mapped back after the filter is off) and print it ("rows", "shown"); the
// other rows print what they made ("cells" filled or read, rows "hidden",
// "in_order" once the order before sorting is back), read after the clock.
// Run under QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <fstream>
#include <string>
#include <vector>

#include "grid/model/FilterRows.h"
#include "grid/model/GridModel.h"
#include "grid/model/GridSort.h"

namespace {

constexpr int Rows = 100000;
constexpr int Cols = 10;

const std::vector<std::string>& Words() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> w;
    std::ifstream in("/usr/share/dict/american-english");
    std::string line;
    while (std::getline(in, line) && w.size() < 120000) w.push_back(line);
    if (w.empty()) w.push_back("word");
    return w;
  }();
  return words;
}

// Even columns hold words, odd ones numbers.
std::string CellText(int col, int row) {
  if (col % 2 == 1) return std::to_string((row * 7919 + col * 104729) % 1000003);
  const auto& w = Words();
  return w[(static_cast<size_t>(row) * Cols + col) % w.size()];
}

void Fill(grid::TGridModel& m) {
  m.SetColCount(Cols);
  m.SetRowCount(Rows);
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) m.SetRawCell(c, r, CellText(c, r));
}

void Fill(QStandardItemModel& m) {
  m.setColumnCount(Cols);
  m.setRowCount(Rows);
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) m.setItem(r, c, new QStandardItem(QString::fromStdString(CellText(c, r))));
}

// The cells holding text, read after the clock on both sides.
double FilledCells(grid::TGridModel& m) {
  double n = 0;
  for (int r = 0; r < m.RowCount(); ++r)
    for (int c = 0; c < m.ColCount(); ++c) n += !m.GetDisplayCell(c, r).empty();
  return n;
}

double FilledCells(const QStandardItemModel& m) {
  double n = 0;
  for (int r = 0; r < m.rowCount(); ++r)
    for (int c = 0; c < m.columnCount(); ++c) n += m.item(r, c) && !m.item(r, c)->text().isEmpty();
  return n;
}

void BM_Fill_Grid(benchmark::State& state) {
  double cells = 0;
  for (auto _ : state) {
    grid::TGridModel m;
    Fill(m);
    benchmark::DoNotOptimize(m.RowCount());
    state.PauseTiming();
    cells = FilledCells(m);
    state.ResumeTiming();
  }
  state.counters["cells"] = cells;
  state.SetItemsProcessed(state.iterations() * Rows * Cols);
}

void BM_Fill_QStandardItemModel(benchmark::State& state) {
  double cells = 0;
  for (auto _ : state) {
    // The store alone, as the grid's is: no view watches it while it fills.
    QStandardItemModel m;
    Fill(m);
    benchmark::DoNotOptimize(m.rowCount());
    state.PauseTiming();
    cells = FilledCells(m);
    state.ResumeTiming();
  }
  state.counters["cells"] = cells;
  state.SetItemsProcessed(state.iterations() * Rows * Cols);
}

void BM_Read_Grid(benchmark::State& state) {
  grid::TGridModel m;
  Fill(m);
  double cells = 0;
  for (auto _ : state) {
    size_t read = 0;
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) read += !m.GetDisplayCell(c, r).empty();
    benchmark::DoNotOptimize(read);
    cells = static_cast<double>(read);
  }
  state.counters["cells"] = cells;
  state.SetItemsProcessed(state.iterations() * Rows * Cols);
}

void BM_Read_QStandardItemModel(benchmark::State& state) {
  QStandardItemModel m;
  Fill(m);
  double cells = 0;
  for (auto _ : state) {
    size_t read = 0;
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) read += !m.data(m.index(r, c)).toString().isEmpty();
    benchmark::DoNotOptimize(read);
    cells = static_cast<double>(read);
  }
  state.counters["cells"] = cells;
  state.SetItemsProcessed(state.iterations() * Rows * Cols);
}

void BM_HideEveryOtherRow_Grid(benchmark::State& state) {
  grid::TGridModel m;
  Fill(m);
  std::vector<grid::Integer> odd;
  for (int r = 1; r < Rows; r += 2) odd.push_back(r);
  double hidden = 0;
  for (auto _ : state) {
    m.HideRowList(odd);
    state.PauseTiming();
    hidden = m.NumHiddenRows();
    m.UnHideRowsLevel();
    state.ResumeTiming();
  }
  state.counters["hidden"] = hidden;
  state.SetItemsProcessed(state.iterations() * Rows / 2);
}

void BM_HideEveryOtherRow_QTableView(benchmark::State& state) {
  QStandardItemModel m;
  Fill(m);
  QTableView view;
  view.setModel(&m);
  double hidden = 0;
  for (auto _ : state) {
    for (int r = 1; r < Rows; r += 2) view.setRowHidden(r, true);
    state.PauseTiming();
    hidden = 0;
    for (int r = 0; r < Rows; ++r) hidden += view.isRowHidden(r);
    for (int r = 1; r < Rows; r += 2) view.setRowHidden(r, false);
    state.ResumeTiming();
  }
  state.counters["hidden"] = hidden;
  state.SetItemsProcessed(state.iterations() * Rows / 2);
}

// Column 1 holds numbers, column 0 words; the grid chooses the style from
// the cells (numeric, then byte-wise text), Qt sorts the number column on
// numbers kept in a role of their own and the words as strings.
void BM_Sort_Grid(benchmark::State& state) {
  grid::TGridModel m;
  Fill(m);
  grid::TGridSorter sorter(m);
  sorter.Options.Column = static_cast<grid::Integer>(state.range(0));
  for (auto _ : state) {
    sorter.SortByColumn();
    state.PauseTiming();
    state.counters["rows"] = m.RowCount();
    sorter.UnSort();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_UnSort_Grid(benchmark::State& state) {
  grid::TGridModel m;
  Fill(m);
  grid::TGridSorter sorter(m);
  sorter.Options.Column = static_cast<grid::Integer>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    sorter.SortByColumn();
    state.ResumeTiming();
    sorter.UnSort();
  }
  // Every row back where the fill put it.
  bool inOrder = m.RowCount() == Rows;
  for (int r = 0; inOrder && r < Rows; ++r) inOrder = m.GetDisplayCell(0, r) == CellText(0, r);
  state.counters["in_order"] = inOrder;
  state.SetItemsProcessed(state.iterations() * Rows);
}

void SortableItems(QStandardItemModel& m) {
  Fill(m);
  for (int r = 0; r < Rows; ++r) m.item(r, 1)->setData(m.item(r, 1)->text().toDouble(), Qt::UserRole);
}

void BM_Sort_QSortFilterProxyModel(benchmark::State& state) {
  QStandardItemModel m;
  SortableItems(m);
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&m);
  const int col = static_cast<int>(state.range(0));
  proxy.setSortRole(col == 1 ? Qt::UserRole : Qt::DisplayRole);
  for (auto _ : state) {
    proxy.sort(col, Qt::AscendingOrder);
    state.PauseTiming();
    state.counters["rows"] = proxy.rowCount();
    proxy.sort(-1);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_UnSort_QSortFilterProxyModel(benchmark::State& state) {
  QStandardItemModel m;
  SortableItems(m);
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&m);
  const int col = static_cast<int>(state.range(0));
  proxy.setSortRole(col == 1 ? Qt::UserRole : Qt::DisplayRole);
  for (auto _ : state) {
    state.PauseTiming();
    proxy.sort(col, Qt::AscendingOrder);
    state.ResumeTiming();
    proxy.sort(-1);
  }
  bool inOrder = proxy.rowCount() == Rows;
  for (int r = 0; inOrder && r < Rows; ++r) inOrder = proxy.mapToSource(proxy.index(r, 0)).row() == r;
  state.counters["in_order"] = inOrder;
  state.SetItemsProcessed(state.iterations() * Rows);
}

// Filtering: column 1 on a number range (about a tenth of the rows pass),
// column 0 on words starting with "a" (about a twentieth). The grid hides
// the failing rows as one level; filter-off shows them again.
struct FilterCase {
  int col;
  const char* condition;
};
constexpr FilterCase FilterCases[] = {{1, ">500000&<600000"}, {0, "a*"}};

void BM_Filter_Grid(benchmark::State& state) {
  grid::TGridModel m;
  Fill(m);
  m.SetFixedRows(0);
  grid::TFilter filter;
  grid::TFilterData* d = filter.Add();
  d->Column = static_cast<int16_t>(FilterCases[state.range(0)].col);
  d->Condition = FilterCases[state.range(0)].condition;
  grid::TRowFilter rows(m);
  for (auto _ : state) {
    rows.Apply(filter);
    state.PauseTiming();
    state.counters["shown"] = m.RowCount();
    rows.Remove();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_FilterOff_Grid(benchmark::State& state) {
  grid::TGridModel m;
  Fill(m);
  m.SetFixedRows(0);
  grid::TFilter filter;
  grid::TFilterData* d = filter.Add();
  d->Column = static_cast<int16_t>(FilterCases[state.range(0)].col);
  d->Condition = FilterCases[state.range(0)].condition;
  grid::TRowFilter rows(m);
  for (auto _ : state) {
    state.PauseTiming();
    rows.Apply(filter);
    state.ResumeTiming();
    rows.Remove();
    state.counters["shown"] = m.RowCount();
  }
  state.SetItemsProcessed(state.iterations() * Rows);
}

// The numeric range over the number role, or the regular expression over
// the word column; off lets every row through.
class RangeProxy : public QSortFilterProxyModel {
 public:
  bool numeric = false;
  bool active = false;
  void Refilter() { invalidateFilter(); }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (!active) return true;
    if (!numeric) return QSortFilterProxyModel::filterAcceptsRow(row, parent);
    const double v = sourceModel()->index(row, 1, parent).data(Qt::UserRole).toDouble();
    return v > 500000 && v < 600000;
  }
};

void SetUpProxy(RangeProxy& proxy, int which) {
  proxy.numeric = which == 0;
  proxy.setFilterKeyColumn(FilterCases[which].col);
  proxy.setFilterRegularExpression(QRegularExpression("^a"));
}

void BM_Filter_QSortFilterProxyModel(benchmark::State& state) {
  QStandardItemModel m;
  SortableItems(m);
  RangeProxy proxy;
  proxy.setSourceModel(&m);
  SetUpProxy(proxy, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    proxy.active = true;
    proxy.Refilter();
    // The rows shown, read as the grid's are (a proxy may filter only when
    // asked).
    const int shown = proxy.rowCount();
    state.PauseTiming();
    state.counters["shown"] = shown;
    proxy.active = false;
    proxy.Refilter();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_FilterOff_QSortFilterProxyModel(benchmark::State& state) {
  QStandardItemModel m;
  SortableItems(m);
  RangeProxy proxy;
  proxy.setSourceModel(&m);
  SetUpProxy(proxy, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    proxy.active = true;
    proxy.Refilter();
    benchmark::DoNotOptimize(proxy.rowCount());
    state.ResumeTiming();
    proxy.active = false;
    proxy.Refilter();
    // Every row back in place, as the grid's are: the proxy maps each row
    // shown to its source row.
    const int shown = proxy.rowCount();
    long long sum = 0;
    for (int r = 0; r < shown; ++r) sum += proxy.mapToSource(proxy.index(r, 0)).row();
    benchmark::DoNotOptimize(sum);
    state.counters["shown"] = shown;
  }
  state.SetItemsProcessed(state.iterations() * Rows);
}

BENCHMARK(BM_Fill_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill_QStandardItemModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_QStandardItemModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HideEveryOtherRow_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HideEveryOtherRow_QTableView)->Unit(benchmark::kMillisecond);
// Each pass restores (or sorts) untimed at the cost of a whole sort: a few
// passes suffice.
BENCHMARK(BM_Sort_Grid)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_QSortFilterProxyModel)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnSort_Grid)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnSort_QSortFilterProxyModel)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);
// Argument 0: the number range on column 1; 1: words starting with "a".
BENCHMARK(BM_Filter_Grid)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_QSortFilterProxyModel)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterOff_Grid)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterOff_QSortFilterProxyModel)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
