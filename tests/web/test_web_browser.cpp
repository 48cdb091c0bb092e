// The browser port over the web engine, off screen: local files by name,
// the navigation veto, the find bar, printing after the load, the print
// dialogs, the rendered page, the start-up environment, and the
// do-nothing port with the factory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QWebEngineView>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "../testkit/CommandOutput.h"
#include "rtl/Files.h"
#include "vcl/Forms.h"
#include "vcl/Printers.h"
#include "web/WebBrowser.h"

namespace fs = std::filesystem;

namespace {

using rtl::AnsiString;

// Runs the event loop for the full time, with no condition to end it early. The tests use it where
// something must not happen, so that a wrong late event has time to show.
void PumpFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// done() is asked before the clock is read, so a condition that already holds returns true without
// running an event. It may be called many times and may do real work, such as running a script or
// grabbing the window.
bool WaitUntil(const std::function<bool()>& done, int ms = 15000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
  }
  return true;
}

// The colour in the middle of the upper part of a PDF's first page, the
// page rendered by poppler; 0 when there is no page.
QRgb PdfColour(const std::string& pdf) {
  // The path stands in single quotes for the shell, so it must not hold one itself. With
  // -singlefile, pdftoppm adds no page number to the name, and the picture is found at prefix.png.
  const std::string prefix = pdf + "-page";
  const std::string cmd = "pdftoppm -r 24 -png -f 1 -l 1 -singlefile '" + pdf + "' '" + prefix + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return 0;
  QImage page(QString::fromStdString(prefix + ".png"));
  // QImage has read the file by now; removing it keeps a later call for the same PDF from picking
  // up this picture.
  fs::remove(prefix + ".png");
  if (page.isNull()) return 0;
  // At 24 dots an inch a Letter page is 204 by 264 pixels, so the sample is taken at (102, 44).
  // The mask drops the alpha byte. The 0 of a failed run is also black, so the tests print other
  // colours.
  return page.pixel(page.width() / 2, page.height() / 6) & 0xFFFFFF;
}

// Within a few steps per channel (the PDF renderer's colour conversion).
bool ColourNear(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 && std::abs(qBlue(a) - qBlue(b)) <= 8;
}

// A page that prints as one colour: the block keeps its background on
// paper.
std::string ColourPage(const char* colour) {
  return std::string("<html><body><div style='position:absolute;left:0;top:0;width:100%;height:2000px;"
                     "-webkit-print-color-adjust:exact;print-color-adjust:exact;background:") +
         colour + "'>" + colour + "</div></body></html>";
}

// A form holding one browser filling it, shown off screen, on a scratch
// folder of its own.
class WebBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process number keeps programs that run side by side apart, and the counter the tests of
    // one process. Removing the folder first clears what an earlier process with the same number
    // may have left.
    dir_ = rtl::TempFolder() + "tolvane-web-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "/";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    form_ = new vcl::TForm(vcl::Application);
    form_->SetBounds(0, 0, 640, 480);
    browser_ = new web::TWebBrowser(form_);
    browser_->SetParent(form_);
    browser_->SetAlign(vcl::alClient);
    browser_->OnDocumentComplete = [this](vcl::TObject*, const AnsiString& url, bool ok) {
      completed_.push_back(url);
      lastOk_ = ok;
    };
    form_->Show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    // browser_ was made with form_ as its owner, so it is not freed on its own here. The folder is
    // removed last, with an error code, so a failure there does not throw out of TearDown.
    vcl::Free(form_);
    QCoreApplication::processEvents();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  void Load(const AnsiString& url) {
    browser_->Navigate(url);
    // A failed ASSERT returns from Load only: the test is marked as failed but goes on with its
    // next line.
    ASSERT_TRUE(browser_->WaitWhileBusy(15000));
  }
  AnsiString BodyText() { return browser_->RunJavaScript("document.body.innerText"); }

  std::string dir_;
  vcl::TForm* form_ = nullptr;
  web::TWebBrowser* browser_ = nullptr;
  std::vector<AnsiString> completed_;
  bool lastOk_ = false;
};

TEST_F(WebBrowserTest, LocalFilesLoadByTheirNamesAsPathsOrFileUrls) {
  struct Case {
    const char* name;
    bool asUrl;
  };
  // The names hold characters with a meaning in URLs. Read as an escape, %41 would be the letter A
  // and the file sought perAcent.html; the test wants the name taken as written, also in a file
  // URL.
  const Case cases[] = {
      {"plain.html", false}, {"with space.html", false}, {"hash#1.html", false},
      {"per%41cent.html", true}, {"hash#2 and space.html", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, std::string("<html><body><p>page ") + c.name + "</p></body></html>");
    const size_t before = completed_.size();
    Load(c.asUrl ? "file://" + path : path);
    EXPECT_EQ(BodyText(), std::string("page ") + c.name);
    EXPECT_EQ(web::FilePathOfUrl(browser_->LocationURL()), path);
    ASSERT_EQ(completed_.size(), before + 1);
    EXPECT_EQ(completed_.back(), browser_->LocationURL());
    EXPECT_TRUE(lastOk_);
  }
  EXPECT_EQ(browser_->NavigationCount(), 5);
}

TEST_F(WebBrowserTest, VetoedLinkLeavesThePageAndTheCount) {
  Write("goto_next.html", "<html><body>vetoed page</body></html>");
  Write("next.html", "<html><body>next page</body></html>");
  const std::string start = Write("start.html",
                                  "<html><body>start page<a id='v' href='goto_next.html'>v</a>"
                                  "<a id='n' href='next.html'>n</a></body></html>");
  std::vector<AnsiString> asked;
  browser_->OnBeforeNavigate2 = [&](vcl::TObject*, const AnsiString& url, bool& cancel) {
    asked.push_back(url);
    cancel = url.find("goto_") != AnsiString::npos;
  };
  Load(start);
  const AnsiString location = browser_->LocationURL();
  const int count = browser_->NavigationCount();
  // Loading start.html may have put its own address in the list. Emptied here, asked.front() is
  // the clicked link's.
  asked.clear();

  browser_->RunJavaScript("document.getElementById('v').click()");
  ASSERT_TRUE(WaitUntil([&] { return !asked.empty(); }));
  // The veto has been asked at this point; the extra time lets a navigation that went on in spite
  // of it show in the checks below.
  PumpFor(150);
  EXPECT_FALSE(browser_->Busy());
  EXPECT_EQ(browser_->LocationURL(), location);
  EXPECT_EQ(browser_->NavigationCount(), count);
  // innerText runs the page's text and the two link labels together: "start page", "v" and "n".
  EXPECT_EQ(BodyText(), "start pagevn");
  EXPECT_NE(asked.front().find("goto_next.html"), AnsiString::npos);

  browser_->RunJavaScript("document.getElementById('n').click()");
  ASSERT_TRUE(WaitUntil([&] { return BodyText() == "next page"; }));
  EXPECT_EQ(browser_->NavigationCount(), count + 1);
  EXPECT_EQ(web::FilePathOfUrl(browser_->LocationURL()), dir_ + "next.html");

  // Navigate asks the same veto.
  browser_->Navigate(dir_ + "goto_next.html");
  PumpFor(100);
  EXPECT_EQ(BodyText(), "next page");
  EXPECT_EQ(browser_->NavigationCount(), count + 1);
}

TEST_F(WebBrowserTest, FindBarCountsMatches) {
  Load(Write("find.html", "<html><body><p>apple pie</p><p>Apple tree</p><p>an apple</p></body></html>"));
  EXPECT_FALSE(browser_->FindBarVisible());
  browser_->ShowFind();
  QCoreApplication::processEvents();
  EXPECT_TRUE(browser_->FindBarVisible());
  // The capital in "Apple tree" counts too, so the three paragraphs give 3 for either value of the
  // second argument. A word not on the page and an empty text both give 0.
  EXPECT_EQ(browser_->FindText("apple", false), 3);
  EXPECT_EQ(browser_->FindText("apple", true), 3);
  EXPECT_EQ(browser_->FindText("pear", false), 0);
  EXPECT_EQ(browser_->FindText("", false), 0);
}

TEST_F(WebBrowserTest, PrintAskedDuringALoadPrintsTheNewPage) {
  Load(Write("old.html", ColourPage("#ff0000")));
  const std::string pdf = dir_ + "out.pdf";
  browser_->SetPrintFileName(pdf);
  // No events are pumped between Navigate and Print, so the print is asked while the load is still
  // open and has to wait as pending. Red is the old page and blue the new one, so the colour in
  // the PDF tells which was printed.
  browser_->Navigate(Write("new.html", ColourPage("#0000ff")));
  browser_->Print();
  EXPECT_EQ(browser_->PendingPrints(), 1);
  ASSERT_TRUE(WaitUntil([&] { return browser_->PrintsFinished() == 1; }, 30000));
  EXPECT_EQ(browser_->PendingPrints(), 0);
  EXPECT_PRED2(ColourNear, PdfColour(pdf), 0x0000FFu);

  // Two prints in a row print one after the other, each into the file.
  fs::remove(pdf);
  browser_->Print();
  browser_->Print();
  EXPECT_EQ(browser_->PendingPrints(), 2);
  // One print finished above and two asked here make 3. The file was removed first, so the colour
  // can only come from the new prints.
  ASSERT_TRUE(WaitUntil([&] { return browser_->PrintsFinished() == 3; }, 30000));
  EXPECT_PRED2(ColourNear, PdfColour(pdf), 0x0000FFu);
}

// Print without a file of its own goes where the process's printer points,
// as the print dialog left it: a PDF file gets the engine's PDF with the
// page's words as text; no printer at all, or a file that cannot be
// written, is said, and the jobs are counted as finished all the same.
TEST_F(WebBrowserTest, PrintGoesWhereTheProcessPrinterPoints) {
  Load(Write("words.html", "<html><body><p>Words on paper</p></body></html>"));
  struct Case {
    const char* name;
    std::string target;  // the PDF file; "" for no printer at all
    bool written;
    std::string error;
  };
  const std::string chosen = dir_ + "chosen.pdf", nowhere = dir_ + "no-such-folder/x.pdf";
  const Case cases[] = {
      {"a file chosen", chosen, true, ""},
      {"no printer", "", false, "Printer selected is not valid"},
      {"a file that cannot be written", nowhere, false, "Cannot print to " + nowhere},
  };
  std::vector<std::string> errors;
  const auto oldHandler = vcl::Application->OnException;
  // An error may come through this handler or be thrown out of Print() itself. Both ways fill the
  // same list, so the comparison below also notices an error that is told twice.
  vcl::Application->OnException = [&](vcl::TObject*, rtl::Exception& e) { errors.push_back(e.Message()); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    if (c.target.empty())
      vcl::Printer()->SetNoTarget();
    else
      vcl::Printer()->SetPdfTarget(c.target, vcl::kFilePaperWidthMm, vcl::kFilePaperHeightMm, vcl::kFilePixelsPerInch);
    const int before = browser_->PrintsFinished();
    // With the page loaded the job starts at once: what it raises comes
    // out of the call, as out of the command that asked for it.
    try {
      browser_->Print();
    } catch (rtl::Exception& e) {
      errors.push_back(e.Message());
    }
    EXPECT_TRUE(WaitUntil([&] { return browser_->PrintsFinished() == before + 1 && browser_->PendingPrints() == 0; },
                          30000));
    PumpFor(50);
    EXPECT_EQ(errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    if (!c.target.empty()) {
      EXPECT_EQ(fs::exists(c.target), c.written);
    }
    if (c.written) {
      // The dash sends pdftotext's result to standard output. A page printed as a picture would
      // give no words here.
      const std::string text = testkit::CommandOutput("pdftotext '" + c.target + "' -");
      EXPECT_NE(text.find("Words on paper"), std::string::npos) << "the words are not text in the PDF: " << text;
    }
  }
  // The handler refers to the local list of errors, so it must be taken out before the test
  // returns.
  vcl::Application->OnException = oldHandler;
  vcl::SetPrinter(nullptr);
}

TEST_F(WebBrowserTest, PreviewAndPromptOpenTheirDialogsAndPrint) {
  Load(Write("p.html", ColourPage("#00ff00")));
  browser_->PrintPreview();
  ASSERT_TRUE(WaitUntil([&] { return browser_->PrintPreviewWindow() && browser_->PrintsFinished() >= 1; }, 30000));
  EXPECT_TRUE(browser_->PrintPreviewWindow()->isVisible());
  static_cast<QDialog*>(browser_->PrintPreviewWindow())->reject();
  ASSERT_TRUE(WaitUntil([&] { return browser_->PrintPreviewWindow() == nullptr; }));

  const std::string pdf = dir_ + "prompted.pdf";
  browser_->SetPrintFileName(pdf);
  // Filling the preview has already counted as at least one print, so the prompt's own print is
  // measured from a fresh reading.
  const int before = browser_->PrintsFinished();
  browser_->PrintWithPrompt();
  ASSERT_TRUE(WaitUntil([&] { return browser_->PrintPromptWindow() != nullptr; }));
  static_cast<QDialog*>(browser_->PrintPromptWindow())->accept();
  ASSERT_TRUE(WaitUntil([&] { return browser_->PrintsFinished() == before + 1; }, 30000));
  EXPECT_PRED2(ColourNear, PdfColour(pdf), 0x00FF00u);

  // Cancelled, the prompt prints nothing.
  browser_->PrintWithPrompt();
  ASSERT_TRUE(WaitUntil([&] { return browser_->PrintPromptWindow() != nullptr; }));
  static_cast<QDialog*>(browser_->PrintPromptWindow())->reject();
  PumpFor(50);
  EXPECT_EQ(browser_->PrintsFinished(), before + 1);
  EXPECT_EQ(browser_->PendingPrints(), 0);
}

TEST_F(WebBrowserTest, RenderedPageShowsInAGrab) {
  Load(Write("red.html",
             "<html><body style='margin:0;background:#ff0000'><div style='width:100px;height:80px;"
             "background:#0000ff'></div></body></html>"));
  QImage image;
  ASSERT_TRUE(WaitUntil([&] {
    // Each turn grabs the window anew, and the last picture stays in `image` for the checks after
    // the wait. RGB32 gives an alpha of 255, as qRgb does, so whole pixels can be compared.
    image = browser_->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The engine may hand over a frame before the page is painted whole.
    return image.width() > 300 && image.pixel(300, 300) == qRgb(255, 0, 0) && image.pixel(50, 40) == qRgb(0, 0, 255);
  })) << "the page never showed whole";
  // The blue block is 100 by 80 pixels from the corner: (150, 40) lies right of it and (50, 120)
  // below it, so both must be red.
  EXPECT_EQ(image.pixel(150, 40), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(50, 120), qRgb(255, 0, 0));
  image.save(QString(TOLVANE_BIN_DIR) + "/../web_browser_page.png");
}

TEST_F(WebBrowserTest, FreedWhilePrintsWaitOrRun) {
  // Freed with a print waiting for the load, and another with its print
  // under way: the printers go with the browsers.
  for (int waitForStart : {0, 1}) {
    SCOPED_TRACE(waitForStart);
    auto* b = new web::TWebBrowser(form_);
    b->SetParent(form_);
    b->SetBounds(0, 0, 200, 200);
    b->SetPrintFileName(dir_ + "freed.pdf");
    b->Navigate(Write("f.html", "<html><body>freed</body></html>"));
    b->Print();
    // Without the wait the browser is freed with its load open and the print pending. With it the
    // load is over, so the print can have begun.
    if (waitForStart) WaitUntil([&] { return !b->Busy(); });
    vcl::Free(b);
    // Runs events that may still be queued for the freed browser; there is nothing to compare, the
    // test would fail by crashing.
    PumpFor(50);
  }
}

TEST(WebEngineStartUp, EnvironmentSwitchesAndSandboxOnlyForRoot) {
  struct Case {
    const char* before;  // nullptr: unset
    bool root;
    const char* flags;
  };
  // A switch is added only when it is missing, and those already there keep their place:
  // "--disable-gpu --bar" gains just the networking switch at its end.
  const Case cases[] = {
      {nullptr, false, "--disable-gpu --disable-background-networking"},
      {"--foo", true, "--foo --disable-gpu --disable-background-networking"},
      {"--disable-gpu --bar", false, "--disable-gpu --bar --disable-background-networking"},
      {"--disable-background-networking --disable-gpu", true, "--disable-background-networking --disable-gpu"},
  };
  const char* oldFlags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  // A copy, because later setenv and unsetenv calls may change or free what getenv pointed to. The
  // old pointers are used afterwards only to tell unset from set.
  const std::string savedFlags = oldFlags ? oldFlags : "";
  const char* oldSandbox = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
  const std::string savedSandbox = oldSandbox ? oldSandbox : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before ? c.before : "(unset)");
    if (c.before)
      setenv("QTWEBENGINE_CHROMIUM_FLAGS", c.before, 1);
    else
      unsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Cleared in every round, so the 1 left by a root case does not show up in the next case that
    // expects it unset.
    unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const AnsiString line = web::PrepareWebEngineEnvironment(c.root);
    EXPECT_STREQ(std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"), c.flags);
    if (c.root) {
      EXPECT_STREQ(std::getenv("QTWEBENGINE_DISABLE_SANDBOX"), "1");
      EXPECT_NE(line.find("sandbox"), AnsiString::npos);
    } else {
      EXPECT_EQ(std::getenv("QTWEBENGINE_DISABLE_SANDBOX"), nullptr);
      EXPECT_EQ(line, "");
    }
  }
  oldFlags ? setenv("QTWEBENGINE_CHROMIUM_FLAGS", savedFlags.c_str(), 1) : unsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  oldSandbox ? setenv("QTWEBENGINE_DISABLE_SANDBOX", savedSandbox.c_str(), 1) : unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
  // The test program made its application after the start-up call.
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
}

TEST(NullWebBrowser, NavigatesAtOnceThroughTheVetoAndThePortComesFromTheFactory) {
  auto* form = new vcl::TForm(vcl::Application);
  web::TCustomWebBrowser* b = web::CreateWebBrowser(form);
  EXPECT_NE(dynamic_cast<web::TNullWebBrowser*>(b), nullptr);
  std::vector<AnsiString> completed;
  b->OnDocumentComplete = [&](vcl::TObject*, const AnsiString& url, bool ok) {
    if (ok) completed.push_back(url);
  };
  b->OnBeforeNavigate2 = [](vcl::TObject*, const AnsiString& url, bool& cancel) {
    cancel = url.find("goto_") != AnsiString::npos;
  };
  // No events are pumped in this test: the address, the count and the completion must be in place
  // when Navigate returns. The space becomes %20 and the # %23, as a bare # would start a
  // fragment.
  b->Navigate("/tmp/a b#c.html");
  EXPECT_EQ(b->LocationURL(), "file:///tmp/a%20b%23c.html");
  EXPECT_EQ(web::FilePathOfUrl(b->LocationURL()), "/tmp/a b#c.html");
  b->Navigate("file:///tmp/goto_x.html");
  EXPECT_EQ(b->LocationURL(), "file:///tmp/a%20b%23c.html");
  EXPECT_EQ(b->NavigationCount(), 1);
  EXPECT_EQ(completed, std::vector<AnsiString>{"file:///tmp/a%20b%23c.html"});
  b->Print();
  EXPECT_EQ(b->PrintsFinished(), 0);
  EXPECT_EQ(b->RunJavaScript("1+1"), "");
  EXPECT_EQ(web::LocalFileUrl("http://example.org/x"), "http://example.org/x");
  EXPECT_EQ(web::FilePathOfUrl("http://example.org/x"), "");

  web::InstallWebEngineBrowser();
  web::TCustomWebBrowser* real = web::CreateWebBrowser(form);
  EXPECT_NE(dynamic_cast<web::TWebBrowser*>(real), nullptr);
  // Null takes the factory away again, and the next browser made is of the do-nothing kind.
  web::SetWebBrowserFactory(nullptr);
  EXPECT_NE(dynamic_cast<web::TNullWebBrowser*>(web::CreateWebBrowser(form)), nullptr);
  vcl::Free(form);
}

}  // namespace
