// Dialog parameter checks, in a fixed order, stopping at the first failure.
#include <DSPTesCommon.h>
#include <qy.h>

#include "block_methods.h"
#include "vfd_messages.h"
#include "vfd_params.h"

namespace vardelay {

namespace {

using namespace DSPTesCommon;

constexpr int kErrorModeHelper = 0;  // the checker reports
constexpr int kErrorModeBlock = 1;   // the checker answers, the block reports
constexpr int kValueRange = 9;
constexpr int kValueLowerBound = 7;

struct FixptSetting {
  int modeIndex;
  const char *displayName;
};

// The seven settings in index order, with the names their messages show.
constexpr FixptSetting kSettings[] = {
    {param::kCoeffMode, "first coefficient"},   {param::kAccumPolyValMode, "second coefficient"},
    {param::kProdPolyValMode, "intermediate product"}, {param::kProdOutputMode, "product output"},
    {param::kAccumMode, "accumulator"},          {param::kMultiplicandPolyValMode, "state"},
    {param::kOutputMode, "output"},
};

bool runChecker(TesStruct *S, const dspParamCheckerID &c, int index, const char *fragmentKey) {
  BaseMsgID name;
  return c.check(S, index, fragment(name, fragmentKey), kErrorModeHelper, 0) && !hasError(S);
}

bool isRealDoubleOrEmpty(const qyArray *p) {
  return !p || qyGetNumberOfElements(p) == 0 || (qyIsDouble(p) && !qyIsComplex(p));
}

// FIR and Farrow modes read filter-length rows (and, in FIR mode, a phase count of columns);
// Farrow mode reads a square matrix. A shape that does not give those would divide by zero or
// read past the coefficients, so it is refused here.
bool filterShapeUsable(const TesStruct *S) {
  const int mode = interpolationMode(S);
  if (mode != kFir && mode != kFarrow) return true;
  const qyArray *p = tqGetYFcnParam(S, param::kInterpolationFilter);
  if (!p || qyGetNumberOfDimensions(p) != 2) return false;
  const int rows = filterRows(S), cols = filterColumns(S);
  if (rows < 2 || cols < 1) return false;
  return mode == kFir || rows == cols;
}

void checkFixptParamTriple(TesStruct *S, int mode, const char *displayName, const dspParamCheckerID &wl,
                           const dspParamCheckerID &fl) {
  if (!dspIsPopupParamValid(S, mode, -2, 5)) return;
  const double v = paramDouble(S, mode);
  if (v >= 0.0 && v <= 1.0) {
    BaseMsgID name;
    if (!wl.check(S, mode + 1, fragment(name, "mapBlkWordLength"), kErrorModeBlock, 0)) {
      if (!hasError(S)) raiseSharedSettingError(S, "sgnFixptWdLenWrong1", displayName);
      return;
    }
  }
  if (v == 0.0) {
    BaseMsgID name;
    if (!fl.check(S, mode + 2, fragment(name, "mapBlkFractionLength"), kErrorModeBlock, 0) && !hasError(S))
      raiseSharedSettingError(S, "fixptFracLenNotInt1", displayName);
  }
}

}  // namespace

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kInterpolationMode, 0, 3)) return;
  if (!dspIsPopupParamValid(S, param::kInputProcessing, 1, 2)) return;
  if (!isRealDoubleOrEmpty(tqGetYFcnParam(S, param::kInterpolationFilter)) || !filterShapeUsable(S))
    return raiseError(S, "interpFilterNotRealDbl");

  dspParamCheckerID a(PRODUCT_PREFIX_DSP);
  a.setComplexityCheck(1);
  a.setTypeCheck(6);
  a.setValueClassCheck(1);
  a.setValueCheck(kValueRange, 0.0, 65535.0, 0);
  a.setDimensionsCheck(1);
  if (!runChecker(S, a, param::kMaximumDelay, "mapBlkMaximumDelay")) return;

  switch (interpolationMode(S)) {
    case kFir:
      a.setValueCheck(kValueRange, 2.0, 65535.0, 0);
      if (!runChecker(S, a, param::kInterpolationPointsPerInputSample, "mapBlkInterpolationPointsPerInputSample"))
        return;
      if (!dspIsPopupParamValid(S, param::kFirSmallDelayAction, 1, 2)) return;
      break;
    case kFarrow:
      a.setValueCheck(kValueLowerBound, 2.0, 0);
      if (!runChecker(S, a, param::kFarrowFilterLength, "mapBlkFarrowFilterLength")) return;
      if (!dspIsPopupParamValid(S, param::kFarrowSmallDelayAction, 1, 2)) return;
      break;
    default:
      break;
  }
  if (!dspIsCheckboxParamValid(S, param::kDisableDirectFeedthrough)) return;

  dspParamCheckerID b(PRODUCT_PREFIX_DSP);
  b.setBasicCheck(false, true);
  b.setValueClassCheck(5);
  if (!runChecker(S, b, param::kInitialConditions, "mapBlkInitialConditions")) return;

  const dspParamCheckerID fl = dspGetFracLengthChecker(PRODUCT_PREFIX_DSP);
  if (hasError(S)) return;
  const dspParamCheckerID wl = dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 2, 128);
  for (const FixptSetting &s : kSettings) {
    if (hasError(S)) return;
    checkFixptParamTriple(S, s.modeIndex, s.displayName, wl, fl);
  }
  if (hasError(S)) return;
  if (dspIsPopupParamValid(S, param::kRoundingMode, 1, 7)) dspIsPopupParamValid(S, param::kOverflowMode, 1, 2);
}

}  // namespace vardelay
