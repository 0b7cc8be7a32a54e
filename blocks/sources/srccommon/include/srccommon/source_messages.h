// Message ids of the source blocks: the block path first, in the block catalogs.
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <string_view>

namespace srccommon {

void raiseError(TesStruct *S, std::string_view key);        // "dsp:block:<key>"
void raiseSharedError(TesStruct *S, std::string_view key);  // "dspshared:block:<key>"
void raiseErrorWithText(TesStruct *S, std::string_view key, std::string_view text);
void warn(TesStruct *S, std::string_view key);              // "dsp:block:<key>" as a warning
// A fragment naming a dialog parameter ("dspshared:blockmessagefragment:<key>").
resource_core::BaseMsgID fragment(std::string_view key);
inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace srccommon
