// Choosing, remembering and guessing the player's language.
#include "game/text/AppInfomation.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/text/StringManager.h"

#include <array>
#include <cstdlib>

namespace game {
namespace {

// Turns a saved number, a button's number or a locale name into a CountryCode and the string table
// column that goes with it. At the start Awake takes the saved code if it can be used and
// otherwise goes by the locale; SelectContry takes over when a button is pressed. Both save the
// code and set countryCode, countryIndex and prevCountryIndex before they fire LanguageChanged, so
// handlers find the new state in place.
constexpr int FirstColumnCode = static_cast<int>(CountryCode::Korea);
constexpr int LastColumnCode = static_cast<int>(CountryCode::Japan);

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Saved codes above the table's languages mean "other", as the buttons save them.
CountryCode FromCode(int code) {
    // ETC itself lies outside this range and comes back as ETC through the last line, as does a
    // negative number from a button.
    if (code >= FirstColumnCode && code <= LastColumnCode) return static_cast<CountryCode>(code);
    return CountryCode::ETC;
}

}  // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a language is added.
int AppInfomation::ColumnOf(CountryCode code) {
    switch (code) {
        case CountryCode::Korea:
            return 0;
        case CountryCode::USA:
            return 1;
        case CountryCode::China:
            return 2;
        case CountryCode::Japan:
            return 3;
        case CountryCode::ETC:
            break;
    }
    return 1;
}

std::optional<CountryCode> AppInfomation::CountryOfLocale(std::string_view locale) {
    // Without a colon find gives npos and substr keeps the whole text, so "ja" passes both cuts
    // unchanged. "ko_KR.UTF-8:en" becomes "ko_KR.UTF-8" and then "ko".
    locale = locale.substr(0, locale.find(':'));
    locale = locale.substr(0, locale.find_first_of("_.@-"));
    struct Language {
        std::string_view prefix;
        CountryCode code;
    };
    static constexpr std::array<Language, 4> languages{{{"ko", CountryCode::Korea},
                                                        {"en", CountryCode::USA},
                                                        {"zh", CountryCode::China},
                                                        {"ja", CountryCode::Japan}}};
    for (const Language& language : languages)
        if (SameLetters(locale, language.prefix)) return language.code;
    return std::nullopt;
}

std::string AppInfomation::LocaleFromEnvironment() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

CountryCode AppInfomation::SystemCountry() {
    const std::string locale = systemLanguage ? systemLanguage() : LocaleFromEnvironment();
    if (const std::optional<CountryCode> code = CountryOfLocale(locale)) return *code;
    engine::Log::Info("System language '{}' has no text of its own; starting in language {}",
                      locale, static_cast<int>(FallbackCountry));
    return FallbackCountry;
}

CountryCode AppInfomation::StartingCountry() const {
    const engine::PreferenceStore& prefs = engine::Prefs::Current();
    if (!prefs.HasKey(CountryCodeKey)) return SystemCountry();
    constexpr int notAnInt = -1;
    const int saved = prefs.GetInt(CountryCodeKey, notAnInt);
    if (saved < 0) {
        engine::Log::Warning(
            "Saved '{}' is negative or not a whole number; using the system language",
            CountryCodeKey);
        return SystemCountry();
    }
    if (saved > static_cast<int>(CountryCode::ETC))
        engine::Log::Warning("Saved '{}' {} is no language code; using {} (other)", CountryCodeKey,
                             saved, static_cast<int>(CountryCode::ETC));
    return FromCode(saved);
}

// A restored code above the languages is saved back as ETC, as a button would have saved it.
void AppInfomation::Awake() {
    const CountryCode code = StartingCountry();
    // A language guessed from the locale is saved too, so later starts find the key and no longer
    // follow the system language.
    engine::Prefs::Current().SetInt(CountryCodeKey, static_cast<int>(code));
    countryCode = code;
    countryIndex = ColumnOf(code);
    prevCountryIndex = countryIndex;
    LanguageChanged.Invoke();
}

void AppInfomation::SelectContry(int code) {
    if (onButtonSound) onButtonSound();
    // Must come before countryIndex is overwritten: going from column 1 to Japanese leaves 1 here
    // and 3 there.
    prevCountryIndex = countryIndex;
    countryCode = FromCode(code);
    countryIndex = ColumnOf(countryCode);
    engine::Prefs::Current().SetInt(CountryCodeKey, static_cast<int>(countryCode));
    LanguageChanged.Invoke();
    // Texts look up countryIndex while they are rewritten, so a refresh before it is set would
    // show the old language again.
    StringManager::Refresh();
}

}  // namespace game
