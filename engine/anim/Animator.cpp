// Boolean animation parameters kept in fixed storage.
#include "engine/anim/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// Scans only the filled slots and compares each stored name up to its first zero byte, which the
// length check in SetBool ensures is there.
const Animator::Parameter* Animator::Find(std::string_view name) const {
    for (std::size_t i = 0; i < _count; ++i)
        if (std::string_view(_parameters[i].name.data()) == name) return &_parameters[i];
    return nullptr;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* parameter = Find(name);
    return parameter && parameter->value;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const Parameter* found = Find(name)) {
        const_cast<Parameter*>(found)->value = value;
        return;
    }
    // A new name may have at most 23 characters, leaving a zero at the end of its 24-character
    // array. A full table still accepts new values for names it holds, since those returned above.
    if (_count == MaxParameters || name.size() >= Parameter{}.name.size()) {
        Log::Warning("animator of '{}' cannot hold parameter '{}'; ignored", GetGameObject().Name(),
                     name);
        return;
    }
    Parameter& added = _parameters[_count++];
    std::copy(name.begin(), name.end(), added.name.begin());
    added.value = value;
}

}  // namespace engine
