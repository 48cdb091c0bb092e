// One long paragraph of many inline elements under a sheet with a rule
// naming the elements around one ("p span b"): every bold word asks for
// the elements it stands in. Laid out again at another width each round,
// beside QTextDocument laying the same page out with the same rule in the
// same run. Two sizes: the time per element must stay the same.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "htmledit/view/psTextNode.h"
#include "htmlview/RealFontPage.h"

namespace {

constexpr const char* kAroundRule = "p span b { color: #cc0000 }\np { font-family: Arial; font-size: 14px }\n";

// aCount spans, each holding a bold word, in one paragraph.
std::string LongInlineBlock(int aCount) {
  std::string html = "<html><body><p>";
  for (int i = 0; i < aCount; ++i) html += "<span>pump <b>level</b> " + std::to_string(i) + "</span> ";
  return html + "</p></body></html>";
}

int ViewLines(const htmlview::TpsWindow* aWindow) {
  int lines = dynamic_cast<const htmlview::TpsTextNode*>(aWindow) ? 1 : 0;
  for (htmlview::Integer i = 0; i < aWindow->ChildCount(); ++i) lines += ViewLines(aWindow->Child(i));
  return lines;
}

void BM_ViewRelayoutLongBlockUnderDescendantRule(benchmark::State& state) {
  if (!htmlview::testing::LoadCarriedFonts()) {
    state.SkipWithError("the carried font files are missing");
    return;
  }
  htmlview::testing::RealFontPage page(800, 600);
  page.Load(LongInlineBlock(static_cast<int>(state.range(0))), kAroundRule);
  htmlview::Integer width = 800;
  for (auto _ : state) {
    width = width == 800 ? 640 : 800;
    benchmark::DoNotOptimize(page.Relayout(width)->Height);
  }
  if (width != 800) page.Relayout(800);
  state.counters["height"] = page.Body->Height;
  state.counters["lines"] = ViewLines(page.Body);
}
BENCHMARK(BM_ViewRelayoutLongBlockUnderDescendantRule)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_QTextDocumentRelayoutLongBlockUnderDescendantRule(benchmark::State& state) {
  if (!htmlview::testing::LoadCarriedFonts()) {
    state.SkipWithError("the carried font files are missing");
    return;
  }
  QTextDocument document;
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(14);
  document.setDefaultFont(font);
  document.setDefaultStyleSheet(QString::fromUtf8(kAroundRule));
  document.setHtml(QString::fromStdString(LongInlineBlock(static_cast<int>(state.range(0)))));
  document.setTextWidth(800);
  double width = 800;
  for (auto _ : state) {
    width = width == 800 ? 640 : 800;
    document.setTextWidth(width);
    benchmark::DoNotOptimize(document.documentLayout()->documentSize().height());
  }
  document.setTextWidth(800);
  int lines = 0;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
    if (b.layout()) lines += b.layout()->lineCount();
  state.counters["height"] = document.documentLayout()->documentSize().height();
  state.counters["lines"] = lines;
}
BENCHMARK(BM_QTextDocumentRelayoutLongBlockUnderDescendantRule)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
