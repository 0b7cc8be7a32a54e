#include "vfd_messages.h"

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>

namespace vardelay {

namespace {

std::string_view path(TesStruct *S) { return std::string_view(tqGetPath(S)); }

}  // namespace

void raiseError(TesStruct *S, std::string_view key) {
  BaseMsgID id;
  if constexpr (kSystemObject)
    msgids::buildMsgID(id, msgids::kCatalogSystem, key);
  else
    msgids::buildMsgID(id, msgids::kCatalogBlock, key, path(S));
  DSPTesCommon::dspError(S, id);
}

void raiseErrorInt(TesStruct *S, std::string_view key, int64_t value) {
  BaseMsgID id;
  if constexpr (kSystemObject)
    msgids::buildMsgID(id, msgids::kCatalogSystem, key, value);
  else
    msgids::buildMsgID(id, msgids::kCatalogBlock, key, path(S), value);
  DSPTesCommon::dspError(S, id);
}

void raiseSharedError(TesStruct *S, std::string_view key) {
  BaseMsgID id;
  if constexpr (kSystemObject)
    msgids::buildMsgID(id, msgids::kCatalogSharedSystem, key);
  else
    msgids::buildMsgID(id, msgids::kCatalogSharedBlock, key, path(S));
  DSPTesCommon::dspError(S, id);
}

void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting) {
  BaseMsgID id;
  if constexpr (kSystemObject)
    msgids::buildMsgID(id, msgids::kCatalogSharedSystem, key, setting);
  else
    msgids::buildMsgID(id, msgids::kCatalogSharedBlock, key, path(S), setting);
  DSPTesCommon::dspError(S, id);
}

void warn(TesStruct *S, std::string_view key, std::string_view text) {
  BaseMsgID id;
  msgids::buildMsgID(id, msgids::kCatalogBlock, key, path(S), text);
  DSPTesCommon::dspWarning(S, id);
}

BaseMsgID &fragment(BaseMsgID &id, std::string_view key) {
  return msgids::buildMsgID(id, kSystemObject ? msgids::kCatalogSystemFragment : msgids::kCatalogBlockFragment,
                            key);
}

}  // namespace vardelay
