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
