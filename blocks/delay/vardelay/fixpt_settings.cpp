#include "fixpt_settings.h"

#include <DSPTesCommon.h>

#include "vfd_params.h"

namespace vardelay {

namespace {

using namespace DSPTesCommon;

void dialogLengths(TesStruct *S, int modeIndex, int *wl, int *fl) {
  const double w = paramDouble(S, modeIndex + 1);
  *wl = w > 0.0 ? static_cast<int>(static_cast<unsigned>(w)) : 0;
  *fl = paramInt(S, modeIndex + 2);
}

void inputLengths(TesStruct *S, int *wl, int *fl) {
  *wl = dspGetInputPortWordLength(S, 0);
  *fl = dspGetInputPortFracLength(S, 0);
}

}  // namespace

void getFixptParamWordFracLength(TesStruct *S, int modeIndex, int *wl, int *fl) {
  *wl = 0;
  *fl = 0;
  switch (paramInt(S, modeIndex)) {
    case 0: dialogLengths(S, modeIndex, wl, fl); break;
    case 2: inputLengths(S, wl, fl); break;
    default: break;
  }
}

void getAccumWordFracLength(TesStruct *S, int *wl, int *fl) {
  if (paramInt(S, param::kAccumMode) == 3) return getFixptParamWordFracLength(S, param::kProdOutputMode, wl, fl);
  getFixptParamWordFracLength(S, param::kAccumMode, wl, fl);
}

void getCoefficientWordFracLength(TesStruct *S, double v, bool isSigned, int *wl, int *fl) {
  *wl = 0;
  *fl = 0;
  switch (paramInt(S, param::kCoeffMode)) {
    case 0: dialogLengths(S, param::kCoeffMode, wl, fl); break;
    case 1:
      dialogLengths(S, param::kCoeffMode, wl, fl);
      *fl = dspComputeBestPrecFracLength(v, *wl, isSigned);
      break;
    case 2:
      *wl = dspGetInputPortWordLength(S, 0);
      *fl = dspComputeBestPrecFracLength(v, *wl, isSigned);
      break;
    default: break;
  }
}

bool getOutputWordFracLength(TesStruct *S, int *wl, int *fl) {
  *wl = 0;
  *fl = -999;
  switch (paramInt(S, param::kOutputMode)) {
    case 0: dialogLengths(S, param::kOutputMode, wl, fl); return true;
    case 2:
      if (isInputDynamicallyTyped(S, 0)) return false;
      inputLengths(S, wl, fl);
      return true;
    case 4: getAccumWordFracLength(S, wl, fl); return true;
    default: return false;
  }
}

}  // namespace vardelay
