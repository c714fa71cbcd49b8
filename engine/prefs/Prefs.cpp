// Holds the process-wide preference store; the default one is made on first use, not at start-up.
#include "engine/prefs/Prefs.h"

#include "engine/prefs/MemoryPreferenceStore.h"

#include <atomic>

namespace engine {
namespace {

std::atomic<PreferenceStore*> currentStore{nullptr};

PreferenceStore& DefaultStore() {
    static MemoryPreferenceStore store;
    return store;
}

}  // namespace

PreferenceStore& Prefs::Current() {
    PreferenceStore* store = currentStore.load(std::memory_order_acquire);
    return store ? *store : DefaultStore();
}

void Prefs::SetCurrent(PreferenceStore* store) {
    currentStore.store(store, std::memory_order_release);
}

}  // namespace engine
