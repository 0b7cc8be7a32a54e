#include "type_rules.h"

#include <DSPTesCommon.h>
#include <multirate/block_messages.h>
#include <qy.h>

#include "firinterp_params.h"

namespace firinterp {

using namespace DSPTesCommon;
using multirate::hasError;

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

void accumulatorInternalRule(TesStruct *S, int *wl, int *fl) {
  int pw = 0, pf = 0;
  if (paramInt(S, param::kProductMode) == 5) {
    fullPrecisionProduct(S, &pw, &pf, false);
  } else {
    getProductOutputWordFracLength(S, &pw, &pf);
    if (hasError(S)) return;
  }
  // P products per output; one more addition when both operands are complex.
  int additions = getInterpPhaseLength(S);
  if (!(tqGetInputPortComplexSignal(S, 0) == 1 && areCoefficientsComplex(S))) --additions;
  dspComputeAccumWordAndFracLength(S, pw, pf, wl, fl, additions, true);
  if (hasError(S)) dspSetAccumInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wl);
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

void getProductOutputWordFracLength(TesStruct *S, int *wl, int *fl) {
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

void getAccumulatorWordFracLength(TesStruct *S, int *wl, int *fl) {
  *wl = 0, *fl = 0;
  switch (paramInt(S, param::kAccumulatorMode)) {
    case 0: return dialogLengths(S, param::kAccumulatorMode, wl, fl);
    case 2: return inputLengths(S, wl, fl);
    case 3: return getProductOutputWordFracLength(S, wl, fl);
    case 5: return accumulatorInternalRule(S, wl, fl);
    default: return;
  }
}

int getCoefficientDataTypeId(TesStruct *S) {
  if (!isInputPortFixpt(S, 0)) return tqGetOutputPortDataType(S, 0);
  int wl = 0, fl = 0;
  entry::getCoefficientWordFracLength(S, &wl, &fl, largestCoefficient(S), true, kSettings);
  if (hasError(S)) return -1;
  return dspGetFixPtDataTypeIDFromAttribs(S, 1, wl, fl, 2);
}

}  // namespace firinterp
