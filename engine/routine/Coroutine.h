// The one place that names the standard coroutine header. A browser build's older standard library
// keeps the same machinery under another header and namespace; only this file changes for it.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
// Emscripten 3.1.6's libc++ (clang 14) still keeps coroutines under std::experimental.
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
