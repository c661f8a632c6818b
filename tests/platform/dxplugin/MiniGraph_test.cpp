// The connection protocol of the base pins, seen through the mini graph's own source and sink.
#include <gtest/gtest.h>

#include "platform/com/task_memory_host.h"
#include "platform/dxplugin/mini_graph_host.h"

namespace {

using dxhost::AudioType;

TEST(MiniGraph, ConnectsByProposalRefusesAndDisconnects) {
  // The count of live base objects taken here must match the count after the block, so every
  // filter, pin and graph created inside has to be released.
  const LONG objects = CBaseObject::ObjectsActive();
  {
    dxhost::MiniGraph* graph = dxhost::MiniGraph::Create();
    // The source proposes its types in this order: 24-bit first, then 16-bit.
    dxhost::SourceFilter* source =
        dxhost::SourceFilter::Create({AudioType(WAVE_FORMAT_PCM, 2, 44100, 24), AudioType(WAVE_FORMAT_PCM, 2, 44100, 16)});
    // The sink accepts only 16-bit formats.
    dxhost::SinkFilter* sink = dxhost::SinkFilter::Create([](const CMediaType& t) {
      return reinterpret_cast<const WAVEFORMATEX*>(t.Format())->wBitsPerSample == 16;
    });
    graph->AddFilter(source, u"source");
    graph->AddFilter(sink, u"sink");

    // A complete type the sink refuses: nothing connects.
    const CMediaType refused = AudioType(WAVE_FORMAT_PCM, 2, 44100, 24);
    // With a complete type given, only that type is tried, and after the refusal neither pin stays
    // connected.
    EXPECT_EQ(graph->ConnectDirect(source->OutputPin(), sink->InputPin(), &refused), VFW_E_TYPE_NOT_ACCEPTED);
    EXPECT_FALSE(source->Pin()->IsConnected());
    EXPECT_FALSE(sink->Pin()->IsConnected());
    // Without a type the first proposal both accept wins.
    ASSERT_EQ(graph->ConnectDirect(source->OutputPin(), sink->InputPin(), nullptr), S_OK);
    // The 24-bit proposal is refused, so the second, 16-bit proposal becomes the connected type.
    EXPECT_EQ(sink->Pin()->CurrentMediaType(), AudioType(WAVE_FORMAT_PCM, 2, 44100, 16));
    EXPECT_EQ(graph->ConnectDirect(source->OutputPin(), sink->InputPin(), nullptr), VFW_E_ALREADY_CONNECTED);
    // Two inputs do not connect.
    EXPECT_EQ(sink->InputPin()->Connect(sink->InputPin(), nullptr), VFW_E_ALREADY_CONNECTED);

    ASSERT_EQ(graph->Pause(), S_OK);
    // A pin cannot be disconnected while the graph is paused.
    EXPECT_EQ(source->OutputPin()->Disconnect(), VFW_E_NOT_STOPPED);
    const int16_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(source->Push(data, sizeof(data), {.start = 0, .stop = 10}), S_OK);
    const auto samples = sink->Samples();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].bytes.size(), sizeof(data));
    EXPECT_EQ(samples[0].timeResult, S_OK);
    EXPECT_EQ(samples[0].stop, 10);
    ASSERT_EQ(graph->Stop(), S_OK);
    // Stopping decommits the sample allocator, so a push after Stop fails.
    EXPECT_EQ(source->Push(data, sizeof(data)), VFW_E_NOT_COMMITTED);
    EXPECT_EQ(graph->Disconnect(source->OutputPin()), S_OK);
    EXPECT_EQ(graph->Disconnect(sink->InputPin()), S_OK);
    // A second disconnect gives S_FALSE because nothing is connected any more.
    EXPECT_EQ(graph->Disconnect(sink->InputPin()), S_FALSE);
    source->Release();
    sink->Release();
    graph->Release();
  }
  EXPECT_EQ(CBaseObject::ObjectsActive(), objects);
}

}  // namespace
