// Propagation of the block's dimensions, complexity, frame data and data types: the output has
// rows1 + rows2 - 1 rows and the trailing dimensions of the multichannel input, is complex when
// either input is, and takes input 1's floating type or the output fixed-point setting.
#include <DSPTesCommon.h>

#include "convcorr_block.h"
#include "convcorr_build.h"

namespace convcorr {

using namespace DSPTesCommon;

namespace {

constexpr unsigned kSupportedTypes = 0x66FF;

// A dimension array from the host allocator, freed on every path.
class DimsArray {
 public:
  explicit DimsArray(int n) : dims_(static_cast<int *>(utCalloc(static_cast<size_t>(n), sizeof(int)))) {}
  ~DimsArray() { utFree(dims_); }
  DimsArray(const DimsArray &) = delete;
  DimsArray &operator=(const DimsArray &) = delete;
  int *get() const { return dims_; }

 private:
  int *dims_;
};

bool isFloatId(int id) { return id == 0 || id == 1; }

DimsInfo inputDims(TesStruct *S, int port) {
  return DimsInfo{tqGetInputPortWidth(S, port), tqGetInputPortNumDimensions(S, port),
                  const_cast<int *>(tqGetInputPortDimensions(S, port)), nullptr};
}

DimsInfo outputDims(TesStruct *S) {
  return DimsInfo{tqGetOutputPortWidth(S, 0), tqGetOutputPortNumDimensions(S, 0),
                  const_cast<int *>(tqGetOutputPortDimensions(S, 0)), nullptr};
}

bool setOneByOne(TesStruct *S, int port, bool output) {
  int dims[2] = {1, 1};
  const DimsInfo info{1, 2, dims, nullptr};
  return output ? tqSetOutputPortDimensionInfo(S, port, &info) : tqSetInputPortDimensionInfo(S, port, &info);
}

// Output rows and trailing dimensions as the known input K and the output show them: the other
// input U gets what makes the output's rows.
void fillUnknownInput(TesStruct *S, int K, int U) {
  const DimsInfo out = outputDims(S);
  const DimsInfo known = inputDims(S, K);
  if (isInputScalar(S, K)) {
    tqSetInputPortDimensionInfo(S, U, &out);
    return;
  }
  const bool knownVector = isInputUnoriented(S, K) || isInputColVector(S, K);
  if (!knownVector) {
    if (out.numDims != known.numDims) return raiseError(S, "inputAndOutputDimsDiffer");
    for (int i = 1; i < out.numDims; ++i)
      if (out.dims[i] != known.dims[i]) return raiseError(S, "inAndOutDimsDifferNotFirst");
    const int m = out.dims[0] - known.dims[0] + 1;
    if (m <= 0) return raiseError(S, "numSmpChanInputNotLessOut");
    tqSetInputPortMatrixDimensions(S, U, m, 1);
    return;
  }
  if (isOutputUnoriented(S, 0) && isInputOriented(S, K)) return raiseError(S, "inAndOutDimsDifferNotFirst");
  const int m = out.dims[0] - known.width + 1;
  if (m < 1) return raiseError(S, "numSmpChanInputNotLessOut");
  if (!isOutputUnoriented(S, 0) && !isOutputColVector(S, 0)) {
    DimsArray dims(out.numDims);
    if (!dims.get()) return raiseSharedError(S, "memoryAllocationFailed");
    int width = m;
    dims.get()[0] = m;
    for (int i = 1; i < out.numDims; ++i) {
      dims.get()[i] = out.dims[i];
      width *= out.dims[i];
    }
    const DimsInfo info{width, out.numDims, dims.get(), nullptr};
    tqSetInputPortDimensionInfo(S, U, &info);
  } else if (isOutputOriented(S, 0) && isInputUnoriented(S, K)) {
    tqSetInputPortMatrixDimensions(S, U, m, 1);
  } else {
    int dims[1] = {m};
    const DimsInfo info{m, 1, dims, nullptr};
    tqSetInputPortDimensionInfo(S, U, &info);
  }
}

// The output word and fraction length the output mode gives once both inputs are typed (0, 3,
// 4); false for other modes or on an error.
bool expectedOutputLengths(TesStruct *S, int *wl, int *fl) {
  switch (paramInt(S, param::kOutputMode)) {
    case 0:
      *wl = paramInt(S, param::kOutputMode + 1);
      *fl = paramInt(S, param::kOutputMode + 2);
      return true;
    case 3: getConvCorrProductOutputWordFracLength(S, wl, fl); return !hasError(S);
    case 4: getConvCorrAccumulatorWordFracLength(S, wl, fl); return !hasError(S);
    default: return false;
  }
}

bool eitherInputSigned(TesStruct *S) { return isInputPortSigned(S, 0) || isInputPortSigned(S, 1); }

}  // namespace

void setConvCorrOutputDimensions(TesStruct *S) {
  const DimsInfo d1 = inputDims(S, 0), d2 = inputDims(S, 1);
  const PortGeometry g1 = inputGeometry(S, 0), g2 = inputGeometry(S, 1);
  if (g1.multiChannel() && g2.multiChannel()) {
    if (d1.numDims != d2.numDims) return raiseError(S, "inputsOutputsDiffDims");
    for (int i = 1; i < d1.numDims; ++i)
      if (d1.dims[i] != d2.dims[i]) return raiseError(S, "inputDimsDiff");
  }
  const int L = g1.rows + g2.rows - 1;
  if ((d1.numDims == 1 && (d2.numDims == 1 || d2.width == 1)) || (d2.numDims == 1 && d1.width == 1)) {
    int dims[1] = {L};
    const DimsInfo info{L, 1, dims, nullptr};
    tqSetOutputPortDimensionInfo(S, 0, &info);
    return;
  }
  const int n = d1.numDims > d2.numDims ? d1.numDims : d2.numDims;
  DimsArray dims(n);
  if (!dims.get()) return raiseSharedError(S, "memoryAllocationFailed");
  dims.get()[0] = L;
  int width = L;
  for (int i = 1; i < n; ++i) {
    int size = 1;
    if (g1.multiChannel())
      size = i < d1.numDims ? d1.dims[i] : 1;
    else if (g2.multiChannel())
      size = i < d2.numDims ? d2.dims[i] : 1;
    dims.get()[i] = size;
    width *= size;
  }
  const DimsInfo info{width, n, dims.get(), nullptr};
  tqSetOutputPortDimensionInfo(S, 0, &info);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (tqGetInputPortWidth(S, 1 - port) != -1) setConvCorrOutputDimensions(S);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  tqSetOutputPortDimensionInfo(S, port, info);
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  const bool sized1 = !isInputDynamicallySized(S, 0), sized2 = !isInputDynamicallySized(S, 1);
  if (isOutputDynamicallySized(S, 0)) {
    if (!sized1 && !sized2) {
      if (!setOneByOne(S, 0, true) || !setOneByOne(S, 0, false)) return;
      setOneByOne(S, 1, false);
      return;
    }
    if (!setOneByOne(S, sized1 ? 1 : 0, false)) return;
    const DimsInfo known = inputDims(S, sized1 ? 0 : 1);
    tqSetOutputPortDimensionInfo(S, 0, &known);
    return;
  }
  if (!sized1 && !sized2) {
    const DimsInfo out = outputDims(S);
    if (!tqSetInputPortDimensionInfo(S, 0, &out)) return;
    setOneByOne(S, 1, false);
    return;
  }
  if (sized1 && sized2) return;
  fillUnknownInput(S, sized1 ? 0 : 1, sized1 ? 1 : 0);
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetInputPortComplexSignal(S, port, c);
  const int out = tqGetOutputPortComplexSignal(S, 0);
  if (c == 1) {
    if (isInputPortUnsignedFixpt(S, port)) return raiseSharedError(S, "unsgnFixptNotReal");
    if (out == -1) {
      tqSetOutputPortComplexSignal(S, 0, 1);
    } else if (out == 0) {
      raiseError(S, "inCmplxtyPropError");
    }
    return;
  }
  const int c1 = tqGetInputPortComplexSignal(S, 0), c2 = tqGetInputPortComplexSignal(S, 1);
  if (c1 == -1 || c2 == -1) return;
  const int expected = c1 == 1 || c2 == 1 ? 1 : 0;
  if (out == -1)
    tqSetOutputPortComplexSignal(S, 0, expected);
  else if (out != expected)
    raiseError(S, "inCmplxtyPropError");
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetOutputPortComplexSignal(S, port, c);
  if (c == 1) {
    if (isOutputPortUnsignedFixpt(S, 0)) raiseSharedError(S, "unsgnFixptNotReal");
    return;
  }
  if (c != 0) return;
  for (int p = 0; p < 2; ++p)
    if (tqGetInputPortComplexSignal(S, p) == -1) tqSetInputPortComplexSignal(S, p, 0);
  if (isInputComplex(S, 0) || isInputComplex(S, 1)) raiseError(S, "outCmplxtyPropError");
}

void mdlSetInputPortDataType(TesStruct *S, int port, int id) {
  if (!dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 0, nullptr, kSupportedTypes, 0)) return;
  if (isFloatId(id)) {
    checkAndSetAllPortsToDblOrSngl(S, id);
    return;
  }
  if (!tqSetInputPortDataType(S, port, id)) return;
  if (paramInt(S, param::kDomain) != kTimeDomain) return raiseError(S, "compDomainNotTime");
  const bool bothTyped = !isInputDynamicallyTyped(S, 0) && !isInputDynamicallyTyped(S, 1);
  const int outputMode = paramInt(S, param::kOutputMode);
  int wl = 0, fl = 0;
  if (isOutputDynamicallyTyped(S, 0)) {
    if (port == 0 && outputMode == 2) {
      tqSetOutputPortDataType(S, 0, id);
      return;
    }
    int pwl = 0, pfl = 0, awl = 0, afl = 0;
    const bool productKnown = productOutputResolvable(S);
    if (productKnown) {
      getConvCorrProductOutputWordFracLength(S, &pwl, &pfl);
      if (hasError(S)) return;
    }
    if (accumulatorResolvable(S)) {
      getConvCorrAccumulatorWordFracLength(S, &awl, &afl);
      if (hasError(S)) return;
    }
    switch (outputMode) {
      case 0:
        wl = paramInt(S, param::kOutputMode + 1);
        fl = paramInt(S, param::kOutputMode + 2);
        break;
      case 3: wl = pwl, fl = pfl; break;
      case 4: wl = awl, fl = afl; break;
      default: return;
    }
    if (wl == 0 || !bothTyped) return;
    dspSetOutputPortFixpt(S, 0, wl, fl, eitherInputSigned(S) ? 1 : 0, 2, port);
    return;
  }
  if (!bothTyped || outputMode == 2) return;
  if (!expectedOutputLengths(S, &wl, &fl)) return;
  if (dspGetOutputPortWordLength(S, 0) != wl || dspGetOutputPortFracLength(S, 0) != fl)
    raiseSharedError(S, "backPropFixptMismatchSpec");
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int id) {
  if (!dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 1, nullptr, kSupportedTypes, 0)) return;
  if (isFloatId(id)) {
    checkAndSetAllPortsToDblOrSngl(S, id);
    return;
  }
  if (!tqSetOutputPortDataType(S, port, id)) return;
  const int outputMode = paramInt(S, param::kOutputMode);
  if (outputMode == 2) {
    tqSetInputPortDataType(S, 0, id);
    return;
  }
  const bool input1Typed = !isInputDynamicallyTyped(S, 0);
  const int productMode = paramInt(S, param::kProductMode);
  const int accMode = paramInt(S, param::kAccumulatorMode);
  const bool productKnown = (input1Typed && productMode == 2) || productMode == 0;
  int wl = 0, fl = 0;
  bool resolved = false;
  switch (outputMode) {
    case 0:
      wl = paramInt(S, param::kOutputMode + 1);
      fl = paramInt(S, param::kOutputMode + 2);
      resolved = true;
      break;
    case 3:
      if (productKnown) {
        getConvCorrProductOutputWordFracLength(S, &wl, &fl);
        resolved = true;
      }
      break;
    case 4:
      if ((input1Typed && accMode == 2) || accMode == 0 || (accMode == 3 && productKnown)) {
        getConvCorrAccumulatorWordFracLength(S, &wl, &fl);
        resolved = true;
      }
      break;
    default: break;
  }
  if (!resolved || hasError(S)) return;
  if (dspGetDataTypeWordLength(S, id) != wl || dspGetDataTypeFracLength(S, id) != fl)
    raiseSharedError(S, "backPropFixptMismatchSpec");
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  const bool typed1 = !isInputDynamicallyTyped(S, 0), typed2 = !isInputDynamicallyTyped(S, 1);
  if (typed1 && !typed2) {
    tqSetInputPortDataType(S, 1, tqGetInputPortDataType(S, 0));
  } else if (typed2 && !typed1) {
    tqSetInputPortDataType(S, 0, tqGetInputPortDataType(S, 1));
  } else if (!typed1 && !typed2) {
    const int t = kSystemObject ? 0 : tsGetDefaultDataTypeFromBlockContext(S);
    tqSetInputPortDataType(S, 0, t);
    tqSetInputPortDataType(S, 1, t);
  }
  if (isOutputDynamicallyTyped(S, 0)) {
    const int in1 = tqGetInputPortDataType(S, 0);
    int wl = 0, fl = 0;
    if (isFloatId(in1)) {
      tqSetOutputPortDataType(S, 0, in1);
    } else if (getConvCorrOutputWordFracLength(S, &wl, &fl)) {
      tqSetOutputPortDataType(S, 0, dspGetFixPtDataTypeIDFromAttribs(S, eitherInputSigned(S) ? 1 : 0, wl, fl, 2));
    } else {
      tqSetOutputPortDataType(S, 0, in1);
      if (!hasError(S)) return raiseSharedError(S, "failReadFixptSettings");
      return;
    }
  }
  if (anyInputOrOutputDtypesFloat(S) && anyInputOrOutputDtypesFixpt(S)) raiseSharedError(S, "inputOutputTypesDiffer");
}

}  // namespace convcorr
