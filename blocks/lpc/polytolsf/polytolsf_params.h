// The polynomial to LSF/LSP block's dialog parameters.
#pragma once

#include <tes.h>

#include "common/lpc_params.h"

namespace lpc::polytolsf {

namespace param {
inline constexpr int kOutputKind = 0;     // 1 LSP, 2 LSF in cycles per sample, 3 LSF in radians
inline constexpr int kSearchSteps = 1;    // tunable, >= 2
inline constexpr int kBisections = 2;     // tunable, >= 0
inline constexpr int kStatusOutput = 3;   // check box: output port 1
inline constexpr int kHold = 4;           // check box: hold the last valid output
inline constexpr int kUserHeld = 5;       // check box: start the held vector from parameter 6
inline constexpr int kUserValues = 6;     // P-vector or P x C matrix
inline constexpr int kFirstCoefficient = 7;
inline constexpr int kCount = 8;
}  // namespace param

// Upper bounds of the tunable counts. A grid step of 2^-23 is single precision's resolution at 1:
// finer grids stall a single-precision walk and in double only multiply the work per frame.
// Halving a bracket of width at most 1 more than 1100 times cannot move a double any further.
inline constexpr double kMaxSearchSteps = 16777216.0;
inline constexpr double kMaxBisections = 1100.0;

inline bool holds(const TesStruct *S) { return paramInt(S, param::kHold) != 0; }
inline bool userHeld(const TesStruct *S) { return holds(S) && paramInt(S, param::kUserHeld) != 0; }
inline bool hasStatus(const TesStruct *S) { return paramInt(S, param::kStatusOutput) != 0; }
inline int heldIndex() { return 3; }
inline int normalizedIndex(const TesStruct *S) { return holds(S) ? 4 : 3; }

}  // namespace lpc::polytolsf
