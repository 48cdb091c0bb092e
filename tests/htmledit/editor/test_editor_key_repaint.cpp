// A key that changes a line repaints the lines it changed, not the window:
// the screen takes only that part (the scroll bar beside the page is left
// alone), and the picture after each key equals a repaint of the whole
// page, also when the edit moves what follows, wraps a line, replaces a
// selection or labels show the tags. In text that stands directly in a
// div (a page of bare text in the program's wrapper), a key lays out and
// repaints the lines it changes, and they stand as a whole layout puts
// them.
#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "QtInput.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psCanvas.h"
#include "htmledit/view/psTextNode.h"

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

// What the key's own paint left on the window equals a repaint of the
// whole widget (a grab paints the whole widget); where not, both pictures
// are kept in the build folder under aStem to be looked at.
void ExpectTheKeysPaintAsAWholeRepaint(EditorOnForm& f, const std::string& aStem) {
  const QImage keyed = GrabWindow(f.Editor);
  f.Editor->Invalidate();
  const QImage whole = GrabWindow(f.Editor);
  const int differing = DifferingPixels(keyed, whole);
  EXPECT_EQ(differing, 0);
  if (differing > 0) {
    const std::string base = std::string(TOLVANE_BUILD_DIR) + "/" + aStem;
    keyed.save(QString::fromStdString(base + "_keyed.png"));
    whole.save(QString::fromStdString(base + "_whole.png"));
  }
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
      ExpectTheKeysPaintAsAWholeRepaint(f, std::string("editor_key_") + c.Name + "_" + s.What);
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

// Each text line as it stands: its place and its characters.
struct ShownLine {
  Integer Top, Left, Height;
  std::string Text;
  bool operator==(const ShownLine&) const = default;
};
std::vector<ShownLine> ShownLines(TpsHTMLEdit* aEditor) {
  std::vector<ShownLine> lines;
  for (htmlview::TpsTextNode* line : KeyTestLines(aEditor)) {
    const htmlview::TpsRect r = line->GetAbsoluteRect();
    std::string text;
    for (const htmldoc::TpsChunkElement* e = line->GetLineChunk()->First(); e; e = e->Next)
      if (e->Kind == htmldoc::ceChar) text += e->Char < 128 ? static_cast<char>(e->Char) : '?';
    lines.push_back({r.Top, r.Left, r.Bottom - r.Top, text});
  }
  return lines;
}

std::string Describe(const std::vector<ShownLine>& aLines) {
  std::string s;
  for (const ShownLine& l : aLines)
    s += std::to_string(l.Top) + "+" + std::to_string(l.Height) + " @" + std::to_string(l.Left) + " \"" + l.Text + "\"\n";
  return s;
}

// The editor's wrapper around a page's body, lines of bare text in it.
std::string BareText(const std::string& aCaretLine) {
  std::string html = "<html><body><div id=\"0331BA3E-5EDC-4571-8323-9C5B5A3FA76E\">";
  for (int i = 1; i <= 12; ++i) {
    if (i == 6)
      html += aCaretLine;
    else if (i == 9)
      html += "Line 9 jumpy glyph \xC3\x85ngstr\xC3\xB6m gaping yelp value of the sensor every minute and the network "
              "address it reads from";
    else
      html += "Line " + std::to_string(i) + " jumpy glyph gaping yelp";
    if (i < 12) html += "<br>";
  }
  return html + "</div></body></html>";
}

TEST(EditorKeyRepaint, AKeyInBareTextInADivRepaintsTheLinesItChangesAndTheyStandAsAWholeLayoutPutsThem) {
  struct Step {
    const char* What;
    int Key;  // 0: Text typed
    Qt::KeyboardModifiers Mods;
    const char* Text;
    // The lines from the caret's (0) or the one before it (-1) down stand
    // on the screen above the repainted area.
    int StandsAbove;
    // Whether the page below the caret's run of lines stands too (the
    // height is unchanged).
    bool StandsBelow;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const std::vector<Step> steps = {
      {"a character", 0, none, "x", 0, true},
      {"Backspace", Qt::Key_Backspace, none, nullptr, 0, true},
      {"Delete", Qt::Key_Delete, none, nullptr, 0, true},
      {"a word that wraps the line", 0, none, " and a few more words that surely wrap past the right edge ", 0, false},
      {"a line break", Qt::Key_Return, Qt::ShiftModifier, nullptr, 0, false},
      {"Backspace joining the lines", Qt::Key_Backspace, none, nullptr, -1, false},
      {"a character after the join", 0, none, "y", 0, true},
  };
  struct Case {
    const char* Name;
    std::string Html;
  } cases[] = {
      {"a short line", BareText("Line 6 <!-- EDITING POSITION -->jumpy glyph gaping yelp")},
      {"a wrapped line", BareText("Line 6 jumpy glyph gaping yelp value of the sensor every minute and the "
                                  "<!-- EDITING POSITION -->network address it reads from every minute")},
      {"bold across the lines", BareText("Line 6 <b>jumpy <!-- EDITING POSITION -->glyph<br>gaping</b> yelp")},
      {"the first line", "<html><body><div><!-- EDITING POSITION -->Line 1 jumpy<br>Line 2 glyph</div></body></html>"},
      {"the last line", "<html><body><div>Line 1 jumpy<br>Line 2 <!-- EDITING POSITION -->glyph</div></body></html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EditorOnForm f(420, 600);
    f.Editor->LoadFromString(c.Html, true, true);
    FocusEditor(f);
    for (const Step& s : steps) {
      SCOPED_TRACE(s.What);
      GrabWindow(f.Editor);  // every paint before the key done
      // Where the caret's line and the one before it stood, and the bottom
      // of the lines the key may rewrap (down to the next line break).
      const std::vector<htmlview::TpsTextNode*> before = KeyTestLines(f.Editor);
      size_t at = 0;
      while (at < before.size() && !before[at]->HoldsCursor()) ++at;
      ASSERT_LT(at, before.size());
      const size_t standsFrom = s.StandsAbove < 0 && at > 0 ? at - 1 : at;
      const Integer standingBottom = before[standsFrom]->GetAbsoluteRect().Top - 1;
      size_t runEnd = at;
      while (runEnd + 1 < before.size() && before[runEnd]->GetLineChunk()->Last() &&
             htmldoc::TpsDataChunk::TagCodeOf(before[runEnd]->GetLineChunk()->Last()) != htmldoc::TAG_BR)
        ++runEnd;
      const Integer runBottom = before[runEnd]->GetAbsoluteRect().Bottom;
      PaintedParts painted(f.Editor->Widget());
      if (s.Key == 0)
        QtTyped(f, QString::fromUtf8(s.Text));
      else
        QtKey(f, s.Key, s.Mods);
      vcl::Application->ProcessMessages();
      const QRegion part = painted.Region;
      ExpectTheKeysPaintAsAWholeRepaint(f, std::string("bare_key_") + c.Name + "_" + s.What);
      // The lines stand where a whole layout of the page written puts them.
      EditorOnForm fresh(420, 600);
      fresh.Editor->LoadFromString(f.Editor->SaveToString(false, true), true, true);
      const std::vector<ShownLine> edited = ShownLines(f.Editor), laid = ShownLines(fresh.Editor);
      EXPECT_EQ(edited, laid) << "edited:\n" << Describe(edited) << "laid out whole:\n" << Describe(laid);
      // The screen above the lines the key changed, and below them when
      // nothing moved, is left as it was (the scroll bar too).
      const vcl::TRect insets = f.Editor->NonClientInsets();
      const htmlview::TpsPoint top = f.Editor->ScreenCanvas()->ToDevice({0, standingBottom});
      const QRect above(insets.Left, 0, f.Editor->ClientWidth(), insets.Top + top.Y + 1);
      std::string rects;
      for (const QRect& r : part)
        rects += " (" + std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) +
                 "x" + std::to_string(r.height()) + ")";
      EXPECT_FALSE(part.isEmpty());
      if (standingBottom >= 0) {
        EXPECT_FALSE(part.intersects(above)) << "repainted:" << rects << "; the lines above end at y "
                                             << above.bottom();
      }
      if (s.StandsBelow) {
        const htmlview::TpsPoint bottom = f.Editor->ScreenCanvas()->ToDevice({0, runBottom});
        const QRect below(insets.Left, insets.Top + bottom.Y + 2, f.Editor->ClientWidth(), f.Editor->Widget()->height());
        EXPECT_FALSE(part.intersects(below)) << "repainted:" << rects << "; the lines below start at y "
                                             << below.top();
      }
    }
  }
}

// Lines of bare text as a page written by hand has them: each line ends
// with a blank and a line break, and the next starts on a new line of the
// file (a blank as read). aCaretLine stands for line 6.
std::string BareTextAsWritten(const std::string& aCaretLine, const std::string& aLast = "") {
  std::string html = "<html><body>\n<div id=\"0331BA3E-5EDC-4571-8323-9C5B5A3FA76E\">\n";
  for (int i = 1; i <= 12; ++i) {
    if (i == 6)
      html += aCaretLine;
    else if (i == 12 && !aLast.empty())
      html += aLast;
    else
      html += "Line " + std::to_string(i) + ": jumpy glyph gaping yelp value of the sensor every minute and the " +
              "network address it reads from ";
    if (i < 12) html += "<br>\n";
  }
  return html + "\n</div>\n</body></html>\n";
}

TEST(EditorKeyRepaint, KeysInLinesWrittenWithBlanksAroundTheirBreaksLayOutAndRepaintOnlyTheirLines) {
  struct Step {
    const char* What;
    int Key;  // 0: Text typed
    Qt::KeyboardModifiers Mods;
    const char* Text;
    // The lines from the caret's (0) or the one before it (-1) down stand
    // on the screen above the repainted area.
    int StandsAbove;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const std::vector<Step> steps = {
      {"a character", 0, none, "x", 0},
      {"Backspace", Qt::Key_Backspace, none, nullptr, 0},
      {"a blank", 0, none, " ", 0},
      {"a character after the blank", 0, none, "y", 0},
      {"Delete", Qt::Key_Delete, none, nullptr, 0},
      {"a line break", Qt::Key_Return, Qt::ShiftModifier, nullptr, 0},
      {"a character on the new line", 0, none, "z", 0},
      {"Backspace", Qt::Key_Backspace, none, nullptr, 0},
      {"Backspace joining the lines", Qt::Key_Backspace, none, nullptr, -1},
  };
  const std::string words = "jumpy glyph gaping yelp value of the sensor every minute and the network address ";
  struct Case {
    const char* Name;
    std::string Html;
    // The steps after which the caret keeps what a fresh reading of the
    // page drops: a blank, or an empty line, at the block's end.
    std::vector<int> CaretKeeps;
  } cases[] = {
      {"at a line's start", BareTextAsWritten("<!-- EDITING POSITION -->Line 6: " + words), {}},
      {"in a line's words", BareTextAsWritten("Line 6: jumpy glyph gaping <!-- EDITING POSITION -->yelp " + words), {}},
      {"at a line's end", BareTextAsWritten("Line 6: " + words + "it reads<!-- EDITING POSITION --> "), {}},
      // After a blank typed at the block's end, the next character keeps
      // to its lines too.
      {"at the block's end",
       BareTextAsWritten("Line 6: " + words, "Line 12: " + words + "end<!-- EDITING POSITION -->"),
       {2, 5, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EditorOnForm f(420, 1000);
    f.Editor->LoadFromString(c.Html, true, true);
    FocusEditor(f);
    // The first key cleans up the page as read: its blanks around the
    // line breaks collapse, all through the block.
    QtTyped(f, QStringLiteral("w"));
    vcl::Application->ProcessMessages();
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      SCOPED_TRACE(s.What);
      GrabWindow(f.Editor);  // every paint before the key done
      const std::vector<htmlview::TpsTextNode*> before = KeyTestLines(f.Editor);
      size_t at = 0;
      while (at < before.size() && !before[at]->HoldsCursor()) ++at;
      ASSERT_LT(at, before.size());
      const size_t standsFrom = s.StandsAbove < 0 && at > 0 ? at - 1 : at;
      const Integer standingBottom = before[standsFrom]->GetAbsoluteRect().Top - 1;
      PaintedParts painted(f.Editor->Widget());
      if (s.Key == 0)
        QtTyped(f, QString::fromUtf8(s.Text));
      else
        QtKey(f, s.Key, s.Mods);
      vcl::Application->ProcessMessages();
      const QRegion part = painted.Region;
      ExpectTheKeysPaintAsAWholeRepaint(f, std::string("written_key_") + c.Name + "_" + s.What);
      // The page saves as a fresh reading of it does, and its lines stand
      // where a whole layout of it puts them.
      const std::string saved = f.Editor->SaveToString(false, true);
      EditorOnForm fresh(420, 1000);
      fresh.Editor->LoadFromString(saved, true, true);
      EXPECT_EQ(fresh.Editor->SaveToString(false, true), saved);
      const std::vector<ShownLine> edited = ShownLines(f.Editor), laid = ShownLines(fresh.Editor);
      if (std::find(c.CaretKeeps.begin(), c.CaretKeeps.end(), static_cast<int>(i)) == c.CaretKeeps.end()) {
        EXPECT_TRUE(edited == laid) << "edited:\n" << Describe(edited) << "laid out whole:\n" << Describe(laid);
      }
      // The screen above the lines the key changed is left as it was: the
      // block was not laid out whole.
      const vcl::TRect insets = f.Editor->NonClientInsets();
      const htmlview::TpsPoint top = f.Editor->ScreenCanvas()->ToDevice({0, standingBottom});
      const QRect above(insets.Left, 0, f.Editor->ClientWidth(), insets.Top + top.Y + 1);
      std::string rects;
      for (const QRect& r : part)
        rects += " (" + std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) +
                 "x" + std::to_string(r.height()) + ")";
      ASSERT_GE(standingBottom, 0);
      EXPECT_FALSE(part.intersects(above)) << "repainted:" << rects << "; the lines above end at y " << above.bottom();
    }
  }
}

namespace {

// Keys through Qt: text typed, or a key with its modifiers.
struct KeyInput {
  int Key;  // 0: Text typed
  Qt::KeyboardModifiers Mods;
  const char* Text;
};

}  // namespace

TEST(EditorKeyRepaint, KeysInBareTextLeaveThePageAndItsLinesAsAFreshReadingOfTheSavedPageHasThem) {
  const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
  const KeyInput up{Qt::Key_Up, none, nullptr}, down{Qt::Key_Down, none, nullptr}, x{0, none, "x"};
  struct Case {
    const char* Name;
    std::string Body;
    std::vector<KeyInput> Keys;
  } cases[] = {
      // The cursor keeps the blanks on each side of a deleted word apart;
      // gone from there, a key two lines down still collapses them.
      {"blanks left apart by a deleted selection",
       "alpha <!-- EDITING POSITION -->beta gamma<br>one line<br>two line",
       {{Qt::Key_Right, shift, nullptr},
        {Qt::Key_Right, shift, nullptr},
        {Qt::Key_Right, shift, nullptr},
        {Qt::Key_Right, shift, nullptr},
        {Qt::Key_Delete, none, nullptr},
        down,
        down,
        x}},
      // A blank typed at the block's end stays there while the caret does.
      {"a blank typed at the block's end",
       "alpha beta<br>one line<br>two line<!-- EDITING POSITION -->",
       {{0, none, " "}, up, up, x}},
      // The line the caret had after a last line break goes with it.
      {"an empty last line the caret left",
       "alpha beta<br>one line<br>two line<!-- EDITING POSITION -->",
       {{Qt::Key_Return, shift, nullptr}, up, up, x}},
      // Delete takes the line break: the next line joins the caret's.
      {"Delete taking a line break",
       "alpha beta<!-- EDITING POSITION --><br>one line<br>two line",
       {{Qt::Key_Delete, none, nullptr}, x}},
      {"a selected line break deleted at the block's end",
       "alpha beta<br>one line<br><br><!-- EDITING POSITION -->",
       {{Qt::Key_Left, shift, nullptr}, {Qt::Key_Delete, none, nullptr}, up, x}},
      // The line before wrapped where the caret's first word did not fit:
      // shortened, it goes back up.
      {"a first word shortened to fit the line before",
       "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda "
       "mu nu xi omicron pi rho sigma tau upsilon phi chi psi omega alpha beta gamma delta epsilon "
       "Wonderfullylongwordthatwraps<!-- EDITING POSITION --> next words here<br>last line",
       {{Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr},
        {Qt::Key_Backspace, none, nullptr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string page =
        "<html><body><div id=\"0331BA3E-5EDC-4571-8323-9C5B5A3FA76E\">" + c.Body + "</div></body></html>";
    EditorOnForm f(420, 600);
    f.Editor->LoadFromString(page, true, true);
    FocusEditor(f);
    for (const KeyInput& k : c.Keys) {
      if (k.Key == 0)
        QtTyped(f, QString::fromUtf8(k.Text));
      else
        QtKey(f, k.Key, k.Mods);
      vcl::Application->ProcessMessages();
    }
    const std::string saved = f.Editor->SaveToString(false, true);
    EditorOnForm fresh(420, 600);
    fresh.Editor->LoadFromString(saved, true, true);
    EXPECT_EQ(fresh.Editor->SaveToString(false, true), saved);
    const std::vector<ShownLine> edited = ShownLines(f.Editor), laid = ShownLines(fresh.Editor);
    EXPECT_EQ(edited, laid) << "edited:\n" << Describe(edited) << "laid out whole:\n" << Describe(laid);
  }
}

}  // namespace

namespace {

// Lines of bare text as the benchmark's big page has them, each written
// with a blank before its line break and a new line of the file after it;
// aMark is put in place of the n-th "@" of the page: the caret's place.
std::string MarkedBareText(int aMarkAt) {
  std::string html = "<html><body>\n<div id=\"0331BA3E-5EDC-4571-8323-9C5B5A3FA76E\">\n";
  for (int i = 1; i <= 8; ++i)
    html += "@Line " + std::to_string(i) + ": jumpy glyph @gaping yelp value of the sensor every minute and the " +
            "network address it reads from@ <br>\n";
  html += "@</div>\n</body></html>\n";
  int n = 0;
  std::string page;
  for (char c : html) {
    if (c != '@') {
      page += c;
      continue;
    }
    if (n++ == aMarkAt) page += "<!-- EDITING POSITION -->";
  }
  return page;
}

}  // namespace

// The first key in a page of such lines: a clean-up of the whole div
// collapses the blanks around each line break, all through it, and the
// key's own lines are laid out again with the lines around them left
// standing. The page saves as such a clean-up writes it, reads back as
// saved, and its lines stand as a whole layout puts them.
TEST(EditorKeyRepaint, TheFirstKeyInLinesWrittenWithBlanksAroundTheirBreaksLaysOutOnlyItsLines) {
  std::string written = "<div id=\"0331BA3E-5EDC-4571-8323-9C5B5A3FA76E\">", cleaned = written;
  for (int i = 1; i <= 8; ++i) {
    const std::string line = "Line " + std::to_string(i) +
                             ": jumpy glyph gaping yelp value of the sensor every minute and the network address it "
                             "reads from";
    written += line + " <br />" + (i < 8 ? " " : "</div>");
    cleaned += line + (i < 8 ? "<br /> " : " <br /></div>");
  }
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const struct {
    int Key;  // 0: Text typed
    Qt::KeyboardModifiers Mods;
    const char* Text;
  } x{0, none, "x"}, lineBreak{Qt::Key_Return, Qt::ShiftModifier, nullptr}, backspace{Qt::Key_Backspace, none, nullptr},
      del{Qt::Key_Delete, none, nullptr};
  const std::string end = "from <br /></div>", asWritten = "(as written)";
  const struct Row {
    const char* Name;
    int Mark;  // the caret's place: the n-th "@" of MarkedBareText
    decltype(x) Key;
    // The page saved: the cleaned page with Find replaced by Replace (an
    // empty Find: as it is), or the page as written (the key changed
    // nothing).
    std::string Find, Replace;
    // Left standing on the screen: the lines above the one before the
    // caret's (a join reaches that one); the lines after the caret's run
    // of lines (unless the key moves them, or looks into the next line
    // for the character after the caret).
    bool StandsAbove, StandsBelow;
    // The caret keeps what a fresh reading of the page drops (an empty
    // line at the div's end): the lines are not compared with it.
    bool CaretKeeps = false;
  } rows[] = {
      {"a character at the div's start", 0, x, "\">Line 1", "\">xLine 1", true, true},
      {"a line break at the div's start", 0, lineBreak, "\">Line 1", "\"><br />Line 1", true, false},
      {"Backspace at the div's start", 0, backspace, asWritten, "", true, true},
      {"Delete at the div's start", 0, del, "\">Line 1", "\">ine 1", true, true},
      {"a character at a middle line's start", 9, x, "<br /> Line 4", "<br /> xLine 4", true, true},
      {"a line break at a middle line's start", 9, lineBreak, "<br /> Line 4", "<br /> <br />Line 4", true, false},
      {"Backspace at a middle line's start", 9, backspace, "from<br /> Line 4", "from Line 4", true, false},
      {"Delete at a middle line's start", 9, del, " Line 4", " ine 4", true, true},
      {"a character in a middle line's words", 10, x, "Line 4: jumpy glyph gaping", "Line 4: jumpy glyph xgaping",
       true, true},
      {"a line break in a middle line's words", 10, lineBreak, "Line 4: jumpy glyph gaping",
       "Line 4: jumpy glyph <br />gaping", true, false},
      {"Backspace in a middle line's words", 10, backspace, "Line 4: jumpy glyph gaping", "Line 4: jumpy glyphgaping",
       true, true},
      {"Delete in a middle line's words", 10, del, "Line 4: jumpy glyph gaping", "Line 4: jumpy glyph aping", true,
       true},
      {"a character at a middle line's end", 11, x, "from<br /> Line 5", "fromx<br /> Line 5", true, false},
      {"a line break at a middle line's end", 11, lineBreak, "from<br /> Line 5", "from<br /><br /> Line 5", true,
       false},
      {"Backspace at a middle line's end", 11, backspace, "from<br /> Line 5", "fro<br /> Line 5", true, false},
      // The blank it takes is the one the clean-up drops.
      {"Delete at a middle line's end", 11, del, "", "", true, false},
      // Only the blank beside the div's closing tag follows the caret:
      // the div is laid out whole.
      {"a character at the last line's end", 23, x, end, "fromx <br /></div>", false, false},
      {"a line break at the last line's end", 23, lineBreak, end, "from<br /> <br /></div>", false, false},
      {"Backspace at the last line's end", 23, backspace, end, "fro <br /></div>", false, false},
      {"Delete at the last line's end", 23, del, end, "from<br /></div>", true, false},
      {"a character after the last line break", 24, x, end, "from<br /> x</div>", true, false},
      {"a line break after the last line break", 24, lineBreak, end, "from<br /> <br /></div>", true, false, true},
      {"Backspace after the last line break", 24, backspace, end, "from</div>", true, false, true},
      {"Delete after the last line break", 24, del, asWritten, "", true, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EditorOnForm f(420, 1000);
    f.Editor->LoadFromString(MarkedBareText(row.Mark), true, true);
    FocusEditor(f);
    GrabWindow(f.Editor);  // every paint before the key done
    const std::vector<htmlview::TpsTextNode*> before = KeyTestLines(f.Editor);
    size_t at = 0;
    while (at < before.size() && !before[at]->HoldsCursor()) ++at;
    ASSERT_LT(at, before.size());
    size_t runEnd = at;
    while (runEnd + 1 < before.size() && before[runEnd]->GetLineChunk()->Last() &&
           htmldoc::TpsDataChunk::TagCodeOf(before[runEnd]->GetLineChunk()->Last()) != htmldoc::TAG_BR)
      ++runEnd;
    // The lines above the one before the caret's (a join reaches that
    // one), and, where the key moves nothing, those after the caret's
    // run of lines.
    const Integer aboveBottom = at >= 2 ? before[at - 1]->GetAbsoluteRect().Top - 1 : -1;
    const Integer belowTop = runEnd + 1 < before.size() ? before[runEnd + 1]->GetAbsoluteRect().Top : -1;
    PaintedParts painted(f.Editor->Widget());
    if (row.Key.Key == 0)
      QtTyped(f, QString::fromUtf8(row.Key.Text));
    else
      QtKey(f, row.Key.Key, row.Key.Mods);
    vcl::Application->ProcessMessages();
    const QRegion part = painted.Region;

    std::string expected = row.Find == asWritten ? written : cleaned;
    if (!row.Find.empty() && row.Find != asWritten) {
      const size_t found = expected.find(row.Find);
      ASSERT_NE(found, std::string::npos);
      expected.replace(found, row.Find.size(), row.Replace);
    }
    EXPECT_EQ(f.Body(), expected);
    const std::string saved = f.Editor->SaveToString(false, true);
    EditorOnForm fresh(420, 1000);
    fresh.Editor->LoadFromString(saved, true, true);
    EXPECT_EQ(fresh.Editor->SaveToString(false, true), saved);
    const std::vector<ShownLine> edited = ShownLines(f.Editor), laid = ShownLines(fresh.Editor);
    if (!row.CaretKeeps) {
      EXPECT_TRUE(edited == laid) << "edited:\n" << Describe(edited) << "laid out whole:\n" << Describe(laid);
    }
    ExpectTheKeysPaintAsAWholeRepaint(f, std::string("first_key_") + row.Name);

    const vcl::TRect insets = f.Editor->NonClientInsets();
    std::string rects;
    for (const QRect& r : part)
      rects += " (" + std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) +
               "x" + std::to_string(r.height()) + ")";
    if (aboveBottom >= 0 && row.StandsAbove) {
      const htmlview::TpsPoint bottom = f.Editor->ScreenCanvas()->ToDevice({0, aboveBottom});
      const QRect above(insets.Left, 0, f.Editor->ClientWidth(), insets.Top + bottom.Y + 1);
      EXPECT_FALSE(part.intersects(above)) << "repainted:" << rects << "; the lines above end at y " << above.bottom();
    }
    if (belowTop >= 0 && row.StandsBelow) {
      const htmlview::TpsPoint top = f.Editor->ScreenCanvas()->ToDevice({0, belowTop});
      const QRect below(insets.Left, insets.Top + top.Y + 2, f.Editor->ClientWidth(), f.Editor->Widget()->height());
      EXPECT_FALSE(part.intersects(below)) << "repainted:" << rects << "; the lines below start at y " << below.top();
    }
  }
}
