// The accelerated rate converter: per channel a linear sequence of its Lp-1 past inputs (from the
// context) and the frame, split into M streams (input i of stream r is sequence[i*M + r]), so that
// the outputs k of consecutive whole cycles read contiguous inputs of one stream per tap and go
// side by side in lanes. Inputs before the first whole cycle and after the last go one by one.
// Real data of one type goes through the block's own vector kernels instead, many channels at once,
// and so do complex data under real taps, each part as a real channel, and real data under complex
// taps, each part of the taps as a real filter.
#include <channel_cycle_lanes.h>
#include <complex_part_lanes.h>
#include <cycle_lanes.h>
#include <iHalideFIRRateConverter.hpp>
#include <tap_lanes.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

using taplanes::Cx;
static_assert(complexparts::kComplexUnderRealTaps<Cx<double>, double, Cx<double>> &&
              complexparts::kRealUnderComplexTaps<float, Cx<float>, Cx<float>> &&
              !complexparts::kComplexUnderRealTaps<Cx<double>, Cx<double>, Cx<double>>);

// Real data of one type, C channels (input c at x + c * F, outputs at y + c * Q, context at
// context + c * (Lp - 1)) from one cycle position: the block's frame kernel in the plain dot
// product's bits, whole lane groups of channels side by side in vector lanes, the rest one at a
// time, on rings built from the contexts (next input at position 0). The cycle's input-to-output
// tables come from IndexSelector. False (nothing done) when the frame's outputs are not exactly Q.
template <class T>
bool convertReal(const T *x, int F, int C, const T *taps, int Lp, int L, int M, const int32_t *indexSelector,
                 const int32_t *selector, T *y, T *context, long long Q, int *a) {
  thread_local std::vector<int32_t> startIdx, stopIdx;
  thread_local std::vector<T> rings;
  // Outputs before cycle input c's (IndexSelector below c) and up to its own (not above c).
  startIdx.assign(M, 0);
  stopIdx.assign(M, 0);
  for (int k = 0; k < L; ++k) ++stopIdx[indexSelector[k]];
  for (int c = 0; c < M; ++c) {
    startIdx[c] = c ? stopIdx[c - 1] : 0;
    stopIdx[c] += startIdx[c];
  }
  if (cyclelanes::outputsBefore(F, *a, M, L, startIdx.data(), stopIdx.data()) != Q) return false;
  const long long S = Lp - 1;
  rings.assign(static_cast<size_t>(C) * Lp, T{});
  for (long long c = 0; c < C; ++c)
    for (long long u = 0; u < S; ++u) rings[c * Lp + 1 + u] = context[c * S + S - 1 - u];
  int j = 0;
  cyclelanes::convertFrame<false>(x, F, C, F, rings.data(), Lp, M, L, taps, selector, startIdx.data(),
                                  stopIdx.data(), &j, a, y, Q);
  for (long long c = 0; c < C; ++c)
    for (long long u = 0; u < S; ++u) context[c * S + S - 1 - u] = rings[c * Lp + (j + 1 + u) % Lp];
  return true;
}

// Branches back in tap order.
template <class Coef>
void unflip(const Coef *flipped, int Lp, int L, std::vector<Coef> &taps) {
  taps.resize(static_cast<size_t>(L) * Lp);
  for (long long p = 0; p < L; ++p)
    for (int t = 0; t < Lp; ++t) taps[p * Lp + t] = flipped[p * Lp + (Lp - 1 - t)];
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
  unflip(flipped, Lp, L, taps);
  X.resize(Lp);
  int a = static_cast<int>(*phaseIdx % static_cast<uint32_t>(M));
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

// Consecutive channels from the same cycle position; the position after the frame is kept.
template <class In, class Coef, class Out>
void convertChannels(const In *x, const Coef *flipped, int F, int Lp, int C, int L, int M,
                     const int32_t *indexSelector, const int32_t *selector, Out *y, In *context, long long Q,
                     uint32_t *phaseIdx) {
  if (F <= 0 || Lp <= 0 || L <= 0 || M <= 0 || C <= 0) return;
  if constexpr (std::is_same_v<In, Coef> && std::is_same_v<In, Out> && std::is_floating_point_v<In>) {
    thread_local std::vector<Coef> taps;
    unflip(flipped, Lp, L, taps);
    int a = static_cast<int>(*phaseIdx % static_cast<uint32_t>(M));
    if (convertReal(x, F, C, taps.data(), Lp, L, M, indexSelector, selector, y, context, Q, &a)) {
      *phaseIdx = static_cast<uint32_t>(a);
      return;
    }
  }
  if constexpr (complexparts::kComplexUnderRealTaps<In, Coef, Out>) {
    // Complex data under real taps: both parts of every channel as real channels.
    thread_local std::vector<Coef> taps, xs, ys, contexts;
    unflip(flipped, Lp, L, taps);
    const long long S = Lp - 1;
    xs.resize(2 * static_cast<size_t>(C) * F);
    ys.resize(2 * static_cast<size_t>(C) * Q);
    contexts.resize(2 * static_cast<size_t>(C) * S);
    complexparts::splitParts(x, F, C, F, xs.data(), F);
    complexparts::splitParts(context, S, C, S, contexts.data(), S);
    int a = static_cast<int>(*phaseIdx % static_cast<uint32_t>(M));
    if (convertReal(xs.data(), F, 2 * C, taps.data(), Lp, L, M, indexSelector, selector, ys.data(), contexts.data(),
                    Q, &a)) {
      complexparts::joinParts(ys.data(), Q, C, Q, y, Q);
      complexparts::joinParts(contexts.data(), S, C, S, context, S);
      *phaseIdx = static_cast<uint32_t>(a);
      return;
    }
  }
  if constexpr (complexparts::kRealUnderComplexTaps<In, Coef, Out>) {
    // Real data under complex taps: the taps' real and imaginary parts as two real filters, the
    // first on a copy of the contexts.
    thread_local std::vector<Coef> taps;
    thread_local std::vector<In> parts, ys, contexts;
    unflip(flipped, Lp, L, taps);
    const long long n = static_cast<long long>(L) * Lp, outputs = static_cast<long long>(C) * Q;
    parts.resize(2 * static_cast<size_t>(n));
    complexparts::splitBlocks(taps.data(), n, parts.data(), parts.data() + n);
    ys.resize(2 * static_cast<size_t>(outputs));
    contexts.assign(context, context + static_cast<long long>(C) * (Lp - 1));
    int a = static_cast<int>(*phaseIdx % static_cast<uint32_t>(M)), b = a;
    if (convertReal(x, F, C, parts.data(), Lp, L, M, indexSelector, selector, ys.data(), contexts.data(), Q, &a) &&
        convertReal(x, F, C, parts.data() + n, Lp, L, M, indexSelector, selector, ys.data() + outputs, context, Q,
                    &b)) {
      complexparts::joinBlocks(ys.data(), ys.data() + outputs, outputs, y);
      *phaseIdx = static_cast<uint32_t>(a);
      return;
    }
  }
  const uint32_t start = *phaseIdx;
  for (long long c = 0; c < C; ++c) {
    *phaseIdx = start;
    convert(x + c * F, flipped, F, Lp, L, M, indexSelector, selector, y + c * Q, context + c * (Lp - 1), Q,
            phaseIdx);
  }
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
    convertChannels(static_cast<const In *>(input), static_cast<const Coef *>(flippedCoeffs), static_cast<int>(F), \
                    static_cast<int>(Lp), static_cast<int>(channels), static_cast<int>(L), static_cast<int>(M),   \
                    indexSelector, polyphaseSelector, static_cast<Out *>(output), static_cast<In *>(context), Q,  \
                    phaseIdx);                                                                                    \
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
