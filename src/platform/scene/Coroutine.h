#pragma once
// The C++20 coroutine library types, wherever the standard library keeps
// them: <coroutine> in libstdc++ and current libc++, <experimental/coroutine>
// in the older libc++ that the browser build's emscripten ships (its clang
// finds the coroutine traits there too). Code names them through
// Platform::coro so both toolchains build it.

#if __has_include(<coroutine>)
#include <coroutine>
namespace Platform::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace Platform::coro
#else
#include <experimental/coroutine>
namespace Platform::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace Platform::coro
#endif
