#include "build_messages.h"

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>

#include <climits>
#include <string>

namespace firsrc {

namespace {

template <class... Args>
BaseMsgID &build(BaseMsgID &id, TesStruct *S, bool shared, std::string_view key, Args... args) {
  if constexpr (kSystemObject)
    return msgids::buildMsgID(id, shared ? msgids::kCatalogSharedSystem : msgids::kCatalogSystem, key, args...);
  else
    return msgids::buildMsgID(id, shared ? msgids::kCatalogSharedBlock : msgids::kCatalogBlock, key,
                              std::string_view(tqGetPath(S)), args...);
}

}  // namespace

void raiseError(TesStruct *S, std::string_view key) {
  BaseMsgID id;
  DSPTesCommon::dspError(S, build(id, S, false, key));
}

void raiseSharedError(TesStruct *S, std::string_view key) {
  BaseMsgID id;
  DSPTesCommon::dspError(S, build(id, S, true, key));
}

void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting) {
  BaseMsgID id;
  DSPTesCommon::dspError(S, build(id, S, true, key, setting));
}

void raiseErrorNumbers(TesStruct *S, std::string_view key, long long a, long long b, long long c) {
  const std::string ta = std::to_string(a), tb = std::to_string(b), tc = std::to_string(c);
  BaseMsgID id;
  DSPTesCommon::dspError(S, build(id, S, false, key, std::string_view(ta), std::string_view(tb), std::string_view(tc)));
}

void raiseOutputWidthOverLimit(TesStruct *S) {
  const std::string limit = std::to_string(INT_MAX);
  BaseMsgID id;
  DSPTesCommon::dspError(S, build(id, S, false, "outputWidthOverHWSizeLimit", std::string_view("1"),
                                  std::string_view(limit)));
}

void warn(TesStruct *S, std::string_view key) {
  BaseMsgID id;
  DSPTesCommon::dspWarning(S, build(id, S, false, key));
}

BaseMsgID &fragment(BaseMsgID &id, std::string_view key) {
  return msgids::buildMsgID(id, kSystemObject ? msgids::kCatalogSystemFragment : msgids::kCatalogBlockFragment, key);
}

}  // namespace firsrc
