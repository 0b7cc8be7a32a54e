// Code generation of the LU block: CGLUFactor emits the output function (the copy of the input
// unless the buffers are shared, then one call), LUGen the shared in-place factorization with
// partial pivoting over (outU, outP, N[, outS][, outL]), named "LU" + math modes + types.
// Column-major storage (element (i, j) at i + j N).
#include <DSPTesCommon.h>
#include <cg/dspcg.h>

#include <string>

#include "../../common/codegen_names.h"
#include "../../common/fixpt_utility_name.h"
#include "../../common/linalg_build.h"
#include "../lu_block.h"
#include "../lu_fixpt_rules.h"

namespace lufactor {

namespace {

using namespace linalg::codegen_names;

const char *const F = "dsp/include/dsplu";
const char *const kProdKnob = "CustomProductDataType";
const char *const kAccKnob = "CustomAccumulatorDataType";
const char *const kOutKnob = "CustomOutputDataType";

struct LUTypes {
  Type lu, pivot, acc, prod, input, lower;
  Type accElement, prodElement;  // with the input's complexity
};

class LUGen : public DSPCG::LibGenerator {
 public:
  LUGen(DSPCG::ConstructionFacade &caller, const LUTypes &t, bool sharedLower, bool singularOutput, bool real,
        bool rowMajor)
      : LibGenerator(caller), t_(t), sharedLower_(sharedLower), singular_(singularOutput), real_(real),
        rowMajor_(rowMajor) {
    setInput(staticUnknownMatrixT(t_.lu), "outU");
    setInput(staticUnknownMatrixT(t_.pivot), "outP");
    setInput(sint32T(), "N");
    if (singular_) setInput(staticUnknownMatrixT(boolT()), "outS");
    if (!sharedLower_) setInput(staticUnknownMatrixT(t_.lower), "outL");
    for (const char *k : {kProdKnob, kAccKnob, kOutKnob}) declareKnob(k);
    setFcnName(getRegisteredUtilityName(candidateName()));
  }

  void generate() override {
    if (rowMajor_) return generateRowMajor();
    NumRef outU = getInputNumRef(0);
    NumRef outP = getInputNumRef(1);
    IdxRef N = getInputIdxRef(2);
    const int lowerArg = singular_ ? 4 : 3;
    NumRef outL = sharedLower_ ? getInputNumRef(0) : getInputNumRef(lowerArg);
    const Type scalar = CG::TypeTools::stripMatrixAndComplex(t_.lu);
    IdxRef k = localIdxVar(sint32T(), "k", 0, F, __LINE__);
    IdxRef c = localIdxVar(sint32T(), "c", 0, F, __LINE__);
    IdxRef r = localIdxVar(sint32T(), "r", 0, F, __LINE__);
    IdxRef idx1 = localIdxVar(sint32T(), "idx1", 0, F, __LINE__);
    NumRef tmp = localNumVar(t_.pivot, "tmp", F, __LINE__);
    initializeOutputs(outU, outP, N, k);
    beginCFor(k = int64_t(0), k < N, ++k, F, __LINE__);
    {
      IdxRef p = localIdxVar(sint32T(), "p", IdxVal(k), F, __LINE__);
      append("Scan the lower triangular part of this column only.", F, __LINE__);
      append("Record row of largest value", F, __LINE__);
      append(idx1 = k * N, F, __LINE__);
      NumRef mTmp1 = localNumVar(t_.lu, "mTmp1", F, __LINE__);
      NumRef mTmp2 = localNumVar(t_.lu, "mTmp2", F, __LINE__);
      // Complex pivots are compared by squared magnitude, in the real type.
      NumRef mag1 = real_ ? mTmp1 : localNumVar(scalar, "mMag1", F, __LINE__);
      NumRef mag2 = real_ ? mTmp2 : localNumVar(scalar, "mMag2", F, __LINE__);
      magnitude(mag1, outU[idx1 + k]);
      beginCFor(r = k + int64_t(1), r < N, ++r, F, __LINE__);
      magnitude(mag2, outU[idx1 + r]);
      beginIf(mag2 > mag1, F, __LINE__);
      append(p = r, F, __LINE__);
      append(mag1 = mag2, F, __LINE__);
      endIf(F, __LINE__);
      endCFor(F, __LINE__);

      append("swap rows if required", F, __LINE__);
      beginIf(p != k, F, __LINE__);
      if (sharedLower_) {
        swapRows(outU, c, idx1, p, k, int64_t(0), N, mTmp1, mTmp2, true);
      } else {
        NumRef mTmpL1 = localNumVar(t_.lower, "mTmpL1", F, __LINE__);
        NumRef mTmpL2 = localNumVar(t_.lower, "mTmpL2", F, __LINE__);
        beginCFor(c = int64_t(0), c < k, ++c, F, __LINE__);
        swapBody(outL, c, idx1, p, k, mTmpL1, mTmpL2, false);
        endCFor(F, __LINE__);
        beginCFor(c = k, c < N, ++c, F, __LINE__);
        swapBody(outU, c, idx1, p, k, mTmp1, mTmp2, true);
        endCFor(F, __LINE__);
      }
      append("swap pivot row indices", F, __LINE__);
      append(tmp = outP[p], F, __LINE__);
      append(outP[p] = outP[k], F, __LINE__);
      append(outP[k] = tmp, F, __LINE__);
      endIf(F, __LINE__);

      append(idx1 = k * N + k, F, __LINE__);
      IdxRef isDiagZero = localIdxVar(boolT(), "isDiagZero", 0, F, __LINE__);
      if (real_)
        beginIf(outU[idx1] == 0.0, F, __LINE__);
      else
        beginIf(CG::re(outU[idx1]) == 0.0 && CG::im(outU[idx1]) == 0.0, F, __LINE__);
      append(isDiagZero = int64_t(1), F, __LINE__);
      endIf(F, __LINE__);
      if (singular_) {
        beginIf(isDiagZero == int64_t(1), F, __LINE__);
        append(getInputNumRef(3)[int64_t(0)] = 1.0, F, __LINE__);
        endIf(F, __LINE__);
      }
      beginIf(isDiagZero == int64_t(0), F, __LINE__);
      {
        IdxRef col = localIdxVar(sint32T(), "idx1", IdxVal(k * N), F, __LINE__);
        beginCFor(r = k + int64_t(1), r < N, ++r, F, __LINE__);
        append(mTmp1 = outU[col + r], F, __LINE__);
        append(mTmp2 = outU[idx1], F, __LINE__);
        storeMultiplier(outU, outL, col + r, mTmp1, mTmp2);
        endCFor(F, __LINE__);
        beginCFor(c = k + int64_t(1), c < N, ++c, F, __LINE__);
        append(idx1 = c * N, F, __LINE__);
        beginCFor(r = k + int64_t(1), r < N, ++r, F, __LINE__);
        update(outU, outL, idx1 + r, col + r, idx1 + k, mTmp1);
        endCFor(F, __LINE__);
        endCFor(F, __LINE__);
      }
      endIf(F, __LINE__);
    }
    endCFor(F, __LINE__);
  }

 private:
  // Both layouts start alike: the status output cleared, the pivot indices 1..N and, for real
  // data, the output's elements tagged for range logging.
  void initializeOutputs(const NumRef &outU, const NumRef &outP, const IdxRef &N, const IdxRef &k) {
    if (singular_) {
      append("initialize status output", F, __LINE__);
      append(getInputNumRef(3)[int64_t(0)] = 0.0, F, __LINE__);
    }
    append("initialize row-pivot indices", F, __LINE__);
    beginCFor(k = int64_t(0), k < N, ++k, F, __LINE__);
    append(outP[k] = k + int64_t(1), F, __LINE__);
    endCFor(F, __LINE__);
    if (real_) {
      beginCFor(k = int64_t(0), k < N * N, ++k, F, __LINE__);
      append(logThis(outU[k], kOutKnob), F, __LINE__);
      endCFor(F, __LINE__);
    }
  }

  std::string candidateName() {
    std::vector<Type> types;
    for (int i = 0; i < getNumInputs(); ++i) types.push_back(getInputType(i));
    types.push_back(t_.acc);
    types.push_back(t_.prod);
    return linalg::fixptUtilityName("LU", mathModes(), real_, types);
  }

  void tag(const NumVal &v, const char *knob, const char *knob2, int line) {
    if (real_) append(logThis(v, knob, knob2 ? knob2 : ""), F, line);
  }

  void magnitude(const NumRef &m, const NumVal &x) {
    if (real_) {
      append(m = x, F, __LINE__);
      beginIf(m < 0.0, F, __LINE__);
      append(m = -NumVal(m), F, __LINE__);
      endIf(F, __LINE__);
    } else {
      append(m = normSq(x, t_.prod, t_.acc), F, __LINE__);
    }
  }

  void swapBody(const NumRef &M, const IdxRef &c, const IdxRef &idx1, const IdxRef &p, const IdxRef &k, const NumRef &t1,
                const NumRef &t2, bool tagged) {
    append(idx1 = c * getInputIdxRef(2), F, __LINE__);
    append(t1 = M[idx1 + p], F, __LINE__);
    append(t2 = M[idx1 + k], F, __LINE__);
    append(M[idx1 + p] = t2, F, __LINE__);
    if (tagged) tag(M[idx1 + p], kOutKnob, nullptr, __LINE__);
    append(M[idx1 + k] = t1, F, __LINE__);
    if (tagged) tag(M[idx1 + k], kOutKnob, nullptr, __LINE__);
  }

  void swapRows(const NumRef &M, const IdxRef &c, const IdxRef &idx1, const IdxRef &p, const IdxRef &k, int64_t from,
                const IdxRef &N, const NumRef &t1, const NumRef &t2, bool tagged) {
    beginCFor(c = from, c < N, ++c, F, __LINE__);
    swapBody(M, c, idx1, p, k, t1, t2, tagged);
    endCFor(F, __LINE__);
  }

  void storeMultiplier(const NumRef &outU, const NumRef &outL, const IdxVal &at, const NumRef &a, const NumRef &d) {
    if (real_) {
      if (sharedLower_) {
        append(outU[at] = division(a, d, t_.lu), F, __LINE__);
        tag(outU[at], kOutKnob, nullptr, __LINE__);
      } else {
        append(outL[at] = division(a, d, t_.lower), F, __LINE__);
      }
      return;
    }
    // conj(d) a / |d|^2
    const Type scalar = CG::TypeTools::stripMatrixAndComplex(t_.lu);
    NumRef num = localNumVar(t_.lu, "Num", F, __LINE__);
    NumRef den = localNumVar(scalar, "Den", F, __LINE__);
    append(num = complexConjugate(d), F, __LINE__);
    append(num = NumVal(num) * NumVal(a), F, __LINE__);
    append(den = multiply(CG::re(d), CG::re(d), t_.prod, t_.acc), F, __LINE__);
    append(den += multiply(CG::im(d), CG::im(d), t_.prod, t_.acc), F, __LINE__);
    append((sharedLower_ ? outU : outL)[at] = division(num, den, scalar), F, __LINE__);
  }

  void update(const NumRef &outU, const NumRef &outL, const IdxVal &e, const IdxVal &mult, const IdxVal &pivotRow,
              const NumRef &mTmp1) {
    NumRef mAccum = localNumVar(t_.accElement, "mAccum", F, __LINE__);
    NumRef mProd = localNumVar(t_.prodElement, "mProd", F, __LINE__);
    append(mAccum = outU[e], F, __LINE__);
    tag(mAccum, kAccKnob, nullptr, __LINE__);
    const NumRef &m = sharedLower_ ? outU : outL;
    if (real_) {
      append(mProd = multiply(m[mult], outU[pivotRow], t_.prod, t_.acc), F, __LINE__);
      tag(mProd, kProdKnob, kAccKnob, __LINE__);
      tag(mProd, kAccKnob, nullptr, __LINE__);
    } else {
      append(mTmp1 = m[mult], F, __LINE__);
      append(mProd = NumVal(mTmp1) * outU[pivotRow], F, __LINE__);
    }
    append(mAccum -= mProd, F, __LINE__);
    tag(mAccum, kAccKnob, nullptr, __LINE__);
    append(outU[e] = mAccum, F, __LINE__);
    tag(outU[e], kOutKnob, nullptr, __LINE__);
  }

  // The same factorization on row-major storage (element (i, j) at i N + j): each pivot row's
  // multipliers and updates row by row.
  void generateRowMajor() {
    NumRef outU = getInputNumRef(0);
    NumRef outP = getInputNumRef(1);
    IdxRef N = getInputIdxRef(2);
    NumRef outL = sharedLower_ ? getInputNumRef(0) : getInputNumRef(singular_ ? 4 : 3);
    const Type scalar = CG::TypeTools::stripMatrixAndComplex(t_.lu);
    IdxRef k = localIdxVar(sint32T(), "k", F, __LINE__);
    IdxRef r = localIdxVar(sint32T(), "r", F, __LINE__);
    IdxRef c = localIdxVar(sint32T(), "c", F, __LINE__);
    IdxRef idx1 = localIdxVar(sint32T(), "idx1", 0, F, __LINE__);
    IdxRef idx2 = localIdxVar(sint32T(), "idx2", 0, F, __LINE__);
    initializeOutputs(outU, outP, N, k);
    beginCFor(k = int64_t(0), k < N, ++k, F, __LINE__);
    {
      IdxRef p = localIdxVar(sint32T(), "p", F, __LINE__);
      NumRef tmp1 = localNumVar(real_ ? t_.lu : scalar, "tmp1", F, __LINE__);
      NumRef tmp2 = localNumVar(real_ ? t_.lu : scalar, "tmp2", F, __LINE__);
      append(p = k, F, __LINE__);
      append("Scan the lower triangular part of this column only.", F, __LINE__);
      append("Record row of largest value", F, __LINE__);
      append(idx1 = k * N, F, __LINE__);
      magnitude(tmp1, outU[idx1 + k]);
      beginCFor(r = k + int64_t(1), r < N, ++r, F, __LINE__);
      append(idx1 = r * N, F, __LINE__);
      magnitude(tmp2, outU[idx1 + k]);
      beginIf(tmp2 > tmp1, F, __LINE__);
      append(p = r, F, __LINE__);
      append(tmp1 = tmp2, F, __LINE__);
      endIf(F, __LINE__);
      endCFor(F, __LINE__);

      append("swap rows if required", F, __LINE__);
      beginIf(p != k, F, __LINE__);
      append(idx1 = k * N, F, __LINE__);
      append(idx2 = p * N, F, __LINE__);
      if (sharedLower_) {
        NumRef tmpBuf = localNumVar(t_.lu, "tmpBuf", F, __LINE__);
        swapRowMajor(outU, c, int64_t(0), N, idx1, idx2, tmpBuf, tmpBuf, true);
      } else {
        NumRef tmpL1 = localNumVar(t_.lower, "tmpL1", F, __LINE__);
        NumRef tmpL2 = localNumVar(t_.lower, "tmpL2", F, __LINE__);
        beginCFor(c = int64_t(0), c < k, ++c, F, __LINE__);
        swapRowMajorBody(outL, c, idx1, idx2, tmpL1, tmpL2, false);
        endCFor(F, __LINE__);
        NumRef tmpU1 = localNumVar(t_.lu, "tmpU1", F, __LINE__);
        NumRef tmpU2 = localNumVar(t_.lu, "tmpU2", F, __LINE__);
        beginCFor(c = k, c < N, ++c, F, __LINE__);
        swapRowMajorBody(outU, c, idx1, idx2, tmpU1, tmpU2, true);
        endCFor(F, __LINE__);
      }
      NumRef tmpPV = localNumVar(t_.pivot, "tmpPV", F, __LINE__);
      append("swap pivot row indices", F, __LINE__);
      append(tmpPV = outP[p], F, __LINE__);
      append(outP[p] = outP[k], F, __LINE__);
      append(outP[k] = tmpPV, F, __LINE__);
      endIf(F, __LINE__);

      append(idx1 = k * N + k, F, __LINE__);
      IdxRef isDiagZero = localIdxVar(boolT(), "isDiagZero", F, __LINE__);
      append("determine singularity status", F, __LINE__);
      append(isDiagZero = int64_t(0), F, __LINE__);
      if (real_)
        beginIf(outU[idx1] == 0.0, F, __LINE__);
      else
        beginIf(CG::re(outU[idx1]) == 0.0 && CG::im(outU[idx1]) == 0.0, F, __LINE__);
      append(isDiagZero = int64_t(1), F, __LINE__);
      endIf(F, __LINE__);
      beginIf(isDiagZero == int64_t(0), F, __LINE__);
      {
        NumRef mTmp1 = localNumVar(t_.lu, "mTmp1", F, __LINE__);
        NumRef mTmp2 = localNumVar(t_.lu, "mTmp2", F, __LINE__);
        beginCFor(r = k + int64_t(1), r < N, ++r, F, __LINE__);
        append(idx2 = r * N, F, __LINE__);
        append(mTmp1 = outU[idx2 + k], F, __LINE__);
        append(mTmp2 = outU[idx1], F, __LINE__);
        storeMultiplier(outU, outL, idx2 + k, mTmp1, mTmp2);
        IdxRef idx3 = localIdxVar(sint32T(), "idx3", F, __LINE__);
        beginCFor(c = k + int64_t(1), c < N, ++c, F, __LINE__);
        append(idx3 = k * N, F, __LINE__);
        update(outU, outL, idx2 + c, idx2 + k, idx3 + c, mTmp1);
        endCFor(F, __LINE__);
        endCFor(F, __LINE__);
      }
      if (singular_) {
        beginElse(F, __LINE__);
        append("singularity status is true", F, __LINE__);
        append(getInputNumRef(3)[int64_t(0)] = 1.0, F, __LINE__);
      }
      endIf(F, __LINE__);
    }
    endCFor(F, __LINE__);
  }

  void swapRowMajorBody(const NumRef &M, const IdxRef &c, const IdxRef &idx1, const IdxRef &idx2, const NumRef &t1,
                        const NumRef &t2, bool tagged) {
    append(t1 = M[idx1 + c], F, __LINE__);
    append(t2 = M[idx2 + c], F, __LINE__);
    append(M[idx1 + c] = t2, F, __LINE__);
    if (tagged) tag(M[idx1 + c], kOutKnob, nullptr, __LINE__);
    append(M[idx2 + c] = t1, F, __LINE__);
    if (tagged) tag(M[idx2 + c], kOutKnob, nullptr, __LINE__);
  }

  void swapRowMajor(const NumRef &M, const IdxRef &c, int64_t from, const IdxRef &N, const IdxRef &idx1,
                    const IdxRef &idx2, const NumRef &tmpBuf, const NumRef &, bool tagged) {
    beginCFor(c = from, c < N, ++c, F, __LINE__);
    append(tmpBuf = M[idx1 + c], F, __LINE__);
    append(M[idx1 + c] = M[idx2 + c], F, __LINE__);
    if (tagged) tag(M[idx1 + c], kOutKnob, nullptr, __LINE__);
    append(M[idx2 + c] = tmpBuf, F, __LINE__);
    if (tagged) tag(M[idx2 + c], kOutKnob, nullptr, __LINE__);
    endCFor(F, __LINE__);
  }

  LUTypes t_;
  bool sharedLower_, singular_, real_, rowMajor_;
};

class CGLUFactor : public DSPCG::CoreCtx {
 public:
  CGLUFactor(TesStruct *S, void *hostData, int rounding, int overflow) : CoreCtx(hostData, rounding, overflow), S_(S) {
    for (const char *k : {kProdKnob, kAccKnob, kOutKnob}) declareKnob(k);
    rowMajor_ = rowMajorEnabled();
  }

  void config() override { hasOutputFcn(true); }

  void generateOutputFcn() override {
    using namespace DSPTesCommon;
    VELCG::CGIR_Block_IF *b = getVelBlock();
    const int inId = tqGetInputPortDataType(S_, 0);
    const bool real = !isInputComplex(S_, 0);
    LUTypes t;
    t.lu = CG::TypeTools::scalarBase(getOutputType(0));
    if (!real) t.lu = b->getType(tqGetOutputPortDataType(S_, 0), 1, 1);
    t.pivot = b->getType(tqGetOutputPortDataType(S_, 1), 1, 0);
    t.acc = t.prod = t.lower = b->getType(inId, 1, 0);
    t.input = b->getType(inId, 1, real ? 0 : 1);
    t.accElement = t.prodElement = t.input;
    // A floating input's multipliers are of the input type, complex for a complex input.
    t.lower = t.input;
    // A floating input keeps floating intermediate types; the copy follows the run time's path.
    const bool floating = useLUFloatingPointPath(S_);
    if (!isInputFloat(S_, 0)) {
      int wl = 0, fl = 0;
      getLUAccumulatorWordFracLength(S_, &wl, &fl);
      if (linalg::hasError(S_)) return;
      t.acc = t.accElement = b->getType(dspGetFixPtDataTypeIDFromAttribs(S_, 1, wl, fl, 2), 1, 0);
      getLUProductOutputWordFracLength(S_, &wl, &fl);
      if (linalg::hasError(S_)) return;
      t.prod = t.prodElement = b->getType(dspGetFixPtDataTypeIDFromAttribs(S_, 1, wl, fl, 2), 1, 0);
      const int wlO = dspGetOutputPortWordLength(S_, 0);
      t.lower = b->getType(dspGetFixPtDataTypeIDFromAttribs(S_, 1, wlO, wlO - 1, 2), 1, 0);
      if (linalg::hasError(S_)) return;
    }
    NumRef in = toStaticSingletonMatrix(getInputNumRef(0), 1);
    NumRef y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    NumRef piv = toStaticSingletonMatrix(getOutputNumRef(1), 1);
    const int n = tqGetOutputPortWidth(S_, 1);
    // A NaN counts as on.
    const bool singular = linalg::paramDouble(S_, param::kSingularOutput) != 0.0;
    const bool sharedLower = linalg::paramDouble(S_, param::kLowerScaling) == 1.0;
    LUGen gen(*this, t, sharedLower, singular, real, rowMajor_);
    if (tqGetInputPortBufferDstPort(S_, 0) != 0 ||
        (!floating && dspGetInputPortFracLength(S_, 0) != dspGetOutputPortFracLength(S_, 0))) {
      IdxRef idx1 = localIdxVar(sint32T(), "idx1", static_cast<double>(static_cast<int64_t>(n) * n), F, __LINE__);
      IdxRef k = localIdxVar(sint32T(), "k", F, __LINE__);
      beginCFor(k = int64_t(0), k < idx1, ++k, F, __LINE__);
      append(y[k] = in[k], F, __LINE__);
      endCFor(F, __LINE__);
    }
    std::vector<CG::GenericVal> args = {addressOf(y[int64_t(0)]), addressOf(piv[int64_t(0)]), idxConst(n)};
    if (singular) args.push_back(addressOf(toStaticSingletonMatrix(getOutputNumRef(2), 1)[int64_t(0)]));
    // The lower factor is a second view of output 0's buffer, in the lower format.
    if (!sharedLower) args.push_back(cast(addressOf(y[int64_t(0)]), staticUnknownMatrixT(t.lower)));
    append(gen.callOutline(args), F, __LINE__);
  }

 private:
  TesStruct *S_;
  bool rowMajor_ = false;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  CGLUFactor generator(S, hostData, linalg::roundingCode(linalg::paramInt(S, param::kRounding)),
                       linalg::paramInt(S, param::kOverflow) - 1);
  generator.constructCode();
}

}  // namespace lufactor
