// The product's part of a command-line run's report: the sections' level and gain meters, the
// output and limiter meters, and the analyser's 1/3-octave bands, as the editor would show them.
// The meters are read once at the end (each reading covers everything since the last read);
// the analyser is polled after every block and reported as its last frame and the highest
// level of each band.
#pragma once

#include "effect/dsp/RtaBandConfig.h"
#include "tools/CliReport.h"

class KvCliReport : public CliReport {
 public:
  void Start(VnFxHostC& host) override;
  void AfterBlock(VnFxHostC& host) override;
  void Print(VnFxHostC& host, FILE* out) override;

 private:
  float lastBands_[kRtaMaxBands] = {};
  float maxBands_[kRtaMaxBands] = {};
  int analyserFrames_ = 0;
  bool analyserOn_ = false;
};
