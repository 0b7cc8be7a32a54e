// Split of the transform of a + j b (two real channels transformed together) into the
// transforms of a and of b, for every channel pair, in natural or bit-reversed order.
#include "correlation_fft/fft_stage_gens.h"

namespace correlation_fft {

namespace {
const char *const F = __FILE__;
}  // namespace

FftDblSigGen::FftDblSigGen(DSPCG::ConstructionFacade &facade, Type data, Type accum, int v, bool floatForm)
    : LibGenerator(facade), dataType(data), accumType(accum), variant(v), isFloat(floatForm) {
  for (int i = 0; i < getNumInputs(); ++i) setInput(getInputType(i), getInputName(i));
}

Type FftDblSigGen::getInputType(int i) const {
  if (i == 0) return staticUnknownMatrixT(dataType);
  return i == 1 || i == 2 ? sint32T() : Type();
}

std::string FftDblSigGen::getInputName(int i) const {
  static const char *const names[] = {"y", "nChans", "nRows"};
  return i >= 0 && i < 3 ? names[i] : "invalidVariableName";
}

std::string FftDblSigGen::fcnName() const {
  std::string name = "VKDSPCG";
  if (variant == 1) name += "_FFT_DblSig";
  if (variant == 2) name += "_FFT_DblSig_R2BR";
  if (isFloat) {
    name += "_" + floatTypeSymbol(dataType);
  } else {
    name += "_Y";
    if (CG::ComplexType::isa(dataType)) name += "C";
    name += fixptTypeShortName(CG::TypeTools::scalarBase(dataType));
    name += "_A" + fixptTypeShortName(accumType);
    name += mathModeString();
  }
  return const_cast<FftDblSigGen *>(this)->getRegisteredUtilityName(name);
}

void FftDblSigGen::emitScaleDown(const NumRef &v) {
  const Type T = CG::TypeTools::scalarBase(accumType);
  if (isFloat) {
    append(v /= numConst(2, T), F, __LINE__);
    return;
  }
  const Type coarser = CG::FixptConstructionFacade::fxpDtProp2T(T, 1);
  append(v = fxpReInterpretWithContainerChange(cast(v, coarser), T), F, __LINE__);
}

void FftDblSigGen::emitPairSplit(const NumRef &y, const IdxVal &P0, const IdxVal &P1, const IdxVal &P2,
                                 const IdxVal &P3) {
  const Type A = CG::TypeTools::scalarBase(accumType);
  const Type D = CG::TypeTools::scalarBase(dataType);
  NumRef accRe1 = localNumVar(A, "accRe1", 0, F, __LINE__);
  NumRef accRe2 = localNumVar(A, "accRe2", 0, F, __LINE__);
  NumRef accRe3 = localNumVar(A, "accRe3", 0, F, __LINE__);
  NumRef accRe4 = localNumVar(A, "accRe4", 0, F, __LINE__);
  NumRef out0Re = localNumVar(D, "out0Re", 0, F, __LINE__);
  NumRef out0Im = localNumVar(D, "out0Im", 0, F, __LINE__);
  NumRef out1Re = localNumVar(D, "out1Re", 0, F, __LINE__);
  NumRef out1Im = localNumVar(D, "out1Im", 0, F, __LINE__);
  append("Compute out0.re", F, __LINE__);
  append(accRe1 = y[P0].re(), F, __LINE__);
  append(accRe1 += y[P1].re(), F, __LINE__);
  emitScaleDown(accRe1);
  append(out0Re = accRe1, F, __LINE__);
  append("Compute out0.im", F, __LINE__);
  append(accRe2 = y[P0].im(), F, __LINE__);
  append(accRe2 -= y[P1].im(), F, __LINE__);
  emitScaleDown(accRe2);
  append(out0Im = accRe2, F, __LINE__);
  append("Compute out1.re", F, __LINE__);
  append(accRe3 = y[P0].im(), F, __LINE__);
  append(accRe3 += y[P1].im(), F, __LINE__);
  emitScaleDown(accRe3);
  append(out1Re = accRe3, F, __LINE__);
  append("Compute out1.im", F, __LINE__);
  append(accRe4 = y[P0].re(), F, __LINE__);
  append(accRe4 -= y[P1].re(), F, __LINE__);
  emitScaleDown(accRe4);
  append(out1Im = accRe4, F, __LINE__);
  append("Form complex output values", F, __LINE__);
  append(y[P0] = complex(out0Re, out0Im), F, __LINE__);
  append(y[P1] = complex(out0Re, -out0Im), F, __LINE__);
  append(y[P2] = complex(out1Re, out1Im), F, __LINE__);
  append(y[P3] = complex(out1Re, -out1Im), F, __LINE__);
}

void FftDblSigGen::generate() {
  const Type s32 = sint32T();
  NumRef y = getInputNumRef(0);
  IdxRef nChans = getInputIdxRef(1);
  IdxRef nRows = getInputIdxRef(2);
  append("in-place algorithm to recover the FFT results of each channel \n  from the FFT result of paired channels. \n  "
         "Output is in linear order. \n",
         F, __LINE__);
  IdxRef j = localIdxVar(s32, "j", 0, F, __LINE__);
  IdxRef yIdx = localIdxVar(s32, "yIdx", 0, F, __LINE__);
  IdxRef nChansBy2 = localIdxVar(s32, "nChansBy2", nChans / 2, F, __LINE__);
  IdxRef nRowsBy2 = localIdxVar(s32, "nRowsBy2", nRows / 2, F, __LINE__);
  IdxRef nRowsTms2 = localIdxVar(s32, "nRowsTms2", nRows * 2, F, __LINE__);
  beginWhile(nChansBy2 != 0, F, __LINE__);
  append(--nChansBy2, F, __LINE__);
  // Bin 0 of both channels.
  append(y[nRows + yIdx] = y[yIdx].im(), F, __LINE__);
  append(y[yIdx] = y[yIdx].re(), F, __LINE__);
  if (variant == 2) {
    IdxRef brJ = localIdxVar(s32, "br_j", 0, F, __LINE__);
    IdxRef brNj = localIdxVar(s32, "br_Nj", 0, F, __LINE__);
    beginCFor(j = 1, j <= nRowsBy2, ++j, F, __LINE__);
    append("Compute next bit-reversed destination indices", F, __LINE__);
    // br_j = bitrev(j): a reversed increment.
    emitReversedIncrement(*this, brJ, nRows, "bit_j");
    // br_Nj = bitrev(N - j): a reversed decrement (0 stands for bin N).
    IdxRef bitNj = localIdxVar(s32, "bit_Nj", nRows, F, __LINE__);
    beginDoWhile(F, __LINE__);
    append(bitNj = shiftRightLogic(bitNj, idxConst(1, s32)), F, __LINE__);
    append(brNj = brNj ^ bitNj, F, __LINE__);
    endDoWhile((brNj & bitNj) != 0, F, __LINE__);
    emitPairSplit(y, yIdx + brJ, yIdx + brNj, nRows + (yIdx + brNj), nRows + (yIdx + brJ));
    endCFor(F, __LINE__);
  } else {
    beginCFor(j = 1, j <= nRowsBy2, ++j, F, __LINE__);
    emitPairSplit(y, yIdx + j, nRows + (yIdx - j), nRowsTms2 + (yIdx - j), nRows + (yIdx + j));
    endCFor(F, __LINE__);
  }
  append(yIdx += nRowsTms2, F, __LINE__);
  endWhile(F, __LINE__);
}

}  // namespace correlation_fft
