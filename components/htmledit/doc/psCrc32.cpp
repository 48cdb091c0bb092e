#include "htmledit/doc/psCrc32.h"

#include <array>

namespace htmldoc {

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t StringCrc32(const rtl::AnsiString& aText) {
  TpsCrc32 crc;
  crc.Add(reinterpret_cast<const unsigned char*>(aText.data()), aText.size());
  return crc.Value();
}

void TpsCrc32::Add(const unsigned char* aBytes, size_t aCount) {
  uint32_t crc = FCrc;
  for (size_t i = 0; i < aCount; ++i) crc = kTable[(crc ^ aBytes[i]) & 0xFF] ^ (crc >> 8);
  FCrc = crc;
}

}  // namespace htmldoc
