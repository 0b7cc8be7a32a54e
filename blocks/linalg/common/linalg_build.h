// The matrix blocks are compiled twice where they have a system-object build: as the block build
// and as the system-object build (LINALG_SYSTEM_OBJECT defined). Both run on the host record;
// what differs is gathered here: the message catalogs (the block build names the block path
// first, the system build has no path). Also the dialog-value readers and the fixed-point
// setting checks the four blocks share.
#pragma once

#include <DSPTesCommon.h>
#include <correlation_services/dialog_params.h>
#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <string_view>

namespace linalg {

#ifdef LINALG_SYSTEM_OBJECT
inline constexpr bool kSystemObject = true;
#else
inline constexpr bool kSystemObject = false;
#endif

using resource_core::BaseMsgID;

// "dsp:block:<key>" (block path) or "dsp:system:<key>".
void raiseError(TesStruct *S, std::string_view key);
// The same id issued as a warning.
void raiseWarning(TesStruct *S, std::string_view key);
// "dspshared:block:<key>" (block path) or "dspshared:system:<key>".
void raiseSharedError(TesStruct *S, std::string_view key);
// The same with a setting name after the path.
void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting);
// A fragment naming a dialog parameter, e.g. fragment(id, "mapBlkWordLength").
BaseMsgID &fragment(BaseMsgID &id, std::string_view key);

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

// First element of a double dialog parameter (0 when missing, empty or not double), and truncated
// to int (NaN reads 0, beyond the range saturates).
using correlation_services::paramDouble;
using correlation_services::paramInt;
// A one-element real double parameter, finite, whole, within lo..hi.
bool isWholeScalarInRange(const TesStruct *S, int index, double lo, double hi);

// One fixed-point setting (mode popup at `mode`, word length at mode + 1, fraction length at
// mode + 2): the popup -2..5 (reported by the helper library), then for modes 0 and 1 the word
// length 2..128 ("sgnFixptWdLenWrong1"), for mode 0 the fraction length ("fixptFracLenNotInt1").
// False once the error status is set or the popup is invalid.
bool checkFixptSetting(TesStruct *S, int mode, std::string_view name);

// The settings every fixed-point matrix block ends its parameter check with: the product output,
// accumulator and output settings (checkFixptSetting, stopping at the first error), then the
// rounding popup 1..7 and, when that is valid, the overflow popup 1..2.
void checkProductAccumulatorOutput(TesStruct *S, int productMode, int accumulatorMode, int outputMode, int rounding,
                                   int overflow);

// Rounding popup 1..7 -> host rounding code {2, 6, 3, 1, 5, 4, 0}; overflow popup - 1.
int roundingCode(int popup);

// Element size in bytes of a floating-point port: 4 single, 8 double or complex single, 16
// complex double.
int floatElementSize(bool single, bool complex);

// Copies input `in` into output `out` unless the output already reuses the input's buffer.
void copyInputUnlessShared(TesStruct *S, int in, int out, int elements, int elementSize);

// The host's min/max-overflow range logging is on (block build; the system-object build never
// logs).
bool isRangeLogging(TesStruct *S);
// Input 0 runs on the floating-point caches: a floating input, unless range logging sends it
// down the fixed-point caches so that its ranges are logged.
bool useFloatingPointRunTime(TesStruct *S);

}  // namespace linalg
