// Message ids of the source blocks: in the block catalogs with the block path first (srccommon),
// or in the system catalogs without it (srccommon_sysobj, linked by the system-object builds).
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <string_view>

namespace srccommon {

void raiseError(TesStruct *S, std::string_view key);        // "dsp:block:<key>" / "dsp:system:<key>"
void raiseSharedError(TesStruct *S, std::string_view key);  // "dspshared:block:<key>" / "dspshared:system:<key>"
void raiseErrorWithText(TesStruct *S, std::string_view key, std::string_view text);
void warn(TesStruct *S, std::string_view key);              // "dsp:block:<key>" as a warning
// A fragment naming a dialog parameter ("dspshared:blockmessagefragment:<key>" /
// "dspshared:systemmessagefragment:<key>").
resource_core::BaseMsgID fragment(std::string_view key);
inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace srccommon
