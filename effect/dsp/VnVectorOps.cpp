/*
 * Fills, copies and adds float sample blocks in plain loops, either on one buffer or channel by
 * channel through arrays of channel pointers. It also builds a fixed noise table at compile time
 * for AddNoiseFloor. The denormal guards work by adding tiny values: CopyWithDenormalGuard lifts a
 * sparse grid of samples, AddNoiseFloor adds the whole table in repeating stretches, and
 * CopyBounded clamps the magnitude and zeroes non-finite input.
 */
#include "effect/dsp/VnVectorOps.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Fixed data, the same in every build and run: a 64-bit linear congruential generator (Knuth's
// MMIX constants) from a fixed seed, its top 23 bits scaled into [0, kNoiseFloorMax). 23 bits
// keep the largest value a whole single-precision step below the bound.
constexpr std::array<float, kNoiseFloorTableSize> MakeNoiseFloorTable() {
  std::array<float, kNoiseFloorTableSize> table{};
  std::uint64_t state = 0x4b656c7661726e65ull;
  for (float& v : table) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // state >> 41 leaves 23 bits (0..8388607), so after dividing by 2^23 the unit value lies in
    // [0, 1). For example, 2^22 gives 0.5, which becomes a table value of 5e-11.
    const double unit = static_cast<double>(state >> 41) / static_cast<double>(1ull << 23);
    v = static_cast<float>(unit * kNoiseFloorMax);
  }
  return table;
}

// Evaluated at compile time because the variable is constexpr, so the audio thread only ever reads
// it.
constexpr std::array<float, kNoiseFloorTableSize> kNoiseFloorTable = MakeNoiseFloorTable();

}  // namespace

void ZeroFloats(float* buf, int n) {
  for (int i = 0; i < n; ++i) buf[i] = 0.0f;
}

void ZeroChannels(float* const* ch, int count, int n) {
  for (int c = 0; c < count; ++c) ZeroFloats(ch[c], n);
}

void CopyFloats(float* dst, const float* src, int n) {
  // n <= 0 returns before the byte count is formed, so a negative count never turns into a huge
  // size_t.
  if (n <= 0 || dst == src) return;
  std::memmove(dst, src, static_cast<size_t>(n) * sizeof(float));
}

void CopyChannels(const float* const* src, float* const* dst, int count, int n) {
  for (int c = 0; c < count; ++c)
    if (src[c] != dst[c]) CopyFloats(dst[c], src[c], n);
}

void AddFloats(float* dst, const float* src, int n) {
  for (int i = 0; i < n; ++i) dst[i] += src[i];
}

void AddChannels(float* const* dst, const float* const* src, int count, int n) {
  for (int c = 0; c < count; ++c) AddFloats(dst[c], src[c], n);
}

void CopyWithDenormalGuard(float* dst, const float* src, int n) {
  CopyFloats(dst, src, n);
  // For n = 20 this touches indices 0, 8 and 16. The sum is formed in double and rounded back to
  // float.
  for (int i = 0; i < n; i += kDenormalGuardSpacing)
    dst[i] = static_cast<float>(dst[i] + kDenormalGuardOffset);
}

void CopyBounded(float* dst, const float* src, int n, float bound) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // With bound 1: 0.5 passes unchanged, -3 becomes -1 through copysign, and +infinity or NaN
  // becomes 0.
  for (int i = 0; i < n; ++i) {
    const float x = src[i];
    const float magnitude = std::fabs(x);
    // A NaN fails both comparisons.
    dst[i] = magnitude <= bound ? x : magnitude < kInfinity ? std::copysign(bound, x) : 0.0f;
  }
}

void MultiplyChannelsByVector(const float* const* src, float* const* dst, const float* vec, int n, int count) {
  for (int c = 0; c < count; ++c) {
    const float* x = src[c];
    float* y = dst[c];
    for (int i = 0; i < n; ++i) y[i] = x[i] * vec[i];
  }
}

void AddNoiseFloor(float* buf, int n) {
  // For n = 10000 the chunks are 4096, 4096 and 1808 samples, and each chunk starts again at table
  // entry 0.
  for (int start = 0; start < n; start += kNoiseFloorTableSize) {
    const int len = n - start < kNoiseFloorTableSize ? n - start : kNoiseFloorTableSize;
    float* b = buf + start;
    for (int i = 0; i < len; ++i) b[i] += kNoiseFloorTable[i];
  }
}

const float* NoiseFloorTable() { return kNoiseFloorTable.data(); }
