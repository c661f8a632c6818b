/*
 * Implements the fixture that places a product filter between a mini-graph source and sink,
 * converts sample vectors to and from push bytes, and checks for leaks. SetUp records the live
 * base-object and task-memory counts, and TearDown compares them after ReleaseGraph. Build must
 * run before the connect and pin helpers, which use graph_, source_, sink_ and filter_ directly.
 */
#include "tests/shells/directx/DxGraphFixture.h"

#include <cmath>
#include <cstring>

#include "common/util/VnGlobals.h"
#include "effect/VnKelvarinePluginC.h"
#include "platform/com/task_memory_host.h"
#include "shells/directx/CFilterInputPin.h"
#include "shells/directx/CFilterOutputPin.h"
#include "shells/directx/DxParamInfo.h"

CFilter* NewFilter() {
  HRESULT hr = E_FAIL;
  CUnknown* made = CFilter::CreateInstance(nullptr, &hr);
  EXPECT_EQ(hr, S_OK);
  if (!made) return nullptr;
  IBaseFilter* filter = nullptr;
  // The returned reference is the one this QueryInterface adds; the cast goes back through
  // CBaseFilter because that is the class behind the IBaseFilter pointer.
  EXPECT_EQ(made->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
  return static_cast<CFilter*>(static_cast<CBaseFilter*>(filter));
}

void DxGraphTest::SetUp() {
  DesktopTest::SetUp();
  // The product's own plug-in object and effect, not the test one.
  ASSERT_EQ(gPlugin, &gKelvarinePlugin);
  // Counted after the base SetUp and compared before the base TearDown, so objects the desktop
  // harness keeps alive cancel out.
  objectsBefore_ = CBaseObject::ObjectsActive();
  taskBlocksBefore_ = com::OutstandingTaskMemoryBlocks();
}

void DxGraphTest::TearDown() {
  ReleaseGraph();
  // Every filter, pin, allocator and sample is gone, and no task-allocator block is left.
  EXPECT_EQ(CBaseObject::ObjectsActive(), objectsBefore_);
  EXPECT_EQ(com::OutstandingTaskMemoryBlocks(), taskBlocksBefore_);
  ResetDxParamInfoForTests();
  DesktopTest::TearDown();
}

void DxGraphTest::ReleaseGraph() {
  // Stopping first halts streaming before any filter loses its reference, and the graph is
  // released last. Nulling the pointers makes a second call, as TearDown makes after a test's own
  // call, do nothing.
  if (graph_) graph_->Stop();
  if (sink_) sink_->Release();
  if (source_) source_->Release();
  // The cast picks IBaseFilter's Release, the interface through which NewFilter handed out the
  // reference.
  if (filter_) static_cast<IBaseFilter*>(filter_)->Release();
  if (graph_) graph_->Release();
  graph_ = nullptr;
  sink_ = nullptr;
  source_ = nullptr;
  filter_ = nullptr;
}

void DxGraphTest::Build(std::vector<CMediaType> types, bool zeroFill) {
  graph_ = dxhost::MiniGraph::Create();
  source_ = dxhost::SourceFilter::Create(std::move(types), zeroFill);
  sink_ = dxhost::SinkFilter::Create();
  filter_ = NewFilter();
  // An ASSERT returns from Build early, but anything already created stays in the fields, so
  // TearDown still releases it.
  ASSERT_NE(filter_, nullptr);
  ASSERT_EQ(graph_->AddFilter(source_, u"source"), S_OK);
  ASSERT_EQ(graph_->AddFilter(filter_, u"Kelvarine"), S_OK);
  ASSERT_EQ(graph_->AddFilter(sink_, u"sink"), S_OK);
}

HRESULT DxGraphTest::ConnectInput(const CMediaType* type) { return graph_->ConnectDirect(source_->OutputPin(), FilterInput(), type); }
HRESULT DxGraphTest::ConnectOutput(const CMediaType* type) { return graph_->ConnectDirect(FilterOutput(), sink_->InputPin(), type); }

void DxGraphTest::ConnectBoth(const CMediaType& type) {
  ASSERT_EQ(ConnectInput(&type), S_OK);
  ASSERT_EQ(ConnectOutput(&type), S_OK);
}

IPin* DxGraphTest::FilterInput() { return filter_->InputPin(); }
IPin* DxGraphTest::FilterOutput() { return filter_->OutputPin(); }
IMediaParams* DxGraphTest::Params() { return filter_->MediaParams(); }
IDxFilter* DxGraphTest::Dx() { return filter_; }

std::string DxGraphTest::Bytes(const std::vector<int16_t>& samples) {
  return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(int16_t));
}
std::string DxGraphTest::Bytes(const std::vector<float>& samples) {
  return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float));
}
std::vector<int16_t> DxGraphTest::Pcm16Of(const std::string& bytes) {
  // Trailing bytes that do not fill a whole sample are dropped: 5 bytes give 2 samples.
  std::vector<int16_t> out(bytes.size() / sizeof(int16_t));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(int16_t));
  return out;
}
std::vector<float> DxGraphTest::FloatsOf(const std::string& bytes) {
  std::vector<float> out(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

std::vector<float> Sine(int frames, int channels, double hz, double rate, float level) {
  std::vector<float> out(static_cast<size_t>(frames * channels));
  for (int i = 0; i < frames; ++i) {
    // Sample i is level·sin(2π·hz·i/rate). With hz 1000 and rate 48000, frame 12 is a quarter
    // period and gives the full level. Every channel after the first gets half of it.
    const float v = static_cast<float>(level * std::sin(2.0 * M_PI * hz * i / rate));
    for (int c = 0; c < channels; ++c) out[static_cast<size_t>(i * channels + c)] = c == 0 ? v : 0.5f * v;
  }
  return out;
}
