#pragma once
// The rules of the document's style sheet that style one element, in the
// order the cascade weighs them. A tag keeps the ids of its name's, its
// class's and its inline style's rules; the rules for its "id", for each
// of several classes and for selectors that join several parts ("p.note",
// ".a.b") are asked for as they are needed: most elements have none of
// them, and asking costs them only the look for one.
#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "htmledit/doc/psHtmlTag.h"
#include "htmledit/doc/psStyleSheets.h"

namespace htmldoc {

// Style ids, weakest first; a handful for nearly every element, kept
// without an allocation.
class TpsElementRuleIds {
 public:
  void push_back(Integer aId) {
    if (FCount < FInline.size() && FMore.empty()) {
      FInline[FCount++] = aId;
      return;
    }
    if (FMore.empty()) FMore.assign(FInline.begin(), FInline.begin() + FCount);
    FMore.push_back(aId);
    ++FCount;
  }
  const Integer* begin() const { return FMore.empty() ? FInline.data() : FMore.data(); }
  const Integer* end() const { return begin() + FCount; }
  std::reverse_iterator<const Integer*> rbegin() const { return std::reverse_iterator<const Integer*>(end()); }
  std::reverse_iterator<const Integer*> rend() const { return std::reverse_iterator<const Integer*>(begin()); }
  size_t size() const { return FCount; }
  Integer operator[](size_t aIndex) const { return begin()[aIndex]; }
  friend bool operator==(const TpsElementRuleIds& a, const TpsElementRuleIds& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::array<Integer, 8> FInline{};
  std::vector<Integer> FMore;
  size_t FCount = 0;
};

namespace detail {

inline bool IsClassBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// SelectorStyleIds for an element of that name, "class" and "id", a link
// or not (IsLinkElement): each
// selector of one part through aLookUp (its text to a rule's id, -1 for
// none), the class's own rule given as aClassRule when the element has one
// class (psStyleIdNotAsked: look it up too).
template <typename LookUp>
void MatchSelectorRules(const AnsiString& aName, const AnsiString& aClasses, const AnsiString& aId, bool aLink,
                        Integer aClassRule, const LookUp& aLookUp, const TpsStyleSheet* aSheet,
                        const TpsSelectorAncestors* aAncestors, TpsElementRuleIds& aIds) {
  const bool descendant = aAncestors && aSheet && aSheet->HasDescendantRules();
  const bool compound = descendant || (aSheet && aSheet->HasCompoundRules());
  const bool severalClasses = std::find_if(aClasses.begin(), aClasses.end(), IsClassBlank) != aClasses.end();
  if (!severalClasses && aClassRule == psStyleIdNotAsked)
    aClassRule = aClasses.empty() ? -1 : aLookUp("." + aClasses);
  // The rules of a selector met again later in the sheet, each at its
  // place: the cascade ranks a declaration by where it was written.
  const auto later = [&](Integer aRule) { return aSheet && aRule != -1 ? aSheet->LaterRules(aRule) : nullptr; };
  // Nearly every element: its class's rule alone, or nothing.
  if (aId.empty() && !severalClasses && !compound) {
    if (aClassRule != -1) aIds.push_back(aClassRule);
    if (const std::vector<Integer>* more = later(aClassRule))
      for (Integer id : *more) aIds.push_back(id);
    return;
  }
  thread_local std::vector<TpsMatchedRule> rules;
  rules.clear();
  if (!severalClasses) {
    if (aClassRule != -1) rules.push_back({kWeightOfClass, aClassRule});
  } else {
    size_t i = 0;
    while (i < aClasses.size()) {
      while (i < aClasses.size() && IsClassBlank(aClasses[i])) ++i;
      const size_t from = i;
      while (i < aClasses.size() && !IsClassBlank(aClasses[i])) ++i;
      if (i == from) continue;
      if (const Integer c = aLookUp("." + aClasses.substr(from, i - from)); c != -1) rules.push_back({kWeightOfClass, c});
    }
  }
  if (!aId.empty())
    if (const Integer c = aLookUp("#" + aId); c != -1) rules.push_back({kWeightOfId, c});
  if (compound) aSheet->MatchCompoundRules(aName, aClasses, aId, aLink, rules);
  if (descendant) aSheet->MatchDescendantRules(aName, aClasses, aId, aLink, *aAncestors, rules);
  for (size_t i = 0, matched = rules.size(); i < matched; ++i)
    if (const std::vector<Integer>* more = later(rules[i].Id))
      for (Integer id : *more) rules.push_back({rules[i].Weight, id});
  std::sort(rules.begin(), rules.end(), [](const TpsMatchedRule& a, const TpsMatchedRule& b) {
    return a.Weight != b.Weight ? a.Weight < b.Weight : a.Id < b.Id;
  });
  // A class named twice ("a a") gives its rule once.
  for (size_t i = 0; i < rules.size(); ++i)
    if (i == 0 || rules[i].Id != rules[i - 1].Id) aIds.push_back(rules[i].Id);
}

}  // namespace detail

// The rules that the element's selectors give it besides its name's own
// rule, weakest first as the cascade ranks them: by the weight of the
// selector (ids, then classes, then names), and among equal weights the
// rule the sheet holds later last. Each class of "class" counts ("a b"
// is matched by ".a" and by ".b"), and the rules whose selectors join
// several parts come from aSheet (nullptr: none); those that name the
// elements around it only where aAncestors gives them.
inline void SelectorStyleIds(TpsHtmlTag& aTag, const TpsStyleSheet* aSheet, TpsElementRuleIds& aIds,
                             const TpsSelectorAncestors* aAncestors = nullptr) {
  const TpsHtmlTagEventsRef& events = aTag.Events();
  if (!events || !events->OnSelectorToId) {
    if (const Integer c = aTag.GetClassStyleId(); c != -1) aIds.push_back(c);
    return;
  }
  detail::MatchSelectorRules(
      aTag.GetName(), aTag.GetAttribute("class"), aTag.GetAttribute("id"),
      IsLinkElement(aTag.GetName(), aTag.HasAttribute("href")), aTag.GetClassStyleId(),
      [&](const AnsiString& aSelector) {
        Integer id = -1;
        events->OnSelectorToId(&aTag, aSelector, id);
        return id;
      },
      aSheet, aAncestors, aIds);
}

// The same for an element the list keeps only as its markup (a form
// control, a kept inline element), its rules looked up in aSheet.
inline void SelectorStyleIds(const TpsMarkupTag& aTag, const TpsStyleSheet& aSheet, TpsElementRuleIds& aIds,
                             const TpsSelectorAncestors* aAncestors = nullptr) {
  detail::MatchSelectorRules(
      aTag.GetName(), aTag.GetAttribute("class"), aTag.GetAttribute("id"),
      IsLinkElement(aTag.GetName(), aTag.HasAttribute("href")), psStyleIdNotAsked,
      [&](const AnsiString& aSelector) { return aSheet.IndexOfStyle(aSelector); }, &aSheet, aAncestors, aIds);
}

// The strongest of the element's selector rules (SelectorStyleIds) for
// which aWanted answers true; -1 when none does. What one rule of the
// element declares (its float, its font) is the strongest rule's that
// declares it, as in the cascade. The rules naming the elements around
// it count where aAncestors gives them.
template <typename Tag, typename Sheet, typename Wanted>
Integer StrongestSelectorRule(Tag& aTag, const Sheet& aSheet, const Wanted& aWanted,
                              const TpsSelectorAncestors* aAncestors = nullptr) {
  TpsElementRuleIds ids;
  SelectorStyleIds(aTag, aSheet, ids, aAncestors);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it)
    if (aWanted(*it)) return *it;
  return -1;
}

// Of the rule aId and the later rules of its selector, the last that
// declares aProperty: the one whose value the cascade keeps (a name's
// rule that the page and the sheet it links to both wrote is a rule of
// each); nullptr when none does or aId is -1.
inline const TpsStyle* LastRuleDeclaring(const TpsStyleSheet& aSheet, Integer aId, Integer aProperty) {
  const TpsStyle* found = nullptr;
  if (const TpsStyle* first = aSheet.GetStyle(aId); first && first->Attributes().HasAttribute(aProperty))
    found = first;
  if (const std::vector<Integer>* later = aId == -1 ? nullptr : aSheet.LaterRules(aId))
    for (Integer id : *later)
      if (const TpsStyle* rule = aSheet.GetStyle(id); rule && rule->Attributes().HasAttribute(aProperty)) found = rule;
  return found;
}

// The rule of "*" alone, -1 when none: every element takes it before its
// name's rule.
inline Integer UniversalStyleId(const TpsStyleSheet* aSheet) { return aSheet ? aSheet->UniversalStyleId() : -1; }

// Weakest first: the rule of "*", the name's rule, the selectors' rules
// (SelectorStyleIds), the inline style's; none of them -1. The later
// rules of "*" and of the name follow their first, for those who read the
// rules one by one; the cascade tree takes them with their first.
inline TpsElementRuleIds CascadeStyleIds(TpsHtmlTag& aTag, const TpsStyleSheet* aSheet,
                                         const TpsSelectorAncestors* aAncestors = nullptr) {
  TpsElementRuleIds ids;
  const auto withLater = [&](Integer aId) {
    if (aId == -1) return;
    ids.push_back(aId);
    if (const std::vector<Integer>* later = aSheet ? aSheet->LaterRules(aId) : nullptr)
      for (Integer id : *later) ids.push_back(id);
  };
  withLater(UniversalStyleId(aSheet));
  withLater(aTag.GetTagStyleId());
  SelectorStyleIds(aTag, aSheet, ids, aAncestors);
  if (const Integer id = aTag.GetStyleAttributeId(); id != -1) ids.push_back(id);
  return ids;
}

}  // namespace htmldoc
