// The LU factorization block's methods on the host record. lu_block_build.cpp lists them in the
// block build's method table; lu_sysobj.cpp exports them in the system-object build.
#pragma once

#include <tes.h>

#include "../common/matrix_block_methods.h"

namespace lufactor {

namespace param {
inline constexpr int kSingularOutput = 0;
inline constexpr int kLowerScaling = 1;
inline constexpr int kOutputMin = 2;
inline constexpr int kOutputMax = 3;
inline constexpr int kProductMode = 4;
inline constexpr int kAccumulatorMode = 7;
inline constexpr int kOutputMode = 10;
inline constexpr int kRounding = 13;
inline constexpr int kOverflow = 14;
inline constexpr int kCount = 15;
}  // namespace param

ENTRY_DECLARE_METHODS(LINALG_MATRIX_BLOCK_METHODS)

}  // namespace lufactor
