#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>
#include <signalmgmt/messages.h>

#include <cstdio>

namespace signalmgmt {

namespace {
std::string_view path(TesStruct *S) { return std::string_view(tqGetPath(S)); }
}  // namespace

void raiseError(TesStruct *S, std::string_view key) {
  resource_core::BaseMsgID id;
  msgids::buildMsgID(id, msgids::kCatalogBlock, key, path(S));
  DSPTesCommon::dspError(S, id);
}

void raiseSharedError(TesStruct *S, std::string_view key) {
  resource_core::BaseMsgID id;
  msgids::buildMsgID(id, msgids::kCatalogSharedBlock, key, path(S));
  DSPTesCommon::dspError(S, id);
}

void warnBlock(TesStruct *S, std::string_view key) {
  resource_core::BaseMsgID id;
  msgids::buildMsgID(id, msgids::kCatalogBlock, key, path(S));
  DSPTesCommon::dspWarning(S, id);
}

void raiseSettingNotInRange(TesStruct *S, int64_t index, int64_t lo, int64_t hi) {
  resource_core::BaseMsgID id;
  msgids::buildMsgID(id, msgids::kCatalogSharedBlock, "settingNotInRange", path(S), index, lo, hi);
  DSPTesCommon::dspError(S, id);
}

void setErrorText(TesStruct *S, const char *text) { tqSetErrorStatus(S, text); }

void setErrorTextf(TesStruct *S, const char *format, size_t value) {
  char *buffer = tqGetMessageBuffer(S);
  std::snprintf(buffer, 1024, format, value);
  tqSetErrorStatus(S, buffer);
}

}  // namespace signalmgmt
