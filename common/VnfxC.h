// The effect as the rest of the system sees it, and its generic implementation: the
// configuration, the DSP object and one parameter object per parameter. A product derives
// from it, builds its DSP object and binds its parameters in Init, and adds its messages.
//
// Every operation answers a result code; nothing is thrown to a caller. Operations that take
// a parameter index answer VnFxErrNoDsp without a DSP object (before a bad index is looked
// at), then VnFxErrBadIndex; out-parameters are written only on success.
//
// Threads: the audio thread calls Process, ProcessAccumulate and Reset; the user-interface
// thread everything else. With deferred pushes (config flags bit 0) a parameter set only
// stores the value and marks it pending, and only the audio thread posts values to the DSP
// object. Process allocates nothing.
#pragma once

#include <atomic>
#include <memory>

#include "common/VnFxConfig.h"
#include "common/VnParam.h"

class Fx;

enum VnFxResult : int {
  VnFxOk = 0,
  VnFxErrBadIndex = 0x20000001,        // parameter index outside 0..paramCount - 1
  VnFxErrUnknownMessage = 0x20000004,  // a message code the effect does not handle
  VnFxErrFormat = 0x20000007,          // configuration refused
  VnFxErrNoDsp = 0x20000008,           // not initialised, or the last initialisation failed
};

// Message codes every effect handles (products add their own from 110 on).
enum VnFxMessage : int {
  VnFxMsgTextToValue = 0,        // data: const char* text; out: float* value in units
  VnFxMsgTextToNormalized = 1,   // data: const char* text; out: float* normalised value
  VnFxMsgGetConfig = 2,          // data: VnFxConfig** receiving the configuration's address
  VnFxMsgGetDefault = 3,         // data: float* receiving the default of parameter index
  VnFxMsgIsStepped = 4,          // data: int* receiving 1 for a stepped parameter
  VnFxMsgValueToText = 5,        // value in units; data: char* text; arg: its size
  VnFxMsgClearSmoothFlags = 6,   // no arguments
};

// Sample rates outside this range are refused: below it look-ahead and limiter timing
// degenerate, above it the delay tables are too short.
inline constexpr float kVnFxMinSampleRate = 8000.0f;
inline constexpr float kVnFxMaxSampleRate = 192000.0f;
inline constexpr int kVnFxMaxChannels = 2;

class VnfxC {
 public:
  // Config zeroed, no DSP object, paramCount empty parameters (a negative count is 0).
  explicit VnfxC(int paramCount);
  VnfxC(const VnfxC&) = delete;
  VnfxC& operator=(const VnfxC&) = delete;

  // Virtual operations, in slot order.
  virtual ~VnfxC();
  // Copies the configuration (bit 1 of its flags implies bit 0). A product's override checks
  // the format, builds the DSP object and binds the parameters.
  virtual int Init(const VnFxConfig* config);
  virtual int Uninit();
  // Inputs hold the input channels followed by the side-chain channels; outputs replaced.
  virtual int Process(float** inputs, float** outputs, int frames);
  // The effect's output is added to the outputs.
  virtual int ProcessAccumulate(float** inputs, float** outputs, int frames);
  // Clears the DSP state; the next block applies pending values without ramps.
  virtual int Reset();
  virtual int GetParamCount(int* count);
  virtual int GetNormalized(int index, float* normalized);
  virtual int SetNormalized(int index, float normalized, int smooth);
  virtual int GetValue(int index, float* value);
  virtual int SetValue(int index, float value, int smooth);
  virtual int GetParamName(int index, char* text, int size);
  virtual int GetValueText(int index, char* text, int size);
  // Range and default of the parameter's DSP record: 0 when unbound; setting an unbound
  // parameter's range does nothing, and non-finite bounds are ignored.
  virtual int GetMin(int index, float* min);
  virtual int SetMin(int index, float min);
  virtual int GetMax(int index, float* max);
  virtual int SetMax(int index, float max);
  virtual int NormalizedToValue(int index, float normalized, float* value);
  virtual int ValueToNormalized(int index, float value, float* normalized);
  // The only format test: at most two inputs and outputs (none is allowed), and a finite
  // sample rate from 8000 to 192000 Hz.
  virtual int CheckFormat();
  virtual int Message(int code, int index, int arg, void* data, void* out, float value);
  // Posts the parameter's value to the DSP object at once, deferred or not: only while no
  // block is being processed, or from the audio thread.
  virtual int PushParam(int index, int smooth);
  virtual int GetDefault(int index, float* value);
  virtual int IsStepped(int index, int* stepped);
  virtual int TextToValue(int index, const char* text, float* value);
  virtual int ValueToText(int index, float value, char* text, int size);
  virtual void ClearSmoothFlags();
  // The next posting re-applies every value, changed or not.
  virtual void ForcePushAll();
  virtual int GetLatency();
  virtual int IsLatencyFixed();
  virtual int SetSideChainChannels(int channels);

  const VnFxConfig& Config() const { return config; }
  Fx* Dsp() const { return dsp; }
  int ParamCount() const { return paramCount; }
  // Null outside 0..paramCount - 1.
  VnParam* Param(int index) const;
  int RefreshPending() const { return refreshPending; }
  int SideChainOn() const { return sideChainOn; }

 protected:
  // VnFxOk for a usable index, else the error to answer.
  int CheckIndex(int index) const;
  // Audio thread, before each block: a jump after a reset, then the values set meanwhile.
  void StartBlock();

  VnFxConfig config{};
  Fx* dsp = nullptr;
  int paramCount;
  std::unique_ptr<VnParam[]> params;
  int refreshPending = 1;
  int sideChainOn = 0;
  // Raised by any parameter marked pending; the audio thread scans them only while it is set.
  std::atomic<int> anyPending{1};
};
