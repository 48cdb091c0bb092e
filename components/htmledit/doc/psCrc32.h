#pragma once
// CRC-32 of a text, the document's change fingerprint.
#include <cstddef>
#include <cstdint>

#include "rtl/Types.h"

namespace htmldoc {

// The reflected polynomial 0xEDB88320 over the bytes of aText, start value
// 0xFFFFFFFF, result complemented; the empty text gives 0.
uint32_t StringCrc32(const rtl::AnsiString& aText);

// The same CRC taken over bytes that come in pieces: Add each piece in
// order, then Value() is StringCrc32 of them joined.
class TpsCrc32 {
 public:
  void Add(const unsigned char* aBytes, size_t aCount);
  // The four bytes of aValue, lowest first, in one step.
  void AddLittleEndian32(uint32_t aValue);
  uint32_t Value() const { return ~FCrc; }

 private:
  uint32_t FCrc = 0xFFFFFFFFu;
};

}  // namespace htmldoc
