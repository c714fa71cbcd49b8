// `${state.PATH}` in a line of scripted play: before the line is read, each is replaced by that
// value of a fresh state query, so a script can name what only this run knows (the neighbour who
// happens to stand in the middle of the screen) instead of what one seed placed there.
#pragma once

#include "engine/platform/script/Json.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Fills the root of `state` paths; false with the reason when there is no state to read.
using StateSource = std::function<bool(JsonValue& out, std::string& whyNot)>;

// Copies line into out with every `${state.PATH}` replaced: a text without its quotes, any
// other value as its JSON. PATH walks the state as `expect` does. The state is read once, and
// only for a line that holds a `${`; a comment line is copied as it is. False, with the reason in
// error, for a path that leads nowhere, a root other than state, or a `${` left open.
bool SubstituteState(std::string_view line, const StateSource& state, std::string& out,
                     std::string& error);

}  // namespace engine
