// The block's shape (parameters, ports, options), the parameter checks and the propagation of
// data type, complexity and frame status.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <msgids/msg_id_build.h>
#include <qy.h>

#include <cmath>

#include "block_methods.h"
#include "control_port.h"
#include "delay_messages.h"
#include "delay_params.h"

namespace delayline {

namespace {

using namespace DSPTesCommon;

constexpr uint32_t kOptions = 0x25280002;
constexpr int kBuiltInTypeLimit = 8;

void setInputPort(TesStruct *S, int port, bool reset) {
  tqSetInputPortFrameData(S, port, -1);
  tqSetInputPortDataType(S, port, -1);
  tqSetInputPortComplexSignal(S, port, reset ? 0 : -1);
  tqSetInputPortSampleTime(S, port, -1.0);
  tqSetInputPortDirectFeedThrough(S, port, reset ? 1 : -1);
  tqSetInputPortOverWritable(S, port, false);
  tqSetInputPortRequiredContiguous(S, port, true);
  tqSetInputPortOptimOpts(S, port, 0);
}

bool runChecker(TesStruct *S, const dspParamCheckerID &c, int index, const char *fragmentKey) {
  resource_core::BaseMsgID name;
  msgids::buildMsgID(name, msgids::kCatalogBlockFragment, fragmentKey);
  return c.check(S, index, name, 0, 0) && !hasError(S);
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, param::kCount)) return;
  tqAllowSignalsWithMoreThan2D(S);

  const bool reset = resetMode(S) != 0;
  if (!tqSetNumInputPorts(S, reset ? 2 : 1)) return;
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetInputPortDimensionInfo(S, 0, &dynamic)) return;
  setInputPort(S, 0, false);
  if (reset) {
    int one[2] = {1, 1};
    DimsInfo scalar = tqGetDefaultDimsInfo();
    scalar.width = 1;
    scalar.numDims = 2;
    scalar.dims = one;
    if (!tqSetInputPortDimensionInfo(S, 1, &scalar)) return;
    setInputPort(S, 1, true);
  }
  if (!tqSetNumOutputPorts(S, 1) || !inherited_ports::setOutputPort(S, 0, {.inheritSampleTime = true})) return;
  if (!tqSetNumDWork(S, -1)) return;
  tqSetVELCG(S, true);
  dspEnableVEL33PlusCodeGen(S);
  tqSetUserData(S, nullptr);
  tqSetNumSampleTimes(S, -1);
  tqSetOptions(S, kOptions);
}

void mdlCheckParameters(TesStruct *S) {
  // Whole, finite delays that fit int32: anything else would size the buffers wrongly.
  dspParamCheckerID delays;
  delays.setComplexityCheck(1);
  delays.setIntegerValuedCheck(1);
  delays.setValueCheck(PARAM_VALUE_INSIDE_RANGE, 0.0, 2147483647.0, PARAM_CHECK_ALL_ELEMENTS);
  if (!runChecker(S, delays, param::kDelays, "mapBlkDelay")) return;
  if (!dspIsPopupParamValid(S, param::kDelayUnits, 1, 2)) return;
  if (!dspIsPopupParamValid(S, param::kResetMode, 0, 4)) return;
  if (!dspIsPopupParamValid(S, param::kInputProcessing, 1, 2)) return;
  if (!dspIsCheckboxParamValid(S, param::kICPerChannel)) return;
  if (!dspIsCheckboxParamValid(S, param::kICPerElement)) return;
  if (icIsCell(S)) return;
  dspParamCheckerID ic;
  ic.setTypeCheck(6);
  ic.setBasicCheck(false, true);
  runChecker(S, ic, param::kInitialConditions, "mapBlkInitialConditions");
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  const int f = frame < 0 ? -1 : (frame & 1);
  tqSetInputPortFrameData(S, port, f);
  if (port == 0) tqSetOutputPortFrameData(S, 0, f);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int id) {
  tqSetInputPortDataType(S, port, id);
  if (!dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 0, nullptr, 0x6fff, 0)) return;
  if (port == 0) tqSetOutputPortDataType(S, 0, id);
  if (port == 1 && hasReset(S) && id > kBuiltInTypeLimit) raiseError(S, "resetInputNotBuiltInType");
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int id) {
  tqSetOutputPortDataType(S, port, id);
  if (dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 1, nullptr, 0x6fff, 0))
    tqSetInputPortDataType(S, 0, id);
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity) {
  tqSetInputPortComplexSignal(S, port, complexity);
  if (port == 0) tqSetOutputPortComplexSignal(S, 0, complexity);
  else raiseSharedError(S, "indexWrongComplexProp");
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity) {
  tqSetOutputPortComplexSignal(S, port, complexity);
  tqSetInputPortComplexSignal(S, 0, complexity);
}

}  // namespace delayline
