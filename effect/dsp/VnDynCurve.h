// The static input/output curve of a dynamics section: a segment below the threshold, one
// above it, and a circular arc tangent to both across the knee. Single precision throughout.
// Pure functions on plain records; the editor's curve plots and both dynamics engines share it.
#pragma once

// Knee table: index = a section's Knee value truncated toward zero, clamped to 0..2.
inline constexpr int kKneeCount = 3;
float KneeDb(int kneeIndex);           // 12, 6, 0 dB
const char* KneeLabel(int kneeIndex);  // "Soft", "Medium", "Hard"

// What the builder needs.
struct VnDynCurveParams {
  int autoMakeup;      // lift a compressor so that 0 dB in gives 0 dB out (before outputOffset)
  float slope;         // a compressor's ratio; the gate passes 1/ratio. Above 1 compresses.
  float threshold;     // dB
  float outputOffset;  // dB, added everywhere (the section's Gain)
  float kneeDb;        // knee width along each segment
};

// The built curve, in the input-dB / output-dB plane.
struct VnDynCurve {
  float kneeX, kneeY;          // the corner (threshold, threshold + make-up + offset)
  float arcStartX, arcStartY;  // where the arc leaves the lower segment
  float arcEndX, arcEndY;      // where the arc joins the upper segment
  float centreX, centreY;      // centre of the arc
  float lowDirX, lowDirY;      // unit direction of the lower segment
  float highDirX, highDirY;    // unit direction of the upper segment
  float radius;
};

// The editor's description of a section's curve, exchanged through the effect's messages.
struct VnDynCurveSpec {
  int kneeIndex;    // the Knee parameter: 0 Soft, 1 Medium, 2 Hard
  float gain;       // dB, the section's Gain
  float slope;      // the section's Ratio for a compressor, 1/Ratio for the gate
  float threshold;  // dB
};

void DynCurveBuild(const VnDynCurveParams* params, VnDynCurve* curve);
// Output level in dB for an input level x in dB.
float DynCurveEval(const VnDynCurve* curve, float x);
// Replaces each level by its output level.
void DynCurveEvalArray(const VnDynCurve* curve, float* levels, int count);

// For the editor (any thread; no DSP object needed). CreateDynCurve allocates and builds a
// curve without automatic make-up; it returns 1, or 0 with *out = nullptr when the arguments
// are null or the allocation fails. FreeDynCurve ignores null.
int CreateDynCurve(const VnDynCurveSpec* spec, VnDynCurve** out);
void ApplyDynCurve(const VnDynCurve* curve, float* levels, int count);
void FreeDynCurve(VnDynCurve* curve);
