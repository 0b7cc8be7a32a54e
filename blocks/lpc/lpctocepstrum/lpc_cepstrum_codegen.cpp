// Generated code of the LPC/cepstrum block: an output function that loops over the channels and
// calls, per channel, one reusable conversion function per direction and type
// ("VKDSPCG_Lpc2Cc_<T>", "VKDSPCG_Cc2Lpc_<T>"). The conversions are the simulation kernels'
// operations in the same order. Normalise-and-warn normalises without a warning, and the error
// choice generates no test of the first coefficient.
#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <cg/intrinsics.h>

#include "common/codegen_names.h"
#include "common/lpc_messages.h"
#include "common/lpc_params.h"
#include "lpc_cepstrum_codegen.h"

namespace lpc::lpctocepstrum {

namespace {

class LpcToFromCcGen : public DSPCG::LibGenerator {
 public:
  LpcToFromCcGen(DSPCG::ConstructionFacade &caller, Type t, int direction)
      : LibGenerator(caller), t_(t), direction_(direction) {
    const Type array = pointerT(t);
    if (direction == 1) {
      setInput(array, "lpc", true);
      setInput(array, "cc");
      setInput(sint32T(), "Np");
      setInput(sint32T(), "Ncc");
    } else {
      setInput(array, "cc", true);
      setInput(array, "lpc");
      setInput(sint32T(), "Np");
    }
    setFcnName(getRegisteredUtilityName(std::string("VKDSPCG_") + (direction == 1 ? "Lpc2Cc" : "Cc2Lpc") + "_" +
                                        floatTypeSymbol(t)));
  }

  void generate() override {
    if (direction_ == 1)
      buildLpc2CcBody(getInputNumRef(0), getInputNumRef(1), getInputIdxRef(2), getInputIdxRef(3));
    else
      buildCc2LpcBody(getInputNumRef(0), getInputNumRef(1), getInputIdxRef(2));
  }

 private:
  // sum -= ((T)(n - k) * lpc[k]) * cc[n - k]
  void accumulate(const NumRef &sum, const NumRef &lpc, const NumRef &cc, const IdxRef &n, const IdxRef &k) {
    const NumVal weight = multiply(cast(NumVal(n - k), t_), lpc[k], t_);
    append(sum = sum - multiply(weight, cc[n - k], t_), __FILE__, __LINE__);
  }

  void buildLpc2CcBody(const NumRef &lpc, const NumRef &cc, const IdxRef &np, const IdxRef &ncc) {
    IdxRef n = localIdxVar(sint32T(), "n"), k = localIdxVar(sint32T(), "k"), nv = localIdxVar(sint32T(), "Nv");
    NumRef sum = localNumVar(t_, "sum");
    NumRef zero = localNumVar(t_, "zero", 0, __FILE__, __LINE__);
    append("First Np values", __FILE__, __LINE__);
    append(cc[int64_t(0)] = zero, __FILE__, __LINE__);
    CG::Function *minFcn = CG::IntrinsicFcn::lookup(context(), CG::Intrinsic::MinInt32, sint32T());
    append(nv = callIdxVal(minFcn, np, ncc - 1), __FILE__, __LINE__);
    beginCFor(n = int64_t(1), n <= nv, ++n, __FILE__, __LINE__);
    append(sum = zero, __FILE__, __LINE__);
    beginCFor(k = int64_t(1), k < n, ++k, __FILE__, __LINE__);
    accumulate(sum, lpc, cc, n, k);
    endCFor(__FILE__, __LINE__);
    append(cc[n] = division(sum, cast(NumVal(n), t_), t_) - lpc[n], __FILE__, __LINE__);
    endCFor(__FILE__, __LINE__);
    append("Remaining values (P(n) = 0 for n > Np)", __FILE__, __LINE__);
    beginCFor(n = np + 1, n < ncc, ++n, __FILE__, __LINE__);
    append(sum = zero, __FILE__, __LINE__);
    beginCFor(k = int64_t(1), k <= np, ++k, __FILE__, __LINE__);
    accumulate(sum, lpc, cc, n, k);
    endCFor(__FILE__, __LINE__);
    append(cc[n] = division(sum, cast(NumVal(n), t_), t_), __FILE__, __LINE__);
    endCFor(__FILE__, __LINE__);
  }

  void buildCc2LpcBody(const NumRef &cc, const NumRef &lpc, const IdxRef &np) {
    IdxRef n = localIdxVar(sint32T(), "n"), k = localIdxVar(sint32T(), "k");
    NumRef sum = localNumVar(t_, "sum");
    NumRef zero = localNumVar(t_, "zero", 0, __FILE__, __LINE__);
    NumRef one = localNumVar(t_, "one", 1, __FILE__, __LINE__);
    append("First LP coefficient is always 1", __FILE__, __LINE__);
    append(lpc[int64_t(0)] = one, __FILE__, __LINE__);
    beginCFor(n = int64_t(1), n <= np, ++n, __FILE__, __LINE__);
    append(sum = zero, __FILE__, __LINE__);
    beginCFor(k = int64_t(1), k < n, ++k, __FILE__, __LINE__);
    accumulate(sum, lpc, cc, n, k);
    endCFor(__FILE__, __LINE__);
    append(lpc[n] = division(sum, cast(NumVal(n), t_), t_) - cc[n], __FILE__, __LINE__);
    endCFor(__FILE__, __LINE__);
  }

  Type t_;
  int direction_;
};

struct Settings {
  int nin = 0, nout = 0, channels = 0;
  bool toCepstrum = true, normalize = false, powerIn = false, powerOut = false;
};

class CGLPC2CC : public DSPCG::CoreCtx {
 public:
  CGLPC2CC(void *host, const Settings &s) : CoreCtx(host, 3, 0), s_(s) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override;

 private:
  void emitCall(const NumRef &in, const IdxVal &inIdx, const NumRef &out, const IdxVal &outIdx, const IdxRef &np,
                const IdxRef &ncc, int direction) {
    LpcToFromCcGen gen(*this, matrixBaseT(out), direction);
    std::vector<GenericVal> args{addressOf(in[inIdx]), addressOf(out[outIdx]), np};
    if (direction == 1) args.push_back(ncc);
    append(GenericVal(gen.callOutline(args)), __FILE__, __LINE__);
  }
  Settings s_;
};

void CGLPC2CC::generateOutputFcn() {
  NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1);
  NumRef y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
  const Type t = matrixBaseT(u);
  // (NumRef's = builds an assignment in the generated code, so each is initialised once.)
  const bool hasPowerIn = s_.toCepstrum && s_.powerIn, hasPowerOut = !s_.toCepstrum && s_.powerOut;
  const NumRef powerIn = hasPowerIn ? toStaticSingletonMatrix(getInputNumRef(1), 1) : NumRef();
  if (!hasPowerIn) localIdxVar(sint32T(), "unusedVar1");
  const NumRef powerOut = hasPowerOut ? toStaticSingletonMatrix(getOutputNumRef(1), 1) : NumRef();
  if (!hasPowerOut) localIdxVar(sint32T(), "unusedVar2");
  IdxRef aIdx = localIdxVar(sint32T(), "AIdx", 0, __FILE__, __LINE__);
  IdxRef yIdx = localIdxVar(sint32T(), "yCurrChanIdx", 0, __FILE__, __LINE__);
  IdxRef predPowerIdx = localIdxVar(sint32T(), "predPowerIdx", 0, __FILE__, __LINE__);
  IdxRef outPowerIdx = localIdxVar(sint32T(), "outPowerIdx", 0, __FILE__, __LINE__);
  IdxRef nlpc = localIdxVar(sint32T(), "Nlpc", s_.nin - 1, __FILE__, __LINE__);
  IdxRef nceps = localIdxVar(sint32T(), "Nceps", s_.nout, __FILE__, __LINE__);
  IdxRef zero = localIdxVar(sint32T(), "zero", 0, __FILE__, __LINE__);
  IdxRef chan = localIdxVar(sint32T(), "chanIdx");
  beginCFor(chan = int64_t(0), chan < int64_t(s_.channels), ++chan, __FILE__, __LINE__);
  if (s_.toCepstrum) {
    if (s_.normalize) {
      NumRef w = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
      localNumVar(t, "A1");
      NumRef one = localNumVar(t, "one", 1, __FILE__, __LINE__);
      beginIf(u[aIdx] != one, __FILE__, __LINE__);
      append("we need to read in the first value and divide the entire input vector by that value.", __FILE__,
             __LINE__);
      IdxRef j = localIdxVar(sint32T(), "j");
      beginCFor(j = int64_t(1), j < int64_t(s_.nin), ++j, __FILE__, __LINE__);
      append(w[j] = division(u[aIdx + j], u[aIdx], t), __FILE__, __LINE__);
      endCFor(__FILE__, __LINE__);
      append(w[int64_t(0)] = one, __FILE__, __LINE__);
      emitCall(w, zero, y, yIdx, nlpc, nceps, 1);
      beginElse(__FILE__, __LINE__);
      emitCall(u, aIdx, y, yIdx, nlpc, nceps, 1);
      endIf(__FILE__, __LINE__);
    } else {
      emitCall(u, aIdx, y, yIdx, nlpc, nceps, 1);
    }
    if (s_.powerIn) {
      append("We need to re-calculate the first cepstral coefficient based on Linear prediction error power",
             __FILE__, __LINE__);
      CG::Function *log = CG::IntrinsicFcn::lookup(context(), CG::Intrinsic::Log, t);
      append(y[yIdx] = callNumVal(log, {powerIn[predPowerIdx]}), __FILE__, __LINE__);
    }
  } else {
    if (s_.powerOut) {
      CG::Function *exp = CG::IntrinsicFcn::lookup(context(), CG::Intrinsic::Exp, t);
      append(powerOut[outPowerIdx] = callNumVal(exp, {u[aIdx]}), __FILE__, __LINE__);
    }
    emitCall(u, aIdx, y, yIdx, nlpc, nceps, 2);
  }
  append(aIdx += int64_t(s_.nin), __FILE__, __LINE__);
  append(yIdx += int64_t(s_.nout), __FILE__, __LINE__);
  if (s_.toCepstrum && s_.powerIn) append(++predPowerIdx, __FILE__, __LINE__);
  if (!s_.toCepstrum && s_.powerOut) append(++outPowerIdx, __FILE__, __LINE__);
  endCFor(__FILE__, __LINE__);
}

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  Settings s;
  s.toCepstrum = paramInt(S, 0) == 1;
  s.normalize = s.toCepstrum && (paramInt(S, 5) == 2 || paramInt(S, 5) == 3);
  s.powerIn = s.toCepstrum && paramDouble(S, 1) == 2.0;
  s.powerOut = paramDouble(S, 0) == 2.0 && paramDouble(S, 2) != 0.0;
  DSPTesCommon::getInportSamplesAndChannels(S, 0, &s.nin, &s.channels);
  // No channels: no loop to emit, and no output length to divide out.
  s.nout = s.channels > 0 ? tqGetOutputPortWidth(S, 0) / s.channels : 0;
  CGLPC2CC generator(hostData, s);
  generator.constructCode();
}

}  // namespace lpc::lpctocepstrum
