#pragma once
// The document as the editor holds it: a doubly linked list of small
// element records, each one tag, one character, the cursor, an embedded
// layout node, a numbered marker or an item kept verbatim. There is no
// tree: nesting exists only as opening and closing tags in sequence, and
// every structural question is answered by walking the list.
//
// TpsDataChunk is one class; its operations are implemented by concern:
// psDataChunk.cpp (elements, links, finders, tests, Check),
// psDataChunkFocus.cpp (focus stack and blocks), psDataChunkCursor.cpp
// (cursor, markers, selection, words, smart-tag marks),
// psDataChunkText.cpp (text in and out), psDocument.cpp (the first tag
// pair of a code).
//
// The operations trust their callers: an element passed in belongs to the
// list (a free one where it is to be linked), and ranges run forwards.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "htmledit/doc/psGeometry.h"
#include "htmledit/doc/psHtmlTag.h"
#include "htmledit/doc/psStrings.h"

namespace rtl {
class TStringList;
}

namespace htmldoc {

class TpsStyleSheet;
class TpsSelectorAncestors;

// Turns declaration text into a style id (the editor's OnStyleAttributeToId).
using TpsStyleIdEvent = std::function<void(TpsHtmlTag* aSender, const AnsiString& aStyleText, Integer& aStyleId)>;

// A layout node embedded in the list; the view's windows derive from it.
// The list only points at it.
class TpsEmbeddedNode {
 protected:
  ~TpsEmbeddedNode() = default;
};

// The smart-tag handler that marked a character; the smart-tag framework's
// handlers derive from it and its handler list keeps them alive.
// Each living handler holds a slot number, which is what a marked character
// keeps instead of a pointer: a character carries its mark inside its own
// payload cell, so a page of millions of characters pays nothing for it.
class IpsSmartTagHandler {
 public:
  uint16_t SmartTagSlot() const { return FSmartTagSlot; }

 protected:
  IpsSmartTagHandler();
  IpsSmartTagHandler(const IpsSmartTagHandler&) : IpsSmartTagHandler() {}
  IpsSmartTagHandler& operator=(const IpsSmartTagHandler&) { return *this; }
  ~IpsSmartTagHandler();

 private:
  uint16_t FSmartTagSlot;
};

// The living handler in that slot; nullptr for slot 0 and for a free slot.
IpsSmartTagHandler* SmartTagHandlerInSlot(uint16_t aSlot);

struct TpsSmartTagMark {
  IpsSmartTagHandler* Handler = nullptr;  // not owned
  Integer MarkId = 0;
  bool Marked = false;
};

void InitSmartTagMark(TpsSmartTagMark& aMark);
bool HasSmartTagMark(const TpsSmartTagMark& aMark);

// --- Payloads kept verbatim ---------------------------------------------------

class TpsChunkElementContent {
 public:
  virtual ~TpsChunkElementContent() = default;
};

class TpsIgnoreElement : public TpsChunkElementContent {
 public:
  virtual AnsiString GetText() const = 0;
  virtual std::unique_ptr<TpsIgnoreElement> Clone() const = 0;
};

class TpsStringIgnoreElement : public TpsIgnoreElement {
 public:
  explicit TpsStringIgnoreElement(AnsiString aText) : Text(std::move(aText)) {}
  AnsiString GetText() const override { return Text; }
  std::unique_ptr<TpsIgnoreElement> Clone() const override {
    return std::make_unique<TpsStringIgnoreElement>(*this);
  }
  AnsiString Text;
};

class TpsCommentIgnoreElement final : public TpsStringIgnoreElement {
 public:
  using TpsStringIgnoreElement::TpsStringIgnoreElement;
  std::unique_ptr<TpsIgnoreElement> Clone() const override {
    return std::make_unique<TpsCommentIgnoreElement>(*this);
  }
};

class TpsTagIgnoreElement final : public TpsStringIgnoreElement {
 public:
  using TpsStringIgnoreElement::TpsStringIgnoreElement;
  std::unique_ptr<TpsIgnoreElement> Clone() const override {
    return std::make_unique<TpsTagIgnoreElement>(*this);
  }
};

// --- Elements --------------------------------------------------------------------

// What an element that ends a word (TpsDataChunk::EndsWord) reads as where
// a text of positions is built: U+FFFC, the object replacement character.
constexpr WideChar kWordBreakChar = 0xFFFC;

enum TpsChunkElementKind : Byte { ceTag, ceChar, ceCursor, ceNode, ceMarker, ceIgnore };
using TpsChunkElementKinds = rtl::TSet<TpsChunkElementKind>;

// A number that moves whenever an element anywhere is marked selected: a
// reader that found no mark on a page knows, while the number stands, that
// there is still none, without walking the page again. Unmarking does not
// move it.
uint64_t SelectionMarkSerial();
void NoteElementMarked();

#if defined(__SANITIZE_ADDRESS__)
#define PS_ELEMENT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PS_ELEMENT_POOL 0
#endif
#endif
#ifndef PS_ELEMENT_POOL
#define PS_ELEMENT_POOL 1
#endif

struct TpsChunkElement;

#if PS_ELEMENT_POOL
// Elements live in the pool's blocks (psDataChunk.cpp), all in one reserved
// stretch of address space, so a link to one is its distance from the
// stretch's start in 8-byte steps: 32 bits instead of a 64-bit address (a
// page holds an element per character, and two links each were a third of
// every record). Reads and writes convert from and to the element's
// address, so a link is used as the pointer it stands for. The conversion
// is one scaled add: a walk along the list is a chain of dependent loads,
// and a longer conversion in that chain made every walk slower.
class TpsElementLink {
 public:
  TpsElementLink() = default;
  TpsElementLink(std::nullptr_t) {}
  explicit TpsElementLink(TpsChunkElement* aElement) : FRef(Encode(aElement)) {}
  TpsElementLink& operator=(TpsChunkElement* aElement) {
    FRef = Encode(aElement);
    return *this;
  }
  operator TpsChunkElement*() const { return Decode(FRef); }
  TpsChunkElement* operator->() const { return Decode(FRef); }

  // A block's slots, a power of two in bytes; its first slot is never an
  // element, so that no link to an element is 0.
  static constexpr uintptr_t kBlockBytes = 128 * 1024;
  static constexpr unsigned kStepShift = 3;
  static constexpr size_t kMaxBlocks = (uint64_t{1} << (32 + kStepShift)) / kBlockBytes;

 private:
  static uint32_t Encode(TpsChunkElement* aElement);
  static TpsChunkElement* Decode(uint32_t aRef);

  uint32_t FRef = 0;  // 0 is no element: no element stands in a block's first slot
};

// Where block 0 starts; block n follows n * kBlockBytes later. Set once,
// when the pool is made, before any element exists. Every element's address
// lies a multiple of 8 bytes after it.
extern std::byte* gElementArea;
#else
// Under AddressSanitizer each element is an allocation of its own (so that
// a use after free is found), and a link is its address.
using TpsElementLink = TpsChunkElement*;
#endif

// One element. Kept small (a page holds hundreds of thousands, undo keeps
// 50 copies): the kind selects one payload cell. A tag element owns its
// tag and an ignore element its content (FreeElement frees them); an
// embedded node is owned by the view.
struct TpsChunkElement {
  uint32_t Id = 0;
  TpsChunkElementKind Kind = ceChar;
  bool Selected : 1 = false;
  bool Placeholder : 1 = false;
  bool FromEntity : 1 = false;
  // A character's smart-tag mark: the flag and the handler's slot here,
  // the mark's id beside the character in the payload cell.
  bool SmartTagMarked : 1 = false;
  // A tag element of a copy made under TpsTagSharingCopies: the tag is its
  // source's, and freeing the element leaves it alone.
  bool SharesTag : 1 = false;
  // The first (last) element of a followed stretch (TpsFollowedStretch):
  // a change next to one tells the list whether it falls inside it.
  bool StretchFirst : 1 = false;
  bool StretchLast : 1 = false;
  uint16_t SmartTagSlot = 0;
  TpsElementLink Prev{};
  TpsElementLink Next{};

  // Every mark goes through here, so the serial above sees it.
  void SetSelected(bool aSelected) {
    if (aSelected) NoteElementMarked();
    Selected = aSelected;
  }
  union {
    TpsHtmlTag* Tag;
    struct {
      WideChar Char;
      Integer SmartTagMarkId;
    };
    Integer MarkerNo;
    TpsEmbeddedNode* Node;
    TpsIgnoreElement* Content;
  };

  TpsChunkElement() : Tag(nullptr) {}

  // Empty for anything but a character.
  TpsSmartTagMark SmartTag() const;
  // Marks a character; ignored on other kinds.
  void SetSmartTag(const TpsSmartTagMark& aMark);
  void ClearSmartTag() { SetSmartTag(TpsSmartTagMark{}); }
};

// Id, kind and flags, two links and the payload cell: a field added here
// costs every character of the page and of every undo copy.
static_assert(sizeof(TpsChunkElement) <= (PS_ELEMENT_POOL ? 24 : 32), "a node-list element has grown");

#if PS_ELEMENT_POOL
static_assert(alignof(TpsChunkElement) >= size_t{1} << TpsElementLink::kStepShift,
              "an element's distance from the area's start is no whole number of steps");

inline uint32_t TpsElementLink::Encode(TpsChunkElement* aElement) {
  if (!aElement) return 0;
  return static_cast<uint32_t>(static_cast<uintptr_t>(reinterpret_cast<std::byte*>(aElement) - gElementArea) >>
                               kStepShift);
}

inline TpsChunkElement* TpsElementLink::Decode(uint32_t aRef) {
  if (!aRef) return nullptr;
  return reinterpret_cast<TpsChunkElement*>(gElementArea + (uintptr_t{aRef} << kStepShift));
}
#endif

using PpsChunkElement = TpsChunkElement*;

// The process-wide id counter: starts at 1, hands each id out once, safe
// from any thread.
uint32_t NextElementId();
// aId 0 takes the next id.
TpsChunkElement* NewElement(uint32_t aId = 0);
TpsChunkElement* NewCharacterElement(WideChar aChar);
// The element takes ownership of aTag.
TpsChunkElement* NewTagElement(std::unique_ptr<TpsHtmlTag> aTag);
TpsChunkElement* NewCursorElement();
TpsChunkElement* NewMarkerElement(Integer aMarker);
TpsChunkElement* NewIgnoreElement(std::unique_ptr<TpsIgnoreElement> aContent);
TpsChunkElement* NewNodeElement(TpsEmbeddedNode* aNode);
// A copy with a fresh id (aNewId) or the same id; tags and contents are
// copied, an embedded node is shared, a character keeps its mark and flags.
TpsChunkElement* CloneElement(const TpsChunkElement* aElement, bool aNewId);
// Frees the tag or content, then the record; nullptr is ignored.
void FreeElement(TpsChunkElement* aElement);

// While one lives, copies made on its thread (CloneElement, Clone,
// AppendCopyOf) point at their source's tags instead of copying them. A
// page is written from such a copy: the tags, most of a copy's cost, are
// only read there. The copy must go while the document's lock that was
// held over its making is still held, before any of its tags can change
// or go; anything that may change a tag it holds must not take one.
class TpsTagSharingCopies {
 public:
  TpsTagSharingCopies();
  ~TpsTagSharingCopies();
  TpsTagSharingCopies(const TpsTagSharingCopies&) = delete;
  TpsTagSharingCopies& operator=(const TpsTagSharingCopies&) = delete;

 private:
  bool FWasSharing;
};

// Tag code groups.
bool IsInlineCode(Byte aTagCode);
bool IsBlockCode(Byte aTagCode);
bool IsTextBlockCode(Byte aTagCode);
bool IsListCode(Byte aTagCode);
bool IsTableCode(Byte aTagCode);

// --- The list --------------------------------------------------------------------

// The element a copy of a list holds where the list holds aPlaceholder,
// an embedded node's element: the one element the node stands for, read
// where it stands (a picture's own, which has the placeholder's id);
// nullptr when the node stands for none or for several.
using TpsNodeStandIn = const TpsChunkElement* (*)(const TpsChunkElement& aPlaceholder);

// A stretch of a list, First to Last (reached from First by Next): a
// page is read where the view's lists hold it as such stretches, joined
// in order, not as a copy of it.
struct TpsListStretch {
  TpsChunkElement* First;
  TpsChunkElement* Last;
};
// A place among stretches walked as one list: the stretch and the element
// in it; At is nullptr past either end.
struct TpsStretchPlace {
  size_t Stretch = 0;
  TpsChunkElement* At = nullptr;
};
// The first (or last) element of the stretches joined.
TpsStretchPlace StretchesEnd(const std::vector<TpsListStretch>& aStretches, bool aFirst);
// The element after (or before) aPlace in the stretches joined.
TpsStretchPlace StepInStretches(const std::vector<TpsListStretch>& aStretches, TpsStretchPlace aPlace, bool aForward);
// The place of the first element aTest holds for; At nullptr when none.
TpsStretchPlace FindInStretches(const std::vector<TpsListStretch>& aStretches,
                                const std::function<bool(const TpsChunkElement*)>& aTest);

struct TpsDataChunkFocus {
  TpsChunkElement* SavedFirst;
  TpsChunkElement* SavedLast;
  TpsChunkElement* Before;
  TpsChunkElement* After;
};

// Told once, on the list's next change or when it goes, and then no
// longer: a view node that keeps the copies it made of its lists for the
// undo steps reuses them until one of its lists tells it otherwise.
class TpsChunkWatcher {
 public:
  virtual void ChunkChanged(const TpsDataChunk* aChunk) = 0;
  // The list is about to give its whole chain, unchanged, to another list
  // (a block's lines taken out for an edit): a watcher that reads the
  // chain where it goes instead (aChunk.Follow) and no longer watches the
  // list answers true, and hears nothing of the move.
  virtual bool FollowsChain(TpsDataChunk& /*aChunk*/) { return false; }

 protected:
  ~TpsChunkWatcher() = default;
};

// A chain of elements read as it was when its list gave it away whole: it
// goes with its elements from list to list (whole lists joined, a list cut
// at its ends), and what is taken out of it and freed is kept here instead,
// beside the element it followed. Any other change inside it (an element
// put in, moved, a mark or a character changed) has the owner copy it
// first. A page's first key takes out a block of thousands of lines and
// drops a blank from each: the step before it keeps those blanks, not a
// copy of every line.
class TpsFollowedStretch {
 public:
  class Owner {
   public:
    // Copy the stretch now (TakeCopy): something is about to change it.
    virtual void CopyStretchNow(TpsFollowedStretch& aStretch) = 0;

   protected:
    ~Owner() = default;
  };
  explicit TpsFollowedStretch(Owner& aOwner) : FOwner(&aOwner) {}
  // Leaves the list holding it; what was taken out is freed.
  ~TpsFollowedStretch();
  TpsFollowedStretch(const TpsFollowedStretch&) = delete;
  TpsFollowedStretch& operator=(const TpsFollowedStretch&) = delete;

  // The chain as it was, unmarked (no element selected): a copy of each
  // element still in it, with the elements taken out back in their
  // places, themselves. The stretch leaves its list and is empty after.
  std::unique_ptr<TpsDataChunk> TakeCopy();
  // The list holding the chain; nullptr once all of it was taken out.
  TpsDataChunk* Host() const { return FHost; }

 private:
  friend class TpsDataChunk;
  // A stretch taken out, First to Last, and the element that stood right
  // before it then (nullptr: the stretch's start).
  struct TakenOut {
    const TpsChunkElement* After;
    TpsChunkElement* First;
    TpsChunkElement* Last;
  };
  Owner* FOwner;
  // Each tag and verbatim item of the chain when it was followed, in
  // order, beside its copy then: a tag's cached style ids change in place
  // with no word to anyone.
  std::vector<std::pair<const TpsChunkElement*, TpsChunkElement*>> FPayloads;
  TpsDataChunk* FHost = nullptr;
  TpsChunkElement* FFirst = nullptr;
  TpsChunkElement* FLast = nullptr;
  std::vector<TakenOut> FTaken;
};

class TpsDataChunk {
 public:
  TpsDataChunk();
  // A list over a chain linked to each other and to no list.
  static std::unique_ptr<TpsDataChunk> CreateFromChain(TpsChunkElement* aFirst, TpsChunkElement* aLast);
  ~TpsDataChunk();
  TpsDataChunk(const TpsDataChunk&) = delete;
  TpsDataChunk& operator=(const TpsDataChunk&) = delete;

  TpsChunkElement* First() const { return FFirst; }
  TpsChunkElement* Last() const { return FLast; }

  // A number that stays the same while the list's links and its
  // elements' flags and marks stay as they are, and that no other list
  // and no other state of this one ever had: a copy taken under one
  // number still matches the list while the list answers that number.
  // The operations of the list change it themselves; code that changes an
  // element's flags directly calls Touch.
  // Touch comes before the change wherever the links or a character's
  // marks change: a copy still reading this list's elements (Lend) takes
  // its own then, from the list as it was lent.
  uint64_t Version() const;
  // The watcher hears first: a copy it borrows now, reading the list as
  // it still is, takes its own elements with the loan's end just after.
  // A stretch followed in the list (Follow) is copied first: nothing
  // tells where the change falls.
  void Touch() {
    if (FWatcher) TellWatcher();
    if (FLentTo) EndLoan();
    if (FStretches) CopyStretches();
    FVersion = 0;
  }
  // The whole chain, non-empty and unfocused, becomes aStretch, read
  // where it goes from now on; the list holds it until it gives it away.
  // A list holding an embedded node, or a followed stretch already, is
  // not followed (aStretch.Host() stays nullptr).
  void Follow(TpsFollowedStretch& aStretch);
  // The whole chain is about to go, unchanged, to another list: the
  // watcher may follow it there (TpsChunkWatcher::FollowsChain), and
  // hears of a change otherwise.
  void OfferChainToWatcher() {
    if (FWatcher && !(FFirst && FFocusStack.empty() && FWatcher->FollowsChain(*this))) Touch();
  }
  bool HoldsFollowedStretch() const { return FStretches != nullptr; }
  // One watcher at a time; nullptr stops watching.
  void Watch(TpsChunkWatcher* aWatcher) { FWatcher = aWatcher; }
  TpsChunkWatcher* Watcher() const { return FWatcher; }

  // Raises EpsHtmlEditException naming the first broken invariant: links
  // both ways and both ends, no cycle, unique ids, at most one cursor, a
  // payload for every kind that has one, aFocusDepth open focuses; with
  // aInlinePairs also inline pairs balanced, not crossing each other nor a
  // block boundary.
  void Check(Integer aFocusDepth = 0, bool aInlinePairs = false) const;
  Integer FocusDepth() const { return static_cast<Integer>(FFocusStack.size()); }

  // --- Link primitives ---------------------------------------------------------
  void AddElement(TpsChunkElement* aElement);
  void PrependElement(TpsChunkElement* aElement);
  void InsertElement(TpsChunkElement* aElement, TpsChunkElement* aTarget, bool aAfter);
  void InsertBefore(TpsChunkElement* aElement, TpsChunkElement* aTarget) { InsertElement(aElement, aTarget, false); }
  void InsertAfter(TpsChunkElement* aElement, TpsChunkElement* aTarget) { InsertElement(aElement, aTarget, true); }
  void RemoveElement(TpsChunkElement* aElement, bool aFree);
  void UnlinkElement(TpsChunkElement* aElement) { RemoveElement(aElement, false); }
  TpsChunkElement* RemoveAndNext(TpsChunkElement* aElement, bool aFree);
  void DetachRange(TpsChunkElement* aFirst, TpsChunkElement* aLast);
  static void FreeChain(TpsChunkElement* aElement);
  void DeleteRange(TpsChunkElement* aFirst, TpsChunkElement* aLast);
  void InsertChain(TpsChunkElement* aFirst, TpsChunkElement* aLast, bool aAfter, TpsChunkElement* aTarget);
  std::unique_ptr<TpsDataChunk> Extract(TpsChunkElement* aFirst, TpsChunkElement* aLast);
  std::unique_ptr<TpsDataChunk> ExtractFromStart(TpsChunkElement* aLast) { return Extract(FFirst, aLast); }
  // Moves every element of aSource (left empty) after or before aElement,
  // or after Last when aElement is nullptr.
  void InsertChunk(TpsDataChunk& aSource, TpsChunkElement* aElement, bool aAfter);
  void PrependChunk(TpsDataChunk& aSource) { InsertChunk(aSource, FFirst, false); }
  void MoveRange(TpsChunkElement* aFirst, TpsChunkElement* aLast, TpsChunkElement* aTarget, bool aAfter);
  void MoveElementAfter(TpsChunkElement* aElement, TpsChunkElement* aTarget);
  void MoveElementBefore(TpsChunkElement* aElement, TpsChunkElement* aTarget);
  // Ids kept.
  std::unique_ptr<TpsDataChunk> Clone(bool aClearSelection) const;
  // With aNodes, the copies of the embedded-node elements, in order: a
  // view node putting its embedded nodes' own elements in their place
  // finds them without reading the copy again.
  void AppendCopyOf(const TpsDataChunk& aSource, std::vector<TpsChunkElement*>* aNodes = nullptr);
  // A copy that reads this list's own elements until the list next
  // changes (Touch) or goes, and only then takes elements of its own: a
  // list that never changes again is never copied. Its tags and verbatim
  // items and its selection marks are kept as they were now, since they
  // may change in place without the list's knowing. One copy borrows a
  // list at a time: a second loan gives the first its own elements. A
  // focused list is copied at once. With aRefuseNodes a list holding an
  // embedded node gives nullptr, found in the same walk. With aStandIn,
  // a node's element for which it names one is lent as that element
  // stands now (its tag read from it until the tag is about to change),
  // and only a node it names none for refuses.
  std::shared_ptr<const TpsDataChunk> Lend(bool aRefuseNodes = false, TpsNodeStandIn aStandIn = nullptr) const;
  // As Lend, the copy holding no mark whatever the elements hold now: for
  // a list that held none when its copy was promised and has not changed
  // since (marks set without a change of the list do not count). With
  // aStandIn, a node's element is lent as the element it names, unmarked
  // too.
  std::shared_ptr<const TpsDataChunk> LendUnmarked(TpsNodeStandIn aStandIn = nullptr) const;
  // The copy still reads its source's elements.
  bool Borrows() const { return FLoan != nullptr; }
  static TpsChunkElement* NextElement(const TpsChunkElement* aElement) { return aElement->Next; }
  static TpsChunkElement* PreviousElement(const TpsChunkElement* aElement) { return aElement->Prev; }
  bool IsEmpty() const { return FFirst == nullptr; }
  bool ContainsElement(const TpsChunkElement* aElement) const;
  uint32_t GetFirstElementId() const { return FFirst ? FFirst->Id : 0; }
  // Deletes every element (the list must be unfocused).
  void Clear();

  // --- Typed appends and insertions ----------------------------------------
  void AddTag(std::unique_ptr<TpsHtmlTag> aTag);
  void AddCharacter(WideChar aChar, bool aSelected = false, bool aPlaceholder = false, bool aFromEntity = false);
  // As AddCharacter for each of aChars in turn.
  void AddCharacters(std::u16string_view aChars, bool aFromEntity);
  // The same, the characters at the places aFromEntity lists (ascending)
  // marked as an entity's, the others not: text with entities in it is
  // added as one run.
  void AddCharacters(std::u16string_view aChars, std::span<const size_t> aFromEntity);
  void AppendCursor();
  void AddIgnoreElement(std::unique_ptr<TpsIgnoreElement> aContent);
  void AddMarker(Integer aMarker);
  void PrependTag(std::unique_ptr<TpsHtmlTag> aTag);
  TpsChunkElement* InsertTag(std::unique_ptr<TpsHtmlTag> aTag, TpsChunkElement* aTarget, bool aAfter);
  TpsChunkElement* InsertCharacter(WideChar aChar, TpsChunkElement* aTarget, bool aAfter);
  TpsChunkElement* InsertIgnoreElement(std::unique_ptr<TpsIgnoreElement> aContent, TpsChunkElement* aTarget,
                                       bool aAfter);
  static std::unique_ptr<TpsHtmlTag> CopyTag(const TpsChunkElement* aElement);
  // After an element was made two, aCopy's opening tag a copy of
  // aOriginal's (a block split at the caret or at a line break, a list split
  // round an item that leaves it, a row or a cell added beside another): an
  // "id" names one element of the page, so only one of the two keeps it.
  // The copy gives it up, unless the original is a block left with nothing
  // in it while the copy's block holds what there was (Enter at a block's
  // start): the id stays with the text it was written for.
  void KeepIdOnce(TpsChunkElement* aOriginal, TpsChunkElement* aCopy);
  void InvalidateTagStyles();

  // --- Finders -----------------------------------------------------------------
  TpsChunkElement* FindElementOfKind(TpsChunkElementKind aKind, bool aForward, TpsChunkElement* aStart) const;
  TpsChunkElement* FindElementOfKinds(TpsChunkElementKinds aKinds, bool aForward, TpsChunkElement* aStart) const;
  TpsChunkElement* FindContentElement(TpsChunkElement* aStart, bool aForward) const;
  TpsChunkElement* FindElementById(uint32_t aId) const;
  uint32_t FirstOfIds(uint32_t aIdA, uint32_t aIdB) const;
  TpsChunkElement* FindTag(Byte aTagCode, Byte aTagType, TpsChunkElement* aStart, bool aForward) const;
  TpsChunkElement* FindTagOfCode(Byte aTagCode, TpsChunkElement* aStart, bool aForward) const;
  TpsChunkElement* FindTagById(const AnsiString& aId) const;
  TpsChunkElement* FindAnchorByName(const AnsiString& aName) const;

  // --- Cursor (psDataChunkCursor.cpp) ----------------------------------------
  // The cursor is the list's first cursor element. Moves that need one make
  // it when the list has none; queries answer nil, False or 0 without one.
  // Known again without a walk while the list keeps its version: a page's
  // lines are each asked on every key.
  TpsChunkElement* GetCursor() const;
  bool HasCursor() const { return GetCursor() != nullptr; }
  // A new cursor element, without looking for an existing one.
  void InsertCursor(TpsChunkElement* aElement, bool aAfter);
  // Nothing when aTarget is the cursor.
  void MoveCursor(TpsChunkElement* aTarget, bool aAfter);
  void PlaceCursor(TpsChunkElement* aTarget, bool aAfter) { MoveCursor(aTarget, aAfter); }
  // The marker must exist.
  void MoveCursorToMarker(Integer aMarker, bool aRemoveMarker, bool aAfter);
  // The cursor (the list's own, else a new one) before the first text,
  // then before an embedded node, link or custom tag that precedes it.
  void MoveCursorToStart();
  // Before the last "br" of the list, else after the last element.
  void MoveCursorToEnd();
  bool TryMoveCursorToEnd();
  void MoveCursorBeforeEmbeddedNode();
  bool MoveCursorRight();
  // Also back over custom tags and embedded nodes right before the
  // character.
  bool MoveCursorLeft();
  bool MoveCursorWordLeft();
  bool MoveCursorWordRight(bool& aMoved);
  // Out of custom tags, embedded nodes and links around the cursor.
  void MoveCursorBackOverCustomTags();
  void MoveCursorForwardOverCustomTags();
  void InsertElementAtCursor(TpsChunkElement* aElement, bool aBefore);
  void DeleteElementNextToCursor(bool aForward);

  // --- Queries at the cursor ----------------------------------------------
  TpsChunkElement* GetAdjacentCharacter(TpsChunkElement* aElement, bool aBackward, bool aSkipBlanks) const;
  TpsChunkElement* GetCharacterNextToCursor(bool aBackward, bool aSkipBlanks) const;
  TpsChunkElement* FindContentNextToCursor(bool aForward) const;
  TpsChunkElement* GetImageNextToCursor(bool aForward) const;
  bool HasEmbeddedNodeBeforeCursor() const;
  bool IsCursorAtLineBreak(bool aForward, bool aIgnoreBlanks) const;
  // The first element beside the cursor that the page shows as a
  // character does (ShowsAsCharacter); none at the focus range's end or
  // past a line break.
  TpsChunkElement* GetShownNextToCursor(bool aBackward) const;
  // A blank right beside the cursor: a picture or module tag between the
  // two keeps them apart, as the page shows them apart.
  bool IsBlankBeforeCursor() const;
  bool IsBlankAfterCursor() const;
  bool GetBlanksAroundCursor(TpsChunkElement*& aBefore, TpsChunkElement*& aAfter) const;
  bool FindEmptyTagPairAtCursor(Byte aTagCode, TpsChunkElement*& aOpen, TpsChunkElement*& aClose) const;
  TpsChunkElement* FindCustomTagBeforeCursor() const;
  bool IsCursorInEmptyInlineTag() const;

  // --- Words and characters ------------------------------------------------
  bool GetWordAtCursor(TpsChunkElement*& aFirst, TpsChunkElement*& aLast) const;
  TpsChunkElement* FindFirstWordCharacter() const;
  TpsChunkElement* FindLastWordStart() const;
  TpsChunkElement* FindWordEnd(TpsChunkElement* aElement) const;
  bool EndsWithWordCharacter() const;
  bool ContainsWordSeparator() const;
  // Characters other than space and tab from aElement on, passing over the
  // cursor, while their selection equals the first one's; aElement ends on
  // the last character read (nil when none).
  void ReadWord(TpsChunkElement*& aElement, WideString& aWord) const;
  bool HasNonBlankCharacter() const;
  bool HasNonBlankCharacterBetween(TpsChunkElement* aFirst, TpsChunkElement* aLast) const;
  // nil aStop is the last element.
  TpsChunkElement* FindNonBlankCharacter(TpsChunkElement* aStart, TpsChunkElement* aStop) const;
  TpsChunkElement* FindBlankCharacter(TpsChunkElement* aStart, TpsChunkElement* aStop) const;
  bool IsBlankRange(TpsChunkElement* aFirst, TpsChunkElement* aLast, bool aAllowCursor, bool aAllowMarkers,
                    bool aAllowBlanks, bool aExclusive) const;
  bool ContainsOnlyImagesAndCustomTags(TpsChunkElement* aFirst, TpsChunkElement* aLast) const;

  // --- Markers ---------------------------------------------------------------
  TpsChunkElement* InsertMarker(Integer aMarker, TpsChunkElement* aElement, bool aAfter);
  // A negative number is not inserted.
  void MarkRange(TpsChunkElement* aFirst, TpsChunkElement* aLast, Integer aStartMarker, Integer aEndMarker);
  void MarkElement(TpsChunkElement* aElement, Integer aStartMarker, Integer aEndMarker) {
    MarkRange(aElement, aElement, aStartMarker, aEndMarker);
  }
  // Widened to a custom pair right around it, then to the link around it.
  void MarkElementWithWrappers(TpsChunkElement* aElement, Integer aStartMarker, Integer aEndMarker);
  // Block tags do not count as selected ends; False when nothing is selected.
  bool MarkSelection(Integer aStartMarker, Integer aEndMarker);
  void InsertMarkerAtCursor(Integer aMarker, bool aAfter);
  void PrependMarker(Integer aMarker) { PrependElement(NewMarkerElement(aMarker)); }
  void AppendMarker(Integer aMarker) { AddMarker(aMarker); }
  void RemoveMarker(Integer aMarker);
  void RemoveMarkers(Integer aLow, Integer aHigh);
  void InsertElementAtMarker(Integer aMarker, TpsChunkElement* aElement, bool aAfter, bool aRemoveMarker);
  // Moves aSource (left empty) in after the marker. Blocks it starts with
  // that the marked paragraph or heading cannot hold (a table) split it
  // there, as a browser reads such a page: the paragraph's text before the
  // marker stays in it, what follows goes into a copy of it after the
  // blocks, with aSource's own trailing text (the caret's place after a
  // table) at its start unless that is blank and the half has text. The
  // first half left without text or picture is dropped, so the blocks
  // replace an empty paragraph.
  void InsertChunkAtMarker(TpsDataChunk& aSource, Integer aMarker);
  void InsertCopyAtMarker(Integer aMarker, const TpsChunkElement* aElement, bool aAfter, bool aRemoveMarker);
  void InsertTagAtMarker(std::unique_ptr<TpsHtmlTag> aTag, Integer aMarker, bool aAfter, bool aRemoveMarker);

  // --- Selection ---------------------------------------------------------------
  TpsChunkElement* FindSelected(bool aFromStart, bool aSkipBlockTags) const;
  bool HasSelection() const;
  TpsChunkElement* GetFirstSelected(bool aSkipBlockTags) const { return FindSelected(true, aSkipBlockTags); }
  TpsChunkElement* GetLastSelected(bool aSkipBlockTags) const { return FindSelected(false, aSkipBlockTags); }
  TpsChunkElement* FindSelectedFrom(TpsChunkElement* aElement) const;
  TpsChunkElement* FindFirstSelectedCharacter() const;
  TpsChunkElement* FindLastSelectedCharacter() const;
  using TpsSelectionChangeEvent = std::function<void(TpsDataChunk* aChunk, TpsChunkElement* aElement)>;
  // Ids of 0 stand for the first and the last element; the cursor is never
  // selected. aOnChange hears of every embedded node that changed.
  bool SetSelection(bool aSelected, uint32_t aFirstId, uint32_t aLastId, bool aClearOthers,
                    const TpsSelectionChangeEvent& aOnChange = nullptr);
  // Marks the selected part of the next block with aMarker and aMarker + 1
  // (then raised by 2) and gives the block tag that ends it.
  TpsChunkElement* MarkNextSelectedRun(TpsChunkElement* aStart, Integer& aMarker);

  // --- Smart-tag marks ---------------------------------------------------------
  // The handler is not owned. nil ends are the list's ends.
  void SetSmartTag(TpsChunkElement* aFirst, TpsChunkElement* aLast, bool aMarked, Integer aId,
                   IpsSmartTagHandler* aHandler);
  // Whether any mark went.
  bool ClearSmartTagsExcept(Integer aId);
  bool HasSmartTagBetween(TpsChunkElement* aFirst, TpsChunkElement* aLast) const;
  bool HasSmartTag() const { return HasSmartTagBetween(nullptr, nullptr); }
  bool HasSmartTagBeforeCursor() const;
  bool GetSmartTagIdsAtCursor(Integer& aBeforeId, Integer& aAfterId) const;
  // UTF-8 (the system code page), as GetCharacters.
  AnsiString GetSmartTagText(Integer aId) const;
  bool FindSmartTagRange(Integer aId, TpsChunkElement*& aFirst, TpsChunkElement*& aLast) const;

  // --- Inline formatting on marked ranges (psDataChunkFormat.cpp) ----------
  // The inline opening tags open at an element, found by walking back from
  // it (the element itself included) to the nearest block tag; innermost
  // first with index 0.
  using TpsInlineTagCallback = std::function<void(Integer aIndex, TpsChunkElement* aTag)>;
  Integer ForEachInlineTagAround(TpsChunkElement* aStart, const TpsInlineTagCallback& aCallback) const;
  Integer ForEachInlineTagAroundCursor(const TpsInlineTagCallback& aCallback) const;
  Integer ForEachInlineTagAroundMarker(Integer aMarker, const TpsInlineTagCallback& aCallback) const;
  TpsChunkElement* GetInlineTagAroundCursor(Integer aIndex) const;
  // The outermost open tag of that code at the cursor; -1 when none.
  Integer IndexOfInlineTagAroundCursor(Byte aTagCode) const;
  bool IsCursorInsideInlineTag(Byte aTagCode) const { return IndexOfInlineTagAroundCursor(aTagCode) != -1; }
  // Closes every tag open at aElement right before it and reopens it right
  // after it; a tag without partner is closed by a tag of its name.
  Integer SplitInlineTagsAt(TpsChunkElement* aElement);
  void SplitInlineTagsAtMarker(Integer aMarker) { SplitInlineTagsAt(FindMarker(aMarker)); }
  // Each line of the block that opens at aOpenTag (its own line breaks,
  // not those of blocks inside it or inside a module tag pair) becomes a
  // block of its own, a copy of it; the breaks go.
  void SplitBlockAtLineBreaks(TpsChunkElement* aOpenTag);
  // Afterwards every inline pair lies wholly inside or wholly outside the
  // marked range, and no two pairs cross.
  void SplitCrossingTags(Integer aStartMarker, Integer aEndMarker);
  // The markers must exist and stay in place.
  void WrapMarkedRange(const TpsHtmlTagEventsRef& aEvents, Integer aStartMarker, Integer aEndMarker,
                       const AnsiString& aTagText, const TpsStyleSheet* aStyleSheet, const TpsStyleIdEvent& aOnStyleId);
  void ApplyTagToMarkedRange(const TpsHtmlTagEventsRef& aEvents, Integer aStartMarker, Integer aEndMarker,
                             const AnsiString& aTagText, const TpsStyleSheet* aStyleSheet,
                             const TpsStyleIdEvent& aOnStyleId);
  void WrapMarkedRangeInCustomTag(Integer aStartMarker, Integer aEndMarker, const AnsiString& aSourceText,
                                  const TpsHtmlTagEventsRef& aEvents);
  // Tags whose text is aTagText (as the tag writer writes it) are removed;
  // others open at a marker are split there.
  void RemoveTagFromMarkedRange(Integer aStartMarker, Integer aEndMarker, const AnsiString& aTagText,
                                const TpsStyleSheet* aStyleSheet);
  // The texts of the inline tags open at the first character of every text
  // run of the selection, each once; empty without a selection.
  std::unique_ptr<rtl::TStringList> GetTagsCoveringSelection(const TpsStyleSheet* aStyleSheet) const;

  // --- Deletion, block moves and clean-up (psDataChunkEdit.cpp) -------------
  // Selected characters, empty tags and pairs whose two tags are selected
  // go (other kinds stay); then EnsureCursorInBlock. Raises
  // EpsHtmlEditException for a tag of no known type.
  void DeleteSelection(const TpsHtmlTagEventsRef& aEvents);
  void DeleteBetweenMarkers(Integer aStartMarker, Integer aEndMarker, bool aRemoveMarkers);
  // The whole block around the marker; nothing without the marker. What
  // the block held that is no text, tag or blank (a comment, an embedded
  // node) stays where the block stood; answers those elements.
  std::vector<TpsChunkElement*> DeleteMarkedBlock(Integer aMarker);
  // Those of aKept left standing between blocks, where no line takes
  // typing, go to the text at the cursor (when it stands in a text block).
  void MoveStrandedToCursor(const std::vector<TpsChunkElement*>& aKept);
  // The nearest character, tags between not counted.
  void DeleteCharacterBeforeCursor();
  void DeleteCharacterAfterCursor();
  void DeleteLineBreakNearCursor(bool aForward);
  // Puts a cursor that stands in no text block, or between two blocks of a
  // div (a block tag on each side), into the nearest text block, or into a
  // new paragraph.
  void EnsureCursorInBlock(const TpsHtmlTagEventsRef& aEvents);

  void MoveMarkedRange(Integer aStartMarker, Integer aEndMarker, Integer aTargetMarker, bool aAfter,
                       bool aRemoveTargetMarker, bool aRemoveMarkers);
  // Joins the source marker's block to the target marker (Backspace and
  // Delete at a block edge); a block left empty goes with its empty parents.
  void MoveBlockContentToMarker(Integer aSourceMarker, Integer aTargetMarker);
  void RemoveEmptyBlockPairsAround(TpsChunkElement* aOpenTag, TpsChunkElement* aCloseTag);
  // Takes the marked range out of the start marker's block, closing and
  // reopening the block around it; the markers go.
  void SplitBlockAroundMarkers(Integer aStartMarker, Integer aEndMarker, bool aRemoveInner);
  // A block pair whose closing tag carries attributes too: no element of
  // the page but a mark the host program puts round a part of it (the
  // body's content) and takes off, both tags, before the page is written.
  // Such a pair is never split or left as a block of the page is.
  bool IsHostMarkerPair(TpsChunkElement* aOpen) const;
  // When aElement stands directly in a host's marker pair, the run of what
  // is no block tag around it (the text of its line, with the caret,
  // markers and comments among it) goes into a div of its own, as text
  // written straight into the body does: a split there then makes two
  // blocks that stay two once the marker's tags are taken off. True when
  // it was wrapped.
  bool WrapTextInHostMarker(TpsChunkElement* aElement, const TpsHtmlTagEventsRef& aEvents);

  // Clean-up passes; every element they remove is freed.
  void RemoveUnselectedCharacters();
  void RemoveUnselectedEmptyTags();
  void RemoveUnselectedBlockTags();
  void RemoveUnselectedCustomTags();
  void RemoveTagPairsWithoutSelection();
  // Text enclosed by no tag pair goes into a div of its own (with the
  // caret, markers and comments among it); blanks there go.
  void WrapTopLevelText(const TpsHtmlTagEventsRef& aEvents);
  void TrimBlanks(bool aIncludeNbsp);
  // The spaces and tabs before the first character (or the cursor) go.
  bool RemoveLeadingBlanks();
  // In every run of spaces and tabs all but the last go; the cursor ends
  // a run.
  bool CollapseBlanks();
  // What ends a run of blanks for CollapseBlanks: what shows as a
  // character, the cursor, or a comment.
  static bool EndsBlankRun(const TpsChunkElement* e);
  void RemoveInlineTags(bool aIncludeLinks);
  bool RemovePlaceholders();
  void RemoveCustomTags();
  void RemoveTags(Byte aTagCode, Byte aTagType);
  void RemoveElementOfKind(TpsChunkElementKind aKind);
  // aRemove starts True; a pair is removed only when it is still True.
  using TpsCanRemoveEvent =
      std::function<void(TpsDataChunk* aChunk, TpsChunkElement* aOpenTag, bool& aRemove, TpsChunkElement* aCloseTag)>;
  // A pair the handler keeps is passed over; the passes end when one
  // removes nothing.
  bool RemoveEmptyInlineTagPairs(const TpsCanRemoveEvent& aOnCanRemove);
  bool RemoveBlankInlineTagPairs(const TpsCanRemoveEvent& aOnCanRemove);
  bool RemoveInlineTagPairsWithoutText();
  // Passes over the blocks KeepEmptyBlocks marked.
  void PutNbspIntoEmptyBlocks();
  void RemoveNbspFromEmptyBlocks();
  // Marks each block that holds nothing but blanks (KeptEmpty): read from a
  // page, it was written without the non-breaking space, and a browser
  // gives it no height; written with one, it would push what follows down.
  void KeepEmptyBlocks();

  // --- Element tests (False for nullptr) --------------------------------------
  static bool IsTagElement(const TpsChunkElement* e) { return e && e->Kind == ceTag; }
  static bool IsCharacterElement(const TpsChunkElement* e) { return e && e->Kind == ceChar; }
  static bool IsCursorElement(const TpsChunkElement* e) { return e && e->Kind == ceCursor; }
  static bool IsIgnoreElement(const TpsChunkElement* e) { return e && e->Kind == ceIgnore; }
  static bool IsMarkerElement(const TpsChunkElement* e) { return e && e->Kind == ceMarker; }
  static bool IsEmbeddedNode(const TpsChunkElement* e) { return e->Kind == ceNode; }
  static bool IsBlank(const TpsChunkElement* e);
  static bool IsSpaceOrTab(const TpsChunkElement* e);
  static bool IsNonBlankCharacter(const TpsChunkElement* e);
  static bool IsWordCharacterElement(const TpsChunkElement* e);
  static bool IsTag(const TpsChunkElement* e, Byte aTagCode, Byte aTagType);
  static bool IsEmptyTag(const TpsChunkElement* e);
  static bool IsImageTag(const TpsChunkElement* e);
  static bool IsInlineTag(const TpsChunkElement* e);
  static bool IsInlineOpenTag(const TpsChunkElement* e);
  static bool IsInlineCloseTag(const TpsChunkElement* e);
  static bool IsBlockTag(const TpsChunkElement* e);
  static bool IsBlockOpenTag(const TpsChunkElement* e);
  static bool IsBlockCloseTag(const TpsChunkElement* e);
  static bool IsListOpenTag(const TpsChunkElement* e);
  static bool IsListCloseTag(const TpsChunkElement* e);
  static bool IsTableTag(const TpsChunkElement* e);
  static bool IsCustomTag(const TpsChunkElement* e);
  static bool IsCustomOpenTag(const TpsChunkElement* e);
  static bool IsCustomCloseTag(const TpsChunkElement* e);
  // A custom tag (either of the pair) that stands for a "pre": the one
  // element kept without a tag code of its own that is a block of lines, so
  // the cursor keeps inside it and its text starts and ends a line.
  static bool IsPreTag(const TpsChunkElement* e);
  // Whether a custom tag's source text ("<pre ...>", "</PRE>") names a pre.
  static bool IsPreSource(const AnsiString& aSource);
  // A horizontal rule: the "hr" the parser keeps as it was written (an
  // item kept verbatim), which the view draws as a line of its own.
  static bool IsRuleElement(const TpsChunkElement* e);
  // An inline opening tag an in-page link can name: one with an id, or a
  // link with a name. Such a pair stays when it encloses nothing.
  static bool IsLinkTarget(const TpsChunkElement* e);
  // An element that stands between words: a picture (an image, a module
  // tag's picture), a line break, a block or table tag, a custom tag, an
  // embedded node, a comment or any other item kept verbatim. An inline
  // formatting tag does not (a bold part of a word is part of the word),
  // nor do the cursor and markers, which are no content.
  static bool EndsWord(const TpsChunkElement* e);
  // What shows between two blanks as a character does: a character, a
  // picture, a module tag (shown as its picture or value) or an embedded
  // node. The blank before "<img /> Module" or "temperature <!--(READ
  // TEMPC0)-->" is the page's text, not a leading blank or the second of a
  // run.
  static bool ShowsAsCharacter(const TpsChunkElement* e);
  static bool IsFirstCharacter(const TpsChunkElement* e);
  static bool IsLastCharacter(const TpsChunkElement* e);
  // The element's tag code (its tag's cached code); TAG_UNKNOWN for others.
  static Byte TagCodeOf(const TpsChunkElement* e);

  // --- Focus stack and blocks (psDataChunkFocus.cpp) --------------------------
  bool Focus(TpsChunkElement* aFirst, TpsChunkElement* aLast);
  void Unfocus();
  bool FocusBlock(TpsChunkElement* aElement);
  bool TryFocusBlock(TpsChunkElement* aElement);
  bool FocusMarkedBlock(Integer aMarker);
  bool TryFocusMarkedBlock(Integer aMarker);
  bool FocusCursorBlock();
  bool FocusCursorTable();
  bool FocusSmallestBlockContainingAllSelectedElements();
  // The first marker of that number; nullptr when none.
  TpsChunkElement* FindMarker(Integer aMarker) const;

  TpsChunkElement* FindPartnerTag(TpsChunkElement* aTag, TpsChunkElement* aStop) const;
  TpsChunkElement* FindPartnerTagEx(TpsChunkElement* aTag, TpsChunkElement* aStop, bool& aPassedCursor) const;
  TpsChunkElement* FindEnclosingTag(Byte aTagCode, Byte aTagType, TpsChunkElement* aStart, bool aForward) const;
  TpsChunkElement* GetBlockStart(TpsChunkElement* aElement) const;
  TpsChunkElement* GetBlockEnd(TpsChunkElement* aElement) const;
  TpsChunkElement* GetParentBlockStart(TpsChunkElement* aBlockStart) const;
  TpsChunkElement* FindEnclosingBlock(TpsChunkElement* aElement, Byte aTagCode) const;
  TpsChunkElement* FindEnclosingBlockWithin(TpsChunkElement* aElement, Byte aTagCode, Integer aMaxLevels) const;
  bool IsInTextBlock(TpsChunkElement* aElement) const;
  TpsChunkElement* FindBlockTag(TpsChunkElement* aStart, bool aForward) const;
  TpsChunkElement* FindBlockOpenTag(TpsChunkElement* aStart, bool aForward) const;
  TpsChunkElement* FindTextBlockTag(TpsChunkElement* aStart, bool aForward) const;
  TpsChunkElement* FindPreviousBlock(TpsChunkElement* aElement) const;
  TpsChunkElement* FindNextBlock(TpsChunkElement* aElement, bool& aSameLevel) const;
  TpsChunkElement* FindAdjacentBlockBefore(TpsChunkElement* aElement, Byte aTagCode) const;
  TpsChunkElement* FindAdjacentBlockAfter(TpsChunkElement* aElement, Byte aTagCode) const;
  TpsChunkElement* FindListAroundCursor() const;
  bool IsInsideTag(TpsChunkElement* aElement, Byte aTagCode) const;
  bool IsCursorInsideTag(Byte aTagCode) const;
  bool ContainsBlockTag(TpsChunkElement* aFirst, TpsChunkElement* aLast, Byte aTagCode) const;
  bool BlockHasContent(TpsChunkElement* aElement);
  Integer CountBlockTags(const std::vector<Byte>& aTagCodes, Integer aLevel) const;
  Byte GetLeadingBlockTagCode() const;
  bool IsEmptyParagraphTag(TpsChunkElement* aElement) const;
  bool FindEmptyParagraphAfter(TpsChunkElement* aElement, TpsChunkElement*& aOpenTag) const;
  bool FindEmptyParagraphBefore(TpsChunkElement* aElement, TpsChunkElement*& aCloseTag) const;
  TpsChunkElement* GetEnclosingLink(TpsChunkElement* aElement) const;
  bool IsInsideLink(uint32_t aElementId) const;
  TpsChunkElement* FindFirstNonBlankCharacterOutsideTables();
  TpsChunkElement* GetNonBlankCharacter(Integer aIndex) const;

  // --- Text in (psDataChunkText.cpp) ------------------------------------------
  // White space collapsed: CR dropped, tab and LF as spaces, no two spaces
  // in a row.
  void AddText(const WideString& aText);
  // The same, with every named reference of the HTML standard and every
  // numeric one read as its character(s), marked FromEntity. A reference
  // beyond U+FFFF gives a surrogate pair; zero, a surrogate or a value
  // beyond U+10FFFF gives U+FFFD.
  void AddTextWithEntities(const WideString& aText);
  // Preformatted text (a pre's line, without its line feeds): references
  // read as above, CR dropped, and every space a non-breaking space, so
  // that none collapses and no line breaks at one.
  void AddPreformattedTextWithEntities(const WideString& aText);
  // One character element per character, after (before) aElement, or
  // appended when aElement is nullptr.
  void InsertTextAt(const WideString& aText, TpsChunkElement* aElement, bool aAfter);
  // Before the cursor; a CR (with an LF after it) becomes a "br" tag.
  void InsertTextAtCursor(const WideString& aText, bool aSelected);

  // --- Text out ---------------------------------------------------------------
  // A character is written as itself only when it needs no escape, did not
  // come from an entity and aEncoding holds it; else as its entity, or
  // "&#n;" (one reference for a surrogate pair).
  WideString GetHtmlText(TpsChunkElement* aFirst, TpsChunkElement* aLast, const AnsiString& aCursorText,
                         bool aNumericCharRefs, const TpsCharacterEncoding& aEncoding) const;
  // The same text in aEncoding's bytes, appended to aOut: what
  // aEncoding.Encode(GetHtmlText(...)).bytes gives. UTF-8 is written as
  // it is made, without the UTF-16 text in between.
  void AppendHtmlBytes(std::string& aOut, TpsChunkElement* aFirst, TpsChunkElement* aLast,
                       const AnsiString& aCursorText, bool aNumericCharRefs,
                       const TpsCharacterEncoding& aEncoding) const;
  static WideString GetElementHtml(const TpsChunkElement* aElement, const AnsiString& aCursorText,
                                   bool aNumericCharRefs, const TpsCharacterEncoding& aEncoding);
  static AnsiString GetElementText(const TpsChunkElement* aElement, const AnsiString& aCursorText,
                                   bool aNumericCharRefs);
  WideString GetPlainText() const;
  // UTF-8 (the system code page): a character may take several bytes, so
  // offsets into this text are no character counts. A non-breaking space
  // is a space.
  AnsiString GetCharacters() const;
  // UTF-8, as GetCharacters.
  AnsiString GetSelectedText() const;
  WideString GetDebugText() const;
  uint32_t GetCharacterIdsCrc() const;

  // --- Positions ----------------------------------------------------------------
  // With aSkipLeadingBlanks spaces and tabs before the first other
  // character do not count (the spell checker's walk counts so).
  Integer CountCharacters(bool aSkipLeadingBlanks, bool aStopAtCursor) const;
  TpsChunkElement* GetCharacterByIndex(Integer aIndex, bool aSkipLeadingBlanks) const;
  // The text as words are read from it: the characters and, each as one
  // position, the elements that end a word (EndsWord), under the same
  // counting rules. Whoever splits words counts so, so that no word is
  // read, marked or replaced across a picture, a line break or a block
  // boundary.
  Integer CountTextPositions(bool aSkipLeadingBlanks, bool aStopAtCursor) const;
  TpsChunkElement* GetTextPositionByIndex(Integer aIndex, bool aSkipLeadingBlanks) const;
  // The character a position reads as: its own, or kWordBreakChar.
  static WideChar TextPositionChar(const TpsChunkElement* e) {
    return e->Kind == ceChar ? e->Char : kWordBreakChar;
  }
  Integer GetCursorOffset() const;
  Integer GetCharacterCountAfterCursor(bool aCountBlanks) const;
  // From the cursor; every occurrence is found (after a mismatch the search
  // starts again at the character after the failed match's first one).
  bool FindText(const WideString& aText, bool aMatchCase, bool aForward, uint32_t& aStartId,
                uint32_t& aEndId) const;
  // The same search from beside aFrom (after it forward, before it
  // backward); nil aFrom searches from the list's start (end). A page
  // whose selection is a picture holds no cursor: its search starts here.
  bool FindTextFrom(const TpsChunkElement* aFrom, const WideString& aText, bool aMatchCase, bool aForward,
                    uint32_t& aStartId, uint32_t& aEndId) const;
  // The same search over stretches of lists joined in order, from beside
  // aFrom (At nullptr: from their start, or end).
  static bool FindTextAmong(const std::vector<TpsListStretch>& aStretches, TpsStretchPlace aFrom,
                            const WideString& aText, bool aMatchCase, bool aForward, uint32_t& aStartId,
                            uint32_t& aEndId);

  // --- The first tag pair of a code (psDocument.cpp) --------------------------
  // The first opening tag of the code and the first closing tag after it.
  bool FindTagPair(Byte aTagCode, TpsChunkElement*& aOpen, TpsChunkElement*& aClose) const;
  bool HasTagPair(Byte aTagCode) const;
  AnsiString GetTagPairText(Byte aTagCode) const;
  bool SetTagPairText(Byte aTagCode, const AnsiString& aText);
  bool SetTagPairElement(Byte aTagCode, TpsChunkElement* aElement);
  void InsertTagPair(std::unique_ptr<TpsHtmlTag> aOpenTag, std::unique_ptr<TpsHtmlTag> aCloseTag, bool aAfter,
                     TpsChunkElement* aTarget, const AnsiString& aText);
  void InsertTagPairWithText(const TpsHtmlTagEventsRef& aEvents, Byte aTagCode, bool aAfter,
                             TpsChunkElement* aTarget, const AnsiString& aText);
  bool RemoveTagPair(Byte aTagCode);

 private:
  // Characters as the background analysis reads them: UTF-8 (the system
  // code page), a non-breaking space as a space.
  static AnsiString ToSystemCharacters(WideString aText);

  TpsChunkElement* FFirst = nullptr;
  TpsChunkElement* FLast = nullptr;
  std::vector<TpsDataChunkFocus> FFocusStack;
  friend class TpsChunkCopyCache;
  // On a copy that borrows: what it reads as it was lent. The loan and
  // the copy are made as one (LentCopy): a page's first undo step lends
  // tens of thousands of lines.
  struct Loan;
  struct LentCopy;
  Loan* FLoan = nullptr;
  // On a lent list: the copy borrowing its elements.
  mutable TpsDataChunk* FLentTo = nullptr;
  // The borrowing copy takes elements of its own: copies of the list's,
  // the tags and items as lent.
  void EndLoan() const;
  std::shared_ptr<const TpsDataChunk> LendWithMarks(bool aRefuseNodes, bool aKeepMarks,
                                                    TpsNodeStandIn aStandIn = nullptr) const;
  // The list is about to drop its chain: the borrowing copy takes the
  // elements over themselves.
  void HandOverLoan();
  // 0 after a change: Version hands out a new number then.
  mutable uint64_t FVersion = 0;
  TpsChunkWatcher* FWatcher = nullptr;
  void TellWatcher();
  // Touch for a change the list checks against its followed stretches
  // itself.
  void TouchKeepingStretches() {
    if (FWatcher) TellWatcher();
    if (FLentTo) EndLoan();
    FVersion = 0;
  }
  // The followed stretches standing in the list, by their first element.
  struct Stretches;
  std::unique_ptr<Stretches> FStretches;
  friend class TpsFollowedStretch;
  void CopyStretches();
  // Has the stretch's owner copy it now; it leaves the list either way.
  void CopyStretch(TpsFollowedStretch& aStretch);
  // The stretch holding aElement; nullptr for none, and with aUnknown set
  // when the walk back gave up.
  TpsFollowedStretch* StretchHolding(const TpsChunkElement* aElement, bool& aUnknown) const;
  // A link after aElement is about to be cut: a stretch it falls inside
  // is copied.
  void CopyStretchCutAfter(const TpsChunkElement* aElement);
  // Every stretch starting in aFirst..aLast is copied (or handed to aTo).
  void CopyStretchesWithin(const TpsChunkElement* aFirst, const TpsChunkElement* aLast,
                           TpsDataChunk* aTo = nullptr);
  // aFirst..aLast, about to be taken out and freed, kept by the stretch
  // that holds all of it instead; false when none does.
  bool TakeIntoStretch(TpsChunkElement* aFirst, TpsChunkElement* aLast);
  void Unlink(TpsChunkElement* aFirst, TpsChunkElement* aLast);
  void Adopt(TpsFollowedStretch& aStretch);
  void Release(TpsFollowedStretch& aStretch);
  // The cursor as found under a version, and the version under which no
  // element was found selected.
  mutable uint64_t FCursorVersion = 0;
  mutable TpsChunkElement* FCursor = nullptr;
  mutable uint64_t FUnselectedVersion = 0;
};

bool IsChunkEmpty(const TpsDataChunk* aChunk);

// --- Tag pairs and image alignment ----------------------------------------------

// An opening tag from aTagText and its closing partner (the name, no
// attributes).
void CreateTagPair(const TpsHtmlTagEventsRef& aEvents, const AnsiString& aTagText,
                   std::unique_ptr<TpsHtmlTag>& aOpenTag, std::unique_ptr<TpsHtmlTag>& aCloseTag);
// An opening and a closing "@cust" tag standing for aSourceText.
void CreateCustomTagPair(const AnsiString& aSourceText, const TpsHtmlTagEventsRef& aEvents,
                         std::unique_ptr<TpsHtmlTag>& aOpenTag, std::unique_ptr<TpsHtmlTag>& aCloseTag);

// Alignments: 0 left, 1 right, 2 middle, 3 top, 4 bottom, 5 none.
bool IsFloatingAlignment(Byte aAlign);
// aAncestors, where given, lets the rules that name the elements around
// the tag ("div.menu img") give its float.
Byte GetTagAlignment(TpsHtmlTag& aTag, const TpsStyleSheet& aStyleSheet,
                     const TpsSelectorAncestors* aAncestors = nullptr);
void SetTagAlignment(TpsHtmlTag& aTag, Byte aAlign, const TpsStyleSheet& aStyleSheet,
                     const TpsStyleIdEvent& aOnStyleId);
// aFloat: 0 left, 1 right, 2 none, 3 remove.
void SetInlineFloat(TpsHtmlTag& aTag, Byte aFloat, const TpsStyleSheet& aStyleSheet,
                    const TpsStyleIdEvent& aOnStyleId);

// Copies of lists that the states holding them share (the steps of the
// undo list): a copy never changes once made.
using TpsSharedChunk = std::shared_ptr<const TpsDataChunk>;
using TpsChunkPieces = std::vector<TpsSharedChunk>;
// A state's pieces in runs that the states taken since share whole: a key
// makes one new run, not a new list of every piece of the page.
using TpsSharedPieces = std::shared_ptr<const TpsChunkPieces>;
using TpsPieceGroups = std::vector<TpsSharedPieces>;

// The copy of one list, made once and handed out again while the list
// stays as it was copied: the same version, and each tag and verbatim
// item in it the same as its copy (tags are changed in place, not
// through the list).
class TpsChunkCopyCache {
 public:
  // The kept copy when aChunk still matches it, else nullptr.
  const TpsSharedChunk* Find(const TpsDataChunk& aChunk) const;
  // A new copy of aChunk, kept.
  const TpsSharedChunk& Keep(const TpsDataChunk& aChunk);
  // The same for a list without embedded nodes, or whose nodes each stand
  // for the element aStandIn names (read as that element, which the kept
  // copy is compared with again); for one that holds another node,
  // nullptr and nothing kept.
  const TpsSharedChunk* KeepUnlessNodes(const TpsDataChunk& aChunk, TpsNodeStandIn aStandIn = nullptr);
  // The kept copy when it still matches, else a new one, kept.
  TpsSharedChunk Copy(const TpsDataChunk& aChunk) {
    if (const TpsSharedChunk* kept = Find(aChunk)) return *kept;
    return Keep(aChunk);
  }
  void Forget();

 private:
  const TpsSharedChunk& Kept(const TpsDataChunk& aChunk, TpsSharedChunk aCopy, TpsNodeStandIn aStandIn);
  TpsSharedChunk FCopy;
  uint64_t FVersion = 0;
  // What named the elements standing in for the kept copy's nodes.
  TpsNodeStandIn FStandIn = nullptr;
  // Each tag and verbatim item of the list beside its copy.
  std::vector<std::pair<const TpsChunkElement*, const TpsChunkElement*>> FCompared;
};

}  // namespace htmldoc
