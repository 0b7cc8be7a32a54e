#include "multirate/fir_type_rules.h"

#include <DSPTesCommon.h>
#include <multirate/block_messages.h>
#include <multirate/dialog_params.h>
#include <multirate/multirate_common.h>
#include <qy.h>

namespace multirate {

using namespace DSPTesCommon;
using params::paramInt;

namespace {

void dialogLengths(TesStruct *S, const entry::FixptSetting &setting, int *wl, int *fl) {
  *wl = paramInt(S, setting.wordLength);
  *fl = paramInt(S, setting.fractionLength);
}

void inputLengths(TesStruct *S, int *wl, int *fl) {
  *wl = dspGetInputPortWordLength(S, 0);
  *fl = dspGetInputPortFracLength(S, 0);
}

double largestCoefficient(TesStruct *S, const FirTypeRules &r) {
  const qyArray *p = tqGetYFcnParam(S, r.coefficientsParam);
  return p ? dspGetQyArrayDoubleValueWithMaxAbsVal(p) : 0.0;
}

bool coefficientsOnPort(TesStruct *S, const FirTypeRules &r) {
  return r.coefficientsFromPort && paramInt(S, 0) == 2;
}

bool areCoefficientsComplexFor(TesStruct *S, const FirTypeRules &r) {
  if (r.coefficientsFromPort) return areCoefficientsComplex(S);
  const qyArray *p = tqGetYFcnParam(S, r.coefficientsParam);
  return p && qyGetNumberOfElements(p) > 0 && qyIsComplex(p);
}

void fullPrecisionProduct(TesStruct *S, const FirTypeRules &r, int *wl, int *fl, bool isFinal) {
  int iw = 0, ifl = 0, cw = 0, cf = 0;
  inputLengths(S, &iw, &ifl);
  coefficientLengths(S, r, &cw, &cf);
  dspComputeProdOutWordAndFracLength(S, iw, ifl, cw, cf, wl, fl, true, isFinal);
}

// Full precision: the product's lengths grown by the additions of one output.
void accumulatorInternalRule(TesStruct *S, const FirTypeRules &r, int *wl, int *fl) {
  int pw = 0, pf = 0;
  if (paramInt(S, r.settings.productOutput.mode) == 5) {
    fullPrecisionProduct(S, r, &pw, &pf, false);
  } else {
    productOutputLengths(S, r, &pw, &pf);
    if (hasError(S)) return;
  }
  // One product less than there are taps; one more addition when both operands are complex.
  int additions = r.productsPerOutput(S);
  if (!(tqGetInputPortComplexSignal(S, 0) == 1 && areCoefficientsComplexFor(S, r))) --additions;
  dspComputeAccumWordAndFracLength(S, pw, pf, wl, fl, additions, true);
  if (hasError(S)) dspSetAccumInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wl);
}

int typeIdOf(TesStruct *S, int wl, int fl) {
  if (hasError(S)) return -1;
  return dspGetFixPtDataTypeIDFromAttribs(S, 1, wl, fl, 2);
}

}  // namespace

void coefficientLengths(TesStruct *S, const FirTypeRules &r, int *wl, int *fl) {
  if (coefficientsOnPort(S, r)) {
    *wl = dspGetInputPortWordLength(S, 1);
    *fl = dspGetInputPortFracLength(S, 1);
    return;
  }
  entry::getCoefficientWordFracLength(S, wl, fl, largestCoefficient(S, r), true, r.settings);
}

void productOutputLengths(TesStruct *S, const FirTypeRules &r, int *wl, int *fl) {
  *wl = 0, *fl = 0;
  switch (paramInt(S, r.settings.productOutput.mode)) {
    case 0: return dialogLengths(S, r.settings.productOutput, wl, fl);
    case 2: return inputLengths(S, wl, fl);
    case 5:
      fullPrecisionProduct(S, r, wl, fl, true);
      if (hasError(S)) dspSetProdOutInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wl);
      return;
    default: return;
  }
}

void accumulatorLengths(TesStruct *S, const FirTypeRules &r, int *wl, int *fl) {
  *wl = 0, *fl = 0;
  switch (paramInt(S, r.settings.accumulator.mode)) {
    case 0: return dialogLengths(S, r.settings.accumulator, wl, fl);
    case 2: return inputLengths(S, wl, fl);
    case 3: return productOutputLengths(S, r, wl, fl);
    case 5: return accumulatorInternalRule(S, r, wl, fl);
    default: return;
  }
}

bool hasFixedPointInput(TesStruct *S, const FirTypeRules &r) {
  return r.integerInputIsFixedPoint ? !isInputFloat(S, 0) : isInputPortFixpt(S, 0);
}

int coefficientDataTypeId(TesStruct *S, const FirTypeRules &r) {
  if (!hasFixedPointInput(S, r)) return tqGetOutputPortDataType(S, 0);
  int wl = 0, fl = 0;
  entry::getCoefficientWordFracLength(S, &wl, &fl, largestCoefficient(S, r), true, r.settings);
  return typeIdOf(S, wl, fl);
}

int accumulatorDataTypeId(TesStruct *S, const FirTypeRules &r) {
  if (!hasFixedPointInput(S, r)) return tqGetOutputPortDataType(S, 0);
  int wl = 0, fl = 0;
  accumulatorLengths(S, r, &wl, &fl);
  return typeIdOf(S, wl, fl);
}

bool generatorTypes(TesStruct *S, const FirTypeRules &r, bool fixedPointPath, GeneratorTypes *t) {
  t->accumulatorId = tqGetInputPortDataType(S, 0);
  t->productId = t->accumulatorId;
  if (fixedPointPath) {
    int wl = 0, fl = 0;
    productOutputLengths(S, r, &wl, &fl);
    if (tqGetErrorStatus(S)) return false;
    t->productId = dspGetFixPtDataTypeIDFromAttribs(S, 1, wl, fl, 2);
    accumulatorLengths(S, r, &wl, &fl);
    if (tqGetErrorStatus(S)) return false;
    t->accumulatorId = dspGetFixPtDataTypeIDFromAttribs(S, 1, wl, fl, 2);
  }
  static const int table[] = {2, 6, 3, 1, 5, 4, 0};
  const int popup = paramInt(S, r.settings.roundingMode);
  t->rounding = popup >= 1 && popup <= 7 ? table[popup - 1] : 3;
  t->overflow = paramInt(S, r.settings.overflowMode) - 1;
  return true;
}

}  // namespace multirate
