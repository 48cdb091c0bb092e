// Page open and save, the two save prompts, and the project's save.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "htmledit/control/psSmartTags.h"
#include "ide/MainForm.h"
#include "support/MoxProgressDialog.h"
#include "rtl/Clock.h"
#include "rtl/CodePages.h"
#include "rtl/Exceptions.h"
#include "rtl/Files.h"
#include "rtl/IniFiles.h"
#include "rtl/Strings.h"
#include "vcl/ListBox.h"
#include "vcl/WinApi.h"

namespace ide {

namespace {

// The file's bytes up to its first zero byte; false with the reason when
// the file cannot be read or is no text.
bool ReadPageBytes(const AnsiString& fileName, AnsiString& text, AnsiString& reason) {
  errno = 0;
  std::ifstream in(fileName, std::ios::binary);
  if (!in || rtl::DirectoryExists(fileName)) {
    reason = std::strerror(errno != 0 ? errno : EISDIR);
    return false;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    reason = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  const size_t zero = bytes.find('\0');
  if (!IsTextFile(bytes, zero)) {
    reason = "it is not a text file";
    return false;
  }
  if (zero != std::string::npos) bytes.resize(zero);
  text = std::move(bytes);
  return true;
}

// The length of the text a parse error quotes, as the editor's parser
// quotes it.
constexpr size_t kQuotedLength = 50;

// Which of the project's files is marked as the page open, in list order.
std::vector<bool> OpenFlags(const core::Tprjmanager& project) {
  std::vector<bool> flags;
  for (Integer i = 0; i < project.Count(); ++i) flags.push_back(project.Item(i)->Open());
  return flags;
}

}  // namespace

// A page stops at its first zero byte, but what stands before it is text;
// pictures, archives and programs fail at their first bytes.
bool IsTextFile(const std::string& bytes, size_t zero) {
  const size_t end = zero == std::string::npos ? bytes.size() : zero;
  for (size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r' && c != 0x1B) return false;
  }
  return zero == std::string::npos || bytes.find('<') < zero;
}

bool IsHtmlName(const AnsiString& fileName) {
  return rtl::LowerCase(rtl::ExtractFileExt(fileName)).find("htm") != AnsiString::npos;
}

AnsiString AddBodyDiv(const AnsiString& text) {
  return rtl::StringReplace(text, "<BODY></BODY>", "<BODY> <DIV> </DIV> </BODY>",
                            {rtl::TReplaceFlag::rfReplaceAll, rtl::TReplaceFlag::rfIgnoreCase});
}

bool Tfrm_Main::ConfirmSavePage() {
  if (!modified_) return true;
  vcl::MessageBeep(vcl::MB_ICONQUESTION);
  const Integer answer = vcl::MessageDlg("Save changes to file " + pageFile_, vcl::mtConfirmation, vcl::mbYesNoCancel, 0);
  if (answer == vcl::mrYes) btnSaveDocumentClick(this);
  return answer == vcl::mrYes || answer == vcl::mrNo;
}

bool Tfrm_Main::ProjectModified() const {
  return prjManager_->Modified() || projectSaveFailed_ || projectFlagsChanged_;
}

bool Tfrm_Main::ConfirmSaveProject() {
  if (!ProjectModified()) return true;
  const Integer answer = vcl::MessageDlg("Save changes to project " + prjManager_->GetFileName() + "?",
                                         vcl::mtConfirmation, vcl::mbYesNoCancel, 0);
  if (answer == vcl::mrYes) SaveProject();
  return answer == vcl::mrYes || answer == vcl::mrNo;
}

void Tfrm_Main::SaveProject() {
  rtl::TMemIniFile ini(prjManager_->GetFileName());
  prjManager_->SaveToIni(ini);
  webExt_->Simulator()->SaveToIni(ini);
  // The list clears its modified flag as it is written out; until the file
  // is on disk the project still counts as changed.
  projectSaveFailed_ = true;
  ini.UpdateFile();
  projectSaveFailed_ = false;
  projectFlagsChanged_ = false;
}

void Tfrm_Main::RememberOpenPage() {
  // A project reopens at the page last worked on. Opening a page changes
  // nothing else of the project, so a project file that holds what the
  // window holds takes the new flag at once; a changed project takes it
  // with its other changes when it is saved. The file's other sections
  // (the simulated values) stay as they are on disk.
  if (ProjectModified() || !prjManager_->FileNameExists()) return;
  try {
    rtl::TMemIniFile ini(prjManager_->GetFileName());
    prjManager_->SaveToIni(ini);
    ini.UpdateFile();
  } catch (const rtl::Exception&) {
    // Not written: closing the project asks to save it, and that save
    // reports why it fails.
    projectFlagsChanged_ = true;
  }
}

void Tfrm_Main::ShowHtmlSource(const AnsiString& text) {
  PageControl->SetActivePage(ts_HTML);
  FillSourceView(HTMLMemoSrc, webExt_->SavePage(text));
  // The text shown is the page's, which the editor could not take.
  sourceInEditor_.erase(HTMLMemoSrc);
}

AnsiString Tfrm_Main::DocumentTitle() const { return HTMLEdit->Title(); }

void Tfrm_Main::ApplyPageMetaTags() {
  const htmldoc::TpsMetaTagList& meta = HTMLEdit->MetaTags();
  HTMLEdit->SetReadOnly(meta.GetContentByName("readonly") == "true");
  if (meta.GetContentByName("revealtags") == "true") HTMLEdit->SetRevealTags(true);
  if (HTMLEdit->SmartTagsActive()) {
    if (htmledit::TpsSmartTagHandler* handler = HTMLEdit->SmartTags.GetHandlerByID(spellTagId_))
      handler->SetEnabled(meta.GetContentByName("spellchecker") != "false");
  }
}

void Tfrm_Main::SetContentTypeMeta() {
  // The code generator sets the charset meta tag of the charset it is asked
  // to write in; nothing is written for an empty chunk.
  htmldoc::TpsDataChunk none;
  Integer bodyStart = -1;
  Integer bodyEnd = -1;
  HTMLEdit->GenerateCodeToString(none, "utf-8", true, bodyStart, bodyEnd, false, false);
}

void Tfrm_Main::PageLoadProgress(Integer percent) {
  if (pageLoadStartedMs_ == 0 || !PageProgress) return;
  if (PageProgress->Window()) {
    // Drawn again at once.
    PageProgress->SetPosition(percent);
    return;
  }
  // A load that ends within the delay shows nothing.
  if (rtl::GetTickCount64() - pageLoadStartedMs_ < kPageProgressDelayMs) return;
  PageProgress->SetCaption("Opening page");
  PageProgress->SetText(rtl::ExtractFileName(pageFile_));
  // The window opens with the bar where the load stands.
  PageProgress->SetPosition(percent);
  PageProgress->Show();
  // The loop is held until the page is in: the window system is given its
  // turn to put the dialog up (no input is taken meanwhile), else it stays
  // an empty frame; then it is drawn now, and the window under it where the
  // dialog does not cover it.
  if (support::TfrmProgress* shown = PageProgress->Window()) shown->WaitOnScreen(1000);
  Repaint();
}

void Tfrm_Main::LoadEditorText(AnsiString text, bool keepStyleSheet) {
  // The text is the page as stored text already (UTF-8); a byte-order mark
  // tells the editor's parser so, over any charset the page's meta tags
  // name. The text goes on into the editor, which lets it go once read.
  ++fillingViews_;
  pageLoadFailed_ = false;
  // An open has started the clock already, before the page was read.
  const bool timed = pageLoadStartedMs_ == 0;
  if (timed) pageLoadStartedMs_ = std::max<uint64_t>(1, rtl::GetTickCount64());
  struct EndProgress {
    Tfrm_Main& F;
    bool Timed;
    ~EndProgress() {
      if (!Timed) return;
      F.pageLoadStartedMs_ = 0;
      if (F.PageProgress && F.PageProgress->Window()) F.PageProgress->Hide();
    }
  } endProgress{*this, timed};
  try {
    text.insert(0, "\xEF\xBB\xBF");
    HTMLEdit->LoadFromString(std::move(text), keepStyleSheet, false);
  } catch (...) {
    pageLoadFailed_ = true;
    --fillingViews_;
    WatchLinkedSheets();
    throw;
  }
  --fillingViews_;
  WatchLinkedSheets();
}

void Tfrm_Main::LoadUserText(AnsiString text, bool keepStyleSheet, size_t offset,
                             std::function<AnsiString()> userText) {
  struct Forget {
    TUserTextOfLoad& Origin;
    ~Forget() { Origin = {}; }
  } forget{userTextOfLoad_};
  userTextOfLoad_ = {offset, std::move(userText)};
  LoadEditorText(std::move(text), keepStyleSheet);
}

AnsiString Tfrm_Main::QuoteUserText(const AnsiString& message) {
  const htmldoc::TpsParsePlace& place = HTMLEdit->LoadingErrorPlace();
  if (place.Position == htmldoc::TpsParsePlace::npos || !userTextOfLoad_.Text) return message;
  const AnsiString quoted = "near \"" + place.Context + "\".";
  if (message.size() < quoted.size() || message.compare(message.size() - quoted.size(), quoted.size(), quoted) != 0 ||
      place.Position < place.Context.size())
    return message;
  try {
    const AnsiString user = userTextOfLoad_.Text();
    const size_t from = userTextOfLoad_.Offset;
    const size_t to = from + user.size();
    // The quote is the loaded text before the place: what of it lies in
    // the user's text must be that text, or the place is not where the
    // window thinks its text lies.
    const size_t quoteFrom = place.Position - place.Context.size();
    const size_t overlapFrom = std::max(quoteFrom, from);
    const size_t overlapTo = std::min(place.Position, to);
    if (overlapFrom < overlapTo &&
        user.compare(overlapFrom - from, overlapTo - overlapFrom, place.Context, overlapFrom - quoteFrom,
                     overlapTo - overlapFrom) != 0)
      return message;
    // A parse that ran on into the end of the page stopped, for the user,
    // at the end of the text typed.
    const size_t end = std::clamp(place.Position, from, to) - from;
    if (end == 0) return message;
    AnsiString typed = webExt_->SavePage(user.substr(0, end));
    // The view's line end after the last line is no text of the user's.
    while (!typed.empty() && (typed.back() == '\n' || typed.back() == '\r')) typed.pop_back();
    // As many characters as the parser quotes, from a whole character.
    size_t start = typed.size() > kQuotedLength ? typed.size() - kQuotedLength : 0;
    while (start < typed.size() && (static_cast<unsigned char>(typed[start]) & 0xC0) == 0x80) ++start;
    return message.substr(0, message.size() - quoted.size()) + "near \"" + typed.substr(start) + "\".";
  } catch (const rtl::Exception&) {
    return message;
  }
}

void Tfrm_Main::OpenPage(const AnsiString& fileName) {
  // Only a page goes into the editor. Taking another file's name for the
  // page shown would save nothing any more (Save writes pages only), count
  // no edit as a change and let the next page throw the typing away: the
  // page open now stays open, under its own name and with its own state.
  if (!IsHtmlName(fileName)) return;
  // Reading the file and its module tags counts towards the second after
  // which the load shows its progress.
  const uint64_t started = std::max<uint64_t>(1, rtl::GetTickCount64());
  // A page that cannot be read is reported, and the page open now stays
  // open under its own name, so that no Save writes it over the file.
  AnsiString bytes;
  AnsiString reason;
  if (!ReadPageBytes(fileName, bytes, reason)) {
    vcl::MessageBeep(vcl::MB_ICONHAND);
    vcl::MessageDlg("Cannot read " + fileName + ": " + reason, vcl::mtError, {vcl::mbOK}, 0);
    return;
  }
  const std::vector<bool> openBefore = OpenFlags(*prjManager_);
  if (!pageFile_.empty())
    if (core::TprjfileCollectionItem* item = prjManager_->FindFile(pageFile_)) item->SetOpen(false);
  pageFile_ = fileName;
  pageDir_ = rtl::ExtractFilePath(fileName);
  // The simulator's messages name lines of the page they were made from:
  // kept, a double click on one would lead to that line of this page.
  SimErrorListBox->Items()->Clear();
  // Pictures are the project's: one of the same name cached for another
  // project is not this page's.
  HTMLEdit->SetImageFolder(prjManager_->GetProjectDir());
  ResetStyleSheet();
  PageControl->SetActivePage(ts_HTMLEdit);
  // The views are set without their change events, which clear the last
  // page's loading error: kept, it would send this page to the HTML view
  // and silence its own error.
  loadingError_ = false;
  // The editor takes its final size before the page goes in: shown only
  // afterwards, it would lay the whole page out a second time (and hold
  // two copies of it meanwhile).
  ShowPageControlForPage();
  // The file's bytes go once decoded, and the text once the editor has
  // read it: a big page held as text beside its elements and their layout
  // would raise the peak of the open by the page's size. Should the load
  // fail, the source view shows the text read from the file again.
  AnsiString text = rtl::ReadStoredText(std::exchange(bytes, AnsiString()));
  bool handedOver = false;
  const auto textForSourceView = [&]() -> AnsiString {
    if (!handedOver) return text;
    AnsiString again, why;
    if (!ReadPageBytes(fileName, again, why)) return AnsiString();
    AnsiString decoded = rtl::ReadStoredText(std::move(again));
    try {
      return AddBodyDiv(webExt_->LoadPage(decoded));
    } catch (const rtl::Exception&) {
      return decoded;
    }
  };
  bool failed = false;
  try {
    text = AddBodyDiv(webExt_->LoadPage(text));
    {
      struct OpenTimer {
        Tfrm_Main& F;
        ~OpenTimer() {
          F.pageLoadStartedMs_ = 0;
          if (F.PageProgress && F.PageProgress->Window()) F.PageProgress->Hide();
        }
      } timer{*this};
      pageLoadStartedMs_ = started;
      handedOver = true;
      LoadUserText(std::move(text), false, 0, textForSourceView);
    }
    ApplyPageMetaTags();
    SetContentTypeMeta();
    SetModified(false);
    docHistory_->Add(fileName);
  } catch (const rtl::Exception&) {
    failed = true;
  }
  if (failed) ShowHtmlSource(textForSourceView());
  ShowStatus(0, DocumentTitle());
  ShowStatus(1, rtl::ExtractFileName(fileName));
  RefreshStyleSheetView();
  if (loadingError_) ShowHtmlSource(textForSourceView());
  if (core::TprjfileCollectionItem* item = prjManager_->FindFile(fileName)) item->SetOpen(true);
  if (OpenFlags(*prjManager_) != openBefore) RememberOpenPage();
  SetModified(false);
  RefillStyleCombo();
  psHtmlEditActionList1Update();
}

bool Tfrm_Main::WritePage(const AnsiString& fileName) {
  SyncSourceToEditor();
  // What the editor holds after a failed load is its empty paragraph, not
  // the page: the file keeps its text until the page loads (mended in the
  // HTML view).
  if (pageLoadFailed_) {
    vcl::MessageBeep(vcl::MB_ICONHAND);
    vcl::MessageDlg(fileName + " was not saved: its text did not load as a page.", vcl::mtError, {vcl::mbOK}, 0);
    return false;
  }
  const AnsiString html = HTMLEdit->SaveToString(true, true);
  const AnsiString page = webExt_->SavePage(html);
  // A temporary file beside the page takes its place only once it is
  // written whole.
  rtl::WriteFileAtomically(fileName, page);
  pageFile_ = fileName;
  SetModified(false);
  // The page written is the one worked on: a new page becomes the page its
  // project reopens at once it is on disk (not before: a new page never
  // saved leaves no file to open).
  if (core::TprjfileCollectionItem* item = prjManager_->FindFile(fileName); item && !item->Open()) {
    for (Integer i = 0; i < prjManager_->Count(); ++i) prjManager_->Item(i)->SetOpen(false);
    item->SetOpen(true);
    RememberOpenPage();
  }
  return true;
}

void Tfrm_Main::SavePage() {
  if (IsHtmlName(pageFile_)) WritePage(pageFile_);
}

void Tfrm_Main::SavePageAs() {
  PrepareFileDialog(SaveDialog, "", "HTML Files|*.html;*.htm", pageDir_,
                    docHistory_->Count() > 0 ? (*docHistory_)[docHistory_->Count() - 1] : AnsiString(), ".html");
  if (!SaveDialog->Execute()) return;
  const AnsiString chosen = SaveDialog->FileName();
  core::TprjfileCollectionItem* item = pageFile_.empty() ? nullptr : prjManager_->FindFile(pageFile_);
  // The project follows the page only once the page is written: a page
  // refused or failed keeps its entry, and Save Project keeps the file.
  if (!WritePage(chosen)) return;
  if (item) item->SetName(chosen);
  RefreshProjectTree();
  ShowStatus(0, DocumentTitle());
  ShowStatus(1, rtl::ExtractFileName(chosen));
}

void Tfrm_Main::NewDocument() {
  ResetStyleSheet();
  pageLoadFailed_ = false;
  // The new page is shown where it is written, as an opened page is: a
  // source view or the preview left in front would go on showing the last
  // page, and what was typed there would make the new page a copy of it.
  // Set without the change events, so that no view's text is read back.
  PageControl->SetActivePage(ts_HTMLEdit);
  loadingError_ = false;
  ShowPageControlForPage();
  ++fillingViews_;
  HTMLEdit->LoadHTML("<p></p>");
  --fillingViews_;
  WatchLinkedSheets();
  HTMLEdit->SetReadOnly(false);
  SimErrorListBox->Items()->Clear();
  docHistory_->Add("New Document.html");
  ShowStatus(0, "New document");
  ShowStatus(1, "");
  SetModified(false);
}

void Tfrm_Main::NewPage() {
  if (!ConfirmSavePage()) return;
  // No name proposed: a pattern in the name box would list other files
  // than the filter does, and a name typed without an extension gets
  // ".html". The project's pages are listed by both their endings.
  PrepareFileDialog(SaveDialog, "", "HTML|*.html;*.htm|Text file|*.txt", "", "", "*.html");
  if (!SaveDialog->Execute()) return;
  const AnsiString chosen = SaveDialog->FileName();
  NewDocument();
  pageFile_ = chosen;
  pageDir_ = rtl::ExtractFilePath(chosen);
  ShowStatus(0, DocumentTitle());
  ShowStatus(1, rtl::ExtractFileName(chosen));
  prjManager_->AddFile(chosen);
  RefreshProjectTree();
  RefillStyleCombo();
  psHtmlEditActionList1Update();
  if (HTMLEdit->CanFocus()) HTMLEdit->SetFocus();
}

bool Tfrm_Main::SelectPageFile(AnsiString& fileName) {
  PrepareFileDialog(OpenDialog, "", "HTML Files|*.htm;*.html", "", "", "");
  if (!OpenDialog->Execute()) return false;
  fileName = OpenDialog->FileName();
  // The window is drawn again where the dialog stood before a long page
  // holds the loop: the closed dialog is not left on it meanwhile.
  Repaint();
  return true;
}

void Tfrm_Main::HtmlEditDocumentLoadingError(vcl::TObject*, const AnsiString&, const AnsiString& message) {
  pageLoadFailed_ = true;
  if (loadingError_) return;
  vcl::MessageBeep(vcl::MB_ICONWARNING);
  vcl::MessageDlg("Document loading error " + webExt_->SavePage(QuoteUserText(message)), vcl::mtWarning, {vcl::mbOK},
                  0);
  loadingError_ = true;
}

void Tfrm_Main::btnLoadDocumentClick(vcl::TObject*) {
  if (!ConfirmSavePage()) return;
  AnsiString fileName;
  if (SelectPageFile(fileName)) OpenPage(fileName);
}

void Tfrm_Main::btnSaveDocumentClick(vcl::TObject*) { SavePage(); }
void Tfrm_Main::btnSaveAsClick(vcl::TObject*) { SavePageAs(); }
void Tfrm_Main::btnNewClick(vcl::TObject*) { NewPage(); }

}  // namespace ide
