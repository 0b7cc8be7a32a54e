// The vector quantizer decoder block: a row of indices to the codewords (codebook columns) they
// select. Parameters, checks, sizes and data types are the decoders' shared ones; this file holds
// the shapes (codeword length rows, one column per index), the work vector of clipped indices,
// and the run-time record with its two kernels.
#include "vqdec_methods.h"

#include <DSPTesCommon.h>
#include <codec/codec_messages.h>
#include <codec/decoder_common.h>
#include <quantizers/variable_size.h>
#include <common/terminate_free_user_data.h>

#include <algorithm>
#include <climits>

#include "vqdec_kernels.h"

namespace codec::vqdecoder {

namespace {

using namespace DSPTesCommon;
namespace dec = codec::decoder;

constexpr std::string_view kTypesDiffer = "codeInQuantOutTypesDiff";
constexpr int kVariableSize = 0x7ffffffe;

int indexTypeSlot(TesStruct *S) {
  const int t = tqGetInputPortDataType(S, 0);
  return t >= 2 && t <= 7 ? t - 2 : -1;
}

// Output rows and columns as propagation left them (0 while dynamic).
void outputGeometry(TesStruct *S, int *rows, int *cols) {
  *rows = *cols = 0;
  if (isOutputDynamicallySized(S, 0)) return;
  if (tqGetOutputPortNumDimensions(S, 0) >= 2) {
    *rows = tqGetOutputPortDimensions(S, 0)[0];
    *cols = tqGetOutputPortDimensions(S, 0)[1];
  } else {
    *rows = tqGetOutputPortWidth(S, 0);
    *cols = 1;
  }
}

bool setOneDimOutput(TesStruct *S, int width) {
  int dims[1] = {width};
  DimsInfo info{width, 1, dims, nullptr};
  return tqSetOutputPortDimensionInfo(S, 0, &info);
}

// The output is L x n for n indices: one-dimensional of width L for one index given as a 1-D
// signal (with the codebook input: a 1-D codebook).
void proposeOutputDims(TesStruct *S, int port, const DimsInfo *info) {
  if (!isOutputDynamicallySized(S, 0)) return;
  const int L = dec::codewordLength(S);
  int n = 0;
  bool oneDim = false;
  if (dec::codebookFromDialog(S)) {
    if (port != 0) return;
    n = info->width;
    oneDim = n == 1 && info->numDims == 1;
  } else {
    if (isInputDynamicallySized(S, 0) || isInputDynamicallySized(S, 1)) return;
    n = tqGetInputPortWidth(S, 0);
    oneDim = n == 1 && tqGetInputPortNumDimensions(S, 1) == 1;
  }
  if (oneDim)
    setOneDimOutput(S, L);
  else
    tqSetOutputPortMatrixDimensions(S, 0, L, n);
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  dec::initializeSizes(S);
  quantizers::fixAllInputsSize(S);
}
void mdlCheckParameters(TesStruct *S) { dec::checkParameters(S); }

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port == 0 && info->numDims >= 2) {
    // A scalar or a row only (1 x 1 included).
    const bool row = info->numDims == 2 && info->dims && info->dims[0] == 1;
    if (!row) return raiseError(S, "indexInputNotScOrRow");
  }
  proposeOutputDims(S, port, info);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  int rows = 0, cols = 0;
  outputGeometry(S, &rows, &cols);
  const int L = dec::codewordLength(S);
  if (L >= 1 && rows != L) return raiseError(S, "codebkInOutLenDiffer");
  if (isInputDynamicallySized(S, 0)) {
    if (info->numDims == 1) {
      int dims[1] = {cols};
      DimsInfo in{cols, 1, dims, nullptr};
      tqSetInputPortDimensionInfo(S, 0, &in);
    } else {
      tqSetInputPortMatrixDimensions(S, 0, 1, cols);
    }
  } else if (cols != tqGetInputPortWidth(S, 0)) {
    raiseError(S, "codewdsNotIndexWidth");
  }
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  int rows = 0, cols = 0;
  outputGeometry(S, &rows, &cols);
  const int width0 = isInputDynamicallySized(S, 0) ? 0 : tqGetInputPortWidth(S, 0);
  const int g = std::max({1, width0, cols});
  const int f = std::max({1, dec::codewordLength(S), rows});
  if (isInputDynamicallySized(S, 0) && !tqSetInputPortMatrixDimensions(S, 0, 1, g)) return;
  if (!dec::codebookFromDialog(S) && isInputDynamicallySized(S, 1) && !tqSetInputPortMatrixDimensions(S, 1, 1, g)) return;
  if (!isOutputDynamicallySized(S, 0)) return;
  if (f == kVariableSize || g == kVariableSize || static_cast<long long>(f) * g <= INT_MAX)
    tqSetOutputPortMatrixDimensions(S, 0, f, g);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int type) { dec::setInputPortDataType(S, port, type, kTypesDiffer); }
void mdlSetOutputPortDataType(TesStruct *S, int port, int type) { dec::setOutputPortDataType(S, port, type, kTypesDiffer); }
void mdlSetDefaultPortDataTypes(TesStruct *S) { dec::setDefaultPortDataTypes(S, kTypesDiffer); }

void mdlSetWorkWidths(TesStruct *S) {
  if (!dec::declareCodebookParam(S)) return;
  if (dec::action(S) != dec::kError) {
    if (!tqSetNumDWork(S, 1)) return;
    tqSetDWorkName(S, 0, "ValidIndx");
    tqSetDWorkWidth(S, 0, tqGetInputPortWidth(S, 0));
    tqSetDWorkDataType(S, 0, tqGetInputPortDataType(S, 0));
    tqSetDWorkComplexSignal(S, 0, 0);
    tqSetDWorkUsageType(S, 0, 2);
  } else if (!tqSetNumDWork(S, 0)) {
    return;
  }
  dec::declareMultipleExecInstances(S);
}

void mdlStart(TesStruct *S) {
  auto *r = static_cast<VQDecoderRunTimeRecord *>(tsCalloc(S, 1, sizeof(VQDecoderRunTimeRecord)));
  tqSetUserData(S, r);
  if (!r) return raiseSharedError(S, "memoryAllocationFailed");
  const int n = tqGetInputPortWidth(S, 0);
  const int L = dec::codewordLength(S), N = dec::numCodewords(S, true);
  const int slot = indexTypeSlot(S), act = dec::action(S);
  const int E = dec::checkedElementSize(S, N, L);
  if (E == 0) return;
  // The kernels write n codewords of L elements: the output must hold exactly that.
  if (slot < 0 || act < 1 || act > 3 || static_cast<long long>(L) * n != tqGetOutputPortWidth(S, 0))
    return raiseError(S, "codebkInOutLenDiffer");
  r->block = S;
  r->indexCount = r->validationCount = n;
  r->largestValidIndex = dec::largestValidIndex(S, N);
  r->indexInput = tqGetInputPortSignal(S, 0);
  if (act == dec::kError) {
    r->lookupSource = r->indexInput;
  } else {
    r->validIndices = tqGetDWork(S, 0);
    r->lookupSource = r->validIndices;
  }
  r->codewordLength = L;
  r->codebook = dec::codebookData(S);
  r->output = tqGetOutputPortSignal(S, 0);
  r->elementSize = E;
  r->copy = kCopyKernels[slot];
  r->validate = kValidationKernels[6 * (act - 1) + slot];
}

void mdlOutputs(TesStruct *S, int) {
  auto *r = static_cast<VQDecoderRunTimeRecord *>(tqGetUserData(S));
  if (!r || !r->copy) return;
  r->validate(r, r->indexInput);
  if (hasError(S)) return;
  r->copy(r, r->lookupSource);
}

void mdlProcessParameters(TesStruct *S) {
  if (!dec::codebookFromDialog(S)) return;
  void *codebook = dec::refreshCodebook(S);
  auto *r = static_cast<VQDecoderRunTimeRecord *>(tqGetUserData(S));
  if (r && codebook) r->codebook = codebook;
}

void mdlTerminate(TesStruct *S) { lpc::terminateFreeUserData(S); }

}  // namespace codec::vqdecoder
