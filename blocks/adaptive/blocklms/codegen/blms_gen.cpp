#include "blms_gen.h"

namespace blms::codegen {

namespace {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

const char *const F = "blms_gen";

}  // namespace

BLMSGen::BLMSGen(DSPCG::ConstructionFacade &caller, Type inputType, Type outputType, Type stepSizeType,
                 Type leakageType, Type weightsType, bool hasAdaptPort, bool hasWgtOut, bool isComplex,
                 bool isBlockMode)
    : LibGenerator(caller),
      mInputType(inputType),
      mOutputType(outputType),
      mStepSizeType(stepSizeType),
      mLeakageType(leakageType),
      mWeightsType(weightsType),
      mHasAdaptPort(hasAdaptPort),
      mHasWgtOut(hasWgtOut),
      mIsComplex(isComplex),
      mIsBlockMode(isBlockMode) {
  static const char *const names[] = {"x", "d", "mu", "buf", "w", "L", "leak", "N", "B", "y", "e", "K", "wOut", "adapt"};
  for (int i = 0; i < getNumInputs(); ++i) {
    const int slot = i == 12 && !mHasWgtOut ? 13 : i;
    setInput(getInputType(i), names[slot]);
  }
  std::string candidate = "VOVIZU";
  candidate += mIsBlockMode ? "_BLMS" : "_LMS";
  candidate += mHasAdaptPort ? "_ay" : "_an";
  candidate += mHasWgtOut ? "_wy" : "_wn";
  candidate += "_" + floatTypeSymbol(mInputType) + floatTypeSymbol(mOutputType);
  name_ = getRegisteredUtilityName(candidate);
  setFcnName(name_);
}

Type BLMSGen::getInputType(int i) const {
  const Type s32 = sint32T();
  switch (i) {
    case 0: case 3: return staticUnknownMatrixT(mInputType);
    case 1: case 9: case 10: return staticUnknownMatrixT(mOutputType);
    case 2: return mStepSizeType;
    case 4: return staticUnknownMatrixT(mWeightsType);
    case 5: case 7: case 8: case 11: return s32;
    case 6: return mLeakageType;
    case 12:
      if (mHasWgtOut) return staticUnknownMatrixT(mWeightsType);
      return mHasAdaptPort ? boolT() : Type();
    case 13: return mHasWgtOut && mHasAdaptPort ? boolT() : Type();
    default: return Type();
  }
}

void BLMSGen::generate() {
  NumRef x = getInputNumRef(0), d = getInputNumRef(1), mu = getInputNumRef(2), buf = getInputNumRef(3);
  NumRef w = getInputNumRef(4), leak = getInputNumRef(6), y = getInputNumRef(9), e = getInputNumRef(10);
  IdxRef L = getInputIdxRef(5), N = getInputIdxRef(7), B = getInputIdxRef(8), K = getInputIdxRef(11);
  NumRef wOut = mHasWgtOut ? getInputNumRef(12) : localNumVar(sint32T(), "UnusedVar1", F, __LINE__);
  IdxRef adapt = mHasAdaptPort ? getInputIdxRef(mHasWgtOut ? 13 : 12) : localIdxVar(sint32T(), "UnusedVar2", F, __LINE__);

  const Type scalar = CG::TypeTools::scalarBase(mOutputType);
  NumRef zeroVal = localNumVar(scalar, "zeroVal", 0.0, F, __LINE__);
  IdxRef iCG = localIdxVar(sint32T(), "iCG", 0.0, F, __LINE__);
  IdxRef kCG = localIdxVar(sint32T(), "kCG", 0.0, F, __LINE__);
  IdxRef wIdx = localIdxVar(sint32T(), "wIdx", 0.0, F, __LINE__);
  IdxRef xIdx = localIdxVar(sint32T(), "xIdx", 0.0, F, __LINE__);
  beginCFor(iCG = int64_t(0), iCG < N, ++iCG, F, __LINE__);
  if (mIsComplex) append(y[iCG] = complex(zeroVal, zeroVal), F, __LINE__);
  else append(y[iCG] = zeroVal, F, __LINE__);
  endCFor(F, __LINE__);
  IdxRef lm1 = localIdxVar(sint32T(), "filtLen_Minus1", 0.0, F, __LINE__);
  append(lm1 = L - int64_t(1), F, __LINE__);

  beginCFor(iCG = int64_t(0), iCG < K, ++iCG, F, __LINE__);
  append("Copy the new BlockLength samples at the END of the linear buffer\n", F, __LINE__);
  IdxRef nCG = localIdxVar(sint32T(), "nCG", 0.0, F, __LINE__);
  beginCFor(nCG = int64_t(0), nCG < L, ++nCG, F, __LINE__);
  if (mIsBlockMode) append(buf[nCG] = buf[nCG + B], F, __LINE__);
  else append(buf[nCG] = buf[nCG + int64_t(1)], F, __LINE__);
  endCFor(F, __LINE__);
  IdxRef sCG = localIdxVar(sint32T(), "sCG", 0.0, F, __LINE__);
  IdxRef eCG = localIdxVar(sint32T(), "eCG", 0.0, F, __LINE__);
  if (mIsBlockMode) {
    append(sCG = iCG * B, F, __LINE__);
    append(eCG = L + B, F, __LINE__);
  } else {
    append(sCG = iCG, F, __LINE__);
    append(eCG = L + int64_t(1), F, __LINE__);
  }
  beginCFor(nCG = L, nCG < eCG, ++nCG, F, __LINE__);
  append(buf[nCG] = x[sCG], F, __LINE__);
  append(++sCG, F, __LINE__);
  endCFor(F, __LINE__);
  append("Convolve inBuff_vector and wgtBuff_vector\n", F, __LINE__);
  if (mIsBlockMode) {
    IdxRef mCG = localIdxVar(sint32T(), "mCG", 0.0, F, __LINE__);
    append(mCG = iCG * B, F, __LINE__);
    IdxRef jCG = localIdxVar(sint32T(), "jCG", 0.0, F, __LINE__);
    IdxRef jP1 = localIdxVar(sint32T(), "jP1", 0.0, F, __LINE__);
    beginCFor(jCG = int64_t(0), jCG < B, ++jCG, F, __LINE__);
    append(jP1 = jCG + int64_t(1), F, __LINE__);
    beginCFor(kCG = int64_t(0), kCG < L, ++kCG, F, __LINE__);
    append(wIdx = lm1 - kCG, F, __LINE__);
    append(xIdx = kCG + jP1, F, __LINE__);
    NumRef tmpPrd = localNumVar(mOutputType, "tmpPrd", F, __LINE__);
    append(tmpPrd = w[wIdx] * buf[xIdx], F, __LINE__);
    append(y[mCG] = y[mCG] + tmpPrd, F, __LINE__);
    endCFor(F, __LINE__);
    append("Compute the error for the current sample\n", F, __LINE__);
    append(e[mCG] = d[mCG] - y[mCG], F, __LINE__);
    append(++mCG, F, __LINE__);
    endCFor(F, __LINE__);
  } else {
    beginCFor(kCG = int64_t(0), kCG < L, ++kCG, F, __LINE__);
    NumRef tmpPrd = localNumVar(mOutputType, "tmpPrd", F, __LINE__);
    append(wIdx = lm1 - kCG, F, __LINE__);
    append(xIdx = kCG + int64_t(1), F, __LINE__);
    append(tmpPrd = w[wIdx] * buf[xIdx], F, __LINE__);
    append(y[iCG] = y[iCG] + tmpPrd, F, __LINE__);
    endCFor(F, __LINE__);
    append("Compute the error for the current sample\n", F, __LINE__);
    append(e[iCG] = d[iCG] - y[iCG], F, __LINE__);
  }
  append("Update weight-vector for next input sample\n", F, __LINE__);
  if (mHasAdaptPort) beginIf(adapt == int64_t(1), F, __LINE__);
  genBlockLmsWeightUpdate(w, e, buf, mu, leak, iCG, B, L, zeroVal);
  if (mHasAdaptPort) endIf(F, __LINE__);
  endCFor(F, __LINE__);

  if (mHasWgtOut) {
    append("Copy the weights to the weights output\n", F, __LINE__);
    beginCFor(iCG = int64_t(0), iCG < L, ++iCG, F, __LINE__);
    append(wOut[iCG] = w[iCG], F, __LINE__);
    endCFor(F, __LINE__);
  }
}

void BLMSGen::genBlockLmsWeightUpdate(const NumRef &w, const NumRef &e, const NumRef &buf, const NumRef &mu,
                                      const NumRef &leak, const IdxRef &block, const IdxRef &B, const IdxRef &L,
                                      const NumRef &zeroVal) {
  IdxRef mIdx = localIdxVar(sint32T(), "mIdx", 0.0, F, __LINE__);
  if (mIsBlockMode) append(mIdx = block * B, F, __LINE__);
  else append(mIdx = block, F, __LINE__);
  IdxRef j = localIdxVar(sint32T(), "j_CG", F, __LINE__);
  beginCFor(j = int64_t(0), j < L, ++j, F, __LINE__);
  IdxRef jP1 = localIdxVar(sint32T(), "jP1CG", F, __LINE__);
  append(jP1 = j + int64_t(1), F, __LINE__);
  NumRef tmpPrd = localNumVar(mOutputType, "tmpPrdNV", F, __LINE__);
  NumRef tmpSum = localNumVar(mOutputType, "tmpSumNV", F, __LINE__);
  if (mIsComplex) append(tmpSum = complex(zeroVal, zeroVal), F, __LINE__);
  else append(tmpSum = zeroVal, F, __LINE__);
  auto term = [&](const IdxVal &errIndex, const IdxVal &bufIndex) {
    if (mIsComplex) {
      append(tmpPrd = e[errIndex] * complexConjugate(buf[bufIndex]), F, __LINE__);
      append(tmpPrd = complex(mu, zeroVal) * tmpPrd, F, __LINE__);
    } else {
      append(tmpPrd = e[errIndex] * buf[bufIndex], F, __LINE__);
      append(tmpPrd = mu * tmpPrd, F, __LINE__);
    }
    append(tmpSum = tmpSum + tmpPrd, F, __LINE__);
  };
  if (mIsBlockMode) {
    IdxRef kIdx = localIdxVar(sint32T(), "kIdx", F, __LINE__);
    beginCFor(kIdx = int64_t(0), kIdx < B, ++kIdx, F, __LINE__);
    term(mIdx + kIdx, kIdx + jP1);
    endCFor(F, __LINE__);
  } else {
    term(mIdx, jP1);
  }
  IdxRef wl = localIdxVar(sint32T(), "wLm1mJ", F, __LINE__);
  append(wl = (L - j) - int64_t(1), F, __LINE__);
  if (mIsComplex) append(tmpPrd = complex(leak, zeroVal) * w[wl], F, __LINE__);
  else append(tmpPrd = leak * w[wl], F, __LINE__);
  append(w[wl] = tmpSum + tmpPrd, F, __LINE__);
  endCFor(F, __LINE__);
}

}  // namespace blms::codegen
