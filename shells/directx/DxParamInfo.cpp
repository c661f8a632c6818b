/*
 * Builds the shared automation parameter table once, under a mutex, from the first adapter passed
 * in, and frees it at unload. The global pointer is set only after every record is filled, and the
 * count is set with it.
 */
#include "shells/directx/DxParamInfo.h"

#include <memory>
#include <mutex>
#include <new>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "platform/com/text_conversion.h"

int gDxParamInfoCount = 0;
DxParamInfoRecord* gDxParamInfo = nullptr;

namespace {

std::mutex gBuildMutex;  // two instances may be created on two threads at once

constexpr DWORD kAllCurves = MP_CAPS_CURVE_JUMP | MP_CAPS_CURVE_LINEAR | MP_CAPS_CURVE_SQUARE | MP_CAPS_CURVE_INVSQUARE;
constexpr int kLabelBytes = 32;

}  // namespace

bool EnsureDxParamInfo(VnFxHostC* adapter) {
  std::lock_guard<std::mutex> lock(gBuildMutex);
  if (gDxParamInfo) return true;
  const int count = adapter->GetParamCount();
  const VnProductDesc* desc = adapter->GetPlugin()->desc;
  const float* row0 = desc->factoryPresetCount > 0 ? desc->factoryPresets[0].values : nullptr;
  // At least one record is allocated, so an effect with no parameters still gets a non-null table
  // and is not rebuilt on each call. The trailing () zeroes every field, labels included.
  std::unique_ptr<DxParamInfoRecord[]> table(new (std::nothrow) DxParamInfoRecord[count > 0 ? count : 1]());
  if (!table) return false;
  for (int i = 0; i < count; ++i) {
    DxParamInfoRecord& r = table[i];
    r.mpi.mpType = MPT_FLOAT;
    r.mpi.mopCaps = kAllCurves;
    r.mpi.mpdMinValue = 0.0f;
    r.mpi.mpdMaxValue = 1.0f;
    float neutral = 0.0f;
    // The neutral value is factory preset row 0 converted to the 0..1 range; without factory
    // presets it stays 0.
    if (row0) adapter->ValueToNormalized(i, row0[i], &neutral);
    r.mpi.mpdNeutralValue = neutral;
    char name[kLabelBytes] = {};
    adapter->GetParamName(i, name, kLabelBytes);
    name[kLabelBytes - 1] = 0;
    int length = 0;
    while (name[length]) ++length;
    // At most 31 wide characters go into the zeroed label, so its last character stays the
    // terminator.
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, name, length, r.mpi.szLabel, 31);
    r.internalMin = 0.0f;
    r.internalMax = 1.0f;
    r.reserved = 0.0f;
  }
  gDxParamInfoCount = count;
  gDxParamInfo = table.release();
  return true;
}

void FreeDxParamInfo() {
  std::lock_guard<std::mutex> lock(gBuildMutex);
  delete[] gDxParamInfo;
  gDxParamInfo = nullptr;
  gDxParamInfoCount = 0;
}

void ResetDxParamInfoForTests() { FreeDxParamInfo(); }
