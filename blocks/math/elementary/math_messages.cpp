#include "math_messages.h"

#include <block_messages/block_messages.h>
#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>
#ifndef MATH_SYSTEM_OBJECT
#include <entry/fixpt_settings.h>
#endif

namespace mathblk {

using msgids::BaseMsgID;

void raiseError(TesStruct *S, std::string_view key) { block_messages::raiseError(S, kSystemObject, key); }

void raiseWarning(TesStruct *S, std::string_view key) { block_messages::raiseWarning(S, kSystemObject, key); }

void raiseSharedError(TesStruct *S, std::string_view key) { block_messages::raiseSharedError(S, kSystemObject, key); }

void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting) {
  block_messages::raiseSharedError(S, kSystemObject, key, setting);
}

bool useFloatingPointPath(TesStruct *S, int port) {
#ifdef MATH_SYSTEM_OBJECT
  return DSPTesCommon::isInputFloat(S, port);
#else
  return entry::useFloatingPointPath(S, port);
#endif
}

BaseMsgID &fragment(BaseMsgID &id, std::string_view key) {
  return block_messages::fragment(id, kSystemObject, key);
}

}  // namespace mathblk
