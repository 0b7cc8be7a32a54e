#include <codec/decoder_common.h>

#include <DSPTesCommon.h>
#include <codec/codec_messages.h>
#include <common/lpc_params.h>
#include <entry/integer_as_fixpt.h>
#include <qy.h>

#include <cmath>

namespace codec::decoder {

using namespace DSPTesCommon;
using lpc::paramInt;

namespace {

constexpr int kIndexTypeDefault = 6;  // int32

// int8 .. uint32: the types an index can have, and the built-in integers a codebook can have.
bool isIndexType(int t) { return entry::isBuiltinIntegerType(t); }
bool outputIsIndexType(const TesStruct *S) { return codebookFromDialog(S) && paramInt(S, kOutputType) == -3; }

// A real, full double array of exactly one element, finite, integer valued, within lo..hi.
bool isIntegerScalarIn(const TesStruct *S, int index, double lo, double hi) {
  const qyArray *a = tqGetYFcnParam(S, index);
  if (!a || !qyIsDouble(a) || qyIsComplex(a) || qyIsSparse(a) || qyGetNumberOfElements(a) != 1) return false;
  const double v = qyGetPr(a)[0];
  return std::isfinite(v) && v == std::floor(v) && v >= lo && v <= hi;
}

int defaultType(TesStruct *S) { return kSystemObject ? 0 : tsGetDefaultDataTypeFromBlockContext(S); }

// (rows, columns) of an input port: 2-D or more as first dimension and the rest, 1-D as (width, 1).
void inputGeometry(TesStruct *S, int port, int *rows, int *cols) {
  *rows = *cols = 0;
  if (isInputDynamicallySized(S, port)) return;
  const int width = tqGetInputPortWidth(S, port);
  if (tqGetInputPortNumDimensions(S, port) >= 2) {
    *rows = tqGetInputPortDimensions(S, port)[0];
    *cols = *rows > 0 ? width / *rows : 0;
  } else {
    *rows = width;
    *cols = 1;
  }
}

}  // namespace

bool codebookFromDialog(const TesStruct *S) { return paramInt(S, kSource) == 1; }
int action(const TesStruct *S) { return paramInt(S, kAction); }

void initializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, kNumParams)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  const bool dialog = codebookFromDialog(S);
  for (int i = 0; i < kNumParams; ++i) tqSetYFcnParamTunable(S, i, i == kCodebook && dialog ? 1 : 0);
  const int inputs = dialog ? 1 : 2;
  if (!tqSetNumInputPorts(S, inputs)) return;
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  for (int port = 0; port < inputs; ++port) {
    if (!tqSetInputPortDimensionInfo(S, port, &dynamic)) return;
    tqSetInputPortFrameData(S, port, -1);
    tqSetInputPortDataType(S, port, -1);
    tqSetInputPortComplexSignal(S, port, 0);
    tqSetInputPortDirectFeedThrough(S, port, 1);
    tqSetInputPortOptimOpts(S, port, 1);
    tqSetInputPortOverWritable(S, port, false);
    tqSetInputPortRequiredContiguous(S, port, true);
  }
  if (!tqSetNumOutputPorts(S, 1) || !tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortFrameData(S, 0, -1);
  tqSetOutputPortComplexSignal(S, 0, 0);
  tqSetOutputPortOptimOpts(S, 0, 1);
  const int outType = paramInt(S, kOutputType);
  if (!dialog || outType == -3 || outType == -1 || outType < -3 || outType > 8) {
    tqSetOutputPortDataType(S, 0, -1);
  } else if (outType == -2) {
    if (!dspSetOutputPortFixpt(S, 0, paramInt(S, kWordLength), paramInt(S, kFractionLength),
                               paramInt(S, kIsSigned) == 1, 1, 0))
      return;
  } else {
    tqSetOutputPortDataType(S, 0, outType);
  }
  tqSetVELCG(S, true);
  tqSetNumSampleTimes(S, 1);
  tqSetModelReferenceNormalModeSupport(S, 2);
  dspEnableVEL33PlusCodeGen(S);
  tqSetOptions(S, 0x27280002);
}

void checkParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, kSource, 1, 2)) return;
  if (codebookFromDialog(S)) {
    const qyArray *values = tqGetYFcnParam(S, kCodebook);
    const bool notYetEvaluated = tqGetTesMode(S) == 1 && (!values || qyIsEmpty(values));
    if (!notYetEvaluated) {
      // An empty or complex codebook cannot feed the real output: refused here.
      dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
      checker.setBasicCheck(true, true);
      checker.setComplexityCheck(1);
      resource_core::BaseMsgID name;
      if (!checker.check(S, kCodebook, fragment(name, "mapBlkCodebookValues"), 0, 0)) return;
    }
  }
  if (!dspIsPopupParamValid(S, kAction, 1, 3)) return;
  if (!isIntegerScalarIn(S, kCustomFloat, 0, 1)) return raiseSharedError(S, "custFloatArgWrong");
  if (!isIntegerScalarIn(S, kIsSigned, 0, 1)) return raiseSharedError(S, "isSignedArgWrong");
  if (!isIntegerScalarIn(S, kOutputType, -3, 8)) return raiseSharedError(S, "dataTypeUnknown");
  const bool isSigned = paramInt(S, kIsSigned) != 0;
  resource_core::BaseMsgID name;
  if (!dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, isSigned ? 2 : 1, 128)
           .check(S, kWordLength, fragment(name, "mapBlkWordLength"), 1, 1))
    return raiseSharedError(S, isSigned ? "sgnFixptWdLenWrong" : "unsgnFixptWdLenWrong");
  if (!dspGetFracLengthChecker(PRODUCT_PREFIX_DSP).check(S, kFractionLength, fragment(name, "mapBlkFractionLength"), 1, 1))
    return raiseSharedError(S, "fixptFracLenNotInt");
}

void setInputPortDataType(TesStruct *S, int port, int type, std::string_view typesDifferKey) {
  tqSetInputPortDataType(S, port, type);
  if (type == 8) return raiseError(S, "boolTypeNotSupport");
  if (port == 0) {
    if (!isIndexType(type)) return raiseError(S, "indexTypeNotInt");
    if (outputIsIndexType(S) && isOutputDynamicallyTyped(S, 0)) tqSetOutputPortDataType(S, 0, type);
    return;
  }
  // A built-in integer codebook is binary-point fixed point of fraction length 0; the run time
  // and the generated code copy its elements as they copy any other type's.
  if (type != 0 && type != 1 && !entry::isBuiltinIntegerType(type) && !isInputPortUnitSlopeZeroBiasFixpt(S, 1))
    return raiseSharedError(S, "fixptNotPowTwoSlopeZeroBias");
  if (isOutputDynamicallyTyped(S, 0))
    tqSetOutputPortDataType(S, 0, type);
  else if (tqGetOutputPortDataType(S, 0) != type)
    raiseError(S, typesDifferKey);
}

void setOutputPortDataType(TesStruct *S, int port, int type, std::string_view typesDifferKey) {
  tqSetOutputPortDataType(S, port, type);
  if (type == 8) return raiseError(S, "boolTypeNotSupport");
  if (!codebookFromDialog(S)) {
    // The codebook input takes the output's type under its own rules.
    if (isInputDynamicallyTyped(S, 1)) setInputPortDataType(S, 1, type, typesDifferKey);
    return;
  }
  if (!outputIsIndexType(S)) return;
  if (!isIndexType(type)) return raiseError(S, "outTypeNotIntWhenSameAsInput");
  if (isInputDynamicallyTyped(S, 0)) tqSetInputPortDataType(S, 0, type);
}

void setDefaultPortDataTypes(TesStruct *S, std::string_view typesDifferKey) {
  if (isInputDynamicallyTyped(S, 0)) {
    setInputPortDataType(S, 0, kIndexTypeDefault, typesDifferKey);
    if (hasError(S)) return;
  }
  if (!codebookFromDialog(S)) {
    const bool codebookDynamic = isInputDynamicallyTyped(S, 1), outputDynamic = isOutputDynamicallyTyped(S, 0);
    if (codebookDynamic && outputDynamic) {
      const int type = defaultType(S);
      tqSetInputPortDataType(S, 1, type);
      tqSetOutputPortDataType(S, 0, type);
    } else if (codebookDynamic) {
      tqSetInputPortDataType(S, 1, tqGetOutputPortDataType(S, 0));
    } else if (outputDynamic) {
      tqSetOutputPortDataType(S, 0, tqGetInputPortDataType(S, 1));
    }
  } else if (isOutputDynamicallyTyped(S, 0)) {
    tqSetOutputPortDataType(S, 0, defaultType(S));
  }
}

bool declareCodebookParam(TesStruct *S) {
  const bool dialog = codebookFromDialog(S);
  if (!tqSetNumRunTimeParams(S, dialog ? 1 : 0)) {
    raiseSharedError(S, "rtpAllocFailed");
    return false;
  }
  if (dialog && !tqRegDlgParamAsRunTimeParam(S, kCodebook, 0, "Codebook", tqGetOutputPortDataType(S, 0))) {
    if (!hasError(S)) raiseSharedError(S, "rtpAllocFailed");
    return false;
  }
  return true;
}

void declareMultipleExecInstances(TesStruct *S) {
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

void *refreshCodebook(TesStruct *S) {
  if (!tqUpdateDlgParamAsRunTimeParam(S, 0)) {
    if (!hasError(S)) raiseSharedError(S, "rtpAllocFailed");
    return nullptr;
  }
  return GetRTPDataPtr(S, 0);
}

const void *codebookData(TesStruct *S) {
  return codebookFromDialog(S) ? GetRTPDataPtr(S, 0) : tqGetInputPortSignal(S, 1);
}

int codewordLength(TesStruct *S) {
  if (codebookFromDialog(S)) {
    const qyArray *values = tqGetYFcnParam(S, kCodebook);
    return values ? static_cast<int>(qyGetM(values)) : 0;
  }
  int rows = 0, cols = 0;
  inputGeometry(S, 1, &rows, &cols);
  return rows;
}

int numCodewords(TesStruct *S, bool vector) {
  if (codebookFromDialog(S)) {
    const qyArray *values = tqGetYFcnParam(S, kCodebook);
    if (!values) return 0;
    return static_cast<int>(vector ? qyGetN(values) : qyGetNumberOfElements(values));
  }
  if (!vector) return isInputDynamicallySized(S, 1) ? 0 : tqGetInputPortWidth(S, 1);
  int rows = 0, cols = 0;
  inputGeometry(S, 1, &rows, &cols);
  return cols;
}

uint32_t largestIndexTypeValue(TesStruct *S, int indexTypeId) {
  const int w = dspGetDataTypeWordLength(S, indexTypeId);
  const int s = dspGetDataTypeSignedStatus(S, indexTypeId) ? 1 : 0;
  const int bits = w - s;
  if (bits <= 0) return 0;
  if (bits >= 32) return UINT32_MAX;
  return (uint32_t{1} << bits) - 1;
}

int32_t largestValidIndex(TesStruct *S, int n) {
  const uint32_t last = static_cast<uint32_t>(n) - 1;
  const uint32_t typeMax = largestIndexTypeValue(S, tqGetInputPortDataType(S, 0));
  return static_cast<int32_t>(last < typeMax ? last : typeMax);
}

int checkedElementSize(TesStruct *S, int codewords, int codewordLength) {
  if (codewords < 1 || codewordLength < 1) {
    raiseError(S, "indexQuantCodebkMismatch");
    return 0;
  }
  const int size = tqGetDataTypeSize(S, tqGetOutputPortDataType(S, 0));
  if (size < 1) {
    raiseSharedError(S, "rtpAllocFailed");
    return 0;
  }
  return size;
}

}  // namespace codec::decoder
