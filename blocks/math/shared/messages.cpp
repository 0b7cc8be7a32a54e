#include "mathshared/messages.h"

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>

namespace mathshared {

namespace {
std::string_view path(TesStruct *S) { return std::string_view(tqGetPath(S)); }

template <class... Args>
void raise(TesStruct *S, std::string_view catalog, std::string_view key, Args... args) {
  resource_core::BaseMsgID id;
  msgids::buildMsgID(id, catalog, key, path(S), args...);
  DSPTesCommon::dspError(S, id);
}
}  // namespace

void raiseError(TesStruct *S, std::string_view key) { raise(S, msgids::kCatalogBlock, key); }
void raiseError(TesStruct *S, std::string_view key, std::string_view text) { raise(S, msgids::kCatalogBlock, key, text); }
void raiseSharedError(TesStruct *S, std::string_view key) { raise(S, msgids::kCatalogSharedBlock, key); }
void raiseSharedError(TesStruct *S, std::string_view key, std::string_view text) {
  raise(S, msgids::kCatalogSharedBlock, key, text);
}

}  // namespace mathshared
