#pragma once
// Where a tag's text ends, one rule for every reader of tags (the markup
// tag, the page parser and its charset scan, the markup scanner): a value
// opened by a quote after "=" runs to its closing quote, so a ">" or "<"
// inside it belongs to the value, and so does a page-producer tag with the
// quotes of its own attributes. A producer tag between the attributes
// (a check box's <!--(IF ...)-->checked<!--(ENDIF)--> while the page is
// edited) is read whole as well: its ">" ends only itself. A quote that is
// never closed counts for nothing, and the tag ends at the first ">" as if
// no quote stood there.
#include <cstddef>

namespace htmldoc {

inline bool IsTagTextBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// Whether a "<" followed by aNext (-1 at the end of the input) starts a
// tag; after a blank, a digit, "=", another "<" or at the end it is text.
inline bool StartsTag(int aNext) {
  return !(aNext < 0 || IsTagTextBlank(aNext) || (aNext >= '0' && aNext <= '9') || aNext == '=' || aNext == '<');
}

constexpr size_t kNoTagEnd = static_cast<size_t>(-1);

// Whether the text at aAt(aK) opens a page-producer tag ("<#name ..."): the
// form a page's module tags take while it is edited, written inside an
// attribute's value (value="<!--(READ IP)-->") or between an element's
// attributes as often as between tags.
template <class At>
bool OpensProducerTag(const At& aAt, size_t aK) {
  if (aAt(aK) != '<' || aAt(aK + 1) != '#') return false;
  const int first = aAt(aK + 2);
  return first == '_' || (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

namespace detail {

// The tag whose "<" stands at aOpen, as TagEndFrom reads it. With
// aSkipProducerTags a page-producer tag met outside quotes, between the
// attributes or as a value, is read whole and ends nothing; a producer tag
// is read with the flag off, so that producer tags inside one another are
// looked at no deeper than that.
template <class At>
size_t TagEnd(const At& aAt, size_t aOpen, bool aStopAtLt, bool& aStoppedAtLt, bool aSkipProducerTags);

// The offset of the quote aQuote that closes a value whose text begins at
// aFrom, kNoTagEnd when none does. With aSkipProducerTags a page-producer
// tag inside the value keeps its own quoted attributes, so the quotes
// inside it close nothing; when reading it so leaves the value unclosed,
// the first quote closes it, as it would without the tag.
template <class At>
size_t ValueCloseFrom(const At& aAt, size_t aFrom, int aQuote, bool aSkipProducerTags) {
  size_t first = kNoTagEnd;
  for (size_t k = aFrom;; ++k) {
    const int c = aAt(k);
    if (c < 0) return first;
    if (c == aQuote) return k;
    if (!aSkipProducerTags || !OpensProducerTag(aAt, k)) continue;
    if (first == kNoTagEnd) {
      for (size_t q = k; aAt(q) >= 0; ++q)
        if (aAt(q) == aQuote) {
          first = q;
          break;
        }
      if (first == kNoTagEnd) return kNoTagEnd;
    }
    bool stoppedAtLt = false;
    const size_t end = TagEnd(aAt, k, false, stoppedAtLt, false);
    if (end == kNoTagEnd) return first;
    k = end;
  }
}

template <class At>
size_t TagEnd(const At& aAt, size_t aOpen, bool aStopAtLt, bool& aStoppedAtLt, bool aSkipProducerTags) {
  aStoppedAtLt = false;
  const auto firstStop = [&]() {
    for (size_t k = aOpen + 1;; ++k) {
      const int c = aAt(k);
      if (c < 0) return kNoTagEnd;
      if (c == '>') return k;
      if (c == '<' && aStopAtLt) {
        aStoppedAtLt = true;
        return k;
      }
    }
  };
  for (size_t k = aOpen + 1;;) {
    const int c = aAt(k);
    if (c < 0) return kNoTagEnd;
    if (c == '>') return k;
    if (c == '<' && aSkipProducerTags && OpensProducerTag(aAt, k)) {
      // A module tag that makes an attribute conditional, or gives one
      // whole, stands between the element's attributes: its ">" ends
      // only itself.
      bool stoppedAtLt = false;
      const size_t end = TagEnd(aAt, k, false, stoppedAtLt, false);
      if (end != kNoTagEnd) {
        k = end + 1;
        continue;
      }
    }
    if (c == '<' && aStopAtLt) {
      aStoppedAtLt = true;
      return k;
    }
    ++k;
    if (c != '=') continue;
    while (IsTagTextBlank(aAt(k))) ++k;
    const int quote = aAt(k);
    if (quote != '"' && quote != '\'') continue;
    const size_t close = ValueCloseFrom(aAt, k + 1, quote, aSkipProducerTags);
    if (close == kNoTagEnd) return firstStop();
    k = close + 1;
  }
}

}  // namespace detail

// The offset of the quote aQuote that closes a value whose text begins at
// aFrom, kNoTagEnd when none does; a page-producer tag inside the value
// keeps its quotes (detail::ValueCloseFrom).
template <class At>
size_t FindValueClose(const At& aAt, size_t aFrom, int aQuote) {
  return detail::ValueCloseFrom(aAt, aFrom, aQuote, true);
}

// The tag whose "<" stands at aOpen: the offset of the ">" that ends it,
// or, with aStopAtLt, of a "<" met outside quotes first (aStoppedAtLt then
// set); kNoTagEnd when the text ends first. A page-producer tag inside the
// tag, in a value or between the attributes, is part of it.
template <class At>
size_t TagEndFrom(const At& aAt, size_t aOpen, bool aStopAtLt, bool& aStoppedAtLt) {
  return detail::TagEnd(aAt, aOpen, aStopAtLt, aStoppedAtLt, true);
}

// The page-producer tag whose "<#" stands at aOpen: the offset of its ">",
// kNoTagEnd when it has none. Producer tags do not nest: one inside it is
// read as its text.
template <class At>
size_t ProducerTagEnd(const At& aAt, size_t aOpen) {
  bool stoppedAtLt = false;
  return detail::TagEnd(aAt, aOpen, false, stoppedAtLt, false);
}

// aAt(k) gives the character at offset k of a text whose "<" stands at
// offset 0, or -1 past its end. Answers the offset of the ">" that ends the
// tag, or, with aStopAtLt, of a "<" met outside quotes first (aStoppedAtLt
// then set); kNoTagEnd when the text ends first.
template <class At>
size_t FindTagEnd(const At& aAt, bool aStopAtLt, bool& aStoppedAtLt) {
  return TagEndFrom(aAt, 0, aStopAtLt, aStoppedAtLt);
}

}  // namespace htmldoc
