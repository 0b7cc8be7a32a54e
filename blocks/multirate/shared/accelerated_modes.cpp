#include "multirate/accelerated_modes.h"

namespace multirate {

bool acceleratedCodeRequested(TesStruct *S) {
  return (tqGetModelOptionWord(S) & 0x2000000u) != 0 || tqIsYfunInTesCG(S) ||
         (tqGetTesMode(S) == 2 && tqGetTesModeCompanion(S) == 3);
}

bool acceleratedSimulationMode(TesStruct *S) {
  const int mode = tqGetTesMode(S);
  return (mode == 0 || (mode == 2 && tqGetTesModeCompanion(S) == 2)) && !tqIsYfunInTesCG(S);
}

}  // namespace multirate
