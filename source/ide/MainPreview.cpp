// The preview of the page: the page as the module would serve it, expanded
// by the simulator, written into a preview folder beside copies of the
// project's active files, and shown in the embedded browser; the
// simulator's messages in the error list, a double click on one leading to
// its line in the HTML view.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "core/CdfsDataU.h"
#include "core/CommandLineExecU.h"
#include "core/PrjManagerU.h"
#include "controls/ToolPanels.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/doc/psTagParser.h"
#include "core/forms/VormekDevSetupU.h"
#include "ide/MainForm.h"
#include "memo/LumMemo.h"
#include "rtl/Convert.h"
#include "rtl/Files.h"
#include "rtl/Streams.h"
#include "rtl/StringList.h"
#include "rtl/Strings.h"
#include "vcl/Graphics.h"
#include "vcl/ListBox.h"
#include "vcl/WinApi.h"
#include "web/WebBrowserPort.h"

namespace ide {

namespace {

// The errors panel opens wide enough to show each message whole (a
// message names its line and the key or tag at fault at its end, the part
// a narrow panel cuts), though never over more than two thirds of the
// window. A user's wider width stays.
void FitErrorsPanel(controls::TLumToolPanel* panel, vcl::TListBox* list, Integer windowWidth) {
  vcl::TBitmap measure;
  measure.Canvas()->Font()->Assign(list->Font());
  Integer widest = 0;
  for (Integer i = 0; i < list->Items()->Count(); ++i)
    widest = std::max(widest, measure.Canvas()->TextWidth(list->Items()->Strings(i)));
  if (widest == 0) return;
  // The list draws a message 2 pixels in from each side; around the list
  // lie the panel's frame and the list's own, and a bar once the messages
  // outnumber the rows.
  const Integer chrome = std::max<Integer>(panel->Width() - list->ClientWidth(), 0) +
                         vcl::GetSystemMetrics(vcl::SM_CXVSCROLL);
  const Integer wanted = std::min<Integer>(widest + 4 + chrome, windowWidth * 2 / 3);
  if (panel->OpenWidth() < wanted) panel->SetOpenWidth(wanted);
}

// Every folder from the temporary folder's child down to folder (a path
// below temp, both with trailing delimiters) must be a real folder of this
// user: the temporary folder is shared, so another user could have planted
// one of them as a link to a folder of ours, or made it to watch and
// replace the files. Missing folders are made, readable by this user only.
// Answers "" when the folder is fit, else why not.
AnsiString PreparePrivateFolder(const AnsiString& temp, const AnsiString& folder) {
  if (folder.compare(0, temp.size(), temp) != 0) return "it lies outside the temporary folder";
  const uid_t me = geteuid();
  size_t pos = temp.size();
  while (pos < folder.size()) {
    const size_t slash = folder.find('/', pos);
    const AnsiString part = folder.substr(0, slash == AnsiString::npos ? folder.size() : slash);
    pos = slash == AnsiString::npos ? folder.size() : slash + 1;
    if (part.size() <= temp.size()) continue;
    struct stat st {};
    if (lstat(part.c_str(), &st) != 0) {
      if (errno != ENOENT) return part + ": " + std::strerror(errno);
      if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return part + ": " + std::strerror(errno);
      if (lstat(part.c_str(), &st) != 0) return part + ": " + std::strerror(errno);
    }
    if (S_ISLNK(st.st_mode)) return part + " is a symbolic link";
    if (!S_ISDIR(st.st_mode)) return part + " is not a folder";
    if (st.st_uid != me) return part + " belongs to another user";
  }
  // The preview folder itself holds our copies: nobody else may look in.
  struct stat st {};
  if (lstat(folder.c_str(), &st) == 0 && (st.st_mode & 0077) != 0) chmod(folder.c_str(), 0700);
  return AnsiString();
}

// A reference to a whole address (another site, a scheme of its own)
// rather than to a file of the page's own site.
bool AddressesAnotherSite(const AnsiString& reference) {
  const size_t colon = reference.find(':');
  return reference.compare(0, 2, "//") == 0 ||
         (colon != AnsiString::npos && colon < reference.find_first_of("/?#"));
}

// Each start tag of the element named (lower case) in the written page, in
// order, with its text and its line (from 0, as the simulator counts
// them). A comment hides what it holds, but a module tag, itself written
// as a comment, hides nothing.
template <class Each>
void ForEachStartTag(const AnsiString& html, const AnsiString& name, Each&& each) {
  const AnsiString lower = rtl::LowerCase(html);
  Integer line = 0;
  size_t counted = 0;
  const auto lineAt = [&](size_t at) {
    for (; counted < at; ++counted)
      if (html[counted] == '\r' || (html[counted] == '\n' && (counted == 0 || html[counted - 1] != '\r'))) ++line;
    return line;
  };
  const AnsiString open = "<" + name;
  for (size_t at = lower.find('<'); at != AnsiString::npos; at = lower.find('<', at + 1)) {
    if (lower.compare(at, 4, "<!--") == 0 && lower.compare(at, 5, "<!--(") != 0) {
      const size_t end = lower.find("-->", at + 4);
      if (end == AnsiString::npos) return;
      at = end + 2;
      continue;
    }
    if (lower.compare(at, open.size(), open) != 0) continue;
    if (const size_t after = at + open.size();
        after < lower.size() && lower[after] != ' ' && lower[after] != '\t' && lower[after] != '\r' &&
        lower[after] != '\n' && lower[after] != '/' && lower[after] != '>')
      continue;
    // The element ends at the first '>' outside its quoted values: an
    // address may hold a module tag, whose "-->" ends nothing.
    size_t end = at;
    char quote = 0;
    char before = 0;  // the last character outside a value that is no blank
    for (; end < html.size() && (quote || html[end] != '>'); ++end) {
      const char c = html[end];
      if (quote) {
        if (c == quote) quote = 0;
      } else if ((c == '"' || c == '\'') && before == '=') {
        quote = c;
      } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
        before = c;
      }
    }
    if (!each(lineAt(at), html.substr(at, std::min(end + 1, html.size()) - at))) return;
    at = end;
  }
}

// The line of the first link tag of the text that names the reference; -1
// when none does.
Integer LineOfLink(const AnsiString& html, const AnsiString& reference) {
  Integer found = -1;
  ForEachStartTag(html, "link", [&](Integer line, const AnsiString& element) {
    if (element.find(reference) == AnsiString::npos) return true;
    found = line;
    return false;
  });
  return found;
}

// Each picture the written page shows from its own site (a picture's
// source, a picture that sends a form), once, with the line it is first
// named on.
std::vector<std::pair<AnsiString, Integer>> PicturesOfPage(const AnsiString& html) {
  std::vector<std::pair<AnsiString, Integer>> pictures;
  const auto take = [&](Integer line, const AnsiString& element) {
    const htmldoc::TpsMarkupTag tag(element, false, false, false);
    if (rtl::LowerCase(tag.GetName()) == "input" && rtl::LowerCase(tag.GetAttribute("type")) != "image") return true;
    const AnsiString source = tag.GetAttribute("src");
    // A source a module tag names is known only as the module serves the
    // page.
    if (source.empty() || AddressesAnotherSite(source) || source.find("<!--(") != AnsiString::npos) return true;
    if (std::none_of(pictures.begin(), pictures.end(), [&](const auto& p) { return p.first == source; }))
      pictures.emplace_back(source, line);
    return true;
  };
  ForEachStartTag(html, "img", take);
  ForEachStartTag(html, "input", take);
  std::stable_sort(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return pictures;
}

}  // namespace

void Tfrm_Main::BuildPreview() {
  wb_Browser = web::CreateWebBrowser(this);
  wb_Browser->SetName("wb_Browser");
  wb_Browser->SetParent(ts_InternetExplorer);
  wb_Browser->SetAlign(vcl::alClient);
  wb_Browser->OnBeforeNavigate2 = [this](vcl::TObject* sender, const AnsiString& url, bool& cancel) {
    wb_BrowserBeforeNavigate2(sender, url, cancel);
  };
  SimErrorListBox->OnDblClick = [this](vcl::TObject* sender) { SimErrorListBoxDblClick(sender); };
  // Return on a row does what a double click does: from the keys alone the
  // list would otherwise lead nowhere.
  SimErrorListBox->OnKeyDown = [this](vcl::TObject* sender, rtl::Word& key, vcl::TShiftState shift) {
    if (key != vcl::VK_RETURN || !shift.Empty()) return;
    key = 0;
    SimErrorListBoxDblClick(sender);
  };
}

AnsiString Tfrm_Main::GetPreviewFileName() const {
  return core::GetIdeTempFolder() + rtl::StoredToNativePath("~__preview.tmp\\__preview.html");
}

void Tfrm_Main::RunPreview() {
  const AnsiString fileName = GetPreviewFileName();
  const AnsiString folder = rtl::ExtractFilePath(fileName);
  const AnsiString refusal = PreparePrivateFolder(rtl::TempFolder(), folder);
  if (!refusal.empty())
    throw rtl::EInOutError("The preview folder " + folder + " cannot be used (" + refusal +
                           "); nothing was deleted and no preview was made.");
  core::DeleteFolderContents(folder);

  const AnsiString html = HTMLEdit->SaveToString(true, true);
  // A number that is not one, or a division by zero, ends the run here with
  // its exception: the list keeps the previous run's entries and the
  // browser its page.
  const AnsiString expanded = webExt_->Simulate(html);

  rtl::TStrings* entries = SimErrorListBox->Items();
  entries->BeginUpdate();
  entries->Clear();
  const rtl::TStringList& errors = webExt_->Errors();
  // Each with its line as the HTML view counts its lines, from 1.
  for (Integer i = 0; i < errors.Count(); ++i) {
    const Integer line = static_cast<Integer>(rtl::ObjectToInt(errors.Objects(i)));
    const AnsiString where = line >= 0 ? "Line " + rtl::IntToStr(line + 1) + ": " : AnsiString();
    entries->AddObject(where + errors.Strings(i), errors.Objects(i));
  }
  // The module serves the page with the sheets it links to only when they
  // are active files of the project; the preview shows what it serves.
  const htmldoc::TpsMarkupTagList& links = HTMLEdit->LinkTags();
  AnsiString written;
  for (Integer i = 0; i < links.Count(); ++i) {
    const htmldoc::TpsMarkupTag& link = *links.GetTag(i);
    const AnsiString href = WrittenAttribute(link, "href");
    if (rtl::LowerCase(link.GetAttribute("rel")) != "stylesheet" || href.empty() || AddressesAnotherSite(href) ||
        prjManager_->ServedFile(href))
      continue;
    // Numbered as the HTML view numbers the page, which shows it written.
    if (written.empty()) written = webExt_->SavePage(html);
    const Integer line = LineOfLink(written, href);
    const AnsiString where = line >= 0 ? "Line " + rtl::IntToStr(line + 1) + ": " : AnsiString();
    entries->AddObject(where + "Style sheet not in the project, the module does not serve it: " + href,
                       rtl::IntToObject(line >= 0 ? line : kNoLine));
  }
  // So with pictures: the visual view draws one from the project's folder,
  // while the module serves only those the project holds.
  if (written.empty()) written = webExt_->SavePage(html);
  for (const auto& [source, line] : PicturesOfPage(written)) {
    if (prjManager_->ServedFile(source)) continue;
    entries->AddObject("Line " + rtl::IntToStr(line + 1) +
                           ": Picture not in the project, the module does not serve it: " + source,
                       rtl::IntToObject(line));
  }
  entries->EndUpdate();

  {
    rtl::TFileStream out(fileName, rtl::fmCreate);
    if (!expanded.empty()) out.WriteBuffer(expanded.data(), static_cast<Integer>(expanded.size()));
  }

  // Each active file from where the project lists it, under its bare name,
  // as the image holds it: the first of two files with one name wins.
  const core::TprjfileCollectionItem* shown = pageFile_.empty() ? nullptr : prjManager_->FindFile(pageFile_);
  for (Integer i = 0; i < prjManager_->Count(); ++i) {
    const core::TprjfileCollectionItem* item = prjManager_->Item(i);
    if (!item->Active()) continue;
    const AnsiString source = core::ResolveProjectPath(item->Name(), prjManager_->GetProjectDir());
    const AnsiString target = folder + rtl::ExtractFileName(source);
    if (rtl::FileExists(target)) continue;
    // The page shown comes from the editor: its file may not be on disk
    // yet (a new page not saved), and missing it is no fault of the page.
    if (!rtl::CopyFile(source, target, true) && item != shown) {
      const int reason = errno;
      entries->AddObject("Cannot copy " + item->Name() + " into the preview: " + std::strerror(reason),
                         rtl::IntToObject(kNoLine));
    }
  }

  FitErrorsPanel(simErrorsTab, SimErrorListBox, ClientWidth());
  wb_Browser->Navigate("file://" + fileName);
}

void Tfrm_Main::SimErrorListBoxDblClick(vcl::TObject*) {
  const Integer index = SimErrorListBox->ItemIndex();
  if (index < 0) return;
  const Integer line = static_cast<Integer>(rtl::ObjectToInt(SimErrorListBox->Items()->Objects(index)));
  // A file that could not be copied has no line to go to.
  if (line < 0) return;
  if (PageControl->ActivePage() != ts_HTML) {
    bool allow = true;
    PageControlChanging(PageControl, allow);
    PageControl->SetActivePage(ts_HTML);
    PageControlChange(PageControl);
    vcl::Application->ProcessMessages();
  }
  re_HTML->SetCaret(0, line);
  const Integer shown = re_HTML->GetVisibleExtent(1);
  re_HTML->SetTopLine(std::max<Integer>(0, line - shown / 2));
  re_HTML->SetFocus();
}

void Tfrm_Main::wb_BrowserBeforeNavigate2(vcl::TObject*, const AnsiString& url, bool& cancel) {
  // "goto_" links are the module's own commands: in the preview they lead
  // nowhere.
  if (url.size() > 3 && rtl::LowerCase(url).find("goto_") != AnsiString::npos) cancel = true;
}

void Tfrm_Main::FindInPreview() { wb_Browser->ShowFind(); }

void Tfrm_Main::PrintPreviewPage(TPreviewPrint kind) {
  // The page printed is the one this run loads: the browser holds the
  // print until that load has ended.
  RunPreview();
  // The browser's own print dialogs offer the file the user chose last;
  // before any was chosen, the file File, Print would offer.
  wb_Browser->SetPrintFileOffer(PrintFileProposal());
  switch (kind) {
    case TPreviewPrint::Print:
      wb_Browser->Print();
      break;
    case TPreviewPrint::Preview:
      wb_Browser->PrintPreview();
      break;
    case TPreviewPrint::Setup:
      wb_Browser->PrintWithPrompt();
      break;
  }
}

}  // namespace ide
