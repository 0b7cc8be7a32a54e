// The rate converter's methods on the host record; firsrc_block.cpp lists them in the block
// build's method table, firratechange_sysobj.cpp exports them in the system-object build.
#pragma once

#include <multirate/block_entry_points.h>
#include <tes.h>

namespace firsrc {

ENTRY_DECLARE_METHODS(MULTIRATE_BLOCK_METHODS)
void setInputPortDimensionsMode(TesStruct *S, int port, int mode);

// Host records that carry no meaning for the block: the history field (M * ceil(ceil(N/M) / L))
// (the host service calls go through entry::service::send).
void setPolyphaseHistoryHint(TesStruct *S);

}  // namespace firsrc
