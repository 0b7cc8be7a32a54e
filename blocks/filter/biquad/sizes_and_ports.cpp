// The block's shape (parameters, ports, options) and the propagation of port dimensions,
// complexity and data types.
#include <DSPTesCommon.h>
#include <entry/integer_as_fixpt.h>

#include <algorithm>
#include <vector>

#include "biquad_params.h"
#include "block_methods.h"
#include "type_rules.h"

namespace biquad {

namespace {

using namespace DSPTesCommon;

constexpr unsigned kAcceptedTypes = 8791;
constexpr uint32_t kOptions = 0x21280022;

DimsInfo matrixDims(int rows, int cols, int *storage) {
  storage[0] = rows;
  storage[1] = cols;
  DimsInfo d = tqGetDefaultDimsInfo();
  d.width = rows * cols;
  d.numDims = 2;
  d.dims = storage;
  return d;
}

bool setInputMatrix(TesStruct *S, int port, int rows, int cols) {
  int storage[2];
  const DimsInfo d = matrixDims(rows, cols, storage);
  return tqSetInputPortDimensionInfo(S, port, &d);
}

// A signed built-in integer is signed fixed point of its width with fraction length 0 (slope 1,
// bias 0); every fixed-point type of the host, stored as integers or as scaled doubles, has
// binary-point scaling.
bool hasPowerOfTwoSlopeZeroBias(TesStruct *S, int port) {
  const int id = tqGetInputPortDataType(S, port);
  return entry::isBuiltinSignedIntegerType(id) || isBinaryPointType(S, id);
}

// Output port 0 in the sense of the input rules: signed binary-point fixed point (either storage).
bool isOutputSignedBinaryPoint(TesStruct *S) {
  const int id = tqGetOutputPortDataType(S, 0);
  return isBinaryPointType(S, id) && dspGetDataTypeSignedStatus(S, id) == 1;
}

void declareTunability(TesStruct *S) {
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  // The system-object build tunes the coefficients of the separate form.
  if (kSystemObject && coefficientSource(S) == 5) {
    tqSetYFcnParamTunable(S, param::kSosMatrix, 1);
    tqSetYFcnParamTunable(S, param::kSystemDenominator, 1);
    tqSetYFcnParamTunable(S, param::kScaleValues, 1);
  }
}

// Ports 1, 2 and 3 from the shape of one of them. The block build takes b0 b1 b2 and a1 a2 as
// rows (3 x L and 2 x L); the system-object build one row per section (L x 3 both, a0 in column
// 0 of the denominator and not read). Both take the scale values as one row of L + 1 values.
void setCoefficientPortDimensions(TesStruct *S, int port, const DimsInfo *info) {
  const int rows = info->dims[0];
  const int cols = info->numDims > 1 ? info->dims[1] : 1;
  int L = 0;
  if (port == 3) {
    if (rows != 1) return raiseError(S, "biquadScaleValWrongSize");
    L = cols - 1;
  } else if constexpr (kSystemObject) {
    if (cols != 3) return raiseError(S, port == 1 ? "sosNumeratorWrongSize" : "sosDenominatorWrongSize");
    L = rows;
  } else {
    if (rows != 4 - port) return raiseError(S, port == 1 ? "biquadNumeratorWrongSize" : "biquadDenominatorWrongSize");
    L = cols;
  }
  const int inputs = tqGetNumInputPorts(S);
  for (int i = 1; i < inputs; ++i) {
    if (i == port) continue;
    const bool ok = i == 3 ? setInputMatrix(S, i, 1, L + 1)
                    : kSystemObject ? setInputMatrix(S, i, L, 3)
                                    : setInputMatrix(S, i, 4 - i, L);
    if (!ok) return;
  }
}

bool coefficientWordLengthsDiffer(TesStruct *S) {
  std::vector<int> lengths;
  for (int i = 1; i < tqGetNumInputPorts(S); ++i)
    if (!isInputDynamicallyTyped(S, i)) lengths.push_back(dspGetInputPortWordLength(S, i));
  if (lengths.size() < 2) return false;
  const auto [lo, hi] = std::minmax_element(lengths.begin(), lengths.end());
  return *lo != *hi;
}

void checkCoefficientWordLengths(TesStruct *S) {
  if (coefficientWordLengthsDiffer(S)) raiseError(S, "coeffWordLengthsDiffer");
}

bool anyCoefficientPortTyped(TesStruct *S) {
  for (int i = 1; i < tqGetNumInputPorts(S); ++i)
    if (!isInputDynamicallyTyped(S, i)) return true;
  return false;
}

void propagateCoefficientPortTypes(TesStruct *S) {
  const int n = tqGetNumInputPorts(S);
  int type = -1;
  for (int i = 1; i < n && type < 0; ++i)
    if (!isInputDynamicallyTyped(S, i)) type = tqGetInputPortDataType(S, i);
  if (type < 0) type = tqGetInputPortDataType(S, 0);
  for (int i = 1; i < n; ++i)
    if (isInputDynamicallyTyped(S, i)) tqSetInputPortDataType(S, i, type);
  checkCoefficientWordLengths(S);
}

bool outputMatchesSettings(TesStruct *S) {
  if (!isBinaryPointType(S, tqGetOutputPortDataType(S, 0))) return true;
  int wl = 0, fl = 0;
  if (!getBiquadOutputWordFracLength(S, &wl, &fl)) return true;
  return dspGetOutputPortWordLength(S, 0) == wl && dspGetOutputPortFracLength(S, 0) == fl;
}

void setOutputFixpt(TesStruct *S, int wl, int fl, int last) {
  dspSetOutputPortFixpt(S, 0, wl, fl, 1, OVERRIDE_DTYPE_INTERNAL, last);
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqAllowSignalsWithMoreThan2D(S);
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  declareTunability(S);

  if (!tqSetNumOutputPorts(S, 1)) return;
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortFrameData(S, 0, -1);
  tqSetOutputPortDataType(S, 0, -1);
  tqSetOutputPortComplexSignal(S, 0, -1);

  int inputs = 1;
  if (coeffsFromPorts(S)) inputs = paramDouble(S, param::kScaleValuesPresent) == 2.0 ? 3 : 4;
  if (!tqSetNumInputPorts(S, inputs)) return;
  for (int i = 0; i < inputs; ++i) {
    if (!tqSetInputPortDimensionInfo(S, i, &dynamic)) return;
    tqSetInputPortFrameData(S, i, -1);
    tqSetInputPortComplexSignal(S, i, i == 3 ? 0 : -1);
    tqSetInputPortDataType(S, i, -1);
    tqSetInputPortRequiredContiguous(S, i, true);
    tqSetInputPortDirectFeedThrough(S, i, 1);
    // The coefficient ports fix the section count: they take fixed-size signals only.
    if (i > 0) tqSetInputPortDimensionsMode(S, i, 0);
  }

  if (paramInt(S, param::kInputProcessing) == 1) {
    tqSetInputPortOptimOpts(S, 0, 1);
    tqSetOutputPortOptimOpts(S, 0, 1);
    tqSetInputPortOverWritable(S, 0, true);
    tqSetOutputPortOverwritesInputPort(S, 0, 0);
    tqSetInputPortDimensionsMode(S, 0, -1);
    tqSetOutputPortDimensionsMode(S, 0, -1);
    tqRegMdlSetInputPortDimensionsModeFcn(S, biquadSetInputPortDimensionsMode);
  } else {
    if (!tqIsStandaloneRecord(S)) tqMdlUpdateIsEmpty(S, false);
    tqSetInputPortOptimOpts(S, 0, 0);
    tqSetOutputPortOptimOpts(S, 0, 2);
    tqSetInputPortDimensionsMode(S, 0, 0);
    tqSetOutputPortDimensionsMode(S, 0, 0);
  }

  tqSetNumSampleTimes(S, 1);
  tqSetUserData(S, nullptr);
  tqSetModelReferenceNormalModeSupport(S, 2);
  dspEnableVEL33PlusCodeGen(S);
  tqSetVELCG(S, true);
  tqSetCrlReplacementEnabled(S, true);
  tqSetOptions(S, kOptions);
}

void biquadSetInputPortDimensionsMode(TesStruct *S, int port, int mode) {
  tqSetInputPortDimensionsMode(S, port, mode);
  if (port == 0) tqSetOutputPortDimensionsMode(S, 0, mode);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port == 0) {
    if (isOutputDynamicallySized(S, 0)) tqSetOutputPortDimensionInfo(S, 0, info);
    return;
  }
  // Every coefficient port is a matrix (its column count is the section count).
  if (!isInput2D(S, port)) return raiseSharedError(S, "inputNot2D");
  setCoefficientPortDimensions(S, port, info);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (isInputDynamicallySized(S, 0)) tqSetInputPortDimensionInfo(S, 0, info);
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  if (isInputDynamicallySized(S, 0)) {
    int storage[2];
    const DimsInfo d = matrixDims(1, 1, storage);
    tqSetInputPortDimensionInfo(S, 0, &d);
    tqSetOutputPortDimensionInfo(S, 0, &d);
  }
  if (tqGetNumInputPorts(S) > 1 && isInputDynamicallySized(S, 1)) {
    if (!setInputMatrix(S, 1, kSystemObject ? 1 : 3, kSystemObject ? 3 : 1)) return;
    if (!setInputMatrix(S, 2, kSystemObject ? 1 : 2, kSystemObject ? 3 : 1)) return;
    if (tqGetNumInputPorts(S) == 4) setInputMatrix(S, 3, 1, 2);
  }
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity) {
  tqSetInputPortComplexSignal(S, port, complexity);
  if (coeffsFromPorts(S)) {
    if (port != 0) {
      const int partner = port == 1 ? 2 : 1;
      const int known = tqGetInputPortComplexSignal(S, partner);
      if (known == -1)
        tqSetInputPortComplexSignal(S, partner, complexity);
      else if (known != complexity)
        raiseError(S, "numDenomCplxtyDiffer");
    }
    bool anyComplex = false, allReal = true;
    for (int i = 0; i < tqGetNumInputPorts(S); ++i) {
      const int c = tqGetInputPortComplexSignal(S, i);
      anyComplex = anyComplex || c == 1;
      allReal = allReal && c == 0;
    }
    if (anyComplex)
      tqSetOutputPortComplexSignal(S, 0, 1);
    else if (allReal)
      tqSetOutputPortComplexSignal(S, 0, 0);
    return;
  }
  const bool complex = complexity == 1 || isSosMatrixComplex(S);
  tqSetOutputPortComplexSignal(S, 0, complex ? 1 : 0);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity) {
  tqSetOutputPortComplexSignal(S, port, complexity);
  if (coeffsFromPorts(S)) {
    if (complexity != 0) {
      if (tqGetInputPortComplexSignal(S, 1) != 1 && tqGetInputPortComplexSignal(S, 2) != 1)
        tqSetInputPortComplexSignal(S, 0, 1);
      return;
    }
    for (int i = 0; i <= 2; ++i) {
      const int c = tqGetInputPortComplexSignal(S, i);
      if (c == -1) {
        tqSetInputPortComplexSignal(S, i, 0);
      } else if (c == 1) {
        raiseSharedError(S, "inNotRealValOutRealVal");
        return;
      }
    }
    return;
  }
  const bool coeffsComplex = isSosMatrixComplex(S);
  if (hasError(S)) return;
  const int input = tqGetInputPortComplexSignal(S, 0);
  if (complexity != 0) {
    if (input == -1 && !coeffsComplex) tqSetInputPortComplexSignal(S, 0, 1);
    return;
  }
  if (input == -1) {
    tqSetInputPortComplexSignal(S, 0, 0);
    if (coeffsComplex) raiseError(S, "coeffsNotRealVal");
  } else if (input == 1) {
    raiseSharedError(S, "inNotRealValOutRealVal");
  }
}

void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId) {
  tqSetInputPortDataType(S, port, dataTypeId);
  if (!dspIsDataTypeSupported(S, dataTypeId, PRODUCT_PREFIX_DSP, PORT_DIRECTION_INPUT, nullptr, kAcceptedTypes, 0))
    return;
  if (isInputFloat(S, port)) {
    if (!checkAndSetAllPortsToDblOrSngl(S, dataTypeId)) return;
    return checkCoefficientWordLengths(S);
  }
  checkFullPrecisionProductAmbiguity(S);
  if (hasError(S)) return;
  if (anyInputOrOutputDtypesFloat(S)) return raiseSharedError(S, "inputOutputTypesDiffer");
  if (!isSignedFixptOrInteger(S, tqGetInputPortDataType(S, port))) return raiseSharedError(S, "inputNotSignFixpt");
  if (!hasPowerOfTwoSlopeZeroBias(S, port)) return raiseSharedError(S, "fixptNotPowTwoSlopeZeroBias");
  if (isOutputDynamicallyTyped(S, 0)) {
    if (port != 0) {
      if (paramInt(S, param::kOutputMode) == 0) setOutputFixpt(S, paramInt(S, 40), paramInt(S, 41), port);
    } else {
      int wl = 0, fl = 0;
      if (getBiquadOutputWordFracLength(S, &wl, &fl)) setOutputFixpt(S, wl, fl, 0);
    }
    return checkCoefficientWordLengths(S);
  }
  if (!isOutputSignedBinaryPoint(S)) return raiseSharedError(S, "outputNotSignFixpt");
  if (port == 0 && !outputMatchesSettings(S)) return raiseSharedError(S, "outputAndSettingTypeMismatch");
  checkCoefficientWordLengths(S);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId) {
  tqSetOutputPortDataType(S, port, dataTypeId);
  if (!dspIsDataTypeSupported(S, dataTypeId, PRODUCT_PREFIX_DSP, PORT_DIRECTION_OUTPUT, nullptr, kAcceptedTypes, 0))
    return;
  if (dataTypeId == tes::kTypeDouble || dataTypeId == tes::kTypeSingle) {
    checkAndSetAllPortsToDblOrSngl(S, dataTypeId);
    return checkCoefficientWordLengths(S);
  }
  checkFullPrecisionProductAmbiguity(S);
  if (hasError(S)) return;
  if (anyInputOrOutputDtypesFloat(S)) return raiseSharedError(S, "inputOutputTypesDiffer");
  if (!isOutputSignedBinaryPoint(S)) return raiseSharedError(S, "outputNotSignFixpt");
  for (int i = 0; i < tqGetNumInputPorts(S); ++i) {
    if (isInputDynamicallyTyped(S, i)) continue;
    if (!isSignedFixptOrInteger(S, tqGetInputPortDataType(S, i))) return raiseSharedError(S, "inputNotSignFixpt");
    if (!hasPowerOfTwoSlopeZeroBias(S, i)) return raiseSharedError(S, "fixptNotPowTwoSlopeZeroBias");
  }
  if (paramInt(S, param::kOutputMode) == 0 &&
      (dspGetOutputPortWordLength(S, 0) != paramInt(S, 40) || dspGetOutputPortFracLength(S, 0) != paramInt(S, 41)))
    return raiseSharedError(S, "outputAndSettingTypeMismatch");
  if (isInputDynamicallyTyped(S, 0)) {
    const int outputMode = paramInt(S, param::kOutputMode);
    const int accMode = paramInt(S, param::kAccumulatorMode);
    const bool followsInput = outputMode == 2 ||
                              (outputMode == 4 && (accMode == 2 || (accMode == 3 && paramInt(S, param::kProductMode) == 2)));
    if (followsInput) tqSetInputPortDataType(S, 0, dataTypeId);
  } else if (!outputMatchesSettings(S)) {
    return raiseSharedError(S, "backPropFixptMismatchSpec");
  }
  checkCoefficientWordLengths(S);
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  if (isInputDynamicallyTyped(S, 0) && isOutputDynamicallyTyped(S, 0)) {
    if (anyCoefficientPortTyped(S)) {
      propagateCoefficientPortTypes(S);
      tqSetInputPortDataType(S, 0, tqGetInputPortDataType(S, 1));
      checkFullPrecisionProductAmbiguity(S);
      int wl = 0, fl = 0;
      if (!hasError(S) && getBiquadOutputWordFracLength(S, &wl, &fl)) setOutputFixpt(S, wl, fl, 0);
    } else {
      const int d = tsGetDefaultDataTypeFromBlockContext(S);
      for (int i = 0; i < tqGetNumInputPorts(S); ++i)
        if (isInputDynamicallyTyped(S, i)) tqSetInputPortDataType(S, i, d);
      tqSetOutputPortDataType(S, 0, d);
    }
    return;
  }
  if (isInputDynamicallyTyped(S, 0)) tqSetInputPortDataType(S, 0, tqGetOutputPortDataType(S, 0));
  propagateCoefficientPortTypes(S);
}

}  // namespace biquad
