// Dialog-parameter readers of the linear prediction blocks, the same in the block and the
// system-object builds: the first element as a double, truncated to int where an integer is
// meant (NaN and a missing parameter read as 0, values beyond int saturate).
#pragma once

#include <dialog_values/dialog_values.h>

namespace lpc {

using dialog_values::paramDouble;
using dialog_values::paramInt;

}  // namespace lpc
