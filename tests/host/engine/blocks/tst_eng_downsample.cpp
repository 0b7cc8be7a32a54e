// Two-rate block with per-port sample times: the output runs N times slower than the input
// (dialog parameter 1 = N) and shows the sum of the previous N inputs, latched when the N-th
// arrives. Records each outputs call with its task id and sample-hit answers.
#include "test_block.h"

#include <cmath>

const char *const kTestBlockName = "tst_eng_downsample";

namespace {

double ratio(const TesStruct *S) { return qyGetScalar(tqGetYFcnParam(S, 0)); }

void sizes(TesStruct *S) {
  tqSetNumInputPorts(S, 1);
  tqSetNumOutputPorts(S, 1);
  tqSetInputPortDirectFeedThrough(S, 0, 0);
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

}  // namespace

void installTestBlockMethods(TesMethodTable &m, TesMethodExtension &) {
  testblock::installInheritingPortMethods(m);
  m.mdlInitializeSizes = sizes;
  m.mdlSetInputPortSampleTime = inRate;
  m.mdlSetOutputPortSampleTime = outRate;
  m.mdlInitializeSampleTimes = sampleTimes;
  m.mdlSetWorkWidths = workWidths;
  m.mdlOutputs = outputs;
}
