// Drag and drop of the grid through the class library's drag service: drops
// from other programs (text, rich text, links, files to import) with their
// events and vetoes, cells and header columns dragged between two grids by
// real presses and moves, the markers and the scrolling of the feedback,
// rows moved within one grid, and the translucent picture of the dragged
// cells.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GridTestInput.h"
#include "grid/GridComponent.h"
#include "grid/GridDragDrop.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/Voedd.h"

using namespace grid;

namespace {

using Blocks = std::vector<std::pair<vcl::TClipboardFormat, std::string>>;
using Log = std::vector<std::string>;

// Appends the terminating NUL that text blocks carry here, so Z("x") is two bytes. The NUL is part
// of the block only: the expected logs and cells show the text without it.
std::string Z(const std::string& s) { return s + '\0'; }

// Two grids side by side on one form: a is the drag source, b the drop target, and b's handlers
// write what they receive into log. The events pass the row before the column, but the log entries
// put the column first, so "drop 2,3 x" is column 2, row 3.
struct TDragGrids {
  vcl::TForm* form = nullptr;
  TVadOdizadEzev* a = nullptr;
  TVadOdizadEzev* b = nullptr;
  Log log;
  TDragGrids() {
    form = new vcl::TForm(vcl::Application, 0);
    form->SetBounds(0, 0, 820, 300);
    a = Make(0);
    b = Make(410);
    form->Show();
    // Only a grid that is not editing drags its selection.
    auto options = a->Options();
    options.Exclude(vcl::goEditing);
    a->SetOptions(options);
    // Each grid gets only one role here. A test that drops on a has to make it a target itself, as
    // the row moving test does.
    a->DragDropSettings()->OleDropSource = true;
    b->DragDropSettings()->SetOleDropTarget(true);
    // The allow argument is left untouched, so the grid's own answer stands unless a test wraps or
    // replaces the handler.
    b->OnOleDrop = [this](vcl::TObject*, Integer r, Integer c, const AnsiString& d, bool&) {
      log.push_back("drop " + std::to_string(c) + "," + std::to_string(r) + " " + d);
    };
    b->OnOleDropped = [this](vcl::TObject*, vcl::TGridRect s) {
      log.push_back("dropped " + std::to_string(s.Left) + "," + std::to_string(s.Top) + "-" + std::to_string(s.Right) +
                    "," + std::to_string(s.Bottom));
    };
    b->OnOleDropURL = [this](vcl::TObject*, Integer r, Integer c, const AnsiString& u, bool&) {
      log.push_back("url " + std::to_string(c) + "," + std::to_string(r) + " " + u);
    };
    // Only the file's name is logged, which keeps the expected entries free of the folder.
    // OnOleDrop above logs its text whole, so an import shows the full path there.
    b->OnOleDropFile = [this](vcl::TObject*, Integer r, Integer c, const AnsiString& f, bool&) {
      log.push_back("file " + std::to_string(c) + "," + std::to_string(r) + " " +
                    std::filesystem::path(f).filename().string());
    };
  }
  // The form owns the grid, which is why the destructor frees the form alone. Range selection is
  // on because the tests drag blocks of cells; the constructor takes goEditing away again from the
  // source grid.
  TVadOdizadEzev* Make(Integer left) {
    auto* g = new TVadOdizadEzev(form);
    g->SetParent(form);
    g->SetBounds(left, 0, 400, 200);
    g->SetColCount(5);
    g->SetRowCount(8);
    auto options = g->Options();
    options.Include(vcl::goRangeSelect);
    options.Include(vcl::goEditing);
    g->SetOptions(options);
    return g;
  }
  ~TDragGrids() {
    // The rich text switch belongs to the vcl namespace and not to a grid, so it would outlive
    // this object. Turning it off keeps a case that uses rich text from changing the next one.
    vcl::SetOleRichTextEnabled(false);
    vcl::Free(form);
  }
  // The middle of the cell in client coordinates, well away from the borders. Presses and
  // WM_MOUSEMOVE take these; the steps of a drag script take the screen coordinates of Screen().
  static vcl::TPoint Client(TVadOdizadEzev* g, Integer col, Integer row) {
    const vcl::TRect r = g->CellRect(col, row);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  static vcl::TPoint Screen(TVadOdizadEzev* g, Integer col, Integer row) { return g->ClientToScreen(Client(g, col, row)); }
  // A drag from another program, released over the cell.
  vcl::HRESULT DropForeign(const Blocks& blocks, Integer col, Integer row, Integer& effect) {
    const vcl::TPoint p = Screen(b, col, row);
    // Three steps on one point: the first enters the grid, the second moves over it, and the third
    // has no button down, which is the drop. The source offers both copy and move, so the effect
    // that comes back is the target's choice.
    return vcl::RunForeignDrag(std::make_shared<vcl::TBlockDataObject>(blocks), {{p}, {p}, {p, 0}},
                               vcl::DROPEFFECT_COPY | vcl::DROPEFFECT_MOVE, effect);
  }
  // A press inside the source grid's cell, then a move past the threshold
  // that starts the drag the script walks.
  static void DragFrom(TVadOdizadEzev* g, Integer col, Integer row, std::vector<vcl::TDragStep> steps) {
    const vcl::TPoint p = Client(g, col, row);
    grid_test::Press(g, p.X, p.Y);
    // The script must be queued before the move below, because that move starts the drag and the
    // drag runs through the queued steps before Perform returns. The move goes 2 pixels right and
    // 6 down from the press.
    vcl::QueueDragScript(std::move(steps));
    g->Perform(vcl::WM_MOUSEMOVE, vcl::MK_LBUTTON, vcl::MakeLParam(p.X + 2, p.Y + 6));
  }
};

}  // namespace

// Each case drops one set of blocks on a fresh pair of grids and compares the log, then the cells.
// Tabs part columns and line ends part rows: "x\ty\r\nz" dropped on 2,3 puts x at 2,3, y at 3,3
// and z at 2,4, so the reported rectangle is 2,3-3,4. A refused text still raises OnOleDropped,
// with 1,1-1,1, while accepted rich text raises only OnOleDrop.
TEST(GridDragDrop, ForeignDropsOnACellWithTheirEventsAndVetoes) {
  struct Case {
    const char* name;
    Blocks blocks;
    bool rtf;
    bool vetoDrop, vetoUrl;
    Integer col, row;
    Log log;
    // The cells to look up in the target afterwards, column first. An empty text means that
    // nothing may have landed there.
    std::vector<std::pair<TCellCoord, AnsiString>> cells;
  } cases[] = {
      {"text",
       {{vcl::CF_TEXT, Z("x\ty\r\nz")}},
       false, false, false, 2, 3,
       {"drop 2,3 x\ty\r\nz", "dropped 2,3-3,4"},
       {{{2, 3}, "x"}, {{3, 3}, "y"}, {{2, 4}, "z"}}},
      {"text refused", {{vcl::CF_TEXT, Z("x")}}, false, true, false, 2, 3, {"drop 2,3 x", "dropped 1,1-1,1"},
       {{{2, 3}, ""}}},
      {"rich text",
       {{vcl::CF_TEXT, Z("plain")}, {vcl::CF_RICHTEXT(), Z("{\\rtf1 bold}")}},
       true, false, false, 1, 5,
       {"drop 1,5 {\\rtf1 bold}"},
       {{{1, 5}, "{\\rtf1 bold}"}}},
      {"rich text with the switch off is text",
       {{vcl::CF_TEXT, Z("plain")}, {vcl::CF_RICHTEXT(), Z("{\\rtf1 bold}")}},
       false, false, false, 1, 5,
       {"drop 1,5 plain", "dropped 1,5-1,5"},
       {{{1, 5}, "plain"}}},
      {"a link, as text and as link",
       {{vcl::CF_URL(), Z("http://example.org/")}, {vcl::CF_TEXT, Z("http://example.org/")}},
       false, false, false, 3, 2,
       {"drop 3,2 http://example.org/", "dropped 3,2-3,2", "url 3,2 http://example.org/"},
       {{{3, 2}, "http://example.org/"}}},
      {"a link refused as link keeps the text",
       {{vcl::CF_URL(), Z("http://example.org/")}, {vcl::CF_TEXT, Z("visit")}},
       false, false, true, 3, 2,
       {"drop 3,2 visit", "dropped 3,2-3,2", "url 3,2 visit"},
       {{{3, 2}, "visit"}}},
      {"one file that imports nothing",
       {{vcl::CF_HDROP, vcl::BuildDropFilesBlock({"/tmp/readme.txt"})}},
       false, false, false, 2, 2,
       {"file 2,2 readme.txt"},
       {{{2, 2}, ""}}},
      {"two files are ignored",
       {{vcl::CF_HDROP, vcl::BuildDropFilesBlock({"/tmp/a.csv", "/tmp/b.csv"})}},
       false, false, false, 2, 2,
       {},
       {}},
  };
  for (const Case& c : cases) {
    TDragGrids g;
    g.b->DragDropSettings()->SetOleDropRTF(c.rtf);
    const bool vetoDrop = c.vetoDrop, vetoUrl = c.vetoUrl;
    // The logging handler is copied before the property is overwritten, and the new handler holds
    // that copy. Calling b->OnOleDrop from inside the new handler would call itself.
    auto drop = g.b->OnOleDrop;
    g.b->OnOleDrop = [&, drop, vetoDrop](vcl::TObject* s, Integer r, Integer col, const AnsiString& d, bool& allow) {
      drop(s, r, col, d, allow);
      // Logging comes before the veto, so a refused drop still leaves its entry in the log.
      if (vetoDrop) allow = false;
    };
    auto url = g.b->OnOleDropURL;
    // The link question comes after the text has been placed, as the order drop, dropped, url in
    // the expected logs shows. Refusing it therefore leaves "visit" in the cell.
    g.b->OnOleDropURL = [&, url, vetoUrl](vcl::TObject* s, Integer r, Integer col, const AnsiString& u, bool& allow) {
      url(s, r, col, u, allow);
      if (vetoUrl) allow = false;
    };
    Integer effect = 0;
    // The drag ends as a drop with the move effect in each case, even when a handler refused the
    // text or two files were ignored. The log and the cells tell the outcomes apart, not the
    // result code.
    EXPECT_EQ(g.DropForeign(c.blocks, c.col, c.row, effect), vcl::DRAGDROP_S_DROP) << c.name;
    EXPECT_EQ(effect, vcl::DROPEFFECT_MOVE) << c.name;
    EXPECT_EQ(g.log, c.log) << c.name;
    for (const auto& [at, text] : c.cells) EXPECT_EQ(g.b->Cells(at.X, at.Y), text) << c.name << " " << at.X << "," << at.Y;
    // The three marker arrows must be hidden again once the drag is over.
    for (Integer d = 0; d < 3; ++d) EXPECT_FALSE(g.b->DropArrow(d)->Visible()) << c.name;
  }
}

TEST(GridDragDrop, ADroppedFileImportsByWhatItsNameHolds) {
  // The process id in the folder's name keeps test processes that run at the same time out of each
  // other's files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("grid-drop-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](const std::string& name) {
    // A case name may hold a folder of its own, as "held.csv.d/notes.txt" does, so the parent is
    // made first.
    std::filesystem::create_directories((dir / name).parent_path());
    // Binary mode keeps the line ends exactly as written. The content is two columns by two rows,
    // so after an import "alpha" is at 0,0 and "2" at 1,1.
    std::ofstream(dir / name, std::ios::binary) << "alpha,beta\r\n1,2\r\n";
    return (dir / name).string();
  };
  // The file's own name decides: ".csv" anywhere in it, any case; the
  // folders it lies in do not count.
  struct Case {
    // "csv" and "pinscsv.txt" fail for want of the dot, and "held.csv.d/notes.txt" because only
    // its folder matches. "notes.csv.bak" passes since ".csv" need not be at the end.
    const char* name;
    bool imported;
  } cases[] = {{"pins.csv", true},       {"PINS.CSV", true},     {"notes.csv.bak", true},
               {"dir.Csv.d", true},      {"csv", false},         {"pinscsv.txt", false},
               {"held.csv.d/notes.txt", false}};
  for (const Case& c : cases) {
    TDragGrids g;
    const std::string path = write(c.name);
    Integer effect = 0;
    g.DropForeign({{vcl::CF_HDROP, vcl::BuildDropFilesBlock({path})}}, 2, 2, effect);
    // The file is dropped on 2,2, but the import fills the grid from 0,0, its fixed cells
    // included.
    EXPECT_EQ(g.b->Cells(0, 0), c.imported ? "alpha" : "") << c.name;
    EXPECT_EQ(g.b->Cells(1, 1), c.imported ? "2" : "") << c.name;
    const std::string shown = std::filesystem::path(path).filename().string();
    // An import asks twice: first OnOleDropFile with the cell under the pointer, then OnOleDrop
    // with -1,-1 and the full path. A file whose name does not match stops after the first
    // question.
    const Log expected = c.imported ? Log{"file 2,2 " + shown, "drop -1,-1 " + path} : Log{"file 2,2 " + shown};
    EXPECT_EQ(g.log, expected) << c.name;
  }

  // Either question refuses the import.
  for (int refused = 0; refused < 2; ++refused) {
    TDragGrids g;
    // These handlers replace the logging ones outright, so only the cell is checked. Round 0
    // refuses at the file question, round 1 at the drop question that follows it.
    if (refused == 0)
      g.b->OnOleDropFile = [](vcl::TObject*, Integer, Integer, const AnsiString&, bool& allow) { allow = false; };
    else
      g.b->OnOleDrop = [](vcl::TObject*, Integer, Integer, const AnsiString&, bool& allow) { allow = false; };
    Integer effect = 0;
    g.DropForeign({{vcl::CF_HDROP, vcl::BuildDropFilesBlock({write("pins.csv")})}}, 2, 2, effect);
    EXPECT_EQ(g.b->Cells(0, 0), "") << refused;
  }

  // A file that does not import is reported; the drag still ends well.
  {
    TDragGrids g;
    std::vector<std::string> errors;
    // The handler refers to the local errors vector, while Application outlives this block. It is
    // therefore taken off again below, before the vector goes.
    vcl::Application->OnException = [&](vcl::TObject*, rtl::Exception& e) { errors.push_back(e.Message()); };
    // The unnamed stream creates the file and closes it at the end of the statement, leaving it
    // with no bytes.
    std::ofstream(dir / "empty.csv", std::ios::binary);
    Integer effect = 0;
    EXPECT_EQ(g.DropForeign({{vcl::CF_HDROP, vcl::BuildDropFilesBlock({(dir / "empty.csv").string()})}}, 2, 2, effect),
              vcl::DRAGDROP_S_DROP);
    vcl::Application->OnException = nullptr;
    EXPECT_EQ(errors, (std::vector<std::string>{"File is empty"}));
  }

  // ".xls" anywhere in the name asks the worksheet reader, which reports a
  // file it cannot read instead of leaving the drop without a word.
  {
    TDragGrids g;
    std::vector<std::string> errors;
    vcl::Application->OnException = [&](vcl::TObject*, rtl::Exception& e) { errors.push_back(e.Message()); };
    // This is the comma separated text under a workbook's name, so there is no worksheet in it to
    // read.
    const std::string book = write("book.xlsx");
    Integer effect = 0;
    g.DropForeign({{vcl::CF_HDROP, vcl::BuildDropFilesBlock({book})}}, 2, 2, effect);
    vcl::Application->OnException = nullptr;
    EXPECT_EQ(g.log, (Log{"file 2,2 book.xlsx", "drop -1,-1 " + book}));
    // Only the number of errors is checked, because the message depends on whether the build has a
    // worksheet reader. The log shows that both questions were asked before the failure.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(g.b->Cells(0, 0), "");
  }

  // A workbook written by Python's xlwt imports its first sheet.
  {
    // The capitals check that ".xls" is matched in any case too.
    const std::string xls = (dir / "Pins.XLS").string();
    // The two texts lie on the diagonal, at 0,0 and 1,1, so xlwt's row-first order and the grid's
    // column-first order name the same cells. The path is handed over as the script's first
    // argument.
    const std::string command = "/usr/bin/python3 -c \"import sys, xlwt; b = xlwt.Workbook(); s = b.add_sheet('a'); "
                                "s.write(0, 0, 'pin'); s.write(1, 1, 'relay'); b.save(sys.argv[1])\" '" + xls + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << "Debian's python3-xlwt writes the workbook";
    TDragGrids g;
    std::vector<std::string> errors;
    vcl::Application->OnException = [&](vcl::TObject*, rtl::Exception& e) { errors.push_back(e.Message()); };
    Integer effect = 0;
    g.DropForeign({{vcl::CF_HDROP, vcl::BuildDropFilesBlock({xls})}}, 2, 2, effect);
    vcl::Application->OnException = nullptr;
    // Either outcome passes: a build with the reader must deliver both cells, one without it must
    // report exactly the one message below.
    if (errors.empty()) {
      EXPECT_EQ(g.b->Cells(0, 0), "pin");
      EXPECT_EQ(g.b->Cells(1, 1), "relay");
    } else {
      // A build without the worksheet reader says so.
      EXPECT_EQ(errors, (std::vector<std::string>{"Excel OLE server not found"}));
    }
  }
  // The blocks above share the folder, so it can go only after the last of them.
  std::filesystem::remove_all(dir);
}

TEST(GridDragDrop, CellsDraggedBetweenGridsKeepTheirProperties) {
  // The number in "stop" is the drop effect, 1 for copy and 2 for move. With OleCopyAlways the
  // effect is still reported as 2 although the source keeps its cells, and a cancelled drag raises
  // no stop event.
  struct Case {
    const char* name;
    Integer keys;
    bool copyAlways, escape;
    bool sourceKept, arrived;
    Log stops;
  } cases[] = {
      {"a move clears the source", vcl::MK_LBUTTON, false, false, false, true, {"stop 2"}},
      {"Ctrl copies", vcl::MK_LBUTTON | vcl::MK_CONTROL, false, false, true, true, {"stop 1"}},
      {"OleCopyAlways keeps the source", vcl::MK_LBUTTON, true, false, true, true, {"stop 2"}},
      {"Escape cancels", vcl::MK_LBUTTON, false, true, true, false, {}},
  };
  for (const Case& c : cases) {
    TDragGrids g;
    TVadOdizadEzev* a = g.a;
    a->Navigation()->AllowFmtClipboard = true;
    a->DragDropSettings()->OleCopyAlways = c.copyAlways;
    // The block holds a coloured text at 1,1, a ticked check box at 2,1 and a plain text at 1,2.
    // Dropped on 2,3 it shifts by one column and two rows: the colour arrives at 2,3, the check
    // box at 3,3 and "under" at 2,4.
    a->Model().SetDisplayCell(1, 1, "red");
    a->Model().SetColors(1, 1, clRed);
    TCellGraphic& check = a->CellControlState().CreateCellGraphic(2, 1);
    check.CellType = ctCheckBox;
    check.CellBoolean = true;
    a->Model().SetDisplayCell(1, 2, "under");
    a->SetSelection({1, 1, 2, 2});
    Log events;
    a->OnOleDragStart = [&](vcl::TObject*, Integer r, Integer col) {
      events.push_back("start " + std::to_string(col) + "," + std::to_string(r));
    };
    a->OnOleDragStop = [&](vcl::TObject*, Integer e) { events.push_back("stop " + std::to_string(e)); };
    const vcl::TPoint over = TDragGrids::Screen(g.b, 2, 3);
    std::vector<vcl::TDragStep> steps{{over, vcl::MK_LBUTTON}, {over, c.keys}};
    // The last step either sets the cancel flag or takes just the mouse button out of the keys.
    // With Ctrl held, MK_CONTROL stays set at the release, and that makes the drop a copy.
    steps.push_back(c.escape ? vcl::TDragStep{over, c.keys, true} : vcl::TDragStep{over, c.keys & ~vcl::MK_LBUTTON});
    TDragGrids::DragFrom(a, 1, 1, steps);
    // A script that is still queued would mean that the move started no drag, and the next drag
    // would pick it up.
    EXPECT_FALSE(vcl::DragScriptQueued()) << c.name;
    Log expected{"start 1,1"};
    expected.insert(expected.end(), c.stops.begin(), c.stops.end());
    EXPECT_EQ(events, expected) << c.name;
    // The source rectangle can still be read after the drag, and a cancelled drag keeps it as
    // well.
    EXPECT_EQ(a->DragSourceRect(), (vcl::TGridRect{1, 1, 2, 2})) << c.name;
    EXPECT_EQ(a->Cells(1, 1), c.sourceKept ? "red" : "") << c.name;
    EXPECT_EQ(a->Cells(1, 2), c.sourceKept ? "under" : "") << c.name;
    EXPECT_EQ(g.b->Cells(2, 3), c.arrived ? "red" : "") << c.name;
    EXPECT_EQ(g.b->Cells(2, 4), c.arrived ? "under" : "") << c.name;
    if (c.arrived) {
      EXPECT_EQ(g.b->Model().Colors(2, 3), clRed) << c.name;
      bool state = false;
      EXPECT_TRUE(g.b->CellControlState().GetCellCheckState(3, 3, state)) << c.name;
      EXPECT_TRUE(state) << c.name;
      // Cells that bring their properties raise no OnOleDrop, only OnOleDropped. Its rectangle is
      // 1,1-1,1 here, not the block that was filled.
      EXPECT_EQ(g.log, (Log{"dropped 1,1-1,1"})) << c.name;
    }
  }
}

TEST(GridDragDrop, APressThatDragsNothingSelectsOrSelectsOn) {
  TDragGrids g;
  TVadOdizadEzev* a = g.a;
  a->SetSelection({1, 1, 3, 3});
  // The press inside the selection keeps it; its release selects the cell.
  const vcl::TPoint p = TDragGrids::Client(a, 2, 2);
  // No drag script is queued in this test, since neither press may lead to a drag.
  grid_test::Press(a, p.X, p.Y);
  EXPECT_EQ(a->Selection(), (vcl::TGridRect{1, 1, 3, 3}));
  grid_test::Release(a, p.X, p.Y);
  EXPECT_EQ(a->Selection(), (vcl::TGridRect{2, 2, 2, 2}));

  // OnOleDrag refuses: the press goes on as a range selection.
  a->SetSelection({1, 1, 3, 3});
  Log events;
  // OnOleDrag gets the cell under the pointer when the drag is about to start, not the pressed
  // one: the press is on 2,2, the move goes to 3,4, so the entry reads "drag 3,4 far".
  a->OnOleDrag = [&](vcl::TObject*, Integer r, Integer c, const AnsiString& d, bool& allow) {
    events.push_back("drag " + std::to_string(c) + "," + std::to_string(r) + " " + d);
    allow = false;
  };
  a->OnOleDragStart = [&](vcl::TObject*, Integer, Integer) { events.push_back("start"); };
  a->Model().SetDisplayCell(3, 4, "far");
  grid_test::Press(a, p.X, p.Y);
  const vcl::TPoint to = TDragGrids::Client(a, 3, 4);
  a->Perform(vcl::WM_MOUSEMOVE, vcl::MK_LBUTTON, vcl::MakeLParam(to.X, to.Y));
  grid_test::Release(a, to.X, to.Y);
  // There is no "start" entry, as the refusal comes before OnOleDragStart.
  EXPECT_EQ(events, (Log{"drag 3,4 far"}));
  // The range runs from the pressed cell 2,2 to 3,4. The earlier selection 1,1-3,3 is given up.
  EXPECT_EQ(a->Selection(), (vcl::TGridRect{2, 2, 3, 4}));
}

TEST(GridDragDrop, AHeaderColumnDraggedMovesAColumnBetweenGrids) {
  TDragGrids g;
  TVadOdizadEzev* a = g.a;
  TVadOdizadEzev* b = g.b;
  a->EnhRowColMove = false;
  a->DragDropSettings()->OleColumnDragDrop = true;
  a->DragDropSettings()->ShowCells = false;
  // Row 0 is filled as well, so the header's "m0" can be recognised in the caption window and in
  // the target.
  for (Integer r = 0; r < 8; ++r) a->Model().SetDisplayCell(2, r, "m" + std::to_string(r));
  // The program moves the column itself.
  b->OnOleDropCol = [&](vcl::TObject*, Integer r, Integer c, Integer dropCol) {
    g.log.push_back("column " + std::to_string(dropCol) + " to " + std::to_string(c) + "," + std::to_string(r));
    // The order matters: the new column must exist before it is filled, and the source column must
    // be read before RemoveCols takes it away.
    b->InsertCols(c, 1);
    for (Integer row = 0; row < 8; ++row) b->SetCells(c, row, a->Cells(dropCol, row));
    a->RemoveCols(dropCol, 1);
  };
  struct Seen {
    bool allow, down, up, right, button;
    vcl::TPoint downAt, buttonAt;
    AnsiString caption;
  };
  std::vector<Seen> seen;
  // The windows are recorded while the drag runs, because they are hidden when it ends. The
  // handler runs before the arrows are updated for the same move, so each record shows the arrows
  // left by the move before.
  b->OnOleDragOver = [&](vcl::TObject*, Integer, Integer, bool& allow) {
    auto* button = a->EditorControl(ecPopupButton);
    seen.push_back({allow, b->DropArrow(TArrowWindow::adDown)->Visible(), b->DropArrow(TArrowWindow::adUp)->Visible(),
                    b->DropArrow(TArrowWindow::adRight)->Visible(), button->Visible(),
                    {b->DropArrow(TArrowWindow::adDown)->Left(), b->DropArrow(TArrowWindow::adDown)->Top()},
                    {button->Left(), button->Top()}, button->Text()});
  };
  const vcl::TPoint normal = TDragGrids::Screen(b, 3, 2), header = TDragGrids::Screen(b, 3, 0);
  // Each point appears twice for that reason. Entering raises no event, so seen[0] is the second
  // step over the normal cell, seen[1] the first over the header with no arrows yet, and seen[2]
  // the second, with the arrows up.
  TDragGrids::DragFrom(a, 2, 0, {{normal}, {normal}, {header}, {header}, {header, 0}});
  ASSERT_EQ(seen.size(), 3u);
  // Over a normal cell a column is refused; over the header the arrows
  // mark the column's left edge, above and below the header cell.
  EXPECT_FALSE(seen[0].allow);
  EXPECT_FALSE(seen[1].down || seen[1].up || seen[1].right);
  EXPECT_TRUE(seen[1].allow);
  EXPECT_TRUE(seen[2].down && seen[2].up && !seen[2].right);
  const vcl::TRect cell = b->CellRect(3, 0);
  // The down arrow's window starts 8 pixels above the top of the header cell.
  EXPECT_EQ(seen[2].downAt, b->ClientToScreen({cell.Left, cell.Top - 8}));
  // The caption window follows the pointer with the column's header.
  EXPECT_TRUE(seen[2].button);
  EXPECT_EQ(seen[2].caption, "m0");
  EXPECT_EQ(seen[2].buttonAt.X, header.X);
  // A column drop reaches OnOleDropCol alone; neither OnOleDrop nor OnOleDropped adds an entry.
  EXPECT_EQ(g.log, (Log{"column 2 to 3,0"}));
  EXPECT_EQ(b->Cells(3, 0), "m0");
  EXPECT_EQ(b->Cells(3, 7), "m7");
  EXPECT_EQ(a->ColCount(), 4);
  // The source went from five columns to four, so its column 2 is now the former column 3.
  EXPECT_NE(a->Cells(2, 1), "m1");
  EXPECT_FALSE(a->EditorControl(ecPopupButton)->Visible());
  for (Integer d = 0; d < 3; ++d) EXPECT_FALSE(b->DropArrow(d)->Visible());
}

TEST(GridDragDrop, FeedbackMarksTheCellAndScrollsOnTheTimer) {
  TDragGrids g;
  TVadOdizadEzev* b = g.b;
  // More rows and columns than the view can show, so that there is something to scroll to in both
  // directions.
  b->SetRowCount(40);
  b->SetColCount(20);
  // The allow argument arrives holding the grid's own answer, so the log records what the grid
  // would do with the drop.
  b->OnOleDragOver = [&](vcl::TObject*, Integer r, Integer c, bool& allow) {
    g.log.push_back(std::to_string(c) + "," + std::to_string(r) + (allow ? " yes" : " no"));
  };
  auto data = std::make_shared<vcl::TBlockDataObject>(Blocks{{vcl::CF_TEXT, Z("t")}});
  Integer effect = 0;
  // Over a cell: the right arrow just left of it.
  const vcl::TPoint cellPoint = TDragGrids::Screen(b, 2, 3);
  const vcl::TRect cell = b->CellRect(2, 3);
  bool rightShown = false;
  vcl::TPoint rightAt;
  b->OnOleDragStart = nullptr;
  auto over = b->OnOleDragOver;
  // The arrow is read before the call is passed on. With two moves over the same cell, the second
  // one sees the arrow that the first put up.
  b->OnOleDragOver = [&, over](vcl::TObject* s, Integer r, Integer c, bool& allow) {
    rightShown = b->DropArrow(TArrowWindow::adRight)->Visible();
    rightAt = {b->DropArrow(TArrowWindow::adRight)->Left(), b->DropArrow(TArrowWindow::adRight)->Top()};
    over(s, r, c, allow);
  };
  // The last step cancels, so this drag only gives feedback and drops nothing.
  vcl::RunForeignDrag(data, {{cellPoint}, {cellPoint}, {cellPoint}, {cellPoint, vcl::MK_LBUTTON, true}}, vcl::DROPEFFECT_COPY, effect);
  EXPECT_TRUE(rightShown);
  EXPECT_EQ(rightAt, b->ClientToScreen({cell.Left - 10, cell.Top}));
  EXPECT_FALSE(b->DropArrow(TArrowWindow::adRight)->Visible()) << "leaving hides it";

  // Over the header row text is refused and lands nowhere.
  g.log.clear();
  const vcl::TPoint head = TDragGrids::Screen(b, 2, 0);
  EXPECT_EQ(vcl::RunForeignDrag(data, {{head}, {head}, {head, 0}}, vcl::DROPEFFECT_COPY, effect), vcl::DRAGDROP_S_DROP);
  // The drag service still reports a drop, but with no effect. One move after entering gives the
  // single entry "2,0 no".
  EXPECT_EQ(effect, vcl::DROPEFFECT_NONE);
  EXPECT_EQ(g.log, (Log{"2,0 no"}));
  EXPECT_EQ(b->Cells(2, 0), "");

  // The row below the last whole one scrolls down a row per move; row 0
  // scrolls back up.
  const Integer top = b->TopRow();
  // The first row after the whole ones, of which only a strip may show. The point is therefore 2
  // pixels below its top, as its middle could lie outside the grid.
  const Integer partial = top + b->VisibleRowCount();
  const vcl::TPoint low = b->ClientToScreen({TDragGrids::Client(b, 2, 1).X, b->CellRect(2, partial).Top + 2});
  vcl::RunForeignDrag(data, {{low}, {low}, {low}, {low, vcl::MK_LBUTTON, true}}, vcl::DROPEFFECT_COPY, effect);
  // Entering does not scroll; the two moves after it do, one row each. The same script over row 0
  // takes the two rows back.
  EXPECT_EQ(b->TopRow(), top + 2);
  vcl::RunForeignDrag(data, {{head}, {head}, {head}, {head, vcl::MK_LBUTTON, true}}, vcl::DROPEFFECT_COPY, effect);
  EXPECT_EQ(b->TopRow(), top);

  // Sideways, one column per tick of the grid's timer at most.
  const Integer left = b->LeftCol();
  const Integer edge = left + b->VisibleColCount();
  // Again just inside the first column that is not wholly visible, 2 pixels from its left edge.
  const vcl::TPoint right = b->ClientToScreen({b->CellRect(edge, 2).Left + 2, TDragGrids::Client(b, 1, 2).Y});
  vcl::RunForeignDrag(data, {{right}, {right}, {right}, {right, vcl::MK_LBUTTON, true}}, vcl::DROPEFFECT_COPY, effect);
  // The same number of moves as before, but the second one does not scroll, since the timer has
  // not ticked in between.
  EXPECT_EQ(b->LeftCol(), left + 1);
  // The tick is sent directly instead of waited for. The single move of the next drag may then
  // scroll one more column.
  b->Perform(vcl::WM_TIMER, GridTimerId, 0);
  vcl::RunForeignDrag(data, {{right}, {right}, {right, vcl::MK_LBUTTON, true}}, vcl::DROPEFFECT_COPY, effect);
  EXPECT_EQ(b->LeftCol(), left + 2);
}

TEST(GridDragDrop, RowsDraggedWithinTheGridMove) {
  // Rows inserted above the dragged rows push them down before the source
  // removes them.
  struct Case {
    const char* name;
    // from is the first of two dragged rows and to the row they are released on. Down, 2 to 6:
    // inserting above r6 gives r1 r2 r3 r4 r5 r2 r3 r6 r7, and rows 2 and 3 are then removed. Up,
    // 5 to 2: the insertion pushes the originals from rows 5 and 6 to 7 and 8, so the removal has
    // to follow them there.
    Integer from, to;
    std::vector<std::string> order;
  } cases[] = {
      {"down", 2, 6, {"r1", "r4", "r5", "r2", "r3", "r6", "r7"}},
      {"up", 5, 2, {"r1", "r5", "r6", "r2", "r3", "r4", "r7"}},
  };
  for (const Case& c : cases) {
    TDragGrids g;
    TVadOdizadEzev* a = g.a;
    a->SetColCount(3);
    auto options = a->Options();
    options.Include(vcl::goRowSelect);
    options.Exclude(vcl::goEditing);
    a->SetOptions(options);
    a->Navigation()->AllowClipboardAlways = true;
    TDragDropSettings& dd = *a->DragDropSettings();
    dd.SetOleDropTarget(true);
    dd.OleInsertRows = true;
    dd.OleRemoveRows = true;
    for (Integer r = 1; r < 8; ++r) {
      a->SetCells(1, r, "r" + std::to_string(r));
      a->SetCells(2, r, "v" + std::to_string(r));
    }
    a->SetSelection({1, c.from, 2, c.from + 1});
    const vcl::TPoint target = TDragGrids::Screen(a, 1, c.to);
    TDragGrids::DragFrom(a, 1, c.from, {{target}, {target}, {target, 0}});
    // Two rows inserted and two removed leave the count as it was.
    EXPECT_EQ(a->RowCount(), 8) << c.name;
    EXPECT_EQ(grid_test::ColumnTexts(a, 1, 1, 7), c.order) << c.name;
    // Column 2 shows that whole rows moved: beside "r4" there must be "v4", whatever row it is now
    // in.
    for (Integer r = 1; r < 8; ++r) EXPECT_EQ(a->Cells(2, r), "v" + a->Cells(1, r).substr(1)) << c.name << " " << r;
  }
}

TEST(GridDragDrop, DraggedCellsShowATranslucentPictureThatFollowsThePointer) {
  // The picture holds the visible part of the selection, exactly as the
  // grid paints those cells but without the selection's highlight.
  struct Case {
    const char* name;
    vcl::TGridRect selection;
    Integer pressCol, pressRow;
    // A bottom of -1 stands for the last wholly visible row, which is worked out once the grid is
    // set up.
    vcl::TGridRect pictured;  // the cells the picture must show
    bool escape;
    bool rightToLeft = false;
  } cases[] = {
      {"a block", {1, 1, 2, 2}, 1, 1, {1, 1, 2, 2}, false},
      {"rows below the view are left out", {1, 3, 3, 30}, 2, 3, {1, 3, 3, -1}, false},
      {"cancelled by Escape", {2, 2, 3, 2}, 2, 2, {2, 2, 3, 2}, true},
      // The last column lies left of the first.
      {"a block right to left", {1, 1, 2, 3}, 1, 1, {1, 1, 2, 3}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDragGrids g;
    TVadOdizadEzev* a = g.a;
    a->SetRowCount(40);
    if (c.rightToLeft) a->SetBiDiMode(vcl::bdRightToLeft);
    // A selection colour that none of the cells uses, so a pixel of it in the picture can only
    // come from the highlight.
    a->SetSelectionColor(vcl::RGB(0, 0, 160));
    for (Integer r = 1; r < 40; ++r)
      for (Integer col = 1; col < 5; ++col) a->Model().SetDisplayCell(col, r, "c" + std::to_string(col) + "r" + std::to_string(r));
    a->Model().SetColors(1, 1, vcl::RGB(255, 200, 0));
    a->Model().SetColors(2, 3, vcl::RGB(0, 200, 120));
    a->SetSelection(c.selection);
    // The selection may reach down to row 30, so the view is set to start at row 1 again after
    // selecting.
    a->SetTopRow(1);
    vcl::TGridRect want = c.pictured;
    // The last whole row in view: with top row 1 and n whole rows visible, this is row n.
    if (want.Bottom < 0) want.Bottom = a->TopRow() + a->VisibleRowCount() - 1;

    struct Seen {
      bool shown = false;
      QImage picture, grid;
      vcl::TPoint at, pointer;
      double opacity = 0;
      bool onTop = false;
    };
    std::vector<Seen> seen;
    // The records are made inside the drag, the only time at which the picture window exists. Its
    // pixels are taken before the highlight is touched, so the comparison is with the picture the
    // drag itself made.
    g.b->OnOleDragOver = [&](vcl::TObject*, Integer, Integer, bool&) {
      Seen s;
      vcl::TCustomForm* pic = a->DragPictureWindow();
      s.shown = pic && pic->Visible();
      if (s.shown) {
        s.picture = pic->Widget()->grab().toImage();
        s.at = {pic->Left(), pic->Top()};
        s.opacity = pic->WindowWidget()->windowOpacity();
        s.onTop = (pic->WindowWidget()->windowFlags() & Qt::WindowStaysOnTopHint) != 0;
      }
      s.pointer = vcl::GetCursorPos();
      // The grid's own pixels of the same cells, the highlight off.
      a->SetShowSelection(false);
      s.grid = a->Widget()->grab().toImage();
      // The highlight goes back on at once, so that the drag goes on with the grid in the state it
      // started in.
      a->SetShowSelection(true);
      seen.push_back(s);
    };
    const vcl::TPoint p1 = TDragGrids::Screen(g.b, 2, 2), p2 = TDragGrids::Screen(g.b, 3, 4);
    // Entering the grid gives no feedback; every move over it does.
    std::vector<vcl::TDragStep> steps{{p1}, {p1}, {p2}};
    steps.push_back(c.escape ? vcl::TDragStep{p2, vcl::MK_LBUTTON, true}
                             : vcl::TDragStep{p2, vcl::MK_LBUTTON | vcl::MK_CONTROL});
    // Ctrl stays down while the button is released, which makes the drop a copy and leaves the
    // source texts in place for the check at the end.
    if (!c.escape) steps.push_back({p2, vcl::MK_CONTROL});
    TDragGrids::DragFrom(a, c.pressCol, c.pressRow, steps);

    ASSERT_GE(seen.size(), 2u);
    EXPECT_NE(seen[0].pointer, seen[1].pointer);
    const vcl::TRect topLeft = a->CellRect(want.Left, want.Top), bottomRight = a->CellRect(want.Right, want.Bottom);
    // On the screen, whichever way the columns run.
    const vcl::TRect first = vcl::Rect(std::min(topLeft.Left, bottomRight.Left), topLeft.Top,
                                       std::max(topLeft.Right, bottomRight.Right), bottomRight.Bottom);
    // Makes sure the columns really run the other way, as otherwise this case would only repeat
    // the first one.
    if (c.rightToLeft) {
      EXPECT_LT(bottomRight.Left, topLeft.Left);
    }
    // The picture is one pixel wider and higher than the difference between the outer edges.
    const int w = first.Right - first.Left + 1, h = first.Bottom - first.Top + 1;
    // CellRect counts from the client area, but the grabbed image includes the border, so the
    // insets are added when the two are compared.
    const vcl::TRect& border = a->NonClientInsets();
    for (const Seen& s : seen) {
      ASSERT_TRUE(s.shown);
      EXPECT_EQ(s.picture.width(), w);
      EXPECT_EQ(s.picture.height(), h);
      // Polled before every feedback: its corner 4 pixels past the pointer.
      EXPECT_EQ(s.at, (vcl::TPoint{s.pointer.X + 4, s.pointer.Y + 4}));
      EXPECT_NEAR(s.opacity, 192.0 / 255.0, 1e-6);
      EXPECT_TRUE(s.onTop);
      // Differences are counted and checked once after the loops, so a wrong picture gives two
      // failures and not one per pixel.
      int differ = 0, highlighted = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const QRgb pic = s.picture.pixel(x, y);
          if (pic != s.grid.pixel(first.Left + border.Left + x, first.Top + border.Top + y)) ++differ;
          if (qRed(pic) == 0 && qGreen(pic) == 0 && qBlue(pic) == 160) ++highlighted;
        }
      EXPECT_EQ(differ, 0);
      EXPECT_EQ(highlighted, 0);
    }
    // The cells' own colours are in it.
    const QImage& pic = seen.front().picture;
    const vcl::TRect coloured = a->CellRect(c.selection.Left, c.selection.Top);
    // A point 3 pixels in from the cell's lower left corner. Subtracting first turns grid
    // coordinates into picture coordinates, which also holds right to left, where the cell is not
    // at the picture's left edge.
    const QRgb inside = pic.pixel(coloured.Left - first.Left + 3, coloured.Bottom - first.Top - 3);
    if (c.selection.Top == 1) {
      EXPECT_EQ(inside, qRgb(255, 200, 0));
    }
    // Only 2,3 is coloured in that row; the selection's first cell, 1,3, has to be white.
    if (c.selection.Top == 3) {
      EXPECT_EQ(inside, qRgb(255, 255, 255));
    }
    // The pictures are saved for looking at; no check depends on them.
    if (std::string(c.name) == "a block") pic.save(QString(TOLVANE_BUILD_DIR "/grid-drag-picture.png"));
    if (c.rightToLeft) pic.save(QString(TOLVANE_BUILD_DIR "/grid-drag-picture-rtl.png"));
    // Dropped or cancelled, the picture is gone with the drag.
    EXPECT_EQ(a->DragPictureWindow(), nullptr);
    const std::string corner = "c" + std::to_string(c.selection.Left) + "r" + std::to_string(c.selection.Top);
    // The drop is on 3,4, so the selection's first cell arrives there: "c1r1" for the first case.
    // After Escape the target stays empty.
    EXPECT_EQ(g.b->Cells(3, 4), c.escape ? "" : corner);
    EXPECT_EQ(a->Cells(c.selection.Left, c.selection.Top), corner) << "Ctrl copies";
  }

  // Without ShowCells no picture is made.
  TDragGrids g;
  g.a->DragDropSettings()->ShowCells = false;
  g.a->Model().SetDisplayCell(1, 1, "x");
  g.a->SetSelection({1, 1, 1, 1});
  bool pictured = false;
  g.b->OnOleDragOver = [&](vcl::TObject*, Integer, Integer, bool&) { pictured = g.a->DragPictureWindow() != nullptr; };
  const vcl::TPoint p = TDragGrids::Screen(g.b, 2, 2);
  TDragGrids::DragFrom(g.a, 1, 1, {{p}, {p}, {p, 0}});
  EXPECT_FALSE(pictured);
  // The drop itself works without the picture.
  EXPECT_EQ(g.b->Cells(2, 2), "x");
}
