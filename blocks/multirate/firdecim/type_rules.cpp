#include "type_rules.h"

#include <DSPTesCommon.h>
#include <qy.h>

#include "block_messages.h"
#include "firdecim_params.h"

namespace firdecim {

using namespace DSPTesCommon;

namespace {

void dialogLengths(TesStruct *S, int mode, int *wl, int *fl) {
  *wl = paramInt(S, mode + 1);
  *fl = paramInt(S, mode + 2);
}

void inputLengths(TesStruct *S, int *wl, int *fl) {
  *wl = dspGetInputPortWordLength(S, 0);
  *fl = dspGetInputPortFracLength(S, 0);
}

double largestCoefficient(TesStruct *S) {
  const qyArray *p = tqGetYFcnParam(S, param::kCoefficients);
  return p ? dspGetQyArrayDoubleValueWithMaxAbsVal(p) : 0.0;
}

void fullPrecisionProduct(TesStruct *S, int *wl, int *fl, bool isFinal) {
  int iw = 0, ifl = 0, cw = 0, cf = 0;
  inputLengths(S, &iw, &ifl);
  getCoefficientLengths(S, &cw, &cf);
  dspComputeProdOutWordAndFracLength(S, iw, ifl, cw, cf, wl, fl, true, isFinal);
}

}  // namespace

void getCoefficientLengths(TesStruct *S, int *wl, int *fl) {
  if (coeffsFromPort(S)) {
    *wl = dspGetInputPortWordLength(S, 1);
    *fl = dspGetInputPortFracLength(S, 1);
    return;
  }
  entry::getCoefficientWordFracLength(S, wl, fl, largestCoefficient(S), true, kSettings);
}

void getFirDecimProductOutputWordFracLength(TesStruct *S, int *wl, int *fl) {
  *wl = 0, *fl = 0;
  switch (paramInt(S, param::kProductMode)) {
    case 0: return dialogLengths(S, param::kProductMode, wl, fl);
    case 2: return inputLengths(S, wl, fl);
    case 5:
      fullPrecisionProduct(S, wl, fl, true);
      if (hasError(S)) dspSetProdOutInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wl);
      return;
    default: return;
  }
}

void getFirDecimAccumulatorInternalRule(TesStruct *S, int *wl, int *fl) {
  *wl = 0, *fl = 0;
  int pw = 0, pf = 0;
  if (paramInt(S, param::kProductMode) == 5) {
    fullPrecisionProduct(S, &pw, &pf, false);
  } else {
    getFirDecimProductOutputWordFracLength(S, &pw, &pf);
    if (hasError(S)) return;
  }
  int additions = phaseLength(getNumCoefficients(S), getDecimationFactor(S));
  const bool bothComplex = tqGetInputPortComplexSignal(S, 0) == 1 && areCoefficientsComplex(S);
  if (!bothComplex) --additions;
  dspComputeAccumWordAndFracLength(S, pw, pf, wl, fl, additions, true);
  if (hasError(S)) dspSetAccumInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wl);
}

void getFirDecimAccumulatorWordFracLength(TesStruct *S, int *wl, int *fl) {
  *wl = 0, *fl = 0;
  switch (paramInt(S, param::kAccumulatorMode)) {
    case 0: return dialogLengths(S, param::kAccumulatorMode, wl, fl);
    case 2: return inputLengths(S, wl, fl);
    case 3: return getFirDecimProductOutputWordFracLength(S, wl, fl);
    case 5: return getFirDecimAccumulatorInternalRule(S, wl, fl);
    default: return;
  }
}

bool hasFixedPointInput(TesStruct *S) { return !isInputFloat(S, 0); }

int getAccumulatorDataTypeId(TesStruct *S) {
  if (!hasFixedPointInput(S)) return tqGetOutputPortDataType(S, 0);
  int wl = 0, fl = 0;
  getFirDecimAccumulatorWordFracLength(S, &wl, &fl);
  if (hasError(S)) return -1;
  return dspGetFixPtDataTypeIDFromAttribs(S, 1, wl, fl, 2);
}

int getCoefficientDataTypeId(TesStruct *S) {
  if (!hasFixedPointInput(S)) return tqGetOutputPortDataType(S, 0);
  int wl = 0, fl = 0;
  entry::getCoefficientWordFracLength(S, &wl, &fl, largestCoefficient(S), true, kSettings);
  if (hasError(S)) return -1;
  return dspGetFixPtDataTypeIDFromAttribs(S, 1, wl, fl, 2);
}

}  // namespace firdecim
