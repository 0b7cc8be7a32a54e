// Raising a block's message ids: the block path first, then an optional text (such as the name
// of a setting). The caller tests the error status afterwards.
#pragma once

#include <tes.h>

#include <string_view>

namespace mathshared {

void raiseError(TesStruct *S, std::string_view key);                              // "dsp:block:<key>"
void raiseError(TesStruct *S, std::string_view key, std::string_view text);
void raiseSharedError(TesStruct *S, std::string_view key);                        // "dspshared:block:<key>"
void raiseSharedError(TesStruct *S, std::string_view key, std::string_view text);
inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace mathshared
