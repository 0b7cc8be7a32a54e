// Work widths: the late checks, the run-time parameters (FILTER and the four polyphase tables)
// and the work vectors.
#include <DSPTesCommon.h>
#include <entry/service_accessors.h>
#include <multirate/multirate_common.h>
#include <multirate/work_widths.h>

#include "accelerated_path.h"
#include "block_methods.h"
#include "build_messages.h"
#include "firsrc_params.h"
#include "polyphase_tables.h"
#include "type_rules.h"
#include "work_vectors.h"

namespace firsrc {

namespace {

using namespace DSPTesCommon;

using multirate::kInt32Type;
using multirate::kUint32Type;

bool registerTable(TesStruct *S, const std::vector<int32_t> &table, int index, const char *name) {
  const int dims[] = {static_cast<int>(table.size()), 1};
  const int deps[] = {param::kInterpolationFactor, param::kDecimationFactor};
  return tqCreateRunTimeParamFromData(S, table.data(), 2, dims, kInt32Type, 0, 1, 2, deps, index, name, kInt32Type, 0);
}

}  // namespace

bool hasAcceleratedWorkVectors(TesStruct *S) {
  return useHalideKernelsInGeneratedCode(S) || useHalideKernelsInSimulation(S);
}

void mdlSetWorkWidths(TesStruct *S) {
  const int C = numChannels(S), L = getInterpolationFactor(S), M = getDecimationFactor(S);
  if (tqGetSampleTime(S, 0) == 0.0) return raiseSharedError(S, "sampleTimeNotDiscrete");
  if (paramInt(S, param::kCoefficientSource) == 4) warn(S, "FIRSRCMFILTWarning");
  const int source = paramInt(S, param::kCoefficientSource);
  if (isInputPortFixpt(S, 0) && (source == 2 || source == 4) && paramInt(S, param::kFilterObjectArithmetic) == 2) {
    const int wl = paramInt(S, param::kFilterObjectInputWordLength);
    const int fl = paramInt(S, param::kFilterObjectInputFractionLength);
    if (dspGetInputPortWordLength(S, 0) != wl)
      return raiseErrorNumbers(S, "inFltWdLenMismatch", wl, fl, dspGetInputPortWordLength(S, 0));
    if (dspGetInputPortFracLength(S, 0) != fl)
      return raiseErrorNumbers(S, "inFltFraLenMismatch", wl, fl, dspGetInputPortFracLength(S, 0));
  }
  const int Lp = getPhaseLength(S);
  if (Lp < 1 || L < 1 || M < 1) return raiseError(S, "polyPhCoefWrongNum");
  if (!tqSetNumRunTimeParams(S, 5)) return raiseSharedError(S, "rtpAllocFailed");
  const int coefType = multirate::coefficientDataTypeId(S, kTypeRules);
  if (hasError(S)) return;
  if (!tqRegDlgParamAsRunTimeParamFull(S, param::kCoefficients, 0, "FILTER", coefType,
                                       areCoefficientsComplex(S) ? 1 : 0)) {
    if (!hasError(S)) raiseSharedError(S, "rtpAllocFailed");
    return;
  }
  const PolyphaseTables t = makePolyphaseTables(L, M);
  if (!registerTable(S, t.polyphaseSelector, 1, "PolyphaseSelector") || !registerTable(S, t.startIdx, 2, "StartIdx") ||
      !registerTable(S, t.stopIdx, 3, "StopIdx") || !registerTable(S, t.indexSelector, 4, "IndexSelector")) {
    if (!hasError(S)) raiseSharedError(S, "memoryAllocationFailed");
    return;
  }

  const bool accelerated = hasAcceleratedWorkVectors(S);
  const int inType = tqGetInputPortDataType(S, 0);
  const int cplxIn = tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0;
  using multirate::WorkVector;
  const WorkVector v[] = {{"InBuf", Lp * C, inType, cplxIn},
                          {"InBufIdx", 1, kInt32Type, 0},
                          {"ModuloIdx", 1, kInt32Type, 0},
                          {"PhaseIdx", 1, kUint32Type, 0},
                          {"UtilizedPsIdx", 1, kUint32Type, 0},
                          {"FlippedPolyphaseBuffer", L * Lp, coefType, areCoefficientsComplex(S) ? 1 : 0},
                          {"ContextBuffer", C * (Lp - 1), inType, cplxIn},
                          {"CPUFlag", 1, kInt32Type, 0}};
  const int count = accelerated ? 8 : 3;
  if (!multirate::setWorkVectors(S, v, count, 2)) return;
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
  if (S->delayField == -1) setPolyphaseHistoryHint(S);
  if (tqIsYfunInTesCG(S)) entry::service::send(S, tes::kSvcSimThroughCGHint, 2, nullptr);
  else if (Lp > 1 && useHalideKernelsInSimulation(S)) entry::service::send(S, tes::kSvcSimThroughCGHint, 1, nullptr);
  entry::service::send(S, tes::kSvcOutputSizeRuleMode, 1, nullptr);
}

}  // namespace firsrc
