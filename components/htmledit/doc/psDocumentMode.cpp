/*
 * Sorts a page into quirks, limited quirks or no quirks from the text of its doctype.
 * DocumentModeOf checks the opening words, has a DocTypeReader cut the rest into a DocTypeToken,
 * then tests the token against fixed identifiers and tables of prefixes. The first test that
 * matches decides, and a doctype that matches none gets dmNoQuirks. The token holds views into the
 * caller's text and copies nothing, so it must not outlive that text.
 */
#include "htmledit/doc/psDocumentMode.h"

#include <optional>
#include <string_view>

#include "rtl/Strings.h"

namespace htmldoc {

namespace {

// A doctype's words and identifiers are compared with ASCII case ignored.
using rtl::SameText;
using rtl::StartsText;

// The five characters HTML counts as white space. isspace would add the vertical tab and depend on
// the locale.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// The doctype as a browser's tokenizer reads it: its name, its public and
// system identifiers where present, and whether it was too broken to
// trust (which puts the page in quirks mode whatever it names).
struct DocTypeToken {
  std::string_view Name;
  // An identifier that is absent differs from one that is empty: SYSTEM "" sets System to an empty
  // view, and DocumentModeOf asks whether System is there, not what length it has.
  std::optional<std::string_view> Public, System;
  bool ForceQuirks = false;
};

// Reads left to right with one cursor, FAt, which the helpers move on. Read leaves at the first
// point where the doctype ends or breaks, with the parts found so far in the token.
class DocTypeReader {
 public:
  explicit DocTypeReader(std::string_view aText) : FText(aText) {}

  DocTypeToken Read() {
    DocTypeToken token;
    // Skips the nine characters of the opening without looking at them; the caller must have
    // checked that they are there. Blanks after them are optional, so "<!doctypehtml>" also yields
    // the name "html".
    FAt = std::string_view("<!doctype").size();
    SkipBlanks();
    if (AtEnd()) {
      token.ForceQuirks = true;
      return token;
    }
    const size_t name = FAt;
    while (!AtEnd() && !Blank(FText[FAt])) ++FAt;
    token.Name = FText.substr(name, FAt - name);
    SkipBlanks();
    // "<!DOCTYPE html>" ends here, with no identifiers and not broken.
    if (AtEnd()) return token;
    const std::string_view rest = FText.substr(FAt);
    // Only the start of the rest is compared, so a quote may follow the keyword directly, as in
    // PUBLIC"...".
    const bool isPublic = StartsText("public", rest);
    if (!isPublic && !StartsText("system", rest)) {
      token.ForceQuirks = true;
      return token;
    }
    // Both keywords are six letters long, so one step serves either.
    FAt += 6;
    SkipBlanks();
    std::optional<std::string_view> first = Quoted();
    if (!first) {
      token.ForceQuirks = true;
      return token;
    }
    // SYSTEM takes a single identifier; whatever follows it up to the ">" is not read and does not
    // break the doctype.
    if (!isPublic) {
      token.System = first;
      return token;
    }
    token.Public = first;
    SkipBlanks();
    // A public identifier may stand alone. System then stays unset, which matters for the loose
    // HTML 4.01 DTDs.
    if (AtEnd()) return token;
    token.System = Quoted();
    if (!token.System) token.ForceQuirks = true;
    return token;
  }

 private:
  std::string_view FText;
  size_t FAt = 0;

  // The text ends at the closing ">" (the scanner stops there).
  bool AtEnd() const { return FAt >= FText.size() || FText[FAt] == '>'; }
  void SkipBlanks() {
    while (!AtEnd() && Blank(FText[FAt])) ++FAt;
  }
  // An identifier in quotes; none (and the doctype broken) when no quote
  // opens it or the doctype ends before the quote closes.
  std::optional<std::string_view> Quoted() {
    // The end is tested first, so FText[FAt] is not read past the text.
    if (AtEnd() || (FText[FAt] != '"' && FText[FAt] != '\'')) return std::nullopt;
    const char quote = FText[FAt++];
    const size_t from = FAt;
    while (FAt < FText.size() && FText[FAt] != quote && FText[FAt] != '>') ++FAt;
    // The loop also stops at ">", so a quote left open fails here even when the same quote
    // character appears further on.
    if (FAt >= FText.size() || FText[FAt] != quote) return std::nullopt;
    // The length is taken before FAt steps over the closing quote: with from 10 and the quote at
    // 13, three characters are returned and FAt becomes 14.
    return FText.substr(from, FAt++ - from);
  }
};

// Public identifiers of the old browsers' DTDs, compared by their start.
constexpr std::string_view kQuirksPublicPrefixes[] = {
    "+//Silmaril//dtd html Pro v0r11 19970101//",
    "-//AS//DTD HTML 3.0 asWedit + extensions//",
    "-//AdvaSoft Ltd//DTD HTML 3.0 asWedit + extensions//",
    "-//IETF//DTD HTML 2.0 Level 1//",
    "-//IETF//DTD HTML 2.0 Level 2//",
    "-//IETF//DTD HTML 2.0 Strict Level 1//",
    "-//IETF//DTD HTML 2.0 Strict Level 2//",
    "-//IETF//DTD HTML 2.0 Strict//",
    "-//IETF//DTD HTML 2.0//",
    "-//IETF//DTD HTML 2.1E//",
    "-//IETF//DTD HTML 3.0//",
    "-//IETF//DTD HTML 3.2 Final//",
    "-//IETF//DTD HTML 3.2//",
    "-//IETF//DTD HTML 3//",
    "-//IETF//DTD HTML Level 0//",
    "-//IETF//DTD HTML Level 1//",
    "-//IETF//DTD HTML Level 2//",
    "-//IETF//DTD HTML Level 3//",
    "-//IETF//DTD HTML Strict Level 0//",
    "-//IETF//DTD HTML Strict Level 1//",
    "-//IETF//DTD HTML Strict Level 2//",
    "-//IETF//DTD HTML Strict Level 3//",
    "-//IETF//DTD HTML Strict//",
    "-//IETF//DTD HTML//",
    "-//Metrius//DTD Metrius Presentational//",
    "-//Microsoft//DTD Internet Explorer 2.0 HTML Strict//",
    "-//Microsoft//DTD Internet Explorer 2.0 HTML//",
    "-//Microsoft//DTD Internet Explorer 2.0 Tables//",
    "-//Microsoft//DTD Internet Explorer 3.0 HTML Strict//",
    "-//Microsoft//DTD Internet Explorer 3.0 HTML//",
    "-//Microsoft//DTD Internet Explorer 3.0 Tables//",
    "-//Netscape Comm. Corp.//DTD HTML//",
    "-//Netscape Comm. Corp.//DTD Strict HTML//",
    "-//O'Reilly and Associates//DTD HTML 2.0//",
    "-//O'Reilly and Associates//DTD HTML Extended 1.0//",
    "-//O'Reilly and Associates//DTD HTML Extended Relaxed 1.0//",
    "-//SQ//DTD HTML 2.0 HoTMetaL + extensions//",
    "-//SoftQuad Software//DTD HoTMetaL PRO 6.0::19990601::extensions to HTML 4.0//",
    "-//SoftQuad//DTD HoTMetaL PRO 4.0::19971010::extensions to HTML 4.0//",
    "-//Spyglass//DTD HTML 2.0 Extended//",
    "-//Sun Microsystems Corp.//DTD HotJava HTML//",
    "-//Sun Microsystems Corp.//DTD HotJava Strict HTML//",
    "-//W3C//DTD HTML 3 1995-03-24//",
    "-//W3C//DTD HTML 3.2 Draft//",
    "-//W3C//DTD HTML 3.2 Final//",
    "-//W3C//DTD HTML 3.2//",
    "-//W3C//DTD HTML 3.2S Draft//",
    "-//W3C//DTD HTML 4.0 Frameset//",
    "-//W3C//DTD HTML 4.0 Transitional//",
    "-//W3C//DTD HTML Experimental 19960712//",
    "-//W3C//DTD HTML Experimental 970421//",
    "-//W3C//DTD W3 HTML//",
    "-//W3O//DTD W3 HTML 3.0//",
    "-//WebTechs//DTD Mozilla HTML 2.0//",
    "-//WebTechs//DTD Mozilla HTML//",
};

// HTML 4.01's loose DTDs: quirks without their system identifier, nearly
// standard with it.
constexpr std::string_view kLooseHtml4Prefixes[] = {"-//W3C//DTD HTML 4.01 Frameset//",
                                                    "-//W3C//DTD HTML 4.01 Transitional//"};
// Nearly standard whether or not a system identifier follows, unlike the HTML 4.01 pair.
constexpr std::string_view kLooseXhtmlPrefixes[] = {"-//W3C//DTD XHTML 1.0 Frameset//",
                                                    "-//W3C//DTD XHTML 1.0 Transitional//"};

// N is deduced from the array, so tables of different lengths share this function and can grow
// without a count to update.
template <size_t N>
bool StartsWithAny(std::string_view aText, const std::string_view (&aPrefixes)[N]) {
  for (std::string_view prefix : aPrefixes)
    if (StartsText(prefix, aText)) return true;
  return false;
}

}  // namespace

TpsDocumentMode DocumentModeOf(const AnsiString& aDocType) {
  // An empty string, a page without a doctype, leaves here. The test also meets what Read requires
  // of its text.
  if (!StartsText("<!doctype", aDocType)) return dmQuirks;
  const DocTypeToken token = DocTypeReader(aDocType).Read();
  if (token.ForceQuirks || !SameText(token.Name, "html")) return dmQuirks;
  const std::string_view publicId = token.Public.value_or(std::string_view());
  // These three are compared whole, not by their start: a longer identifier that merely begins
  // with "HTML" must not match.
  if (token.Public &&
      (SameText(publicId, "-//W3O//DTD W3 HTML Strict 3.0//EN//") ||
       SameText(publicId, "-/W3C/DTD HTML 4.0 Transitional/EN") || SameText(publicId, "HTML")))
    return dmQuirks;
  // This system identifier decides by itself, whatever the public one says.
  if (token.System && SameText(*token.System, "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd"))
    return dmQuirks;
  // The closing slashes and blanks in the prefixes count: "-//W3C//DTD HTML 4.0 Transitional//EN"
  // matches here, but the 4.01 one does not, having a "1" where the prefix has a blank, and goes
  // on to the next test.
  if (token.Public && StartsWithAny(publicId, kQuirksPublicPrefixes)) return dmQuirks;
  // With "-//W3C//DTD HTML 4.01 Transitional//EN" alone the page is in quirks mode; a system
  // identifier after it, even an empty one, makes that limited quirks.
  if (token.Public && StartsWithAny(publicId, kLooseHtml4Prefixes)) return token.System ? dmLimitedQuirks : dmQuirks;
  if (token.Public && StartsWithAny(publicId, kLooseXhtmlPrefixes)) return dmLimitedQuirks;
  return dmNoQuirks;
}

}  // namespace htmldoc
