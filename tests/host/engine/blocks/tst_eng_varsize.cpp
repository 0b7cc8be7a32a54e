// A source of a variable-size vector (at most 4 elements): at its k-th hit the output holds
// 1, 2, ..., (k mod 4) + 1, its current dimensions set during outputs.
#include "test_block.h"

const char *const kTestBlockName = "tst_eng_varsize";

namespace {

void sizes(TesStruct *S) {
  tqSetNumInputPorts(S, 0);
  tqSetNumOutputPorts(S, 1);
  tqSetOutputPortVectorDimension(S, 0, 4);
  tqSetOutputPortDimensionsMode(S, 0, 1);
  tqSetOutputPortDataType(S, 0, tes::kTypeDouble);
  tqSetOutputPortComplexSignal(S, 0, 0);
  tqSetSignalSizesComputeType(S, 1);
  tqSetNumSampleTimes(S, 1);
  tqSetNumDWork(S, 1);
}

void sampleTimes(TesStruct *S) { tqSetSampleTime(S, 0, -1.0); }

void workWidths(TesStruct *S) {
  tqSetDWorkName(S, 0, "HITS");
  tqSetDWorkDataType(S, 0, tes::kTypeInt32);
}

void outputs(TesStruct *S, int) {
  auto *hits = static_cast<int32_t *>(tqGetDWork(S, 0));
  const int n = *hits % 4 + 1;
  ++*hits;
  tqSetCurrentOutputPortDimensions(S, 0, 0, n);
  auto *y = static_cast<double *>(tqGetOutputPortSignal(S, 0));
  for (int i = 0; i < 4; ++i) y[i] = i < n ? i + 1 : 0;
}

}  // namespace

void installTestBlockMethods(TesMethodTable &m, TesMethodExtension &) {
  m.mdlInitializeSizes = sizes;
  m.mdlInitializeSampleTimes = sampleTimes;
  m.mdlSetWorkWidths = workWidths;
  m.mdlOutputs = outputs;
}
