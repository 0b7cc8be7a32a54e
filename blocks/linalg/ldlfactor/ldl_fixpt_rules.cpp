#include "ldl_fixpt_rules.h"

#include <DSPTesCommon.h>

#include "../common/linalg_build.h"
#include "ldl_block.h"

namespace ldlfactor {

using namespace DSPTesCommon;
using linalg::paramInt;

namespace {

int rows(TesStruct *S) { return tqGetInputPortDimensions(S, 0)[0]; }

void inputLengths(TesStruct *S, int *wl, int *fl) {
  *wl = dspGetInputPortWordLength(S, 0);
  *fl = dspGetInputPortFracLength(S, 0);
}

void internalProduct(TesStruct *S, int *wl, int *fl, bool isFinal) {
  if (rows(S) == 1) return inputLengths(S, wl, fl);
  int iwl = 0, ifl = 0;
  getLDLIntermediateProductWordFracLength(S, &iwl, &ifl);
  dspComputeProdOutWordAndFracLength(S, dspGetOutputPortWordLength(S, 0), dspGetOutputPortFracLength(S, 0), iwl, ifl,
                                     wl, fl, true, isFinal);
}

}  // namespace

void getLDLIntermediateProductWordFracLength(TesStruct *S, int *wl, int *fl) {
  if (rows(S) == 1 || paramInt(S, param::kIntermediateProductMode) != 0) return inputLengths(S, wl, fl);
  *wl = paramInt(S, param::kIntermediateProductMode + 1);
  *fl = paramInt(S, param::kIntermediateProductMode + 2);
}

void getLDLProductOutputWordFracLength(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  switch (paramInt(S, param::kProductMode)) {
    case 0:
      *wl = paramInt(S, param::kProductMode + 1);
      *fl = paramInt(S, param::kProductMode + 2);
      break;
    case 2: inputLengths(S, wl, fl); break;
    case 5:
      internalProduct(S, wl, fl, true);
      if (linalg::hasError(S)) dspSetProdOutInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wl);
      break;
    default: break;
  }
}

void getLDLAccumulatorWordFracLength(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  switch (paramInt(S, param::kAccumulatorMode)) {
    case 0:
      *wl = paramInt(S, param::kAccumulatorMode + 1);
      *fl = paramInt(S, param::kAccumulatorMode + 2);
      break;
    case 2: inputLengths(S, wl, fl); break;
    case 3: getLDLProductOutputWordFracLength(S, wl, fl); break;
    case 5: {
      int pwl = 0, pfl = 0;
      if (paramInt(S, param::kProductMode) != 5)
        getLDLProductOutputWordFracLength(S, &pwl, &pfl);
      else
        internalProduct(S, &pwl, &pfl, false);
      if (linalg::hasError(S)) return;
      dspComputeAccumWordAndFracLength(S, pwl, pfl, wl, fl, rows(S) - 2, true);
      break;
    }
    default: break;
  }
}

bool getLDLOutputWordFracLength(TesStruct *S, int *wl, int *fl) {
  switch (paramInt(S, param::kOutputMode)) {
    case 0:
      *wl = paramInt(S, param::kOutputMode + 1);
      *fl = paramInt(S, param::kOutputMode + 2);
      return true;
    case 2: inputLengths(S, wl, fl); return true;
    case 3: getLDLProductOutputWordFracLength(S, wl, fl); return !linalg::hasError(S);
    case 4: getLDLAccumulatorWordFracLength(S, wl, fl); return !linalg::hasError(S);
    default: linalg::raiseSharedError(S, "fixptOutTypeError"); return false;
  }
}

}  // namespace ldlfactor
