// The string parser, the tokenizer and the ignore filters.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Tokenize.h"
#include "spell/engine/lx3Ignore.h"
#include "spell/engine/lx3ParseEngine.h"
#include "spell/engine/lx3SpellLanguages.h"
#include "spell/engine/lx3StringParser.h"
#include "spell/engine/lx3ThesaurusLanguages.h"

using namespace spell;
using spell_test::Tokenize;
using Words = std::vector<std::string>;

// Positions count from 1. The last argument of SetPosition chooses what is set: 0 the cursor, 1
// the end mark.
TEST(StringParser, EmptyEndMarkAndMoves) {
  std::string empty;
  TStringParser p;
  p.Initialize(&empty);
  EXPECT_EQ(p.GetChar(), 0);
  EXPECT_FALSE(p.MoveNext());

  std::string text = "abcdefgh";
  p.Initialize(&text);
  EXPECT_EQ(p.GetChar(), 'a');
  EXPECT_FALSE(p.MovePrevious());
  // The mark is set first, at 5, and the cursor then put at 4, so one move reaches the mark and
  // the next is refused although the text runs on to 8.
  p.SetPosition(5, 0, 1);
  p.SetPosition(4, 0, 0);
  EXPECT_TRUE(p.MoveNext());   // to 5
  EXPECT_FALSE(p.MoveNext());  // moving from 5 goes beyond the end mark
  p.SetPosition(0, 7, 0);      // below 1: the first character; Y is ignored
  Integer x = 0, y = 9;
  p.GetPosition(x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 0);
  // The cursor may stand one place after the last character.
  p.SetPosition(8, 0, 0);
  std::string t2 = "ab";
  p.Initialize(&t2);
  // From 1 the two moves lead to 2 and then to 3, the place after "b", where GetChar gives 0. Only
  // a move from there is refused, so a loop over a text should watch for the 0 as well as for a
  // false MoveNext.
  EXPECT_TRUE(p.MoveNext());
  EXPECT_TRUE(p.MoveNext());
  EXPECT_EQ(p.GetChar(), 0);
  EXPECT_FALSE(p.MoveNext());
  EXPECT_EQ(p.GetControlScreenRect(), TParserRect{});
  EXPECT_EQ(p.GetWordScreenRect(), (TParserRect{-1, -1, -1, -1}));
}

// Positions held across a replacement have to follow the text. "cat" gives way to the longer
// "horse", so whatever stood behind it shifts by 5 - 3 = 2.
TEST(StringParser, ReplaceMovesTheEndMarkAndTheCursor) {
  std::string text = "the cat sat";
  TStringParser p;
  p.Initialize(&text);
  p.SetPosition(11, 0, 1);
  p.SetPosition(8, 0, 0);  // after "cat"
  // Selecting backwards takes the cursor to the first letter of the word: 8 - 3 = 5. ReplaceWord
  // works from there and leaves the cursor behind the new word, at 5 + 5 = 10.
  p.SelectPreviousWord(3);
  Integer x = 0, y = 0;
  p.GetPosition(x, y);
  EXPECT_EQ(x, 5);
  p.ReplaceWord("horse", 0);
  EXPECT_EQ(text, "the horse sat");
  p.GetPosition(x, y);
  EXPECT_EQ(x, 10);
  // The end mark moved 2 places: moving to 13 is still inside.
  p.SetPosition(12, 0, 0);
  // A mark left at 11 would refuse this move to 13. The next move, to 14, is just past the last of
  // the 13 characters, which the text alone would allow, so it is the mark at 13 that stops it.
  EXPECT_TRUE(p.MoveNext());
  EXPECT_FALSE(p.MoveNext());
}

// Each character read as the engine's: plain ASCII as it stands, the rest
// in the engine's code page, also once a replacement made an ASCII text
// more than that.
TEST(StringParser, ReadsEachCharacterAsTheEngines) {
  // Reads from the first character to the 0 after the last, so an empty text gives an empty
  // string. The loop ends on the character and not on what MoveNext returns.
  const auto read = [](TStringParser& p) {
    std::string chars;
    p.SetPosition(1, 0, 0);
    for (char c = p.GetChar(); c != 0; c = p.GetChar()) {
      chars += c;
      p.MoveNext();
    }
    return chars;
  };
  struct Case {
    std::string text, engine;
  };
  const Case cases[] = {
      {"plain words", "plain words"},
      {"caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D", "caf\xE9 \x93ok\x94"},
      {"\xE4\xB8\xADx", " x"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    TStringParser p;
    p.Initialize(&text);
    EXPECT_EQ(read(p), c.engine) << c.text;
  }
  // The replacement comes in the engine's code page as one byte, \xE9, and goes into the text as
  // the two bytes of UTF-8. Reading it all again shows that the parser no longer takes the text
  // for plain ASCII.
  std::string text = "the cat sat";
  TStringParser p;
  p.Initialize(&text);
  p.SetPosition(8, 0, 0);
  p.SelectPreviousWord(3);
  p.ReplaceWord("caf\xE9", 0);
  EXPECT_EQ(text, "the caf\xC3\xA9 sat");
  EXPECT_EQ(read(p), "the caf\xE9 sat");
}

// A blank stands in only for reading; the text keeps its own bytes. Each character outside the
// code page counts as one place whatever its length in UTF-8, so the 21 bytes here are 2 + 4 + 1 +
// 2 + 1 + 4 = 14 characters.
TEST(StringParser, CharactersOutsideTheCodePageReadAsBlanksAndStay) {
  std::string text = "\xCE\xB1\xCE\xB2word \xE4\xB8\xAD\xE6\x96\x87 caf\xC3\xA9";  // αβword 中文 café
  auto r = Tokenize(text);
  EXPECT_EQ(r.words, (Words{"word", "caf\xE9"}));
  EXPECT_TRUE(r.selectionsMatch);
  TStringParser p;
  p.Initialize(&text);
  EXPECT_EQ(p.Length(), 14);
  EXPECT_EQ(p.GetChar(), ' ');
  p.SetPosition(7, 0, 0);  // after "word"
  // Back from 7 by 4 is 3, the "w". The two Greek letters before it take four bytes, so a
  // replacement that counted bytes would cut into them.
  p.SelectPreviousWord(4);
  p.ReplaceWord("m\xF4t", 0);  // "môt" in 1252
  EXPECT_EQ(text, "\xCE\xB1\xCE\xB2m\xC3\xB4t \xE4\xB8\xAD\xE6\x96\x87 caf\xC3\xA9");
  // Broken UTF-8 bytes are characters of their own, read as blanks.
  std::string broken = "ab\xFF" "cd";
  // The literal above is written in two pieces because c and d are hex digits and would otherwise
  // be read as part of the \xFF escape.
  EXPECT_EQ(Tokenize(broken).words, (Words{"ab", "cd"}));
}

TEST(ParsingEngine, WordCharacters) {
  TMainParsingEngine e;
  // The list holds repeats: 189 entries, but 155 different characters, as the set below shows. Its
  // order and length are checked as they stand, so dropping a repeat fails here.
  EXPECT_EQ(e.WordChars().size(), 189u);
  EXPECT_EQ(static_cast<unsigned char>(e.WordChars()[0]), 0x92);
  std::set<unsigned char> set(e.WordChars().begin(), e.WordChars().end());
  EXPECT_EQ(set.size(), 155u);
  // Being a word character and being allowed inside a word are separate tests. The ampersand
  // passes only the first, so it can begin a word but not continue one: "a&b" is read as "a" and
  // "&b" in the next test.
  EXPECT_TRUE(e.IsWordChar('&'));
  EXPECT_FALSE(e.IsMidWordChar('&'));
  EXPECT_TRUE(e.IsMidWordChar('\''));
  // The French setting changes the apostrophe only within a word, and must be fully undone when
  // switched off.
  e.SetFrenchApostrophes(true);
  EXPECT_FALSE(e.IsMidWordChar('\''));
  e.SetFrenchApostrophes(false);
  EXPECT_TRUE(e.IsMidWordChar('\''));
  EXPECT_FALSE(e.IsWordChar('-'));
}

TEST(ParsingEngine, Words) {
  // Apostrophes and periods belong to a word between its letters, so the quotes around 'quoted'
  // fall away. A period at the end stays only if the word has another inside: "e.g." keeps it,
  // "end." does not. With French apostrophes "l'homme" splits in two, yet "aujourd'hui" and
  // "entr'acte" stay whole.
  struct Case {
    const char* text;
    Words words;
    bool french;
  } cases[] = {
      {"don't stop", {"don't", "stop"}, false},
      {"'quoted' words", {"quoted", "words"}, false},
      {"\"double\"", {"double"}, false},
      {"see e.g. this", {"see", "e.g.", "this"}, false},
      {"the end. Then", {"the", "end", "Then"}, false},
      {"U.S.A and U.S.A.", {"U.S.A", "and", "U.S.A."}, false},
      {"host www.example.com here", {"host", "www.example.com", "here"}, false},
      {"it's 3.14 and -2", {"it's", "3.14", "and", "2"}, false},
      {"one two, three", {"one", "two", "three"}, false},
      {"&amp;x a&b", {"&amp", "x", "a", "&b"}, false},
      {"l'homme", {"l", "homme"}, true},
      {"aujourd'hui", {"aujourd'hui"}, true},
      {"entr'acte", {"entr'acte"}, true},
      {"qu'il", {"qu", "il"}, true},
      {"l'homme", {"l'homme"}, false},
      {"", {}, false},
      {"  \t ", {}, false},
      {"trailing", {"trailing"}, false},
      {"caf\xC3\xA9 na\xC3\xAFve", {"caf\xE9", "na\xEFve"}, false},
  };
  for (const Case& c : cases) {
    auto r = Tokenize(c.text, {}, c.french);
    EXPECT_EQ(r.words, c.words) << c.text;
    EXPECT_TRUE(r.selectionsMatch) << c.text;
  }
}

// The last argument is the end mark. A word counts only if the cursor can move past its last
// letter within the mark: in "ab cd" the "d" is at 5, so "cd" needs a mark of 6.
TEST(ParsingEngine, ASelectionEndingInsideAWordDropsIt) {
  EXPECT_EQ(Tokenize("spelling check", {}, false, 4).words, Words{});
  EXPECT_EQ(Tokenize("a spelling", {}, false, 5).words, Words{"a"});
  EXPECT_EQ(Tokenize("ab cd", {}, false, 5).words, Words{"ab"});  // the mark on the last letter
  EXPECT_EQ(Tokenize("ab cd", {}, false, 6).words, (Words{"ab", "cd"}));  // one past it
}

TEST(StringParser, PlainTextTakingAnAccentedWordCountsCharacters) {
  std::string text = "a tea cup";
  TStringParser p;
  p.Initialize(&text);
  EXPECT_EQ(p.Length(), 9);
  p.SetPosition(6, 0, 0);  // after "tea"
  p.SelectPreviousWord(3);
  p.ReplaceWord("caf\xE9", 0);  // "café" in 1252
  EXPECT_EQ(text, "a caf\xC3\xA9 cup");
  EXPECT_EQ(p.Length(), 10) << "characters, not bytes";
  p.SetPosition(6, 0, 0);
  // The word begins at 3, so its fourth letter is at 6 and the "c" of "cup" at 8. Counted in
  // bytes, 8 would be the blank, because the accented letter takes two.
  EXPECT_EQ(p.GetChar(), '\xE9');
  p.SetPosition(8, 0, 0);
  EXPECT_EQ(p.GetChar(), 'c');
}

// The engine works on the parser it is given and moves that parser's cursor, which is why the
// position is read from p. Starting inside a word must not yield its tail: from 8 it backs up to
// the blank at 4, and NextWord then returns the whole word.
TEST(ParsingEngine, StartAtBacksUpToTheWordStart) {
  std::string text = "one spelling two";
  TStringParser p;
  p.Initialize(&text);
  TMainParsingEngine e;
  e.Initialize(&p, 4);
  e.StartAt(8, 0);  // inside "spelling"
  Integer x = 0, y = 0;
  p.GetPosition(x, y);
  EXPECT_EQ(x, 4);  // the blank before it
  EXPECT_EQ(e.NextWord(), "spelling");
  EXPECT_EQ(e.LastWord(), "spelling");
  // No blank comes before "one", so backing up ends at position 1.
  e.StartAt(2, 0);
  p.GetPosition(x, y);
  EXPECT_EQ(x, 1);  // the first character of the text
}

TEST(IgnoreFilters, Markup) {
  THTMLIgnore html;
  std::vector<TParserIgnore*> f = {&html};
  // Each kind of markup has its own end: a comment runs to "-->", "<%" to "%>" and "<?" to "?>",
  // so a lone ">" inside them closes nothing. A plain tag ends at its first ">", even within
  // quotes. Markup that is never closed hides the rest of the text.
  struct Case {
    const char* text;
    Words words;
  } cases[] = {
      {"a <!-- x > y --> b", {"a", "b"}},
      {"<% if a > b %> c", {"c"}},
      {"<? echo 1 > 0 ?>d", {"d"}},
      {"<p class=\"x>y\">e</p>", {"y", "e"}},  // quotes are not special
      {"<b>bold</b> text", {"bold", "text"}},
      {"end <", {"end"}},
      {"<", {}},
      {"<!-- never closed", {}},
  };
  for (const Case& c : cases) {
    auto r = Tokenize(c.text, f);
    EXPECT_EQ(r.words, c.words) << c.text;
    EXPECT_TRUE(r.selectionsMatch) << c.text;
  }
  // An entity reaches the filter with its ampersand in front and without the semicolon, as the
  // parsing engine cuts it. Only a leading ampersand counts, so "a&b" is kept.
  EXPECT_TRUE(html.IsIgnoredWord("&nbsp", nullptr));
  EXPECT_FALSE(html.IsIgnoredWord("", nullptr));
  EXPECT_FALSE(html.IsIgnoredWord("a&b", nullptr));
}

// A failed match must leave the cursor where it was, so that another opening can be tried from the
// same place. A successful one leaves it on the last character matched, not after it: "!--" from 2
// ends at 4.
TEST(IgnoreFilters, MatchAheadRestoresTheCursor) {
  std::string text = "<!-x";
  TStringParser p;
  p.Initialize(&text);
  p.SetPosition(2, 0, 0);
  EXPECT_FALSE(THTMLIgnore::MatchAhead("!--", &p));
  Integer x = 0, y = 0;
  p.GetPosition(x, y);
  EXPECT_EQ(x, 2);
  text = "<!--x";
  p.Initialize(&text);
  p.SetPosition(2, 0, 0);
  EXPECT_TRUE(THTMLIgnore::MatchAhead("!--", &p));
  p.GetPosition(x, y);
  EXPECT_EQ(x, 4);
}

TEST(IgnoreFilters, InternetAddresses) {
  TURLIgnore url;
  std::vector<TParserIgnore*> f = {&url};
  // An address is skipped as a whole, its path and query included, while the words around it
  // remain. Schemes are matched in either case, and a colon alone does not make an address.
  struct Case {
    const char* text;
    Words words;
  } cases[] = {
      {"mailto:joe@x.org fine", {"fine"}},
      {"write to joe@example.com now", {"write", "to", "now"}},
      {"see http://a.b/c?d=e, then", {"see", "then"}},
      {"www.x.org/path ok", {"ok"}},
      {"note: colon", {"note", "colon"}},  // no scheme
      {"HTTPS://X.ORG yes", {"yes"}},
  };
  for (const Case& c : cases) {
    auto r = Tokenize(c.text, f);
    EXPECT_EQ(r.words, c.words) << c.text;
    EXPECT_TRUE(r.selectionsMatch) << c.text;
  }
  EXPECT_TRUE(url.IsIgnoredWord("WWW.example.com", nullptr));
  EXPECT_FALSE(url.IsIgnoredWord("www", nullptr));
}

TEST(IgnoreFilters, WordTests) {
  TQuotedLineIgnore quoted(">|");
  TUppercaseWordIgnore upper;
  TNumbersIgnore numbers;
  TAbbreviationsIgnore abbreviations;
  // The upper-case filter asks that no letter be lower case, so "123" passes, and it knows the
  // accented letters of the code page. One digit anywhere satisfies the numbers filter. An
  // abbreviation is single letters parted by periods, the last period optional, so "etc." and
  // "Mr.Smith" fail.
  struct Case {
    TParserIgnore* filter;
    const char* word;
    bool ignored;
  } cases[] = {
      {&upper, "NASA", true},        {&upper, "Nasa", false},        {&upper, "123", true},
      {&upper, "\xC9T\xC9", true},   {&upper, "\xC9t\xE9", false},   {&numbers, "A4", true},
      {&numbers, "1st", true},       {&numbers, "mp3", true},        {&numbers, "abc", false},
      {&abbreviations, "e.g.", true}, {&abbreviations, "U.S.A.", true}, {&abbreviations, "U.S.A", true},
      {&abbreviations, "a.b", true}, {&abbreviations, "etc.", false}, {&abbreviations, "Mr.Smith", false},
      {&abbreviations, "a.", true},  {&abbreviations, "abc", false},  {&quoted, "word", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.filter->IsIgnoredWord(c.word, nullptr), c.ignored) << c.word;
  std::string line = "> quoted text";
  TStringParser p;
  p.Initialize(&line);
  // The quoted-line filter judges the line and not the word, so it needs the parser; the same
  // filter given no parser ignored nothing in the cases above.
  EXPECT_TRUE(quoted.IsIgnoredWord("quoted", &p));
  // Each character given to the constructor is a quote mark of its own, and it counts only at the
  // start of the line.
  EXPECT_TRUE(quoted.IsIgnoredLine("|x"));
  EXPECT_FALSE(quoted.IsIgnoredLine(""));
  EXPECT_FALSE(quoted.IsIgnoredLine("a > b"));
  EXPECT_TRUE(quoted.ChecksLines());
  EXPECT_FALSE(quoted.HooksParser());
  TParserIgnoreBase base;
  EXPECT_FALSE(base.IsIgnoredWord("x", nullptr));
}

TEST(UiTexts, Tables) {
  EXPECT_EQ(GetSpellLanguageString(lsLiveSpelling, ltEnglish), "Check spelling as you type");
  EXPECT_EQ(GetSpellLanguageString(lsEndSelectionMessage, ltEnglish),
            "The selection has been checked.  Would you like to check the remainder of the document?");
  EXPECT_EQ(GetSpellLanguageString(lsMnSpelling, ltEstonian), "&Spelling ...");
  // Every text must exist in every language, so a new string or language has to be filled in
  // completely.
  for (int language = 0; language < SpellLanguageCount; ++language) {
    for (int id = 0; id < SpellLanguageStringCount; ++id)
      EXPECT_FALSE(GetSpellLanguageString(id, language).empty()) << id << " " << language;
    // These three labels carry a blank at both ends, which a translation has to keep.
    for (int id : {lsDlgOptionsLabel, lsDlgDictionariesLabel, lsDlgCustomDictionaries}) {
      const std::string t = GetSpellLanguageString(id, language);
      EXPECT_EQ(t.front(), ' ');
      EXPECT_EQ(t.back(), ' ');
    }
  }
  // The text's number comes first, the language second. Numbers outside the tables, negative ones
  // too, give an empty string. 68 and 15 must stay beyond the ends, so growing the tables past
  // them means changing these lines.
  EXPECT_EQ(GetSpellLanguageString(68, ltEnglish), "");
  EXPECT_EQ(GetSpellLanguageString(0, 15), "");
  EXPECT_EQ(GetSpellLanguageString(-1, 0), "");
  using namespace spell::thesaurus;
  // Both namespaces have an ltEnglish, so the name must be qualified here. The table gives the
  // text with %name% still in it.
  EXPECT_EQ(GetThesaurusLanguageString(lsThesaurus, thesaurus::ltEnglish), "Thesaurus: %name%");
  EXPECT_EQ(GetThesaurusLanguageString(thesaurus::lsDlgNotFound, thesaurus::ltEstonian), "(not found)");
  EXPECT_EQ(GetThesaurusLanguageString(9, 0), "");
  EXPECT_EQ(GetThesaurusLanguageString(0, 10), "");
}
