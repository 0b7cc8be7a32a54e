// The contiguous copy block: no dialog parameters and no state; the output takes the input's
// dimensions (a variable-size input's current ones at every step), frame status, data type and
// complexity and receives a copy of it at every step; its generated code is the same copy.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>
#include <signalmgmt/copy_codegen.h>
#include <signalmgmt/current_dims.h>
#include <signalmgmt/passthrough.h>

#include "control_port.h"

#include <cstring>

namespace {

constexpr uint32_t kOptions = 0x23080002;

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, 0)) return;
  if (!inherited_ports::setOneInputOneOutput(S, {.overWritable = true}, {})) return;
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, kOptions);
}

void mdlOutputs(TesStruct *S, int) {
  // A variable-size input passes its current dimensions on even when the buffer is shared.
  const long long width = signalmgmt::carryCurrentDims(S);
  if (tqGetInputPortBufferDstPort(S, 0) == 0) return;
  const int size = tqGetDataTypeSize(S, tqGetOutputPortDataType(S, 0));
  if (size <= 0 || width <= 0) return;
  size_t bytes = static_cast<size_t>(size) * width * (tqGetOutputPortComplexSignal(S, 0) == 1 ? 2 : 1);
  // Never more than the input holds.
  const long long in = DSPTesCommon::getInputPortBufferSize(S, 0);
  if (in >= 0 && static_cast<size_t>(in) < bytes) bytes = static_cast<size_t>(in);
  std::memcpy(tqGetOutputPortSignal(S, 0), tqGetInputPortSignal(S, 0), bytes);
}

void mdlTerminate(TesStruct *) {}

}  // namespace

const entry::BlockDefinition &entry::thisBlock() {
  static const BlockDefinition block{"blk_contigcopy",
                                     {.mdlInitializeSizes = mdlInitializeSizes,
                                      .mdlSetInputPortDimensionInfo = controlport::setInputAndOutputDims,
                                      .mdlSetOutputPortDimensionInfo = controlport::setOutputAndInputDims,
                                      .mdlSetInputPortDataType = signalmgmt::setInputAndOutputDataType,
                                      .mdlSetOutputPortDataType = signalmgmt::setOutputAndInputDataType,
                                      .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
                                      .mdlOutputs = mdlOutputs,
                                      .mdlTerminate = mdlTerminate,
                                      .mdlSetInputPortComplexSignal = entry::propagateInputComplexSignal,
                                      .mdlSetOutputPortComplexSignal = entry::propagateOutputComplexSignal,
                                      .mdlSetInputPortFrameData = entry::propagateInputFrameData,
                                      .mdlVELCG = signalmgmt::generateInputCopy}};
  return block;
}
