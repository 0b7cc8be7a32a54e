// The FFT-domain output function: the forward transforms through the generated radix-2 and
// real-signal library functions, the power spectrum, the inverse transform, the copy-out scaled
// by 1/fftLen and the block's scaling.
#include <DSPTesCommon.h>
#include <correlation_fft/dif_dit_gen.h>
#include <correlation_fft/fft_stage_gens.h>

#include "../acf_params.h"
#include "acf_velcg.h"

namespace autocorr::codegen {

namespace {
const char *const F = __FILE__;
}  // namespace

using correlation_fft::AcfFftInterleaveZPadGen;
using correlation_fft::DifGen;
using correlation_fft::DitGen;
using correlation_fft::FftDblLenGen;
using correlation_fft::FftDblSigGen;
using correlation_fft::R2BRScrambleGen;

void VELCGACF::generateFftDomainOutput() {
  const Type s32 = sint32T();
  NumRef y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
  NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1);
  NumRef buf = toStaticSingletonMatrix(getDWorkNumVarRef(0), 1);
  const Type yT = CG::TypeTools::scalarBase(y.getValType());

  IdxRef nChans = localIdxVar(s32, "nChans", numChans, F, __LINE__);
  IdxRef nfft = localIdxVar(s32, "NFFT", fftLen, F, __LINE__);
  IdxRef one = localIdxVar(s32, "one", 1, F, __LINE__);
  IdxRef i = localIdxVar(s32, "i", 0, F, __LINE__);
  IdxRef outIdx = localIdxVar(s32, "outIdx", 0, F, __LINE__);
  IdxRef buffIdx = localIdxVar(s32, "buffIdx", 0, F, __LINE__);
  NumRef g = localNumVar(yT, "g", 1.0 / fftLen, F, __LINE__);
  NumRef zero = localNumVar(yT, "zero", 0, F, __LINE__);
  IdxRef n = localIdxVar(s32, "n", numChans * fftLen, F, __LINE__);

  if (DSPTesCommon::isInputComplex(instance, 0))
    generateComplexInputFft(u, buf);
  else
    generateRealInputFft(u, buf);

  // Power spectrum.
  beginCFor(i = 0, i < n, ++i, F, __LINE__);
  append(buf[i] = complex(buf[i].re() * buf[i].re() + buf[i].im() * buf[i].im(), zero), F, __LINE__);
  endCFor(F, __LINE__);
  // Inverse transform: bit-reversed in (as the forward stage left it), natural order out.
  emitDitFftCall(buf, nChans, nfft, nfft, one, true);

  // The first numLags points of every channel, times 1/fftLen.
  const bool complexOut = DSPTesCommon::isOutputComplex(instance, 0);
  append(n = numChans, F, __LINE__);
  beginWhile(n != 0, F, __LINE__);
  append(--n, F, __LINE__);
  beginCFor(i = 0, i < numLags, ++i, F, __LINE__);
  if (complexOut)
    append(y[outIdx] = complex(g * buf[buffIdx].re(), g * buf[buffIdx].im()), F, __LINE__);
  else
    append(y[outIdx] = g * buf[buffIdx].re(), F, __LINE__);
  append(++outIdx, F, __LINE__);
  append(++buffIdx, F, __LINE__);
  endCFor(F, __LINE__);
  append(buffIdx += static_cast<int64_t>(fftLen - numLags), F, __LINE__);
  endWhile(F, __LINE__);

  generateOutputScaling(y);
}

void VELCGACF::generateComplexInputFft(const NumRef &u, const NumRef &buf) {
  const Type s32 = sint32T();
  IdxRef nChans = localIdxVar(s32, "nChans", numChans, F, __LINE__);
  IdxRef nfft = localIdxVar(s32, "NFFT", fftLen, F, __LINE__);
  IdxRef one = localIdxVar(s32, "one", 1, F, __LINE__);
  generateCopyAndZeroPad(u, numSamps, buf, fftLen);
  emitDifFftCall(buf, nChans, nfft, nfft, one, false, 0);
}

void VELCGACF::generateCopyAndZeroPad(const NumRef &u, int samps, const NumRef &buf, int len) {
  const Type s32 = sint32T();
  append("Copy and zero pad", F, __LINE__);
  NumRef zero = localNumVar(CG::TypeTools::scalarBase(u.getValType()), "zero", 0, F, __LINE__);
  IdxRef n = localIdxVar(s32, "n", 0, F, __LINE__);
  IdxRef yIdx = localIdxVar(s32, "yIdx", 0, F, __LINE__);
  IdxRef uIdx = localIdxVar(s32, "uIdx", 0, F, __LINE__);
  IdxRef nChans = localIdxVar(s32, "nChans", numChans, F, __LINE__);
  append(yIdx = 0, F, __LINE__);
  append(uIdx = 0, F, __LINE__);
  beginWhile(nChans != 0, F, __LINE__);
  append(--nChans, F, __LINE__);
  append(n = 0, F, __LINE__);
  beginWhile(n < samps, F, __LINE__);
  append(++n, F, __LINE__);
  append(buf[yIdx] = u[uIdx], F, __LINE__);
  append(++yIdx, F, __LINE__);
  append(++uIdx, F, __LINE__);
  endWhile(F, __LINE__);
  append(n = samps, F, __LINE__);
  beginWhile(n < len, F, __LINE__);
  append(++n, F, __LINE__);
  append(buf[yIdx] = complex(zero, zero), F, __LINE__);
  append(++yIdx, F, __LINE__);
  endWhile(F, __LINE__);
  endWhile(F, __LINE__);
}

void VELCGACF::generateRealInputFft(const NumRef &u, const NumRef &buf) {
  const Type s32 = sint32T();
  IdxRef nChans = localIdxVar(s32, "nChans", numChans, F, __LINE__);
  IdxRef nChansHalf = localIdxVar(s32, "nChansHalf", numChans / 2, F, __LINE__);
  IdxRef nfft2 = localIdxVar(s32, "NFFT2", 2 * fftLen, F, __LINE__);
  IdxRef nfftHalf = localIdxVar(s32, "NFFThalf", fftLen / 2, F, __LINE__);
  IdxRef nfft = localIdxVar(s32, "NFFT", fftLen, F, __LINE__);
  IdxRef one = localIdxVar(s32, "one", 1, F, __LINE__);
  IdxRef two = localIdxVar(s32, "one", 2, F, __LINE__);  // the half-length transform's table step
  emitInterleaveZPadCall(u, buf);
  if (numChans > 1) {
    emitDifFftCall(buf, nChansHalf, nfft2, nfft, one, false, 0);
    emitFftDblSigCall(buf, nChans, nfft, 2);
  }
  if (numChans % 2) {
    const int64_t last = static_cast<int64_t>(numChans - 1) * fftLen;
    emitDifFftCall(buf, one, nfft, nfftHalf, two, false, last);
    emitR2BRScrambleCall(buf, one, nfft, nfftHalf, 1, last);
    emitFftDblLenCall(buf, nChans, nfft, one);
    emitR2BRScrambleCall(buf, one, nfft, nfft, 1, last);
  }
}

void VELCGACF::generateOutputScaling(const NumRef &y) {
  const Type s32 = sint32T();
  const Type T = CG::TypeTools::scalarBase(y.getValType());
  const bool complexOut = DSPTesCommon::isOutputComplex(instance, 0);
  IdxRef outIdx = localIdxVar(s32, "outIdx", 0, F, __LINE__);
  IdxRef i = localIdxVar(s32, "i", 0, F, __LINE__);
  IdxRef c = localIdxVar(s32, "c", 0, F, __LINE__);
  IdxRef itmp = localIdxVar(s32, "itmp", 0, F, __LINE__);
  NumRef zero = localNumVar(T, "zero", 0, F, __LINE__);
  NumRef one = localNumVar(T, "one", 1, F, __LINE__);
  const auto scaleBy = [&](const NumRef &factor, const IdxVal &at) {
    if (complexOut)
      append(y[at] = complex(factor * y[at].re(), factor * y[at].im()), F, __LINE__);
    else
      append(y[at] = factor * y[at], F, __LINE__);
  };
  if (scalingMode <= kScaleNone) return;
  if (scalingMode == kScaleBiased) {
    NumRef g = localNumVar(T, "g", 1.0 / numSamps, F, __LINE__);
    beginCFor(i = 0, i < static_cast<int64_t>(numChans) * numLags, ++i, F, __LINE__);
    scaleBy(g, i);
    endCFor(F, __LINE__);
    return;
  }
  append(outIdx = 0, F, __LINE__);
  if (scalingMode == kScaleUnbiased) {
    beginCFor(c = 0, c < numChans, ++c, F, __LINE__);
    beginCFor(i = 0, i < numLags, ++i, F, __LINE__);
    append(itmp = IdxVal(idxConst(numSamps)) - i, F, __LINE__);
    if (complexOut)
      append(y[outIdx] = complex(division(y[outIdx].re(), cast(NumVal(itmp), T), T),
                                 division(y[outIdx].im(), cast(NumVal(itmp), T), T)),
             F, __LINE__);
    else
      append(y[outIdx] = division(y[outIdx], cast(NumVal(itmp), T), T), F, __LINE__);
    append(++outIdx, F, __LINE__);
    endCFor(F, __LINE__);
    endCFor(F, __LINE__);
    return;
  }
  beginCFor(c = 0, c < numChans, ++c, F, __LINE__);
  {
    NumRef g = localNumVar(T, "g", 0, F, __LINE__);
    const NumVal lag0 = complexOut ? NumVal(y[outIdx].re()) : NumVal(y[outIdx]);
    beginIf(lag0 > zero, F, __LINE__);
    append(g = division(one, lag0, T), F, __LINE__);
    beginElse(F, __LINE__);
    append(g = one, F, __LINE__);
    endIf(F, __LINE__);
    if (complexOut)
      append(y[outIdx] = complex(one, zero), F, __LINE__);
    else
      append(y[outIdx] = one, F, __LINE__);
    append(++outIdx, F, __LINE__);
    beginCFor(i = 1, i < numLags, ++i, F, __LINE__);
    scaleBy(g, outIdx);
    append(++outIdx, F, __LINE__);
    endCFor(F, __LINE__);
  }
  endCFor(F, __LINE__);
}

// --- library calls ---

NumVal VELCGACF::twiddleTableAddress() {
  NumRef tw = toStaticSingletonMatrix(getParamNumVarRef(0), 1);
  return addressOf(tw[int64_t(0)]);
}

void VELCGACF::emitDifFftCall(const NumRef &buf, const IdxVal &nChans, const IdxVal &nRows, const IdxVal &len,
                              const IdxVal &twiddleStep, bool isInverse, int64_t start) {
  const Type T = CG::TypeTools::scalarBase(buf.getValType());
  auto *gen = new DifGen(*this, complexT(T), T, T, T, false, !isInverse, true);
  IdxRef offset = localIdxVar(sint32T(), "offset", 0, F, __LINE__);
  append(gen->callOutline({addressOf(buf[start]), nChans, nRows, len, offset, twiddleTableAddress(), twiddleStep,
                           boolE(isInverse)}),
         F, __LINE__);
  delete gen;
}

void VELCGACF::emitDitFftCall(const NumRef &buf, const IdxVal &nChans, const IdxVal &nRows, const IdxVal &len,
                              const IdxVal &twiddleStep, bool isInverse) {
  const Type T = CG::TypeTools::scalarBase(buf.getValType());
  auto *gen = new DitGen(*this, complexT(T), T, T, T, false, !isInverse, true);
  IdxRef offset = localIdxVar(sint32T(), "offset", 0, F, __LINE__);
  append(gen->callOutline({addressOf(buf[int64_t(0)]), nChans, nRows, len, offset, twiddleTableAddress(),
                           twiddleStep, boolE(isInverse)}),
         F, __LINE__);
  delete gen;
}

void VELCGACF::emitInterleaveZPadCall(const NumRef &u, const NumRef &buf) {
  const Type s32 = sint32T();
  const Type uT = CG::TypeTools::scalarBase(u.getValType());
  const Type E = complexT(CG::TypeTools::scalarBase(buf.getValType()));
  auto *gen = new AcfFftInterleaveZPadGen(*this, pointerT(uT), uT, pointerT(E), E, isInputFloat);
  IdxRef inRows = localIdxVar(s32, "inRows", numSamps, F, __LINE__);
  IdxRef nfft = localIdxVar(s32, "NFFT", fftLen, F, __LINE__);
  IdxRef outChans = localIdxVar(s32, "outChans", numChans, F, __LINE__);
  append(gen->callOutline({addressOf(u[int64_t(0)]), inRows, addressOf(buf[int64_t(0)]), nfft, outChans}), F,
         __LINE__);
  delete gen;
}

void VELCGACF::emitFftDblSigCall(const NumRef &buf, const IdxVal &nChans, const IdxVal &nRows, int variant) {
  const Type T = CG::TypeTools::scalarBase(buf.getValType());
  auto *gen = new FftDblSigGen(*this, complexT(T), T, variant, isInputFloat);
  append(gen->callOutline({addressOf(buf[int64_t(0)]), nChans, nRows}), F, __LINE__);
  delete gen;
}

void VELCGACF::emitFftDblLenCall(const NumRef &buf, const IdxVal &nChans, const IdxVal &nRows,
                                 const IdxVal &twiddleStep) {
  const Type T = CG::TypeTools::scalarBase(buf.getValType());
  auto *gen = new FftDblLenGen(*this, complexT(T), T, T, T, isInputFloat, true);
  append(gen->callOutline({addressOf(buf[int64_t(0)]), nChans, nRows, twiddleTableAddress(), twiddleStep}), F,
         __LINE__);
  delete gen;
}

void VELCGACF::emitR2BRScrambleCall(const NumRef &buf, const IdxVal &nChans, const IdxVal &nRows, const IdxVal &len,
                                    int scrambleMode, int64_t start) {
  const Type E = complexT(CG::TypeTools::scalarBase(buf.getValType()));
  auto *gen = new R2BRScrambleGen(*this, E, E, scrambleMode, isInputFloat);
  IdxRef offset = localIdxVar(sint32T(), "offset", 0, F, __LINE__);
  append(gen->callOutline({addressOf(buf[start]), nChans, nRows, len, offset}), F, __LINE__);
  delete gen;
}

}  // namespace autocorr::codegen
