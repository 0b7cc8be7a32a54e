#include "lpc_messages.h"

#include <block_messages/block_messages.h>

namespace lpc {

void raiseError(TesStruct *S, std::string_view key) { block_messages::raiseError(S, kSystemObject, key); }

void raiseWarning(TesStruct *S, std::string_view key) { block_messages::raiseWarning(S, kSystemObject, key); }

void raiseSharedError(TesStruct *S, std::string_view key) { block_messages::raiseSharedError(S, kSystemObject, key); }

void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting) {
  block_messages::raiseSharedError(S, kSystemObject, key, setting);
}

resource_core::BaseMsgID &fragment(resource_core::BaseMsgID &id, std::string_view key) {
  return block_messages::fragment(id, kSystemObject, key);
}

}  // namespace lpc
