// Compares the samples of two audio files, as run.sh does with the main job's result made
// in-process and through the VST module:
//
//   kv_compare_audio A B [TOLERANCE_DB]
//
// Prints whether the samples are the same, or the largest difference in dB below full scale.
// Exit code 0 when rate, channels and length agree and every difference is at most the
// tolerance (default: none allowed), 1 when not, 2 when a file cannot be read.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool Read(const char* path, SF_INFO* info, std::vector<float>* samples) {
  SNDFILE* file = sf_open(path, SFM_READ, info);
  if (!file) {
    std::fprintf(stderr, "kv_compare_audio: cannot read '%s': %s\n", path, sf_strerror(nullptr));
    return false;
  }
  samples->resize(static_cast<size_t>(info->frames * info->channels));
  const sf_count_t got = sf_readf_float(file, samples->data(), info->frames);
  sf_close(file);
  return got == info->frames;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: kv_compare_audio A B [TOLERANCE_DB]\n");
    return 2;
  }
  // dB below full scale; no tolerance: every sample must be the same.
  const double tolerance = argc == 4 ? std::pow(10.0, std::atof(argv[3]) / 20.0) : 0.0;
  SF_INFO a{}, b{};
  std::vector<float> sa, sb;
  if (!Read(argv[1], &a, &sa) || !Read(argv[2], &b, &sb)) return 2;
  if (a.samplerate != b.samplerate || a.channels != b.channels || a.frames != b.frames) {
    std::printf("different: %d Hz, %d channels, %lld frames against %d Hz, %d channels, %lld frames\n", a.samplerate,
                a.channels, static_cast<long long>(a.frames), b.samplerate, b.channels,
                static_cast<long long>(b.frames));
    return 1;
  }
  double largest = 0.0;
  size_t differing = 0;
  for (size_t i = 0; i < sa.size(); ++i) {
    const double d = std::fabs(static_cast<double>(sa[i]) - sb[i]);
    if (d > 0.0) ++differing;
    if (d > largest) largest = d;
  }
  if (differing == 0) {
    std::printf("the same samples (%lld frames, %d channels)\n", static_cast<long long>(a.frames), a.channels);
    return 0;
  }
  std::printf("%zu of %zu samples differ, by at most %.1f dB below full scale\n", differing, sa.size(),
              -20.0 * std::log10(largest));
  return largest <= tolerance ? 0 : 1;
}
