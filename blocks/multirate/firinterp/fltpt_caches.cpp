// The floating-point caches of the eight type sets over the polyphase kernels, and their creation.
#include <DSPTesCommon.h>
#include <foundation/features.h>

#include <cstring>
#include <new>
#include <vector>

#include "accelerated_kernel.h"
#include "accelerated_path.h"
#include "firinterp_params.h"
#include "kernels/type_sets.h"
#include "kernels/upfir_kernels.h"
#include "upfir_cache.h"
#include "work_layout.h"

namespace firinterp {

namespace {

template <class In, class Coef, class Out>
class UpFIRYFcnCache final : public TunableUpFIRYFcnCache {
 public:
  UpFIRYFcnCache(const UpFIRBlockData &data, int typeIndex, bool coeffsFromPort, bool elementsAsChannels,
                 int multithreading)
      : d_(data), typeIndex_(typeIndex), coeffsFromPort_(coeffsFromPort), elementsAsChannels_(elementsAsChannels),
        multithreading_(multithreading) {}

  void outputs() override {
    const UpFIRBlockData &d = d_;
    const long long outIdx = d.isMultirate ? static_cast<long long>(*wrtBufIdx_ ? 1 : 0) * d.outHalfLength : 0;
    Out *y = output_ + outIdx;
    const Coef *h = coeffs_;
    if (coeffsFromPort_) {
      upFIRPolyphaseReorder(coeffs_, polyphase_, d.interpFactor, d.phaseLength, d.numCoeffs);
      h = polyphase_;
    }
    if (elementsAsChannels_) {
      upFIRSampleKernel(d.numChans, d.interpFactor, d.phaseLength, input_, tapDelay_, h, y, tapDelayIndex_);
    } else if (accelerated_ && TSFEAT_tsFIRInterpolatorHalideSimulations.state == 1 &&
               useHalideFrameKernel(typeIndex_, d.phaseLength - 1, d.frameSize)) {
      upFIRHalideStep(d.frameSize, d.numChans, d.interpFactor, d.phaseLength, input_, tapDelay_, h, flipped_, context_,
                      output_, static_cast<int>(outIdx), *grainSize_);
    } else if (d.phaseLength > 1 && useIppFrameKernel(typeIndex_, d.phaseLength, d.frameSize) &&
               ippScratch_.size() >= static_cast<size_t>(d.frameSize) + static_cast<size_t>(d.phaseLength - 1)) {
      upFIRFrameIpp(d.frameSize, d.numChans, d.interpFactor, d.phaseLength, input_, tapDelay_, h, y,
                    ippScratch_.data());
    } else {
      upFIRFrameLoop(d.frameSize, d.numChans, d.interpFactor, d.phaseLength, input_, tapDelay_, h, y);
    }
    if (d.isMultirate) *wrtBufIdx_ = !*wrtBufIdx_;
  }

  void update() override {
    if (elementsAsChannels_ && d_.phaseLength > 1)
      upFIRTapPush(d_.numChans, d_.phaseLength - 1, tapDelayIndex_, input_, tapDelay_);
  }

  void setFrameSize(int rows) override {
    d_.frameSize = rows;
    d_.outHalfLength = rows * d_.numChans * d_.interpFactor;
  }

  bool refresh(TesStruct *S) override {
    const WorkLayout w = workLayout(S);
    input_ = static_cast<const In *>(tqGetInputPortSignal(S, 0));
    coeffs_ = coeffsFromPort_ ? static_cast<const Coef *>(tqGetInputPortSignal(S, 1))
                              : static_cast<const Coef *>(DSPTesCommon::GetRTPDataPtr(S, 1));
    tapDelay_ = w.tapDelayBuff >= 0 ? static_cast<In *>(tqGetDWork(S, w.tapDelayBuff)) : nullptr;
    if (w.polyphaseBuffer >= 0) {
      polyphase_ = static_cast<Coef *>(tqGetDWork(S, w.polyphaseBuffer));
      std::fill_n(polyphase_, tqGetDWorkWidth(S, w.polyphaseBuffer), firdecim::zero<Coef>());
    }
    if (w.contextBuffer >= 0 && useAcceleratedKernels(S)) {
      context_ = static_cast<In *>(tqGetDWork(S, w.contextBuffer));
      grainSize_ = static_cast<int32_t *>(tqGetDWork(S, w.grainSize));
      flipped_ = static_cast<Coef *>(tqGetDWork(S, w.flippedCoeffs));
      halideTBBInit(grainSize_, d_.numChans, multithreading_ != 0);
      accelerated_ = true;
    }
    if (d_.isMultirate) {
      output_ = static_cast<Out *>(tqGetDWork(S, w.outBuff));
      wrtBufIdx_ = static_cast<bool *>(tqGetDWork(S, w.wrtBufIdx));
    } else {
      output_ = static_cast<Out *>(tqGetOutputPortSignal(S, 0));
    }
    tapDelayIndex_ = w.tapDelayIndex >= 0 ? static_cast<int32_t *>(tqGetDWork(S, w.tapDelayIndex)) : nullptr;
    // The vector-primitive frame kernel's history: the longest frame and the tap delay line.
    if (!elementsAsChannels_ && d_.numChans > 0 && d_.phaseLength > 1)
      ippScratch_.assign(static_cast<size_t>(tqGetInputPortWidth(S, 0) / d_.numChans) +
                             static_cast<size_t>(d_.phaseLength - 1),
                         In{});
    return true;
  }

 private:
  UpFIRBlockData d_;
  int typeIndex_;
  bool coeffsFromPort_, elementsAsChannels_;
  int multithreading_;
  bool accelerated_ = false;
  std::vector<In> ippScratch_;
  const In *input_ = nullptr;
  const Coef *coeffs_ = nullptr;
  Coef *polyphase_ = nullptr;
  In *tapDelay_ = nullptr;
  Out *output_ = nullptr;
  bool *wrtBufIdx_ = nullptr;
  int32_t *tapDelayIndex_ = nullptr;
  In *context_ = nullptr;
  int32_t *grainSize_ = nullptr;
  Coef *flipped_ = nullptr;
};

template <int Index>
TunableUpFIRYFcnCache *create(TesStruct *S, const UpFIRBlockData &data) {
  using T = firdecim::FIRDnTypeSet<Index>;
  return new (std::nothrow) UpFIRYFcnCache<typename T::In, typename T::Coef, typename T::Out>(
      data, Index, coeffsFromPort(S), isElementsAsChannels(S), paramInt(S, param::kMultithreading));
}

using Creator = TunableUpFIRYFcnCache *(*)(TesStruct *, const UpFIRBlockData &);
constexpr Creator kCreators[8] = {create<0>, create<1>, create<2>, create<3>,
                                  create<4>, create<5>, create<6>, create<7>};

}  // namespace

TunableUpFIRYFcnCache *createUpFIRCacheFltpt(TesStruct *S, const UpFIRBlockData &data, int typeIndex) {
  if (typeIndex < 0 || typeIndex > 7) return nullptr;
  return kCreators[typeIndex](S, data);
}

}  // namespace firinterp
