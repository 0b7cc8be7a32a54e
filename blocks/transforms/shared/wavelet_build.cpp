#include "wavelet_build.h"

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>

namespace wavelet {

namespace {

template <class... Args>
resource_core::BaseMsgID build(TesStruct *S, std::string_view blockCatalog, std::string_view systemCatalog,
                               std::string_view key, Args... args) {
  resource_core::BaseMsgID id;
  if constexpr (kSystemObject)
    msgids::buildMsgID(id, systemCatalog, key, args...);
  else
    msgids::buildMsgID(id, blockCatalog, key, std::string_view(tqGetPath(S)), args...);
  return id;
}

}  // namespace

void raiseError(TesStruct *S, std::string_view key) {
  DSPTesCommon::dspError(S, build(S, msgids::kCatalogBlock, msgids::kCatalogSystem, key));
}

void raiseError(TesStruct *S, std::string_view key, int64_t a, int64_t b) {
  DSPTesCommon::dspError(S, build(S, msgids::kCatalogBlock, msgids::kCatalogSystem, key, a, b));
}

void raiseSharedError(TesStruct *S, std::string_view key) {
  DSPTesCommon::dspError(S, build(S, msgids::kCatalogSharedBlock, msgids::kCatalogSharedSystem, key));
}

resource_core::BaseMsgID &msgFragment(resource_core::BaseMsgID &id, std::string_view key) {
  return msgids::buildMsgID(id, kSystemObject ? msgids::kCatalogSystemFragment : msgids::kCatalogBlockFragment, key);
}

}  // namespace wavelet
