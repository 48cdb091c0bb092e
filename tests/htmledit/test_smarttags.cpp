// Smart tags on the Qt-free core: stand-in blocks and text lines over node
// lists, the scheduling and analysis threads, the link handler. The tests
// wait on the scheduling thread's idle hook, never on a sleep.
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "htmledit/control/psSmartTagLink.h"
#include "htmledit/control/psSmartTags.h"
#include "htmledit/doc/psDataChunk.h"
#include "rtl/CodePages.h"
#include "SmartTagLineText.h"

using namespace htmledit;
using htmldoc::TpsChunkElement;
using htmldoc::TpsDataChunk;

namespace {

// A text line over a node list of characters, answering as a view line does:
// its characters (nbsp as a blank), leading blanks left out, a trailing blank
// when it ends with a "br", the CRC-32 of its character ids.
class Line final : public IpsSmartTagNode {
 public:
  explicit Line(const std::u16string& aText, bool aEndsWithBr = false) : endsWithBr(aEndsWithBr) {
    for (char16_t c : aText) chunk.AddCharacter(c);
  }
  bool IsSmartTagBlock() override { return false; }
  Integer SmartTagChildCount() override { return 0; }
  IpsSmartTagNode* SmartTagChild(Integer) override { return nullptr; }
  void CollectSmartTagText(TpsSmartTagAnalysisBlock& aBlock) override {
    aBlock.AddText(this, Text(), chunk.GetCharacterIdsCrc());
  }
  void ClearSmartTags(Integer aKeepId) override { chunk.ClearSmartTagsExcept(aKeepId); }
  void SetSmartTag(const TpsSmartTagMarkRequest& aMark) override {
    std::vector<TpsChunkElement*> chars = Visible();
    if (aMark.First < 1 || aMark.Last > static_cast<Integer>(chars.size()) || aMark.First > aMark.Last) return;
    for (Integer i = aMark.First; i <= aMark.Last; ++i)
      if (chars[i - 1]->SmartTag().Marked) return;
    chunk.SetSmartTag(chars[aMark.First - 1], chars[aMark.Last - 1], true, aMark.MarkId, aMark.Handler);
  }

  std::vector<TpsChunkElement*> Visible() { return smarttagtest::ShownCharacters(chunk); }
  WideString Text() { return smarttagtest::ShownText(chunk, endsWithBr); }
  // Per visible character: the marking handler's id (0 unmarked) and
  // whether a new mark starts there.
  std::vector<std::pair<Integer, bool>> Marks() {
    std::vector<std::pair<Integer, bool>> marks;
    Integer previous = 0;
    for (TpsChunkElement* e : Visible()) {
      const htmldoc::TpsSmartTagMark m = e->SmartTag();
      const Integer handler = m.Marked ? static_cast<TpsSmartTagHandler*>(m.Handler)->Id() : 0;
      marks.push_back({handler, m.Marked && m.MarkId != previous});
      previous = m.Marked ? m.MarkId : 0;
    }
    return marks;
  }

  TpsDataChunk chunk;
  bool endsWithBr;
};

class Block final : public IpsSmartTagNode {
 public:
  bool IsSmartTagBlock() override {
    if (raise) throw rtl::Exception("broken block");
    ++visits;
    return true;
  }
  Integer SmartTagChildCount() override { return static_cast<Integer>(children.size()); }
  IpsSmartTagNode* SmartTagChild(Integer aIndex) override { return children[static_cast<size_t>(aIndex)]; }
  void CollectSmartTagText(TpsSmartTagAnalysisBlock&) override {}
  void ClearSmartTags(Integer) override {}
  void SetSmartTag(const TpsSmartTagMarkRequest&) override {}
  Line* AddLine(const std::u16string& aText, bool aBr = false) {
    lines.push_back(std::make_unique<Line>(aText, aBr));
    children.push_back(lines.back().get());
    return lines.back().get();
  }
  Block* AddBlock() {
    blocks.push_back(std::make_unique<Block>());
    children.push_back(blocks.back().get());
    return blocks.back().get();
  }
  std::vector<IpsSmartTagNode*> children;
  std::vector<std::unique_ptr<Line>> lines;
  std::vector<std::unique_ptr<Block>> blocks;
  std::atomic<bool> raise{false};
  std::atomic<int> visits{0};  // times a scan came by
};

class Editor final : public IpsSmartTagEditor {
 public:
  Editor() : thread(std::make_unique<TpsSmartTagThread>(this)) {
    thread->OnIdle = [this] {
      std::lock_guard<std::mutex> g(idleLock);
      idleGeneration = scanGeneration;
      ++idleCount;
      idleChanged.notify_all();
    };
  }
  ~Editor() {
    thread->Stop();
    if (thread->Started()) thread->WaitFor();
    thread.reset();
  }
  htmldoc::TpsDocumentAccess& DocumentLock() override { return lock; }
  IpsSmartTagNode* SmartTagRoot() override {
    // Called with the document mutex held at the start of every scan.
    scanGeneration = generation.load();
    ++scans;
    lastScanAt = std::chrono::steady_clock::now();
    scanTimes.push_back(lastScanAt);
    return &root;
  }
  IpsSmartTagNode* CaretBlock() override { return caretBlock; }
  void MarksChanged() override { ++marksChanged; }
  void SetPainting(bool aOn) override {
    if (aOn == painting) ++paintingMisuse;
    painting = aOn;
  }
  TpsSmartTagThread* SmartTagThread() override { return thread.get(); }
  bool SelectSmartTagFragment() override {
    calls.push_back("select");
    return fragmentAtCaret;
  }
  void InsertTagAroundSelection(const AnsiString& aTag, std::unique_ptr<htmldoc::TpsMarkupTag> aOuter) override {
    calls.push_back("insert " + aTag + (aOuter ? " outer " + aOuter->GetText() : ""));
  }
  void ReplaceSmartTagText(const AnsiString& aText) override { calls.push_back("replace " + aText); }

  // A change made under the lock; the next idle after it saw it.
  template <class F>
  void Edit(F aChange) {
    htmldoc::TpsDocumentLockGuard g(lock);
    aChange();
    ++generation;
  }
  // Waits until the scheduling thread went idle after a scan that began
  // after the last Edit.
  bool WaitIdle() {
    std::unique_lock<std::mutex> g(idleLock);
    const int wanted = generation.load();
    return idleChanged.wait_for(g, std::chrono::seconds(60), [&] { return idleGeneration >= wanted; });
  }
  void Start() { thread->Start(); }

  htmldoc::TpsDocumentAccess lock;
  Block root;
  IpsSmartTagNode* caretBlock = nullptr;
  std::atomic<int> marksChanged{0};
  std::atomic<bool> painting{true};
  std::atomic<int> paintingMisuse{0};
  std::vector<AnsiString> calls;
  bool fragmentAtCaret = true;
  std::atomic<int> generation{1};
  std::atomic<int> scans{0};
  int scanGeneration = 0;  // under the document mutex
  std::chrono::steady_clock::time_point lastScanAt;  // under the document mutex
  std::vector<std::chrono::steady_clock::time_point> scanTimes;  // under the document mutex
  std::mutex idleLock;
  std::condition_variable idleChanged;
  int idleGeneration = 0;
  int idleCount = 0;
  std::unique_ptr<TpsSmartTagThread> thread;
};

// Marks every word that equals its word.
class WordHandler : public TpsSmartTagHandler {
 public:
  explicit WordHandler(AnsiString aWord) : TpsSmartTagHandler(true), word(std::move(aWord)) {}
  void AnalyzeBlock(TpsSmartTagAnalysisBlock& aBlock) override {
    ++passes;
    for (Integer i = 0; i < aBlock.GetWordCount(); ++i)
      if (aBlock.GetWord(i) == word) MarkWord(aBlock, i, nullptr);
  }
  AnsiString word;
  std::atomic<int> passes{0};
};

// Marks the words that are longer than four characters, slowly; can be
// held at a gate and made to raise on a given word.
class SlowHandler : public TpsSmartTagHandler {
 public:
  SlowHandler() : TpsSmartTagHandler(true) {}
  void AnalyzeBlock(TpsSmartTagAnalysisBlock& aBlock) override {
    {
      std::unique_lock<std::mutex> g(gateLock);
      entered = true;
      gateChanged.notify_all();
      gateChanged.wait(g, [&] { return open; });
    }
    for (Integer i = 0; i < aBlock.GetWordCount(); ++i) {
      const WideString w = aBlock.GetWideWord(i);
      if (raiseOn.load() && rtl::WideToUtf8(w) == "boom") throw rtl::Exception("handler failure");
      if (w.size() > 4) MarkWord(aBlock, i, nullptr);
      std::this_thread::yield();
    }
  }
  void Close() {
    std::lock_guard<std::mutex> g(gateLock);
    open = false;
    entered = false;
  }
  void Open() {
    std::lock_guard<std::mutex> g(gateLock);
    open = true;
    gateChanged.notify_all();
  }
  bool WaitEntered() {
    std::unique_lock<std::mutex> g(gateLock);
    return gateChanged.wait_for(g, std::chrono::seconds(60), [&] { return entered; });
  }
  std::mutex gateLock;
  std::condition_variable gateChanged;
  bool open = true;
  bool entered = false;
  std::atomic<bool> raiseOn{false};
};

// A block's lines as the analysis sees them, without clearing their marks.
struct Snapshot final : IpsSmartTagNode {
  struct Proxy final : IpsSmartTagNode {
    explicit Proxy(Line* aLine) : line(aLine) {}
    bool IsSmartTagBlock() override { return false; }
    Integer SmartTagChildCount() override { return 0; }
    IpsSmartTagNode* SmartTagChild(Integer) override { return nullptr; }
    void CollectSmartTagText(TpsSmartTagAnalysisBlock& aBlock) override {
      aBlock.AddText(line, line->Text(), line->chunk.GetCharacterIdsCrc());
    }
    void ClearSmartTags(Integer) override {}
    void SetSmartTag(const TpsSmartTagMarkRequest&) override {}
    Line* line;
  };
  explicit Snapshot(Block& aBlock) {
    for (auto& line : aBlock.lines) proxies.push_back(std::make_unique<Proxy>(line.get()));
  }
  bool IsSmartTagBlock() override { return true; }
  Integer SmartTagChildCount() override { return static_cast<Integer>(proxies.size()); }
  IpsSmartTagNode* SmartTagChild(Integer aIndex) override { return proxies[static_cast<size_t>(aIndex)].get(); }
  void CollectSmartTagText(TpsSmartTagAnalysisBlock&) override {}
  void ClearSmartTags(Integer) override {}
  void SetSmartTag(const TpsSmartTagMarkRequest&) override {}
  std::vector<std::unique_ptr<Proxy>> proxies;
};

// What the handlers give over each line's final text on one thread, with
// the first mark on a character winning: per character the handler id and
// whether a mark starts there.
std::map<Line*, std::vector<std::pair<Integer, bool>>> Expected(Block& aRoot,
                                                                const std::vector<TpsSmartTagHandler*>& aHandlers) {
  std::map<Line*, std::vector<std::pair<Integer, bool>>> result;
  std::map<Line*, std::vector<Integer>> markIds;
  std::vector<Block*> blocks;
  std::function<void(Block*)> walk = [&](Block* b) {
    if (b != &aRoot) blocks.push_back(b);
    for (auto& child : b->blocks) walk(child.get());
  };
  walk(&aRoot);
  for (Block* b : blocks) {
    for (auto& line : b->lines) {
      result[line.get()].assign(line->Text().size() - line->endsWithBr, {0, false});
      markIds[line.get()].assign(line->Text().size(), 0);
    }
    // The lines' texts through stand-ins that keep the marks in place.
    Snapshot snapshot(*b);
    TpsSmartTagAnalysisBlock block(nullptr, &snapshot);
    block.Collect();
    block.Prepare();
    for (TpsSmartTagHandler* h : aHandlers)
      if (h->Enabled()) h->AnalyzeBlock(block);
    Integer fakeId = 0;
    for (const auto& mark : block.Queue()) {
      Line* line = static_cast<Line*>(mark.Node);
      auto& ids = markIds[line];
      bool free = true;
      for (Integer i = mark.First; i <= mark.Last; ++i) free = free && ids[i - 1] == 0;
      if (!free) continue;
      ++fakeId;
      for (Integer i = mark.First; i <= mark.Last; ++i) ids[i - 1] = fakeId;
    }
    // Handler ids per mark, in the order the marks were made.
    std::map<Integer, Integer> handlerOfFake;
    {
      std::map<Line*, std::vector<Integer>> shadow;
      for (auto& line : b->lines) shadow[line.get()].assign(line->Text().size(), 0);
      Integer id = 0;
      for (const auto& mark : block.Queue()) {
        auto& s = shadow[static_cast<Line*>(mark.Node)];
        bool free = true;
        for (Integer i = mark.First; i <= mark.Last; ++i) free = free && s[i - 1] == 0;
        if (!free) continue;
        ++id;
        handlerOfFake[id] = mark.HandlerId;
        for (Integer i = mark.First; i <= mark.Last; ++i) s[i - 1] = id;
      }
    }
    for (auto& line : b->lines) {
      auto& ids = markIds[line.get()];
      auto& out = result[line.get()];
      Integer previous = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        out[i] = {ids[i] ? handlerOfFake[ids[i]] : 0, ids[i] != 0 && ids[i] != previous};
        previous = ids[i];
      }
    }
  }
  return result;
}

void ExpectMarksAsOnOneThread(Editor& aEditor) {
  htmldoc::TpsDocumentLockGuard g(aEditor.lock);
  const auto expected = Expected(aEditor.root, aEditor.thread->Handlers().Items());
  for (const auto& [line, marks] : expected)
    EXPECT_EQ(line->Marks(), marks) << rtl::WideToUtf8(line->Text());
}

}  // namespace

TEST(SmartTagWords, SeparatorsSplitWords) {
  Block block;
  block.AddLine(u"it's a \u201Cquote\u201D, x-y_z (a)[b]{c} <d> e!f?g#h/i\\j\tk.l:m;n");
  block.AddLine(u"caf\u00e9\u2019s one\u00A0two", true);
  TpsSmartTagAnalysisBlock analysis(nullptr, &block);
  analysis.Collect();
  analysis.Prepare();
  std::vector<AnsiString> words;
  for (Integer i = 0; i < analysis.GetWordCount(); ++i) words.push_back(analysis.GetWord(i));
  // An apostrophe between two letters is part of the word, a typographic
  // one too; quotes around a word are not.
  const std::vector<AnsiString> expected = {"it's", "a", "quote", "x", "y", "z", "a", "b", "c", "d", "e", "f",
                                            "g",  "h", "i", "j",     "k", "l", "m", "n", "caf\xc3\xa9\xe2\x80\x99s",
                                            "one", "two"};
  EXPECT_EQ(words, expected);
  // Into one string reused from word to word (a handler's way): the same
  // words, a short one after a longer and after one that is not ASCII.
  AnsiString reused = "left over";
  for (Integer i = analysis.GetWordCount() - 1; i >= 0; --i) {
    analysis.GetWord(i, reused);
    EXPECT_EQ(reused, expected[static_cast<size_t>(i)]);
  }
  analysis.GetWord(99, reused);
  EXPECT_EQ(reused, "");
  // The second line's text: nbsp as a blank, the trailing blank of its "br".
  EXPECT_EQ(analysis.NodeText(1), u"caf\u00e9\u2019s one two ");
  EXPECT_EQ(analysis.Words().GetStringIndex(20), 1);
  EXPECT_EQ(analysis.Words().GetFirstChar(20), 1);
  EXPECT_EQ(analysis.Words().GetLastChar(20), 6);
  EXPECT_EQ(analysis.GetWord(99), "");
  EXPECT_EQ(analysis.GetWord(-1), "");
  // Leading blanks of a line are not its text; the hash is the sum of the lines' CRCs.
  EXPECT_EQ(analysis.Hash(), block.lines[0]->chunk.GetCharacterIdsCrc() + block.lines[1]->chunk.GetCharacterIdsCrc());
}

// The signs that are no letters for the spelling dialog split words here
// too: a percentage is its number, never a word of its own.
TEST(SmartTagWords, SignsThatAreNoLettersSplitWords) {
  struct Row {
    const char16_t* text;
    std::vector<AnsiString> words;
  };
  const Row rows[] = {
      {u"50% 10%, 35%.", {"50", "10", "35"}},
      {u"80%tiger", {"80", "tiger"}},
      {u"a+b=c $5 x*y @me ^up `q` p|q ~z", {"a", "b", "c", "5", "x", "y", "me", "up", "q", "p", "q", "z"}},
      {u"R&D don't", {"R&D", "don't"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(rtl::WideToUtf8(row.text));
    Block block;
    block.AddLine(row.text);
    TpsSmartTagAnalysisBlock analysis(nullptr, &block);
    analysis.Collect();
    analysis.Prepare();
    std::vector<AnsiString> words;
    for (Integer i = 0; i < analysis.GetWordCount(); ++i) words.push_back(analysis.GetWord(i));
    EXPECT_EQ(words, row.words);
  }
}

TEST(SmartTagWords, MarkWordAndMarkRange) {
  Block block;
  Line* a = block.AddLine(u"ab cd");
  Line* b = block.AddLine(u"ef gh");
  TpsSmartTagAnalysisBlock analysis(nullptr, &block);
  analysis.Collect();
  analysis.Prepare();
  WordHandler h("x");
  h.SetId(3);
  h.MarkWord(analysis, 4, nullptr);  // outside the list: nothing
  h.MarkWord(analysis, -1, nullptr);
  EXPECT_TRUE(analysis.Queue().empty());
  h.MarkWord(analysis, 2, nullptr);  // "ef"
  ASSERT_EQ(analysis.Queue().size(), 1u);
  EXPECT_EQ(analysis.Queue()[0].Node, b);
  EXPECT_EQ(analysis.Queue()[0].First, 1);
  EXPECT_EQ(analysis.Queue()[0].Last, 2);
  EXPECT_EQ(analysis.Queue()[0].HandlerId, 3);
  // Across both lines: "cdef" plus the blank is 4..7 of "ab cdef gh".
  h.MarkRange(analysis, 4, 7, nullptr);
  ASSERT_EQ(analysis.Queue().size(), 3u);
  EXPECT_EQ(analysis.Queue()[1].Node, a);
  EXPECT_EQ(analysis.Queue()[1].First, 4);
  EXPECT_EQ(analysis.Queue()[1].Last, 5);
  EXPECT_EQ(analysis.Queue()[2].Node, b);
  EXPECT_EQ(analysis.Queue()[2].First, 1);
  EXPECT_EQ(analysis.Queue()[2].Last, 2);
  EXPECT_EQ(analysis.Queue()[1].MarkId, analysis.Queue()[2].MarkId);
  h.MarkRange(analysis, 7, 4, nullptr);   // reversed
  h.MarkRange(analysis, 0, 3, nullptr);   // before the text
  h.MarkRange(analysis, 9, 11, nullptr);  // past it
  EXPECT_EQ(analysis.Queue().size(), 3u);
  // Delivery: the first mark of a character wins.
  analysis.DeliverMarks();
  EXPECT_EQ(b->Marks()[0], (std::pair<Integer, bool>{3, true}));
  EXPECT_EQ(a->Marks()[3], (std::pair<Integer, bool>{3, true}));
  EXPECT_EQ(a->Marks()[0].first, 0);
}

TEST(SmartTagWords, MarkRangePassesOverEmptyLines) {
  Block block;
  Line* a = block.AddLine(u"ab");
  block.AddLine(u"   ");  // blanks only: no text of its own
  Line* c = block.AddLine(u"cd");
  TpsSmartTagAnalysisBlock analysis(nullptr, &block);
  analysis.Collect();
  analysis.Prepare();
  ASSERT_EQ(analysis.NodeTextCount(), 3);
  EXPECT_EQ(analysis.NodeText(1), u"");
  WordHandler h("x");
  h.MarkRange(analysis, 2, 3, nullptr);
  ASSERT_EQ(analysis.Queue().size(), 2u);
  EXPECT_EQ(analysis.Queue()[0].Node, a);
  EXPECT_EQ(analysis.Queue()[1].Node, c);
  for (const TpsSmartTagMarkRequest& mark : analysis.Queue()) EXPECT_LE(mark.First, mark.Last);
}

TEST(SmartTagHandlers, ListAndEnabledFlag) {
  struct Counting : TpsSmartTagHandler {
    Counting() : TpsSmartTagHandler(false) {}
    void DoEnabled() override { ++on; }
    void DoDisabled() override { ++off; }
    int on = 0, off = 0;
  };
  Counting h;
  EXPECT_EQ(h.Id(), 0);
  EXPECT_EQ(h.MarkColor(), 0x8000u);
  EXPECT_EQ(h.Name(), "<unnamed>");
  EXPECT_EQ(h.Description(), "<no description available>");
  EXPECT_FALSE(h.HasSetup());
  h.SetEnabled(false);
  h.SetEnabled(true);
  h.SetEnabled(true);
  h.SetEnabled(false);
  EXPECT_EQ(h.on, 1);
  EXPECT_EQ(h.off, 1);

  TpsSmartTagHandlerList list(true);
  auto* a = new WordHandler("a");
  auto* b = new WordHandler("b");
  auto* c = new WordHandler("c");
  list.Add(a, true);
  list.Add(b, true);
  list.Add(c, false);
  EXPECT_EQ(a->Id(), 1);
  EXPECT_EQ(b->Id(), 2);
  EXPECT_EQ(c->Id(), 0);
  EXPECT_EQ(list.FindById(2), b);
  EXPECT_EQ(list.IndexOfId(7), -1);
  EXPECT_EQ(list.FindById(7), nullptr);
  list.MoveHandler(2, 0);
  EXPECT_EQ(list.Items(), (std::vector<TpsSmartTagHandler*>{b, a, c}));
  list.MoveHandler(9, 0);  // no such id
  EXPECT_EQ(list.Get(0), b);
}

TEST(SmartTagLink, FindUrl) {
  struct Case {
    const char* name;
    std::u16string text;
    Integer start;
    bool found;
    Integer first, last;
  };
  const Case cases[] = {
      {"www. before a sentence's full stop", u"See www.example.com.", 1, true, 5, 19},
      {"upper case found, positions the text's", u"Go HTTP://EXAMPLE.ORG/X now", 1, true, 4, 23},
      {"mend: mailto: without slashes", u"mail mailto:a@b.org", 1, true, 6, 19},
      {"mend: https", u"at https://a.org", 1, true, 4, 16},
      {"mend: first occurring prefix wins", u"www.a.org and http://b.org", 1, true, 1, 9},
      {"the later address from its start", u"www.a.org and http://b.org", 10, true, 15, 26},
      {"tabs and punctuation do not end it", u"ftp://a\tb,c", 1, true, 1, 11},
      {"mend: trailing punctuation and quotes", u"\"news://a.b?!\", said", 1, true, 2, 11},
      {"mend: unmatched bracket dropped", u"(see http://a.org/x)", 1, true, 6, 19},
      {"matched bracket kept", u"http://w.org/F_(x) y", 1, true, 1, 18},
      {"mend: square bracket", u"[www.a.org]", 1, true, 2, 10},
      {"prefix alone is no address", u"www. and http:// then www.x.y", 1, true, 23, 29},
      {"none", u"nothing here", 1, false, 0, 0},
      {"start below 1", u"www.a.b", 0, false, 0, 0},
      {"start past the end", u"www.a.b", 8, false, 0, 0},
  };
  for (const Case& c : cases) {
    Integer first = 0, last = 0;
    EXPECT_EQ(TpsSmartTagCreateLinkHandler::FindUrl(c.text, c.start, first, last), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(first, c.first) << c.name;
      EXPECT_EQ(last, c.last) << c.name;
    }
  }
}

TEST(SmartTagLink, ClickBuildsTheLinkFromTheHostsAnswer) {
  Editor editor;
  auto* handler = new TpsSmartTagCreateLinkHandler(true, 0xFF0000, nullptr);
  EXPECT_EQ(handler->Name(), "URL Creator");
  EXPECT_EQ(handler->MarkColor(), 0xFF0000u);
  handler->SetEditor(&editor);
  const Integer id = editor.thread->AddHandler(handler);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(editor.thread->GetHandlerColor(id), 0xFF0000u);
  // No callback: nothing.
  editor.thread->SmartTagClicked(id, 5, nullptr, "www.a.org", {}, {});
  EXPECT_TRUE(editor.calls.empty());
  EXPECT_EQ(editor.thread->LastClickedMarkId(), 5);
  AnsiString seenUrl, seenHtml, answer;
  handler->OnCreateLink = [&](TpsSmartTagCreateLinkHandler* aSender, const TpsPoint2& aPoint, const TpsRect2& aRect,
                              const AnsiString& aUrl, AnsiString& aReplacement, AnsiString& aHtml,
                              std::unique_ptr<htmldoc::TpsMarkupTag>& aOuter) {
    EXPECT_EQ(aSender, handler);
    EXPECT_EQ(aPoint.X, 7);
    EXPECT_EQ(aRect.Right, 40);
    seenUrl = aUrl;
    seenHtml = aHtml;
    aReplacement = answer;
    if (!answer.empty()) aOuter = std::make_unique<htmldoc::TpsMarkupTag>("<b>");
  };
  // An empty replacement changes nothing.
  editor.thread->SmartTagClicked(id, 6, nullptr, "http://a.org/\"x<y>", {0, 0, 40, 9}, {7, 3});
  EXPECT_EQ(seenUrl, "http://a.org/\"x<y>");
  EXPECT_EQ(seenHtml, "<a href=\"http://a.org/%22x%3Cy%3E\">");
  EXPECT_TRUE(editor.calls.empty());
  answer = "the site";
  editor.thread->SmartTagClicked(id, 6, nullptr, "www.a.org", {0, 0, 40, 9}, {7, 3});
  EXPECT_EQ(editor.calls, (std::vector<AnsiString>{"select", "insert <a href=\"www.a.org\"> outer <b>",
                                                    "replace the site"}));
  editor.calls.clear();
  editor.fragmentAtCaret = false;
  editor.thread->SmartTagClicked(id, 6, nullptr, "www.a.org", {0, 0, 40, 9}, {7, 3});
  EXPECT_EQ(editor.calls, (std::vector<AnsiString>{"select"}));
}

TEST(SmartTagThreads, MarksEqualOneThreadRunAfterConcurrentEdits) {
  Editor editor;
  auto* link = new TpsSmartTagCreateLinkHandler(true, 0xFF0000, nullptr);
  auto* slow = new SlowHandler;
  auto* word = new WordHandler("longer");  // also a slow handler's word: the first in order wins
  for (TpsSmartTagHandler* h : std::vector<TpsSmartTagHandler*>{link, slow, word}) {
    h->SetEditor(&editor);
    editor.thread->AddHandler(h);
  }
  std::mt19937 random(25);
  const std::u16string pieces[] = {u"word ", u"www.site.org ", u"longer ", u"http://a.b/c). ", u"x ", u"(y) "};
  std::vector<Line*> lines;
  editor.Edit([&] {
    for (int b = 0; b < 12; ++b) {
      Block* block = b % 4 == 3 ? editor.root.blocks.back()->AddBlock() : editor.root.AddBlock();
      for (int l = 0; l < 3; ++l) {
        std::u16string text;
        for (int p = 0; p < 4; ++p) text += pieces[random() % 6];
        lines.push_back(block->AddLine(text, l == 1));
      }
    }
  });
  editor.Start();
  ASSERT_TRUE(editor.WaitIdle());
  ExpectMarksAsOnOneThread(editor);
  // Edits while the handlers run: characters typed into random lines.
  for (int step = 0; step < 60; ++step) {
    editor.Edit([&] {
      Line* line = lines[random() % lines.size()];
      TpsChunkElement* at = line->chunk.First();
      for (unsigned k = random() % 5; k && at->Next; --k) at = at->Next;
      const std::u16string insert = pieces[random() % 6];
      for (auto it = insert.rbegin(); it != insert.rend(); ++it) line->chunk.InsertCharacter(*it, at, true);
      editor.caretBlock = nullptr;
    });
    editor.thread->RestartCaretBlock();
  }
  ASSERT_TRUE(editor.WaitIdle());
  ExpectMarksAsOnOneThread(editor);
  EXPECT_GT(editor.marksChanged.load(), 0);
  // Disabling a handler analyses everything again without its marks.
  editor.Edit([&] {});
  word->SetEnabled(false);
  ASSERT_TRUE(editor.WaitIdle());
  ExpectMarksAsOnOneThread(editor);
  // Idle after the last edit is not idle for good: the handler's wake can
  // start one more scan. Once the thread has ended, painting must be on.
  editor.thread->Stop();
  editor.thread->WaitFor();
  EXPECT_EQ(editor.paintingMisuse.load(), 0);
  EXPECT_TRUE(editor.painting.load());
}

TEST(SmartTagThreads, LockMidAnalysisGetsTheDocumentAndTheBlockIsAnalysedAgain) {
  Editor editor;
  auto* slow = new SlowHandler;
  slow->SetEditor(&editor);
  editor.thread->AddHandler(slow);
  Line* line = nullptr;
  editor.Edit([&] { line = editor.root.AddBlock()->AddLine(u"several lengthy words"); });
  slow->Close();
  editor.Start();
  ASSERT_TRUE(slow->WaitEntered());
  // The analysis is held inside the handler; the lock must not wait for it.
  editor.lock.Lock();
  EXPECT_EQ(editor.lock.LockCount(), 1);
  EXPECT_FALSE(editor.lock.YieldEvent().IsSet());
  EXPECT_EQ(line->Marks()[0].first, 0);  // nothing delivered
  ++editor.generation;
  editor.lock.Unlock();
  slow->Open();
  ASSERT_TRUE(editor.WaitIdle());
  ExpectMarksAsOnOneThread(editor);
  EXPECT_EQ(line->Marks()[0], (std::pair<Integer, bool>{1, true}));
}

// A block read again (its text unchanged, the caret's block) keeps its
// marks while the reading runs: a user who takes the document meanwhile
// (a right click on a marked word) finds them there, not a block the
// reading had cleared and then gave up.
TEST(SmartTagThreads, AReadingCutShortLeavesTheBlocksMarksAsTheyWere) {
  Editor editor;
  auto* slow = new SlowHandler;
  slow->SetEditor(&editor);
  editor.thread->AddHandler(slow);
  Block* block = nullptr;
  Line* line = nullptr;
  editor.Edit([&] {
    block = editor.root.AddBlock();
    line = block->AddLine(u"several lengthy words");
  });
  editor.Start();
  ASSERT_TRUE(editor.WaitIdle());
  const std::vector<std::pair<Integer, bool>> marked = line->Marks();
  ASSERT_EQ(marked[0], (std::pair<Integer, bool>{1, true}));
  slow->Close();
  editor.Edit([&] { editor.caretBlock = block; });
  editor.thread->RestartCaretBlock();
  ASSERT_TRUE(slow->WaitEntered());
  editor.lock.Lock();
  EXPECT_EQ(line->Marks(), marked) << "the reading the user cut short took the marks away";
  ++editor.generation;
  editor.lock.Unlock();
  slow->Open();
  ASSERT_TRUE(editor.WaitIdle());
  ExpectMarksAsOnOneThread(editor);
  EXPECT_EQ(line->Marks(), marked);
}

TEST(SmartTagThreads, RaisingHandlersBlockStaysUnmarkedAndIsRetried) {
  Editor editor;
  auto* word = new WordHandler("plain");
  auto* slow = new SlowHandler;
  for (TpsSmartTagHandler* h : std::vector<TpsSmartTagHandler*>{word, slow}) {
    h->SetEditor(&editor);
    editor.thread->AddHandler(h);
  }
  slow->raiseOn = true;
  Line* bad = nullptr;
  Line* good = nullptr;
  editor.Edit([&] {
    bad = editor.root.AddBlock()->AddLine(u"plain boom lengthy");
    good = editor.root.AddBlock()->AddLine(u"plain lengthy");
  });
  editor.Start();
  ASSERT_TRUE(editor.WaitIdle());
  // The failed pass gave nothing, not even the first handler's mark.
  for (const auto& m : bad->Marks()) EXPECT_EQ(m.first, 0);
  EXPECT_EQ(good->Marks()[0].first, 1);
  EXPECT_EQ(good->Marks()[6].first, 2);
  // Not recorded: the next wake analyses it again.
  slow->raiseOn = false;
  editor.Edit([&] { editor.caretBlock = nullptr; });
  editor.thread->RestartCaretBlock();
  ASSERT_TRUE(editor.WaitIdle());
  ExpectMarksAsOnOneThread(editor);
  EXPECT_EQ(bad->Marks()[0].first, 1);
}

TEST(SmartTagThreads, RaisingScanLeavesTheLockFreeAndPaintingOn) {
  Editor editor;
  auto* word = new WordHandler("a");
  word->SetEditor(&editor);
  editor.thread->AddHandler(word);
  editor.Edit([&] {
    editor.root.AddBlock()->AddLine(u"a b");
    editor.root.AddBlock()->raise = true;
  });
  editor.Start();
  editor.thread->WaitFor();  // the thread ends quietly
  EXPECT_TRUE(editor.thread->Finished());
  EXPECT_TRUE(editor.painting.load());
  EXPECT_TRUE(editor.lock.Mutex().WaitFor(0));
  editor.lock.Mutex().Release();
  editor.lock.Lock();  // the user-interface thread gets the document at once
  EXPECT_FALSE(editor.lock.YieldEvent().IsSet());
  editor.lock.Unlock();
}

// The user-interface thread takes the document after every block the
// analysis delivers, as painting the marks does: each scan cut short goes
// on from the block it stopped at, so the page's first block is read about
// once however often that happens, not once per scan, and the page ends
// marked as one run on one thread marks it.
TEST(SmartTagThreads, ScanCutShortGoesOnFromTheBlockItStoppedAt) {
  Editor editor;
  std::atomic<Integer> lockedAfter{0};  // the deliveries the taker has answered
  std::atomic<bool> done{false};        // the taker has stopped
  // Each block waits, while the taker runs, for it to have taken the
  // document after the blocks delivered before it.
  struct Waiting : WordHandler {
    Waiting(::Editor& aEditor, std::atomic<Integer>& aLocked, std::atomic<bool>& aDone)
        : WordHandler("flag"), editor(aEditor), locked(aLocked), done(aDone) {}
    void AnalyzeBlock(TpsSmartTagAnalysisBlock& aBlock) override {
      // The taker always comes (it spins); the bound only keeps a broken
      // lock from hanging the test. A short one let a taker that a busy
      // machine held back miss whole batches, and the scan was then seldom
      // cut short.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (!done.load() && locked.load() < editor.thread->BlocksDelivered.load() &&
             std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
      WordHandler::AnalyzeBlock(aBlock);
    }
    ::Editor& editor;
    std::atomic<Integer>& locked;
    std::atomic<bool>& done;
  };
  auto* handler = new Waiting(editor, lockedAfter, done);
  handler->SetEditor(&editor);
  editor.thread->AddHandler(handler);
  constexpr int kBlocks = 60;
  editor.Edit([&] {
    for (int b = 0; b < kBlocks; ++b)
      editor.root.AddBlock()->AddLine(u"line " + std::u16string(b % 3 ? u"plain" : u"flag") + u" text");
  });
  std::thread taker([&] {
    while (!done) {
      const Integer delivered = editor.thread->BlocksDelivered.load();
      if (delivered == lockedAfter.load()) {
        std::this_thread::yield();
        continue;
      }
      editor.lock.Lock();
      editor.lock.Unlock();
      lockedAfter = delivered;
    }
  });
  editor.Start();
  const bool idle = editor.WaitIdle();
  done = true;
  taker.join();
  ASSERT_TRUE(idle);
  ExpectMarksAsOnOneThread(editor);
  ASSERT_GE(editor.scans.load(), 4) << "the scan was seldom cut short";
  // Come by when read, when the scan goes on from it after its batch was
  // read (the document let go meanwhile), and again only when a scan
  // stopped right at it.
  EXPECT_LE(editor.root.blocks.front()->visits.load(), 3);
  int visits = 0;
  for (const auto& block : editor.root.blocks) visits += block->visits.load();
  // Each scan that goes on comes again by the blocks it had gathered for
  // the batch the user cut short and not read: after a delivery the next
  // batch is two blocks at most here (the taker answers within its first).
  EXPECT_LE(visits, kBlocks + 2 * editor.scans.load());
}

// A long pass hands the analysis thread its blocks in batches: on a busy
// machine each hand-over (two thread switches) can wait for a time slice,
// and one per block kept a page of a few megabytes busy for seconds after
// it opened.
TEST(SmartTagThreads, ALongPassHandsItsBlocksOverInBatches) {
  Editor editor;
  auto* handler = new WordHandler("flag");
  handler->SetEditor(&editor);
  editor.thread->AddHandler(handler);
  constexpr int kBlocks = 500;
  editor.Edit([&] {
    for (int b = 0; b < kBlocks; ++b)
      editor.root.AddBlock()->AddLine(u"line " + std::u16string(b % 3 ? u"plain" : u"flag") + u" text");
  });
  editor.Start();
  ASSERT_TRUE(editor.WaitIdle());
  // Each block once (the check below reads them all once more).
  EXPECT_EQ(handler->passes.load(), kBlocks);
  EXPECT_EQ(editor.thread->BlocksDelivered.load(), kBlocks);
  // Batches of 1, 2, 4 ... 64 blocks, then 64 each: 13 for 500 blocks.
  EXPECT_LE(editor.thread->Handovers.load(), 13);
  ExpectMarksAsOnOneThread(editor);
}

namespace {

// Rewrites the line's text, as typing into it does.
void Retype(Line* aLine, const std::u16string& aText) {
  aLine->chunk.Clear();
  for (char16_t c : aText) aLine->chunk.AddCharacter(c);
}

// Marks "flag" and counts each block's readings; holds the reading at the
// first block whose text holds "gate" until opened.
struct GatedHandler : WordHandler {
  GatedHandler() : WordHandler("flag") {}
  void AnalyzeBlock(TpsSmartTagAnalysisBlock& aBlock) override {
    {
      std::unique_lock<std::mutex> g(lock);
      ++reads[aBlock.BlockText()];
      if (aBlock.BlockText().find(u"gate") != std::u16string::npos && !held) {
        held = true;
        changed.notify_all();
        changed.wait(g, [&] { return open; });
      }
    }
    WordHandler::AnalyzeBlock(aBlock);
  }
  bool WaitHeld() {
    std::unique_lock<std::mutex> g(lock);
    return changed.wait_for(g, std::chrono::seconds(60), [&] { return held; });
  }
  void Open() {
    std::lock_guard<std::mutex> g(lock);
    open = true;
    changed.notify_all();
  }
  int Reads(const std::u16string& aText) {
    std::lock_guard<std::mutex> g(lock);
    return reads[aText];
  }
  std::mutex lock;
  std::condition_variable changed;
  bool held = false, open = false;
  std::map<std::u16string, int> reads;
};

}  // namespace

// The user takes the document in the middle of a batch (a paint, the
// caret moved): at once, as the analysis reads copies only. Taking it
// cuts nothing short: the batch is read on and marked once the user lets
// the document be, each block read once.
TEST(SmartTagThreads, AUserTakingTheDocumentMidBatchGetsItAtOnceAndTheBatchReadsOn) {
  Editor editor;
  auto* handler = new GatedHandler;
  handler->SetEditor(&editor);
  editor.thread->AddHandler(handler);
  // Batches of 1, 2 and 4 blocks: the third holds blocks 3 to 6, and the
  // reading is held at block 5.
  constexpr int kBlocks = 10, kGate = 5, kBatch = 3;
  std::vector<Line*> lines;
  std::vector<std::u16string> texts;
  editor.Edit([&] {
    for (int b = 0; b < kBlocks; ++b) {
      texts.push_back(u"line " + rtl::Utf8ToWide(std::to_string(b)) + (b == kGate ? u" gate" : u"") + u" flag");
      lines.push_back(editor.root.AddBlock()->AddLine(texts.back()));
    }
  });
  editor.Start();
  ASSERT_TRUE(handler->WaitHeld());
  {
    htmldoc::TpsDocumentLockGuard g(editor.lock);
    EXPECT_FALSE(editor.lock.YieldEvent().IsSet());
    for (int b = 0; b < kBlocks; ++b) {
      bool marked = false;
      for (const auto& [id, starts] : lines[static_cast<size_t>(b)]->Marks()) marked = marked || id != 0;
      EXPECT_EQ(marked, b < kBatch) << "block " << b;
    }
    ++editor.generation;
  }
  handler->Open();
  ASSERT_TRUE(editor.WaitIdle());
  for (int b = 0; b < kBlocks; ++b) EXPECT_EQ(handler->Reads(texts[static_cast<size_t>(b)]), 1) << "block " << b;
  ExpectMarksAsOnOneThread(editor);
}

// While the user holds the document (a key, its repaint) the analysis
// begins no further block: the key would wait for a processor the reading
// holds. The block it is in is read to its end, and the batch goes on from
// the next block once the document is let go, each block read once.
TEST(SmartTagThreads, TheReadingKeepsStillAtABlockWhileTheUserHoldsTheDocument) {
  Editor editor;
  auto* handler = new GatedHandler;
  handler->SetEditor(&editor);
  editor.thread->AddHandler(handler);
  // The third batch holds blocks 3 to 6; the reading is held at block 5.
  constexpr int kBlocks = 10, kGate = 5;
  std::vector<std::u16string> texts;
  editor.Edit([&] {
    for (int b = 0; b < kBlocks; ++b) {
      texts.push_back(u"line " + rtl::Utf8ToWide(std::to_string(b)) + (b == kGate ? u" gate" : u"") + u" flag");
      editor.root.AddBlock()->AddLine(texts.back());
    }
  });
  editor.Start();
  ASSERT_TRUE(handler->WaitHeld());
  {
    htmldoc::TpsDocumentLockGuard g(editor.lock);
    handler->Open();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!editor.lock.ReaderWaiting() && handler->Reads(texts[kGate + 1]) == 0 &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::yield();
    EXPECT_TRUE(editor.lock.ReaderWaiting()) << "the reading went on beside the user";
    EXPECT_EQ(handler->Reads(texts[kGate + 1]), 0) << "a block was begun while the user held the document";
    ++editor.generation;
  }
  ASSERT_TRUE(editor.WaitIdle());
  EXPECT_FALSE(editor.lock.ReaderWaiting());
  for (int b = 0; b < kBlocks; ++b) EXPECT_EQ(handler->Reads(texts[static_cast<size_t>(b)]), 1) << "block " << b;
  ExpectMarksAsOnOneThread(editor);
}

namespace {

// A block's line that notes every mark and clear it is given: a mark on
// text other than the handler's word was made for text the line no longer
// holds, and a line taken out of the page must get none.
struct WatchedLine final : IpsSmartTagNode {
  explicit WatchedLine(Line* aLine) : line(aLine) {}
  bool IsSmartTagBlock() override { return false; }
  Integer SmartTagChildCount() override { return 0; }
  IpsSmartTagNode* SmartTagChild(Integer) override { return nullptr; }
  void CollectSmartTagText(TpsSmartTagAnalysisBlock& aBlock) override {
    aBlock.AddText(this, line->Text(), line->chunk.GetCharacterIdsCrc());
  }
  void ClearSmartTags(Integer aKeepId) override {
    if (gone) {
      stale.push_back("cleared after the line was freed");
      return;
    }
    line->ClearSmartTags(aKeepId);
  }
  void SetSmartTag(const TpsSmartTagMarkRequest& aMark) override {
    if (gone) {
      stale.push_back("marked after the line was freed");
      return;
    }
    const WideString text = line->Text();
    const WideString marked =
        aMark.First >= 1 && aMark.Last <= static_cast<Integer>(text.size()) && aMark.First <= aMark.Last
            ? text.substr(static_cast<size_t>(aMark.First - 1), static_cast<size_t>(aMark.Last - aMark.First + 1))
            : u"<outside the line>";
    if (marked != u"flag") stale.push_back("marked \"" + rtl::WideToUtf8(marked) + "\"");
    line->SetSmartTag(aMark);
  }
  Line* line;
  bool gone = false;  // under the document lock
  std::vector<AnsiString> stale;  // under the document lock
};

}  // namespace

// An edit that comes while a batch is read takes the document at once, as
// a key does, and cuts the reading short. The blocks read before it are
// marked only where they still stand as they were read; a block freed,
// changed or moved meanwhile is read again, and no mark lands on text it
// was not made for.
TEST(SmartTagThreads, AnEditWhileABatchIsReadGetsTheDocumentAndNothingStaleIsMarked) {
  // Batches of 1, 2 and 4 blocks: the third holds blocks 3 to 6; blocks 3
  // and 4 are read when the reading is held at block 5.
  constexpr int kBlocks = 10, kGate = 5;
  enum TEdit { eFreeReadBlock, eRetypeReadBlock, eBlockBefore, eBlockAfter };
  struct EditCase {
    const char* Name;
    TEdit Edit;
    int Block3Reads;  // the batch's first block: read again only when it moved
  };
  const EditCase cases[] = {
      {"a block read and not yet marked is freed", eFreeReadBlock, 1},
      {"a block read and not yet marked is retyped", eRetypeReadBlock, 1},
      {"a block is put in before the batch", eBlockBefore, 2},
      {"a block after the batch is retyped", eBlockAfter, 1},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Editor editor;
    auto* handler = new GatedHandler;
    handler->SetEditor(&editor);
    editor.thread->AddHandler(handler);
    std::vector<std::unique_ptr<WatchedLine>> watched;
    std::vector<std::u16string> texts;
    editor.Edit([&] {
      for (int b = 0; b < kBlocks; ++b) {
        texts.push_back(u"line " + rtl::Utf8ToWide(std::to_string(b)) + (b == kGate ? u" gate" : u"") + u" flag");
        Block* block = editor.root.AddBlock();
        watched.push_back(std::make_unique<WatchedLine>(block->AddLine(texts.back())));
        block->children.back() = watched.back().get();
      }
    });
    editor.Start();
    ASSERT_TRUE(handler->WaitHeld());
    // The document is free while the batch is read: a key takes it at
    // once, not after the thread holding it gets a processor again.
    bool free = false;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         !free && std::chrono::steady_clock::now() < until;)
      free = editor.lock.Mutex().WaitFor(0);
    if (free) editor.lock.Mutex().Release();
    EXPECT_TRUE(free) << "the scan held the document while its batch was read";
    editor.Edit([&] {
      switch (c.Edit) {
        case eFreeReadBlock:
          watched[4]->gone = true;
          editor.root.children.erase(editor.root.children.begin() + 4);
          editor.root.blocks.erase(editor.root.blocks.begin() + 4);
          break;
        case eRetypeReadBlock:
          Retype(watched[4]->line, u"line 4 text");
          break;
        case eBlockBefore:
          editor.root.blocks.insert(editor.root.blocks.begin(), std::make_unique<Block>());
          editor.root.children.insert(editor.root.children.begin(), editor.root.blocks.front().get());
          watched.push_back(std::make_unique<WatchedLine>(editor.root.blocks.front()->AddLine(u"new flag")));
          editor.root.blocks.front()->children.back() = watched.back().get();
          break;
        case eBlockAfter:
          Retype(watched[8]->line, u"line 8 text flag");
          break;
      }
    });
    editor.thread->RestartCaretBlock();
    handler->Open();
    ASSERT_TRUE(editor.WaitIdle());
    {
      htmldoc::TpsDocumentLockGuard g(editor.lock);
      for (size_t b = 0; b < watched.size(); ++b)
        for (const AnsiString& mark : watched[b]->stale) ADD_FAILURE() << "line " << b << ": " << mark;
    }
    EXPECT_EQ(handler->Reads(texts[3]), c.Block3Reads);
    ExpectMarksAsOnOneThread(editor);
  }
}

namespace {

// A block's line that has the user ask for the document (from a thread of
// its own, as a key does) the first time its text is collected or a mark
// is set on it, and goes on once the ask stands. It notes the blocks
// delivered and the batches handed over when the user asked and when the
// user held the document.
struct AskingLine final : IpsSmartTagNode {
  AskingLine(Editor& aEditor, Line* aLine, bool aOnMark) : editor(aEditor), line(aLine), onMark(aOnMark) {}
  ~AskingLine() {
    if (user.joinable()) user.join();
  }
  bool IsSmartTagBlock() override { return false; }
  Integer SmartTagChildCount() override { return 0; }
  IpsSmartTagNode* SmartTagChild(Integer) override { return nullptr; }
  void CollectSmartTagText(TpsSmartTagAnalysisBlock& aBlock) override {
    if (!onMark) Ask();
    // The marks come back to this node.
    aBlock.AddText(this, line->Text(), line->chunk.GetCharacterIdsCrc());
  }
  void ClearSmartTags(Integer aKeepId) override { line->ClearSmartTags(aKeepId); }
  void SetSmartTag(const TpsSmartTagMarkRequest& aMark) override {
    line->SetSmartTag(aMark);
    if (onMark) Ask();
  }
  void Ask() {
    if (asked.exchange(true)) return;
    deliveredAsked = editor.thread->BlocksDelivered.load();
    handoversAsked = editor.thread->Handovers.load();
    user = std::thread([this] {
      editor.lock.Lock();
      deliveredHeld = editor.thread->BlocksDelivered.load();
      handoversHeld = editor.thread->Handovers.load();
      ++editor.generation;
      editor.lock.Unlock();
    });
    while (!editor.lock.YieldEvent().IsSet()) std::this_thread::yield();
  }
  Editor& editor;
  Line* line;
  bool onMark;
  std::atomic<bool> asked{false};
  std::atomic<Integer> deliveredAsked{-1}, deliveredHeld{-1}, handoversAsked{-1}, handoversHeld{-1};
  std::thread user;
};

}  // namespace

// A key that comes while the scan gathers a batch, or while it marks a
// batch read whole, gets the document within one block: before the
// batch's words are split and the batch handed over, or after the marks
// of the block at hand. What was not delivered is read again once the
// user lets the document be, and the page ends marked as on one thread.
TEST(SmartTagThreads, AUserAskingDuringABatchGetsTheDocumentWithinOneBlock) {
  struct AskCase {
    const char* Name;
    bool OnMark;
    int Asking;  // the block whose line asks
    Integer HandedOverAsked, DeliveredHeld;
    int Passes;  // the blocks read, counting those read twice
  };
  // Batches of 1, 2 and 4 blocks: blocks 3 to 6 make the third.
  constexpr int kBlocks = 10;
  const AskCase cases[] = {
      {"as the batch's last block is gathered", false, 6, 2, 3, kBlocks},
      {"as the batch's first block is marked", true, 3, 3, 4, kBlocks + 3},
  };
  for (const AskCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Editor editor;
    auto* handler = new WordHandler("flag");
    handler->SetEditor(&editor);
    editor.thread->AddHandler(handler);
    std::unique_ptr<AskingLine> asking;
    editor.Edit([&] {
      for (int b = 0; b < kBlocks; ++b) {
        Block* block = editor.root.AddBlock();
        Line* line = block->AddLine(u"line " + rtl::Utf8ToWide(std::to_string(b)) + u" flag text");
        if (b == c.Asking) {
          asking = std::make_unique<AskingLine>(editor, line, c.OnMark);
          block->children.back() = asking.get();
        }
      }
    });
    editor.Start();
    ASSERT_TRUE(editor.WaitIdle());
    ASSERT_TRUE(asking->asked.load());
    asking->user.join();
    EXPECT_EQ(asking->deliveredAsked.load(), 3);
    EXPECT_EQ(asking->handoversAsked.load(), c.HandedOverAsked);
    EXPECT_EQ(asking->handoversHeld.load(), c.HandedOverAsked) << "a batch was handed over while the user waited";
    EXPECT_EQ(asking->deliveredHeld.load(), c.DeliveredHeld) << "the user waited for the marks of more blocks";
    // The check below reads them all once more.
    EXPECT_EQ(handler->passes.load(), c.Passes);
    ExpectMarksAsOnOneThread(editor);
  }
}

namespace {

// Marks "flag", taking aMs of the clock over each block, as a real
// dictionary takes over a long paragraph.
struct TakingHandler : WordHandler {
  explicit TakingHandler(int aMs) : WordHandler("flag"), ms(aMs) {}
  void AnalyzeBlock(TpsSmartTagAnalysisBlock& aBlock) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    WordHandler::AnalyzeBlock(aBlock);
  }
  int ms;
};

// Waits for the thread's aCount-th rest (a minute at most).
struct RestWatch {
  explicit RestWatch(Editor& aEditor) {
    aEditor.thread->OnRest = [this] {
      std::lock_guard<std::mutex> g(lock);
      ++rests;
      changed.notify_all();
    };
  }
  bool WaitFor(int aCount) {
    std::unique_lock<std::mutex> g(lock);
    return changed.wait_for(g, std::chrono::seconds(60), [&] { return rests >= aCount; });
  }
  std::mutex lock;
  std::condition_variable changed;
  int rests = 0;
};

bool LineMarked(Editor& aEditor, Line* aLine) {
  htmldoc::TpsDocumentLockGuard g(aEditor.lock);
  for (const auto& [handler, starts] : aLine->Marks())
    if (handler != 0) return true;
  return false;
}

}  // namespace

// A pass longer than its full-speed share goes on in slices with rests
// between them: the marks found so far are shown at each rest, and the page
// ends marked as one run on one thread marks it.
TEST(SmartTagThreads, ALongPassReadsInSlicesAndShowsItsMarksAtEachRest) {
  Editor editor;
  editor.thread->SetPacing(20, 5, 20);
  RestWatch watch(editor);
  auto* handler = new TakingHandler(2);
  handler->SetEditor(&editor);
  editor.thread->AddHandler(handler);
  constexpr int kBlocks = 40;
  editor.Edit([&] {
    for (int b = 0; b < kBlocks; ++b)
      editor.root.AddBlock()->AddLine(u"line " + std::u16string(b % 2 ? u"plain" : u"flag") + u" text");
  });
  editor.Start();
  ASSERT_TRUE(editor.WaitIdle());
  // Each block once (the check below reads them all once more).
  EXPECT_EQ(handler->passes.load(), kBlocks);
  ExpectMarksAsOnOneThread(editor);
  // 80 ms of work: 20 at full speed, the rest in slices of about 5.
  EXPECT_GE(editor.thread->Rests.load(), 5);
  // Shown at the rests, not only at the end.
  EXPECT_GT(editor.marksChanged.load(), 1);
}

// While a pass rests, an edit is read at once: the edited block first,
// wherever it stands, without waiting for the pass to come to it; a page
// that rests long does no work meanwhile.
TEST(SmartTagThreads, AnEditedBlockIsReadFirstWhileThePassRests) {
  Editor editor;
  // One block a slice, then a rest longer than any test.
  editor.thread->SetPacing(0, 1, 600000);
  RestWatch watch(editor);
  auto* handler = new TakingHandler(2);
  handler->SetEditor(&editor);
  editor.thread->AddHandler(handler);
  constexpr int kBlocks = 30;
  editor.Edit([&] {
    for (int b = 0; b < kBlocks; ++b) editor.root.AddBlock()->AddLine(u"line plain text");
  });
  editor.Start();
  ASSERT_TRUE(watch.WaitFor(1));
  const int passesAtRest = handler->passes.load();
  EXPECT_LT(passesAtRest, kBlocks / 2);
  Block* last = editor.root.blocks.back().get();
  Line* line = last->lines.front().get();
  EXPECT_FALSE(LineMarked(editor, line));
  editor.Edit([&] {
    line->chunk.Clear();
    for (char16_t c : std::u16string(u"line flag text")) line->chunk.AddCharacter(c);
    editor.caretBlock = last;
    editor.thread->RestartCaretBlock();
  });
  ASSERT_TRUE(watch.WaitFor(2));
  EXPECT_TRUE(LineMarked(editor, line));
  // The edited block and at most a slice's worth of the pass.
  EXPECT_LE(handler->passes.load(), passesAtRest + 3);
  EXPECT_LT(handler->passes.load(), kBlocks / 2);
  EXPECT_EQ(editor.thread->Rests.load(), 2);
}

namespace {

std::chrono::steady_clock::time_point LastScanAt(Editor& aEditor) {
  htmldoc::TpsDocumentLockGuard g(aEditor.lock);
  return aEditor.lastScanAt;
}

// When the scan's aIndex-th walk from the root began (0-based).
std::chrono::steady_clock::time_point ScanAt(Editor& aEditor, int aIndex) {
  htmldoc::TpsDocumentLockGuard g(aEditor.lock);
  return aEditor.scanTimes.at(static_cast<size_t>(aIndex));
}

}  // namespace

// Keys in a burst are read once the user has let the document be for the
// quiet time: no scan starts between two edits, so none takes the document
// from a key or the processor from its repaint, and the one after the last
// edit reads every block the burst changed.
TEST(SmartTagThreads, EditsInABurstAreReadOnceTheUserLetsTheDocumentBe) {
  using namespace std::chrono;
  Editor editor;
  constexpr int kQuietMs = 300;
  editor.thread->SetQuiet(kQuietMs);
  auto* handler = new WordHandler("flag");
  handler->SetEditor(&editor);
  editor.thread->AddHandler(handler);
  constexpr int kBlocks = 6;
  editor.Edit([&] {
    for (int b = 0; b < kBlocks; ++b) editor.root.AddBlock()->AddLine(u"line plain text");
  });
  editor.Start();
  ASSERT_TRUE(editor.WaitIdle());
  const int scansBefore = editor.scans.load();
  const int passesBefore = handler->passes.load();
  steady_clock::time_point lastEdit;
  for (int b = 0; b < kBlocks; ++b) {
    editor.Edit([&] {
      Block* block = editor.root.blocks[static_cast<size_t>(b)].get();
      Retype(block->lines.front().get(), u"line flag text");
      editor.caretBlock = block;
      // Taken before the restart notes the user, so that the quiet time is
      // measured from no later than the thread's own mark.
      lastEdit = steady_clock::now();
      editor.thread->RestartCaretBlock();
    });
    EXPECT_EQ(editor.scans.load(), scansBefore) << "a scan started before edit " << b;
    // The next edit comes well inside the quiet time, as a repeating key's.
    std::this_thread::sleep_for(milliseconds(30));
  }
  ASSERT_TRUE(editor.WaitIdle());
  ASSERT_GT(editor.scans.load(), scansBefore);
  EXPECT_GE(ScanAt(editor, scansBefore) - lastEdit, milliseconds(kQuietMs)) << "a scan came inside the quiet time";
  // Every block the burst changed, once each.
  EXPECT_EQ(handler->passes.load(), passesBefore + kBlocks);
  for (auto& block : editor.root.blocks) EXPECT_TRUE(LineMarked(editor, block->lines.front().get()));
}

// An editor none of whose handlers has marked anything or would now
// leaves its pages unwalked: nothing on them can be marked or need
// clearing. Once a handler is enabled the pages are read, and a handler
// disabled after marking has its marks cleared by a pass as before.
TEST(SmartTagThreads, NoPassWalksAPageWhileNoHandlerCouldHaveMarkedIt) {
  struct WalkCase {
    const char* Name;
    bool Registered;  // a handler is in the list
    bool Enabled;     // ... and enabled at the start
    bool EnableLater, DisableAfterMarking;
    bool Walked, Marked;  // at the end
    // The marks took the ids up to the largest: the counter is back at
    // the first when the handler is disabled.
    bool IdsWrapped = false;
  };
  const WalkCase cases[] = {
      {"no handler", false, false, false, false, false, false},
      {"a disabled handler", true, false, false, false, false, false},
      {"a handler enabled", true, true, false, false, true, true},
      {"a disabled handler enabled later", true, false, true, false, true, true},
      {"a handler disabled after marking", true, true, false, true, true, false},
      {"a handler disabled after marking, the ids wrapped", true, true, false, true, true, false, true},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Editor editor;
    WordHandler* handler = nullptr;
    if (c.Registered) {
      handler = new WordHandler("flag");
      handler->SetEnabled(c.Enabled);
      handler->SetEditor(&editor);
      editor.thread->AddHandler(handler);
    }
    Line* line = nullptr;
    Block* block = nullptr;
    editor.Edit([&] {
      block = editor.root.AddBlock();
      line = block->AddLine(u"line flag text");
    });
    editor.Start();
    ASSERT_TRUE(editor.WaitIdle());
    // Edited and restarted, as a key and a page opened anew do.
    editor.Edit([&] { line->chunk.InsertCharacter(u'x', line->chunk.First(), true); });
    editor.thread->RestartCaretBlock();
    editor.Edit([&] { editor.thread->RestartAll(); });
    ASSERT_TRUE(editor.WaitIdle());
    if (!c.Enabled) {
      EXPECT_EQ(block->visits.load(), 0) << "a page walked with no handler to mark it";
    }
    if (c.EnableLater) {
      editor.Edit([] {});
      handler->SetEnabled(true);
      ASSERT_TRUE(editor.WaitIdle());
    }
    if (c.DisableAfterMarking) {
      ASSERT_TRUE(LineMarked(editor, line));
      if (c.IdsWrapped) editor.thread->SetNextMarkId(1);
      editor.Edit([] {});
      handler->SetEnabled(false);
      ASSERT_TRUE(editor.WaitIdle());
    }
    EXPECT_EQ(block->visits.load() > 0, c.Walked);
    EXPECT_EQ(LineMarked(editor, line), c.Marked);
  }
}

// An edit while a scan reads (a key) keeps the thread off the document for
// the quiet time after; the scan then goes on and the page ends marked as
// on one thread.
TEST(SmartTagThreads, AScanAnEditCutsShortGoesOnAfterTheQuietTime) {
  using namespace std::chrono;
  Editor editor;
  constexpr int kQuietMs = 300;
  editor.thread->SetQuiet(kQuietMs);
  auto* handler = new SlowHandler;
  handler->SetEditor(&editor);
  editor.thread->AddHandler(handler);
  editor.Edit([&] {
    for (int b = 0; b < 4; ++b) editor.root.AddBlock()->AddLine(u"several longer words here");
  });
  handler->Close();
  editor.Start();
  ASSERT_TRUE(handler->WaitEntered());
  const steady_clock::time_point asked = steady_clock::now();
  {
    htmldoc::TpsDocumentLockGuard g(editor.lock);
    ++editor.generation;
  }
  editor.thread->RestartCaretBlock();
  handler->Open();
  ASSERT_TRUE(editor.WaitIdle());
  EXPECT_GE(LastScanAt(editor) - asked, milliseconds(kQuietMs));
  ExpectMarksAsOnOneThread(editor);
}

namespace {

// A block's line that has the user ask for the document each time the
// scheduling thread collects its text, as the caret's blink or a repaint
// does on a busy machine: from a thread of its own, taking the document and
// changing nothing. It goes on once the ask stands, and asks again only
// after the last ask got the document, at most kAsks times.
struct BlinkingLine final : IpsSmartTagNode {
  static constexpr int kAsks = 25;
  BlinkingLine(Editor& aEditor, Line* aLine) : editor(aEditor), line(aLine) {}
  ~BlinkingLine() {
    if (user.joinable()) user.join();
  }
  bool IsSmartTagBlock() override { return false; }
  Integer SmartTagChildCount() override { return 0; }
  IpsSmartTagNode* SmartTagChild(Integer) override { return nullptr; }
  void CollectSmartTagText(TpsSmartTagAnalysisBlock& aBlock) override {
    if (rtl::CurrentThreadId() == editor.lock.WorkerThreadId()) {
      ++collects;
      if (blinking && asks < kAsks && (!user.joinable() || served)) {
        if (user.joinable()) user.join();
        ++asks;
        served = false;
        user = std::thread([this] {
          editor.lock.Lock();
          editor.lock.Unlock();
          served = true;
        });
        while (!editor.lock.YieldEvent().IsSet()) std::this_thread::yield();
      }
    }
    aBlock.AddText(this, line->Text(), line->chunk.GetCharacterIdsCrc());
  }
  void ClearSmartTags(Integer aKeepId) override { line->ClearSmartTags(aKeepId); }
  void SetSmartTag(const TpsSmartTagMarkRequest& aMark) override { line->SetSmartTag(aMark); }
  Editor& editor;
  Line* line;
  std::atomic<bool> blinking{false};
  std::atomic<int> asks{0}, collects{0};  // by the scheduling thread
  std::atomic<bool> served{false};
  std::thread user;
};

}  // namespace

// Fault: a user asking for the document while the scan gathered a block
// (the caret's blink, a repaint: nothing changed) had the gathered block
// given up, and the next scan gathered it again. A block of thousands of
// lines takes longer to gather on a busy machine than the blink's period:
// it was never read, and the thread never went idle. The block gathered is
// read as it was gathered once the user has had the document, and a block
// found read is not gathered again by the scan that goes on.
TEST(SmartTagThreads, AUserAskingWhileABlockIsGatheredGetsTheDocumentAndTheBlockIsStillRead) {
  struct BlinkCase {
    const char* Name;
    bool Caret;  // read first as the caret's block, else in the page's order
  };
  const BlinkCase cases[] = {
      {"the caret's block", true},
      {"a block in the page's order", false},
  };
  for (const BlinkCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Editor editor;
    editor.thread->SetQuiet(5);
    auto* handler = new WordHandler("flag");
    handler->SetEditor(&editor);
    editor.thread->AddHandler(handler);
    Block* blinking = nullptr;
    std::unique_ptr<BlinkingLine> line;
    editor.Edit([&] {
      editor.root.AddBlock()->AddLine(u"a first flag block");
      blinking = editor.root.AddBlock();
      Line* first = blinking->AddLine(u"the first flag line");
      for (int i = 0; i < 300; ++i) blinking->AddLine(u"line " + rtl::Utf8ToWide(std::to_string(i)) + u" flag text");
      line = std::make_unique<BlinkingLine>(editor, first);
      blinking->children.front() = line.get();
      editor.root.AddBlock()->AddLine(u"a last flag block");
    });
    line->blinking = !c.Caret;
    editor.Start();
    ASSERT_TRUE(editor.WaitIdle());
    // Each block read once.
    int passes = 3;
    if (c.Caret) {
      ExpectMarksAsOnOneThread(editor);
      line->collects = 0;
      line->blinking = true;
      // The caret's block alone is read again.
      passes = handler->passes.load() + 1;
      editor.Edit([&] { editor.caretBlock = blinking; });
      editor.thread->RestartCaretBlock();
      ASSERT_TRUE(editor.WaitIdle());
    }
    EXPECT_GE(line->asks.load(), 1) << "the user never asked while the block was gathered";
    // Gathered, checked as read before its marks are set, passed over by
    // the scan that goes on, and once more at most when the user took the
    // document between those.
    EXPECT_LE(line->collects.load(), 4) << "the block was gathered again after each ask";
    EXPECT_EQ(handler->passes.load(), passes);
    ExpectMarksAsOnOneThread(editor);
  }
}
