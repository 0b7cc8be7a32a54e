// The rate-conversion source is compiled twice: the block build (blk_firratechange) and the
// system-object build (sob_firratechange, FIRSRC_SYSTEM_OBJECT defined). What differs is gathered
// here: the block build names the block path first in the block catalogs, the system build
// reports under the system catalogs without a path.
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <string_view>

namespace firsrc {

#ifdef FIRSRC_SYSTEM_OBJECT
inline constexpr bool kSystemObject = true;
#else
inline constexpr bool kSystemObject = false;
#endif

using resource_core::BaseMsgID;

// "dsp:block:<key>" (block path) or "dsp:system:<key>".
void raiseError(TesStruct *S, std::string_view key);
// "dspshared:block:<key>" (block path) or "dspshared:system:<key>".
void raiseSharedError(TesStruct *S, std::string_view key);
// The same with a setting name after the path.
void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting);
// "dsp:block:<key>" with the path and three integers.
void raiseErrorNumbers(TesStruct *S, std::string_view key, long long a, long long b, long long c);
// "dsp:block:outputWidthOverHWSizeLimit": port "1" and the limit.
void raiseOutputWidthOverLimit(TesStruct *S);
void warn(TesStruct *S, std::string_view key);
BaseMsgID &fragment(BaseMsgID &id, std::string_view key);

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace firsrc
