#include "web/WebBrowser.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "vcl/Forms.h"
#include "vcl/PrintDialog.h"
#include "vcl/Printers.h"
#include "web/PageFonts.h"

namespace web {

namespace {

// The engine's page: every navigation asks the browser's veto first, except
// the one Navigate already asked for.
class TVetoPage : public QWebEnginePage {
 public:
  TVetoPage(std::function<bool(const QUrl&, NavigationType)> ask, QObject* parent)
      : QWebEnginePage(parent), ask_(std::move(ask)) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    (void)isMainFrame;
    return ask_(url, type);
  }

 private:
  std::function<bool(const QUrl&, NavigationType)> ask_;
};

// Lets messages run until done() holds or timeoutMs passed; true when done.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() >= timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

}  // namespace

struct TWebBrowser::TEngine {
  enum class TPrintKind { Direct, Preview, Prompt };

  TWebBrowser* browser;
  QPointer<QWidget> container;
  QPointer<QWebEngineView> view;
  QPointer<QWidget> findBar;
  QPointer<QLineEdit> findEdit;
  QPointer<QLabel> findCount;
  bool loading = false;
  // Navigate asked the veto for the load it starts.
  bool ownLoadAsked = false;
  // Print jobs waiting for the load or for the job before them.
  std::deque<TPrintKind> queue;
  // The printer of the job under way: the engine prints asynchronously and
  // reads the printer until printFinished.
  std::unique_ptr<QPrinter> activePrinter;
  bool printing = false;
  // The preview and prompt dialogs with their printers (the dialogs read
  // them as long as they live).
  QPointer<QPrintPreviewDialog> previewDialog;
  std::unique_ptr<QPrinter> previewPrinter;
  QPointer<QPrintDialog> promptDialog;
  std::unique_ptr<QPrinter> promptPrinter;

  explicit TEngine(TWebBrowser* b) : browser(b) {}
  ~TEngine() { CloseDialogs(); }

  void CloseDialogs() {
    delete previewDialog.data();
    previewPrinter.reset();
    delete promptDialog.data();
    promptPrinter.reset();
  }

  void Guard(const std::function<void()>& fn) {
    try {
      fn();
    } catch (...) {
      vcl::Application->HandleException(browser);
    }
  }

  void LoadFinished(bool ok) {
    loading = false;
    const AnsiString url = view ? view->url().toString(QUrl::FullyEncoded).toStdString() : AnsiString();
    Guard([&] { browser->DoDocumentComplete(url, ok); });
    Guard([&] { RunQueue(); });
  }

  // Starts the next job when no page loads and no job prints.
  void RunQueue() {
    while (!queue.empty() && !loading && !printing && view) {
      const TPrintKind kind = queue.front();
      queue.pop_front();
      Start(kind);
    }
  }

  // 300 dots per inch: sharp on paper; the engine rasterises each page,
  // and at the printer's full resolution a page takes seconds.
  static std::unique_ptr<QPrinter> NewPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setResolution(300);
    return printer;
  }

  void Start(TPrintKind kind) {
    switch (kind) {
      case TPrintKind::Direct: {
        auto printer = NewPrinter();
        const AnsiString& file = browser->PrintFileName();
        if (!file.empty()) {
          printer->setOutputFormat(QPrinter::PdfFormat);
          printer->setOutputFileName(QString::fromStdString(file));
        } else if (!TakeProcessPrinter(*printer)) {
          browser->CountPrintFinished();
          throw vcl::EPrinter("Printer selected is not valid");
        }
        PrintOn(std::move(printer));
        break;
      }
      case TPrintKind::Preview: {
        delete previewDialog.data();
        previewPrinter = DialogPrinter();
        auto* dialog = new QPrintPreviewDialog(previewPrinter.get(), container ? container->window() : nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The preview asks for its pages at once: they are printed then and
        // there, the preview waiting for the engine to finish. Its Print asks
        // again, on the printer its print dialog set up.
        QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [this](QPrinter* p) {
          if (!view) return;
          // The preview's own pages are drawn into pictures; a print to a
          // file is the engine's PDF, whose text stays text.
          const bool toFile = p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Pdf &&
                              p->outputFormat() == QPrinter::PdfFormat && !p->outputFileName().isEmpty();
          const bool toPaper = toFile || (p->paintEngine() && p->paintEngine()->type() != QPaintEngine::Picture);
          if (toPaper) Guard([p] { KeepChoice(*p); });
          bool done = false;
          bool ok = true;
          const auto c = QObject::connect(view, &QWebEngineView::printFinished, [&](bool good) {
            done = true;
            ok = good;
          });
          const auto cPdf = QObject::connect(view, &QWebEngineView::pdfPrintingFinished,
                                             [&](const QString&, bool good) {
                                               done = true;
                                               ok = good;
                                             });
          printing = true;
          if (toFile)
            view->printToPdf(p->outputFileName(), p->pageLayout(), p->pageRanges());
          else
            view->print(p);
          WaitFor([&] { return done || !view; }, 60000);
          QObject::disconnect(c);
          QObject::disconnect(cPdf);
          printing = false;
          browser->CountPrintFinished();
          if (!ok && toFile)
            Guard([&] { throw vcl::EPrinter("Cannot print to " + p->outputFileName().toStdString()); });
        });
        previewDialog = dialog;
        dialog->open();
        break;
      }
      case TPrintKind::Prompt: {
        delete promptDialog.data();
        promptPrinter = DialogPrinter();
        auto* dialog = new QPrintDialog(promptPrinter.get(), container ? container->window() : nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QDialog::accepted, dialog, [this] {
          // The dialog goes; its printer, now set up, prints the page.
          Guard([this] {
            std::unique_ptr<QPrinter> printer = std::move(promptPrinter);
            if (!printer) return;
            KeepChoice(*printer);
            PrintOn(std::move(printer));
          });
        });
        promptDialog = dialog;
        dialog->open();
        break;
      }
    }
  }

  // The printer a print without a prompt goes to is the process's, as the
  // print dialog left it: its printer, or its PDF file, with the paper,
  // orientation and copies chosen there. False when it has neither.
  static bool TakeProcessPrinter(QPrinter& printer) {
    const vcl::TPrinter::TSetup setup = vcl::Printer()->Setup();
    if (setup.FileName.empty() && setup.PrinterName.empty()) return false;
    vcl::ApplyPrintSetup(setup, printer);
    return true;
  }

  // The printer a print dialog of the browser opens on: the browser's own
  // file when it has one, else the process's printer, so that it offers
  // what the user chose last in any print dialog; while the process has
  // none, a file as the browser's owner proposes it.
  std::unique_ptr<QPrinter> DialogPrinter() const {
    auto printer = NewPrinter();
    const AnsiString& own = browser->PrintFileName();
    if (own.empty() && TakeProcessPrinter(*printer)) return printer;
    const AnsiString& file = own.empty() ? browser->PrintFileOffer() : own;
    if (!file.empty()) {
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(QString::fromStdString(file));
    }
    return printer;
  }

  // What the user chose in a print dialog of the browser becomes the
  // process's printer, as the program's own print dialog leaves it: the
  // next print goes there, and the next dialog offers it.
  static void KeepChoice(const QPrinter& printer) { vcl::Printer()->SetSetup(vcl::PrintSetupOf(printer)); }

  void PrintOn(std::unique_ptr<QPrinter> printer) {
    activePrinter = std::move(printer);
    printing = true;
    // A PDF file gets the engine's own PDF, whose text stays text (found,
    // copied, read aloud); a printer gets the pages as the engine draws
    // them on it.
    if (activePrinter->outputFormat() == QPrinter::PdfFormat && !activePrinter->outputFileName().isEmpty()) {
      view->printToPdf(activePrinter->outputFileName(), activePrinter->pageLayout(), activePrinter->pageRanges());
      return;
    }
    view->print(activePrinter.get());
  }

  void PrintFinished(bool ok) {
    if (!activePrinter) return;  // a preview's page run, already counted
    printing = false;
    browser->CountPrintFinished();
    const QString file = activePrinter->outputFormat() == QPrinter::PdfFormat ? activePrinter->outputFileName() : QString();
    // The engine is still inside its own call when it reports: the printer
    // goes once that call has returned.
    QPrinter* done = activePrinter.release();
    QTimer::singleShot(0, [done] { delete done; });
    // A file that could not be written is said, as the editor's print
    // says it; the jobs after it still run.
    if (!ok && !file.isEmpty()) Guard([&] { throw vcl::EPrinter("Cannot print to " + file.toStdString()); });
    Guard([this] { RunQueue(); });
  }

  void Request(TPrintKind kind) {
    queue.push_back(kind);
    RunQueue();
  }

  void BuildFindBar(QVBoxLayout* layout) {
    auto* bar = new QWidget(container);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    auto* edit = new QLineEdit(bar);
    edit->setObjectName("FindEdit");
    auto* previous = new QToolButton(bar);
    previous->setText("Previous");
    auto* next = new QToolButton(bar);
    next->setText("Next");
    auto* count = new QLabel(bar);
    auto* close = new QToolButton(bar);
    close->setText("Close");
    row->addWidget(new QLabel("Find:", bar));
    row->addWidget(edit, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(count);
    row->addWidget(close);
    layout->addWidget(bar);
    bar->hide();
    findBar = bar;
    findEdit = edit;
    findCount = count;
    const auto find = [this](bool backward) {
      if (findEdit) browser->FindText(findEdit->text().toStdString(), backward);
    };
    QObject::connect(edit, &QLineEdit::returnPressed, bar, [find] { find(false); });
    QObject::connect(next, &QToolButton::clicked, bar, [find] { find(false); });
    QObject::connect(previous, &QToolButton::clicked, bar, [find] { find(true); });
    QObject::connect(close, &QToolButton::clicked, bar, [this] {
      if (view) view->findText(QString());
      if (findBar) findBar->hide();
    });
  }
};

TWebBrowser::TWebBrowser(vcl::TComponent* owner)
    : TCustomWebBrowser(owner), engine_(std::make_unique<TEngine>(this)) {}

TWebBrowser::~TWebBrowser() {
  // The control's window goes with the base class, the engine's state after
  // it; a print under way must end while the view is still there.
  engine_->CloseDialogs();
  engine_->queue.clear();
  if (engine_->printing) WaitFor([this] { return !engine_->printing; }, 60000);
}

QWidget* TWebBrowser::CreateWidget() {
  auto* container = new QWidget();
  auto* layout = new QVBoxLayout(container);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* view = new QWebEngineView(container);
  TEngine* engine = engine_.get();
  auto* page = new TVetoPage(
      [this, engine](const QUrl& url, QWebEnginePage::NavigationType type) {
        if (type == QWebEnginePage::NavigationTypeTyped && engine->ownLoadAsked) {
          engine->ownLoadAsked = false;
          return true;
        }
        bool go = false;
        engine->Guard([&] { go = DoBeforeNavigate(url.toString(QUrl::FullyEncoded).toStdString()); });
        return go;
      },
      view);
  view->setPage(page);
  ApplyPageFonts(page->settings());
  layout->addWidget(view, 1);
  engine->container = container;
  engine->view = view;
  engine->BuildFindBar(layout);
  QObject::connect(view, &QWebEngineView::loadStarted, container, [engine] { engine->loading = true; });
  QObject::connect(view, &QWebEngineView::loadFinished, container, [engine](bool ok) { engine->LoadFinished(ok); });
  QObject::connect(view, &QWebEngineView::printFinished, container,
                   [engine](bool ok) { engine->PrintFinished(ok); });
  QObject::connect(view, &QWebEngineView::pdfPrintingFinished, container,
                   [engine](const QString&, bool ok) { engine->PrintFinished(ok); });
  return container;
}

void TWebBrowser::DestroyWnd() {
  engine_->CloseDialogs();
  engine_->queue.clear();
  // The engine cannot drop a view it is printing: a print under way ends
  // first.
  if (engine_->printing) WaitFor([this] { return !engine_->printing; }, 60000);
  engine_->loading = false;
  engine_->printing = false;
  TCustomWebBrowser::DestroyWnd();
  // A printer the engine was still using goes with the view.
  engine_->activePrinter.reset();
}

QWebEngineView* TWebBrowser::View() {
  HandleNeeded();
  return engine_->view;
}

void TWebBrowser::Navigate(const AnsiString& url) {
  const AnsiString target = LocalFileUrl(url);
  QWebEngineView* view = View();
  if (!DoBeforeNavigate(target)) return;
  engine_->ownLoadAsked = true;
  // A print asked for from here on waits for this page.
  engine_->loading = true;
  view->load(QUrl(QString::fromStdString(target), QUrl::StrictMode));
}

AnsiString TWebBrowser::LocationURL() const {
  if (!engine_->view) return AnsiString();
  return engine_->view->url().toString(QUrl::FullyEncoded).toStdString();
}

bool TWebBrowser::Busy() const { return engine_->loading; }

bool TWebBrowser::WaitWhileBusy(Integer timeoutMs) {
  return WaitFor([this] { return !engine_->loading; }, timeoutMs);
}

void TWebBrowser::ShowFind() {
  View();
  engine_->findBar->show();
  engine_->findEdit->setFocus();
  engine_->findEdit->selectAll();
}

bool TWebBrowser::FindBarVisible() const { return engine_->findBar && engine_->findBar->isVisible(); }

Integer TWebBrowser::FindText(const AnsiString& text, bool backward) {
  QWebEngineView* view = View();
  if (engine_->findEdit && engine_->findEdit->text().toStdString() != text)
    engine_->findEdit->setText(QString::fromStdString(text));
  auto state = std::make_shared<std::pair<bool, int>>(false, 0);
  const QWebEnginePage::FindFlags flags = backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags();
  view->findText(QString::fromStdString(text), flags, [state](const QWebEngineFindTextResult& r) {
    state->first = true;
    state->second = r.numberOfMatches();
  });
  if (text.empty()) return 0;
  WaitFor([state] { return state->first; }, 5000);
  if (engine_->findCount)
    engine_->findCount->setText(state->second ? QString("%1 matches").arg(state->second) : QString("No matches"));
  return state->second;
}

void TWebBrowser::Print() {
  View();
  engine_->Request(TEngine::TPrintKind::Direct);
}

void TWebBrowser::PrintPreview() {
  View();
  engine_->Request(TEngine::TPrintKind::Preview);
}

void TWebBrowser::PrintWithPrompt() {
  View();
  engine_->Request(TEngine::TPrintKind::Prompt);
}

Integer TWebBrowser::PendingPrints() const {
  return static_cast<Integer>(engine_->queue.size()) + (engine_->printing ? 1 : 0);
}

QWidget* TWebBrowser::PrintPreviewWindow() const { return engine_->previewDialog; }
QWidget* TWebBrowser::PrintPromptWindow() const { return engine_->promptDialog; }

AnsiString TWebBrowser::RunJavaScript(const AnsiString& script, Integer timeoutMs) {
  QWebEngineView* view = View();
  struct TResult {
    bool done = false;
    QVariant value;
  };
  auto result = std::make_shared<TResult>();
  view->page()->runJavaScript(QString::fromStdString(script), [result](const QVariant& v) {
    result->done = true;
    result->value = v;
  });
  if (!WaitFor([result] { return result->done; }, timeoutMs)) return AnsiString();
  return result->value.toString().toStdString();
}

void InstallWebEngineBrowser() {
  SetWebBrowserFactory([](vcl::TComponent* owner) -> TCustomWebBrowser* { return new TWebBrowser(owner); });
}

AnsiString PrepareWebEngineEnvironment(bool runsAsRoot) {
  std::string flags;
  if (const char* old = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")) flags = old;
  for (const char* flag : {"--disable-gpu", "--disable-background-networking"}) {
    // A switch is there when it stands as a word of its own.
    const std::string padded = " " + flags + " ";
    if (padded.find(std::string(" ") + flag + " ") != std::string::npos) continue;
    if (!flags.empty()) flags += ' ';
    flags += flag;
  }
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
  if (!runsAsRoot) return AnsiString();
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  return "Running as root: the web engine's sandbox is switched off (QTWEBENGINE_DISABLE_SANDBOX=1).";
}

AnsiString PrepareWebEngineStartUp() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  const AnsiString line = PrepareWebEngineEnvironment(geteuid() == 0);
  if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
  return line;
}

}  // namespace web
