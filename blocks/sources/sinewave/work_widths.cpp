// The sine wave block's work widths: work vectors and run-time parameters of the mode, the
// differential rotation factors, the run-time record and its output routine.
#include <DSPTesCommon.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "block_methods.h"
#include "sine_messages.h"
#include "sine_params.h"
#include "sine_user_data.h"
#include "table_setup.h"

namespace sinewave {

namespace {

using namespace DSPTesCommon;

struct Counts {
  int nA = 0, nF = 0, nP = 0;
  int nMax() const { return std::max({nA, nF, nP}); }
  int nT() const { return std::max(nF, nP); }
};

bool readCounts(TesStruct *S, Counts &c) {
  for (int index : {param::kAmplitude, param::kFrequency, param::kPhase}) {
    auto view = openView(S, index);
    if (hasError(S)) return false;
    const int n = view->getNumberOfElements();
    (index == param::kAmplitude ? c.nA : index == param::kFrequency ? c.nF : c.nP) = n;
  }
  return true;
}

void declareWork(TesStruct *S, int index, const char *name, int width, int dataType, int complexity) {
  tqSetDWorkName(S, index, name);
  tqSetDWorkWidth(S, index, width);
  tqSetDWorkDataType(S, index, dataType);
  tqSetDWorkComplexSignal(S, index, complexity);
  tqSetDWorkUsedAsDState(S, index, true);
}

bool declareWorkVectors(TesStruct *S, const Counts &c) {
  const double mode = paramDouble(S, param::kSampleMode), method = paramDouble(S, param::kMethod);
  const int out = tqGetOutputPortDataType(S, 0);
  if (mode != 1.0 || (method != 1.0 && method != 2.0 && method != 3.0)) return tqSetNumDWork(S, 0);
  if (method == 3.0) {
    if (!tqSetNumDWork(S, 1)) return false;
    declareWork(S, 0, "LastIdx", c.nMax(), out, 1);
  } else if (method == 1.0) {
    if (!tqSetNumDWork(S, 1)) return false;
    declareWork(S, 0, "AccFreqNorm", c.nMax(), out, 0);
  } else if (isQuarterTable(S)) {
    if (!tqSetNumDWork(S, 2)) return false;
    const int walkers = isComplexOutput(S) ? 2 * c.nT() : c.nT();
    declareWork(S, 0, "TableIdx", walkers, tes::kTypeUint16, 0);
    declareWork(S, 1, "TableState", walkers, tes::kTypeInt8, 0);
  } else {
    if (!tqSetNumDWork(S, 1)) return false;
    declareWork(S, 0, "TableIdx", c.nT(), tes::kTypeUint16, 0);
  }
  return true;
}

// H = exp(j f w) and Phi = exp(j (p - f w)) per channel, w the phase step of 1 Hz.
template <class T>
void registerDiffRotation(TesStruct *S, const Counts &c, int firstIndex) {
  auto views = openViews(S, {param::kFrequency, param::kPhase, param::kSamplesPerFrame});
  if (!views) return;
  auto &[frequency, phase, spfView] = *views;
  const auto spf = static_cast<int64_t>(spfView->getRealValueAsDouble(0));
  const double w = (tqGetSampleTime(S, 0) / static_cast<double>(spf)) * kTwoPi;
  const int n = c.nMax();
  auto *h = static_cast<T *>(utCalloc(std::max(n, 1), 2 * sizeof(T)));
  auto *phi = static_cast<T *>(utCalloc(std::max(n, 1), 2 * sizeof(T)));
  if (!h || !phi) {
    utFree(h);
    utFree(phi);
    // The routines would read rotation factors that do not exist.
    return raiseSharedError(S, "memoryAllocationFailed");
  }
  for (int k = 0; k < n; ++k) {
    const double f = frequency->getRealValueAsDouble(c.nF > 1 ? k : 0);
    const double p = phase->getRealValueAsDouble(c.nP > 1 ? k : 0);
    h[2 * k] = static_cast<T>(std::cos(f * w));
    h[2 * k + 1] = static_cast<T>(std::sin(f * w));
    phi[2 * k] = static_cast<T>(std::cos(p - f * w));
    phi[2 * k + 1] = static_cast<T>(std::sin(p - f * w));
  }
  const int dt = tqGetOutputPortDataType(S, 0);
  const int dims[2] = {n, 1};
  const int deps[3] = {2, 3, 8};
  tqCreateRunTimeParamFromData(S, h, 2, dims, dt, 1, 1, 3, deps, firstIndex, "H", dt, 1);
  tqCreateRunTimeParamFromData(S, phi, 2, dims, dt, 1, 1, 3, deps, firstIndex + 1, "Phi", dt, 1);
  utFree(h);
  utFree(phi);
}

void registerTableRunTimeParams(TesStruct *S, const Counts &c) {
  const bool fold = c.nA == 1 || c.nA == c.nT();
  if (c.nA < 2 && c.nMax() != c.nT()) return raiseError(S, "invalidSineWaveArgs");
  const bool needAmplitude = !isOutputFloat(S, 0) || !fold;
  const bool quarter = isQuarterTable(S);
  const int count = (needAmplitude ? 3 : 2) + (quarter ? 2 : 0);
  if (!tqSetNumRunTimeParams(S, count)) return raiseSharedError(S, "rtpAllocFailed");
  registerSamplesPerPeriodParam(S);
  if (hasError(S)) return;
  registerSineTableValues(S);
  if (hasError(S)) return;
  if (quarter) {
    registerQuarterTableStartParams(S);
    if (hasError(S)) return;
  }
  if (needAmplitude)
    tqRegDlgParamAsRunTimeParam(S, param::kAmplitude, amplitudeRtpIndex(quarter), "Amplitude",
                                tqGetOutputPortDataType(S, 0));
}

void registerSineRunTimeParams(TesStruct *S, const Counts &c) {
  if (isTableMode(S)) return registerTableRunTimeParams(S, c);
  const int dt = tqGetOutputPortDataType(S, 0);
  if (isDiffMode(S)) {
    const bool noPhase = isCodeGenMode(S);
    tqSetNumRunTimeParams(S, noPhase ? 4 : 5);
    tqRegDlgParamAsRunTimeParam(S, 0, 0, "Amplitude", dt);
    tqRegDlgParamAsRunTimeParam(S, 1, 1, "Frequency", dt);
    if (!noPhase) tqRegDlgParamAsRunTimeParam(S, 2, 2, "Phase", dt);
    if (isOutputSingle(S, 0))
      registerDiffRotation<float>(S, c, noPhase ? 2 : 3);
    else
      registerDiffRotation<double>(S, c, noPhase ? 2 : 3);
    return;
  }
  tqSetNumRunTimeParams(S, 3);
  tqRegDlgParamAsRunTimeParam(S, 0, 0, "Amplitude", dt);
  tqRegDlgParamAsRunTimeParam(S, 1, 1, "Frequency", dt);
  tqRegDlgParamAsRunTimeParam(S, 2, 2, "Phase", dt);
}

void createSineUserData(TesStruct *S, const Counts &c) {
  auto *rec = static_cast<SineUserData *>(tsCalloc(S, 1, sizeof(SineUserData)));
  if (!rec) return raiseSharedError(S, "memoryAllocationFailed");
  tqSetUserData(S, rec);
  auto spf = openView(S, param::kSamplesPerFrame);
  if (hasError(S)) return;
  rec->width = tqGetOutputPortWidth(S, 0);
  rec->samplesPerFrame = isDiscrete(S) ? std::max(paramInt(S, param::kSamplesPerFrame), 1) : 1;
  rec->numChannels = rec->width / rec->samplesPerFrame;
  rec->phaseStepPerHz = (tqGetSampleTime(S, 0) * kTwoPi) / rec->samplesPerFrame;
  rec->ampIsVector = c.nA > 1;
  rec->freqIsVector = c.nF > 1;
  rec->phaseIsVector = c.nP > 1;
  rec->numTables = c.nT();
  rec->outputRoutine = selectSineOutputRoutine(S, *rec);
}

}  // namespace

void mdlSetWorkWidths(TesStruct *S) {
  Counts c;
  if (!readCounts(S, c)) return;
  if (!declareWorkVectors(S, c)) return;
  registerSineRunTimeParams(S, c);
  if (hasError(S)) return;
  if (tqIsHooked(S)) tqSupportsMultipleExecInstances(S, true);
  // A record from an earlier compilation is replaced. An update-only compile runs nothing (and
  // terminates nothing), so it keeps no record.
  mdlTerminate(S);
  if (tqGetTesMode(S) != tes::kModeSizesOnly) {
    createSineUserData(S, c);
    // A refused model is not started, and so not terminated: its record goes now.
    if (hasError(S)) return mdlTerminate(S);
  }
  reportMaxFrequency(S);
}

void reportMaxFrequency(TesStruct *S) {
  auto frequency = openView(S, param::kFrequency);
  if (hasError(S)) return;
  const int n = frequency->getNumberOfElements();
  // An empty frequency (sizes-only calls) has no largest element to report.
  if (n < 1) return;
  double best = frequency->getRealValueAsDouble(0);
  for (int i = 1; i < n; ++i) best = std::max(best, frequency->getRealValueAsDouble(i));
  tqSetGrBlkMaxFreqHz(S, best);
}

}  // namespace sinewave
