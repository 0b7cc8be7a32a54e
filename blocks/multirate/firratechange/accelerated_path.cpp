#include "accelerated_path.h"

#include <multirate/accelerated_modes.h>
#include <DSPTesCommon.h>
#include <foundation/features.h>

#include "firsrc_params.h"

namespace firsrc {

namespace {

// Double or single input only: the library has no integer entries, and an integer input runs
// the fixed-point cache.
bool common(TesStruct *S) {
  return DSPTesCommon::isInputFloat(S, 0) && getPhaseLength(S) > 1 &&
         TSFEAT_tsFIRRateConverterHalideSimulations.state != 0;
}

}  // namespace

bool useHalideKernelsInGeneratedCode(TesStruct *S) {
  if (!common(S) || paramInt(S, param::kFilterObjectArithmetic) == 2) return false;
  return multirate::acceleratedCodeRequested(S);
}

bool useHalideKernelsInSimulation(TesStruct *S) {
  return common(S) && multirate::acceleratedSimulationMode(S) &&
         TSFEAT_tsFIRRateConverterHalideSimulations.state == 1;
}

}  // namespace firsrc
