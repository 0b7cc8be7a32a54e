// Message raisers of the oscillator block. Compiled into the block build (the block path is the
// first argument) and the system-object build (NCO_SYSTEM_OBJECT: system catalogs, no path).
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <string_view>

namespace nco {

#ifdef NCO_SYSTEM_OBJECT
inline constexpr bool kSystemObject = true;
#else
inline constexpr bool kSystemObject = false;
#endif

// "dsp:block:<key>" / "dsp:system:<key>".
void raiseError(TesStruct *S, std::string_view key);
void raiseWarning(TesStruct *S, std::string_view key);
// "dspshared:block:<key>" / "dspshared:system:<key>".
void raiseSharedError(TesStruct *S, std::string_view key);
// "outNcoDimNotValid" with the output index after the path.
void raiseOutDimNotValid(TesStruct *S, int output);
// A fragment naming a dialog parameter in the build's fragment catalog.
resource_core::BaseMsgID &fragment(resource_core::BaseMsgID &id, std::string_view key);

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace nco
