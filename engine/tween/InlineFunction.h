// A callable kept in a fixed inline buffer: never allocates, so tween steps and other per-frame
// callbacks cost no heap traffic. A callable that does not fit is refused when compiling.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// Stores one callable in a byte buffer inside the object and calls it through a table of function
// pointers built per callable type. Emplace constructs the callable in `_storage` and then points
// `_ops` at the table for its type; from then on calls, copies, moves and destruction go through
// that table, so the callable's type is needed only at construction. A null `_ops` is the single
// mark of emptiness, and the buffer may be read only while `_ops` is set. CopyFrom and MoveFrom
// write into raw storage, so assignment must Reset the old callable first.
template <class Signature, std::size_t Capacity>
class InlineFunction;

// Copyable: copying copies the stored callable (its captures), still without allocating.
// Calling an empty function does nothing and returns a default value; check it with bool first
// when the result matters.
template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
    static_assert(Capacity > 0, "InlineFunction: the capacity must be at least one byte");

public:
    static constexpr std::size_t StorageSize = Capacity;
    static constexpr std::size_t StorageAlign = alignof(std::max_align_t);

    InlineFunction() noexcept {}
    InlineFunction(std::nullptr_t) noexcept {}

    // Excluding InlineFunction itself keeps this greedy template from winning over the copy
    // constructor when the source is a non-const InlineFunction, which would nest one wrapper
    // inside another.
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) InlineFunction(F&& callable) {
        Emplace(std::forward<F>(callable));
    }

    InlineFunction(const InlineFunction& other) { CopyFrom(other); }
    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }

    InlineFunction& operator=(const InlineFunction& other) {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) InlineFunction&
    operator=(F&& callable) {
        // Reset leaves `_ops` null, so if constructing the new callable throws, the object is left
        // empty and its destructor touches nothing.
        Reset();
        Emplace(std::forward<F>(callable));
        return *this;
    }

    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return _ops != nullptr; }

    R operator()(Args... args) const {
        if (_ops == nullptr) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R();
        }
        // The cast lets a const InlineFunction run a callable whose call operator is not const,
        // such as a mutable lambda; changes it makes to its captures stay in the buffer for the
        // next call.
        return _ops->invoke(const_cast<unsigned char*>(_storage), std::forward<Args>(args)...);
    }

    void Reset() noexcept {
        if (_ops != nullptr && _ops->destroy != nullptr) _ops->destroy(_storage);
        _ops = nullptr;
    }

private:
    struct Ops {
        R (*invoke)(void* storage, Args&&... args);
        std::size_t size;
        // Null for callables that are plain bytes: those are copied with memcpy.
        void (*copy)(void* to, const void* from);
        // Moves and also ends the life of the source callable, so the source must not be destroyed
        // again afterwards.
        void (*move)(void* to, void* from) noexcept;
        void (*destroy)(void* storage) noexcept;
    };

    template <class F>
    static R Invoke(void* storage, Args&&... args) {
        return (*static_cast<F*>(storage))(std::forward<Args>(args)...);
    }
    template <class F>
    static void Copy(void* to, const void* from) {
        ::new (to) F(*static_cast<const F*>(from));
    }
    template <class F>
    static void Move(void* to, void* from) noexcept {
        ::new (to) F(std::move(*static_cast<F*>(from)));
        static_cast<F*>(from)->~F();
    }
    template <class F>
    static void Destroy(void* storage) noexcept {
        static_cast<F*>(storage)->~F();
    }

    // Both traits must hold before copying can be a memcpy and destruction can be skipped. A
    // lambda capturing a pointer and an int qualifies; one capturing a std::string does not.
    template <class F>
    static constexpr bool IsPlainBytes =
        std::is_trivially_copyable_v<F>&& std::is_trivially_destructible_v<F>;

    template <class F>
    static constexpr Ops OpsFor{
        &Invoke<F>,
        sizeof(F),
        IsPlainBytes<F> ? nullptr : &Copy<F>,
        IsPlainBytes<F> ? nullptr : &Move<F>,
        IsPlainBytes<F> ? nullptr : &Destroy<F>,
    };

    template <class G>
    void Emplace(G&& callable) {
        using F = std::decay_t<G>;
        // With a capacity of 48, six 8-byte pointers fit exactly, while a seventh makes 56 bytes
        // and stops the build.
        static_assert(sizeof(F) <= Capacity,
                      "InlineFunction: this callable is larger than the inline capacity; capture "
                      "less (a pointer or an index instead of whole objects) or raise Capacity");
        static_assert(alignof(F) <= StorageAlign,
                      "InlineFunction: this callable needs a stricter alignment than the buffer");
        static_assert(std::is_copy_constructible_v<F>,
                      "InlineFunction is copyable, so the callable must be copy-constructible");
        static_assert(std::is_nothrow_move_constructible_v<F>,
                      "InlineFunction: the callable must be nothrow move-constructible");
        if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F>) {
            if (callable == nullptr) return;  // a null function pointer stays empty
        }
        ::new (static_cast<void*>(_storage)) F(std::forward<G>(callable));
        // Set last, so the table is never visible without a constructed callable behind it.
        _ops = &OpsFor<F>;
    }

    // Expects this object to be empty: anything still stored would be overwritten without its
    // destructor running. Copying an empty source leaves it empty.
    void CopyFrom(const InlineFunction& other) {
        if (other._ops == nullptr) return;
        if (other._ops->copy != nullptr)
            other._ops->copy(_storage, other._storage);
        else
            std::memcpy(_storage, other._storage, other._ops->size);
        _ops = other._ops;
    }

    void MoveFrom(InlineFunction& other) noexcept {
        if (other._ops == nullptr) return;
        if (other._ops->move != nullptr)
            other._ops->move(_storage, other._storage);
        else
            std::memcpy(_storage, other._storage, other._ops->size);
        _ops = other._ops;
        // The source callable was destroyed by `move`, or was plain bytes, so emptying the source
        // stops its own Reset from destroying it a second time.
        other._ops = nullptr;
    }

    alignas(StorageAlign) unsigned char _storage[Capacity];
    const Ops* _ops = nullptr;
};

}  // namespace engine
