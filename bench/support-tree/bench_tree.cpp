// A project-sized check tree and a big one: 10,000 nodes built, the root
// toggled with its whole cascade and the tree repainted, beside Qt's own
// tree widget with auto-tristate items doing the same in the same run.
// Both windows are shown and exposed before the first pass, and each side
// prints the paint events its tree received ("paints" per pass).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdlib>

#include "support/WexCheckTree.h"
#include "vcl/Forms.h"

using namespace vcl;
using namespace support;

namespace {

// Counts the paint events a widget (and the widgets in it) receive.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  void Watch(QWidget* w) {
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

constexpr int kBranches = 100;  // under the root, each with kLeaves leaves
constexpr int kLeaves = 99;     // 1 + 100 + 9,900 = 10,001 nodes

struct TreeScene {
  TForm* form;
  TWexCheckTree* tree;
  TreeScene() {
    form = new TForm(Application, 0);
    form->SetClientWidth(300);
    form->SetClientHeight(400);
    tree = new TWexCheckTree(form);
    tree->SetBounds(0, 0, 300, 400);
    tree->SetParent(form);
    form->Show();
    Application->ProcessMessages();
    counter.Watch(tree->Widget());
  }
  PaintCounter counter;
  ~TreeScene() { Free(form); }
  void Fill() {
    tree->Items()->BeginUpdate();
    tree->Items()->Clear();
    TTreeNode* root = tree->Items()->Add(nullptr, "root");
    for (int b = 0; b < kBranches; ++b) {
      TTreeNode* branch = tree->Items()->AddChild(root, "branch " + std::to_string(b));
      for (int l = 0; l < kLeaves; ++l) tree->Items()->AddChild(branch, "leaf " + std::to_string(l));
    }
    root->Expand(false);
    tree->Items()->EndUpdate();
    tree->Repaint();
  }
};

void BM_CheckTreeBuild(benchmark::State& state) {
  TreeScene scene;
  scene.counter.paints = 0;
  for (auto _ : state) scene.Fill();
  state.counters["paints"] = benchmark::Counter(scene.counter.paints, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * (1 + kBranches * (kLeaves + 1)));
}
BENCHMARK(BM_CheckTreeBuild)->Unit(benchmark::kMillisecond);

void BM_CheckTreeToggleRoot(benchmark::State& state) {
  TreeScene scene;
  scene.Fill();
  TTreeNode* root = scene.tree->Items()->GetFirstNode();
  bool checked = false;
  scene.counter.paints = 0;
  for (auto _ : state) {
    checked = !checked;
    scene.tree->SetNodeCheckState(root, checked ? csChecked : csUnchecked);
    scene.tree->Repaint();
  }
  state.counters["paints"] = benchmark::Counter(scene.counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CheckTreeToggleRoot)->Unit(benchmark::kMillisecond);

struct QtScene {
  QTreeWidget widget;
  PaintCounter counter;
  QtScene() {
    widget.resize(300, 400);
    widget.setHeaderHidden(true);
    widget.show();
    // Exposed, as the check tree's form is, so that a repaint paints.
    QApplication::processEvents();
    counter.Watch(&widget);
  }
  // The items are made before they join the widget, Qt's own way to fill a
  // tree at once (as the check tree fills between BeginUpdate and
  // EndUpdate): added one by one to a shown tree, every item would tell
  // the view.
  void Fill() {
    widget.clear();
    auto* root = new QTreeWidgetItem(QStringList{"root"});
    root->setFlags(root->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    root->setCheckState(0, Qt::Unchecked);
    for (int b = 0; b < kBranches; ++b) {
      auto* branch = new QTreeWidgetItem(root, QStringList{QString("branch %1").arg(b)});
      branch->setFlags(branch->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
      branch->setCheckState(0, Qt::Unchecked);
      for (int l = 0; l < kLeaves; ++l) {
        auto* leaf = new QTreeWidgetItem(branch, QStringList{QString("leaf %1").arg(l)});
        leaf->setFlags(leaf->flags() | Qt::ItemIsUserCheckable);
        leaf->setCheckState(0, Qt::Unchecked);
      }
    }
    widget.addTopLevelItem(root);
    root->setExpanded(true);
    // The items are drawn by the viewport; the tree widget itself is only
    // its frame.
    widget.viewport()->repaint();
  }
};

void BM_QTreeWidgetBuild(benchmark::State& state) {
  QtScene scene;
  scene.counter.paints = 0;
  for (auto _ : state) scene.Fill();
  state.counters["paints"] = benchmark::Counter(scene.counter.paints, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * (1 + kBranches * (kLeaves + 1)));
}
BENCHMARK(BM_QTreeWidgetBuild)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetToggleRoot(benchmark::State& state) {
  QtScene scene;
  scene.Fill();
  QTreeWidgetItem* root = scene.widget.topLevelItem(0);
  bool checked = false;
  scene.counter.paints = 0;
  for (auto _ : state) {
    checked = !checked;
    root->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    scene.widget.viewport()->repaint();
  }
  state.counters["paints"] = benchmark::Counter(scene.counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_QTreeWidgetToggleRoot)->Unit(benchmark::kMillisecond);

}  // namespace
