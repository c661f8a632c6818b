/*
 * Tests CMediaParams over three float parameters. Values set directly are checked, clamped and
 * passed to the CParamSetter at once. Envelopes given in samples report their change times and
 * bring values up to date for a sample. Editor gestures reach the host's IMediaParamsUICallback
 * after the value is set. Parameter information, text and time format are read back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dxplugin/CMediaParams.h"

namespace {

// Records every value set and every change notice, and counts the sets that arrive without the
// owner's lock.
class RecordingSetter : public CParamSetter {
 public:
  HRESULT SetParamValue(int index, float value) override {
    sets.push_back({index, value});
    // Counts only when a lock to check was given.
    if (lock && !lock->HeldByCurrentThread()) ++unlocked;
    return S_OK;
  }
  HRESULT NotifyParamChanged(int index) override {
    notified.push_back(index);
    return S_OK;
  }
  HRESULT GetParamText(int, char* text, int) override {
    // Writes an empty text.
    text[0] = 0;
    return S_OK;
  }
  std::vector<std::pair<int, float>> sets;
  std::vector<int> notified;
  const CCritSec* lock = nullptr;
  int unlocked = 0;  // values set without the owner's lock
};

// Logs each gesture and counts the calls made while the owner's lock is held.
class HostCallback : public IMediaParamsUICallback {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // refs starts at 1, so getting back to 1 shows that every reference taken was released.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE ParamsBeginCapture(DWORD* i, DWORD) override {
    log.push_back("begin " + std::to_string(*i));
    return Heard();
  }
  HRESULT STDMETHODCALLTYPE ParamsChanged(DWORD* i, DWORD, MP_DATA* v) override {
    // std::to_string prints floats with six decimals, hence "0.750000".
    log.push_back("changed " + std::to_string(*i) + " " + std::to_string(*v));
    return Heard();
  }
  HRESULT STDMETHODCALLTYPE ParamsEndCapture(DWORD* i, DWORD) override {
    log.push_back("end " + std::to_string(*i));
    return Heard();
  }
  ULONG refs = 1;
  std::vector<std::string> log;
  const CCritSec* lock = nullptr;
  int locked = 0;  // calls made with the owner's lock held

 private:
  HRESULT Heard() {
    if (lock && lock->HeldByCurrentThread()) ++locked;
    return S_OK;
  }
};

class CMediaParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      table_[i] = DxParamInfoRecord{};
      table_[i].mpi.mpType = MPT_FLOAT;
      // Parameters 0 and 1 get the capability bits 15; parameter 2 offers only the jump curve.
      table_[i].mpi.mopCaps = i == 2 ? MP_CAPS_CURVE_JUMP : 15;
      table_[i].mpi.mpdMaxValue = 1.0f;
      // Neutral values of 0.1, 0.2 and 0.3.
      table_[i].mpi.mpdNeutralValue = 0.1f * static_cast<float>(i + 1);
      // Labels A, B and C.
      table_[i].mpi.szLabel[0] = u'A' + static_cast<char16_t>(i);
      table_[i].internalMax = 1.0f;
    }
    // The lock given here is the one whose holding the setter and the host check.
    ASSERT_EQ(CMediaParams::Create(&params_, nullptr, &lock_), S_OK);
    ASSERT_EQ(params_->InitParamInfo(table_, 3), S_OK);
    ASSERT_EQ(params_->SetParamSetter(&setter_), S_OK);
    // 1000 samples a second.
    ASSERT_EQ(params_->SetSampleRate(1000), S_OK);
  }
  void TearDown() override { params_->NonDelegatingRelease(); }

  CCritSec lock_;
  DxParamInfoRecord table_[3];
  CMediaParams* params_ = nullptr;
  RecordingSetter setter_;
};

TEST_F(CMediaParamsTest, ValuesAreRangeCheckedClampedAndSetAtOnce) {
  MP_DATA v = 0.0f;
  ASSERT_EQ(params_->GetParam(1, &v), S_OK);
  // Parameter 1's neutral value, 0.1 × 2.
  EXPECT_EQ(v, 0.2f);  // the neutral value
  EXPECT_EQ(params_->GetParam(3, &v), E_INVALIDARG);
  // Index 0xFFFFFFFF is rejected like any other index past 2.
  EXPECT_EQ(params_->GetParam(0xFFFFFFFF, &v), E_INVALIDARG);
  EXPECT_EQ(params_->SetParam(3, 0.5f), E_INVALIDARG);
  // NaN fails the range check.
  EXPECT_EQ(params_->SetParam(0, std::numeric_limits<float>::quiet_NaN()), E_INVALIDARG);
  // 1.5 is clamped to the maximum of 1.0, and -2.0 to 0, the minimum the table's value
  // initialization left at zero.
  EXPECT_EQ(params_->SetParam(0, 1.5f), S_OK);
  EXPECT_EQ(params_->SetParam(1, -2.0f), S_OK);
  // Each value goes to the setter as soon as it is set, and then a change notice follows.
  EXPECT_EQ(setter_.sets, (std::vector<std::pair<int, float>>{{0, 1.0f}, {1, 0.0f}}));
  EXPECT_EQ(setter_.notified, (std::vector<int>{0, 1}));
  ASSERT_EQ(params_->GetParam(0, &v), S_OK);
  EXPECT_EQ(v, 1.0f);
}

TEST_F(CMediaParamsTest, EnvelopesBringValuesUpToDateAtASample) {
  ASSERT_EQ(params_->SetTimeFormat(GUID_TIME_SAMPLES, 0), S_OK);
  // A linear ramp from 0 to 1 over samples 100 to 164.
  MP_ENVELOPE_SEGMENT ramp{100, 164, 0.0f, 1.0f, MP_CURVE_LINEAR, 0};
  ASSERT_EQ(params_->AddEnvelope(0, 1, &ramp), S_OK);
  // A jump to 0.9 at sample 120, the one curve parameter 2 allows.
  MP_ENVELOPE_SEGMENT jump{120, 120, 0.9f, 0.9f, MP_CURVE_JUMP, 0};
  ASSERT_EQ(params_->AddEnvelope(2, 1, &jump), S_OK);
  // A curve the parameter does not offer, or a segment that ends before it starts.
  MP_ENVELOPE_SEGMENT linear{0, 10, 0.0f, 1.0f, MP_CURVE_LINEAR, 0};
  // Parameter 2 has no linear curve among its capabilities.
  EXPECT_EQ(params_->AddEnvelope(2, 1, &linear), E_INVALIDARG);
  MP_ENVELOPE_SEGMENT backwards{10, 5, 0.0f, 1.0f, MP_CURVE_LINEAR, 0};
  EXPECT_EQ(params_->AddEnvelope(0, 1, &backwards), E_INVALIDARG);

  LONGLONG times[8];
  DWORD count = 0;
  ASSERT_EQ(params_->GetChangeTimes(0, 512, times, 8, &count), S_OK);
  // The ramp's start and end, the jump, and 132 inside the ramp, in time order.
  EXPECT_EQ(std::vector<LONGLONG>(times, times + count), (std::vector<LONGLONG>{100, 120, 132, 164}));
  // With room for only two, the earliest two are returned, and S_FALSE says more exist.
  ASSERT_EQ(params_->GetChangeTimes(0, 512, times, 2, &count), S_FALSE);  // more than fit: the first ones
  EXPECT_EQ(std::vector<LONGLONG>(times, times + count), (std::vector<LONGLONG>{100, 120}));

  setter_.sets.clear();
  ASSERT_EQ(params_->UpdateValuesForSample(50), S_OK);
  EXPECT_TRUE(setter_.sets.empty());  // no envelope has begun
  // At sample 132 the ramp is (132 − 100) / 64 = 0.5 of the way, and the jump at 120 has passed;
  // parameter 1 has no envelope.
  ASSERT_EQ(params_->UpdateValuesForSample(132), S_OK);
  EXPECT_EQ(setter_.sets, (std::vector<std::pair<int, float>>{{0, 0.5f}, {2, 0.9f}}));
  setter_.sets.clear();
  ASSERT_EQ(params_->UpdateValuesForSample(132), S_OK);
  // Values that are already current are not set again.
  EXPECT_TRUE(setter_.sets.empty());  // nothing changed
  // Removes every envelope segment of every parameter between 0 and 1000.
  ASSERT_EQ(params_->FlushEnvelope(kAllParams, 0, 1000), S_OK);
  ASSERT_EQ(params_->GetChangeTimes(0, 512, times, 8, &count), S_OK);
  EXPECT_EQ(count, 0u);
}

// The value is set under the owner's lock; the host hears of it without the lock, since a host
// may wait there for its streaming thread, which needs the lock.
TEST_F(CMediaParamsTest, EditorGesturesReachTheHostAfterTheValueIsSet) {
  HostCallback host;
  host.lock = &lock_;
  setter_.lock = &lock_;
  // The callback is held with a reference, which is released when the callback is cleared.
  ASSERT_EQ(params_->SetUICallback(&host), S_OK);
  DWORD index = 1;
  MP_DATA value = 0.75f;
  ASSERT_EQ(params_->ParamsBeginCapture(&index, 1), S_OK);
  ASSERT_EQ(params_->ParamsChanged(&index, 1, &value), S_OK);
  ASSERT_EQ(params_->ParamsEndCapture(&index, 1), S_OK);
  // The host hears each gesture once, in order.
  EXPECT_EQ(host.log, (std::vector<std::string>{"begin 1", "changed 1 0.750000", "end 1"}));
  // The changed value is set once, through the setter.
  EXPECT_EQ(setter_.sets, (std::vector<std::pair<int, float>>{{1, 0.75f}}));
  // unlocked stays 0 only if SetParamValue ran with the lock held.
  EXPECT_EQ(setter_.unlocked, 0);
  EXPECT_EQ(host.locked, 0);
  DWORD bad = 7;
  // Index 7 is past the three parameters.
  EXPECT_EQ(params_->ParamsChanged(&bad, 1, &value), E_INVALIDARG);
  ASSERT_EQ(params_->SetUICallback(nullptr), S_OK);
  EXPECT_EQ(host.refs, 1u);
}

TEST_F(CMediaParamsTest, ParameterInformation) {
  DWORD count = 0;
  ASSERT_EQ(params_->GetParamCount(&count), S_OK);
  EXPECT_EQ(count, 3u);
  MP_PARAMINFO info{};
  ASSERT_EQ(params_->GetParamInfo(2, &info), S_OK);
  // The capabilities come back as the table gave them.
  EXPECT_EQ(info.mopCaps, static_cast<DWORD>(MP_CAPS_CURVE_JUMP));
  EXPECT_EQ(params_->GetParamInfo(3, &info), E_INVALIDARG);
  WCHAR* text = nullptr;
  ASSERT_EQ(params_->GetParamText(1, &text), S_OK);
  // Parameter 1's label is followed by a terminator; text[2] being 0 shows that the string after
  // it is empty.
  EXPECT_EQ(text[0], u'B');
  EXPECT_EQ(text[1], 0);
  EXPECT_EQ(text[2], 0);
  // The text is task memory, which the caller frees.
  CoTaskMemFree(text);
  GUID format{};
  MP_TIMEDATA data = 0;
  ASSERT_EQ(params_->GetCurrentTimeFormat(&format, &data), S_OK);
  // Reference time is the format until another is set.
  EXPECT_EQ(format, GUID_TIME_REFERENCE);
  // GUID_NULL is not accepted as a time format.
  EXPECT_EQ(params_->SetTimeFormat(GUID_NULL, 0), E_INVALIDARG);
}

}  // namespace
