// The fire times of the reminder, energy-full and neighbour-coin notifications.
#include "game/notify/NotificationTimes.h"

namespace game {

using engine::DateTime;
using engine::TimeSpan;

DateTime ReminderTime(DateTime now) {
    const engine::LocalParts today = now.Local();
    const DateTime evening = DateTime::FromLocal(today.year, today.month, today.day, 18, 0, 0);
    // The comparison is strict: at 17:29 the reminder is set for today, at 17:30 or later for
    // tomorrow.
    if (now + TimeSpan::FromMinutes(30) < evening) return evening;
    return evening.AddLocalDays(1);
}

std::optional<DateTime> EnergyFullTime(DateTime now, DateTime nextPoint, int energy, int maxEnergy,
                                       int chargeMinutes) {
    if (nextPoint <= now || energy >= maxEnergy) return std::nullopt;
    // nextPoint already brings one point, so it is left out. With energy 2 of 5 and 10 minutes a
    // point, 2 further points remain and the result is nextPoint plus 20 minutes.
    const int furtherPoints = maxEnergy - energy - 1;
    return nextPoint + TimeSpan::FromMinutes(static_cast<double>(chargeMinutes) * furtherPoints);
}

std::optional<DateTime> PeopleTimeFireTime(DateTime now, DateTime coinTime) {
    // A coin time already past gives a negative span and is refused here too.
    if (coinTime - now <= TimeSpan::FromMinutes(5)) return std::nullopt;
    return coinTime;
}

}  // namespace game
