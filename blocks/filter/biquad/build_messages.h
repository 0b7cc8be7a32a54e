// The biquad source is compiled twice: as the block build (blk_biquad) and as the system-object
// build (sob_sosfilter, BIQUAD_SYSTEM_OBJECT defined). Both run on the host record (the
// system-object adaptor is a facade over one); what differs is gathered here: the message
// catalogs (the block build names the block path first, the system build has no path) and a
// flag the few build-specific rules test.
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <cstdint>
#include <string_view>

namespace biquad {

#ifdef BIQUAD_SYSTEM_OBJECT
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
// "dsp:block:<key>" with the block path and three integers.
void raiseErrorInts(TesStruct *S, std::string_view key, int64_t a, int64_t b, int64_t c);
// A fragment naming a dialog parameter, e.g. fragment(id, "mapBlkSosMatrix").
BaseMsgID &fragment(BaseMsgID &id, std::string_view key);

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace biquad
