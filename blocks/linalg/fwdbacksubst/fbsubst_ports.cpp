// The substitution block's shape, parameter checks and the propagation of dimensions,
// complexity and data types.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>

#include <cstdint>

#include "../common/linalg_build.h"
#include "fbsubst_block.h"
#include "fbsubst_fixpt_rules.h"

namespace fwdbacksubst {

using namespace DSPTesCommon;
using namespace linalg;

namespace {

constexpr uint32_t kOptions = 0x23280002;
constexpr int kA = 0;
constexpr int kB = 1;

int inputRows(TesStruct *S, int port) { return tqGetInputPortDimensions(S, port)[0]; }
int inputCols(TesStruct *S, int port) {
  return tqGetInputPortNumDimensions(S, port) > 1 ? tqGetInputPortDimensions(S, port)[1] : 1;
}
int outputRows(TesStruct *S) { return tqGetOutputPortDimensions(S, 0)[0]; }
int outputCols(TesStruct *S) {
  return tqGetOutputPortNumDimensions(S, 0) > 1 ? tqGetOutputPortDimensions(S, 0)[1] : 1;
}

void rowsDiffer(TesStruct *S) { raiseError(S, "rowsUorBorXNotEqual"); }

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);

  if (!tqSetNumInputPorts(S, 2)) return;
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  for (int p = 0; p < 2; ++p) {
    if (!tqSetInputPortDimensionInfo(S, p, &dynamic)) return;
    tqSetInputPortFrameData(S, p, -1);
    tqSetInputPortDataType(S, p, -1);
    tqSetInputPortDirectFeedThrough(S, p, 1);
    tqSetInputPortComplexSignal(S, p, -1);
    tqSetInputPortOptimOpts(S, p, 1);
    tqSetInputPortRequiredContiguous(S, p, true);
  }
  tqSetInputPortOverWritable(S, kB, true);

  if (!tqSetNumOutputPorts(S, 1)) return;
  if (!tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortFrameData(S, 0, 0);
  tqSetOutputPortComplexSignal(S, 0, -1);
  tqSetOutputPortDataType(S, 0, -1);
  tqSetOutputPortOptimOpts(S, 0, 1);
  tqRegisterOutputPortMinMaxPrmIndices(S, 0, param::kOutputMin, param::kOutputMax);
  // The substitution runs over the compiled matrix and right-hand sides.
  inherited_ports::takeFixedSizeSignalsOnly(S);
  tqSetUserData(S, nullptr);
  dspEnableVEL33PlusCodeGen(S);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, kOptions);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsCheckboxParamValid(S, param::kUnitDiagonal) || !dspIsCheckboxParamValid(S, param::kRealDiagonal)) return;
  // The direction selects a kernel from a table: only 0 (forward) and 1 (backward) exist.
  if (!dspIsPopupParamValid(S, param::kDirection, 0, 1)) return;
  checkProductAccumulatorOutput(S, param::kProductMode, param::kAccumulatorMode, param::kOutputMode, param::kRounding,
                                param::kOverflow);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port == kA) {
    if (!isInputScalar(S, kA) && !isInputSquareMatrix(S, kA)) return raiseSharedError(S, "inputNotSquareMatrix");
    const int m = inputRows(S, kA);
    if (!isInputDynamicallySized(S, kB) && inputRows(S, kB) != m) return rowsDiffer(S);
    if (!isOutputDynamicallySized(S, 0) && outputRows(S) != m) return rowsDiffer(S);
    return;
  }
  const int rows = inputRows(S, kB);
  const int cols = inputCols(S, kB);
  if (!isInputDynamicallySized(S, kA) && inputRows(S, kA) != rows) return rowsDiffer(S);
  if (isOutputDynamicallySized(S, 0)) {
    tqSetOutputPortMatrixDimensions(S, 0, rows, cols);
  } else if (outputRows(S) != rows) {
    rowsDiffer(S);
  } else if (outputCols(S) != cols) {
    raiseError(S, "numInputColsDiffer");
  }
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (isOutputUnoriented(S, 0)) return raiseSharedError(S, "output1D");
  const int rows = outputRows(S);
  if (isInputDynamicallySized(S, kB)) {
    if (!tqSetInputPortDimensionInfo(S, kB, info)) return;
  } else if (inputRows(S, kB) != rows) {
    return rowsDiffer(S);
  } else if (inputCols(S, kB) != outputCols(S)) {
    return raiseError(S, "numInputColsDiffer");
  }
  if (isInputDynamicallySized(S, kA))
    tqSetInputPortMatrixDimensions(S, kA, rows, rows);
  else if (inputRows(S, kA) != rows)
    rowsDiffer(S);
}

namespace {

void setFBSubPortComplexity(TesStruct *S, int port, int complexity, bool isOutput) {
  if (isOutput)
    tqSetOutputPortComplexSignal(S, port, complexity);
  else
    tqSetInputPortComplexSignal(S, port, complexity);
  const int a = tqGetInputPortComplexSignal(S, kA);
  const int b = tqGetInputPortComplexSignal(S, kB);
  const int y = tqGetOutputPortComplexSignal(S, 0);
  const int e = (a == 1 || b == 1) ? 1 : (a == 0 && b == 0 ? 0 : -1);
  if (y == -1) {
    if (e != -1) tqSetOutputPortComplexSignal(S, 0, e);
    return;
  }
  if (e != -1 && e != y) return raiseError(S, e == 1 ? "outNotCmplxInCmplx" : "outNotRealInputsReal");
  if (a == -1 && b == -1) return;
  if (a == -1 || b == -1) {
    const int unset = a == -1 ? kA : kB;
    const int other = a == -1 ? b : a;
    if (y == 0)
      tqSetInputPortComplexSignal(S, unset, 0);
    else if (other == 0)
      tqSetInputPortComplexSignal(S, unset, 1);
  }
  // The fixed-point kernels divide by the stored diagonal: a complex A needs a unit or real one.
  if (tqGetInputPortComplexSignal(S, kA) == 1 && !isInputDynamicallyTyped(S, kA) && !useFBSubFloatingPointPath(S) &&
      paramInt(S, param::kUnitDiagonal) != 1 && paramInt(S, param::kRealDiagonal) != 1)
    raiseError(S, "inputDiagonalNotReal");
}

}  // namespace

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) { setFBSubPortComplexity(S, port, c, false); }
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) { setFBSubPortComplexity(S, port, c, true); }

namespace {

constexpr unsigned kAcceptedTypes = 8791;

bool isFloatId(int id) { return id == 0 || id == 1; }

}  // namespace

void mdlSetInputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 0, nullptr, kAcceptedTypes, 0)) return;
  if (isFloatId(t)) return void(checkAndSetAllPortsToDblOrSngl(S, t));
  if (!tqSetInputPortDataType(S, port, t)) return;
  if (anyInputOrOutputDtypesFloat(S)) return raiseSharedError(S, "inputOutputTypesDiffer");
  int wl = 0, fl = 0;
  if (port == kA && isOutputDynamicallyTyped(S, 0) && getFBSubOutputWordFracLength(S, &wl, &fl))
    dspSetOutputPortFixpt(S, 0, wl, fl, 1, 2, 0);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 1, nullptr, kAcceptedTypes, 0)) return;
  if (isFloatId(t)) return void(checkAndSetAllPortsToDblOrSngl(S, t));
  if (!tqSetOutputPortDataType(S, port, t)) return;
  if (anyInputOrOutputDtypesFloat(S)) return raiseSharedError(S, "inputOutputTypesDiffer");
  if (paramInt(S, param::kOutputMode) == 2) {
    if (isInputDynamicallyTyped(S, kA)) tqSetInputPortDataType(S, kA, t);
    return;
  }
  int wl = 0, fl = 0;
  if (isOutputPortFixpt(S, 0) && paramInt(S, param::kOutputMode) == 0 && getFBSubOutputWordFracLength(S, &wl, &fl) &&
      (dspGetOutputPortWordLength(S, 0) != wl || dspGetOutputPortFracLength(S, 0) != fl))
    raiseSharedError(S, "outputAndSettingTypeMismatch");
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  const bool aUnset = isInputDynamicallyTyped(S, kA);
  const bool bUnset = isInputDynamicallyTyped(S, kB);
  const bool yUnset = isOutputDynamicallyTyped(S, 0);
  if (aUnset && bUnset && yUnset) {
    const int t = kSystemObject ? 0 : tsGetDefaultDataTypeFromBlockContext(S);
    tqSetOutputPortDataType(S, 0, t);
    tqSetInputPortDataType(S, kA, t);
    tqSetInputPortDataType(S, kB, t);
  } else if (aUnset && !bUnset) {
    mdlSetInputPortDataType(S, kA, tqGetInputPortDataType(S, kB));
  } else if (aUnset && bUnset) {
    const int t = tqGetOutputPortDataType(S, 0);
    tqSetInputPortDataType(S, kA, t);
    tqSetInputPortDataType(S, kB, t);
  } else if (bUnset) {
    tqSetInputPortDataType(S, kB, tqGetInputPortDataType(S, kA));
  }
}

void mdlSetWorkWidths(TesStruct *S) {
  if (!tqSetNumRunTimeParams(S, 0)) return raiseSharedError(S, "rtpAllocFailed");
  tqSupportsMultipleExecInstances(S, true);
}

}  // namespace fwdbacksubst
