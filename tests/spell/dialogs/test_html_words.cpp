// Words as the spell checker reads them from a page of the HTML editor:
// live spelling (the marks the handler leaves), the dialog's walk (the
// words the tokenizer takes from the document walker), the word count and
// the word a double click or the thesaurus picks up must agree, for
// contractions, possessives, capitals, mixed case, numbers with letters
// and words beside every kind of inline object. A check run's replacement
// beside each object leaves the object, and the saved page, as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "htmledit/editor/EditorFixture.h"
#include "htmledit/editor/EditorSmartTags.h"
#include "htmledit/view/psTextNode.h"
#include "htmledit/view/psTextWalk.h"
#include "spell/engine/lx3Text.h"
#include "spell/html/psSpellChecker.h"
#include "spell/lx3SpellDialog.h"

using namespace spell;
using namespace spell_dialog_test;
using htmledittest::BlockMarks;
using htmledittest::EditorOnForm;
using htmledittest::SmartTagIdle;

namespace {

using Words = std::vector<std::string>;

// The words the tokenizer reads through the document walker, in order (the
// word count's and the check run's reading).
Words WalkedWords(TLexaSpell3& aSpell, htmledit::TpsHTMLEdit* aEditor, Integer& aCount) {
  Words words;
  TParsingEngine& engine = aSpell.ParsingEngine();
  const auto saved = engine.OnWord;
  engine.OnWord = [&](const std::string& w, TControlParser*, bool&) { words.push_back(FromEngineText(w)); };
  aCount = CountHtmlEditWords(&aSpell, aEditor);
  engine.OnWord = saved;
  return words;
}

// The runs of characters live spelling marked, block by block.
Words MarkedRuns(htmledit::TpsHTMLEditBase* aEditor) {
  Words runs;
  for (const BlockMarks& b : htmledittest::ReadBlockMarks(aEditor)) {
    std::u16string run;
    for (size_t i = 0; i <= b.Text.size(); ++i) {
      const bool marked = i < b.Text.size() && b.MarkId[i] != 0;
      if (marked && !run.empty() && b.MarkId[i] != b.MarkId[i - 1]) {
        runs.push_back(rtl::WideToUtf8(run));
        run.clear();
      }
      if (marked) {
        run += b.Text[i];
      } else if (!run.empty()) {
        runs.push_back(rtl::WideToUtf8(run));
        run.clear();
      }
    }
  }
  return runs;
}

struct LivePage {
  explicit LivePage(const char* aName) : scratch(aName, true, vcl::Application), idle(f.Editor) {
    f.Editor->AddSmartTagHandler(new TpsSmartTagSpellchecker(&scratch.spell, true, 255));
  }
  ~LivePage() { idle.Detach(); }
  void Load(const std::string& aHtml) {
    f.Editor->LoadFromString(aHtml, true, true);
    ASSERT_TRUE(idle.Settle());
  }
  ScratchSpell scratch;
  EditorOnForm f{900, 400};
  SmartTagIdle idle;
};

struct WordCase {
  const char* what;
  const char* html;
  Words words;     // as every reader reads them
  Words rejected;  // the words live spelling marks
};

}  // namespace

TEST(HtmlEditWords, EveryReaderReadsTheSameWords) {
  LivePage p("html_words_table");
  const std::vector<WordCase> cases = {
      {"contractions", "<p>It isn't wrong and we didn't know it wasn't here.</p>",
       {"It", "isn't", "wrong", "and", "we", "didn't", "know", "it", "wasn't", "here"},
       {}},
      {"typographic apostrophe", "<p>It isn&rsquo;t wrong</p>", {"It", "isn\xE2\x80\x99t", "wrong"}, {}},
      {"possessives", "<p>The man's hat and Texas's roads</p>",
       {"The", "man's", "hat", "and", "Texas's", "roads"},
       {}},
      {"quotes are no apostrophes", "<p>'house' and 'hosue'</p>", {"house", "and", "hosue"}, {"hosue"}},
      {"capitals", "<p>HOUSE TEXAS SALEM APACHE House Texas HOSUE</p>",
       {"HOUSE", "TEXAS", "SALEM", "APACHE", "House", "Texas", "HOSUE"},
       {"HOSUE"}},
      {"mixed case", "<p>hOUSE HoUSE texas</p>", {"hOUSE", "HoUSE", "texas"}, {"hOUSE", "HoUSE", "texas"}},
      {"numbers with letters", "<p>abc12 12 3.5 x</p>", {"abc12", "12", "3.5", "x"}, {"abc12"}},
      {"a picture", "<p>open<img src=\"a.png\">Door and hosue<img src=\"a.png\">house</p>",
       {"open", "Door", "and", "hosue", "house"},
       {"hosue"}},
      {"a line break", "<p>Pump<br>running hosue<br>house</p>", {"Pump", "running", "hosue", "house"}, {"hosue"}},
      {"a comment", "<p>Alarm<!-- note -->Normal</p>", {"Alarm", "Normal"}, {}},
      {"block boundaries", "<p>one</p><p>two</p><ul><li>three</li><li>four</li></ul>",
       {"one", "two", "three", "four"},
       {}},
      {"table cells", "<table><tr><td>left</td><td>right</td></tr></table>", {"left", "right"}, {}},
      {"signs", "<p>25&deg;C at &copy;house &laquo;hosue&raquo;&sect;</p>", {"25", "C", "at", "house", "hosue"},
       {"hosue"}},
      {"formatting inside a word", "<p>un<b>believ</b>able</p>", {"unbelievable"}, {}},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.what);
    p.Load(c.html);
    Integer count = -1;
    EXPECT_EQ(WalkedWords(p.scratch.spell, p.f.Editor, count), c.words);
    EXPECT_EQ(count, static_cast<Integer>(c.words.size()));
    EXPECT_EQ(MarkedRuns(p.f.Editor), c.rejected);
    for (const std::string& w : c.words) {
      const bool rejected = std::find(c.rejected.begin(), c.rejected.end(), w) != c.rejected.end();
      EXPECT_EQ(p.scratch.spell.WordAcceptable(w), !rejected) << w;
    }
  }
  // "Ignore words in upper case": live spelling passes them as the dialog
  // does, once the option is set.
  p.Load("<p>The DHCP and HOSUE server</p>");
  EXPECT_EQ(MarkedRuns(p.f.Editor), (Words{"DHCP", "HOSUE"}));
  TLexaConfig& config = p.scratch.spell.Config();
  config.SetOptions(config.GetOptions() | SpellOption(soUpcase));
  p.Load("<p>The DHCP and HOSUE server</p>");
  EXPECT_EQ(MarkedRuns(p.f.Editor), Words{});
}

TEST(HtmlEditWords, APickedUpWordStopsAtEveryObject) {
  EditorOnForm f(900, 300);
  // The caret right behind each word's second letter; the word picked up
  // there is the word alone.
  const struct {
    const char* html;
    const char* word;
  } cases[] = {
      {"<p>open<img src=\"a.png\">Door</p>", "open"},
      {"<p>open<img src=\"a.png\">Door</p>", "Door"},
      {"<p>Pump<br>running</p>", "Pump"},
      {"<p>Alarm<!-- c -->Normal</p>", "Normal"},
      {"<p>It isn't so</p>", "isn't"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    f.Editor->LoadFromString(c.html, true, true);
    uint32_t startId = 0, endId = 0;
    const rtl::WideString word = rtl::Utf8ToWide(c.word);
    htmlview::TpsTextNode* line = nullptr;
    for (htmlview::TpsWindow* w = htmlview::FollowingTextNode(f.Editor->RootWindow()); w && !line;
         w = htmlview::FollowingTextNode(w)) {
      auto* l = static_cast<htmlview::TpsTextNode*>(w);
      rtl::WideString text;
      std::vector<htmldoc::TpsChunkElement*> chars;
      for (htmldoc::TpsChunkElement* e = l->GetLineChunk()->First(); e; e = e->Next)
        if (e->Kind == htmldoc::ceChar) {
          text += e->Char;
          chars.push_back(e);
        }
      const size_t at = text.find(word);
      if (at == rtl::WideString::npos) continue;
      line = l;
      startId = chars[at]->Id;
      endId = chars[at + 1]->Id;
    }
    ASSERT_NE(line, nullptr);
    f.Editor->SetSelectionRange({line, startId, line, endId});
    f.Editor->MoveCursorToSelectionStart();
    f.Editor->ClearSelection();
    f.Editor->SelectWordAtCursor();
    AnsiString selected;
    f.Editor->GetSelectedText(selected);
    EXPECT_EQ(selected, c.word);
  }
}

TEST(HtmlEditWords, AReplacementBesideEachObjectLeavesItAndThePage) {
  ScratchSpell s("html_words_replace", true, vcl::Application);
  EditorOnForm f(900, 300);
  f.Editor->LoadFromString(
      "<p>Ths<img src=\"a.png\">tset<br>recieve<!-- keep -->wrng <b>x</b></p>"
      "<p>un<b>beleiv</b>able and <i>hou</i>sse</p>",
      true, true);
  const std::string before = f.Body();
  ModalAnswer answer;
  SpellCheckHtmlEdit(&s.spell, f.Editor);
  Pump();
  auto* d = dynamic_cast<TSpellDialog*>(s.spell.SpellDialogForm());
  ASSERT_NE(d, nullptr);
  std::vector<std::string> offered;
  const auto change = [&](const char* aReplacement) {
    offered.push_back(d->NotFoundEdit->Text());
    AnsiString selected;
    f.Editor->GetSelectedText(selected);
    EXPECT_EQ(selected, offered.back());
    d->ReplaceWithEdit->SetText(aReplacement);
    answer.Arm(vcl::mrOk);
    Click(d->ChangeButton);
    Pump();
    answer.Disarm();
  };
  change("This");
  change("test");
  change("receive");
  change("wrong");
  change("unbelievable");
  change("house");
  EXPECT_FALSE(s.spell.Checking()) << d->NotFoundEdit->Text();
  EXPECT_EQ(offered, (std::vector<std::string>{"Ths", "tset", "recieve", "wrng", "unbeleivable", "housse"}));
  EXPECT_EQ(f.Body(),
            "<p>This<img src=\"a.png\" />test<br />receive<!-- keep -->wrong <b>x</b></p>"
            "<p>un<b>believ</b>able and <i>hou</i>se</p>")
      << before;
}
