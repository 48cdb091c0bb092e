// The help window answers Escape as a dialog does: it closes, whether the
// page or the window has the focus; other keys (the page's own scrolling)
// leave it open. Keys and clicks come from the X server itself.
#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../testkit/RealInput.h"
#include "web/HelpWindow.h"

namespace {

std::string Topic(const std::string& name, const std::string& html) {
  const std::string folder = std::string(std::getenv("TMPDIR")) + "/help-topics/";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + name, std::ios::binary) << html;
  return folder + name;
}

}  // namespace

TEST(HelpWindowKeys, EscapeClosesItOtherKeysDoNot) {
  testkit::RealInput input;
  ASSERT_EQ(input.Problem(), "");
  testkit::Screens screens(std::string(TOLVANE_BUILD_DIR) + "/screens");
  std::string body;
  for (int i = 1; i <= 80; ++i) body += "<p>Line " + std::to_string(i) + " of a long topic.</p>";
  const std::string topic = Topic("long.htm", "<title>Long</title>" + body);
  web::THelpWindow help;
  ASSERT_TRUE(help.ShowTopic(topic));
  ASSERT_TRUE(help.Browser()->WaitWhileBusy(20000));
  QWidget* window = help.Window()->Widget()->window();
  ASSERT_TRUE(input.WaitActive(window));

  // The page takes the focus by a click into it; Page Down scrolls it and
  // leaves the window open.
  input.Click(help.Browser()->Widget(), QPoint(200, 200));
  input.Key(Qt::Key_PageDown);
  input.Wait(200);
  screens.Shot("scrolled");
  EXPECT_TRUE(help.WindowShowing());
  input.Key(Qt::Key_Escape);
  EXPECT_TRUE(input.WaitFor([&] { return !help.WindowShowing(); })) << "Escape in the page";
  screens.Shot("closed");

  // Shown again with the next topic: Escape closes it again.
  ASSERT_TRUE(help.ShowTopic(Topic("short.htm", "<p>Short.</p>")));
  ASSERT_TRUE(help.Browser()->WaitWhileBusy(20000));
  ASSERT_TRUE(input.WaitActive(window));
  screens.Shot("again");
  input.Key(Qt::Key_Escape);
  EXPECT_TRUE(input.WaitFor([&] { return !help.WindowShowing(); })) << "Escape in the window";
}
