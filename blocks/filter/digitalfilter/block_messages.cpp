#include "block_messages.h"

#include <DSPTesCommon.h>
#include <entry/msg_ids.h>

namespace digitalfilter {

namespace {
const char *pathOf(TesStruct *S) {
  const char *p = tqGetPath(S);
  return p ? p : "";
}
}  // namespace

void raiseBlockError(TesStruct *S, std::string_view key) {
  entry::BaseMsgID id;
  DSPTesCommon::dspError(S, entry::blockPathMsgID(id, entry::kCatalogBlock, key, pathOf(S)));
}

void raiseSharedError(TesStruct *S, std::string_view key) {
  entry::BaseMsgID id;
  DSPTesCommon::dspError(S, entry::blockPathMsgID(id, entry::kCatalogSharedBlock, key, pathOf(S)));
}

void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting) {
  entry::BaseMsgID id;
  DSPTesCommon::dspError(
      S, entry::blockPathTextMsgID(id, entry::kCatalogSharedBlock, key, pathOf(S), setting));
}

void raiseBlockErrorInts(TesStruct *S, std::string_view key, long long a, long long b,
                         long long c) {
  entry::BaseMsgID id;
  DSPTesCommon::dspError(
      S, entry::blockPathThreeIntsMsgID(id, entry::kCatalogBlock, key, pathOf(S), a, b, c));
}

void warnBlock(TesStruct *S, std::string_view key, const std::string *hint) {
  entry::BaseMsgID id;
  if (hint)
    entry::blockPathStringMsgID(id, entry::kCatalogBlock, key, pathOf(S), *hint);
  else
    entry::blockPathMsgID(id, entry::kCatalogBlock, key, pathOf(S));
  DSPTesCommon::dspWarning(S, id);
}

bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace digitalfilter
