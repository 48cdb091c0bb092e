#pragma once
// What the document's element records take in the whole process, for the
// benchmarks and the tests that watch memory: the element records are
// most of a big page's cost and come from a pool of their own, which the
// allocator's figures do not show.
#include <cstddef>

namespace htmldoc {

// The records living now and their bytes, and the memory the pool's
// blocks were given, which the process keeps once taken (a freed record's
// slot is reused, never given back). Where each element is an allocation
// of its own (under AddressSanitizer) the pool keeps no count: all three
// are 0.
struct TpsElementPoolUse {
  size_t Living = 0;
  size_t LivingBytes = 0;
  size_t BlockBytes = 0;
};
TpsElementPoolUse ElementPoolUse();

}  // namespace htmldoc
