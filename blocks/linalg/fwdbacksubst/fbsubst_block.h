// The forward/backward substitution block's methods on the host record. fbsubst_block_build.cpp
// lists them in the block build's method table; fbsubst_sysobj.cpp exports them in the
// system-object build.
#pragma once

#include <tes.h>

#include "../common/matrix_block_methods.h"

namespace fwdbacksubst {

namespace param {
inline constexpr int kUnitDiagonal = 0;
inline constexpr int kRealDiagonal = 1;
inline constexpr int kDirection = 2;
inline constexpr int kOutputMin = 3;
inline constexpr int kOutputMax = 4;
inline constexpr int kProductMode = 5;
inline constexpr int kAccumulatorMode = 8;
inline constexpr int kOutputMode = 11;
inline constexpr int kRounding = 14;
inline constexpr int kOverflow = 15;
inline constexpr int kCount = 16;
}  // namespace param

ENTRY_DECLARE_METHODS(LINALG_MATRIX_BLOCK_METHODS)

}  // namespace fwdbacksubst
