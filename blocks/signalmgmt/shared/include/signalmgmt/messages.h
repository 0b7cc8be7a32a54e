// Raising the signal management blocks' errors: message ids with the block path as their first
// argument, and the fixed English texts some blocks set as the error status instead.
#pragma once

#include <tes.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace signalmgmt {

void raiseError(TesStruct *S, std::string_view key);        // "dsp:block:<key>"
void raiseSharedError(TesStruct *S, std::string_view key);  // "dspshared:block:<key>"
void warnBlock(TesStruct *S, std::string_view key);         // "dsp:block:<key>" as a warning
// "dspshared:block:settingNotInRange": the block path, the parameter index and its range.
void raiseSettingNotInRange(TesStruct *S, int64_t index, int64_t lo, int64_t hi);
// A fixed text that outlives the call (a literal), set as the error status.
void setErrorText(TesStruct *S, const char *text);
// A fixed format with one size (%zu), kept in the record's message buffer.
void setErrorTextf(TesStruct *S, const char *format, size_t value);
inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace signalmgmt
