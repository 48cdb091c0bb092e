#pragma once
// A module page in the editor as the main window hosts it: the web
// extension shows each module tag as a picture and writes it back from it.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "EditorFixture.h"
#include "core/ZelWebExtU.h"
#include "rtl/Convert.h"

namespace htmledittest {

inline std::string ModulePageBytes(const std::filesystem::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The tag's picture: the same HTML for the same tag text.
inline AnsiString TagPicture(const AnsiString& aTagText) {
  AnsiString name;
  for (unsigned char c : aTagText) name += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : rtl::IntToHex(c, 2);
  return "<img src=\"tag-" + name + ".bmp\" />";
}

struct ModulePageEditor {
  explicit ModulePageEditor(int aWidth = 600, int aHeight = 400) : f(aWidth, aHeight) {
    f.Editor->CodeGenerator.BeautifyCode = false;
    f.Editor->OnSupportedCustomTag = [](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&, bool& aKeep) {
      aKeep = true;
    };
    f.Editor->OnParseCustomTag = [this](htmldoc::TObjectPtr, htmldoc::TpsMarkupTag& aTag, AnsiString& aReplace) {
      if (!Ext.IsDeviceTag("<" + aTag.GetName() + "/>")) return;
      aReplace = TagPicture(aTag.GetText());
      ++Shown;
    };
    f.Editor->OnRecreateCustomTag = [this](htmldoc::TObjectPtr, htmldoc::TpsMarkupTag& aTag,
                                           const AnsiString& aReplacedBy) {
      const AnsiString text = aTag.GetText();
      if (!Ext.IsDeviceTag(text)) return;
      if (aReplacedBy.find(TagPicture(text)) == std::string::npos) {
        ++Unmatched;
        return;
      }
      aTag.SetContent(text);
      aTag.SetTagType(htmldoc::ttEmpty);
      aTag.OnGetText = [](htmldoc::TObjectPtr aSender, AnsiString& aOut) {
        aOut = static_cast<htmldoc::TpsMarkupTag*>(aSender)->GetContent();
      };
    };
    f.Editor->OnDocumentLoadingError = [this](htmldoc::TObjectPtr, const AnsiString& aClass, const AnsiString& aText) {
      Error = aClass + ": " + aText;
    };
  }
  EditorOnForm f;
  core::TZelWebExt Ext;
  std::string Error;
  int Shown = 0;
  int Unmatched = 0;
};

}  // namespace htmledittest
