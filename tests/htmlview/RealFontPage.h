#pragma once
// A page laid out and painted with real fonts on a bitmap: the fonts come
// from files under tests/data/htmlview/fonts (loaded once into Qt's font
// database, so the machine's own font set does not decide the glyphs), the
// pictures a page names are read from the folder beside it.
#include <QFontDatabase>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "LayoutFixture.h"
#include "../testkit/ApacheManual.h"
#include "vcl/Pictures.h"

namespace htmlview::testing {

inline const std::filesystem::path kCarriedFonts = std::filesystem::path(TOLVANE_TEST_DATA) / "htmlview" / "fonts";
using testkit::kCarriedApacheManual;

// Loads every font file carried with the tests; false when one is missing
// or Qt refuses it.
inline bool LoadCarriedFonts() {
  static const bool loaded = [] {
    bool ok = std::filesystem::is_directory(kCarriedFonts);
    if (!ok) return false;
    for (const auto& entry : std::filesystem::directory_iterator(kCarriedFonts))
      if (entry.path().extension() == ".ttf")
        ok = QFontDatabase::addApplicationFont(QString::fromStdString(entry.path().string())) >= 0 && ok;
    return ok;
  }();
  return loaded;
}

inline std::string ReadFileText(const std::filesystem::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A page on a white bitmap of its own size; the view paints the part the
// view rectangle shows.
struct RealFontPage {
  RealFontPage(Integer aWidth, Integer aHeight) : Bitmap(aWidth, aHeight), Manager(&Host.Canvas) {
    Host.Options["ClientWidth"] = aWidth;
    Host.Options["ClientHeight"] = aHeight;
    // Every window and line asks the host its options; a log of them grows
    // without end over a run of layouts and is no part of what is laid out.
    Host.LogReads = false;
    Host.Images = &Images;
    Host.Canvas.SetHandle(Bitmap.Canvas());
    Host.Canvas.SetViewRect({0, 0, aWidth - 1, aHeight - 1});
  }
  ~RealFontPage() { Manager.SetRootWindow(nullptr); }

  // Every "src" the page names that is a readable picture beside aFolder
  // goes into the image cache before the layout, as the editor's loader
  // would have put it there.
  void LoadPictures(const std::string& aHtml, const std::filesystem::path& aFolder) {
    static const std::regex src(R"re(<img[^>]*\ssrc\s*=\s*"([^"]+)")re", std::regex::icase);
    for (auto it = std::sregex_iterator(aHtml.begin(), aHtml.end(), src); it != std::sregex_iterator(); ++it) {
      const std::string name = (*it)[1].str();
      const std::filesystem::path file = aFolder / name;
      if (Images.Contains(name) || !std::filesystem::is_regular_file(file)) continue;
      auto picture = std::make_unique<vcl::TPicture>();
      try {
        picture->LoadFromFile(file.string());
      } catch (const std::exception&) {
        continue;
      }
      const Integer id = Images.AddImage(name, nullptr, nullptr);
      if (id >= 0) Images.SetPictureByID(id, std::move(picture));
    }
  }

  TpsBodyNode* Load(const std::string& aHtml, const std::string& aCss = "") {
    if (!aCss.empty()) htmldoc::testing::LoadCss(Host.Sheet, aCss);
    auto chunk = ParsePage(aHtml, Host.Events);
    auto body = NewWindow<TpsBodyNode>(&Host);
    Body = body.get();
    Manager.SetRootWindow(std::move(body));
    Body->LayoutChunk(*chunk);
    Rest = std::move(chunk);
    return Body;
  }

  // A full relayout at another width, as the editor makes one when its
  // window is resized: the root's content copied out and laid out by a new
  // root.
  TpsBodyNode* Relayout(Integer aWidth) {
    std::unique_ptr<htmldoc::TpsDataChunk> chunk = Body->GetChunk(true);
    Host.Options["ClientWidth"] = aWidth;
    auto body = NewWindow<TpsBodyNode>(&Host);
    Body = body.get();
    Manager.SetRootWindow(std::move(body));
    Body->LayoutChunk(*chunk);
    Rest = std::move(chunk);
    return Body;
  }

  void Paint() {
    Bitmap.Canvas()->Brush()->SetColor(vcl::clWhite);
    Bitmap.Canvas()->FillRect(vcl::TRect{0, 0, Bitmap.Width(), Bitmap.Height()});
    // The whole view as the editor paints it: the tree, then the labels.
    Host.Canvas.BeginPaint(Bitmap.Canvas());
    Manager.PaintAll();
    Host.Canvas.EndPaint();
  }

  FakeHost Host;
  TpsImageCache Images;
  vcl::TBitmap Bitmap;
  TpsWindowManager Manager;
  TpsBodyNode* Body = nullptr;
  std::unique_ptr<htmldoc::TpsDataChunk> Rest;
};

}  // namespace htmlview::testing
