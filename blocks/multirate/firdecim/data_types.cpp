// Data-type propagation: every floating port shares one type; a fixed-point input fixes the
// output type from the output setting.
#include <DSPTesCommon.h>

#include "block_messages.h"
#include "block_methods.h"
#include "firdecim_params.h"
#include "type_rules.h"

namespace firdecim {

using namespace DSPTesCommon;

namespace {
constexpr unsigned kInputMask = 26367;
constexpr unsigned kOutputMask = 8791;
}  // namespace

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  const bool in0 = isInputDynamicallyTyped(S, 0), out = isOutputDynamicallyTyped(S, 0);
  const bool in1 = coeffsFromPort(S) && isInputDynamicallyTyped(S, 1);
  const bool allInputs = coeffsFromPort(S) ? in0 && in1 : in0;
  const bool noInput = coeffsFromPort(S) ? !in0 && !in1 : !in0;
  if (allInputs && out) {
    const int d = tsGetDefaultDataTypeFromBlockContext(S);
    for (int i = 0; i < tqGetNumInputPorts(S); ++i) tqSetInputPortDataType(S, i, d);
    tqSetOutputPortDataType(S, 0, d);
    return;
  }
  if (noInput) return;  // only the output may still be inherited
  raiseSharedError(S, "fixptTypeBackPropError");
}

void mdlSetInputPortDataType(TesStruct *S, int port, int id) {
  if (!dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, PORT_DIRECTION_INPUT, nullptr, kInputMask, 0)) return;
  if (id == 0 || id == 1) {
    checkAndSetAllPortsToDblOrSngl(S, id);
    return;
  }
  tqSetInputPortDataType(S, port, id);
  if (coeffsFromPort(S) && (isInputDynamicallyTyped(S, 0) || isInputDynamicallyTyped(S, 1))) return;
  setFixptOutputDataType(S);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int id) {
  if (!dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, PORT_DIRECTION_OUTPUT, nullptr, kOutputMask, 0)) return;
  if (id == 0 || id == 1) {
    checkAndSetAllPortsToDblOrSngl(S, id);
    return;
  }
  tqSetOutputPortDataType(S, port, id);
  if (paramInt(S, param::kOutputMode) == 0 &&
      (dspGetOutputPortWordLength(S, 0) != paramInt(S, 25) || dspGetOutputPortFracLength(S, 0) != paramInt(S, 26)))
    raiseSharedError(S, "backPropFixptMismatchSpec");
}

}  // namespace firdecim
