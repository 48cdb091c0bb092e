// The module's own pages through the editor as the main window opens and
// saves them: the web extension's LoadPage, the editor loading that without
// the importer, each module tag shown as a picture and written back from
// it, the page saved whole and turned back by SavePage. Every module tag
// comes back in its canonical form and in its order, the words are those
// of the page, and the saved page loads and saves again to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "EditorFixture.h"
#include "ModulePageEditor.h"
#include "core/ZelWebExtU.h"
#include "rtl/Convert.h"
#include "../../testkit/ModulePages.h"

using namespace htmledittest;

namespace {

// The module tags of a page in page form, in order.
std::vector<std::string> ModuleTags(const std::string& aPage) {
  std::vector<std::string> tags;
  for (size_t at = aPage.find("<!--("); at != std::string::npos; at = aPage.find("<!--(", at + 1)) {
    const size_t end = aPage.find(")-->", at);
    if (end == std::string::npos) break;
    tags.push_back(aPage.substr(at, end + 4 - at));
  }
  return tags;
}

// The words of a page's body: markup and comments out, references to a
// non-breaking space as blanks, the three markup characters' references as
// the characters.
std::vector<std::string> ModulePageWords(const std::string& aPage) {
  std::string text;
  size_t from = aPage.find("<body");
  if (from == std::string::npos) from = 0;
  for (size_t i = from; i < aPage.size();) {
    if (aPage.compare(i, 4, "<!--") == 0) {
      const size_t end = aPage.find("-->", i);
      i = end == std::string::npos ? aPage.size() : end + 3;
      text += ' ';
    } else if (aPage[i] == '<') {
      const size_t end = aPage.find('>', i);
      i = end == std::string::npos ? aPage.size() : end + 1;
      text += ' ';
    } else if (aPage.compare(i, 6, "&nbsp;") == 0) {
      text += ' ';
      i += 6;
    } else if (aPage.compare(i, 4, "&gt;") == 0 || aPage.compare(i, 4, "&lt;") == 0) {
      text += aPage[i + 1] == 'g' ? '>' : '<';
      i += 4;
    } else if (aPage.compare(i, 5, "&amp;") == 0) {
      text += '&';
      i += 5;
    } else {
      text += aPage[i++];
    }
  }
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(EditorModulePages, TagsComeBackCanonicalInOrderWithTheWordsAndTheSavedPageKeepsItsBytes) {
  const std::filesystem::path root(TOLVANE_SOURCE_DIR);
  std::vector<std::filesystem::path> pages = testkit::ModulePages(root);
  ASSERT_GE(pages.size(), 8u);
  int tagsSeen = 0;
  for (const auto& path : pages) {
    SCOPED_TRACE(path.filename().string());
    ModulePageEditor m;
    const std::string bytes = ModulePageBytes(path);
    // The canonical page: what the extension writes of its own reading.
    std::filesystem::path expectedPath = path;
    expectedPath += ".expected";
    const std::string canonical = std::filesystem::exists(expectedPath) ? ModulePageBytes(expectedPath)
                                                                       : m.Ext.SavePage(m.Ext.LoadPage(bytes));
    m.f.Editor->LoadFromString("\xEF\xBB\xBF" + m.Ext.LoadPage(bytes), true, false);
    EXPECT_EQ(m.Error, "");
    const std::string saved = m.f.Editor->SaveToString(true, true);
    EXPECT_EQ(m.Unmatched, 0);
    const std::string page = m.Ext.SavePage(saved);
    const std::vector<std::string> tags = ModuleTags(canonical);
    EXPECT_EQ(ModuleTags(page), tags) << page;
    // Comments in brackets that are no module tag stay comments.
    if (!tags.empty()) {
      EXPECT_GT(m.Shown, 0);
    }
    EXPECT_LE(m.Shown, static_cast<int>(tags.size()));
    tagsSeen += static_cast<int>(tags.size());
    EXPECT_EQ(ModulePageWords(page), ModulePageWords(canonical)) << page;
    // Out and in again, as the source views load it: the same bytes.
    m.f.Editor->LoadFromString("\xEF\xBB\xBF" + saved, true, false);
    EXPECT_EQ(m.Error, "");
    EXPECT_EQ(m.f.Editor->SaveToString(true, true), saved);
  }
  EXPECT_GT(tagsSeen, 40);
}

// A module tag stands between an element's attributes as well as between
// elements: a check box whose "checked" the module writes only while a key
// holds a value, a cell coloured under a condition, a field whose value
// attribute the module gives whole. Each element keeps its tags inside
// it: no "checked" or ">" is left as the page's words, and the page comes
// back from the editor with every tag where it stood.
TEST(EditorModulePages, ATagBetweenAnElementsAttributesStaysInTheElement) {
  const struct {
    const char* name;
    std::string body;
    // The element as the editor writes it back, when not as it was.
    std::string written;
  } rows[] = {
      {"a check box checked under a condition",
       "<p>DHCP <input type=\"checkbox\" name=\"dhcp\" value=\"1\" <!--(IF DHCP = 1)-->checked<!--(ENDIF)--> > on</p>",
       "<p>DHCP <input type=\"checkbox\" name=\"dhcp\" value=\"1\" <!--(IF DHCP = 1)--> checked "
       "<!--(ENDIF)-->> on</p>"},
      {"two conditions in one control",
       "<p>Relay <input type=\"radio\" name=\"r\" <!--(IF PIN 3 = 1)-->checked<!--(ENDIF)--> "
       "<!--(IF PIN 4 = 1)-->disabled<!--(ENDIF)-->> on</p>",
       "<p>Relay <input type=\"radio\" name=\"r\" <!--(IF PIN 3 = 1)--> checked <!--(ENDIF)--> "
       "<!--(IF PIN 4 = 1)--> disabled <!--(ENDIF)-->> on</p>"},
      {"a cell coloured under a condition",
       "<table><tr><td <!--(IF PIN 1 = 1)-->bgcolor=\"red\"<!--(ENDIF)--> width=\"80\">Alarm</td></tr></table>",
       "<table><tr><td <!--(IF PIN 1 = 1)--> bgcolor=\"red\" <!--(ENDIF)--> width=\"80\">Alarm</td></tr></table>"},
      {"a field's value given whole", "<p>Address <input type=\"text\" <!--(READ IP)--> size=\"16\"> set</p>", ""},
      {"a field's value holding a tag", "<p>Mask <input type=\"text\" value=\"<!--(READ NMASK)-->\"> set</p>", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ModulePageEditor m;
    const std::string page = "<html><head><title>Net</title></head><body>" + row.body + "</body></html>";
    m.f.Editor->LoadFromString("\xEF\xBB\xBF" + m.Ext.LoadPage(page), true, false);
    EXPECT_EQ(m.Error, "");
    const std::string shown = rtl::WideToUtf8(m.f.Editor->Document()->Chunk().GetPlainText());
    for (const char* piece : {"checked", "disabled", ">", "zelbe", "bgcolor"})
      EXPECT_EQ(shown.find(piece), std::string::npos) << piece << " shows as the page's words: " << shown;
    const std::string saved = m.f.Editor->SaveToString(true, true);
    const std::string back = m.Ext.SavePage(saved);
    const std::string& meant = row.written.empty() ? row.body : row.written;
    EXPECT_NE(back.find(meant), std::string::npos) << back;
    EXPECT_EQ(ModuleTags(back), ModuleTags(page));
    // Out and in again: the same bytes.
    m.f.Editor->LoadFromString("\xEF\xBB\xBF" + m.Ext.LoadPage(back), true, false);
    EXPECT_EQ(m.Ext.SavePage(m.f.Editor->SaveToString(true, true)), back);
  }
}

}  // namespace
