// The inverse DWT block's shape, parameter checks, port propagation, work widths, initial
// conditions, start and code-generation parameter records.
#include <DSPTesCommon.h>
#include <dsp_varn.h>

#include <cstdint>

#include "idwt_block.h"
#include "wavelet_build.h"
#include "wavelet_params.h"
#include "wavelet_tree.h"

namespace idwt {

using namespace DSPTesCommon;
using namespace wavelet;

namespace {

int outputChannels(TesStruct *S) { return isOutputOriented(S, 0) ? tqGetOutputPortDimensions(S, 0)[1] : 1; }
int outputRows(TesStruct *S) {
  const int *d = tqGetOutputPortDimensions(S, 0);
  return tqGetOutputPortNumDimensions(S, 0) >= 1 && d ? d[0] : tqGetOutputPortWidth(S, 0);
}

// The gathering buffer: always in single-port mode, and for real subbands with complex filters.
bool needsInportBuff(TesStruct *S) {
  return !isMultiPort(S) || (!isInputComplex(S, 0) && coefficientsComplex(S, param::kLowpass));
}

// Sets every input from a full frame of N x K: the ones still unsized, and checks the others.
void setInputsFromFrame(TesStruct *S, int N, int K, int skip) {
  const int L = numLevels(S);
  const bool sym = isSymmetricTree(S);
  const int P = numSubbandPorts(S);
  for (int i = 0; i < P; ++i) {
    if (i == skip) continue;
    const int rows = sym ? N / P : subbandRows(N, L, false, i);
    if (!tqSetInputPortMatrixDimensions(S, i, rows, K)) return;
  }
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerTreeParams(S)) return;

  const int P = numSubbandPorts(S);
  if (!tqSetNumInputPorts(S, P)) return;
  const DimsInfo dynamic = tqGetDefaultDimsInfo();
  for (int p = 0; p < P; ++p) {
    if (!tqSetInputPortDimensionInfo(S, p, &dynamic)) return;
    tqSetInputPortFrameData(S, p, -1);
    tqSetInputPortComplexSignal(S, p, -1);
    tqSetInputPortDataType(S, p, -1);
    tqSetInputPortSampleTime(S, p, -1.0);
    tqSetInputPortDirectFeedThrough(S, p, 1);
    tqSetInputPortOptimOpts(S, p, 1);
    tqSetInputPortRequiredContiguous(S, p, true);
    // The subbands' rows are fixed multiples of the tree's levels: fixed-size signals only.
    tqSetInputPortDimensionsMode(S, p, 0);
  }
  if (!tqSetNumOutputPorts(S, 1)) return;
  if (!tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortFrameData(S, 0, paramDouble(S, param::kFrame) == 1.0 ? 1 : 0);
  tqSetOutputPortComplexSignal(S, 0, -1);
  tqSetOutputPortDataType(S, 0, -1);
  tqSetOutputPortOptimOpts(S, 0, 1);
  tqSetNumDWork(S, -1);
  tqSetArrayLayoutForCodeGen(S, 1);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, kTreeOptions);
  tqSetUserData(S, nullptr);
}

void mdlCheckParameters(TesStruct *S) { checkWaveletParameters(S); }

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity) {
  const int P = numSubbandPorts(S);
  // A real buffer read as complex would be read past its end: every subband has one complexity.
  for (int i = 0; i < P; ++i) {
    const int other = tqGetInputPortComplexSignal(S, i);
    if (i != port && other != -1 && complexity != -1 && other != complexity)
      return raiseError(S, "subbandCmplxtyDiffer");
  }
  tqSetInputPortComplexSignal(S, port, complexity);
  for (int i = 0; i < P; ++i)
    if (i != port && tqGetInputPortComplexSignal(S, i) == -1) tqSetInputPortComplexSignal(S, i, complexity);
  tqSetOutputPortComplexSignal(S, 0, anyFilterComplex(S) ? 1 : complexity);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity) {
  tqSetOutputPortComplexSignal(S, port, complexity);
  const bool filtersComplex = anyFilterComplex(S);
  if (!filtersComplex) {
    for (int i = 0; i < numSubbandPorts(S); ++i)
      if (tqGetInputPortComplexSignal(S, i) == -1) tqSetInputPortComplexSignal(S, i, complexity);
    return;
  }
  if (complexity == 0) raiseError(S, "coefsOutCmplxMismatch");
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  int R = 0, K = 0;
  if (!twoDims(info, &R, &K)) return raiseSharedError(S, "inNotTwoDim");
  const int L = numLevels(S);
  if (!isMultiPort(S)) {
    if (R % (1 << L) != 0) return raiseError(S, "rowsInNot2PowLvls");
    tqSetOutputPortMatrixDimensions(S, 0, R, K);
    return;
  }
  if (!portConnected(isInputConnected(S, port))) return;
  const int P = numSubbandPorts(S);
  const std::optional<int64_t> frame = frameRowsOfSubband(R, L, isSymmetricTree(S), P, port);
  if (!frame) return raiseError(S, "rowsInNotMultPow2", port, L - 1 - port);
  const int64_t N = *frame;
  if (N > INT32_MAX) return raiseError(S, "rowsInNot2PowLvls");
  if (!tqSetOutputPortMatrixDimensions(S, 0, static_cast<int>(N), K)) return;
  setInputsFromFrame(S, static_cast<int>(N), K, port);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  int R = 0, K = 0;
  if (!twoDims(info, &R, &K)) return raiseSharedError(S, "inNotTwoDim");
  const int L = numLevels(S);
  // The whole frame: 2^L must divide its rows, and the message names that power.
  if (R % (1 << L) != 0) return raiseError(S, "rowsOutNot2PowLvls", 0, L);
  if (!isMultiPort(S)) {
    tqSetInputPortMatrixDimensions(S, 0, R, K);
    return;
  }
  if (!portConnected(isOutputConnected(S, 0))) return;
  setInputsFromFrame(S, R, K, -1);
}

void mdlSetInputPortDataType(TesStruct *S, int, int dataTypeId) { checkAndSetAllPortsToDblOrSngl(S, dataTypeId); }
void mdlSetOutputPortDataType(TesStruct *S, int, int dataTypeId) { checkAndSetAllPortsToDblOrSngl(S, dataTypeId); }

void mdlSetWorkWidths(TesStruct *S) {
  if (!tqSetNumRunTimeParams(S, 2)) return raiseSharedError(S, "rtpAllocFailed");
  const int type = tqGetOutputPortDataType(S, 0);
  if (!registerFilterParams(S, type)) return;
  const int C = outputChannels(S), N = outputRows(S);
  const int nL = numCoefficients(S, param::kLowpass), nH = numCoefficients(S, param::kHighpass);
  const int Kl = halfLength(nL > nH ? nL : nH), Ks = halfLength(nL > nH ? nH : nL);
  const int B = numBanks(numLevels(S), isSymmetricTree(S));
  const bool lfiltComplex = coefficientsComplex(S, param::kLowpass);
  if (!isMultiPort(S) && !isInputComplex(S, 0) && lfiltComplex) return raiseError(S, "inputFilterComplexityDiffer");

  const bool inport = needsInportBuff(S);
  if (!tqSetNumDWork(S, inport ? 6 : 5)) return;
  const int stateComplexity = isInputComplex(S, 0) || lfiltComplex ? 1 : 0;
  const int64_t C64 = C;
  const WorkVector works[6] = {
      {"LongTapIdx", B, kInt32, 0, 0},
      {"ShortTapIdx", B, kInt32, 0, 0},
      {"LongTapBuf", Kl * B * C64, type, stateComplexity, 1},
      {"ShortTapBuf", Ks * B * C64, type, stateComplexity, 1},
      {"WorkBuff", 2 * static_cast<int64_t>(tqGetOutputPortWidth(S, 0)), type, stateComplexity, 2},
      {"InportBuff", C64 * N, type, !isMultiPort(S) && !isInputComplex(S, 0) && !lfiltComplex ? 0 : 1, 0},
  };
  for (int w = 0; w < (inport ? 6 : 5); ++w)
    if (!declareWorkVector(S, w, works[w])) return;
  tqSupportsMultipleExecInstances(S, true);
}

void mdlInitializeConditions(TesStruct *S) {
  const int C = outputChannels(S);
  const bool complexState = coefficientsComplex(S, param::kLowpass) || isInputComplex(S, 0);
  const int f = complexState ? 2 : 1;
  const int type = tqGetInputPortDataType(S, 0);
  const void *zero = tqGetDataTypeZero(S, type);
  const int size = tqGetDataTypeSize(S, type);
  if (!zero || size < 1) return;
  const int nL = numCoefficients(S, param::kLowpass), nH = numCoefficients(S, param::kHighpass);
  const int Kl = halfLength(nL > nH ? nL : nH), Ks = halfLength(nL > nH ? nH : nL);
  const int B = numBanks(numLevels(S), isSymmetricTree(S));
  VKDSP_CopyScalarICs(tqGetDWork(S, work::kLongTapBuf), zero, f * Kl * B * C, size);
  VKDSP_CopyScalarICs(tqGetDWork(S, work::kShortTapBuf), zero, f * Ks * B * C, size);
  auto *longIdx = static_cast<int32_t *>(tqGetDWork(S, work::kLongTapIdx));
  auto *shortIdx = static_cast<int32_t *>(tqGetDWork(S, work::kShortTapIdx));
  for (int b = 0; b < B; ++b) longIdx[b] = shortIdx[b] = 0;
}

void mdlStart(TesStruct *S) {
  const bool expected = anyFilterComplex(S) || isInputComplex(S, 0);
  if (isOutputComplex(S, 0) != expected) return raiseError(S, "inputFilterComplexDiffer");
  createIdwtRunInfo(S);
}

void mdlVEL(TesStruct *S) { writeTreeVELSettings(S, "INPUT"); }

}  // namespace idwt
