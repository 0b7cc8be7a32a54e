#include "math_messages.h"

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>
#ifndef MATH_SYSTEM_OBJECT
#include <entry/fixpt_settings.h>
#endif

namespace mathblk {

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

void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting) {
  BaseMsgID id;
  if constexpr (kSystemObject)
    msgids::buildMsgID(id, msgids::kCatalogSharedSystem, key, setting);
  else
    msgids::buildMsgID(id, msgids::kCatalogSharedBlock, key, std::string_view(tqGetPath(S)), setting);
  DSPTesCommon::dspError(S, id);
}

bool useFloatingPointPath(TesStruct *S, int port) {
#ifdef MATH_SYSTEM_OBJECT
  return DSPTesCommon::isInputFloat(S, port);
#else
  return entry::useFloatingPointPath(S, port);
#endif
}

BaseMsgID &fragment(BaseMsgID &id, std::string_view key) {
  return msgids::buildMsgID(id, kSystemObject ? msgids::kCatalogSystemFragment : msgids::kCatalogBlockFragment, key);
}

}  // namespace mathblk
