// Data-type propagation and the resolution of the output setting.
#include <DSPTesCommon.h>

#include "block_methods.h"
#include "fixpt_settings.h"
#include "vfd_messages.h"
#include "vfd_params.h"

namespace vardelay {

namespace {

using namespace DSPTesCommon;

constexpr unsigned kWholeSampleDelayMask = 0xff;
constexpr unsigned kWholeSampleDataMask = 0x6fff;
constexpr unsigned kInterpolatingMask = 0x66ff;
constexpr int kInput = 0, kOutput = 1;

const char *portName(int port) { return port == 1 ? "delay" : "input"; }

bool isFloatType(int id) { return id == tes::kTypeDouble || id == tes::kTypeSingle; }

// In the interpolating modes a floating-point signal makes every port share its type.
bool setAllPortsToFloatType(TesStruct *S, int t) {
  if (!isFloatType(t)) return raiseSharedError(S, "dataTypesNotSingleDbl"), false;
  for (int p = 0; p < 2; ++p) {
    const int cur = tqGetInputPortDataType(S, p);
    if (cur == -1) tqSetInputPortDataType(S, p, t);
    else if (cur != t) return raiseSharedError(S, "inputOutputTypesDiffer"), false;
  }
  const int out = tqGetOutputPortDataType(S, 0);
  if (out == -1) tqSetOutputPortDataType(S, 0, t);
  else if (out != t) return raiseSharedError(S, "inputOutputTypesDiffer"), false;
  return true;
}

}  // namespace

bool outputTypeMatchesSettings(TesStruct *S) {
  if (!isOutputPortFixpt(S, 0)) return true;
  int wl = 0, fl = 0;
  if (!getOutputWordFracLength(S, &wl, &fl)) return true;
  return dspGetOutputPortWordLength(S, 0) == wl && dspGetOutputPortFracLength(S, 0) == fl;
}

void mdlSetInputPortDataType(TesStruct *S, int port, int t) {
  if (interpolationMode(S) == kWholeSample) {
    const unsigned mask = port == 1 ? kWholeSampleDelayMask : kWholeSampleDataMask;
    if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, kInput, portName(port), mask, 0)) return;
    tqSetInputPortDataType(S, port, t);
    if (port == 0 && isOutputDynamicallyTyped(S, 0)) tqSetOutputPortDataType(S, 0, t);
    return;
  }
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, kInput, portName(port), kInterpolatingMask, 0)) return;
  tqSetInputPortDataType(S, port, t);
  if (isInputFloat(S, port)) {
    setAllPortsToFloatType(S, t);
    return;
  }
  if (!anyInputOrOutputDtypesFixpt(S)) return;
  if (tqGetOutputPortDataType(S, 0) == -1) {
    if (isInputDynamicallyTyped(S, 0)) return;
    int wl = 0, fl = 0;
    if (getOutputWordFracLength(S, &wl, &fl))
      dspSetOutputPortFixpt(S, 0, wl, fl, dspGetDataTypeSignedStatus(S, t), OVERRIDE_DTYPE_INTERNAL, 0);
  } else if (!outputTypeMatchesSettings(S)) {
    raiseSharedError(S, "outTypeSettingMismatch");
  }
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int t) {
  if (interpolationMode(S) == kWholeSample) {
    if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, kOutput, "output", kWholeSampleDataMask, 0)) return;
    tqSetOutputPortDataType(S, port, t);
    if (isInputDynamicallyTyped(S, 0)) tqSetInputPortDataType(S, 0, t);
    return;
  }
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, kOutput, "output", kInterpolatingMask, 0)) return;
  if (isFloatType(t) || isFloatType(tqGetOutputPortDataType(S, port))) {
    setAllPortsToFloatType(S, t);
    return;
  }
  tqSetOutputPortDataType(S, port, t);
  if (!isInputDynamicallyTyped(S, 0) && !outputTypeMatchesSettings(S))
    raiseSharedError(S, "backPropFixptMismatchSpec");
}

}  // namespace vardelay
