// Decimation in time: the stages of one channel and the two butterfly emitters.
#include "correlation_fft/dif_dit_gen.h"

namespace correlation_fft {

namespace {
const char *const F = __FILE__;
}  // namespace

DitGen::DitGen(DSPCG::ConstructionFacade &facade, Type data, Type twiddle, Type accum, Type prod, bool scale,
               bool forward, bool floatNonLog)
    : DifDitGen(facade, data, twiddle, accum, prod, scale, forward, floatNonLog),
      butterflyFcn(floatNonLog ? &DitGen::emitButterflyFloat : &DitGen::emitButterflyFixpt) {}

void DitGen::generateChannelFft(const NumRef &y, const IdxVal &offsetCh, const IdxVal &fftLen, const IdxVal &nHalf,
                                WeightComputation &weights) {
  const Type s32 = sint32T();
  const NumVal noWeight = numConst(0, doubleT());
  IdxRef idelta = localIdxVar(s32, "idelta", 1, F, __LINE__);
  IdxRef ix = localIdxVar(s32, "ix", 0, F, __LINE__);
  append("Perform butterflies for the first stage, where no multiply is required.", F, __LINE__);
  beginCFor(ix = offsetCh, ix < fftLen - 1 + offsetCh, ix += 2, F, __LINE__);
  (this->*butterflyFcn)(y, ix, idelta, false, noWeight);
  endCFor(F, __LINE__);
  append(idelta = 2, F, __LINE__);
  IdxRef k = localIdxVar(s32, "k", F, __LINE__);
  append(k = fftLen / 4, F, __LINE__);  // groups of the next stage
  IdxRef kratio = localIdxVar(s32, "kratio", F, __LINE__);
  append(kratio = k * weights.getTwiddleStep(), F, __LINE__);
  beginWhile(k > 0, F, __LINE__);
  {
    IdxRef istart = localIdxVar(s32, "istart", offsetCh, F, __LINE__);
    IdxRef i1 = localIdxVar(s32, "i1", istart, F, __LINE__);
    IdxRef j = localIdxVar(s32, "j", k, F, __LINE__);
    append("Perform the first butterfly in each remaining stage, where no multiply is required.", F, __LINE__);
    beginCFor(ix = 0, ix < k, ++ix, F, __LINE__);
    (this->*butterflyFcn)(y, i1, idelta, false, noWeight);
    append(i1 += idelta * 2, F, __LINE__);
    endCFor(F, __LINE__);
    append(++istart, F, __LINE__);
    append("Perform remaining butterflies", F, __LINE__);
    beginCFor(j = kratio, j < nHalf, j += kratio, F, __LINE__);
    append(i1 = istart, F, __LINE__);
    const NumVal W = weights.computeWeight(j);
    beginCFor(ix = 0, ix < k, ++ix, F, __LINE__);
    (this->*butterflyFcn)(y, i1, idelta, true, W);
    append(i1 += idelta * 2, F, __LINE__);
    endCFor(F, __LINE__);
    append(++istart, F, __LINE__);
    endCFor(F, __LINE__);
    append(idelta = idelta * 2, F, __LINE__);
    append(k = k / 2, F, __LINE__);
    append(kratio = kratio / 2, F, __LINE__);
  }
  endWhile(F, __LINE__);
}

void DitGen::emitButterflyFloat(const NumRef &y, const IdxVal &i, const IdxVal &idelta, bool multiply,
                                const NumVal &W) {
  NumRef tmp = localNumVar(complexT(dataType), "tmp", F, __LINE__);
  IdxRef i2 = localIdxVar(sint32T(), "i2", i + idelta, F, __LINE__);
  if (multiply)
    append(tmp = y[i2] * W, F, __LINE__);
  else
    append(tmp = y[i2], F, __LINE__);
  append(y[i2] = y[i] - tmp, F, __LINE__);
  append(y[i] = y[i] + tmp, F, __LINE__);
}

void DitGen::emitButterflyFixpt(const NumRef &y, const IdxVal &i, const IdxVal &idelta, bool multiply,
                                const NumVal &W) {
  NumRef tempRe = localNumVar(dataType, "tempRe", F, __LINE__);
  NumRef tempIm = localNumVar(dataType, "tempIm", F, __LINE__);
  NumRef accum = localNumVar(accumType, "accum", F, __LINE__);
  IdxRef i2 = localIdxVar(sint32T(), "i2", i + idelta, F, __LINE__);
  if (multiply) {
    append("Compute ctemp = W*y[i2]", F, __LINE__);
    NumRef mulTmp = localNumVar(complexT(dataType), "mulTmp", F, __LINE__);
    append(mulTmp = y[i2] * W, F, __LINE__);
    append(tempRe = mulTmp.re(), F, __LINE__);
    append(tempIm = mulTmp.im(), F, __LINE__);
  } else {
    append("Compute ctemp = y[i2]", F, __LINE__);
    append(tempRe = y[i2].re(), F, __LINE__);
    append(tempIm = y[i2].im(), F, __LINE__);
  }
  NumRef temp2Re = localNumVar(dataType, "temp2Re", F, __LINE__);
  NumRef temp2Im = localNumVar(dataType, "temp2Im", F, __LINE__);
  NumRef temp3Re = localNumVar(dataType, "temp3Re", F, __LINE__);
  NumRef temp3Im = localNumVar(dataType, "temp3Im", F, __LINE__);
  const auto part = [&](const NumRef &dst, const NumVal &value) {
    append(accum = value, F, __LINE__);
    if (scaleOutput) halveAccum(accum);
    append(dst = accum, F, __LINE__);
  };
  append("Compute ctemp2 = y[i] + ctemp", F, __LINE__);
  part(temp2Re, y[i].re() + tempRe);
  part(temp2Im, y[i].im() + tempIm);
  append("Compute y[i2] = y[i] - ctemp", F, __LINE__);
  part(temp3Re, y[i].re() - tempRe);
  part(temp3Im, y[i].im() - tempIm);
  append(y[i2] = complex(temp3Re, temp3Im), F, __LINE__);
  append("y[i] = ctemp2", F, __LINE__);
  append(y[i] = complex(temp2Re, temp2Im), F, __LINE__);
}

}  // namespace correlation_fft
