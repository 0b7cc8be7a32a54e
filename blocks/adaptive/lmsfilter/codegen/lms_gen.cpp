#include "lms_gen.h"

#include <cg/errors.h>

#include <cstdio>

namespace lms::codegen {

namespace {

const char *const F = "lms_gen";

std::string hex(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%x", v);
  return b;
}

std::string wordLengthCode(Type t) {
  const Type s = CG::TypeTools::scalarBase(t);
  if (CG::FixptType::isa(s)) return hex(CG::FixptType::numBits(s));
  if (CG::IntegerType::isa(s)) return hex(CG::IntegerType::numBits(s));
  return "0";
}

std::string fracLengthCode(Type t) {
  const Type s = CG::TypeTools::scalarBase(t);
  if (!CG::FixptType::isa(s) || CG::FixptType::isIntegral(s)) return "";
  const std::string shortName = DSPCG::LibGenerator::fixptTypeShortName(s);
  const size_t n = shortName.find('n');
  return n == std::string::npos ? "" : shortName.substr(n);
}

}  // namespace

LMSGen::LMSGen(DSPCG::ConstructionFacade &caller, const LmsGenTypes &t, int algorithm, bool hasAdaptPort,
               bool /*hasResetPort*/, bool hasWgtOutPort, bool fullWeightsHistory, bool isComplex, bool isFixpt,
               bool isScaledDouble)
    : LibGenerator(caller),
      mInputType(t.input),
      mOutputType(t.output),
      mStepSizeType(t.stepSize),
      mLeakageType(t.leakage),
      mWeightsType(t.weights),
      mAlgorithm(algorithm),
      mHasAdaptPort(hasAdaptPort),
      mHasWgtOutPort(hasWgtOutPort),
      mFullWeightsHistory(fullWeightsHistory),
      mIsComplex(isComplex),
      mIsFixpt(isFixpt),
      mIsScaledDouble(isScaledDouble),
      mAccUUType(t.accUU),
      mProdUUType(t.prodUU),
      mAccWUType(t.accWU),
      mProdWUType(t.prodWU),
      mProdMuErrType(t.prodMuErr),
      mQuotientType(t.quotient),
      mProdQUType(t.prodQU),
      mOutputScalarType(CG::TypeTools::scalarBase(t.output)) {
  if (!mHasWgtOutPort && mFullWeightsHistory) {
    const std::string m = cg_assert_msgf_helper("In %s: Assertion failed: %s", "fcnName", "mHasWgtOutPort || !mFullWeightsHistory");
    client_assertion_failed(__FILE__, __LINE__, m.c_str());
  }
  const Type s32 = sint32T();
  setInput(staticUnknownMatrixT(mInputType), "x");
  setInput(staticUnknownMatrixT(mOutputType), "d");
  setInput(mStepSizeType, "mu");
  setInput(pointerT(uint32T()), "startIdxPtr");
  setInput(staticUnknownMatrixT(mInputType), "xBuf");
  setInput(staticUnknownMatrixT(mWeightsType), "wBuf");
  setInput(s32, "wLen");
  setInput(mLeakageType, "leakFac");
  setInput(s32, "xLen");
  setInput(staticUnknownMatrixT(mOutputType), "y");
  setInput(staticUnknownMatrixT(mOutputType), "eY");
  if (mHasWgtOutPort) setInput(staticUnknownMatrixT(mWeightsType), "wY");
  if (mHasAdaptPort) setInput(boolT(), "NeedAdapt");
  name_ = getRegisteredUtilityName(candidateName());
  setFcnName(name_);
}

std::string LMSGen::candidateName() const {
  static const char *const algorithmSuffix[] = {"", "", "n", "se", "sd", "ss"};
  static const char *const optionSuffix[] = {"n", "w", "W", "a", "b", "B"};
  std::string name = "VADODAdiz";
  name += algorithmSuffix[mAlgorithm >= 1 && mAlgorithm <= 5 ? mAlgorithm : 1];
  name += optionSuffix[3 * (mHasAdaptPort ? 1 : 0) + (mHasWgtOutPort ? 1 : 0) + (mFullWeightsHistory ? 1 : 0)];
  if (!mIsFixpt) return name + "_" + floatTypeSymbol(mOutputType);
  const bool norm = mAlgorithm == 2;
  if (mIsComplex) name += "C";
  if (mIsScaledDouble) name += "SD";
  for (Type t : {mInputType, mOutputType, mStepSizeType, mWeightsType, mAccWUType}) name += wordLengthCode(t);
  if (norm)
    for (Type t : {mAccUUType, mProdUUType, mQuotientType}) name += wordLengthCode(t);
  for (Type t : {mProdWUType, mProdMuErrType, mProdQUType}) name += wordLengthCode(t);
  for (Type t : {mInputType, mOutputType, mStepSizeType, mLeakageType, mWeightsType, mAccWUType}) name += fracLengthCode(t);
  if (norm)
    for (Type t : {mAccUUType, mProdUUType, mQuotientType}) name += fracLengthCode(t);
  for (Type t : {mProdWUType, mProdMuErrType, mProdQUType}) name += fracLengthCode(t);
  std::string mode = mathModeString();
  if (const size_t u = mode.find('_'); u != std::string::npos) mode.erase(u, 1);
  return name + mode;
}

void LMSGen::generate() {
  // Handles are built whole: assigning one handle to another builds an assignment statement.
  // Array arguments are indexed through their pointers.
  NumRef startIdxPtr = derefToRef(getInputNumRef(3));
  const int wYIndex = mHasWgtOutPort ? 11 : -1;
  const int adaptIndex = mHasAdaptPort ? (mHasWgtOutPort ? 12 : 11) : -1;
  NumRef wY = wYIndex >= 0 ? getInputNumRef(wYIndex) : localNumVar(sint32T(), "UnusedVar1", F, __LINE__);
  IdxRef needAdapt = adaptIndex >= 0 ? getInputIdxRef(adaptIndex) : localIdxVar(sint32T(), "UnusedVar1", F, __LINE__);
  IdxRef startIdx = localIdxVar(sint32T(), "startIdx", IdxVal(startIdxPtr.node(), this), F, __LINE__);
  const Args a{getInputNumRef(0),  getInputNumRef(1), getInputNumRef(2),
               getInputNumRef(4),  getInputNumRef(5), getInputNumRef(7),
               getInputNumRef(9),  getInputNumRef(10), wY,
               startIdx, getInputIdxRef(6), getInputIdxRef(8), needAdapt};
  setDefaultProdType(mProdWUType);
  setDefaultAccumType(mAccWUType);
  if (mAlgorithm == 2) {
    if (mIsFixpt) genNormLmsBodyFixpt(a);
    else genNormLmsBodyFloat(a);
  } else if (mIsFixpt) {
    genLmsBodyFixpt(a);
  } else {
    genLmsBodyFloat(a);
  }
  append(startIdxPtr = a.startIdx, F, __LINE__);
}

NumVal LMSGen::toComplexIfNeeded(const NumRef &r) {
  if (!mIsComplex) return r;
  NumRef zero = localNumVar(mOutputScalarType, "zero", 0.0, F, __LINE__);
  return complex(r, zero);
}

NumVal LMSGen::conjIfComplex(const NumVal &v) {
  return containsComplexType(v.getValType()) ? complexConjugate(v) : v;
}

void LMSGen::beginAdapt(const Args &a) {
  if (mHasAdaptPort) beginIf(a.needAdapt == int64_t(1), F, __LINE__);
}

void LMSGen::endAdapt() {
  if (mHasAdaptPort) endIf(F, __LINE__);
}

void LMSGen::insertSample(const Args &a, const IdxRef &i) {
  append("Copy the current sample at the END of the circular buffer and update BuffStartIdx\n", F, __LINE__);
  append(a.xBuf[a.startIdx] = a.x[i], F, __LINE__);
  append(++a.startIdx, F, __LINE__);
  beginIf(a.startIdx == a.wLen, F, __LINE__);
  append(a.startIdx = int64_t(0), F, __LINE__);
  endIf(F, __LINE__);
}

// The weights newest first: after every sample as an xLen-by-wLen history, or once after the
// frame.
void LMSGen::genWeightsOutput(const Args &a, const IdxRef &i, const IdxRef &j, bool history) {
  if (!mIsFixpt) {
    beginMFor(j, idxConst(0), a.wLen - int64_t(1), F, __LINE__);
    if (history) append(a.wY[i + j * a.xLen] = a.wBuf[(a.wLen - int64_t(1)) - j], F, __LINE__);
    else append(a.wY[j] = a.wBuf[(a.wLen - int64_t(1)) - j], F, __LINE__);
    endMFor(F, __LINE__);
    return;
  }
  IdxRef j1 = localIdxVar(sint32T(), "j1", a.wLen - int64_t(1), F, __LINE__);
  beginMFor(j, idxConst(0), a.wLen - int64_t(1), F, __LINE__);
  if (history) append(a.wY[i + j * a.xLen] = a.wBuf[j1], F, __LINE__);
  else append(a.wY[j] = a.wBuf[j1], F, __LINE__);
  append(--j1, F, __LINE__);
  endMFor(F, __LINE__);
}

void LMSGen::genLmsBodyFloat(const Args &a) {
  IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
  IdxRef j = localIdxVar(sint32T(), "j", F, __LINE__);
  NumRef zero = localNumVar(mOutputScalarType, "zero", 0.0, F, __LINE__);
  beginMFor(i, idxConst(0), a.xLen - int64_t(1), F, __LINE__);
  if (mIsComplex) append(a.y[i] = complex(zero, zero), F, __LINE__);
  else append(a.y[i] = zero, F, __LINE__);
  endMFor(F, __LINE__);

  beginMFor(i, idxConst(0), a.xLen - int64_t(1), F, __LINE__);
  insertSample(a, i);
  append("Multiply wgtBuff_vector (not yet updated) and inBuff_vector\n", F, __LINE__);
  beginMFor(j, a.startIdx, a.wLen - int64_t(1), F, __LINE__);
  append(a.y[i] += a.wBuf[j - a.startIdx] * a.xBuf[j], F, __LINE__);
  endMFor(F, __LINE__);
  beginMFor(j, idxConst(0), a.startIdx - int64_t(1), F, __LINE__);
  append(a.y[i] += a.wBuf[(j + a.wLen) - a.startIdx] * a.xBuf[j], F, __LINE__);
  endMFor(F, __LINE__);
  append("get error for the current sample\n", F, __LINE__);
  append(a.eY[i] = a.d[i] - a.y[i], F, __LINE__);
  NumRef prodMuErr = localNumVar(mOutputType, "prodMuErr", F, __LINE__);
  if (mAlgorithm == 1 || mAlgorithm == 4) append(prodMuErr = toComplexIfNeeded(a.mu) * a.eY[i], F, __LINE__);
  append("Update weight-vector for next input sample\n", F, __LINE__);
  beginAdapt(a);
  genWeightUpdateFloat(a, i, j, prodMuErr);
  endAdapt();
  if (mHasWgtOutPort && mFullWeightsHistory) genWeightsOutput(a, i, j, true);
  endMFor(F, __LINE__);
  if (mHasWgtOutPort && !mFullWeightsHistory) genWeightsOutput(a, i, j, false);
}

void LMSGen::genWeightUpdateFloat(const Args &a, const IdxRef &i, const IdxRef &j, const NumRef &prodMuErr) {
  for (int segment = 0; segment < 2; ++segment) {
    if (segment == 0) beginMFor(j, a.startIdx, a.wLen - int64_t(1), F, __LINE__);
    else beginMFor(j, idxConst(0), a.startIdx - int64_t(1), F, __LINE__);
    const IdxVal k = segment == 0 ? IdxVal(j - a.startIdx) : IdxVal((j + a.wLen) - a.startIdx);
    if (mAlgorithm == 1)
      append(a.wBuf[k] = prodMuErr * conjIfComplex(a.xBuf[j]) + toComplexIfNeeded(a.leakFac) * a.wBuf[k], F, __LINE__);
    else
      genSignWeightUpdateFloat(a, i, j, k, prodMuErr);
    endMFor(F, __LINE__);
  }
}

void LMSGen::genSignWeightUpdateFloat(const Args &a, const IdxRef &i, const IdxRef &j, const IdxVal &k,
                                      const NumRef &prodMuErr) {
  const NumVal e = a.eY[i];
  const NumVal u = a.xBuf[j];
  switch (mAlgorithm) {
    case 3:
      beginIf(e == 0.0, F, __LINE__);
      append(a.wBuf[k] = a.leakFac * a.wBuf[k], F, __LINE__);
      beginElseIf(e > 0.0, F, __LINE__);
      append(a.wBuf[k] = u * a.mu + a.leakFac * a.wBuf[k], F, __LINE__);
      beginElse(F, __LINE__);
      append(a.wBuf[k] = (-u) * a.mu + a.leakFac * a.wBuf[k], F, __LINE__);
      endIf(F, __LINE__);
      break;
    case 4:
      beginIf(u == 0.0, F, __LINE__);
      append(a.wBuf[k] = a.leakFac * a.wBuf[k], F, __LINE__);
      beginElseIf(u > 0.0, F, __LINE__);
      append(a.wBuf[k] = prodMuErr + a.leakFac * a.wBuf[k], F, __LINE__);
      beginElse(F, __LINE__);
      append(a.wBuf[k] = (-prodMuErr) + a.leakFac * a.wBuf[k], F, __LINE__);
      endIf(F, __LINE__);
      break;
    case 5:
      beginIf(logicalOr(u == 0.0, e == 0.0), F, __LINE__);
      append(a.wBuf[k] = a.leakFac * a.wBuf[k], F, __LINE__);
      beginElseIf(logicalOr(logicalAnd(u > 0.0, e > 0.0), logicalAnd(u < 0.0, e < 0.0)), F, __LINE__);
      append(a.wBuf[k] = a.mu + a.leakFac * a.wBuf[k], F, __LINE__);
      beginElse(F, __LINE__);
      append(a.wBuf[k] = (-a.mu) + a.leakFac * a.wBuf[k], F, __LINE__);
      endIf(F, __LINE__);
      break;
    default:
      break;
  }
}

void LMSGen::genLmsBodyFixpt(const Args &a) {
  IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
  IdxRef j = localIdxVar(sint32T(), "j", F, __LINE__);
  NumRef zero = localNumVar(mOutputScalarType, "zero", 0.0, F, __LINE__);
  NumRef accWtU = localNumVar(mAccWUType, "accWtU", F, __LINE__);
  beginMFor(i, idxConst(0), a.xLen - int64_t(1), F, __LINE__);
  insertSample(a, i);
  if (containsComplexType(mAccWUType)) append(accWtU = complex(zero, zero), F, __LINE__);
  else append(accWtU = zero, F, __LINE__);
  append("Multiply wgtBuff_vector (not yet updated) and inBuff_vector\n", F, __LINE__);
  IdxRef j1 = localIdxVar(sint32T(), "j1", 0.0, F, __LINE__);
  for (int segment = 0; segment < 2; ++segment) {
    if (segment == 0) beginMFor(j, a.startIdx, a.wLen - int64_t(1), F, __LINE__);
    else beginMFor(j, idxConst(0), a.startIdx - int64_t(1), F, __LINE__);
    append(accWtU += a.wBuf[j1] * a.xBuf[j], F, __LINE__);
    append(++j1, F, __LINE__);
    endMFor(F, __LINE__);
  }
  append(a.y[i] = accWtU, F, __LINE__);
  append("Get error for the current sample\n", F, __LINE__);
  append(a.eY[i] = a.d[i], F, __LINE__);
  append(a.eY[i] -= a.y[i], F, __LINE__);
  NumRef prodMuErr = localNumVar(mProdMuErrType, "prodMuErr", F, __LINE__);
  NumRef prodMuErrX = localNumVar(mProdQUType, "prodMuErrX", F, __LINE__);
  if (mAlgorithm == 1 || mAlgorithm == 4) {
    if (mIsComplex) {
      const Type P = CG::TypeTools::scalarBase(mProdMuErrType);
      NumRef re = localNumVar(P, "prodMuErrReal", F, __LINE__);
      NumRef im = localNumVar(P, "prodMuErrImag", F, __LINE__);
      append(re = multiply(a.mu, complexReal(a.eY[i]), P), F, __LINE__);
      append(im = multiply(a.mu, complexImag(a.eY[i]), P), F, __LINE__);
      append(prodMuErr = complex(re, im), F, __LINE__);
    } else {
      append(prodMuErr = multiply(a.mu, a.eY[i], mProdMuErrType), F, __LINE__);
    }
  }
  if (mIsComplex) setDefaultProdType(mProdQUType);
  append("Update weights for the next input sample\n", F, __LINE__);
  beginAdapt(a);
  genWeightUpdateFixpt(a, i, j, j1, prodMuErr, prodMuErrX);
  endAdapt();
  if (mHasWgtOutPort && mFullWeightsHistory) genWeightsOutput(a, i, j, true);
  endMFor(F, __LINE__);
  if (mHasWgtOutPort && !mFullWeightsHistory) genWeightsOutput(a, i, j, false);
}

void LMSGen::genWeightUpdateFixpt(const Args &a, const IdxRef &i, const IdxRef &j, const IdxRef &j1,
                                  const NumRef &prodMuErr, const NumRef &prodMuErrX) {
  append(j1 = int64_t(0), F, __LINE__);
  for (int segment = 0; segment < 2; ++segment) {
    if (segment == 0) beginMFor(j, a.startIdx, a.wLen - int64_t(1), F, __LINE__);
    else beginMFor(j, idxConst(0), a.startIdx - int64_t(1), F, __LINE__);
    if (mAlgorithm == 1) {
      append(prodMuErrX = multiply(prodMuErr, conjIfComplex(a.xBuf[j]), mProdQUType), F, __LINE__);
      append(prodMuErrX += multiply(a.leakFac, a.wBuf[j1], mProdQUType), F, __LINE__);
      append(a.wBuf[j1] = prodMuErrX, F, __LINE__);
    } else {
      genSignWeightUpdateFixpt(a, i, j, j1, prodMuErrX, prodMuErr);
    }
    append(++j1, F, __LINE__);
    endMFor(F, __LINE__);
  }
}

void LMSGen::genSignWeightUpdateFixpt(const Args &a, const IdxRef &i, const IdxRef &j, const IdxRef &j1,
                                      const NumRef &prodMuErrX, const NumRef &prodMuErr) {
  const NumVal e = a.eY[i];
  const NumVal u = a.xBuf[j];
  auto leakOnly = [&] {
    append(prodMuErrX = multiply(a.leakFac, a.wBuf[j1], mProdQUType), F, __LINE__);
    append(a.wBuf[j1] = prodMuErrX, F, __LINE__);
  };
  auto addLeakAndStore = [&] {
    append(prodMuErrX += multiply(a.leakFac, a.wBuf[j1], mProdQUType), F, __LINE__);
    append(a.wBuf[j1] = prodMuErrX, F, __LINE__);
  };
  switch (mAlgorithm) {
    case 3:
      beginIf(e == 0.0, F, __LINE__);
      leakOnly();
      beginElseIf(e > 0.0, F, __LINE__);
      append(prodMuErrX = multiply(a.mu, u, mProdQUType), F, __LINE__);
      addLeakAndStore();
      beginElse(F, __LINE__);
      // −µ·u formed in the product type like the positive branch (no rounding of −µ first).
      append(prodMuErrX = multiply(-a.mu, u, mProdQUType), F, __LINE__);
      addLeakAndStore();
      endIf(F, __LINE__);
      break;
    case 4:
      beginIf(u == 0.0, F, __LINE__);
      leakOnly();
      beginElseIf(u > 0.0, F, __LINE__);
      append(prodMuErrX = prodMuErr, F, __LINE__);
      addLeakAndStore();
      beginElse(F, __LINE__);
      append(prodMuErrX = 0.0, F, __LINE__);
      append(prodMuErrX -= prodMuErr, F, __LINE__);
      addLeakAndStore();
      endIf(F, __LINE__);
      break;
    case 5:
      beginIf(logicalOr(u == 0.0, e == 0.0), F, __LINE__);
      leakOnly();
      beginElseIf(logicalOr(logicalAnd(u > 0.0, e > 0.0), logicalAnd(u < 0.0, e < 0.0)), F, __LINE__);
      append(prodMuErrX = a.mu, F, __LINE__);
      addLeakAndStore();
      beginElse(F, __LINE__);
      append(prodMuErrX = 0.0, F, __LINE__);
      append(prodMuErrX -= a.mu, F, __LINE__);
      addLeakAndStore();
      endIf(F, __LINE__);
      break;
    default:
      break;
  }
}

void LMSGen::genNormLmsBodyFloat(const Args &a) {
  IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
  IdxRef j = localIdxVar(sint32T(), "j", F, __LINE__);
  NumRef zero = localNumVar(mOutputScalarType, "zero", 0.0, F, __LINE__);
  NumRef divideResult = localNumVar(mOutputType, "divideResult", 0.0, F, __LINE__);
  NumRef eps = localNumVar(mOutputScalarType, "eps",
                           CG::SingleType::isa(mOutputScalarType) ? 1.1920928955078125e-7 : 2.220446049250313e-16,
                           F, __LINE__);
  beginMFor(i, idxConst(0), a.xLen - int64_t(1), F, __LINE__);
  if (mIsComplex) append(a.y[i] = complex(zero, zero), F, __LINE__);
  else append(a.y[i] = zero, F, __LINE__);
  endMFor(F, __LINE__);
  NumRef bufEnergy = localNumVar(mOutputScalarType, "bufEnergy", 0.0, F, __LINE__);
  beginMFor(j, idxConst(0), a.wLen - int64_t(1), F, __LINE__);
  append(bufEnergy += normSq(a.xBuf[j]), F, __LINE__);
  endMFor(F, __LINE__);

  beginMFor(i, idxConst(0), a.xLen - int64_t(1), F, __LINE__);
  NumRef bufEnergyMem = localNumVar(mOutputScalarType, "bufEnergyMem", 0.0, F, __LINE__);
  IdxRef indexMem = localIdxVar(sint32T(), "indexMem", F, __LINE__);
  append("Copy the current value of xBuf before it changes for the bufEnergy calculation\n", F, __LINE__);
  append(bufEnergyMem = normSq(a.xBuf[a.startIdx]), F, __LINE__);
  append(indexMem = a.startIdx, F, __LINE__);
  insertSample(a, i);
  append("Multiply wgtBuff_vector (not yet updated) and inBuff_vector\n", F, __LINE__);
  append("Get the energy of the signal in updated buffer\n", F, __LINE__);
  NumRef tmpVar = localNumVar(mWeightsType, "tmpVar", F, __LINE__);
  append(tmpVar = a.y[i], F, __LINE__);
  beginMFor(j, a.startIdx, a.wLen - int64_t(1), F, __LINE__);
  append(tmpVar += a.wBuf[j - a.startIdx] * a.xBuf[j], F, __LINE__);
  endMFor(F, __LINE__);
  beginMFor(j, idxConst(0), a.startIdx - int64_t(1), F, __LINE__);
  append(tmpVar += a.wBuf[(j + a.wLen) - a.startIdx] * a.xBuf[j], F, __LINE__);
  endMFor(F, __LINE__);
  append(a.y[i] = tmpVar, F, __LINE__);
  append("Use the old value of xBuf and the new value for the bufEnergy calculation\n", F, __LINE__);
  append(bufEnergy -= bufEnergyMem, F, __LINE__);
  append(bufEnergy += normSq(a.xBuf[indexMem]), F, __LINE__);
  append("Get error for the current sample\n", F, __LINE__);
  append(a.eY[i] = a.d[i] - a.y[i], F, __LINE__);
  append("Update weight-vector for next input sample\n", F, __LINE__);
  beginAdapt(a);
  genNormWeightUpdateFloat(a, i, j, divideResult, bufEnergy, eps);
  endAdapt();
  if (mHasWgtOutPort && mFullWeightsHistory) genWeightsOutput(a, i, j, true);
  endMFor(F, __LINE__);
  if (mHasWgtOutPort && !mFullWeightsHistory) genWeightsOutput(a, i, j, false);
}

void LMSGen::genNormWeightUpdateFloat(const Args &a, const IdxRef &i, const IdxRef &j, const NumRef &divideResult,
                                      const NumRef &bufEnergy, const NumVal &eps) {
  NumRef divTemp = localNumVar(mOutputType, "divTemp", 0.0, F, __LINE__);
  append(divTemp = a.eY[i] * toComplexIfNeeded(a.mu), F, __LINE__);
  if (!mIsComplex) append(divTemp = division(divTemp, bufEnergy + eps, mOutputType), F, __LINE__);
  for (int segment = 0; segment < 2; ++segment) {
    if (segment == 0) beginMFor(j, a.startIdx, a.wLen - int64_t(1), F, __LINE__);
    else beginMFor(j, idxConst(0), a.startIdx - int64_t(1), F, __LINE__);
    const IdxVal k = segment == 0 ? IdxVal(j - a.startIdx) : IdxVal((j + a.wLen) - a.startIdx);
    if (mIsComplex) {
      const NumVal D = cast(bufEnergy + eps, mOutputScalarType);
      append(divideResult = complex(division(complexReal(a.xBuf[j]), D, mOutputScalarType),
                                    division(complexImag(a.xBuf[j]), D, mOutputScalarType)),
             F, __LINE__);
      append(a.wBuf[k] = divTemp * conjIfComplex(divideResult) + toComplexIfNeeded(a.leakFac) * a.wBuf[k], F, __LINE__);
    } else {
      append(a.wBuf[k] = a.xBuf[j] * conjIfComplex(divTemp) + toComplexIfNeeded(a.leakFac) * a.wBuf[k], F, __LINE__);
    }
    endMFor(F, __LINE__);
  }
}

void LMSGen::genNormLmsBodyFixpt(const Args &a) {
  IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
  IdxRef j = localIdxVar(sint32T(), "j", F, __LINE__);
  NumRef zero = localNumVar(mOutputScalarType, "zero", 0.0, F, __LINE__);
  NumRef accWtU = localNumVar(mAccWUType, "accWtU", F, __LINE__);
  NumRef accUtU = localNumVar(mAccUUType, "accUtU", F, __LINE__);
  NumRef divideResult = localNumVar(mQuotientType, "divideResult", 0.0, F, __LINE__);
  beginMFor(i, idxConst(0), a.xLen - int64_t(1), F, __LINE__);
  insertSample(a, i);
  append("Multiply wgtBuff_vector (not yet updated) and inBuff_vector\n", F, __LINE__);
  append("Get the energy of the signal in updated buffer\n", F, __LINE__);
  if (containsComplexType(mAccWUType)) append(accWtU = complex(zero, zero), F, __LINE__);
  else append(accWtU = zero, F, __LINE__);
  if (containsComplexType(mAccUUType)) append(accUtU = complex(zero, zero), F, __LINE__);
  else append(accUtU = zero, F, __LINE__);
  IdxRef j1 = localIdxVar(sint32T(), "j1", 0.0, F, __LINE__);
  for (int segment = 0; segment < 2; ++segment) {
    if (segment == 0) beginMFor(j, a.startIdx, a.wLen - int64_t(1), F, __LINE__);
    else beginMFor(j, idxConst(0), a.startIdx - int64_t(1), F, __LINE__);
    append(accWtU += a.wBuf[j1] * a.xBuf[j], F, __LINE__);
    // The squared magnitude in the u'u product type, as the simulation forms it.
    append(accUtU += normSq(a.xBuf[j], mProdUUType), F, __LINE__);
    append(++j1, F, __LINE__);
    endMFor(F, __LINE__);
  }
  append(a.y[i] = accWtU, F, __LINE__);
  append("Get error for the current sample\n", F, __LINE__);
  append(a.eY[i] = a.d[i], F, __LINE__);
  append(a.eY[i] -= a.y[i], F, __LINE__);
  NumRef prodMuErr = localNumVar(mProdMuErrType, "prodMuErr", F, __LINE__);
  NumRef prodMuErrX = localNumVar(mProdQUType, "prodMuErrX", F, __LINE__);
  if (!mIsComplex) {
    append(prodMuErr = multiply(a.mu, a.eY[i], mProdMuErrType), F, __LINE__);
    append(divideResult = division(prodMuErr, accUtU, mQuotientType), F, __LINE__);
  } else {
    const Type P = CG::TypeTools::scalarBase(mProdMuErrType);
    const Type Q = CG::TypeTools::scalarBase(mQuotientType);
    NumRef re = localNumVar(P, "prodMuErrReal", F, __LINE__);
    NumRef im = localNumVar(P, "prodMuErrImag", F, __LINE__);
    append(re = multiply(a.mu, complexReal(a.eY[i]), P), F, __LINE__);
    append(im = multiply(a.mu, complexImag(a.eY[i]), P), F, __LINE__);
    append(divideResult = complex(division(re, accUtU, Q), division(im, accUtU, Q)), F, __LINE__);
    setDefaultProdType(mProdQUType);
  }
  append("Update weight-vector for next input sample\n", F, __LINE__);
  beginAdapt(a);
  genNormWeightUpdateFixpt(a, j, j1, prodMuErrX, divideResult);
  endAdapt();
  if (mHasWgtOutPort && mFullWeightsHistory) genWeightsOutput(a, i, j, true);
  endMFor(F, __LINE__);
  if (mHasWgtOutPort && !mFullWeightsHistory) genWeightsOutput(a, i, j, false);
}

void LMSGen::genNormWeightUpdateFixpt(const Args &a, const IdxRef &j, const IdxRef &j1, const NumRef &prodMuErrX,
                                      const NumRef &divideResult) {
  append(j1 = int64_t(0), F, __LINE__);
  for (int segment = 0; segment < 2; ++segment) {
    if (segment == 0) beginMFor(j, a.startIdx, a.wLen - int64_t(1), F, __LINE__);
    else beginMFor(j, idxConst(0), a.startIdx - int64_t(1), F, __LINE__);
    append(prodMuErrX = multiply(conjIfComplex(a.xBuf[j]), divideResult, mProdQUType), F, __LINE__);
    append(prodMuErrX += multiply(a.leakFac, a.wBuf[j1], mProdQUType), F, __LINE__);
    append(a.wBuf[j1] = prodMuErrX, F, __LINE__);
    append(++j1, F, __LINE__);
    endMFor(F, __LINE__);
  }
}

}  // namespace lms::codegen
