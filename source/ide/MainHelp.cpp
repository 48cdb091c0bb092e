// The window's side of the help: the application events (exceptions and
// F1), the help commands, the glow button under the mouse, and the
// keyword of the tag under an editor's caret.
#include "controls/LumGlowButton.h"
#include "core/VormekWebParserU.h"
#include "ide/HelpFile.h"
#include "ide/MainForm.h"
#include "memo/LumMemo.h"
#include "memo/LumMemoSource.h"
#include "vcl/AppEvnts.h"

// After the editor's header, which it builds on.
#include "htmledit/control/psObjectSelection.h"

namespace ide {

namespace {

// The keyword a tag's own text gives: its first "/" dropped, then, when it
// holds a blank, the part before the blank closed by ">" ("<table
// border=1>" and "</table>" both give "<table>").
AnsiString KeywordOfTagText(AnsiString text) {
  const size_t slash = text.find('/');
  if (slash != AnsiString::npos) text.erase(slash, 1);
  const size_t blank = text.find(' ');
  if (blank != AnsiString::npos) text = rtl::Trim(std::string_view(text).substr(0, blank)) + ">";
  return text;
}

}  // namespace

AnsiString Tfrm_Main::HelpIndexFileName() { return ProgramDataFolder() + "help/" + kHelpIndexName; }

void Tfrm_Main::BindHelp() {
  ApplicationEvents1 = new vcl::TApplicationEvents(this);
  ApplicationEvents1->SetName("ApplicationEvents1");
  ApplicationEvents1->OnException = [this](vcl::TObject* sender, rtl::Exception& e) {
    ApplicationEvents1Exception(sender, e);
  };
  ApplicationEvents1->OnHelp = [this](vcl::Word command, intptr_t data, bool& callHelp) {
    return ApplicationEvents1Help(command, data, callHelp);
  };
  ShowHelp->OnExecute = [this](vcl::TObject* sender) { ShowHelpExecute(sender); };
  ShowHelp->SetEnabled(true);
  KeywordHelp->OnExecute = [this](vcl::TObject* sender) { KeywordHelpExecute(sender); };
  KeywordHelp->OnUpdate = [this](vcl::TObject*) {
    vcl::TWinControl* editor = GetActiveEditor();
    KeywordHelp->SetEnabled(editor && editor->Visible() && prjManager_ && prjManager_->HasFileName() &&
                            !pageFile_.empty());
  };
}

void Tfrm_Main::ShowHelpExecute(vcl::TObject*) { ShowHelpContents(); }

void Tfrm_Main::KeywordHelpExecute(vcl::TObject*) { KeywordHelpForControl(GetActiveEditor()); }

void Tfrm_Main::GlowButtonMouseEnter(vcl::TObject* sender) {
  hoveredGlow_ = dynamic_cast<controls::TLumGlowButton*>(sender);
}

void Tfrm_Main::GlowbuttonMouseLeave(vcl::TObject*) { hoveredGlow_ = nullptr; }

bool Tfrm_Main::ApplicationEvents1Help(vcl::Word, intptr_t, bool& callHelp) {
  callHelp = false;
  // A hovered button freed since (a ribbon page rebuilt) no longer counts.
  bool hoveredAlive = false;
  for (Integer i = 0; hoveredGlow_ && i < ComponentCount(); ++i) hoveredAlive |= Components(i) == hoveredGlow_;
  if (!hoveredAlive) hoveredGlow_ = nullptr;
  if (hoveredGlow_) {
    if (auto* action = dynamic_cast<vcl::TCustomAction*>(hoveredGlow_->Action())) {
      ShowHelpContext(action->HelpContext());
      return true;
    }
  }
  vcl::TWinControl* focused = vcl::Screen->ActiveControl();
  if (!KeywordHelpForControl(focused) && focused) {
    if (auto* action = dynamic_cast<vcl::TCustomAction*>(focused->Action())) ShowHelpContext(action->HelpContext());
  }
  return true;
}

bool Tfrm_Main::KeywordHelpForControl(vcl::TWinControl* control) {
  auto* parser = webExt_ ? dynamic_cast<core::TVormekWebParser*>(webExt_->Parser()) : nullptr;
  if (auto* editor = dynamic_cast<memo::TLumMemo*>(control)) {
    // A view fed by a source shows the source's lines.
    auto* lines = editor->MemoSource() ? editor->MemoSource()->Lines() : editor->Lines();
    const Integer line = editor->CaretY();
    if (!lines || line < 0 || line >= lines->Count() || !parser) return true;
    const AnsiString tag = parser->FindTagAt((*lines)[line], editor->CaretX() + 1);
    if (tag.empty()) return true;
    const AnsiString keyword = parser->TagHelpKeyword(tag, false);
    ShowHelpKeyword(keyword.empty() ? KeywordOfTagText(tag) : keyword);
    return true;
  }
  if (control == HTMLEdit) {
    AnsiString keyword;
    htmledit::TpsImage* image = HTMLEdit->SelectedImage();
    if (image && image->CustomTag && parser) keyword = parser->TagHelpKeyword(image->CustomTag->GetText(), true);
    ShowHelpKeyword(keyword);
    return true;
  }
  return false;
}

}  // namespace ide
