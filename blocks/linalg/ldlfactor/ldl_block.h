// The LDL' factorization block's methods on the host record. ldl_block_build.cpp lists them in
// the block build's method table; ldl_sysobj.cpp exports them in the system-object build.
#pragma once

#include <tes.h>

#include "../common/matrix_block_methods.h"

namespace ldlfactor {

namespace param {
inline constexpr int kNonPosDefAction = 0;
inline constexpr int kOutputMin = 1;
inline constexpr int kOutputMax = 2;
inline constexpr int kIntermediateProductMode = 3;
inline constexpr int kProductMode = 6;
inline constexpr int kAccumulatorMode = 9;
inline constexpr int kOutputMode = 12;
inline constexpr int kRounding = 15;
inline constexpr int kOverflow = 16;
inline constexpr int kCount = 17;
}  // namespace param

ENTRY_DECLARE_METHODS(LINALG_MATRIX_BLOCK_METHODS)

}  // namespace ldlfactor
