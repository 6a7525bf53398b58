#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace engine::compat {

// std::from_chars and the shortest round-trip std::to_chars for every arithmetic type. Emscripten
// 3.1.6's libc++ has them for integers only; its floating-point stand-ins keep the standard's
// contract (no leading space or '+', no hex, the shortest text that reads back to the same value).
#if defined(__cpp_lib_to_chars)

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  return std::from_chars(first, last, value);
}
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  return std::to_chars(first, last, value);
}

#else

// Parsed straight to T: going through double could round twice.
template <class T>
T ReadFloat(const char* text, char** end) {
  if constexpr (std::is_same_v<T, float>) {
    return std::strtof(text, end);
  } else if constexpr (std::is_same_v<T, double>) {
    return std::strtod(text, end);
  } else {
    return std::strtold(text, end);
  }
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  if constexpr (std::is_integral_v<T>) {
    return std::from_chars(first, last, value);
  } else {
    std::string text(first, last);
    bool plainStart = !text.empty() && (text[0] == '-' || text[0] == '.' || (text[0] >= '0' && text[0] <= '9') ||
                                        text[0] == 'i' || text[0] == 'I' || text[0] == 'n' || text[0] == 'N');
    std::size_t digits = text[0] == '-' ? 1 : 0;
    bool hex = text.size() > digits + 1 && text[digits] == '0' && (text[digits + 1] == 'x' || text[digits + 1] == 'X');
    if (!plainStart || hex) return {first, std::errc::invalid_argument};
    char* end = nullptr;
    T parsed = ReadFloat<T>(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    value = parsed;
    return {first + (end - text.c_str()), std::errc()};
  }
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  if constexpr (std::is_integral_v<T>) {
    return std::to_chars(first, last, value);
  } else {
    // The fewest significant digits that read back as the same value are the shortest form.
    constexpr int kMaxDigits = std::is_same_v<T, float> ? 9 : 21;
    char text[64];
    int length = 0;
    for (int digits = 1; digits <= kMaxDigits; ++digits) {
      length = std::snprintf(text, sizeof text, "%.*Lg", digits, static_cast<long double>(value));
      if (ReadFloat<T>(text, nullptr) == value) break;
    }
    if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < length; ++i) first[i] = text[i];
    return {first + length, std::errc()};
  }
}

#endif

}  // namespace engine::compat
