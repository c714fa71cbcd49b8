// Handlers of an interface event (a click, a press, a new slider value), kept inline so firing
// one costs no allocation. Handlers may add handlers or clear the list while it fires.
#pragma once

#include "engine/tween/InlineFunction.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class Signature>
class HandlerList;

template <class... Args>
class HandlerList<void(Args...)> {
public:
    using Handler = InlineFunction<void(Args...), 48>;

    HandlerList() = default;
    // Copies start empty: handlers added by code belong to the object they were added to, never
    // to a copy cloned from it (which gets its own).
    HandlerList(const HandlerList&) {}
    HandlerList& operator=(const HandlerList&) {
        Clear();
        return *this;
    }

    // An empty handler is ignored. One added while firing is called from the next firing on.
    void Add(Handler handler) {
        if (!handler) return;
        (_firingDepth > 0 ? _pending : _handlers).push_back(std::move(handler));
    }

    // Removes every handler; while firing, the ones not yet called this round are skipped.
    void Clear() {
        _pending.clear();
        if (_firingDepth > 0)
            _clearRequested = true;
        else
            _handlers.clear();
    }

    void Invoke(Args... args) {
        ++_firingDepth;
        for (std::size_t i = 0; i < _handlers.size() && !_clearRequested; ++i)
            _handlers[i](args...);
        if (--_firingDepth == 0) Settle();
    }

    std::size_t Count() const {
        return _clearRequested ? _pending.size() : _handlers.size() + _pending.size();
    }
    bool Empty() const { return Count() == 0; }

private:
    // After the outermost firing: the list changes only when no handler of it is running.
    void Settle() {
        if (_clearRequested) {
            _handlers.clear();
            _clearRequested = false;
        }
        for (Handler& handler : _pending) _handlers.push_back(std::move(handler));
        _pending.clear();
    }

    std::vector<Handler> _handlers;
    std::vector<Handler> _pending;
    int _firingDepth = 0;
    bool _clearRequested = false;
};

}  // namespace engine
