// The frame status conversion block's methods: the input passes unchanged (a one-dimensional
// input becomes one column when the output is frame based) and the output's frame status is the
// dialog's choice or, with the reference port, input 1's. Errors are fixed texts.
#include "frameconvert_methods.h"

#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <signalmgmt/current_dims.h>
#include <signalmgmt/messages.h>
#include <signalmgmt/params.h>

#include <cstring>

namespace frameconvert {

namespace {

using namespace DSPTesCommon;
using signalmgmt::setErrorText;

constexpr uint32_t kOptions = 0x23080002;
constexpr int kReferencePort = 0, kOutputFrame = 1;

const char *const kBadReference = "Reference port checkbox argument must be 0 or 1.";
const char *const kBadFrame = "Output signal must be frame-based (1) or sample-based (2).";
const char *const kOutputNotMatrix = "Output port of block has to be a matrix if it is producing frame-based data";
const char *const kInputNot1D =
    "Input port of block must be sample-based and 1-D in order to back propagate a 1-D dimensional size";
const char *const kWidthsDiffer = "Input and output of block must have the same number of elements";

bool hasReferencePort(const TesStruct *S) { return signalmgmt::paramValue(S, kReferencePort) != 0.0; }

bool outputFrameBased(const TesStruct *S) { return tqGetOutputPortFrameData(S, 0) == 1; }

}  // namespace

void mdlCheckParameters(TesStruct *S) {
  if (!signalmgmt::isWholeScalarInRange(S, kReferencePort, 0, 1)) return setErrorText(S, kBadReference);
  if (signalmgmt::paramValue(S, kReferencePort) != 0.0) return;
  if (!signalmgmt::isWholeScalarInRange(S, kOutputFrame, 1, 2)) setErrorText(S, kBadFrame);
}

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, 2)) return;
  const int inputs = hasReferencePort(S) ? 2 : 1;
  if (!tqSetNumInputPorts(S, inputs)) return;
  for (int p = 0; p < inputs; ++p)
    if (!inherited_ports::setInputPort(S, p, {.overWritable = true, .inheritSampleTime = true})) return;
  // With a reference port the output takes its frame data from there; else from the dialog.
  const int frame = hasReferencePort(S) ? -1 : signalmgmt::paramValue(S, kOutputFrame) == 1.0 ? 1 : 0;
  if (!tqSetNumOutputPorts(S, 1) || !inherited_ports::setOutputPort(S, 0, {.frameData = frame, .inheritSampleTime = true}))
    return;
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, kOptions);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  tqSetSampleTime(S, 0, -1.0);
  tqSetOffsetTime(S, 0, 0.0);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port != 0) return;
  if (info->numDims == 1 && outputFrameBased(S)) {
    int dims[2] = {info->width, 1};
    DimsInfo column{info->width, 2, dims, nullptr};
    tqSetOutputPortDimensionInfo(S, 0, &column);
    return;
  }
  tqSetOutputPortDimensionInfo(S, 0, info);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (info->numDims == 1) {
    if (outputFrameBased(S)) return setErrorText(S, kOutputNotMatrix);
    if (tqGetInputPortFrameData(S, 0) == 1) return setErrorText(S, kInputNot1D);
  }
  if (tqGetInputPortWidth(S, 0) == -1) tqSetInputPortDimensionInfo(S, 0, info);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  const int f = frame == -1 ? -1 : (frame & 1);
  tqSetInputPortFrameData(S, port, f);
  if (tqGetNumInputPorts(S) == 2 && port == 1) tqSetOutputPortFrameData(S, 0, f);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int id) {
  tqSetInputPortDataType(S, port, id);
  if (port == 0) tqSetOutputPortDataType(S, 0, id);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int id) {
  tqSetOutputPortDataType(S, port, id);
  tqSetInputPortDataType(S, 0, id);
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetInputPortComplexSignal(S, port, c);
  if (port == 0) tqSetOutputPortComplexSignal(S, 0, c);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetOutputPortComplexSignal(S, port, c);
  tqSetInputPortComplexSignal(S, 0, c);
}

void mdlSetWorkWidths(TesStruct *S) {
  // Backward propagation fills the input only while it is unknown: ports that ended with
  // different element counts would make the copy overrun the output.
  if (tqGetInputPortWidth(S, 0) != tqGetOutputPortWidth(S, 0)) return setErrorText(S, kWidthsDiffer);
  tqSetNumRunTimeParams(S, 0);
  tqSupportsMultipleExecInstances(S, true);
}

void mdlOutputs(TesStruct *S, int) {
  // A variable-size input passes its current dimensions on even when the buffer is shared, and
  // only its current elements are copied.
  const long long elements = signalmgmt::carryCurrentDims(S);
  if (tqGetInputPortBufferDstPort(S, 0) == 0) return;
  long long bytes = getInputPortBufferSize(S, 0);
  const long long largest = signalmgmt::compiledInputWidth(S);
  if (elements < largest && largest > 0) bytes = bytes / largest * elements;
  if (bytes > 0) std::memcpy(tqGetOutputPortSignal(S, 0), tqGetInputPortSignal(S, 0), static_cast<size_t>(bytes));
}

void mdlVEL(TesStruct *) {}
void mdlTerminate(TesStruct *) {}

}  // namespace frameconvert
