// The oscillator block's parameter checks, in their fixed order; the first failure ends the
// method. Value tests only answer, and the block raises its own message.
#include <DSPTesCommon.h>

#include <cmath>

#include "nco_block_methods.h"
#include "nco_messages.h"
#include "nco_params.h"

namespace nco {

namespace {

using namespace DSPTesCommon;

bool checkValue(TesStruct *S, const dspParamCheckerID &checker, int index, const char *fragmentKey) {
  resource_core::BaseMsgID name;
  return checker.check(S, index, fragment(name, fragmentKey), PARAM_ERROR_MODE_SILENT, PARAM_CHECK_ALWAYS);
}

// (lo, hi]: greater than lo, then at most hi.
bool checkRange(TesStruct *S, dspParamCheckerID &checker, int index, const char *fragmentKey, double lo, double hi) {
  checker.setValueCheck(PARAM_VALUE_GREATER, lo, PARAM_CHECK_ALL_ELEMENTS);
  if (!checkValue(S, checker, index, fragmentKey)) return false;
  checker.setValueCheck(PARAM_VALUE_AT_MOST, hi, PARAM_CHECK_ALL_ELEMENTS);
  return checkValue(S, checker, index, fragmentKey);
}

// Increments and offsets are whole numbers in accumulator units, which may lie far beyond the
// int32 range of the helper library's integer test (accumulators have up to 128 bits).
bool isWholeVector(TesStruct *S, int index, const char *fragmentKey) {
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setTypeCheck(PARAM_TYPE_DOUBLE);
  checker.setComplexityCheck(1);
  checker.setValueClassCheck(PARAM_VALUE_CLASS_REAL);
  checker.setDimensionsCheck(PARAM_DIMS_VECTOR);
  if (!checkValue(S, checker, index, fragmentKey)) return false;
  const qyArray *p = tqGetYFcnParam(S, index);
  const double *x = qyGetPr(p);
  for (qySize i = 0; x && i < qyGetNumberOfElements(p); ++i)
    if (!std::isfinite(x[i]) || std::trunc(x[i]) != x[i]) return false;
  return true;
}

int numElements(TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return p ? static_cast<int>(qyGetNumberOfElements(p)) : 0;
}

}  // namespace

void mdlCheckParameters(TesStruct *S) {
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setTypeCheck(PARAM_TYPE_DOUBLE);
  checker.setComplexityCheck(1);
  checker.setValueClassCheck(PARAM_VALUE_CLASS_INTEGER);
  checker.setDimensionsCheck(PARAM_DIMS_VECTOR);

  if (!dspIsPopupParamValid(S, param::kIncSource, 1, 2)) return;
  if (!isPhaseIncFromPort(S) && !isWholeVector(S, param::kIncrement, "mapBlkPhaseIncrement"))
    return raiseError(S, "phaseIncNotIntValOrVec");
  if (!dspIsPopupParamValid(S, param::kOffsetSource, 1, 2)) return;
  if (!isPhaseOffsetFromPort(S) && !isWholeVector(S, param::kOffset, "mapBlkPhaseOffset"))
    return raiseError(S, "phaseOffNotIntValOrVec");
  if (hasNoInputPort(S)) {
    const int nOffset = numElements(S, param::kOffset);
    if (nOffset >= 2 && nOffset != numElements(S, param::kIncrement)) return raiseError(S, "phaseIncAndOffNotEqual");
  }

  checker.setDimensionsCheck(PARAM_DIMS_SCALAR);
  if (!isSkipped(S, param::kAccWordLength) &&
      !checkRange(S, checker, param::kAccWordLength, "mapBlkAccumulatorWordLength", 1, 128))
    return raiseError(S, "accWdLenNotInRange");

  if (!dspIsCheckboxParamValid(S, param::kDither)) return;
  if (isDitherOn(S)) {
    checker.setValueCheck(PARAM_VALUE_GREATER, 0, PARAM_CHECK_ALL_ELEMENTS);
    if (!checkValue(S, checker, param::kDitherBits, "mapBlkNumberOfDitherBits")) return raiseError(S, "ditherBitsNotPosInt");
    if (!checkValue(S, checker, param::kPnOrder, "mapBlkPnSequenceOrder"))
      return raiseError(S, "pnSeqGenPolyOrderNotPosInt");
  }

  if (!dspIsCheckboxParamValid(S, param::kQuantize)) return;
  if (isPhaseQuantized(S)) {
    checker.setValueCheck(PARAM_VALUE_GREATER, 1, PARAM_CHECK_ALL_ELEMENTS);
    if (!checkValue(S, checker, param::kQuantBits, "mapBlkNumberOfQuantizedAccumulatorBits"))
      return raiseError(S, "numQuanAccBitsNotIntGtOne");
  }

  if (!dspIsCheckboxParamValid(S, param::kQuantErrOutput)) return;
  if (!dspIsPopupParamValid(S, param::kOutputSignal, 1, 4)) return;
  if (!dspIsPopupParamValid(S, param::kOutputType, 1, 3)) return;

  if (isOutputFixpt(S)) {
    if (!isSkipped(S, param::kOutWordLength) &&
        !checkRange(S, checker, param::kOutWordLength, "mapBlkOutputWordLength", 1, 128))
      return raiseError(S, "outWdLenNotInRange");
    checker.setValueCheck(PARAM_VALUE_NONE, 0, PARAM_CHECK_ALL_ELEMENTS);
    if (!isSkipped(S, param::kOutFracLength) &&
        !checkValue(S, checker, param::kOutFracLength, "mapBlkOutputFractionLength"))
      return raiseError(S, "outFracLenNotScalInt");
  }

  if (!dspIsPopupParamValid(S, param::kFixedPopup, 1, 1)) return;

  if (hasNoInputPort(S)) {
    dspParamCheckerID sampleTime(PRODUCT_PREFIX_DSP);
    sampleTime.setTypeCheck(PARAM_TYPE_DOUBLE);
    sampleTime.setValueClassCheck(PARAM_VALUE_CLASS_REAL);
    sampleTime.setComplexityCheck(1);
    sampleTime.setDimensionsCheck(PARAM_DIMS_SCALAR);
    sampleTime.setValueCheck(PARAM_VALUE_GREATER, 0, PARAM_CHECK_ALL_ELEMENTS);
    if (!checkValue(S, sampleTime, param::kSampleTime, "mapBlkSampleTime")) return raiseError(S, "sampTimeNotScalGtZero");
  }
  if (!isPhaseOffsetFromPort(S)) {
    checker.setValueCheck(PARAM_VALUE_GREATER, 0, PARAM_CHECK_ALL_ELEMENTS);
    if (!checkValue(S, checker, param::kSamplesPerFrame, "mapBlkSamplesPerFrame"))
      return raiseError(S, "sampsPerFrameNotPosInt");
  }

  // Estimated size of the quarter-wave table.
  double bytes = 8;
  if (paramDouble(S, param::kOutputType) == 2.0)
    bytes = 4;
  else if (isOutputFixpt(S))
    bytes = isSkipped(S, param::kOutWordLength) ? 16 : paramInt(S, param::kOutWordLength) / 8;
  int n;
  if (isPhaseQuantized(S)) {
    if (isSkipped(S, param::kQuantBits)) return;
    if (!checkRange(S, checker, param::kQuantBits, "mapBlkQuantizedPhaseWordLength", 2, 32))
      return raiseError(S, "numPhaseQuanBitsWrongRange");
    n = paramInt(S, param::kQuantBits);
  } else {
    if (isSkipped(S, param::kAccWordLength)) return;
    n = paramInt(S, param::kAccWordLength);
  }
  if (bytes * (std::ldexp(1.0, n - 2) + 1.0) > 1e8) raiseWarning(S, "excessiveMemoryReq");
}

}  // namespace nco
