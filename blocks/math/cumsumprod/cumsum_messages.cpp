#include "cumsum_messages.h"

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>

namespace cumsumprod {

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

void raiseSharedError(TesStruct *S, std::string_view key, std::string_view text) {
  resource_core::BaseMsgID id;
  msgids::buildMsgID(id, msgids::kCatalogSharedBlock, key, path(S), text);
  DSPTesCommon::dspError(S, id);
}

}  // namespace cumsumprod
