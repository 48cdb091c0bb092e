// CSV import: the detection passes, the quoting rules, line breaks, OEM
// text, the growth steps and progress, the failures, and real files read
// beside Python's csv module.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ScratchFolder.h"
#include "grid/model/CsvImport.h"
#include "grid/model/GridModel.h"
#include "rtl/Exceptions.h"

using namespace grid;

namespace {

// Reads the grid into rows with the empty cells at each end cut off, so the grid's spare columns
// do not disturb a comparison. A row that is all empty stays as an empty vector, which keeps the
// row numbers right. A trailing empty field cannot be seen this way, so column counts need a check
// of their own.
std::vector<std::vector<std::string>> Cells(const TGridModel& m) {
  std::vector<std::vector<std::string>> rows;
  for (Integer r = 0; r < m.RowCount(); ++r) {
    std::vector<std::string> row;
    for (Integer c = 0; c < m.ColCount(); ++c) row.push_back(m.GetRawCell(c, r));
    while (!row.empty() && row.back().empty()) row.pop_back();
    rows.push_back(row);
  }
  return rows;
}

using Rows = std::vector<std::vector<std::string>>;

}  // namespace

TEST(CsvImport, DelimiterDetectionPasses) {
  struct Case {
    // The first two lines of a text. The result is the delimiter found, or 0 when neither line
    // holds a candidate.
    std::string l1, l2;
    char expected;
  } cases[] = {
      {"a;b;c;d,e", "1;2;3;4,5", ';'},      // equal counts, larger count wins over an earlier candidate
      {"a,b;c", "", ','},                   // one line: the third pass, earlier candidate first
      {"a,,b", "c,,d", ','},                // doubled delimiters count only in the second pass
      {"a\tb", "c\td", '\t'},
      {"plain", "text", 0},
      {"a;b", "a;b;c", ';'},                // third pass: the larger count in either line
      {"a,b|c", "d,e|f", ','},              // a tie keeps the earlier candidate
  };
  for (const Case& c : cases)
    EXPECT_EQ(DetectCSVDelimiter(c.l1, c.l2), c.expected) << c.l1 << " / " << c.l2;
}

TEST(CsvImport, QuotingRulesAndLineBreaks) {
  TGridModel m;
  // A delimiter inside quotes belongs to the cell and a doubled quote gives one. A quote that is
  // never closed leaves its cell empty, and the line is still split at the comma. The byte 0x0B
  // becomes a line break within the cell, while "~" stays itself. The hex escape ends at the "t"
  // of "two"; a following letter from a to f would be taken into it.
  m.ImportCSVText(
      "\"a,b\",c\r\n"
      "\"say \"\"hi\"\"\",x\r\n"
      "\"open,never closed\r\n"
      "one\x0Btwo,~\r\n"
      "last,\"quoted last\"\r\n"
      "trailing,\r\n",
      -1);
  EXPECT_EQ(Cells(m), (Rows{{"a,b", "c"},
                            {"say \"hi\"", "x"},
                            {"", "never closed"},
                            {"one\r\ntwo", "~"},
                            {"last", "quoted last"},
                            {"trailing"}}));
  EXPECT_EQ(m.RowCount(), 6);
  EXPECT_EQ(m.ColCount(), 5);  // only grows

  TGridModel t;
  // Now "~" within a field turns into a line break, and a field of just "^" reads as empty.
  t.TildeLineBreaks = true;
  t.ImportCSVText("x~y,^,z\n", -1);
  EXPECT_EQ(Cells(t), (Rows{{"x\r\ny", "", "z"}}));
}

TEST(CsvImport, OemText) {
  TGridModel m;
  m.OemConvert = true;
  // A single line is enough to find the semicolon. Each OEM byte becomes a two-byte UTF-8
  // character in the cell.
  m.ImportCSVText("\x84;\x94\r\n", -1);  // CP437 a- and o-umlaut
  EXPECT_EQ(m.GetRawCell(0, 0), "\xC3\xA4");
  EXPECT_EQ(m.GetRawCell(1, 0), "\xC3\xB6");
  TGridModel ansi;
  // In UTF-8 the byte 0xE9 has to be followed by continuation bytes, and a comma is none, so the
  // text cannot be UTF-8.
  ansi.ImportCSVText("caf\xE9,x\r\n", -1);  // not UTF-8: the desktop's code page
  EXPECT_EQ(ansi.GetRawCell(0, 0), "caf\xC3\xA9");
}

TEST(CsvImport, StartCellsRowCountsAndOldCells) {
  TGridModel m;
  m.SetColCount(6);
  m.SetRowCount(10);
  for (Integer c = 0; c < 6; ++c) m.SetRawCell(c, 1, "old");
  m.ImportCSVText("a,b\nc,d\n", -1);
  // The row count follows the text even downwards, from 10 to 2, while the 6 columns stay although
  // the lines have only 2 fields.
  EXPECT_EQ(m.RowCount(), 2);
  EXPECT_EQ(m.ColCount(), 6);
  EXPECT_EQ(m.GetRawCell(0, 0), "a");
  EXPECT_EQ(m.GetRawCell(1, 1), "d");
  EXPECT_EQ(m.GetRawCell(4, 1), "old");  // past the line's last field

  TGridModel fixed;
  // Loading then starts at the first normal cell, (1, 1) with one fixed row and one fixed column.
  // One fixed row, two lines and the footer make the 4 rows.
  fixed.TransferFixedCells = false;
  fixed.SetFixedFooters(1);
  fixed.ImportCSVText("a,b\nc,d\n", -1);
  EXPECT_EQ(fixed.GetRawCell(1, 1), "a");
  EXPECT_EQ(fixed.GetRawCell(2, 2), "d");
  EXPECT_EQ(fixed.RowCount(), 4);  // rows from the first normal one, and the footer

  TGridModel skip;
  skip.ReadFirstCSVLine = false;
  skip.ImportCSVText("head,er\n1,2\n", -1);
  EXPECT_EQ(Cells(skip), (Rows{{"1", "2"}}));

  TGridModel fixedDelimiter;
  // Detection would see one comma and one bar and, on a tie, take the comma. A delimiter set
  // beforehand bypasses it, so "a,b" stays together.
  fixedDelimiter.CSVDelimiter = '|';
  fixedDelimiter.ImportCSVText("a,b|c\n", -1);
  EXPECT_EQ(Cells(fixedDelimiter), (Rows{{"a,b", "c"}}));
}

TEST(CsvImport, MaxRowsGrowthStepsAndProgress) {
  std::string text;
  for (int i = 0; i < 2500; ++i) text += std::to_string(i) + ",x\n";
  // Notes every row count the import asks for and passes it on, so the model really grows while
  // the steps are watched.
  class Counting : public TGridModel {
   public:
    std::vector<Integer> counts;
    void SetRowCount(Integer n) override {
      counts.push_back(n);
      TGridModel::SetRowCount(n);
    }
  } m;
  m.ImportCSVText(text, -1);
  // Grown in steps of 1000 from the first row past the five the grid had.
  EXPECT_EQ(m.counts, (std::vector<Integer>{1005, 2005, 3005, 2500}));
  EXPECT_EQ(m.GetRawCell(0, 2499), "2499");

  TGridModel five;
  // A second argument other than -1 limits the rows read: 5 of the 2500 lines.
  five.ImportCSVText(text, 5);
  EXPECT_EQ(five.RowCount(), 5);

  TGridModel progress;
  std::vector<Integer> reported;
  progress.OnFileProgress = [&](Integer p) { reported.push_back(p); };
  progress.ImportCSVText("1\n2\n3\n4\n", -1);
  EXPECT_EQ(reported, (std::vector<Integer>{25, 50, 75, 100}));
  std::string many;
  // Ten lines make one percent, so most lines report nothing new. The first line is 0.1 percent
  // and reports 0, which with 1 to 100 gives 101 reports; the four lines above began at 25.
  for (int i = 0; i < 1000; ++i) many += "r\n";
  reported.clear();
  progress.ImportCSVText(many, -1);
  ASSERT_EQ(reported.size(), 101u);  // each percentage once, from 0
  EXPECT_EQ(reported.front(), 0);
  EXPECT_EQ(reported.back(), 100);
}

TEST(CsvImport, Failures) {
  TGridModel m;
  m.SetRawCell(1, 1, "kept");
  try {
    m.ImportCSVText("", -1);
    FAIL() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "File is empty");
  }
  // The error has to come before the grid is touched: cell and row count are as they were.
  EXPECT_EQ(m.GetRawCell(1, 1), "kept");
  EXPECT_EQ(m.RowCount(), 5);
  EXPECT_THROW(m.ImportCSV("/nonexistent/file.csv", -1), rtl::EFOpenError);
  std::vector<std::string> loaded;
  // The handler gets the value by reference before it is stored. The list therefore holds the
  // plain "a" and "b", while the cells receive the text with the mark added.
  m.OnLoadCell = [&](Integer c, Integer r, AnsiString& v) {
    loaded.push_back(v);
    v += "!";
  };
  m.ImportCSVText("a,b\n", -1);
  EXPECT_EQ(loaded, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(m.GetRawCell(1, 0), "b!");
}

namespace {

// Python's csv module reading the file with the delimiter, cells joined by
// unit separators, rows by record separators.
Rows PythonCsv(const std::string& path, char delimiter) {
  // The two separators are control characters so that commas, quotes and line breaks inside cells
  // need no quoting on the way back. The empty newline argument leaves line breaks to the csv
  // module.
  const std::string script =
      "import csv,sys\n"
      "f=open(sys.argv[1],newline='',encoding='utf-8')\n"
      "out=sys.stdout.buffer\n"
      "for row in csv.reader(f,delimiter=sys.argv[2]):\n"
      "  out.write('\\x1f'.join(row).encode('utf-8')+b'\\x1e')\n";
  // Has to live until the pipe is closed, since Python reads the script from this folder.
  const grid_test::ScratchFolder scratch("grid-csv-peer");
  const std::string scriptPath = scratch / "grid_csv_peer.py";
  // The stream is a temporary and closes at the end of this statement, so the script is fully
  // written before Python starts.
  std::ofstream(scriptPath) << script;
  // The single quotes keep a tab, semicolon or bar from being read by the shell. A path must not
  // contain a single quote itself.
  const std::string command = "python3 '" + scriptPath + "' '" + path + "' '" + std::string(1, delimiter) + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  Rows rows;
  size_t start = 0;
  for (size_t i = 0; i < output.size(); ++i) {
    if (output[i] != '\x1e') continue;
    std::vector<std::string> row;
    const std::string line = output.substr(start, i - start);
    size_t s = 0;
    if (!line.empty()) {
      // Runs one past the end so that the last cell, which no separator follows, is added too.
      // Trailing empty cells are then cut as Cells does, or the two sides could not be compared.
      for (size_t j = 0; j <= line.size(); ++j) {
        if (j == line.size() || line[j] == '\x1f') {
          row.push_back(line.substr(s, j - s));
          s = j + 1;
        }
      }
    }
    while (!row.empty() && row.back().empty()) row.pop_back();
    rows.push_back(row);
    start = i + 1;
  }
  return rows;
}

// The ASSERT macros need a function that returns nothing, and a failure leaves only this helper:
// the calling test goes on with its next file.
void CompareWithPython(const std::string& path, const char* package) {
  ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: install Debian's " << package;
  TFileStringList lines;
  lines.LoadFromFile(path);
  ASSERT_GT(lines.Count(), 1);
  // Python is given the delimiter the model's own detection finds in the first two lines, hence
  // the check for more than one line.
  const char delimiter = DetectCSVDelimiter(lines[0], lines[1]);
  ASSERT_NE(delimiter, 0);
  TGridModel m;
  m.ImportCSV(path, -1);
  const Rows expected = PythonCsv(path, delimiter);
  const Rows actual = Cells(m);
  // Comes before the loop, which indexes both lists by the same row.
  ASSERT_EQ(actual.size(), expected.size()) << path;
  for (size_t r = 0; r < expected.size(); ++r) ASSERT_EQ(actual[r], expected[r]) << path << " row " << r;
}

}  // namespace

TEST(CsvImport, DistroInfoFilesReadAsPythonReadsThem) {
  CompareWithPython("/usr/share/distro-info/debian.csv", "distro-info-data");
  CompareWithPython("/usr/share/distro-info/ubuntu.csv", "distro-info-data");
}

TEST(CsvImport, UnicodeDataReadsAsPythonReadsIt) {
  CompareWithPython("/usr/share/unicode/UnicodeData.txt", "unicode-data");
}

TEST(CsvImport, FloatingFooterRowStaysLast) {
  // Fewer lines than rows and more lines than rows: the footer row ends
  // last either way, emptied, with the properties its cells carried.
  for (const int lines : {2, 30}) {
    TGridModel m;
    m.SetRowCount(10);
    m.SetFixedFooters(1);
    m.SetFooterRowShown(true);
    // Row 9 is the last of 10 and so the footer. Its property must travel with the row while its
    // text is dropped.
    m.CellProperties(1, 9).CalcType = 1;
    m.SetRawCell(1, 9, "old total");
    std::string text;
    for (int i = 0; i < lines; ++i) text += "a" + std::to_string(i) + ",b\n";
    m.ImportCSVText(text, -1);
    EXPECT_EQ(m.RowCount(), lines + 1);
    // The footer comes after the lines, so the row before it must hold the last line read, "a1" or
    // "a29".
    const Integer last = m.RowCount() - 1;
    EXPECT_EQ(m.GetRawCell(0, last - 1), "a" + std::to_string(lines - 1));
    EXPECT_EQ(m.GetRawCell(1, last), "");
    ASSERT_NE(m.GetRawObject(1, last), nullptr);
    EXPECT_EQ(m.GetRawObject(1, last)->CalcType, 1);
    // The properties also record their row, which has to follow when the footer moves from 9 to 2
    // or to 30.
    EXPECT_EQ(m.GetRawObject(1, last)->OwnerRow, last);
    m.Check();
  }
}
