#include "spell/html/psSpellChecker.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/control/psHtmlEditSmartTagHost.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psTextNode.h"
#include "htmledit/view/psTextWalk.h"
#include "htmledit/view/psWindows.h"
#include "rtl/Exceptions.h"
#include "rtl/Threads.h"
#include "spell/engine/lx3Text.h"

namespace spell {

// --- The live-spelling handler ---

TpsSmartTagSpellchecker::TpsSmartTagSpellchecker(TLexaSpell3* aSpell, bool aEnabled, htmledit::TColor aColor)
    : htmledit::TpsSmartTagHandler(aEnabled), FSpell(aSpell) {
  RTL_ASSERT(aSpell);
  FMarkColor = aColor;
  FName = "Spellchecker";
  FDescription = "Lexa Live-spellchecker (https://lexa.example.org/)";
  FHasSetup = true;
  // A word added to or taken from a dictionary, or an option changed,
  // shows on the page at once, not with the next edit. Changes made on the
  // analysis thread (the configuration read for its first word) are already
  // the ones it checks with.
  FSpell->ConfigChangedListeners.AddListener(this, [this](void*) {
    if (rtl::IsMainThread()) RestartAnalysis();
  });
}

TpsSmartTagSpellchecker::~TpsSmartTagSpellchecker() {
  if (FSpell) FSpell->ConfigChangedListeners.RemoveListener(this);
  if (FSpell && !FSpell->Owner()) delete FSpell;
  FSpell = nullptr;
}

bool TpsSmartTagSpellchecker::IsMisspelt(const AnsiString& aWord) { return !FSpell->WordAcceptable(aWord); }

void TpsSmartTagSpellchecker::AnalyzeBlock(htmledit::TpsSmartTagAnalysisBlock& aBlock) {
  const Integer count = aBlock.GetWordCount();
  RTL_ASSERT(count >= 0);
  // The component's lock held once for the block's words, not taken and
  // given up again for each; the user-interface thread waits for one block
  // at most.
  const auto held = FSpell->LockComponent();
  AnsiString word;
  for (Integer i = 0; i < count; ++i) {
    aBlock.GetWord(i, word);
    if (!FSpell->WordAcceptable(word, held)) MarkWord(aBlock, i, nullptr);
  }
}

htmledit::TpsHTMLEditBase* HandlerEditorControl(htmledit::TpsSmartTagHandler& aHandler) {
  auto* host = dynamic_cast<htmledit::TpsHtmlEditSmartTagHost*>(aHandler.Editor());
  return host ? &host->Editor() : nullptr;
}

void TpsSmartTagSpellchecker::SmartTagClicked(const htmledit::TpsSmartTagInfo& aInfo, const htmledit::TpsPoint2&,
                                              const htmledit::TpsRect2& aFragmentRect) {
  htmledit::TpsHTMLEditBase* editor = HandlerEditorControl(*this);
  RTL_ASSERT(editor);
  AnsiString word = aInfo.Text;
  const vcl::TPoint topLeft = editor->ClientToScreen(vcl::TPoint{aFragmentRect.Left, aFragmentRect.Top});
  const vcl::TPoint bottomRight = editor->ClientToScreen(vcl::TPoint{aFragmentRect.Right, aFragmentRect.Bottom});
  constexpr TSpellPopupOptions kOptions =
      (1u << spCancel) | (1u << spAdd) | (1u << spIgnoreAll) | (1u << spReplace);
  static_assert(kOptions == 177);
  const TSpellPopupOption result =
      FSpell->ShowPopupMenu(static_cast<vcl::TComponent*>(editor), kOptions, topLeft.X, bottomRight.Y + 1, word);
  if (result == spReplace) editor->ReplaceSmartTagText(word);
  RestartAnalysis();
}

void TpsSmartTagSpellchecker::Setup() { FSpell->ShowConfigDialog(); }

// --- The document walker ---

void TpsHtmlEditControlParser::SetNode(htmlview::TpsWindow* aNode) {
  FNode = aNode;
  FNodeId = aNode ? aNode->WindowId : 0;
}

void TpsHtmlEditControlParser::Revalidate() {
  if (!FNode || !FEditor) return;
  htmlview::TpsWindowManager* manager = FEditor->WindowManager();
  if (manager && manager->IsLiveWindowId(FNodeId)) return;
  htmlview::TpsWindow* w = FirstNode();
  for (Integer n = 1; w && n < FNodeNumber; ++n) w = htmlview::FollowingTextNode(w);
  SetNode(w);
  if (!FNode) return;
  const Integer count = CharacterCount();
  if (FIndex > count) FIndex = count;
  if (FState == 1 && FIndex == count) FState = 2;
}

htmldoc::TpsDataChunk* TpsHtmlEditControlParser::Chunk() const {
  auto* line = dynamic_cast<htmlview::TpsTextNode*>(FNode);
  htmldoc::TpsDataChunk* chunk = line ? line->GetLineChunk() : nullptr;
  RTL_ASSERT(chunk);
  return chunk;
}

// The walk reads a line's text positions: its characters and, as a blank,
// each picture, line break or other object, so that a word never runs
// across one and a replacement never takes one away.
Integer TpsHtmlEditControlParser::CharacterCount() const { return Chunk()->CountTextPositions(true, false); }

bool TpsHtmlEditControlParser::HasCharacterAt(Integer aIndex) const {
  return Chunk()->GetTextPositionByIndex(aIndex, true) != nullptr;
}

htmlview::TpsWindow* TpsHtmlEditControlParser::FirstNode() const {
  htmlview::TpsWindow* root = FEditor ? FEditor->RootWindow() : nullptr;
  return root ? htmlview::FollowingTextNode(root) : nullptr;
}

char TpsHtmlEditControlParser::GetChar() {
  Revalidate();
  if (FState != 1) return ' ';
  const htmldoc::TpsChunkElement* e = FNode ? Chunk()->GetTextPositionByIndex(FIndex, true) : nullptr;
  if (!e) return static_cast<char>(0x91);
  if (e->Kind != htmldoc::ceChar) return ' ';
  // A half of a surrogate pair is no character 1252 holds: a blank.
  const char16_t c = e->Char;
  return c >= 0xD800 && c <= 0xDFFF ? ' ' : EngineCharOf(c);
}

bool TpsHtmlEditControlParser::MoveNext() {
  Revalidate();
  if (!FNode) return false;
  switch (FState) {
    case 0:
      if (CharacterCount() == 0) {
        FState = 2;
      } else {
        FState = 1;
        FIndex = 0;
      }
      break;
    case 1:
      ++FIndex;
      if (!HasCharacterAt(FIndex)) FState = 2;
      break;
    default: {
      htmlview::TpsWindow* next = htmlview::FollowingTextNode(FNode);
      if (!next) return false;
      SetNode(next);
      ++FNodeNumber;
      FIndex = 0;
      FState = 0;
      break;
    }
  }
  return true;
}

bool TpsHtmlEditControlParser::MovePrevious() {
  Revalidate();
  if (!FNode) return false;
  switch (FState) {
    case 0: {
      htmlview::TpsWindow* previous = htmlview::PrecedingTextNode(FNode);
      if (!previous) return false;
      SetNode(previous);
      --FNodeNumber;
      FState = 2;
      break;
    }
    case 1:
      --FIndex;
      if (FIndex < 0) {
        FState = 0;
      } else {
        RTL_ASSERT(HasCharacterAt(FIndex));
      }
      break;
    default: {
      const Integer count = CharacterCount();
      if (count > 0) {
        FIndex = count - 1;
        FState = 1;
      } else {
        FState = 0;
      }
      break;
    }
  }
  return true;
}

void TpsHtmlEditControlParser::SetPosition(Integer x, Integer y, Integer kind) {
  RTL_ASSERT(kind == 0);
  Revalidate();
  if ((x == 0 && y == 0) || !FNode) {
    SetNode(FirstNode());
    RTL_ASSERT(FNode);
    FNodeNumber = 1;
    FIndex = 0;
    FState = 0;
    if (x == 0 && y == 0) return;
  }
  while (FNodeNumber < y) {
    htmlview::TpsWindow* next = htmlview::FollowingTextNode(FNode);
    RTL_ASSERT(next);
    SetNode(next);
    ++FNodeNumber;
  }
  while (FNodeNumber > y) {
    htmlview::TpsWindow* previous = htmlview::PrecedingTextNode(FNode);
    RTL_ASSERT(previous);
    SetNode(previous);
    --FNodeNumber;
  }
  const Integer count = CharacterCount();
  if (x == 0) {
    FState = 0;
    FIndex = 0;
  } else if (x == count + 1) {
    FState = 2;
    FIndex = count;
  } else {
    FState = 1;
    FIndex = x - 1;
  }
}

void TpsHtmlEditControlParser::GetPosition(Integer& x, Integer& y) {
  Revalidate();
  RTL_ASSERT(FNode);
  y = FNodeNumber;
  x = FState == 0 ? 0 : FState == 1 ? FIndex + 1 : CharacterCount() + 1;
}

void TpsHtmlEditControlParser::SelectPreviousWord(Integer length) {
  Revalidate();
  if (length <= 0) {
    FEditor->ClearSelection();
    return;
  }
  FPendingLength = length;
  htmldoc::TpsDataChunk* chunk = Chunk();
  const htmldoc::TpsChunkElement* first = chunk->GetTextPositionByIndex(FIndex - length, true);
  const htmldoc::TpsChunkElement* last = chunk->GetTextPositionByIndex(FIndex - 1, true);
  RTL_ASSERT(first && first->Kind == htmldoc::ceChar);
  RTL_ASSERT(last && last->Kind == htmldoc::ceChar);
  auto* line = static_cast<htmlview::TpsTextNode*>(FNode);
  FEditor->SetSelectionRange({line, first->Id, line, last->Id});
  FIndex -= length;
  FState = 1;
}

htmlview::TpsTextNode* TpsHtmlEditControlParser::LineHolding(uint32_t aElementId) const {
  for (htmlview::TpsWindow* w = FirstNode(); w; w = htmlview::FollowingTextNode(w)) {
    auto* line = dynamic_cast<htmlview::TpsTextNode*>(w);
    if (line && line->GetLineChunk() && line->GetLineChunk()->FindElementById(aElementId)) return line;
  }
  return nullptr;
}

void TpsHtmlEditControlParser::SelectElements(uint32_t aFirstId, uint32_t aLastId) {
  htmlview::TpsTextNode* first = LineHolding(aFirstId);
  htmlview::TpsTextNode* last = LineHolding(aLastId);
  RTL_ASSERT(first && last);
  FEditor->SetSelectionRange({first, aFirstId, last, aLastId});
}

Integer TpsHtmlEditControlParser::ReplaceAroundTags(const rtl::WideString& aText) {
  if (FPendingLength <= 0 || aText.empty()) return -1;
  htmldoc::TpsDataChunk* chunk = Chunk();
  htmldoc::TpsChunkElement* first = chunk->GetTextPositionByIndex(FIndex, true);
  htmldoc::TpsChunkElement* last = chunk->GetTextPositionByIndex(FIndex + FPendingLength - 1, true);
  if (!first || !last) return -1;
  // The word's characters, and for each whether a tag stands between it
  // and the one before.
  std::vector<htmldoc::TpsChunkElement*> chars;
  std::vector<bool> afterTag;
  bool tagSeen = false, anyTag = false;
  for (htmldoc::TpsChunkElement* e = first;; e = e->Next) {
    if (e->Kind == htmldoc::ceChar) {
      chars.push_back(e);
      afterTag.push_back(tagSeen);
      tagSeen = false;
    } else if (e->Kind == htmldoc::ceTag) {
      tagSeen = anyTag = true;
    }
    if (e == last) break;
  }
  if (!anyTag) return -1;
  // Only what differs is typed over: the characters the word and its
  // replacement share at both ends stay where they are, with the tags
  // between them.
  const size_t oldSize = chars.size(), newSize = aText.size();
  size_t prefix = 0;
  while (prefix < oldSize && prefix < newSize && chars[prefix]->Char == aText[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < oldSize - prefix && suffix < newSize - prefix &&
         chars[oldSize - 1 - suffix]->Char == aText[newSize - 1 - suffix])
    ++suffix;
  // At least one character is typed over one character: the caret follows
  // typed text, and the walk goes on from there.
  while (prefix + suffix >= oldSize || prefix + suffix >= newSize) {
    if (prefix > 0)
      --prefix;
    else
      --suffix;
  }
  const size_t from = prefix, to = oldSize - suffix;  // old characters [from, to)
  const rtl::WideString middle = aText.substr(prefix, newSize - suffix - prefix);
  // The runs between tags, the last first, so that the first run's typing
  // leaves the caret where the walk goes on.
  std::vector<std::pair<size_t, size_t>> runs;
  for (size_t k = from; k < to; ++k)
    if (k == from || afterTag[k])
      runs.push_back({k, k});
    else
      runs.back().second = k;
  std::vector<std::pair<uint32_t, uint32_t>> ids;
  for (auto& [a, b] : runs) ids.push_back({chars[a]->Id, chars[b]->Id});
  for (size_t r = ids.size(); r-- > 1;) {
    SelectElements(ids[r].first, ids[r].second);
    FEditor->DeleteSelection();
  }
  SelectElements(ids[0].first, ids[0].second);
  FEditor->MoveCursorToSelectionStart();
  FEditor->InsertText(rtl::WideToUtf8(middle), false);
  return static_cast<Integer>(suffix);
}

void TpsHtmlEditControlParser::ReplaceWord(const std::string& word, Integer) {
  Revalidate();
  // The runs between tags deleted and the new text typed are one change of
  // one word: one step for Undo.
  htmledit::TpsUndoStep step(*FEditor);
  const AnsiString text = FromEngineText(word);
  const Integer rest = ReplaceAroundTags(rtl::Utf8ToWide(text));
  if (rest < 0) {
    FEditor->MoveCursorToSelectionStart();
    FEditor->InsertText(text, false);
  }
  FEditor->RestartSmartTagAnalysis();
  // The typed text may have laid the line out anew: go on from the caret.
  SetNode(FEditor->WindowManager()->FocusedNode());
  Integer number = 1;
  htmlview::TpsWindow* w = FirstNode();
  while (w && w != FNode) {
    w = htmlview::FollowingTextNode(w);
    ++number;
  }
  FNodeNumber = w ? number : -1;
  htmldoc::TpsDataChunk* chunk = Chunk();
  const Integer before = chunk->CountTextPositions(true, true) + std::max<Integer>(rest, 0);
  const Integer all = chunk->CountTextPositions(true, false);
  RTL_ASSERT(before <= all);
  FIndex = before;
  FState = before == all ? 2 : 1;
}

void TpsHtmlEditControlParser::IgnoreWord(Integer) {
  FIndex += FPendingLength;
  FPendingLength = 0;
}

void TpsHtmlEditControlParser::CenterSelection() { FEditor->ScrollSelectionIntoView(); }

void TpsHtmlEditControlParser::GetCursorPosition(Integer& x, Integer& y) { x = y = 0; }

TParserRect TpsHtmlEditControlParser::GetWordScreenRect() {
  htmldoc::TpsRect r;
  FEditor->GetSelectionRect(r);
  if (r.Left == -1 && r.Top == -1 && r.Right == -1 && r.Bottom == -1) return {};
  // The editor's rectangle is inclusive, a parser's is not.
  const vcl::TPoint topLeft = FEditor->ClientToScreen(vcl::TPoint{r.Left, r.Top});
  const vcl::TPoint bottomRight = FEditor->ClientToScreen(vcl::TPoint{r.Right, r.Bottom});
  return {topLeft.X, topLeft.Y, bottomRight.X + 1, bottomRight.Y + 1};
}

// --- The main window's commands ---

void SpellCheckHtmlEdit(TLexaSpell3* aSpell, htmledit::TpsHTMLEdit* aEditor) {
  auto parser = std::make_unique<TpsHtmlEditControlParser>();
  parser->Initialize(aEditor);
  aSpell->CheckParser(parser.release(), 2, true);
  // A run that goes on without waiting (SynchronousCheck off) is still at
  // its first word, which must stay selected for the dialog's Change; it
  // drops the selection itself when it ends.
  if (!aSpell->Checking()) aEditor->ClearSelection();
}

Integer CountHtmlEditWords(TLexaSpell3* aSpell, htmledit::TpsHTMLEdit* aEditor) {
  auto parser = std::make_unique<TpsHtmlEditControlParser>();
  parser->Initialize(aEditor);
  try {
    return aSpell->WordCount(parser.get(), 2);
  } catch (...) {
    return 0;
  }
}

}  // namespace spell
