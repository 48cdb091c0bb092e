#pragma once
// What sits between the document model and the editor: the font family and
// size that apply to one tag, the routines that feed CSS text or a CSS file
// into the editor's style sheet rule by rule, and the list of layout nodes
// a text node carries docked in its lines.
#include <vector>

#include "htmledit/doc/psGlobals.h"
#include "htmledit/doc/psStyleSheets.h"

namespace htmldoc {

class TpsMarkupTag;

// Where the CSS readers put what they read: the editor control implements
// it (its SetStyleAttribute names a class rule by a leading ".").
class TpsStyleSheetSink {
 public:
  virtual void SetStyleAttribute(const AnsiString& aStyleName, const AnsiString& aAttributeName,
                                 const AnsiString& aValue) = 0;
  // An at-rule's whole text, verbatim.
  virtual void AddAtRule(const AnsiString& aText) = 0;
  // A comment written before the rule of aStyleName or inside its block,
  // verbatim ("/* ... */").
  virtual void AddRuleComment(const AnsiString& aStyleName, const AnsiString& aComment, bool aInside) = 0;
  // A rule begins at its "{" (before its comments and declarations); the
  // text's end follows its last. A sink that keeps each rule's place
  // (TpsStyleSheet::BeginRule) takes them.
  virtual void BeginRule() {}
  virtual void EndRules() {}

 protected:
  ~TpsStyleSheetSink() = default;
};

// From the tag's "style" declarations, else the strongest rule of its
// classes and id that sets one ("class" may name several; the rules naming
// the elements around it count where aAncestors gives them), else the
// rule of its name.
AnsiString GetTagFontFamily(const TpsMarkupTag& aTag, const TpsStyleSheet& aStyleSheet,
                            const TpsSelectorAncestors* aAncestors = nullptr);
// Starts as 0 pixels; each source is asked while the value is still 0.
TpsFontSizeValue GetTagFontSize(const TpsMarkupTag& aTag, const TpsStyleSheet& aStyleSheet,
                                const TpsSelectorAncestors* aAncestors = nullptr);

// The declarations a browser reads from an element's presentational
// attributes ("color:red;font-size:24px"): a font's "color", "size" and
// "face", the "bgcolor" of the body, a table, its row groups, rows and
// cells, and the body's "text". They stand beneath every rule of the page,
// its rule for "*" too. Empty when the element has none a browser takes.
AnsiString PresentationalDeclarations(const TpsMarkupTag& aTag);

// Every declaration of aCss to aEditor.SetStyleAttribute with its
// selector, every at-rule to aEditor.AddAtRule, every comment to the rule
// it stands before or in (aEditor.AddRuleComment) or, with no rule after
// it, to aEditor.AddAtRule; errors by aErrorMode.
void ApplyStyleSheetText(const AnsiString& aCss, TpsStyleSheetSink& aEditor, Integer aErrorMode);
// The file's lines, each followed by a CR, to ApplyStyleSheetText. Raises
// EInOutError "Stylesheet file not found %s" before anything is read when
// the file does not exist. Text that is not UTF-8 is read as windows-1252.
void ApplyStyleSheetFile(const AnsiString& aFileName, TpsStyleSheetSink& aEditor, Integer aErrorMode);

// A layout node docked in a text node's lines. The view's image node
// derives from it; the model only holds pointers to it.
class TpsDockedNode {
 protected:
  ~TpsDockedNode() = default;
};

// Non-owning: the text node's own references keep the nodes alive.
class TpsDockedAdultNodeList {
 public:
  Integer Add(TpsDockedNode* aNode);
  // Raises EListError for an index outside the list.
  TpsDockedNode* GetNode(Integer aIndex) const;
  Integer Count() const { return static_cast<Integer>(FNodes.size()); }
  void Clear() { FNodes.clear(); }

 private:
  std::vector<TpsDockedNode*> FNodes;
};

}  // namespace htmldoc
