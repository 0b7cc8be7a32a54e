// Decimation in frequency: the stages of one channel and the two butterfly emitters.
#include "correlation_fft/dif_dit_gen.h"

namespace correlation_fft {

namespace {
const char *const F = __FILE__;
}  // namespace

DifGen::DifGen(DSPCG::ConstructionFacade &facade, Type data, Type twiddle, Type accum, Type prod, bool scale,
               bool forward, bool floatNonLog)
    : DifDitGen(facade, data, twiddle, accum, prod, scale, forward, floatNonLog),
      butterflyFcn(floatNonLog ? &DifGen::emitButterflyFloat : &DifGen::emitButterflyFixpt) {}

void DifGen::generateChannelFft(const NumRef &y, const IdxVal &offsetCh, const IdxVal &fftLen, const IdxVal &nHalf,
                                WeightComputation &weights) {
  const Type s32 = sint32T();
  const NumVal noWeight = numConst(0, doubleT());
  IdxRef n2 = localIdxVar(s32, "n2", fftLen, F, __LINE__);
  IdxRef k = localIdxVar(s32, "k", F, __LINE__);
  IdxRef ix = localIdxVar(s32, "ix", F, __LINE__);
  // k: the stride of this stage's twiddle indexes in the table.
  beginCFor(k = weights.getTwiddleStep(), k < nHalf, k = k * 2, F, __LINE__);
  {
    IdxRef n1 = localIdxVar(s32, "n1", n2, F, __LINE__);
    append(n2 = n2 / 2, F, __LINE__);
    append("Perform butterflies for the first stage, where no multiply is required ", F, __LINE__);
    beginCFor(ix = offsetCh, ix < fftLen + offsetCh, ix += n1, F, __LINE__);
    (this->*butterflyFcn)(y, ix, n2, false, noWeight);
    endCFor(F, __LINE__);
    append("Perform regular butterflies.", F, __LINE__);
    IdxRef tableIdx = localIdxVar(s32, "tableIdx", k, F, __LINE__);
    IdxRef j = localIdxVar(s32, "j", F, __LINE__);
    beginCFor(j = 1, j < n2, ++j, F, __LINE__);
    const NumVal W = weights.computeWeight(tableIdx);
    append(tableIdx += k, F, __LINE__);
    beginCFor(ix = j + offsetCh, ix < fftLen + offsetCh, ix += n1, F, __LINE__);
    (this->*butterflyFcn)(y, ix, n2, true, W);
    endCFor(F, __LINE__);
    endCFor(F, __LINE__);
  }
  endCFor(F, __LINE__);
  append("Perform butterflies for the last stage, where no multiply is required.", F, __LINE__);
  append(n2 = 1, F, __LINE__);
  beginCFor(ix = offsetCh, ix < fftLen - 1 + offsetCh, ix += 2, F, __LINE__);
  (this->*butterflyFcn)(y, ix, n2, false, noWeight);
  endCFor(F, __LINE__);
}

void DifGen::emitButterflyFloat(const NumRef &y, const IdxVal &i, const IdxVal &n2, bool multiply, const NumVal &W) {
  NumRef ctmp = localNumVar(complexT(dataType), "ctmp", F, __LINE__);
  IdxRef i2 = localIdxVar(sint32T(), "i2", i + n2, F, __LINE__);
  append(ctmp = y[i] - y[i2], F, __LINE__);
  append(y[i] = y[i] + y[i2], F, __LINE__);
  if (multiply)
    append(y[i2] = this->multiply(W, ctmp, dataType, dataType), F, __LINE__);
  else
    append(y[i2] = ctmp, F, __LINE__);
}

void DifGen::emitButterflyFixpt(const NumRef &y, const IdxVal &i, const IdxVal &n2, bool multiply, const NumVal &W) {
  NumRef tempRe = localNumVar(dataType, "tempRe", F, __LINE__);
  NumRef tempIm = localNumVar(dataType, "tempIm", F, __LINE__);
  NumRef accum = localNumVar(accumType, "accum", F, __LINE__);
  NumRef temp2Re = localNumVar(dataType, "temp2Re", F, __LINE__);
  NumRef temp2Im = localNumVar(dataType, "temp2Im", F, __LINE__);
  IdxRef i2 = localIdxVar(sint32T(), "i2", i + n2, F, __LINE__);
  const auto part = [&](const NumRef &dst, const NumVal &value) {
    append(accum = value, F, __LINE__);
    if (scaleOutput) halveAccum(accum);
    append(dst = accum, F, __LINE__);
  };
  part(tempRe, y[i].re() - y[i2].re());
  part(tempIm, y[i].im() - y[i2].im());
  part(temp2Re, y[i].re() + y[i2].re());
  part(temp2Im, y[i].im() + y[i2].im());
  append(y[i] = complex(temp2Re, temp2Im), F, __LINE__);
  if (multiply) {
    append("Compute y[i2] = W*ctemp", F, __LINE__);
    NumRef mulTmp = localNumVar(complexT(dataType), "mulTmp", F, __LINE__);
    append(mulTmp = complex(tempRe, tempIm) * W, F, __LINE__);
    append(y[i2] = mulTmp, F, __LINE__);
  } else {
    append("y[i2] = ctemp", F, __LINE__);
    append(y[i2] = complex(tempRe, tempIm), F, __LINE__);
  }
}

}  // namespace correlation_fft
