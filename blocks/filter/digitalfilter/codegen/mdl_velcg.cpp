// The digital filter's code-generation method: reads the dialog and the ports, chooses one of the
// four generators, builds it on the stack and lets the host drive it.
#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>
#include <entry/shared_msg_ids.h>

#include <cmath>

#include "block_messages.h"
#include "block_methods.h"
#include "filter_params.h"
#include "filter_shared.h"
#include "fir_allpole_generator.h"
#include "iir_generator.h"
#include "scalar_gain_generator.h"
#include "sos_generator.h"
#include "port_types.h"
#include "type_rules.h"

namespace digitalfilter {

namespace {

using namespace DSPTesCommon;
using codegen::kNoTypeId;

int fixptId(TesStruct *S, int wordLength, int fracLength) {
  return dspGetFixPtDataTypeIDFromAttribs(S, 1, wordLength, fracLength, OVERRIDE_DTYPE_INTERNAL);
}

// Element 0 of the dialog denominator is exactly 1 + 0i, as the simulation decides (a complex a0
// of magnitude one other than 1 must still be divided out). False, with the error status set,
// when the parameter cannot be read.
bool dialogA0IsOne(TesStruct *S) {
  entry::BaseMsgID fragment;
  dspParam den(S, PRODUCT_PREFIX_DSP, param::kDenominator, entry::mapBlkDenominatorCoefficientsMsgID(fragment));
  if (hasError(S) || den.getNumberOfElements() == 0) return false;
  return den.getRealValueAsDouble(0) == 1.0 && (!den.isComplex() || den.getImagValueAsDouble(0) == 0.0);
}

bool portA0IsOne(const TesStruct *S) {
  const qyArray *p = tqGetYFcnParam(S, param::kPortA0IsOne);
  return p && qyGetNumberOfElements(p) > 0 && qyGetScalar(p) == 1.0;
}

void generateIir(TesStruct *S, void *hostData, const FilterParams &p) {
  const bool coeffsFromDialog = p.coeffsFromRtp();
  const bool floating = entry::useFloatingPointPath(S, 0);
  bool a0IsOne = false;
  if (coeffsFromDialog && p.structure != Structure::Lattice) {
    a0IsOne = dialogA0IsOne(S);
    if (hasError(S)) return;
  } else if (!coeffsFromDialog) {
    a0IsOne = portA0IsOne(S);
  }
  const bool keepA0 = floating ? a0IsOne : true;
  int numCount = 0, denCount = 0;
  if (coeffsFromDialog) {
    numCount = GetRTPNumElements(S, 1);
    denCount = GetRTPNumElements(S, 2);
  } else {
    numCount = tqGetInputPortWidth(S, 1);
    denCount = tqGetInputPortWidth(S, 2);
    if (!p.singleCoeffSet()) {
      const int L = getFrameLength(S);
      numCount = L > 0 ? numCount / L : 0;
      denCount = L > 0 ? denCount / L : 0;
    }
  }
  const int multiplicandTypeId = p.structure == Structure::DF1T ? getMultiplicandDataTypeId(S) : kNoTypeId;
  if (hasError(S)) return;
  int numAccumId, numProdId, denAccumId, denProdId;
  if (floating) {
    numAccumId = numProdId = denAccumId = denProdId = tqGetInputPortDataType(S, 0);
  } else {
    int wl = 0, fl = 0, fl2 = 0;
    getAccumulatorLengthsNumDen(S, &wl, &fl, &fl2);
    numAccumId = fixptId(S, wl, fl);
    denAccumId = fixptId(S, wl, fl2);
    getProductOutputLengthsNumDen(S, &wl, &fl, &fl2);
    numProdId = fixptId(S, wl, fl);
    denProdId = fixptId(S, wl, fl2);
  }
  const int rounding = p.hostRoundingMode(), overflow = p.hostOverflowMode();
  if (numCount == 1 && denCount == 1) {
    codegen::VELCGIir_scalarGain g(S, hostData, coeffsFromDialog, keepA0, numAccumId, numProdId, rounding, overflow);
    g.constructCode();
    return;
  }
  codegen::VELCGIIR g(S, hostData, coeffsFromDialog, !keepA0, numAccumId, numProdId, denAccumId, denProdId,
                      multiplicandTypeId, numCount - 1, denCount - 1, getNumChannels(S), getFrameLength(S), rounding,
                      overflow, static_cast<int>(p.structure));
  g.constructCode();
}

void generateFirAllPole(TesStruct *S, void *hostData, const FilterParams &p) {
  const bool floating = entry::useFloatingPointPath(S, 0);
  int accumId, prodId, tapSumId = kNoTypeId;
  if (floating) {
    accumId = prodId = tapSumId = tqGetInputPortDataType(S, 0);
  } else {
    int wl = 0, fl = 0;
    entry::getAccumulatorWordFracLength(S, &wl, &fl);
    accumId = fixptId(S, wl, fl);
    entry::getProductOutputWordFracLength(S, &wl, &fl);
    prodId = fixptId(S, wl, fl);
    // Tap sum "same as input" is the input's own type, also for a floating input that the
    // min/max logging sends down this path (it has no word length to build a type from).
    if (p.isSymmetricFir() && p.tapSum.mode == 1) {
      tapSumId = tqGetInputPortDataType(S, 0);
    } else if (p.isSymmetricFir()) {
      getTapSumWordFracLength(S, &wl, &fl);
      tapSumId = fixptId(S, wl, fl);
    }
  }
  bool normalizeByA0 = false;
  if (p.filterType == FilterType::AllPole && p.structure != Structure::Lattice && floating) {
    if (p.coeffsFromRtp()) {
      normalizeByA0 = !dialogA0IsOne(S);
      if (hasError(S)) return;
    } else {
      normalizeByA0 = !portA0IsOne(S);
    }
  }
  codegen::VELCG_POLES_OR_ZEROS g(S, hostData, p.coeffsFromRtp(), normalizeByA0, accumId, prodId, tapSumId,
                                  getNumChannels(S), getFrameLength(S), p.hostRoundingMode(), p.hostOverflowMode(),
                                  static_cast<int>(p.filterType), static_cast<int>(p.structure));
  g.constructCode();
}

void generateSos(TesStruct *S, void *hostData, const FilterParams &p) {
  entry::BaseMsgID fragment;
  dspParam sos(S, PRODUCT_PREFIX_DSP, param::kSosMatrix, entry::mapBlkSosMatrixMsgID(fragment));
  if (hasError(S)) return;
  const int numSections = sos.getNumberOfColumns();
  const int multiplicandTypeId = p.structure == Structure::DF1T ? getMultiplicandDataTypeId(S) : kNoTypeId;
  if (hasError(S)) return;
  int ids[6];
  if (isInputFixpt(S, 0)) {
    int wl = 0, fl = 0, fl2 = 0;
    getAccumulatorLengthsNumDen(S, &wl, &fl, &fl2);
    ids[0] = fixptId(S, wl, fl);
    ids[2] = fixptId(S, wl, fl2);
    getProductOutputLengthsNumDen(S, &wl, &fl, &fl2);
    ids[1] = fixptId(S, wl, fl);
    ids[3] = fixptId(S, wl, fl2);
    int inWl = 0, inFl = 0, outWl = 0, outFl = 0;
    getStageIOWordFracLengths(S, &inWl, &inFl, &outWl, &outFl);
    ids[4] = fixptId(S, inWl, inFl);
    ids[5] = fixptId(S, outWl, outFl);
  } else {
    for (int &id : ids) id = tqGetInputPortDataType(S, 0);
  }
  codegen::VELCGBiquad g(S, hostData, ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], multiplicandTypeId,
                         numSections, getNumChannels(S), getFrameLength(S), p.hostRoundingMode(),
                         p.hostOverflowMode(), static_cast<int>(p.structure));
  g.constructCode();
}

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  const FilterParams p = readFilterParams(S);
  switch (p.filterType) {
    case FilterType::Iir: generateIir(S, hostData, p); return;
    case FilterType::Fir:
    case FilterType::AllPole: generateFirAllPole(S, hostData, p); return;
    case FilterType::Sos: generateSos(S, hostData, p); return;
  }
}

}  // namespace digitalfilter
