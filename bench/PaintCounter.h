#pragma once
// Counts the paint events the windows it watches receive, so a row can
// print that its side really painted every time it says it did.
#include <QEvent>
#include <QObject>

namespace bench {

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace bench
