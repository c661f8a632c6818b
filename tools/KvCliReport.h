// The product's part of a command-line run's report: the sections' level and gain meters, the
// output and limiter meters, and the analyser's 1/3-octave bands, as the editor would show them.
// The meters are read once at the end (each reading covers everything since the last read);
// the analyser is polled after every block and reported as its last frame and the highest
// level of each band. It taps the signal where the editor would: where the editor's settings
// put it when they show the analyser, else after the EQ. The editor of the run reads the
// readings the report took (AnswerEditorRead).
#pragma once

#include "effect/VnMeterReading.h"
#include "effect/dsp/RtaBandConfig.h"
#include "tools/CliReport.h"

class KvCliReport : public CliReport {
 public:
  void Start(VnFxHostC& host) override;
  void AfterBlock(VnFxHostC& host) override;
  void Print(VnFxHostC& host, FILE* out) override;
  bool AnswerEditorRead(int message, void* data, void* out, int* result) override;

 private:
  // The meter read-outs, by message from the first.
  static constexpr int kMeterCount = 8;

  float lastBands_[kRtaMaxBands] = {};
  float maxBands_[kRtaMaxBands] = {};
  int bandCount_ = 0;
  int analyserFrames_ = 0;
  bool analyserOn_ = false;
  bool beforeEq_ = false;
  // What Print read of each meter (the message's result and reading), and what the editor
  // has been handed.
  bool printed_ = false;
  int meterResults_[kMeterCount] = {};
  VnMeterReading meters_[kMeterCount] = {};
  bool meterHandedOut_[kMeterCount] = {};
  bool bandsHandedOut_ = false;
};
