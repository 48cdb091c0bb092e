// The window's font and colour commands and its search: the colour dialog
// for the text and its background, the font dialog, and the find dialog
// that searches the view shown.
#include "htmledit/control/psHtmlEdit.h"  // before the parts that need its types
#include "htmledit/control/psBlockContext.h"
#include "ide/MainForm.h"

#include <cmath>
#include <cstdio>

#include "htmledit/doc/psTagStyles.h"
#include "memo/LumMemo.h"
#include "rtl/Strings.h"
#include "vcl/ColorDialog.h"
#include "vcl/FindDialog.h"
#include "vcl/FontDialog.h"
#include "vcl/WinApi.h"

namespace ide {

namespace {

// "#rrggbb" in lower-case hex, as style sheets write a colour.
AnsiString CssColorText(vcl::TColor color) {
  const vcl::TColor rgb = vcl::ColorToRGB(color);
  char text[8];
  std::snprintf(text, sizeof text, "#%.2x%.2x%.2x", vcl::GetRValue(rgb), vcl::GetGValue(rgb), vcl::GetBValue(rgb));
  return text;
}

}  // namespace

void Tfrm_Main::BindFormatCommands() {
  FontDialog = new vcl::TFontDialog(this);
  FontDialog->SetName("FontDialog");
  cd_ColorSelection = new vcl::TColorDialog(this);
  cd_ColorSelection->SetName("cd_ColorSelection");
  FindDialog1 = new vcl::TFindDialog(this);
  FindDialog1->SetName("FindDialog1");
  FindDialog1->OnFind = [this](vcl::TObject* s) { FindDialog1Find(s); };
  // The dialog keeps the keyboard while it is up, so Enter there searches
  // again; once it closes, the typing goes to the page, onto the match.
  FindDialog1->OnClose = [this](vcl::TObject*) {
    vcl::TWinControl* editor = PageControl->Visible() ? GetActiveEditor() : nullptr;
    BringToFront();
    if (editor && editor->CanFocus()) editor->SetFocus();
  };

  const auto colorsEnabled = [this] { return HTMLEdit->Showing() && HTMLEdit->IsCursorInBlock(); };
  FontColorAct->OnExecute = [this](vcl::TObject* s) { btn_FontColorClick(s); };
  FontColorAct->OnUpdate = [this, colorsEnabled](vcl::TObject*) { FontColorAct->SetEnabled(colorsEnabled()); };
  BkgColorAct->OnExecute = [this](vcl::TObject* s) { BkgColorActExecute(s); };
  BkgColorAct->OnUpdate = [this, colorsEnabled](vcl::TObject*) { BkgColorAct->SetEnabled(colorsEnabled()); };
  SearchFind->OnExecute = [this](vcl::TObject* s) { SearchFindFindDialogFind(s); };
  SearchFind->OnUpdate = [this](vcl::TObject*) { SearchFind->SetEnabled(PageOpenInProject()); };
  SearchFind->SetEnabled(true);
}

void Tfrm_Main::btn_FontColorClick(vcl::TObject*) {
  if (!cd_ColorSelection->Execute()) return;
  const htmldoc::TColor color = cd_ColorSelection->Color();
  if (HTMLEdit->HasTextSelection())
    HTMLEdit->SetSelectionColors(color, htmldoc::clNone);
  else
    HTMLEdit->SetCursorColors(color, htmldoc::clNone);
}

void Tfrm_Main::BkgColorActExecute(vcl::TObject*) {
  if (!cd_ColorSelection->Execute()) return;
  const vcl::TColor color = cd_ColorSelection->Color();
  if (HTMLEdit->HasTextSelection()) {
    // The colour replaces whatever inline formatting the selection had.
    HTMLEdit->RemoveSpanFromSelection("");
    HTMLEdit->AddSpanToSelection("<span style=\"background-color: " + CssColorText(color) + ";\">");
  } else if (HTMLEdit->IsCursorInBlock()) {
    HTMLEdit->GetCurrentBlock()->SetBackgroundColor(color);
  }
}

namespace {

// The first family of a CSS font list ("Arial, Helvetica, sans-serif"),
// without quotes.
AnsiString FirstFontFamily(const AnsiString& list) {
  AnsiString family = rtl::Trim(list.substr(0, list.find(',')));
  if (family.size() >= 2 && (family.front() == '"' || family.front() == '\'') && family.back() == family.front())
    family = family.substr(1, family.size() - 2);
  return family;
}

// A CSS size in the dialog's points: points as they are, pixels at 96 per
// inch; 0 for another unit or none.
Integer FontSizePoints(const htmldoc::TpsFontSizeValue& size) {
  constexpr rtl::Byte kPoints = 1, kPixels = 6;
  if (size.Value <= 0) return 0;
  if (size.Unit == kPoints) return static_cast<Integer>(std::lround(size.Value));
  if (size.Unit == kPixels) return static_cast<Integer>(std::lround(size.Value * 72 / 96));
  return 0;
}

}  // namespace

void Tfrm_Main::ChooseFont() {
  // The dialog starts from the font in effect at the caret (the page's
  // own font with a selection), and only what the user changes in it is
  // applied: confirming it untouched changes nothing.
  AnsiString family;
  htmldoc::TpsFontSizeValue size;
  HTMLEdit->GetCursorFontFamily(family);
  HTMLEdit->GetCursorFontSize(size);
  const htmldoc::TpsMarkupTag body("<body>");
  if (family.empty()) family = htmldoc::GetTagFontFamily(body, *HTMLEdit->StyleSheet());
  if (FontSizePoints(size) == 0) size = htmldoc::GetTagFontSize(body, *HTMLEdit->StyleSheet());
  vcl::TFont preset;
  if (!FirstFontFamily(family).empty()) preset.SetName(FirstFontFamily(family));
  if (FontSizePoints(size) > 0) preset.SetSize(FontSizePoints(size));
  preset.SetColor(vcl::clBlack);
  preset.SetStyle(HTMLEdit->GetFontStyleFlags());
  FontDialog->SetFont(&preset);
  if (!FontDialog->Execute()) return;
  const vcl::TFont& chosen = *FontDialog->Font();

  AnsiString declarations;
  const auto declare = [&declarations](const AnsiString& text) {
    declarations += (declarations.empty() ? "" : ";") + text;
  };
  if (rtl::CompareText(chosen.Name(), preset.Name()) != 0) declare("font-family:" + chosen.Name());
  if (chosen.Size() != preset.Size()) declare("font-size:" + std::to_string(chosen.Size()) + "pt");
  if (vcl::ColorToRGB(chosen.Color()) != vcl::ColorToRGB(preset.Color()))
    declare("color:" + CssColorText(chosen.Color()));
  if (chosen.Style().Contains(vcl::fsStrikeOut) && !preset.Style().Contains(vcl::fsStrikeOut))
    declare("text-decoration:line-through");
  if (!declarations.empty()) {
    const AnsiString span = "<span style=\"" + HtmlAttributeText(declarations) + "\">";
    if (HTMLEdit->HasTextSelection())
      HTMLEdit->AddSpanToSelection(span);
    else
      HTMLEdit->InsertSpanAtCursor(span);
  }
  // Bold, italic and underline are the editor's tags: each one ticked or
  // cleared in the dialog is put on or taken off.
  const std::pair<vcl::TFontStyle, const char*> tags[] = {
      {vcl::fsBold, "b"}, {vcl::fsItalic, "i"}, {vcl::fsUnderline, "u"}};
  for (const auto& [style, tag] : tags)
    if (chosen.Style().Contains(style) != preset.Style().Contains(style)) HTMLEdit->ToggleInlineTag(tag);
  FocusEditorOnVisual();
}

void Tfrm_Main::SearchFindFindDialogFind(vcl::TObject*) {
  if (PageControl->Visible() && PageControl->ActivePage() == ts_InternetExplorer && ShowBrowserFind) {
    ShowBrowserFind();
    return;
  }
  // The HTML editor's search knows no whole words.
  vcl::TFindOptions options = FindDialog1->Options();
  if (VisualEditing())
    options.Include(vcl::frHideWholeWord);
  else
    options.Exclude(vcl::frHideWholeWord);
  FindDialog1->SetOptions(options);
  FindDialog1->Execute();
}

void Tfrm_Main::FindDialog1Find(vcl::TObject*) {
  const AnsiString text = FindDialog1->FindText();
  const vcl::TFindOptions options = FindDialog1->Options();
  vcl::TWinControl* editor = PageControl->Visible() ? GetActiveEditor() : nullptr;
  bool found = false;
  if (editor == HTMLEdit) {
    // Module tags are searched as the page writes them.
    found = HTMLEdit->FindText(webExt_->LoadPage(text), true, options.Contains(vcl::frMatchCase),
                               options.Contains(vcl::frDown));
  } else if (memo::TLumMemo* memo = ActiveCodeEditor()) {
    found = memo->FindText(text, options) >= 0;
  }
  // A match is shown selected in the page while the dialog keeps the
  // keyboard: Enter searches on, and never types into the page.
  if (found) return;
  vcl::MessageBeep(vcl::MB_ICONASTERISK);
  vcl::MessageDlg(text + " was not found.", vcl::mtInformation, {vcl::mbOK}, 0);
}

}  // namespace ide
