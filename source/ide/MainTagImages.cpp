// Module tags as pictures in the editor: the editor hands every tag it does
// not know to the window, which shows a module tag as a small picture whose
// source name carries the tag's command text, turns the picture back into
// the tag when the editor writes HTML, and inserts, edits, copies and
// pastes tags.
#include "controls/LumMenus.h"
#include "core/PrjManagerU.h"
#include "core/VormekCmdU.h"
#include "htmledit/control/psHtmlEdit.h"  // before the parts that need its types
#include "htmledit/control/psBlockContext.h"
#include "htmledit/control/psObjectSelection.h"
#include "ide/CategoryButtons.h"
#include "ide/MainForm.h"
#include "support/MoxProgressDialog.h"
#include "rtl/Convert.h"
#include "rtl/Files.h"
#include "rtl/Strings.h"
#include "vcl/FileWatcher.h"
#include "vcl/Clipbrd.h"
#include "vcl/Menus.h"
#include "vcl/Pictures.h"
#include "vcl/StdCtrls.h"
#include "vcl/WinApi.h"

namespace ide {

namespace {

// Compares character codes directly, so the answer does not depend on the locale. "_" is left out
// of the set on purpose of the encoding: EscapeTagText uses it as the marker of a coded byte.
bool IsPlainNameByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Accepts both letter cases, though EscapeTagText writes capitals only. The -1 tells
// UnescapeTagText that the character is no hex digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// The result is the prefix and then the text, with each byte outside the plain set written as "_"
// and two hex digits. "_" itself becomes "_5F", so after the prefix an underscore can only open a
// code. The text "<a 1>" gives the prefix followed by "_3Ca_201_3E".
AnsiString EscapeTagText(const AnsiString& text) {
  // Only letters, digits and "-" stand as they are: any other byte could
  // come back from the code generator written another way ("&amp;",
  // quotes, characters of other encodings), and the road back would then
  // miss the picture.
  static const char kHex[] = "0123456789ABCDEF";
  AnsiString out = kTagImagePrefix;
  for (char ch : text) {
    // Where char is signed, a byte above 127 would be negative, and c >> 4 would then index
    // outside kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (IsPlainNameByte(c)) {
      out += ch;
    } else {
      out += '_';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Expects the source without the prefix. An "_" that two hex digits do not follow is copied as it
// stands, so a malformed source yields odd text instead of an error.
AnsiString UnescapeTagText(const AnsiString& escaped) {
  AnsiString out;
  for (size_t i = 0; i < escaped.size(); ++i) {
    // Both digits must lie inside the string: for "_3C" at i = 0 the test 2 < 3 holds, while a
    // trailing "_3" fails it and is copied.
    if (escaped[i] == '_' && i + 2 < escaped.size()) {
      const int high = HexValue(escaped[i + 1]);
      const int low = HexValue(escaped[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        // With the loop's own step this moves past all three characters of the code.
        i += 2;
        continue;
      }
    }
    out += escaped[i];
  }
  return out;
}

// HTMLEditRecreateCustomTag searches the editor's HTML for this very string, so a change to the
// attributes, their order or the spacing must match what the editor writes. The source goes in
// unquoted, which holds because EscapeTagText codes quotes and angle brackets.
AnsiString TagImageHtmlForSource(const AnsiString& source) {
  return "<img src=\"" + source + "\" alt=\"A device Command\" />";
}

// Leaves the width of "AB" free on the left and right and half a line above and below. With "AB"
// 18 wide and a text of 100 by 16, the picture is 136 by 32. The canvas must already carry the
// font used for drawing.
vcl::TSize TagPictureSize(vcl::TCanvas& canvas, const AnsiString& text) {
  const Integer a = canvas.TextWidth("AB");
  const Integer h = canvas.TextHeight(text);
  return {canvas.TextWidth(text) + 2 * a, 2 * h};
}

// Expects a canvas of at least TagPictureSize for the same text and font, since it measures again
// and does not resize anything.
void DrawTagPicture(vcl::TCanvas& canvas, const AnsiString& text) {
  const Integer a = canvas.TextWidth("AB");
  const Integer h = canvas.TextHeight(text);
  const vcl::TSize size = TagPictureSize(canvas, text);
  canvas.Brush()->SetStyle(vcl::bsSolid);
  // Whatever the rounded frame leaves uncovered keeps this colour, which HTMLEditRequestImage
  // declares transparent, so the page shows through at the corners.
  canvas.Brush()->SetColor(kTagPictureGround);
  canvas.FillRect(vcl::Rect(0, 0, size.cx, size.cy));
  canvas.Brush()->SetColor(vcl::clWhite);
  canvas.Pen()->SetColor(vcl::clBlack);
  canvas.Pen()->SetStyle(vcl::psSolid);
  canvas.Pen()->SetWidth(2);
  canvas.RoundRect(2, 2, size.cx - 2, size.cy - 2, 15, 15);
  canvas.Font()->SetColor(vcl::clBlack);
  // A clear brush keeps TextOut from painting a box behind the letters; the solid style is put
  // back afterwards.
  canvas.Brush()->SetStyle(vcl::bsClear);
  // Centres the text in height: with a size of 32 and a line of 16 it starts at y = 8.
  canvas.TextOut(a, (size.cy - h) / 2, text);
  canvas.Brush()->SetStyle(vcl::bsSolid);
}

// Parsing, recreating and editing a tag all get their source here, so that one tag text gives one
// picture source wherever it is built.
AnsiString Tfrm_Main::BuildTagImageSource(const AnsiString& tagText) {
  return EscapeTagText(webExt_->Parser()->GetCommandText(tagText));
}

AnsiString Tfrm_Main::TagImageHtml(const AnsiString& tagText) {
  return TagImageHtmlForSource(BuildTagImageSource(tagText));
}

void Tfrm_Main::BindEditorEvents() {
  using htmldoc::TObjectPtr;
  HTMLEdit->OnSupportedCustomTag = [this](TObjectPtr, const htmldoc::TpsMarkupTag& tag, bool& supported) {
    HTMLEditSupportedCustomTag(tag, supported);
  };
  HTMLEdit->OnParseCustomTag = [this](TObjectPtr, htmldoc::TpsMarkupTag& tag, AnsiString& replace) {
    HTMLEditParseCustomTag(tag, replace);
  };
  HTMLEdit->OnRecreateCustomTag = [this](TObjectPtr, htmldoc::TpsMarkupTag& tag, const AnsiString& replacedBy) {
    HTMLEditRecreateCustomTag(tag, replacedBy);
  };
  // The requested width and height are passed on but not used; the picture's own size decides.
  HTMLEdit->OnRequestImage = [this](TObjectPtr, Integer id, Integer w, Integer h, vcl::TGraphic*& graphic,
                                    vcl::TPicture*& container) { HTMLEditRequestImage(id, w, h, graphic, container); };
  HTMLEdit->OnImageMouseEnter = [this](TObjectPtr, htmledit::TpsImage* image, vcl::TCursor& cursor) {
    HTMLEditImageMouseEnter(image, cursor);
  };
  HTMLEdit->OnImageMouseLeave = [this](TObjectPtr) { ShowStatus(2, ""); };
  HTMLEdit->OnImageClicked = [](TObjectPtr, htmledit::TpsImage*, vcl::TMouseButton, const vcl::TPoint&,
                                bool& select) { select = true; };
  HTMLEdit->OnImageDoubleClicked = [this](TObjectPtr, htmledit::TpsImage* image, const vcl::TPoint&) {
    HTMLEditImageDoubleClicked(image);
  };
  HTMLEdit->OnImageSelected = [this](TObjectPtr, htmledit::TpsImage* image, bool& resizable, bool& movable) {
    HTMLEditImageSelected(image, resizable, movable);
  };
  HTMLEdit->OnImageUnselected = [this](TObjectPtr) { HTMLEditImageUnselected(); };
  HTMLEdit->OnImageStartDragging = [this](TObjectPtr, htmledit::TpsImage* image,
                                          htmldoc::TpsAllowedDragAlignments& alignments) {
    HTMLEditImageStartDragging(image, alignments);
  };
  HTMLEdit->OnImageConfirmResize = [this](TObjectPtr, htmledit::TpsImage*, Integer, Integer, bool& confirm) {
    HTMLEditImageConfirmResize(confirm);
  };
  // Repaint draws the bar at once, so the size keeps up with the mouse during the drag.
  HTMLEdit->OnImageResizingSizeChanged = [this](TObjectPtr, htmledit::TpsImage*, Integer width, Integer height) {
    ShowStatus(2, "(" + rtl::IntToStr(width) + "," + rtl::IntToStr(height) + ")");
    StatusBar->Repaint();
  };
  HTMLEdit->OnPasteFromClipboard = [this](TObjectPtr, bool& handled) { HtmlEditPasteFromClipboard(handled); };
  HTMLEdit->OnSaveTag = [](TObjectPtr, htmldoc::TpsMarkupTag&, bool& remove) { remove = false; };
  PageProgress = new support::TMoxProgressDialog(this);
  PageProgress->SetName("PageProgress");
  PageProgress->SetShowCancel(false);
  HTMLEdit->OnLoadProgress = [this](TObjectPtr, Integer percent) { PageLoadProgress(percent); };
  HTMLEdit->OnDocumentLoadingError = [this](TObjectPtr, const AnsiString& className, const AnsiString& message) {
    HtmlEditDocumentLoadingError(this, className, message);
  };
  // A sheet the page links to, changed on disk, restyles the page at once.
  sheetWatcher_ = new vcl::TFileWatcher(this);
  sheetWatcher_->OnChange = [this](vcl::TObject*) { RestyleFromSheets(); };
  HTMLEdit->OnLoadExternalStylesheet = [this](TObjectPtr, const htmldoc::TpsMarkupTag& link) {
    // The page shows with the sheet the module serves it: an active file
    // of the project, as the image and the preview hold it. A sheet that
    // merely lies in the folder is in neither; the preview says so.
    const core::TprjfileCollectionItem* served = prjManager_->ServedFile(link.GetAttribute("href"));
    // A link to a sheet the project does not serve loads nothing here.
    if (!served) return;
    const AnsiString file = core::ResolveProjectPath(served->Name(), prjManager_->GetProjectDir());
    if (rtl::FileExists(file)) HTMLEdit->LoadStyleSheetFromFile(file, false, htmldoc::soLinked);
  };
  // The Commands group's Insert: the tag chosen in the combo beside it.
  if (auto* insert = dynamic_cast<vcl::TControl*>(FindComponent("InsertZelBtn")))
    insert->OnClick = [this](vcl::TObject* s) { InsertZelBtnClick(s); };
  HTMLEdit->OnDocumentChanged = [this](TObjectPtr) {
    UpdateLinkControls();
    UpdateBlockControls();
    UpdateFontControls();
    ShowTableCell();
    // While fillingViews_ is above zero the controls still follow the document, but the change
    // does not count as an edit by the user.
    if (fillingViews_ == 0) SetModified(true);
  };
}

void Tfrm_Main::HTMLEditSupportedCustomTag(const htmldoc::TpsMarkupTag&, bool& supported) { supported = true; }

// Leaving replace untouched keeps a tag that is not the module's. For a device tag the text is put
// together again from name and attributes, each value in double quotes, and replaced by its
// picture.
void Tfrm_Main::HTMLEditParseCustomTag(htmldoc::TpsMarkupTag& tag, AnsiString& replace) {
  if (!webExt_->IsDeviceTag("<" + tag.GetName() + "/>")) return;
  AnsiString text = "<" + tag.GetName();
  for (Integer i = 0; i < tag.GetAttributeCount(); ++i)
    text += " " + tag.GetAttributeName(i) + "=\"" + tag.GetAttributeValue(i) + "\"";
  text += ">";
  replace = TagImageHtml(text);
}

// The way back from HTMLEditParseCustomTag: builds the picture HTML from the tag's text and swaps
// it for that text inside replacedBy, what the editor wrote in the tag's place. Words typed beside
// the picture stay in the result.
void Tfrm_Main::HTMLEditRecreateCustomTag(htmldoc::TpsMarkupTag& tag, const AnsiString& replacedBy) {
  // Read before OnGetText is set below, after which GetText would return the replaced content.
  const AnsiString tagText = tag.GetText();
  if (!webExt_->IsDeviceTag(tagText)) return;
  const AnsiString picture = TagImageHtml(tagText);
  const rtl::TReplaceFlags flags{rtl::TReplaceFlag::rfReplaceAll, rtl::TReplaceFlag::rfIgnoreCase};
  // The forms with a "&nbsp;" come first, as replacing the bare picture first would leave the
  // space in the page. With a space on both sides only the following one goes, because the picture
  // is already gone when the second pass runs.
  AnsiString text = rtl::StringReplace(replacedBy, picture + "&nbsp;", tagText, flags);
  text = rtl::StringReplace(text, "&nbsp;" + picture, tagText, flags);
  text = rtl::StringReplace(text, picture, tagText, flags);
  // With nothing but blanks left, the tag stays as it was.
  if (rtl::Trim(text).empty()) return;
  tag.SetContent(text);
  tag.SetTagType(htmldoc::ttEmpty);
  // Captures nothing and reads the content from the sender, so the handler stays valid after this
  // method has returned.
  tag.OnGetText = [](htmldoc::TObjectPtr sender, AnsiString& out) {
    out = static_cast<htmldoc::TpsMarkupTag*>(sender)->GetContent();
  };
}

void Tfrm_Main::HTMLEditRequestImage(Integer imageID, Integer, Integer, vcl::TGraphic*& graphic,
                                     vcl::TPicture*& container) {
  const AnsiString source = HTMLEdit->GetImageSrc(imageID);
  // Searched anywhere in the source, so a path in front of the prefix does no harm: the text is
  // taken from behind the prefix.
  const size_t prefix = source.find(kTagImagePrefix);
  if (prefix == AnsiString::npos) {
    const AnsiString file = prjManager_->GetProjectDir() + source;
    if (rtl::FileExists(file)) {
      auto picture = std::make_unique<vcl::TPicture>();
      picture->LoadFromFile(file);
      graphic = picture->Graphic();
      // Released only after loading, so a load that raises still frees the picture.
      container = picture.release();
      return;
    }
    graphic = nullptr;
    container = nullptr;
    const AnsiString placeholder = ProgramDataFolder() + "Placeholder.bmp";
    if (rtl::FileExists(placeholder)) {
      auto picture = std::make_unique<vcl::TPicture>();
      picture->LoadFromFile(placeholder);
      graphic = picture->Graphic();
      container = picture.release();
      return;
    }
    // Without the shipped picture a grey box with a cross stands in, drawn
    // here, so a missing file never stops the page from painting.
    auto box = std::make_unique<vcl::TBitmap>();
    box->SetSize(32, 32);
    vcl::TCanvas* c = box->Canvas();
    c->Brush()->SetColor(0xE0E0E0);
    c->Pen()->SetColor(0x808080);
    c->Pen()->SetWidth(1);
    c->Rectangle(0, 0, 32, 32);
    c->MoveTo(4, 4);
    c->LineTo(28, 28);
    // LineTo leaves out its end point, so this line runs from x = 27 down to 4 and mirrors the
    // other diagonal.
    c->MoveTo(27, 4);
    c->LineTo(3, 28);
    graphic = box.release();
    return;
  }
  auto bitmap = std::make_unique<vcl::TBitmap>();
  bitmap->SetTransparent(true);
  bitmap->SetTransparentColor(kTagPictureGround);
  vcl::TCanvas* canvas = bitmap->Canvas();
  // The font is set before measuring, since the bitmap's size comes from the text in this font.
  canvas->Font()->SetSize(10);
  canvas->Font()->SetStyle({});
  const AnsiString text = UnescapeTagText(source.substr(prefix + sizeof(kTagImagePrefix) - 1));
  const vcl::TSize size = TagPictureSize(*canvas, text);
  bitmap->SetSize(size.cx, size.cy);
  DrawTagPicture(*bitmap->Canvas(), text);
  graphic = bitmap.release();
}

// Judges by the tag's name alone, without attributes, and answers false for no image or an image
// without a custom tag.
bool Tfrm_Main::ImageHasDeviceTag(htmledit::TpsImage* image) const {
  return image && image->CustomTag && webExt_->IsDeviceTag("<" + image->CustomTag->GetName() + ">");
}

bool Tfrm_Main::SelectedImageIsDeviceTag() { return ImageHasDeviceTag(HTMLEdit->SelectedImage()); }

void Tfrm_Main::HTMLEditImageMouseEnter(htmledit::TpsImage* image, vcl::TCursor& cursor) {
  // Over a module tag both the cursor and the status text stay as they are, so the coded source is
  // not shown to the user.
  if (image && image->CustomTag && webExt_->IsDeviceTag(image->CustomTag->GetText())) return;
  ShowStatus(2, image ? image->GetSrc() : AnsiString());
  cursor = vcl::crArrow;
}

void Tfrm_Main::HTMLEditImageDoubleClicked(htmledit::TpsImage* image) {
  // Posted, not called, so the editor finishes its mouse handling before the message is processed.
  if (ImageHasDeviceTag(image)) vcl::PostMessage(Handle(), WM_EDITDEVICETAG, 0, 0);
}

// The edit command follows the image's tag, while resizing, dragging and the menu follow the
// prefix in its source. A tag picture takes its size from its text, so it gets no resizing and the
// editor's general menu in place of the image menu.
void Tfrm_Main::HTMLEditImageSelected(htmledit::TpsImage* image, bool& resizable, bool& movable) {
  EdtZelExt->SetEnabled(ImageHasDeviceTag(image));
  const bool tagPicture = image && image->GetSrc().find(kTagImagePrefix) != AnsiString::npos;
  if (tagPicture) {
    resizable = false;
    movable = false;
    HTMLEdit->SetImagePopupMenu(EditorMenu);
    return;
  }
  resizable = true;
  movable = true;
  const bool linked = image && image->LinkTag;
  // Exactly one of the two link commands is enabled, by whether the image already has a link
  // around it.
  mi_CreateImageLink->SetEnabled(!linked);
  mi_DeleteImageLink->SetEnabled(linked);
  HTMLEdit->SetImagePopupMenu(pm_Image);
}

void Tfrm_Main::HTMLEditImageUnselected() {
  ShowStatus(2, "");
  EdtZelExt->SetEnabled(false);
  // Undoes the menu change that selecting a tag picture makes.
  HTMLEdit->SetImagePopupMenu(pm_Image);
}

// An empty set offers no place to drop an image that belongs to a custom tag.
void Tfrm_Main::HTMLEditImageStartDragging(htmledit::TpsImage* image, htmldoc::TpsAllowedDragAlignments& alignments) {
  if (image && image->CustomTag)
    alignments = {};
  else
    alignments = {htmldoc::adaLeft, htmldoc::adaCenter, htmldoc::adaRight};
}

void Tfrm_Main::HTMLEditImageConfirmResize(bool& confirm) {
  // No resizing while a custom tag surrounds the caret.
  htmledit::TpsBlock* block = HTMLEdit->IsCursorInBlock() ? HTMLEdit->GetCurrentBlock() : nullptr;
  confirm = !(block && block->GetCustomTags() && block->GetCustomTags()->HasCustomTag());
}

// Works on the image selected when the message arrives, which may differ from the one
// double-clicked, so the test is made again. The attributes go to the tag's editor as "name=value"
// lines; when EditTag returns false, tag and picture stay unchanged.
void Tfrm_Main::EditDeviceTagMessage() {
  htmledit::TpsImage* image = HTMLEdit->SelectedImage();
  if (!ImageHasDeviceTag(image)) return;
  rtl::TStringList lines;
  htmldoc::TpsMarkupTag& tag = *image->CustomTag;
  for (Integer i = 0; i < tag.GetAttributeCount(); ++i)
    lines.Add(tag.GetAttributeName(i) + "=" + tag.GetAttributeValue(i));
  AnsiString newText;
  if (!webExt_->EditTag(lines, newText)) return;
  tag.SetText(newText);
  // Tag and picture must change together: HTMLEditRecreateCustomTag derives the picture from the
  // tag's text and would not find one with the old source.
  image->SetSrc(BuildTagImageSource(newText));
}

void Tfrm_Main::InsertDeviceTag(core::TzelWebCmd* tagType) {
  // Asked of the editor itself: the command's enabled state follows the
  // selection only at the next update round.
  if (!tagType || SelectedImageIsDeviceTag()) return;
  AnsiString text;
  if (tagType->InsertTag(*webExt_->Parser(), text)) HTMLEdit->InsertHTML(text, false);
}

void Tfrm_Main::InsertZelBtnClick(vcl::TObject*) {
  const Integer index = ZelExtCB->ItemIndex();
  // The index is -1 when nothing is chosen in the combo.
  if (index < 0) return;
  // The combo holds the tag list's commands, as the palette does.
  InsertDeviceTag(static_cast<core::TzelWebCmd*>(ZelExtCB->Items()->Objects(index)));
  FocusEditorOnVisual();
}

void Tfrm_Main::CustomHTMLInsert(vcl::TObject* sender) {
  auto* palette = dynamic_cast<TCategoryButtons*>(sender);
  const TCategoryButtons::TButtonItem* item = palette ? palette->SelectedItem() : nullptr;
  if (!item || !item->Data) return;
  AnsiString text;
  if (static_cast<core::TzelWebCmd*>(item->Data)->InsertTag(*webExt_->Parser(), text)) HTMLEdit->InsertHTML(text, false);
  // The keys go back to the page, as after the ribbon's Insert: the words
  // that go beside the tag are typed next.
  FocusEditorOnVisual();
}

// Takes the same road as a double click, so both open the tag through the posted message.
void Tfrm_Main::EdtZelExtExecute(vcl::TObject*) {
  htmledit::TpsImage* image = HTMLEdit->SelectedImage();
  if (image && ImageHasDeviceTag(image)) HTMLEditImageDoubleClicked(image);
}

// A selected module tag goes to the clipboard as text in its page form, not as a picture;
// HtmlEditPasteFromClipboard converts it back with PageToEditor. Anything else is copied by the
// editor itself.
void Tfrm_Main::ac_CopyExecute(vcl::TObject*) {
  htmledit::TpsImage* image = HTMLEdit->SelectedImage();
  if (image && image->CustomTag && webExt_->IsDeviceTag(image->CustomTag->GetText())) {
    vcl::Clipboard()->SetAsText(webExt_->Parser()->EditorToPage(image->CustomTag->GetText()));
    return;
  }
  HTMLEdit->CopyToClipboard();
}

// Takes over only when the whole clipboard text counts as a device tag; otherwise handled stays
// false and the paste is left to the editor.
void Tfrm_Main::HtmlEditPasteFromClipboard(bool& handled) {
  handled = false;
  const AnsiString text = webExt_->Parser()->PageToEditor(vcl::Clipboard()->AsText());
  if (!webExt_->IsDeviceTag(text)) return;
  HTMLEdit->InsertHTML(text, false);
  handled = true;
}

}  // namespace ide
