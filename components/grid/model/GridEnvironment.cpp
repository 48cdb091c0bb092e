/*
 * Supplies the default regional settings and text comparison, and holds the two process-wide
 * pointers through which others are installed. CurrentLocale, SetCurrentLocale and ScopedLocale
 * share the locale pointer, while the platform facts have their own and no built-in fallback. Both
 * pointers only borrow their objects.
 */
#include "grid/model/GridEnvironment.h"

#include "rtl/Locale.h"
#include "rtl/Strings.h"

namespace grid {

char SystemLocaleSettings::DecimalSeparator() const { return rtl::FormatSettings().DecimalSeparator; }
char SystemLocaleSettings::ThousandSeparator() const { return rtl::FormatSettings().ThousandSeparator; }
char SystemLocaleSettings::DateSeparator() const { return rtl::FormatSettings().DateSeparator; }
char SystemLocaleSettings::TimeSeparator() const { return rtl::FormatSettings().TimeSeparator; }
AnsiString SystemLocaleSettings::ShortDateFormat() const { return rtl::FormatSettings().ShortDateFormat; }
AnsiString SystemLocaleSettings::LongTimeFormat() const { return rtl::FormatSettings().LongTimeFormat; }

namespace {

// Built on first use, so it does not depend on the order in which static objects are initialised.
const LocaleSettings& SystemSettings() {
  static const SystemLocaleSettings settings;
  return settings;
}

// Installed by the user-interface thread only, like everything of the grid.
const LocaleSettings* installedLocale = nullptr;

}  // namespace

const LocaleSettings& CurrentLocale() { return installedLocale ? *installedLocale : SystemSettings(); }

void SetCurrentLocale(const LocaleSettings* settings) { installedLocale = settings; }

namespace {
const PlatformFacts* installedFacts = nullptr;
}  // namespace

const PlatformFacts* CurrentPlatformFacts() { return installedFacts; }

void SetCurrentPlatformFacts(const PlatformFacts* facts) { installedFacts = facts; }

// Keeps the address, not a copy, so the settings must outlive the scope. Nested scopes must end in
// reverse order to restore the right pointer.
ScopedLocale::ScopedLocale(const LocaleSettings& settings) : previous_(installedLocale) {
  installedLocale = &settings;
}

// This also undoes a SetCurrentLocale made inside the scope.
ScopedLocale::~ScopedLocale() { installedLocale = previous_; }

int OrdinalCollator::Compare(std::string_view a, std::string_view b, bool ignoreCase) const {
  return ignoreCase ? rtl::AnsiCompareText(a, b) : rtl::AnsiCompareStr(a, b);
}

}  // namespace grid
