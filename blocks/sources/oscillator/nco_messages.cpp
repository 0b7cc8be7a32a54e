#include "nco_messages.h"

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>

namespace nco {

using msgids::BaseMsgID;

namespace {

void build(BaseMsgID &id, TesStruct *S, std::string_view blockCatalog, std::string_view systemCatalog,
           std::string_view key) {
  if constexpr (kSystemObject)
    msgids::buildMsgID(id, systemCatalog, key);
  else
    msgids::buildMsgID(id, blockCatalog, key, std::string_view(tqGetPath(S)));
}

}  // namespace

void raiseError(TesStruct *S, std::string_view key) {
  BaseMsgID id;
  build(id, S, msgids::kCatalogBlock, msgids::kCatalogSystem, key);
  DSPTesCommon::dspError(S, id);
}

void raiseWarning(TesStruct *S, std::string_view key) {
  BaseMsgID id;
  build(id, S, msgids::kCatalogBlock, msgids::kCatalogSystem, key);
  DSPTesCommon::dspWarning(S, id);
}

void raiseSharedError(TesStruct *S, std::string_view key) {
  BaseMsgID id;
  build(id, S, msgids::kCatalogSharedBlock, msgids::kCatalogSharedSystem, key);
  DSPTesCommon::dspError(S, id);
}

void raiseOutDimNotValid(TesStruct *S, int output) {
  BaseMsgID id;
  if constexpr (kSystemObject)
    msgids::buildMsgID(id, msgids::kCatalogSystem, "outNcoDimNotValid", int64_t{output});
  else
    msgids::buildMsgID(id, msgids::kCatalogBlock, "outNcoDimNotValid", std::string_view(tqGetPath(S)), int64_t{output});
  DSPTesCommon::dspError(S, id);
}

BaseMsgID &fragment(BaseMsgID &id, std::string_view key) {
  return msgids::buildMsgID(id, kSystemObject ? msgids::kCatalogSystemFragment : msgids::kCatalogBlockFragment, key);
}

}  // namespace nco
