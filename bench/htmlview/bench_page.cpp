// A real page with real fonts: the Apache manual's module guide
// (developer/modguide.html, its style sheet given) parsed, laid out at 800
// pixels and its first 800 x 600 painted on a bitmap, then laid out again
// at another width; beside QTextDocument doing the same on the same HTML
// and style sheet in the same run (setHtml, layout at that width,
// drawContents of that rectangle).
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "htmledit/view/psTextNode.h"
#include "htmlview/RealFontPage.h"

namespace {

using htmlview::testing::kApacheManual;
using htmlview::testing::ReadFileText;
using htmlview::testing::RealFontPage;

struct ManualPage {
  std::string Html;
  std::string Css;
  bool Ok() const { return !Html.empty() && !Css.empty(); }
};

const ManualPage& ModuleGuide() {
  static const ManualPage page{ReadFileText(kApacheManual / "developer" / "modguide.html"),
                               ReadFileText(kApacheManual.parent_path() / "style" / "css" / "manual.css")};
  return page;
}

// The lines each side laid out, shown beside the times: both set the page
// in the same font and size, and a side with more lines has more to do.
int LineCount(const htmlview::TpsWindow* aWindow) {
  int lines = dynamic_cast<const htmlview::TpsTextNode*>(aWindow) ? 1 : 0;
  for (htmlview::Integer i = 0; i < aWindow->ChildCount(); ++i) lines += LineCount(aWindow->Child(i));
  return lines;
}

int LineCount(const QTextDocument& aDocument) {
  int lines = 0;
  for (QTextBlock b = aDocument.begin(); b.isValid(); b = b.next())
    if (b.layout()) lines += b.layout()->lineCount();
  return lines;
}

bool Ready(benchmark::State& state) {
  if (!ModuleGuide().Ok()) {
    state.SkipWithError("apache2-doc is not installed");
    return false;
  }
  if (!htmlview::testing::LoadCarriedFonts()) {
    state.SkipWithError("the carried font files are missing");
    return false;
  }
  return true;
}

void BM_ViewParseLayoutPaintModuleGuide(benchmark::State& state) {
  if (!Ready(state)) return;
  htmlview::Integer height = 0;
  int lines = 0;
  for (auto _ : state) {
    RealFontPage page(800, 600);
    height = page.Load(ModuleGuide().Html, ModuleGuide().Css)->Height;
    page.Paint();
    state.PauseTiming();
    lines = LineCount(page.Body);
    state.ResumeTiming();
  }
  state.counters["height"] = height;
  state.counters["lines"] = lines;
}
BENCHMARK(BM_ViewParseLayoutPaintModuleGuide)->Unit(benchmark::kMillisecond);

// Laid out once; each round lays the content out again at 640 or 800.
void BM_ViewRelayoutModuleGuideAtNewWidth(benchmark::State& state) {
  if (!Ready(state)) return;
  RealFontPage page(800, 600);
  page.Load(ModuleGuide().Html, ModuleGuide().Css);
  htmlview::Integer width = 800, height = 0;
  for (auto _ : state) {
    width = width == 800 ? 640 : 800;
    height = page.Relayout(width)->Height;
    benchmark::DoNotOptimize(height);
  }
  // The counters at 800 on both sides, whichever width the last round left.
  if (width != 800) height = page.Relayout(800)->Height;
  state.counters["height"] = height;
  state.counters["lines"] = LineCount(page.Body);
}
BENCHMARK(BM_ViewRelayoutModuleGuideAtNewWidth)->Unit(benchmark::kMillisecond);

QString QtText(const std::string& aText) {
  return QString::fromUtf8(aText.data(), static_cast<qsizetype>(aText.size()));
}

// The font the style sheet gives the page (its html element's 14 pixels,
// its body's Arial), which QTextDocument does not take from an html rule:
// set as its default, both sides set the page in the same font and size.
QFont ModuleGuideFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(14);
  return font;
}

void BM_QTextDocumentParseLayoutPaintModuleGuide(benchmark::State& state) {
  if (!Ready(state)) return;
  const QString html = QtText(ModuleGuide().Html), css = QtText(ModuleGuide().Css);
  QImage target(800, 600, QImage::Format_RGB32);
  double height = 0;
  int lines = 0;
  for (auto _ : state) {
    QTextDocument document;
    document.setDefaultFont(ModuleGuideFont());
    document.setDefaultStyleSheet(css);
    document.setHtml(html);
    document.setTextWidth(800);
    height = document.documentLayout()->documentSize().height();
    target.fill(Qt::white);
    QPainter painter(&target);
    document.drawContents(&painter, QRectF(0, 0, 800, 600));
    painter.end();
    state.PauseTiming();
    lines = LineCount(document);
    state.ResumeTiming();
  }
  state.counters["height"] = height;
  state.counters["lines"] = lines;
}
BENCHMARK(BM_QTextDocumentParseLayoutPaintModuleGuide)->Unit(benchmark::kMillisecond);

void BM_QTextDocumentRelayoutModuleGuideAtNewWidth(benchmark::State& state) {
  if (!Ready(state)) return;
  QTextDocument document;
  document.setDefaultFont(ModuleGuideFont());
  document.setDefaultStyleSheet(QtText(ModuleGuide().Css));
  document.setHtml(QtText(ModuleGuide().Html));
  document.setTextWidth(800);
  double width = 800, height = document.documentLayout()->documentSize().height();
  for (auto _ : state) {
    width = width == 800 ? 640 : 800;
    document.setTextWidth(width);
    height = document.documentLayout()->documentSize().height();
    benchmark::DoNotOptimize(height);
  }
  if (width != 800) {
    document.setTextWidth(800);
    height = document.documentLayout()->documentSize().height();
  }
  state.counters["height"] = height;
  state.counters["lines"] = LineCount(document);
}
BENCHMARK(BM_QTextDocumentRelayoutModuleGuideAtNewWidth)->Unit(benchmark::kMillisecond);

}  // namespace
