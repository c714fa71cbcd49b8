// One line of a play script, read into a command: what to do and its arguments. Reading checks
// everything that can be checked without the game (argument counts, numbers, dates, JSON), so a
// typo stops the script at its line before anything runs on a wrong guess.
#pragma once

#include "engine/platform/script/Json.h"
#include "engine/time/DateTime.h"

#include <array>
#include <string>
#include <string_view>

namespace engine {

enum class ScriptOp {
    Nothing,  // a blank line or a comment
    Advance,
    Clock,
    Tap,    // numbers[0..1], or name when tapping a named object (`tap @NAME`)
    Drag,   // x0 y0 x1 y1 seconds
    Pan,    // name: drags the town until that object shows near the middle of the screen
    Pinch,  // cx cy from to seconds
    Turn,   // cx cy dx seconds
    Wheel,  // amount
    Press,  // name
    State,
    Object,   // name: a path or an object name
    Screen,   // name
    Capture,  // name: the file
    Pref,     // name: the key; prefKind; text: the value as written
    PrefDelete,
    PrefGet,
    Restart,  // text: "first" to start again on the first scene, else empty
    Expect,   // text: the path; compare; expected
    Video,    // text: the next request's answer, "earn", "close" or "none"
    Focus,    // text: "out" (the application loses focus) or "in" (it regains it)
    Login,    // text: how the next sign-ins answer, "ok", "fail" or "manual"
    Native,   // name: a method of the phone's native SDK bridge; text: its message, as written
    Ads,      // text: "fill" or "nofill", for every ad request from then on
};

enum class PrefKind { Int, Float, Text };

enum class ExpectCompare { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Contains };

struct ScriptCommand {
    ScriptOp op = ScriptOp::Nothing;
    std::array<double, 5> numbers{};
    std::string name;
    std::string text;
    PrefKind prefKind = PrefKind::Int;
    int prefInt = 0;
    float prefFloat = 0.0f;
    DateTime clock;
    ExpectCompare compare = ExpectCompare::Equal;
    JsonValue expected;
};

// Longest `advance` one line may ask for: longer waits are a `clock` jump, not hours of frames.
inline constexpr double MaxAdvanceSeconds = 3600.0;

// Reads one line (without its line break; a trailing '\r' is ignored). False with the reason
// in `error` when the line is no valid command.
bool ParseScriptLine(std::string_view line, ScriptCommand& out, std::string& error);

// The operator's text as a script writes it ("==", "contains", …).
std::string_view CompareText(ExpectCompare compare);

}  // namespace engine
