/*
 * Drives the command-line host end to end through RunCli. A generic product over TestEffect checks
 * file processing, presets, parameter parsing, protection of the output file, stopping by signal,
 * lists, settings and report texts; CliProductTest then runs the same host over the linked
 * product's gPlugin. Each Cli call puts the program name and --home at the test's root in front
 * and, unless asked otherwise, --quiet. Input and output files live in a second TempDir, files_,
 * apart from the home folder, so the checks for leftover .part files and for what the home holds
 * stay separate.
 */
#include "tools/CliHost.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnPreset.h"
#include "common/VnfxC.h"
#include "common/util/VnRegistry.h"
#include "effect/KvParamIndex.h"
#include "platform/win32/desktop.h"
#include "tests/common/TestEffect.h"
#include "tests/support/TestDesktop.h"
#include "tests/tools/CliTestRun.h"
#include "tools/KvCliReport.h"

namespace {

// A generic product over the test effect: Gain dB, Freq Hz, Mode, Enable, Unbound.
constexpr int kParams = TestEffect::kParams;
// Values are in parameter order: Gain 0 dB, Freq 1000 Hz, Mode 0, Enable 1, Unbound 0. Row 1
// differs only in Gain -6 and Mode 2.
constexpr float kRow0[kParams] = {0.0f, 1000.0f, 0.0f, 1.0f, 0.0f};
constexpr float kRow1[kParams] = {-6.0f, 1000.0f, 2.0f, 1.0f, 0.0f};
// Two factory rows, so --preset 1 is Down Six and --preset 2 is refused as unknown.
constexpr VnFactoryPreset kRows[] = {{"Unity", kRow0}, {"Down Six", kRow1}};
// The settings key is where the host's runs keep registry values such as KVEQRange.
constexpr VnProductInfo kInfo = {"Cli Test", "Software\\Vornhelm\\CliTest"};

VnProductDesc MakeDesc() {
  VnProductDesc desc{};
  desc.name = "Cli Test";
  desc.presetFileName = "Cli Test";
  desc.effectModule = "CliTest.dll";
  // From these modes, the tests below expect a mono file to run in I/O mode 1 and a stereo file in
  // mode 8.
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

class CliHostTest : public DesktopTest {
 protected:
  CliRun Cli(std::vector<std::string> args, bool quiet = true) {
    args.insert(args.begin(), {"kelvarine5-cli", "--home", root_.path()});
    // --quiet goes right after the home arguments, at index 3, ahead of the test's own arguments;
    // LongFilesShowProgress passes false to see progress lines.
    if (quiet) args.insert(args.begin() + 3, "--quiet");
    // No report object is passed here; CliProductTest passes a KvCliReport for the product's
    // meters and analyser.
    return RunCli(args, &plugin, nullptr);
  }
  std::string In(const char* name) { return files_.File(name); }
  bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  VnProductDesc desc = MakeDesc();
  // plugin is built from &desc, so desc has to be declared first in order to be constructed first.
  TestEffectPlugin plugin{&desc};
  // A second temporary folder for input and output files, kept apart from the home at root_.
  TempDir files_;
};

TEST_F(CliHostTest, ProcessesAStereoFileInHostBlocksKeepingItsLength) {
  // 48000 + 123 frames, so none of the block sizes tried divides the length and the last block is
  // partial; e.g. 48123 = 93 * 512 + 507.
  const Audio in = Sines(48000, 2, 48000 + 123);
  ASSERT_TRUE(WriteAudio(In("in.wav"), in));
  for (int block : {512, 7, 4096}) {
    SCOPED_TRACE(block);
    const std::string out = In("out.wav");
    const CliRun r = Cli({In("in.wav"), out, "--block", std::to_string(block), "Gain=-6"});
    ASSERT_EQ(r.code, kCliOk) << r.err;
    // A stereo file runs in stereo, and the report gives the mode's pin counts.
    EXPECT_NE(r.out.find("I/O mode 8 (2 in, 2 out)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("set: Gain = -6"), std::string::npos) << r.out;
    const Audio got = ReadAudio(out);
    EXPECT_EQ(got.rate, 48000);
    ASSERT_EQ(got.channels, 2);
    ASSERT_EQ(got.Frames(), in.Frames());
    // -6 dB as a linear factor: 10^(-6/20), about 0.501.
    const double gain = std::pow(10.0, -6.0 / 20.0);
    // Frames on either side of a block edge (511, 512) and the last frame check that blocks are
    // joined without gaps or shifts.
    for (long n : {0L, 1L, 511L, 512L, 30000L, in.Frames() - 1})
      for (int c = 0; c < 2; ++c) EXPECT_NEAR(got.At(n, c), in.At(n, c) * gain, 1e-6) << n;
    // No temporary OUTPUT.part is left after a successful run.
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

  // Factory row 1 chosen by number; the report names it and gives its index.
  CliRun r = Cli({"--preset", "1", In("in.wav"), In("a.wav")});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.out.find("preset: \"Down Six\" (factory 1)"), std::string::npos) << r.out;
  EXPECT_NEAR(ReadAudio(In("a.wav")).At(100, 0), in.At(100, 0) * down6, 1e-6);

  // Preset names match regardless of case, and a NAME=VALUE given after the preset overrides its
  // Gain.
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
  // With --preset-file and no --preset, the run uses the file's first preset of this product,
  // Quiet, passing over the other product's Loud.
  r = Cli({"--preset-file", In("mine.txt"), In("in.wav"), In("c.wav")});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.out.find("preset: \"Quiet\""), std::string::npos) << r.out;
  EXPECT_NEAR(ReadAudio(In("c.wav")).At(100, 0), in.At(100, 0) * std::pow(10.0, -12.0 / 20.0), 1e-6);
  r = Cli({"--preset-file", In("mine.txt"), "--preset", "Half", In("in.wav"), In("d.wav")});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NEAR(ReadAudio(In("d.wav")).At(100, 0), in.At(100, 0) * down6, 1e-6);
  // Loud belongs to another product, so asking for it by name fails and no output file is created.
  r = Cli({"--preset-file", In("mine.txt"), "--preset", "Loud", In("in.wav"), In("e.wav")});
  EXPECT_EQ(r.code, kCliFailed);
  EXPECT_FALSE(Exists(In("e.wav")));
}

TEST_F(CliHostTest, ParameterValuesByNumberUnitsAndLabel) {
  ASSERT_TRUE(WriteAudio(In("in.wav"), Sines(48000, 2, 100)));
  // Parameter names match regardless of case ('freq'), values take a k suffix, and --set accepts
  // spaces around '='.
  const CliRun r = Cli({In("in.wav"), In("out.wav"), "freq=1k", "--set", "Mode = 3", "Enable=Off"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.out.find("set: Freq = 1.00 kHz"), std::string::npos) << r.out;
  // Only the Mode line is checked here, not the label that 3 gets.
  EXPECT_NE(r.out.find("set: Mode = "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("set: Enable = Off"), std::string::npos) << r.out;
}

// Wraps text in single quotes, the way the host's messages quote paths.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  quoted.append(text).append("'");
  return quoted;
}

// Temporary files the host left in a folder (a user's own "<name>.part" is not one of them).
std::vector<std::string> LeftoverTemporaries(const std::string& folder, const std::string& usersOwn = "") {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // More than five characters, so a file named just '.part' is not counted. usersOwn is compared
    // as a whole path, built the same way the iterator builds its paths.
    if (name.size() > 5 && name.ends_with(".part") && entry.path().string() != usersOwn) found.push_back(name);
  }
  return found;
}

// Sets the length a WAV file's data chunk declares.
bool SetWavDataSize(const std::string& path, uint32_t size) {
  std::string bytes = ReadFileBytes(path);
  // Takes the first 'data' bytes as the chunk id; its 4-byte length follows it, and the check
  // makes sure those 4 bytes are inside the file.
  const size_t at = bytes.find("data");
  if (at == std::string::npos || at + 8 > bytes.size()) return false;
  // Least significant byte first; e.g. 0xFFFFFFFF writes four 0xFF bytes.
  for (int i = 0; i < 4; ++i) bytes[at + 4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  return WriteFileBytes(path, bytes);
}

// Every command line either does what it says or refuses with a message and changes nothing:
// the exit code, a fragment of the report or the errors, and what OUTPUT holds afterwards.
TEST_F(CliHostTest, CommandLinesDoWhatTheySayOrChangeNothing) {
  const Audio in = Sines(48000, 2, 1000);
  const std::string input = In("in.wav");
  ASSERT_TRUE(WriteAudio(input, in));
  // 4000 Hz and 192001 Hz lie on either side of the 8000 to 192000 Hz that the help text gives.
  ASSERT_TRUE(WriteAudio(In("slow.wav"), Sines(4000, 1, 1000)));
  ASSERT_TRUE(WriteAudio(In("fast.wav"), Sines(192001, 2, 1000)));
  // Four channels, more than the mono or stereo the host accepts.
  ASSERT_TRUE(WriteAudio(In("quad.wav"), Sines(48000, 4, 1000)));
  // An AIFF file, which is refused: only WAV and FLAC are read.
  ASSERT_TRUE(WriteAudio(In("in.aiff"), Sines(48000, 2, 1000), SF_FORMAT_AIFF | SF_FORMAT_FLOAT));
  ASSERT_TRUE(WriteFileBytes(In("text.wav"), "this is not audio\n"));
  const std::string out = In("out.wav");
  const std::string usersPart = out + ".part";  // the user's own file of that name
  // Checked after every case: the host must not touch a user's file that happens to have OUTPUT's
  // temporary name.
  ASSERT_TRUE(WriteFileBytes(usersPart, "mine"));
  const std::string readOnly = In("read-only.wav");
  ASSERT_TRUE(WriteFileBytes(readOnly, "keep me"));
  // Readable but not writable even by its owner, so the host has to refuse it as read-only.
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  // The link targets are relative, so they resolve inside the files folder; the symbolic link and
  // the hard link both reach the input by another path.
  std::filesystem::create_symlink("in.wav", In("link-to-in.wav"));
  std::filesystem::create_hard_link(input, In("hard-link-to-in.wav"));
  std::filesystem::create_directory(In("sub"));
  std::filesystem::create_directory(In("folder.wav"));
  // Both links point into sub at files that do not exist before a case; a run writes through the
  // link, creating the target, while the link itself stays a link.
  std::filesystem::create_symlink("sub/target.wav", In("link.wav"));
  std::filesystem::create_symlink("sub/new.wav", In("dangling.wav"));
  const std::string nowhere = In("nowhere/out.wav");
  // Files shorter than their headers say, a WAV whose header leaves its length open (as a
  // recorder leaves it while it writes), and preset files with a line no preset file has.
  ASSERT_TRUE(WriteAudio(In("short.wav"), Sines(48000, 2, 20000)));
  // The header claims 77777 frames but only 20000 were written, so the host has to report 57777
  // missing.
  ASSERT_TRUE(SetWavDataSize(In("short.wav"), 77777 * 2 * sizeof(float)));
  ASSERT_TRUE(WriteAudio(In("short.flac"), Sines(48000, 2, 77777), SF_FORMAT_FLAC | SF_FORMAT_PCM_24));
  // Cutting the FLAC down to a third of its bytes leaves fewer frames than its header declares.
  std::filesystem::resize_file(In("short.flac"), std::filesystem::file_size(In("short.flac")) / 3);
  ASSERT_TRUE(WriteAudio(In("open-length.wav"), in));
  // With this length, the case expects the 1000 frames that are actually there to be read and
  // processed.
  ASSERT_TRUE(SetWavDataSize(In("open-length.wav"), 0xFFFFFFFFu));
  const std::string halfPreset =
      "preset name = \"Half\", plug = Cli Test, version = 547, numparam = 5\r\n"
      "-6 1000 0 1 0\r\n";
  ASSERT_TRUE(WriteFileBytes(In("long-line.txt"), halfPreset + std::string(2 << 20, '7') + "\r\n"));
  // Modules with one input, found in the folder the build defines; each channel of a stereo file
  // gets its own instance of them.
  const std::string oneIn = std::string(KV_VST_CHANNEL_MODULE_DIR) + "/OneChannel_1in1out.so";
  const std::string oneInTwoOut = std::string(KV_VST_CHANNEL_MODULE_DIR) + "/OneChannel_1in2out.so";

  // What the case's output path must hold afterwards: unchanged, missing, the input at gainDb, or
  // each channel halved and one frame late.
  enum Holds { kKept, kAbsent, kAudio, kHalfALateEach };
  const struct {
    std::vector<std::string> args;  // INPUT and OUTPUT included
    int code;
    std::string message;  // in the report or the errors
    std::string output;   // the file that is checked afterwards
    Holds holds;
    double gainDb = 0.0;  // kAudio: the input at this gain
  } cases[] = {
      // Values: numbers in units for every parameter, labels in any case, k, units, marks.
      {{input, out, "Gain=-6"}, kCliOk, "set: Gain = -6.0 dB", out, kAudio, -6.0},
      {{input, out, "gain = -6 DB"}, kCliOk, "set: Gain = -6.0 dB", out, kAudio, -6.0},
      {{input, out, "--set", "Gain=+3"}, kCliOk, "set: Gain = 3.0 dB", out, kAudio, 3.0},
      {{input, out, "Gain=-0.01"}, kCliOk, "set: Gain = 0.0 dB", out, kAudio, -0.01},
      {{input, out, "Enable=1"}, kCliOk, "set: Enable = On", out, kAudio},
      {{input, out, "Enable=0"}, kCliOk, "set: Enable = Off", out, kAudio},
      {{input, out, "Enable=oN"}, kCliOk, "set: Enable = On", out, kAudio},
      {{input, out, "Mode=2"}, kCliOk, "set: Mode = Vintage", out, kAudio},
      {{input, out, "Mode=vnt   rms"}, kCliOk, "set: Mode = Vnt RMS", out, kAudio},
      {{input, out, "Mode=vntrms"}, kCliOk, "set: Mode = Vnt RMS", out, kAudio},
      {{input, out, "Freq=1.5k"}, kCliOk, "set: Freq = 1.50 kHz", out, kAudio},
      {{input, out, "Freq=1.5 kHz"}, kCliOk, "set: Freq = 1.50 kHz", out, kAudio},
      {{input, out, "Freq=20000 Hz"}, kCliOk, "set: Freq = 20.0 kHz", out, kAudio},
      {{input, out, "Freq=20"}, kCliOk, "set: Freq = 20 Hz", out, kAudio},
      // Out of range, not whole, trailing text: refused, naming the range.
      {{input, out, "Gain=25"}, kCliFailed, "'25' is outside the range of 'Gain': -24 .. 24 dB", out, kKept},
      {{input, out, "Freq=25k"}, kCliFailed, "'25k' is outside the range of 'Freq': 20 .. 20000 Hz", out, kKept},
      {{input, out, "Freq=5"}, kCliFailed, "'5' is outside the range of 'Freq'", out, kKept},
      {{input, out, "Enable=2"}, kCliFailed, "'2' is outside the range of 'Enable': 0 .. 1 (0 Off, 1 On)", out, kKept},
      {{input, out, "Mode=1.5"}, kCliFailed, "'1.5' is not a value of 'Mode': it takes a whole number", out, kKept},
      {{input, out, "Gain=-20,5"}, kCliFailed, "'-20,5' is not a value of 'Gain'", out, kKept},
      {{input, out, "Gain=6dBx"}, kCliFailed, "'6dBx' is not a value of 'Gain'", out, kKept},
      {{input, out, "Gain=-20 junk"}, kCliFailed, "'-20 junk' is not a value of 'Gain'", out, kKept},
      {{input, out, "Gain=-0x14"}, kCliFailed, "'-0x14' is not a value of 'Gain'", out, kKept},
      {{input, out, "Gain=6s"}, kCliFailed, "'6s' is not a value of 'Gain'", out, kKept},
      {{input, out, "Gain=nan"}, kCliFailed, "'nan' is not a value of 'Gain'", out, kKept},
      {{input, out, "Gain=1e999"}, kCliFailed, "'1e999' is not a value of 'Gain'", out, kKept},
      {{input, out, "Gain=loud"}, kCliFailed, "'loud' is not a value of 'Gain'", out, kKept},
      {{input, out, "Mode=Warm"},
       kCliFailed,
       "0 to 4 (0 Clean, 1 Cln RMS, 2 Vintage, 3 Vnt RMS, 4 VntWarm) or",
       out,
       kKept},
      {{input, out, "Gain=6", "Mode=9"}, kCliFailed, "outside the range of 'Mode'", out, kKept},
      {{input, out, "Gain="}, kCliFailed, "is not NAME=VALUE", out, kKept},
      {{input, out, "Comp9 Thresh=-20"}, kCliFailed, "unknown parameter 'Comp9 Thresh'", out, kKept},
      // Inputs, presets and formats.
      {{In("missing.wav"), out}, kCliFailed, "no such file", out, kKept},
      {{In("text.wav"), out}, kCliFailed, "cannot read", out, kKept},
      {{In("in.aiff"), out}, kCliFailed, "not a WAV or FLAC file", out, kKept},
      {{In("slow.wav"), out}, kCliFailed, "sample rate of 4000 Hz", out, kKept},
      {{In("fast.wav"), out}, kCliFailed, "sample rate of 192001 Hz", out, kKept},
      {{In("quad.wav"), out}, kCliFailed, "4 channels", out, kKept},
      {{"--preset", "Nope", input, out}, kCliFailed, "unknown preset 'Nope'", out, kKept},
      {{"--preset", "2", input, out}, kCliFailed, "unknown preset '2'", out, kKept},
      {{"--preset-file", In("missing.txt"), input, out}, kCliFailed, "cannot open the preset file", out, kKept},
      {{input, In("out.mp3")}, kCliFailed, "must end in .wav or .flac", In("out.mp3"), kAbsent},
      {{In("short.wav"), out},
       kCliFailed,
       "error: '" + In("short.wav") + "' ends early: its header declares 77777 frames, 20000 could be read " +
           "(57777 missing)\n",
       out,
       kKept},
      {{In("short.flac"), out}, kCliFailed, "' ends early: its header declares 77777 frames, ", out, kKept},
      {{In("open-length.wav"), out}, kCliOk, "1000 frames", out, kAudio},
      {{"--preset-file", "/dev/zero", input, out},
       kCliFailed,
       "warning: '/dev/zero' line 1: a line longer than 1 MiB; using the presets before it\n"
       "error: '/dev/zero' holds no preset of Cli Test\n",
       out,
       kKept},
      {{"--preset-file", In("long-line.txt"), input, out},
       kCliOk,
       "line 3: a line longer than 1 MiB; using the presets before it",
       out,
       kAudio,
       -6.0},
      // A module of one channel runs once for each channel of a stereo file.
      {{"--vst", oneIn, input, out},
       kCliOk,
       "pins 1 in, 1 out in each of 2 instances, one per channel",
       out,
       kHalfALateEach},
      {{"--vst", oneInTwoOut, input, out},
       kCliOk,
       "pins 1 in, 2 out in each of 2 instances, one per channel",
       out,
       kHalfALateEach},
      // The output: never the input, never a protected file; links are followed.
      {{input, input}, kCliFailed, "is the input file", input, kKept},
      {{input, In("link-to-in.wav")}, kCliFailed, Quoted(In("link-to-in.wav")) + " is the input file", input, kKept},
      {{input, In("hard-link-to-in.wav")}, kCliFailed, "is the input file", input, kKept},
      {{input, In("./in.wav")}, kCliFailed, "is the input file", input, kKept},
      {{input, readOnly}, kCliFailed, Quoted(readOnly) + " is read-only", readOnly, kKept},
      {{input, In("folder.wav")}, kCliFailed, "is a folder", In("folder.wav"), kKept},
      {{input, nowhere}, kCliFailed, "cannot write " + Quoted(nowhere) + ": No such file or directory", nowhere, kAbsent},
      {{input, In("link.wav"), "Gain=-12"}, kCliOk, "written: " + In("link.wav"), In("sub/target.wav"), kAudio, -12.0},
      {{input, In("dangling.wav")}, kCliOk, "written: " + In("dangling.wav"), In("sub/new.wav"), kAudio},
      // The command line itself.
      {{input}, kCliUsage, "one INPUT and one OUTPUT", out, kKept},
      {{"--block", "0", input, out}, kCliUsage, "--block takes 1 to 65536 frames", out, kKept},
      {{"--frobnicate", input, out}, kCliUsage, "unknown option", out, kKept},
      {{"--preset", "", input, out}, kCliUsage, "--preset needs a name", out, kKept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back() + " -> " + c.message);
    // Each case starts with OUTPUT holding 'keep me', so kKept cases can tell that it was not
    // touched.
    ASSERT_TRUE(WriteFileBytes(out, "keep me"));
    // The link targets are removed, so each link case has to create its target itself.
    std::filesystem::remove(In("sub/target.wav"));
    std::filesystem::remove(In("sub/new.wav"));
    // Folders and missing paths count as empty, so cases like folder.wav can still be checked as
    // kept.
    const std::string before =
        Exists(c.output) && !std::filesystem::is_directory(c.output) ? ReadFileBytes(c.output) : "";
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    // The message may be in the report or in the errors, so both are searched.
    EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
    switch (c.holds) {
      case kKept:
        EXPECT_TRUE(Exists(c.output));
        if (!std::filesystem::is_directory(c.output)) {
          EXPECT_EQ(ReadFileBytes(c.output), before);
        }
        break;
      case kAbsent:
        EXPECT_FALSE(Exists(c.output));
        break;
      case kAudio: {
        const Audio got = ReadAudio(c.output);
        // The output must keep the input's length, whatever gain was set.
        ASSERT_EQ(got.Frames(), in.Frames());
        const double gain = std::pow(10.0, c.gainDb / 20.0);
        // Channel 1 at the first, a middle and the last frame; a gainDb of 0 means unity.
        for (long n : {0L, 100L, in.Frames() - 1}) EXPECT_NEAR(got.At(n, 1), in.At(n, 1) * gain, 1e-6) << n;
        break;
      }
      case kHalfALateEach: {
        // Each channel its own instance's: half of its own previous frame.
        const Audio got = ReadAudio(c.output);
        ASSERT_EQ(got.channels, 2);
        ASSERT_EQ(got.Frames(), in.Frames());
        for (int ch = 0; ch < 2; ++ch)
          for (long n : {0L, 1L, 511L, 512L, 513L, in.Frames() - 1})
            EXPECT_EQ(got.At(n, ch), n == 0 ? 0.0f : 0.5f * in.At(n - 1, ch)) << ch << " " << n;
        break;
      }
    }
    // After every case, whatever it did: links stay links, the user's own .part is untouched, and
    // no temporary is left in either folder.
    EXPECT_TRUE(std::filesystem::is_symlink(In("link.wav")));
    EXPECT_EQ(ReadFileBytes(usersPart), "mine");
    EXPECT_EQ(LeftoverTemporaries(files_.path(), usersPart), std::vector<std::string>{});
    EXPECT_EQ(LeftoverTemporaries(In("sub")), std::vector<std::string>{});
  }
}

TEST_F(CliHostTest, TheResultKeepsTheModeOfTheFileItReplaces) {
  ASSERT_TRUE(WriteAudio(In("in.wav"), Sines(48000, 1, 100)));
  ASSERT_TRUE(WriteFileBytes(In("out.wav"), "old"));
  // An unusual mode (others may read, group may not), so a result written with a default mode
  // would not match it.
  std::filesystem::permissions(In("out.wav"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                                  std::filesystem::perms::others_read);
  ASSERT_EQ(Cli({In("in.wav"), In("out.wav")}).code, kCliOk);
  EXPECT_EQ(std::filesystem::status(In("out.wav")).permissions(), std::filesystem::perms::owner_read |
                                                                      std::filesystem::perms::owner_write |
                                                                      std::filesystem::perms::others_read);
}

// The effect's process call on its second block waits for a signal: the run is stopped while
// its temporary file exists.
class StallingEffect : public TestEffect {
 public:
  int Process(float** inputs, float** outputs, int frames) override {
    // pause blocks the process until a signal arrives, so the run stops at its second block with
    // its temporary file already created.
    if (++calls_ == 2) pause();
    return TestEffect::Process(inputs, outputs, frames);
  }

 private:
  int calls_ = 0;
};

class StallingPlugin : public VnPluginC {
 public:
  using VnPluginC::VnPluginC;
  CwFrame* CreateEditor() override { return nullptr; }
  VnfxC* CreateEffect() override { return new StallingEffect; }
};

TEST_F(CliHostTest, AStoppedRunRemovesItsTemporaryFileAndLeavesTheOutput) {
  ASSERT_TRUE(WriteAudio(In("in.wav"), Sines(48000, 2, 48000)));
  StallingPlugin stalling{&desc};
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    ASSERT_TRUE(WriteFileBytes(In("out.flac"), "keep me"));
    // Flushes every stdio buffer before fork, so output still buffered is not written twice, once
    // by each process.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // As a program started in the foreground: a background job starts with SIGINT ignored.
      std::signal(SIGINT, SIG_DFL);
      std::signal(SIGTERM, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      // Clears any blocked signals the child inherited, so SIGTERM and SIGINT can reach it.
      sigprocmask(SIG_SETMASK, &none, nullptr);
      const std::string home = root_.path();
      const std::string input = In("in.wav");
      const std::string output = In("out.flac");
      const char* argv[] = {"kelvarine5-cli", "--home", home.c_str(), "--quiet", input.c_str(), output.c_str()};
      // The child's report and errors go to /dev/null.
      FILE* sink = std::fopen("/dev/null", "w");
      RunCliHost(6, argv, &stalling, sink, sink);
      // _exit skips destructors, so the child does not remove the TempDir folders the parent still
      // uses; 99 marks a run that ended by itself instead of being stopped.
      _exit(99);  // not stopped
    }
    bool started = false;
    // Polls up to 2000 times, 5 ms apart (about 10 s), for a .part file to appear, which shows the
    // run has started writing.
    for (int wait = 0; wait < 2000 && !started; ++wait) {
      started = !LeftoverTemporaries(files_.path()).empty();
      if (!started) usleep(5000);
    }
    EXPECT_TRUE(started);
    kill(child, signal);
    int status = 0;
    pid_t ended = 0;
    // Waits up to about 10 s without blocking; a child still running after that is killed, so the
    // test cannot hang.
    for (int wait = 0; wait < 2000 && ended == 0; ++wait) {
      ended = waitpid(child, &status, WNOHANG);
      if (ended == 0) usleep(5000);
    }
    if (ended == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the run did not stop";
    }
    ASSERT_EQ(ended, child);
    // The child must end by the very signal it was sent rather than exit with a code; it must also
    // leave no .part file and keep the old output.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(LeftoverTemporaries(files_.path()), std::vector<std::string>{});
    EXPECT_EQ(ReadFileBytes(In("out.flac")), "keep me");
  }
}

// Lists read the home folder and write nothing in it; they take --preset, --preset-file and
// settings into account or refuse them.
TEST_F(CliHostTest, ListsWriteNothingAndShowWhatTheRunWouldUse) {
  // A home folder that does not exist yet: listing must not create it.
  const std::string home = files_.File("home");
  CliRun r = Cli({"--home", home, "--list-presets"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  // Factory rows are listed as a two-space indent, the number, two spaces and the name.
  EXPECT_NE(r.out.find("  0  Unity\n  1  Down Six\n"), std::string::npos) << r.out;
  r = Cli({"--home", home, "--list-params"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  // Neither list created the home folder.
  EXPECT_FALSE(Exists(home));

  std::filesystem::create_directories(home);
  // An empty settings file. After listing, it must still be empty and the home's only entry, so
  // lists neither save settings nor create the user preset folder.
  ASSERT_TRUE(WriteFileBytes(home + "/settings.reg", ""));
  ASSERT_EQ(Cli({"--home", home, "--list-params", "--list-presets"}).code, kCliOk);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home), std::filesystem::directory_iterator()), 1);
  EXPECT_EQ(ReadFileBytes(home + "/settings.reg"), "");

  r = Cli({"--list-params"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  // Fixed-width columns: number, name, range with unit and default, followed for labelled
  // parameters by their label list; exact strings pin the alignment.
  EXPECT_NE(r.out.find("  0  Gain               -24 .. 24 dB       default 0 dB\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  1  Freq               20 .. 20000 Hz     default 1000 Hz\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("default 0 (Clean)      0 Clean, 1 Cln RMS, 2 Vintage, 3 Vnt RMS, 4 VntWarm\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  3  Enable             0 .. 1             default 1 (On)         0 Off, 1 On\n"),
            std::string::npos)
      << r.out;
  // A preset and a setting add a value column: Gain -6 from Down Six, Freq 2000 from the setting,
  // Mode 2 labelled Vintage.
  r = Cli({"--list-params", "--preset", "down six", "Freq=2k"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.out.find("default 0 dB           value -6 dB\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("default 1000 Hz        value 2000 Hz\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("default 0 (Clean)      value 2 (Vintage)    0 Clean"), std::string::npos) << r.out;

  const struct {
    std::vector<std::string> args;
    int code;
    const char* message;
  } refused[] = {
      {{"--list-params", "Gain=99"}, kCliFailed, "'99' is outside the range of 'Gain'"},
      {{"--list-params", "--preset", "Nope"}, kCliFailed, "unknown preset 'Nope'"},
      {{"--list-params", "--preset-file", In("missing.txt")}, kCliFailed, "cannot open the preset file"},
      {{"--list-presets", "--preset", "Unity"}, kCliUsage, "takes no --preset or NAME=VALUE"},
      {{"--list-presets", "Gain=1"}, kCliUsage, "takes no --preset or NAME=VALUE"},
      {{"--list-params", In("in.wav")}, kCliUsage, "the list options take no files"},
  };
  // Lists with bad values or presets fail as runs would, while --list-presets with settings and
  // list options with files are usage errors.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.message);
    r = Cli(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// Writes each (name, product, gain) as a preset holding row 0's values with the given Gain.
void WritePresets(const std::string& path, std::initializer_list<std::tuple<const char*, const char*, float>> presets) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  for (auto [name, plug, gain] : presets) {
    VnPreset* p = NewPreset(name, plug, 547, kParams);
    std::copy(kRow0, kRow0 + kParams, p->values);
    p->values[0] = gain;
    WritePreset(f, p);
    DeletePreset(p);
  }
  std::fclose(f);
}

// Each listed line "NUMBER  NAME[  (note)]": the name, or the number when the note says so.
std::vector<std::string> ListedPresets(const std::string& list) {
  std::vector<std::string> found;
  size_t at = 0;
  while (at < list.size()) {
    const size_t end = list.find('\n', at);
    const std::string line = list.substr(at, end - at);
    at = end == std::string::npos ? list.size() : end + 1;
    // Skips lines that are not entries: an entry has its number's digit at index 2, e.g. '  4
    // Down Six'.
    if (line.size() < 6 || !std::isdigit(static_cast<unsigned char>(line[2]))) continue;
    // The name starts at index 5. A name with the same-name note is returned as its number
    // instead, because that is how it has to be loaded.
    const std::string rest = line.substr(5);
    const size_t note = rest.find("  (same name");
    // atoi skips the leading spaces and stops at the end of the number.
    found.push_back(note == std::string::npos ? rest : std::to_string(std::atoi(line.c_str())));
  }
  return found;
}

TEST_F(CliHostTest, EveryListedPresetLoadsByTheNameItShows) {
  ASSERT_TRUE(WriteAudio(In("in.wav"), Sines(48000, 1, 500)));
  // The user preset folder under the home, whose presets the list shows after the factory rows.
  const std::string folder = root_.path() + "/AppData/Vornhelm";
  std::filesystem::create_directories(folder);
  // A preset of another product and one of this product with the wrong count are not listed.
  WritePresets(folder + "/Cli Test Presets.txt", {{"Loud", "Cli Test", 12.0f},
                                                  {"Very \t  Quiet", "Cli Test", -18.0f},
                                                  {"Down Six", "Cli Test", -3.0f},
                                                  {"Elsewhere", "Other Product", 1.0f}});
  WritePresets(In("mine.txt"), {{"Half", "Cli Test", -6.0f}, {"half", "Cli Test", -9.0f}});
  const struct {
    std::vector<std::string> listArgs;
    std::vector<float> gains;  // of the listed presets, in order
  } lists[] = {
      {{}, {0.0f, -6.0f, 12.0f, -18.0f, -3.0f}},
      {{"--preset-file", In("mine.txt")}, {-6.0f, -9.0f}},
  };
  // The default list is the two factory rows and then three user presets. The second Down Six has
  // to load by number. In mine.txt, Half and half differ only in case, so the second is also
  // loaded by number.
  for (const auto& l : lists) {
    std::vector<std::string> args = l.listArgs;
    args.push_back("--list-presets");
    const CliRun r = Cli(args);
    ASSERT_EQ(r.code, kCliOk) << r.err;
    // Another product's presets never appear in the list.
    EXPECT_EQ(r.out.find("Elsewhere"), std::string::npos) << r.out;
    const auto listed = ListedPresets(r.out);
    ASSERT_EQ(listed.size(), l.gains.size()) << r.out;
    for (size_t i = 0; i < listed.size(); ++i) {
      SCOPED_TRACE(listed[i]);
      std::vector<std::string> run = l.listArgs;
      // Loads each entry by exactly what ListedPresets took from the list, then checks the gain it
      // applies.
      run.insert(run.end(), {"--preset", listed[i], In("in.wav"), In("out.wav")});
      const CliRun loaded = Cli(run);
      ASSERT_EQ(loaded.code, kCliOk) << loaded.err;
      const Audio in = ReadAudio(In("in.wav"));
      EXPECT_NEAR(ReadAudio(In("out.wav")).At(100, 0), in.At(100, 0) * std::pow(10.0, l.gains[i] / 20.0), 1e-6);
    }
  }
  // The same-name note, in the exact form that ListedPresets looks for.
  EXPECT_NE(Cli({"--list-presets"}).out.find("  4  Down Six  (same name as an earlier preset: load it by number)"),
            std::string::npos);
  // The tab and the run of spaces inside the listed name match a single space, in any case.
  EXPECT_EQ(Cli({"--preset", "very quiet", In("in.wav"), In("out.wav")}).code, kCliOk);
}

TEST_F(CliHostTest, ReportTextsAndHelp) {
  // One frame: singular words.
  ASSERT_TRUE(WriteAudio(In("one.wav"), Sines(48000, 1, 1)));
  CliRun r = Cli({In("one.wav"), In("one-out.wav")});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  // One frame at 48000 Hz rounds to 0.00 s.
  EXPECT_NE(r.out.find(", 1 frame (0.00 s)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("written: " + In("one-out.wav") + " (1 frame, 1 channel)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("latency: 0 frames (0.00 ms)\n"), std::string::npos) << r.out;

  // Samples over full scale in a 24-bit file: how many, and how far.
  const Audio in = Sines(48000, 2, 4800);
  ASSERT_TRUE(WriteAudio(In("in.wav"), in));
  r = Cli({In("in.wav"), In("loud.wav"), "Gain=12"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_EQ(r.err.find("clipped"), std::string::npos) << r.err;  // float output keeps them
  const Audio loud = ReadAudio(In("loud.wav"));
  long over = 0;
  float peak = 0.0f;
  // Counts samples over full scale in the float output. The same run to 24-bit FLAC has to report
  // that count and the peak in dB.
  for (float x : loud.samples)
    if (std::fabs(x) > 1.0f) ++over, peak = std::max(peak, std::fabs(x));
  ASSERT_GT(over, 0);
  r = Cli({In("in.wav"), In("loud.flac"), "Gain=12"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  char expected[200];
  std::snprintf(expected, sizeof expected,
                "warning: %ld samples clipped in '%s' (24-bit), up to %.1f dB over full scale\n", over,
                In("loud.flac").c_str(), 20.0 * std::log10(peak));
  EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;

  // The product's message about the application-data folder names the folder here.
  const std::string home = files_.File("home");
  std::filesystem::create_directories(home);
  // A file named AppData is in the way of the folder the plug-in wants to create there; the run
  // still succeeds.
  ASSERT_TRUE(WriteFileBytes(home + "/AppData", "not a folder"));
  r = Cli({"--home", home, In("one.wav"), In("one-out.wav")});
  EXPECT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.err.find("Could not create " + home + "/AppData/Vornhelm folder."), std::string::npos) << r.err;
  // The message gives the path with forward slashes only.
  EXPECT_EQ(r.err.find('\\'), std::string::npos) << r.err;

  for (const char* help : {"-h", "--help"}) {
    r = Cli({help});
    ASSERT_EQ(r.code, kCliOk);
    for (const char* part :
         {"-h, --help", "--version", "Exit codes: 0", "1 to 65536", "8000 to 192000 Hz", "mono or stereo", "SIGTERM",
          "--vst PATH", "--editor-png FILE"})
      EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
  r = Cli({"--version"});
  EXPECT_EQ(r.code, kCliOk);
  EXPECT_EQ(r.out, "Cli Test v5.47 (command-line host)\n");
}

TEST_F(CliHostTest, TheHostKeepsItsSettingsBetweenRuns) {
  ASSERT_TRUE(WriteAudio(In("in.wav"), Sines(48000, 1, 100)));
  ASSERT_EQ(Cli({In("in.wav"), In("out.wav")}).code, kCliOk);
  // The plug-in found its user preset folder.
  EXPECT_TRUE(Exists(root_.path() + "/AppData/Vornhelm"));

  // What the settings file held is loaded and saved again.
  const std::string settings = root_.path() + "/settings.reg";
  ASSERT_TRUE(Exists(settings));
  // Written into the registry and saved to the file; the registry is then cleared, so only the
  // file carries the value into the next run.
  ASSERT_TRUE(WriteRegistryDword("Software\\Vornhelm\\CliTest", "KVEQRange", 24));
  ASSERT_TRUE(desktop::SaveRegistry(settings));
  desktop::ResetRegistry();
  ASSERT_EQ(Cli({In("in.wav"), In("out.wav")}).code, kCliOk);
  // After the run, only what the host saved is reloaded, to check that it kept the value it had
  // loaded.
  desktop::ResetRegistry();
  ASSERT_TRUE(desktop::LoadRegistry(settings));
  DWORD range = 0;
  EXPECT_TRUE(ReadRegistryDword("Software\\Vornhelm\\CliTest", "KVEQRange", &range));
  EXPECT_EQ(range, 24u);
}

TEST_F(CliHostTest, LongFilesShowProgress) {
  // A file 11 s long at 8000 Hz, from which progress lines are expected.
  ASSERT_TRUE(WriteAudio(In("long.wav"), Sines(8000, 1, 8000 * 11)));
  CliRun r = Cli({In("long.wav"), In("long-out.wav")});
  ASSERT_EQ(r.code, kCliOk);
  EXPECT_EQ(r.err, "");  // --quiet
  // false leaves out --quiet, so progress lines reach the errors.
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
  // Like Cli but always quiet, running over the linked product's gPlugin with a KvCliReport.
  CliRun Product(std::vector<std::string> args) {
    args.insert(args.begin(), {"kelvarine5-cli", "--home", root_.path(), "--quiet"});
    KvCliReport report;
    return RunCli(args, gPlugin, &report);
  }
};

int PrintedLatency(const std::string& out) {
  const auto at = out.find("latency: ");
  // 9 is the length of 'latency: '; returns -1 when the report has no latency line.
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
  // Rebuilds the run's parameter state: the row's values, then the three settings in the same
  // order.
  for (int i = 0; i < desc->paramCount; ++i) host.SetParamValue(i, desc->factoryPresets[row].values[i], 0);
  host.SetParamValue(KvDynIndex(kKvComp1, kDynEnable), 1, 0);
  host.SetParamValue(KvDynIndex(kKvComp1, kDynLook), kLook5Ms, 0);
  host.SetParamValue(kKvLimiterEnable, 1, 0);
  const int latency = host.GetEffect()->GetLatency();
  EXPECT_GE(latency, 220 + 2 * 66);
  // The report's latency line must match what the effect reports for that state.
  EXPECT_EQ(PrintedLatency(r.out), latency) << r.out;

  // The report includes an output meter and an analyser section.
  EXPECT_NE(r.out.find("Output         peak"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("analyser (dB"), std::string::npos) << r.out;
  // Bands by their nominal names, figures never "-0.0".
  for (const char* band : {" 31.5 Hz ", " 125 Hz ", " 160 Hz ", " 1 kHz ", " 1.25 kHz ", " 12.5 kHz ", " 16 kHz "})
    EXPECT_NE(r.out.find(band), std::string::npos) << band << r.out;
  EXPECT_EQ(r.out.find("-0.0"), std::string::npos) << r.out;
}

TEST_F(CliProductTest, AFigureJustBelowZeroReadsZero) {
  // -6 dBFS raised by 6 dB peaks a hair below full scale.
  ASSERT_TRUE(WriteAudio(In("in.wav"), Sines(48000, 1, 4800)));
  const CliRun r = Product({In("in.wav"), In("out.wav"), "Output Level=6", "Limiter Enable=0"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.out.find("Output         peak    0.0"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("-0.0"), std::string::npos) << r.out;
}

// The highest level the report gives a band ("     250 Hz   -40.1   -38.2"); NAN when absent.
double HighestInBand(const std::string& report, const std::string& band) {
  const std::string label = " " + band + " ";
  // Searches only from the analyser heading on, so the same label earlier in the report is not
  // picked up.
  const auto at = report.find(label, report.find("analyser"));
  if (at == std::string::npos) return NAN;
  double last = 0.0, highest = 0.0;
  // Reads the two figures after the label: the first is the last frame, the second the highest,
  // which is returned.
  return std::sscanf(report.c_str() + at + label.size(), "%lf %lf", &last, &highest) == 2 ? highest : NAN;
}

// The report's analyser taps where the editor's does: before the EQ when the editor's settings
// show the analyser there, else after it. A 12 dB EQ gain tells the two apart.
TEST_F(CliProductTest, TheReportsAnalyserTapsWhereTheEditorsDoes) {
  ASSERT_TRUE(WriteAudio(In("in.wav"), Sines(48000, 1, 48000)));
  const struct {
    DWORD shown;  // "KVRTAEnable"
    DWORD pre;    // "KVRTAPre"
    const char* header;
    double belowAfterEq;  // dB the 250 Hz band lies below the run after the EQ
  } cases[] = {
      {0, 0, "analyser (dB, last frame and highest over ", 0.0},
      {1, 1, "analyser before the EQ (dB, last frame and highest over ", 12.0},
      {0, 1, "analyser (dB, last frame and highest over ", 0.0},
      {1, 0, "analyser (dB, last frame and highest over ", 0.0},
  };
  // The first case, analysing after the EQ, sets the reference level that the others compare with.
  double afterEq = NAN;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "shown " << c.shown << ", pre " << c.pre);
    ASSERT_EQ(WriteRegistryDword(gPlugin->desc->productInfo->settingsKey, "KVRTAEnable", c.shown), 1);
    ASSERT_EQ(WriteRegistryDword(gPlugin->desc->productInfo->settingsKey, "KVRTAPre", c.pre), 1);
    // The host reads its settings from settings.reg in its home, so the registry values are saved
    // there before each run.
    ASSERT_TRUE(desktop::SaveRegistry(root_.path() + "/settings.reg"));
    const CliRun r = Product({In("in.wav"), In("out.wav"), "EQ Gain=12", "Limiter Enable=Off"});
    ASSERT_EQ(r.code, kCliOk) << r.err;
    EXPECT_NE(r.out.find(c.header), std::string::npos) << r.out;
    const double level = HighestInBand(r.out, "250 Hz");
    ASSERT_FALSE(std::isnan(level)) << r.out;
    if (std::isnan(afterEq)) afterEq = level;
    // Only shown and pre together tap before the EQ, where its 12 dB gain is not yet applied, so
    // the band reads about 12 dB lower.
    EXPECT_NEAR(afterEq - level, c.belowAfterEq, 0.5);
  }
}

TEST_F(CliProductTest, AMonoFileAndTheLists) {
  ASSERT_TRUE(WriteAudio(In("mono.wav"), Sines(48000, 1, 5000)));
  CliRun r = Product({In("mono.wav"), In("mono-out.flac"), "EQ1 Freq=1k", "EQ1 Type=Hi Shelf"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.out.find("I/O mode 1 (1 in, 1 out)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("set: EQ1 Type = Hi Shelf"), std::string::npos) << r.out;
  const Audio got = ReadAudio(In("mono-out.flac"));
  EXPECT_EQ(got.channels, 1);
  // The mono file keeps its 5000 frames through the product.
  EXPECT_EQ(got.Frames(), 5000);

  r = Product({"--preset", "No Such Preset", In("mono.wav"), In("never.wav")});
  EXPECT_EQ(r.code, kCliFailed);
  // An unknown preset fails the run before any output file is created.
  EXPECT_FALSE(Exists(In("never.wav")));

  r = Product({"--list-presets"});
  ASSERT_EQ(r.code, kCliOk);
  // One line per factory row, and in the next list one line per parameter.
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
  ASSERT_TRUE(WriteAudio(In("in.wav"), Sines(48000, 1, 100)));
  CliRun r = Cli({In("in.wav"), In("out.wav")});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.err.find("could not read the settings"), std::string::npos) << r.err;
  // The errors say that the settings could not be read and that the file is left unchanged.
  EXPECT_NE(r.err.find("left as it is"), std::string::npos) << r.err;
  std::FILE* f = std::fopen(settings.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // The file must read back byte for byte as it was written.
  EXPECT_EQ(ReadAll(f), damaged);
}

namespace {

// An effect without an editor has no picture; the run says so and writes nothing.
TEST_F(CliHostTest, AnEffectWithoutAnEditorGivesNoPicture) {
  // Parameter settings are still applied and reported before the picture is refused.
  const CliRun r = Cli({"--editor-png", In("editor.png"), "Gain=-6"});
  EXPECT_EQ(r.code, kCliFailed);
  EXPECT_NE(r.out.find("set: Gain = -6"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("error: no picture of the editor: the effect has no editor"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(In("editor.png")));
}

// A VST 2 module whose parameters are not this host's product's: --preset chooses one of its
// programs; presets files, settings and the editor's picture are refused, each saying why.
TEST_F(CliHostTest, AModuleOfAnotherEffectTakesItsOwnPrograms) {
  // A module in the folder the build defines; its 103 parameters are not the generic product's
  // five.
  const std::string module = std::string(KV_VST_MODULE_DIR) + "/Kelvarine_5.so";
  ASSERT_TRUE(WriteAudio(In("in.wav"), Sines(44100, 2, 3000)));
  CliRun r = Cli({"--vst", module, In("in.wav"), In("out.wav")});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.out.find("VST module: " + module + ": \"Kelvarine 5\" by \"Vornhelm, Inc.\", id 'VKv5', 103 "
                                                 "parameters, 1 program\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Kelvarine 5: " + In("in.wav")), std::string::npos) << r.out;
  // With no --preset, the module's program 0 is used.
  EXPECT_NE(r.out.find("preset: program 0 \"Default\" of the VST module\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("written: " + In("out.wav") + " (3000 frames, 2 channels)"), std::string::npos) << r.out;
  // Its one program loads by its name in any case, or by number 0.
  for (const char* preset : {"Default", "default", "0"}) {
    r = Cli({"--vst", module, "--preset", preset, In("in.wav"), In("out.wav")});
    EXPECT_EQ(r.code, kCliOk) << preset << r.err;
  }

  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--preset", "Down Six"}, "has no program 'Down Six'; its programs: 0 \"Default\"\n"},
      {{"--preset", "1"}, "has no program '1'"},
      {{"Gain=-6"}, "NAME=VALUE sets parameters of Cli Test; the VST module"},
      {{"--preset-file", In("in.wav")}, "--preset-file sets parameters of Cli Test"},
      {{"--editor-png", In("editor.png")}, "--editor-png opens the editors of Cli Test modules only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // never.wav must stay absent: each refusal comes before any output is written.
    std::vector<std::string> args = {"--vst", module, In("in.wav"), In("never.wav")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    r = Cli(args);
    EXPECT_EQ(r.code, kCliFailed);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(In("never.wav")));
    EXPECT_FALSE(Exists(In("editor.png")));
  }
}

}  // namespace
