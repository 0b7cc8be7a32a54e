#include "lms_params.h"

#include <block_messages/block_messages.h>
#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>
#include <qy.h>

#include <cmath>
#include <limits>

namespace lms {

namespace {

// Mode 1 with an empty parameter counts as off.
bool emptyInMode1(const TesStruct *S, int index) { return tqGetTesMode(S) == 1 && paramEmpty(S, index); }

}  // namespace

bool isStepSizeFromPort(const TesStruct *S) { return paramInt(S, param::kStepSizeSource) == 2; }
bool hasAdaptOption(const TesStruct *S) { return !emptyInMode1(S, param::kAdapt) && paramOn(S, param::kAdapt); }
bool hasResetOption(const TesStruct *S) { return !emptyInMode1(S, param::kResetMode) && resetMode(S) != 0; }
bool hasWeightsOutput(const TesStruct *S) { return paramOn(S, param::kWeightsOutput); }

bool hasAdaptPort(const TesStruct *S) {
  return hasAdaptOption(S) && !emptyInMode1(S, param::kStepSizeSource) && tqGetInputPortConnected(S, adaptPortIndex(S));
}

bool hasResetPort(const TesStruct *S) {
  return !emptyInMode1(S, param::kResetMode) && resetMode(S) != 0 && !emptyInMode1(S, param::kStepSizeSource) &&
         tqGetInputPortConnected(S, resetPortIndex(S));
}

bool hasEdgeResetPort(const TesStruct *S) { return hasResetPort(S) && resetMode(S) != 4; }

void raiseError(TesStruct *S, std::string_view key) { block_messages::raiseError(S, kSystemObject, key); }

void raiseSharedError(TesStruct *S, std::string_view key) { block_messages::raiseSharedError(S, kSystemObject, key); }

void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting) {
  block_messages::raiseSharedError(S, kSystemObject, key, setting);
}

resource_core::BaseMsgID &fragment(resource_core::BaseMsgID &id, std::string_view key) {
  return block_messages::fragment(id, kSystemObject, key);
}

}  // namespace lms
