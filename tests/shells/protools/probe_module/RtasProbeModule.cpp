// A Pro Tools module for the tests: the shell's process exactly as in the product's module,
// with the probe editor as its editor, offered as one stereo real-time type ('prSR'), so the
// editor can be driven as the simulated Pro Tools drives a module it loaded (dlopen, the
// module's entries, unloaded again). Besides the entries it exports what the views logged.
#include <new>
#include <string>

#include "effect/dsp/VnFft.h"
#include "platform/protools/CEffectGroup.h"
#include "platform/protools/CEffectType.h"
#include "platform/protools/entry/PtModuleEntry.h"
#include "tests/shells/protools/RtasProbeEditor.h"

namespace {

class RtasProbeGroup : public CEffectGroup {
 public:
  RtasProbeGroup() {
    DefineManufacturerNamesAndID("Vornhelm, Inc.\nvorn\n", PtFourCharCode("Vorn"));
    DefinePlugInNamesAndVersion("Kelvarine Probe\nProbe\n", 1);
  }
  void DefineEffectTypes() override {
    auto* type = new CEffectTypeRTAS(PtFourCharCode("prSR"), PtFourCharCode("kvl5"), 3);
    type->SetName("Kelvarine Probe");
    type->DefineStemFormats(1, 1, 0);
    type->SetProcessCreator(NewRtasProbeProcess, nullptr);
    AddEffectType(type);
  }
};

std::string gLogText;

// As the product's module: only what the module owns is touched at unload.
__attribute__((destructor)) void ModuleUnloaded() { FftFreeUnusedTwiddles(); }

}  // namespace

CEffectGroup* NewTemplateGroup() { return new (std::nothrow) RtasProbeGroup(); }

// Every line the probe views logged since the last clear, each ending with a newline.
extern "C" __attribute__((visibility("default"))) const char* RtasProbeLogText() {
  gLogText.clear();
  for (const std::string& line : RtasProbeLog().calls) gLogText += line + "\n";
  return gLogText.c_str();
}

extern "C" __attribute__((visibility("default"))) void RtasProbeClearLog() { RtasProbeLog().Clear(); }
