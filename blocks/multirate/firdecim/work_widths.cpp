// Work widths: the late checks that need settled ports, the run-time parameters (IC, and FILT:
// the coefficients in the polyphase arrangement of the structure) and the work vectors, laid out
// by workLayout.
#include <DSPTesCommon.h>
#include <entry/service_accessors.h>
#include <multirate/multirate_common.h>
#include <multirate/work_widths.h>
#include <qy.h>

#include <vector>

#include "accelerated_path.h"
#include "block_messages.h"
#include "block_methods.h"
#include "firdecim_params.h"
#include "type_rules.h"
#include "work_layout.h"

namespace firdecim {

namespace {

using namespace DSPTesCommon;

using multirate::kInt32Type;

// The dialog coefficients (natural order) as D rows of m: direct form row r holds
// h[(D-1-r) + t*D], the transposed form h[r + t*D]; zeros beyond N. Complex data as all real
// parts, then all imaginary parts.
std::vector<double> polyphaseFILT(TesStruct *S, int *count, bool *isComplex) {
  const int N = getNumCoefficients(S), D = getDecimationFactor(S), m = phaseLength(N, D);
  const bool direct = filterStructure(S) == 1;
  *count = D * m;
  multirate::DialogCoefficients h(S, param::kCoefficients, *count);
  *isComplex = h.isComplex();
  if (!h.ready()) return h.release();
  for (int r = 0; r < D; ++r)
    for (int t = 0; t < m; ++t) {
      const long long k = (direct ? D - 1 - r : r) + static_cast<long long>(t) * D;
      if (k < N) h.take(static_cast<size_t>(r) * m + t, static_cast<int>(k));
    }
  return h.release();
}

using multirate::WorkVector;

}  // namespace

namespace {

// Coefficient counts from which the library's vector kernels pay (index 4 single + 2 complex
// input + complex coefficients).
bool reachesThreshold(const int (&table)[8], bool single, bool cplxIn, bool cplxCoef, int count) {
  return count >= table[4 * single + 2 * cplxIn + cplxCoef];
}
constexpr int kDFThreshold[8] = {35, 15, 15, 8, 30, 20, 20, 8};
constexpr int kTDFThreshold[8] = {90, 10, 15, 10, 50, 15, 15, 15};

void simulationThroughCodeHint(TesStruct *S, int N) {
  if (tqIsYfunInTesCG(S)) {
    entry::service::send(S, tes::kSvcSimThroughCGHint, 2, nullptr);
    return;
  }
  const int type = tqGetInputPortDataType(S, 0), A = filterStructure(S);
  if (tqGetTesMode(S) != 2 || tqGetTesModeCompanion(S) != 2 || (type != 0 && type != 1) || !isFrameBased(S)) return;
  const bool single = type == 1, cplxIn = tqGetInputPortComplexSignal(S, 0) == 1, cplxCoef = areCoefficientsComplex(S);
  if ((A == 1 && reachesThreshold(kDFThreshold, single, cplxIn, cplxCoef, N)) ||
      (A == 2 && reachesThreshold(kTDFThreshold, single, cplxIn, cplxCoef, N)))
    entry::service::send(S, tes::kSvcSimThroughCGHint, 1, nullptr);
}

}  // namespace

void mdlSetWorkWidths(TesStruct *S) {
  if (!isSingleRate(S) && isInputVariableSize(S)) raiseSharedError(S, "varDimMultiRateNotSupported");
  if (paramInt(S, param::kCoefficientSource) == 5) warn(S, "FIRDecimMFILTWarning");
  const int D = getDecimationFactor(S), N = getNumCoefficients(S);
  // No coefficients (a zero-width port) leave no branch: nothing below could be sized.
  if (N < 1 || D < 1) return raiseError(S, "polyPhCoefWrongNum");
  const int m = phaseLength(N, D);
  const bool frame = isFrameBased(S);
  const int rows = inputRows(S), cols = inputCols(S);
  const int nChans = numChannels(S);
  const int inFrame = frame ? rows : 1;
  multirate::sendFrameBasedHint(S, frame);
  if (paramInt(S, param::kRateOption) == 1 && rows >= 0 && D > 0 && !hasVariableFrameLength(S) &&
      rows != D * tqGetOutputPortDimensions(S, 0)[0])
    raiseError(S, "inFrameSizDecMltArbErr");
  if (!multirate::checkFilterObjectInput(S, kFilterObject)) return;

  // Run-time parameters: IC at 0, FILT at 1 (dialog coefficients only).
  const bool fromPort = coeffsFromPort(S);
  if (!multirate::registerFirRunTimeParams(S, fromPort, param::kInitialConditions, {"FILT", polyphaseFILT, {2, 11, 12}},
                                           kTypeRules))
    return;
  const int outType = tqGetOutputPortDataType(S, 0);

  // Work vectors, in the positions of workLayout.
  const WorkLayout w = workLayout(S);
  const bool direct = filterStructure(S) == 1;
  const int inType = tqGetInputPortDataType(S, 0);
  const int cplxIn = tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0;
  const int cplxCoef = areCoefficientsComplex(S) ? 1 : 0;
  const int cplxOut = cplxIn || cplxCoef ? 1 : 0;
  const int accType = multirate::accumulatorDataTypeId(S, kTypeRules);
  if (hasError(S)) return;
  const int coefType = fromPort ? tqGetInputPortDataType(S, 1) : GetRTPDTypeId(S, 1);
  std::vector<WorkVector> v(static_cast<size_t>(w.count));
  v[w.phaseIdx] = {"PhaseIdx", 1, kInt32Type, 0};
  const int sumsWidth = !frame ? D * m * nChans : (direct ? nChans : m * nChans);
  v[w.sums] = {"Sums", sumsWidth, accType, cplxOut};
  if (w.coeffIdx >= 0) v[w.coeffIdx] = {"CoeffIdx", 1, kInt32Type, 0};
  if (w.statesBuff >= 0) {
    if (direct)
      v[w.statesBuff] = {"StatesBuff", D * (m - 1) * nChans, inType, cplxIn};
    else
      v[w.statesBuff] = {"StatesBuff", (m - 1) * nChans, hasFixedPointInput(S) ? accType : outType, cplxOut};
  }
  if (w.tapDelayIndex >= 0) v[w.tapDelayIndex] = {"TapDelayIndex", 1, kInt32Type, 0};
  if (w.outIdx >= 0) v[w.outIdx] = {"OutIdx", 1, kInt32Type, 0};
  if (w.outBuff >= 0) v[w.outBuff] = {"OutBuff", rows * cols * (inFrame != 1 || D <= 1 ? 2 : 1), outType, cplxOut};
  if (w.polyphaseBuffer >= 0) v[w.polyphaseBuffer] = {"PolyphaseBuffer", D * m, tqGetInputPortDataType(S, 1), cplxCoef};
  if (w.contextBuffer >= 0) {
    v[w.contextBuffer] = {"ContextBuffer", (2 * D * m - 2) * nChans, inType, cplxIn};
    v[w.flippedCoeffs] = {"flippedPolyphaseCoeff", D * m, coefType, cplxCoef};
    v[w.polyphaseSelector] = {"polyphaseSelector", D, kInt32Type, 0};
  }
  if (!multirate::setWorkVectors(S, v.data(), w.count, 1)) return;
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
  entry::service::send(S, tes::kSvcOutputSizeRuleMode, 1, nullptr);
  if (S->delayField == -1 && frame && isSingleRate(S)) S->delayField = D * (m - 1);
  simulationThroughCodeHint(S, N);
}

void mdlProcessParameters(TesStruct *S) { multirate::updateCoefficientRtp(S, coeffsFromPort(S), polyphaseFILT); }

}  // namespace firdecim
