#include "fbsubst_fixpt_rules.h"

#include <DSPTesCommon.h>

#include "../common/linalg_build.h"
#include "fbsubst_block.h"

namespace fwdbacksubst {

using namespace DSPTesCommon;
using linalg::paramInt;

namespace {

void inputA(TesStruct *S, int *wl, int *fl) {
  *wl = dspGetInputPortWordLength(S, 0);
  *fl = dspGetInputPortFracLength(S, 0);
}

void fullPrecisionProduct(TesStruct *S, int *wl, int *fl, bool isFinal) {
  dspComputeProdOutWordAndFracLength(S, dspGetOutputPortWordLength(S, 0), dspGetOutputPortFracLength(S, 0),
                                     dspGetInputPortWordLength(S, 0), dspGetInputPortFracLength(S, 0), wl, fl, true,
                                     isFinal);
}

}  // namespace

void getFBSubProductOutputWordFracLength(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  switch (paramInt(S, param::kProductMode)) {
    case 0:
      *wl = paramInt(S, param::kProductMode + 1);
      *fl = paramInt(S, param::kProductMode + 2);
      break;
    case 2: inputA(S, wl, fl); break;
    case 5:
      fullPrecisionProduct(S, wl, fl, true);
      if (linalg::hasError(S)) dspSetProdOutInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wl);
      break;
    default: break;
  }
}

void getFBSubAccumulatorWordFracLength(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  switch (paramInt(S, param::kAccumulatorMode)) {
    case 0:
      *wl = paramInt(S, param::kAccumulatorMode + 1);
      *fl = paramInt(S, param::kAccumulatorMode + 2);
      break;
    case 2: inputA(S, wl, fl); break;
    case 3: getFBSubProductOutputWordFracLength(S, wl, fl); break;
    case 5: {
      int pwl = 0, pfl = 0;
      if (paramInt(S, param::kProductMode) == 5)
        fullPrecisionProduct(S, &pwl, &pfl, false);
      else
        getFBSubProductOutputWordFracLength(S, &pwl, &pfl);
      if (linalg::hasError(S)) return;
      const int m = tqGetInputPortDimensions(S, 0)[0];
      const int additions = isInputComplex(S, 0) ? 2 * m : m;
      dspComputeAccumWordAndFracLength(S, pwl, pfl, wl, fl, additions, true);
      if (linalg::hasError(S)) dspSetAccumInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wl);
      break;
    }
    default: break;
  }
}

bool getFBSubOutputWordFracLength(TesStruct *S, int *wl, int *fl) {
  switch (paramInt(S, param::kOutputMode)) {
    case 0:
      *wl = paramInt(S, param::kOutputMode + 1);
      *fl = paramInt(S, param::kOutputMode + 2);
      return true;
    case 2:
      if (isInputDynamicallyTyped(S, 0)) return false;
      inputA(S, wl, fl);
      return true;
    default: return false;
  }
}

bool useFBSubFloatingPointPath(TesStruct *S) { return linalg::useFloatingPointRunTime(S); }

}  // namespace fwdbacksubst
