// The frame-based direct form II transposed kernel, the one kernel that may filter disjoint
// channel ranges on worker threads. Serial and parallel runs call the same channel-range loop,
// and each channel's arithmetic is the same whichever range it falls in, so both give the same
// bits; the ranges write disjoint outputs and states and need no synchronisation.
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include <foundation/cpu_info.h>

#include "cascade_data.h"
#include "frame_kernels.h"

namespace biquad {

// Channels per parallel task for a direct form II transposed cache, fixed when it is created: 0
// (always serial) for sample-based processing, a single channel or fewer than two processors;
// otherwise ceil(C / n) for n processors.
inline int channelsPerTask(int numChannels, bool frameBased) {
  if (!frameBased || numChannels <= 1) return 0;
  foundation::core::system::x86_64::InstructionSet instructionSet;
  (void)instructionSet;
  foundation::core::system::CpuInfo cpu;
  cpu.refresh();
  const auto n = int(std::min(std::uint64_t(cpu.numLogicalProcessors()), std::uint64_t(cpu.numPhysicalProcessors())));
  if (n < 2) return 0;
  return int((std::int64_t(numChannels) - 1 + n) / n);
}

// Work sizes below which a frame stays serial, per type combination. A frame is serial when
// L*C <= serialWork, or L*C <= smallWork and C*M <= smallChannelSections, or (where
// fewChannelsMaxSections >= 0) C <= 3 and C < 2G and M <= fewChannelsMaxSections.
struct ParallelThresholds {
  std::int64_t serialWork;
  std::int64_t smallWork;
  std::int64_t smallChannelSections;
  int fewChannelsMaxSections;
};

template <class In, class Coef>
constexpr ParallelThresholds parallelThresholds() {
  constexpr bool single = std::is_same_v<RealOf<In>, float>;
  constexpr bool complexIn = isComplex<In>;
  constexpr bool complexCoef = isComplex<Coef>;
  if constexpr (!complexIn && !complexCoef) {
    return single ? ParallelThresholds{240, 4000, 24, 14} : ParallelThresholds{240, 2000, 12, 6};
  } else if constexpr (complexIn && complexCoef) {
    return single ? ParallelThresholds{20, 4000, 4, -1} : ParallelThresholds{120, 300, 2, -1};
  } else {
    return single ? ParallelThresholds{40, 4000, 4, -1} : ParallelThresholds{120, 300, 4, -1};
  }
}

// Whether a frame of L samples, C channels and M sections, with G channels per task, is worth
// splitting. Products are taken in 64 bits, so a large frame cannot wrap into "small".
template <class In, class Coef>
bool useParallelChannels(int frameLength, int numChannels, int numSections, int channelsPerTask) {
  constexpr ParallelThresholds th = parallelThresholds<In, Coef>();
  const std::int64_t L = frameLength, C = numChannels, M = numSections, G = channelsPerTask;
  if (L * C <= th.serialWork) return false;
  if (L * C <= th.smallWork && C * M <= th.smallChannelSections) return false;
  if (th.fewChannelsMaxSections >= 0 && C <= 3 && C < 2 * G && M <= th.fewChannelsMaxSections) return false;
  return true;
}

// The task body: filters the channels of one range with the members copied from the cache.
template <class In, class Coef, class Scale, class Out>
class DF2TParallelChannels {
 public:
  explicit DF2TParallelChannels(const DF2TData<In, Coef, Scale, Out>& d)
      : frameLength_(d.frameLength),
        numSections_(d.numSections),
        gateScaleValues_(d.gateScaleValues),
        scaleValueFlags_(d.scaleValueFlags),
        input_(d.input),
        numCoeffs_(d.numCoeffs),
        denCoeffs_(d.denCoeffs),
        scaleValues_(d.scaleValues),
        states_(d.states),
        output_(d.output) {}

  // Tasks [r.begin(), r.end()), each `grain` channels (the last what remains).
  void operator()(const tbb::blocked_range<int>& r, int grain, int numChannels) const {
    for (int t = r.begin(); t < r.end(); ++t)
      biquadDF2TChannelRange(frameLength_, numSections_, gateScaleValues_, scaleValueFlags_, input_, numCoeffs_,
                             denCoeffs_, scaleValues_, states_, output_, t * grain,
                             std::min(numChannels, (t + 1) * grain));
  }

 private:
  int frameLength_;
  int numSections_;
  bool gateScaleValues_;
  const std::uint8_t* scaleValueFlags_;
  const In* input_;
  const Coef* numCoeffs_;
  const Coef* denCoeffs_;
  const Scale* scaleValues_;
  Out* states_;
  Out* output_;
};

// Channels of one block of the frame walk on the vector unit in use: the widest block, or the
// smallest one that runs about as fast per channel (on the 512-bit unit, channels go eight or
// four to a block).
template <class Out>
int walkBlockChannels(bool smallest) {
  using digitalfilter::kernels::VectorUnit;
  const bool portable = sections::frameVectorsChoice().load(std::memory_order_relaxed) == sections::FrameVectors::Portable;
  const VectorUnit unit = portable ? VectorUnit::Base : digitalfilter::kernels::activeVectorUnit();
  if (unit == VectorUnit::Base) return sections::lanesFor<Out>(16);
  if (unit == VectorUnit::Bits512) return smallest ? 4 : 8;
  return sections::lanesFor<Out>(32);
}

// Channels per task for C channels, channelsPerTask = ceil(C / n) on n processors: about a
// quarter of channelsPerTask, in whole walk blocks; the smaller blocks where the wide ones would
// leave processors without a task.
template <class Out>
int taskGrain(int numChannels, int channelsPerTask) {
  const int processors = (numChannels + channelsPerTask - 1) / channelsPerTask;
  const int wide = walkBlockChannels<Out>(false);
  const int block = (numChannels + wide - 1) / wide < processors ? walkBlockChannels<Out>(true) : wide;
  const int quarter = (channelsPerTask + 3) / 4;
  return (quarter + block - 1) / block * block;
}

// Whether this frame of d runs on worker threads.
template <class In, class Coef, class Scale, class Out>
bool runsInParallel(const DF2TData<In, Coef, Scale, Out>& d) {
  return d.channelsPerTask > 0 &&
         useParallelChannels<In, Coef>(d.frameLength, d.numChannels, d.numSections, d.channelsPerTask);
}

template <class In, class Coef, class Scale, class Out>
void biquadDF2TFrameOutputs(const DF2TData<In, Coef, Scale, Out>& d) {
  if (d.frameLength <= 0 || d.numChannels <= 0) return;
  if (!runsInParallel(d)) {
    biquadDF2TChannelRange(d.frameLength, d.numSections, d.gateScaleValues, d.scaleValueFlags, d.input,
                           d.numCoeffs, d.denCoeffs, d.scaleValues, d.states, d.output, 0, d.numChannels);
    return;
  }
  // Tasks take whole channel blocks of the walk (a task of fewer channels would run a narrower
  // build), up to about four tasks per processor: a task held up on a busy processor then delays
  // the frame by little, as the others share out the rest.
  const int grain = taskGrain<Out>(d.numChannels, d.channelsPerTask);
  const int tasks = (d.numChannels + grain - 1) / grain;
  if (tasks < 2) {
    biquadDF2TChannelRange(d.frameLength, d.numSections, d.gateScaleValues, d.scaleValueFlags, d.input,
                           d.numCoeffs, d.denCoeffs, d.scaleValues, d.states, d.output, 0, d.numChannels);
    return;
  }
  // An isolated context: cancelling a task group of the caller cannot stop the loop half way and
  // leave some channels of the frame unfiltered.
  tbb::task_group_context context(tbb::task_group_context::isolated);
  const DF2TParallelChannels<In, Coef, Scale, Out> body(d);
  const int numChannels = d.numChannels;
  tbb::parallel_for(
      tbb::blocked_range<int>(0, tasks, 1),
      [&](const tbb::blocked_range<int>& r) { body(r, grain, numChannels); }, tbb::simple_partitioner(),
      context);
}

}  // namespace biquad
