// Channel pairs of a real input interleaved into complex FFT buffers with zero padding.
#include "correlation_fft/fft_stage_gens.h"

namespace correlation_fft {

namespace {
const char *const F = __FILE__;
}  // namespace

AcfFftInterleaveZPadGen::AcfFftInterleaveZPadGen(DSPCG::ConstructionFacade &facade, Type inPtr, Type in,
                                                 Type buffPtr, Type buff, bool floatData)
    : LibGenerator(facade), inPtrType(inPtr), inType(in), buffPtrType(buffPtr), buffType(buff), isFloatData(floatData) {
  for (int i = 0; i < getNumInputs(); ++i) setInput(getInputType(i), getInputName(i));
}

Type AcfFftInterleaveZPadGen::getInputType(int i) const {
  switch (i) {
    case 0: return CG::TypeFactory::pointerType(inType, true);
    case 2: return staticUnknownMatrixT(buffType);
    case 1: case 3: case 4: return readOnlyT(sint32T());
    default: return Type();
  }
}

std::string AcfFftInterleaveZPadGen::getInputName(int i) const {
  static const char *const names[] = {"in", "inRows", "buff", "N", "nChans"};
  return i >= 0 && i < 5 ? names[i] : "invalidVariableName";
}

std::string AcfFftInterleaveZPadGen::fcnName() const {
  std::string name = "VKDSPCG_AcfFft_Interleave_ZPad";
  if (isFloatData) {
    name += "_" + floatTypeSymbol(inType) + "_" + floatTypeSymbol(buffType);
  } else {
    name += "_Y";
    if (CG::ComplexType::isa(buffType)) name += "C";
    name += fixptTypeShortName(CG::TypeTools::scalarBase(buffType));
    name += "_X";
    if (CG::ComplexType::isa(inType)) name += "C";
    name += fixptTypeShortName(CG::TypeTools::scalarBase(inType));
    name += mathModeString();
  }
  return const_cast<AcfFftInterleaveZPadGen *>(this)->getRegisteredUtilityName(name);
}

void AcfFftInterleaveZPadGen::generate() {
  generateInterleaveZPadBody(getInputNumRef(0), getInputIdxRef(1), getInputNumRef(2), getInputIdxRef(3),
                             getInputIdxRef(4));
}

void AcfFftInterleaveZPadGen::generateInterleaveZPadBody(const NumRef &in, const IdxRef &inRows, const NumRef &buff,
                                                         const IdxRef &N, const IdxRef &nChans) {
  const Type s32 = sint32T();
  append("Interleave and pad with zero.", F, __LINE__);
  const NumVal z = numConst(0, CG::TypeTools::scalarBase(buffType));
  const NumVal czero = complex(z, z);
  IdxRef j = localIdxVar(s32, "j", F, __LINE__);
  IdxRef inIdx = localIdxVar(s32, "inIdx", 0, F, __LINE__);
  IdxRef buffIdx = localIdxVar(s32, "buffIdx", 0, F, __LINE__);
  IdxRef i = localIdxVar(s32, "i", F, __LINE__);
  beginCFor(i = nChans / 2, i != 0, --i, F, __LINE__);
  beginCFor(j = inRows, j != 0, --j, F, __LINE__);
  append(buff[buffIdx] = complex(in[inIdx], in[inIdx + inRows]), F, __LINE__);
  append(++inIdx, F, __LINE__);
  append(++buffIdx, F, __LINE__);
  endCFor(F, __LINE__);
  append(inIdx += inRows, F, __LINE__);  // the pair's second channel has been read already
  beginCFor(j = N - inRows, j != 0, --j, F, __LINE__);
  append(buff[buffIdx] = czero, F, __LINE__);
  append(++buffIdx, F, __LINE__);
  endCFor(F, __LINE__);
  append(buffIdx += N, F, __LINE__);  // room for the second channel's spectrum
  endCFor(F, __LINE__);
  append("For an odd number of channels, prepare the last channel \n for a double-length real signal algorithm.  No "
         "actual \n interleaving is required, just a copy of the last column \n of real data: \n",
         F, __LINE__);
  beginIf((nChans & 1) != 0, F, __LINE__);
  {
    // The buffer seen as the array of its real components.
    const Type realPtr = staticUnknownMatrixT(CG::CoreAnalysisFacade::baseT(buffType));
    NumRef rbuff = localNumVar(realPtr, "rbuff", cast(buff, realPtr), F, __LINE__);
    beginCFor(i = 0, i < inRows, ++i, F, __LINE__);
    append(rbuff[buffIdx * 2 + i] = in[inIdx], F, __LINE__);
    append(++inIdx, F, __LINE__);
    endCFor(F, __LINE__);
    append(i = inRows, F, __LINE__);
    beginCFor(j = N - inRows, j != 0, --j, F, __LINE__);
    append(rbuff[buffIdx * 2 + i] = 0.0, F, __LINE__);
    append(++i, F, __LINE__);
    endCFor(F, __LINE__);
  }
  endIf(F, __LINE__);
}

}  // namespace correlation_fft
