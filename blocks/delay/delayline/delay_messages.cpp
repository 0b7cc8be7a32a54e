#include "delay_messages.h"

#include <block_messages/block_messages.h>

namespace delayline {

void raiseError(TesStruct *S, std::string_view key) { block_messages::raiseError(S, false, key); }

void raiseSharedError(TesStruct *S, std::string_view key) { block_messages::raiseSharedError(S, false, key); }

void warn(TesStruct *S, std::string_view key, std::string_view hint) {
  block_messages::raiseWarning(S, false, key, hint);
}

}  // namespace delayline
