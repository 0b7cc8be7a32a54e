// Message raisers of the linear prediction blocks. Each source file is compiled into the block
// build and, where a block has one, into its system-object build (LPC_SYSTEM_OBJECT defined):
// the block build names the block path first, the system build has no path.
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <string_view>

namespace lpc {

#ifdef LPC_SYSTEM_OBJECT
inline constexpr bool kSystemObject = true;
#else
inline constexpr bool kSystemObject = false;
#endif

// "dsp:block:<key>" (block path) or "dsp:system:<key>".
void raiseError(TesStruct *S, std::string_view key);
// The same key raised as a warning.
void raiseWarning(TesStruct *S, std::string_view key);
// "dspshared:block:<key>" (block path) or "dspshared:system:<key>".
void raiseSharedError(TesStruct *S, std::string_view key);
// The same with a setting name after the path.
void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting);

// A fragment naming a dialog parameter ("mapBlk...") in the build's fragment catalog.
resource_core::BaseMsgID &fragment(resource_core::BaseMsgID &id, std::string_view key);

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace lpc
