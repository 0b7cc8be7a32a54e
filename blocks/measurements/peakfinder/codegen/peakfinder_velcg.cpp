// The peak finder's generated output function: the search rule of the run time (peak_kernels.h)
// with every decision that depends only on parameters and sizes taken at generation time. Per
// channel, candidates 1 .. samples-2 are compared with their neighbours (plain test), or their
// differences with the threshold when it is non-zero; the first maxPeaks finds are written and
// every other slot is 0.
#include "peakfinder_velcg.h"

#include <DSPTesCommon.h>
#include <cg/dspcg.h>

#include "../peakfinder_params.h"

namespace peakfinder {

namespace {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;

const char *const kFile = "dsp/blocks/blk_peakfinder";

class CGPeakFinder : public DSPCG::CoreCtx {
 public:
  CGPeakFinder(void *handle, TesStruct *S) : CoreCtx(handle, peakfinder::roundingMode(S), peakfinder::overflowMode(S)), S_(S) {}
  void config() override { hasOutputFcn(true); }

  void generateOutputFcn() override {
    int maxPeaks = 1;
    if (!readMaxPeaks(S_, &maxPeaks)) return;
    DSPTesCommon::getInportSamplesAndChannels(S_, 0, &samples_, &channels_);
    ports_ = getPeakOutputPorts(S_);
    kind_ = paramInt(S_, param::kPeakType) - 1;
    thresholdOn_ = paramInt(S_, param::kThresholdOn) != 0;
    perChannel_ = thresholdOn_ && channels_ > 1 && DSPTesCommon::GetRTPNumElements(S_, 0) == channels_;
    base_ = paramInt(S_, param::kIndexBase);
    u_.rebind(flat(getInputNumRef(0)));
    count_.rebind(flat(getOutputNumRef(0)));
    if (ports_.indexPort) idx_.rebind(flat(getOutputNumRef(ports_.indexPort)));
    if (ports_.valuePort) val_.rebind(flat(getOutputNumRef(ports_.valuePort)));
    if (ports_.peakTypePort) type_.rebind(flat(getOutputNumRef(ports_.peakTypePort)));
    const CG::Type T = matrixBaseT(u_);

    outPeaks_.rebind(localIdxVar(sint32T(), "outPeakss", kFile, __LINE__));
    append(outPeaks_ = int64_t(maxPeaks), kFile, __LINE__);
    IdxRef m = localIdxVar(sint32T(), "m", kFile, __LINE__);
    uTemp_.rebind(localNumVar(T, "uTemp", kFile, __LINE__));
    diff1_.rebind(localNumVar(T, "diff1", kFile, __LINE__));
    diff0_.rebind(localNumVar(T, "diff0", kFile, __LINE__));
    negT_.rebind(localNumVar(T, "negThresh", kFile, __LINE__));
    i_.rebind(localIdxVar(sint32T(), "i", kFile, __LINE__));

    const int64_t total = static_cast<int64_t>(maxPeaks) * channels_;
    for (NumRef *out : {&idx_, &val_, &type_}) {
      if (!out->node()) continue;
      beginCFor(i_ = int64_t(0), i_ < idxConst(total), ++i_, kFile, __LINE__);
      append((*out)[i_] = 0.0, kFile, __LINE__);
      endCFor(kFile, __LINE__);
    }
    pksCount_.rebind(localIdxVar(sint32T(), "pksCount", kFile, __LINE__));
    outIdx_.rebind(localIdxVar(sint32T(), "outIdx", kFile, __LINE__));
    append(outIdx_ = int64_t(0), kFile, __LINE__);
    startIdx_.rebind(localIdxVar(sint32T(), "startIdx", kFile, __LINE__));
    endIdx_.rebind(localIdxVar(sint32T(), "endIdx", kFile, __LINE__));

    if (!thresholdOn_) {
      append("no noise rejection or scalar threshold = 0", kFile, __LINE__);
      channelLoop(m, [&](const IdxVal &) { candidateLoop(false, NumVal()); });
      return;
    }
    NumRef thresh = flat(getParamNumRef(0));
    if (!perChannel_) {
      append(uTemp_ = 0.0, kFile, __LINE__);
      beginIf(thresh[int64_t(0)] == uTemp_, kFile, __LINE__);
      append("no noise rejection or scalar threshold = 0", kFile, __LINE__);
      channelLoop(m, [&](const IdxVal &) { candidateLoop(false, NumVal()); });
      beginElse(kFile, __LINE__);
      append("with noise rejection and scalar threshold != 0", kFile, __LINE__);
      channelLoop(m, [&](const IdxVal &) { candidateLoop(true, thresh[int64_t(0)]); });
      endIf(kFile, __LINE__);
      return;
    }
    channelLoop(m, [&](const IdxVal &c) {
      append(uTemp_ = 0.0, kFile, __LINE__);
      beginIf(thresh[c] == uTemp_, kFile, __LINE__);
      append("thresh[m] = 0, no noise rejection for channel #m", kFile, __LINE__);
      candidateLoop(false, NumVal());
      beginElse(kFile, __LINE__);
      candidateLoop(true, thresh[c]);
      endIf(kFile, __LINE__);
    });
  }

 private:
  NumRef flat(const NumRef &r) { return toStaticSingletonMatrix(r, 1); }

  template <class Body>
  void channelLoop(const IdxRef &m, Body body) {
    beginCFor(m = int64_t(0), m < idxConst(channels_), ++m, kFile, __LINE__);
    append(startIdx_ = m * int64_t(samples_), kFile, __LINE__);
    append(endIdx_ = (m + int64_t(1)) * int64_t(samples_), kFile, __LINE__);
    append(outIdx_ = m * outPeaks_, kFile, __LINE__);
    append(pksCount_ = int64_t(0), kFile, __LINE__);
    append("find peaks for each individual channels", kFile, __LINE__);
    body(m);
    append(count_[m] = pksCount_, kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

  void candidateLoop(bool threshold, const NumVal &t) {
    const IdxRef &i = i_;
    if (threshold) append(negT_ = -t, kFile, __LINE__);
    beginCFor(i = startIdx_ + int64_t(2), i < endIdx_, ++i, kFile, __LINE__);
    beginIf(pksCount_ < outPeaks_, kFile, __LINE__);
    IdxVal isMax, isMin;
    NumVal v;
    if (threshold) {
      append("To find extrema, we need three adjacent points mU[i-2,i-1,i] ", kFile, __LINE__);
      append(diff0_ = u_[i - int64_t(1)], kFile, __LINE__);
      append("Compute Curr - Prev ", kFile, __LINE__);
      minusAssign(diff0_, u_[i - int64_t(2)], kFile, __LINE__);
      append(diff1_ = u_[i - int64_t(1)], kFile, __LINE__);
      append("Compute Curr - Next", kFile, __LINE__);
      minusAssign(diff1_, u_[i], kFile, __LINE__);
      isMax = (diff0_ > t) & (diff1_ > t);
      isMin = (diff0_ < negT_) & (diff1_ < negT_);
      v = u_[i - int64_t(1)];
    } else {
      append(uTemp_ = u_[i - int64_t(1)], kFile, __LINE__);
      isMax = (uTemp_ > u_[i - int64_t(2)]) & (uTemp_ > u_[i]);
      isMin = (uTemp_ < u_[i - int64_t(2)]) & (uTemp_ < u_[i]);
      v = uTemp_;
    }
    if (kind_ != 1) {
      beginIf(isMax, kFile, __LINE__);
      append(threshold ? "Local minimum with Threshold " : "Local maximum without threshold", kFile, __LINE__);
      emitFound(v, 1);
    }
    if (kind_ != 0) {
      if (kind_ == 2)
        beginElseIf(isMin, kFile, __LINE__);
      else
        beginIf(isMin, kFile, __LINE__);
      append("Local minimum with Threshold ", kFile, __LINE__);
      emitFound(v, 0);
    }
    endIf(kFile, __LINE__);
    endIf(kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

  void emitFound(const NumVal &v, int isMax) {
    if (idx_.node()) append(idx_[outIdx_] = i_ - int64_t(1) + int64_t(base_) - startIdx_, kFile, __LINE__);
    if (val_.node()) append(val_[outIdx_] = v, kFile, __LINE__);
    if (kind_ == 2 && type_.node()) append(type_[outIdx_] = static_cast<double>(isMax), kFile, __LINE__);
    append(outIdx_ = outIdx_ + int64_t(1), kFile, __LINE__);
    append(pksCount_ = pksCount_ + int64_t(1), kFile, __LINE__);
  }

  TesStruct *S_;
  int samples_ = 0, channels_ = 0, kind_ = 0, base_ = 0;
  bool thresholdOn_ = false, perChannel_ = false;
  PeakOutputPorts ports_;
  NumRef u_, count_, idx_, val_, type_, uTemp_, diff0_, diff1_, negT_;
  IdxRef outPeaks_, i_, pksCount_, outIdx_, startIdx_, endIdx_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  CGPeakFinder generator(cgHandle, S);
  generator.constructCode();
}

}  // namespace peakfinder
