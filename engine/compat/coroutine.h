#pragma once

// Emscripten 3.1.6's libc++ ships coroutines only as <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::compat {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::compat
#else
#include <experimental/coroutine>
namespace engine::compat {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::compat
#endif
