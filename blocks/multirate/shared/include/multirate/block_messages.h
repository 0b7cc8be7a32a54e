// The one road of a multirate block's errors and warnings: a message id with the block path first,
// handed to the helper library.
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <string_view>

namespace multirate {

using resource_core::BaseMsgID;

// "dsp:block:<key>" (block path).
void raiseError(TesStruct *S, std::string_view key);
// "dspshared:block:<key>" (block path).
void raiseSharedError(TesStruct *S, std::string_view key);
// "dspshared:block:<key>" (block path, setting label).
void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view label);
// "dsp:block:<key>" (block path and three numbers as decimal texts).
void raiseErrorNumbers(TesStruct *S, std::string_view key, long long a, long long b, long long c);
// "dsp:block:<key>" as a warning (block path).
void warn(TesStruct *S, std::string_view key);
// A fragment naming a dialog parameter.
BaseMsgID &fragment(BaseMsgID &id, std::string_view key);

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace multirate

// The raisers in one set, for a block to take into its namespace with
// `using namespace multirate::messages;`.
namespace multirate::messages {
using multirate::BaseMsgID;
using multirate::fragment;
using multirate::hasError;
using multirate::raiseError;
using multirate::raiseErrorNumbers;
using multirate::raiseSharedError;
using multirate::raiseSharedSettingError;
using multirate::warn;
}  // namespace multirate::messages
