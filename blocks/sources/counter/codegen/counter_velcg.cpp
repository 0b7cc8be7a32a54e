// The counter's generated initialize and output functions: the same counting rule as the run-time
// kernels (reset once per call, count update before the output in event mode and after it when
// free running, the wrap of the count type or of the maximum, the hit output cleared once per
// call). Edge detection calls the event-port handler functions on the blocks' state words.
#include "counter_velcg.h"

#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <eventport/eph_generator.h>
#include <srccommon/source_params.h>

#include <algorithm>
#include <memory>

#include "../counter_params.h"
#include "../counter_state.h"

namespace counter {

namespace {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;

const char *const kFile = "dsp/blocks/blk_counter";

class VELCGCounter : public DSPCG::CoreCtx {
 public:
  VELCGCounter(void *handle, TesStruct *S, const CounterState &st) : CoreCtx(handle, 3, 0), S_(S), st_(st) {
    freeRun_ = st.countEvent == kFreeRunning;
    hitOutput_ = st.outputMode != kOutputCount;
    countOutput_ = st.outputMode != kOutputHit;
    hitPort_ = countOutput_ ? 1 : 0;
    rstPort_ = freeRun_ ? 0 : 1;
    userMax_ = st.counterSize == kSizeUserMax;
    inputMax_ = st.counterSize == kSizeInputMax;
    clkEdge_ = !freeRun_ && st.countEvent != 4;
    rstEdge_ = st.resetActive && st.countEvent != 4 && !freeRun_;
    direction_ = srccommon::paramInt(S, param::kDirection, 1);
  }

  void config() override {
    hasOutputFcn(true);
    hasInitializeFcn(true);
  }

  void generateInitializeFcn() override {
    append(flat(getDWorkNumRef(0))[int64_t(0)] = flat(getParamNumRef(0))[int64_t(0)], kFile, __LINE__);
    if (clkEdge_) append(flat(getDWorkIdxRef(1))[int64_t(0)] = int64_t(5), kFile, __LINE__);
    if (rstEdge_) append(flat(getDWorkIdxRef(2))[int64_t(0)] = int64_t(5), kFile, __LINE__);
  }

  void generateOutputFcn() override {
    if (clkEdge_) clkEph_ = std::make_unique<eventport::EphGenerator>(*this, matrixBaseT(flat(getInputNumRef(0))),
                                                                      static_cast<int>(st_.countEvent));
    if (rstEdge_)
      rstEph_ = std::make_unique<eventport::EphGenerator>(*this, matrixBaseT(flat(getInputNumRef(rstPort_))),
                                                          static_cast<int>(st_.countEvent));
    IdxRef i = localIdxVar(sint32T(), "i", kFile, __LINE__);
    IdxRef j = localIdxVar(sint32T(), "j", kFile, __LINE__);
    const int64_t F = st_.frameLength;
    NumRef count = flat(getDWorkNumRef(0));
    // An empty hit-value list never hits: the hit output stays 0 and no comparison is emitted.
    const int64_t H = hitOutput_ ? std::min<int64_t>(st_.numHitValues,
                                                     DSPTesCommon::GetRTPNumElements(S_, st_.hitValueRtpIndex))
                                 : 0;
    if (hitOutput_) {
      NumRef hit = flat(getOutputNumRef(hitPort_));
      beginCFor(j = int64_t(0), j < idxConst(F), ++j, kFile, __LINE__);
      append(hit[j] = 0.0, kFile, __LINE__);
      endCFor(kFile, __LINE__);
    }
    if (st_.resetActive) {
      beginIf(haveRstEvent(), kFile, __LINE__);
      append(count[int64_t(0)] = flat(getParamNumRef(0))[int64_t(0)], kFile, __LINE__);
      endIf(kFile, __LINE__);
    }
    beginCFor(i = int64_t(0), i < clockSamples(), ++i, kFile, __LINE__);
    beginCFor(j = int64_t(0), j < idxConst(F), ++j, kFile, __LINE__);
    if (!freeRun_) {
      beginIf(haveClkEvent(i), kFile, __LINE__);
      emitUpdate(count[int64_t(0)]);
      endIf(kFile, __LINE__);
    }
    if (countOutput_) append(flat(getOutputNumRef(0))[j] = count[int64_t(0)], kFile, __LINE__);
    if (H > 0) {
      IdxRef k = localIdxVar(sint32T(), "k", kFile, __LINE__);
      NumRef hits = flat(getParamNumRef(static_cast<int>(st_.hitValueRtpIndex)));
      beginCFor(k = int64_t(0), k < idxConst(H), ++k, kFile, __LINE__);
      beginIf(count[int64_t(0)] == hits[k], kFile, __LINE__);
      append(flat(getOutputNumRef(hitPort_))[j] = 1.0, kFile, __LINE__);
      endIf(kFile, __LINE__);
      endCFor(kFile, __LINE__);
    }
    if (freeRun_) emitUpdate(count[int64_t(0)]);
    endCFor(kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

 private:
  // The clock samples of this step: a variable-size clock's current ones.
  IdxVal clockSamples() {
    if (freeRun_) return idxConst(1);
    if (tqGetInputPortDimensionsMode(S_, 0) != 1) return idxConst(tqGetInputPortWidth(S_, 0));
    IdxRef n = localIdxVar(sint32T(), "n", IdxVal(getInputDimSizeIdxRef(0, 0)), kFile, __LINE__);
    for (int d = 1; d < tqGetInputPortNumDimensions(S_, 0); ++d) append(n = n * getInputDimSizeIdxRef(0, d), kFile, __LINE__);
    return n;
  }

  NumRef flat(const NumRef &r) { return toStaticSingletonMatrix(r, 1); }
  IdxRef flat(const IdxRef &r) { return toStaticSingletonMatrix(r, 1); }

  NumVal maximum() {
    if (userMax_) return flat(getParamNumRef(static_cast<int>(st_.maxCountRtpIndex)))[int64_t(0)];
    return flat(getInputNumRef(maxInputPortIndex(S_)))[int64_t(0)];
  }

  // One counting step: with a maximum the count runs through 0..M; without one it wraps as the
  // count's unsigned type does.
  void emitUpdate(const NumRef &count) {
    const bool up = direction_ == 1;
    if (!userMax_ && !inputMax_) {
      append(up ? ++count : --count, kFile, __LINE__);
      return;
    }
    const NumVal M = maximum();
    beginIf(up ? count < M : count > 0.0, kFile, __LINE__);
    append(up ? ++count : --count, kFile, __LINE__);
    beginElse(kFile, __LINE__);
    if (up)
      append(count = 0.0, kFile, __LINE__);
    else
      append(count = M, kFile, __LINE__);
    endIf(kFile, __LINE__);
  }

  IdxVal haveClkEvent(const IdxVal &i) {
    NumRef clock = flat(getInputNumRef(0));
    if (clkEdge_ && clkEph_)
      return clkEph_->callOutlineIdxVal({clock[i], addressOf(flat(getDWorkIdxRef(1))[int64_t(0)])});
    return clock[i] != 0.0;
  }

  IdxVal haveRstEvent() {
    NumRef reset = flat(getInputNumRef(rstPort_));
    if (rstEdge_ && rstEph_)
      return rstEph_->callOutlineIdxVal({reset[int64_t(0)], addressOf(flat(getDWorkIdxRef(2))[int64_t(0)])});
    return reset[int64_t(0)] != 0.0;
  }

  TesStruct *S_;
  CounterState st_;
  bool freeRun_ = false, hitOutput_ = false, countOutput_ = false, userMax_ = false, inputMax_ = false;
  bool clkEdge_ = false, rstEdge_ = false;
  int hitPort_ = 0, rstPort_ = 0, direction_ = 1;
  std::unique_ptr<eventport::EphGenerator> clkEph_, rstEph_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  const CounterState *st = stateOf(S);
  if (!st) return;
  VELCGCounter generator(cgHandle, S, *st);
  generator.constructCode();
}

}  // namespace counter
