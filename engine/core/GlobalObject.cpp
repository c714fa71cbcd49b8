// The keeper of global objects.
#include "engine/core/GlobalObject.h"

namespace engine {

// Owns the global objects through a heap list made on the first Retain and never deleted, so
// program exit does not destroy them.
std::vector<std::unique_ptr<IGlobalObject>>* GlobalObjectManager::_objects = nullptr;

void GlobalObjectManager::Retain(IGlobalObject* object) {
    if (_objects == nullptr) _objects = new std::vector<std::unique_ptr<IGlobalObject>>();
    _objects->emplace_back(object);
}

std::size_t GlobalObjectManager::Count() {
    return _objects ? _objects->size() : 0;
}

}  // namespace engine
