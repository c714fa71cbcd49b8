// The preference store of the browser build: every value in the page's localStorage under
// "<save>/<key>", written there the moment it is set, as "i:12", "f:0.5" or "t:some text". A
// value that cannot be read back (edited by hand, cut short) is logged and read as the default,
// as a damaged file is on the desktop. Reads come from a copy kept in memory.
#pragma once

#include "engine/prefs/MemoryPreferenceStore.h"

#include <string>

namespace engine {

class LocalStoragePreferenceStore : public PreferenceStore {
public:
    // Loads every entry of the save; without localStorage (private mode, storage refused) the
    // store lives in memory only, logged.
    explicit LocalStoragePreferenceStore(std::string save);

    bool HasKey(std::string_view key) const override { return _cache.HasKey(key); }
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    int GetInt(std::string_view key, int defaultValue = 0) const override {
        return _cache.GetInt(key, defaultValue);
    }
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override {
        return _cache.GetFloat(key, defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override {
        return _cache.GetString(key, defaultValue);
    }
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    // Each write is already kept by the browser.
    bool MakeDurable() override { return true; }
    std::vector<std::string> Keys() const override { return _cache.Keys(); }

    // "i:12" to 12 and so on; false for text that is no value of this store.
    static bool Decode(std::string_view stored, Value& out);
    static std::string Encode(const Value& value);

protected:
    bool CommitBatch(std::span<const Change> changes) override;

private:
    void Load();
    bool Store(std::span<const Change> changes);
    void Keep(const Change& change);

    std::string _prefix;
    MemoryPreferenceStore _cache;
};

}  // namespace engine
