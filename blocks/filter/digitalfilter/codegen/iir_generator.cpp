// IIR generator: construction, the choice of output emitter, the division by the leading
// denominator coefficient and the initialize function with its state-filling helpers.
#include "iir_generator.h"

#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>

#include <algorithm>
#include <string>

#include "block_messages.h"
#include "filter_params.h"

namespace digitalfilter::codegen {

namespace {
constexpr const char *kSrc = "dspfilter2_iir_cg";
}
#define SRC kSrc, __LINE__

VELCGIIR::VELCGIIR(TesStruct *S, void *hostData, bool coeffsFromDialog_, bool normalizeByA0_, int numAccumId,
                   int numProdId, int denAccumId, int denProdId, int multiplicandTypeId_, int numOrder_, int denOrder_,
                   int numChannels_, int frameLength_, int rounding, int overflow, int structure_)
    : GeneratorBase(S, hostData, rounding, overflow),
      multiplicandTypeId(multiplicandTypeId_),
      coeffsFromDialog(coeffsFromDialog_),
      normalizeByA0(normalizeByA0_),
      frameLength(frameLength_),
      numChannels(numChannels_),
      numOrder(numOrder_),
      denOrder(denOrder_),
      maxOrderPlusOne(std::max(numOrder_, denOrder_) + 1),
      minOrder(std::min(numOrder_, denOrder_)),
      structure(structure_),
      denCoeffsComplex(coeffsFromDialog_ ? DSPTesCommon::GetRTPIsComplex(S, 2) : DSPTesCommon::isInputComplex(S, 2)),
      coeffsPerFrame(readFilterParams(S).singleCoeffSet()) {
  const bool c = DSPTesCommon::isOutputComplex(S, 0);
  numAccumType = typeOfId(numAccumId, c);
  numProdType = typeOfId(numProdId, false);
  denAccumType = typeOfId(denAccumId, c);
  denProdType = typeOfId(denProdId, false);
  numAccumRealType = typeOfId(numAccumId, false);
  denAccumRealType = typeOfId(denAccumId, false);
}

void VELCGIIR::numeratorTypes() {
  setDefaultProdType(numProdType);
  setDefaultAccumType(numAccumRealType);
}

void VELCGIIR::denominatorTypes() {
  setDefaultProdType(denProdType);
  setDefaultAccumType(denAccumRealType);
}

void VELCGIIR::generateOutputFcn() {
  const NumRef u = flat(getInputNumRef(0));
  const NumRef y = flat(getOutputNumRef(0));
  const NumRef b = flat(coeffsFromDialog ? getParamNumRef(1) : getInputNumRef(1));
  const NumRef a = flat(coeffsFromDialog ? getParamNumRef(2) : getInputNumRef(2));
  const bool floating = entry::useFloatingPointPath(tesStruct, 0);
  switch (structure) {
    case 2:
      if (floating) generateIirDF1Fltpt(u, y, b, a);
      else generateIirDF1Fixpt(u, y, b, a);
      return;
    case 3:
      if (floating) generateIirDF1TFltpt(u, y, b, a);
      else generateIirDF1TFixpt(u, y, b, a);
      return;
    case 4: {
      const NumRef S = flat(getDWorkNumRef(0));
      const Type stateType = typeOfId(tqGetDWorkDataType(tesStruct, 0), tqGetDWorkComplexSignal(tesStruct, 0) == 1);
      if (floating) generateIirDF2Fltpt(u, y, S, stateType, b, a);
      else generateIirDF2Fixpt(u, y, S, stateType, b, a);
      return;
    }
    case 5: generateIirDF2T(u, y, flat(getDWorkNumRef(0)), b, a); return;
    default: return;
  }
}

void VELCGIIR::generateDivideByA0(const NumRef &v, const IdxRef &i, const NumRef &a) {
  const Type t = realTypeOf(v);
  const NumVal a0 = coeffsPerFrame ? NumVal(a[int64_t(0)]) : NumVal(a[i * int64_t(denOrder + 1)]);
  if (denCoeffsComplex) {
    append(v = division(v, normSq(a0), t), SRC);
    append(v = v * complexConjugate(a0), SRC);
  } else {
    append(v = division(v, a0, t), SRC);
  }
}

void VELCGIIR::generateInitializeFcn() {
  const bool floating = entry::useFloatingPointPath(tesStruct, 0);
  if (structure == 2) {
    const IdxRef c = flat(getDWorkIdxRef(floating ? 1 : 2));
    append(c[int64_t(0)] = int64_t(0), SRC);
    append(c[int64_t(1)] = int64_t(0), SRC);
  }
  if (structure == 4) {
    const IdxRef c = flat(getDWorkIdxRef(1));
    append(c[int64_t(0)] = int64_t(0), SRC);
  }
  const int ic2 = coeffsFromDialog ? 3 : 1;
  if (structure == 2 || structure == 3) {
    if (floating) generateIirDF1StateInitFltpt(0, 0, ic2);
    else generateIirDF1StateInitFixpt(0, 1, 0, ic2, structure == 3);
  } else if (structure == 4 || structure == 5) {
    generateIirDF2StateInit(0, 0, maxOrderPlusOne, DSPTesCommon::GetRTPNumElements(tesStruct, 0),
                            structure == 5 || floating);
  }
}

bool VELCGIIR::initialCountValid(int count, int order, const char *key) {
  if (count <= 1 || count == order || count == order * numChannels) return true;
  if (std::string(key) == "initCondWrongDims") raiseSharedError(tesStruct, key);
  else raiseBlockError(tesStruct, key);
  return false;
}

namespace {

// Value j of channel i of an initial-condition parameter of `count` elements for `order` states:
// one value for all, one per state, or one per state and channel. An empty parameter gives 0. A
// complex value stored into a real state keeps its real part.
struct InitialValues {
  DSPCG::ConstructionFacade &f;
  NumRef ic;
  int count;
  int order;
  bool realPart;
  NumVal at(const IdxRef &i, const IdxRef &j) const {
    NumVal v;
    if (count == 1) v = ic[int64_t(0)];
    else if (count == order) v = ic[j];
    else v = ic[i * int64_t(order) + j];
    return realPart ? f.complexReal(v) : v;
  }
};

}  // namespace

void VELCGIIR::generateIirDF1StateInitFixpt(int zeroDWork, int poleDWork, int ic, int ic2, bool transposed) {
  const int N = numOrder, M = denOrder;
  const int R = DSPTesCommon::GetRTPNumElements(tesStruct, ic);
  const int S2 = DSPTesCommon::GetRTPNumElements(tesStruct, ic2);
  if (!initialCountValid(R, N, "numInitCondWrongDims") || !initialCountValid(S2, M, "denInitCondWrongDims")) return;
  const NumRef Z = flat(getDWorkNumRef(zeroDWork));
  const NumRef P = flat(getDWorkNumRef(poleDWork));
  const bool zeroReal = tqGetDWorkComplexSignal(tesStruct, zeroDWork) != 1;
  const bool poleReal = tqGetDWorkComplexSignal(tesStruct, poleDWork) != 1;
  const InitialValues zv{*this, flat(getParamNumRef(ic)), R, N,
                         zeroReal && DSPTesCommon::GetRTPIsComplex(tesStruct, ic)};
  const InitialValues pv{*this, flat(getParamNumRef(ic2)), S2, M,
                         poleReal && DSPTesCommon::GetRTPIsComplex(tesStruct, ic2)};
  const int64_t zs = transposed ? N + 1 : N, ps = transposed ? M + 1 : M;
  const IdxRef i = localIdxVar(sint32T(), "i", 0, SRC);
  const IdxRef j = localIdxVar(sint32T(), "j", 0, SRC);
  beginCFor(i = int64_t(0), i < int64_t(numChannels), ++i, SRC);
  beginCFor(j = int64_t(0), j < int64_t(N), ++j, SRC);
  if (R == 0) append(Z[i * zs + j] = 0.0, SRC);
  else append(Z[i * zs + j] = zv.at(i, j), SRC);
  endCFor(SRC);
  if (transposed) append(Z[i * zs + int64_t(N)] = 0.0, SRC);
  beginCFor(j = int64_t(0), j < int64_t(M), ++j, SRC);
  if (S2 == 0) append(P[i * ps + j] = 0.0, SRC);
  else append(P[i * ps + j] = pv.at(i, j), SRC);
  endCFor(SRC);
  if (transposed) append(P[i * ps + int64_t(M)] = 0.0, SRC);
  endCFor(SRC);
}

void VELCGIIR::generateIirDF1StateInitFltpt(int dwork, int ic, int ic2) {
  const int N = numOrder, M = denOrder;
  const int K = DSPTesCommon::GetRTPNumElements(tesStruct, ic);
  const int L = DSPTesCommon::GetRTPNumElements(tesStruct, ic2);
  if (!initialCountValid(K, N, "numInitCondWrongDims") || !initialCountValid(L, M, "denInitCondWrongDims")) return;
  const NumRef W = flat(getDWorkNumRef(dwork));
  const bool real = tqGetDWorkComplexSignal(tesStruct, dwork) != 1;
  const InitialValues zv{*this, flat(getParamNumRef(ic)), K, N, real && DSPTesCommon::GetRTPIsComplex(tesStruct, ic)};
  const InitialValues pv{*this, flat(getParamNumRef(ic2)), L, M, real && DSPTesCommon::GetRTPIsComplex(tesStruct, ic2)};
  const int64_t st = N + M + 2;
  const IdxRef i = localIdxVar(sint32T(), "i", SRC);
  const IdxRef j = localIdxVar(sint32T(), "j", 0, SRC);
  beginCFor(i = int64_t(0), i < int64_t(numChannels), ++i, SRC);
  beginCFor(j = int64_t(0), j < int64_t(N), ++j, SRC);
  if (K == 0) append(W[i * st + j] = 0.0, SRC);
  else append(W[i * st + j] = zv.at(i, j), SRC);
  endCFor(SRC);
  append(W[i * st + int64_t(N)] = 0.0, SRC);
  beginCFor(j = int64_t(0), j < int64_t(M), ++j, SRC);
  if (L == 0) append(W[i * st + (j + int64_t(N + 1))] = 0.0, SRC);
  else append(W[i * st + (j + int64_t(N + 1))] = pv.at(i, j), SRC);
  endCFor(SRC);
  append(W[i * st + int64_t(M + N + 1)] = 0.0, SRC);
  endCFor(SRC);
}

void VELCGIIR::generateIirDF2StateInit(int dwork, int ic, int L, int count, bool icFirst) {
  if (!initialCountValid(count, L - 1, "initCondWrongDims")) return;
  const NumRef W = flat(getDWorkNumRef(dwork));
  const bool real = tqGetDWorkComplexSignal(tesStruct, dwork) != 1;
  const InitialValues v{*this, flat(getParamNumRef(ic)), count, L - 1,
                        real && DSPTesCommon::GetRTPIsComplex(tesStruct, ic)};
  const IdxRef i = localIdxVar(sint32T(), "i", SRC);
  const IdxRef j = localIdxVar(sint32T(), "j", 0, SRC);
  const int64_t len = L;
  auto copy = [&](const NumRef &dst) {
    if (count == 0) append(dst = 0.0, SRC);
    else append(dst = v.at(i, j), SRC);
  };
  beginCFor(i = int64_t(0), i < int64_t(numChannels), ++i, SRC);
  if (icFirst) {
    beginCFor(j = int64_t(0), j < len - 1, ++j, SRC);
    copy(W[i * len + j]);
    endCFor(SRC);
    append(W[i * len + (len - 1)] = 0.0, SRC);
  } else {
    append(W[i * len] = 0.0, SRC);
    beginCFor(j = int64_t(0), j < len - 1, ++j, SRC);
    copy(W[i * len + (j + int64_t(1))]);
    endCFor(SRC);
  }
  endCFor(SRC);
}

}  // namespace digitalfilter::codegen
