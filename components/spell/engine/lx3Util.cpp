/*
 * Expands the macros in configured paths, probes files and folders, scores spelling suggestions
 * and does the slot arithmetic of the custom dictionary. ExpandPathMacros draws on
 * GetLoginUserName and GetSpecialFolder, which ask a test hook first and the system second. Those
 * two hooks are the state shared across calls, and one mutex guards both. TEventList keeps its own
 * two parallel lists and takes no lock. The distance and hash functions keep nothing between
 * calls, and the hash results have to stay the same because stored tables were laid out with them.
 */
#include "spell/engine/lx3Util.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include <mutex>

#include "rtl/Exceptions.h"
#include "rtl/Files.h"
#include "spell/engine/lx3Text.h"

namespace spell {

namespace {

// Function-local statics are built on first use, so a hook can be set even while other globals are
// still being constructed.
std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}
std::function<AnsiString()>& UserNameHook() {
  static std::function<AnsiString()> hook;
  return hook;
}
std::function<AnsiString(Integer)>& SpecialFolderHook() {
  static std::function<AnsiString(Integer)> hook;
  return hook;
}

AnsiString ProgramDir() { return rtl::ExcludeTrailingPathDelimiter(rtl::ProgramFolder()); }

// Each "%NAME%" whose NAME is in the process environment becomes its value;
// anything else is copied as it stands.
AnsiString ExpandEnvironment(const AnsiString& s) {
  AnsiString out;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '%') {
      out += s[i++];
      continue;
    }
    size_t close = s.find('%', i + 1);
    if (close == AnsiString::npos) {
      // A '%' without a partner cannot open a variable, so the rest is copied unchanged.
      out.append(s, i, AnsiString::npos);
      break;
    }
    AnsiString name = s.substr(i + 1, close - i - 1);
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (value) {
      // The value is not scanned again, so a '%' inside it stays literal.
      out += value;
      i = close + 1;
    } else {
      // Unknown: the first '%' and the name stay; the closing '%' may open
      // the next variable.
      out.append(s, i, close - i);
      // With NOPE unset, "%NOPE%HOME%" first yields "%NOPE", then "%HOME%" is looked up. close
      // lies beyond i, so the loop still advances.
      i = close;
    }
  }
  return out;
}

}  // namespace

AnsiString GetVersionText() {
  static const char kVersion[] = "3.4.4";
  static const char kEdition[] = " Pro";
  return AnsiString(kVersion) + kEdition;
}

// ---- TEventList ----

TEventList::~TEventList() {
  while (!listeners_.empty()) RemoveListener(listeners_.front());
}

void TEventList::AddListener(const void* listener, TCallback callback) {
  listeners_.push_back(listener);
  // Held by pointer, so a callback that adds a listener while it runs is not itself moved when the
  // vector grows.
  callbacks_.push_back(std::make_unique<TCallback>(std::move(callback)));
}

void TEventList::RemoveListener(const void* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  // Taken before the erase, which invalidates the iterator; the same index then removes the
  // matching callback and keeps both lists in step.
  const auto index = it - listeners_.begin();
  listeners_.erase(it);
  callbacks_.erase(callbacks_.begin() + index);
}

void TEventList::NotifyListeners(void* sender) {
  // Going by index with the size read anew lets a callback add listeners; those are then called in
  // the same round.
  for (size_t i = 0; i < callbacks_.size(); ++i)
    if (*callbacks_[i]) (*callbacks_[i])(sender);
}

// ---- paths ----

AnsiString ReplaceFirst(const AnsiString& pattern, const AnsiString& replacement,
                        const AnsiString& text) {
  // An empty pattern would be found at 0 and put the replacement in front of the text.
  if (pattern.empty()) return text;
  size_t at = text.find(pattern);
  if (at == AnsiString::npos) return text;
  AnsiString r = text;
  r.replace(at, pattern.size(), replacement);
  return r;
}

AnsiString GetSpecialFolder(Integer csidl) {
  {
    // The hook runs with the lock held and the mutex is not recursive, so a hook must not call
    // GetSpecialFolder, GetLoginUserName or the hook setters.
    std::lock_guard<std::mutex> lock(HookMutex());
    if (SpecialFolderHook()) return SpecialFolderHook()(csidl);
  }
  AnsiString folder;
  switch (csidl) {
    case CSIDL_APPDATA:
      folder = rtl::AppDataFolder();
      break;
    case CSIDL_LOCAL_APPDATA: {
      const char* x = std::getenv("XDG_DATA_HOME");
      const char* home = std::getenv("HOME");
      if (x && *x)
        folder = x;
      else if (home && *home)
        folder = AnsiString(home) + "/.local/share";
      break;
    }
    case CSIDL_PERSONAL:
      folder = rtl::DocumentsFolder();
      break;
    default:
      break;
  }
  // The size test keeps the root folder "/" from being trimmed to nothing.
  if (folder.size() > 1) folder = rtl::ExcludeTrailingPathDelimiter(folder);
  return folder;
}

AnsiString GetLoginUserName() {
  {
    std::lock_guard<std::mutex> lock(HookMutex());
    if (UserNameHook()) return UserNameHook()();
  }
  // The strings of pw point into this buffer, so it must outlive their use. An entry too large for
  // it makes getpwuid_r fail, and USER is tried instead.
  std::array<char, 4096> buf{};
  struct passwd pw {};
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
    return found->pw_name;
  const char* user = std::getenv("USER");
  return user ? user : "";
}

AnsiString ExpandPathMacros(const AnsiString& path) {
  AnsiString s = path;
  AnsiString appName = rtl::ExtractFileName(rtl::ProgramFileName());
  appName = rtl::ChangeFileExt(appName, "");
  s = ReplaceFirst("%AppName%", appName, s);
  // The account is looked up only when the path asks for it.
  if (path.find("%UserName%") != AnsiString::npos) {
    AnsiString user = GetLoginUserName();
    s = ReplaceFirst("%UserName%", user.empty() ? AnsiString("default") : user, s);
  }
  s = ReplaceFirst("%AppDir%", ProgramDir(), s);
  if (path.find("%AppData%") != AnsiString::npos) {
    AnsiString appData = GetSpecialFolder(CSIDL_APPDATA);
    s = ReplaceFirst("%AppData%", appData.empty() ? ProgramDir() : appData, s);
  }
  if (path.find("%MyDocuments%") != AnsiString::npos)
    s = ReplaceFirst("%MyDocuments%", GetSpecialFolder(CSIDL_PERSONAL), s);
  // Last, so that variables inside the substituted values are expanded too. A second "%AppDir%"
  // also ends up here and stays unless the environment defines that name.
  return ExpandEnvironment(s);
}

AnsiString NativeFileName(const AnsiString& name) {
  AnsiString r = name;
  std::replace(r.begin(), r.end(), '\\', rtl::PathDelim);
  return r;
}

bool IsPathName(const AnsiString& name) {
  return name.find('\\') != AnsiString::npos || name.find('/') != AnsiString::npos;
}

bool CanCreateFile(const AnsiString& fileName, bool deleteOnClose) {
  if (fileName.empty()) return false;
  const AnsiString native = NativeFileName(fileName);
  // O_EXCL makes the existence test and the creation one step, so no other process can slip a file
  // in between.
  int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  // Without this the empty file remains, and a second probe of the same name answers false.
  if (deleteOnClose) ::unlink(native.c_str());
  return true;
}

void ForceFolder(const AnsiString& folder) {
  AnsiString native = NativeFileName(folder);
  if (native.empty() || rtl::DirectoryExists(native)) return;
  try {
    rtl::ForceDirectories(native);
  } catch (const rtl::Exception&) {
    // Not reported: the caller finds out when it uses the folder.
  }
}

// ---- distance ----

Integer WordDistance(std::string_view a, std::string_view b) {
  const size_t m = a.size();
  const size_t n = b.size();
  if (m >= 255 || n >= 255) return static_cast<Integer>(std::max(m, n));
  // Every cell is at most 254, so a byte table is enough.
  std::vector<unsigned char> t((m + 1) * (n + 1));
  auto cell = [&](size_t i, size_t j) -> unsigned char& { return t[i * (n + 1) + j]; };
  for (size_t i = 0; i <= m; ++i) cell(i, 0) = static_cast<unsigned char>(i);
  for (size_t j = 0; j <= n; ++j) cell(0, j) = static_cast<unsigned char>(j);
  for (size_t i = 1; i <= m; ++i)
    for (size_t j = 1; j <= n; ++j) {
      if (a[i - 1] == b[j - 1]) {
        cell(i, j) = cell(i - 1, j - 1);
      } else {
        unsigned char best = std::min({cell(i - 1, j), cell(i, j - 1), cell(i - 1, j - 1)});
        cell(i, j) = static_cast<unsigned char>(best + 1);
      }
    }
  // The table counts swapped neighbours as two edits; the pass below takes one back. For "teh" and
  // "the" the table gives 2, and the pair at p = 3 lowers it to 1. Only pairs at the same
  // positions in both words qualify.
  Integer d = cell(m, n);
  const size_t limit = std::min(m, n);
  // 1-based positions p as in the two words; a[p] is a[p - 1] here.
  for (size_t p = 2; p <= limit; ++p) {
    // Requiring two different letters keeps "ee" against "ee" from earning a discount.
    if (a[p - 1] == b[p - 2] && a[p - 2] == b[p - 1] && a[p - 1] != a[p - 2] && d > 0) {
      --d;
      ++p;  // two discounts never share a letter
    }
  }
  return d;
}

namespace {

bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; }

}  // namespace

Integer SuggestionDistance(std::string_view word, std::string_view suggestion) {
  const size_t m = word.size();
  const size_t n = suggestion.size();
  // Times ten, to stay on the scale of tenths used below.
  if (m >= 255 || n >= 255) return 10 * static_cast<Integer>(std::max(m, n));
  // The lowered copies are indexed with the original lengths, so lowering must keep every byte in
  // its place.
  const std::string a = EngineLowerCase(word), b = EngineLowerCase(suggestion);
  constexpr int kEdit = 10, kSwap = 5, kDouble = 4, kVowel = 8, kMove = 10, kRepeat = 10;
  std::vector<int> t((m + 1) * (n + 1));
  auto cell = [&](size_t i, size_t j) -> int& { return t[i * (n + 1) + j]; };
  // A letter the word has twice where the suggestion has it once, or the
  // other way round.
  auto doubled = [](const std::string& s, size_t i) {
    // True for either letter of a pair, so both letters of "ll" count as doubled.
    return (i > 0 && s[i] == s[i - 1]) || (i + 1 < s.size() && s[i] == s[i + 1]);
  };
  cell(0, 0) = 0;
  for (size_t i = 1; i <= m; ++i) cell(i, 0) = cell(i - 1, 0) + (doubled(a, i - 1) ? kDouble : kEdit);
  for (size_t j = 1; j <= n; ++j) cell(0, j) = cell(0, j - 1) + (doubled(b, j - 1) ? kDouble : kEdit);
  for (size_t i = 1; i <= m; ++i)
    for (size_t j = 1; j <= n; ++j) {
      const char x = a[i - 1], y = b[j - 1];
      int replace = 0;
      if (x != y) replace = IsVowel(x) && IsVowel(y) ? kVowel : kEdit;
      int v = cell(i - 1, j - 1) + replace;
      // Leaving out a doubled letter costs 4 instead of 10; the next line does the same for adding
      // one, so "leter" lies 4 from "letter".
      v = std::min(v, cell(i - 1, j) + (doubled(a, i - 1) ? kDouble : kEdit));
      v = std::min(v, cell(i, j - 1) + (doubled(b, j - 1) ? kDouble : kEdit));
      // "teh" to "the" costs 5 this way, against 20 as two replacements.
      if (i >= 2 && j >= 2 && x == b[j - 2] && a[i - 2] == y && x != y) v = std::min(v, cell(i - 2, j - 2) + kSwap);
      // A letter moved past two others, either way.
      if (i >= 3 && j >= 3 && a.compare(i - 3, 3, b, j - 3, 3) != 0 &&
          ((a[i - 3] == y && a[i - 2] == b[j - 3] && x == b[j - 2]) ||
           (x == b[j - 3] && a[i - 3] == b[j - 2] && a[i - 2] == y)))
        v = std::min(v, cell(i - 3, j - 3) + kMove);
      // Two letters that repeat the two before them, left out or added.
      if (i >= 4 && a.compare(i - 2, 2, a, i - 4, 2) == 0) v = std::min(v, cell(i - 2, j) + kRepeat);
      // "bana" to "banana" costs 10 here, not 20 for two added letters.
      if (j >= 4 && b.compare(j - 2, 2, b, j - 4, 2) == 0) v = std::min(v, cell(i, j - 2) + kRepeat);
      cell(i, j) = v;
    }
  // Case costs one tenth: a suggestion whose capitals differ from the word's.
  size_t capitalsA = 0, capitalsB = 0;
  for (size_t i = 0; i < m; ++i) capitalsA += word[i] != a[i];
  for (size_t j = 0; j < n; ++j) capitalsB += suggestion[j] != b[j];
  // Equal counts can still differ at the first letter, as in "pAris" and "Paris", which costs 1.
  // The surcharge is added once, however many capitals differ.
  return cell(m, n) + (capitalsA != capitalsB || (m && n && (word[0] != a[0]) != (suggestion[0] != b[0])) ? 1 : 0);
}

// ---- custom dictionary hashing ----

Integer WordHash(std::string_view word, Integer size) {
  // Signed 32-bit arithmetic with wrapping products, as the stored tables
  // were laid out with; unsigned arithmetic keeps the wrap defined.
  auto wrap = [](uint32_t v) { return static_cast<int32_t>(v); };
  int32_t h = 0;
  int32_t m = 31415;
  for (unsigned char c : word) {
    // With size 251, "a" gives 97 and leaves m at 195; a following "b" gives (195 * 97 + 98) % 251
    // = 188.
    h = wrap(static_cast<uint32_t>(m) * static_cast<uint32_t>(h) + c) % size;
    // The remainder takes the dividend's sign, so h lies above -size here and negating it cannot
    // overflow.
    if (h < 0) h = (-h) % size;
    // m may stay negative; the unsigned cast carries it into the next product. A size of 1 would
    // make this divisor zero.
    m = wrap(static_cast<uint32_t>(m) * 27183u) % (size - 1);
  }
  return h;
}

// For a hash from WordHash the step is 1 to 97, so it is never zero; 188 gives 92. The table sizes
// are larger primes, so stepping by it modulo the size reaches every slot.
Integer ProbeStep(Integer hash) { return hash % 97 + 1; }

namespace {
// The largest primes below 2^8 to 2^31. They must stay in ascending order, since NextTableSize
// takes the first larger one.
constexpr std::array<Integer, 24> kTableSizes = {
    251,      509,       1021,      2039,      4093,      8191,       16381,      32749,
    65521,    131071,    262139,    524287,    1048573,   2097143,    4194301,    8388593,
    16777213, 33554393,  67108859,  134217689, 268435399, 536870909,  1073741789, 2147483647};
}

// The argument need not be a table size itself: 0 gives 251, while 251 and 300 both give 509.
Integer NextTableSize(Integer size) {
  for (Integer s : kTableSizes)
    if (s > size) return s;
  return 0;
}

bool IsTableSize(Integer size) {
  return std::find(kTableSizes.begin(), kTableSizes.end(), size) != kTableSizes.end();
}

namespace testing {
// Uses the lock the getters hold during the call, so a hook is not replaced while it runs.
void SetUserNameHook(std::function<AnsiString()> hook) {
  std::lock_guard<std::mutex> lock(HookMutex());
  UserNameHook() = std::move(hook);
}
void SetSpecialFolderHook(std::function<AnsiString(Integer)> hook) {
  std::lock_guard<std::mutex> lock(HookMutex());
  SpecialFolderHook() = std::move(hook);
}
}  // namespace testing

}  // namespace spell
