// When each of the game's notifications fires, worked out on instants so a daylight-saving
// change between now and then moves nothing: spans are added as real elapsed time, and "18:00"
// is read on the local calendar of the day it falls on.
#pragma once

#include "engine/time/DateTime.h"

#include <optional>

namespace game {

// 18:00 today when that is more than 30 minutes away, else 18:00 tomorrow.
engine::DateTime ReminderTime(engine::DateTime now);

// The moment the last missing energy point comes back: nextPoint (the next point's due time)
// plus one charge period for every further missing point. None when energy is full or no point
// is pending.
std::optional<engine::DateTime> EnergyFullTime(engine::DateTime now, engine::DateTime nextPoint,
                                               int energy, int maxEnergy, int chargeMinutes);

// The neighbour coin time, when it is more than 5 minutes away (a nearer one the player sees
// in the lobby anyway).
std::optional<engine::DateTime> PeopleTimeFireTime(engine::DateTime now, engine::DateTime coinTime);

}  // namespace game
