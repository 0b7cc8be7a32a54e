// The window block's fixed-point data-type rules: the window ("first coefficient"), product-output
// and output settings, the types they give the applied output and the window output, and the
// generated window's type in the generate-only mode.
#include <DSPTesCommon.h>

#include <algorithm>
#include <cmath>

#include "wavelet_build.h"
#include "wavelet_params.h"
#include "window_block.h"

namespace window {

using namespace DSPTesCommon;
using wavelet::hasError;
using wavelet::paramInt;
using wavelet::raiseError;
using wavelet::raiseSharedError;

namespace {

constexpr int kOverride = 2;

int inputType(TesStruct *S) { return tqGetNumInputPorts(S) > 0 ? tqGetInputPortDataType(S, 0) : -1; }

}  // namespace

double windowMaxAbsValue(TesStruct *S) {
  const int n = windowLength(S);
  // Before the length is known there is no window to measure.
  if (n <= 0) return 0.0;
  auto *data = static_cast<double *>(generateWindowValues(S, n, 0));
  if (!data) return 0.0;
  const double x = dspGetDoubleValueWithMaxAbsVal(data, n, false);
  tsFree(data);
  return x;
}

void windowWordFracLength(TesStruct *S, int *wordLength, int *fracLength) {
  *wordLength = *fracLength = 0;
  switch (paramInt(S, param::kWindowSetting)) {
    case 0:
      *wordLength = paramInt(S, param::kWindowSetting + 1);
      *fracLength = paramInt(S, param::kWindowSetting + 2);
      return;
    case 1:
      *wordLength = paramInt(S, param::kWindowSetting + 1);
      break;
    case 2:
      *wordLength = dspGetInputPortWordLength(S, 0);
      break;
    default: return;
  }
  *fracLength = dspComputeBestPrecFracLength(windowMaxAbsValue(S), *wordLength, 1);
}

void productWordFracLength(TesStruct *S, int *wordLength, int *fracLength) {
  *wordLength = *fracLength = 0;
  switch (paramInt(S, param::kProductSetting)) {
    case 0:
      *wordLength = paramInt(S, param::kProductSetting + 1);
      *fracLength = paramInt(S, param::kProductSetting + 2);
      return;
    case 2:
      *wordLength = dspGetInputPortWordLength(S, 0);
      *fracLength = dspGetInputPortFracLength(S, 0);
      return;
    case 5: {
      int ww = 0, wf = 0;
      windowWordFracLength(S, &ww, &wf);
      const int iw = dspGetInputPortWordLength(S, 0), iff = dspGetInputPortFracLength(S, 0);
      if (!dspComputeProdOutWordAndFracLength(S, iw, iff, ww, wf, wordLength, fracLength, true, true))
        dspSetProdOutInternalRuleErr(S, PRODUCT_PREFIX_DSP, iw + ww);
      return;
    }
    default: return;
  }
}

int productTypeId(TesStruct *S) {
  int w = 0, f = 0;
  productWordFracLength(S, &w, &f);
  if (hasError(S)) return -1;
  return dspGetFixPtDataTypeIDFromAttribs(S, 1, w, f, kOverride);
}

int windowFixptTypeId(TesStruct *S) {
  int w = 0, f = 0;
  windowWordFracLength(S, &w, &f);
  if (hasError(S)) return -1;
  return dspGetFixPtDataTypeIDFromAttribs(S, 1, w, f, kOverride);
}

void setWindowedOutputFixptType(TesStruct *S) {
  const int port = appliedPort(S);
  switch (paramInt(S, param::kOutputSetting)) {
    case 0:
      dspSetOutputPortFixpt(S, port, paramInt(S, param::kOutputSetting + 1), paramInt(S, param::kOutputSetting + 2), 1,
                            kOverride, 0);
      return;
    case 2: tqSetOutputPortDataType(S, port, inputType(S)); return;
    case 3: {
      const int id = productTypeId(S);
      if (!hasError(S) && id >= 0) tqSetOutputPortDataType(S, port, id);
      return;
    }
    default: raiseError(S, "outFixptSettngsInvalid");
  }
}

void setWindowOutputFixptType(TesStruct *S) {
  const int id = windowFixptTypeId(S);
  if (!hasError(S) && id >= 0) tqSetOutputPortDataType(S, windowPort(S), id);
}

void setGeneratedWindowDataType(TesStruct *S, int port, bool allowUnsigned) {
  const int id = paramInt(S, param::kDataTypeId);
  const bool customFloat = paramInt(S, param::kCustomFloat) == 1;
  const bool isSigned = paramInt(S, param::kIsSigned) == 1;
  int dtOverride = getDTOverrideFlag(S);
  const int appliesTo = getDTOverrideAppliesToFlag(S);
  // The override reaches this type only where its applies-to setting covers it (never boolean).
  const bool covered = appliesTo == DSP_DT_OVERRIDE_APPLIES_TO_ALL ||
                       (appliesTo == DSP_DT_OVERRIDE_APPLIES_TO_FLOATING_POINT && (id == 0 || id == 1)) ||
                       (appliesTo == DSP_DT_OVERRIDE_APPLIES_TO_FIXED_POINT && id == -2 && !customFloat);
  const bool ignored = id == 8 || !covered;
  if (ignored) dtOverride = DSP_DT_OVERRIDE_NONE;
  const int overrideArg = ignored ? 1 : 0;
  if (id == -1) {
    tqSetOutputPortDataType(S, port, -1);
    return;
  }
  if (dtOverride == DSP_DT_OVERRIDE_DOUBLE) {
    tqSetOutputPortDataType(S, port, 0);
    return;
  }
  if (dtOverride == DSP_DT_OVERRIDE_SINGLE) {
    tqSetOutputPortDataType(S, port, 1);
    return;
  }
  if (id < 0) {
    if (!allowUnsigned && !isSigned) return raiseSharedError(S, "outputNotSigned");
    dspSetOutputPortFixpt(S, port, paramInt(S, param::kWordLength), paramInt(S, param::kFracLength), isSigned ? 1 : 0,
                          overrideArg, 0);
    return;
  }
  if (dtOverride != DSP_DT_OVERRIDE_SCALED_DOUBLE) {
    tqSetOutputPortDataType(S, port, id);
    return;
  }
  if (isFloating(id)) {
    tqSetOutputPortDataType(S, port, 0);
    return;
  }
  const int bits = 8 * static_cast<int>(tqGetDataTypeSize(S, id));
  dspSetOutputPortFixpt(S, port, bits, 0, id == 2 || id == 4 || id == 6 ? 1 : 0, overrideArg, 0);
}

// Built-in integer ports count as fixed point here: a window held in an integer type would keep
// only the values that round to 0 or 1.
bool anyPortFixptOrInteger(TesStruct *S) {
  for (int p = 0; p < tqGetNumInputPorts(S); ++p)
    if (!isFloating(tqGetInputPortDataType(S, p))) return true;
  for (int p = 0; p < tqGetNumOutputPorts(S); ++p)
    if (!isFloating(tqGetOutputPortDataType(S, p))) return true;
  return false;
}

int windowDataTypeId(TesStruct *S) {
  switch (operationMode(S)) {
    case kGenerate: return tqGetOutputPortDataType(S, 0);
    case kBoth: return tqGetOutputPortDataType(S, 1);
    default: return anyPortFixptOrInteger(S) ? windowFixptTypeId(S) : tqGetOutputPortDataType(S, 0);
  }
}

bool checkOutputTypeAgainstSettings(TesStruct *S, int port, int dataTypeId) {
  const int w = dspGetDataTypeWordLength(S, dataTypeId), f = dspGetDataTypeFracLength(S, dataTypeId);
  bool agrees = true;
  if (port == appliedPort(S)) {
    if (paramInt(S, param::kOutputSetting) == 0)
      agrees = w == paramInt(S, param::kOutputSetting + 1) && f == paramInt(S, param::kOutputSetting + 2);
  } else {
    const int mode = paramInt(S, param::kWindowSetting);
    if (mode == 0 || mode == 1 || (mode == 2 && inputType(S) != -1)) {
      int ww = 0, wf = 0;
      windowWordFracLength(S, &ww, &wf);
      if (hasError(S)) return false;
      agrees = w == ww && (mode != 0 || f == wf);
    }
  }
  if (!agrees) raiseSharedError(S, "outputAndSettingTypeMismatch");
  return agrees;
}

}  // namespace window
