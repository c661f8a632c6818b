#include "effect/dsp/VnFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "tests/support/FailingAllocations.h"

namespace {

std::complex<double> NaiveBin(const std::vector<float>& x, int k) {
  const int n = static_cast<int>(x.size());
  std::complex<double> sum = 0.0;
  for (int j = 0; j < n; ++j) {
    const double angle = -2.0 * std::numbers::pi * static_cast<double>((static_cast<long long>(k) * j) % n) / n;
    sum += static_cast<double>(x[j]) * std::complex<double>(std::cos(angle), std::sin(angle));
  }
  return sum;
}

TEST(RealFft, MatchesANaiveDft) {
  for (int n : {4, 8, 64, 4096, 16384}) {
    SCOPED_TRACE(n);
    std::mt19937 rng(n);
    std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
    std::vector<float> x(n);
    double energy = 0.0;
    for (float& v : x) {
      v = uni(rng);
      energy += static_cast<double>(v) * v;
    }
    std::vector<float> data(2 * n, 0.0f);
    std::copy(x.begin(), x.end(), data.begin());
    ASSERT_TRUE(RealFft(data.data(), n));

    // Every bin for the small sizes; for the largest, the edges, the quarter points and a spread.
    std::vector<int> bins;
    if (n <= 4096) {
      for (int k = 0; k < n; ++k) bins.push_back(k);
    } else {
      for (int k : {0, 1, 2, n / 4 - 1, n / 4, n / 4 + 1, n / 2 - 1, n / 2, n / 2 + 1, 3 * n / 4, n - 2, n - 1})
        bins.push_back(k);
      for (int k = 3; k < n; k += 257) bins.push_back(k);
    }
    // Single-precision arithmetic: the error grows with the signal's norm and the stage count.
    const double tolerance = 1e-5 * std::sqrt(energy) * std::log2(n);
    for (int k : bins) {
      const std::complex<double> expected = NaiveBin(x, k);
      ASSERT_NEAR(data[2 * k], expected.real(), tolerance) << "bin " << k << " (re)";
      ASSERT_NEAR(data[2 * k + 1], expected.imag(), tolerance) << "bin " << k << " (im)";
    }
  }
}

TEST(RealFft, SizesBelowFourAndNonPowersOfTwoLeaveTheDataAlone) {
  for (int n : {0, 1, 2, 3, 6, 12}) {
    std::vector<float> data(2 * n + 2);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(i) + 0.5f;
    const std::vector<float> before = data;
    RealFft(data.data(), n);
    EXPECT_EQ(data, before) << "n = " << n;
  }
}

TEST(FftTwiddles, OneSharedTablePerSize) {
  const float* table = FftTwiddles(1024);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(FftTwiddles(1024), table);
  EXPECT_NE(FftTwiddles(512), table);
  EXPECT_EQ(FftTwiddles(1000), nullptr);
  // Entry i is (cos(2 pi i / n), -sin(2 pi i / n)).
  for (int i : {0, 1, 256, 511, 1023}) {
    EXPECT_NEAR(table[2 * i], std::cos(2.0 * std::numbers::pi * i / 1024), 1e-7);
    EXPECT_NEAR(table[2 * i + 1], -std::sin(2.0 * std::numbers::pi * i / 1024), 1e-7);
  }
}

// A host that unloads the module gets the tables back, but never one that is still held.
TEST(FftTwiddles, UnloadFreesOnlyTheTablesNobodyHolds) {
  constexpr int n = 32;  // a size no other test of this program holds
  const float* held = FftTwiddles(n);
  ASSERT_NE(held, nullptr);
  FftReleaseTwiddles(FftTwiddles(n));  // a second hold, given back
  FftFreeUnusedTwiddles();
  {
    // Nothing can be allocated: only the cached table can answer.
    FailingAllocations none(0);
    EXPECT_EQ(FftTwiddles(n), held);
  }
  EXPECT_NEAR(held[2], std::cos(2.0 * std::numbers::pi / n), 1e-7);
  FftReleaseTwiddles(held);
  FftReleaseTwiddles(held);
  FftFreeUnusedTwiddles();
  {
    FailingAllocations none(0);
    EXPECT_EQ(FftTwiddles(n), nullptr);
  }

  // A transform holds its table only while it runs.
  std::vector<float> data(2 * n, 1.0f);
  ASSERT_TRUE(RealFft(data.data(), n));
  FftFreeUnusedTwiddles();
  FailingAllocations none(0);
  EXPECT_FALSE(RealFft(data.data(), n));
}

}  // namespace
