// The uniform encoder block's methods on the host record. uniformenc_block.cpp lists them in the
// block build's method table; uniformenc_sysobj.cpp exports them in the system-object build.
#pragma once

#include <codec/uniform_entry_points.h>
#include <tes.h>

namespace codec::uniformenc {

// Dialog parameters: 0 Peak, 1 Bits, 2 code signedness (1 unsigned, 2 signed).
inline constexpr int kNumParams = 3;

// The code type for Bits and the signedness: uint8/int8 up to 8 bits, 16-bit types up to 16,
// 32-bit types above.
int codeTypeId(int bits, bool signedCodes);

ENTRY_DECLARE_METHODS(CODEC_UNIFORM_METHODS)

}  // namespace codec::uniformenc
