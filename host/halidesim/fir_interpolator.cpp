// The accelerated interpolator: per channel the outputs of consecutive inputs side by side in
// lanes (real data: all phases of a run of inputs at once, the block's own vector body; other
// types per phase), read from the frame itself; only the first P-1 inputs, whose taps reach into
// the context (the channel's P-1 past inputs), go through a short sequence of the two. Complex
// data under real taps goes part by part as real data, and real data under complex taps as two
// real filters.
#include <complex_parts.h>
#include <iHalideFIRInterpolator.hpp>
#include <phase_lanes.h>
#include <tap_lanes.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

using taplanes::Cx;

template <class In, class Coef, class Out>
void interpolateChannel(const In *x, const Coef *flipped, int F, int P, int L, Out *y, In *context) {
  const int S = P - 1;
  thread_local std::vector<In> head;
  thread_local std::vector<Coef> taps;
  thread_local std::vector<const In *> X;
  X.resize(P);
  taps.resize(static_cast<size_t>(L) * P);
  for (long long j = 0; j < L; ++j)
    for (int t = 0; t < P; ++t) taps[j * P + t] = flipped[j * P + (P - 1 - t)];
  // Inputs [from, to) whose taps read x[m - t] at base + m - t.
  auto run = [&](const In *base, int from, int to) {
    // Blocks of inputs in the outer loop, so that a block's inputs stay in the nearest cache for
    // all phases.
    constexpr int kBlock = 1024;
    for (int m0 = from; m0 < to; m0 += kBlock) {
      const int n = std::min(kBlock, to - m0);
      for (int j = 0; j < L; ++j) {
        for (int t = 0; t < P; ++t) X[t] = base + m0 - t;
        taplanes::sumsStrided<true>(X.data(), taps.data() + static_cast<long long>(j) * P, P, n,
                                    y + static_cast<long long>(m0) * L + j, L);
      }
    }
  };
  // The first S inputs read the context: a short sequence of the context and those inputs.
  const int first = std::min(F, S);
  head.resize(static_cast<size_t>(S) + first);
  if (S) std::memcpy(head.data(), context, sizeof(In) * S);
  if (first) std::memcpy(head.data() + S, x, sizeof(In) * first);
  run(head.data() + S, 0, first);
  // The others read the frame alone (real data: all phases of a run of inputs at once).
  int start = first;
  if constexpr (std::is_same_v<In, Coef> && std::is_same_v<In, Out> && std::is_floating_point_v<In>) {
    if (F > S)
      start += static_cast<int>(
          phaselanes::realAllPhases(x + S, F - S, taps.data(), P, L, y + static_cast<long long>(S) * L));
  }
  run(x, start, F);
  // The context takes the newest S inputs, oldest first.
  if (F >= S) {
    if (S) std::memcpy(context, x + (F - S), sizeof(In) * S);
  } else {
    std::memmove(context, context + F, sizeof(In) * (S - F));
    std::memcpy(context + (S - F), x, sizeof(In) * F);
  }
}

template <class In, class Coef, class Out>
void interpolate(const In *input, const Coef *flipped, int32_t F, int32_t P, int32_t C, int32_t L, Out *output,
                 In *context, int32_t grain, int32_t outIdx) {
  if (F <= 0 || P <= 0 || C <= 0 || L <= 0) return;
  if constexpr (std::is_same_v<In, Cx<Coef>> && std::is_same_v<In, Out> && std::is_floating_point_v<Coef>) {
    // Complex data under real taps: both parts of every channel as real channels.
    thread_local std::vector<Coef> xs, ys, contexts;
    const long long S = P - 1, n = static_cast<long long>(F) * L;
    xs.resize(2 * static_cast<size_t>(C) * F);
    ys.resize(2 * static_cast<size_t>(C) * n);
    contexts.resize(2 * static_cast<size_t>(C) * S);
    complexparts::splitParts(input, F, C, F, xs.data(), F);
    complexparts::splitParts(context, S, C, S, contexts.data(), S);
    interpolate(xs.data(), flipped, F, P, 2 * C, L, ys.data(), contexts.data(), grain, 0);
    complexparts::joinParts(ys.data(), n, C, n, output + outIdx, n);
    complexparts::joinParts(contexts.data(), S, C, S, context, S);
    return;
  }
  if constexpr (std::is_same_v<Coef, Cx<In>> && std::is_same_v<Out, Coef> && std::is_floating_point_v<In>) {
    // Real data under complex taps: the taps' real and imaginary parts as two real filters, the
    // first on a copy of the contexts.
    thread_local std::vector<In> parts, ys, contexts;
    const long long taps = static_cast<long long>(L) * P, n = static_cast<long long>(C) * F * L;
    parts.resize(2 * static_cast<size_t>(taps));
    complexparts::splitBlocks(flipped, taps, parts.data(), parts.data() + taps);
    ys.resize(2 * static_cast<size_t>(n));
    contexts.assign(context, context + static_cast<long long>(C) * (P - 1));
    interpolate(input, parts.data(), F, P, C, L, ys.data(), contexts.data(), grain, 0);
    interpolate(input, parts.data() + taps, F, P, C, L, ys.data() + n, context, grain, 0);
    complexparts::joinBlocks(ys.data(), ys.data() + n, n, output + outIdx);
    return;
  }
  const int S = P - 1;
  auto channel = [&](long long c) {
    interpolateChannel(input + c * F, flipped, F, P, L, output + outIdx + c * static_cast<long long>(F) * L,
                       context + c * S);
  };
  if (grain > 0 && C > 1) {
    tbb::parallel_for(tbb::blocked_range<long long>(0, C, grain), [&](const tbb::blocked_range<long long> &r) {
      for (long long c = r.begin(); c != r.end(); ++c) channel(c);
    });
    return;
  }
  for (long long c = 0; c < C; ++c) channel(c);
}

}  // namespace

extern "C" {

void halideTBBInit(int32_t *grainSize, int32_t channels, bool multithreading) {
  if (!grainSize) return;
  const int workers = tbb::this_task_arena::max_concurrency();
  *grainSize = multithreading && channels > 1 && workers > 1 ? std::max(1, channels / (4 * workers)) : 0;
}

#define HALIDE_FIR_INTERPOLATOR_BODY(suffix, In, Coef, Out, IIn, ICoef, IOut)                                    \
  void processHalide_firInterpolator##suffix(const In *input, const Coef *flippedCoeffs, int32_t F, int32_t P, \
                                             int32_t channels, int32_t L, In *, Out *output, In *context,     \
                                             int32_t grainSize, int32_t outIdx) {                              \
    interpolate(reinterpret_cast<const IIn *>(input), reinterpret_cast<const ICoef *>(flippedCoeffs), F, P,     \
                channels, L, reinterpret_cast<IOut *>(output), reinterpret_cast<IIn *>(context), grainSize,     \
                outIdx);                                                                                        \
  }
HALIDE_FIR_INTERPOLATOR_BODY(RRS, float, float, float, float, float, float)
HALIDE_FIR_INTERPOLATOR_BODY(RCS, float, HalideComplex32, HalideComplex32, float, Cx<float>, Cx<float>)
HALIDE_FIR_INTERPOLATOR_BODY(CRS, HalideComplex32, float, HalideComplex32, Cx<float>, float, Cx<float>)
HALIDE_FIR_INTERPOLATOR_BODY(CCS, HalideComplex32, HalideComplex32, HalideComplex32, Cx<float>, Cx<float>,
                             Cx<float>)
HALIDE_FIR_INTERPOLATOR_BODY(RRD, double, double, double, double, double, double)
HALIDE_FIR_INTERPOLATOR_BODY(RCD, double, HalideComplex64, HalideComplex64, double, Cx<double>, Cx<double>)
HALIDE_FIR_INTERPOLATOR_BODY(CRD, HalideComplex64, double, HalideComplex64, Cx<double>, double, Cx<double>)
HALIDE_FIR_INTERPOLATOR_BODY(CCD, HalideComplex64, HalideComplex64, HalideComplex64, Cx<double>, Cx<double>,
                             Cx<double>)
#undef HALIDE_FIR_INTERPOLATOR_BODY

}  // extern "C"
