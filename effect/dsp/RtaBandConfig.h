// The analyser's band configurations: for each supported sample rate, the FFT length and the
// 1/3-octave bands as weighted runs of FFT bins with a per-band level correction.
//
// The tables are computed, not typed in: each band's weights are the power response of a
// third-order Butterworth 1/3-octave band-pass (bilinear, pre-warped edges) at the bin
// frequencies k * sampleRate / N, kept while they stay at or above -48 dB; a band whose upper
// edge reaches the Nyquist frequency becomes the high-pass of its lower edge. Each band's gainDb
// turns the summed bin power into the power of an ideal 1/3-octave band, and is scaled to a
// 4096-point frame so that a sine reads the same level at every rate.
//
// Threads: the tables are built once, on the first call of any function here (a thread-safe
// static), and never change; call RtaSelectConfig where the analyser's owner is built, never
// first on the audio thread.
#pragma once

inline constexpr int kRtaMaxBands = 31;

struct RtaBand {
  int firstBin;
  int binCount;
  int weighted;           // 1: the bin powers are multiplied by weights before summing
  const float* weights;   // binCount entries
  float gainDb;           // level correction of the summed power
};

// One sample rate's analyser layout (the editor's on/off and tap settings are another record).
struct RtaBandConfig {
  float sampleRate;   // Hz
  int fftSize;        // N
  float bandWidth;    // octaves
  int bandCount;
  const float* centres;  // nominal centre frequencies in Hz, bandCount entries (labels)
  const RtaBand* bands;  // bandCount entries
};

// The configuration whose sample rate is nearest; on a tie the lower one.
const RtaBandConfig* RtaSelectConfig(float sampleRate);

// All configurations, from the lowest rate up.
int RtaBandConfigCount();
const RtaBandConfig* RtaBandConfigAt(int index);

// The rule behind each band's gainDb: the ideal 1/3-octave bandwidth of centreHz over the
// noise bandwidth of the weights (their sum times the bin spacing), scaled from a 4096-point
// frame to fftSize points.
float RtaBandGainDb(double centreHz, double sampleRate, int fftSize, const float* weights, int count);
