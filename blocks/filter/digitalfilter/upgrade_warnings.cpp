// Warnings about settings on the host's list of known upgrade issues; the simulation goes on.
#include "upgrade_hint.h"

#include <DSPTesCommon.h>
#include <entry/dialog_params.h>
#include <entry/shared_msg_ids.h>

#include "block_messages.h"
#include "block_methods.h"
#include "filter_params.h"
#include "port_types.h"

namespace digitalfilter {

namespace {

// More than one dimension and more than one row: coefficients given as a matrix or column.
bool isColumnLike(TesStruct *S, int port) {
  return tqGetInputPortNumDimensions(S, port) > 1 && tqGetInputPortDimensions(S, port) &&
         tqGetInputPortDimensions(S, port)[0] > 1;
}

}  // namespace

void reportUpgradeIssues(TesStruct *S) {
  const char *model = tqGetModelName(S);
  const std::string hint = upgradeCheckHint(model ? model : "");
  const FilterParams p = readFilterParams(S);

  // 1. Per-sample coefficient updates with frame-based processing.
  if (p.coeffsFromPorts() && p.perSampleCoeffs && p.inputProcessing == 1)
    warnBlock(S, "coeffsUpdatePerSample", &hint);

  // 2. Complex scale values.
  if (p.filterType == FilterType::Sos) {
    entry::BaseMsgID fragment;
    DSPTesCommon::dspParam scale(S, PRODUCT_PREFIX_DSP, param::kScaleValues,
                                 entry::mapBlkScaleValuesMsgID(fragment));
    if (hasError(S)) return;
    if (scale.isComplex()) warnBlock(S, "biquadComplexScale", &hint);
  }

  // 3-6. Leading denominator coefficient from ports not declared one.
  const bool a0NotOne =
      p.coeffsFromPorts() && !(tqGetYFcnParam(S, param::kPortA0IsOne) &&
                               qyGetScalar(tqGetYFcnParam(S, param::kPortA0IsOne)) == 1.0);
  if (a0NotOne && p.filterType == FilterType::Iir) {
    if (p.structure == Structure::DF2T)
      warnBlock(S, "iirNonUnityA0DF2T");
    else
      warnBlock(S, "iirNonUnityA0NonDF2T", &hint);
  }
  if (a0NotOne && p.filterType == FilterType::AllPole) {
    if (p.structure == Structure::DF)
      warnBlock(S, "allpoleNonUnityA0DF", &hint);
    else if (p.structure != Structure::Lattice)
      warnBlock(S, "allpoleNonUnityA0DFT");
  }

  // 7. Fixed-point transposed FIR whose state type is not the accumulator's.
  if (isInputFixpt(S, 0) && p.filterType == FilterType::Fir &&
      p.structure == Structure::TDF) {
    const bool differs = p.isFilterObject()
                             ? (p.state.wordLength != p.accumulator.wordLength ||
                                p.state.fracLength != p.accumulator.fracLength)
                             : p.state.mode != 4;
    if (differs) warnBlock(S, "firStateDT");
  }

  // 8-9. Coefficients per frame given as columns.
  if (p.coeffsFromPorts() && !p.perSampleCoeffs && p.filterType != FilterType::Sos) {
    if (isColumnLike(S, 1)) warnBlock(S, "columnCoefficientsFromPort", &hint);
    if (p.filterType == FilterType::Iir && isColumnLike(S, 2))
      warnBlock(S, "columnCoefficientsFromPort", &hint);
  }
}

}  // namespace digitalfilter
