#include "upsample_kernels.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace upsample {

namespace {

using Bytes = unsigned char;

inline void putElement(Bytes *dst, const Bytes *src, size_t e) { std::memcpy(dst, src, e); }

// The zero of the type: twice the real zero for a complex element.
inline void putZero(const UpsampleBlockData &d, Bytes *dst) {
  const size_t e = static_cast<size_t>(d.elementSize);
  if (d.isComplex) {
    std::memcpy(dst, d.zero, e / 2);
    std::memcpy(dst + e / 2, d.zero, e / 2);
  } else {
    std::memcpy(dst, d.zero, e);
  }
}

// Repetition over the half of Buffer at `src`: each channel continues from Count and InputIdx.
void repeatFromBuffer(UpsampleBlockData &d, const Bytes *src) {
  const size_t e = static_cast<size_t>(d.elementSize);
  const int32_t N = d.factor, L = d.outFrameLength;
  auto *y = static_cast<Bytes *>(d.outputSignal);
  int32_t cnt = *d.count, idx = *d.inputIdx;
  for (int32_t c = 0; c < d.numChans; ++c) {
    cnt = *d.count;
    idx = *d.inputIdx;
    const Bytes *bc = src + static_cast<size_t>(c) * L * e;
    for (int32_t i = 0; i < L; ++i) {
      putElement(y, bc + static_cast<size_t>(idx) * e, e);
      y += e;
      if (++cnt == N) {
        cnt = 0;
        if (++idx == L) idx = 0;
      }
    }
  }
  *d.count = cnt;
  *d.inputIdx = idx;
}

// Zero insertion over the half of Buffer at `src`; `hold` keeps InputIdx at the frame's last
// sample (single-tasking), else it is stored back as 0 once it reached the frame length.
void insertFromBuffer(UpsampleBlockData &d, const Bytes *src, bool hold) {
  const size_t e = static_cast<size_t>(d.elementSize);
  const int32_t N = d.factor, L = d.outFrameLength;
  auto *y = static_cast<Bytes *>(d.outputSignal);
  int32_t cnt = *d.count, idx = *d.inputIdx;
  for (int32_t c = 0; c < d.numChans; ++c) {
    cnt = *d.count;
    idx = *d.inputIdx;
    const Bytes *bc = src + static_cast<size_t>(c) * L * e;
    for (int32_t i = 0; i < L; ++i) {
      if (cnt == 0) {
        if (idx >= L) idx = 0;  // never read past the channel's frame
        putElement(y, bc + static_cast<size_t>(idx) * e, e);
        ++idx;
        if (hold && idx >= L) idx = L - 1;
      } else {
        putZero(d, y);
      }
      y += e;
      if (++cnt == N) cnt = 0;
    }
  }
  if (!hold && idx >= L) idx = 0;
  *d.count = cnt;
  *d.inputIdx = idx;
}

// Multitasking: the output task reads the half ReadBufIdx selects, inverted at the input rate's
// special hit; the input task then writes the other half.
const Bytes *readHalf(UpsampleBlockData &d, const UpsampleHits &hits) {
  if (hits.special) *d.readBufIdx = !*d.readBufIdx;
  return static_cast<const Bytes *>(d.buffer) + (*d.readBufIdx ? d.inputBytes : 0);
}

void writeHalf(UpsampleBlockData &d) {
  auto *dst = static_cast<Bytes *>(d.buffer) + (*d.writeBufIdx ? d.inputBytes : 0);
  std::memcpy(dst, d.inputSignal, static_cast<size_t>(d.inputBytes));
  *d.writeBufIdx = !*d.writeBufIdx;
}

}  // namespace

namespace {

// The single-rate loops for an element of E bytes (E 0: the record's element size). A fixed size
// moves every element as one word, and common factors get a constant run length, so the runs of
// N equal words become vector stores.
template <size_t E>
struct WordOf {
  struct type {
    uint64_t lo, hi;
  };
};
template <>
struct WordOf<1> {
  using type = uint8_t;
};
template <>
struct WordOf<2> {
  using type = uint16_t;
};
template <>
struct WordOf<4> {
  using type = uint32_t;
};
template <>
struct WordOf<8> {
  using type = uint64_t;
};

// out[k] = v for k < N; with N fixed at compile time for the usual factors.
template <class W, int N>
void runOf(W *o, W v) {
  for (int k = 0; k < N; ++k) o[k] = v;
}

template <class W>
void run(W *o, W v, int32_t N) {
#if defined(__SSE2__)
  // Eight-byte words in pairs: one 16-byte store per two output samples.
  if constexpr (sizeof(W) == 8) {
    if (N % 2 == 0) {
      const __m128i pair = _mm_set1_epi64x(static_cast<long long>(v));
      for (int32_t k = 0; k < N; k += 2) _mm_storeu_si128(reinterpret_cast<__m128i *>(o + k), pair);
      return;
    }
  }
#endif
  switch (N) {
    case 2: return runOf<W, 2>(o, v);
    case 3: return runOf<W, 3>(o, v);
    case 4: return runOf<W, 4>(o, v);
    case 8: return runOf<W, 8>(o, v);
    case 16: return runOf<W, 16>(o, v);
    default:
      for (int32_t k = 0; k < N; ++k) o[k] = v;
  }
}

template <size_t E>
void repeatFrames(const UpsampleBlockData &d) {
  const int64_t n = static_cast<int64_t>(d.numChans) * d.inFrameLength;
  const int32_t N = d.factor;
  if constexpr (E == 0) {
    const size_t e = static_cast<size_t>(d.elementSize);
    const auto *u = static_cast<const Bytes *>(d.inputSignal);
    auto *y = static_cast<Bytes *>(d.outputSignal);
    for (int64_t i = 0; i < n; ++i, u += e)
      for (int32_t k = 0; k < N; ++k, y += e) std::memcpy(y, u, e);
  } else {
    using W = typename WordOf<E>::type;
    const auto *u = static_cast<const Bytes *>(d.inputSignal);
    auto *y = static_cast<W *>(d.outputSignal);
    for (int64_t i = 0; i < n; ++i) {
      W v;
      std::memcpy(&v, u + i * E, E);
      run(y + i * N, v, N);
    }
  }
}

template <size_t E>
void insertZeros(const UpsampleBlockData &d) {
  const int64_t n = static_cast<int64_t>(d.numChans) * d.inFrameLength;
  const int32_t N = d.factor, D = d.phase;
  if constexpr (E == 0) {
    const size_t e = static_cast<size_t>(d.elementSize);
    const auto *u = static_cast<const Bytes *>(d.inputSignal);
    auto *y = static_cast<Bytes *>(d.outputSignal);
    for (int64_t i = 0; i < n; ++i, u += e)
      for (int32_t k = 0; k < N; ++k, y += e) {
        if (k == D) std::memcpy(y, u, e);
        else putZero(d, y);
      }
  } else {
    // One element of the type's zero (both parts for complex data).
    using W = typename WordOf<E>::type;
    unsigned char zeroBytes[E] = {};
    if (d.isComplex) {
      std::memcpy(zeroBytes, d.zero, E / 2);
      std::memcpy(zeroBytes + E / 2, d.zero, E / 2);
    } else {
      std::memcpy(zeroBytes, d.zero, E);
    }
    W zero;
    std::memcpy(&zero, zeroBytes, E);
    const auto *u = static_cast<const Bytes *>(d.inputSignal);
    auto *y = static_cast<W *>(d.outputSignal);
    for (int64_t i = 0; i < n; ++i) {
      W *o = y + i * N;
      run(o, zero, N);
      std::memcpy(o + D, u + i * E, E);
    }
  }
}

template <template <size_t> class Loop>
void bySize(const UpsampleBlockData &d) {
  switch (d.elementSize) {
    case 1: return Loop<1>::run(d);
    case 2: return Loop<2>::run(d);
    case 4: return Loop<4>::run(d);
    case 8: return Loop<8>::run(d);
    case 16: return Loop<16>::run(d);
    default: return Loop<0>::run(d);
  }
}

template <size_t E>
struct RepeatLoop {
  static void run(const UpsampleBlockData &d) { repeatFrames<E>(d); }
};
template <size_t E>
struct InsertLoop {
  static void run(const UpsampleBlockData &d) { insertZeros<E>(d); }
};

}  // namespace

void repeatSingleRate(UpsampleBlockData &d, const UpsampleHits &) { bySize<RepeatLoop>(d); }

void upsampleSingleRate(UpsampleBlockData &d, const UpsampleHits &) { bySize<InsertLoop>(d); }

void repeatMultirateSingleTasking(UpsampleBlockData &d, const UpsampleHits &hits) {
  if (hits.input) std::memcpy(d.buffer, d.inputSignal, static_cast<size_t>(d.inputBytes));
  if (hits.output) repeatFromBuffer(d, static_cast<const Bytes *>(d.buffer));
}

void upsampleMultirateSingleTasking(UpsampleBlockData &d, const UpsampleHits &hits) {
  if (hits.input) {
    std::memcpy(d.buffer, d.inputSignal, static_cast<size_t>(d.inputBytes));
    *d.count = d.phase;
    *d.inputIdx = 0;
  }
  if (hits.output) insertFromBuffer(d, static_cast<const Bytes *>(d.buffer), true);
}

void repeatMultirateMultitasking(UpsampleBlockData &d, const UpsampleHits &hits) {
  if (hits.output) repeatFromBuffer(d, readHalf(d, hits));
  if (hits.input) writeHalf(d);
}

void upsampleMultirateMultitasking(UpsampleBlockData &d, const UpsampleHits &hits) {
  if (hits.output) insertFromBuffer(d, readHalf(d, hits), false);
  if (hits.input) writeHalf(d);
}

UpsampleKernel selectKernel(bool repetition, bool multirate, bool multitasking) {
  static const UpsampleKernel table[6] = {upsampleSingleRate, upsampleMultirateSingleTasking,
                                          upsampleMultirateMultitasking, repeatSingleRate,
                                          repeatMultirateSingleTasking, repeatMultirateMultitasking};
  return table[(repetition ? 3 : 0) + (multirate ? 1 : 0) + (multirate && multitasking ? 1 : 0)];
}

}  // namespace upsample
