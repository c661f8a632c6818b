// Audio files and runs of the command-line host for the tests of tools/: a run is one command
// line given to RunCliHost in-process, with what it printed.
#pragma once

#include <sndfile.h>

#include <cstdio>
#include <string>
#include <vector>

class CliReport;
class VnPluginC;

struct Audio {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved
  long Frames() const { return channels ? static_cast<long>(samples.size()) / channels : 0; }
  float At(long frame, int channel) const { return samples[static_cast<size_t>(frame * channels + channel)]; }
  // One channel as a file of its own.
  Audio Channel(int channel) const;
};

bool WriteAudio(const std::string& path, const Audio& a, int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT);
// Empty (no channels) when the file cannot be read.
Audio ReadAudio(const std::string& path);
// A sine per channel (channel c at 220 * (c + 1) Hz) at -6 dBFS.
Audio Sines(int rate, int channels, long frames);
// The largest difference between two files' samples; a huge value when their shapes differ.
double LargestDifference(const Audio& a, const Audio& b);

struct CliRun {
  int code = -1;
  std::string out;
  std::string err;
};

// Reads a temporary file from its start and closes it.
std::string ReadAll(FILE* f);
// Runs args (argv[0] first) against the plug-in object with the report (may be null).
CliRun RunCli(const std::vector<std::string>& args, VnPluginC* plugin, CliReport* report);
