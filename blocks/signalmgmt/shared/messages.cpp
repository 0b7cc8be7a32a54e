#include <block_messages/block_messages.h>
#include <signalmgmt/messages.h>

#include <cstdio>

namespace signalmgmt {

void raiseError(TesStruct *S, std::string_view key) { block_messages::raiseError(S, false, key); }

void raiseSharedError(TesStruct *S, std::string_view key) { block_messages::raiseSharedError(S, false, key); }

void warnBlock(TesStruct *S, std::string_view key) { block_messages::raiseWarning(S, false, key); }

void raiseSettingNotInRange(TesStruct *S, int64_t index, int64_t lo, int64_t hi) {
  block_messages::raiseSharedError(S, false, "settingNotInRange", index, lo, hi);
}

void setErrorText(TesStruct *S, const char *text) { tqSetErrorStatus(S, text); }

void setErrorTextf(TesStruct *S, const char *format, size_t value) {
  char *buffer = tqGetMessageBuffer(S);
  std::snprintf(buffer, 1024, format, value);
  tqSetErrorStatus(S, buffer);
}

}  // namespace signalmgmt
