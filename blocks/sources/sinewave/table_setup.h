// The table-lookup run-time parameters: table lengths, the tables, and the time-zero walker
// positions of quarter-period tables.
#pragma once

#include <tes.h>

#include <cstdint>

namespace sinewave {

// Run-time parameter indices of the table-lookup mode.
inline constexpr int kRtpSamplesPerPeriod = 0;  // "SpP_SineTable", uint16 per table
inline constexpr int kRtpTableValues = 1;       // "Values_SineTable", the output type
inline constexpr int kRtpStartIndex = 2;        // "Idx_SineTable", uint16 per walker
inline constexpr int kRtpStartState = 3;        // "State_SineTable", int8 per walker
inline int amplitudeRtpIndex(bool quarter) { return quarter ? 4 : 2; }

// N_k per table (rounded samples per period; floor(N/4) + 1 for a quarter-period table).
void computeSamplesPerPeriod(TesStruct *S, uint16_t *out);
// Sum of the n lengths; above 65535 raises "reqTblLenTooBig". The low 16 bits of the sum.
uint16_t checkTableLength(TesStruct *S, int n, const uint16_t *lengths);
// Starting index and quadrant state of every walker.
void computeQuarterTableStart(TesStruct *S, uint16_t *idx, int8_t *state);

void registerSamplesPerPeriodParam(TesStruct *S);
void registerSineTableValues(TesStruct *S);
void registerQuarterTableStartParams(TesStruct *S);

}  // namespace sinewave
