// Dialog parameter checks, in a fixed order, stopping at the first failure.
#include <DSPTesCommon.h>
#include <qy.h>

#include "cic_block_methods.h"
#include "cic_msgids.h"
#include "cic_messages.h"
#include "cic_params.h"

namespace cicblock {

namespace {

using namespace DSPTesCommon;

constexpr int kMaxSections = 1024;

bool check(TesStruct *S, dspParamCheckerID &c, int index, const char *fragmentKey) {
  BaseMsgID name;
  return c.check(S, index, fragment(name, fragmentKey), 0, 0) && !hasError(S);
}

}  // namespace

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kLengthMode, 1, 4)) return;
  if (!dspIsPopupParamValid(S, param::kDecimInputProcessing, 1, 3)) return;
  if (!dspIsPopupParamValid(S, param::kInterpInputProcessing, 1, 2)) return;
  // Any other filter type would have no kernel.
  if (!dspIsPopupParamValid(S, param::kFilterType, 1, 4)) return;
  dspParamCheckerID c(PRODUCT_PREFIX_DSP);
  c.setDimensionsCheck(PARAM_DIMS_SCALAR);
  c.setComplexityCheck(1);
  c.setTypeCheck(PARAM_TYPE_DOUBLE);
  c.setValueClassCheck(PARAM_VALUE_CLASS_INTEGER);
  c.setValueCheck(PARAM_VALUE_GREATER, 0.0);
  if (!check(S, c, param::kResampleFactor, "mapBlkResampleFactorR")) return;
  if (!check(S, c, param::kDifferentialDelay, "mapBlkDifferentialDelayM")) return;
  if (!check(S, c, param::kNumSections, "mapBlkNumberOfSectionsN")) return;
  // 2N sections are counted in int and each has its own state and generated code: a bound far
  // beyond any useful filter keeps those counts and the length rules' work small.
  c.setValueCheck(PARAM_VALUE_AT_MOST, static_cast<double>(kMaxSections));
  if (!check(S, c, param::kNumSections, "mapBlkNumberOfSectionsN")) return;
  if (!(tqGetTesStatus(S) == 1 && paramEmpty(S, param::kInitialCondition))) {
    const qyArray *ic = tqGetYFcnParam(S, param::kInitialCondition);
    if (!ic || qyIsSparse(ic) || !qyIsNumeric(ic)) return raiseError(S, "initCondNotNumNonSpar");
    if (qyIsComplex(ic) || !qyIsDouble(ic) || qyGetNumberOfElements(ic) != 1)
      return raiseError(S, "initCondNotRealDblScal");
  }
  const int mode = paramInt(S, param::kLengthMode);
  if (mode != 1) {
    c.setValueCheck(PARAM_VALUE_INSIDE_RANGE, 2.0, 128.0, PARAM_CHECK_ALL_ELEMENTS);
    BaseMsgID outputWordLength;
    if (!c.check(S, param::kOutputWordLength, cic::mapBlkOutputWordLengthMsgID(outputWordLength), 0, 0) || hasError(S))
      return;
    if (mode == 4) {
      c.setValueCheck(PARAM_VALUE_NONE, 0.0);
      BaseMsgID outputFractionLength;
      if (!c.check(S, param::kOutputFractionLength, cic::mapBlkOutputFractionLengthMsgID(outputFractionLength), 0, 0) ||
          hasError(S))
        return;
    }
    if (mode == 3 || mode == 4) {
      c.setDimensionsCheck(PARAM_DIMS_VECTOR);
      c.setValueCheck(PARAM_VALUE_INSIDE_RANGE, 2.0, 128.0, PARAM_CHECK_ALL_ELEMENTS);
      if (!check(S, c, param::kSectionWordLengths, "mapBlkSectionWordLengths")) return;
    }
    if (mode == 4) {
      c.setValueCheck(PARAM_VALUE_NONE, 0.0);
      if (!check(S, c, param::kSectionFractionLengths, "mapBlkSectionFractionLengths")) return;
    }
  }
  if (!hasError(S) && paramInt(S, param::kFilterSource) == 2) {
    c.setDimensionsCheck(PARAM_DIMS_SCALAR);
    c.setValueCheck(PARAM_VALUE_INSIDE_RANGE, 2.0, 128.0, PARAM_CHECK_ALL_ELEMENTS);
    if (!check(S, c, param::kFilterObjectInputWordLength, "mapBlkFilterObjectInputWordLength")) return;
    c.setValueCheck(PARAM_VALUE_NONE, 0.0);
    check(S, c, param::kFilterObjectInputFractionLength, "mapBlkFilterObjectInputFractionLength");
  }
}

}  // namespace cicblock
