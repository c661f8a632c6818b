// A DSP object for framework tests: records every framework call (pieces, transitions,
// tasks, callbacks, sub-block starts) as a compact text, e.g. "K1 B T64 P0 | T64 P0 | ...".
#pragma once

#include <string>
#include <vector>

#include "effect/dsp/FxParam.h"
#include "effect/dsp/InterpTaskFx.h"

class RecordingFx : public InterpTaskFx {
 public:
  static constexpr int kRecords = 8;

  RecordingFx(int inputs, int outputs, int paramCapacity = kRecords, int taskCapacity = 6);

  // Records: values 0..10, default 0, callback logs "C<index>=<value>" plus "s" while
  // smoothing and "f" while forcing.
  FxParam records[kRecords];

  // Pointer arrays seen by the last ProcessTransition/ProcessSteady call.
  float* lastIn[kMaxChannels] = {};
  float* lastOut[kMaxChannels] = {};
  // Arrays seen by the last PostProcess call.
  float** postIn = nullptr;
  float** postOut = nullptr;
  // What the steady state writes: input channel c (or 0 when null) times gain.
  float gain = 1.0f;
  unsigned steadyCsr = 0;

  // Events so far as text; Mark() inserts the block separator.
  std::string Log() const;
  void Mark() { Add("|"); }
  void ClearLog() { events_.clear(); }
  void Add(const std::string& event);
  void AddNumbered(const char* kind, int number);

  using InterpTaskFx::mayApply;
  using InterpTaskFx::outBuf;

  void ProcessTransition(float** in, float** out, int frames) override;
  void ProcessSteady(float** in, float** out, int frames) override;
  void EndTransition() override { Add("E"); }
  void BeginTransition() override { Add("B"); }
  void BeginSubBlock() override { Add("U"); }
  void PostProcess(float** in, float** out, int frames, int* result) override;

 private:
  void Render(float** in, float** out, int frames);
  static void OnChange(FxParam* param, float value, Fx* owner);

  std::vector<std::string> events_;
};

// Tasks that log "K1" / "K2"; the first requests the configured transition.
void TaskOneRequestsTransition(InterpTaskFx* fx);
void TaskTwo(InterpTaskFx* fx);
