// A condition a routine waits on: a function bound to an object. Two predicates are the same when
// they are the same function bound to the same object, which is how cached waits are keyed.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

class Predicate {
public:
    Predicate() = default;

    // A const or non-const member function returning bool, bound to an object.
    template <auto Method, class T>
    static Predicate Bind(const T* target) {
        return Predicate(target, &CallMember<Method, T>);
    }
    // A free function (or a lambda that captures nothing, converted with unary +).
    static Predicate Of(bool (*function)()) {
        return Predicate(reinterpret_cast<const void*>(function), &CallFree);
    }

    bool operator()() const { return _thunk ? _thunk(_target) : true; }
    explicit operator bool() const { return _thunk != nullptr; }
    bool operator==(const Predicate&) const = default;

    std::size_t Hash() const {
        return std::hash<const void*>()(_target) * 31u ^
               std::hash<const void*>()(reinterpret_cast<const void*>(_thunk));
    }

private:
    using Thunk = bool (*)(const void*);
    Predicate(const void* target, Thunk thunk) : _target(target), _thunk(thunk) {}

    template <auto Method, class T>
    static bool CallMember(const void* target) {
        return (const_cast<T*>(static_cast<const T*>(target))->*Method)();
    }
    static bool CallFree(const void* target) {
        return reinterpret_cast<bool (*)()>(const_cast<void*>(target))();
    }

    const void* _target = nullptr;
    Thunk _thunk = nullptr;
};

struct PredicateHash {
    std::size_t operator()(const Predicate& p) const { return p.Hash(); }
};

}  // namespace engine
