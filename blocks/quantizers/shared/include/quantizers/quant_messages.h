// Message raisers of the quantizer encoders in either build: the block build names the block
// path first ("dsp:block", "dspshared:block"), the system-object build has no path
// ("dsp:system", "dspshared:system").
#pragma once

#include <block_messages/block_messages.h>
#include <tes.h>

#include <string_view>

namespace quantizers {

#ifdef QUANTIZER_SYSTEM_OBJECT
inline constexpr bool kSystemObject = true;
#else
inline constexpr bool kSystemObject = false;
#endif

// "dsp:block:<key>" / "dsp:system:<key>".
inline void raiseError(TesStruct *S, std::string_view key) { block_messages::raiseError(S, kSystemObject, key); }
inline void raiseWarning(TesStruct *S, std::string_view key) { block_messages::raiseWarning(S, kSystemObject, key); }
// "dspshared:block:<key>" / "dspshared:system:<key>".
inline void raiseSharedError(TesStruct *S, std::string_view key) {
  block_messages::raiseSharedError(S, kSystemObject, key);
}
// The same with a setting name ("product output", "accumulator") after the path.
inline void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting) {
  block_messages::raiseSharedError(S, kSystemObject, key, setting);
}
// A fragment naming a dialog parameter ("mapBlk...") in the build's fragment catalog.
inline msgids::BaseMsgID &fragment(msgids::BaseMsgID &id, std::string_view key) {
  return block_messages::fragment(id, kSystemObject, key);
}

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace quantizers
