// The browser build's stand-ins for floating-point from_chars/to_chars, held to this standard
// library's own results: the same text, the same values, the same errors.
#include "engine/compat/charconv.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Without a format argument to_chars writes the shortest text that reads back to the same value.
// It adds no terminator, so the string is cut at the returned pointer; 64 characters are ample for
// a double.
template <class T>
std::string StandardText(T value) {
  char text[64];
  auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

// The counterpart of StandardText for the code under test. A failed conversion is recorded as a
// test failure, but the text is still returned, so the comparison in the caller runs too.
template <class T>
std::string FallbackText(T value) {
  char text[64];
  auto r = engine::compat::fallback::ToChars(text, text + sizeof text, value);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(text, r.ptr);
}

// Copying the bytes is the defined way to reinterpret them; a pointer cast would break the
// aliasing rules. Both types must have the same size. 0x3F800000 gives 1.0f, and random bits also
// reach subnormals, infinities and NaN.
template <class Bits, class T>
T FromBits(Bits bits) {
  T value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Collects signed zeros, both signs of NaN and infinity, the limits of the type, and round numbers
// on either side of the switch to exponent form. The powers of two run from the smallest subnormal
// to the largest exponent, for float from 2^-149 to 2^127.
template <class T>
std::vector<T> EdgeValues() {
  using L = std::numeric_limits<T>;
  std::vector<T> values = {T(0),         -T(0),         T(1),           T(-1),          T(0.1),         T(100),
                           T(1234.5),    T(-2.5),       T(1e-5),        T(123456789),   T(1e8),         T(1e16),
                           T(1e22),      T(0.001),      L::max(),       L::lowest(),    L::min(),       L::denorm_min(),
                           L::epsilon(), L::infinity(), -L::infinity(), L::quiet_NaN(), -L::quiet_NaN()};
  // Powers of two: next to each, the gap below is half the gap above.
  for (int e = L::min_exponent - L::digits; e < L::max_exponent; ++e) values.push_back(std::ldexp(T(1), e));
  return values;
}

TEST(CompatToChars, GivesTheStandardShortestTextForEdgeAndRandomValues) {
  // Texts are compared rather than values, because NaN never equals itself and -0 equals 0, which
  // would hide a lost sign.
  for (float v : EdgeValues<float>()) EXPECT_EQ(FallbackText(v), StandardText(v)) << StandardText(v);
  for (double v : EdgeValues<double>()) EXPECT_EQ(FallbackText(v), StandardText(v)) << StandardText(v);
  // The fixed seed makes a failure repeatable, and stopping at about ten mismatches keeps a broken
  // conversion from flooding the log.
  std::mt19937_64 random(16);
  int mismatches = 0;
  for (int i = 0; i < 30000 && mismatches < 10; ++i) {
    // The cast keeps the low 32 bits of a 64-bit draw, enough for every float pattern.
    const float f = FromBits<std::uint32_t, float>(static_cast<std::uint32_t>(random()));
    const double d = FromBits<std::uint64_t, double>(random());
    if (FallbackText(f) != StandardText(f)) {
      ++mismatches;
      ADD_FAILURE() << "float " << StandardText(f) << " became " << FallbackText(f);
    }
    if (FallbackText(d) != StandardText(d)) {
      ++mismatches;
      ADD_FAILURE() << "double " << StandardText(d) << " became " << FallbackText(d);
    }
  }
}

TEST(CompatToChars, ReportsATooSmallBuffer) {
  char text[4];
  // "0.125" takes five characters and the buffer holds four. On failure the returned pointer must
  // be the end of the buffer, as the standard specifies.
  auto r = engine::compat::fallback::ToChars(text, text + sizeof text, 0.125f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, text + sizeof text);
}

template <class T>
void ExpectSameParse(const std::string& text) {
  // Both outputs start at 7 because from_chars leaves its target alone on failure. A fallback that
  // wrote something on an error would then differ in the last check, which compares texts so that
  // NaN and -0 count as well.
  T standard = T(7);
  T fallback = T(7);
  const char* first = text.data();
  const char* last = first + text.size();
  auto s = std::from_chars(first, last, standard);
  auto f = engine::compat::fallback::FromChars(first, last, fallback);
  EXPECT_EQ(f.ec, s.ec) << "'" << text << "'";
  EXPECT_EQ(f.ptr - first, s.ptr - first) << "'" << text << "'";
  EXPECT_EQ(StandardText(fallback), StandardText(standard)) << "'" << text << "'";
}

TEST(CompatFromChars, ParsesAndRejectsAsTheStandardDoes) {
  // Some cases stop early: "12abc" uses two characters, "1e" one, and "0x1p3" only the leading 0.
  // A leading space or plus sign is refused. "3.4028236e38" overflows a float but not a double,
  // and "1e-40" is subnormal only as a float. The last number lies exactly halfway between the
  // largest float and 2^128, so rounding to even pushes it out of range.
  const char* cases[] = {"1",
                         "-1.5",
                         "1e10",
                         ".5",
                         "5.",
                         "12abc",
                         "1e",
                         "1e+",
                         "inf",
                         "-Infinity",
                         "nan",
                         "NaN",
                         "1e999",
                         "-1e999",
                         "1e-999",
                         "1e-40",
                         "3.4028236e38",
                         " 1",
                         "+1",
                         "0x1p3",
                         "-0x10",
                         "abc",
                         "",
                         "-",
                         "0.1000000000000000055511151231257827",
                         "340282356779733661637539395458142568448"};
  for (const char* text : cases) {
    ExpectSameParse<float>(text);
    ExpectSameParse<double>(text);
  }
}

TEST(CompatFromChars, ReadsBackEveryShortestText) {
  std::mt19937 random(61);
  for (int i = 0; i < 20000; ++i) {
    // One draw of this generator is exactly 32 bits, so every float pattern can occur.
    const float f = FromBits<std::uint32_t, float>(random());
    // NaN would fail the equality below even when read back correctly. Infinities stay in, since
    // they compare equal.
    if (std::isnan(f)) continue;
    const std::string text = FallbackText(f);
    float back = 0.0f;
    auto r = engine::compat::fallback::FromChars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(r.ec, std::errc()) << text;
    ASSERT_EQ(back, f) << text;
  }
}

}  // namespace
