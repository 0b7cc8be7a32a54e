// The CIC filter block's methods, registered by the entry layer.
#pragma once

#include <multirate/block_entry_points.h>
#include <tes.h>

namespace cicblock {

ENTRY_DECLARE_METHODS(MULTIRATE_BLOCK_METHODS, MULTIRATE_RATE_PROPAGATION_METHODS)

}  // namespace cicblock
