// The discrete states of the sine wave block for a given time: at start, and again when an
// enabled subsystem re-enables the block (reset to time zero, or catch up to the present time).
#include <DSPTesCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "block_methods.h"
#include "sine_messages.h"
#include "sine_params.h"
#include "table_setup.h"

namespace sinewave {

namespace {

using namespace DSPTesCommon;

void setStateForTime(TesStruct *S, double t, bool atStart) {
  if (isTrigMode(S))
    initTrigState(S, t);
  else if (isDiffMode(S))
    initDiffState(S, t);
  else if (isTableMode(S))
    initTableState(S, t, atStart);
}

}  // namespace

void initTrigState(TesStruct *S, double t) {
  auto views = openViews(S, {param::kAmplitude, param::kFrequency, param::kPhase});
  if (!views) return;
  auto &[amplitude, frequency, phase] = *views;
  const int nF = frequency->getNumberOfElements(), nP = phase->getNumberOfElements();
  const int n = std::max({amplitude->getNumberOfElements(), nF, nP});
  if (tqGetDWorkWidth(S, 0) < n) return;
  const bool isDouble = tqGetDWorkDataType(S, 0) == tes::kTypeDouble;
  void *state = tqGetDWork(S, 0);
  for (int k = 0; k < n; ++k) {
    const double f = frequency->getRealValueAsDouble(nF > 1 ? k : 0);
    const double p = phase->getRealValueAsDouble(nP > 1 ? k : 0);
    if (isDouble) {
      double a = std::fmod(p + f * t * kTwoPi, kTwoPi);
      if (a < 0.0) a += kTwoPi;
      static_cast<double *>(state)[k] = a;
    } else {
      float a = std::fmod(static_cast<float>(f) * static_cast<float>(t) * kTwoPiF + static_cast<float>(p), kTwoPiF);
      if (a < 0.0f) a += kTwoPiF;
      static_cast<float *>(state)[k] = a;
    }
  }
}

void initDiffState(TesStruct *S, double t) {
  auto views = openViews(S, {param::kAmplitude, param::kFrequency, param::kPhase});
  if (!views) return;
  auto &[amplitude, frequency, phase] = *views;
  const int nF = frequency->getNumberOfElements();
  const int n = std::max({amplitude->getNumberOfElements(), nF, phase->getNumberOfElements()});
  if (tqGetDWorkWidth(S, 0) < n) return;
  const bool isDouble = tqGetDWorkDataType(S, 0) == tes::kTypeDouble;
  void *z = tqGetDWork(S, 0);
  for (int k = 0; k < n; ++k) {
    double re = 1.0, im = 0.0;
    float reF = 1.0f, imF = 0.0f;
    if (t != 0.0) {
      const double f = frequency->getRealValueAsDouble(nF > 1 ? k : 0);
      if (isDouble) {
        const double x = (t * kTwoPi) * f;
        re = std::cos(x);
        im = std::sin(x);
      } else {
        const float x = static_cast<float>(f * t * kTwoPi);
        reF = static_cast<float>(std::cos(static_cast<double>(x)));
        imF = static_cast<float>(std::sin(static_cast<double>(x)));
      }
    }
    if (isDouble) {
      static_cast<double *>(z)[2 * k] = re;
      static_cast<double *>(z)[2 * k + 1] = im;
    } else {
      static_cast<float *>(z)[2 * k] = reF;
      static_cast<float *>(z)[2 * k + 1] = imF;
    }
  }
}

void initTableState(TesStruct *S, double t, bool atStart) {
  auto views = openViews(S, {param::kFrequency, param::kPhase});
  if (!views) return;
  auto &[frequency, phase] = *views;
  const int nT = std::max(frequency->getNumberOfElements(), phase->getNumberOfElements());
  auto *idx = static_cast<uint16_t *>(tqGetDWork(S, 0));
  const bool quarter = isQuarterTable(S);
  if (t == 0.0) {
    if (quarter) {
      const int n = std::min(tqGetDWorkWidth(S, 0), GetRTPNumElements(S, kRtpStartIndex));
      std::memcpy(tqGetDWork(S, 1), GetRTPDataPtr(S, kRtpStartState), static_cast<size_t>(n));
      std::memcpy(idx, GetRTPDataPtr(S, kRtpStartIndex), static_cast<size_t>(n) * sizeof(uint16_t));
    } else {
      std::fill(idx, idx + tqGetDWorkWidth(S, 0), uint16_t(0));
    }
    return;
  }
  if (quarter) return raiseError(S, atStart ? "startTimesNotZero" : "catchUpNotSupported");
  auto spf = openView(S, param::kSamplesPerFrame);
  if (hasError(S)) return;
  const double Tsamp = tqGetSampleTime(S, 0) / static_cast<int32_t>(paramInt(S, param::kSamplesPerFrame));
  const double m = t / Tsamp + 0.5;
  // The sample count since time zero, its low 32 bits taken.
  const int64_t count = m >= -9.2e18 && m <= 9.2e18 ? static_cast<int64_t>(m) : 0;
  const auto low = static_cast<uint32_t>(count);
  const auto *lengths = static_cast<const uint16_t *>(GetRTPDataPtr(S, kRtpSamplesPerPeriod));
  const int n = std::min(nT, tqGetDWorkWidth(S, 0));
  for (int k = 0; k < n; ++k) idx[k] = lengths[k] ? static_cast<uint16_t>(low % lengths[k]) : 0;
}

void mdlStart(TesStruct *S) {
  if (!isDiscrete(S)) return;
  setStateForTime(S, tqGetStartTime(S), true);
}

void mdlInitializeConditions(TesStruct *S) {
  double t = currentTaskTime(S);
  const int status = tqGetTesStatus(S);
  if (status != tes::kStatusRunning && status != 9) return;
  if (paramDouble(S, param::kReEnable) == 1.0) t = 0.0;
  if (!isDiscrete(S)) return;
  setStateForTime(S, t, false);
}

}  // namespace sinewave
