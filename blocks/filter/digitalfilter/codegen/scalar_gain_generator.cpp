#include "scalar_gain_generator.h"

#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>

#include "filter_params.h"
#include "filter_shared.h"

namespace digitalfilter::codegen {

namespace {
constexpr const char *kSrc = "dspfilter2_scalargain_cg";
}
#define SRC kSrc, __LINE__

VELCGIir_scalarGain::VELCGIir_scalarGain(TesStruct *S, void *hostData, bool coeffsFromDialog_, bool denIsOne_,
                                         int accumTypeId_, int prodTypeId_, int rounding, int overflow)
    : GeneratorBase(S, hostData, rounding, overflow),
      coeffsFromDialog(coeffsFromDialog_),
      denIsOne(denIsOne_),
      coeffsPerFrame(readFilterParams(S).singleCoeffSet()),
      accumTypeId(accumTypeId_),
      prodTypeId(prodTypeId_) {}

void VELCGIir_scalarGain::generateGain(const NumRef &gain, const NumRef &num, const NumRef &den, const IdxVal &n) {
  const bool numComplex = coeffsFromDialog ? DSPTesCommon::GetRTPIsComplex(tesStruct, 1)
                                           : DSPTesCommon::isInputComplex(tesStruct, 1);
  if (denIsOne) {
    append(gain = num[n], SRC);
  } else if (numComplex) {
    append(gain = division(num[n], normSq(den[n]), realTypeOf(den[n])), SRC);
    append(gain = gain * complexConjugate(den[n]), SRC);
  } else {
    append(gain = division(num[n], den[n], gain.getValType()), SRC);
  }
}

void VELCGIir_scalarGain::generateOutputFcn() {
  TesStruct *S = tesStruct;
  const NumRef u = flat(getInputNumRef(0));
  const NumRef y = flat(getOutputNumRef(0));
  const NumRef num = flat(coeffsFromDialog ? getParamNumRef(1) : getInputNumRef(1));
  const NumRef den = flat(coeffsFromDialog ? getParamNumRef(2) : getInputNumRef(2));
  const bool numComplex = coeffsFromDialog ? DSPTesCommon::GetRTPIsComplex(S, 1) : DSPTesCommon::isInputComplex(S, 1);
  const int64_t outWidth = tqGetOutputPortWidth(S, 0);
  const int64_t numChannels = getNumChannels(S);
  const int64_t frameLength = getFrameLength(S);
  const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, SRC);
  if (entry::useFloatingPointPath(S, 0)) {
    const NumRef gain = localNumVar(typeOfId(tqGetOutputPortDataType(S, 0), numComplex), "gain", SRC);
    if (coeffsPerFrame) {
      generateGain(gain, num, den, IdxVal(intConst(0), this));
      beginCFor(ioIdx = int64_t(0), ioIdx < outWidth, ++ioIdx, SRC);
      append(y[ioIdx] = u[ioIdx] * gain, SRC);
      endCFor(SRC);
      return;
    }
    const IdxRef k = localIdxVar(sint32T(), "k", SRC);
    const IdxRef i = localIdxVar(sint32T(), "i", SRC);
    beginCFor(k = int64_t(0), k < numChannels, ++k, SRC);
    beginCFor(i = int64_t(0), i < frameLength, ++i, SRC);
    generateGain(gain, num, den, i);
    append(y[ioIdx] = u[ioIdx] * gain, SRC);
    append(++ioIdx, SRC);
    endCFor(SRC);
    endCFor(SRC);
    return;
  }
  setDefaultProdType(typeOfId(prodTypeId, false));
  setDefaultAccumType(typeOfId(accumTypeId, numComplex || DSPTesCommon::isInputComplex(S, 0)));
  if (coeffsPerFrame) {
    beginCFor(ioIdx = int64_t(0), ioIdx < outWidth, ++ioIdx, SRC);
    append(y[ioIdx] = u[ioIdx] * num[int64_t(0)], SRC);
    endCFor(SRC);
    return;
  }
  const IdxRef k = localIdxVar(sint32T(), "k", SRC);
  const IdxRef i = localIdxVar(sint32T(), "i", SRC);
  beginCFor(k = int64_t(0), k < numChannels, ++k, SRC);
  beginCFor(i = int64_t(0), i < frameLength, ++i, SRC);
  append(y[ioIdx] = u[ioIdx] * num[i], SRC);
  append(++ioIdx, SRC);
  endCFor(SRC);
  endCFor(SRC);
}

}  // namespace digitalfilter::codegen
