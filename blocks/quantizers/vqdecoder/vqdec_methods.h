// The vector quantizer decoder block's methods on the host record. vqdec_block.cpp lists them in
// the block build's method table; vqdec_sysobj.cpp exports them in the system-object build.
#pragma once

#include <codec/decoder_entry_points.h>
#include <tes.h>

namespace codec::vqdecoder {

ENTRY_DECLARE_METHODS(CODEC_DECODER_METHODS)

}  // namespace codec::vqdecoder
