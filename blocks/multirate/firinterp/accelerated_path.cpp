#include "accelerated_path.h"

#include <multirate/accelerated_modes.h>
#include <DSPTesCommon.h>
#include <foundation/features.h>

#include "firinterp_params.h"

namespace firinterp {

namespace {

// Double or single input only: the library has no integer entries, and an integer input runs
// the fixed-point cache.
bool commonConditions(TesStruct *S) {
  return DSPTesCommon::isInputFloat(S, 0) && !isElementsAsChannels(S) && getInterpPhaseLength(S) != 1;
}

}  // namespace

bool useAcceleratedSimulation(TesStruct *S) {
  if (!commonConditions(S)) return false;
  return multirate::acceleratedCodeRequested(S);
}

bool useAcceleratedKernels(TesStruct *S) {
  return commonConditions(S) && multirate::acceleratedSimulationMode(S) &&
         TSFEAT_tsFIRInterpolatorHalideSimulations.state == 1;
}

}  // namespace firinterp
