// The uniform decoder block's methods on the host record. uniformdec_block.cpp lists them in the
// block build's method table; uniformdec_sysobj.cpp exports them in the system-object build.
#pragma once

#include <codec/uniform_entry_points.h>
#include <tes.h>

namespace codec::uniformdec {

// Dialog parameters: 0 Peak, 1 Bits, 2 output type (1 double, 2 single), 3 out-of-range codes
// (1 saturate, 2 wrap).
inline constexpr int kNumParams = 4;

ENTRY_DECLARE_METHODS(CODEC_UNIFORM_METHODS)

}  // namespace codec::uniformdec
