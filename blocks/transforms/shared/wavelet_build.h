// The wavelet blocks are compiled as block builds and as system-object builds
// (WAVELET_SYSTEM_OBJECT defined). What differs is gathered here: the message catalogs (the block
// build names the block path first, the system build has none) and the cache base.
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <cstdint>
#include <string_view>

#ifdef WAVELET_SYSTEM_OBJECT
#include <sysobj_entry/cache_bases.h>
#else
#include <entry/cache_bases.h>
#endif

namespace wavelet {

#ifdef WAVELET_SYSTEM_OBJECT
inline constexpr bool kSystemObject = true;
using CacheBase = sysobj_entry::SysObjYFcnCache;
#else
inline constexpr bool kSystemObject = false;
using CacheBase = DSPYFcnCache;
#endif

// "dsp:block:<key>" (block path first) or "dsp:system:<key>".
void raiseError(TesStruct *S, std::string_view key);
// The same with two integer arguments after the path.
void raiseError(TesStruct *S, std::string_view key, int64_t a, int64_t b);
// "dspshared:block:<key>" or "dspshared:system:<key>".
void raiseSharedError(TesStruct *S, std::string_view key);
// A fragment naming a dialog parameter, in the block or the system fragment catalog.
resource_core::BaseMsgID &msgFragment(resource_core::BaseMsgID &id, std::string_view key);

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace wavelet

namespace wavelet {

// Every port of a system object is fed or read by each step: the runtime leaves the connection
// flags of the block record unset, so the system-object build counts every port as connected.
inline bool portConnected(bool recordFlag) { return kSystemObject || recordFlag; }

}  // namespace wavelet
