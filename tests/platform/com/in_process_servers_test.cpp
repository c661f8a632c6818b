// Finding a class's server through the registry. A module that serves classes is exercised by
// the DirectX shell's tests; here, the answers when the registry or the module falls short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/com/com.h"
#include "platform/com/in_process_servers_host.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32_registry.h"
#include "tests/support/TestDesktop.h"

namespace {

// {5A5A5A5A-0000-4000-8000-000000000001}
constexpr CLSID kClass = {0x5A5A5A5A, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
constexpr const char* kServerKey = "CLSID\\{5A5A5A5A-0000-4000-8000-000000000001}\\InprocServer32";

class InProcessServersTest : public DesktopTest {
 protected:
  void Register(const std::string& path, bool terminated = true) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, kServerKey, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                             static_cast<DWORD>(path.size() + (terminated ? 1 : 0))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  HRESULT Create() {
    void* object = reinterpret_cast<void*>(1);
    const HRESULT hr = CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object);
    EXPECT_EQ(object, nullptr);
    return hr;
  }
};

TEST_F(InProcessServersTest, AnswersWhyNoObjectCouldBeMade) {
  EXPECT_EQ(Create(), REGDB_E_CLASSNOTREG);
  Register(root_.File("missing.so"));
  EXPECT_EQ(Create(), CO_E_DLLNOTFOUND);
  // Only in-process servers are served.
  void* object = nullptr;
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, 0x4 /* local server */, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(CoGetClassObject(kClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(InProcessServersTest, AModuleWithoutTheEntryIsNoServerAndStaysLoaded) {
  // A shared library that is no COM server, named with or without a terminator.
  for (bool terminated : {true, false}) {
    Register(KV_NOT_A_SERVER, terminated);
    EXPECT_EQ(Create(), CO_E_ERRORINDLL) << terminated;
  }
  // Loaded once, and kept: it cannot say whether it may go.
  const std::vector<std::string> loaded = com::LoadedServers();
  EXPECT_EQ(std::count(loaded.begin(), loaded.end(), std::string(KV_NOT_A_SERVER)), 1);
  CoFreeUnusedLibraries();
  EXPECT_EQ(com::LoadedServers(), loaded);
}

}  // namespace
