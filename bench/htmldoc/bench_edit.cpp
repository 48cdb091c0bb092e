// Editing the node list: bold applied across 100 KB of formatted text and
// removed again, beside QTextCursor::mergeCharFormat on the same text in the
// same run (both print the characters bold once bold is applied, and once
// it is removed); the uncontended document lock beside std::recursive_mutex;
// deleting half of a large block's text; reading a table of 100 rows of 20
// cells.
#include <benchmark/benchmark.h>

#ifdef TOLVANE_BENCH_WITH_QT
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#endif

#include <memory>
#include <mutex>
#include <string>

#include "BenchApplication.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psDocumentAccess.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psTableAccess.h"
#include "rtl/Strings.h"

using namespace htmldoc;

namespace {

// One paragraph of about aCharacters characters of words, every seventh
// word bold and every eleventh italic, markers 1 and 2 around its content.
std::unique_ptr<TpsDataChunk> FormattedParagraph(size_t aCharacters) {
  auto chunk = std::make_unique<TpsDataChunk>();
  chunk->AddTag(TpsHtmlTag::CreateFromText(nullptr, "<p>"));
  chunk->AddMarker(1);
  size_t characters = 0;
  for (int word = 0; characters < aCharacters; ++word) {
    // The test for seven comes first, so a word that is a multiple of both gets bold alone: words
    // 0, 7 and 14 are bold, 11 and 22 italic, and 77 bold, not italic. The Qt peer below chooses
    // in the same order, and the two must stay alike for their counts to compare.
    const char* tag = word % 7 == 0 ? "b" : word % 11 == 0 ? "i" : nullptr;
    if (tag) chunk->AddTag(TpsHtmlTag::CreateFromText(nullptr, std::string("<") + tag + ">"));
    chunk->InsertTextAt(u"module", nullptr, true);
    if (tag) chunk->AddTag(TpsHtmlTag::CreateFromText(nullptr, std::string("</") + tag + ">"));
    chunk->AddCharacter(u' ');
    // Six letters and the space. For 100000 the loop stops after 14286 words, at 100002
    // characters, so the paragraph is never shorter than asked.
    characters += 7;
  }
  chunk->AddMarker(2);
  chunk->AddTag(TpsHtmlTag::CreateFromText(nullptr, "</p>"));
  return chunk;
}

// Characters inside a <b> of the list.
double BoldCharacters(const TpsDataChunk& aChunk) {
  // Walks the list once, keeping the number of b tags open at each point; a character counts as
  // one however deeply the tags nest.
  double bold = 0;
  int depth = 0;
  for (const TpsChunkElement* e = aChunk.First(); e; e = e->Next) {
    if (e->Kind == ceChar) {
      bold += depth > 0;
    } else if (e->Kind == ceTag && rtl::SameText(e->Tag->GetName(), "b")) {
      if (e->Tag->GetTagType() == ttOpening) ++depth;
      else if (e->Tag->GetTagType() == ttClosing && depth > 0) --depth;
    }
  }
  return bold;
}

// Both edits change the list, so each round works on a fresh clone, copied and freed with the
// clock stopped. Only the two edits are timed.
void BM_BoldAppliedAndRemoved(benchmark::State& state) {
  const auto original = FormattedParagraph(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto chunk = original->Clone(false);
    state.ResumeTiming();
    chunk->ApplyTagToMarkedRange(nullptr, 1, 2, "<b>", nullptr, nullptr);
    // Relies on markers 1 and 2 still standing after the first edit. The range also holds the
    // paragraph's own bold words, not just the bold added a line earlier.
    chunk->RemoveTagFromMarkedRange(1, 2, "<b>", nullptr);
    benchmark::DoNotOptimize(chunk->First());
    state.PauseTiming();
    // Freed here by hand; left to the end of the scope, the list would be destroyed with the clock
    // running again.
    chunk.reset();
    state.ResumeTiming();
  }
  // Once more after the clock, each step read.
  auto chunk = original->Clone(false);
  chunk->ApplyTagToMarkedRange(nullptr, 1, 2, "<b>", nullptr, nullptr);
  state.counters["bold_applied"] = BoldCharacters(*chunk);
  chunk->RemoveTagFromMarkedRange(1, 2, "<b>", nullptr);
  state.counters["bold_after"] = BoldCharacters(*chunk);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BoldAppliedAndRemoved)->Arg(100000)->Unit(benchmark::kMillisecond);

#ifdef TOLVANE_BENCH_WITH_QT
void BM_QTextCursorBoldMergedAndRemoved(benchmark::State& state) {
  bench::Application();
  // The same words with the same formatting.
  QTextDocument original;
  {
    QTextCursor cursor(&original);
    QTextCharFormat plain, bold, italic;
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    size_t characters = 0;
    for (int word = 0; characters < static_cast<size_t>(state.range(0)); ++word) {
      cursor.insertText(QStringLiteral("module"), word % 7 == 0 ? bold : word % 11 == 0 ? italic : plain);
      // The space names the plain format itself, so that it does not take on the bold or italic of
      // the word before it.
      cursor.insertText(QStringLiteral(" "), plain);
      characters += 7;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<QTextDocument> document(original.clone());
    state.ResumeTiming();
    QTextCursor cursor(document.get());
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(format);
    // A merge changes only the properties set in the format, so the weight goes back to normal
    // while the italic words stay italic.
    format.setFontWeight(QFont::Normal);
    cursor.mergeCharFormat(format);
    benchmark::DoNotOptimize(document->characterCount());
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  // Once more after the clock, each step read.
  const auto boldCharacters = [](const QTextDocument& aDocument) {
    // All the characters of a fragment share one format, so its whole length is added after a
    // single test of the weight.
    double bold = 0;
    for (QTextBlock b = aDocument.begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().fontWeight() >= QFont::Bold) bold += it.fragment().length();
    return bold;
  };
  std::unique_ptr<QTextDocument> document(original.clone());
  QTextCursor cursor(document.get());
  cursor.select(QTextCursor::Document);
  QTextCharFormat format;
  format.setFontWeight(QFont::Bold);
  cursor.mergeCharFormat(format);
  state.counters["bold_applied"] = boldCharacters(*document);
  format.setFontWeight(QFont::Normal);
  cursor.mergeCharFormat(format);
  state.counters["bold_after"] = boldCharacters(*document);
  // The text is counted once a round although two edits pass over it; the node list's benchmark
  // counts the same way, so the two rates compare.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_QTextCursorBoldMergedAndRemoved)->Arg(100000)->Unit(benchmark::kMillisecond);
#endif

void BM_DocumentLockUncontended(benchmark::State& state) {
  TpsDocumentAccess access;
  for (auto _ : state) {
    access.Lock();
    access.Unlock();
  }
}
BENCHMARK(BM_DocumentLockUncontended);

// The outer lock is held for the whole loop, so each round times taking a lock the thread already
// owns. The Unlock after the loop balances it.
void BM_DocumentLockNested(benchmark::State& state) {
  TpsDocumentAccess access;
  access.Lock();
  for (auto _ : state) {
    access.Lock();
    access.Unlock();
  }
  access.Unlock();
}
BENCHMARK(BM_DocumentLockNested);

void BM_RecursiveMutexUncontended(benchmark::State& state) {
  std::recursive_mutex mutex;
  for (auto _ : state) {
    mutex.lock();
    mutex.unlock();
  }
}
BENCHMARK(BM_RecursiveMutexUncontended);

// Half of a block of aCharacters characters selected, from a quarter to
// three quarters, and deleted.
void BM_DeleteSelection(benchmark::State& state) {
  const auto original = FormattedParagraph(state.range(0));
  original->RemoveMarkers(1, 2);
  original->InsertCursor(original->First(), true);
  // For 100000 these are characters 25000 and 75000, both inside the paragraph, which holds at
  // least the number asked.
  TpsChunkElement* from = original->GetCharacterByIndex(static_cast<Integer>(state.range(0) / 4), false);
  TpsChunkElement* to = original->GetCharacterByIndex(static_cast<Integer>(state.range(0) * 3 / 4), false);
  // Selected once, on the original, and by element Id, not by pointer: each round's
  // DeleteSelection depends on the clone carrying this selection.
  original->SetSelection(true, from->Id, to->Id, true);
  for (auto _ : state) {
    state.PauseTiming();
    auto chunk = original->Clone(false);
    state.ResumeTiming();
    chunk->DeleteSelection(nullptr);
    benchmark::DoNotOptimize(chunk->First());
    state.PauseTiming();
    chunk.reset();
    state.ResumeTiming();
  }
  // Half the block is deleted each round, so 100000 characters count as 50000 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) / 2);
}
BENCHMARK(BM_DeleteSelection)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadTable100x20(benchmark::State& state) {
  TpsDataChunk chunk;
  chunk.AddTag(TpsHtmlTag::CreateFromText(nullptr, "<table>"));
  for (int row = 0; row < 100; ++row) {
    chunk.AddTag(TpsHtmlTag::CreateFromText(nullptr, "<tr>"));
    for (int cell = 0; cell < 20; ++cell) {
      chunk.AddTag(TpsHtmlTag::CreateFromText(nullptr, "<td width=\"5%\">"));
      // The letters run from a to t across the 20 cells, and each row repeats them.
      chunk.InsertTextAt(u"cell " + std::u16string(1, static_cast<char16_t>(u'a' + cell)), nullptr, true);
      chunk.AddTag(TpsHtmlTag::CreateFromText(nullptr, "</td>"));
    }
    chunk.AddTag(TpsHtmlTag::CreateFromText(nullptr, "</tr>"));
  }
  chunk.AddTag(TpsHtmlTag::CreateFromText(nullptr, "</table>"));
  for (auto _ : state) {
    // Built anew inside the clock each round, so reading the table out of the node list is part of
    // the time. The list holds nothing but the table, so its first and last elements are the
    // table's own tags.
    TpsTableDataAccess table(&chunk, chunk.First(), chunk.Last(), nullptr, false);
    benchmark::DoNotOptimize(table.GetRow(99).GetCellCount());
  }
}
BENCHMARK(BM_ReadTable100x20)->Unit(benchmark::kMicrosecond);

}  // namespace
