/*
 * Converts between interleaved host samples and separate float channels. Every float-to-16-bit
 * path goes through FloatToPcm16Sample; every 16-bit-to-float path multiplies by the same exact
 * 2^-15.
 */
#include "shells/directx/DxSampleConvert.h"

namespace {

constexpr float kPcm16Scale = 32768.0f;
constexpr float kPcm16ToFloat = 1.0f / 32768.0f;  // 2^-15, exact

}  // namespace

int16_t FloatToPcm16Sample(float x) {
  float y = x * kPcm16Scale;
  // NaN is the only value that is unequal to itself.
  if (y != y) return 0;
  if (y >= 0.0f) {
    // Adding 0.5 and then truncating rounds half away from zero: 100.5 becomes 101.0 and truncates
    // to 101. An x of 1.0 gives 32768.5, which saturates to 32767.
    y += 0.5f;
    return y >= 32767.0f ? int16_t{32767} : static_cast<int16_t>(y);
  }
  y -= 0.5f;
  // The negative side mirrors this: -100.5 becomes -101.0 and truncates to -101, and -1.0 clamps
  // to -32768. The clamp comes before the cast, so an out-of-range value is not converted.
  return y <= -32768.0f ? int16_t{-32768} : static_cast<int16_t>(y);
}

void Pcm16ToFloat(const int16_t* in, float* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = static_cast<float>(in[i]) * kPcm16ToFloat;
}

void FloatToPcm16(const float* in, int16_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = FloatToPcm16Sample(in[i]);
}

void DeinterleavePcm16(const int16_t* in, float* left, float* right, int n) {
  for (int i = 0; i < n; ++i) {
    left[i] = static_cast<float>(in[2 * i]) * kPcm16ToFloat;
    right[i] = static_cast<float>(in[2 * i + 1]) * kPcm16ToFloat;
  }
}

void InterleavePcm16(const float* left, const float* right, int16_t* out, int n) {
  for (int i = 0; i < n; ++i) {
    out[2 * i] = FloatToPcm16Sample(left[i]);
    out[2 * i + 1] = FloatToPcm16Sample(right[i]);
  }
}

void DeinterleaveFloat(const float* in, float* left, float* right, int n) {
  for (int i = 0; i < n; ++i) {
    left[i] = in[2 * i];
    right[i] = in[2 * i + 1];
  }
}

void InterleaveFloat(const float* left, const float* right, float* out, int n) {
  for (int i = 0; i < n; ++i) {
    out[2 * i] = left[i];
    out[2 * i + 1] = right[i];
  }
}
