// Which media types the filter takes on each pin, in which pairs, and how a new input rate
// makes the graph reconnect the output.
#include <cstring>

#include "common/VnFxHostC.h"
#include "common/VnfxC.h"
#include "shells/directx/CFilterInputPin.h"
#include "shells/directx/CFilterOutputPin.h"
#include "tests/shells/directx/DxGraphFixture.h"

namespace {

using dxhost::AudioType;

class CFilterFormatsTest : public DxGraphTest {};

// Returns a modified copy: the format block of the value parameter is rewritten through a
// WAVEFORMATEX cast, so the table can hold a header whose fields disagree, such as a wrong
// nBlockAlign. The cast writes unchecked, so the type passed in must carry a format block of at
// least WAVEFORMATEX size.
CMediaType WithFormat(CMediaType type, void (*change)(WAVEFORMATEX&)) {
  change(*reinterpret_cast<WAVEFORMATEX*>(type.Format()));
  return type;
}

// An empty type list is enough here, because only the input pin's own CheckMediaType is called and
// nothing is connected.
TEST_F(CFilterFormatsTest, InputPinAcceptsTheTableAndRefusesTheRest) {
  Build({});
  // Reallocating to 17 bytes leaves the block one byte short of sizeof(WAVEFORMATEX), which is 18.
  CMediaType shortBlock = AudioType(WAVE_FORMAT_PCM, 2, 44100, 16);
  shortBlock.ReallocFormatBuffer(17);
  CMediaType video = AudioType(WAVE_FORMAT_PCM, 2, 44100, 16);
  video.SetType(&FORMAT_WaveFormatEx);  // any major type but audio
  // The same PCM header with the temporal compression flag set must be refused on that flag alone.
  CMediaType compressed = AudioType(WAVE_FORMAT_PCM, 2, 44100, 16);
  compressed.SetTemporalCompression(TRUE);
  // Cutting the extensible type back to sizeof(WAVEFORMATEX) keeps the extensible tag but drops
  // the extension that holds its subformat.
  CMediaType extensibleCut = AudioType(WAVE_FORMAT_EXTENSIBLE, 2, 44100, 16, &KSDATAFORMAT_SUBTYPE_PCM);
  extensibleCut.ReallocFormatBuffer(sizeof(WAVEFORMATEX));
  // The audio major-type GUID serves as a subformat that is neither PCM nor IEEE float.
  const GUID otherSubFormat = MEDIATYPE_Audio;

  // Per the table, the pin takes 16-bit PCM or 32-bit float, one or two channels, and a rate from
  // 8000 to 192000 inclusive. A plain or extensible tag is accepted as long as its bit depth
  // matches its subformat.
  const struct {
    const char* what;
    CMediaType type;
    HRESULT expected;
  } cases[] = {
      {"16-bit stereo 44.1 kHz", AudioType(WAVE_FORMAT_PCM, 2, 44100, 16), S_OK},
      {"16-bit mono 48 kHz", AudioType(WAVE_FORMAT_PCM, 1, 48000, 16), S_OK},
      {"float stereo 96 kHz", AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 96000, 32), S_OK},
      {"float mono 192 kHz", AudioType(WAVE_FORMAT_IEEE_FLOAT, 1, 192000, 32), S_OK},
      {"extensible 16-bit PCM", AudioType(WAVE_FORMAT_EXTENSIBLE, 2, 44100, 16, &KSDATAFORMAT_SUBTYPE_PCM), S_OK},
      {"extensible float", AudioType(WAVE_FORMAT_EXTENSIBLE, 1, 48000, 32, &KSDATAFORMAT_SUBTYPE_IEEE_FLOAT), S_OK},
      {"24-bit PCM", AudioType(WAVE_FORMAT_PCM, 2, 44100, 24), VFW_E_TYPE_NOT_ACCEPTED},
      {"8-bit PCM", AudioType(WAVE_FORMAT_PCM, 1, 44100, 8), VFW_E_TYPE_NOT_ACCEPTED},
      {"64-bit float", AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 64), VFW_E_TYPE_NOT_ACCEPTED},
      {"16-bit float tag", AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 16), VFW_E_TYPE_NOT_ACCEPTED},
      {"three channels", AudioType(WAVE_FORMAT_PCM, 3, 44100, 16), VFW_E_TYPE_NOT_ACCEPTED},
      {"no channels", AudioType(WAVE_FORMAT_PCM, 0, 44100, 16), VFW_E_TYPE_NOT_ACCEPTED},
      {"16-bit mono 8 kHz", AudioType(WAVE_FORMAT_PCM, 1, 8000, 16), S_OK},
      {"rate 0", AudioType(WAVE_FORMAT_PCM, 2, 0, 16), VFW_E_TYPE_NOT_ACCEPTED},
      // Rates the effect cannot run at: refused here, not passed through unprocessed.
      {"rate 1", AudioType(WAVE_FORMAT_PCM, 2, 1, 16), VFW_E_TYPE_NOT_ACCEPTED},
      {"rate 7999", AudioType(WAVE_FORMAT_IEEE_FLOAT, 1, 7999, 32), VFW_E_TYPE_NOT_ACCEPTED},
      {"rate 192001", AudioType(WAVE_FORMAT_PCM, 2, 192001, 16), VFW_E_TYPE_NOT_ACCEPTED},
      {"block align too small", WithFormat(AudioType(WAVE_FORMAT_PCM, 2, 44100, 16), [](WAVEFORMATEX& w) { w.nBlockAlign = 2; }),
       VFW_E_TYPE_NOT_ACCEPTED},
      {"block align too large", WithFormat(AudioType(WAVE_FORMAT_IEEE_FLOAT, 1, 44100, 32), [](WAVEFORMATEX& w) { w.nBlockAlign = 8; }),
       VFW_E_TYPE_NOT_ACCEPTED},
      {"17-byte format block", shortBlock, VFW_E_TYPE_NOT_ACCEPTED},
      {"not audio", video, VFW_E_TYPE_NOT_ACCEPTED},
      {"temporal compression", compressed, VFW_E_TYPE_NOT_ACCEPTED},
      {"extensible 24-bit PCM", AudioType(WAVE_FORMAT_EXTENSIBLE, 2, 44100, 24, &KSDATAFORMAT_SUBTYPE_PCM), VFW_E_TYPE_NOT_ACCEPTED},
      {"extensible float as 16 bits", AudioType(WAVE_FORMAT_EXTENSIBLE, 2, 44100, 16, &KSDATAFORMAT_SUBTYPE_IEEE_FLOAT),
       VFW_E_TYPE_NOT_ACCEPTED},
      {"extensible of another subformat", AudioType(WAVE_FORMAT_EXTENSIBLE, 2, 44100, 16, &otherSubFormat), VFW_E_TYPE_NOT_ACCEPTED},
      {"extensible without its extension", extensibleCut, VFW_E_TYPE_NOT_ACCEPTED},
  };
  // SCOPED_TRACE attaches the case name to any failing expectation, so a failure points at its
  // table row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(filter_->InputPin()->CheckMediaType(&c.type), c.expected);
  }
  // A null type is rejected with E_POINTER both by the per-pin check and by the pair check, before
  // any field is read.
  EXPECT_EQ(filter_->CheckPinFormat(0, nullptr), E_POINTER);
  EXPECT_EQ(filter_->CheckFormatPair(nullptr, &cases[0].type), E_POINTER);
}

// Until the input pin is connected, the output pin has nothing to pair with. Every way of
// negotiating it fails, and nothing is left connected.
TEST_F(CFilterFormatsTest, OutputPinNeedsTheInputFirst) {
  Build({AudioType(WAVE_FORMAT_PCM, 2, 44100, 16)});
  const CMediaType type = AudioType(WAVE_FORMAT_PCM, 2, 44100, 16);
  EXPECT_EQ(filter_->OutputPin()->CheckMediaType(&type), VFW_E_NOT_CONNECTED);
  CMediaType proposal;
  EXPECT_EQ(filter_->OutputPin()->GetMediaType(0, &proposal), VFW_S_NO_MORE_ITEMS);
  // The out pointer is preset to a non-null value, so the nullptr check afterwards proves the
  // failing call cleared it.
  IEnumMediaTypes* types = reinterpret_cast<IEnumMediaTypes*>(1);
  EXPECT_EQ(FilterOutput()->EnumMediaTypes(&types), VFW_E_NOT_CONNECTED);
  EXPECT_EQ(types, nullptr);
  EXPECT_EQ(ConnectOutput(&type), VFW_E_NOT_CONNECTED);
  EXPECT_EQ(filter_->OutputPin()->GetConnected(), nullptr);
}

// Once the input is connected at 16-bit stereo 44.1 kHz, the output accepts only that exact type.
// Each difference in channels, rate, sample format or depth is refused.
TEST_F(CFilterFormatsTest, OutputPairsWithTheInputOnly) {
  Build({AudioType(WAVE_FORMAT_PCM, 2, 44100, 16)});
  ASSERT_EQ(ConnectInput(), S_OK);

  const struct {
    const char* what;
    CMediaType type;
    HRESULT expected;
  } cases[] = {
      {"the same", AudioType(WAVE_FORMAT_PCM, 2, 44100, 16), S_OK},
      {"mono", AudioType(WAVE_FORMAT_PCM, 1, 44100, 16), VFW_E_TYPE_NOT_ACCEPTED},
      {"48 kHz", AudioType(WAVE_FORMAT_PCM, 2, 48000, 16), VFW_E_TYPE_NOT_ACCEPTED},
      {"float: the sample is processed in place", AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 32), VFW_E_TYPE_NOT_ACCEPTED},
      {"24-bit", AudioType(WAVE_FORMAT_PCM, 2, 44100, 24), VFW_E_TYPE_NOT_ACCEPTED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(filter_->OutputPin()->CheckMediaType(&c.type), c.expected);
    // For each refused type, an actual connection attempt must also fail, leaving both the
    // filter's output pin and the sink's pin unconnected.
    if (c.expected != S_OK) {
      EXPECT_EQ(ConnectOutput(&c.type), VFW_E_TYPE_NOT_ACCEPTED);
      EXPECT_FALSE(filter_->OutputPin()->IsConnected());
      EXPECT_FALSE(sink_->Pin()->IsConnected());
    }
  }
  // Without a type the output offers what the upstream pin offers.
  ASSERT_EQ(ConnectOutput(), S_OK);
  // The default connection hands the sink the input's type unchanged.
  EXPECT_EQ(sink_->Pin()->CurrentMediaType(), AudioType(WAVE_FORMAT_PCM, 2, 44100, 16));
  // The adapter took the rate and the channels.
  EXPECT_EQ(filter_->GetEffect()->Config().sampleRate, 44100.0f);
  // The effect is configured with the input's channel count on both its inputs and its outputs.
  EXPECT_EQ(filter_->GetEffect()->Config().numInputs, 2);
  EXPECT_EQ(filter_->GetEffect()->Config().numOutputs, 2);
}

// A mono float input pairs only with a mono output. The effect is then set to one channel in and
// one out.
TEST_F(CFilterFormatsTest, MonoInStereoOutIsRefused) {
  Build({AudioType(WAVE_FORMAT_IEEE_FLOAT, 1, 48000, 32)});
  ASSERT_EQ(ConnectInput(), S_OK);
  const CMediaType stereo = AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32);
  EXPECT_EQ(ConnectOutput(&stereo), VFW_E_TYPE_NOT_ACCEPTED);
  ASSERT_EQ(ConnectOutput(), S_OK);
  EXPECT_EQ(filter_->GetEffect()->Config().numInputs, 1);
  EXPECT_EQ(filter_->GetEffect()->Config().numOutputs, 1);
}

// Also the second time: the host is told at connection, every time, rather than the stream
// passing through unprocessed.
TEST_F(CFilterFormatsTest, RateTheEffectRefusesFailsTheConnection) {
  // Both rates lie below the 8000 Hz floor. ReleaseGraph before Build gives each rate a fresh
  // graph and source.
  for (DWORD rate : {4000u, 1u}) {
    SCOPED_TRACE(rate);
    ReleaseGraph();
    Build({AudioType(WAVE_FORMAT_PCM, 2, rate, 16)});
    // Attempting twice shows that the refusal repeats and that a failed attempt leaves no
    // half-made connection behind.
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_EQ(ConnectInput(), VFW_E_TYPE_NOT_ACCEPTED);
      EXPECT_FALSE(filter_->InputPin()->IsConnected());
      EXPECT_FALSE(source_->Pin()->IsConnected());
    }
  }
}

// The input is reconnected at a new rate while the output stays connected to the sink. The filter
// must then have the graph reconnect its output at the matching type.
TEST_F(CFilterFormatsTest, ANewInputRateReconnectsTheOutput) {
  Build({AudioType(WAVE_FORMAT_PCM, 2, 44100, 16)});
  ConnectBoth(AudioType(WAVE_FORMAT_PCM, 2, 44100, 16));
  // The first connection of both pins triggers no reconnection.
  EXPECT_TRUE(graph_->Reconnects().empty());

  // Both ends of the source–filter link are disconnected, and the output link to the sink is kept.
  ASSERT_EQ(graph_->Disconnect(source_->OutputPin()), S_OK);
  ASSERT_EQ(graph_->Disconnect(FilterInput()), S_OK);
  // From here on the source offers only 48 kHz.
  source_->SetTypes({AudioType(WAVE_FORMAT_PCM, 2, 48000, 16)});
  ASSERT_EQ(ConnectInput(), S_OK);

  const auto reconnects = graph_->Reconnects();
  // Exactly one reconnection is recorded. It is of the filter's output pin and it succeeded. The
  // output pin, the sink and the effect's rate then all follow the new 48000.
  ASSERT_EQ(reconnects.size(), 1u);
  EXPECT_EQ(reconnects[0].pin, FilterOutput());
  EXPECT_EQ(reconnects[0].result, S_OK);
  EXPECT_EQ(filter_->OutputPin()->CurrentMediaType(), AudioType(WAVE_FORMAT_PCM, 2, 48000, 16));
  EXPECT_EQ(sink_->Pin()->CurrentMediaType(), AudioType(WAVE_FORMAT_PCM, 2, 48000, 16));
  EXPECT_EQ(filter_->GetEffect()->Config().sampleRate, 48000.0f);

  // The same rate again needs no reconnection.
  ASSERT_EQ(graph_->Disconnect(source_->OutputPin()), S_OK);
  ASSERT_EQ(graph_->Disconnect(FilterInput()), S_OK);
  // Reconnecting the input at the unchanged 48 kHz leaves the reconnection count at one.
  ASSERT_EQ(ConnectInput(), S_OK);
  EXPECT_EQ(graph_->Reconnects().size(), 1u);
}

// The graph is assembled by hand so that the sink gets a predicate accepting only 44100 Hz
// formats.
TEST_F(CFilterFormatsTest, ANewRateTheSinkRefusesIsRefusedAtTheInput) {
  graph_ = dxhost::MiniGraph::Create();
  source_ = dxhost::SourceFilter::Create({AudioType(WAVE_FORMAT_PCM, 2, 44100, 16)});
  sink_ = dxhost::SinkFilter::Create([](const CMediaType& t) {
    return reinterpret_cast<const WAVEFORMATEX*>(t.Format())->nSamplesPerSec == 44100;
  });
  filter_ = NewFilter();
  graph_->AddFilter(source_, u"source");
  graph_->AddFilter(filter_, u"filter");
  graph_->AddFilter(sink_, u"sink");
  ConnectBoth(AudioType(WAVE_FORMAT_PCM, 2, 44100, 16));
  ASSERT_EQ(graph_->Disconnect(source_->OutputPin()), S_OK);
  ASSERT_EQ(graph_->Disconnect(FilterInput()), S_OK);
  const CMediaType rate48 = AudioType(WAVE_FORMAT_PCM, 2, 48000, 16);
  // The 48 kHz input is refused at the check itself, because the connected sink could not take the
  // matching output.
  EXPECT_EQ(filter_->InputPin()->CheckMediaType(&rate48), VFW_E_TYPE_NOT_ACCEPTED);
  // The refusal leaves the existing output link to the sink intact.
  EXPECT_TRUE(sink_->Pin()->IsConnected());
}

// None of the three filters is added to a graph, so pins are connected directly.
TEST_F(CFilterFormatsTest, ReconnectionOutsideAGraphIsReported) {
  filter_ = NewFilter();
  source_ = dxhost::SourceFilter::Create({AudioType(WAVE_FORMAT_PCM, 2, 44100, 16)});
  sink_ = dxhost::SinkFilter::Create();
  ASSERT_EQ(source_->OutputPin()->Connect(FilterInput(), nullptr), S_OK);
  ASSERT_EQ(FilterOutput()->Connect(sink_->InputPin(), nullptr), S_OK);
  source_->OutputPin()->Disconnect();
  FilterInput()->Disconnect();
  source_->SetTypes({AudioType(WAVE_FORMAT_PCM, 2, 48000, 16)});
  // A new input rate would need the output reconnected. With no graph to ask, the input connection
  // fails with VFW_E_NOT_IN_GRAPH.
  EXPECT_EQ(source_->OutputPin()->Connect(FilterInput(), nullptr), VFW_E_NOT_IN_GRAPH);
  EXPECT_FALSE(filter_->InputPin()->IsConnected());
  // The output link made by hand is also undone by hand, on both pins.
  FilterOutput()->Disconnect();
  sink_->InputPin()->Disconnect();
}

TEST_F(CFilterFormatsTest, OutputProposalCopiesTheInputHeaderIntoABlockOfItsSize) {
  Build({AudioType(WAVE_FORMAT_IEEE_FLOAT, 1, 96000, 32)});
  ASSERT_EQ(ConnectInput(), S_OK);
  CMediaType proposal = AudioType(WAVE_FORMAT_PCM, 2, 44100, 16, &KSDATAFORMAT_SUBTYPE_PCM);  // a 40-byte block
  // Whatever block the proposal held before, it is replaced by exactly sizeof(WAVEFORMATEX) bytes,
  // byte-for-byte equal to the input header.
  ASSERT_EQ(filter_->GetOutputFormat(0, &proposal), S_OK);
  ASSERT_EQ(proposal.FormatLength(), sizeof(WAVEFORMATEX));
  EXPECT_EQ(std::memcmp(proposal.Format(), filter_->GetInputFormat(), sizeof(WAVEFORMATEX)), 0);
  // A one-byte block is grown to the same 18-byte size.
  CMediaType tiny(&MEDIATYPE_Audio);
  const BYTE one = 1;
  tiny.SetFormat(&one, 1);
  ASSERT_EQ(filter_->GetOutputFormat(0, &tiny), S_OK);
  EXPECT_EQ(tiny.FormatLength(), sizeof(WAVEFORMATEX));
  // Index 0 is the only proposal: 1 reports no more items, and a negative index is invalid.
  EXPECT_EQ(filter_->GetOutputFormat(1, &tiny), VFW_S_NO_MORE_ITEMS);
  EXPECT_EQ(filter_->GetOutputFormat(-1, &tiny), E_INVALIDARG);
  // Unlike the types above, a default-constructed type is answered with E_FAIL rather than
  // rewritten.
  CMediaType empty;
  EXPECT_EQ(filter_->GetOutputFormat(0, &empty), E_FAIL);
}

}  // namespace
