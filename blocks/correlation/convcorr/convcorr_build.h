// The block is compiled twice: as the block build and as the system-object build
// (CONVCORR_SYSTEM_OBJECT defined). Both run on the host record; what differs is gathered here:
// the message catalogs (the block build names the block path first, the system build has none),
// the cache base, and the choice of the floating-point run time. Also the dialog readers.
#pragma once

#include <correlation_services/dialog_params.h>
#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <string_view>

#ifdef CONVCORR_SYSTEM_OBJECT
#include <sysobj_entry/cache_bases.h>
#else
#include <entry/cache_bases.h>
#endif

namespace convcorr {

#ifdef CONVCORR_SYSTEM_OBJECT
inline constexpr bool kSystemObject = true;
using CacheBase = sysobj_entry::SysObjYFcnCache;
#else
inline constexpr bool kSystemObject = false;
using CacheBase = DSPYFcnCache;
#endif

// "dsp:block:<key>" (block path) or "dsp:system:<key>".
void raiseError(TesStruct *S, std::string_view key);
// "dspshared:block:<key>" (block path) or "dspshared:system:<key>".
void raiseSharedError(TesStruct *S, std::string_view key);
// The same with a setting name after the path.
void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting);

// A fragment naming a dialog parameter ("dspshared:blockmessagefragment:<key>" or the system
// twin).
resource_core::BaseMsgID &msgFragment(resource_core::BaseMsgID &id, std::string_view key);

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

// Element 0 of a dialog parameter as a double (0 when missing, empty or not double), and
// truncated toward zero to int (NaN reads 0, beyond the range saturates).
using correlation_services::paramDouble;
using correlation_services::paramInt;

// Rounding popup 1..7 -> host rounding code {2, 6, 3, 1, 5, 4, 0}.
int roundingCode(int popup);
int blockRoundingMode(const TesStruct *S);
int blockOverflowMode(const TesStruct *S);

// Input 1 runs on the floating-point caches: a floating input, unless the host's range logging
// asks for the fixed-point caches (block build only).
bool useFloatingPointRunTime(TesStruct *S);

inline CacheBase *cacheOf(const TesStruct *S) { return static_cast<CacheBase *>(tqGetUserData(S)); }

}  // namespace convcorr
