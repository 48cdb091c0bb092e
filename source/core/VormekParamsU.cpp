/*
 * Keeps the pin table and extra keys of the simulated module and moves them to and from a project
 * file. Callers number pins from 1; GetPin and PinRef share one range check and then index the
 * array one lower. Volts pass through the file as text, by a pair of converters that do the
 * formatting and the tolerant reading. Saving cuts each extra-key line into a name and a value
 * entry, and loading joins the two again.
 */
#include "core/VormekParamsU.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "rtl/Convert.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/IniFiles.h"
#include "rtl/StringList.h"
#include "rtl/Strings.h"

namespace core {

namespace {

// A key line "key=value" cut at its first "="; a line without one is all key.
std::pair<AnsiString, AnsiString> SplitKeyLine(const AnsiString& line) {
  const size_t eq = line.find('=');
  if (eq == AnsiString::npos) return {line, AnsiString()};
  return {line.substr(0, eq), line.substr(eq + 1)};
}

void CheckPinNumber(Integer pin) {
  if (!TvormekParams::IsPinNumber(pin)) throw rtl::EListError(rtl::Format("Pin number out of range (%d)", {pin}));
}

}  // namespace

// The first "=" ends the name when the line is read back: "a=b=c" gives name "a" and value "b=c".
// So a value may hold "=", but a key must not.
void TextraCmds::AddKey(const AnsiString& key, const AnsiString& value) { Add(key + "=" + value); }

bool TextraCmds::FindKey(const AnsiString& key, AnsiString& value) const {
  const AnsiString wanted = rtl::Trim(key);
  for (Integer i = 0; i < Count(); ++i) {
    auto [name, lineValue] = SplitKeyLine(Get(i));
    // Trimming serves the comparison only; the value is handed over with its spaces, so the line
    // "Tone = x" gives " x".
    if (rtl::AnsiSameText(rtl::Trim(name), wanted)) {
      value = std::move(lineValue);
      return true;
    }
  }
  value.clear();
  return false;
}

TvormekParams::TvormekParams() {
  // Pins 6 to 17 get the marker; pins 1 to 5 keep the default of 0 volts.
  for (Integer pin = kAnalogPinCount + 1; pin <= kPinCount; ++pin) PinRef(pin).Volts = kNoAnalogVolts;
}

TPinData TvormekParams::GetPin(Integer pin) const {
  CheckPinNumber(pin);
  return pins_[static_cast<size_t>(pin - 1)];
}

TPinData& TvormekParams::PinRef(Integer pin) {
  CheckPinNumber(pin);
  return pins_[static_cast<size_t>(pin - 1)];
}

AnsiString VoltsToText(float volts) {
  char buf[64];
  // to_chars ignores the locale, so the separator is "." on every desktop. It writes no
  // terminating zero, hence the length taken from result.ptr.
  const auto result = std::to_chars(buf, buf + sizeof buf, volts);
  return AnsiString(buf, result.ptr);
}

bool TryTextToVolts(const AnsiString& text, float& volts) {
  AnsiString s = rtl::Trim(text);
  // A desktop with "," as decimal separator may have written the file.
  if (s.find('.') == AnsiString::npos) {
    const size_t comma = s.find(',');
    // "3,3" becomes "3.3". "1,234,5" with its two commas, and "1.234,5" with a point as well,
    // reach the parser unchanged.
    if (comma != AnsiString::npos && s.find(',', comma + 1) == AnsiString::npos) s[comma] = '.';
  }
  double value = 0;
  // On failure volts keeps what the caller had in it.
  if (!rtl::TryStrToFloat(s, value)) return false;
  volts = static_cast<float>(value);
  return true;
}

void TvormekParams::LoadFromIni(rtl::TCustomIniFile& ini) {
  for (Integer n = 1; n <= kPinCount; ++n) {
    TPinData& pin = PinRef(n);
    const AnsiString num = rtl::IntToStr(n);
    // The state is a level: anything but 0 is high.
    pin.State = ini.ReadInteger(kSimSection, "PIN.STATUS." + num, 0) != 0 ? 1 : 0;
    if (n <= kAnalogPinCount) {
      float volts = 0;
      pin.Volts = TryTextToVolts(ini.ReadString(kSimSection, "PIN.VOLTS." + num, ""), volts) ? volts : 0.0f;
    } else {
      pin.Volts = kNoAnalogVolts;
    }
    pin.Locked = ini.ReadBool(kSimSection, "PIN.LOCKED." + num, false);
  }
  SerialFrame = ini.ReadString(kSimSection, "Serial.Frame", "");

  // Without this a second load would append to the keys of the first.
  ExtraCmds.Clear();
  // The count is the file's word: every key it holds takes at least one line
  // of the section besides "Count", so a larger count (a damaged or hostile
  // file's two thousand million) reads no further than the section goes.
  rtl::TStringList entries;
  ini.ReadSection(kExtraKeysSection, entries);
  // "Count" and two key/value pairs make five lines, so at most four are read and a Count of 2
  // stands. A missing section gives -1, and the loop does not run.
  const Integer count = std::min(ini.ReadInteger(kExtraKeysSection, "Count", 0), entries.Count() - 1);
  for (Integer i = 0; i < count; ++i) {
    const AnsiString num = rtl::IntToStr(i);
    const AnsiString value = ini.ReadString(kExtraKeysSection, "Value." + num, "");
    const AnsiString key = ini.ReadString(kExtraKeysSection, "Key." + num, "");
    ExtraCmds.AddKey(key, value);
  }
}

void TvormekParams::SaveToIni(rtl::TCustomIniFile& ini) const {
  for (Integer n = 1; n <= kPinCount; ++n) {
    const TPinData& pin = pins_[static_cast<size_t>(n - 1)];
    const AnsiString num = rtl::IntToStr(n);
    ini.WriteInteger(kSimSection, "PIN.STATUS." + num, pin.State);
    ini.WriteString(kSimSection, "PIN.VOLTS." + num, VoltsToText(pin.Volts));
    ini.WriteBool(kSimSection, "PIN.LOCKED." + num, pin.Locked);
  }
  ini.WriteString(kSimSection, "Serial.Frame", SerialFrame);

  ini.EraseSection(kExtraKeysSection);
  ini.WriteInteger(kExtraKeysSection, "Count", ExtraCmds.Count());
  for (Integer i = 0; i < ExtraCmds.Count(); ++i) {
    const AnsiString num = rtl::IntToStr(i);
    const auto [key, value] = SplitKeyLine(ExtraCmds.Get(i));
    ini.WriteString(kExtraKeysSection, "Key." + num, key);
    ini.WriteString(kExtraKeysSection, "Value." + num, value);
  }
}

}  // namespace core
