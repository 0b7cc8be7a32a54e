// The delay block's message ids: the block path first, then any further text.
#pragma once

#include <tes.h>

#include <string_view>

namespace delayline {

void raiseError(TesStruct *S, std::string_view key);        // "dsp:block:<key>"
void raiseSharedError(TesStruct *S, std::string_view key);  // "dspshared:block:<key>"
void warn(TesStruct *S, std::string_view key, std::string_view hint);  // "dsp:block:<key>"
inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace delayline
