// One channel's level, measured half-wave by half-wave: the signal is cut at its zero
// crossings, each half-wave contributes its peak (or its sum of squares), half-waves are
// gathered into bins of about one hop, and the level is taken over a window of the last few
// bins plus the half-wave still open. A steady tone therefore reads its sample peak without
// ripple, and a level is available at any moment without per-sample smoothing.
//
// Create and free off the audio thread; everything else runs on the audio thread and never
// allocates.
#pragma once

struct HalfWaveBin {
  float value;  // the largest half-wave peak, or the sum of the half-waves' sums of squares
  int frames;
};

struct HalfWaveDetector {
  int ringSize;  // bin count + 1
  HalfWaveBin* bins;
  int currentBin;
  int window;           // frames: bin length x bin count
  int binLength;        // frames
  int longestHalfWave;  // frames: a half-wave longer than this is cut
  float openValue;      // the open half-wave's peak magnitude so far, or its sum of squares
  int openLength;
  float lastSample;  // carries the open half-wave's sign across calls
  int meanSquare;
};

// A half-wave is cut after this many bin lengths (49.5 ms with 1.5 ms bins), which bounds the
// lowest frequency read without ripple and the time a DC offset can hold a level.
inline constexpr int kHalfWaveLongestBins = 33;

// Null when an allocation fails or a size is out of range (1..2^20 frames, 1..64 bins).
HalfWaveDetector* NewHalfWaveDetector(int binLength, int binCount);
void FreeHalfWaveDetector(HalfWaveDetector* detector);
// All bins and the open half-wave to zero; the current bin index stays.
void HalfWaveDetectorClear(HalfWaveDetector* detector);
// Clears, then switches between peak (0) and mean-square (nonzero) measurement.
void HalfWaveDetectorSetMode(HalfWaveDetector* detector, int meanSquare);
void HalfWaveDetectorFeed(HalfWaveDetector* detector, const float* samples, int frames);
// The largest half-wave peak over the window and the open half-wave.
float HalfWaveDetectorWindowPeak(const HalfWaveDetector* detector);
// The sum of squares over the window and the open half-wave; *frames receives the frames the
// sum covers.
float HalfWaveDetectorWindowSums(const HalfWaveDetector* detector, int* frames);
