/*
 * Builds preset fixtures for the toolbar tests. Free helpers convert between preset files and
 * PresetSpec values and read factory rows. PresetEditorTest prepares a VnPresetMgr, opens a
 * CwPresetFrame in an EditorTestHost wired to that manager, and inspects what the screen shows.
 * SetUpEditor must run before OpenEditor, and TearDown closes the editor before it drops the
 * manager. WhileNextMenuOpen subclasses the editor window through two file-level globals, which
 * CloseEditor also resets.
 */
#include "tests/support/PresetEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/VnPluginC.h"
#include "effect/KvParamTable.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwStaticText.h"
#include "resources/KvDialogResources.h"
#include "tests/support/TestImages.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinMarker.h"

std::vector<float> InRangeValues(int seed, int count, int first) {
  std::vector<float> values(static_cast<size_t>(count));
  for (int j = 0; j < count; ++j) {
    const KvParamSpec& spec = gKvParams[static_cast<size_t>(first + j)];
    // Steps of a quarter of the range, exact in binary for the ranges the table has.
    int step = (seed + j) % 5;
    float value = spec.minValue + (spec.maxValue - spec.minValue) * 0.25f * static_cast<float>(step);
    // The clamp keeps the result inside the range even if the arithmetic rounds past an end.
    values[static_cast<size_t>(j)] = std::clamp(value, spec.minValue, spec.maxValue);
  }
  return values;
}

std::vector<float> FactoryRow(int row) {
  // The row must be below the factory preset count; exactly kProductParams floats are copied from
  // it.
  const float* values = gPlugin->desc->factoryPresets[row].values;
  return std::vector<float>(values, values + kProductParams);
}

std::string FactoryName(int row) {
  const char* name = gPlugin->desc->factoryPresets[row].name;
  // strnlen bounds the read, because a name can fill all kFactoryPresetNameSize bytes without a
  // terminating zero.
  return std::string(name, strnlen(name, kFactoryPresetNameSize));
}

void PrintTo(const PresetSpec& preset, std::ostream* out) {
  *out << "\"" << preset.name << "\" (" << preset.plug << "):";
  for (float v : preset.values) *out << " " << v;
}

std::vector<PresetSpec> ReadPresetSpecs(const std::string& path) {
  std::vector<PresetSpec> out;
  FILE* file = std::fopen(path.c_str(), "rb");
  // An unreadable file gives the same empty result as a file that holds no presets.
  if (!file) return out;
  VnPresetList list;
  PresetListInit(&list);
  ReadPresetFile(file, &list);
  std::fclose(file);
  for (const VnPreset* p = list.head; p; p = p->next)
    out.push_back({p->name, p->plug, std::vector<float>(p->values, p->values + p->numParams)});
  // The list is cleared only after names and values have been copied into out.
  ClearPresetList(&list);
  return out;
}

bool WritePresetSpecs(const std::string& path, const std::vector<PresetSpec>& presets) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = true;
  for (const PresetSpec& spec : presets) {
    VnPreset* preset = NewPreset(spec.name.c_str(), spec.plug.c_str(), 547, static_cast<int>(spec.values.size()));
    std::copy(spec.values.begin(), spec.values.end(), preset->values);
    // ok accumulates across presets, so one failed write does not stop the later ones, and fclose
    // is still checked at the end.
    ok = WritePreset(file, preset) == 1 && ok;
    DeletePreset(preset);
  }
  return std::fclose(file) == 0 && ok;
}

void PresetEditorTest::SetUpEditor(const std::string& imageFolder) {
  SetGuiFolder(imageFolder);
  KvRegisterDialogResources(nullptr);
  presets = std::make_unique<VnPresetMgr>(kProductPlug, kProductParams, 547);
  const std::vector<float> row0 = FactoryRow(0);
  // The same fill runs on each side of ToggleCache, giving cache 0 an empty name and cache 1
  // "Default", both at row 0 and marked unmodified, and ends after two toggles.
  for (int cache = 0; cache < 2; ++cache) {
    presets->SetCurrentNameQuiet(cache == 0 ? "" : "Default");
    for (int i = 0; i < kProductParams; ++i) presets->SetValue(i, row0[static_cast<size_t>(i)]);
    presets->ClearModified();
    presets->ToggleCache();
  }
  // Undo is reset after the fills, so the setup writes leave no undo steps.
  presets->ResetUndo();
  // The folder outlives a test that starts again inside itself.
  SeedUserPresets({});
}

namespace {
// The window procedure the editor had before WatchMenus replaced it; null while the window is not
// subclassed.
WNDPROC gEditorProc = nullptr;
std::function<void()> gMenuCheck;
}  // namespace

void PresetEditorTest::CloseEditor() {
  // A watch whose menu never opened goes with the window.
  gMenuCheck = nullptr;
  // Clearing this lets the next WhileNextMenuOpen subclass the new window instead of assuming it
  // is already done.
  gEditorProc = nullptr;
  host_.reset();
}

void PresetEditorTest::TearDown() {
  // The editor is closed before the manager is dropped, because the host's parameter store holds a
  // raw pointer to it.
  CloseEditor();
  presets.reset();
  DesktopTest::TearDown();
}

void PresetEditorTest::SeedUserPresets(const std::vector<PresetSpec>& specs) {
  // ASSERT_TRUE returns from this function on failure, so the manager is not reloaded from a file
  // that was not written.
  ASSERT_TRUE(WritePresetSpecs(presets->GetUserFilePath(), specs));
  presets->LoadUserPresets(nullptr);
  presets->CountUserPresets();
}

std::vector<PresetSpec> PresetEditorTest::UserFile() const { return ReadPresetSpecs(presets->GetUserFilePath()); }

void PresetEditorTest::OpenEditor() { OpenEditor(EditorOptions{}); }

void PresetEditorTest::OpenEditor(const EditorOptions& options) {
  CwRect rect{0, 0, 783, 465};
  auto* frame = new CwPresetFrame(100, &rect, &kCwDisplayFontWidths);
  if (options.build) options.build(frame);
  EditorTestHost::Options hostOptions;
  hostOptions.echo = options.echo;
  hostOptions.hostKind = options.hostKind;
  // The host is created closed, so the start values reach the store and the manager before Open.
  hostOptions.open = false;
  host_ = std::make_unique<EditorTestHost>(frame, hostOptions);
  host_->params().presetMgr = presets.get();
  // As the instance has them: set through the adapter, which recorded each in the preset.
  Poke(options.startValues);
  for (size_t i = 0; i < options.startValues.size(); ++i)
    presets->SetValue(static_cast<int>(i), options.startValues[i]);
  // Clearing the modified flag keeps the start values from counting as unsaved edits.
  presets->ClearModified();
  host_->Open();
}

std::string PresetEditorTest::ShownName() { return frame()->GetNameText()->Text(); }

std::vector<float> PresetEditorTest::Values(int first, int count) {
  const std::vector<float>& all = host_->params().Values();
  // first + count must not exceed the number of values in the store.
  return std::vector<float>(all.begin() + first, all.begin() + first + count);
}

void PresetEditorTest::Poke(const std::vector<float>& values, int first) {
  for (size_t j = 0; j < values.size(); ++j) host_->params().Poke(first + static_cast<int>(j), values[j]);
}

POINT PresetEditorTest::ScreenPoint(int x, int y) {
  POINT p{x, y};
  ClientToScreen(host_->window(), &p);
  return p;
}

namespace {

LRESULT CALLBACK WatchMenus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = gEditorProc;
  // Only a pending check triggers on a menu opening; every other message goes straight through to
  // the saved procedure.
  if (message == WM_INITMENUPOPUP && gMenuCheck) {
    std::function<void()> check = std::move(gMenuCheck);
    gMenuCheck = nullptr;
    // The original procedure is restored and the globals are cleared before check runs, so a menu
    // the check itself opens is not watched again.
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    gEditorProc = nullptr;
    check();
  }
  // proc was read before the globals were cleared, so the message still reaches the editor's own
  // procedure.
  return CallWindowProcA(proc, window, message, wParam, lParam);
}

}  // namespace

void PresetEditorTest::WhileNextMenuOpen(std::function<void()> check) {
  gMenuCheck = std::move(check);
  // The window is subclassed only once; a second call before any menu opens just replaces the
  // pending check.
  if (!gEditorProc)
    gEditorProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(host_->window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchMenus)));
}

// Reads the screen pixel at the image's marker offset inside rect and decodes it. Returns -1 when
// the image is unknown, when the pixel holds no marker, or when the marker belongs to another
// image.
int PresetEditorTest::ShownFrame(const CwRect& rect, const char* image) {
  const KvSkinImage* skin = KvFindSkinImage(image);
  int id = 0, index = -1;
  if (!skin || !KvDecodeMarker(host_->Pixel(rect.left + skin->markerX, rect.top + skin->markerY), &id, &index) ||
      id != skin->id)
    return -1;
  return index;
}
