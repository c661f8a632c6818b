// The command-line host running the built VST 2 modules by path (--vst), and writing the
// editor's picture (--editor-png), against its own in-process runs of the product.
#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/VnPluginC.h"
#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "platform/vst/vst_host.h"
#include "platform/win32/desktop.h"
#include "tests/support/PngReader.h"
#include "tests/support/TestDesktop.h"
#include "tests/tools/CliTestRun.h"
#include "tools/CliHost.h"
#include "tools/KvCliReport.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinMarker.h"

namespace {

std::string Module(const char* file) { return std::string(KV_VST_MODULE_DIR) + "/" + file; }

// Floats handed to a module as normalised values come back a rounding step away from the
// units the in-process run sets: the outputs agree to about -115 dB, not bit for bit.
constexpr double kSameSound = 1e-5;  // -100 dB

std::string Line(const std::string& text, const std::string& start) {
  const auto at = text.find("\n" + start);
  if (at == std::string::npos) return text.compare(0, start.size(), start) == 0 ? text.substr(0, text.find('\n')) : "";
  const auto end = text.find('\n', at + 1);
  return text.substr(at + 1, end - at - 1);
}

// The frame the Output knob's dial shows in a picture (its marker sits at 22, 8 of a frame).
int OutputDialFrame(const PngPixels& png) {
  const int x = 709 + 22, y = 291 + 8;
  int id = 0, frame = -1;
  if (x >= png.width || y >= png.height) return -1;
  if (!KvDecodeMarker(png.pixels[static_cast<size_t>(y) * png.width + x], &id, &frame)) return -1;
  return id == KvFindSkinImage("Vornhelm_STANDARDS_dial.png")->id ? frame : -1;
}

class CliVstTest : public DesktopTest {
 protected:
  CliRun Product(std::vector<std::string> args) {
    args.insert(args.begin(), {"kelvarine5-cli", "--home", root_.path(), "--quiet"});
    KvCliReport report;
    return RunCli(args, gPlugin, &report);
  }
  std::string In(const char* name) { return files_.File(name); }
  bool NoPartFiles() {
    for (const auto& e : std::filesystem::directory_iterator(files_.path()))
      if (e.path().extension() == ".part") return false;
    return true;
  }
  TempDir files_;
};

// The file through each module as a host runs it, against the same run in-process: the
// layout the module's canDo answers give, the preset and settings set through its parameters
// (a band's Width after its Type), the latency it reports at resume.
TEST_F(CliVstTest, EachModuleSoundsAsTheInProcessRun) {
  const Audio stereo = Sines(44100, 2, 20000);
  ASSERT_TRUE(WriteAudio(In("stereo.wav"), stereo));
  ASSERT_TRUE(WriteAudio(In("mono.wav"), stereo.Channel(0)));
  const std::vector<std::string> choice = {"--preset",        "Very Nice 2-Mix Compress", "Comp1 Look=5 ms",
                                           "EQ3 Type=Vint HS", "EQ3 Width=1.2",           "Output Level=-3",
                                           "Limiter Enable=On"};
  ASSERT_TRUE(WriteAudio(In("mono-right.wav"), stereo.Channel(1)));
  struct Case {
    const char* module;
    const char* input;
    const char* pins;
    // The in-process run's input, or one mono input for each channel of the result.
    std::vector<const char*> references;
  };
  const Case cases[] = {
      {"Kelvarine_5.so", "stereo.wav", "pins 2 in, 2 out", {"stereo.wav"}},
      {"Kelvarine_5.so", "mono.wav", "pins 1 in, 1 out", {"mono.wav"}},
      {"Kelvarine_5_ExtSC.so", "stereo.wav", "pins 2 in, 2 out", {"stereo.wav"}},
      // The mono variant runs once per channel of a stereo file, each channel as the in-process
      // run of that channel alone.
      {"Kelvarine_5_Mono.so", "stereo.wav", " in each of 2 instances, one per channel", {"mono.wav", "mono-right.wav"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.module) + " " + c.input);
    std::vector<std::string> args = {"--vst", Module(c.module), In(c.input), In("vst.wav")};
    args.insert(args.end(), choice.begin(), choice.end());
    const CliRun vst = Product(args);
    ASSERT_EQ(vst.code, kCliOk) << vst.err;
    Audio want;
    Audio reference;
    CliRun local;
    for (size_t r = 0; r < c.references.size(); ++r) {
      args = {In(c.references[r]), In("in-process.wav")};
      args.insert(args.end(), choice.begin(), choice.end());
      local = Product(args);
      ASSERT_EQ(local.code, kCliOk) << local.err;
      const Audio part = ReadAudio(In("in-process.wav"));
      const Audio source = ReadAudio(In(c.references[r]));
      if (r == 0) {
        want = Audio{part.rate, static_cast<int>(c.references.size()) * part.channels, {}};
        reference = Audio{source.rate, want.channels, {}};
        want.samples.resize(static_cast<size_t>(part.Frames() * want.channels));
        reference.samples.resize(want.samples.size());
      }
      // Channel r of the result from the r-th run when there are several.
      for (long n = 0; n < part.Frames(); ++n)
        for (int ch = 0; ch < part.channels; ++ch) {
          want.samples[static_cast<size_t>(n * want.channels + static_cast<int>(r) + ch)] = part.At(n, ch);
          reference.samples[static_cast<size_t>(n * want.channels + static_cast<int>(r) + ch)] = source.At(n, ch);
        }
    }

    EXPECT_NE(vst.out.find("VST module: " + Module(c.module) + ": \"Kelvarine 5\" by \"Vornhelm, Inc.\""),
              std::string::npos)
        << vst.out;
    EXPECT_NE(vst.out.find("103 parameters (Kelvarine 5's)"), std::string::npos) << vst.out;
    EXPECT_NE(vst.out.find(c.pins), std::string::npos) << vst.out;
    for (const char* line : {"preset: ", "set: Comp1 Look", "set: EQ3 Width", "latency: "})
      EXPECT_EQ(Line(vst.out, line), Line(local.out, line)) << line;
    // Meters and the analyser are the in-process instance's.
    EXPECT_EQ(vst.out.find("meters (dB"), std::string::npos) << vst.out;
    EXPECT_NE(local.out.find("meters (dB"), std::string::npos) << local.out;

    const Audio got = ReadAudio(In("vst.wav"));
    ASSERT_EQ(got.channels, want.channels);
    ASSERT_EQ(got.Frames(), stereo.Frames());
    EXPECT_LT(LargestDifference(got, want), kSameSound);
    // Not the input passed through: the settings were heard.
    EXPECT_GT(LargestDifference(got, reference), 0.05);
  }
}

// At the factory defaults nothing needs sending: the module gives the very samples of the
// in-process run, block size and all.
TEST_F(CliVstTest, AtTheDefaultsTheModuleGivesTheSameSamples) {
  ASSERT_TRUE(WriteAudio(In("in.wav"), Sines(48000, 2, 9000)));
  ASSERT_EQ(Product({"--block", "300", In("in.wav"), In("in-process.wav")}).code, kCliOk);
  const CliRun r = Product({"--vst", Module("Kelvarine_5.so"), "--block", "300", In("in.wav"), In("vst.wav")});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_EQ(LargestDifference(ReadAudio(In("vst.wav")), ReadAudio(In("in-process.wav"))), 0.0);
}

// A picture alone, in-process and through the module: the same pixels; with a setting, the
// Output dial shows it in both. The tests' images, whose markers tell the dial's frame.
TEST_F(CliVstTest, TheEditorPictureInProcessAndThroughTheModule) {
  ASSERT_EQ(WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", KV_IMAGE_DIR), 1);
  CliRun r = Product({"--editor-png", In("local.png"), "--preset", "Good Ol' Snare"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  EXPECT_NE(r.out.find("editor picture: " + In("local.png") + " (783 x 465)"), std::string::npos) << r.out;
  r = Product({"--vst", Module("Kelvarine_5.so"), "--editor-png", In("vst.png"), "--preset", "Good Ol' Snare"});
  ASSERT_EQ(r.code, kCliOk) << r.err;
  PngPixels local, vst;
  ASSERT_TRUE(ReadPngFile(In("local.png"), &local));
  ASSERT_TRUE(ReadPngFile(In("vst.png"), &vst));
  EXPECT_EQ(vst.width, 783);
  EXPECT_EQ(vst.height, 465);
  EXPECT_TRUE(local.pixels == vst.pixels);
  EXPECT_EQ(OutputDialFrame(vst), 65);  // 0 dB

  for (const bool throughModule : {false, true}) {
    SCOPED_TRACE(throughModule);
    std::vector<std::string> args = {"--editor-png", In("low.png"), "Output Level=-12"};
    if (throughModule) args.insert(args.begin(), {"--vst", Module("Kelvarine_5.so")});
    r = Product(args);
    ASSERT_EQ(r.code, kCliOk) << r.err;
    PngPixels low;
    ASSERT_TRUE(ReadPngFile(In("low.png"), &low));
    const int frame = OutputDialFrame(low);
    EXPECT_GT(frame, 0);
    EXPECT_LT(frame, 65);
  }
}

// With files, the picture comes after the audio and changes nothing of it.
TEST_F(CliVstTest, APictureAfterTheFileLeavesTheSoundAsItIs) {
  ASSERT_TRUE(WriteAudio(In("in.wav"), Sines(48000, 2, 6000)));
  for (const bool throughModule : {false, true}) {
    SCOPED_TRACE(throughModule);
    std::vector<std::string> plain = {In("in.wav"), In("plain.wav"), "--preset", "Punchy Kick"};
    std::vector<std::string> pictured = {"--editor-png", In("editor.png"), In("in.wav"), In("pictured.wav"),
                                         "--preset", "Punchy Kick"};
    if (throughModule) {
      plain.insert(plain.begin(), {"--vst", Module("Kelvarine_5.so")});
      pictured.insert(pictured.begin(), {"--vst", Module("Kelvarine_5.so")});
    }
    ASSERT_EQ(Product(plain).code, kCliOk);
    const CliRun r = Product(pictured);
    ASSERT_EQ(r.code, kCliOk) << r.err;
    EXPECT_LT(r.out.find("written: "), r.out.find("editor picture: ")) << r.out;
    EXPECT_EQ(LargestDifference(ReadAudio(In("plain.wav")), ReadAudio(In("pictured.wav"))), 0.0);
    PngPixels png;
    EXPECT_TRUE(ReadPngFile(In("editor.png"), &png));
    std::filesystem::remove(In("editor.png"));
  }
  // The window system holds nothing of the runs.
  EXPECT_TRUE(desktop::TopLevelWindows().empty());
  EXPECT_FALSE(vsthost::Module::IsInProcess(Module("Kelvarine_5.so")));
}

// Pixels that differ between two pictures of the same size inside a rectangle (right and
// bottom excluded).
int DifferingPixels(const PngPixels& a, const PngPixels& b, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      count += a.pixels[static_cast<size_t>(y) * a.width + x] != b.pixels[static_cast<size_t>(y) * b.width + x];
  return count;
}

// After a file the picture is the one a host that had the editor open shows at the end of
// playback: the output bars, the peak read-outs and the compressor's gain reduction off rest,
// and the analyser's bars when the editor's settings show it; in-process and through the
// module alike. The same command without the file shows them at rest.
TEST_F(CliVstTest, APictureAfterAFileShowsTheEndOfTheRun) {
  ASSERT_TRUE(WriteAudio(In("in.wav"), Sines(44100, 2, 44100)));
  struct Region {
    const char* what;
    int left, top, right, bottom;
    bool analyser;  // shows only while the analyser is
  };
  const Region regions[] = {
      {"peak read-outs", 698, 80, 763, 94, false},
      {"output bars", 704, 104, 758, 273, false},
      {"Comp1 gain reduction", 524, 136, 535, 209, false},
      {"EQ display", 17, 47, 327, 252, true},
  };
  for (const DWORD analyserShown : {0u, 1u}) {
    // The editor's setting as the settings file the runs load holds it.
    ASSERT_EQ(WriteRegistryDword(gKelvarineInfo.settingsKey, "KVRTAEnable", analyserShown), 1);
    ASSERT_TRUE(desktop::SaveRegistry(root_.path() + "/settings.reg"));
    PngPixels afterRun[2];
    for (const bool throughModule : {false, true}) {
      SCOPED_TRACE(testing::Message() << (throughModule ? "module" : "in-process") << ", analyser " << analyserShown);
      std::vector<std::string> rest = {"--editor-png", In("rest.png"), "--preset", "Very Nice 2-Mix Compress"};
      std::vector<std::string> run = {"--editor-png", In("run.png"), In("in.wav"),
                                      In("out.wav"),  "--preset",    "Very Nice 2-Mix Compress"};
      if (throughModule) {
        rest.insert(rest.begin(), {"--vst", Module("Kelvarine_5.so")});
        run.insert(run.begin(), {"--vst", Module("Kelvarine_5.so")});
      }
      CliRun r = Product(rest);
      ASSERT_EQ(r.code, kCliOk) << r.err;
      r = Product(run);
      ASSERT_EQ(r.code, kCliOk) << r.err;
      PngPixels atRest;
      PngPixels& picture = afterRun[throughModule];
      ASSERT_TRUE(ReadPngFile(In("rest.png"), &atRest));
      ASSERT_TRUE(ReadPngFile(In("run.png"), &picture));
      ASSERT_EQ(atRest.width, picture.width);
      ASSERT_EQ(atRest.height, picture.height);
      for (const Region& g : regions) {
        const int differing = DifferingPixels(atRest, picture, g.left, g.top, g.right, g.bottom);
        if (g.analyser && !analyserShown)
          EXPECT_EQ(differing, 0) << g.what;
        else
          EXPECT_GT(differing, 0) << g.what;
      }
    }
    // The module's sound lies about -115 dB from the in-process run's: at most the tip of a band
    // near the floor may move by a row or two.
    EXPECT_LT(DifferingPixels(afterRun[0], afterRun[1], 0, 0, afterRun[0].width, afterRun[0].height), 32)
        << "analyser " << analyserShown;
  }
}

// What cannot be run is refused before anything is written: a module that is not there, a
// file that is no VST 2 module, a module that makes no instance, and pictures with nowhere
// to go.
TEST_F(CliVstTest, RefusalsWriteNothing) {
  ASSERT_TRUE(WriteAudio(In("in.wav"), Sines(44100, 2, 1000)));
  ASSERT_TRUE(WriteFileBytes(In("notes.txt"), "not a module\n"));
  // Copies of the module cut short, and one whose program headers lie past its end: the loader
  // would map them and die touching what is missing.
  const std::string whole = ReadFileBytes(Module("Kelvarine_5.so"));
  ASSERT_TRUE(WriteFileBytes(In("cut-5000.so"), whole.substr(0, 5000)));
  // Half of what the segments span: a build with debug information keeps that past the
  // segments, so half the file could still hold every one of them.
  Elf64_Ehdr header;
  ASSERT_GE(whole.size(), sizeof header);
  std::memcpy(&header, whole.data(), sizeof header);
  uint64_t segmentsEnd = 0;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    ASSERT_LE(header.e_phoff + (i + 1) * sizeof segment, whole.size());
    std::memcpy(&segment, whole.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    if (segment.p_type == PT_LOAD) segmentsEnd = std::max<uint64_t>(segmentsEnd, segment.p_offset + segment.p_filesz);
  }
  ASSERT_GT(segmentsEnd, 5000u);
  ASSERT_TRUE(WriteFileBytes(In("cut-half.so"), whole.substr(0, segmentsEnd / 2)));
  ASSERT_TRUE(WriteFileBytes(In("cut-20.so"), whole.substr(0, 20)));
  std::string farHeaders = whole;
  const uint64_t far = uint64_t{1} << 40;
  std::memcpy(&farHeaders[32], &far, sizeof far);  // e_phoff of a 64-bit object
  ASSERT_TRUE(WriteFileBytes(In("far-headers.so"), farHeaders));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  const std::string out = In("out.wav");
  const Case cases[] = {
      {"no such module", {"--vst", In("none.so"), In("in.wav"), out}, kCliFailed, "no such file"},
      {"a text file", {"--vst", In("notes.txt"), In("in.wav"), out}, kCliFailed, "is not a VST 2 module"},
      {"a library without the entry",
       {"--vst", Module("libkv_win32.so"), In("in.wav"), out},
       kCliFailed,
       "it has no VSTPluginMain entry"},
      {"a folder", {"--vst", KV_VST_MODULE_DIR, In("in.wav"), out}, kCliFailed, "is a folder, not a VST 2 module"},
      {"no instance", {"--vst", KV_VST_NULL_MODULE, In("in.wav"), out}, kCliFailed, "made no effect instance"},
      {"the first 5000 bytes",
       {"--vst", In("cut-5000.so"), In("in.wav"), out},
       kCliFailed,
       "is not a whole VST 2 module: the file has 5000 bytes, a segment of it reaches byte "},
      {"the first half",
       {"--vst", In("cut-half.so"), In("in.wav"), out},
       kCliFailed,
       ", a segment of it reaches byte "},
      {"less than a header",
       {"--vst", In("cut-20.so"), In("in.wav"), out},
       kCliFailed,
       "the file has 20 bytes, less than an ELF header (a copy cut short?)"},
      {"program headers past the end",
       {"--vst", In("far-headers.so"), In("in.wav"), out},
       kCliFailed,
       "its program headers reach byte 10995116"},
      {"picture into a folder", {"--editor-png", files_.path(), In("in.wav"), out}, kCliFailed, "is a folder"},
      {"picture over the output", {"--editor-png", out, In("in.wav"), out}, kCliFailed, "is OUTPUT"},
      {"picture over the input",
       {"--vst", Module("Kelvarine_5.so"), "--editor-png", In("in.wav"), In("in.wav"), out},
       kCliFailed,
       "is the input file"},
      {"lists", {"--list-presets", "--vst", Module("Kelvarine_5.so")}, kCliUsage, "take no --vst"},
      {"one file", {"--vst", Module("Kelvarine_5.so"), In("in.wav")}, kCliUsage, "give one INPUT and one OUTPUT"},
      {"one file and a picture",
       {"--editor-png", In("p.png"), In("in.wav")},
       kCliUsage,
       "or none for the editor's picture alone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun r = Product(c.args);
    EXPECT_EQ(r.code, c.code) << r.out << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(In("p.png")));
    EXPECT_TRUE(NoPartFiles());
  }
  EXPECT_EQ(ReadAudio(In("in.wav")).Frames(), 1000);

  // A bare file name is the file in the current folder, not a library of that name found
  // elsewhere (the process's own libc here).
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(files_.path());
  ASSERT_TRUE(WriteFileBytes(In("libc.so.6"), "not a module\n"));
  const CliRun r = Product({"--vst", "libc.so.6", In("in.wav"), out});
  std::filesystem::current_path(before);
  EXPECT_EQ(r.code, kCliFailed);
  EXPECT_NE(r.err.find("'libc.so.6' is not a VST 2 module: ./libc.so.6: "), std::string::npos) << r.err;
}

// Images that cannot be loaded: the module says so as the product does and opens no editor;
// the run says there is no picture.
TEST_F(CliVstTest, AnEditorWithoutImagesGivesNoPicture) {
  ASSERT_EQ(WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", root_.path().c_str()), 1);
  const CliRun r = Product({"--vst", Module("Kelvarine_5.so"), "--editor-png", In("p.png")});
  EXPECT_EQ(r.code, kCliFailed);
  EXPECT_NE(r.err.find("error: no picture of the editor: the VST module's editor did not open"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("message: Resource error: Cannot load Vornhelm graphics resource"), std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(In("p.png")));
  EXPECT_TRUE(NoPartFiles());
}

}  // namespace
