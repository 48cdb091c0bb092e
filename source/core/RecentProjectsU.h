#pragma once
// The recent-projects list as the settings file keeps it: "ITEM-COUNT" and
// "ITEM-" + n (n from 0, newest first) in one section. The settings file is
// outside data (edited by hand, written by older versions, damaged): the
// reader gives only entries the menu can show and reopen as they stand.
#include <vector>

#include "rtl/Types.h"

namespace rtl {
class TCustomIniFile;
}

namespace core {

using rtl::AnsiString;

// The longest list kept; older entries drop out.
inline constexpr rtl::Integer kRecentProjectLimit = 10;

// The entries of section, newest first: "ITEM-n" for each n below
// "ITEM-COUNT" that the section holds (a count from the file bounds nothing
// but the keys looked at). An entry is kept only when it is an absolute
// path with no control characters (a relative one would open against
// whatever folder the program started in, a NUL would cut the path) and it
// names no file already listed (letter case aside); at most
// kRecentProjectLimit entries.
std::vector<AnsiString> ReadRecentProjects(rtl::TCustomIniFile& ini, const AnsiString& section);

// Replaces section with names, newest first; keys of a longer list written
// before go.
void WriteRecentProjects(rtl::TCustomIniFile& ini, const AnsiString& section, const std::vector<AnsiString>& names);

// Whether the menu may list name: see ReadRecentProjects.
bool IsRecentProjectName(const AnsiString& name);

}  // namespace core
