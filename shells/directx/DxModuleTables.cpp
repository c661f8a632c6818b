/*
 * Builds the filter's setup record and the two-entry class-factory table from the descriptor of
 * the module's plug-in object. This happens once in a static initialiser and again at load.
 * FilterModuleInit records the handle the base classes keep as gModuleInstance.
 */
#include "shells/directx/DxModuleTables.h"

#include "common/VnPluginC.h"
#include "common/util/VnGlobals.h"
#include "shells/directx/CFilter.h"
#include "shells/directx/CsDxPropPage.h"
#include "shells/directx/DxModule.h"

namespace {

constexpr AMOVIESETUP_MEDIATYPE kAudio{&MEDIATYPE_Audio, &MEDIASUBTYPE_NULL};

// Two pins, each naming the other as the pin it connects to. The first is the input; the second,
// with its output field TRUE, is the output. Both take audio with any subtype.
constexpr AMOVIESETUP_PIN kPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, &kAudio},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, &kAudio},
};

}  // namespace

AMOVIESETUP_FILTER gFilterSetup{};
CFactoryTemplate g_Templates[2]{};
int g_cTemplates = 2;

void DxFillModuleTables() {
  const VnProductDesc* desc = DxModulePlugin()->desc;
  gFilterSetup = {&desc->dxFilterClsid, desc->dxFilterName, MERIT_DO_NOT_USE, 2, kPins};
  g_Templates[0] = {desc->dxFilterName, &desc->dxFilterClsid, CFilter::CreateInstance, FilterModuleInit, &gFilterSetup};
  g_Templates[1] = {desc->dxFilterName, &desc->dxPageClsid, CsDxPropPage::CreateInstance, nullptr, nullptr};
}

namespace {

// Filled when the module loads, before anything can ask the base classes for a class.
[[maybe_unused]] const bool gTablesFilled = (DxFillModuleTables(), true);

}  // namespace

void FilterModuleInit(BOOL loading, const CLSID*) {
  if (loading) gModuleInstance = g_hInst;
}
