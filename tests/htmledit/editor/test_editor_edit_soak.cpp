// Seeded random editing through Qt on generated pages, as a user types
// them: letters and blanks, Enter and Shift+Enter, Backspace and Delete,
// the arrows, Home and End, clicks at random points, selections made with
// Shift and the arrows and then typed over or deleted; on the main
// window's road, Delete let go over a selected picture deletes it, as the
// main window does. After every input nothing has been raised but the
// editor's own refusal (an assertion fails the run), the caret stands in
// a line that takes typing, and the page's
// node list passes its own check (links, ids, one cursor, inline pairs
// closed inside their blocks). After the run the saved page, loaded afresh
// and saved again, gives the same bytes.
//
// The table below runs in seconds. TOLVANE_EDIT_SOAK_SEEDS=N runs N seeds
// (from TOLVANE_EDIT_SOAK_FIRST) on every page kind instead, or on the one
// TOLVANE_EDIT_SOAK_KIND numbers, TOLVANE_EDIT_SOAK_STEPS inputs each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "ModulePageEditor.h"
#include "QtInput.h"
#include "htmledit/control/psObjectSelection.h"
#include "htmledit/doc/psDataChunk.h"
#include "htmledit/doc/psGlobals.h"
#include "htmledit/view/psBodyNode.h"
#include "htmledit/view/psEditorHost.h"
#include "htmledit/view/psTextNode.h"
#include "htmledit/view/psTextWalk.h"
#include "rtl/Clock.h"

using namespace htmledittest;

namespace {

// --- Pages ---

std::string SoakWords(std::mt19937& r, int aMin, int aMax) {
  static const char* const words[] = {"word", "alpha", "be", "sea", "delta", "e", "foxtrot", "golf"};
  std::string s;
  const int n = aMin + static_cast<int>(r() % (aMax - aMin + 1));
  for (int i = 0; i < n; ++i) {
    if (i) s += r() % 4 == 0 ? "  " : " ";
    s += words[r() % std::size(words)];
  }
  return s;
}

// Bare text broken by <br>, the lines sometimes empty.
std::string SoakBrLines(std::mt19937& r) {
  std::string s;
  const int lines = 1 + static_cast<int>(r() % 4);
  for (int i = 0; i < lines; ++i) {
    if (i) s += "<br>";
    if (r() % 6) s += SoakWords(r, 1, 5);
  }
  return s;
}

std::string SoakDivPage(std::mt19937& r) {
  std::string body;
  const int divs = 1 + static_cast<int>(r() % 3);
  for (int i = 0; i < divs; ++i) body += "<div>" + SoakBrLines(r) + "</div>";
  return body;
}

std::string SoakBareBody(std::mt19937& r) { return SoakBrLines(r); }

// A piece of inline content: words, a span, a link, a module tag.
std::string SoakInline(std::mt19937& r) {
  switch (r() % 6) {
    case 0: return "<b>" + SoakWords(r, 1, 2) + "</b>";
    case 1: return "<a href=\"l.html\">" + SoakWords(r, 1, 2) + "</a>";
    case 2: return "<span class=\"c\">" + SoakWords(r, 1, 2) + "</span>";
    case 3: return "<!--(PIN 1)-->";
    default: return SoakWords(r, 1, 3);
  }
}

std::string SoakInlines(std::mt19937& r) {
  std::string s;
  const int n = 1 + static_cast<int>(r() % 3);
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + SoakInline(r);
  return s;
}

// Blocks of every kind the editor has, bare text and <br> among them.
// Where a block has more than one piece, the pieces are drawn from the
// last to the first, one statement each: the table's seeds name the pages
// drawn so, and a chain of + leaves the order of its operands to the
// compiler, so that written as one expression a seed gave another page in
// the sanitizer build than in the normal one.
std::string SoakMixedPage(std::mt19937& r) {
  std::string body;
  const int blocks = 2 + static_cast<int>(r() % 4);
  for (int i = 0; i < blocks; ++i) {
    switch (r() % 7) {
      case 0: body += "<p>" + SoakInlines(r) + "</p>"; break;
      case 1: {
        const std::string second = SoakInlines(r);
        const std::string first = SoakInlines(r);
        body += "<div>" + first + "<br>" + second + "</div>";
        break;
      }
      case 2: {
        const std::string second = SoakInlines(r);
        const std::string first = SoakInlines(r);
        body += "<ul><li>" + first + "</li><li>" + second + "</li></ul>";
        break;
      }
      case 3: {
        const std::string nested = SoakWords(r, 1, 2);
        const std::string item = SoakInlines(r);
        body += "<ol><li>" + item + "<ul><li>" + nested + "</li></ul></li></ol>";
        break;
      }
      case 4: {
        const std::string below2 = SoakWords(r, 1, 2);
        const std::string below1 = SoakWords(r, 1, 2);
        const std::string right = SoakWords(r, 1, 2);
        const std::string left = SoakInlines(r);
        body += "<table border=\"1\"><tr><td>" + left + "</td><td>" + right + "</td></tr><tr><td>" + below1 +
                "<br>" + below2 + "</td><td></td></tr></table>";
        break;
      }
      case 5: body += "<h2>" + SoakInlines(r) + "</h2>"; break;
      default: body += SoakInlines(r) + "<br>"; break;
    }
  }
  return body;
}

struct EditSoakPageKind {
  const char* Name;
  std::string (*Make)(std::mt19937&);
};

const EditSoakPageKind kEditSoakKinds[] = {
    {"divs of lines", SoakDivPage},
    {"bare body text", SoakBareBody},
    {"mixed blocks", SoakMixedPage},
};

// --- Input ---

struct EditSoakKey {
  int Key;
  Qt::KeyboardModifiers Mods;
  const char* Name;
};

const EditSoakKey kEditSoakKeys[] = {
    {Qt::Key_Return, Qt::NoModifier, "Enter"},       {Qt::Key_Return, Qt::ShiftModifier, "Shift+Enter"},
    {Qt::Key_Backspace, Qt::NoModifier, "Backspace"}, {Qt::Key_Delete, Qt::NoModifier, "Delete"},
    {Qt::Key_Left, Qt::NoModifier, "Left"},           {Qt::Key_Right, Qt::NoModifier, "Right"},
    {Qt::Key_Up, Qt::NoModifier, "Up"},               {Qt::Key_Down, Qt::NoModifier, "Down"},
    {Qt::Key_Home, Qt::NoModifier, "Home"},           {Qt::Key_End, Qt::NoModifier, "End"},
};

const char* const kEditSoakTexts[] = {"a", "Z", " ", " ", "q"};

// The caret's line: the focused node is a text line holding the cursor,
// and no other line holds one. A click on a picture (a module tag's among
// them) selects it instead: in image mode the caret is hidden and no line
// has the focus (the picture's node takes it while the button is held and
// gives it back at the release), and the selected picture is one the page
// shows. Empty when so, else what is wrong.
std::string CaretProblem(EditorOnForm& f) {
  htmlview::TpsWindow* focused = f.Editor->WindowManager()->FocusedNode();
  if (htmledit::TpsImage* image = f.Editor->SelectedImage()) {
    if (f.Editor->EditMode() != htmlview::emImage) return "an image is selected outside image mode";
    if (focused) return "a node has the focus in image mode";
    htmlview::TpsWindow* w = image->ImageNode;
    while (w && w != f.Editor->RootWindow()) w = w->GetParent();
    if (!w) return "the selected image's node is not in the page";
    return {};
  }
  if (!focused) return "no node has the focus";
  int cursors = 0;
  bool focusedHasIt = false;
  for (htmlview::TpsTextNode* line : KeyTestLines(f.Editor))
    if (line->GetLineChunk()->HasCursor()) {
      ++cursors;
      focusedHasIt = focusedHasIt || line == focused;
    }
  if (cursors != 1) return std::to_string(cursors) + " lines hold a cursor";
  if (!focusedHasIt) return "the focused node is not the line with the cursor";
  return {};
}

// The node list of the whole page against its own check.
std::string ListProblem(EditorOnForm& f) {
  std::unique_ptr<htmldoc::TpsDataChunk> copy;
  {
    htmldoc::TpsDocumentLockGuard lock(f.Editor->DocumentLock());
    copy = f.Editor->RootWindow()->GetChunk(true);
  }
  try {
    copy->Check(0, true);
  } catch (const std::exception& x) {
    return x.what();
  }
  // A selected picture stands for the cursor until a key or a click takes
  // the caret out beside it.
  if (!copy->HasCursor() && !f.Editor->IsImageSelected()) return "the page has no cursor";
  return {};
}

// What escaped the event handlers, by class and message.
struct EditSoakExceptions {
  EditSoakExceptions() {
    FSaved = vcl::Application->OnException;
    vcl::Application->OnException = [this](vcl::TObject*, rtl::Exception& e) {
      Raised.push_back(std::string(e.ClassName()) + ": " + e.Message());
    };
  }
  ~EditSoakExceptions() { vcl::Application->OnException = FSaved; }
  EditSoakExceptions(const EditSoakExceptions&) = delete;
  EditSoakExceptions& operator=(const EditSoakExceptions&) = delete;

  std::vector<std::string> Raised;

 private:
  std::function<void(vcl::TObject*, rtl::Exception&)> FSaved;
};

void EditSoakStep(EditorOnForm& f, rtl::ManualClock& aClock, std::mt19937& r, std::string& aTrace) {
  aClock.Advance(300 + r() % 700);  // no two clicks make a double click
  const unsigned pick = r() % 12;
  if (pick < 4) {
    const EditSoakKey& k = kEditSoakKeys[r() % std::size(kEditSoakKeys)];
    aTrace += std::string(k.Name) + "; ";
    QtKey(f, k.Key, k.Mods);
  } else if (pick < 8) {
    const char* text = kEditSoakTexts[r() % std::size(kEditSoakTexts)];
    aTrace += std::string("'") + text + "'; ";
    QtTyped(f, QString::fromUtf8(text));
  } else if (pick < 10) {
    const vcl::TRect& border = f.Editor->NonClientInsets();
    const int x = static_cast<int>(r() % std::max(1, f.Editor->ClientWidth()));
    const int y = static_cast<int>(r() % std::max(1, f.Editor->ClientHeight()));
    aTrace += "click " + std::to_string(x) + "," + std::to_string(y) + "; ";
    QWidget* w = f.Editor->Widget();
    const QPointF at(border.Left + x, border.Top + y);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
    vcl::Application->ProcessMessages();
  } else {
    // A selection by Shift and the arrows, then typed over or deleted.
    static const int arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End};
    static const char* const names[] = {"Left", "Right", "Up", "Down", "Home", "End"};
    const int n = 1 + static_cast<int>(r() % 4);
    for (int i = 0; i < n; ++i) {
      const unsigned a = r() % std::size(arrows);
      aTrace += std::string("Shift+") + names[a] + "; ";
      QtKey(f, arrows[a], Qt::ShiftModifier);
    }
    switch (r() % 3) {
      case 0: aTrace += "Delete; "; QtKey(f, Qt::Key_Delete); break;
      case 1: aTrace += "Backspace; "; QtKey(f, Qt::Key_Backspace); break;
      default: aTrace += "'x'; "; QtTyped(f, QStringLiteral("x")); break;
    }
  }
}

// The two roads a page takes into the editor: as the editor alone reads
// it, and as the main window opens it (the body wrapped in the web
// extension's markers, module tags shown as pictures), saved back the
// same way.
enum class EditSoakRoad { Editor, MainWindow };

// The editor on its form for one road: the editor alone as a host that
// sets none of its events has it, or as the main window hosts it.
struct EditSoakEditor {
  EditSoakEditor(EditSoakRoad aRoad) : Road(aRoad) {
    if (aRoad == EditSoakRoad::MainWindow) {
      Module.emplace(500, 300);
      // The main window previews the keys and deletes a selected picture
      // when Delete is let go, in the editor only.
      vcl::TForm* form = Module->f.Form;
      TpsHTMLEdit* editor = Module->f.Editor;
      form->SetKeyPreview(true);
      form->OnKeyUp = [editor](vcl::TObject*, vcl::Word& aKey, vcl::TShiftState) {
        if (aKey == vcl::VK_DELETE && editor->Focused() && editor->IsImageSelected()) editor->DeleteSelectedImage();
      };
      return;
    }
    Alone.emplace(500, 300);
    Alone->Editor->CodeGenerator.BeautifyCode = false;
    Alone->Editor->OnDocumentLoadingError = [this](htmldoc::TObjectPtr, const AnsiString& aClass,
                                                   const AnsiString& aText) { Error = aClass + ": " + aText; };
  }
  EditorOnForm& Form() { return Alone ? *Alone : Module->f; }
  const std::string& LoadError() const { return Alone ? Error : Module->Error; }
  void Load(const std::string& aPage) {
    if (Alone)
      Alone->Editor->LoadFromString(aPage, true, false);
    else
      Module->f.Editor->LoadFromString("\xEF\xBB\xBF" + Module->Ext.LoadPage(aPage), true, false);
  }
  std::string Save() {
    const std::string html = Form().Editor->SaveToString(true, true);
    return Alone ? html : Module->Ext.SavePage(html);
  }

  EditSoakRoad Road;
  std::optional<EditorOnForm> Alone;
  std::optional<ModulePageEditor> Module;
  std::string Error;
};

// The saved page loaded afresh and saved again: empty when the same bytes.
std::string ReloadProblem(EditSoakRoad aRoad, const std::string& aSaved) {
  EditSoakEditor other(aRoad);
  other.Load(aSaved);
  if (!other.LoadError().empty()) return "loading error " + other.LoadError();
  const std::string again = other.Save();
  if (again == aSaved) return {};
  size_t at = 0;
  while (at < again.size() && at < aSaved.size() && again[at] == aSaved[at]) ++at;
  return "saved again differs at byte " + std::to_string(at) + ":\n" + aSaved + "\n---\n" + again;
}

// One page of a kind under one seed: true when every invariant held.
bool EditSoak(const EditSoakPageKind& aKind, EditSoakRoad aRoad, unsigned aSeed, int aSteps) {
  std::mt19937 r(aSeed);
  const std::string page = "<html><body>" + aKind.Make(r) + "</body></html>";
  SCOPED_TRACE(std::string(aKind.Name) + (aRoad == EditSoakRoad::Editor ? " (editor)" : " (main window)") +
               " seed " + std::to_string(aSeed) + ": " + page);
  auto clock = std::make_shared<rtl::ManualClock>(1000);
  rtl::ScopedClock scope(clock);
  EditSoakEditor m(aRoad);
  EditorOnForm& f = m.Form();
  m.Load(page);
  if (!m.LoadError().empty()) {
    // The editor alone checks the page as it reads it and refuses a tag
    // straight in the body (a line break, a link): the page is not loaded,
    // which is its answer. The main window's road wraps the body first.
    if (aRoad == EditSoakRoad::Editor && m.LoadError().find("Tag is not valid in current context") != std::string::npos)
      return true;
    ADD_FAILURE() << "loading error " << m.LoadError();
    return false;
  }
  FocusEditor(f);
  std::string trace;
  const std::string loaded = CaretProblem(f);
  if (!loaded.empty()) {
    ADD_FAILURE() << "after the load: " << loaded << "\nbody: " << f.Body();
    return false;
  }
  EditSoakExceptions exceptions;
  for (int i = 0; i < aSteps; ++i) {
    EditSoakStep(f, *clock, r, trace);
    for (const std::string& e : exceptions.Raised)
      if (e.rfind("EpsHtmlEditException", 0) != 0) {
        ADD_FAILURE() << e << "\n" << trace << "\nbody: " << f.Body();
        return false;
      }
    exceptions.Raised.clear();
    const std::string caret = CaretProblem(f);
    if (!caret.empty()) {
      ADD_FAILURE() << caret << "\n" << trace << "\nbody: " << f.Body();
      return false;
    }
    const std::string list = ListProblem(f);
    if (!list.empty()) {
      ADD_FAILURE() << list << "\n" << trace << "\nbody: " << f.Body();
      return false;
    }
  }
  const std::string reload = ReloadProblem(aRoad, m.Save());
  if (!reload.empty()) {
    ADD_FAILURE() << reload << "\n" << trace;
    return false;
  }
  return true;
}

int EnvNumber(const char* aName, int aDefault) {
  const char* v = std::getenv(aName);
  return v && *v ? std::atoi(v) : aDefault;
}

// Seeds that once broke, with the inputs they took to do it: on divs of
// lines, Backspace after a line break and a blank took the block and the
// caret away; on mixed blocks, a comment left between blocks by a deleted
// selection failed an assertion in the block walk at the next Backspace,
// and Delete in an empty paragraph before an empty item lost the caret;
// on bare body text the editor alone dropped the text and had no caret;
// on divs of lines (12) a selected line break deleted at the block's end
// left an empty line behind that the next Delete took the block with.
// On mixed blocks seed 1 clicks a module tag's picture, which selects it
// and leaves no line focused (3 and 2138 did so too when the compiler
// chose the order of a page's pieces). On divs of lines seed 7 and on
// mixed blocks seed 32, Backspace at the start of a block holding another
// block merged the block into the one it held, whose node it had just
// freed (the address sanitizer shows it). On mixed blocks seed 30141
// resizes a module tag's picture by a click on its handle, after which the
// picture's node kept the focus; seed 30153 presses Backspace at the start
// of a paragraph's second line, after a line break in a bold run, which
// took the paragraph and the caret away; seed 61 moves the caret off a
// line that held only its place, whose items still named the freed
// placeholder when the line was painted before its next layout (the
// address sanitizer shows it); seed 10424 presses Backspace right after a
// module tag's picture that follows a line break, which merged the block
// into the one before it and lost it with the caret. Then a spread of
// others.
const struct {
  unsigned Kind;
  unsigned Seed;
  int Steps;
} kEditSoakSeeds[] = {
    {0, 2196, 210}, {2, 2028, 80}, {2, 2094, 260}, {1, 2003, 20}, {0, 1, 60},
    {0, 2, 60},     {0, 3, 60},    {1, 1, 60},     {1, 2, 60},    {2, 2, 60},
    {2, 4, 60},     {0, 12, 60},   {2, 1, 60},    {2, 3, 60},    {2, 2138, 60},
    {0, 7, 60},     {2, 32, 60},   {2, 30141, 20}, {2, 30153, 20},
    {2, 61, 80},    {2, 10424, 60},
};

TEST(EditorEditSoak, RandomEditsKeepTheCaretTheListAndTheSavedPageSound) {
  const int seeds = EnvNumber("TOLVANE_EDIT_SOAK_SEEDS", 0);
  if (seeds > 0) {
    const int steps = EnvNumber("TOLVANE_EDIT_SOAK_STEPS", 60);
    const unsigned first = static_cast<unsigned>(EnvNumber("TOLVANE_EDIT_SOAK_FIRST", 1));
    const int only = EnvNumber("TOLVANE_EDIT_SOAK_KIND", -1);
    for (const EditSoakPageKind& kind : kEditSoakKinds) {
      if (only >= 0 && &kind != &kEditSoakKinds[only]) continue;
      int failed = 0;
      for (unsigned seed = first; seed < first + static_cast<unsigned>(seeds) && failed < 5; ++seed)
        for (EditSoakRoad road : {EditSoakRoad::Editor, EditSoakRoad::MainWindow})
          if (!EditSoak(kind, road, seed, steps)) ++failed;
    }
    return;
  }
  for (const auto& s : kEditSoakSeeds)
    for (EditSoakRoad road : {EditSoakRoad::Editor, EditSoakRoad::MainWindow})
      EditSoak(kEditSoakKinds[s.Kind], road, s.Seed, s.Steps);
}

}  // namespace
