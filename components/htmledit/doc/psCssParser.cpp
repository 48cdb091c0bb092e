#include "htmledit/doc/psCssParser.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "htmledit/doc/psStrings.h"
#include "rtl/Format.h"

namespace htmldoc {

EpsHtmlEditCssParserException::EpsHtmlEditCssParserException(const rtl::Exception& aInner, Integer aLine,
                                                             Integer aColumn)
    : rtl::Exception(rtl::Format("Error parsing CSS file:\r%s\rin Line %d Column %d",
                                 {aInner.Message(), aLine, aColumn})),
      Line(aLine),
      Column(aColumn) {}

namespace {

bool IsCssWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// A line end ends a quoted string, as CSS's tokenizer has it.
bool IsLineEnd(char c) { return c == '\n' || c == '\r' || c == '\f'; }

// Characters a reader has to look at one by one; a run of any others is
// copied or passed over whole, which is most of a sheet.
using TCharSet = std::array<bool, 256>;

constexpr TCharSet MakeCharSet(std::string_view aChars, bool aWithNul = false) {
  TCharSet set{};
  for (char c : aChars) set[static_cast<unsigned char>(c)] = true;
  set[0] = set[0] || aWithNul;
  return set;
}

// Inside a rule: what opens a comment, a string, an escape, a nesting or
// ends a piece (and the NUL after the text, for CssScanner::SkipRun).
constexpr TCharSet kRuleSpecial = MakeCharSet("/\"'\\()[]{};:", true);
// Inside an at-rule: the same but ":", which ends nothing there.
constexpr TCharSet kAtRuleSpecial = MakeCharSet("/\"'\\()[]{};", true);

// Walks text once. The line and column of the last character taken are
// counted only when asked for (an error message needs them, nothing else):
// CR LF, CR and LF each end one line.
class CssScanner {
 public:
  explicit CssScanner(const AnsiString& aText) : FText(aText) {}

  bool AtEnd() const { return FPos >= FText.size(); }
  char Peek(size_t aAhead = 0) const {
    return FPos + aAhead < FText.size() ? FText[FPos + aAhead] : '\0';
  }
  bool LookingAt(std::string_view aText) const { return std::string_view(FText).substr(FPos).starts_with(aText); }

  char Take() { return FText[FPos++]; }
  void Skip(size_t aCount) { FPos += aCount; }
  size_t Pos() const { return FPos; }

  // Up to the next one of aSpecial (or the end). aSpecial holds the NUL
  // that ends the text, so the run needs no test of the end: a NUL within
  // the text is passed over.
  void SkipRun(const TCharSet& aSpecial) {
    const char* text = FText.c_str();
    const size_t size = FText.size();
    size_t pos = FPos;
    for (;;) {
      while (!aSpecial[static_cast<unsigned char>(text[pos])]) ++pos;
      if (text[pos] != '\0' || pos >= size) break;
      ++pos;
    }
    FPos = pos;
  }

  // After "/*" has been seen: through the closing "*/" or the end.
  void SkipComment() {
    const size_t close = FText.find("*/", FPos + 2);
    FPos = close == AnsiString::npos ? FText.size() : close + 2;
  }


  // At "@": the at-rule's text through its ";" or the "}" that closes its
  // block (nested braces counted), else up to a "}" that closes nothing or
  // the end of the text. Everything passed over belongs to the text,
  // comments and strings too.
  AnsiString TakeAtRule() {
    const size_t from = FPos;
    Integer braces = 0;
    Integer parens = 0;
    while (true) {
      SkipRun(kAtRuleSpecial);
      if (AtEnd()) break;
      const char c = Peek();
      if (c == '/' && Peek(1) == '*') {
        SkipComment();
        continue;
      }
      if (c == '"' || c == '\'') {
        SkipString();
        continue;
      }
      if (c == '\\') {
        FPos = std::min(FPos + 2, FText.size());
        continue;
      }
      // Inside parentheses or brackets braces and semicolons are plain
      // characters, as in a declaration.
      if (c == '}' && braces == 0 && parens == 0) break;
      ++FPos;
      if (c == '(' || c == '[') {
        ++parens;
      } else if ((c == ')' || c == ']') && parens > 0) {
        --parens;
      } else if (parens > 0) {
      } else if (c == '{') {
        ++braces;
      } else if (c == '}') {
        if (--braces == 0) break;
      } else if (c == ';' && braces == 0) {
        break;
      }
    }
    return FText.substr(from, FPos - from);
  }

  // Where the last character taken stands: the line counted from 0, the
  // column from 1.
  void Place(Integer& aLine, Integer& aColumn) {
    for (; FCounted < FPos; ++FCounted) {
      const char c = FText[FCounted];
      if (c == '\r' || (c == '\n' && (FCounted == 0 || FText[FCounted - 1] != '\r'))) {
        ++FLine;
        FColumn = 0;
      } else if (c != '\n') {
        ++FColumn;
      }
    }
    aLine = FLine;
    aColumn = FColumn;
  }

  // At a quote: through its closing quote, an unescaped line end or the
  // end of the text.
  void SkipString() {
    const char quote = FText[FPos++];
    const size_t size = FText.size();
    while (FPos < size) {
      const char c = FText[FPos];
      if (c == '\n' || c == '\r') return;
      ++FPos;
      if (c == '\\') {
        if (FPos < size) ++FPos;
      } else if (c == quote) {
        return;
      }
    }
  }

 private:
  const AnsiString& FText;
  size_t FPos = 0;
  // Line and column of the text before FCounted.
  size_t FCounted = 0;
  Integer FLine = 0;
  Integer FColumn = 0;
};

constexpr TCharSet kCssWhite = MakeCharSet(" \t\n\r\f");

bool IsBlankText(std::string_view aText) {
  for (char c : aText)
    if (!kCssWhite[static_cast<unsigned char>(c)]) return false;
  return true;
}

// ApplyDeclaration for a group already split; aPlace puts the place of the
// declaration into the context when a failure is to carry it.
template <typename TPlace>
void ApplyToSelectors(std::span<const AnsiString> aSelectors, const AnsiString& aProperty,
                      const AnsiString& aValue, const TpsCssDeclarationHandler& aHandler,
                      TpsCssParseContext& aContext, const TPlace& aPlace) {
  const auto fail = [&](const rtl::Exception& aInner) {
    aPlace(aContext);
    return EpsHtmlEditCssParserException(aInner, aContext.Line, aContext.Column);
  };
  for (const AnsiString& selector : aSelectors) {
    try {
      aHandler(selector, aProperty, aValue, aContext.Object);
    } catch (const EpsHtmlEditCssParserUnknownAttributeException& e) {
      if (aContext.ErrorMode == cssErrorAll) throw fail(e);
    } catch (const EpsHtmlEditCssParserInvalidAttributeValueException& e) {
      if (aContext.ErrorMode != cssErrorSkipInvalid) throw fail(e);
    } catch (const EpsHtmlEditCssParserException&) {
      throw;
    } catch (const rtl::Exception& e) {
      throw fail(e);
    } catch (const std::exception& e) {
      throw fail(rtl::Exception(e.what()));
    }
  }
}

// Characters after which CollapseCssWhitespace has more to do than trim
// the ends: quotes, escapes, white space (a space only when another white
// character follows).
constexpr TCharSet kCollapseSpecial = MakeCharSet("\"'\\ \t\n\r\f");

// CollapseCssWhitespace into aOut, whose buffer a reader keeps from piece
// to piece.
void CollapseInto(std::string_view aText, AnsiString& aOut) {
  // Most pieces need no more than their ends trimmed.
  size_t first = 0, last = aText.size();
  while (first < last && IsCssWhite(aText[first])) ++first;
  while (last > first && IsCssWhite(aText[last - 1])) --last;
  // Four characters at a time where none of them is special: a number, so
  // that the four are or-ed without a branch each.
  const auto special = [&](size_t k) -> unsigned { return kCollapseSpecial[static_cast<unsigned char>(aText[k])]; };
  size_t i = first;
  while (i < last) {
    if (i + 4 <= last && !(special(i) | special(i + 1) | special(i + 2) | special(i + 3))) {
      i += 4;
      continue;
    }
    if (special(i) && (aText[i] != ' ' || IsCssWhite(aText[i + 1]))) break;
    ++i;
  }
  if (i == last) {
    aOut.assign(aText.substr(first, last - first));
    return;
  }

  // Runs of characters that are neither white space, quotes nor escapes
  // are copied whole.
  AnsiString& result = aOut;
  result.clear();
  result.reserve(aText.size());
  const size_t size = aText.size();
  bool pending = false;
  char quote = 0;
  i = 0;
  while (i < size) {
    if (quote) {
      size_t end = i;
      while (end < size && aText[end] != quote && aText[end] != '\\' && !IsLineEnd(aText[end])) ++end;
      result.append(aText.substr(i, end - i));
      i = end;
      if (i == size) break;
      const char c = aText[i];
      if (IsLineEnd(c)) {
        // A line end ends a string, as the reader saw it; closed here, the
        // string keeps its end when the line end becomes a space.
        result += quote;
        quote = 0;
        continue;
      }
      result += c;
      if (c == '\\' && i + 1 < size)
        result += aText[++i];
      else if (c == quote)
        quote = 0;
      ++i;
      continue;
    }
    const char c = aText[i];
    if (IsCssWhite(c)) {
      pending = !result.empty();
      ++i;
      continue;
    }
    if (pending) result += ' ';
    pending = false;
    size_t end = i;
    while (end < size && !kCollapseSpecial[static_cast<unsigned char>(aText[end])]) ++end;
    if (end > i) {
      result.append(aText.substr(i, end - i));
      i = end;
      continue;
    }
    result += c;
    if (c == '\\' && i + 1 < size)
      result += aText[++i];
    else if (c == '"' || c == '\'')
      quote = c;
    ++i;
  }
}

// SplitCssTopLevel into the first parts of aParts, which keep their
// buffers from one rule to the next; the number of parts. The empty text
// gives none.
size_t SplitInto(std::string_view aText, char aSeparator, std::vector<AnsiString>& aParts) {
  size_t count = 0;
  if (aText.empty()) return count;
  // Each piece is the text between two separators, trimmed of spaces.
  const auto add = [&](size_t aFrom, size_t aTo) {
    while (aFrom < aTo && aText[aFrom] == ' ') ++aFrom;
    while (aTo > aFrom && aText[aTo - 1] == ' ') --aTo;
    if (count == aParts.size()) aParts.emplace_back();
    aParts[count++].assign(aText.substr(aFrom, aTo - aFrom));
  };
  size_t start = 0;
  Integer depth = 0;
  char quote = 0;
  // Outside strings, runs of characters that neither separate, escape,
  // quote nor nest are passed over at once.
  static constexpr TCharSet kSplitSpecial = MakeCharSet(",;\\\"'()[]");
  const bool skipRuns = kSplitSpecial[static_cast<unsigned char>(aSeparator)];
  for (size_t i = 0; i < aText.size(); ++i) {
    if (!quote && skipRuns) {
      while (i < aText.size() && !kSplitSpecial[static_cast<unsigned char>(aText[i])]) ++i;
      if (i == aText.size()) break;
    }
    const char c = aText[i];
    if (quote) {
      if (c == '\\' && i + 1 < aText.size())
        ++i;
      else if (c == quote || IsLineEnd(c))
        quote = 0;
      continue;
    }
    if (c == aSeparator && depth == 0) {
      add(start, i);
      start = i + 1;
      continue;
    }
    if (c == '\\' && i + 1 < aText.size())
      ++i;
    else if (c == '"' || c == '\'')
      quote = c;
    else if (c == '(' || c == '[')
      ++depth;
    else if ((c == ')' || c == ']') && depth > 0)
      --depth;
  }
  add(start, aText.size());
  return count;
}

}  // namespace

AnsiString CollapseCssWhitespace(const AnsiString& aText) {
  AnsiString result;
  CollapseInto(aText, result);
  return result;
}

AnsiString TrimCssWhitespace(const AnsiString& aText) {
  size_t first = 0, last = aText.size();
  while (first < last && IsCssWhite(aText[first])) ++first;
  while (last > first && IsCssWhite(aText[last - 1])) --last;
  return aText.substr(first, last - first);
}

size_t FindCssTopLevel(const AnsiString& aText, char aSeparator) {
  Integer depth = 0;
  char quote = 0;
  for (size_t i = 0; i < aText.size(); ++i) {
    const char c = aText[i];
    if (c == '\\') {
      ++i;
    } else if (quote) {
      if (c == quote || IsLineEnd(c)) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if (c == aSeparator && depth == 0) {
      return i;
    }
  }
  return AnsiString::npos;
}

size_t SplitCssTopLevelInto(std::string_view aText, char aSeparator, std::vector<AnsiString>& aParts) {
  return SplitInto(aText, aSeparator, aParts);
}

std::vector<AnsiString> SplitCssTopLevel(const AnsiString& aText, char aSeparator) {
  std::vector<AnsiString> parts;
  parts.reserve(4);  // a shorthand's words, mostly: one array, not three
  SplitInto(aText, aSeparator, parts);
  return parts;
}

AnsiString BalanceCss(const AnsiString& aText, bool aCloseBraces) {
  // Counts as the readers do: parentheses and brackets on one depth,
  // braces (of at-rules) on their own.
  AnsiString result;
  result.reserve(aText.size() + 4);
  std::string parens;  // closing characters, innermost last
  Integer braces = 0;
  char quote = 0;
  for (size_t i = 0; i < aText.size(); ++i) {
    const char c = aText[i];
    if (c == '\\') {
      if (i + 1 == aText.size()) break;  // a lone backslash at the end
      result += c;
      result += aText[++i];
      continue;
    }
    if (quote) {
      if (c == quote || IsLineEnd(c)) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';' && !aCloseBraces && parens.empty()) {
      result += '\\';
    } else if (c == '(') {
      parens += ')';
    } else if (c == '[') {
      parens += ']';
    } else if ((c == ')' || c == ']') && !parens.empty()) {
      parens.pop_back();
    } else if ((c == '{' || c == '}') && parens.empty()) {
      if (!aCloseBraces)
        result += '\\';
      else if (c == '{')
        ++braces;
      else if (braces > 0)
        --braces;
    }
    result += c;
  }
  if (quote) result += quote;
  result.append(parens.rbegin(), parens.rend());
  result.append(braces, '}');
  return result;
}

void ApplyDeclaration(const AnsiString& aSelectorGroup, const AnsiString& aProperty,
                      const AnsiString& aValue, const TpsCssDeclarationHandler& aHandler,
                      TpsCssParseContext& aContext) {
  ApplyToSelectors(SplitCssTopLevel(aSelectorGroup, ','), aProperty, aValue, aHandler, aContext,
                   [](TpsCssParseContext&) {});
}

void ParseCss(const AnsiString& aText, const TpsCssDeclarationHandler& aHandler, TObjectPtr aObject,
              Byte aErrorMode, const TpsCssAtRuleHandler& aAtRuleHandler,
              const TpsCssCommentHandler& aCommentHandler, const TpsCssRuleHandler& aRuleHandler) {
  enum class State { Selector, Property, Value };
  TpsCssParseContext context;
  context.Object = aObject;
  context.ErrorMode = aErrorMode;

  CssScanner scan(aText);
  State state = State::Selector;
  // The piece read so far is the text from pieceFrom to here, after what
  // cut holds when a comment (or "<!--", "-->") stood in it: most pieces
  // are read from the text where they stand, with no copy.
  size_t pieceFrom = 0;
  AnsiString cut;
  bool isCut = false;
  const auto skipped = [&](size_t aFrom, size_t aTo) {
    cut.append(aText, pieceFrom, aFrom - pieceFrom);
    isCut = true;
    pieceFrom = aTo;
  };
  const auto piece = [&](size_t aEnd) -> std::string_view {
    if (!isCut) return std::string_view(aText).substr(pieceFrom, aEnd - pieceFrom);
    cut.append(aText, pieceFrom, aEnd - pieceFrom);
    return cut;
  };
  const auto newPiece = [&](size_t aFrom) {
    pieceFrom = aFrom;
    if (isCut) cut.clear();
    isCut = false;
  };
  bool blank = true;  // the piece holds white space alone
  // The rule's selectors, split once; a piece's text with its white space
  // collapsed. Their buffers serve the whole sheet.
  std::vector<AnsiString> selectors;
  size_t selectorCount = 0;
  AnsiString selectorGroup;
  AnsiString property;
  AnsiString value;
  Integer depth = 0;  // parentheses and brackets
  // Comments read before a rule, held until what follows them is known;
  // those read inside a value, until its declaration is handled.
  std::vector<AnsiString> waiting;
  std::vector<AnsiString> inValue;
  const auto flushWaiting = [&] {
    if (aAtRuleHandler)
      for (const AnsiString& comment : waiting) aAtRuleHandler(comment, aObject);
    waiting.clear();
  };

  for (;;) {
    // Between rules (where "<!--", "-->" and at-rules may stand) one
    // character at a time; elsewhere a run of characters that only go into
    // the piece at once, and then the character that ended it.
    if (state != State::Selector || depth != 0 || !blank) {
      const size_t from = scan.Pos();
      scan.SkipRun(kRuleSpecial);
      if (blank && scan.Pos() > from) blank = IsBlankText(std::string_view(aText).substr(from, scan.Pos() - from));
    }
    if (scan.AtEnd()) break;
    const char c = scan.Peek();
    if (c == '/' && scan.Peek(1) == '*') {
      const size_t from = scan.Pos();
      scan.SkipComment();
      const auto comment = [&] {
        AnsiString text = aText.substr(from, scan.Pos() - from);
        if (text.size() < 4 || text.compare(text.size() - 2, 2, "*/") != 0) text += "*/";
        return text;
      };
      // The user's note on the sheet or on a rule: it goes where the sheet
      // written back keeps it.
      if (aCommentHandler && depth == 0) {
        if (state == State::Selector) {
          waiting.push_back(comment());
        } else if (selectorCount > 0 && !selectors[0].empty()) {
          // One inside a value follows its declaration.
          if (state == State::Value)
            inValue.push_back(comment());
          else
            aCommentHandler(selectors[0], comment(), true, aObject);
        }
        if (state == State::Selector && blank)
          newPiece(scan.Pos());
        else
          skipped(from, scan.Pos());
        continue;
      }
      if (state == State::Selector && depth == 0 && blank && aAtRuleHandler) {
        newPiece(scan.Pos());
        aAtRuleHandler(comment(), aObject);
        continue;
      }
      skipped(from, scan.Pos());
      continue;
    }
    if (state == State::Selector && depth == 0 && blank) {
      if (scan.LookingAt("<!--")) {
        skipped(scan.Pos(), scan.Pos() + 4);
        scan.Skip(4);
        continue;
      }
      if (scan.LookingAt("-->")) {
        skipped(scan.Pos(), scan.Pos() + 3);
        scan.Skip(3);
        continue;
      }
      if (c == '@') {
        const AnsiString atRule = scan.TakeAtRule();
        newPiece(scan.Pos());
        flushWaiting();
        if (aAtRuleHandler) aAtRuleHandler(atRule, aObject);
        continue;
      }
    }
    if (c == '"' || c == '\'') {
      scan.SkipString();
      blank = false;
      continue;
    }
    const size_t at = scan.Pos();
    scan.Take();
    if (c == '\\') {
      if (!scan.AtEnd()) scan.Take();
      blank = false;
      continue;
    }
    if (c == '(' || c == '[') {
      ++depth;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if (depth == 0) {
      switch (state) {
        case State::Selector:
          if (c == '{') {
            CollapseInto(piece(at), selectorGroup);
            newPiece(scan.Pos());
            blank = true;
            // A group of exactly "STOP" ends the sheet.
            if (selectorGroup == "STOP") {
              flushWaiting();
              return;
            }
            selectorCount = SplitInto(selectorGroup, ',', selectors);
            if (aRuleHandler) aRuleHandler(aObject);
            if (!waiting.empty()) {
              if (selectorCount > 0 && !selectors[0].empty())
                for (const AnsiString& comment : waiting) aCommentHandler(selectors[0], comment, false, aObject);
              else
                flushWaiting();
              waiting.clear();
            }
            state = State::Property;
            continue;
          }
          break;
        case State::Property:
          if (c == ':') {
            CollapseInto(piece(at), property);
            newPiece(scan.Pos());
            blank = true;
            state = State::Value;
            continue;
          }
          if (c == '}') {
            newPiece(scan.Pos());
            blank = true;
            state = State::Selector;
            continue;
          }
          break;
        case State::Value:
          if (c == ';' || c == '}') {
            CollapseInto(piece(at), value);
            newPiece(scan.Pos());
            blank = true;
            state = c == ';' ? State::Property : State::Selector;
            // The place of the ";" or "}", counted only for a failure.
            ApplyToSelectors(std::span(selectors.data(), selectorCount), property, value, aHandler, context,
                             [&scan](TpsCssParseContext& aContext) { scan.Place(aContext.Line, aContext.Column); });
            for (const AnsiString& comment : inValue) aCommentHandler(selectors[0], comment, true, aObject);
            inValue.clear();
            continue;
          }
          break;
      }
    }
    if (!IsCssWhite(c)) blank = false;
  }
  for (const AnsiString& comment : inValue) aCommentHandler(selectors[0], comment, true, aObject);
  flushWaiting();
}

}  // namespace htmldoc
