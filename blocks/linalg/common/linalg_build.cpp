#include "linalg_build.h"

#include <block_messages/block_messages.h>
#include <msgids/msg_id_build.h>
#ifndef LINALG_SYSTEM_OBJECT
#include <entry/fixpt_settings.h>
#endif
#include <qy.h>

#include <cmath>
#include <cstring>

namespace linalg {

namespace {

constexpr int kErrorModeBlock = 1;  // the checker answers, the block reports

}  // namespace

void raiseError(TesStruct *S, std::string_view key) { block_messages::raiseError(S, kSystemObject, key); }

void raiseWarning(TesStruct *S, std::string_view key) { block_messages::raiseWarning(S, kSystemObject, key); }

void raiseSharedError(TesStruct *S, std::string_view key) { block_messages::raiseSharedError(S, kSystemObject, key); }

void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting) {
  block_messages::raiseSharedError(S, kSystemObject, key, setting);
}

BaseMsgID &fragment(BaseMsgID &id, std::string_view key) { return block_messages::fragment(id, kSystemObject, key); }

bool isWholeScalarInRange(const TesStruct *S, int index, double lo, double hi) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p || qyGetNumberOfElements(p) != 1 || !qyIsDouble(p) || qyIsComplex(p)) return false;
  const double v = static_cast<const double *>(qyGetData(p))[0];
  return std::isfinite(v) && v == std::floor(v) && v >= lo && v <= hi;
}

bool checkFixptSetting(TesStruct *S, int mode, std::string_view name) {
  using namespace DSPTesCommon;
  if (!dspIsPopupParamValid(S, mode, -2, 5)) return false;
  const int m = paramInt(S, mode);
  if (m != 0 && m != 1) return !hasError(S);
  BaseMsgID frag;
  if (!dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 2, 128)
           .check(S, mode + 1, fragment(frag, "mapBlkWordLength"), kErrorModeBlock, 0)) {
    if (!hasError(S)) raiseSharedSettingError(S, "sgnFixptWdLenWrong1", name);
    return false;
  }
  if (m == 0 &&
      !dspGetFracLengthChecker(PRODUCT_PREFIX_DSP)
           .check(S, mode + 2, fragment(frag, "mapBlkFractionLength"), kErrorModeBlock, 0)) {
    if (!hasError(S)) raiseSharedSettingError(S, "fixptFracLenNotInt1", name);
    return false;
  }
  return !hasError(S);
}

void checkProductAccumulatorOutput(TesStruct *S, int productMode, int accumulatorMode, int outputMode, int rounding,
                                   int overflow) {
  using namespace DSPTesCommon;
  if (!checkFixptSetting(S, productMode, "product output") && hasError(S)) return;
  if (!checkFixptSetting(S, accumulatorMode, "accumulator") && hasError(S)) return;
  if (!checkFixptSetting(S, outputMode, "output") && hasError(S)) return;
  if (dspIsPopupParamValid(S, rounding, 1, 7)) dspIsPopupParamValid(S, overflow, 1, 2);
}

int roundingCode(int popup) {
  static constexpr int kCodes[7] = {2, 6, 3, 1, 5, 4, 0};
  return popup >= 1 && popup <= 7 ? kCodes[popup - 1] : 3;
}

int floatElementSize(bool single, bool complex) { return (single ? 4 : 8) * (complex ? 2 : 1); }

void copyInputUnlessShared(TesStruct *S, int in, int out, int elements, int elementSize) {
  if (tqGetInputPortBufferDstPort(S, in) == out) return;
  const void *src = tqGetInputPortSignal(S, in);
  void *dst = tqGetOutputPortSignal(S, out);
  if (src && dst && src != dst && elements > 0)
    std::memcpy(dst, src, static_cast<size_t>(elements) * static_cast<size_t>(elementSize));
}

bool isRangeLogging(TesStruct *S) {
#ifdef LINALG_SYSTEM_OBJECT
  (void)S;
  return false;
#else
  return entry::isMinMaxOverflowLogging(S);
#endif
}

bool useFloatingPointRunTime(TesStruct *S) {
#ifdef LINALG_SYSTEM_OBJECT
  return DSPTesCommon::isInputFloat(S, 0);
#else
  return entry::useFloatingPointPath(S, 0);
#endif
}

}  // namespace linalg
