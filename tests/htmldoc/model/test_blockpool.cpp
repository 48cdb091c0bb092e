// The small-block pool the style sheet's rules and attributes come from:
// blocks of every size are aligned, apart and whole; what a thread that
// ended freed serves the next; sheets may be freed on another thread than
// the one that made them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "../support/StyleSheetLoader.h"
#include "htmledit/doc/psBlockPool.h"
#include "htmledit/doc/psStyleSheets.h"

using namespace htmldoc;

TEST(SmallBlocks, EverySizeAlignedApartAndWhole) {
  // Both sides of each size-class edge, the largest pooled size and beyond.
  const size_t kSizes[] = {1, 15, 16, 17, 48, 100, 447, 448, 511, 512, 513, 4000};
  struct Block {
    unsigned char* Data;
    size_t Size;
  };
  std::vector<Block> blocks;
  for (int round = 0; round < 50; ++round)
    for (size_t size : kSizes) {
      auto* data = static_cast<unsigned char*>(AllocateSmallBlock(size));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(data) % 16, 0u) << size;
      std::memset(data, static_cast<int>(blocks.size() & 0xFF), size);
      blocks.push_back({data, size});
    }
  for (size_t i = 0; i < blocks.size(); ++i) {
    const auto expected = static_cast<unsigned char>(i & 0xFF);
    EXPECT_TRUE(std::all_of(blocks[i].Data, blocks[i].Data + blocks[i].Size,
                            [&](unsigned char c) { return c == expected; }))
        << "block " << i << " of " << blocks[i].Size << " bytes was overwritten";
  }
  // Freed and taken again, the blocks stay as many and apart.
  for (size_t i = 0; i < blocks.size(); i += 2) FreeSmallBlock(blocks[i].Data, blocks[i].Size);
  for (size_t i = 0; i < blocks.size(); i += 2) blocks[i].Data = static_cast<unsigned char*>(AllocateSmallBlock(blocks[i].Size));
  std::vector<unsigned char*> starts;
  for (const Block& b : blocks) starts.push_back(b.Data);
  std::sort(starts.begin(), starts.end());
  EXPECT_EQ(std::adjacent_find(starts.begin(), starts.end()), starts.end());
  for (const Block& b : blocks) FreeSmallBlock(b.Data, b.Size);
}

TEST(SmallBlocks, WhatAnEndedThreadFreedServesTheNext) {
  if (!kSmallBlocksPooled) GTEST_SKIP() << "address-checking build: blocks come from the general heap";
  // A size no sheet object has, so that no other list holds blocks of it.
  constexpr size_t kSize = 500;
  std::vector<void*> freed;
  std::thread([&] {
    for (int i = 0; i < 8; ++i) freed.push_back(AllocateSmallBlock(kSize));
    for (void* block : freed) FreeSmallBlock(block, kSize);
  }).join();
  std::vector<void*> taken;
  std::thread([&] {
    for (int i = 0; i < 8; ++i) taken.push_back(AllocateSmallBlock(kSize));
    for (void* block : taken) FreeSmallBlock(block, kSize);
  }).join();
  std::sort(freed.begin(), freed.end());
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, freed);
}

TEST(SmallBlocks, SheetMadeOnOneThreadFreedOnAnother) {
  const std::string css = ".a { color: red; margin: 1px 2px } p { font-family: serif; unknown-thing: 1 }";
  std::vector<std::unique_ptr<TpsStyleSheet>> sheets(4);
  std::vector<std::thread> makers;
  for (auto& sheet : sheets)
    makers.emplace_back([&sheet, &css] {
      sheet = std::make_unique<TpsStyleSheet>();
      for (int i = 0; i < 20; ++i) htmldoc::testing::LoadCss(*sheet, css);
    });
  for (auto& maker : makers) maker.join();
  for (auto& sheet : sheets) {
    EXPECT_EQ(sheet->GetAsString(), ".a { margin-top:1px;margin-bottom:1px;margin-left:2px;margin-right:2px;color:red; }\r\n"
              "p { font-family:serif;unknown-thing:1; }");
    sheet.reset();
  }
  // The main thread's own sheet takes blocks the others freed.
  TpsStyleSheet again;
  htmldoc::testing::LoadCss(again, css);
  EXPECT_EQ(again.GetCount(), 3);
}
