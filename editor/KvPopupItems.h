// The item texts of the product editor's popup selectors. The EQ type items run in the menu's
// order; the selector's value table maps item i to EQ type value 0, 1, 2, 9, 10, 3, 4, 5, 6,
// 7, 8.
#pragma once

inline constexpr int kKvEqTypeItemCount = 11;
inline constexpr int kKvModeItemCount = 5;
inline constexpr int kKvScModeItemCount = 7;
inline constexpr int kKvKneeItemCount = 3;
inline constexpr int kKvLookItemCount = 4;

extern const char* const gKvEqTypeItems[kKvEqTypeItemCount];
extern const char* const gKvModeItems[kKvModeItemCount];
extern const char* const gKvScModeItems[kKvScModeItemCount];
extern const char* const gKvKneeItems[kKvKneeItemCount];
extern const char* const gKvLookItems[kKvLookItemCount];

// The last Mode item the gate offers ("Clean RMS") and the compressors offer ("Vintage Warm").
inline constexpr int kKvGateLastMode = 1;
inline constexpr int kKvCompLastMode = 4;
// The EQ type items a side-chain EQ offers: "Lowpass" to "Bandpass".
inline constexpr int kKvSideChainFirstTypeItem = 7;
inline constexpr int kKvSideChainLastTypeItem = 10;
