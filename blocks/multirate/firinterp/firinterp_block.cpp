// The FIR interpolation block build: its method table.
#include <entry/block_definition.h>
#include <foundation/features.h>

#include "block_methods.h"

MULTIRATE_LINK_FEATURES
ENTRY_BLOCK_DEFINITION("blk_firinterp", firinterp, ENTRY_NO_EXTRA_METHODS, MULTIRATE_BLOCK_METHODS,
                       MULTIRATE_RATE_PROPAGATION_METHODS, MULTIRATE_TUNABLE_UPDATE_METHODS)
