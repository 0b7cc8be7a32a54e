// Code generation of the convolution and correlation block: the entry, which builds the time- or
// frequency-domain generator, and the time-domain generator. Its output function loops over the
// channels and, for every output row, forms the sum over the overlap of the two columns in a
// local accumulator of the block's accumulator type (products in its product-output type).
#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <entry/integer_as_fixpt.h>

#include "../convcorr_block.h"
#include "../convcorr_build.h"
#include "convcorr_fd_velcg.h"

namespace convcorr {

namespace {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

const char *const F = "dsp/blocks/blk_convcorr.cpp";

class CGConvCorrTimeDomain : public DSPCG::CoreCtx {
 public:
  CGConvCorrTimeDomain(TesStruct *S, void *hostData, int in1Rows, bool in1MultiChannel, int in2Rows,
                       bool in2MultiChannel, int outRows, int outCols)
      : CoreCtx(hostData, blockRoundingMode(S), blockOverflowMode(S)), instance_(S), in1Rows_(in1Rows),
        in1MultiChannel_(in1MultiChannel), in2Rows_(in2Rows), in2MultiChannel_(in2MultiChannel), outRows_(outRows),
        outCols_(outCols) {
    using namespace DSPTesCommon;
    int accId = tqGetOutputPortDataType(S, 0), prodId = accId;
    // Integer and fixed-point inputs compute in the block's accumulator and product-output
    // types, as the fixed-point run time does.
    if (!isInputFloat(S, 0)) {
      int wl = 0, fl = 0;
      getConvCorrAccumulatorWordFracLength(S, &wl, &fl);
      if (hasError(S)) return;
      const int isSigned = isInputPortSigned(S, 0) || isInputPortSigned(S, 1) ? 1 : 0;
      accId = dspGetFixPtDataTypeIDFromAttribs(S, isSigned, wl, fl, 2);
      getConvCorrProductOutputWordFracLength(S, &wl, &fl);
      if (hasError(S)) return;
      prodId = dspGetFixPtDataTypeIDFromAttribs(S, isSigned, wl, fl, 2);
      if (hasError(S)) return;
    }
    VELCG::CGIR_Block_IF *b = getVelBlock();
    setDefaultAccumType(b->getType(accId, 1, isOutputComplex(S, 0) ? 1 : 0));
    setDefaultProdType(b->getType(prodId, 1, 0));
    // The run time forms every product with input 1's values and conjugates input 2's, with the
    // block's modes (a built-in integer input is fixed point of its width with fraction length
    // 0). A built-in integer input keeps its integer values whatever the model's override: input
    // 1's products stay in the product and accumulator settings without the override. A
    // fixed-point input under the scaled-double override is no integer: it computes in double.
    in1Integer_ = entry::isBuiltinIntegerType(tqGetInputPortDataType(S, 0));
    if (in1Integer_) {
      int wl = 0, fl = 0;
      const int isSigned = isInputPortSigned(S, 0) || isInputPortSigned(S, 1) ? 1 : 0;
      getConvCorrAccumulatorWordFracLength(S, &wl, &fl);
      ownAccumType_ = b->getType(dspGetFixPtDataTypeIDFromAttribs(S, isSigned, wl, fl, 1), 1,
                                 isOutputComplex(S, 0) ? 1 : 0);
      getConvCorrProductOutputWordFracLength(S, &wl, &fl);
      ownProdType_ = b->getType(dspGetFixPtDataTypeIDFromAttribs(S, isSigned, wl, fl, 1), 1, 0);
    }
  }

  void config() override { hasOutputFcn(true); }

  void generateOutputFcn() override {
    const bool correlation = paramInt(instance_, param::kOperation) == 1;
    // A complex input 1 convolved with a real input 2 is summed with the real operand first, as
    // the run-time kernel does (same value, same rounding).
    const bool swap = !correlation && DSPTesCommon::isInputComplex(instance_, 0) &&
                      !DSPTesCommon::isInputComplex(instance_, 1);
    const int portA = swap ? 1 : 0, portB = 1 - portA;
    const int n1 = swap ? in2Rows_ : in1Rows_, n2 = swap ? in1Rows_ : in2Rows_;
    const bool m1 = swap ? in2MultiChannel_ : in1MultiChannel_, m2 = swap ? in1MultiChannel_ : in2MultiChannel_;

    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef c = localIdxVar(sint32T(), "c");
    IdxRef inA = localIdxVar(sint32T(), "inA", 0, F, __LINE__);
    IdxRef inB = localIdxVar(sint32T(), "inB", 0, F, __LINE__);
    IdxRef out = localIdxVar(sint32T(), "out", 0, F, __LINE__);
    NumRef Y = toStaticSingletonMatrix(getOutputNumRefAsMatrix(0), 1);
    NumRef acc = localNumVar(defaultAccumType(), "acc");
    beginCFor(c = int64_t(0), c < idxConst(outCols_), ++c, F, __LINE__);
    {
      NumRef U1 = toStaticSingletonMatrix(getInputNumRefAsMatrix(portA), 1);
      NumRef U2 = toStaticSingletonMatrix(getInputNumRefAsMatrix(portB), 1);
      // Passed to the host's conv/corr routine, when the host has one; initialised so that the
      // call never reads an unset value.
      NumRef tAccu = localNumVar(defaultAccumType(), "tAccu", 0, F, __LINE__);
      NumRef tProd = localNumVar(defaultProdType(), "tProd", 0, F, __LINE__);
      emitLibraryCall(U1, U2, Y, tAccu, tProd, n1, n2, correlation);
      beginCFor(i = int64_t(0), i < idxConst(outRows_), ++i, F, __LINE__);
      if (correlation)
        emitCorrelationSum(U1, U2, inA, inB, i, acc, n1, n2);
      else
        emitConvolutionSum(U1, U2, inA, inB, i, acc, n1, n2);
      append(Y[out] = acc, F, __LINE__);
      append(++out, F, __LINE__);
      endCFor(F, __LINE__);
      if (m1) append(inA += int64_t(n1), F, __LINE__);
      if (m2) append(inB += int64_t(n2), F, __LINE__);
    }
    endCFor(F, __LINE__);
  }

 private:
  void emitLibraryCall(const NumRef &U1, const NumRef &U2, const NumRef &Y, const NumRef &tAccu, const NumRef &tProd,
                       int n1, int n2, bool correlation) {
    const Type s32 = sint32T();
    const CG::MathModes modes(0, 4);
    CG::Function *f = CG::LibraryFcn::lookup(
        context(), CG::AlgorithmIntrinsic::ConvCorr,
        {U1.getValType(), U2.getValType(), Y.getValType(), defaultAccumType(), defaultProdType(), s32, s32, s32, s32,
         s32},
        {}, &modes, nullptr);
    // The row loops below compute the result; a host without the routine gets no call.
    if (!f) return;
    append(callNumVal(f, {addressOf(U1[int64_t(0)]), addressOf(U2[int64_t(0)]), addressOf(Y[int64_t(0)]), tAccu,
                          tProd, idxConst(n1), idxConst(n2), idxConst(correlation ? 1 : 0),
                          idxConst(getNumRoundingMode()), idxConst(getNumOverflowMode())}),
           F, __LINE__);
  }

  // Element k of input 2 as the correlation reads it: conjugated when complex.
  NumVal conjugated(const NumRef &U2, const IdxVal &k) {
    if (!containsComplexType(U2.getValType())) return U2[k];
    return complexConjugate(U2[k]);
  }

  // A term: the product of input 1's element and input 2's, as input 1's values form it.
  NumVal product(const NumVal &a, const NumVal &b) {
    if (!in1Integer_) return a * b;
    const Type accum = defaultAccumType(), prod = defaultProdType();
    setDefaultAccumType(ownAccumType_);
    setDefaultProdType(ownProdType_);
    // Typed explicitly: a floating input 2 (a scaled double) must not make the product floating.
    CG::Builder &builder = *this;
    CG::Node *x = a.node(), *y = b.node();
    const bool cx = CG::NodeType(x).isComplex(), cy = CG::NodeType(y).isComplex();
    CG::Node *r = cx && cy ? builder.multiply(x, y, ownProdType_, ownAccumType_.scalarBase())
                       : builder.binary(CG::Op::Mul, x, y,
                                        cx || cy ? CG::TypeFactory::complexType(ownProdType_) : ownProdType_);
    const NumVal p(r, &builder);
    setDefaultAccumType(accum);
    setDefaultProdType(prod);
    return p;
  }

  // acc = first term, then acc += the others with j ascending up to jEnd.
  template <class Term>
  void emitGeneralSum(const IdxRef &i, const IdxVal &t, int64_t L, const NumRef &acc, Term term) {
    IdxRef j = localIdxVar(sint32T(), "j");
    IdxRef jEnd = localIdxVar(sint32T(), "jEnd");
    append(j = logicalCondition(t > int64_t(0), t, idxConst(0)), F, __LINE__);
    append(jEnd = logicalCondition(i < L, i, idxConst(L)), F, __LINE__);
    append(acc = term(j), F, __LINE__);
    append(++j, F, __LINE__);
    beginWhile(j <= jEnd, F, __LINE__);
    // Each term enters the sum converted into the accumulator's type, as the run time's running
    // sum takes it (a term that overflows the accumulator saturates or wraps before the addition).
    append(acc += cast(term(j), CG::NodeType(acc.node()).elementType()), F, __LINE__);
    append(++j, F, __LINE__);
    endWhile(F, __LINE__);
  }

  void emitConvolutionSum(const NumRef &U1, const NumRef &U2, const IdxRef &inA, const IdxRef &inB, const IdxRef &i,
                          const NumRef &acc, int n1, int n2) {
    if (n1 == 1) return append(acc = product(U1[inA], U2[inB + i]), F, __LINE__);
    if (n2 == 1) return append(acc = product(U1[inA + i], U2[inB]), F, __LINE__);
    emitGeneralSum(i, i - int64_t(n1 - 1), n2 - 1, acc,
                   [&](const IdxRef &j) { return product(U1[inA + i - j], U2[inB + j]); });
  }

  void emitCorrelationSum(const NumRef &U1, const NumRef &U2, const IdxRef &inA, const IdxRef &inB, const IdxRef &i,
                          const NumRef &acc, int n1, int n2) {
    if (n1 == 1) return append(acc = product(U1[inA], conjugated(U2, inB + int64_t(n2 - 1) - i)), F, __LINE__);
    if (n2 == 1) return append(acc = product(U1[inA + i], conjugated(U2, inB)), F, __LINE__);
    const IdxVal t = i - int64_t(n2 - 1);
    emitGeneralSum(i, t, n1 - 1, acc,
                   [&](const IdxRef &j) { return product(U1[inA + j], conjugated(U2, inB + j - t)); });
  }

  TesStruct *instance_;
  bool in1Integer_ = false;
  Type ownAccumType_, ownProdType_;  // input 1's, for an integer input 1
  int in1Rows_;
  bool in1MultiChannel_;
  int in2Rows_;
  bool in2MultiChannel_;
  int outRows_;
  int outCols_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  const PortGeometry g1 = inputGeometry(S, 0), g2 = inputGeometry(S, 1), out = outputGeometry(S, 0);
  if (selectComputationDomain(S, g1.rows, g2.rows) == kFrequencyDomain) {
    generateFrequencyDomainCode(S, hostData);
    return;
  }
  CGConvCorrTimeDomain generator(S, hostData, g1.rows, g1.multiChannel(), g2.rows, g2.multiChannel(), out.rows,
                                 out.channels);
  // A type that did not resolve leaves the error standing and no code.
  if (hasError(S)) return;
  generator.constructCode();
}

}  // namespace convcorr
