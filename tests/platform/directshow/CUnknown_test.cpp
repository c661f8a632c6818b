/*
 * Shows aggregation with CUnknown. OuterObject creates InnerObject with its own IUnknown as owner
 * and keeps a non-delegating reference to it. The inner interface that OuterObject hands out
 * counts its references on the outer object and answers QueryInterface for it.
 */
#include <gtest/gtest.h>

#include "platform/directshow/CUnknown.h"

namespace {

// {11111111-0000-0000-0000-000000000001}
constexpr IID IID_ITestInner = {0x11111111, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};

struct ITestInner : IUnknown {
  virtual int Value() = 0;
};

class InnerObject : public CUnknown, public ITestInner {
 public:
  explicit InnerObject(IUnknown* outer) : CUnknown("Inner", outer) {}
  // The IUnknown methods declared here forward to the owner, which is the outer object when the
  // object is aggregated.
  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override {
    // The reference GetInterface adds goes through these forwarding methods, so the outer object's
    // count rises.
    if (iid == IID_ITestInner) return GetInterface(static_cast<ITestInner*>(this), object);
    return CUnknown::NonDelegatingQueryInterface(iid, object);
  }
  int Value() override { return 42; }
};

// An outer object that aggregates InnerObject and hands out its interface as its own.
class OuterObject : public CUnknown {
 public:
  OuterObject() : CUnknown("Outer", nullptr) {
    // The outer object has no owner, so GetOwner gives its own non-delegating IUnknown.
    inner_ = new InnerObject(GetOwner());
    // This reference on the inner object's own count keeps it alive for as long as the outer
    // object lives.
    inner_->NonDelegatingAddRef();
  }
  ~OuterObject() override { inner_->NonDelegatingRelease(); }
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override {
    // Asks the inner object's non-delegating side directly, since its delegating QueryInterface
    // would come back here and recurse.
    if (iid == IID_ITestInner) return inner_->NonDelegatingQueryInterface(iid, object);
    return CUnknown::NonDelegatingQueryInterface(iid, object);
  }
  // m_cRef is the non-delegating count.
  LONG Count() const { return m_cRef; }

 private:
  InnerObject* inner_;
};

TEST(CUnknown, AggregatedInterfacesCountOnTheOuterObject) {
  const LONG before = CBaseObject::ObjectsActive();
  auto* outer = new OuterObject();
  outer->NonDelegatingAddRef();
  // The outer object and the inner object it made.
  EXPECT_EQ(CBaseObject::ObjectsActive(), before + 2);
  ITestInner* inner = nullptr;
  ASSERT_EQ(outer->NonDelegatingQueryInterface(IID_ITestInner, reinterpret_cast<void**>(&inner)), S_OK);
  EXPECT_EQ(inner->Value(), 42);
  // 1 from the test's reference plus 1 for the inner interface.
  EXPECT_EQ(outer->Count(), 2);  // the inner interface's reference is the outer object's
  // The identity of the aggregate is the outer object.
  IUnknown* identity = nullptr;
  ASSERT_EQ(inner->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  // Asking the inner interface for IUnknown yields the outer object's identity.
  EXPECT_EQ(identity, outer->NonDelegatingUnknown());
  identity->Release();
  void* none = reinterpret_cast<void*>(1);
  // The outer object lacks this interface, and the output is cleared.
  EXPECT_EQ(inner->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  inner->Release();
  EXPECT_EQ(outer->Count(), 1);
  outer->NonDelegatingRelease();
  // Releasing the outer object also released the inner one.
  EXPECT_EQ(CBaseObject::ObjectsActive(), before);
}

}  // namespace
