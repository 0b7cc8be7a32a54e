// The scalar quantizer decoder block's methods on the host record. sqdec_block.cpp lists them in
// the block build's method table; sqdec_sysobj.cpp exports them in the system-object build.
#pragma once

#include <codec/decoder_entry_points.h>
#include <tes.h>

namespace codec::sqdecoder {

ENTRY_DECLARE_METHODS(CODEC_DECODER_METHODS)

}  // namespace codec::sqdecoder
