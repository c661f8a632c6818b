/*
 * Helpers for module tests that act as a DirectX host and as its installer: resolving a module's
 * path, reading values under HKEY_CLASSES_ROOT, turning a class id into text, taking a snapshot of
 * the whole registry, and pushing PCM bytes through a filter. ProcessThroughGraph builds a fresh
 * source → filter → sink graph and connects both sides with the same media type. It feeds
 * fixed-size buffers with their start times, returns what reached the sink, and releases what it
 * created but not the caller's filter. DxModuleTest::TearDown undoes test hooks, lets COM free
 * idle modules and checks that each path in checkedModules_ has left the process.
 */
#include "tests/shells/directx/DxModuleHost.h"

#include <cstdlib>

#include "platform/com/in_process_servers_host.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32_registry.h"

std::string RealPath(const std::string& path) {
  // With a null buffer, realpath allocates the result. It returns null when the path cannot be
  // resolved (for example, a missing file), and the path is then kept as given.
  char* resolved = realpath(path.c_str(), nullptr);
  std::string text = resolved ? resolved : path;
  std::free(resolved);
  return text;
}

RegistryValue ClassesValue(const std::string& key, const char* name) {
  RegistryValue value;
  HKEY handle = nullptr;
  // A missing key leaves the value unfound, with type 0 and no bytes.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return value;
  char buffer[4096];
  DWORD size = sizeof(buffer);
  // On success, size is updated to the bytes actually stored, so REG_SZ data keeps its terminating
  // null; the tests compare against Terminated text for that reason.
  if (RegQueryValueExA(handle, name, nullptr, &value.type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS) {
    value.found = true;
    value.bytes.assign(buffer, size);
  }
  RegCloseKey(handle);
  return value;
}

bool ClassesKeyExists(const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

std::string ClassText(REFCLSID clsid) {
  OLECHAR wide[39];
  // StringFromGUID2 writes 38 characters with braces plus a null; the loop copies those 38 and
  // narrows each one, which is lossless for the ASCII hex text.
  StringFromGUID2(clsid, wide, 39);
  std::string text;
  for (int i = 0; i < 38; ++i) text += static_cast<char>(wide[i]);
  return text;
}

std::string RegistryText(const TempDir& dir) {
  const std::string file = dir.File("registry.txt");
  EXPECT_TRUE(desktop::SaveRegistry(file));
  return ReadFileBytes(file);
}

std::string ProcessThroughGraph(IBaseFilter* filter, const CMediaType& type, const std::string& bytes, int frames) {
  dxhost::MiniGraph* graph = dxhost::MiniGraph::Create();
  dxhost::SourceFilter* source = dxhost::SourceFilter::Create({type});
  dxhost::SinkFilter* sink = dxhost::SinkFilter::Create();
  source->SetBufferFrames(frames);
  graph->AddFilter(source, u"source");
  graph->AddFilter(filter, u"Kelvarine");
  graph->AddFilter(sink, u"sink");
  IPin* input = nullptr;
  IPin* output = nullptr;
  EXPECT_EQ(filter->FindPin(u"Input", &input), S_OK);
  EXPECT_EQ(filter->FindPin(u"Output", &output), S_OK);
  std::string result;
  // If either pin is missing or either connection fails, nothing runs and the result stays empty.
  if (input && output && graph->ConnectDirect(source->OutputPin(), input, &type) == S_OK &&
      graph->ConnectDirect(output, sink->InputPin(), &type) == S_OK) {
    EXPECT_EQ(graph->Pause(), S_OK);
    EXPECT_EQ(graph->Run(0), S_OK);
    const auto* format = reinterpret_cast<const WAVEFORMATEX*>(type.Format());
    // One buffer's worth of bytes. For example, 4096 frames of 16-bit stereo (nBlockAlign 4) give
    // 16384 bytes.
    const size_t blockBytes = static_cast<size_t>(frames) * format->nBlockAlign;
    LONGLONG position = 0;
    for (size_t at = 0; at < bytes.size(); at += blockBytes) {
      // The last buffer may be short. For example, 88977 frames in 4096-frame buffers give 21 full
      // buffers and one of 2961 frames.
      const size_t size = std::min(blockBytes, bytes.size() - at);
      // The start time is the number of frames already sent, scaled to reference units. It is
      // multiplied before dividing by the rate so integer division loses as little as possible.
      const REFERENCE_TIME start = position * kUnitsPerSecond / format->nSamplesPerSec;
      // Only the first buffer is marked as a discontinuity.
      EXPECT_EQ(source->Push(bytes.data() + at, static_cast<LONG>(size), {.start = start, .discontinuity = at == 0}), S_OK);
      position += static_cast<LONGLONG>(size / format->nBlockAlign);
    }
    EXPECT_EQ(source->DeliverEndOfStream(), S_OK);
    EXPECT_EQ(sink->EndOfStreamCount(), 1);
    result = sink->Data();
    graph->Stop();
  } else {
    ADD_FAILURE() << "the filter could not be connected";
  }
  // Only the pins found here and the three graph objects are released; the filter stays owned by
  // the caller.
  if (input) input->Release();
  if (output) output->Release();
  sink->Release();
  source->Release();
  graph->Release();
  return result;
}

void DxModuleTest::TearDown() {
  // Hooks and the registry refusal are cleared first, so they cannot affect the cleanup and checks
  // that follow.
  com::SetInstanceCreatedHook(nullptr);
  desktop::RefuseRegistryWrites(false);
  // Unloads in-process servers whose DllCanUnloadNow allows it; any object a test still holds
  // keeps its module listed and fails the next check.
  CoFreeUnusedLibraries();
  EXPECT_TRUE(com::LoadedServers().empty());
  for (const std::string& path : checkedModules_) EXPECT_FALSE(dxhost::ServerModule::IsInProcess(path)) << path;
  DesktopTest::TearDown();
}
