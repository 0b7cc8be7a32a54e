// Recovery of the N-point transform of N real samples from the N/2-point transform of the
// samples taken two by two, in place on the last channel.
#include "correlation_fft/fft_stage_gens.h"

namespace correlation_fft {

namespace {
const char *const F = __FILE__;
}  // namespace

FftDblLenGen::FftDblLenGen(DSPCG::ConstructionFacade &facade, Type data, Type twiddle, Type accum, Type prod,
                           bool floatForm, bool normalized)
    : LibGenerator(facade),
      dataType(data),
      twiddleType(twiddle),
      accumType(accum),
      prodType(prod),
      isFloat(floatForm),
      normalize(normalized) {
  for (int i = 0; i < getNumInputs(); ++i) setInput(getInputType(i), getInputName(i), getInputIsReadOnly(i));
}

Type FftDblLenGen::getInputType(int i) const {
  switch (i) {
    case 0: return staticUnknownMatrixT(dataType);
    case 3: return staticUnknownMatrixT(twiddleType);
    case 1: case 2: case 4: return sint32T();
    default: return Type();
  }
}

std::string FftDblLenGen::getInputName(int i) const {
  static const char *const names[] = {"y", "nChans", "nRows", "twiddleTable", "twiddleStep"};
  return i >= 0 && i < 5 ? names[i] : "invalidVariableName";
}

std::string FftDblLenGen::fcnName() const {
  std::string name = std::string("VKDSPCG") + "_FFT_DblLen";
  if (isFloat) {
    name += "_" + floatTypeSymbol(dataType);
  } else {
    name += normalize ? "_Nrm" : "_Unm";
    name += "_Y";
    if (CG::ComplexType::isa(dataType)) name += "C";
    name += fixptTypeShortName(CG::TypeTools::scalarBase(dataType));
    name += fixptTypeShortName(CG::TypeTools::scalarBase(twiddleType));
    name += "_A" + fixptTypeShortName(accumType);
    name += "_P" + fixptTypeShortName(prodType);
    name += mathModeString();
  }
  return const_cast<FftDblLenGen *>(this)->getRegisteredUtilityName(name);
}

// The sum of two halves: divided by 2 (by 4 in the normalised fixed-point form).
void FftDblLenGen::emitScaleDown(const NumRef &accRe) {
  if (isFloat) {
    append(accRe /= numConst(2, CG::TypeTools::scalarBase(accumType)), F, __LINE__);
    return;
  }
  const Type A = CG::TypeTools::scalarBase(accumType);
  const Type coarser = CG::FixptConstructionFacade::fxpDtProp2T(A, normalize ? 2 : 1);
  append(accRe = fxpReInterpretWithContainerChange(cast(accRe, coarser), A), F, __LINE__);
}

void FftDblLenGen::emitHalve(const NumRef &v, Type t) {
  const Type coarser = CG::FixptConstructionFacade::fxpDtProp2T(t, 1);
  append(v = fxpReInterpretWithContainerChange(cast(v, coarser), t), F, __LINE__);
}

void FftDblLenGen::generate() {
  const Type s32 = sint32T();
  const Type D = CG::TypeTools::scalarBase(dataType);
  const Type A = CG::TypeTools::scalarBase(accumType);
  const Type P = CG::TypeTools::scalarBase(prodType);
  const bool halveBins = !isFloat && normalize;
  NumRef y = getInputNumRef(0);
  IdxRef nChans = getInputIdxRef(1);
  IdxRef nRows = getInputIdxRef(2);
  NumRef twiddleTable = getInputNumRef(3);
  IdxRef twiddleStep = getInputIdxRef(4);
  const auto acc = [&](const NumVal &v) { return cast(v, A); };
  const auto dat = [&](const NumVal &v) { return cast(v, D); };

  append("In-place \"double-length\" data recovery \n  Table-based mem-optimized twiddle computation \n  \n  Used to "
         "recover linear-ordered length-N point complex FFT result \n  from a linear-ordered complex length-N/2 point "
         "FFT, performed \n  on N interleaved real values. \n",
         F, __LINE__);
  NumRef accRe = localNumVar(A, "accRe", F, __LINE__);
  NumRef accIm = localNumVar(A, "accIm", F, __LINE__);
  NumRef tempOut0Re = localNumVar(D, "tempOut0Re", F, __LINE__);
  NumRef tempOut0Im = localNumVar(D, "tempOut0Im", F, __LINE__);
  NumRef tempOut1Re = localNumVar(D, "tempOut1Re", F, __LINE__);
  NumRef tempOut1Im = localNumVar(D, "tempOut1Im", F, __LINE__);
  NumRef temp2Re = localNumVar(D, "temp2Re", F, __LINE__);
  IdxRef N2 = localIdxVar(s32, "N2", nRows / 2, F, __LINE__);
  IdxRef N4 = localIdxVar(s32, "N4", N2 / 2, F, __LINE__);
  IdxRef W4 = localIdxVar(s32, "W4", N4 * twiddleStep, F, __LINE__);
  IdxRef yIdx = localIdxVar(s32, "yIdx", nRows * (nChans - 1), F, __LINE__);

  // Bins N/4 and 3N/4.
  beginIf(nRows > 2, F, __LINE__);
  append(tempOut0Re = y[N4 + yIdx].re(), F, __LINE__);
  append(tempOut0Im = y[N4 + yIdx].im(), F, __LINE__);
  if (halveBins) {
    emitHalve(tempOut0Re, D);
    emitHalve(tempOut0Im, D);
  }
  append(y[N2 + N4 + yIdx] = complex(tempOut0Re, tempOut0Im), F, __LINE__);
  append(y[N4 + yIdx] = complex(tempOut0Re, -tempOut0Im), F, __LINE__);
  endIf(F, __LINE__);
  // Bin N/2.
  beginIf(nRows > 1, F, __LINE__);
  append(accRe = acc(y[yIdx].re()), F, __LINE__);
  append(accRe -= acc(y[yIdx].im()), F, __LINE__);
  if (halveBins) emitHalve(accRe, A);
  append(y[N2 + yIdx] = complex(accRe, 0.0, A), F, __LINE__);
  endIf(F, __LINE__);
  // Bin 0.
  append(accRe = y[yIdx].re(), F, __LINE__);
  append(accRe += acc(y[yIdx].im()), F, __LINE__);
  if (halveBins) emitHalve(accRe, A);
  append(y[yIdx] = complex(accRe, 0.0, A), F, __LINE__);

  IdxRef ix = localIdxVar(s32, "ix", 1, F, __LINE__);
  IdxRef k = localIdxVar(s32, "k", F, __LINE__);
  append(k = twiddleStep, F, __LINE__);
  beginCFor(ix = 1, ix < N4, ix += 1, F, __LINE__);
  {
    const IdxVal a = ix + yIdx;
    const IdxVal b = (N2 - ix) + yIdx;
    // Xe = (Z[m] + conj Z[N/2 - m]) / 2 into tempOut0.
    append(accRe = y[a].re(), F, __LINE__);
    append(accRe += acc(y[b].re()), F, __LINE__);
    emitScaleDown(accRe);
    append(temp2Re = dat(accRe), F, __LINE__);
    append(accRe = acc(y[a].im()), F, __LINE__);
    append(accRe -= acc(y[b].im()), F, __LINE__);
    emitScaleDown(accRe);
    append(tempOut0Re = temp2Re, F, __LINE__);
    append(tempOut0Im = accRe, F, __LINE__);
    // Xo = (Z[m] - conj Z[N/2 - m]) / 2j into y[a].
    append(accRe = acc(y[a].im()), F, __LINE__);
    append(accRe += acc(y[b].im()), F, __LINE__);
    emitScaleDown(accRe);
    append(tempOut1Re = accRe, F, __LINE__);
    append(accRe = acc(y[b].re()), F, __LINE__);
    append(accRe -= acc(y[a].re()), F, __LINE__);
    emitScaleDown(accRe);
    append(y[a] = complex(tempOut1Re, dat(accRe), dataType), F, __LINE__);
    NumRef cTemp = localNumVar(complexT(D), "cTemp", F, __LINE__);
    // W = cos(theta) - j sin(theta), theta = 2 pi ix / nRows.
    const NumVal W = isFloat ? complex(twiddleTable[k], -dat(twiddleTable[W4 - k]))
                             : complex(twiddleTable[k + N4 * twiddleStep], twiddleTable[k + N2 * twiddleStep]);
    append(cTemp = multiply(W, y[a], P, A), F, __LINE__);
    append(tempOut1Re = cTemp.re(), F, __LINE__);
    append(tempOut1Im = cTemp.im(), F, __LINE__);
    // Bin m, then N - m.
    append(accRe = tempOut0Re, F, __LINE__);
    append(accIm = tempOut0Im, F, __LINE__);
    append(accRe += acc(tempOut1Re), F, __LINE__);
    append(accIm += acc(tempOut1Im), F, __LINE__);
    append(y[a] = complex(accRe, accIm, complexT(A)), F, __LINE__);
    append(cTemp = complexConjugate(y[a]), F, __LINE__);
    append(y[(nRows - ix) + yIdx] = cTemp, F, __LINE__);
    // Bin N/2 + m, then N/2 - m.
    append(accRe = tempOut0Re, F, __LINE__);
    append(accIm = tempOut0Im, F, __LINE__);
    append(accRe -= acc(tempOut1Re), F, __LINE__);
    append(accIm -= acc(tempOut1Im), F, __LINE__);
    append(y[(N2 + ix) + yIdx] = complex(accRe, accIm, complexT(A)), F, __LINE__);
    append(y[b] = complexConjugate(y[(N2 + ix) + yIdx]), F, __LINE__);
    append(k += twiddleStep, F, __LINE__);
  }
  endCFor(F, __LINE__);
}

}  // namespace correlation_fft
