#pragma once
// A list of recently used files kept as the sub-items of a menu item, from
// a first index on (entries before it stay as they are), newest first, at
// most kRecentItemLimit long, and its section in an INI file.
//
// Each entry keeps the file's path exactly as given and shows it as it
// stands: an "&" in the path is shown, not taken as a mnemonic, and the
// path handed back for reopening is the real one (letter case and all).
// Two paths that differ only in letter case still count as one entry.
#include "core/RecentProjectsU.h"
#include "rtl/Types.h"
#include "vcl/Menus.h"

namespace rtl {
class TCustomIniFile;
}
namespace controls {
class TLumPopupMenu;
}

namespace ide {

inline constexpr rtl::Integer kRecentItemLimit = core::kRecentProjectLimit;

// A menu entry that stands for a file.
class TRecentItem : public vcl::TMenuItem {
 public:
  using vcl::TMenuItem::TMenuItem;
  const rtl::AnsiString& FileName() const { return fileName_; }
  // Sets the path and the caption that shows it.
  void SetFileName(const rtl::AnsiString& fileName);

 private:
  rtl::AnsiString fileName_;
};

// The caption that shows text as it stands ("&" doubled).
rtl::AnsiString LiteralMenuCaption(const rtl::AnsiString& text);
// The file an entry stands for: its path, or for an item that is no recent
// entry the caption as shown.
rtl::AnsiString RecentItemFileName(const vcl::TMenuItem* item);

// Puts fileName on top of the list (position first) with onClick as its
// handler: an entry for the same file (any letter case) moves up from where
// it was; a new one pushes the others down, the oldest dropping out once the
// list is full.
void AddRecentItem(vcl::TMenuItem* parent, const rtl::AnsiString& fileName, rtl::Integer first,
                   const vcl::TNotifyEvent& onClick);
// The entries from first on, as core::WriteRecentProjects keeps them.
void SaveRecentItems(vcl::TMenuItem* parent, const rtl::AnsiString& section, rtl::TCustomIniFile& ini,
                     rtl::Integer first);
// Adds what core::ReadRecentProjects reads from the section, so that the
// newest ends on top; the menu (when given) does not redraw meanwhile.
void LoadRecentItems(vcl::TMenuItem* parent, const rtl::AnsiString& section, rtl::TCustomIniFile& ini,
                     rtl::Integer first, controls::TLumPopupMenu* menu, const vcl::TNotifyEvent& onClick);

}  // namespace ide
