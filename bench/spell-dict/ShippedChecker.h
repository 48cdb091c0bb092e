#pragma once
// The checker as the program ships it: the dictionaries beside the
// program (American.adm), no custom dictionary, nothing learnt. Made on
// first use and kept for the run.
#include "spell/engine/lx3SpellBase.h"

namespace spell_bench {

inline spell::TLexaSpell3Base& ShippedChecker() {
  static spell::TLexaSpell3Base s;
  static const bool ready = [] {
    s.SetConfigStorage(spell::csNone);
    s.ConfigDictionaryDir().Clear();
    s.ConfigDictionaryDir().Add(TOLVANE_BIN_DIR);
    s.SuggestionsLearning = false;
    s.SetConfigDefaultActiveCustom("");
    s.Config().EnsureLoaded();
    return true;
  }();
  (void)ready;
  return s;
}

}  // namespace spell_bench
