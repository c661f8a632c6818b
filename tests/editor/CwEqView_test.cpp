#include "editor/CwEqView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "effect/dsp/VnBiquadDesign.h"
#include "tests/editor/CwEqViewTest.h"

namespace {

TEST_F(CwEqViewTest, ThePlotHas274PointsOver175Rows) {
  UseEffect();
  auto host = Open();
  EXPECT_EQ(view_->PointCount(), kN);
  EXPECT_EQ(view_->GetPlotArea().innerHeight, 175);
  EXPECT_EQ(view_->GetGridSampleRate(), 44100.0f);
}

TEST_F(CwEqViewTest, FrequencyAndColumnMapOntoEachOther) {
  UseEffect();
  auto host = Open();
  for (int x = 23; x < 23 + kN; ++x) {
    EXPECT_NEAR(view_->XToFreq(x), FreqOfX(x), FreqOfX(x) * 1e-5) << x;
    // A hair above the column's frequency maps back onto the column.
    EXPECT_EQ(view_->FreqToX(view_->XToFreq(x) * 1.0001f), x) << x;
  }
  EXPECT_EQ(view_->FreqToX(20.0f), 23);
  EXPECT_EQ(view_->FreqToX(20000.0f), 23 + kN);
  EXPECT_EQ(view_->FreqToX(1000.0f), 23 + 155);  // 274 x log(50) / log(1000) = 155.2
}

// The gain axis for each display range: +range at the plot's top, -range at its bottom; the
// analyser's axis from -R at the bottom to 0 dB at the top.
TEST_F(CwEqViewTest, GainAndRowMapOntoEachOtherForEveryRange) {
  for (DWORD range : {6u, 12u, 24u}) {
    SCOPED_TRACE(range);
    ASSERT_TRUE(WriteRegistryDword(gKelvarineInfo.settingsKey, "KVEQRange", range));
    UseEffect();
    auto host = Open();
    const float r = static_cast<float>(range);
    EXPECT_EQ(view_->GetRangeDb(), r);
    EXPECT_EQ(view_->DbToY(r), 19);
    EXPECT_EQ(view_->DbToY(-r), 194);
    EXPECT_EQ(view_->DbToY(0), 106);
    for (int y = 19; y <= 194; ++y) {
      EXPECT_NEAR(view_->YToDb(y), -r + 2 * r * (1.0 - (y - 19) / 175.0), 1e-4) << y;
      EXPECT_EQ(view_->DbToY(view_->YToDb(y) - r * 1e-4f), y) << y;
      EXPECT_NEAR(view_->DbToYf(view_->YToDb(y)), y, 1e-3) << y;
    }
  }
  for (DWORD range : {48u, 96u, 144u}) {
    ASSERT_TRUE(WriteRegistryDword(gKelvarineInfo.settingsKey, "KVRTARange", range));
    UseEffect();
    auto host = Open();
    EXPECT_EQ(view_->GetRtaRangeDb(), static_cast<float>(range));
    EXPECT_FLOAT_EQ(view_->RtaDbToY(-static_cast<float>(range)), 194.0f);
    EXPECT_FLOAT_EQ(view_->RtaDbToY(0), 19.0f);
    EXPECT_FLOAT_EQ(view_->RtaDbToY(-static_cast<float>(range) / 2), 106.5f);
  }
}

// Registry values that the menus cannot have written are ignored.
TEST_F(CwEqViewTest, DisplaySettingsComeFromTheRegistryWhenTheyAreOnesTheMenusOffer) {
  struct Case {
    const char* name;
    const char* value;
    DWORD data;
    float range, rtaRange;
    int pre, show;
  };
  const Case cases[] = {
      {"nothing stored", nullptr, 0, 24, 144, 1, 1},
      {"range 12", "KVEQRange", 12, 12, 144, 1, 1},
      {"range 6", "KVEQRange", 6, 6, 144, 1, 1},
      {"range 18 is ignored", "KVEQRange", 18, 24, 144, 1, 1},
      {"range 0 is ignored", "KVEQRange", 0, 24, 144, 1, 1},
      {"analyser 48", "KVRTARange", 48, 24, 48, 1, 1},
      {"analyser 100 is ignored", "KVRTARange", 100, 24, 144, 1, 1},
      {"post EQ", "KVRTAPre", 0, 24, 144, 0, 1},
      {"axis hidden", "KVRTAShow", 0, 24, 144, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearSettings();
    if (c.value) {
      ASSERT_TRUE(WriteRegistryDword(gKelvarineInfo.settingsKey, c.value, c.data));
    }
    UseEffect();
    auto host = Open();
    EXPECT_EQ(view_->GetRangeDb(), c.range);
    EXPECT_EQ(view_->YToDb(19), c.range);
    EXPECT_EQ(view_->GetRtaRangeDb(), c.rtaRange);
    EXPECT_EQ(view_->GetPre(), c.pre);
    EXPECT_EQ(view_->IsRtaAxisShown(), c.show);
  }
}

// The response is the product of the bands that are On and of the enabled band-limit filters,
// evaluated at the grid frequencies: compared here with the biquad evaluated directly.
TEST_F(CwEqViewTest, TheResponseMultipliesTheBandsThatAreOn) {
  UseEffect();
  SetBand(2, kEqParametric, 1000, 1, 12);
  SetBand(5, kEqHighShelf, 6000, 1, -6);
  SetBand(7, kEqLowShelf, 100, 1, 9, kBandBypass);  // bypassed: left out
  auto host = Open(nullptr, 2);
  ASSERT_TRUE(view_->ComputeResponse());
  const VnBiquadCoefs peak = DesignBiquad(EqTypeCode(kEqParametric), {44100, 1000, 1, 12, 1});
  const VnBiquadCoefs shelf = DesignBiquad(EqTypeCode(kEqHighShelf), {44100, 6000, 1, -6, 1});
  auto powerOf = [](const VnBiquadCoefs& c, double f) {
    const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * f / 44100.0);
    const std::complex<double> h = (c.b0 + c.b1 * z1 + c.b2 * z1 * z1) / (1.0 + c.a1 * z1 + c.a2 * z1 * z1);
    return std::norm(h);
  };
  const int peakIndex = 155;  // the grid point nearest to 1 kHz
  for (int i = 0; i < kN; ++i) {
    const double f = 20.0 * std::pow(1000.0, i / static_cast<double>(kN));
    double expected = 10 * std::log10(powerOf(peak, f) * powerOf(shelf, f));
    if (i == peakIndex) expected = 12 + 10 * std::log10(powerOf(shelf, f));  // the exact centre
    EXPECT_NEAR(view_->GetResponse()[i], expected, 0.01) << i;
  }
  view_->FreeResponse();
}

// Bypass keeps a band's handle but leaves it out of the curve, like Off; EQ Enable off
// flattens the bands (band-limit filters stay).
TEST_F(CwEqViewTest, BypassShowsTheHandleButAddsNothingToTheCurve) {
  struct Case {
    const char* name;
    int enable;
    float eqEnable;
    bool changesCurve;
    bool handle;
  };
  const Case cases[] = {{"On", kBandOn, 1, true, true},
                        {"Bypass", kBandBypass, 1, false, true},
                        {"Off", kBandOff, 1, false, false},
                        {"On, EQ Enable off", kBandOn, 0, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseEffect();
    Set(kKvBwHiEnable, 1);
    Set(kKvBwHiFreq, 80);
    Set(kKvEqEnable, c.eqEnable);
    auto host = Open();
    ASSERT_TRUE(view_->ComputeResponse());
    const std::vector<float> without(view_->GetResponse(), view_->GetResponse() + kN);
    SetBand(3, kEqParametric, 2000, 1, -9, c.enable);
    host->Notify(CwNotifyParamChanged, BandParam(3, kBandEnable));
    host->Paint();
    ASSERT_TRUE(view_->ComputeResponse());
    const std::vector<float> with(view_->GetResponse(), view_->GetResponse() + kN);
    EXPECT_EQ(with != without, c.changesCurve);
    EXPECT_LT(with[0], -10.0f);  // the band-limit high-pass at 80 Hz is always in
    EXPECT_EQ(view_->GetBandHandle(3).shown, c.handle ? 1 : 0);
    view_->FreeResponse();
  }
}

// Where the handles stand and what they look like: at the band's frequency and height (0 dB
// for the filters without a height), the selected band in its lower frame, band-limit handles
// on the 0 dB line.
TEST_F(CwEqViewTest, HandlesStandAtTheirBandsFrequencyAndHeight) {
  UseEffect();
  SetBand(0, kEqParametric, 1000, 1, 12);
  SetBand(1, kEqNotch, 300, 1, 12);
  SetBand(2, kEqLowShelf, 100, 1, -6, kBandBypass);
  SetBand(3, kEqLowpass, 8000, 1, 6);
  Set(kKvBwHiEnable, 1);
  Set(kKvBwHiFreq, 40);
  Set(kKvBwLoEnable, 1);
  Set(kKvBwLoFreq, 16000);
  auto host = Open(nullptr, 1);
  struct Case {
    int band;
    float freq, heightDb;
  };
  const Case cases[] = {{0, 1000, 12}, {1, 300, 0}, {2, 100, -6}, {3, 8000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    const CwEqView::Handle& handle = view_->GetBandHandle(c.band);
    EXPECT_EQ(handle.shown, 1);
    EXPECT_NEAR(handle.x, view_->FreqToX(c.freq), 1);
    EXPECT_EQ(handle.y, static_cast<int>(YOfDb(c.heightDb, 24)));
    char image[40];
    std::snprintf(image, sizeof image, "Vornhelm_displayhandle_%02d.png", c.band + 1);
    ExpectHandleMarker(*host, handle, image, c.band == 1 ? 1 : 0);
  }
  for (int b = 4; b < 10; ++b) EXPECT_EQ(view_->GetBandHandle(b).shown, 0) << b;
  EXPECT_EQ(view_->GetBwHiHandle().shown, 1);
  EXPECT_NEAR(view_->GetBwHiHandle().x, view_->FreqToX(40), 1);
  EXPECT_EQ(view_->GetBwHiHandle().y, 106);
  ExpectHandleMarker(*host, view_->GetBwHiHandle(), "Vornhelm_displayhandle_HP.png", 0);
  EXPECT_NEAR(view_->GetBwLoHandle().x, view_->FreqToX(16000), 1);
  ExpectHandleMarker(*host, view_->GetBwLoHandle(), "Vornhelm_displayhandle_LP.png", 0);
}

// A side-chain tab shows the one side-chain band: one handle in band 0's place on the 0 dB
// line at the section's SC EQ Freq, no band-limit handles, and that band's curve alone.
TEST_F(CwEqViewTest, ASideChainSectionShowsItsOneBand) {
  UseEffect();
  SetBand(0, kEqParametric, 1000, 1, 12);
  SetBand(4, kEqParametric, 3000, 1, 12);
  Set(kKvBwHiEnable, 1);
  Set(KvDynIndex(kKvComp1, kDynScEqType), kEqBandpass);
  Set(KvDynIndex(kKvComp1, kDynScEqFreq), 2000);
  Set(KvDynIndex(kKvComp1, kDynScEqWidth), 1);
  Set(kKvEqEnable, 0);  // the main EQ's switch does not reach the side-chain EQ
  auto host = Open(nullptr, 4, 2);
  EXPECT_EQ(view_->GetBandHandle(0).shown, 1);
  EXPECT_NEAR(view_->GetBandHandle(0).x, view_->FreqToX(2000), 1);
  EXPECT_EQ(view_->GetBandHandle(0).y, 106);
  for (int b = 1; b < 10; ++b) EXPECT_EQ(view_->GetBandHandle(b).shown, 0) << b;
  EXPECT_EQ(view_->GetBwHiHandle().shown, 0);
  ExpectHandleMarker(*host, view_->GetBandHandle(0), "Vornhelm_displayhandle_01.png", 0);
  ASSERT_TRUE(view_->ComputeResponse());
  EXPECT_NEAR(view_->GetResponse()[view_->FreqToX(2000) - 23], 0.0, 0.5);  // the band-pass's top
  EXPECT_LT(view_->GetResponse()[0], -20.0f);
  view_->FreeResponse();
}

// At 32 kHz the fill and the curve stop at 16 kHz (column m = 265); at 44.1 kHz and above all
// 274 columns are drawn.
TEST_F(CwEqViewTest, TheFillAndCurveStopAtHalfTheSampleRate) {
  struct Case {
    float sampleRate;
    int columns;
  };
  for (const Case& c : {Case{32000, 265}, Case{44100, 274}, Case{48000, 274}}) {
    SCOPED_TRACE(c.sampleRate);
    UseEffect(c.sampleRate);
    auto host = Open();
    EXPECT_EQ(view_->GetGridSampleRate(), c.sampleRate);
    EXPECT_EQ(view_->DrawnColumns(), c.columns);
    // Column of grid point i: the fill at 23 + i, the curve's point at 24 + i.
    const int lastX = 23 + c.columns - 1;
    EXPECT_EQ(host->Pixel(kLeft + lastX, kTop + 150), kFadedFill25);
    EXPECT_GE(Green(host->Pixel(kLeft + lastX, kTop + 106)), 190u);
    if (c.columns < kN) {
      EXPECT_EQ(host->Pixel(kLeft + lastX + 1, kTop + 150), 0u);
      EXPECT_EQ(host->Pixel(kLeft + lastX + 1, kTop + 106), 0u);
      EXPECT_EQ(host->Pixel(kLeft + lastX + 1, kTop + 107), 0u);
    }
  }
}

// The fill runs from the curve (held at the top of the range) down to the bottom row of the
// plot; a column whose response lies below the range has none.
TEST_F(CwEqViewTest, TheFillStaysInsideTheRange) {
  ASSERT_TRUE(WriteRegistryDword(gKelvarineInfo.settingsKey, "KVEQRange", 6));
  UseEffect();
  SetBand(0, kEqParametric, 1000, 1, 12);
  SetBand(1, kEqNotch, 100, 1, 0);
  auto host = Open(nullptr, 5);  // band 5 is Off: no handle drawn over the columns looked at
  const int peak = kLeft + 23 + 155;
  EXPECT_EQ(host->Pixel(peak, kTop + 18), 0u);
  EXPECT_EQ(host->Pixel(peak, kTop + 19), kFadedFill25);
  EXPECT_EQ(host->Pixel(peak, kTop + 193), kFadedFill25);
  EXPECT_EQ(host->Pixel(peak, kTop + 194), 0u);
  ASSERT_TRUE(view_->ComputeResponse());
  const int below = view_->FreqToX(100) - 23;
  ASSERT_LT(view_->GetResponse()[below], -6.0f);
  view_->FreeResponse();
  EXPECT_EQ(host->Pixel(kLeft + 23 + below, kTop + 190), 0u);
}

// A change of the effect's sample rate shows at the next drawing, on a new grid.
TEST_F(CwEqViewTest, ANewSampleRateIsTakenAtTheNextDrawing) {
  UseEffect(44100);
  auto host = Open();
  EXPECT_EQ(view_->DrawnColumns(), kN);
  for (float rate : {32000.0f, 22050.0f, 96000.0f}) {
    SCOPED_TRACE(rate);
    ASSERT_TRUE(fx_->adapter().SetSampleRate(rate));
    host->RepaintAll();
    EXPECT_EQ(view_->GetGridSampleRate(), rate);
    EXPECT_EQ(view_->DrawnColumns(), rate < 40000 ? view_->FreqToX(rate / 2) - 23 : kN);
  }
}

// The curve in a screenshot: a +12 dB peak at 1 kHz over a flat line, each point drawn one
// column right of its grid column (the band's handle covers columns 172..187 at the top).
TEST_F(CwEqViewTest, TheCurveIsDrawnAtTheResponsesRows) {
  UseEffect();
  SetBand(0, kEqParametric, 1000, 1, 12);
  auto host = Open();
  ASSERT_TRUE(view_->ComputeResponse());
  const std::vector<float> response(view_->GetResponse(), view_->GetResponse() + kN);
  view_->FreeResponse();
  for (int i : {20, 100, 130, 140, 145, 166, 175, 200, 250}) {
    const double y = YOfDb(response[static_cast<size_t>(i)], 24);
    const int x = kLeft + 24 + i, row = kTop + static_cast<int>(std::lround(y));
    SCOPED_TRACE(testing::Message() << "point " << i << " at row " << row);
    EXPECT_GE(Green(host->Pixel(x, row)), 190u);
    EXPECT_EQ(host->Pixel(x, row - 3), 0u);
    EXPECT_EQ(host->Pixel(x, row + 4), kFadedFill25);
  }
  EXPECT_EQ(std::lround(YOfDb(response[155], 24)), 63);  // the peak reaches +12 dB
}

// The analyser's 31 bars: w = 274 / 31 = 8, the outer bars one pixel narrower, one pixel
// between bars, from the plot's left edge; tops at the level on the analyser's axis.
TEST_F(CwEqViewTest, AnalyserBarsStandAtTheirColumnsWithTheirLevels) {
  ASSERT_TRUE(WriteRegistryDword(gKelvarineInfo.settingsKey, "KVRTARange", 96));
  ScriptedParams params(&log_);
  for (int b = 0; b < 10; ++b) params.Poke(BandParam(b, kBandEnable), kBandOff);
  for (int q = 0; q < 31; ++q) params.rta[q] = -95.0f + 1.5f * q;  // tops from 193 down to 111
  auto host = Open(&params);
  view_->SetAnalyserShown(1);
  host->Idle();
  const uint32_t outline = 0x8CC2F2, inside = 0x51738C;
  int x = 23;
  for (int q = 0; q < 31; ++q) {
    SCOPED_TRACE(q);
    EXPECT_FLOAT_EQ(view_->GetRtaLevel(q), params.rta[q]);
    const int right = x + 8 - (q == 0 || q == 30 ? 1 : 0);
    // Rectangle (x, top, right - 1, floor + 1): the outline on columns x and right - 2.
    const int top = static_cast<int>(19 + 175 * (1.0 - (params.rta[q] + 96) / 96)), bottom = 194;
    EXPECT_EQ(host->Pixel(kLeft + x, kTop + bottom - 1), outline);
    EXPECT_EQ(host->Pixel(kLeft + right - 2, kTop + bottom - 1), outline);
    EXPECT_EQ(host->Pixel(kLeft + x + 2, kTop + bottom), outline);
    EXPECT_EQ(host->Pixel(kLeft + x + 2, kTop + top), outline);
    if (bottom - top >= 2) {
      EXPECT_EQ(host->Pixel(kLeft + x + 2, kTop + bottom - 1), inside);
    }
    EXPECT_NE(host->Pixel(kLeft + x + 2, kTop + top - 1), outline);
    EXPECT_NE(host->Pixel(kLeft + right - 1, kTop + bottom - 1), outline);  // the gap
    x = right + 1;
  }
  EXPECT_EQ(x, 23 + 2 * 8 + 29 * 9);
}

// Readings above 0 dB (a signal hotter than full scale) fill their bars up to the plot's top
// edge, where the analyser's scale ends, and never over the display's border above it.
TEST_F(CwEqViewTest, AnalyserBarsAboveZeroDbStopAtThePlotsTop) {
  ASSERT_TRUE(WriteRegistryDword(gKelvarineInfo.settingsKey, "KVRTARange", 48));
  ScriptedParams params(&log_);
  for (int b = 0; b < 10; ++b) params.Poke(BandParam(b, kBandEnable), kBandOff);
  const float levels[] = {0.0f, 3.0f, 12.0f, 60.0f};
  for (int q = 0; q < 31; ++q) params.rta[q] = levels[q % 4];
  auto host = Open(&params);
  view_->SetAnalyserShown(1);
  host->Idle();
  const uint32_t outline = 0x8CC2F2, background = 0x000000;
  int x = 23;
  for (int q = 0; q < 31; ++q) {
    SCOPED_TRACE(q);
    EXPECT_EQ(host->Pixel(kLeft + x + 2, kTop + 19), outline);
    for (int y = 0; y < 19; ++y) EXPECT_EQ(host->Pixel(kLeft + x + 2, kTop + y), background) << y;
    x += 8 - (q == 0 || q == 30 ? 1 : 0) + 1;
  }
}

// The analyser reads the effect at every idle tick while it is shown; an invalid reading keeps
// the levels until 200 ms pass, then they fall to -160 dB.
TEST_F(CwEqViewTest, TheAnalyserReadsAtIdleAndTimesOut) {
  ScriptedParams params(&log_);
  for (int q = 0; q < 31; ++q) params.rta[q] = -40.0f;
  auto host = Open(&params);
  host->Idle();
  EXPECT_EQ(log_.Count("SendEffectMessage 130"), 0);  // hidden: not read
  EXPECT_EQ(view_->GetRtaLevel(3), -160.0f);
  view_->SetAnalyserShown(1);
  const int paints = host->paintCount();
  host->Idle();
  EXPECT_EQ(log_.Count("SendEffectMessage 130"), 1);
  EXPECT_EQ(host->paintCount(), paints + 1);
  EXPECT_EQ(view_->GetRtaLevel(3), -40.0f);
  params.rtaValid = 0;
  host->AdvanceClock(150);
  host->Idle();
  EXPECT_EQ(view_->GetRtaLevel(3), -40.0f);
  host->AdvanceClock(100);
  host->Idle();
  view_->GetRtaLevel(3);
  EXPECT_EQ(view_->GetRtaLevel(3), -160.0f);
}

TEST_F(CwEqViewTest, TheDisplayedParametersAreTheBandsSideChainEqsAndFilters) {
  std::vector<int> shown;
  for (int i = 0; i < 103; ++i)
    if (IsEqDisplayParam(i)) shown.push_back(i);
  std::vector<int> expected;
  for (int i = 0; i < 50; ++i) expected.push_back(i);
  for (int i : {61, 62, 63, 75, 76, 77, 89, 90, 91, 94, 95, 96, 97, 98, 100}) expected.push_back(i);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(IsEqDisplayParam(-1), 0);
}

TEST_F(CwEqViewTest, DisplayedParametersAndRefreshesRedraw) {
  UseEffect();
  auto host = Open();
  struct Case {
    int code;
    int arg;
    bool redraws;
  };
  const Case cases[] = {{CwNotifyParamChanged, 12, true},  {CwNotifyParamChanged, 76, true},
                        {CwNotifyParamChanged, 66, false}, {CwNotifyParamChanged, 99, false},
                        {CwNotifyRefreshAll, 0, true},     {CwNotifyIdle, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.arg);
    const int before = host->paintCount();
    host->Notify(c.code, c.arg);
    host->Paint();
    EXPECT_EQ(host->paintCount() - before, c.redraws ? 1 : 0);
  }
}

// The label strip: the analyser's axis while the analyser is shown (and its axis wanted, and
// no handle dragged), else the EQ range's.
TEST_F(CwEqViewTest, TheLabelStripShowsTheAxisInUse) {
  struct Case {
    const char* name;
    DWORD range, rtaRange, show;
    int analyser;
    int frame;
  };
  const Case cases[] = {
      {"EQ 24", 24, 144, 1, 0, 0},   {"EQ 12", 12, 144, 1, 0, 1},   {"EQ 6", 6, 144, 1, 0, 2},
      {"RTA 144", 24, 144, 1, 1, 3}, {"RTA 96", 24, 96, 1, 1, 4},   {"RTA 48", 6, 48, 1, 1, 5},
      {"axis hidden", 12, 48, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRegistryDword(gKelvarineInfo.settingsKey, "KVEQRange", c.range);
    WriteRegistryDword(gKelvarineInfo.settingsKey, "KVRTARange", c.rtaRange);
    WriteRegistryDword(gKelvarineInfo.settingsKey, "KVRTAShow", c.show);
    UseEffect();
    auto host = Open();
    view_->SetAnalyserShown(c.analyser);
    host->RepaintAll();
    ExpectMarker(*host, kLeft + 2, kTop + 15, "Vornhelm_KV_altLabels_EQ-RTA.png", c.frame);
  }
  // Dragging a handle shows the EQ axis.
  WriteRegistryDword(gKelvarineInfo.settingsKey, "KVRTAShow", 1);
  SetBand(0, kEqParametric, 1000, 1, 0);
  auto host = Open();
  view_->SetAnalyserShown(1);
  host->RepaintAll();
  const int x = kLeft + view_->GetBandHandle(0).x, y = kTop + view_->GetBandHandle(0).y;
  host->Press(x, y);
  host->Paint();
  ExpectMarker(*host, kLeft + 2, kTop + 15, "Vornhelm_KV_altLabels_EQ-RTA.png", 1);
  host->Release(x, y);
  host->Paint();
  ExpectMarker(*host, kLeft + 2, kTop + 15, "Vornhelm_KV_altLabels_EQ-RTA.png", 5);
}

}  // namespace
