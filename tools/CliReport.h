// What a product adds to the report of a command-line run: readings that only it knows how to
// ask its effect for, such as meters and an analyser. The host calls it on the run's instance;
// a run without one reports what every effect has (the latency).
#pragma once

#include <cstdio>
#include <string>

class VnFxHostC;

class CliReport {
 public:
  virtual ~CliReport() = default;

  // The instance is open, its preset and settings applied and the output ready; before the
  // first block.
  virtual void Start(VnFxHostC& host) = 0;
  // After every block the instance processed, as a host's editor polls at idle.
  virtual void AfterBlock(VnFxHostC& host) = 0;
  // Once the output is written, after the latency line.
  virtual void Print(VnFxHostC& host, FILE* out) = 0;

  // The run's editor, given its idle tick after the file, reads the effect's meters and
  // analyser. The effect hands each such reading out once, and the report took them for its
  // figures: it answers the editor's read of one with what the effect would have handed the
  // editor had the report not read it, and true. false passes the message on to the effect.
  virtual bool AnswerEditorRead(int /*message*/, void* /*data*/, void* /*out*/, int* /*result*/) { return false; }
};

// Report figures: "3 frames", "1 frame".
std::string CliPlural(long long count, const char* one);
// A figure with this many decimals, never "-0.0".
std::string CliFixed(double value, int decimals);
