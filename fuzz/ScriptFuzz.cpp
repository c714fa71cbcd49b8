// Play-script lines on any text: every line is read into a command or refused with a reason,
// and the path of an `expect` walks a report of the shape `state` prints without crashing.
#include "engine/platform/script/ScriptCommand.h"
#include "engine/platform/script/ScriptRunner.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Members with dots, lists, lists in lists and an object below a dotted key: the shapes a
// path has to find its way through.
const engine::JsonValue& SampleReport() {
    static const engine::JsonValue report = [] {
        engine::JsonValue out = engine::JsonValue::object();
        out["_gold"] = 120;
        out["mainCam.fieldOfView"] = 40.0f;
        out["mainCamTransform.position"] = glm::vec3(1.0f, 2.0f, 3.0f);
        out["mainCamTransform"] = "not this one";
        out["_stageLevel"] = engine::JsonValue::array({4, 7, engine::JsonValue::array({1})});
        out["a"]["b.c"]["d"] = true;
        out[""] = "empty key";
        out["."] = "a dot";
        return out;
    }();
    return report;
}

void CheckLine(std::string_view line) {
    engine::ScriptCommand command;
    std::string error;
    if (!engine::ParseScriptLine(line, command, error)) {
        fuzz::Require(!error.empty(), "a refused line says why");
        fuzz::Require(command.op == engine::ScriptOp::Nothing, "a refused line runs nothing");
        return;
    }
    if (command.op != engine::ScriptOp::Expect) return;
    const std::string_view path = command.text;
    const std::size_t dot = path.find('.');
    const std::string_view below = dot == std::string_view::npos ? "" : path.substr(dot + 1);
    const engine::JsonValue* found = engine::ScriptRunner::Lookup(SampleReport(), below);
    if (found) (void)engine::JsonText(*found);
    (void)engine::JsonText(command.expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string_view text = fuzz::TextOf(data, size);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        CheckLine(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return 0;
}
