#pragma once
// A copy lent a list (TpsDataChunk::Lend) reads the list's own tags, not
// copies of them: a big page's first undo step lends every line, and a
// copy of each tag there cost more than the rest of the step. A tag is
// copied for the loan only when it is about to change in place, so each
// change to a tag in a list names the tag before it is made.
#include <cstddef>

namespace htmldoc {

class TpsMarkupTagParser;

// aTag is about to change in place: every copy still reading it from its
// list takes its own copy of it as it is now, then as NoteTagEdited().
void NoteTagEdited(const TpsMarkupTagParser& aTag);

// The first half of that: a loan still reading aTag takes its own copy.
// Also before a lent tag goes without its list's knowing.
void KeepLentTagAsItIs(const TpsMarkupTagParser& aTag);

// How many tags loans and copies read from their lists now (for tests).
size_t LentTagCount();

// While one lives, copies made on this thread (CloneElement, Clone,
// AppendCopyOf) read their source's tags as a loan does: each is copied
// for the copy only before it changes in place or goes. For copies that
// are kept as they are made (an undo step's); a tag another copy reads
// already is copied at once.
class TpsTagLendingCopies {
 public:
  TpsTagLendingCopies();
  ~TpsTagLendingCopies();
  TpsTagLendingCopies(const TpsTagLendingCopies&) = delete;
  TpsTagLendingCopies& operator=(const TpsTagLendingCopies&) = delete;

 private:
  bool FWasLending;
};

}  // namespace htmldoc
