/*
 * Decides whether words are acceptable, what to suggest for them and how to correct them, and owns
 * the dictionaries, filters, tokenizer and configuration this takes. A configuration change
 * rebuilds the folder list, reopens the dictionary sets and reapplies the options, in that order,
 * since each step reads the one before. Checks convert a word to engine text first, and what does
 * not convert is in no dictionary. Methods whose names end in Engine take converted text and
 * mostly leave locking to the caller. The mutex is recursive, so locked methods and event handlers
 * may call back in on the same thread.
 */
#include "spell/engine/lx3SpellBase.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "rtl/CodePages.h"
#include "rtl/Convert.h"
#include "rtl/Files.h"
#include "rtl/Registry.h"
#include "spell/engine/lx3CustomDictionary.h"
#include "spell/engine/lx3Ignore.h"
#include "spell/engine/lx3MainDictionary.h"
#include "spell/engine/lx3ParseEngine.h"
#include "spell/engine/lx3PhoneticsMap.h"
#include "spell/engine/lx3Suggestions.h"
#include "spell/engine/lx3Text.h"

namespace spell {

namespace {
// Only the primary language (the low 10 bits) says whether a dictionary is
// English or French.
constexpr Integer PrimaryLanguageOf(Cardinal lcid) { return static_cast<Integer>(lcid & 0x3FF); }
// Suggestions reach two edits beyond the near misses' one, and take at
// most so many such words.
constexpr Integer kNearWordEdits = 2;
// Added to the size of the list so far, because the search takes its limit as a total: with 40
// candidates already found it may fill the list up to 340.
constexpr Integer kNearWordLimit = 300;
// Tenths of an edit a suggestion loses per level of use it lacks (0 to 3);
// every score stays above the learnt word's 0.
constexpr Integer kUseWeight = 4;
}  // namespace

// Opens no dictionary; the first call that needs one loads the configuration. The tokenizer hooks
// capture this object and not the filters, so ApplyOptions can replace the filters without setting
// the hooks again.
TLexaSpell3Base::TLexaSpell3Base()
    : internal_(std::make_unique<TCustomDictionary>()),
      generator_(std::make_unique<TSuggestionsGenerator>()),
      phonetics_(std::make_unique<TPhoneticsMap>()),
      engine_(std::make_unique<TMainParsingEngine>()),
      config_(std::make_unique<TLexaConfig>(this)) {
  configDictionaryDir_.Add("%AppDir%");
  configDefaultMain_.Add("American.adm");
  // A changed folder list is searched at once: the sets open again from it.
  // Before the configuration's first load there is nothing open yet, and
  // that load opens the sets from the folders as they are then.
  configDictionaryDir_.OnChange = [this](rtl::TStrings*) {
    Lock lock(mutex_);
    if (!config_) return;
    if (config_->Loaded())
      ConfigurationChanged(true);
    else
      RebuildFolders();
  };
  // The tokenizing filters take part in reading words.
  engine_->OnCharacter = [this](char c, TControlParser* parser, bool& ignored) {
    // The first filter to claim the text ends the loop. It has moved the cursor, and the next
    // filter would start from the wrong place.
    for (TParserIgnore* f : tokenizingFilters_)
      if (f->IgnoreChar(c, parser)) {
        ignored = true;
        return;
      }
  };
  engine_->OnWord = [this](const std::string& word, TControlParser* parser, bool& ignored) {
    for (TParserIgnore* f : tokenizingFilters_)
      if (f->IgnoreParsedWord(word, parser)) {
        ignored = true;
        return;
      }
  };
}

// The folder list's callback goes first, so nothing can ask for a reload any more. The
// configuration is destroyed here, ahead of the other members, because it calls back into this
// object.
TLexaSpell3Base::~TLexaSpell3Base() {
  Lock lock(mutex_);
  configDictionaryDir_.OnChange = nullptr;
  // The configuration saves itself; the dictionaries save their changes.
  config_.reset();
}

void TLexaSpell3Base::SetConfigStorage(TConfigStorage v) {
  Lock lock(mutex_);
  if (v == configStorage_) return;
  configStorage_ = v;
  config_->Reload();
}

// The ID reloads under any storage kind, while the file name and registry key below do so only
// when their storage is in use.
void TLexaSpell3Base::SetConfigID(const AnsiString& v) {
  Lock lock(mutex_);
  if (v == configID_) return;
  configID_ = v;
  config_->Reload();
}

void TLexaSpell3Base::SetConfigFilename(const AnsiString& v) {
  Lock lock(mutex_);
  if (v == configFilename_) return;
  configFilename_ = v;
  // Otherwise the name is just remembered; switching the storage to csFile later reloads by
  // itself.
  if (configStorage_ == csFile) config_->Reload();
}

void TLexaSpell3Base::SetConfigRegistryKey(const AnsiString& v) {
  Lock lock(mutex_);
  if (v == configRegistryKey_) return;
  configRegistryKey_ = v;
  if (configStorage_ == csRegistry) config_->Reload();
}

void TLexaSpell3Base::SetQuoteChars(const AnsiString& v) {
  Lock lock(mutex_);
  quoteChars_ = v;
  // Forced, since the quote characters are not part of the option set and ApplyOptions would see
  // no change.
  ApplyOptions(true);
}

// ---- owned parts and pass-through settings ----

Integer TLexaSpell3Base::PhoneticMaxDistance() const { Lock lock(mutex_); return phonetics_->MaxDistance(); }
void TLexaSpell3Base::SetPhoneticMaxDistance(Integer v) { Lock lock(mutex_); phonetics_->SetMaxDistance(v); }
Integer TLexaSpell3Base::PhoneticDivisor() const { Lock lock(mutex_); return phonetics_->Divisor(); }
// A divisor of 0 is taken here, but DistanceAcceptable then raises as soon as a phonetic candidate
// is ranked.
void TLexaSpell3Base::SetPhoneticDivisor(Integer v) { Lock lock(mutex_); phonetics_->SetDivisor(v); }
Integer TLexaSpell3Base::PhoneticDepth() const { Lock lock(mutex_); return phonetics_->StartDepth(); }
void TLexaSpell3Base::SetPhoneticDepth(Integer v) { Lock lock(mutex_); phonetics_->SetStartDepth(v); }

// Takes ownership and hands the hooks of the old tokenizer to the new one before the old is
// destroyed; without them the ignore filters would no longer skip text. A null engine is ignored.
void TLexaSpell3Base::SetParsingEngine(std::unique_ptr<TParsingEngine> engine) {
  Lock lock(mutex_);
  if (!engine) return;
  engine->OnCharacter = engine_->OnCharacter;
  engine->OnWord = engine_->OnWord;
  engine_ = std::move(engine);
  ApplyOptions(true);
}

void TLexaSpell3Base::SetSuggestionsGenerator(std::unique_ptr<TSuggestionsGenerator> generator) {
  Lock lock(mutex_);
  if (generator) generator_ = std::move(generator);
}

// A fresh map has no language yet, so the next GetSuggestions finds a mismatch and loads the
// rules.
void TLexaSpell3Base::SetPhoneticsMap(std::unique_ptr<TPhoneticsMap> map) {
  Lock lock(mutex_);
  if (map) phonetics_ = std::move(map);
}

void TLexaSpell3Base::SetKeepDictionariesActive(bool v) {
  Lock lock(mutex_);
  // Set before the call, because ReleaseDictionaries returns at once while the flag is on.
  KeepDictionariesActive = v;
  if (!v) ReleaseDictionaries();
}

void TLexaSpell3Base::SetMappingDictionaryName(const AnsiString& v) {
  Lock lock(mutex_);
  if (v == MappingDictionaryName) return;
  MappingDictionaryName = v;
  // LoadDictionaries opens the mapping dictionary only where there is none, so the old one must go
  // first. With no main dictionary open the reload is left to a later load.
  mapping_.reset();
  if (!mains_.empty()) LoadDictionaries();
}

void TLexaSpell3Base::SetSuggestionsLearning(bool v) {
  Lock lock(mutex_);
  if (v == SuggestionsLearning) return;
  SuggestionsLearning = v;
  learning_.reset();
  // Before the configuration is loaded the folders are not final; LoadDictionaries then opens the
  // learning dictionary.
  if (v && config_->Loaded()) learning_ = OpenCustomDictionary(SuggestionsLearningDict);
}

void TLexaSpell3Base::SetSuggestionsLearningDict(const AnsiString& v) {
  Lock lock(mutex_);
  if (v == SuggestionsLearningDict) return;
  SuggestionsLearningDict = v;
  learning_.reset();
  if (SuggestionsLearning && config_->Loaded()) learning_ = OpenCustomDictionary(v);
}

// ---- paths and texts ----

AnsiString TLexaSpell3Base::ExpandPath(const AnsiString& path) { return ExpandConfigID(ExpandPathMacros(path)); }

// Replaces the first %ConfigID% in the path. The ID may contain path macros itself, so it is
// expanded before it goes in.
AnsiString TLexaSpell3Base::ExpandConfigID(const AnsiString& path) {
  return ReplaceFirst("%ConfigID%", ExpandPathMacros(configID_), path);
}

// The handler comes last and may replace the built-in text for the interface language.
AnsiString TLexaSpell3Base::GetString(int id) {
  Lock lock(mutex_);
  AnsiString text = GetSpellLanguageString(id, UILanguage);
  if (OnGetString) OnGetString(this, id, text);
  return text;
}

// The front dictionary is the primary one; 0 when none is open.
Integer TLexaSpell3Base::GetPrimaryLanguage() {
  Lock lock(mutex_);
  return mains_.empty() ? 0 : static_cast<Integer>(mains_.front()->Language());
}

// ---- configuration host ----

void TLexaSpell3Base::DoConfigReadString(const AnsiString& configID, const AnsiString& key, const AnsiString& def,
                                         AnsiString& value) {
  if (OnConfigReadString) OnConfigReadString(this, configID, key, def, value);
}

void TLexaSpell3Base::DoConfigWriteString(const AnsiString& configID, const AnsiString& key,
                                          const AnsiString& value) {
  if (OnConfigWriteString) OnConfigWriteString(this, configID, key, value);
}

void TLexaSpell3Base::DoConfigLoaded() {
  if (OnConfigLoaded) OnConfigLoaded(this);
}

void TLexaSpell3Base::DoConfigSaved() {
  if (OnConfigSaved) OnConfigSaved(this);
}

// Reads the user's registry branch before the machine's. The result is kept until RebuildFolders
// clears it, but an empty result is looked up again on the next call.
const rtl::TStrings& TLexaSpell3Base::GetMSWordCustomDictionaries() {
  Lock lock(mutex_);
  if (msWordCache_.Count() > 0) return msWordCache_;
  for (rtl::HKEY root : {rtl::HKEY_CURRENT_USER, rtl::HKEY_LOCAL_MACHINE}) {
    rtl::TRegistry reg(root);
    if (!reg.OpenKeyReadOnly("Software\\Microsoft\\Shared Tools\\Proofing Tools\\Custom Dictionaries")) continue;
    // The values are named "1", "2" and so on; the first gap ends the list of this root, so with
    // "1" and "3" present only "1" is read.
    for (Integer i = 1;; ++i) {
      const AnsiString name = rtl::IntToStr(i);
      if (!reg.ValueExists(name)) break;
      AnsiString path;
      try {
        path = reg.ReadString(name);
      } catch (const rtl::Exception&) {
        // A value that cannot be read as a string ends the list of this root, and the other root
        // is still read.
        break;
      }
      if (path.empty()) break;
      // A bare file name refers to the Proof folder of the user's application data.
      if (!IsPathName(path)) path = GetSpecialFolder(CSIDL_APPDATA) + "/Microsoft/Proof/" + path;
      if (rtl::FileExists(NativeFileName(path))) msWordCache_.Add(path);
    }
  }
  return msWordCache_;
}

// The configured folders come before those the configuration adds, which makes folder 0 the user's
// own, where OpenCustomDictionary puts its files. The three caches depend on the folders and are
// emptied with them.
void TLexaSpell3Base::RebuildFolders() {
  folders_.Clear();
  folders_.AddStrings(configDictionaryDir_);
  if (config_->Loaded()) folders_.AddStrings(config_->GetNewPaths());
  msWordCache_.Clear();
  mainCache_.Clear();
  customCache_.Clear();
}

void TLexaSpell3Base::DictionaryDirChanged() { ConfigurationChanged(true); }

// Adds bare file names, folder by folder, and then removes repeats, keeping the first. The names
// match what OpenMainDictionary looks for, where the first folder wins as well.
void TLexaSpell3Base::FindDictionaryFiles(const AnsiString& extension, rtl::TStrings& list) {
  Lock lock(mutex_);
  config_->EnsureLoaded();
  for (Integer i = 0; i < folders_.Count(); ++i) {
    const AnsiString folder = NativeFileName(ExpandPath(folders_[i]));
    rtl::TSearchRec f;
    if (rtl::FindFirst(rtl::IncludeTrailingPathDelimiter(folder) + "*." + extension, rtl::faAnyFile & ~rtl::faDirectory,
                       f) == 0) {
      do list.Add(f.Name);
      while (rtl::FindNext(f) == 0);
      rtl::FindClose(f);
    }
  }
  // The inner loop runs backwards so that a deletion does not shift entries it has yet to visit.
  for (Integer i = 0; i < list.Count(); ++i)
    for (Integer j = list.Count() - 1; j > i; --j)
      if (list[j] == list[i]) list.Delete(j);
}

const rtl::TStringList& TLexaSpell3Base::GetAvailableMainDictionaries() {
  Lock lock(mutex_);
  if (mainCache_.Count() == 0) FindDictionaryFiles("adm", mainCache_);
  return mainCache_;
}

const rtl::TStringList& TLexaSpell3Base::GetAvailableCustomDictionaries() {
  Lock lock(mutex_);
  if (customCache_.Count() == 0) {
    FindDictionaryFiles("adu", customCache_);
    // The active dictionary may not have a file in the folders yet; it is listed nonetheless, at
    // the top.
    const AnsiString active = config_->GetActiveCustom();
    if (!active.empty() && customCache_.IndexOf(active) < 0) customCache_.Insert(0, active);
  }
  return customCache_;
}

// Edits the configured list and not the open set. Removing the active dictionary passes its role
// to the first one left, or to none; adding takes place only if the dictionary can be opened.
void TLexaSpell3Base::SetCustomDictionaryInUse(const AnsiString& name, bool inUse) {
  Lock lock(mutex_);
  rtl::TStringList& list = config_->GetCustomDictionaries();
  const Integer at = list.IndexOf(name);
  if (at >= 0 && !inUse) {
    const bool wasActive = config_->GetActiveCustom() == name;
    list.Delete(at);
    if (wasActive) config_->SetActiveCustom(list.Count() > 0 ? list[0] : AnsiString());
  } else if (at < 0 && inUse) {
    if (OpenCustomDictionary(name)) list.Add(name);
  }
}

// Only an existing file can be added, while a path whose file has gone can still be removed.
void TLexaSpell3Base::SetMSWordDictionaryInUse(const AnsiString& path, bool inUse) {
  Lock lock(mutex_);
  rtl::TStringList& list = config_->GetMSWordCustomDictionaries();
  const Integer at = list.IndexOf(path);
  if (at >= 0 && !inUse)
    list.Delete(at);
  else if (at < 0 && inUse && rtl::FileExists(NativeFileName(ExpandPath(path))))
    list.Add(path);
}

// Takes the dictionary out of use, then opens it once more to learn which file the name stands
// for.
void TLexaSpell3Base::DeleteCustomDictionary(const AnsiString& name) {
  Lock lock(mutex_);
  SetCustomDictionaryInUse(name, false);
  customCache_.Clear();
  if (auto d = OpenCustomDictionary(name)) {
    const AnsiString file = NativeFileName(d->Filename());
    // Unmarked and closed before the deletion, so that closing it does not write the file again.
    d->SetModified(false);
    d.reset();
    if (rtl::FileExists(file)) rtl::DeleteFile(file);
  }
}

// Keeps the bare name and gives it the dictionary extension: "C:\lists\medical.txt" becomes
// "medical.adu" in the user's folder.
void TLexaSpell3Base::NewCustomDictionary(const AnsiString& name) {
  Lock lock(mutex_);
  AnsiString file = name;
  const size_t slash = file.find_last_of("\\/");
  if (slash != AnsiString::npos) file = file.substr(slash + 1);
  file = rtl::ChangeFileExt(file, ".adu");
  if (auto d = OpenCustomDictionary(file)) {
    d->SetLoaded(true);
    // No word has been added yet, so the change that Save is to write is marked by hand.
    d->SetModified(true);
    d->Save();
  }
  if (config_->GetCustomDictionaries().IndexOf(file) < 0) config_->GetCustomDictionaries().Add(file);
  customCache_.Clear();
}

// All steps that can fail come before the configuration is touched, so on False its lists still
// hold the old name.
bool TLexaSpell3Base::RenameCustomDictionary(const AnsiString& oldName, const AnsiString& newName) {
  Lock lock(mutex_);
  if (oldName == newName || GetAvailableCustomDictionaries().IndexOf(oldName) < 0) return false;
  auto old = OpenCustomDictionary(oldName);
  if (!old) return false;
  // The full path is taken from the opened dictionary, since opening may have copied the file into
  // the user's folder. The renamed file stays in that same folder.
  const AnsiString oldPath = old->Filename();
  const size_t slash = oldPath.find_last_of("\\/");
  const AnsiString folder = slash == AnsiString::npos ? AnsiString() : oldPath.substr(0, slash + 1);
  const AnsiString newFile = rtl::ChangeFileExt(newName, ".adu");
  const AnsiString newPath = folder + newFile;
  // An existing file is not overwritten, and a name that cannot be created is refused before
  // anything is saved.
  if (rtl::FileExists(NativeFileName(newPath)) || !CanCreateFile(newPath, true)) return false;
  old->SetLoaded(true);
  old->SetModified(true);
  if (!old->Save()) return false;
  // The dictionary is closed before its file gets the new name, so it cannot write under the old
  // one afterwards.
  old.reset();
  if (!rtl::RenameFile(NativeFileName(oldPath), NativeFileName(newPath))) return false;
  // Read before the list changes. The new name goes to the end of the list and takes over the
  // active role if the old one had it.
  const bool wasActive = config_->GetActiveCustom() == oldName;
  rtl::TStringList& list = config_->GetCustomDictionaries();
  const Integer at = list.IndexOf(oldName);
  if (at >= 0) list.Delete(at);
  list.Add(newFile);
  if (wasActive) config_->SetActiveCustom(newFile);
  customCache_.Clear();
  return true;
}

// The folders come first because opening the dictionaries searches them. Without reload the open
// sets stay as they are and just folders and options are renewed. Handlers and listeners are told
// last, when everything is in place.
void TLexaSpell3Base::ConfigurationChanged(bool reload) {
  Lock lock(mutex_);
  RebuildFolders();
  if (reload) {
    // Remembered now, as LoadDictionaries replaces the active dictionary.
    const AnsiString activeFile = activeCustom_ ? activeCustom_->Filename() : AnsiString();
    LoadDictionaries();
    // Undo records name the active dictionary's words.
    if (!activeCustom_ || activeCustom_->Filename() != activeFile) undo_.clear();
  }
  // Not forced, so unchanged options keep the filters that are in place.
  ApplyOptions(false);
  if (OnConfigChanged) OnConfigChanged(this);
  ConfigChangedListeners.NotifyListeners(this);
}

// ---- dictionary sets ----

AnsiString TLexaSpell3Base::JoinFolder(const AnsiString& folder, const AnsiString& name) {
  AnsiString f = folder;
  // One trailing separator is dropped, so that "Dict/" and "Dict" lead to the same path. Callers
  // compare paths as text, so the spelling matters.
  if (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
  return ExpandPath(f + "/" + name);
}

// Answers the path to use for a user's dictionary. It is the given path if the file exists, if no
// later folder has one of that name, or if the path lies outside folder 0. Otherwise the file
// found is copied into folder 0, and where the copy fails its own path is answered.
AnsiString TLexaSpell3Base::AdoptUserDictionary(const AnsiString& path) {
  if (folders_.Count() == 0 || rtl::FileExists(NativeFileName(path))) return path;
  const AnsiString userFolder = rtl::ExcludeTrailingPathDelimiter(NativeFileName(ExpandPath(folders_[0])));
  const AnsiString native = NativeFileName(path);
  if (rtl::ExcludeTrailingPathDelimiter(rtl::ExtractFileDir(native)) != userFolder) return path;
  const AnsiString name = rtl::ExtractFileName(native);
  for (Integer i = 1; i < folders_.Count(); ++i) {
    const AnsiString found = NativeFileName(JoinFolder(folders_[i], name));
    if (!rtl::FileExists(found)) continue;
    ForceFolder(userFolder);
    // Copied once: from now on the user's folder has it, and the old file
    // (beside the program, where an older release kept it) is never
    // written. A folder that takes no copy leaves the old file in use.
    return rtl::CopyFile(found, native, true) ? path : JoinFolder(folders_[i], name);
  }
  return path;
}

// Open reports nothing back; success shows in FileName having become the path asked for. A name
// with a path is tried there alone, a bare name in each folder in turn until one opens. Null when
// none does.
std::unique_ptr<TMainDictionary> TLexaSpell3Base::OpenMainDictionary(const AnsiString& name) {
  auto d = std::make_unique<TMainDictionary>();
  if (IsPathName(name)) {
    const AnsiString path = ExpandPath(name);
    d->Open(path);
    return d->FileName() == path ? std::move(d) : nullptr;
  }
  for (Integer i = 0; i < folders_.Count(); ++i) {
    const AnsiString path = JoinFolder(folders_[i], name);
    d->Open(path);
    if (d->FileName() == path) return d;
  }
  return nullptr;
}

// Gives the caller a new object each time, even for a file that is open already, or null when
// there is no folder to put a bare name in or the file name is not accepted.
std::unique_ptr<TCustomDictionary> TLexaSpell3Base::OpenCustomDictionary(const AnsiString& name) {
  TCustomDictionary* supplied = nullptr;
  if (OnCreateCustomDictionary) OnCreateCustomDictionary(this, supplied);
  // An object supplied by the handler belongs to this class from here on, also when opening fails.
  std::unique_ptr<TCustomDictionary> d(supplied ? supplied : new TCustomDictionary());
  // A user's dictionary lives in the first dictionary folder (the user's
  // own): made there on first use, and one found only in another folder is
  // copied there once.
  AnsiString path;
  if (IsPathName(name)) {
    path = AdoptUserDictionary(ExpandPath(name));
  } else if (folders_.Count() > 0) {
    path = AdoptUserDictionary(JoinFolder(folders_[0], name));
  }
  if (path.empty()) return nullptr;
  ForceFolder(rtl::ExtractFileDir(NativeFileName(path)));
  // Open copies of the same file write their changes first, so this one
  // reads the current contents.
  for (auto& c : customs_)
    if (c->Filename() == path) c->Save();
  // The active dictionary is not in the list above, so it is saved separately.
  if (activeCustom_ && activeCustom_->Filename() == path) activeCustom_->Save();
  d->SetFilename(path);
  return d->Filename() == path ? std::move(d) : nullptr;
}

// Rebuilds the open sets from the configured names; a name that does not open is left out. The
// mapping and learning dictionaries are the exception: they survive a reload and are opened only
// when missing.
void TLexaSpell3Base::LoadDictionaries() {
  Lock lock(mutex_);
  englishPresent_ = false;
  primaryCountdown_ = 100;
  // The old dictionaries are destroyed before their names are opened again, and the same goes for
  // the custom ones below.
  mains_.clear();
  rtl::TStringList& mainNames = config_->GetMainDictionaries();
  for (Integer i = 0; i < mainNames.Count(); ++i)
    if (auto d = OpenMainDictionary(mainNames[i])) {
      // 9 is the primary language number of English; one such dictionary is enough to turn on the
      // possessive test.
      if (PrimaryLanguageOf(d->Language()) == 9) englishPresent_ = true;
      mains_.push_back(std::move(d));
    }
  customs_.clear();
  // The active dictionary has its own member and is kept out of the list, so its words are not
  // searched twice.
  const AnsiString active = config_->GetActiveCustom();
  rtl::TStringList& customNames = config_->GetCustomDictionaries();
  for (Integer i = 0; i < customNames.Count(); ++i)
    if (customNames[i] != active)
      if (auto d = OpenCustomDictionary(customNames[i])) customs_.push_back(std::move(d));
  words_.clear();
  rtl::TStringList& wordPaths = config_->GetMSWordCustomDictionaries();
  for (Integer i = 0; i < wordPaths.Count(); ++i) {
    const AnsiString path = NativeFileName(ExpandPath(wordPaths[i]));
    if (!rtl::FileExists(path)) continue;
    // These lists are read line by line into a dictionary without a file name, so they exist in
    // memory alone. A word that does not fit the engine's code page is left out.
    auto d = std::make_unique<TCustomDictionary>();
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      // The file is read as binary, so the carriage return of a Windows line ending has to be
      // removed here.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string w;
      if (ToEngineText(rtl::ReadStoredText(line), w)) d->AddIgnore(w);
    }
    words_.push_back(std::move(d));
  }
  activeCustom_.reset();
  if (!active.empty()) activeCustom_ = OpenCustomDictionary(active);
  if (!mapping_ && !MappingDictionaryName.empty()) mapping_ = OpenCustomDictionary(MappingDictionaryName);
  if (!learning_ && SuggestionsLearning) learning_ = OpenCustomDictionary(SuggestionsLearningDict);
  if (OnDictionariesChanged) OnDictionariesChanged(this);
}

// Brings the main dictionary with the most hits to the front and sets the tokenizer and the
// suggestion generator to its language. The hits come from InMainDictionariesEngine. On a tie the
// one nearer the front stays ahead.
void TLexaSpell3Base::ChoosePrimaryDictionary() {
  Lock lock(mutex_);
  if (mains_.size() >= 2) {
    auto best = mains_.begin();
    for (auto it = mains_.begin(); it != mains_.end(); ++it)
      if ((*it)->HitCount() > (*best)->HitCount()) best = it;
    // Moves the best one forward and keeps the order of the rest: hits 3, 1, 9 for A, B, C give C,
    // A, B.
    std::rotate(mains_.begin(), best, best + 1);
  }
  if (mains_.empty()) return;
  const Cardinal language = mains_.front()->Language();
  generator_->SetLanguage(static_cast<Integer>(language));
  // A tokenizer of another class has no apostrophe setting and is left alone. 12 is the primary
  // language number of French.
  if (auto* e = dynamic_cast<TMainParsingEngine*>(engine_.get()))
    e->SetFrenchApostrophes(PrimaryLanguageOf(language) == 12);
}

// Unloads contents but keeps the objects. The internal dictionary and the word processor lists are
// left alone. Does nothing while the dictionaries are to be kept active.
void TLexaSpell3Base::ReleaseDictionaries() {
  Lock lock(mutex_);
  if (KeepDictionariesActive) return;
  config_->Save();
  for (auto& m : mains_) m->SetActive(false);
  if (activeCustom_) activeCustom_->SetLoaded(false);
  for (auto& c : customs_) c->SetLoaded(false);
  if (learning_) learning_->SetLoaded(false);
}

// ---- suggestions ----

bool TLexaSpell3Base::IsSuggestionWord(const std::string& w) {
  // Tries a candidate as it stands and then in its case rule form, in the main dictionaries alone
  // or in all sets, as the option says. The possessive test is a last resort when an English
  // dictionary is open.
  bool found = false;
  if (primaryOnly_)
    found = InMainDictionariesEngine(w, true) || InMainDictionariesEngine(ApplyCaseRuleEngine(w), true);
  else
    found = InAnyDictionaryEngine(w) || InAnyDictionaryEngine(ApplyCaseRuleEngine(w));
  if (!found && englishPresent_) found = IsKnownPossessiveEngine(w);
  return found;
}

// Records two things: the pair, which puts this replacement first for the same word, and the
// replacement as a word in its own right, which gives it a slight lead among suggestions for other
// words.
void TLexaSpell3Base::LearnReplacement(const AnsiString& word, const AnsiString& replacement) {
  Lock lock(mutex_);
  std::string w, r;
  if (!learning_ || !ToEngineText(word, w) || !ToEngineText(replacement, r)) return;
  learning_->AddAutoCorrect(w, r);
  learning_->AddIgnore(r);
}

void TLexaSpell3Base::Suggest(const AnsiString& word, rtl::TStrings& list) {
  Lock lock(mutex_);
  config_->EnsureLoaded();
  GetSuggestions(word, MaxSuggestions, list);
}

// Gathers candidates from up to three sources into one list, scores them, sorts by score and cuts
// to max. The sources are near misses, words of like sound and, for longer words, words two edits
// away.
void TLexaSpell3Base::GetSuggestions(const AnsiString& word, Integer max, rtl::TStrings& list) {
  Lock lock(mutex_);
  config_->EnsureLoaded();
  std::string w;
  // Cleared before the conversion, so a word the engine cannot hold gives an empty list and not
  // the caller's old one.
  list.Clear();
  if (!ToEngineText(word, w)) return;
  std::string r;
  // A mapped word has one prescribed replacement, and nothing else is offered.
  if (mapping_ && mapping_->GetAutoCorrect(w, r)) {
    list.Add(FromEngineText(r));
    return;
  }
  struct Entry {
    std::string word;
    // Lower is better.
    Integer score = 0;
  };
  std::vector<Entry> entries;
  // The caller's list gets what was built, also when an error interrupts.
  struct Deliver {
    // Holds references, so its destructor delivers the entries as they are after sorting and
    // cutting.
    std::vector<Entry>& entries;
    rtl::TStrings& list;
    ~Deliver() {
      list.Clear();
      for (const Entry& e : entries) list.Add(FromEngineText(e.word));
    }
  } deliver{entries, list};
  rtl::TStringList work;
  // Every near miss is collected and the cut made after ranking: a cut
  // while generating keeps the candidates found first, and in a large word
  // list those are seldom the likeliest.
  generator_->GenerateWithCaseVariants(w, -1, [this](const std::string& c) { return IsSuggestionWord(c); }, &work);
  // The sources share one list and are told apart by index: near misses lie below this mark,
  // phonetic candidates between it and phoneticEnd, and words two edits away after that. Each
  // search must therefore append.
  const Integer nearMisses = work.Count();
  Integer phoneticEnd = nearMisses;
  if (PhoneticSuggestions && !mains_.empty()) {
    const auto language = static_cast<Integer>(mains_.front()->Language());
    // The handler may adjust the rules after each load. When the fallback below has left language
    // 0 behind, an English word gets its rules loaded again here.
    if (phonetics_->Language() != language) {
      phonetics_->SetLanguage(language);
      if (OnAdjustPhoneticsMap) OnAdjustPhoneticsMap(this);
    }
    mains_.front()->FindPhoneticCandidates(w, *phonetics_, work);
    // With fewer than 20 candidates, near misses included, English words are searched again under
    // the default rules. Those use broader classes, such as one code for b, f, p and v, and so
    // match more.
    if (PrimaryLanguageOf(static_cast<Cardinal>(phonetics_->Language())) == 9 && work.Count() < 20) {
      phonetics_->SetLanguage(0);
      if (OnAdjustPhoneticsMap) OnAdjustPhoneticsMap(this);
      mains_.front()->FindPhoneticCandidates(w, *phonetics_, work);
    }
    phoneticEnd = work.Count();
    // Words two edits away (a letter left out and another doubled, say)
    // are neither near misses nor always alike in sound; the primary
    // dictionary's trie gives them within the distance the phonetic
    // candidates may have.
    const Integer reach = std::min<Integer>(kNearWordEdits, static_cast<Integer>(w.size()) / std::max<Integer>(1, phonetics_->Divisor()));
    // With divisor 2, a word of 3 letters has reach 1 and is passed over, while 4 letters give 2.
    // The divisor is raised to at least 1 for this, so 0 does no harm here.
    if (reach >= 2) mains_.front()->FindNearWords(w, reach, work, work.Count() + kNearWordLimit);
  }
  for (Integer i = 0; i < work.Count(); ++i) {
    // The distance limit applies to phonetic candidates alone, since words of like sound may be
    // spelled very differently. The other two sources are bounded by the way they search.
    if (i >= nearMisses && i < phoneticEnd && !phonetics_->DistanceAcceptable(w, WordDistance(w, work[i]))) continue;
    // A word two edits away may have been found by sound already, so repeats are left out.
    if (i >= phoneticEnd) {
      bool held = false;
      for (const Entry& e : entries) held = held || EngineSameText(e.word, work[i]);
      if (held) continue;
    }
    // A word in wider use is the likelier one of two about as near.
    Integer use = 0;
    // Takes the highest level any main dictionary gives. The lower-case form is asked too, because
    // a candidate may carry capitals taken over from the word.
    for (auto& m : mains_) use = std::max({use, m->WordUse(work[i]), m->WordUse(EngineLowerCase(work[i]))});
    // Use 3 adds nothing and use 0 adds 12. A rare word at distance 10 scores 22 and a common one
    // at 20 scores 20, so the common one comes first although it is further off.
    entries.push_back({work[i], SuggestionDistance(w, work[i]) + kUseWeight * (3 - use)});
  }
  if (learning_) {
    std::string learnt;
    if (learning_->GetAutoCorrect(w, learnt)) {
      auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return EngineSameText(e.word, learnt); });
      // The learnt word goes to the top. If the list has it in other capitals only, or not at all,
      // it is inserted as learnt, provided it is still acceptable.
      if (it != entries.end() && it->word == learnt)
        it->score = 0;
      else if (WordAcceptable(FromEngineText(learnt)))
        entries.insert(entries.begin(), Entry{learnt, 0});
    }
    // Doubling makes room for half a step, so words chosen before win ties and nothing more: 20
    // becomes 39 against 40 for an equal rival, but a rival at 19 becomes 38 and stays ahead.
    for (Entry& e : entries) e.score = learning_->IsIgnored(e.word) ? 2 * e.score - 1 : 2 * e.score;
  }
  // Equal scores keep the order they were found in: near misses first.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.score < b.score; });
  // A negative max means no limit.
  if (max >= 0 && entries.size() > static_cast<size_t>(max)) entries.resize(static_cast<size_t>(max));
}

// ---- options and filters ----

void TLexaSpell3Base::ApplyOptions(bool force) {
  Lock lock(mutex_);
  const TSpellOptions options = config_->GetOptions();
  // Rebuilding is skipped when the options are the same as last time, unless something outside the
  // option set has changed and the caller forces it.
  if (optionsCached_ && options == cachedOptions_ && !force) return;
  optionsCached_ = true;
  cachedOptions_ = options;
  // Removes filters added from outside as well. To last, they have to be added in
  // OnAddCustomIgnore, which runs on every rebuild.
  ClearIgnoreFilters();
  if (HasSpellOption(options, soInternet)) AddIgnoreFilter(std::make_unique<TURLIgnore>());
  if (HasSpellOption(options, soUpcase)) AddIgnoreFilter(std::make_unique<TUppercaseWordIgnore>());
  if (HasSpellOption(options, soNumbers)) AddIgnoreFilter(std::make_unique<TNumbersIgnore>());
  if (HasSpellOption(options, soHTML)) AddIgnoreFilter(std::make_unique<THTMLIgnore>());
  if (HasSpellOption(options, soQuoted)) {
    std::string quotes;
    ToEngineText(quoteChars_, quotes);
    AddIgnoreFilter(std::make_unique<TQuotedLineIgnore>(quotes));
  }
  if (HasSpellOption(options, soAbbreviations)) AddIgnoreFilter(std::make_unique<TAbbreviationsIgnore>());
  primaryOnly_ = HasSpellOption(options, soPrimaryOnly);
  repeated_ = HasSpellOption(options, soRepeated);
  dualCaps_ = HasSpellOption(options, soDUalCaps);
  liveSpelling_ = HasSpellOption(options, soLiveSpelling);
  liveCorrect_ = HasSpellOption(options, soLiveCorrect);
  if (OnAddCustomIgnore) OnAddCustomIgnore(this);
  OptionsAppliedListeners.NotifyListeners(this);
}

// Takes ownership. The two other lists hold plain pointers to the same object, which stay valid
// when the owner is moved. The filter is asked for its roles once, here, so they must not change
// later.
void TLexaSpell3Base::AddIgnoreFilter(std::unique_ptr<TParserIgnore> filter) {
  Lock lock(mutex_);
  if (!filter) return;
  if (filter->HooksParser()) tokenizingFilters_.push_back(filter.get());
  if (filter->ChecksLines()) lineFilters_.push_back(filter.get());
  filters_.push_back(std::move(filter));
}

void TLexaSpell3Base::ClearIgnoreFilters() {
  Lock lock(mutex_);
  // The plain pointers go before the objects they point to.
  tokenizingFilters_.clear();
  lineFilters_.clear();
  filters_.clear();
}

bool TLexaSpell3Base::IsIgnoredByFilters(const std::string& engineWord, TControlParser* parser) {
  Lock lock(mutex_);
  // Asks all filters, since any of them may judge single words whatever its other roles.
  for (auto& f : filters_)
    if (f->IsIgnoredWord(engineWord, parser)) return true;
  return false;
}

bool TLexaSpell3Base::IsLineIgnoredByFilters(const std::string& engineLine) {
  Lock lock(mutex_);
  for (TParserIgnore* f : lineFilters_)
    if (f->IsIgnoredLine(engineLine)) return true;
  return false;
}

// ---- rules ----

std::string TLexaSpell3Base::ApplyCaseRuleEngine(const std::string& w) {
  // The rules below take the first character, so an empty word returns at once.
  if (w.empty()) return w;
  switch (AllowedCases) {
    case cmNone:
      return w;
    case cmInitialCaps:
      return EngineLowerChar(w[0]) + w.substr(1);
    case cmInitialCapsOrUpcase:
      // With capitals allowed, "HOUSE" becomes "house" as a whole, while in "McDonald" only the
      // first letter changes, giving "mcDonald".
      if (EngineUpperCase(w) == w) return EngineLowerCase(w);
      return EngineLowerChar(w[0]) + w.substr(1);
    case cmAnyCase:
      return EngineLowerCase(w);
    case cmCustom: {
      AnsiString variant = FromEngineText(w);
      if (OnCaseModification) OnCaseModification(this, variant);
      std::string out;
      // An answer that the engine's code page cannot hold leaves the word unchanged.
      return ToEngineText(variant, out) ? out : w;
    }
  }
  return w;
}

AnsiString TLexaSpell3Base::ApplyCaseRule(const AnsiString& word) {
  Lock lock(mutex_);
  std::string w;
  if (!ToEngineText(word, w)) return word;
  return FromEngineText(ApplyCaseRuleEngine(w));
}

// Stops at the first dictionary that has the word, so a word listed in several counts for the one
// nearest the front. ChoosePrimaryDictionary later ranks by these hits.
bool TLexaSpell3Base::InMainDictionariesEngine(std::string_view w, bool countHit) {
  for (auto& m : mains_)
    if (m->WordExists(w)) {
      if (countHit) m->CountHit();
      return true;
    }
  return false;
}

// Here IsIgnored means that a custom dictionary lists the word as good. The mapping and learning
// dictionaries are not asked, as their words are no proof of correct spelling.
bool TLexaSpell3Base::InAnyDictionaryEngine(std::string_view w) {
  if (InMainDictionariesEngine(w, true)) return true;
  if (activeCustom_ && activeCustom_->IsIgnored(w)) return true;
  for (auto& c : customs_)
    if (c->IsIgnored(w)) return true;
  for (auto& d : words_)
    if (d->IsIgnored(w)) return true;
  return internal_->IsIgnored(w);
}

bool TLexaSpell3Base::IsExcludedEngine(std::string_view w) {
  if (activeCustom_ && activeCustom_->IsExcluded(w)) return true;
  for (auto& c : customs_)
    if (c->IsExcluded(w)) return true;
  std::string r;
  // A word with a prescribed replacement counts as excluded, even when a dictionary lists it.
  return mapping_ && mapping_->GetAutoCorrect(w, r);
}

bool TLexaSpell3Base::IsKnownPossessiveEngine(const std::string& w) {
  // \x92 is the typographic apostrophe in Windows-1252.
  static const char* const endings[] = {"'s", "'S", "\x92s", "\x92S"};
  for (const char* ending : endings) {
    const size_t at = w.find(ending);
    if (at == std::string::npos) continue;
    // The ending must close the word at its first occurrence; anything after it rejects the word.
    if (at + 2 != w.size()) return false;
    const std::string stem = w.substr(0, w.size() - 2);
    const std::string variant = ApplyCaseRuleEngine(stem);
    // For "dog's" the stem "dog" is looked up, as written and in its case rule form. Dictionaries
    // of other languages are passed over, since the ending is English.
    for (auto& m : mains_)
      if (PrimaryLanguageOf(m->Language()) == 9 && (m->WordExists(variant) || m->WordExists(stem))) return true;
    return false;
  }
  return false;
}

bool TLexaSpell3Base::InMainDictionaries(const AnsiString& word) {
  Lock lock(mutex_);
  config_->EnsureLoaded();
  std::string w;
  return ToEngineText(word, w) && InMainDictionariesEngine(w, true);
}

bool TLexaSpell3Base::InAnyDictionary(const AnsiString& word) {
  Lock lock(mutex_);
  config_->EnsureLoaded();
  std::string w;
  return ToEngineText(word, w) && InAnyDictionaryEngine(w);
}

bool TLexaSpell3Base::IsExcludedWord(const AnsiString& word) {
  Lock lock(mutex_);
  config_->EnsureLoaded();
  std::string w;
  return ToEngineText(word, w) && IsExcludedEngine(w);
}

bool TLexaSpell3Base::IsKnownPossessive(const AnsiString& word) {
  Lock lock(mutex_);
  std::string w;
  return ToEngineText(word, w) && IsKnownPossessiveEngine(w);
}

// Gives the same forms as ApplyCaseRuleEngine but writes into the caller's buffer, which saves a
// new string per lookup. The two must be kept in step.
void TLexaSpell3Base::CaseRuleFormEngine(std::string_view w, std::string& out) {
  const auto lowerAll = [&out] {
    for (char& c : out) c = EngineLowerChar(c);
  };
  out.assign(w);
  if (w.empty()) return;
  switch (AllowedCases) {
    case cmNone:
      return;
    case cmInitialCaps:
      out[0] = EngineLowerChar(out[0]);
      return;
    case cmInitialCapsOrUpcase:
      if (std::all_of(w.begin(), w.end(), [](char c) { return EngineUpperChar(c) == c; }))
        lowerAll();
      else
        out[0] = EngineLowerChar(out[0]);
      return;
    case cmAnyCase:
      lowerAll();
      return;
    case cmCustom:
      out = ApplyCaseRuleEngine(std::string(w));
      return;
  }
}

// Tries the word, its case rule form, a capitalised form and then the same with a plain
// apostrophe, and stops at the first one listed. For "TEXAS" with capitals allowed that is
// "TEXAS", "texas", "Texas". Exclusion is tested on the form that was found, and the search does
// not go on past an excluded one.
TLexaSpell3Base::FormVerdict TLexaSpell3Base::FirstListedFormEngine(std::string_view w) {
  const auto verdictOf = [this](std::string_view form) {
    return UseExcludeWords && IsExcludedEngine(form) ? FormVerdict::Excluded : FormVerdict::Accepted;
  };
  // Most words are listed as they stand: no other form is made for them.
  if (InAnyDictionaryEngine(w)) return verdictOf(w);
  // At most three forms of the word and three of its plain-apostrophe
  // spelling. A made form is built in the next free buffer and kept only
  // when new.
  std::array<std::string, 6> buffers;
  std::array<std::string_view, 6> tried;
  // Already looked up above, so its repeat in formsOf is recognised and costs no second search.
  tried[0] = w;
  size_t count = 1;
  FormVerdict verdict = FormVerdict::Unlisted;
  const auto decides = [&](std::string_view form) {
    for (size_t i = 0; i < count; ++i)
      if (tried[i] == form) return false;
    tried[count++] = form;
    if (!InAnyDictionaryEngine(form)) return false;
    verdict = verdictOf(form);
    return true;
  };
  const bool capitalsAllowed = AllowedCases == cmInitialCapsOrUpcase || AllowedCases == cmAnyCase;
  const auto formsOf = [&](std::string_view v) {
    if (decides(v)) return true;
    // Buffers share their index with tried. A form that is kept raises count, so its buffer is not
    // written again while a view points into it; a repeat leaves count alone and its buffer is
    // reused. The last possible form uses index 5.
    std::string& ruled = buffers[count];
    CaseRuleFormEngine(v, ruled);
    if (decides(ruled)) return true;
    // A word in capitals is any case form of itself where capitals are
    // allowed: "TEXAS" is "Texas" as "HOUSE" is "house".
    if (capitalsAllowed && v.size() > 1 && std::any_of(v.begin(), v.end(), EngineIsCasedLetter) &&
        std::all_of(v.begin(), v.end(), [](char c) { return EngineUpperChar(c) == c; })) {
      std::string& capitalised = buffers[count];
      capitalised.assign(v);
      // Starts at 1 to keep the first letter as the capital it is.
      for (size_t i = 1; i < capitalised.size(); ++i) capitalised[i] = EngineLowerChar(capitalised[i]);
      if (decides(capitalised)) return true;
    }
    return false;
  };
  if (formsOf(w)) return verdict;
  // A typographic apostrophe stands for the plain one the lists hold. A
  // word without one has no other forms (a custom case rule is asked again,
  // as it may answer differently).
  if (w.find('\x92') == std::string_view::npos && AllowedCases != cmCustom) return verdict;
  // Must outlive the call below, because tried keeps a view of it.
  std::string plain(w);
  std::replace(plain.begin(), plain.end(), '\x92', '\'');
  formsOf(plain);
  return verdict;
}

bool TLexaSpell3Base::WordAcceptable(const AnsiString& word) {
  const std::unique_lock<std::recursive_mutex> lock(mutex_);
  return WordAcceptable(word, lock);
}

// For callers that hold the lock already: the lock is passed as proof and asserted, not taken
// again. The tests run from the dictionaries through numbers and single characters to the filters,
// and the first one that decides ends the check.
bool TLexaSpell3Base::WordAcceptable(const AnsiString& word, const std::unique_lock<std::recursive_mutex>& lock) {
  RTL_ASSERT(lock.owns_lock() && lock.mutex() == &mutex_);
  config_->EnsureLoaded();
  // Plain ASCII is its own engine text: looked up where it stands.
  std::string converted;
  // Views either the caller's word or the converted string, and both outlast its use.
  std::string_view w;
  bool held = std::all_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (held)
    w = word;
  else if ((held = ToEngineText(word, converted)))
    w = converted;
  if (held) {
    const FormVerdict verdict = FirstListedFormEngine(w);
    // A listed form settles the matter either way, so an excluded word is not let through by the
    // later tests.
    if (verdict != FormVerdict::Unlisted) return verdict == FormVerdict::Accepted;
    if (englishPresent_ && IsKnownPossessiveEngine(std::string(w))) return true;
  }
  double number = 0;
  if (rtl::TryStrToFloat(word, number)) return true;
  // One character: a UTF-8 character is at most four bytes, and every
  // further byte adds at least one UTF-16 unit.
  if (word.size() <= 4) {
    std::u16string wide = rtl::Utf8ToWide(word);
    // One UTF-16 unit, or a pair opened by a high surrogate, is one character: an accented letter
    // gives 1 unit and an emoji 2. "ab" gives 2 as well, but does not begin with a surrogate.
    if (wide.size() == 1 || (wide.size() == 2 && wide[0] >= 0xD800 && wide[0] < 0xDC00)) return true;
  }
  return held && IsIgnoredByFilters(std::string(w), currentParser_);
}

// Asks the sources by rank: active custom dictionary, internal pairs, other custom dictionaries,
// mapping, learnt pairs, and finally the rule for two initial capitals. The replacement is written
// only when one of them answers.
bool TLexaSpell3Base::FindAutoCorrection(const AnsiString& word, AnsiString& replacement) {
  Lock lock(mutex_);
  config_->EnsureLoaded();
  std::string w, r;
  if (!ToEngineText(word, w)) return false;
  // Accepts a null dictionary, so optional ones can be passed without a test.
  auto found = [&](TCustomDictionary* d) {
    if (d && d->GetAutoCorrect(w, r)) {
      replacement = FromEngineText(r);
      return true;
    }
    return false;
  };
  if (found(activeCustom_.get()) || found(internal_.get())) return true;
  for (auto& c : customs_)
    if (found(c.get())) return true;
  if (MappingAutoReplace && found(mapping_.get())) return true;
  // A learnt pair is applied without asking the user, so its replacement must still pass as a
  // word.
  if (SuggestionsAutoReplace && learning_ && learning_->GetAutoCorrect(w, r) && WordAcceptable(FromEngineText(r))) {
    replacement = FromEngineText(r);
    return true;
  }
  // Fits words with two capitals and the rest in lower case: "THe" is tried as "The", while "THE"
  // fails because its rest is not lower case. Two-letter words are left alone.
  if (dualCaps_ && w.size() >= 3 && EngineLowerCase(w.substr(2)) == w.substr(2) &&
      EngineUpperCase(w.substr(0, 2)) == w.substr(0, 2)) {
    std::string candidate = w;
    candidate[1] = EngineLowerChar(candidate[1]);
    // The first character must be a real letter, which keeps "1St" out, and the second must have
    // changed. The result is used only if it is acceptable as a word.
    if (candidate != w && EngineIsCasedLetter(w[0]) && WordAcceptable(FromEngineText(candidate))) {
      replacement = FromEngineText(candidate);
      return true;
    }
  }
  return false;
}

}  // namespace spell
