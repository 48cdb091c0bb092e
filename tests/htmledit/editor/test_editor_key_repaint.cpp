// A key that changes a line repaints the lines it changed, not the window:
// the screen takes only that part (the scroll bar beside the page is left
// alone), and the picture after each key equals a repaint of the whole
// page, also when the edit moves what follows, wraps a line, replaces a
// selection or labels show the tags.
#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QString>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "QtInput.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psCanvas.h"

using namespace htmledittest;

namespace {

// The parts of the widget Qt repaints while it is installed.
class PaintedParts : public QObject {
 public:
  explicit PaintedParts(QWidget* aWidget) : FWidget(aWidget) { aWidget->installEventFilter(this); }
  ~PaintedParts() override { FWidget->removeEventFilter(this); }
  QRegion Region;

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    if (aWatched == FWidget && aEvent->type() == QEvent::Paint) Region |= static_cast<QPaintEvent*>(aEvent)->region();
    return false;
  }

 private:
  QWidget* FWidget;
};

int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

// Paragraphs of words with descenders and accents, the caret in the middle
// one's text.
std::string Paragraphs(const std::string& aTagged = "") {
  std::string html = "<html><body><h1>Readings</h1>";
  for (int i = 1; i <= 9; ++i) {
    html += "<p>";
    if (i == 5) html += "<!-- EDITING POSITION -->";
    html += "Reading " + std::to_string(i) + ": " + aTagged +
            "jumpy glyph \xC3\x85ngstr\xC3\xB6m gaping yelp value of the sensor every minute</p>";
  }
  return html + "</body></html>";
}

struct Step {
  const char* What;
  int Key;
  const char* Text;  // typed text for Key 0
};

TEST(EditorKeyRepaint, EachKeyShowsWhatAWholeRepaintShowsAndALineTypedInRepaintsItsLinesAlone) {
  struct Case {
    const char* Name;
    std::string Html;
    bool RevealTags;
    // Whether a character repaints its lines alone: the labels of revealed
    // tags lie over the whole page, which is then repainted whole.
    bool LinesAlone;
    // The body's child just above the caret's block, which an Enter that
    // moves what follows leaves alone on the screen (-1: not looked at).
    int BlockAbove;
  } cases[] = {
      {"paragraphs", Paragraphs(), false, true, 4},
      {"module tags", Paragraphs("<!--(READ TEMPC1)--> "), false, true, 4},
      {"tags revealed", "<html><body><div>" + Paragraphs() + "</div></body></html>", true, false, -1},
      {"list", "<html><body><ol><li><!-- EDITING POSITION -->jumpy glyph</li><li>gaping yelp</li></ol>"
               "<p>after the list</p></body></html>", false, true, -1},
  };
  const std::vector<Step> steps = {
      {"a character", 0, "x"},
      {"a word that wraps the line", 0, " and a few more words that surely wrap past the right edge of the page"},
      {"Backspace", Qt::Key_Backspace, nullptr},
      {"Delete", Qt::Key_Delete, nullptr},
      {"Enter", Qt::Key_Return, nullptr},
      {"Backspace joining the lines", Qt::Key_Backspace, nullptr},
      {"a character over a selection", -1, "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EditorOnForm f(420, 600);
    f.Editor->SetRevealTags(c.RevealTags);
    f.Editor->LoadFromString(c.Html, true, true);
    FocusEditor(f);
    QtTyped(f, QStringLiteral("w"));
    for (const Step& s : steps) {
      SCOPED_TRACE(s.What);
      GrabWindow(f.Editor);  // every paint before the key done
      PaintedParts painted(f.Editor->Widget());
      const Integer scrolledTo = f.Editor->ScrollOrigin().Y;
      if (s.Key == -1) {
        QtKey(f, Qt::Key_Left, Qt::ShiftModifier);
        QtKey(f, Qt::Key_Left, Qt::ShiftModifier);
        GrabWindow(f.Editor);
        painted.Region = QRegion();
        QtTyped(f, QString::fromUtf8(s.Text));
      } else if (s.Key == 0) {
        QtTyped(f, QString::fromUtf8(s.Text));
      } else {
        QtKey(f, s.Key);
      }
      // What the key's own paint covered; a grab paints the whole widget.
      vcl::Application->ProcessMessages();
      const QRegion part = painted.Region;
      const QImage keyed = GrabWindow(f.Editor);
      f.Editor->Invalidate();
      const QImage whole = GrabWindow(f.Editor);
      const int differing = DifferingPixels(keyed, whole);
      EXPECT_EQ(differing, 0);
      if (differing > 0) {
        const std::string base = std::string(TOLVANE_BUILD_DIR) + "/editor_key_" + c.Name + "_" + s.What;
        keyed.save(QString::fromStdString(base + "_keyed.png"));
        whole.save(QString::fromStdString(base + "_whole.png"));
      }
      // A character that keeps the line's height changes its block alone:
      // the rest of the page, and the scroll bar, stay as they were.
      if (c.LinesAlone && s.Key == 0 && s.Text == std::string("x")) {
        const QWidget* widget = f.Editor->Widget();
        EXPECT_FALSE(part.isEmpty());
        EXPECT_FALSE(QRegion(widget->rect()).subtracted(part).isEmpty()) << "the whole window was repainted";
        const int clientRight = widget->width() - f.Editor->NonClientInsets().Right;
        EXPECT_FALSE(part.intersects(QRect(clientRight, 0, widget->width() - clientRight, widget->height())))
            << "the scroll bar was repainted";
        long long covered = 0;
        for (const QRect& r : part) covered += static_cast<long long>(r.width()) * r.height();
        EXPECT_LT(covered, static_cast<long long>(f.Editor->ClientWidth()) * f.Editor->ClientHeight() / 2);
      }
      // Enter moves the lines from the caret's block down; the block above
      // it stands, and so does its picture on the screen (the page is not
      // scrolled: the caret's new line is in view).
      if (c.BlockAbove >= 0 && s.Key == Qt::Key_Return) {
        EXPECT_EQ(f.Editor->ScrollOrigin().Y, scrolledTo);
        const htmlview::TpsRect above = f.Editor->RootWindow()->Child(c.BlockAbove)->GetAbsoluteRect();
        const htmlview::TpsPoint bottom = f.Editor->ScreenCanvas()->ToDevice({above.Left, above.Bottom});
        const vcl::TRect insets = f.Editor->NonClientInsets();
        const QRect standing(insets.Left, 0, f.Editor->ClientWidth(), insets.Top + bottom.Y + 1);
        // The caret's bars too: the caret leaves the edited line and comes
        // back to it, and passes nowhere else.
        std::string rects;
        for (const QRect& r : part)
          rects += " (" + std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) +
                   "x" + std::to_string(r.height()) + ")";
        EXPECT_FALSE(part.intersects(standing)) << "repainted:" << rects << "; the block above ends at y "
                                                << standing.bottom();
      }
    }
  }
}

}  // namespace
