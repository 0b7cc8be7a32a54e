// The base of the multirate blocks' code generators: every output and initialize function they
// finish (and update function, for the generators that write one) has its index arithmetic
// wrapped like C (YUtil::VELCG_Base::wrapIndexArithmetic); the work vectors are read flat; the
// FIR generators declare the knobs of their three custom types and run on the types of their
// rules. Header-only, for the generators' targets, which link the code-generation base.
#pragma once

#include <DSPTesCommon.h>
#include <multirate/fir_type_rules.h>
#include <velcg_base/velcg_base.h>

#include <string>
#include <tuple>

namespace multirate {

class IndexWrappingGenerator : public YUtil::VELCG_Base {
 public:
  using YUtil::VELCG_Base::VELCG_Base;

 protected:
  void output() override {
    DSPCG::CoreCtx::output();
    wrapIndexArithmetic(function());
  }
  void initialize() override {
    DSPCG::CoreCtx::initialize();
    wrapIndexArithmetic(function());
  }

  // Work vector index as a flat number or index vector; a local signed 32-bit index.
  CG::NumRef work(int index) { return toStaticSingletonMatrix(getDWorkNumRef(index), 1); }
  CG::IdxRef indexWork(int index) { return toStaticSingletonMatrix(getDWorkIdxRef(index), 1); }
  CG::IdxRef idx(const std::string &name) { return localIdxVar(sint32T(), name); }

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
  void update() override {
    DSPCG::CoreCtx::update();
    wrapIndexArithmetic(function());
  }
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
