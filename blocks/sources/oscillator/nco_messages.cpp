#include "nco_messages.h"

#include <block_messages/block_messages.h>

namespace nco {

void raiseError(TesStruct *S, std::string_view key) { block_messages::raiseError(S, kSystemObject, key); }

void raiseWarning(TesStruct *S, std::string_view key) { block_messages::raiseWarning(S, kSystemObject, key); }

void raiseSharedError(TesStruct *S, std::string_view key) { block_messages::raiseSharedError(S, kSystemObject, key); }

void raiseOutDimNotValid(TesStruct *S, int output) {
  block_messages::raiseError(S, kSystemObject, "outNcoDimNotValid", int64_t{output});
}

resource_core::BaseMsgID &fragment(resource_core::BaseMsgID &id, std::string_view key) {
  return block_messages::fragment(id, kSystemObject, key);
}

}  // namespace nco
