#include <srccommon/output_type.h>

#include <DSPTesCommon.h>
#include <qy.h>
#include <srccommon/source_messages.h>
#include <srccommon/source_params.h>

#include <cmath>

namespace srccommon {

namespace {

using namespace DSPTesCommon;

bool isIntegralDouble(const TesStruct *S, int index, double lo, double hi) {
  const qyArray *a = tqGetYFcnParam(S, index);
  if (!a || qyGetNumberOfElements(a) != 1 || !qyIsDouble(a) || qyIsComplex(a)) return false;
  const double v = qyGetScalar(a);
  return std::isfinite(v) && v == std::floor(v) && v >= lo && v <= hi;
}

}  // namespace

bool checkTypeParams(TesStruct *S, const TypeParams &p) {
  if (!isIntegralDouble(S, p.customFloat, 0, 1)) return raiseSharedError(S, "custFloatArgWrong"), false;
  if (!isIntegralDouble(S, p.isSigned, 0, 1)) return raiseSharedError(S, "isSignedArgWrong"), false;
  if (!isIntegralDouble(S, p.code, -3, 8)) return raiseSharedError(S, "dataTypeUnknown"), false;
  const bool isSigned = paramInt(S, p.isSigned) != 0;
  if (!dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, isSigned ? 2 : 1, 128)
           .check(S, p.wordLength, fragment("mapBlkWordLength"), 1, 1))
    return raiseSharedError(S, isSigned ? "sgnFixptWdLenWrong" : "unsgnFixptWdLenWrong"), false;
  if (!dspGetFracLengthChecker(PRODUCT_PREFIX_DSP).check(S, p.fractionLength, fragment("mapBlkFractionLength"), 1, 1))
    return raiseSharedError(S, "fixptFracLenNotInt"), false;
  return true;
}

bool overrideApplies(TesStruct *S, const TypeParams &p) {
  const int c = paramInt(S, p.code);
  if (c == 8) return false;
  const int at = static_cast<int>(getDTOverrideAppliesToFlag(S));
  if (at == 0) return true;
  return (at == 1 && (c == 0 || c == 1)) || (at == 2 && c == -2 && paramInt(S, p.customFloat) != 1);
}

void setSourceOutputDataType(TesStruct *S, int port, const TypeParams &p) {
  const int c = paramInt(S, p.code);
  const bool applies = overrideApplies(S, p);
  const int ov = applies ? static_cast<int>(getDTOverrideFlag(S)) : 0;
  const int overrideArg = applies ? 0 : 1;
  if (c == -1) return void(tqSetOutputPortDataType(S, port, -1));
  if (ov == 1) return void(tqSetOutputPortDataType(S, port, 0));
  if (ov == 2) return void(tqSetOutputPortDataType(S, port, 1));
  const int isSigned = paramInt(S, p.isSigned) == 1 ? 1 : 0;
  if (c < 0) {
    dspSetOutputPortFixpt(S, port, paramInt(S, p.wordLength), paramInt(S, p.fractionLength), isSigned, overrideArg, 0);
    return;
  }
  if (ov != 3) return void(tqSetOutputPortDataType(S, port, c));
  if (c == 0 || c == 1) return void(tqSetOutputPortDataType(S, port, 0));
  const int signedId = c == 2 || c == 4 || c == 6 ? 1 : 0;
  dspSetOutputPortFixpt(S, port, 8 * tqGetDataTypeSize(S, c), 0, signedId, overrideArg, 0);
}

}  // namespace srccommon
