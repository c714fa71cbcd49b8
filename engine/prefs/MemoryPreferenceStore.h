// A preference store that lives only as long as the process: for tests, the headless fixture and
// the default store, so that nothing touches a player's disk by accident.
#pragma once

#include "engine/prefs/PreferenceStore.h"

#include <functional>
#include <map>
#include <mutex>
#include <variant>

namespace engine {

class MemoryPreferenceStore : public PreferenceStore {
public:
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    // Nothing here outlives the process, so there is nothing to make durable.
    bool MakeDurable() override { return true; }

    std::vector<std::string> Keys() const override;

protected:
    bool CommitBatch(std::span<const Change> changes) override;

private:
    template <class T>
    T Get(std::string_view key, T defaultValue) const;
    void Set(std::string_view key, Value value);

    mutable std::mutex _mutex;
    std::map<std::string, Value, std::less<>> _values;
};

}  // namespace engine
