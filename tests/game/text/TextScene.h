// A headless run with a small string table in a throw-away assets folder, the two language
// managers, and helpers that add translated texts and restart the game with the same store.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/platform/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/text/AppInfomation.h"
#include "game/text/StringChange.h"
#include "game/text/StringManager.h"
#include "tests/game/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace game::test {

// Columns: Korea, USA, China, Japan.
inline constexpr std::string_view SmallTable =
    "ID,Korea,USA,China,Japan\n"
    "Title,KoTitle,Title,ZhTitle,JaTitle\n"
    "Escaped,K^A,A^B$C,Z^B,J$C\n"
    "Play,KoPlay,Play,ZhPlay,JaPlay\n"
    "100,KoHundred,Hundred,ZhHundred,JaHundred\n";

// Built on the stack of a test; puts the class-wide hooks back when it goes.
class TextScene {
public:
    TextScene() {
        assets.Write("String.csv", SmallTable);
        AppInfomation::systemLanguage = [this] { return systemLocale; };
    }
    TextScene(const TextScene&) = delete;
    TextScene& operator=(const TextScene&) = delete;
    ~TextScene() {
        AppInfomation::systemLanguage = nullptr;
        AppInfomation::onButtonSound = engine::Delegate();
        AppInfomation::LanguageChanged.Clear();
    }

    engine::Scene& SceneNow() { return runtime.GetScene(); }
    engine::PreferenceStore& Store() { return runtime.Prefs(); }

    // The managers' object; AppInfomation is left out to play a scene without one.
    void AddManagers(bool withAppInfomation = true) {
        engine::GameObject& object = SceneNow().CreateObject("Managers");
        if (withAppInfomation) info = &object.AddComponent<AppInfomation>();
        strings = &object.AddComponent<StringManager>();
    }
    engine::Text& AddText(std::string name, std::string id, engine::Transform* parent = nullptr) {
        engine::GameObject& object = SceneNow().CreateObject(std::move(name), parent);
        engine::Text& text = object.AddComponent<engine::Text>();
        object.AddComponent<StringChange>().id = std::move(id);
        return text;
    }
    // Wakes the scene and runs its first frame.
    void Go() {
        SceneNow().Awaken();
        runtime.RunFrame(1.0f / 60.0f);
    }
    // A quit and a new start: a fresh scene with the same store.
    void Restart() {
        info = nullptr;
        strings = nullptr;
        runtime.RestartScene();
    }

    TempAssets assets;
    engine::Runtime runtime;
    std::string systemLocale = "en_US.UTF-8";
    AppInfomation* info = nullptr;
    StringManager* strings = nullptr;
};

}  // namespace game::test
