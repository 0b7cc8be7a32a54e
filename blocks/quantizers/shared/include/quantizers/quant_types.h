// Data-type helpers of the quantizer encoders: the index-type popup, the largest value of a
// data type, and the host rounding code of a rounding popup.
#pragma once

#include <DSPTesCommon.h>
#include <dialog_values/dialog_values.h>
#include <entry/integer_as_fixpt.h>
#include <qy.h>
#include <tes.h>

#include <cmath>

namespace quantizers {

// The first element of a dialog parameter as a double (0 when missing or empty), truncated toward
// zero (NaN reads as 0 and values beyond int saturate); a check box that is on (any value but 0,
// NaN included); missing or empty.
using dialog_values::paramDouble;
using dialog_values::paramEmpty;
using dialog_values::paramInt;
using dialog_values::paramOn;

// Index-type popup: 1..6 give int8, uint8, int16, uint16, int32, uint32 (ids 2..7); 7 (or any
// other value) leaves the type to the model (-1).
inline int indexTypeFromPopup(int popup) { return popup >= 1 && popup <= 6 ? popup + 1 : -1; }

// A built-in integer (int8 .. uint32, ids 2..7) is binary-point fixed point of word length 8 x its
// size and fraction length 0: it takes the fixed-point caches, types and modes of such a type.
inline bool isBinaryPointFixpt(TesStruct *S, int id) {
  return entry::isBuiltinIntegerType(id) || DSPTesCommon::isDataTypeFixpt(S, id);
}

// Largest value of a data type: double and single their largest finite values, boolean 1, any
// other (2^(WL - s) - 1) / 2^FL.
inline double getDataTypeMaxValue(TesStruct *S, int id) {
  if (id == 0) return 1.7976931348623157e308;
  if (id == 1) return 3.4028234663852886e38;
  if (id == 8) return 1.0;
  const int wl = DSPTesCommon::dspGetDataTypeWordLength(S, id);
  const int fl = DSPTesCommon::dspGetDataTypeFracLength(S, id);
  const int s = DSPTesCommon::dspGetDataTypeSignedStatus(S, id) != 0 ? 1 : 0;
  return (std::ldexp(1.0, wl - s) - 1.0) / std::ldexp(1.0, fl);
}

// The host rounding code of a rounding popup 1..7 (3 for any other value).
inline int roundingCodeOfPopup(int popup) {
  static constexpr int kCodes[7] = {2, 6, 3, 1, 5, 4, 0};
  return popup >= 1 && popup <= 7 ? kCodes[popup - 1] : 3;
}

// The index type's largest value plus one (the most cells it can number), or the largest double
// when the type is left to the model.
inline double cellLimitOfIndexType(TesStruct *S, int indexTypeId) {
  return indexTypeId < 0 ? 1.7976931348623157e308 : getDataTypeMaxValue(S, indexTypeId) + 1.0;
}

}  // namespace quantizers
