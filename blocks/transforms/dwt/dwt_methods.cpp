// The forward DWT's shape, parameter checks, port propagation, work widths, initial conditions,
// start and code-generation parameter records.
#include <DSPTesCommon.h>
#include <dsp_varn.h>

#include <cstdint>

#include "dwt_block.h"
#include "wavelet_build.h"
#include "wavelet_params.h"
#include "wavelet_tree.h"

namespace dwt {

using namespace DSPTesCommon;
using namespace wavelet;

namespace {

bool inputOrFilterComplex(TesStruct *S) { return isInputComplex(S, 0) || coefficientsComplex(S, param::kLowpass); }

// Sets every output (but skip) from a full frame of N x K.
void setOutputsFromFrame(TesStruct *S, int N, int K, int skip) {
  const int L = numLevels(S);
  const bool sym = isSymmetricTree(S);
  const int P = numSubbandPorts(S);
  for (int i = 0; i < P; ++i) {
    if (i == skip) continue;
    if (!tqSetOutputPortMatrixDimensions(S, i, sym ? N / P : subbandRows(N, L, false, i), K)) return;
  }
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerTreeParams(S)) return;

  if (!tqSetNumInputPorts(S, 1)) return;
  const DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetInputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetInputPortFrameData(S, 0, -1);
  tqSetInputPortComplexSignal(S, 0, -1);
  tqSetInputPortSampleTime(S, 0, -1.0);
  tqSetInputPortDataType(S, 0, -1);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetInputPortRequiredContiguous(S, 0, true);
  // The tree splits frames whose rows are a fixed multiple of 2^L: fixed-size signals only.
  tqSetInputPortDimensionsMode(S, 0, 0);
  tqSetInputPortOptimOpts(S, 0, 1);
  tqSetInputPortOverWritable(S, 0, false);

  const int P = numSubbandPorts(S);
  if (!tqSetNumOutputPorts(S, P)) return;
  for (int i = 0; i < P; ++i) {
    if (!tqSetOutputPortDimensionInfo(S, i, &dynamic)) return;
    tqSetOutputPortFrameData(S, i, P > 1 && paramDouble(S, param::kFrame) == 1.0 ? 1 : 0);
    tqSetOutputPortComplexSignal(S, i, -1);
    tqSetOutputPortDataType(S, i, -1);
    tqSetOutputPortOptimOpts(S, i, 1);
  }
  tqSetNumDWork(S, -1);
  tqSetNumSampleTimes(S, 1);
  tqSetUserData(S, nullptr);
  tqSetOptions(S, kTreeOptions);
  tqSetArrayLayoutForCodeGen(S, 1);
}

void mdlCheckParameters(TesStruct *S) { checkWaveletParameters(S); }

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity) {
  tqSetInputPortComplexSignal(S, port, complexity);
  const bool filters = anyFilterComplex(S);
  for (int i = 0; i < numSubbandPorts(S); ++i) {
    const int out = tqGetOutputPortComplexSignal(S, i);
    if (out == -1) {
      tqSetOutputPortComplexSignal(S, i, filters ? 1 : complexity);
    } else if ((filters || complexity == 1) && out == 0) {
      return raiseSharedError(S, "outputNotComplex");
    } else if (!filters && complexity == 0 && out == 1) {
      return raiseSharedError(S, "outputNotReal");
    }
  }
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int, int complexity) {
  const bool filters = anyFilterComplex(S);
  if (complexity == 0 && filters) return raiseError(S, "coefsOutCmplxMismatch");
  for (int i = 0; i < numSubbandPorts(S); ++i) tqSetOutputPortComplexSignal(S, i, complexity);
  if (tqGetInputPortComplexSignal(S, 0) == -1 && (complexity == 0 || !filters))
    tqSetInputPortComplexSignal(S, 0, complexity);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  int R = 0, K = 0;
  if (!twoDims(info, &R, &K)) return raiseSharedError(S, "inNotTwoDim");
  const int L = numLevels(S);
  if (R % (1 << L) != 0) return raiseError(S, "rowsInNot2PowLvls");
  if (numSubbandPorts(S) == 1) {
    tqSetOutputPortMatrixDimensions(S, 0, R, K);
    return;
  }
  if (!portConnected(isInputConnected(S, 0))) return;
  setOutputsFromFrame(S, R, K, -1);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  int R = 0, K = 0;
  if (!twoDims(info, &R, &K)) return raiseError(S, "outNotTwoDim");
  const int L = numLevels(S);
  const int P = numSubbandPorts(S);
  if (P == 1) {
    // The stacked subbands of a whole frame: 2^L must divide its rows, and the message names
    // that power.
    if (R % (1 << L) != 0) return raiseError(S, "rowsOutNot2PowLvls", port, L);
    tqSetInputPortMatrixDimensions(S, 0, R, K);
    return;
  }
  if (!portConnected(isOutputConnected(S, port))) return;
  const std::optional<int64_t> frame = frameRowsOfSubband(R, L, isSymmetricTree(S), P, port);
  if (!frame) return raiseError(S, "rowsOutNot2PowLvls", port, L - 1 - port);
  const int64_t N = *frame;
  if (N > INT32_MAX) return raiseError(S, "rowsOutNot2PowLvls", port, L - 1 - port);
  if (!tqSetInputPortMatrixDimensions(S, 0, static_cast<int>(N), K)) return;
  setOutputsFromFrame(S, static_cast<int>(N), K, port);
}

void mdlSetInputPortDataType(TesStruct *S, int, int dataTypeId) { checkAndSetAllPortsToDblOrSngl(S, dataTypeId); }
void mdlSetOutputPortDataType(TesStruct *S, int, int dataTypeId) { checkAndSetAllPortsToDblOrSngl(S, dataTypeId); }

void mdlSetWorkWidths(TesStruct *S) {
  int N = 0, C = 0;
  getInportSampsAndChans(S, 0, &N, &C);
  if (isBlockContinuous(S, 0)) return raiseSharedError(S, "sampleTimeNotDiscrete");
  const int nL = numCoefficients(S, param::kLowpass), nH = numCoefficients(S, param::kHighpass);
  const int Lmax = 2 * halfLength(nL > nH ? nL : nH);
  const int type = tqGetOutputPortDataType(S, 0);
  const int B = numBanks(numLevels(S), isSymmetricTree(S));
  const bool inport = !isInputComplex(S, 0) && coefficientsComplex(S, param::kLowpass);
  const int complexity = inputOrFilterComplex(S) ? 1 : 0;
  if (!tqSetNumDWork(S, inport ? 6 : 5)) return;
  const int64_t C64 = C;
  const WorkVector works[6] = {
      {"PhaseIdx", B, kInt32, 0, 0},
      {"TapDelayIndex", B, kInt32, 0, 0},
      {"Sums", 2 * B * C64, type, complexity, 0},
      {"TapDelayBuff", Lmax * B * C64, type, complexity, 0},
      {"WorkBuff", 2 * static_cast<int64_t>(tqGetInputPortWidth(S, 0)), type, complexity, 2},
      {"InportBuff", C64 * N, type, 1, 2},
  };
  for (int w = (inport ? 5 : 4); w >= 0; --w)
    if (!declareWorkVector(S, w, works[w])) return;
  if (!tqSetNumRunTimeParams(S, 2)) return raiseSharedError(S, "rtpAllocFailed");
  if (!registerFilterParams(S, type)) return;
  tqSupportsMultipleExecInstances(S, true);
}

void mdlInitializeConditions(TesStruct *S) {
  int N = 0, C = 0;
  getInportSampsAndChans(S, 0, &N, &C);
  const int f = inputOrFilterComplex(S) ? 2 : 1;
  const int type = tqGetInputPortDataType(S, 0);
  const void *zero = tqGetDataTypeZero(S, type);
  const int size = tqGetDataTypeSize(S, type);
  if (!zero || size < 1) return;
  const int nL = numCoefficients(S, param::kLowpass), nH = numCoefficients(S, param::kHighpass);
  const int Lmax = 2 * halfLength(nL > nH ? nL : nH);
  const int B = numBanks(numLevels(S), isSymmetricTree(S));
  VKDSP_CopyScalarICs(tqGetDWork(S, work::kSums), zero, f * 2 * B * C, size);
  VKDSP_CopyScalarICs(tqGetDWork(S, work::kTapDelayBuff), zero, f * Lmax * B * C, size);
  auto *phase = static_cast<int32_t *>(tqGetDWork(S, work::kPhaseIdx));
  auto *tap = static_cast<int32_t *>(tqGetDWork(S, work::kTapDelayIndex));
  for (int b = 0; b < B; ++b) {
    phase[b] = 1;
    tap[b] = 0;
  }
}

void mdlStart(TesStruct *S) { createDwtRunInfo(S); }

void mdlVEL(TesStruct *S) { writeTreeVELSettings(S, "OUTPUT"); }

}  // namespace dwt
