#include "tools/CliHost.h"

#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnPreset.h"
#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "common/util/VnGlobals.h"
#include "common/util/VnRegistry.h"
#include "effect/dsp/Fx.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32_system.h"
#include "tools/CliBlockProcessor.h"
#include "tools/CliEditorHost.h"
#include "tools/CliFileChecks.h"
#include "tools/CliFileLoop.h"
#include "tools/CliOutputFile.h"
#include "tools/CliParamText.h"
#include "tools/CliReport.h"
#include "tools/CliVstEffect.h"

namespace {

constexpr int kDefaultBlock = 512;
constexpr int kMaxBlock = 65536;
constexpr int kNameSize = 64;
constexpr int kTextSize = 64;
// Files longer than this get progress lines.
constexpr double kProgressAfterSeconds = 10.0;
// Where the preset manager keeps the user preset file: <application data>/Vornhelm/<stem> Presets.txt.
constexpr const char* kMakerFolder = "Vornhelm";
constexpr const char* kPresetFileSuffix = " Presets.txt";

const char* const kUsage =
    "usage: %1$s [options] INPUT OUTPUT [\"NAME=VALUE\" ...]\n"
    "       %1$s --list-presets [--preset-file FILE]\n"
    "       %1$s --list-params [--preset NAME | --preset-file FILE] [\"NAME=VALUE\" ...]\n"
    "       %1$s --editor-png FILE [options] [\"NAME=VALUE\" ...]\n"
    "       %1$s -h | --help | --version\n"
    "\n"
    "Runs INPUT (WAV or FLAC, %2$d to %3$d Hz, mono or stereo) through the channel strip and\n"
    "writes OUTPUT (.wav: 32-bit float, .flac: 24-bit) at the input's sample rate and channel\n"
    "count. The result replaces OUTPUT only when the whole file was processed; an INPUT that\n"
    "holds fewer frames than its header declares is refused. OUTPUT must not be INPUT; an OUTPUT\n"
    "that is a symbolic link writes the file it points to.\n"
    "\n"
    "  --preset NAME|NUMBER  a preset as --list-presets shows it: a factory preset or a user\n"
    "                        preset (default: factory preset 0); with --preset-file, one of\n"
    "                        that file's presets\n"
    "  --preset-file FILE    presets from FILE instead (its first one without --preset)\n"
    "  --set \"NAME=VALUE\"    sets a parameter after the preset (or give NAME=VALUE after\n"
    "                        OUTPUT); NAME as --list-params shows it\n"
    "  --vst PATH            runs the file through the VST 2 module PATH instead, loaded and\n"
    "                        driven as a VST 2 host does. A module with this effect's\n"
    "                        parameters (its own VST module and the module's variants) takes\n"
    "                        --preset, --preset-file and NAME=VALUE as above, set through its\n"
    "                        parameters; for any other module --preset names one of its\n"
    "                        programs (by name or number) and settings are refused. A module\n"
    "                        of one channel runs once for each channel of a stereo file. The\n"
    "                        meters and the analyser are reported without --vst only\n"
    "  --editor-png FILE     opens the editor of the run's instance after the preset and the\n"
    "                        settings and, as a host shows it during playback, before the\n"
    "                        file when one is processed; after the file it gives the editor an\n"
    "                        idle tick, so its meters and analyser show the end of the run.\n"
    "                        Then it paints the editor and writes its picture to FILE; without\n"
    "                        INPUT and OUTPUT only the picture is made. The images come from\n"
    "                        \"GuiPath\" in the settings file, else from the build's image folder\n"
    "  --block N             frames per process call, 1 to %4$d (default %5$d)\n"
    "  --home DIR            where the settings file, the application data and the user preset\n"
    "                        file live (default: $KV_HOME, else ~/.kelvarine5)\n"
    "  -q, --quiet           no progress lines\n"
    "  --list-presets        prints the presets --preset can load\n"
    "  --list-params         prints every parameter: its range in units, its default, the\n"
    "                        labels of a switch or choice, and its value under the preset and\n"
    "                        settings given; writes nothing\n"
    "  -h, --help            prints this help\n"
    "  --version             prints the product's version\n"
    "\n"
    "VALUE is a number in the parameter's units, for switches and choices too (\"Limiter Enable=1\"\n"
    "is On, \"EQ1 Enable=1\" is Bypass), or a label of a switch or choice in any case\n"
    "(\"EQ3 Type=hi shelf\"). A number may end in k (times 1000) and the units (\"1.5 kHz\",\n"
    "\"-20 dB\"); any other text, or a number outside the range, is an error.\n"
    "\n"
    "Exit codes: 0 done; 1 a file, preset or parameter problem (nothing written); 2 a wrong\n"
    "command line. Stopped by SIGINT or SIGTERM, the run removes its temporary file, leaves\n"
    "OUTPUT as it was and ends by that signal.\n";

struct Options {
  std::string input;
  std::string output;
  std::string preset;
  std::string presetFile;
  std::string home;
  std::string vst;
  std::string editorPng;
  std::vector<std::string> settings;
  int block = kDefaultBlock;
  bool listPresets = false;
  bool listParams = false;
  bool quiet = false;
  bool help = false;
  bool version = false;
};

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
  bool presetGiven = false;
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
    } else if (arg == "--version") {
      o->version = true;
    } else if (arg == "--list-presets") {
      o->listPresets = true;
    } else if (arg == "--list-params") {
      o->listParams = true;
    } else if (arg == "--quiet" || arg == "-q") {
      o->quiet = true;
    } else if (arg == "--vst" || arg == "--editor-png") {
      const char* v = value(arg == "--vst" ? "a module file" : "a file to write");
      if (!v) return false;
      if (!*v) {
        std::fprintf(err, "error: %s needs a file name\n", arg.c_str());
        return false;
      }
      (arg == "--vst" ? o->vst : o->editorPng) = v;
    } else if (arg == "--preset" || arg == "--preset-file" || arg == "--set" || arg == "--home") {
      const char* v = value(arg == "--preset-file" ? "a file" : arg == "--home" ? "a folder" : "a value");
      if (!v) return false;
      if (arg == "--preset") {
        o->preset = v;
        presetGiven = true;
      }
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
  if (o->help || o->version) return true;
  if (presetGiven && o->preset.empty()) {
    std::fprintf(err, "error: --preset needs a name or number\n");
    return false;
  }
  if (o->listPresets || o->listParams) {
    if (!o->vst.empty() || !o->editorPng.empty()) {
      std::fprintf(err, "error: the lists show this program's own presets and parameters; they take no %s\n",
                   o->vst.empty() ? "--editor-png" : "--vst");
      return false;
    }
    for (const std::string& p : positional) {
      if (p.find('=') == std::string::npos) {
        std::fprintf(err, "error: the list options take no files ('%s')\n", p.c_str());
        return false;
      }
      o->settings.push_back(p);
    }
    if (o->listPresets && (!o->preset.empty() || !o->settings.empty())) {
      std::fprintf(err,
                   "error: --list-presets lists every preset and takes no --preset or NAME=VALUE "
                   "(--preset-file FILE lists that file's presets)\n");
      return false;
    }
    return true;
  }
  // A picture alone: every word left is a setting.
  const bool onlySettings = std::all_of(positional.begin(), positional.end(),
                                        [](const std::string& p) { return p.find('=') != std::string::npos; });
  if (!o->editorPng.empty() && onlySettings) {
    o->settings.insert(o->settings.end(), positional.begin(), positional.end());
    return true;
  }
  if (positional.size() != 2) {
    std::fprintf(err, "error: give one INPUT and one OUTPUT file%s\n",
                 o->editorPng.empty() ? "" : " (or none for the editor's picture alone)");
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

std::string AppDataFolder() {
  char folder[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
  return folder;
}

// The product's messages name the Windows folder; people here see the real one.
std::string WithHostPaths(std::string text, const std::string& appData) {
  const std::string windowsFolder = "Application Data\\";
  if (const auto at = text.find(windowsFolder); at != std::string::npos)
    text.replace(at, windowsFolder.size(), appData + "/");
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

// The part of a host that a plug-in sees: its settings (the registry, kept in a file), the
// per-user folders, and the module's own path. A run that only lists reads the settings but
// writes nothing: its instance keeps its folders in a scratch folder that goes afterwards.
class HostEnvironment {
 public:
  HostEnvironment(const std::string& home, bool writes, const char* program, FILE* err) : err_(err), writes_(writes) {
    std::error_code ec;
    if (writes_) std::filesystem::create_directories(home, ec);
    desktop::SetFolderRoot(home);
    appData_ = AppDataFolder();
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
      std::fprintf(err_, "message: %s%s%s\n", box.caption.c_str(), box.caption.empty() ? "" : ": ",
                   WithHostPaths(box.text, appData_).c_str());
    if (!scratch_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(scratch_, ec);
    }
    if (!writes_) return;
    if (keepFile_)
      std::fprintf(err_, "warning: %s was left as it is; this run's settings were not saved\n", settingsPath_.c_str());
    else if (!desktop::SaveRegistry(settingsPath_))
      std::fprintf(err_, "warning: could not save the settings to %s\n", settingsPath_.c_str());
  }
  HostEnvironment(const HostEnvironment&) = delete;
  HostEnvironment& operator=(const HostEnvironment&) = delete;

  // The user preset file as the preset manager finds it under the home folder.
  std::string UserPresetFile(const VnProductDesc* desc) const {
    const char* stem = desc->presetFileName ? desc->presetFileName : desc->name ? desc->name : "";
    return appData_ + kPathSeparator + kMakerFolder + kPathSeparator + stem + kPresetFileSuffix;
  }

  // For a run that writes nothing: the instance's folders go to a fresh scratch folder.
  bool UseScratchFolders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvarine5-cli.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::fprintf(err_, "error: cannot make a scratch folder: %s\n", std::strerror(errno));
      return false;
    }
    scratch_ = pattern;
    desktop::SetFolderRoot(scratch_);
    return true;
  }

 private:
  FILE* err_;
  bool writes_;
  std::string appData_;
  std::string settingsPath_;
  std::string scratch_;
  bool keepFile_ = false;
};

// --- Presets ---

// A preset --preset can load, as --list-presets shows it.
struct PresetEntry {
  std::string name;  // printable, blanks collapsed
  const float* values;
  int number;
};

// The presets one run can choose from: the factory rows and the user preset file's presets of
// this product, or those of a preset file named on the command line. Owns what it read.
class PresetCatalog {
 public:
  explicit PresetCatalog(const VnProductDesc* desc) : desc_(desc) { PresetListInit(&list_); }
  ~PresetCatalog() {
    ClearPresetList(&list_);
    for (VnPreset* p : converted_) DeletePreset(p);
  }
  PresetCatalog(const PresetCatalog&) = delete;
  PresetCatalog& operator=(const PresetCatalog&) = delete;

  void AddFactoryRows() {
    for (int r = 0; r < desc_->factoryPresetCount; ++r)
      Add(desc_->factoryPresets[r].name, desc_->factoryPresets[r].values);
    factoryCount_ = desc_->factoryPresetCount;
  }

  // Whole presets of this product, and older products' presets through the product's
  // converters. A missing file that need not exist adds nothing; otherwise false with a message.
  bool AddFile(const std::string& path, bool mustExist, FILE* err) {
    file_ = path;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
      if (!mustExist && errno == ENOENT) return true;
      std::fprintf(err, "%s: cannot open the preset file '%s': %s\n", mustExist ? "error" : "warning", path.c_str(),
                   std::strerror(errno));
      return !mustExist;
    }
    VnPresetList read;
    PresetListInit(&read);
    VnPresetReadStop stop{};
    const int complete = ReadPresetFile(file, &read, &stop);
    std::fclose(file);
    if (!complete)
      std::fprintf(err, "warning: '%s' line %d: %s; using the presets before it\n", path.c_str(), stop.line,
                   PresetReadProblemText(stop.problem));
    for (VnPreset* p = read.head; p; p = p->next) {
      const float* values = Loadable(p);
      if (!values) {
        ++skipped_;
        continue;
      }
      Add(p->name ? p->name : "", values);
    }
    // Entries point into the presets: they stay with the catalog.
    while (VnPreset* p = read.head) {
      PresetListRemove(&read, p);
      PresetListAppend(&list_, p);
    }
    return true;
  }

  // By name (exactly, then in any case; runs of blanks count as one), then by number.
  const PresetEntry* Find(const std::string& text) const {
    const std::string wanted = PrintableText(text);
    for (const PresetEntry& e : entries_)
      if (e.name == wanted) return &e;
    for (const PresetEntry& e : entries_)
      if (EqualsIgnoringCase(e.name, wanted)) return &e;
    int number = -1;
    if (ParseInt(text, &number) && number < static_cast<int>(entries_.size())) return &entries_[number];
    return nullptr;
  }

  void Print(FILE* out) const {
    for (const PresetEntry& e : entries_) {
      if (e.number == factoryCount_)
        std::fprintf(out, "%s (%s):\n", factoryCount_ ? "user presets" : "presets", file_.c_str());
      // A name an earlier preset already has loads that one: this one goes by number.
      const bool shadowed = Find(e.name) != &e;
      std::fprintf(out, "%3d  %s%s\n", e.number, e.name.c_str(),
                   shadowed ? "  (same name as an earlier preset: load it by number)" : "");
    }
    if (entries_.empty()) std::fprintf(out, "(no preset in %s that --preset can load)\n", file_.c_str());
    if (skipped_ > 0)
      std::fprintf(out, "(%s in %s: section presets or presets of other products)\n",
                   CliPlural(skipped_, "more preset").c_str(), file_.c_str());
  }

  const std::vector<PresetEntry>& Entries() const { return entries_; }
  bool IsFactory(const PresetEntry& e) const { return e.number < factoryCount_; }
  const std::string& File() const { return file_; }

 private:
  void Add(const char* name, const float* values) {
    entries_.push_back({PrintableText(name), values, static_cast<int>(entries_.size())});
  }

  const float* Loadable(const VnPreset* p) {
    if (!p->plug) return nullptr;
    if (desc_->name && std::strcmp(p->plug, desc_->name) == 0)
      return p->numParams == desc_->paramCount ? p->values : nullptr;
    for (int c = 0; c < desc_->converterCount; ++c) {
      if (std::strcmp(p->plug, desc_->converters[c].plug) != 0) continue;
      VnPreset* converted = desc_->converters[c].convert(p);
      if (!converted) return nullptr;
      converted_.push_back(converted);
      return converted->numParams == desc_->paramCount ? converted->values : nullptr;
    }
    return nullptr;
  }

  const VnProductDesc* desc_;
  VnPresetList list_;
  std::vector<VnPreset*> converted_;
  std::vector<PresetEntry> entries_;
  int factoryCount_ = 0;
  int skipped_ = 0;
  std::string file_;
};

// The presets --preset chooses from in this run.
bool BuildCatalog(const Options& o, const HostEnvironment& env, const VnProductDesc* desc, PresetCatalog* catalog,
                  FILE* err) {
  if (!o.presetFile.empty()) return catalog->AddFile(o.presetFile, true, err);
  catalog->AddFactoryRows();
  return catalog->AddFile(env.UserPresetFile(desc), false, err);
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

bool ApplyPreset(VnFxHostC& host, const Options& o, const PresetCatalog& catalog, FILE* out, FILE* err) {
  const VnProductDesc* desc = host.GetPlugin()->desc;
  const auto& entries = catalog.Entries();
  const PresetEntry* chosen = nullptr;
  if (!o.preset.empty()) {
    chosen = catalog.Find(o.preset);
  } else if (!o.presetFile.empty()) {
    chosen = entries.empty() ? nullptr : &entries.front();
  } else {
    if (!entries.empty()) std::fprintf(out, "preset: \"%s\" (factory 0)\n", entries.front().name.c_str());
    return true;  // the adapter opened on row 0
  }
  if (!chosen) {
    if (o.presetFile.empty())
      std::fprintf(err, "error: unknown preset '%s' (see --list-presets)\n", o.preset.c_str());
    else if (o.preset.empty())
      std::fprintf(err, "error: '%s' holds no preset of %s\n", o.presetFile.c_str(), desc->name);
    else
      std::fprintf(err, "error: '%s' holds no preset of %s named '%s' (see --list-presets --preset-file)\n",
                   o.presetFile.c_str(), desc->name, o.preset.c_str());
    return false;
  }
  ApplyValues(host, chosen->values, desc->paramCount, chosen->name.c_str());
  if (catalog.IsFactory(*chosen)) {
    if (VnPresetMgr* mgr = host.GetPresetMgr()) mgr->SetCurrentIndex(chosen->number);
    std::fprintf(out, "preset: \"%s\" (factory %d)\n", chosen->name.c_str(), chosen->number);
  } else {
    std::fprintf(out, "preset: \"%s\" from %s\n", chosen->name.c_str(), catalog.File().c_str());
  }
  return true;
}

int FindParam(VnFxHostC& host, const std::string& name) {
  const std::string wanted = CollapseBlanks(name);
  char text[kNameSize];
  for (int i = 0; i < host.GetParamCount(); ++i) {
    text[0] = 0;
    host.GetParamName(i, text, sizeof text);
    if (EqualsIgnoringCase(text, wanted)) return i;
  }
  return -1;
}

std::string CurrentText(VnFxHostC& host, int index) {
  char text[kTextSize] = "";
  host.GetParamText(index, text, sizeof text);
  return WithoutNegativeZero(PrintableText(text));
}

// Sets the NAME=VALUE settings as one user action. Switches and choices go first, since a
// band's Type decides the units and range of its Width whatever order they were typed in.
bool ApplySettings(VnFxHostC& host, const std::vector<std::string>& settings, FILE* out, FILE* err) {
  struct Setting {
    int index;
    std::string text;
  };
  std::vector<Setting> parsed;
  for (const std::string& s : settings) {
    const auto eq = s.find('=');
    const std::string name = eq == std::string::npos ? "" : CollapseBlanks(s.substr(0, eq));
    const std::string text = eq == std::string::npos ? "" : CollapseBlanks(s.substr(eq + 1));
    if (name.empty() || text.empty()) {
      std::fprintf(err, "error: '%s' is not NAME=VALUE\n", s.c_str());
      return false;
    }
    const int index = FindParam(host, name);
    if (index < 0) {
      std::fprintf(err, "error: unknown parameter '%s' (see --list-params)\n", name.c_str());
      return false;
    }
    parsed.push_back({index, text});
  }
  if (parsed.empty()) return true;

  bool ok = true;
  host.BeginPresetChange();
  for (bool steppedPass : {true, false}) {
    for (const Setting& s : parsed) {
      const CliParamInfo info = DescribeParam(host, s.index);
      if (info.stepped != steppedPass || !ok) continue;
      std::string error;
      const std::optional<float> value = ParseParamText(info, s.text, &error);
      if (!value) {
        std::fprintf(err, "error: %s\n", error.c_str());
        ok = false;
        continue;
      }
      host.SetParamValue(s.index, *value, 0);
    }
  }
  host.EndPresetChange();
  if (!ok) return false;
  std::vector<int> shown;
  for (const Setting& s : parsed) {
    if (std::find(shown.begin(), shown.end(), s.index) != shown.end()) continue;
    shown.push_back(s.index);
    std::fprintf(out, "set: %s = %s\n", DescribeParam(host, s.index).name.c_str(), CurrentText(host, s.index).c_str());
  }
  return true;
}

// Every parameter in host order: range in units, default, the value this run gives it when a
// preset or settings were named, and the labels of a switch or choice.
void ListParams(VnFxHostC& host, bool showValue, FILE* out) {
  const VnProductDesc* desc = host.GetPlugin()->desc;
  const float* defaults = desc->factoryPresetCount > 0 ? desc->factoryPresets[0].values : nullptr;
  for (int i = 0; i < host.GetParamCount(); ++i) {
    const CliParamInfo info = DescribeParam(host, i);
    float value = 0.0f;
    host.GetParamValue(i, &value);
    std::string line;
    char text[256];
    std::snprintf(text, sizeof text, "%3d  %-18s %-18s default %-14s", i, info.name.c_str(), RangeText(info).c_str(),
                  ValueAsTyped(info, defaults && i < desc->paramCount ? defaults[i] : value).c_str());
    line = text;
    if (showValue) {
      std::snprintf(text, sizeof text, " value %-14s", ValueAsTyped(info, value).c_str());
      line += text;
    }
    if (!info.labels.empty()) line.append(" ").append(LabelsText(info));
    line.erase(line.find_last_not_of(' ') + 1);
    std::fprintf(out, "%s\n", line.c_str());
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

// INPUT, open for reading, when it is audio the effect takes.
struct InputAudio {
  SndFile file;
  SF_INFO info{};
};

bool OpenInput(const std::string& path, InputAudio* input, FILE* err) {
  input->file.reset(sf_open(path.c_str(), SFM_READ, &input->info));
  const SF_INFO& info = input->info;
  if (!input->file) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
      std::fprintf(err, "error: cannot open '%s': no such file\n", path.c_str());
    else
      std::fprintf(err, "error: cannot read '%s': %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  const int major = info.format & SF_FORMAT_TYPEMASK;
  if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_FLAC) {
    std::fprintf(err, "error: '%s' is not a WAV or FLAC file\n", path.c_str());
    return false;
  }
  if (info.channels < 1 || info.channels > kVnFxMaxChannels) {
    std::fprintf(err, "error: '%s' has %d channels; the effect takes 1 or 2\n", path.c_str(), info.channels);
    return false;
  }
  const float rate = static_cast<float>(info.samplerate);
  if (!(rate >= kVnFxMinSampleRate && rate <= kVnFxMaxSampleRate)) {
    std::fprintf(err, "error: '%s' has a sample rate of %d Hz; the effect takes %.0f to %.0f Hz\n", path.c_str(),
                 info.samplerate, kVnFxMinSampleRate, kVnFxMaxSampleRate);
    return false;
  }
  // The audio library gives a cut-short WAV file the length it has; a cut-short FLAC file
  // shows when its reading stops (CliFileLoop). Either is refused with the same message.
  if (major != SF_FORMAT_FLAC) {
    if (const long long missing = CliWavMissingFrames(path, info.frames); missing > 0) {
      std::fprintf(err, "error: %s\n", CliCutShortMessage(path, info.frames + missing, info.frames).c_str());
      return false;
    }
  }
  return true;
}

// Opens the instance at the input's rate and layout as a host does: it connects the layout
// and then asks for the mode the plug-in supports. *mode is the mode chosen.
bool OpenHost(VnFxHostC& host, const SF_INFO& info, int* mode, FILE* err) {
  *mode = host.ChooseIoMode(info.channels == 1 ? kIoModeMono : kIoModeStereo);
  host.SetSampleRate(static_cast<float>(info.samplerate));
  host.SetIoMode(*mode);
  if (!host.Open()) {
    std::fprintf(err, "error: the effect could not be opened at %d Hz in mode %s\n", info.samplerate, ModeText(*mode));
    return false;
  }
  return true;
}

// OUTPUT as an audio file written into the output's temporary file.
class OutputAudio {
 public:
  explicit OutputAudio(CliOutputFile& output) : output_(output) {}
  ~OutputAudio() {
    file_.reset();
    if (fd_ >= 0) close(fd_);
  }
  OutputAudio(const OutputAudio&) = delete;
  OutputAudio& operator=(const OutputAudio&) = delete;

  bool Open(const std::string& name, int format, int rate, int channels, FILE* err) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    if (!sf_format_check(&info)) {
      std::fprintf(err, "error: cannot write %d channels at %d Hz as '%s'\n", channels, rate, name.c_str());
      return false;
    }
    std::string problem;
    fd_ = output_.CreateTemporary(&problem);
    if (fd_ < 0) {
      std::fprintf(err, "error: %s\n", problem.c_str());
      return false;
    }
    file_.reset(sf_open_fd(fd_, SFM_WRITE, &info, SF_FALSE));
    if (!file_) {
      std::fprintf(err, "error: cannot write '%s': %s\n", name.c_str(), sf_strerror(nullptr));
      return false;
    }
    // Integer formats clip instead of wrapping around.
    sf_command(file_.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return true;
  }

  SNDFILE* File() const { return file_.get(); }

  // The run failed: what was written goes.
  int Fail(const std::string& what, FILE* err) {
    file_.reset();
    output_.Discard();
    std::fprintf(err, "error: %s\n", what.c_str());
    return kCliFailed;
  }

  // Everything written reaches the disk, then replaces OUTPUT.
  bool Commit(const std::string& name, FILE* err) {
    sf_write_sync(file_.get());
    file_.reset();
    if (fsync(fd_) != 0) {
      Fail("writing '" + name + "' failed: " + std::strerror(errno), err);
      return false;
    }
    std::string problem;
    if (!output_.Commit(&problem)) {
      std::fprintf(err, "error: %s\n", problem.c_str());
      return false;
    }
    return true;
  }

 private:
  CliOutputFile& output_;
  SndFile file_;
  int fd_ = -1;
};

// The in-process instance as the run's block processor: the effect host adapter, with the
// side-chain inputs the effect may read left silent, and the report's polling after each block.
class AdapterProcessor : public CliBlockProcessor {
 public:
  AdapterProcessor(VnFxHostC& host, CliReport* report, int block) : host_(host), report_(report) {
    // Channels the run does not use get buffers of their own, made before the first block.
    for (auto& buffer : spareIn_) buffer.assign(static_cast<size_t>(block), 0.0f);
    for (auto& buffer : spareOut_) buffer.assign(static_cast<size_t>(block), 0.0f);
  }

  int InputCount() const override { return host_.GetNumInputs(); }
  int OutputCount() const override { return host_.GetNumOutputs(); }

  bool Process(float* const* inputs, float* const* outputs, int frames) override {
    float* in[Fx::kMaxChannels];
    float* out[Fx::kMaxChannels];
    for (int c = 0; c < Fx::kMaxChannels; ++c) {
      in[c] = c < InputCount() ? inputs[c] : spareIn_[c].data();
      out[c] = c < OutputCount() ? outputs[c] : spareOut_[c].data();
    }
    if (host_.Process(in, out, frames) != VnFxOk) return false;
    if (report_) report_->AfterBlock(host_);
    return true;
  }

 private:
  VnFxHostC& host_;
  CliReport* report_;
  std::vector<float> spareIn_[Fx::kMaxChannels];
  std::vector<float> spareOut_[Fx::kMaxChannels];
};

void PrintLatency(int latency, float rate, FILE* out) {
  std::fprintf(out, "latency: %s (%s ms)\n", CliPlural(latency, "frame").c_str(),
               CliFixed(1000.0 * latency / rate, 2).c_str());
}

// --- A VST 2 module ---

// Whether the module's parameters are the in-process instance's: as many, each named as the
// instance names it (cut to the module's short names).
bool HasTheseParameters(CliVstEffect& vst, VnFxHostC& host) {
  if (vst.ParamCount() != host.GetParamCount()) return false;
  for (int i = 0; i < host.GetParamCount(); ++i) {
    const std::string shortName = vst.ParamName(i);
    char name[kNameSize] = "";
    host.GetParamName(i, name, sizeof name);
    if (shortName.empty() || std::string(name).compare(0, shortName.size(), shortName) != 0) return false;
  }
  return true;
}

// The preset and settings the in-process instance took, handed to the module as a host hands
// automation to a plug-in: the normalised value of every parameter the module does not hold
// already, in index order (a band's Type before its Width, so the Width lands in the range its
// Type gives). Values left alone keep their units exactly. The module must hold what it was
// sent.
bool SendValues(VnFxHostC& host, CliVstEffect& vst, const std::string& path, FILE* err) {
  constexpr float kTolerance = 1e-5f;
  for (int i = 0; i < host.GetParamCount(); ++i) {
    float value = 0.0f;
    if (host.GetNormalized(i, &value) == VnFxOk && vst.GetParameter(i) != value) vst.SetParameter(i, value);
  }
  for (int instance = 0; instance < vst.InstanceCount(); ++instance) {
    for (int i = 0; i < host.GetParamCount(); ++i) {
      float value = 0.0f;
      if (host.GetNormalized(i, &value) != VnFxOk) continue;
      const float held = vst.GetParameter(i, instance);
      if (std::fabs(held - value) > kTolerance) {
        std::fprintf(err, "error: the VST module '%s' did not take the value of '%s' (sent %g, holds %g)\n",
                     path.c_str(), DescribeParam(host, i).name.c_str(), value, held);
        return false;
      }
    }
  }
  return true;
}

// --preset for a module with parameters of its own: one of its programs, by name (exactly,
// then in any case) or number. Presets files and settings speak this product's parameters.
bool ApplyProgram(CliVstEffect& vst, const Options& o, const VnProductDesc* desc, FILE* out, FILE* err) {
  if (!o.presetFile.empty() || !o.settings.empty()) {
    std::fprintf(err,
                 "error: %s sets parameters of %s; the VST module '%s' has other parameters (--preset chooses "
                 "one of its programs)\n",
                 o.presetFile.empty() ? "NAME=VALUE" : "--preset-file", desc->name, o.vst.c_str());
    return false;
  }
  const std::vector<std::string> names = vst.ProgramNames();
  int chosen = -1;
  if (o.preset.empty()) {
    chosen = names.empty() ? -1 : 0;
  } else {
    const std::string wanted = PrintableText(o.preset);
    for (size_t p = 0; p < names.size() && chosen < 0; ++p)
      if (PrintableText(names[p]) == wanted) chosen = static_cast<int>(p);
    for (size_t p = 0; p < names.size() && chosen < 0; ++p)
      if (EqualsIgnoringCase(PrintableText(names[p]), wanted)) chosen = static_cast<int>(p);
    int number = -1;
    if (chosen < 0 && ParseInt(o.preset, &number) && number < static_cast<int>(names.size())) chosen = number;
    if (chosen < 0) {
      constexpr size_t kShown = 16;
      std::string list;
      for (size_t p = 0; p < names.size() && p < kShown; ++p)
        list += (p ? ", " : "") + std::to_string(p) + " \"" + PrintableText(names[p]) + "\"";
      if (names.size() > kShown) list += ", ... (" + std::to_string(names.size()) + " in all)";
      std::fprintf(err, "error: the VST module '%s' has no program '%s'; %s%s\n", o.vst.c_str(), o.preset.c_str(),
                   names.empty() ? "it has no programs" : "its programs: ", list.c_str());
      return false;
    }
  }
  if (chosen < 0) return true;
  vst.SetProgram(chosen);
  std::fprintf(out, "preset: program %d \"%s\" of the VST module\n", chosen,
               PrintableText(names[static_cast<size_t>(chosen)]).c_str());
  return true;
}

// --- The editor's picture ---

// The editor's images: the settings' "GuiPath", else the build's image folder.
void PointAtImages(const VnProductDesc* desc) {
  if (!desc->productInfo || !desc->productInfo->settingsKey) return;
  char folder[MAX_PATH] = "";
  DWORD size = sizeof folder;
  if (ReadRegistryString(desc->productInfo->settingsKey, "GuiPath", folder, &size) && folder[0]) return;
  WriteRegistryString(desc->productInfo->settingsKey, "GuiPath", KV_IMAGE_DIR "/");
}

// The host's idle interval. After a file the editor gets one tick, the first poll a host
// that played the file with the editor open would make: every reading covers the whole file.
constexpr uint32_t kEditorIdleMs = 100;

// The editor of the run's instance (the module's, or the in-process one's), open in a host
// window from before the file is processed to its picture, as a host that shows the editor
// during playback has it: the editor configures what it shows (the analyser) before the
// audio. Closed before the instance.
class RunEditor {
 public:
  RunEditor(VnFxHostC& host, CliVstEffect* vst, CliReport* report) : host_(host), vst_(vst), report_(report) {}
  ~RunEditor() {
    if (vst_) vst_->CloseEditor();
  }
  RunEditor(const RunEditor&) = delete;
  RunEditor& operator=(const RunEditor&) = delete;

  bool Open(FILE* err) {
    PointAtImages(host_.GetPlugin()->desc);
    std::string problem;
    if (vst_) {
      if (vst_->OpenEditor(&problem)) window_ = vst_->EditorHostWindow();
    } else {
      inProcess_ = std::make_unique<CliEditorHost>(host_, report_);
      if (inProcess_->Open(&problem)) window_ = inProcess_->HostWindow();
    }
    if (!window_) std::fprintf(err, "error: no picture of the editor: %s\n", problem.c_str());
    return window_ != nullptr;
  }

  // After a file: the host's clock moves on by one idle interval and the editor gets its
  // tick (a module's editor may take it from its own timer; the host's call then finds it
  // done).
  void IdleAfterFile() {
    desktop::AdvanceClock(kEditorIdleMs);
    if (inProcess_) inProcess_->Idle();
    if (vst_) vst_->EditorIdle();
  }

  // Paints whatever is still invalid and writes what the window shows.
  bool WritePicture(CliOutputFile& picture, const Options& o, FILE* out, FILE* err) {
    desktop::PumpMessages();
    const desktop::WindowImage image = desktop::CaptureWindow(window_);
    std::string problem;
    const int fd = picture.CreateTemporary(&problem);
    if (fd < 0) {
      std::fprintf(err, "error: %s\n", problem.c_str());
      return false;
    }
    close(fd);
    if (!desktop::SaveWindowPng(window_, picture.TemporaryPath())) {
      picture.Discard();
      std::fprintf(err, "error: cannot write the picture '%s'\n", o.editorPng.c_str());
      return false;
    }
    if (vst_) vst_->CloseEditor();
    inProcess_.reset();
    if (!picture.Commit(&problem)) {
      std::fprintf(err, "error: %s\n", problem.c_str());
      return false;
    }
    std::fprintf(out, "editor picture: %s (%d x %d)\n", o.editorPng.c_str(), image.width, image.height);
    return true;
  }

 private:
  VnFxHostC& host_;
  CliVstEffect* vst_;
  CliReport* report_;
  std::unique_ptr<CliEditorHost> inProcess_;
  HWND window_ = nullptr;
};

// One run: the instance (in-process, or a VST 2 module's) opened at the input's rate and
// layout, the preset and settings applied, the editor opened when a picture is asked for, the
// file processed, the report, then the editor's idle tick and picture. Without files only the
// picture is made, at the product's default rate in stereo.
int ProcessFile(VnPluginC* plugin, CliReport* report, const Options& o, const HostEnvironment& env, FILE* out,
                FILE* err) {
  const VnProductDesc* desc = plugin->desc;
  const bool withFiles = !o.input.empty();
  InputAudio input;
  SF_INFO inInfo{};
  int outFormat = 0;
  CliOutputFile output;
  std::string problem;
  if (withFiles) {
    if (!OpenInput(o.input, &input, err)) return kCliFailed;
    inInfo = input.info;
    outFormat = OutputFormat(o.output);
    if (!outFormat) {
      std::fprintf(err, "error: '%s': the output must end in .wav or .flac\n", o.output.c_str());
      return kCliFailed;
    }
    if (!output.Check(o.output, o.input, &problem)) {
      std::fprintf(err, "error: %s\n", problem.c_str());
      return kCliFailed;
    }
  } else {
    inInfo.samplerate = static_cast<int>(desc->defaultSampleRate);
    inInfo.channels = 2;
  }
  CliOutputFile picture;
  if (!o.editorPng.empty()) {
    if (!picture.Check(o.editorPng, o.input, &problem)) {
      std::fprintf(err, "error: --editor-png: %s\n", problem.c_str());
      return kCliFailed;
    }
    if (withFiles && picture.Target() == output.Target()) {
      std::fprintf(err, "error: --editor-png: '%s' is OUTPUT; write the picture to another file\n",
                   o.editorPng.c_str());
      return kCliFailed;
    }
  }

  std::unique_ptr<CliVstEffect> vst;
  if (!o.vst.empty()) {
    vst = std::make_unique<CliVstEffect>();
    if (!vst->Load(o.vst, &problem)) {
      std::fprintf(err, "error: %s\n", problem.c_str());
      return kCliFailed;
    }
  }
  // The in-process instance: the run's effect, and with a module the parameter table that
  // names, parses and converts what the module is sent.
  VnFxHostC host(plugin);
  int mode = 0;
  if (!OpenHost(host, inInfo, &mode, err)) return kCliFailed;
  const bool sameParameters = !vst || HasTheseParameters(*vst, host);
  if (vst) {
    std::fprintf(out, "VST module: %s: \"%s\" by \"%s\", id %s, %s%s, %s\n", o.vst.c_str(), vst->Name().c_str(),
                 vst->Vendor().c_str(), vst->IdText().c_str(), CliPlural(vst->ParamCount(), "parameter").c_str(),
                 sameParameters ? (std::string(" (") + desc->name + "'s)").c_str() : "",
                 CliPlural(vst->ProgramCount(), "program").c_str());
    if (!sameParameters && !o.editorPng.empty()) {
      std::fprintf(err, "error: --editor-png opens the editors of %s modules only; '%s' is another effect\n",
                   desc->name, o.vst.c_str());
      return kCliFailed;
    }
    if (!vst->Open(inInfo.channels, static_cast<float>(inInfo.samplerate), o.block, &problem)) {
      std::fprintf(err, "error: %s\n", problem.c_str());
      return kCliFailed;
    }
  }
  if (withFiles) {
    const std::string name = vst ? vst->Name() : desc->name ? desc->name : "effect";
    std::fprintf(out, "%s: %s -> %s\n", name.empty() ? "effect" : name.c_str(), o.input.c_str(), o.output.c_str());
    std::string layout = std::string("I/O mode ") + ModeText(mode);
    if (vst) {
      layout =
          "pins " + std::to_string(vst->ConnectedInputs()) + " in, " + std::to_string(vst->ConnectedOutputs()) + " out";
      if (vst->InstanceCount() > 1)
        layout += " in each of " + std::to_string(vst->InstanceCount()) + " instances, one per channel";
    }
    std::fprintf(out, "format: %d Hz, %d channel%s, %s, block %d, %s (%s s)\n", inInfo.samplerate, inInfo.channels,
                 inInfo.channels == 1 ? "" : "s", layout.c_str(), o.block,
                 CliPlural(static_cast<long long>(inInfo.frames), "frame").c_str(),
                 CliFixed(inInfo.frames / static_cast<double>(inInfo.samplerate), 2).c_str());
  }
  if (sameParameters) {
    PresetCatalog catalog(desc);
    if (!BuildCatalog(o, env, desc, &catalog, err) || !ApplyPreset(host, o, catalog, out, err) ||
        !ApplySettings(host, o.settings, out, err))
      return kCliFailed;
    if (vst && !SendValues(host, *vst, o.vst, err)) return kCliFailed;
  } else if (!ApplyProgram(*vst, o, desc, out, err)) {
    return kCliFailed;
  }
  std::unique_ptr<RunEditor> editor;
  if (!o.editorPng.empty()) {
    editor = std::make_unique<RunEditor>(host, vst.get(), report);
    if (!editor->Open(err)) return kCliFailed;
  }
  if (vst) vst->Resume();

  CliFileLoopResult run;
  if (withFiles) {
    OutputAudio result(output);
    AdapterProcessor adapter(host, report, o.block);
    CliBlockProcessor& processor = vst ? static_cast<CliBlockProcessor&>(*vst) : adapter;
    if (!result.Open(o.output, outFormat, inInfo.samplerate, processor.OutputCount(), err)) return kCliFailed;
    if (report && !vst) report->Start(host);
    CliFileLoopSettings loop;
    loop.block = o.block;
    loop.countClipped = (outFormat & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT;
    loop.showProgress = !o.quiet && inInfo.frames > kProgressAfterSeconds * inInfo.samplerate;
    loop.progress = err;
    loop.inputName = o.input;
    loop.outputName = o.output;
    run = RunFileLoop(input.file.get(), inInfo, result.File(), processor, loop);
    if (!run.error.empty()) return result.Fail(run.error, err);
    if (!result.Commit(o.output, err)) return kCliFailed;

    if (vst) {
      PrintLatency(vst->Latency(), static_cast<float>(inInfo.samplerate), out);
    } else {
      PrintLatency(host.GetEffect()->GetLatency(), host.GetSampleRate(), out);
      if (report) report->Print(host, out);
    }
    if (run.clippedSamples > 0)
      std::fprintf(err, "warning: %s clipped in '%s' (24-bit), up to %s dB over full scale\n",
                   CliPlural(run.clippedSamples, "sample").c_str(), o.output.c_str(),
                   CliFixed(20.0 * std::log10(run.clippedPeak), 1).c_str());
    std::fprintf(out, "written: %s (%s, %s)\n", o.output.c_str(), CliPlural(run.frames, "frame").c_str(),
                 CliPlural(processor.OutputCount(), "channel").c_str());
  }
  if (editor) {
    if (withFiles) editor->IdleAfterFile();
    if (!editor->WritePicture(picture, o, out, err)) {
      if (withFiles) std::fprintf(err, "(%s was written)\n", o.output.c_str());
      return kCliFailed;
    }
  }
  return kCliOk;
}

// --list-presets and --list-params: read what they need, write nothing.
int RunListing(VnPluginC* plugin, const Options& o, HostEnvironment& env, FILE* out, FILE* err) {
  PresetCatalog catalog(plugin->desc);
  if (!BuildCatalog(o, env, plugin->desc, &catalog, err)) return kCliFailed;
  if (o.listPresets) catalog.Print(out);
  if (!o.listParams) return kCliOk;

  if (!env.UseScratchFolders()) return kCliFailed;
  VnFxHostC host(plugin);
  if (!host.Open()) {
    std::fprintf(err, "error: the effect could not be opened\n");
    return kCliFailed;
  }
  const bool chosen = !o.preset.empty() || !o.presetFile.empty() || !o.settings.empty();
  if (chosen) {
    if (!ApplyPreset(host, o, catalog, out, err) || !ApplySettings(host, o.settings, out, err)) return kCliFailed;
  }
  ListParams(host, chosen, out);
  return kCliOk;
}

}  // namespace

int RunCliHost(int argc, const char* const* argv, VnPluginC* plugin, FILE* out, FILE* err) {
  return RunCliHost(argc, argv, plugin, nullptr, out, err);
}

int RunCliHost(int argc, const char* const* argv, VnPluginC* plugin, CliReport* report, FILE* out, FILE* err) {
  const char* program = argc > 0 && argv[0] ? argv[0] : "kelvarine5-cli";
  Options o;
  if (!ParseOptions(argc, argv, &o, err)) {
    std::fprintf(err, "run '%s --help' for the options\n", program);
    return kCliUsage;
  }
  if (o.help) {
    std::fprintf(out, kUsage, program, static_cast<int>(kVnFxMinSampleRate), static_cast<int>(kVnFxMaxSampleRate),
                 kMaxBlock, kDefaultBlock);
    return kCliOk;
  }
  if (!plugin || !plugin->desc) {
    std::fprintf(err, "error: no plug-in\n");
    return kCliFailed;
  }
  if (o.version) {
    const int version = VnFxHostC::kPresetVersion;
    std::fprintf(out, "%s v%d.%02d (command-line host)\n", plugin->desc->name ? plugin->desc->name : "effect",
                 version / 100, version % 100);
    return kCliOk;
  }

  const bool listing = o.listPresets || o.listParams;
  HostEnvironment environment(HomeFolder(o), !listing, program, err);
  if (listing) return RunListing(plugin, o, environment, out, err);
  return ProcessFile(plugin, report, o, environment, out, err);
}
