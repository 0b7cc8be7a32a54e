#include "factor_blocks.h"

#include <DSPTesCommon.h>

#include "linalg_build.h"

namespace linalg {

bool checkNonPosDefSetting(TesStruct *S, int index) {
  if (isWholeScalarInRange(S, index, 1, 3)) return true;
  raiseError(S, "nonPosDefSettingWrong");
  return false;
}

void setFloatPortDataType(TesStruct *S, int dataTypeId, bool isOutput) {
  using namespace DSPTesCommon;
  if (!dspIsDataTypeSupported(S, dataTypeId, PRODUCT_PREFIX_DSP, isOutput ? 1 : 0, nullptr, 0x3, 0)) return;
  checkAndSetAllPortsToDblOrSngl(S, dataTypeId);
}

void reportNotPositiveDefinite(TesStruct *S, int action) {
  if (action == 2)
    raiseWarning(S, "inMatrixNotPosDef");
  else if (action == 3)
    raiseError(S, "inMatrixNotPosDef");
}

}  // namespace linalg
