// The peak finder's dialog parameters, its output numbering and its message ids (system catalogs,
// no arguments).
#pragma once

#include <tes.h>

#include <string_view>

namespace peakfinder {

namespace param {
inline constexpr int kMaxPeaks = 0;
inline constexpr int kPeakType = 1;  // 1 maxima, 2 minima, 3 both
inline constexpr int kThresholdOn = 2;
inline constexpr int kThreshold = 3;
inline constexpr int kIndexOut = 4;
inline constexpr int kValueOut = 5;
inline constexpr int kIndexBase = 6;
inline constexpr int kRounding = 7;
inline constexpr int kOverflow = 8;
inline constexpr int kCount = 9;
}  // namespace param

inline constexpr unsigned kSupportedTypes = 0x66FF;

struct PeakOutputPorts {
  int indexPort = 0;  // 0: absent
  int valuePort = 0;
  int peakTypePort = 0;
  int numOutputs = 1;
};

int paramInt(const TesStruct *S, int index);  // element 0, truncated; 0 when empty
PeakOutputPorts getPeakOutputPorts(const TesStruct *S);
// Dialog parameter 0 through its view (the view reports); false when the error status is set.
bool readMaxPeaks(TesStruct *S, int *maxPeaks);
int roundingMode(const TesStruct *S);  // host rounding mode from the rounding popup
int overflowMode(const TesStruct *S);  // 0 wrap, 1 saturate

void raiseError(TesStruct *S, std::string_view key);        // "dsp:system:<key>"
void raiseSharedError(TesStruct *S, std::string_view key);  // "dspshared:system:<key>"
inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace peakfinder
