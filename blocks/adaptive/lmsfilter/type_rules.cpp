// Data types of the quantities the dialog's fixed-point settings describe: the step size and
// leakage factor (run-time parameters), the weights (work vector and weights output) and the
// accumulator.
#include <DSPTesCommon.h>

#include "lms_block.h"
#include "lms_params.h"

namespace lms {

namespace {

using namespace DSPTesCommon;

int typeOf(TesStruct *S, int wordLength, int fracLength) {
  return dspGetFixPtDataTypeIDFromAttribs(S, 1, wordLength, fracLength, OVERRIDE_DTYPE_INTERNAL);
}

void weightsWordFracLength(TesStruct *S, int *wl, int *fl) {
  switch (paramInt(S, param::kWeightsType)) {
    case 0:
      *wl = paramInt(S, param::kWeightsType + 1);
      *fl = paramInt(S, param::kWeightsType + 2);
      return;
    case 2:
      *wl = dspGetInputPortWordLength(S, 0);
      *fl = dspGetInputPortFracLength(S, 0);
      return;
    case 4:
      resolveSetting(S, param::kAccumulatorUU, wl, fl);
      return;
    default:
      *wl = *fl = 0;
  }
}

// µ or λ: mode 0 the parameters, 1 the word length with the value's best precision, 2 input 0's
// word length with that precision.
int coefficientType(TesStruct *S, int modeIndex, double value) {
  int wl = 0, fl = 0;
  switch (paramInt(S, modeIndex)) {
    case 0:
      wl = paramInt(S, modeIndex + 1);
      fl = paramInt(S, modeIndex + 2);
      break;
    case 1:
      wl = paramInt(S, modeIndex + 1);
      fl = dspComputeBestPrecFracLength(value, wl, 1);
      break;
    case 2:
      wl = dspGetInputPortWordLength(S, 0);
      fl = dspComputeBestPrecFracLength(value, wl, 1);
      break;
    default:
      break;
  }
  return typeOf(S, wl, fl);
}

}  // namespace

bool takesFixedPointTypes(TesStruct *S) {
  return !isInputFloat(S, 0) && !isInputPortScaledDouble(S, 0);
}

void resolveSetting(TesStruct *S, int modeIndex, int *wordLength, int *fracLength) {
  const int mode = paramInt(S, modeIndex);
  const bool accumulator = modeIndex == param::kAccumulatorUU || modeIndex == param::kAccumulatorWU;
  if (mode == 0) {
    *wordLength = paramInt(S, modeIndex + 1);
    *fracLength = paramInt(S, modeIndex + 2);
  } else if (mode == 2) {
    *wordLength = dspGetInputPortWordLength(S, 0);
    *fracLength = dspGetInputPortFracLength(S, 0);
  } else if (mode == 3 && accumulator) {
    resolveSetting(S, param::kProductUU, wordLength, fracLength);
  } else {
    *wordLength = *fracLength = 0;
  }
}

int getWeightsDataType(TesStruct *S) {
  const int input = tqGetInputPortDataType(S, 0);
  if (!takesFixedPointTypes(S)) return input;
  const int mode = paramInt(S, param::kWeightsType);
  if (mode == 2) return input;
  if (!weightsModeNamesType(S)) {
    raiseError(S, "invalidModeSpecWts");
    return input;
  }
  int wl = 0, fl = 0;
  weightsWordFracLength(S, &wl, &fl);
  return typeOf(S, wl, fl);
}

int getAccumulatorDataType(TesStruct *S) {
  int wl = 0, fl = 0;
  resolveSetting(S, param::kAccumulatorUU, &wl, &fl);
  return typeOf(S, wl, fl);
}

void getMuLeakageDataTypes(TesStruct *S, int *muType, int *leakageType) {
  if (!takesFixedPointTypes(S)) {
    *muType = *leakageType = tqGetInputPortDataType(S, 0);
    return;
  }
  *muType = isStepSizeFromPort(S) ? tqGetInputPortDataType(S, 2)
                                  : coefficientType(S, param::kStepSizeType, qyGetScalar(tqGetYFcnParam(S, param::kStepSize)));
  *leakageType = coefficientType(S, param::kLeakageType, qyGetScalar(tqGetYFcnParam(S, param::kLeakage)));
}

bool weightsModeNamesType(TesStruct *S) {
  const int mode = paramInt(S, param::kWeightsType);
  return mode == 0 || mode == 2 || mode == 4;
}

// Used by the input data-type propagation for the weights output.
void weightsLengths(TesStruct *S, int *wl, int *fl) { weightsWordFracLength(S, wl, fl); }

}  // namespace lms
