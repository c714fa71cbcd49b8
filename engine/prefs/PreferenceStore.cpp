// Rules every preference store shares, so that the in-memory one and the on-disk one agree, and
// the gathering of a batch.
#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine {

// Only NaN is refused; infinities pass. The caller must skip its write on false, which is what
// keeps the previous value.
bool PreferenceStore::AcceptsFloat(std::string_view key, float value) {
    if (!std::isnan(value)) return true;
    Log::Warning("Preferences: refused to store NaN under key '{}'; its previous value is kept",
                 key);
    return false;
}

bool PreferenceStore::AcceptsText(std::string_view key, std::string_view value) {
    // The limit counts bytes, not characters, and is inclusive: 65536 bytes pass, 65537 are
    // refused.
    if (value.size() <= kMaxValueBytes) return true;
    Log::Warning(
        "Preferences: refused to store {} bytes of text under key '{}' (at most {}); its previous "
        "value is kept",
        value.size(), key, kMaxValueBytes);
    return false;
}

// Applies the single-write rules to whichever kind the change holds; an int matches neither test
// and is accepted.
bool PreferenceStore::Accepts(const Change& change) {
    if (const float* real = std::get_if<float>(&change.value)) {
        return AcceptsFloat(change.key, *real);
    }
    if (const std::string* text = std::get_if<std::string>(&change.value)) {
        return AcceptsText(change.key, *text);
    }
    return true;
}

PreferenceStore::Batch& PreferenceStore::Batch::SetInt(std::string_view key, int value) {
    // The key is copied because the caller's view may be gone by Commit. Setting a key twice
    // queues two changes, in call order.
    _changes.push_back({std::string(key), value});
    return *this;
}

PreferenceStore::Batch& PreferenceStore::Batch::SetFloat(std::string_view key, float value) {
    // A NaN is queued like any other value; the store finds it during Commit and refuses the whole
    // batch.
    _changes.push_back({std::string(key), value});
    return *this;
}

PreferenceStore::Batch& PreferenceStore::Batch::SetString(std::string_view key,
                                                          std::string_view value) {
    _changes.push_back({std::string(key), std::string(value)});
    return *this;
}

bool PreferenceStore::Batch::Commit() {
    if (_committed) {
        Log::Error("Preferences: a batch of {} changes was committed twice; the second is ignored",
                   _changes.size());
        return false;
    }
    // Set before saving, so a failed commit also uses up the batch; retrying takes a new one.
    _committed = true;
    return _store.CommitBatch(_changes);
}

}  // namespace engine
