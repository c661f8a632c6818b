// The static input/output curve of a dynamics section: a segment below the threshold, one
// above it, and a circular arc tangent to both across the knee. Single precision throughout.
#pragma once

// Knee table: index = a section's Knee value truncated toward zero, clamped to 0..2.
inline constexpr int kKneeCount = 3;
float KneeDb(int kneeIndex);              // 12, 6, 0 dB
const char* KneeLabel(int kneeIndex);     // "Soft", "Medium", "Hard"
