#include "accelerated_path.h"

#include <DSPTesCommon.h>
#include <foundation/features.h>

#include "firinterp_params.h"

namespace firinterp {

namespace {

bool commonConditions(TesStruct *S) {
  return !DSPTesCommon::isInputPortFixpt(S, 0) && !isElementsAsChannels(S) && getInterpPhaseLength(S) != 1;
}

}  // namespace

bool useAcceleratedSimulation(TesStruct *S) {
  if (!commonConditions(S)) return false;
  return (tqGetModelOptionWord(S) & 0x2000000u) != 0 || tqIsYfunInTesCG(S) ||
         (tqGetTesMode(S) == 2 && tqGetTesModeCompanion(S) == 3);
}

bool useAcceleratedKernels(TesStruct *S) {
  if (!commonConditions(S) || tqIsYfunInTesCG(S)) return false;
  const int mode = tqGetTesMode(S);
  return (mode == 0 || (mode == 2 && tqGetTesModeCompanion(S) == 2)) &&
         TSFEAT_tsFIRInterpolatorHalideSimulations.state == 1;
}

}  // namespace firinterp
