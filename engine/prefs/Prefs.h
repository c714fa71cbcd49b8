// The preference store the whole process uses. Until the game sets one, it is an in-memory
// store, so tests and tools never write into a player's data folder by accident.
#pragma once

#include "engine/prefs/PreferenceStore.h"

namespace engine {

class Prefs {
public:
    static PreferenceStore& Current();
    // Does not take ownership; the store must outlive its use. nullptr restores the default.
    static void SetCurrent(PreferenceStore* store);
};

}  // namespace engine
