// The chirp's generated initialize and output functions. Initialize clears the time and the
// accumulated phase and sets the sweep constants and direction up from the run-time parameters,
// as the run time does at the start and on every re-enable; each sample then
// takes the phase of the run time's chirpPhase in the output's precision (both directions, chosen
// by SWEEP_DIRECTION), reduced by whole turns, outputs the cosine of it plus the accumulated and
// initial phases, and advances the time, restarting the sweep after each period. When the
// frequencies, the target time or the sweep time are tuned, the process-parameters function sets
// the sweep constants and direction up again from the run-time parameters, as the simulation
// does from the tuned values.
#include <cg/dspcg.h>
#include <tes.h>

#include <cstdint>
#include <limits>

#include "chirp_methods.h"
#include "chirp_phase.h"

namespace chirp {

namespace {

using CG::IdxRef;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

const char *const kFile = "dsp/blocks/blk_chirp";

namespace dw {
constexpr int kCurrentStep = 0, kDirection = 1, kAccPhase = 2, kBeta = 3, kMinFreq = 4, kPeriodTheta = 5;
}
namespace rtp {
constexpr int kPeriodSweep = 0, kPhase = 1, kTimeTarget = 2, kInitialFreq = 3, kFreqTarget = 4;
}

template <class R>
class VELCGChirp : public DSPCG::CoreCtx {
 public:
  VELCGChirp(void *handle, const ChirpSettings &c) : CoreCtx(handle, 3, 0), c_(c) {}

  void config() override {
    hasInitializeFcn(true);
    hasOutputFcn(true);
    hasProcessParametersFcn(true);
  }

  void generateProcessParametersFcn() override {
    T_ = single() ? singleT() : doubleT();
    emitSweepSetup();
  }

  // As the run time's initialize-conditions method: the time and the accumulated phase restart,
  // and the sweep constants, cleared, are set up again from the run-time parameters, so that an
  // enabled subsystem that turns the block on again sweeps with the values tuned by then.
  void generateInitializeFcn() override {
    T_ = single() ? singleT() : doubleT();
    append(dwork(dw::kCurrentStep) = 0.0, kFile, __LINE__);
    append(dwork(dw::kAccPhase) = 0.0, kFile, __LINE__);
    for (int d : {dw::kBeta, dw::kMinFreq, dw::kPeriodTheta}) append(dwork(d) = 0.0, kFile, __LINE__);
    emitSweepSetup();
  }

  // setupSweep over the run-time parameters: the differences and quotients of the set-up in
  // double, the rest in the output's precision.
  void emitSweepSetup() {
    const Type D = doubleT();
    const NumVal f0 = param(rtp::kInitialFreq), f1 = param(rtp::kFreqTarget), tg = param(rtp::kTimeTarget);
    const NumVal T = param(rtp::kPeriodSweep);
    const NumVal f0d = cast(f0, D), f1d = cast(f1, D), tgd = cast(tg, D), Td = cast(T, D);
    NumRef B = localNumVar(T_, "beta", kFile, __LINE__), M = localNumVar(T_, "minFreq", kFile, __LINE__);
    NumRef d = localNumVar(D, "d", kFile, __LINE__);
    const bool refusesDecrease = c_.kind == kLogarithmic;
    // The simulation refuses a decreasing logarithmic sweep and keeps its constants.
    if (refusesDecrease) beginIf(f1d - f0d >= numConst(0.0, D), kFile, __LINE__);
    append(d = libm("fabs", D, {f1d - f0d}), kFile, __LINE__);
    switch (c_.kind) {
      case kSweptCosine:
      case kLinear:
        append(B = cast(d / tgd, T_), kFile, __LINE__);
        beginIf(f1 > f0, kFile, __LINE__);
        append(M = f0, kFile, __LINE__);
        beginElse(kFile, __LINE__);
        append(M = f0 - B * T, kFile, __LINE__);
        endIf(kFile, __LINE__);
        append(dwork(dw::kPeriodTheta) = c_.kind == kSweptCosine ? B * T * T + T * M : k(0.5) * T * B * T + T * M,
               kFile, __LINE__);
        break;
      case kLogarithmic:
        append(B = 0.0, kFile, __LINE__);
        append(M = 0.0, kFile, __LINE__);
        beginIf(logicalAnd(f1 > f0, f0 > k(0.0)), kFile, __LINE__);
        append(M = cast(f1d / f0d, T_), kFile, __LINE__);
        append(B = tg / libm(single() ? "logf" : "log", T_, {M}), kFile, __LINE__);
        endIf(kFile, __LINE__);
        append(dwork(dw::kPeriodTheta) = (libm(single() ? "powf" : "pow", T_, {M, T / tg}) - k(1.0)) * (f0 * B),
               kFile, __LINE__);
        break;
      default:
        beginIf(f1 > f0, kFile, __LINE__);
        append(B = cast(d / (tgd * tgd), T_), kFile, __LINE__);
        append(M = f0, kFile, __LINE__);
        beginElse(kFile, __LINE__);
        append(B = cast(d / (numConst(2.0, D) * Td - tgd) / tgd, T_), kFile, __LINE__);
        append(M = f0 - B * T * T, kFile, __LINE__);
        endIf(kFile, __LINE__);
        append(dwork(dw::kPeriodTheta) = (B / k(3.0)) * cast(Td * Td * Td, T_) + T * M, kFile, __LINE__);
        break;
    }
    append(dwork(dw::kBeta) = B, kFile, __LINE__);
    append(dwork(dw::kMinFreq) = M, kFile, __LINE__);
    beginIf(f1 <= f0, kFile, __LINE__);
    append(dwork(dw::kDirection) = 1.0, kFile, __LINE__);
    beginElse(kFile, __LINE__);
    append(dwork(dw::kDirection) = 0.0, kFile, __LINE__);
    endIf(kFile, __LINE__);
    if (refusesDecrease) endIf(kFile, __LINE__);
  }

  void generateOutputFcn() override {
    T_ = single() ? singleT() : doubleT();
    NumRef y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    NumRef t = dwork(dw::kCurrentStep), acc = dwork(dw::kAccPhase), reverse = dwork(dw::kDirection);
    NumRef th = localNumVar(T_, "theta", kFile, __LINE__);
    NumRef u = localNumVar(T_, "u", kFile, __LINE__);
    IdxRef i = localIdxVar(sint32T(), "i", kFile, __LINE__);
    const NumVal eps = k(std::numeric_limits<R>::epsilon());
    beginCFor(i = int64_t(0), i < idxConst(c_.samplesPerFrame), ++i, kFile, __LINE__);
    append(u = param(rtp::kPeriodSweep) - t, kFile, __LINE__);
    beginIf(reverse != 0.0, kFile, __LINE__);
    append(th = phase(true, u), kFile, __LINE__);
    beginElse(kFile, __LINE__);
    append(th = phase(false, t), kFile, __LINE__);
    endIf(kFile, __LINE__);
    append(th = reduceTurns(th), kFile, __LINE__);
    NumVal angle = cast(th + acc + param(rtp::kPhase), doubleT());
    append(y[i] = cast(intrinsic(CG::Intrinsic::Cos, doubleT(), angle), T_), kFile, __LINE__);
    append(t = t + k(static_cast<R>(c_.ts)), kFile, __LINE__);
    NumVal period = param(rtp::kPeriodSweep);
    beginIf(t > period + eps, kFile, __LINE__);
    append(t = t - period, kFile, __LINE__);
    // A sweep shorter than a sample: reduce by whole periods, so that t stays within [0, T].
    beginIf(logicalAnd(t > period + eps, period > k(R(0))), kFile, __LINE__);
    append(t = t - intrinsic(CG::Intrinsic::Floor, T_, t / period) * period, kFile, __LINE__);
    beginWhile(t > period + eps, kFile, __LINE__);
    append(t = t - period, kFile, __LINE__);
    endWhile(kFile, __LINE__);
    endIf(kFile, __LINE__);
    append(acc = reduceAccumulated(th + acc), kFile, __LINE__);
    if (c_.mode == 2) {
      beginIf(reverse != 0.0, kFile, __LINE__);
      append(reverse = 0.0, kFile, __LINE__);
      beginElse(kFile, __LINE__);
      append(reverse = 1.0, kFile, __LINE__);
      endIf(kFile, __LINE__);
    }
    endIf(kFile, __LINE__);
    endCFor(kFile, __LINE__);
  }

 private:
  static constexpr bool single() { return sizeof(R) == sizeof(float); }
  NumVal k(double v) { return numConst(v, T_); }
  NumRef dwork(int index) { return toStaticSingletonMatrix(getDWorkNumRef(index), 1)[int64_t(0)]; }
  NumVal param(int index) { return toStaticSingletonMatrix(getParamNumRef(index), 1)[int64_t(0)]; }
  NumVal intrinsic(CG::Intrinsic id, Type t, const NumVal &x) {
    return callNumVal(CG::IntrinsicFcn::lookup(context(), id, t), {x});
  }
  NumVal libm(const char *name, Type t, const std::vector<NumVal> &args) {
    std::vector<Type> types(args.size(), t);
    std::vector<std::string> names = {"x", "y"};
    names.resize(args.size());
    std::vector<CG::GenericVal> values(args.begin(), args.end());
    return callNumVal(externFcn(name, types, names, {t}), values);
  }
  // A power evaluated in double and rounded to the precision.
  NumVal power(const NumVal &base, const NumVal &exponent) {
    return cast(libm("pow", doubleT(), {cast(base, doubleT()), cast(exponent, doubleT())}), T_);
  }

  // The phase at time x of the forward sweep, or at x = T - t of the time-reversed one.
  NumVal phase(bool rev, const NumVal &x) {
    const NumVal w = k(twoPi<R>());
    const NumVal B = dwork(dw::kBeta), M = dwork(dw::kMinFreq), P = dwork(dw::kPeriodTheta);
    switch (c_.kind) {
      case kSweptCosine:
        return !rev ? w * B * x * x + w * M * x : w * P - x * (w * B) * x - x * (w * M);
      case kLinear: {
        const NumVal b = w * B * k(0.5);
        return !rev ? b * x * x + w * M * x : w * P - x * (w * M) - x * b * x;
      }
      case kQuadratic: {
        const NumVal a = w * B / k(3.0);
        return !rev ? power(x, k(3.0)) * a + w * M * x : w * P - x * (w * M) - power(x, k(3.0)) * a;
      }
      default: {
        const NumVal c = w * B * param(rtp::kInitialFreq);
        const NumVal e = power(M, x / param(rtp::kTimeTarget)) - k(1.0);
        return !rev ? e * c : w * P - e * c;
      }
    }
  }

  // th reduced by whole turns, truncating toward zero; single precision divides in double.
  NumVal reduceTurns(const NumVal &th) {
    if (!single()) return th - libm("trunc", doubleT(), {th / k(twoPi<double>())}) * k(twoPi<double>());
    NumVal q = cast(th, doubleT()) / numConst(twoPi<double>(), doubleT());
    return th - cast(libm("trunc", doubleT(), {q}), T_) * k(twoPi<float>());
  }
  NumVal reduceAccumulated(const NumVal &th) {
    if (!single()) return reduceTurns(th);
    return th - libm("truncf", T_, {th / k(twoPi<float>())}) * k(twoPi<float>());
  }

  ChirpSettings c_;
  Type T_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  ChirpSettings c;
  if (!readChirpSettings(S, &c) || c.samplesPerFrame < 1) return;
  if (c.single) {
    VELCGChirp<float> generator(cgHandle, c);
    generator.constructCode();
  } else {
    VELCGChirp<double> generator(cgHandle, c);
    generator.constructCode();
  }
}

}  // namespace chirp
