#pragma once
// The environment's help: plain HTML topics beside the program data with
// one index file ("Tolvane.index") that maps context numbers ("ctx-N"),
// keywords and "contents" to topics. The topics show in the help window of
// the help port (web/HelpPort.h); which port that is, the program decides
// at start-up.
//
// The binding keeps one process-wide state: the viewer (made on first use,
// freed at program end), the bound index and whether help is on (an index
// was bound that exists while a viewer is there). With help off, every
// request says which help file is missing.
#include <map>
#include <string>

#include "rtl/Strings.h"

namespace ide {

using rtl::AnsiString;
using rtl::Integer;

// The name of the help index in the program data's "help" folder.
inline constexpr char kHelpIndexName[] = "Tolvane.index";

// An index file read: key (lower case) to topic (an absolute path).
class THelpIndex {
 public:
  // Reads the index; false when it cannot be read. Each line is a key, a
  // run of blanks and the topic file relative to the index's folder; the
  // key is everything before the last run of blanks, so keywords may hold
  // blanks. Empty lines and lines starting with "#" are left out.
  bool Load(const AnsiString& fileName);
  // The topic for a key, compared without regard to letter case; "" when
  // the index has none.
  AnsiString TopicFor(const AnsiString& key) const;
  size_t Count() const { return topics_.size(); }

 private:
  std::map<std::string, std::string> topics_;
};

// Makes the viewer when there is none.
void LoadHelpViewer();
// Closes the help window when it is up and frees the viewer.
void UnloadHelpViewer();
// Binds the help index: help is off, then on again when the file exists
// and a viewer is there. The application's help file becomes the path.
void SetHelpFile(const AnsiString& path);
// Help is on (an existing index is bound).
bool HelpOn();
// The help index bound last.
const AnsiString& HelpFileName();
// The message a request gets while help is off.
AnsiString MissingHelpFileMessage();
// The contents topic.
void ShowHelpContents();
// The topic of a command's help context; a number the index does not know
// shows the contents.
void ShowHelpContext(Integer context);
// Shows the contents, then the topic of the keyword; true when a topic was
// found and shown.
bool ShowHelpKeyword(const AnsiString& keyword);

}  // namespace ide
