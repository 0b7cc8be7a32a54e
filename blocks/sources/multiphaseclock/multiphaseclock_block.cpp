// The multiphase clock: one output row of N phases sharing a period of N samples; phase j is active
// for K consecutive samples and starts one sample after phase j - 1. The waveform of one period is
// kept in the work vector Circbuffer and rotated by one position per hit.
#include <DSPTesCommon.h>
#include <entry/block_definition.h>
#include <entry/vel_records.h>
#include <srccommon/source_messages.h>
#include <srccommon/source_params.h>

#include <cstring>

namespace multiphaseclock {

namespace {

using namespace DSPTesCommon;
using srccommon::fragment;
using srccommon::hasError;

namespace param {
constexpr int kFrequency = 0;
constexpr int kPhases = 1;
constexpr int kActiveLevel = 2;
constexpr int kActiveIntervals = 3;
constexpr int kStartPhase = 4;
constexpr int kOutputType = 5;
constexpr int kCount = 6;
}  // namespace param

using ClockOutput = void (*)(void *out, void *buffer, int32_t *phase, int64_t N);

struct ClockState {
  void *output;
  void *buffer;
  ClockOutput routine;
  int64_t numPhases;
  int32_t *phase;
};

bool emptyInSizesMode(const TesStruct *S, int index) {
  return tqGetTesMode(S) == 1 && srccommon::paramEmpty(S, index);
}

// 1 when the parameter is empty, else its first value truncated (values below 1 read as 1, so
// that no size or index is built from them).
int readCount(TesStruct *S, int index, const resource_core::BaseMsgID &name) {
  dspParam view(S, PRODUCT_PREFIX_DSP, index, name);
  if (hasError(S) || view.isEmpty()) return 1;
  const double v = view.getRealValueAsDouble(0);
  return v >= 1.0 && v < 2147483648.0 ? static_cast<int>(v) : 1;
}
int readCount(TesStruct *S, int index, const char *name) {
  dspParam view(S, index, name);
  if (hasError(S) || view.isEmpty()) return 1;
  const double v = view.getRealValueAsDouble(0);
  return v >= 1.0 && v < 2147483648.0 ? static_cast<int>(v) : 1;
}

int readPhases(TesStruct *S) { return readCount(S, param::kPhases, fragment("mapBlkNumberOfPhasesN")); }
int readActive(TesStruct *S) {
  return readCount(S, param::kActiveIntervals, "Number of phase intervals over which clock is active (1 to N-1)");
}
int readStart(TesStruct *S) { return readCount(S, param::kStartPhase, "Starting phase (1 to N)"); }
bool activeHigh(const TesStruct *S) { return srccommon::paramInt(S, param::kActiveLevel, 1) == 1; }
bool booleanOutput(const TesStruct *S) { return srccommon::paramInt(S, param::kOutputType, 1) == 2; }

template <class T>
void clockOutputs(void *outPtr, void *bufferPtr, int32_t *phase, int64_t N) {
  T *out = static_cast<T *>(outPtr);
  T *buffer = static_cast<T *>(bufferPtr);
  if (N == 1) {
    out[0] = buffer[0];
    buffer[0] = static_cast<T>(1 - buffer[0]);
    return;
  }
  const int64_t s = *phase >= 0 && *phase < N ? *phase : 0;
  // Rotated right by s + 1.
  std::memcpy(out, buffer + (N - s - 1), static_cast<size_t>(s + 1) * sizeof(T));
  std::memcpy(out + s + 1, buffer, static_cast<size_t>(N - s - 1) * sizeof(T));
  *phase = static_cast<int32_t>((s + 1) % N);
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 2);
  tqSetTesStateCompliance(S, 1);
  tqSetNumSampleTimes(S, 1);
  tqSetUserData(S, nullptr);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamTunable(S, i, 0);
  if (!tqSetNumInputPorts(S, 0)) return;
  const int N = emptyInSizesMode(S, param::kPhases) ? 1 : readPhases(S);
  if (hasError(S)) return;
  const int type = booleanOutput(S) ? 8 : 0;
  if (!tqSetNumOutputPorts(S, 1)) return;
  if (!tqSetOutputPortMatrixDimensions(S, 0, 1, N)) return;
  tqSetOutputPortFrameData(S, 0, 0);
  tqSetOutputPortComplexSignal(S, 0, 0);
  tqSetOutputPortOptimOpts(S, 0, 1);
  tqSetOutputPortDataType(S, 0, type);
  if (!tqSetNumDWork(S, 2)) return;
  tqSetDWorkName(S, 0, "Circbuffer");
  tqSetDWorkWidth(S, 0, N);
  tqSetDWorkDataType(S, 0, type);
  tqSetDWorkComplexSignal(S, 0, 0);
  tqSetDWorkName(S, 1, "Clkphase");
  tqSetDWorkWidth(S, 1, 1);
  tqSetDWorkDataType(S, 1, 6);
  tqSetDWorkComplexSignal(S, 1, 0);
  tqSetModelReferenceNormalModeSupport(S, 2);
  tqSetArrayLayoutForCodeGen(S, 1);
  tqSetOptions(S, 0x21280002);
}

void mdlCheckParameters(TesStruct *S) {
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setTypeCheck(PARAM_TYPE_DOUBLE);
  checker.setComplexityCheck(1);
  checker.setDimensionsCheck(PARAM_DIMS_SCALAR);
  checker.setValueClassCheck(PARAM_VALUE_CLASS_NUMERIC);
  checker.setValueCheck(PARAM_VALUE_GREATER, 0.0);
  if (!checker.check(S, param::kFrequency, fragment("mapBlkClockFrequencyHz"), 0, 0)) return;
  if (!dspIsPopupParamValid(S, param::kActiveLevel, 1, 2)) return;
  if (!dspIsPopupParamValid(S, param::kOutputType, 1, 2)) return;
  checker.setValueClassCheck(PARAM_VALUE_CLASS_INTEGER);
  if (!checker.check(S, param::kPhases, fragment("mapBlkNumberOfPhasesN"), 0, 0)) return;
  if (!checker.check(S, param::kActiveIntervals,
                     fragment("mapBlkNumberOfPhaseIntervalsOverWhichClockIsActive1ToN1"), 0, 0))
    return;
  if (!checker.check(S, param::kStartPhase, fragment("mapBlkStartingPhase1ToN"), 0, 0)) return;
  if (emptyInSizesMode(S, param::kPhases)) return;
  const int N = readPhases(S);
  if (!emptyInSizesMode(S, param::kActiveIntervals)) {
    const int K = readActive(S);
    if (K < 1 || K > (N == 1 ? 1 : N - 1)) return srccommon::raiseError(S, "phaseIntervalNotInt");
  }
  if (!emptyInSizesMode(S, param::kStartPhase)) {
    const int P = readStart(S);
    if (P < 1 || P > N) srccommon::raiseError(S, "startPhaseNotInt");
  }
}

void mdlInitializeSampleTimes(TesStruct *S) {
  double f = 1.0;
  if (!emptyInSizesMode(S, param::kFrequency)) {
    dspParam view(S, PRODUCT_PREFIX_DSP, param::kFrequency, fragment("mapBlkClockFrequencyHz"));
    if (hasError(S)) return;
    f = view.getRealValueAsDouble(0);
  }
  int M = emptyInSizesMode(S, param::kPhases) ? 2 : readPhases(S);
  if (M == 1) M = 2;
  tqSetSampleTime(S, 0, 1.0 / (static_cast<double>(M) * f));
  tqSetOffsetTime(S, 0, 0.0);
}

void mdlStart(TesStruct *S) {
  auto *st = static_cast<ClockState *>(tsCalloc(S, 1, sizeof(ClockState)));
  if (!st) return;
  tqSetUserData(S, st);
  st->output = tqGetOutputPortSignal(S, 0);
  st->buffer = tqGetDWork(S, 0);
  static constexpr ClockOutput kRoutines[] = {clockOutputs<double>, clockOutputs<uint8_t>};
  st->routine = kRoutines[booleanOutput(S) ? 1 : 0];
  st->numPhases = tqGetDWorkWidth(S, 0);
  st->phase = static_cast<int32_t *>(tqGetDWork(S, 1));
}

template <class T>
void fillWaveform(T *buffer, int N, int K, int P, bool high) {
  const T active = high ? T(1) : T(0), inactive = high ? T(0) : T(1);
  for (int i = 0; i < N; ++i) buffer[i] = inactive;
  for (int i = 0; i < K; ++i) {
    int at = (P - 2 - i) % N;
    if (at < 0) at += N;
    buffer[at] = active;
  }
}

void mdlInitializeConditions(TesStruct *S) {
  const int N = tqGetDWorkWidth(S, 0);
  if (N < 1) return;
  const int K = readActive(S), P = readStart(S);
  if (booleanOutput(S))
    fillWaveform(static_cast<uint8_t *>(tqGetDWork(S, 0)), N, K, P, activeHigh(S));
  else
    fillWaveform(static_cast<double *>(tqGetDWork(S, 0)), N, K, P, activeHigh(S));
  *static_cast<int32_t *>(tqGetDWork(S, 1)) = 0;
}

void mdlOutputs(TesStruct *S, int) {
  auto *st = static_cast<ClockState *>(tqGetUserData(S));
  if (st && st->numPhases >= 1) st->routine(st->output, st->buffer, st->phase, st->numPhases);
}

void mdlVEL(TesStruct *S) {
  const int32_t N = readPhases(S), P = readStart(S), K = readActive(S);
  const int32_t hi = activeHigh(S) ? 1 : 0, lo = activeHigh(S) ? 0 : 1;
  entry::tqWriteVELParamSettings(S, {entry::vel::scalar("Numphases", &N, 6), entry::vel::scalar("StrtPhase", &P, 6),
                                     entry::vel::scalar("DutyCycle", &K, 6), entry::vel::scalar("HiValue", &hi, 6),
                                     entry::vel::scalar("LoValue", &lo, 6)});
}

void mdlTerminate(TesStruct *S) {
  tsFree(tqGetUserData(S));
  tqSetUserData(S, nullptr);
}

}  // namespace

void generateClockCode(TesStruct *S, void *cgHandle, int K, int P, bool high, bool boolean);

void mdlVELCG(TesStruct *S, void *cgHandle) {
  generateClockCode(S, cgHandle, readActive(S), readStart(S), activeHigh(S), booleanOutput(S));
}

}  // namespace multiphaseclock

const entry::BlockDefinition &entry::thisBlock() {
  using namespace multiphaseclock;
  static const BlockDefinition block{"blk_multiphaseclock",
                                     {.mdlInitializeSizes = mdlInitializeSizes,
                                      .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
                                      .mdlSetWorkWidths = [](TesStruct *S) { tqSupportsMultipleExecInstances(S, true); },
                                      .mdlVEL = mdlVEL,
                                      .mdlInitializeConditions = mdlInitializeConditions,
                                      .mdlStart = mdlStart,
                                      .mdlCheckParameters = mdlCheckParameters,
                                      .mdlOutputs = mdlOutputs,
                                      .mdlTerminate = mdlTerminate,
                                      .mdlVELCG = mdlVELCG}};
  return block;
}
