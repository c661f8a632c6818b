// Block operations on single-precision samples, one channel or an array of channel pointers at
// a time, and the guards that keep the signal away from denormal numbers. Audio thread; none of
// them allocates.
#pragma once

// Entries of the fixed noise floor table that AddNoiseFloor cycles through.
inline constexpr int kNoiseFloorTableSize = 4096;
// Every noise floor value lies in [0, kNoiseFloorMax).
inline constexpr double kNoiseFloorMax = 1e-10;
// What CopyWithDenormalGuard adds to every eighth sample.
inline constexpr double kDenormalGuardOffset = 1e-10;
inline constexpr int kDenormalGuardSpacing = 8;

void ZeroFloats(float* buf, int n);
void ZeroChannels(float* const* ch, int count, int n);
// Overlapping ranges are allowed.
void CopyFloats(float* dst, const float* src, int n);
// Channels whose source and destination are the same buffer are left alone.
void CopyChannels(const float* const* src, float* const* dst, int count, int n);
void AddFloats(float* dst, const float* src, int n);
void AddChannels(float* const* dst, const float* const* src, int count, int n);
// Copies (unless dst is src), then lifts dst[0], dst[8], dst[16], ... by a tiny offset so a
// decaying recursion fed by this signal never reaches the denormal range.
void CopyWithDenormalGuard(float* dst, const float* src, int n);
// Copies (in place allowed), with every sample beyond +-bound limited to it and every NaN or
// infinity replaced by 0: what enters the signal chain can then never poison a filter state
// or overflow one.
void CopyBounded(float* dst, const float* src, int n, float bound);
// dst[c][i] = src[c][i] * vec[i].
void MultiplyChannelsByVector(const float* const* src, float* const* dst, const float* vec, int n, int count);
// Adds the noise floor table from entry 0, starting again every kNoiseFloorTableSize samples.
void AddNoiseFloor(float* buf, int n);
// The fixed table itself, kNoiseFloorTableSize values.
const float* NoiseFloorTable();
