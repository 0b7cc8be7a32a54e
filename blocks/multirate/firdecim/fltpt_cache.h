// The floating-point run-time cache of one type set: views of the host buffers fixed by the
// work-vector layout, the sizes, and the outputs, update and advance steps bound once by the
// constructor from the algorithm code, the input processing and the coefficient source.
#pragma once

#include <tes.h>

#include <cstdint>
#include <vector>

#include "channel_runners.h"
#include "firdn_cache.h"

namespace firdecim {

template <class In, class Coef, class Out>
struct FIRDnBuffers {
  const In *input = nullptr;
  Coef *coeffs = nullptr;               // PolyphaseBuffer (from the port) or FILT
  const Coef *coeffSource = nullptr;    // the coefficient port, else null
  Out *workOutput = nullptr;            // OutBuff when multirate, else the output port
  In *dfStates = nullptr;               // algorithm code 1
  Out *tdfStates = nullptr;             // algorithm code 2
  Out *sums = nullptr;
  Out *output = nullptr;
  int32_t *phaseIdx = nullptr;
  int32_t *coeffIdx = nullptr;          // direct form
  int32_t *tapDelayIdx = nullptr;       // algorithm code 1 with m != 2
  int32_t *outIdx = nullptr;            // multirate and frame-based
  In *contextBuffer = nullptr;          // accelerated path
  Coef *flippedCoeffs = nullptr;
  int32_t *phaseSelector = nullptr;
};

template <class In, class Coef, class Out>
class FIRDnYFcnCache final : public MultiRateDSPYFcnCache {
 public:
  using Buffers = FIRDnBuffers<In, Coef, Out>;
  FIRDnYFcnCache(const Buffers &buffers, const CacheConfig &config);

  void outputs() override;
  void update() override;
  void advance() override;
  void setFrameLengths(int inFrame, int outFrame) override;
  int getInFrameLength() const override { return cfg_.inFrameLength; }
  void bindHalideWorkVectors(TesStruct *S) override;

 private:
  using Step = void (FIRDnYFcnCache::*)(int32_t *idx);
  using Advance = void (FIRDnYFcnCache::*)();

  void bindSteps();
  template <Step S>
  void rebuildThen(int32_t *idx);
  void rebuildDF();
  void rebuildTDF();

  void stepDFOneTapFrame(int32_t *idx);
  void stepDFTwoTapFrame(int32_t *idx);
  void stepDFFrame(int32_t *idx);
  void stepTDFOneTapFrame(int32_t *idx);
  void stepTDFFrame(int32_t *idx);
  void outputsDFOneTapSample(int32_t *idx);
  void outputsDFTwoTapSample(int32_t *idx);
  void outputsDFSample(int32_t *idx);
  void outputsTDFOneTapSample(int32_t *idx);
  void outputsTDFSample(int32_t *idx);
  void advanceDFOneTapSample();
  void advanceDFTwoTapSample();
  void advanceDFSample();
  void advanceTDFOneTapSample();
  void advanceTDFSample();
  void copyWorkOutput(int32_t *idx);
  void nothing(int32_t *) {}

  Buffers b_;
  CacheConfig cfg_;
  std::vector<Out> tapAccums_;  // the vector-primitive kernel's products of one sample
  std::vector<In> fastScratch_;  // the fast direct-form kernel's per-phase sequences
  Step outputsStep_ = nullptr;
  Step updateStep_ = nullptr;
  Advance advanceStep_ = nullptr;
  // Held while a cache may split frames over the channel runners: they end with its last user.
  channelrunners::ChannelRunnerUse runnerUse_;
};

}  // namespace firdecim
