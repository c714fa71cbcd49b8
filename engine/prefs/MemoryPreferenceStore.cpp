// In-memory preference store: a sorted map from key to a value of one of the three kinds.
#include "engine/prefs/MemoryPreferenceStore.h"

namespace engine {

// The map's transparent comparison lets a string_view be looked up without building a string.
bool MemoryPreferenceStore::HasKey(std::string_view key) const {
    const std::lock_guard lock(_mutex);
    return _values.find(key) != _values.end();
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    const std::lock_guard lock(_mutex);
    if (const auto found = _values.find(key); found != _values.end()) _values.erase(found);
}

void MemoryPreferenceStore::DeleteAll() {
    const std::lock_guard lock(_mutex);
    _values.clear();
}

// A key that holds another kind counts as absent: after SetInt("a", 1), GetFloat("a", 2.0f) gives
// 2.0f. Nothing is converted between kinds.
template <class T>
T MemoryPreferenceStore::Get(std::string_view key, T defaultValue) const {
    const std::lock_guard lock(_mutex);
    const auto found = _values.find(key);
    if (found == _values.end()) return defaultValue;
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : defaultValue;
}

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    return Get<int>(key, defaultValue);
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    return Get<float>(key, defaultValue);
}

std::string MemoryPreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
    return Get<std::string>(key, std::string(defaultValue));
}

// Replaces the kind along with the value, so a key holds one value at a time. It takes the lock
// itself, and the mutex is not recursive, so callers must not already hold it.
void MemoryPreferenceStore::Set(std::string_view key, Value value) {
    const std::lock_guard lock(_mutex);
    const auto found = _values.find(key);
    if (found != _values.end()) {
        found->second = std::move(value);
    } else {
        _values.emplace(std::string(key), std::move(value));
    }
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void MemoryPreferenceStore::SetFloat(std::string_view key, float value) {
    // A value that is not accepted leaves whatever the key held before.
    if (AcceptsFloat(key, value)) Set(key, value);
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (AcceptsText(key, value)) Set(key, std::string(value));
}

// All changes are checked before the first is applied, so a batch with one unacceptable change
// returns false and alters nothing. They are applied in order, so the last change to a key wins.
bool MemoryPreferenceStore::CommitBatch(std::span<const Change> changes) {
    for (const Change& change : changes) {
        if (!Accepts(change)) return false;
    }
    for (const Change& change : changes) Set(change.key, change.value);
    return true;
}

// Returns copies in the map's sorted order, which stay valid when the store changes later.
std::vector<std::string> MemoryPreferenceStore::Keys() const {
    const std::lock_guard lock(_mutex);
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values) keys.push_back(key);
    return keys;
}

}  // namespace engine
