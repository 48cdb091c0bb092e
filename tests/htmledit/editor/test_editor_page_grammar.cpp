// Whole pages from the page grammar the page-save fuzz target reads, on
// fixed seeds: each loads as the main window loads a page, saves whole,
// loads again without a loading error and saves to the same bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "PageGrammar.h"

using namespace htmledittest;

TEST(EditorPageGrammar, GeneratedPagesSaveLoadAndSaveToTheSameBytes) {
  EditorOnForm f;
  f.Editor->OnSupportedCustomTag = [](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&, bool& aKeep) { aKeep = true; };
  int errors = 0;
  f.Editor->OnDocumentLoadingError = [&errors](htmldoc::TObjectPtr, const AnsiString&, const AnsiString&) { ++errors; };
  int loaded = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(1 + random() % 40);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    const std::string page = PageFrom(bytes.data(), bytes.size());
    SCOPED_TRACE(page);
    f.Editor->CodeGenerator.BeautifyCode = (bytes[0] & 0x40) != 0;
    errors = 0;
    f.Editor->LoadFromString("\xEF\xBB\xBF" + page, false, false);
    const std::string first = f.Editor->SaveToString(true, true);
    if (errors != 0) continue;
    ++loaded;
    f.Editor->LoadFromString("\xEF\xBB\xBF" + first, false, false);
    ASSERT_EQ(errors, 0) << first;
    ASSERT_EQ(f.Editor->SaveToString(true, true), first);
  }
  // Most of them load (what the check still refuses, a list item outside
  // any list among it, is reported and leaves the empty paragraph).
  EXPECT_GT(loaded, 150);
}

// Pages the fuzz target found saving differently the second time. A tag
// the editor keeps as written (a form, a font) that opened inside another
// such tag's content and was closed only after that content had ended took
// the outer tag's end and the words up to its own closing tag as its
// stored content: the first save wrote the two crossed and dropped the
// words between, the second dropped the next stretch. Such a tag ends with
// the content it stands in, as one the page never closed, and the closing
// tag further on stays where the page wrote it.
TEST(EditorPageGrammar, FoundPagesSaveAsTheyLoadedAndTheSameTheSecondTime) {
  // The bytes the fuzz target read, which the grammar makes a page of.
  const uint8_t kFound[] = {0x3c, 0x70, 0x3e, 0x61, 0x20, 0x3c, 0x69, 0x6e, 0x70, 0x75, 0x74, 0x20, 0x74, 0x79, 0x70,
                            0x65, 0x3d, 0x22, 0x63, 0x68, 0x65, 0x63, 0x6b, 0x62, 0x6f, 0x78, 0x22, 0x20, 0x01, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x35, 0x34, 0x66, 0x37, 0x6d, 0x64, 0x6c, 0x20, 0x74,
                            0x79, 0x70, 0x65, 0x3d, 0x22, 0x38, 0x20, 0x78, 0x22, 0x3d, 0x22, 0x44, 0x22, 0x20, 0x2f,
                            0x3e, 0x63, 0x68, 0x65, 0x63, 0x6b, 0x65, 0x64, 0x3c, 0x23, 0x5f, 0x20, 0x2f, 0x3e, 0x20,
                            0x77, 0x69, 0x64, 0x74, 0x68, 0x3d, 0x35, 0x3e, 0x78, 0x3c, 0x2f, 0x74, 0x64, 0x3e, 0x3c,
                            0x2f, 0x74, 0x72, 0x3e, 0x3c, 0x3e, 0x20, 0x3e, 0x20, 0x62, 0x3c, 0x2f, 0x70, 0x3e};
  struct Case {
    const char* name;
    std::string page;
    // The body as the first save writes it, unbeautified; empty where only
    // the two saves are compared.
    std::string body;
  };
  const Case cases[] = {
      {"the page the fuzz target found", PageFrom(kFound, sizeof kFound), ""},
      {"a form opened in a font, closed past it", "<font color=red><form action=x></font>a</form>b</form>c",
       "<font color=\"red\"><form action=x></font><div>a</div></form><div>b</div></form><div>c</div>"},
      {"in a paragraph", "<p><font color=red><form action=x></font>a</form>b</p>",
       "<p><font color=\"red\"><form action=x></font>a</form>b</p>"},
      {"in a center, a field in the form", "<center><form action=x><input type=text name=q></center>a</form>b",
       "<center><form action=x><input type=text name=q></center><div>a</div></form><div>b</div>"},
      {"the inner of two forms closed inside the font",
       "<font><form><form>a</form></font>b</form>c",
       "<font><form><form>a</form></font><div>b</div></form><div>c</div>"},
      {"a form closed inside its font (as before)", "<font color=red><form action=x>a</form></font>b",
       "<font color=\"red\"><form action=x>a</form></font><div>b</div>"},
      // Bare attributes were written name="name", and of an attribute
      // written twice the last took the first's place, which a browser
      // reads; a name begun by "=" (after a quoted value) was written empty.
      {"a cell's bare attribute", "<table><tr><td nowrap>a</td></tr></table>",
       "<table><tr><td nowrap>a</td></tr></table>"},
      {"a bare attribute after an unquoted value", "<table><tr><td width=5 nowrap>a</td></tr></table>",
       "<table><tr><td width=\"5\" nowrap>a</td></tr></table>"},
      {"an attribute written twice", "<p align=left class=k align=right>a</p>",
       "<p align=\"left\" class=\"k\" align=\"right\">a</p>"},
      {"a name begun by '='", "<p title=\"8 x\"=\"D\">a</p>", "<p title=\"8 x\" =\"d\">a</p>"},
  };
  EditorOnForm f;
  f.Editor->OnSupportedCustomTag = [](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&, bool& aKeep) { aKeep = true; };
  int errors = 0;
  f.Editor->OnDocumentLoadingError = [&errors](htmldoc::TObjectPtr, const AnsiString&, const AnsiString&) { ++errors; };
  for (const Case& c : cases) {
    for (const bool beautify : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (beautify ? ", beautified" : ""));
      f.Editor->CodeGenerator.BeautifyCode = beautify;
      errors = 0;
      f.Editor->LoadFromString("\xEF\xBB\xBF" + c.page, false, false);
      ASSERT_EQ(errors, 0);
      if (!c.body.empty() && !beautify) {
        EXPECT_EQ(f.Body(), c.body);
      }
      const std::string first = f.Editor->SaveToString(true, true);
      f.Editor->LoadFromString("\xEF\xBB\xBF" + first, false, false);
      ASSERT_EQ(errors, 0) << first;
      EXPECT_EQ(f.Editor->SaveToString(true, true), first);
    }
  }
}
