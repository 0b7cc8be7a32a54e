// The block's errors and warnings: message ids with the block path first.
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <string_view>

namespace cicblock {

using resource_core::BaseMsgID;

void raiseError(TesStruct *S, std::string_view key);        // "dsp:block:<key>"
void raiseSharedError(TesStruct *S, std::string_view key);  // "dspshared:block:<key>"
void raiseErrorNumbers(TesStruct *S, std::string_view key, long long a, long long b, long long c);
void warn(TesStruct *S, std::string_view key);
BaseMsgID &fragment(BaseMsgID &id, std::string_view key);
inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace cicblock
