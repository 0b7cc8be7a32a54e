// The rate converter's accelerated driver: the branches reversed once per call, then one library
// call for all channels, or in a parallel loop (when a grain size is set) one call per run of
// kChannelsPerCall channels (the library converts real data of that many channels side by side in
// vector lanes, used when there are at least as many runs as threads) and one per channel left
// over, each call with its own copy of the two phase words, the first call's copied back.
#pragma once

#include <iHalideFIRRateConverter.hpp>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kernels/element_ops.h"

namespace firsrc {

template <class In, class Coef>
struct RateConverterEntry;

#define FIRSRC_ENTRY(In, Coef, suffix)                                 \
  template <>                                                          \
  struct RateConverterEntry<In, Coef> {                                \
    static constexpr auto call = &processHalide_firRateConverter##suffix; \
  };
FIRSRC_ENTRY(double, double, RRD)
FIRSRC_ENTRY(double, firdecim::Complex<double>, RCD)
FIRSRC_ENTRY(firdecim::Complex<double>, double, CRD)
FIRSRC_ENTRY(firdecim::Complex<double>, firdecim::Complex<double>, CCD)
FIRSRC_ENTRY(float, float, RRS)
FIRSRC_ENTRY(float, firdecim::Complex<float>, RCS)
FIRSRC_ENTRY(firdecim::Complex<float>, float, CRS)
FIRSRC_ENTRY(firdecim::Complex<float>, firdecim::Complex<float>, CCS)
#undef FIRSRC_ENTRY

// Channels per library call in the parallel loop: a whole number of lane groups on every
// processor the library's channel-lane kernels run on (8 doubles or floats, or 4 doubles).
inline constexpr int kChannelsPerCall = 8;

struct HalideChannelState {
  uint32_t phaseIdx, utilizedPsIdx;
};

template <class In, class Coef, class Out>
void halideRateConverterDriver(const In *x, const Coef *coef, Coef *flipped, In *context, Out *y,
                               const int32_t *indexSelector, const int32_t *selector, int L, int M, int F, int C,
                               int Lp, int32_t cpuFlag, int Q, uint32_t *phaseIdx, uint32_t *utilizedPsIdx,
                               int grainSize, std::vector<HalideChannelState> &states) {
  if (F <= 0 || C <= 0) return;
  for (long long p = 0; p < L; ++p)
    for (int t = 0; t < Lp; ++t) flipped[p * Lp + t] = coef[p * Lp + (Lp - 1 - t)];
  const bool parallel = C > 1 && grainSize > 0;
  // In parallel: whole runs of kChannelsPerCall channels, then the others one by one; runs only
  // when there are enough to keep every thread busy (with fewer, the single channels on more
  // threads finish first).
  int runs = parallel ? C / kChannelsPerCall : 0;
  if (runs < tbb::this_task_arena::max_concurrency()) runs = 0;
  const int calls = parallel ? C - runs * (kChannelsPerCall - 1) : 1;
  states.assign(static_cast<size_t>(calls), {*phaseIdx, *utilizedPsIdx});
  // Call i: channels [c0, c0 + count).
  auto run = [&](long long i) {
    const long long c0 = !parallel ? 0 : i < runs ? i * kChannelsPerCall : runs * kChannelsPerCall + (i - runs);
    const long long count = !parallel ? C : i < runs ? kChannelsPerCall : 1;
    RateConverterEntry<In, Coef>::call(x + c0 * F, flipped, static_cast<uint32_t>(F), static_cast<uint32_t>(Lp),
                                       static_cast<uint32_t>(count), static_cast<uint32_t>(L),
                                       static_cast<uint32_t>(M), indexSelector, selector, nullptr, y + c0 * Q,
                                       context + c0 * (Lp - 1), cpuFlag, static_cast<uint32_t>(Q),
                                       &states[i].phaseIdx, &states[i].utilizedPsIdx, false);
  };
  if (parallel && calls > 1) {
    const int grain = runs > 0 ? std::max(1, grainSize / kChannelsPerCall) : grainSize;
    tbb::task_group_context group;
    tbb::parallel_for(
        tbb::blocked_range<int>(0, calls, grain),
        [&](const tbb::blocked_range<int> &r) {
          for (int i = r.begin(); i != r.end(); ++i) run(i);
        },
        tbb::auto_partitioner(), group);
  } else {
    for (long long i = 0; i < calls; ++i) run(i);
  }
  *phaseIdx = states[0].phaseIdx;
  *utilizedPsIdx = states[0].utilizedPsIdx;
}

}  // namespace firsrc
