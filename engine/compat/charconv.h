#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace engine::compat {

// Floating-point std::from_chars and the shortest std::to_chars, rebuilt on strtod and snprintf
// for libraries that have them for integers only (emscripten 3.1.6's libc++). Compiled everywhere
// so the native tests can hold them to the standard library's own results, text for text.
namespace fallback {

template <class T>
T ReadFloat(const char* text, char** end) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  if constexpr (std::is_same_v<T, float>) {
    return std::strtof(text, end);
  } else {
    return std::strtod(text, end);
  }
}

// The general format: no leading space or '+', no hex; out of range leaves `value` alone.
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  const std::string text(first, last);
  const char c = text.empty() ? '\0' : text[0];
  const bool plainStart =
      c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'i' || c == 'I' || c == 'n' || c == 'N';
  if (!plainStart) return {first, std::errc::invalid_argument};
  const std::size_t sign = c == '-' ? 1 : 0;
  // "0x1p3" is the number 0 followed by other text, as in the standard's general format.
  const bool hex = text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X');
  const std::string parsedText = hex ? text.substr(0, sign + 1) : text;
  char* end = nullptr;
  errno = 0;
  const T parsed = ReadFloat<T>(parsedText.c_str(), &end);
  if (end == parsedText.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - parsedText.c_str());
  if (errno == ERANGE && (parsed == T(0) || std::isinf(parsed))) return {stop, std::errc::result_out_of_range};
  value = parsed;
  return {stop, std::errc()};
}

// Shortest significant digits that read back as `value` (no trailing zeros) and the decimal
// exponent of the first one. Among equally short candidates the nearest is taken, as the standard
// asks; next to a power of two the nearest may miss while a neighbour reads back.
template <class T>
void ShortestDigits(T value, std::string& digits, int& exponent) {
  constexpr int kMaxDigits = std::is_same_v<T, float> ? 9 : 17;
  char text[64];
  for (int count = 1; count <= kMaxDigits; ++count) {
    std::snprintf(text, sizeof text, "%.*e", count - 1, static_cast<double>(value));
    std::string nearest;
    for (const char* p = text; *p != 'e'; ++p) {
      if (*p >= '0' && *p <= '9') nearest += *p;
    }
    const int first = std::atoi(std::strchr(text, 'e') + 1);
    const std::uint64_t n = std::stoull(nearest);
    const std::uint64_t tries[3] = {n, n - 1, n + 1};
    for (std::uint64_t candidate : tries) {
      if (candidate == 0) continue;
      std::string d = std::to_string(candidate);
      const int firstExponent = first + static_cast<int>(d.size()) - count;  // a carry adds a digit
      std::snprintf(text, sizeof text, "%se%d", d.c_str(), firstExponent - static_cast<int>(d.size()) + 1);
      if (ReadFloat<T>(text, nullptr) != value) continue;
      while (d.size() > 1 && d.back() == '0') d.pop_back();
      digits = d;
      exponent = firstExponent;
      return;
    }
  }
}

// The plain overload: fixed or scientific, whichever is shorter, fixed on a tie.
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  std::string text;
  if (std::isnan(value)) {
    text = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else if (value == T(0)) {
    text = std::signbit(value) ? "-0" : "0";
  } else {
    std::string d;
    int e = 0;
    ShortestDigits(std::fabs(value), d, e);
    const int count = static_cast<int>(d.size());
    std::string scientific = d.substr(0, 1) + (count > 1 ? "." + d.substr(1) : "") + (e < 0 ? "e-" : "e+");
    scientific += (std::abs(e) < 10 ? "0" : "") + std::to_string(std::abs(e));
    std::string fixed;
    if (e >= count - 1) {
      // A whole number is written with all its digits, as the standard library does.
      char whole[512];
      std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
      fixed = whole;
    } else if (e < 0) {
      fixed = "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + d;
    } else {
      fixed = d.substr(0, static_cast<std::size_t>(e + 1)) + "." + d.substr(static_cast<std::size_t>(e + 1));
    }
    text = (value < 0 ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
  }
  if (static_cast<std::ptrdiff_t>(text.size()) > last - first) return {last, std::errc::value_too_large};
  for (char c : text) *first++ = c;
  return {first, std::errc()};
}

}  // namespace fallback

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  if constexpr (std::is_floating_point_v<T>) {
    return fallback::FromChars(first, last, value);
  } else {
    return std::from_chars(first, last, value);
  }
#endif
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value);
#else
  if constexpr (std::is_floating_point_v<T>) {
    return fallback::ToChars(first, last, value);
  } else {
    return std::to_chars(first, last, value);
  }
#endif
}

}  // namespace engine::compat
