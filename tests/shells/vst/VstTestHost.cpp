/*
 * Supplies what the VST shell tests share: the path of a built module, one loaded module with a
 * host holding an instance of it, one block of input and output buffers, an RMS level in decibels,
 * and a parameter's normalised value for a value in units.
 */
#include "tests/shells/vst/VstTestHost.h"

#include <cmath>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"

std::string VstModulePath(const std::string& fileName) { return std::string(KV_VST_MODULE_DIR) + "/" + fileName; }

VstInstance::VstInstance(const std::string& fileName, VstIntPtr hostVersion)
    : module(new vsthost::Module(VstModulePath(fileName))), host(new vsthost::Host) {
  host->SetVersion(hostVersion);
  // When the module fails to load, effect stays null, which is why callers assert on it and print
  // module->Error().
  if (module->IsLoaded()) effect = host->Instantiate(module->Entry());
}

VstBuffers::VstBuffers(int n)
    : frames(n), in(4, std::vector<float>(static_cast<size_t>(n))), out(2, std::vector<float>(static_cast<size_t>(n))) {
  // inPtr and outPtr point into in and out, so they are filled only after both vectors of channels
  // exist.
  for (auto& c : in) inPtr.push_back(c.data());
  for (auto& c : out) outPtr.push_back(c.data());
}

// `phase` lets consecutive blocks continue one sine: block k passes k * frames.
void VstBuffers::Sine(int channel, double hz, double amplitude, long long phase, double rate) {
  for (int i = 0; i < frames; ++i)
    in[static_cast<size_t>(channel)][static_cast<size_t>(i)] =
        static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(phase + i) / rate));
}

void VstBuffers::FillOutputs(float value) {
  for (auto& c : out) std::fill(c.begin(), c.end(), value);
}

double RmsDb(const std::vector<float>& samples, size_t from) {
  double sum = 0.0;
  size_t n = 0;
  for (size_t i = from; i < samples.size(); ++i, ++n) sum += static_cast<double>(samples[i]) * samples[i];
  // An empty range or pure silence answers -300 dB instead of taking the log of zero; a full block
  // of a 0.5 sine gives a mean square near 0.125, about -9.03 dB.
  if (n == 0 || sum <= 0.0) return -300.0;
  return 10.0 * std::log10(sum / static_cast<double>(n));
}

float NormalizedFor(int index, float units) {
  VnFxHostC adapter(gPlugin);
  float normalized = -1.0f;
  // A fresh adapter is opened on every call; if it fails to open, the answer is -1, outside 0 to
  // 1.
  if (adapter.Open()) adapter.ValueToNormalized(index, units, &normalized);
  return normalized;
}
