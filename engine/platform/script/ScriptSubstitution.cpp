// Replacing `${state.PATH}` in script lines by values of the game's state.
#include "engine/platform/script/ScriptSubstitution.h"

#include "engine/platform/script/ScriptRunner.h"

#include <fmt/format.h>

#include <optional>

namespace engine {
namespace {

constexpr std::string_view Open = "${";
constexpr std::string_view StateRoot = "state.";

bool IsComment(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

std::string AsInserted(const JsonValue& value) {
    return value.is_string() ? value.get<std::string>() : JsonText(value);
}

}  // namespace

bool SubstituteState(std::string_view line, const StateSource& state, std::string& out,
                     std::string& error) {
    out.clear();
    if (IsComment(line) || line.find(Open) == std::string_view::npos) {
        out.assign(line);
        return true;
    }
    std::optional<JsonValue> root;
    while (!line.empty()) {
        const std::size_t start = line.find(Open);
        out.append(line.substr(0, start));
        if (start == std::string_view::npos) break;
        const std::size_t close = line.find('}', start);
        if (close == std::string_view::npos) {
            error = fmt::format("'{}' is never closed by '}}'", line.substr(start));
            return false;
        }
        const std::string_view name = line.substr(start + Open.size(), close - start - Open.size());
        if (!name.starts_with(StateRoot) || name.size() == StateRoot.size()) {
            error = fmt::format("'${{{}}}' names no value: only ${{state.PATH}} is replaced", name);
            return false;
        }
        if (!root) {
            JsonValue fresh;
            if (!state || !state(fresh, error)) {
                if (error.empty()) error = "this run has no game state to read";
                return false;
            }
            root = std::move(fresh);
        }
        const JsonValue* value = ScriptRunner::Lookup(*root, name.substr(StateRoot.size()));
        if (!value) {
            error = fmt::format("'${{{}}}' leads nowhere in the state", name);
            return false;
        }
        out.append(AsInserted(*value));
        line.remove_prefix(close + 1);
    }
    return true;
}

}  // namespace engine
