#include "tools/CliHost.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnPreset.h"
#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "common/util/VnGlobals.h"
#include "effect/VnKV2Message.h"
#include "effect/VnMeterReading.h"
#include "effect/VnRtaConfig.h"
#include "effect/dsp/Fx.h"
#include "effect/dsp/RtaBandConfig.h"
#include "platform/win32/desktop.h"

namespace {

constexpr int kDefaultBlock = 512;
constexpr int kMaxBlock = 65536;
constexpr int kNameSize = 64;
constexpr int kTextSize = 64;
// Files longer than this get progress lines.
constexpr double kProgressAfterSeconds = 10.0;

const char* const kUsage =
    "usage: %s [options] INPUT OUTPUT [\"NAME=VALUE\" ...]\n"
    "       %s --list-presets | --list-params\n"
    "\n"
    "Runs INPUT (WAV or FLAC) through the channel strip and writes OUTPUT (.wav: 32-bit float,\n"
    ".flac: 24-bit), at the input's sample rate and channel count.\n"
    "\n"
    "  --preset NAME|NUMBER  factory preset by name or number (default: 0, the defaults);\n"
    "                        with --preset-file, the name of a preset in that file\n"
    "  --preset-file FILE    a user preset file (its first preset of this product, or --preset)\n"
    "  --set \"NAME=VALUE\"    sets a parameter after the preset (or give NAME=VALUE after\n"
    "                        OUTPUT); VALUE is a number in the parameter's units, which may\n"
    "                        carry k (\"EQ1 Freq=1k\"), or a label of a stepped parameter\n"
    "  --block N             frames per process call (default 512)\n"
    "  --home DIR            where the settings file, the application data and the user preset\n"
    "                        file live (default: $KV_HOME, else ~/.kelvarine5)\n"
    "  --quiet               no progress lines\n"
    "  --list-presets        prints the factory and user presets\n"
    "  --list-params         prints every parameter with its range and default\n";

struct Options {
  std::string input;
  std::string output;
  std::string preset;
  std::string presetFile;
  std::string home;
  std::vector<std::string> settings;
  int block = kDefaultBlock;
  bool listPresets = false;
  bool listParams = false;
  bool quiet = false;
  bool help = false;
};

bool EqualsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// Choice labels may start with a glyph code for the editor's font; people see the words.
std::string Printable(const std::string& s) {
  std::string out;
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 32) out += c;
  return Trim(out);
}

bool ParseInt(const std::string& text, int* value) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  *value = std::atoi(text.c_str());
  return true;
}

// Reads the command line; a message on err and false when it is wrong.
bool ParseOptions(int argc, const char* const* argv, Options* o, FILE* err) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(err, "error: %s needs %s\n", arg.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "-h" || arg == "--help") {
      o->help = true;
    } else if (arg == "--list-presets") {
      o->listPresets = true;
    } else if (arg == "--list-params") {
      o->listParams = true;
    } else if (arg == "--quiet" || arg == "-q") {
      o->quiet = true;
    } else if (arg == "--preset" || arg == "--preset-file" || arg == "--set" || arg == "--home") {
      const char* v = value(arg == "--preset-file" ? "a file" : arg == "--home" ? "a folder" : "a value");
      if (!v) return false;
      if (arg == "--preset") o->preset = v;
      if (arg == "--preset-file") o->presetFile = v;
      if (arg == "--set") o->settings.emplace_back(v);
      if (arg == "--home") o->home = v;
    } else if (arg == "--block") {
      const char* v = value("a frame count");
      if (!v) return false;
      if (!ParseInt(v, &o->block) || o->block < 1 || o->block > kMaxBlock) {
        std::fprintf(err, "error: --block takes 1 to %d frames, not '%s'\n", kMaxBlock, v);
        return false;
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg.find('=') == std::string::npos) {
      std::fprintf(err, "error: unknown option '%s'\n", arg.c_str());
      return false;
    } else if (positional.size() >= 2 && arg.find('=') != std::string::npos) {
      o->settings.push_back(arg);
    } else {
      positional.push_back(arg);
    }
  }
  if (o->help) return true;
  if (o->listPresets || o->listParams) {
    if (!positional.empty()) {
      std::fprintf(err, "error: the list options take no files\n");
      return false;
    }
    return true;
  }
  if (positional.size() != 2) {
    std::fprintf(err, "error: give one INPUT and one OUTPUT file\n");
    return false;
  }
  o->input = positional[0];
  o->output = positional[1];
  return true;
}

std::string HomeFolder(const Options& o) {
  if (!o.home.empty()) return o.home;
  if (const char* kvHome = std::getenv("KV_HOME"); kvHome && *kvHome) return kvHome;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.kelvarine5";
  return ".kelvarine5";
}

// The part of a host that a plug-in sees: its settings (the registry, kept in a file), the
// per-user folders, and the module's own path.
class HostEnvironment {
 public:
  HostEnvironment(const std::string& home, const char* program, FILE* err) : err_(err) {
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    desktop::SetFolderRoot(home);
    settingsPath_ = home + "/settings.reg";
    if (std::filesystem::exists(settingsPath_, ec) && !desktop::LoadRegistry(settingsPath_)) {
      // Saving at the end would replace the user's settings with the few this run made.
      keepFile_ = true;
      std::fprintf(err_, "warning: could not read the settings in %s; starting without them\n", settingsPath_.c_str());
    }
    // The plug-in module is this program.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    desktop::SetModuleFileName(gModuleInstance, ec || self.empty() ? std::string(program) : self);
  }
  ~HostEnvironment() {
    for (const auto& box : desktop::MessageBoxes())
      std::fprintf(err_, "message: %s%s%s\n", box.caption.c_str(), box.caption.empty() ? "" : ": ", box.text.c_str());
    if (keepFile_)
      std::fprintf(err_, "warning: %s was left as it is; this run's settings were not saved\n", settingsPath_.c_str());
    else if (!desktop::SaveRegistry(settingsPath_))
      std::fprintf(err_, "warning: could not save the settings to %s\n", settingsPath_.c_str());
  }
  HostEnvironment(const HostEnvironment&) = delete;
  HostEnvironment& operator=(const HostEnvironment&) = delete;

 private:
  FILE* err_;
  std::string settingsPath_;
  bool keepFile_ = false;
};

std::string ParamName(VnFxHostC& host, int index) {
  char name[kNameSize] = "";
  host.GetParamName(index, name, sizeof name);
  return name;
}

std::string ValueText(VnFxHostC& host, int index, float value) {
  char text[kTextSize] = "";
  host.Message(VnFxMsgValueToText, host.MapParamIndex(index), sizeof text, text, nullptr, value);
  return Printable(text);
}

std::string CurrentText(VnFxHostC& host, int index) {
  char text[kTextSize] = "";
  host.GetParamText(index, text, sizeof text);
  return Printable(text);
}

int FindParam(VnFxHostC& host, const std::string& name) {
  for (int i = 0; i < host.GetParamCount(); ++i)
    if (EqualsNoCase(ParamName(host, i), name)) return i;
  return -1;
}

// A stepped parameter's label ("Hi Shelf", "5 ms", "On") or its value text without units,
// else a number in units as the parameter's own parser reads it.
bool ParseParamValue(VnFxHostC& host, int index, const std::string& text, float* value) {
  const int mapped = host.MapParamIndex(index);
  int stepped = 0;
  host.Message(VnFxMsgIsStepped, mapped, 0, &stepped, nullptr, 0.0f);
  if (stepped) {
    float lo = 0.0f;
    float hi = 0.0f;
    host.NormalizedToValue(index, 0.0f, &lo);
    host.NormalizedToValue(index, 1.0f, &hi);
    for (float v = lo; v <= hi && hi - lo < 1000.0f; v += 1.0f) {
      const std::string label = ValueText(host, index, v);
      const std::string bare = label.substr(0, label.find(' '));
      if (EqualsNoCase(label, text) || (!bare.empty() && EqualsNoCase(bare, text) && std::isdigit(static_cast<unsigned char>(bare[0])))) {
        *value = v;
        return true;
      }
    }
  }
  if (text.find_first_of("0123456789") == std::string::npos) return false;
  // The parsers take no plus sign, but people type "+3".
  std::string number = text[0] == '+' ? text.substr(1) : text;
  float parsed = NAN;
  if (host.Message(VnFxMsgTextToValue, mapped, 0, number.data(), &parsed, 0.0f) != VnFxOk) return false;
  if (!std::isfinite(parsed)) return false;
  *value = parsed;
  return true;
}

// One user action: every value set inside one change group, as a host's preset load.
void ApplyValues(VnFxHostC& host, const float* values, int count, const char* name) {
  host.BeginPresetChange();
  for (int i = 0; i < count && i < host.GetParamCount(); ++i) host.SetParamValue(i, values[i], 0);
  host.EndPresetChange();
  if (VnPresetMgr* mgr = host.GetPresetMgr()) {
    mgr->SetCurrentNameQuiet(name);
    mgr->ClearModified();
  }
}

// The factory row named by number or name, or -1.
int FindFactoryPreset(const VnProductDesc* desc, const std::string& which) {
  int number = -1;
  if (ParseInt(which, &number)) return number < desc->factoryPresetCount ? number : -1;
  for (int pass = 0; pass < 2; ++pass)
    for (int r = 0; r < desc->factoryPresetCount; ++r) {
      const std::string name = desc->factoryPresets[r].name;
      if (pass == 0 ? name == which : EqualsNoCase(name, which)) return r;
    }
  return -1;
}

// Owns the presets read from a file.
struct PresetFile {
  PresetFile() { PresetListInit(&list); }
  ~PresetFile() { ClearPresetList(&list); }
  PresetFile(const PresetFile&) = delete;
  PresetFile& operator=(const PresetFile&) = delete;
  VnPresetList list;
  std::vector<VnPreset*> converted;  // owned, from older products' presets
};

// Applies a whole preset of this product from a user preset file (an older product's preset
// goes through the product's converter first). The first such preset, or the one named.
bool ApplyUserPreset(VnFxHostC& host, const Options& o, FILE* out, FILE* err) {
  const VnProductDesc* desc = host.GetPlugin()->desc;
  FILE* file = std::fopen(o.presetFile.c_str(), "rb");
  if (!file) {
    std::fprintf(err, "error: cannot open the preset file '%s': %s\n", o.presetFile.c_str(), std::strerror(errno));
    return false;
  }
  PresetFile presets;
  const int complete = ReadPresetFile(file, &presets.list);
  std::fclose(file);
  if (!complete) std::fprintf(err, "warning: '%s' could not be read to its end; using what was read\n", o.presetFile.c_str());

  VnPreset* chosen = nullptr;
  std::unique_ptr<VnPreset, void (*)(VnPreset*)> convertedHolder(nullptr, DeletePreset);
  for (VnPreset* p = presets.list.head; p && !chosen; p = p->next) {
    if (!o.preset.empty() && !EqualsNoCase(p->name ? p->name : "", o.preset)) continue;
    if (p->plug && desc->name && std::strcmp(p->plug, desc->name) == 0 && p->numParams == host.GetParamCount()) {
      chosen = p;
      break;
    }
    for (int c = 0; c < desc->converterCount && !chosen; ++c) {
      if (!p->plug || std::strcmp(p->plug, desc->converters[c].plug) != 0) continue;
      if (VnPreset* converted = desc->converters[c].convert(p); converted && converted->numParams == host.GetParamCount()) {
        convertedHolder.reset(converted);
        chosen = converted;
      } else if (converted) {
        DeletePreset(converted);
      }
    }
  }
  if (!chosen) {
    if (o.preset.empty())
      std::fprintf(err, "error: '%s' holds no preset of %s\n", o.presetFile.c_str(), desc->name);
    else
      std::fprintf(err, "error: '%s' holds no preset of %s named '%s'\n", o.presetFile.c_str(), desc->name, o.preset.c_str());
    return false;
  }
  ApplyValues(host, chosen->values, chosen->numParams, chosen->name ? chosen->name : "");
  std::fprintf(out, "preset: \"%s\" from %s\n", chosen->name ? chosen->name : "", o.presetFile.c_str());
  return true;
}

bool ApplyPreset(VnFxHostC& host, const Options& o, FILE* out, FILE* err) {
  if (!o.presetFile.empty()) return ApplyUserPreset(host, o, out, err);
  const VnProductDesc* desc = host.GetPlugin()->desc;
  if (o.preset.empty()) {
    if (desc->factoryPresetCount > 0) std::fprintf(out, "preset: \"%s\" (factory 0)\n", desc->factoryPresets[0].name);
    return true;  // the adapter opened on row 0
  }
  const int row = FindFactoryPreset(desc, o.preset);
  if (row < 0) {
    std::fprintf(err, "error: unknown preset '%s' (see --list-presets)\n", o.preset.c_str());
    return false;
  }
  ApplyValues(host, desc->factoryPresets[row].values, desc->paramCount, desc->factoryPresets[row].name);
  if (VnPresetMgr* mgr = host.GetPresetMgr()) mgr->SetCurrentIndex(row);
  std::fprintf(out, "preset: \"%s\" (factory %d)\n", desc->factoryPresets[row].name, row);
  return true;
}

bool ApplySettings(VnFxHostC& host, const Options& o, FILE* out, FILE* err) {
  // Every setting is checked before any is applied.
  struct Setting {
    int index;
    float value;
  };
  std::vector<Setting> parsed;
  for (const std::string& s : o.settings) {
    const auto eq = s.find('=');
    const std::string name = Trim(s.substr(0, eq));
    const std::string text = eq == std::string::npos ? "" : Trim(s.substr(eq + 1));
    if (eq == std::string::npos || name.empty() || text.empty()) {
      std::fprintf(err, "error: '%s' is not NAME=VALUE\n", s.c_str());
      return false;
    }
    const int index = FindParam(host, name);
    if (index < 0) {
      std::fprintf(err, "error: unknown parameter '%s' (see --list-params)\n", name.c_str());
      return false;
    }
    float value = 0.0f;
    if (!ParseParamValue(host, index, text, &value)) {
      std::fprintf(err, "error: '%s' is not a value of '%s'\n", text.c_str(), ParamName(host, index).c_str());
      return false;
    }
    parsed.push_back({index, value});
  }
  if (parsed.empty()) return true;
  host.BeginPresetChange();
  for (const Setting& s : parsed) host.SetParamValue(s.index, s.value, 0);
  host.EndPresetChange();
  for (const Setting& s : parsed)
    std::fprintf(out, "set: %s = %s\n", ParamName(host, s.index).c_str(), CurrentText(host, s.index).c_str());
  return true;
}

int ListPresets(VnFxHostC& host, FILE* out) {
  const VnProductDesc* desc = host.GetPlugin()->desc;
  for (int r = 0; r < desc->factoryPresetCount; ++r) std::fprintf(out, "%3d  %s\n", r, desc->factoryPresets[r].name);
  if (VnPresetMgr* mgr = host.GetPresetMgr()) {
    int k = 0;
    for (const VnPreset* p = mgr->GetUserPresets()->head; p; p = p->next) {
      if (!p->plug || !desc->name || std::strcmp(p->plug, desc->name) != 0) continue;
      if (k++ == 0) std::fprintf(out, "user presets (%s; use --preset-file):\n", mgr->GetUserFilePath());
      std::fprintf(out, "     %s\n", p->name ? p->name : "");
    }
  }
  return kCliOk;
}

int ListParams(VnFxHostC& host, FILE* out) {
  for (int i = 0; i < host.GetParamCount(); ++i) {
    float lo = 0.0f;
    float hi = 0.0f;
    host.NormalizedToValue(i, 0.0f, &lo);
    host.NormalizedToValue(i, 1.0f, &hi);
    std::fprintf(out, "%3d  %-18s %s .. %s  (now %s)\n", i, ParamName(host, i).c_str(), ValueText(host, i, lo).c_str(),
                 ValueText(host, i, hi).c_str(), CurrentText(host, i).c_str());
  }
  return kCliOk;
}

// What the editor would show: meters read at the end (each covers the whole run, being
// read-and-reset) and the analyser polled after every block.
struct Readouts {
  float lastBands[kRtaMaxBands];
  float maxBands[kRtaMaxBands];
  int analyserFrames = 0;
  bool analyserOn = false;
};

void PollAnalyser(VnFxHostC& host, Readouts* r) {
  if (!r->analyserOn) return;
  float levels[kRtaMaxBands];
  int fresh = 0;
  if (host.Message(VnKV2MsgRtaRead, 0, 0, levels, &fresh, 0.0f) != VnFxOk || !fresh) return;
  for (int b = 0; b < kRtaMaxBands; ++b) {
    r->lastBands[b] = levels[b];
    r->maxBands[b] = r->analyserFrames == 0 ? levels[b] : std::max(r->maxBands[b], levels[b]);
  }
  ++r->analyserFrames;
}

void PrintReport(VnFxHostC& host, const Readouts& r, FILE* out) {
  const int latency = host.GetEffect()->GetLatency();
  std::fprintf(out, "latency: %d frames (%.2f ms)\n", latency, 1000.0 * latency / host.GetSampleRate());

  static const struct {
    int code;
    const char* name;
  } kSectionMeters[] = {
      {VnKV2MsgGateLevelMeter, "Gate level"},   {VnKV2MsgComp1LevelMeter, "Comp1 level"},
      {VnKV2MsgComp2LevelMeter, "Comp2 level"}, {VnKV2MsgGateGainMeter, "Gate gain"},
      {VnKV2MsgComp1GainMeter, "Comp1 gain"},   {VnKV2MsgComp2GainMeter, "Comp2 gain"},
  };
  std::fprintf(out, "meters (dB over the whole run):\n");
  bool any = false;
  for (const auto& m : kSectionMeters) {
    VnMeterReading reading{-144.0f, -144.0f, 0};
    if (host.Message(m.code, 0, 0, &reading, nullptr, 0.0f) != VnFxOk) continue;
    any = true;
    if (reading.valid)
      std::fprintf(out, "  %-14s min %7.1f  max %7.1f\n", m.name, reading.a, reading.b);
    else
      std::fprintf(out, "  %-14s -\n", m.name);
  }
  VnMeterReading output{-144.0f, -144.0f, 0};
  if (host.Message(VnKV2MsgOutputMeter, 0, 0, &output, nullptr, 0.0f) == VnFxOk) {
    any = true;
    std::fprintf(out, "  %-14s peak %6.1f  %6.1f\n", "Output", output.a, output.b);
  }
  VnMeterReading limiter{-144.0f, -144.0f, 0};
  if (host.Message(VnKV2MsgLimiterMeter, 0, 0, &limiter, nullptr, 0.0f) == VnFxOk) {
    any = true;
    if (limiter.valid)
      std::fprintf(out, "  %-14s peak %6.1f\n", "Limiter input", limiter.a);
    else
      std::fprintf(out, "  %-14s -\n", "Limiter input");
  }
  if (!any) std::fprintf(out, "  (this effect has none)\n");

  const RtaBandConfig* bands = RtaSelectConfig(host.GetSampleRate());
  if (!r.analyserOn) {
    std::fprintf(out, "analyser: not available\n");
  } else if (r.analyserFrames == 0 || !bands) {
    std::fprintf(out, "analyser: no complete frame (the file is shorter than one analyser frame)\n");
  } else {
    std::fprintf(out, "analyser (dB, last frame and highest over %d frames):\n", r.analyserFrames);
    for (int b = 0; b < bands->bandCount && b < kRtaMaxBands; ++b) {
      const float hz = bands->centres[b];
      if (hz >= 1000.0f)
        std::fprintf(out, "  %6.1f kHz %7.1f %7.1f\n", hz / 1000.0f, r.lastBands[b], r.maxBands[b]);
      else
        std::fprintf(out, "  %6.0f Hz  %7.1f %7.1f\n", hz, r.lastBands[b], r.maxBands[b]);
    }
  }
}

struct SndFileCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndFile = std::unique_ptr<SNDFILE, SndFileCloser>;

// The output format by the output file's extension; 0 when there is none for it.
int OutputFormat(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".wav") return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  if (ext == ".flac") return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
  return 0;
}

const char* ModeText(int mode) {
  switch (mode) {
    case 1: return "1 (1 in, 1 out)";
    case 2: return "2 (1 in, 2 out)";
    case 4: return "4 (2 in, 1 out)";
    case 8: return "8 (2 in, 2 out)";
    default: return "?";
  }
}

int ProcessFile(VnPluginC* plugin, const Options& o, FILE* out, FILE* err) {
  SF_INFO inInfo{};
  SndFile in(sf_open(o.input.c_str(), SFM_READ, &inInfo));
  if (!in) {
    std::error_code ec;
    if (!std::filesystem::exists(o.input, ec))
      std::fprintf(err, "error: cannot open '%s': no such file\n", o.input.c_str());
    else
      std::fprintf(err, "error: cannot read '%s': %s\n", o.input.c_str(), sf_strerror(nullptr));
    return kCliFailed;
  }
  const int major = inInfo.format & SF_FORMAT_TYPEMASK;
  if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_FLAC) {
    std::fprintf(err, "error: '%s' is not a WAV or FLAC file\n", o.input.c_str());
    return kCliFailed;
  }
  if (inInfo.channels < 1 || inInfo.channels > 2) {
    std::fprintf(err, "error: '%s' has %d channels; the effect takes 1 or 2\n", o.input.c_str(), inInfo.channels);
    return kCliFailed;
  }
  const float rate = static_cast<float>(inInfo.samplerate);
  if (!(rate >= kVnFxMinSampleRate && rate <= kVnFxMaxSampleRate)) {
    std::fprintf(err, "error: '%s' has a sample rate of %d Hz; the effect takes %.0f to %.0f Hz\n", o.input.c_str(),
                 inInfo.samplerate, kVnFxMinSampleRate, kVnFxMaxSampleRate);
    return kCliFailed;
  }
  const int outFormat = OutputFormat(o.output);
  if (!outFormat) {
    std::fprintf(err, "error: '%s': the output must end in .wav or .flac\n", o.output.c_str());
    return kCliFailed;
  }

  // A host connects its layout and then asks for the mode the plug-in supports.
  VnFxHostC host(plugin);
  const int mode = host.ChooseIoMode(inInfo.channels == 1 ? kIoModeMono : kIoModeStereo);
  host.SetSampleRate(rate);
  host.SetIoMode(mode);
  if (!host.Open()) {
    std::fprintf(err, "error: the effect could not be opened at %d Hz in mode %s\n", inInfo.samplerate, ModeText(mode));
    return kCliFailed;
  }
  std::fprintf(out, "%s: %s -> %s\n", plugin->desc->name ? plugin->desc->name : "effect", o.input.c_str(),
               o.output.c_str());
  std::fprintf(out, "format: %d Hz, %d channel%s, I/O mode %s, block %d, %lld frames (%.2f s)\n", inInfo.samplerate,
               inInfo.channels, inInfo.channels == 1 ? "" : "s", ModeText(mode), o.block,
               static_cast<long long>(inInfo.frames), inInfo.frames / static_cast<double>(rate));
  if (!ApplyPreset(host, o, out, err) || !ApplySettings(host, o, out, err)) return kCliFailed;

  const int inputs = host.GetNumInputs();
  const int outputs = host.GetNumOutputs();
  SF_INFO outInfo{};
  outInfo.samplerate = inInfo.samplerate;
  outInfo.channels = outputs;
  outInfo.format = outFormat;
  if (!sf_format_check(&outInfo)) {
    std::fprintf(err, "error: cannot write %d channels at %d Hz as '%s'\n", outputs, inInfo.samplerate, o.output.c_str());
    return kCliFailed;
  }
  const std::string partPath = o.output + ".part";
  SndFile result(sf_open(partPath.c_str(), SFM_WRITE, &outInfo));
  if (!result) {
    std::fprintf(err, "error: cannot write '%s': %s\n", partPath.c_str(), sf_strerror(nullptr));
    return kCliFailed;
  }
  // Integer formats clip instead of wrapping around.
  sf_command(result.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  auto fail = [&](const char* what) {
    result.reset();
    std::remove(partPath.c_str());
    std::fprintf(err, "error: %s\n", what);
    return kCliFailed;
  };

  Readouts readouts{};
  VnRtaConfig rta{1, 0, 0};
  readouts.analyserOn = host.Message(VnKV2MsgRtaConfig, 0, 0, &rta, nullptr, 0.0f) == VnFxOk;


  // Every buffer is made before the first block: the audio path allocates nothing.
  const int block = o.block;
  std::vector<float> interleavedIn(static_cast<size_t>(block) * inInfo.channels);
  std::vector<float> interleavedOut(static_cast<size_t>(block) * outputs);
  std::vector<std::vector<float>> inBufs(Fx::kMaxChannels, std::vector<float>(block, 0.0f));
  std::vector<std::vector<float>> outBufs(2, std::vector<float>(block, 0.0f));
  float* inPtrs[Fx::kMaxChannels];
  float* outPtrs[2];
  for (int c = 0; c < Fx::kMaxChannels; ++c) inPtrs[c] = inBufs[c].data();
  for (int c = 0; c < 2; ++c) outPtrs[c] = outBufs[c].data();

  const bool showProgress = !o.quiet && inInfo.frames > kProgressAfterSeconds * rate;
  const bool tty = isatty(fileno(err));
  int shownTenth = 0;
  sf_count_t done = 0;
  for (;;) {
    const sf_count_t got = sf_readf_float(in.get(), interleavedIn.data(), block);
    if (got <= 0) break;
    const int frames = static_cast<int>(got);
    for (int c = 0; c < inputs; ++c) {
      // A stereo input on a mono file (not chosen by the rule, but possible) gets the file's channel.
      const int src = std::min(c, inInfo.channels - 1);
      for (int i = 0; i < frames; ++i) inBufs[c][i] = interleavedIn[static_cast<size_t>(i) * inInfo.channels + src];
    }
    if (host.Process(inPtrs, outPtrs, frames) != VnFxOk) return fail("the effect refused to process a block");
    for (int c = 0; c < outputs; ++c)
      for (int i = 0; i < frames; ++i) interleavedOut[static_cast<size_t>(i) * outputs + c] = outBufs[c][i];
    if (sf_writef_float(result.get(), interleavedOut.data(), got) != got) return fail("writing the output failed");
    PollAnalyser(host, &readouts);
    done += got;
    if (showProgress && inInfo.frames > 0) {
      const int tenth = static_cast<int>(10 * done / inInfo.frames);
      if (tenth > shownTenth) {
        shownTenth = tenth;
        std::fprintf(err, tty ? "\rprocessing: %3d%%" : "processing: %d%%\n", tenth * 10);
        if (tty && tenth == 10) std::fputc('\n', err);
        std::fflush(err);
      }
    }
  }
  if (sf_error(in.get()) != SF_ERR_NO_ERROR) return fail("reading the input failed before its end");
  if (done != inInfo.frames && inInfo.frames != SF_COUNT_MAX) return fail("the input ended early");
  sf_write_sync(result.get());
  result.reset();
  std::error_code ec;
  std::filesystem::rename(partPath, o.output, ec);
  if (ec) {
    std::remove(partPath.c_str());
    std::fprintf(err, "error: cannot replace '%s': %s\n", o.output.c_str(), ec.message().c_str());
    return kCliFailed;
  }
  PrintReport(host, readouts, out);
  std::fprintf(out, "written: %s (%lld frames, %d channel%s)\n", o.output.c_str(), static_cast<long long>(done), outputs,
               outputs == 1 ? "" : "s");
  return kCliOk;
}

}  // namespace

int RunCliHost(int argc, const char* const* argv, VnPluginC* plugin, FILE* out, FILE* err) {
  const char* program = argc > 0 && argv[0] ? argv[0] : "kelvarine5-cli";
  Options o;
  if (!ParseOptions(argc, argv, &o, err)) {
    std::fprintf(err, kUsage, program, program);
    return kCliUsage;
  }
  if (o.help) {
    std::fprintf(out, kUsage, program, program);
    return kCliOk;
  }
  if (!plugin || !plugin->desc) {
    std::fprintf(err, "error: no plug-in\n");
    return kCliFailed;
  }

  HostEnvironment environment(HomeFolder(o), program, err);
  if (o.listPresets || o.listParams) {
    VnFxHostC host(plugin);
    if (!host.Open()) {
      std::fprintf(err, "error: the effect could not be opened\n");
      return kCliFailed;
    }
    if (o.listPresets) ListPresets(host, out);
    if (o.listParams) ListParams(host, out);
    return kCliOk;
  }
  return ProcessFile(plugin, o, out, err);
}
