// Data types of the block's quantities: the four fixed-point settings from parameter 13 on and
// the rules the shared getters (multirate/fir_type_rules.h) follow for this block.
#pragma once

#include <multirate/fir_type_rules.h>

#include "firinterp_params.h"

namespace firinterp {

inline constexpr entry::FixptSettingsLayout kSettings = multirate::firSettingsLayout(param::kCoefficientMode);
// Coefficients from the dialog or port 1; P products per output; any input that is not double or
// single (fixed point or a built-in integer) runs the fixed-point cache and so takes the
// fixed-point types: the dialog coefficients keep the first-coefficient type, not the output's.
inline constexpr multirate::FirTypeRules kTypeRules{kSettings, param::kCoefficients, true, getInterpPhaseLength,
                                                    true};

}  // namespace firinterp
