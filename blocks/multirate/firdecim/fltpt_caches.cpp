// The floating-point caches: the step routines of the eight type sets over the kernels, and
// their creation from the record.
#include <DSPTesCommon.h>

#include "fltpt_cache.h"

#include "accelerated_driver.h"
#include "accelerated_path.h"
#include "firdecim_params.h"
#include "kernels/df_frame_fast.h"
#include "kernels/df_frame_kernels.h"
#include "kernels/sample_kernels.h"
#include "kernels/tdf_frame_kernels.h"
#include "kernels/tdf_frame_lanes.h"
#include "kernels/type_sets.h"
#include "work_layout.h"

namespace firdecim {

template <class In, class Coef, class Out>
FIRDnYFcnCache<In, Coef, Out>::FIRDnYFcnCache(const Buffers &buffers, const CacheConfig &config)
    : b_(buffers),
      cfg_(config),
      tapAccums_(config.algorithmCode == kTDF ? config.phaseLength : 1, zero<Out>()),
      runnerUse_(!config.sampleBased && config.algorithmCode == kDF && config.useHalide && config.parallelChannels) {
  if (!cfg_.sampleBased && cfg_.algorithmCode == kDF && cfg_.phaseLength > 2 && cfg_.decimFactor <= kDFFastMaxPhases)
    fastScratch_.assign(static_cast<size_t>(dfFastScratchSize(cfg_.decimFactor, cfg_.phaseLength - 1, cfg_.inFrameLength)),
                        zero<In>());
  if (!cfg_.sampleBased && cfg_.algorithmCode == kTDF && kTDFLaneTypes<In, Coef, Out> && cfg_.phaseLength >= 2)
    fastScratch_.assign(static_cast<size_t>(tdfFastScratchSize(cfg_.decimFactor, cfg_.phaseLength)), zero<In>());
  bindSteps();
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::bindSteps() {
  const bool frame = !cfg_.sampleBased;
  const int m = cfg_.phaseLength;
  using C = FIRDnYFcnCache;
  Step out = nullptr;
  switch (cfg_.algorithmCode) {
    case kDFOneTap:
      out = frame ? &C::stepDFOneTapFrame : &C::outputsDFOneTapSample;
      advanceStep_ = &C::advanceDFOneTapSample;
      break;
    case kDF:
      if (m == 2) {
        out = frame ? &C::stepDFTwoTapFrame : &C::outputsDFTwoTapSample;
        advanceStep_ = &C::advanceDFTwoTapSample;
      } else {
        out = frame ? &C::stepDFFrame : &C::outputsDFSample;
        advanceStep_ = &C::advanceDFSample;
      }
      break;
    case kTDFOneTap:
      out = frame ? &C::stepTDFOneTapFrame : &C::outputsTDFOneTapSample;
      advanceStep_ = &C::advanceTDFOneTapSample;
      break;
    default:
      out = frame ? &C::stepTDFFrame : &C::outputsTDFSample;
      advanceStep_ = &C::advanceTDFSample;
      break;
  }
  if (frame) advanceStep_ = nullptr;
  outputsStep_ = out;
  if (cfg_.coeffsFromPort) {
    // The same step after the polyphase rebuild from the port.
#define FIRDN_REBIND(step) \
  if (out == &C::step) outputsStep_ = &C::template rebuildThen<&C::step>;
    FIRDN_REBIND(stepDFOneTapFrame)
    FIRDN_REBIND(stepDFTwoTapFrame)
    FIRDN_REBIND(stepDFFrame)
    FIRDN_REBIND(stepTDFOneTapFrame)
    FIRDN_REBIND(stepTDFFrame)
    FIRDN_REBIND(outputsDFOneTapSample)
    FIRDN_REBIND(outputsDFTwoTapSample)
    FIRDN_REBIND(outputsDFSample)
    FIRDN_REBIND(outputsTDFOneTapSample)
    FIRDN_REBIND(outputsTDFSample)
#undef FIRDN_REBIND
  }
  updateStep_ = cfg_.multirate ? &C::copyWorkOutput : &C::nothing;
}

template <class In, class Coef, class Out>
template <typename FIRDnYFcnCache<In, Coef, Out>::Step S>
void FIRDnYFcnCache<In, Coef, Out>::rebuildThen(int32_t *idx) {
  if (cfg_.algorithmCode == kDF || cfg_.algorithmCode == kDFOneTap)
    rebuildDF();
  else
    rebuildTDF();
  (this->*S)(idx);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::rebuildDF() {
  rebuildDFPolyphaseCoefficients(b_.coeffSource, b_.coeffs, cfg_.numCoeffs, cfg_.decimFactor, cfg_.phaseLength);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::rebuildTDF() {
  rebuildTDFPolyphaseCoefficients(b_.coeffSource, b_.coeffs, cfg_.numCoeffs, cfg_.decimFactor, cfg_.phaseLength);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::outputs() {
  if (cfg_.numChannels == 0) return;
  int32_t local = 0;
  (this->*outputsStep_)(cfg_.multirate && !cfg_.sampleBased ? b_.outIdx : &local);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::update() {
  if (cfg_.numChannels == 0) return;
  int32_t local = 0;
  (this->*updateStep_)(cfg_.multirate && !cfg_.sampleBased ? b_.outIdx : &local);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::advance() {
  if (cfg_.numChannels == 0 || !advanceStep_) return;
  (this->*advanceStep_)();
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::setFrameLengths(int inFrame, int outFrame) {
  cfg_.inFrameLength = inFrame;
  cfg_.outFrameLength = outFrame;
  cfg_.outputLength = outFrame * cfg_.numChannels;
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::bindHalideWorkVectors(TesStruct *S) {
  if (!useHalideRunTimeKernels(S)) return;
  const WorkLayout w = workLayout(S);
  b_.contextBuffer = static_cast<In *>(tqGetDWork(S, w.contextBuffer));
  b_.flippedCoeffs = static_cast<Coef *>(tqGetDWork(S, w.flippedCoeffs));
  b_.phaseSelector = static_cast<int32_t *>(tqGetDWork(S, w.polyphaseSelector));
}

// ---- Frame steps -------------------------------------------------------------------------------

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::stepDFOneTapFrame(int32_t *idx) {
  decimateDFOneTapFrame(b_.input, b_.coeffs, b_.sums, b_.workOutput, b_.coeffIdx, b_.phaseIdx, idx, cfg_.numChannels,
                        cfg_.decimFactor, cfg_.inFrameLength, cfg_.outFrameLength);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::stepDFTwoTapFrame(int32_t *idx) {
  decimateDFTwoTapFrame(b_.input, b_.coeffs, b_.dfStates, b_.sums, b_.workOutput, b_.coeffIdx, b_.phaseIdx, idx,
                        cfg_.numChannels, cfg_.decimFactor, cfg_.inFrameLength, cfg_.outFrameLength);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::stepDFFrame(int32_t *idx) {
  if (cfg_.useHalide && b_.contextBuffer) {
    decimateDFFrameHalide(b_.input, b_.coeffs, b_.flippedCoeffs, b_.contextBuffer, b_.workOutput, b_.dfStates, b_.sums,
                          b_.phaseSelector, cfg_.decimFactor, cfg_.inFrameLength, cfg_.numChannels, cfg_.phaseLength,
                          b_.phaseIdx, b_.coeffIdx, idx, cfg_.multirate, cfg_.inputOffsetMisaligned,
                          cfg_.parallelChannels ? 1 : 0);
    return;
  }
  const int S = cfg_.phaseLength - 1, D = cfg_.decimFactor, F = cfg_.inFrameLength;
  if (cfg_.phaseLength < dfDotProductThreshold<In, Coef>() && F >= 8 * D &&
      static_cast<long long>(fastScratch_.size()) >= dfFastScratchSize(D, S, F)) {
    // Long frames: the same sums, many periods at once.
    decimateDFFrameFast(b_.input, b_.coeffs, b_.dfStates, b_.sums, b_.workOutput, b_.tapDelayIdx, b_.coeffIdx,
                        b_.phaseIdx, idx, cfg_.numChannels, S, D, F, cfg_.outFrameLength, fastScratch_.data());
    return;
  }
  const auto kernel = cfg_.phaseLength >= dfDotProductThreshold<In, Coef>() ? &decimateDFFrameIpp<In, Coef, Out>
                                                                             : &decimateDFFrame<In, Coef, Out>;
  kernel(b_.input, b_.coeffs, b_.dfStates, b_.sums, b_.workOutput, b_.tapDelayIdx, b_.coeffIdx, b_.phaseIdx, idx,
         cfg_.numChannels, cfg_.phaseLength - 1, cfg_.decimFactor, cfg_.inFrameLength, cfg_.outFrameLength);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::stepTDFOneTapFrame(int32_t *idx) {
  decimateTDFOneTapFrame(b_.input, b_.coeffs, b_.sums, b_.workOutput, b_.phaseIdx, idx, cfg_.numChannels,
                         cfg_.decimFactor, cfg_.inFrameLength, cfg_.outFrameLength);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::stepTDFFrame(int32_t *idx) {
  if (!fastScratch_.empty()) {
    // Real data: most outputs side by side in vector lanes, the same bits.
    decimateTDFFrameFast(b_.input, b_.coeffs, b_.tdfStates, b_.sums, b_.workOutput, b_.phaseIdx, idx, cfg_.numChannels,
                         cfg_.phaseLength, cfg_.decimFactor, cfg_.inFrameLength, cfg_.outFrameLength,
                         fastScratch_.data());
    return;
  }
  if (cfg_.phaseLength >= tdfVectorThreshold<In, Coef>())
    decimateTDFFrameIpp(b_.input, b_.coeffs, b_.tdfStates, b_.sums, b_.workOutput, tapAccums_.data(), b_.phaseIdx, idx,
                        cfg_.numChannels, cfg_.phaseLength, cfg_.decimFactor, cfg_.inFrameLength, cfg_.outFrameLength);
  else
    decimateTDFFrame(b_.input, b_.coeffs, b_.tdfStates, b_.sums, b_.workOutput, b_.phaseIdx, idx, cfg_.numChannels,
                     cfg_.phaseLength, cfg_.decimFactor, cfg_.inFrameLength, cfg_.outFrameLength);
}

// ---- Sample steps ------------------------------------------------------------------------------

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::outputsDFOneTapSample(int32_t *idx) {
  if (cfg_.multirate) firdecim::copyWorkOutput(b_.workOutput, b_.output, cfg_.outputLength, idx);
  firdecim::outputsDFOneTapSample(b_.input, b_.coeffs, b_.sums, b_.workOutput, *b_.phaseIdx, *b_.coeffIdx,
                                  cfg_.numChannels, cfg_.decimFactor);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::outputsDFTwoTapSample(int32_t *) {
  firdecim::outputsDFTwoTapSample(b_.input, b_.coeffs, b_.dfStates, b_.sums, b_.workOutput, *b_.phaseIdx,
                                  *b_.coeffIdx, cfg_.numChannels, cfg_.decimFactor);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::outputsDFSample(int32_t *) {
  firdecim::outputsDFSample(b_.input, b_.coeffs, b_.dfStates, b_.sums, b_.workOutput, *b_.phaseIdx, *b_.coeffIdx,
                            *b_.tapDelayIdx, cfg_.numChannels, cfg_.decimFactor, cfg_.phaseLength);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::outputsTDFOneTapSample(int32_t *) {
  firdecim::outputsTDFOneTapSample(b_.input, b_.coeffs, b_.sums, b_.workOutput, *b_.phaseIdx, cfg_.numChannels,
                                   cfg_.decimFactor);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::outputsTDFSample(int32_t *) {
  firdecim::outputsTDFSample(b_.input, b_.coeffs, b_.tdfStates, b_.sums, b_.workOutput, *b_.phaseIdx,
                             cfg_.numChannels, cfg_.decimFactor, cfg_.phaseLength);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::advanceDFOneTapSample() {
  firdecim::advanceDFOneTapSample(b_.phaseIdx, b_.coeffIdx, cfg_.decimFactor);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::advanceDFTwoTapSample() {
  firdecim::advanceDFTwoTapSample(b_.input, b_.dfStates, b_.phaseIdx, b_.coeffIdx, cfg_.numChannels, cfg_.decimFactor);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::advanceDFSample() {
  firdecim::advanceDFSample(b_.input, b_.dfStates, b_.phaseIdx, b_.coeffIdx, b_.tapDelayIdx, cfg_.numChannels,
                            cfg_.decimFactor, cfg_.phaseLength);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::advanceTDFOneTapSample() {
  firdecim::advanceTDFOneTapSample(b_.phaseIdx, cfg_.decimFactor);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::advanceTDFSample() {
  firdecim::advanceTDFSample(b_.sums, b_.tdfStates, b_.phaseIdx, cfg_.numChannels, cfg_.decimFactor,
                             cfg_.phaseLength);
}

template <class In, class Coef, class Out>
void FIRDnYFcnCache<In, Coef, Out>::copyWorkOutput(int32_t *idx) {
  firdecim::copyWorkOutput(b_.workOutput, b_.output, cfg_.outputLength, idx);
}

// ---- Creation ----------------------------------------------------------------------------------

namespace {

template <int Index>
MultiRateDSPYFcnCache *create(TesStruct *S, const FIRDnInstanceData &record) {
  using T = FIRDnTypeSet<Index>;
  using In = typename T::In;
  using Coef = typename T::Coef;
  using Out = typename T::Out;
  const CacheConfig cfg = cacheConfig(S, record);
  const WorkLayout w = workLayout(S);
  FIRDnBuffers<In, Coef, Out> b;
  b.input = static_cast<const In *>(tqGetInputPortSignal(S, 0));
  b.output = static_cast<Out *>(tqGetOutputPortSignal(S, 0));
  b.workOutput = cfg.multirate ? static_cast<Out *>(tqGetDWork(S, w.outBuff)) : b.output;
  b.sums = static_cast<Out *>(tqGetDWork(S, w.sums));
  b.phaseIdx = static_cast<int32_t *>(tqGetDWork(S, w.phaseIdx));
  if (w.coeffIdx >= 0) b.coeffIdx = static_cast<int32_t *>(tqGetDWork(S, w.coeffIdx));
  if (w.tapDelayIndex >= 0) b.tapDelayIdx = static_cast<int32_t *>(tqGetDWork(S, w.tapDelayIndex));
  if (w.outIdx >= 0) b.outIdx = static_cast<int32_t *>(tqGetDWork(S, w.outIdx));
  if (cfg.algorithmCode == kDF) b.dfStates = static_cast<In *>(tqGetDWork(S, w.statesBuff));
  if (cfg.algorithmCode == kTDF) b.tdfStates = static_cast<Out *>(tqGetDWork(S, w.statesBuff));
  if (cfg.coeffsFromPort) {
    b.coeffSource = static_cast<const Coef *>(tqGetInputPortSignal(S, 1));
    b.coeffs = static_cast<Coef *>(tqGetDWork(S, w.polyphaseBuffer));
    for (int i = 0; i < tqGetDWorkWidth(S, w.polyphaseBuffer); ++i) b.coeffs[i] = zero<Coef>();
  } else {
    b.coeffs = static_cast<Coef *>(DSPTesCommon::GetRTPDataPtr(S, 1));
  }
  auto *cache = new FIRDnYFcnCache<In, Coef, Out>(b, cfg);
  cache->bindHalideWorkVectors(S);
  return cache;
}

using Factory = MultiRateDSPYFcnCache *(*)(TesStruct *, const FIRDnInstanceData &);
constexpr Factory kFactories[8] = {create<0>, create<1>, create<2>, create<3>,
                                   create<4>, create<5>, create<6>, create<7>};

}  // namespace

MultiRateDSPYFcnCache *createFltptCache(TesStruct *S, const FIRDnInstanceData &record, int typeSetIndex) {
  return kFactories[typeSetIndex](S, record);
}

}  // namespace firdecim
