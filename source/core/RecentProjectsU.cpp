/*
 * Reads, checks and writes the list of recent projects in one section of an INI store. The reader
 * takes the section's keys first, turns each into an entry number, then fetches the values in
 * number order and drops unfit or repeated names. The writer replaces the section and applies
 * neither the name check nor the length limit.
 */
#include "core/RecentProjectsU.h"

#include <algorithm>
#include <set>

#include "rtl/Convert.h"
#include "rtl/IniFiles.h"
#include "rtl/StringList.h"
#include "rtl/Strings.h"

namespace core {

namespace {

constexpr char kCountKey[] = "ITEM-COUNT";
constexpr char kItemPrefix[] = "ITEM-";

// n when key is "ITEM-" + n written as WriteRecentProjects writes it (the
// store finds keys by their exact digits), else -1.
rtl::Integer ItemIndex(const AnsiString& key) {
  const size_t prefix = sizeof kItemPrefix - 1;
  if (key.size() <= prefix || !rtl::AnsiSameText(key.substr(0, prefix), kItemPrefix)) return -1;
  const AnsiString digits = key.substr(prefix);
  // Nine digits stay below the largest Integer.
  if (digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return -1;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
  return rtl::StrToIntDef(digits, -1);
}

}  // namespace

bool IsRecentProjectName(const AnsiString& name) {
  if (name.empty() || name[0] != '/') return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and names with
    // accented letters would fail as control characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

std::vector<AnsiString> ReadRecentProjects(rtl::TCustomIniFile& ini, const AnsiString& section) {
  const rtl::Integer count = ini.ReadInteger(section, kCountKey, 0);
  rtl::TStringList keys;
  ini.ReadSection(section, keys);
  // The set puts the numbers in numeric order whatever the order of keys in the file: ITEM-2 comes
  // before ITEM-10.
  std::set<rtl::Integer> present;
  for (rtl::Integer i = 0; i < keys.Count(); ++i) {
    const rtl::Integer n = ItemIndex(keys[i]);
    if (n >= 0 && n < count) present.insert(n);
  }
  std::vector<AnsiString> names;
  for (const rtl::Integer n : present) {
    // The limit counts accepted names, so a refused or repeated entry uses up no place.
    if (static_cast<rtl::Integer>(names.size()) == kRecentProjectLimit) break;
    const AnsiString name = ini.ReadString(section, kItemPrefix + rtl::IntToStr(n), "");
    if (!IsRecentProjectName(name)) continue;
    const bool listed = std::any_of(names.begin(), names.end(),
                                    [&name](const AnsiString& known) { return rtl::AnsiSameText(known, name); });
    if (!listed) names.push_back(name);
  }
  return names;
}

void WriteRecentProjects(rtl::TCustomIniFile& ini, const AnsiString& section, const std::vector<AnsiString>& names) {
  ini.EraseSection(section);
  ini.WriteInteger(section, kCountKey, static_cast<rtl::Integer>(names.size()));
  for (size_t n = 0; n < names.size(); ++n)
    ini.WriteString(section, kItemPrefix + rtl::IntToStr(static_cast<rtl::Integer>(n)), names[n]);
}

}  // namespace core
