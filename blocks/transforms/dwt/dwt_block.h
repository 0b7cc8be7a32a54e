// The forward discrete wavelet transform's methods on the host record, exported by the
// system-object build (dwt_sysobj.cpp).
#pragma once

#include <tes.h>

#include "wavelet_methods.h"

namespace dwt {

ENTRY_DECLARE_METHODS(WAVELET_BLOCK_METHODS)

namespace work {
inline constexpr int kPhaseIdx = 0;
inline constexpr int kTapDelayIndex = 1;
inline constexpr int kSums = 2;
inline constexpr int kTapDelayBuff = 3;
inline constexpr int kWorkBuff = 4;
inline constexpr int kInportBuff = 5;
}  // namespace work

// Creates the run-time cache (the record of the analysis tree) in user data.
void createDwtRunInfo(TesStruct *S);

}  // namespace dwt
