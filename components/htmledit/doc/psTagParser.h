#pragma once
// One markup tag's text, "<name attr=value ...>", as an object: its kind
// (opening, closing, empty), its name and its attributes in order, and the
// parser that reads such text.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "htmledit/doc/psBlockPool.h"
#include "htmledit/doc/psGlobals.h"
#include "rtl/Lists.h"

namespace htmldoc {

// Tag types.
constexpr Byte ttOpening = 0;
constexpr Byte ttClosing = 1;
constexpr Byte ttEmpty = 2;

// A number that grows with every change to any tag's markup or to what a
// tag writes back besides it: a copy of a list compared with the list's
// tags under one number still matches them while the number stands.
// Filling in a cached style id is no change.
uint64_t TagEditSerial();
void NoteTagEdited();

// A tag's text read up to the end of its name: where its body lies (the
// text between "<" and the ">" that ends it) and where the name ends in it.
// A reader that routes tags by their name hands this on, and the tag made
// from the same text reads its attributes from there, without looking for
// the tag's end and its name again. Offsets, not views: the text may move
// (a short one lives inside its string object) while the reading is kept.
struct TpsTagNameRead {
  bool Found = false;      // the text holds "<" and the end of a tag
  size_t BodyStart = 0;    // offset of the body in the text
  size_t BodyLength = 0;
  size_t NameEnd = 0;      // offset in the body where the name as written ends
  AnsiString Written;      // the name as written, a closing tag's with its "/"
  AnsiString Name;         // lower-cased, without a closing tag's "/"
};

class TpsMarkupTagParser {
 public:
  // A page holds a tag for every piece of markup, made and freed by the
  // hundred thousand as pages are read and closed: from the general heap,
  // a read after others had freed theirs spent its time searching the
  // heap's scattered free space, so that a page twice as big took four
  // times as long to read.
  PS_SMALL_BLOCK_ALLOCATED

  TpsMarkupTagParser(bool aCaseSensitive, bool aRemoveEmptyAttributes, bool aQuotedValuesOnly);
  virtual ~TpsMarkupTagParser() = default;

  // Stores the name (lower-cased unless case-sensitive), calls NameChanged
  // and fires OnChange.
  void SetName(const AnsiString& aName);
  const AnsiString& GetName() const { return FName; }
  void SetTagType(Byte aType);
  Byte GetTagType() const { return FTagType; }

  // Reads a tag's text. Attribute names are lower-cased unless
  // case-sensitive; values are kept as written (entities stay undecoded).
  // Parse fires no OnChange of its own, only through SetName, SetTagType and
  // SetAttribute.
  void Parse(const WideString& aText);
  void DoChange();
  // What Parse reads as the name of the tag in aText (the program's 8-bit
  // text), lower-cased; without reading the attributes.
  static AnsiString ReadName(std::string_view aText);
  // The same reading, with what a tag made from aText goes on from.
  static TpsTagNameRead ReadTagName(std::string_view aText);
  // The same of a tag a scanner has read whole, from its "<" through the
  // ">" that ends it: that end is where it found it, and the tag's text
  // is not walked again to find it. Pages are mostly tags, and each was
  // walked twice.
  static TpsTagNameRead ReadScannedTagName(std::string_view aTag);

  bool CaseSensitive() const { return !FLowerCase; }
  bool RemoveEmptyAttributes() const { return FRemoveEmpty; }
  bool QuotedValuesOnly() const { return FQuotedValuesOnly; }

  TpsRareEvent<void(TObjectPtr Sender)> OnChange;

  // Whether a node list may hold the tag: only the lists' own tags
  // (TpsHtmlTag) can be, and a change to any other, read on its own as
  // the importer and the parser read theirs, changes no list and no copy
  // promised of one.
  virtual bool MayBeListed() const { return false; }

  // Called by Parse for every attribute it reads; the base ignores it.
  virtual void SetAttribute(const AnsiString& aName, const AnsiString& aValue) {}
  // What Parse calls for each attribute it reads, in the order written:
  // aBare when it stood without "=" and a value ("checked", "nowrap"),
  // aValue then being its name as written. The base sets it as any other.
  virtual void ReadAttribute(const AnsiString& aName, const AnsiString& aValue, bool aBare) {
    SetAttribute(aName, aValue);
  }
  // Called by Parse for a page-producer tag ("<#name ... />", a module
  // tag while the page is edited) that stands between the attributes, with
  // its text as written; the base ignores it.
  virtual void AddProducerTag(const AnsiString& aText) {}

 protected:
  TpsMarkupTagParser(const TpsMarkupTagParser&) = default;
  TpsMarkupTagParser& operator=(const TpsMarkupTagParser&) = delete;

  // Hooks for descendants that cache what they derive from the tag.
  virtual void NameChanged(const AnsiString& aName) {}
  virtual void TypeChanged(Byte aType) {}
  virtual void AttributeRead(const AnsiString& aName) const {}
  virtual void AttributeChanged(const AnsiString& aName, const AnsiString& aValue) {}
  virtual void AttributeRemoved(const AnsiString& aName) {}

  AnsiString NormalName(const AnsiString& aName) const;
  // Parse on 16-bit text, or on the program's 8-bit text as it stands.
  template <class Char>
  void ParseText(std::basic_string_view<Char> aText);
  // Parse of aText that ReadTagName has read as far as aRead says.
  void ParseRead(std::string_view aText, const TpsTagNameRead& aRead);
  // The reading of a tag whose body (between "<" and ">") in aText is aBody.
  static TpsTagNameRead ReadNameFromBody(std::string_view aText, std::string_view aBody);
  // Parse from the end of the name on; aWritten is the name as written.
  template <class Char>
  void ParseAfterName(std::basic_string_view<Char> aBody, size_t aNameEnd, const AnsiString& aWritten);
  template <class Char>
  AnsiString AttributeName(std::basic_string_view<Char> aText) const;

  bool FRemoveEmpty;
  bool FLowerCase;
  bool FQuotedValuesOnly;
  Byte FTagType = ttOpening;
  AnsiString FName;
};

class TpsMarkupTag : public TpsMarkupTagParser {
 public:
  // Parses aText when it is not empty.
  explicit TpsMarkupTag(const AnsiString& aText = {}, bool aCaseSensitive = false,
                        bool aRemoveEmptyAttributes = false, bool aQuotedValuesOnly = false);
  // The same tag from aText as ReadTagName read it (aRead is of aText).
  TpsMarkupTag(const AnsiString& aText, const TpsTagNameRead& aRead, bool aCaseSensitive = false,
               bool aRemoveEmptyAttributes = false, bool aQuotedValuesOnly = false);
  // A copy of the flags, type, name, OnChange, attributes, content and
  // OnGetText of aSource.
  TpsMarkupTag(const TpsMarkupTag& aSource);
  static std::unique_ptr<TpsMarkupTag> CreateCopy(const TpsMarkupTag& aSource) {
    return std::make_unique<TpsMarkupTag>(aSource);
  }

  // Empties the attributes (no hooks), parses aText and fires OnChange.
  void SetText(const AnsiString& aText);
  void SetContent(const AnsiString& aText);
  const AnsiString& GetContent() const { return FContent; }

  // A name set twice keeps its first position and its last value; with the
  // remove-empty flag an empty value deletes the attribute (every entry of
  // its name). A value set so is written in full, name="value".
  void SetAttribute(const AnsiString& aName, const AnsiString& aValue) override;
  void SetAttributeAsInteger(const AnsiString& aName, Integer aValue);
  // Empty when absent.
  AnsiString GetAttribute(const AnsiString& aName) const;
  // False with -1 when absent or not an integer.
  bool GetAttributeAsInteger(const AnsiString& aName, Integer& aValue) const;
  bool HasAttribute(const AnsiString& aName) const;
  Integer GetAttributeCount() const { return static_cast<Integer>(FAttributes.size()); }
  // Empty when aIndex is out of range.
  AnsiString GetAttributeName(Integer aIndex) const;
  AnsiString GetAttributeValue(Integer aIndex) const;
  // Whether the entry at aIndex was read written bare, without "=" and a
  // value, and is written back so (no value set on it since).
  bool IsBareAttribute(Integer aIndex) const;
  // Whether the entry at aIndex is a page-producer tag standing between
  // the attributes: its name is the tag's text as written, its value
  // empty, and it is written back as that text alone, in its place.
  bool IsProducerTag(Integer aIndex) const;
  // Nothing when out of range; no OnChange.
  void SetAttributeValue(Integer aIndex, const AnsiString& aValue);
  // Every entry of the name, so that no repeat of it comes forward in its
  // place; no OnChange.
  void RemoveAttribute(const AnsiString& aName);
  void ClearAttributes();

  // Same name and type, and the same attributes with equal values in any order.
  bool Equals(const TpsMarkupTag& aOther) const;
  // Equal as the tag is written: name, type, attributes in their order,
  // content.
  bool SameMarkup(const TpsMarkupTag& aOther) const {
    return FTagType == aOther.FTagType && FName == aOther.FName && FAttributes == aOther.FAttributes &&
           FContent == aOther.FContent;
  }
  // The tag as text: values in double quotes (one holding a double quote in
  // single quotes, one holding both kinds with "&quot;"), " />" closing an
  // empty tag; empty for a tag without a name.
  virtual AnsiString GetText() const;
  // The text as a tag of that type would write it, this one left as it is.
  AnsiString GetTextAs(Byte aTagType) const;

  TpsRareEvent<void(TObjectPtr aSender, AnsiString& aText)> OnGetText;

 protected:
  // Kept in its place among the attributes, by no name: two alike (a
  // check box's two ENDIF tags) are both kept, and its text is not
  // lower-cased.
  void AddProducerTag(const AnsiString& aText) override;
  // An attribute read from a tag's text. One bare keeps that mark; one
  // whose name is already read is kept after it as written, by a browser
  // as by the module, whose condition tags may give an attribute in each
  // branch: the first keeps its value (a browser's, not the last one, as
  // a name set twice would), and the repeat is written back where it stood.
  void ReadAttribute(const AnsiString& aName, const AnsiString& aValue, bool aBare) override;

 private:
  Integer IndexOfName(const AnsiString& aStoredName) const;
  // Removes every entry of the name, a repeat's as well; no hook.
  void EraseNamed(const AnsiString& aStoredName);

  struct Attribute {
    AnsiString Name;
    AnsiString Value;
    // Read without "=" and a value, and written back so.
    bool Bare = false;
    bool operator==(const Attribute&) const = default;
  };
  // A page holds a tag per piece of markup and most have no attribute or
  // one: names and values side by side in one pooled array, made to the
  // size asked (two arrays of four, from the general heap, cost a tag of
  // one attribute 256 bytes and two heap blocks).
  std::vector<Attribute, TpsSmallBlockAllocator<Attribute>> FAttributes;
  // Only custom tags carry content.
  TpsRareText FContent;
};

// A list of tags; it frees them only when it owns them.
class TpsMarkupTagList : public rtl::TObjectList<TpsMarkupTag> {
 public:
  explicit TpsMarkupTagList(bool aOwnsTags) : rtl::TObjectList<TpsMarkupTag>(aOwnsTags) {}
  // A tag parsed from aText with names lower-cased, empty values kept and
  // lenient values.
  void AddText(const AnsiString& aText);
  TpsMarkupTag* GetTag(Integer aIndex) const { return Get(aIndex); }
  // Each tag's text followed by CR LF.
  AnsiString GetText() const;
};

// An attribute value as a tag's text writes it, quotes included.
AnsiString QuoteAttributeValue(const AnsiString& aValue);
// Whether an entry of a tag's attribute list is a page-producer tag
// standing between the attributes (TpsMarkupTag::IsProducerTag).
bool IsProducerTagEntry(const AnsiString& aName, const AnsiString& aValue);
// One entry of a tag's attribute list as the tag's text writes it: a
// blank, then the name, "=" and the quoted value, the name alone for an
// entry read bare (aBare), or the producer tag.
void AppendAttributeText(AnsiString& aOut, const AnsiString& aName, const AnsiString& aValue, bool aBare = false);

// Codes below 12 are the inline formatting tags.
bool IsInlineOpeningTag(Byte aTagCode, Byte aTagType);
bool IsInlineClosingTag(Byte aTagCode, Byte aTagType);

}  // namespace htmldoc
