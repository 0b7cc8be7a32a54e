// The rate converter's accelerated driver: the branches reversed once per call, then one library
// call per channel (in a parallel loop over channels when a grain size is set), each channel with
// its own copy of the two phase words, channel 0's copied back after.
#pragma once

#include <iHalideFIRRateConverter.hpp>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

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

struct HalideChannelState {
  uint32_t phaseIdx, utilizedPsIdx;
};

template <class In, class Coef, class Out>
void halideRateConverterDriver(const In *x, const Coef *coef, Coef *flipped, In *context, Out *y,
                               const int32_t *indexSelector, const int32_t *selector, int L, int M, int F, int C,
                               int Lp, int32_t cpuFlag, int Q, uint32_t *phaseIdx, uint32_t *utilizedPsIdx,
                               int grainSize, std::vector<HalideChannelState> &states) {
  if (F <= 0 || C <= 0) return;
  states.assign(static_cast<size_t>(C), {*phaseIdx, *utilizedPsIdx});
  for (long long p = 0; p < L; ++p)
    for (int t = 0; t < Lp; ++t) flipped[p * Lp + t] = coef[p * Lp + (Lp - 1 - t)];
  auto channel = [&](long long c) {
    RateConverterEntry<In, Coef>::call(x + c * F, flipped, static_cast<uint32_t>(F), static_cast<uint32_t>(Lp), 1,
                                       static_cast<uint32_t>(L), static_cast<uint32_t>(M), indexSelector, selector,
                                       nullptr, y + c * Q, context + c * (Lp - 1), cpuFlag, static_cast<uint32_t>(Q),
                                       &states[c].phaseIdx, &states[c].utilizedPsIdx, false);
  };
  if (C > 1 && grainSize > 0) {
    tbb::task_group_context context;
    tbb::parallel_for(
        tbb::blocked_range<int>(0, C, grainSize),
        [&](const tbb::blocked_range<int> &r) {
          for (int c = r.begin(); c != r.end(); ++c) channel(c);
        },
        tbb::auto_partitioner(), context);
  } else {
    for (long long c = 0; c < C; ++c) channel(c);
  }
  *phaseIdx = states[0].phaseIdx;
  *utilizedPsIdx = states[0].utilizedPsIdx;
}

}  // namespace firsrc
