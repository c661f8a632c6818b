/*
 * Tests a static dynamics transfer curve. DynCurveBuild turns slope, threshold, knee width, output
 * offset and a make-up flag into a curve: a lower and an upper straight segment meet at a corner,
 * which a circular arc rounds off. DynCurveEval then maps an input level in dB to an output level
 * along that curve. Results are checked against fixed points, and across a sweep against an
 * independent double-precision geometric model. The heap wrappers CreateDynCurve, ApplyDynCurve
 * and FreeDynCurve are also checked, including how creation fails.
 */
#include "effect/dsp/VnDynCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/support/FailingAllocations.h"

namespace {

// The params struct takes its fields in a different order from this helper's arguments. The curve
// starts zeroed, so anything DynCurveBuild leaves unset is zero when EditorCurveRoundTrip compares
// bytes.
VnDynCurve Build(float slope, float threshold, float kneeDb, float offset = 0.0f,
                 int autoMakeup = 0) {
  VnDynCurve curve{};
  const VnDynCurveParams params{autoMakeup, slope, threshold, offset, kneeDb};
  DynCurveBuild(&params, &curve);
  return curve;
}

// Independent double-precision geometry: the circle tangent to both segments at the points
// kneeDb away from the corner has radius kneeDb / tan(turn / 2) and lies below the segments.
double Reference(double slope, double threshold, double kneeDb, double offset, double x) {
  const double diag = 1.0 / std::sqrt(2.0);
  // The ratio segment rises 1/slope dB of output per dB of input. Slope 0 is a shut gate, so its
  // direction turns vertical.
  double vx = 1.0, vy = slope == 0.0 ? 0.0 : 1.0 / slope;
  if (slope == 0.0) vx = 0.0, vy = 1.0;
  const double len = std::hypot(vx, vy);
  vx /= len, vy /= len;
  // Above 1 the unity line lies below the corner and the ratio line above it. At or below 1
  // (expander or gate) the order swaps.
  const bool compressor = slope > 1.0;
  const double lx = compressor ? diag : vx, ly = compressor ? diag : vy;
  const double hx = compressor ? vx : diag, hy = compressor ? vy : diag;
  const double kx = threshold, ky = threshold + offset;
  const double turn = std::fabs(std::atan2(ly, lx) - std::atan2(hy, hx));
  // A hard knee, or no turn at all when slope is 1, leaves two straight lines meeting at the
  // corner. A vertical lower line is drawn as the -96 dB floor.
  if (kneeDb == 0.0 || turn < 1e-9) {
    if (x < kx) return lx == 0.0 ? -96.0 : ky + (x - kx) * ly / lx;
    return ky + (x - kx) * hy / hx;
  }
  // Worked example with slope 4, threshold -30 and knee 12. The upper direction is (1,
  // 0.25)/1.0308 = (0.9701, 0.2425), so the arc runs from (-38.485, -38.485) to (-18.358,
  // -27.090), the values SoftCompressorArcEnds expects.
  const double ax = kx - kneeDb * lx, ay = ky - kneeDb * ly;
  const double bx = kx + kneeDb * hx;
  if (x < ax) return lx == 0.0 ? -96.0 : ky + (x - kx) * ly / lx;
  if (x >= bx) return ky + (x - kx) * hy / hx;
  const double r = kneeDb / std::tan(turn / 2.0);
  // Turning the lower direction a quarter turn clockwise puts the centre below the segments, so
  // the curve is the upper half of the circle.
  const double cx = ax + r * ly, cy = ay - r * lx;
  return cy + std::sqrt(std::fmax(0.0, r * r - (x - cx) * (x - cx)));
}

// Knee indices of 2 and above give a hard knee, and labels clamp at both ends.
TEST(VnDynCurveTest, KneeTableClampsItsIndex) {
  EXPECT_EQ(KneeDb(0), 12.0f);
  EXPECT_EQ(KneeDb(1), 6.0f);
  EXPECT_EQ(KneeDb(2), 0.0f);
  EXPECT_EQ(KneeDb(5), 0.0f);
  EXPECT_STREQ(KneeLabel(-1), "Soft");
  EXPECT_STREQ(KneeLabel(1), "Medium");
  EXPECT_STREQ(KneeLabel(9), "Hard");
}

TEST(VnDynCurveTest, SoftCompressorArcEnds) {
  const VnDynCurve c = Build(4.0f, -30.0f, 12.0f);
  EXPECT_NEAR(c.arcStartX, -38.485f, 1e-3);
  EXPECT_NEAR(c.arcStartY, -38.485f, 1e-3);
  EXPECT_NEAR(c.arcEndX, -18.358f, 1e-3);
  EXPECT_NEAR(c.arcEndY, -27.090f, 1e-3);
  EXPECT_NEAR(c.kneeX, -30.0f, 0);
  EXPECT_NEAR(c.kneeY, -30.0f, 0);
}

struct CurvePoint {
  const char* what;
  float slope, threshold, kneeDb, offset;
  int autoMakeup;
  float in, out;
};

TEST(VnDynCurveTest, KnownPoints) {
  // Traced examples. A 4:1 compressor at -30 maps 0 dB to -30 + 30/4 = -22.5, and a 0.25 gate maps
  // -40 to -30 - 10*4 = -70. Without make-up, 2:1 at -20 would give -10 at 0 dB, so make-up lifts
  // everything by 10. An offset of 6 turns -22.5 into -16.5.
  const CurvePoint points[] = {
      {"compressor below the knee", 4, -30, 12, 0, 0, -60, -60},
      {"compressor inside the knee", 4, -30, 12, 0, 0, -30, -31.886f},
      {"compressor above the knee", 4, -30, 12, 0, 0, 0, -22.5f},
      {"gate below", 0.25f, -30, 0, 0, 0, -40, -70},
      {"gate at the threshold", 0.25f, -30, 0, 0, 0, -30, -30},
      {"gate above", 0.25f, -30, 0, 0, 0, -20, -20},
      {"shut gate below the arc", 0, -30, 12, 0, 0, -50, -96},
      {"shut gate far below", 0, -30, 0, 0, 0, -31, -96},
      {"shut gate above", 0, -30, 0, 0, 0, -10, -10},
      {"slope 1 below", 1, -30, 12, 3, 0, -50, -47},
      {"slope 1 at the corner", 1, -30, 12, 3, 0, -30, -27},
      {"slope 1 above", 1, -30, 12, 3, 0, -10, -7},
      {"make-up lifts by 10 dB below", 2, -20, 0, 0, 1, -40, -30},
      {"make-up lifts by 10 dB at 0 dB", 2, -20, 0, 0, 1, 0, 0},
      {"make-up ignored for expanders", 0.5f, -20, 0, 0, 1, -10, -10},
      {"offset everywhere", 4, -30, 0, 6, 0, 0, -16.5f},
  };
  for (const CurvePoint& p : points) {
    const VnDynCurve c = Build(p.slope, p.threshold, p.kneeDb, p.offset, p.autoMakeup);
    EXPECT_NEAR(DynCurveEval(&c, p.in), p.out, 2e-3) << p.what;
  }
}

// Slope 1 has no corner to round, so the arc collapses to a point at the threshold with zero
// radius.
TEST(VnDynCurveTest, SlopeOneLeavesNoArc) {
  const VnDynCurve c = Build(1.0f, -30.0f, 12.0f);
  EXPECT_EQ(c.arcStartX, c.arcEndX);
  EXPECT_EQ(c.arcStartX, -30.0f);
  EXPECT_EQ(c.radius, 0.0f);
}

// Whatever the slope and knee, the curve is finite, follows the exact geometry, joins its arc
// without a step, and never falls as the input rises.
TEST(VnDynCurveTest, PropertySweep) {
  // 1.0001 probes the nearly straight case, where the arc radius grows huge. 0.02 and 50 probe the
  // steep extremes.
  const float slopes[] = {0.02f, 0.5f, 1.0f, 1.0001f, 2.0f, 50.0f};
  const float knees[] = {0.0f, 6.0f, 12.0f};
  const float thresholds[] = {-72.0f, -30.0f, 0.0f};
  for (float slope : slopes) {
    for (float knee : knees) {
      for (float threshold : thresholds) {
        SCOPED_TRACE(::testing::Message()
                     << "slope " << slope << " knee " << knee << " threshold " << threshold);
        const VnDynCurve c = Build(slope, threshold, knee, 0.0f);
        const float down = -std::numeric_limits<float>::infinity();
        // One float step below each arc end must give nearly the same output, so arc and segments
        // join without a jump.
        for (float end : {c.arcStartX, c.arcEndX}) {
          const float below = DynCurveEval(&c, std::nextafter(end, down));
          EXPECT_NEAR(below, DynCurveEval(&c, end), 0.05f);
        }
        float previous = -std::numeric_limits<float>::infinity();
        int failures = 0;
        // Covers 22001 inputs from -200 to +20 dB in 0.01 dB steps. Reporting stops after three
        // failures per setting, and the tolerance adds a part relative to the magnitude.
        for (int i = 0; i <= 22000 && failures < 3; ++i) {
          const float x = -200.0f + 0.01f * static_cast<float>(i);
          const float y = DynCurveEval(&c, x);
          const double expected = Reference(slope, threshold, knee, 0.0, x);
          if (!std::isfinite(y) || y < previous ||
              std::fabs(y - expected) > 1e-3 + 2e-6 * std::fabs(expected)) {
            ADD_FAILURE() << "at " << x << " dB: " << y << " after " << previous << ", exact "
                          << expected;
            ++failures;
          }
          previous = y;
        }
      }
    }
  }
}

TEST(VnDynCurveTest, EditorCurveRoundTrip) {
  // Fields are knee index, offset, slope and threshold, as the matching Build call below shows.
  // Index 1 selects the 6 dB knee.
  const VnDynCurveSpec spec{1, 3.0f, 4.0f, -30.0f};  // Medium knee, +3 dB
  VnDynCurve* curve = nullptr;
  ASSERT_EQ(CreateDynCurve(&spec, &curve), 1);
  ASSERT_NE(curve, nullptr);
  const VnDynCurve direct = Build(4.0f, -30.0f, 6.0f, 3.0f);
  EXPECT_EQ(std::memcmp(curve, &direct, sizeof direct), 0);

  float levels[] = {-60.0f, -30.0f, 0.0f};
  // Works in place. -60 lies on the unity segment, so the +3 offset gives -57, and 0 dB gives -30
  // + 3 + 30/4 = -19.5.
  ApplyDynCurve(curve, levels, 3);
  EXPECT_FLOAT_EQ(levels[0], -57.0f);
  EXPECT_FLOAT_EQ(levels[1], DynCurveEval(&direct, -30.0f));
  EXPECT_FLOAT_EQ(levels[2], -19.5f);
  FreeDynCurve(curve);
  // A null curve is accepted by FreeDynCurve.
  FreeDynCurve(nullptr);
}

TEST(VnDynCurveTest, CreateReportsBadArgumentsAndAllocationFailure) {
  const VnDynCurveSpec spec{0, 0.0f, 2.0f, -20.0f};
  // The out pointer starts non-null (it points at itself), so the test can see each failing call
  // clear it.
  VnDynCurve* curve = reinterpret_cast<VnDynCurve*>(&curve);
  EXPECT_EQ(CreateDynCurve(nullptr, &curve), 0);
  EXPECT_EQ(curve, nullptr);
  EXPECT_EQ(CreateDynCurve(&spec, nullptr), 0);

  curve = reinterpret_cast<VnDynCurve*>(&curve);
  {
    // With 0, nothing can be allocated inside this scope, so CreateDynCurve must report 0 and null
    // its output.
    FailingAllocations failing(0);
    EXPECT_EQ(CreateDynCurve(&spec, &curve), 0);
  }
  EXPECT_EQ(curve, nullptr);
}

}  // namespace
