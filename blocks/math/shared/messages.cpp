#include "mathshared/messages.h"

#include <block_messages/block_messages.h>

namespace mathshared {

void raiseError(TesStruct *S, std::string_view key) { block_messages::raiseError(S, false, key); }
void raiseError(TesStruct *S, std::string_view key, std::string_view text) {
  block_messages::raiseError(S, false, key, text);
}
void raiseSharedError(TesStruct *S, std::string_view key) { block_messages::raiseSharedError(S, false, key); }
void raiseSharedError(TesStruct *S, std::string_view key, std::string_view text) {
  block_messages::raiseSharedError(S, false, key, text);
}

}  // namespace mathshared
