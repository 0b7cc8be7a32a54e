#include "lu_fixpt_rules.h"

#include <DSPTesCommon.h>

#include "../common/linalg_build.h"
#include "lu_block.h"

namespace lufactor {

using namespace DSPTesCommon;
using linalg::paramInt;

namespace {

// Full precision of the output times a multiplier (the lower format: output word length, one
// integer bit less, when parameter 1 is not 1).
void internalProduct(TesStruct *S, int *wl, int *fl, bool isFinal) {
  const int wlO = dspGetOutputPortWordLength(S, 0);
  const int flO = dspGetOutputPortFracLength(S, 0);
  const int flM = linalg::paramDouble(S, param::kLowerScaling) == 1.0 ? flO : wlO - 1;
  dspComputeProdOutWordAndFracLength(S, wlO, flO, wlO, flM, wl, fl, true, isFinal);
}

}  // namespace

void getLUProductOutputWordFracLength(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  switch (paramInt(S, param::kProductMode)) {
    case 0:
      *wl = paramInt(S, param::kProductMode + 1);
      *fl = paramInt(S, param::kProductMode + 2);
      break;
    case 2:
      *wl = dspGetInputPortWordLength(S, 0);
      *fl = dspGetInputPortFracLength(S, 0);
      break;
    case 5:
      internalProduct(S, wl, fl, true);
      if (linalg::hasError(S)) dspSetProdOutInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wl);
      break;
    default: break;
  }
}

void getLUAccumulatorWordFracLength(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  switch (paramInt(S, param::kAccumulatorMode)) {
    case 0:
      *wl = paramInt(S, param::kAccumulatorMode + 1);
      *fl = paramInt(S, param::kAccumulatorMode + 2);
      break;
    case 2:
      *wl = dspGetInputPortWordLength(S, 0);
      *fl = dspGetInputPortFracLength(S, 0);
      break;
    case 3: getLUProductOutputWordFracLength(S, wl, fl); break;
    case 5: {
      int pwl = 0, pfl = 0;
      if (paramInt(S, param::kProductMode) == 5)
        internalProduct(S, &pwl, &pfl, false);
      else
        getLUProductOutputWordFracLength(S, &pwl, &pfl);
      if (linalg::hasError(S)) return;
      dspComputeAccumWordAndFracLength(S, pwl, pfl, wl, fl, 1, true);
      if (linalg::hasError(S)) dspSetAccumInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wl);
      break;
    }
    default: break;
  }
}

bool getLUOutputWordFracLength(TesStruct *S, int *wl, int *fl) {
  *wl = 0;
  *fl = -999;
  switch (paramInt(S, param::kOutputMode)) {
    case 0:
      *wl = paramInt(S, param::kOutputMode + 1);
      *fl = paramInt(S, param::kOutputMode + 2);
      return true;
    case 2:
      if (isInputDynamicallyTyped(S, 0)) return false;
      *wl = dspGetInputPortWordLength(S, 0);
      *fl = dspGetInputPortFracLength(S, 0);
      return true;
    default: return false;
  }
}

bool luOutputTypeMatchesSettings(TesStruct *S, int port) {
  int wl = 0, fl = 0;
  if (!isOutputPortFixpt(S, port) || !getLUOutputWordFracLength(S, &wl, &fl)) return true;
  return dspGetOutputPortWordLength(S, port) == wl && dspGetOutputPortFracLength(S, port) == fl;
}

// A complex floating input stays on the floating-point caches even while ranges are logged.
bool useLUFloatingPointPath(TesStruct *S) {
  return linalg::useFloatingPointRunTime(S) || (isInputFloat(S, 0) && isInputComplex(S, 0));
}

}  // namespace lufactor
