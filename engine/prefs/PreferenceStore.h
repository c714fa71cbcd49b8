// The key-value store the game keeps all of a player's progress in (gold, energy, levels, timers
// as date-time texts, settings). Each value is an int, a float or a text; keys are free text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // True for a key of any kind.
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // A missing key, or one holding a value of another kind, reads as the default.
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key,
                                  std::string_view defaultValue = "") const = 0;

    // Setting a key that holds a value of another kind replaces it. A NaN is never stored: it
    // can only come from a bug, and keeping the previous value beats wiping out a timer or a total.
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    // All keys, sorted by their bytes; for debugging screens and tests.
    virtual std::vector<std::string> Keys() const = 0;

protected:
    // Shared by the stores so they refuse the same values in the same words.
    static bool AcceptsFloat(std::string_view key, float value);
};

}  // namespace engine
