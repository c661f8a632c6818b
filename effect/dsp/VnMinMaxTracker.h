// Records the smallest and largest of a stream of values between two reads, such as a detector
// level and a gain for the editor's meters. Embedded in its owner.
//
// Updates on the audio thread, reads on the editor's thread without a lock; each read returns
// what accumulated since the previous one and starts a new period.
#pragma once

struct VnMinMaxTracker {
  float minValue;  // 1e10 after a reset
  float maxValue;  // 0 after a reset
  unsigned count;  // values seen since the last read
};

void MinMaxReset(VnMinMaxTracker* tracker);
void MinMaxUpdate(VnMinMaxTracker* tracker, const float* values, int n);
// 0 and nothing written when no value arrived since the last read; otherwise writes both, resets
// the tracker and returns 1.
int MinMaxRead(VnMinMaxTracker* tracker, float* minimum, float* maximum);
