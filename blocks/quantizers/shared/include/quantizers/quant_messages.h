// Message raisers of the quantizer encoders in either build: the block build names the block
// path first ("dsp:block", "dspshared:block"), the system-object build has no path
// ("dsp:system", "dspshared:system").
#pragma once

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>
#include <tes.h>

#include <string_view>

namespace quantizers {

#ifdef QUANTIZER_SYSTEM_OBJECT
inline constexpr bool kSystemObject = true;
#else
inline constexpr bool kSystemObject = false;
#endif

inline msgids::BaseMsgID &buildId(msgids::BaseMsgID &id, TesStruct *S, bool shared, std::string_view key) {
  if constexpr (kSystemObject)
    return msgids::buildMsgID(id, shared ? msgids::kCatalogSharedSystem : msgids::kCatalogSystem, key);
  else
    return msgids::buildMsgID(id, shared ? msgids::kCatalogSharedBlock : msgids::kCatalogBlock, key,
                              std::string_view(tqGetPath(S)));
}

// "dsp:block:<key>" / "dsp:system:<key>".
inline void raiseError(TesStruct *S, std::string_view key) {
  msgids::BaseMsgID id;
  DSPTesCommon::dspError(S, buildId(id, S, false, key));
}
inline void raiseWarning(TesStruct *S, std::string_view key) {
  msgids::BaseMsgID id;
  DSPTesCommon::dspWarning(S, buildId(id, S, false, key));
}
// "dspshared:block:<key>" / "dspshared:system:<key>".
inline void raiseSharedError(TesStruct *S, std::string_view key) {
  msgids::BaseMsgID id;
  DSPTesCommon::dspError(S, buildId(id, S, true, key));
}
// The same with a setting name ("product output", "accumulator") after the path.
inline void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting) {
  msgids::BaseMsgID id;
  if constexpr (kSystemObject)
    msgids::buildMsgID(id, msgids::kCatalogSharedSystem, key, setting);
  else
    msgids::buildMsgID(id, msgids::kCatalogSharedBlock, key, std::string_view(tqGetPath(S)), setting);
  DSPTesCommon::dspError(S, id);
}
// A fragment naming a dialog parameter ("mapBlk...") in the build's fragment catalog.
inline msgids::BaseMsgID &fragment(msgids::BaseMsgID &id, std::string_view key) {
  return msgids::buildMsgID(id, kSystemObject ? msgids::kCatalogSystemFragment : msgids::kCatalogBlockFragment, key);
}

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace quantizers
