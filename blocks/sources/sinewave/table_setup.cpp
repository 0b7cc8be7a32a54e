// The table-lookup run-time parameters of the sine wave block, computed once at work widths:
// lengths, values (amplitude and phase folded in where they can be), walker start positions.
#include "table_setup.h"

#include <DSPTesCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sine_messages.h"
#include "sine_params.h"

namespace sinewave {

namespace {

using namespace DSPTesCommon;

struct Views {
  std::unique_ptr<dspParam> amplitude, frequency, phase;
};

// Quadrant of a phase offset (a multiple of pi/2), reduced to 0..3.
int quadrantOf(double p) {
  const double q = std::floor(2.0 * p / 3.141592653589793);
  const int32_t k = q >= -2147483648.0 && q <= 2147483647.0 ? static_cast<int32_t>(q) : 0;
  return ((k % 4) + 4) % 4;
}

void quarterStartOfPhase(double p, uint16_t n, int shift, int8_t *stateRe, int8_t *stateIm, uint16_t *idxRe,
                         uint16_t *idxIm) {
  const int q = quadrantOf(p);
  *stateRe = static_cast<int8_t>((q + shift) % 4);
  *stateIm = static_cast<int8_t>(q);
  *idxRe = (*stateRe & 1) ? static_cast<uint16_t>(n - 1) : 0;
  *idxIm = (*stateIm & 1) ? static_cast<uint16_t>(n - 1) : 0;
}

double sampleStep(TesStruct *S) {
  return tqGetSampleTime(S, 0) / static_cast<int32_t>(paramInt(S, param::kSamplesPerFrame));
}

}  // namespace

void computeSamplesPerPeriod(TesStruct *S, uint16_t *out) {
  auto views = openViews(S, {param::kFrequency, param::kPhase, param::kSamplesPerFrame});
  if (!views) return;
  auto &[frequency, phase, spf] = *views;
  const int nF = frequency->getNumberOfElements();
  const int nT = std::max(nF, phase->getNumberOfElements());
  const double Tsamp = sampleStep(S);
  const bool quarter = isQuarterTable(S);
  for (int k = 0; k < nT; ++k) {
    const double f = frequency->getRealValueAsDouble(nF > 1 ? k : 0);
    const double N = std::floor(1.0 / (std::fabs(f) * Tsamp) + 0.5);
    // The parameter checks keep N within 2..65535.
    const double n = quarter ? std::floor(N / 4.0) + 1.0 : N;
    out[k] = static_cast<uint16_t>(static_cast<int32_t>(std::clamp(n, 0.0, 65535.0)));
  }
}

uint16_t checkTableLength(TesStruct *S, int n, const uint16_t *lengths) {
  int32_t total = 0;
  for (int k = 0; k < n; ++k) total += lengths[k];
  if (total > 65535) raiseError(S, "reqTblLenTooBig");
  return static_cast<uint16_t>(total);
}

void computeQuarterTableStart(TesStruct *S, uint16_t *idx, int8_t *state) {
  auto views = openViews(S, {param::kFrequency, param::kPhase});
  if (!views) return;
  auto &[frequency, phase] = *views;
  const int nP = phase->getNumberOfElements();
  const int nT = std::max(frequency->getNumberOfElements(), nP);
  const auto *lengths = static_cast<const uint16_t *>(GetRTPDataPtr(S, kRtpSamplesPerPeriod));
  const bool complex = isComplexOutput(S);
  for (int k = 0; k < nT; ++k) {
    const double p = phase->getRealValueAsDouble(nP > 1 ? k : 0);
    if (complex) {
      quarterStartOfPhase(p, lengths[k], 1, &state[2 * k], &state[2 * k + 1], &idx[2 * k], &idx[2 * k + 1]);
    } else {
      state[k] = static_cast<int8_t>(quadrantOf(p));
      idx[k] = (state[k] & 1) ? static_cast<uint16_t>(lengths[k] - 1) : 0;
    }
  }
}

void registerSamplesPerPeriodParam(TesStruct *S) {
  auto views = openViews(S, {param::kFrequency, param::kPhase});
  if (!views) return;
  auto &[frequency, phase] = *views;
  const int nT = std::max(frequency->getNumberOfElements(), phase->getNumberOfElements());
  auto *buffer = static_cast<uint16_t *>(utCalloc(std::max(nT, 1), sizeof(uint16_t)));
  if (!buffer) return raiseSharedError(S, "memoryAllocationFailed");
  computeSamplesPerPeriod(S, buffer);
  if (!hasError(S)) {
    const int dims[2] = {nT, 1};
    const int deps[2] = {1, 2};
    tqCreateRunTimeParamFromData(S, buffer, 2, dims, tes::kTypeUint16, 0, 1, 2, deps, kRtpSamplesPerPeriod,
                                 "SpP_SineTable", tes::kTypeUint16, 0);
  }
  utFree(buffer);
}

void registerSineTableValues(TesStruct *S) {
  auto views = openViews(S, {param::kAmplitude, param::kFrequency, param::kPhase, param::kSamplesPerFrame});
  if (!views) return;
  auto &[amplitude, frequency, phase, spf] = *views;
  const double Tsamp = sampleStep(S);
  const int nA = amplitude->getNumberOfElements(), nF = frequency->getNumberOfElements();
  const int nP = phase->getNumberOfElements();
  const int nT = std::max(nF, nP);
  const auto *lengths = static_cast<const uint16_t *>(GetRTPDataPtr(S, kRtpSamplesPerPeriod));
  const int total = checkTableLength(S, nT, lengths);
  if (hasError(S)) return;
  const bool quarter = isQuarterTable(S);
  const bool complexPairs = isComplexOutput(S) && !quarter;
  const int dt = tqGetOutputPortDataType(S, 0);
  const int e = tqGetDataTypeSize(S, dt);
  if (e <= 0) return raiseSharedError(S, "memoryAllocationFailed");
  const size_t count = static_cast<size_t>(total) * (complexPairs ? 2 : 1);
  auto *buffer = static_cast<unsigned char *>(utCalloc(std::max<size_t>(count, 1), e));
  if (!buffer) return raiseSharedError(S, "memoryAllocationFailed");
  const bool fold = nA == 1 || nA == nT;
  size_t slot = 0;
  auto store = [&](double v) {
    tqCallConvertBetweenForDstId(S, dt, tes::kTypeDouble, 1, &v, 0, buffer + slot * e);
    ++slot;
  };
  for (int k = 0; k < nT; ++k) {
    const double a = fold ? amplitude->getRealValueAsDouble(nA > 1 ? k : 0) : 1.0;
    const double f = frequency->getRealValueAsDouble(nF > 1 ? k : 0);
    const double p = quarter ? 0.0 : phase->getRealValueAsDouble(nP > 1 ? k : 0);
    for (int i = 0; i < lengths[k]; ++i) {
      const double x = i * f * kTwoPi * Tsamp + p;
      if (complexPairs) store(a * std::cos(x));
      store(a * std::sin(x));
    }
  }
  const int dims[2] = {total, 1};
  const int depsFolded[3] = {1, 2, 3};
  const int depsPlain[2] = {2, 3};
  tqCreateRunTimeParamFromData(S, buffer, 2, dims, dt, complexPairs ? 1 : 0, 1, fold ? 3 : 2,
                               fold ? depsFolded : depsPlain, kRtpTableValues, "Values_SineTable", dt,
                               complexPairs ? 1 : 0);
  utFree(buffer);
}

void registerQuarterTableStartParams(TesStruct *S) {
  auto views = openViews(S, {param::kFrequency, param::kPhase});
  if (!views) return;
  auto &[frequency, phase] = *views;
  const int nT = std::max(frequency->getNumberOfElements(), phase->getNumberOfElements());
  const int n = isComplexOutput(S) ? 2 * nT : nT;
  auto *idx = static_cast<uint16_t *>(utCalloc(std::max(n, 1), sizeof(uint16_t)));
  auto *state = static_cast<int8_t *>(utCalloc(std::max(n, 1), sizeof(int8_t)));
  if (!idx || !state) {
    utFree(idx);
    utFree(state);
    return raiseSharedError(S, "memoryAllocationFailed");
  }
  computeQuarterTableStart(S, idx, state);
  if (!hasError(S)) {
    const int dims[2] = {n, 1};
    const int deps[5] = {1, 2, 3, 8, 9};
    tqCreateRunTimeParamFromData(S, idx, 2, dims, tes::kTypeUint16, 0, 1, 5, deps, kRtpStartIndex, "Idx_SineTable",
                                 tes::kTypeUint16, 0);
    tqCreateRunTimeParamFromData(S, state, 2, dims, tes::kTypeInt8, 0, 1, 5, deps, kRtpStartState, "State_SineTable",
                                 tes::kTypeInt8, 0);
  }
  utFree(idx);
  utFree(state);
}

}  // namespace sinewave
