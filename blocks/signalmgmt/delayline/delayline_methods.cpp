// The delay line block's methods: parameters, ports, work vectors, initial conditions and the
// steps, on the record in the user data.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <block_messages/block_messages.h>
#include <dsp_varn.h>
#include <qy.h>
#include <signalmgmt/messages.h>
#include <signalmgmt/params.h>

#include <cstdint>
#include <cstring>

#include "delayline_block_data.h"

namespace sigdelayline {

namespace {

using namespace DSPTesCommon;
using signalmgmt::hasError;

// The source is compiled into both builds: the block build raises in the block catalogs with the
// block path, the system-object build (DELAYLINE_SYSTEM_OBJECT) in the system catalogs without it.
#ifdef DELAYLINE_SYSTEM_OBJECT
constexpr bool kSystemObject = true;
#else
constexpr bool kSystemObject = false;
#endif

void raiseError(TesStruct *S, std::string_view key) { block_messages::raiseError(S, kSystemObject, key); }
void raiseSharedError(TesStruct *S, std::string_view key) { block_messages::raiseSharedError(S, kSystemObject, key); }

constexpr uint32_t kOptions = 0x21281022;
constexpr uint32_t kTypeMask = 0x6fff;
constexpr int kBoolean = 8;

bool runChecker(TesStruct *S, const dspParamCheckerID &c, int index, const char *fragmentKey) {
  resource_core::BaseMsgID name;
  block_messages::fragment(name, kSystemObject, fragmentKey);
  return c.check(S, index, name, 0, 0) && !hasError(S);
}

DelayLineBlockData *dataOf(const TesStruct *S) { return static_cast<DelayLineBlockData *>(tqGetUserData(S)); }

bool isVariableSizeInput(const TesStruct *S) { return tqGetInputPortDimensionsMode(S, 0) == 1; }

// The host's proposal of a dimensions mode: the input takes it, and the output keeps the fixed
// size the block gave it (M samples per channel whatever the current frame), so a variable-size
// input does not make the window a variable-size signal.
void acceptInputDimensionsMode(TesStruct *S, int port, int mode) { tqSetInputPortDimensionsMode(S, port, mode); }

// The ring of a variable-size input always has an offset; a fixed frame has one when it is short.
bool hasOffset(const DelayLineLayout &l) {
  return l.variableSize || isCircular(l.includeCurrent, l.delayLineSize, l.frameLength);
}

// The current samples per channel of a variable-size input; -1 (reported) when its number of
// channels is not the compiled one.
int64_t currentFrameLength(TesStruct *S, const DelayLineLayout &l) {
  const int nd = tqGetInputPortNumDimensions(S, 0);
  const int rows = tqGetCurrentInputPortDimensions(S, 0, 0);
  const int cols = nd >= 2 ? tqGetCurrentInputPortDimensions(S, 0, 1) : 1;
  if (rows < 0 || (cols != l.numChans && rows * cols != 0) || rows > l.frameLength) {
    raiseError(S, "varSizeChannelsNotSupported");
    return -1;
  }
  return cols == 0 ? 0 : rows;
}

bool icIsComplex(const TesStruct *S) {
  const qyArray *ic = tqGetYFcnParam(S, param::kInitialConditions);
  return ic && qyIsComplex(ic);
}

}  // namespace

int getDelayLineSize(TesStruct *S) {
  dspParam view(S, param::kSize, "mapBlkDelayLineSize");
  return signalmgmt::paramInt(S, param::kSize);
}

bool includesCurrentInput(const TesStruct *S) { return signalmgmt::paramInt(S, param::kIncludeCurrent) == 1; }
bool hasEnablePort(const TesStruct *S) { return signalmgmt::paramInt(S, param::kEnablePort) == 1; }

void frameAndChannels(const TesStruct *S, int *F, int *C) {
  // The compiled (for a variable-size input: largest) size, whatever the current frame.
  const int n = tqGetInputPortNumDimensions(S, 0);
  const int *dims = tqGetInputPortDimensions(S, 0);
  int64_t compiled = dims && n >= 1 ? 1 : -1;
  for (int k = 0; dims && k < n; ++k) compiled *= dims[k];
  const int width = compiled >= 0 && compiled <= INT32_MAX ? static_cast<int>(compiled) : tqGetInputPortWidth(S, 0);
  *C = n >= 2 ? tqGetInputPortDimensions(S, 0)[1] : 1;
  *F = *C > 0 ? width / *C : 0;
}

void mdlCheckParameters(TesStruct *S) {
  dspParamCheckerID size;
  size.setDimensionsCheck(1);
  size.setComplexityCheck(1);
  size.setTypeCheck(6);
  size.setValueClassCheck(1);
  // Above 0; the integer check keeps it within what an int32 buffer size can hold.
  size.setValueCheck(PARAM_VALUE_GREATER, 0.0, PARAM_CHECK_ALL_ELEMENTS);
  if (!runChecker(S, size, param::kSize, "mapBlkDelayLineSize")) return;
  dspParamCheckerID ic;
  ic.setTypeCheck(6);
  ic.setValueClassCheck(2);
  if (!runChecker(S, ic, param::kInitialConditions, "mapBlkInitialConditions")) return;
  if (!dspIsCheckboxParamValid(S, param::kIncludeCurrent)) return;
  dspIsCheckboxParamValid(S, param::kEnablePort);
}

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, param::kCount)) return;
  const bool enable = hasEnablePort(S);
  if (!tqSetNumInputPorts(S, enable ? 2 : 1)) return;
  const inherited_ports::InputPortSettings data{
      .directFeedThrough = includesCurrentInput(S) ? 1 : 0, .optimOpts = 0, .overWritable = false};
  if (!inherited_ports::setInputPort(S, 0, data)) return;
  if (enable) {
    if (tqSetInputPortMatrixDimensions(S, 1, 1, 1) == 0) return;
    tqSetInputPortFrameData(S, 1, -1);
    tqSetInputPortComplexSignal(S, 1, 0);
    tqSetInputPortDataType(S, 1, kBoolean);
    tqSetInputPortRequiredContiguous(S, 1, true);
    tqSetInputPortDirectFeedThrough(S, 1, 1);
    tqSetInputPortOptimOpts(S, 1, 0);
    tqSetInputPortOverWritable(S, 1, false);
  }
  const inherited_ports::OutputPortSettings out{
      .frameData = signalmgmt::paramInt(S, param::kOutputFrame) == 1 ? 1 : 0,
      .optimOpts = signalmgmt::paramInt(S, param::kOutputBuffer) == 1 ? 0 : 1};
  if (!tqSetNumOutputPorts(S, 1) || !inherited_ports::setOutputPort(S, 0, out)) return;
  // The output holds M samples per channel whatever the input's current frame length.
  tqSetOutputPortDimensionsMode(S, 0, 0);
  tqRegMdlSetInputPortDimensionsModeFcn(S, acceptInputDimensionsMode);
  if (!tqSetNumDWork(S, -1)) return;
  tqSetVELCG(S, true);
  dspEnableVEL33PlusCodeGen(S);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, kOptions);
  tqSetUserData(S, nullptr);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  tqSetSampleTime(S, 0, -1.0);
  tqSetOffsetTime(S, 0, 1.0);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port != 0) return;
  if (!isInput1or2D(S, 0)) return raiseSharedError(S, "inputNot1D2D");
  if (!isOutputDynamicallySized(S, 0)) return;
  int F = 0, C = 0;
  frameAndChannels(S, &F, &C);
  tqSetOutputPortMatrixDimensions(S, 0, getDelayLineSize(S), C);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (!isOutput1or2D(S, 0)) return raiseSharedError(S, "outputNot1D2D");
  if (isOutputUnoriented(S, 0)) return raiseSharedError(S, "output1D");
  if (tqGetOutputPortDimensions(S, 0)[0] != getDelayLineSize(S)) raiseError(S, "backPropRowsNotDelay");
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  if (!isInputDynamicallySized(S, 0)) return;
  if (isOutputDynamicallySized(S, 0)) {
    if (tqSetInputPortMatrixDimensions(S, 0, 1, 1) == 0) return;
    tqSetOutputPortMatrixDimensions(S, 0, getDelayLineSize(S), 1);
    return;
  }
  const int cols = tqGetOutputPortNumDimensions(S, 0) >= 2 ? tqGetOutputPortDimensions(S, 0)[1] : 1;
  tqSetInputPortMatrixDimensions(S, 0, 1, cols);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int id) {
  if (port != 0) {
    tqSetInputPortDataType(S, port, id);
    return;
  }
  if (isInputDynamicallyTyped(S, 0)) tqSetInputPortDataType(S, 0, id);
  tqSetOutputPortDataType(S, 0, id);
  dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 0, nullptr, kTypeMask, 0);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int id) {
  tqSetOutputPortDataType(S, port, id);
  if (isInputDynamicallyTyped(S, 0)) tqSetInputPortDataType(S, 0, id);
  dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 1, nullptr, kTypeMask, 0);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  // Every output column is a window of M samples: its frame status is the dialog's choice
  // (set with the port), whatever the input's.
  tqSetInputPortFrameData(S, port, frame == -1 ? -1 : (frame & 1));
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  if (port != 0) {
    tqSetInputPortComplexSignal(S, port, c);
    return;
  }
  tqSetInputPortComplexSignal(S, 0, c);
  tqSetOutputPortComplexSignal(S, 0, c);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetOutputPortComplexSignal(S, port, c);
  tqSetInputPortComplexSignal(S, 0, c);
}

void mdlSetWorkWidths(TesStruct *S) {
  const int M = getDelayLineSize(S);
  if (hasError(S)) return;
  int F = 0, C = 0;
  frameAndChannels(S, &F, &C);
  if (tqGetOutputPortNumDimensions(S, 0) != 2 || tqGetOutputPortDimensions(S, 0)[0] != M ||
      tqGetOutputPortDimensions(S, 0)[1] != C)
    return raiseSharedError(S, "inOutDimsMismatch");
  if (tqGetSampleTime(S, 0) == 0.0) return raiseSharedError(S, "sampleTimeNotDiscrete");
  const bool include = includesCurrentInput(S), variable = isVariableSizeInput(S);
  const int64_t L = variable ? M : bufferLength(include, M, F);
  if (L * C > 2147483647) return raiseSharedError(S, "memoryAllocationFailed");
  if (!variable && !needsBuffer(include, M, F)) {
    if (!tqSetNumDWork(S, 0)) return;
  } else {
    const bool circular = variable || isCircular(include, M, F);
    if (!tqSetNumDWork(S, circular ? 2 : 1)) return;
    const int type = tqGetInputPortDataType(S, 0);
    tqSetDWorkName(S, kBuffDWork, "Buff");
    tqSetDWorkWidth(S, kBuffDWork, static_cast<int>(L * C));
    tqSetDWorkDataType(S, kBuffDWork, type);
    tqSetDWorkComplexSignal(S, kBuffDWork, tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0);
    tqSetDWorkUsageType(S, kBuffDWork, type >= 0 && type < 9 ? 1 : 0);
    if (circular) {
      tqSetDWorkName(S, kOffsetDWork, "BUFF_OFFSET");
      tqSetDWorkWidth(S, kOffsetDWork, 1);
      tqSetDWorkDataType(S, kOffsetDWork, 6);
      tqSetDWorkComplexSignal(S, kOffsetDWork, 0);
      tqSetDWorkUsageType(S, kOffsetDWork, 1);
    }
  }
  dspParam ic(S, param::kInitialConditions, "mapBlkInitialConditions");
  if (hasError(S)) return;
  const int n = ic.getNumberOfElements();
  if (ic.getNumberOfRows() < 2 || ic.getNumberOfColumns() < 2) {
    if (n != 1 && n != M) return raiseError(S, "initCondVecWrongSize");
  } else if (ic.getNumberOfRows() != M || ic.getNumberOfColumns() != C || ic.getNumberOfDimensions() > 2) {
    return raiseError(S, "initCondMatWrongSize");
  }
  if (icIsComplex(S) && tqGetOutputPortComplexSignal(S, 0) != 1) return raiseSharedError(S, "initCondCmplxInputReal");
  if (!tqSetNumRunTimeParams(S, 1)) return raiseSharedError(S, "rtpAllocFailed");
  tqRegDlgParamAsRunTimeParamFull(S, param::kInitialConditions, 0, "IC", tqGetOutputPortDataType(S, 0),
                                  tqGetOutputPortComplexSignal(S, 0) == 1 ? 1 : 0);
  tqSupportsMultipleExecInstances(S, true);
}

void mdlStart(TesStruct *S) {
  auto *d = static_cast<DelayLineBlockData *>(tsCalloc(S, 1, sizeof(DelayLineBlockData)));
  if (!d) return raiseSharedError(S, "memoryAllocationFailed");
  tqSetUserData(S, d);
  int F = 0, C = 0;
  frameAndChannels(S, &F, &C);
  const int M = getDelayLineSize(S);
  const int size = tqGetDataTypeSize(S, tqGetInputPortDataType(S, 0));
  if (size <= 0) return raiseSharedError(S, "memoryAllocationFailed");
  DelayLineLayout &l = d->layout;
  l.numChans = C;
  l.frameLength = F;
  l.delayLineSize = M;
  l.elementSize = tqGetInputPortComplexSignal(S, 0) == 1 ? 2 * size : size;
  l.includeCurrent = includesCurrentInput(S);
  l.variableSize = isVariableSizeInput(S);
  l.bufferLength = l.variableSize || needsBuffer(l.includeCurrent, M, F)
                       ? tqGetDWorkWidth(S, kBuffDWork) / (C > 0 ? C : 1) : 0;
}

void mdlInitializeConditions(TesStruct *S) {
  const DelayLineBlockData *d = dataOf(S);
  if (!d || hasError(S) || d->layout.bufferLength == 0) return;
  const DelayLineLayout &l = d->layout;
  const int M = l.delayLineSize, F = l.frameLength, C = l.numChans, L = l.bufferLength, e = l.elementSize;
  auto *B = static_cast<unsigned char *>(tqGetDWork(S, kBuffDWork));
  const auto *ic = static_cast<const unsigned char *>(GetRTPDataPtr(S, 0));
  const int n = GetRTPNumElements(S, 0);
  // The oldest values the current frame pushes out; a variable-size ring holds all M.
  const int skip = l.includeCurrent && !l.variableSize ? F : 0;
  if (n == M && n > 1) {
    VKDSP_CopyVectorICs(B, ic + static_cast<size_t>(skip) * e, C, L * e);
  } else if (n == M * C && n > 1) {
    for (int c = 0; c < C; ++c)
      std::memcpy(B + static_cast<size_t>(c) * L * e, ic + (static_cast<size_t>(c) * M + skip) * e,
                  static_cast<size_t>(L) * e);
  } else if (n == 1) {
    VKDSP_CopyScalarICs(B, ic, L * C, e);
  }
  if (hasOffset(l)) *static_cast<int32_t *>(tqGetDWork(S, kOffsetDWork)) = 0;
}

void mdlOutputs(TesStruct *S, int) {
  const DelayLineBlockData *d = dataOf(S);
  if (!d) return;
  if (hasEnablePort(S) && *static_cast<const unsigned char *>(tqGetInputPortSignal(S, 1)) == 0) return;
  const DelayLineLayout &l = d->layout;
  if (l.variableSize) {
    const int64_t F = currentFrameLength(S, l);
    if (F < 0) return;
    delayLineOutputVarSize(l, tqGetDWork(S, kBuffDWork), *static_cast<const int32_t *>(tqGetDWork(S, kOffsetDWork)),
                           tqGetInputPortSignal(S, 0), F, tqGetOutputPortSignal(S, 0));
    return;
  }
  const void *B = l.bufferLength ? tqGetDWork(S, kBuffDWork) : nullptr;
  const int32_t off = isCircular(l.includeCurrent, l.delayLineSize, l.frameLength)
                          ? *static_cast<const int32_t *>(tqGetDWork(S, kOffsetDWork))
                          : 0;
  delayLineOutput(l, B, off, tqGetInputPortSignal(S, 0), tqGetOutputPortSignal(S, 0));
}

void mdlUpdate(TesStruct *S, int) {
  const DelayLineBlockData *d = dataOf(S);
  if (!d || d->layout.bufferLength == 0) return;
  const DelayLineLayout &l = d->layout;
  if (l.variableSize) {
    const int64_t F = currentFrameLength(S, l);
    if (F < 0) return;
    delayLineUpdateVarSize(l, tqGetDWork(S, kBuffDWork), static_cast<int32_t *>(tqGetDWork(S, kOffsetDWork)),
                           tqGetInputPortSignal(S, 0), F);
    return;
  }
  int32_t *off = isCircular(l.includeCurrent, l.delayLineSize, l.frameLength)
                     ? static_cast<int32_t *>(tqGetDWork(S, kOffsetDWork))
                     : nullptr;
  delayLineUpdate(l, tqGetDWork(S, kBuffDWork), off, tqGetInputPortSignal(S, 0));
}

void mdlTerminate(TesStruct *S) {
  tsFree(tqGetUserData(S));
  tqSetUserData(S, nullptr);
}

}  // namespace sigdelayline
