#pragma once
// Small blocks for the objects a style sheet holds by the thousand (rules,
// their attributes and attribute slots). A sheet of thousands of rules made
// and freed as many heap blocks one by one, and the general heap spent more
// on that than the reading did; here a block of a size class is taken from
// and given back to a free list of the thread at hand, which costs a few
// instructions. Blocks are never handed back to the system: the lists keep
// what the largest sheet needed, for the next.
//
// Address-checking builds take every block from the general heap instead, so
// that a stray or late use of one is found where it happens.
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PS_SMALL_BLOCKS_POOLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define PS_SMALL_BLOCKS_POOLED 0
#endif
#endif
#ifndef PS_SMALL_BLOCKS_POOLED
#define PS_SMALL_BLOCKS_POOLED 1
#endif

namespace htmldoc {

inline constexpr bool kSmallBlocksPooled = PS_SMALL_BLOCKS_POOLED;

// aSize bytes aligned to 16; any size (large ones from the general heap).
void* AllocateSmallBlock(std::size_t aSize);
// A block from AllocateSmallBlock with the size it was asked for.
void FreeSmallBlock(void* aBlock, std::size_t aSize) noexcept;

// For the containers such objects keep.
template <typename T>
struct TpsSmallBlockAllocator {
  using value_type = T;
  TpsSmallBlockAllocator() = default;
  template <typename U>
  TpsSmallBlockAllocator(const TpsSmallBlockAllocator<U>&) noexcept {}
  T* allocate(std::size_t aCount) { return static_cast<T*>(AllocateSmallBlock(aCount * sizeof(T))); }
  void deallocate(T* aBlock, std::size_t aCount) noexcept { FreeSmallBlock(aBlock, aCount * sizeof(T)); }
  template <typename U>
  bool operator==(const TpsSmallBlockAllocator<U>&) const noexcept {
    return true;
  }
};

// Class-level new and delete through the pool, for a class and the classes
// derived from it (a virtual destructor passes the size of the object).
#define PS_SMALL_BLOCK_ALLOCATED                                                                         \
  static void* operator new(std::size_t aSize) { return ::htmldoc::AllocateSmallBlock(aSize); }         \
  static void operator delete(void* aBlock, std::size_t aSize) noexcept {                               \
    ::htmldoc::FreeSmallBlock(aBlock, aSize);                                                           \
  }

}  // namespace htmldoc
