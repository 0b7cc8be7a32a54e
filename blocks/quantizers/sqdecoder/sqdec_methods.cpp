// The scalar quantizer decoder block: every element of an index signal to one value of the
// quantization table. Parameters, checks, sizes and data types are the decoders' shared ones;
// this file holds the shapes (the output has the index input's dimensions) and the run-time
// record, whose kernel is looked up by action and index type at every output call.
#include "sqdec_methods.h"

#include <DSPTesCommon.h>
#include <codec/codec_messages.h>
#include <codec/decoder_common.h>
#include <common/terminate_free_user_data.h>
#include <quantizers/variable_size.h>

#include <algorithm>

#include "sqdec_kernels.h"

namespace codec::sqdecoder {

namespace {

using namespace DSPTesCommon;
namespace dec = codec::decoder;

constexpr std::string_view kTypesDiffer = "quantTblInOutTypesDiffer";

// dims of a port record, as a DimsInfo over the given storage.
DimsInfo dimsOf(int width, int numDims, const int *dims, int *storage) {
  for (int d = 0; d < numDims && d < 2; ++d) storage[d] = dims[d];
  return DimsInfo{width, numDims, storage, nullptr};
}

}  // namespace

// The table input sizes the largest valid index at start: it takes fixed-size signals only.
void mdlInitializeSizes(TesStruct *S) {
  dec::initializeSizes(S);
  quantizers::fixParameterInputsSize(S);
}
void mdlCheckParameters(TesStruct *S) { dec::checkParameters(S); }

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port == 0) tqSetOutputPortDimensionInfo(S, 0, info);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (isInputDynamicallySized(S, 0)) tqSetInputPortDimensionInfo(S, 0, info);
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  const bool inputDynamic = isInputDynamicallySized(S, 0), outputDynamic = isOutputDynamicallySized(S, 0);
  int storage[2] = {1, 1};
  if (inputDynamic && outputDynamic) {
    if (!tqSetInputPortMatrixDimensions(S, 0, 1, 1) || !tqSetOutputPortMatrixDimensions(S, 0, 1, 1)) return;
  } else if (inputDynamic) {
    const int n = std::min(tqGetOutputPortNumDimensions(S, 0), 2);
    DimsInfo info = dimsOf(tqGetOutputPortWidth(S, 0), n, tqGetOutputPortDimensions(S, 0), storage);
    if (!tqSetInputPortDimensionInfo(S, 0, &info)) return;
  } else if (outputDynamic) {
    const int n = std::min(tqGetInputPortNumDimensions(S, 0), 2);
    DimsInfo info = dimsOf(tqGetInputPortWidth(S, 0), n, tqGetInputPortDimensions(S, 0), storage);
    if (!tqSetOutputPortDimensionInfo(S, 0, &info)) return;
  }
  if (!dec::codebookFromDialog(S) && isInputDynamicallySized(S, 1)) tqSetInputPortMatrixDimensions(S, 1, 1, 1);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int type) { dec::setInputPortDataType(S, port, type, kTypesDiffer); }
void mdlSetOutputPortDataType(TesStruct *S, int port, int type) { dec::setOutputPortDataType(S, port, type, kTypesDiffer); }
void mdlSetDefaultPortDataTypes(TesStruct *S) { dec::setDefaultPortDataTypes(S, kTypesDiffer); }

void mdlSetWorkWidths(TesStruct *S) {
  if (!tqSetNumDWork(S, 0)) return;
  if (!dec::declareCodebookParam(S)) return;
  quantizers::carrySignalSizeToOutputs(S);
  dec::declareMultipleExecInstances(S);
}

void mdlStart(TesStruct *S) {
  auto *r = static_cast<SQDecoderRunTimeRecord *>(tsCalloc(S, 1, sizeof(SQDecoderRunTimeRecord)));
  tqSetUserData(S, r);
  if (!r) return raiseSharedError(S, "memoryAllocationFailed");
  const int N = dec::numCodewords(S, false);
  const int E = dec::checkedElementSize(S, N, 1);
  if (E == 0) return;
  r->block = S;
  r->indexCount = quantizers::largestInputWidth(S);
  r->variableSize = quantizers::isVariableSizeInput(S);
  // The kernel writes one output element per index.
  if (quantizers::largestOutputWidth(S, 0) != r->indexCount) return raiseError(S, "codewdsNotIndexWidth");
  r->largestValidIndex = dec::largestValidIndex(S, N);
  r->indexInput = tqGetInputPortSignal(S, 0);
  r->table = dec::codebookData(S);
  r->output = tqGetOutputPortSignal(S, 0);
  r->elementSize = E;
}

void mdlOutputs(TesStruct *S, int) {
  auto *r = static_cast<SQDecoderRunTimeRecord *>(tqGetUserData(S));
  if (!r || !r->table) return;
  const int act = dec::action(S), type = tqGetInputPortDataType(S, 0);
  if (act < 1 || act > 3 || type < 2 || type > 7) return;
  if (r->variableSize) r->indexCount = quantizers::currentInputWidth(S);
  kKernels[6 * (act - 1) + (type - 2)](r, r->indexInput);
}

void mdlProcessParameters(TesStruct *S) {
  if (!dec::codebookFromDialog(S)) return;
  void *table = dec::refreshCodebook(S);
  auto *r = static_cast<SQDecoderRunTimeRecord *>(tqGetUserData(S));
  if (r && table) r->table = table;
}

void mdlTerminate(TesStruct *S) { lpc::terminateFreeUserData(S); }

}  // namespace codec::sqdecoder
