// Running play scripts line by line against a live runtime.
#include "engine/platform/script/ScriptRunner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/script/ScriptSubstitution.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

namespace engine {

namespace {

// Runs a play script against a live runtime, one line at a time, and stops at the first line that
// fails. RunLine substitutes state into the text, parses it, and sends the command to Expect or to
// Execute, which drives the game through the driver, the runtime's services or the hooks the host
// supplied. Two pieces of state pass between lines: _last, the latest printed report, which
// `expect last` reads, and _tapAimedAt, which a tap sets and the state report shows.
bool InsideScreen(glm::vec2 point) {
    return point.x >= 0.0f && point.y >= 0.0f && point.x < static_cast<float>(Screen::Width()) &&
           point.y < static_cast<float>(Screen::Height());
}

// Neighbours stand on their feet; a finger aims at their middle.
bool IsCharacter(const GameObject& object) {
    // Either people layer or a capsule collider is enough, so a figure on some other layer still
    // counts when it has a capsule.
    return object.Layer() == Layers::People || object.Layer() == Layers::NewPeople ||
           object.GetComponent<CapsuleCollider>() != nullptr;
}

// Points over an upright capsule a finger might land on, its middle first, then up and down its
// length and to either side as the camera sees it.
constexpr int kAimSpots = 15;

// Works in world space from the capsule's scaled size. With height 2, radius 0.5 and scale 1, the
// straight part reaches 0.5 either way from the middle, so the spots lie at heights 0, 0.375,
// -0.375, 0.75 and -0.75, each in the centre and 0.3 to either side.
std::array<glm::vec3, kAimSpots> CapsuleAimSpots(const CapsuleCollider& capsule,
                                                 const Camera& camera) {
    const Transform& t = capsule.GetTransform();
    const glm::vec3 scale = t.LossyScale();
    const float r = capsule.radius * std::max(std::abs(scale.x), std::abs(scale.z));
    // Half the height less one radius is half of the straight part between the round ends. It is
    // held at 0 for a capsule whose height is less than its diameter, which would otherwise give a
    // negative length.
    const float half = std::max(0.0f, capsule.height * std::abs(scale.y) * 0.5f - r);
    const glm::vec3 mid = t.TransformPoint(capsule.center);
    glm::vec3 side = camera.GetTransform().Right();
    // Flattened so that the side steps stay level, as the capsule is treated as upright. If almost
    // nothing is left after that, normalizing would divide by nearly zero, so the side step
    // becomes zero and the three columns coincide.
    side.y = 0.0f;
    side = glm::length(side) > 1e-4f ? glm::normalize(side) * (0.6f * r) : glm::vec3(0.0f);
    constexpr std::array<float, 5> heights{0.0f, 0.5f, -0.5f, 1.0f, -1.0f};
    constexpr std::array<float, 3> sides{0.0f, -1.0f, 1.0f};
    std::array<glm::vec3, kAimSpots> spots{};
    std::size_t n = 0;
    // The sides are the outer loop, so all five heights of the centre column come before any spot
    // to the side. Five heights times three sides must equal kAimSpots; one more entry in either
    // list without raising it would write past the array.
    for (const float across : sides)
        for (const float up : heights)
            spots[n++] = mid + glm::vec3(0.0f, up * (half + 0.5f * r), 0.0f) + across * side;
    return spots;
}

// An absent name is reported as null, so a script can tell it from a real text.
JsonValue NameOrNull(std::string_view name) {
    return name.empty() ? JsonValue() : JsonValue(name);
}

// A path that leads nowhere reads as "nothing" in the message, which sets it apart from a value
// that is there but null.
std::string Describe(const JsonValue* value) {
    return value ? JsonText(*value) : std::string("nothing");
}

}  // namespace

// The returned function refers to the renderer and does not own it, so the renderer must outlive
// the hooks that hold it. It draws the scene anew before reading the picture back, so the file
// shows the scene as the preceding lines left it.
ScriptHooks::Capturer CaptureWith(IRenderer& renderer) {
    return [&renderer](Runtime& runtime, const std::filesystem::path& file, std::string& whyNot) {
        renderer.Render(runtime.GetScene());
        const Picture picture = renderer.Capture();
        if (picture.Empty()) {
            whyNot = "the renderer gave no picture";
            return false;
        }
        if (WritePng(picture, file)) return true;
        whyNot = "the file could not be written (see the log)";
        return false;
    };
}

// Each call makes its own runner, so `last` and the tap target do not carry over from one script
// to the next.
int RunScript(Runtime& runtime, std::istream& script, std::ostream& out, std::ostream& err,
              const ScriptHooks& hooks) {
    ScriptRunner runner(runtime, out, err, hooks);
    return runner.Run(script);
}

// Keeps references to the runtime and both streams, which must outlive the runner; the hooks are
// its own copy.
ScriptRunner::ScriptRunner(Runtime& runtime, std::ostream& out, std::ostream& err,
                           ScriptHooks hooks)
    : _runtime(runtime), _driver(runtime), _out(out), _err(err), _hooks(std::move(hooks)) {}

// Lines are numbered from 1, with blank lines and comments counted, so the number in an error
// matches the one in a text editor. The first code other than ScriptExitOk ends the run and
// becomes its result; an empty script succeeds.
int ScriptRunner::Run(std::istream& script) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        const int code = RunLine(line, ++number);
        if (code != ScriptExitOk) return code;
    }
    return ScriptExitOk;
}

// Can be called on its own, line by line, with what earlier lines left behind still in place. The
// return value separates a line that could not be run (ScriptExitError) from an expectation that
// was checked and did not hold (ScriptExitExpectation).
int ScriptRunner::RunLine(std::string_view line, int number) {
    ScriptCommand command;
    std::string error;
    std::string substituted;
    const StateSource state = [this](JsonValue& out, std::string& whyNot) {
        return QueryState(out, whyNot);
    };
    int code = ScriptExitOk;
    // Substitution comes first, so argument counts and number formats are checked on the text with
    // the values already in it. If it fails, the short circuit keeps the unfinished text away from
    // the parser.
    if (!SubstituteState(line, state, substituted, error) ||
        !ParseScriptLine(substituted, command, error)) {
        code = ScriptExitError;
    } else if (command.op == ScriptOp::Expect) {
        // Handled apart from Execute because it has three outcomes, and a bool could not tell a
        // false expectation from a failure to get the state.
        code = Expect(command, error);
    } else if (!Execute(command, error)) {
        code = ScriptExitError;
    }
    if (code != ScriptExitOk) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Prints the line as the script has it, before substitution, so it can be found in the
        // file; the carriage return is cut off first so that it can't disturb the output.
        _err << fmt::format("line {}: {}\n  | {}\n", number, error, line) << std::flush;
    }
    return code;
}

// Relies on the parser for argument counts and ranges and does not check them again. A false
// result must come with a reason in error, which RunLine prints.
bool ScriptRunner::Execute(const ScriptCommand& command, std::string& error) {
    const auto& n = command.numbers;
    // Positions and distances go to the driver as floats; the seconds are taken from n directly
    // and stay doubles.
    const auto f = [&](std::size_t i) { return static_cast<float>(n[i]); };
    switch (command.op) {
        case ScriptOp::Nothing:
        // Expect is evaluated in RunLine and never gets here from there; the case keeps the switch
        // complete.
        case ScriptOp::Expect:
            return true;
        case ScriptOp::Advance:
            _driver.Advance(n[0]);
            return true;
        case ScriptOp::Clock:
            return Clock(command, error);
        case ScriptOp::Tap:
            return Tap(command, error);
        case ScriptOp::Drag:
            _driver.Drag({f(0), f(1)}, {f(2), f(3)}, n[4]);
            return true;
        case ScriptOp::Pan:
            return Pan(command.name, error);
        case ScriptOp::Pinch:
            _driver.Pinch({f(0), f(1)}, f(2), f(3), n[4]);
            return true;
        case ScriptOp::Turn:
            _driver.Turn({f(0), f(1)}, f(2), n[3]);
            return true;
        case ScriptOp::Wheel:
            _driver.Wheel(f(0));
            return true;
        case ScriptOp::Press:
            if (_driver.Press(command.name)) return true;
            error = _driver.LastError();
            return false;
        case ScriptOp::State: {
            JsonValue state;
            // The && means nothing is printed, and `last` keeps its earlier value, when the state
            // can't be had.
            return QueryState(state, error) && Print(std::move(state));
        }
        case ScriptOp::Object:
            return ReportObject(command.name, error);
        case ScriptOp::Screen:
            return ReportScreen(command.name, error);
        case ScriptOp::Capture:
            return Capture(command.name, error);
        case ScriptOp::Pref:
            return SetPref(command);
        case ScriptOp::PrefDelete:
            _runtime.Prefs().DeleteKey(command.name);
            return true;
        case ScriptOp::PrefGet:
            ReportPref(command.name);
            return true;
        case ScriptOp::Restart:
            return Restart(command.text == "first", error);
        case ScriptOp::Video:
            SetNextVideoAnswer(command.text);
            return true;
        case ScriptOp::Focus:
            _runtime.ChangeFocus(command.text == "in");
            return true;
        case ScriptOp::Login:
            // Parsing let through only the answers there are.
            _runtime.Logins().SetAnswer(ParseLoginAnswer(command.text).value_or(LoginAnswer::Ok));
            return true;
        case ScriptOp::Native:
            return CallNative(command, error);
        case ScriptOp::Ads:
            // Parsing let through only the two there are.
            _runtime.ScriptedAdvertising().SetFill(
                ParseAdFill(command.text).value_or(AdFill::Fill));
            return true;
    }
    error = "this command is not run here";
    return false;
}

// The one place where reports leave the runner, so what was printed and what `expect last` sees
// are the same value. It returns true so that callers can end with it, and flushes so that a
// program reading the output gets each report before the next line runs.
bool ScriptRunner::Print(JsonValue value) {
    _last = std::move(value);
    _out << JsonText(_last) << '\n' << std::flush;
    return true;
}

bool ScriptRunner::Clock(const ScriptCommand& command, std::string& error) {
    // A null here means the run uses the system clock, which a script can't set, so the line fails
    // instead of being ignored.
    ManualClock* clock = _runtime.Manual();
    if (!clock) {
        error = "this run keeps the system clock; `clock` needs the manual one";
        return false;
    }
    clock->Set(command.clock);
    return true;
}

// An exact path wins over a name, so an object whose name equals another's path has to be
// addressed by its own path. Gives null when neither search finds anything.
GameObject* ScriptRunner::FindObject(std::string_view pathOrName) const {
    const Scene& scene = _runtime.GetScene();
    if (GameObject* byPath = scene.Find(pathOrName)) return byPath;
    return scene.FindByName(pathOrName);
}

// Tries the interface first, since such objects have a screen point without a camera; the rest are
// projected through the main camera. False means only that no point could be worked out. A point
// off the screen or behind the camera is still a success, with the flags telling which, and depth
// stays at its default for interface objects.
bool ScriptRunner::ScreenSpotOf(const GameObject& object, ScreenSpot& out,
                                std::string& whyNot) const {
    out = ScreenSpot{};
    if (_driver.ScreenPointOf(object, out.point)) {
        out.onInterface = true;
        out.inFront = true;
        out.onScreen = InsideScreen(out.point);
        return true;
    }
    const Camera* camera = Camera::Main();
    if (!camera) {
        whyNot = fmt::format("there is no main camera to see '{}' through", object.Name());
        return false;
    }
    glm::vec3 world = object.GetTransform().Position();
    if (IsCharacter(object)) world += CharacterMiddle;
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    out.point = {screen.x, screen.y};
    out.depth = screen.z;
    out.inFront = screen.z > 0.0f;
    // Being in front has to be part of the test, because a point behind the camera can project to
    // coordinates that lie within the screen.
    out.onScreen = out.inFront && InsideScreen(out.point);
    return true;
}

// Refuses a named object that is missing, hidden, behind the camera or off the screen, so a script
// can't tap something a player could not reach. Plain coordinates go straight to the driver with
// no such checks.
bool ScriptRunner::Tap(const ScriptCommand& command, std::string& error) {
    // Cleared before anything can fail, so neither a tap by coordinates nor a refused one leaves
    // an earlier target's name in the state.
    _tapAimedAt.clear();
    if (command.name.empty()) {
        _driver.Tap(
            {static_cast<float>(command.numbers[0]), static_cast<float>(command.numbers[1])});
        return true;
    }
    const GameObject* object = FindObject(command.name);
    if (!object) {
        error = fmt::format("no object is at the path or named '{}'", command.name);
        return false;
    }
    if (!object->ActiveInHierarchy()) {
        error = fmt::format("'{}' is hidden", command.name);
        return false;
    }
    ScreenSpot spot;
    if (!ScreenSpotOf(*object, spot, error)) return false;
    if (!spot.onScreen) {
        error = fmt::format("'{}' is {} at ({:.1f}, {:.1f})", command.name,
                            spot.inFront ? "off the screen" : "behind the camera", spot.point.x,
                            spot.point.y);
        return false;
    }
    // Set only once the checks have passed, and before the driver's tap. It records what the
    // finger was aimed at, which need not be what the game took as hit.
    _tapAimedAt = object->Name();
    // Interface objects keep the point the driver gave; only objects in the world are tested for
    // being covered.
    if (!spot.onInterface) AimWhereSeen(*object, spot.point);
    _driver.Tap(spot.point);
    return true;
}

// A player taps where they see someone: when a neighbour in front covers the target's middle,
// the finger goes to a part of the target that still shows. With none showing, the middle stays.
void ScriptRunner::AimWhereSeen(const GameObject& object, glm::vec2& point) const {
    const Camera* camera = Camera::Main();
    const auto* capsule = object.GetComponent<CapsuleCollider>();
    // Without an enabled capsule no ray could hit the target, so the point from ScreenSpotOf is
    // kept.
    if (!camera || !capsule || !capsule->IsActiveAndEnabled()) return;
    // The ray tests the target's own layer alone, so only colliders on that layer count as
    // covering it.
    const LayerMask layer = Layers::MaskOf(object.Layer());
    for (const glm::vec3& world : CapsuleAimSpots(*capsule, *camera)) {
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        const glm::vec2 at(screen.x, screen.y);
        if (screen.z <= 0.0f || !InsideScreen(at)) continue;
        RaycastHit hit;
        // The first spot whose ray meets the target itself wins. As the list begins with the
        // capsule's middle, an uncovered target is tapped there, and the finger moves up, down or
        // sideways only when something else is hit first.
        if (Physics::Raycast(camera->ScreenPointToRay(at), 1000.0f, layer, hit) &&
            hit.Object() == &object) {
            point = at;
            return;
        }
    }
}

// What a player does to find someone in the crowd: one-finger strokes from the middle of the
// screen toward where the object is, until it shows near the middle (or, against the edge of
// the town, anywhere on the screen).
bool ScriptRunner::Pan(const std::string& name, std::string& error) {
    constexpr int MaxStrokes = 24;
    constexpr float StrokePixels = 160.0f;
    constexpr double StrokeSeconds = 0.2;
    constexpr double SettleSeconds = 0.4;  // a stroke past the edge of the town snaps back
    const GameObject* object = FindObject(name);
    if (!object) {
        error = fmt::format("no object is at the path or named '{}'", name);
        return false;
    }
    const glm::vec2 size(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    const glm::vec2 middle = size * 0.5f;
    ScreenSpot spot;
    for (int stroke = 0;; ++stroke) {
        if (!ScreenSpotOf(*object, spot, error)) return false;
        const glm::vec2 away = spot.point - middle;
        // Near means within 30% of the width and 25% of the height from the centre: on a 1000 by
        // 2000 screen, less than 300 pixels across and 500 up or down.
        const bool nearMiddle =
            spot.inFront && std::abs(away.x) < size.x * 0.3f && std::abs(away.y) < size.y * 0.25f;
        // The pass after the last stroke measures without dragging again and settles for any place
        // on the screen, for objects that can't be brought to the middle.
        if (nearMiddle || (stroke == MaxStrokes && spot.onScreen)) return true;
        if (stroke == MaxStrokes) break;
        // The town follows the finger: the finger goes from the object toward the middle.
        const glm::vec2 toward = glm::length(away) > 0.0f ? -glm::normalize(away) : glm::vec2(0);
        // For an object behind the camera the stroke goes the opposite way, since a perspective
        // projection mirrors points that lie behind it.
        const float sign = spot.inFront ? 1.0f : -1.0f;
        _driver.Drag(middle, middle + sign * toward * StrokePixels, StrokeSeconds);
        // Waits before the next measurement, so that the position read is where the town came to
        // rest and not where it was still sliding.
        _driver.Advance(SettleSeconds);
    }
    error = fmt::format("'{}' stays off the screen after {} strokes, at ({:.1f}, {:.1f})", name,
                        MaxStrokes, spot.point.x, spot.point.y);
    return false;
}

// Builds the state afresh on each call, so substitution, `state` and `expect state` see the game
// as it is at that moment. It does not touch _last; only Print does.
bool ScriptRunner::QueryState(JsonValue& out, std::string& error) const {
    if (!_hooks.state) {
        error = "this run has no game state to report";
        return false;
    }
    out = JsonValue::object();
    _hooks.state(out);
    // These two are the runner's own additions and are written after the hook, so they replace any
    // members of the same names that it set.
    out["applicationFocus"] = _runtime.HasFocus();
    out["tapAimedAt"] = _tapAimedAt.empty() ? JsonValue() : JsonValue(_tapAimedAt);
    return true;
}

bool ScriptRunner::ReportObject(const std::string& pathOrName, std::string& error) {
    const GameObject* object = FindObject(pathOrName);
    if (!object) {
        error = fmt::format("no object is at the path or named '{}'", pathOrName);
        return false;
    }
    // A button's label is a text below it: report that when the object has none of its own.
    const Text* text = object->GetComponentInChildren<Text>(true);
    JsonValue report = JsonValue::object();
    // The path repeats what the script asked for, so it holds a bare name when the object was
    // found by name; the next member is the object's real name.
    report["path"] = pathOrName;
    report["name"] = object->Name();
    report["activeSelf"] = object->ActiveSelf();
    report["activeInHierarchy"] = object->ActiveInHierarchy();
    report["layer"] = object->Layer();
    report["layerName"] = NameOrNull(Layers::LayerToName(object->Layer()));
    report["position"] = object->GetTransform().Position();
    report["text"] = text ? JsonValue(text->GetText()) : JsonValue();
    return Print(std::move(report));
}

// Answers where `tap` would refuse: an object that is hidden, off the screen or behind the camera
// is reported with its flags, so a script can test for that. It fails only if the object is
// missing or no point can be worked out.
bool ScriptRunner::ReportScreen(const std::string& name, std::string& error) {
    const GameObject* object = FindObject(name);
    if (!object) {
        error = fmt::format("no object is at the path or named '{}'", name);
        return false;
    }
    ScreenSpot spot;
    if (!ScreenSpotOf(*object, spot, error)) return false;
    JsonValue report = JsonValue::object();
    report["name"] = name;
    report["x"] = spot.point.x;
    report["y"] = spot.point.y;
    report["depth"] = spot.depth;
    report["interface"] = spot.onInterface;
    report["inFront"] = spot.inFront;
    report["onScreen"] = spot.onScreen;
    report["active"] = object->ActiveInHierarchy();
    return Print(std::move(report));
}

bool ScriptRunner::SetPref(const ScriptCommand& command) {
    PreferenceStore& prefs = _runtime.Prefs();
    switch (command.prefKind) {
        case PrefKind::Int:
            prefs.SetInt(command.name, command.prefInt);
            break;
        case PrefKind::Float:
            prefs.SetFloat(command.name, command.prefFloat);
            break;
        case PrefKind::Text:
            prefs.SetString(command.name, command.text);
            break;
    }
    return true;
}

// Asks for all three forms, as the command does not say which kind the key was stored as. For a
// missing key the values are whatever the store falls back to, so a script should look at "exists"
// to tell an absent key from a stored zero or empty text.
void ScriptRunner::ReportPref(const std::string& key) {
    const PreferenceStore& prefs = _runtime.Prefs();
    JsonValue report = JsonValue::object();
    report["key"] = key;
    report["exists"] = prefs.HasKey(key);
    report["int"] = prefs.GetInt(key);
    report["float"] = prefs.GetFloat(key);
    report["text"] = prefs.GetString(key);
    Print(std::move(report));
}

void ScriptRunner::SetNextVideoAnswer(std::string_view answer) {
    // Parsing let through only the answers there are.
    _runtime.ScriptedVideos().SetNextAnswer(ParseVideoAnswer(answer).value_or(VideoAnswer::None));
}

bool ScriptRunner::Restart(bool onFirstScene, std::string& error) {
    const ScriptHooks::SceneLoader& load = onFirstScene ? _hooks.loadFirstScene : _hooks.loadScene;
    // Checked before the scene is restarted, so a run that can't load the wanted scene keeps the
    // one it has.
    if (!load) {
        error = onFirstScene ? "this run cannot load the first scene"
                             : "this run cannot load the game scene again";
        return false;
    }
    // The restart must come before the load, which fills the runtime with the new scene.
    _runtime.RestartScene();
    load(_runtime);
    return true;
}

// The hook's own reason goes into a separate string, so the method's name can be put in front of
// it. An empty message is passed on as it is.
bool ScriptRunner::CallNative(const ScriptCommand& command, std::string& error) {
    if (!_hooks.native) {
        error = "this run has no native SDK bridge to call";
        return false;
    }
    std::string whyNot;
    if (_hooks.native(command.name, command.text, whyNot)) return true;
    error = fmt::format("native {}: {}", command.name, whyNot);
    return false;
}

bool ScriptRunner::Capture(const std::string& file, std::string& error) {
    // A run may be set up without a capture hook; the line then fails with a reason, where calling
    // an empty function would throw.
    if (!_hooks.capture) {
        error = "this run has nothing to capture a picture with";
        return false;
    }
    std::string whyNot;
    if (_hooks.capture(_runtime, file, whyNot)) return true;
    error = fmt::format("no picture was written to '{}': {}", file, whyNot);
    return false;
}

// Walks down from root one member or element at a time and returns a pointer into root, so the
// result is valid only while root lives unchanged. An empty path gives root itself; a part that
// can't be followed gives null, as does any path left over at a plain value.
const JsonValue* ScriptRunner::Lookup(const JsonValue& root, std::string_view path) {
    const JsonValue* value = &root;
    while (!path.empty()) {
        const JsonValue* next = nullptr;
        std::size_t used = 0;
        if (value->is_object()) {
            // The longest run of dotted parts that names a member.
            std::size_t end = path.size();
            // Member names may contain dots, so the longest candidate is tried first: for "a.b.c"
            // it tries "a.b.c", then "a.b", then "a". If "a.b" exists, used is 3 and "c" is left
            // for the next round. The choice is final: a shorter name is not tried later if the
            // rest fails. Searching from end - 1 steps past the dot just rejected, and end > 0
            // keeps that from wrapping around.
            while (!(next = JsonMember(*value, path.substr(0, end))) && end > 0) {
                end = path.rfind('.', end - 1);
                if (end == std::string_view::npos) break;
            }
            used = end;
        } else if (value->is_array()) {
            // With no dot left, find gives npos, which min turns into the length of the path.
            used = std::min(path.find('.'), path.size());
            std::size_t index = 0;
            const char* last = path.data() + used;
            const auto [end, ec] = std::from_chars(path.data(), last, index);
            // The whole part must be a number within the array: "items.2" needs at least three
            // elements, and "2x" or "-1" leads nowhere.
            if (ec == std::errc() && end == last && index < value->size()) next = &(*value)[index];
        }
        if (!next) return nullptr;
        value = next;
        path.remove_prefix(used);
        if (!path.empty()) path.remove_prefix(1);  // the dot
    }
    return value;
}

// The first part of the path picks the root, a fresh state or the last report, and Lookup follows
// the rest. A failure names the path, the operator, the expected value and what was found.
int ScriptRunner::Expect(const ScriptCommand& command, std::string& error) {
    const std::string_view path = command.text;
    const std::size_t dot = path.find('.');
    const std::string_view root = path.substr(0, dot);
    // A bare `state` or `last` leaves this empty, and the comparison is then made with the whole
    // value.
    const std::string_view below = dot == std::string_view::npos ? "" : path.substr(dot + 1);
    JsonValue state;
    const JsonValue* whole = &_last;
    if (root == "state") {
        // Not having a state is an error and not a failed expectation, so it gets the other exit
        // code.
        if (!QueryState(state, error)) return ScriptExitError;
        whole = &state;
    }
    const JsonValue* actual = Lookup(*whole, below);
    const JsonValue& expected = command.expected;
    bool holds = false;
    switch (command.compare) {
        case ExpectCompare::Equal:
            holds = actual && JsonEqual(*actual, expected);
            break;
        case ExpectCompare::NotEqual:
            // A missing value does not count as different: a misspelt path fails with != too,
            // instead of passing unnoticed.
            holds = actual && !JsonEqual(*actual, expected);
            break;
        case ExpectCompare::Contains:
            // For two texts this is a search for a part, so "Old Mill" contains "Mill". For an
            // array one whole element must equal the expected value, and on anything else the
            // expectation fails.
            if (actual && actual->is_string() && expected.is_string()) {
                holds = actual->get_ref<const std::string&>().find(
                            expected.get_ref<const std::string&>()) != std::string::npos;
            } else if (actual && actual->is_array()) {
                for (std::size_t i = 0; i < actual->size() && !holds; ++i)
                    holds = JsonEqual((*actual)[i], expected);
            }
            break;
        default: {
            // A missing value or one that is no number leaves holds false, so ordering never
            // passes by accident. The expected side needs no such test, as the parser admits only
            // numbers with these operators.
            if (!actual || !actual->is_number()) break;
            const double a = actual->get<double>();
            const double b = expected.get<double>();
            // The or-equal forms also accept what JsonEqual accepts, so `<=` and `>=` hold
            // wherever `==` does.
            holds = (command.compare == ExpectCompare::Less && a < b) ||
                    (command.compare == ExpectCompare::LessOrEqual &&
                     (a <= b || JsonEqual(*actual, expected))) ||
                    (command.compare == ExpectCompare::Greater && a > b) ||
                    (command.compare == ExpectCompare::GreaterOrEqual &&
                     (a >= b || JsonEqual(*actual, expected)));
        }
    }
    if (holds) return ScriptExitOk;
    error = fmt::format("expected {} {} {}, found {}", path, CompareText(command.compare),
                        JsonText(expected), Describe(actual));
    return ScriptExitExpectation;
}

}  // namespace engine
