#include "cic_messages.h"

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>

#include <string>

namespace cicblock {

namespace {
std::string_view path(TesStruct *S) { return std::string_view(tqGetPath(S)); }
}  // namespace

void raiseError(TesStruct *S, std::string_view key) {
  BaseMsgID id;
  DSPTesCommon::dspError(S, msgids::buildMsgID(id, msgids::kCatalogBlock, key, path(S)));
}

void raiseSharedError(TesStruct *S, std::string_view key) {
  BaseMsgID id;
  DSPTesCommon::dspError(S, msgids::buildMsgID(id, msgids::kCatalogSharedBlock, key, path(S)));
}

void raiseErrorNumbers(TesStruct *S, std::string_view key, long long a, long long b, long long c) {
  const std::string ta = std::to_string(a), tb = std::to_string(b), tc = std::to_string(c);
  BaseMsgID id;
  DSPTesCommon::dspError(S, msgids::buildMsgID(id, msgids::kCatalogBlock, key, path(S), std::string_view(ta),
                                               std::string_view(tb), std::string_view(tc)));
}

void warn(TesStruct *S, std::string_view key) {
  BaseMsgID id;
  DSPTesCommon::dspWarning(S, msgids::buildMsgID(id, msgids::kCatalogBlock, key, path(S)));
}

BaseMsgID &fragment(BaseMsgID &id, std::string_view key) {
  return msgids::buildMsgID(id, msgids::kCatalogBlockFragment, key);
}

}  // namespace cicblock
