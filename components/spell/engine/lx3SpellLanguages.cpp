/*
 * Turns a text id into a string by indexing a constant table whose order has to match the
 * TSpellLanguageString enum. Nothing ties the two together by name, so a text inserted, moved or
 * dropped in one place alone shifts the later ids onto wrong texts. A table shorter than
 * SpellLanguageStringCount still compiles and ends in null pointers, which must not reach the
 * std::string built on return.
 */
#include "spell/engine/lx3SpellLanguages.h"

namespace spell {

namespace {

// The English texts, by id.
const char* const kEnglish[SpellLanguageStringCount] = {
    "Check spelling as you type",
    "Correct spelling errors as you type",
    "Ignore words in &UPPERCASE",
    "Ignore words containing numbers",
    "Ignore markup languages (&HTML, XML, etc)",
    "Ignore Internet addresses",
    "Ignore quoted lines",
    "Ignore abbreviations",
    "Suggest from main dictionaries only",
    "Prompt on repeated word",
    "Automatically correct DUal capitals",
    "Confirmation:",
    "Delete this custom dictionary?",
    "(Ignore All / Change All)",
    "Spelling",
    "Spelling Options",
    "Dictionaries",
    "Words added with Ignore All / Change All",
    "New Custom Dictionary",
    "Not Found:",
    "Repeated Word:",
    "&Replace With:",
    "&Suggestions:",
    "&Undo",
    "&Options...",
    "&Ignore All",
    "I&gnore",
    "&Change All",
    "C&hange",
    "&Add",
    "Au&to-Correct",
    "&Help",
    "Cancel",
    "Reset Defaults",
    " O&ptions: ",
    " D&ictionaries: ",
    "Name",
    "Filename",
    "&Custom Dictionary:",
    "&Dictionaries ...",
    "Locate Dictionaries...",
    "Choose Folder Containing Dictionaries",
    " Custom Dictionaries: ",
    "&Edit",
    "&Delete",
    "&New",
    "&OK",
    "&Enter the new custom dictionary name:",
    "Add&ed Words",
    "These words will be considered correct during a spell check operation.",
    "&Ignore this word:",
    "A&uto-Correct Pairs",
    "These words will automatically be corrected when encountered during a spelling check.",
    "&Replace:",
    "&With:",
    "&Excluded Words",
    "These words will always be considered incorrect during a spell check operation.",
    "E&xclude this word:",
    "The spelling check is complete.",
    "Words checked:",
    "The selection has been checked.  Would you like to check the remainder of the document?",
    "(no suggestions)",
    "I&gnore",
    "&Ignore All",
    "&Add",
    "&Change All",
    "A&uto Correct",
    "&Spelling ...",
};

}  // namespace

std::string GetSpellLanguageString(int id, int language) {
  // Ids 0 to 67 and languages 0 to 14 pass; id -1 or 68 gives an empty string instead of a read
  // outside the table. The language is checked but does not affect the choice: id 2 gives "Ignore
  // words in &UPPERCASE" for language 0 and 14 alike.
  if (id < 0 || id >= SpellLanguageStringCount || language < 0 || language >= SpellLanguageCount) return {};
  // Every language carries the English texts until it has its own.
  return kEnglish[id];
}

}  // namespace spell
