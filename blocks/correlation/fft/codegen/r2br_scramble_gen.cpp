// Bit-reversal reordering of FFT channels, in place or out of place.
#include "correlation_fft/fft_stage_gens.h"

namespace correlation_fft {

namespace {
const char *const F = __FILE__;
}  // namespace

R2BRScrambleGen::R2BRScrambleGen(DSPCG::ConstructionFacade &facade, Type y, Type x, int mode, bool floatData)
    : LibGenerator(facade), yType(y), xType(x), scrambleMode(mode), isFloatData(floatData) {
  for (int i = 0; i < getNumInputs(); ++i) setInput(getInputType(i), getInputName(i));
}

Type R2BRScrambleGen::getInputType(int i) const {
  if (scrambleMode == 1) {
    if (i == 0) return staticUnknownMatrixT(yType);
    return i >= 1 && i <= 4 ? sint32T() : Type();
  }
  if (i == 0) return staticUnknownMatrixT(yType);
  if (i == 1) return staticUnknownMatrixT(xType);
  return i == 2 || i == 3 ? sint32T() : Type();
}

std::string R2BRScrambleGen::getInputName(int i) const {
  static const char *const inPlace[] = {"y", "nChans", "nRows", "fftLen", "offset"};
  static const char *const outPlace[] = {"y", "x", "nChans", "nRows"};
  if (scrambleMode == 1) return i >= 0 && i < 5 ? inPlace[i] : "invalidVariableName";
  return i >= 0 && i < 4 ? outPlace[i] : "invalidVariableName";
}

std::string R2BRScrambleGen::fcnName() const {
  std::string name = "VKDSPCG";
  if (scrambleMode == 1) name += "_R2BRScramble_InPlace";
  if (scrambleMode == 2) name += "_R2BRScramble_OutPlace";
  const bool outOfPlace = scrambleMode != 1;
  if (isFloatData) {
    name += "_" + floatTypeSymbol(yType);
    if (outOfPlace && CG::ComplexType::isa(xType)) name += "Cin";
  } else {
    name += "_Y";
    if (CG::ComplexType::isa(yType)) name += "C";
    name += fixptTypeShortName(CG::TypeTools::scalarBase(yType));
    if (outOfPlace) {
      name += "_X";
      if (CG::ComplexType::isa(xType)) name += "C";
      name += fixptTypeShortName(CG::TypeTools::scalarBase(xType));
      if (!CG::cg_type_equals_type(CG::TypeTools::scalarBase(xType), CG::TypeTools::scalarBase(yType)))
        name += mathModeString();
    }
  }
  return const_cast<R2BRScrambleGen *>(this)->getRegisteredUtilityName(name);
}

void R2BRScrambleGen::generate() {
  if (scrambleMode == 1)
    generateInPlaceScramble(getInputNumRef(0), getInputIdxRef(1), getInputIdxRef(2), getInputIdxRef(3),
                            getInputIdxRef(4));
  else if (scrambleMode == 2)
    generateOutOfPlaceScramble(getInputNumRef(0), getInputNumRef(1), getInputIdxRef(2), getInputIdxRef(3));
}

void emitReversedIncrement(DSPCG::ConstructionFacade &g, const IdxRef &j, const IdxVal &top, const std::string &bitName) {
  IdxRef bit = g.localIdxVar(g.sint32T(), bitName, top, F, __LINE__);
  g.beginDoWhile(F, __LINE__);
  g.append(bit = g.shiftRightLogic(bit, g.idxConst(1, g.sint32T())), F, __LINE__);
  g.append(j = j ^ bit, F, __LINE__);
  g.endDoWhile(!(j & bit), F, __LINE__);
}

void R2BRScrambleGen::emitNextBitReversedIndex(const IdxRef &j, const IdxVal &fftLen) {
  append("Compute next bit-reversed destination index", F, __LINE__);
  emitReversedIncrement(*this, j, fftLen, "bit_fftLen");
}

void R2BRScrambleGen::generateInPlaceScramble(const NumRef &y, const IdxRef &nChans, const IdxRef &nRows,
                                              const IdxRef &fftLen, const IdxRef &offset) {
  const Type s32 = sint32T();
  append("In-place algorithm \n  both input and output have SAME complexity, DT and are stored in \"y\" \n  "
         "optimized for one channel. \n",
         F, __LINE__);
  beginWhile(nChans > 0, F, __LINE__);
  append(--nChans, F, __LINE__);
  IdxRef j = localIdxVar(s32, "j", fftLen / 2, F, __LINE__);
  append("For each element in the array", F, __LINE__);
  append(" (no swap needed for first and last elements) ", F, __LINE__);
  append(" (element n-2 will always be swapped before we reach it) ", F, __LINE__);
  IdxRef i = localIdxVar(s32, "i", F, __LINE__);
  beginCFor(i = 1, i < fftLen - 2, ++i, F, __LINE__);
  beginIf(i < j, F, __LINE__);
  {
    NumRef tmp = localNumVar(yType, "tmp", F, __LINE__);
    append(tmp = y[offset + j], F, __LINE__);
    append(y[offset + j] = y[offset + i], F, __LINE__);
    append(y[offset + i] = tmp, F, __LINE__);
  }
  endIf(F, __LINE__);
  emitNextBitReversedIndex(j, fftLen);
  endCFor(F, __LINE__);
  append(offset += nRows, F, __LINE__);
  endWhile(F, __LINE__);
}

void R2BRScrambleGen::generateOutOfPlaceScramble(const NumRef &y, const NumRef &x, const IdxRef &nChans,
                                                 const IdxRef &nRows) {
  const Type s32 = sint32T();
  append("out of place algorithm", F, __LINE__);
  IdxRef fftLen = localIdxVar(s32, "fftLen", nRows, F, __LINE__);
  IdxRef yIdx = localIdxVar(s32, "yIdx", 0, F, __LINE__);
  beginWhile(nChans > 0, F, __LINE__);
  append(--nChans, F, __LINE__);
  IdxRef j = localIdxVar(s32, "j", 0, F, __LINE__);
  IdxRef i = localIdxVar(s32, "i", F, __LINE__);
  append("For each element in the source array", F, __LINE__);
  beginCFor(i = 0, i < fftLen - 1, ++i, F, __LINE__);
  append("Copy element into bit-rev position", F, __LINE__);
  append(y[j + yIdx] = x[i + yIdx], F, __LINE__);
  emitNextBitReversedIndex(j, fftLen);
  endCFor(F, __LINE__);
  append("Copy final element", F, __LINE__);
  append(y[j + yIdx] = x[i + yIdx], F, __LINE__);
  append(yIdx += nRows, F, __LINE__);
  endWhile(F, __LINE__);
}

}  // namespace correlation_fft
