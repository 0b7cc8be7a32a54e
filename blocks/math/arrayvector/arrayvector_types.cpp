// Array-vector data-type rules: floating point on every port alike, or fixed point with the V,
// product-output, accumulator and output settings.
#include <DSPTesCommon.h>
#include <fixpt_minmax_log.h>

#include "arrayvector_methods.h"
#include "elementary/math_messages.h"

namespace arrayvector {

using namespace DSPTesCommon;
using mathblk::hasError;
using mathblk::paramInt;
using mathblk::raiseError;
using mathblk::raiseSharedError;

namespace {

struct Operand {
  int isSigned = 1, wl = 0, fl = 0;
};

// The V setting: mode 0 the parameters; 1 the word-length parameter with the best precision of
// V's values; 2 A's word length with that precision; others 0 and 0.
Operand vSetting(TesStruct *S) {
  Operand v;
  const int mode = paramInt(S, kVSetting.mode);
  if (mode == 0) {
    mathblk::settingLengths(S, kVSetting, &v.wl, &v.fl);
  } else if (mode == 1 || mode == 2) {
    v.wl = mode == 1 ? paramInt(S, kVSetting.wordLength) : dspGetInputPortWordLength(S, 0);
    resource_core::BaseMsgID name;
    dspParam values(S, PRODUCT_PREFIX_DSP, kVector, mathblk::fragment(name, "mapBlkCoefficient"));
    if (hasError(S)) return Operand{1, 0, 0};
    v.fl = values.getBestPrecisionFracLength(v.wl, true);
  }
  return v;
}

Operand portOperand(TesStruct *S, int port) {
  return {dspGetInputPortSignedStatus(S, port), dspGetInputPortWordLength(S, port), dspGetInputPortFracLength(S, port)};
}

Operand vOperand(TesStruct *S) { return vFromPort(S) ? portOperand(S, 1) : vSetting(S); }

void productSetting(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  const int mode = paramInt(S, kProduct.mode);
  if (mode == 0) mathblk::settingLengths(S, kProduct, wl, fl);
  if (mode == 2) {
    *wl = dspGetInputPortWordLength(S, 0);
    *fl = dspGetInputPortFracLength(S, 0);
  }
}

void accumulatorSetting(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  const int mode = paramInt(S, kAccumulator.mode);
  if (mode == 0) mathblk::settingLengths(S, kAccumulator, wl, fl);
  if (mode == 2) {
    *wl = dspGetInputPortWordLength(S, 0);
    *fl = dspGetInputPortFracLength(S, 0);
  }
  if (mode == 3) productSetting(S, wl, fl);
}

int idOf(TesStruct *S, bool isSigned, int wl, int fl) {
  return wl > 0 ? dspGetFixPtDataTypeIDFromAttribs(S, isSigned, wl, fl, kOverride) : 0;
}

bool vComplex(TesStruct *S) {
  if (vFromPort(S)) return tqGetInputPortComplexSignal(S, 1) == 1;
  resource_core::BaseMsgID name;
  dspParam v(S, PRODUCT_PREFIX_DSP, kVector, mathblk::fragment(name, "mapBlkVectorV"));
  return !hasError(S) && v.isComplex();
}

// Whether the block forms a product or an accumulator: the multiplication's product, the sum of
// an addition or subtraction, and the sum of a complex A times a complex V.
bool formsProduct(TesStruct *S) { return operation(S) == kMultiply; }

bool formsAccumulator(TesStruct *S) {
  const int op = operation(S);
  if (op == kAdd || op == kSubtract) return true;
  return op == kMultiply && tqGetInputPortComplexSignal(S, 0) == 1 && vComplex(S);
}

// The output type rule, run with the index of the port whose type was just set.
void outputTypeRule(TesStruct *S, int port) {
  int wl = 0, fl = 0;
  const int mode = paramInt(S, kOutput.mode);
  if (mode == 0) {
    mathblk::settingLengths(S, kOutput, &wl, &fl);
  } else {
    if (isInputDynamicallyTyped(S, 0)) return;
    if (mode == 2) {
      wl = dspGetInputPortWordLength(S, 0);
      fl = dspGetInputPortFracLength(S, 0);
    } else {
      if (vFromPort(S) && isInputDynamicallyTyped(S, 1)) return;
      int productId = 0, accumulatorId = 0;
      if (!productAndAccumulatorIds(S, &productId, &accumulatorId)) return;
      const int id = mode == 3 ? productId : mode == 4 ? accumulatorId : 0;
      // A quantity the block forms has a floating id only when a double or single override made
      // it so (an integer A stays fixed-point work): the output is that type, as an output
      // setting of its own would be. An id of 0 of a quantity not formed is no type.
      const bool formed = mode == 3 ? formsProduct(S) : mode == 4 && formsAccumulator(S);
      if (formed && (id == tes::kTypeDouble || id == tes::kTypeSingle)) {
        tqSetOutputPortDataType(S, 0, id);
        return;
      }
      if (id == 0) return;
      wl = dspGetDataTypeWordLength(S, id);
      fl = dspGetDataTypeFracLength(S, id);
    }
  }
  if (wl != 0) dspSetOutputPortFixpt(S, 0, wl, fl, operandsSigned(S), kOverride, port);
}

// A gets a type from V's when it has none; a port V gets A's.
void inputDefaultRule(TesStruct *S) {
  if (isInputDynamicallyTyped(S, 0)) {
    if (!vFromPort(S)) {
      if (paramInt(S, kVSetting.mode) == 2) return raiseSharedError(S, "fixptTypeBackPropError");
      const Operand v = vSetting(S);
      if (hasError(S)) return;
      tqSetInputPortDataType(S, 0, idOf(S, true, v.wl, v.fl));
    } else {
      tqSetInputPortDataType(S, 0, tqGetInputPortDataType(S, 1));
    }
  }
  if (vFromPort(S) && isInputDynamicallyTyped(S, 1)) tqSetInputPortDataType(S, 1, tqGetInputPortDataType(S, 0));
}

}  // namespace

bool operandsSigned(TesStruct *S) {
  return dspGetInputPortSignedStatus(S, 0) == 1 || !vFromPort(S) || dspGetInputPortSignedStatus(S, 1) == 1;
}

void lengthsOfId(TesStruct *S, int id, int *wl, int *fl) {
  *wl = id ? dspGetDataTypeWordLength(S, id) : 32;
  *fl = id ? dspGetDataTypeFracLength(S, id) : 0;
}

// V takes the V setting on the fixed-point path: a fixed-point A, or a built-in integer A, which is
// fixed point of its width with fraction length 0 (V from the dialog is not rounded to the
// output's fraction length). Floating ports are all of one type.
int vDataType(TesStruct *S) {
  if (isInputFloat(S, 0)) return tqGetOutputPortDataType(S, 0);
  const Operand v = vSetting(S);
  return idOf(S, operandsSigned(S), v.wl, v.fl);
}

bool productAndAccumulatorIds(TesStruct *S, int *productId, int *accumulatorId) {
  *productId = *accumulatorId = 0;
  const Operand a = portOperand(S, 0), v = vOperand(S);
  if (hasError(S)) return false;
  const bool isSigned = operandsSigned(S);
  const bool aComplex = tqGetInputPortComplexSignal(S, 0) == 1, vc = vComplex(S);
  if (hasError(S)) return false;
  switch (operation(S)) {
    case kMultiply: {
      int p0w = 0, p0f = 0, pw = 0, pf = 0;
      if (paramInt(S, kProduct.mode) == 5) {
        dspComputeProdOutWordAndFracLength(S, a.wl, a.fl, v.wl, v.fl, &p0w, &p0f, isSigned, false);
        dspComputeProdOutWordAndFracLength(S, a.wl, a.fl, v.wl, v.fl, &pw, &pf, isSigned, true);
        if (hasError(S)) dspSetProdOutInternalRuleErr(S, PRODUCT_PREFIX_DSP, pw);
      } else {
        productSetting(S, &pw, &pf);
        p0w = pw;
        p0f = pf;
      }
      if (hasError(S)) return false;
      *productId = idOf(S, isSigned, pw, pf);
      if (!aComplex || !vc) return !hasError(S);
      int aw = 0, af = 0;
      if (paramInt(S, kAccumulator.mode) == 5) {
        dspComputeAccumWordAndFracLength(S, p0w, p0f, &aw, &af, 1, true);
        if (hasError(S)) dspSetAccumInternalRuleErr(S, PRODUCT_PREFIX_DSP, aw);
      } else {
        accumulatorSetting(S, &aw, &af);
      }
      if (hasError(S)) return false;
      *accumulatorId = idOf(S, isSigned, aw, af);
      return !hasError(S);
    }
    case kAdd:
    case kSubtract: {
      if (paramInt(S, kAccumulator.mode) == 5) {
        fxpBlockProperties props;
        dspFxpBlockProp_SetYFunOrZeb(&props, S);
        const int ids[2] = {tqGetInputPortDataType(S, 0),
                            vFromPort(S) ? tqGetInputPortDataType(S, 1) : idOf(S, true, v.wl, v.fl)};
        const int signs[2] = {1, operation(S) == kAdd ? 1 : -1};
        dspComputeAccumInternalRuleAsSum(S, 2, signs, paramInt(S, kOutput.mode) == 4, 0,
                                         mathblk::roundingCode(S, kRounding), mathblk::overflowCode(S, kOverflow),
                                         &props, ids, accumulatorId);
      } else {
        int aw = 0, af = 0;
        accumulatorSetting(S, &aw, &af);
        *accumulatorId = idOf(S, isSigned, aw, af);
      }
      return !hasError(S);
    }
    default: return true;
  }
}

int vectorOpAccumulatorDataType(TesStruct *S) {
  if (operation(S) != kAdd) return 0;
  int accumulatorId = 0;
  if (paramInt(S, kAccumulator.mode) != 0) {
    const Operand v = vOperand(S);
    if (hasError(S)) return 0;
    fxpBlockProperties props;
    dspFxpBlockProp_SetYFunOrZeb(&props, S);
    const int ids[2] = {tqGetInputPortDataType(S, 0), vFromPort(S) ? tqGetInputPortDataType(S, 1) : idOf(S, true, v.wl, v.fl)};
    const int signs[2] = {1, 1};
    dspComputeAccumInternalRuleAsSum(S, 2, signs, paramInt(S, kOutput.mode) == 4, 0, mathblk::roundingCode(S, kRounding),
                                     mathblk::overflowCode(S, kOverflow), &props, ids, &accumulatorId);
  } else {
    int aw = 0, af = 0;
    mathblk::settingLengths(S, kAccumulator, &aw, &af);
    accumulatorId = idOf(S, operandsSigned(S), aw, af);
  }
  return hasError(S) ? 0 : accumulatorId;
}

void mdlSetInputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, PORT_DIRECTION_INPUT, nullptr, 8791, 0)) return;
  if (t < 2) {
    checkAndSetAllPortsToDblOrSngl(S, t);
    return;
  }
  tqSetInputPortDataType(S, port, t);
  if (tqGetOutputPortDataType(S, 0) == -1) outputTypeRule(S, port);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, PORT_DIRECTION_OUTPUT, nullptr, 8791, 0)) return;
  tqSetOutputPortDataType(S, port, t);
  if (t < 2) {
    checkAndSetAllPortsToDblOrSngl(S, t);
    return;
  }
  if (anyInputOrOutputDtypesFloat(S)) return raiseSharedError(S, "inputOutputTypesDiffer");
  const int wl = dspGetOutputPortWordLength(S, 0), fl = dspGetOutputPortFracLength(S, 0);
  auto mismatch = [&](const mathblk::Setting &s) {
    if (wl != paramInt(S, s.wordLength) || fl != paramInt(S, s.fractionLength)) raiseError(S, "backPropFixptMismatch");
  };
  switch (paramInt(S, kOutput.mode)) {
    case 2: tqSetInputPortDataType(S, 0, t); break;
    case 0: mismatch(kOutput); break;
    case 4:
      if (paramInt(S, kAccumulator.mode) == 0)
        mismatch(kAccumulator);
      else if (paramInt(S, kAccumulator.mode) == 3 && paramInt(S, kProduct.mode) == 0)
        mismatch(kProduct);
      break;
    case 3:
      if (paramInt(S, kProduct.mode) == 0) mismatch(kProduct);
      break;
    default: break;
  }
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  if (anyInputOrOutputDtypesFloat(S) && anyInputOrOutputDtypesFixpt(S)) return raiseSharedError(S, "inputOutputTypesDiffer");
  const bool aDynamic = isInputDynamicallyTyped(S, 0), yDynamic = isOutputDynamicallyTyped(S, 0);
  const bool vDynamic = !vFromPort(S) || isInputDynamicallyTyped(S, 1);
  if (aDynamic && yDynamic && vDynamic) {
    checkAndSetAllPortsToDblOrSngl(S, tsGetDefaultDataTypeFromBlockContext(S));
  } else if (yDynamic) {
    inputDefaultRule(S);
    if (!hasError(S)) outputTypeRule(S, 0);
  } else if (aDynamic && vFromPort(S) && isInputDynamicallyTyped(S, 1)) {
    raiseSharedError(S, "fixptTypeBackPropError");
  } else {
    inputDefaultRule(S);
  }
}

}  // namespace arrayvector
