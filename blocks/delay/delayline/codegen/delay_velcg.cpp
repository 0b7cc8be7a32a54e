// The delay block's generated initialize, output and update functions: the same delay line, in
// the same channel or frame layout, as the simulation keeps. Delays are not tunable, so section
// offsets and lengths are constants of the generated code.
#include "delay_velcg.h"

#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <eventport/eph_generator.h>

#include <memory>
#include <vector>

#include "../block_methods.h"
#include "../delay_params.h"
#include "../delay_state.h"

namespace delayline {

namespace {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;

const char *const kFile = "blk_delay";

class DSPCGDelay : public DSPCG::CoreCtx {
 public:
  DSPCGDelay(void *handle, TesStruct *S, const DelayState &s)
      : CoreCtx(handle, 3, 0), S_(S), s_(s) {
    resetMode_ = resetMode(S);
    edgeReset_ = isEdgeReset(S);
    resetAcrossTasks_ = needsPortData(S);
    multiSampleTimes_ = tqGetNumSampleTimes(S) > 1;
    icMode_ = (paramOn(S, param::kICPerChannel) ? 1 : 0) + (paramOn(S, param::kICPerElement) ? 2 : 0);
    icBuffDWork_ = icBuffDWork(s.allWithinFrame);
    ephStateDWork_ = getEphStateDWork(S, s.allWithinFrame);
    icRtp_ = s.allEqual ? 0 : 1;
    // Every delay zero: no work vectors, so no reset and no state (the input is copied).
    active_ = s.commonDelay != 0;
    // A variable-size input keeps its channels and delays; the frame size is the current rows.
    varSize_ = isVariableSize(S);
    compiledFrame_ = s.frameSize;
    if (varSize_) {
      // The classification of the delays (ring or not) was made on the largest frame.
      const int nd = tqGetInputPortNumDimensions(S, 0);
      compiledFrame_ = nd >= 2 && isInputFrameBased(S, 0) ? tqGetInputPortDimensions(S, 0)[0]
                       : nd <= 1 && paramInt(S, param::kInputProcessing) == 1 ? tqGetInputPortWidth(S, 0) : 1;
    }
    if (!s.allEqual) {
      const auto *d = static_cast<const int32_t *>(DSPTesCommon::GetRTPDataPtr(S, 0));
      delays_.assign(d, d + s.nChans);
    } else {
      delays_.assign(s.nChans, s.commonDelay);
    }
  }

  void config() override {
    hasInitializeFcn(true);
    hasOutputFcn(true);
    hasUpdateFcn(true);
  }

  void generateInitializeFcn() override {
    if (!active_ || !getVelBlock()->isStateInitRequired(icRtp_)) return;
    if (edgeReset_) append(flat(getDWorkIdxRef(ephStateDWork_))[int64_t(0)] = int64_t(5), kFile, __LINE__);
    generateFill();
  }

  void generateOutputFcn() override {
    const bool reset = active_ && s_.hasReset;
    if (reset && edgeReset_)
      eph_ = std::make_unique<eventport::EphGenerator>(*this, matrixBaseT(flat(getInputNumRef(1))), resetMode_);
    if (reset && multiSampleTimes_) {
      const int T = tqGetSampleTimeTaskID(S_, s_.dataSampleTimeIndex);
      startCodeForTID(T, kFile, __LINE__);
      if (resetAcrossTasks_) generateResetPortLatch();
      generateOutputBody();
      endCodeForTID(T);
      return;
    }
    generateOutputBody();
  }

  void generateUpdateFcn() override {
    if (!active_) return;
    if (multiSampleTimes_) {
      const int T = tqGetSampleTimeTaskID(S_, s_.dataSampleTimeIndex);
      startCodeForTID(T, kFile, __LINE__);
      generateUpdateBody();
      endCodeForTID(T);
      return;
    }
    generateUpdateBody();
  }

 private:
  NumRef flat(const NumRef &r) { return toStaticSingletonMatrix(r, 1); }
  IdxRef flat(const IdxRef &r) { return toStaticSingletonMatrix(r, 1); }
  NumRef buffer() { return flat(getDWorkNumRef(icBuffDWork_)); }
  IdxRef positions() { return flat(getDWorkIdxRef(0)); }
  IdxVal c(int64_t v) { return idxConst(v); }
  int64_t F() const { return compiledFrame_; }
  int64_t C() const { return s_.nChans; }
  int64_t D() const { return s_.commonDelay; }
  // The samples per channel of this step: a constant for a fixed-size input, else the local that
  // beginFrame reads from the input's current rows.
  IdxVal frame() { return varSize_ ? IdxVal(frame_) : c(F()); }

  // Reads the current rows of a variable-size input into the frame-size local and, in the output
  // function, gives the output the input's current dimensions.
  void beginFrame(bool output) {
    if (!varSize_) return;
    frame_.rebind(localIdxVar(sint32T(), "frameSize", IdxVal(getInputDimSizeIdxRef(0, 0)), kFile, __LINE__));
    if (!output) return;
    append(getOutputDimSizeIdxRef(0, 0) = IdxVal(frame_), kFile, __LINE__);
    if (tqGetOutputPortNumDimensions(S_, 0) > 1)
      append(getOutputDimSizeIdxRef(0, 1) = IdxVal(getInputDimSizeIdxRef(0, 1)), kFile, __LINE__);
  }

  void generateResetPortLatch() {
    const int R = tqGetSampleTimeTaskID(S_, s_.resetSampleTimeIndex);
    const int T = tqGetSampleTimeTaskID(S_, s_.dataSampleTimeIndex);
    beginIf(isSpecialSampleHitIdxVal(R, T), kFile, __LINE__);
    append(flat(getDWorkNumRef(s_.portDataDWork))[int64_t(0)] = flat(getInputNumRef(1))[int64_t(0)], kFile, __LINE__);
    endIf(kFile, __LINE__);
  }

  IdxVal generateResetCondition() {
    NumRef src = flat(resetAcrossTasks_ ? getDWorkNumRef(s_.portDataDWork) : getInputNumRef(1));
    if (edgeReset_ && eph_)
      return eph_->callOutlineIdxVal({src[int64_t(0)], addressOf(flat(getDWorkIdxRef(ephStateDWork_))[int64_t(0)])});
    return src[int64_t(0)] != 0.0;
  }

  // The delay line from the initial conditions, and every read position back to 0.
  void generateFill() {
    if (s_.wholeFrames) return generateFrameICFill();
    generateICFill();
  }

  void zeroPositions() {
    if (s_.circBufIdxWidth <= 0) return;
    IdxRef k = localIdxVar(sint32T(), "k", kFile, __LINE__);
    IdxRef pos = positions();
    beginCFor(k = int64_t(0), k < c(s_.circBufIdxWidth), ++k, kFile, __LINE__);
    append(pos[k] = int64_t(0), kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

  // Channel layout: section i (offset o, length d) takes IC[0], IC[i], IC[0..d-1] or IC[o..o+d-1].
  void generateICFill() {
    zeroPositions();
    NumRef buf = buffer(), ic = flat(getParamNumRef(icRtp_));
    IdxRef k = localIdxVar(sint32T(), "k", kFile, __LINE__);
    if (s_.allEqual) {
      IdxRef ch = localIdxVar(sint32T(), "ch", kFile, __LINE__);
      beginCFor(ch = int64_t(0), ch < c(C()), ++ch, kFile, __LINE__);
      beginCFor(k = int64_t(0), k < c(D()), ++k, kFile, __LINE__);
      IdxVal src = icMode_ == 0 ? c(0) : icMode_ == 1 ? IdxVal(ch) : icMode_ == 2 ? IdxVal(k) : ch * D() + k;
      append(buf[ch * D() + k] = ic[src], kFile, __LINE__);
      endCFor(kFile, __LINE__);
      endCFor(kFile, __LINE__);
      return;
    }
    int64_t o = 0;
    for (int64_t i = 0; i < C(); o += delays_[i], ++i) {
      const int64_t d = delays_[i];
      if (d == 0) continue;
      beginCFor(k = int64_t(0), k < c(d), ++k, kFile, __LINE__);
      IdxVal src = icMode_ == 0 ? c(0) : icMode_ == 1 ? c(i) : k + o;
      append(buf[k + o] = ic[src], kFile, __LINE__);
      endCFor(kFile, __LINE__);
    }
  }

  // Frame layout: block k, channel j, sample n at ((k C + j) F + n).
  void generateFrameICFill() {
    if (s_.circBufIdxWidth > 0 && F() < D()) append(positions()[int64_t(0)] = int64_t(0), kFile, __LINE__);
    const int64_t K = F() == 0 ? 0 : D() / F();
    if (D() <= 0 || K == 0 || C() == 0) return;
    NumRef buf = buffer(), ic = flat(getParamNumRef(icRtp_));
    IdxRef b = localIdxVar(sint32T(), "blk", kFile, __LINE__);
    IdxRef j = localIdxVar(sint32T(), "ch", kFile, __LINE__);
    IdxRef n = localIdxVar(sint32T(), "n", kFile, __LINE__);
    beginCFor(b = int64_t(0), b < c(K), ++b, kFile, __LINE__);
    beginCFor(j = int64_t(0), j < c(C()), ++j, kFile, __LINE__);
    beginCFor(n = int64_t(0), n < c(F()), ++n, kFile, __LINE__);
    IdxVal src = icMode_ == 0 ? c(0) : icMode_ == 1 ? IdxVal(j) : icMode_ == 2 ? b * F() + n : j * D() + b * F() + n;
    append(buf[(b * C() + j) * F() + n] = ic[src], kFile, __LINE__);
    endCFor(kFile, __LINE__);
    endCFor(kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

  void generateOutputBody() {
    NumRef u = flat(getInputNumRef(0)), y = flat(getOutputNumRef(0));
    IdxRef n = localIdxVar(sint32T(), "n", kFile, __LINE__);
    beginFrame(true);
    if (!active_) {
      beginCFor(n = int64_t(0), n < frame() * C(), ++n, kFile, __LINE__);
      append(y[n] = u[n], kFile, __LINE__);
      endCFor(kFile, __LINE__);
      return;
    }
    if (s_.hasReset) {
      beginIf(generateResetCondition(), kFile, __LINE__);
      generateFill();
      endIf(kFile, __LINE__);
    }
    NumRef buf = buffer();
    if (s_.wholeFrames) {
      IdxVal p = s_.circBufIdxWidth > 0 ? IdxVal(positions()[int64_t(0)]) : c(0);
      beginCFor(n = int64_t(0), n < c(F() * C()), ++n, kFile, __LINE__);
      append(y[n] = buf[p + n], kFile, __LINE__);
      endCFor(kFile, __LINE__);
      return;
    }
    forEachChannel([&](const IdxVal &ch, const IdxVal &o, int64_t d, int position) {
      if (d > F()) {
        walkRing(n, d, position, [&](const IdxRef &idx) { append(y[ch * frame() + n] = buf[o + idx], kFile, __LINE__); });
        return;
      }
      if (d > 0) {
        beginCFor(n = int64_t(0), n < c(d), ++n, kFile, __LINE__);
        append(y[ch * frame() + n] = buf[o + n], kFile, __LINE__);
        endCFor(kFile, __LINE__);
      }
      // A variable-size input takes only delays of 0 on this path (the rest ring): its whole frame.
      if (varSize_ || F() - d > 0) {
        beginCFor(n = int64_t(0), n < (varSize_ ? frame() - d : c(F() - d)), ++n, kFile, __LINE__);
        append(y[ch * frame() + n + d] = u[ch * frame() + n], kFile, __LINE__);
        endCFor(kFile, __LINE__);
      }
    });
  }

  void generateUpdateBody() {
    if (F() == 0 || C() == 0) return;
    NumRef u = flat(getInputNumRef(0)), buf = buffer();
    IdxRef n = localIdxVar(sint32T(), "n", kFile, __LINE__);
    beginFrame(false);
    if (s_.wholeFrames) {
      const bool ring = s_.circBufIdxWidth > 0;
      IdxVal p = ring ? IdxVal(positions()[int64_t(0)]) : c(0);
      beginCFor(n = int64_t(0), n < c(F() * C()), ++n, kFile, __LINE__);
      append(buf[p + n] = u[n], kFile, __LINE__);
      endCFor(kFile, __LINE__);
      if (ring) append(positions()[int64_t(0)] = (positions()[int64_t(0)] + F() * C()) % (D() * C()), kFile, __LINE__);
      return;
    }
    forEachChannel([&](const IdxVal &ch, const IdxVal &o, int64_t d, int position) {
      if (d > F()) {
        const IdxRef idx =
            walkRing(n, d, position, [&](const IdxRef &i) { append(buf[o + i] = u[ch * frame() + n], kFile, __LINE__); });
        if (!s_.allEqual) append(positions()[int64_t(position)] = idx, kFile, __LINE__);
        return;
      }
      if (d > 0) {
        beginCFor(n = int64_t(0), n < c(d), ++n, kFile, __LINE__);
        append(buf[o + n] = u[ch * frame() + n + (frame() - d)], kFile, __LINE__);
        endCFor(kFile, __LINE__);
      }
    });
    if (s_.allEqual && s_.circBufIdxWidth > 0)
      append(positions()[int64_t(0)] = (positions()[int64_t(0)] + frame()) % D(), kFile, __LINE__);
  }

  // A loop over the frame's samples n that walks a channel's ring index from its stored position
  // `position`, wrapping at the delay d; body(index) emits each sample's copy. Returns the index.
  template <class Body>
  IdxRef walkRing(IdxRef &n, int64_t d, int position, Body body) {
    IdxRef idx = localIdxVar(sint32T(), "idx", kFile, __LINE__);
    append(idx = positions()[int64_t(position)], kFile, __LINE__);
    beginCFor(n = int64_t(0), n < frame(), ++n, kFile, __LINE__);
    body(idx);
    append(++idx, kFile, __LINE__);
    beginIf(idx >= c(d), kFile, __LINE__);
    append(idx = int64_t(0), kFile, __LINE__);
    endIf(kFile, __LINE__);
    endCFor(kFile, __LINE__);
    return idx;
  }

  // Calls body(channel, section offset, delay, ring position index) once per channel: one
  // generated loop over channels when the delays are equal, one block per channel otherwise.
  template <class Body>
  void forEachChannel(Body body) {
    if (s_.allEqual) {
      IdxRef ch = localIdxVar(sint32T(), "ch", kFile, __LINE__);
      beginCFor(ch = int64_t(0), ch < c(C()), ++ch, kFile, __LINE__);
      body(IdxVal(ch), ch * D(), D(), 0);
      endCFor(kFile, __LINE__);
      return;
    }
    int64_t o = 0;
    int position = 0;
    for (int64_t i = 0; i < C(); o += delays_[i], ++i) {
      body(c(i), c(o), delays_[i], position);
      if (delays_[i] > F()) ++position;
    }
  }

  TesStruct *S_;
  DelayState s_;
  std::vector<int64_t> delays_;
  int resetMode_ = 0, icMode_ = 0, icBuffDWork_ = 0, ephStateDWork_ = -1, icRtp_ = 0;
  bool edgeReset_ = false, resetAcrossTasks_ = false, multiSampleTimes_ = false, active_ = false, varSize_ = false;
  IdxRef frame_;
  int64_t compiledFrame_ = 0;
  std::unique_ptr<eventport::EphGenerator> eph_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  const auto *s = static_cast<const DelayState *>(tqGetUserData(S));
  if (!s) return;
  DSPCGDelay generator(cgHandle, S, *s);
  generator.constructCode();
}

}  // namespace delayline
