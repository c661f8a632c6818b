// The product descriptor: the constant record that makes a deliverable this product rather
// than another product built on the same framework. One instance per product, built at
// compile time; nothing writes it after start, so any thread may read it.
#pragma once

#include <cstdint>

#include "platform/win32/win32_types.h"

struct VnPreset;

// A four-character code: the four characters, most significant byte first
// ('VKv5' is 'V' << 24 | 'K' << 16 | 'v' << 8 | '5').
constexpr int FourCharCode(const char (&code)[5]) {
  return static_cast<int>(static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
                          static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
                          static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
                          static_cast<uint32_t>(static_cast<unsigned char>(code[3])));
}

// Bits of the I/O mode masks.
enum VnIoMode {
  kIoModeMono = 1,
  kIoModeMonoToStereo = 2,
  kIoModeStereoToMono = 4,
  kIoModeStereo = 8,
};

// Identity of the product and the registry key (under HKEY_LOCAL_MACHINE) of its settings.
struct VnProductInfo {
  const char* name;
  const char* settingsKey;
  int version = 0;  // the release number times 100, as the About box shows it (547 is 5.47)
};

inline constexpr int kFactoryPresetNameSize = 80;

// One row of the factory preset table: a name and paramCount values in parameter units, in
// parameter-index order.
struct VnFactoryPreset {
  char name[kFactoryPresetNameSize];
  const float* values;
};

// Converts presets written by an earlier product (plug name `plug`) to this product's layout.
// convert answers a new preset the caller owns, or null when the old one cannot be converted;
// the old preset is left as it was.
struct VnPresetConverter {
  const char* plug;
  VnPreset* (*convert)(const VnPreset* old);
};

struct VnProductDesc {
  const char* name;                  // product name; plug name of whole presets
  const char* presetFileName;        // stem of the user preset file name
  const char* effectModule;          // shown when the effect cannot be opened
  int effectModuleNumber;            // shown after the module name by the DirectX shell
  int ioModes;                       // VnIoMode bits
  int ioModesMono;                   // VnIoMode bits of the mono variant
  int uniqueId;                      // four-character code
  int uniqueIdMono;                  // four-character code of the mono variant
  int editorWidth;                   // pixels
  int editorHeight;                  // pixels
  int productId;                     // four-character Pro Tools product code
  int hostCategory;                  // Pro Tools category bits
  int fxFlags;                       // copied into the effect configuration's flags
  const VnFactoryPreset* factoryPresets;  // row 0 holds the defaults
  int factoryPresetCount;
  const int* paramMap;               // host index to effect index; null means identity
  const int* paramKinds;             // Pro Tools host control kind per parameter
  int paramCount;
  int defaultIoMode;
  float defaultSampleRate;           // Hz
  float reservedFloat;               // answered by VnPluginC::GetDescFloat only
  const VnProductInfo* productInfo;
  int reservedInt;
  float maxSampleRate;               // Hz; not read
  const VnPresetConverter* converters;  // applied on preset import
  int converterCount;
  const char* windowClass;           // class name of the editor window
  GUID dxFilterClsid;
  GUID dxPageClsid;
  int reservedInt2;
  const char16_t* dxFilterName;      // UTF-16
  const char* dxDescription;         // not read
  const char* helpFile;              // not read
};
