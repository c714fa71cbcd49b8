// localStorage through a few JavaScript functions; the values' own text form is read here.
#include "engine/prefs/web/LocalStoragePreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceFile.h"

#include <emscripten.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>

// clang-format off
// Every entry under the prefix, as JSON [[key, stored], ...]; null when storage is refused.
EM_JS(char*, lookabout_storage_load, (const char* prefix), {
    try {
        const p = UTF8ToString(prefix);
        const entries = [];
        for (let i = 0; i < localStorage.length; ++i) {
            // Keys come back with the prefix cut off, so C++ never sees it: under prefix
            // "prefs.db/", "prefs.db/volume" is returned as "volume".
            const k = localStorage.key(i);
            if (k.startsWith(p)) entries.push([k.substring(p.length), localStorage.getItem(k)]);
        }
        const text = JSON.stringify(entries);
        // lengthBytesUTF8 leaves out the terminating zero, hence the extra byte. The buffer comes
        // from the C heap and passes to the caller, which must free it.
        const size = lengthBytesUTF8(text) + 1;
        const out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        console.warn("localStorage cannot be read: " + e);
        return 0;
    }
});

// Writes [[key, stored or null to remove], ...] all or none; 1 when all were kept.
EM_JS(int, lookabout_storage_write, (const char* prefix, const char* changes), {
    const p = UTF8ToString(prefix);
    const list = JSON.parse(UTF8ToString(changes));
    const before = [];
    try {
        for (const change of list) {
            const k = change[0];
            // The old value is noted before the change, so a setItem that throws already has its
            // undo entry. getItem gives null for an absent key, which the undo reads as "remove it
            // again".
            before.push([k, localStorage.getItem(p + k)]);
            if (change[1] === null) localStorage.removeItem(p + k);
            else localStorage.setItem(p + k, change[1]);
        }
        return 1;
    } catch (e) {
        console.warn("localStorage refused a write: " + e);
        try {
            // Undo runs backwards because a key may occur twice in one list. If "a" goes from 1 to
            // 2 to 3, the notes are 1 then 2; restoring 2 first and 1 last ends on the original.
            for (const old of before.reverse())
                if (old[1] === null) localStorage.removeItem(p + old[0]);
                else localStorage.setItem(p + old[0], old[1]);
        } catch (ignored) {}
        return 0;
    }
});
// clang-format on

namespace engine {

std::unique_ptr<PreferenceStore> OpenPreferenceFile(const std::filesystem::path& file) {
    // Only the last path component names the save: "/home/x/prefs.db" gives the prefix
    // "prefs.db/", whatever the folder.
    return std::make_unique<LocalStoragePreferenceStore>(file.filename().string());
}

// The slash ends the save's name, so loading save "a" does not pick up entries of save "ab".
LocalStoragePreferenceStore::LocalStoragePreferenceStore(std::string save)
    : _prefix(std::move(save) + "/") {
    Load();
}

std::string LocalStoragePreferenceStore::Encode(const Value& value) {
    if (const int* i = std::get_if<int>(&value)) return fmt::format("i:{}", *i);
    // fmt prints the shortest digits that read back to the same float, so 0.1f is stored as
    // "f:0.1" and loses nothing.
    if (const float* f = std::get_if<float>(&value)) return fmt::format("f:{}", *f);
    return "t:" + std::get<std::string>(value);
}

// Leaves out untouched unless it returns true. The length test comes first because stored[1] is
// read next; "t:" passes it and is a valid empty string.
bool LocalStoragePreferenceStore::Decode(std::string_view stored, Value& out) {
    if (stored.size() < 2 || stored[1] != ':') return false;
    const std::string_view body = stored.substr(2);
    const char* first = body.data();
    const char* last = body.data() + body.size();
    switch (stored[0]) {
        case 'i': {
            int value = 0;
            const auto [end, ec] = std::from_chars(first, last, value);
            // The whole body must be consumed: "i:12x" stops early, "i:" has no digits and
            // "i:99999999999" overflows int, so all three are refused.
            if (ec != std::errc() || end != last) return false;
            out = value;
            return true;
        }
        case 'f': {
            float value = 0.0f;
            const auto [end, ec] = std::from_chars(first, last, value);
            if (ec != std::errc() || end != last || std::isnan(value)) return false;
            out = value;
            return true;
        }
        case 't':
            if (body.size() > kMaxValueBytes) return false;
            out = std::string(body);
            return true;
        default:
            return false;
    }
}

void LocalStoragePreferenceStore::Load() {
    char* text = lookabout_storage_load(_prefix.c_str());
    // A save with no entries yields "[]", so null means the script failed, not that nothing was
    // stored.
    if (!text) {
        Log::Error(
            "the browser's storage cannot be read: progress lives only until the page "
            "closes");
        return;
    }
    // With exceptions switched off, malformed text gives a discarded value, which fails the
    // is_array test below. The result owns its data, so the buffer can be freed before that test.
    const nlohmann::json entries = nlohmann::json::parse(text, nullptr, false);
    std::free(text);
    if (!entries.is_array()) return;
    for (const nlohmann::json& entry : entries) {
        if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() ||
            !entry[1].is_string())
            continue;
        const std::string key = entry[0].get<std::string>();
        // The 0 is a placeholder that Decode replaces; on failure the entry is skipped and the 0
        // is never kept.
        Change change{key, 0};
        if (!Decode(entry[1].get<std::string>(), change.value)) {
            Log::Warning("stored preference '{}' is damaged ('{}'): its default is used", key,
                         entry[1].get<std::string>().substr(0, 40));
            continue;
        }
        Keep(change);
    }
}

// Updates the memory copy only. Load relies on this to fill the cache without writing entries
// back, and CommitBatch calls it once storage has accepted them.
void LocalStoragePreferenceStore::Keep(const Change& change) {
    if (const int* i = std::get_if<int>(&change.value))
        _cache.SetInt(change.key, *i);
    else if (const float* f = std::get_if<float>(&change.value))
        _cache.SetFloat(change.key, *f);
    else
        _cache.SetString(change.key, std::get<std::string>(change.value));
}

bool LocalStoragePreferenceStore::Store(std::span<const Change> changes) {
    nlohmann::json list = nlohmann::json::array();
    // Builds pairs such as ["volume","f:0.5"]. Encode always gives a string, so a batch never
    // contains the null that means removal.
    for (const Change& change : changes) list.push_back({change.key, Encode(change.value)});
    return lookabout_storage_write(_prefix.c_str(), list.dump().c_str()) != 0;
}

// The order makes a batch all or none: every change is checked before anything is written, and the
// cache changes only after storage took the whole list. Reads therefore never show a value that
// was refused.
bool LocalStoragePreferenceStore::CommitBatch(std::span<const Change> changes) {
    for (const Change& change : changes)
        if (!Accepts(change)) return false;
    if (!Store(changes)) {
        Log::Error("the browser's storage refused {} changes: none is kept", changes.size());
        return false;
    }
    for (const Change& change : changes) Keep(change);
    return true;
}

void LocalStoragePreferenceStore::SetInt(std::string_view key, int value) {
    const Change change{std::string(key), value};
    // A single set is a batch of one, so it gets the same checks and logging; if refused, the
    // earlier value stays readable. The span points at a local, which outlives the call.
    CommitBatch({&change, 1});
}

void LocalStoragePreferenceStore::SetFloat(std::string_view key, float value) {
    const Change change{std::string(key), value};
    CommitBatch({&change, 1});
}

void LocalStoragePreferenceStore::SetString(std::string_view key, std::string_view value) {
    const Change change{std::string(key), std::string(value)};
    CommitBatch({&change, 1});
}

void LocalStoragePreferenceStore::DeleteKey(std::string_view key) {
    // The null in second place tells the script to remove the key rather than set it.
    nlohmann::json list = nlohmann::json::array({{std::string(key), nullptr}});
    lookabout_storage_write(_prefix.c_str(), list.dump().c_str());
    _cache.DeleteKey(key);
}

void LocalStoragePreferenceStore::DeleteAll() {
    nlohmann::json list = nlohmann::json::array();
    // The list is built from the cache, so the cache must be emptied last. Naming each key, rather
    // than clearing localStorage, leaves other saves on the page alone.
    for (const std::string& key : _cache.Keys()) list.push_back({key, nullptr});
    lookabout_storage_write(_prefix.c_str(), list.dump().c_str());
    _cache.DeleteAll();
}

}  // namespace engine
