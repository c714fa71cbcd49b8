// While a tree is cloned, maps each object, transform and component of the original onto its
// copy, so copied components can re-point references that lay inside the cloned tree.
#pragma once

#include "engine/core/Component.h"

#include <type_traits>
#include <unordered_map>

namespace engine {

class GameObject;
class Transform;

class CloneMap {
public:
    void Add(const void* original, void* copy) { _copies[original] = copy; }

    // The copy of p if p lies in the cloned tree, else p itself (a reference outside the tree).
    template <class T>
    T* Remap(T* p) const {
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            const auto it = _copies.find(static_cast<const Component*>(p));
            return it == _copies.end() ? p : dynamic_cast<T*>(static_cast<Component*>(it->second));
        } else {
            const auto it = _copies.find(p);
            return it == _copies.end() ? p : static_cast<T*>(it->second);
        }
    }

private:
    std::unordered_map<const void*, void*> _copies;
};

}  // namespace engine
