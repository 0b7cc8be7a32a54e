// The frame-based direct form II transposed kernel, the one kernel that may filter disjoint
// channel ranges on worker threads. Serial and parallel runs call the same channel-range loop,
// and each channel's arithmetic is the same whichever range it falls in, so both give the same
// bits; the ranges write disjoint outputs and states and need no synchronisation.
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include <foundation/cpu_info.h>

#include "cascade_data.h"
#include "channel_runners.h"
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

// The frame's channels in chunks of taskGrain's size (the last one what remains).
struct ChannelChunks {
  int numChannels;
  int channels;

  int count() const { return (numChannels + channels - 1) / channels; }
  int first(int chunk) const { return chunk * channels; }
  int end(int chunk) const { return std::min(numChannels, (chunk + 1) * channels); }
};

// One frame on the channel runners: its data and its chunks.
template <class In, class Coef, class Scale, class Out>
struct DF2TChunkJob {
  const DF2TData<In, Coef, Scale, Out>* data;
  ChannelChunks chunks;

  static void run(const void* job, int chunk) {
    const auto& j = *static_cast<const DF2TChunkJob*>(job);
    const auto& d = *j.data;
    biquadDF2TChannelRange(d.frameLength, d.numSections, d.gateScaleValues, d.scaleValueFlags, d.input,
                           d.numCoeffs, d.denCoeffs, d.scaleValues, d.states, d.output, j.chunks.first(chunk),
                           j.chunks.end(chunk));
  }
};

template <class In, class Coef, class Scale, class Out>
void biquadDF2TFrameOutputs(const DF2TData<In, Coef, Scale, Out>& d) {
  if (d.frameLength <= 0 || d.numChannels <= 0) return;
  using Job = DF2TChunkJob<In, Coef, Scale, Out>;
  const Job job{&d, {d.numChannels, runsInParallel(d) ? taskGrain<Out>(d.numChannels, d.channelsPerTask) : d.numChannels}};
  const int count = job.chunks.count();
  if (count < 2) {
    biquadDF2TChannelRange(d.frameLength, d.numSections, d.gateScaleValues, d.scaleValueFlags, d.input,
                           d.numCoeffs, d.denCoeffs, d.scaleValues, d.states, d.output, 0, d.numChannels);
    return;
  }
  // The calling thread starts on its own chunks at once; runners take theirs as they wake, and
  // whoever is done first takes what is left of a late one's.
  const int processors = (d.numChannels + d.channelsPerTask - 1) / d.channelsPerTask;
  if (channelrunners::runOnChannelRunners(&Job::run, &job, count, std::min(processors, count) - 1)) return;
  // Another thread holds the runners: oneTBB shares out the chunks. An isolated context:
  // cancelling a task group of the caller cannot stop the loop half way and leave some channels
  // of the frame unfiltered.
  tbb::task_group_context context(tbb::task_group_context::isolated);
  tbb::parallel_for(
      tbb::blocked_range<int>(0, count, 1),
      [&](const tbb::blocked_range<int>& r) {
        for (int c = r.begin(); c < r.end(); ++c) Job::run(&job, c);
      },
      tbb::simple_partitioner(), context);
}

}  // namespace biquad
