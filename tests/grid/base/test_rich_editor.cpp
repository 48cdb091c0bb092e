// Editing a rich-text cell in place: the cell's runs loaded into the
// grid's rich-text editor, typed into and styled through real key events,
// written back as RTF that our reader reads as the same runs and that
// paints like the same runs set directly; an unedited cell keeps its
// bytes; the row grows with the text; Up and Down go back to the grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <vector>

#include "GridTestInput.h"
#include "grid/GridComponent.h"
#include "grid/GridRichEdit.h"
#include "rtl/RichText.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"

using namespace grid;

namespace {

constexpr Integer RichColW = 150;
constexpr Integer RichRowH = 24;

struct TRichGrid {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* grid = nullptr;
  std::vector<std::string> events;
  Integer selectionChanges = 0;
  vcl::TObject* selectionSender = nullptr;
  TRichGrid() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 700, 400);
    grid = new TVadOdizadEzev(form);
    grid->SetParent(form);
    grid->SetBorderStyle(vcl::TGridBorderStyle::bsNone);
    grid->SetScrollBars(vcl::ssNone);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    grid->SetDefaultColWidth(RichColW);
    grid->SetDefaultRowHeight(RichRowH);
    grid->SetBounds(0, 0, 4 * RichColW + 4, 6 * RichRowH + 4);
    grid->SetColor(vcl::clWhite);
    grid->SetLook(glStandard);
    grid->Font()->SetColor(vcl::clBlack);
    auto options = grid->Options();
    options.Include(vcl::goEditing);
    grid->SetOptions(options);
    grid->Navigation()->EditSelectAll = false;
    grid->OnGetEditorType = [](vcl::TObject*, Integer col, Integer, TEditorType& editor) {
      if (col == 1) editor = edRichEdit;
    };
    grid->OnCellValidate = [this](vcl::TObject*, Integer col, Integer row, AnsiString& value, bool&) {
      events.push_back("validate " + std::to_string(col) + "," + std::to_string(row) + " " + value);
    };
    grid->OnEditingDone = [this](vcl::TObject*) { events.push_back("editing done"); };
    grid->OnEndRowSize = [this](vcl::TObject* sender, Integer row) {
      EXPECT_EQ(sender, grid);
      events.push_back("row size " + std::to_string(row));
    };
    grid->OnRichEditSelectionChange = [this](vcl::TObject* sender) {
      ++selectionChanges;
      selectionSender = sender;
    };
    form->Show();
    grid->SetFocus();
  }
  ~TRichGrid() { vcl::Free(form); }
  TLumRichEdit* Editor() const { return grid->RichEditor(); }
  bool Editing() const { return grid->ActiveEditorControl() == Editor() && Editor()->Visible(); }
  void Edit(Integer row) {
    grid->SetCol(1);
    grid->SetRow(row);
    grid->Perform(vcl::WM_KEYDOWN, vcl::VK_F2, 0);
    events.clear();
  }
  void Send(int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    grid_test::SendKey(Editor(), key, text, mods);
  }
  void Type(const QString& text) {
    for (QChar ch : text) Send(0, QString(ch));
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1) {
    QString text;
    if (key == Qt::Key_Return) text = "\r";
    if (key == Qt::Key_Backspace) text = "\b";
    if (mods == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z) text = QChar(key - Qt::Key_A + 1);
    for (int i = 0; i < times; ++i) Send(key, text, mods);
  }
  QImage Grab(const char* png) {
    vcl::Application->ProcessMessages();
    grid->Invalidate();
    QImage img = grid->Widget()->grab().toImage();
    img.save(QString(TOLVANE_BUILD_DIR "/") + png);
    return img;
  }
};

rtl::TRichTextRun StyledRun(const char* text, bool bold = false, bool italic = false, bool underline = false) {
  rtl::TRichTextRun r;
  r.Text = text;
  r.Bold = bold;
  r.Italic = italic;
  r.Underline = underline;
  return r;
}

void ExpectRuns(const AnsiString& rtf, const std::vector<rtl::TRichTextRun>& want) {
  const rtl::TRichTextDocument doc = rtl::ReadRichText(rtf);
  ASSERT_EQ(doc.Runs.size(), want.size()) << rtf;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(doc.Runs[i].Text, want[i].Text) << i << " " << rtf;
    EXPECT_TRUE(doc.Runs[i].SameStyle(want[i])) << i << " " << rtf;
  }
}

// The pixels of a cell's inside (grid lines left out).
QImage CellPixels(const QImage& img, TVadOdizadEzev* grid, Integer col, Integer row) {
  const vcl::TRect r = grid->CellRect(col, row);
  return img.copy(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1);
}

int InkPixels(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 128) ++n;
  return n;
}

}  // namespace

TEST(GridRichEditor, TypedAndStyledTextIsStoredAsRichTextAndPaintedAsSuch) {
  TRichGrid g;
  g.grid->SetCells(1, 1, "{\\rtf1\\ansi Hello {\\b world}}");
  g.Edit(1);
  ASSERT_TRUE(g.Editing());
  EXPECT_EQ(g.Editor()->Parent(), g.grid);
  const vcl::TRect cell = g.grid->CellRect(1, 1);
  EXPECT_EQ(g.Editor()->Left(), cell.Left);
  EXPECT_EQ(g.Editor()->Top(), cell.Top);
  EXPECT_EQ(g.Editor()->PlainText(), "Hello world");
  EXPECT_TRUE(g.Editor()->Focused());

  // Typing at the end continues in bold; a selection made with Shift+Left
  // takes italic, a second word typed after Enter is underlined from a
  // style key pressed with nothing selected.
  g.Key(Qt::Key_End, Qt::ControlModifier);
  g.Type(" and");
  g.Key(Qt::Key_Left, Qt::ShiftModifier, 3);
  EXPECT_EQ(g.Editor()->SelText(), "and");
  g.Key(Qt::Key_I, Qt::ControlModifier);
  g.Key(Qt::Key_End, Qt::ControlModifier);
  g.Key(Qt::Key_Return);
  g.Key(Qt::Key_B, Qt::ControlModifier);
  g.Key(Qt::Key_U, Qt::ControlModifier);
  g.Type(QString::fromUtf16(u"n\u00e9xt\u20ac"));
  g.Key(Qt::Key_Backspace);
  EXPECT_EQ(g.Editor()->PlainText(), "Hello world and\r\nn\u00e9xt");
  EXPECT_GT(g.selectionChanges, 0);
  EXPECT_EQ(g.selectionSender, g.Editor());
  // The row holds one line: the text scrolls so the caret's line shows.
  const vcl::TRect format = g.Editor()->FormatRect();
  EXPECT_GE(g.Editor()->CaretRect().Top, format.Top);
  EXPECT_LE(g.Editor()->CaretRect().Bottom, format.Bottom);

  // The selection shows on the highlight while the editor is open.
  const QImage open = g.Grab("grid-rich-editing.png");
  g.Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(g.Editor()->CaretRect().Top, format.Top);
  g.Key(Qt::Key_End, Qt::ControlModifier);
  g.Key(Qt::Key_Home, Qt::ShiftModifier);
  const QImage selected = g.Grab("grid-rich-editing-selected.png");
  const QImage editorArea = selected.copy(cell.Left, cell.Top, cell.Right - cell.Left - 1, cell.Bottom - cell.Top - 1);
  bool highlight = false;
  const QRgb hl = vcl::ColorToRGB(vcl::clHighlight);
  for (int y = 0; y < editorArea.height() && !highlight; ++y)
    for (int x = 0; x < editorArea.width() && !highlight; ++x) {
      const QRgb p = editorArea.pixel(x, y);
      highlight = qRed(p) == static_cast<int>(hl & 0xFF) && qGreen(p) == static_cast<int>((hl >> 8) & 0xFF) &&
                  qBlue(p) == static_cast<int>((hl >> 16) & 0xFF);
    }
  EXPECT_TRUE(highlight);
  EXPECT_NE(open.copy(cell.Left, cell.Top, 100, 20), selected.copy(cell.Left, cell.Top, 100, 20));

  // Focus back to the grid ends the edit; the cell holds our RTF.
  g.grid->SetFocus();
  vcl::Application->ProcessMessages();
  EXPECT_FALSE(g.Editing());
  const AnsiString stored = g.grid->Cells(1, 1);
  EXPECT_EQ(stored.rfind("{\\rtf1", 0), 0u) << stored;
  ExpectRuns(stored, {StyledRun("Hello "), StyledRun("world ", true), StyledRun("and\r\n", true, true),
                      StyledRun("n\u00e9xt", false, true, true)});
  ASSERT_EQ(g.events.size(), 2u);
  EXPECT_EQ(g.events[0], "validate 1,1 " + stored);
  EXPECT_EQ(g.events[1], "editing done");

  // Painted: the stored cell shows exactly what the same runs show when a
  // program sets them as RTF of its own, in a cell of the same size.
  g.grid->SetCells(2, 1, "{\\rtf1 Hello {\\b world }{\\b\\i and\\par}{\\i\\ul n\\u233?xt}}");
  g.grid->SetRowHeights(1, 44);
  g.grid->SetCol(3);
  g.grid->SetRow(4);
  const QImage painted = g.Grab("grid-rich-edited.png");
  const QImage edited = CellPixels(painted, g.grid, 1, 1);
  EXPECT_GT(InkPixels(edited), 50);
  EXPECT_EQ(edited, CellPixels(painted, g.grid, 2, 1));
}

TEST(GridRichEditor, UneditedCellsKeepTheirBytesAndMalformedOnesShowAsText) {
  struct Case {
    const char* cell;
    const char* shown;
  } cases[] = {
      // Formatting our writer would put differently.
      {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Same {\\i bytes}\\par}", "Same bytes\r\n"},
      {"just plain text", "just plain text"},
      // Broken rich text: unbalanced groups, a bad hex escape, a \u out of
      // range, text after the end, nothing but the start.
      {"{\\rtf1 {\\b unclosed", "unclosed"},
      {"{\\rtf1 a\\'zzb\\u99999999999?c}} after", "azzbc"},
      {"{\\", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cell);
    TRichGrid g;
    // Up and Down leave the editor for the grid.
    g.grid->SetWordWrap(false);
    g.grid->SetCells(1, 2, k.cell);
    g.Edit(2);
    ASSERT_TRUE(g.Editing());
    EXPECT_EQ(g.Editor()->PlainText(), k.shown);
    // Moving about and styling a character on and off again changes
    // nothing.
    g.Key(Qt::Key_Right, Qt::NoModifier, 2);
    g.Key(Qt::Key_Right, Qt::ShiftModifier);
    g.Key(Qt::Key_B, Qt::ControlModifier);
    g.Key(Qt::Key_B, Qt::ControlModifier);
    g.Key(Qt::Key_Down);
    EXPECT_FALSE(g.Editing());
    EXPECT_EQ(g.grid->Row(), 3);
    EXPECT_EQ(g.grid->Cells(1, 2), k.cell);
    // Nothing changed, so nothing is validated.
    EXPECT_EQ(g.events, (std::vector<std::string>{"editing done"}));

    // A real edit stores well-formed RTF of what was shown.
    g.Edit(2);
    g.Key(Qt::Key_Home, Qt::ControlModifier);
    g.Type("x");
    g.Key(Qt::Key_Up);
    EXPECT_EQ(g.grid->Row(), 1);
    const AnsiString stored = g.grid->Cells(1, 2);
    EXPECT_EQ(stored.rfind("{\\rtf1", 0), 0u) << stored;
    EXPECT_EQ(rtl::RichTextToPlainText(stored), std::string("x") + k.shown);
  }
}

TEST(GridRichEditor, TheRowGrowsWithTheTextWhileTyping) {
  TRichGrid g;
  g.grid->SizeWhileTyping()->Height = true;
  g.grid->SetRowHeights(1, 20);
  g.Edit(1);
  ASSERT_TRUE(g.Editing());
  g.Type("one");
  const Integer one = g.Editor()->ReqHeight();
  ASSERT_LE(one + 5, 20);
  EXPECT_EQ(g.grid->RowHeights(1), 20);
  EXPECT_TRUE(g.events.empty());

  // A second line asks for more than the row has.
  g.Key(Qt::Key_Return);
  g.Type("two");
  const Integer two = g.Editor()->ReqHeight();
  EXPECT_GT(two, one);
  EXPECT_EQ(g.grid->RowHeights(1), two + 10);
  EXPECT_EQ(g.Editor()->Height(), two + 9);
  EXPECT_EQ(g.events, (std::vector<std::string>{"row size 1"}));

  // Smaller requests never shrink it; the same height again grows nothing.
  g.Key(Qt::Key_Backspace, Qt::NoModifier, 4);
  EXPECT_EQ(g.Editor()->PlainText(), "one");
  EXPECT_EQ(g.grid->RowHeights(1), two + 10);
  g.Key(Qt::Key_Return);
  g.Type("two");
  EXPECT_EQ(g.events.size(), 1u);
  g.Key(Qt::Key_Return);
  g.Type("three");
  const Integer three = g.Editor()->ReqHeight();
  EXPECT_EQ(g.grid->RowHeights(1), three + 10);
  EXPECT_EQ(g.events, (std::vector<std::string>{"row size 1", "row size 1"}));
  // Every line shows inside the grown editor.
  const QImage img = g.Grab("grid-rich-grown.png");
  const vcl::TRect cell = g.grid->CellRect(1, 1);
  EXPECT_GT(InkPixels(img.copy(cell.Left, cell.Top + 2 + 2 * (three / 3), 60, three / 3)), 10);

  // Text loaded under the lock grows nothing.
  g.events.clear();
  g.Editor()->LockResize();
  g.Editor()->InsertText("\r\nfour\r\nfive");
  g.Editor()->UnlockResize();
  EXPECT_EQ(g.grid->RowHeights(1), three + 10);
  EXPECT_TRUE(g.events.empty());
}

TEST(GridRichEditor, NoGrowthPastTheGridsBottomOrWithoutTheSetting) {
  for (bool setting : {true, false}) {
    SCOPED_TRACE(setting);
    TRichGrid g;
    g.grid->SizeWhileTyping()->Height = setting;
    g.grid->SetRowHeights(1, 20);
    if (setting) {
      // Room for the row as it is, not for a second line.
      const vcl::TRect cell = g.grid->CellRect(1, 1);
      g.grid->SetHeight(cell.Top + 22);
    }
    g.Edit(1);
    g.Type("one");
    g.Key(Qt::Key_Return);
    g.Type("two");
    EXPECT_EQ(g.grid->RowHeights(1), 20);
    EXPECT_TRUE(g.events.empty());
  }
}

TEST(GridRichEditor, UpAndDownLeaveForTheGridOnlyInSingleLineGrids) {
  struct Case {
    bool wordWrap;
    bool multiLine;
    int key;
    bool leaves;
    Integer row;
  } cases[] = {
      {false, false, Qt::Key_Down, true, 3},
      {false, false, Qt::Key_Up, true, 1},
      {true, false, Qt::Key_Down, false, 2},
      {false, true, Qt::Key_Up, false, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.wordWrap * 2 + k.multiLine);
    TRichGrid g;
    g.grid->SetWordWrap(k.wordWrap);
    g.grid->Multilinecells = k.multiLine;
    g.grid->SetCells(1, 2, "{\\rtf1 abc\\par abc}");
    g.Edit(2);
    ASSERT_TRUE(g.Editing());
    // After the first character of the line either key can leave.
    if (k.key == Qt::Key_Up) {
      g.Key(Qt::Key_End, Qt::ControlModifier);
      g.Key(Qt::Key_Home);
    }
    g.Key(Qt::Key_Right);
    const Integer before = g.Editor()->CaretPos();
    if (k.leaves) {
      g.Type("!");
      g.Key(k.key);
      EXPECT_FALSE(g.Editing());
      EXPECT_EQ(g.grid->Row(), k.row);
      EXPECT_EQ(rtl::RichTextToPlainText(g.grid->Cells(1, 2)),
                k.key == Qt::Key_Down ? "a!bc\r\nabc" : "abc\r\na!bc");
    } else {
      g.Key(k.key);
      EXPECT_TRUE(g.Editing());
      EXPECT_EQ(g.grid->Row(), 2);
      // One line further, the same column.
      EXPECT_EQ(g.Editor()->CaretPos(), k.key == Qt::Key_Down ? before + 5 : before - 5);
    }
  }
}

TEST(GridRichEditor, CaretStepsOverWholeCharactersAndLineEnds) {
  TRichGrid g;
  g.grid->SetCells(1, 1, "{\\rtf1 ab \\u233?\\u8364?\\par cd ef}");
  g.Edit(1);
  ASSERT_TRUE(g.Editing());
  const AnsiString start = "ab \u00e9\u20ac\r\ncd ef";
  ASSERT_EQ(g.Editor()->PlainText(), start);
  struct Step {
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;  // typed after the key, when set
    Integer caret;
    const char* plain;
  } steps[] = {
      // Right steps over the two-byte and three-byte characters and over
      // the line end as one step each.
      {Qt::Key_Right, Qt::NoModifier, nullptr, 1, nullptr},
      {Qt::Key_Right, Qt::ControlModifier, nullptr, 3, nullptr},
      {Qt::Key_Right, Qt::NoModifier, nullptr, 5, nullptr},
      {Qt::Key_Right, Qt::NoModifier, nullptr, 8, nullptr},
      {Qt::Key_Right, Qt::NoModifier, nullptr, 10, nullptr},
      // Backspace takes the line end whole, then the euro sign whole.
      {Qt::Key_Backspace, Qt::NoModifier, nullptr, 8, "ab \u00e9\u20accd ef"},
      {Qt::Key_Backspace, Qt::NoModifier, nullptr, 5, "ab \u00e9cd ef"},
      // A character outside the BMP arrives as two UTF-16 halves.
      {0, Qt::NoModifier, "\U0001F600", 9, "ab \u00e9\U0001F600cd ef"},
      {Qt::Key_Left, Qt::NoModifier, nullptr, 5, nullptr},
      {Qt::Key_Delete, Qt::NoModifier, nullptr, 5, "ab \u00e9cd ef"},
      // Ctrl+Left to the word's start, Shift+End selects to the line end.
      {Qt::Key_Left, Qt::ControlModifier, nullptr, 3, nullptr},
      {Qt::Key_End, Qt::ShiftModifier, nullptr, 10, nullptr},
      {0, Qt::NoModifier, "X", 4, "ab X"},
      {Qt::Key_A, Qt::ControlModifier, nullptr, 4, nullptr},
      {Qt::Key_Delete, Qt::NoModifier, nullptr, 0, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.caret);
    if (s.key != 0) g.Key(s.key, s.mods);
    if (s.text != nullptr) g.Type(QString::fromUtf8(s.text));
    EXPECT_EQ(g.Editor()->CaretPos(), s.caret);
    if (s.plain != nullptr) {
      EXPECT_EQ(g.Editor()->PlainText(), s.plain);
    }
  }
  EXPECT_EQ(g.Editor()->SelLength(), 0);
}

TEST(GridRichEditor, AClickPlacesTheCaretAndADragSelects) {
  TRichGrid g;
  g.grid->SetCells(1, 1, "{\\rtf1 one two}");
  g.Edit(1);
  ASSERT_TRUE(g.Editing());
  TLumRichEdit* edit = g.Editor();
  // The x of the boundary after "one" and after "one t", measured as the
  // editor lays its text out.
  edit->SetSelection(3, 3);
  const Integer afterOne = edit->CaretRect().Left;
  edit->SetSelection(5, 5);
  const Integer afterT = edit->CaretRect().Left;
  const Integer y = edit->CaretRect().Top + 3;
  edit->SetSelection(0, 0);
  edit->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(afterOne + 1, y));
  EXPECT_EQ(edit->CaretPos(), 3);
  edit->Perform(vcl::WM_MOUSEMOVE, vcl::MK_LBUTTON, vcl::MakeLParam(afterT, y));
  edit->Perform(vcl::WM_LBUTTONUP, 0, vcl::MakeLParam(afterT, y));
  EXPECT_EQ(edit->SelStart(), 3);
  EXPECT_EQ(edit->SelText(), " t");
  // Past the end of the text: the end.
  edit->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(edit->Width() - 3, y));
  edit->Perform(vcl::WM_LBUTTONUP, 0, vcl::MakeLParam(edit->Width() - 3, y));
  EXPECT_EQ(edit->CaretPos(), 7);
  EXPECT_EQ(edit->SelLength(), 0);
}
