// The grid's clipboard on a form through Qt's offscreen clipboard: the
// plain text it copies, pastes and the smart fill, the grid's own format
// between two grids, rich text, cut, the clipboard keys, the selection
// resizer's fill from its own buffer, and AssignCells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "GridTestInput.h"
#include "grid/GridComponent.h"
#include "grid/model/CellStream.h"
#include "vcl/ClipboardData.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/Pictures.h"
#include "vcl/QtHost.h"

using namespace grid;

namespace {

// Records the modified marks pastes ask for.
class TClipRecordingGrid : public TVadOdizadEzev {
 public:
  using TVadOdizadEzev::TVadOdizadEzev;
  // One entry per call, as origin, pasted rows and kind: "1,1 5-6 copy" means copied from column
  // 1, row 1 and pasted into rows 5 to 6.
  std::vector<std::string> marks;
  void MarkRowsModified(TCellCoord from, const vcl::TGridRect& r, bool wasCopy) override {
    marks.push_back(std::to_string(from.X) + "," + std::to_string(from.Y) + " " + std::to_string(r.Top) + "-" +
                    std::to_string(r.Bottom) + (wasCopy ? " copy" : " cut"));
    TVadOdizadEzev::MarkRowsModified(from, r, wasCopy);
  }
  std::vector<std::string> scans;

 protected:
  // Written as stage and row. In the expected lists stage 0 opens the walk and 2 closes it, both
  // with row -1, and stage 1 names one row. The base class isn't called here.
  void RowScanNotify(Integer stage, Integer row) override {
    scans.push_back(std::to_string(stage) + "," + std::to_string(row));
  }
};

// Two grids side by side on one form, each 5 columns by 8 rows; tests copy from a and paste into b
// where the data must cross grids. The form owns both, so freeing it ends them too.
struct TClipGrids {
  vcl::TForm* form = nullptr;
  TClipRecordingGrid* a = nullptr;
  TClipRecordingGrid* b = nullptr;
  TClipGrids() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 800, 500);
    a = Make(0);
    b = Make(400);
    form->Show();
  }
  TClipRecordingGrid* Make(Integer left) {
    auto* g = new TClipRecordingGrid(form);
    g->SetParent(form);
    g->SetBounds(left, 0, 380, 480);
    g->SetColCount(5);
    g->SetRowCount(8);
    auto options = g->Options();
    options.Include(vcl::goRangeSelect);
    options.Include(vcl::goEditing);
    g->SetOptions(options);
    return g;
  }
  ~TClipGrids() { vcl::Free(form); }
  // The modifiers are set apart from the message, so they are cleared again, or a later key or
  // click would still read as held with Ctrl or Shift.
  static void Key(TVadOdizadEzev* g, vcl::Word key, Qt::KeyboardModifiers mods) {
    vcl::SetInputModifiers(mods);
    g->Perform(vcl::WM_KEYDOWN, key, 0);
    vcl::SetInputModifiers(Qt::NoModifier);
  }
  static grid_test::Texts Column(TVadOdizadEzev* g, Integer col, Integer from, Integer to) {
    return grid_test::ColumnTexts(g, col, from, to);
  }
};

using ClipTexts = std::vector<AnsiString>;

}  // namespace

TEST(GridClipboard, CopiedTextQuotesWhatWouldBreakAPeer) {
  TClipGrids g;
  TVadOdizadEzev* a = g.a;
  a->Model().SetDisplayCell(1, 1, "tab\there");
  a->Model().SetDisplayCell(2, 1, "say \"hi\"");
  a->Model().SetDisplayCell(1, 2, "two\r\nlines");
  a->Model().SetDisplayCell(2, 2, "caf\xC3\xA9");
  a->Model().SetWideCellText(3, 2, u"\u65E5\u672C");
  // Cells holding a tab, a quote or a line break go out in quotes, with inner quotes doubled and
  // CR LF inside a cell cut to LF, so a reader can tell them from cell and row ends. The empty
  // cell 3,1 still gets its tab, which keeps the columns lined up.
  a->CopyRectToClipboard({1, 1, 3, 2}, false);
  EXPECT_EQ(vcl::GetClipboardBlock(vcl::CF_TEXT),
            "\"tab\there\"\t\"say \"\"hi\"\"\"\t\r\n\"two\nlines\"\tcaf\xC3\xA9\t\xE6\x97\xA5\xE6\x9C\xAC\r\n");
  // A single row: no line end.
  a->CopyRectToClipboard({1, 2, 2, 2}, false);
  EXPECT_EQ(vcl::GetClipboardBlock(vcl::CF_TEXT), "\"two\nlines\"\tcaf\xC3\xA9");
  EXPECT_EQ(a->CopyOrigin(), (TCellCoord{1, 2}));

  // Pasted into the other grid, the cells come back as they were.
  a->CopyRectToClipboard({1, 1, 3, 2}, false);
  Integer rows = 0, cols = 0;
  EXPECT_EQ(g.b->PasteFromClipboardAt(1, 3, rows, cols), 7);
  EXPECT_EQ(g.b->Model().GetDisplayCell(1, 3), "tab\there");
  EXPECT_EQ(g.b->Model().GetDisplayCell(2, 3), "say \"hi\"");
  // The clipboard text held a bare LF inside the quotes; the paste turns it back into the cell's
  // CR LF.
  EXPECT_EQ(g.b->Model().GetDisplayCell(1, 4), "two\r\nlines");
  EXPECT_EQ(g.b->Model().GetDisplayCell(3, 4), "\xE6\x97\xA5\xE6\x9C\xAC");
}

TEST(GridClipboard, PastesAndTheSmartFill) {
  TClipGrids g;
  TVadOdizadEzev* b = g.b;
  vcl::SetClipboardBlocks({{vcl::CF_TEXT, "a\r\nb\r\nc\r\n"}});
  // One selected cell only marks where the paste starts: three lines fill rows 1 to 3.
  b->SetSelection({1, 1, 1, 1});
  b->PasteSelectionFromClipboard();
  EXPECT_EQ(TClipGrids::Column(b, 1, 1, 3), (ClipTexts{"a", "b", "c"}));

  b->Navigation()->AllowSmartClipboard = true;
  vcl::SetClipboardBlocks({{vcl::CF_TEXT, "1\r\n3\r\n"}});
  // Two values for five selected rows: the step 3 - 1 = 2 is carried on, giving 5, 7 and 9.
  b->SetSelection({2, 1, 2, 5});
  b->PasteSelectionFromClipboard();
  EXPECT_EQ(TClipGrids::Column(b, 2, 1, 5), (ClipTexts{"1", "3", "5", "7", "9"}));

  vcl::SetClipboardBlocks({{vcl::CF_TEXT, "v"}});
  b->SetSelection({1, 5, 3, 7});
  b->PasteSelectionFromClipboard();
  for (Integer r = 5; r <= 7; ++r)
    for (Integer c = 1; c <= 3; ++c) EXPECT_EQ(b->Model().GetDisplayCell(c, r), "v") << c << "," << r;

  // Row growth off: the lines past the last row are dropped.
  b->Navigation()->AllowClipboardRowGrow = false;
  vcl::SetClipboardBlocks({{vcl::CF_TEXT, "x\r\ny\r\nz\r\n"}});
  // Of 8 rows the last is row 7, so from row 6 on there is room for x and y only. With growth on
  // again, the same clipboard text adds row 8 for z and the count becomes 9.
  b->SetSelection({4, 6, 4, 6});
  b->PasteSelectionFromClipboard();
  EXPECT_EQ(b->RowCount(), 8);
  EXPECT_EQ(TClipGrids::Column(b, 4, 6, 7), (ClipTexts{"x", "y"}));
  b->Navigation()->AllowClipboardRowGrow = true;
  b->SetSelection({4, 6, 4, 6});
  b->PasteSelectionFromClipboard();
  EXPECT_EQ(b->RowCount(), 9);
  EXPECT_EQ(b->Model().GetDisplayCell(4, 8), "z");
}

TEST(GridClipboard, TheGridFormatKeepsColoursCheckBoxesAndPictures) {
  TClipGrids g;
  TClipRecordingGrid* a = g.a;
  TClipRecordingGrid* b = g.b;
  a->Navigation()->AllowFmtClipboard = true;
  b->Navigation()->AllowFmtClipboard = true;
  a->Model().SetDisplayCell(1, 1, "red");
  a->Model().SetColors(1, 1, clRed);
  TCellGraphic& check = a->CellControlState().CreateCellGraphic(2, 1);
  check.CellType = ctCheckBox;
  check.CellBoolean = true;
  auto* bitmap = new vcl::TBitmap(3, 2);
  bitmap->Canvas()->SetPixels(1, 1, 0x00FF00);
  TCellGraphic& picture = a->CellControlState().CreateCellGraphic(1, 2);
  picture.CellType = ctBitmap;
  picture.CellCreated = true;
  // The cell holds an untyped pointer, so the deleter that comes with it must cast back to the
  // type that was created. The cell owns the bitmap from here on, and nothing else may delete it.
  picture.SetCellBitmap({bitmap, [](void* p) { delete static_cast<vcl::TBitmap*>(p); }});
  a->SetSelection({1, 1, 2, 2});
  a->CopySelectionToClipboard();
  EXPECT_TRUE(vcl::HasClipboardBlock(vcl::RegisterClipboardFormat("TVadOdizadEzev Cells")));
  // The empty check box copies as its check text.
  EXPECT_EQ(vcl::GetClipboardBlock(vcl::CF_TEXT), "red\tY\r\n\t\r\n");

  // The block lands with its top left cell on 2,3, so each cell moves by one column and two rows:
  // the check box from 2,1 to 3,3 and the bitmap from 1,2 to 2,4.
  b->SetSelection({2, 3, 2, 3});
  b->PasteSelectionFromClipboard();
  EXPECT_EQ(b->Model().GetDisplayCell(2, 3), "red");
  EXPECT_EQ(b->Model().Colors(2, 3), clRed);
  bool state = false;
  EXPECT_TRUE(b->CellControlState().GetCellCheckState(3, 3, state));
  EXPECT_TRUE(state);
  const TCellGraphic* pasted = b->Model().CellGraphic(2, 4);
  ASSERT_NE(pasted, nullptr);
  ASSERT_EQ(pasted->CellType, ctBitmap);
  auto* back = static_cast<vcl::TBitmap*>(pasted->CellBitmap());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Width(), 3);
  EXPECT_EQ(back->Height(), 2);
  EXPECT_EQ(back->Canvas()->Pixels(1, 1) & 0xFFFFFF, 0x00FF00u);
  // From another grid: no copy origin; back into the source: its origin.
  ASSERT_FALSE(b->marks.empty());
  EXPECT_EQ(b->marks.back(), "-1,-1 3-4 cut");
  a->marks.clear();
  // The same clipboard goes back into the grid that made the copy. It still knows its origin 1,1
  // and that it was a copy, while b, which copied nothing, reported -1,-1 and cut.
  a->SetSelection({3, 5, 3, 5});
  a->PasteSelectionFromClipboard();
  ASSERT_FALSE(a->marks.empty());
  EXPECT_EQ(a->marks.back(), "1,1 5-6 copy");
}

TEST(GridClipboard, RichTextCopiedAsItStandsAndPasted) {
  TClipGrids g;
  const AnsiString rtf = "{\\rtf1\\ansi Hello {\\b world}}";
  g.a->Navigation()->AllowRTFClipboard = true;
  g.b->Navigation()->AllowRTFClipboard = true;
  g.a->Model().SetDisplayCell(1, 1, rtf);
  g.a->SetSelection({1, 1, 1, 1});
  g.a->CopySelectionToClipboard();
  EXPECT_EQ(vcl::GetClipboardBlock(vcl::CF_TEXT), "Hello world");
  const std::string block = vcl::GetClipboardBlock(vcl::RegisterClipboardFormat("Rich Text Format"));
  // The block ends in a zero byte, which the comparison must include.
  EXPECT_EQ(block, rtf + '\0');
  g.b->SetSelection({2, 2, 2, 2});
  g.b->PasteSelectionFromClipboard();
  // The cell stores the rich text source; SaveCell gives it out as plain text.
  EXPECT_EQ(g.b->Model().GetDisplayCell(2, 2), rtf);
  EXPECT_EQ(g.b->SaveCell(2, 2), "Hello world");
  // Other programs see the rich text in the desktop's own type.
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/rtf").toStdString(), rtf);
  // And their rich text, with no private type beside it, pastes into a cell.
  const AnsiString foreign = "{\\rtf1\\ansi From {\\i elsewhere}}";
  for (const char* type : {"text/rtf", "application/rtf"}) {
    // The clipboard takes over the object in setMimeData, so each round creates a new one and
    // doesn't delete it.
    auto* mime = new QMimeData;
    mime->setData(type, QByteArray::fromStdString(foreign));
    mime->setText("From elsewhere");
    QGuiApplication::clipboard()->setMimeData(mime);
    // Emptied, or the second type could pass on the text the first one left behind.
    g.b->Model().SetDisplayCell(3, 3, "");
    g.b->SetSelection({3, 3, 3, 3});
    g.b->PasteSelectionFromClipboard();
    EXPECT_EQ(g.b->Model().GetDisplayCell(3, 3), foreign) << type;
  }
}

TEST(GridClipboard, CutEmptiesWhatMayChangeWithRecordsAndKeysAskFirst) {
  TClipGrids g;
  TVadOdizadEzev* a = g.a;
  // Declared after the grids, so it is destroyed before the form that is its owner.
  TLumGridUndoRedo undo(g.form);
  a->SetUndoRedo(&undo);
  a->Model().SetDisplayCell(1, 1, "one");
  a->Model().SetDisplayCell(2, 1, "kept");
  // Column 2 refuses the edit: the cut still copies its text but leaves the cell as it was.
  a->OnCanEditCell = [](vcl::TObject*, Integer, Integer col, bool& can) { can = col != 2; };
  a->SetSelection({1, 1, 2, 1});
  a->CutSelectionToClipboard();
  EXPECT_EQ(vcl::GetClipboardBlock(vcl::CF_TEXT), "one\tkept");
  EXPECT_EQ(a->Model().GetDisplayCell(1, 1), "");
  EXPECT_EQ(a->Model().GetDisplayCell(2, 1), "kept");
  EXPECT_FALSE(a->LastOperationWasCopy());
  ASSERT_EQ(undo.Count(), 3);
  EXPECT_EQ(undo.Items(1).OrigValue, "one");
  a->SetUndoRedo(nullptr);

  // Ctrl+C and Ctrl+V with the shortcuts on; OnClipboardCopy may refuse.
  a->Navigation()->AllowClipboardShortCuts = true;
  a->SetFocus();
  a->Model().SetDisplayCell(3, 3, "key");
  a->SetSelection({3, 3, 3, 3});
  bool allow = false;
  a->OnClipboardCopy = [&](vcl::TObject*, bool& Allow) { Allow = allow; };
  // A known text, so a refused copy shows as a clipboard that hasn't changed. The handler reads
  // allow by reference, and setting it to true later lets the same key through.
  vcl::SetClipboardBlocks({{vcl::CF_TEXT, "before"}});
  TClipGrids::Key(a, 'C', Qt::ControlModifier);
  EXPECT_EQ(vcl::GetClipboardBlock(vcl::CF_TEXT), "before");
  allow = true;
  TClipGrids::Key(a, 'C', Qt::ControlModifier);
  EXPECT_EQ(vcl::GetClipboardBlock(vcl::CF_TEXT), "key");
  a->SetSelection({4, 4, 4, 4});
  TClipGrids::Key(a, vcl::VK_INSERT, Qt::ShiftModifier);
  EXPECT_EQ(a->Model().GetDisplayCell(4, 4), "key");
}

TEST(GridClipboard, TheResizerFillsFromItsOwnBuffer) {
  TClipGrids g;
  TVadOdizadEzev* a = g.a;
  a->SetSelectionRectangle(true);
  a->SetSelectionResizer(true);
  std::vector<std::string> events;
  auto rect = [](const vcl::TGridRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "-" + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
  };
  a->OnSelectionResize = [&](vcl::TObject*, vcl::TGridRect o, vcl::TGridRect n) {
    events.push_back("resize " + rect(o) + " " + rect(n));
  };
  a->OnSelectionResized = [&](vcl::TObject*, vcl::TGridRect o, vcl::TGridRect n) {
    events.push_back("resized " + rect(o) + " " + rect(n));
  };
  vcl::SetClipboardBlocks({{vcl::CF_TEXT, "the user's own"}});
  // Plays a whole drag by hand: select, press 2 pixels inside the handle, move into the target
  // cell, release. The handle depends on the selection and is looked up after it is set. A failed
  // ASSERT leaves only this lambda, and the checks after the call still run.
  auto drag = [&](const vcl::TGridRect& from, Integer toCol, Integer toRow) {
    a->SetSelection(from);
    const vcl::TRect handle = a->SelectionResizerHandle();
    ASSERT_FALSE(handle.IsEmpty());
    grid_test::Press(a, handle.Left + 2, handle.Top + 2);
    EXPECT_TRUE(a->SelectionResizing());
    const vcl::TRect target = a->CellRect(toCol, toRow);
    a->Perform(vcl::WM_MOUSEMOVE, vcl::MK_LBUTTON, vcl::MakeLParam(target.Left + 3, target.Top + 3));
    grid_test::Release(a, target.Left + 3, target.Top + 3);
    EXPECT_FALSE(a->SelectionResizing());
  };
  a->Model().SetDisplayCell(1, 1, "1");
  drag({1, 1, 1, 1}, 1, 5);
  EXPECT_EQ(TClipGrids::Column(a, 1, 1, 5), (ClipTexts{"1", "1", "1", "1", "1"}));
  // A single mouse move gives a single resize event; resized follows with the same old and new
  // ranges.
  EXPECT_EQ(events, (std::vector<std::string>{"resize 1,1-1,1 1,1-1,5", "resized 1,1-1,1 1,1-1,5"}));
  // Two cells continue their series.
  a->Model().SetDisplayCell(2, 1, "10");
  a->Model().SetDisplayCell(2, 2, "20");
  // 10 and 20 give a step of 10, carried on as 30, 40, 50 and 60 over rows 3 to 6.
  drag({2, 1, 2, 2}, 2, 6);
  EXPECT_EQ(TClipGrids::Column(a, 2, 1, 6), (ClipTexts{"10", "20", "30", "40", "50", "60"}));
  // The system clipboard was never touched.
  EXPECT_EQ(vcl::GetClipboardBlock(vcl::CF_TEXT), "the user's own");
}

TEST(GridClipboard, AssignCellsGoesThroughTheTextStream) {
  TClipGrids g;
  g.a->SetColCount(3);
  g.a->SetRowCount(4);
  g.a->SetColWidths(2, 91);
  g.a->Model().SetDisplayCell(2, 3, "end");
  // Set on both the source and the target before the cells are assigned, as the line break in cell
  // 1,1 has to stay inside one cell on the way out and back in.
  g.a->Multilinecells = true;
  g.b->Multilinecells = true;
  g.a->Model().SetDisplayCell(1, 1, "two\r\nlines");
  g.b->AssignCells(g.a);
  EXPECT_EQ(g.b->ColCount(), 3);
  EXPECT_EQ(g.b->RowCount(), 4);
  EXPECT_EQ(g.b->ColWidths(2), 91);
  EXPECT_EQ(g.b->Model().GetDisplayCell(2, 3), "end");
  EXPECT_EQ(g.b->Model().GetDisplayCell(1, 1), "two\r\nlines");
}

TEST(GridClipboard, PicturesIconsAndFilePicturesTravelInTheGridFormat) {
  TClipGrids g;
  g.a->Navigation()->AllowFmtClipboard = true;
  g.b->Navigation()->AllowFmtClipboard = true;
  // 4 by 3 here and 5 by 6 for the icon: sides that differ show a swapped width and height, and
  // sizes that differ show a picture ending up in the wrong cell.
  vcl::TBitmap pixels(4, 3);
  pixels.Canvas()->SetPixels(2, 1, 0x0000FF);
  auto* picture = new vcl::TPicture();
  picture->SetGraphic(&pixels);
  TCellGraphic& p = g.a->CellControlState().CreateCellGraphic(1, 1);
  p.CellType = ctPicture;
  p.CellCreated = true;
  p.SetCellBitmap({picture, [](void* o) { delete static_cast<vcl::TPicture*>(o); }});
  TCellGraphic& i = g.a->CellControlState().CreateCellGraphic(2, 1);
  i.CellType = ctIcon;
  i.CellCreated = true;
  i.SetCellIcon({new vcl::TBitmap(5, 6), [](void* o) { delete static_cast<vcl::TGraphic*>(o); }});
  const AnsiString file = std::string(TOLVANE_BUILD_DIR) + "/grid-clipboard-file-picture.bmp";
  pixels.SaveToFile(file);
  auto* filePicture = new TFilePicture();
  filePicture->SetFilename(file);
  TCellGraphic& f = g.a->CellControlState().CreateCellGraphic(3, 1);
  f.CellType = ctFilePicture;
  f.CellCreated = true;
  f.SetCellBitmap({filePicture, [](void* o) { delete static_cast<TFilePicture*>(o); }});
  g.a->SetSelection({1, 1, 3, 1});
  g.a->CopySelectionToClipboard();
  // A single target cell is enough: the three cells spread right from 1,2 to 3,2 in their order.
  g.b->SetSelection({1, 2, 1, 2});
  g.b->PasteSelectionFromClipboard();

  const TCellGraphic* bp = g.b->Model().CellGraphic(1, 2);
  ASSERT_NE(bp, nullptr);
  ASSERT_EQ(bp->CellType, ctPicture);
  auto* back = static_cast<vcl::TPicture*>(bp->CellBitmap());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Width(), 4);
  EXPECT_EQ(back->Height(), 3);
  EXPECT_EQ(back->Bitmap()->Canvas()->Pixels(2, 1) & 0xFFFFFF, 0x0000FFu);
  const TCellGraphic* bi = g.b->Model().CellGraphic(2, 2);
  ASSERT_NE(bi, nullptr);
  ASSERT_EQ(bi->CellType, ctIcon);
  ASSERT_NE(bi->CellIcon(), nullptr);
  EXPECT_EQ(static_cast<vcl::TGraphic*>(bi->CellIcon())->Width(), 5);
  EXPECT_EQ(static_cast<vcl::TGraphic*>(bi->CellIcon())->Height(), 6);
  const TCellGraphic* bf = g.b->Model().CellGraphic(3, 2);
  ASSERT_NE(bf, nullptr);
  ASSERT_EQ(bf->CellType, ctFilePicture);
  auto* backFile = static_cast<TFilePicture*>(bf->CellBitmap());
  ASSERT_NE(backFile, nullptr);
  EXPECT_EQ(backFile->Filename(), file);
  EXPECT_EQ(backFile->Width(), 4);
  EXPECT_EQ(backFile->Height(), 3);
}

TEST(GridClipboard, DragTextsAndMarkedRows) {
  TClipGrids g;
  TVadOdizadEzev* a = g.a;
  a->Model().SetDisplayCell(1, 1, "a");
  a->Model().SetDisplayCell(2, 1, "b");
  a->Model().SetDisplayCell(1, 2, "c");
  a->Model().SetWideCellText(2, 2, u"\u00E9");
  a->SetSelection({1, 1, 2, 2});
  EXPECT_EQ(a->GetSelectionText(), AnsiString("a\tb\r\nc\t") + a->Model().GetDisplayCell(2, 2));
  EXPECT_TRUE(a->IsWideTextCell(2, 2));
  EXPECT_FALSE(a->IsWideTextCell(1, 2));
  struct Case {
    const char* text;
    Integer cols, lastLine;
  } cases[] = {{"", 1, -1}, {"a\tb\r\nc", 2, 1}, {"a\r\n\r\nb\tc\td\r\n", 3, 1}, {"x", 1, 0}};
  for (const auto& c : cases) {
    Integer cols = 0, last = 0;
    a->GetTextDimensions(c.text, cols, last);
    EXPECT_EQ(cols, c.cols) << c.text;
    EXPECT_EQ(last, c.lastLine) << c.text;
  }
  // With marked rows the copy takes the marked rows of the whole grid.
  a->MouseActions()->SetDisjunctRowSelect(true);
  // The selection still spans rows 1 and 2, but only marked row 2 is copied, across all five
  // columns from 0: an empty cell, c, é and two more empty ones, hence four tabs.
  a->SetRowMarked(2, true);
  a->CopySelectionToClipboard();
  EXPECT_EQ(vcl::GetClipboardBlock(vcl::CF_TEXT), "\tc\t\xC3\xA9\t\t");
}

// A descendant hears the copy walk the rows: the start, each row of the
// copied block, and the end once every format stands on the clipboard.
TEST(GridClipboard, ACopyWalksItsRowsThroughTheRowHook) {
  struct Case {
    const char* name;
    vcl::TGridRect selection;
    std::vector<std::string> scans;
  } cases[] = {
      {"two rows", {1, 2, 3, 3}, {"0,-1", "1,2", "1,3", "2,-1"}},
      {"one cell", {4, 6, 4, 6}, {"0,-1", "1,6", "2,-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TClipGrids g;
    g.a->SetSelection(c.selection);
    // Cleared after the selection is set, so the list holds only what the copy itself reports.
    g.a->scans.clear();
    g.a->CopySelectionToClipboard();
    EXPECT_EQ(g.a->scans, c.scans);
  }
}
