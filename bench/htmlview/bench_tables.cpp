// Laying out the table-heavy page of the Apache manual (mod/core.html):
// our parser and view nodes with real fonts (the font files the view tests
// carry) from the HTML text, beside QTextDocument taking the same HTML and
// laying it out at the same width in the same font and size, the editor's
// default (Times New Roman, 12 points). Each side prints the lines it laid
// out.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <fstream>
#include <sstream>

#include "htmledit/view/psTableNodes.h"
#include "htmledit/view/psTextNode.h"
#include "htmlview/RealFontPage.h"

namespace {

std::string ReadManualPage(const char* aName) {
  std::ifstream in(std::string("/usr/share/doc/apache2-doc/manual/en/") + aName, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int ViewLines(const htmlview::TpsWindow* aWindow) {
  int lines = dynamic_cast<const htmlview::TpsTextNode*>(aWindow) ? 1 : 0;
  for (htmlview::Integer i = 0; i < aWindow->ChildCount(); ++i) lines += ViewLines(aWindow->Child(i));
  return lines;
}

// Every line of every block, the blocks inside table cells included.
int DocumentLines(const QTextDocument& aDocument) {
  int lines = 0;
  for (QTextBlock b = aDocument.begin(); b.isValid(); b = b.next())
    if (b.layout()) lines += b.layout()->lineCount();
  return lines;
}

bool TablePageReady(benchmark::State& state, const std::string& aHtml) {
  if (aHtml.empty()) {
    state.SkipWithError("apache2-doc is not installed");
    return false;
  }
  if (!htmlview::testing::LoadCarriedFonts()) {
    state.SkipWithError("the carried font files are missing");
    return false;
  }
  return true;
}

void BM_ViewLayoutOfTablePage(benchmark::State& state) {
  const std::string html = ReadManualPage("mod/core.html");
  if (!TablePageReady(state, html)) return;
  htmlview::Integer height = 0;
  int lines = 0;
  for (auto _ : state) {
    htmlview::testing::RealFontPage page(800, 600);
    height = page.Load(html)->Height;
    state.PauseTiming();
    lines = ViewLines(page.Body);
    state.ResumeTiming();
  }
  state.counters["height"] = height;
  state.counters["lines"] = lines;
}
BENCHMARK(BM_ViewLayoutOfTablePage)->Unit(benchmark::kMillisecond);

void BM_QTextDocumentLayoutOfTablePage(benchmark::State& state) {
  const std::string html = ReadManualPage("mod/core.html");
  if (!TablePageReady(state, html)) return;
  const QString text = QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size()));
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(16);
  double height = 0;
  int lines = 0;
  for (auto _ : state) {
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(text);
    document.setTextWidth(800);
    height = document.documentLayout()->documentSize().height();
    state.PauseTiming();
    lines = DocumentLines(document);
    state.ResumeTiming();
  }
  state.counters["height"] = height;
  state.counters["lines"] = lines;
}
BENCHMARK(BM_QTextDocumentLayoutOfTablePage)->Unit(benchmark::kMillisecond);

}  // namespace
