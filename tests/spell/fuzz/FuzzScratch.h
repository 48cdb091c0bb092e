#pragma once
// The spell targets' scratch folder and their way of shaping a file from
// the input.
#include <cstdint>
#include <filesystem>
#include <string>

#include "testkit/FuzzScratch.h"

namespace spell_fuzz {

inline const std::filesystem::path& ScratchFolder() { return fuzzkit::ScratchFolder("spell-fuzz"); }

// The first byte chooses how the rest becomes a file: the rest as it is,
// or a valid file with the rest applied as (position, xor) patches, or
// such a file cut at a length the rest gives.
inline std::string Shape(const uint8_t* data, size_t size, const std::string& valid) {
  if (size == 0) return valid;
  const uint8_t mode = data[0] % 3;
  const uint8_t* rest = data + 1;
  const size_t n = size - 1;
  if (mode == 0) return std::string(reinterpret_cast<const char*>(rest), n);
  std::string file = valid;
  size_t i = 0;
  if (mode == 2 && n >= 2) {
    file.resize(((static_cast<size_t>(rest[0]) << 8) | rest[1]) % (valid.size() + 1));
    i = 2;
  }
  for (; i + 3 <= n && !file.empty(); i += 3) {
    const size_t at = ((static_cast<size_t>(rest[i]) << 8) | rest[i + 1]) % file.size();
    file[at] = static_cast<char>(file[at] ^ rest[i + 2]);
  }
  return file;
}

}  // namespace spell_fuzz
