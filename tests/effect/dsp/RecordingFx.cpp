/*
 * A test effect that turns each framework callback into a short text event and passes its main
 * channels through multiplied by `gain`. Transition and steady pieces both render, then log "T" or
 * "S" with the frame count; PostProcess logs the result and keeps the pointer arrays it got.
 * Parameter callbacks log the record's index and value, plus the smoothing and force flags. Log
 * joins all events with single spaces.
 */
#include "tests/effect/dsp/RecordingFx.h"

#include <xmmintrin.h>

#include <cstdio>

RecordingFx::RecordingFx(int inputs, int outputs, int paramCapacity, int taskCapacity)
    : InterpTaskFx(44100.0f, inputs, outputs, "Recording", paramCapacity, taskCapacity) {
  events_.reserve(4096);
  static const char* const kNames[kRecords] = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"};
  for (int i = 0; i < kRecords; ++i) records[i].Init(this, &params, kNames[i], 0.0f, 10.0f, 0.0f, OnChange, 0);
  SetTransitionLength(176);
  SetSmoothing(1);
}

void RecordingFx::Add(const std::string& event) { events_.push_back(event); }

void RecordingFx::AddNumbered(const char* kind, int number) {
  char text[24];
  std::snprintf(text, sizeof text, "%s%d", kind, number);
  events_.emplace_back(text);
}

std::string RecordingFx::Log() const {
  std::string text;
  for (const auto& e : events_) {
    if (!text.empty()) text += ' ';
    text += e;
  }
  return text;
}

void RecordingFx::OnChange(FxParam* param, float value, Fx* owner) {
  auto* self = static_cast<RecordingFx*>(owner);
  char text[48];
  // The index comes from pointer distance within the contiguous `records` array; records[3] set to
  // 2.5 while smoothing logs "C3=2.5s".
  std::snprintf(text, sizeof text, "C%d=%g%s%s", static_cast<int>(param - self->records), value,
                self->IsSmoothing() ? "s" : "", self->IsForce() ? "f" : "");
  self->Add(text);
}

void RecordingFx::Render(float** in, float** out, int frames) {
  // Every kMaxChannels slot is read, so both pointer arrays must hold that many entries.
  for (int c = 0; c < kMaxChannels; ++c) {
    lastIn[c] = in[c];
    lastOut[c] = out[c];
  }
  // Only the main channels: with one input and two outputs the side chain takes position 1.
  for (int c = 0; c < numOutputs && c < numInputs; ++c)
    for (int i = 0; i < frames; ++i) out[c][i] = in[c][i] * gain;
}

void RecordingFx::ProcessTransition(float** in, float** out, int frames) {
  Render(in, out, frames);
  AddNumbered("T", frames);
}

void RecordingFx::ProcessSteady(float** in, float** out, int frames) {
  // Keeps the SSE control/status register seen during steady processing, so tests can check the
  // floating-point mode in force there.
  steadyCsr = _mm_getcsr();
  Render(in, out, frames);
  AddNumbered("S", frames);
}

void RecordingFx::PostProcess(float** in, float** out, int frames, int* result) {
  postIn = in;
  postOut = out;
  AddNumbered("P", *result);
  (void)frames;
}

void TaskOneRequestsTransition(InterpTaskFx* fx) {
  static_cast<RecordingFx*>(fx)->Add("K1");
  fx->RequestTransition();
}

void TaskTwo(InterpTaskFx* fx) { static_cast<RecordingFx*>(fx)->Add("K2"); }
