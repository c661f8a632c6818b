// Flush-to-zero and denormals-are-zero for the life of one process call, so that decaying
// filter and envelope state never runs into the slow denormal path. The caller's control word
// is restored on exit, whatever the host had set.
#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>

// Writing the control word is slow, and process calls nest (the strip, its sections, their
// engines and filters): a scope that finds the bits already set leaves the word alone.
class ScopedFlushDenormals {
 public:
  ScopedFlushDenormals() : saved_(_mm_getcsr()) {
    if ((saved_ & kBoth) != kBoth) _mm_setcsr(saved_ | kBoth);
  }
  ~ScopedFlushDenormals() {
    if ((saved_ & kBoth) != kBoth) _mm_setcsr(saved_);
  }
  ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
  ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

 private:
  static constexpr unsigned kFlushToZero = 0x8000;      // MXCSR bit 15
  static constexpr unsigned kDenormalsAreZero = 0x0040;  // MXCSR bit 6
  static constexpr unsigned kBoth = kFlushToZero | kDenormalsAreZero;
  unsigned saved_;
};

#elif defined(__aarch64__)

class ScopedFlushDenormals {
 public:
  ScopedFlushDenormals() {
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(saved_));
    unsigned long flushed = saved_ | kFlushToZero;
    __asm__ __volatile__("msr fpcr, %0" : : "r"(flushed));
  }
  ~ScopedFlushDenormals() { __asm__ __volatile__("msr fpcr, %0" : : "r"(saved_)); }
  ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
  ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

 private:
  static constexpr unsigned long kFlushToZero = 1ul << 24;  // FPCR.FZ
  unsigned long saved_;
};

#else

class ScopedFlushDenormals {
 public:
  ScopedFlushDenormals() = default;
};

#endif
