// The Levinson-Durbin block's dialog parameters and the output configuration they select.
#pragma once

#include "common/lpc_params.h"
#include <tes.h>

namespace lpc::levinson {

namespace param {
inline constexpr int kOutputs = 0;          // 1 A and K, 2 A, 3 K
inline constexpr int kPowerOutput = 1;      // check box: output P
inline constexpr int kZeroPowerCheck = 2;   // check box: r[0] == 0 gives A = [1 0 ..], K = 0, P = 0
inline constexpr int kOutputsOverride = 3;  // 1..3 in force, larger defers to kOutputs
inline constexpr int kAMode = 10;
inline constexpr int kKMode = 13;
inline constexpr int kProductMode = 16;
inline constexpr int kAccumulatorMode = 19;
inline constexpr int kPMode = 22;
inline constexpr int kRounding = 25;
inline constexpr int kOverflow = 26;
inline constexpr int kCount = 27;
}  // namespace param

// c = s + 3 p: 1 A,K  2 A  3 K  4 A,K,P  5 A,P  6 K,P.
inline int outputCode(const TesStruct *S) {
  const int override = paramInt(S, param::kOutputsOverride);
  const int s = override <= 3 ? override : paramInt(S, param::kOutputs);
  return s + 3 * paramInt(S, param::kPowerOutput);
}

inline int aPortIndex(int code) { return code == 1 || code == 2 || code == 4 || code == 5 ? 0 : -1; }
inline int kPortIndex(int code) {
  if (code == 1 || code == 4) return 1;
  return code == 3 || code == 6 ? 0 : -1;
}
inline int pPortIndex(int code) {
  if (code == 4) return 2;
  return code == 5 || code == 6 ? 1 : -1;
}
inline int numOutputs(int code) {
  if (code == 4) return 3;
  return code == 1 || code == 5 || code == 6 ? 2 : 1;
}
// Codes 3 and 6 keep A in a work vector reused by every channel.
inline bool aInWorkVector(int code) { return code == 3 || code == 6; }

}  // namespace lpc::levinson
