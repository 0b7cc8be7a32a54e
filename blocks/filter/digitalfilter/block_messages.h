// The digital filter's errors and warnings: message ids with the block path as their first
// argument, raised through the host helper library.
#pragma once

#include <string>
#include <string_view>

#include <tes.h>

namespace digitalfilter {

// Raises "dsp:block:<key>" with the block path.
void raiseBlockError(TesStruct *S, std::string_view key);
// Raises "dspshared:block:<key>" with the block path.
void raiseSharedError(TesStruct *S, std::string_view key);
// Raises "dspshared:block:<key>" with the block path and a setting name.
void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting);
// Raises "dsp:block:<key>" with the block path and three integers.
void raiseBlockErrorInts(TesStruct *S, std::string_view key, long long a, long long b, long long c);
// Warns "dsp:block:<key>" with the block path, and the upgrade hint when one is given.
void warnBlock(TesStruct *S, std::string_view key, const std::string *hint = nullptr);

bool hasError(const TesStruct *S);

}  // namespace digitalfilter
