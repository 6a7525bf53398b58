#pragma once

#include <type_traits>

#if __has_include(<bit>)
#include <bit>
#endif

namespace engine::compat {

// std::bit_cast where the library has it (emscripten 3.1.6's libc++ lacks it; the builtin works).
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace engine::compat
