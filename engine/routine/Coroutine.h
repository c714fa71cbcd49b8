// The one place that names the standard coroutine header. A browser build's older standard library
// keeps the same machinery under another header and namespace; only this file changes for it.
#pragma once

#include <coroutine>

namespace engine::coro {

using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;

}  // namespace engine::coro
