// Two-rate block with per-port sample times: the output runs N times slower than the input
// (dialog parameter 1 = N) and shows the sum of the previous N inputs, latched when the N-th
// arrives. Records each outputs call with its task id and sample-hit answers. Its code generator
// (method code 135) computes the same sums under the same sample hits.
#include "test_block.h"

#include <cg/dspcg.h>

#include <algorithm>
#include <cmath>

const char *const kTestBlockName = "tst_eng_downsample";

namespace {

double ratio(const TesStruct *S) { return qyGetScalar(tqGetYFcnParam(S, 0)); }

void sizes(TesStruct *S) {
  tqSetNumInputPorts(S, 1);
  tqSetNumOutputPorts(S, 1);
  tqSetInputPortDirectFeedThrough(S, 0, 0);
  // Real signals only: a complex input is refused by propagation, not read as interleaved doubles.
  tqSetInputPortComplexSignal(S, 0, 0);
  tqSetOutputPortComplexSignal(S, 0, 0);
  tqSetNumSampleTimes(S, -1);
  tqSetNumDWork(S, 3);
}

void inRate(TesStruct *S, int, double period, double offset) {
  tqSetInputPortSampleTime(S, 0, period);
  tqSetInputPortOffsetTime(S, 0, offset);
  tqSetOutputPortSampleTime(S, 0, period * ratio(S));
  tqSetOutputPortOffsetTime(S, 0, 0.0);
}

void outRate(TesStruct *S, int, double period, double offset) {
  tqSetOutputPortSampleTime(S, 0, period);
  tqSetOutputPortOffsetTime(S, 0, offset);
  tqSetInputPortSampleTime(S, 0, period / ratio(S));
}

void sampleTimes(TesStruct *S) {
  if (tqGetInputPortSampleTime(S, 0) == -1.0 || tqGetOutputPortSampleTime(S, 0) == -1.0)
    testblock::error(S, "tst:eng_downsample:sampleTimePropFailed");
}

void workWidths(TesStruct *S) {
  const char *names[3] = {"ACC", "OUT", "PHASE"};
  for (int i = 0; i < 3; ++i) {
    tqSetDWorkName(S, i, names[i]);
    tqSetDWorkDataType(S, i, tes::kTypeDouble);
    tqSetDWorkWidth(S, i, i < 2 ? tqGetInputPortWidth(S, 0) : 1);
  }
}

void outputs(TesStruct *S, int tid) {
  const int in = tqGetInputPortSampleTimeIndex(S, 0);
  const int out = tqGetOutputPortSampleTimeIndex(S, 0);
  const bool hitIn = tqIsSampleHit(S, in, tid), hitOut = tqIsSampleHit(S, out, tid);
  testblock::record(S, "outputs tid=" + std::to_string(tid) + " in=" + std::to_string(hitIn) +
                           " out=" + std::to_string(hitOut) +
                           " special=" + std::to_string(tqIsSpecialSampleHit(S, in, out, tid)));
  const int n = tqGetInputPortWidth(S, 0);
  auto *acc = static_cast<double *>(tqGetDWork(S, 0));
  auto *latched = static_cast<double *>(tqGetDWork(S, 1));
  auto *phase = static_cast<double *>(tqGetDWork(S, 2));
  if (hitOut) {
    auto *y = static_cast<double *>(tqGetOutputPortSignal(S, 0));
    for (int i = 0; i < n; ++i) y[i] = latched[i];
  }
  if (hitIn) {
    const auto *u = static_cast<const double *>(tqGetInputPortSignal(S, 0));
    for (int i = 0; i < n; ++i) acc[i] += u[i];
    if (++*phase >= ratio(S)) {
      for (int i = 0; i < n; ++i) {
        latched[i] = acc[i];
        acc[i] = 0.0;
      }
      *phase = 0;
    }
  }
}

// The generated code over the block's storage and work vectors. Multitasking: the latched sums
// reach the output in the output task's section and the input task's section accumulates, as
// the tasks call the block. Single-tasking: one section of the faster task does both in the
// order of the outputs method, each under its port's hit.
class DownsampleGenerator : public DSPCG::CoreCtx {
 public:
  explicit DownsampleGenerator(void *handle, TesStruct *S) : CoreCtx(handle, 3, 0), S_(S) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override {
    const int tIn = tqGetSampleTimeTaskID(S_, tqGetInputPortSampleTimeIndex(S_, 0));
    const int tOut = tqGetSampleTimeTaskID(S_, tqGetOutputPortSampleTimeIndex(S_, 0));
    if (tqIsMultiTasking(S_) && tIn != tOut) {
      startCodeForTID(tOut, __FILE__, __LINE__);
      declareIndex();
      emitOutput();
      endCodeForTID(tOut);
      startCodeForTID(tIn, __FILE__, __LINE__);
      declareIndex();
      emitInput();
      endCodeForTID(tIn);
      return;
    }
    const int t = std::min(tIn, tOut);
    startCodeForTID(t, __FILE__, __LINE__);
    declareIndex();
    if (tOut != t) beginIf(isSpecialSampleHitIdxVal(t, tOut), __FILE__, __LINE__);
    emitOutput();
    if (tOut != t) endIf(__FILE__, __LINE__);
    if (tIn != t) beginIf(isSpecialSampleHitIdxVal(t, tIn), __FILE__, __LINE__);
    emitInput();
    if (tIn != t) endIf(__FILE__, __LINE__);
    endCodeForTID(t);
  }

 private:
  DSPCG::NumRef flat(const DSPCG::NumRef &r) { return toStaticSingletonMatrix(r, 1); }
  // Each section is a function of its own, with its own loop index.
  void declareIndex() { i_.rebind(localIdxVar(sint32T(), "i", __FILE__, __LINE__)); }
  DSPCG::IdxVal width() { return idxConst(tqGetInputPortWidth(S_, 0)); }

  void emitOutput() {
    DSPCG::NumRef y = flat(getOutputNumRef(0)), latched = flat(getDWorkNumRef(1));
    beginCFor(i_ = int64_t(0), i_ < width(), ++i_, __FILE__, __LINE__);
    append(y[i_] = latched[i_], __FILE__, __LINE__);
    endCFor(__FILE__, __LINE__);
  }

  void emitInput() {
    DSPCG::NumRef u = flat(getInputNumRef(0)), acc = flat(getDWorkNumRef(0));
    DSPCG::NumRef latched = flat(getDWorkNumRef(1)), phase = flat(getDWorkNumRef(2));
    beginCFor(i_ = int64_t(0), i_ < width(), ++i_, __FILE__, __LINE__);
    append(acc[i_] += u[i_], __FILE__, __LINE__);
    endCFor(__FILE__, __LINE__);
    append(phase[int64_t(0)] += 1.0, __FILE__, __LINE__);
    beginIf(phase[int64_t(0)] >= numConst(ratio(S_), doubleT()), __FILE__, __LINE__);
    beginCFor(i_ = int64_t(0), i_ < width(), ++i_, __FILE__, __LINE__);
    append(latched[i_] = acc[i_], __FILE__, __LINE__);
    append(acc[i_] = 0.0, __FILE__, __LINE__);
    endCFor(__FILE__, __LINE__);
    append(phase[int64_t(0)] = 0.0, __FILE__, __LINE__);
    endIf(__FILE__, __LINE__);
  }

  TesStruct *S_;
  DSPCG::IdxRef i_;
};

void codeGen(TesStruct *S, void *handle) {
  DownsampleGenerator g(handle, S);
  g.constructCode();
}

}  // namespace

// The ratio scales a port's period: an infinite one would give a constant-rate output, which the
// block has no code for; the engine refuses negative rates itself.
void checkParameters(TesStruct *S) {
  const qyArray *r = tqGetYFcnParam(S, 0);
  if (!r || !qyIsDouble(r) || qyIsComplex(r) || qyGetNumberOfElements(r) != 1 || !std::isfinite(ratio(S)))
    testblock::error(S, "tst:eng_downsample:ratioNotFinite", "Ratio");
}

void installTestBlockMethods(TesMethodTable &m, TesMethodExtension &x) {
  testblock::installInheritingPortMethods(m);
  m.mdlInitializeSizes = sizes;
  m.mdlCheckParameters = checkParameters;
  m.mdlSetInputPortSampleTime = inRate;
  m.mdlSetOutputPortSampleTime = outRate;
  m.mdlInitializeSampleTimes = sampleTimes;
  m.mdlSetWorkWidths = workWidths;
  m.mdlOutputs = outputs;
  x.mdlVELCG = codeGen;
}
