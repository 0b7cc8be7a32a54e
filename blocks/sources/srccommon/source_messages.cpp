#include <srccommon/source_messages.h>

#include <DSPTesCommon.h>
#include <block_messages/block_messages.h>

namespace srccommon {

namespace {
#ifdef SRCCOMMON_SYSTEM_OBJECT
constexpr bool kSystemObject = true;
#else
constexpr bool kSystemObject = false;
#endif
}  // namespace

void raiseError(TesStruct *S, std::string_view key) { block_messages::raiseError(S, kSystemObject, key); }

void raiseSharedError(TesStruct *S, std::string_view key) { block_messages::raiseSharedError(S, kSystemObject, key); }

void raiseErrorWithText(TesStruct *S, std::string_view key, std::string_view text) {
  block_messages::raiseError(S, kSystemObject, key, text);
}

void warn(TesStruct *S, std::string_view key) { block_messages::raiseWarning(S, kSystemObject, key); }

resource_core::BaseMsgID fragment(std::string_view key) {
  resource_core::BaseMsgID id;
  block_messages::fragment(id, kSystemObject, key);
  return id;
}

}  // namespace srccommon
