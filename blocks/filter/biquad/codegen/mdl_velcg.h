// The biquad block's code-generation method (method code 135) and the settings it reads.
#pragma once

#include <tes.h>

#include "velcg_biquad.h"

namespace biquad {

// What the generator needs of the record. False with the error status set.
bool readCodegenSettings(TesStruct *S, codegen::BiquadCodegenSettings &settings);
void mdlVELCG(TesStruct *S, void *hostData);

}  // namespace biquad
