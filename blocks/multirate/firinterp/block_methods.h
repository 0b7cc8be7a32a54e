// The FIR interpolation block's methods on the host record, one file per concern;
// firinterp_block.cpp lists them in the build's method table.
#pragma once

#include <multirate/block_entry_points.h>
#include <tes.h>

namespace firinterp {

ENTRY_DECLARE_METHODS(MULTIRATE_BLOCK_METHODS, MULTIRATE_RATE_PROPAGATION_METHODS,
                      MULTIRATE_TUNABLE_UPDATE_METHODS)
// Variable-size input: the output follows the input's mode.
int setPortDimensionsModes(TesStruct *S, int port, int mode);

}  // namespace firinterp
