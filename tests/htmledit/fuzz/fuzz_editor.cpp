// Arbitrary bytes into the editor component, the first byte saying how:
// loaded (through the importer or not) and saved, where nothing escapes
// and the editor is left with the page or, after OnDocumentLoadingError,
// the empty paragraph; or pasted at the caret of a small page from the
// clipboard as "HTML Format" data, as 8-bit text or as UTF-16 text, where
// nothing escapes but the editor's own refusal and the page as saved then
// loads again, as the source views load it, without a loading error.
// Either way a plain page loads and saves after it.
//
// The editor's smart-tag thread is let settle after every input: the
// process ends by exit() with the editor alive, and a scan still running
// then would read tables that exit() is destroying (and an input's
// coverage would depend on how far the thread got).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "htmledit/control/psClipboard.h"
#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/doc/psGlobals.h"
#include "../editor/EditorSmartTags.h"
#include "vcl/Forms.h"

namespace {

[[noreturn]] void Fail(const char* aWhat, const std::string& aInput, const std::string& aOutput) {
  std::fprintf(stderr, "%s\ninput:  %s\noutput: %s\n", aWhat, aInput.c_str(), aOutput.c_str());
  std::abort();
}

struct World {
  World() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    vcl::InitApplication();
    Form = new vcl::TForm(vcl::Application, 0);
    Form->SetClientWidth(420);
    Form->SetClientHeight(320);
    Editor = new htmledit::TpsHTMLEdit(Form);
    Editor->SetParent(Form);
    Editor->SetBounds(10, 10, 400, 300);
    Editor->CodeGenerator.BeautifyCode = false;
    Editor->OnSupportedCustomTag = [](htmldoc::TObjectPtr, const htmldoc::TpsMarkupTag&, bool& aKeep) {
      aKeep = true;
    };
    Editor->OnDocumentLoadingError = [this](htmldoc::TObjectPtr, const htmldoc::AnsiString&,
                                            const htmldoc::AnsiString&) { ++Errors; };
    Editor->Loaded();
    Form->Show();
    Idle = std::make_unique<htmledittest::SmartTagIdle>(Editor);
  }
  vcl::TForm* Form;
  htmledit::TpsHTMLEdit* Editor;
  std::unique_ptr<htmledittest::SmartTagIdle> Idle;
  int Errors = 0;
};

// The bytes on the clipboard in one of the three formats, pasted at the
// caret of a small page.
void Paste(World& aWorld, int aFormat, const std::string& aBytes) {
  htmledit::TpsHTMLEdit* e = aWorld.Editor;
  std::string saved;
  try {
    e->LoadFromString("<p>one <b>two</b><!-- EDITING POSITION --> three</p><ul><li>four</li></ul>", true, false);
    htmledit::IpsClipboardBackend& clipboard = htmledit::ClipboardBackend();
    clipboard.Open();
    if (aFormat == 0)
      clipboard.SetData(htmledit::TpsClipboard::HtmlFormat(), aBytes);
    else
      clipboard.SetData(aFormat == 1 ? htmledit::CF_TEXT : htmledit::CF_UNICODETEXT, aBytes);
    clipboard.Close();
    try {
      e->PasteFromClipboard();
    } catch (const htmldoc::EpsHtmlEditException&) {
      // A paste the page does not allow here: refused.
    }
    saved = e->SaveToString(true, true);
    aWorld.Errors = 0;
    e->LoadFromString("\xEF\xBB\xBF" + saved, true, false);
  } catch (const std::exception& x) {
    Fail(x.what(), aBytes, saved);
  }
  if (aWorld.Errors != 0) Fail("the page after the paste does not load again", aBytes, saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  if (size == 0) return 0;
  const int mode = (data[0] >> 1) % 4;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  htmledit::TpsHTMLEdit* e = world.Editor;
  if (mode > 0) {
    Paste(world, mode - 1, text);
  } else {
    const bool import = (data[0] & 1) != 0;
    world.Errors = 0;
    std::string saved;
    try {
      e->LoadFromString(text, true, import);
      saved = e->SaveToString(false, true);
    } catch (const std::exception& x) {
      Fail(x.what(), text, saved);
    }
    if (world.Errors > 1) Fail("more than one loading error for one load", text, saved);
    if (world.Errors == 1 && saved != "<p>&nbsp;</p>") Fail("a failed load left something else", text, saved);
    if (!e->RootWindow()) Fail("no view after the load", text, saved);
  }
  try {
    e->LoadFromString("<p>after</p>", true, false);
    const std::string after = e->SaveToString(false, true);
    if (after != "<p>after</p>") Fail("the editor is not usable after the input", text, after);
  } catch (const std::exception& x) {
    Fail(x.what(), text, "");
  }
  if (!world.Idle->Settle()) Fail("the smart-tag thread did not settle", text, "");
  return 0;
}
