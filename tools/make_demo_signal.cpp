// Writes the demo signal that run.sh sends through the channel strip: a short two-bar groove
// at 120 beats per minute (kick, snare, hi-hat, bass and a chord) that ends in a quiet tail,
// so the gate, the compressors, the limiter and the analyser all have something to do. Made
// here from a fixed seed: the same file every time, and no audio from elsewhere.
//
//   kv_make_demo OUTPUT.wav [seconds (default 8)] [sample rate (default 48000)]
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeatSeconds = 0.5;  // 120 beats per minute
// The last part of the file is a quiet tail, 40 dB down.
constexpr double kTailSeconds = 2.0;
constexpr double kTailGain = 0.01;

// Uniform noise in -1..1 from a fixed-seed linear congruential generator.
class Noise {
 public:
  double Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 52) - 1.0;
  }

 private:
  uint64_t state_ = 0x4b56354b56354b56ull;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.wav [seconds] [sample rate]\n", argv[0]);
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 8.0;
  const int rate = argc > 3 ? std::atoi(argv[3]) : 48000;
  if (!(seconds > 0.0 && seconds <= 3600.0) || rate < 8000 || rate > 384000) {
    std::fprintf(stderr, "%s: seconds must be in 0..3600 and the rate in 8000..384000\n", argv[0]);
    return 2;
  }
  const long frames = std::lround(seconds * rate);
  std::vector<float> out(static_cast<size_t>(frames) * 2);

  Noise noise;
  double hatState = 0.0;    // one-pole low-pass whose residue is the hi-hat's high band
  double snareState = 0.0;  // one-pole low-pass that takes the edge off the snare noise
  const double dt = 1.0 / rate;
  const double bassNotes[8] = {55.0, 55.0, 65.41, 73.42, 55.0, 82.41, 73.42, 65.41};
  const double chord[3] = {220.0, 277.18, 329.63};
  for (long n = 0; n < frames; ++n) {
    const double t = n * dt;
    const double beatPos = std::fmod(t, kBeatSeconds);
    const int beat = static_cast<int>(t / kBeatSeconds);
    const double eighthPos = std::fmod(t, kBeatSeconds / 2.0);

    // Kick on every beat: a sine falling from 150 Hz towards 50 Hz.
    const double kickPhase = 2.0 * kPi * (50.0 * beatPos + 100.0 * 0.03 * (1.0 - std::exp(-beatPos / 0.03)));
    const double kick = 0.9 * std::sin(kickPhase) * std::exp(-beatPos / 0.12);

    // Snare on beats 2 and 4: softened noise and a 180 Hz body.
    double snare = 0.0;
    if (beat % 2 == 1) {
      snareState += 0.5 * (noise.Next() - snareState);
      snare = (0.5 * snareState + 0.3 * std::sin(2.0 * kPi * 180.0 * beatPos)) * std::exp(-beatPos / 0.08);
    }
    // Hi-hat on every eighth: the high band of noise, very short.
    const double white = noise.Next();
    hatState += 0.15 * (white - hatState);
    const double hat = 0.25 * (white - hatState) * std::exp(-eighthPos / 0.02);

    // Bass: a note per beat with a few harmonics.
    const double f = bassNotes[beat % 8];
    double bass = 0.0;
    for (int h = 1; h <= 4; ++h) bass += std::sin(2.0 * kPi * f * h * t) / h;
    bass *= 0.25 * std::min(1.0, beatPos / 0.005) * std::exp(-beatPos / 0.6);

    // The chord swells over each bar, left and right voiced apart.
    const double swell = 0.5 - 0.5 * std::cos(2.0 * kPi * t / (4.0 * kBeatSeconds));
    const double padL = 0.08 * swell * (std::sin(2.0 * kPi * chord[0] * t) + std::sin(2.0 * kPi * chord[1] * t));
    const double padR = 0.08 * swell * (std::sin(2.0 * kPi * chord[1] * t) + std::sin(2.0 * kPi * chord[2] * t));

    // Peaks stay just under full scale.
    double left = 0.45 * (kick + bass) + 0.5 * snare + 0.6 * hat + padL;
    double right = 0.45 * (kick + bass) + 0.4 * snare + 0.35 * hat + padR;
    if (t >= seconds - kTailSeconds) {
      left *= kTailGain;
      right *= kTailGain;
    }
    out[static_cast<size_t>(n) * 2] = static_cast<float>(left);
    out[static_cast<size_t>(n) * 2 + 1] = static_cast<float>(right);
  }

  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(argv[1], SFM_WRITE, &info);
  if (!file) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[1], sf_strerror(nullptr));
    return 1;
  }
  const sf_count_t written = sf_writef_float(file, out.data(), frames);
  sf_close(file);
  if (written != frames) {
    std::fprintf(stderr, "%s: writing %s failed\n", argv[0], argv[1]);
    return 1;
  }
  std::printf("%s: %.2f s of demo signal at %d Hz, stereo\n", argv[1], seconds, rate);
  return 0;
}
