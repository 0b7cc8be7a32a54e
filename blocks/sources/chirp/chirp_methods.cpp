// The chirp source: a cosine whose instantaneous frequency sweeps from f0 towards f1 (reached at
// the target time) and restarts every sweep time, continuing its phase; bidirectional sweeps run
// every second period time-reversed. State: six work vectors, five run-time parameters and the
// ChirpState record.
#include <DSPTesCommon.h>
#include <entry/vel_records.h>
#include <srccommon/source_messages.h>
#include <srccommon/source_params.h>

#include <cmath>

#include "chirp_methods.h"
#include "chirp_phase.h"

namespace chirp {

namespace {

using namespace DSPTesCommon;
using srccommon::fragment;
using srccommon::hasError;
using srccommon::paramInt;

namespace param {
constexpr int kKind = 0;
constexpr int kMode = 1;
constexpr int kInitialFreq = 2;
constexpr int kTargetFreq = 3;
constexpr int kTargetTime = 4;
constexpr int kSweepTime = 5;
constexpr int kPhase = 6;
constexpr int kSampleTime = 7;
constexpr int kSamplesPerFrame = 8;
constexpr int kOutputType = 9;
constexpr int kFrameBased = 10;
constexpr int kCount = 11;
}  // namespace param

namespace dwork {
constexpr int kCurrentStep = 0;
constexpr int kDirection = 1;
constexpr int kAccPhase = 2;
constexpr int kBeta = 3;
constexpr int kMinFreq = 4;
constexpr int kPeriodTheta = 5;
}  // namespace dwork

namespace rtp {
constexpr int kPeriodSweep = 0;
constexpr int kPhase = 1;
constexpr int kTimeTarget = 2;
constexpr int kInitialFreq = 3;
constexpr int kFreqTarget = 4;
}  // namespace rtp

const char *const kFragments[] = {nullptr, nullptr, "mapBlkInitialFrequency", "mapBlkTargetFrequency",
                                  "mapBlkTargetTime", "mapBlkSweepTime", "mapBlkInitialPhase",
                                  "mapBlkSampleTime", "mapBlkSamplesPerFrame"};

struct ChirpState {
  int32_t kind;
  int32_t mode;
  int32_t samplesPerFrame;
  bool single;
};

ChirpState *stateOf(const TesStruct *S) { return static_cast<ChirpState *>(tqGetUserData(S)); }
bool isSingle(const TesStruct *S) { return paramInt(S, param::kOutputType, 1) == 2; }

// Element 0 of a dialog parameter through its view; false when the view set the error status.
bool readParam(TesStruct *S, int index, double *value, bool *empty = nullptr) {
  dspParam view(S, PRODUCT_PREFIX_DSP, index, fragment(kFragments[index]));
  if (hasError(S)) return false;
  if (empty) *empty = view.isEmpty();
  *value = view.getRealValueAsDouble(0);
  return true;
}

int readSamplesPerFrame(TesStruct *S) { return srccommon::samplesPerFrame(S, param::kSamplesPerFrame); }

template <class T>
T &dw(TesStruct *S, int index) {
  return *static_cast<T *>(tqGetDWork(S, index));
}
template <class T>
T rtpValue(TesStruct *S, int index) {
  return *static_cast<const T *>(GetRTPDataPtr(S, index));
}

template <class T>
void setupSweep(TesStruct *S) {
  double f0 = 0, f1 = 0, tg = 0, T_ = 0;
  if (!readParam(S, param::kInitialFreq, &f0) || !readParam(S, param::kTargetFreq, &f1) ||
      !readParam(S, param::kTargetTime, &tg) || !readParam(S, param::kSweepTime, &T_))
    return;
  const int kind = paramInt(S, param::kKind, 1);
  if (kind == kLogarithmic && f1 - f0 < 0) return srccommon::raiseError(S, "initialFreqWrongValue");
  const Sweep<T> s = chirp::setupSweep<T>(kind, f0, f1, tg, T_);
  dw<bool>(S, dwork::kDirection) = s.reverse;
  dw<T>(S, dwork::kBeta) = s.B;
  dw<T>(S, dwork::kMinFreq) = s.M;
  dw<T>(S, dwork::kPeriodTheta) = s.P;
}

void setupChirpSweep(TesStruct *S) {
  if (isSingle(S))
    setupSweep<float>(S);
  else
    setupSweep<double>(S);
}

template <class T>
void resetTime(TesStruct *S) {
  dw<T>(S, dwork::kCurrentStep) = T(0);
  dw<T>(S, dwork::kAccPhase) = T(0);
}

template <class T>
T reduceAccumulated(T th) {
  if constexpr (std::is_same_v<T, float>)
    return th - std::trunc(th / twoPi<float>()) * twoPi<float>();
  else
    return reduceTurns(th);
}

template <class T>
void chirpOutputs(TesStruct *S, const ChirpState &st) {
  T *out = static_cast<T *>(tqGetOutputPortSignal(S, 0));
  const T p0 = rtpValue<T>(S, rtp::kPhase);
  double tsValue = 0.0;
  const bool haveTs = readParam(S, param::kSampleTime, &tsValue);
  const T Ts = static_cast<T>(tsValue);
  const T eps = std::numeric_limits<T>::epsilon();
  T &t = dw<T>(S, dwork::kCurrentStep);
  T &acc = dw<T>(S, dwork::kAccPhase);
  bool &reverse = dw<bool>(S, dwork::kDirection);
  for (int i = 0; i < st.samplesPerFrame; ++i) {
    const T period = rtpValue<T>(S, rtp::kPeriodSweep);
    const Sweep<T> s{dw<T>(S, dwork::kBeta), dw<T>(S, dwork::kMinFreq), dw<T>(S, dwork::kPeriodTheta), reverse};
    const T th = reduceTurns(chirpPhase<T>(st.kind, s, t, period, rtpValue<T>(S, rtp::kInitialFreq),
                                           rtpValue<T>(S, rtp::kTimeTarget)));
    out[i] = static_cast<T>(std::cos(static_cast<double>(th + acc + p0)));
    if (!haveTs) continue;
    t = t + Ts;
    if (t > period + eps) {
      t = t - period;
      // A sweep shorter than a sample: reduce by whole periods, so that t stays within [0, T].
      if (t > period + eps && period > T(0)) {
        t = t - std::floor(t / period) * period;
        while (t > period + eps) t = t - period;
      }
      acc = reduceAccumulated<T>(th + acc);
      if (st.mode == 2) reverse = !reverse;
    }
  }
}

void initializeState(TesStruct *S) {
  if (isSingle(S))
    resetTime<float>(S);
  else
    resetTime<double>(S);
  // Cleared before the set-up, so that a kind that leaves them alone finds zeros.
  for (int k : {dwork::kBeta, dwork::kMinFreq, dwork::kPeriodTheta}) {
    if (isSingle(S))
      dw<float>(S, k) = 0.0f;
    else
      dw<double>(S, k) = 0.0;
  }
  setupChirpSweep(S);
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 2);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamTunable(S, i, i >= 2 && i <= 6 ? 1 : 0);
  if (!tqSetNumInputPorts(S, 0) || !tqSetNumOutputPorts(S, 1)) return;
  const int N = readSamplesPerFrame(S);
  if (hasError(S)) return;
  if (!tqSetOutputPortMatrixDimensions(S, 0, N, 1)) return;
  tqSetOutputPortFrameData(S, 0, srccommon::paramDouble(S, param::kFrameBased) == 1.0 && N != 1 ? 1 : 0);
  tqSetOutputPortComplexSignal(S, 0, 0);
  dspSetAutonomousOutputPortDT(S, 0, isSingle(S) ? 1 : 0, 0);
  tqSetOutputPortOptimOpts(S, 0, 1);
  if (!tqSetNumDWork(S, -1)) return;
  tqSetNumSampleTimes(S, 1);
  tqSetModelReferenceNormalModeSupport(S, 2);
  tqSetOptions(S, 0x21280002);
  tqSetArrayLayoutForCodeGen(S, 1);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kKind, 1, 4) || !dspIsPopupParamValid(S, param::kMode, 1, 2) ||
      !dspIsPopupParamValid(S, param::kOutputType, 1, 2))
    return;
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setTypeCheck(PARAM_TYPE_DOUBLE);
  checker.setComplexityCheck(1);
  checker.setDimensionsCheck(PARAM_DIMS_SCALAR);
  checker.setValueClassCheck(PARAM_VALUE_CLASS_REAL);
  for (int p = param::kInitialFreq; p <= param::kPhase; ++p) {
    // A target time of 0 would divide by zero: it must be greater than 0.
    checker.setValueCheck(p == param::kTargetTime ? PARAM_VALUE_GREATER : PARAM_VALUE_AT_LEAST, 0.0);
    if (!checker.check(S, p, fragment(kFragments[p]), 0, 0)) return;
  }
  checker.setValueCheck(PARAM_VALUE_GREATER, 0.0);
  if (!checker.check(S, param::kSampleTime, fragment(kFragments[param::kSampleTime]), 0, 0)) return;
  checker.setValueCheck(PARAM_VALUE_AT_LEAST, 1.0);
  checker.setValueClassCheck(PARAM_VALUE_CLASS_INTEGER);
  if (!checker.check(S, param::kSamplesPerFrame, fragment(kFragments[param::kSamplesPerFrame]), 0, 0)) return;
  double tg = 0, T_ = 0;
  bool tgEmpty = false, TEmpty = false;
  if (!readParam(S, param::kTargetTime, &tg, &tgEmpty) || !readParam(S, param::kSweepTime, &T_, &TEmpty)) return;
  if (!tgEmpty && !TEmpty && tg > T_) srccommon::raiseError(S, "targetTimeWrongValue");
}

void mdlInitializeSampleTimes(TesStruct *S) {
  double ts = 0, n = 0;
  bool tsEmpty = false, nEmpty = false;
  if (!readParam(S, param::kSampleTime, &ts, &tsEmpty) || !readParam(S, param::kSamplesPerFrame, &n, &nEmpty)) return;
  const double period = tsEmpty || nEmpty ? -1.0 : std::trunc(n) * ts;
  tqSetSampleTime(S, 0, period);
  tqSetOffsetTime(S, 0, 0.0);
}

void mdlSetWorkWidths(TesStruct *S) {
  const int type = isSingle(S) ? 1 : 0;
  if (!tqSetNumDWork(S, 6)) return;
  const char *names[] = {"CURRENT_STEP", "SWEEP_DIRECTION", "ACC_PHASE", "BETA", "MIN_FREQ", "PERIOD_THETA"};
  for (int k = 0; k < 6; ++k) {
    tqSetDWorkWidth(S, k, 1);
    tqSetDWorkName(S, k, names[k]);
    tqSetDWorkDataType(S, k, k == dwork::kDirection ? 8 : type);
    tqSetDWorkComplexSignal(S, k, 0);
  }
  if (!tqSetNumRunTimeParams(S, 5)) return srccommon::raiseSharedError(S, "rtpAllocFailed");
  tqRegDlgParamAsRunTimeParam(S, param::kSweepTime, rtp::kPeriodSweep, "PERIOD_SWEEP", type);
  tqRegDlgParamAsRunTimeParam(S, param::kPhase, rtp::kPhase, "PHASE", type);
  tqRegDlgParamAsRunTimeParam(S, param::kTargetTime, rtp::kTimeTarget, "TIME_TARGET", type);
  tqRegDlgParamAsRunTimeParam(S, param::kInitialFreq, rtp::kInitialFreq, "INITIAL_FREQ", type);
  tqRegDlgParamAsRunTimeParam(S, param::kTargetFreq, rtp::kFreqTarget, "FREQ_TARGET", type);
  tqSupportsMultipleExecInstances(S, true);
}

void mdlStart(TesStruct *S) {
  auto *st = static_cast<ChirpState *>(tsCalloc(S, 1, sizeof(ChirpState)));
  if (!st) return;
  tqSetUserData(S, st);
  initializeState(S);
  if (hasError(S)) return;
  st->kind = paramInt(S, param::kKind, 1);
  st->mode = paramInt(S, param::kMode, 1);
  st->samplesPerFrame = readSamplesPerFrame(S);
  st->single = isSingle(S);
}

void mdlInitializeConditions(TesStruct *S) { initializeState(S); }

void mdlOutputs(TesStruct *S, int) {
  const ChirpState *st = stateOf(S);
  if (!st || st->samplesPerFrame < 1) return;
  if (st->single)
    chirpOutputs<float>(S, *st);
  else
    chirpOutputs<double>(S, *st);
}

void mdlProcessParameters(TesStruct *S) {
  for (int k = 0; k < 5; ++k) tqUpdateDlgParamAsRunTimeParam(S, k);
  setupChirpSweep(S);
}

void mdlVEL(TesStruct *S) {
  double ts = 0, n = 0;
  if (!readParam(S, param::kSampleTime, &ts) || !readParam(S, param::kSamplesPerFrame, &n)) return;
  const int8_t kind = static_cast<int8_t>(paramInt(S, param::kKind, 1));
  const int32_t mode = paramInt(S, param::kMode, 1);
  const int32_t N = static_cast<int32_t>(n);
  entry::tqWriteVELParamSettings(S, {entry::vel::scalar("SampleTime", &ts, 0), entry::vel::scalar("FreqSweep", &kind, 2),
                                     entry::vel::scalar("SweepMode", &mode, 6),
                                     entry::vel::scalar("SamplesPerFrame", &N, 6)});
}

bool readChirpSettings(TesStruct *S, ChirpSettings *c) {
  if (!readParam(S, param::kInitialFreq, &c->f0) || !readParam(S, param::kTargetFreq, &c->f1) ||
      !readParam(S, param::kTargetTime, &c->tg) || !readParam(S, param::kSweepTime, &c->sweep) ||
      !readParam(S, param::kSampleTime, &c->ts))
    return false;
  c->kind = paramInt(S, param::kKind, 1);
  c->mode = paramInt(S, param::kMode, 1);
  c->samplesPerFrame = readSamplesPerFrame(S);
  c->single = isSingle(S);
  return !hasError(S);
}

void mdlTerminate(TesStruct *S) {
  tsFree(tqGetUserData(S));
  tqSetUserData(S, nullptr);
}

}  // namespace chirp
