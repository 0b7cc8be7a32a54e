#include <srccommon/source_messages.h>

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>

namespace srccommon {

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

void raiseErrorWithText(TesStruct *S, std::string_view key, std::string_view text) {
  resource_core::BaseMsgID id;
  msgids::buildMsgID(id, msgids::kCatalogBlock, key, path(S), text);
  DSPTesCommon::dspError(S, id);
}

void warn(TesStruct *S, std::string_view key) {
  resource_core::BaseMsgID id;
  msgids::buildMsgID(id, msgids::kCatalogBlock, key, path(S));
  DSPTesCommon::dspWarning(S, id);
}

resource_core::BaseMsgID fragment(std::string_view key) {
  resource_core::BaseMsgID id;
  msgids::buildMsgID(id, msgids::kCatalogBlockFragment, key);
  return id;
}

}  // namespace srccommon
