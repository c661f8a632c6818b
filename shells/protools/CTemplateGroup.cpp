#include "shells/protools/CTemplateGroup.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/VnPluginC.h"
#include "common/VnProductDesc.h"
#include "platform/protools/CEffectType.h"
#include "platform/protools/entry/PtModuleEntry.h"
#include "shells/protools/CTemplateProcessAS.h"

namespace {

constexpr char kManufacturerNames[] = "Vornhelm, Inc.\nvorn\n";
constexpr OSType kManufacturerId = PtFourCharCode("Vorn");
constexpr char kPlugInSuffix[] = " Plug-In\n";
// The product text ends with the first characters of the product name.
constexpr size_t kProductTextTail = 4;
constexpr char kPageTableSuffix[] = "PageTables";
// Only the product of exactly this name gets the option kOptionNamedProduct on its real-time
// types.
constexpr char kNamedProduct[] = "Kelvarine 5";

// Values the library defines; the group only passes them on.
constexpr int kPlugInFlag = 1;
constexpr int kGroupOptions[] = {14, 25};
constexpr int kLibrarySwitchOn = 1;
constexpr int kTypeProperty = -1;
constexpr int kTypePropertyValue = 6;
constexpr int kTypeOptions[] = {8, 48};
constexpr int kOptionNamedProduct = 5;
constexpr int kStemThird = 0;

// Stem formats.
constexpr int kMono = 0;
constexpr int kStereo = 1;

// One channel format: the AudioSuite and the real-time type made for it.
struct TypePair {
  int ioMode;
  OSType audioSuiteId;
  const char* audioSuiteSuffix;
  // The mono-to-stereo AudioSuite type is filed under category 0, not the product's.
  bool audioSuiteCategoryZero;
  OSType realTimeId;
  int inputStem;
  int outputStem;
};

constexpr TypePair kTypePairs[] = {
    {kIoModeMono, PtFourCharCode("vnAM"), " Mono", false, PtFourCharCode("vnMR"), kMono, kMono},
    {kIoModeStereo, PtFourCharCode("vnAS"), " Stereo", false, PtFourCharCode("vnSR"), kStereo, kStereo},
    {kIoModeMonoToStereo, PtFourCharCode("vnAD"), " Mono to Stereo", true, PtFourCharCode("vnRT"), kMono, kStereo},
};

// The first `room` characters of text, all of it when shorter.
std::string Cut(const char* text, size_t room) { return std::string(text, strnlen(text, room)); }

// Room left for the product name in a buffer of `size` bytes that also holds `fixed`
// characters and the terminator.
constexpr size_t RoomFor(int size, size_t fixed) { return static_cast<size_t>(size) - 1 - fixed; }

}  // namespace

CTemplateGroup::CTemplateGroup() : CTemplateGroup(gPlugin ? gPlugin->desc : nullptr) {}

CTemplateGroup::CTemplateGroup(const VnProductDesc* desc) : desc_(desc) {
  const char* name = desc_ && desc_->name ? desc_->name : "";
  // "<name> Plug-In\n<name>\n" and the name's first four characters; the name appears twice.
  const std::string product = Cut(name, RoomFor(kProductTextSize, sizeof kPlugInSuffix - 1 + 1 + kProductTextTail) / 2);
  const std::string productText = product + kPlugInSuffix + product + "\n" + product.substr(0, kProductTextTail);
  DefineManufacturerNamesAndID(kManufacturerNames, kManufacturerId);
  DefinePlugInNamesAndVersion(productText.c_str(), kPlugInFlag);
  for (int option : kGroupOptions) AddGestalt(option);
  SetLibrarySwitch(kLibrarySwitchOn);
}

CTemplateGroup::~CTemplateGroup() = default;

CEffectType* CTemplateGroup::NewEffectType(bool audioSuite, OSType typeId, OSType productId, int category) {
  try {
    if (audioSuite) return new CEffectTypeAS(typeId, productId, category);
    return new CEffectTypeRTAS(typeId, productId, category);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void CTemplateGroup::DefineEffectTypes() {
  if (!desc_ || !desc_->name) return;
  const char* name = desc_->name;
  const bool namedProduct = std::strcmp(name, kNamedProduct) == 0;

  for (const TypePair& pair : kTypePairs) {
    if (!(desc_->ioModes & pair.ioMode)) continue;
    for (const bool audioSuite : {true, false}) {
      const OSType typeId = audioSuite ? pair.audioSuiteId : pair.realTimeId;
      const int category = audioSuite && pair.audioSuiteCategoryZero ? 0 : desc_->hostCategory;
      std::unique_ptr<CEffectType> type(NewEffectType(audioSuite, typeId, desc_->productId, category));
      if (!type) continue;
      // A type that runs out of memory while it is described is left out like one that could
      // not be made; AddEffectType deletes a type it cannot keep.
      try {
        if (audioSuite) {
          const size_t suffix = std::strlen(pair.audioSuiteSuffix);
          type->SetName((Cut(name, RoomFor(kTypeNameSize, suffix)) + pair.audioSuiteSuffix).c_str());
        } else {
          type->SetName(name);
        }
        type->SetProperty(kTypeProperty, kTypePropertyValue);
        type->DefineStemFormats(pair.inputStem, pair.outputStem, kStemThird);
        type->SetProcessCreator(NewTemplateProcess, nullptr);
        for (int option : kTypeOptions) type->AddOption(option);
        if (!audioSuite) {
          const std::string pageTables =
              Cut(name, RoomFor(kPageTableNameSize, sizeof kPageTableSuffix - 1)) + kPageTableSuffix;
          type->SetPageTableName(pageTables.c_str());
          if (namedProduct) type->AddOption(kOptionNamedProduct);
        }
        AddEffectType(type.release());
      } catch (const std::bad_alloc&) {
      }
    }
  }
}

CEffectGroup* NewTemplateGroup() {
  try {
    return new CTemplateGroup();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
