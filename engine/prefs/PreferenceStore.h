// The key-value store the game keeps all of a player's progress in (gold, energy, levels, timers
// as date-time texts, settings). Each value is an int, a float or a text; keys are free text.
//
// Values that must change together (gold with a level, a timer with its slot) go through a
// Batch: every change of a batch is saved, or none is.
//
//     const bool saved = store.StartBatch().SetInt("Gold", 120).SetInt("StageLevel0", 4).Commit();
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class PreferenceStore {
public:
    // A text longer than this is no value the game writes: it is refused when set and read as
    // the default when found in a file.
    static constexpr std::size_t kMaxValueBytes = 64 * 1024;

    using Value = std::variant<int, float, std::string>;
    struct Change {
        std::string key;
        Value value;
    };

    // Changes gathered for one all-or-nothing save; nothing is visible until Commit.
    class Batch {
    public:
        Batch& SetInt(std::string_view key, int value);
        Batch& SetFloat(std::string_view key, float value);
        Batch& SetString(std::string_view key, std::string_view value);
        // True when every change is saved; false (logged) when any was refused or could not be
        // saved, and then no key of the batch has changed. A batch commits once.
        bool Commit();

    private:
        friend class PreferenceStore;
        explicit Batch(PreferenceStore& store) : _store(store) {}

        PreferenceStore& _store;
        std::vector<Change> _changes;
        bool _committed = false;
    };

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

    Batch StartBatch() { return Batch(*this); }

    // Puts everything written so far beyond the reach of a power cut; called when the game goes
    // to the background and when it quits. False (logged) when that could not be done.
    virtual bool MakeDurable() = 0;

    // All keys, sorted by their bytes; for debugging screens and tests.
    virtual std::vector<std::string> Keys() const = 0;

protected:
    // Shared by the stores so they refuse the same values in the same words.
    static bool AcceptsFloat(std::string_view key, float value);
    static bool AcceptsText(std::string_view key, std::string_view value);
    static bool Accepts(const Change& change);

    // Saves all the changes or none, refusing the whole batch when any change fails Accepts.
    virtual bool CommitBatch(std::span<const Change> changes) = 0;
};

}  // namespace engine
