// Whole pages built from a grammar of real tags (each input byte picks the
// next piece: heads with and without their closing tags, DOCTYPEs, meta
// and link tags, paragraphs and items left open, tables, pre blocks with
// inline elements and line breaks, pictures with empty alt texts, empty
// elements holding only an id, module tags, stray and crossed closing
// tags) are loaded as the main window loads a page and saved whole; what
// was saved loads again without a loading error and saves to the same
// bytes. Nothing escapes, nothing is read out of bounds (ASan).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "htmledit/control/psHtmlEdit.h"
#include "htmledit/doc/psGlobals.h"
#include "../editor/EditorSmartTags.h"
#include "../editor/PageGrammar.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  if (size == 0) return 0;
  const std::string page = htmledittest::PageFrom(data, size);
  htmledit::TpsHTMLEdit* e = world.Editor;
  e->CodeGenerator.BeautifyCode = (data[0] & 0x40) != 0;
  std::string first, second;
  try {
    world.Errors = 0;
    e->LoadFromString("\xEF\xBB\xBF" + page, false, false);
    const bool loaded = world.Errors == 0;
    first = e->SaveToString(true, true);
    if (loaded) {
      e->LoadFromString("\xEF\xBB\xBF" + first, false, false);
      if (world.Errors != 0) Fail("the saved page does not load again", page, first);
      second = e->SaveToString(true, true);
      if (second != first) Fail("the second save differs from the first", page, first + "\n---\n" + second);
    }
  } catch (const std::exception& x) {
    Fail(x.what(), page, first);
  }
  if (!world.Idle->Settle()) Fail("the smart-tag thread did not settle", page, "");
  return 0;
}
