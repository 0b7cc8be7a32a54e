// Generated code of the reflection-coefficient or LPC to autocorrelation block: a start function
// that writes the unit power (without a power input) and an output function that calls, per
// channel, one reusable conversion function per variant and type ("VKDSPCG_Lpc2Ac_<T>",
// "VKDSPCG_Rc2Ac_<T>") with the simulation kernels' operations in the same order.
// Normalise-and-warn normalises without a warning; the error choice generates no test.
#include <DSPTesCommon.h>
#include <cg/dspcg.h>

#include "common/codegen_names.h"
#include "autocorr_codegen.h"
#include "common/lpc_params.h"

namespace lpc::refltoautocorr {

namespace {

class LpcRc2AcGen : public DSPCG::LibGenerator {
 public:
  LpcRc2AcGen(DSPCG::ConstructionFacade &caller, Type t, bool lpc) : LibGenerator(caller), t_(t), lpc_(lpc) {
    setInput(pointerT(t), lpc ? "lpc" : "rc", true);
    setInput(pointerT(t), "perr", true);
    setInput(pointerT(t), "ac");
    setInput(pointerT(t), "L");
    setInput(sint32T(), "M");
    setFcnName(getRegisteredUtilityName(std::string("VKDSPCG_") + (lpc ? "Lpc2Ac" : "Rc2Ac") + "_" + floatTypeSymbol(t)));
  }

  void generate() override {
    const NumRef x = getInputNumRef(0), perr = getInputNumRef(1), r = getInputNumRef(2), l = getInputNumRef(3);
    const IdxRef m = getInputIdxRef(4);
    const IdxRef w = localIdxVar(sint32T(), "W"), p = localIdxVar(sint32T(), "p"), j = localIdxVar(sint32T(), "j");
    const NumRef one = localNumVar(t_, "one", 1, HERE);
    if (lpc_) {
      append(w = m + 1, HERE);
      beginCFor(j = int64_t(0), j <= m, ++j, HERE);
      append(l[m * w + j] = x[m - j], HERE);
      endCFor(HERE);
    } else {
      append(w = m, HERE);
      append(l[int64_t(0)] = one, HERE);
    }
    beginIf(m < int64_t(1), HERE);
    append(r[int64_t(0)] = perr[int64_t(0)], HERE);
    beginElse(HERE);
    if (lpc_) {
      // Step down: the polynomials of orders M-1 .. 0 from the order-M one.
      const NumRef rc = localNumVar(t_, "rc"), e = localNumVar(t_, "E");
      beginCFor(p = m, p >= int64_t(1), --p, HERE);
      append(rc = -l[p * w], HERE);
      append(e = one - multiply(rc, rc, t_), HERE);
      beginCFor(j = int64_t(0), j <= p - 2, ++j, HERE);
      append(l[(p - 1) * w + j] = division(multiply(rc, l[p * w + p - 1 - j], t_) + l[p * w + j + 1], e, t_), HERE);
      endCFor(HERE);
      append(l[(p - 1) * w + p - 1] = one, HERE);
      endCFor(HERE);
    } else {
      // Step up: the polynomials of orders 1 .. M from the reflection coefficients.
      const IdxRef t = localIdxVar(sint32T(), "t");
      beginCFor(p = int64_t(1), p <= m, ++p, HERE);
      append(l[p * w] = x[p - 1], HERE);
      append(l[p * w + p] = one, HERE);
      beginCFor(t = int64_t(0), t <= p - 2, ++t, HERE);
      append(l[p * w + 1 + t] = multiply(x[p - 1], l[(p - 1) * w + p - 2 - t], t_) + l[(p - 1) * w + t], HERE);
      endCFor(HERE);
      endCFor(HERE);
    }
    // r(0) by successive divisions, then the other lags.
    const NumRef acc = localNumVar(t_, "x");
    append(acc = perr[int64_t(0)], HERE);
    beginCFor(p = int64_t(1), p <= m, ++p, HERE);
    append(acc = division(acc, one - multiply(l[p * w], l[p * w], t_), t_), HERE);
    endCFor(HERE);
    append(r[int64_t(0)] = acc, HERE);
    beginCFor(p = int64_t(1), p <= m, ++p, HERE);
    append(r[p] = 0.0, HERE);
    beginCFor(j = int64_t(0), j < p, ++j, HERE);
    append(r[p] = r[p] - multiply(l[p * w + j], r[j], t_), HERE);
    endCFor(HERE);
    endCFor(HERE);
    endIf(HERE);
  }

 private:
  Type t_;
  bool lpc_;
};

struct Settings {
  bool lpc = true, powerInput = false, normalize = false;
  int order = 0, channels = 0, samples = 0, outputLength = 0;
};

class CGLPCRC2AC : public DSPCG::CoreCtx {
 public:
  CGLPCRC2AC(void *host, const Settings &s) : CoreCtx(host, 3, 0), s_(s) {}
  void config() override {
    hasOutputFcn(true);
    hasStartFcn(!s_.powerInput);
  }
  void generateStartFcn() override {
    append("Prediction Error Power is assumed to be 1 in this case. This will output\n"
           " Normalized Autocorrelation coefficients.", HERE);
    const NumRef unity = toStaticSingletonMatrix(getDWorkNumRef(unityIndex()), 1);
    const NumRef one = localNumVar(matrixBaseT(unity), "one", 1, HERE);
    append(unity[int64_t(0)] = one, HERE);
  }
  void generateOutputFcn() override;

 private:
  int unityIndex() const { return s_.normalize ? 2 : 1; }
  void emitCall(const NumRef &coefficients, const IdxVal &index, const NumRef &power, const IdxVal &powerIndex,
                const NumRef &y, const IdxVal &yIndex, const NumRef &lvec, const IdxRef &order) {
    LpcRc2AcGen gen(*this, matrixBaseT(y), s_.lpc);
    append(GenericVal(gen.callOutline({addressOf(coefficients[index]), addressOf(power[powerIndex]), addressOf(y[yIndex]),
                                       addressOf(lvec[int64_t(0)]), order})),
           HERE);
  }
  Settings s_;
};

void CGLPCRC2AC::generateOutputFcn() {
  const NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1);
  const NumRef lvec = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
  const NumRef y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
  const NumRef power = toStaticSingletonMatrix(s_.powerInput ? getInputNumRef(1) : getDWorkNumRef(unityIndex()), 1);
  const NumRef normalized = s_.normalize ? toStaticSingletonMatrix(getDWorkNumRef(1), 1) : NumRef();
  if (!s_.normalize) localNumVar(sint32T(), "unusedVar");
  const Type t = matrixBaseT(y);
  const IdxRef aIdx = localIdxVar(sint32T(), "AIdx", 0, HERE);
  const IdxRef yIdx = localIdxVar(sint32T(), "yCurrChan", 0, HERE);
  const IdxRef pIdx = localIdxVar(sint32T(), "predErrCurrChan", 0, HERE);
  const IdxRef order = localIdxVar(sint32T(), "orderPoly", s_.order, HERE);
  const IdxRef chan = localIdxVar(sint32T(), "chanIdx");
  const IdxRef zeroIdx = localIdxVar(sint32T(), "zero", 0, HERE);
  const NumRef zero = localNumVar(t, "zero", 0, HERE);
  const NumRef one = localNumVar(t, "one", 1, HERE);
  beginCFor(chan = int64_t(0), chan < int64_t(s_.channels), ++chan, HERE);
  const IdxRef i = localIdxVar(sint32T(), "i");
  beginCFor(i = int64_t(0), i < int64_t(s_.outputLength * s_.outputLength), ++i, HERE);
  append(lvec[i] = zero, HERE);
  endCFor(HERE);
  if (s_.normalize) {
    beginIf(u[aIdx + 0] != one, HERE);
    append("we need to read in the first value and divide the entire input vector by that value.", HERE);
    beginCFor(i = int64_t(1), i <= int64_t(s_.order), ++i, HERE);
    append(normalized[i] = division(u[aIdx + i], u[aIdx + 0], t), HERE);
    endCFor(HERE);
    append(normalized[int64_t(0)] = one, HERE);
    emitCall(normalized, zeroIdx, power, pIdx, y, yIdx, lvec, order);
    beginElse(HERE);
    emitCall(u, aIdx, power, pIdx, y, yIdx, lvec, order);
    endIf(HERE);
  } else {
    emitCall(u, aIdx, power, pIdx, y, yIdx, lvec, order);
  }
  append(aIdx += int64_t(s_.samples), HERE);
  append(yIdx += int64_t(s_.outputLength), HERE);
  if (s_.powerInput) append(++pIdx, HERE);
  endCFor(HERE);
}

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  Settings s;
  s.lpc = paramInt(S, 0) != 2;
  s.powerInput = paramInt(S, 1) != 1;
  s.normalize = s.lpc && (paramInt(S, 2) == 2 || paramInt(S, 2) == 3);
  DSPTesCommon::getInportSamplesAndChannels(S, 0, &s.samples, &s.channels);
  s.outputLength = s.samples + (s.lpc ? 0 : 1);
  s.order = s.samples - (s.lpc ? 1 : 0);
  CGLPCRC2AC generator(hostData, s);
  generator.constructCode();
}

}  // namespace lpc::refltoautocorr
