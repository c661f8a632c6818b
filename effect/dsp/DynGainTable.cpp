/*
 * Allocates one row of points per octave, fills each row by sampling a function at evenly spaced
 * points from the row's start, and looks values up by splitting the float into its exponent (the
 * row) and significand (the place in the row). Each point stores its value and the difference to
 * the next, so a lookup is one multiply-add with no logarithm. Fill and lookup share only the
 * layout fields and the rows.
 */
#include "effect/dsp/DynGainTable.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "common/util/VnAlloc.h"

namespace {

// Row r starts at 2^(r - octavesBelow); a float with biased exponent b lies in [2^(b-127),
// 2^(b-126)), so denormals (b = 0) must stay below row 0 and infinity (b = 255) at or above
// the top. These limits keep both true.
constexpr int kMaxOctavesBelow = 125;
constexpr int kMaxOctavesAbove = 128;
// Caps the size of one row's allocation.
constexpr int kMaxPointsPerOctave = 4096;

}  // namespace

DynGainTable* NewDynGainTable(int octavesBelow, int octavesAbove, int pointsPerOctave) {
  if (octavesBelow < 0 || octavesBelow > kMaxOctavesBelow || octavesAbove < 0 ||
      octavesAbove > kMaxOctavesAbove || octavesBelow + octavesAbove < 1 || pointsPerOctave < 1 ||
      pointsPerOctave > kMaxPointsPerOctave)
    return nullptr;
  auto* table = static_cast<DynGainTable*>(MemAlloc(static_cast<int>(sizeof(DynGainTable))));
  if (!table) return nullptr;
  table->octaveCount = octavesBelow + octavesAbove;
  table->octavesBelow = octavesBelow;
  table->octavesAbove = octavesAbove;
  table->pointsPerOctave = pointsPerOctave;
  table->rows = static_cast<DynGainTablePoint**>(
      MemAllocZeroed(static_cast<int>(sizeof(DynGainTablePoint*)) * table->octaveCount));
  if (!table->rows) {
    MemFree(table);
    return nullptr;
  }
  const int rowBytes = static_cast<int>(sizeof(DynGainTablePoint)) * pointsPerOctave;
  for (int i = 0; i < table->octaveCount; ++i) {
    table->rows[i] = static_cast<DynGainTablePoint*>(MemAllocZeroed(rowBytes));
    if (!table->rows[i]) {
      FreeDynGainTable(table);
      return nullptr;
    }
  }
  return table;
}

void FreeDynGainTable(DynGainTable* table) {
  if (!table) return;
  if (table->rows) {
    for (int i = 0; i < table->octaveCount; ++i) MemFree(table->rows[i]);
    MemFree(table->rows);
  }
  MemFree(table);
}

void DynGainTableFill(DynGainTable* table, DynGainTableFunc f, void* context) {
  if (!table || !f) return;
  const int points = table->pointsPerOctave;
  for (int i = 0; i < table->octaveCount; ++i) {
    // Row i starts at 2^(i - octavesBelow): with octavesBelow 2, row 0 covers [0.25, 0.5) in steps
    // of 0.25 / points.
    const float start = std::ldexp(1.0f, i - table->octavesBelow);
    const float step = start / static_cast<float>(points);
    DynGainTablePoint* row = table->rows[i];
    float previous = 0.0f;
    // The loop runs one point past the row, to the next octave's start, only to give the last
    // point its delta; that value is not stored here.
    for (int j = 0; j <= points; ++j) {
      const float y = f(start + static_cast<float>(j) * step, context);
      if (j < points) row[j].value = y;
      if (j > 0) row[j - 1].delta = y - previous;
      previous = y;
    }
  }
}

namespace {

inline float Lookup(const DynGainTable* table, float x) {
  // Negative values and NaN fail this test and read as 0, which maps below row 0.
  if (!(x >= 0.0f)) x = 0.0f;
  // x = m * 2^e with m in [0.5, 1), read from the bit pattern.
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  const int biased = static_cast<int>((bits >> 23) & 0xFFu);
  const uint32_t fraction = bits & 0x7FFFFFu;
  // A normal float equals (significand / 2^24) x 2^(biased - 126), giving m in [0.5, 1); denormals
  // keep m below 0.5 and land below row 0.
  const int e = biased == 0 ? -127 : biased - 126;
  const uint32_t significand = biased == 0 ? fraction : (fraction | 0x800000u);
  const float m = static_cast<float>(significand) * 0x1p-24f;

  // For example, x = 1.0 has biased exponent 127, so e = 1, m = 0.5 and row = octavesBelow, the
  // row that starts at 1. With 4 points, x = 1.5 gives m = 0.75 and p = 2, the point at 1 + 2 x
  // 0.25.
  const int row = table->octavesBelow + e - 1;
  if (row < 0) return table->rows[0][0].value;
  if (row >= table->octaveCount) {
    const DynGainTablePoint& top = table->rows[table->octaveCount - 1][table->pointsPerOctave - 1];
    // value + delta is f sampled at the end of the top row.
    return top.value + top.delta;
  }
  const int points = table->pointsPerOctave;
  const float p = (m - 0.5f) * 2.0f * static_cast<float>(points);
  int j = static_cast<int>(p);
  if (j >= points) j = points - 1;  // rounding just below the next octave
  const DynGainTablePoint& point = table->rows[row][j];
  return (p - static_cast<float>(j)) * point.delta + point.value;
}

}  // namespace

float DynGainTableLookup(const DynGainTable* table, float x) { return Lookup(table, x); }

void DynGainTableLookupBlock(const DynGainTable* table, float* values, int n) {
  for (int i = 0; i < n; ++i) values[i] = Lookup(table, values[i]);
}
