// The generated functions of the multiple delay block, step for step those of the simulation's
// kernels (multidelay_kernels.cpp): one circular buffer of Lb elements per channel with one shared
// offset, refilled from the run-time parameter "IC" at initialization and at a reset event, the
// delays read from the run-time parameter "Delays". With a delay shorter than the frame the output
// function stores each sample before reading; otherwise the update function stores the frame. A
// variable-size frame runs over its current rows and gives the output its current dimensions.
#include "multidelay_codegen.h"

#include <cg/dspcg.h>
#include <eventport/eph_generator.h>
#include <signalmgmt/current_dims_codegen.h>

#include <memory>

namespace multidelay {

namespace {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;

const char *const kFile = "blk_multidelay";
constexpr int kBuff = 0, kOffset = 1, kEphState = 2;
constexpr int kDelaysRtp = 0, kIcRtp = 1;

class VELCGMultiDelay : public DSPCG::CoreCtx {
 public:
  VELCGMultiDelay(void *handle, TesStruct *S, const CodeSettings &s) : CoreCtx(handle, 3, 0), S_(S), s_(s) {}

  void config() override {
    hasOutputFcn(true);
    hasInitializeFcn(true);
    hasUpdateFcn(!s_.hasShortDelay);
  }

  void generateInitializeFcn() override {
    if (edge()) append(flat(getDWorkIdxRef(kEphState))[int64_t(0)] = int64_t(5), kFile, __LINE__);
    refill();
  }

  void generateOutputFcn() override {
    const int64_t C = s_.channels, Lb = s_.bufferLength;
    signalmgmt::emitCarryCurrentDims(*this, S_, kFile, __LINE__);
    if (s_.resetMode != 0) {
      NumRef reset = flat(getInputNumRef(1));
      IdxVal event = reset[int64_t(0)] != 0.0;
      if (edge()) {
        eph_ = std::make_unique<eventport::EphGenerator>(*this, matrixBaseT(reset), s_.resetMode);
        event = eph_->callOutlineIdxVal({reset[int64_t(0)], addressOf(flat(getDWorkIdxRef(kEphState))[int64_t(0)])});
      }
      beginIf(event, kFile, __LINE__);
      refill();
      endIf(kFile, __LINE__);
    }
    NumRef B = flat(getDWorkNumRef(kBuff));
    NumRef u = flat(getInputNumRef(0));
    NumRef y = flat(getOutputNumRef(0));
    IdxRef offset = flat(getDWorkIdxRef(kOffset));
    const IdxVal F = frameLength();
    IdxRef c = localIdxVar(sint32T(), "c", kFile, __LINE__);
    IdxRef j = localIdxVar(sint32T(), "j", kFile, __LINE__);
    IdxRef o = localIdxVar(sint32T(), "o", kFile, __LINE__);
    IdxRef k = localIdxVar(sint32T(), "k", kFile, __LINE__);
    beginCFor(c = int64_t(0), c < idxConst(C), ++c, kFile, __LINE__);
    append(o = offset[int64_t(0)], kFile, __LINE__);
    beginCFor(j = int64_t(0), j < F, ++j, kFile, __LINE__);
    if (s_.hasShortDelay) {
      advance(o);
      append(B[c * Lb + o] = u[c * F + j], kFile, __LINE__);
      append(k = o - delay(c, j), kFile, __LINE__);
    } else {
      append(k = j + o - delay(c, j) + 1, kFile, __LINE__);
    }
    wrapIndex(k);
    append(y[c * F + j] = B[c * Lb + k], kFile, __LINE__);
    endCFor(kFile, __LINE__);
    endCFor(kFile, __LINE__);
    if (s_.hasShortDelay) advanceByFrame(offset, F);
  }

  void generateUpdateFcn() override {
    if (s_.hasShortDelay) return;
    const int64_t C = s_.channels, Lb = s_.bufferLength;
    NumRef B = flat(getDWorkNumRef(kBuff));
    NumRef u = flat(getInputNumRef(0));
    IdxRef offset = flat(getDWorkIdxRef(kOffset));
    const IdxVal F = frameLength();
    IdxRef c = localIdxVar(sint32T(), "c", kFile, __LINE__);
    IdxRef j = localIdxVar(sint32T(), "j", kFile, __LINE__);
    IdxRef o = localIdxVar(sint32T(), "o", kFile, __LINE__);
    beginCFor(c = int64_t(0), c < idxConst(C), ++c, kFile, __LINE__);
    append(o = offset[int64_t(0)], kFile, __LINE__);
    beginCFor(j = int64_t(0), j < F, ++j, kFile, __LINE__);
    advance(o);
    append(B[c * Lb + o] = u[c * F + j], kFile, __LINE__);
    endCFor(kFile, __LINE__);
    endCFor(kFile, __LINE__);
    advanceByFrame(offset, F);
  }

 private:
  NumRef flat(const NumRef &r) { return toStaticSingletonMatrix(r, 1); }
  IdxRef flat(const IdxRef &r) { return toStaticSingletonMatrix(r, 1); }
  bool edge() const { return s_.resetMode >= 1 && s_.resetMode <= 3; }

  // The delay of sample j of channel c.
  IdxVal delay(const IdxVal &c, const IdxVal &j) {
    IdxRef d = flat(getParamIdxRef(kDelaysRtp));
    if (s_.singleDelay) return d[int64_t(0)];
    return s_.delayPerSample ? d[j] : d[c];
  }

  // o = (o + 1) mod Lb.
  void advance(const IdxRef &o) {
    append(++o, kFile, __LINE__);
    beginIf(o >= idxConst(s_.bufferLength), kFile, __LINE__);
    append(o = int64_t(0), kFile, __LINE__);
    endIf(kFile, __LINE__);
  }

  // An index within one buffer length of the buffer brought into it.
  void wrapIndex(const IdxRef &k) {
    const int64_t Lb = s_.bufferLength;
    beginIf(k < int64_t(0), kFile, __LINE__);
    append(k += Lb, kFile, __LINE__);
    beginElseIf(k >= idxConst(Lb), kFile, __LINE__);
    append(k -= Lb, kFile, __LINE__);
    endIf(kFile, __LINE__);
  }

  // Samples per channel in this step: the current rows of a variable-size frame.
  IdxVal frameLength() {
    if (!s_.variableFrame) return idxConst(s_.frameLength);
    return localIdxVar(sint32T(), "F", IdxVal(getInputDimSizeIdxRef(0, 0)), kFile, __LINE__);
  }

  // offset = (offset + F) mod Lb.
  void advanceByFrame(const IdxRef &offset, const IdxVal &F) {
    const int64_t Lb = s_.bufferLength;
    if (s_.variableFrame) {
      append(offset[int64_t(0)] = (offset[int64_t(0)] + F) % Lb, kFile, __LINE__);
      return;
    }
    const int64_t step = s_.frameLength % Lb;
    if (step == 0) return;
    append(offset[int64_t(0)] += step, kFile, __LINE__);
    beginIf(offset[int64_t(0)] >= idxConst(Lb), kFile, __LINE__);
    append(offset[int64_t(0)] -= Lb, kFile, __LINE__);
    endIf(kFile, __LINE__);
  }

  // Every buffer cleared, its first maxDelay places from the initial conditions (by the copy
  // index: one value, the vector, or one value per channel and place), the offset at the last.
  void refill() {
    const int64_t C = s_.channels, Lb = s_.bufferLength, D = s_.maxDelay;
    const int64_t n = s_.icElements;
    NumRef B = flat(getDWorkNumRef(kBuff));
    IdxRef i = localIdxVar(sint32T(), "i", kFile, __LINE__);
    beginCFor(i = int64_t(0), i < idxConst(C * Lb), ++i, kFile, __LINE__);
    append(B[i] = 0.0, kFile, __LINE__);
    endCFor(kFile, __LINE__);
    if (n > 0 && D > 0) {
      NumRef ic = flat(getParamNumRef(kIcRtp));
      IdxRef c = localIdxVar(sint32T(), "c", kFile, __LINE__);
      beginCFor(c = int64_t(0), c < idxConst(C), ++c, kFile, __LINE__);
      beginCFor(i = int64_t(0), i < idxConst(D), ++i, kFile, __LINE__);
      if (s_.copyIndex == 0) {
        append(B[c * Lb + i] = ic[int64_t(0)], kFile, __LINE__);
      } else {
        const IdxVal src = s_.copyIndex == 1 ? IdxVal(i) : c + i * C;
        beginIf(src < idxConst(n), kFile, __LINE__);
        append(B[c * Lb + i] = ic[src], kFile, __LINE__);
        endIf(kFile, __LINE__);
      }
      endCFor(kFile, __LINE__);
      endCFor(kFile, __LINE__);
    }
    const int64_t start = ((D - 1) % Lb + Lb) % Lb;
    append(flat(getDWorkIdxRef(kOffset))[int64_t(0)] = start, kFile, __LINE__);
  }

  TesStruct *S_;
  CodeSettings s_;
  std::unique_ptr<eventport::EphGenerator> eph_;
};

}  // namespace

void generateCode(void *cgHandle, TesStruct *S, const CodeSettings &settings) {
  VELCGMultiDelay g(cgHandle, S, settings);
  g.constructCode();
}

}  // namespace multidelay
