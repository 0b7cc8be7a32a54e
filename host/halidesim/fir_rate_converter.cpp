// The accelerated rate converter: per channel a linear sequence of its Lp-1 past inputs (from the
// context) and the frame, split into M streams (input i of stream r is sequence[i*M + r]), so that
// the outputs k of consecutive whole cycles read contiguous inputs of one stream per tap and go
// side by side in lanes. Inputs before the first whole cycle and after the last go one by one.
// Real data of one type goes through the block's own vector kernel instead.
#include <cycle_lanes.h>
#include <iHalideFIRRateConverter.hpp>
#include <tap_lanes.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

using taplanes::Cx;

// Real data of one type: the block's vector channel kernel in the plain dot product's bits, on a
// ring built from the context (next input at position 0). The cycle's input-to-output tables come
// from IndexSelector. False (nothing done) when the frame's outputs are not exactly Q.
template <class T>
bool convertReal(const T *sequence, int F, const T *taps, int Lp, int L, int M, const int32_t *indexSelector,
                 const int32_t *selector, T *y, T *context, long long Q, int *a) {
  thread_local std::vector<int32_t> startIdx, stopIdx;
  thread_local std::vector<T> ring;
  // Outputs before cycle input c's (IndexSelector below c) and up to its own (not above c).
  startIdx.assign(M, 0);
  stopIdx.assign(M, 0);
  for (int k = 0; k < L; ++k) ++stopIdx[indexSelector[k]];
  for (int c = 0; c < M; ++c) {
    startIdx[c] = c ? stopIdx[c - 1] : 0;
    stopIdx[c] += startIdx[c];
  }
  long long count = static_cast<long long>(F / M) * L;
  for (int i = 0; i < F % M; ++i) count += stopIdx[(*a + i) % M] - startIdx[(*a + i) % M];
  if (count != Q) return false;
  const int S = Lp - 1;
  ring.assign(Lp, T{});
  for (int u = 0; u < S; ++u) ring[1 + u] = sequence[S - 1 - u];
  int j = 0;
  cyclelanes::convertChannel<false>(sequence + S, F, ring.data(), Lp, M, L, taps, selector, startIdx.data(),
                                    stopIdx.data(), &j, a, y);
  for (int u = 0; u < S; ++u) context[S - 1 - u] = ring[(j + 1 + u) % Lp];
  return true;
}

template <class In, class Coef, class Out>
void convert(const In *x, const Coef *flipped, int F, int Lp, int L, int M, const int32_t *indexSelector,
             const int32_t *selector, Out *y, In *context, long long Q, uint32_t *phaseIdx) {
  if (F <= 0 || Lp <= 0 || L <= 0 || M <= 0) return;
  const int S = Lp - 1;
  thread_local std::vector<In> sequence, streams;
  thread_local std::vector<Coef> taps;
  thread_local std::vector<const In *> X;
  sequence.resize(static_cast<size_t>(S) + F);
  if (S) std::memcpy(sequence.data(), context, sizeof(In) * S);
  std::memcpy(sequence.data() + S, x, sizeof(In) * F);
  // Branches back in tap order.
  taps.resize(static_cast<size_t>(L) * Lp);
  for (long long p = 0; p < L; ++p)
    for (int t = 0; t < Lp; ++t) taps[p * Lp + t] = flipped[p * Lp + (Lp - 1 - t)];
  X.resize(Lp);
  int a = static_cast<int>(*phaseIdx % static_cast<uint32_t>(M));
  if constexpr (std::is_same_v<In, Coef> && std::is_same_v<In, Out> && std::is_floating_point_v<In>) {
    if (convertReal(sequence.data(), F, taps.data(), Lp, L, M, indexSelector, selector, y, context, Q, &a)) {
      *phaseIdx = static_cast<uint32_t>(a);
      return;
    }
  }
  long long n = 0, out = 0;
  // One input with its outputs: cycle position a, outputs (k - IndexSelector) follow the input.
  auto single = [&]() {
    for (int k = 0; k < L; ++k) {
      if (indexSelector[k] != a || out >= Q) continue;
      const Coef *h = taps.data() + static_cast<long long>(selector[k]) * Lp;
      for (int t = 0; t < Lp; ++t) X[t] = sequence.data() + S + n - t;
      taplanes::sumsStrided<false>(X.data(), h, Lp, 1, y + out, 1);
      ++out;
    }
    ++n;
    a = a + 1 == M ? 0 : a + 1;
  };
  while (a != 0 && n < F) single();
  const long long cycles = (F - n) / M;
  if (cycles > 0) {
    // Streams of the sequence from input n on (shifted back by S so every tap stays inside).
    const long long base = n;  // input index of cycle 0's first input
    const long long length = cycles + (S + M - 1) / M + 1;
    streams.assign(static_cast<size_t>(M) * length, In{});
    for (int r = 0; r < M; ++r)
      for (long long i = 0; i < length; ++i) {
        const long long e = base + i * M + r;  // position in the sequence
        if (e < S + F) streams[r * length + i] = sequence[e];
      }
    // Output k of cycle q: newest input at sequence position S + base + q*M + IndexSelector[k];
    // tap t reads position base + q*M + (S + s - t), stream (S + s - t) mod M, element q + div.
    // Blocks of cycles in the outer loop, so that a block's inputs stay in the nearest cache for
    // all outputs of the cycle.
    constexpr long long kBlock = 512;
    for (long long q0 = 0; q0 < cycles; q0 += kBlock) {
      const long long count = std::min(kBlock, cycles - q0);
      for (int k = 0; k < L; ++k) {
        const Coef *h = taps.data() + static_cast<long long>(selector[k]) * Lp;
        for (int t = 0; t < Lp; ++t) {
          const long long e = S + indexSelector[k] - t;
          X[t] = streams.data() + (e % M) * length + e / M + q0;
        }
        taplanes::sumsStrided<false>(X.data(), h, Lp, count, y + out + q0 * L + k, L);
      }
    }
    out += cycles * L;
    n += cycles * M;
  }
  while (n < F) single();
  if (S) std::memcpy(context, sequence.data() + F, sizeof(In) * S);
  *phaseIdx = static_cast<uint32_t>(a);
}

}  // namespace

extern "C" {

void halideInit(int32_t *cpuFlag) {
  if (cpuFlag) *cpuFlag = taplanes::realGroup<double>() > 0 ? 1 : 0;
}

#define HALIDE_FIR_RATE_CONVERTER_BODY(suffix, In, Coef, Out)                                                     \
  void processHalide_firRateConverter##suffix(const void *input, const void *flippedCoeffs, uint32_t F,         \
                                              uint32_t Lp, uint32_t channels, uint32_t L, uint32_t M,          \
                                              const int32_t *indexSelector, const int32_t *polyphaseSelector,  \
                                              void *, void *output, void *context, int32_t, uint32_t Q,         \
                                              uint32_t *phaseIdx, uint32_t *, bool) {                            \
    /* Consecutive channels from the same cycle position; the position after the frame is kept. */            \
    const uint32_t start = *phaseIdx;                                                                           \
    for (uint32_t c = 0; c < channels; ++c) {                                                                   \
      *phaseIdx = start;                                                                                        \
      convert(static_cast<const In *>(input) + static_cast<size_t>(c) * F,                                      \
              static_cast<const Coef *>(flippedCoeffs), static_cast<int>(F), static_cast<int>(Lp),              \
              static_cast<int>(L), static_cast<int>(M), indexSelector, polyphaseSelector,                       \
              static_cast<Out *>(output) + static_cast<size_t>(c) * Q,                                          \
              static_cast<In *>(context) + static_cast<size_t>(c) * (Lp - 1), Q, phaseIdx);                     \
    }                                                                                                           \
  }
HALIDE_FIR_RATE_CONVERTER_BODY(RRS, float, float, float)
HALIDE_FIR_RATE_CONVERTER_BODY(RCS, float, Cx<float>, Cx<float>)
HALIDE_FIR_RATE_CONVERTER_BODY(CRS, Cx<float>, float, Cx<float>)
HALIDE_FIR_RATE_CONVERTER_BODY(CCS, Cx<float>, Cx<float>, Cx<float>)
HALIDE_FIR_RATE_CONVERTER_BODY(RRD, double, double, double)
HALIDE_FIR_RATE_CONVERTER_BODY(RCD, double, Cx<double>, Cx<double>)
HALIDE_FIR_RATE_CONVERTER_BODY(CRD, Cx<double>, double, Cx<double>)
HALIDE_FIR_RATE_CONVERTER_BODY(CCD, Cx<double>, Cx<double>, Cx<double>)
#undef HALIDE_FIR_RATE_CONVERTER_BODY

}  // extern "C"
