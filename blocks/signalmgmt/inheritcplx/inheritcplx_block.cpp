// The inherit complexity block: input 0's data, dimensions, frame status and data type reach the
// output with input 1's complexity (input 1's values are never read). A real input under a
// complex reference gets zero imaginary parts; a complex input under a real reference keeps its
// real parts.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>
#include <signalmgmt/messages.h>

#include <cstring>

#include "control_port.h"
#include "inheritcplx_codegen.h"

namespace {

using namespace DSPTesCommon;

constexpr uint32_t kOptions = 0x23080002;
constexpr uint32_t kTypeMask = 0x6fff;

void setInputPort(TesStruct *S, int port, bool feedthrough, bool overwritable) {
  tqSetInputPortFrameData(S, port, -1);
  tqSetInputPortDataType(S, port, -1);
  tqSetInputPortComplexSignal(S, port, -1);
  if (port == 0) tqSetInputPortRequiredContiguous(S, port, true);
  tqSetInputPortDirectFeedThrough(S, port, feedthrough ? 1 : 0);
  tqSetInputPortOptimOpts(S, port, 1);
  tqSetInputPortOverWritable(S, port, overwritable);
  tqSetInputPortDimensionsMode(S, port, -1);
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, 0)) return;
  tqAllowSignalsWithMoreThan2D(S);
  tqRegMdlSetInputPortDimensionsModeFcn(S, entry::propagateDimsModeToOutput);
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  tqSetNumSampleTimes(S, 1);
  if (!tqSetNumInputPorts(S, 2)) return;
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetInputPortDimensionInfo(S, 0, &dynamic) || !tqSetInputPortDimensionInfo(S, 1, &dynamic)) return;
  setInputPort(S, 0, true, true);
  setInputPort(S, 1, false, false);
  if (!tqSetNumOutputPorts(S, 1) || !inherited_ports::setOutputPort(S, 0, {.inheritDimensionsMode = true})) return;
  tqSetVELCG(S, true);
  dspEnableVEL33PlusCodeGen(S);
  tqSetOptions(S, kOptions);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int id) {
  tqSetInputPortDataType(S, port, id);
  if (!tqGetInputPortConnected(S, port)) return;
  if (dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 0, nullptr, kTypeMask, 0) && port == 0)
    tqSetOutputPortDataType(S, 0, id);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int id) {
  tqSetOutputPortDataType(S, port, id);
  if (!tqGetOutputPortConnected(S, port)) return;
  if (dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 1, nullptr, kTypeMask, 0)) tqSetInputPortDataType(S, 0, id);
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetInputPortComplexSignal(S, port, c);
  if (port != 1) return;
  const int out = tqGetOutputPortComplexSignal(S, 0);
  if (out == -1) tqSetOutputPortComplexSignal(S, 0, c);
  else if (out != c) signalmgmt::raiseError(S, "inCmplxtyPropError");
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetOutputPortComplexSignal(S, port, c);
  const int ref = tqGetInputPortComplexSignal(S, 1);
  if (ref == -1) tqSetInputPortComplexSignal(S, 1, c);
  else if (ref != c) signalmgmt::raiseError(S, "outCmplxtyPropError");
}

void mdlSetWorkWidths(TesStruct *S) {
  // A logic value has no imaginary part: boolean data under a complex reference would make a
  // complex boolean signal, which no sink, generated program or host array can hold.
  if (tqGetInputPortDataType(S, 0) == tes::kTypeBoolean && tqGetOutputPortComplexSignal(S, 0) == 1)
    return signalmgmt::raiseError(S, "complexBooleanOutput");
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

void mdlOutputs(TesStruct *S, int) {
  const int e = tqGetDataTypeSize(S, tqGetInputPortDataType(S, 0));
  if (e <= 0) return;
  long long n = tqGetInputPortWidth(S, 0);
  if (isInputVariableSize(S, 0)) {
    n = 1;
    for (int i = 0; i < tqGetInputPortNumDimensions(S, 0); ++i) {
      const int d = tqGetCurrentInputPortDimensions(S, 0, i);
      tqSetCurrentOutputPortDimensions(S, 0, i, d);
      n *= d;
    }
  }
  // Never more elements than the output holds.
  if (!isInputVariableSize(S, 0) && tqGetOutputPortWidth(S, 0) < n) n = tqGetOutputPortWidth(S, 0);
  if (n <= 0) return;
  const bool uComplex = tqGetInputPortComplexSignal(S, 0) == 1;
  const bool rComplex = tqGetInputPortComplexSignal(S, 1) == 1;
  const auto *u = static_cast<const unsigned char *>(tqGetInputPortSignal(S, 0));
  auto *y = static_cast<unsigned char *>(tqGetOutputPortSignal(S, 0));
  const size_t b = static_cast<size_t>(e);
  if (rComplex && !uComplex) {
    for (long long i = 0; i < n; ++i) {
      std::memcpy(y + 2 * i * b, u + i * b, b);
      std::memset(y + (2 * i + 1) * b, 0, b);
    }
  } else if (!rComplex && uComplex) {
    for (long long i = 0; i < n; ++i) std::memcpy(y + i * b, u + 2 * i * b, b);
  } else if (tqGetInputPortBufferDstPort(S, 0) != 0) {
    std::memcpy(y, u, static_cast<size_t>(n) * b * (uComplex ? 2 : 1));
  }
}

void mdlTerminate(TesStruct *) {}

}  // namespace

const entry::BlockDefinition &entry::thisBlock() {
  static const BlockDefinition block{
      "blk_inheritcplx",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = controlport::setInputAndOutputDims,
       .mdlSetOutputPortDimensionInfo = controlport::setOutputAndInputDims,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = entry::propagateInputFrameData,
       .mdlVELCG = inheritcplx::mdlVELCG}};
  return block;
}
