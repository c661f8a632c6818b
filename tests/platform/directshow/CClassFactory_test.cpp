// The module side of the base classes over a factory table of this test program: class
// objects, object creation, the unload answer, the load routines and the server registration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/directshow/dshow.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32_registry.h"
#include "tests/support/TestDesktop.h"

namespace {

// {7E570000-0000-4000-8000-000000000001} and its neighbours.
constexpr CLSID kPlain = {0x7E570000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
// Its creator refuses with E_ACCESSDENIED; one test swaps in a creator that makes an object but
// reports failure.
constexpr CLSID kRefused = {0x7E570000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};
// Its template has no creator, so no class object is handed out for it, yet its server key is
// still registered.
constexpr CLSID kNoCreator = {0x7E570000, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 3}};

// Has nothing beyond CUnknown's IUnknown, so requests for IPersist fail.
class Plain : public CUnknown {
 public:
  explicit Plain(IUnknown* outer) : CUnknown("Plain", outer) {}
};

// Never writes the result pointer.
CUnknown* MakePlain(IUnknown* outer, HRESULT*) { return new Plain(outer); }
CUnknown* RefuseToMake(IUnknown*, HRESULT* hr) {
  *hr = E_ACCESSDENIED;
  return nullptr;
}
// Made, but reporting a failure: the factory must not hand it out.
CUnknown* MakeButFail(IUnknown* outer, HRESULT* hr) {
  *hr = E_FAIL;
  // Whether this object was deleted shows in the active object count checked after the failed
  // CreateInstance.
  return new Plain(outer);
}

// Every call of a template's load routine, in order, as "load" or "unload" followed by the class.
std::vector<std::string> gInits;
void RecordInit(BOOL loading, const CLSID* clsid) {
  // Any class other than kPlain, or a null one, is recorded as "?".
  gInits.push_back(std::string(loading ? "load " : "unload ") + (clsid && *clsid == kPlain ? "plain" : "?"));
}

constexpr AMOVIESETUP_MEDIATYPE kAudio{&MEDIATYPE_Audio, &MEDIASUBTYPE_NULL};
// One input pin named In, connecting to a pin named Out, with the single audio media type above.
constexpr AMOVIESETUP_PIN kPins[] = {{u"In", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Out", 1, &kAudio}};
// The filter description that registration writes below the filter Instance key; only kPlain has
// one.
constexpr AMOVIESETUP_FILTER kSetup{&kPlain, u"Plain Filter", MERIT_NORMAL, 1, kPins};

}  // namespace

// The module code looks up classes in this table. Its order matters, since one test changes entry
// 1 and then restores it.
CFactoryTemplate g_Templates[] = {
    {u"Plain Filter", &kPlain, MakePlain, RecordInit, &kSetup},
    {u"Refused", &kRefused, RefuseToMake, nullptr, nullptr},
    {u"No Creator", &kNoCreator, nullptr, nullptr, nullptr},
};
// Must equal the number of entries above.
int g_cTemplates = 3;

namespace {

class ClassFactoryTest : public DesktopTest {
 protected:
  IClassFactory* Factory(REFCLSID clsid) {
    IClassFactory* factory = nullptr;
    // The caller releases each factory handed back.
    EXPECT_EQ(DllGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    return factory;
  }
};

TEST_F(ClassFactoryTest, HandsOutClassObjectsOnlyForClassesItCanMake) {
  struct Case {
    const char* name;
    CLSID clsid;
    IID iid;
    HRESULT hr;
  };
  const Case cases[] = {
      {"factory", kPlain, IID_IClassFactory, S_OK},
      {"unknown of the factory", kPlain, IID_IUnknown, S_OK},
      {"other interface", kPlain, IID_IPersist, E_NOINTERFACE},
      {"class without creator", kNoCreator, IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
      {"class of no template", CLSID_NULL, IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
  };
  for (const Case& c : cases) {
    // Seeded with a non-null value, so a failure is shown to clear the output.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(DllGetClassObject(c.clsid, c.iid, &object), c.hr) << c.name;
    if (SUCCEEDED(c.hr)) {
      static_cast<IUnknown*>(object)->Release();
    } else {
      EXPECT_EQ(object, nullptr) << c.name;
    }
  }
  // A null output pointer is refused.
  EXPECT_EQ(DllGetClassObject(kPlain, IID_IClassFactory, nullptr), E_POINTER);
  // Every class object handed out above has been released, so the module may go.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ClassFactoryTest, MakesObjectsAndLetsNothingStayOnFailure) {
  const LONG before = CBaseObject::ObjectsActive();
  IClassFactory* factory = Factory(kPlain);
  ASSERT_NE(factory, nullptr);
  IUnknown* object = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
  // The factory is an object too, as well as the object it made.
  EXPECT_EQ(CBaseObject::ObjectsActive(), before + 2);  // the factory and the object
  // An interface the object lacks: the object made for it is gone again.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPersist, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(CBaseObject::ObjectsActive(), before + 2);
  // Aggregation: only the inner object's own IUnknown is handed to its outer object.
  EXPECT_EQ(factory->CreateInstance(object, IID_IPersist, &none), E_NOINTERFACE);
  IUnknown* inner = nullptr;
  // Asking for IUnknown with an outer object gives the inner object's own IUnknown, a third active
  // object.
  ASSERT_EQ(factory->CreateInstance(object, IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
  EXPECT_EQ(CBaseObject::ObjectsActive(), before + 3);
  // The inner object's count is its own, separate from the outer object's, so each reaches 0.
  EXPECT_EQ(inner->Release(), 0u);
  EXPECT_EQ(object->Release(), 0u);
  factory->Release();
  EXPECT_EQ(CBaseObject::ObjectsActive(), before);

  // The creator's own failure comes back; an object made with a failure is deleted.
  IClassFactory* refused = Factory(kRefused);
  EXPECT_EQ(refused->CreateInstance(nullptr, IID_IUnknown, &none), E_ACCESSDENIED);
  refused->Release();
  // Swaps the creator of the kRefused entry; it is restored below, so later tests see the table as
  // declared.
  g_Templates[1].m_lpfnNew = MakeButFail;
  refused = Factory(kRefused);
  EXPECT_EQ(refused->CreateInstance(nullptr, IID_IUnknown, &none), E_FAIL);
  refused->Release();
  g_Templates[1].m_lpfnNew = RefuseToMake;
  EXPECT_EQ(CBaseObject::ObjectsActive(), before);
}

TEST_F(ClassFactoryTest, MayBeUnloadedOnlyWithoutObjectsOrLocks) {
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  IClassFactory* factory = Factory(kPlain);
  // A live class object keeps the module from unloading.
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  IUnknown* object = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory->Release();
  object->Release();
  // The objects are gone, but the lock count is still 1.
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);  // locked
  factory = Factory(kPlain);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  // The second unlock finds the count at 0 and leaves it there.
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);  // one unlock too many changes nothing
  factory->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  factory = Factory(kPlain);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory->Release();
  // A lock followed by an unlock balances out.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ClassFactoryTest, TheEntryPointKeepsTheHandleAndRunsTheLoadRoutines) {
  gInits.clear();
  const HINSTANCE handle = reinterpret_cast<HINSTANCE>(0x5000);
  // Attach keeps the handle in g_hInst and runs each template's load routine; only Plain has one.
  EXPECT_TRUE(DllEntryPoint(handle, DLL_PROCESS_ATTACH, nullptr));
  EXPECT_EQ(g_hInst, handle);
  EXPECT_TRUE(DllEntryPoint(handle, DLL_PROCESS_DETACH, nullptr));
  // Detach runs the same routine with loading set to FALSE.
  EXPECT_EQ(gInits, (std::vector<std::string>{"load plain", "unload plain"}));
  // g_hInst is global, so it is cleared for the tests that follow.
  g_hInst = nullptr;
}

// Saves the whole registry to a file in dir and returns its bytes.
std::string RegistryText(const TempDir& dir) {
  const std::string file = dir.File("registry.txt");
  EXPECT_TRUE(desktop::SaveRegistry(file));
  return ReadFileBytes(file);
}

// Reads a value under HKEY_CLASSES_ROOT, or returns a marker when the key or the value is absent.
std::string Value(const std::string& key, const char* name) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return "(no key)";
  char buffer[512];
  DWORD size = sizeof(buffer);
  const LSTATUS status = RegQueryValueExA(handle, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(handle);
  // size includes the terminator stored in buffer, which is why the expected values end in '\0'.
  return status == ERROR_SUCCESS ? std::string(buffer, size) : "(no value)";
}

TEST_F(ClassFactoryTest, RegistersEveryClassAndTheFilterAndTakesThemAwayAgain) {
  // Gives the module handle a file name, which registration writes as the server path.
  desktop::SetModuleFileName(reinterpret_cast<HMODULE>(0x5000), "/opt/host/Plugins/Plain.so");
  // Attaching sets g_hInst to the handle whose file name appears in the server keys.
  DllEntryPoint(reinterpret_cast<HINSTANCE>(0x5000), DLL_PROCESS_ATTACH, nullptr);
  const std::string before = RegistryText(root_);
  ASSERT_EQ(AMovieDllRegisterServer2(TRUE), S_OK);
  const std::string plain = "CLSID\\{7E570000-0000-4000-8000-000000000001}";
  const std::string none = "CLSID\\{7E570000-0000-4000-8000-000000000003}";
  // The class key's default value is the template's name.
  EXPECT_EQ(Value(plain, nullptr), std::string("Plain Filter") + '\0');
  EXPECT_EQ(Value(plain + "\\InprocServer32", nullptr), std::string("/opt/host/Plugins/Plain.so") + '\0');
  // Classes are registered with the Both threading model.
  EXPECT_EQ(Value(plain + "\\InprocServer32", "ThreadingModel"), std::string("Both") + '\0');
  // The template without a creator still gets its server key, pointing at the same module.
  EXPECT_EQ(Value(none + "\\InprocServer32", nullptr), std::string("/opt/host/Plugins/Plain.so") + '\0');
  const std::string store = "CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\";
  // The filter is registered below this Instance key by its class id, with its name as
  // FriendlyName.
  EXPECT_EQ(Value(store + "{7E570000-0000-4000-8000-000000000001}", "FriendlyName"), std::string("Plain Filter") + '\0');
  // kRefused's template has no filter description, so it gets no entry here.
  EXPECT_EQ(Value(store + "{7E570000-0000-4000-8000-000000000002}", "FriendlyName"), "(no key)");

  // A host added something below a class key; unregistering takes the whole class.
  HKEY extra = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, (plain + "\\Implemented Categories\\{00000000-0000-0000-0000-000000000000}").c_str(), &extra),
            ERROR_SUCCESS);
  RegCloseKey(extra);
  ASSERT_EQ(AMovieDllRegisterServer2(FALSE), S_OK);
  EXPECT_EQ(Value(plain, nullptr), "(no key)");
  EXPECT_EQ(Value(store + "{7E570000-0000-4000-8000-000000000001}", "FriendlyName"), "(no key)");
  // Repeating the removal when nothing is registered still succeeds.
  EXPECT_EQ(AMovieDllRegisterServer2(FALSE), S_OK);  // nothing left to take is no error

  // Failures are reported: a registry that refuses writes, a path that does not fit.
  desktop::RefuseRegistryWrites(true, HKEY_CLASSES_ROOT);
  // The refused write's error comes back wrapped as an HRESULT.
  EXPECT_EQ(AMovieDllRegisterServer2(TRUE), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
  desktop::RefuseRegistryWrites(false);
  ASSERT_EQ(AMovieDllRegisterServer2(TRUE), S_OK);
  desktop::RefuseRegistryWrites(true, HKEY_CLASSES_ROOT);
  // Removal reports the refused write the same way.
  EXPECT_EQ(AMovieDllRegisterServer2(FALSE), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
  desktop::RefuseRegistryWrites(false);
  ASSERT_EQ(AMovieDllRegisterServer2(FALSE), S_OK);
  // A 304-character path is too long, and registration fails with E_FAIL.
  desktop::SetModuleFileName(reinterpret_cast<HMODULE>(0x5000), "/" + std::string(300, 'p') + ".so");
  EXPECT_EQ(AMovieDllRegisterServer2(TRUE), E_FAIL);
  // Clears the global handle set by the attach above.
  g_hInst = nullptr;
}

}  // namespace
