// Scripted play: the real game driven from a text script, one command a line, for acceptance
// checks and bug reports. Queries print one JSON line each; the first error or failed `expect`
// stops the script with its line number. The commands are listed in the README ("Scripted
// play"). What only the game or the platform knows (the game's state, loading the game scene,
// drawing a capture) comes in through hooks.
#pragma once

#include "engine/platform/GameDriver.h"
#include "engine/platform/script/Json.h"
#include "engine/platform/script/ScriptCommand.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class IRenderer;
class Runtime;

struct ScriptHooks {
    using StateQuery = std::function<void(JsonValue& out)>;
    using SceneLoader = std::function<void(Runtime& runtime)>;
    using Capturer = std::function<bool(Runtime& runtime, const std::filesystem::path& file,
                                        std::string& whyNot)>;
    using NativeCall =
        std::function<bool(std::string_view method, std::string_view msg, std::string& whyNot)>;

    // Fills an object with the game's state (`state`, `expect state.…`).
    StateQuery state;
    // Registers and loads the game scene into the runtime's fresh scene (`restart`, after
    // Runtime::RestartScene()). A renderer set on the old frame loop is gone by then: set it again.
    SceneLoader loadScene;
    // The same for the first scene, where the app signs in (`restart first`).
    SceneLoader loadFirstScene;
    // Calls a method of the phone's native SDK bridge; false with the reason (`native`).
    NativeCall native;
    // Writes a PNG of the current frame; false with the reason (`capture FILE`).
    Capturer capture;
};

// A capture hook that draws the scene once more with this renderer (a window's, between its
// frames) and writes what it drew. The renderer must outlive the hook.
ScriptHooks::Capturer CaptureWith(IRenderer& renderer);

inline constexpr int ScriptExitOk = 0;
inline constexpr int ScriptExitError = 1;        // a line is wrong or its command failed
inline constexpr int ScriptExitExpectation = 2;  // an `expect` did not hold

// Runs the script against the runtime's loaded scene (the caller loads the game first) and
// returns the exit code above. Query lines go to out, errors to err.
int RunScript(Runtime& runtime, std::istream& script, std::ostream& out, std::ostream& err,
              const ScriptHooks& hooks = {});

// Where an object shows on the screen: the middle of an interface rect, or its world position
// (a character's middle) through the main camera.
struct ScreenSpot {
    glm::vec2 point{0.0f};
    float depth = 0.0f;  // distance in front of the camera along its view axis; 0 on the interface
    bool onInterface = false;
    bool inFront = false;
    bool onScreen = false;
};

class ScriptRunner {
public:
    ScriptRunner(Runtime& runtime, std::ostream& out, std::ostream& err, ScriptHooks hooks);

    // Runs lines until the end or the first failure; the exit code.
    int Run(std::istream& script);
    // Runs one line as line `number`; the exit code it ends the script with (0: go on).
    int RunLine(std::string_view line, int number);

    GameDriver& Driver() { return _driver; }
    // The last JSON line printed (null before any).
    const JsonValue& Last() const { return _last; }

    // A character's middle, where a finger aims at one: this far above its feet.
    static constexpr glm::vec3 CharacterMiddle{0.0f, 0.8f, 0.0f};
    // Object by path ("Canvas/Lobby/StartButton"), failing that by name; null if neither.
    GameObject* FindObject(std::string_view pathOrName) const;
    // False with the reason when there is no camera to see a world object through.
    bool ScreenSpotOf(const GameObject& object, ScreenSpot& out, std::string& whyNot) const;

    // The value at a path of an `expect` below its root ("_stageLevel.0"). Keys may hold
    // dots ("mainCam.fieldOfView"): the longest key that matches is taken. Null if none.
    static const JsonValue* Lookup(const JsonValue& root, std::string_view path);

private:
    bool Execute(const ScriptCommand& command, std::string& error);
    void AimWhereSeen(const GameObject& object, glm::vec2& point) const;
    bool Print(JsonValue value);
    bool Tap(const ScriptCommand& command, std::string& error);
    bool Pan(const std::string& name, std::string& error);
    bool Clock(const ScriptCommand& command, std::string& error);
    bool QueryState(JsonValue& out, std::string& error) const;
    bool ReportObject(const std::string& pathOrName, std::string& error);
    bool ReportScreen(const std::string& name, std::string& error);
    bool SetPref(const ScriptCommand& command);
    void ReportPref(const std::string& key);
    bool Restart(bool onFirstScene, std::string& error);
    bool CallNative(const ScriptCommand& command, std::string& error);
    void SetNextVideoAnswer(std::string_view answer);
    bool Capture(const std::string& file, std::string& error);
    // ScriptExitOk when it holds; the failure, with what was found, in error otherwise.
    int Expect(const ScriptCommand& command, std::string& error);

    Runtime& _runtime;
    GameDriver _driver;
    // The name of the object the last tap was aimed at (`tap @NAME`), so a script can check
    // that the tap reached it and not a neighbour in front; empty after a tap at a point.
    std::string _tapAimedAt;
    std::ostream& _out;
    std::ostream& _err;
    ScriptHooks _hooks;
    JsonValue _last;
};

}  // namespace engine
