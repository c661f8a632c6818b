// The command-line host: runs the product on an audio file the way a plug-in host would, and
// only through the effect host adapter. It plays the host's part first (the registry loaded
// from and saved to a settings file, the application-data folder, the module path), opens one
// instance at the file's rate and channel layout, applies a factory or user preset and
// parameter settings, processes the file in host-sized blocks (CliFileLoop, through a
// CliBlockProcessor), writes the result and prints the latency and what the product's report
// adds (CliReport; for this product KvCliReport: the meters and the analyser's band levels).
//
// With --vst PATH the run's instance is a VST 2 module loaded by path and driven as a VST 2
// host drives it (CliVstEffect); the in-process instance then only names, parses and converts
// the values the module is sent; a module of one channel runs once per channel of a stereo
// file. --editor-png FILE opens the instance's editor before the run, as a host that shows it
// during playback, gives it an idle tick after the run and writes its picture (in-process
// through CliEditorHost, or the module's own editor).
//
//   kelvarine5-cli [options] INPUT OUTPUT ["NAME=VALUE" ...]
//   kelvarine5-cli --vst Kelvarine_5.so [options] INPUT OUTPUT ["NAME=VALUE" ...]
//   kelvarine5-cli --editor-png FILE [options] ["NAME=VALUE" ...]
//   kelvarine5-cli --list-presets | --list-params
//
// A run does what it was asked or refuses with a message and changes nothing: values are
// numbers in the parameter's units or labels, checked against the range; OUTPUT is replaced
// only when the whole file was processed (CliOutputFile); the lists write nothing.
#pragma once

#include <cstdio>

class CliReport;
class VnPluginC;

// Exit codes.
inline constexpr int kCliOk = 0;
inline constexpr int kCliFailed = 1;  // a file, format, preset or parameter problem
inline constexpr int kCliUsage = 2;   // the command line itself is wrong

// Runs one command line (argv[0] is the program) against the plug-in object; the report goes
// to out, errors and progress to err. report, when given, adds the product's readings to the
// report of a processed file. Returns an exit code.
int RunCliHost(int argc, const char* const* argv, VnPluginC* plugin, CliReport* report, FILE* out, FILE* err);
// Without a product report: the latency is all a run reports of the effect.
int RunCliHost(int argc, const char* const* argv, VnPluginC* plugin, FILE* out, FILE* err);
