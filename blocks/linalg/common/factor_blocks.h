// Methods that the LDL' and Cholesky blocks share: the check of the action popup for a matrix
// that is not positive definite, the data types (double or single for every port), and the
// report of that action after a run.
#pragma once

#include <tes.h>

namespace linalg {

// Parameter `index` must be a real double whole number in 1..3, else "nonPosDefSettingWrong".
bool checkNonPosDefSetting(TesStruct *S, int index);
// Double or single, the same for every port; other types are refused by the host's support
// check (these builds carry the floating-point run time).
void setFloatPortDataType(TesStruct *S, int dataTypeId, bool isOutput);
// After a run that met a pivot that is not positive: 2 warns, 3 errors, anything else is silent.
void reportNotPositiveDefinite(TesStruct *S, int action);

}  // namespace linalg
