// The filter's state in the host's project stream, and the factory presets it offers.
#include <cstring>
#include <vector>

#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include <limits>
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "effect/VnKV2C.h"
#include "effect/VnKelvarinePluginC.h"
#include "platform/com/stream_host.h"
#include "shells/directx/DxModule.h"
#include "tests/shells/directx/DxGraphFixture.h"

namespace {

class CsDxPersistenceTest : public DxGraphTest {
 protected:
  // Both helpers rely on CFilter deriving from the interface, so the cast is an implicit upcast
  // with no QueryInterface and no added reference.
  static IPersistStream* Persist(CFilter* filter) { return filter; }
  static IStaticFilterPreset* Presets(CFilter* filter) { return filter; }

  // Reads each parameter through IMediaParams::GetParam, giving the normalized values the host
  // sees, and checks every call returned S_OK.
  static std::vector<MP_DATA> Values(CFilter* filter) {
    std::vector<MP_DATA> values(kKvParamCount);
    for (DWORD i = 0; i < kKvParamCount; ++i) EXPECT_EQ(filter->MediaParams()->GetParam(i, &values[i]), S_OK);
    return values;
  }
  // The effect's own values, in units.
  static std::vector<float> EffectValues(CFilter* filter) {
    std::vector<float> values(kKvParamCount);
    for (int i = 0; i < kKvParamCount; ++i) EXPECT_EQ(filter->GetEffect()->GetValue(i, &values[i]), VnFxOk);
    return values;
  }
  // Every parameter a quarter or three quarters of the way up.
  static void MoveAll(CFilter* filter, float base) {
    // Even indices get 1 - base and odd ones get base, so with base 0.25 index 0 holds 0.75 and
    // index 7 holds 0.25; a state saved this way differs from one made with 0.75 in every
    // parameter.
    for (DWORD i = 0; i < kKvParamCount; ++i) ASSERT_EQ(filter->MediaParams()->SetParam(i, i % 2 ? base : 1.0f - base), S_OK);
  }
  static std::string Saved(CFilter* filter) {
    com::MemoryStream* stream = com::MemoryStream::Create();
    // TRUE clears the dirty flag as part of the save.
    EXPECT_EQ(Persist(filter)->Save(stream, TRUE), S_OK);
    std::string bytes = stream->Bytes();
    stream->Release();
    return bytes;
  }
  // The stream is released before returning, so the caller gets only the HRESULT and never holds
  // the stream.
  static HRESULT Load(CFilter* filter, const std::string& bytes, ULONG readLimit = 0) {
    com::MemoryStream* stream = com::MemoryStream::Create(bytes);
    stream->LimitReadsTo(readLimit);
    HRESULT hr = Persist(filter)->Load(stream);
    stream->Release();
    return hr;
  }
};

class RecordingReceiver : public CNotifyReceiver {
 public:
  // Keeps each notification's code and index in order of arrival and ignores the third argument.
  int OnFilterChange(int code, int index, int) override {
    calls.push_back({code, index});
    return 0;
  }
  std::vector<std::pair<int, int>> calls;
};

// Records what an editor's gestures tell the host.
class RecordingUiCallback : public IMediaParamsUICallback {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The counts are fixed because the recorder lives on the test's stack and is never freed through
  // Release.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Adds the number of indices in each call, not the number of calls, so the totals can be
  // compared with parameter counts.
  HRESULT STDMETHODCALLTYPE ParamsBeginCapture(DWORD*, DWORD count) override {
    begins += static_cast<int>(count);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ParamsChanged(DWORD* indices, DWORD count, MP_DATA* values) override {
    for (DWORD k = 0; k < count; ++k) changed.push_back({indices[k], values[k]});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ParamsEndCapture(DWORD*, DWORD count) override {
    ends += static_cast<int>(count);
    return S_OK;
  }
  int begins = 0, ends = 0;
  std::vector<std::pair<DWORD, MP_DATA>> changed;
};

TEST_F(CsDxPersistenceTest, StateRoundTripsIntoANewFilter) {
  filter_ = NewFilter();
  MoveAll(filter_, 0.25f);
  ULARGE_INTEGER size{};
  ASSERT_EQ(Persist(filter_)->GetSizeMax(&size), S_OK);
  // 852 = 24 bytes of UTF-16 version text + 4 bytes of count + 103 records of 8 bytes each, one
  // index and one float per record.
  EXPECT_EQ(size.QuadPart, 852u);
  const std::string bytes = Saved(filter_);
  ASSERT_EQ(bytes.size(), 852u);
  // The version text: eleven zeros and a blank, as UTF-16.
  const char16_t version[] = u"00000000000 ";
  EXPECT_EQ(std::memcmp(bytes.data(), version, 24), 0);
  uint32_t count = 0, index = 0;
  float value = 0.0f;
  std::memcpy(&count, bytes.data() + 24, 4);
  // Records start at byte 28, so record 7 has its index at 28 + 56 = 84 and its value at 88; index
  // 7 is odd, so MoveAll set it to 0.25.
  std::memcpy(&index, bytes.data() + 28 + 8 * 7, 4);
  std::memcpy(&value, bytes.data() + 32 + 8 * 7, 4);
  EXPECT_EQ(count, 103u);
  EXPECT_EQ(index, 7u);
  EXPECT_EQ(value, 0.25f);

  CFilter* second = NewFilter();
  RecordingReceiver receiver;
  second->SetNotifyReceiver(&receiver);
  // Sets a name without notifying, to show that the load clears it (it must read empty
  // afterwards).
  second->GetPresetMgr()->SetCurrentNameQuiet("Vocal");
  ASSERT_EQ(Load(second, bytes), S_OK);
  EXPECT_EQ(Values(second), Values(filter_));
  EXPECT_EQ(EffectValues(second), EffectValues(filter_));
  EXPECT_STREQ(second->GetPresetMgr()->GetCurrentName(), "");
  // The whole load produces exactly one notification, with code 0 and index 0, not one per
  // parameter.
  EXPECT_EQ(receiver.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(Persist(second)->IsDirty(), S_FALSE);
  second->SetNotifyReceiver(nullptr);
  static_cast<IBaseFilter*>(second)->Release();
}

TEST_F(CsDxPersistenceTest, EveryTruncationFailsAndKeepsTheOldState) {
  filter_ = NewFilter();
  MoveAll(filter_, 0.25f);
  const std::string bytes = Saved(filter_);

  CFilter* other = NewFilter();
  MoveAll(other, 0.75f);
  const std::vector<MP_DATA> before = Values(other);
  const std::vector<float> effectBefore = EffectValues(other);
  // Each prefix from 0 to 851 bytes must fail, and the values must be unchanged after every
  // attempt, so a load applies nothing until the whole stream has been read.
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_TRUE(FAILED(Load(other, bytes.substr(0, length))));
    ASSERT_EQ(Values(other), before);
  }
  EXPECT_EQ(EffectValues(other), effectBefore);
  // A stream read in pieces too short for a field fails the same way.
  EXPECT_TRUE(FAILED(Load(other, bytes, 3)));
  EXPECT_EQ(Values(other), before);
  static_cast<IBaseFilter*>(other)->Release();
}

TEST_F(CsDxPersistenceTest, ValuesOutOfRangeOrForUnknownParametersAreSkipped) {
  filter_ = NewFilter();
  MoveAll(filter_, 0.25f);
  const std::vector<MP_DATA> before = Values(filter_);
  // The version text is written by hand as UTF-16LE: each ASCII character goes in an even byte and
  // the odd bytes stay zero.
  std::string bytes(24, '\0');
  for (int i = 0; i < 12; ++i) bytes[static_cast<size_t>(2 * i)] = "00000000000 "[i];
  auto put = [&bytes](uint32_t index, float value) {
    bytes.append(reinterpret_cast<const char*>(&index), 4);
    bytes.append(reinterpret_cast<const char*>(&value), 4);
  };
  // Of the five records, 2.0 and -0.5 lie outside [0, 1], NaN fails any range test, and 500 is
  // beyond the parameter count; only index 6 at 0.5 should take effect, while the load still
  // returns S_OK.
  const uint32_t count = 5;
  bytes.append(reinterpret_cast<const char*>(&count), 4);
  put(3, 2.0f);
  put(4, -0.5f);
  put(5, std::numeric_limits<float>::quiet_NaN());
  put(500, 0.5f);
  put(6, 0.5f);
  ASSERT_EQ(Load(filter_, bytes), S_OK);
  std::vector<MP_DATA> expected = before;
  expected[6] = 0.5f;
  EXPECT_EQ(Values(filter_), expected);
}

TEST_F(CsDxPersistenceTest, AFailingWriteFailsTheSave) {
  filter_ = NewFilter();
  // The sizes fall on both sides of the version/count boundary (23, 24), the count/record boundary
  // (27, 28) and the total of 852 (851), so a failing write at any field must fail the whole save.
  for (uint64_t room : {0u, 23u, 24u, 27u, 28u, 100u, 851u}) {
    SCOPED_TRACE(room);
    com::MemoryStream* stream = com::MemoryStream::Create();
    stream->FailWritesAfter(room);
    EXPECT_TRUE(FAILED(Persist(filter_)->Save(stream, TRUE)));
    stream->Release();
  }
}

TEST_F(CsDxPersistenceTest, TheFactoryPresetsByIndex) {
  filter_ = NewFilter();
  const VnProductDesc* desc = gPlugin->desc;
  RecordingUiCallback host;
  ASSERT_EQ(filter_->MediaParams()->SetUICallback(&host), S_OK);
  int count = 0;
  ASSERT_EQ(Presets(filter_)->GetPresetCount(&count), S_OK);
  ASSERT_EQ(count, 67);
  for (int p = 0; p < count; ++p) {
    SCOPED_TRACE(p);
    WCHAR name[80];
    ASSERT_EQ(Presets(filter_)->GetPresetName(p, name, 80), S_OK);
    std::u16string expectedName;
    // Widens each byte as unsigned char to one UTF-16 unit, so a byte above 127 becomes the same
    // code point and is not sign-extended.
    for (const char* c = desc->factoryPresets[p].name; *c; ++c) expectedName.push_back(static_cast<unsigned char>(*c));
    EXPECT_EQ(std::u16string(name), expectedName);

    host.changed.clear();
    ASSERT_EQ(Presets(filter_)->LoadPreset(p), S_OK);
    EXPECT_STREQ(filter_->GetPresetMgr()->GetCurrentName(), desc->factoryPresets[p].name);
    EXPECT_EQ(filter_->GetPresetMgr()->GetCurrentIndex(), p);
    // Exactly one change is reported per parameter per preset, in index order, as checked below.
    ASSERT_EQ(host.changed.size(), static_cast<size_t>(kKvParamCount));
    for (int i = 0; i < kKvParamCount; ++i) {
      float normalized = 0.0f, units = 0.0f, effect = 0.0f;
      ASSERT_EQ(filter_->ValueToNormalized(i, desc->factoryPresets[p].values[i], &normalized), VnFxOk);
      MP_DATA held = -1.0f;
      filter_->MediaParams()->GetParam(static_cast<DWORD>(i), &held);
      EXPECT_EQ(held, normalized) << i;
      EXPECT_EQ(host.changed[static_cast<size_t>(i)], (std::pair<DWORD, MP_DATA>{static_cast<DWORD>(i), normalized}));
      ASSERT_EQ(filter_->NormalizedToValue(i, normalized, &units), VnFxOk);
      ASSERT_EQ(filter_->GetEffect()->GetValue(i, &effect), VnFxOk);
      EXPECT_EQ(effect, units) << i;
    }
  }
  // Each load begins and ends a capture for every parameter, so 67 loads give 67 × kKvParamCount
  // of each.
  EXPECT_EQ(host.begins, 67 * kKvParamCount);
  EXPECT_EQ(host.ends, 67 * kKvParamCount);
  filter_->MediaParams()->SetUICallback(nullptr);

  // Starts as "x" so the check below shows that the failed call wrote an empty string.
  WCHAR name[80] = u"x";
  EXPECT_EQ(Presets(filter_)->GetPresetName(67, name, 80), E_INVALIDARG);
  EXPECT_EQ(Presets(filter_)->GetPresetName(-1, name, 80), E_INVALIDARG);
  EXPECT_EQ(Presets(filter_)->LoadPreset(67), E_INVALIDARG);
  EXPECT_EQ(Presets(filter_)->LoadPreset(-1), E_INVALIDARG);
  // A buffer too small for the name reports the failed conversion and holds an empty text.
  EXPECT_TRUE(FAILED(Presets(filter_)->GetPresetName(0, name, 3)));
  EXPECT_EQ(name[0], 0);
}

TEST_F(CsDxPersistenceTest, FactoryValuesOfTheWrongSizeChangeNothing) {
  filter_ = NewFilter();
  MoveAll(filter_, 0.25f);
  const std::vector<MP_DATA> before = Values(filter_);
  const float* row = gPlugin->desc->factoryPresets[3].values;
  // The size is in bytes: kKvParamCount floats of 4 bytes each. One float too few or too many must
  // be refused before any value changes.
  EXPECT_FALSE(filter_->LoadFactoryPresetValues(row, kKvParamCount * 4 - 4));
  EXPECT_FALSE(filter_->LoadFactoryPresetValues(row, kKvParamCount * 4 + 4));
  EXPECT_EQ(Values(filter_), before);
  EXPECT_TRUE(filter_->LoadFactoryPresetValues(row, kKvParamCount * 4));
  EXPECT_NE(Values(filter_), before);
}

// The product's effect, except that it refuses to convert one parameter's value.
class RefusingEffect : public VnKV2C {
 public:
  static constexpr int kRefused = kKvOutputLevel;
  int ValueToNormalized(int index, float value, float* normalized) override {
    // Only the output level fails to convert; every other index goes to the real effect.
    return index == kRefused ? VnFxErrBadIndex : VnKV2C::ValueToNormalized(index, value, normalized);
  }
};

class RefusingPlugin : public VnKelvarinePluginC {
 public:
  RefusingPlugin() : VnKelvarinePluginC(&gKelvarineDesc) {}
  VnfxC* CreateEffect() override { return new RefusingEffect; }
};

// A preset value the effect cannot convert is neither applied nor told to the host; the
// others are.
TEST_F(CsDxPersistenceTest, AFactoryValueTheEffectRefusesIsNeitherAppliedNorTold) {
  RefusingPlugin plugin;
  // The refusing plugin is installed only while NewFilter runs, so this filter's effect comes from
  // RefusingPlugin.
  DxSetModulePlugin(&plugin);
  filter_ = NewFilter();
  DxSetModulePlugin(nullptr);
  ASSERT_NE(filter_, nullptr);
  // 0.3 is a marker: after the preset load the refused parameter must still hold it.
  ASSERT_EQ(filter_->MediaParams()->SetParam(RefusingEffect::kRefused, 0.3f), S_OK);
  RecordingUiCallback host;
  ASSERT_EQ(filter_->MediaParams()->SetUICallback(&host), S_OK);

  EXPECT_TRUE(filter_->LoadFactoryPresetValues(gPlugin->desc->factoryPresets[3].values, kKvParamCount * 4));
  // Every parameter except the refused one is reported.
  EXPECT_EQ(host.changed.size(), static_cast<size_t>(kKvParamCount - 1));
  for (const auto& [index, value] : host.changed) EXPECT_NE(index, static_cast<DWORD>(RefusingEffect::kRefused));
  // Whatever the refused parameter skips, captures stay balanced, so the host is never left with
  // an open gesture.
  EXPECT_EQ(host.begins, host.ends);
  MP_DATA held = -1.0f;
  ASSERT_EQ(filter_->MediaParams()->GetParam(RefusingEffect::kRefused, &held), S_OK);
  EXPECT_EQ(held, 0.3f);
  filter_->MediaParams()->SetUICallback(nullptr);
}

}  // namespace
