// mdlVELCG, the context's settings and the time-domain output function.
#include "acf_velcg.h"

#include <DSPTesCommon.h>
#include <entry/integer_as_fixpt.h>

#include "../acf_build.h"
#include "../acf_methods.h"
#include "../acf_params.h"

namespace autocorr {

using namespace DSPTesCommon;

void mdlVELCG(TesStruct *S, void *cgHandle) {
  const AcfSizes z = acfSizes(S);
  const int isTimeDomain = paramInt(S, param::kDomain) == 1 ? 1 : 0;
  // The FFT-domain body needs the work vector "FFT" and the twiddle table, which exist only on
  // the floating-point path.
  if (!isTimeDomain && z.numLags != 1 && (!useFloatingPointPath(S) || tqGetNumDWork(S) < 1))
    return raiseError(S, "compDomainNotTime");
  const int scalingMode = paramInt(S, param::kScaling);
  int accId = tqGetInputPortDataType(S, 0), prodId = accId, prodSumId = accId, countId = accId;
  // Integer inputs run on the fixed-point path too: their products and sums take the resolved
  // product output and accumulator types, as in the simulation.
  if (!isInputFloat(S, 0)) {
    int wp = 0, fp = 0, wa = 0, fa = 0;
    getAcfProductOutputWordFracLength(S, &wp, &fp);
    if (hasError(S)) return;
    getAcfAccumulatorWordFracLength(S, &wa, &fa);
    if (hasError(S)) return;
    const int isSigned = isInputPortSigned(S, 0) ? 1 : 0;
    // The products are the input values' own: a built-in integer input keeps its integer values
    // whatever the model's override, so its products, and the sum of a complex product's two
    // parts, stay in the product and accumulator types without it. A fixed-point input under the
    // scaled-double override is no integer: it computes in double.
    const bool integer = entry::isBuiltinIntegerType(tqGetInputPortDataType(S, 0));
    accId = dspGetFixPtDataTypeIDFromAttribs(S, isSigned, wa, fa, 2);
    prodId = dspGetFixPtDataTypeIDFromAttribs(S, isSigned, wp, fp, integer ? 1 : 2);
    prodSumId = integer ? dspGetFixPtDataTypeIDFromAttribs(S, isSigned, wa, fa, 1) : accId;
    countId = 6;
  }
  auto *ctx = new codegen::VELCGACF(S, cgHandle, scalingMode, isTimeDomain, z.fftLen, z.numSamps, z.numLags,
                                    z.numChans, accId, prodId, countId, isInputFloat(S, 0), roundingModeCode(S),
                                    overflowModeCode(S));
  // Floating sums are double or single: a scaled-double accumulator (generated as double) keeps
  // the fixed-point path's quotients, as in the simulation.
  ctx->setFloatingSums(isInputFloat(S, 0) || accId == tes::kTypeDouble || accId == tes::kTypeSingle);
  ctx->setProductSumType(prodSumId);
  ctx->constructCode();
  delete ctx;
}

namespace codegen {

namespace {
const char *const F = __FILE__;
}  // namespace

VELCGACF::VELCGACF(TesStruct *S, void *cgHandle, int scaling, int timeDomain, int fft, int samps, int lags, int chans,
                   int accTypeId, int prodTypeId, int countTypeId, bool inputFloat, int rounding, int overflow)
    : CoreCtx(cgHandle, rounding, overflow, Type(), Type()),
      instance(S),
      scalingMode(scaling),
      isTimeDomain(timeDomain),
      fftLen(fft),
      numSamps(samps),
      numLags(lags),
      numChans(chans),
      accType(getVelBlock()->getType(accTypeId, 1, 0)),
      accOutType(getVelBlock()->getType(accTypeId, 1, DSPTesCommon::isOutputComplex(S, 0) ? 1 : 0)),
      prodType(getVelBlock()->getType(prodTypeId, 1, 0)),
      countType(getVelBlock()->getType(countTypeId, 1, 0)),
      isInputFloat(inputFloat) {}

void VELCGACF::generateOutputFcn() {
  if (isTimeDomain || numLags == 1)
    generateTimeDomainOutput();
  else
    generateFftDomainOutput();
}

void VELCGACF::generateTimeDomainOutput() {
  const Type s32 = sint32T();
  const bool complexOut = DSPTesCommon::isOutputComplex(instance, 0);
  NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1);
  NumRef y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
  const Type outT = CG::TypeTools::scalarBase(y.getValType());

  IdxRef i = localIdxVar(s32, "i", F, __LINE__);
  IdxRef j = localIdxVar(s32, "j", F, __LINE__);
  IdxRef k = localIdxVar(s32, "k", F, __LINE__);
  IdxRef klen = localIdxVar(s32, "klen", F, __LINE__);
  IdxRef idx1 = localIdxVar(s32, "idx1", F, __LINE__);
  IdxRef idx2 = localIdxVar(s32, "idx2", F, __LINE__);
  IdxRef idxout = localIdxVar(s32, "idxout", F, __LINE__);
  NumRef accTmp = localNumVar(accOutType, "accTmp", F, __LINE__);
  NumRef accTmp0 = localNumVar(accType, "accTmp0", F, __LINE__);
  NumRef M = localNumVar(countType, "M", numSamps, F, __LINE__);
  NumRef K = localNumVar(countType, "K", F, __LINE__);
  NumRef zero = localNumVar(accType, "zero", 0, F, __LINE__);
  setDefaultAccumType(accType);
  setDefaultProdType(prodType);

  append(idxout = 0, F, __LINE__);
  beginCFor(j = 0, j < numChans, ++j, F, __LINE__);
  beginCFor(i = 0, i < numLags, ++i, F, __LINE__);
  append(accTmp = zero, F, __LINE__);
  append(idx1 = j * numSamps, F, __LINE__);
  append(idx2 = idx1 + i, F, __LINE__);
  append(klen = IdxVal(idxConst(numSamps)) - i, F, __LINE__);
  append(K = klen, F, __LINE__);
  beginCFor(k = 0, k < klen, ++k, F, __LINE__);
  // The lag product with the block's modes, as the simulation's input values form it (a built-in
  // integer input's as well: it is fixed point of its width with fraction length 0).
  const auto lagProduct = [&]() {
    if (!complexOut) return NumVal(u[idx1] * u[idx2]);
    CG::Builder &builder = *this;
    return NumVal(builder.multiply(complexConjugate(u[idx1]).node(), u[idx2].node(), prodType, prodSumType), &builder);
  };
  // Each product enters the sum in the accumulator's type (converted with the block's modes, then
  // added), as the simulation's running sum takes it; the sum differs from one rounding of the
  // exact sum when a product overflows the accumulator.
  append(accTmp = accTmp + cast(lagProduct(), accOutType), F, __LINE__);
  append(++idx1, F, __LINE__);
  append(++idx2, F, __LINE__);
  endCFor(F, __LINE__);
  switch (scalingMode) {
    case kScaleNone: append(y[idxout] = accTmp, F, __LINE__); break;
    case kScaleBiased: append(y[idxout] = division(accTmp, M, outT), F, __LINE__); break;
    case kScaleUnbiased: append(y[idxout] = division(accTmp, K, outT), F, __LINE__); break;
    default:
      beginIf(i == 0, F, __LINE__);
      append(accTmp0 = complexOut ? complexReal(accTmp) : NumVal(accTmp), F, __LINE__);
      endIf(F, __LINE__);
      if (floatingSums) {
        // As the run time computes it for floating sums (a floating input, or an integer or
        // fixed-point input under a floating data type override): lag 0 becomes 1 (also for an
        // infinite or not-a-number lag-0 sum); the other lags are multiplied by the reciprocal of
        // the lag-0 sum, formed in double and rounded once, when that sum is positive, and kept as
        // they are otherwise.
        beginIf(i == 0, F, __LINE__);
        append(y[idxout] = 1.0, F, __LINE__);
        beginElseIf(accTmp0 > zero, F, __LINE__);
        append(y[idxout] = accTmp * cast(division(numConst(1.0, doubleT()), cast(accTmp0, doubleT()), doubleT()), outT),
               F, __LINE__);
        beginElse(F, __LINE__);
        append(y[idxout] = accTmp, F, __LINE__);
        endIf(F, __LINE__);
      } else {
        append(y[idxout] = division(accTmp, accTmp0, outT), F, __LINE__);
      }
      break;
  }
  append(++idxout, F, __LINE__);
  endCFor(F, __LINE__);
  endCFor(F, __LINE__);
}

}  // namespace codegen
}  // namespace autocorr
