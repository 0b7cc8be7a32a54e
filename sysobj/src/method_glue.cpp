#include <msgids/system_msg_ids.h>
#include <sysobj_entry/method_glue.h>

#include <cmath>
#include <limits>

namespace sysobj_entry {
namespace {

// Truncation toward zero that never leaves the target range (NaN gives 0).
template <class T>
T truncateTo(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

const qyArray *param(const SysObjAdaptorYFun *A, int index) {
  return sysobj::tqGetYFcnParam(A, index);
}

}  // namespace

void initializeSampleTimesInherited(SysObjAdaptorYFun *A) {
  sysobj::tqSetSampleTime(A, 0, -1.0);
  sysobj::tqSetOffsetTime(A, 0, 0.0);
}

void initializeSampleTimesInheritedOffsetOne(SysObjAdaptorYFun *A) {
  sysobj::tqSetSampleTime(A, 0, -1.0);
  sysobj::tqSetOffsetTime(A, 0, 1.0);
}

bool setInputPortFrameDataFormA(SysObjAdaptorYFun *A, int port, int frame) {
  bool result = sysobj::tqSetInputPortFrameData(A, port, frame);
  if (port == 0) result = sysobj::tqSetOutputPortFrameData(A, 0, frame);
  return result;
}

bool setInputPortFrameDataFormB(SysObjAdaptorYFun *A, int port, int frame) {
  sysobj::tqSetInputPortFrameData(A, port, frame);
  return sysobj::tqSetOutputPortFrameData(A, 0, frame);
}

void outputsRunCache(SysObjAdaptorYFun *A) {
  if (SysObjYFcnCache *cache = cacheOf(A)) cache->run();
}

void terminateDeleteCache(SysObjAdaptorYFun *A) {
  delete cacheOf(A);
  sysobj::tqSetUserData(A, nullptr);
}

void terminateFreeState(SysObjAdaptorYFun *A) {
  MEROTesCommon::tsFree(sysobj::tqGetUserData(A));
  sysobj::tqSetUserData(A, nullptr);
}

int32_t paramInt(const SysObjAdaptorYFun *A, int index) {
  const qyArray *p = param(A, index);
  return p ? truncateTo<int32_t>(qyGetScalar(p)) : 0;
}

uint32_t paramWordLength(const SysObjAdaptorYFun *A, int index) {
  const qyArray *p = param(A, index);
  // Through a 64-bit integer, keeping its low 32 bits.
  return p ? static_cast<uint32_t>(truncateTo<int64_t>(qyGetScalar(p))) : 0;
}

int32_t paramPopup(const SysObjAdaptorYFun *A, int index) {
  const qyArray *p = param(A, index);
  const double *data = p ? qyGetPr(p) : nullptr;
  return data && qyGetNumberOfElements(p) > 0 ? truncateTo<int32_t>(data[0]) : 0;
}

double paramDouble(const SysObjAdaptorYFun *A, int index) {
  const qyArray *p = param(A, index);
  return p ? qyGetScalar(p) : 0.0;
}

std::string paramString(const SysObjAdaptorYFun *A, int index) {
  const qyArray *p = param(A, index);
  char buffer[1024] = {};
  if (!p || !qyIsChar(p)) return {};
  qyGetString(p, buffer, sizeof buffer);
  return buffer;
}

bool paramIsNonZero(const SysObjAdaptorYFun *A, int index) {
  const qyArray *p = param(A, index);
  return p && !qyIsEmpty(p) && qyGetScalar(p) != 0.0;
}

void declareSettingNotTunable(SysObjAdaptorYFun *A, int modeIndex) {
  for (int i = 0; i < 3; ++i) sysobj::tqSetYFcnParamTunable(A, modeIndex + i, 0);
}

bool isInputVariableSize(const SysObjAdaptorYFun *A, int port) {
  return sysobj::tqGetInputPortDimensionsMode(A, port) == 1;
}

void declareChannelCountWork(SysObjAdaptorYFun *A, int index, const char *name) {
  sysobj::tqSetDWorkName(A, index, name);
  sysobj::tqSetDWorkWidth(A, index, 1);
  sysobj::tqSetDWorkDataType(A, index, tes::kTypeInt32);
  sysobj::tqSetDWorkComplexSignal(A, index, 0);
  sysobj::tqSetDWorkUsedAsDState(A, index, true);
}

void recordChannelCount(SysObjAdaptorYFun *A, int workIndex, bool zeroIsUnknown) {
  auto *stored = static_cast<int32_t *>(sysobj::tqGetDWork(A, workIndex));
  if (!stored) return;
  *stored = -1;
  if (sysobj::tqGetInputPortNumDimensions(A, 0) <= 1) return;
  const int c = sysobj::tqGetCurrentInputPortDimensions(A, 0, 1);
  *stored = (c < 0 || (zeroIsUnknown && c == 0)) ? -1 : c;
}

bool checkChannelCount(SysObjAdaptorYFun *A, int workIndex, bool skipEmpty) {
  auto *stored = static_cast<int32_t *>(sysobj::tqGetDWork(A, workIndex));
  if (!stored || sysobj::tqGetInputPortNumDimensions(A, 0) <= 1) return true;
  const int c = sysobj::tqGetCurrentInputPortDimensions(A, 0, 1);
  if (skipEmpty && c == 0 && sysobj::tqGetCurrentInputPortDimensions(A, 0, 0) == 0) return true;
  if (*stored == -1) {
    *stored = c;
    return true;
  }
  if (c == *stored) return true;
  resource_core::BaseMsgID id;
  sysmsg::varSizeChannelsNotSupportedMsgID(id);
  MEROTesCommon::dspError(A, id);
  return false;
}

}  // namespace sysobj_entry
