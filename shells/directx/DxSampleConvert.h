// Conversions between the host's interleaved 16-bit or float samples and the effect's float
// channels (n samples per channel). 16-bit values map to [-1, 1) by 2^-15; floats go back to
// 16 bits rounded half away from zero with saturation.
#pragma once

#include <cstdint>

// x * 32768 in single precision, rounded half away from zero, saturated to the 16-bit range;
// NaN gives 0.
int16_t FloatToPcm16Sample(float x);

void Pcm16ToFloat(const int16_t* in, float* out, int n);
void FloatToPcm16(const float* in, int16_t* out, int n);
void DeinterleavePcm16(const int16_t* in, float* left, float* right, int n);
void InterleavePcm16(const float* left, const float* right, int16_t* out, int n);
void DeinterleaveFloat(const float* in, float* left, float* right, int n);
void InterleaveFloat(const float* left, const float* right, float* out, int n);
