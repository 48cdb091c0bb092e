#pragma once
// The rules of the document's style sheet that style one element, in the
// order the cascade weighs them. A tag keeps the ids of its name's, its
// class's and its inline style's rules; the rules for its "id" are asked
// for as they are needed: most elements have no id, and asking costs them
// only the look for one.
#include <array>

#include "htmledit/doc/psHtmlTag.h"

namespace htmldoc {

// The rule for the element's id ("#x") and the stronger one for its name
// with it ("p#x"); -1 for each the sheet lacks, both -1 without an id.
inline std::array<Integer, 2> IdStyleIds(TpsHtmlTag& aTag) {
  std::array<Integer, 2> ids{-1, -1};
  const TpsHtmlTagEventsRef& events = aTag.Events();
  if (!events || !events->OnSelectorToId) return ids;
  const AnsiString id = aTag.GetAttribute("id");
  if (id.empty()) return ids;
  events->OnSelectorToId(&aTag, "#" + id, ids[0]);
  events->OnSelectorToId(&aTag, aTag.GetName() + "#" + id, ids[1]);
  return ids;
}

// Weakest first: the name's rule, the class's, "#x", "p#x", the inline
// style's; -1 for each absent.
inline std::array<Integer, 5> CascadeStyleIds(TpsHtmlTag& aTag) {
  const std::array<Integer, 2> byId = IdStyleIds(aTag);
  return {aTag.GetTagStyleId(), aTag.GetClassStyleId(), byId[0], byId[1], aTag.GetStyleAttributeId()};
}

}  // namespace htmldoc
