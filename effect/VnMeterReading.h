// One meter read-out handed to the editor: two values in dB and whether anything was measured
// since the previous read.
#pragma once

struct VnMeterReading {
  float a;    // minimum, the only value, or channel 0
  float b;    // maximum or channel 1
  int valid;  // 1 when something was measured since the last read
};
