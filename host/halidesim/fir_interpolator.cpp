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

// One channel of any type set: complex data under real taps as its two parts, real data under
// complex taps as two real filters (tapParts: the real parts of the reversed taps, then the
// imaginary ones; the first filter on a copy of the context), each through the real form.
template <class In, class Coef, class Out>
void channelOfAnyType(const In *x, const Coef *flipped, const void *tapParts, int F, int P, int L, Out *y,
                      In *context) {
  const long long S = P - 1, n = static_cast<long long>(F) * L;
  if constexpr (complexparts::kComplexUnderRealTaps<In, Coef, Out>) {
    thread_local std::vector<Coef> xs, ys, contexts;
    xs.resize(2 * static_cast<size_t>(F));
    ys.resize(2 * static_cast<size_t>(n));
    contexts.resize(2 * static_cast<size_t>(S));
    complexparts::splitParts(x, F, 1, F, xs.data(), F);
    complexparts::splitParts(context, S, 1, S, contexts.data(), S);
    for (int p = 0; p < 2; ++p)
      interpolateChannel(xs.data() + p * F, flipped, F, P, L, ys.data() + p * n, contexts.data() + p * S);
    complexparts::joinParts(ys.data(), n, 1, n, y, n);
    complexparts::joinParts(contexts.data(), S, 1, S, context, S);
  } else if constexpr (complexparts::kRealUnderComplexTaps<In, Coef, Out>) {
    thread_local std::vector<In> ys, copy;
    const In *taps = static_cast<const In *>(tapParts);
    ys.resize(2 * static_cast<size_t>(n));
    copy.assign(context, context + S);
    interpolateChannel(x, taps, F, P, L, ys.data(), copy.data());
    interpolateChannel(x, taps + static_cast<long long>(L) * P, F, P, L, ys.data() + n, context);
    complexparts::joinBlocks(ys.data(), ys.data() + n, n, y);
  } else {
    interpolateChannel(x, flipped, F, P, L, y, context);
  }
}

template <class In, class Coef, class Out>
void interpolate(const In *input, const Coef *flipped, int32_t F, int32_t P, int32_t C, int32_t L, Out *output,
                 In *context, int32_t grain, int32_t outIdx) {
  if (F <= 0 || P <= 0 || C <= 0 || L <= 0) return;
  thread_local std::vector<In> tapParts;
  if constexpr (complexparts::kRealUnderComplexTaps<In, Coef, Out>) {
    const long long taps = static_cast<long long>(L) * P;
    tapParts.resize(2 * static_cast<size_t>(taps));
    complexparts::splitBlocks(flipped, taps, tapParts.data(), tapParts.data() + taps);
  }
  const In *parts = tapParts.data();
  const int S = P - 1;
  auto channel = [&](long long c) {
    channelOfAnyType(input + c * F, flipped, parts, F, P, L, output + outIdx + c * static_cast<long long>(F) * L,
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
