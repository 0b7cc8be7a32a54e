// The base of the multirate blocks' code generators: every output and initialize function they
// finish (and update function, for the generators that write one) has its index arithmetic
// wrapped like C (any integer target, velcg_base/index_wrapping.h); the work vectors are read flat; the
// FIR generators declare the knobs of their three custom types and run on the types of their
// rules. Header-only, for the generators' targets, which link the code-generation base.
#pragma once

#include <DSPTesCommon.h>
#include <multirate/fir_type_rules.h>
#include <velcg_base/index_wrapping.h>
#include <velcg_base/velcg_base.h>

#include <cstdint>
#include <string>
#include <tuple>

namespace multirate {

class IndexWrappingGenerator
    : public YUtil::IndexWrappingContext<YUtil::VELCG_Base, YUtil::IndexTargets::AnyInteger> {
 public:
  using IndexWrappingContext::IndexWrappingContext;

 protected:

  // Work vector index as a flat number or index vector; a local signed 32-bit index.
  CG::NumRef work(int index) { return toStaticSingletonMatrix(getDWorkNumRef(index), 1); }
  CG::IdxRef indexWork(int index) { return toStaticSingletonMatrix(getDWorkIdxRef(index), 1); }
  CG::IdxRef idx(const std::string &name) { return localIdxVar(sint32T(), name); }

  // Coefficients from port 1 (H) into the polyphase buffer (P): row r of rows takes H[start],
  // H[start + rows], ... below count, from position r * rowLength on, where start is r, or
  // rows - 1 - r for reversedRows; the positions past count keep their zeros. r, pos and k are
  // the caller's loop, position and coefficient indices.
  void emitPortCoefficientReorder(const CG::NumRef &P, const CG::NumRef &H, int64_t rows, int64_t rowLength,
                                  int64_t count, bool reversedRows, const CG::IdxRef &r, const CG::IdxRef &pos,
                                  const CG::IdxRef &k, const char *file, int line) {
    beginCFor(r = int64_t(0), r < rows, ++r, file, line);
    append(pos = r * rowLength, file, line);
    if (reversedRows)
      append(k = (rows - 1) - r, file, line);
    else
      append(k = CG::IdxVal(r), file, line);
    beginWhile(k < count, file, line);
    append(P[pos] = H[k], file, line);
    append(++pos, file, line);
    append(k += rows, file, line);
    endWhile(file, line);
    endCFor(file, line);
  }

  // The accelerated kernels' coefficients: each of rows branches of rowLength (h) reversed into
  // hf; i and j are the caller's loop indices.
  void emitPolyphaseFlip(const CG::NumRef &hf, const CG::NumRef &h, int64_t rows, int64_t rowLength,
                         const CG::IdxRef &i, const CG::IdxRef &j, const char *file, int line) {
    append("Flip the polyphase buffer", file, line);
    beginCFor(i = int64_t(0), i < rows, ++i, file, line);
    const CG::IdxRef indx = localIdxVar(sint32T(), "indx", i * rowLength, file, line);
    beginCFor(j = int64_t(0), j < rowLength, ++j, file, line);
    append(hf[indx + j] = h[indx + rowLength - j - int64_t(1)], file, line);
    endCFor(file, line);
    endCFor(file, line);
  }

  // The product, accumulator and output types the model may customise.
  void declareCustomTypeKnobs() {
    declareKnob("CustomProductDataType");
    declareKnob("CustomAccumulatorDataType");
    declareKnob("CustomOutputDataType");
  }
};

class IndexWrappingUpdateGenerator : public IndexWrappingGenerator {
 public:
  using IndexWrappingGenerator::IndexWrappingGenerator;

 protected:
  void update() override { wrappedUpdate(); }
};

// The FIR generators (decimation, interpolation, rate conversion) on either base: the
// accumulator and product types in the output's complexity, the accumulator's real type
// (floating when it is a floating type), the custom-type knobs, sums in the accumulator type and
// the functions every one of them writes.
template <class Base>
class FirGenerator : public Base {
 public:
  FirGenerator(TesStruct *S, void *velBlock, int accumTypeId, int prodTypeId, int rounding, int overflow)
      : Base(S, velBlock, rounding, overflow) {
    const int complexOut = DSPTesCommon::isOutputComplex(S, 0) ? 1 : 0;
    accumType = CG::Type::cast(this->getVelBlock()->getType(accumTypeId, 1, complexOut));
    prodType = CG::Type::cast(this->getVelBlock()->getType(prodTypeId, 1, complexOut));
    accumReal = CG::Type::cast(this->getVelBlock()->getType(accumTypeId, 1, 0));
    floating = accumReal.isFloat();
    this->declareCustomTypeKnobs();
  }

 protected:
  // acc + product; in fixed point the product enters the accumulator's type first.
  CG::NumVal accumulate(const CG::NumVal &acc, const CG::NumVal &product) {
    if (floating) return acc + product;
    const CG::Type target =
        product.getValType().isComplex() ? CG::TypeFactory::complexType(accumReal) : accumReal;
    return acc + CG::NumVal(this->convert(product.node(), target), this);
  }
  // Output, initialize, start and terminate functions.
  void hasFirFunctions() {
    this->hasOutputFcn(true);
    this->hasInitializeFcn(true);
    this->hasStartFcn(true);
    this->hasTerminateFcn(true);
  }

  CG::Type accumType, prodType, accumReal;
  bool floating = true;
};

using FirGeneratorBase = FirGenerator<IndexWrappingGenerator>;
using FirUpdateGeneratorBase = FirGenerator<IndexWrappingUpdateGenerator>;

// Runs generator Gen, built on (S, velBlock, record..., accumulator id, product id, rounding,
// overflow) with the types of the rules; nothing when they cannot be formed (the error status is
// set). makeRecord, called after the types, gives the generator's record arguments as a tuple.
template <class Gen, class MakeRecord>
void runGenerator(TesStruct *S, void *velBlock, const FirTypeRules &rules, bool fixedPointPath,
                  MakeRecord makeRecord) {
  GeneratorTypes t{};
  if (!generatorTypes(S, rules, fixedPointPath, &t)) return;
  std::apply(
      [&](const auto &...record) {
        Gen generator(S, velBlock, record..., t.accumulatorId, t.productId, t.rounding, t.overflow);
        generator.constructCode();
      },
      makeRecord());
}

}  // namespace multirate
