#pragma once
// The preview's browser engine as a layout oracle: the box and the text
// colour of each element of a page's body as the engine lays it out, for
// the tests that compare the visual view with what the module's page looks
// like in a browser.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "CommandOutput.h"

namespace testkit {

struct EngineBox {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  double Right() const { return Left + Width; }
  double Bottom() const { return Top + Height; }
};

// What the engine prints for the page at aPage laid out aWidth pixels
// wide and read from its own folder as the module serves it. Always
// offscreen: on a real-window test's display the engine's window would
// cover the program's.
inline std::string EngineReport(const std::string& aPage, int aWidth) {
  const std::string command = "QT_QPA_PLATFORM=offscreen " + std::string(TOLVANE_BIN_DIR) +
                              "/browser_layout_oracle --boxes " + std::to_string(aWidth) + " 2000 '" + aPage +
                              "' '" + aPage + "' 2>/dev/null";
  int status = 0;
  std::string text = CommandOutput(command, &status);
  EXPECT_EQ(status, 0) << "the browser helper failed";
  return text;
}

// Each element by its path ("BODY/P1/IMG0") and its box.
inline std::map<std::string, EngineBox> EngineBoxes(const std::string& aPage, int aWidth = 800) {
  std::map<std::string, EngineBox> boxes;
  std::istringstream lines(EngineReport(aPage, aWidth));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string kind, path;
    in >> kind;
    if (kind != "E") continue;
    EngineBox box;
    in >> path >> box.Left >> box.Top >> box.Width >> box.Height;
    boxes[path] = box;
  }
  return boxes;
}

// Each element by its path and the text colour the engine computed for
// it from the page's rules ("#rrggbb").
inline std::map<std::string, std::string> EngineTextColours(const std::string& aPage, int aWidth = 800) {
  std::map<std::string, std::string> colours;
  std::istringstream lines(EngineReport(aPage, aWidth));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string kind, path;
    in >> kind >> path;
    if (kind == "K") in >> colours[path];
  }
  return colours;
}

// Each list item by its path and the list-style type the engine computed
// for it ("none", "disc", "decimal", ...).
inline std::map<std::string, std::string> EngineListStyles(const std::string& aPage, int aWidth = 800) {
  std::map<std::string, std::string> types;
  std::istringstream lines(EngineReport(aPage, aWidth));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string kind, path;
    in >> kind >> path;
    if (kind == "L") in >> types[path];
  }
  return types;
}

// Each element by its path and the font the engine computed for it: its
// size in pixels and its family as the engine writes it ("\"Courier New\"").
struct EngineFont {
  double Pixels = 0;
  std::string Family;
};

inline std::map<std::string, EngineFont> EngineFonts(const std::string& aPage, int aWidth = 800) {
  std::map<std::string, EngineFont> fonts;
  std::istringstream lines(EngineReport(aPage, aWidth));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string kind, path;
    in >> kind >> path;
    if (kind != "N") continue;
    EngineFont font;
    in >> font.Pixels;
    std::getline(in >> std::ws, font.Family);
    fonts[path] = font;
  }
  return fonts;
}

}  // namespace testkit
