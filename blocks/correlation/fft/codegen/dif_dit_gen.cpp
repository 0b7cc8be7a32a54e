// The shared part of the radix-2 FFT generators: name, parameters, header comments, the channel
// loop and the twiddle-weight computations.
#include "correlation_fft/dif_dit_gen.h"

#include "gen_support.h"

namespace correlation_fft {

namespace {
const char *const F = __FILE__;
}  // namespace

// --- weight computations ---

DifDitGen::WeightComputation::WeightComputation(DifDitGen &mf, Type type)
    : mF(mf), twidRe(mf.localNumVar(type, "twidRe", F, __LINE__)), twidIm(mf.localNumVar(type, "twidIm", F, __LINE__)) {}

IdxVal DifDitGen::WeightComputation::getTwiddleStep() const {
  FFTGEN_ASSERT(false, "\"WeightComputation::getTwiddleStep() unexpected call\" && 0", "getTwiddleStep");
}

DifDitGen::WeightComputation_TWIDDLE_TBLS_fixptOrLog::WeightComputation_TWIDDLE_TBLS_fixptOrLog(
    DifDitGen &mf, const NumRef &tbl, const IdxVal &isInverse, const IdxRef &nHalf, const IdxVal &step)
    : WeightComputation(mf, mf.getTwiddleType()),
      table(tbl),
      nQtr(mf.localIdxVar(mf.sint32T(), "nQtr", F, __LINE__)),
      imagOffset(mf.localIdxVar(mf.sint32T(), "imagOffset", F, __LINE__)),
      twiddleStep(step) {
  FFTGEN_ASSERT(!mF.mf_isInputFloatNonLog(), "!mF.mf_isInputFloatNonLog()", "WeightComputation_TWIDDLE_TBLS_fixptOrLog");
  mF.append(nHalf = nHalf * twiddleStep, F, __LINE__);
  mF.append(nQtr = nHalf / 2, F, __LINE__);
  mF.append(imagOffset = mF.logicalCondition(isInverse, mF.idxConst(0), nHalf), F, __LINE__);
}

NumVal DifDitGen::WeightComputation_TWIDDLE_TBLS_fixptOrLog::computeWeight(const IdxVal &idx) {
  mF.append(twidRe = table[idx + nQtr], F, __LINE__);
  mF.append(twidIm = table[idx + imagOffset], F, __LINE__);
  return mF.complex(twidRe, twidIm);
}

DifDitGen::WeightComputation_TWIDDLE_TBLS_floatNonLog::WeightComputation_TWIDDLE_TBLS_floatNonLog(
    DifDitGen &mf, const NumRef &tbl, const IdxVal &isInverse, const IdxRef &nHalf, const IdxVal &step)
    : WeightComputation(mf, mf.getTwiddleType()),
      table(tbl),
      nQtr(mf.localIdxVar(mf.sint32T(), "nQtr", F, __LINE__)),
      fwdInvFactor(mf.localNumVar(mf.getDataType(), "fwdInvFactor", F, __LINE__)),
      twiddleStep(step) {
  FFTGEN_ASSERT(mF.mf_isInputFloatNonLog(), "mF.mf_isInputFloatNonLog()", "WeightComputation_TWIDDLE_TBLS_floatNonLog");
  mF.append(nHalf = nHalf * twiddleStep, F, __LINE__);
  mF.append(nQtr = nHalf / 2, F, __LINE__);
  const NumVal one = mF.numConst(1, mF.getDataType());
  mF.append(fwdInvFactor = mF.logicalCondition(isInverse, -one, one), F, __LINE__);
}

NumVal DifDitGen::WeightComputation_TWIDDLE_TBLS_floatNonLog::computeWeight(const IdxVal &idx) {
  mF.append(twidRe = table[idx], F, __LINE__);
  mF.append(twidIm = fwdInvFactor * mF.cast(table[idx + nQtr], mF.getDataType()), F, __LINE__);
  return mF.complex(twidRe, twidIm);
}

// --- the generator ---

DifDitGen::DifDitGen(DSPCG::ConstructionFacade &facade, Type data, Type twiddle, Type accum, Type prod, bool scale,
                     bool forward, bool floatNonLog)
    : LibGenerator(facade),
      dataType(CG::TypeTools::scalarBase(data)),
      twiddleType(twiddle),
      accumType(accum),
      prodType(prod),
      scaleOutput(scale),
      isForward(forward),
      isInputFloatNonLog(floatNonLog) {
  setDefaultAccumType(complexT(CG::ScalarType::cast(accumType)));
  setDefaultProdType(complexT(CG::ScalarType::cast(prodType)));
  declareParameters();
}

void DifDitGen::declareParameters() {
  for (int i = 0; i < getNumInputs(); ++i) setInput(getInputType(i), getInputName(i), getInputIsReadOnly(i));
}

Type DifDitGen::getInputType(int i) const {
  switch (i) {
    case 0: return staticUnknownMatrixT(complexT(dataType));
    case 5: return readOnlyT(staticUnknownMatrixT(twiddleType));
    case 7: return boolT();
    case 1: case 2: case 3: case 4: case 6: return sint32T();
    default: return Type();
  }
}

std::string DifDitGen::getInputName(int i) const {
  static const char *const names[] = {"y", "nChans", "nRows", "fftLen", "offset", "tablePtr", "twiddleStep", "isInverse"};
  return i >= 0 && i < 8 ? names[i] : "invalidVariableName";
}

std::string DifDitGen::fcnName() const {
  std::string name = "VKDSPCG_R2" + algorithmShortName() + "_TBLS";
  if (isInputFloatNonLog) {
    name += "_" + floatTypeSymbol(complexT(dataType));
  } else {
    name += "_Y" + fixptTypeShortName(dataType) + "C";
    name += "_T" + fixptTypeShortName(twiddleType);
    name += "_A" + fixptTypeShortName(accumType);
    name += "_P" + fixptTypeShortName(prodType);
    name += mathModeString();
    if (scaleOutput) name += "_SCL";
  }
  return const_cast<DifDitGen *>(this)->getRegisteredUtilityName(name);
}

std::string DifDitGen::getTypeName(Type t) const {
  if (t && !t.isFixpt() && !t.isComplex() && !t.isPointer() && !t.isMatrix()) return t.describe();
  if (CG::FixptType::isa(t)) return CG::TypeTools::createStdName(t);
  FFTGEN_ASSERT(false, "false", "getTypeName");
}

void DifDitGen::appendHeaderComments() {
  append("Output type: complex " + getTypeName(dataType), F, __LINE__);
  if (isInputFloatNonLog) return;
  append("Sine table type: " + getTypeName(twiddleType), F, __LINE__);
  append("Accumulator type: " + getTypeName(accumType), F, __LINE__);
  append("Product output type: " + getTypeName(prodType), F, __LINE__);
  append("Rounding mode is " + CG::FixptConstructionFacade::roundingModeFullName(mathModes().rounding), F, __LINE__);
  if (mathModes().overflow == 0) append("Overflow mode is wrap", F, __LINE__);
  if (mathModes().overflow == 1) append("Overflow mode is saturate", F, __LINE__);
  if (scaleOutput) append("Output of each butterfly stage is scaled", F, __LINE__);
}

void DifDitGen::halveAccum(const NumRef &accum) {
  const Type half = CG::FixptConstructionFacade::fxpDtProp2T(accumType, 1);
  append(accum = fxpReInterpretWithContainerChange(cast(accum, half), accumType), F, __LINE__);
}

void DifDitGen::generate() {
  // Array parameters are pointers in this host's IR and are indexed directly.
  NumRef y = getInputNumRef(0);
  IdxRef nChans = getInputIdxRef(1);
  IdxRef nRows = getInputIdxRef(2);
  IdxRef fftLen = getInputIdxRef(3);
  IdxRef offset = getInputIdxRef(4);
  NumRef table = getInputNumRef(5);
  IdxRef twiddleStep = getInputIdxRef(6);
  IdxRef isInverse = getInputIdxRef(7);

  append("Sonavert " + algorithmDescription() + "FFT ", F, __LINE__);
  append(std::string("Computation performed ") + "using table lookup ", F, __LINE__);
  appendHeaderComments();
  IdxRef nHalf = localIdxVar(sint32T(), "nHalf", fftLen / 2, F, __LINE__);
  WeightComputation *weights =
      isInputFloatNonLog
          ? static_cast<WeightComputation *>(
                new WeightComputation_TWIDDLE_TBLS_floatNonLog(*this, table, isInverse, nHalf, twiddleStep))
          : new WeightComputation_TWIDDLE_TBLS_fixptOrLog(*this, table, isInverse, nHalf, twiddleStep);
  append("For each channel", F, __LINE__);
  IdxRef iCh = localIdxVar(sint32T(), "iCh", F, __LINE__);
  IdxRef offsetCh = localIdxVar(sint32T(), "offsetCh", F, __LINE__);
  append(offsetCh = offset, F, __LINE__);
  beginCFor(iCh = 0, iCh < nChans, ++iCh, F, __LINE__);
  generateChannelFft(y, offsetCh, fftLen, nHalf, *weights);
  append("Point to next channel", F, __LINE__);
  append(offsetCh += nRows, F, __LINE__);
  endCFor(F, __LINE__);
  delete weights;
}

}  // namespace correlation_fft
