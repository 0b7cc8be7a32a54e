// A sink-like block whose input is fixed at sizes time: a real double vector of width 2. Its
// attributes reach upstream blocks only by backward propagation; it takes no variable-size signal.
// Optional dialog parameters: 1 its sample time (inherited by default); 2 the input's dimensions,
// [w] for a vector of w elements or [r c] for an r-by-c matrix; 3 its complexity (0 real, 1
// complex); 4 its built-in data type id (0 double, 1 single, 2 int8, ... 8 boolean). They let a
// model ask the block before it for a size, complexity or type that block did not choose.
#include "test_block.h"

const char *const kTestBlockName = "tst_eng_fixed";

namespace {

void sizes(TesStruct *S) {
  tqSetNumInputPorts(S, 1);
  tqSetNumOutputPorts(S, 0);
  const int count = tqGetYFcnParamsCount(S);
  const qyArray *dims = count > 1 ? tqGetYFcnParam(S, 1) : nullptr;
  const size_t n = dims && qyIsDouble(dims) ? qyGetNumberOfElements(dims) : 0;
  const double *d = n ? qyGetPr(dims) : nullptr;
  if (n >= 2)
    tqSetInputPortMatrixDimensions(S, 0, static_cast<int>(d[0]), static_cast<int>(d[1]));
  else
    tqSetInputPortVectorDimension(S, 0, n == 1 ? static_cast<int>(d[0]) : 2);
  const int type = count > 3 ? static_cast<int>(qyGetScalar(tqGetYFcnParam(S, 3))) : tes::kTypeDouble;
  tqSetInputPortDataType(S, 0, type >= 0 && type <= 8 ? type : tes::kTypeDouble);
  tqSetInputPortComplexSignal(S, 0, count > 2 && qyGetScalar(tqGetYFcnParam(S, 2)) != 0 ? 1 : 0);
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
