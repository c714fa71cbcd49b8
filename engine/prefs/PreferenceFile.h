// Opening the store a run keeps its progress in: on the desktop a SQLite file, in the browser the
// page's localStorage (the path then only names the save). Each platform links its own.
#pragma once

#include "engine/prefs/PreferenceStore.h"

#include <filesystem>
#include <memory>

namespace engine {

// Never fails: the worst case is a logged error and a store that lives in memory only.
std::unique_ptr<PreferenceStore> OpenPreferenceFile(const std::filesystem::path& file);

}  // namespace engine
