#include "build_messages.h"

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>

namespace biquad {

namespace {

void raise(TesStruct *S, std::string_view blockCatalog, std::string_view systemCatalog,
           std::string_view key) {
  BaseMsgID id;
  if constexpr (kSystemObject)
    msgids::buildMsgID(id, systemCatalog, key);
  else
    msgids::buildMsgID(id, blockCatalog, key, std::string_view(tqGetPath(S)));
  DSPTesCommon::dspError(S, id);
}

}  // namespace

void raiseError(TesStruct *S, std::string_view key) {
  raise(S, msgids::kCatalogBlock, msgids::kCatalogSystem, key);
}

void raiseSharedError(TesStruct *S, std::string_view key) {
  raise(S, msgids::kCatalogSharedBlock, msgids::kCatalogSharedSystem, key);
}

void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting) {
  BaseMsgID id;
  if constexpr (kSystemObject)
    msgids::buildMsgID(id, msgids::kCatalogSharedSystem, key, setting);
  else
    msgids::buildMsgID(id, msgids::kCatalogSharedBlock, key, std::string_view(tqGetPath(S)), setting);
  DSPTesCommon::dspError(S, id);
}

void raiseErrorInts(TesStruct *S, std::string_view key, int64_t a, int64_t b, int64_t c) {
  BaseMsgID id;
  if constexpr (kSystemObject)
    msgids::buildMsgID(id, msgids::kCatalogSystem, key, a, b, c);
  else
    msgids::buildMsgID(id, msgids::kCatalogBlock, key, std::string_view(tqGetPath(S)), a, b, c);
  DSPTesCommon::dspError(S, id);
}

BaseMsgID &fragment(BaseMsgID &id, std::string_view key) {
  return msgids::buildMsgID(id, kSystemObject ? msgids::kCatalogSystemFragment : msgids::kCatalogBlockFragment,
                            key);
}

}  // namespace biquad
