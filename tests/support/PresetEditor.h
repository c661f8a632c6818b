// An instance's preset state and an editor on it, for tests of the preset toolbar, its menus
// and the section preset popups: a preset manager as the effect host adapter leaves a new
// instance (cache A unnamed and cache B "Default", both at the factory defaults, undo reset;
// its user file in the test desktop's application-data folder), and a CwPresetFrame opened on
// it by an EditorTestHost whose parameter store reports every change at once, as a shell
// does.
//
//   SeedUserPresets({{"Mine", kProductPlug, Values(1)}});
//   OpenEditor();
//   host().Click(400, 15);               // the preset menu
//   EXPECT_EQ(ShownName(), "Mine");
#pragma once

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "common/VnPresetMgr.h"
#include "gui/CwPresetFrame.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/TestDesktop.h"

inline constexpr const char* kProductPlug = "Kelvarine 5";
inline constexpr int kProductParams = 103;
inline constexpr int kProductFactoryCount = 67;

struct PresetSpec {
  std::string name;
  std::string plug;
  std::vector<float> values;
  bool operator==(const PresetSpec&) const = default;
};
// How a failed comparison shows a preset.
void PrintTo(const PresetSpec& preset, std::ostream* out);

// count values that differ per index and per seed, each inside its parameter's range.
std::vector<float> InRangeValues(int seed, int count = kProductParams, int first = 0);
// The values of a factory row.
std::vector<float> FactoryRow(int row);
// The name of a factory row.
std::string FactoryName(int row);
// The presets of a preset file, in file order (none when it cannot be read).
std::vector<PresetSpec> ReadPresetSpecs(const std::string& path);
// Writes presets in the preset file format.
bool WritePresetSpecs(const std::string& path, const std::vector<PresetSpec>& presets);

class PresetEditorTest : public DesktopTest {
 protected:
  // imageFolder: where the editor's images are (ends with a separator).
  void SetUpEditor(const std::string& imageFolder);
  void TearDown() override;

  // Replaces the user file and lets the manager read it again.
  void SeedUserPresets(const std::vector<PresetSpec>& presets);
  std::vector<PresetSpec> UserFile() const;

  // A CwPresetFrame of the editor's size; build adds further views before it opens.
  struct EditorOptions {
    ParamEcho echo = ParamEcho::Immediate;
    int hostKind = 0;
    std::function<void(CwPresetFrame*)> build;
    // The instance's values when the editor opens (else the defaults), in the store and in the
    // current preset.
    std::vector<float> startValues;
  };
  void OpenEditor();
  void OpenEditor(const EditorOptions& options);
  // As a shell closes its editor: the frame is deleted.
  void CloseEditor();

  EditorTestHost& host() { return *host_; }
  CwPresetFrame* frame() { return static_cast<CwPresetFrame*>(host_->frame()); }
  std::string ShownName();
  // The store's current values of parameters first .. first + count - 1.
  std::vector<float> Values(int first = 0, int count = kProductParams);
  // Sets values as the host does, without notifying the editor or recording anything.
  void Poke(const std::vector<float>& values, int first = 0);
  // The editor's window on the screen: where a menu shown at an editor point opens.
  POINT ScreenPoint(int x, int y);
  // Runs check while the next menu over the editor window is open (as it opens), once.
  void WhileNextMenuOpen(std::function<void()> check);
  // The frame of the generated strip `image` that the screen shows in rect (its marker), or
  // -1 when the screen shows no frame of that image there.
  int ShownFrame(const CwRect& rect, const char* image);

  std::unique_ptr<VnPresetMgr> presets;

 private:
  std::unique_ptr<EditorTestHost> host_;
};

#ifdef KV_IMAGE_DIR
// Opens editors with the images the build made.
class PresetFrameTest : public PresetEditorTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    SetUpEditor(KV_IMAGE_DIR);
  }
};
#endif
