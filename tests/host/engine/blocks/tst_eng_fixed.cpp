// A sink-like block whose input is fixed at sizes time: a real double vector of width 2. Its
// attributes reach upstream blocks only by backward propagation; it takes no variable-size signal. Optional dialog parameter 1:
// its sample time (inherited by default).
#include "test_block.h"

const char *const kTestBlockName = "tst_eng_fixed";

namespace {

void sizes(TesStruct *S) {
  tqSetNumInputPorts(S, 1);
  tqSetNumOutputPorts(S, 0);
  tqSetInputPortVectorDimension(S, 0, 2);
  tqSetInputPortDataType(S, 0, tes::kTypeDouble);
  tqSetInputPortComplexSignal(S, 0, 0);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetInputPortDimensionsMode(S, 0, 0);
  tqSetNumSampleTimes(S, 1);
}

void sampleTimes(TesStruct *S) {
  tqSetSampleTime(S, 0, tqGetYFcnParamsCount(S) > 0 ? qyGetScalar(tqGetYFcnParam(S, 0)) : -1.0);
}
void outputs(TesStruct *, int) {}

}  // namespace

void installTestBlockMethods(TesMethodTable &m, TesMethodExtension &) {
  m.mdlInitializeSizes = sizes;
  m.mdlInitializeSampleTimes = sampleTimes;
  m.mdlOutputs = outputs;
}
