// The cumulative sum and product block's message ids: the block path first.
#pragma once

#include <tes.h>

#include <string_view>

namespace cumsumprod {

void raiseError(TesStruct *S, std::string_view key);                              // "dsp:block:<key>"
void raiseSharedError(TesStruct *S, std::string_view key);                        // "dspshared:block:<key>"
void raiseSharedError(TesStruct *S, std::string_view key, std::string_view text);  // with a setting name
inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace cumsumprod
