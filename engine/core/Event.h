// Notifications without arguments between managers: handlers are member functions of objects,
// added and later removed by the same (object, function) pair. Firing with no subscriber is a
// no-op.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// A handler bound to one object. Two delegates are equal when they call the same function on the
// same object, which is what lets a subscriber remove exactly what it added.
class Delegate {
public:
    Delegate() = default;

    template <auto Method, class T>
    static Delegate Bind(T* target) {
        return Delegate(target, &CallMember<Method, T>);
    }
    static Delegate Of(void (*function)()) {
        return Delegate(reinterpret_cast<void*>(function), &CallFree);
    }

    void operator()() const {
        if (_thunk) _thunk(_target);
    }
    explicit operator bool() const { return _thunk != nullptr; }
    bool operator==(const Delegate&) const = default;

private:
    using Thunk = void (*)(void*);
    Delegate(void* target, Thunk thunk) : _target(target), _thunk(thunk) {}

    template <auto Method, class T>
    static void CallMember(void* target) {
        (static_cast<T*>(target)->*Method)();
    }
    static void CallFree(void* target) { reinterpret_cast<void (*)()>(target)(); }

    void* _target = nullptr;  // object the function is called on (or the free function itself)
    Thunk _thunk = nullptr;   // one instantiation per bound function: part of the identity
};

// A list of delegates fired in the order they were added. Handlers may add or remove handlers
// (themselves included) while the event is firing; removed ones are not called afterwards.
class Event {
public:
    void Add(Delegate handler) {
        if (handler) _handlers.push_back(handler);
    }

    // Removes the most recently added copy of the handler; removing one never added does nothing.
    void Remove(Delegate handler) {
        for (std::size_t i = _handlers.size(); i-- > 0;) {
            if (_handlers[i] != handler) continue;
            if (_firingDepth > 0) {
                _handlers[i] = Delegate();  // compacted once the outermost Invoke returns
                _hasHoles = true;
            } else {
                _handlers.erase(_handlers.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }

    void Invoke() {
        ++_firingDepth;
        // Handlers added while firing are not called in this round.
        const std::size_t count = _handlers.size();
        for (std::size_t i = 0; i < count && i < _handlers.size(); ++i) {
            const Delegate handler = _handlers[i];
            handler();
        }
        if (--_firingDepth == 0 && _hasHoles) Compact();
    }

    std::size_t Count() const {
        std::size_t live = 0;
        for (const Delegate& handler : _handlers) live += handler ? 1 : 0;
        return live;
    }
    void Clear() {
        if (_firingDepth > 0) {
            for (Delegate& handler : _handlers) handler = Delegate();
            _hasHoles = true;
        } else {
            _handlers.clear();
        }
    }

private:
    void Compact() {
        std::erase_if(_handlers, [](const Delegate& handler) { return !handler; });
        _hasHoles = false;
    }

    std::vector<Delegate> _handlers;
    int _firingDepth = 0;
    bool _hasHoles = false;
};

}  // namespace engine
