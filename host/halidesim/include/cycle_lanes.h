// Rate conversion outputs of real data in vector registers. One channel's inputs form a linear
// sequence (its Lp-1 past inputs, then the frame); output k of a cycle of M inputs is the inner
// product of branch selector[k] with the Lp newest inputs, newest first, summed from zero in tap
// order. Split form: the taps before the ring's wrap point s and those from it on are summed
// separately from zero and then added (the two-segment dot product), s = Lp - j with j the ring
// position of the newest input.
//
// Lanes hold the same output slot k of cycles q0, q0 + T, q0 + 2T, ...: with T = 1 (plain) the
// inputs of one tap across lanes are M apart, with T = Lp / gcd(Lp, M) (split) they are
// lcm(Lp, M) apart and every lane has the same ring position. The sequence is dealt into that many
// streams a chunk at a time, so each tap reads W contiguous elements of one stream. Each lane adds
// its terms in the scalar order: outputs keep the bits of the scalar kernels. No fused
// multiply-add.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

#include "simd/lane_transpose.h"
#include "simd/vector_unit.h"

namespace cyclelanes {

template <class V, class T>
[[gnu::always_inline]] inline void splat(V &v, T s) {
  for (int i = 0; i < int(sizeof(V) / sizeof(T)); ++i) v[i] = s;
}

// Shuffle indices that interleave G vectors of eight (slot g, lane i at output i * G + g):
// output vector o takes slots 0/1 from the first pair, 2/3 from the second, then merges them.
struct InterleaveIndices {
  std::array<std::array<long long, 8>, 4> ab{}, cd{}, last{};
};
template <int G>
inline constexpr InterleaveIndices kInterleave = [] {
  InterleaveIndices x;
  for (int o = 0; o < G; ++o)
    for (int e = 0; e < 8; ++e) {
      const int gi = o * 8 + e, i = gi / G, g = gi % G;
      x.ab[o][e] = (g == 1 ? 8 : 0) + i;
      x.cd[o][e] = (g == 3 ? 8 : 0) + i;
      x.last[o][e] = g >= 2 ? 8 + (G == 3 ? i : e) : e;
    }
  return x;
}();

// The wrap points of G slots (newest inputs d, wrap taps split) inside the inputs every slot
// reads, [max d, min d + Lp), in increasing order and each once; returns how many.
inline int wrapEvents(const int *d, const int *split, int G, int Lp, int *events) {
  int lo = d[0], hi = d[0];
  for (int g = 1; g < G; ++g) lo = std::min(lo, d[g]), hi = std::max(hi, d[g]);
  int n = 0;
  for (int g = 0; g < G; ++g) {
    const int e = d[g] + split[g];
    if (split[g] < Lp && e >= hi && e < lo + Lp) events[n++] = e;
  }
  std::sort(events, events + n);
  return static_cast<int>(std::unique(events, events + n) - events);
}

// R * W outputs of each of G consecutive slots of one cycle. Inputs go newest first: input rp
// (0 = the newest any slot reads) of lane 0 at X[rp] + offset, R vectors side by side; slot g's
// newest input is rp = d[g] and its tap t reads rp = d[g] + t, so one loaded input serves every
// slot that reads it. Split: at tap split[g] (< Lp) the first sum is put aside and the second
// starts from zero (events: those wrap points inside the inputs every slot reads, from
// wrapEvents). Slot g's R * W outputs go whole vectors to out + g * rowStep; Direct (the
// G slots of consecutive cycles are consecutive outputs): interleaved in registers to out.
template <bool Split, class T, int Bytes, int G, int R, bool Direct = false>
[[gnu::always_inline]] inline void block(const T *const *X, long long offset, const int *d, const T *const *h,
                                         int Lp, const int *split, const int *events, int nEvents, T *out,
                                         long long rowStep) {
  typedef T V __attribute__((vector_size(Bytes)));
  constexpr int W = Bytes / int(sizeof(T));
  V acc[G][R], first[G][R], v[R], c = {};
#pragma GCC unroll 8
  for (int g = 0; g < G; ++g)
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r) acc[g][r] = first[g][r] = V{};
  int lo = d[0], hi = d[0];
#pragma GCC unroll 8
  for (int g = 1; g < G; ++g) lo = d[g] < lo ? d[g] : lo, hi = d[g] > hi ? d[g] : hi;
  auto load = [&](int rp) {
    const T *x = X[rp] + offset;
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r) std::memcpy(&v[r], x + r * W, Bytes);
  };
  auto stash = [&](int g) {
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r) first[g][r] = acc[g][r], acc[g][r] = V{};
  };
  // Inputs that not every slot reads: each slot checks its tap range and its wrap point.
  auto checked = [&](int rp) {
    load(rp);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
      const int t = rp - d[g];
      if (static_cast<unsigned>(t) >= static_cast<unsigned>(Lp)) continue;
      if (Split && t == split[g]) stash(g);
      splat(c, h[g][t]);
#pragma GCC unroll 8
      for (int r = 0; r < R; ++r) acc[g][r] = acc[g][r] + v[r] * c;
    }
  };
  // Inputs every slot reads, with no wrap point among them: no checks.
  auto core = [&](int from, int to) {
    for (int rp = from; rp < to; ++rp) {
      load(rp);
#pragma GCC unroll 8
      for (int g = 0; g < G; ++g) {
        splat(c, h[g][rp - d[g]]);
#pragma GCC unroll 8
        for (int r = 0; r < R; ++r) acc[g][r] = acc[g][r] + v[r] * c;
      }
    }
  };
  const int coreFrom = hi, coreTo = lo + Lp;
  if (coreTo <= coreFrom) {
    for (int rp = lo; rp < hi + Lp; ++rp) checked(rp);
  } else {
    for (int rp = lo; rp < coreFrom; ++rp) checked(rp);
    int at = coreFrom;
    if constexpr (Split) {
      for (int i = 0; i < nEvents; ++i) {
        core(at, events[i]);
        at = events[i];
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g)
          if (split[g] < Lp && d[g] + split[g] == at) stash(g);
      }
    }
    core(at, coreTo);
    for (int rp = coreTo; rp < hi + Lp; ++rp) checked(rp);
  }
#pragma GCC unroll 8
  for (int g = 0; g < G; ++g) {
    if (Split && split[g] < Lp) {
#pragma GCC unroll 8
      for (int r = 0; r < R; ++r) acc[g][r] = first[g][r] + acc[g][r];
    }
  }
  if constexpr (Direct && W == 8 && sizeof(T) == 8) {
    {
      // The G slots of consecutive cycles are consecutive outputs: interleaved in registers.
      typedef long long I __attribute__((vector_size(64)));
#pragma GCC unroll 8
      for (int r = 0; r < R; ++r)
#pragma GCC unroll 4
        for (int o = 0; o < G; ++o) {
          I ab, cd, last;
          std::memcpy(&ab, kInterleave<G>.ab[o].data(), sizeof(I));
          std::memcpy(&cd, kInterleave<G>.cd[o].data(), sizeof(I));
          std::memcpy(&last, kInterleave<G>.last[o].data(), sizeof(I));
          V v;
          if constexpr (G == 1) {
            v = acc[0][r];
          } else if constexpr (G == 2) {
            v = __builtin_shuffle(acc[0][r], acc[1][r], ab);
          } else if constexpr (G == 3) {
            v = __builtin_shuffle(__builtin_shuffle(acc[0][r], acc[1][r], ab), acc[2][r], last);
          } else {
            v = __builtin_shuffle(__builtin_shuffle(acc[0][r], acc[1][r], ab),
                                  __builtin_shuffle(acc[2][r], acc[3][r], cd), last);
          }
          std::memcpy(out + (r * G + o) * W, &v, Bytes);
        }
      return;
    }
  }
#pragma GCC unroll 8
  for (int g = 0; g < G; ++g)
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r) std::memcpy(out + g * rowStep + r * W, &acc[g][r], Bytes);
}

// The whole-cycle part of one channel, laid out by `Plan`: superblocks of R * W * T cycles.
struct Plan {
  int Lp, M, L, T, lambda;  // lambda = T * M: the distance between lanes in the sequence
  int span;                 // inputs a cycle's outputs read: max newest offset + Lp
  long long length;         // elements per stream
  long long superblocks;    // in this call
};

inline constexpr int kVectorsPerSlot = 2;
inline constexpr long long kStageSize = 4096;  // outputs staged per chunk of superblocks

// Streams: element i of stream r is sequence[chunk base + i * lambda + r]; X: per q0 the span input
// pointers of lane 0 in the first superblock, newest first; d: per slot its newest input;
// splits: per (q0, k) the ring's wrap point.
template <bool Split, class T, int Bytes>
[[gnu::always_inline]] inline void superblocks(const Plan &p, const T *const *X, const int *d, const int *splits,
                                               const T *coef, const int32_t *selector, T *y) {
  constexpr int W = Bytes / int(sizeof(T)), R = kVectorsPerSlot;
  const long long cyclesPerBlock = static_cast<long long>(R) * W * p.T;
  const T *h[4];
  // Superblocks in chunks, the same slots of every superblock of a chunk in a row (the same loop
  // bounds again and again). Results go whole vectors to a stage and then to the outputs in
  // order, once the chunk is done: no output is read back right after its vector store.
  const int RW = R * W;
  const long long chunk = std::max<long long>(1, kStageSize / 2 / (static_cast<long long>(p.T) * p.L * RW));
  T stage[kStageSize];
  if constexpr (W == 8 && sizeof(T) == 8) {
    if (p.T == 1 && p.L <= 4) {
      // One group of slots and consecutive cycles in the lanes: the outputs of a superblock are
      // contiguous, stored straight from the registers.
      for (int g = 0; g < p.L; ++g) h[g] = coef + static_cast<long long>(selector[g]) * p.Lp;
      int ev[4];
      const int nev = Split ? wrapEvents(d, splits, p.L, p.Lp, ev) : 0;
      for (long long b = 0; b < p.superblocks; ++b) {
        T *yb = y + b * cyclesPerBlock * p.L;
        switch (p.L) {
          case 4: block<Split, T, Bytes, 4, R, true>(X, b * RW, d, h, p.Lp, splits, ev, nev, yb, 0); break;
          case 3: block<Split, T, Bytes, 3, R, true>(X, b * RW, d, h, p.Lp, splits, ev, nev, yb, 0); break;
          case 2: block<Split, T, Bytes, 2, R, true>(X, b * RW, d, h, p.Lp, splits, ev, nev, yb, 0); break;
          default: block<Split, T, Bytes, 1, R, true>(X, b * RW, d, h, p.Lp, splits, ev, nev, yb, 0); break;
        }
      }
      return;
    }
  }
  for (long long b0 = 0; b0 < p.superblocks; b0 += chunk) {
    const long long b1 = std::min(b0 + chunk, p.superblocks), n = b1 - b0;
    for (int q0 = 0; q0 < p.T; ++q0) {
      const T *const *Xq = X + static_cast<long long>(q0) * p.span;
      const int *sq = splits + static_cast<long long>(q0) * p.L;
      for (int k = 0; k < p.L; k += 4) {
        const int G = p.L - k < 4 ? p.L - k : 4;
        for (int g = 0; g < G; ++g) h[g] = coef + static_cast<long long>(selector[k + g]) * p.Lp;
        int ev[4];
        const int nev = Split ? wrapEvents(d + k, sq + k, G, p.Lp, ev) : 0;
        for (long long b = b0; b < b1; ++b) {
          T *st = stage + (((b - b0) * p.T + q0) * p.L + k) * RW;
          switch (G) {
            case 4: block<Split, T, Bytes, 4, R>(Xq, b * RW, d + k, h, p.Lp, sq + k, ev, nev, st, RW); break;
            case 3: block<Split, T, Bytes, 3, R>(Xq, b * RW, d + k, h, p.Lp, sq + k, ev, nev, st, RW); break;
            case 2: block<Split, T, Bytes, 2, R>(Xq, b * RW, d + k, h, p.Lp, sq + k, ev, nev, st, RW); break;
            default: block<Split, T, Bytes, 1, R>(Xq, b * RW, d + k, h, p.Lp, sq + k, ev, nev, st, RW); break;
          }
        }
      }
    }
    // Cycle b * cyclesPerBlock + i * T + q0, output k: stage row (b, q0, k), element i; the rows
    // of one superblock in output order.
    T *out = y + b0 * cyclesPerBlock * p.L;
    const int rows = p.T * p.L;
    for (long long bl = 0; bl < n; ++bl, out += static_cast<long long>(RW) * rows) {
      const T *rowsOfBlock = stage + bl * rows * RW;
      int r0 = 0;
      if constexpr (W == 8 && sizeof(T) == 8) {
        // Eight rows of eight lanes at a time: lane i's eight outputs become one vector.
        typedef T V __attribute__((vector_size(Bytes)));
        for (; r0 + 8 <= rows; r0 += 8)
          for (int i0 = 0; i0 < RW; i0 += 8) {
            V o[8];
            ::simd::transposeDoubles8x8(rowsOfBlock + r0 * RW + i0, RW, o);
#pragma GCC unroll 8
            for (int q = 0; q < 8; ++q) std::memcpy(out + static_cast<long long>(i0 + q) * rows + r0, &o[q], Bytes);
          }
      }
      for (int i = 0; i < RW; ++i)
        for (int r = r0; r < rows; ++r) out[static_cast<long long>(i) * rows + r] = rowsOfBlock[r * RW + i];
    }
  }
}

#define CYCLELANES_SUPERBLOCKS(T, name, isa, bytes)                                                            \
  template <bool Split>                                                                                        \
  __attribute__((target(isa))) inline void name(const Plan &p, const T *const *X, const int *d,              \
                                                const int *splits, const T *coef, const int32_t *selector,   \
                                                T *y) {                                                       \
    superblocks<Split, T, bytes>(p, X, d, splits, coef, selector, y);                                         \
  }
CYCLELANES_SUPERBLOCKS(double, superblocks512, "avx512f", 64)
CYCLELANES_SUPERBLOCKS(double, superblocks256, "avx2", 32)
CYCLELANES_SUPERBLOCKS(float, superblocks512, "avx512f", 64)
CYCLELANES_SUPERBLOCKS(float, superblocks256, "avx2", 32)
#undef CYCLELANES_SUPERBLOCKS

// A chunk's streams: element i of stream r is src[i * lambda + r], r < lambda, i < length.
template <class T>
inline void dealStreams(const T *src, int lambda, long long length, T *streams) {
  for (int r = 0; r < lambda; ++r) {
    T *stream = streams + r * length;
    const T *from = src + r;
    for (long long i = 0; i < length; ++i) stream[i] = from[i * lambda];
  }
}

// The same on the 512-bit unit for doubles: two streams by one even/odd split of sixteen inputs,
// more by 8 x 8 transposes (eight inputs of eight streams); what is left element by element.
__attribute__((target("avx512f"))) inline void dealStreams512(const double *src, int lambda, long long length,
                                                             double *streams) {
  typedef double V __attribute__((vector_size(64)));
  const long long whole = length / 8 * 8;
  int r0 = 0;
  if (lambda == 2) {
    for (long long i = 0; i < whole; i += 8) {
      V a, b;
      std::memcpy(&a, src + 2 * i, sizeof a);
      std::memcpy(&b, src + 2 * i + 8, sizeof b);
      const V even = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
      const V odd = __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15);
      std::memcpy(streams + i, &even, sizeof even);
      std::memcpy(streams + length + i, &odd, sizeof odd);
    }
    for (long long i = whole; i < length; ++i) streams[i] = src[2 * i], streams[length + i] = src[2 * i + 1];
    return;
  }
  for (; r0 + 8 <= lambda; r0 += 8) {
    for (long long i = 0; i < whole; i += 8) {
      V o[8];
      ::simd::transposeDoubles8x8(src + i * lambda + r0, lambda, o);
#pragma GCC unroll 8
      for (int q = 0; q < 8; ++q) std::memcpy(streams + (r0 + q) * length + i, &o[q], sizeof o[q]);
    }
    for (long long i = whole; i < length; ++i)
      for (int q = 0; q < 8; ++q) streams[(r0 + q) * length + i] = src[i * lambda + r0 + q];
  }
  for (; r0 < lambda; ++r0)
    for (long long i = 0; i < length; ++i) streams[r0 * length + i] = src[i * lambda + r0];
}

// Lanes per vector on this processor for T (0: no vector unit).
template <class T>
inline int lanes() {
  return simd::vectorBytes(simd::processorVectorUnit()) / int(sizeof(T));
}

// The per-thread buffers of one channel's call.
template <class T>
struct Scratch {
  std::vector<T> history, streams;
  std::vector<const T *> X;
  std::vector<int> splits, cyclePosition, newest;
};

// Inputs of one superblock of convertChannel on this processor (0: no vector unit).
template <bool Split, class T>
inline long long inputsPerSuperblock(int Lp, int M) {
  const long long T_ = Split ? Lp / std::gcd(Lp, M) : 1;
  return static_cast<long long>(kVectorsPerSlot) * lanes<T>() * T_ * M;
}

// Outputs of inputs [0, n) from cycle position a0.
inline long long outputsBefore(long long n, int a0, int M, int L, const int32_t *startIdx, const int32_t *stopIdx) {
  long long count = n / M * L;
  for (long long i = 0; i < n % M; ++i) {
    const long long a = (a0 + i) % M;
    count += stopIdx[a] - startIdx[a];
  }
  return count;
}

// One channel: ring (Lp elements, the next input at ring position j, the newest past input
// after it, wrapping), F inputs from cycle position a; outputs appended at y. The ring takes the
// frame's newest inputs, j and a move on as the scalar kernel moves them. Bytes: the vector
// width to use (0: the widest this processor runs). before, after: inputs before x[0] (the same
// values the ring holds) and after x[F - 1] that may be read, as in a segment of a longer frame,
// so that the first and last chunks' streams are dealt as the others are (what lies past the
// frame changes no output).
template <bool Split, class T, int Bytes = 0>
void convertChannel(const T *x, int F, T *ring, int Lp, int M, int L, const T *coef, const int32_t *selector,
                    const int32_t *startIdx, const int32_t *stopIdx, int *jInOut, int *aInOut, T *y,
                    long long before = 0, long long after = 0) {
  thread_local Scratch<T> s;
  const int S = Lp - 1, j0 = *jInOut, a0 = *aInOut;
  // The sequence: the S past inputs, oldest first, then the frame.
  s.history.resize(static_cast<size_t>(S));
  for (int u = 0; u < S; ++u) s.history[S - 1 - u] = ring[(j0 + 1 + u) % Lp];
  const T *hist = s.history.data();
  auto at = [&](long long pos) { return pos < S ? hist[pos] : x[pos - S]; };
  auto ringPosition = [&](long long n) { return static_cast<int>(((j0 - n) % Lp + Lp) % Lp); };
  // Output of input n (ring position j) through branch b, as the scalar kernels sum it.
  auto one = [&](long long n, int j, int b) {
    const T *h = coef + static_cast<long long>(b) * Lp;
    const int split = Split ? Lp - j : Lp;
    T first = 0, second = 0;
    for (int t = 0; t < split; ++t) first = first + h[t] * at(S + n - t);
    if (!Split) return first;
    for (int t = split; t < Lp; ++t) second = second + h[t] * at(S + n - t);
    return first + second;
  };
  auto inputs = [&](long long from, long long to) {
    for (long long n = from; n < to; ++n) {
      const int a = static_cast<int>((a0 + n) % M), j = ringPosition(n);
      for (int k = startIdx[a]; k < stopIdx[a]; ++k) *y++ = one(n, j, selector[k]);
    }
  };
  const long long n0 = std::min<long long>((M - a0) % M, F);
  inputs(0, n0);
  long long n = n0;
  const int W = Bytes ? Bytes / int(sizeof(T)) : lanes<T>();
  Plan p{Lp, M, L, Split ? Lp / std::gcd(Lp, M) : 1, 0, 0, 0, 0};
  p.lambda = p.T * M;
  const long long cycles = (F - n0) / M, perBlock = static_cast<long long>(kVectorsPerSlot) * W * p.T;
  const long long superblocks = W ? cycles / perBlock : 0;
  s.cyclePosition.assign(L, 0);
  for (int a = 0; a < M; ++a)
    for (int k = startIdx[a]; k < stopIdx[a]; ++k) s.cyclePosition[k] = a;
  const int A = s.cyclePosition[L - 1];  // the newest input any output of a cycle reads
  p.span = A + Lp;
  // Pointer tables of T * (A + Lp) and the stage: plans too wide for them stay scalar.
  if (superblocks > 0 && static_cast<long long>(p.T) * p.span <= (1 << 16) &&
      static_cast<long long>(p.T) * L * kVectorsPerSlot * W <= kStageSize) {
    // Chunks of superblocks (about 4096 inputs), each dealt into streams that stay in the
    // nearest caches: element i of stream r is sequence position chunk base + i * lambda + r, the
    // chunk base being the oldest input its first cycle reads.
    const int RW = kVectorsPerSlot * W;
    const long long perChunk = std::max<long long>(1, 4096 / (perBlock * M));
    p.length = perChunk * RW + (S + static_cast<long long>(p.T - 1) * M + A) / p.lambda + 1;
    s.streams.resize(static_cast<size_t>(p.lambda) * p.length);
    T *streams = s.streams.data();
    s.X.resize(static_cast<size_t>(p.T) * p.span);
    s.splits.resize(static_cast<size_t>(p.T) * L);
    s.newest.resize(L);
    for (int k = 0; k < L; ++k) s.newest[k] = A - s.cyclePosition[k];
    for (int q0 = 0; q0 < p.T; ++q0) {
      for (int rp = 0; rp < p.span; ++rp) {
        const long long e = S + static_cast<long long>(q0) * M + A - rp;  // offset of the input from the chunk base
        s.X[static_cast<size_t>(q0) * p.span + rp] = streams + (e % p.lambda) * p.length + e / p.lambda;
      }
      for (int k = 0; k < L; ++k)
        s.splits[static_cast<size_t>(q0) * L + k] =
            Split ? Lp - ringPosition(n0 + static_cast<long long>(q0) * M + s.cyclePosition[k]) : Lp;
    }
    const long long end = S + static_cast<long long>(F);
    for (long long b0 = 0; b0 < superblocks; b0 += perChunk) {
      p.superblocks = std::min(perChunk, superblocks - b0);
      const long long chunkBase = n0 + b0 * RW * p.lambda;
      if (chunkBase - S >= -before && chunkBase + p.length * p.lambda <= end + after) {
        const T *src = x + (chunkBase - S);
        if constexpr (std::is_same_v<T, double>) {
          if (W == 8) dealStreams512(src, p.lambda, p.length, streams);
          else dealStreams(src, p.lambda, p.length, streams);
        } else {
          dealStreams(src, p.lambda, p.length, streams);
        }
      } else {
        for (long long i = 0; i < p.length; ++i)
          for (int r = 0; r < p.lambda; ++r) {
            const long long pos = chunkBase + i * p.lambda + r;
            streams[r * p.length + i] = pos < end ? at(pos) : T{};
          }
      }
      // The next chunk's inputs on their way to the cache while this one computes.
      const long long nextFrom = std::max<long long>(chunkBase + p.superblocks * RW * p.lambda - S, 0);
      const long long nextTo = std::min<long long>(nextFrom + p.length * p.lambda, F);
      for (long long i = nextFrom; i < nextTo; i += 64 / static_cast<long long>(sizeof(T))) __builtin_prefetch(x + i, 0, 2);
      if (W == 64 / int(sizeof(T)))
        superblocks512<Split>(p, s.X.data(), s.newest.data(), s.splits.data(), coef, selector, y);
      else
        superblocks256<Split>(p, s.X.data(), s.newest.data(), s.splits.data(), coef, selector, y);
      y += p.superblocks * perBlock * L;
    }
    n += superblocks * perBlock * M;
  }
  inputs(n, F);
  for (long long m = std::max<long long>(0, F - Lp); m < F; ++m) ring[ringPosition(m)] = x[m];
  *jInOut = ringPosition(F);
  *aInOut = static_cast<int>((a0 + static_cast<long long>(F)) % M);
}

// Cutting frames into segments for a parallel loop over channels, so that late or preempted
// threads leave less work behind: a frame of F inputs (first input at cycle position a0) in
// `count` segments, each but the last a whole number of superblocks starting on a cycle, so that
// only the frame's own ends go through the scalar loop. Segments of at least kMinSegment inputs,
// about kTasksPerProcessor tasks a processor.
inline constexpr long long kMinSegment = 8192;
inline constexpr int kTasksPerProcessor = 8;

struct Segments {
  long long first = 0;   // inputs before the first superblock (the partial cycle)
  long long length = 0;  // inputs of every segment but the last
  int count = 1;
};

template <bool Split, class T>
inline Segments segments(int C, int F, int Lp, int M, int a0, int processors) {
  Segments g;
  const long long unit = inputsPerSuperblock<Split, T>(Lp, M);
  if (unit <= 0 || C <= 0 || processors <= 1) return g;
  g.first = std::min<long long>((M - a0) % M, F);
  const long long body = F - g.first;
  const long long wanted = (static_cast<long long>(kTasksPerProcessor) * processors + C - 1) / C;
  const long long most = body / std::max(kMinSegment, unit);
  const long long count = std::min(wanted, most);
  if (count < 2) return g;
  g.count = static_cast<int>(count);
  g.length = body / count / unit * unit;
  return g;
}

// Segment k of one channel's frame: the outputs convertChannel gives for those inputs when it
// converts the whole frame, written to y (the channel's first output). The ring (the channel's
// state before the frame, next input at j0, cycle position a0) is only read, so every segment of
// a frame can run at once; the caller moves the ring on once all are done (moveRing).
template <bool Split, class T>
void convertSegment(const Segments &g, int k, const T *x, int F, const T *ring, int Lp, int M, int L, const T *coef,
                    const int32_t *selector, const int32_t *startIdx, const int32_t *stopIdx, int j0, int a0, T *y) {
  const long long n0 = k == 0 ? 0 : g.first + static_cast<long long>(k) * g.length;
  const long long n1 = k + 1 == g.count ? F : g.first + static_cast<long long>(k + 1) * g.length;
  thread_local std::vector<T> local;
  local.assign(ring, ring + Lp);
  for (long long m = std::max<long long>(0, n0 - Lp); m < n0; ++m) local[((j0 - m) % Lp + Lp) % Lp] = x[m];
  int j = static_cast<int>(((j0 - n0) % Lp + Lp) % Lp), a = static_cast<int>((a0 + n0) % M);
  convertChannel<Split, T>(x + n0, static_cast<int>(n1 - n0), local.data(), Lp, M, L, coef, selector, startIdx,
                           stopIdx, &j, &a, y + outputsBefore(n0, a0, M, L, startIdx, stopIdx), n0, F - n1);
}

// The ring after a frame of F inputs (next input at j0 before it), as convertChannel leaves it.
template <class T>
void moveRing(const T *x, int F, T *ring, int Lp, int j0) {
  for (long long m = std::max<long long>(0, F - Lp); m < F; ++m) ring[((j0 - m) % Lp + Lp) % Lp] = x[m];
}

}  // namespace cyclelanes
