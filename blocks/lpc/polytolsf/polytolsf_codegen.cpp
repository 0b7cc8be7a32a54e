// Generated code of the polynomial to LSF/LSP block: an output function that per channel
// normalises where asked, forms G1 and G2 ("VKDSP_Poly2Lsp_computeG2andG2_Even|Odd_<T>"), runs
// the root search ("VKDSP_Poly2Lsp_<T>", or the LSF wrappers "VKDSP_Poly2Lsfn_<T>" and
// "VKDSP_Poly2Lsfr_<T>", with the evaluator "VKDSP_Poly2Lsp_chebysolve_<T>") and fills or holds a
// channel with too few values; with the hold option an initialize function fills the held vector.
// The search stores at most M1 + M2 = P values, like the simulation, and the evaluator of a
// polynomial of degree 0 returns 0.5 and stores nothing.
#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <cg/intrinsics.h>

#include "common/codegen_names.h"
#include "common/first_coefficient_handlers.h"
#include "common/lpc_messages.h"
#include "kernels/poly_to_lsf_kernels.h"
#include "polytolsf_codegen.h"
#include "polytolsf_methods.h"
#include "polytolsf_params.h"

namespace lpc::polytolsf {

namespace {

class Poly2LspChebysolveGen : public DSPCG::LibGenerator {
 public:
  Poly2LspChebysolveGen(DSPCG::ConstructionFacade &caller, Type t) : LibGenerator(caller), t_(t) {
    setInput(pointerT(t), "b");
    setInput(t, "x");
    setInput(pointerT(t), "f");
    setInput(sint32T(), "N");
    setOutput(t, "returnval");
    setFcnName(getRegisteredUtilityName("VKDSP_Poly2Lsp_chebysolve_" + floatTypeSymbol(t)));
  }
  void generate() override {
    const NumRef b = getInputNumRef(0), x = getInputNumRef(1), f = getInputNumRef(2), y = getOutputNumRef(0);
    const IdxRef n = getInputIdxRef(3);
    const IdxRef k = localIdxVar(sint32T(), "k");
    const NumRef two = localNumVar(t_, "two", 2, HERE);
    beginIf(n < int64_t(1), HERE);
    append(y = 0.5, HERE);
    beginElse(HERE);
    append(b[n - 1] = 1.0, HERE);
    append(b[n] = 0.0, HERE);
    beginCFor(k = n - 2, k >= int64_t(0), --k, HERE);
    append(b[k] = (multiply(multiply(two, x, t_), b[k + 1], t_) - b[k + 2]) + f[n - 1 - k], HERE);
    endCFor(HERE);
    append(y = (multiply(x, b[int64_t(0)], t_) - b[int64_t(1)]) + division(f[n], two, t_), HERE);
    endIf(HERE);
  }

 private:
  Type t_;
};

class Poly2LspGen : public DSPCG::LibGenerator {
 public:
  Poly2LspGen(DSPCG::ConstructionFacade &caller, Type t, int kind) : LibGenerator(caller), t_(t), kind_(kind) {
    setInput(pointerT(t), "lsp");
    setInput(pointerT(t), "G1");
    setInput(pointerT(t), "G2");
    for (const char *name : {"NSteps", "NBisects", "M1", "M2"}) setInput(sint32T(), name);
    setInput(pointerT(t), "bptr");
    if (kind != 1) setInput(sint32T(), "P");
    setOutput(sint32T(), "nf");
    static const char *const names[] = {"Lsp", "Lsfn", "Lsfr"};
    setFcnName(getRegisteredUtilityName(std::string("VKDSP_Poly2") + names[kind - 1] + "_" + floatTypeSymbol(t)));
  }
  void generate() override {
    if (kind_ == 1)
      buildSearch();
    else
      buildWrapper();
  }

 private:
  // y = the current polynomial (G1 while ip is 0, else G2) at x.
  void evaluate(const NumRef &y, const NumVal &x, const IdxRef &ip) {
    const NumRef b = getInputNumRef(7), g1 = getInputNumRef(1), g2 = getInputNumRef(2);
    beginIf(ip == int64_t(0), HERE);
    {
      Poly2LspChebysolveGen gen(*this, t_);
      append(y = gen.callOutlineNumVal({addressOf(b[int64_t(0)]), x, addressOf(g1[int64_t(0)]), getInputIdxRef(5)}), HERE);
    }
    beginElse(HERE);
    {
      Poly2LspChebysolveGen gen(*this, t_);
      append(y = gen.callOutlineNumVal({addressOf(b[int64_t(0)]), x, addressOf(g2[int64_t(0)]), getInputIdxRef(6)}), HERE);
    }
    endIf(HERE);
  }

  void buildSearch() {
    const NumRef lsp = getInputNumRef(0);
    const IdxRef nSteps = getInputIdxRef(3), nBisects = getInputIdxRef(4), m1 = getInputIdxRef(5), m2 = getInputIdxRef(6);
    const IdxRef nf = getOutputIdxRef(0);
    const NumRef zero = localNumVar(t_, "zero", 0, HERE), one = localNumVar(t_, "one", 1, HERE);
    const NumRef two = localNumVar(t_, "two", 2, HERE);
    append("number of found frequencies", HERE);
    append(nf = int64_t(0), HERE);
    append("indicator for f1 or f2", HERE);
    const IdxRef ip = localIdxVar(sint32T(), "ip", 0, HERE);
    const IdxRef indx = localIdxVar(sint32T(), "indx", 0, HERE);
    const NumRef j = localNumVar(t_, "j", 1, HERE), delta = localNumVar(t_, "delta");
    append(delta = division(two, cast(NumVal(nSteps), t_), t_), HERE);
    const NumRef xlow = localNumVar(t_, "xlow"), ylow = localNumVar(t_, "ylow");
    append(xlow = one, HERE);
    evaluate(ylow, xlow, ip);
    const NumRef xhigh = localNumVar(t_, "xhigh"), yhigh = localNumVar(t_, "yhigh"), temp = localNumVar(t_, "temp");
    const IdxRef i = localIdxVar(sint32T(), "i");
    const NumRef xint = localNumVar(t_, "xint"), xmid = localNumVar(t_, "xmid"), ymid = localNumVar(t_, "ymid");
    const NumRef temp1 = localNumVar(t_, "temp1");
    // At most M1 + M2 = P values: a further sign change of an odd order comes only from rounding.
    beginWhile((nf < m1 + m2) && (indx < nSteps), HERE);
    append(j = j - delta, HERE);
    append(indx += int64_t(1), HERE);
    append(xhigh = xlow, HERE);
    append(yhigh = ylow, HERE);
    append(xlow = j, HERE);
    evaluate(ylow, xlow, ip);
    append(temp = multiply(ylow, yhigh, t_), HERE);
    beginIf(temp < zero, HERE);
    append("this indicates that there exists a root between xlow and xhigh\n sub-divide this interval further and find "
           "out exact root",
           HERE);
    beginCFor(i = int64_t(0), i < nBisects, ++i, HERE);
    append(xmid = division(xlow + xhigh, two, t_), HERE);
    evaluate(ymid, xmid, ip);
    append(temp1 = multiply(ylow, ymid, t_), HERE);
    beginIf(temp1 <= zero, HERE);
    append(yhigh = ymid, HERE);
    append(xhigh = xmid, HERE);
    beginElse(HERE);
    append(ylow = ymid, HERE);
    append(xlow = xmid, HERE);
    endIf(HERE);
    endCFor(HERE);
    append("Linear interpolation\nxint = xlow - ylow*(xhigh-xlow)/(yhigh-ylow);", HERE);
    beginIf((yhigh - ylow) == zero, HERE);
    append(xint = xlow, HERE);
    beginElse(HERE);
    append(xint = xlow - multiply(ylow, division(xhigh - xlow, yhigh - ylow, t_), t_), HERE);
    endIf(HERE);
    append(lsp[nf] = xint, HERE);
    append(++nf, HERE);
    append(xlow = xint, HERE);
    append(ip = int64_t(1) - ip, HERE);
    evaluate(ylow, xlow, ip);
    endIf(HERE);
    endWhile(HERE);
  }

  void buildWrapper() {
    const NumRef lsp = getInputNumRef(0), g1 = getInputNumRef(1), g2 = getInputNumRef(2), b = getInputNumRef(7);
    const IdxRef nf = getOutputIdxRef(0), p = getInputIdxRef(8);
    const IdxRef lspIdx = localIdxVar(sint32T(), "lspIdx", 0, HERE);
    {
      Poly2LspGen search(*this, t_, 1);
      append(nf = search.callOutlineIdxVal({addressOf(lsp[lspIdx]), addressOf(g1[int64_t(0)]), addressOf(g2[int64_t(0)]),
                                            getInputIdxRef(3), getInputIdxRef(4), getInputIdxRef(5), getInputIdxRef(6),
                                            addressOf(b[int64_t(0)])}),
             HERE);
    }
    CG::Function *acos = CG::IntrinsicFcn::lookup(context(), CG::Intrinsic::Acos, t_);
    const IdxRef i = localIdxVar(sint32T(), "i");
    beginCFor(i = int64_t(0), i < p, ++i, HERE);
    if (kind_ == 2) {
      const NumRef twoPi = localNumVar(t_, "twoPi", 6.283185307179586, HERE);
      append(lsp[i] = division(callNumVal(acos, {lsp[i]}), twoPi, t_), HERE);
    } else {
      append(lsp[i] = callNumVal(acos, {lsp[i]}), HERE);
    }
    endCFor(HERE);
  }

  Type t_;
  int kind_;
};

class Poly2LspComputeG1G2Gen : public DSPCG::LibGenerator {
 public:
  Poly2LspComputeG1G2Gen(DSPCG::ConstructionFacade &caller, Type t, bool even) : LibGenerator(caller), t_(t), even_(even) {
    setInput(pointerT(t), "G1");
    setInput(pointerT(t), "G2");
    setInput(pointerT(t), "lpc");
    setInput(sint32T(), "orderLPC");
    setInput(sint32T(), "M1");
    if (!even) setInput(sint32T(), "M2");
    setFcnName(getRegisteredUtilityName(std::string("VKDSP_Poly2Lsp_computeG2andG2_") + (even ? "Even" : "Odd") + "_" +
                                        floatTypeSymbol(t)));
  }
  void generate() override {
    const NumRef g1 = getInputNumRef(0), g2 = getInputNumRef(1), lpc = getInputNumRef(2);
    const IdxRef order = getInputIdxRef(3), m1 = getInputIdxRef(4);
    const IdxRef i = localIdxVar(sint32T(), "i");
    append(g1[int64_t(0)] = 1.0, HERE);
    append(g2[int64_t(0)] = 1.0, HERE);
    if (even_) {
      beginCFor(i = int64_t(1), i <= m1, ++i, HERE);
      append(g1[i] = (lpc[i] + lpc[order + 1 - i]) - g1[i - 1], HERE);
      append(g2[i] = (lpc[i] - lpc[order + 1 - i]) + g2[i - 1], HERE);
      endCFor(HERE);
      return;
    }
    const IdxRef m2 = getInputIdxRef(5);
    append("length(G1) = M1+1 = (orderLPC+1)/2+1", HERE);
    beginCFor(i = int64_t(1), i <= m1, ++i, HERE);
    append(g1[i] = lpc[i] + lpc[order + 1 - i], HERE);
    endCFor(HERE);
    append("length(G2) = P, partial result in G2 of length P+1", HERE);
    beginIf(m2 >= int64_t(1), HERE);
    append(g2[int64_t(1)] = lpc[int64_t(1)] - lpc[order], HERE);
    beginCFor(i = int64_t(2), i <= m2, ++i, HERE);
    append(g2[i] = (g2[i - 2] + lpc[i]) - lpc[order + 1 - i], HERE);
    endCFor(HERE);
    endIf(HERE);
  }

 private:
  Type t_;
  bool even_;
};

struct Settings {
  int samples = 0, channels = 0, order = 0, m1 = 0, m2 = 0, kind = 1, nSteps = 2, nBisects = 0;
  bool status = false, hold = false, perChannelHeld = false, userHeld = false, normalize = false;
  int normalizedIndex = 3, userValues = 0;
};

class CGPOLY2LSP : public DSPCG::CoreCtx {
 public:
  CGPOLY2LSP(void *host, const Settings &s) : CoreCtx(host, 3, 0), s_(s) {}
  void config() override {
    hasOutputFcn(true);
    hasInitializeFcn(s_.hold);
  }
  void generateOutputFcn() override;
  void generateInitializeFcn() override;

 private:
  void copyLoop(const NumRef &dst, const IdxVal &dstIdx, const NumRef &src, const IdxVal &srcIdx) {
    const IdxRef i = localIdxVar(sint32T(), "i");
    beginCFor(i = int64_t(0), i < int64_t(s_.order), ++i, HERE);
    append(dst[dstIdx + i] = src[srcIdx + i], HERE);
    endCFor(HERE);
  }
  void computeG1G2(const NumRef &g1, const NumRef &g2, const NumRef &poly, const IdxVal &offset, const IdxRef &m1,
                   const IdxRef &m2) {
    const IdxRef order = localIdxVar(sint32T(), "orderLPC", s_.order, HERE);
    Poly2LspComputeG1G2Gen gen(*this, matrixBaseT(g1), s_.order % 2 == 0);
    std::vector<GenericVal> args{addressOf(g1[int64_t(0)]), addressOf(g2[int64_t(0)]), addressOf(poly[offset]), order, m1};
    if (s_.order % 2 != 0) args.push_back(m2);
    append(GenericVal(gen.callOutline(args)), HERE);
  }
  Settings s_;
};

void CGPOLY2LSP::generateOutputFcn() {
  const NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1), y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
  const IdxRef status = s_.status ? toStaticSingletonMatrix(getOutputIdxRef(1), 1) : localIdxVar(sint32T(), "unusedVar");
  const NumRef held = s_.hold ? toStaticSingletonMatrix(getDWorkNumRef(heldIndex()), 1) : NumRef();
  if (!s_.hold) localIdxVar(sint32T(), "unusedVar");
  const IdxRef aIdx = localIdxVar(sint32T(), "AIdx", 0, HERE), lspIdx = localIdxVar(sint32T(), "lspIdx", 0, HERE);
  const IdxRef statusIdx = localIdxVar(sint32T(), "statusIdx", 0, HERE);
  const IdxRef lastLsp = localIdxVar(sint32T(), "lastLSP", 0, HERE);
  const NumRef norm = s_.normalize ? toStaticSingletonMatrix(getDWorkNumRef(s_.normalizedIndex), 1) : NumRef();
  if (!s_.normalize) localIdxVar(sint32T(), "unusedVar");
  const NumRef cheby = toStaticSingletonMatrix(getDWorkNumRef(2), 1), g1 = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
  const NumRef g2 = toStaticSingletonMatrix(getDWorkNumRef(1), 1);
  const Type t = matrixBaseT(g1);
  const IdxRef chan = localIdxVar(sint32T(), "chanIdx"), i = localIdxVar(sint32T(), "i");
  const NumRef one = localNumVar(t, "one", 1, HERE);
  const IdxRef nSteps = localIdxVar(sint32T(), "NSteps", s_.nSteps, HERE);
  const IdxRef nBisects = localIdxVar(sint32T(), "NBisects", s_.nBisects, HERE);
  const IdxRef m1 = localIdxVar(sint32T(), "M1", s_.m1, HERE), m2 = localIdxVar(sint32T(), "M2", s_.m2, HERE);
  const IdxRef p = localIdxVar(sint32T(), "P", s_.order, HERE), zero = localIdxVar(sint32T(), "zero", 0, HERE);
  beginCFor(chan = int64_t(0), chan < int64_t(s_.channels), ++chan, HERE);
  const IdxRef nf = localIdxVar(sint32T(), "nf");
  if (s_.normalize) {
    beginIf(u[aIdx + 0] != one, HERE);
    append("we need to read in the first value and divide the entire input vector by that value.", HERE);
    beginCFor(i = int64_t(1), i <= p, ++i, HERE);
    append(norm[i] = division(u[aIdx + i], u[aIdx + 0], t), HERE);
    endCFor(HERE);
    append(norm[int64_t(0)] = one, HERE);
    computeG1G2(g1, g2, norm, zero, m1, m2);
    beginElse(HERE);
    computeG1G2(g1, g2, u, aIdx, m1, m2);
    endIf(HERE);
  } else {
    computeG1G2(g1, g2, u, aIdx, m1, m2);
  }
  append("Compute LSP vectors", HERE);
  {
    Poly2LspGen gen(*this, t, s_.kind);
    std::vector<GenericVal> args{addressOf(y[lspIdx]), addressOf(g1[int64_t(0)]), addressOf(g2[int64_t(0)]),
                                 nSteps, nBisects, m1, m2, addressOf(cheby[int64_t(0)])};
    if (s_.kind != 1) args.push_back(p);
    append(nf = gen.callOutlineIdxVal(args), HERE);
  }
  if (!s_.hold) {
    append("Output is LSP", HERE);
    if (s_.status) append(status[statusIdx] = int64_t(1), HERE);
    const double fill = s_.kind == 1 ? -1.0 : s_.kind == 2 ? 0.5 : 3.141592653589793;
    beginCFor(i = nf, i < p, ++i, HERE);
    const NumRef mf = localNumVar(t, "mf", fill, HERE);
    append(y[lspIdx + nf] = mf, HERE);
    append(++nf, HERE);
    if (s_.status) append(status[statusIdx] = int64_t(0), HERE);
    endCFor(HERE);
  } else {
    beginIf(nf < p, HERE);
    append("This means that we didn't find enough LSP/LSFs, thus the given set of LSFs is not correct", HERE);
    if (s_.status) append(status[statusIdx] = int64_t(0), HERE);
    copyLoop(y, lspIdx, held, lastLsp);
    beginElse(HERE);
    append("Now update the lastLSP/LSF vector only if the currect LSP/LSFs are proper, otherwise\n"
           " leave in the same LSP/LSF data which existed",
           HERE);
    if (s_.status) append(status[statusIdx] = int64_t(1), HERE);
    copyLoop(held, lastLsp, y, lspIdx);
    endIf(HERE);
  }
  append(aIdx += int64_t(s_.samples), HERE);
  append(lspIdx += int64_t(s_.order), HERE);
  if (s_.perChannelHeld) append(lastLsp += int64_t(s_.order), HERE);
  if (s_.status) append(++statusIdx, HERE);
  endCFor(HERE);
}

void CGPOLY2LSP::generateInitializeFcn() {
  const NumRef held = toStaticSingletonMatrix(getDWorkNumRef(heldIndex()), 1);
  const Type t = matrixBaseT(held);
  const IdxRef i = localIdxVar(sint32T(), "i");
  if (s_.userHeld) {
    append("Fill in lasLSP vector with user-defined LSP/LSF values", HERE);
    const NumRef prm = toStaticSingletonMatrix(getParamNumRef(2), 1);
    beginCFor(i = int64_t(0), i < int64_t(s_.userValues), ++i, HERE);
    append(held[i] = prm[i], HERE);
    endCFor(HERE);
    return;
  }
  append("Calculate a stable LSP/LSF vector to be used in case when output is invalid.", HERE);
  beginCFor(i = int64_t(0), i < int64_t(s_.order), ++i, HERE);
  const NumRef pi = localNumVar(t, "pi", 3.141592653589793, HERE);
  const NumRef twoPi = localNumVar(t, "twoPi", 6.283185307179586, HERE);
  const NumRef samples = localNumVar(t, "nSampsPerChan", s_.samples, HERE);
  const NumRef w = localNumVar(t, "ip1TpiBySamps");
  append(w = division(multiply(cast(NumVal(i + 1), t), pi, t), samples, t), HERE);
  if (s_.kind == 1) {
    append("Filling up lastLSP vector for the case when output is LSP", HERE);
    CG::Function *cos = CG::IntrinsicFcn::lookup(context(), CG::Intrinsic::Cos, t);
    append(held[i] = callNumVal(cos, {w}), HERE);
  } else if (s_.kind == 2) {
    append("Filling up lastLSP vector for the case when output is LSF normalized", HERE);
    append(held[i] = division(w, twoPi, t), HERE);
  } else {
    append("Filling up lastLSP vector when output is LSF in radians", HERE);
    append(held[i] = w, HERE);
  }
  endCFor(HERE);
}

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  Settings s;
  DSPTesCommon::getInportSamplesAndChannels(S, 0, &s.samples, &s.channels);
  s.order = s.samples - 1;
  s.m1 = kernels::g1Degree(s.order);
  s.m2 = kernels::g2Degree(s.order);
  s.kind = paramInt(S, param::kOutputKind);
  resource_core::BaseMsgID steps, bisections;
  DSPTesCommon::dspParam stepsParam(S, PRODUCT_PREFIX_DSP, param::kSearchSteps,
                                    fragment(steps, "mapBlkNumberOfSearchSteps"));
  if (hasError(S)) return;
  DSPTesCommon::dspParam bisectParam(S, PRODUCT_PREFIX_DSP, param::kBisections,
                                     fragment(bisections, "mapBlkNumberOfBisections"));
  if (hasError(S)) return;
  s.nSteps = static_cast<int>(stepsParam.getRealValueAsDouble(0));
  s.nBisects = static_cast<int>(bisectParam.getRealValueAsDouble(0));
  s.status = hasStatus(S);
  s.hold = holds(S);
  s.userHeld = userHeld(S);
  s.perChannelHeld = s.userHeld && countFallbackSlots(S) > 1;
  s.normalize = normalizes(paramInt(S, param::kFirstCoefficient));
  s.normalizedIndex = normalizedIndex(S);
  if (s.userHeld) s.userValues = std::min(DSPTesCommon::GetRTPNumElements(S, 2), tqGetDWorkWidth(S, heldIndex()));
  CGPOLY2LSP generator(hostData, s);
  generator.constructCode();
}

}  // namespace lpc::polytolsf
