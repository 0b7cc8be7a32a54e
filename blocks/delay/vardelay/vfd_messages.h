// The block source is compiled twice: as the block build (blk_vardelay) and as the system-object
// build (sob_vardelay, VARDELAY_SYSTEM_OBJECT defined). Messages differ between them: the block
// build names the block path first and uses the ":block" catalogs, the system build has no path
// and uses the ":system" catalogs.
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <cstdint>
#include <string_view>

namespace vardelay {

#ifdef VARDELAY_SYSTEM_OBJECT
inline constexpr bool kSystemObject = true;
#else
inline constexpr bool kSystemObject = false;
#endif

using resource_core::BaseMsgID;

// "dsp:block:<key>" (block path) or "dsp:system:<key>".
void raiseError(TesStruct *S, std::string_view key);
// The same with an integer after the path.
void raiseErrorInt(TesStruct *S, std::string_view key, int64_t value);
// "dspshared:block:<key>" (block path) or "dspshared:system:<key>".
void raiseSharedError(TesStruct *S, std::string_view key);
// The same with a setting's display name after the path.
void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting);
// Warning "dsp:block:<key>" with the block path and a text.
void warn(TesStruct *S, std::string_view key, std::string_view text);
// A fragment naming a dialog parameter.
BaseMsgID &fragment(BaseMsgID &id, std::string_view key);

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace vardelay
