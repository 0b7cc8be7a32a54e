// The logic conversion block: input 0 (double, single or boolean) converted element by element to
// the output, which is boolean when the model's logic signals are boolean or input 1 (read only
// for its type) is not double, and double otherwise.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>
#include <signalmgmt/current_dims.h>
#include <signalmgmt/messages.h>

#include <cstring>

#include "logic_kernels.h"
#include "logicconvert_codegen.h"

namespace {

using namespace DSPTesCommon;

constexpr uint32_t kOptions = 0x23080002;
constexpr int kDouble = 0, kSingle = 1, kBoolean = 8;

bool boolOutputRequired(const TesStruct *S) { return tqLogicSignalsAreBoolean(S); }

void setInputPort(TesStruct *S, int port, bool overwritable) {
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  tqSetInputPortDimensionInfo(S, port, &dynamic);
  tqSetInputPortDataType(S, port, -1);
  tqSetInputPortComplexSignal(S, port, port == 0 ? 0 : -1);
  tqSetInputPortFrameData(S, port, -1);
  tqSetInputPortDirectFeedThrough(S, port, 1);
  tqSetInputPortOptimOpts(S, port, 1);
  tqSetInputPortOverWritable(S, port, overwritable);
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, 0)) return;
  if (!tqSetNumInputPorts(S, 2)) return;
  setInputPort(S, 0, true);
  setInputPort(S, 1, false);
  if (!tqSetNumOutputPorts(S, 1) ||
      !inherited_ports::setOutputPort(S, 0, {.complexity = 0, .optimOpts = std::nullopt}))
    return;
  tqSetNumSampleTimes(S, 1);
  tqSetVELCG(S, true);
  tqSetOptions(S, kOptions);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int id) {
  tqSetInputPortDataType(S, port, id);
  if (port == 1) {
    if (!boolOutputRequired(S) && id == kDouble) {
      tqSetOutputPortDataType(S, 0, kDouble);
      return;
    }
    const int out = tqGetOutputPortDataType(S, 0);
    if (out == -1) tqSetOutputPortDataType(S, 0, kBoolean);
    else if (out != kBoolean) signalmgmt::raiseSharedError(S, "outDataTypeNotBool");
    return;
  }
  dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 0, nullptr, 0x103, 0);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int id) {
  tqSetOutputPortDataType(S, port, id);
  if (boolOutputRequired(S)) {
    if (id != kBoolean) signalmgmt::raiseSharedError(S, "outDataTypeNotBool");
    return;
  }
  if (id != kDouble) {
    dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 1, nullptr, 0x101, 0);
    return;
  }
  const int ref = tqGetInputPortDataType(S, 1);
  if (ref == -1) tqSetInputPortDataType(S, 1, kDouble);
  else if (ref != kDouble) signalmgmt::raiseSharedError(S, "inputDataTypeNotDbl");
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port == 0 && isOutputDynamicallySized(S, 0)) tqSetOutputPortDimensionInfo(S, 0, info);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (isInputDynamicallySized(S, 0)) tqSetInputPortDimensionInfo(S, 0, info);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame);
  if (port == 0) tqSetOutputPortFrameData(S, 0, frame);
}

void mdlSetWorkWidths(TesStruct *S) {
  // The conversions run over the input: an output of another size would be overrun.
  if (tqGetInputPortWidth(S, 0) != tqGetOutputPortWidth(S, 0)) return signalmgmt::raiseError(S, "inOutWidthsDiffer");
  tqSupportsMultipleExecInstances(S, true);
}

void mdlOutputs(TesStruct *S, int) {
  // A variable-size input passes its current dimensions on even when the buffer is shared, and
  // only its current elements are converted.
  const long long n = signalmgmt::carryCurrentDims(S);
  if (tqGetInputPortBufferDstPort(S, 0) == 0) return;
  const int in = tqGetInputPortDataType(S, 0), out = tqGetOutputPortDataType(S, 0);
  const void *u = tqGetInputPortSignal(S, 0);
  void *y = tqGetOutputPortSignal(S, 0);
  if (n <= 0) return;
  using namespace logicconvert;
  if (in == out) {
    const int size = tqGetDataTypeSize(S, in);
    if (size > 0) std::memcpy(y, u, static_cast<size_t>(size) * static_cast<size_t>(n));
  } else if (in == kBoolean) {
    boolToDouble(static_cast<const uint8_t *>(u), static_cast<double *>(y), n);
  } else if (in == kDouble) {
    doubleToBool(static_cast<const double *>(u), static_cast<uint8_t *>(y), n);
  } else if (in == kSingle && out == kBoolean) {
    singleToBool(static_cast<const float *>(u), static_cast<uint8_t *>(y), n);
  } else if (in == kSingle) {
    singleToDouble(static_cast<const float *>(u), static_cast<double *>(y), n);
  }
}

void mdlTerminate(TesStruct *) {}

}  // namespace

const entry::BlockDefinition &entry::thisBlock() {
  static const BlockDefinition block{
      "blk_logicconvert",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
       .mdlVELCG = logicconvert::mdlVELCG}};
  return block;
}
