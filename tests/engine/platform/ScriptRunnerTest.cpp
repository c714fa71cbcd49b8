// Scripted play on a small scene: reading lines, every command, the JSON it prints, expectations,
// and errors that name their line.
#include "engine/platform/script/ScriptRunner.h"

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/script/ScriptOptions.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/gl/ScriptCapture.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// ---- JSON ------------------------------------------------------------------------------------

// An object with its members set in this order.
JsonValue ObjectOf(std::initializer_list<std::pair<const char*, JsonValue>> members) {
    // The object keeps its members in the order they were first set, and tests compare printed
    // text, so this order shows in the expected strings.
    JsonValue object = JsonValue::object();
    for (const auto& [key, value] : members) object[key] = value;
    return object;
}

TEST(ScriptJson, WritesEscapedOneLineJson) {
    JsonValue overwritten = ObjectOf({{"b", 1}, {"a", JsonValue::array()}});
    // Setting a member again changes its value but not its place: b stays ahead of a in the text
    // expected below.
    overwritten["b"] = 2;
    struct Case {
        JsonValue value;
        std::string text;
    };
    // A float prints with the digits a float needs, so 0.1f gives 0.1 and not its longer double
    // form. NaN and infinity have no JSON form and become null. Control characters are escaped,
    // DEL included, while valid UTF-8 passes through. Each broken byte becomes one replacement
    // character, so a three-byte character cut after two bytes gives two of them.
    const Case cases[] = {
        {JsonValue(), "null"},
        {JsonValue(true), "true"},
        {JsonValue(-42), "-42"},
        {JsonValue(0.1f), "0.1"},
        {JsonValue(40.0f), "40"},
        {JsonValue(2.5), "2.5"},
        {JsonValue(0.1), "0.1"},
        {JsonValue(1.0 / 3.0), "0.3333333333333333"},
        {JsonValue(std::numeric_limits<double>::quiet_NaN()), "null"},
        {JsonValue(std::numeric_limits<float>::infinity()), "null"},
        {JsonValue("say \"hi\"\\"), R"("say \"hi\"\\")"},
        {JsonValue("a\nb\tc\r\b\f"), R"("a\nb\tc\r\b\f")"},
        {JsonValue(std::string("\x01\x1f\x7f", 3)), R"("\u0001\u001f\u007f")"},
        {JsonValue("等级 (1)"), "\"等级 (1)\""},
        {JsonValue("bad \xff byte, cut \xe7\xad"), R"("bad \ufffd byte, cut \ufffd\ufffd")"},
        {JsonValue(glm::vec3(1.5f, -2.0f, 0.25f)), "[1.5,-2,0.25]"},
        {JsonValue(glm::vec2(0.1f, 3.0f)), "[0.1,3]"},
        {overwritten, R"({"b":2,"a":[]})"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonText(c.value), c.text);
}

TEST(ScriptJson, ReadsBackWhatItWrites) {
    // Picked to upset a round trip: a key with a dot in it, quotes and a line break inside a
    // string, an integer too large for 32 bits, an empty object and a null.
    const JsonValue nested = ObjectOf({
        {"mainCam.fieldOfView", 40.0f},
        {"names", JsonValue::array({"12.Neighbour", "quote \" \\ \n"})},
        {"empty", JsonValue::object()},
        {"big", std::int64_t{999'999'999'999}},
        {"none", JsonValue()},
    });
    const std::optional<JsonValue> back = ParseJson(JsonText(nested));
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(JsonEqual(*back, nested)) << JsonText(*back);
    // Stricter than the comparison above: JsonEqual ignores the order of members, while equal text
    // also proves that the order was kept.
    EXPECT_EQ(JsonText(*back), JsonText(nested));

    const std::optional<JsonValue> escapes = ParseJson(R"("\u00e9\ud83d\ude00\/")");
    ASSERT_TRUE(escapes.has_value());
    EXPECT_EQ(escapes->get<std::string>(), "é\xF0\x9F\x98\x80/");
}

TEST(ScriptJson, RefusesWhatIsNotExactlyOneValue) {
    struct Case {
        std::string text;
        const char* why;
    };
    // Each text breaks one rule: one value and no more, closed strings, known escapes, paired
    // surrogates, no leading zero, no trailing comma, a number that fits a double, valid UTF-8,
    // and a limit on nesting.
    const Case cases[] = {
        {"", "end of input"},
        {"1 2", "expected end of input"},
        {"\"open", "missing closing quote"},
        {R"("\x")", "after backslash"},
        {R"("\ud800")", "surrogate"},
        {"012", "expected end of input"},
        {"1.", "after '.'"},
        {"[1,]", "unexpected ']'"},
        {"{\"a\" 1}", "expected ':'"},
        {"hello", "invalid literal"},
        {"1e999", "overflow"},
        {"\"tab\tinside\"", "control character"},
        {"\"bad \xff byte\"", "UTF-8"},
        {std::string(65, '[') + std::string(65, ']'), "deeper than 64"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseJson(c.text, &error).has_value()) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " → " << error;
        // The JSON library starts its messages with its own exception name; that prefix must not
        // reach whoever reads the script's errors.
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    }
    // The other side of the limit: 65 levels are refused above, 64 still pass.
    const std::string deepest = std::string(64, '[') + std::string(64, ']');
    EXPECT_TRUE(ParseJson(deepest).has_value()) << "64 levels are still read";
}

TEST(ScriptJson, NumbersCompareByValueAtFloatPrecision) {
    struct Case {
        JsonValue a, b;
        bool equal;
    };
    // Fractions may differ by a millionth of the larger: 100000 against 100000.1 differs by 0.1,
    // just inside about 0.1000001. Integers are compared exactly, since the same tolerance would
    // let 999999999 and 999999998 pass as equal. The largest unsigned 64-bit number has the same
    // bits as -1, so a plain cast between the two types would wrongly match them.
    const Case cases[] = {
        {JsonValue(3), JsonValue(3.0), true},
        {JsonValue(0.1f), JsonValue(0.1), true},
        {JsonValue(100000.0f), JsonValue(100000.1), true},  // 1e-6 of the larger
        {JsonValue(999'999'999), JsonValue(999'999'998), false},
        {JsonValue(1.0), JsonValue(1.001), false},
        {JsonValue(1), JsonValue("1"), false},
        {JsonValue(std::uint64_t{18'446'744'073'709'551'615u}), JsonValue(-1), false},
        {*ParseJson("7"), JsonValue(7), true},  // read as unsigned, set as signed
        {JsonValue::array({1}), JsonValue::array({1, 2}), false},
        {ObjectOf({{"a", 1}, {"b", 2}}), ObjectOf({{"b", 2}, {"a", 1.0}}), true},
        {ObjectOf({{"a", 1}}), ObjectOf({{"b", 1}}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonEqual(c.a, c.b), c.equal) << JsonText(c.a) << " vs " << JsonText(c.b);
}

// ---- reading lines ---------------------------------------------------------------------------

TEST(ScriptLines, ReadCommandsAndTheirArguments) {
    struct Case {
        const char* line;
        ScriptOp op;
        std::vector<double> numbers;
        std::string name;
        std::string text;
    };
    // Blank lines and comments read as Nothing and still count as valid. Names may hold spaces, as
    // in "Start Button", and keep them. In a text preference one space ends the word text, and the
    // rest is kept with its double and trailing spaces. For expect, the path goes into the text
    // field.
    const Case cases[] = {
        {"", ScriptOp::Nothing, {}, "", ""},
        {"   # a comment: tap 1 2", ScriptOp::Nothing, {}, "", ""},
        {"advance 1.5\r", ScriptOp::Advance, {1.5}, "", ""},
        {"  tap\t10 -20.25 ", ScriptOp::Tap, {10, -20.25}, "", ""},
        {"tap @12.Neighbour", ScriptOp::Tap, {}, "12.Neighbour", ""},
        {"tap @ 等级 (1)", ScriptOp::Tap, {}, "等级 (1)", ""},
        {"drag 1 2 3 4 0.5", ScriptOp::Drag, {1, 2, 3, 4, 0.5}, "", ""},
        {"pinch 270 480 100 300 0.25", ScriptOp::Pinch, {270, 480, 100, 300, 0.25}, "", ""},
        {"turn 270 480 -120 0.5", ScriptOp::Turn, {270, 480, -120, 0.5}, "", ""},
        {"wheel -3", ScriptOp::Wheel, {-3}, "", ""},
        {"press Start Button", ScriptOp::Press, {}, "Start Button", ""},
        {"state", ScriptOp::State, {}, "", ""},
        {"object Canvas/Lobby/StartButton", ScriptOp::Object, {}, "Canvas/Lobby/StartButton", ""},
        {"screen 12.Neighbour", ScriptOp::Screen, {}, "12.Neighbour", ""},
        {"pan 12.Neighbour", ScriptOp::Pan, {}, "12.Neighbour", ""},
        {"capture out dir/shot.png", ScriptOp::Capture, {}, "out dir/shot.png", ""},
        {"pref Name text  two  words ", ScriptOp::Pref, {}, "Name", "two  words "},
        {"pref Name text", ScriptOp::Pref, {}, "Name", ""},
        {"pref-delete Gold", ScriptOp::PrefDelete, {}, "Gold", ""},
        {"pref-get Gold", ScriptOp::PrefGet, {}, "Gold", ""},
        {"restart", ScriptOp::Restart, {}, "", ""},
        {"expect state._gold >= 100", ScriptOp::Expect, {}, "", "state._gold"},
    };
    for (const Case& c : cases) {
        ScriptCommand command;
        std::string error;
        ASSERT_TRUE(ParseScriptLine(c.line, command, error)) << c.line << ": " << error;
        EXPECT_EQ(command.op, c.op) << c.line;
        // Numbers are compared up to the length of the case's own list; a case without numbers
        // checks the other fields.
        for (std::size_t i = 0; i < c.numbers.size(); ++i)
            EXPECT_DOUBLE_EQ(command.numbers[i], c.numbers[i]) << c.line;
        EXPECT_EQ(command.name, c.name) << c.line;
        EXPECT_EQ(command.text, c.text) << c.line;
    }
}

TEST(ScriptLines, ReadTypedValues) {
    ScriptCommand command;
    std::string error;
    ASSERT_TRUE(ParseScriptLine("pref Gold int -1500", command, error)) << error;
    EXPECT_EQ(command.prefKind, PrefKind::Int);
    EXPECT_EQ(command.prefInt, -1500);
    ASSERT_TRUE(ParseScriptLine("pref Volume float 0.35", command, error)) << error;
    EXPECT_EQ(command.prefKind, PrefKind::Float);
    EXPECT_FLOAT_EQ(command.prefFloat, 0.35f);
    ASSERT_TRUE(ParseScriptLine("clock 2026-12-23T17:31:00", command, error)) << error;
    // The time is read as local time, the same way the expected value is built.
    EXPECT_EQ(command.clock, DateTime::FromLocal(2026, 12, 23, 17, 31, 0));
    // The value is JSON, so a string is quoted and may hold spaces; the quotes are not part of the
    // value compared.
    ASSERT_TRUE(ParseScriptLine(R"(expect last.names contains "a b")", command, error)) << error;
    EXPECT_EQ(command.compare, ExpectCompare::Contains);
    EXPECT_EQ(command.expected, JsonValue("a b"));
}

TEST(ScriptLines, RefuseMalformedLinesWithTheReason) {
    struct Case {
        const char* line;
        const char* why;
    };
    // Commands are case-sensitive, and coordinates and seconds are plain decimals: exponents, hex
    // and nan are refused. Values are also checked for sense while reading: 30 February is no
    // date, 99999999999 exceeds the int limit of 2147483647, and 1e50 exceeds the float limit of
    // about 3.4e38.
    const Case cases[] = {
        {"jump 1", "'jump' is no command"},
        {"Advance 1", "no command"},
        {"advance", "expected SECONDS"},
        {"advance 1 2", "expected SECONDS"},
        {"advance fast", "'fast' is not a number"},
        {"advance 1e3", "not a number"},
        {"advance nan", "not a number"},
        {"advance -1", "before now"},
        {"advance 7200", "clock"},
        {"tap 10", "X Y, or @NAME"},
        {"tap @", "object name after '@'"},
        {"tap 0x10 5", "not a number"},
        {"drag 1 2 3 4", "X0 Y0 X1 Y1 SECONDS"},
        {"pinch 1 2 -5 10 1", "not negative"},
        {"press", "NAME"},
        {"pan", "NAME of an object"},
        {"state now", "no arguments"},
        {"restart please", "no arguments"},
        {"clock tomorrow", "no date and time"},
        {"clock 2026-02-30T10:00:00", "no date and time"},
        {"pref Gold", "KEY int|float|text VALUE"},
        {"pref Gold number 5", "no kind of preference"},
        {"pref Gold int 1.5", "whole number"},
        {"pref Gold int 99999999999", "fits an int"},
        {"pref Gold int", "one int value"},
        {"pref Volume float 1e50", "float holds"},
        {"pref-get Two Words", "one key"},
        {"expect state._gold", "PATH OP VALUE"},
        {"expect gold == 1", "state or last"},
        {"expect state._gold =~ 1", "no comparison"},
        {"expect state.name == Anna", "double quotes"},
        {"expect state.name < \"b\"", "numbers only"},
    };
    for (const Case& c : cases) {
        ScriptCommand command;
        std::string error;
        EXPECT_FALSE(ParseScriptLine(c.line, command, error)) << c.line;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.line << " → " << error;
        // A refused line leaves no half-read command behind that a caller could run by mistake.
        EXPECT_EQ(command.op, ScriptOp::Nothing) << c.line;
    }
}

TEST(ScriptLookup, TakesTheLongestDottedKeyAndArrayIndices) {
    // Keys may hold dots themselves, so a path cannot simply be split at each one. Here
    // mainCamTransform exists both alone and as the start of a longer key, and the longer key has
    // to win when the path goes on.
    const JsonValue state = ObjectOf({
        {"mainCamTransform.position", glm::vec3(1, 2, 3)},
        {"mainCamTransform", "not this one"},
        {"_stageLevel", JsonValue::array({4, 7})},
        {"a", ObjectOf({{"b.c", ObjectOf({{"d", true}})}})},
    });
    struct Case {
        const char* path;
        std::optional<JsonValue> found;
    };
    // The path a.b.c.d resolves as a, then the key "b.c", then d. The path a.b finds nothing,
    // because no key is just b. An empty path gives the whole value, and an index past the end or
    // one that is no number finds nothing.
    const Case cases[] = {
        {"mainCamTransform.position.1", JsonValue(2.0f)},
        {"mainCamTransform", JsonValue("not this one")},
        {"_stageLevel.1", JsonValue(7)},
        {"a.b.c.d", JsonValue(true)},
        {"", state},
        {"_stageLevel.2", std::nullopt},
        {"_stageLevel.x", std::nullopt},
        {"mainCamTransform.rotation", std::nullopt},
        {"a.b", std::nullopt},
    };
    for (const Case& c : cases) {
        // A null pointer means that nothing is at the path, which keeps it apart from a JSON null
        // stored there.
        const JsonValue* value = ScriptRunner::Lookup(state, c.path);
        ASSERT_EQ(value != nullptr, c.found.has_value()) << c.path;
        if (value) {
            EXPECT_TRUE(JsonEqual(*value, *c.found)) << c.path << ": " << JsonText(*value);
        }
    }
}

// ---- running scripts -------------------------------------------------------------------------

// Remembers where the pointer went down and up, the most fingers at once and the wheel.
struct InputRecorder : Component {
    std::vector<glm::vec2> downs;
    std::vector<glm::vec2> ups;
    std::vector<float> fingerGaps;  // distance between two fingers, each frame they were down
    float wheel = 0.0f;
    void Update() override {
        // The down and up queries are true just in the frame of the change, so one press adds one
        // point however long it is held.
        if (Input::GetMouseButtonDown(0)) downs.push_back(Input::MousePosition());
        if (Input::GetMouseButtonUp(0)) ups.push_back(Input::MousePosition());
        // Exactly two touches, so the frames before the second finger lands and after one lifts
        // add no gap.
        if (Input::TouchCount() == 2)
            fingerGaps.push_back(
                glm::distance(Input::GetTouch(0).position, Input::GetTouch(1).position));
        // Summed over frames, so the total comes out right whether a turn of the wheel arrives in
        // one frame or several.
        wheel += Input::GetAxis("Mouse ScrollWheel");
    }
};

// A lobby of one button with a label over a town of one neighbour, seen by a camera at the
// neighbour's middle height looking along +z, so the neighbour's middle is the screen's centre.
class ScriptRunnerTest : public ::testing::Test {
protected:
    static constexpr glm::vec2 ScreenCentre{270.0f, 480.0f};  // of the 540 × 960 screen
    // The button sits 600 canvas units below the middle, and a canvas unit is half a pixel on this
    // screen: 480 - 300 = 180.
    static constexpr glm::vec2 ButtonCentre{270.0f, 180.0f};

    ScriptRunnerTest() {
        Screen::SetSize(540, 960);
        // Fills in what the state command prints. The gold is read from the store at each call, so
        // a pref command earlier in the script shows in the next state.
        hooks.state = [this](JsonValue& out) {
            out["_gold"] = runtime.Prefs().GetInt("Gold");
            // A single key with a dot in its name, not an object inside an object; expectations on
            // it rely on the longest-key lookup.
            out["mainCam.fieldOfView"] = 40.0f;
            out["targetPeople"] = JsonValue::array({"12.Neighbour"});
            out["mainCamTargetTransform"] = JsonValue();
        };
        // What restart calls to fill the new scene. The constructor builds the first scene
        // directly, so loads counts restarts alone.
        hooks.loadScene = [this](Runtime& rt) {
            ++loads;
            BuildScene(rt.GetScene());
        };
        BuildScene(runtime.GetScene());
    }
    ~ScriptRunnerTest() override {
        // The error code overload reports a failed removal without throwing, which a destructor
        // must not do. The folder is empty unless the test asked for one.
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

    void BuildScene(Scene& scene) {
        scene.CreateObject("EventSystem").AddComponent<UiEventSystem>();
        GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& lobby = scene.CreateObject("Lobby", &canvas.GetTransform());
        lobby.AddComponent<RectTransform>().Stretch();
        GameObject& button = scene.CreateObject("StartButton", &lobby.GetTransform());
        // In canvas units: 300 by 120 covers 150 by 60 pixels, so x from 195 to 345 and y from 150
        // to 210 lie on the button.
        button.AddComponent<RectTransform>().sizeDelta = {300, 120};
        button.GetTransform().SetLocalPosition({0.0f, -600.0f, 0.0f});  // (270, 180) on screen
        button.AddComponent<Image>();
        // The count belongs to the fixture, so it carries on when a restart replaces the button.
        button.AddComponent<Button>().AddListener([this] { ++clicks; });
        GameObject& label = scene.CreateObject("Label", &button.GetTransform());
        label.AddComponent<RectTransform>().Stretch();
        label.AddComponent<Text>().SetText("Start \"now\"");
        GameObject& hidden = scene.CreateObject("Settings", &lobby.GetTransform());
        hidden.AddComponent<RectTransform>();
        // Inactive on purpose: object must still find it and report it, while press and tap must
        // refuse it as hidden.
        hidden.SetActive(false);

        GameObject& camera = scene.CreateObject("Main Camera");
        // Ten units back and 0.8 up, the height of the neighbour's middle, so the line of sight
        // through the screen's centre meets that middle.
        camera.GetTransform().SetPosition({0.0f, 0.8f, -10.0f});
        camera.AddComponent<Camera>();
        GameObject& person = scene.CreateObject("12.Neighbour");
        person.SetLayer(Layers::People);
        person.AddComponent<CapsuleCollider>();  // 0.4 round, 1.6 tall, its middle 0.8 up
        GameObject& lamp = scene.CreateObject("Lamp");
        lamp.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
        // Ten units behind the camera, which stands at z = -10 and looks along +z.
        scene.CreateObject("Behind").GetTransform().SetPosition({0.0f, 0.0f, -20.0f});
        // Set anew with each build, because after a restart the earlier recorder is gone with its
        // scene.
        recorder = &scene.CreateObject("Recorder").AddComponent<InputRecorder>();
        scene.Awaken();
    }

    int Run(const std::string& script) {
        // The output starts empty for each run, so the checks see the last script's lines alone.
        // The runtime is kept, so a second run goes on with the same scene, time and preferences.
        out.str("");
        err.str("");
        std::istringstream in(script);
        return RunScript(runtime, in, out, err, hooks);
    }

    // Every printed line, read back as JSON (each must be exactly one value).
    std::vector<JsonValue> Printed() {
        std::vector<JsonValue> values;
        std::istringstream lines(out.str());
        std::string line;
        while (std::getline(lines, line)) {
            std::string why;
            std::optional<JsonValue> value = ParseJson(line, &why);
            // A line that cannot be read fails the test but does not stop the loop; it is left
            // out, and the size checks in the tests notice it too.
            EXPECT_TRUE(value.has_value()) << line << ": " << why;
            if (value) values.push_back(std::move(*value));
        }
        return values;
    }

    std::filesystem::path Folder() {
        if (folder.empty()) {
            // The process id and the test's name keep runs side by side from sharing a folder. It
            // is made on the first call and returned unchanged after that.
            folder = std::filesystem::temp_directory_path() /
                     fmt::format("lookabout-script-{}-{}", getpid(),
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(folder);
        }
        return folder;
    }

    Runtime runtime;
    ScriptHooks hooks;
    InputRecorder* recorder = nullptr;
    std::ostringstream out;
    std::ostringstream err;
    std::filesystem::path folder;
    int clicks = 0;
    int loads = 0;
};

TEST_F(ScriptRunnerTest, ObjectReportsActivityLayerPositionAndText) {
    // Covers both ways of naming an object: a full path from the root and a bare name. Settings is
    // found although it is inactive.
    ASSERT_EQ(Run("object Canvas/Lobby/StartButton\nobject Settings\nobject 12.Neighbour\n"), 0)
        << err.str();
    const std::vector<JsonValue> lines = Printed();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].at("name"), JsonValue("StartButton"));
    EXPECT_EQ(lines[0].at("activeInHierarchy"), JsonValue(true));
    EXPECT_EQ(lines[0].at("layerName"), JsonValue("Default"));
    EXPECT_EQ(lines[0].at("text"), JsonValue("Start \"now\""));
    EXPECT_EQ(lines[1].at("activeSelf"), JsonValue(false));
    // An object without a text component reports null, which differs from an empty label.
    EXPECT_EQ(lines[1].at("text"), JsonValue());
    EXPECT_EQ(lines[2].at("layer"), JsonValue(Layers::People));
    EXPECT_EQ(lines[2].at("layerName"), JsonValue("People"));
    EXPECT_EQ(lines[2].at("position"), JsonValue(glm::vec3(0.0f)));
}

TEST_F(ScriptRunnerTest, ScreenFindsInterfaceRectsAndWorldPointsThroughTheMainCamera) {
    ASSERT_EQ(Run("screen StartButton\nscreen 12.Neighbour\nscreen Lamp\nscreen Behind\n"), 0)
        << err.str();
    const std::vector<JsonValue> lines = Printed();
    ASSERT_EQ(lines.size(), 4u);
    struct Want {
        bool onInterface, inFront, onScreen;
    };
    // In the order of the script: the button is an interface rect, the neighbour and the lamp are
    // world points in view, and the last one lies behind the camera and so is neither in front nor
    // on screen.
    const Want wants[] = {
        {true, true, true}, {false, true, true}, {false, true, true}, {false, false, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].at("interface"), JsonValue(wants[i].onInterface)) << i;
        EXPECT_EQ(lines[i].at("inFront"), JsonValue(wants[i].inFront)) << i;
        EXPECT_EQ(lines[i].at("onScreen"), JsonValue(wants[i].onScreen)) << i;
    }
    // The middle of the button's rect; a neighbour is aimed at at its middle, a lamp at its
    // foot, below the centre.
    EXPECT_NEAR(lines[0].at("x").get<double>(), ButtonCentre.x, 0.01);
    EXPECT_NEAR(lines[0].at("y").get<double>(), ButtonCentre.y, 0.01);
    EXPECT_NEAR(lines[1].at("x").get<double>(), ScreenCentre.x, 0.01);
    EXPECT_NEAR(lines[1].at("y").get<double>(), ScreenCentre.y, 0.01);
    // The camera is at z = -10 and the neighbour at z = 0, so the depth is 10.
    EXPECT_NEAR(lines[1].at("depth").get<double>(), 10.0, 1e-4);
    // The lamp has no collider and is aimed at by its own position, at height 0; seen from 0.8 up,
    // that is below the centre.
    EXPECT_LT(lines[2].at("y").get<double>(), ScreenCentre.y - 10.0);
}

TEST_F(ScriptRunnerTest, TapsPressesAndTapsOnNamedObjectsReachTheGame) {
    // The first frames run before any press, so the scene is up and going when the pointer
    // arrives.
    ASSERT_EQ(Run("advance 0.1\ntap 270 180\ntap @StartButton\npress StartButton\n"
                  "tap @12.Neighbour\n"),
              0)
        << err.str();
    // Two taps and one press hit the button. The tap on the neighbour makes a fourth pointer press
    // that the button must not count.
    EXPECT_EQ(clicks, 3);
    ASSERT_EQ(recorder->downs.size(), 4u);
    EXPECT_NEAR(recorder->downs.back().x, ScreenCentre.x, 0.01);
    EXPECT_NEAR(recorder->downs.back().y, ScreenCentre.y, 0.01);
}

// A script checks that a tap reached what it aimed at; a tap at a bare point aims at nothing.
TEST_F(ScriptRunnerTest, StateSaysWhatTheLastTapAimedAt) {
    ASSERT_EQ(Run("advance 0.1\ntap @12.Neighbour\nstate\ntap 270 180\nstate\n"), 0) << err.str();
    const std::vector<JsonValue> lines = Printed();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].at("tapAimedAt"), "12.Neighbour");
    // The second tap also lands on the button, but it was given as a point: the aim is what the
    // script named, not what was hit, and the new tap wipes the old name.
    EXPECT_TRUE(lines[1].at("tapAimedAt").is_null());
}

// A neighbour standing nearer the camera may hide the target's middle: the finger then goes to
// a part of the target still in sight, and only when none is does it fall back on the middle.
TEST_F(ScriptRunnerTest, TapOnANeighbourAimsWhereItShowsPastOthersInFront) {
    struct Case {
        const char* what;
        glm::vec3 blockerAt;  // feet of a neighbour between the camera and the target
        float blockerScale;
        bool reachesTarget;
    };
    // Seven from the camera, a blocker 0.3 to the right hides the target from 0.14 left of its
    // middle rightwards; three times as big at the target's middle, it hides it whole.
    const Case cases[] = {
        {"nobody in front (one stands off to the side)", {50.0f, 0.0f, 0.0f}, 1.0f, true},
        {"a neighbour over its middle", {0.3f, 0.0f, -3.0f}, 1.0f, true},
        {"a neighbour hiding it whole", {0.0f, -0.8f, -5.0f}, 3.0f, false},
    };
    for (const Case& c : cases) {
        GameObject& blocker = runtime.GetScene().CreateObject("7.Neighbour");
        blocker.SetLayer(Layers::People);
        blocker.GetTransform().SetPosition(c.blockerAt);
        blocker.GetTransform().SetLocalScale(glm::vec3(c.blockerScale));
        blocker.AddComponent<CapsuleCollider>();
        runtime.GetScene().Awaken();
        ASSERT_EQ(Run("tap @12.Neighbour\nadvance 0.1\n"), 0) << c.what << ": " << err.str();
        ASSERT_FALSE(recorder->downs.empty()) << c.what;
        // Other cases have tapped before on the same recorder, so the latest press is the one to
        // look at.
        const glm::vec2 at = recorder->downs.back();
        RaycastHit hit;
        // Casts a ray through the tapped point, as a game would, and asks which neighbour it meets
        // first. This checks the result of the aiming without repeating how the aim was found.
        const bool hits = Physics::Raycast(Camera::Main()->ScreenPointToRay(at), 100.0f,
                                           Layers::MaskOf(Layers::People), hit);
        ASSERT_TRUE(hits) << c.what;
        EXPECT_EQ(hit.Object()->Name() == "12.Neighbour", c.reachesTarget) << c.what;
        // With no part in sight the tap still happens, at the target's middle; the script is not
        // stopped by it.
        if (!c.reachesTarget) {
            EXPECT_NEAR(at.x, ScreenCentre.x, 0.01) << c.what;
            EXPECT_NEAR(at.y, ScreenCentre.y, 0.01) << c.what;
        }
        runtime.GetScene().Destroy(blocker);
        // Frames run after the destroy, so that the blocker is gone before the next case puts up
        // its own.
        Run("advance 0.1\n");
    }
}

TEST_F(ScriptRunnerTest, GesturesGoThroughWithTheirArguments) {
    ASSERT_EQ(Run("drag 10 20 110 220 0.1\npinch 270 480 100 300 0.1\nwheel 2.5\n"), 0)
        << err.str();
    ASSERT_FALSE(recorder->downs.empty());
    // The drag comes first in the script, so the first press and the first release are its two
    // ends.
    EXPECT_EQ(recorder->downs.front(), glm::vec2(10, 20));
    ASSERT_FALSE(recorder->ups.empty());
    EXPECT_EQ(recorder->ups.front(), glm::vec2(110, 220));
    ASSERT_FALSE(recorder->fingerGaps.empty());
    // The pinch must begin at the first distance given and end at the second, 100 and then 300
    // pixels.
    EXPECT_NEAR(recorder->fingerGaps.front(), 100.0f, 0.01f);
    EXPECT_NEAR(recorder->fingerGaps.back(), 300.0f, 0.01f);
    EXPECT_FLOAT_EQ(recorder->wheel, 2.5f);

    // Clears what the pinch recorded, so that the gap below can come from the turn alone.
    recorder->fingerGaps.clear();
    ASSERT_EQ(Run("turn 270 480 -90 0.1\n"), 0) << err.str();
    ASSERT_FALSE(recorder->fingerGaps.empty());
    // A turn moves both fingers round the centre, so their distance stays the same to the last
    // frame.
    EXPECT_NEAR(recorder->fingerGaps.back(), 120.0f, 0.01f) << "the fingers move together";
}

TEST_F(ScriptRunnerTest, AdvanceMovesGameTimeAndTheWallClockAndClockSetsIt) {
    const DateTime start = DateTime::Now();
    ASSERT_EQ(Run("advance 1\n"), 0) << err.str();
    // Time advances in whole frames, so the end may be off by up to one frame of a sixtieth of a
    // second.
    EXPECT_NEAR(Time::UnscaledTime(), 1.0, 1.0 / 60.0);
    // The wall clock is compared with the game time that really passed, not with 1.0, so the
    // rounding to frames drops out and the tolerance can be far tighter.
    EXPECT_NEAR((DateTime::Now() - start).TotalSeconds(), Time::UnscaledTime(), 1e-6);

    ASSERT_EQ(Run("clock 2026-12-23T17:31:00\nadvance 0.5\n"), 0) << err.str();
    const DateTime set = DateTime::FromLocal(2026, 12, 23, 17, 31, 0);
    // The clock command sets the wall clock and the frames then carry it on from there: half a
    // second later it reads half a second past 17:31.
    EXPECT_NEAR((DateTime::Now() - set).TotalSeconds(), 0.5, 1.0 / 60.0);
}

TEST_F(ScriptRunnerTest, PreferencesAreSetDeletedAndReadOfEveryKind) {
    ASSERT_EQ(Run("pref Gold int 1500\npref Volume float 0.25\npref Name text Anna  Lee\n"
                  "pref-get Gold\npref-get Volume\npref-get Name\npref-delete Gold\n"
                  "pref-get Gold\n"),
              0)
        << err.str();
    const std::vector<JsonValue> lines = Printed();
    ASSERT_EQ(lines.size(), 4u);
    // The whole line is compared: a key holding an int still reports the other two kinds, with 0
    // and an empty text.
    EXPECT_EQ(JsonText(lines[0]), R"({"key":"Gold","exists":true,"int":1500,"float":0,"text":""})");
    EXPECT_EQ(lines[1].at("float"), JsonValue(0.25));
    // The double space inside the text survives both the reading of the line and the store.
    EXPECT_EQ(lines[2].at("text"), JsonValue("Anna  Lee"));
    // Reading a deleted key is no error: the line still prints and says that the key does not
    // exist.
    EXPECT_EQ(lines[3].at("exists"), JsonValue(false));
    EXPECT_FALSE(runtime.Prefs().HasKey("Gold"));
    EXPECT_EQ(runtime.Prefs().GetString("Name"), "Anna  Lee");
}

TEST_F(ScriptRunnerTest, StatePrintsWhatTheHookReportsAndExpectChecksIt) {
    // In an expectation, last means the most recent printed result, here the one of object
    // StartButton. A check prints nothing itself, so several in a row look at the same result.
    const char* script =
        "pref Gold int 120\n"
        "state\n"
        "expect state._gold == 120\n"
        "expect state._gold >= 100\n"
        "expect state._gold < 121\n"
        "expect state.mainCam.fieldOfView == 40\n"
        "expect state.mainCamTargetTransform == null\n"
        "expect state.targetPeople contains \"12.Neighbour\"\n"
        "object StartButton\n"
        "expect last.text contains \"now\"\n"
        "expect last.position.2 != 5\n";
    ASSERT_EQ(Run(script), ScriptExitOk) << err.str();
    const std::vector<JsonValue> lines = Printed();
    ASSERT_EQ(lines.size(), 2u) << "expect prints nothing";
    // The hook's members come first in the order it set them, then the two that the runner adds
    // itself: the application's focus and the aim of the last tap.
    EXPECT_EQ(JsonText(lines[0]),
              R"({"_gold":120,"mainCam.fieldOfView":40,"targetPeople":["12.Neighbour"],)"
              R"("mainCamTargetTransform":null,"applicationFocus":true,"tapAimedAt":null})");
}

TEST_F(ScriptRunnerTest, FailedExpectationStopsWithWhatWasFound) {
    struct Case {
        const char* line;
        const char* found;
    };
    // A missing field and a comparison that does not suit the value's type, such as >= on an
    // array, count as failed expectations, not as script errors. The message quotes what was
    // found, so a failing run can be understood from its output.
    const Case cases[] = {
        {"expect state._gold > 120", "found 120"},
        {"expect state._gold != 120", "found 120"},
        {"expect state.mainCamTargetTransform == \"12.Neighbour\"", "found null"},
        {"expect state.targetPeople contains \"3.Baker\"", R"(found ["12.Neighbour"])"},
        {"expect state.noSuchField == 1", "found nothing"},
        {"expect state.targetPeople >= 1", "found [\"12.Neighbour\"]"},
    };
    for (const Case& c : cases) {
        clicks = 0;
        EXPECT_EQ(Run(fmt::format("pref Gold int 120\n# then\n{}\npress StartButton\n", c.line)),
                  ScriptExitExpectation)
            << c.line;
        EXPECT_NE(err.str().find("line 3: expected"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.found), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.line), std::string::npos) << err.str();
        // The press after the failed line would raise the count if the script went on.
        EXPECT_EQ(clicks, 0) << "nothing after a failed line runs";
    }
}

TEST_F(ScriptRunnerTest, ErrorsNameTheLineAndStopTheScript) {
    // Without a capture hook, the capture line has to fail with a reason of its own.
    hooks.capture = nullptr;
    struct Case {
        const char* failing;
        const char* why;
    };
    const Case cases[] = {
        {"jump", "'jump' is no command"},
        {"tap 1", "X Y, or @NAME"},
        {"press Nobody", "no object is named 'Nobody'"},
        {"press Settings", "'Settings' is hidden"},
        {"object Canvas/Nothing", "no object is at the path or named 'Canvas/Nothing'"},
        {"screen Ghost", "no object"},
        {"tap @Behind", "'Behind' is behind the camera"},
        {"tap @Settings", "'Settings' is hidden"},
        {"capture shot.png", "nothing to capture"},
    };
    for (const Case& c : cases) {
        clicks = 0;
        const std::string script =
            fmt::format("\n# setup\nstate\n{}\r\npress StartButton\n", c.failing);
        EXPECT_EQ(Run(script), ScriptExitError) << c.failing;
        EXPECT_NE(err.str().find(fmt::format("line 4: ")), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(fmt::format("| {}\n", c.failing)), std::string::npos) << err.str();
        // The single line is the one from state: output written before the error is kept.
        EXPECT_EQ(Printed().size(), 1u) << "what ran before the error printed";
        EXPECT_EQ(clicks, 0) << c.failing;
    }
}

TEST_F(ScriptRunnerTest, WithoutTheGameTheGameQueriesFail) {
    // Empty hooks stand for a runner used without a game: commands that need the game's state or
    // its loader must fail with a message and not crash.
    hooks = {};
    EXPECT_EQ(Run("state\n"), ScriptExitError);
    EXPECT_NE(err.str().find("no game state"), std::string::npos) << err.str();
    EXPECT_EQ(Run("expect state._gold == 0\n"), ScriptExitError);
    EXPECT_EQ(Run("restart\n"), ScriptExitError);
    EXPECT_NE(err.str().find("cannot load"), std::string::npos) << err.str();
    // The missing loader must be noticed before the scene is torn down, so that the old scene is
    // still there.
    EXPECT_NE(runtime.GetScene().FindByName("StartButton"), nullptr) << "no restart happened";
}

TEST_F(ScriptRunnerTest, RestartBuildsTheSceneAgainAndKeepsTheStoreAndTheClock) {
    ASSERT_EQ(Run("pref Gold int 77\nadvance 0.5\n"), 0) << err.str();
    // Renamed, not remembered by address: a rebuilt button may be given the old one's memory.
    GameObject* before = runtime.GetScene().FindByName("StartButton");
    ASSERT_NE(before, nullptr);
    before->SetName("StartButton before the restart");
    const DateTime clock = DateTime::Now();
    // Both the gold and the new button are checked inside one script, so the lines after restart
    // have to work on the rebuilt scene.
    ASSERT_EQ(Run("restart\nexpect state._gold == 77\npress StartButton\n"), 0) << err.str();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(runtime.GetScene().FindByName("StartButton before the restart"), nullptr);
    EXPECT_EQ(clicks, 1);
    EXPECT_GE(DateTime::Now(), clock);
    // The clock goes on from where it was: the few frames of the restart and the press may pass,
    // but less than a tenth of a second in all.
    EXPECT_LT((DateTime::Now() - clock).TotalSeconds(), 0.1);
}

// Reads the picture back through the image library and reports its size. It returns false when the
// file is missing or is no readable image; the pixels belong to the caller of the library and are
// freed here.
bool PngSize(const std::filesystem::path& file, int& width, int& height) {
    int channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 3);
    if (!pixels) return false;
    stbi_image_free(pixels);
    return true;
}

TEST_F(ScriptRunnerTest, CaptureWritesThePictureOfTheRenderer) {
    NullRenderer renderer;
    // The null renderer draws nothing, but it counts its frames, so the test can check the capture
    // path without a graphics context.
    hooks.capture = CaptureWith(renderer);
    const std::filesystem::path file = Folder() / "lobby shot.png";
    ASSERT_EQ(Run(fmt::format("capture {}\n", file.string())), 0) << err.str();
    EXPECT_EQ(renderer.FramesRendered(), 1) << "drawn again for the capture";
    int width = 0, height = 0;
    ASSERT_TRUE(PngSize(file, width, height));
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 960);

    // A missing folder is not created on the way; the failed write becomes a script error instead
    // of passing in silence.
    EXPECT_EQ(Run(fmt::format("capture {}\n", (Folder() / "no/such/dir/x.png").string())),
              ScriptExitError);
    EXPECT_NE(err.str().find("no picture was written"), std::string::npos) << err.str();
}

TEST_F(ScriptRunnerTest, OffscreenCaptureDrawsTheTownAndTheInterface) {
    Scene& scene = runtime.GetScene();
    scene.CreateObject("box").AddComponent<MeshRenderer>(
        std::make_shared<Mesh>(Shapes::Box(glm::vec3(3.0f), {0, 0, 1, 1})));
    GameObject& badge = scene.CreateObject("Badge", &scene.Find("Canvas")->GetTransform());
    RectTransform& rect = badge.AddComponent<RectTransform>();
    rect.sizeDelta = {200, 200};
    // Canvas units are half a pixel here: 270 - 150 = 120 across and 480 + 300 = 780 up.
    badge.GetTransform().SetLocalPosition({-300.0f, 600.0f, 0.0f});  // (120, 780) on screen
    badge.AddComponent<Image>().color = {1, 0, 0, 1};
    scene.Find("Canvas/Lobby/StartButton")->SetActive(false);

    hooks.capture = OffscreenCapture();
    const std::filesystem::path file = Folder() / "town.png";
    const int code = Run(fmt::format("advance 0.05\ncapture {}\n", file.string()));
    // A machine without offscreen OpenGL skips the test; any other failure still goes on to the
    // assertion below.
    if (code != 0 && err.str().find("no offscreen OpenGL") != std::string::npos)
        GTEST_SKIP() << err.str();
    ASSERT_EQ(code, 0) << err.str();
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(width, 540);
    const auto at = [&](int x, int y) {  // screen point, origin bottom-left
        // Picture rows run from the top while screen points count from the bottom, so y is turned
        // round: y = 780 lies in row 960 - 1 - 780 = 179. With x = 120 and three bytes a pixel,
        // that is byte (179 * 540 + 120) * 3 = 290340.
        const unsigned char* p = pixels + ((height - 1 - y) * width + x) * 3;
        return glm::ivec3(p[0], p[1], p[2]);
    };
    // Both colours are copied out before the pixels are freed.
    const glm::ivec3 middle = at(270, 480);
    const glm::ivec3 badgeColour = at(120, 780);
    stbi_image_free(pixels);
    // The leading channel is compared with the others by ratio, not with an exact colour, which
    // leaves room for shading of the box.
    EXPECT_GT(middle.b, 2 * std::max(middle.r, middle.g)) << "the blue box in the middle";
    EXPECT_GT(badgeColour.r, 2 * std::max(badgeColour.g, badgeColour.b)) << "the red badge";
}

// ---- options ---------------------------------------------------------------------------------

TEST(ScriptOptionsTest, ReadsItsOwnOptionsAndPassesTheRestOn) {
    // The window's options are mixed in with the script's: --size with its value and --hidden are
    // not known here and must be passed on.
    const char* argv[] = {"lookabout",   "--size",     "720x1280", "--script",
                          "play.script", "--headless", "--seed",   "42",
                          "--prefs",     "/tmp/p.db",  "--hidden"};
    const ScriptOptions options = ScriptOptions::FromCommandLine(11, argv);
    ASSERT_TRUE(options.script.has_value());
    EXPECT_EQ(*options.script, "play.script");
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.prefs, std::filesystem::path("/tmp/p.db"));
    // These are the very pointers from argv, in their first order and with the program name in
    // front, so the next reader gets an ordinary argument list.
    EXPECT_EQ(options.others, (std::vector<const char*>{argv[0], argv[1], argv[2], argv[10]}));
    const RuntimeSettings settings = options.Settings();
    EXPECT_TRUE(settings.manualClock);
    EXPECT_EQ(settings.seed, 42u);
    EXPECT_EQ(settings.prefsFile, options.prefs);

    // A seed that is no number falls back to the default, and --script as the last word has no
    // value to take, so no script is set.
    const char* bad[] = {"lookabout", "--seed", "many", "--script"};
    const ScriptOptions fallback = ScriptOptions::FromCommandLine(4, bad);
    EXPECT_EQ(fallback.seed, RandomSource::DefaultSeed);
    EXPECT_FALSE(fallback.script.has_value());
    EXPECT_FALSE(fallback.headless);
    EXPECT_FALSE(fallback.prefs.has_value());
}

}  // namespace
}  // namespace engine
