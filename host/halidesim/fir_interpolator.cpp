// The accelerated interpolator: per channel a linear sequence of its P-1 past inputs (from the
// context) and the frame; the outputs of consecutive inputs side by side in lanes (real data: all
// phases of a run of inputs at once, the block's own vector body; other types per phase).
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
  thread_local std::vector<In> sequence;
  thread_local std::vector<Coef> taps;
  thread_local std::vector<const In *> X;
  sequence.resize(static_cast<size_t>(S) + F);
  if (S) std::memcpy(sequence.data(), context, sizeof(In) * S);
  std::memcpy(sequence.data() + S, x, sizeof(In) * F);
  X.resize(P);
  // Blocks of inputs in the outer loop, so that a block's inputs stay in the nearest cache for
  // all phases.
  constexpr int kBlock = 1024;
  taps.resize(static_cast<size_t>(L) * P);
  for (long long j = 0; j < L; ++j)
    for (int t = 0; t < P; ++t) taps[j * P + t] = flipped[j * P + (P - 1 - t)];
  int start = 0;
  if constexpr (std::is_same_v<In, Coef> && std::is_same_v<In, Out> && std::is_floating_point_v<In>)
    start = static_cast<int>(phaselanes::realAllPhases(sequence.data() + S, F, taps.data(), P, L, y));
  for (int m0 = start; m0 < F; m0 += kBlock) {
    const int n = std::min(kBlock, F - m0);
    for (int j = 0; j < L; ++j) {
      for (int t = 0; t < P; ++t) X[t] = sequence.data() + S + m0 - t;
      taplanes::sumsStrided<true>(X.data(), taps.data() + static_cast<long long>(j) * P, P, n,
                                  y + static_cast<long long>(m0) * L + j, L);
    }
  }
  if (S) std::memcpy(context, sequence.data() + F, sizeof(In) * S);
}

template <class In, class Coef, class Out>
void interpolate(const In *input, const Coef *flipped, int32_t F, int32_t P, int32_t C, int32_t L, Out *output,
                 In *context, int32_t grain, int32_t outIdx) {
  if (F <= 0 || P <= 0 || C <= 0 || L <= 0) return;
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
