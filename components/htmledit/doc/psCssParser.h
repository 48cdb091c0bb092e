#pragma once
// The CSS reader: style-sheet text into one handler call per selector and
// declaration, at-rules verbatim to a second handler, and the exceptions
// that style handling raises.
//
// The reader follows CSS's lexical structure as far as splitting needs it:
// comments are the user's notes and are handed over as they stand (see
// ParseCss), never read as part of a selector, name or value ("<!--",
// "-->" between rules are skipped); ";", ":", "{", "}" and "," inside
// quoted strings, parentheses or brackets belong to the piece they stand
// in; a backslash escapes the character after it.
#include <functional>
#include <string_view>
#include <vector>

#include "htmledit/doc/psGlobals.h"

namespace htmldoc {

// Wraps the failure of one declaration with the place of the ";" or "}"
// that ended it: the line counted from 0, the column from 1.
class EpsHtmlEditCssParserException : public rtl::Exception {
 public:
  EpsHtmlEditCssParserException(const rtl::Exception& aInner, Integer aLine, Integer aColumn);
  const char* ClassName() const noexcept override { return "EpsHtmlEditCssParserException"; }
  Integer Line;
  Integer Column;
};

class EpsHtmlEditCssParserUnknownAttributeException : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  const char* ClassName() const noexcept override {
    return "EpsHtmlEditCssParserUnknownAttributeException";
  }
};

class EpsHtmlEditCssParserInvalidAttributeValueException : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  const char* ClassName() const noexcept override {
    return "EpsHtmlEditCssParserInvalidAttributeValueException";
  }
};

// Error modes: every failure is an error; unknown properties skipped;
// unknown properties and invalid values skipped.
constexpr Byte cssErrorAll = 0, cssErrorSkipUnknown = 1, cssErrorSkipInvalid = 2;

using TpsCssDeclarationHandler = std::function<void(
    const AnsiString& aSelector, const AnsiString& aProperty, const AnsiString& aValue, TObjectPtr aContext)>;
// Receives an at-rule's whole text, from "@" through its ";" or through the
// "}" that closes its block, and a comment between rules from "/*" through
// "*/" (added when the text ended first).
using TpsCssAtRuleHandler = std::function<void(const AnsiString& aAtRule, TObjectPtr aContext)>;
// Receives a comment that belongs to a rule, from "/*" through "*/": one
// written before the rule (aInside false) or inside its block, with the
// rule's first selector (a group's rules are kept one per selector, and
// the comment is written back once).
// Told at each rule's "{", before the rule's comments and declarations
// reach their handlers: what follows belongs to a rule at a new place.
using TpsCssRuleHandler = std::function<void(TObjectPtr aContext)>;
using TpsCssCommentHandler = std::function<void(const AnsiString& aSelector, const AnsiString& aComment,
                                                bool aInside, TObjectPtr aContext)>;

struct TpsCssParseContext {
  TObjectPtr Object = nullptr;
  Integer Line = 0;
  Integer Column = 0;
  Byte ErrorMode = cssErrorAll;
};

// Reads aText; stops at the end or at a rule whose selector group is
// exactly "STOP". A raised error ends the parse; what was handled before
// stays handled.
//
// Comments: without aCommentHandler one between rules goes to the at-rule
// handler where it stands and one inside a rule is skipped. With it, the
// comments before a rule (between the rules, or inside its selector) go
// to it with that rule, those inside a rule's block with that rule, and
// those that no rule follows (before an at-rule, at the end) to the
// at-rule handler.
void ParseCss(const AnsiString& aText, const TpsCssDeclarationHandler& aHandler, TObjectPtr aObject,
              Byte aErrorMode, const TpsCssAtRuleHandler& aAtRuleHandler = nullptr,
              const TpsCssCommentHandler& aCommentHandler = nullptr,
              const TpsCssRuleHandler& aRuleHandler = nullptr);

// Calls the handler once per selector of the group (split at commas outside
// quotes, parentheses and brackets) and maps its failures by error mode.
void ApplyDeclaration(const AnsiString& aSelectorGroup, const AnsiString& aProperty,
                      const AnsiString& aValue, const TpsCssDeclarationHandler& aHandler,
                      TpsCssParseContext& aContext);

// --- Lexical helpers shared with the declaration readers ---------------------
//
// Like the reader, they take a backslash with the character after it, and
// end a quoted string at its quote or at a line end.

// Without CSS's white space (space, tab, CR, LF, form feed) at either end.
AnsiString TrimCssWhitespace(const AnsiString& aText);
// The first aSeparator outside quoted strings, parentheses and brackets;
// npos when none.
size_t FindCssTopLevel(const AnsiString& aText, char aSeparator);

// Splits at aSeparator where it stands outside quoted strings, parentheses
// and brackets; each piece trimmed of spaces. The empty text gives none.
std::vector<AnsiString> SplitCssTopLevel(const AnsiString& aText, char aSeparator);
// The same into the first parts of aParts, which keep their buffers from
// one call to the next; the number of parts.
size_t SplitCssTopLevelInto(std::string_view aText, char aSeparator, std::vector<AnsiString>& aParts);
// Runs of white space become one space, none at either end; white space
// inside quoted strings is kept, and a string that a line end ended gets
// its closing quote.
AnsiString CollapseCssWhitespace(const AnsiString& aText);

// Text made safe to write inside a style sheet, closing what the end of a
// sheet would close when read: a trailing lone backslash is dropped, an open
// string gets its quote, open parentheses and brackets (and with
// aCloseBraces, braces) get their closers. Without aCloseBraces a brace
// outside strings and parentheses is escaped, so a value cannot end its
// rule, nor a semicolon its declaration.
AnsiString BalanceCss(const AnsiString& aText, bool aCloseBraces);

}  // namespace htmldoc
