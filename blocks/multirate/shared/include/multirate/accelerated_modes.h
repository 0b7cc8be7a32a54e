// When the multirate FIR blocks take their accelerated kernels: the model's requests that every
// block reads alike. Each block adds its own conditions and feature flag.
#pragma once

#include <tes.h>

namespace multirate {

// Accelerated generated code is asked for: the model's option bit, a record inside code
// generation, or simulation through generated code (mode 2, companion 3).
bool acceleratedCodeRequested(TesStruct *S);
// The simulation runs kernels in the block's process: normal simulation (mode 0) or mode 2 with
// companion 2, and the record is not inside code generation.
bool acceleratedSimulationMode(TesStruct *S);

}  // namespace multirate
