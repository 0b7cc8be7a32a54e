// Raising a block family's message ids in either build. `systemObject` selects the catalogs:
// the block build raises "dsp:block:<key>" / "dspshared:block:<key>" with the block path as the
// first argument, the system-object build "dsp:system:<key>" / "dspshared:system:<key>" without
// it. Further arguments (texts as std::string_view, integers as int64_t) follow in order.
#pragma once

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>
#include <tes.h>

#include <string_view>

namespace block_messages {

using msgids::BaseMsgID;

template <class... Args>
BaseMsgID &buildId(BaseMsgID &id, TesStruct *S, bool systemObject, bool shared, std::string_view key,
                   Args... args) {
  if (systemObject)
    return msgids::buildMsgID(id, shared ? msgids::kCatalogSharedSystem : msgids::kCatalogSystem, key, args...);
  return msgids::buildMsgID(id, shared ? msgids::kCatalogSharedBlock : msgids::kCatalogBlock, key,
                            std::string_view(tqGetPath(S)), args...);
}

// "dsp:block:<key>" / "dsp:system:<key>".
template <class... Args>
void raiseError(TesStruct *S, bool systemObject, std::string_view key, Args... args) {
  BaseMsgID id;
  DSPTesCommon::dspError(S, buildId(id, S, systemObject, false, key, args...));
}
template <class... Args>
void raiseWarning(TesStruct *S, bool systemObject, std::string_view key, Args... args) {
  BaseMsgID id;
  DSPTesCommon::dspWarning(S, buildId(id, S, systemObject, false, key, args...));
}

// "dspshared:block:<key>" / "dspshared:system:<key>".
template <class... Args>
void raiseSharedError(TesStruct *S, bool systemObject, std::string_view key, Args... args) {
  BaseMsgID id;
  DSPTesCommon::dspError(S, buildId(id, S, systemObject, true, key, args...));
}

// A fragment naming a dialog parameter ("mapBlk...") in the build's fragment catalog.
inline BaseMsgID &fragment(BaseMsgID &id, bool systemObject, std::string_view key) {
  return msgids::buildMsgID(id, systemObject ? msgids::kCatalogSystemFragment : msgids::kCatalogBlockFragment, key);
}

}  // namespace block_messages
