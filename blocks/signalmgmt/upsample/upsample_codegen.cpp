// The upsample block's generated code: the kernels of upsample_kernels.cpp as loops, one
// generator per mode, rate option and tasking, and a plain copy for a factor of 1. Multirate
// sections run in the tasks of the port rates; in a single-tasking model the input section runs
// first, inside the output task, at the input rate's hits (the simulation's order). A
// variable-size input (single rate only) takes its frame length and channels from the current
// dimensions and gives the output N times the rows.
#include "upsample_codegen.h"

#include <DSPTesCommon.h>
#include <cg/velcg.h>
#include <signalmgmt/assign_output.h>
#include <signalmgmt/cg_helpers.h>

#include "upsample_kernels.h"
#include "upsample_params.h"

namespace upsample {

namespace {

using CG::Node;
constexpr int kOutputFunction = 6;
// The disable method's error (the message catalog's text).
constexpr const char *kNoMultirateInEnabledSubsystem =
    "dsp:block:noMultirateInEnabledSubsys: Multirate processing is not possible in an enabled subsystem of a multitasking "
    "model";

// The output's current dimensions from the input's (rows times the factor) and the current
// rows and channels in the locals.
void emitCurrentSizes(signalmgmt::IndexCG &g, TesStruct *S, int factor, Node *rows, Node *chans) {
  VELCG::CGIR_Block_IF &b = *g.getVelBlock();
  g.assignNode(rows, g.getDimSizeVar(0, 0));
  b.setOutputDim(0, 0, g.appendBinaryOp("*", g.appendValueNode(rows), b.CreateConst(factor)));
  if (tqGetInputPortNumDimensions(S, 0) > 1) {
    g.assignNode(chans, g.getDimSizeVar(0, 1));
    b.setOutputDim(0, 1, g.appendValueNode(chans));
  } else {
    g.assignNode(chans, b.CreateConst(1));
  }
}

class VELCGUpSampTrivial : public signalmgmt::IndexCG {
 public:
  VELCGUpSampTrivial(TesStruct *S, void *handle) : IndexCG(handle, 3, 0), S_(S) {}
  void config() override { hasOutputFcn(true); }
  void output() override {
    if (!DSPTesCommon::isInputVariableSize(S_, 0)) {
      signalmgmt::assignOutputPort(*this, 0, getInputRef(0));
      return;
    }
    Node *rows = local("rows"), *chans = local("chans");
    emitCurrentSizes(*this, S_, 1, rows, chans);
    copyLoop(getInputRef(0), c(0), getOutputVar(0), c(0), mul(rows, chans));
  }

 private:
  TesStruct *S_;
};

class VELCGUpSampBase : public signalmgmt::IndexCG {
 public:
  VELCGUpSampBase(TesStruct *S, void *handle, const UpsampleBlockData &d)
      : IndexCG(handle, 3, 0), S_(S), outFrameLength_(d.outFrameLength), numChans_(d.numChans), factor_(d.factor),
        inFrameLength_(d.inFrameLength), phase_(d.phase), multirate_(d.isMultirate),
        width_(tqGetInputPortWidth(S, 0)), typeId_(d.dataTypeId) {}

  void config() override {
    hasOutputFcn(true);
    if (!multirate_) return;
    hasInitializeFcn(true);
    if (!DSPTesCommon::isModelMultiTasking(S_)) hasStartFcn(true);
    // As the disable method refuses: the rates' double buffer cannot pause.
    else stopsWhenDisabled(kNoMultirateInEnabledSubsystem);
  }

 protected:
  Node *zero() { return getConst(0, getType(typeId_)); }
  int task(int sampleTimeIndex) const {
    return sampleTimeIndex < 0 ? sampleTimeIndex : tqGetSampleTimeTaskID(S_, sampleTimeIndex);
  }
  int inputTask() const { return task(tqGetInputPortSampleTimeIndex(S_, 0)); }
  int outputTask() const { return task(tqGetOutputPortSampleTimeIndex(S_, 0)); }
  void beginTask(int t) {
    if (t != -2) startConstructCodeForTID(kOutputFunction, t);
  }
  void endTask(int t) {
    if (t != -2) endConstructCodeForTID(kOutputFunction, t);
  }
  // Buffer from "IC": a scalar fills `fill` elements, one value per input element the first
  // frame; an empty initial condition leaves the first frame zero.
  void initializeBuffer(int fill) {
    Node *buffer = getDWorkRef(kBufferDWork), *ic = getParam(0), *i = local("i");
    const int n = DSPTesCommon::GetRTPNumElements(S_, 0);
    if (n == 1 || n == 0) {
      beginFor(i, c(0), c(n == 1 ? fill : width_));
      castAssign(buffer, v(i), n == 1 ? v(at(ic, c(0))) : zero());
      endFor();
    } else {
      copyLoop(ic, c(0), buffer, c(0), c(n < width_ ? n : width_));
    }
  }

  TesStruct *S_;
  int outFrameLength_, numChans_, factor_, inFrameLength_, phase_;
  bool multirate_;
  int width_, typeId_;
};

// Single-rate processing: every input sample becomes N output samples.
class cgSingleRate : public VELCGUpSampBase {
 public:
  cgSingleRate(TesStruct *S, void *handle, const UpsampleBlockData &d, bool repetition)
      : VELCGUpSampBase(S, handle, d), repetition_(repetition) {}
  void output() override {
    Node *u = getInputRef(0), *y = getOutputVar(0);
    Node *uIdx = local("uIdx"), *yIdx = local("yIdx"), *ch = local("c"), *i = local("i"), *j = local("j");
    Node *rows = c(inFrameLength_), *chans = c(numChans_);
    if (DSPTesCommon::isInputVariableSize(S_, 0)) {
      rows = local("rows");
      chans = local("chans");
      emitCurrentSizes(*this, S_, factor_, rows, chans);
      rows = v(rows);
      chans = v(chans);
    }
    set(yIdx, c(0));
    set(uIdx, c(0));
    beginFor(ch, c(0), chans);
    beginFor(i, c(0), rows);
    beginFor(j, c(0), c(factor_));
    if (repetition_) {
      castAssign(y, v(yIdx), v(at(u, v(uIdx))));
    } else {
      getVelBlock()->ifBegin(appendBinaryOp("==", v(j), c(phase_)));
      castAssign(y, v(yIdx), v(at(u, v(uIdx))));
      Else();
      castAssign(y, v(yIdx), zero());
      EndIf();
    }
    set(yIdx, add(yIdx, c(1)));
    endFor();
    set(uIdx, add(uIdx, c(1)));
    endFor();
    endFor();
  }

 private:
  bool repetition_;
};

// Multirate processing: the output loop over Buffer, continuing Count and InputIdx per channel.
class cgMultiRate : public VELCGUpSampBase {
 public:
  cgMultiRate(TesStruct *S, void *handle, const UpsampleBlockData &d, bool repetition, bool multitasking)
      : VELCGUpSampBase(S, handle, d), repetition_(repetition), multitasking_(multitasking) {}

  void start() override {
    set(getDWorkRef(kInputIdxDWork), c(0));
    set(getDWorkRef(kCountDWork), c(phase_));
  }

  void initialize() override {
    initializeBuffer(multitasking_ ? 2 * width_ : width_);
    if (!multitasking_) return;
    set(getDWorkRef(kCountDWork), c(phase_));
    set(getDWorkRef(kInputIdxDWork), c(0));
    castAssign(getDWorkRef(kWriteBufIdxDWork), c(0), getVelBlock()->CreateConst(true));
    castAssign(getDWorkRef(kReadBufIdxDWork), c(0), getVelBlock()->CreateConst(true));
  }

  void output() override {
    const int inT = inputTask(), outT = outputTask();
    Node *buffer = getDWorkRef(kBufferDWork);
    if (!multitasking_) {
      beginTask(outT);
      getVelBlock()->ifBegin(isSpecialSampleHit(outT, inT));
      copyLoop(getInputRef(0), c(0), buffer, c(0), c(width_));
      // Repetition continues Count and InputIdx across input frames, as the run time does: they
      // come round to the frame's start at each input hit, save after output hits an enabled
      // subsystem skipped.
      if (!repetition_) {
        set(getDWorkRef(kCountDWork), c(phase_));
        set(getDWorkRef(kInputIdxDWork), c(0));
      }
      EndIf();
      outputLoop(nullptr);
      endTask(outT);
      return;
    }
    beginTask(outT);
    Node *readSel = getDWorkRef(kReadBufIdxDWork);
    getVelBlock()->ifBegin(isSpecialSampleHit(outT, inT));
    castAssign(readSel, c(0), appendUnaryNode(VELCG::kLogicalNot, v(at(readSel, c(0)))));
    EndIf();
    Node *outBufIdx = local("outBufIdx");
    getVelBlock()->ifBegin(v(at(readSel, c(0))));
    set(outBufIdx, c(width_));
    Else();
    set(outBufIdx, c(0));
    EndIf();
    outputLoop(outBufIdx);
    endTask(outT);

    beginTask(inT);
    Node *writeSel = getDWorkRef(kWriteBufIdxDWork);
    getVelBlock()->ifBegin(v(at(writeSel, c(0))));
    copyLoop(getInputRef(0), c(0), buffer, c(width_), c(width_));
    Else();
    copyLoop(getInputRef(0), c(0), buffer, c(0), c(width_));
    EndIf();
    castAssign(writeSel, c(0), appendUnaryNode(VELCG::kLogicalNot, v(at(writeSel, c(0)))));
    endTask(inT);
  }

 private:
  void outputLoop(Node *outBufIdx) {
    Node *y = getOutputVar(0), *buffer = getDWorkRef(kBufferDWork);
    Node *countVar = getDWorkRef(kCountDWork), *idxVar = getDWorkRef(kInputIdxDWork);
    Node *ch = local("c"), *i = local("i"), *yIdx = local("yIdx"), *cnt = local("cnt"), *inCnt = local("inCnt"),
         *curChan = local("curChan");
    set(yIdx, c(0));
    set(cnt, read(countVar));
    set(inCnt, read(idxVar));
    beginFor(ch, c(0), c(numChans_));
    set(cnt, read(countVar));
    set(inCnt, read(idxVar));
    set(curChan, mul(ch, c(outFrameLength_)));
    beginFor(i, c(0), c(outFrameLength_));
    Node *source = add(curChan, inCnt);
    if (outBufIdx) source = add(outBufIdx, source);
    if (repetition_) {
      castAssign(y, v(yIdx), v(at(buffer, source)));
      set(yIdx, add(yIdx, c(1)));
      set(cnt, add(cnt, c(1)));
      getVelBlock()->ifBegin(appendBinaryOp("==", v(cnt), c(factor_)));
      set(cnt, c(0));
      set(inCnt, add(inCnt, c(1)));
      getVelBlock()->ifBegin(appendBinaryOp("==", v(inCnt), c(outFrameLength_)));
      set(inCnt, c(0));
      EndIf();
      EndIf();
    } else {
      getVelBlock()->ifBegin(appendBinaryOp("==", v(cnt), c(0)));
      castAssign(y, v(yIdx), v(at(buffer, source)));
      set(inCnt, add(inCnt, c(1)));
      if (!multitasking_) {
        getVelBlock()->ifBegin(appendBinaryOp(">=", v(inCnt), c(outFrameLength_)));
        set(inCnt, c(outFrameLength_ - 1));
        EndIf();
      }
      Else();
      castAssign(y, v(yIdx), zero());
      EndIf();
      set(yIdx, add(yIdx, c(1)));
      set(cnt, add(cnt, c(1)));
      getVelBlock()->ifBegin(appendBinaryOp("==", v(cnt), c(factor_)));
      set(cnt, c(0));
      EndIf();
    }
    endFor();
    endFor();
    if (multitasking_ && !repetition_) {
      getVelBlock()->ifBegin(appendBinaryOp("==", v(inCnt), c(outFrameLength_)));
      set(inCnt, c(0));
      EndIf();
    }
    set(countVar, v(cnt));
    set(idxVar, v(inCnt));
  }

  bool repetition_, multitasking_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  const auto *d = static_cast<const UpsampleBlockData *>(tqGetUserData(S));
  if (!d) return;
  if (d->factor == 1) {
    VELCGUpSampTrivial g(S, cgHandle);
    g.constructCode();
    return;
  }
  const bool repetition = isRepetition(S);
  if (!d->isMultirate) {
    cgSingleRate g(S, cgHandle, *d, repetition);
    g.constructCode();
    return;
  }
  cgMultiRate g(S, cgHandle, *d, repetition, DSPTesCommon::isModelMultiTasking(S));
  g.constructCode();
}

}  // namespace upsample
