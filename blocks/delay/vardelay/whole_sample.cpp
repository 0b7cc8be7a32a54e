// The whole-sample delay (InterpolationMode 0): samples move as opaque blocks of elemBytes bytes
// on the circular buffer, so one implementation serves every data type.
#include "whole_sample.h"

#include <algorithm>
#include <cstring>

#include "vfd_params.h"

namespace vardelay {

namespace {

struct Bytes {
  const VFDlyArgs &a;
  size_t e() const { return static_cast<size_t>(a.elemBytes); }
  const unsigned char *in(int c, int k) const {
    return static_cast<const unsigned char *>(a.input) + (static_cast<size_t>(c) * a.frameLen + k) * e();
  }
  unsigned char *out(int c, int k) const {
    return static_cast<unsigned char *>(a.output) + (static_cast<size_t>(c) * a.frameLen + k) * e();
  }
  unsigned char *buf(int c, int i) const {
    return static_cast<unsigned char *>(a.buff) + (static_cast<size_t>(c) * a.buffLen + i) * e();
  }
  void copy(void *dst, const void *src, int n) const {
    if (n > 0) std::memcpy(dst, src, static_cast<size_t>(n) * e());
  }
};

int D(const VFDlyArgs &a, int i) { return a.getIntDelay(a, i, a.minDelay, a.unshiftedDelay, a.frameLen); }

bool interleaved(const VFDlyArgs &a) {
  return !a.varSize && a.frameLen == 1 && !a.delayPerChan && !a.delayPerSample;
}

}  // namespace

void wholeSampleOutputs(VFDlyArgs &a) {
  const Bytes b{a};
  const int N = a.numChans, F = a.frameLen, L = a.buffLen;
  if (N <= 0 || F <= 0 || L <= 0) return;
  int d = 0;
  if (!a.delayPerSample && !a.delayPerChan) d = D(a, 0);
  int &P = *a.buffOffset;
  if (a.delayPerSample) {
    int s = 0;
    for (int c = 0; c < N; ++c) {
      int w = P;
      for (int k = 0; k < F; ++k) {
        const int i = w == L ? 0 : w;
        if (a.directFeed) b.copy(b.buf(c, i), b.in(c, k), 1);
        d = D(a, s++);
        int r = i - d;
        if (r < 0) r += L;
        b.copy(b.out(c, k), b.buf(c, r), 1);
        w = i + 1;
      }
      if (a.numDelayElems == F) s -= F;
    }
    if (a.directFeed) {
      P += F;
      while (P >= L) P -= L;
    }
    return;
  }
  if (interleaved(a)) {
    if (d == 0 && a.directFeed) return b.copy(a.output, a.input, N);
    int r = P - d * N;
    if (r < 0) r += L * N;
    b.copy(a.output, static_cast<unsigned char *>(a.buff) + static_cast<size_t>(r) * b.e(), N);
    return;
  }
  for (int c = 0; c < N; ++c) {
    if (a.delayPerChan) d = D(a, c);
    if (d == 0 && a.directFeed) {
      b.copy(b.out(c, 0), b.in(c, 0), F);
      continue;
    }
    int r = P - d;
    if (r < 0) r += L;
    const int m = std::min(d, F);
    const int m1 = std::min(L - r, m), m2 = m - m1;
    b.copy(b.out(c, 0), b.buf(c, r), m1);
    b.copy(b.out(c, m1), b.buf(c, 0), m2);
    if (d < F) b.copy(b.out(c, d), b.in(c, 0), F - d);
  }
}

void wholeSampleUpdate(VFDlyArgs &a) {
  const Bytes b{a};
  const int N = a.numChans, F = a.frameLen, L = a.buffLen;
  if (N <= 0 || F <= 0 || L <= 0) return;
  int &P = *a.buffOffset;
  if (interleaved(a)) {
    auto slot = [&]() { return static_cast<unsigned char *>(a.buff) + static_cast<size_t>(P) * b.e(); };
    if (a.directFeed) b.copy(slot(), a.input, N);
    P += N;
    while (P >= L * N) P -= L * N;
    if (!a.directFeed) b.copy(slot(), a.input, N);
    return;
  }
  for (int c = 0; c < N; ++c) {
    if (F == 1) {
      b.copy(b.buf(c, P), b.in(c, 0), 1);
    } else if (a.maxDelay < F) {
      b.copy(b.buf(c, 0), b.in(c, F - a.maxDelay), a.maxDelay);
    } else {
      const int m1 = std::min(F, L - P);
      b.copy(b.buf(c, P), b.in(c, 0), m1);
      b.copy(b.buf(c, 0), b.in(c, m1), F - m1);
    }
  }
  if (a.maxDelay >= F) {
    P += F;
    while (P >= L) P -= L;
  } else if (a.varSize) {
    // The newest maxDelay samples now sit at the segment start, behind position maxDelay.
    P = a.maxDelay;
  }
}

void frameWriteUpdate(VFDlyArgs &a) {
  const Bytes b{a};
  const int N = a.numChans, F = a.frameLen, L = a.buffLen;
  if (N <= 0 || L <= 0) return;
  int &P = *a.buffOffset;
  P += F;
  while (P >= L) P -= L;
  for (int c = 0; c < N; ++c) {
    int i = P;
    for (int k = 0; k < F; ++k) {
      if (i == L) i = 0;
      b.copy(b.buf(c, i), b.in(c, k), 1);
      ++i;
    }
  }
}

}  // namespace vardelay
