// Any bytes as the file that keeps a grid's column widths between runs (an
// INI file, or the settings store's file for the registry kind, the first
// byte choosing). The widths read are written into a fresh store and read
// back over other widths: they come back the same, column for column.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "grid/model/ColumnSizing.h"
#include "rtl/Registry.h"
#include "testkit/FuzzScratch.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Scratch() { return fuzzkit::ScratchFolder("columns-fuzz"); }

void Write(const fs::path& file, const uint8_t* data, size_t size) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool registry = (data[0] & 1) != 0;
  const auto store = registry ? grid::TColumnSizeStore::csRegistry : grid::TColumnSizeStore::csIniFile;
  const size_t columns = 1 + data[0] % 12;
  const std::string section = "Pins";
  const fs::path first = Scratch() / "first" / (registry ? "registry.ini" : "columns.ini");
  const fs::path second = Scratch() / "second" / (registry ? "registry.ini" : "columns.ini");
  std::error_code ec;
  fs::remove_all(second.parent_path(), ec);
  fs::create_directories(second.parent_path());
  Write(first, data + 1, size - 1);

  const std::string key = registry ? "Software\\Vovavovuz Software\\Tolvane\\Grid" : first.string();
  if (registry) rtl::SetRegistryFile(first.string());
  std::vector<rtl::Integer> widths;
  try {
    widths = grid::LoadColumnWidths(store, key, section, std::vector<rtl::Integer>(columns, 64));
  } catch (const rtl::Exception&) {
    // the store could not be written back: its own error, passed on
    if (registry) rtl::SetRegistryFile("");
    return 0;
  }
  if (widths.size() != columns) std::abort();

  const std::string key2 = registry ? key : second.string();
  if (registry) rtl::SetRegistryFile(second.string());
  grid::SaveColumnWidths(store, key2, section, widths);
  const auto again = grid::LoadColumnWidths(store, key2, section, std::vector<rtl::Integer>(columns, 7));
  if (registry) rtl::SetRegistryFile("");
  if (again != widths) std::abort();
  return 0;
}
