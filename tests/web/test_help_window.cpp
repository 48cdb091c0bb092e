// The help window over the web engine: a topic shown in a window of its
// own, a missing topic refused, and F1 over the main window's "Upload
// Project" button opening the shipped topic of its command.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "rtl/Files.h"
#include "web/HelpWindow.h"
#ifdef TOLVANE_WEB_TESTS_WITH_IDE
#include "../ide/MainWindowRig.h"
#include "controls/LumGlowButton.h"
#include "ide/HelpFile.h"
#include "ribbon/RorIvezEviPager.h"
#endif

namespace {

std::string ScratchTopic(const std::string& name, const std::string& html) {
  const std::string folder = std::string(std::getenv("TMPDIR")) + "/help-window/";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + name, std::ios::binary) << html;
  return folder + name;
}

std::string BodyText(web::TWebBrowser* browser) { return browser->RunJavaScript("document.body.innerText"); }

}  // namespace

TEST(HelpWindow, ShowsATopicInAWindowOfItsOwnAndKeepsIt) {
  web::THelpWindow help;
  EXPECT_FALSE(help.WindowShowing());
  // A topic that is not there shows nothing, and makes no window.
  EXPECT_FALSE(help.ShowTopic(ScratchTopic("x", "") + ".gone"));
  EXPECT_EQ(help.Window(), nullptr);

  const std::string first = ScratchTopic("first topic #1.htm", "<title>First</title><p>The first topic.</p>");
  ASSERT_TRUE(help.ShowTopic(first));
  ASSERT_NE(help.Browser(), nullptr);
  ASSERT_TRUE(help.Browser()->WaitWhileBusy(20000));
  EXPECT_TRUE(help.WindowShowing());
  EXPECT_EQ(help.Window()->Caption(), "Tolvane Help");
  EXPECT_EQ(web::FilePathOfUrl(help.Browser()->LocationURL()), first);
  EXPECT_EQ(BodyText(help.Browser()), "The first topic.");

  // Closed, it comes back with the next topic; the same window.
  vcl::TForm* window = help.Window();
  help.CloseWindow();
  EXPECT_FALSE(help.WindowShowing());
  const std::string second = ScratchTopic("second.htm", "<p>The second topic.</p>");
  ASSERT_TRUE(help.ShowTopic(second));
  ASSERT_TRUE(help.Browser()->WaitWhileBusy(20000));
  EXPECT_EQ(help.Window(), window);
  EXPECT_TRUE(help.WindowShowing());
  EXPECT_EQ(BodyText(help.Browser()), "The second topic.");
}

#ifdef TOLVANE_WEB_TESTS_WITH_IDE
TEST(HelpWindow, F1OverUploadProjectShowsItsShippedTopic) {
  using namespace idetest;
  const QPoint pointer = QCursor::pos();
  web::THelpWindow* made = nullptr;
  web::SetHelpViewerFactory([&made] {
    auto window = std::make_unique<web::THelpWindow>();
    made = window.get();
    return window;
  });
  ide::UnloadHelpViewer();
  {
    Scratch scratch;
    WindowGuard guard;
    ide::Tfrm_Main* form = guard.form;
    ASSERT_TRUE(ide::HelpOn()) << ide::HelpFileName();
    // A project with a page, so the editor shows and takes the focus.
    form->Project()->SetFileName(scratch.Project() + "help.PJT");
    form->OpenPage(scratch.Write("help.htm", "<html><body><p>Words.</p></body></html>"));
    form->mainpager->SetActivePage(dynamic_cast<ribbon::TLumPage*>(form->FindComponent("TargetPage")));
    Pump();
    controls::TLumGlowButton* upload = nullptr;
    for (rtl::Integer i = 0; i < form->ComponentCount(); ++i)
      if (auto* glow = dynamic_cast<controls::TLumGlowButton*>(form->Components(i)))
        if (glow->Action() == form->UploadAct) upload = glow;
    ASSERT_NE(upload, nullptr);
    QTest::mouseMove(upload->Widget(), QPoint(upload->Width() / 2, upload->Height() / 2));
    Pump();
    PressKey(form->HTMLEdit, Qt::Key_F1);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->Browser(), nullptr);
    ASSERT_TRUE(made->Browser()->WaitWhileBusy(20000));
    EXPECT_TRUE(made->WindowShowing());
    EXPECT_EQ(rtl::ExtractFileName(web::FilePathOfUrl(made->Browser()->LocationURL())), "upload.htm");
    EXPECT_EQ(made->Browser()->RunJavaScript("document.title"), "Upload Project");
    EXPECT_NE(BodyText(made->Browser()).find("sends a module image to the selected device"), std::string::npos);
    // The engine may hand over frames before the page is painted: the
    // heading's blue shows once it is.
    QImage shot;
    QElapsedTimer clock;
    clock.start();
    bool painted = false;
    while (!painted && clock.elapsed() < 15000) {
      shot = made->Browser()->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      for (int y = 0; y < std::min(shot.height(), 60) && !painted; ++y)
        for (int x = 0; x < std::min(shot.width(), 200) && !painted; ++x) painted = shot.pixel(x, y) == qRgb(0x1f, 0x3f, 0x7f);
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    EXPECT_TRUE(painted) << "the topic's heading never showed";
    shot.save(QString::fromStdString(std::string(TOLVANE_BUILD_DIR) + "/web_help_window.png"));
    EXPECT_GE(shot.width(), 700);
  }
  ide::UnloadHelpViewer();
  web::SetHelpViewerFactory(nullptr);
  QCursor::setPos(pointer);
}
#endif
