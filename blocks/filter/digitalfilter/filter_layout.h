// Sizes that the work widths, the initial-condition fill and start derive alike from the dialog,
// the settled ports and the registered run-time parameters, and the indexes of the block's
// run-time parameters and work vectors.
#pragma once

#include <tes.h>

#include "filter_params.h"

namespace digitalfilter {

// Run-time parameter names and fixed indexes.
inline constexpr const char *kIcRtpName = "ICRTP";
inline constexpr const char *kIc2RtpName = "IC2RTP";
inline constexpr const char *kRtp1Name = "RTP1COEFF";
inline constexpr const char *kRtp2Name = "RTP2COEFF";
inline constexpr const char *kRtp3Name = "RTP3COEFF";
inline constexpr int kIcRtp = 0;
inline constexpr int kRtp1 = 1;
inline constexpr int kRtp2 = 2;
inline constexpr int kRtp3 = 3;

// Work vector names.
inline constexpr const char *kFiltStates = "FILT_STATES";
inline constexpr const char *kDF1ZeroStates = "DF1_ZERO_STATES";
inline constexpr const char *kDF1PoleStates = "DF1_POLE_STATES";
inline constexpr const char *kCircBuffIdx = "CIRCBUFFIDX";

struct FilterLayout {
  int numChannels = 0;  // C
  int frameLength = 0;  // L
  int numCount = 0;     // N: coefficients of one set (numerator, FIR taps, all-pole a0..aN)
  int denCount = 0;     // D: IIR denominator coefficients of one set
  int numSections = 0;  // M: columns of the section matrix
  bool floatPath = true;
};

// With coefficients from run-time parameters the counts are theirs, so call this after they are
// registered.
FilterLayout computeLayout(TesStruct *S, const FilterParams &p);

// The filter type runs in the structure with two state sides (IIR and sections in direct form I
// or I transposed).
bool hasTwoStateSides(const FilterParams &p);

// Index of IC2RTP: 1 with coefficient ports; 3 for IIR; 3 for sections on the floating-point path
// and 4 on the fixed-point path.
int ic2RtpIndex(const FilterParams &p, bool floatPath);

// Coefficient buffers of the first set (and the IIR denominator) as start binds them: run-time
// parameters 1 and 2 with coefficients from the dialog or a filter object, input ports 1 and 2
// otherwise. Counts cover the whole buffer; the complexity is that of the first buffer.
struct CoefficientSource {
  const void *first = nullptr;
  const void *second = nullptr;
  int firstCount = 0;
  int secondCount = 0;
  bool complex = false;
};
CoefficientSource coefficientSource(TesStruct *S, const FilterParams &p);

// The length of one coefficient set: the whole buffer, or one of frameLength sets when the ports
// carry one set per sample.
int setCount(int bufferCount, const FilterParams &p, int frameLength);

}  // namespace digitalfilter
