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

// Four bytes a step (slicing by four): kSlices[k][n] is the CRC of byte n
// followed by k zero bytes. The value is the same as a byte at a time; the
// bytewise chain of look-ups, each waiting for the last, was most of what
// a line's fingerprint cost.
constexpr std::array<std::array<uint32_t, 256>, 4> MakeSlices() {
  std::array<std::array<uint32_t, 256>, 4> slices{};
  slices[0] = kTable;
  for (size_t k = 1; k < 4; ++k)
    for (size_t n = 0; n < 256; ++n) slices[k][n] = (slices[k - 1][n] >> 8) ^ kTable[slices[k - 1][n] & 0xFF];
  return slices;
}

constexpr std::array<std::array<uint32_t, 256>, 4> kSlices = MakeSlices();

}  // namespace

uint32_t StringCrc32(const rtl::AnsiString& aText) {
  TpsCrc32 crc;
  crc.Add(reinterpret_cast<const unsigned char*>(aText.data()), aText.size());
  return crc.Value();
}

void TpsCrc32::AddLittleEndian32(uint32_t aValue) {
  const uint32_t crc = FCrc ^ aValue;
  FCrc = kSlices[3][crc & 0xFF] ^ kSlices[2][(crc >> 8) & 0xFF] ^ kSlices[1][(crc >> 16) & 0xFF] ^ kSlices[0][crc >> 24];
}

void TpsCrc32::Add(const unsigned char* aBytes, size_t aCount) {
  uint32_t crc = FCrc;
  size_t i = 0;
  for (; i + 4 <= aCount; i += 4) {
    crc ^= uint32_t{aBytes[i]} | uint32_t{aBytes[i + 1]} << 8 | uint32_t{aBytes[i + 2]} << 16 |
           uint32_t{aBytes[i + 3]} << 24;
    crc = kSlices[3][crc & 0xFF] ^ kSlices[2][(crc >> 8) & 0xFF] ^ kSlices[1][(crc >> 16) & 0xFF] ^
          kSlices[0][crc >> 24];
  }
  for (; i < aCount; ++i) crc = kTable[(crc ^ aBytes[i]) & 0xFF] ^ (crc >> 8);
  FCrc = crc;
}

}  // namespace htmldoc
