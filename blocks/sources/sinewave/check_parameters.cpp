// The sine wave block's parameter checks, in their fixed order; the first failure is reported
// and ends the method.
#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>
#include <sources/source_msgids.h>

#include <cmath>
#include <cstdint>

#include "block_methods.h"
#include "sine_messages.h"
#include "sine_params.h"

namespace sinewave {

namespace {

using namespace DSPTesCommon;

constexpr double kEps = 2.220446049250313e-16;
constexpr double kPi = 3.141592653589793;

// A whole, finite, real double scalar within [lo, hi].
bool isWholeDoubleScalarIn(const TesStruct *S, int index, double lo, double hi) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p || qyGetNumberOfElements(p) != 1 || !qyIsDouble(p) || qyIsComplex(p) || qyIsSparse(p)) return false;
  const double v = qyGetScalar(p);
  if (std::isnan(v) || std::fabs(v) > 1.7976931348623157e308) return false;
  return v == std::floor(v) && v >= lo && v <= hi;
}

// Every phase offset a whole multiple of pi/2, within a tolerance growing with the multiple.
bool phasesAreMultiplesOfHalfPi(const dspParam &phase) {
  for (int i = 0; i < phase.getNumberOfElements(); ++i) {
    const double q = (phase.getRealValueAsDouble(i) * 2.0) / kPi;
    const double f = std::floor(q);
    // Out of the int32 range no multiple can be told apart: refused.
    if (!(f >= -2147483648.0 && f <= 2147483647.0)) return false;
    const int32_t k = static_cast<int32_t>(f);
    if (!(std::fabs(q - k) <= 2.0 * std::fabs(static_cast<double>(k)) * kEps)) return false;
  }
  return true;
}

bool lengthsAgree(const dspParam &a, const dspParam &f, const dspParam &p) {
  const int nA = a.getNumberOfElements(), nF = f.getNumberOfElements(), nP = p.getNumberOfElements();
  // Every channel needs an amplitude, a frequency and a phase offset.
  if (nA < 1 || nF < 1 || nP < 1) return false;
  bool ok;
  if (nA == 1)
    ok = nF == 1 || nP == 1 || nF == nP;
  else
    ok = (nF == 1 || nF == nA) && (nP == 1 || nP == nA);
  // A scalar has no orientation of its own.
  auto column = [](const dspParam &v) { return v.getNumberOfElements() > 1 && v.isColumnVector(); };
  auto row = [](const dspParam &v) { return v.getNumberOfElements() > 1 && v.isRowVector(); };
  const bool anyColumn = column(a) || column(f) || column(p);
  const bool anyRow = row(a) || row(f) || row(p);
  return ok && !(anyColumn && anyRow);
}

// Whole samples per (quarter) period, at least 2, at most 65535 over all channels.
void checkTablePeriods(TesStruct *S, const dspParam &frequency, double Ts) {
  const bool memory = isQuarterTable(S);
  const double factor = memory ? 4.0 : 1.0;
  double total = 0.0;
  for (int i = 0; i < frequency.getNumberOfElements(); ++i) {
    const double s = 1.0 / ((std::fabs(frequency.getRealValueAsDouble(i)) * Ts) * factor);
    const double r = std::floor(s + 0.5);
    total += r;
    if (!(std::fabs(s - r) < 2.0 * r * kEps))
      return raiseError(S, memory ? "wrongPerTblLutMem" : "wrongPerTblLutSpeed");
    if (total > 65535.0) return raiseError(S, "tooManySampsPeriod");
    if (r < 2.0) return raiseError(S, memory ? "tooFewSampsQuarterPeriod" : "tooFewSampsPeriod");
  }
}

void checkOutputTypeArguments(TesStruct *S) {
  if (!isWholeDoubleScalarIn(S, param::kCustomFloat, 0, 1)) return raiseSharedError(S, "custFloatArgWrong");
  if (!isWholeDoubleScalarIn(S, param::kSigned, 0, 1)) return raiseSharedError(S, "isSignedArgWrong");
  if (!isWholeDoubleScalarIn(S, param::kDataType, -3, 8)) return raiseSharedError(S, "dataTypeUnknown");
  const bool isSigned = paramInt(S, param::kSigned) != 0;
  const dspParamCheckerID wordLength = dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, isSigned ? 2 : 1, 128);
  msgids::BaseMsgID fragment;
  msgids::buildMsgID(fragment, msgids::kCatalogBlockFragment, "mapBlkWordLength");
  if (!wordLength.check(S, param::kWordLength, fragment, PARAM_ERROR_MODE_SILENT, PARAM_CHECK_UNLESS_EMPTY_IN_MODE_1))
    return raiseSharedError(S, isSigned ? "sgnFixptWdLenWrong" : "unsgnFixptWdLenWrong");
  const dspParamCheckerID fracLength = dspGetFracLengthChecker(PRODUCT_PREFIX_DSP);
  msgids::buildMsgID(fragment, msgids::kCatalogBlockFragment, "mapBlkFractionLength");
  if (!fracLength.check(S, param::kFractionLength, fragment, PARAM_ERROR_MODE_SILENT,
                        PARAM_CHECK_UNLESS_EMPTY_IN_MODE_1))
    raiseSharedError(S, "fixptFracLenNotInt");
}

}  // namespace

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kSampleMode, 1, 2)) return;
  const bool discrete = isDiscrete(S);
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setDimensionsCheck(PARAM_DIMS_SCALAR);
  checker.setComplexityCheck(1);
  checker.setTypeCheck(PARAM_TYPE_DOUBLE);
  checker.setValueClassCheck(PARAM_VALUE_CLASS_REAL);
  msgids::BaseMsgID fragment;
  if (discrete) {
    if (!checker.check(S, param::kSampleTime, sources::mapBlkSampleTimeMsgID(fragment), PARAM_ERROR_MODE_REPORT,
                       PARAM_CHECK_ALWAYS))
      return;
    if (!notYetEvaluated(S, param::kSampleTime) && !(paramDouble(S, param::kSampleTime) > 0.0))
      return raiseError(S, "discSampTimeNotPos");
    checker.setValueClassCheck(PARAM_VALUE_CLASS_INTEGER);
    checker.setValueCheck(PARAM_VALUE_GREATER, 0.0, PARAM_CHECK_ALL_ELEMENTS);
    if (!checker.check(S, param::kSamplesPerFrame, sources::mapBlkSamplesPerFrameMsgID(fragment),
                       PARAM_ERROR_MODE_REPORT, PARAM_CHECK_ALWAYS))
      return;
  }

  dspParamCheckerID vectors(PRODUCT_PREFIX_DSP);
  vectors.setDimensionsCheck(PARAM_DIMS_VECTOR);
  vectors.setComplexityCheck(1);
  vectors.setTypeCheck(PARAM_TYPE_DOUBLE);
  vectors.setValueClassCheck(PARAM_VALUE_CLASS_REAL);
  for (int index : {param::kAmplitude, param::kFrequency, param::kPhase}) {
    auto view = openView(S, index);  // only for its fragment
    if (hasError(S)) return;
    msgids::BaseMsgID name;
    if (index == param::kAmplitude) sources::mapBlkAmplitudeMsgID(name);
    else if (index == param::kFrequency) sources::mapBlkFrequencyMsgID(name);
    else sources::mapBlkPhaseOffsetMsgID(name);
    if (!vectors.check(S, index, name, PARAM_ERROR_MODE_REPORT, PARAM_CHECK_ALWAYS)) return;
  }

  auto views = openViews(S, {param::kAmplitude, param::kFrequency, param::kPhase});
  if (!views) return;
  auto &[amplitude, frequency, phase] = *views;
  const bool table = discrete && paramDouble(S, param::kMethod) == 2.0;
  if (table && isQuarterTable(S) && !notYetEvaluated(S, param::kPhase) && !phasesAreMultiplesOfHalfPi(*phase))
    return raiseError(S, "phaseOffNotMultPi2");
  if (!notYetEvaluated(S, param::kAmplitude) && !notYetEvaluated(S, param::kFrequency) &&
      !notYetEvaluated(S, param::kPhase) && !lengthsAgree(*amplitude, *frequency, *phase))
    return raiseError(S, "smpFreqOffMismatch");

  if (!dspIsPopupParamValid(S, param::kComplexity, 1, 2)) return;
  if (!dspIsPopupParamValid(S, param::kMethod, 1, 3)) return;
  if (!dspIsPopupParamValid(S, param::kReEnable, 1, 2)) return;
  if (!dspIsPopupParamValid(S, param::kTableOptimization, 1, 2)) return;

  if (table && !notYetEvaluated(S, param::kSampleTime) && !notYetEvaluated(S, param::kFrequency)) {
    checkTablePeriods(S, *frequency, paramDouble(S, param::kSampleTime));
    if (hasError(S)) return;
  }
  checkOutputTypeArguments(S);
}

}  // namespace sinewave
