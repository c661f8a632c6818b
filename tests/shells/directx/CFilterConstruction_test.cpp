// Creating and destroying the filter: what it answers to QueryInterface, the shared
// parameter table, and a clean refusal whenever memory runs out while it is built.
#include <cstring>

#include "common/VnPluginC.h"
#include "common/VnfxC.h"
#include "platform/win32/win32_system.h"
#include "common/util/VnGlobals.h"
#include "effect/KvParamIndex.h"
#include "platform/win32/system_host.h"
#include "shells/directx/DxParamInfo.h"
#include "tests/shells/directx/DxGraphFixture.h"
#include "tests/support/FailingAllocations.h"

namespace {

class CFilterConstructionTest : public DxGraphTest {};

// Each listed interface must answer as given, and every one obtained must lead back through
// IID_IUnknown to one identity pointer; IPin and IPropertyPage are not answered by the filter
// itself.
TEST_F(CFilterConstructionTest, InterfacesOfTheFilter) {
  filter_ = NewFilter();
  IUnknown* unknown = static_cast<IBaseFilter*>(filter_);
  const struct {
    const char* what;
    IID iid;
    HRESULT expected;
  } cases[] = {
      {"IUnknown", IID_IUnknown, S_OK},
      {"IBaseFilter", IID_IBaseFilter, S_OK},
      {"IMediaFilter", IID_IMediaFilter, S_OK},
      {"IPersist", IID_IPersist, S_OK},
      {"IAMovieSetup", IID_IAMovieSetup, S_OK},
      {"IDispatch", IID_IDispatch, S_OK},
      {"ISpecifyPropertyPages", IID_ISpecifyPropertyPages, S_OK},
      {"IPersistStream", IID_IPersistStream, S_OK},
      {"IDxFilter", IID_IDxFilter, S_OK},
      {"IStaticFilterPreset", IID_IStaticFilterPreset, S_OK},
      {"IMediaParams", IID_IMediaParams, S_OK},
      {"IMediaParamInfo", IID_IMediaParamInfo, S_OK},
      {"IMediaParamsSetUICallback", IID_IMediaParamsSetUICallback, S_OK},
      {"IMediaParamsUICallback", IID_IMediaParamsUICallback, S_OK},
      {"IPin", IID_IPin, E_NOINTERFACE},
      {"IPropertyPage", IID_IPropertyPage, E_NOINTERFACE},
  };
  IUnknown* identity = nullptr;
  ASSERT_EQ(unknown->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IUnknown* got = nullptr;
    EXPECT_EQ(unknown->QueryInterface(c.iid, reinterpret_cast<void**>(&got)), c.expected);
    // On E_NOINTERFACE got stays null; each got and back pair obtained is released inside the loop
    // so reference counts balance.
    if (!got) continue;
    // Every interface leads back to the same object, the automation object's too.
    IUnknown* back = nullptr;
    ASSERT_EQ(got->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)), S_OK);
    EXPECT_EQ(back, identity);
    back->Release();
    got->Release();
  }
  identity->Release();

  CLSID clsid{};
  EXPECT_EQ(filter_->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, gPlugin->desc->dxFilterClsid);
  // Null out-pointers are refused with E_POINTER.
  EXPECT_EQ(filter_->GetClassID(nullptr), E_POINTER);
  CAUUID pages{};
  // The page array comes from the COM task allocator, so the caller frees it with CoTaskMemFree.
  ASSERT_EQ(filter_->GetPages(&pages), S_OK);
  ASSERT_EQ(pages.cElems, 1u);
  EXPECT_EQ(pages.pElems[0], gPlugin->desc->dxPageClsid);
  CoTaskMemFree(pages.pElems);
  EXPECT_EQ(filter_->GetPages(nullptr), E_POINTER);
  UINT typeInfo = 0;
  EXPECT_EQ(filter_->GetTypeInfoCount(&typeInfo), E_NOTIMPL);
  // Pin 0 is the input and pin 1 the output; any index past them answers null.
  EXPECT_EQ(filter_->GetPinCount(), 2);
  EXPECT_EQ(filter_->GetPin(0)->Name(), u"Input");
  EXPECT_EQ(filter_->GetPin(1)->Name(), u"Output");
  EXPECT_EQ(filter_->GetPin(2), nullptr);
  IMediaSeeking* seeking = nullptr;
  EXPECT_EQ(FilterOutput()->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), S_OK);
  LONGLONG duration = 0;
  EXPECT_EQ(seeking->GetDuration(&duration), E_NOTIMPL);  // nothing upstream seeks
  seeking->Release();
  EXPECT_EQ(gHostKind, kHostDirectX);
}

TEST_F(CFilterConstructionTest, TheParameterTableIsBuiltOnceAndShared) {
  filter_ = NewFilter();
  // The first filter builds the table; the second must reuse the same pointer rather than build
  // its own.
  ASSERT_NE(gDxParamInfo, nullptr);
  const DxParamInfoRecord* table = gDxParamInfo;
  ASSERT_EQ(gDxParamInfoCount, kKvParamCount);
  CFilter* second = NewFilter();
  EXPECT_EQ(gDxParamInfo, table);
  // Each parameter's neutral value is the first factory preset's value normalized, and a fresh
  // filter's GetParam answers that same value.
  const float* row0 = gPlugin->desc->factoryPresets[0].values;
  for (int i = 0; i < kKvParamCount; ++i) {
    SCOPED_TRACE(i);
    MP_PARAMINFO info{};
    ASSERT_EQ(second->MediaParams()->GetParamInfo(static_cast<DWORD>(i), &info), S_OK);
    EXPECT_EQ(info.mpType, MPT_FLOAT);
    EXPECT_EQ(info.mopCaps, 15u);
    EXPECT_EQ(info.mpdMinValue, 0.0f);
    EXPECT_EQ(info.mpdMaxValue, 1.0f);
    float neutral = 0.0f;
    ASSERT_EQ(second->ValueToNormalized(i, row0[i], &neutral), VnFxOk);
    EXPECT_EQ(info.mpdNeutralValue, neutral);
    MP_DATA value = -1.0f;
    ASSERT_EQ(second->MediaParams()->GetParam(static_cast<DWORD>(i), &value), S_OK);
    EXPECT_EQ(value, neutral);
    char name[32] = {};
    second->GetParamName(i, name, 32);
    std::u16string label;
    // Widening each byte of the narrow name, up to 31 characters, gives the UTF-16 label the
    // parameter info must carry.
    for (int k = 0; name[k] && k < 31; ++k) label.push_back(static_cast<unsigned char>(name[k]));
    EXPECT_EQ(std::u16string(info.szLabel), label);
    EXPECT_EQ(info.szUnitText[0], 0);
    EXPECT_EQ(table[i].internalMin, 0.0f);
    EXPECT_EQ(table[i].internalMax, 1.0f);
    EXPECT_EQ(table[i].reserved, 0.0f);
  }
  static_cast<IBaseFilter*>(second)->Release();
}

// Every allocation of the construction in turn fails: each time the instance is refused with
// a failure and nothing is left behind, or it is built and works (an instance without its
// preset manager still runs).
TEST_F(CFilterConstructionTest, AllocationFailuresRefuseTheInstanceCleanly) {
  // Every allocation kind can be made to fail, so each step of construction, the parameter table
  // included, gets its turn.
  constexpr unsigned kEverything = FailingAllocations::kNew | FailingAllocations::kMem | FailingAllocations::kBuf |
                                   FailingAllocations::kFx | FailingAllocations::kFxBuffer;
  int refused = 0;
  // passing selects which allocation request fails, and only that one; the loop goes on until a
  // pass makes fewer requests than its number, meaning nothing failed.
  for (int passing = 0;; ++passing) {
    SCOPED_TRACE(passing);
    ResetDxParamInfoForTests();  // the table's construction is a step too
    desktop::ClearMessageBoxes();
    HRESULT hr = S_OK;
    CUnknown* made = nullptr;
    int requests = 0;
    {
      // The scope ends before the checks so allocations made while checking are never failed.
      FailingAllocations failing(passing, kEverything, FailingAllocations::kThatOneOnly);
      made = CFilter::CreateInstance(nullptr, &hr);
      requests = failing.Requests();
    }
    // A refusal must report a failure, leave the live object count as before and show no box other
    // than the effect-open warning.
    if (!made) {
      ++refused;
      EXPECT_TRUE(FAILED(hr));
      EXPECT_EQ(CBaseObject::ObjectsActive(), objectsBefore_);
      for (const auto& box : desktop::MessageBoxes()) {
        EXPECT_EQ(box.caption, "Vornhelm");
        EXPECT_EQ(box.text.rfind("Unable to open VnFX Dll ", 0), 0u);
        EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK | MB_ICONWARNING | MB_TASKMODAL));
      }
    } else {
      EXPECT_EQ(hr, S_OK);
      // A built instance must still take and give back a parameter, and releasing its only
      // reference brings the object count back.
      IMediaParams* params = nullptr;
      ASSERT_EQ(made->NonDelegatingQueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&params)), S_OK);
      EXPECT_EQ(params->SetParam(kKvOutputLevel, 0.3f), S_OK);
      MP_DATA value = 0.0f;
      EXPECT_EQ(params->GetParam(kKvOutputLevel, &value), S_OK);
      EXPECT_EQ(value, 0.3f);
      params->Release();  // the last reference: the filter goes
      EXPECT_EQ(CBaseObject::ObjectsActive(), objectsBefore_);
    }
    if (passing >= requests) break;  // nothing failed: every step has had its turn
  }
  // More than ten refusals shows that many steps really failed instead of every pass being built.
  EXPECT_GT(refused, 10);
}

TEST_F(CFilterConstructionTest, AnEffectThatCannotOpenShowsWhyAndIsRefused) {
  // The first allocation of the effect itself fails.
  int effectStep = -1;
  // Only effect allocations fail here, and the first refused pass is the effect's failing step;
  // 4096 bounds the search if none refuses.
  for (int passing = 0; passing < 4096 && effectStep < 0; ++passing) {
    desktop::ClearMessageBoxes();
    HRESULT hr = S_OK;
    CUnknown* made = nullptr;
    {
      FailingAllocations failing(passing, FailingAllocations::kFx | FailingAllocations::kFxBuffer, FailingAllocations::kThatOneOnly);
      made = CFilter::CreateInstance(nullptr, &hr);
    }
    if (made) {
      // The AddRef and Release pair gives the unreferenced object a reference and drops it, which
      // deletes it.
      made->NonDelegatingAddRef();
      made->NonDelegatingRelease();
      continue;
    }
    effectStep = passing;
    EXPECT_EQ(hr, E_FAIL);
    ASSERT_EQ(desktop::MessageBoxes().size(), 1u);
    // The one warning names the effect module path followed by ":0".
    EXPECT_EQ(desktop::MessageBoxes()[0].text, std::string("Unable to open VnFX Dll ") + gPlugin->GetEffectModulePath() + ":0");
  }
  // Fails if no pass up to the bound was refused.
  EXPECT_GE(effectStep, 0);
}

}  // namespace
