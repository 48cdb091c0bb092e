// The visual view's picture through the real window: after each step a
// user takes, the editor as the screen shows it equals the picture a
// repaint of the whole editor gives in the same state, so no part of the
// page is left as an earlier paint drew it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QImage>
#include <QPushButton>
#include <QRect>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../testkit/MetafileBytes.h"
#include "RealWindowRig.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psHints.h"
#include "htmledit/view/psTableNodes.h"
#include "htmledit/view/psWindows.h"
#include "ribbon/RorIvezEviToolBar.h"
#include "rtl/Process.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

namespace {

// The View page's "Show Tags" check box, clicked.
void ClickShowTags(RealWindow& w) {
  auto* box = dynamic_cast<vcl::TWinControl*>(w.Form()->FindComponent("ViewContainer"));
  ASSERT_NE(box, nullptr);
  auto* check = dynamic_cast<vcl::TCheckBox*>(box->Controls(0));
  ASSERT_NE(check, nullptr);
  ASSERT_EQ(check->Action(), w.Form()->RevealTagsAct);
  w.ShowRibbonPageOf(check);
  w.Input().Click(check->Widget(), QPoint(8, check->Height() / 2));
  w.Input().Settle();
}

// What the Font dialog is to change; empty or false leaves a row as the
// dialog shows it.
struct FontChange {
  std::string family;
  std::string size;
  bool bold = false, italic = false, underline = false;
  std::string color;  // as the dialog's colour list names it
};

// A combo box's list dropped by a click on its arrow, the entry reached by
// typing its name into the list, Return.
void ChooseInDialogCombo(RealWindow& w, QComboBox* box, const std::string& entry) {
  // The press goes in once the box takes the pointer: its dialog active,
  // the pointer over its arrow as the program sees it, and no button held
  // as far as the program knows (the press that opened the dialog let go).
  const QPoint arrow(box->width() - 8, box->height() / 2);
  ASSERT_TRUE(w.Input().WaitActive(box)) << "the dialog of " << box->objectName().toStdString() << " is not active";
  w.Input().Move(box, arrow);
  const auto takesPointer = [&] {
    return box->isEnabled() && box->underMouse() && QApplication::widgetAt(QCursor::pos()) &&
           QApplication::widgetAt(QCursor::pos())->window() == box->window() &&
           QGuiApplication::mouseButtons() == Qt::NoButton && !QWidget::mouseGrabber();
  };
  const bool ready = w.Input().WaitFor(takesPointer);
  const auto state = [&] {
    QWidget* at = QApplication::widgetAt(QCursor::pos());
    std::ostringstream o;
    o << "under the pointer " << (at ? at->metaObject()->className() : "nothing") << " "
      << (at ? at->objectName().toStdString() : "") << ", box under the mouse " << box->underMouse()
      << ", buttons " << QGuiApplication::mouseButtons().toInt() << ", grabber "
      << (QWidget::mouseGrabber() ? QWidget::mouseGrabber()->metaObject()->className() : "none") << ", active "
      << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    return o.str();
  };
  ASSERT_TRUE(ready) << box->objectName().toStdString() << " does not take the pointer: " << state();
  w.Input().Click(box, arrow);
  ASSERT_TRUE(w.Input().WaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
      << box->objectName().toStdString() << " dropped no list: " << state();
  w.Input().Type(entry);
  w.Input().Key(Qt::Key_Return);
  EXPECT_TRUE(w.Input().WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  EXPECT_EQ(box->currentText().toStdString(), entry);
}

// The Font group's option button clicked, and the dialog it opens answered
// with the pointer and keys: each row the change names set, then OK.
void ChangeInFontDialog(RealWindow& w, const FontChange& change) {
  auto* group = dynamic_cast<ribbon::TLumCustomToolBar*>(w.Form()->FindComponent("FontSettingsToolBar"));
  ASSERT_NE(group, nullptr);
  w.ShowRibbonPageOf(group);
  const vcl::TRect launcher = group->RibbonOptionRect();
  ASSERT_FALSE(launcher.IsEmpty()) << "the Font group shows no option button";
  bool answered = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || answered) return;
    answered = true;
    poll.stop();
    w.Input().WaitActive(dialog);
    // The option button opens the dialog on its press; the user lets go.
    w.Input().Release();
    if (!change.family.empty()) ChooseInDialogCombo(w, dialog->findChild<QFontComboBox*>("FontName"), change.family);
    if (!change.size.empty()) {
      auto* size = dialog->findChild<QComboBox*>("FontSize");
      w.Input().Click(size, QPoint(10, size->height() / 2));
      w.Input().Key(Qt::Key_A, Qt::ControlModifier);
      w.Input().Type(change.size);
      w.Input().Key(Qt::Key_Tab);
    }
    const std::pair<bool, const char*> ticks[] = {
        {change.bold, "Bold"}, {change.italic, "Italic"}, {change.underline, "Underline"}};
    for (const auto& [tick, name] : ticks) {
      if (!tick) continue;
      auto* box = dialog->findChild<QCheckBox*>(name);
      const bool was = box->isChecked();
      w.Input().Click(box, QPoint(8, box->height() / 2));
      EXPECT_NE(box->isChecked(), was) << name;
    }
    if (!change.color.empty()) ChooseInDialogCombo(w, dialog->findChild<QComboBox*>("FontColor"), change.color);
    w.Shot("font-dialog");
    w.Input().Click(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
  });
  poll.start();
  w.Input().Click(group->Widget(), QPoint((launcher.Left + launcher.Right) / 2, (launcher.Top + launcher.Bottom) / 2));
  ASSERT_TRUE(w.Input().WaitFor([&] { return answered && !QApplication::activeModalWidget(); }))
      << "no Font dialog came up, or it stayed";
  w.Input().Settle();
}

// Where the text lies on the page, the band of its line (from the line's
// first text to its last) and the line's last text, in the editor's
// coordinates, taken before and after a change.
struct ChangePlace {
  QRect changed, band, lineEnd;
};

ChangePlace PlaceOf(RealWindow& w, const std::string& changed, const std::string& lineStart,
                    const std::string& lineEnd) {
  ChangePlace p;
  p.changed = w.TextRectInEditor(changed);
  p.lineEnd = w.TextRectInEditor(lineEnd);
  p.band = p.changed.united(p.lineEnd).united(w.TextRectInEditor(lineStart));
  EXPECT_FALSE(p.changed.isNull() || p.lineEnd.isNull()) << changed << " / " << lineEnd;
  return p;
}

// Outside the changed text the editor shows what it showed before: every
// row above and below its line as it was; on the line, what lies left of
// the text as it was, and what follows it up to the line's end moved along
// by the text's change of width, and the rest of the row as it was.
void ExpectUnchangedBeside(RealWindow& w, const QImage& before, const QImage& after, const ChangePlace& was,
                           const ChangePlace& is, const std::string& step) {
  SCOPED_TRACE(step);
  ASSERT_EQ(before.size(), after.size());
  // Slanted letters reach a pixel or two past their box.
  constexpr int kOverhang = 3;
  const int top = std::min(was.band.top(), is.band.top()) - 1;
  const int bottom = std::max(was.band.bottom(), is.band.bottom()) + 1;
  const int left = std::min(was.changed.left(), is.changed.left()) - kOverhang;
  const int dx = is.changed.right() - was.changed.right();
  const int followFrom = is.changed.right() + kOverhang, followTo = is.lineEnd.right() + kOverhang;
  const int restFrom = std::max(was.lineEnd.right(), is.lineEnd.right()) + kOverhang;
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) {
      int from = x;
      if (y >= top && y <= bottom) {
        if (x >= followFrom && x <= followTo)
          from = x - dx;
        else if (x >= left && x < restFrom)
          continue;
      }
      if (from >= 0 && from < before.width() && after.pixel(x, y) != before.pixel(from, y) && differing++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  EXPECT_EQ(differing, 0) << "pixels away from the changed text differ from before, the first at " << firstX << ","
                          << firstY;
  if (differing > 0) {
    w.Keep(before, step + "-before");
    w.Keep(after, step + "-after");
  }
}

std::string Unhex(const std::string& hex) {
  std::string text;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return text;
}

// Each text of a page's body, as a browser's parser reads the page
// (html5-parser, through the corpus script), with the inline elements
// around it ("b", "span style=\"...\""), sorted; one list per page.
using TextFormats = std::vector<std::pair<std::string, std::vector<std::string>>>;
std::map<std::string, TextFormats> ReadBackFormats(const std::vector<std::string>& pages) {
  rtl::TProcessOptions options;
  // html5-parser comes with Debian's own Python.
  options.Program = "/usr/bin/python3";
  options.Arguments = {std::string(TOLVANE_SOURCE_DIR) + "/tests/htmldoc/corpus/pageelements.py", "tree"};
  options.Arguments.insert(options.Arguments.end(), pages.begin(), pages.end());
  options.CaptureOutput = true;
  rtl::AnsiString out, err;
  EXPECT_EQ(rtl::RunProgram(options, &out, &err), 0u) << "pageelements.py (python3-html5-parser): " << err;
  std::map<std::string, TextFormats> read;
  TextFormats* page = nullptr;
  std::vector<std::string> open;  // the element at each depth
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("P\t", 0) == 0) {
      page = &read[Unhex(line.substr(2))];
      continue;
    }
    const std::string item = Unhex(line);
    const size_t blank = item.find(' ');
    const size_t depth = std::stoul(item.substr(0, blank));
    const std::string rest = item.substr(blank + 1);
    if (rest.rfind("element ", 0) == 0) {
      open.resize(depth);
      open.push_back(rest.substr(8));
    } else if (rest.rfind("text ", 0) == 0 && page) {
      std::vector<std::string> around;
      for (size_t d = 0; d < depth && d < open.size(); ++d) {
        const std::string name = open[d].substr(0, open[d].find(' '));
        if (name == "span" || name == "b" || name == "i" || name == "u") around.push_back(open[d]);
      }
      std::sort(around.begin(), around.end());
      page->emplace_back(rest.substr(5), around);
    }
  }
  return read;
}

}  // namespace

// Show Tags on a page with headings, a table and lists: each block's label
// sits in room of its own above the block's content (the in-process twin
// checks every label against every character); typing in a cell and in a
// list item keeps that room, and the screen shows what a full repaint
// shows after each step. The columns are given their shares, so that the
// words typed into a cell do not share the table out anew and the head
// comes back where it stood before the labels.
TEST(VisualPaint, ShowTagsLabelsKeepOffTheTextAndRepaintAsAWhole) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("tags.htm",
             "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
             "<h1>Heading one</h1><p>A paragraph of text.</p>"
             "<table border=\"1\" width=\"100%\"><tr><th width=\"50%\">Head A</th><th width=\"50%\">Head B</th></tr>"
             "<tr><td>Cell one</td><td>Cell two</td></tr></table>"
             "<ul><li>First item</li><li>Second item</li></ul><h2>Heading two</h2></body></html>");
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  const QRect plainHead = w.TextRectInEditor("Head A");
  ClickShowTags(w);
  ASSERT_TRUE(editor->GetRevealTags());
  ASSERT_GT(editor->WindowManager()->StickyWindowCount(), 0);
  // The cell's text moved down below the row's and the cell's labels.
  const QRect labelledHead = w.TextRectInEditor("Head A");
  EXPECT_GT(labelledHead.top(), plainHead.top() + 20);
  ExpectShownAsRepainted(w, "tags-shown");

  w.ClickText("Cell one", true);
  w.Input().Type(" and more");
  ExpectShownAsRepainted(w, "typed-in-cell");
  w.ClickText("First item", true);
  w.Input().Type(" grows");
  ExpectShownAsRepainted(w, "typed-in-item");
  ClickShowTags(w);
  ASSERT_FALSE(editor->GetRevealTags());
  EXPECT_EQ(w.TextRectInEditor("Head A"), plainHead);
  ExpectShownAsRepainted(w, "tags-hidden");
}

// Enter, Backspace and Delete where blocks split and join: after a
// heading (whose margins the new paragraph collapses with), in a
// paragraph's middle and at its start, at a paragraph's end, in a bordered
// div and in a table cell, in a page shorter than the view. After each key
// the screen shows what a repaint of the whole editor shows: a key repaints
// only what it changed, and a part it left out stays as the last paint drew
// it.
TEST(VisualPaint, EnterBackspaceAndDeleteRepaintWhatAFullRepaintShows) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("keys.htm",
             "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
             "<h1>Readings</h1>"
             "<p>Alpha reading of the sensor and the module every minute, the value shown on the page with its "
             "address and the temperature beside it, long enough to wrap onto a second line in the view.</p>"
             "<p>Bravo reading</p><p>Charlie reading</p>"
             "<div style=\"border: 2px solid #008000; background-color: #ffffe0\"><p>Delta inside</p>"
             "<p>Echo inside</p></div>"
             "<table border=\"1\"><tr><td>Foxtrot cell</td><td>Golf cell</td></tr></table>"
             "<p>Hotel last</p></body></html>");
  struct Step {
    const char* text;  // where the caret goes: the text's start, or its end
    bool atEnd;
    int key;
    bool moves;  // the last paragraph moves down or back up
    const char* step;
  };
  const Step steps[] = {
      {"Readings", true, Qt::Key_Return, true, "enter-after-heading"},
      {"Readings", true, Qt::Key_Delete, true, "delete-joins-heading"},
      {"value", false, Qt::Key_Return, true, "enter-mid-paragraph"},
      {"value", false, Qt::Key_Backspace, true, "backspace-joins-again"},
      {"Charlie", false, Qt::Key_Return, true, "enter-at-start"},
      {"Charlie", false, Qt::Key_Backspace, true, "backspace-at-start"},
      {"Bravo reading", true, Qt::Key_Delete, true, "delete-at-end"},
      {"Delta", true, Qt::Key_Return, true, "enter-in-div"},
      {"Echo", false, Qt::Key_Backspace, true, "backspace-in-div"},
      {"Foxtrot", true, Qt::Key_Return, true, "enter-in-cell"},
      {"Hotel last", true, Qt::Key_Return, false, "enter-at-page-end"},
      {"Hotel last", true, Qt::Key_Delete, false, "delete-at-page-end"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.step);
    const QRect before = w.TextRectInEditor("Hotel last");
    ASSERT_FALSE(before.isNull());
    w.ClickText(s.text, s.atEnd);
    w.Input().Key(s.key);
    w.Input().Settle();
    ExpectShownAsRepainted(w, s.step);
    // The key did its work: what follows moved down a line or back up.
    const QRect after = w.TextRectInEditor("Hotel last");
    EXPECT_EQ(after.top() != before.top(), s.moves) << before.top() << " -> " << after.top();
  }
}

// Fault: Show Tags drew the table's "TABLE" label and its caption's
// "CAPTION" label on the same spot, the one over the other, at the table's
// top left. The caption stands below the table's label.
TEST(VisualPaint, ShowTagsKeepsACaptionsLabelOffItsTablesLabel) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("captiontags.htm",
             "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body><p>Readings</p>"
             "<table border=\"1\" width=\"360\"><caption>Pumps</caption><tr><td>Tank</td><td>Flow</td></tr></table>"
             "<p>Below</p></body></html>");
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  ClickShowTags(w);
  w.Shot("tags-shown");
  ASSERT_TRUE(editor->GetRevealTags());
  std::map<std::string, QRect> labels;
  htmlview::TpsWindowManager* manager = editor->WindowManager();
  for (htmlview::Integer i = 0; i < manager->StickyWindowCount(); ++i)
    if (auto* label = dynamic_cast<htmlview::TpsStickyWindow*>(manager->StickyWindow(i))) {
      const htmlview::TpsRect r = label->GetAbsoluteRect();
      const htmlview::TpsRect box = label->LabelRect;
      labels[label->Caption] = QRect(QPoint(r.Left + box.Left, r.Top + box.Top), QPoint(r.Left + box.Right, r.Top + box.Bottom));
    }
  ASSERT_TRUE(labels.count("TABLE") && labels.count("CAPTION") && labels.count("TD"));
  EXPECT_FALSE(labels["TABLE"].intersects(labels["CAPTION"]))
      << "the caption's label lies over the table's";
  const QRect pumps = w.TextRectInEditor("Pumps"), tank = w.TextRectInEditor("Tank");
  ASSERT_FALSE(pumps.isNull());
  ASSERT_FALSE(tank.isNull());
  EXPECT_GT(tank.top(), pumps.bottom()) << "the caption does not stand above the rows";
  ExpectShownAsRepainted(w, "repainted");
}

namespace {

// The first table of the view, found depth first; nullptr when none.
htmlview::TpsTableNode* FirstTable(htmlview::TpsWindow* aWindow) {
  if (auto* table = dynamic_cast<htmlview::TpsTableNode*>(aWindow)) return table;
  for (htmlview::TpsWindow* child : aWindow->ChildList())
    if (htmlview::TpsTableNode* table = FirstTable(child)) return table;
  return nullptr;
}

// The first row (or row group) of the first table stands this far below
// its caption's bottom (-1000 when the view has no such table). A row or
// group keeps its own label's room inside itself.
int RowsBelowCaption(RealWindow& w) {
  htmlview::TpsTableNode* table = FirstTable(w.Form()->HTMLEdit->RootWindow());
  if (!table) return -1000;
  htmlview::TpsWindow* caption = nullptr;
  htmlview::TpsWindow* first = nullptr;
  for (htmlview::TpsWindow* child : table->ReadingOrder()) {
    if (dynamic_cast<htmlview::TpsTableCaptionNode*>(child))
      caption = child;
    else if (!first)
      first = child;
  }
  return caption && first ? first->GetAbsoluteTop() - caption->GetAbsoluteBottom() : -1000;
}

}  // namespace

// Fault: with Show Tags a table with a caption kept its label's room
// inside its frame as well, though the label stands above the caption: the
// first row stood a label's height lower under the caption than with the
// tags hidden. Under a caption the rows stand as far below it either way.
TEST(VisualPaint, ShowTagsKeepsNoLabelRoomInAFrameBelowACaption) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  struct Case {
    const char* Name;
    const char* Table;
  } const cases[] = {
      {"plain", "<table border=\"1\" width=\"360\"><caption>Pumps</caption><tr><td>Tank</td><td>Flow</td></tr></table>"},
      {"styled-with-groups",
       "<table border=\"2\" cellspacing=\"5\" width=\"420\"><caption style=\"color: #0000C0; font-weight: bold\">"
       "Pumps</caption><thead><tr><th>Tank</th><th>Flow</th></tr></thead><tbody><tr><td>One</td><td>Two</td></tr>"
       "</tbody></table>"},
      {"caption-after-rows",
       "<table border=\"1\"><tr><td>Tank</td><td>Flow</td></tr><caption>Pumps</caption></table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    w.OpenPage(std::string("captionroom-") + c.Name + ".htm",
               std::string("<html><head><meta name=\"spellchecker\" content=\"false\"></head><body><p>Readings</p>") +
                   c.Table + "<p>Below</p></body></html>");
    htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
    ASSERT_FALSE(editor->GetRevealTags());
    w.Shot(std::string(c.Name) + "-tags-hidden");
    const int hidden = RowsBelowCaption(w);
    ASSERT_GT(hidden, -1000) << "no table with a caption";
    ClickShowTags(w);
    ASSERT_TRUE(editor->GetRevealTags());
    w.Shot(std::string(c.Name) + "-tags-shown");
    EXPECT_EQ(RowsBelowCaption(w), hidden) << "the rows stand lower under the caption with the tags shown";
    const QRect pumps = w.TextRectInEditor("Pumps"), tank = w.TextRectInEditor("Tank");
    ASSERT_FALSE(pumps.isNull());
    ASSERT_FALSE(tank.isNull());
    EXPECT_GT(tank.top(), pumps.bottom()) << "the caption does not stand above the rows";
    ExpectShownAsRepainted(w, std::string(c.Name) + "-repainted");
    ClickShowTags(w);
    ASSERT_FALSE(editor->GetRevealTags());
  }
}

// A font or size from the ribbon's combos put on one double-clicked word
// of a paragraph that holds module tags, with Show Tags off and on: the
// screen shows what a full repaint shows after each step (the word alone
// in the new font, the tags' pictures and the other words as they were),
// and the saved page has the span around that word only.
TEST(VisualPaint, AFontOnOneWordBesideModuleTagsPaintsAsAFullRepaint) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string body =
      "<p>Pin five <!--(PIN 5 ANALOG)--> reads volts <!--(READ ID)--> and more words here</p>"
      "<p>Door <!--(IF PIN 2 = 1)-->open<!--(ELSE)-->closed<!--(ENDIF)--> state words</p>";
  for (int reveal = 0; reveal < 2; ++reveal) {
    const std::string tags = reveal ? "-tags" : "";
    const std::string page =
        w.OpenPage("font" + std::to_string(reveal) + ".htm",
                   "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>" + body + "</body></html>");
    if (reveal) ClickShowTags(w);
    w.DoubleClickText("reads");
    ExpectShownAsRepainted(w, "selected" + tags);
    w.PickFromCombo(w.Form()->Cb_ribbonFontPicker, "DejaVu Serif");
    ExpectShownAsRepainted(w, "font" + tags);
    w.DoubleClickText("state");
    w.PickFromCombo(w.Form()->Cb_ribbonFontPicker, "DejaVu Sans Mono");
    ExpectShownAsRepainted(w, "font-after-tags" + tags);
    w.DoubleClickText("words");
    w.PickFromCombo(w.Form()->CB_RibbonfontSize, "14pt");
    ExpectShownAsRepainted(w, "size" + tags);
    if (reveal) ClickShowTags(w);
    w.ClickCommand(w.Form()->SaveAct);
    const std::string saved = FlatBody(Slurp(page));
    EXPECT_NE(saved.find("<span style=\"font-family:DejaVu Serif\">reads</span> volts"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<span style=\"font-family:DejaVu Sans Mono\">state</span>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<span style=\"font-size:14pt\">words</span>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<!--(PIN 5 ANALOG)-->"), std::string::npos) << saved;
  }
}

// The Font dialog, opened by the Font group's option button, applied to a
// double-clicked word, to a selection of two words across a bold tag's
// end, and at the caret (what is typed next), with Show Tags off and on:
// after each change and each undo the screen shows what the page laid out
// afresh shows, nothing away from the changed text moved or was redrawn
// in another font, and the saved page, read back by a browser's parser,
// has the change on the changed text alone.
TEST(VisualPaint, TheFontDialogsChangesPaintAsAFreshLayoutAndStayOnTheirText) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  htmledit::TpsHTMLEdit* editor = w.Form()->HTMLEdit;
  const std::string body =
      "<p><span style=\"font-size:18pt\">Pin</span> five <!--(PIN 5 ANALOG)--> reads <!--(READ ID)--> volts here"
      "<br>second line of words</p>"
      "<p><span style=\"font-size:18pt\">Door</span> <b>strong</b> plain <!--(IF PIN 2 = 1)-->open<!--(ENDIF)--> state</p>"
      "<p>Last paragraph</p>";
  enum class On { Word, TwoWords, Caret };
  struct Row {
    const char* name;
    On on;
    bool tagsToo;  // run again with Show Tags on
    FontChange change;
    std::vector<std::string> added;  // the elements the change puts around its text
  };
  const std::string serif = "span style=\"font-family:DejaVu Serif\"";
  // The changes: family, size, bold, italic, underline, colour.
  const Row rows[] = {
      {"family", On::Word, false, {"DejaVu Serif", "", false, false, false, ""}, {serif}},
      {"size", On::Word, false, {"", "8", false, false, false, ""}, {"span style=\"font-size:8pt\""}},
      {"bold", On::Word, false, {"", "", true, false, false, ""}, {"b"}},
      {"italic", On::Word, false, {"", "", false, true, false, ""}, {"i"}},
      {"underline", On::Word, false, {"", "", false, false, true, ""}, {"u"}},
      {"colour", On::Word, false, {"", "", false, false, false, "Red"}, {"span style=\"color:#ff0000\""}},
      {"several",
       On::Word,
       true,
       {"DejaVu Serif", "14", true, true, false, "Navy"},
       {"b", "i", "span style=\"font-family:DejaVu Serif;font-size:14pt;color:#000080\""}},
      {"two-words", On::TwoWords, true, {"DejaVu Serif", "", false, true, false, ""}, {"i", serif}},
      {"caret", On::Caret, true, {"DejaVu Serif", "", true, false, false, ""}, {"b", serif}},
  };
  // Each row's saved page, the page before the change, the row and the
  // texts it changed.
  struct Saved {
    std::string page, original;
    const Row* row;
    std::vector<std::string> texts;
  };
  std::vector<Saved> saved;
  for (int reveal = 0; reveal < 2; ++reveal) {
    const std::string tags = reveal ? "-tags" : "";
    const std::string page = w.OpenPage("dialog" + std::to_string(reveal) + ".htm",
                                        "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>" +
                                            body + "</body></html>");
    if (reveal) ClickShowTags(w);
    w.Input().Key(Qt::Key_S, Qt::ControlModifier);
    const std::string original = FlatBody(Slurp(page));
    const std::string originalCopy = w.Folders().Write("original" + tags + ".htm", Slurp(page));
    for (const Row& row : rows) {
      if (reveal && !row.tagsToo) continue;
      SCOPED_TRACE(row.name + tags);
      const std::string step = std::string(row.name) + tags;
      std::string changed, lineStart, lineEnd;
      if (row.on == On::Word) {
        changed = "reads", lineStart = "Pin", lineEnd = "here";
      } else if (row.on == On::TwoWords) {
        changed = "strong plain", lineStart = "Door", lineEnd = "state";
      } else {
        changed = "five", lineStart = "Pin", lineEnd = "here";
      }
      ChangePlace was = PlaceOf(w, changed, lineStart, lineEnd);
      if (row.on == On::Word) {
        w.DoubleClickText(changed);
      } else if (row.on == On::TwoWords) {
        // From the start of the bold word to the end of the plain one.
        const QRect plain = w.TextRectInEditor("plain");
        w.ClickText("strong");
        w.Input().Click(editor->Widget(), QPoint(plain.right() + 1, plain.center().y()), Qt::LeftButton,
                        Qt::ShiftModifier);
      } else {
        w.ClickText("five", true);
        // What the caret's change applies to starts where the caret is.
        was.changed.setLeft(was.changed.right() + 1);
      }
      ASSERT_EQ(editor->HasTextSelection(), row.on != On::Caret);
      const QImage before = EditorWithoutCaret(w);
      ChangeInFontDialog(w, row.change);
      QImage after = ExpectShownAsLaidOutAfresh(w, step);
      if (row.on == On::Caret) {
        w.Input().Type("X");
        after = ExpectShownAsLaidOutAfresh(w, step + "-typed");
        changed = "X";
      }
      ChangePlace is = PlaceOf(w, changed, lineStart, lineEnd);
      if (row.on == On::Caret) is.changed.setLeft(was.changed.left());
      ExpectUnchangedBeside(w, before, after, was, is, step);
      w.Input().Key(Qt::Key_S, Qt::ControlModifier);
      saved.push_back({w.Folders().Write(step + ".htm", Slurp(page)), originalCopy, &row,
                       row.on == On::TwoWords ? std::vector<std::string>{"strong", "plain"}
                                              : std::vector<std::string>{changed}});
      // Each undo step back to the page as it was.
      for (int undo = 1; undo <= 6 && editor->CanUndo(); ++undo) {
        w.Input().Key(Qt::Key_Z, Qt::ControlModifier);
        ExpectShownAsLaidOutAfresh(w, step + "-undo" + std::to_string(undo));
      }
      w.Input().Key(Qt::Key_S, Qt::ControlModifier);
      EXPECT_EQ(FlatBody(Slurp(page)), original) << "undo did not take the change back";
    }
    if (reveal) ClickShowTags(w);
  }
  // The saved pages as a browser reads them: each changed text has the
  // original's elements and the change's around it, every other text only
  // the original's.
  std::vector<std::string> pages;
  for (const Saved& one : saved)
    for (const std::string& p : {one.page, one.original})
      if (std::find(pages.begin(), pages.end(), p) == pages.end()) pages.push_back(p);
  const std::map<std::string, TextFormats> read = ReadBackFormats(pages);
  for (const auto& [page, original, row, texts] : saved) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(read.count(page) && read.count(original));
    TextFormats want = read.at(original);
    ASSERT_GE(want.size(), 8u) << "the original page read back holds too few texts";
    if (row->on == On::Caret) {
      // "fiveX": the typed letter follows the word, in the change alone.
      const auto five = std::find_if(want.begin(), want.end(), [](const auto& t) { return t.first == "five"; });
      ASSERT_NE(five, want.end());
      want.insert(five + 1, {"X", {}});
    }
    for (auto& [text, around] : want)
      if (std::find(texts.begin(), texts.end(), text) != texts.end()) {
        around.insert(around.end(), row->added.begin(), row->added.end());
        std::sort(around.begin(), around.end());
      }
    EXPECT_EQ(read.at(page), want);
  }
}

namespace {

// The box of the pixels of exactly colour c, and how many there are.
QRect ColourBox(const QImage& image, QRgb c, int* count) {
  QRect box;
  *count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF)) {
        box |= QRect(x, y, 1, 1);
        ++*count;
      }
  return box;
}

}  // namespace

// A page holding a placeable .wmf and an .emf picture: each shows in the
// view at the size its header gives (96 x 64 pixels), with its filled box
// where its record puts it (10,10 to 50,30 of the picture), its name in
// black beside the box and its line along the picture's foot; the two
// stand side by side in the line of text.
TEST(VisualPaint, APageShowsItsWmfAndEmfPictures) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  testkit::WmfWriter wmf;
  wmf.Placeable(0, 0, 1440, 960, 1440);
  wmf.SetWindowOrg(0, 0).SetWindowExt(1440, 960);
  wmf.CreatePen(5, 0, 0).CreateBrush(0, testkit::ColorRef(255, 0, 0)).Select(0).Select(1);
  wmf.Rectangle(150, 150, 750, 450);
  wmf.CreatePen(0, 15, testkit::ColorRef(0, 0, 255)).Select(2).Polyline({{150, 825}, {1290, 825}});
  wmf.SetBkMode(1).CreateFont(-210, 700, "Arial").Select(3).TextOut(825, 120, "WMF");
  testkit::EmfWriter emf(2540, 1693);
  emf.CreateBrush(1, 0, testkit::ColorRef(0, 255, 0)).Select(1).Select(0x80000008).Rectangle(10, 10, 50, 30);
  emf.CreatePen(2, 0, 1, testkit::ColorRef(0, 0, 255)).Select(2).MoveTo(10, 55).LineTo(86, 55);
  emf.SetBkMode(1).CreateFont(3, -14, 700, u"Arial").Select(3).TextOut(55, 8, u"EMF");
  w.Folders().Write("red.wmf", wmf.Bytes());
  w.Folders().Write("green.emf", emf.Bytes());
  w.OpenPage("pictures.htm",
             "<html><head><meta name=\"spellchecker\" content=\"false\"></head><body>"
             "<p>Before <img src=\"red.wmf\"> between <img src=\"green.emf\"> after</p></body></html>");
  w.Shot("pictures-shown");
  const QImage shown = w.EditorOnScreen();
  int red = 0, green = 0, blue = 0;
  const QRect redBox = ColourBox(shown, qRgb(255, 0, 0), &red);
  const QRect greenBox = ColourBox(shown, qRgb(0, 255, 0), &green);
  const QRect blueBox = ColourBox(shown, qRgb(0, 0, 255), &blue);
  EXPECT_EQ(redBox.size(), QSize(40, 20));
  EXPECT_EQ(red, 40 * 20) << "a solid box";
  EXPECT_EQ(greenBox.size(), QSize(40, 20));
  EXPECT_EQ(green, 40 * 20);
  // The pictures sit on one line, the .emf after the .wmf and the word
  // between them.
  EXPECT_EQ(greenBox.top(), redBox.top());
  EXPECT_GT(greenBox.left(), redBox.left() + 96);
  // Each picture's line runs 45 pixels below its box's top, from the box's
  // left for the rest of the picture's width.
  EXPECT_EQ(blueBox.top(), redBox.top() + 45);
  EXPECT_EQ(blueBox.left(), redBox.left());
  EXPECT_EQ(blueBox.right(), greenBox.left() + 75);
  EXPECT_GE(blue, 76 * 2);
  // Each name's letters lie beside its box, within the picture.
  for (const QRect& box : {redBox, greenBox}) {
    int black = 0;
    ColourBox(shown.copy(box.right() + 1, box.top() - 2, 96 - 51, 30), qRgb(0, 0, 0), &black);
    EXPECT_GT(black, 20);
  }
  // What the screen shows is what a full repaint shows.
  ExpectShownAsRepainted(w, "pictures-repainted");
}

// Fault: a text line made room for every row its glyphs' ink could reach,
// a row more than the engine's line at the page's default font. As tall
// as the engine's, a line lets the marks of accented capitals rise into
// the row above it and hinted descenders reach into the row below; a word
// selected or a key typed on any of such lines repaints them as a full
// repaint does: neither cut nor drawn over themselves darker.
TEST(VisualPaint, InkReachingPastALineRepaintsWithTheLinesBesideIt) {
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  w.OpenPage("accents.htm",
             "<html><head><meta name=\"spellchecker\" content=\"false\">"
             "<style>p, li { font-family: \"Liberation Sans\"; font-size: 16px }</style></head><body>"
             "<p>Hollow drums above<br>&Aring;ngstr&ouml;m &Eacute;clair &Aring;land &Ccedil;a<br>"
             "Jolly pygmy quay<br>&Eacute;&Aring; gypsy</p>"
             "<ul><li>Gypsy jug</li><li>&Eacute;tude &Aring;re</li><li>Yoghurt quip</li></ul></body></html>");
  struct Step {
    const char* text;
    bool select;  // a double click on the word; else a key typed at its end
    const char* step;
  };
  const Step steps[] = {
      {"drums", true, "selected-above-the-capitals"},
      {"clair", true, "selected-among-the-capitals"},
      {"pygmy", true, "selected-below-the-capitals"},
      {"gypsy", true, "selected-below-the-descenders"},
      {"tude", true, "selected-in-the-item-of-capitals"},
      {"above", false, "typed-above-the-capitals"},
      {"land", false, "typed-beside-the-capitals"},
      {"quay", false, "typed-below-the-capitals"},
      {"jug", false, "typed-in-the-item-above"},
      {"tude", false, "typed-in-the-item-of-capitals"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.step);
    if (s.select) {
      w.DoubleClickText(s.text);
    } else {
      w.ClickText(s.text, true);
      w.Input().Type("x");
    }
    w.Input().Settle();
    ExpectShownAsRepainted(w, s.step);
  }
}
