// The LU block's shape, parameter checks and the propagation of dimensions, complexity and data
// types.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>

#include <linalg_services/linalg_services.h>

#include "../common/linalg_build.h"
#include "../common/square_ports.h"
#include "lu_block.h"
#include "lu_fixpt_rules.h"

namespace lufactor {

using namespace DSPTesCommon;
using namespace linalg;

namespace {

constexpr uint32_t kOptions = 0x23280002;
constexpr int kUint32 = 7;
constexpr int kBoolean = 8;
constexpr unsigned kAcceptedTypes = 8791;
constexpr unsigned kPivotTypes = 131;

bool isFloatId(int id) { return id == 0 || id == 1; }

bool singularOutput(const TesStruct *S) { return paramDouble(S, param::kSingularOutput) != 0.0; }

void mismatch(TesStruct *S) { raiseError(S, "luFactDataTypeMismatch"); }

// Sets an unknown port to t; a known port must already hold t.
bool agreeInput(TesStruct *S, int t) {
  const int cur = tqGetInputPortDataType(S, 0);
  if (cur == -1) return tqSetInputPortDataType(S, 0, t);
  return cur == t;
}
bool agreeOutput(TesStruct *S, int port, int t) {
  const int cur = tqGetOutputPortDataType(S, port);
  if (cur == -1) return tqSetOutputPortDataType(S, port, t);
  return cur == t;
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);

  if (!tqSetNumInputPorts(S, 1)) return;
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetInputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetInputPortFrameData(S, 0, -1);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetInputPortComplexSignal(S, 0, -1);
  tqSetInputPortRequiredContiguous(S, 0, true);
  tqSetInputPortOptimOpts(S, 0, 1);
  tqSetInputPortDataType(S, 0, -1);
  // A real input that range logging sends down the fixed-point cache in a normal run keeps its
  // own buffer.
  tqSetInputPortOverWritable(
      S, 0, !(linalg::isRangeLogging(S) && tqGetInputPortComplexSignal(S, 0) == 0 && tqGetTesMode(S) == 0));

  const int outputs = singularOutput(S) ? 3 : 2;
  if (!tqSetNumOutputPorts(S, outputs)) return;
  for (int p = 0; p < 2; ++p) {
    if (!tqSetOutputPortDimensionInfo(S, p, &dynamic)) return;
    tqSetOutputPortFrameData(S, p, 0);
    tqSetOutputPortOptimOpts(S, p, 1);
    tqSetOutputPortDataType(S, p, -1);
  }
  tqSetOutputPortComplexSignal(S, 0, -1);
  tqSetOutputPortComplexSignal(S, 1, 0);
  tqSetOutputPortOverwritesInputPort(S, 0, 0);
  if (outputs == 3) {
    if (!tqSetOutputPortVectorDimension(S, 2, 1)) return;
    tqSetOutputPortFrameData(S, 2, 0);
    tqSetOutputPortComplexSignal(S, 2, 0);
    tqSetOutputPortDataType(S, 2, kBoolean);
  }
  tqRegisterOutputPortMinMaxPrmIndices(S, 0, param::kOutputMin, param::kOutputMax);
  // The factorization runs over the compiled matrix.
  inherited_ports::takeFixedSizeSignalsOnly(S);
  tqSetNumDWork(S, 0);
  tqSetUserData(S, nullptr);
  dspEnableVEL33PlusCodeGen(S);
  tqSetArrayLayoutForCodeGen(S, 3);
  tqSetVELCG(S, true);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, kOptions);
}

void mdlCheckParameters(TesStruct *S) {
  if (!isWholeScalarInRange(S, param::kSingularOutput, 0, 1)) return raiseError(S, "singStatWrongValue");
  checkProductAccumulatorOutput(S, param::kProductMode, param::kAccumulatorMode, param::kOutputMode, param::kRounding,
                                param::kOverflow);
}

namespace {

// Once the input's order N is known, an output 0 sized before it (from the block it feeds) must be
// the N x N the factorization writes. P needs no check of its own: each of the two output setters
// sizes the other output while it is dynamic, so P's length is output 0's order.
void checkOutputsFitInput(TesStruct *S) {
  if (!outputIsSquareOfOrder(S, 0, inputOrder(S))) raiseSharedError(S, "outputNotSquareMatrix");
}

}  // namespace

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (!isInputScalar(S, 0) && !isInputSquareMatrix(S, 0)) return raiseSharedError(S, "inputNotSquareMatrix");
  checkOutputsFitInput(S);
  if (hasError(S)) return;
  const int n = info->dims[0];
  if (isOutputDynamicallySized(S, 0)) {
    if (isInputOriented(S, 0)) {
      if (!tqSetOutputPortDimensionInfo(S, 0, info)) return;
    } else if (!tqSetOutputPortMatrixDimensions(S, 0, n, n)) {
      return;
    }
  }
  if (isOutputDynamicallySized(S, 1)) tqSetOutputPortVectorDimension(S, 1, n);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (port == 2) return;
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (port == 0) {
    const int *d = tqGetOutputPortDimensions(S, 0);
    if (!isOutputScalar(S, 0) && (tqGetOutputPortNumDimensions(S, 0) != 2 || d[0] != d[1])) return raiseSharedError(S, "outputNotSquareMatrix");
    if (!isOutputScalar(S, 0) && isInputDynamicallySized(S, 0) && !tqSetInputPortDimensionInfo(S, 0, info)) return;
    if (isOutputDynamicallySized(S, 1)) tqSetOutputPortVectorDimension(S, 1, d[0]);
    return checkOutputsFitInput(S);
  }
  if (isOutputOriented(S, 1)) return raiseSharedError(S, "outputNot1D");
  const int n = info->dims[0];
  if (!isOutputScalar(S, 1) && isInputDynamicallySized(S, 0) && !tqSetInputPortMatrixDimensions(S, 0, n, n)) return;
  if (isOutputDynamicallySized(S, 0)) tqSetOutputPortMatrixDimensions(S, 0, n, n);
  checkOutputsFitInput(S);
}

namespace {

void propagateLUComplexity(TesStruct *S, int port, int complexity, bool isOutput) {
  if (tqGetNumOutputPorts(S) < 1) return raiseError(S, "noOutputsError");
  if (tqGetNumInputPorts(S) != 1) return raiseError(S, "noInputsError");
  if (isOutput)
    tqSetOutputPortComplexSignal(S, port, complexity);
  else
    tqSetInputPortComplexSignal(S, port, complexity);
  int ci = tqGetInputPortComplexSignal(S, 0);
  const int co = tqGetOutputPortComplexSignal(S, 0);
  if (ci == -1) {
    tqSetInputPortComplexSignal(S, 0, co);
    return;
  }
  if (co == -1) {
    tqSetOutputPortComplexSignal(S, 0, ci);
  } else if (ci != co) {
    return raiseSharedError(S, ci == 1 ? "outputNotComplexInCplx" : "outNotRealInReal");
  }
  if (ci == 1 && !isInputDynamicallyTyped(S, 0) && !isInputFloat(S, 0))
    raiseSharedError(S, "inputFixptLgCplxNotSupp");
}

}  // namespace

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity) {
  propagateLUComplexity(S, port, complexity, false);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity) {
  if (port != 0) return void(tqSetOutputPortComplexSignal(S, port, 0));
  propagateLUComplexity(S, port, complexity, true);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 0, nullptr, kAcceptedTypes, 0)) return;
  if (!tqSetInputPortDataType(S, port, t)) return;
  if (isFloatId(t)) {
    if (!agreeOutput(S, 0, t) || !agreeOutput(S, 1, t)) mismatch(S);
    return;
  }
  if (!agreeOutput(S, 1, kUint32)) return mismatch(S);
  int wl = 0, fl = 0;
  if (!isOutputDynamicallyTyped(S, 0)) {
    if (!luOutputTypeMatchesSettings(S, 0)) raiseSharedError(S, "outputAndSettingTypeMismatch");
  } else if (getLUOutputWordFracLength(S, &wl, &fl)) {
    dspSetOutputPortFixpt(S, 0, wl, fl, 1, 2, 0);
  }
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int t) {
  if (port == 2) return;
  if (!tqSetOutputPortDataType(S, port, t)) return;
  if (port == 0) {
    if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 1, nullptr, kAcceptedTypes, 0)) return;
    if (isFloatId(t)) {
      if (!agreeInput(S, t) || !agreeOutput(S, 1, t)) mismatch(S);
      return;
    }
    if (paramInt(S, param::kOutputMode) != 2) {
      if (!luOutputTypeMatchesSettings(S, 0)) return raiseSharedError(S, "outputAndSettingTypeMismatch");
    } else if (isInputDynamicallyTyped(S, 0)) {
      tqSetInputPortDataType(S, 0, t);
    } else if (dspGetInputPortWordLength(S, 0) != dspGetOutputPortWordLength(S, 0) ||
               dspGetInputPortFracLength(S, 0) != dspGetOutputPortFracLength(S, 0)) {
      return raiseError(S, "fixptBackPropWrongType");
    }
    if (!agreeOutput(S, 1, kUint32)) mismatch(S);
    return;
  }
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 1, nullptr, kPivotTypes, 0)) return;
  const int in = tqGetInputPortDataType(S, 0), out0 = tqGetOutputPortDataType(S, 0);
  if (isFloatId(t)) {
    if (!agreeInput(S, t) || !agreeOutput(S, 0, t)) mismatch(S);
  } else if ((in != -1 && isFloatId(in)) || (out0 != -1 && isFloatId(out0))) {
    mismatch(S);
  }
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  const int in = tqGetInputPortDataType(S, 0);
  const int out0 = tqGetOutputPortDataType(S, 0);
  const int out1 = tqGetOutputPortDataType(S, 1);
  if (in == -1 && out0 == -1 && out1 == -1) {
    const int t = kSystemObject ? 0 : tsGetDefaultDataTypeFromBlockContext(S);
    tqSetInputPortDataType(S, 0, t);
    tqSetOutputPortDataType(S, 0, t);
    tqSetOutputPortDataType(S, 1, t);
    return;
  }
  if (out1 != kUint32) {
    const int t = out1 != -1 ? out1 : (out0 != -1 ? out0 : in);
    if (!agreeInput(S, t) || !agreeOutput(S, 0, t) || !agreeOutput(S, 1, t)) mismatch(S);
    return;
  }
  if (in == -1) {
    if (out0 != -1) return void(tqSetInputPortDataType(S, 0, out0));
    tqSetInputPortDataType(S, 0, 4);
  }
  int wl = 0, fl = 0;
  if (isOutputDynamicallyTyped(S, 0) && getLUOutputWordFracLength(S, &wl, &fl)) dspSetOutputPortFixpt(S, 0, wl, fl, 1, 2, 0);
}

void mdlSetWorkWidths(TesStruct *S) { linalg_services::declareMultiExecWorkWidths(S); }

}  // namespace lufactor
