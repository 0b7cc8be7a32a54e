// What a linear prediction block does with a channel whose first coefficient is not exactly 1,
// by the dialog choice: 1 nothing, 2 normalise (a copy divided by it; the input is untouched),
// 3 normalise and warn, 4 raise an error (the channel is still converted from its input).
#pragma once

#include <tes.h>

#include <cstdint>

#include "common/lpc_messages.h"
#include "kernels/first_coefficient.h"

namespace lpc {

// True when out[0..n] now holds the channel's polynomial divided by a[0].
template <class T>
bool handleFirstCoefficient(TesStruct *S, int choice, const T *a, T *out, int32_t n) {
  switch (choice) {
    case 2:
      return kernels::normalizeByFirst(a, out, n);
    case 3:
      if (!kernels::normalizeByFirst(a, out, n)) return false;
      raiseWarning(S, "inputChanFirstElemNotOneW");
      return true;
    case 4:
      if (a[0] != T(1)) raiseError(S, "inputChanFirstElemNotOne");
      return false;
    default:
      return false;
  }
}

// Choices 2 and 3 need the work vector for the normalised copy.
inline bool normalizes(int choice) { return choice == 2 || choice == 3; }

}  // namespace lpc
