// The autocorrelation block's port propagation (dimensions, complexity, data types) and the
// resolution of its fixed-point settings.
#include <DSPTesCommon.h>
#include <correlation_services/shared_methods.h>

#include <vector>

#include "acf_build.h"
#include "acf_methods.h"
#include "acf_params.h"

namespace autocorr {

using namespace DSPTesCommon;

namespace {

constexpr unsigned kAcceptedTypes = 0x66FF;

bool checkPortNumDims(TesStruct *S, int numDims, bool isInput) {
  if (numDims >= 1 && numDims <= 3) return true;
  raiseSharedError(S, isInput ? "inputNot1D2D" : "outputNot1D2D");
  return false;
}

bool allLags(TesStruct *S) { return paramInt(S, param::kAllLags) != 0; }

// The lag count, maximum lag + 1, compared in double before it becomes an integer (a huge lag
// must not wrap into a small or negative size).
bool lagCountFits(TesStruct *S, int samples, int *lags) {
  const double count = getMaxNonNegLag(S) + 1.0;
  if (!(count <= static_cast<double>(samples))) {
    raiseError(S, "maxLagNotLessInputSamp");
    return false;
  }
  *lags = static_cast<int>(count);
  return true;
}

void setOutputDimsFromInput(TesStruct *S, const DimsInfo *in) {
  if (allLags(S)) {
    tqSetOutputPortDimensionInfo(S, 0, in);
    return;
  }
  int lags = 0;
  if (!lagCountFits(S, in->numDims >= 1 ? in->dims[0] : in->width, &lags)) return;
  if (isInputUnoriented(S, 0)) {
    tqSetOutputPortVectorDimension(S, 0, lags);
    return;
  }
  std::vector<int> dims(in->dims, in->dims + in->numDims);
  dims[0] = lags;
  long long width = 1;
  for (int d : dims) width *= d;
  DimsInfo out = *in;
  out.dims = dims.data();
  out.width = static_cast<int>(width);
  tqSetOutputPortDimensionInfo(S, 0, &out);
}

void setInputDimsFromOutput(TesStruct *S, const DimsInfo *out) {
  if (allLags(S)) {
    tqSetInputPortDimensionInfo(S, 0, out);
    return;
  }
  const double lags = getMaxNonNegLag(S) + 1.0;
  if (isOutputUnoriented(S, 0)) {
    if (out->dims[0] != lags) raiseError(S, "outSizeNotMaxLagP1");
  } else if (isOutputRowVector(S, 0)) {
    if (out->dims[1] != lags) raiseError(S, "outNotRowVecMaxLagP1");
  } else if (out->dims[0] != lags) {
    raiseError(S, "outNumRowsNotNaxLagP1");
  }
}

}  // namespace

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (!checkPortNumDims(S, info->numDims, true)) return;
  if (isOutputDynamicallySized(S, 0)) setOutputDimsFromInput(S, info);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (!checkPortNumDims(S, info->numDims, false)) return;
  if (isInputDynamicallySized(S, 0)) setInputDimsFromOutput(S, info);
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  if (!isInputDynamicallySized(S, 0)) return;
  int dims[2] = {1, 1};
  DimsInfo one = tqGetDefaultDimsInfo();
  one.width = 1;
  one.dims = dims;
  if (isOutputDynamicallySized(S, 0)) {
    one.numDims = 2;
    if (tqSetInputPortDimensionInfo(S, 0, &one)) setOutputDimsFromInput(S, &one);
    return;
  }
  one.numDims = isOutputUnoriented(S, 0) ? 1 : 2;
  tqSetInputPortDimensionInfo(S, 0, &one);
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity) {
  correlation_services::inputComplexityToOutput(S, port, complexity, kSystemObject);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity) {
  correlation_services::outputComplexityToInput(S, port, complexity, kSystemObject);
}

void getAcfProductOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength) {
  *wordLength = 0;
  *fracLength = 0;
  switch (paramInt(S, param::kProdMode)) {
    case 0:
      *wordLength = paramInt(S, param::kProdMode + 1);
      *fracLength = paramInt(S, param::kProdMode + 2);
      break;
    case 2:
      *wordLength = dspGetInputPortWordLength(S, 0);
      *fracLength = dspGetInputPortFracLength(S, 0);
      break;
    case 5: {
      const int wl = dspGetInputPortWordLength(S, 0), fl = dspGetInputPortFracLength(S, 0);
      dspComputeProdOutWordAndFracLength(S, wl, fl, wl, fl, wordLength, fracLength, isInputPortSigned(S, 0), true);
      if (hasError(S)) dspSetProdOutInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wordLength);
      break;
    }
    default: break;
  }
}

void getAcfAccumulatorWordFracLength(TesStruct *S, int *wordLength, int *fracLength) {
  *wordLength = 0;
  *fracLength = 0;
  switch (paramInt(S, param::kAccMode)) {
    case 0:
      *wordLength = paramInt(S, param::kAccMode + 1);
      *fracLength = paramInt(S, param::kAccMode + 2);
      break;
    case 2:
      *wordLength = dspGetInputPortWordLength(S, 0);
      *fracLength = dspGetInputPortFracLength(S, 0);
      break;
    case 3: getAcfProductOutputWordFracLength(S, wordLength, fracLength); break;
    case 5: {
      if (isInputReal(S, 0) && isInputScalar(S, 0)) return getAcfProductOutputWordFracLength(S, wordLength, fracLength);
      int p = 0, q = 0;
      if (paramInt(S, param::kProdMode) == 5) {
        const int wl = dspGetInputPortWordLength(S, 0), fl = dspGetInputPortFracLength(S, 0);
        dspComputeProdOutWordAndFracLength(S, wl, fl, wl, fl, &p, &q, isInputPortSigned(S, 0), false);
      } else {
        getAcfProductOutputWordFracLength(S, &p, &q);
        if (hasError(S)) return;
      }
      int samples = 0, channels = 0;
      getNDInputSamplesAndChannels(S, 0, &samples, &channels);
      dspComputeAccumWordAndFracLength(S, isInputComplex(S, 0) ? p + 1 : p, q, wordLength, fracLength, samples - 1,
                                       true);
      if (hasError(S)) dspSetAccumInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wordLength);
      break;
    }
    default: break;
  }
}

namespace {

// The output setting's word and fraction length; false (with the error raised) for a mode it
// does not resolve.
bool outputWordFracLength(TesStruct *S, int *wordLength, int *fracLength) {
  switch (paramInt(S, param::kOutMode)) {
    case 0:
      *wordLength = paramInt(S, param::kOutMode + 1);
      *fracLength = paramInt(S, param::kOutMode + 2);
      return true;
    case 2:
      *wordLength = dspGetInputPortWordLength(S, 0);
      *fracLength = dspGetInputPortFracLength(S, 0);
      return true;
    case 3: getAcfProductOutputWordFracLength(S, wordLength, fracLength); return true;
    case 4: getAcfAccumulatorWordFracLength(S, wordLength, fracLength); return true;
    default: raiseSharedError(S, "fixptOutTypeError"); return false;
  }
}

}  // namespace

void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId) {
  if (!dspIsDataTypeSupported(S, dataTypeId, PRODUCT_PREFIX_DSP, PORT_DIRECTION_INPUT, nullptr, kAcceptedTypes, 0))
    return;
  if (dataTypeId == 0 || dataTypeId == 1) {
    checkAndSetAllPortsToDblOrSngl(S, dataTypeId);
    return;
  }
  if (!tqSetInputPortDataType(S, port, dataTypeId)) return;
  int wl = 0, fl = 0;
  if (!outputWordFracLength(S, &wl, &fl) || hasError(S)) return;
  if (tqGetOutputPortDataType(S, 0) == -1) {
    if (wl == 0) return raiseSharedError(S, "outFixptTypeFailed");
    dspSetOutputPortFixpt(S, 0, wl, fl, dspGetDataTypeSignedStatus(S, dataTypeId), 2, 0);
    return;
  }
  if (dspGetOutputPortWordLength(S, 0) != wl || dspGetOutputPortFracLength(S, 0) != fl)
    raiseSharedError(S, "outTypeSettingMismatch");
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId) {
  correlation_services::outputDataTypeBackProp(
      S, port, dataTypeId,
      {param::kOutMode, param::kOutMode + 1, param::kOutMode + 2, param::kProdMode, param::kAccMode}, kSystemObject);
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  if constexpr (kSystemObject) {
    // The system object has no block context: both ports default to double.
    if (tqGetInputPortDataType(S, 0) == -1 && tqGetOutputPortDataType(S, 0) == -1) {
      tqSetInputPortDataType(S, 0, 0);
      tqSetOutputPortDataType(S, 0, 0);
      return;
    }
  }
  correlation_services::setDefaultPortDataTypesFromContext(S, kSystemObject);
}

}  // namespace autocorr
