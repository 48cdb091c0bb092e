// The source views ("BODY", "HTML", "Stylesheet", "Meta-Tags") and the
// editor's style sheet. The editor holds the only document: a view is
// filled from it when it is entered and written back when it is left.
#include <utility>
#include <vector>

#include "htmledit/doc/psStyleSheets.h"
#include "core/PrjManagerU.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/doc/psTagParser.h"
#include "ide/MainForm.h"
#include "memo/LumMemo.h"
#include "memo/LumMemoSource.h"
#include "rtl/Files.h"
#include "rtl/Strings.h"
#include "vcl/FileWatcher.h"
#include "vcl/ListView.h"
#include "vcl/StdCtrls.h"

namespace ide {

namespace {

// Where the body's content starts (after the "<body ...>" tag) and ends
// (at "</body>") in a whole page the editor wrote; npos when it has none.
bool FindBodyContent(const AnsiString& page, size_t& start, size_t& end) {
  const AnsiString lower = rtl::LowerCase(page);
  const size_t open = lower.find("<body");
  if (open == AnsiString::npos) return false;
  const size_t close = lower.find('>', open);
  if (close == AnsiString::npos) return false;
  const size_t bodyEnd = lower.rfind("</body>");
  if (bodyEnd == AnsiString::npos || bodyEnd < close) return false;
  start = close + 1;
  end = bodyEnd;
  return true;
}

}  // namespace

void Tfrm_Main::FillSourceView(memo::TLumMemoSource* source, const AnsiString& text) {
  ++fillingViews_;
  try {
    source->Lines()->LoadFromString(text);
  } catch (...) {
    --fillingViews_;
    sourceInEditor_.erase(source);
    throw;
  }
  --fillingViews_;
  sourceInEditor_[source] = source->Lines()->SaveToString();
}

bool Tfrm_Main::SourceDiffersFromEditor(memo::TLumMemoSource* source) {
  const auto known = sourceInEditor_.find(source);
  return known == sourceInEditor_.end() || known->second != source->Lines()->SaveToString();
}

void Tfrm_Main::re_bodyChange(vcl::TObject*) {
  if (fillingViews_ == 0) SetModified(true);
}

void Tfrm_Main::ResetStyleSheet() {
  HTMLEdit->LoadStyleSheetFromFile(ProgramDataFolder() + "Stylesheet.css", true);
  RefreshStyleSheetView();
}

void Tfrm_Main::RestyleFromSheets() {
  if (!IsHtmlName(pageFile_) || !HTMLEdit->RootWindow()) return;
  HTMLEdit->ReloadStyleSheets();
  RefreshStyleSheetView();
  RefillStyleCombo();
  WatchLinkedSheets();
}

void Tfrm_Main::WatchLinkedSheets() {
  std::vector<AnsiString> files;
  const htmldoc::TpsMarkupTagList& links = HTMLEdit->LinkTags();
  for (Integer i = 0; i < links.Count(); ++i) {
    const htmldoc::TpsMarkupTag* link = links.GetTag(i);
    if (rtl::LowerCase(link->GetAttribute("rel")) != "stylesheet") continue;
    const AnsiString href = link->GetAttribute("href");
    // A sheet of another site, or none named: nothing on this disk.
    if (href.empty() || href.find("://") != AnsiString::npos || !prjManager_->HasFileName()) continue;
    const AnsiString dir = prjManager_->GetProjectDir();
    // The file the page is served with now, and the one of its name in the
    // project's folder, which a file made there, or added, would be.
    if (const core::TprjfileCollectionItem* served = prjManager_->ServedFile(href))
      files.push_back(core::ResolveProjectPath(served->Name(), dir));
    files.push_back(core::ResolveProjectPath(href.substr(0, href.find_first_of("?#")), dir));
  }
  if (sheetWatcher_) sheetWatcher_->SetFiles(files);
}

void Tfrm_Main::RefreshStyleSheetView() {
  htmldoc::TpsStyleSheet* sheet = HTMLEdit->StyleSheet();
  sheet->Beautify = false;
  FillSourceView(stylememoSrc, "");
  FillSourceView(stylememoSrc, sheet->GetAsString());
}

std::vector<AnsiString> Tfrm_Main::PageClassNames() {
  std::vector<AnsiString> names;
  htmldoc::TpsStyleSheet* sheet = HTMLEdit->StyleSheet();
  for (Integer i = 0; i < sheet->GetCount(); ++i) {
    htmldoc::TpsStyle* style = sheet->GetStyle(i);
    // A class's later rule names the class its first rule names already.
    if (style && style->IsClass() && sheet->FirstRuleOf(i) == i) names.push_back(style->Name());
  }
  return names;
}

void Tfrm_Main::RefillStyleCombo() {
  rtl::TStrings* items = Cb_RibbonStyle->Items();
  items->Clear();
  items->Add("");
  for (const AnsiString& name : PageClassNames()) items->Add(name);
  Cb_RibbonStyle->SetItemIndex(0);
}

void Tfrm_Main::PageControlChanging(vcl::TObject*, bool& allowChange) {
  loadingError_ = false;
  SyncSourceToEditor();
  allowChange = !loadingError_;
  if (allowChange) RefillStyleCombo();
}

void Tfrm_Main::PageControlChange(vcl::TObject*) {
  SyncViews();
  // The user chose the page's own view to work in it: the keys go to the
  // page, not to the tab that was clicked.
  if (PageControl->ActivePage() == ts_HTMLEdit && HTMLEdit->CanFocus()) HTMLEdit->SetFocus();
}

void Tfrm_Main::ShowPage(vcl::TTabSheet* page) {
  PageControl->SetActivePage(page);
  SyncViews();
}

void Tfrm_Main::SyncViews() {
  vcl::TTabSheet* page = PageControl->ActivePage();
  if (page == ts_Stylesheet) {
    htmldoc::TpsStyleSheet* sheet = HTMLEdit->StyleSheet();
    sheet->Beautify = true;
    FillSourceView(stylememoSrc, sheet->GetAsString());
  } else if (page == ts_Body) {
    const AnsiString body = webExt_->SavePage(AddBodyDiv(HTMLEdit->SaveToString(false, true)));
    FillSourceView(BodyMemoSrc, body);
    re_body->SetSelStart(0);
    re_body->SetTopLine(0);
  } else if (page == ts_HTML) {
    FillSourceView(HTMLMemoSrc, webExt_->SavePage(HTMLEdit->SaveToString(true, true)));
  } else if (page == ts_MetaTags) {
    lv_Meta->Items()->Clear();
    const htmldoc::TpsMetaTagList& meta = HTMLEdit->MetaTags();
    for (Integer i = 0; i < meta.Count(); ++i) {
      const htmldoc::TpsMarkupTag* tag = meta.GetTag(i);
      vcl::TListItem* item = lv_Meta->Items()->Add();
      const AnsiString httpEquiv = WrittenAttribute(*tag, "http-equiv");
      if (!httpEquiv.empty()) {
        item->SetCaption("HTTP-EQUIV");
        item->SubItems()->Add(httpEquiv);
      } else {
        item->SetCaption("NAME");
        item->SubItems()->Add(WrittenAttribute(*tag, "name"));
      }
      item->SubItems()->Add(WrittenAttribute(*tag, "content"));
    }
  } else if (page == ts_InternetExplorer) {
    RunPreview();
  }
  const bool fonts = HTMLEdit->IsCursorInBlock() && HTMLEdit->Showing();
  Cb_ribbonFontPicker->SetEnabled(fonts);
  CB_RibbonfontSize->SetEnabled(fonts);
}

void Tfrm_Main::ReloadBodyKeepingHead(const AnsiString& body, bool keepStyleSheet) {
  // The page as the editor would write it, with the new body in place of
  // its own: title, meta tags, links, scripts and every other element of
  // the head come back as they were.
  const AnsiString page = HTMLEdit->SaveToString(true, true);
  size_t start = 0;
  size_t end = 0;
  AnsiString text = body;
  const bool inPage = FindBodyContent(page, start, end);
  if (inPage) text = page.substr(0, start) + body + page.substr(end);
  LoadUserText(std::move(text), keepStyleSheet, inPage ? start : 0, [&body] { return body; });
}

void Tfrm_Main::SyncSourceToEditor() {
  vcl::TTabSheet* page = PageControl->ActivePage();
  memo::TLumMemoSource* source = page == ts_Stylesheet ? stylememoSrc
                                 : page == ts_Body     ? BodyMemoSrc
                                 : page == ts_HTML     ? HTMLMemoSrc
                                                       : nullptr;
  if (!source || !SourceDiffersFromEditor(source)) return;
  const AnsiString shown = source->Lines()->SaveToString();
  if (page == ts_Stylesheet) {
    if (rtl::Trim(shown).empty()) return;
    // The whole sheet as the user left it: what changed is the user's and
    // goes into the page; what stayed keeps its origin.
    HTMLEdit->LoadStyleSheetFromString(webExt_->Parser()->PageToEditor(shown), true, htmldoc::soUser);
    ReloadBodyKeepingHead(HTMLEdit->SaveToString(false, true), true);
  } else if (page == ts_Body) {
    AnsiString body = AddBodyDiv(webExt_->LoadPage(shown));
    // The body went out of its markers to the view; text without a "<p>"
    // comes back without them, and module tags straight in the body are
    // refused where inside the markers they were taken.
    if (body.find(core::kBodyStartMarker) == AnsiString::npos)
      body = AnsiString(core::kBodyStartMarker) + body + core::kBodyEndMarker;
    ReloadBodyKeepingHead(body, true);
  } else {
    // The list ends its last line with a line end the view never showed:
    // after the page's end it would come back as a blank the page never had.
    AnsiString text = shown;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    LoadUserText(AddBodyDiv(webExt_->LoadPage(text)), false, 0,
                 [this, &text] { return AddBodyDiv(webExt_->LoadPage(text)); });
  }
  // A text the editor refused stays the view's own: leaving tries it again.
  if (!loadingError_ && !pageLoadFailed_) sourceInEditor_[source] = shown;
}

}  // namespace ide
