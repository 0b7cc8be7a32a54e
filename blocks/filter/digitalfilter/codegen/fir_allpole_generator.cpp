// FIR and all-pole generator: construction, the choice of output emitter, the initialize
// function and the division by the leading all-pole coefficient.
#include "fir_allpole_generator.h"

#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>

#include "block_messages.h"
#include "filter_params.h"

namespace digitalfilter::codegen {

namespace {
constexpr const char *kSrc = "dspfilter2_fir_cg";
}
#define SRC kSrc, __LINE__

VELCG_POLES_OR_ZEROS::VELCG_POLES_OR_ZEROS(TesStruct *S, void *hostData, bool coeffsFromDialog_, bool normalizeByA0_,
                                           int accumTypeId, int prodTypeId, int tapSumTypeId_, int numChannels_,
                                           int frameLength_, int rounding, int overflow, int filterType_,
                                           int structure_)
    : GeneratorBase(S, hostData, rounding, overflow),
      coeffsFromDialog(coeffsFromDialog_),
      normalizeByA0(normalizeByA0_),
      frameLength(frameLength_),
      numChannels(numChannels_),
      statesPerChannel(numChannels_ > 0 && tqGetNumDWork(S) > 0 ? tqGetDWorkWidth(S, 0) / numChannels_ : 0),
      filterType(filterType_),
      structure(structure_),
      tapSumTypeId(tapSumTypeId_),
      coeffsComplex(coeffsFromDialog_ ? DSPTesCommon::GetRTPIsComplex(S, 1) : DSPTesCommon::isInputComplex(S, 1)),
      coeffsPerFrame(readFilterParams(S).singleCoeffSet()) {
  const bool outComplex = DSPTesCommon::isOutputComplex(S, 0);
  accumType = typeOfId(accumTypeId, outComplex);
  prodType = typeOfId(prodTypeId, false);
  accumRealType = typeOfId(accumTypeId, false);
}

void VELCG_POLES_OR_ZEROS::config() {
  hasOutputFcn(true);
  if (getVelBlock()->isStateInitRequired(0)) hasInitializeFcn(true);
}

void VELCG_POLES_OR_ZEROS::setProductAndSumTypes() {
  setDefaultProdType(prodType);
  setDefaultAccumType(accumRealType);
}

void VELCG_POLES_OR_ZEROS::generateOutputFcn() {
  const NumRef u = flat(getInputNumRef(0));
  const NumRef y = flat(getOutputNumRef(0));
  const NumRef states = flat(getDWorkNumRef(0));
  const NumRef coeffs = flat(coeffsFromDialog ? getParamNumRef(1) : getInputNumRef(1));
  const bool fir = filterType == static_cast<int>(FilterType::Fir);
  switch (structure) {
    case 0:
      if (fir) generateFirDF(u, y, states, coeffs);
      else if (entry::useFloatingPointPath(tesStruct, 0)) generateAllPoleDFFltpt(u, y, states, coeffs);
      else generateAllPoleDFFixpt(u, y, states, coeffs);
      return;
    case 1:
      if (fir) generateFirTDF(u, y, states, coeffs);
      else generateAllPoleTDF(u, y, states, coeffs);
      return;
    case 6:
      if (fir) generateFirLattice(u, y, states, coeffs);
      else generateAllPoleLattice(u, y, states, coeffs);
      return;
    case 7:
    case 8:
      if (fir) generateFirDFSymmetric(u, y, states, coeffs);
      return;
    default: return;
  }
}

void VELCG_POLES_OR_ZEROS::generateInitializeFcn() {
  if (structure == 0 || structure == 7 || structure == 8) {
    const IdxRef circ = flat(getDWorkIdxRef(1));
    append(circ[int64_t(0)] = int64_t(0), SRC);
  }
  if (structure == 0 || structure == 1) generateFirAllPoleStateInit(statesPerChannel - 1, true);
  else generateFirAllPoleStateInit(statesPerChannel, false);
}

// Counts other than 0, 1, c and c per channel are refused (the simulation refuses them too); an
// empty parameter gives zero states.
void VELCG_POLES_OR_ZEROS::generateFirAllPoleStateInit(int c, bool zeroLast) {
  const NumRef states = flat(getDWorkNumRef(0));
  const NumRef ic = flat(getParamNumRef(0));
  const IdxRef i = localIdxVar(sint32T(), "i", SRC);
  const IdxRef j = localIdxVar(sint32T(), "j", 0, SRC);
  const int n = DSPTesCommon::GetRTPNumElements(tesStruct, 0);
  if (n > 1 && n != c && n != c * numChannels) {
    raiseSharedError(tesStruct, "initCondWrongDims");
    return;
  }
  const int64_t spc = statesPerChannel;
  beginCFor(i = int64_t(0), i < int64_t(numChannels), ++i, SRC);
  beginCFor(j = int64_t(0), j < int64_t(c), ++j, SRC);
  if (n == 0) append(states[j + spc * i] = 0.0, SRC);
  else if (n == 1) append(states[j + spc * i] = ic[int64_t(0)], SRC);
  else if (n == c) append(states[j + spc * i] = ic[j], SRC);
  else append(states[j + spc * i] = ic[j + int64_t(c) * i], SRC);
  endCFor(SRC);
  if (zeroLast) append(states[int64_t(c) + spc * i] = 0.0, SRC);
  endCFor(SRC);
}

void VELCG_POLES_OR_ZEROS::generateAllPoleDivideByA0(const NumRef &v, const IdxRef &i, const NumRef &coeffs) {
  const Type t = realTypeOf(v);
  const NumVal a0 = coeffsPerFrame ? NumVal(coeffs[int64_t(0)]) : NumVal(coeffs[i * int64_t(statesPerChannel)]);
  if (coeffsComplex) {
    append(v = division(v, normSq(a0), t), SRC);
    append(v = v * complexConjugate(a0), SRC);
  } else {
    append(v = division(v, a0, t), SRC);
  }
}

}  // namespace digitalfilter::codegen
