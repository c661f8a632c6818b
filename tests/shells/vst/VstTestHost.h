// Helpers for the VST shell's tests: the built modules by name, one instance of a module as
// a host holds it, stereo buffers and levels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vst/vst_host.h"
#include "tests/support/TestDesktop.h"

// The module file name (Kelvarine_5.so or a variant) in the build's module folder.
std::string VstModulePath(const std::string& fileName);

// A module loaded by file name and one instance of it; the instance is closed, then the module
// unloaded, as a host that unloads plug-ins it no longer uses does.
struct VstInstance {
  explicit VstInstance(const std::string& fileName, VstIntPtr hostVersion = kVstVersion);
  std::unique_ptr<vsthost::Module> module;
  std::unique_ptr<vsthost::Host> host;
  AEffect* effect = nullptr;
};

// Four input and two output channels of one block, and the pointer arrays a host passes.
struct VstBuffers {
  explicit VstBuffers(int frames);
  int frames;
  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;
  std::vector<float*> inPtr;
  std::vector<float*> outPtr;
  // Fills input channel `channel` with a sine of this amplitude, starting at `phase` frames.
  void Sine(int channel, double hz, double amplitude, long long phase = 0, double rate = 44100.0);
  void FillOutputs(float value);
};

double RmsDb(const std::vector<float>& samples, size_t from = 0);

// The normalised value at which parameter `index` of a freshly opened product effect holds
// `units` (computed in-process on the product's own adapter).
float NormalizedFor(int index, float units);

class VstModuleTest : public DesktopTest {};
