// A DirectX filter of the product in the mini graph: source → filter → sink, with helpers for
// the common steps (connect, run, push blocks, read back) and checks that every object and
// sample is released at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dxplugin/mini_graph_host.h"
#include "shells/directx/CFilter.h"
#include "tests/support/TestDesktop.h"

// A new filter with one reference (the caller releases it); fails the test when refused.
CFilter* NewFilter();

class DxGraphTest : public DesktopTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Releases the graph and its filters, so a test can build another.
  void ReleaseGraph();

  // Builds source (offering `types`), filter and sink in a new graph; nothing connected.
  void Build(std::vector<CMediaType> types, bool zeroFill = false);
  // Connects source → filter (with `type`, or by proposal when null) and filter → sink.
  HRESULT ConnectInput(const CMediaType* type = nullptr);
  HRESULT ConnectOutput(const CMediaType* type = nullptr);
  void ConnectBoth(const CMediaType& type);

  IPin* FilterInput();
  IPin* FilterOutput();
  IMediaParams* Params();
  IDxFilter* Dx();

  // Interleaved samples as the bytes of a push.
  static std::string Bytes(const std::vector<int16_t>& samples);
  static std::string Bytes(const std::vector<float>& samples);
  static std::vector<int16_t> Pcm16Of(const std::string& bytes);
  static std::vector<float> FloatsOf(const std::string& bytes);

  dxhost::MiniGraph* graph_ = nullptr;
  dxhost::SourceFilter* source_ = nullptr;
  dxhost::SinkFilter* sink_ = nullptr;
  CFilter* filter_ = nullptr;
  LONG objectsBefore_ = 0;
  long taskBlocksBefore_ = 0;
};

// A sine at `hz` for `frames` frames of `channels` interleaved channels (the right channel at
// half the amplitude), amplitude `level`.
std::vector<float> Sine(int frames, int channels, double hz, double rate, float level = 0.5f);
