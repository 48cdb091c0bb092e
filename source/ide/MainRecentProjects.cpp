// The recent-projects list: the general list over a menu item's sub-items,
// and the window's use of it on RecentPrjMenu.
#include <vector>

#include "controls/LumMenus.h"
#include "core/RecentProjectsU.h"
#include "ide/MainForm.h"
#include "ide/RecentItems.h"
#include "rtl/Strings.h"
#include "vcl/Forms.h"

namespace ide {

namespace {

constexpr char kRecentSection[] = "RECENT.PROJECTS";

// Entry to takes what entry from shows and does.
void CopyRecentEntry(vcl::TMenuItem* to, const vcl::TMenuItem* from) {
  const AnsiString fileName = RecentItemFileName(from);
  if (auto* entry = dynamic_cast<TRecentItem*>(to))
    entry->SetFileName(fileName);
  else
    to->SetCaption(LiteralMenuCaption(fileName));
  to->OnClick = from->OnClick;
}

}  // namespace

void TRecentItem::SetFileName(const AnsiString& fileName) {
  fileName_ = fileName;
  SetCaption(LiteralMenuCaption(fileName));
}

AnsiString LiteralMenuCaption(const AnsiString& text) { return rtl::StringReplace(text, "&", "&&", {rtl::TReplaceFlag::rfReplaceAll}); }

AnsiString RecentItemFileName(const vcl::TMenuItem* item) {
  if (const auto* entry = dynamic_cast<const TRecentItem*>(item)) return entry->FileName();
  return vcl::StripHotkey(item->Caption());
}

void AddRecentItem(vcl::TMenuItem* parent, const AnsiString& fileName, Integer first,
                   const vcl::TNotifyEvent& onClick) {
  if (parent->Count() < first) return;
  Integer found = -1;
  for (Integer i = first; i < parent->Count(); ++i)
    if (rtl::AnsiSameText(RecentItemFileName(parent->Items(i)), fileName)) {
      found = i;
      break;
    }
  Integer last = found;
  if (found < 0) {
    if (parent->Count() < first + kRecentItemLimit) {
      auto* entry = new TRecentItem(parent);
      entry->SetBreak(vcl::mbNone);
      parent->Add(entry);
    }
    last = parent->Count() - 1;
  }
  for (Integer i = last; i > first; --i) CopyRecentEntry(parent->Items(i), parent->Items(i - 1));
  vcl::TMenuItem* top = parent->Items(first);
  if (auto* entry = dynamic_cast<TRecentItem*>(top))
    entry->SetFileName(fileName);
  else
    top->SetCaption(LiteralMenuCaption(fileName));
  top->OnClick = onClick;
}

void SaveRecentItems(vcl::TMenuItem* parent, const AnsiString& section, rtl::TCustomIniFile& ini, Integer first) {
  std::vector<AnsiString> names;
  for (Integer i = first; i < parent->Count(); ++i) names.push_back(RecentItemFileName(parent->Items(i)));
  core::WriteRecentProjects(ini, section, names);
}

void LoadRecentItems(vcl::TMenuItem* parent, const AnsiString& section, rtl::TCustomIniFile& ini, Integer first,
                     controls::TLumPopupMenu* menu, const vcl::TNotifyEvent& onClick) {
  const std::vector<AnsiString> names = core::ReadRecentProjects(ini, section);
  if (menu) menu->BeginUpdate();
  try {
    // Oldest first, so the newest ends on top.
    for (auto name = names.rbegin(); name != names.rend(); ++name) AddRecentItem(parent, *name, first, onClick);
  } catch (...) {
    if (menu) menu->EndUpdate();
    throw;
  }
  if (menu) menu->EndUpdate();
}

void Tfrm_Main::DoReopenPrj(vcl::TObject* Sender) {
  auto* item = dynamic_cast<vcl::TMenuItem*>(Sender);
  if (!item) return;
  // Taken before the prompts: a save may rebuild the list.
  const AnsiString fileName = RecentItemFileName(item);
  if (!ConfirmSavePage() || !ConfirmSaveProject()) return;
  OpenProject(fileName);
}

void Tfrm_Main::AddRecentProject(const AnsiString& fileName) {
  AddRecentItem(RecentPrjMenu->Items(), fileName, 0, [this](vcl::TObject* s) { DoReopenPrj(s); });
  // Kept now, not only at a clean close: after a crash the list, and with
  // it the folder Open Project starts in, is still the user's. A file that
  // cannot be written is said; the project is open all the same.
  try {
    StoreRecentProjects(GetSettingsFileName());
  } catch (...) {
    vcl::Application->HandleException(this);
  }
}

void Tfrm_Main::LoadRecentProjects(rtl::TCustomIniFile& ini) {
  LoadRecentItems(RecentPrjMenu->Items(), kRecentSection, ini, 0, RecentPrjMenu,
                  [this](vcl::TObject* s) { DoReopenPrj(s); });
}

void Tfrm_Main::SaveRecentProjects(rtl::TCustomIniFile& ini) {
  SaveRecentItems(RecentPrjMenu->Items(), kRecentSection, ini, 0);
}

}  // namespace ide
