// Data types of the rate converter's quantities: the four fixed-point settings from parameter 11
// on and the rules the shared getters (multirate/fir_type_rules.h) follow for this block.
#pragma once

#include <multirate/fir_type_rules.h>

#include "build_messages.h"
#include "firsrc_params.h"

namespace firsrc {

inline constexpr entry::FixptSettingsLayout kSettings = multirate::firSettingsLayout(param::kCoefficientMode);
// Dialog coefficients only; N / L products per output; any input that is not double or single
// (fixed point or a built-in integer) runs the fixed-point cache and so takes the fixed-point
// types: FILTER keeps the first-coefficient type, not the output's. The system-object build
// refuses in the system catalogs.
inline constexpr multirate::FirTypeRules kTypeRules{
    kSettings, param::kCoefficients, false, [](TesStruct *S) { return getPhaseLength(S); }, true, kSystemObject};

}  // namespace firsrc
