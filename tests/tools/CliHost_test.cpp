#include "tools/CliHost.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnfxC.h"
#include "common/util/VnRegistry.h"
#include "common/VnPreset.h"
#include "effect/KvParamIndex.h"
#include "platform/win32/desktop.h"
#include "tests/common/TestEffect.h"
#include "tests/support/TestDesktop.h"

namespace {

// A generic product over the test effect: Gain dB, Freq Hz, Mode, Enable, Unbound.
constexpr int kParams = TestEffect::kParams;
constexpr float kRow0[kParams] = {0.0f, 1000.0f, 0.0f, 1.0f, 0.0f};
constexpr float kRow1[kParams] = {-6.0f, 1000.0f, 2.0f, 1.0f, 0.0f};
constexpr VnFactoryPreset kRows[] = {{"Unity", kRow0}, {"Down Six", kRow1}};
constexpr VnProductInfo kInfo = {"Cli Test", "Software\\Vornhelm\\CliTest"};

VnProductDesc MakeDesc() {
  VnProductDesc desc{};
  desc.name = "Cli Test";
  desc.presetFileName = "Cli Test";
  desc.effectModule = "CliTest.dll";
  desc.ioModes = kIoModeMono | kIoModeMonoToStereo | kIoModeStereo;
  desc.ioModesMono = kIoModeMono;
  desc.fxFlags = VnFxConfigPushPerBlock;
  desc.factoryPresets = kRows;
  desc.factoryPresetCount = 2;
  desc.paramCount = kParams;
  desc.defaultIoMode = kIoModeStereo;
  desc.defaultSampleRate = 44100.0f;
  desc.productInfo = &kInfo;
  return desc;
}

class TestEffectPlugin : public VnPluginC {
 public:
  using VnPluginC::VnPluginC;
  CwFrame* CreateEditor() override { return nullptr; }
  VnfxC* CreateEffect() override { return new TestEffect; }
};

struct Audio {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved
  long Frames() const { return channels ? static_cast<long>(samples.size()) / channels : 0; }
  float At(long frame, int channel) const { return samples[static_cast<size_t>(frame * channels + channel)]; }
};

bool WriteAudio(const std::string& path, const Audio& a, int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT) {
  SF_INFO info{};
  info.samplerate = a.rate;
  info.channels = a.channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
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

// A sine per channel (channel c at 220 * (c + 1) Hz) at -6 dBFS.
Audio Sines(int rate, int channels, long frames) {
  Audio a{rate, channels, std::vector<float>(static_cast<size_t>(frames * channels))};
  for (long n = 0; n < frames; ++n)
    for (int c = 0; c < channels; ++c)
      a.samples[static_cast<size_t>(n * channels + c)] =
          static_cast<float>(0.5 * std::sin(2.0 * M_PI * 220.0 * (c + 1) * n / rate));
  return a;
}

struct CliRun {
  int code = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(FILE* f) {
  std::string s;
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

class CliHostTest : public DesktopTest {
 protected:
  CliRun Cli(std::vector<std::string> args, bool quiet = true) {
    args.insert(args.begin(), {"kelvarine5-cli", "--home", root_.path()});
    if (quiet) args.insert(args.begin() + 3, "--quiet");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    CliRun r;
    r.code = RunCliHost(static_cast<int>(argv.size()), argv.data(), &plugin, out, err);
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
  }
  std::string In(const char* name) { return files_.File(name); }
  bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  VnProductDesc desc = MakeDesc();
  TestEffectPlugin plugin{&desc};
  TempDir files_;
};

TEST_F(CliHostTest, ProcessesAStereoFileInHostBlocksKeepingItsLength) {
  const Audio in = Sines(48000, 2, 48000 + 123);
  ASSERT_TRUE(WriteAudio(In("in.wav"), in));
  for (int block : {512, 7, 4096}) {
    SCOPED_TRACE(block);
    const std::string out = In("out.wav");
    const CliRun r = Cli({In("in.wav"), out, "--block", std::to_string(block), "Gain=-6"});
    ASSERT_EQ(r.code, kCliOk) << r.err;
    EXPECT_NE(r.out.find("I/O mode 8 (2 in, 2 out)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("set: Gain = -6"), std::string::npos) << r.out;
    const Audio got = ReadAudio(out);
    EXPECT_EQ(got.rate, 48000);
    ASSERT_EQ(got.channels, 2);
    ASSERT_EQ(got.Frames(), in.Frames());
    const double gain = std::pow(10.0, -6.0 / 20.0);
    for (long n : {0L, 1L, 511L, 512L, 30000L, in.Frames() - 1})
      for (int c = 0; c < 2; ++c) EXPECT_NEAR(got.At(n, c), in.At(n, c) * gain, 1e-6) << n;
    EXPECT_FALSE(Exists(out + ".part"));
  }
}

TEST_F(CliHostTest, AMonoFileRunsInTheModeTheRuleChooses) {
  const Audio in = Sines(44100, 1, 10000);
  ASSERT_TRUE(WriteAudio(In("mono.flac"), in, SF_FORMAT_FLAC | SF_FORMAT_PCM_24));
  const CliRun r = Cli({In("mono.flac"), In("mono-out.wav")});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.out.find("I/O mode 1 (1 in, 1 out)"), std::string::npos) << r.out;
  const Audio got = ReadAudio(In("mono-out.wav"));
  EXPECT_EQ(got.channels, 1);
  EXPECT_EQ(got.Frames(), in.Frames());
  EXPECT_NEAR(got.At(5000, 0), in.At(5000, 0), 1e-6);  // 24-bit input, unity gain
  EXPECT_NE(r.out.find("latency: 0 frames"), std::string::npos) << r.out;
}

TEST_F(CliHostTest, PresetsByNumberByNameAndFromAUserFile) {
  const Audio in = Sines(48000, 2, 2000);
  ASSERT_TRUE(WriteAudio(In("in.wav"), in));
  const double down6 = std::pow(10.0, -6.0 / 20.0);

  CliRun r = Cli({"--preset", "1", In("in.wav"), In("a.wav")});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.out.find("preset: \"Down Six\" (factory 1)"), std::string::npos) << r.out;
  EXPECT_NEAR(ReadAudio(In("a.wav")).At(100, 0), in.At(100, 0) * down6, 1e-6);

  r = Cli({"--preset", "down six", In("in.wav"), In("b.wav"), "Gain=+3"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NEAR(ReadAudio(In("b.wav")).At(100, 1), in.At(100, 1) * std::pow(10.0, 3.0 / 20.0), 1e-6);

  // A user file: another product's preset first, then two of this one.
  FILE* f = std::fopen(In("mine.txt").c_str(), "wb");
  for (auto [name, plug, gain] : {std::tuple{"Loud", "Other Product", 12.0f}, std::tuple{"Quiet", "Cli Test", -12.0f},
                                  std::tuple{"Half", "Cli Test", -6.0f}}) {
    VnPreset* p = NewPreset(name, plug, 547, kParams);
    std::copy(kRow0, kRow0 + kParams, p->values);
    p->values[0] = gain;
    WritePreset(f, p);
    DeletePreset(p);
  }
  std::fclose(f);
  r = Cli({"--preset-file", In("mine.txt"), In("in.wav"), In("c.wav")});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.out.find("preset: \"Quiet\""), std::string::npos) << r.out;
  EXPECT_NEAR(ReadAudio(In("c.wav")).At(100, 0), in.At(100, 0) * std::pow(10.0, -12.0 / 20.0), 1e-6);
  r = Cli({"--preset-file", In("mine.txt"), "--preset", "Half", In("in.wav"), In("d.wav")});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NEAR(ReadAudio(In("d.wav")).At(100, 0), in.At(100, 0) * down6, 1e-6);
  r = Cli({"--preset-file", In("mine.txt"), "--preset", "Loud", In("in.wav"), In("e.wav")});
  EXPECT_EQ(r.code, kCliFailed);
  EXPECT_FALSE(Exists(In("e.wav")));
}

TEST_F(CliHostTest, ParameterValuesByNumberUnitsAndLabel) {
  ASSERT_TRUE(WriteAudio(In("in.wav"), Sines(48000, 2, 100)));
  const CliRun r = Cli({In("in.wav"), In("out.wav"), "freq=1k", "--set", "Mode = 3", "Enable=Off"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.out.find("set: Freq = 1.00 kHz"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("set: Mode = "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("set: Enable = Off"), std::string::npos) << r.out;
}

TEST_F(CliHostTest, ErrorsFailCleanlyAndWriteNothing) {
  ASSERT_TRUE(WriteAudio(In("in.wav"), Sines(48000, 2, 1000)));
  ASSERT_TRUE(WriteAudio(In("slow.wav"), Sines(4000, 1, 1000)));
  ASSERT_TRUE(WriteAudio(In("fast.wav"), Sines(192001, 2, 1000)));
  ASSERT_TRUE(WriteAudio(In("quad.wav"), Sines(48000, 4, 1000)));
  ASSERT_TRUE(WriteAudio(In("in.aiff"), Sines(48000, 2, 1000), SF_FORMAT_AIFF | SF_FORMAT_FLOAT));
  ASSERT_TRUE(WriteFileBytes(In("text.wav"), "this is not audio\n"));
  const std::string existing = In("existing.wav");
  ASSERT_TRUE(WriteFileBytes(existing, "keep me"));

  const struct {
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {{In("missing.wav"), existing}, kCliFailed, "no such file"},
      {{In("text.wav"), existing}, kCliFailed, "cannot read"},
      {{In("in.aiff"), existing}, kCliFailed, "not a WAV or FLAC file"},
      {{In("slow.wav"), existing}, kCliFailed, "sample rate of 4000 Hz"},
      {{In("fast.wav"), existing}, kCliFailed, "sample rate of 192001 Hz"},
      {{In("quad.wav"), existing}, kCliFailed, "4 channels"},
      {{"--preset", "Nope", In("in.wav"), existing}, kCliFailed, "unknown preset 'Nope'"},
      {{"--preset", "2", In("in.wav"), existing}, kCliFailed, "unknown preset '2'"},
      {{"--preset-file", In("missing.txt"), In("in.wav"), existing}, kCliFailed, "cannot open the preset file"},
      {{In("in.wav"), existing, "Comp9 Thresh=-20"}, kCliFailed, "unknown parameter 'Comp9 Thresh'"},
      {{In("in.wav"), existing, "Gain=loud"}, kCliFailed, "'loud' is not a value of 'Gain'"},
      {{In("in.wav"), existing, "Gain="}, kCliFailed, "is not NAME=VALUE"},
      {{In("in.wav"), In("out.mp3")}, kCliFailed, "must end in .wav or .flac"},
      {{In("in.wav")}, kCliUsage, "one INPUT and one OUTPUT"},
      {{"--block", "0", In("in.wav"), existing}, kCliUsage, "--block takes"},
      {{"--frobnicate", In("in.wav"), existing}, kCliUsage, "unknown option"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(existing), "keep me");
    EXPECT_FALSE(Exists(existing + ".part"));
    EXPECT_FALSE(Exists(In("out.mp3")));
  }
}

TEST_F(CliHostTest, ListsAndTheHostsSettingsFile) {
  CliRun r = Cli({"--list-presets"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.out.find("  0  Unity\n  1  Down Six\n"), std::string::npos) << r.out;
  r = Cli({"--list-params"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.out.find("  0  Gain"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  4  Unbound"), std::string::npos) << r.out;
  // The plug-in found its user preset folder.
  EXPECT_TRUE(Exists(root_.path() + "/AppData/Vornhelm"));

  // The host keeps its registry between runs: what the file held is loaded and saved again.
  const std::string settings = root_.path() + "/settings.reg";
  ASSERT_TRUE(Exists(settings));
  ASSERT_TRUE(WriteRegistryDword("Software\\Vornhelm\\CliTest", "KVEQRange", 24));
  ASSERT_TRUE(desktop::SaveRegistry(settings));
  desktop::ResetRegistry();
  ASSERT_EQ(Cli({"--list-presets"}).code, kCliOk);
  desktop::ResetRegistry();
  ASSERT_TRUE(desktop::LoadRegistry(settings));
  DWORD range = 0;
  EXPECT_TRUE(ReadRegistryDword("Software\\Vornhelm\\CliTest", "KVEQRange", &range));
  EXPECT_EQ(range, 24u);
}

TEST_F(CliHostTest, LongFilesShowProgress) {
  ASSERT_TRUE(WriteAudio(In("long.wav"), Sines(8000, 1, 8000 * 11)));
  CliRun r = Cli({In("long.wav"), In("long-out.wav")});
  ASSERT_EQ(r.code, kCliOk);
  EXPECT_EQ(r.err, "");  // --quiet
  r = Cli({In("long.wav"), In("long-out.wav")}, false);
  ASSERT_EQ(r.code, kCliOk);
  EXPECT_NE(r.err.find("processing: 10%\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("processing: 100%\n"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// --- The product itself, through the module's plug-in object ---

class CliProductTest : public CliHostTest {
 protected:
  CliRun Product(std::vector<std::string> args) {
    args.insert(args.begin(), {"kelvarine5-cli", "--home", root_.path(), "--quiet"});
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    CliRun r;
    r.code = RunCliHost(static_cast<int>(argv.size()), argv.data(), gPlugin, out, err);
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
  }
};

int PrintedLatency(const std::string& out) {
  const auto at = out.find("latency: ");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 9);
}

TEST_F(CliProductTest, EndToEndLengthLatencyMetersAndAnalyser) {
  const Audio in = Sines(44100, 2, 44100 + 17);
  ASSERT_TRUE(WriteAudio(In("in.wav"), in));
  const VnProductDesc* desc = gPlugin->desc;
  const int row = 2;  // a factory row, by name
  const std::vector<std::string> settings = {"Comp1 Enable=On", "Comp1 Look=5 ms", "Limiter Enable=On"};
  std::vector<std::string> args = {"--preset", desc->factoryPresets[row].name, In("in.wav"), In("out.wav")};
  args.insert(args.end(), settings.begin(), settings.end());
  const CliRun r = Product(args);
  ASSERT_EQ(r.code, kCliOk) << r.err;

  const Audio got = ReadAudio(In("out.wav"));
  EXPECT_EQ(got.channels, 2);
  EXPECT_EQ(got.rate, 44100);
  EXPECT_EQ(got.Frames(), in.Frames());

  // The same instance state opened directly: its latency is what was printed.
  VnFxHostC host(gPlugin);
  host.SetSampleRate(44100.0f);
  ASSERT_TRUE(host.Open());
  for (int i = 0; i < desc->paramCount; ++i) host.SetParamValue(i, desc->factoryPresets[row].values[i], 0);
  host.SetParamValue(KvDynIndex(kKvComp1, kDynEnable), 1, 0);
  host.SetParamValue(KvDynIndex(kKvComp1, kDynLook), kLook5Ms, 0);
  host.SetParamValue(kKvLimiterEnable, 1, 0);
  const int latency = host.GetEffect()->GetLatency();
  EXPECT_GE(latency, 220 + 2 * 66);
  EXPECT_EQ(PrintedLatency(r.out), latency) << r.out;

  EXPECT_NE(r.out.find("Output         peak"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("analyser (dB"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1.0 kHz"), std::string::npos) << r.out;
}

TEST_F(CliProductTest, AMonoFileAndTheLists) {
  ASSERT_TRUE(WriteAudio(In("mono.wav"), Sines(48000, 1, 5000)));
  CliRun r = Product({In("mono.wav"), In("mono-out.flac"), "EQ1 Freq=1k", "EQ1 Type=Hi Shelf"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.out.find("I/O mode 1 (1 in, 1 out)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("set: EQ1 Type = Hi Shelf"), std::string::npos) << r.out;
  const Audio got = ReadAudio(In("mono-out.flac"));
  EXPECT_EQ(got.channels, 1);
  EXPECT_EQ(got.Frames(), 5000);

  r = Product({"--preset", "No Such Preset", In("mono.wav"), In("never.wav")});
  EXPECT_EQ(r.code, kCliFailed);
  EXPECT_FALSE(Exists(In("never.wav")));

  r = Product({"--list-presets"});
  ASSERT_EQ(r.code, kCliOk);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), gPlugin->desc->factoryPresetCount) << r.out;
  r = Product({"--list-params"});
  ASSERT_EQ(r.code, kCliOk);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), kKvParamCount) << r.out;
  EXPECT_NE(r.out.find("Comp1 Thresh"), std::string::npos);
}

}  // namespace

TEST_F(CliHostTest, ASettingsFileThatCannotBeReadIsLeftAsItIs) {
  // A broken line stops the load; the host runs without the settings but must not replace
  // the file with the little it knows at the end of the run.
  const std::string settings = root_.path() + "/settings.reg";
  const std::string damaged =
      "[HKEY_CURRENT_USER\\Software\\Vornhelm\\CliTest]\n\"KVEQRange\"=dword:00000018\nnot a value line\n";
  {
    std::FILE* f = std::fopen(settings.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(damaged.c_str(), f);
    std::fclose(f);
  }
  CliRun r = Cli({"--list-presets"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.err.find("could not read the settings"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("left as it is"), std::string::npos) << r.err;
  std::FILE* f = std::fopen(settings.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), damaged);
}
