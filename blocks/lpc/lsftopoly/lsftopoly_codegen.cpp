// Generated code of the LSF/LSP to polynomial block: an output function that converts
// frequencies to cosines in place where needed and calls, per channel, the reusable polynomial
// function ("VKDSP_Lsp2Poly_Evenord_<T>" or "..._Oddord_<T>"), which calls the factor product
// ("VKDSP_Lsp2Poly_getlsppol_<T>"). The operations are the simulation kernels', in the same order;
// a product of no factors is f[0] = 1 alone.
#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <cg/intrinsics.h>

#include "common/codegen_names.h"
#include "common/lpc_params.h"
#include "lsftopoly_codegen.h"

namespace lpc::lsftopoly {

namespace {

class Lsp2PolyGetlsppolGen : public DSPCG::LibGenerator {
 public:
  Lsp2PolyGetlsppolGen(DSPCG::ConstructionFacade &caller, Type t) : LibGenerator(caller), t_(t) {
    setInput(pointerT(t), "lsp", true);
    setInput(pointerT(t), "f");
    setInput(sint32T(), "P");
    setFcnName(getRegisteredUtilityName("VKDSP_Lsp2Poly_getlsppol_" + floatTypeSymbol(t)));
  }
  // f[0 .. P/2]: the first half of the product of the P/2 factors of lsp[0], lsp[2], ...
  void generate() override {
    const NumRef lsp = getInputNumRef(0), f = getInputNumRef(1);
    const IdxRef p = getInputIdxRef(2);
    const NumRef b = localNumVar(t_, "b");
    const IdxRef i = localIdxVar(sint32T(), "i"), j = localIdxVar(sint32T(), "j");
    const NumRef one = localNumVar(t_, "one", 1, HERE), two = localNumVar(t_, "two", 2, HERE);
    append(f[int64_t(0)] = one, HERE);
    beginIf(p / 2 >= int64_t(1), HERE);
    append(f[int64_t(1)] = multiply(-two, lsp[int64_t(0)], t_), HERE);
    beginCFor(i = int64_t(2), i <= p / 2, ++i, HERE);
    append(b = multiply(-two, lsp[2 * i - 2], t_), HERE);
    append(f[i] = multiply(b, f[i - 1], t_) + multiply(two, f[i - 2], t_), HERE);
    beginCFor(j = i - 1, j > int64_t(1), --j, HERE);
    append(f[j] = f[j] + (multiply(b, f[j - 1], t_) + f[j - 2]), HERE);
    endCFor(HERE);
    append(f[int64_t(1)] = f[int64_t(1)] + b, HERE);
    endCFor(HERE);
    endIf(HERE);
  }

 private:
  Type t_;
};

class Lsp2PolyGen : public DSPCG::LibGenerator {
 public:
  Lsp2PolyGen(DSPCG::ConstructionFacade &caller, Type t, bool even) : LibGenerator(caller), t_(t), even_(even) {
    setInput(pointerT(t), "lsp");  // not read-only: the factor products take &lsp[1]
    setInput(sint32T(), "P");
    setInput(pointerT(t), "g1");
    setInput(pointerT(t), "g2");
    setInput(pointerT(t), "Az");
    setFcnName(getRegisteredUtilityName(std::string("VKDSP_Lsp2Poly_") + (even ? "Evenord" : "Oddord") + "_" +
                                        floatTypeSymbol(t)));
  }
  void generate() override {
    const NumRef lsp = getInputNumRef(0), g1 = getInputNumRef(2), g2 = getInputNumRef(3), az = getInputNumRef(4);
    const IdxRef p = getInputIdxRef(1);
    const IdxRef i = localIdxVar(sint32T(), "i"), j = localIdxVar(sint32T(), "j");
    const NumRef one = localNumVar(t_, "one", 1, HERE), zero = localNumVar(t_, "zero", 0, HERE);
    const NumRef half = localNumVar(t_, "half", 0.5, HERE);
    factorProduct(lsp, 0, g1, even_ ? IdxVal(p) : p + 1);
    factorProduct(lsp, 1, g2, p);
    beginCFor(i = p / 2, even_ ? (i > int64_t(0)) : (i > int64_t(1)), --i, HERE);
    if (even_) {
      append(g1[i] = g1[i] + g1[i - 1], HERE);
      append(g2[i] = g2[i] - g2[i - 1], HERE);
    } else {
      append(g2[i] = g2[i] - g2[i - 2], HERE);
    }
    endCFor(HERE);
    if (!even_) append(g2[(p + 1) / 2] = zero, HERE);
    append(az[int64_t(0)] = one, HERE);
    append(j = p, HERE);
    beginCFor(i = int64_t(1), i <= p / 2, ++i, HERE);
    append(az[i] = multiply(half, g1[i] + g2[i], t_), HERE);
    append(az[j] = multiply(half, g1[i] - g2[i], t_), HERE);
    append(--j, HERE);
    endCFor(HERE);
    if (!even_) append(az[(p + 1) / 2] = multiply(half, g1[(p + 1) / 2], t_), HERE);
  }

 private:
  void factorProduct(const NumRef &lsp, int64_t offset, const NumRef &f, const IdxVal &count) {
    Lsp2PolyGetlsppolGen gen(*this, t_);
    append(GenericVal(gen.callOutline({addressOf(lsp[offset]), addressOf(f[int64_t(0)]), count})), HERE);
  }
  Type t_;
  bool even_;
};

class CGLSP2POLY : public DSPCG::CoreCtx {
 public:
  CGLSP2POLY(void *host, int order, int channels, int kind)
      : CoreCtx(host, 3, 0), order_(order), channels_(channels), kind_(kind) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override {
    const NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1), y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    const NumRef g1 = toStaticSingletonMatrix(getDWorkNumRef(0), 1), g2 = toStaticSingletonMatrix(getDWorkNumRef(1), 1);
    const Type t = matrixBaseT(g1);
    const IdxRef uIdx = localIdxVar(sint32T(), "uptrIdx", 0, HERE), yIdx = localIdxVar(sint32T(), "yptrIdx", 0, HERE);
    const IdxRef ch = localIdxVar(sint32T(), "iCh"), i = localIdxVar(sint32T(), "i");
    const NumRef twoPi = localNumVar(t, "twoPi", 6.283185307179586, HERE);
    beginCFor(ch = int64_t(0), ch < int64_t(channels_), ++ch, HERE);
    if (kind_ != 1) {
      CG::Function *cos = CG::IntrinsicFcn::lookup(context(), CG::Intrinsic::Cos, t);
      beginCFor(i = int64_t(0), i < int64_t(order_), ++i, HERE);
      const NumVal x = kind_ == 2 ? multiply(twoPi, u[uIdx + i], t) : NumVal(u[uIdx + i]);
      append(y[yIdx + i] = callNumVal(cos, {x}), HERE);
      endCFor(HERE);
    }
    const IdxRef p = localIdxVar(sint32T(), "P", order_, HERE);
    Lsp2PolyGen gen(*this, t, order_ % 2 == 0);
    const NumVal pairs = kind_ == 1 ? addressOf(u[uIdx]) : addressOf(y[yIdx]);
    append(GenericVal(gen.callOutline({pairs, p, addressOf(g1[int64_t(0)]), addressOf(g2[int64_t(0)]), addressOf(y[yIdx])})),
           HERE);
    append(uIdx += int64_t(order_), HERE);
    append(yIdx += int64_t(order_ + 1), HERE);
    endCFor(HERE);
  }

 private:
  int order_, channels_, kind_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  int order = 0, channels = 0;
  DSPTesCommon::getInportSamplesAndChannels(S, 0, &order, &channels);
  CGLSP2POLY generator(hostData, order, channels, paramInt(S, 0));
  generator.constructCode();
}

}  // namespace lpc::lsftopoly
