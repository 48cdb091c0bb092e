// The in-place text editor's window styles (right alignment, word wrap,
// multi-line cells), the walk out with the plain arrows at the text's
// ends, the line break of Ctrl+Enter with the row growing, sizing while
// typing and the caret and formula hooks, all through real key events on
// a shown grid.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "grid/GridComponent.h"
#include "grid/GridInplaceEdit.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/StdCtrls.h"
#include "../../testkit/KeyChord.h"

using namespace grid;

namespace {

// A grid that writes down what its editor tells the hooks.
class THookGrid : public TVadOdizadEzev {
 public:
  using TVadOdizadEzev::TVadOdizadEzev;
  struct Caret {
    std::string text;
    vcl::TPoint at;
    Integer index;
  };
  std::vector<Caret> carets;
  std::vector<bool> formulas;
  std::vector<vcl::Word> keyMessages;
  // Keys the key-down hook takes away from the editor.
  vcl::Word eatKey = 0;

  void EditKeyMessageHook(vcl::TMessage& message) override {
    keyMessages.push_back(static_cast<vcl::Word>(message.WParam));
  }
  void EditKeyDownHook(vcl::Word& key, vcl::TShiftState) override {
    if (key == eatKey) key = 0;
  }
  void EditFormulaHook(bool formula) override { formulas.push_back(formula); }
  void EditCaretChanged(const AnsiString& text, vcl::TPoint caret, Integer index) override {
    carets.push_back({text, caret, index});
  }
};

struct TWalkGrid {
  vcl::TForm* form = nullptr;
  THookGrid* grid = nullptr;
  TEditorType type = edNormal;
  std::vector<std::string> validated;
  bool refuse = false;

  TWalkGrid() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 520, 300);
    grid = new THookGrid(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 500, 260);
    grid->SetColCount(4);
    grid->SetRowCount(4);
    grid->SetDefaultColWidth(110);
    auto options = grid->Options();
    options.Include(vcl::goEditing);
    grid->SetOptions(options);
    grid->OnGetEditorType = [this](vcl::TObject*, Integer, Integer, TEditorType& editor) { editor = type; };
    grid->OnCellValidate = [this](vcl::TObject*, Integer col, Integer row, AnsiString& value, bool& valid) {
      validated.push_back(std::to_string(col) + "," + std::to_string(row) + " " + value);
      valid = !refuse;
    };
    form->Show();
    grid->SetFocus();
  }
  ~TWalkGrid() { vcl::Free(form); }

  TLumInplaceEdit* Open(Integer col, Integer row, const char* text) {
    grid->SetCells(col, row, text);
    grid->SetCol(col);
    grid->SetRow(row);
    grid->Perform(vcl::WM_KEYDOWN, vcl::VK_F2, 0);
    TLumInplaceEdit* edit = grid->LumInplaceEditor();
    EXPECT_NE(edit, nullptr);
    EXPECT_TRUE(grid->EditorMode());
    return edit;
  }

  static void Caret(TLumInplaceEdit* edit, Integer at) {
    edit->SetSelStart(at);
    edit->SetSelLength(0);
  }

  static void Key(TLumInplaceEdit* edit, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  const QString& text = QString()) {
    testkit::SendKeyChord(edit->Widget(), key, mods, text);
    vcl::Application->ProcessMessages();
  }

  static void Type(TLumInplaceEdit* edit, const QString& text) {
    for (QChar ch : text) Key(edit, ch == ' ' ? Qt::Key_Space : 0, Qt::NoModifier, QString(ch));
  }

  QImage Grab(vcl::TWinControl* control, const char* png) {
    vcl::Application->ProcessMessages();
    QImage img = control->Widget()->grab().toImage();
    img.save(QString(TOLVANE_BUILD_DIR "/") + png);
    return img;
  }
};

// The columns and rows of dark (text) pixels in an image.
struct TInk {
  int left = -1, right = -1;
  // Separate bands of rows holding ink: one per text line.
  int bands = 0;
};

TInk InkOf(const QImage& img) {
  TInk ink;
  bool inBand = false;
  for (int y = 0; y < img.height(); ++y) {
    bool any = false;
    for (int x = 3; x < img.width() - 3; ++x) {
      if (qGray(img.pixel(x, y)) >= 100) continue;
      any = true;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      ink.right = std::max(ink.right, x);
    }
    // Frame lines at the very edges are no text.
    if (y < 3 || y >= img.height() - 3) any = false;
    if (any && !inBand) ++ink.bands;
    inBand = any;
  }
  return ink;
}

}  // namespace

TEST(GridInplaceStyles, RightAlignedCellsEditRightAligned) {
  struct Case {
    Integer col;
    bool right;
    const char* png;
  };
  // One line or word-wrapped; the same editor serves both cells, its
  // window made again between them.
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap);
    TWalkGrid g;
    g.grid->OnGetAlignment = [](vcl::TObject*, Integer, Integer col, TAlignment& h, TVAlignment&) {
      if (col == 2) h = taRightJustify;
    };
    g.grid->SetWordWrap(wrap);
    const Case cases[] = {{2, true, wrap ? "grid-inplace-right-wrap.png" : "grid-inplace-right.png"},
                          {1, false, wrap ? "grid-inplace-left-wrap.png" : "grid-inplace-left.png"},
                          {2, true, nullptr}};
    for (const Case& k : cases) {
      SCOPED_TRACE(k.col);
      TLumInplaceEdit* edit = g.Open(k.col, 1, "42");
      EXPECT_EQ(edit->VAlign(), k.right);
      EXPECT_EQ((edit->WindowStyle() & vcl::ES_RIGHT) != 0, k.right);
      EXPECT_EQ((edit->WindowStyle() & vcl::ES_MULTILINE) != 0, wrap);
      EXPECT_EQ(edit->Text(), "42");
      EXPECT_TRUE(edit->Focused());
      // Typing still goes where the caret is.
      TWalkGrid::Caret(edit, 2);
      TWalkGrid::Type(edit, "7");
      EXPECT_EQ(edit->Text(), "427");
      const QImage img = g.Grab(edit, k.png != nullptr ? k.png : "grid-inplace-right-again.png");
      const TInk ink = InkOf(img);
      ASSERT_GE(ink.left, 0);
      if (k.right)
        EXPECT_GT(ink.left, img.width() / 2);
      else
        EXPECT_LT(ink.right, img.width() / 2);
      g.grid->Perform(vcl::WM_KEYDOWN, vcl::VK_ESCAPE, 0);
      EXPECT_EQ(g.grid->Cells(k.col, 1), "42");
    }
  }
}

TEST(GridInplaceStyles, WordWrapAndMultiLineCellsMakeAMultiLineField) {
  struct Case {
    const char* name;
    bool wordWrap, multiLineCells;
    TEditorType type;
    bool multi, wrap;
  };
  const Case cases[] = {
      {"word wrap", true, false, edNormal, true, true},
      {"multi-line cells", false, true, edNormal, true, false},
      {"one line", false, false, edNormal, false, false},
      {"password stays one line", true, true, edPassword, false, false},
      // After a password the same editor takes many lines again.
      {"word wrap again", true, false, edUpperCase, true, true},
  };
  TWalkGrid g;
  g.grid->SetColWidths(1, 90);
  g.grid->SetRowHeights(1, 70);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    g.type = k.type;
    g.grid->SetWordWrap(k.wordWrap);
    g.grid->Multilinecells = k.multiLineCells;
    TLumInplaceEdit* edit = g.Open(1, 1, "alpha beta gamma delta");
    const vcl::Cardinal style = edit->WindowStyle();
    EXPECT_EQ((style & vcl::ES_MULTILINE) != 0, k.multi);
    EXPECT_EQ(k.multi && (style & vcl::ES_AUTOHSCROLL) == 0, k.wrap);
    EXPECT_EQ(edit->Text(), "alpha beta gamma delta");
    EXPECT_TRUE(edit->Focused());
    if (k.type != edPassword) {
      // Nothing selected: the text shows as ink.
      TWalkGrid::Caret(edit, 0);
      const QImage img = g.Grab(edit, k.wrap ? "grid-inplace-wrap.png" : "grid-inplace-nowrap.png");
      // Wrapped, the words of the narrow cell stand on lines of their own.
      if (k.wrap)
        EXPECT_GE(InkOf(img).bands, 2);
      else
        EXPECT_EQ(InkOf(img).bands, 1);
    }
    // The editor takes typing and hands the text to the cell on Enter.
    TWalkGrid::Caret(edit, 0);
    TWalkGrid::Type(edit, "x");
    const char* typed = k.type == edUpperCase ? "Xalpha beta gamma delta" : "xalpha beta gamma delta";
    EXPECT_EQ(edit->Text(), typed);
    TWalkGrid::Key(edit, Qt::Key_Return);
    EXPECT_FALSE(g.grid->EditorMode());
    EXPECT_EQ(g.grid->Cells(1, 1), typed);
  }
}

TEST(GridInplaceWalk, PlainArrowsAtTheTextsEndsWalkToTheNeighbour) {
  struct Case {
    const char* name;
    int key;
    Integer caret;
    bool walk, alwaysEdit, refuse;
    Integer startCol, startRow;
    // Where the current cell is afterwards, whether an editor is open
    // there and what OnCellValidate saw.
    Integer col, row;
    bool open;
    std::vector<std::string> validated;
  };
  const Case cases[] = {
      {"left at the start", Qt::Key_Left, 0, true, true, false, 2, 2, 1, 2, true, {"2,2 ab"}},
      {"right at the end", Qt::Key_Right, 2, true, true, false, 2, 2, 3, 2, true, {"2,2 ab"}},
      {"right, no edit after", Qt::Key_Right, 2, true, false, false, 2, 2, 3, 2, false, {"2,2 ab"}},
      {"left wraps to the row above", Qt::Key_Left, 0, true, true, false, 1, 2, 3, 1, true, {"1,2 ab"}},
      {"refused stays", Qt::Key_Left, 0, true, true, true, 2, 2, 2, 2, true, {"2,2 ab"}},
      {"left inside the text", Qt::Key_Left, 1, true, true, false, 2, 2, 2, 2, true, {}},
      {"right inside the text", Qt::Key_Right, 1, true, true, false, 2, 2, 2, 2, true, {}},
      {"no walk", Qt::Key_Left, 0, false, true, false, 2, 2, 2, 2, true, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TWalkGrid g;
    g.refuse = k.refuse;
    g.grid->Navigation()->CursorWalkEditor = k.walk;
    g.grid->Navigation()->CursorWalkAlwaysEdit = k.alwaysEdit;
    g.grid->SetCells(1, 1, "n11");
    g.grid->SetCells(3, 1, "n31");
    g.grid->SetCells(1, 2, "n12");
    g.grid->SetCells(3, 2, "n32");
    TLumInplaceEdit* edit = g.Open(k.startCol, k.startRow, "a");
    TWalkGrid::Caret(edit, 1);
    TWalkGrid::Type(edit, "b");
    TWalkGrid::Caret(edit, k.caret);
    TWalkGrid::Key(edit, k.key);
    EXPECT_EQ(g.validated, k.validated);
    EXPECT_EQ(g.grid->Col(), k.col);
    EXPECT_EQ(g.grid->Row(), k.row);
    EXPECT_EQ(g.grid->EditorMode() && edit->Visible(), k.open);
    // An accepted value is in its cell; a refused one waits in the editor
    // on its cell, and Escape gives the cell its old text back.
    if (k.refuse) {
      EXPECT_EQ(edit->Text(), "ab");
      EXPECT_EQ(g.grid->Validation().StartText(), "a");
      TWalkGrid::Key(edit, Qt::Key_Escape);
      EXPECT_FALSE(g.grid->EditorMode());
    }
    EXPECT_EQ(g.grid->Cells(k.startCol, k.startRow), k.refuse ? "a" : "ab");
    if (k.open && (k.col != k.startCol || k.row != k.startRow)) {
      EXPECT_EQ(edit->Text(), g.grid->Cells(k.col, k.row));
    }
  }
}

TEST(GridInplaceWalk, ACellControlBesideTakesTheCurrentCellWithoutAnEditor) {
  for (int key : {Qt::Key_Right, Qt::Key_Left}) {
    SCOPED_TRACE(key);
    TWalkGrid g;
    g.grid->Navigation()->CursorWalkEditor = true;
    const Integer boxCol = key == Qt::Key_Right ? 3 : 1;
    TCellGraphic& box = g.grid->CellControlState().CreateCellGraphic(boxCol, 2);
    box.CellType = ctCheckBox;
    TLumInplaceEdit* edit = g.Open(2, 2, "ab");
    TWalkGrid::Caret(edit, key == Qt::Key_Right ? 2 : 0);
    TWalkGrid::Key(edit, key);
    EXPECT_EQ(g.validated, std::vector<std::string>{});
    EXPECT_EQ(g.grid->Col(), boxCol);
    EXPECT_EQ(g.grid->Row(), 2);
    EXPECT_FALSE(g.grid->EditorMode());
    EXPECT_EQ(g.grid->Cells(2, 2), "ab");
  }
}

TEST(GridInplaceLines, CtrlEnterBreaksTheLineAndTheRowGrows) {
  struct Case {
    const char* name;
    bool allowCtrlEnter, sizeHeight;
    const char* text;
    bool grows;
  };
  const Case cases[] = {
      {"line break, row grows", true, true, "ab\r\ncd", true},
      {"line break, row stays", true, false, "ab\r\ncd", false},
      {"Ctrl+Enter swallowed", false, true, "abcd", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TWalkGrid g;
    g.grid->SetWordWrap(false);
    g.grid->Multilinecells = true;
    g.grid->Navigation()->AllowCtrlEnter = k.allowCtrlEnter;
    g.grid->SizeWhileTyping()->Height = k.sizeHeight;
    std::vector<Integer> rowsSized;
    g.grid->OnEndRowSize = [&](vcl::TObject*, Integer row) { rowsSized.push_back(row); };
    const Integer before = g.grid->RowHeights(2);
    TLumInplaceEdit* edit = g.Open(1, 2, "ab");
    TWalkGrid::Caret(edit, 2);
    TWalkGrid::Key(edit, Qt::Key_Return, Qt::ControlModifier, "\r");
    TWalkGrid::Type(edit, "cd");
    EXPECT_EQ(edit->Text(), k.text);
    EXPECT_TRUE(g.grid->EditorMode());
    EXPECT_EQ(g.grid->Row(), 2);
    EXPECT_TRUE(g.validated.empty());
    if (k.grows) {
      EXPECT_GT(g.grid->RowHeights(2), before);
      EXPECT_EQ(rowsSized, std::vector<Integer>{2});
      // The editor covers the grown row: both lines show.
      EXPECT_GE(edit->Height(), g.grid->RowHeights(2) - 3);
      EXPECT_EQ(InkOf(g.Grab(edit, "grid-inplace-lines.png")).bands, 2);
    } else {
      EXPECT_EQ(g.grid->RowHeights(2), before);
      EXPECT_TRUE(rowsSized.empty());
    }
    // Enter ends the edit with the lines in the cell.
    TWalkGrid::Key(edit, Qt::Key_Return);
    EXPECT_EQ(g.grid->Cells(1, 2), k.text);
  }
}

TEST(GridInplaceLines, SizeWhileTypingWidensTheColumn) {
  for (bool size : {true, false}) {
    SCOPED_TRACE(size);
    TWalkGrid g;
    g.grid->SetWordWrap(false);
    g.grid->SizeWhileTyping()->Width = size;
    g.grid->SetColWidths(1, 40);
    TLumInplaceEdit* edit = g.Open(1, 1, "");
    TWalkGrid::Type(edit, "a rather long line of text");
    EXPECT_EQ(edit->Text(), "a rather long line of text");
    if (size) {
      EXPECT_GT(g.grid->ColWidths(1), 120);
      // The editor follows its column.
      EXPECT_GE(edit->Width(), g.grid->ColWidths(1) - 3);
    } else {
      EXPECT_EQ(g.grid->ColWidths(1), 40);
    }
  }
}

// A row that grows while typing past the bottom of a grid that showed all
// its rows keeps the edit going on the same cell: nothing is validated
// half-typed, the text and the caret stay where the user has them, and the
// editor covers the grown cell.
TEST(GridInplaceLines, ARowGrowingPastTheViewKeepsTheEditGoing) {
  struct Case {
    const char* name;
    Integer caret;  // where the typing goes into "start "
  };
  const Case cases[] = {{"typing at the end", 6}, {"typing in the middle", 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TWalkGrid g;
    g.grid->SetBounds(0, 0, 500, 100);
    g.grid->SetWordWrap(true);
    g.grid->SizeWhileTyping()->Height = true;
    vcl::Application->ProcessMessages();
    ASSERT_LE(g.grid->TopRow() + g.grid->VisibleRowCount(), g.grid->RowCount()) << "rows hidden at the start";
    ASSERT_EQ(g.grid->VisibleRowCount(), g.grid->RowCount() - g.grid->FixedRows());
    TLumInplaceEdit* edit = g.Open(1, 2, "start ");
    TWalkGrid::Caret(edit, k.caret);
    const QString typed = "many words that wrap over several lines of this cell ";
    TWalkGrid::Type(edit, typed);
    const std::string expected = k.caret == 0 ? typed.toStdString() + "start " : "start " + typed.toStdString();
    // Not every row shows any more.
    EXPECT_LT(g.grid->VisibleRowCount(), g.grid->RowCount() - g.grid->FixedRows());
    EXPECT_TRUE(g.grid->EditorMode());
    EXPECT_EQ(g.grid->LumInplaceEditor(), edit);
    EXPECT_EQ(edit->Text(), expected);
    EXPECT_EQ(edit->SelStart(), k.caret + typed.size());
    EXPECT_TRUE(g.validated.empty());
    EXPECT_EQ(g.grid->Col(), 1);
    EXPECT_EQ(g.grid->Row(), 2);
    const vcl::TRect cell = g.grid->CellRect(1, 2);
    EXPECT_EQ(edit->Top(), cell.Top);
    EXPECT_EQ(edit->Height(), cell.Bottom - cell.Top - 1);
    TWalkGrid::Key(edit, Qt::Key_Return);
    EXPECT_EQ(g.grid->Cells(1, 2), expected);
  }
}

TEST(GridInplaceHooks, TheEditorTellsTheCaretAndTheFormulaState) {
  TWalkGrid g;
  g.grid->SetWordWrap(false);
  TLumInplaceEdit* edit = g.Open(1, 1, "");
  g.grid->carets.clear();
  g.grid->formulas.clear();
  TWalkGrid::Type(edit, "=ab");
  // One caret report per key after the first character, moving right.
  ASSERT_EQ(g.grid->carets.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g.grid->carets[i].index, static_cast<Integer>(i + 1));
    EXPECT_EQ(g.grid->carets[i].text, std::string("=ab").substr(0, i + 1));
    if (i > 0) {
      EXPECT_GT(g.grid->carets[i].at.X, g.grid->carets[i - 1].at.X);
    }
  }
  EXPECT_EQ(g.grid->formulas, (std::vector<bool>{true, true, true}));
  // Home: no caret report at position 0, and the text is no formula once
  // its '=' is gone.
  TWalkGrid::Key(edit, Qt::Key_Home);
  EXPECT_EQ(g.grid->carets.size(), 3u);
  TWalkGrid::Key(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->Text(), "ab");
  EXPECT_FALSE(g.grid->formulas.back());
  // Every key-down message reached the message hook first.
  EXPECT_NE(std::find(g.grid->keyMessages.begin(), g.grid->keyMessages.end(), vcl::VK_HOME),
            g.grid->keyMessages.end());
  // A key the key-down hook takes does not reach the grid: Enter leaves
  // the edit open.
  g.grid->eatKey = vcl::VK_RETURN;
  TWalkGrid::Key(edit, Qt::Key_Return);
  EXPECT_TRUE(g.grid->EditorMode());
  EXPECT_EQ(g.grid->Row(), 1);
  // Leaving the editor ends the formula and the caret.
  g.grid->eatKey = 0;
  g.grid->formulas.clear();
  g.grid->carets.clear();
  vcl::TEdit* other = new vcl::TEdit(g.form);
  other->SetParent(g.form);
  other->SetBounds(0, 270, 100, 24);
  other->SetFocus();
  vcl::Application->ProcessMessages();
  EXPECT_FALSE(g.grid->EditorMode());
  ASSERT_FALSE(g.grid->formulas.empty());
  EXPECT_FALSE(g.grid->formulas.front());
  ASSERT_FALSE(g.grid->carets.empty());
  EXPECT_EQ(g.grid->carets.front().index, -1);
  EXPECT_EQ(g.grid->carets.front().at.X, -1);
  EXPECT_EQ(g.grid->carets.front().at.Y, -1);
}

TEST(GridInplaceLines, ACellWhoseLinesEndInLineFeedsKeepsThem) {
  TWalkGrid g;
  g.grid->Multilinecells = true;
  g.grid->SetRowHeights(2, 40);
  std::vector<std::string> changes;
  g.grid->OnEditChange = [&](vcl::TObject*, Integer, Integer, const AnsiString& value) { changes.push_back(value); };
  TLumInplaceEdit* edit = g.Open(1, 2, "one\ntwo");
  EXPECT_EQ(edit->CellText(), "one\ntwo");
  // Up from the first line leaves the row: nothing changed, nothing to
  // validate, the cell as it was.
  TWalkGrid::Caret(edit, 1);
  TWalkGrid::Key(edit, Qt::Key_Up);
  EXPECT_EQ(g.grid->Row(), 1);
  EXPECT_TRUE(g.validated.empty());
  EXPECT_EQ(g.grid->Cells(1, 2), "one\ntwo");
  EXPECT_FALSE(g.grid->Modified);
  EXPECT_TRUE(changes.empty());
  // The editor came along to the cell above: Escape there puts back that
  // cell's own text, never the one of the cell left.
  if (g.grid->EditorMode()) TWalkGrid::Key(edit, Qt::Key_Escape);
  EXPECT_EQ(g.grid->Cells(1, 1), "");
  EXPECT_TRUE(changes.empty());
  // Typed into, the cell and the change event keep the line feeds.
  edit = g.Open(1, 2, "one\ntwo");
  TWalkGrid::Key(edit, Qt::Key_End, Qt::ControlModifier);
  TWalkGrid::Type(edit, "x");
  EXPECT_EQ(g.grid->Cells(1, 2), "one\ntwox");
  EXPECT_EQ(changes, std::vector<std::string>{"one\ntwox"});
  TWalkGrid::Key(edit, Qt::Key_Return);
  EXPECT_EQ(g.validated, std::vector<std::string>{"1,2 one\ntwox"});
  EXPECT_EQ(g.grid->Cells(1, 2), "one\ntwox");
}

// Fault: Up from the first line of a multi-line cell validated the edit and
// the editor came along to the cell above still holding the edit of the
// cell left: Escape there wrote the text of the cell left into it, and
// Enter validated what was typed there as the cell left's. The cell
// reached starts its own edit.
TEST(GridInplaceLines, TheCellAnArrowKeyReachesStartsItsOwnEdit) {
  struct Case {
    const char* name;
    const char* typed;  // at the end of the cell above
    int leave;          // the key that ends the edit there
    std::vector<std::string> validated;
    const char* above;  // the cell above at the end
  };
  const Case cases[] = {
      {"abandoned", "x", Qt::Key_Escape, {}, "above"},
      {"taken", "x", Qt::Key_Return, {"1,1 abovex"}, "abovex"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TWalkGrid g;
    g.grid->Multilinecells = true;
    g.grid->SetRowHeights(2, 40);
    g.grid->SetCells(1, 1, "above");
    TLumInplaceEdit* edit = g.Open(1, 2, "one\ntwo");
    TWalkGrid::Caret(edit, 1);
    TWalkGrid::Key(edit, Qt::Key_Up);
    ASSERT_EQ(g.grid->Row(), 1);
    ASSERT_TRUE(g.grid->EditorMode()) << "the editor stays open in the cell reached";
    EXPECT_EQ(edit->Text(), "above");
    TWalkGrid::Key(edit, Qt::Key_End);
    TWalkGrid::Type(edit, k.typed);
    TWalkGrid::Key(edit, k.leave);
    EXPECT_FALSE(g.grid->EditorMode());
    EXPECT_EQ(g.validated, k.validated);
    EXPECT_EQ(g.grid->Cells(1, 1), k.above);
    EXPECT_EQ(g.grid->Cells(1, 2), "one\ntwo");
  }
}
