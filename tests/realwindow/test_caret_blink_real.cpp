// The caret's blink through the real window: the bar shows and goes on the
// screen where the caret stands, and nothing else of the page is painted
// again for it (an idle page costs its blink and no more).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>
#include <string>
#include <vector>

#include "RealWindowRig.h"
#include "htmledit/control/psHtmlEdit.h"
#include "vcl/Caret.h"

using namespace idetest;

namespace {

// The regions Qt asks a widget to paint, as they come.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
  ~PaintLog() override { widget_->removeEventFilter(this); }
  std::vector<QRegion> regions;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
    return false;
  }

 private:
  QWidget* widget_;
};

// The caret's bar in the editor widget's own coordinates.
QRect CaretBar(RealWindow& w) {
  const vcl::TCaretState s = vcl::GetCaretState();
  const vcl::TRect& insets = w.Form()->HTMLEdit->NonClientInsets();
  return QRect(s.Bounds.Left + insets.Left, s.Bounds.Top + insets.Top, s.Bounds.Width(), s.Bounds.Height());
}

// The widget's own picture with the bar inverted, as the caret draws it.
QImage WithBar(QImage picture, QRect bar) {
  for (int y = bar.top(); y <= bar.bottom(); ++y)
    for (int x = bar.left(); x <= bar.right(); ++x)
      if (picture.rect().contains(x, y)) picture.setPixel(x, y, picture.pixel(x, y) ^ 0x00FFFFFFu);
  return picture;
}

}  // namespace

// Fault: each blink repainted the editor's whole surface, and Qt copied the
// window-sized picture to the screen twice a second while nothing happened.
TEST(RealCaretBlink, EachBlinkDrawsAndErasesTheBarAndRepaintsNothingElse) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenSample();
  w.ClickText("Door closed");
  ASSERT_TRUE(CaretOnScreen(w, "clicked"));
  QWidget* editor = w.Form()->HTMLEdit->Widget();

  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "after the caret moved" : "where the click put it");
    if (moved) {
      w.Input().Key(Qt::Key_Right);
      w.Input().Key(Qt::Key_Right);
      ASSERT_TRUE(CaretOnScreen(w, "moved"));
    }
    const QRect bar = CaretBar(w);
    ASSERT_FALSE(bar.isEmpty());
    // What the screen may show at any moment of the blink: the page as the
    // editor draws it, with the bar or without.
    ASSERT_TRUE(vcl::HideCaret(0));
    w.Input().Settle();
    const QImage without = editor->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(vcl::ShowCaret(0));
    const QImage with = WithBar(without, bar);

    PaintLog log(editor);
    int shownWith = 0, shownWithout = 0, other = 0;
    QElapsedTimer clock;
    clock.start();
    const qint64 blinks = 6 * static_cast<qint64>(vcl::GetCaretBlinkTime());
    while (clock.elapsed() < blinks) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      const QImage shown = w.EditorOnScreen();
      if (shown == with) ++shownWith;
      else if (shown == without) ++shownWithout;
      else if (++other == 1) {
        shown.save(QString::fromStdString(w.Shot(moved ? "moved-odd" : "odd") + "-editor.png"));
        ADD_FAILURE() << "the screen showed the page neither with the caret's bar nor without it; the odd pixels "
                      << Differing(shown, without).x() << "," << Differing(shown, without).y() << " "
                      << Differing(shown, without).width() << "x" << Differing(shown, without).height()
                      << " against the bar at " << bar.x() << "," << bar.y();
      }
    }
    EXPECT_GT(shownWith, 0) << "the bar never showed";
    EXPECT_GT(shownWithout, 0) << "the bar never went";
    EXPECT_GE(log.regions.size(), 4u) << "the caret did not blink";
    for (const QRegion& r : log.regions)
      EXPECT_TRUE(QRegion(bar).united(r) == QRegion(bar))
          << "a blink repainted " << r.boundingRect().width() << "x" << r.boundingRect().height() << " at "
          << r.boundingRect().x() << "," << r.boundingRect().y() << ", not the caret's " << bar.width() << "x"
          << bar.height() << " bar";
  }
  w.Shot("blinked");
}
