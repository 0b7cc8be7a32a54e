// The autocorrelation block's dialog parameters and the quantities derived from them and from
// the ports, the same in the block and the system-object builds.
#pragma once

#include <DSPTesCommon.h>
#include <dialog_values/dialog_values.h>
#include <qy.h>
#include <tes.h>


namespace autocorr {

namespace param {
inline constexpr int kAllLags = 0;       // check box: lags 0 .. N-1
inline constexpr int kMaxLag = 1;        // maximum non-negative lag
inline constexpr int kScaling = 2;       // 1 none, 2 biased, 3 unbiased, 4 unity at zero lag
inline constexpr int kDomain = 3;        // 1 time, 2 FFT
inline constexpr int kOutputMin = 4;
inline constexpr int kOutputMax = 5;
inline constexpr int kProdMode = 6;      // product output: mode, word length, fraction length
inline constexpr int kAccMode = 9;       // accumulator
inline constexpr int kOutMode = 12;      // output
inline constexpr int kRounding = 15;     // popup 1..7
inline constexpr int kOverflow = 16;     // popup 1..2
inline constexpr int kCount = 17;
}  // namespace param

enum Scaling { kScaleNone = 1, kScaleBiased = 2, kScaleUnbiased = 3, kScaleUnity = 4 };

// The first element of a parameter as a double (0 when missing or empty), and truncated to an
// integer (NaN 0, saturating at the int range).
using dialog_values::paramDouble;
using dialog_values::paramInt;

// The host rounding-mode code of the rounding popup.
inline int roundingModeCode(const TesStruct *S) {
  static constexpr int kCodes[7] = {2, 6, 3, 1, 5, 4, 0};
  const int popup = paramInt(S, param::kRounding);
  return popup >= 1 && popup <= 7 ? kCodes[popup - 1] : 3;
}
inline int overflowModeCode(const TesStruct *S) { return paramInt(S, param::kOverflow) - 1; }

// Samples per channel and channels of input port 0, lags of output port 0.
struct AcfSizes {
  int numSamps = 0;
  int numChans = 0;
  int numLags = 0;
  int fftLen = 0;  // the smallest power of two not below 2 N - 1
};

inline AcfSizes acfSizes(TesStruct *S) {
  AcfSizes z;
  DSPTesCommon::getNDInputSamplesAndChannels(S, 0, &z.numSamps, &z.numChans);
  const int *dims = tqGetOutputPortDimensions(S, 0);
  z.numLags = dims ? dims[0] : 0;
  z.fftLen = DSPTesCommon::getNextPow2(2 * z.numSamps - 1);
  return z;
}

// The block's floating-point run time is chosen (the logging setting may send a floating input
// down the fixed-point path).
bool useFloatingPointPath(TesStruct *S);

// FFT domain, more than one lag, floating-point path: the work vector "FFT" and the run-time
// parameter "TwiddleTable" exist.
inline bool isFftPath(TesStruct *S, const AcfSizes &z) {
  return paramInt(S, param::kDomain) == 2 && z.numLags > 1 && useFloatingPointPath(S);
}

}  // namespace autocorr
