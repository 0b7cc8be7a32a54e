// Data types of the rate converter's quantities: the four fixed-point settings from parameter 11
// on and the rules the shared getters (multirate/fir_type_rules.h) follow for this block.
#pragma once

#include <multirate/fir_type_rules.h>

#include "build_messages.h"
#include "firsrc_params.h"

namespace firsrc {

inline constexpr entry::FixptSettingsLayout kSettings = multirate::firSettingsLayout(param::kCoefficientMode);
// Dialog coefficients only; N / L products per output; fixed-point types for fixed-point input
// only; the system-object build refuses in the system catalogs.
inline constexpr multirate::FirTypeRules kTypeRules{
    kSettings, param::kCoefficients, false, [](TesStruct *S) { return getPhaseLength(S); }, false, kSystemObject};

}  // namespace firsrc
