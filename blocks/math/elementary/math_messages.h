// Message raisers and dialog readers of the elementary math blocks. The source file is compiled
// into each block build and, where a block has one, into its system-object build
// (MATH_SYSTEM_OBJECT defined): the block build names the block path first, the system build
// has no path.
#pragma once

#include <dialog_values/dialog_values.h>
#include <qy.h>
#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <string_view>

namespace mathblk {

#ifdef MATH_SYSTEM_OBJECT
inline constexpr bool kSystemObject = true;
#else
inline constexpr bool kSystemObject = false;
#endif

// "dsp:block:<key>" (block path) or "dsp:system:<key>".
void raiseError(TesStruct *S, std::string_view key);
void raiseWarning(TesStruct *S, std::string_view key);
// "dspshared:block:<key>" (block path) or "dspshared:system:<key>".
void raiseSharedError(TesStruct *S, std::string_view key);
// The same with a setting name after the path.
void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting);
// A fragment naming a dialog parameter ("mapBlk...") in the build's fragment catalog.
resource_core::BaseMsgID &fragment(resource_core::BaseMsgID &id, std::string_view key);

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

// The first element of a dialog parameter as a double (0 for a missing or empty parameter), and
// the same truncated to int: NaN reads as 0, values beyond int saturate.
using dialog_values::paramDouble;
using dialog_values::paramInt;

// The floating-point run time serves the input port (in the block build unless range logging
// asks for the fixed-point path; the system-object build runs floating point only).
bool useFloatingPointPath(TesStruct *S, int port);

// A system object's ports have no lines: they count as connected.
inline bool inputConnected(TesStruct *S, int port) { return kSystemObject || tqGetInputPortConnected(S, port); }

}  // namespace mathblk
