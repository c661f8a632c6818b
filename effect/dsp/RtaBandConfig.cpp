#include "effect/dsp/RtaBandConfig.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct RateEntry {
  float sampleRate;
  int fftSize;
  int bandCount;  // bands whose centre lies at or below the Nyquist frequency
};

constexpr RateEntry kRates[] = {
    {8000.0f, 2048, 24},   {11025.0f, 2048, 25}, {16000.0f, 2048, 27}, {22050.0f, 2048, 28},
    {32000.0f, 4096, 30},  {44100.0f, 4096, 31}, {48000.0f, 4096, 31}, {88200.0f, 8192, 31},
    {96000.0f, 8192, 31},  {176400.0f, 16384, 31}, {192000.0f, 16384, 31},
};
constexpr int kRateCount = static_cast<int>(sizeof kRates / sizeof kRates[0]);

constexpr float kCentres[kRtaMaxBands] = {
    20,   25,   32,   40,   50,   63,   80,   100,  126,  159,   200,   250,   315,   400,   500,  630,
    800,  1000, 1260, 1590, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12600, 15900, 20000};

constexpr float kBandWidthOctaves = 1.0f / 3.0f;
// A band's edges lie a sixth of an octave either side of its centre: 2^(1/6).
constexpr double kEdgeRatio = 1.122462048309373;
// Third order: the usual slope of a 1/3-octave analyser filter.
constexpr int kFilterOrder = 3;
// Bins weighted below -48 dB (10^-4.8) are left out of a band.
constexpr double kWeightFloor = 1.5848931924611134e-05;
// The read-out's fixed offset is set for frames of this length; a longer frame collects
// proportionally more power from a sine, which gainDb takes back out.
constexpr double kReferenceFftSize = 4096.0;

// Power response of the band's filter at hz. The bilinear transform keeps the shape exact near
// the Nyquist frequency, where a band whose upper edge would lie beyond it is a plain high-pass.
double BandPower(double hz, double centreHz, double sampleRate) {
  const double nyquist = sampleRate / 2.0;
  const double lowEdge = centreHz / kEdgeRatio;
  const double highEdge = centreHz * kEdgeRatio;
  if (!(hz > 0.0 && hz < nyquist && lowEdge < nyquist)) return 0.0;
  auto warp = [sampleRate](double f) { return std::tan(std::numbers::pi * f / sampleRate); };
  const double w = warp(hz);
  const double lo = warp(lowEdge);
  double x;
  if (highEdge >= nyquist) {
    x = lo / w;
  } else {
    const double hi = warp(highEdge);
    x = (w * w - lo * hi) / (w * (hi - lo));
  }
  return 1.0 / (1.0 + std::pow(x * x, kFilterOrder));
}

struct Tables {
  RtaBandConfig configs[kRateCount];
  RtaBand bands[kRateCount][kRtaMaxBands];
  std::vector<float> weights;

  Tables() {
    struct Run {
      int first, count;
      size_t offset;
    };
    Run runs[kRateCount][kRtaMaxBands] = {};
    for (int r = 0; r < kRateCount; ++r) {
      const double rate = kRates[r].sampleRate;
      const int n = kRates[r].fftSize;
      const double binHz = rate / n;
      for (int b = 0; b < kRates[r].bandCount; ++b) {
        // The bin at the Nyquist frequency and the one below it are left out: their windowed
        // level is mostly leakage folded back from above.
        const int lastCandidate = n / 2 - 2;
        auto power = [&](int k) { return BandPower(k * binHz, kCentres[b], rate); };
        // The response has a single peak, next to the centre's bin: walk out from there.
        int peak = std::clamp(static_cast<int>(std::lround(kCentres[b] / binHz)), 1, lastCandidate);
        if (peak > 1 && power(peak - 1) > power(peak)) --peak;
        if (peak < lastCandidate && power(peak + 1) > power(peak)) ++peak;
        Run& run = runs[r][b];
        run.offset = weights.size();
        if (power(peak) < kWeightFloor) continue;
        int first = peak;
        int last = peak;
        while (first > 1 && power(first - 1) >= kWeightFloor) --first;
        while (last < lastCandidate && power(last + 1) >= kWeightFloor) ++last;
        run.first = first;
        run.count = last - first + 1;
        for (int k = first; k <= last; ++k)
          weights.push_back(static_cast<float>(BandPower(k * binHz, kCentres[b], rate)));
      }
    }
    // Pointers only once the weight store has stopped growing.
    for (int r = 0; r < kRateCount; ++r) {
      for (int b = 0; b < kRates[r].bandCount; ++b) {
        const Run& run = runs[r][b];
        RtaBand& band = bands[r][b];
        band.firstBin = run.first;
        band.binCount = run.count;
        band.weighted = 1;
        band.weights = weights.data() + run.offset;
        band.gainDb = RtaBandGainDb(kCentres[b], kRates[r].sampleRate, kRates[r].fftSize,
                                    band.weights, band.binCount);
      }
      configs[r] = {kRates[r].sampleRate, kRates[r].fftSize, kBandWidthOctaves,
                    kRates[r].bandCount, kCentres, bands[r]};
    }
  }
};

const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

float RtaBandGainDb(double centreHz, double sampleRate, int fftSize, const float* weights, int count) {
  double sum = 0.0;
  for (int j = 0; j < count; ++j) sum += weights[j];
  if (!(sum > 0.0) || fftSize <= 0) return 0.0f;
  const double idealHz = centreHz * (kEdgeRatio - 1.0 / kEdgeRatio);
  const double noiseHz = sum * sampleRate / fftSize;
  return static_cast<float>(10.0 * std::log10(idealHz / noiseHz) -
                            10.0 * std::log10(fftSize / kReferenceFftSize));
}

const RtaBandConfig* RtaSelectConfig(float sampleRate) {
  const Tables& t = GetTables();
  int best = 0;
  for (int r = 1; r < kRateCount; ++r) {
    if (std::fabs(t.configs[r].sampleRate - sampleRate) < std::fabs(t.configs[best].sampleRate - sampleRate))
      best = r;
  }
  return &t.configs[best];
}

int RtaBandConfigCount() { return kRateCount; }

const RtaBandConfig* RtaBandConfigAt(int index) {
  if (index < 0 || index >= kRateCount) return nullptr;
  return &GetTables().configs[index];
}
