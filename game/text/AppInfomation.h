// The language the player plays in: remembered across starts (preference "CountryCode"), first
// guessed from the system language, and changed by the language buttons.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "game/text/CountryCode.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class AppInfomation : public engine::Singleton<AppInfomation> {
public:
    static constexpr std::string_view CountryCodeKey = "CountryCode";
    // With no saved choice and a system language the table has no column for.
    static constexpr CountryCode FallbackCountry = CountryCode::China;

    CountryCode countryCode = CountryCode::USA;
    // The string table column shown: Korea 0, USA 1, China 2, Japan 3, anything else 1.
    int countryIndex = 1;
    // The column shown before the last change (the same as countryIndex after the start).
    int prevCountryIndex = 1;

    // Fired once the language is set at the start and after every choice, so the language
    // buttons can mark the one chosen. The interface manager subscribes; one that subscribes
    // after this object woke reads countryCode itself for its first marks.
    static inline engine::Event LanguageChanged;
    // Called by SelectContry before anything else: the game points it at the button sound.
    static inline engine::Delegate onButtonSound;
    // The system language as a locale name ("ko_KR.UTF-8"); unset reads the environment.
    // Tests set it to play a phone in another language.
    static inline std::function<std::string()> systemLanguage;

    // Handler of the language buttons: 0 Korean, 1 English, 2 Chinese, 3 Japanese; any other
    // code means "other" (English text, saved as ETC). Saves the choice, marks it and rewrites
    // every text.
    void SelectContry(int code);

    // The string table column for a language.
    static int ColumnOf(CountryCode code);
    // The language of a locale name (first entry of a "ko:en" list, before "_", "." or "@"), if
    // it is one the table has: "ko" Korea, "en" USA, "zh" China, "ja" Japan.
    static std::optional<CountryCode> CountryOfLocale(std::string_view locale);
    // LANGUAGE, LC_ALL, LC_MESSAGES, LANG: the first one set and not empty; "" if none.
    static std::string LocaleFromEnvironment();

protected:
    void Awake() override;

private:
    CountryCode StartingCountry() const;
    static CountryCode SystemCountry();
};

}  // namespace game
