// A seeded editing soak: pages of the view's golden set and of the Apache
// manual edited by random keys, typing and clicks through the window
// manager, Enter and block selection among them. After every step the
// document's node list passes its own consistency check and nothing but
// the editor's own exception is raised; halfway and after the last step,
// the page written and loaded afresh lays out as the edited document and
// writes the same again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "KeyPage.h"

namespace {

using namespace htmlview;
using htmlview::testing::KeyPage;
using htmlview::testing::TextLines;
namespace fs = std::filesystem;
using htmlview::testing::kApacheManual;

constexpr int kStepsPerPage = 40;

std::string ReadFile(const fs::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The golden pages: small, so the address build soaks them too.
std::vector<fs::path> GoldenPages() {
  std::vector<fs::path> pages;
  for (const auto& e : fs::directory_iterator(fs::path(TOLVANE_TEST_DATA) / "htmlview" / "layout"))
    if (e.path().extension() == ".html") pages.push_back(e.path());
  std::sort(pages.begin(), pages.end());
  return pages;
}

// Every eighth page of the manual (sorted), with the module guide.
std::vector<fs::path> ManualPages() {
  std::vector<fs::path> manual, pages;
  if (fs::exists(kApacheManual))
    for (const auto& e : fs::recursive_directory_iterator(kApacheManual))
      if (e.path().extension() == ".html") manual.push_back(e.path());
  std::sort(manual.begin(), manual.end());
  for (size_t i = 0; i < manual.size(); i += 8) pages.push_back(manual[i]);
  if (fs::exists(kApacheManual / "developer" / "modguide.html")) pages.push_back(kApacheManual / "developer" / "modguide.html");
  std::sort(pages.begin(), pages.end());
  return pages;
}

const Integer kKeys[] = {psmKeyLeft,      psmKeyRight,    psmKeyUp,         psmKeyDown,        psmKeyHome,
                         psmKeyEnd,       psmKeyWordLeft, psmKeyWordRight,  psmKeyBackspace,   psmKeyDelete,
                         psmKeyTab,       psmKeyShiftTab, psmShiftEnter,    psmKeyPageDown,    psmKeyPageUp,
                         psmSelectAll,    psmSelectTextRun, psmKeyDocumentEnd, psmKeyDocumentStart, psmKeyEnter,
                         psmKeyEnter,     psmSelectBlock};

void Step(KeyPage& aPage, std::mt19937& aRandom) {
  const int kind = static_cast<int>(aRandom() % 10);
  if (kind < 6 || !aPage.Manager.FocusedNode()) {
    const Integer key = kKeys[aRandom() % std::size(kKeys)];
    Integer shift = 0;
    if (aRandom() % 4 == 0) shift |= ssShiftBit;
    if (aRandom() % 6 == 0) shift |= ssCtrlBit;
    TpsMessagePtr m = TpsMessage::Create(mrFocused, key);
    m->Shift = shift;
    aPage.Manager.SendToFocusedNode(m);
  } else if (kind < 8) {
    static const char* const kTexts[] = {"x", "word ", " ", "  two  ", "\t", "\xc3\xa9t\xc3\xa9", "a<b&c"};
    TpsMessagePtr m = TpsMessage::Create(mrFocused, psmInsertTypedText);
    m->WideText = rtl::Utf8ToWide(kTexts[aRandom() % std::size(kTexts)]);
    aPage.Manager.SendToFocusedNode(m);
  } else {
    // A press (sometimes a double one), a move and a release on a line.
    std::vector<TpsTextNode*> lines = TextLines(aPage.Body);
    if (lines.empty()) return;
    TpsTextNode* line = lines[aRandom() % lines.size()];
    const TpsRect r = line->GetAbsoluteRect();
    const Integer x = r.Left + static_cast<Integer>(aRandom() % static_cast<uint32_t>(std::max<Integer>(r.Right - r.Left, 1)));
    const Integer y = (r.Top + r.Bottom) / 2;
    aPage.Mouse(psmMouseDown, x, y, aRandom() % 5 == 0 ? 1 : 0, aRandom() % 4 == 0 ? ssDoubleBit : 0);
    aPage.Mouse(psmMouseMove, x + 5, y, 0);
    aPage.Mouse(psmMouseUp, x + 5, y, 0);
    aPage.Clock->Advance(1000);
  }
}

// The page written and loaded afresh lays out as the edited document
// does when laid out whole, and writes the same again. (The edited view
// itself may differ where the cursor left a block's end: blanks before it
// stay on the line until the block is laid out again, while a loaded block
// keeps its trailing blanks out of the flow.)
void ExpectSameAsAFreshLoad(KeyPage& aPage) {
  const std::string written = aPage.WrittenPage();
  KeyPage fresh(aPage.Width, aPage.Height);
  fresh.CheckEveryStep = false;
  fresh.Open(written, "", false);
  EXPECT_EQ(aPage.FreshLayout(), htmlview::testing::DumpLayout(fresh.Body)) << written;
  EXPECT_EQ(fresh.WrittenPage(), written);
}

// Written, read back and written again.
std::string RoundTrip(const std::string& aWritten) {
  KeyPage again(600, 400);
  again.CheckEveryStep = false;
  again.Open(aWritten, "", false);
  return again.WrittenPage();
}

bool AnImageIsSelected(TpsWindow* aWindow) {
  if (auto* image = dynamic_cast<TpsImageNode*>(aWindow)) return image->Selected;
  for (TpsWindow* c : aWindow->ChildList())
    if (AnImageIsSelected(c)) return true;
  for (TpsWindow* f : aWindow->FloatingWindows())
    if (AnImageIsSelected(f)) return true;
  return false;
}

Integer CursorCount(KeyPage& aPage) {
  Integer n = 0;
  std::unique_ptr<htmldoc::TpsDataChunk> chunk = aPage.Body->GetChunk(true);
  chunk->Check();
  for (const htmldoc::TpsChunkElement* e = chunk->First(); e; e = e->Next) n += e->Kind == htmldoc::ceCursor;
  return n;
}

// Seeds run on from aSeed, one per page; returns how many pages ended
// with a cursor and read back the same before the edits.
Integer Soak(const std::vector<fs::path>& pages, uint32_t seed) {
  Integer editorExceptions = 0, roundTrips = 0;
  for (const fs::path& path : pages) {
    SCOPED_TRACE(path.string());
    std::mt19937 random(seed++);
    KeyPage page(600, 400);
    // The steps are checked here, without a fresh layout each time.
    page.CheckEveryStep = false;
    page.Open(ReadFile(path), "", false);
    // The model writes some elements of the manual (code, pre, dl and the
    // like, kept as custom tags) so that a second reading differs; only
    // pages that read back the same before the edits are compared after.
    const std::string before = page.WrittenPage();
    const bool stable = RoundTrip(before) == before;
    for (int i = 0; i < kStepsPerPage; ++i) {
      SCOPED_TRACE(i);
      try {
        Step(page, random);
      } catch (const htmldoc::EpsHtmlEditException&) {
        ++editorExceptions;
      }
      // A click on an image selects it; the image takes the focus and the
      // line its cursor, until a click in the text places one again (this
      // host has no editor to leave image mode then).
      const Integer cursors = CursorCount(page);
      EXPECT_LE(cursors, 1) << page.WrittenPage();
      if (!AnImageIsSelected(page.Body)) {
        EXPECT_EQ(cursors, 1) << page.WrittenPage();
      }
      if (::testing::Test::HasFailure()) return roundTrips;
      if (stable && cursors == 1 && i % 20 == 19) ExpectSameAsAFreshLoad(page);
    }
    // A page left with an image selected has no cursor, and reading it
    // again would give its first line one.
    if (stable && CursorCount(page) == 1) ++roundTrips;
  }
  // The editor's own exception is allowed; the run shows how often.
  ::testing::Test::RecordProperty("EditorExceptions", editorExceptions);
  return roundTrips;
}

TEST(TextLineSoak, RandomEditsKeepTheDocumentWhole) {
  const std::vector<fs::path> pages = GoldenPages();
  ASSERT_FALSE(pages.empty());
  // The golden pages at least read back the same.
  EXPECT_GT(Soak(pages, 20261211), 10);
}

// The manual's pages are many and long: the normal build soaks them. The
// model writes none of them so that it reads back the same (see Soak), so
// the checks after every step are what this run holds them to.
TEST(TextLineSoakCorpus, RandomEditsKeepTheManualWhole) {
  const std::vector<fs::path> pages = ManualPages();
  ASSERT_FALSE(pages.empty()) << testkit::ApacheManualMissing();
  Soak(pages, 20261211 + static_cast<uint32_t>(GoldenPages().size()));
}

}  // namespace
