// `${state.PATH}` in script lines: texts go in bare, other values as their JSON, the state is read
// once a line and only when needed, and a path that leads nowhere fails the line.
#include "engine/platform/script/ScriptSubstitution.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// GoogleTest builds a new fixture for each test, so changes to the state or the counter in one
// test can't reach the other.
class ScriptSubstitution : public ::testing::Test {
protected:
    ScriptSubstitution() {
        state = JsonValue::object();
        state["_gold"] = 120;
        // The dot is part of one flat key, with no "mainCam" object around it, yet
        // ${state.mainCam.fieldOfView} must find it. 40.5 is exact in binary, so the expected text
        // needs no rounding.
        state["mainCam.fieldOfView"] = 40.5f;
        state["peopleOnScreen"] = JsonValue::array({"12.Neighbour", "3.Neighbour"});
        // A key that is present but null: it has to come out as "null", unlike a missing key,
        // which fails the line.
        state["mainCamTargetTransform"] = JsonValue();
        state["_isPlay"] = false;
    }

    // The lambda holds `this`, so a source must not outlive the fixture. Each call adds one to
    // `queries`.
    StateSource Source() {
        return [this](JsonValue& out, std::string&) {
            ++queries;
            out = state;
            return true;
        };
    }

    JsonValue state;
    int queries = 0;
};

TEST_F(ScriptSubstitution, ValuesGoInAsTheScriptWouldWriteThem) {
    struct Case {
        const char* line;
        const char* expected;
        int queries;
    };
    // "drag" has two placeholders but expects one query. The "#" line expects none, and its dead
    // path must stay as written instead of failing.
    const Case cases[] = {
        {"tap @${state.peopleOnScreen.0}", "tap @12.Neighbour", 1},
        {"expect state._gold >= ${state._gold}", "expect state._gold >= 120", 1},
        {"wheel ${state.mainCam.fieldOfView}", "wheel 40.5", 1},
        {"expect last.x == ${state._isPlay}", "expect last.x == false", 1},
        {"x${state.mainCamTargetTransform}y", "xnully", 1},
        {"expect state.peopleOnScreen == ${state.peopleOnScreen}",
         R"(expect state.peopleOnScreen == ["12.Neighbour","3.Neighbour"])", 1},
        {"drag ${state._gold} ${state.peopleOnScreen.1} 0 0 1", "drag 120 3.Neighbour 0 0 1", 1},
        {"advance 1", "advance 1", 0},
        {"  # ${state.nowhere} is no command", "  # ${state.nowhere} is no command", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // All cases share one fixture, so without this reset the counts would add up from case to
        // case.
        queries = 0;
        std::string out;
        std::string error;
        ASSERT_TRUE(SubstituteState(c.line, Source(), out, error)) << error;
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(queries, c.queries) << "the state is read once a line, and only when needed";
    }
}

TEST_F(ScriptSubstitution, WhatCannotBeReplacedFailsTheLine) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // The list holds two names, so index 2 is the first one past its end.
    const Case cases[] = {
        {"tap @${state.peopleOnScreen.2}", "leads nowhere"},
        {"tap @${state.nobody}", "leads nowhere"},
        {"tap @${state.}", "only ${state.PATH}"},
        {"screen ${last.x}", "only ${state.PATH}"},
        {"screen ${state._gold", "never closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string out;
        std::string error;
        EXPECT_FALSE(SubstituteState(c.line, Source(), out, error));
        // Only a fragment of the message is compared, so the rest of its wording can change
        // freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string out;
    std::string error;
    // `_gold` exists in the fixture's state, so the default-constructed source is what makes this
    // line fail, not the path.
    EXPECT_FALSE(SubstituteState("tap @${state._gold}", StateSource(), out, error));
    EXPECT_NE(error.find("no game state"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
