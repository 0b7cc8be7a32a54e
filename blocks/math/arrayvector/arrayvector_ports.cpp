// Array-vector parameters, ports, dimensions, complexity and work widths.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>

#include <vector>

#include "arrayvector_methods.h"
#include "elementary/math_messages.h"

namespace arrayvector {

using namespace DSPTesCommon;
using mathblk::hasError;
using mathblk::paramDouble;
using mathblk::paramInt;
using mathblk::raiseError;
using mathblk::raiseSharedError;

int operation(const TesStruct *S) { return paramInt(S, kOperation); }
bool vFromPort(const TesStruct *S) { return paramDouble(S, kSource) == 1.0; }

Geometry geometryOf(int numDims, const int *dims, int width, int d) {
  Geometry g;
  if (numDims >= 2 && dims) {
    g.len = d <= numDims ? dims[d - 1] : 1;
    for (int i = 0; i < numDims; ++i) {
      if (i < d - 1) g.low *= dims[i];
      if (i > d - 1) g.high *= dims[i];
    }
  } else if (d == 1) {
    g.len = width;
  } else {
    g.low = width;
  }
  return g;
}

Geometry inputGeometry(TesStruct *S) {
  return geometryOf(tqGetInputPortNumDimensions(S, 0), tqGetInputPortDimensions(S, 0), tqGetInputPortWidth(S, 0),
                    paramInt(S, kDimension));
}

namespace {

resource_core::BaseMsgID &vFragment(resource_core::BaseMsgID &id) { return mathblk::fragment(id, "mapBlkVectorV"); }

// Element count of the dialog V, -1 after an error.
int dialogVCount(TesStruct *S) {
  resource_core::BaseMsgID name;
  dspParam v(S, PRODUCT_PREFIX_DSP, kVector, vFragment(name));
  if (hasError(S) || !v.isValid()) return -1;
  return v.getNumberOfElements();
}

bool dialogVComplex(TesStruct *S, bool *complex) {
  resource_core::BaseMsgID name;
  dspParam v(S, PRODUCT_PREFIX_DSP, kVector, vFragment(name));
  if (hasError(S)) return false;
  *complex = v.isComplex();
  return true;
}

void dimensionCheck(TesStruct *S, int numDims) {
  const int d = paramInt(S, kDimension);
  if (!((numDims >= 2 && d > numDims) || (numDims == 1 && d > 2))) return;
  static const char *const keys[4] = {"multiplyAlongDimWrong", "divideAlongDimWrong", "addAlongDimWrong",
                                      "subtractAlongDimWrong"};
  const int op = operation(S);
  if (op >= 1 && op <= 4) raiseError(S, keys[op - 1]);
}

void setDimsMode(TesStruct *S, int port, int mode) {
  tqSetInputPortDimensionsMode(S, port, mode);
  if (port == 0) tqSetOutputPortDimensionsMode(S, 0, mode);
  if (port == 1 && mode == 1) {
    tqSetInputPortDimensionsMode(S, 0, 1);
    tqSetOutputPortDimensionsMode(S, 0, 1);
  }
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, 22)) return;
  tqSetYFcnParamTunable(S, kVector, paramDouble(S, kSource) != 1.0);
  tqAllowSignalsWithMoreThan2D(S);
  const bool fromPort = vFromPort(S);
  if (!tqSetNumInputPorts(S, fromPort ? 2 : 1)) return;
  for (int port = fromPort ? 1 : 0; port >= 0; --port)
    if (!inherited_ports::setInputPort(S, port, {.overWritable = port == 0, .inheritDimensionsMode = true})) return;
  if (!tqSetNumOutputPorts(S, 1) || !inherited_ports::setOutputPort(S, 0, {.inheritDimensionsMode = true})) return;
  tqSetOutputPortOverwritesInputPort(S, 0, 0);
  tqRegMdlSetInputPortDimensionsModeFcn(S, setDimsMode);
  tqRegisterOutputPortMinMaxPrmIndices(S, 0, 6, 7);
  tqSetVELCG(S, true);
  tqSetUserData(S, nullptr);
  tqSetModelReferenceNormalModeSupport(S, 2);
  dspEnableVEL33PlusCodeGen(S);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, 0x23280002);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, kOperation, 1, 4)) return;
  static const char *const fragments[4] = {"mapBlkMultDimension", "mapBlkDivDimension", "mapBlkAddDimension",
                                           "mapBlkSubDimension"};
  dspParamCheckerID dimension(PRODUCT_PREFIX_DSP);
  dimension.setDimensionsCheck(1);
  dimension.setTypeCheck(6);
  dimension.setValueClassCheck(1);
  dimension.setValueCheck(7, 1.0, 0);
  resource_core::BaseMsgID name;
  if (!dimension.check(S, kDimension, mathblk::fragment(name, fragments[operation(S) - 1]), 0, 0)) return;
  if (!dspIsPopupParamValid(S, kSource, 1, 2)) return;
  if (!vFromPort(S)) {
    dspParamCheckerID vector(PRODUCT_PREFIX_DSP);
    vector.setDimensionsCheck(2);
    vector.setTypeCheck(6);
    resource_core::BaseMsgID vName;
    if (!vector.check(S, kVector, vFragment(vName), 0, 0)) return;
  }
  mathblk::checkSettings(S, {kVSetting, kProduct, kAccumulator, kOutput}, 2, "sgnFixptWdLenWrong1", kRounding,
                         kOverflow);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port == 1) {
    if (!DimensionsKnown(info->dims, info->numDims)) return;
    if (isInputFullMatrix(S, 1)) return raiseSharedError(S, "inputFullMatrix");
    if (!isInputDynamicallySized(S, 0) && tqGetInputPortWidth(S, 1) != inputGeometry(S).len)
      raiseError(S, "widthVInNotLenA");
    return;
  }
  const bool known = DimensionsKnown(info->dims, info->numDims);
  if (known) {
    dimensionCheck(S, info->numDims);
    if (hasError(S)) return;
    const int L = inputGeometry(S).len;
    if (!vFromPort(S)) {
      const int count = dialogVCount(S);
      if (hasError(S)) return;
      if (count != L) return raiseError(S, "widthVSetNotLenA");
    } else if (!isInputDynamicallySized(S, 1) && tqGetInputPortWidth(S, 1) != L) {
      return raiseError(S, "widthVInNotLenA");
    }
  }
  if (isOutputDynamicallySized(S, 0)) {
    if (info->numDims >= 2) {
      tqSetOutputPortDimensionInfo(S, 0, info);
    } else {
      tqSetOutputPortMatrixDimensions(S, 0, info->width, 1);
    }
  } else if (known) {
    const int n = tqGetOutputPortNumDimensions(S, 0);
    const int *out = tqGetOutputPortDimensions(S, 0);
    if (n < 2) return raiseSharedError(S, "output1D");
    const int an = info->numDims >= 2 ? info->numDims : 2;
    std::vector<int> a(info->dims, info->dims + info->numDims);
    if (info->numDims < 2) a = {info->width, 1};
    if (n != an || !areCorrespondingDimsIdentical(out, a.data(), n)) raiseError(S, "inAOutYDimMismatch");
  }
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (isInputDynamicallySized(S, 0)) {
    if (!tqSetInputPortDimensionInfo(S, 0, info)) return;
    dimensionCheck(S, tqGetInputPortNumDimensions(S, 0));
    if (hasError(S)) return;
  }
  if (!vFromPort(S) || !isInputDynamicallySized(S, 1)) return;
  const int d = paramInt(S, kDimension);
  if (d == 2 && info->numDims <= 2)
    BackPropMatrixToRowVector(S, 1, info);
  else if (info->numDims >= d)
    BackPropArrayToColVector(S, 1, d - 1, info);
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  const int d = paramInt(S, kDimension);
  if (isInputDynamicallySized(S, 0) && isOutputDynamicallySized(S, 0)) {
    int L = 1;
    if (!vFromPort(S)) {
      L = dialogVCount(S);
      if (hasError(S)) return;
    } else if (isInputDynamicallySized(S, 1)) {
      if (!tqSetInputPortMatrixDimensions(S, 1, 1, 1)) return;
    } else {
      L = tqGetInputPortWidth(S, 1);
    }
    std::vector<int> dims(d < 2 ? 2 : d, 1);
    dims[d - 1] = L;
    DimsInfo info = tqGetDefaultDimsInfo();
    info.numDims = static_cast<int>(dims.size());
    info.dims = dims.data();
    info.width = L;
    if (tqSetInputPortDimensionInfo(S, 0, &info)) tqSetOutputPortDimensionInfo(S, 0, &info);
    return;
  }
  if (!vFromPort(S) || !isInputDynamicallySized(S, 1)) return;
  if (isInputDynamicallySized(S, 0)) {
    DimsInfo out = tqGetDefaultDimsInfo();
    out.numDims = tqGetOutputPortNumDimensions(S, 0);
    out.dims = const_cast<int *>(tqGetOutputPortDimensions(S, 0));
    out.width = tqGetOutputPortWidth(S, 0);
    if (d == 2 && out.numDims <= 2)
      BackPropMatrixToRowVector(S, 1, &out);
    else if (out.numDims >= d)
      BackPropArrayToColVector(S, 1, d - 1, &out);
  } else {
    tqSetInputPortMatrixDimensions(S, 1, inputGeometry(S).len, 1);
  }
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetInputPortComplexSignal(S, port, c);
  const int a = tqGetInputPortComplexSignal(S, 0), y = tqGetOutputPortComplexSignal(S, 0);
  int v = -1;
  if (vFromPort(S)) {
    v = tqGetInputPortComplexSignal(S, 1);
  } else {
    bool complex = false;
    if (!dialogVComplex(S, &complex)) return;
    v = complex ? 1 : 0;
  }
  if (operation(S) == kDivide && v == 1) return raiseError(S, "vecVNotReal");
  if (y == -1) {
    if (a == v && a != -1)
      tqSetOutputPortComplexSignal(S, 0, a);
    else if (a == 1 || v == 1)
      tqSetOutputPortComplexSignal(S, 0, 1);
  } else if ((a == v && a != -1 && y != a) || ((a == 1 || v == 1) && y != 1)) {
    raiseError(S, "outYCmplxtyMismatch");
  }
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int y) {
  tqSetOutputPortComplexSignal(S, port, y);
  const int a = tqGetInputPortComplexSignal(S, 0);
  if (vFromPort(S)) {
    const int v = tqGetInputPortComplexSignal(S, 1);
    if (y == 1) {
      if (a == 0 && v == -1)
        tqSetInputPortComplexSignal(S, 1, 1);
      else if (v == 0 && a == -1)
        tqSetInputPortComplexSignal(S, 0, 1);
      else if (a == 0 && v == 0)
        raiseError(S, "outYCmplxtyMismatch");
      return;
    }
    if (a == -1) tqSetInputPortComplexSignal(S, 0, 0);
    if (v == -1) tqSetInputPortComplexSignal(S, 1, 0);
    if (a == 1 || v == 1) raiseError(S, "outYCmplxtyMismatch");
    return;
  }
  bool vc = false;
  if (!dialogVComplex(S, &vc)) return;
  if (y == 1) {
    if (!vc) {
      if (a == -1)
        tqSetInputPortComplexSignal(S, 0, 1);
      else if (a == 0)
        raiseError(S, "outYCmplxtyMismatch");
    }
    return;
  }
  if (a == -1) tqSetInputPortComplexSignal(S, 0, 0);
  if (a == 1) return raiseError(S, "outYCmplxtyMismatch");
  if (vc) raiseError(S, "outYCmplxtyMismatch");
}

void mdlSetWorkWidths(TesStruct *S) {
  if (!vFromPort(S)) {
    if (!tqSetNumRunTimeParams(S, 1)) return raiseSharedError(S, "rtpAllocFailed");
    const int type = vDataType(S);
    if (hasError(S)) return;
    tqRegDlgParamAsRunTimeParam(S, kVector, 0, "VVect", type);
    tqRegisterRunTimeParamMinMaxPrmIndices(S, 0, 4, 5);
  } else if (!tqSetNumRunTimeParams(S, 0)) {
    return raiseSharedError(S, "rtpAllocFailed");
  }
  if (!mathblk::kSystemObject && !tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

}  // namespace arrayvector
