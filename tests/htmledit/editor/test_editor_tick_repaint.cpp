// The editor's tick repaints the lines the smart-tag thread marked, each
// alone and over what the screen already shows: the picture equals a
// repaint of the whole page, also where descenders, accents and list
// numbers reach past the rows the font's rounded cell gives them.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <string>

#include "EditorFixture.h"
#include "EditorSmartTags.h"
#include "htmledit/control/psSmartTagLink.h"
#include "vcl/ExtCtrls.h"

using namespace htmledittest;

namespace {

struct PixelDifference {
  int Count = 0;
  int X = -1, Y = -1;
  int GrayA = 0, GrayB = 0;
};

PixelDifference ComparePictures(const QImage& a, const QImage& b) {
  PixelDifference d;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        if (d.Count++ == 0) {
          d.X = x;
          d.Y = y;
          d.GrayA = qGray(a.pixel(x, y));
          d.GrayB = qGray(b.pixel(x, y));
        }
      }
  return d;
}

// Paragraphs whose descenders (p, g, j, y), ascenders (l, h, b) and
// accents meet the line below or above, each with an address the link
// handler marks.
std::string SizedParagraphs() {
  std::string html;
  for (int size : {11, 12, 14, 15, 16, 18, 20, 24})
    html += "<p style=\"font-size: " + std::to_string(size) +
            "px\">Jumpy pigs play along lhb www.example.org glyph jog \xC3\x85ngstr\xC3\xB6m \xC3\x89toile "
            "hopping by quietly gaping lbh yelp</p>";
  return html;
}

std::string NumberedParagraphs() {
  std::string html;
  char line[128];
  for (int i = 1; i <= 12; ++i) {
    std::snprintf(line, sizeof line, "<p>Line %03d alpha beta gamma www.line%d.example delta</p>", i, i);
    html += line;
  }
  return html;
}

TEST(EditorTickRepaint, LinesTheTickRepaintsAloneEqualAFullRepaint) {
  struct Case {
    const char* Name;
    std::string Html;
  } cases[] = {
      {"numbered", NumberedParagraphs()},
      {"sizes", SizedParagraphs()},
      {"sans", "<div style=\"font-family: Arial\">" + SizedParagraphs() + "</div>"},
      {"lists",
       "<ol><li>jumping www.one.example pig</li><li>glyph www.two.example yelp</li>"
       "<li>hold bulb www.three.example</li></ol><ul><li>quietly www.four.example gaping</li></ul>"},
      {"bold-italic",
       "<p><b>Bold jumpy www.bold.example glyph</b> and <i>italic gaping www.italic.example yelp</i></p>"
       "<p style=\"font-size: 15px\"><b>Bold lhb pigs www.b2.example</b></p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EditorOnForm f(420, 520);
    SmartTagIdle idle(f.Editor);
    f.Editor->LoadFromString(c.Html, true, false);
    ASSERT_TRUE(idle.Settle());
    // Whatever the load left for the tick is painted before the first
    // picture.
    f.Editor->TimerTick();
    const QImage before = Grab(f.Editor);
    f.Editor->AddSmartTagHandler(new htmledit::TpsSmartTagCreateLinkHandler(true, 0xFF0000, nullptr));
    ASSERT_TRUE(idle.Settle());
    f.Editor->TimerTick();
    const QImage ticked = Grab(f.Editor);
    f.Editor->Invalidate();
    const QImage full = Grab(f.Editor);
    idle.Detach();
    // The marks were painted by the tick, not by a repaint of the window.
    EXPECT_GT(ComparePictures(before, ticked).Count, 0);
    const PixelDifference d = ComparePictures(ticked, full);
    EXPECT_EQ(d.Count, 0) << "first at " << d.X << "," << d.Y << ": " << d.GrayA << " after the tick, " << d.GrayB
                          << " repainted whole";
    if (d.Count > 0) {
      const std::string base = std::string(TOLVANE_BUILD_DIR) + "/editor_tick_" + c.Name;
      ticked.save(QString::fromStdString(base + "_ticked.png"));
      full.save(QString::fromStdString(base + "_full.png"));
    }
  }
}

// The tick runs only while marks wait to be painted: an idle editor keeps
// no timer going, marks delivered by the smart-tag thread switch it on from
// that thread, and once they are painted it sleeps again.
TEST(EditorTickRepaint, TheTickSleepsUntilMarksWaitToBePainted) {
  EditorOnForm f(420, 300);
  SmartTagIdle idle(f.Editor);
  f.Editor->LoadFromString(NumberedParagraphs(), true, false);
  ASSERT_TRUE(idle.Settle());
  const auto loopUntil = [](const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) {
      vcl::Application->ProcessMessages();
      QTest::qWait(5);
    }
    return done();
  };
  vcl::TTimer* tick = f.Editor->Timer();
  ASSERT_NE(tick, nullptr);
  EXPECT_TRUE(loopUntil([&] { return !tick->Enabled(); })) << "the tick keeps running on an idle page";

  f.Editor->AddSmartTagHandler(new htmledit::TpsSmartTagCreateLinkHandler(true, 0xFF0000, nullptr));
  ASSERT_TRUE(idle.Settle());
  bool woken = false;
  EXPECT_TRUE(loopUntil([&] {
    woken = woken || tick->Enabled();
    return woken;
  })) << "delivered marks did not wake the tick";
  EXPECT_TRUE(loopUntil([&] { return !tick->Enabled(); })) << "the tick kept running after painting the marks";
  idle.Detach();
}

}  // namespace
