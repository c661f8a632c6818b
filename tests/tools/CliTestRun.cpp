/*
 * Implements the test helpers. Audio is kept as interleaved float frames, read and written through
 * libsndfile. Synthetic sines and a peak-difference compare check tool outputs. RunCli calls the
 * host in-process, sends its output and error streams to temporary files, then reads both back
 * into strings after the run.
 */
#include "tests/tools/CliTestRun.h"

#include <algorithm>
#include <cmath>

#include "tools/CliHost.h"

Audio Audio::Channel(int channel) const {
  // Holds Frames() samples: a stereo buffer of 8 samples gives a mono copy of 4.
  Audio one{rate, 1, std::vector<float>(static_cast<size_t>(Frames()))};
  for (long n = 0; n < Frames(); ++n) one.samples[static_cast<size_t>(n)] = At(n, channel);
  return one;
}

bool WriteAudio(const std::string& path, const Audio& a, int format) {
  SF_INFO info{};
  info.samplerate = a.rate;
  info.channels = a.channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  // Counts are in frames, so 4 stereo frames write 8 floats; a short write closes the file and
  // returns false.
  const sf_count_t n = sf_writef_float(f, a.samples.data(), a.Frames());
  sf_close(f);
  return n == a.Frames();
}

Audio ReadAudio(const std::string& path) {
  Audio a;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return a;
  a.rate = info.samplerate;
  a.channels = info.channels;
  a.samples.resize(static_cast<size_t>(info.frames * info.channels));
  sf_readf_float(f, a.samples.data(), info.frames);
  sf_close(f);
  return a;
}

Audio Sines(int rate, int channels, long frames) {
  Audio a{rate, channels, std::vector<float>(static_cast<size_t>(frames * channels))};
  // Channel c sits at sample index n * channels + c, with amplitude 0.5.
  for (long n = 0; n < frames; ++n)
    for (int c = 0; c < channels; ++c)
      a.samples[static_cast<size_t>(n * channels + c)] =
          static_cast<float>(0.5 * std::sin(2.0 * M_PI * 220.0 * (c + 1) * n / rate));
  return a;
}

double LargestDifference(const Audio& a, const Audio& b) {
  // Any shape mismatch returns 1e30, so tolerance checks fail instead of comparing misaligned
  // samples.
  if (a.rate != b.rate || a.channels != b.channels || a.samples.size() != b.samples.size()) return 1e30;
  double largest = 0.0;
  for (size_t i = 0; i < a.samples.size(); ++i)
    largest = std::max(largest, std::fabs(static_cast<double>(a.samples[i]) - b.samples[i]));
  return largest;
}

std::string ReadAll(FILE* f) {
  std::string s;
  // Rewinding is needed because the host's writes left the position at the end.
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

CliRun RunCli(const std::vector<std::string>& args, VnPluginC* plugin, CliReport* report) {
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  CliRun r;
  // The argv pointers stay valid because args outlives this call.
  r.code = RunCliHost(static_cast<int>(argv.size()), argv.data(), plugin, report, out, err);
  r.out = ReadAll(out);
  r.err = ReadAll(err);
  return r;
}
