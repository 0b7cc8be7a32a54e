// The fixed-point settings of the product output, the accumulator and the output, and when each
// can be resolved. Shared by the port propagation, the fixed-point run time and code generation.
#include <DSPTesCommon.h>

#include "convcorr_block.h"
#include "convcorr_build.h"

namespace convcorr {

using namespace DSPTesCommon;

namespace {

void inputOneLengths(TesStruct *S, int *wl, int *fl) {
  *wl = dspGetInputPortWordLength(S, 0);
  *fl = dspGetInputPortFracLength(S, 0);
}

// Full precision of input 1 times input 2.
void fullPrecisionProduct(TesStruct *S, int *wl, int *fl, bool isFinal) {
  dspComputeProdOutWordAndFracLength(S, dspGetInputPortWordLength(S, 0), dspGetInputPortFracLength(S, 0),
                                     dspGetInputPortWordLength(S, 1), dspGetInputPortFracLength(S, 1), wl, fl,
                                     isInputPortSigned(S, 0), isFinal);
}

bool typed(TesStruct *S, int port) { return !isInputDynamicallyTyped(S, port); }

}  // namespace

void getConvCorrProductOutputWordFracLength(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  switch (paramInt(S, param::kProductMode)) {
    case 0:
      *wl = paramInt(S, param::kProductMode + 1);
      *fl = paramInt(S, param::kProductMode + 2);
      break;
    case 2: inputOneLengths(S, wl, fl); break;
    case 5:
      fullPrecisionProduct(S, wl, fl, true);
      if (hasError(S) || *wl > 128) dspSetProdOutInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wl);
      break;
    default: break;
  }
}

void getConvCorrAccumulatorInternalRule(TesStruct *S, int *wl, int *fl) {
  if (isInputScalar(S, 0) && isInputScalar(S, 1) && (!isInputComplex(S, 0) || !isInputComplex(S, 1)))
    return getConvCorrProductOutputWordFracLength(S, wl, fl);
  int pwl = 0, pfl = 0;
  if (paramInt(S, param::kProductMode) != 5) {
    getConvCorrProductOutputWordFracLength(S, &pwl, &pfl);
    if (hasError(S)) return;
  } else {
    fullPrecisionProduct(S, &pwl, &pfl, false);
  }
  // A complex product adds two real products.
  const int operand = pwl + (isInputComplex(S, 0) && isInputComplex(S, 1) ? 1 : 0);
  const int rows1 = inputGeometry(S, 0).rows, rows2 = inputGeometry(S, 1).rows;
  const int additions = (rows1 < rows2 ? rows1 : rows2) - 1;
  dspComputeAccumWordAndFracLength(S, operand, pfl, wl, fl, additions, true);
  if (hasError(S)) dspSetAccumInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wl);
}

void getConvCorrAccumulatorWordFracLength(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  switch (paramInt(S, param::kAccumulatorMode)) {
    case 0:
      *wl = paramInt(S, param::kAccumulatorMode + 1);
      *fl = paramInt(S, param::kAccumulatorMode + 2);
      break;
    case 2: inputOneLengths(S, wl, fl); break;
    case 3: getConvCorrProductOutputWordFracLength(S, wl, fl); break;
    case 5: getConvCorrAccumulatorInternalRule(S, wl, fl); break;
    default: break;
  }
}

bool productOutputResolvable(TesStruct *S) {
  const int mode = paramInt(S, param::kProductMode);
  return (typed(S, 0) && typed(S, 1)) || mode == 0 || (typed(S, 0) && mode == 2);
}

bool accumulatorResolvable(TesStruct *S) {
  const int mode = paramInt(S, param::kAccumulatorMode);
  return (typed(S, 0) && typed(S, 1)) || mode == 0 || (typed(S, 0) && mode == 2) ||
         (mode == 3 && productOutputResolvable(S));
}

bool getConvCorrOutputWordFracLength(TesStruct *S, int *wl, int *fl) {
  *wl = 0;
  *fl = -999;
  switch (paramInt(S, param::kOutputMode)) {
    case 0:
      *wl = paramInt(S, param::kOutputMode + 1);
      *fl = paramInt(S, param::kOutputMode + 2);
      return true;
    case 2:
      if (!typed(S, 0)) return false;
      inputOneLengths(S, wl, fl);
      return true;
    case 3:
      if (!productOutputResolvable(S)) return false;
      getConvCorrProductOutputWordFracLength(S, wl, fl);
      return !hasError(S);
    case 4:
      if (!accumulatorResolvable(S)) return false;
      getConvCorrAccumulatorWordFracLength(S, wl, fl);
      return !hasError(S);
    default: return false;
  }
}

}  // namespace convcorr
