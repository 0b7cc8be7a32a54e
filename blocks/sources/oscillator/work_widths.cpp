// The oscillator block's run-time parameters (increment, offset, the quarter-wave sine table, the
// dither polynomial), work vectors (accumulators, dither shift register) and initial conditions.
#include <DSPTesCommon.h>
#include <fixpt_minmax_log.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "nco_block_methods.h"
#include "nco_messages.h"
#include "nco_params.h"

namespace nco {

namespace {

using namespace DSPTesCommon;

int outputChannels(TesStruct *S) {
  if (isOutputOriented(S, 0)) return tqGetOutputPortDimensions(S, 0)[1];
  return tqGetOutputPortWidth(S, 0);
}

// The quarter wave sin(2 pi i / 4 / L), i = 0..L, in output 0's data type.
void registerSineTable(TesStruct *S) {
  const int D = tqGetOutputPortDataType(S, 0);
  const int E = tqGetDataTypeSize(S, D);
  const int N = tableBits(S);
  if (N < 3 || N > 32) return raiseError(S, "numPhaseQuanBitsWrongRange");
  if (E <= 0) return raiseSharedError(S, "memoryAllocationFailed");
  const int64_t L = int64_t{1} << (N - 2);
  auto *table = static_cast<unsigned char *>(utCalloc(static_cast<size_t>(L + 1), static_cast<size_t>(E)));
  if (!table) return raiseSharedError(S, "memoryAllocationFailed");
  const double Ld = static_cast<double>(L);
  for (int64_t i = 0; i <= L; ++i) {
    const double v = std::sin(((static_cast<double>(i) * 6.283185307179586) * 0.25) / Ld);
    tqCallConvertBetweenForDstId(S, D, tes::kTypeDouble, 1, &v, 0, table + i * E);
  }
  const int dims[2] = {static_cast<int>(L + 1), 1};
  const int deps[1] = {16};
  tqCreateRunTimeParamFromData(S, table, 2, dims, D, 0, 1, 1, deps, sineTableRtpIndex(S), "SineTableValues", D, 0);
  utFree(table);
}

void registerPolyBitPattern(TesStruct *S) {
  const int order = paramInt(S, param::kPnOrder);
  if (order < 2 || order > 31) return raiseError(S, "pnSeqGenPolyWrongOrder");
  auto *word = static_cast<uint32_t *>(utCalloc(1, sizeof(uint32_t)));
  if (!word) return raiseError(S, "genPolyArrayAllocFailure");
  *word = pnPolynomialBitPattern(order);
  const int dims[2] = {1, 1};
  const int deps[1] = {9};
  tqCreateRunTimeParamFromData(S, word, 2, dims, tes::kTypeUint32, 0, 1, 1, deps, polyBitPatternRtpIndex(S),
                               "PolyBitPattern", tes::kTypeUint32, 0);
  utFree(word);
}

void declareWork(TesStruct *S, int index, const char *name, int width, int dataType) {
  tqSetDWorkWidth(S, index, width);
  tqSetDWorkDataType(S, index, dataType);
  tqSetDWorkName(S, index, name);
  tqSetDWorkComplexSignal(S, index, 0);
  tqSetDWorkUsageType(S, index, dataType < 9 ? 1 : 0);
}

}  // namespace

int accumulatorDataType(TesStruct *S) {
  if (useFloatOverride(S)) return isOverrideTrueDoubles(S) ? tes::kTypeDouble : tes::kTypeSingle;
  fxpBlockProperties props{};
  dspFxpBlockProp_SetYFunOrZeb(&props, S);
  return dspGetFixPtDataTypeIDFromAttribsLocal(S, 1, paramInt(S, param::kAccWordLength), 0, &props, 0, 5);
}

void mdlSetWorkWidths(TesStruct *S) {
  const int count = (isPhaseIncFromPort(S) ? 0 : 1) + (isPhaseOffsetFromPort(S) ? 0 : 1) + 1 + (isDitherOn(S) ? 1 : 0);
  if (!tqSetNumRunTimeParams(S, count)) return raiseSharedError(S, "rtpAllocFailed");
  registerSineTable(S);
  if (hasError(S)) return;
  const int A = accumulatorDataType(S);
  if (hasError(S)) return;
  if (isDitherOn(S)) {
    if (paramInt(S, param::kDitherBits) >= paramInt(S, param::kAccWordLength))
      return raiseError(S, "ditherBitsNotLtAccWordLen");
    registerPolyBitPattern(S);
    if (hasError(S)) return;
  }
  if (!isPhaseIncFromPort(S)) tqRegDlgParamAsRunTimeParam(S, param::kIncrement, 0, "INC", A);
  if (!isPhaseOffsetFromPort(S))
    tqRegDlgParamAsRunTimeParam(S, param::kOffset, isPhaseIncFromPort(S) ? 0 : 1, "OFFSET", A);
  if (hasError(S)) return;
  if (!tqSetNumDWork(S, isDitherOn(S) ? 2 : 1)) return;
  declareWork(S, 0, "Accum", outputChannels(S), A);
  if (isDitherOn(S)) declareWork(S, 1, "ShiftRegister", 1, tes::kTypeUint32);
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

void mdlInitializeConditions(TesStruct *S) {
  const int channels = tqGetDWorkWidth(S, 0);
  const int size = tqGetDataTypeSize(S, tqGetDWorkDataType(S, 0));
  auto *accum = static_cast<unsigned char *>(tqGetDWork(S, 0));
  if (size <= 0 || !accum) return raiseSharedError(S, "memoryAllocationFailed");
  if (isPhaseOffsetFromPort(S)) {
    std::memset(accum, 0, static_cast<size_t>(channels) * size);
  } else {
    const int offsetIndex = isPhaseIncFromPort(S) ? 0 : 1;
    const int e = tqGetDataTypeSize(S, GetRTPDTypeId(S, offsetIndex));
    const int n = GetRTPNumElements(S, offsetIndex);
    const auto *offset = static_cast<const unsigned char *>(GetRTPDataPtr(S, offsetIndex));
    if (e != size || !offset || n < 1) return raiseSharedError(S, "memoryAllocationFailed");
    // A one-element offset serves every channel.
    if (n == channels)
      std::memcpy(accum, offset, static_cast<size_t>(n) * e);
    else
      for (int c = 0; c < channels; ++c) std::memcpy(accum + static_cast<size_t>(c) * e, offset, e);
  }
  if (isDitherOn(S)) *static_cast<uint32_t *>(tqGetDWork(S, 1)) = 1;
}

}  // namespace nco
