#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <vector>

namespace {

struct Span {
  int lo;
  int hi;  // exclusive
};
constexpr Span kSpans[] = {{0, 1}, {0, 2}, {0, 3}, {-5, 7}, {0, 1000}, {100, 1 << 30}, {INT_MIN, INT_MAX}};

TEST(Random, IntegerDrawsStayInTheirRangeAndReachEveryValue) {
  engine::Random random(7);
  for (Span s : {Span{0, 1}, Span{0, 3}, Span{-5, 7}}) {
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
      const int v = random.Range(s.lo, s.hi);
      ASSERT_GE(v, s.lo);
      ASSERT_LT(v, s.hi);
      seen.insert(v);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), s.hi - s.lo);
  }
  EXPECT_EQ(random.Range(4, 4), 4);  // an empty range gives its start
}

// A replay must draw the same numbers in the browser build (libc++) as on the desktop: the draws
// follow one algorithm, the one GCC's std::uniform_int_distribution uses, whatever the library.
TEST(Random, IntegerDrawsAreTheSameOnEveryStandardLibrary) {
  engine::Random random(12345);
  std::vector<int> small;
  for (int i = 0; i < 8; ++i) small.push_back(random.Range(0, 10));
  EXPECT_EQ(small, (std::vector<int>{3, 4, 6, 5, 5, 2, 0, 6}));
  engine::Random wide(12345);
  std::vector<int> full;
  for (int i = 0; i < 4; ++i) full.push_back(wide.Range(INT_MIN, INT_MAX));
  EXPECT_EQ(full, (std::vector<int>{-611475685, -427595705, 813395152, 256562321}));
}

#ifdef __GLIBCXX__
TEST(Random, IntegerDrawsMatchGccsDistribution) {
  engine::Random random(777);
  std::mt19937_64 engine(777);
  for (Span s : kSpans) {
    for (int i = 0; i < 20000; ++i) {
      const int want = std::uniform_int_distribution<int>(s.lo, s.hi - 1)(engine);
      ASSERT_EQ(random.Range(s.lo, s.hi), want) << "range [" << s.lo << ", " << s.hi << ") draw " << i;
    }
  }
}
#endif

}  // namespace
