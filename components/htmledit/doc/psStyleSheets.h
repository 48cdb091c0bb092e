#pragma once
// The CSS model of the HTML editor: the property ids it understands, one
// attribute class per kind of value (parse, text, compare, copy, apply to a
// drawing surface), the slot list of attributes, style rules, the style
// sheet, the cascade cache and the style stack through which the layout
// computes the style of nested elements.
//
// Values survive a write-back: an attribute keeps the text it was given
// wherever its typed reading would lose something (a length with its own
// unit, a keyword its class lacks, a colour the reader does not know), and
// writes that text back, while its typed reading (pixels, keyword number,
// colour) stays what the editor's layout uses.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "htmledit/doc/psBlockPool.h"
#include "htmledit/doc/psContainers.h"
#include "htmledit/doc/psGlobals.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psNotificationList.h"

namespace htmldoc {

// ---------------------------------------------------------------------------
// Property ids: positions in the process-wide id list. "text-transform"
// stands twice; a name look-up always gives the first (30). Like
// "margin", "border-style" and "border-color" are shorthands: each side
// keeps its own style and colour (48 to 55), as a browser draws them.

constexpr Integer CSS_BACKGROUND_COLOR = 0, CSS_MARGIN = 1, CSS_MARGIN_TOP = 2,
                  CSS_MARGIN_BOTTOM = 3, CSS_MARGIN_LEFT = 4, CSS_MARGIN_RIGHT = 5, CSS_BORDER = 6,
                  CSS_BORDER_LEFT = 7, CSS_BORDER_TOP = 8, CSS_BORDER_RIGHT = 9,
                  CSS_BORDER_BOTTOM = 10, CSS_BORDER_WIDTH = 11, CSS_BORDER_TOP_WIDTH = 12,
                  CSS_BORDER_BOTTOM_WIDTH = 13, CSS_BORDER_LEFT_WIDTH = 14,
                  CSS_BORDER_RIGHT_WIDTH = 15, CSS_BORDER_COLOR = 16, CSS_BORDER_STYLE = 17,
                  CSS_BORDER_COLLAPSE = 18, CSS_PADDING = 19, CSS_PADDING_TOP = 20,
                  CSS_PADDING_BOTTOM = 21, CSS_PADDING_LEFT = 22, CSS_PADDING_RIGHT = 23,
                  CSS_FONT_FAMILY = 24, CSS_FONT_SIZE = 25, CSS_FONT_STYLE = 26,
                  CSS_FONT_WEIGHT = 27, CSS_TEXT_DECORATION = 28, CSS_TEXT_ALIGN = 29,
                  CSS_TEXT_TRANSFORM = 30, CSS_LETTER_SPACING = 31, CSS_WORD_SPACING = 32,
                  CSS_LINE_HEIGHT = 33, CSS_WIDTH = 34, CSS_HEIGHT = 35, CSS_COLOR = 36,
                  CSS_LIST_STYLE_TYPE = 37, CSS_FLOAT = 38, CSS_CLEAR = 39, CSS_VALIGN = 40,
                  CSS_BACKGROUND_IMAGE = 41, CSS_TEXT_TRANSFORM_2 = 42, CSS_POSITION = 43,
                  CSS_TOP = 44, CSS_BOTTOM = 45, CSS_LEFT = 46, CSS_RIGHT = 47,
                  CSS_BORDER_TOP_STYLE = 48, CSS_BORDER_RIGHT_STYLE = 49, CSS_BORDER_BOTTOM_STYLE = 50,
                  CSS_BORDER_LEFT_STYLE = 51, CSS_BORDER_TOP_COLOR = 52, CSS_BORDER_RIGHT_COLOR = 53,
                  CSS_BORDER_BOTTOM_COLOR = 54, CSS_BORDER_LEFT_COLOR = 55;
constexpr Integer CSS_ATTRIBUTE_COUNT = 56;

class TpsCSSAttributeIdList {
 public:
  TpsCSSAttributeIdList() = delete;
  // Lower-cased (not trimmed), first equal name; -1 when unknown.
  static Integer IndexOf(const AnsiString& aName);
  // Empty for an id outside the list.
  static AnsiString GetName(Integer aId);
};

// ---------------------------------------------------------------------------
// The drawing surface as the style code sees it: the view's surface
// implements it; tests use a fake with fixed metrics.

// Where a declaration came from. A page holds what its own style element
// gave and what the user changed since; the built-in rules, the
// application's default sheets and the sheets a page links to style the
// editor's view only and are never written into the page.
constexpr Byte soBuiltIn = 0, soApplication = 1, soLinked = 2, soPage = 3, soUser = 4;
inline bool IsPageOrigin(Byte aOrigin) { return aOrigin == soPage || aOrigin == soUser; }

class TpsStyleCanvas {
 public:
  virtual AnsiString GetFontName() const = 0;
  virtual void SetFontName(const AnsiString& aName) = 0;
  virtual bool GetFontBold() const = 0;
  virtual void SetFontBold(bool aBold) = 0;
  virtual bool GetFontItalic() const = 0;
  virtual void SetFontItalic(bool aItalic) = 0;
  virtual TColor GetFontColor() const = 0;
  virtual void SetFontColor(TColor aColor) = 0;
  // Negative values are character heights, as the class library's fonts
  // keep them.
  virtual Integer GetFontHeight() const = 0;
  virtual void SetFontHeight(Integer aHeight) = 0;
  virtual Integer GetFontPixelsPerInch() const = 0;
  // The height of the character "x" in the current font: its glyph's, from
  // the baseline up (the font's x-height), not the line it stands in.
  virtual double GetXHeight() const = 0;
  // Back to the base font before a cascade is applied: a cascade sets only
  // the font properties it holds, and what it leaves out must not come
  // from whatever was drawn or measured before.
  virtual void ResetFont() {}

 protected:
  ~TpsStyleCanvas() = default;
};

class TpsStyleStack;

// ---------------------------------------------------------------------------
// Lengths and colours

constexpr Byte cuEm = 0, cuEx = 1, cuPx = 2, cuIn = 3, cuCm = 4, cuMm = 5, cuPt = 6, cuPc = 7;

struct TpsCSSLength {
  Byte Unit = cuPx;
  double Value = 0;
};

// "#rrggbb" (each pair read leniently), "#rgb" (hexadecimal digits, each
// doubled), "rgb(r, g, b)" with three integers 0 to 255, or a colour name;
// clNone (0x1FFFFFFF) when none applies.
TColor ParseCssColor(const AnsiString& aText);
bool IsCssColor(const AnsiString& aText);
// Empty for clNone; the colour's name when it has one; else "#rrggbb".
AnsiString ColorToCssString(TColor aColor);
// Spaces removed, upper-cased; a number followed by one of the eight units.
// A bare number (zero too) is no length.
bool TextToLength(const AnsiString& aText, TpsCSSLength& aLength);
// A length in pixels of a surface of aPixelsPerInch: em counts aEmBase,
// ex half of it (a caller that knows the font's x-height measures ex by
// that instead).
double LengthToPixels(const TpsCSSLength& aLength, double aEmBase, double aPixelsPerInch);
AnsiString LengthToText(const TpsCSSLength& aLength);
bool LengthEquals(const TpsCSSLength& a, const TpsCSSLength& b);
AnsiString MakeClassSelector(const AnsiString& aName);
// A whole number of pixels ("2px").
bool ParseBorderWidthPx(const AnsiString& aText, Integer& aWidth);
bool IsBorderStyleKeyword(const AnsiString& aText);

// ---------------------------------------------------------------------------
// Attributes

class TpsCSSAttribute {
 public:
  explicit TpsCSSAttribute(Integer aId) : FId(aId) {}
  virtual ~TpsCSSAttribute() = default;
  PS_SMALL_BLOCK_ALLOCATED

  Integer Id() const { return FId; }
  AnsiString Name() const { return TpsCSSAttributeIdList::GetName(FId); }

  virtual AnsiString GetAsString() const = 0;
  virtual std::unique_ptr<TpsCSSAttribute> Clone() const = 0;
  // Takes aSource's value when it is of the same class; the base copies
  // the id only.
  virtual void Assign(const TpsCSSAttribute& aSource) {
    FId = aSource.FId;
    Important = aSource.Important;
    Origin = aSource.Origin;
    Implied = aSource.Implied;
  }
  virtual bool Equals(const TpsCSSAttribute& aOther) const = 0;
  // Equals as if aOther served this attribute's property (four sides of
  // a box written as one shorthand).
  bool SameValue(const TpsCSSAttribute& aOther) const;
  virtual void ApplyToCanvas(TpsStyleCanvas* aCanvas, TpsStyleStack* aStyleStack) const {}

  // The declaration's "!important", left out of the value and written
  // back after it.
  bool Important = false;
  // soBuiltIn ... soUser: whose declaration set the value.
  Byte Origin = soUser;
  // Set by a shorthand that did not name it ("border: 1px solid" gives
  // each side the colour "currentcolor"): written back by leaving it out
  // of that shorthand again.
  bool Implied = false;

 protected:
  TpsCSSAttribute(const TpsCSSAttribute&) = default;
  TpsCSSAttribute& operator=(const TpsCSSAttribute&) = default;

 private:
  Integer FId;
};

// Clone and Assign for a final attribute class: plain copies of the fields.
template <typename Derived, typename Base>
class TpsCSSAttributeCopy : public Base {
 public:
  using Base::Base;
  std::unique_ptr<TpsCSSAttribute> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  void Assign(const TpsCSSAttribute& aSource) override {
    if (auto* source = dynamic_cast<const Derived*>(&aSource))
      static_cast<Derived&>(*this) = *source;
    else
      TpsCSSAttribute::Assign(aSource);
  }
};

class TpsCSSStringAttribute : public TpsCSSAttribute {
 public:
  TpsCSSStringAttribute(Integer aId, const AnsiString& aText) : TpsCSSAttribute(aId), FText(aText) {}
  const AnsiString& Text() const { return FText; }
  AnsiString GetAsString() const override { return FText; }
  std::unique_ptr<TpsCSSAttribute> Clone() const override;
  void Assign(const TpsCSSAttribute& aSource) override;
  bool Equals(const TpsCSSAttribute& aOther) const override;

 protected:
  AnsiString FText;
};

class TpsCSSFontFamilyAttribute final : public TpsCSSStringAttribute {
 public:
  explicit TpsCSSFontFamilyAttribute(const AnsiString& aText)
      : TpsCSSStringAttribute(CSS_FONT_FAMILY, aText) {}
  std::unique_ptr<TpsCSSAttribute> Clone() const override;
  void ApplyToCanvas(TpsStyleCanvas* aCanvas, TpsStyleStack* aStyleStack) const override;
};

// A keyword property read into a small number. Text the class has no
// keyword for is kept and written back.
struct TpsCSSKeywordTable;

class TpsCSSIntegerAttribute : public TpsCSSAttribute {
 public:
  Byte Value() const { return FValue; }
  void SetValue(Byte aValue) {
    FValue = aValue;
    FText.clear();
  }
  // The text kept for a keyword the class lacks; empty otherwise.
  const AnsiString& KeptText() const { return FText; }
  AnsiString GetAsString() const override;
  std::unique_ptr<TpsCSSAttribute> Clone() const override;
  void Assign(const TpsCSSAttribute& aSource) override;
  bool Equals(const TpsCSSAttribute& aOther) const override;

 protected:
  TpsCSSIntegerAttribute(Integer aId, const AnsiString& aText, const TpsCSSKeywordTable& aTable);
  TpsCSSIntegerAttribute(Integer aId, Byte aValue, const TpsCSSKeywordTable& aTable)
      : TpsCSSAttribute(aId), FValue(aValue), FTable(&aTable) {}

  Byte FValue = 0;
  AnsiString FText;
  const TpsCSSKeywordTable* FTable;
};

#define PS_CSS_KEYWORD_ATTRIBUTE(Name)                                        \
  class Name final : public TpsCSSIntegerAttribute {                          \
   public:                                                                   \
    explicit Name(const AnsiString& aText);                                   \
    std::unique_ptr<TpsCSSAttribute> Clone() const override {                 \
      return std::make_unique<Name>(*this);                                   \
    }                                                                         \
  }

PS_CSS_KEYWORD_ATTRIBUTE(TpsCSSTextDecorationAttribute);   // 0 none, 1 line-through, 2 underline
PS_CSS_KEYWORD_ATTRIBUTE(TpsCSSTextTransformAttribute);    // 0 none, 1 upper, 2 lower, 3 capitalize
PS_CSS_KEYWORD_ATTRIBUTE(TpsCSSBorderCollapseAttribute);   // 1 collapse, 2 separate
PS_CSS_KEYWORD_ATTRIBUTE(TpsCSSListStyleTypeAttribute);    // 0 unknown, 1 disc ... 8 upper-alpha
PS_CSS_KEYWORD_ATTRIBUTE(TpsCSSFloatAttribute);            // 1 left, 2 right, 3 none
PS_CSS_KEYWORD_ATTRIBUTE(TpsCSSClearAttribute);            // 0 none, 1 left, 2 right, 3 both
#undef PS_CSS_KEYWORD_ATTRIBUTE

// One side's border style: 1 none ... 9 outset.
class TpsCSSBorderStyleAttribute final : public TpsCSSIntegerAttribute {
 public:
  explicit TpsCSSBorderStyleAttribute(const AnsiString& aText, Integer aId = CSS_BORDER_TOP_STYLE);
  std::unique_ptr<TpsCSSAttribute> Clone() const override {
    return std::make_unique<TpsCSSBorderStyleAttribute>(*this);
  }
};

// 1 left, 2 center, 3 right, 4 justify.
class TpsCSSTextAlignAttribute final : public TpsCSSIntegerAttribute {
 public:
  explicit TpsCSSTextAlignAttribute(const AnsiString& aText);
  explicit TpsCSSTextAlignAttribute(Byte aValue);
  // Stores aValue masked to 7 bits.
  void SetValue(Byte aValue) { TpsCSSIntegerAttribute::SetValue(aValue & 0x7F); }
  std::unique_ptr<TpsCSSAttribute> Clone() const override {
    return std::make_unique<TpsCSSTextAlignAttribute>(*this);
  }
};

class TpsCSSBooleanAttribute : public TpsCSSAttribute {
 public:
  bool Value() const { return FValue; }
  const AnsiString& KeptText() const { return FText; }
  AnsiString GetAsString() const override;
  void Assign(const TpsCSSAttribute& aSource) override;
  bool Equals(const TpsCSSAttribute& aOther) const override;

 protected:
  TpsCSSBooleanAttribute(Integer aId, bool aValue, const AnsiString& aText, const char* aTrueName,
                         const char* aFalseName);
  virtual AnsiString ValueName() const;

  bool FValue;
  AnsiString FText;
};

// "italic" is italic; any other text is not ("oblique" is kept as text).
class TpsCSSFontStyleAttribute final : public TpsCSSBooleanAttribute {
 public:
  explicit TpsCSSFontStyleAttribute(const AnsiString& aText);
  std::unique_ptr<TpsCSSAttribute> Clone() const override {
    return std::make_unique<TpsCSSFontStyleAttribute>(*this);
  }
  void ApplyToCanvas(TpsStyleCanvas* aCanvas, TpsStyleStack* aStyleStack) const override;

 protected:
  AnsiString ValueName() const override;
};

// "bold", "bolder" and the weights 600 to 900 are bold; numbers and
// "bolder"/"lighter" are kept as text.
class TpsCSSFontWeightAttribute final : public TpsCSSBooleanAttribute {
 public:
  explicit TpsCSSFontWeightAttribute(const AnsiString& aText);
  std::unique_ptr<TpsCSSAttribute> Clone() const override {
    return std::make_unique<TpsCSSFontWeightAttribute>(*this);
  }
  void ApplyToCanvas(TpsStyleCanvas* aCanvas, TpsStyleStack* aStyleStack) const override;

 protected:
  AnsiString ValueName() const override;
};

// An empty text is white; text the colour reader does not know is kept and
// reads as no colour.
class TpsCSSAbstractColorAttribute : public TpsCSSAttributeCopy<TpsCSSAbstractColorAttribute, TpsCSSAttribute> {
 public:
  TpsCSSAbstractColorAttribute(Integer aId, const AnsiString& aText);
  TColor Color() const { return FColor; }
  const AnsiString& KeptText() const { return FText; }
  AnsiString GetAsString() const override;
  bool Equals(const TpsCSSAttribute& aOther) const override;

 protected:
  TColor FColor;
  AnsiString FText;
};

class TpsCSSColorAttribute final : public TpsCSSAbstractColorAttribute {
 public:
  explicit TpsCSSColorAttribute(const AnsiString& aText)
      : TpsCSSAbstractColorAttribute(CSS_COLOR, aText) {}
  std::unique_ptr<TpsCSSAttribute> Clone() const override {
    return std::make_unique<TpsCSSColorAttribute>(*this);
  }
  void ApplyToCanvas(TpsStyleCanvas* aCanvas, TpsStyleStack* aStyleStack) const override;
};

constexpr Byte luPx = 0, luIn = 1;

// Margins, paddings, border widths, spacings, width, height, valign. The
// typed reading is px (every unit but "in", whose number is taken as px)
// or in; the given text is what is written back.
class TpsCSSLengthAttribute final : public TpsCSSAttributeCopy<TpsCSSLengthAttribute, TpsCSSAttribute> {
 public:
  TpsCSSLengthAttribute(Integer aId, const AnsiString& aText);
  double Value() const { return FValue; }
  Byte Unit() const { return FUnit; }
  const AnsiString& Text() const { return FText; }
  // px rounded; in times 96 rounded.
  Integer GetPixels() const;
  AnsiString GetAsString() const override;
  bool Equals(const TpsCSSAttribute& aOther) const override;

 private:
  double FValue = 0;
  Byte FUnit = luPx;
  AnsiString FText;
};

constexpr Byte fskText = 0, fskLength = 1, fskPercentage = 2;

class TpsCSSFontSizeAttribute final : public TpsCSSAttributeCopy<TpsCSSFontSizeAttribute, TpsCSSAttribute> {
 public:
  explicit TpsCSSFontSizeAttribute(const AnsiString& aText);
  Byte Kind() const { return FKind; }
  const AnsiString& Text() const { return FText; }
  const TpsCSSLength& Length() const { return FLength; }
  double Percentage() const { return FPercentage; }
  // Against the font size of the level below in the stack (12 when none);
  // -1 for a keyword or other text.
  Integer GetPixelSize(TpsStyleCanvas* aCanvas, TpsStyleStack* aStyleStack) const;
  // The same against a parent size given.
  Integer GetPixelSizeFor(Integer aParentSize, Integer aPixelsPerInch) const;
  // Unrounded, for what sizes itself in fractions of a pixel (a form
  // control's label); -1 for a keyword or other text.
  double GetExactPixelSizeFor(double aParentSize, Integer aPixelsPerInch) const;
  AnsiString GetAsString() const override;
  bool Equals(const TpsCSSAttribute& aOther) const override;
  void ApplyToCanvas(TpsStyleCanvas* aCanvas, TpsStyleStack* aStyleStack) const override;

 private:
  Byte FKind = fskText;
  AnsiString FText;
  TpsCSSLength FLength;
  double FPercentage = 0;
};

constexpr Byte lhkText = 0, lhkNormal = 1, lhkNumber = 2, lhkLength = 3, lhkPercentage = 4;

class TpsCSSLineHeightAttribute final : public TpsCSSAttributeCopy<TpsCSSLineHeightAttribute, TpsCSSAttribute> {
 public:
  explicit TpsCSSLineHeightAttribute(const AnsiString& aText);
  Byte Kind() const { return FKind; }
  // aDefault for text the class does not read.
  Integer GetLineHeight(Integer aDefault, TpsStyleCanvas* aCanvas) const;
  AnsiString GetAsString() const override;
  bool Equals(const TpsCSSAttribute& aOther) const override;

 private:
  Byte FKind = lhkText;
  AnsiString FText;
  double FNumber = 0;
  TpsCSSLength FLength;
  double FPercentage = 0;
};

// 0 static, 1 relative, 2 absolute, 3 fixed.
class TpsCSSPositionAttribute final : public TpsCSSAttributeCopy<TpsCSSPositionAttribute, TpsCSSAttribute> {
 public:
  explicit TpsCSSPositionAttribute(const AnsiString& aText);
  bool Known() const { return FKnown; }
  Byte Value() const { return FValue; }
  AnsiString GetAsString() const override;
  bool Equals(const TpsCSSAttribute& aOther) const override;

 private:
  bool FKnown = false;
  Byte FValue = 0;
  AnsiString FText;
};

constexpr Byte bokLength = 0, bokPercentage = 1, bokAuto = 2, bokInherit = 3;

class TpsCSSBoxOffsetAttribute : public TpsCSSAttribute {
 public:
  bool Known() const { return FKnown; }
  Byte Kind() const { return FKind; }
  Integer DirectionX() const { return FDirectionX; }
  Integer DirectionY() const { return FDirectionY; }
  // Not negative, then times the direction component that is not 0; em, ex
  // and percentages against the font size the stack computes (12 without).
  Integer GetOffsetInPixels(TpsStyleCanvas* aCanvas, TpsStyleStack* aStyleStack) const;
  AnsiString GetAsString() const override;
  void Assign(const TpsCSSAttribute& aSource) override;
  bool Equals(const TpsCSSAttribute& aOther) const override;

 protected:
  TpsCSSBoxOffsetAttribute(Integer aId, const AnsiString& aText, Integer aDirectionX,
                           Integer aDirectionY);

 private:
  bool FKnown = true;
  AnsiString FText;
  Byte FKind = bokLength;
  TpsCSSLength FLength;
  double FPercentage = 0;
  Integer FDirectionX;
  Integer FDirectionY;
};

#define PS_CSS_BOX_OFFSET_ATTRIBUTE(Name)                                     \
  class Name final : public TpsCSSBoxOffsetAttribute {                        \
   public:                                                                   \
    explicit Name(const AnsiString& aText);                                   \
    std::unique_ptr<TpsCSSAttribute> Clone() const override {                 \
      return std::make_unique<Name>(*this);                                   \
    }                                                                         \
  }
PS_CSS_BOX_OFFSET_ATTRIBUTE(TpsCSSTopAttribute);
PS_CSS_BOX_OFFSET_ATTRIBUTE(TpsCSSBottomAttribute);
PS_CSS_BOX_OFFSET_ATTRIBUTE(TpsCSSLeftAttribute);
PS_CSS_BOX_OFFSET_ATTRIBUTE(TpsCSSRightAttribute);
#undef PS_CSS_BOX_OFFSET_ATTRIBUTE

// The attribute of the class that serves aId, read from aValue; nullptr for
// a shorthand or an id outside the table.
std::unique_ptr<TpsCSSAttribute> CreateCssAttribute(Integer aId, const AnsiString& aValue);

// ---------------------------------------------------------------------------
// One attribute per property id, as copies of its own.

class TpsCSSAttributeList {
 public:
  explicit TpsCSSAttributeList(bool aOwnsAttributes = true) : FOwnsAttributes(aOwnsAttributes) {}
  static std::unique_ptr<TpsCSSAttributeList> CreateCopy(const TpsCSSAttributeList& aSource);
  TpsCSSAttributeList(const TpsCSSAttributeList&) = delete;
  TpsCSSAttributeList& operator=(const TpsCSSAttributeList&) = delete;
  TpsCSSAttributeList(TpsCSSAttributeList&&) = default;
  TpsCSSAttributeList& operator=(TpsCSSAttributeList&&) = default;

  // nullptr for an empty slot or an id outside the slots.
  TpsCSSAttribute* GetAttribute(Integer aId) const;
  bool HasAttribute(Integer aId) const { return GetAttribute(aId) != nullptr; }
  // The slot's attribute takes aAttribute's value, or a clone goes into an
  // empty slot; the caller keeps aAttribute.
  void SetAttribute(const TpsCSSAttribute& aAttribute);
  // The same, the attribute itself going into an empty slot.
  void SetAttribute(std::unique_ptr<TpsCSSAttribute> aAttribute);
  void DeleteAttribute(Integer aId);
  // aOther's attributes in place of these; with aCascade a declaration
  // marked "!important" here stands against one of aOther's that is not.
  void MergeFrom(const TpsCSSAttributeList& aOther, bool aCascade = false);
  // Every attribute's "!important" dropped: values a nested element
  // inherits carry no priority against its own declarations.
  void ClearImportant();
  void RemoveEqual(const TpsCSSAttributeList& aOther);
  bool SameAs(const TpsCSSAttributeList& aOther) const;
  void ApplyAll(TpsStyleCanvas* aCanvas, TpsStyleStack* aStyleStack) const;
  // Applies each attribute of aNew that aOld (may be nullptr) lacks or holds
  // differently.
  static void ApplyChanges(const TpsCSSAttributeList* aOld, TpsStyleCanvas* aCanvas,
                           const TpsCSSAttributeList& aNew, TpsStyleStack* aStyleStack);
  // Indented when the flag is set and more than one declaration is
  // written: the list's own, or aDeclarationCount when a style writes more
  // of its own after them.
  AnsiString GetAsString(Integer aDeclarationCount = -1) const;

  // The attribute must exist (EpsHtmlEditException otherwise).
  Integer GetLengthInPixels(Integer aId) const;
  TColor GetColor(Integer aId) const;
  Integer GetEnumValue(Integer aId) const;
  // 1 to 4; 0 when there is no text-align attribute.
  Integer GetTextAlign() const;
  void SetTextAlign(Integer aValue);

  Integer Count() const;  // present attributes
  Integer SlotCount() const { return FSlotCount; }
  bool OwnsAttributes() const { return FOwnsAttributes; }

  bool LineBreaks = false;
  bool Indent = false;

 private:
  TpsCSSAttribute& Required(Integer aId) const;

  // Up to the highest id set: a rule's slots past it are never made, nor
  // looked at when the rule is freed (a sheet has thousands of rules, most
  // with a few properties of low ids).
  std::vector<std::unique_ptr<TpsCSSAttribute>, TpsSmallBlockAllocator<std::unique_ptr<TpsCSSAttribute>>> FSlots;
  // The slots as callers count them: every property's once a reader set
  // one.
  Integer FSlotCount = 0;
  bool FOwnsAttributes;
};

// ---------------------------------------------------------------------------
// Style rules and the style sheet

// Unit codes of a font size: 0 keyword or none, 1 pt, 2 pc, 3 in, 4 mm,
// 5 cm, 6 px, 7 em, 8 ex, 9 percent.
struct TpsFontSizeValue {
  double Value = 0;
  Byte Unit = 6;
};

// A rule that styles an element, and how its selector weighs in the
// cascade: its ids, classes and names counted, each in a byte of its own
// (ids highest), so that a greater weight is the stronger selector.
struct TpsMatchedRule {
  uint32_t Weight;
  Integer Id;
};
constexpr uint32_t kWeightOfId = 0x10000, kWeightOfClass = 0x100, kWeightOfName = 1;

// An element as a selector sees it: its name, its "class" attribute, its
// "id", and whether it is a link (an "a" or "area" with an "href": what
// ":link" and ":any-link" match; a page is never taken as visited).
struct TpsSelectorSubject {
  AnsiString Name;
  AnsiString Classes;
  AnsiString Id;
  bool Link = false;
};

// Whether an element of that name with or without an "href" is a link.
bool IsLinkElement(std::string_view aName, bool aHasHref);

// The elements an element stands in, nearest first, for the selectors
// that name them ("table.levels td", "ul > li"). They are read only when
// such a rule's last part matches the element: most elements of a page
// meet none, and the walk up costs them nothing.
class TpsSelectorAncestors {
 public:
  virtual ~TpsSelectorAncestors() = default;
  const std::vector<TpsSelectorSubject>& Get() const {
    if (!FRead) {
      FRead = true;
      Read(FList);
    }
    return FList;
  }

 protected:
  virtual void Read(std::vector<TpsSelectorSubject>& aList) const = 0;

 private:
  mutable bool FRead = false;
  mutable std::vector<TpsSelectorSubject> FList;
};

class TpsStyle {
 public:
  TpsStyle(Integer aId, const AnsiString& aDeclarations);
  PS_SMALL_BLOCK_ALLOCATED
  std::unique_ptr<TpsStyle> Clone() const;
  TpsStyle(const TpsStyle&) = delete;
  TpsStyle& operator=(const TpsStyle&) = delete;

  // Splits at ";" and ":" outside quotes and parentheses; unknown
  // properties are kept as unknown declarations.
  void SetDeclarations(const AnsiString& aText, Byte aOrigin = soUser);
  // Raises EpsHtmlEditCssParserUnknownAttributeException for an unknown
  // name and EpsHtmlEditCssParserInvalidAttributeValueException for a value
  // it cannot take. What it sets carries aOrigin.
  void SetAttributeAsString(const AnsiString& aName, const AnsiString& aValue, Byte aOrigin = soUser);
  // The name lower-cased; an empty value removes the entry.
  void AddUnknownDeclaration(const AnsiString& aName, const AnsiString& aValue, Byte aOrigin = soUser);
  // The origin of the unknown declaration at aIndex.
  Byte UnknownOrigin(size_t aIndex) const { return FUnknownOrigins[aIndex]; }
  // Drops every declaration whose origin is not the page's; with
  // aEditorSheetsToo, those of the built-in rules and the application's
  // sheets stay as well (only what linked sheets give goes).
  void KeepPageDeclarations(bool aEditorSheetsToo = false);
  bool HasSameAttributes(const TpsStyle& aStyle) const {
    return FAttributes.SameAs(aStyle.FAttributes);
  }
  void RemoveEqualAttributes(const TpsStyle& aStyle) { FAttributes.RemoveEqual(aStyle.FAttributes); }
  AnsiString GetSelector() const { return FIsClass ? "." + FName : FName; }
  AnsiString GetAsString();
  AnsiString GetAttributesAsString() const;
  AnsiString GetFontFamily() const;
  TpsFontSizeValue GetFontSize() const;
  void SetBackgroundColor(const AnsiString& aValue) { SetAttributeAsString("background-color", aValue); }
  Integer GetTextAlign() const { return FAttributes.GetTextAlign(); }
  void SetTextAlign(Integer aValue) { FAttributes.SetTextAlign(aValue); }
  // Overwrites the value of the existing keyword attribute of that id.
  void SetAttributeValue(Integer aId, Byte aValue);

  Integer Id() const { return FId; }
  void SetId(Integer aId) { FId = aId; }
  // As the rule was written (case kept), without the class's ".".
  const AnsiString& Name() const { return FName; }
  void SetName(const AnsiString& aName) { FName = aName; }
  void SetName(AnsiString&& aName) { FName = std::move(aName); }
  bool Output() const { return FOutput; }
  void SetOutput(bool aOutput) { FOutput = aOutput; }
  bool IsClass() const { return FIsClass; }
  void SetIsClass(bool aIsClass) { FIsClass = aIsClass; }
  // The sheet the page links to that wrote the rule's linked declarations:
  // its place among the page's linked sheets, from 1; 0 while none did.
  Integer LinkedSheet() const { return FLinkedSheet; }
  void SetLinkedSheet(Integer aSheet) { FLinkedSheet = aSheet; }
  TpsCSSAttributeList& Attributes() const { return FAttributes; }
  // Name and value of each, in the order read.
  using UnknownList = std::vector<std::pair<AnsiString, AnsiString>, TpsSmallBlockAllocator<std::pair<AnsiString, AnsiString>>>;
  const UnknownList& UnknownDeclarations() const { return FUnknown; }

  // A comment the user wrote before the rule or inside its block, kept as
  // it stands ("/* ... */"): written back before the rule, or inside the
  // block after the declaration it followed.
  struct Comment {
    AnsiString Text;
    Byte Origin = soUser;
    bool Inside = false;
    // Inside: the property of the declaration it followed (or stood in),
    // "{" when it came before them all; empty: after them all.
    AnsiString After;
  };
  // One the rule holds already (same text, place and origin) is not added
  // again: a linked sheet read over the sheet that holds it.
  void AddComment(const AnsiString& aText, bool aInside, Byte aOrigin = soUser, const AnsiString& aAfter = {});
  bool HasComments() const { return FComments && !FComments->empty(); }
  // Empty when the rule has none.
  const std::vector<Comment>& Comments() const;
  // The comments written before the rule, each followed by a line end.
  AnsiString CommentsBeforeText() const;

  bool LineBreaks = false;
  bool MultiLine = false;
  bool BraceOnOwnLine = false;
  bool Indent = false;

 private:
  // SetAttributeAsString for a name known to be property aId.
  void SetAttributeById(Integer aId, const AnsiString& aName, const AnsiString& aValue, Byte aOrigin);
  // With aLayout each is put on its line and indented as the flags say.
  AnsiString UnknownDeclarationsText(bool aLayout) const;
  // Attributes, and unknown declarations that write a name and a value.
  Integer DeclarationCount() const;

  Integer FId;
  AnsiString FName;
  bool FOutput = true;
  bool FIsClass = false;
  Integer FLinkedSheet = 0;
  // Part of the style (one allocation fewer for each of a sheet's
  // thousands); Attributes() hands it out for changes from a const style
  // as it always has.
  mutable TpsCSSAttributeList FAttributes{true};
  UnknownList FUnknown;
  std::vector<Byte, TpsSmallBlockAllocator<Byte>> FUnknownOrigins;  // one per unknown declaration
  // Nearly every rule has none: one pointer while so.
  std::unique_ptr<std::vector<Comment>> FComments;

  friend class TpsStyleSheet;
};

AnsiString DeclarationsFontFamily(const AnsiString& aDeclarations);
TpsFontSizeValue DeclarationsFontSize(const AnsiString& aDeclarations);
// The declarations of aText whose attribute aBase does not hold equal.
AnsiString DeclarationsDifference(const AnsiString& aBase, const AnsiString& aText);

// (Sender, style name, property name, ioDelete): unless the handler sets
// ioDelete, the declaration is kept as an unknown declaration.
using TUnknownStyleAttributeEvent = std::function<void(TObjectPtr aSender, const AnsiString& aStyleName,
                                                       const AnsiString& aAttributeName, bool& ioDelete)>;

class TpsStyleSheet {
 public:
  TpsStyleSheet();
  ~TpsStyleSheet();
  TpsStyleSheet(const TpsStyleSheet&) = delete;
  TpsStyleSheet& operator=(const TpsStyleSheet&) = delete;

  // A number no other sheet of this run has had: style ids are indexes of
  // one sheet, and whoever keeps ids tells by it whether they still name
  // the rules they were read as (an address may come back for a new one).
  uint64_t Serial() const { return FSerial; }
  // Counts the changes of the sheet's rules: each rule added, and each
  // declaration, comment or origin set in a rule through the sheet's own
  // calls. Whoever keeps what it read of the rules (a style text's id)
  // tells by it, with Serial, whether that still holds. A caller that
  // changes a rule in place by the pointer GetStyle hands out says so by
  // NoteChanged.
  uint64_t Changes() const { return FChanges; }
  void NoteChanged() { ++FChanges; }

  // "." is put before a class's name; an existing selector (ASCII case
  // ignored) gives its id and changes nothing.
  Integer AddStyle(const AnsiString& aName, bool aIsClass, const AnsiString& aDeclarations,
                   bool aOutput);
  Integer AddStyleObject(std::unique_ptr<TpsStyle> aStyle);
  // -1 when absent; ASCII case ignored.
  Integer IndexOfStyle(const AnsiString& aSelector) const;
  TpsStyle* FindStyle(const AnsiString& aSelector) const;
  TpsStyle* GetStyle(Integer aId) const;
  TpsStyle* GetItem(Integer aIndex) const { return FStyles[aIndex].get(); }
  Integer GetCount() const { return static_cast<Integer>(FStyles.size()); }
  Integer GetMaxStyleId() const { return GetCount() - 1; }
  Integer InternalEmptyId() const { return FInternalEmptyId; }

  // The style named aStyleName (without a class's ".") is added when the
  // sheet lacks it.
  void SetStyleAttribute(std::string_view aStyleName, const AnsiString& aAttributeName,
                         const AnsiString& aValue, bool aIsClass,
                         const TUnknownStyleAttributeEvent& aOnUnknownAttribute, Byte aOrigin = soUser);
  // A comment of the rule of aSelector (a class's with its "."), written
  // before it or inside its block (TpsStyle::AddComment); the rule is
  // added when the sheet lacks it, as SetStyleAttribute adds it. A rule
  // without a name takes no declaration: its comment is kept with the
  // sheet's own, among the at-rules.
  void AddRuleComment(std::string_view aSelector, const AnsiString& aComment, bool aInside, Byte aOrigin = soUser);
  bool StyleHasAttribute(Integer aId, Integer aAttributeId) const;
  AnsiString GetFontFamily(const AnsiString& aSelector) const;
  TpsFontSizeValue GetFontSize(const AnsiString& aSelector) const;
  // 0 float left, 1 float right, 2 otherwise.
  Integer GetFloat(Integer aId) const;

  // The rules whose selectors join several simple ones of an element
  // ("p.note", ".a.b", "td#total", "*.x") and match an element of that
  // name with that "class" attribute (its classes split at white space)
  // and that "id", appended with the weight of each selector (ASCII case
  // ignored throughout, as the other look-ups of the sheet). A selector
  // of one part ("p", ".a", "#x") is left to IndexOfStyle. Of the
  // pseudo-classes only ":link" and ":any-link" match (an element that
  // aLink says is a link); a selector with any other matches no element.
  void MatchCompoundRules(std::string_view aName, std::string_view aClasses, std::string_view aElementId,
                          bool aLink, std::vector<TpsMatchedRule>& aRules) const;
  bool HasCompoundRules() const {
    ReadSelectors();
    return !FCompounds.empty();
  }
  // The rules whose selectors name the elements around one ("div p",
  // "table.levels td", "ul > li"), matched against an element of that
  // name, "class" and "id" standing in aAncestors, appended with the
  // weight of all their parts. Other combinators ("+", "~") match no
  // element. A row standing straight in a table stands, as a browser
  // reads the page, in a row group the page left out ("tbody > tr"
  // matches it, "table > tr" does not).
  void MatchDescendantRules(std::string_view aName, std::string_view aClasses, std::string_view aElementId,
                            bool aLink, const TpsSelectorAncestors& aAncestors,
                            std::vector<TpsMatchedRule>& aRules) const;
  bool HasDescendantRules() const {
    ReadSelectors();
    return !FDescendants.empty();
  }
  // The rule of "*" alone, -1 when the sheet has none: it styles every
  // element, more weakly than any other selector.
  Integer UniversalStyleId() const { return FUniversalId; }

  // While a sheet's text is read, each rule is begun before its comments
  // and declarations, and the reading ended after the last. A selector of
  // classes or ids met again in the text after other rules keeps what it
  // sets there in a rule of its own at that place (LaterRules): the
  // cascade ranks each declaration by the place it was written at, and
  // the sheet is written back as it was read. The index keeps the
  // selector's first rule; the same text read again over the sheet finds
  // the later rules it made.
  void BeginRule();
  void EndRules();
  // The sheet the page links to whose text is read now, its place among
  // the page's linked sheets from 1; 0 while another text is read. Two
  // linked sheets are two authors to the order of the rules: a later
  // sheet's rule stands after the page's rules read before it, not in the
  // earlier sheet's rule of the same selector.
  void SetLinkedSheet(Integer aSheet) { FLinkedSheet = aSheet; }
  // The rules of aId's selector written after it, in the sheet's order;
  // nullptr when none (nearly always).
  const std::vector<Integer>* LaterRules(Integer aId) const {
    if (FLaterRules.empty()) return nullptr;
    const auto it = FLaterRules.find(aId);
    return it == FLaterRules.end() ? nullptr : &it->second;
  }
  // The first rule of the selector whose later rule aId is; aId itself
  // for any other.
  Integer FirstRuleOf(Integer aId) const {
    if (FFirstRules.empty()) return aId;
    const auto it = FFirstRules.find(aId);
    return it == FFirstRules.end() ? aId : it->second;
  }

  // At-rules ("@media ... { ... }", "@import ...;") kept verbatim in the
  // order read.
  void AddAtRule(const AnsiString& aText, Byte aOrigin = soUser) {
    FAtRules.push_back(aText);
    FAtRuleOrigins.push_back(aOrigin);
  }
  const std::vector<AnsiString>& AtRules() const { return FAtRules; }

  // @charset, @import and @namespace first, then the rules, then the other
  // at-rules: the whole sheet the editor's view is laid out with.
  AnsiString GetAsString() { return GetText(false); }
  // The same of the page's own declarations alone (IsPageOrigin): what a
  // saved page's style element holds. A class rule named in
  // aClassesInPage (the classes the page's tags carry, any case) keeps
  // what the built-in rules and the application's sheets give it too: the
  // module serves the page with its own and its linked sheets only, and a
  // class the editor draws from its own sheets would be plain there.
  AnsiString GetPageAsString(const std::vector<AnsiString>& aClassesInPage = {}) {
    return GetText(true, aClassesInPage);
  }

  // A copy of every rule, declaration and at-rule with its origin.
  std::unique_ptr<TpsStyleSheet> Clone() const;
  // After a text was read again as aOrigin (the whole sheet as the user
  // edited it): each declaration and at-rule of aOrigin that aBefore held
  // the same, under the same selector, takes back the origin it had
  // there. What the user left as it was stays what it was.
  void KeepOrigins(const TpsStyleSheet& aBefore, Byte aOrigin);

  TNotifyEvent OnDestroy;
  bool Beautify = false;

 private:
  // A selector as looked up: "." or nothing, then the name; ASCII case
  // ignored.
  struct SelectorKey {
    std::string_view Prefix;
    std::string_view Name;
  };
  Integer IndexOfKey(const SelectorKey& aKey) const;
  // The same for a key hashed already.
  Integer IndexOfKey(const SelectorKey& aKey, uint32_t aHash) const;
  // AddStyle of a style without declarations, written out.
  Integer AddEmptyStyle(std::string_view aName, bool aIsClass);
  // The style as the sheet's next, entered in the index under its selector
  // (hashed as aHash) unless the selector is there already.
  // aNewSelector: the caller has just looked the selector up and not found it.
  Integer AddIndexedStyle(std::unique_ptr<TpsStyle> aStyle, uint32_t aHash, bool aNewSelector = false);

  std::vector<std::unique_ptr<TpsStyle>> FStyles;
  // Style ids by lower-cased selector: an open table whose entries point
  // into one text of all the selectors, so that a sheet of thousands of
  // rules makes no allocation per rule for its index.
  struct IndexEntry {
    uint32_t Hash;
    uint32_t Offset;  // into FIndexKeys
    uint32_t Length;
    Integer Id;  // -1: free
  };
  std::vector<IndexEntry> FIndexTable;  // a power of two long, at most half full
  AnsiString FIndexKeys;
  Integer FIndexCount = 0;
  // A reader hands the same selector texts in for each declaration of a
  // rule: the ids last found, by where the text lay, spare hashing and
  // probing the index for each. An entry is a hint only; the style's own
  // selector is compared before it is used.
  struct RecentSelector {
    const char* Where = nullptr;
    Integer Id = -1;
  };
  std::array<RecentSelector, 64> FRecentSelectors{};
  AnsiString GetText(bool aPageOnly, const std::vector<AnsiString>& aClassesInPage = {});

  std::vector<AnsiString> FAtRules;
  std::vector<Byte> FAtRuleOrigins;  // one per at-rule
  // The rules MatchCompoundRules looks through, their parts read once,
  // lower-cased, when the sheet is first matched after the rule was added
  // (ReadSelectors): the sheet's ids of rules of several parts not read
  // yet, in the order they were added.
  mutable std::vector<Integer> FUnreadSelectors;
  void ReadSelectors() const;
  void ReadSelectorParts(const TpsStyle& aStyle) const;
  struct CompoundSelector {
    Integer Id;
    uint32_t Weight;
    AnsiString Name;  // empty for any element
    AnsiString ElementId;
    std::vector<AnsiString> Classes;
    // ":link" or ":any-link": only a link matches.
    bool Link = false;
    // In a selector of several elements: this part's element is a child
    // of the next part's (">"), not only inside it.
    bool ChildOfNext = false;
  };
  mutable std::vector<CompoundSelector> FCompounds;
  // The rules of selectors that name the elements around one: each
  // selector's parts, the element's own first, then outwards.
  struct DescendantSelector {
    Integer Id;
    uint32_t Weight;
    std::vector<CompoundSelector> Parts;
  };
  mutable std::vector<DescendantSelector> FDescendants;
  void NoteDescendantSelector(const TpsStyle& aStyle) const;
  void NoteCompoundSelector(const TpsStyle& aStyle);
  Integer FInternalEmptyId = -1;
  Integer FUniversalId = -1;
  uint64_t FSerial = 0;
  uint64_t FChanges = 0;
  // Reading a sheet's text (BeginRule, EndRules): the rule being read,
  // counted from 1 over every text the sheet reads (0 while nothing is
  // read), the first rule of the text being read, and for each selector
  // met in this text the rule it was last written in, the style that takes
  // its declarations there (its own or a later rule's) and how many of its
  // later rules the text has had; and the property of the last
  // declaration of the rule being read.
  struct RuleMark {
    uint32_t Rule = 0;  // below FFirstRuleOfText: not met in this text
    Integer Target = -1;
    uint32_t Later = 0;
  };
  uint32_t FRule = 0;
  uint32_t FRulesRead = 0;
  uint32_t FFirstRuleOfText = 1;
  Integer FLinkedSheet = 0;
  std::vector<RuleMark> FRuleMarks;  // by style id
  AnsiString FLastProperty;
  std::map<Integer, std::vector<Integer>> FLaterRules;
  std::map<Integer, Integer> FFirstRules;
  // The style of that selector that what is read now goes into.
  Integer RuleTarget(Integer aId);
};

// ---------------------------------------------------------------------------
// Cascade cache: for each sequence of style ids the merged attribute list.

class TpsStyleContextTree {
 public:
  explicit TpsStyleContextTree(TpsStyleSheet* aStyleSheet);
  ~TpsStyleContextTree();
  TpsStyleContextTree(const TpsStyleContextTree&) = delete;
  TpsStyleContextTree& operator=(const TpsStyleContextTree&) = delete;

  void SetStyleSheet(TpsStyleSheet* aStyleSheet);
  TpsStyleSheet* StyleSheet() const { return FStyleSheet; }
  // Tells every subscriber, then drops every node.
  void Invalidate();
  // Counts the invalidations: a cascade taken at one count is gone at the
  // next (how a style stack, one per laid-out node, checks its own).
  uint64_t Generation() const { return FGeneration; }
  void Subscribe(const void* aSubscriber, TNotifyEvent aHandler) {
    FSubscribers.Add(aSubscriber, std::move(aHandler));
  }
  void Unsubscribe(const void* aSubscriber) { FSubscribers.Remove(aSubscriber); }
  // Owned by the tree, valid until the next Invalidate; nullptr for no ids.
  // A -1 among the ids opens a nesting level: what stands before it is
  // inherited, so its "!important" no longer holds against what follows.
  const TpsCSSAttributeList* GetAttributes(const std::vector<Integer>& aIds);

  // Nodes made since the last Invalidate (for tests and benchmarks).
  Integer NodeCount() const { return FNodeCount; }

  // The elements style stacks mark their levels with (TpsStyleStack::
  // MarkSubject), each kept once by its number for the tree's life: a
  // stack holds the number, and the cascade's invalidation leaves it.
  Integer SubjectNumber(const TpsSelectorSubject& aSubject);
  const TpsSelectorSubject& Subject(Integer aNumber) const { return FSubjects[static_cast<size_t>(aNumber)]; }

 private:
  struct Node {
    Integer StyleId;
    std::unique_ptr<TpsCSSAttributeList> Attributes;
    // By style id, and whether the style opens a nesting level.
    std::map<std::pair<Integer, bool>, std::unique_ptr<Node>> Children;
  };
  std::unique_ptr<Node> MakeNode(const Node* aParent, Integer aStyleId, bool aNewLevel);

  std::map<Integer, std::unique_ptr<Node>> FRoots;
  TpsStyleSheet* FStyleSheet = nullptr;  // not owned
  TpsNotificationEventHandlerList FSubscribers;
  Integer FNodeCount = 0;
  uint64_t FGeneration = 0;
  std::vector<TpsSelectorSubject> FSubjects;
  std::map<std::string, Integer, std::less<>> FSubjectNumbers;
};

// Attributes of one property, one per nesting level, outermost first; the
// attributes belong to the sheet's styles.
using TpsCSSAttributeSequence = std::vector<const TpsCSSAttribute*>;

// Takes out of an element's cascade what the elements inside it do not
// take over from it: its margins, borders, padding, width, height, float
// and clear.
void DropElementsOwnBox(TpsCSSAttributeList& aCascade);

// The pixel size the sheet's rule for the page's root element ("html")
// gives its font (a share of a browser's medium 16); -1 when it gives none
// that reads as a size. The elements' levels all stand on it, as the body
// stands in the root in a browser.
Integer RootFontPixelSize(const TpsStyleSheet& aSheet, Integer aPixelsPerInch);

// Style ids of nested elements; -1 opens a level, -2 separates an element's
// own styles from what follows, kPresentationalMark follows a style that
// stands for a presentational attribute.
class TpsStyleStack : public TpsIntStack {
 public:
  explicit TpsStyleStack(TpsStyleContextTree* aContextTree);
  ~TpsStyleStack() override;
  TpsStyleStack(const TpsStyleStack&) = delete;
  TpsStyleStack& operator=(const TpsStyleStack&) = delete;

  // The new level's element starts without the box of the one around it:
  // its cascade differs even before a style of its own is pushed.
  void BeginLevel() {
    Push(-1);
    FCascade = nullptr;
  }
  void PushStyle(Integer aId);
  void PushSeparator() { Push(-2); }
  // Marks the style pushed last as a presentational attribute's (a div's
  // "align"): a browser passes it on to the blocks inside as a rule's
  // value, yet a table drops it where it keeps a rule's, and it places a
  // narrower block, which a rule's does not.
  static constexpr Integer kPresentationalMark = -6;
  void MarkPresentational() { Push(kPresentationalMark); }
  // Marks the level begun last as aSubject's, after its styles and before
  // its separator: the selectors that name the elements around one read
  // the marked levels (OpenSubjects) instead of walking back over the
  // lines that opened them. Nothing without a context tree.
  void MarkSubject(const TpsSelectorSubject& aSubject);
  static constexpr Integer kFirstSubjectMark = -1000;
  static bool IsSubjectMark(Integer aValue) { return aValue <= kFirstSubjectMark; }
  // The subjects of the marked levels among the values from aFrom up to
  // aTo (the whole stack by default), innermost first, appended.
  void OpenSubjects(std::vector<TpsSelectorSubject>& aList, Integer aFrom = 0, Integer aTo = -1) const;
  // Pops up to and including the last -1.
  void EndLevel();
  // A level whose text is preformatted (a pre's): its spaces and breaks
  // stand as written and its lines do not wrap. Begun with its styles
  // pushed; ended with every level opened inside it (an inline tag the
  // pre's text left open ends with the pre).
  void BeginPreformattedLevel() {
    BeginLevel();
    Push(-3);
  }
  void EndPreformattedLevel();
  bool InPreformattedLevel() const;
  // Drops the cached cascade and restores a saved state.
  void RestoreState(Integer aSlot);

  // The cascade of the ids on the stack; nullptr when there are none.
  const TpsCSSAttributeList* GetAttributes();
  const TpsCSSAttributeList* ApplyToCanvas();
  // The attribute must be in the cascade (EpsHtmlEditException otherwise).
  Integer GetEnumAttribute(Integer aId);
  Integer GetLengthInPixels(Integer aId);
  TColor GetColor(Integer aId);
  const TpsCSSLineHeightAttribute* GetLineHeightAttribute();
  Integer GetPosition();
  Integer GetRelativeLeftOffset() { return 0; }
  Integer GetRelativeTopOffset();
  TpsCSSAttributeSequence GetAttributeSequence(Integer aId) const;
  // The property as the innermost level's own styles name it, the last
  // pushed winning; nullptr when none of them does (what an outer level
  // names is not looked at: for a property that is not inherited).
  const TpsCSSAttribute* GetOwnAttribute(Integer aId) const;
  // The same of a property the model has no attribute for, kept as
  // written ("max-width"; aName in lower case): its value without a
  // trailing "!important", which ranks it as it ranks an attribute; empty
  // when none of the innermost level's styles names it.
  AnsiString GetOwnKeptDeclaration(std::string_view aName) const;
  // The declaration of aId the innermost level inherits, the one of the
  // nearest outer level that names it, when a marked presentational style
  // gave it; nullptr when a rule gave it or no outer level names it.
  const TpsCSSAttribute* GetInheritedPresentational(Integer aId) const;
  // The pixel size of the font at the top of the stack; the root's size
  // (RootFontPixelSize), else 12, when no level sets one that reads as a
  // size.
  Integer GetFontPixelSize();
  // The same at aPixelsPerInch, each level's font-size against the one
  // below, outermost first; with aLeaveInnermost the innermost level that
  // names one is left out (the size its own declaration is measured
  // against).
  Integer FontPixelSizeOfLevels(Integer aPixelsPerInch, bool aLeaveInnermost) const;

  void SetCanvas(TpsStyleCanvas* aCanvas) { FCanvas = aCanvas; }
  TpsStyleCanvas* Canvas() const { return FCanvas; }
  TpsStyleContextTree* ContextTree() const { return FContextTree; }

 private:
  void ApplyChangeFrom(const TpsCSSAttributeList* aOld);
  std::vector<Integer> StyleIds() const;
  const TpsCSSAttributeList& CascadeWith(Integer aId);

  TpsStyleCanvas* FCanvas = nullptr;       // not owned
  TpsStyleContextTree* FContextTree;       // not owned
  const TpsCSSAttributeList* FCascade = nullptr;  // owned by the tree
  uint64_t FCascadeGeneration = 0;                // the tree's count FCascade was taken at
};

}  // namespace htmldoc
