// The FIR decimation block build: its method table.
#include <entry/block_definition.h>
#include <foundation/features.h>

#include "block_methods.h"

MULTIRATE_LINK_FEATURES
MULTIRATE_BLOCK_DEFINITION("blk_firdecim", firdecim, MULTIRATE_WITH, MULTIRATE_WITH)
