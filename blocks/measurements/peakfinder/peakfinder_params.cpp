#include "peakfinder_params.h"

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>
#include <qy.h>

namespace peakfinder {

int paramInt(const TesStruct *S, int index) {
  const qyArray *a = tqGetYFcnParam(S, index);
  if (!a || qyIsEmpty(a)) return 0;
  const double v = qyGetScalar(a);
  return v > -2147483649.0 && v < 2147483648.0 ? static_cast<int>(v) : 0;
}

PeakOutputPorts getPeakOutputPorts(const TesStruct *S) {
  const int p4 = paramInt(S, param::kIndexOut), p5 = paramInt(S, param::kValueOut);
  const int type = paramInt(S, param::kPeakType) == 3 && (p4 == 1 || p5 == 1) ? 1 : 0;
  PeakOutputPorts ports;
  ports.numOutputs = 1 + (p4 == 1) + (p5 == 1) + type;
  ports.indexPort = p4 == 1 ? 1 : 0;
  ports.valuePort = p5 == 1 ? (p4 == 1 ? 2 : 1) : 0;
  if (type == 1) ports.peakTypePort = p4 == 1 && p5 == 1 ? 3 : 2;
  return ports;
}

bool readMaxPeaks(TesStruct *S, int *maxPeaks) {
  resource_core::BaseMsgID fragment;
  msgids::buildMsgID(fragment, msgids::kCatalogSystemFragment, "mapBlkMaximumNumberOfPeaksToFind");
  DSPTesCommon::dspParam view(S, PRODUCT_PREFIX_DSP, param::kMaxPeaks, fragment);
  if (hasError(S)) return false;
  const double v = view.getRealValueAsDouble(0);
  *maxPeaks = v >= 1.0 && v < 2147483648.0 ? static_cast<int>(v) : 1;
  return true;
}

int roundingMode(const TesStruct *S) {
  static constexpr int kModes[] = {2, 6, 3, 1, 5, 4, 0};
  const int p = paramInt(S, param::kRounding);
  return p >= 1 && p <= 7 ? kModes[p - 1] : 3;
}

int overflowMode(const TesStruct *S) { return paramInt(S, param::kOverflow) == 2 ? 1 : 0; }

void raiseError(TesStruct *S, std::string_view key) {
  resource_core::BaseMsgID id;
  msgids::buildMsgID(id, msgids::kCatalogSystem, key);
  DSPTesCommon::dspError(S, id);
}

void raiseSharedError(TesStruct *S, std::string_view key) {
  resource_core::BaseMsgID id;
  msgids::buildMsgID(id, msgids::kCatalogSharedSystem, key);
  DSPTesCommon::dspError(S, id);
}

}  // namespace peakfinder
