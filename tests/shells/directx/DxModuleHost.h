// What the module tests do as a DirectX host and its installer: load a module by path, read
// what registration wrote, and run audio through a filter in a new mini graph.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dxplugin/mini_graph_host.h"
#include "platform/dxplugin/plugin_host.h"
#include "tests/support/TestDesktop.h"

// The module's file as the system names it (links and relative parts resolved).
std::string RealPath(const std::string& path);

// A registry value under HKEY_CLASSES_ROOT: its type and bytes as stored; found false when the
// key or the value is missing.
struct RegistryValue {
  bool found = false;
  DWORD type = 0;
  std::string bytes;
};
RegistryValue ClassesValue(const std::string& key, const char* name);
bool ClassesKeyExists(const std::string& key);
// "{XXXXXXXX-...}".
std::string ClassText(REFCLSID clsid);
// The whole registry as the desktop saves it.
std::string RegistryText(const TempDir& dir);

// Runs interleaved `bytes` of `type` through the filter in a new graph (source, filter, sink),
// in samples of `frames` frames with their times, then the end of the stream; answers what
// reached the sink. The graph is released before it returns.
std::string ProcessThroughGraph(IBaseFilter* filter, const CMediaType& type, const std::string& bytes, int frames);

// A module test: whatever a test loaded through COM is unloaded at the end, and the module
// file is no longer in the process.
class DxModuleTest : public DesktopTest {
 protected:
  void TearDown() override;
  // The modules the test checks are gone at the end.
  std::vector<std::string> checkedModules_;
};
