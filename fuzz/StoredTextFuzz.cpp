// The texts a save keeps and the game reads back (timers as date-times, the mute switches as
// True or False) on any text: the readers never crash, and a date-time they accept is written
// as a text that reads back as the same instant.
#include "engine/time/DateTime.h"
#include "fuzz/FuzzSupport.h"
#include "game/sound/SoundManager.h"

#include <ctime>

namespace {

// A zone with daylight saving changes, so local texts meet gaps and repeated hours.
void UseBerlinTime() {
    static const bool set = [] {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        return true;
    }();
    (void)set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    UseBerlinTime();
    const std::string_view text = fuzz::TextOf(data, size);
    if (const std::optional<engine::DateTime> at = engine::DateTime::Parse(text)) {
        const std::optional<engine::DateTime> back = engine::DateTime::Parse(at->ToString());
        fuzz::Require(back.has_value(), "a date-time's own text reads back");
        fuzz::Require(*back == *at, "a date-time's own text reads back as the same instant");
    }
    bool mute = false;
    (void)game::SoundManager::ParseBoolean(text, mute);
    return 0;
}
