// Rules every preference store shares, so that the in-memory one and the on-disk one agree.
#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine {

bool PreferenceStore::AcceptsFloat(std::string_view key, float value) {
    if (!std::isnan(value)) return true;
    Log::Warning("Preferences: refused to store NaN under key '{}'; its previous value is kept",
                 key);
    return false;
}

}  // namespace engine
