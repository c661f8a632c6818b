// The effect host adapter: the one object through which a host shell drives an effect. One
// per plug-in instance, owned by the shell. It owns the effect and the instance's preset
// manager, keeps the effect's configuration, maps host parameter indices to effect indices,
// converts between normalised host values and parameter units, records every value it sets in
// the preset manager, and re-initialises the effect on a change of sample rate or channels
// while keeping every parameter value and the side-chain count.
//
// A configuration the effect refuses (a sample rate it cannot run at, too many channels) does
// not cost the instance its settings: the effect keeps running its parameters on the last
// configuration it took, Process refuses every block (the shell passes the input through),
// and the next configuration the effect takes starts with the values set meanwhile.
//
// Threads: the user-interface thread calls construction, Open, the configuration, parameter
// and change-group operations; the audio thread calls Process and ProcessAccumulate, and the
// shell calls Reset when the host stops processing. No lock is taken: a configuration change
// replaces the DSP object, so the shell must never let one overlap a process call.
//
// Nothing is thrown to the caller: an allocation failure while the effect or the preset
// manager is built makes the operation fail instead.
#pragma once

#include <memory>

#include "common/VnFxConfig.h"

class VnfxC;
class VnPluginC;
class VnPresetMgr;

class VnFxHostC {
 public:
  // Layout version written into the instance's presets.
  static constexpr int kPresetVersion = 547;

  // Configuration from the product descriptor; the preset manager is created (its user
  // preset file located and loaded) with both caches on factory row 0. No effect yet.
  explicit VnFxHostC(VnPluginC* plugin);
  VnFxHostC(const VnFxHostC&) = delete;
  VnFxHostC& operator=(const VnFxHostC&) = delete;

  // Virtual operations, in slot order.
  // Deletes the effect and the preset manager.
  virtual ~VnFxHostC();
  // The effect's message operation; the index is passed as it comes (not mapped).
  virtual int Message(int code, int index, int arg, void* data, void* out, float value);

  // --- Construction and configuration ---
  // Creates and initialises the effect, then sets factory row 0. Only when it answers true is
  // the instance usable.
  bool Open();
  // Re-initialises the effect with the current configuration, keeping every parameter value
  // and the side-chain count. When the effect refuses the configuration it is initialised
  // again with the last one it took, so its parameters stay readable and settable, and the
  // answer is false; only when that fails too (memory) is it left without a DSP object. The
  // next good one restores the values and side-chain count the effect had last.
  bool Reinit();
  // Each stores the configuration and re-initialises when something changed; before Open they
  // only store it.
  bool SetSampleRate(float rate);
  bool SetChannels(int numInputs, int numOutputs);
  bool SetIoMode(int mode);
  // I/O-mode code 1, 2, 4 or 8 to channel counts; any other code gives 0 and 0.
  static void IoModeToChannels(int mode, int* numInputs, int* numOutputs);
  // The mode a shell configures for the layout the host connects: wanted is 1 (one in, one
  // out), 2 (one in, two out), 4 (two in, one out) or 8 (two in, two out); mask is the plug-in's
  // I/O-mode mask. Wanted 1 tries 1, 2, then takes 8; wanted 2 tries 2, 8, then takes 1; wanted
  // 4 and 8 (and any other code) try 8, 2, then take 1.
  static int ChooseIoMode(int wanted, int mask);
  // ChooseIoMode with this plug-in's mask.
  int ChooseIoMode(int wanted) const;
  // Sets every parameter to factory row 0 (no smoothing).
  void LoadDefaults();

  // --- Audio ---
  // VnFxErrFormat, outputs untouched, while the effect refuses the configuration.
  int Process(float** inputs, float** outputs, int frames);
  // The effect's output is added to the outputs.
  int ProcessAccumulate(float** inputs, float** outputs, int frames);
  int Reset();
  // Whether Process runs the effect: it has a DSP object for the configuration set.
  bool CanProcess() const;
  // Frames by which Process delays its input: the effect's latency, 0 when it cannot process.
  int GetLatency();

  // --- Parameters: host indices, mapped before they reach the effect ---
  // paramMap[index], or index without a map; an index outside the parameters is passed on
  // unchanged, so the effect answers it with its bad-index error.
  int MapParamIndex(int index) const;
  int GetParamName(int index, char* text, int size);
  // Display text of the current value.
  int GetParamText(int index, char* text, int size);
  int GetParamValue(int index, float* value);
  // Records the value in the preset manager's current preset (host index), then sets it on the
  // effect; answers the effect's result.
  int SetParamValue(int index, float value, int smooth);
  int ValueToNormalized(int index, float value, float* normalized);
  int NormalizedToValue(int index, float normalized, float* value);
  int TextToNormalized(int index, const char* text, float* normalized);
  // Nothing is set when the conversion fails.
  int SetNormalized(int index, float normalized, int smooth);
  // As SetNormalized, but only the effect takes the value; the preset manager does not hear of
  // it. For a shell that sets values on a thread the preset manager does not live on and
  // records them on its own thread later.
  int SetNormalizedUnrecorded(int index, float normalized, int smooth);
  int GetNormalized(int index, float* normalized);
  // The next value of every parameter reaches the DSP without a ramp.
  int ClearSmoothFlags();

  // --- Change groups: one user action is one undo step ---
  void BeginPresetChange();
  void EndPresetChange();

  // --- Accessors ---
  VnPluginC* GetPlugin() const { return plugin; }
  VnfxC* GetEffect() const { return effect; }
  VnPresetMgr* GetPresetMgr() const { return presetMgr; }
  float GetSampleRate() const { return config.sampleRate; }
  int GetNumInputs() const { return config.numInputs; }
  int GetNumOutputs() const { return config.numOutputs; }
  int GetParamCount() const { return paramCount; }

 private:
  // Init of cfg (after Uninit when asked) with every thrown allocation failure caught; true
  // when the effect answered success.
  bool InitEffect(bool uninitFirst, const VnFxConfig& cfg);
  // Gives the effect the values and side-chain count SaveState kept.
  void RestoreState();
  // Saves every value and the side-chain count of an effect that has a DSP object.
  void SaveState();

  VnfxC* effect = nullptr;
  VnFxConfig config{};
  const int* paramMap = nullptr;
  int paramCount = 0;
  VnPluginC* plugin;
  VnPresetMgr* presetMgr = nullptr;

  // The values and side-chain count of the last good initialisation, kept across failed ones.
  std::unique_ptr<float[]> savedValues;
  bool haveSaved = false;
  int savedSideChain = 0;
  // The last configuration the effect took, and whether it refuses the one set now.
  VnFxConfig goodConfig{};
  bool haveGoodConfig = false;
  bool refused = false;
};
