// Work widths: the late checks that need settled ports, the run-time parameters (IC, and
// FILTER_COEFF: the dialog coefficients in polyphase order), the work vectors laid out by
// workLayout, and the instance record with its cache.
#include <DSPTesCommon.h>
#include <entry/service_accessors.h>
#include <entry/fixpt_settings.h>
#include <multirate/block_messages.h>
#include <multirate/multirate_common.h>
#include <multirate/work_widths.h>
#include <qy.h>

#include <vector>

#include "accelerated_kernel.h"
#include "block_methods.h"
#include "firinterp_params.h"
#include "type_rules.h"
#include "upfir_cache.h"
#include "work_layout.h"

namespace firinterp {

namespace {

using namespace DSPTesCommon;
using namespace multirate::messages;

using multirate::kBooleanType;
using multirate::kInt32Type;
using multirate::kUint8Type;

// The dialog coefficients (already phase after phase) padded with zeros to L*P, so that the
// kernels' L*P reads stay inside the parameter whatever N is. Complex data as all real parts,
// then all imaginary parts.
std::vector<double> polyphaseCoefficients(TesStruct *S, int *count, bool *isComplex) {
  const int N = getNumCoefficients(S), L = getInterpolationFactor(S);
  *count = L * phaseLength(N, L);
  multirate::DialogCoefficients h(S, param::kCoefficients, *count);
  *isComplex = h.isComplex();
  if (h.ready())
    for (int k = 0; k < N; ++k) h.take(static_cast<size_t>(k), k);
  return h.release();
}

using multirate::WorkVector;

}  // namespace

UpFIRBlockData blockData(TesStruct *S) {
  UpFIRBlockData r{};
  const int rows = inputRows(S), cols = inputCols(S);
  r.numChans = numChannels(S);
  r.frameSize = frameSize(S);
  r.interpFactor = getInterpolationFactor(S);
  r.numCoeffs = getNumCoefficients(S);
  r.phaseLength = phaseLength(r.numCoeffs, r.interpFactor);
  r.outHalfLength = rows * cols * r.interpFactor;
  r.outFrameSize = isElementsAsChannels(S) ? 1 : tqGetOutputPortDimensions(S, 0)[0];
  const bool complexOut = tqGetInputPortComplexSignal(S, 0) == 1 || areCoefficientsComplex(S);
  const int size = tqGetDataTypeSize(S, tqGetOutputPortDataType(S, 0));
  // An unknown output size leaves every byte count at 0: nothing is copied.
  r.outElementBytes = size > 0 ? size * (complexOut ? 2 : 1) : 0;
  r.outChanBytes = r.outFrameSize * r.outElementBytes;
  r.chanOutLength = r.numChans ? r.outHalfLength / r.numChans : 0;
  r.chanHalfBytes = r.chanOutLength * r.outElementBytes;
  r.secondHalfOffset = r.outHalfLength - r.chanOutLength;
  r.secondHalfOffsetBytes = r.secondHalfOffset * r.outElementBytes;
  r.readWrap = 2 * r.chanOutLength;
  r.isMultirate = isMultirate(S);
  r.block = S;
  return r;
}

namespace {

void simulationThroughCodeHint(TesStruct *S, int N) {
  if (tqIsYfunInTesCG(S)) {
    entry::service::send(S, tes::kSvcSimThroughCGHint, 2, nullptr);
    return;
  }
  const int type = tqGetInputPortDataType(S, 0);
  if (tqGetTesMode(S) != 2 || tqGetTesModeCompanion(S) != 2 || type > 1 || paramInt(S, param::kInputProcessing) != 1)
    return;
  const int index = 4 * (type == 1 ? 1 : 0) + 2 * (tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0) +
                    (areCoefficientsComplex(S) ? 1 : 0);
  if (useIppFrameKernel(index, N, tqGetInputPortDimensions(S, 0)[0]))
    entry::service::send(S, tes::kSvcSimThroughCGHint, 1, nullptr);
}

}  // namespace

void mdlSetWorkWidths(TesStruct *S) {
  if (!isSingleRateFrameMode(S) && tqGetNumSampleTimes(S) > 1 && isInputVariableSize(S))
    raiseSharedError(S, "varDimMultiRateNotSupported");
  if (paramInt(S, param::kCoefficientSource) == 5) multirate::warn(S, "FIRInterpMFILTWarning");
  if (hasError(S)) return;
  const int L = getInterpolationFactor(S), N = getNumCoefficients(S);
  // No coefficients (a zero-width port) leave no phase: nothing below could be sized.
  if (N < 1 || L < 1) return raiseError(S, "polyPhCoefWrongNum");
  const int P = phaseLength(N, L);
  multirate::sendFrameBasedHint(S, !isElementsAsChannels(S));
  if (!multirate::checkFilterObjectInput(S, kFilterObject)) return;

  // Run-time parameters: IC at 0, FILTER_COEFF at 1 (dialog coefficients only).
  const bool fromPort = coeffsFromPort(S);
  if (!multirate::registerFirRunTimeParams(S, fromPort, param::kInitialConditions,
                                           {"FILTER_COEFF", polyphaseCoefficients, {2, 9, 10}}, kTypeRules))
    return;
  const int outType = tqGetOutputPortDataType(S, 0);

  const WorkLayout w = workLayout(S);
  const int inType = tqGetInputPortDataType(S, 0);
  const int cplxIn = tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0;
  const int cplxCoef = areCoefficientsComplex(S) ? 1 : 0;
  const int coefType = fromPort ? tqGetInputPortDataType(S, 1) : GetRTPDTypeId(S, 1);
  const int nChans = numChannels(S);
  const int inWidth = inputRows(S) * inputCols(S);
  const int K = fromPort ? L * P : N;
  std::vector<WorkVector> v(static_cast<size_t>(w.count));
  auto set = [&v](int index, WorkVector wv) {
    if (index >= 0) v[static_cast<size_t>(index)] = wv;
  };
  set(w.outBuff, {"OutBuff", 2 * inWidth * L, outType, cplxIn || cplxCoef ? 1 : 0, 0});
  set(w.readIdx, {"ReadIdx", 1, kInt32Type, 0, 0});
  set(w.wrtBufIdx, {"wrtBufIdx", 1, kBooleanType, 0, 0});
  set(w.tapDelayBuff, {"TapDelayBuff", (P - 1) * nChans, inType, cplxIn, inType <= 8 ? 2 : 1});
  set(w.tapDelayIndex, {"TapDelayIndex", 1, kInt32Type, 0, 2});
  set(w.polyphaseBuffer, {"PolyphaseBuffer", L * P, fromPort ? tqGetInputPortDataType(S, 1) : coefType, cplxCoef, 1});
  set(w.revCoef, {"REVCOEF_DWORK", K, coefType, cplxCoef, 0});
  set(w.transCoef, {"TRANSCOEF_DWORK", 2 * K, coefType, cplxCoef, 0});
  set(w.revTransCoef, {"REVTRANSCOEF_DWORK", 2 * K, coefType, cplxCoef, 0});
  set(w.contextBuffer, {"ContextBuffer", (P - 1) * nChans, inType, cplxIn, 1});
  set(w.grainSize, {"HalideTBBGrainSize", 1, kInt32Type, 0, 0});
  set(w.flippedCoeffs, {"flippedPolyphaseCoeff", P * L, coefType, cplxCoef, 0});
  set(w.interpolatorLib, {"FIRInterpolatorLib", 8, kUint8Type, 0, 0});
  if (!multirate::setWorkVectors(S, v.data(), w.count, 0)) return;

  auto *record = static_cast<UpFIRBlockData *>(tsCalloc(S, 1, sizeof(UpFIRBlockData)));
  if (!record) return raiseSharedError(S, "memoryAllocationFailed");
  *record = blockData(S);
  tqSetUserData(S, record);
  if (entry::useFloatingPointPath(S, 0)) {
    const int index = 4 * (inType == 1 ? 1 : 0) + 2 * cplxIn + cplxCoef;
    record->cache = createUpFIRCacheFltpt(S, *record, index);
    if (!record->cache) return raiseSharedError(S, "memoryAllocationFailed");
  } else {
    record->cache = createUpFIRCacheFixpt(S, *record);
    if (!record->cache) {
      if (!hasError(S)) raiseSharedError(S, "memoryAllocationFailed");
      return;
    }
  }
  if (S->delayField == -1 && !isElementsAsChannels(S) && (isSingleRateOption(S) || L == 1)) S->delayField = P - 1;
  simulationThroughCodeHint(S, N);
}

void mdlProcessParameters(TesStruct *S) {
  multirate::updateCoefficientRtp(S, coeffsFromPort(S), polyphaseCoefficients);
}

}  // namespace firinterp
