// The scalar quantizer encoder's methods on the host record. sqencoder_block.cpp lists them in
// the block build's method table; sqencoder_sysobj.cpp exports them in the system-object build.
#pragma once

#include <quantizers/encoder_entry_points.h>
#include <tes.h>

namespace sqenc {

ENTRY_DECLARE_METHODS(QUANTIZER_ENCODER_METHODS)

}  // namespace sqenc
