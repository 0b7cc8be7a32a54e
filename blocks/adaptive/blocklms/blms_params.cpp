#include "blms_params.h"

#include <block_messages/block_messages.h>
#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>
#include <qy.h>

#include <cmath>
#include <limits>

namespace blms {

namespace {

bool emptyInMode1(const TesStruct *S, int index) { return tqGetTesMode(S) == 1 && paramEmpty(S, index); }

int lengthParam(const TesStruct *S, int index) { return paramEmpty(S, index) ? 1 : paramInt(S, index); }

}  // namespace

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
