// The lobby's composed texts. The table rows hold the words; a row missing from the table, or a
// pattern the translators broke, falls back to the Chinese text and says so in the log.
#include "game/ui/LobbyTexts.h"

#include "engine/core/Log.h"
#include "game/text/StringManager.h"

#include <iterator>

namespace game {
namespace {

constexpr std::string_view kLevelId = "StageLevelText";
constexpr std::string_view kLevelDefault = "等级 {0}";
constexpr std::string_view kRewardId = "LocationLevelReward";
constexpr std::string_view kRewardDefault = "提升到等级{0} : 邻居+{1}";
constexpr std::string_view kLockedLevelId = "LocationLockedLevel";
constexpr std::string_view kLockedLevelDefault = "以前的地点";

// The text of id, or the fallback when the table lacks the row (GetString hands the id back).
std::string_view Lookup(std::string_view id, std::string_view fallback) {
    StringManager* strings = StringManager::Instance();
    if (!strings) return fallback;
    const std::string_view text = strings->GetStringView(id);
    return text == id ? fallback : text;
}

// Formats the pattern of id with the numbers; a pattern that does not take them is logged and
// the fallback used instead.
template <class... Numbers>
void FormatPattern(fmt::memory_buffer& out, std::string_view id, std::string_view fallback,
                   Numbers... numbers) {
    const std::string_view pattern = Lookup(id, fallback);
    out.clear();
    try {
        fmt::format_to(std::back_inserter(out), fmt::runtime(pattern), numbers...);
    } catch (const fmt::format_error& error) {
        engine::Log::Warning("string '{}' is no pattern for {} number(s) ({}): '{}'; using '{}'",
                             id, sizeof...(Numbers), error.what(), pattern, fallback);
        out.clear();
        fmt::format_to(std::back_inserter(out), fmt::runtime(fallback), numbers...);
    }
}

}  // namespace

void FormatLevel(fmt::memory_buffer& out, int level) {
    FormatPattern(out, kLevelId, kLevelDefault, level);
}

void FormatLocationReward(fmt::memory_buffer& out, int maxLevel, int peopleListStep) {
    FormatPattern(out, kRewardId, kRewardDefault, maxLevel, peopleListStep);
}

std::string_view LockedLocationLevel() {
    return Lookup(kLockedLevelId, kLockedLevelDefault);
}

}  // namespace game
