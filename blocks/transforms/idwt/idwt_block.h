// The inverse discrete wavelet transform block's methods on the host record. idwt_block_build.cpp
// lists them in the block build's method table; idwt_sysobj.cpp exports them in the
// system-object build.
#pragma once

#include <tes.h>

#include "wavelet_methods.h"

namespace idwt {

ENTRY_DECLARE_METHODS(WAVELET_BLOCK_METHODS)

// Work vectors.
namespace work {
inline constexpr int kLongTapIdx = 0;
inline constexpr int kShortTapIdx = 1;
inline constexpr int kLongTapBuf = 2;
inline constexpr int kShortTapBuf = 3;
inline constexpr int kWorkBuff = 4;
inline constexpr int kInportBuff = 5;
}  // namespace work

// Creates the run-time cache (the record of the synthesis tree) in user data.
void createIdwtRunInfo(TesStruct *S);

}  // namespace idwt
