// The editor's style sheet: the built-in rules, CSS added from texts and
// files, the rules named "internal-" and a number that stand for inline
// style texts, and the four callbacks every tag turns style texts and
// names into ids and back with.
#include <algorithm>
#include <string_view>

#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/control/psTextSelection.h"
#include "htmledit/doc/psCssParser.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psWindows.h"
#include "rtl/Convert.h"
#include "rtl/Files.h"
#include "rtl/Strings.h"
#include "vcl/Resources.h"

namespace htmledit {

namespace {

// The editor as the CSS readers' sink: each declaration through
// SetStyleAttribute, at-rules into the sheet as they stand.
class TpsEditorStyleSink final : public htmldoc::TpsStyleSheetSink {
 public:
  TpsEditorStyleSink(TpsHTMLEditBase& aEditor, Byte aOrigin) : FEditor(aEditor), FOrigin(aOrigin) {}
  void SetStyleAttribute(const AnsiString& aStyleName, const AnsiString& aAttributeName,
                         const AnsiString& aValue) override {
    FEditor.SetStyleAttribute(aStyleName, aAttributeName, aValue);
  }
  void AddAtRule(const AnsiString& aText) override {
    htmldoc::TpsStyleSheet* sheet = FEditor.StyleSheet();
    // A linked sheet read again over the sheet that holds it (a source
    // view's text written back keeps the sheet) adds none of its at-rules
    // a second time.
    if (FOrigin == htmldoc::soLinked) {
      const auto& rules = sheet->AtRules();
      const AnsiString text = rtl::Trim(aText);
      if (std::any_of(rules.begin(), rules.end(), [&](const AnsiString& aRule) { return rtl::Trim(aRule) == text; }))
        return;
    }
    sheet->AddAtRule(aText, FOrigin);
  }
  void AddRuleComment(const AnsiString& aStyleName, const AnsiString& aComment, bool aInside) override {
    FEditor.StyleSheet()->AddRuleComment(aStyleName, aComment, aInside, FOrigin);
  }
  void BeginRule() override { FEditor.StyleSheet()->BeginRule(); }
  void EndRules() override { FEditor.StyleSheet()->EndRules(); }

 private:
  TpsHTMLEditBase& FEditor;
  Byte FOrigin;
};

// Declarations a rule keeps outside the known properties, in a fixed
// order, so that two lists compare equal whatever order they were written in.
std::vector<std::pair<AnsiString, AnsiString>> SortedUnknown(const htmldoc::TpsStyle& aStyle) {
  const auto& unknown = aStyle.UnknownDeclarations();
  std::vector<std::pair<AnsiString, AnsiString>> list(unknown.begin(), unknown.end());
  std::sort(list.begin(), list.end());
  return list;
}

// Sets aFlag for the life of the scope and puts back what it was.
template <typename T>
class TpsFlagScope {
 public:
  TpsFlagScope(T& aFlag, T aValue) : FFlag(aFlag), FOld(aFlag) { aFlag = aValue; }
  ~TpsFlagScope() { FFlag = FOld; }
  TpsFlagScope(const TpsFlagScope&) = delete;
  TpsFlagScope& operator=(const TpsFlagScope&) = delete;

 private:
  T& FFlag;
  T FOld;
};

}  // namespace

void TpsHTMLEditBase::MakeDocumentEvents() {
  auto events = std::make_shared<htmldoc::TpsHtmlTagEvents>();
  events->OnStyleAttributeToId = [this](htmldoc::TpsHtmlTag*, const AnsiString& aText, Integer& aId) {
    aId = GetInternalStyleID(aText);
  };
  events->OnSelectorToId = [this](htmldoc::TpsHtmlTag*, const AnsiString& aSelector, Integer& aId) {
    RTL_ASSERT_MSG(FStyleSheet, "Assertion failure");
    aId = FStyleSheet->IndexOfStyle(aSelector);
  };
  events->OnStyleIdToText = [this](htmldoc::TpsHtmlTag*, Integer aId, AnsiString& aText) {
    RTL_ASSERT_MSG(FStyleSheet, "Assertion failure");
    const htmldoc::TpsStyle* style = aId == -1 ? nullptr : FStyleSheet->GetStyle(aId);
    aText = style ? style->GetAttributesAsString() : AnsiString();
  };
  events->OnStyleIdToClassName = [this](htmldoc::TpsHtmlTag*, Integer aId, AnsiString& aName) {
    RTL_ASSERT_MSG(FStyleSheet, "Assertion failure");
    const htmldoc::TpsStyle* style = aId == -1 ? nullptr : FStyleSheet->GetStyle(aId);
    aName = style ? style->Name() : AnsiString();
  };
  FDocumentEvents = std::move(events);
}

void TpsHTMLEditBase::ResetStyleSheet() {
  auto sheet = std::make_unique<htmldoc::TpsStyleSheet>();
  for (const char* name : {"body", "i", "b", "u", "a", "span", "h1", "h2", "h3", "h4", "h5", "h6", "p", "div", "ul",
                           "ol", "li", "img"})
    sheet->AddStyle(name, false, "", true);
  // The cascade caches leave the old sheet while it still lives.
  if (FSpareContextTree) FSpareContextTree->SetStyleSheet(sheet.get());
  if (FDocument) FDocument->StyleContextTree().SetStyleSheet(sheet.get());
  FStyleSheet = std::move(sheet);
  const vcl::Byte* data = nullptr;
  size_t size = 0;
  if (!vcl::FindResourceData("PS_HTMLEDIT_DEFAULT_STYLES", &data, &size))
    vcl::ResourceNotFound("PS_HTMLEDIT_DEFAULT_STYLES");
  LoadStyleSheetFromString(AnsiString(reinterpret_cast<const char*>(data), size), false, htmldoc::soBuiltIn);
}

void TpsHTMLEditBase::ResetStyleSheetFor(Byte aOrigin) {
  if (aOrigin != htmldoc::soUser) FApplicationSheets.clear();
  ResetStyleSheet();
}

void TpsHTMLEditBase::ApplyStyleSheetText(const AnsiString& aCss, Byte aOrigin) {
  TpsFlagScope<Byte> origin(FStyleOrigin, aOrigin);
  TpsEditorStyleSink sink(*this, aOrigin);
  htmldoc::ApplyStyleSheetText(aCss, sink, htmldoc::cssErrorAll);
}

void TpsHTMLEditBase::ApplyStyleSheetFileAs(const AnsiString& aFileName, Byte aOrigin) {
  TpsFlagScope<Byte> origin(FStyleOrigin, aOrigin);
  TpsEditorStyleSink sink(*this, aOrigin);
  htmldoc::ApplyStyleSheetFile(aFileName, sink, htmldoc::cssErrorAll);
}

void TpsHTMLEditBase::ResetPageStyleSheet() {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  {
    TpsFlagScope<bool> loading(FLoadingStyleSheet, true);
    ResetStyleSheet();
    for (const TpsApplicationSheet& sheet : FApplicationSheets) {
      if (!sheet.IsFile)
        ApplyStyleSheetText(sheet.Text, htmldoc::soApplication);
      else if (rtl::FileExists(sheet.Text))  // one removed since shows no more
        ApplyStyleSheetFileAs(sheet.Text, htmldoc::soApplication);
    }
  }
  RestyleDocument();
}

void TpsHTMLEditBase::LoadStyleSheetFromString(const AnsiString& aCss, bool aReset, Byte aOrigin) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  {
    TpsFlagScope<bool> loading(FLoadingStyleSheet, true);
    // The user's edit of the whole sheet: compared with the sheet before.
    std::unique_ptr<htmldoc::TpsStyleSheet> before =
        aReset && aOrigin == htmldoc::soUser ? FStyleSheet->Clone() : nullptr;
    if (aReset) ResetStyleSheetFor(aOrigin);
    ApplyStyleSheetText(aCss, aOrigin);
    if (before) FStyleSheet->KeepOrigins(*before, aOrigin);
    if (aOrigin == htmldoc::soApplication) FApplicationSheets.push_back({false, aCss});
  }
  RestyleDocument();
}

void TpsHTMLEditBase::LoadStyleSheetFromFile(const AnsiString& aFileName, bool aReset, Byte aOrigin) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  {
    TpsFlagScope<bool> loading(FLoadingStyleSheet, true);
    if (aReset) ResetStyleSheetFor(aOrigin);
    ApplyStyleSheetFileAs(aFileName, aOrigin);
    if (aOrigin == htmldoc::soApplication) FApplicationSheets.push_back({true, aFileName});
  }
  RestyleDocument();
}

void TpsHTMLEditBase::SetStyleAttribute(const AnsiString& aStyleName, const AnsiString& aAttributeName,
                                        const AnsiString& aValue) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  RTL_ASSERT_MSG(FStyleSheet, "Assertion failure");
  std::string_view name = aStyleName;
  const bool isClass = !name.empty() && name[0] == '.';
  if (isClass) name.remove_prefix(1);
  if (name.empty()) throw htmldoc::EpsHtmlEditException("TpsHTMLEditBase.SetStyleAttribute: empty style name!");
  FStyleSheet->SetStyleAttribute(
      name, aAttributeName, aValue, isClass,
      [this](TObjectPtr, const AnsiString& aStyle, const AnsiString& aAttribute, bool& ioDelete) {
        DoUnknownStyleAttribute(aStyle, aAttribute, ioDelete);
      },
      FStyleOrigin);
}

// A rule counts as the text's only when its unknown declarations are the
// text's too: the known properties alone would give "display:none" the id
// of an empty rule, and the next rewrite of the inline style from its id
// would drop the declaration or add one the element never had.
Integer TpsHTMLEditBase::GetInternalStyleID(const AnsiString& aStyleText) {
  RTL_ASSERT_MSG(FStyleSheet, "Assertion failure");
  if (aStyleText.empty()) return -1;
  // A page asks for the same few texts again and again (every table and
  // cell its border's): each reading of the text and walk of the sheet is
  // done once while no rule of the sheet changes.
  if (FStyleIdMemoSerial != FStyleSheet->Serial() || FStyleIdMemoChanges != FStyleSheet->Changes()) {
    FStyleIdMemo.clear();
    FStyleIdMemoSerial = FStyleSheet->Serial();
    FStyleIdMemoChanges = FStyleSheet->Changes();
  }
  if (const auto known = FStyleIdMemo.find(aStyleText); known != FStyleIdMemo.end()) return known->second;
  const Integer id = FindOrAddInternalStyle(aStyleText);
  // The sheet may have changed by the rule added: what was kept before
  // was read of the sheet without it.
  if (FStyleIdMemoChanges != FStyleSheet->Changes()) {
    FStyleIdMemo.clear();
    FStyleIdMemoChanges = FStyleSheet->Changes();
  }
  FStyleIdMemo.emplace(aStyleText, id);
  return id;
}

Integer TpsHTMLEditBase::FindOrAddInternalStyle(const AnsiString& aStyleText) {
  auto style = std::make_unique<htmldoc::TpsStyle>(-1, aStyleText);
  const auto unknown = SortedUnknown(*style);
  Integer id = -1;
  // Shared among the rules that stand for style texts only: a rule the
  // sheet writes for a selector ("b", the page's "p") would rank the
  // tag's own declarations as that rule's origin (the editor's built-in
  // ones beneath every rule of the page), and an edit of that rule would
  // change what the tag's attribute is written as.
  for (Integer i = 0; i < FStyleSheet->GetCount(); ++i) {
    htmldoc::TpsStyle* rule = FStyleSheet->GetItem(i);
    if (!rule->IsClass() && !rule->Output() && rule->HasSameAttributes(*style) && SortedUnknown(*rule) == unknown)
      id = rule->Id();
  }
  if (id >= 0) return id;
  style->SetName("internal-" + rtl::IntToStr(FStyleSheet->GetCount()));
  style->SetIsClass(false);
  style->SetOutput(false);
  id = FStyleSheet->AddStyleObject(std::move(style));
  if (FDocument) FDocument->ResetStyleContext();
  return id;
}

void TpsHTMLEditBase::RestyleDocument() {
  if (ComponentState().Contains(vcl::csDesigning) || FLoadingStyleSheet || !FDocument || !RootWindow()) return;
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  FDocument->ResetStyleContext();
  PostCommand(htmlview::psmBeginEdit);
  PostCommand(htmlview::psmExtractChunk);
  PostCommand(htmlview::psmInvalidateStyles);
  PostCommand(htmlview::psmRelayout);
  PostCommand(htmlview::psmEndEdit);
  ProcessMessages();
  ProcessPendingUpdates();
}

void TpsHTMLEditBase::RegisterHtmlCode(const AnsiString& aEntity, Integer aCharCode) {
  htmldoc::TpsDocumentLockGuard lock(FDocumentLock);
  htmldoc::HtmlCodeTable().DefineEntity(aEntity, aCharCode);
}

}  // namespace htmledit
