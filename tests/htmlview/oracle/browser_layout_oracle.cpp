// A real browser engine lays a page out and prints what the layout tests
// compare with ours. Usage: browser_layout_oracle WIDTH HEIGHT FILE.
// For every element marked data-oracle="ID":
//   P ID S1 S2 ...    a block's line starts: the offset, in its text as
//                     written, of the first non-blank character of each line
//   F ID K X Y        its K-th image, relative to the block's top left
//   T ID WIDTH        a table's width
//   C ID R C L R      cell (R, C)'s left and right edges, from the table's left
//
// browser_layout_oracle --boxes WIDTH HEIGHT PAGE BASE [PAGE BASE ...]
// lays each PAGE out in turn, in one engine, as if it were the file BASE
// (so its style sheets and pictures are found beside BASE), and prints
//   B INDEX           the PAGE that follows, counted from 0
//   E PATH L T W H    each element of the body, the body itself first: its
//                     path of tag names, each with its place among the
//                     siblings of its name ("BODY/DIV0/P2"), and its box
//   K PATH #RRGGBB    after each E line: the element's text colour as the
//                     engine computed it from the page's rules
//   L PATH TYPE       after the K line of a list item: the list-style type
//                     the engine computed for it ("none", "disc", ...)
//   N PATH PX FAMILY  after the K line: the element's font size in pixels
//                     and its font family as the engine computed them
//                     (the family to the line's end, as the engine writes it)
//
// browser_layout_oracle --pdf PAGE OUT MARGIN
// prints PAGE as the engine prints it, to the PDF file OUT: A4, upright,
// MARGIN pixels (96 to the inch) on every side.
// Runs on Qt's offscreen platform; a test tool only.
#include <QApplication>
#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QWebEnginePage>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unistd.h>

#include "web/PageFonts.h"

namespace {

const char kReport[] = R"js(
(function () {
  var out = [];
  document.querySelectorAll('[data-oracle]').forEach(function (el) {
    var id = el.getAttribute('data-oracle');
    var box = el.getBoundingClientRect();
    if (el.tagName == 'TABLE') {
      out.push('T ' + id + ' ' + box.width.toFixed(1));
      for (var r = 0; r < el.rows.length; r++)
        for (var c = 0; c < el.rows[r].cells.length; c++) {
          var b = el.rows[r].cells[c].getBoundingClientRect();
          out.push('C ' + id + ' ' + r + ' ' + c + ' ' + (b.left - box.left).toFixed(1) + ' ' +
                   (b.right - box.left).toFixed(1));
        }
      return;
    }
    var starts = [], offset = 0, lastTop = null;
    var walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    var range = document.createRange();
    for (var n = walker.nextNode(); n; n = walker.nextNode())
      for (var i = 0; i < n.data.length; i++, offset++) {
        if (n.data[i] == ' ') continue;
        range.setStart(n, i);
        range.setEnd(n, i + 1);
        var rects = range.getClientRects();
        if (!rects.length) continue;
        if (lastTop === null || rects[0].top > lastTop + 2) {
          starts.push(offset);
          lastTop = rects[0].top;
        }
      }
    out.push('P ' + id + ' ' + starts.join(' '));
    el.querySelectorAll('img').forEach(function (img, k) {
      var b = img.getBoundingClientRect();
      out.push('F ' + id + ' ' + k + ' ' + Math.round(b.left - box.left) + ' ' + Math.round(b.top - box.top));
    });
  });
  return out.join('\n');
})()
)js";

const char kBoxes[] = R"js(
(function () {
  var out = [];
  function walk(el, path) {
    var b = el.getBoundingClientRect();
    out.push('E ' + path + ' ' + b.left.toFixed(1) + ' ' + b.top.toFixed(1) + ' ' + b.width.toFixed(1) + ' ' +
             b.height.toFixed(1));
    var rgb = (getComputedStyle(el).color.match(/\d+/g) || []).slice(0, 3);
    out.push('K ' + path + ' #' + rgb.map(function (v) { return ('0' + Number(v).toString(16)).slice(-2); }).join(''));
    var style = getComputedStyle(el);
    out.push('N ' + path + ' ' + parseFloat(style.fontSize) + ' ' + style.fontFamily);
    if (style.display == 'list-item') out.push('L ' + path + ' ' + style.listStyleType);
    var seen = {};
    for (var c = el.firstElementChild; c; c = c.nextElementSibling) {
      var n = seen[c.tagName] || 0;
      seen[c.tagName] = n + 1;
      walk(c, path + '/' + c.tagName + n);
    }
  }
  if (document.body) walk(document.body, 'BODY');
  return out.join('\n');
})()
)js";

// The pages one after the other in one engine: starting it costs more than
// laying out a page.
int ReportBoxes(QApplication& aApp, QWebEngineView& aView, int aCount, char** aPages) {
  int next = 0, status = 0;
  std::function<void()> loadNext = [&] {
    if (next == aCount) {
      aApp.exit(status);
      return;
    }
    QFile file(QString::fromLocal8Bit(aPages[2 * next]));
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "browser_layout_oracle: cannot read %s\n", aPages[2 * next]);
      aApp.exit(1);
      return;
    }
    aView.setContent(file.readAll(), QStringLiteral("text/html"),
                     QUrl::fromLocalFile(QString::fromLocal8Bit(aPages[2 * next + 1])));
  };
  QObject::connect(&aView, &QWebEngineView::loadFinished, [&](bool ok) {
    if (!ok) {
      std::fprintf(stderr, "browser_layout_oracle: %s did not load\n", aPages[2 * next]);
      status = 1;
    }
    aView.page()->runJavaScript(QString::fromUtf8(kBoxes), [&](const QVariant& result) {
      std::printf("B %d\n%s\n", next, result.toString().toUtf8().constData());
      ++next;
      loadNext();
    });
  });
  QTimer::singleShot(0, loadNext);
  QTimer::singleShot(180000, [&] {
    std::fprintf(stderr, "browser_layout_oracle: no layout of page %d after 180 s\n", next);
    aApp.exit(1);
  });
  return aApp.exec();
}

// The page printed once it is laid out; 0 when the file was written.
int PrintPdf(QApplication& aApp, QWebEngineView& aView, const char* aPage, const char* aOut, double aMargin) {
  int status = 1;
  QObject::connect(aView.page(), &QWebEnginePage::pdfPrintingFinished, [&](const QString&, bool ok) {
    status = ok ? 0 : 1;
    if (!ok) std::fprintf(stderr, "browser_layout_oracle: %s was not printed\n", aPage);
    aApp.exit(status);
  });
  QObject::connect(&aView, &QWebEngineView::loadFinished, [&](bool ok) {
    if (!ok) {
      std::fprintf(stderr, "browser_layout_oracle: %s did not load\n", aPage);
      aApp.exit(1);
      return;
    }
    // Points, 72 to the inch.
    const double margin = aMargin * 72.0 / 96.0;
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                             QMarginsF(margin, margin, margin, margin), QPageLayout::Point);
    aView.page()->printToPdf(QString::fromLocal8Bit(aOut), layout);
  });
  QTimer::singleShot(120000, [&] {
    std::fprintf(stderr, "browser_layout_oracle: %s not printed after 120 s\n", aPage);
    aApp.exit(1);
  });
  aView.load(QUrl::fromLocalFile(QString::fromLocal8Bit(aPage)));
  const int rc = aApp.exec();
  return rc ? rc : status;
}

}  // namespace

int main(int argc, char** argv) {
  const bool boxes = argc > 1 && std::strcmp(argv[1], "--boxes") == 0;
  const bool pdf = argc == 5 && std::strcmp(argv[1], "--pdf") == 0;
  if (!pdf && (boxes ? argc < 6 || (argc - 4) % 2 != 0 : argc != 4)) {
    std::fprintf(stderr,
                 "usage: browser_layout_oracle WIDTH HEIGHT FILE\n"
                 "       browser_layout_oracle --boxes WIDTH HEIGHT PAGE BASE [PAGE BASE ...]\n"
                 "       browser_layout_oracle --pdf PAGE OUT MARGIN\n");
    return 2;
  }
  // The engine refuses to start as root with its sandbox on.
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking --disable-logging", 0);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QWebEngineView view;
  // The preview's faces: the engine the view is compared with is the one
  // the module's page is previewed in.
  web::ApplyPageFonts(view.settings());
  if (pdf) {
    view.resize(800, 1000);
    view.show();
    return PrintPdf(app, view, argv[2], argv[3], std::atof(argv[4]));
  }
  view.resize(std::atoi(argv[boxes ? 2 : 1]), std::atoi(argv[boxes ? 3 : 2]));
  view.show();
  if (boxes) return ReportBoxes(app, view, (argc - 4) / 2, argv + 4);
  int status = 1;
  QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) {
    if (!ok) {
      std::fprintf(stderr, "browser_layout_oracle: %s did not load\n", argv[3]);
      app.exit(1);
      return;
    }
    view.page()->runJavaScript(QString::fromUtf8(kReport), [&](const QVariant& result) {
      std::fputs(result.toString().toUtf8().constData(), stdout);
      std::fputc('\n', stdout);
      status = 0;
      app.exit(0);
    });
  });
  QTimer::singleShot(60000, [&] {
    std::fprintf(stderr, "browser_layout_oracle: no layout after 60 s\n");
    app.exit(1);
  });
  view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[3])));
  const int rc = app.exec();
  return rc ? rc : status;
}
