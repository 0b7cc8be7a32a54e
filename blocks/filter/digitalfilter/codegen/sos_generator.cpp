// Second-order-section generator: construction, the choice of section emitter and the
// initialize function.
#include "sos_generator.h"

#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>

namespace digitalfilter::codegen {

namespace {
constexpr const char *kSrc = "dspfilter2_sos_cg";
}
#define SRC kSrc, __LINE__

VELCGBiquad::VELCGBiquad(TesStruct *S, void *hostData, int numAccumId, int numProdId, int denAccumId, int denProdId,
                         int stageInId, int stageOutId, int multiplicandTypeId_, int numSections_, int numChannels_,
                         int frameLength_, int rounding, int overflow, int structure_)
    : GeneratorBase(S, hostData, rounding, overflow),
      multiplicandTypeId(multiplicandTypeId_),
      frameLength(frameLength_),
      numChannels(numChannels_),
      numSections(numSections_),
      structure(structure_) {
  const bool c = DSPTesCommon::isOutputComplex(S, 0);
  numAccumType = typeOfId(numAccumId, c);
  numProdType = typeOfId(numProdId, false);
  denAccumType = typeOfId(denAccumId, c);
  denProdType = typeOfId(denProdId, false);
  stageInType = typeOfId(stageInId, c);
  stageOutType = typeOfId(stageOutId, c);
  numAccumRealType = typeOfId(numAccumId, false);
  denAccumRealType = typeOfId(denAccumId, false);
  stageInRealType = typeOfId(stageInId, false);
  outputBaseType = Type::cast(typeOfId(tqGetOutputPortDataType(S, 0), false));
}

void VELCGBiquad::numeratorTypes() {
  setDefaultProdType(numProdType);
  setDefaultAccumType(numAccumRealType);
}

void VELCGBiquad::denominatorTypes() {
  setDefaultProdType(denProdType);
  setDefaultAccumType(denAccumRealType);
}

void VELCGBiquad::generateOutputFcn() {
  const NumRef u = flat(getInputNumRef(0));
  const NumRef y = flat(getOutputNumRef(0));
  const bool floating = entry::useFloatingPointPath(tesStruct, 0);
  if (structure < 2 || structure > 5) return;
  const NumRef w0 = flat(getDWorkNumRef(0));
  if (floating) {
    const NumRef c = flat(getParamNumRef(1));
    const NumRef s = flat(getParamNumRef(2));
    switch (structure) {
      case 2: generateSosDF1Fltpt(u, y, w0, flat(getDWorkNumRef(1)), c, s); return;
      case 3: generateSosDF1TFltpt(u, y, w0, flat(getDWorkNumRef(1)), c, s); return;
      case 4: generateSosDF2Fltpt(u, y, w0, c, s); return;
      default: generateSosDF2TFltpt(u, y, w0, c, s); return;
    }
  }
  const NumRef b = flat(getParamNumRef(1));
  const NumRef a = flat(getParamNumRef(2));
  const NumRef s = flat(getParamNumRef(3));
  switch (structure) {
    case 2: generateSosDF1Fixpt(u, y, w0, flat(getDWorkNumRef(1)), b, a, s); return;
    case 3:
      generateSosDF1TFixpt(u, y, w0, flat(getDWorkNumRef(1)), b, a, s,
                           typeOfId(multiplicandTypeId, DSPTesCommon::isOutputComplex(tesStruct, 0)));
      return;
    case 4: generateSosDF2Fixpt(u, y, w0, matrixBaseT(w0), b, a, s); return;
    default: generateSosDF2TFixpt(u, y, w0, b, a, s); return;
  }
}

void VELCGBiquad::generateInitializeFcn() {
  generateStateInit(0, 0, DSPTesCommon::GetRTPNumElements(tesStruct, 0));
  if (structure == 2 || structure == 3) {
    const int r = entry::useFloatingPointPath(tesStruct, 0) ? 3 : 4;
    generateStateInit(1, r, DSPTesCommon::GetRTPNumElements(tesStruct, r));
  }
}

// One value everywhere or every state its own: one whole-vector assignment. One section set of
// 2·M values: copied into every channel. An empty parameter gives zero states.
void VELCGBiquad::generateStateInit(int d, int r, int n) {
  const int64_t perChannel = 2 * int64_t(numSections);
  if (n == 0) {
    append(getDWorkNumRef(d) = 0.0, SRC);
    return;
  }
  if (n == 1 || n == perChannel * numChannels) {
    append(getDWorkNumRef(d) = getParamNumRef(r), SRC);
    return;
  }
  const NumRef S = flat(getDWorkNumRef(d));
  const NumRef P = flat(getParamNumRef(r));
  const IdxRef i = localIdxVar(sint32T(), "i", SRC);
  const IdxRef j = localIdxVar(sint32T(), "j", SRC);
  beginCFor(i = int64_t(0), i < int64_t(numChannels), ++i, SRC);
  beginCFor(j = int64_t(0), j < perChannel, ++j, SRC);
  append(S[perChannel * i + j] = P[j], SRC);
  endCFor(SRC);
  endCFor(SRC);
}

}  // namespace digitalfilter::codegen
