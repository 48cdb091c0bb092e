/*
 * Binds a help index to a viewer and turns requests for contents, context numbers and keywords
 * into topics to show. SetHelpFile comes first: it makes the viewer, loads the index and turns
 * help on. Each request checks HelpOn, then goes through ShowIndexTopic, which looks the key up
 * and hands the topic to the viewer. All of them share the one HelpState.
 */
#include "ide/HelpFile.h"

#include <memory>

#include "rtl/Files.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "web/HelpPort.h"

namespace ide {

namespace {

struct HelpState {
  std::unique_ptr<web::THelpViewer> viewer;
  bool on = false;
  AnsiString fileName;
  THelpIndex index;
};

// The state is made at the first call and then shared by every function here.
HelpState& Help() {
  static HelpState state;
  return state;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Shows a topic from the index; false when there is none or it does not
// show.
bool ShowIndexTopic(const AnsiString& key) {
  HelpState& h = Help();
  const AnsiString topic = h.index.TopicFor(key);
  if (topic.empty() || !h.viewer) return false;
  return h.viewer->ShowTopic(topic);
}

void ReportMissingHelpFile() { vcl::MessageDlg(MissingHelpFileMessage(), vcl::mtError, {vcl::mbOK}, 0); }

}  // namespace

bool THelpIndex::Load(const AnsiString& fileName) {
  // Emptied before the read, so a file that cannot be read leaves no topics of the former index.
  topics_.clear();
  AnsiString text;
  try {
    text = rtl::ReadFileBytes(fileName);
  } catch (const rtl::Exception&) {
    return false;
  }
  const AnsiString folder = rtl::ExtractFilePath(fileName);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // The last line may lack its line break.
    if (end == AnsiString::npos) end = text.size();
    AnsiString line = rtl::Trim(std::string_view(text).substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == '#') continue;
    // Walks back to the last blank: "insert table  table.html" gives the topic "table.html" and,
    // once trimmed, the key "insert table".
    size_t cut = line.size();
    while (cut > 0 && !IsBlank(line[cut - 1])) --cut;
    if (cut == 0) continue;  // a key without a topic
    const AnsiString topic = line.substr(cut);
    const AnsiString key = rtl::Trim(std::string_view(line).substr(0, cut));
    // A topic starting with "/" is taken as absolute. When a key comes twice, the later line wins.
    topics_[rtl::LowerCase(key)] = topic[0] == '/' ? topic : folder + topic;
  }
  return true;
}

AnsiString THelpIndex::TopicFor(const AnsiString& key) const {
  const auto found = topics_.find(rtl::LowerCase(key));
  return found == topics_.end() ? AnsiString() : AnsiString(found->second);
}

void LoadHelpViewer() {
  if (!Help().viewer) Help().viewer = web::CreateHelpViewer();
}

void UnloadHelpViewer() {
  HelpState& h = Help();
  if (h.viewer && h.viewer->WindowShowing()) h.viewer->CloseWindow();
  h.viewer.reset();
  h.on = false;
}

void SetHelpFile(const AnsiString& path) {
  HelpState& h = Help();
  // Help goes off first, so any failure below leaves it off. The path is kept even then, because
  // the missing-file message names it.
  h.on = false;
  LoadHelpViewer();
  h.fileName = path;
  if (vcl::Application) vcl::Application->SetHelpFile(path);
  if (h.viewer && rtl::FileExists(path) && h.index.Load(path)) h.on = true;
}

bool HelpOn() { return Help().on; }

const AnsiString& HelpFileName() { return Help().fileName; }

AnsiString MissingHelpFileMessage() {
  return "The help file " + Help().fileName + " could not be found.";
}

void ShowHelpContents() {
  if (!HelpOn()) {
    ReportMissingHelpFile();
    return;
  }
  ShowIndexTopic("contents");
}

void ShowHelpContext(Integer context) {
  if (!HelpOn()) {
    ReportMissingHelpFile();
    return;
  }
  // The contents also step in when the topic is known but the viewer does not show it.
  if (!ShowIndexTopic("ctx-" + std::to_string(context))) ShowIndexTopic("contents");
}

bool ShowHelpKeyword(const AnsiString& keyword) {
  if (!HelpOn()) {
    ReportMissingHelpFile();
    return false;
  }
  // Shown first, so an unknown keyword still leaves the user at the contents, though the answer is
  // false.
  ShowIndexTopic("contents");
  return !keyword.empty() && ShowIndexTopic(keyword);
}

}  // namespace ide
