#include "blms_params.h"

#include <block_messages/block_messages.h>
#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>
#include <qy.h>

#include <cmath>
#include <limits>

namespace blms {

namespace {

const qyArray *paramArray(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return p && qyGetNumberOfElements(p) > 0 ? p : nullptr;
}

bool emptyInMode1(const TesStruct *S, int index) { return tqGetTesMode(S) == 1 && paramIsEmpty(S, index); }

int lengthParam(const TesStruct *S, int index) { return paramIsEmpty(S, index) ? 1 : paramInt(S, index); }

}  // namespace

bool paramIsEmpty(const TesStruct *S, int index) { return paramArray(S, index) == nullptr; }

int paramInt(const TesStruct *S, int index) {
  const qyArray *p = paramArray(S, index);
  if (!p) return 0;
  const double v = qyGetScalar(p);
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

bool paramOn(const TesStruct *S, int index) {
  const qyArray *p = paramArray(S, index);
  return p && qyGetScalar(p) != 0.0;
}

int getFilterLength(const TesStruct *S) { return lengthParam(S, param::kFilterLength); }
int getBlockLength(const TesStruct *S) { return lengthParam(S, param::kBlockSize); }

bool isAdaptPortPresent(const TesStruct *S) { return !emptyInMode1(S, param::kAdapt) && paramOn(S, param::kAdapt); }
bool hasAdaptPort(const TesStruct *S) {
  return isAdaptPortPresent(S) && !emptyInMode1(S, param::kStepSizeSource) && tqGetInputPortConnected(S, adaptPortIndex(S));
}
bool isResetPortPresent(const TesStruct *S) { return !emptyInMode1(S, param::kResetMode) && resetMode(S) != 0; }
bool hasResetPort(const TesStruct *S) {
  return isResetPortPresent(S) && !emptyInMode1(S, param::kStepSizeSource) && tqGetInputPortConnected(S, resetPortIndex(S));
}
bool hasEdgeResetPort(const TesStruct *S) { return hasResetPort(S) && resetMode(S) != 4; }

void raiseError(TesStruct *S, std::string_view key) { block_messages::raiseError(S, false, key); }

void raiseSharedError(TesStruct *S, std::string_view key) { block_messages::raiseSharedError(S, false, key); }

resource_core::BaseMsgID &fragment(resource_core::BaseMsgID &id, std::string_view key) {
  return block_messages::fragment(id, false, key);
}

}  // namespace blms
