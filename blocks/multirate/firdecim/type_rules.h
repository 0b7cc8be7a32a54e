// Data types of the block's quantities: the four fixed-point settings from parameter 15 on and
// the rules the shared getters (multirate/fir_type_rules.h) follow for this block.
#pragma once

#include <multirate/fir_type_rules.h>

#include "firdecim_params.h"

namespace firdecim {

inline constexpr entry::FixptSettingsLayout kSettings = multirate::firSettingsLayout(param::kCoefficientMode);
// Coefficients from the dialog or port 1; m products per output; any input that is not double or
// single (fixed point or a built-in integer) takes the fixed-point types, the run-time cache binds
// its accumulator and states with them.
inline constexpr multirate::FirTypeRules kTypeRules{kSettings, param::kCoefficients, true, getPhaseLength, true};

inline bool hasFixedPointInput(TesStruct *S) { return multirate::hasFixedPointInput(S, kTypeRules); }

}  // namespace firdecim
