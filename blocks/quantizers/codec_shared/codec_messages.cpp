#include <codec/codec_messages.h>

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>

namespace codec {

using msgids::BaseMsgID;

namespace {

template <class... Args>
void build(BaseMsgID &id, TesStruct *S, std::string_view blockCatalog, std::string_view systemCatalog,
           std::string_view key, Args... args) {
  if constexpr (kSystemObject)
    msgids::buildMsgID(id, systemCatalog, key, args...);
  else
    msgids::buildMsgID(id, blockCatalog, key, std::string_view(tqGetPath(S)), args...);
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

void raiseSharedTextError(TesStruct *S, std::string_view key, std::string_view text) {
  BaseMsgID id;
  build(id, S, msgids::kCatalogSharedBlock, msgids::kCatalogSharedSystem, key, text);
  DSPTesCommon::dspError(S, id);
}

void raiseErrorWithInt(TesStruct *S, std::string_view key, int64_t value) {
  BaseMsgID id;
  build(id, S, msgids::kCatalogBlock, msgids::kCatalogSystem, key, value);
  DSPTesCommon::dspError(S, id);
}

void raiseWarningWithInt(TesStruct *S, std::string_view key, int64_t value) {
  BaseMsgID id;
  build(id, S, msgids::kCatalogBlock, msgids::kCatalogSystem, key, value);
  DSPTesCommon::dspWarning(S, id);
}

BaseMsgID &fragment(BaseMsgID &id, std::string_view key) {
  return msgids::buildMsgID(id, kSystemObject ? msgids::kCatalogSystemFragment : msgids::kCatalogBlockFragment, key);
}

}  // namespace codec
