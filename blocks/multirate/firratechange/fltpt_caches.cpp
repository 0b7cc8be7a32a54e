// The floating-point caches of the eight type sets: serial and per-channel parallel loops over
// the dot-product kernels; real data, complex data under real taps part by part and real data
// under complex taps as two real filters, through the channel-lane kernels.
#include <DSPTesCommon.h>
#include <foundation/cpu_info.h>
#include <foundation/features.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <new>
#include <type_traits>
#include <vector>

#include <channel_cycle_lanes.h>
#include <complex_part_lanes.h>
#include <cycle_lanes.h>

#include "accelerated_driver.h"
#include "accelerated_path.h"
#include "build_messages.h"
#include "firsrc_params.h"
#include "kernels/type_sets.h"
#include "kernels/upfirdn_kernels.h"
#include "polyphase_tables.h"
#include "runner_ranges.h"
#include "upfirdn_cache.h"
#include "work_vectors.h"

namespace firsrc {

namespace {

template <class In, class Coef, class Out>
class UpFIRDnYFcnCache final : public CommonYFcnCache {
 public:
  explicit UpFIRDnYFcnCache(const UpFIRDnCacheConfig &s) : s_(s), runnerUse_(s.parallel) {
    outFrameLength_ = static_cast<int>((static_cast<long long>(s.frameLength) * s.interpFactor + s.decimFactor - 1) /
                                       s.decimFactor);
    outCount_ = outFrameLength_;
    grainSize_ = channelsPerTask(s.numChans);
    large_ = (s.dotProductIndex & 8) != 0;
    dot_ = large_ ? &dotProductIpp<In, Coef, Out> : &dotProductPlain<In, Coef, Out>;
  }

  void bindWorkVectors(TesStruct *S) override {
    input_ = static_cast<const In *>(tqGetInputPortSignal(S, 0));
    output_ = static_cast<Out *>(tqGetOutputPortSignal(S, 0));
    coef_ = static_cast<const Coef *>(DSPTesCommon::GetRTPDataPtr(S, rtp::kFilter));
    selector_ = static_cast<const int32_t *>(DSPTesCommon::GetRTPDataPtr(S, rtp::kPolyphaseSelector));
    startIdx_ = static_cast<const int32_t *>(DSPTesCommon::GetRTPDataPtr(S, rtp::kStartIdx));
    stopIdx_ = static_cast<const int32_t *>(DSPTesCommon::GetRTPDataPtr(S, rtp::kStopIdx));
    ring_ = static_cast<In *>(tqGetDWork(S, work::kInBuf));
    inBufIdx_ = static_cast<int32_t *>(tqGetDWork(S, work::kInBufIdx));
    moduloIdx_ = static_cast<int32_t *>(tqGetDWork(S, work::kModuloIdx));
    // The accelerated path only with its work vectors bound (they exist when a predicate held at
    // work-width time).
    if (s_.phaseLength != 1 && tqGetNumDWork(S) > work::kCPUFlag && useHalideKernelsInSimulation(S)) {
      indexSelector_ = static_cast<const int32_t *>(DSPTesCommon::GetRTPDataPtr(S, rtp::kIndexSelector));
      flipped_ = static_cast<Coef *>(tqGetDWork(S, work::kFlippedPolyphaseBuffer));
      context_ = static_cast<In *>(tqGetDWork(S, work::kContextBuffer));
      cpuFlag_ = static_cast<int32_t *>(tqGetDWork(S, work::kCPUFlag));
      phaseIdx_ = static_cast<uint32_t *>(tqGetDWork(S, work::kPhaseIdx));
      utilizedPsIdx_ = static_cast<uint32_t *>(tqGetDWork(S, work::kUtilizedPsIdx));
      accelerated_ = true;
    }
  }

  bool updateOutputSize(TesStruct *S) override {
    const bool variable = isInputVariableSize(S);
    if (variable) {
      if (!takeCurrentFrameLength(S, &s_)) return false;
      outFrameLength_ = static_cast<int>(
          (static_cast<long long>(s_.frameLength) * s_.interpFactor + s_.decimFactor - 1) / s_.decimFactor);
    }
    outCount_ = outFrameLength_;
    if (!variable && !s_.arbitraryFrameLength) return true;
    outCount_ = static_cast<int>(outputCount(startIdx_, stopIdx_, s_.decimFactor, *moduloIdx_, s_.frameLength));
    // The accelerated library keeps its own cycle position; the count needs this one moved on.
    if (accelerated_)
      *moduloIdx_ = static_cast<int32_t>((*moduloIdx_ + static_cast<long long>(s_.frameLength)) % s_.decimFactor);
    tqSetCurrentOutputPortDimensions(S, 0, 0, outCount_);
    if (tqGetInputPortNumDimensions(S, 0) >= 2)
      tqSetCurrentOutputPortDimensions(S, 0, 1, tqGetCurrentInputPortDimensions(S, 0, 1));
    return true;
  }

  void outputs() override {
    if (accelerated_ && TSFEAT_tsFIRRateConverterHalideSimulations.state != 0)
      return halideRateConverterDriver(input_, coef_, flipped_, context_, output_, indexSelector_, selector_,
                                       s_.interpFactor, s_.decimFactor, s_.frameLength, s_.numChans, s_.phaseLength,
                                       *cpuFlag_, outCount_, phaseIdx_, utilizedPsIdx_, grainSize_, states_);
    if (s_.parallel) return runChannelsParallel();
    runChannelsSerial();
  }

 private:
  // One channel's frame: real data of one type through vector registers (the same bits as the
  // chosen dot product), the others through the dot-product kernel.
  void channel(const In *x, int c, int *j, int *a, Out *y) {
    const int F = s_.frameLength, Lp = s_.phaseLength;
    if constexpr (std::is_same_v<In, Coef> && std::is_same_v<In, Out> && std::is_floating_point_v<In>) {
      In *ring = ring_ + static_cast<long long>(c) * Lp;
      if (large_)
        return cyclelanes::convertChannel<true>(x, F, ring, Lp, s_.decimFactor, s_.interpFactor, coef_, selector_,
                                                startIdx_, stopIdx_, j, a, y);
      return cyclelanes::convertChannel<false>(x, F, ring, Lp, s_.decimFactor, s_.interpFactor, coef_, selector_,
                                               startIdx_, stopIdx_, j, a, y);
    }
    convertChannel(dot_, x, F, ring_, c, Lp, s_.decimFactor, coef_, selector_, startIdx_, stopIdx_, j, a, y);
  }

  void runChannelsSerial() {
    const int F = s_.frameLength;
    if constexpr (std::is_same_v<In, Coef> && std::is_same_v<In, Out> && std::is_floating_point_v<In>) {
      // Real data of one type: whole lane groups of channels in vector lanes, the rest one by one.
      int j = *inBufIdx_, a = *moduloIdx_;
      const auto frame = [&](auto split) {
        cyclelanes::convertFrame<decltype(split)::value, In>(input_, F, s_.numChans, F, ring_, s_.phaseLength,
                                                             s_.decimFactor, s_.interpFactor, coef_, selector_,
                                                             startIdx_, stopIdx_, &j, &a, output_, outCount_);
      };
      if (large_) frame(std::true_type{});
      else frame(std::false_type{});
      *inBufIdx_ = j;
      *moduloIdx_ = a;
      return;
    }
    if constexpr (kComplexUnderRealTaps) {
      // Both parts of every channel as real channels, in lanes as real data.
      int j = *inBufIdx_, a = *moduloIdx_;
      const auto frame = [&](auto split) {
        cyclelanes::convertComplexFrame<decltype(split)::value>(input_, F, s_.numChans, F, ring_, s_.phaseLength,
                                                                s_.decimFactor, s_.interpFactor, coef_, selector_,
                                                                startIdx_, stopIdx_, &j, &a, output_, outCount_);
      };
      if (large_) frame(std::true_type{});
      else frame(std::false_type{});
      *inBufIdx_ = j;
      *moduloIdx_ = a;
      return;
    }
    if constexpr (kRealUnderComplexTaps) {
      // The taps' real and imaginary parts as two real filters, the first on a copy of the rings.
      thread_local std::vector<In> ring;
      const long long C = s_.numChans, outputs = C * outCount_;
      const In *taps = splitTaps();
      ring.assign(ring_, ring_ + C * s_.phaseLength);
      int j = *inBufIdx_, a = *moduloIdx_, j2 = j, a2 = a;
      const auto frame = [&](auto split) {
        constexpr bool kSplit = decltype(split)::value;
        cyclelanes::convertFrame<kSplit, In>(input_, F, s_.numChans, F, ring.data(), s_.phaseLength, s_.decimFactor,
                                             s_.interpFactor, taps, selector_, startIdx_, stopIdx_, &j2, &a2,
                                             parts_.data(), outCount_);
        cyclelanes::convertFrame<kSplit, In>(input_, F, s_.numChans, F, ring_, s_.phaseLength, s_.decimFactor,
                                             s_.interpFactor, taps + tapCount(), selector_, startIdx_, stopIdx_, &j,
                                             &a, parts_.data() + outputs, outCount_);
      };
      if (large_) frame(std::true_type{});
      else frame(std::false_type{});
      complexparts::joinBlocks(parts_.data(), parts_.data() + outputs, outputs, output_);
      *inBufIdx_ = j;
      *moduloIdx_ = a;
      return;
    }
    int j = *inBufIdx_, a = *moduloIdx_;
    Out *y = output_;
    for (int c = 0; c < s_.numChans; ++c) {
      j = *inBufIdx_;
      a = *moduloIdx_;
      Out *end = y;
      channel(input_ + static_cast<long long>(c) * F, c, &j, &a, end);
      y += outCount_;
    }
    *inBufIdx_ = j;
    *moduloIdx_ = a;
  }

  // Channels, or segments of every channel's frame, split over the channel runners.
  void runChannelsParallel() {
    const int F = s_.frameLength, Lp = s_.phaseLength;
    const int j0 = *inBufIdx_, a0 = *moduloIdx_;
    if constexpr (std::is_same_v<In, Coef> && std::is_same_v<In, Out> && std::is_floating_point_v<In>) {
      const bool lanes = large_ ? runLanesParallel(std::true_type{}, j0, a0) : runLanesParallel(std::false_type{}, j0, a0);
      if (lanes || large_) {
        if (!lanes) runSegmentsParallel(j0, a0);
        *inBufIdx_ = static_cast<int32_t>(((j0 - static_cast<long long>(F)) % Lp + Lp) % Lp);
        *moduloIdx_ = static_cast<int32_t>((a0 + static_cast<long long>(F)) % s_.decimFactor);
        return;
      }
    }
    if constexpr (kRealUnderComplexTaps) {
      if (large_ ? runTapPartsParallel(std::true_type{}, j0, a0) : runTapPartsParallel(std::false_type{}, j0, a0)) {
        *inBufIdx_ = static_cast<int32_t>(((j0 - static_cast<long long>(F)) % Lp + Lp) % Lp);
        *moduloIdx_ = static_cast<int32_t>((a0 + static_cast<long long>(F)) % s_.decimFactor);
        return;
      }
    }
    if constexpr (kComplexUnderRealTaps) {
      if (large_ ? runPartsParallel(std::true_type{}, j0, a0) : runPartsParallel(std::false_type{}, j0, a0)) {
        *inBufIdx_ = static_cast<int32_t>(((j0 - static_cast<long long>(F)) % Lp + Lp) % Lp);
        *moduloIdx_ = static_cast<int32_t>((a0 + static_cast<long long>(F)) % s_.decimFactor);
        return;
      }
    }
    channelrunners::runRanges(s_.numChans, [&](int first, int end) {
      for (int c = first; c < end; ++c) {
        int j = j0, a = a0;
        channel(input_ + static_cast<long long>(c) * F, c, &j, &a, output_ + static_cast<long long>(c) * outCount_);
      }
    });
    *inBufIdx_ = static_cast<int32_t>(((j0 - static_cast<long long>(F)) % Lp + Lp) % Lp);
    *moduloIdx_ = static_cast<int32_t>((a0 + static_cast<long long>(F)) % s_.decimFactor);
  }

  // Real data of one type, at least one lane group of channels: each lane group's frame cut into
  // runs of output groups and the other channels' frames into segments, every piece a task of
  // its own (the same outputs, bit for bit), then each ring moved on. False (nothing done) when
  // the frame has no lane plan.
  template <class Split>
  bool runLanesParallel(Split, int j0, int a0) {
    // (The loop's other threads reach this thread's tasks through the reference, not by name.)
    thread_local cyclelanes::FrameTasks<Split::value, In> frameTasks;
    cyclelanes::FrameTasks<Split::value, In> &t = frameTasks;
    t.x = input_, t.coef = coef_, t.selector = selector_, t.startIdx = startIdx_, t.stopIdx = stopIdx_;
    t.ring = ring_, t.y = output_, t.xStride = s_.frameLength, t.yStride = outCount_;
    t.C = s_.numChans, t.F = s_.frameLength, t.Lp = s_.phaseLength, t.M = s_.decimFactor, t.L = s_.interpFactor;
    t.j0 = j0, t.a0 = a0;
    if (!t.prepare(tbb::this_task_arena::max_concurrency())) return false;
    channelrunners::runRanges(static_cast<int>(t.count()), [&](int first, int end) {
      for (int i = first; i < end; ++i) t.run(i);
    });
    t.finish();
    return true;
  }

  // Complex data under real taps, at least one lane group of parts: both parts of every channel as
  // real channels (split and joined by channel ranges on the runners too), the real channels'
  // pieces as runLanesParallel runs them. False (nothing done) when the frame has no lane plan.
  template <class Split>
  bool runPartsParallel(Split, int j0, int a0) {
    if constexpr (kComplexUnderRealTaps) {
      using T = Coef;
      thread_local cyclelanes::FrameTasks<Split::value, T> frameTasks;
      thread_local std::vector<T> parts;
      cyclelanes::FrameTasks<Split::value, T> &t = frameTasks;
      const long long C = s_.numChans, F = s_.frameLength, Lp = s_.phaseLength, Q = outCount_;
      t.coef = coef_, t.selector = selector_, t.startIdx = startIdx_, t.stopIdx = stopIdx_;
      t.xStride = F, t.yStride = Q;
      t.C = static_cast<int>(2 * C), t.F = s_.frameLength, t.Lp = s_.phaseLength, t.M = s_.decimFactor;
      t.L = s_.interpFactor, t.j0 = j0, t.a0 = a0;
      if (!t.prepare(tbb::this_task_arena::max_concurrency())) return false;
      parts.resize(static_cast<size_t>(2 * C * (F + Lp + Q)));
      T *xs = parts.data(), *rings = xs + 2 * C * F, *ys = rings + 2 * C * Lp;
      t.x = xs, t.ring = rings, t.y = ys;
      const In *input = input_;
      In *ring = ring_;
      channelrunners::runRanges(static_cast<int>(C), [&](int first, int end) {
        complexparts::splitParts(input + first * F, F, end - first, F, xs + 2 * first * F, F);
        complexparts::splitParts(ring + first * Lp, Lp, end - first, Lp, rings + 2 * first * Lp, Lp);
      });
      channelrunners::runRanges(static_cast<int>(t.count()), [&](int first, int end) {
        for (int i = first; i < end; ++i) t.run(i);
      });
      t.finish();
      Out *output = output_;
      channelrunners::runRanges(static_cast<int>(C), [&](int first, int end) {
        complexparts::joinParts(ys + 2 * first * Q, Q, end - first, Q, output + first * Q, Q);
        complexparts::joinParts(rings + 2 * first * Lp, Lp, end - first, Lp, ring + first * Lp, Lp);
      });
      return true;
    }
    return false;
  }

  // Real data under complex taps, at least one lane group: the pieces of the taps' two real
  // filters (both only read the rings) as tasks of their own, then the rings moved on once and the
  // two parts joined by channel ranges. False (nothing done) when the frame has no lane plan.
  template <class Split>
  bool runTapPartsParallel(Split, int j0, int a0) {
    if constexpr (kRealUnderComplexTaps) {
      thread_local cyclelanes::FrameTasks<Split::value, In> reTasks, imTasks;
      cyclelanes::FrameTasks<Split::value, In> *t[2] = {&reTasks, &imTasks};
      const long long C = s_.numChans, Q = outCount_, outputs = C * Q;
      const In *taps = splitTaps();
      for (int p = 0; p < 2; ++p) {
        cyclelanes::FrameTasks<Split::value, In> &k = *t[p];
        k.x = input_, k.coef = taps + p * tapCount(), k.selector = selector_, k.startIdx = startIdx_;
        k.stopIdx = stopIdx_, k.ring = ring_, k.y = parts_.data() + p * outputs, k.xStride = s_.frameLength;
        k.yStride = Q, k.C = s_.numChans, k.F = s_.frameLength, k.Lp = s_.phaseLength, k.M = s_.decimFactor;
        k.L = s_.interpFactor, k.j0 = j0, k.a0 = a0;
        if (!k.prepare(tbb::this_task_arena::max_concurrency())) return false;
      }
      const long long first = t[0]->count(), count = first + t[1]->count();
      if (count > 0x7fffffff) return false;
      channelrunners::runRanges(static_cast<int>(count), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) i < first ? t[0]->run(i) : t[1]->run(i - first);
      });
      t[1]->finish();
      const In *ys = parts_.data();
      Out *output = output_;
      channelrunners::runRanges(static_cast<int>(C), [&](int begin, int end) {
        complexparts::joinBlocks(ys + begin * Q, ys + outputs + begin * Q, (end - begin) * Q, output + begin * Q);
      });
      return true;
    }
    return false;
  }

  // Real data under complex taps: the taps' real parts, then their imaginary parts (tapCount()
  // each), and room in parts_ for both parts of every output.
  long long tapCount() const { return static_cast<long long>(s_.interpFactor) * s_.phaseLength; }
  const In *splitTaps() {
    if constexpr (kRealUnderComplexTaps) {
      const long long n = tapCount(), outputs = static_cast<long long>(s_.numChans) * outCount_;
      parts_.resize(static_cast<size_t>(2 * outputs));
      taps_.resize(static_cast<size_t>(2 * n));
      complexparts::splitBlocks(coef_, n, taps_.data(), taps_.data() + n);
      return taps_.data();
    }
    return nullptr;
  }

  // Real data of one type: every channel's frame cut into segments that run as tasks of their own
  // (the same outputs, bit for bit), then each ring moved on.
  void runSegmentsParallel(int j0, int a0) {
    const int F = s_.frameLength, Lp = s_.phaseLength, M = s_.decimFactor, L = s_.interpFactor;
    const cyclelanes::Segments g =
        cyclelanes::segments<true, In>(s_.numChans, F, Lp, M, a0, tbb::this_task_arena::max_concurrency());
    channelrunners::runRanges(s_.numChans * g.count, [&](int first, int end) {
      for (int i = first; i < end; ++i) {
        const long long c = i / g.count;
        cyclelanes::convertSegment<true>(g, i % g.count, input_ + c * F, F, ring_ + c * Lp, Lp, M, L, coef_, selector_,
                                         startIdx_, stopIdx_, j0, a0, output_ + c * outCount_);
      }
    });
    for (long long c = 0; c < s_.numChans; ++c) cyclelanes::moveRing(input_ + c * F, F, ring_ + c * Lp, Lp, j0);
  }

  // Complex data under real taps: each part filtered as real data (a real factor scales both parts).
  static constexpr bool kComplexUnderRealTaps = complexparts::kComplexUnderRealTaps<In, Coef, Out>;
  // Real data under complex taps: each part of the output is the data filtered by that part of the
  // taps (a real factor scales both parts).
  static constexpr bool kRealUnderComplexTaps = complexparts::kRealUnderComplexTaps<In, Coef, Out>;
  std::vector<In> taps_, parts_;

  UpFIRDnCacheConfig s_;
  int outFrameLength_ = 0, outCount_ = 0, grainSize_ = 0;
  DotProductKernel<In, Coef, Out> dot_ = nullptr;
  bool large_ = false;
  const In *input_ = nullptr;
  Out *output_ = nullptr;
  const Coef *coef_ = nullptr;
  const int32_t *selector_ = nullptr, *startIdx_ = nullptr, *stopIdx_ = nullptr;
  In *ring_ = nullptr;
  int32_t *inBufIdx_ = nullptr, *moduloIdx_ = nullptr;
  bool accelerated_ = false;
  const int32_t *indexSelector_ = nullptr;
  Coef *flipped_ = nullptr;
  In *context_ = nullptr;
  int32_t *cpuFlag_ = nullptr;
  uint32_t *phaseIdx_ = nullptr, *utilizedPsIdx_ = nullptr;
  std::vector<HalideChannelState> states_;
  // Held while the cache may split frames over the channel runners: they end with its last user.
  channelrunners::ChannelRunnerUse runnerUse_;
};

template <int Index>
CommonYFcnCache *create(const UpFIRDnCacheConfig &s) {
  using T = firdecim::FIRDnTypeSet<Index>;
  return new (std::nothrow) UpFIRDnYFcnCache<typename T::In, typename T::Coef, typename T::Out>(s);
}

// Creation table in the order of the dot-product index's low three bits: complex coefficients,
// complex input, single precision (the decimator's type-set order).
using Creator = CommonYFcnCache *(*)(const UpFIRDnCacheConfig &);
constexpr Creator kCreators[8] = {create<0>, create<1>, create<2>, create<3>,
                                  create<4>, create<5>, create<6>, create<7>};

}  // namespace

CommonYFcnCache *createFltptUpFIRDnCache(const UpFIRDnCacheConfig &config) {
  return kCreators[config.dotProductIndex & 7](config);
}

int channelsPerTask(long long channels) {
  if (channels < 2) return 0;
  foundation::core::system::CpuInfo cpu;
  cpu.refresh();
  const long long p = std::min(cpu.numLogicalProcessors(), cpu.numPhysicalProcessors());
  if (p < 1) return 0;
  const long long g = (channels + p - 1) / p;
  return g >= 1 && g <= 0x7ffffffe ? static_cast<int>(g) : 0;
}

}  // namespace firsrc
