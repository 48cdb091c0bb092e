// The editor component on real and generated pages: loading (parse and
// layout) and saving the Apache manual's largest pages and a generated
// 1 MB page, beside QTextDocument's setHtml and toHtml on the same HTML in
// the same run; the 3 MB mixed page opened over itself already open (as
// opened, and edited), with the memory the open takes above the open page,
// beside setHtml of it into a QTextDocument holding it; opening pages of bare text in one div of 0.5 to 4 MB beside
// setHtml of the same pages; typing one character (InsertText) and taking an undo
// snapshot (SaveUndoState) on that page; a character typed as a Qt key
// event and a wheel notch, each with its repaint, on that page; printing a
// 50-page document to an A4 PDF at 300 dpi beside QTextDocument's print
// to the same kind of writer; a character, Enter, Backspace and Delete in
// a 3 MB page of 11,197 paragraphs and in a 3 KB page of the same kind,
// each from its key event to the repainted window, beside QTextEdit
// holding the same page; and the first character typed after the 3 MB
// page opened, beside the same in QTextEdit, also with live spelling on
// beside a QTextEdit whose highlighter spells with Hunspell; the pointer
// moved over a column border of a 1,000-row table beside a QTableView's
// header edge; and an idle caret's blink beside a QTextEdit's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QSyntaxHighlighter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QAbstractTextDocumentLayout>
#include <QTableView>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <malloc.h>
#include <sys/resource.h>
#include <vector>

#include "../htmldoc/MixedPage.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psElementPool.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psTableNodes.h"
#include "vcl/Forms.h"
#include "vcl/Printers.h"
#if defined(TOLVANE_BENCH_WITH_HUNSPELL)
#include <hunspell/hunspell.hxx>

#include "HunspellWordList.h"
#include "WordSplit.h"
#include "htmledit/control/psSmartTags.h"
#include "spell/html/psSpellChecker.h"
#include "spell/lx3Spell.h"
#endif

namespace {

const std::filesystem::path kManual = "/usr/share/doc/apache2-doc/manual/en";

std::string ReadBytes(const std::filesystem::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The three largest pages of the manual (empty without apache2-doc).
const std::vector<std::string>& LargestPages() {
  static const std::vector<std::string> pages = [] {
    std::vector<std::pair<uintmax_t, std::filesystem::path>> found;
    if (std::filesystem::is_directory(kManual))
      for (const auto& e : std::filesystem::recursive_directory_iterator(kManual))
        if (e.is_regular_file() && e.path().extension() == ".html") found.emplace_back(e.file_size(), e.path());
    std::sort(found.rbegin(), found.rend());
    std::vector<std::string> out;
    for (size_t i = 0; i < found.size() && i < 3; ++i) out.push_back(ReadBytes(found[i].second));
    return out;
  }();
  return pages;
}

// About a megabyte of paragraphs, lists and a table with inline formatting.
const std::string& GeneratedPage() {
  static const std::string page = [] {
    std::string s = "<html><head><title>Generated</title></head><body>";
    int i = 0;
    while (s.size() < 1000000) {
      s += "<h2>Section " + std::to_string(i) + "</h2><p>Paragraph " + std::to_string(i) +
           " with <b>bold</b>, <i>italic</i> and <a href=\"page" + std::to_string(i) +
           ".htm\">a link</a> in a line of ordinary text that wraps across the page width.</p>"
           "<ul><li>first item</li><li>second <u>item</u></li></ul>"
           "<table border=\"1\"><tr><td>cell a</td><td>cell b</td></tr></table>";
      ++i;
    }
    return s + "</body></html>";
  }();
  return page;
}

uint32_t CodeOf(char16_t aChar) { return aChar; }
uint32_t CodeOf(QChar aChar) { return aChar.unicode(); }

// Runs of text between blanks (a non-breaking space is a blank: the two
// sides disagree on which spaces they keep as such; so is an object's
// stand-in character).
template <class Text>
size_t WordCount(const Text& aText) {
  size_t words = 0;
  bool inWord = false;
  for (auto c : aText) {
    const uint32_t code = CodeOf(c);
    const bool blank = code == ' ' || code == '\t' || code == '\r' || code == '\n' || code == 0xA0 || code == 0x2029 ||
                       code == 0x2028 || code == 0xFFFC;
    if (!blank && !inWord) ++words;
    inWord = !blank;
  }
  return words;
}

// What a side holds, as both count it: its words and its paragraphs (lines
// of its plain text that hold a word). On the manual's pages the two differ
// where they make different things of the page, and the rows say so:
// definition lists (dl, dt, dd) and pre are tags the editor does not know,
// kept as they stand and laid out inline, so a term and its definition
// share a line (and, with no blank between them, a word) where
// QTextDocument gives each a block of its own; and QTextDocument runs the
// text after a heading inside a div into the heading's block.
constexpr const char* kManualPageDifference =
    "dl dt dd pre inline (tags the editor does not know); QTextDocument joins text after a div's heading to it";

template <class Text>
void CountText(benchmark::State& state, const Text& aText, size_t aBlocks) {
  state.counters["words"] = static_cast<double>(WordCount(aText));
  state.counters["blocks"] = static_cast<double>(aBlocks);
  if (state.range(0) >= 0) state.SetLabel(kManualPageDifference);
}

size_t LinesWithWords(const rtl::WideString& aText) {
  size_t lines = 0;
  for (size_t start = 0; start <= aText.size();) {
    size_t end = aText.find(u'\n', start);
    if (end == rtl::WideString::npos) end = aText.size();
    if (WordCount(std::u16string_view(aText).substr(start, end - start)) > 0) ++lines;
    start = end + 1;
  }
  return lines;
}

size_t LinesWithWords(const QTextDocument& aDocument) {
  size_t lines = 0;
  for (QTextBlock b = aDocument.begin(); b.isValid(); b = b.next())
    for (const QString& line : b.text().split(QChar::LineSeparator))
      if (WordCount(line) > 0) ++lines;
  return lines;
}

void CountEditorText(benchmark::State& state, htmledit::TpsHTMLEdit& aEdit) {
  const rtl::WideString text = aEdit.RootWindow()->GetChunk(true)->GetPlainText();
  CountText(state, text, LinesWithWords(text));
}

void CountDocumentText(benchmark::State& state, const QTextDocument& aDocument) {
  CountText(state, aDocument.toPlainText(), LinesWithWords(aDocument));
}

const std::string& PageFor(int aIndex) {
  if (aIndex < 0) return GeneratedPage();
  return LargestPages()[static_cast<size_t>(aIndex)];
}

// The editor's look for a page in a QTextDocument: its paragraphs in Times
// New Roman (Liberation Serif here) at 12 points, as the editor shows them,
// so that both sides lay out and paint text of one face and size (Qt's own
// default is a sans serif of 9 points, which sets a page in fewer, shorter
// lines).
QFont EditorFont() {
  QFont font(QStringLiteral("Liberation Serif"));
  font.setPointSize(12);
  return font;
}

struct Editor {
  Editor() {
    Form = new vcl::TForm(vcl::Application, 0);
    Form->SetClientWidth(820);
    Form->SetClientHeight(620);
    Edit = new htmledit::TpsHTMLEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 10, 800, 600);
    Edit->OnSupportedCustomTag = [](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&, bool& aKeep) { aKeep = true; };
    Edit->Loaded();
    Form->Show();
  }
  ~Editor() { vcl::Free(Form); }
  vcl::TForm* Form;
  htmledit::TpsHTMLEdit* Edit;
};

// Arg: the page (-1 the generated one, 0.. the manual's largest).
void BM_EditorLoad(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  if (index >= 0 && static_cast<size_t>(index) >= LargestPages().size()) {
    state.SkipWithError("apache2-doc is not installed");
    return;
  }
  Editor e;
  const std::string& page = PageFor(index);
  // Each side loads its page once before it is timed: the generated page
  // runs once, and whichever side came first would otherwise pay alone for
  // taking fresh memory from the system, the other reusing what it freed.
  e.Edit->LoadHTML(page);
  for (auto _ : state) e.Edit->LoadHTML(page);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  CountEditorText(state, *e.Edit);
}

// The generated mixed page at 0.5, 1, 2, 4 and 8 MB (Arg: KB) opened in
// the editor, parsed and laid out: the figure per MB (bytes_per_second)
// must stay the same at every size. As with the parse rows, each size
// opens its page before it is timed, so that no size alone pays for the
// first taking of fresh memory from the system: twice, as an open builds
// the new page while the old one still stands, and the first timed open
// would take the room of the second page fresh (the large sizes run once,
// and paid it alone). The row prints the page's elements and the page
// faults each MB's open took: an open that takes more of them per MB on a
// large page grows faster than the page.
void BM_EditorOpenMixedPage(benchmark::State& state) {
  const std::string page = bench::MixedPage(static_cast<size_t>(state.range(0)) * 1024);
  Editor e;
  e.Edit->LoadHTML(page);
  e.Edit->LoadHTML(page);
  const auto faultsNow = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
  };
  long faults = 0;
  for (auto _ : state) {
    const long before = faultsNow();
    e.Edit->LoadHTML(page);
    faults += faultsNow() - before;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  size_t elements = 0;
  const auto copy = e.Edit->RootWindow()->GetChunk(true);
  for (const htmldoc::TpsChunkElement* el = copy->First(); el; el = el->Next) ++elements;
  state.counters["elements"] = static_cast<double>(elements);
  const double megabytes = static_cast<double>(page.size()) / (1024.0 * 1024.0);
  state.counters["faults_per_MB"] =
      state.iterations() ? static_cast<double>(faults) / static_cast<double>(state.iterations()) / megabytes : 0.0;
}

// A figure of this process's status (VmRSS, VmHWM) in KiB.
long StatusKiB(const char* aField) {
  std::ifstream status("/proc/self/status");
  const std::string field = std::string(aField) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, field.size(), field) == 0) return std::stol(line.substr(field.size()));
  return 0;
}

// What an open takes above what the process held before it: the heap's
// free room is handed back and the peak reset before each open, outside
// the measure, so the peak read after it is that open's. An open that
// builds the new page beside the old one shows the old page's size here.
struct OpenPeak {
  long BaseKiB = 0;
  void Before() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";  // resets VmHWM to VmRSS
    BaseKiB = StatusKiB("VmRSS");
  }
  void After() { Peaks.push_back(StatusKiB("VmHWM") - BaseKiB); }
  static double Median(std::vector<long>& aValues) {
    std::sort(aValues.begin(), aValues.end());
    return aValues.empty() ? 0.0 : static_cast<double>(aValues[aValues.size() / 2]);
  }
  void Report(benchmark::State& state, size_t aPageBytes) {
    state.counters["peak_over_MB"] = Median(Peaks) / 1024.0;
    state.counters["page_MB"] = static_cast<double>(aPageBytes) / (1024.0 * 1024.0);
    state.counters["held_MB"] = static_cast<double>(BaseKiB) / 1024.0;
  }
  std::vector<long> Peaks;
};

// The 3 MB mixed page opened over itself already open (Arg 0), and over
// itself after a character typed into it (Arg 1: its undo step holds a
// copy of the page only promised), with the peak memory the open takes
// above what the open page held. The peer's QTextDocument holds the same
// page laid out at 800 pixels and takes it again through setHtml. The
// editor's element records come from a pool that keeps what it was given
// (in one process warmed by the rows before, the peak of the resident
// memory does not see them): the records living at most while the page is
// read, beyond those living before, are a figure of their own.
struct RecordPeak {
  size_t Before = 0, Most = 0;
  void Start() { Before = Most = htmldoc::ElementPoolUse().LivingBytes; }
  void Seen() { Most = std::max(Most, htmldoc::ElementPoolUse().LivingBytes); }
  std::vector<long> Overs;
  void End() { Overs.push_back(static_cast<long>(Most) - static_cast<long>(Before)); }
};
constexpr size_t kOpenOverKB = 3072;

void BM_EditorOpenOverOpenPage(benchmark::State& state) {
  const std::string page = bench::MixedPage(kOpenOverKB * 1024);
  Editor e;
  e.Edit->LoadHTML(page);
  OpenPeak peak;
  RecordPeak records;
  e.Edit->OnParseTag = [&records](htmldoc::TObjectPtr, htmldoc::TpsMarkupTag&) { records.Seen(); };
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(0)) e.Edit->InsertText("x", false);
    peak.Before();
    records.Start();
    state.ResumeTiming();
    e.Edit->LoadHTML(page);
    state.PauseTiming();
    peak.After();
    records.End();
    state.ResumeTiming();
  }
  e.Edit->OnParseTag = nullptr;
  peak.Report(state, page.size());
  state.counters["records_over_MB"] = OpenPeak::Median(records.Overs) / (1024.0 * 1024.0);
  CountEditorText(state, *e.Edit);
  state.SetLabel(state.range(0) ? "over the page edited" : "over the page as opened");
}

void BM_QTextDocumentSetHtmlOverOpenPage(benchmark::State& state) {
  const std::string bytes = bench::MixedPage(kOpenOverKB * 1024);
  const QString page = QString::fromUtf8(bytes);
  QTextDocument document;
  document.setDefaultFont(EditorFont());
  document.setTextWidth(800);
  document.setHtml(page);
  benchmark::DoNotOptimize(document.size());
  OpenPeak peak;
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(0)) QTextCursor(&document).insertText("x");
    peak.Before();
    state.ResumeTiming();
    document.setHtml(page);
    benchmark::DoNotOptimize(document.size());  // lays it out
    state.PauseTiming();
    peak.After();
    state.ResumeTiming();
  }
  peak.Report(state, bytes.size());
  CountDocumentText(state, document);
  state.SetLabel(state.range(0) ? "over the page edited" : "over the page as opened");
}

void BM_EditorSave(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  if (index >= 0 && static_cast<size_t>(index) >= LargestPages().size()) {
    state.SkipWithError("apache2-doc is not installed");
    return;
  }
  Editor e;
  // As the main window's editor: it knows the marker the body is wrapped
  // in while a page is edited, and the save asks each block's tag whether
  // it is that marker.
  e.Edit->SetWrapperElementIds({"0331BA3E-5EDC-4571-8323-9C5B5A3FA76E"});
  const std::string& page = PageFor(index);
  e.Edit->LoadHTML(page);
  for (auto _ : state) benchmark::DoNotOptimize(e.Edit->SaveToString(true, true));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  // The page written holds what the view held: read back, its words.
  const rtl::AnsiString written = e.Edit->SaveToString(true, true);
  const size_t bytes = written.size();
  e.Edit->LoadHTML(written);
  CountEditorText(state, *e.Edit);
  state.counters["bytes_written"] = static_cast<double>(bytes);
}

// The peer's load of a page: read into a fresh QTextDocument 800 pixels
// wide and laid out, once before the measure and then at every iteration;
// the text it holds is counted after the measure.
void MeasureSetHtml(benchmark::State& state, const std::string& aPage) {
  const QString html = QString::fromUtf8(aPage);
  const auto load = [&](bool aCount) {
    QTextDocument document;
    document.setDefaultFont(EditorFont());
    document.setTextWidth(800);
    document.setHtml(html);
    benchmark::DoNotOptimize(document.size());  // lays it out
    if (aCount) CountDocumentText(state, document);
  };
  load(false);
  for (auto _ : state) load(false);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * aPage.size()));
  load(true);
}

void BM_QTextDocumentSetHtml(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  if (index >= 0 && static_cast<size_t>(index) >= LargestPages().size()) {
    state.SkipWithError("apache2-doc is not installed");
    return;
  }
  MeasureSetHtml(state, PageFor(index));
}

void BM_QTextDocumentToHtml(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  if (index >= 0 && static_cast<size_t>(index) >= LargestPages().size()) {
    state.SkipWithError("apache2-doc is not installed");
    return;
  }
  QTextDocument document;
  document.setDefaultFont(EditorFont());
  document.setHtml(QString::fromUtf8(PageFor(index)));
  for (auto _ : state) benchmark::DoNotOptimize(document.toHtml());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PageFor(index).size()));
  const QString written = document.toHtml();
  const size_t bytes = static_cast<size_t>(written.toUtf8().size());
  QTextDocument readBack;
  readBack.setHtml(written);
  CountDocumentText(state, readBack);
  state.counters["bytes_written"] = static_cast<double>(bytes);
}

// One character typed at the caret of the generated page, and the undo
// snapshot a command takes first.
void BM_EditorInsertText(benchmark::State& state) {
  Editor e;
  std::string page = GeneratedPage();
  page.insert(page.find("Paragraph 0") + 4, "<!-- EDITING POSITION -->");
  e.Edit->LoadHTML(page);
  for (auto _ : state) e.Edit->InsertText("x", false);
}

void BM_EditorSaveUndoState(benchmark::State& state) {
  Editor e;
  e.Edit->LoadHTML(GeneratedPage());
  for (auto _ : state) e.Edit->SaveUndoState();
}

// From the Qt key event to the repainted buffer.
void BM_EditorTypedKeyEvent(benchmark::State& state) {
  Editor e;
  e.Edit->LoadFromString(GeneratedPage(), true, true);
  e.Edit->SetFocus();
  vcl::Application->ProcessMessages();
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QCoreApplication::sendEvent(e.Edit->Widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
    QCoreApplication::sendEvent(e.Edit->Widget(), &release);
    vcl::Application->ProcessMessages();
  }
}

// One notch down and one up, each with its repaint.
void BM_EditorWheelScroll(benchmark::State& state) {
  Editor e;
  e.Edit->LoadFromString(GeneratedPage(), true, true);
  vcl::Application->ProcessMessages();
  const QPointF at(100, 100);
  for (auto _ : state) {
    for (int delta : {-120, 120}) {
      QWheelEvent wheel(at, e.Edit->Widget()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(e.Edit->Widget(), &wheel);
      vcl::Application->ProcessMessages();
    }
  }
}

// About 50 A4 pages of paragraphs.
const std::string& FiftyPages() {
  static const std::string html = [] {
    std::string h;
    for (int i = 0; i < 50 * 49; ++i)
      h += "<p>Line " + std::to_string(i) + " alpha beta gamma delta epsilon zeta eta theta</p>";
    return h;
  }();
  return html;
}

// What a printed file shows of the work behind it, so that both rows can
// be seen to print the same: its pages and the words pdftotext finds on
// them (counters), the fonts it embeds (label) and its size.
void ReportPdf(benchmark::State& state, const QString& aPath) {
  const std::string pdf = ReadBytes(aPath.toStdString());
  size_t pages = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  std::vector<std::string> fonts;
  for (size_t at = pdf.find("/BaseFont /"); at != std::string::npos; at = pdf.find("/BaseFont /", at + 1)) {
    const size_t from = at + 11;
    const size_t to = pdf.find_first_of(" /\n>", from);
    std::string font = pdf.substr(from, to - from);
    if (font.size() > 7 && font[6] == '+') font.erase(0, 7);  // the subset's tag
    if (std::find(fonts.begin(), fonts.end(), font) == fonts.end()) fonts.push_back(font);
  }
  std::string label = "fonts:";
  for (const auto& f : fonts) label += " " + f;
  // The words a reader of the file finds, page numbers among them if any
  // were printed.
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {aPath, QStringLiteral("-")});
  if (text.waitForFinished(60000) && text.exitStatus() == QProcess::NormalExit && text.exitCode() == 0)
    state.counters["words"] = static_cast<double>(
        QString::fromUtf8(text.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+")),
                                                              Qt::SkipEmptyParts).size());
  else
    label += " (no pdftotext: words not counted)";
  state.SetLabel(label);
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["pdf_bytes"] = static_cast<double>(pdf.size());
}

void BM_EditorPrintPdf(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("e.pdf");
  vcl::Printer()->SetPdfTarget(path.toStdString(), 210, 297, 300);
  Editor e;
  e.Edit->LoadFromString(FiftyPages(), true, false);
  // QTextDocument::print's margins: 2 cm.
  const int margin = static_cast<int>(2 / 2.54 * 300);
  for (auto _ : state) e.Edit->Print({margin, margin, margin, margin});
  vcl::SetPrinter(nullptr);
  ReportPdf(state, path);
}

void BM_QTextDocumentPrintPdf(benchmark::State& state) {
  QTemporaryDir dir;
  QTextDocument document;
  document.setUndoRedoEnabled(false);
  document.setDefaultFont(EditorFont());
  document.setHtml(QString::fromStdString(FiftyPages()));
  // Lengths here are in the document's units, 96 an inch, which the
  // layout scales to the writer's 300. Each paragraph as far below the
  // last as in the editor: its line of 56 printer pixels (this layout's
  // line of the same font is 58) and the 10 pixels (31) of its style
  // sheet's bottom margin.
  constexpr qreal kToDocument = 96.0 / 300.0;
  QTextBlockFormat spacing;
  spacing.setTopMargin(0);
  spacing.setBottomMargin(29 * kToDocument);
  QTextCursor all(&document);
  all.select(QTextCursor::Document);
  all.mergeBlockFormat(spacing);
  // Doing what print() does for a document laid out for the screen (a
  // copy laid out for the printer's pages), less the page number it adds
  // at each page's foot: the editor prints none.
  const QString path = QDir(dir.path()).filePath("q.pdf");
  for (auto _ : state) {
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    std::unique_ptr<QTextDocument> paper(document.clone());
    paper->documentLayout()->setPaintDevice(&writer);
    // The text starts where the editor's does: its 2 cm margin (236
    // printer pixels) and its body's 10 pixels of padding (31).
    QTextFrameFormat root = paper->rootFrame()->frameFormat();
    root.setMargin(267 * kToDocument);
    paper->rootFrame()->setFrameFormat(root);
    paper->setPageSize(QSizeF(writer.width(), writer.height()));
    paper->print(&writer);
  }
  ReportPdf(state, path);
}

// The 3 MB page of 11,197 paragraphs that each carry a module tag (the
// one the open-page benchmark opens), the caret at the start of the
// middle paragraph's text; with fewer paragraphs, a page of the same kind
// that much smaller (11: 3 KB), for what a key costs as the page grows.
constexpr int kTaggedParagraphs = 11197;
// aDivs: the paragraphs that many divs deep, the outermost the program's
// own wrapper of a page's body.
const std::string& TaggedPage(int aParagraphs = kTaggedParagraphs, int aDivs = 0) {
  static std::map<std::pair<int, int>, std::string> pages;
  std::string& s = pages[{aParagraphs, aDivs}];
  if (!s.empty()) return s;
  static const char* const kWords[] = {"module", "reading", "sensor", "temperature", "value", "the", "page",
                                       "shows",  "network", "address", "and",        "every", "minute"};
  s = "<html><head><title>Big page</title></head><body>\n";
  for (int d = 0; d < aDivs; ++d)
    s += d == 0 ? "<div id=\"0331BA3E-5EDC-4571-8323-9C5B5A3FA76E\">\n" : "<div class=\"level" + std::to_string(d) + "\">\n";
  s += "<h1>Readings</h1>\n";
  unsigned seed = 7;
  const size_t paragraphBytes = 3 * 1000 * 1000 / kTaggedParagraphs;
  for (int block = 1; block <= aParagraphs; ++block) {
    std::string p = "<p>Reading " + std::to_string(block) + ": <!--(READ TEMPC" + std::to_string(block % 4) + ")--> ";
    if (block == aParagraphs / 2) p = "<p><!-- EDITING POSITION -->Reading " + p.substr(11);
    while (p.size() + 5 < paragraphBytes) {
      seed = seed * 1103515245u + 12345u;
      p += std::string(kWords[(seed >> 16) % (sizeof kWords / sizeof *kWords)]) + ' ';
    }
    s += p + "</p>\n";
  }
  for (int d = 0; d < aDivs; ++d) s += "</div>\n";
  s += "</body></html>\n";
  return s;
}

// Rounded, not cut: the page of bare text of 11,197 lines holds 2.9 MB,
// and is the 3 MB page the list names.
std::string PageSizeLabel(const std::string& aPage) {
  constexpr size_t kMB = 1000 * 1000, kKB = 1000;
  return aPage.size() >= kMB ? std::to_string((aPage.size() + kMB / 2) / kMB) + " MB"
                             : std::to_string((aPage.size() + kKB / 2) / kKB) + " KB";
}

// A page of bare text, as a body without paragraphs comes out of the
// program's wrapper div: aLines lines of words of about 270 bytes (the
// tagged page's paragraphs' size, wrapping once or twice in the window),
// each ended by a line break; the editing mark at the start of the
// middle line. kTaggedParagraphs lines make the 3 MB page, 11 a page of
// the same kind of 3 KB.
const std::string& BareTextLines(int aLines) {
  static std::map<int, std::string> pages;
  std::string& s = pages[aLines];
  if (!s.empty()) return s;
  static const char* const kWords[] = {"module", "reading", "sensor", "temperature", "value", "the", "page",
                                       "shows",  "network", "address", "and",        "every", "minute"};
  const size_t lineBytes = 3 * 1000 * 1000 / kTaggedParagraphs;
  s = "<html><head><title>Bare text</title></head><body>\n<div id=\"0331BA3E-5EDC-4571-8323-9C5B5A3FA76E\">\n";
  unsigned seed = 7;
  for (int n = 1; n <= aLines; ++n) {
    std::string line = (n == aLines / 2 ? "<!-- EDITING POSITION -->Line " : "Line ") + std::to_string(n) + ": ";
    while (line.size() + 10 < lineBytes) {
      seed = seed * 1103515245u + 12345u;
      line += std::string(kWords[(seed >> 16) % (sizeof kWords / sizeof *kWords)]) + ' ';
    }
    s += line + "<br>\n";
  }
  s += "</div>\n</body></html>\n";
  return s;
}

// The page of bare text lines up to aBytes.
const std::string& BareTextPage(size_t aBytes) {
  const size_t lineBytes = 3 * 1000 * 1000 / kTaggedParagraphs;
  return BareTextLines(static_cast<int>(std::max<size_t>(aBytes / lineBytes, 1)));
}

// Arg: the page's size in KB. Opening it lays out one div of tens of
// thousands of lines; the time per MB stays flat as the page grows. Opened
// twice before it is timed, as the mixed page is: the old page and the new
// stand together while it opens.
void BM_EditorLoadBareText(benchmark::State& state) {
  const std::string& page = BareTextPage(static_cast<size_t>(state.range(0)) * 1024);
  Editor e;
  e.Edit->LoadHTML(page);
  e.Edit->LoadHTML(page);
  for (auto _ : state) e.Edit->LoadHTML(page);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  CountEditorText(state, *e.Edit);
  state.SetLabel(PageSizeLabel(page) + " of bare text in a div");
}

void BM_QTextDocumentSetHtmlBareText(benchmark::State& state) {
  const std::string& page = BareTextPage(static_cast<size_t>(state.range(0)) * 1024);
  MeasureSetHtml(state, page);
  state.SetLabel(PageSizeLabel(page) + " of bare text in a div");
}

struct TaggedKey {
  Qt::Key Key;
  const char* Text;
  const char* Name;
};
// Arg: the key measured; each is undone outside the measure (the
// character and Enter by a Backspace), Backspace and Delete find a
// character typed for them there.
const TaggedKey kTaggedKeys[] = {
    {Qt::Key_X, "x", "character"}, {Qt::Key_Return, "\r", "Enter"}, {Qt::Key_Backspace, "", "Backspace"},
    {Qt::Key_Delete, "", "Delete"}};

void SendKey(QWidget* aWidget, Qt::Key aKey, const char* aText) {
  QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier, QString::fromLatin1(aText));
  QCoreApplication::sendEvent(aWidget, &press);
  QKeyEvent release(QEvent::KeyRelease, aKey, Qt::NoModifier, QString::fromLatin1(aText));
  QCoreApplication::sendEvent(aWidget, &release);
}

// What each side did for the measured keys: the keys after which its page
// said it had changed (answered), and the paint events of the widgets that
// show the page and its scroll bar (the editor paints both in one widget,
// a QTextEdit in its viewport and its bar), counted while a measured key
// runs.
class KeyWork : public QObject {
 public:
  explicit KeyWork(std::vector<QWidget*> aPainted) : FPainted(std::move(aPainted)) {
    for (QWidget* w : FPainted) w->installEventFilter(this);
  }
  // The page's own signal of a change.
  void Changed() { FChanged = FChanged || FOn; }
  void Measured(bool aOn) {
    if (!aOn && FOn && FChanged) ++Answered;
    FOn = aOn;
    FChanged = false;
  }
  void Report(benchmark::State& state) const {
    const double keys = static_cast<double>(state.iterations());
    state.counters["keys"] = keys;
    state.counters["keys_answered"] = static_cast<double>(Answered);
    state.counters["repaints_per_key"] = keys > 0 ? static_cast<double>(Repaints) / keys : 0;
  }
  size_t Answered = 0, Repaints = 0;

 protected:
  bool eventFilter(QObject* aObject, QEvent* aEvent) override {
    if (FOn && aEvent->type() == QEvent::Paint &&
        std::find(FPainted.begin(), FPainted.end(), aObject) != FPainted.end())
      ++Repaints;
    return false;
  }

 private:
  std::vector<QWidget*> FPainted;
  bool FOn = false;
  bool FChanged = false;
};

// Before the measured key, and after it: what puts the page back.
void BeforeKey(int aKey, const std::function<void(Qt::Key, const char*)>& aSend) {
  if (aKey == 2) aSend(Qt::Key_X, "x");
  if (aKey == 3) {
    aSend(Qt::Key_X, "x");
    aSend(Qt::Key_Left, "");
  }
}
void AfterKey(int aKey, const std::function<void(Qt::Key, const char*)>& aSend) {
  if (aKey <= 1) aSend(Qt::Key_Backspace, "");
}

// The editor's client area in its widget's coordinates: the page without
// the scroll bar.
QRect TextArea(htmledit::TpsHTMLEdit& aEdit) {
  const vcl::TPoint origin = aEdit.ClientToScreen({0, 0});
  return QRect(aEdit.Widget()->mapFromGlobal(QPoint(origin.X, origin.Y)),
               QSize(aEdit.ClientWidth(), aEdit.ClientHeight()));
}

// The same look in a QTextEdit, so that its scroll bar is shown and moved
// alike too.
void LookAsTheEditor(QTextEdit& aEdit) { aEdit.document()->setDefaultFont(EditorFont()); }

// How tall each side lays the page out, in pixels.
void CountHeight(benchmark::State& state, double aHeight) { state.counters["page_height"] = aHeight; }

// From the Qt key event to the repainted window, in the 3 MB page (and
// in the 3 KB one: Args second).
std::string DivsLabel(int aDivs) { return aDivs ? ", " + std::to_string(aDivs) + " divs deep" : ""; }

// Enter breaks the line, as the program's window binds it (Shift+Enter
// starts a block).
void BindEnterAsTheProgram(htmledit::TpsHTMLEdit& aEdit) {
  aEdit.AddKeyCommand(htmlview::psmKeyEnter,
                      {static_cast<htmledit::TKeyShortCut>(htmledit::kscShift | vcl::VK_RETURN)}, true, false);
  aEdit.AddKeyCommand(htmlview::psmShiftEnter, {static_cast<htmledit::TKeyShortCut>(vcl::VK_RETURN)}, true, false);
}

// aDivs: the page's paragraphs that many divs deep; aBare: the page of
// bare text instead, Enter breaking the line.
void EditorKeyInTaggedPage(benchmark::State& state, int aDivs, bool aBare = false) {
  const int key = static_cast<int>(state.range(0));
  const std::string& page =
      aBare ? BareTextLines(static_cast<int>(state.range(1))) : TaggedPage(static_cast<int>(state.range(1)), aDivs);
  const std::string label = std::string(kTaggedKeys[key].Name) + ", " + PageSizeLabel(page) + DivsLabel(aDivs) +
                            (aBare ? ", bare text" : "");
  state.SetLabel(label);
  Editor e;
  if (aBare) BindEnterAsTheProgram(*e.Edit);
  e.Edit->LoadFromString(page, true, true);
  e.Edit->SetFocus();
  vcl::Application->ProcessMessages();
  QWidget* widget = e.Edit->Widget();
  const auto send = [&](Qt::Key aKey, const char* aText) {
    SendKey(widget, aKey, aText);
    vcl::Application->ProcessMessages();
  };
  // The page's area is repainted, as the peer repaints its viewport; the
  // scroll bar beside it is the peer's too, and left alone on both sides.
  const QRect area = TextArea(*e.Edit);
  // The first key after the page opened is a row of its own: this one
  // measures the keys that follow.
  send(Qt::Key_X, "x");
  send(Qt::Key_Backspace, "");
  KeyWork work({widget});
  e.Edit->OnDocumentChanged = [&](htmldoc::TObjectPtr) { work.Changed(); };
  for (auto _ : state) {
    state.PauseTiming();
    BeforeKey(key, send);
    widget->repaint(area);
    work.Measured(true);
    state.ResumeTiming();
    SendKey(widget, kTaggedKeys[key].Key, kTaggedKeys[key].Text);
    vcl::Application->ProcessMessages();
    widget->repaint(area);
    state.PauseTiming();
    work.Measured(false);
    AfterKey(key, send);
    state.ResumeTiming();
  }
  work.Report(state);
  e.Edit->OnDocumentChanged = nullptr;
  // The page each side holds after its keys (each undone): the same words
  // in the same paragraphs, laid out as tall.
  CountEditorText(state, *e.Edit);
  CountHeight(state, e.Edit->RootWindow()->Height);
  // The count's note on the manual's pages is not this page's.
  state.SetLabel(label);
}

// The same keys into a QTextEdit holding the same page, the caret at the
// same place, each repainted. In the page of bare text its Enter is
// Shift+Enter, its line break.
void QTextEditKeyInTaggedPage(benchmark::State& state, int aDivs, bool aBare = false) {
  const int key = static_cast<int>(state.range(0));
  const std::string& page =
      aBare ? BareTextLines(static_cast<int>(state.range(1))) : TaggedPage(static_cast<int>(state.range(1)), aDivs);
  const std::string label = std::string(kTaggedKeys[key].Name) + ", " + PageSizeLabel(page) + DivsLabel(aDivs) +
                            (aBare ? ", bare text" : "");
  state.SetLabel(label);
  QTextEdit edit;
  edit.resize(800, 600);
  LookAsTheEditor(edit);
  edit.setHtml(QString::fromStdString(page));
  edit.show();
  QTextCursor cursor(edit.document()->findBlockByNumber(edit.document()->blockCount() / 2));
  if (aBare) {
    // The middle line's start: the line breaks of one block are
    // separators in its text.
    cursor = edit.document()->find(QStringLiteral("Line %1: ").arg(state.range(1) / 2));
    cursor.setPosition(cursor.selectionStart());
  }
  edit.setTextCursor(cursor);
  edit.setFocus();
  QCoreApplication::processEvents();
  QWidget* target = &edit;
  const auto sendWith = [&](Qt::Key aKey, const char* aText) {
    QKeyEvent press(QEvent::KeyPress, aKey, aBare && aKey == Qt::Key_Return ? Qt::ShiftModifier : Qt::NoModifier,
                    QString::fromLatin1(aText));
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, aKey, press.modifiers(), QString::fromLatin1(aText));
    QCoreApplication::sendEvent(target, &release);
  };
  const auto send = [&](Qt::Key aKey, const char* aText) {
    sendWith(aKey, aText);
    QCoreApplication::processEvents();
  };
  send(Qt::Key_X, "x");
  send(Qt::Key_Backspace, "");
  KeyWork work({edit.viewport(), edit.verticalScrollBar()});
  QObject::connect(edit.document(), &QTextDocument::contentsChanged, &work, [&] { work.Changed(); });
  for (auto _ : state) {
    state.PauseTiming();
    BeforeKey(key, send);
    edit.viewport()->repaint();
    work.Measured(true);
    state.ResumeTiming();
    sendWith(kTaggedKeys[key].Key, kTaggedKeys[key].Text);
    QCoreApplication::processEvents();
    edit.viewport()->repaint();
    state.PauseTiming();
    work.Measured(false);
    AfterKey(key, send);
    state.ResumeTiming();
  }
  work.Report(state);
  CountDocumentText(state, *edit.document());
  CountHeight(state, edit.document()->size().height());
  state.SetLabel(label);
}

void BM_EditorKeyInTaggedPage(benchmark::State& state) { EditorKeyInTaggedPage(state, 0); }
void BM_QTextEditKeyInTaggedPage(benchmark::State& state) { QTextEditKeyInTaggedPage(state, 0); }
// The paragraphs three divs deep, the outermost the program's own wrapper.
void BM_EditorKeyInWrappedTaggedPage(benchmark::State& state) { EditorKeyInTaggedPage(state, 3); }
void BM_QTextEditKeyInWrappedTaggedPage(benchmark::State& state) { QTextEditKeyInTaggedPage(state, 3); }
// Lines of bare text in the program's wrapper div, no paragraphs.
void BM_EditorKeyInBareTextPage(benchmark::State& state) { EditorKeyInTaggedPage(state, 0, true); }
void BM_QTextEditKeyInBareTextPage(benchmark::State& state) { QTextEditKeyInTaggedPage(state, 0, true); }

// The first character typed after the 3 MB page opened, to the repainted
// window; each iteration opens the page anew, and closes it, outside the
// measure. The page opens at its top with the caret in its middle
// paragraph, so the key brings the caret into view: scrolled_px, how far
// each side's view moved for the key.
//
// What a side is given before its page goes in (SetUp) and what is read
// of it after the key (AfterKey, outside the measure); LookMs: how long the
// user looks at the page, the window answering its messages, before the
// key.
template <class Edit>
struct FirstKeyHooks {
  std::function<void(Edit&)> SetUp, BeforeKey, AfterKey;
  int LookMs = 0;
  // The page of bare text instead of the tagged one, its Enter bound as
  // the program binds it.
  bool Bare = false;
};

// The window answers its messages for aMs.
void LookAt(int aMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(aMs);
  while (std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void EditorFirstKey(benchmark::State& state, const FirstKeyHooks<htmledit::TpsHTMLEdit>& aHooks = {}) {
  size_t answered = 0, repaints = 0;
  double scrolled = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<Editor>();
    if (aHooks.Bare) BindEnterAsTheProgram(*e->Edit);
    if (aHooks.SetUp) aHooks.SetUp(*e->Edit);
    e->Edit->LoadFromString(aHooks.Bare ? BareTextLines(kTaggedParagraphs) : TaggedPage(), true, true);
    e->Edit->SetFocus();
    vcl::Application->ProcessMessages();
    QWidget* widget = e->Edit->Widget();
    widget->repaint();
    LookAt(aHooks.LookMs);
    KeyWork work({widget});
    e->Edit->OnDocumentChanged = [&](htmldoc::TObjectPtr) { work.Changed(); };
    const int top = e->Edit->ScrollPosition();
    if (aHooks.BeforeKey) aHooks.BeforeKey(*e->Edit);
    work.Measured(true);
    state.ResumeTiming();
    SendKey(widget, Qt::Key_X, "x");
    vcl::Application->ProcessMessages();
    widget->repaint();
    state.PauseTiming();
    work.Measured(false);
    answered += work.Answered;
    repaints += work.Repaints;
    scrolled += e->Edit->ScrollPosition() - top;
    if (!e->Edit->CanUndo()) state.SkipWithError("the key took no undo step");
    if (aHooks.AfterKey) aHooks.AfterKey(*e->Edit);
    e.reset();
    state.ResumeTiming();
  }
  state.counters["keys_answered"] = static_cast<double>(answered);
  state.counters["repaints_per_key"] = static_cast<double>(repaints) / static_cast<double>(state.iterations());
  state.counters["scrolled_px"] = scrolled / static_cast<double>(state.iterations());
}

// The same in a QTextEdit holding the same page, its view at the page's
// top as the editor's is after opening.
void QTextEditFirstKey(benchmark::State& state, const FirstKeyHooks<QTextEdit>& aHooks = {}) {
  size_t answered = 0, repaints = 0;
  double scrolled = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto edit = std::make_unique<QTextEdit>();
    edit->resize(800, 600);
    LookAsTheEditor(*edit);
    if (aHooks.SetUp) aHooks.SetUp(*edit);
    edit->setHtml(QString::fromStdString(aHooks.Bare ? BareTextLines(kTaggedParagraphs) : TaggedPage()));
    edit->show();
    QTextCursor cursor(edit->document()->findBlockByNumber(edit->document()->blockCount() / 2));
    if (aHooks.Bare) {
      // The middle line's start, as in the keys' rows.
      cursor = edit->document()->find(QStringLiteral("Line %1: ").arg(kTaggedParagraphs / 2));
      cursor.setPosition(cursor.selectionStart());
    }
    edit->setTextCursor(cursor);
    // Placing the cursor scrolled it into view; the editor opens a page at
    // its top whatever its caret, and its first key brings the caret into
    // view: the same here.
    edit->verticalScrollBar()->setValue(0);
    edit->setFocus();
    QCoreApplication::processEvents();
    edit->viewport()->repaint();
    LookAt(aHooks.LookMs);
    KeyWork work({edit->viewport(), edit->verticalScrollBar()});
    QObject::connect(edit->document(), &QTextDocument::contentsChanged, &work, [&] { work.Changed(); });
    const int top = edit->verticalScrollBar()->value();
    if (aHooks.BeforeKey) aHooks.BeforeKey(*edit);
    work.Measured(true);
    state.ResumeTiming();
    SendKey(edit.get(), Qt::Key_X, "x");
    QCoreApplication::processEvents();
    edit->viewport()->repaint();
    state.PauseTiming();
    work.Measured(false);
    answered += work.Answered;
    repaints += work.Repaints;
    scrolled += edit->verticalScrollBar()->value() - top;
    if (!edit->document()->isUndoAvailable()) state.SkipWithError("the key took no undo step");
    if (aHooks.AfterKey) aHooks.AfterKey(*edit);
    edit.reset();
    state.ResumeTiming();
  }
  state.counters["keys_answered"] = static_cast<double>(answered);
  state.counters["repaints_per_key"] = static_cast<double>(repaints) / static_cast<double>(state.iterations());
  state.counters["scrolled_px"] = scrolled / static_cast<double>(state.iterations());
}

void BM_EditorFirstKeyInTaggedPage(benchmark::State& state) { EditorFirstKey(state); }
void BM_QTextEditFirstKeyInTaggedPage(benchmark::State& state) { QTextEditFirstKey(state); }
// The same in the 3 MB page of bare text: one div of its thousands of lines.
void BM_EditorFirstKeyInBareTextPage(benchmark::State& state) {
  FirstKeyHooks<htmledit::TpsHTMLEdit> hooks;
  hooks.Bare = true;
  EditorFirstKey(state, hooks);
}
void BM_QTextEditFirstKeyInBareTextPage(benchmark::State& state) {
  FirstKeyHooks<QTextEdit> hooks;
  hooks.Bare = true;
  QTextEditFirstKey(state, hooks);
}

#if defined(TOLVANE_BENCH_WITH_HUNSPELL)
// With live spelling on: the key comes kLookMs after the page opened, the
// window answering its messages meanwhile, while the editor's pass over
// the page (its blocks read and spelt on the smart-tag threads) is still
// at work, as a user's first key comes. The editor spells with the
// component on American.adm; the QTextEdit's highlighter spells each block
// with Hunspell on a dictionary of the same word list, cut into words as
// the editor cuts them, and underlines the words it rejects: all of the
// page's blocks as the page goes in, the block the key changed again for
// the key. Both print blocks_spelt, the blocks each side had spelt when
// the key came (the editor's pass is part way through the page then), and
// blocks_spelt_for_key, the blocks spelt from the key to the end of its
// repaint.
constexpr int kLookMs = 150;

const spell_bench::HunspellWordList& SpellingWords() {
  static const spell_bench::HunspellWordList list;
  return list;
}

spell::TLexaSpell3* NewSpeller() {
  auto speller = std::make_unique<spell::TLexaSpell3>();
  speller->SetConfigStorage(spell::csNone);
  speller->ConfigDictionaryDir().Clear();
  speller->ConfigDictionaryDir().Add(TOLVANE_BIN_DIR);
  speller->SetConfigDefaultActiveCustom("");
  speller->SuggestionsLearning = false;
  speller->Config().EnsureLoaded();
  return speller.release();
}

class HunspellHighlighter : public QSyntaxHighlighter {
 public:
  explicit HunspellHighlighter(QTextDocument* aDocument)
      : QSyntaxHighlighter(aDocument), FSpeller(SpellingWords().aff.c_str(), SpellingWords().dic.c_str()) {
    FMark.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    FMark.setUnderlineColor(Qt::red);
  }
  size_t Blocks = 0;

 protected:
  void highlightBlock(const QString& aText) override {
    ++Blocks;
    const std::string text = aText.toStdString();
    int units = 0;  // UTF-16 units of the text before `at`
    size_t at = 0;
    spell_bench::ForEachEditorWord(text, [&](std::string_view aWord) {
      const size_t from = static_cast<size_t>(aWord.data() - text.data());
      units += Utf16Units(text, at, from);
      const int length = Utf16Units(text, from, from + aWord.size());
      at = from + aWord.size();
      FWord.assign(aWord);
      if (!spell_bench::IsOneCharacter(aWord) && !spell_bench::SpellWithPossessives(FSpeller, FWord))
        setFormat(units, length, FMark);
      units += length;
    });
  }

 private:
  static int Utf16Units(const std::string& aText, size_t aFrom, size_t aTo) {
    int units = 0;
    for (size_t i = aFrom; i < aTo; ++i) {
      const auto c = static_cast<unsigned char>(aText[i]);
      if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
    }
    return units;
  }
  Hunspell FSpeller;
  QTextCharFormat FMark;
  std::string FWord;
};

void CountSpelt(benchmark::State& state, size_t aBeforeKey, size_t aForKey) {
  state.counters["blocks_spelt"] = static_cast<double>(aBeforeKey) / static_cast<double>(state.iterations());
  state.counters["blocks_spelt_for_key"] = static_cast<double>(aForKey) / static_cast<double>(state.iterations());
}

// The editor also prints waited_for_pass_us: from the key sent to the
// moment its first hold of the document began (the pass giving the
// document up to it).
void BM_EditorFirstKeyLiveSpelling(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  size_t beforeKey = 0, forKey = 0;
  rtl::Integer atKey = 0;
  Clock::time_point sent;
  Clock::duration waited{};
  bool held = false;
  std::function<void(htmldoc::TpsDocumentAccess*)> editorsHook;
  FirstKeyHooks<htmledit::TpsHTMLEdit> hooks;
  hooks.SetUp = [](htmledit::TpsHTMLEdit& aEdit) {
    aEdit.AddSmartTagHandler(new spell::TpsSmartTagSpellchecker(NewSpeller(), true, 0x0000FF));
  };
  hooks.BeforeKey = [&](htmledit::TpsHTMLEdit& aEdit) {
    atKey = aEdit.SmartTagThread()->BlocksDelivered.load();
    held = false;
    // The editor's own hook runs as before, after the time is taken.
    htmldoc::TpsDocumentAccess& lock = aEdit.SmartTagEditor().DocumentLock();
    editorsHook = lock.OnLock;
    lock.OnLock = [&](htmldoc::TpsDocumentAccess* aSender) {
      if (!held) waited += Clock::now() - sent;
      held = true;
      if (editorsHook) editorsHook(aSender);
    };
    sent = Clock::now();
  };
  hooks.AfterKey = [&](htmledit::TpsHTMLEdit& aEdit) {
    aEdit.SmartTagEditor().DocumentLock().OnLock = editorsHook;
    const rtl::Integer now = aEdit.SmartTagThread()->BlocksDelivered.load();
    beforeKey += static_cast<size_t>(atKey);
    forKey += static_cast<size_t>(now - atKey);
  };
  hooks.LookMs = kLookMs;
  EditorFirstKey(state, hooks);
  CountSpelt(state, beforeKey, forKey);
  state.counters["waited_for_pass_us"] =
      std::chrono::duration<double, std::micro>(waited).count() / static_cast<double>(state.iterations());
}

void BM_QTextEditFirstKeyHunspellHighlighter(benchmark::State& state) {
  size_t beforeKey = 0, forKey = 0, atKey = 0;
  std::unique_ptr<HunspellHighlighter> highlighter;
  FirstKeyHooks<QTextEdit> hooks;
  hooks.SetUp = [&](QTextEdit& aEdit) { highlighter = std::make_unique<HunspellHighlighter>(aEdit.document()); };
  hooks.BeforeKey = [&](QTextEdit&) { atKey = highlighter->Blocks; };
  hooks.AfterKey = [&](QTextEdit&) {
    beforeKey += atKey;
    forKey += highlighter->Blocks - atKey;
    highlighter.reset();
  };
  hooks.LookMs = kLookMs;
  QTextEditFirstKey(state, hooks);
  CountSpelt(state, beforeKey, forKey);
}
#endif


// Counts the repaints a widget gets, and the area they cover.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* aWidget) : FWidget(aWidget) { FWidget->installEventFilter(this); }
  ~PaintCounter() override { FWidget->removeEventFilter(this); }
  int Paints = 0;
  double Pixels = 0;

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    if (aWatched == FWidget && aEvent->type() == QEvent::Paint) {
      ++Paints;
      for (const QRect& r : static_cast<QPaintEvent*>(aEvent)->region()) Pixels += double(r.width()) * r.height();
    }
    return false;
  }

 private:
  QWidget* FWidget;
};

// The pointer moved over a long table: to and fro between a column border
// (its resize area) and the middle of a cell beside it, in the rows shown
// at the top of a page of a 1,000-row table, each move dispatched as a Qt
// mouse event and the window's loop run after it; beside a QTableView of
// the same rows and columns, the pointer moving the same way over its
// header's section edge. Arg 0: one table of 1,000 rows; 1: the same rows
// each a table of its own (the QTableView is the same for both). Both print
// the cursor shown over the edge (12 is Qt's horizontal split), the rows
// and the repaints a move; ours also the column-resize areas the page
// registers.
constexpr int kPointerRows = 1000;
constexpr int kPointerColumns = 5;

// aTablePerRow: each row a table of its own, one under the other (the
// page of many small tables, each with its column borders).
std::string LongTablePage(bool aTablePerRow) {
  std::string page = "<html><head><title>Readings</title></head><body><p>Readings</p><table border=\"1\">";
  for (int r = 0; r < kPointerRows; ++r) {
    if (aTablePerRow && r > 0) page += "</table><table border=\"1\">";
    page += "<tr>";
    for (int c = 0; c < kPointerColumns; ++c) page += "<td>cell " + std::to_string(r) + "." + std::to_string(c) + "</td>";
    page += "</tr>";
  }
  return page + "</table></body></html>";
}

htmlview::TpsTableRowNode* FirstRow(htmlview::TpsWindow* aWindow) {
  if (auto* row = dynamic_cast<htmlview::TpsTableRowNode*>(aWindow)) return row;
  for (htmlview::Integer i = 0; i < aWindow->ChildCount(); ++i)
    if (auto* row = FirstRow(aWindow->Child(i))) return row;
  return nullptr;
}

void MovePointer(QWidget* aWidget, QPoint aAt) {
  QMouseEvent move(QEvent::MouseMove, QPointF(aAt), aWidget->mapToGlobal(QPointF(aAt)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(aWidget, &move);
}

// Both rows' timed loop: a move into the cell and one back onto the edge,
// each followed by a turn of the side's loop. Out of line, so that a
// profiler can count the loop alone (callgrind's --toggle-collect with
// '*MoveToAndFro*').
[[gnu::noinline]] void MoveToAndFro(benchmark::State& state, QWidget* aWidget, QPoint aInCell, QPoint aOnEdge,
                                    void (*aRunLoop)()) {
  for (auto _ : state) {
    for (const QPoint at : {aInCell, aOnEdge}) {
      MovePointer(aWidget, at);
      aRunLoop();
    }
  }
}

// Runs the loop, and prints the repaints the widget got in it a move:
// whatever a side paints while the pointer moves (the editor's caret
// blinking, a hover look) is counted in its time.
void MoveToAndFroCountingRepaints(benchmark::State& state, QWidget* aWidget, QPoint aInCell, QPoint aOnEdge,
                                  void (*aRunLoop)()) {
  PaintCounter paints(aWidget);
  MoveToAndFro(state, aWidget, aInCell, aOnEdge, aRunLoop);
  state.counters["repaints_per_move"] = static_cast<double>(paints.Paints) / (2.0 * static_cast<double>(state.iterations()));
}

void BM_EditorPointerOverTableBorder(benchmark::State& state) {
  Editor e;
  e.Edit->LoadFromString(LongTablePage(state.range(0) == 1), true, true);
  vcl::Application->ProcessMessages();
  htmlview::TpsTableRowNode* row = FirstRow(e.Edit->RootWindow());
  if (!row) {
    state.SkipWithError("the page shows no table row");
    return;
  }
  // The first border in the second row, in the widget's own coordinates.
  const htmlview::TpsWindow* second = row->NextSibling() ? row->NextSibling() : row;
  const htmlview::TpsPoint border =
      e.Edit->DocumentToClient({row->GetBoundaryX(0), second->GetAbsoluteTop() + second->Height / 2});
  const vcl::TRect& insets = e.Edit->NonClientInsets();
  const QPoint onEdge(border.X + insets.Left, border.Y + insets.Top);
  const QPoint inCell = onEdge - QPoint(30, 0);
  QWidget* widget = e.Edit->Widget();
  MovePointer(widget, onEdge);
  vcl::Application->ProcessMessages();
  state.counters["edge_cursor"] = widget->cursor().shape();
  state.counters["rows"] = kPointerRows;
  state.counters["catch_areas"] = e.Edit->WindowManager()->CatchAreaCount();
  MoveToAndFroCountingRepaints(state, widget, inCell, onEdge, [] { vcl::Application->ProcessMessages(); });
}

void BM_QTableViewPointerOverHeaderEdge(benchmark::State& state) {
  QStandardItemModel model(kPointerRows, kPointerColumns);
  for (int r = 0; r < kPointerRows; ++r)
    for (int c = 0; c < kPointerColumns; ++c)
      model.setItem(r, c, new QStandardItem(QStringLiteral("cell %1.%2").arg(r).arg(c)));
  QTableView view;
  view.setModel(&model);
  view.resize(800, 600);
  view.show();
  QCoreApplication::processEvents();
  QHeaderView* header = view.horizontalHeader();
  QWidget* widget = header->viewport();
  const QPoint onEdge(header->sectionViewportPosition(0) + header->sectionSize(0) - 1, header->height() / 2);
  const QPoint inCell = onEdge - QPoint(30, 0);
  MovePointer(widget, onEdge);
  QCoreApplication::processEvents();
  state.counters["edge_cursor"] = widget->cursor().shape();
  state.counters["rows"] = model.rowCount();
  MoveToAndFroCountingRepaints(state, widget, inCell, onEdge, [] { QCoreApplication::processEvents(); });
}


// One blink of the caret in an idle editor: from one repaint the blink
// asks for to the next, the process's processor time over the whole wait
// (what the idle program costs a blink, its timers and loop included),
// the caret standing in the generated page's first paragraph; beside a
// QTextEdit holding the same page with the focus, its cursor blinking in
// the same place. Both print the repaints counted and the area they
// covered, in pixels a blink.

// Runs the loop, sleeping while nothing is due, until the counter saw
// another repaint (at most two seconds: a caret that never blinks ends the
// row with an error).
bool WaitForBlink(PaintCounter& aCounter, const std::function<void()>& aRunLoop) {
  const int before = aCounter.Paints;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (aCounter.Paints == before && std::chrono::steady_clock::now() < until) aRunLoop();
  return aCounter.Paints != before;
}

void CountBlinks(benchmark::State& state, const PaintCounter& aCounter, int aPaintsBefore, double aPixelsBefore) {
  const double blinks = static_cast<double>(state.iterations());
  state.counters["paints_per_blink"] = (aCounter.Paints - aPaintsBefore) / blinks;
  state.counters["pixels_per_blink"] = (aCounter.Pixels - aPixelsBefore) / blinks;
}

void BM_EditorCaretBlink(benchmark::State& state) {
  Editor e;
  std::string page = GeneratedPage();
  page.insert(page.find("Paragraph 0") + 4, "<!-- EDITING POSITION -->");
  e.Edit->LoadFromString(page, true, true);
  e.Form->BringToFront();
  e.Edit->SetFocus();
  QWidget* widget = e.Edit->Widget();
  widget->activateWindow();
  PaintCounter counter(widget);
  const auto runLoop = [] {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    vcl::Application->ProcessMessages();
  };
  // What the open started has run its course, and the bar blinks.
  for (int settle = 0; settle < 4; ++settle)
    if (!WaitForBlink(counter, runLoop)) {
      state.SkipWithError("the caret does not blink");
      return;
    }
  const int paints = counter.Paints;
  const double pixels = counter.Pixels;
  for (auto _ : state)
    if (!WaitForBlink(counter, runLoop)) {
      state.SkipWithError("the caret stopped blinking");
      return;
    }
  CountBlinks(state, counter, paints, pixels);
}

void BM_QTextEditCursorBlink(benchmark::State& state) {
  QTextEdit edit;
  edit.resize(800, 600);
  LookAsTheEditor(edit);
  edit.setHtml(QString::fromStdString(GeneratedPage()));
  edit.show();
  edit.activateWindow();
  QApplication::setActiveWindow(&edit);
  edit.setFocus();
  QTextCursor cursor = edit.document()->find(QStringLiteral("Paragraph 0"));
  cursor.setPosition(cursor.selectionStart() + 4);
  edit.setTextCursor(cursor);
  PaintCounter counter(edit.viewport());
  const auto runLoop = [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); };
  for (int settle = 0; settle < 4; ++settle)
    if (!WaitForBlink(counter, runLoop)) {
      state.SkipWithError("the cursor does not blink");
      return;
    }
  const int paints = counter.Paints;
  const double pixels = counter.Pixels;
  for (auto _ : state)
    if (!WaitForBlink(counter, runLoop)) {
      state.SkipWithError("the cursor stopped blinking");
      return;
    }
  CountBlinks(state, counter, paints, pixels);
}

BENCHMARK(BM_EditorLoad)->Arg(-1)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentSetHtml)->Arg(-1)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorOpenMixedPage)->Arg(512)->Arg(1024)->Arg(2048)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorOpenOverOpenPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentSetHtmlOverOpenPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorSave)->Arg(-1)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentToHtml)->Arg(-1)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorLoadBareText)->Arg(512)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentSetHtmlBareText)->Arg(512)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorInsertText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorSaveUndoState)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorTypedKeyEvent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorWheelScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorPrintPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentPrintPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorKeyInTaggedPage)->ArgsProduct({{0, 1, 2, 3}, {kTaggedParagraphs, 11}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextEditKeyInTaggedPage)->ArgsProduct({{0, 1, 2, 3}, {kTaggedParagraphs, 11}})->Unit(benchmark::kMillisecond);
// Enter in the same pages with their paragraphs three divs deep.
BENCHMARK(BM_EditorKeyInWrappedTaggedPage)->ArgsProduct({{1}, {kTaggedParagraphs, 11}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextEditKeyInWrappedTaggedPage)->ArgsProduct({{1}, {kTaggedParagraphs, 11}})->Unit(benchmark::kMillisecond);
// Enter, Backspace and Delete in the page of bare text.
BENCHMARK(BM_EditorKeyInBareTextPage)->ArgsProduct({{0, 1, 2, 3}, {kTaggedParagraphs, 11}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextEditKeyInBareTextPage)->ArgsProduct({{0, 1, 2, 3}, {kTaggedParagraphs, 11}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorPointerOverTableBorder)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTableViewPointerOverHeaderEdge)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorCaretBlink)->Iterations(10)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextEditCursorBlink)->Iterations(10)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFirstKeyInTaggedPage)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextEditFirstKeyInTaggedPage)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFirstKeyInBareTextPage)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextEditFirstKeyInBareTextPage)->Iterations(3)->Unit(benchmark::kMillisecond);
#if defined(TOLVANE_BENCH_WITH_HUNSPELL)
BENCHMARK(BM_EditorFirstKeyLiveSpelling)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextEditFirstKeyHunspellHighlighter)->Iterations(3)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  vcl::InitApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
