#include "accelerated_path.h"

#include <DSPTesCommon.h>
#include <foundation/features.h>

#include "firsrc_params.h"

namespace firsrc {

namespace {

bool common(TesStruct *S) {
  return !DSPTesCommon::isInputPortFixpt(S, 0) && getPhaseLength(S) > 1 &&
         TSFEAT_tsFIRRateConverterHalideSimulations.state != 0;
}

}  // namespace

bool useHalideKernelsInGeneratedCode(TesStruct *S) {
  if (!common(S) || paramInt(S, param::kFilterObjectArithmetic) == 2) return false;
  return (tqGetModelOptionWord(S) & 0x2000000u) != 0 || tqIsYfunInTesCG(S) ||
         (tqGetTesMode(S) == 2 && tqGetTesModeCompanion(S) == 3);
}

bool useHalideKernelsInSimulation(TesStruct *S) {
  if (!common(S) || tqIsYfunInTesCG(S)) return false;
  const int mode = tqGetTesMode(S);
  return (mode == 0 || (mode == 2 && tqGetTesModeCompanion(S) == 2)) &&
         TSFEAT_tsFIRRateConverterHalideSimulations.state == 1;
}

}  // namespace firsrc
