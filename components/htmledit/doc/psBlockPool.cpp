#include "htmledit/doc/psBlockPool.h"

#include <cstdint>
#include <mutex>

namespace htmldoc {

#if !PS_SMALL_BLOCKS_POOLED

void* AllocateSmallBlock(std::size_t aSize) { return ::operator new(aSize, std::align_val_t{16}); }

void FreeSmallBlock(void* aBlock, std::size_t) noexcept { ::operator delete(aBlock, std::align_val_t{16}); }

#else

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 512;  // larger blocks come from the general heap
constexpr std::size_t kClasses = kLargest / kGranule;
constexpr std::size_t kChunkSize = 32 * 1024;

struct FreeBlock {
  FreeBlock* Next;
};

std::size_t ClassOf(std::size_t aSize) { return (aSize + kGranule - 1) / kGranule - 1; }

// What threads that ended left: their free lists, taken over whole by the
// next thread that runs short. Chunks are linked from a plain pointer so
// that they stay reachable to the end of the process.
struct Rest {
  Rest* Next;
  char* End;
};

struct Shared {
  std::mutex Lock;
  FreeBlock* Lists[kClasses] = {};
  Rest* Rests = nullptr;  // the unused ends of their chunks
};

Shared& SharedLists() {
  static Shared* shared = new Shared;  // never destroyed: threads may end after static destruction
  return *shared;
}

void* gChunks = nullptr;  // each chunk's first word links the one before
std::mutex gChunkLock;

// Plain data, so that reaching it costs no check of whether it was made.
struct ThreadLists {
  FreeBlock* Lists[kClasses];
  char* Free;  // the unused rest of this thread's chunk
  char* End;
  bool Ended;  // the thread is ending: what is freed now stays here
};

thread_local ThreadLists tLists{};

// Made with the thread's first block: when the thread ends, its lists go
// to the shared ones.
struct ThreadEnd {
  ~ThreadEnd() {
    ThreadLists& lists = tLists;
    lists.Ended = true;
    Shared& shared = SharedLists();
    std::lock_guard lock(shared.Lock);
    for (std::size_t c = 0; c < kClasses; ++c) {
      FreeBlock* list = lists.Lists[c];
      if (!list) continue;
      FreeBlock* last = list;
      while (last->Next) last = last->Next;
      last->Next = shared.Lists[c];
      shared.Lists[c] = list;
      lists.Lists[c] = nullptr;
    }
    if (lists.Free + sizeof(Rest) <= lists.End) {
      auto* rest = reinterpret_cast<Rest*>(lists.Free);
      rest->End = lists.End;
      rest->Next = shared.Rests;
      shared.Rests = rest;
    }
    lists.Free = lists.End = nullptr;
  }
};

thread_local ThreadEnd tThreadEnd;

void* Refill(ThreadLists& aLists, std::size_t aClass) {
  const std::size_t size = (aClass + 1) * kGranule;
  if (!aLists.Ended) {
    static_cast<void>(&tThreadEnd);  // made now, so that it runs when the thread ends
    Shared& shared = SharedLists();
    std::lock_guard lock(shared.Lock);
    if (FreeBlock* list = shared.Lists[aClass]) {
      shared.Lists[aClass] = nullptr;
      aLists.Lists[aClass] = list->Next;
      return list;
    }
    // A rest too short for the block is dropped: less than one block of
    // the largest class is lost.
    while (aLists.Free + size > aLists.End && shared.Rests) {
      Rest* rest = shared.Rests;
      shared.Rests = rest->Next;
      aLists.Free = reinterpret_cast<char*>(rest);
      aLists.End = rest->End;
    }
  }
  if (aLists.Free + size > aLists.End) {
    char* chunk = static_cast<char*>(::operator new(kChunkSize, std::align_val_t{kGranule}));
    {
      std::lock_guard lock(gChunkLock);
      *reinterpret_cast<void**>(chunk) = gChunks;
      gChunks = chunk;
    }
    aLists.Free = chunk + kGranule;
    aLists.End = chunk + kChunkSize;
  }
  void* block = aLists.Free;
  aLists.Free += size;
  return block;
}

}  // namespace

void* AllocateSmallBlock(std::size_t aSize) {
  if (aSize > kLargest || aSize == 0) return ::operator new(aSize == 0 ? 1 : aSize, std::align_val_t{kGranule});
  ThreadLists& lists = tLists;
  const std::size_t c = ClassOf(aSize);
  if (FreeBlock* block = lists.Lists[c]) {
    lists.Lists[c] = block->Next;
    return block;
  }
  return Refill(lists, c);
}

void FreeSmallBlock(void* aBlock, std::size_t aSize) noexcept {
  if (!aBlock) return;
  if (aSize > kLargest || aSize == 0) {
    ::operator delete(aBlock, std::align_val_t{kGranule});
    return;
  }
  ThreadLists& lists = tLists;
  const std::size_t c = ClassOf(aSize);
  auto* block = static_cast<FreeBlock*>(aBlock);
  block->Next = lists.Lists[c];
  lists.Lists[c] = block;
}

#endif

}  // namespace htmldoc
