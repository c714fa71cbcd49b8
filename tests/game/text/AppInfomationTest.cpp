// The player's language: the column each choice shows, what is saved, what a restart restores,
// and the first guess from the system language.
#include "game/text/AppInfomation.h"

#include "tests/game/text/TextScene.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::LogLevel;

// Checks how a chosen, saved or guessed language becomes a country code, a text column and a
// stored value. A test adds the managers and any texts to a TextScene, calls Go, then acts through
// run.info. The store outlives Restart but the managers do not, so each new round adds them again.
// Saved codes and the system locale are set before the managers are added, because start-up
// decides from them. The last two tests call static functions and need no scene.
TEST(AppInfomation, EachChoiceShowsItsColumnAndIsSaved) {
    test::TextScene run;
    struct Case {
        int code;
        CountryCode chosen;
        int column;
        std::string_view title;
    };
    // Codes 4, 7 and -1 all become ETC, which has no column of its own and shows column 1, the
    // same as USA.
    const Case cases[] = {
        {0, CountryCode::Korea, 0, "KoTitle"}, {1, CountryCode::USA, 1, "Title"},
        {2, CountryCode::China, 2, "ZhTitle"}, {3, CountryCode::Japan, 3, "JaTitle"},
        {4, CountryCode::ETC, 1, "Title"},     {7, CountryCode::ETC, 1, "Title"},
        {-1, CountryCode::ETC, 1, "Title"},
    };
    run.AddManagers();
    engine::Text& title = run.AddText("Title", "Title");
    run.Go();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Even columns first move to 3 and odd ones to 2, so the starting column always differs:
        // column 1 gives 3 - 1 = 2. The title then has to change for the checks below to pass.
        run.info->SelectContry(static_cast<int>(CountryCode::Japan) - c.column % 2);  // move away
        run.info->SelectContry(c.code);
        EXPECT_EQ(run.info->countryCode, c.chosen);
        EXPECT_EQ(run.info->countryIndex, c.column);
        EXPECT_EQ(run.strings->GetString("Title"), c.title);
        EXPECT_EQ(title.GetText(), c.title);
        // The stored value is the code settled on, not the number asked for, so 7 is saved as ETC.
        // The default of -99 matches no code, which makes a missing entry fail.
        EXPECT_EQ(run.Store().GetInt("CountryCode", -99), static_cast<int>(c.chosen));
    }
}

TEST(AppInfomation, ChoiceSurvivesARestart) {
    test::TextScene run;
    for (const CountryCode code : {CountryCode::Japan, CountryCode::Korea, CountryCode::ETC}) {
        SCOPED_TRACE(static_cast<int>(code));
        run.AddManagers();
        run.Go();
        run.info->SelectContry(static_cast<int>(code));
        run.Restart();
        run.systemLocale = "zh_CN";  // a different guess, so only the saved choice can explain it
        run.AddManagers();
        engine::Text& title = run.AddText("Title", "Title");
        run.Go();
        EXPECT_EQ(run.info->countryCode, code);
        EXPECT_EQ(run.info->countryIndex, AppInfomation::ColumnOf(code));
        EXPECT_EQ(run.Store().GetInt("CountryCode", -99), static_cast<int>(code));
        const std::string_view expected = code == CountryCode::Japan   ? "JaTitle"
                                          : code == CountryCode::Korea ? "KoTitle"
                                                                       : "Title";
        EXPECT_EQ(title.GetText(), expected);
        // The store is not emptied, so the next pass starts on this choice and then replaces it
        // with its own.
        run.Restart();
    }
}

// A locale of no supported language, such as "fr_FR", "C" or an empty one, falls back to China
// here, not to ETC. With no earlier choice, the previous column equals the current one.
TEST(AppInfomation, FirstStartGuessesFromTheSystemLanguageAndSavesIt) {
    test::TextScene run;
    struct Case {
        std::string_view locale;
        CountryCode code;
    };
    const Case cases[] = {
        {"ko_KR.UTF-8", CountryCode::Korea}, {"en_US", CountryCode::USA},
        {"zh_CN", CountryCode::China},       {"ja_JP.eucJP", CountryCode::Japan},
        {"fr_FR", CountryCode::China},       {"", CountryCode::China},
        {"C", CountryCode::China},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Otherwise the code saved by the case before would be restored and the locale never
        // consulted.
        run.Store().DeleteAll();
        run.systemLocale = c.locale;
        run.AddManagers();
        run.Go();
        EXPECT_EQ(run.info->countryCode, c.code);
        EXPECT_EQ(run.info->countryIndex, AppInfomation::ColumnOf(c.code));
        EXPECT_EQ(run.info->prevCountryIndex, run.info->countryIndex);
        EXPECT_EQ(run.Store().GetInt("CountryCode", -99), static_cast<int>(c.code));
        run.Restart();
    }
}

// A code above the range becomes ETC, while a negative one or a text is dropped in favour of the
// system language. Either way the replacement is saved over the bad entry and one warning names
// the key.
TEST(AppInfomation, UnusableSavedCodesAreLoggedAndReplaced) {
    test::TextScene run;
    struct Case {
        std::string_view name;
        void (*save)(engine::PreferenceStore&);
        CountryCode code;
    };
    const Case cases[] = {
        {"above the languages", [](engine::PreferenceStore& s) { s.SetInt("CountryCode", 9); },
         CountryCode::ETC},
        {"negative", [](engine::PreferenceStore& s) { s.SetInt("CountryCode", -2); },
         CountryCode::Korea},
        {"a text", [](engine::PreferenceStore& s) { s.SetString("CountryCode", "ko"); },
         CountryCode::Korea},
    };
    // Korea differs from ETC, so the two ways of recovering can be told apart.
    run.systemLocale = "ko_KR";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run.Store().DeleteAll();
        c.save(run.Store());
        // A new capture for each case keeps the expected count at one.
        test::LogCapture log;
        run.AddManagers();
        run.Go();
        EXPECT_EQ(run.info->countryCode, c.code);
        EXPECT_EQ(run.Store().GetInt("CountryCode", -99), static_cast<int>(c.code));
        EXPECT_EQ(log.Count(LogLevel::Warning, {"CountryCode"}), 1);
        run.Restart();
    }
}

TEST(AppInfomation, ChoiceSoundsAndMarksTheLanguage) {
    test::TextScene run;
    static int sounds = 0;
    static int marks = 0;
    // Statics keep their values between runs in one process, so a repeated run needs them zeroed
    // again.
    sounds = 0;
    marks = 0;
    // Both hooks are set before Go so that start-up is counted too: it marks the language once
    // without a sound, and two choices then bring the totals to 3 and 2.
    AppInfomation::onButtonSound = engine::Delegate::Of([] { ++sounds; });
    AppInfomation::LanguageChanged.Add(engine::Delegate::Of([] { ++marks; }));
    run.AddManagers();
    run.Go();
    EXPECT_EQ(marks, 1);  // the marks are shown at the start
    EXPECT_EQ(sounds, 0);
    run.info->SelectContry(2);
    run.info->SelectContry(3);
    EXPECT_EQ(marks, 3);
    EXPECT_EQ(sounds, 2);
    EXPECT_EQ(run.info->prevCountryIndex, 2);
}

// The language ends at the first separator and is matched whole, in any case, so "kor" is not
// Korea. Only the first entry of a list counts: "fr:ko" gives nothing. The fallback to China is
// not applied at this level.
TEST(AppInfomation, LocaleNames) {
    struct Case {
        std::string_view locale;
        std::optional<CountryCode> code;
    };
    const Case cases[] = {
        {"ko_KR.UTF-8", CountryCode::Korea},
        {"KO", CountryCode::Korea},
        {"en", CountryCode::USA},
        {"en_GB@euro", CountryCode::USA},
        {"ja:en", CountryCode::Japan},
        {"zh-Hant", CountryCode::China},
        {"fr:ko", std::nullopt},
        {"kor", std::nullopt},
        {"", std::nullopt},
        {"POSIX", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppInfomation::CountryOfLocale(c.locale), c.code) << c.locale;
}

TEST(AppInfomation, SystemLanguageComesFromTheFirstVariableSet) {
    // Set but empty must be passed over as if it were unset.
    const test::ScopedEnv language("LANGUAGE", "");
    // Cleared so that the machine running the test cannot decide the answer.
    const test::ScopedEnv all("LC_ALL", std::nullopt);
    const test::ScopedEnv messages("LC_MESSAGES", "ja_JP.UTF-8");
    const test::ScopedEnv lang("LANG", "ko_KR.UTF-8");
    EXPECT_EQ(AppInfomation::LocaleFromEnvironment(), "ja_JP.UTF-8");
    {
        const test::ScopedEnv first("LANGUAGE", "zh_CN:en");
        EXPECT_EQ(AppInfomation::LocaleFromEnvironment(), "zh_CN:en");
    }
    // This guard nests inside the earlier one on the same variable; being destroyed first, it puts
    // back the value that one set. Only LANG is left to answer.
    const test::ScopedEnv noMessages("LC_MESSAGES", std::nullopt);
    EXPECT_EQ(AppInfomation::LocaleFromEnvironment(), "ko_KR.UTF-8");
}

}  // namespace
}  // namespace game
