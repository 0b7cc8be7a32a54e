#include <block_messages/block_messages.h>
#include <codec/codec_messages.h>

namespace codec {

void raiseError(TesStruct *S, std::string_view key) { block_messages::raiseError(S, kSystemObject, key); }

void raiseWarning(TesStruct *S, std::string_view key) { block_messages::raiseWarning(S, kSystemObject, key); }

void raiseSharedError(TesStruct *S, std::string_view key) { block_messages::raiseSharedError(S, kSystemObject, key); }

void raiseSharedTextError(TesStruct *S, std::string_view key, std::string_view text) {
  block_messages::raiseSharedError(S, kSystemObject, key, text);
}

void raiseErrorWithInt(TesStruct *S, std::string_view key, int64_t value) {
  block_messages::raiseError(S, kSystemObject, key, value);
}

void raiseWarningWithInt(TesStruct *S, std::string_view key, int64_t value) {
  block_messages::raiseWarning(S, kSystemObject, key, value);
}

resource_core::BaseMsgID &fragment(resource_core::BaseMsgID &id, std::string_view key) {
  return block_messages::fragment(id, kSystemObject, key);
}

}  // namespace codec
