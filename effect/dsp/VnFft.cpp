#include "effect/dsp/VnFft.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
#include <numbers>
#include <utility>

#include "common/util/VnAlloc.h"

namespace {

// Tables are only freed at the module's unload and only when no one holds them, so a reader
// that found one can keep it as long as it holds it.
struct TwiddleNode {
  int n;
  float* table;
  std::atomic<TwiddleNode*> next;
  std::atomic<int> holds;
};

std::atomic<TwiddleNode*> gTwiddleHead{nullptr};
std::mutex gTwiddleCreate;

bool IsFftSize(int n) { return n >= 4 && (n & (n - 1)) == 0; }

// Takes a hold of the table for n when it exists.
const float* FindTwiddles(int n) {
  for (TwiddleNode* node = gTwiddleHead.load(std::memory_order_acquire); node;
       node = node->next.load(std::memory_order_acquire)) {
    if (node->n == n) {
      node->holds.fetch_add(1, std::memory_order_relaxed);
      return node->table;
    }
  }
  return nullptr;
}

struct Complex {
  float re, im;
};

inline Complex Mul(Complex a, Complex b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

}  // namespace

const float* FftTwiddles(int n) {
  if (!IsFftSize(n)) return nullptr;
  if (const float* found = FindTwiddles(n)) return found;

  std::lock_guard<std::mutex> lock(gTwiddleCreate);
  if (const float* found = FindTwiddles(n)) return found;
  const long long bytes = 2LL * n * static_cast<long long>(sizeof(float));
  if (bytes > 0x7fffffff) return nullptr;
  auto* table = static_cast<float*>(MemAlloc(static_cast<int>(bytes)));
  void* nodeMemory = MemAlloc(static_cast<int>(sizeof(TwiddleNode)));
  if (!table || !nodeMemory) {
    // The caller goes on without this size; the process never ends over it.
    MemFree(table);
    MemFree(nodeMemory);
    return nullptr;
  }
  for (int i = 0; i < n; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / n;
    table[2 * i] = static_cast<float>(std::cos(angle));
    table[2 * i + 1] = static_cast<float>(-std::sin(angle));
  }
  auto* node = new (nodeMemory) TwiddleNode{n, table, {gTwiddleHead.load(std::memory_order_relaxed)}, {1}};
  gTwiddleHead.store(node, std::memory_order_release);
  return table;
}

void FftReleaseTwiddles(const float* table) {
  if (!table) return;
  for (TwiddleNode* node = gTwiddleHead.load(std::memory_order_acquire); node;
       node = node->next.load(std::memory_order_acquire)) {
    if (node->table == table) {
      node->holds.fetch_sub(1, std::memory_order_acq_rel);
      return;
    }
  }
}

void FftFreeUnusedTwiddles() {
  std::lock_guard<std::mutex> lock(gTwiddleCreate);
  std::atomic<TwiddleNode*>* link = &gTwiddleHead;
  while (TwiddleNode* node = link->load(std::memory_order_acquire)) {
    if (node->holds.load(std::memory_order_acquire) > 0) {
      link = &node->next;
      continue;
    }
    link->store(node->next.load(std::memory_order_relaxed), std::memory_order_release);
    MemFree(node->table);
    node->~TwiddleNode();
    MemFree(node);
  }
}

bool RealFft(float* data, int n) {
  if (!IsFftSize(n)) return true;
  const float* twiddles = FftTwiddles(n);
  if (!twiddles) return false;
  RealFftWithTable(data, n, twiddles);
  FftReleaseTwiddles(twiddles);
  return true;
}

void RealFftWithTable(float* data, int n, const float* twiddles) {
  if (!IsFftSize(n) || !twiddles) return;
  Complex* z = reinterpret_cast<Complex*>(data);
  const Complex* w = reinterpret_cast<const Complex*>(twiddles);
  const int m = n / 2;  // complex points: even samples real, odd samples imaginary

  // Decimation in frequency: the first stage of the m-point transform uses every second entry
  // of the n-point table, and each later stage doubles the stride.
  // The last two stages, whose twiddles are 1 and -i, run without multiplications.
  for (int len = m, stride = 2; len >= 8; len /= 2, stride *= 2) {
    const int halfLen = len / 2;
    for (int start = 0; start < m; start += len) {
      for (int j = 0; j < halfLen; ++j) {
        const Complex a = z[start + j];
        const Complex b = z[start + j + halfLen];
        z[start + j] = {a.re + b.re, a.im + b.im};
        z[start + j + halfLen] = Mul({a.re - b.re, a.im - b.im}, w[j * stride]);
      }
    }
  }
  if (m >= 4) {
    for (int start = 0; start < m; start += 4) {
      Complex* q = z + start;
      const Complex a0 = q[0], a1 = q[1], b0 = q[2], b1 = q[3];
      q[0] = {a0.re + b0.re, a0.im + b0.im};
      q[1] = {a1.re + b1.re, a1.im + b1.im};
      q[2] = {a0.re - b0.re, a0.im - b0.im};
      q[3] = {a1.im - b1.im, b1.re - a1.re};  // (a1 - b1) * -i
    }
  }
  for (int start = 0; start < m; start += 2) {
    const Complex a = z[start];
    const Complex b = z[start + 1];
    z[start] = {a.re + b.re, a.im + b.im};
    z[start + 1] = {a.re - b.re, a.im - b.im};
  }
  for (int i = 1, j = 0; i < m; ++i) {
    int bit = m >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) std::swap(z[i], z[j]);
  }

  // Split the half-length transform Z into the real signal's spectrum X:
  // X[i] = Z[i] (d + i g) + conj(Z[m - i]) (e - i g), with Z[m] = Z[0].
  z[m] = z[0];
  for (int i = 0; i <= n / 4; ++i) {
    const Complex tw = w[i];
    const float d = (1.0f + tw.im) * 0.5f;
    const float e = 1.0f - d;
    const float g = -tw.re * 0.5f;
    const Complex a = z[i];
    const Complex b = z[m - i];
    const Complex ac = {a.re, -a.im};
    const Complex bc = {b.re, -b.im};
    const Complex lo = Mul(a, {d, g});
    const Complex loMirror = Mul(bc, {e, -g});
    const Complex hi = Mul(b, {d, -g});
    const Complex hiMirror = Mul(ac, {e, g});
    z[i] = {lo.re + loMirror.re, lo.im + loMirror.im};
    z[m - i] = {hi.re + hiMirror.re, hi.im + hiMirror.im};
    if (i > 0) {
      z[n - i] = {z[i].re, -z[i].im};
      z[m + i] = {z[m - i].re, -z[m - i].im};
    }
  }
}
