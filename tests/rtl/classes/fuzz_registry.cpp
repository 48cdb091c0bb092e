// Any bytes as the file behind the settings store (the stand-in for the
// desktop registry that spelling options, panel layouts and toolbar states
// live in): every key is walked, every value read with its type, and all of
// it written into a second store. The second store reads back the same keys,
// names, types and values: a stored string survives its escapes, an integer
// its "dword:" form.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/Registry.h"
#include "rtl/StringList.h"
#include "rtl/Strings.h"
#include "testkit/FuzzScratch.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Scratch() { return fuzzkit::ScratchFolder("registry-fuzz"); }

void Require(bool condition) {
  if (!condition) std::abort();
}

using Value = std::tuple<std::string, std::string, rtl::TRegDataType, std::string>;  // key, name, type, value

constexpr int kMaxDepth = 8;

void Walk(const std::string& key, int depth, std::vector<Value>& values, std::vector<std::string>& keys) {
  rtl::TRegistry reg;
  if (!reg.OpenKeyReadOnly("\\" + key)) return;
  keys.push_back(key);
  rtl::TStringList names;
  reg.GetValueNames(names);
  for (rtl::Integer i = 0; i < names.Count(); ++i) {
    const std::string name = names[i];
    const rtl::TRegDataType type = reg.GetDataType(name);
    if (type == rtl::TRegDataType::rdString) values.emplace_back(key, name, type, reg.ReadString(name));
    else if (type == rtl::TRegDataType::rdInteger)
      values.emplace_back(key, name, type, std::to_string(reg.ReadInteger(name)));
  }
  if (depth >= kMaxDepth) return;
  rtl::TStringList subKeys;
  reg.GetKeyNames(subKeys);
  for (rtl::Integer i = 0; i < subKeys.Count(); ++i) {
    // A section name with delimiters of its own ("a/b", "\\\\") names a key
    // that the walk reaches by its parts already.
    const std::string sub = subKeys[i];
    if (sub.empty() || sub.find_first_of("\\/") != std::string::npos) continue;
    const std::string path = key.empty() ? sub : key + "\\" + sub;
    bool seen = false;
    for (const std::string& k : keys) seen = seen || rtl::SameText(k, path);
    if (!seen) Walk(path, depth + 1, values, keys);
  }
}

void Read(const std::string& file, std::vector<Value>& values, std::vector<std::string>& keys) {
  rtl::SetRegistryFile(file);
  try {
    Walk("", 0, values, keys);
  } catch (const rtl::ERegistryException&) {
    // a key the store cannot open for reading is the store's own refusal
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path first = Scratch() / "first" / "registry.ini";
  const fs::path second = Scratch() / "second" / "registry.ini";
  fs::create_directories(first.parent_path());
  std::error_code ec;
  fs::remove_all(second.parent_path(), ec);
  {
    std::ofstream out(first, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  std::vector<Value> values;
  std::vector<std::string> keys;
  Read(first.string(), values, keys);

  // A key name the file holds but the store would not make (a control
  // character in it, say) is read, never written.
  rtl::SetRegistryFile(second.string());
  std::vector<Value> written;
  for (const auto& v : values) {
    const auto& [key, name, type, value] = v;
    rtl::TRegistry reg;
    if (!reg.OpenKey("\\" + key, true)) continue;
    if (type == rtl::TRegDataType::rdString) reg.WriteString(name, value);
    else reg.WriteInteger(name, std::stoi(value));
    written.push_back(v);
  }

  std::vector<Value> again;
  std::vector<std::string> keysAgain;
  Read(second.string(), again, keysAgain);
  // Keys without values are not written, so only the values must agree.
  if (again != written) {
    for (const auto* list : {&written, &again}) {
      std::fprintf(stderr, list == &written ? "read:\n" : "read back:\n");
      for (const auto& [key, name, type, value] : *list)
        std::fprintf(stderr, "  [%s] %s (%d) = %s\n", key.c_str(), name.c_str(), static_cast<int>(type), value.c_str());
    }
    std::abort();
  }
  rtl::SetRegistryFile("");
  return 0;
}
